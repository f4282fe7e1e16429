#include "AtomicFile.h"

#include "FileError.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
// The kernel's own file systems are Linux's; the browser's build has none.
#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#define TINTWHEEL_KERNEL_FILES 1
#else
#define TINTWHEEL_KERNEL_FILES 0
#endif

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
    uid_t Owner = 0;
    gid_t Group = 0;
    bool InPlace = false; // a stream, written straight to
    bool StandardOutput = false;
};

std::atomic<bool> waitForPipeReaders{false};

// Follows symbolic links in the last component of the name, so that the
// rename replaces the file a link names and the link stays a link. A link
// whose file does not exist yet leads to a new file there, as a plain write
// through it would.
std::error_code FindTarget(const fs::path& path, Target& target)
{
    if (path.empty()) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    if (IsStandardOutput(path)) {
        target.Path = path;
        target.InPlace = target.StandardOutput = true;
        return {};
    }
    // A character device (/dev/null, /dev/full, a terminal) or a pipe holds
    // nothing to keep and cannot be renamed over: it takes the bytes as they
    // come, as any program's output would. stat and not lstat, as
    // /dev/stdout and its kin are links into /proc that only the kernel can
    // follow.
    if (struct stat info{}; ::stat(path.c_str(), &info) == 0) {
        if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
            target.Path = path;
            target.InPlace = true;
            return {};
        }
        if (S_ISDIR(info.st_mode)) {
            return std::make_error_code(std::errc::is_a_directory);
        }
        if (!S_ISREG(info.st_mode)) {
            return make_error_code(FileError::NotRegularFile);
        }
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
            // Replacing a socket or a block device by a regular file is
            // never wanted.
            return make_error_code(FileError::NotRegularFile);
        }
#if TINTWHEEL_KERNEL_FILES
        // The kernel's own files (/proc/version, /sys/...) look regular, but
        // no file can be made beside them and none of them holds a picture.
        if (struct statfs system{}; ::statfs(target.Path.c_str(), &system) == 0 &&
                                    (system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC)) {
            return make_error_code(FileError::NotWritableFile);
        }
#endif
        // Renaming over a file needs only a writable folder; refuse what an
        // ordinary write would have refused, so a read-only file stays so.
        if (::access(target.Path.c_str(), W_OK) != 0) {
            return LastError();
        }
        // The rename gives the name a new file: other names of the old one
        // would keep the old bytes, silently parted from this one.
        if (info.st_nlink > 1) {
            return make_error_code(FileError::HasHardLinks);
        }
        target.Exists = true;
        target.Permissions = info.st_mode & 07777;
        target.Owner = info.st_uid;
        target.Group = info.st_gid;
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
        const auto clock = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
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

// ---------------------------------------------------------------- temporaries at an interrupt

// The temporaries being written, for a handler of the signals that end a
// program (EndingSignals) to remove
// before the program ends: fixed slots of plain bytes behind lock-free
// flags, all that a signal handler may touch. A slot is only read while
// Held, and only written while Filling.
enum SlotState : int { Free, Filling, Held };

struct HeldTemporary {
    std::atomic<int> State{Free};
    char Path[4096];
};

static_assert(std::atomic<int>::is_always_lock_free);

std::array<HeldTemporary, 8> heldTemporaries;

void RemoveHeldTemporaries(int signal)
{
    for (HeldTemporary& held : heldTemporaries) {
        if (held.State.load(std::memory_order_acquire) == Held) {
            ::unlink(held.Path);
        }
    }
    // SA_RESETHAND has put the default action back: the signal ends the
    // program as it would have without the handler, once this returns.
    ::raise(signal);
}

// Every signal a handler may catch whose default action ends the program:
// Ctrl+C, kill, a closed terminal, Ctrl+\, the user's own signals, timers,
// the file-size and processor-time limits, a closed pipe, I/O readiness and
// power failure. Faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS,
// SIGTRAP) are the program's own errors and left to end it as they are.
constexpr auto EndingSignals = std::to_array<int>({
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXFSZ, SIGXCPU, SIGPIPE, SIGIO,
#if defined(SIGSTKFLT)
        SIGSTKFLT,
#endif
#if defined(SIGPWR)
        SIGPWR,
#endif
});

// For each of EndingSignals where it has its default action when a
// temporary is made; a program with handlers of its own, or one that
// ignores the signal (a background job), keeps what it has.
void InstallInterruptCleanup() noexcept
{
    for (const int signal : EndingSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
            current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction cleanup {};
        cleanup.sa_handler = RemoveHeldTemporaries;
        sigemptyset(&cleanup.sa_mask);
        cleanup.sa_flags = static_cast<int>(SA_RESETHAND); // an unsigned constant in glibc
        ::sigaction(signal, &cleanup, nullptr);
    }
}

// The slot that now holds path, or -1 when none is free (the temporary is
// then not removed at an interrupt).
int HoldTemporary(const std::string& path) noexcept
{
    if (path.size() >= sizeof(HeldTemporary::Path)) {
        return -1;
    }
    for (std::size_t slot = 0; slot < heldTemporaries.size(); ++slot) {
        HeldTemporary& held = heldTemporaries[slot];
        int expected = Free;
        if (held.State.compare_exchange_strong(expected, Filling, std::memory_order_acquire)) {
            std::memcpy(held.Path, path.c_str(), path.size() + 1);
            held.State.store(Held, std::memory_order_release);
            return static_cast<int>(slot);
        }
    }
    return -1;
}

void ReleaseTemporary(int slot) noexcept
{
    if (slot >= 0) {
        heldTemporaries[static_cast<std::size_t>(slot)].State.store(Free, std::memory_order_release);
    }
}

// Holds EndingSignals back for this thread while it lives, so that one
// cannot fall between a temporary's creation and its slot.
class InterruptsHeldBack {
public:
    InterruptsHeldBack() noexcept
    {
        sigset_t interrupts;
        sigemptyset(&interrupts);
        for (const int signal : EndingSignals) {
            sigaddset(&interrupts, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &interrupts, &before);
    }
    ~InterruptsHeldBack() { ::pthread_sigmask(SIG_SETMASK, &before, nullptr); }
    InterruptsHeldBack(const InterruptsHeldBack&) = delete;
    InterruptsHeldBack& operator=(const InterruptsHeldBack&) = delete;

private:
    sigset_t before{};
};

// ---------------------------------------------------------------- the steps of a write

// Opens a stream for writing in place: standard output as a descriptor of
// its own, or a character device or named pipe by name. O_NONBLOCK only for
// the open, which a serial line would otherwise hold until a carrier
// appears and a pipe until a reader does (ENXIO at once, without it); the
// check after it catches a name swapped for a file in between.
std::error_code OpenStream(const Target& target, int& descriptor)
{
    if (target.StandardOutput) {
        const int copied = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (copied < 0) {
            return LastError();
        }
        descriptor = copied;
        return {};
    }
    int opened = ::open(target.Path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0 && errno == ENXIO) {
        struct stat info {};
        if (::stat(target.Path.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) {
            return LastError();
        }
        if (!waitForPipeReaders.load(std::memory_order_relaxed)) {
            return make_error_code(FileError::NoReader);
        }
        opened = ::open(target.Path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    if (opened < 0) {
        return LastError();
    }
    struct stat info {};
    const int flags = ::fcntl(opened, F_GETFL);
    if (::fstat(opened, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) || flags < 0 ||
        ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(opened);
        return make_error_code(FileError::NotRegularFile);
    }
    descriptor = opened;
    return {};
}

// A write to a stream, with SIGPIPE held back for this thread: a reader
// that has gone is EPIPE, an error to report like any other, and the
// signal the kernel raised for it is taken back, so that it neither ends
// the program (a window, or an export with something to say) nor waits for
// the mask to lift. One already pending before the write is left alone.
ssize_t WriteToStream(int descriptor, std::string_view bytes) noexcept
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &pipe, &before);
    sigset_t pending;
    sigemptyset(&pending);
    const bool waiting = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    const int reason = errno;
    if (written < 0 && reason == EPIPE && !waiting) {
        const timespec none{};
        while (::sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = reason;
    return written;
}

// Gives the new file the old one's owner and group where the process may
// (root, or a group of the user's), then its permission bits. A set-ID bit
// names whose rights the program runs with: it stays only when the file is
// still that owner's and group's and the owner wrote it, never on bytes
// another wrote (a setuid program of a user's replaced by root would
// otherwise run as root).
std::error_code TakeOverOwnership(int descriptor, uid_t owner, gid_t group, mode_t permissions)
{
    if (::fchown(descriptor, owner, group) != 0) {
        if (errno != EPERM) {
            return LastError();
        }
        if (::fchown(descriptor, static_cast<uid_t>(-1), group) != 0 && errno != EPERM) {
            return LastError();
        }
    }
    struct stat made {};
    if (::fstat(descriptor, &made) != 0) {
        return LastError();
    }
    if (made.st_uid != owner || made.st_gid != group || ::geteuid() != owner) {
        permissions &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    }
    if (::fchmod(descriptor, permissions) != 0) {
        return LastError();
    }
    return {};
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
    ReleaseTemporary(heldSlot);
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
    targetOwner = found.Owner;
    targetGroup = found.Group;
    inPlace = found.InPlace;
    if (inPlace) {
        if (const std::error_code error = OpenStream(found, descriptor)) {
            return Fail(error);
        }
        return {};
    }
    InstallInterruptCleanup();
    const InterruptsHeldBack heldBack;
    if (const std::error_code error = CreateTemporary(target, temporary, descriptor)) {
        // A file that is there in a folder where nothing can be made.
        return Fail(targetExists && error == std::errc::no_such_file_or_directory
                        ? make_error_code(FileError::NotWritableFile)
                        : error);
    }
    heldSlot = HoldTemporary(temporary);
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
        const ssize_t written =
            inPlace ? WriteToStream(descriptor, bytes) : ::write(descriptor, bytes.data(), bytes.size());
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
    if (inPlace) {
        // Nothing to flush or rename; a write error reported only at close
        // still counts.
        const int closing = descriptor;
        descriptor = -1;
        if (::close(closing) != 0) {
            return Fail(LastError());
        }
        committed = true;
        return {};
    }
    if (targetExists) {
        if (const std::error_code error = TakeOverOwnership(descriptor, targetOwner, targetGroup, targetPermissions)) {
            return Fail(error);
        }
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
    ReleaseTemporary(heldSlot);
    heldSlot = -1;
    SyncFolder(target);
    return {};
}

bool IsStandardOutput(const std::filesystem::path& path) noexcept
{
    return path.native() == "-";
}

void WaitForPipeReaders(bool wait) noexcept
{
    waitForPipeReaders.store(wait, std::memory_order_relaxed);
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
