#include "BoardPainter.h"
#include "CoreState.h"
#include "DecodedAnimation.h"
#include "FolderTest.h"
#include "GifAnimation.h"
#include "LoopOracle.h"
#include "PixelSurface.h"

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::ostream& operator<<(std::ostream& out, Colour colour);

namespace {

namespace fs = std::filesystem;

// The pixels that differ between a shown picture and the painter's own
// picture of the board, with the first of them described.
std::string CompareWithPainter(const std::vector<Colour>& screen, const World& world, std::int32_t tail, int scale,
                               bool marks = false)
{
    PixelSurface surface({1, 2, 3}, scale, marks);
    PaintWorld(surface, world, CellColours(tail, 2));
    long differing = 0;
    std::ostringstream first;
    for (int py = 0; py < surface.side; ++py) {
        for (int px = 0; px < surface.side; ++px) {
            const Colour shown = screen[static_cast<std::size_t>(py * surface.side + px)];
            if (shown != surface.At(px, py)) {
                if (differing++ == 0) {
                    first << " first at " << px << "," << py << ": " << shown << " instead of " << surface.At(px, py);
                }
            }
        }
    }
    return differing == 0 ? std::string() : std::to_string(differing) + " pixels differ;" + first.str();
}

// ---------------------------------------------------------------- worlds

void Soup(TestBoard& board, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    FillRandom(board.current, board.Live(), random);
    board.next = board.current;
}

const char* const Pulsar[] = {
    "..OOO...OOO..", ".............", "O....O.O....O", "O....O.O....O", "O....O.O....O",
    "..OOO...OOO..", ".............", "..OOO...OOO..", "O....O.O....O", "O....O.O....O",
    "O....O.O....O", ".............", "..OOO...OOO..",
};
const char* const Blinker[] = {"OOO"};
const char* const Glider[] = {".O.", "..O", "OOO"};
const char* const Block[] = {"OO", "OO"};

// Values a world file can bring in under tail 20 (live 21), each kind on
// cells of their own, beside a soup that runs into some of them.
void ValuesFromAFile(TestBoard& board)
{
    board.tail = 20;
    std::mt19937_64 random(7);
    for (int x = 0; x < 50; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            board.current[x][y] = board.next[x][y] = random() % 2 == 0 ? board.Live() : 0;
        }
    }
    const struct {
        int x, y;
        CellValue current, next;
    } cells[] = {
        {60, 10, 200, 200}, // above live: stays as it is
        {60, 20, 300, -7},  // above live: next's own value comes in
        {60, 30, 0, 90},    // the countdown on next: 89, then it stays
        {60, 40, -5, -5},   // below 0: shown once, then dead
        {60, 50, 5, 15},    // an edited cell: the fade goes on from 15
        {60, 60, 21, 500},  // live: next's value never shows
        {70, 10, 1000, 1000}, {70, 20, -100, -100}, {70, 30, 40, 40}, {49, 50, 77, 77},
    };
    for (const auto& c : cells) {
        board.current[c.x][c.y] = c.current;
        board.next[c.x][c.y] = c.next;
    }
}

// ---------------------------------------------------------------- the test fixture

class GifAnimationTest : public FolderTest {};

// ---------------------------------------------------------------- the pictures

TEST_F(GifAnimationTest, FramesShowThePaintersPictureOfEachGeneration)
{
    const struct {
        const char* name;
        std::function<void(TestBoard&)> setUp;
        int scale;
        int generations;
        std::set<int> checked;
        bool marks = false;
    } cases[] = {
        {"soup at 1x", [](TestBoard& b) { Soup(b, 1); }, 1, 40, {0, 1, 20, 40}},
        {"soup at 2x", [](TestBoard& b) { Soup(b, 2); }, 2, 40, {0, 1, 21, 40}},
        {"soup without a tail at 2x",
         [](TestBoard& b) {
             b.tail = 0;
             Soup(b, 3);
         },
         2,
         12,
         {0, 6, 12}},
        {"glider across the edge at 4x",
         [](TestBoard& b) {
             b.tail = 3;
             b.SetLive(PictureCells(Glider, 97, 97));
         },
         4,
         12,
         {0, 5, 12}},
        {"values from a file at 1x", ValuesFromAFile, 1, 12, {0, 1, 2, 3, 12}},
        {"values from a file at 2x", ValuesFromAFile, 2, 4, {0, 1, 2, 4}},
        {"soup with marks at 1x", [](TestBoard& b) { Soup(b, 4); }, 1, 20, {0, 1, 2, 10, 20}, true},
        {"glider with marks across the edge at 4x",
         [](TestBoard& b) {
             b.tail = 3;
             b.SetLive(PictureCells(Glider, 97, 97));
         },
         4,
         8,
         {0, 1, 2, 3, 8},
         true},
        {"values from a file with marks at 2x", ValuesFromAFile, 2, 4, {0, 1, 2, 3, 4}, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        c.setUp(board);
        const fs::path path = folder_ / ("animation" + std::to_string(index++) + ".gif");
        AnimationOptions options;
        options.Generations = c.generations;
        options.Scale = c.scale;
        options.LiveMarks = c.marks;
        const World startCurrent = board.current;
        const World startNext = board.next;

        const std::error_code error = WriteAnimation(path, board.current, board.next, board.tail, options);
        ASSERT_FALSE(error) << error.message();
        EXPECT_EQ(board.current, startCurrent) << "the worlds given stay as they were";
        EXPECT_EQ(board.next, startNext);

        const DecodedGif gif = DecodeGif(path);
        ASSERT_TRUE(gif.Read);
        ASSERT_EQ(gif.Width, BoardPixels * c.scale);
        ASSERT_EQ(gif.Height, BoardPixels * c.scale);
        ASSERT_EQ(gif.Frames.size(), static_cast<std::size_t>(c.generations + 1));
        int generation = 0;
        std::size_t compared = 0;
        Play(gif, [&](std::size_t frame, const std::vector<Colour>& screen) {
            EXPECT_FALSE(gif.Frames[frame].LocalPalette) << "frame " << frame;
            if (frame > 0) {
                board.Step();
                ++generation;
            }
            if (c.checked.count(generation) != 0) {
                ++compared;
                EXPECT_EQ(CompareWithPainter(screen, board.current, board.tail, c.scale, c.marks), "")
                    << "generation " << generation;
            }
        });
        EXPECT_EQ(compared, c.checked.size());
    }
}

TEST_F(GifAnimationTest, FrameCountDelayAndLoop)
{
    const struct {
        int generations;
        int milliseconds;
        bool loop;
        int centiseconds;
    } cases[] = {
        {1, 20, true, 2},      {3, 24, false, 2},        {3, 25, true, 3},
        {4, 1000, false, 100}, {2, 655350, true, 65535}, {10000, 40, true, 4},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.generations << " generations, " << c.milliseconds << " ms, "
                                        << (c.loop ? "looping" : "once"));
        TestBoard board;
        board.tail = 5;
        board.SetLive(PictureCells(Glider, 10, 10));
        const fs::path path = folder_ / ("animation" + std::to_string(index++) + ".gif");
        const AnimationOptions options{c.generations, 1, c.milliseconds, c.loop};

        const std::error_code error = WriteAnimation(path, board.current, board.next, board.tail, options);
        ASSERT_FALSE(error) << error.message();

        const DecodedGif gif = DecodeGif(path);
        ASSERT_TRUE(gif.Read);
        ASSERT_EQ(gif.Frames.size(), static_cast<std::size_t>(c.generations + 1));
        EXPECT_EQ(gif.LoopExtensions, c.loop ? 1 : 0);
        EXPECT_EQ(gif.LoopCount, c.loop ? 0 : -1);
        EXPECT_EQ(gif.Frames[0].Width, BoardPixels) << "the first frame is the whole picture";
        EXPECT_EQ(gif.Frames[0].Height, BoardPixels);
        for (std::size_t f = 0; f < gif.Frames.size(); ++f) {
            const DecodedFrame& frame = gif.Frames[f];
            ASSERT_TRUE(frame.HasControl) << "frame " << f;
            ASSERT_EQ(frame.Control.DelayTime, c.centiseconds) << "frame " << f;
            ASSERT_EQ(frame.Control.DisposalMode, DISPOSE_DO_NOT) << "frame " << f;
            ASSERT_EQ(frame.Control.TransparentColor, NO_TRANSPARENT_COLOR) << "frame " << f;
        }
    }
}

// Each frame after the first holds exactly the pixels of the cells whose
// colour changed, or one pixel when none did.
TEST_F(GifAnimationTest, ASettledBoardWritesOnlyWhatChanged)
{
    // A blinker's cells swap between live and just dead, both white: after
    // its first step nothing on such a board changes colour. A pulsar's
    // cells stay dead for two generations and fade in between.
    constexpr int Generations = 12;
    const struct {
        const char* name;
        std::function<void(TestBoard&)> setUp;
        int scale;
        int stillFrames;
    } cases[] = {
        {"blinkers at 1x",
         [](TestBoard& b) {
             b.SetLive(PictureCells(Blinker, 10, 10));
             b.SetLive(PictureCells(Blinker, 98, 50)); // across the edge
             b.SetLive(PictureCells(Blinker, 60, 80));
         },
         1, Generations - 1},
        {"blinkers and a block at 2x",
         [](TestBoard& b) {
             b.SetLive(PictureCells(Blinker, 20, 30));
             b.SetLive(PictureCells(Blinker, 70, 40));
             b.SetLive(PictureCells(Block, 5, 90));
         },
         2, Generations - 1},
        {"a pulsar, whose cells fade between beats, and a blinker",
         [](TestBoard& b) {
             b.SetLive(PictureCells(Pulsar, 40, 40));
             b.SetLive(PictureCells(Blinker, 5, 5));
         },
         1, 0},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        c.setUp(board);
        const fs::path path = folder_ / ("animation" + std::to_string(index++) + ".gif");
        const AnimationOptions options{Generations, c.scale, 20, true};
        ASSERT_FALSE(WriteAnimation(path, board.current, board.next, board.tail, options));

        const DecodedGif gif = DecodeGif(path);
        ASSERT_TRUE(gif.Read);
        ASSERT_EQ(gif.Frames.size(), static_cast<std::size_t>(Generations + 1));
        const int side = CellSize * c.scale;
        int stillFrames = 0;
        for (int generation = 1; generation <= Generations; ++generation) {
            const World before = board.current;
            board.Step();
            int left = WorldSize, top = WorldSize, right = -1, bottom = -1;
            for (int x = 0; x < WorldSize; ++x) {
                for (int y = 0; y < WorldSize; ++y) {
                    if (CellColour(before[x][y], board.tail) != CellColour(board.current[x][y], board.tail)) {
                        left = std::min(left, x);
                        top = std::min(top, y);
                        right = std::max(right, x);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            const DecodedFrame& frame = gif.Frames[static_cast<std::size_t>(generation)];
            const std::vector<int> written{frame.Left, frame.Top, frame.Width, frame.Height};
            if (right < 0) {
                ++stillFrames;
                EXPECT_EQ(written, (std::vector<int>{0, 0, 1, 1})) << "generation " << generation;
            } else {
                EXPECT_EQ(written, (std::vector<int>{left * side, top * side, (right - left + 1) * side,
                                                     (bottom - top + 1) * side}))
                    << "generation " << generation;
            }
        }
        EXPECT_EQ(stillFrames, c.stillFrames);
    }
}

// ---------------------------------------------------------------- the palette

std::uint32_t Rgb(Colour c)
{
    return (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
}

int SquaredDistance(Colour a, Colour b)
{
    const int r = a.Red - b.Red, g = a.Green - b.Green, bl = a.Blue - b.Blue;
    return r * r + g * g + bl * bl;
}

// The palette holds the colours the frames show and nothing else but the
// black that pads it to a power of two; the frames themselves are checked
// against the painter above.
TEST_F(GifAnimationTest, ThePaletteIsTheColoursTheFramesShow)
{
    constexpr Colour Grey{128, 128, 128};
    const struct {
        const char* name;
        std::function<void(TestBoard&)> setUp;
        int generations;
        bool marks;
        std::vector<Colour> needed; // worked by hand, besides what the frames show
    } cases[] = {
        {"a blinker without a tail",
         [](TestBoard& b) {
             b.tail = 0;
             b.SetLive(PictureCells(Blinker, 10, 10));
         },
         4,
         false,
         {Black, White}},
        {"a blinker without a tail, marked",
         [](TestBoard& b) {
             b.tail = 0;
             b.SetLive(PictureCells(Blinker, 10, 10));
         },
         4,
         true,
         {Black, White, Grey}},
        {"a soup", [](TestBoard& b) { Soup(b, 8); }, 30, false, {Black, White}},
        // Tail 20: 77 is x = 6899, on the last band, (255, 6899 - 1537 mod 256
        // = 242, 255); -5 is x = -448, on the first, (0, 0, -448 mod 256 = 64);
        // 89, where 90 counts down, is x = 7974, (255, 37, 255).
        {"values above live from a file",
         ValuesFromAFile,
         6,
         true,
         {Black, White, Grey, {255, 242, 255}, {0, 0, 64}, {255, 37, 255}}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        c.setUp(board);
        const fs::path path = folder_ / ("palette" + std::to_string(index++) + ".gif");
        AnimationOptions options;
        options.Generations = c.generations;
        options.LiveMarks = c.marks;
        ASSERT_FALSE(WriteAnimation(path, board.current, board.next, board.tail, options));
        const DecodedGif gif = DecodeGif(path);
        ASSERT_TRUE(gif.Read);
        std::set<std::uint32_t> shown;
        Play(gif, [&](std::size_t, const std::vector<Colour>& screen) {
            for (const Colour colour : screen) {
                shown.insert(Rgb(colour));
            }
        });
        for (const Colour colour : c.needed) {
            EXPECT_EQ(shown.count(Rgb(colour)), 1U) << colour;
        }
        // GIF's palettes come in powers of two, at least 2.
        std::size_t size = 2;
        while (size < shown.size()) {
            size *= 2;
        }
        EXPECT_EQ(gif.Palette.size(), size);
        std::set<std::uint32_t> inPalette;
        for (const Colour colour : gif.Palette) {
            inPalette.insert(Rgb(colour));
        }
        inPalette.insert(Rgb(Black));
        shown.insert(Rgb(Black));
        EXPECT_EQ(inPalette, shown);
    }
}

// More than 256 colours: the most used are kept, most first, a tie in
// 0xRRGGBB order, and the rest are drawn with the nearest kept colour.
TEST(AnimationPaletteTest, TheMostUsedColoursWinAndTheRestAreDrawnNearest)
{
    // Colour k is (k % 256, k / 256 * 40, 7), on 1000 - k cells: the order of
    // k is the order of use. Colours 10 and 11 tie and come in RGB order, and
    // the same colour given twice counts once with its cells added up.
    std::vector<ShownColour> shown;
    const auto colourOf = [](int k) {
        return Colour{static_cast<std::uint8_t>(k % 256), static_cast<std::uint8_t>(k / 256 * 40), 7};
    };
    for (int k = 299; k >= 0; --k) {
        shown.push_back({colourOf(k), static_cast<std::uint64_t>(1000 - k)});
    }
    shown[299 - 11].Cells = 990;           // colour 11 ties with colour 10
    shown.push_back({colourOf(280), 700}); // colour 280 again: 720 + 700 cells, after colour 0's 1000
    const AnimationPalette palette(shown);
    const std::vector<Colour>& colours = palette.Colours();
    ASSERT_EQ(colours.size(), 256U);
    EXPECT_EQ(colours[0], colourOf(280));
    EXPECT_EQ(colours[1], colourOf(0));
    EXPECT_EQ(colours[11], colourOf(10));
    EXPECT_EQ(colours[12], colourOf(11));
    for (int k = 12; k < 255; ++k) {
        ASSERT_EQ(colours[static_cast<std::size_t>(k + 1)], colourOf(k)) << "entry " << k + 1;
    }
    for (int k = 0; k < 300; ++k) {
        const Colour colour = colourOf(k);
        const std::uint8_t index = palette.IndexOf(colour);
        if (k < 255 || k == 280) {
            EXPECT_EQ(colours[index], colour) << "colour " << k;
            continue;
        }
        int nearest = INT_MAX;
        for (const Colour other : colours) {
            nearest = std::min(nearest, SquaredDistance(colour, other));
        }
        EXPECT_GT(nearest, 0) << "colour " << k << " is left out";
        EXPECT_EQ(SquaredDistance(colour, colours[index]), nearest) << "colour " << k;
    }
}

// A board from a file with more colours than a GIF holds: the first frame
// shows each cell in its own colour or, for the least used, the nearest.
TEST_F(GifAnimationTest, ABoardOfMoreThan256ColoursIsDrawnWithTheNearest)
{
    // Under tail 99 the ramp has 99 colours or so; values below 0 add shades
    // of blue and values above live shades of magenta, 99 of each before
    // they repeat: some 280 colours, more of the later values.
    constexpr std::int32_t Tail = 99;
    World world{};
    int cell = 0;
    for (CellValue value = -99; value < 200; ++value) {
        for (int copy = 0; copy <= (value + 100) / 20; ++copy, ++cell) {
            world[cell % WorldSize][cell / WorldSize] = value;
        }
    }
    const fs::path path = folder_ / "many.gif";
    AnimationOptions options;
    options.Generations = 1;
    ASSERT_FALSE(WriteAnimation(path, world, world, Tail, options));
    const DecodedGif gif = DecodeGif(path);
    ASSERT_TRUE(gif.Read);
    ASSERT_EQ(gif.Palette.size(), 256U);
    std::set<std::uint32_t> inPalette;
    for (const Colour colour : gif.Palette) {
        inPalette.insert(Rgb(colour));
    }
    PixelSurface surface;
    PaintWorld(surface, world, CellColours(Tail, 2));
    int exact = 0, nearest = 0;
    Play(gif, [&](std::size_t frame, const std::vector<Colour>& screen) {
        if (frame != 0) {
            return;
        }
        for (int x = 0; x < WorldSize; ++x) {
            for (int y = 0; y < WorldSize; ++y) {
                const Colour painted = surface.At(x * CellSize, y * CellSize);
                const Colour got = screen[static_cast<std::size_t>(y * CellSize * BoardPixels + x * CellSize)];
                if (inPalette.count(Rgb(painted)) != 0) {
                    ++exact;
                    ASSERT_EQ(got, painted) << "cell " << x << "," << y;
                    continue;
                }
                ++nearest;
                int best = INT_MAX;
                for (const Colour other : gif.Palette) {
                    best = std::min(best, SquaredDistance(painted, other));
                }
                ASSERT_EQ(SquaredDistance(painted, got), best) << "cell " << x << "," << y;
            }
        }
    });
    EXPECT_GT(exact, 0);
    EXPECT_GT(nearest, 0);
}

// ---------------------------------------------------------------- loops

// One whole period, each frame its generation's picture, and the picture a
// period on is the first frame's again.
TEST_F(GifAnimationTest, ALoopIsOnePeriodThatCloses)
{
    const struct {
        const char* name;
        std::int32_t tail;
        const char* const* rows;
        std::size_t height;
        int frames;
    } cases[] = {
        {"a pulsar", 50, Pulsar, std::size(Pulsar), 3},
        {"a glider round the torus", 3, Glider, std::size(Glider), 400},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        board.tail = c.tail;
        for (std::size_t j = 0; j < c.height; ++j) {
            for (int i = 0; c.rows[j][i] != '\0'; ++i) {
                if (c.rows[j][i] == 'O') {
                    board.current[(97 + i) % WorldSize][(97 + static_cast<int>(j)) % WorldSize] = board.Live();
                }
            }
        }
        board.next = board.current;
        const auto loop = PlainLoop(board, 500);
        ASSERT_TRUE(loop.has_value());
        const fs::path path = folder_ / ("loop" + std::to_string(index++) + ".gif");
        AnimationOptions options;
        options.ClosedLoop = true;
        options.Generations = 1000;

        const std::error_code error = WriteAnimation(path, board.current, board.next, board.tail, options);
        ASSERT_FALSE(error) << error.message();

        const DecodedGif gif = DecodeGif(path);
        ASSERT_EQ(gif.Frames.size(), static_cast<std::size_t>(c.frames));
        board.Step(loop->first);
        std::vector<Colour> first;
        Play(gif, [&](std::size_t frame, const std::vector<Colour>& screen) {
            if (frame == 0) {
                first = screen;
            }
            EXPECT_EQ(CompareWithPainter(screen, board.current, board.tail, 1), "") << "frame " << frame;
            board.Step();
        });
        EXPECT_EQ(CompareWithPainter(first, board.current, board.tail, 1), "") << "the frame after the last";
    }
}

TEST_F(GifAnimationTest, ABoardThatDoesNotSettleInReachIsRefused)
{
    const fs::path path = folder_ / "loop.gif";
    WriteBytes(path, "an older animation");
    const auto before = Listing(folder_);
    TestBoard board;
    board.tail = 3;
    board.SetLive(PictureCells(Glider, 10, 10));
    AnimationOptions options;
    options.ClosedLoop = true;
    // A glider's whole board comes back after 400 generations and its tail.
    options.Generations = 300;

    EXPECT_EQ(WriteAnimation(path, board.current, board.next, board.tail, options), LoopError::Unsettled);
    EXPECT_EQ(Listing(folder_), before);
}

// ---------------------------------------------------------------- failure leaves nothing behind

TEST_F(GifAnimationTest, ACancelledExportLeavesNoFileAndKeepsTheOldOne)
{
    constexpr int Generations = 5;
    const struct {
        int cancelAt;
        bool oldFile;
    } cases[] = {{1, true}, {3, true}, {Generations + 1, true}, {1, false}, {Generations + 1, false}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cancel after frame " << c.cancelAt << (c.oldFile ? ", over a file" : ""));
        const fs::path folder = CaseFolder(std::to_string(index++));
        const fs::path path = folder / "animation.gif";
        if (c.oldFile) {
            WriteBytes(path, "an older animation");
        }
        const auto before = Listing(folder);
        TestBoard board;
        Soup(board, 11);
        std::vector<std::pair<int, int>> calls;

        const std::error_code error = WriteAnimation(path, board.current, board.next, board.tail,
                                                     {Generations, 2, 20, true}, [&](int done, int total) {
                                                         calls.emplace_back(done, total);
                                                         return done < c.cancelAt;
                                                     });

        EXPECT_EQ(error, std::errc::operation_canceled) << error.message();
        EXPECT_EQ(Listing(folder), before);
        std::vector<std::pair<int, int>> expectedCalls;
        for (int done = 1; done <= c.cancelAt; ++done) {
            expectedCalls.emplace_back(done, Generations + 1);
        }
        EXPECT_EQ(calls, expectedCalls);
    }
}

TEST_F(GifAnimationTest, WhatCannotBeWrittenIsRefusedAndLeavesNothing)
{
    const struct {
        const char* name;
        std::function<void(const fs::path&)> setUp;
        const char* target;
        std::errc error;
    } cases[] = {
        {"a missing folder", [](const fs::path&) {}, "missing/animation.gif", std::errc::no_such_file_or_directory},
        {"a folder", [](const fs::path& f) { fs::create_directory(f / "folder"); }, "folder",
         std::errc::is_a_directory},
        {"a file used as a folder", [](const fs::path& f) { WriteBytes(f / "plain.gif", "GIF"); },
         "plain.gif/animation.gif", std::errc::not_a_directory},
        {"no name at all", [](const fs::path&) {}, "", std::errc::invalid_argument},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = CaseFolder(std::to_string(index++));
        c.setUp(folder);
        const auto before = Listing(folder);
        TestBoard board;
        Soup(board, 12);
        const fs::path path = std::string(c.target).empty() ? fs::path() : folder / c.target;

        const std::error_code error = WriteAnimation(path, board.current, board.next, board.tail, {3, 1, 20, true});

        EXPECT_EQ(error, c.error) << error.message();
        EXPECT_EQ(Listing(folder), before);
    }
}

TEST_F(GifAnimationTest, BadOptionsAreRefusedBeforeAnyFileIsTouched)
{
    const struct {
        const char* name;
        AnimationOptions options;
        std::int32_t tail;
        bool valid;
    } cases[] = {
        {"no generations", {0, 1, 20, true}, 50, false},
        {"negative generations", {-3, 1, 20, true}, 50, false},
        {"one too many generations", {10001, 1, 20, true}, 50, false},
        {"scale 0", {5, 0, 20, true}, 50, false},
        {"scale 3", {5, 3, 20, true}, 50, false},
        {"scale 8", {5, 8, 20, true}, 50, false},
        {"frames of 19 ms", {5, 1, 19, true}, 50, false},
        {"frames of 0 ms", {5, 1, 0, true}, 50, false},
        {"frames beyond GIF's longest delay", {5, 1, 655351, true}, 50, false},
        {"a negative tail", {5, 1, 20, true}, -1, false},
        {"a tail beyond the slider", {5, 1, 20, true}, 101, false},
        {"the shortest, at 4x", {1, 4, 20, false}, 0, true},
        {"the longest tail", {2, 2, 655350, true}, 100, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = CaseFolder(std::to_string(index++));
        const fs::path path = folder / "animation.gif";
        WriteBytes(path, "an older animation");
        const auto before = Listing(folder);
        TestBoard board;
        board.tail = std::clamp(c.tail, 0, 100);
        Soup(board, 13);

        const bool tailInRange = c.tail >= 0 && c.tail <= 100;
        EXPECT_EQ(ValidAnimationOptions(c.options), c.valid || !tailInRange);
        const std::error_code error = WriteAnimation(path, board.current, board.next, c.tail, c.options);

        if (c.valid) {
            EXPECT_FALSE(error) << error.message();
            const DecodedGif gif = DecodeGif(path);
            EXPECT_EQ(gif.Frames.size(), static_cast<std::size_t>(c.options.Generations + 1));
            EXPECT_EQ(gif.Width, BoardPixels * c.options.Scale);
        } else {
            EXPECT_EQ(error, std::errc::invalid_argument) << error.message();
            EXPECT_EQ(Listing(folder), before);
        }
    }
}

// A full disk and a file-size limit both stop a write part way; the limit
// can be set per process. The system's reason comes back, in its words.
TEST_F(GifAnimationTest, AWriteThatFailsPartWayReportsWhyAndKeepsTheOldFile)
{
    TestBoard board;
    Soup(board, 14);
    const AnimationOptions options{6, 2, 20, true};
    const fs::path reference = folder_ / "reference.gif";
    ASSERT_FALSE(WriteAnimation(reference, board.current, board.next, board.tail, options));
    const auto size = static_cast<rlim_t>(fs::file_size(reference));
    ASSERT_GT(size, 20000U);

    // In the header, in the first frame, one byte short; the last case is the
    // control, with just room for the whole file.
    const struct {
        rlim_t limit;
        bool written;
    } cases[] = {{0, false}, {100, false}, {10000, false}, {size - 1, false}, {size, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "file size limit " << c.limit);
        const fs::path folder = CaseFolder("limit" + std::to_string(c.limit));
        const fs::path path = folder / "animation.gif";
        WriteBytes(path, "an older animation");
        const auto before = Listing(folder);

        const int status = ExitStatusOfChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.limit, c.limit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return 10;
            }
            const std::error_code error = WriteAnimation(path, board.current, board.next, board.tail, options);
            if (!error) {
                return 0;
            }
            if (error != std::errc::file_too_large) {
                return 2;
            }
            return error.message() == std::make_error_code(std::errc::file_too_large).message() ? 1 : 3;
        });

        if (c.written) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(ReadBytes(path), ReadBytes(reference));
        } else {
            EXPECT_EQ(status, 1) << "the failure is reported as the file being too large";
            EXPECT_EQ(Listing(folder), before) << "the old file stays byte for byte, with no temporary beside it";
        }
    }
}

} // namespace
