// The loop of a board found the plain way, for checking the animations'
// own search: every board kept, the first one met again named.
#pragma once

#include "CoreState.h"

#include <optional>
#include <utility>
#include <vector>

// (first generation that comes back, period), with whole values compared
// and the next world too while it still differs; nullopt within limit
// generations.
inline std::optional<std::pair<int, int>> PlainLoop(TestBoard board, int limit)
{
    std::vector<std::pair<World, World>> seen;
    for (int generation = 0; generation <= limit; ++generation) {
        for (std::size_t earlier = 0; earlier < seen.size(); ++earlier) {
            if (seen[earlier].first == board.current && seen[earlier].second == board.next) {
                return std::pair{static_cast<int>(earlier), generation - static_cast<int>(earlier)};
            }
        }
        seen.emplace_back(board.current, board.next);
        board.Step();
    }
    return std::nullopt;
}
