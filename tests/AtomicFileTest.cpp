#include "AtomicFile.h"
#include "FileError.h"
#include "FolderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// How a child process ended: "exit N" or "signal N".
std::string EndOfChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return "lost";
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "exit " + std::to_string(WEXITSTATUS(status));
}

class AtomicFileTest : public FolderTest {};

// A character device has nothing to keep: it takes the bytes, and its own
// errors are the ones reported (a full device, not "Invalid argument").
TEST_F(AtomicFileTest, CharacterDevicesAreWrittenInPlace)
{
    fs::create_symlink("/dev/full", folder_ / "full");
    const struct {
        fs::path path;
        std::error_code error;
        const char* text;
    } cases[] = {
        {"/dev/full", std::make_error_code(std::errc::no_space_on_device),
         "The device is full: no space is left on it"},
        {folder_ / "full", std::make_error_code(std::errc::no_space_on_device),
         "The device is full: no space is left on it"},
        {"/dev/null", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto before = Listing(folder_);
        const std::error_code error = WriteFileAtomically(c.path, std::string(100000, 'x'));
        EXPECT_EQ(error, c.error) << error.message();
        if (error) {
            EXPECT_EQ(FileErrorText(error), c.text);
        }
        EXPECT_EQ(Listing(folder_), before) << "no temporary, and the link stays a link";
    }
}

// A named pipe is written straight to its reader, through a link too, with
// no temporary beside it; one that no program reads is refused at once (a
// window must not wait on it), unless the process waits for readers, as
// the command line does.
TEST_F(AtomicFileTest, NamedPipesAreWrittenStraightToTheirReader)
{
    const fs::path fifo = folder_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("pipe", folder_ / "link");
    const auto before = Listing(folder_);
    for (const fs::path& path : {fifo, folder_ / "link"}) {
        SCOPED_TRACE(path);
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        // Within a pipe's buffer, so that the write does not wait for the read.
        const std::string bytes = "x = 3, y = 3\nbo$2bo$3o!\n" + path.filename().string();
        EXPECT_EQ(WriteFileAtomically(path, bytes), std::error_code());
        std::string read(bytes.size() + 10, '\0');
        const ssize_t count = ::read(reader, read.data(), read.size());
        ::close(reader);
        EXPECT_EQ(read.substr(0, static_cast<std::size_t>(std::max<ssize_t>(count, 0))), bytes);
        EXPECT_EQ(Listing(folder_), before);
    }

    EXPECT_EQ(WriteFileAtomically(fifo, "unread"), make_error_code(FileError::NoReader));
    EXPECT_EQ(FileErrorText(make_error_code(FileError::NoReader)), "A named pipe that no program reads");

    std::string received;
    std::thread reading([&] {
        std::ifstream in(fifo, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    WaitForPipeReaders(true);
    // Beyond a pipe's buffer: written as the reader takes it.
    const std::string large(1 << 20, 'o');
    const std::error_code waited = WriteFileAtomically(fifo, large);
    WaitForPipeReaders(false);
    reading.join();
    EXPECT_EQ(waited, std::error_code());
    EXPECT_EQ(received, large);
    EXPECT_EQ(Listing(folder_), before);
}

// A block device (a disk) is no stream to write in place: it stays refused,
// where the test may make one (root with CAP_MKNOD).
TEST_F(AtomicFileTest, ABlockDeviceIsRefused)
{
    const fs::path disk = folder_ / "disk";
    if (::mknod(disk.c_str(), S_IFBLK | 0600, ::makedev(7, 200)) != 0) {
        GTEST_SKIP() << "cannot make a block device here";
    }
    const auto before = Listing(folder_);
    EXPECT_EQ(WriteFileAtomically(disk, "x"), make_error_code(FileError::NotRegularFile));
    EXPECT_EQ(Listing(folder_), before);
}

// A reader that has gone is an error to report, not SIGPIPE: the writer
// lives on to say so, and no signal is left pending for it.
TEST_F(AtomicFileTest, APipeWhoseReaderHasGoneIsABrokenPipe)
{
    const fs::path fifo = folder_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string end = EndOfChild([&] {
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        AtomicFile file;
        if (reader < 0 || file.Open(fifo)) {
            return 10;
        }
        ::close(reader);
        const std::error_code error = file.Write(std::string(100000, 'x'));
        sigset_t pending;
        sigemptyset(&pending);
        if (::sigpending(&pending) != 0 || sigismember(&pending, SIGPIPE) != 0) {
            return 11;
        }
        if (error != std::errc::broken_pipe || file.Commit() != error) {
            return 12;
        }
        return FileErrorText(error) == "The pipe was closed: nothing reads it any more" ? 0 : 13;
    });
    EXPECT_EQ(end, "exit 0");
}

// "-" is standard output as it stands: a file the shell opened is written
// at its offset, not replaced, and stays the program's output afterwards.
TEST_F(AtomicFileTest, DashIsStandardOutputWrittenWhereItStands)
{
    const fs::path path = folder_ / "out.rle";
    WriteBytes(path, "");
    const std::string end = EndOfChild([&] {
        const int out = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::write(STDOUT_FILENO, "before\n", 7) != 7) {
            return 10;
        }
        if (!IsStandardOutput("-") || IsStandardOutput("./-") || WriteFileAtomically("-", "bo$2bo$3o!\n")) {
            return 11;
        }
        return ::write(STDOUT_FILENO, "after\n", 6) == 6 ? 0 : 12;
    });
    EXPECT_EQ(end, "exit 0");
    EXPECT_EQ(ReadBytes(path), "before\nbo$2bo$3o!\nafter\n");
    EXPECT_EQ(Listing(folder_).size(), 1U) << "no temporary, and no file named -";
}

// The kernel's files look regular, and root may write some in place, but no
// temporary can be made beside them: they are refused as what they are, not
// as missing, whoever runs the test.
TEST_F(AtomicFileTest, KernelFilesAreNoFilesToWrite)
{
    for (const char* path : {"/proc/version", "/proc/self/comm", "/sys/kernel/profiling"}) {
        if (!fs::is_regular_file(path)) {
            continue;
        }
        SCOPED_TRACE(path);
        EXPECT_EQ(WriteFileAtomically(path, "x\n"), make_error_code(FileError::NotWritableFile));
    }
}

TEST_F(AtomicFileTest, ReasonsAreInTheUsersTerms)
{
    const struct {
        std::error_code error;
        const char* text;
    } cases[] = {
        {make_error_code(FileError::NotRegularFile), "Not a regular file"},
        {make_error_code(FileError::NotWritableFile),
         "This is not a file Tintwheel can write: no file can be made beside it"},
        {std::make_error_code(std::errc::is_a_directory), "A folder, not a regular file"},
        {std::error_code(ENOSPC, std::system_category()), "The device is full: no space is left on it"},
        {std::error_code(EDQUOT, std::generic_category()), "The disk quota is used up: no space is left for this user"},
        {std::make_error_code(std::errc::permission_denied), "Permission denied"},
        {std::make_error_code(std::errc::no_such_file_or_directory), "No such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileErrorText(c.error), c.text) << c.error.message();
    }
}

// Root replacing a user's setuid program must not make it root's: the owner
// and group are kept and the set-ID bits go, as the bytes are root's.
TEST_F(AtomicFileTest, AReplacedFileKeepsItsOwnerAndLosesItsSetIdBits)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    const struct {
        const char* label;
        mode_t mode;
        mode_t after;
    } cases[] = {
        {"setuid", 04755, 0755},
        {"setgid", 02755, 0755},
        {"both", 06750, 0750},
        {"neither", 0640, 0640},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = CaseFolder(std::to_string(index++)) / "program";
        WriteBytes(path, "old");
        ASSERT_EQ(::chown(path.c_str(), 1234, 1234), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ASSERT_FALSE(WriteFileAtomically(path, "new"));
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after);
        EXPECT_EQ(info.st_uid, 1234U);
        EXPECT_EQ(info.st_gid, 1234U);
        EXPECT_EQ(Listing(path.parent_path()), (std::map<std::string, std::string>{{"program", "file new"}}));
    }
}

// A new file under one name would part it from the file's other names, which
// keep the old bytes: refused, and both names stay as they were.
TEST_F(AtomicFileTest, AFileWithOtherHardLinksIsRefused)
{
    const fs::path path = folder_ / "out.rle";
    WriteBytes(path, "old");
    fs::create_hard_link(path, folder_ / "other.rle");
    fs::create_symlink("out.rle", folder_ / "link.rle");
    for (const fs::path& name : {path, folder_ / "link.rle"}) {
        SCOPED_TRACE(name);
        const std::error_code error = WriteFileAtomically(name, "new");
        EXPECT_EQ(error, make_error_code(FileError::HasHardLinks)) << error.message();
        EXPECT_EQ(FileErrorText(error),
                  "The file has other hard links; Tintwheel replaces a file whole and would break them");
        EXPECT_EQ(Listing(folder_),
                  (std::map<std::string, std::string>{
                      {"link.rle", "link to out.rle"}, {"other.rle", "file old"}, {"out.rle", "file old"}}));
    }
}

// SIGINT (Ctrl+C), SIGTERM, SIGHUP (the terminal closed), SIGQUIT or any other
// signal whose default ends the program (a closed pipe, a limit, a timer) while a
// file is being written ends the program by that signal, as ever, but
// removes the temporary first: the folder is as it was, the old file whole. An ignored signal stays ignored, and a signal
// after the write has nothing to remove.
TEST_F(AtomicFileTest, AnInterruptRemovesTheTemporaryBeforeTheProgramEnds)
{
    enum class When { Writing, Committed };
    const struct {
        const char* label;
        int signal;
        void (*disposition)(int);
        When when;
        const char* end;
        const char* content; // of out.gif afterwards
    } cases[] = {
        {"SIGINT while writing", SIGINT, SIG_DFL, When::Writing, "signal 2", "old"},
        {"SIGTERM while writing", SIGTERM, SIG_DFL, When::Writing, "signal 15", "old"},
        {"SIGHUP while writing", SIGHUP, SIG_DFL, When::Writing, "signal 1", "old"},
        {"SIGQUIT while writing", SIGQUIT, SIG_DFL, When::Writing, "signal 3", "old"},
        {"SIGINT after the commit", SIGINT, SIG_DFL, When::Committed, "signal 2", "new"},
        {"an ignored SIGINT", SIGINT, SIG_IGN, When::Writing, "exit 0", "old"},
        {"SIGUSR1 while writing", SIGUSR1, SIG_DFL, When::Writing, "signal 10", "old"},
        {"SIGUSR2 while writing", SIGUSR2, SIG_DFL, When::Writing, "signal 12", "old"},
        {"SIGALRM while writing", SIGALRM, SIG_DFL, When::Writing, "signal 14", "old"},
        {"SIGVTALRM while writing", SIGVTALRM, SIG_DFL, When::Writing, "signal 26", "old"},
        {"SIGPROF while writing", SIGPROF, SIG_DFL, When::Writing, "signal 27", "old"},
        {"SIGXFSZ while writing", SIGXFSZ, SIG_DFL, When::Writing, "signal 25", "old"},
        {"SIGXCPU while writing", SIGXCPU, SIG_DFL, When::Writing, "signal 24", "old"},
        {"SIGPIPE while writing", SIGPIPE, SIG_DFL, When::Writing, "signal 13", "old"},
        {"SIGIO while writing", SIGIO, SIG_DFL, When::Writing, "signal 29", "old"},
        {"SIGSTKFLT while writing", SIGSTKFLT, SIG_DFL, When::Writing, "signal 16", "old"},
        {"SIGPWR while writing", SIGPWR, SIG_DFL, When::Writing, "signal 30", "old"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path folder = CaseFolder(std::to_string(index++));
        const fs::path path = folder / "out.gif";
        WriteBytes(path, "old");

        const std::string end = EndOfChild([&] {
            // As a program starts, whatever this test's own process has.
            std::signal(SIGINT, c.disposition);
            for (const int other : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXFSZ,
                                    SIGXCPU, SIGPIPE, SIGIO, SIGSTKFLT, SIGPWR}) {
                std::signal(other, SIG_DFL);
            }
            // SIGQUIT's, SIGXFSZ's and SIGXCPU's defaults dump core: not of this child.
            const struct rlimit noCore {
                0, 0
            };
            ::setrlimit(RLIMIT_CORE, &noCore);
            AtomicFile file;
            if (file.Open(path) || file.Write("new")) {
                return 10;
            }
            if (c.when == When::Committed && file.Commit()) {
                return 11;
            }
            // The temporary is there, beside the file, until the signal.
            std::size_t entries = 0;
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
                ++entries;
            }
            if (entries != (c.when == When::Writing ? 2U : 1U)) {
                return 12;
            }
            ::raise(c.signal);
            return 0;
        });

        EXPECT_EQ(end, c.end);
        EXPECT_EQ(Listing(folder), (std::map<std::string, std::string>{{"out.gif", std::string("file ") + c.content}}));
    }
}

} // namespace
