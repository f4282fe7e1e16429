/*
 * Saves worlds of 100 by 100 cells to files and reads them back, checking exact bytes, the count
 * of values taken and the cells left alone. The later tests are about the file system: a save that
 * fails must leave the folder's listing as it was, and one that succeeds must follow links and
 * keep permissions. What would disturb the test program itself, such as a size limit, another user
 * or a read that may hang, runs in a child process whose exit status carries the result.
 */
#include "CoreState.h"
#include "FileError.h"
#include "FolderTest.h"
#include "WorldFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Fills a world before a load, so a cell the reader skipped or must not set can be told from one
// it set.
constexpr CellValue Untouched = 424242;

std::string Repeat(std::string_view text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

// Dead, fading, live under several tail lengths, negative and extreme values,
// spread so that a mix-up of x and y or of neighbouring cells shows.
World EveryKindOfValue()
{
    const CellValue values[] = {0, 1, 7, 50, 51, 52, 101, -1, -3, INT_MIN, INT_MAX, INT_MIN + 1, 1000000, 10};
    World world;
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            world[x][y] = values[static_cast<std::size_t>(x * 31 + y * 17 + x * y) % std::size(values)];
        }
    }
    return world;
}

// The seed fixes the values for every run; they come from the whole range of int, both ends
// included.
World RandomValues(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<CellValue> any(INT_MIN, INT_MAX);
    World world;
    for (auto& column : world) {
        for (auto& cell : column) {
            cell = any(random);
        }
    }
    return world;
}

class WorldFileTest : public FolderTest {};

TEST_F(WorldFileTest, SavedWorldReadsBackExactly)
{
    const struct {
        const char* name;
        World world;
    } cases[] = {
        {"all dead", World{}},
        {"every kind of value", EveryKindOfValue()},
        {"smallest everywhere", Filled(INT_MIN)},
        {"largest everywhere", Filled(INT_MAX)},
        {"random", RandomValues(11)},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = CaseFolder(std::to_string(index++));
        const fs::path path = folder / "world.txt";
        ASSERT_FALSE(SaveWorldFile(c.world, path));

        World read = Filled(Untouched);
        // All 100 * 100 cells count, zeros too, so even the dead world returns 10,000.
        EXPECT_EQ(LoadWorldFile(read, path), WorldSize * WorldSize);
        EXPECT_EQ(read, c.world);
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(folder)) {
            left.push_back(entry.path());
        }
        EXPECT_EQ(left, std::vector<fs::path>{path}) << "no temporary file stays behind";
    }
}

TEST_F(WorldFileTest, SavedFileHasTheExactBytes)
{
    // A dead line is 100 times "0 " and CR LF, 202 bytes, and 100 of them make 20,200. The space
    // after the last value is part of the format.
    const std::string deadLine = Repeat("0 ", 100) + "\r\n";
    struct Cell {
        int x, y;
        CellValue value;
    };
    const struct {
        const char* name;
        std::vector<Cell> cells;
        std::map<int, std::string> lines; // the rest are dead lines
        // The second case is 22 bytes longer than a dead world: 51, -3 and -1 add one each,
        // INT_MIN ten and INT_MAX nine, and 7 adds none.
        std::size_t size;
    } cases[] = {
        {"all dead", {}, {}, 20200},
        {"a line is a column, top to bottom",
         {{0, 0, 51}, {0, 1, -3}, {0, 2, INT_MIN}, {0, 99, INT_MAX}, {1, 0, 7}, {99, 99, -1}},
         {{0, "51 -3 -2147483648 " + Repeat("0 ", 96) + "2147483647 \r\n"},
          {1, "7 " + Repeat("0 ", 99) + "\r\n"},
          {99, Repeat("0 ", 99) + "-1 \r\n"}},
         20222},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world{};
        for (const Cell& cell : c.cells) {
            world[cell.x][cell.y] = cell.value;
        }
        std::string expected;
        for (int k = 0; k < WorldSize; ++k) {
            const auto line = c.lines.find(k);
            expected += line == c.lines.end() ? deadLine : line->second;
        }
        const fs::path path = CaseFolder(std::to_string(index++)) / "world.txt";
        ASSERT_FALSE(SaveWorldFile(world, path));
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes.size(), c.size);
        const std::string firstLine = c.lines.count(0) ? c.lines.at(0) : deadLine;
        EXPECT_EQ(bytes.substr(0, firstLine.size()), firstLine);
        EXPECT_EQ(bytes, expected);
        // The text a save writes, for a front end that hands it on itself.
        EXPECT_EQ(WorldFileText(world), expected);
    }
}

TEST_F(WorldFileTest, ReadingTakesValuesLikeAFormattedStream)
{
    const struct {
        const char* name;
        std::string text;
        // Reading stops for good at the first thing that is not a 32-bit number and keeps what
        // came before: "12abc 4" gives 12 and never gets to 4, and a number out of range is not
        // stored.
        std::vector<CellValue> values; // the cells set, in column order
    } cases[] = {
        {"empty", "", {}},
        {"white space only", " \t\r\n\v\f", {}},
        {"short file", "5 6 7 \r\n", {5, 6, 7}},
        {"last number cut by the end", "5 12", {5, 12}},
        {"signs and leading zeros", "+5 007 -0 -007 +0", {5, 7, 0, -7, 0}},
        {"any white space between", "1\t2\v3\f4\r5\n6  \t\r\n 7", {1, 2, 3, 4, 5, 6, 7}},
        {"a sign ends the number before it", "5-3+2", {5, -3, 2}},
        {"32-bit limits", "2147483647 -2147483648", {INT_MAX, INT_MIN}},
        {"letters after digits", "12abc 4", {12}},
        {"exponent", "1e5 4", {1}},
        {"hexadecimal", "0x10 4", {0}},
        {"decimal point", "1.5 4", {1}},
        {"digit grouping", "1,000 4", {1}},
        {"token that is not a number", "3 abc 4", {3}},
        {"lone sign", "3 - 5", {3}},
        {"double sign", "3 --5", {3}},
        {"one above 32 bits", "1 2147483648 3", {1}},
        {"one below 32 bits", "1 -2147483649 3", {1}},
        {"far outside 64 bits", "99999999999999999999999 3", {}},
        {"NUL byte", std::string("4\0 5", 4), {4}},
        {"non-ASCII letter", "4 \xC3\xA9 5", {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world = Filled(Untouched);
        std::istringstream in(c.text);
        const int taken = ReadWorldValues(world, in);
        EXPECT_EQ(taken, static_cast<int>(c.values.size()));

        World expected = Filled(Untouched);
        // Value k belongs to column k / 100, row k % 100. The cells after the last value taken
        // must still be Untouched, also the one at which reading failed.
        for (int k = 0; k < static_cast<int>(c.values.size()); ++k) {
            expected[k / WorldSize][k % WorldSize] = c.values[static_cast<std::size_t>(k)];
        }
        EXPECT_EQ(world, expected);
    }
}

TEST_F(WorldFileTest, LineStructurePlaysNoPartAndTenThousandValuesAreTheMost)
{
    const World saved = EveryKindOfValue();
    const fs::path original = folder_ / "saved.txt";
    ASSERT_FALSE(SaveWorldFile(saved, original));
    const std::string text = ReadBytes(original);
    // Searches text and skips past each match, so what was put in is not searched again. Taking
    // out every CR LF joins no values, because a space stands after the last one of a line.
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string result;
        for (std::size_t k = 0; k < text.size();) {
            if (text.compare(k, from.size(), from) == 0) {
                result += to;
                k += from.size();
            } else {
                result += text[k++];
            }
        }
        return result;
    };
    // The position of value number k of the file, counted from 0.
    auto valueStart = [&](int k) {
        // Each round goes to the space after a value and then over spaces and line ends to the
        // next one. k must be below 10,000: after the last value there is nothing to find and the
        // result is npos.
        std::size_t position = 0;
        for (int i = 0; i < k; ++i) {
            position = text.find(' ', position) + 1;
            position = text.find_first_not_of(" \r\n", position);
        }
        return position;
    };

    World short30 = Filled(Untouched);
    for (int x = 0; x < 30; ++x) {
        short30[x] = saved[x];
    }
    // Value 4321 is column 43, row 21: the cells before it are taken, and from there on none is.
    World damaged = saved;
    for (int k = 4321; k < WorldSize * WorldSize; ++k) {
        damaged[k / WorldSize][k % WorldSize] = Untouched;
    }

    const struct {
        const char* name;
        std::string text;
        // The cut after 30 lines falls behind the CR LF that follows value 2999, the last of
        // column 29. The bad value has its first character replaced by x, so no digit of it can be
        // taken.
        int taken;
        World expected;
    } cases[] = {
        {"as saved", text, 10000, saved},
        {"line feeds alone", replaced("\r\n", "\n"), 10000, saved},
        {"all on one line", replaced("\r\n", ""), 10000, saved},
        {"tabs between values", replaced(" ", "\t"), 10000, saved},
        {"values on lines of their own", replaced(" ", "\n"), 10000, saved},
        {"carriage returns alone", replaced("\r\n", "\r"), 10000, saved},
        {"more values after the last cell", text + "1 2 3\r\n", 10000, saved},
        {"garbage after the last cell", text + "garbage", 10000, saved},
        {"the first 30 lines", text.substr(0, text.find("\r\n", valueStart(2999)) + 2), 3000, short30},
        {"a bad value in the middle", text.substr(0, valueStart(4321)) + "x" + text.substr(valueStart(4321) + 1), 4321,
         damaged},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder_ / ("case" + std::to_string(index++) + ".txt");
        WriteBytes(path, c.text);
        World world = Filled(Untouched);
        EXPECT_EQ(LoadWorldFile(world, path), c.taken);
        EXPECT_EQ(world, c.expected);
    }
}

TEST_F(WorldFileTest, WhatCannotBeOpenedChangesNothing)
{
    fs::create_directory(folder_ / "folder");
    ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    // A FIFO with no writer, a device and a folder are not read, and the
    // pipe must not hold the reader: a child tries, under an alarm.
    const fs::path paths[] = {folder_ / "missing.txt", folder_ / "missing" / "world.txt",
                              folder_ / "folder",      "",
                              folder_ / "pipe",        "/dev/zero"};
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves by _exit, so it runs neither the remaining tests nor the fixture's
        // cleanup. An alarm that goes off kills it by a signal, and WIFEXITED is then false.
        if (child == 0) {
            ::alarm(5);
            // Compared with a fresh copy after the load, so a load that returns 0 but has already
            // changed cells fails too.
            World world = EveryKindOfValue();
            const int taken = LoadWorldFile(world, path);
            ::_exit(taken == 0 && world == EveryKindOfValue() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "the read blocked or crashed: status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "something was read";
    }
}

TEST_F(WorldFileTest, SaveThatFailsHalfWayKeepsTheOldFile)
{
    // An all-dead world is 20 200 bytes; the limit stops the write at its
    // first byte, in the middle, or at its very last byte. The last case is
    // the control: with room for the whole file the same save succeeds.
    const struct {
        rlim_t limit;
        bool saved;
    } cases[] = {{0, false}, {4096, false}, {20199, false}, {20200, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "file size limit " << c.limit);
        const fs::path folder = CaseFolder("limit" + std::to_string(c.limit));
        const fs::path path = folder / "world.txt";
        // The old file has other contents than the dead world saved over it, so a listing tells
        // which of the two is there.
        ASSERT_FALSE(SaveWorldFile(EveryKindOfValue(), path));
        const auto before = Listing(folder);

        const int status = ExitStatusOfChild([&] {
            // Going over the limit raises SIGXFSZ, which would kill the child; with the signal
            // ignored, the write fails with an error instead. An ordinary process cannot raise a
            // lowered hard limit again, hence the child.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.limit, c.limit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                // Exit status 0 is a save, 1 the expected error, 2 some other error and 10 a limit
                // that could not be set, so a broken setup is not taken for a refusal.
                return 10;
            }
            const std::error_code error = SaveWorldFile(World{}, path);
            if (!error) {
                return 0;
            }
            return error == std::errc::file_too_large ? 1 : 2;
        });

        if (c.saved) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(Listing(folder), (std::map<std::string, std::string>{
                                           {"world.txt", "file " + Repeat(Repeat("0 ", 100) + "\r\n", 100)}}));
        } else {
            EXPECT_EQ(status, 1) << "the failure is reported as the file being too large";
            EXPECT_EQ(Listing(folder), before) << "the old file stays byte for byte, with no temporary beside it";
        }
    }
}

TEST_F(WorldFileTest, SaveRefusesWhatItMustNotReplace)
{
    const struct {
        const char* name;
        // Runs in the case's folder before the listing is taken. An ASSERT inside needs a function
        // returning void and leaves only that function, not the test.
        std::function<void(const fs::path&)> setUp;
        const char* target;
        // A whole error_code, so category and number must both match; FileError's own codes go in
        // the same column as the system's.
        std::error_code error;
    } cases[] = {
        {"a missing folder", [](const fs::path&) {}, "missing/world.txt",
         std::make_error_code(std::errc::no_such_file_or_directory)},
        {"a file used as a folder", [](const fs::path& f) { WriteBytes(f / "plain.txt", "1 2 3"); },
         "plain.txt/world.txt", std::make_error_code(std::errc::not_a_directory)},
        {"a folder", [](const fs::path& f) { fs::create_directory(f / "folder"); }, "folder",
         std::make_error_code(std::errc::is_a_directory)},
        {"a name ending in a slash", [](const fs::path&) {}, "new/", std::make_error_code(std::errc::is_a_directory)},
        {"a link to a folder",
         [](const fs::path& f) {
             fs::create_directory(f / "folder");
             fs::create_symlink("folder", f / "link");
         },
         "link", std::make_error_code(std::errc::is_a_directory)},
        {"a named pipe no program reads", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "pipe").c_str(), 0644), 0); },
         "pipe", make_error_code(FileError::NoReader)},
        {"a link to a named pipe",
         [](const fs::path& f) {
             ASSERT_EQ(::mkfifo((f / "pipe").c_str(), 0644), 0);
             fs::create_symlink("pipe", f / "link");
         },
         "link", make_error_code(FileError::NoReader)},
        {"a socket",
         [](const fs::path& f) {
             const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string name = (f / "socket").string();
             // The copy below adds no terminating NUL. The zeroed address supplies it, as long as
             // the name is shorter than sun_path. Binding puts the socket into the folder, and it
             // stays there after the close.
             ASSERT_LT(name.size(), sizeof address.sun_path);
             name.copy(address.sun_path, name.size());
             ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(listener);
         },
         "socket", make_error_code(FileError::NotRegularFile)},
        {"a link to itself", [](const fs::path& f) { fs::create_symlink("loop", f / "loop"); }, "loop",
         std::make_error_code(std::errc::too_many_symbolic_link_levels)},
        {"a link into a missing folder", [](const fs::path& f) { fs::create_symlink("missing/world.txt", f / "link"); },
         "link", std::make_error_code(std::errc::no_such_file_or_directory)},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = CaseFolder(std::to_string(index++));
        c.setUp(folder);
        const auto before = Listing(folder);

        const std::error_code error = SaveWorldFile(EveryKindOfValue(), folder / c.target);

        EXPECT_EQ(error, c.error) << error.message();
        EXPECT_EQ(Listing(folder), before);
    }
}

TEST_F(WorldFileTest, SaveThroughALinkReplacesTheFileItNames)
{
    const struct {
        const char* name;
        std::function<void(const fs::path&)> setUp;
        const char* link;
        const char* file;
    } cases[] = {
        {"relative link", [](const fs::path& f) { fs::create_symlink("real.txt", f / "link"); }, "link", "real.txt"},
        {"absolute link", [](const fs::path& f) { fs::create_symlink(f / "real.txt", f / "link"); }, "link",
         "real.txt"},
        {"link into a folder",
         [](const fs::path& f) {
             fs::create_directory(f / "sub");
             fs::create_symlink("sub/real.txt", f / "link");
         },
         "link", "sub/real.txt"},
        {"link out of a folder",
         [](const fs::path& f) {
             fs::create_directory(f / "sub");
             // A relative target is resolved from the link's own folder, here sub, not from the
             // program's working folder.
             fs::create_symlink("../real.txt", f / "sub" / "link");
         },
         "sub/link", "real.txt"},
        {"chain of links",
         [](const fs::path& f) {
             fs::create_symlink("real.txt", f / "first");
             fs::create_symlink("first", f / "link");
         },
         "link", "real.txt"},
    };
    const World world = EveryKindOfValue();
    const fs::path reference = folder_ / "reference.txt";
    // A save without a link supplies the bytes that a save through a link must produce.
    ASSERT_FALSE(SaveWorldFile(world, reference));
    const std::string bytes = ReadBytes(reference);

    int index = 0;
    for (const auto& c : cases) {
        // A link whose target is missing still names where the file goes: the save creates it
        // there, provided the folder exists.
        for (const bool fileExists : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (fileExists ? "" : ", file not there yet"));
            const fs::path folder = CaseFolder(std::to_string(index++));
            c.setUp(folder);
            if (fileExists) {
                WriteBytes(folder / c.file, "1 2 3");
            }
            // Sets or adds one entry, so besides the named file nothing may change: no link turned
            // into a file, no temporary left.
            auto expected = Listing(folder);
            expected[c.file] = "file " + bytes;

            ASSERT_FALSE(SaveWorldFile(world, folder / c.link));

            EXPECT_TRUE(fs::is_symlink(folder / c.link));
            EXPECT_EQ(Listing(folder), expected);
        }
    }
}

TEST_F(WorldFileTest, SaveKeepsTheReplacedFilesPermissions)
{
    // umask belongs to the whole process and returns the old value, which is put back at the end.
    // In between, a case's own value is in force only around the save.
    const mode_t umaskBefore = ::umask(022);
    const struct {
        const char* name;
        bool exists;
        mode_t mode;  // of the existing file
        mode_t umask; // in force during the save
        // An existing file keeps its mode whatever the umask: 0755 stays 0755 under 077. A new one
        // gets 0666 without the umask's bits, so 027 gives 0640.
        mode_t expected;
    } cases[] = {
        {"owner only", true, 0600, 022, 0600},         {"group may read", true, 0640, 022, 0640},
        {"everyone may write", true, 0666, 022, 0666}, {"executable", true, 0755, 077, 0755},
        {"owner may only write", true, 0200, 0, 0200}, {"new file, umask 022", false, 0, 022, 0644},
        {"new file, umask 027", false, 0, 027, 0640},  {"new file, no umask", false, 0, 0, 0666},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = CaseFolder(std::to_string(index++)) / "world.txt";
        if (c.exists) {
            WriteBytes(path, "1 2 3");
            // chmod sets the mode exactly; if the file were created with it, the umask would take
            // bits away and turn 0666 into 0644 under 022.
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        }
        ::umask(c.umask);
        const std::error_code error = SaveWorldFile(World{}, path);
        ::umask(022);
        ASSERT_FALSE(error) << error.message();

        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the file type from st_mode and keeps the permission, set-id and sticky
        // bits. The size below shows that the new world was written rather than the old file kept.
        EXPECT_EQ(info.st_mode & 07777, c.expected) << std::oct << (info.st_mode & 07777);
        EXPECT_EQ(info.st_size, 20200);
    }
    ::umask(umaskBefore);
}

// Renaming over a file needs only a writable folder, so without a check of
// its own a save would replace a file its user may not write.
TEST_F(WorldFileTest, SaveRefusesAFileTheUserMayNotWrite)
{
    // Root may write anything: the save runs as nobody in a child process.
    const bool asRoot = ::geteuid() == 0;
    const fs::path folder = CaseFolder("shared");
    // Other users may pass through folder_ and write in the shared folder, so making and renaming
    // files is allowed there and only the file's own mode can stop the save.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::all);

    const struct {
        const char* name;
        fs::perms perms;
        bool saved;
    } cases[] = {
        {"read-only file", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, false},
        {"file anyone may write",
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
             fs::perms::others_read | fs::perms::others_write,
         true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / ("world" + std::to_string(index++) + ".txt");
        WriteBytes(path, "1 2 3");
        fs::permissions(path, c.perms);
        const auto before = Listing(folder);

        const int status = ExitStatusOfChild([&] {
            // The order matters: groups and group id go first, because after setuid the process no
            // longer has the right to change them.
            if (asRoot && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
                return 77;
            }
            // Tells an unreachable folder from a refused file; without this check both could end
            // as permission_denied, and the read-only case would pass without having tested the
            // file's mode.
            if (::access(folder.c_str(), W_OK | X_OK) != 0) {
                return 77; // the temporary folder is out of reach for nobody
            }
            const std::error_code error = SaveWorldFile(World{}, path);
            if (!error) {
                return 0;
            }
            return error == std::errc::permission_denied ? 1 : 2;
        });
        if (status == 77) {
            GTEST_SKIP() << "cannot run the save as a user other than root here";
        }

        // The control: the same folder and user with a writable file must end in a replaced one,
        // 20,200 bytes of dead world instead of the 5 bytes written before.
        if (c.saved) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(ReadBytes(path).size(), 20200U);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(Listing(folder), before);
        }
    }
}

} // namespace
