// The watch for a board's cycle against a brute-force search that keeps the
// live cells of every generation and looks each new one up among them.
#include "BoardSession.h"
#include "CoreState.h"
#include "CycleWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Every cell not in state 0 and its state: the live cells at 1 and, under a
// rule with dying states, each dying cell at 2 and up, sorted.
using States = std::vector<std::tuple<int, int, int>>;

// A cell's state read the plain way for a board whose tail holds all its
// dying states: it went from live to the tail's first value and counts down.
States StatesOf(const TestBoard& board)
{
    const int dyingStates = board.rule.States() - 2;
    EXPECT_LE(dyingStates, board.tail) << "these cases keep their dying states within the tail";
    States states;
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            const CellValue v = board.current[x][y];
            if (v == board.Live()) {
                states.emplace_back(x, y, 1);
            } else if (v > 0 && v < board.Live() && board.Live() - v <= dyingStates) {
                states.emplace_back(x, y, board.Live() - v + 1);
            }
        }
    }
    return states;
}

States Moved(const States& states, int dx, int dy)
{
    States moved;
    for (const auto& [x, y, state] : states) {
        moved.emplace_back(((x + dx) % WorldSize + WorldSize) % WorldSize,
                           ((y + dy) % WorldSize + WorldSize) % WorldSize, state);
    }
    std::sort(moved.begin(), moved.end());
    return moved;
}

int Centre(int d)
{
    d = ((d % WorldSize) + WorldSize) % WorldSize;
    return d >= WorldSize / 2 ? d - WorldSize : d;
}

// Every generation's cells until they come back, then the smallest number
// of generations after the start that give the start moved.
std::optional<Cycle> BruteForce(TestBoard board, int limit)
{
    std::map<States, int> seen;
    std::vector<States> generations;
    for (int g = 0; g <= limit; ++g) {
        States cells = StatesOf(board);
        const auto [it, fresh] = seen.emplace(cells, g);
        if (!fresh) {
            const int population = static_cast<int>(
                std::count_if(cells.begin(), cells.end(), [](const auto& cell) { return std::get<2>(cell) == 1; }));
            Cycle cycle{.Start = it->second, .Period = g - it->second, .Population = population, .Moves = std::nullopt};
            const States& start = generations[static_cast<std::size_t>(cycle.Start)];
            for (int q = 1; q < cycle.Period && !cycle.Moves && population > 0; ++q) {
                const States& later = generations[static_cast<std::size_t>(cycle.Start + q)];
                for (const auto& [x, y, state] : later) {
                    const int dx = x - std::get<0>(start.front()), dy = y - std::get<1>(start.front());
                    if (later.size() == start.size() && Moved(start, dx, dy) == later) {
                        cycle.Moves = Motion{.Every = q, .DX = Centre(dx), .DY = Centre(dy)};
                        break;
                    }
                }
            }
            return cycle;
        }
        generations.push_back(std::move(cells));
        board.Step();
    }
    return std::nullopt;
}

LifeRule RuleOf(const char* text)
{
    LifeRule rule;
    std::string error;
    EXPECT_TRUE(ParseRule(text, rule, error)) << text << ": " << error;
    return rule;
}

struct Case {
    const char* Name;
    const char* Rule;
    std::vector<const char*> Picture; // empty with a seed: a soup
    std::uint64_t Seed = 0;
    int Limit = 6000;
    // What Life players know of the pattern, where they do: its period on
    // the torus, and for a spaceship its own period and cells a period.
    int Period = 0;
    std::optional<Motion> Moves = std::nullopt;
    // Where the picture's top-left cell stands (x and y), and whether a
    // second copy stands 50 cells right and down of it.
    int At = 40;
    bool Twin = false;
};

// A board of its own with the case's cells, the same cells in a test board.
struct Start {
    OwnBoard own;
    TestBoard test;
};

void Prepare(const Case& c, Start& start)
{
    start.own.Rule = start.test.rule = RuleOf(c.Rule);
    if (c.Picture.empty() && c.Seed != 0) {
        std::mt19937_64 random(c.Seed);
        FillRandom(start.own.Current, LiveValueFor(start.own.TailLength), random);
    } else {
        for (std::size_t j = 0; j < c.Picture.size(); ++j) {
            for (int i = 0; c.Picture[j][i] != '\0'; ++i) {
                if (c.Picture[j][i] != 'O') {
                    continue;
                }
                for (int copy = 0; copy <= (c.Twin ? 1 : 0); ++copy) {
                    const int x = (c.At + i + 50 * copy) % WorldSize;
                    const int y = (c.At + static_cast<int>(j) + 50 * copy) % WorldSize;
                    start.own.Current[x][y] = LiveValueFor(start.own.TailLength);
                }
            }
        }
    }
    start.own.Next = start.own.Current;
    start.test.current = start.test.next = start.own.Current;
}

class CycleWatchCases : public ::testing::TestWithParam<Case> {};

// The session runs one generation a round and says nothing until the
// generation where the cycle has closed once (for a board that moves as a
// whole, where it first comes back moved), then exactly what the brute force
// finds.
TEST_P(CycleWatchCases, TheSessionFindsWhatBruteForceFinds)
{
    const Case& c = GetParam();
    Start start;
    Prepare(c, start);
    const std::optional<Cycle> expected = BruteForce(start.test, c.Limit);

    std::mt19937_64 random(1);
    BoardSession session(start.own.View(), random);
    session.StartRun();
    const std::int32_t closes = !expected         ? c.Limit
                                : expected->Moves ? expected->Start + expected->Moves->Every
                                                  : expected->Start + expected->Period;
    for (std::int32_t g = 1; g <= closes; ++g) {
        ASSERT_FALSE(session.Settled()) << "claimed at generation " << g - 1;
        session.RunRound({}, std::chrono::hours(1), 1);
        ASSERT_EQ(start.own.Generation, g);
    }
    EXPECT_EQ(session.Settled(), expected);
    if (c.Period != 0) {
        ASSERT_TRUE(expected);
        EXPECT_EQ(expected->Period, c.Period);
        EXPECT_EQ(expected->Moves, c.Moves);
    }
}

const char* const Glider[] = {".O.", "..O", "OOO"};

INSTANTIATE_TEST_SUITE_P(
    Boards, CycleWatchCases,
    ::testing::Values(
        Case{"Empty", "B3/S23", {}, 0, 10, 1}, Case{"Block", "B3/S23", {"OO", "OO"}, 0, 10, 1},
        Case{"Beehive", "B3/S23", {".OO.", "O..O", ".OO."}, 0, 10, 1}, Case{"Blinker", "B3/S23", {"OOO"}, 0, 10, 2},
        Case{"Pulsar",
             "B3/S23",
             {"..OOO...OOO..", ".............", "O....O.O....O", "O....O.O....O", "O....O.O....O", "..OOO...OOO..",
              ".............", "..OOO...OOO..", "O....O.O....O", "O....O.O....O", "O....O.O....O", ".............",
              "..OOO...OOO.."},
             0,
             100,
             3},
        Case{"Pentadecathlon", "B3/S23", {"OOOOOOOOOO"}, 0, 200, 15},
        // Down and to the right a cell every 4 generations: round the
        // torus in 400.
        Case{"Glider", "B3/S23", {".O.", "..O", "OOO"}, 0, 1000, 400, Motion{4, 1, 1}},
        // Left two cells every 4: round in 200.
        Case{"Lwss", "B3/S23", {".O..O", "O....", "O...O", "OOOO."}, 0, 1000, 200, Motion{4, -2, 0}},
        // Named wherever it flies: across the rows of two words, across the
        // torus's edges.
        Case{"GliderAcrossWords", "B3/S23", {".O.", "..O", "OOO"}, 0, 1000, 400, Motion{4, 1, 1}, 62},
        Case{"GliderAcrossTheEdge", "B3/S23", {".O.", "..O", "OOO"}, 0, 1000, 400, Motion{4, 1, 1}, 98},
        // Two gliders half the torus apart: the board repeats when each has
        // flown half round, in 200.
        Case{"TwinGliders", "B3/S23", {".O.", "..O", "OOO"}, 0, 1000, 200, Motion{4, 1, 1}, 40, true},
        // A spark beside a glider dies at once: the spaceship's phases repeat
        // from generation 1, not 0.
        Case{"GliderAndSpark",
             "B3/S23",
             {".O.....", "..O....", "OOO....", ".......", ".......", "......O"},
             0,
             1000,
             400,
             Motion{4, 1, 1}},
        // Up a cell every 10 generations: round the torus in 1 000.
        Case{"Copperhead",
             "B3/S23",
             {".OO..OO.", "...OO...", "...OO...", "O.O..O.O", "O......O", "........", "O......O", ".OO..OO.",
              "..OOOO..", "........", "...OO...", "...OO..."},
             0,
             2000,
             1000,
             Motion{10, 0, -1}},
        Case{"DyingDomino", "B3/S23", {"OO"}}, Case{"RPentomino", "B3/S23", {".OO", "OO.", ".O."}, 0, 8000},
        Case{"Soup", "B3/S23", {}, 2026, 20000}, Case{"OtherSoup", "B3/S23", {}, 7, 20000},
        Case{"HighLifeSoup", "B36/S23", {}, 11, 20000}, Case{"TwoByTwoSoup", "B36/S125", {}, 5, 20000},
        Case{"LifeWithoutDeathR", "B3/S012345678", {".OO", "OO.", ".O."}, 0, 3000},
        Case{"SeedsDomino", "B2/S", {"O", "O"}, 0, 400},
        Case{"B0Rule", "B0123478/S34678", {".OO", "OO.", ".O."}, 0, 3000},
        // Generations rules: the dying cells are part of the board's state.
        Case{"BriansBrainCell", "/2/3", {"O"}, 0, 10, 1}, Case{"StarWarsBlinker", "345/2/4", {"OOO"}, 0, 100},
        Case{"BriansBrainSoup", "/2/3", {}, 3, 400}, Case{"StarWarsSoup", "345/2/4", {}, 4, 1500},
        Case{"LinesSoup", "012345/458/3", {}, 5, 1500}, Case{"SediMentalSoup", "45678/25678/4", {}, 6, 1500},
        Case{"BloomerangSoup", "234/34678/24", {}, 8, 1500}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.Name); });

// A lone cell under a Generations rule dies and then spends the rule's dying
// states before the board is empty: dead at States() - 1, not at 1 as its
// live cells alone would say.
TEST(CycleWatchTest, AGenerationsBoardIsDeadOnlyOnceItsDyingCellsAreGone)
{
    for (const char* text : {"/2/3", "345/2/4", "12345/45678/8", "B3/S23"}) {
        SCOPED_TRACE(text);
        OwnBoard own;
        own.Rule = RuleOf(text);
        own.Current[50][50] = own.Next[50][50] = LiveValueFor(own.TailLength);
        std::mt19937_64 random(1);
        BoardSession session(own.View(), random);
        session.StartRun();
        for (int g = 0; g < 40 && !session.Settled(); ++g) {
            session.RunRound({}, std::chrono::hours(1), 1);
        }
        ASSERT_TRUE(session.Settled());
        EXPECT_EQ(session.Settled()->Start, own.Rule.States() - 1);
        EXPECT_EQ(session.Settled()->Population, 0);
    }
}

// Epochs of a few generations still find short periods exactly, however long
// the way there, and never claim a longer one they cannot see whole.
TEST(CycleWatchTest, ShortEpochsFindShortPeriodsAndClaimNothingElse)
{
    for (const std::uint64_t seed : {3U, 2026U}) {
        TestBoard board;
        std::mt19937_64 random(seed);
        FillRandom(board.current, board.Live(), random);
        board.next = board.current;
        const std::optional<Cycle> expected = BruteForce(board, 20000);
        ASSERT_TRUE(expected);
        CycleWatch watch(8);
        watch.Restart(board.current, board.Live(), 0);
        for (int g = 1; g <= expected->Start + expected->Period; ++g) {
            board.Step();
            EXPECT_EQ(watch.Observe(board.current, board.Live(), board.rule), CountCells(board.current, board.Live()));
        }
        if (expected->Period <= 8) {
            EXPECT_EQ(watch.Settled(), expected) << "seed " << seed;
        } else {
            EXPECT_FALSE(watch.Settled()) << "seed " << seed;
        }
    }
    // A glider's board comes back in 400, out of this watch's reach, but
    // the glider itself comes back moved in 4: the whole cycle follows from
    // that, exactly, at generation 4.
    TestBoard glider;
    glider.SetLive(PictureCells(Glider, 10, 10));
    CycleWatch watch(64);
    watch.Restart(glider.current, glider.Live(), 0);
    for (int g = 1; g <= 4; ++g) {
        EXPECT_FALSE(watch.Settled()) << "at " << g - 1;
        glider.Step();
        (void)watch.Observe(glider.current, glider.Live(), glider.rule);
    }
    EXPECT_EQ(watch.Settled(), (Cycle{.Start = 0, .Period = 400, .Population = 5, .Moves = Motion{4, 1, 1}}));
}

// Edits, rule changes and undo start the watch afresh; a tail change keeps
// the live cells and the watch; a step watches as a run does.
TEST(CycleWatchTest, TheWatchStartsAfreshOnEveryNewBoard)
{
    OwnBoard own;
    own.Current[10][10] = own.Current[11][10] = own.Current[12][10] = LiveValueFor(own.TailLength);
    own.Next = own.Current;
    std::mt19937_64 random(1);
    BoardSession session(own.View(), random);
    session.Step({});
    EXPECT_FALSE(session.Settled());
    session.Step({});
    const Cycle blinker{.Start = 0, .Period = 2, .Population = 3, .Moves = std::nullopt};
    EXPECT_EQ(session.Settled(), blinker);

    session.ChangeTail(20);
    EXPECT_EQ(session.Settled(), blinker);

    session.Toggle(50, 50); // a lone cell, dead the next generation
    EXPECT_FALSE(session.Settled());
    session.Step({});
    session.Step({});
    EXPECT_FALSE(session.Settled());
    session.Step({});
    EXPECT_EQ(session.Settled(), (Cycle{.Start = 3, .Period = 2, .Population = 3, .Moves = std::nullopt}));

    session.Undo();
    EXPECT_FALSE(session.Settled());
    session.Step({});
    session.Step({});
    ASSERT_TRUE(session.Settled());
    session.ChangeRule(RuleOf("B36/S23"));
    EXPECT_FALSE(session.Settled());
    session.Reset(ResetKind::Dead);
    session.Step({});
    EXPECT_EQ(session.Settled(), (Cycle{.Start = 0, .Period = 1, .Population = 0, .Moves = std::nullopt}));
}

TEST(CycleWatchTest, WordsAsPlayersSayThem)
{
    struct Words {
        Cycle Of;
        const char* Said;
    };
    const Words table[] = {
        {{.Start = 130, .Period = 1, .Population = 0, .Moves = std::nullopt}, "dead at 130"},
        {{.Start = 2324, .Period = 2, .Population = 61, .Moves = std::nullopt},
         "settled at 2\u2009324 \u00B7 period 2"},
        {{.Start = 0, .Period = 1, .Population = 4, .Moves = std::nullopt}, "settled at 0 \u00B7 still"},
        {{.Start = 0, .Period = 400, .Population = 5, .Moves = Motion{4, 1, 1}},
         "settled at 0 \u00B7 c/4 diagonal, period 4, moves 1,1; the board repeats every 400"},
        {{.Start = 9, .Period = 200, .Population = 9, .Moves = Motion{4, -2, 0}},
         "settled at 9 \u00B7 c/2 orthogonal, period 4, moves -2,0; the board repeats every 200"},
        {{.Start = 1000000, .Period = 100, .Population = 9, .Moves = Motion{5, 0, 2}},
         "settled at 1\u2009000\u2009000 \u00B7 2c/5 orthogonal, period 5, moves 0,2; the board repeats every 100"},
        {{.Start = 1, .Period = 6000, .Population = 9, .Moves = Motion{60, 2, -1}},
         "settled at 1 \u00B7 (2,1)c/60 oblique, period 60, moves 2,-1; the board repeats every 6\u2009000"},
    };
    for (const Words& w : table) {
        EXPECT_EQ(CycleWords(w.Of), w.Said);
    }
}

} // namespace

// Stop when settled ends a run on the generation where the cycle has shown
// once whole, at Fast and with a pause; off, the run goes on.
TEST(CycleWatchTest, StopWhenSettledEndsTheRunWhereTheCycleCloses)
{
    for (const std::uint64_t seed : {2026U, 7U}) {
        for (const std::int32_t pause : {0, 5}) {
            Start start;
            Prepare(Case{"Soup", "B3/S23", {}, seed}, start);
            const std::optional<Cycle> expected = BruteForce(start.test, 20000);
            ASSERT_TRUE(expected);
            std::mt19937_64 random(1);
            BoardSession session(start.own.View(), random);
            EXPECT_FALSE(session.StopWhenSettled());
            session.SetPause(pause);
            session.SetStopWhenSettled(true);
            session.StartRun();
            BoardChange last;
            for (int rounds = 0; session.Running() && rounds < 100000; ++rounds) {
                last = session.RunRound({});
            }
            EXPECT_FALSE(session.Running());
            EXPECT_TRUE(last.RunEnded);
            EXPECT_EQ(start.own.Generation, expected->Start + expected->Period)
                << "seed " << seed << " pause " << pause;

            // Run again from there: one whole period more, and it stops again.
            const std::int32_t closed = start.own.Generation;
            session.StartRun();
            for (int rounds = 0; session.Running() && rounds < 100000; ++rounds) {
                last = session.RunRound({});
            }
            EXPECT_TRUE(last.RunEnded);
            EXPECT_EQ(start.own.Generation, closed + expected->Period);

            // Off, a run from there runs on.
            session.SetStopWhenSettled(false);
            session.StartRun();
            session.RunRound({}, std::chrono::hours(1), 10);
            EXPECT_TRUE(session.Running());
            EXPECT_EQ(start.own.Generation, closed + expected->Period + (pause > 0 ? 1 : 10));

            // Turned on again past a period of this run, mid-run: the run ends at the next round.
            while (start.own.Generation < closed + 2 * expected->Period + 10) {
                session.RunRound({}, std::chrono::hours(1), expected->Period + 10);
            }
            ASSERT_TRUE(session.Running());
            const std::int32_t turnedOn = start.own.Generation;
            session.SetStopWhenSettled(true);
            EXPECT_TRUE(session.RunRound({}).RunEnded);
            EXPECT_FALSE(session.Running());
            EXPECT_EQ(start.own.Generation, turnedOn);

            // Off: the same board runs past the close.
            session.SetStopWhenSettled(false);
            session.Reset(ResetKind::Beginning);
            session.StartRun();
            while (start.own.Generation <= expected->Start + expected->Period) {
                session.RunRound({});
            }
            EXPECT_TRUE(session.Running());
        }
    }
}

// A go-to that stop when settled ends early says where, why and before
// what; one that reaches its generation, or a run with no target, says
// nothing.
TEST(CycleWatchTest, AGoToThatStopWhenSettledEndsSaysSo)
{
    struct Row {
        std::vector<const char*> Picture;
        std::int32_t Target;
        std::int32_t StopsAt;
        const char* Said;
    };
    const Row rows[] = {
        {{"OOO"}, 1000, 2, "settled at 0 \u00B7 period 2: stopped before generation 1\u2009000"},
        {{".O.", "..O", "OOO"},
         1000,
         400,
         "settled at 0 \u00B7 c/4 diagonal, period 4, moves 1,1; the board repeats every 400: stopped before "
         "generation 1\u2009000"},
        {{"OOO"}, 2, 2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Said);
        OwnBoard own;
        for (std::size_t j = 0; j < row.Picture.size(); ++j) {
            for (int i = 0; row.Picture[j][i] != '\0'; ++i) {
                if (row.Picture[j][i] == 'O') {
                    own.Current[40 + i][40 + static_cast<int>(j)] = LiveValueFor(own.TailLength);
                }
            }
        }
        own.Next = own.Current;
        std::mt19937_64 random(1);
        BoardSession session(own.View(), random);
        session.SetStopWhenSettled(true);
        ASSERT_TRUE(session.RunTo(row.Target));
        while (session.Running()) {
            session.RunRound({});
        }
        EXPECT_EQ(own.Generation, row.StopsAt);
        EXPECT_EQ(session.StoppedShort(), row.Said);
        // A new run forgets it; a plain run that W ends has no target to fall short of.
        session.StartRun();
        EXPECT_EQ(session.StoppedShort(), "");
        while (session.Running()) {
            session.RunRound({});
        }
        EXPECT_EQ(session.StoppedShort(), "");
    }
}

// A glider is known at generation 4, its board's cycle closes at 400: from
// there the graph shows the way to the close, as for any settled board.
TEST(CycleWatchTest, TheGraphOfASpaceshipEndsWhereItsBoardComesBack)
{
    OwnBoard own;
    for (const auto& [x, y] : {std::pair{41, 40}, {42, 41}, {40, 42}, {41, 42}, {42, 42}}) {
        own.Current[x][y] = LiveValueFor(own.TailLength);
    }
    own.Next = own.Current;
    std::mt19937_64 random(1);
    BoardSession session(own.View(), random);
    session.RunTo(1000);
    while (session.Running()) {
        session.RunRound({});
    }
    ASSERT_EQ(own.Generation, 1000);
    EXPECT_EQ(session.Populations().View(100, own.Generation).Generations, std::uint64_t{401});
    EXPECT_EQ(session.SettledColumn(session.Populations().View(100, own.Generation)), 0);
}

// The graph's mark belongs to the record: undo and redo bring it back with
// the graph though the watch starts afresh; a branch from before it drops it.
TEST(CycleWatchTest, TheMarkWhereTheCycleStartsFollowsTheRecord)
{
    OwnBoard own;
    own.Current[10][10] = LiveValueFor(own.TailLength); // a lone cell: dead at 1
    own.Current[40][40] = own.Current[41][40] = own.Current[42][40] = LiveValueFor(own.TailLength);
    own.Next = own.Current;
    std::mt19937_64 random(1);
    BoardSession session(own.View(), random);
    const auto column = [&] { return session.SettledColumn(session.Populations().View(100, own.Generation)); };
    for (int g = 0; g < 6; ++g) {
        session.Step({});
    }
    ASSERT_EQ(session.Settled(), (Cycle{.Start = 1, .Period = 2, .Population = 3, .Moves = std::nullopt}));
    EXPECT_EQ(column(), 1); // one column a generation from generation 0
    session.Reset(ResetKind::Dead);
    EXPECT_EQ(column(), -1);
    session.Undo();
    EXPECT_FALSE(session.Settled());
    EXPECT_EQ(column(), 1);
    // Back to generation 0: the mark is beyond what the graph shows.
    for (int g = 0; g < 6; ++g) {
        session.Undo();
    }
    ASSERT_EQ(own.Generation, 0);
    EXPECT_EQ(column(), -1);
    session.Redo();
    session.Redo();
    EXPECT_EQ(column(), 1);
    // An edit at generation 0 starts a branch before the mark.
    session.Undo();
    session.Undo();
    session.Toggle(70, 70);
    session.Step({});
    session.Step({});
    EXPECT_EQ(column(), -1);
}
