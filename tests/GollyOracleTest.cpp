// Golly as an outside oracle: Debian's bgolly runs the same soup on the same
// 100 x 100 torus, and the population of every generation must agree. B0
// rules are left to the reference in RuleTest.cpp, as Golly emulates them
// differently.
#include "BoardSession.h"
#include "LifeRule.h"
#include "PatternFile.h"
#include "World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int Generations = 30;

bool HaveBgolly()
{
    return std::system("command -v bgolly >/dev/null 2>&1") == 0;
}

std::string Rle(const World& world, CellValue live, const std::string& rule)
{
    std::string text = "x = 100, y = 100, rule = " + rule + ":T100,100\n";
    for (int y = 0; y < WorldSize; ++y) {
        for (int x = 0; x < WorldSize;) {
            const bool on = world[x][y] == live;
            int run = 0;
            while (x < WorldSize && (world[x][y] == live) == on) {
                ++run;
                ++x;
            }
            text += std::to_string(run) + (on ? "o" : "b");
        }
        text += y + 1 < WorldSize ? "$\n" : "!\n";
    }
    return text;
}

// bgolly's run of a file, under algorithm where one is named: the cells in
// any state but 0 of every generation, and the last one's cells as RLE.
struct GollyFileRun {
    std::vector<long> populations;
    std::string rle;
};

GollyFileRun RunGollyOn(const std::filesystem::path& file, int generations, const std::string& algorithm = "")
{
    const auto out =
        std::filesystem::temp_directory_path() / ("tintwheel-oracle-out-" + std::to_string(::getpid()) + ".rle");
    const std::string command = "bgolly " + (algorithm.empty() ? std::string() : "-a " + algorithm + " ") + "-m " +
                                std::to_string(generations) + " -i 1 -o '" + out.string() + "' '" + file.string() +
                                "' 2>&1";
    GollyFileRun run;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            // bgolly writes thousands with commas: "12: 2,436".
            std::string digits(line);
            std::erase(digits, ',');
            long generation = 0, population = 0;
            if (std::sscanf(digits.c_str(), "%ld: %ld", &generation, &population) == 2) {
                run.populations.push_back(population);
            }
        }
        ::pclose(pipe);
    }
    std::ifstream result(out);
    run.rle.assign(std::istreambuf_iterator<char>(result), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    return run;
}

std::vector<long> GollyPopulations(const World& soup, const std::string& rule)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("tintwheel-oracle-" + std::to_string(::getpid()) + ".rle");
    std::ofstream(path) << Rle(soup, 1, rule);
    std::vector<long> populations = RunGollyOn(path, Generations).populations;
    std::filesystem::remove(path);
    return populations;
}

std::vector<long> OurPopulations(World current, const LifeRule& rule)
{
    World next = current;
    std::vector<long> populations{CountCells(current, 1)};
    for (int g = 0; g < Generations; ++g) {
        ComputeNextGeneration(current, next, 0, rule);
        current = next;
        populations.push_back(CountCells(current, 1));
    }
    return populations;
}

std::vector<std::string> RulesToCompare()
{
    std::vector<std::string> rules = {
        "B3/S23",
        "B36/S23",
        "B3678/S34678",
        "B2/S",
        "B34/S34",
        "B368/S245",
        "B1357/S1357",
        "B3/S012345678",
        "B2-a5/S1e2-a35678",
        "B3/S23-a4ei6",
        "B2n3/S23-q",
        "B2ce3ai/S2-ek3",
        "B34w/S23",
        "B3-r/S23",
        "B3/S2-i3-y4i",
        "B2e3i4at/S1c23cijn4a",
        "B35y/S1c2-a3-ekq4z5k6i7e",
        // MAP tables: Life (as Golly's help spells it), HighLife, and Life
        // with a birth on a north and a north-east neighbour only.
        "MAPARYXfhZofugWaH7oaIDogBZofuhogOiAaIDogIAAgAAWaH7oaIDogGiA6ICAAIAAaIDogIAAgACAAIAAAAAAAA",
        "MAPARYXfhZofugWaH7oaIHogBZofuhogeiAaIHogIEWgAAWaH7oaIHogGiB6ICBFoAAaIHogIEWgACBFoAAFmgAAA==",
        "MAPARYXfhZofugWaH7oaIDogBZofuhogOiA6IDogIAAgAAWaH7oaIDogGiA6ICAAIAAaIDogIAAgACAAIAAAAAAAA",
    };
    // Every letter, added to Life's births (or taken away from them at 3).
    const char* letters[] = {"", "ce", "ceaikn", "ceaiknjqry", "ceaiknjqrytwz", "ceaiknjqry", "ceaikn", "ce", ""};
    for (int count = 1; count <= 7; ++count) {
        for (const char* l = letters[count]; *l != '\0'; ++l) {
            std::string rule = "B3";
            if (count == 3) {
                rule += '-';
            } else {
                rule += static_cast<char>('0' + count);
            }
            rule += *l;
            rule += "/S23";
            rules.push_back(rule);
        }
    }
    return rules;
}

TEST(GollyOracleTest, PopulationsMatchBgollyOnTheTorus)
{
    if (!HaveBgolly()) {
        GTEST_SKIP() << "bgolly (Debian's golly package) is not installed";
    }
    std::mt19937_64 random(31);
    World soup{};
    FillRandom(soup, 1, random);
    for (const std::string& text : RulesToCompare()) {
        SCOPED_TRACE(text);
        LifeRule rule;
        std::string error;
        ASSERT_TRUE(ParseRule(text, rule, error)) << error;
        const std::vector<long> golly = GollyPopulations(soup, text);
        ASSERT_EQ(golly.size(), static_cast<std::size_t>(Generations + 1)) << "bgolly printed no populations";
        EXPECT_EQ(OurPopulations(soup, rule), golly);
    }
}

// A pattern of many states, written as Golly writes it: bgolly reads ours
// and writes the same cells back in the same text.
TEST(GollyOracleTest, RleOfManyStatesIsWrittenAsGollyWritesIt)
{
    if (!HaveBgolly()) {
        GTEST_SKIP() << "bgolly (Debian's golly package) is not installed";
    }
    std::mt19937_64 random(7);
    Pattern pattern = Pattern::Dead(60, 12);
    for (int j = 0; j < pattern.Height; ++j) {
        for (int i = 0; i < pattern.Width; ++i) {
            // Mostly dead and low states, so that runs form; every state shows.
            const auto roll = static_cast<int>(random() % 8);
            const int state = roll < 4   ? 0
                              : roll < 6 ? static_cast<int>(random() % 4)
                                         : static_cast<int>(random() % 256);
            pattern.SetState(i, j, static_cast<std::uint8_t>(state));
        }
    }
    // Occupied corners, so that Golly's box is the pattern's.
    pattern.SetState(0, 0, 1);
    pattern.SetState(59, 11, 255);
    pattern.Rule = "12/34/256";
    const std::string ours = WriteRle(pattern, {});

    const auto path = std::filesystem::temp_directory_path() / ("tintwheel-states-" + std::to_string(::getpid()));
    const auto in = path.string() + ".rle", out = path.string() + "-golly.rle";
    std::ofstream(in) << ours;
    const std::string command = "bgolly -a Generations -m 0 -o '" + out + "' '" + in + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ours;
    std::ifstream written(out);
    const std::string golly((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    EXPECT_EQ(ours, golly);
}

// Golly's own MCell files, as bgolly reads them: the same cells in the same
// states and the rule bgolly runs, or, for those larger than the board, the
// size bgolly finds.
TEST(GollyOracleTest, GollysMCellFilesReadAsBgollyReadsThem)
{
    const std::filesystem::path folder = "/usr/share/golly/Patterns/Generations";
    if (!HaveBgolly() || !std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "bgolly and Golly's patterns (Debian's golly package) are not installed";
    }
    int fit = 0, large = 0, manyStates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".mcl") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

        const auto out =
            std::filesystem::temp_directory_path() / ("tintwheel-mcell-" + std::to_string(::getpid()) + ".rle");
        const std::string command =
            "bgolly -a Generations -m 0 -o '" + out.string() + "' '" + entry.path().string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream written(out);
        const std::string golly((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        std::filesystem::remove(out);

        Pattern ours, theirs;
        std::string error, theirError;
        const PatternRead read = ReadPattern(text, ours, error);
        // bgolly's RLE, read by the RLE reader, has the box of the occupied
        // cells as well.
        const PatternRead gollyRead = ReadPattern(golly, theirs, theirError);
        ASSERT_NE(gollyRead, PatternRead::Damaged) << theirError;
        EXPECT_EQ(read, gollyRead) << error;
        if (read == PatternRead::Read) {
            ++fit;
            EXPECT_EQ(ours.Width, theirs.Width);
            EXPECT_EQ(ours.Height, theirs.Height);
            EXPECT_EQ(ours.Cells, theirs.Cells);
            EXPECT_EQ(ours.Rule, theirs.Rule);
            manyStates += ours.States() > 2 ? 1 : 0;
        } else {
            ++large;
            EXPECT_EQ(error, theirError);
        }
    }
    EXPECT_GT(fit, 0);
    EXPECT_GT(large, 0);
    EXPECT_GT(manyStates, 0) << "some start with dying cells";
}

} // namespace

// ---------------------------------------------------------------- Generations rules

namespace generations {

// Golly's letters for a state in a multi-state RLE: '.' for 0, A .. X for
// 1 .. 24, then pA .. pX, qA ... for 25 and up, 24 to a prefix letter.
std::string StateLetters(int state)
{
    if (state == 0) {
        return ".";
    }
    if (state <= 24) {
        return std::string(1, static_cast<char>('A' + state - 1));
    }
    return std::string{static_cast<char>('p' + (state - 25) / 24), static_cast<char>('A' + (state - 25) % 24)};
}

using States = std::vector<std::vector<int>>; // [x][y]

std::string Rle(const States& states, const std::string& rule)
{
    std::string text = "x = 100, y = 100, rule = " + rule + ":T100,100\n";
    for (int y = 0; y < WorldSize; ++y) {
        for (int x = 0; x < WorldSize;) {
            const int state = states[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            int run = 0;
            while (x < WorldSize && states[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] == state) {
                ++run;
                ++x;
            }
            text += std::to_string(run) + StateLetters(state);
        }
        text += y + 1 < WorldSize ? "$\n" : "!\n";
    }
    return text;
}

// How many cells of each state an RLE holds, from bgolly's output.
std::vector<long> StateCounts(const std::string& rle, int stateCount)
{
    std::vector<long> counts(static_cast<std::size_t>(stateCount), 0);
    std::size_t at = rle.find('\n'); // past the header
    long run = 0;
    for (std::size_t i = at + 1; i < rle.size() && rle[i] != '!'; ++i) {
        const char c = rle[i];
        if (c >= '0' && c <= '9') {
            run = run * 10 + (c - '0');
            continue;
        }
        int state = -1;
        if (c >= 'A' && c <= 'X') {
            state = c - 'A' + 1;
        } else if (c >= 'p' && c <= 'y' && i + 1 < rle.size()) {
            state = 25 + (c - 'p') * 24 + (rle[++i] - 'A');
        }
        if (state > 0 && state < stateCount) {
            counts[static_cast<std::size_t>(state)] += run == 0 ? 1 : run;
        }
        run = 0;
    }
    return counts;
}

struct GollyRun {
    std::vector<long> populations; // every generation: the cells in any state but 0
    std::vector<long> finalCounts; // per state, after the last generation
};

GollyRun RunGolly(const States& soup, const std::string& rule, int stateCount, int generations)
{
    const auto in =
        std::filesystem::temp_directory_path() / ("tintwheel-oracle-gens-" + std::to_string(::getpid()) + ".rle");
    std::ofstream(in) << Rle(soup, rule);
    GollyFileRun ran = RunGollyOn(in, generations, "Generations");
    std::filesystem::remove(in);
    return {std::move(ran.populations), StateCounts(ran.rle, stateCount)};
}

std::vector<States> OurStates(const States& soup, const LifeRule& rule, std::int32_t tail, int generations)
{
    World current{};
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            current[x][y] =
                GenerationsValue(soup[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)], tail, rule);
        }
    }
    World next = current;
    std::vector<States> history;
    for (int g = 0; g <= generations; ++g) {
        States states(WorldSize, std::vector<int>(WorldSize));
        for (int x = 0; x < WorldSize; ++x) {
            for (int y = 0; y < WorldSize; ++y) {
                states[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
                    GenerationsState(current[x][y], tail, rule);
            }
        }
        history.push_back(std::move(states));
        ComputeNextGeneration(current, next, tail, rule);
        current = next;
    }
    return history;
}

long NonZero(const States& states)
{
    long count = 0;
    for (const auto& column : states) {
        count += std::count_if(column.begin(), column.end(), [](int s) { return s != 0; });
    }
    return count;
}

std::vector<long> Counts(const States& states, int stateCount)
{
    std::vector<long> counts(static_cast<std::size_t>(stateCount), 0);
    for (const auto& column : states) {
        for (const int s : column) {
            ++counts[static_cast<std::size_t>(s)];
        }
    }
    counts[0] = 0; // as StateCounts, which leaves state 0 out
    return counts;
}

States Soup(std::mt19937_64& random, int stateCount, bool manyStates)
{
    States soup(WorldSize, std::vector<int>(WorldSize));
    for (auto& column : soup) {
        for (int& s : column) {
            s = manyStates ? static_cast<int>(random() % static_cast<unsigned>(stateCount))
                           : static_cast<int>(random() >> 63);
        }
    }
    return soup;
}

} // namespace generations

// Golly's Generations rules: the named ones, those of Golly's Generations
// folder, letters and the most states, from soups of live and dead cells and
// of every state. bgolly counts every cell not in state 0 each generation,
// and its last generation's cells of each state (live ones included) must
// be ours too, whatever the tail: the tail only colours the dying states.
TEST(GollyOracleTest, GenerationsRulesRunAsBgollyRunsThem)
{
    if (!HaveBgolly()) {
        GTEST_SKIP() << "bgolly (Debian's golly package) is not installed";
    }
    using namespace generations;
    const char* rules[] = {
        "/2/3",     "345/2/4",       "2367/3457/5",  "234/34678/24", "0235678/3468/9", "124567/378/4", "012478/36/18",
        "2/13/21",  "12345/45678/8", "012345/458/3", "01245678/3/8", "45678/2478/25",  "2/234/5",      "45678/25678/4",
        "345/26/5", "345/3/6",       "3458/37/4",    "2ae3/2-a/5",   "/2/256",         "23/3/100",
    };
    constexpr int Steps = 30;
    std::mt19937_64 random(24);
    for (const char* text : rules) {
        LifeRule rule;
        std::string error;
        ASSERT_TRUE(ParseRule(text, rule, error)) << error;
        const int stateCount = rule.States();
        for (const bool manyStates : {false, true}) {
            const States soup = Soup(random, stateCount, manyStates);
            const GollyRun golly = RunGolly(soup, text, stateCount, Steps);
            ASSERT_EQ(golly.populations.size(), static_cast<std::size_t>(Steps + 1))
                << text << ": bgolly printed no populations";
            ASSERT_EQ(std::accumulate(golly.finalCounts.begin(), golly.finalCounts.end(), 0L), golly.populations.back())
                << text << ": bgolly's last generation reads back whole";
            for (const std::int32_t tail : {0, 1, 2, 50, 100}) {
                SCOPED_TRACE(testing::Message()
                             << text << (manyStates ? ", every state" : ", live and dead") << ", tail " << tail);
                const std::vector<States> ours = OurStates(soup, rule, tail, Steps);
                for (int g = 0; g <= Steps; ++g) {
                    ASSERT_EQ(NonZero(ours[static_cast<std::size_t>(g)]),
                              golly.populations[static_cast<std::size_t>(g)])
                        << "generation " << g;
                }
                EXPECT_EQ(Counts(ours.back(), stateCount), golly.finalCounts);
            }
        }
    }
}

// At every tail length the board runs through the same states.
TEST(GollyOracleTest, GenerationsStatesDoNotDependOnTheTail)
{
    using namespace generations;
    std::mt19937_64 random(5);
    for (const char* text : {"345/2/4", "2/13/21", "23/3/100"}) {
        LifeRule rule;
        std::string error;
        ASSERT_TRUE(ParseRule(text, rule, error)) << error;
        const States soup = Soup(random, rule.States(), true);
        const std::vector<States> expected = OurStates(soup, rule, 0, 12);
        for (std::int32_t tail = 1; tail <= 100; ++tail) {
            ASSERT_EQ(OurStates(soup, rule, tail, 12), expected) << text << ", tail " << tail;
        }
    }
}

namespace {

long CellsNotDead(const OwnBoard& board)
{
    long count = 0;
    for (const Column& column : board.Current) {
        for (const CellValue value : column) {
            count += GenerationsState(value, board.TailLength, board.Rule) != 0 ? 1 : 0;
        }
    }
    return count;
}

// The board's cells in their states, and bgolly's RLE read back: the same
// box, the same states.
void ExpectSameStates(const OwnBoard& board, const std::string& gollyRle)
{
    Pattern golly;
    std::string error;
    ASSERT_TRUE(ParsePattern(gollyRle, golly, error)) << error << "\n" << gollyRle;
    const Pattern ours = CellStatesOf(board.Current, board.TailLength, board.Rule);
    EXPECT_EQ(ours.Width, golly.Width);
    EXPECT_EQ(ours.Height, golly.Height);
    EXPECT_EQ(ours.Cells, golly.Cells);
}

} // namespace

// Golly's Generations folder through the board's Open: the patterns that fit
// the board open in their states under their rules and run as bgolly runs
// them (cell for cell, while they are far from any edge); the others say
// that they do not fit.
TEST(GollyOracleTest, GollysGenerationsFolderOpensAndRuns)
{
    const std::filesystem::path folder = "/usr/share/golly/Patterns/Generations";
    if (!HaveBgolly() || !std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "bgolly and Golly's patterns (Debian's golly package) are not installed";
    }
    constexpr int Steps = 6;
    int opened = 0, refused = 0, ran = 0;
    std::int32_t tail = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        OwnBoard board;
        // A different tail for each file: the states must not depend on it.
        tail = (tail + 7) % 101;
        board.TailLength = board.PreviousTailLength = tail;
        std::mt19937_64 unused(1);
        BoardSession session(board.View(), unused);
        const OpenResult result = session.Open(entry.path(), OpenTarget::Current);
        if (result.Kind != FileKind::PatternText) {
            ++refused;
            EXPECT_NE(result.Error.find("100"), std::string::npos) << result.Error;
            continue;
        }
        ++opened;
        EXPECT_TRUE(board.Rule.IsGenerations());
        // Golly's plane (or the file's board) and our torus part where the
        // cells reach an edge: only patterns that stay clear of it run here.
        const Pattern start = CellStatesOf(board.Current, board.TailLength, board.Rule);
        if (std::max(start.Width, start.Height) + 2 * Steps >= WorldSize) {
            continue;
        }
        ++ran;
        const GollyFileRun golly = RunGollyOn(entry.path(), Steps, "Generations");
        ASSERT_EQ(golly.populations.size(), static_cast<std::size_t>(Steps + 1));
        for (int g = 0; g <= Steps; ++g) {
            if (g > 0) {
                session.Step({});
            }
            EXPECT_EQ(CellsNotDead(board), golly.populations[static_cast<std::size_t>(g)]) << "generation " << g;
        }
        ExpectSameStates(board, golly.rle);
    }
    EXPECT_GT(ran, opened / 2) << "most of those that open run clear of the edges";
    EXPECT_GT(refused, 0);
}

// What Ctrl+C and --export-rle write of a Generations board, dying cells
// included, bgolly continues exactly as the board goes on, at any tail; a
// Life board's copy holds its live cells alone, as ever.
TEST(GollyOracleTest, CopiedGenerationsBoardsAreContinuedByBgolly)
{
    if (!HaveBgolly()) {
        GTEST_SKIP() << "bgolly (Debian's golly package) is not installed";
    }
    constexpr int Before = 10, After = 10;
    const auto file =
        std::filesystem::temp_directory_path() / ("tintwheel-oracle-copy-" + std::to_string(::getpid()) + ".rle");
    std::mt19937_64 random(31);
    for (const char* text : {"345/2/4", "/2/3", "2/13/21", "124567/378/4", "B3/S23"}) {
        LifeRule rule;
        std::string error;
        ASSERT_TRUE(ParseRule(text, rule, error)) << error;
        for (const std::int32_t tail : {0, 3, 50}) {
            SCOPED_TRACE(testing::Message() << text << ", tail " << tail);
            OwnBoard board;
            board.TailLength = board.PreviousTailLength = tail;
            board.Rule = rule;
            // A soup of every state in the middle, so that neither run meets
            // an edge: the board is a torus, Golly's plane is not.
            for (int x = 35; x < 65; ++x) {
                for (int y = 35; y < 65; ++y) {
                    board.Current[x][y] =
                        GenerationsValue(static_cast<int>(random() % static_cast<unsigned>(rule.States())), tail, rule);
                }
            }
            board.Next = board.Current;
            std::mt19937_64 unused(1);
            BoardSession session(board.View(), unused);
            for (int g = 0; g < Before; ++g) {
                session.Step({});
            }
            const std::string copied = session.CopyRle();
            Pattern pattern;
            ASSERT_TRUE(ParsePattern(copied, pattern, error)) << error;
            EXPECT_EQ(pattern.States() > 2, rule.IsGenerations()) << "some cells are dying after " << Before;
            std::ofstream(file) << copied;
            const GollyFileRun golly = RunGollyOn(file, After, rule.IsGenerations() ? "Generations" : "QuickLife");
            for (int g = 0; g < After; ++g) {
                session.Step({});
            }
            ExpectSameStates(board, golly.rle);
        }
    }
    std::filesystem::remove(file);
}
