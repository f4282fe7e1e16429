// The session over a board of the test's own: every action records exactly
// what undo needs, says what it changed, and leaves the process-wide board
// alone.
#include "BoardSession.h"
#include "CoreState.h"
#include "FolderTest.h"
#include "Limits.h"
#include "PatternFile.h"
#include "WorldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const char* const GliderRle = "#N Glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n";

// A session on a board of its own with live, fading and remembered cells at
// a generation of its own.
class BoardSessionTest : public FolderTest {
protected:
    OwnBoard own;
    std::mt19937_64 random{77};
    BoardSession session{own.View(), random};

    void SetUp() override
    {
        FolderTest::SetUp();
        session.StartRandom();
        for (int i = 0; i < 3; ++i) {
            session.Step({});
        }
        own.Beginning[7][8] = own.TailLength + 1;
    }

    std::filesystem::path Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = folder_ / name;
        WriteBytes(path, text);
        return path;
    }

    // Everything of the board, to compare before and after.
    [[nodiscard]] OwnBoard Snapshot() const { return own; }

    static bool Same(const OwnBoard& a, const OwnBoard& b)
    {
        return a.Current == b.Current && a.Next == b.Next && a.Beginning == b.Beginning &&
               a.TailLength == b.TailLength && a.PreviousTailLength == b.PreviousTailLength &&
               a.Generation == b.Generation && a.Rule == b.Rule;
    }
};

TEST_F(BoardSessionTest, UndoAndRedoRestoreEveryActionExactly)
{
    const auto worldFile = Write("board.world", "");
    {
        World saved{};
        saved[10][20] = 51;
        saved[11][20] = 9;
        ASSERT_FALSE(SaveWorldFile(saved, worldFile));
    }
    const auto patternFile = Write("glider.rle", GliderRle);
    ASSERT_TRUE(session.Paste("#N Block\nx = 2, y = 2\n2o$2o!\n").Pasted);

    const struct {
        const char* name;
        std::function<BoardChange(BoardSession&)> act;
    } actions[] = {
        {"toggle", [](BoardSession& s) { return s.Toggle(5, 6); }},
        {"stamp", [](BoardSession& s) { return s.Stamp(10, 3, 4); }},
        {"stamp the pasted pattern", [](BoardSession& s) { return s.Stamp(BoardSession::PastedPatternIndex, 98, 98); }},
        {"Rand", [](BoardSession& s) { return s.Reset(ResetKind::Random); }},
        {"Dead", [](BoardSession& s) { return s.Reset(ResetKind::Dead); }},
        {"Beginning World", [](BoardSession& s) { return s.Reset(ResetKind::Beginning); }},
        {"tail change", [](BoardSession& s) { return s.ChangeTail(7); }},
        {"step", [](BoardSession& s) { return s.Step({}); }},
        {"run",
         [](BoardSession& s) {
             s.StartRun();
             for (int i = 0; i < 5; ++i) {
                 s.RunRound({}, {}, 1);
             }
             s.EndRun();
             return BoardChange{.Cells = true};
         }},
        {"open a world file", [&](BoardSession& s) { return s.Open(worldFile, OpenTarget::Current).Change; }},
        {"open a pattern", [&](BoardSession& s) { return s.Open(patternFile, OpenTarget::Current).Change; }},
        {"open a world file as the beginning world",
         [&](BoardSession& s) { return s.Open(worldFile, OpenTarget::Beginning).Change; }},
        {"open a pattern as the beginning world",
         [&](BoardSession& s) { return s.Open(patternFile, OpenTarget::Beginning).Change; }},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        const OwnBoard before = Snapshot();
        const std::size_t depth = session.UndoHistory().UndoDepth();
        action.act(session);
        const OwnBoard after = Snapshot();
        ASSERT_FALSE(Same(before, after)) << "the action changes the board";
        EXPECT_EQ(session.UndoHistory().UndoDepth(), depth + 1) << "one action, one undo";

        EXPECT_TRUE(session.Undo().Any());
        EXPECT_TRUE(Same(Snapshot(), before));
        EXPECT_TRUE(session.Redo().Any());
        EXPECT_TRUE(Same(Snapshot(), after));
    }
}

TEST_F(BoardSessionTest, WhatChangesNothingRecordsNothing)
{
    const auto damaged = Write("damaged.rle", "x = 3, y = 3\nbo$2bo$3q!\n");
    const struct {
        const char* name;
        std::function<BoardChange(BoardSession&)> act;
    } actions[] = {
        {"toggle off the board", [](BoardSession& s) { return s.Toggle(100, 0); }},
        {"stamp that does not fit", [](BoardSession& s) { return s.Stamp(10, 90, 90); }},
        {"stamp with no creature chosen", [](BoardSession& s) { return s.Stamp(-1, 3, 3); }},
        {"stamp of a paste before any",
         [](BoardSession& s) { return s.Stamp(BoardSession::PastedPatternIndex, 3, 3); }},
        {"open a missing file",
         [&](BoardSession& s) { return s.Open(folder_ / "missing", OpenTarget::Current).Change; }},
        {"open a damaged pattern", [&](BoardSession& s) { return s.Open(damaged, OpenTarget::Current).Change; }},
        {"undo with nothing to undo", [](BoardSession& s) { return s.Undo(); }},
    };
    OwnBoard fresh;
    std::mt19937_64 generator(1);
    BoardSession empty(fresh.View(), generator);
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        const OwnBoard before = fresh;
        const BoardChange change = action.act(empty);
        EXPECT_FALSE(change.Any());
        EXPECT_TRUE(Same(fresh, before));
        EXPECT_FALSE(empty.UndoHistory().CanUndo());
    }
}

TEST_F(BoardSessionTest, EachActionSaysWhatItChanged)
{
    const auto patternFile = Write("glider.rle", GliderRle);
    const auto worldFile = Write("board.world", "");
    ASSERT_FALSE(SaveWorldFile(World{}, worldFile));
    struct Expected {
        bool cells, newBoard, generation, tail, stepped;
    };
    const struct {
        const char* name;
        std::function<BoardChange(BoardSession&)> act;
        Expected expected;
    } actions[] = {
        {"toggle", [](BoardSession& s) { return s.Toggle(5, 6); }, {true, false, false, false, false}},
        {"stamp", [](BoardSession& s) { return s.Stamp(0, 3, 4); }, {true, false, false, false, false}},
        {"reset", [](BoardSession& s) { return s.Reset(ResetKind::Dead); }, {true, true, true, false, false}},
        {"tail", [](BoardSession& s) { return s.ChangeTail(20); }, {true, false, false, true, false}},
        {"step", [](BoardSession& s) { return s.Step({}); }, {false, false, true, false, true}},
        {"open a pattern",
         [&](BoardSession& s) { return s.Open(patternFile, OpenTarget::Current).Change; },
         {true, true, true, false, false}},
        // A world file keeps the counter where it is.
        {"open a world file",
         [&](BoardSession& s) { return s.Open(worldFile, OpenTarget::Current).Change; },
         {true, true, false, false, false}},
        {"open the beginning world",
         [&](BoardSession& s) { return s.Open(patternFile, OpenTarget::Beginning).Change; },
         {false, false, false, false, false}},
        {"undo", [](BoardSession& s) { return s.Undo(); }, {true, true, true, true, false}},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        const BoardChange change = action.act(session);
        EXPECT_EQ(change.Cells, action.expected.cells);
        EXPECT_EQ(change.NewBoard, action.expected.newBoard);
        EXPECT_EQ(change.Generation, action.expected.generation);
        EXPECT_EQ(change.Tail, action.expected.tail);
        EXPECT_EQ(change.Stepped, action.expected.stepped);
    }
}

TEST_F(BoardSessionTest, AStepShowsTheGenerationBetweenTheRuleAndTheCommit)
{
    TestBoard expected;
    expected.tail = own.TailLength;
    expected.current = own.Current;
    expected.next = own.Next;
    expected.Step();
    int shown = 0;
    const World start = own.Current;
    session.Step([&](const World& before, const World& after) {
        ++shown;
        EXPECT_EQ(before, start);
        EXPECT_EQ(after, expected.current);
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(own.Current, expected.current);
    EXPECT_EQ(own.Next, expected.current);
    EXPECT_EQ(own.Generation, 4);
}

// A frame's share of the run at a pause: a generation for each pause's worth
// of time, the rest carried over, a second's worth at most; at Fast, or on
// the way to a target, a whole round.
TEST_F(BoardSessionTest, AFramesShareOfTheRunFollowsThePause)
{
    using std::chrono::milliseconds;
    const struct {
        std::int32_t pause;
        std::vector<int> frames;         // milliseconds since the frame before
        std::vector<std::int32_t> after; // the generations run so far, frame by frame
    } cases[] = {
        {10, {35, 5, 9, 1}, {3, 4, 4, 5}},
        {10, {0, -5, 10}, {0, 0, 1}},
        {10, {60'000, 1}, {100, 100}}, // a second's worth, and no carry past it
        {100, {99, 1, 250}, {0, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pause " << c.pause);
        session.Reset(ResetKind::Random);
        session.SetPause(c.pause);
        session.StartRun();
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            static_cast<void>(session.RunFrame({}, milliseconds(c.frames[f]), milliseconds(5)));
            EXPECT_EQ(own.Generation, c.after[f]) << "frame " << f;
        }
        session.EndRun();
    }
    // At Fast a frame is a round: many generations, not one.
    session.Reset(ResetKind::Random);
    session.SetPause(0);
    session.StartRun();
    EXPECT_TRUE(session.RunFrame({}, milliseconds(1), milliseconds(5)));
    EXPECT_GT(own.Generation, 1);
    session.EndRun();
    // A run to a target goes at Fast whatever the pause.
    session.SetPause(100);
    const std::int32_t target = own.Generation + 50;
    ASSERT_TRUE(session.RunTo(target));
    EXPECT_TRUE(session.RunFrame({}, milliseconds(1), std::chrono::seconds(30)));
    EXPECT_EQ(own.Generation, target);
    session.EndRun();
}

TEST_F(BoardSessionTest, ARunIsOneActionAndRemembersWhereItStartedFromZero)
{
    session.Reset(ResetKind::Random);
    const World start = own.Current;
    const std::size_t depth = session.UndoHistory().UndoDepth();
    session.StartRun();
    session.RunRound({}, {}, 1);
    // A second start while running adds no undo state and remembers no new
    // beginning at a generation other than 0.
    session.StartRun();
    session.RunRound({}, {}, 1);
    session.EndRun();
    EXPECT_EQ(session.UndoHistory().UndoDepth(), depth + 1);
    EXPECT_EQ(own.Beginning, start);
    EXPECT_EQ(own.Generation, 2);

    // From a generation other than 0 the beginning world stays.
    session.StartRun();
    session.RunRound({}, {}, 1);
    session.EndRun();
    EXPECT_EQ(own.Beginning, start);

    session.Undo();
    session.Undo();
    EXPECT_EQ(own.Current, start);
    EXPECT_EQ(own.Generation, 0);
}

// ---------------------------------------------------------------- the run

// Budgets that no machine, however busy, gets to the end of in a test.
constexpr std::chrono::hours Unbounded{1};

TEST_F(BoardSessionTest, AFastRoundComputesGenerationsInOrderAndShowsTheNewestOnce)
{
    TestBoard expected;
    expected.current = own.Current;
    expected.next = own.Next;
    std::vector<int> populations;
    for (int k = 0; k < 37; ++k) {
        expected.Step();
        populations.push_back(static_cast<int>(expected.LiveCells().size()));
    }
    const World start = own.Current;
    const std::int32_t generation = own.Generation;
    const std::uint64_t recorded = session.Populations().Length();
    session.StartRun();
    int shown = 0;
    const BoardChange change = session.RunRound(
        [&](const World& before, const World& after) {
            ++shown;
            EXPECT_EQ(before, start);
            EXPECT_EQ(after, expected.current);
        },
        Unbounded, 37);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(change.Stepped);
    EXPECT_TRUE(change.Generation);
    EXPECT_EQ(own.Current, expected.current);
    EXPECT_EQ(own.Generation, generation + 37);
    EXPECT_EQ(session.Population(), populations.back());
    // Every generation of the round is on the record, not just the newest.
    EXPECT_EQ(session.Populations().Length(), recorded + 37);
    const PopulationView view = session.Populations().View(4096, own.Generation);
    for (int k = 0; k < 37; ++k) {
        const PopulationColumn& column = view.Columns[view.Columns.size() - 37 + static_cast<std::size_t>(k)];
        EXPECT_EQ(column.Lowest, populations[static_cast<std::size_t>(k)]) << "generation " << k;
    }
    // The whole round is part of the one run that undo takes back.
    session.EndRun();
    session.Undo();
    EXPECT_EQ(own.Current, start);
    EXPECT_EQ(own.Generation, generation);
}

TEST_F(BoardSessionTest, ARoundIsOneGenerationWithAPauseAndAtLeastOneWithNoTimeLeft)
{
    const struct {
        const char* name;
        std::int32_t pause;
        std::chrono::nanoseconds budget;
        int most;
    } cases[] = {
        {"a pause of 1 ms", 1, Unbounded, 1000},
        {"a pause of 100 ms", 100, Unbounded, 1000},
        {"Fast, with no time", 0, std::chrono::nanoseconds{0}, 1000},
        {"Fast, one at the most", 0, Unbounded, 1},
    };
    for (const auto& round : cases) {
        SCOPED_TRACE(round.name);
        session.SetPause(round.pause);
        session.StartRun();
        TestBoard expected;
        expected.current = own.Current;
        expected.next = own.Next;
        expected.Step();
        const World start = own.Current;
        const std::int32_t generation = own.Generation;
        int shown = 0;
        session.RunRound(
            [&](const World& before, const World& after) {
                ++shown;
                EXPECT_EQ(before, start);
                EXPECT_EQ(after, expected.current);
            },
            round.budget, round.most);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(own.Generation, generation + 1);
        EXPECT_EQ(own.Current, expected.current);
        session.EndRun();
    }
}

TEST_F(BoardSessionTest, StepATailAndUndoEndARunWhileEditsFilesAndRulesLeaveItRunning)
{
    const auto patternFile = Write("glider.rle", GliderRle);
    const struct {
        const char* name;
        std::function<BoardChange(BoardSession&)> act;
        bool ends;
    } actions[] = {
        {"step", [](BoardSession& s) { return s.Step({}); }, true},
        {"tail change", [](BoardSession& s) { return s.ChangeTail(20); }, true},
        {"undo", [](BoardSession& s) { return s.Undo(); }, true},
        {"redo",
         [](BoardSession& s) {
             s.Undo();
             s.StartRun();
             return s.Redo();
         },
         true},
        {"toggle", [](BoardSession& s) { return s.Toggle(1, 2); }, false},
        {"stamp", [](BoardSession& s) { return s.Stamp(0, 40, 40); }, false},
        {"Rand", [](BoardSession& s) { return s.Reset(ResetKind::Random); }, false},
        {"Dead", [](BoardSession& s) { return s.Reset(ResetKind::Dead); }, false},
        {"Beginning World", [](BoardSession& s) { return s.Reset(ResetKind::Beginning); }, false},
        {"a rule",
         [](BoardSession& s) {
             LifeRule highLife;
             std::string error;
             EXPECT_TRUE(ParseRule("B36/S23", highLife, error));
             return s.ChangeRule(highLife);
         },
         false},
        {"open", [&](BoardSession& s) { return s.Open(patternFile, OpenTarget::Current).Change; }, false},
        {"paste", [](BoardSession& s) { return s.Paste(GliderRle).Change; }, false},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        session.StartRun();
        session.RunRound({}, Unbounded, 3);
        const BoardChange change = action.act(session);
        EXPECT_EQ(change.RunEnded, action.ends);
        EXPECT_EQ(session.StopRequested(), action.ends);
        // The run ends at its next round, which moves nothing; a run left on
        // goes on from the changed board.
        const std::int32_t generation = own.Generation;
        const BoardChange next = session.RunRound({}, Unbounded, 2);
        EXPECT_EQ(next.RunEnded, action.ends);
        EXPECT_EQ(session.Running(), !action.ends);
        EXPECT_EQ(own.Generation, action.ends ? generation : generation + 2);
        session.EndRun();
    }
}

TEST_F(BoardSessionTest, ARunToAGenerationEndsThereAtFastAndIsOneAction)
{
    TestBoard expected;
    expected.current = own.Current;
    expected.next = own.Next;
    expected.Step(500);
    const World start = own.Current;
    const std::int32_t from = own.Generation;
    session.SetPause(100); // a target runs at Fast whatever the slider says
    EXPECT_FALSE(session.RunTo(from));
    EXPECT_FALSE(session.Running());
    ASSERT_TRUE(session.RunTo(from + 500));
    EXPECT_EQ(session.Target(), from + 500);
    BoardChange last;
    int rounds = 0;
    while (session.Running() && rounds < 1000) {
        last = session.RunRound({}, Unbounded);
        ++rounds;
    }
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(last.RunEnded);
    EXPECT_EQ(own.Generation, from + 500);
    EXPECT_EQ(own.Current, expected.current);
    EXPECT_FALSE(session.Target());
    session.Undo();
    EXPECT_EQ(own.Current, start);
    EXPECT_EQ(own.Generation, from);

    // Stopped on the way, or turned into a plain run, the target is gone.
    ASSERT_TRUE(session.RunTo(from + 1000));
    session.RunRound({}, Unbounded, 10);
    session.RequestStop();
    EXPECT_TRUE(session.RunRound({}, Unbounded).RunEnded);
    EXPECT_FALSE(session.Target());
    EXPECT_EQ(own.Generation, from + 10);
    ASSERT_TRUE(session.RunTo(from + 1000));
    session.StartRun();
    EXPECT_FALSE(session.Target());
    session.EndRun();
}

TEST_F(BoardSessionTest, TheRunSettingsCanLiveOutsideTheSession)
{
    bool stop = false;
    std::int32_t pause = 100;
    OwnBoard other;
    BoardSession shared(other.View(), random, {stop, pause});
    shared.StartRandom();
    shared.StartRun();
    EXPECT_EQ(shared.Pause(), 100);
    shared.RunRound({}, Unbounded, 50);
    EXPECT_EQ(other.Generation, 1); // the pause outside says one at a time

    pause = 0;
    shared.RunRound({}, Unbounded, 50);
    EXPECT_EQ(other.Generation, 51);

    stop = true;
    EXPECT_TRUE(shared.RunRound({}, Unbounded, 50).RunEnded);
    EXPECT_FALSE(shared.Running());
    EXPECT_EQ(other.Generation, 51);
    // A new start clears the request it finds.
    shared.StartRun();
    EXPECT_FALSE(stop);
    EXPECT_TRUE(shared.RunRound({}, Unbounded, 1).Stepped);
    // No round moves a board that is not running.
    shared.EndRun();
    EXPECT_FALSE(shared.RunRound({}, Unbounded, 1).Any());
    EXPECT_EQ(other.Generation, 52);
}

TEST_F(BoardSessionTest, TextOpensAsTheSameFileWould)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a pattern with its rule", "x = 3, y = 3, rule = B36/S23\nbo$2bo$3o!\n"},
        {"a world file", "  0 51 9 -3 \r\n51 51 x"},
        {"damaged", "x = 3, y = 3\nbo$2bo$3q!\n"},
        {"too large", "x = 101, y = 1\n101o!\n"},
        {"four states", "x = 3, y = 1, rule = 345/2/4\nABC!\n"},
        {"four states under Life", "x = 3, y = 1, rule = B3/S23\nABC!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const OpenTarget target : {OpenTarget::Current, OpenTarget::Beginning}) {
            OwnBoard fromFile, fromText;
            std::mt19937_64 fileRandom{5}, textRandom{5};
            BoardSession file(fromFile.View(), fileRandom), text(fromText.View(), textRandom);
            file.StartRandom();
            text.StartRandom();
            const OpenResult read = file.Open(Write("case.txt", c.text), target);
            const OpenResult given = text.OpenText(c.text, target);
            EXPECT_EQ(given.Kind, read.Kind);
            EXPECT_EQ(given.Error, read.Error);
            EXPECT_EQ(given.Change.Cells, read.Change.Cells);
            EXPECT_EQ(given.Change.Rule, read.Change.Rule);
            EXPECT_TRUE(Same(fromText, fromFile));
            EXPECT_EQ(text.UndoHistory().UndoDepth(), file.UndoHistory().UndoDepth());
        }
    }
}

// A world file opens with words on what it lacks: values it does not have,
// and values no state stands for under the tail and rule it is read by.
TEST_F(BoardSessionTest, AWorldFileSaysWhatItLacks)
{
    World above = Filled(0);
    above[0][0] = 45;
    World high = Filled(60);
    World both = Filled(0);
    both[1][1] = 52;
    both[2][2] = -2;
    both[3][3] = -3;
    const struct {
        const char* label;
        std::string text;
        std::string says;
    } cases[] = {
        {"whole and sound", WorldFileText(Filled(51)), ""},
        {"every value above live", WorldFileText(high),
         "10\u2009000 values above the live value 51 are not live and never change."},
        {"above and below", WorldFileText(both),
         "1 value above the live value 51 is not live and never changes. 2 values below 0 stand for no state and "
         "read as dead."},
        {"above live under its own tail", WorldFileText(above) + "rule B3/S23 tail 40\r\n",
         "1 value above the live value 41 is not live and never changes."},
        {"short, and a value above live", "0 -1 52",
         "Read 3 of 10\u2009000 values: line 1 ends the file. 1 value above the "
         "live value 51 is not live and never changes. 1 value below 0 "
         "stands for no state and reads as dead."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        OwnBoard board;
        std::mt19937_64 seeded{5};
        BoardSession opened(board.View(), seeded);
        opened.Reset(ResetKind::Dead);
        const OpenResult result = opened.OpenText(c.text, OpenTarget::Current);
        EXPECT_EQ(result.Kind, FileKind::WorldValues);
        EXPECT_EQ(result.Error, c.says);
        EXPECT_TRUE(result.Change.Cells);
    }
}

// A paste reads as an open does: the same bound, and a world file is named.
TEST_F(BoardSessionTest, APasteReadsAsAnOpenDoes)
{
    const PasteResult world = session.Paste("0 51 0 \r\n");
    EXPECT_FALSE(world.Pasted);
    EXPECT_EQ(world.Error, "It is a world file, which opens as a whole board (Open), not a pattern to stamp.");
    std::string huge = GliderRle;
    huge += std::string(MaxPatternText, ' ');
    const PasteResult large = session.Paste(huge);
    EXPECT_FALSE(large.Pasted);
    EXPECT_EQ(large.Error, "It is larger than 64 MB, too large for a pattern.");
    EXPECT_FALSE(session.PastedPattern().has_value());
}

// A copy under a Generations rule with B0, which Golly cannot run, says so
// in one comment line; under any other rule there is no such line.
TEST_F(BoardSessionTest, ACopyUnderAGenerationsRuleWithB0SaysGollyCannotRunIt)
{
    const struct {
        const char* rule;
        bool warned;
    } cases[] = {{"/0/3", true}, {"345/2/4", false}, {"B03/S23", false}, {"B3/S23", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        LifeRule rule;
        std::string error;
        ASSERT_TRUE(ParseRule(c.rule, rule, error)) << error;
        session.ChangeRule(rule);
        const std::string rle = session.CopyRle();
        EXPECT_EQ(rle.find("\n#C Golly cannot run this rule: a Generations rule with B0.\n") != std::string::npos,
                  c.warned)
            << rle;
    }
}

TEST_F(BoardSessionTest, PastedPatternsStampAndCopiesReadBack)
{
    const PasteResult none = session.Paste("no pattern here");
    EXPECT_FALSE(none.Pasted);
    EXPECT_FALSE(none.Error.empty());
    EXPECT_FALSE(none.Change.Any());
    EXPECT_FALSE(session.PastedPattern().has_value());

    ASSERT_TRUE(session.Paste(GliderRle).Pasted);
    EXPECT_EQ(session.PastedPattern()->Name, "Glider");
    // A failed paste keeps the one before.
    EXPECT_FALSE(session.Paste("x = 2, y = 2\n2q!").Pasted);
    const PasteResult states = session.Paste("x = 3, y = 1, rule = B3/S23\nABC!");
    EXPECT_FALSE(states.Pasted);
    EXPECT_NE(states.Error.find("4 states"), std::string::npos) << states.Error;
    const OpenResult opened = session.OpenText("x = 2, y = 1\n.B!", OpenTarget::Current);
    EXPECT_EQ(opened.Kind, FileKind::Damaged);
    EXPECT_FALSE(opened.Change.Any());
    EXPECT_NE(opened.Error.find("3 states"), std::string::npos) << opened.Error;
    ASSERT_TRUE(session.PastedPattern().has_value());
    EXPECT_EQ(session.PastedPattern()->Name, "Glider");

    session.Reset(ResetKind::Dead);
    session.Stamp(BoardSession::PastedPatternIndex, 40, 50);
    const CellValue live = own.TailLength + 1;
    EXPECT_EQ(LiveCells(own.Current, live), (CellSet{{41, 50}, {42, 51}, {40, 52}, {41, 52}, {42, 52}}));

    // What Ctrl+C copies is what a paste reads back, anywhere on the board.
    Pattern copied;
    std::string error;
    ASSERT_TRUE(ParsePattern(session.CopyRle(), copied, error)) << error;
    EXPECT_EQ(copied.LiveCells(), 5);
    EXPECT_EQ(copied.Width, 3);
    EXPECT_EQ(copied.Height, 3);
    EXPECT_TRUE(copied.IsLive(1, 0) && copied.IsLive(2, 1) && copied.IsLive(0, 2));
    EXPECT_EQ(copied.Rule, "B3/S23");
}

TEST_F(BoardSessionTest, PastedPatternsAreNamedForTheChooser)
{
    EXPECT_EQ(session.PastedName(), "");
    // what is pasted, the chooser's item for it
    const std::pair<std::string_view, std::string_view> cases[] = {
        {GliderRle, "Glider"},
        {"OO\nOO\n", "Pasted pattern"},
        // A creature's name would stamp the creature, not the paste.
        {"#N Rabbits\nx = 2, y = 2\n2o$2o!\n", "Rabbits (pasted)"},
        {"#N R-Pentomino\nx = 2, y = 2\n2o$2o!\n", "R-Pentomino (pasted)"},
        // One line, whatever the name holds.
        {"!Name: Two\tparts\x1B[2J\nOO\n", "Two\\tparts\\x1B[2J"},
    };
    for (const auto& [text, name] : cases) {
        ASSERT_TRUE(session.Paste(text).Pasted) << text;
        EXPECT_EQ(session.PastedName(), name) << text;
    }
    const std::string longName = "#N " + std::string(500, 'g') + "\nx = 2, y = 2\n2o$2o!\n";
    ASSERT_TRUE(session.Paste(longName).Pasted);
    EXPECT_EQ(session.PastedName(), std::string(200, 'g') + "\u2026");
}

TEST_F(BoardSessionTest, PatternFilesArePastedAsTheirTextIs)
{
    const std::string patterns = TINTWHEEL_PATTERN_DIR;
    // the file, whether it is kept, the chooser's name for it, its size, what the reason says
    const struct {
        std::filesystem::path path;
        bool pasted;
        std::string_view name;
        int width, height;
        std::string_view says;
    } cases[] = {
        {Write("glider.rle", GliderRle), true, "Glider", 3, 3, ""},
        // The page's core reads no gzip (the browser inflates a file first):
        // there the glider pasted before stays.
        // Gzipped, in the page's build too (its own inflater).
        {patterns + "/glider.rle.gz", true, "Glider", 3, 3, ""},
        {patterns + "/pulsar.cells", true, "Pulsar", 13, 13, ""},
        // One without a name goes by its file's.
        {Write("my ship.cells", ".O\n..O\nOOO\n..O\n"), true, "my ship", 3, 4, ""},
        // A world file is a board, not a pattern; the last paste stays.
        {Write("board.world", "0 51 0 \r\n"), false, "my ship", 3, 4, "world file"},
        {Write("junk.rle", "x = 2, y = 2\n2q!\n"), false, "my ship", 3, 4, "q"},
        {Write("hexagonal.rle", "x = 3, y = 1, rule = B2/S34H\n3o!\n"), false, "my ship", 3, 4, "B2/S34H"},
        {Write("wide.rle", "x = 101, y = 1\n101o!\n"), false, "my ship", 3, 4, "too large"},
        {folder_ / "no such file.rle", false, "my ship", 3, 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const OwnBoard before = own;
        const PasteResult result = session.PasteFile(c.path);
        EXPECT_EQ(result.Pasted, c.pasted);
        EXPECT_EQ(result.Kind == FileKind::PatternText, c.pasted);
        EXPECT_FALSE(result.Change.Any());
        EXPECT_TRUE(Same(own, before)) << "a paste changes no board";
        EXPECT_NE(result.Error.find(c.says), std::string::npos) << result.Error;
        EXPECT_EQ(result.Error.empty(), c.pasted);
        ASSERT_TRUE(session.PastedPattern().has_value());
        EXPECT_EQ(session.PastedName(), c.name);
        EXPECT_EQ(session.PastedPattern()->Width, c.width);
        EXPECT_EQ(session.PastedPattern()->Height, c.height);
    }
    EXPECT_EQ(session.PasteFile(folder_ / "no such file.rle").Kind, FileKind::Unreadable);

    // The file's rule comes with its first stamp, as a pasted text's does.
    session.Reset(ResetKind::Dead);
    ASSERT_TRUE(session.PasteFile(Write("replicator.rle", "x = 3, y = 3, rule = B36/S23\nbo$2bo$3o!\n")).Pasted);
    EXPECT_EQ(own.Rule, LifeRule::Conway());
    const BoardChange stamped = session.Stamp(BoardSession::PastedPatternIndex, 10, 20);
    EXPECT_TRUE(stamped.Cells && stamped.Rule);
    EXPECT_EQ(RuleSpelling(own.Rule), "B36/S23");
    EXPECT_EQ(LiveCells(own.Current, own.TailLength + 1), (CellSet{{11, 20}, {12, 21}, {10, 22}, {11, 22}, {12, 22}}));
    session.Undo();
    EXPECT_EQ(own.Rule, LifeRule::Conway());
    EXPECT_EQ(session.Population(), 0);
}

TEST_F(BoardSessionTest, RulesComeWithPatternsAndAreUndoneWithTheBoard)
{
    const auto highLife = Write("replicator.rle", "x = 3, y = 3, rule = B36/S23\nbo$2bo$3o!\n");
    const auto plain = Write("glider.cells", "!Name: Glider\n.O\n..O\nOOO\n");
    const auto hexagonal = Write("hex.rle", "x = 1, y = 1, rule = B2/S34H\no!\n");
    LifeRule highLifeRule, seeds;
    std::string error;
    ASSERT_TRUE(ParseRule("HighLife", highLifeRule, error));
    ASSERT_TRUE(ParseRule("B2/S", seeds, error));

    // A file that names a rule brings it; one that names none is Conway's.
    OpenResult opened = session.Open(highLife, OpenTarget::Current);
    EXPECT_TRUE(opened.Change.Rule);
    EXPECT_EQ(own.Rule, highLifeRule);
    opened = session.Open(plain, OpenTarget::Current);
    EXPECT_TRUE(opened.Change.Rule);
    EXPECT_EQ(own.Rule, LifeRule::Conway());
    // A rule the board cannot run refuses the file and changes nothing.
    const OwnBoard before = own;
    opened = session.Open(hexagonal, OpenTarget::Current);
    EXPECT_EQ(opened.Kind, FileKind::Damaged);
    EXPECT_NE(opened.Error.find("B2/S34H"), std::string::npos) << opened.Error;
    EXPECT_TRUE(Same(own, before));

    // A change of rule is one action; the cells stay.
    const World cells = own.Current;
    EXPECT_TRUE(session.ChangeRule(seeds).Rule);
    EXPECT_EQ(own.Current, cells);
    EXPECT_FALSE(session.ChangeRule(seeds).Any()) << "the same rule again changes nothing";
    EXPECT_TRUE(session.Undo().Rule);
    EXPECT_EQ(own.Rule, LifeRule::Conway());
    session.Redo();
    EXPECT_EQ(own.Rule, seeds);

    // Pasted text that names another rule switches the board when it is
    // first stamped, in the stamp's action (one undo takes back both), not
    // at the paste; text that names none keeps the board's.
    PasteResult pasted = session.Paste("x = 3, y = 3, rule = B36/S23\nbo$2bo$3o!\n");
    EXPECT_TRUE(pasted.Pasted);
    EXPECT_FALSE(pasted.Change.Any());
    EXPECT_EQ(own.Rule, seeds);
    const World beforeStamp = own.Current;
    const BoardChange stamped = session.Stamp(BoardSession::PastedPatternIndex, 10, 10);
    EXPECT_TRUE(stamped.Cells && stamped.Rule);
    EXPECT_EQ(own.Rule, highLifeRule);
    session.ChangeRule(seeds);
    EXPECT_FALSE(session.Stamp(BoardSession::PastedPatternIndex, 30, 30).Rule) << "only the first stamp brings it";
    EXPECT_EQ(own.Rule, seeds);
    session.Undo();
    session.Undo();
    session.Undo();
    EXPECT_EQ(own.Rule, seeds);
    EXPECT_EQ(own.Current, beforeStamp);
    pasted = session.Paste(GliderRle); // names Conway's
    EXPECT_EQ(own.Rule, seeds);
    EXPECT_TRUE(session.Stamp(BoardSession::PastedPatternIndex, 50, 50).Rule);
    EXPECT_EQ(own.Rule, LifeRule::Conway());
    session.ChangeRule(seeds);
    pasted = session.Paste("bo$2bo$3o!");
    EXPECT_TRUE(pasted.Pasted);
    EXPECT_FALSE(pasted.Change.Any());
    EXPECT_FALSE(session.Stamp(BoardSession::PastedPatternIndex, 70, 70).Rule);
    EXPECT_EQ(own.Rule, seeds);

    // Copies carry the board's rule out again.
    Pattern copied;
    ASSERT_TRUE(ParsePattern(session.CopyRle(), copied, error)) << error;
    EXPECT_EQ(copied.Rule, "B2/S");

    // And the board runs it: under Seeds no live cell survives a generation.
    session.Reset(ResetKind::Random);
    const World soup = own.Current;
    session.Step({});
    const CellValue live = own.TailLength + 1;
    int born = 0;
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            if (soup[x][y] == live) {
                ASSERT_NE(own.Current[x][y], live) << x << ", " << y;
            }
            born += own.Current[x][y] == live ? 1 : 0;
        }
    }
    EXPECT_GT(born, 0);
}

// A rule given for the first board (tintwheel --rule) takes the place of
// whatever the file names, one this board cannot run included; without one,
// such a file is refused and its rule named.
TEST_F(BoardSessionTest, AStartingRuleReplacesWhateverTheFileNames)
{
    using namespace std::string_literals;
    LifeRule seeds;
    std::string error;
    ASSERT_TRUE(ParseRule("B2/S", seeds, error));
    struct Case {
        const char* name;
        std::string text;
        const char* refusedFor; // in the reason without a rule given; "" when the file opens
    };
    const Case cases[] = {
        {"brain.rle", "x = 3, y = 3, rule = 23/3/8\nbo$2bo$3o!\n", ""},
        {"hexagon.rle", "x = 3, y = 3, rule = B2/S34/H\nbo$2bo$3o!\n", "B2/S34/H"},
        {"hex.rle", "x = 3, y = 3, rule = B2/S34H\nbo$2bo$3o!\n", "hexagonal"},
        {"nul.rle", "x = 3, y = 3, rule = B3\0/S23\nbo$2bo$3o!\n"s, "\\x00"},
        {"high.rle", "x = 3, y = 3, rule = HighLife\nbo$2bo$3o!\n", ""},
        {"none.cells", ".O\n..O\nOOO\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = Write(c.name, c.text);
        OwnBoard plainBoard, ruledBoard;
        BoardSession plain(plainBoard.View(), random), ruled(ruledBoard.View(), random);
        const OpenResult withRule = ruled.StartFrom(path, seeds);
        EXPECT_EQ(withRule.Kind, FileKind::PatternText) << withRule.Error;
        EXPECT_TRUE(withRule.Error.empty()) << "the file's rule goes unmentioned: " << withRule.Error;
        EXPECT_EQ(ruledBoard.Rule, seeds);
        EXPECT_EQ(ruled.Population(), 5);
        // Text opened with a rule in place of its own, as a link's rle= with rule=.
        OwnBoard textBoard;
        BoardSession texted(textBoard.View(), random);
        const OpenResult textWithRule = texted.OpenText(c.text, OpenTarget::Current, seeds);
        EXPECT_EQ(textWithRule.Kind, FileKind::PatternText) << textWithRule.Error;
        EXPECT_TRUE(textWithRule.Error.empty()) << textWithRule.Error;
        EXPECT_EQ(textBoard.Rule, seeds);
        EXPECT_EQ(texted.Population(), 5);
        EXPECT_EQ(textBoard.Current, ruledBoard.Current);
        OwnBoard bareBoard;
        BoardSession bare(bareBoard.View(), random);
        const OpenResult textWithout = bare.OpenText(c.text, OpenTarget::Current);
        EXPECT_EQ(textWithout.Kind, *c.refusedFor == '\0' ? FileKind::PatternText : FileKind::Damaged);
        EXPECT_NE(textWithout.Error.find(c.refusedFor), std::string::npos) << textWithout.Error;
        const OpenResult without = plain.StartFrom(path);
        if (*c.refusedFor == '\0') {
            EXPECT_EQ(without.Kind, FileKind::PatternText);
            EXPECT_NE(plainBoard.Rule, seeds);
            EXPECT_EQ(plainBoard.Current, ruledBoard.Current);
        } else {
            EXPECT_EQ(without.Kind, FileKind::Damaged);
            EXPECT_NE(without.Error.find(c.refusedFor), std::string::npos) << without.Error;
        }
    }
    // A world file keeps the board's rule, unless one is given.
    const auto worldFile = folder_ / "world.txt";
    ASSERT_FALSE(SaveWorldFile(own.Current, worldFile));
    OwnBoard board;
    BoardSession fresh(board.View(), random);
    EXPECT_EQ(fresh.StartFrom(worldFile, seeds).Kind, FileKind::WorldValues);
    EXPECT_EQ(board.Rule, seeds);
}

TEST_F(BoardSessionTest, OpeningAPatternCentresItOnADeadBoardAtGenerationZero)
{
    const auto patternFile = Write("glider.rle", GliderRle);
    const OpenResult result = session.Open(patternFile, OpenTarget::Current);
    EXPECT_EQ(result.Kind, FileKind::PatternText);
    const CellValue live = own.TailLength + 1;
    // A 3 x 3 box in a 100 x 100 board: its corner at 48, 48 (rounded up and left).
    EXPECT_EQ(LiveCells(own.Current, live), (CellSet{{49, 48}, {50, 49}, {48, 50}, {49, 50}, {50, 50}}));
    EXPECT_EQ(own.Next, own.Current);
    EXPECT_EQ(own.Generation, 0);

    const OpenResult missing = session.Open(folder_ / "nothing", OpenTarget::Current);
    EXPECT_EQ(missing.Kind, FileKind::Unreadable);
    EXPECT_FALSE(missing.Error.empty());

    // A pattern too large for the board says its size, and the board it
    // would have started stays.
    std::string rows = "x = 126, y = 97\n";
    for (int j = 0; j < 97; ++j) {
        rows += "126o$\n";
    }
    const auto large = Write("large.rle", rows + "!\n");
    const OwnBoard before = Snapshot();
    const OpenResult tooLarge = session.StartFrom(large);
    EXPECT_EQ(tooLarge.Kind, FileKind::TooLarge);
    EXPECT_NE(tooLarge.Error.find("126 × 97"), std::string::npos) << tooLarge.Error;
    EXPECT_FALSE(tooLarge.Change.Any());
    EXPECT_TRUE(Same(own, before));
}

// The live cells of the board, counted here, not by the session.
int LiveOn(const OwnBoard& board)
{
    int live = 0;
    for (const auto& column : board.Current) {
        for (const auto value : column) {
            live += value == board.TailLength + 1 ? 1 : 0;
        }
    }
    return live;
}

// The graph's columns of the record up to the board's generation, one a
// generation while they fit, against the populations counted on the way.
void ExpectRecordOf(const BoardSession& session, std::int32_t generation, const std::vector<int>& populations)
{
    const PopulationView view = session.Populations().View(131, generation);
    ASSERT_EQ(view.Columns.size(), populations.size());
    for (std::size_t k = 0; k < populations.size(); ++k) {
        EXPECT_EQ(view.Columns[k].Lowest, populations[k]) << "generation " << k;
        EXPECT_EQ(view.Columns[k].Highest, populations[k]) << "generation " << k;
    }
    EXPECT_EQ(view.Largest, *std::max_element(populations.begin(), populations.end()));
}

TEST_F(BoardSessionTest, UndoAndRedoMoveAlongThePopulationRecord)
{
    session.Reset(ResetKind::Random);
    EXPECT_EQ(session.Populations().Length(), 1U);
    std::vector<int> populations{LiveOn(own)};
    EXPECT_EQ(session.Population(), populations.back());

    session.StartRun();
    for (int k = 0; k < 20; ++k) {
        session.RunRound({}, {}, 1);
        populations.push_back(LiveOn(own));
        ASSERT_EQ(session.Population(), populations.back());
    }
    session.EndRun();
    for (int k = 0; k < 5; ++k) {
        session.Step({});
        populations.push_back(LiveOn(own));
    }
    ExpectRecordOf(session, own.Generation, populations);

    // Undo the five steps, then the run: the record stays, shown up to the
    // generation undone to.
    for (int k = 0; k < 5; ++k) {
        session.Undo();
    }
    EXPECT_EQ(own.Generation, 20);
    ExpectRecordOf(session, own.Generation, {populations.begin(), populations.begin() + 21});
    session.Undo();
    EXPECT_EQ(own.Generation, 0);
    ExpectRecordOf(session, own.Generation, {populations.front()});
    EXPECT_EQ(session.Populations().Length(), 26U);
    // Redo moves forward along it again.
    session.Redo();
    session.Redo();
    session.Redo();
    EXPECT_EQ(own.Generation, 22);
    ExpectRecordOf(session, own.Generation, {populations.begin(), populations.begin() + 23});

    // An edit is a new branch: the generations after it go, and its own
    // population is the edited board's.
    const int before = populations[22];
    session.Toggle(5, 6);
    populations.resize(23);
    populations[22] = LiveOn(own);
    ASSERT_NE(populations[22], before);
    EXPECT_EQ(session.Populations().Length(), 23U);
    ExpectRecordOf(session, own.Generation, populations);
    session.Undo();
    EXPECT_EQ(session.Population(), before);
    std::vector<int> unedited = populations;
    unedited[22] = before;
    ExpectRecordOf(session, own.Generation, unedited);
    session.Redo();
    ExpectRecordOf(session, own.Generation, populations);

    // A reset starts a new record; undoing it brings the old one back.
    const PopulationRecord* old = &session.Populations();
    session.Reset(ResetKind::Dead);
    EXPECT_NE(&session.Populations(), old);
    ExpectRecordOf(session, own.Generation, {0});
    session.Undo();
    EXPECT_EQ(&session.Populations(), old);
    ExpectRecordOf(session, own.Generation, populations);

    // A step after undoing back is a new branch from there.
    session.Undo();
    session.Undo();
    session.Undo();
    EXPECT_EQ(own.Generation, 20);
    session.Step({});
    EXPECT_EQ(session.Populations().Length(), 22U);
    EXPECT_FALSE(session.Populations().Holds(22));
    populations.resize(22);
    ExpectRecordOf(session, own.Generation, populations);
}

TEST_F(BoardSessionTest, TheSessionWorksOnItsBoardOnly)
{
    ClearWorldState();
    session.Reset(ResetKind::Random);
    session.Toggle(1, 1);
    session.Step({});
    session.ChangeTail(3);
    EXPECT_EQ(CurrentWorld, World{});
    EXPECT_EQ(TailLength, 50);
    EXPECT_EQ(Generation, 0);
}

} // namespace

namespace {

// Every cell's state under a rule with dying states, for generations on.
std::vector<std::vector<int>> StatesAhead(World current, std::int32_t tail, const LifeRule& rule, int generations)
{
    std::vector<std::vector<int>> ahead;
    World next = current;
    for (int g = 0; g <= generations; ++g) {
        std::vector<int> states;
        for (const Column& column : current) {
            for (const CellValue value : column) {
                states.push_back(GenerationsState(value, tail, rule));
            }
        }
        ahead.push_back(std::move(states));
        ComputeNextGeneration(current, next, tail, rule);
        current = next;
    }
    return ahead;
}

} // namespace

// A world file of a Generations board, or of any board at another tail than
// the start's, names its rule and tail after the values: reopened on a board
// of another rule and tail, it runs on as the saved board would, its live
// cells live; a reader that stops at the 10 000th value reads the same
// values; a two-state board's file at the start tail is the file it always
// was.
TEST_F(BoardSessionTest, AWorldFileReopensToTheSameFuture)
{
    LifeRule starWars, brain, highLife;
    const LifeRule life = LifeRule::Conway();
    std::string error;
    ASSERT_TRUE(ParseRule("Star Wars", starWars, error));
    ASSERT_TRUE(ParseRule("/2/40", brain, error));
    ASSERT_TRUE(ParseRule("HighLife", highLife, error));
    struct Case {
        const LifeRule* rule;
        std::int32_t savedTail, openedTail;
    };
    const Case cases[] = {
        {&starWars, 50, 50}, {&starWars, 0, 50}, {&starWars, 50, 0}, {&starWars, 3, 1},
        {&brain, 50, 10},    {&brain, 10, 50},   {&brain, 0, 100},   {&life, 0, 50},
        {&life, 1, 50},      {&life, 40, 50},    {&life, 100, 50},   {&highLife, 40, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << RuleSpelling(*c.rule) << " saved at tail " << c.savedTail << ", opened at "
                                        << c.openedTail);
        // A soup some generations on, with cells live, dying and fading.
        std::mt19937_64 soup(static_cast<std::uint64_t>(c.savedTail) + 1);
        World saved{}, next{};
        FillRandom(saved, LiveValueFor(c.savedTail), soup);
        next = saved;
        for (int g = 0; g < 7; ++g) {
            ComputeNextGeneration(saved, next, c.savedTail, *c.rule);
            saved = next;
        }
        const auto path = folder_ / "generations.world";
        ASSERT_FALSE(SaveWorldFile(saved, path, *c.rule, c.savedTail));

        World older{};
        std::ifstream in(path);
        EXPECT_EQ(ReadWorldValues(older, in), WorldSize * WorldSize);
        EXPECT_EQ(older, saved) << "a reader of values alone reads the same values";

        OwnBoard board;
        board.TailLength = board.PreviousTailLength = c.openedTail;
        std::mt19937_64 unused(1);
        BoardSession reopened(board.View(), unused);
        ASSERT_EQ(reopened.StartFrom(path).Kind, FileKind::WorldValues);
        EXPECT_EQ(board.Rule, *c.rule);
        EXPECT_EQ(CountCells(board.Current, LiveValueFor(c.openedTail)), CountCells(saved, LiveValueFor(c.savedTail)));
        EXPECT_EQ(StatesAhead(board.Current, c.openedTail, board.Rule, 20),
                  StatesAhead(saved, c.savedTail, *c.rule, 20));
    }

    // Two states: the same bytes as ever.
    World conway{};
    std::mt19937_64 soup(9);
    FillRandom(conway, LiveValueFor(50), soup);
    const auto plain = folder_ / "plain.world", ruled = folder_ / "ruled.world";
    ASSERT_FALSE(SaveWorldFile(conway, plain));
    ASSERT_FALSE(SaveWorldFile(conway, ruled, LifeRule::Conway(), 50));
    std::ifstream a(plain, std::ios::binary), b(ruled, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
}

// The tail slider keeps a Generations board's future: its dying cells block
// births, so they keep their states as the live cells do.
TEST_F(BoardSessionTest, ATailChangeKeepsAGenerationsBoardsFuture)
{
    LifeRule rule;
    std::string error;
    ASSERT_TRUE(ParseRule("2/13/21", rule, error));
    for (const auto& [from, to] : {std::pair{50, 3}, std::pair{3, 50}, std::pair{0, 100}, std::pair{19, 0}}) {
        SCOPED_TRACE(testing::Message() << "tail " << from << " to " << to);
        OwnBoard board;
        board.Rule = rule;
        board.TailLength = board.PreviousTailLength = from;
        std::mt19937_64 soup(3);
        FillRandom(board.Current, LiveValueFor(from), soup);
        board.Next = board.Current;
        for (int g = 0; g < 9; ++g) {
            (void)ComputeNextGeneration(board.View());
            board.Current = board.Next;
        }
        const auto expected = StatesAhead(board.Current, from, rule, 20);
        ChangeTailLength(board.View(), to);
        EXPECT_EQ(StatesAhead(board.Current, to, rule, 20), expected);
    }
}

namespace {

// The Generations states of a box of the board, row by row from the top.
std::vector<std::vector<int>> StatesIn(const World& world, int x, int y, int width, int height, std::int32_t tail,
                                       const LifeRule& rule)
{
    std::vector<std::vector<int>> rows;
    for (int j = 0; j < height; ++j) {
        std::vector<int> row;
        for (int i = 0; i < width; ++i) {
            row.push_back(GenerationsState(world[x + i][y + j], tail, rule));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

// A pattern of many states opens and stamps in its states, at any tail, under
// the rule it names (or the board's, for a paste that names none).
TEST_F(BoardSessionTest, PatternsOfManyStatesOpenAndStampInTheirStates)
{
    LifeRule starWars, brain;
    std::string error;
    ASSERT_TRUE(ParseRule("345/2/4", starWars, error));
    ASSERT_TRUE(ParseRule("/2/3", brain, error));
    // Golly's letters: . dead, A live, B and C the dying states.
    const std::string text = "x = 4, y = 2, rule = 345/2/4\n.AB$2.C!";
    const std::vector<std::vector<int>> expected = {{0, 1, 2, 0}, {0, 0, 3, 0}};
    for (const std::int32_t tail : {0, 1, 2, 50, 100}) {
        SCOPED_TRACE(testing::Message() << "tail " << tail);
        OwnBoard board;
        board.TailLength = board.PreviousTailLength = tail;
        std::mt19937_64 unused(1);
        BoardSession opened(board.View(), unused);
        const OpenResult result = opened.OpenText(text, OpenTarget::Current);
        ASSERT_EQ(result.Kind, FileKind::PatternText) << result.Error;
        EXPECT_EQ(board.Rule, starWars);
        EXPECT_EQ(StatesIn(board.Current, 48, 49, 4, 2, tail, starWars), expected);
        EXPECT_EQ(CountCells(board.Current, 0), WorldSize * WorldSize - 3);

        // Pasted with a rule of its own: the rule comes with the first stamp.
        opened.ChangeRule(LifeRule::Conway());
        opened.Reset(ResetKind::Dead);
        ASSERT_TRUE(opened.Paste(text).Pasted);
        EXPECT_TRUE(opened.Stamp(BoardSession::PastedPatternIndex, 10, 20).Rule);
        EXPECT_EQ(board.Rule, starWars);
        EXPECT_EQ(StatesIn(board.Current, 10, 20, 4, 2, tail, starWars), expected);
        opened.Undo();
        EXPECT_EQ(board.Rule, LifeRule::Conway());
        EXPECT_EQ(CountCells(board.Current, 0), WorldSize * WorldSize);

        // Without one, under the board's rule when it has the states.
        opened.ChangeRule(brain);
        ASSERT_TRUE(opened.Paste("x = 3, y = 1\nBA.!").Pasted);
        EXPECT_FALSE(opened.Stamp(BoardSession::PastedPatternIndex, 98, 0).Cells) << "three columns from 98 do not fit";
        EXPECT_TRUE(opened.Stamp(BoardSession::PastedPatternIndex, 97, 99).Cells);
        EXPECT_EQ(StatesIn(board.Current, 97, 99, 3, 1, tail, brain), (std::vector<std::vector<int>>{{2, 1, 0}}));
        EXPECT_EQ(opened.StampRefusal(BoardSession::PastedPatternIndex), "");
        // A rule chosen since, without the states, takes no stamp, and says why.
        opened.ChangeRule(LifeRule::Conway());
        const World before = board.Current;
        EXPECT_FALSE(opened.Stamp(BoardSession::PastedPatternIndex, 0, 0).Cells);
        EXPECT_EQ(board.Current, before);
        EXPECT_EQ(opened.StampRefusal(BoardSession::PastedPatternIndex),
                  "The pattern has 3 states, and the rule it would run under, Life (B3/S23), has 2.");
        EXPECT_EQ(opened.StampRefusal(0), "") << "a catalogue creature";
    }
}

// A pattern with states its rule does not have is refused, naming both,
// whether opened or pasted; the board and the pasted pattern stay as they
// were.
TEST_F(BoardSessionTest, PatternsWithStatesTheirRuleLacksAreRefused)
{
    const struct {
        const char* text;
        const char* states;
        const char* rule;
    } cases[] = {
        {"x = 3, y = 1, rule = B3/S23\nABC!", "4 states", "B3/S23"},
        {"x = 8, y = 1, rule = 345/2/4\nABCDEFGH!", "9 states", "345/2/4"},
        {"x = 2, y = 1, rule = /2/3\nAC!", "4 states", "/2/3"},
        // An opened pattern that names no rule runs under Conway's.
        {"x = 2, y = 1\n.B!", "3 states", "B3/S23"},
    };
    ASSERT_TRUE(session.Paste(GliderRle).Pasted);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const OwnBoard before = Snapshot();
        const OpenResult opened = session.OpenText(c.text, OpenTarget::Current);
        EXPECT_EQ(opened.Kind, FileKind::Damaged);
        EXPECT_FALSE(opened.Change.Any());
        EXPECT_TRUE(Same(own, before));
        for (const std::string& error : {opened.Error, session.Paste(c.text).Error}) {
            EXPECT_NE(error.find(c.states), std::string::npos) << error;
            EXPECT_NE(error.find(c.rule), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
        EXPECT_EQ(session.PastedPattern()->Name, "Glider");
    }
}
