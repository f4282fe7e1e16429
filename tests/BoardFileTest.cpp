#include "BoardFile.h"
#include "CoreState.h"
#include "FolderTest.h"
#include "Gzip.h"
#include "InputFile.h"
#include "Limits.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

namespace fs = std::filesystem;

constexpr CellValue Untouched = 424242;

Pattern Sentinel()
{
    Pattern pattern = Pattern::Dead(2, 1, "untouched");
    pattern.SetLive(1, 0);
    return pattern;
}

class BoardFileTest : public FolderTest {};

// One test decides which kind a file is: its first character after white
// space.
TEST_F(BoardFileTest, TellsWorldFilesFromPatterns)
{
    const struct {
        const char* label;
        std::string text;
        FileKind kind;
        CellValue first;       // cell (0, 0) of a world file; of the board for a pattern
        const char* says = ""; // in the reason a file is refused
    } cases[] = {
        {"values", "0 0 0 ", FileKind::WorldValues, 0},
        {"white space, then a value", "\r\n  51 0 ", FileKind::WorldValues, 51},
        {"a minus sign", "-3 ", FileKind::WorldValues, -3},
        {"a plus sign", "+7", FileKind::WorldValues, 7},
        {"RLE", "x = 3, y = 3\n3o!", FileKind::PatternText, Untouched},
        {"Life 1.06", "#Life 1.06\n0 0", FileKind::PatternText, Untouched},
        {"plaintext", "!Name: x\nO", FileKind::PatternText, Untouched},
        {"plaintext after blanks", "  \n.O", FileKind::PatternText, Untouched},
        {"RLE with no header", "\n bo$2bo$3o!", FileKind::PatternText, Untouched},
        {"a no-break space is no white space",
         "\xA0"
         "5",
         FileKind::Damaged, Untouched},
        {"a byte order mark before a number",
         "\xEF\xBB\xBF"
         "0",
         FileKind::Damaged, Untouched},
        // Neither a value nor a pattern: said, with what the file is where that shows.
        {"empty", "", FileKind::Damaged, Untouched, "holds no world or pattern."},
        {"only white space", " \r\n\t\v\f", FileKind::Damaged, Untouched, "holds no world or pattern."},
        {"a sign and no number", "-- comment\n", FileKind::Damaged, Untouched,
         "holds no world or pattern: it is a Lua script"},
        {"a Lua script for Golly", "-- Draws a loop.\nlocal g = golly()\n", FileKind::Damaged, Untouched, "Lua script"},
        {"a Python script for Golly", "# A loop.\nimport golly as g\n", FileKind::Damaged, Untouched, "Python script"},
        {"a macrocell file", "[M2] (golly 3.3)\n#R B3/S23\n", FileKind::Damaged, Untouched, "macrocell"},
        {"a PNG image", "\x89PNG\r\n\x1A\n", FileKind::Damaged, Untouched, "a PNG image"},
        {"a WebP image", "RIFF\x10\x01\x02\x03WEBPVP8L", FileKind::Damaged, Untouched, "a WebP image"},
        // Too short to be one (the fuzz target's find): no reading past its end.
        {"the start of a WebP's header", "RIFF ", FileKind::Damaged, Untouched, "Not a pattern Tintwheel reads"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = folder_ / ("case" + std::to_string(index++));
        WriteBytes(path, c.text);
        World world = Filled(Untouched);
        Pattern pattern = Sentinel();
        std::string error;
        EXPECT_EQ(ReadWorldOrPattern(path, world, pattern, error), c.kind) << error;
        EXPECT_EQ(world[0][0], c.first);
        EXPECT_EQ(pattern != Sentinel(), c.kind == FileKind::PatternText);
        // A short world file opens and says so (AShortWorldFileSaysHowFarItWasRead).
        EXPECT_EQ(error.empty(), c.kind == FileKind::PatternText) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Text is read as its file is.
        World fromText = Filled(Untouched);
        Pattern textPattern = Sentinel();
        std::string textError;
        EXPECT_EQ(ReadWorldOrPatternText(c.text, fromText, textPattern, textError), c.kind) << textError;
        EXPECT_EQ(fromText[0][0], c.first);
        EXPECT_NE(textError.find(c.says), std::string::npos) << textError;
    }
}

// A world file with fewer than 10 000 values opens with the cells it has,
// and says how many it read and where it stopped, on a file and a text alike.
TEST_F(BoardFileTest, AShortWorldFileSaysHowFarItWasRead)
{
    std::string lines;
    for (int x = 0; x < 99; ++x) {
        for (int y = 0; y < 100; ++y) {
            lines += "0 ";
        }
        lines += "\r\n";
    }
    const struct {
        const char* label;
        std::string text;
        int taken; // cells set, in column order
        const char* says;
    } cases[] = {
        {"one value", "0", 1, "Read 1 of 10\u2009000 values: line 1 ends the file."},
        {"a word", "5 7 x 9", 2, "Read 2 of 10\u2009000 values: line 1: \"x\" is not a number."},
        {"a word after a number", "12abc", 1, "Read 1 of 10\u2009000 values: line 1: \"abc\" is not a number."},
        {"a number beyond 32 bits", "1 \r\n2 \r\n-99999999999 ", 2,
         "Read 2 of 10\u2009000 values: line 3: \"-99999999999\" is beyond what a cell holds."},
        {"lone CRs end lines", "1\r2\r\r+", 2, "Read 2 of 10\u2009000 values: line 4: \"+\" is not a number."},
        {"all but the last line", lines, 9900, "Read 9\u2009900 of 10\u2009000 values: line 100 ends the file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = folder_ / "short.txt";
        WriteBytes(path, c.text);
        for (const bool asText : {false, true}) {
            World world = Filled(Untouched);
            Pattern pattern = Sentinel();
            std::string error;
            const FileKind kind = asText ? ReadWorldOrPatternText(c.text, world, pattern, error)
                                         : ReadWorldOrPattern(path, world, pattern, error);
            EXPECT_EQ(kind, FileKind::WorldValues);
            EXPECT_EQ(error, c.says);
            // The cells read are set and the rest keep their values.
            const int last = c.taken - 1;
            EXPECT_NE(world[last / WorldSize][last % WorldSize], Untouched);
            EXPECT_EQ(world[(last + 1) / WorldSize][(last + 1) % WorldSize], Untouched);
        }
    }
}

// After the 10 000 values comes white space, or the line of the rule and
// the tail and then white space; anything else there refuses the file,
// naming its line, and nothing given is touched.
TEST_F(BoardFileTest, TheRuleAndTailLineIsReadStrictly)
{
    World values = Filled(0);
    values[3][4] = 9;
    const std::string whole = WorldFileText(values);
    const struct {
        const char* label;
        std::string after;
        const char* says; // empty: read, with the note below
        const char* rule = "";
        std::int32_t tail = -1; // -1: no note
    } cases[] = {
        {"nothing", "", ""},
        {"white space", " \r\n\t\r\n\n", ""},
        {"the line", "rule B3/S23 tail 40\r\n", "", "B3/S23", 40},
        {"the line, spaced, then blanks", "  rule\t345/2/4   tail 0 \n\n  ", "", "345/2/4", 0},
        {"a tail beyond 32 bits", "rule B3/S23 tail 99999999999\r\n",
         "World file, line 101: the tail \"99999999999\" is not a whole number from 0 to 100."},
        {"a negative tail", "rule B3/S23 tail -5\r\n", "World file, line 101: the tail \"-5\""},
        {"a tail past the slider", "rule B3/S23 tail 101\r\n", "World file, line 101: the tail \"101\""},
        {"a damaged rule", "rule Life!!! tail 40\r\n", "World file, line 101: the rule \"Life!!!\" cannot be read"},
        {"no rule", "tail 40\r\n", "World file, line 101: \"tail 40\" is not the line of the rule and the tail"},
        {"a NUL inside", "rule B3/S23\0 tail 40\r\n"s, "World file, line 101: the rule"},
        {"one more value", "7\r\n", "World file, line 101: \"7\" is not the line"},
        {"more after the line", "rule B3/S23 tail 40\r\n\r\nrule B3/S23 tail 40\r\n",
         "World file, line 103: \"rule B3/S23 tail 40\" follows the line of the rule and the tail."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string text = whole + c.after;
        const fs::path path = folder_ / "world.txt";
        WriteBytes(path, text);
        for (const bool asText : {false, true}) {
            World world = Filled(Untouched);
            Pattern pattern = Sentinel();
            std::string error;
            std::optional<WorldNote> note;
            const FileKind kind = asText ? ReadWorldOrPatternText(text, world, pattern, error, &note)
                                         : ReadWorldOrPattern(path, world, pattern, error, &note);
            if (std::string_view(c.says).empty()) {
                EXPECT_EQ(kind, FileKind::WorldValues) << error;
                EXPECT_EQ(error, "");
                EXPECT_EQ(world, values);
                EXPECT_EQ(note.has_value(), c.tail >= 0);
                if (note) {
                    EXPECT_EQ(note->Rule, c.rule);
                    EXPECT_EQ(note->Tail, c.tail);
                }
            } else {
                EXPECT_EQ(kind, FileKind::Damaged);
                EXPECT_EQ(error.rfind(c.says, 0), 0U) << error;
                EXPECT_EQ(world, Filled(Untouched));
                EXPECT_FALSE(note.has_value());
            }
        }
    }
    // Text on the last value's own line is after the values too.
    World world = Filled(Untouched);
    Pattern pattern = Sentinel();
    std::string error;
    EXPECT_EQ(ReadWorldOrPatternText(whole.substr(0, whole.size() - 3) + "x\r\n", world, pattern, error),
              FileKind::Damaged);
    EXPECT_EQ(error.rfind("World file, line 100: \"x\"", 0), 0U) << error;
}

// A pattern that is only too large says so, with its size, and is told
// apart from a damaged file; the world and pattern given stay untouched.
TEST_F(BoardFileTest, APatternTooLargeForTheBoardIsToldApart)
{
    std::string rows = "#N Wide\nx = 126, y = 97, rule = B3/S23\n";
    for (int j = 0; j < 97; ++j) {
        rows += "126o$\n";
    }
    const fs::path large = folder_ / "large.rle";
    WriteBytes(large, rows + "!\n");

    World world = Filled(Untouched);
    Pattern pattern = Sentinel();
    std::string error;
    EXPECT_EQ(ReadWorldOrPattern(large, world, pattern, error), FileKind::TooLarge);
    EXPECT_EQ(error, "The pattern is 126 × 97 cells, too large for the 100 × 100 board");
    EXPECT_EQ(pattern, Sentinel());
    EXPECT_EQ(world, Filled(Untouched));
}

// What cannot be opened is refused at once, with the reason in the user's
// terms: not "Invalid argument" for a pipe or a device.
TEST_F(BoardFileTest, WhatCannotBeReadSaysWhy)
{
    fs::create_directory(folder_ / "folder");
    ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {
        {folder_ / "pipe", "Not a regular file"},
        {"/dev/zero", "Not a regular file"},
        {folder_ / "folder", "A folder, not a regular file"},
        {folder_ / "missing.rle", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        World world = Filled(Untouched);
        Pattern pattern = Sentinel();
        std::string error;
        EXPECT_EQ(ReadWorldOrPattern(c.path, world, pattern, error), FileKind::Unreadable);
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(world, Filled(Untouched));
        EXPECT_EQ(pattern, Sentinel());
    }
}

// /dev/stdin fed by a pipe, as in "cat glider.rle | tintwheel ... /dev/stdin".
TEST_F(BoardFileTest, StandardInputFromAPipeIsNotARegularFile)
{
    const int status = ExitStatusOfChild([] {
        int ends[2];
        if (::pipe(ends) != 0 || ::dup2(ends[0], STDIN_FILENO) < 0) {
            return 10;
        }
        const std::string_view glider = "x = 3, y = 3\nbo$2bo$3o!\n";
        if (::write(ends[1], glider.data(), glider.size()) != static_cast<ssize_t>(glider.size())) {
            return 11;
        }
        World world{};
        Pattern pattern;
        std::string error;
        if (ReadWorldOrPattern("/dev/stdin", world, pattern, error) != FileKind::Unreadable) {
            return 1;
        }
        return error == "Not a regular file" ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

// A file the user may not read gives the system's own reason.
TEST_F(BoardFileTest, AFileTheUserMayNotReadGivesTheSystemsReason)
{
    const fs::path path = folder_ / "private.rle";
    WriteBytes(path, "x = 1, y = 1\no!\n");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const int status = ExitStatusOfChild([&] {
        // Root may read anything: the read runs as nobody.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return 77;
        }
        if (::access(folder_.c_str(), X_OK) != 0) {
            return 77;
        }
        World world{};
        Pattern pattern;
        std::string error;
        if (ReadWorldOrPattern(path, world, pattern, error) != FileKind::Unreadable) {
            return 1;
        }
        return error == "Permission denied" ? 0 : 2;
    });
    if (status == 77) {
        GTEST_SKIP() << "cannot read as a user other than root here";
    }
    EXPECT_EQ(status, 0);
}

// A file that opens but fails on read (/proc/self/mem: EIO at offset 0) is
// no empty file: the read's own reason is the error and nothing changes.
TEST_F(BoardFileTest, AReadErrorIsNoEndOfFile)
{
    const fs::path path = "/proc/self/mem";
    {
        InputFile probe(path);
        if (!probe.IsOpen()) {
            GTEST_SKIP() << "no " << path << " here";
        }
        std::string bytes;
        EXPECT_TRUE(ReadRest(probe.Stream(), bytes, 100));
        EXPECT_EQ(bytes, "");
        ASSERT_EQ(probe.Error(), std::errc::io_error) << probe.Error().message();
    }
    World world = Filled(Untouched);
    Pattern pattern = Sentinel();
    std::string error;
    EXPECT_EQ(ReadWorldOrPattern(path, world, pattern, error), FileKind::Unreadable);
    EXPECT_EQ(error, "Input/output error");
    EXPECT_EQ(world, Filled(Untouched));
    EXPECT_EQ(pattern, Sentinel());
}

// Bytes as gzip writes them, made with zlib's deflate: the reader under test
// only inflates.
std::string Gzipped(std::string_view text, std::size_t repeat = 1)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out;
    char chunk[1 << 16];
    for (std::size_t k = 0; k < repeat; ++k) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        const int flush = k + 1 == repeat ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.append(chunk, sizeof chunk - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "-" is standard input, read as it comes from a pipe, gzipped or not, and
// held to the same bound as a file: a stream far beyond it is refused once
// the bound is passed, not read to its end.
TEST_F(BoardFileTest, DashReadsStandardInputWithinTheFilesBound)
{
    const std::string glider = "x = 3, y = 3\nbo$2bo$3o!\n";
    const std::string gzipped = Gzipped(glider);
    const struct {
        const char* name;
        std::function<void(int)> write; // into the pipe's end, in a process of its own
        FileKind kind;
        const char* error;
    } cases[] = {
        {"RLE", [&](int end) { static_cast<void>(::write(end, glider.data(), glider.size())); }, FileKind::PatternText,
         ""},
        {"gzipped RLE", [&](int end) { static_cast<void>(::write(end, gzipped.data(), gzipped.size())); },
         FileKind::PatternText, ""},
        {"endless",
         [](int end) {
             const std::string block(1 << 16, 'b');
             while (::write(end, block.data(), block.size()) > 0) {
             }
         },
         FileKind::Damaged, "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = ExitStatusOfChild([&] {
            int ends[2];
            if (::pipe(ends) != 0) {
                return 10;
            }
            const pid_t writer = ::fork();
            if (writer == 0) {
                ::close(ends[0]);
                c.write(ends[1]);
                ::_exit(0);
            }
            if (writer < 0 || ::dup2(ends[0], STDIN_FILENO) < 0) {
                return 11;
            }
            ::close(ends[1]);
            World world = Filled(Untouched);
            Pattern pattern = Sentinel();
            std::string error;
            const FileKind kind = ReadWorldOrPattern("-", world, pattern, error);
            ::close(STDIN_FILENO);
            ::close(ends[0]);
            ::waitpid(writer, nullptr, 0);
            if (kind != c.kind || error.find(c.error) == std::string::npos) {
                return 1;
            }
            return kind != FileKind::PatternText || (pattern.Width == 3 && pattern.Height == 3) ? 0 : 2;
        });
        EXPECT_EQ(status, 0);
    }
}

// Golly's collection keeps patterns gzipped: a .gz file (made by the gzip
// program, several members too) reads as the file it holds, whatever its
// name, and so do gzipped bytes given as text.
TEST_F(BoardFileTest, GzippedFilesReadAsTheFileTheyHold)
{
    const fs::path patterns = TINTWHEEL_PATTERN_DIR;
    const fs::path renamed = folder_ / "no-suffix";
    fs::copy_file(patterns / "glider.rle.gz", renamed);
    const struct {
        fs::path gzipped;
        fs::path plain; // the same pattern, not compressed
    } cases[] = {
        {patterns / "glider.rle.gz", patterns / "glider.rle"},
        {renamed, patterns / "glider.rle"},
        {patterns / "blinker-two-members.rle.gz", patterns / "blinker.cells"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gzipped);
        World world = Filled(Untouched);
        Pattern plain;
        Pattern pattern;
        std::string error;
        ASSERT_EQ(ReadWorldOrPattern(c.plain, world, plain, error), FileKind::PatternText) << error;
        ASSERT_EQ(ReadWorldOrPattern(c.gzipped, world, pattern, error), FileKind::PatternText) << error;
        EXPECT_EQ(pattern.Width, plain.Width);
        EXPECT_EQ(pattern.Height, plain.Height);
        for (int y = 0; y < plain.Height; ++y) {
            for (int x = 0; x < plain.Width; ++x) {
                EXPECT_EQ(pattern.IsLive(x, y), plain.IsLive(x, y)) << x << ", " << y;
            }
        }
        Pattern fromText;
        ASSERT_EQ(ReadWorldOrPatternText(FileBytes(c.gzipped), world, fromText, error), FileKind::PatternText) << error;
        EXPECT_EQ(fromText, pattern);
        EXPECT_EQ(world, Filled(Untouched));
    }
    // A world file, gzipped, is a world file.
    const fs::path worldFile = folder_ / "world.txt.gz";
    WriteBytes(worldFile, Gzipped("7 0 0 "));
    World world = Filled(Untouched);
    Pattern pattern = Sentinel();
    std::string error;
    EXPECT_EQ(ReadWorldOrPattern(worldFile, world, pattern, error), FileKind::WorldValues) << error;
    EXPECT_EQ(world[0][0], 7);
    EXPECT_EQ(pattern, Sentinel());
}

// The reader the page uses, without zlib, gives zlib's answer for the same
// bytes: members one after another, bytes after them left aside, every
// kind of block, a cut or damaged stream, and the bound.
TEST_F(BoardFileTest, GzipWithoutZlibGivesZlibsAnswers)
{
    const auto deflated = [](std::string_view text, int level, int strategy) {
        z_stream stream{};
        EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 9, strategy), Z_OK);
        std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    };
    std::string noise;
    std::uint32_t state = 12345;
    for (int i = 0; i < 300'000; ++i) {
        state = state * 1664525U + 1013904223U;
        // Runs and repeats as well as noise, so that every code is used.
        noise += static_cast<char>(i % 1000 < 600 ? "bo$2bo$3o!\n"[i % 11] : static_cast<char>(state >> 24));
    }
    const std::string glider = "x = 3, y = 3\nbo$2bo$3o!\n";
    const std::string one = deflated(glider, 9, Z_DEFAULT_STRATEGY);
    std::string flipped = deflated(noise, 6, Z_DEFAULT_STRATEGY);
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x21);
    std::string badCrc = one;
    badCrc[badCrc.size() - 6] = static_cast<char>(badCrc[badCrc.size() - 6] ^ 1);
    const struct {
        const char* label;
        std::string bytes;
        std::size_t limit = MaxPatternText;
    } cases[] = {
        {"a glider", one},
        {"stored blocks", deflated(noise, 0, Z_DEFAULT_STRATEGY)},
        {"fixed codes", deflated(noise, 9, Z_FIXED)},
        {"dynamic codes", deflated(noise, 9, Z_DEFAULT_STRATEGY)},
        {"runs of one byte", deflated(std::string(100'000, 'b'), 1, Z_RLE)},
        {"the gzip program's file", FileBytes(fs::path(TINTWHEEL_PATTERN_DIR) / "glider.rle.gz")},
        {"two members", FileBytes(fs::path(TINTWHEEL_PATTERN_DIR) / "blinker-two-members.rle.gz")},
        {"a member, then bytes that start none", one + "trailing"},
        {"a member, then a damaged one", one + one.substr(0, 12)},
        {"cut short", one.substr(0, one.size() - 5)},
        {"only the header", one.substr(0, 10)},
        {"damaged", flipped},
        {"a wrong checksum", badCrc},
        {"beyond the bound", deflated(noise, 6, Z_DEFAULT_STRATEGY), 100'000},
        {"exactly the bound", deflated(noise, 6, Z_DEFAULT_STRATEGY), noise.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string zlibText, zlibError, ownText, ownError;
        const GunzipResult zlib = Gunzip(c.bytes, zlibText, c.limit, zlibError);
        const GunzipResult own = GunzipPortable(c.bytes, ownText, c.limit, ownError);
        EXPECT_EQ(own, zlib);
        EXPECT_EQ(ownError, zlibError);
        EXPECT_TRUE(ownText == zlibText) << ownText.size() << " bytes against " << zlibText.size();
    }
}

// A small file that inflates beyond what a pattern file may hold (a gzip
// bomb) is refused after that much, as a file that large is; a cut or
// damaged one says it is compressed. Nothing given is touched.
TEST_F(BoardFileTest, GzipBombsAndDamagedGzipAreRefused)
{
    std::string row(1 << 20, 'b');
    const std::string bomb = Gzipped(row, MaxPatternText / row.size() + 1);
    ASSERT_LT(bomb.size(), std::size_t{1} << 20);
    const std::string glider = Gzipped("x = 3, y = 3\nbo$2bo$3o!\n");
    std::string flipped = glider;
    flipped[12] = static_cast<char>(flipped[12] ^ 0x55);
    const struct {
        const char* label;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"a bomb", bomb, "inflates to more than 64 MB"},
        {"cut short", glider.substr(0, glider.size() / 2), "compressed file ends too soon"},
        {"damaged", flipped, "compressed file is damaged"},
        {"compressed twice", Gzipped(glider), "compressed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = folder_ / "pattern.rle.gz";
        WriteBytes(path, c.bytes);
        for (const bool asText : {false, true}) {
            World world = Filled(Untouched);
            Pattern pattern = Sentinel();
            std::string error;
            const FileKind kind = asText ? ReadWorldOrPatternText(c.bytes, world, pattern, error)
                                         : ReadWorldOrPattern(path, world, pattern, error);
            EXPECT_EQ(kind, FileKind::Damaged);
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_EQ(world, Filled(Untouched));
            EXPECT_EQ(pattern, Sentinel());
        }
    }
}

} // namespace
