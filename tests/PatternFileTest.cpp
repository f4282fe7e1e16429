/*
 * Feeds texts in RLE, plaintext, Life 1.05, Life 1.06 and MCell form to the reader and compares
 * the cells, name, rule and error with values written out by hand, then checks the RLE writer in
 * the same way. The tests are largely tables of cases run by one loop, with the case's label on
 * the checks. Tables of readings and refusals start from Sentinel(), so a success has to replace
 * what was there and a refusal has to leave it equal to a fresh Sentinel(). ParsePattern answers
 * with plain success or failure, while ReadPattern also tells damaged from too large. Further
 * tests step patterns from disk on a TestBoard, try texts of 50 MB and read written RLE back.
 */
#include "CoreState.h"
#include "PatternFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

// A pattern drawn as rows of 'O' (live) and '.' (dead), its whole box: the
// form every expected value below is written in by hand.
using Picture = std::vector<std::string>;

// Works through IsLive, so it tells live from dead and nothing finer; tests that care about state
// numbers use ExpectStates. A pattern of height 0 gives an empty Picture, which is what {} means
// in the tables.
Picture PictureOf(const Pattern& pattern)
{
    Picture rows;
    for (int j = 0; j < pattern.Height; ++j) {
        std::string row;
        for (int i = 0; i < pattern.Width; ++i) {
            row += pattern.IsLive(i, j) ? 'O' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// The width is taken from the first row and the others are indexed without a check, so the rows of
// a picture must be equally long. A character other than 'O' makes a dead cell. {"O.", ".O"} gives
// a 2 by 2 pattern with 0,0 and 1,1 live.
Pattern FromPicture(const Picture& picture, std::string name = {})
{
    const int height = static_cast<int>(picture.size());
    // front() on an empty vector is undefined, so an empty picture is given width 0 without asking
    // for its first row.
    const int width = picture.empty() ? 0 : static_cast<int>(picture.front().size());
    Pattern pattern = Pattern::Dead(width, height, std::move(name));
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            pattern.SetLive(i, j, picture[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] == 'O');
        }
    }
    return pattern;
}

// What a failed read must leave behind: this pattern, unchanged.
Pattern Sentinel()
{
    return FromPicture({"O.", ".O"}, "untouched");
}

// getline drops the line break and adds no empty line for a final one, so "a\nb\n" gives two
// lines, not three.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The pattern is rows, its cells' states row by row.
void ExpectStates(const Pattern& pattern, const std::vector<std::vector<int>>& rows, const char* label)
{
    // The sizes are asserted first because the loops below index rows by the pattern's own size. A
    // failed assert leaves this helper but not its caller, which has to ask HasFatalFailure()
    // itself. The table must give at least one row, as rows[0] is read here, and rows of equal
    // length, as just the first is measured.
    ASSERT_EQ(pattern.Height, static_cast<int>(rows.size())) << label;
    ASSERT_EQ(pattern.Width, static_cast<int>(rows[0].size())) << label;
    for (int j = 0; j < pattern.Height; ++j) {
        for (int i = 0; i < pattern.Width; ++i) {
            EXPECT_EQ(pattern.State(i, j), rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)])
                << label << " at " << i << "," << j;
        }
    }
}

// The picture also fixes the expected box: its number of rows and their length are compared along
// with the cells.
struct ReadCase {
    const char* label;
    std::string text;
    Picture picture;
    std::string name;
};

// A text that cannot be read ends the helper at the assert, so the cases after it in the table are
// not tried until it is mended. The checks that follow are soft and let the loop go on.
void ExpectReads(const std::vector<ReadCase>& cases)
{
    for (const ReadCase& c : cases) {
        // Started afresh for each case, so that cells or the name "untouched" left over from
        // before the read show up as a mismatch.
        Pattern pattern = Sentinel();
        std::string error;
        ASSERT_TRUE(ParsePattern(c.text, pattern, error)) << c.label << ": " << error;
        EXPECT_EQ(PictureOf(pattern), c.picture) << c.label;
        // PictureOf visits only the cells inside the box, so surplus or lacking storage would not
        // show in the picture; the count is checked against width times height for that.
        EXPECT_EQ(pattern.Cells.size(),
                  static_cast<std::size_t>(pattern.Width) * static_cast<std::size_t>(pattern.Height))
            << c.label;
        EXPECT_EQ(pattern.Name, c.name) << c.label;
        EXPECT_TRUE(error.empty()) << c.label;
    }
}

// With a header, its box holds: "x = 5, y = 2" around "bo!" gives two rows of five. Without one,
// or with 0 by 0, the box reaches from the top left to the furthest live cell. In "2$3bo5b$4$!"
// the live cell stands in column 3 of row 2, so the box is 4 by 3, and the 5b and 4$ after it add
// nothing.
TEST(PatternFileTest, ReadsRle)
{
    // A count belongs to the item after it, even across a line break: "1", a new line and "2o"
    // make a run of 12. A count before $ moves down that many rows, so "o3$bo!" puts its second
    // live cell in row 3 and leaves rows 1 and 2 dead.
    ExpectReads({
        {"name, comment and header",
         "#N Glider\n#C made by hand\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n",
         {".O.", "..O", "OOO"},
         "Glider"},
        {"no blanks, no rule, '.' for dead", "x=3,y=2\n.o.$o.o!", {".O.", "O.O"}, ""},
        {"a count before $ skips rows", "x = 2, y = 4\no3$bo!", {"O.", "..", "..", ".O"}, ""},
        {"leading $ skips the top rows", "x = 1, y = 3\n2$o!", {".", ".", "O"}, ""},
        {"the box is the header's", "x = 5, y = 2\nbo!", {".O...", "....."}, ""},
        {"line breaks inside a count and between items",
         "x = 12, y = 2\n1\n2o$\n3b\no!",
         {"OOOOOOOOOOOO", "...O........"},
         ""},
        {"blanks between items", "x = 3, y = 1\n o b  o !", {"O.O"}, ""},
        {"CR LF and lone CR line ends", "#C a\r\nx = 2, y = 2\r\no$\rbo!\r\n", {"O.", ".O"}, ""},
        {"a missing ! at the end", "x = 2, y = 2\no$bo", {"O.", ".O"}, ""},
        {"everything after ! is ignored", "x = 1, y = 1\no! trailing ZZZ $$ 5o\n", {"O"}, ""},
        {"dead runs and rows past the box change nothing", "x = 2, y = 1\no9b$$$!", {"O."}, ""},
        {"a comment line among the cells", "x = 3, y = 2\nobo$\n#C between rows\n3o!", {"O.O", "OOO"}, ""},
        {"an empty pattern", "x = 0, y = 0\n!", {}, ""},
        {"other # lines and blank lines before the header",
         "\n#CXRLE Pos=0,0\n#O someone\n#c lower case\n\nx = 1, y = 1, rule = b3/s23\no!",
         {"O"},
         ""},
        {"the first #N names it, trimmed", "#N  First \n#N Second\nx = 1, y = 1\no!", {"O"}, "First"},
        {"a byte order mark", "\xEF\xBB\xBFx = 1, y = 1\no!", {"O"}, ""},
        {"a header of 0 by 0: the box comes from the cells",
         "x = 0, y = 0, rule = B3/S23\nbo$2bo$3o!",
         {".O.", "..O", "OOO"},
         ""},
        {"no header line at all", "bo$2bo$3o!", {".O.", "..O", "OOO"}, ""},
        {"no header, after a name", "#N Glider\n#C by hand\nbo$2bo$3o!\n", {".O.", "..O", "OOO"}, "Glider"},
        {"no header, '.' for dead", ".o$o.o!", {".O.", "O.O"}, ""},
        {"no header: dead rows and cells before the live ones count, those after do not",
         "2$3bo5b$4$!",
         {"....", "....", "...O"},
         ""},
        {"no header, only dead cells", "3b$2b!", {}, ""},
        {"no header, split over lines", "2o\n$\nbo\n", {"OO", ".O"}, ""},
    });
}

// Golly's letters for states: A to X are 1 to 24, each prefix p, q ... y
// before them adds a further 24.
TEST(PatternFileTest, ReadsRleOfManyStates)
{
    // The states number counts the dead state too. In each case here it is one more than the
    // highest state in rows: 255 gives 256, and a pattern of nothing but dead cells and A gives 2.
    struct Case {
        const char* label;
        const char* text;
        std::vector<std::vector<int>> rows;
        int states;
    };
    // In "pAXqAyO", pA is 24 + 1 = 25, X alone is 24, qA is 48 + 1 = 49, and y, the tenth prefix,
    // makes yO 240 + 15 = 255, the highest state there is. A count goes before the prefix, so
    // "2pB" is two cells of state 26.
    const Case cases[] = {
        {"Golly's letters", "x = 4, y = 2, rule = 345/2/4\n.AB$2.C!", {{0, 1, 2, 0}, {0, 0, 3, 0}}, 4},
        {"runs of a state, and b and o beside letters",
         "x = 5, y = 2, rule = /2/3\n2Bo$b3A!",
         {{2, 2, 1, 0, 0}, {0, 1, 1, 1, 0}},
         3},
        {"prefixed states", "x = 4, y = 1\npAXqAyO!", {{25, 24, 49, 255}}, 256},
        {"a prefixed run, and a line break", "x = 3, y = 2\n.2pB$\n3xX!", {{0, 26, 26}, {240, 240, 240}}, 241},
        {"no header", "A.B$.C!", {{1, 0, 2}, {0, 3, 0}}, 4},
        {"only live cells in letters", "x = 2, y = 1\n.A!", {{0, 1}}, 2},
    };
    for (const Case& c : cases) {
        Pattern pattern = Sentinel();
        std::string error;
        ASSERT_TRUE(ParsePattern(c.text, pattern, error)) << c.label << ": " << error;
        ExpectStates(pattern, c.rows, c.label);
        // A failed assert inside ExpectStates returns just from that helper. Without this check
        // the loop would carry on with a pattern of the wrong size.
        if (testing::Test::HasFatalFailure()) {
            return;
        }
        EXPECT_EQ(pattern.States(), c.states) << c.label;
        // Written and read again, the same cells; a pattern of two states in
        // b and o.
        const std::string written = WriteRle(pattern, {});
        Pattern again;
        ASSERT_TRUE(ParsePattern(written, again, error)) << c.label << ": " << written;
        EXPECT_EQ(again.Cells, pattern.Cells) << c.label;
        // The search starts after the first line break, which passes over the header; none of
        // these patterns has a name or comment in front of it. Among the cells, b or o must turn
        // up exactly when there are two states. The letters of larger patterns are A to X with
        // prefixes p to y, so they cannot be taken for either.
        EXPECT_EQ(written.find_first_of("bo", written.find('\n') + 1) != std::string::npos, c.states == 2)
            << c.label << ": " << written;
    }
}

// MCell's files: the box is the occupied cells'; the rule is the one Golly
// runs (its board's size as the grid, a torus where MCell wraps it).
TEST(PatternFileTest, ReadsMCell)
{
    // The rule here is the text the reader builds, not always a copy of the #RULE line: a board's
    // size may be added, and Life without a rule gets B3/S23.
    struct Case {
        const char* label;
        std::string text;
        std::vector<std::vector<int>> rows;
        std::string rule;
        std::string name;
    };
    // With #BOARD 100x100 and #WRAP 1 the rule gains ":T100,100"; with 800x300 and #WRAP 0 it
    // gains ":P800,300"; with no board it stays as written. Prefixes run from a here, not p, so bB
    // is 48 + 2 = 50 and jO is 240 + 15 = 255. A row may go on over several #L lines, and the
    // first #D with any text gives the name.
    const Case cases[] = {
        {"Life on a torus, with its rule",
         "#MCell 4.20\n#GAME Life\n#RULE 23/3\n#BOARD 100x100\n#SPEED 0\n#WRAP 1\n#D Glider\n#D by hand\n#L "
         ".A$..A$3A\n",
         {{0, 1, 0}, {0, 0, 1}, {1, 1, 1}},
         "23/3:T100,100",
         "Glider"},
        {"Life with no rule, no board", "#MCell 4.20\n#GAME Life\n#L 2A\n", {{1, 1}}, "B3/S23", ""},
        {"no game", "#MCell 2.0\n#RULE 36/23\n#L A\n", {{1}}, "36/23", ""},
        {"Generations on a plane, cells over several lines, CR LF",
         "#MCell 4.00\r\n#GAME Generations\r\n#RULE 345/2/4\r\n#BOARD 800x300\r\n#WRAP 0\r\n#CCOLORS 4\r\n#D\r\n#D "
         " Star wars \r\n#L 3.AB$3.\r\n#L C.2A\r\n",
         {{1, 2, 0, 0}, {3, 0, 1, 1}},
         "345/2/4:P800,300",
         "Star wars"},
        {"leading dead rows and columns, and blanks",
         "#MCell 4.00\n#GAME Generations\n#RULE /2/3\n#L 2$ 5.A $ 6.B\n",
         {{1, 0}, {0, 2}},
         "/2/3",
         ""},
        {"states past X",
         "#MCell 4.00\n#GAME Generations\n#RULE 2/13/256\n#L aAX2jO$bB\n",
         {{25, 24, 255, 255}, {50, 0, 0, 0}},
         "2/13/256",
         ""},
    };
    for (const Case& c : cases) {
        Pattern pattern = Sentinel();
        std::string error;
        ASSERT_TRUE(ParsePattern(c.text, pattern, error)) << c.label << ": " << error;
        ExpectStates(pattern, c.rows, c.label);
        if (testing::Test::HasFatalFailure()) {
            return;
        }
        EXPECT_EQ(pattern.Rule, c.rule) << c.label;
        EXPECT_EQ(pattern.Name, c.name) << c.label;
    }
}

// The width is that of the longest row, and shorter rows are filled with dead cells: ".O", "O.."
// and "*" make a box 3 wide. A blank line counts as a row only when rows stand both before and
// after it. Dead cells do hold the box open here, so ".." stays 2 by 1, unlike headerless RLE and
// Life 1.05.
TEST(PatternFileTest, ReadsPlaintext)
{
    ExpectReads({
        {"name and one row", "!Name: Blinker\nOOO\n", {"OOO"}, "Blinker"},
        {"rows of different lengths, '*' live", "!a comment\n.O\nO..\n*\n", {".O.", "O..", "O.."}, ""},
        {"blank rows count, trailing blank lines do not", ".O\n\nO.\n\n\n", {".O", "..", "O."}, ""},
        {"blank lines before the first row do not count", "\n\n!x\n\nO\n", {"O"}, ""},
        {"CR LF and trailing blanks", "!Name:  Two \r\nO. \r\n.O\t\r\n", {"O.", ".O"}, "Two"},
        {"a comment between rows", "O\n!x\nO", {"O", "O"}, ""},
        {"only dead cells", "..\n", {".."}, ""},
        {"only comments", "!Name: nothing\n!\n", {}, "nothing"},
    });
}

// The box is the span of the coordinates, with y growing downwards. The glider runs from -1 to 1
// both ways, so "0 -1" lands in column 1 of row 0. A cell given twice is one cell: "+5 7" and "5
// 7" are the same, and with "7 7" they make "O.O".
TEST(PatternFileTest, ReadsLife106)
{
    ExpectReads({
        {"glider round the origin", "#Life 1.06\n0 -1\n1 0\n-1 1\n0 1\n1 1\n", {".O.", "..O", "OOO"}, ""},
        {"no cells", "#Life 1.06\n", {}, ""},
        {"repeats, signs, blanks, # lines and CR LF",
         "#Life 1.06\r\n#D two cells\r\n+5 7\r\n  5\t 7 \r\n\r\n7 7\r\n",
         {"O.O"},
         ""},
        {"one cell far out", "#Life 1.06\n-1000000 2000000\n", {"O"}, ""},
    });
}

// A #P gives the place of its block's top left cell, and the blocks share one box: two cells at 0
// 0 and one at 4 2 need 5 by 3. A #P without numbers means 0 0 and does not carry on from the
// block before it. The box is that of the live cells, so a block of dead cells gives an empty
// pattern.
TEST(PatternFileTest, ReadsLife105)
{
    ExpectReads({
        {"glider in one block", "#Life 1.05\n#D glider\n#N\n#P -1 -1\n.*\n..*\n***\n", {".O.", "..O", "OOO"}, ""},
        {"two blocks at their offsets",
         "#Life 1.05\n#R 23/3\n#P 0 0\n**\n#P 4 2\n*\n",
         {"OO...", ".....", "....O"},
         ""},
        {"rows before any #P, a blank line is a dead row", "#Life 1.05\n*\n\n*\n", {"O", ".", "O"}, ""},
        {"no live cells", "#Life 1.05\n#D nothing\n#P 0 0\n...\n", {}, ""},
        {"acorn, a #P with no place",
         "#Life 1.05\n#D Acorn\n#N\n#P\n.*\n...*\n**..***\n",
         {".O.....", "...O...", "OO..OOO"},
         ""},
        {"rabbits, a #P with no place",
         "#Life 1.05\r\n#D Rabbits\r\n#N\r\n#P \r\n*...***\r\n***..*.\r\n.*.....\r\n",
         {"O...OOO", "OOO..O.", ".O....."},
         ""},
        {"a #P with no place is at 0 0, after another block",
         "#Life 1.05\n#P 3 1\n**\n#P\n*\n",
         {"O....", "...OO"},
         ""},
    });
}

// The rule is kept as the file writes it, whatever rule it is; what it
// means is for whoever places the pattern.
TEST(PatternFileTest, KeepsTheRuleAsTheFileNamesIt)
{
    // Where a text names two rules, the RLE header's wins over an earlier #r, and in Life 1.05 the
    // first of the #N and #R lines wins. An #r still counts when the header names no rule. The
    // last case is exactly MaxRuleLength long; the table of damaged texts refuses one character
    // more.
    const struct {
        const char* label;
        std::string text;
        std::string rule;
    } cases[] = {
        {"RLE header", "x = 1, y = 1, rule = B3/S23\no!", "B3/S23"},
        {"RLE header, lower case", "x = 1, y = 1, rule = b3/s23\no!", "b3/s23"},
        {"RLE header, another rule", "x = 3, y = 1, rule = B36/S23\no!", "B36/S23"},
        {"RLE header, survival first", "x = 1, y = 1, rule = 23/3\no!", "23/3"},
        {"RLE header, a bounded grid", "x = 1, y = 1, rule = B3/S23:T100,100\no!", "B3/S23:T100,100"},
        {"RLE header, a named rule, blanks around it", "x = 1, y = 1, rule =   HighLife  \no!", "HighLife"},
        {"RLE header without a rule", "x = 1, y = 1\no!", ""},
        {"RLE #r", "#r 34/34\nx = 1, y = 1\no!", "34/34"},
        {"RLE #r, no header", "#r B2/S\no!", "B2/S"},
        {"RLE header's rule before #r", "#r 34/34\nx = 1, y = 1, rule = B36/S23\no!", "B36/S23"},
        {"RLE header without a rule, after #r", "#r 34/34\nx = 1, y = 1\no!", "34/34"},
        {"Life 1.05 #N: Conway's normal rules", "#Life 1.05\n#N\n*\n", "B3/S23"},
        {"Life 1.05 #R", "#Life 1.05\n#R 125/36\n*\n", "125/36"},
        {"Life 1.05, the first rule line", "#Life 1.05\n#R 23/36\n#N\n*\n", "23/36"},
        {"Life 1.05 without a rule", "#Life 1.05\n#D no rule\n*\n", ""},
        {"Life 1.06 #R", "#Life 1.06\n#R 23/36\n0 0\n", "23/36"},
        {"Life 1.06: #N is no rule there", "#Life 1.06\n#N\n0 0\n", ""},
        {"plaintext has no rule", "!Name: x\nO\n", ""},
        {"a rule as long as any may be", "x = 1, y = 1, rule = " + std::string(MaxRuleLength, 'B') + "\no!",
         std::string(MaxRuleLength, 'B')},
    };
    for (const auto& c : cases) {
        Pattern pattern;
        std::string error;
        ASSERT_EQ(ReadPattern(c.text, pattern, error), PatternRead::Read) << c.label << ": " << error;
        EXPECT_EQ(pattern.Rule, c.rule) << c.label;
        // The texts in the table each hold exactly one live cell, so this one check shows that the
        // cells were read along with the rule.
        EXPECT_EQ(pattern.LiveCells(), 1) << c.label;
    }
}

// How strictly reason is compared depends on the test: as a part of the message for damaged texts,
// as the whole message for numbers beyond the limit, and as the size inside a fixed sentence for
// patterns that are too large.
struct ErrorCase {
    const char* label;
    std::string text;
    std::string reason; // words the error must hold
};

// A refusal is held to four things: the answer is Damaged, the message contains the expected
// words, it has no line break in it, and the pattern equals the one put in. The last matters
// because the fault may come after good cells, as in "2o$" followed by "bz!".
TEST(PatternFileTest, RefusesDamagedTextWithAReasonAndLeavesThePatternAlone)
{
    const std::vector<ErrorCase> cases = {
        {"empty", "", "The text is empty"},
        {"only white space", " \n\t\r\n", "The text is empty"},
        {"prose", "hello there\n", "Not a pattern Tintwheel reads: line 1"},
        {"numbers alone, as in a world file", "0 51 0 \r\n", "Not a pattern Tintwheel reads: line 1"},
        {"binary", "\x01\x02\xFF\x00 x"s, "Not a pattern Tintwheel reads"},
        {"RLE comments and nothing else", "#C only a comment\n#N name\n",
         "RLE: there are only comment lines, no cells"},
        {"RLE header without y", "x = 3\no!", "RLE, line 1: expected the header"},
        {"RLE header with an unknown key", "x = 3, y = 2, colour = red\no!", "RLE, line 1: expected the header"},
        {"RLE header with a negative size", "x = -3, y = 2\no!", "RLE, line 1: expected the header"},
        {"RLE rule longer than any", "x = 1, y = 1, rule = " + std::string(MaxRuleLength + 1, 'B') + "\no!",
         "RLE, line 1: the rule is longer than 1000 characters"},
        {"RLE #r longer than any rule", "#r " + std::string(MaxRuleLength + 1, '3') + "\no!",
         "RLE, line 1: the rule is longer than 1000 characters"},
        {"RLE second header line", "x = 3, y = 3\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!",
         "RLE, line 2: a second header line"},
        {"RLE second header line after cells", "x = 3, y = 3\nbo$\n  X = 1, y = 1\n2bo$3o!",
         "RLE, line 3: a second header line"},
        {"RLE header line after headerless cells", "bo$2bo$\nx = 3, y = 3\n3o!",
         "RLE, line 2: a header line after the cells"},
        {"RLE live cells past the right edge", "x = 3, y = 1\n4o!",
         "RLE, line 2: live cells lie outside the 3 × 1 box"},
        {"RLE live cells past the last row", "x = 3, y = 1\nbo$o!", "live cells lie outside the 3 × 1 box"},
        {"RLE stray letter", "x = 3, y = 1\n2z!", "RLE, line 2: 'z' cannot stand among the cells"},
        {"RLE stray letter with no header", "#C\n2o$\nbz!", "RLE, line 3: 'z' cannot stand among the cells"},
        {"RLE stray byte", "x = 3, y = 1\no\x07!", "RLE, line 2: the byte 0x07 cannot stand among the cells"},
        {"RLE # inside a line", "x = 3, y = 1\no#C!", "RLE, line 2: '#' cannot stand"},
        {"RLE run count of 0", "x = 1, y = 1\n0o!", "RLE, line 2: a run count of 0"},
        {"RLE state prefix with no letter", "x = 2, y = 1\n\n2p!",
         "RLE, line 3: 'p' starts a state and needs a letter"},
        {"RLE state prefix before a lower-case letter", "x = 2, y = 1\npa!", "'p' starts a state"},
        {"RLE state past the highest", "x = 2, y = 1\n.yP!", "RLE, line 2: yP is state 256, above 255"},
        {"RLE state letter past X", "x = 2, y = 1\nY!", "RLE, line 2: 'Y' cannot stand among the cells"},
        {"RLE state prefix past y", "x = 2, y = 1\nzA!", "RLE, line 2: 'z' cannot stand among the cells"},
        {"plaintext stray letter", "!Name: x\n.O\n.X\n", "Plaintext, line 3: 'X' is not a cell"},
        {"plaintext inner space", ".O .O\n", "Plaintext, line 1: a space is not a cell"},
        {"Life 1.06 three numbers", "#Life 1.06\n1 2 3\n",
         "Life 1.06, line 2: expected a live cell's \"x y\", found \"1 2 3\""},
        {"Life 1.06 one number", "#Life 1.06\n0 0\n1\n", "Life 1.06, line 3: expected a live cell's \"x y\""},
        {"Life 1.06 comma", "#Life 1.06\n1,2\n", "Life 1.06, line 2"},
        {"Life 1.05 stray letter", "#Life 1.05\n#P 0 0\n.*x\n", "Life 1.05, line 3: 'x' is not a cell"},
        {"Life 1.05 row indented", "#Life 1.05\n#P 0 0\n *\n", "Life 1.05, line 3: a space is not a cell"},
        {"Life 1.05 damaged #P", "#Life 1.05\n#P zero 0\n*\n",
         "Life 1.05, line 2: a \"#P\" line needs the block's x and y"},
        {"Life 1.05 #P with one number", "#Life 1.05\n#P 3\n*\n", "Life 1.05, line 2: a \"#P\" line needs"},
        {"Life 1.05 #R longer than any rule", "#Life 1.05\n#R " + std::string(MaxRuleLength + 1, '3') + "\n*\n",
         "Life 1.05, line 2: the rule is longer than 1000 characters"},
        {"unknown Life version", "#Life 2.0\n0 0\n", "Life, line 1: version \"2.0\" is not one Tintwheel reads"},
        {"MCell stray letter", "#MCell 4.20\n#GAME Life\n#L 2A$.z\n",
         "MCell, line 3: 'z' cannot stand among the cells"},
        {"MCell prefix with no letter", "#MCell 4.20\n#L .a.A\n",
         "MCell, line 2: 'a' starts a state and needs a letter"},
        {"MCell state past the highest", "#MCell 4.20\n#L jPA\n", "MCell, line 2: jP is state 256, above 255"},
        {"MCell run count of 0", "#MCell 4.20\n#L 0A\n", "MCell, line 2: a run count of 0"},
        {"MCell run count at a line's end", "#MCell 4.20\n#L A$3\n#L A\n", "MCell, line 2: a run count with no cell"},
        {"MCell game of another family", "#MCell 4.00\n#GAME Rules table\n#RULE 1,0,0\n#L A\n",
         "MCell, line 2: the game \"Rules table\" is not one Tintwheel reads (Life and Generations are)"},
        {"MCell Larger than Life", "#MCell 2.20\n\n#GAME Larger than Life\n#RULE R5,C0,M1,S34..58,B34..45,NM\n#L A\n",
         "MCell, line 3: the game \"Larger than Life\""},
        {"MCell Generations with no rule", "#MCell 4.00\n#GAME Generations\n#L A\n",
         "MCell, line 2: a Generations game needs its \"#RULE\""},
        {"MCell empty #RULE", "#MCell 4.00\n#RULE \n#L A\n", "MCell, line 2: #RULE names no rule"},
        {"MCell no cells", "#MCell 4.00\n#GAME Life\n#D nothing\n", "MCell: there are no \"#L\" lines"},
        {"MCell damaged board", "#MCell 4.00\n#BOARD 80 by 80\n#L A\n",
         "MCell, line 2: \"#BOARD\" needs the board's size"},
        {"MCell damaged wrap", "#MCell 4.00\n#WRAP yes\n#L A\n", "MCell, line 2: \"#WRAP\" is 0 or 1, not \"yes\""},
        {"MCell line without #", "#MCell 4.00\n#L A\nA$A\n", "MCell, line 3: expected a line starting with '#'"},
    };
    for (const ErrorCase& c : cases) {
        Pattern pattern = Sentinel();
        std::string error;
        EXPECT_EQ(ReadPattern(c.text, pattern, error), PatternRead::Damaged) << c.label;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.label << ": one line";
        EXPECT_EQ(pattern, Sentinel()) << c.label;
    }
}

// Coordinates past what any board holds are refused where they stand, by
// line: the scanner's numbers saturate, so two such cells would otherwise
// read as one. An RLE header's size or run count past them is refused by
// line as well (a run of dead cells or rows past them changes nothing).
TEST(PatternFileTest, RefusesNumbersBeyondAnyBoardByLine)
{
    // The end of the messages expected below. What stands before it names the format and the line,
    // and the check compares the whole message, so a wrong line number fails too.
    const std::string beyond = ": a number beyond ±1000000000, more than any board holds";
    // The limit itself is allowed: 1000000001 is refused here, while 1000000000 is read at the end
    // of the test. The numbers of twenty digits go past what 64 bits can hold, so they also try
    // the path where the scanner's value saturates.
    const std::vector<ErrorCase> cases = {
        {"Life 1.06 two cells past any number", "#Life 1.06\n99999999999999999999 0\n99999999999999999998 0\n",
         "Life 1.06, line 2" + beyond},
        {"Life 1.06 x just past", "#Life 1.06\n0 0\n1000000001 0\n", "Life 1.06, line 3" + beyond},
        {"Life 1.06 negative y past", "#Life 1.06\n0 -1000000001\n", "Life 1.06, line 2" + beyond},
        {"Life 1.06 coordinate past any number", "#Life 1.06\n-99999999999999999999 0\n0 0\n",
         "Life 1.06, line 2" + beyond},
        {"Life 1.05 #P past", "#Life 1.05\n#P 0 0\n*\n#P 5000000000 0\n*\n", "Life 1.05, line 4" + beyond},
        {"Life 1.05 #P negative past", "#Life 1.05\n#P -99999999999999999999 0\n*\n", "Life 1.05, line 2" + beyond},
        {"MCell board past", "#MCell 4.00\n#BOARD 1000000001x5\n#L A\n", "MCell, line 2" + beyond},
        // An RLE header's size and a run count past any board name their line too.
        {"RLE header of two billion columns", "#N wide\nx = 2000000000, y = 3\n!", "RLE, line 2" + beyond},
        {"RLE header past any number", "x = 1, y = 99999999999999999999999\n!", "RLE, line 1" + beyond},
        {"RLE, no header, a run past any number", "o\n\n99999999999999999999999o!", "RLE, line 3" + beyond},
        {"RLE, a live run just past", "x = 0, y = 0\no$\n1000000001o!", "RLE, line 3" + beyond},
    };
    for (const ErrorCase& c : cases) {
        Pattern pattern = Sentinel();
        std::string error;
        EXPECT_EQ(ReadPattern(c.text, pattern, error), PatternRead::Damaged) << c.label << ": " << error;
        EXPECT_EQ(error, c.reason) << c.label;
        EXPECT_EQ(pattern, Sentinel()) << c.label;
    }
    // The largest numbers allowed are still read, as too large for the board.
    Pattern pattern = Sentinel();
    std::string error;
    // Both coordinates are just within the limit, but the box between them is 2000000001 columns
    // wide. That makes the text sound and its pattern too large, which is a different answer from
    // Damaged.
    EXPECT_EQ(ReadPattern("#Life 1.06\n1000000000 0\n-1000000000 0\n", pattern, error), PatternRead::TooLarge) << error;
}

// A pattern that is only too large is told apart from a damaged one, in
// every format, with its size.
TEST(PatternFileTest, TellsAPatternTooLargeForTheBoardFromADamagedOne)
{
    // Gives the same row count times, each with its line break, so that rows(96, "O") after one
    // wide row makes 97 rows in all.
    const auto rows = [](int count, const std::string& row) {
        std::string text;
        for (int j = 0; j < count; ++j) {
            text += row + "\n";
        }
        return text;
    };
    // The sizes sit just past the board or are told from the cells. "126o96$o!" is 126 wide and
    // has its last cell in row 96, hence 126 × 97. In the last MCell text B, 124 dead cells and C
    // make 126 columns, and $$ leaves row 2 empty before D in row 3, hence 126 × 4. A run too long
    // to count is given as "over" a number.
    const std::vector<ErrorCase> cases = {
        {"RLE header", "#N big\nx = 126, y = 97, rule = B3/S23\n126o96$o!", "126 × 97"},
        {"RLE too tall", "x = 5, y = 101\n!", "5 × 101"},
        {"RLE, header of 0 by 0", "x = 0, y = 0\n126o96$o!", "126 × 97"},
        {"RLE, no header", "126o96$o!", "126 × 97"},
        {"plaintext", "!Name: wide\n" + std::string(126, 'O') + "\n" + rows(96, "O"), "126 × 97"},
        {"plaintext too tall", rows(101, "O"), "1 × 101"},
        {"Life 1.05", "#Life 1.05\n#P -63 -48\n" + std::string(126, '*') + "\n" + rows(96, "*"), "126 × 97"},
        {"Life 1.05 blocks too far apart", "#Life 1.05\n#P 0 0\n*\n#P 0 100\n*\n", "1 × 101"},
        {"Life 1.06", "#Life 1.06\n0 0\n125 96\n", "126 × 97"},
        {"MCell, a run past any number", "#MCell 4.00\n#L 99999999999999999999999A\n", "over 1000000000000000 × 1"},
        {"MCell", "#MCell 4.00\n#GAME Generations\n#RULE 345/2/4\n#L 5.A$B124.C$$D\n", "126 × 4"},
    };
    for (const ErrorCase& c : cases) {
        Pattern pattern = Sentinel();
        std::string error;
        EXPECT_EQ(ReadPattern(c.text, pattern, error), PatternRead::TooLarge) << c.label << ": " << error;
        // The board's size is written out here, and the cases in the table are chosen to go past
        // 100, so both have to change if the board does.
        EXPECT_EQ(error, "The pattern is " + c.reason + " cells, too large for the 100 × 100 board") << c.label;
        EXPECT_EQ(pattern, Sentinel()) << c.label;
    }
}

// ---------------------------------------------------------------- files on disk

std::string ReadFile(const std::string& name)
{
    // Opened as binary so that the line ends reach the reader as they stand in the file, CR
    // included, on Windows too.
    std::ifstream in(std::string(TINTWHEEL_PATTERN_DIR) + "/" + name, std::ios::binary);
    // An ASSERT cannot be used in a function that returns a value. A file that does not open is
    // reported here and then yields an empty text, which the reader refuses in its turn.
    EXPECT_TRUE(in.good()) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reader is given the text and not the file's name, so the format has to be told from the
// content. The pictures repeat the files cell by cell and must be changed together with them.
TEST(PatternFileTest, ReadsThePatternFiles)
{
    struct FileCase {
        const char* file;
        Picture picture;
        std::string name;
    };
    const std::vector<FileCase> cases = {
        {"glider.rle", {".O.", "..O", "OOO"}, "Glider"},
        {"pentadecathlon.rle", {"..O....O..", "OO.OOOO.OO", "..O....O.."}, "Pentadecathlon"},
        {"blinker.cells", {"OOO"}, "Blinker"},
        {"pulsar.cells",
         {"..OOO...OOO..", ".............", "O....O.O....O", "O....O.O....O", "O....O.O....O", "..OOO...OOO..",
          ".............", "..OOO...OOO..", "O....O.O....O", "O....O.O....O", "O....O.O....O", ".............",
          "..OOO...OOO.."},
         "Pulsar"},
        {"beacon.lif", {"OO..", "O...", "...O", "..OO"}, ""},
        {"toad.lif", {".OOO", "OOO."}, ""},
    };
    for (const FileCase& c : cases) {
        Pattern pattern;
        std::string error;
        ASSERT_TRUE(ParsePattern(ReadFile(c.file), pattern, error)) << c.file << ": " << error;
        EXPECT_EQ(PictureOf(pattern), c.picture) << c.file;
        EXPECT_EQ(pattern.Name, c.name) << c.file;
    }
}

// Patterns from files run here as Life runs them anywhere: each oscillator
// comes back to itself after its period and not before, and the glider
// moves one cell diagonally every four generations.
TEST(PatternFileTest, PatternsFromFilesRunAsLifeRunsThem)
{
    // dx and dy are how far the pattern has moved after one period: 0, 0 for the oscillators and
    // one cell right and down for the glider, as y grows downwards.
    const struct {
        const char* file;
        int period;
        int dx, dy;
    } cases[] = {
        {"blinker.cells", 2, 0, 0}, {"beacon.lif", 2, 0, 0},          {"toad.lif", 2, 0, 0},
        {"pulsar.cells", 3, 0, 0},  {"pentadecathlon.rle", 15, 0, 0}, {"glider.rle", 4, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Pattern pattern;
        std::string error;
        ASSERT_TRUE(ParsePattern(ReadFile(c.file), pattern, error)) << error;
        TestBoard board;
        ASSERT_TRUE(PlaceCentred(board.current, pattern, board.Live()));
        // A board's state is both worlds, and placing the pattern wrote only current. next is made
        // to match before the first Step.
        board.next = board.current;
        const CellSet start = board.LiveCells();
        // Checks that placing the pattern neither lost nor added cells, before its set of cells is
        // used as the measure for the generations below.
        ASSERT_EQ(static_cast<int>(start.size()), pattern.LiveCells());
        // Takes period - 1 steps, and the one after the loop completes the period. For the pulsar,
        // generations 1 and 2 must differ from the start and generation 3 must equal it, which
        // rules out a shorter period as well as a wrong one.
        for (int generation = 1; generation < c.period; ++generation) {
            board.Step();
            EXPECT_NE(board.LiveCells(), start) << "back after only " << generation;
        }
        board.Step();
        CellSet moved;
        // The shift is plain addition with no wrapping at the edges. That is enough because the
        // pattern was placed in the centre and moves by one cell at most.
        for (const auto& [x, y] : start) {
            moved.emplace(x + c.dx, y + c.dy);
        }
        EXPECT_EQ(board.LiveCells(), moved);
    }
}

// ---------------------------------------------------------------- hostile input

constexpr std::size_t Big = 50U << 20; // a 50 MB paste

// prefix followed by random bytes, size bytes in all.
std::string Noise(std::string prefix, std::size_t size)
{
    // Seeded with the size, so a failure comes back on the next run. Texts of equal size get the
    // same stream of numbers, whatever their prefix.
    std::mt19937_64 random(size);
    // Taken before the resize, since afterwards size() no longer tells where the prefix ends. The
    // prefix must not be longer than size, or the resize would cut it short.
    std::size_t at = prefix.size();
    prefix.resize(size);
    while (at < size) {
        const std::uint64_t bytes = random();
        // The last number may be used in part. After the prefix "!\n" a text of 1048576 bytes has
        // 1048574 to fill, which is 131071 whole numbers of 8 bytes and 6 bytes of one more.
        const std::size_t count = std::min<std::size_t>(sizeof bytes, size - at);
        std::memcpy(prefix.data() + at, &bytes, count);
        at += count;
    }
    return prefix;
}

// What must hold for any text: either it is refused with a short message and the pattern is as it
// was, or it is read and the box fits the board with one cell stored for each place. A case can
// ask for more through reason or liveCells; the noise cases ask for neither, so both outcomes
// pass.
TEST(PatternFileTest, HostileTextEndsInAnErrorOrASoundPattern)
{
    // Each text is made only when its turn comes, so that no more than one
    // 50 MB text is held at a time.
    struct HostileCase {
        const char* label;
        // A plain function pointer, so the lambdas in the table can capture nothing; Big is usable
        // in them because it is a constant at namespace scope.
        std::string (*text)();
        std::string reason; // words the error must hold; empty where either outcome is sound
        int liveCells;      // where a pattern is expected; -1 otherwise
    };
    // Numbers too long to hold do harm only where they would place a live cell. Forty nines before
    // b push the next o outside the box and are refused, while the same count before a final $
    // leaves the one live cell in place. Big is 52428800, the width that the two rows of live
    // cells report: lower-case o is read as headerless RLE, upper-case O as plaintext.
    const std::vector<HostileCase> cases = {
        {"header of two billion by two billion", [] { return "x = 2000000000, y = 2000000000\no!"s; },
         "RLE, line 1: a number beyond ±1000000000", -1},
        {"run count of 10^12", [] { return "x = 5, y = 5\n1000000000000o!"s; }, "outside the 5 × 5 box", -1},
        {"dead run past any number, then a live cell", [] { return "x = 5, y = 5\n" + std::string(40, '9') + "bo!"; },
         "outside", -1},
        {"row skip past any number", [] { return "x = 5, y = 5\no" + std::string(40, '9') + "$!"; }, "", 1},
        {"50 MB of o after a header", [] { return "x = 100, y = 100\n" + std::string(Big, 'o'); },
         "outside the 100 × 100 box", -1},
        {"50 MB of o alone: RLE with no header", [] { return std::string(Big, 'o'); },
         "The pattern is " + std::to_string(Big) + " × 1 cells", -1},
        {"50 MB of $ alone", [] { return std::string(Big, '$'); }, "", 0},
        {"50 MB row of O", [] { return std::string(Big, 'O'); }, "The pattern is " + std::to_string(Big) + " × 1 cells",
         -1},
        {"50 MB rule", [] { return "x = 1, y = 1, rule = " + std::string(Big, 'B') + "\no!"; },
         "the rule is longer than 1000 characters", -1},
        {"50 MB of blank lines", [] { return "!\n" + std::string(Big, '\n'); }, "", 0},
        {"50 MB of digits in a count", [] { return "x = 5, y = 5\n" + std::string(Big, '7') + "b!"; }, "", 0},
        {"50 MB of one Life 1.06 cell",
         [] {
             std::string lines = "#Life 1.06\n";
             lines.reserve(Big);
             // A line is 5 bytes long, so the loop stops before the text would pass Big. It names
             // the same cell over ten million times, and the pattern must still have one live
             // cell.
             while (lines.size() + 5 <= Big) {
                 lines += "-3 4\n";
             }
             return lines;
         },
         "", 1},
        {"50 MB of noise", [] { return Noise({}, Big); }, "", -1},
        {"noise after an RLE header", [] { return Noise("x = 9, y = 9\n", 1U << 20); }, "", -1},
        {"noise after a Life 1.05 header", [] { return Noise("#Life 1.05\n", 1U << 20); }, "", -1},
        {"noise after a plaintext comment", [] { return Noise("!\n", 1U << 20); }, "", -1},
    };
    for (const HostileCase& c : cases) {
        Pattern pattern = Sentinel();
        std::string error;
        // The text is a temporary and is freed when this statement ends, before the next case
        // makes its own.
        const bool read = ParsePattern(c.text(), pattern, error);
        if (!c.reason.empty()) {
            EXPECT_FALSE(read) << c.label;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
        }
        if (c.liveCells >= 0) {
            ASSERT_TRUE(read) << c.label << ": " << error;
            EXPECT_EQ(pattern.LiveCells(), c.liveCells) << c.label;
        }
        if (read) {
            EXPECT_GE(pattern.Width, 0) << c.label;
            EXPECT_LE(pattern.Width, WorldSize) << c.label;
            EXPECT_GE(pattern.Height, 0) << c.label;
            EXPECT_LE(pattern.Height, WorldSize) << c.label;
            EXPECT_EQ(pattern.Cells.size(), static_cast<std::size_t>(pattern.Width * pattern.Height)) << c.label;
        } else {
            EXPECT_FALSE(error.empty()) << c.label;
            // Messages can quote the input, as the one for a wrong Life 1.06 line does, so their
            // length is bounded to show that a huge line is not copied into them whole.
            EXPECT_LT(error.size(), 300U) << c.label;
            EXPECT_EQ(pattern, Sentinel()) << c.label;
        }
    }
}

// ---------------------------------------------------------------- writing RLE

TEST(PatternFileTest, WritesRleAsOtherProgramsReadIt)
{
    struct WriteCase {
        const char* label;
        Pattern pattern;
        std::vector<std::string> comments;
        std::string rle;
    };
    // The rows "....", "O..O", two empty ones, ".OO." and "...." are written "$o2bo3$b2o!". The
    // first $ skips the empty top row and 3$ goes from row 1 to row 4. Dead cells at the end of a
    // row and the dead last row are left out, since the header already gives the box. A pattern
    // with an empty rule is written as B3/S23.
    const std::vector<WriteCase> cases = {
        {"glider with name and comment",
         FromPicture({".O.", "..O", "OOO"}, "Glider"),
         {"made by hand"},
         "#N Glider\n#C made by hand\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n"},
        {"empty rows above, between and below; trailing dead cells",
         FromPicture({"....", "O..O", "....", "....", ".OO.", "...."}),
         {},
         "x = 4, y = 6, rule = B3/S23\n$o2bo3$b2o!\n"},
        {"a comment of several lines, an empty one",
         FromPicture({"OO"}),
         {"first\nsecond", ""},
         "#C first\n#C second\n#C\nx = 2, y = 1, rule = B3/S23\n2o!\n"},
        {"all dead", Pattern::Dead(5, 5), {}, "x = 5, y = 5, rule = B3/S23\n!\n"},
        {"the pattern's own rule",
         [] {
             // FromPicture sets cells and name but no rule, so a lambda called on the spot adds
             // it.
             Pattern pattern = FromPicture({"OO"});
             pattern.Rule = "B36/S23";
             return pattern;
         }(),
         {},
         "x = 2, y = 1, rule = B36/S23\n2o!\n"},
        {"a rule with line breaks in it stays on the header line",
         [] {
             Pattern pattern = FromPicture({"O"});
             // The outer blanks are trimmed, and the CR and the LF each turn into a blank, which
             // is why the expected header has two between "23/3" and "x". A line break left in
             // would end the header early and put the rest among the cells.
             pattern.Rule = " 23/3\r\nx ";
             return pattern;
         }(),
         {},
         "x = 1, y = 1, rule = 23/3  x\no!\n"},
        {"nothing at all", Pattern{}, {}, "x = 0, y = 0, rule = B3/S23\n!\n"},
    };
    for (const WriteCase& c : cases) {
        EXPECT_EQ(WriteRle(c.pattern, c.comments), c.rle) << c.label;
    }
}

// Names and comments are treated differently: a long name is cut, as it has one line, while a long
// comment goes on over further #C lines with nothing lost.
TEST(PatternFileTest, WrapsLongCommentsAndNamesAtSeventyCharacters)
{
    const std::string comment = "Tintwheel draws every dying cell as a fading tail of colour, white to "
                                "magenta to red to yellow to green to cyan to blue and then black again.";
    const std::string name(90, 'n');
    const std::string rle = WriteRle(FromPicture({"O"}, name), {comment});
    const std::vector<std::string> lines = LinesOf(rle);
    // The fewest lines that can be right: the name, two of comment, the header and the cells. It
    // also guards the indexing below.
    ASSERT_GE(lines.size(), 5U);
    // "#N " takes 3 of the 70 characters, so 67 of the 90 in the name are kept.
    EXPECT_EQ(lines[0], "#N " + name.substr(0, 67));
    std::string joined;
    std::size_t at = 1;
    for (; at < lines.size() && lines[at].starts_with("#C "); ++at) {
        EXPECT_LE(lines[at].size(), 70U) << lines[at];
        // Puts back the one space that each line break replaced. If a word were broken, or a space
        // kept at a line's end, the joined text would no longer equal the comment.
        if (!joined.empty()) {
            joined += ' ';
        }
        // For a std::string argument the 3 is a starting position and not a length: the text after
        // "#C " is appended.
        joined.append(lines[at], 3);
    }
    EXPECT_EQ(joined, comment) << "wrapped at spaces, nothing lost";
    // Counting began at 1, after the name, so 3 means at least two comment lines.
    EXPECT_GE(at, 3U) << "the comment needs more than one line";
    EXPECT_EQ(lines.at(at), "x = 1, y = 1, rule = B3/S23");
}

TEST(PatternFileTest, WrittenRleReadsBackToTheSameCells)
{
    // The seed is fixed, so the soup is the same from run to run. It fills the whole board at
    // about half density, which gives many short runs and a long text to wrap.
    std::mt19937 random(7);
    std::bernoulli_distribution coin(0.5);
    Pattern soup = Pattern::Dead(WorldSize, WorldSize);
    for (int j = 0; j < WorldSize; ++j) {
        for (int i = 0; i < WorldSize; ++i) {
            soup.SetLive(i, j, coin(random));
        }
    }
    // Every second cell is live in rows 0 and 6, so there are no runs to shorten and the text must
    // wrap; the rows between are empty. It also carries a rule of its own to bring back.
    Pattern stripes = Pattern::Dead(100, 7, "Stripes");
    stripes.Rule = "B36/S23";
    for (int i = 0; i < 100; i += 2) {
        stripes.SetLive(i, 0);
        stripes.SetLive(i + 1, 6);
    }
    // Live cells in two opposite corners of the board test long dead runs and the outermost
    // columns and rows.
    Pattern sparse = Pattern::Dead(100, 100, "Corners");
    sparse.SetLive(0, 0);
    sparse.SetLive(99, 99);
    sparse.SetLive(50, 12);

    for (const Pattern& original :
         {FromPicture({".O.", "..O", "OOO"}, "Glider"), stripes, sparse, soup, Pattern::Dead(3, 9)}) {
        const std::string rle = WriteRle(original, {"round trip"});
        bool cells = false; // past the header
        for (const std::string& line : LinesOf(rle)) {
            EXPECT_LE(line.size(), 70U) << original.Name;
            // The reader joins a count that is broken over two lines, so reading the text back
            // would not reveal such a break; the end of the line has to be looked at directly.
            if (cells) {
                EXPECT_FALSE(line.back() >= '0' && line.back() <= '9') << "a count split from its tag: " << line;
            }
            // Set after the check, so that the header is not itself taken for a line of cells:
            // with B3/S23 it ends in a digit.
            cells = cells || line.starts_with("x = ");
        }
        Pattern copy;
        std::string error;
        ASSERT_TRUE(ParsePattern(rle, copy, error)) << original.Name << ": " << error;
        EXPECT_EQ(copy.Width, original.Width) << original.Name;
        EXPECT_EQ(copy.Height, original.Height) << original.Name;
        EXPECT_EQ(copy.Cells, original.Cells) << original.Name;
        EXPECT_EQ(copy.Name, original.Name);
        // An empty rule is written as B3/S23 and comes back as that. The copy can therefore differ
        // from the original in this one field, which is why the fields are compared one by one.
        EXPECT_EQ(copy.Rule, original.Rule.empty() ? "B3/S23" : original.Rule) << original.Name;
    }
}

} // namespace
