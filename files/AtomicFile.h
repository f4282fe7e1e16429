// Replacing a file whole or not at all.
//
// Open finds the file a path names and creates a temporary file beside it;
// Write appends to the temporary; Commit gives it the permission bits of the
// file it replaces, flushes it to disk, renames it over the target and
// flushes the folder. Until Commit succeeds the target keeps its old bytes,
// and an AtomicFile destroyed without a successful Commit (an error, a
// cancelled export) removes its temporary, so nothing is left behind.
//
// Where the path is a symbolic link, the file it points to is replaced and
// the link stays. A stream has nothing to keep and is written straight to,
// with no temporary, so its own errors are the ones reported (/dev/full:
// no_space_on_device): "-", the program's standard output as it stands
// (a pipe, a terminal, a file the shell opened, written at its offset); a
// character device (/dev/null, a terminal, /dev/stdout on one); and a named
// pipe (/dev/stdout on a pipe, a FIFO). A named pipe that no program reads
// yet is refused at once (FileError::NoReader), so that a window is never
// held by one, unless WaitForPipeReaders said to wait, as a shell's
// redirection waits. A pipe whose reader has gone makes a write fail with
// broken_pipe, never SIGPIPE. A path that names a folder (is_a_directory),
// a socket or a block device (FileError::NotRegularFile), or an existing
// file the user may not write, is refused by Open and left alone, as is a
// file of the kernel's (/proc, /sys: FileError::NotWritableFile), and so is
// a file with other hard links (FileError::HasHardLinks), which the new file
// would part from their name.
// The new file keeps the old one's permission bits, and its owner and group
// where the process may give them; the set-user-ID and set-group-ID bits
// stay only when the owner and group are the old ones and the owner itself
// wrote it, so that no one's program becomes another's (root's) by an export
// over it. The first error sticks: every later
// call returns it, and Commit never renames after one. Not thread-safe; one
// writer.
//
// A signal that ends the program while temporaries are open removes them
// first: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
// SIGVTALRM, SIGPROF, SIGXFSZ, SIGXCPU, SIGPIPE, SIGIO (SIGPOLL), SIGSTKFLT
// and SIGPWR, every one a handler may catch whose default action ends the
// program. Making a temporary installs a handler for each of these that has
// its default action then, which unlinks every open temporary and ends the
// program by the same signal, as it would have ended anyway; the handler
// stays, and does just that, after the temporaries are gone. Signals the
// program handles or ignores are left to it, and so are faults (SIGSEGV and
// its kin). The names are kept as they were opened, so the program must not
// change its working folder while a relative one is open.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/types.h>

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // Once per AtomicFile; a second Open gives invalid_argument.
    [[nodiscard]] std::error_code Open(const std::filesystem::path& path);

    // All of bytes, or the reason not. Before Open and after Commit: bad_file_descriptor.
    [[nodiscard]] std::error_code Write(std::string_view bytes);

    // Makes what was written the file at the path. The folder is flushed
    // after the rename; a failure there is not reported, as the new file is
    // already in place.
    [[nodiscard]] std::error_code Commit();

private:
    std::error_code Fail(std::error_code error);

    std::filesystem::path target; // the file itself, symbolic links followed
    bool targetExists = false;
    mode_t targetPermissions = 0;
    uid_t targetOwner = 0;
    gid_t targetGroup = 0;
    bool inPlace = false;  // a stream, written straight to
    std::string temporary; // empty until created
    int heldSlot = -1;     // where the interrupt handler finds the temporary
    int descriptor = -1;
    bool opened = false;
    bool committed = false;
    std::error_code failure;
};

// The name of standard output for Open: "-".
[[nodiscard]] bool IsStandardOutput(const std::filesystem::path& path) noexcept;

// For the whole process: whether Open waits for a program to read a named
// pipe that none reads yet (true), or refuses it at once (false, the start).
void WaitForPipeReaders(bool wait) noexcept;

// Open, Write and Commit in one: path holds exactly bytes, or keeps what it
// held.
[[nodiscard]] std::error_code WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
