// CycleWatch: notices when a board's live cells come back, as generations
// are computed.
//
// On the torus every board ends in a cycle. The watch finds the first
// generation whose live cells come back (the cycle's start) and the smallest
// period, and for a board that moves as a whole (a lone spaceship) how far
// and how often. Fading cells are history, not state: only the live cells
// count, and they alone decide the next generation's. Under a rule with dying
// states (Generations) the dying cells are state too, as they block births:
// there the watch compares each cell's state, live and dying alike.
//
// It is exact. Each generation's live cells get a 64-bit hash, counted in
// the same pass that counts the population; a hash seen before only proposes
// a return, and the live cells of that earlier generation, computed again
// from the nearest stored copy, confirm it. So a cycle is never claimed
// wrongly, and every period up to the reach is found the first time it closes,
// however late the cycle starts. Memory stays bounded: hashes of the last
// two epochs and a copy of the live cells every CopyEvery generations.
#pragma once

#include "LifeRule.h"
#include "World.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The live cells of a world, two 64-bit words per column: rows 0 .. 63, then
// 64 .. 99.
using LiveBits = std::array<std::uint64_t, 2 * WorldSize>;

[[nodiscard]] LiveBits LiveBitsOf(const World& world, CellValue live) noexcept;

// The live cells' hash and how many there are, in one pass, and which
// columns hold any (bit x of the x / 64th word).
struct LiveCount {
    int Population = 0;
    std::uint64_t Hash = 0;
    std::array<std::uint64_t, 2> Columns{};
};
[[nodiscard]] LiveCount CountAndHash(const World& world, CellValue live) noexcept;

// A board that comes back moved: every generation from the cycle's start on
// is the one Every generations earlier moved by (DX, DY), x to the right and
// y down, each in -50 .. 49.
struct Motion {
    std::int32_t Every = 0;
    int DX = 0, DY = 0;

    friend bool operator==(const Motion&, const Motion&) = default;
};

struct Cycle {
    std::int32_t Start = 0;  // the first generation whose live cells come back
    std::int32_t Period = 0; // the smallest period
    int Population = 0;      // live cells at the start: 0 is a dead board
    std::optional<Motion> Moves;

    friend bool operator==(const Cycle&, const Cycle&) = default;
};

// In a player's words: "dead at 130", "settled at 2 324 · period 2", and
// for a board that moves as a whole its own speed and period, then the
// board's: "settled at 0 · c/4 diagonal, period 4, moves 1,1; the board
// repeats every 400".
[[nodiscard]] std::string CycleWords(const Cycle& cycle);

class CycleWatch {
public:
    // Generations an epoch of hashes covers; periods up to this are found,
    // and spaceships whose own period is up to this.
    static constexpr std::int64_t DefaultReach = 1 << 15;
    static constexpr std::int64_t CopyEvery = 128;

    explicit CycleWatch(std::int64_t epoch = DefaultReach) noexcept : reach(epoch < 1 ? 1 : epoch) {}

    // Watches afresh from world at generation, returning its population;
    // rule says which cells are dying, until the next restart.
    int Restart(const World& world, CellValue live, std::int32_t generation, const LifeRule& rule = LifeRule());
    // The next generation has been computed into world under rule; returns
    // its population.
    int Observe(const World& world, CellValue live, const LifeRule& rule);

    [[nodiscard]] const std::optional<Cycle>& Settled() const noexcept { return settled; }

    // The board as the watch compares it: the live cells and, under a rule
    // with dying states, every cell's state (0 .. 255), x outer.
    struct Snapshot {
        LiveBits Live{};
        std::vector<std::uint8_t> States;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

private:
    struct Entry {
        std::uint64_t Hash = 0;
        std::int64_t Index = -1; // generations since the watch started; -1 is an empty slot
    };
    struct Table {
        std::vector<Entry> Slots;
        std::int64_t Count = 0;
        void Clear() noexcept;
        void Insert(std::uint64_t hash, std::int64_t index);
    };

    void Remember(const World& world, CellValue live, std::uint64_t hash);
    [[nodiscard]] bool Confirms(const Table& table, std::uint64_t hash, const World& world, CellValue live,
                                const LifeRule& rule);
    // The board index generations after the watch started.
    [[nodiscard]] Snapshot Replay(std::int64_t index, const LifeRule& rule) const;
    void FindMotion(const Snapshot& start, const LifeRule& rule);
    // A lone pattern that has come back moved, at index: its own period is
    // known, and from it the board's, long before the board comes back.
    [[nodiscard]] bool ConfirmsMotion(const LiveCount& count, const World& world, CellValue live, const LifeRule& rule);
    // The live cells' shape, the same wherever the pattern stands on the
    // torus, remembered at index; nothing when no box can be told.
    [[nodiscard]] std::optional<std::uint64_t> ShapeOf(const LiveCount& count, const World& world,
                                                       CellValue live) const;
    // A world under the tail whose live value is live, as the watch compares it.
    [[nodiscard]] Snapshot SnapshotOf(const World& world, CellValue live) const;
    [[nodiscard]] World WorldOf(const Snapshot& snapshot) const;
    // The live cells' hash, and the dying cells' too under a rule with them.
    [[nodiscard]] LiveCount Count(const World& world, CellValue live) const noexcept;

    std::int64_t reach;
    std::int32_t startGeneration = 0;
    std::int64_t index = 0; // of the newest generation seen
    Table current, previous;
    std::unordered_map<std::uint64_t, std::int64_t> shapes; // the newest index of each shape
    std::deque<Snapshot> copies;                            // every CopyEvery generations, from firstCopy on
    LifeRule dyingRule;                                     // the rule since the last restart, when it has dying states
    bool dying = false;
    std::int64_t firstCopy = 0;
    std::optional<Cycle> settled;
};
