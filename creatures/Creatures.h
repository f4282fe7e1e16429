// The eleven built-in creatures and the two mouse edits of the board.
//
// CreatureCatalogue is constant data in the creature chooser's order, so a
// chooser index is a catalogue index. Each creature is kept as its picture:
// one string per board row from the top, one character per cell from the
// left, 'O' live and '.' dead. The compile-time checks below hold every
// picture to its stated width, height and live-cell count.
//
// A creature stamps through the same routine as a pattern from outside
// (Pattern.h). On the board, ToggleCell and StampCreature write CurrentWorld
// only, never NextWorld: the countdown of an edited cell continues from the
// value it had at the last commit (see RuleKernels.cpp).
#pragma once

#include "Pattern.h"
#include "World.h"

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int MaxCreatureHeight = 30;

struct Creature {
    std::string_view Name; // the chooser's text
    int Width;             // cells along x
    int Height;            // cells along y
    // Rows 0 .. Height - 1 hold the picture; the rest stay empty.
    std::array<std::string_view, MaxCreatureHeight> Picture;

    // Column i from the creature's left edge, row j from its top edge; false
    // outside the creature.
    [[nodiscard]] constexpr bool IsLive(int i, int j) const noexcept
    {
        return i >= 0 && i < Width && j >= 0 && j < Height &&
               Picture[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] == 'O';
    }
};

static_assert(StampShape<Creature>);

inline constexpr int CreatureCount = 11;

// clang-format off
inline constexpr std::array<Creature, CreatureCount> CreatureCatalogue{{
    {"NW Glider", 3, 3, {
        "OOO",
        "O..",
        ".O.",
    }},
    {"NE Glider", 3, 3, {
        "OOO",
        "..O",
        ".O.",
    }},
    {"SE Glider", 3, 3, {
        ".O.",
        "..O",
        "OOO",
    }},
    {"SW Glider", 3, 3, {
        ".O.",
        "O..",
        "OOO",
    }},
    {"Rabbits", 3, 7, {
        "OO.",
        ".OO",
        ".O.",
        "...",
        "O..",
        "OO.",
        "O..",
    }},
    {"Chemist", 13, 15, {
        "........OO...",
        "......O..O...",
        "......OOO....",
        ".............",
        "....OOOOOOO..",
        "...O.......O.",
        "...OO.OOO..O.",
        "OO.O.....O.OO",
        ".O..OOO.OO...",
        ".O.......O...",
        "..OOOOOOO....",
        ".............",
        "....OOO......",
        "...O..O......",
        "...OO........",
    }},
    {"R-Pentomino", 3, 3, {
        ".O.",
        "OOO",
        "O..",
    }},
    {"Period 6 Star", 27, 27, {
        ".............O.............",
        ".............O.............",
        "............OOO............",
        "...........................",
        "............OOO............",
        "............OOO............",
        "..........OO.O.OO..........",
        "...........OO.OO...........",
        ".........O.......O.........",
        "........O..OO.OO..O........",
        "......O.....O.O.....O......",
        "......OO.O..O.O..O.OO......",
        "..O.OO.O.OOO...OOO.O.OO.O..",
        "OOO.OOO.............OOO.OOO",
        "..O.OO.O.OOO...OOO.O.OO.O..",
        "......OO.O..O.O..O.OO......",
        "......O.....O.O.....O......",
        "........O..OO.OO..O........",
        ".........O.......O.........",
        "...........OO.OO...........",
        "..........OO.O.OO..........",
        "............OOO............",
        "............OOO............",
        "...........................",
        "............OOO............",
        ".............O.............",
        ".............O.............",
    }},
    {"Blinker Ship", 17, 30, {
        ".....O.....O.....",
        "....OOO...OOO....",
        "...OO.O...O.OO...",
        "...OOO.....OOO...",
        "....OO.....OO....",
        ".................",
        "........O........",
        ".......OOO.......",
        "......O...O......",
        "......O...O......",
        ".OOO.........OOO.",
        "O..O..O...O..O..O",
        "...O..O...O..O...",
        "...O..OO.OO..O...",
        "O.O....O.O....O.O",
        "........O........",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".................",
        ".......OOO.......",
        ".................",
        ".................",
        ".................",
        ".................",
        ".......OOO.......",
        ".......O.O.......",
        ".......OOO.......",
    }},
    {"Pulsar Puffer Train", 21, 25, {
        "..O.O...........O.O..",
        ".O.................O.",
        ".O...O.........O...O.",
        ".O.................O.",
        ".O..O...........O..O.",
        ".OOO.............OOO.",
        ".....................",
        ".....................",
        ".....................",
        ".....................",
        ".OO...............OO.",
        "OOO...............OOO",
        "OOO...............OOO",
        "OOO...............OOO",
        "OO.O.............O.OO",
        ".OOO.............OOO.",
        "..O......OOO......O..",
        ".........OOO.........",
        "..........O..........",
        ".....................",
        ".......O.O.O.O.......",
        "......O.......O......",
        "......O.......O......",
        "......O..O.O..O......",
        "......OOO...OOO......",
    }},
    {"187 Spacefiller", 27, 28, {
        "...........................",
        ".......OOO...OOO...........",
        ".......O..O.O..O..O........",
        ".......O.......O..OOOO.....",
        ".......O.......O...OOO.....",
        "........O.O.O.O....O...O...",
        "........O.O.O.O......OOO...",
        ".........O...O.....O....O..",
        "........OOOOOOO.....OOOOOO.",
        ".........................OO",
        ".......OO..O..OO....OO...O.",
        "....OO..O.O.O.O.O..O..OO...",
        "...O...OO..O.O.OO....O.O...",
        "..O...O...........O...OOO..",
        "..O.....OOOOOOOOOOO.....O..",
        "..OOO...O...........O...O..",
        "...O.O....OO.O.O..OO...O...",
        "...OO..O..O.O.O.O.O..OO....",
        ".O...OO....OO..O..OO.......",
        "OO.........................",
        ".OOOOOO.....OOOOOOO........",
        "..O....O.....O...O.........",
        "...OOO......O.O.O.O........",
        "...O...O....O.O.O.O........",
        ".....OOO...O.......O.......",
        ".....OOOO..O.......O.......",
        "........O..O..O.O..O.......",
        "...........OOO...OOO.......",
    }},
}};
// clang-format on

// Only 'O' and '.', every row Width long, exactly Height rows.
[[nodiscard]] constexpr bool PictureIsWellFormed(const Creature& creature) noexcept
{
    if (creature.Width <= 0 || creature.Height <= 0 || creature.Height > MaxCreatureHeight) {
        return false;
    }
    for (int j = 0; j < MaxCreatureHeight; ++j) {
        // A reference, not a copy: GCC 12 refuses to copy the rows left
        // empty by the initialiser in a constant expression.
        const std::string_view& row = creature.Picture[static_cast<std::size_t>(j)];
        if (j >= creature.Height) {
            if (!row.empty()) {
                return false;
            }
            continue;
        }
        if (row.size() != static_cast<std::size_t>(creature.Width) ||
            row.find_first_not_of("O.") != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

[[nodiscard]] constexpr int CountLiveCells(const Creature& creature) noexcept
{
    int count = 0;
    for (int i = 0; i < creature.Width; ++i) {
        for (int j = 0; j < creature.Height; ++j) {
            count += creature.IsLive(i, j) ? 1 : 0;
        }
    }
    return count;
}

// A creature's picture against its listed width, height and live cells.
[[nodiscard]] constexpr bool CreatureIsAsListed(int index, int width, int height, int liveCells) noexcept
{
    const Creature& creature = CreatureCatalogue[static_cast<std::size_t>(index)];
    return creature.Width == width && creature.Height == height && PictureIsWellFormed(creature) &&
           CountLiveCells(creature) == liveCells;
}

static_assert(CreatureIsAsListed(0, 3, 3, 5), "NW Glider");
static_assert(CreatureIsAsListed(1, 3, 3, 5), "NE Glider");
static_assert(CreatureIsAsListed(2, 3, 3, 5), "SE Glider");
static_assert(CreatureIsAsListed(3, 3, 3, 5), "SW Glider");
static_assert(CreatureIsAsListed(4, 3, 7, 9), "Rabbits");
static_assert(CreatureIsAsListed(5, 13, 15, 50), "Chemist");
static_assert(CreatureIsAsListed(6, 3, 3, 5), "R-Pentomino");
static_assert(CreatureIsAsListed(7, 27, 27, 120), "Period 6 Star");
static_assert(CreatureIsAsListed(8, 17, 30, 72), "Blinker Ship");
static_assert(CreatureIsAsListed(9, 21, 25, 83), "Pulsar Puffer Train");
static_assert(CreatureIsAsListed(10, 27, 28, 187), "187 Spacefiller");

// The selected chooser item: 0 .. 10, or -1 when the chooser's text names no
// creature. 0 ("NW Glider") at start.
extern std::int32_t CreatureIndex;

// ToggleCell on CurrentWorld, under TailLength.
bool ToggleCell(int x, int y) noexcept;

// StampPattern of catalogue entry index on CurrentWorld, under TailLength.
// Returns false and writes nothing when index is not 0 .. 10 or the creature
// does not fit.
bool StampCreature(int index, int x, int y) noexcept;

// The catalogue index of the creature named exactly text, or -1.
[[nodiscard]] int CreatureIndexForText(std::string_view text) noexcept;
