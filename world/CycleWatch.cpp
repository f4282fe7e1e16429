#include "CycleWatch.h"

#include "ShownText.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <numeric>
#include <utility>

namespace {

constexpr std::uint64_t SplitMix(std::uint64_t& state) noexcept
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Fixed random words: one per row, mixed within a column by xor (which
// vectorises beside the population's count), and one odd multiplier per
// column to combine the columns.
struct HashKeys {
    IntArray<std::uint32_t, WorldSize> Row{};
    IntArray<std::uint64_t, WorldSize> Column{};
};

constexpr HashKeys MakeKeys() noexcept
{
    HashKeys keys;
    std::uint64_t state = 0x7469'6E74'7768'6565ULL;
    for (int i = 0; i < WorldSize; ++i) {
        keys.Row[i] = static_cast<std::uint32_t>(SplitMix(state) >> 32);
        keys.Column[i] = SplitMix(state) | 1U;
    }
    return keys;
}

constexpr HashKeys Keys = MakeKeys();

[[nodiscard]] bool IsLive(const LiveBits& bits, int x, int y) noexcept
{
    return ((bits[static_cast<std::size_t>(2 * x + (y >> 6))] >> (y & 63)) & 1U) != 0;
}

// A world with the live cells at 1 and no tail, for stepping again: only
// the live cells decide the next generation's.
[[nodiscard]] World LiveWorldOf(const LiveBits& bits) noexcept
{
    World world{};
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            world[x][y] = IsLive(bits, x, y) ? 1 : 0;
        }
    }
    return world;
}

// Whether b's states are a's moved by shift (both empty for two-state rules).
[[nodiscard]] bool ShiftedStates(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                                 std::pair<int, int> shift)
{
    if (a.empty()) {
        return b.empty();
    }
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            const int mx = (x + shift.first + WorldSize) % WorldSize;
            const int my = (y + shift.second + WorldSize) % WorldSize;
            if (a[static_cast<std::size_t>(x * WorldSize + y)] != b[static_cast<std::size_t>(mx * WorldSize + my)]) {
                return false;
            }
        }
    }
    return true;
}

// The dying cells' values under one tail and rule, hashed by position: a
// value stands for one state while the tail and the rule stay (a change of
// either restarts the watch), and every other value but live is 0 here.
[[nodiscard]] std::uint64_t DyingHash(const World& world, CellValue low, CellValue live) noexcept
{
    std::uint64_t hash = 0;
    for (int x = 0; x < WorldSize; ++x) {
        const Column& column = world[x];
        std::uint32_t mixed = 0;
        for (int y = 0; y < WorldSize; ++y) {
            const CellValue v = column[y];
            const bool dying = v != 0 && v >= low && v < live;
            mixed += Keys.Row[y] * (dying ? static_cast<std::uint32_t>(v) : 0U);
        }
        hash += std::rotl(std::uint64_t{mixed} * Keys.Column[x], 29);
    }
    return hash;
}

// -50 .. 49
[[nodiscard]] int Centred(int d) noexcept
{
    d = ((d % WorldSize) + WorldSize) % WorldSize;
    return d >= WorldSize / 2 ? d - WorldSize : d;
}

// The shift that takes a onto b, if b is a moved as a whole.
[[nodiscard]] std::optional<std::pair<int, int>> ShiftBetween(const LiveBits& a, const LiveBits& b)
{
    std::vector<std::pair<int, int>> cellsA, cellsB;
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            if (IsLive(a, x, y)) {
                cellsA.emplace_back(x, y);
            }
            if (IsLive(b, x, y)) {
                cellsB.emplace_back(x, y);
            }
        }
    }
    if (cellsA.empty() || cellsA.size() != cellsB.size()) {
        return std::nullopt;
    }
    const auto [ax, ay] = cellsA.front();
    for (const auto& [bx, by] : cellsB) {
        const int dx = bx - ax, dy = by - ay;
        const bool whole = std::all_of(cellsA.begin(), cellsA.end(), [&](const std::pair<int, int>& cell) {
            return IsLive(b, (cell.first + dx + WorldSize) % WorldSize, (cell.second + dy + WorldSize) % WorldSize);
        });
        if (whole) {
            return std::pair{Centred(dx), Centred(dy)};
        }
    }
    return std::nullopt;
}

// A lone pattern that leaves a quarter of the board's columns and rows free
// is looked for as a shape each generation: every known spaceship that fits
// a board does. Ash rarely leaves such a band, so the watch of a settling soup
// costs no more. A wider pattern is named when the board comes back.
constexpr int LoneGap = WorldSize / 4;

// The first of a ring of n places after its longest run of empty ones, when
// that run is at least least long and not the whole ring. Of runs as long,
// the first.
template <typename Filled>
[[nodiscard]] std::optional<int> AfterLongestGap(int n, int least, Filled filled)
{
    int longest = 0, end = 0, run = 0;
    // Twice round, so that a run across the ring's end counts whole.
    for (int i = 0; i < 2 * n; ++i) {
        run = filled(i % n) ? 0 : run + 1;
        if (run > longest && run < n) {
            longest = run;
            end = i % n;
        }
    }
    if (longest < least || run >= n) {
        return std::nullopt;
    }
    return (end + 1) % n;
}

// A column's live cells as bits, rows 0 .. 63 and 64 .. 99: compared as
// bytes, which vectorises, then each eight bytes of 0 or 1 gathered into
// eight bits by one multiplication.
[[nodiscard]] std::pair<std::uint64_t, std::uint64_t> ColumnBits(const Column& cells, CellValue live) noexcept
{
    std::array<std::uint8_t, 104> on{};
    for (int y = 0; y < WorldSize; ++y) {
        on[static_cast<std::size_t>(y)] = cells[y] == live ? 1 : 0;
    }
    std::pair<std::uint64_t, std::uint64_t> bits{0, 0};
    for (std::size_t k = 0; k < on.size() / 8; ++k) {
        std::uint64_t eight = 0;
        for (std::size_t j = 0; j < 8; ++j) {
            eight |= std::uint64_t{on[8 * k + j]} << (8 * j);
        }
        const std::uint64_t gathered = (eight * 0x0102'0408'1020'4080U) >> 56U;
        (k < 8 ? bits.first : bits.second) |= gathered << (8 * (k % 8));
    }
    return bits;
}

// A column's 100 live bits turned so that row top comes first.
[[nodiscard]] std::pair<std::uint64_t, std::uint64_t> ColumnFrom(const LiveBits& bits, int x, int top) noexcept
{
    std::pair<std::uint64_t, std::uint64_t> turned{0, 0};
    const std::uint64_t low = bits[static_cast<std::size_t>(2 * x)];
    const std::uint64_t high = bits[static_cast<std::size_t>(2 * x + 1)];
    // Row y lands at (y - top) mod 100: two runs of rows, each moved whole.
    const auto put = [&](int from, int to, int by) {
        for (int y = from; y < to; y += 64 - (y & 63)) {
            const int end = std::min(to, y - (y & 63) + 64);
            const std::uint64_t word = y < 64 ? low : high;
            const int span = end - y;
            const std::uint64_t run = (word >> (y & 63)) & (span == 64 ? ~0ULL : (1ULL << span) - 1);
            const int at = y + by;
            if ((at & 63) + span <= 64) {
                (at < 64 ? turned.first : turned.second) |= run << (at & 63);
            } else {
                turned.first |= run << (at & 63);
                turned.second |= run >> (64 - (at & 63));
            }
        }
    };
    put(top, WorldSize, -top);
    put(0, top, WorldSize - top);
    return turned;
}

// Whether b's cells (and states) are a's moved by shift, x and y in any range.
[[nodiscard]] bool MovedBy(const LiveBits& a, const std::vector<std::uint8_t>& aStates, const LiveBits& b,
                           const std::vector<std::uint8_t>& bStates, std::pair<int, int> shift)
{
    const int dx = (shift.first % WorldSize + WorldSize) % WorldSize;
    const int dy = (shift.second % WorldSize + WorldSize) % WorldSize;
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            if (IsLive(a, x, y) != IsLive(b, (x + dx) % WorldSize, (y + dy) % WorldSize)) {
                return false;
            }
        }
    }
    return ShiftedStates(aStates, bStates, {dx, dy});
}

// Speed as Life players write it: c/4, 2c/5, (2,1)c/6.
[[nodiscard]] std::string Speed(const Motion& motion)
{
    const int ax = std::abs(motion.DX), ay = std::abs(motion.DY);
    std::string out;
    if (ax != 0 && ay != 0 && ax != ay) {
        out += '(';
        out += std::to_string(std::max(ax, ay));
        out += ',';
        out += std::to_string(std::min(ax, ay));
        out += ")c/";
        out += std::to_string(motion.Every);
        out += " oblique";
        return out;
    }
    const int far = std::max(ax, ay);
    const int common = std::gcd(far, motion.Every);
    const int cells = far / common;
    if (cells != 1) {
        out += std::to_string(cells);
    }
    out += "c/";
    out += std::to_string(motion.Every / common);
    out += ax == ay ? " diagonal" : " orthogonal";
    return out;
}

} // namespace

LiveBits LiveBitsOf(const World& world, CellValue live) noexcept
{
    LiveBits bits{};
    for (int x = 0; x < WorldSize; ++x) {
        const Column& column = world[x];
        std::uint64_t low = 0, high = 0;
        for (int y = 0; y < 64; ++y) {
            low |= static_cast<std::uint64_t>(column[y] == live) << y;
        }
        for (int y = 64; y < WorldSize; ++y) {
            high |= static_cast<std::uint64_t>(column[y] == live) << (y - 64);
        }
        bits[static_cast<std::size_t>(2 * x)] = low;
        bits[static_cast<std::size_t>(2 * x + 1)] = high;
    }
    return bits;
}

// Every generation of a run passes here, so it is compiled for the wider
// vectors too, and the widest the processor has is taken. Not under
// ThreadSanitizer: the loader calls the choosing function before the
// sanitizer's runtime is up, and its instrumentation would crash there.
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__) && !defined(__SANITIZE_THREAD__)
[[gnu::target_clones("avx512f", "avx2", "default")]]
#endif
LiveCount
CountAndHash(const World& world, CellValue live) noexcept
{
    LiveCount result;
    for (int x = 0; x < WorldSize; ++x) {
        const Column& column = world[x];
        std::uint32_t mixed = 0;
        int count = 0;
        for (int y = 0; y < WorldSize; ++y) {
            const bool on = column[y] == live;
            mixed ^= Keys.Row[y] & (0U - static_cast<std::uint32_t>(on));
            count += on ? 1 : 0;
        }
        result.Population += count;
        result.Columns[static_cast<std::size_t>(x >> 6)] |= std::uint64_t{count != 0} << (x & 63);
        // The count keeps a column from hashing like an empty one when its
        // words cancel.
        result.Hash += (std::uint64_t{mixed} << 7 ^ static_cast<std::uint64_t>(count)) * Keys.Column[x];
    }
    return result;
}

std::string CycleWords(const Cycle& cycle)
{
    std::string words;
    if (cycle.Population == 0) {
        words += "dead at ";
        words += GroupedNumber(cycle.Start);
        return words;
    }
    words += "settled at ";
    words += GroupedNumber(cycle.Start);
    words += " \u00B7 ";
    if (cycle.Moves) {
        const Motion& m = *cycle.Moves;
        words += Speed(m);
        words += ", period ";
        words += GroupedNumber(m.Every);
        words += ", moves ";
        words += std::to_string(m.DX);
        words += ',';
        words += std::to_string(m.DY);
        words += "; the board repeats every ";
        words += GroupedNumber(cycle.Period);
    } else if (cycle.Period == 1) {
        words += "still";
    } else {
        words += "period ";
        words += GroupedNumber(cycle.Period);
    }
    return words;
}

void CycleWatch::Table::Clear() noexcept
{
    Slots.clear();
    Count = 0;
}

void CycleWatch::Table::Insert(std::uint64_t hash, std::int64_t at)
{
    if (2 * (Count + 1) > static_cast<std::int64_t>(Slots.size())) {
        std::vector<Entry> old =
            std::exchange(Slots, std::vector<Entry>(std::max<std::size_t>(1024, 2 * Slots.size())));
        Count = 0;
        for (const Entry& entry : old) {
            if (entry.Index >= 0) {
                Insert(entry.Hash, entry.Index);
            }
        }
    }
    const std::size_t mask = Slots.size() - 1;
    std::size_t slot = static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
    while (Slots[slot].Index >= 0) {
        slot = (slot + 1) & mask;
    }
    Slots[slot] = {hash, at};
    ++Count;
}

CycleWatch::Snapshot CycleWatch::SnapshotOf(const World& world, CellValue live) const
{
    Snapshot snapshot{LiveBitsOf(world, live), {}};
    if (dying) {
        snapshot.States.reserve(static_cast<std::size_t>(WorldSize) * WorldSize);
        for (const Column& column : world) {
            for (const CellValue value : column) {
                snapshot.States.push_back(static_cast<std::uint8_t>(GenerationsState(value, live - 1, dyingRule)));
            }
        }
    }
    return snapshot;
}

World CycleWatch::WorldOf(const Snapshot& snapshot) const
{
    if (!dying) {
        return LiveWorldOf(snapshot.Live);
    }
    World world{};
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            world[x][y] = GenerationsValue(snapshot.States[static_cast<std::size_t>(x * WorldSize + y)], 0, dyingRule);
        }
    }
    return world;
}

LiveCount CycleWatch::Count(const World& world, CellValue live) const noexcept
{
    LiveCount count = CountAndHash(world, live);
    if (dying) {
        count.Hash ^= DyingHash(world, DyingValuesFor(live - 1, dyingRule.DyingStates()).low, live);
    }
    return count;
}

int CycleWatch::Restart(const World& world, CellValue live, std::int32_t generation, const LifeRule& rule)
{
    settled.reset();
    dying = rule.IsGenerations();
    dyingRule = rule;
    startGeneration = generation;
    index = 0;
    current.Clear();
    previous.Clear();
    copies.clear();
    shapes.clear();
    firstCopy = 0;
    const LiveCount count = Count(world, live);
    Remember(world, live, count.Hash);
    if (const std::optional<std::uint64_t> shape = ShapeOf(count, world, live)) {
        shapes[*shape] = index;
    }
    return count.Population;
}

void CycleWatch::Remember(const World& world, CellValue live, std::uint64_t hash)
{
    if (current.Count >= reach) {
        // A new epoch: the last one stays for lookups, so the last reach
        // generations at least are always in reach.
        std::swap(current, previous);
        current.Clear();
        std::int64_t oldest = index;
        for (const Entry& entry : previous.Slots) {
            if (entry.Index >= 0) {
                oldest = std::min(oldest, entry.Index);
            }
        }
        while (!copies.empty() && firstCopy + CopyEvery <= oldest) {
            copies.pop_front();
            firstCopy += CopyEvery;
        }
        // Shapes older than any copy cannot be confirmed.
        std::erase_if(shapes, [this](const auto& shape) { return shape.second < firstCopy; });
    }
    current.Insert(hash, index);
    if (index % CopyEvery == 0) {
        if (copies.empty()) {
            firstCopy = index;
        }
        copies.push_back(SnapshotOf(world, live));
    }
}

CycleWatch::Snapshot CycleWatch::Replay(std::int64_t at, const LifeRule& rule) const
{
    const std::int64_t from = at - at % CopyEvery;
    World world = WorldOf(copies[static_cast<std::size_t>((from - firstCopy) / CopyEvery)]);
    World scratch = world;
    for (std::int64_t i = from; i < at; ++i) {
        StepWorlds(world, scratch, 0, rule);
    }
    return SnapshotOf(world, 1);
}

bool CycleWatch::Confirms(const Table& table, std::uint64_t hash, const World& world, CellValue live,
                          const LifeRule& rule)
{
    if (table.Slots.empty()) {
        return false;
    }
    const std::size_t mask = table.Slots.size() - 1;
    std::optional<Snapshot> now;
    for (std::size_t slot = static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
         table.Slots[slot].Index >= 0; slot = (slot + 1) & mask) {
        const Entry& entry = table.Slots[slot];
        if (entry.Hash != hash) {
            continue;
        }
        if (!now) {
            now = SnapshotOf(world, live);
        }
        const Snapshot then = Replay(entry.Index, rule);
        if (then == *now) {
            const auto start = static_cast<std::int32_t>(static_cast<std::uint32_t>(startGeneration) +
                                                         static_cast<std::uint32_t>(entry.Index));
            int population = 0;
            for (const std::uint64_t word : then.Live) {
                population += std::popcount(word);
            }
            settled = Cycle{.Start = start,
                            .Period = static_cast<std::int32_t>(index - entry.Index),
                            .Population = population,
                            .Moves = std::nullopt};
            FindMotion(then, rule);
            return true;
        }
    }
    return false;
}

void CycleWatch::FindMotion(const Snapshot& start, const LifeRule& rule)
{
    const std::int32_t period = settled->Period;
    if (settled->Population == 0 || period < 2) {
        return;
    }
    // The generations that bring a board back moved are the multiples of the
    // smallest, and the period is one of them: only its divisors can be it.
    World world = WorldOf(start);
    World scratch = world;
    for (std::int32_t every = 1; every <= period / 2; ++every) {
        StepWorlds(world, scratch, 0, rule);
        if (period % every != 0) {
            continue;
        }
        const Snapshot moved = SnapshotOf(world, 1);
        const auto shift = ShiftBetween(start.Live, moved.Live);
        if (shift && ShiftedStates(start.States, moved.States, *shift)) {
            settled->Moves = Motion{.Every = every, .DX = shift->first, .DY = shift->second};
            return;
        }
    }
}

int CycleWatch::Observe(const World& world, CellValue live, const LifeRule& rule)
{
    const LiveCount count = Count(world, live);
    if (settled) {
        return count.Population;
    }
    ++index;
    if (!Confirms(current, count.Hash, world, live, rule) && !Confirms(previous, count.Hash, world, live, rule) &&
        !ConfirmsMotion(count, world, live, rule)) {
        Remember(world, live, count.Hash);
    }
    return count.Population;
}

std::optional<std::uint64_t> CycleWatch::ShapeOf(const LiveCount& count, const World& world, CellValue live) const
{
    // Most boards fill every column (a soup, its ash): they are told apart
    // here, from the count's own pass, at no further cost.
    const auto column = [&count](int x) {
        return ((count.Columns[static_cast<std::size_t>(x >> 6)] >> (x & 63)) & 1U) != 0;
    };
    if (std::popcount(count.Columns[0]) + std::popcount(count.Columns[1]) > WorldSize - LoneGap) {
        return std::nullopt;
    }
    const std::optional<int> left = AfterLongestGap(WorldSize, LoneGap, column);
    if (!left) {
        return std::nullopt;
    }
    // The live bits of the occupied columns only.
    LiveBits bits{};
    std::uint64_t rowsLow = 0, rowsHigh = 0;
    for (int x = 0; x < WorldSize; ++x) {
        if (!column(x)) {
            continue;
        }
        const auto [low, high] = ColumnBits(world[x], live);
        bits[static_cast<std::size_t>(2 * x)] = low;
        bits[static_cast<std::size_t>(2 * x + 1)] = high;
        rowsLow |= low;
        rowsHigh |= high;
    }
    const std::optional<int> top = AfterLongestGap(
        WorldSize, LoneGap, [&](int y) { return (((y < 64 ? rowsLow : rowsHigh) >> (y & 63)) & 1U) != 0; });
    if (!top) {
        return std::nullopt;
    }
    // Column by column from the box's left, each turned to start at its top.
    constexpr std::uint64_t First = 0x9E37'79B9'7F4A'7C15U, Second = 0xBF58'476D'1CE4'E5B9U;
    std::uint64_t hash = 0x6C69'6665'626F'6172U;
    for (int i = 0; i < WorldSize; ++i) {
        const int x = (*left + i) % WorldSize;
        if (!column(x)) {
            continue;
        }
        const std::pair<std::uint64_t, std::uint64_t> rows = ColumnFrom(bits, x, *top);
        hash = (hash ^ rows.first) * First;
        hash = (hash ^ rows.second ^ static_cast<std::uint64_t>(i)) * Second;
        hash ^= hash >> 31U;
    }
    return hash;
}

bool CycleWatch::ConfirmsMotion(const LiveCount& count, const World& world, CellValue live, const LifeRule& rule)
{
    const std::optional<std::uint64_t> shape = ShapeOf(count, world, live);
    if (!shape) {
        return false;
    }
    const auto seen = shapes.find(*shape);
    if (seen == shapes.end() || seen->second < firstCopy) {
        shapes[*shape] = index;
        return false;
    }
    std::int64_t then = seen->second;
    seen->second = index;
    const Snapshot now = SnapshotOf(world, live);
    Snapshot before = Replay(then, rule);
    std::optional<std::pair<int, int>> shift = ShiftBetween(before.Live, now.Live);
    // Not moved: a plain return, which the hashes of whole boards find.
    if (!shift || *shift == std::pair{0, 0} || !ShiftedStates(before.States, now.States, *shift)) {
        return false;
    }
    const auto moved = [](const Snapshot& a, const Snapshot& b, std::pair<int, int> by) {
        return MovedBy(a.Live, a.States, b.Live, b.States, by);
    };
    // Exact, as the rest of the watch: where a shape was missed (two gaps as
    // long), an earlier phase or a shorter period is looked for.
    std::int64_t every = index - then;
    for (std::int64_t part = 1; part < every; ++part) {
        if (every % part != 0) {
            continue;
        }
        const Snapshot later = Replay(then + part, rule);
        const auto partShift = ShiftBetween(before.Live, later.Live);
        if (partShift && moved(before, later, *partShift)) {
            every = part;
            shift = partShift;
            break;
        }
    }
    while (then > firstCopy) {
        const Snapshot earlier = Replay(then - 1, rule);
        if (!moved(earlier, Replay(then - 1 + every, rule), *shift)) {
            break;
        }
        --then;
        before = earlier;
    }
    // The board comes back when the moves add up to whole turns of the
    // torus, or sooner for a pattern the same moved by fewer of them.
    const auto turns = [](int d) { return WorldSize / std::gcd(WorldSize, std::abs(d)); };
    const int most = std::lcm(turns(shift->first), turns(shift->second));
    int times = 1;
    while (times < most &&
           (most % times != 0 || !moved(before, before, {times * shift->first, times * shift->second}))) {
        ++times;
    }
    int population = 0;
    for (const std::uint64_t word : before.Live) {
        population += std::popcount(word);
    }
    settled =
        Cycle{.Start = static_cast<std::int32_t>(static_cast<std::uint32_t>(startGeneration) +
                                                 static_cast<std::uint32_t>(then)),
              .Period = static_cast<std::int32_t>(every * times),
              .Population = population,
              .Moves = Motion{.Every = static_cast<std::int32_t>(every), .DX = shift->first, .DY = shift->second}};
    return true;
}
