#include "WorldFile.h"

#include "InputFile.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

std::string WorldFileText(const World& world)
{
    std::string text;
    // A value takes at most 11 characters and its space.
    text.reserve(static_cast<std::size_t>(WorldSize) * (WorldSize * 12 + 2));
    for (const auto& column : world) {
        for (const CellValue value : column) {
            char digits[16];
            const auto result = std::to_chars(digits, digits + sizeof digits, value);
            text.append(digits, result.ptr);
            text += ' ';
        }
        text += "\r\n";
    }
    return text;
}

// What a save is about to replace.
struct Target {
    fs::path Path;         // the file itself, symbolic links followed
    bool Exists = false;
    mode_t Permissions = 0;
};

// Follows symbolic links in the last component of the name, so that the
// rename replaces the file a link names and the link stays a link. A link
// whose file does not exist yet leads to a new file there, as a plain write
// through it would.
std::error_code FindTarget(const fs::path& path, Target& target)
{
    if (path.empty()) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    target.Path = path;
    // The kernel's own limit on links followed in one lookup.
    for (int links = 0; links <= 40; ++links) {
        struct stat info {};
        if (::lstat(target.Path.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                return LastError();
            }
            // A name ending in '/' can only be a folder.
            if (!target.Path.has_filename()) {
                return std::make_error_code(std::errc::is_a_directory);
            }
            return {};
        }
        if (S_ISLNK(info.st_mode)) {
            std::error_code error;
            const fs::path linked = fs::read_symlink(target.Path, error);
            if (error) {
                return error;
            }
            // Not normalised: a relative link is relative to the folder the
            // link was reached through, and the kernel resolves that best.
            target.Path = linked.is_absolute() ? linked : target.Path.parent_path() / linked;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            return std::make_error_code(std::errc::is_a_directory);
        }
        if (!S_ISREG(info.st_mode)) {
            // Replacing a device or a pipe by a regular file is never wanted.
            return std::make_error_code(std::errc::invalid_argument);
        }
        // Renaming over a file needs only a writable folder; refuse what an
        // ordinary write would have refused, so a read-only file stays so.
        if (::access(target.Path.c_str(), W_OK) != 0) {
            return LastError();
        }
        target.Exists = true;
        target.Permissions = info.st_mode & 07777;
        return {};
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// The temporary file beside the target; removed unless it was renamed.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        if (!name_.empty() && !renamed_) {
            ::unlink(name_.c_str());
        }
    }

    // Beside the target, so that the rename stays within one file system.
    // O_EXCL makes the name ours; the suffix only keeps retries rare. Mode
    // 0666 lets the umask decide a new file's permissions, as for any file.
    std::error_code Create(const fs::path& target)
    {
        // Leave room for the suffix within the usual 255-byte name limit.
        std::string base = target.filename().native().substr(0, 200);
        static std::uint64_t counter = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto clock = static_cast<std::uint64_t>(
                std::chrono::steady_clock::now().time_since_epoch().count());
            std::uint64_t bits = Mix(clock ^ (static_cast<std::uint64_t>(::getpid()) << 40) ^ ++counter);
            std::string name = base + '.';
            constexpr std::string_view Letters =
                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
            for (int k = 0; k < 8; ++k) {
                name += Letters[bits % Letters.size()];
                bits /= Letters.size();
            }
            const fs::path path = target.parent_path() / name;
            const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor >= 0) {
                descriptor_ = descriptor;
                name_ = path.native();
                return {};
            }
            if (errno != EEXIST) {
                return LastError();
            }
        }
        return std::make_error_code(std::errc::file_exists);
    }

    std::error_code Write(std::string_view text)
    {
        while (!text.empty()) {
            const ssize_t written = ::write(descriptor_, text.data(), text.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return LastError();
            }
            if (written == 0) {
                return std::make_error_code(std::errc::io_error);
            }
            text.remove_prefix(static_cast<std::size_t>(written));
        }
        return {};
    }

    std::error_code SetPermissions(mode_t permissions)
    {
        return ::fchmod(descriptor_, permissions) == 0 ? std::error_code{} : LastError();
    }

    // The data reaches the disk before the rename can make it the target;
    // a write error reported only at close counts too.
    std::error_code SyncAndClose()
    {
        if (::fsync(descriptor_) != 0) {
            return LastError();
        }
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return ::close(descriptor) == 0 ? std::error_code{} : LastError();
    }

    std::error_code RenameOver(const fs::path& target)
    {
        if (::rename(name_.c_str(), target.c_str()) != 0) {
            return LastError();
        }
        renamed_ = true;
        return {};
    }

private:
    static std::uint64_t Mix(std::uint64_t z)
    {
        z += 0x9E3779B97F4A7C15u;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    int descriptor_ = -1;
    std::string name_;
    bool renamed_ = false;
};

// Makes the rename itself survive a crash. The new file is already in place
// when this runs, so a failure here is no failure of the save.
void SyncFolder(const fs::path& target)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

std::error_code SaveWorldFile(const World& world, const fs::path& path)
{
    Target target;
    if (const std::error_code error = FindTarget(path, target)) {
        return error;
    }
    const std::string text = WorldFileText(world);
    TemporaryFile temporary;
    if (std::error_code error = temporary.Create(target.Path)) {
        return error;
    }
    if (std::error_code error = temporary.Write(text)) {
        return error;
    }
    if (target.Exists) {
        if (std::error_code error = temporary.SetPermissions(target.Permissions)) {
            return error;
        }
    }
    if (std::error_code error = temporary.SyncAndClose()) {
        return error;
    }
    if (std::error_code error = temporary.RenameOver(target.Path)) {
        return error;
    }
    SyncFolder(target.Path);
    return {};
}

int ReadWorldValues(World& world, std::istream& in)
{
    int taken = 0;
    for (auto& column : world) {
        for (CellValue& cell : column) {
            // A failed extraction stores 0 or a limit in its target; the cell
            // must keep its old value.
            std::int32_t value = 0;
            if (!(in >> value)) {
                return taken;
            }
            cell = value;
            ++taken;
        }
    }
    return taken;
}

int LoadWorldFile(World& world, const fs::path& path)
{
    // The classic locale: one with digit grouping would read "1,000" as one
    // number.
    InputFile file(path);
    return file.IsOpen() ? ReadWorldValues(world, file.Stream()) : 0;
}
