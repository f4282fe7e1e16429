/*
 * Turns a board into a value whose worlds are shared pointers, and moves such values between two
 * lists. Capturing compares worlds by content to reuse existing ones, while the lists count them
 * by address, so memory use is the number of distinct worlds held. Each state is counted in when
 * it joins a list and out when it leaves, and trimming follows once both are done.
 */
#include "History.h"

#include <utility>

namespace {

// Returns the first non-null candidate with equal content; only when none matches is the world
// copied.
std::shared_ptr<const World> Share(const World& world,
                                   std::initializer_list<const std::shared_ptr<const World>*> candidates)
{
    for (const auto* candidate : candidates) {
        if (*candidate && **candidate == world) {
            return *candidate;
        }
    }
    return std::make_shared<const World>(world);
}

} // namespace

bool BoardState::SameBoard(const BoardState& other) const noexcept
{
    // Equal pointers, two nulls included, settle it without comparing cells; one null against a
    // world is a difference.
    auto same = [](const std::shared_ptr<const World>& a, const std::shared_ptr<const World>& b) {
        return a == b || (a && b && *a == *b);
    };
    return TailLength == other.TailLength && PreviousTailLength == other.PreviousTailLength &&
           Generation == other.Generation && Rule == other.Rule && same(Current, other.Current) &&
           same(Next, other.Next) && same(Beginning, other.Beginning);
}

BoardState CaptureBoard(const Board& board, const BoardState* like)
{
    static const std::shared_ptr<const World> none;
    const auto& current = like != nullptr ? like->Current : none;
    const auto& next = like != nullptr ? like->Next : none;
    const auto& beginning = like != nullptr ? like->Beginning : none;

    BoardState state;
    // Current is filled first because the two lines below offer it as a candidate.
    state.Current = Share(board.Current, {&current, &next});
    // After a step, a reset or a tail change the rule's world equals the
    // board's.
    state.Next = Share(board.Next, {&state.Current, &next});
    state.Beginning = Share(board.Beginning, {&beginning, &state.Current});
    state.TailLength = board.TailLength;
    state.PreviousTailLength = board.PreviousTailLength;
    state.Generation = board.Generation;
    state.Rule = board.Rule;
    return state;
}

bool BoardIs(const Board& board, const BoardState& state) noexcept
{
    // The cheap numbers come first, so worlds are compared only when those agree. The state's
    // three pointers must not be null.
    return board.TailLength == state.TailLength && board.PreviousTailLength == state.PreviousTailLength &&
           board.Generation == state.Generation && board.Rule == state.Rule && board.Current == *state.Current &&
           board.Next == *state.Next && board.Beginning == *state.Beginning;
}

void RestoreBoard(const Board& board, const BoardState& state)
{
    board.Current = *state.Current;
    board.Next = *state.Next;
    board.Beginning = *state.Beginning;
    board.TailLength = state.TailLength;
    board.PreviousTailLength = state.PreviousTailLength;
    board.Generation = state.Generation;
    board.Rule = state.Rule;
}

void History::Record(BoardState before)
{
    for (const BoardState& dropped : redo) {
        Release(dropped);
    }
    redo.clear();
    // Counted before the move, which leaves the pointers in before null.
    Hold(before);
    undo.push_back(std::move(before));
    Trim();
}

std::optional<BoardState> History::Undo(BoardState now)
{
    return Move(undo, redo, std::move(now));
}

std::optional<BoardState> History::Redo(BoardState now)
{
    return Move(redo, undo, std::move(now));
}

// The state returned is no longer counted, since it has left both lists. With from empty, nothing
// changes and now is discarded.
std::optional<BoardState> History::Move(std::deque<BoardState>& from, std::deque<BoardState>& to, BoardState now)
{
    if (from.empty()) {
        return std::nullopt;
    }
    BoardState state = std::move(from.back());
    from.pop_back();
    Hold(now);
    to.push_back(std::move(now));
    Release(state);
    Trim();
    return state;
}

// Counts uses, not states: a world serving as both Current and Next adds two, and Release takes
// both away again. The raw pointers stay valid as keys because the listed states own the worlds.
void History::Hold(const BoardState& state)
{
    for (const auto* world : {state.Current.get(), state.Next.get(), state.Beginning.get()}) {
        ++held[world];
    }
}

void History::Release(const BoardState& state)
{
    for (const auto* world : {state.Current.get(), state.Next.get(), state.Beginning.get()}) {
        const auto found = held.find(world);
        if (found != held.end() && --found->second == 0) {
            held.erase(found);
        }
    }
}

// Dropping a state frees nothing while another still shares its worlds, so the size is measured
// anew each round. Redo states go only once undo is down to one.
void History::Trim()
{
    // The oldest undo states go first, then the furthest redo ones; the
    // newest state of each list is always kept.
    while (Bytes() > limit && undo.size() > 1) {
        Release(undo.front());
        undo.pop_front();
    }
    while (Bytes() > limit && redo.size() > 1) {
        Release(redo.front());
        redo.pop_front();
    }
}
