// Undo and redo for a board: its worlds, tail lengths, generation and rule
// as values that can be kept and put back.
//
// A BoardState holds everything an action on the board can change. Its
// worlds are shared, read-only values: a snapshot reuses the world of the
// snapshot before it (or its own current world) wherever the two are equal,
// so a history of steps costs about one world a step, and the beginning
// world, which seldom changes, is kept once.
//
// History keeps the states before each action on an undo list and the
// states undone on a redo list, as editors do: a new action drops the redo
// list. It holds its byte limit of worlds, the oldest states going first,
// except that the newest state of each list is always kept, even over the
// limit: the last action can always be undone.
#pragma once

#include "Board.h"
#include "PopulationRecord.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>

struct BoardState {
    std::shared_ptr<const World> Current, Next, Beginning;
    std::int32_t TailLength = 50, PreviousTailLength = 50, Generation = 0;
    LifeRule Rule;
    // The population record of the board's epoch, shared by every state
    // since the same new board; history neither compares nor counts it.
    std::shared_ptr<PopulationRecord> Population;

    // Same worlds, numbers and rule, whether or not the worlds are shared.
    [[nodiscard]] bool SameBoard(const BoardState& other) const noexcept;
};

// The board now, sharing worlds with like where they are equal.
[[nodiscard]] BoardState CaptureBoard(const Board& board, const BoardState* like = nullptr);

// Whether the board is exactly as in state.
[[nodiscard]] bool BoardIs(const Board& board, const BoardState& state) noexcept;

// Puts the board back as it was in state.
void RestoreBoard(const Board& board, const BoardState& state);

class History {
public:
    static constexpr std::size_t DefaultLimit = std::size_t{32} << 20;

    explicit History(std::size_t byteLimit = DefaultLimit) noexcept : limit(byteLimit) {}

    // Records the board as it was before an action that changed it.
    void Record(BoardState before);

    // The state to go back to, given the board now, which redo will bring
    // back; nothing when there is nothing to undo.
    [[nodiscard]] std::optional<BoardState> Undo(BoardState now);
    [[nodiscard]] std::optional<BoardState> Redo(BoardState now);

    [[nodiscard]] bool CanUndo() const noexcept { return !undo.empty(); }
    [[nodiscard]] bool CanRedo() const noexcept { return !redo.empty(); }
    [[nodiscard]] std::size_t UndoDepth() const noexcept { return undo.size(); }

    // The worlds held, each counted once however many states share it.
    [[nodiscard]] std::size_t Bytes() const noexcept { return held.size() * sizeof(World); }

    // The last recorded state, for sharing worlds with the next capture.
    [[nodiscard]] const BoardState* Latest() const noexcept { return undo.empty() ? nullptr : &undo.back(); }

private:
    // Takes the newest state of from as the one to go to, and keeps now on to.
    std::optional<BoardState> Move(std::deque<BoardState>& from, std::deque<BoardState>& to, BoardState now);
    void Hold(const BoardState& state);
    void Release(const BoardState& state);
    void Trim();

    std::size_t limit;
    std::deque<BoardState> undo, redo;
    std::map<const World*, int> held; // how many states use each world
};
