#include "CoreState.h"
#include "PixelSurface.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

std::ostream& operator<<(std::ostream& out, Colour colour);

namespace {

constexpr Colour Untouched{1, 2, 3};

class BoardPainterTest : public ::testing::Test {
protected:
    void SetUp() override { ClearWorldState(); }

    // Every pixel of cell (x, y) has the colour, and no pixel outside it
    // within one cell's reach has been touched.
    void ExpectSolidCell(int x, int y, Colour colour)
    {
        for (int px = x * CellSize - CellSize; px < x * CellSize + 2 * CellSize; ++px) {
            for (int py = y * CellSize - CellSize; py < y * CellSize + 2 * CellSize; ++py) {
                if (px < 0 || py < 0 || px >= BoardPixels || py >= BoardPixels) {
                    continue;
                }
                const bool inside = px / CellSize == x && py / CellSize == y;
                ASSERT_EQ(surface.At(px, py), inside ? colour : Untouched) << "pixel " << px << "," << py;
            }
        }
    }

    PixelSurface surface{Untouched};
};

TEST_F(BoardPainterTest, CellColourTellsDeadLiveAndFading)
{
    struct Case {
        std::int32_t tail;
        CellValue value;
        Colour expected;
    };
    const Case cases[] = {
        {50, 0, Black},
        {50, 51, White},
        {50, 25, TailColour(25, 50)},
        {50, -3, {0, 0, 149}},          // out of range: the ramp, not black
        {50, 52, TailColour(52, 50)},   // above live: the ramp, not white
        {0, 1, White},
        {0, 0, Black},
        {20, 51, {255, 216, 255}},
        {50, INT_MIN, Black},           // the ramp yields black here
        // colours follow every change of the tail length
        {20, 10, TailColour(10, 20)},
        {100, 10, TailColour(10, 100)},
        {50, 10, TailColour(10, 50)},
        {100, 100, White},
        {100, 99, TailColour(99, 100)},
    };
    for (const Case& c : cases) {
        TailLength = c.tail;
        EXPECT_EQ(CellColour(c.value), c.expected) << "value " << c.value << ", tail " << c.tail;
    }
}

TEST_F(BoardPainterTest, PaintCellFillsExactlyItsFiveByFiveSquare)
{
    const struct {
        int x, y;
        CellValue value;
    } cases[] = {{0, 0, 51}, {99, 99, 25}, {37, 64, -3}, {0, 99, 50}, {99, 0, 1}};
    for (const auto& c : cases) {
        surface = PixelSurface{Untouched};
        PaintCell(surface, c.x, c.y, c.value);
        EXPECT_EQ(surface.pen, CellColour(c.value));
        EXPECT_EQ(surface.brush, CellColour(c.value));
        ExpectSolidCell(c.x, c.y, CellColour(c.value));
    }
}

TEST_F(BoardPainterTest, PaintWorldDrawsEveryCellFromCurrentWorld)
{
    CurrentWorld[0][0] = 51;
    CurrentWorld[42][7] = 10;
    CurrentWorld[99][99] = -3;
    NextWorld[5][5] = 51;   // NextWorld plays no part

    PaintWorld(surface);

    EXPECT_EQ(surface.rectangles, WorldSize * WorldSize);
    for (int px = 0; px < BoardPixels; ++px) {
        for (int py = 0; py < BoardPixels; ++py) {
            ASSERT_EQ(surface.At(px, py), CellColour(CurrentWorld[px / CellSize][py / CellSize]))
                << "pixel " << px << "," << py;
        }
    }
}

TEST_F(BoardPainterTest, StepRepaintsOnlyTheCellsThatChanged)
{
    // A blinker: two ends die, two cells are born, the centre stays live.
    for (const int y : {40, 41, 42}) {
        CurrentWorld[50][y] = NextWorld[50][y] = 51;
    }
    CurrentWorld[10][10] = NextWorld[10][10] = 51;  // a lone cell dies
    CurrentWorld[70][70] = 5;                        // edited alone: NextWorld says 0

    ComputeNextGeneration();
    PaintChanges(surface);

    const std::map<std::pair<int, int>, Colour> painted = {
        {{50, 40}, TailColour(50, 50)}, {{50, 42}, TailColour(50, 50)}, {{49, 41}, White},
        {{51, 41}, White}, {{10, 10}, TailColour(50, 50)}, {{70, 70}, Black},
    };
    EXPECT_EQ(surface.rectangles, static_cast<long>(painted.size()));
    for (int px = 0; px < BoardPixels; ++px) {
        for (int py = 0; py < BoardPixels; ++py) {
            const auto cell = painted.find({px / CellSize, py / CellSize});
            ASSERT_EQ(surface.At(px, py), cell == painted.end() ? Untouched : cell->second)
                << "pixel " << px << "," << py;
        }
    }
}

TEST_F(BoardPainterTest, StillWorldPaintsNothing)
{
    for (const auto& [x, y] : {std::pair{3, 3}, {3, 4}, {4, 3}, {4, 4}}) {
        CurrentWorld[x][y] = NextWorld[x][y] = 51;   // a block
    }
    CurrentWorld[90][90] = NextWorld[90][90] = 77;   // above live, left alone by the rule
    ComputeNextGeneration();
    PaintChanges(surface);
    EXPECT_EQ(surface.rectangles, 0);
}

} // namespace
