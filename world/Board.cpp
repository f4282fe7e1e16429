/*
 * Gathers the process-wide worlds, tail lengths, generation and rule into one Board of references,
 * through which resets, tail changes and steps write.
 */
#include "Board.h"

LifeRule BoardRule;

Board TheBoard() noexcept
{
    // Positional: worlds or lengths swapped here would still compile.
    return {CurrentWorld, NextWorld, BeginningWorld, TailLength, PreviousTailLength, Generation, BoardRule};
}

std::mt19937_64& BoardRandom() noexcept
{
    // Default-seeded, so until seeded it repeats the same sequence every start.
    static std::mt19937_64 generator;
    return generator;
}

void ResetWorld(const Board& board, ResetKind kind, std::mt19937_64& random)
{
    board.Generation = 0;
    switch (kind) {
    case ResetKind::Dead: board.Current = World{}; break;
    case ResetKind::Random: FillRandom(board.Current, board.Live(), random); break;
    case ResetKind::Beginning: board.Current = board.Beginning; break;
    }
    board.Next = board.Current;
}

void ChangeTailLength(const Board& board, std::int32_t newLength) noexcept
{
    // Must precede the assignments below, which overwrite the old length it converts from.
    ChangeTailLength(board.Current, board.Next, board.Beginning, board.PreviousTailLength, newLength, board.Rule);
    board.TailLength = newLength;
    board.PreviousTailLength = newLength;
}

int ComputeNextGeneration(const Board& board) noexcept
{
    return ComputeNextGeneration(board.Current, board.Next, board.TailLength, board.Rule);
}
