/*
 * Checks the cellular-automaton rule on a 100 by 100 board that wraps at its edges. A cell holding
 * tail + 1 is live, 1 to tail is fading, and 0 is dead. The first tests work small boards by hand,
 * through the free functions or a TestBoard. The parameterised ones run each kernel the processor
 * supports and compare its boards with a reference implementation, and its returned counts with a
 * recount. A step reads neighbours from the current world but counts down the value already in the
 * next world, so tests fill both before stepping.
 */
#include "CoreState.h"
#include "RuleKernels.h"
#include "RuleReference.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// Names the kernel in test output rather than its bytes.
namespace RuleKernels {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// Kernel itself.
inline void PrintTo(Kernel kernel, std::ostream* out)
{
    // Indexed by the enumerator's number, so the order here must follow the enum's, and a new
    // kernel needs its own entry.
    const char* names[] = {"Automatic", "Portable", "Avx2", "Avx512", "WasmSimd"};
    *out << names[static_cast<int>(kernel)];
}
} // namespace RuleKernels

namespace {

TEST(RuleTest, CornerCellSeesItsEightNeighboursAcrossTheEdges)
{
    World world{};
    const std::pair<int, int> neighbours[] = {{99, 99}, {99, 0}, {99, 1}, {0, 99}, {0, 1}, {1, 99}, {1, 0}, {1, 1}};
    for (const auto& [x, y] : neighbours) {
        world[x][y] = 51;
        // The probe sits one column off the cells being set but near row 50, while those lie in
        // rows 99, 0 and 1. For x = 99 it looks at columns 97 to 99 and rows 49 to 51, and finds
        // nothing.
        EXPECT_EQ(CountLiveNeighbours(world, x == 99 ? 98 : 2, 50, 51), 0) << "far cells see nothing";
    }
    EXPECT_EQ(CountLiveNeighbours(world, 0, 0, 51), 8);
    // The same eight cells hold 51, which is above 21 yet not counted: live is tested by equality,
    // not as a threshold.
    EXPECT_EQ(CountLiveNeighbours(world, 0, 0, 21), 0) << "live is the live value of the tail in force";

    world[0][0] = 51;   // the cell itself never counts
    world[99][99] = 50; // a fading cell is not live
    world[99][0] = 52;
    // Two of the eight no longer hold 51, one being just below at 50 and one just above at 52, so
    // 6 remain.
    EXPECT_EQ(CountLiveNeighbours(world, 0, 0, 51), 6);
}

TEST(RuleTest, BoardWrappersWorkOnTheProcessWideWorlds)
{
    // The argument is the tail, so a live cell is 21 in this test.
    ClearWorldState(20);
    for (const int y : {40, 41, 42}) {
        // Both worlds get the blinker, as neighbours are read from CurrentWorld while a dying cell
        // counts down from what NextWorld holds.
        CurrentWorld[50][y] = NextWorld[50][y] = 21;
    }
    // The middle cell sees only the two ends, and the cell beside it sees all three, which is why
    // it is born below.
    EXPECT_EQ(CountLiveNeighbours(50, 41), 2);
    EXPECT_EQ(CountLiveNeighbours(49, 41), 3);
    ComputeNextGeneration();
    EXPECT_EQ(NextWorld[50][40], 20) << "dies at the tail in force";
    EXPECT_EQ(NextWorld[49][41], 21);
    // Computing writes NextWorld alone. Readers of CurrentWorld see the old generation until the
    // commit copies it over.
    EXPECT_EQ(CurrentWorld[49][41], 0) << "the commit has not happened yet";
    CommitNextGeneration();
    EXPECT_EQ(CurrentWorld, NextWorld);
    // These worlds outlive the test, so they are emptied again for whichever test runs next in the
    // process.
    ClearWorldState();
}

TEST(RuleTest, GlidersCrossEveryEdgeOfTheTorus)
{
    struct Case {
        const char* name;
        const char* picture[3];
        int dx, dy;    // the step the glider takes every four generations
        int left, top; // start: one or two cells from the edge it crosses
    };
    // Each picture is three cells wide. The one starting at column 97 fills 97 to 99, so its first
    // step to the right already wraps, and the one at column 0 wraps with its first step to the
    // left.
    const Case cases[] = {
        {"NW over the top-left corner", {"OOO", "O..", ".O."}, -1, -1, 1, 1},
        {"NE over the right edge", {"OOO", "..O", ".O."}, 1, -1, 97, 50},
        {"SE over the bottom edge", {".O.", "..O", "OOO"}, 1, 1, 40, 97},
        {"SW over the left edge", {".O.", "O..", "OOO"}, -1, 1, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        board.SetLive(PictureCells(c.picture, c.left, c.top));
        ExpectTravels(board, c.picture, c.left, c.top, c.dx, c.dy, 6);
    }
}

TEST(RuleTest, BlinkerOuterCellsAlternateBetweenLiveAndFreshlyDead)
{
    TestBoard board;
    board.SetLive({{50, 40}, {50, 41}, {50, 42}});
    for (int generation = 1; generation <= 4; ++generation) {
        board.Step();
        // The blinker starts along y at x = 50, lies along x after every odd generation and is
        // back along y after every even one. An end that dies drops from 51 to 50 and is reborn
        // one step later, so it never fades further.
        const bool vertical = generation % 2 == 0;
        const World& w = board.current;
        EXPECT_EQ(w[50][41], 51);
        EXPECT_EQ(w[50][40], vertical ? 51 : 50);
        EXPECT_EQ(w[50][42], vertical ? 51 : 50);
        EXPECT_EQ(w[49][41], vertical ? 50 : 51);
        EXPECT_EQ(w[51][41], vertical ? 50 : 51);
    }
}

TEST(RuleTest, SingleCellsCountDownTheirTail)
{
    struct Case {
        const char* name;
        std::int32_t tail;
        CellValue current, next; // the cell has no live neighbours
        CellValue expected;
    };
    // The rows follow one order of decisions for a cell without live neighbours. If current is
    // above live, next is left alone, as with 90 and 77. Otherwise next is counted down and held
    // at 0 or more: 12 gives 11, and INT_MIN gives 0 without being decremented, which would
    // overflow.
    const Case cases[] = {
        {"a lone live cell dies at the tail length", 50, 51, 51, 50},
        {"a fading cell counts down", 50, 30, 30, 29},
        {"a dead cell stays 0", 50, 0, 0, 0},
        {"a negative value becomes 0", 50, -3, -3, 0},
        {"the smallest value becomes 0", 50, INT_MIN, INT_MIN, 0},
        {"a value above live keeps NextWorld's value", 50, 90, 77, 77},
        {"the largest value keeps NextWorld's value", 50, INT_MAX, INT_MIN, INT_MIN},
        {"tail 0: a dying cell goes straight to 0", 0, 1, 1, 0},
        {"countdown runs on NextWorld, not CurrentWorld", 50, 0, 12, 11},
        {"a cell switched off from live fades from the tail", 50, 0, 51, 50},
        {"a fading cell cleared by an edit goes on counting", 50, 0, 8, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoard board;
        board.tail = c.tail;
        board.current[10][20] = c.current;
        board.next[10][20] = c.next;
        board.Step();
        // The result is read from current, so Step has to commit as well as compute.
        EXPECT_EQ(board.current[10][20], c.expected);
    }
}

TEST(RuleTest, BirthNeedsExactlyThreeLiveNeighboursWhateverTheCellHeld)
{
    // All of these lie below the live value 51, so each stands for a cell that can be born. The
    // negative ones show that an odd old value does not hinder a birth.
    const CellValue startValues[] = {0, 1, 25, 50, -3, INT_MIN};
    for (const CellValue start : startValues) {
        for (int neighbours = 0; neighbours <= 8; ++neighbours) {
            World current{}, next{};
            current[50][50] = next[50][50] = start;
            const std::pair<int, int> around[] = {{49, 49}, {50, 49}, {51, 49}, {49, 50},
                                                  {51, 50}, {49, 51}, {50, 51}, {51, 51}};
            // Makes the first so many entries of the list live, so every count from 0 to 8 is met,
            // in one arrangement each.
            for (int i = 0; i < neighbours; ++i) {
                current[around[i].first][around[i].second] = 51;
            }
            ComputeNextGeneration(current, next, 50, LifeRule::Conway());
            // What the cell becomes without a birth: 25 gives 24, 1 gives 0, and -3 and INT_MIN
            // both give 0.
            const CellValue faded = start > 0 ? start - 1 : 0;
            EXPECT_EQ(next[50][50], neighbours == 3 ? 51 : faded)
                << "start " << start << ", " << neighbours << " neighbours";
        }
    }
}

TEST(RuleTest, LiveCellSurvivesWithTwoOrThree)
{
    for (int neighbours = 0; neighbours <= 8; ++neighbours) {
        World current{}, next{};
        current[0][0] = next[0][0] = 51;
        // The cell is in the corner, so five of its eight neighbours are reached only across an
        // edge. Survival is thereby checked together with the wrap-around.
        const std::pair<int, int> around[] = {{99, 99}, {0, 99}, {1, 99}, {99, 0}, {1, 0}, {99, 1}, {0, 1}, {1, 1}};
        for (int i = 0; i < neighbours; ++i) {
            current[around[i].first][around[i].second] = 51;
        }
        ComputeNextGeneration(current, next, 50, LifeRule::Conway());
        EXPECT_EQ(next[0][0], neighbours == 2 || neighbours == 3 ? 51 : 50) << neighbours;
    }
}

// Every kernel, forced in turn, for a table of rules and random ones, on
// random worlds with tails and values no rule writes.
class RuleKernelTest : public testing::TestWithParam<RuleKernels::Kernel> {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so an unsupported kernel is never
        // called.
        if (!RuleKernels::Available(GetParam())) {
            GTEST_SKIP() << "this processor cannot run this kernel";
        }
    }
    // A forced kernel stays in force beyond the test. Undoing it here also covers a test that left
    // early through a failed ASSERT.
    void TearDown() override { RuleKernels::Force(RuleKernels::Kernel::Automatic); }
};

// Builds the rules in order: ten by count alone, four that name neighbour arrangements by letter,
// six random ones, then rules with dying states derived from those. The table of derived rules
// refers to the earlier ones by position, so inserting a rule changes what it picks.
std::vector<reference::Rule> RulesToCheck()
{
    using reference::Totalistic;
    std::vector<reference::Rule> rules = {
        Totalistic("3", "23"),        Totalistic("36", "23"),
        Totalistic("2", ""),          Totalistic("3678", "34678"),
        Totalistic("0", "8"),         Totalistic("01", ""),
        Totalistic("3", "012345678"), Totalistic("0123", "01234"),
        Totalistic("", ""),           Totalistic("012345678", "012345678"),
    };
    // Fills in a rule from pairs of neighbour count and letters. "*" takes every arrangement of
    // that count, "ce" only those two, and "-a" all but a. Counts not listed keep the default of a
    // new rule.
    const auto hensel = [](std::initializer_list<std::pair<int, const char*>> birth,
                           std::initializer_list<std::pair<int, const char*>> survival) {
        reference::Rule rule;
        for (const auto& [count, part] : birth) {
            rule.birth[static_cast<std::size_t>(count)] = std::string(part);
        }
        for (const auto& [count, part] : survival) {
            rule.survival[static_cast<std::size_t>(count)] = std::string(part);
        }
        return rule;
    };
    rules.push_back(
        hensel({{2, "-a"}, {5, "*"}}, {{1, "e"}, {2, "-a"}, {3, "*"}, {5, "*"}, {6, "*"}, {7, "*"}, {8, "*"}}));
    rules.push_back(hensel({{3, "*"}}, {{2, "*"}, {3, "-a"}, {4, "ei"}, {6, "*"}}));
    rules.push_back(hensel({{2, "n"}, {3, "*"}}, {{2, "*"}, {3, "-q"}}));
    rules.push_back(hensel({{0, "*"}, {2, "ce"}, {3, "ai"}}, {{2, "-ek"}, {3, "*"}, {4, "tw"}}));
    // Random rules: each count none, all, some letters or all but some.
    std::mt19937 random(99);
    // The generator has a fixed seed and is used through % alone, not through a library
    // distribution, so the same six rules come out on every platform.
    for (int i = 0; i < 6; ++i) {
        reference::Rule rule;
        for (auto* parts : {&rule.birth, &rule.survival}) {
            for (int count = 0; count <= 8; ++count) {
                std::string part;
                const unsigned kind = random() % 4;
                const int letters = reference::LetterCount[count];
                // Kind 0 leaves the count out, 1 takes all of it, 2 lists letters and 3 excludes
                // them. A count without letters can only be taken whole or left out, so kinds 2
                // and 3 become "*" there.
                if (kind == 1 || (kind >= 2 && letters == 0)) {
                    part.assign(1, '*');
                } else if (kind >= 2) {
                    if (kind == 3) {
                        part.push_back('-');
                    }
                    for (int l = 0; l < letters; ++l) {
                        if (random() % 3 == 0) {
                            part += reference::LetterOrder[l];
                        }
                    }
                    // No letter may have been drawn. An empty part would then mean "none", and a
                    // lone "-" would exclude nothing, so both are turned into "*".
                    if (part.empty() || part == "-") {
                        part.assign(1, '*');
                    }
                }
                (*parts)[static_cast<std::size_t>(count)] = part;
            }
        }
        rules.push_back(rule);
    }
    // Generations rules: dying states fewer than, as many as and more than
    // the tails below hold, up to the most states a rule has.
    const std::pair<std::size_t, int> generations[] = {
        {2, 3}, {2, 4}, {0, 25}, {4, 3}, {13, 5}, {12, 101}, {1, 102}, {17, 256}, {3, 52},
    };
    // Taken before the loop appends, so that the indices keep referring to the twenty two-state
    // rules and not to rules derived from them.
    const std::size_t twoState = rules.size();
    for (const auto& [index, states] : generations) {
        // A copy, not a reference: the push_back below may move the vector's storage.
        reference::Rule rule = rules.at(index < twoState ? index : twoState - 1);
        rule.states = states;
        rules.push_back(rule);
    }
    {
        reference::Rule starWars = Totalistic("2", "345");
        starWars.states = 4;
        rules.push_back(starWars);
    }
    return rules;
}

TEST_P(RuleKernelTest, AgreesWithTheReferenceOnRandomWorlds)
{
    const RuleKernels::Kernel kernel = GetParam();
    std::mt19937 random(2024);
    for (const reference::Rule& checked : RulesToCheck()) {
        LifeRule rule;
        std::string error;
        // The rule goes to the kernels by way of its text, so a disagreement between the parser
        // and the reference shows up here too.
        ASSERT_TRUE(ParseRule(checked.Text(), rule, error)) << error;
        // Two of the states are dead and live, and the rest are dying: 4 states give 2.
        const int dyingStates = checked.states - 2;
        for (const std::int32_t tail : {0, 1, 2, 50, 99, 100}) {
            if ((tail == 2 || tail == 99) && dyingStates == 0) {
                continue; // nothing new for a two-state rule
            }
            for (int trial = 0; trial < 3; ++trial) {
                SCOPED_TRACE(testing::Message() << checked.Text() << ", tail " << tail << ", trial " << trial);
                World current{}, next{};
                const CellValue live = tail + 1;
                // Dense live cells keep every neighbourhood in play; the
                // rest spreads over fading, out-of-range and extreme values,
                // but for the last trial, which keeps within 16 bits (where
                // the WebAssembly kernel works in narrower lanes).
                std::uniform_int_distribution<int> kind(0, trial == 2 ? 7 : 9);
                // A distribution needs its lower bound no greater than its upper, so tail 0 gets
                // the range 1 to 1. The draw below does not use it then.
                std::uniform_int_distribution<CellValue> fading(1, tail > 0 ? tail : 1);
                std::uniform_int_distribution<CellValue> any(INT_MIN, INT_MAX);
                // Kinds 0 to 3 make a cell live four times in ten, or four in eight in the last
                // trial, whose kinds stop at 7 and so leave out the extreme and unrestricted
                // values.
                auto draw = [&]() -> CellValue {
                    switch (kind(random)) {
                    case 0:
                    case 1:
                    case 2:
                    case 3: return live;
                    case 4: return 0;
                    case 5: return tail > 0 ? fading(random) : 0;
                    case 6: return live + 1;
                    // Runs from the tail down to one past the last dying state. With tail 2 and 23
                    // dying states that is 2 down to -22.
                    case 7:
                        // Dying below 0 where the tail is short, and beyond.
                        return dyingStates > 0 && random() % 2 == 0
                                   ? tail - static_cast<CellValue>(random() % static_cast<unsigned>(dyingStates + 2))
                                   : -1;
                    case 8: return random() % 2 == 0 ? INT_MIN : INT_MAX;
                    default: return any(random);
                    }
                };
                for (int x = 0; x < WorldSize; ++x) {
                    for (int y = 0; y < WorldSize; ++y) {
                        current[x][y] = draw();
                        // The first trial has both worlds alike, as after a commit. In the others
                        // they differ, as after an edit, which catches a kernel that counts down
                        // from the wrong world.
                        next[x][y] = trial == 0 ? current[x][y] : draw();
                    }
                }
                // An empty patch, so that B0 rules meet cells with no live neighbour.
                for (int x = 10; x < 16; ++x) {
                    for (int y = 20; y < 26; ++y) {
                        current[x][y] = 0;
                    }
                }
                // This and the copy for viaRun must come before ComputeNextGeneration, which
                // overwrites next, its own input.
                const World expected = reference::NextGeneration(current, next, tail, checked);
                const World before = current;
                World viaRun = next;

                const int runCount = RuleKernels::Run(kernel, current, viaRun, tail, rule);
                // The same step again through the public function, which takes no kernel and so
                // has to be told by Force. Both ways must give the same board and count.
                RuleKernels::Force(kernel);
                const int count = ComputeNextGeneration(current, next, tail, rule);

                ASSERT_EQ(current, before) << "the rule only reads the current world";
                ASSERT_EQ(runCount, CountCells(expected, live));
                ASSERT_EQ(count, runCount);
                // Compared cell by cell so that a failure names the first differing cell instead
                // of printing two whole worlds.
                for (int x = 0; x < WorldSize; ++x) {
                    for (int y = 0; y < WorldSize; ++y) {
                        ASSERT_EQ(next[x][y], expected[x][y]) << "cell " << x << "," << y;
                    }
                }
                ASSERT_EQ(viaRun, next);
            }
        }
    }
}

// The count each kernel returns, generation after generation of soups under
// a rule of each family, against the live cells of what it wrote.
TEST_P(RuleKernelTest, CountsTheLiveCellsOfEverySoupGeneration)
{
    const RuleKernels::Kernel kernel = GetParam();
    for (const char* text : {"B3/S23", "B36/S23", "B0/S8", "B2n3/S23-q"}) {
        LifeRule rule;
        std::string error;
        ASSERT_TRUE(ParseRule(text, rule, error)) << error;
        for (const std::int32_t tail : {0, 50, 100}) {
            SCOPED_TRACE(testing::Message() << text << ", tail " << tail);
            const CellValue live = tail + 1;
            // Seeded by the tail alone, so every rule and kernel starts from the same soup at a
            // given tail.
            std::mt19937_64 random(static_cast<std::uint64_t>(tail) + 7);
            World current{}, next{};
            FillRandom(current, live, random);
            next = current;
            for (int generation = 0; generation < 40; ++generation) {
                const int count = RuleKernels::Run(kernel, current, next, tail, rule);
                ASSERT_EQ(count, CountCells(next, live)) << "generation " << generation;
                // Stands in for the commit: next is left equal to current, so the following
                // count-down starts from the values just written.
                current = next;
            }
        }
    }
}

// The count is of the values written, whatever the rule said: a cell above
// live keeps next's value, live or not, and a count-down can end at live.
TEST_P(RuleKernelTest, CountsWhatEndsUpLiveNotWhatTheRuleSaid)
{
    struct Case {
        const char* name;
        const char* rule;
        CellValue current, next; // every cell of both worlds
        int expected;
    };
    // All cells of a board are alike, so each has either 0 or 8 live neighbours. With tail 50, a
    // current of 0 and a next of 52 there is no birth, and the count-down takes 52 to 51, which is
    // live, so the whole board counts.
    const Case cases[] = {
        {"a dead board stays dead", "B3/S23", 0, 0, 0},
        {"B0 gives birth on every cell of a dead board", "B0/S8", 0, 0, WorldSize * WorldSize},
        {"a full board survives under S8", "B0/S8", 51, 51, WorldSize * WorldSize},
        {"a full board dies out under Life", "B3/S23", 51, 51, 0},
        {"values above live keep next's live value", "B3/S23", 52, 51, WorldSize * WorldSize},
        {"values above live keep next's other value", "B3/S23", 90, 52, 0},
        {"next's value above live counts down to live", "B3/S23", 0, 52, WorldSize * WorldSize},
        {"fading cells count down below live", "B3/S23", 0, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LifeRule rule;
        std::string error;
        ASSERT_TRUE(ParseRule(c.rule, rule, error)) << error;
        World current{}, next{};
        for (int x = 0; x < WorldSize; ++x) {
            for (int y = 0; y < WorldSize; ++y) {
                current[x][y] = c.current;
                next[x][y] = c.next;
            }
        }
        EXPECT_EQ(RuleKernels::Run(GetParam(), current, next, 50, rule), c.expected);
        // Recounting the board ties the returned number to what was really written, not just to
        // the expected figure.
        EXPECT_EQ(CountCells(next, 51), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, RuleKernelTest,
                         testing::Values(RuleKernels::Kernel::Portable, RuleKernels::Kernel::Avx2,
                                         RuleKernels::Kernel::Avx512, RuleKernels::Kernel::WasmSimd,
                                         RuleKernels::Kernel::Automatic),
                         [](const testing::TestParamInfo<RuleKernels::Kernel>& param) {
                             switch (param.param) {
                             case RuleKernels::Kernel::Portable: return std::string("Portable");
                             case RuleKernels::Kernel::Avx2: return std::string("Avx2");
                             case RuleKernels::Kernel::Avx512: return std::string("Avx512");
                             case RuleKernels::Kernel::WasmSimd: return std::string("WasmSimd");
                             // Leaves the switch for the return below, which also gives the
                             // function a value on every path.
                             case RuleKernels::Kernel::Automatic: break;
                             }
                             return std::string("Automatic");
                         });

} // namespace

namespace {

// Run by ctest a second time with TINTWHEEL_RULE_KERNEL set (see
// tests/CMakeLists.txt); skipped where it is not set.
TEST(RuleKernelChoice, EnvironmentChoosesTheKernel)
{
    const char* name = std::getenv("TINTWHEEL_RULE_KERNEL");
    if (name == nullptr) {
        GTEST_SKIP() << "TINTWHEEL_RULE_KERNEL is not set";
    }
    const std::string chosen = name;
    // Any text other than these three names is taken to mean Avx512.
    const RuleKernels::Kernel expected = chosen == "portable" ? RuleKernels::Kernel::Portable
                                         : chosen == "avx2"   ? RuleKernels::Kernel::Avx2
                                         : chosen == "wasm"   ? RuleKernels::Kernel::WasmSimd
                                                              : RuleKernels::Kernel::Avx512;
    if (!RuleKernels::Available(expected)) {
        EXPECT_EQ(RuleKernels::Forced(), RuleKernels::Kernel::Automatic) << "a kernel the processor lacks falls back";
    } else {
        // Forced reports the choice at this moment, and RuleKernelTest's TearDown sets it to
        // Automatic. The test therefore belongs in a run where those tests have not gone before
        // it.
        EXPECT_EQ(RuleKernels::Forced(), expected);
    }
}

} // namespace
