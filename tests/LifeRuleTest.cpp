#include "CoreState.h"
#include "LifeRule.h"
#include "RuleReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <random>
#include <string>

namespace {

LifeRule Parsed(std::string_view text)
{
    LifeRule rule = LifeRule::Totalistic(0x1FF, 0x1FF);
    std::string error;
    EXPECT_TRUE(ParseRule(text, rule, error)) << text << ": " << error;
    return rule;
}

// Canonical forms are the ones Golly 3.3 (Debian's bgolly) writes back for
// the same text.
TEST(LifeRuleTest, SpellingsReadAsTheRuleGollyWrites)
{
    struct Case {
        const char* text;
        const char* canonical;
    };
    const Case cases[] = {
        {"B3/S23", "B3/S23"},
        {"b3/s23", "B3/S23"},
        {"S23/B3", "B3/S23"},
        {"23/3", "B3/S23"},
        {"B3_S23", "B3/S23"},
        {"  B36/S23\t", "B36/S23"},
        {"B3/S23:T100,100", "B3/S23"},
        {"B36/S23:P50,30", "B36/S23"},
        {"B3S23", "B3/S23"},
        {"S23B3", "B3/S23"},
        {"/3", "B3/S"},
        {"B2/S", "B2/S"},
        {"B/S", "B/S"},
        {"B0/S8", "B0/S8"},
        {"B10/S", "B01/S"},
        {"B33/S2332", "B3/S23"},
        {"B012345678/S012345678", "B012345678/S012345678"},
        {"B2-a5/S1e2-a35678", "B2-a5/S1e2-a35678"},
        {"B3_S23-a4ei6", "B3/S23-a4ei6"},
        {"B2n3/S23-q", "B2n3/S23-q"},
        {"B3ia/S2ec", "B3ai/S2ce"},
        {"S2ec/B3ia", "B3ai/S2ce"},
        {"B3IA/S2EC", "B3ai/S2ce"},
        {"B2cekin/S", "B2-a/S"},
        {"B2ceki/S", "B2-an/S"},
        {"B2cek/S", "B2cek/S"},
        {"B3cekai/S", "B3aceik/S"},
        {"B3cekain/S", "B3-jqry/S"},
        {"B4cekaiqj/S", "B4aceijkq/S"},
        {"B4cekaiqjr/S", "B4-ntwyz/S"},
        {"B4cekaiqjrt/S", "B4-nwyz/S"},
        {"B4cekaiqjrtwnyz/S8", "B4/S8"},
        {"B1ce/S", "B1/S"},
        {"B1c/S", "B1c/S"},
        {"B7c/S", "B7c/S"},
        {"B6ceki/S", "B6-an/S"},
        {"B5cekaiqjr/S", "B5-ny/S"},
        {"B2a3i/S2-c3-ae", "B2a3i/S2-c3-ae"},
        {"B3-c/S", "B3-c/S"},
        {"B2ce3ai/S2-ek3", "B2ce3ai/S2-ek3"},
        {"B3/S23-a4ei6:T100,100", "B3/S23-a4ei6"},
        // Generations rules, survival/birth/states.
        {"345/2/4", "345/2/4"},
        {"/2/3", "/2/3"},
        {"345/2/04", "345/2/4"},
        {"345/2/4:T100,100", "345/2/4"},
        {"0235678/3468/9", "0235678/3468/9"},
        {"/2/256", "/2/256"},
        {"12/2cekin/3", "12/2-a/3"},
        {"2ae3/2/5", "2ae3/2/5"},
        // Golly 4's B.../S.../C... (which bgolly 3.3 does not read), with or
        // without the C, in either order: the rule of the same parts.
        {"B2/S/C3", "/2/3"},
        {"B2/S/3", "/2/3"},
        {"b2/s345/c4", "345/2/4"},
        {"S345/B2/C4", "345/2/4"},
        {"B3/S23/C25:T100,100", "23/3/25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RuleSpelling(Parsed(c.text)), c.canonical);
        EXPECT_EQ(Parsed(c.canonical), Parsed(c.text)) << "the spelling reads back as the same rule";
    }
}

// Every name offered reads as the same rule as its spelling, however its
// case and spaces come, and the rule knows a name for itself that reads back
// the same (Morley and Move are one rule).
TEST(LifeRuleTest, NamesReadAsTheirRulesWhateverTheirCaseAndSpaces)
{
    ASSERT_FALSE(NamedRules().empty());
    for (const NamedRule& named : NamedRules()) {
        const std::string name(named.name);
        SCOPED_TRACE(name);
        const LifeRule rule = Parsed(named.spelling);
        EXPECT_EQ(Parsed(name), rule);
        std::string upper = name, lower = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(Parsed(upper), rule);
        EXPECT_EQ(Parsed(lower), rule);
        EXPECT_EQ(Parsed("  " + name + " "), rule);
        EXPECT_FALSE(RuleName(rule).empty());
        EXPECT_EQ(Parsed(RuleName(rule)), rule);
    }
    EXPECT_EQ(Parsed("DayAndNight"), Parsed("Day & Night"));
    // The apostrophe is as optional as the spaces: Golly's rule files spell
    // the name without either, and a typed one may be the typographer's.
    for (const char* name : {"brians brain", "BriansBrain", "brian's brain", "Brian\u2019s Brain"}) {
        EXPECT_EQ(Parsed(name), Parsed("/2/3")) << name;
    }
}

// What some names are known for among Life players, seen on a soup run by
// the rule the name reads as.
TEST(LifeRuleTest, NamesDoWhatTheirRulesAreKnownFor)
{
    std::mt19937_64 random(2026);
    TestBoard soup;
    FillRandom(soup.current, soup.Live(), random);
    soup.next = soup.current;
    const auto run = [&soup](const char* name, int generations) {
        TestBoard board = soup;
        board.rule = Parsed(name);
        board.Step(generations);
        return board.LiveCells();
    };
    const CellSet start = soup.LiveCells();

    // Seeds: no cell survives.
    for (const auto& cell : run("Seeds", 1)) {
        EXPECT_EQ(start.count(cell), 0U) << "Seeds kept a cell alive";
    }
    // Life without Death: no cell dies.
    const CellSet grown = run("Life without Death", 5);
    EXPECT_TRUE(std::includes(grown.begin(), grown.end(), start.begin(), start.end()));
    EXPECT_GT(grown.size(), start.size());
    // Day & Night: dead and live cells play the same game.
    TestBoard inverse = soup;
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            inverse.current[x][y] = inverse.next[x][y] = soup.current[x][y] == soup.Live() ? 0 : soup.Live();
        }
    }
    inverse.rule = Parsed("Day & Night");
    inverse.Step(3);
    const CellSet day = run("Day & Night", 3), night = inverse.LiveCells();
    EXPECT_EQ(day.size() + night.size(), static_cast<std::size_t>(WorldSize * WorldSize));
    for (const auto& cell : day) {
        EXPECT_EQ(night.count(cell), 0U);
    }
    // Gnarl: a lone cell dies and all eight of its neighbours are born.
    TestBoard lone;
    lone.rule = Parsed("Gnarl");
    lone.SetLive({{50, 50}});
    lone.Step();
    EXPECT_EQ(lone.LiveCells(),
              (CellSet{{49, 49}, {49, 50}, {49, 51}, {50, 49}, {50, 51}, {51, 49}, {51, 50}, {51, 51}}));
    // Life and HighLife differ only where six neighbours meet a dead cell.
    const CellSet life = run("Life", 1), highLife = run("HighLife", 1);
    EXPECT_TRUE(std::includes(highLife.begin(), highLife.end(), life.begin(), life.end()));
    for (const auto& cell : highLife) {
        if (life.count(cell) == 0) {
            int neighbours = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    neighbours +=
                        (dx != 0 || dy != 0) && start.count({WrapIndex(cell.first + dx), WrapIndex(cell.second + dy)});
                }
            }
            EXPECT_EQ(neighbours, 6);
            EXPECT_EQ(start.count(cell), 0U);
        }
    }
}

TEST(LifeRuleTest, RulesKnowTheirNames)
{
    struct Case {
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {"B3/S23", "Life"},
        {"23/3", "Life"},
        {"B36/S23", "HighLife"},
        {"B368/S245", "Morley"},
        {"B3678/S34678", "Day & Night"},
        {"B2/S", "Seeds"},
        {"B3/S234", ""},
        {"B3/S23-a", ""},
        {"B3-c/S23", ""},
        {"B0/S8", ""},
        {"/2/3", "Brian's Brain"},
        {"345/2/4", "Star Wars"},
        {"B2/S/C3", "Brian's Brain"},
        {"2/13/21", "Fireworks"},
        {"12345/45678/8", "Lava"},
        {"/2/4", ""},
        {"345/2/5", ""},
        // The same counts with two states are the two-state rule, Golly's 23/3/2 included.
        {"345/2/2", ""},
        {"23/3/2", "Life"},
        {"/2/2", "Seeds"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RuleName(Parsed(c.text)), c.name) << c.text;
    }
    EXPECT_EQ(RuleName(LifeRule::Conway()), "Life");
    EXPECT_EQ(LifeRule(), Parsed("B3/S23"));
}

TEST(LifeRuleTest, RefusalsNameTheTextAndTheReason)
{
    struct Case {
        const char* text;
        const char* shown; // the text as the message names it
        const char* words; // a key word of the reason
    };
    const Case cases[] = {
        {"", "\"\"", "empty"},
        {"   ", "\"\"", "empty"},
        {"B9/S23", "\"B9/S23\"", "at most 8"},
        {"B3/S239", "\"B3/S239\"", "at most 8"},
        {"B1k/S", "\"B1k/S\"", "letter 'k' does not go with 1"},
        {"B3/S0c", "\"B3/S0c\"", "letter 'c' does not go with 0"},
        {"B3/S8e", "\"B3/S8e\"", "letter 'e' does not go with 8"},
        {"B3t/S23", "\"B3t/S23\"", "letter 't' does not go with 3"},
        {"B3-/S23", "\"B3-/S23\"", "'-'"},
        {"B3x/S23", "\"B3x/S23\"", "letter 'x' does not go with 3"},
        {"B3#/S23", "\"B3#/S23\"", "unexpected '#'"},
        {"B3/S23/a", "\"B3/S23/a\"", "third part"},
        {"23/3/1", "\"23/3/1\"", "2 to 256 states, not 1"},
        {"23/3/257", "\"23/3/257\"", "2 to 256 states, not 257"},
        {"B2/S/C0", "\"B2/S/C0\"", "2 to 256 states, not 0"},
        {"B2/S/C99999999999", "\"B2/S/C99999999999\"", "2 to 256 states"},
        {"B9/S/C3", "\"B9/S/C3\"", "at most 8"},
        {"23/3/4/5", "\"23/3/4/5\"", "third part"},
        {"B2/S34H", "\"B2/S34H\"", "hexagonal"},
        {"B2/S013V", "\"B2/S013V\"", "von Neumann"},
        {"Wireworld", "\"Wireworld\"", "Wireworld"},
        {"R1,C0,M0,S2..3,B3..3,NM", "\"R1,C0,M0,S2..3,B3..3,NM\"", "Larger than Life"},
        {"W110", "\"W110\"", "Wolfram"},
        {"MAPARYXfhZofugWaH7oaIDogBZofuhogOiAaIDogIAAgAAWaH7oaIDogGiA6ICAAIAAaIDogIAAgACAAIAAAAAAA", "\"MAPARYX",
         "86 base64 characters (88 with \"==\"), not 85"},
        {"MAPARYXfhZofugWaH7oaIDogBZofuhogOiAaIDogIAAgAAWaH7oaIDogGiA6ICAAIAAaIDogIAAgACAAIAAAAAAAAA", "\"MAPARYX",
         "not 87"},
        {"MAPARYXfhZofugWaH7oaIDogBZofuhogOiAaIDogIAAgAAWaH7oaIDogGiA6ICAAIAAaIDogIAAgACAAIAAAAAA!A", "\"MAPARYX",
         "'!' is not a base64 character"},
        {"MAPARYXfhZofugWaH7oaIDogBZofuhogOiAaIDogIAAgAAWaH7oaIDogGiA6ICAAIAAaIDogIAAgACAAIAAAAAAAA=", "\"MAPARYX",
         "'=' is not a base64 character"},
        {"MAP", "\"MAP\"", "not 0"},
        {"MAPAAAAAAAAAAAAAAAAAAAAAA", "\"MAPAAAA", "hexagonal"},
        {"MAPAAAAAA==", "\"MAPAAAAAA==\"", "von Neumann"},
        {"B3/S23:Q7", "\"B3/S23:Q7\"", "grid"},
        {"B3/S23:", "\"B3/S23:\"", "grid"},
        {":T100,100", "\":T100,100\"", "no rule"},
        {"Conways Game", "\"Conways Game\"", "not a known rule name"},
        {"Moth", "\"Moth\"", "not a known rule name"},
        {"B3/B36", "\"B3/B36\"", "two B"},
        {"3", "\"3\"", "two parts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LifeRule rule = LifeRule::Totalistic(0x4, 0x2);
        const LifeRule before = rule;
        std::string error;
        EXPECT_FALSE(ParseRule(c.text, rule, error));
        EXPECT_EQ(rule, before) << "a refused text leaves the rule as it was";
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

// Golly's MAP rules: Life as Golly's help spells it, and tables no counts or
// letters spell (computed outside this program), whose spelling is the text
// bgolly writes back.
TEST(LifeRuleTest, MapRulesReadAsGollyWritesThem)
{
    const std::string life =
        "MAPARYXfhZofugWaH7oaIDogBZofuhogOiAaIDogIAAgAAWaH7oaIDogGiA6ICAAIAAaIDogIAAgACAAIAAAAAAAA";
    for (const std::string& text : {life, life + "==", "map" + life.substr(3), life + ":T100,100", " " + life + " "}) {
        SCOPED_TRACE(text);
        const LifeRule rule = Parsed(text);
        EXPECT_TRUE(rule.IsConway());
        EXPECT_EQ(RuleSpelling(rule), "B3/S23") << "an isotropic table is spelled with counts and letters";
        EXPECT_EQ(RuleName(rule), "Life");
    }
    EXPECT_EQ(Parsed("MAPARYXfhZofugWaH7oaIHogBZofuhogeiAaIHogIEWgAAWaH7oaIHogGiB6ICBFoAAaIHogIEWgACBFoAAFmgAAA"),
              Parsed("HighLife"));

    // Every cell takes the state of its northern neighbour: the board moves
    // one row south each generation.
    const std::string north =
        "MAPAAAAAAAAAAAAAAAAAAAAAP////////////////////8AAAAAAAAAAAAAAAAAAAAA/////////////////////w";
    const LifeRule copy = Parsed(north);
    for (unsigned index = 0; index < 512; ++index) {
        ASSERT_EQ(copy.LiveNext(index), ((index >> 1) & 1U) != 0) << index;
    }
    EXPECT_FALSE(copy.IsTotalistic());
    EXPECT_EQ(RuleSpelling(copy), north);
    // The last character carries two bits; Golly reads its other four as nothing.
    EXPECT_EQ(Parsed(north.substr(0, north.size() - 1) + "/"), copy);

    // Life with one more birth, on a north and a north-east neighbour only.
    const std::string leaning =
        "MAPARYXfhZofugWaH7oaIDogBZofuhogOiA6IDogIAAgAAWaH7oaIDogGiA6ICAAIAAaIDogIAAgACAAIAAAAAAAA";
    const LifeRule lean = Parsed(leaning);
    EXPECT_EQ(RuleSpelling(lean), leaning);
    EXPECT_EQ(RuleName(lean), "");
    const unsigned northAndNorthEast = (1U << 1) | (1U << 2);
    EXPECT_TRUE(lean.LiveNext(northAndNorthEast));
    EXPECT_FALSE(lean.LiveNext((1U << 1) | (1U << 0))) << "its mirror image is no birth";
    EXPECT_EQ(Parsed(RuleSpelling(lean)), lean);
}

// Careless and hostile texts: refused, and named in a message that stays one
// short line of plain characters whatever the text holds.
TEST(LifeRuleTest, HostileTextsAreRefusedInOneCleanLine)
{
    struct Case {
        std::string text;
        std::string shown; // the text as the message names it
        std::string words; // a key word of the reason
    };
    const std::string pasted = "x = 3, y = 3, rule = B3/S23\n" + std::string(1'300'000, 'o') + "!";
    const Case cases[] = {
        {std::string("B3\0/S23", 7), "\"B3\\x00/S23\"", "control character \\x00"},
        {std::string("B3/S23\0", 7), "\"B3/S23\\x00\"", "control character \\x00"},
        {"Li\x01"
         "fe",
         "\"Li\\x01fe\"", "control character \\x01"},
        {"B3\n/S23", "\"B3\\n/S23\"", "control character \\n"},
        {"\x1B]0;pwned\x07\x1B[2JB3/S23", "\"\\x1B]0;pwned\\x07\\x1B[2JB3/S23\"", "control character \\x1B"},
        {"B3/S23\x7F", "\"B3/S23\\x7F\"", "control character \\x7F"},
        // A pattern pasted where the rule goes, and a rule of one byte too many.
        {pasted, "\"x = 3, y = 3, rule = B3/S23\\noooooooooooooooooooooooooooooooo…\"", "longer than any rule"},
        {"B3/S23:T" + std::string(MaxRuleTextLength - 9, '1') + ",1", "…\"", "at most 256 characters"},
        // Names only as Golly spells them; the rest is read as counts.
        {"L-i-f-e", "\"L-i-f-e\"", "not a known rule name"},
        {"Life!!!", "\"Life!!!\"", "not a known rule name"},
        {"2/x/2", "\"2/x/2\"", "unexpected 'x'"},
        {"3/4/life", "\"3/4/life\"", "third part"},
        {"High_Life", "\"High_Life\"", "unexpected 'L'"},
        // Characters beyond ASCII are named whole.
        {"B\uFF13/S23", "\"B\uFF13/S23\"", "unexpected '\uFF13'"},
        {"B3/S2\xFF", "\"B3/S2\uFFFD\"", "unexpected '\uFFFD'"},
        {"B3/S23:T\u202E00,100", "\"B3/S23:T\\u202E00,100\"", ":T\\u202E00,100 is not a grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        LifeRule rule = LifeRule::Totalistic(0x4, 0x2);
        const LifeRule before = rule;
        std::string error;
        EXPECT_FALSE(ParseRule(c.text, rule, error));
        EXPECT_EQ(rule, before) << "a refused text leaves the rule as it was";
        EXPECT_NE(error.find(c.shown), std::string::npos) << error;
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
        EXPECT_LT(error.size(), 300U);
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](char b) {
            return static_cast<unsigned char>(b) < 0x20 || b == 0x7F;
        })) << error;
        EXPECT_EQ(error.find(".."), std::string::npos) << "one full stop: " << error;
    }
}

TEST(LifeRuleTest, LongestRuleTextIsRead)
{
    // The bound is on the rule, not on the blanks around it.
    const std::string longest = "B3/S23:T" + std::string(MaxRuleTextLength - 10, '1') + ",1";
    ASSERT_EQ(longest.size(), MaxRuleTextLength);
    EXPECT_EQ(RuleSpelling(Parsed(std::string(1000, ' ') + longest + "\r\n")), "B3/S23");
    // The longest spelling of any rule: every count with its letters listed.
    std::string everything = "B0";
    for (const char* counts : {"1ce", "2aceikn", "3aceijknqry", "4aceijknqrtwyz", "5aceijknqry", "6aceikn", "7ce"}) {
        everything += counts;
    }
    everything += '8';
    everything += "/S" + everything.substr(1);
    EXPECT_LE(everything.size() * 2, MaxRuleTextLength);
    EXPECT_EQ(RuleSpelling(Parsed(everything)), "B012345678/S012345678");
}

TEST(LifeRuleTest, GridSuffixIsReportedAsIgnored)
{
    EXPECT_EQ(IgnoredGridSuffix("B3/S23:T100,100"), ":T100,100");
    EXPECT_EQ(IgnoredGridSuffix(" B3/S23:P50,30 "), ":P50,30");
    EXPECT_EQ(IgnoredGridSuffix("B3/S23"), "");
}

// Every outer-totalistic rule: its counts, spelled as digits, read back.
TEST(LifeRuleTest, EveryOuterTotalisticRuleReadsAndSpellsBack)
{
    std::mt19937 random(7);
    for (unsigned masks = 0; masks < (1U << 18); masks += 1 + static_cast<unsigned>(random() % 97)) {
        const auto birth = static_cast<std::uint16_t>(masks & 0x1FF);
        const auto survival = static_cast<std::uint16_t>(masks >> 9);
        std::string text = "B";
        for (int n = 0; n <= 8; ++n) {
            if ((birth >> n) & 1U) {
                text += static_cast<char>('0' + n);
            }
        }
        text += "/S";
        for (int n = 0; n <= 8; ++n) {
            if ((survival >> n) & 1U) {
                text += static_cast<char>('0' + n);
            }
        }
        SCOPED_TRACE(text);
        const LifeRule rule = Parsed(text);
        ASSERT_TRUE(rule.IsTotalistic());
        EXPECT_EQ(rule.Birth(), birth);
        EXPECT_EQ(rule.Survival(), survival);
        EXPECT_EQ(RuleSpelling(rule), text);
        EXPECT_EQ(rule, LifeRule::Totalistic(birth, survival));
        for (unsigned block = 0; block < 512; ++block) {
            const int count = std::popcount(block & 0x1EFU);
            const unsigned counts = (block & 0x10U) != 0 ? survival : birth;
            ASSERT_EQ(rule.LiveNext(block), ((counts >> count) & 1U) != 0) << block;
        }
    }
}

// Each letter alone, against the test's own classification of Golly's
// neighbourhood numbers.
TEST(LifeRuleTest, EachLetterMeansItsNeighbourhoods)
{
    for (int count = 1; count <= 7; ++count) {
        for (int i = 0; i < reference::LetterCount[count]; ++i) {
            for (const bool minus : {false, true}) {
                reference::Rule expected;
                std::string part = minus ? "-" : "";
                part += reference::LetterOrder[i];
                expected.birth[static_cast<std::size_t>(count)] = part;
                expected.survival[static_cast<std::size_t>(8 - count)] = part;
                SCOPED_TRACE(expected.Text());
                const LifeRule rule = Parsed(expected.Text());
                EXPECT_FALSE(rule.IsTotalistic());
                int live = 0;
                for (unsigned block = 0; block < 512; ++block) {
                    ASSERT_EQ(rule.LiveNext(block), expected.LiveNext(block)) << block;
                    live += rule.LiveNext(block) ? 1 : 0;
                }
                EXPECT_GT(live, 0);
            }
        }
    }
}

} // namespace
