// Puts the process-wide world state back to a known start for each test.
#pragma once

#include "World.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

inline void ClearWorldState(std::int32_t tailLength = 50)
{
    TailLength = tailLength;
    PreviousTailLength = tailLength;
    Generation = 0;
    CurrentWorld = World{};
    NextWorld = World{};
    BeginningWorld = World{};
}

using CellSet = std::set<std::pair<int, int>>;

inline CellSet LiveCells(const World& world)
{
    CellSet cells;
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            if (world[x][y] == LiveValue()) {
                cells.emplace(x, y);
            }
        }
    }
    return cells;
}

// Parses a picture ("O" live, "." dead, one string per row from the top) into
// cells with their top-left corner at (left, top), wrapped onto the torus.
template <std::size_t Rows>
CellSet PictureCells(const char* const (&rows)[Rows], int left, int top)
{
    CellSet cells;
    for (std::size_t j = 0; j < Rows; ++j) {
        for (int i = 0; rows[j][i] != '\0'; ++i) {
            if (rows[j][i] == 'O') {
                cells.emplace(((left + i) % WorldSize + WorldSize) % WorldSize,
                              ((top + static_cast<int>(j)) % WorldSize + WorldSize) % WorldSize);
            }
        }
    }
    return cells;
}

inline void SetLive(const CellSet& cells)
{
    for (const auto& [x, y] : cells) {
        CurrentWorld[x][y] = LiveValue();
        NextWorld[x][y] = LiveValue();
    }
}

inline void Generations(int count)
{
    for (int i = 0; i < count; ++i) {
        ComputeNextGeneration();
        CommitNextGeneration();
    }
}

// Runs the world on and checks that, after every four generations, its live
// cells are the picture moved on by (dx, dy) once more, wrapping round the
// torus: how a glider travels.
template <std::size_t Rows>
void ExpectTravels(const char* const (&picture)[Rows], int left, int top, int dx, int dy, int quarters)
{
    for (int quarter = 1; quarter <= quarters; ++quarter) {
        Generations(4);
        ASSERT_EQ(LiveCells(CurrentWorld), PictureCells(picture, left + quarter * dx, top + quarter * dy))
            << "after " << quarter * 4 << " generations";
    }
}
