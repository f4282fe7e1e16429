// The command line, read whole before any window exists, and the real
// program run with no display at all.
#include "CommandLine.h"
#include "FolderTest.h"

#include <gif_lib.h>
#include <png.h>
#include <webp/demux.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare environ. RunProgram builds the child's environment
// from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using M = CommandLine::Action;

bool Contains(const std::vector<std::string>& arguments, std::string_view argument)
{
    // Only a whole argument matches, so "--rule=B36/S23" would not count as "--rule". Table rows
    // that depend on this check give the option and its value as separate arguments.
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

std::string Joined(const std::vector<std::string>& arguments)
{
    // The result only labels a failing row. Arguments are not quoted, so one that holds a blank
    // looks like two.
    std::string joined;
    for (const std::string& argument : arguments) {
        joined.append(joined.empty() ? "" : " ").append(argument);
    }
    return joined;
}

TEST(CommandLineTest, IsReadAsGnuProgramsDo)
{
    // Rows cover both sides of each rule. --generation belongs to a still export and --generations
    // to an animation, so either one with the wrong export is refused by name instead of being
    // taken for the other.
    const struct {
        std::vector<std::string> arguments;
        M mode;
        // 0 for a command line that is accepted or that asks for help or the version, 2 for one
        // that is refused.
        int status;
        // A part of the message that has to appear somewhere in it. An empty string is found in
        // every message, so such rows leave the text unchecked.
        const char* says;
    } cases[] = {
        {{}, M::Window, 0, ""},
        {{"board.rle"}, M::Window, 0, ""},
        {{"--help"}, M::Exit, 0, "--export-gif"},
        {{"--version"}, M::Exit, 0, "tintwheel 1."},
        {{"--export-gif", "a.gif", "--generations", "10", "--scale", "2", "--frame-ms", "50", "--tail", "7", "--seed",
          "9", "b.rle"},
         M::ExportGif,
         0,
         ""},
        {{"--export-webp", "a.webp", "--generations", "10", "--scale", "2", "--frame-ms", "50", "--tail", "7", "--seed",
          "9", "b.rle"},
         M::ExportWebp,
         0,
         ""},
        {{"--export-webp", "a.webp", "--generations", "10000", "--frame-ms", "655350"}, M::Exit, 2, "WebP"},
        {{"--export-webp", "a.webp", "--generation", "3"}, M::Exit, 2, "--generation"},
        {{"--export-png", "a.png", "--loop"}, M::Exit, 2, "--loop"},
        {{"--export-webp", "a.webp", "--loop"}, M::ExportWebp, 0, ""},
        {{"--export-gif", "a.gif", "--loop", "--generations", "500000"}, M::ExportGif, 0, ""},
        {{"--export-gif", "a.gif", "--loop", "--generations", "1000001"}, M::Exit, 2, "--generations"},
        {{"--export-webp", "a.webp", "--export-gif", "b.gif"}, M::Exit, 2, "one"},
        {{"--export-png", "a.png", "--generation", "5", "--scale", "4"}, M::ExportPng, 0, ""},
        {{"--export-png", "a.png", "--scale", "3"}, M::Exit, 2, "--scale"},
        {{"--export-gif", "a.gif", "--generations", "0"}, M::Exit, 2, "--generations"},
        {{"--export-gif", "a.gif", "--generations", "ten"}, M::Exit, 2, "\"ten\""},
        {{"--export-gif", "a.gif", "--frame-ms", "10"}, M::Exit, 2, "--frame-ms"},
        {{"--export-png", "a.png", "--tail", "101"}, M::Exit, 2, "--tail"},
        {{"--export-png", "a.png", "--seed", "-1"}, M::Exit, 2, "--seed"},
        {{"--export-png", "a.png", "--generations", "3"}, M::Exit, 2, "--generations"},
        {{"--export-png", "a.png", "--export-gif", "b.gif"}, M::Exit, 2, "one"},
        {{"--tail", "5"}, M::Exit, 2, "--tail"},
        {{"a", "b"}, M::Exit, 2, "one FILE"},
        {{"--frobnicate"}, M::Exit, 2, "frobnicate"},
        {{"--export-png"}, M::Exit, 2, "export-png"},
        {{"--rule", "HighLife", "board.rle"}, M::Window, 0, ""},
        {{"--export-rle", "a.rle", "--generation", "5", "--rule", "B36/S23"}, M::ExportRle, 0, ""},
        {{"--population", "5", "--tail", "3", "--rule", "23/36"}, M::Population, 0, ""},
        {{"--rule", "B2/S34H"}, M::Exit, 2, "\"B2/S34H\""},
        {{"--export-png", "a.png", "--rule", "B9/S23"}, M::Exit, 2, "B9/S23"},
        {{"--population", "-1"}, M::Exit, 2, "--population"},
        {{"--population", "3", "--scale", "2"}, M::Exit, 2, "--scale"},
        {{"--export-rle", "a.rle", "--tail", "3"}, M::Exit, 2, "--tail"},
        {{"--export-rle", "a.rle", "--population", "3"}, M::Exit, 2, "one"},
        {{"--help"}, M::Exit, 0, "--accept-partial"},
        {{"--population", "5", "--accept-partial", "short.world"}, M::Population, 0, ""},
        {{"--accept-partial", "short.world"}, M::Exit, 2, "--accept-partial is not for the window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        // The parser takes the program's name as the first argument, as argv has it, so each row
        // is put behind one.
        std::vector<std::string> arguments{"tintwheel"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine command = ParseCommandLine(arguments);
        EXPECT_EQ(command.Do, c.mode);
        EXPECT_EQ(command.ExitStatus, c.status);
        EXPECT_NE(command.Message.find(c.says), std::string::npos) << command.Message;
        if (c.status == 2) {
            EXPECT_TRUE(command.ToStandardError);
            // Newlines at the end are cut off, so only one inside the text fails the check. If the
            // message holds nothing else, the search gives npos, adding 1 wraps it to 0, and the
            // result is an empty string.
            const std::string message = command.Message.substr(0, command.Message.find_last_not_of('\n') + 1);
            EXPECT_EQ(message.find('\n'), std::string::npos) << command.Message;
        }
        // A refused command line has to report the flag as unset even when it was given, hence the
        // test of the status beside the search.
        EXPECT_EQ(command.AcceptPartial, Contains(c.arguments, "--accept-partial") && c.status == 0);
        const bool loop = Contains(c.arguments, "--loop");
        EXPECT_EQ(command.Animation.ClosedLoop, loop && c.status == 0);
        if (loop && c.status == 0) {
            // The reach of the search: as --identify's unless given.
            EXPECT_EQ(command.Animation.Generations, Contains(c.arguments, "500000") ? 500000 : 100000);
        } else if (command.Do == M::ExportGif || command.Do == M::ExportWebp) {
            // Every accepted animation row without --loop has to carry these same values. A new
            // row with other numbers would fail here unless the checks are moved into the table.
            EXPECT_EQ(command.Animation.Generations, 10);
            EXPECT_EQ(command.Animation.Scale, 2);
            EXPECT_EQ(command.Animation.FrameMilliseconds, 50);
            EXPECT_EQ(command.Tail, 7);
            // A missing seed turns into 0 and fails the comparison with 9, without reading an
            // empty optional.
            EXPECT_EQ(command.Seed.value_or(0), 9U);
            EXPECT_EQ(command.File, fs::path("b.rle"));
        }
        if (command.Do == M::ExportPng || command.Do == M::ExportRle || command.Do == M::Population) {
            // The number given to --population is stored in Generation too, so one check serves
            // all three modes. Accepted rows of these modes therefore all ask for generation 5.
            EXPECT_EQ(command.Generation, 5);
        }
        if (command.Do == M::ExportPng) {
            EXPECT_EQ(command.Scale, 4);
        }
        if (Contains(c.arguments, "--rule") && c.status == 0) {
            // This ends the test when no rule was stored, because the next line dereferences the
            // optional.
            ASSERT_TRUE(command.Rule.has_value());
            // The accepted rows name HighLife, B36/S23 and 23/36, which lists survival before
            // birth and so is the same rule again. An accepted row with B3/S23 would fail here.
            EXPECT_FALSE(command.Rule->IsConway());
        }
    }
}

// Which of two values was meant is not known, so an option, a flag too, is
// given once at most, in any of its spellings.
TEST(CommandLineTest, RefusesAnOptionGivenTwice)
{
    const struct {
        std::vector<std::string> arguments;
        // The long name the message has to use, whatever spelling was given: "-hh" and "-h" with
        // "--h" both report --help. Equal values do not excuse the repetition, as "--tail 2 --tail
        // 2" shows.
        const char* option;
    } cases[] = {
        {{"--export-gif", "a.gif", "--export-gif", "b.gif"}, "--export-gif"},
        {{"--export-webp", "a.webp", "--export-webp=b.webp"}, "--export-webp"},
        {{"--export-png=a.png", "--export-png", "a.png"}, "--export-png"},
        {{"--export-rle", "a.rle", "--export-rle", "b.rle"}, "--export-rle"},
        {{"--population", "1", "--population", "2"}, "--population"},
        {{"--population", "1", "--rule", "B3/S23", "--rule", "B36/S23"}, "--rule"},
        {{"--identify", "--generations", "5", "--generations=5"}, "--generations"},
        {{"--export-png", "a.png", "--scale", "2", "--scale", "3"}, "--scale"},
        {{"--export-gif", "a.gif", "--frame-ms", "50", "--frame-ms", "60"}, "--frame-ms"},
        {{"--population", "1", "--tail", "2", "--tail", "2"}, "--tail"},
        {{"--export-rle", "a.rle", "--generation", "1", "--generation", "2"}, "--generation"},
        {{"--population", "1", "--seed", "1", "--seed", "2"}, "--seed"},
        {{"--identify", "--identify"}, "--identify"},
        {{"--export-gif", "a.gif", "--loop", "--loop"}, "--loop"},
        {{"--help", "--help"}, "--help"},
        {{"-hh"}, "--help"},
        {{"-h", "--h"}, "--help"},
        {{"--help-all", "--help-all"}, "--help-all"},
        {{"-v", "--version"}, "--version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        std::vector<std::string> arguments{"tintwheel"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine command = ParseCommandLine(arguments);
        EXPECT_EQ(command.Do, M::Exit);
        EXPECT_EQ(command.ExitStatus, 2);
        EXPECT_TRUE(command.ToStandardError);
        // The whole message is compared, so for a repeated --tail it has to read "tintwheel:
        // --tail is given twice. (see tintwheel --help)".
        EXPECT_EQ(command.Message, std::string("tintwheel: ") + c.option + " is given twice. (see tintwheel --help)");
    }
}

// The words of the command line as they have always been read: values after
// "=" or in the next argument, an option given twice refused, -h and -v
// compacted, "--" before names that start with a dash, Qt's own options
// passed over, blanks and a sign around numbers, and file names as bytes;
// and each mistake's one line, word for word.
TEST(CommandLineTest, OptionsAreReadAsTheyAlwaysHaveBeen)
{
    const struct {
        std::vector<std::string> arguments;
        M mode;
        std::string message; // the whole of it for a mistake, its start otherwise
        fs::path file{};
        // The values from here on are what an accepted row expects when its options are not given.
        // A row spells them out only as far as the last one that differs, which is why the seed
        // row repeats the 50 for the tail.
        std::int32_t tail = 50;
        int generation = 0;
        // Empty means that no --seed was given, which is not the same as a seed of 0. The largest
        // one accepted, 18446744073709551615, is 2 to the 64th minus 1 and fills the type.
        std::optional<std::uint64_t> seed{};
    } cases[] = {
        {{"--population=2", "--tail=3", "--tail", "4"},
         M::Exit,
         "tintwheel: --tail is given twice. (see tintwheel --help)"},
        {{"--population", "--tail=3"},
         M::Exit,
         "tintwheel: --population takes a whole number from 0 to 10000000, not \"--tail=3\" (see tintwheel --help)"},
        {{"--export-rle", "a.rle", "--generation", " +7\t", "--seed", "18446744073709551615"},
         M::ExportRle,
         "",
         {},
         50,
         7,
         18446744073709551615U},
        {{"--identify", "--generations", "-0"},
         M::Exit,
         "tintwheel: --generations takes a whole number from 1 to 10000000, not \"-0\" (see tintwheel --help)"},
        {{"--export-png", "a.png", "--colours", "Pink"},
         M::Exit,
         "tintwheel: --colours takes rainbow, cividis, greys, fire or ice, not \"Pink\" (see tintwheel --help)"},
        {{"--export-rle", "a.rle", "--colours", "fire"},
         M::Exit,
         "tintwheel: --colours is not for --export-rle (see tintwheel --help)"},
        {{"--population", "1", "--seed", "-0"},
         M::Exit,
         "tintwheel: --seed takes a whole number from 0 to 18446744073709551615, not \"-0\" (see tintwheel --help)"},
        {{"--population", "1", "--tail", "1\n2"},
         M::Exit,
         "tintwheel: --tail takes a whole number from 0 to 100, not \"1\\n2\" (see tintwheel --help)"},
        {{"--population", "1", "--tail",
          "\u2212"
          "1"},
         M::Exit,
         "tintwheel: --tail takes a whole number from 0 to 100, not \"\u2212"
         "1\" (see tintwheel --help)"},
        {{"-vh"}, M::Exit, "Usage: tintwheel [options] [FILE]\n"},
        {{"--h"}, M::Exit, "Usage: tintwheel [options] [FILE]\n"},
        {{"-v"}, M::Exit, "tintwheel 1."},
        {{"--", "-a"}, M::Window, "", "-a"},
        {{"-"}, M::Window, "", "-"},
        {{"\xff\xfe.rle", "--population", "0"}, M::Population, "", "\xff\xfe.rle"},
        {{"-platform", "offscreen", "--style=fusion", "-reverse", "-display", ":1", "--population", "1"},
         M::Population,
         "",
         {},
         50,
         1},
        {{"--bogus", "-xh"}, M::Exit, "tintwheel: Unknown options: bogus, x. (see tintwheel --help)"},
        {{"-\x1b[2J"}, M::Exit, "tintwheel: Unknown options: \\x1B, [, 2, J. (see tintwheel --help)"},
        {{"--help=3"}, M::Exit, "tintwheel: Unexpected value after '--help'. (see tintwheel --help)"},
        {{"-vx=h", "--bogus"}, M::Exit, "tintwheel: Unexpected value after '-vx'. (see tintwheel --help)"},
        {{"--tail", "2", "--export-png"},
         M::Exit,
         "tintwheel: Missing value after '--export-png'. (see tintwheel --help)"},
        {{"--export-png="}, M::Exit, "tintwheel: the output file's name is empty (see tintwheel --help)"},
        {{"", "--population", "1"}, M::Exit, "tintwheel: FILE is empty (see tintwheel --help)"},
        {{"--", "--help", "b"}, M::Exit, "tintwheel: one FILE at most, not 2 (see tintwheel --help)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        std::vector<std::string> arguments{"tintwheel"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine command = ParseCommandLine(arguments);
        EXPECT_EQ(command.Do, c.mode);
        // A mistake has to match to the last character. Help and version text is held to its first
        // words only, so the rest of it can change without touching the table, and a row with an
        // empty message accepts any text here.
        if (command.ToStandardError) {
            EXPECT_EQ(command.Message, c.message);
        } else {
            EXPECT_TRUE(command.Message.starts_with(c.message)) << command.Message;
        }
        // Rows that end in Exit do not have their option values checked, so the defaults in the
        // table say nothing about what a refused command line leaves behind.
        if (c.mode != M::Exit) {
            // The native strings are compared because comparing paths goes element by element and
            // would take "a//b" for "a/b". A name that is not valid UTF-8, such as the one
            // starting with byte 0xFF, has to come through byte for byte.
            EXPECT_EQ(command.File.native(), c.file.native());
            EXPECT_EQ(command.Tail, c.tail);
            EXPECT_EQ(command.Generation, c.generation);
            EXPECT_EQ(command.Seed, c.seed);
        }
    }
    // The colours go to the window and to the pictures, case aside.
    EXPECT_EQ(ParseCommandLine({"tintwheel", "--colours", "ice"}).Colours, TailRamp::Ice);
    EXPECT_EQ(ParseCommandLine({"tintwheel", "--colours", "FIRE", "--export-gif", "a.gif"}).Animation.Colours,
              TailRamp::Fire);
    // Without --colours an animation gets the rainbow.
    EXPECT_EQ(ParseCommandLine({"tintwheel", "--export-webp", "a.webp"}).Animation.Colours, TailRamp::Rainbow);
}

// ---------------------------------------------------------------- the real program

// The frames of a GIF file, as giflib's decoder counts them; -1 when it
// cannot read the file.
int GifFrames(const fs::path& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        return -1;
    }
    // DGifSlurp decodes the whole file, so damage in a late frame gives -1 and not the number of
    // frames before it. The count is read here because closing the file frees gif.
    const int frames = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
    DGifCloseFile(gif, &error);
    return frames;
}

// The frames of an animated WebP file (1 for a still image), as libwebp's
// decoder counts them; -1 when it cannot read the file.
int WebpFrames(const fs::path& path)
{
    // WebPData only points at these bytes, so the string has to live until the decoder is deleted.
    const std::string bytes = ReadBytes(path);
    const WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, nullptr);
    if (decoder == nullptr) {
        return -1;
    }
    WebPAnimInfo info;
    // The count comes from the file's structure. No frame's pixels are decoded, so this does not
    // show that the pictures themselves are intact.
    const int frames = WebPAnimDecoderGetInfo(decoder, &info) != 0 ? static_cast<int>(info.frame_count) : -1;
    WebPAnimDecoderDelete(decoder);
    return frames;
}

// A PNG's width and height as libpng reads them; 0 x 0 when it cannot.
std::pair<png_uint_32, png_uint_32> PngSize(const fs::path& path)
{
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return {0, 0};
    }
    // Only the header has been read. This drops the unfinished read, while width and height stay
    // in the structure for the return below.
    png_image_free(&image);
    return {image.width, image.height};
}

// What one run of the program left behind. Status stays -1 when the program could not be started
// or was ended by a signal, and no exit status can be mistaken for that, as those run from 0 to
// 255.
struct ProgramRun {
    int Status = -1;
    std::string Output, Errors;
};

// The program with no display at all: no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM in its environment.
ProgramRun RunProgram(const std::vector<std::string>& arguments, const fs::path& folder,
                      const fs::path& input = "/dev/null")
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text(*variable);
        // The "=" is part of each prefix, so only variables with exactly these names are dropped.
        // WAYLAND_DISPLAY needs its own test because its text does not start with "DISPLAY=".
        if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=") &&
            !text.starts_with("QT_QPA_PLATFORM=")) {
            environment.emplace_back(text);
        }
    }
    // The program's path serves both as the file to start and as its argv[0].
    std::vector<std::string> argv{TINTWHEEL_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The pointers lead into the caller's strings, which is why they are taken by reference and
    // must neither change nor go away before the program is started. The null pointer at the end
    // marks where each list stops.
    const auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> list;
        for (std::string& string : strings) {
            list.push_back(string.data());
        }
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argumentList = pointers(argv);
    std::vector<char*> environmentList = pointers(environment);
    // Output goes to files and not to pipes, so nobody has to read while the program runs and a
    // large picture on standard output cannot block it. The next run in the same folder overwrites
    // both files.
    const fs::path out = folder / "stdout", err = folder / "stderr";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // With the default /dev/null the program meets the end of its input at once instead of waiting
    // on the terminal of whoever runs the tests.
    posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    ProgramRun run;
    // posix_spawn returns an error number, or 0 on success. It does not return -1 and set errno.
    const int spawned =
        posix_spawn(&child, argumentList[0], &files, nullptr, argumentList.data(), environmentList.data());
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    // The order matters: there is no child to wait for unless the start succeeded, and the exit
    // status means something only when WIFEXITED holds.
    if (spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.Status = WEXITSTATUS(status);
    }
    // Both files are read after the wait, when the program has finished writing them.
    run.Output = ReadBytes(out);
    run.Errors = ReadBytes(err);
    return run;
}

// Puts the tests that start the program in a suite of their own. The folder_ they get from
// FolderTest takes the captured output of each run.
class CommandLineRunTest : public FolderTest {};

// The exit status and the one line it prints for each kind of failure, and
// nothing on success.
TEST_F(CommandLineRunTest, ExportsRunWithoutADisplay)
{
    const fs::path files = CaseFolder("files");
    const std::string out = (files / "cli").string();
    const std::string pattern = (files / "cli-glider.rle").string();
    WriteBytes(pattern, "#N Glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n");
    const std::string damaged = (files / "cli-damaged.rle").string();
    WriteBytes(damaged, "x = 2, y = 2\nqq!\n");
    // Status 1 stands for a file that could not be read, understood or written, 2 for a command
    // line that is itself wrong.
    const struct {
        const char* label;
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {"gif", {"--export-gif", out + ".gif", "--generations", "5", pattern}, 0, ""},
        {"webp", {"--export-webp", out + ".webp", "--generations", "5", pattern}, 0, ""},
        {"png", {"--export-png", out + ".png", "--seed", "3"}, 0, ""},
        {"unreadable input", {"--export-png", out + "2.png", out + "-missing"}, 1, "cannot read"},
        {"damaged input", {"--export-png", out + "3.png", damaged}, 1, "RLE"},
        {"bad option value", {"--export-png", out + "4.png", "--scale", "5"}, 2, "--scale"},
        {"unwritable output", {"--export-gif", (files / "none/x.gif").string()}, 1, "cannot write"},
        {"unwritable webp", {"--export-webp", (files / "none/x.webp").string()}, 1, "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ProgramRun run = RunProgram(c.arguments, folder_);
        EXPECT_EQ(run.Status, c.status);
        EXPECT_EQ(run.Output, "");
        if (c.status == 0) {
            EXPECT_EQ(run.Errors, "");
            // Each row starts with the export option followed by its output file, so the second
            // argument is the file to look at.
            const fs::path written = c.arguments.at(1);
            if (written.extension() == ".gif") {
                // Five generations give six frames, since the starting board is a frame too.
                EXPECT_EQ(GifFrames(written), 6);
            } else if (written.extension() == ".webp") {
                // A glider changes every frame: none is merged.
                EXPECT_EQ(WebpFrames(written), 6);
            } else {
                // The row gives no --scale, so this is the size of a picture by default.
                EXPECT_EQ(PngSize(written), std::make_pair(png_uint_32{500}, png_uint_32{500}));
            }
        } else {
            EXPECT_TRUE(run.Errors.starts_with("tintwheel: ")) << run.Errors;
            // Exactly one newline means that the message is one line and that the line is ended.
            EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1) << run.Errors;
            EXPECT_NE(run.Errors.find(c.says), std::string::npos) << run.Errors;
        }
    }
}

// "-" is standard output for every export, written in place with the bytes
// a file export gets, and standard input for FILE, gzipped or not; the
// messages name them so.
TEST_F(CommandLineRunTest, DashIsStandardOutputAndStandardInput)
{
    const fs::path files = CaseFolder("dash");
    const fs::path pattern = files / "glider.rle";
    WriteBytes(pattern, "x = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n");
    const fs::path gzipped = files / "glider.rle.gz";
    // With -c gzip leaves the plain file in place for the other input. The test stops here if the
    // command fails, as there would be nothing to compare.
    ASSERT_EQ(std::system(("gzip -c '" + pattern.string() + "' >'" + gzipped.string() + "'").c_str()), 0);
    const struct {
        // The option is kept apart from the rest because the output, a file name or "-", has to
        // come directly after it.
        const char* option;
        std::vector<std::string> more;
    } exports[] = {
        {"--export-rle", {"--generation", "3"}},
        {"--export-png", {"--scale", "2"}},
        {"--export-gif", {"--generations", "6"}},
        {"--export-webp", {"--generations", "6"}},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.option);
        // The name has no extension, so the format can come only from the option. Each export
        // overwrites the file of the one before, and its bytes are read before that happens.
        const fs::path file = files / "export";
        std::vector<std::string> toFile{e.option, file.string()};
        toFile.insert(toFile.end(), e.more.begin(), e.more.end());
        std::vector<std::string> toDash{e.option, "-"};
        toDash.insert(toDash.end(), e.more.begin(), e.more.end());
        toFile.push_back(pattern.string());
        ASSERT_EQ(RunProgram(toFile, folder_).Status, 0);
        const std::string expected = ReadBytes(file);
        // Without this, an export that wrote nothing either way would pass as equal.
        ASSERT_FALSE(expected.empty());
        // Both runs get the same arguments and differ only in what standard input holds, so
        // gzipped data has to be recognised by its content and not by a file name.
        for (const fs::path& input : {pattern, gzipped}) {
            SCOPED_TRACE(input);
            std::vector<std::string> arguments = toDash;
            arguments.push_back("-");
            const ProgramRun run = RunProgram(arguments, folder_, input);
            EXPECT_EQ(run.Status, 0) << run.Errors;
            EXPECT_EQ(run.Errors, "");
            // The comparison is made inside EXPECT_TRUE so that a failure prints the short message
            // and not the bytes of two pictures.
            EXPECT_TRUE(run.Output == expected) << "standard output is not the file's bytes";
        }
        EXPECT_FALSE(fs::exists(folder_ / "-"));
    }
    // The input is left at /dev/null, so the program reads nothing at all. That counts as a file
    // that holds no world, with status 1, and the message says "standard input" where a file's
    // name would stand.
    const ProgramRun empty = RunProgram({"--export-rle", "-", "-"}, folder_);
    EXPECT_EQ(empty.Status, 1);
    EXPECT_EQ(empty.Errors, "tintwheel: standard input: The file holds no world or pattern.\n");
    EXPECT_EQ(empty.Output, "");
    // The parser hands "-" on unchanged for both output and input, also when it follows an equals
    // sign.
    const CommandLine parsed = ParseCommandLine({"tintwheel", "--export-gif=-", "-"});
    EXPECT_EQ(parsed.Output, "-");
    EXPECT_EQ(parsed.File, "-");
}

} // namespace

namespace {

// A link to the page as FILE is read as the link's query, not a file's name.
TEST(CommandLineTest, ALinkToThePageIsReadAsALink)
{
    // What is kept is the text after the question mark, and File stays empty, so a caller can tell
    // the two kinds of FILE apart.
    const CommandLine link = ParseCommandLine(
        {"tintwheel", "--export-rle", "a.rle", "https://tintwheel.github.io/tintwheel/?tail=7&seed=3"});
    EXPECT_EQ(link.Do, M::ExportRle);
    EXPECT_EQ(link.Link, "tail=7&seed=3");
    EXPECT_TRUE(link.File.empty());
    // A question mark alone does not make a link: this stays a file's name, with the mark in it.
    const CommandLine file = ParseCommandLine({"tintwheel", "glider?.rle"});
    EXPECT_EQ(file.Do, M::Window);
    EXPECT_EQ(file.Link, std::nullopt);
    EXPECT_EQ(file.File, fs::path("glider?.rle"));
}

} // namespace
