/*
 * Writes boards as WebP animations, decodes the files again and checks them against the picture
 * the painter makes of the same board. The board is the reference: while a test goes through the
 * frames it steps its own TestBoard one generation at a time, so canvas and board must stay in
 * step from the first frame. Other tests compare file sizes with the GIF writer's, and check that
 * refused or cancelled writes leave the folder as it was. The files go into the fixture's
 * temporary folder.
 */
#include "BoardPainter.h"
#include "CoreState.h"
#include "DecodedAnimation.h"
#include "LoopOracle.h"
#include "FolderTest.h"
#include "GifAnimation.h"
#include "PixelSurface.h"
#include "WebpAnimation.h"

#include <webp/demux.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The pixels of a decoded canvas that differ from the painter's picture of
// world, the first of them described; opaque throughout.
std::string CompareWithPainter(const std::vector<std::uint8_t>& rgba, const World& world, std::int32_t tail, int scale,
                               bool marks)
{
    PixelSurface surface({1, 2, 3}, scale, marks);
    PaintWorld(surface, world, CellColours(tail, 2));
    long differing = 0;
    std::ostringstream first;
    for (int py = 0; py < surface.side; ++py) {
        for (int px = 0; px < surface.side; ++px) {
            // Four bytes a pixel, row by row: with a side of 200, pixel 3 of row 2 starts at (2 *
            // 200 + 3) * 4 = 1612. The canvas must hold side * side * 4 bytes, since the index is
            // not checked.
            const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(surface.side) +
                                               static_cast<std::size_t>(px)) *
                                              4];
            const Colour expected = surface.At(px, py);
            if (pixel[0] != expected.Red || pixel[1] != expected.Green || pixel[2] != expected.Blue ||
                pixel[3] != 255) {
                // Only the first difference is described and the others are counted, so a wholly
                // wrong canvas still gives one short line.
                if (differing++ == 0) {
                    first << " first at " << px << "," << py << ": " << int{pixel[0]} << "," << int{pixel[1]} << ","
                          << int{pixel[2]} << "," << int{pixel[3]};
                }
            }
        }
    }
    // An empty string means equal, so a test that expects "" prints the description when it fails.
    return differing == 0 ? std::string() : std::to_string(differing) + " pixels differ;" + first.str();
}

// Fills the board from a fixed seed, so a case has the same start on every run. board.Live() is
// read here, so a case that changes the tail does so before the call. Both worlds start equal.
void Soup(TestBoard& board, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    FillRandom(board.current, board.Live(), random);
    board.next = board.current;
}

const char* const Glider[] = {".O.", "..O", "OOO"};
const char* const Block[] = {"OO", "OO"};

class WebpAnimationTest : public FolderTest {};

// Every generation's picture is on screen for exactly its own frame time:
// libwebp may merge frames that show the same picture, so the frames are
// matched to generations by the time they end.
TEST_F(WebpAnimationTest, EveryGenerationShowsThePaintersPictureForItsTime)
{
    const struct {
        const char* name;
        std::function<void(TestBoard&)> setUp;
        int scale;
        int generations;
        int milliseconds;
        bool loop;
        bool marks;
    } cases[] = {
        {"soup at 1x", [](TestBoard& b) { Soup(b, 1); }, 1, 30, 20, true, false},
        {"soup with marks at 2x", [](TestBoard& b) { Soup(b, 2); }, 2, 12, 40, false, true},
        {"soup without a tail at 2x",
         [](TestBoard& b) {
             b.tail = 0;
             Soup(b, 3);
         },
         2, 8, 25, true, false},
        {"glider across the edge at 4x",
         [](TestBoard& b) {
             // Cells 97 to 99 are the board's last, and a glider moves one cell diagonally in four
             // generations, so within the nine written it crosses the edge.
             b.tail = 3;
             b.SetLive(PictureCells(Glider, 97, 97));
         },
         4, 9, 20, true, true},
        {"a block that never changes", [](TestBoard& b) { b.SetLive(PictureCells(Block, 10, 10)); }, 1, 5, 30, true,
         false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        c.setUp(board);
        const fs::path path = folder_ / ("animation" + std::to_string(index++) + ".webp");
        AnimationOptions options;
        options.Generations = c.generations;
        options.Scale = c.scale;
        options.FrameMilliseconds = c.milliseconds;
        options.LoopForever = c.loop;
        options.LiveMarks = c.marks;
        const World startCurrent = board.current;

        const std::error_code error = WriteWebpAnimation(path, board.current, board.next, board.tail, options);
        ASSERT_FALSE(error) << error.message();
        EXPECT_EQ(board.current, startCurrent) << "the worlds given stay as they were";

        const DecodedWebp webp = DecodeWebp(path);
        ASSERT_TRUE(webp.Read);
        EXPECT_EQ(webp.Width, BoardPixels * c.scale);
        EXPECT_EQ(webp.Height, BoardPixels * c.scale);
        ASSERT_FALSE(webp.Ends.empty());
        const bool still = std::string(c.name) == "a block that never changes";
        if (still) {
            // libwebp writes an animation of one picture as a still image.
            EXPECT_EQ(webp.Frames, 1) << "frames that change nothing make the one before longer";
        } else {
            // WebP counts 0 as endless. The start is a frame too, so 30 generations of 20 ms last
            // 31 * 20 = 620 ms.
            EXPECT_EQ(webp.LoopCount, c.loop ? 0 : 1);
            EXPECT_EQ(webp.Ends.back(), (c.generations + 1) * c.milliseconds) << "the whole animation's time";
        }
        std::size_t frame = 0;
        for (int generation = 0; generation <= c.generations; ++generation) {
            // The frame on screen in the middle of this generation's time.
            const int middle = generation * c.milliseconds + c.milliseconds / 2;
            // A frame is over at its end time: at 20 ms generation 3 has its middle at 70, so a
            // frame ending at 60 is passed and one ending at 80 is shown. The middles only grow,
            // so frame never has to go back. A still image keeps frame 0 throughout.
            while (!still && frame < webp.Ends.size() && webp.Ends[frame] <= middle) {
                ++frame;
            }
            ASSERT_LT(frame, webp.Canvases.size()) << "generation " << generation;
            EXPECT_EQ(CompareWithPainter(webp.Canvases[frame], board.current, board.tail, c.scale, c.marks), "")
                << "generation " << generation;
            // Stepped after the comparison, since generation 0 is the start world itself.
            board.Step();
        }
    }
}

const char* const Pulsar[] = {
    "..OOO...OOO..", ".............", "O....O.O....O", "O....O.O....O", "O....O.O....O",
    "..OOO...OOO..", ".............", "..OOO...OOO..", "O....O.O....O", "O....O.O....O",
    "O....O.O....O", ".............", "..OOO...OOO..",
};

// One whole period, each frame its generation's picture for its time, and
// the picture a period on is the first frame's again.
TEST_F(WebpAnimationTest, ALoopIsOnePeriodThatCloses)
{
    const struct {
        const char* name;
        std::int32_t tail;
        CellSet cells;
        // A pulsar repeats after 3 generations. A glider needs 4 for one cell and has 100 cells to
        // go round, so 400.
        int frames;
    } cases[] = {
        {"a pulsar", 50, PictureCells(Pulsar, 40, 40), 3},
        {"a glider round the torus", 3, PictureCells(Glider, 97, 97), 400},
    };
    // The options below set no frame time, scale or marks, so this and the 1 and false passed to
    // CompareWithPainter are the defaults the file must show.
    constexpr int Milliseconds = 20;
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        board.tail = c.tail;
        board.SetLive(c.cells);
        const auto loop = PlainLoop(board, 500);
        ASSERT_TRUE(loop.has_value());
        const fs::path path = folder_ / ("loop" + std::to_string(index++) + ".webp");
        AnimationOptions options;
        options.ClosedLoop = true;
        options.Generations = 1000;

        const std::error_code error = WriteWebpAnimation(path, board.current, board.next, board.tail, options);
        ASSERT_FALSE(error) << error.message();

        const DecodedWebp webp = DecodeWebp(path);
        ASSERT_TRUE(webp.Read);
        EXPECT_EQ(webp.Frames, c.frames);
        ASSERT_EQ(webp.Ends.size(), static_cast<std::size_t>(c.frames));
        EXPECT_EQ(webp.Ends.back(), c.frames * Milliseconds);
        // The animation starts at generation loop->first, not at the start world, so the board is
        // taken there before any frame is compared.
        board.Step(loop->first);
        for (int frame = 0; frame <= c.frames; ++frame) {
            // One frame more than the file has: for the pulsar, frame 3 compares canvas 3 % 3 = 0
            // with the board a whole period on, which shows that the loop closes.
            const auto& canvas = webp.Canvases[static_cast<std::size_t>(frame % c.frames)];
            EXPECT_EQ(CompareWithPainter(canvas, board.current, board.tail, 1, false), "") << "frame " << frame;
            board.Step();
        }
    }
    TestBoard glider;
    glider.SetLive(PictureCells(Glider, 10, 10));
    const fs::path refused = folder_ / "unsettled.webp";
    AnimationOptions options;
    options.ClosedLoop = true;
    // A glider needs 400 generations to come round, so 300 find no loop; the write reports that
    // and creates no file.
    options.Generations = 300;
    EXPECT_EQ(WriteWebpAnimation(refused, glider.current, glider.next, glider.tail, options), LoopError::Unsettled);
    EXPECT_FALSE(fs::exists(refused));
}

const char* const Copperhead[] = {
    ".OO..OO.", "...OO...", "...OO...", "O.O..O.O", "O......O", "........",
    "O......O", ".OO..OO.", "..OOOO..", "........", "...OO...", "...OO...",
};

// The WebP is never larger than the GIF of the same frames, and a soup's is
// at most a quarter of it: frames of a small spaceship's tail, or of its
// tail across the board's edge (the whole board, nearly all black), and
// whole-board frames of a busy soup. File sizes are the encoders' own and
// the same on every run.
TEST_F(WebpAnimationTest, TheWebpIsNoLargerThanTheGif)
{
    const struct {
        const char* name;
        std::function<void(TestBoard&)> setUp;
        bool loop;
        double mostOfTheGif;
    } cases[] = {
        {"a glider's loop", [](TestBoard& b) { b.SetLive(PictureCells(Glider, 10, 10)); }, true, 1.0},
        {"a copperhead's loop", [](TestBoard& b) { b.SetLive(PictureCells(Copperhead, 40, 40)); }, true, 1.0},
        {"a pulsar's loop", [](TestBoard& b) { b.SetLive(PictureCells(Pulsar, 40, 40)); }, true, 1.0},
        {"a soup", [](TestBoard& b) { Soup(b, 4); }, false, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        c.setUp(board);
        AnimationOptions options;
        options.ClosedLoop = c.loop;
        // For a closed loop Generations is the limit of the search, well above the glider's 400;
        // for the soup it is the length, 41 frames with the start.
        options.Generations = c.loop ? 2000 : 40;
        const fs::path gif = folder_ / "sized.gif";
        const fs::path webp = folder_ / "sized.webp";
        // An error_code is false when there is no error. Both writers get the same worlds and
        // options, so the sizes are those of the same frames.
        ASSERT_FALSE(WriteAnimation(gif, board.current, board.next, board.tail, options));
        ASSERT_FALSE(WriteWebpAnimation(webp, board.current, board.next, board.tail, options));
        const auto gifBytes = static_cast<double>(fs::file_size(gif));
        const auto webpBytes = static_cast<double>(fs::file_size(webp));
        EXPECT_LE(webpBytes, gifBytes * c.mostOfTheGif) << "GIF " << gifBytes << " bytes, WebP " << webpBytes;
    }
}

TEST_F(WebpAnimationTest, RefusalsAndCancelsLeaveTheOldFileAlone)
{
    const struct {
        const char* name;
        AnimationOptions options;
        std::int32_t tail;
        // Compared with an error_code as a condition, so a platform error that means the same also
        // matches.
        std::errc error;
        int cancelAt = 0;
    } cases[] = {
        {"no generations", {0, 1, 20, true}, 50, std::errc::invalid_argument},
        {"scale 3", {5, 3, 20, true}, 50, std::errc::invalid_argument},
        {"frames of 19 ms", {5, 1, 19, true}, 50, std::errc::invalid_argument},
        {"a tail beyond the slider", {5, 1, 20, true}, 101, std::errc::invalid_argument},
        // 10 001 frames of 655 350 ms: longer than WebP's clock counts.
        {"a duration beyond an int of ms", {10000, 1, 655350, true}, 50, std::errc::invalid_argument},
        {"cancelled after the first frame", {5, 2, 20, true}, 50, std::errc::operation_canceled, 1},
        {"cancelled after the last frame", {5, 1, 20, true}, 50, std::errc::operation_canceled, 6},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = CaseFolder(std::to_string(index++));
        const fs::path path = folder / "animation.webp";
        WriteBytes(path, "an older animation");
        const auto before = Listing(folder);
        TestBoard board;
        Soup(board, 13);
        int calls = 0;

        const std::error_code error =
            WriteWebpAnimation(path, board.current, board.next, c.tail, c.options, [&](int done, int total) {
                ++calls;
                EXPECT_EQ(total, c.options.Generations + 1);
                // done counts from 1, so with cancelAt 1 the first call returns false and ends the
                // write. With 6 of 6 frames done a false is still obeyed. Refused options must
                // give no call at all.
                return done < c.cancelAt;
            });

        EXPECT_EQ(error, c.error) << error.message();
        EXPECT_EQ(calls, c.cancelAt);
        // The listing holds contents as well as names, so it shows both a changed old file and a
        // temporary left behind.
        EXPECT_EQ(Listing(folder), before);
    }
    const fs::path missing = folder_ / "missing" / "animation.webp";
    TestBoard board;
    EXPECT_EQ(WriteWebpAnimation(missing, board.current, board.next, board.tail, {3, 1, 20, true}),
              std::errc::no_such_file_or_directory);
}

} // namespace
