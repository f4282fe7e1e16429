// The page's link reader: what a query asks for, and what it refuses.
#include "LinkQuery.h"

#include "BoardSession.h"
#include "CoreState.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>

using namespace std::string_literals;

TEST(LinkQueryTest, ReadsWhatALinkAsksFor)
{
    const LinkQuery link =
        ReadLinkQuery("?tail=30&gen=120&seed=18446744073709551615&rule=23%2F36&rle=x+%3D+1%2C+y%3D1%0Ao!&run");
    EXPECT_TRUE(link.Problems.empty());
    EXPECT_EQ(link.Tail, 30);
    EXPECT_EQ(link.Generation, 120);
    EXPECT_EQ(link.Seed, 18446744073709551615ULL);
    LifeRule highLife;
    std::string error;
    ASSERT_TRUE(ParseRule("B36/S23", highLife, error));
    EXPECT_EQ(link.Rule, highLife);
    EXPECT_EQ(link.Pattern, "x = 1, y=1\no!");
    EXPECT_TRUE(link.Run);
    EXPECT_FALSE(link.Embed);
}

TEST(LinkQueryTest, StartsStoppedUnlessItSaysRun)
{
    struct Case {
        const char* query;
        bool run;
        bool embed;
    };
    const Case cases[] = {
        {"", false, false},
        {"seed=3", false, false},
        {"run", true, false},
        {"run=&seed=1", true, false},
        {"paused", false, false},
        {"run&paused", false, false},
        {"embed&run", true, true},
        {"embed", false, true},
        // Calm mode never starts a run by itself.
        {"calm&run", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const LinkQuery link = ReadLinkQuery(c.query);
        EXPECT_EQ(link.Run, c.run);
        EXPECT_EQ(link.Embed, c.embed);
        EXPECT_TRUE(link.Problems.empty());
    }
}

// The tail's colours by name, case aside, and calm mode.
TEST(LinkQueryTest, ReadsTheColoursAndCalmMode)
{
    const LinkQuery link = ReadLinkQuery("colours=Cividis&calm&run");
    EXPECT_EQ(link.Colours, TailRamp::Cividis);
    EXPECT_TRUE(link.Calm);
    EXPECT_FALSE(link.Run);
    EXPECT_TRUE(link.Problems.empty());
    EXPECT_EQ(ReadLinkQuery("seed=1").Colours, std::nullopt);
    EXPECT_FALSE(ReadLinkQuery("seed=1").Calm);
}

TEST(LinkQueryTest, RefusesWhatIsOutOfBoundsAndSaysSo)
{
    struct Case {
        std::string query;
        const char* problem; // in the one problem found
    };
    const Case cases[] = {
        {"tail=101", "tail= takes a whole number from 0 to 100"},
        {"tail=-1", "tail= takes a whole number from 0 to 100"},
        {"gen=10000001", "gen= takes a whole number from 0 to 10\u2009000\u2009000"},
        {"gen=99999999999999999999999", "gen= takes a whole number from 0 to 10\u2009000\u2009000"},
        {"gen=1e3", "gen= takes a whole number from 0 to 10\u2009000\u2009000"},
        {"gen", "gen= takes a whole number"},
        {"seed=18446744073709551616", "seed= takes a whole number from 0 to 18446744073709551615"},
        {"seed=%EF%BC%91", "seed= takes a whole number"},
        {"colours=pink", "colours= takes rainbow, cividis, greys, fire or ice, not \"pink\""},
        // The whole rule is read: a NUL, a line break, a text too long are the parser's to refuse.
        {"rule=B3%00/S23", "\\x00 is no part of a rule"},
        {"rule=B3%0AS23", "\\n is no part of a rule"},
        {"rule=B3/S23" + std::string(300, ' ') + "x", "at most 256 characters"},
        {"rule=%1B%5B2J", "\\x1B"},
        {"rle=" + std::string(70'000, 'o'), "rle is too long (70004 characters, at most 65536)"},
        {"%1B%5B2J" + std::string(70'000, 'x'), "\\x1B[2J"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.substr(0, 60));
        const LinkQuery link = ReadLinkQuery(c.query + "&seed=5");
        ASSERT_EQ(link.Problems.size(), 1U);
        const std::string& problem = link.Problems[0];
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_LT(problem.size(), 300U);
        EXPECT_EQ(problem.find_first_of("\n\r\x1b"s + '\0'), std::string::npos) << problem;
        EXPECT_NE(problem.back(), '.');
        EXPECT_FALSE(link.Rule);
        EXPECT_FALSE(link.Pattern);
    }
}

// A name the link does not know is named, once, however it is spelt; an
// empty one is left aside.
TEST(LinkQueryTest, TheFirstOfANameCountsAndUnknownNamesAreNamed)
{
    const LinkQuery link = ReadLinkQuery("%FF%FE=%00&rle=%E2%28%A1&&&=&tail=7&tail=500&%zz=1&%zz=2&gen=%3");
    ASSERT_EQ(link.Problems.size(), 3U);
    EXPECT_EQ(link.Problems[0], "unknown link key \"\uFFFD\uFFFD\" (the keys are tail, rule, seed, gen, rle, run, "
                                "paused, embed, colours, calm)");
    EXPECT_EQ(link.Problems[1],
              "unknown link key \"%zz\" (the keys are tail, rule, seed, gen, rle, run, paused, embed, colours, calm)");
    EXPECT_EQ(link.Problems[2], "gen= takes a whole number from 0 to 10\u2009000\u2009000");
    EXPECT_EQ(link.Tail, 7);
    EXPECT_EQ(link.Pattern, "\xE2(\xA1");
    EXPECT_FALSE(link.Generation);
}

// A key in another case, or misspelt, is a problem that names it, so that
// ?RULE=HighLife does not run Life without a word.
TEST(LinkQueryTest, NamesTheKeysItDoesNotKnow)
{
    const struct {
        const char* query;
        const char* problem;
    } cases[] = {
        {"RULE=HighLife", "unknown link key \"RULE\" (keys are lower case: rule)"},
        {"Tail=3&seed=1", "unknown link key \"Tail\" (keys are lower case: tail)"},
        {"rul=HighLife", "unknown link key \"rul\" (the keys are tail, rule, seed"},
        {"running&embedded", "unknown link key \"running\""},
        {"a&b&c&d&e&a", "unknown link key \"a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const LinkQuery link = ReadLinkQuery(c.query);
        ASSERT_FALSE(link.Problems.empty());
        EXPECT_EQ(link.Problems[0].rfind(c.problem, 0), 0U) << link.Problems[0];
        EXPECT_FALSE(link.Rule);
    }
    // Past a few, the rest are counted.
    const LinkQuery many = ReadLinkQuery("a&b&c&d&e&a");
    ASSERT_EQ(many.Problems.size(), 4U);
    EXPECT_EQ(many.Problems[2].rfind("unknown link key \"c\"", 0), 0U);
    EXPECT_EQ(many.Problems[3], "2 more unknown link keys");
}

// A MAP rule's base64 may hold "+", which a link keeps as the digit it is.
TEST(LinkQueryTest, APlusInAMapRuleIsABase64Digit)
{
    const std::string map = "MAPA+" + std::string(84, 'A');
    LifeRule expected;
    std::string error;
    ASSERT_TRUE(ParseRule(map, expected, error)) << error;
    const LinkQuery link = ReadLinkQuery("rule=" + map);
    EXPECT_TRUE(link.Problems.empty()) << (link.Problems.empty() ? "" : link.Problems[0]);
    EXPECT_EQ(link.Rule, expected);
    // Elsewhere "+" is still a space.
    EXPECT_EQ(ReadLinkQuery("rle=x+%3D+1").Pattern, "x = 1");
}

// A link put on a board of the test's own: the same query gives the same
// board, the pattern in the middle under rule=, and a damaged pattern a
// random board with the reason.
TEST(LinkQueryTest, AppliesWhatItAsksForToTheBoard)
{
    const auto applied = [](const char* query, OwnBoard& own) {
        std::mt19937_64 random(1);
        BoardSession session(own.View(), random);
        return ApplyLink(ReadLinkQuery(query), session);
    };
    const auto glider = std::make_unique<OwnBoard>();
    EXPECT_EQ(applied("rle=x%3D3%2Cy%3D3%0Abo%242bo%243o!&tail=20&rule=HighLife", *glider), "");
    EXPECT_EQ(glider->TailLength, 20);
    EXPECT_EQ(RuleName(glider->Rule), "HighLife");
    EXPECT_EQ(LiveCells(glider->Current, LiveValueFor(glider->TailLength)),
              (CellSet{{49, 48}, {50, 49}, {48, 50}, {49, 50}, {50, 50}}));

    const auto seeded = std::make_unique<OwnBoard>();
    const auto again = std::make_unique<OwnBoard>();
    EXPECT_EQ(applied("seed=7", *seeded), "");
    EXPECT_EQ(applied("seed=7", *again), "");
    EXPECT_EQ(seeded->Current, again->Current);
    EXPECT_GT(CountCells(seeded->Current, LiveValueFor(seeded->TailLength)), 1000);

    const auto damaged = std::make_unique<OwnBoard>();
    const std::string message = applied("rle=x%3D3%2Cy%3D3%0Ab%3Fo!&rule=HighLife", *damaged);
    EXPECT_EQ(message.rfind("This link has a problem, so the board is random: rle= is not a pattern", 0), 0u)
        << message;
    EXPECT_EQ(message.back(), '.');
    EXPECT_EQ(message.find(".;"), std::string::npos);
    EXPECT_EQ(RuleName(damaged->Rule), "Life");
    EXPECT_GT(CountCells(damaged->Current, LiveValueFor(damaged->TailLength)), 1000);
}

// The link's query is written as a browser's URLSearchParams writes it, so
// the window's link and the page's are the same text.
TEST(LinkQueryTest, WritesItsQueryAsABrowserEncodesAForm)
{
    EXPECT_EQ(LinkQueryText("x = 3, y = 1\n3o!", 50, "B3/S23", false),
              "rle=x+%3D+3%2C+y+%3D+1%0A3o%21&tail=50&rule=B3%2FS23");
    EXPECT_EQ(LinkQueryText("az AZ09*-._~'()\xC3\xA9", 0, "345/2/4", true),
              "rle=az+AZ09*-._%7E%27%28%29%C3%A9&tail=0&rule=345%2F2%2F4&run");
}

// An address or a bare query is a link; anything else is a file's name.
TEST(LinkQueryTest, TellsALinkFromAFileName)
{
    const struct {
        std::string_view argument;
        std::optional<std::string_view> query;
    } cases[] = {
        {"https://tintwheel.github.io/tintwheel/?rle=o!&tail=3#top", "rle=o!&tail=3"},
        {"http://127.0.0.1:8080/?tail=3", "tail=3"},
        {"https://tintwheel.github.io/tintwheel/", ""},
        {"?seed=7", "seed=7"},
        {"glider.rle", std::nullopt},
        {"dir/what?.rle", std::nullopt},
        {"HTTPS-notes.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkQueryOf(c.argument), c.query) << c.argument;
    }
}

// A board's link opens the same live cells, tail and rule; a running board's
// link says run.
TEST(LinkQueryTest, ABoardsLinkOpensTheSameBoard)
{
    const auto first = std::make_unique<OwnBoard>();
    std::mt19937_64 random(1);
    BoardSession session(first->View(), random);
    ASSERT_EQ(ApplyLink(ReadLinkQuery("rle=x%3D3%2Cy%3D3%0Abo%242bo%243o!&tail=20&rule=HighLife"), session), "");
    session.Step({});
    const std::string query = BoardLinkQuery(session, false);
    EXPECT_FALSE(ReadLinkQuery(query).Run);
    EXPECT_TRUE(ReadLinkQuery(BoardLinkQuery(session, true)).Run);

    const auto second = std::make_unique<OwnBoard>();
    std::mt19937_64 other(2);
    BoardSession opened(second->View(), other);
    EXPECT_EQ(ApplyLink(ReadLinkQuery(query), opened), "");
    EXPECT_EQ(second->TailLength, 20);
    EXPECT_EQ(RuleSpelling(second->Rule), "B36/S23");
    // The same cells, from the RLE's header on (its comment names the generation).
    const auto cells = [](const std::string& rle) { return rle.substr(rle.find("\nx = ")); };
    EXPECT_EQ(cells(opened.CopyRle()), cells(session.CopyRle()));
    EXPECT_EQ(CountCells(second->Current, LiveValueFor(20)), 5);
}
