#include "BoardPainter.h"
#include "CoreState.h"
#include "PixelCanvas.h"
#include "PixelSurface.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <map>
#include <set>
#include <tuple>

std::ostream& operator<<(std::ostream& out, Colour colour);

namespace {

constexpr Colour Untouched{1, 2, 3};

// Every pixel of cell (x, y) has the colour, and no pixel outside it within
// one cell's reach has been touched.
void ExpectSolidCell(const PixelSurface& surface, int scale, int x, int y, Colour colour)
{
    const int side = CellSize * scale;
    for (int px = (x - 1) * side; px < (x + 2) * side; ++px) {
        for (int py = (y - 1) * side; py < (y + 2) * side; ++py) {
            if (px < 0 || py < 0 || px >= surface.side || py >= surface.side) {
                continue;
            }
            const bool inside = px / side == x && py / side == y;
            ASSERT_EQ(surface.At(px, py), inside ? colour : Untouched) << "pixel " << px << "," << py;
        }
    }
}

TEST(BoardPainterTest, CellColourTellsDeadLiveAndFading)
{
    struct Case {
        std::int32_t tail;
        CellValue value;
        Colour expected;
    };
    const Case cases[] = {
        {50, 0, Black},
        {50, 51, White},
        {50, 25, {128, 255, 0}},
        {50, -3, {0, 0, 149}},    // out of range: the ramp, not black
        {50, 52, {255, 70, 255}}, // above live: the ramp, not white
        {0, 1, White},
        {0, 0, Black},
        {0, 3, White}, // the ramp, at 5376
        {20, 51, {255, 216, 255}},
        {50, INT_MIN, Black}, // the ramp yields black here
        {7, 6, White},
        {100, 100, White},
        {100, 1, {0, 0, 17}},
        {100, 101, White},
        {100, 102, {255, 34, 255}},
        {-5, 0, Black}, // a tail beyond the table still colours
        {1000, 500, TailColour(500, 1000)},
    };
    for (const Case& c : cases) {
        const CellColours colours(c.tail, 2);
        EXPECT_EQ(CellColour(c.value, c.tail), c.expected) << "value " << c.value << ", tail " << c.tail;
        EXPECT_EQ(colours(c.value), c.expected) << "table, value " << c.value << ", tail " << c.tail;
    }
    // Every tail of the slider, every value a board can hold and a few beyond.
    for (std::int32_t tail = 0; tail <= 100; ++tail) {
        const CellColours colours(tail, 2);
        for (CellValue value = -3; value <= tail + 3; ++value) {
            ASSERT_EQ(colours(value), CellColour(value, tail)) << "value " << value << ", tail " << tail;
        }
    }
}

TEST(BoardPainterTest, ACellIsExactlyItsSquareAtEveryScale)
{
    const struct {
        int x, y;
        Colour colour;
    } cells[] = {{0, 0, White}, {99, 99, {0, 0, 35}}, {37, 64, {0, 0, 149}}, {0, 99, {9, 8, 7}}, {99, 0, Black}};
    for (const int scale : {1, 2, 4}) {
        for (const auto& c : cells) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", cell " << c.x << "," << c.y);
            PixelSurface surface(Untouched, scale);
            surface.DrawCell(c.x, c.y, c.colour);
            ExpectSolidCell(surface, scale, c.x, c.y, c.colour);
        }
    }
}

TEST(BoardPainterTest, PaintWorldDrawsEveryCellOfItsWorld)
{
    World world{};
    world[0][0] = 51;
    world[42][7] = 10;
    world[99][99] = -3;
    world[3][3] = 21; // live under tail 20
    for (const std::int32_t tail : {50, 20}) {
        PixelSurface surface(Untouched);
        PaintWorld(surface, world, CellColours(tail, 2));
        EXPECT_EQ(surface.cells, WorldSize * WorldSize);
        for (int px = 0; px < BoardPixels; ++px) {
            for (int py = 0; py < BoardPixels; ++py) {
                ASSERT_EQ(surface.At(px, py), CellColour(world[px / CellSize][py / CellSize], tail))
                    << "pixel " << px << "," << py << ", tail " << tail;
            }
        }
    }
}

TEST(BoardPainterTest, StepRepaintsOnlyTheCellsThatChanged)
{
    // A blinker: two ends die, two cells are born, the centre stays live.
    World current{}, next{};
    for (const int y : {40, 41, 42}) {
        current[50][y] = next[50][y] = 51;
    }
    current[10][10] = next[10][10] = 51; // a lone cell dies
    current[70][70] = 5;                 // edited alone: next says 0
    ComputeNextGeneration(current, next, 50, LifeRule::Conway());

    PixelSurface surface(Untouched);
    PaintChanges(surface, current, next, CellColours(50, 2));

    const std::map<std::pair<int, int>, Colour> painted = {
        {{50, 40}, White}, {{50, 42}, White}, {{49, 41}, White},
        {{51, 41}, White}, {{10, 10}, White}, {{70, 70}, Black},
    };
    EXPECT_EQ(surface.cells, static_cast<long>(painted.size()));
    for (int px = 0; px < BoardPixels; ++px) {
        for (int py = 0; py < BoardPixels; ++py) {
            const auto cell = painted.find({px / CellSize, py / CellSize});
            ASSERT_EQ(surface.At(px, py), cell == painted.end() ? Untouched : cell->second)
                << "pixel " << px << "," << py;
        }
    }
}

TEST(BoardPainterTest, StillWorldPaintsNothing)
{
    World current{}, next{};
    for (const auto& [x, y] : {std::pair{3, 3}, {3, 4}, {4, 3}, {4, 4}}) {
        current[x][y] = next[x][y] = 51; // a block
    }
    current[90][90] = next[90][90] = 77; // above live, left alone by the rule
    ComputeNextGeneration(current, next, 50, LifeRule::Conway());
    PixelSurface surface(Untouched);
    PaintChanges(surface, current, next, CellColours(50, 2));
    EXPECT_EQ(surface.cells, 0);
}

// A surface that remembers which cells it was asked to mark.
struct MarkingSurface {
    void DrawCell(int x, int y, Colour /*colour*/) { drawn.emplace(x, y); }
    void MarkLive(int x, int y) { marked.emplace(x, y); }
    std::set<std::pair<int, int>> drawn, marked;
};

TEST(BoardPainterTest, OnlyLiveCellsAreMarked)
{
    World world{};
    world[1][1] = 51; // live
    world[2][2] = 50; // just died: white too, but no mark
    world[3][3] = 52; // above live
    world[4][4] = 21; // live under another tail
    MarkingSurface surface;
    PaintWorld(surface, world, CellColours(50, 2));
    EXPECT_EQ(surface.marked, (std::set<std::pair<int, int>>{{1, 1}}));

    World after = world;
    after[1][1] = 50;
    after[5][5] = 51;
    MarkingSurface changes;
    PaintChanges(changes, world, after, CellColours(50, 2));
    EXPECT_EQ(changes.drawn, (std::set<std::pair<int, int>>{{1, 1}, {5, 5}}));
    EXPECT_EQ(changes.marked, (std::set<std::pair<int, int>>{{5, 5}}));
}

// A live cell's mark is its middle 3 x 3 board pixels in grey inside a white
// border; a cell that has just died is all white, and marks are drawn only
// when the surface is made with them.
TEST(BoardPainterTest, LiveMarksAreTheMiddleOfTheSquareAtEveryScale)
{
    constexpr Colour Grey{128, 128, 128};
    World world{};
    world[10][20] = 51; // live
    world[11][20] = 50; // just died
    world[99][0] = 51;  // live, at the picture's edge
    for (const int scale : {1, 2, 4}) {
        for (const bool marks : {true, false}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (marks ? ", marks" : ", no marks"));
            PixelSurface surface(Untouched, scale, marks);
            PaintWorld(surface, world, CellColours(50, 2));
            const int side = CellSize * scale;
            for (const auto& [x, y, live] : {std::tuple{10, 20, true}, {11, 20, false}, {99, 0, true}}) {
                for (int i = 0; i < side; ++i) {
                    for (int j = 0; j < side; ++j) {
                        // Board pixels 1, 2 and 3 of the cell's 0 .. 4.
                        const bool middle = i >= scale && i < 4 * scale && j >= scale && j < 4 * scale;
                        ASSERT_EQ(surface.At(x * side + i, y * side + j), live && marks && middle ? Grey : White)
                            << "cell " << x << "," << y << ", pixel " << i << "," << j;
                    }
                }
            }
        }
    }
    // A step that kills a marked cell takes its mark away.
    World after = world;
    after[10][20] = 50;
    PixelSurface surface(Untouched, 2, true);
    PaintWorld(surface, world, CellColours(50, 2));
    PaintChanges(surface, world, after, CellColours(50, 2));
    for (int i = 0; i < 2 * CellSize; ++i) {
        for (int j = 0; j < 2 * CellSize; ++j) {
            ASSERT_EQ(surface.At(20 * CellSize + i, 40 * CellSize + j), White) << i << "," << j;
        }
    }
}

TEST(BoardPainterTest, BoardWrappersPaintCurrentWorldUnderTailLength)
{
    ClearWorldState(20);
    CurrentWorld[5][6] = 21;
    CurrentWorld[7][8] = 10;
    NextWorld = CurrentWorld;
    NextWorld[7][8] = 0;
    PixelSurface surface(Untouched);
    PaintWorld(surface);
    EXPECT_EQ(surface.At(5 * CellSize + 2, 6 * CellSize + 2), White);
    EXPECT_EQ(surface.At(7 * CellSize, 8 * CellSize), TailColour(10, 20));
    PaintChanges(surface);
    EXPECT_EQ(surface.cells, WorldSize * WorldSize + 1);
    EXPECT_EQ(surface.At(7 * CellSize, 8 * CellSize), Black);
    ClearWorldState();
}

} // namespace

// Under a Generations rule, at every tail: each dying state is coloured,
// neither black (dead) nor marked (live); where the tail holds the dying
// states they take its first colours and the fade goes on after them in the
// ramp, and where it does not the rest are grey.
TEST(BoardPainterTest, DyingCellsLookNeitherDeadNorLiveAtEveryTail)
{
    for (const char* text : {"/2/3", "345/2/4", "2/13/21", "/2/256"}) {
        LifeRule rule;
        std::string error;
        ASSERT_TRUE(ParseRule(text, rule, error)) << error;
        const int dying = rule.States() - 2;
        for (std::int32_t tail = 0; tail <= 100; ++tail) {
            SCOPED_TRACE(testing::Message() << text << ", tail " << tail);
            const CellColours colours(tail, rule.States());
            for (int state = 2; state < rule.States(); ++state) {
                const CellValue value = GenerationsValue(state, tail, rule);
                EXPECT_NE(value, colours.Live()) << "state " << state;
                EXPECT_NE(value, 0) << "state " << state;
                EXPECT_NE(colours(value), Black) << "state " << state;
                const int age = state - 1;
                EXPECT_EQ(colours(value), age <= tail ? TailColour(tail + 1 - age, tail) : DyingColour)
                    << "state " << state;
            }
            if (tail > dying) {
                // The first generation of the plain fade, in the ramp.
                EXPECT_EQ(colours(tail - dying), TailColour(tail - dying, tail));
            }
            // A two-state rule's colours are as ever, below 0 included.
            const CellColours plain(tail, 2);
            EXPECT_EQ(plain(-1), CellColour(-1, tail));
        }
    }
}
