#include "AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

// What a write is about to replace.
struct Target {
    fs::path Path; // the file itself, symbolic links followed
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

std::uint64_t Mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

// The temporary file beside the target, so that the rename stays within one
// file system. O_EXCL makes the name ours; the suffix only keeps retries
// rare. Mode 0666 lets the umask decide a new file's permissions, as for any
// file.
std::error_code CreateTemporary(const fs::path& target, std::string& name, int& descriptor)
{
    // Leave room for the suffix within the usual 255-byte name limit.
    const std::string base = target.filename().native().substr(0, 200);
    static std::uint64_t counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto clock =
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::uint64_t bits = Mix(clock ^ (static_cast<std::uint64_t>(::getpid()) << 40) ^ ++counter);
        std::string candidate = base + '.';
        constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int k = 0; k < 8; ++k) {
            candidate += Letters[bits % Letters.size()];
            bits /= Letters.size();
        }
        const fs::path path = target.parent_path() / candidate;
        const int opened = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (opened >= 0) {
            descriptor = opened;
            name = path.native();
            return {};
        }
        if (errno != EEXIST) {
            return LastError();
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

// Makes the rename itself survive a crash. The new file is already in place
// when this runs, so a failure here is no failure of the write.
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

AtomicFile::~AtomicFile()
{
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    if (!temporary.empty() && !committed) {
        ::unlink(temporary.c_str());
    }
}

std::error_code AtomicFile::Fail(std::error_code error)
{
    if (!failure) {
        failure = error;
    }
    return failure;
}

std::error_code AtomicFile::Open(const fs::path& path)
{
    if (opened) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    opened = true;
    Target found;
    if (const std::error_code error = FindTarget(path, found)) {
        return Fail(error);
    }
    target = found.Path;
    targetExists = found.Exists;
    targetPermissions = found.Permissions;
    if (const std::error_code error = CreateTemporary(target, temporary, descriptor)) {
        return Fail(error);
    }
    return {};
}

std::error_code AtomicFile::Write(std::string_view bytes)
{
    if (failure) {
        return failure;
    }
    if (descriptor < 0) {
        return std::make_error_code(std::errc::bad_file_descriptor);
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail(LastError());
        }
        if (written == 0) {
            return Fail(std::make_error_code(std::errc::io_error));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code AtomicFile::Commit()
{
    if (failure) {
        return failure;
    }
    if (descriptor < 0) {
        return std::make_error_code(std::errc::bad_file_descriptor);
    }
    if (targetExists && ::fchmod(descriptor, targetPermissions) != 0) {
        return Fail(LastError());
    }
    // The data reaches the disk before the rename can make it the target;
    // a write error reported only at close counts too.
    if (::fsync(descriptor) != 0) {
        return Fail(LastError());
    }
    const int closing = descriptor;
    descriptor = -1;
    if (::close(closing) != 0) {
        return Fail(LastError());
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return Fail(LastError());
    }
    committed = true;
    SyncFolder(target);
    return {};
}

std::error_code WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    AtomicFile file;
    if (std::error_code error = file.Open(path)) {
        return error;
    }
    if (std::error_code error = file.Write(bytes)) {
        return error;
    }
    return file.Commit();
}
