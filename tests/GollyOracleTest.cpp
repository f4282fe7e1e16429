// Golly as an outside oracle: Debian's bgolly runs the same soup on the same
// 100 x 100 torus, and the population of every generation must agree. B0
// rules are left to the reference in RuleTest.cpp, as Golly emulates them
// differently.
#include "LifeRule.h"
#include "PatternFile.h"
#include "World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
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

std::vector<long> GollyPopulations(const World& soup, const std::string& rule)
{
    const auto path = std::filesystem::temp_directory_path() /
                      ("tintwheel-oracle-" + std::to_string(::getpid()) + ".rle");
    std::ofstream(path) << Rle(soup, 1, rule);
    const std::string command =
        "bgolly -m " + std::to_string(Generations) + " -i 1 '" + path.string() + "' 2>&1";
    std::vector<long> populations;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            // bgolly writes thousands with commas: "12: 2,436".
            std::string digits(line);
            std::erase(digits, ',');
            long generation = 0, population = 0;
            if (std::sscanf(digits.c_str(), "%ld: %ld", &generation, &population) == 2) {
                populations.push_back(population);
            }
        }
        ::pclose(pipe);
    }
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
        "B3/S23", "B36/S23", "B3678/S34678", "B2/S", "B34/S34", "B368/S245", "B1357/S1357", "B3/S012345678",
        "B2-a5/S1e2-a35678", "B3/S23-a4ei6", "B2n3/S23-q", "B2ce3ai/S2-ek3", "B34w/S23", "B3-r/S23",
        "B3/S2-i3-y4i", "B2e3i4at/S1c23cijn4a", "B35y/S1c2-a3-ekq4z5k6i7e",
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
            const int state = roll < 4 ? 0 : roll < 6 ? static_cast<int>(random() % 4) : static_cast<int>(random() % 256);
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

        const auto out = std::filesystem::temp_directory_path() /
                         ("tintwheel-mcell-" + std::to_string(::getpid()) + ".rle");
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
