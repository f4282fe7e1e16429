#include "BoardPainter.h"
#include "CoreState.h"
#include "FolderTest.h"
#include "GifAnimation.h"
#include "PixelSurface.h"

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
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

// ---------------------------------------------------------------- reading back what was written

struct DecodedFrame {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::vector<GifByteType> Raster;
    bool HasControl = false;
    GraphicsControlBlock Control{};
    bool LocalPalette = false;
};

struct DecodedGif {
    bool Read = false;
    int Width = 0, Height = 0, Background = 0;
    std::vector<Colour> Palette; // the global colour table
    std::vector<DecodedFrame> Frames;
    int LoopExtensions = 0;
    int LoopCount = -1; // of the last NETSCAPE2.0 extension
};

// What giflib's own decoder makes of the file.
DecodedGif Decode(const fs::path& path)
{
    DecodedGif decoded;
    int error = D_GIF_SUCCEEDED;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(error);
        return decoded;
    }
    if (DGifSlurp(gif) == GIF_ERROR) {
        ADD_FAILURE() << "cannot decode " << path << ": " << GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return decoded;
    }
    decoded.Read = true;
    decoded.Width = gif->SWidth;
    decoded.Height = gif->SHeight;
    decoded.Background = gif->SBackGroundColor;
    if (gif->SColorMap != nullptr) {
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType c = gif->SColorMap->Colors[i];
            decoded.Palette.push_back({c.Red, c.Green, c.Blue});
        }
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        DecodedFrame frame;
        frame.Left = image.ImageDesc.Left;
        frame.Top = image.ImageDesc.Top;
        frame.Width = image.ImageDesc.Width;
        frame.Height = image.ImageDesc.Height;
        frame.LocalPalette = image.ImageDesc.ColorMap != nullptr;
        frame.Raster.assign(image.RasterBits,
                            image.RasterBits + static_cast<std::ptrdiff_t>(frame.Width) * frame.Height);
        for (int k = 0; k < image.ExtensionBlockCount; ++k) {
            const ExtensionBlock& block = image.ExtensionBlocks[k];
            if (block.Function == GRAPHICS_EXT_FUNC_CODE) {
                frame.HasControl = DGifExtensionToGCB(static_cast<std::size_t>(block.ByteCount), block.Bytes,
                                                      &frame.Control) == GIF_OK;
            }
            const bool netscape = block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                                  std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0;
            if (netscape && k + 1 < image.ExtensionBlockCount) {
                const ExtensionBlock& data = image.ExtensionBlocks[k + 1];
                ++decoded.LoopExtensions;
                if (data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount == 3 && data.Bytes[0] == 1) {
                    decoded.LoopCount = data.Bytes[1] | (data.Bytes[2] << 8);
                }
            }
        }
        decoded.Frames.push_back(std::move(frame));
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

// Shows the frames in order as a viewer does: each drawn over what the ones
// before it left, after the one before is disposed of as its control block
// says. shown(frame, screen) sees every picture.
void Play(const DecodedGif& gif, const std::function<void(std::size_t, const std::vector<Colour>&)>& shown)
{
    const auto colourOf = [&](int index) {
        return static_cast<std::size_t>(index) < gif.Palette.size() ? gif.Palette[static_cast<std::size_t>(index)]
                                                                    : Colour{7, 7, 7};
    };
    const auto at = [&](int px, int py) {
        return static_cast<std::size_t>(py) * static_cast<std::size_t>(gif.Width) + static_cast<std::size_t>(px);
    };
    std::vector<Colour> screen(static_cast<std::size_t>(gif.Width) * static_cast<std::size_t>(gif.Height),
                               colourOf(gif.Background));
    std::vector<Colour> saved;
    for (std::size_t f = 0; f < gif.Frames.size(); ++f) {
        const DecodedFrame& frame = gif.Frames[f];
        const int disposal = frame.HasControl ? frame.Control.DisposalMode : DISPOSAL_UNSPECIFIED;
        const int transparent = frame.HasControl ? frame.Control.TransparentColor : NO_TRANSPARENT_COLOR;
        if (disposal == DISPOSE_PREVIOUS) {
            saved = screen;
        }
        for (int j = 0; j < frame.Height; ++j) {
            for (int i = 0; i < frame.Width; ++i) {
                const int index = frame.Raster[static_cast<std::size_t>(j * frame.Width + i)];
                const int px = frame.Left + i;
                const int py = frame.Top + j;
                if (index != transparent && px < gif.Width && py < gif.Height) {
                    screen[at(px, py)] = colourOf(index);
                }
            }
        }
        shown(f, screen);
        if (disposal == DISPOSE_BACKGROUND) {
            for (int j = 0; j < frame.Height; ++j) {
                for (int i = 0; i < frame.Width; ++i) {
                    screen[at(std::min(frame.Left + i, gif.Width - 1), std::min(frame.Top + j, gif.Height - 1))] =
                        colourOf(gif.Background);
                }
            }
        } else if (disposal == DISPOSE_PREVIOUS) {
            screen = saved;
        }
    }
}

// The pixels that differ between a shown picture and the painter's own
// picture of the board, with the first of them described.
std::string CompareWithPainter(const std::vector<Colour>& screen, const World& world, std::int32_t tail, int scale)
{
    PixelSurface surface({1, 2, 3}, scale);
    PaintWorld(surface, world, CellColours(tail));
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
        {60, 10, 200, 200},   // above live: stays as it is
        {60, 20, 300, -7},    // above live: next's own value comes in
        {60, 30, 0, 90},      // the countdown on next: 89, then it stays
        {60, 40, -5, -5},     // below 0: shown once, then dead
        {60, 50, 5, 15},      // an edited cell: the fade goes on from 15
        {60, 60, 21, 500},    // live: next's value never shows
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
    } cases[] = {
        {"soup at 1x", [](TestBoard& b) { Soup(b, 1); }, 1, 40, {0, 1, 20, 40}},
        {"soup at 2x", [](TestBoard& b) { Soup(b, 2); }, 2, 40, {0, 1, 21, 40}},
        {"soup without a tail at 2x",
         [](TestBoard& b) {
             b.tail = 0;
             Soup(b, 3);
         },
         2, 12, {0, 6, 12}},
        {"glider across the edge at 4x",
         [](TestBoard& b) {
             b.tail = 3;
             b.SetLive(PictureCells(Glider, 97, 97));
         },
         4, 12, {0, 5, 12}},
        {"values from a file at 1x", ValuesFromAFile, 1, 12, {0, 1, 2, 3, 12}},
        {"values from a file at 2x", ValuesFromAFile, 2, 4, {0, 1, 2, 4}},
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
        const World startCurrent = board.current;
        const World startNext = board.next;

        const std::error_code error = WriteAnimation(path, board.current, board.next, board.tail, options);
        ASSERT_FALSE(error) << error.message();
        EXPECT_EQ(board.current, startCurrent) << "the worlds given stay as they were";
        EXPECT_EQ(board.next, startNext);

        const DecodedGif gif = Decode(path);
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
                EXPECT_EQ(CompareWithPainter(screen, board.current, board.tail, c.scale), "")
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
        {1, 20, true, 2},      {3, 24, false, 2},         {3, 25, true, 3},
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

        const DecodedGif gif = Decode(path);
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

        const DecodedGif gif = Decode(path);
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

std::vector<Colour> BaseColours(std::int32_t tail)
{
    std::vector<Colour> base;
    const auto add = [&](CellValue value) {
        const Colour colour = CellColour(value, tail);
        if (std::find(base.begin(), base.end(), colour) == base.end()) {
            base.push_back(colour);
        }
    };
    add(0);
    add(LiveValueFor(tail));
    for (CellValue value = 1; value <= tail; ++value) {
        add(value);
    }
    return base;
}

std::uint32_t Rgb(Colour c)
{
    return (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
}

TEST(AnimationPaletteTest, BaseColoursComeFirstWhateverTheBoardHolds)
{
    for (const std::int32_t tail : {0, 1, 2, 7, 50, 99, 100}) {
        SCOPED_TRACE(testing::Message() << "tail " << tail);
        TestBoard board;
        board.tail = tail;
        const AnimationPalette empty(board.current, board.next, tail);
        EXPECT_EQ(empty.Colours(), BaseColours(tail));
        Soup(board, 5);
        board.Step(30);
        const AnimationPalette soup(board.current, board.next, tail);
        EXPECT_EQ(soup.Colours(), BaseColours(tail));
        EXPECT_EQ(soup.Colours()[0], Black);
        EXPECT_EQ(soup.Colours()[1], White);
    }
}

// Exactly the colours the rule can bring onto the board, and no others.
TEST(AnimationPaletteTest, ValuesFromFilesThatCanShowAreIncluded)
{
    // Live is 21. Under tail 20 the values 22 .. 37 and -1 .. -19 each have
    // a colour of their own, outside the ramp.
    constexpr std::int32_t Tail = 20;
    const struct {
        const char* name;
        CellValue current, next;
        std::vector<CellValue> shown; // besides the base colours
    } cases[] = {
        {"above live, as next", 23, 23, {23}},
        {"above live, next below 0", 24, -7, {24, -7}},
        {"above live, next another value above", 25, 33, {25, 33}},
        {"above live, next just above live", 32, 22, {32, 22}},
        {"above live, next in range", 26, 9, {26}},
        {"dead, next far above live", 0, 31, {30}},
        {"dead, next two above live", 0, 23, {22}},
        {"fading, next just above live", 4, 22, {}}, // counts down to live
        {"below 0", -5, -5, {-5}},
        {"below 0, next above live", -9, 28, {-9, 27}},
        {"live, next anything", 21, 34, {}},
        {"fading, next below 0", 3, -4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World current{}, next{};
        current[50][50] = c.current;
        next[50][50] = c.next;
        std::vector<Colour> expected = BaseColours(Tail);
        for (const CellValue value : c.shown) {
            expected.push_back(CellColour(value, Tail));
        }
        // The check is only worth something where each value has a colour of
        // its own.
        const std::set<std::uint32_t> distinct = [&] {
            std::set<std::uint32_t> s;
            for (const Colour colour : expected) {
                s.insert(Rgb(colour));
            }
            return s;
        }();
        ASSERT_EQ(distinct.size(), expected.size());
        for (const CellValue never : {c.current, c.next}) {
            if (std::find(c.shown.begin(), c.shown.end(), never) == c.shown.end() && (never < 0 || never > 21)) {
                ASSERT_EQ(distinct.count(Rgb(CellColour(never, Tail))), 0U) << never;
            }
        }

        const AnimationPalette palette(current, next, Tail);
        const std::vector<Colour>& colours = palette.Colours();
        const std::set<std::uint32_t> got = [&] {
            std::set<std::uint32_t> s;
            for (const Colour colour : colours) {
                s.insert(Rgb(colour));
            }
            return s;
        }();
        EXPECT_EQ(got, distinct);
        EXPECT_EQ(colours.size(), expected.size());
    }
}

// Under tail 50, values below 0 are shades of blue and values above live
// shades of magenta to white: more than 256 colours between them.
TEST(AnimationPaletteTest, TheMostFrequentColoursWinAndTheRestAreDrawnNearest)
{
    constexpr std::int32_t Tail = 50;
    const std::vector<Colour> base = BaseColours(Tail);
    const std::size_t room = 256 - base.size();
    constexpr std::size_t Dropped = 40;

    // Values in turn from both ends, each with a colour of its own.
    std::vector<CellValue> values;
    std::set<std::uint32_t> taken;
    for (const Colour colour : base) {
        taken.insert(Rgb(colour));
    }
    for (CellValue low = -1, high = 52; values.size() < room + Dropped; --low, ++high) {
        for (const CellValue value : {low, high}) {
            if (values.size() < room + Dropped && taken.insert(Rgb(CellColour(value, Tail))).second) {
                values.push_back(value);
            }
        }
    }
    // The first `room` values on two or three cells each, the rest on one.
    World world{};
    std::map<std::uint32_t, int> cells;
    int cell = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int copies = k < room ? 2 + static_cast<int>(k % 2) : 1;
        for (int i = 0; i < copies; ++i, ++cell) {
            world[cell % WorldSize][cell / WorldSize] = values[k];
        }
        cells[Rgb(CellColour(values[k], Tail))] = copies;
    }

    const AnimationPalette palette(world, world, Tail);
    const std::vector<Colour>& colours = palette.Colours();
    ASSERT_EQ(colours.size(), 256U);
    EXPECT_TRUE(std::equal(base.begin(), base.end(), colours.begin())) << "the base colours always stay, first";
    std::set<std::uint32_t> kept, expectedKept;
    for (std::size_t k = base.size(); k < colours.size(); ++k) {
        kept.insert(Rgb(colours[k]));
        if (k > base.size()) {
            EXPECT_GE(cells[Rgb(colours[k - 1])], cells[Rgb(colours[k])]) << "most frequent first, entry " << k;
        }
    }
    for (std::size_t k = 0; k < room; ++k) {
        expectedKept.insert(Rgb(CellColour(values[k], Tail)));
    }
    EXPECT_EQ(kept, expectedKept);

    for (std::size_t k = 0; k < values.size(); ++k) {
        const Colour colour = CellColour(values[k], Tail);
        const std::uint8_t index = palette.IndexOf(colour);
        if (k < room) {
            EXPECT_EQ(colours[index], colour) << "value " << values[k];
            continue;
        }
        const auto distance = [&](Colour other) {
            const int r = colour.Red - other.Red, g = colour.Green - other.Green, b = colour.Blue - other.Blue;
            return r * r + g * g + b * b;
        };
        int nearest = distance(colours[0]);
        for (const Colour other : colours) {
            nearest = std::min(nearest, distance(other));
        }
        EXPECT_GT(nearest, 0) << "a dropped colour is not in the palette, value " << values[k];
        EXPECT_EQ(distance(colours[index]), nearest) << "value " << values[k];
    }

    // The file holds the same palette, and each cell of the first frame in
    // its palette colour.
    const fs::path path = fs::temp_directory_path() / ("tintwheel-palette-" + std::to_string(::getpid()) + ".gif");
    ASSERT_FALSE(WriteAnimation(path, world, world, Tail, {1, 1, 20, true}));
    const DecodedGif gif = Decode(path);
    fs::remove(path);
    ASSERT_TRUE(gif.Read);
    ASSERT_EQ(gif.Palette.size(), 256U);
    EXPECT_EQ(gif.Palette, colours);
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            const GifByteType shown = gif.Frames[0].Raster[static_cast<std::size_t>(y * CellSize * BoardPixels + x * CellSize)];
            ASSERT_EQ(shown, palette.IndexOf(CellColour(world[x][y], Tail))) << "cell " << x << "," << y;
        }
    }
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
            std::ofstream(path, std::ios::binary) << "an older animation";
        }
        const auto before = Listing(folder);
        TestBoard board;
        Soup(board, 11);
        std::vector<std::pair<int, int>> calls;

        const std::error_code error =
            WriteAnimation(path, board.current, board.next, board.tail, {Generations, 2, 20, true},
                           [&](int done, int total) {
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
        {"a file used as a folder", [](const fs::path& f) { std::ofstream(f / "plain.gif") << "GIF"; },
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
        std::ofstream(path, std::ios::binary) << "an older animation";
        const auto before = Listing(folder);
        TestBoard board;
        board.tail = std::clamp(c.tail, 0, 100);
        Soup(board, 13);

        const bool tailInRange = c.tail >= 0 && c.tail <= 100;
        EXPECT_EQ(ValidAnimationOptions(c.options), c.valid || !tailInRange);
        const std::error_code error = WriteAnimation(path, board.current, board.next, c.tail, c.options);

        if (c.valid) {
            EXPECT_FALSE(error) << error.message();
            const DecodedGif gif = Decode(path);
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
        std::ofstream(path, std::ios::binary) << "an older animation";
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
