/*
 * Checks the tables of commands and on-screen controls that the window and page front ends share,
 * along with the key parser, tooltips and text listing built on them. Most tests walk the whole
 * table and compare one view of an entry with another, so a new command or control is covered
 * without editing them. The parser and tooltip tests instead pin literal inputs and exact output.
 * No test leaves state behind for another, so they can run in any order.
 */
#include "CommandTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr FrontEnd Ends[] = {FrontEnd::Window, FrontEnd::Page};

// A parse failure is recorded with EXPECT, since ASSERT can't be used in a function that returns a
// value, and the caller carries on with whatever was parsed. Callers skip commands with empty key
// text first, because ParseKeys must reject "".
std::vector<KeyChord> Keys(const Command& command)
{
    std::vector<KeyChord> chords;
    EXPECT_TRUE(ParseKeys(command.Keys, chords)) << command.Id << ": " << command.Keys;
    return chords;
}

// Empty parts in the middle are kept, but getline yields nothing after a final separator: "a,,b,"
// gives "a", "" and "b", and empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

} // namespace

TEST(CommandTableTest, IdsAreUniqueAndFound)
{
    std::set<std::string_view> ids;
    for (const Command& command : Commands()) {
        EXPECT_FALSE(command.Id.empty());
        EXPECT_FALSE(command.Does.empty()) << command.Id;
        EXPECT_TRUE(ids.insert(command.Id).second) << command.Id << " twice";
        // Compares addresses, not contents: the lookup must return the table's own entry, so
        // Commands() has to refer to the same storage on each call.
        EXPECT_EQ(FindCommand(command.Id), &command);
    }
    EXPECT_EQ(FindCommand("no-such-command"), nullptr);
}

TEST(CommandTableTest, EveryKeyTextParsesAndShowsItsKeys)
{
    for (const Command& command : Commands()) {
        if (command.Keys.empty()) {
            // The mouse, or a control's own use: nothing to press.
            continue;
        }
        const std::vector<KeyChord> chords = Keys(command);
        // Every key people read is one the front ends listen for.
        std::istringstream shown{std::string(command.KeysShown)};
        for (std::string key; std::getline(shown, key, ',');) {
            // "Space, Return" splits into "Space" and " Return", so the leading blank has to go
            // before parsing.
            key.erase(0, key.find_first_not_of(' '));
            // People read "Escape", but the parser takes only the short form; the long one is
            // among the rejected texts below.
            if (key == "Escape") {
                key = "Esc";
            }
            std::vector<KeyChord> one;
            // Must be an ASSERT, as one.front() below is undefined on an empty vector.
            ASSERT_TRUE(ParseKeys(key, one)) << command.Id << ": " << key;
            EXPECT_NE(std::find(chords.begin(), chords.end(), one.front()), chords.end()) << command.Id << ": " << key;
        }
    }
}

TEST(CommandTableTest, KeyTextsAreReadAsQtWritesThem)
{
    const auto chord = [](bool ctrl, bool shift, bool keypad, std::string_view key) {
        return KeyChord{.Ctrl = ctrl, .Shift = shift, .Alt = false, .Keypad = keypad, .Key = key};
    };
    // "; " separates alternatives and "+" joins a modifier to its key, yet "+" can also be the
    // key: "Num++" is the keypad prefix, the joining plus, then the plus key. Chords must come
    // back in the order written.
    const std::pair<std::string_view, std::vector<KeyChord>> good[] = {
        {"Ctrl+Shift+Z; Ctrl+Y", {chord(true, true, false, "Z"), chord(true, false, false, "Y")}},
        {"+; =; Num++",
         {chord(false, false, false, "+"), chord(false, false, false, "="), chord(false, false, true, "+")}},
        {"Num+-", {chord(false, false, true, "-")}},
        {"Space; Return; Enter",
         {chord(false, false, false, "Space"), chord(false, false, false, "Return"),
          chord(false, false, false, "Enter")}},
        {"F1", {chord(false, false, false, "F1")}},
    };
    for (const auto& [text, expected] : good) {
        std::vector<KeyChord> chords;
        EXPECT_TRUE(ParseKeys(text, chords)) << text;
        EXPECT_EQ(chords, expected) << text;
    }
    // In turn: no text, a modifier without a key, a repeated modifier, a lowercase letter, an
    // unknown key name, a separator without its space, an empty last alternative, the long name of
    // Esc, and a lone blank.
    for (std::string_view bad : {"", "Ctrl+", "Ctrl+Ctrl+Z", "Ctrl+z", "Ctrl+Foo", "S;D", "S; ", "Escape", " "}) {
        std::vector<KeyChord> chords;
        EXPECT_FALSE(ParseKeys(bad, chords)) << '"' << bad << '"';
    }
}

TEST(CommandTableTest, NoKeyDoesTwoThingsOnOneFrontEnd)
{
    for (const FrontEnd end : Ends) {
        // Starts afresh for each front end, so the window and the page may give one chord to
        // different commands. A chord listed twice by the same command is still caught.
        std::vector<std::pair<KeyChord, std::string_view>> seen;
        for (const Command& command : Commands()) {
            if (!Has(command.On, end) || command.Keys.empty()) {
                continue;
            }
            for (const KeyChord& chord : Keys(command)) {
                for (const auto& [other, id] : seen) {
                    EXPECT_FALSE(other == chord) << command.Id << " and " << id << " share " << chord.Key;
                }
                seen.emplace_back(chord, command.Id);
            }
        }
        // Keeps the test from passing on nothing, as it would if no command matched the front end.
        EXPECT_GT(seen.size(), 10U);
    }
}

TEST(CommandTableTest, EveryNamedControlIsOnAFrontEndOfItsCommand)
{
    for (const Command& command : Commands()) {
        for (const ControlRole role : command.Controls) {
            if (role == ControlRole::None) {
                continue;
            }
            // Held in one variable so that the search and the end check below use the same range.
            const auto roles = ControlRoles();
            const auto info =
                std::find_if(roles.begin(), roles.end(), [role](const ControlInfo& i) { return i.Role == role; });
            ASSERT_NE(info, roles.end()) << command.Id;
            EXPECT_TRUE(Has(info->On, command.On)) << command.Id << " names " << info->Name;
        }
    }
}

TEST(CommandTableTest, EveryControlHasATooltipWhereItIs)
{
    std::set<std::string_view> names;
    for (const ControlInfo& info : ControlRoles()) {
        EXPECT_TRUE(names.insert(info.Name).second) << info.Name << " twice";
        EXPECT_EQ(FindRole(info.Name), &info);
        EXPECT_EQ(RoleName(info.Role), info.Name);
        for (const FrontEnd end : Ends) {
            // Comparing the two booleans checks both directions: a control has tooltip text on a
            // front end exactly when it is there.
            EXPECT_EQ(Tooltip(info.Role, end).empty(), !Has(info.On, end)) << info.Name;
        }
    }
    EXPECT_EQ(FindRole("none"), nullptr);
}

TEST(CommandTableTest, TooltipsNameTheKeysOfTheirFrontEnd)
{
    // What each control has said since before the table, keys in brackets.
    EXPECT_EQ(Tooltip(ControlRole::Run, FrontEnd::Window), "Run, or Stop when running (Space, Return)");
    EXPECT_EQ(Tooltip(ControlRole::Speed, FrontEnd::Window), "Faster (+)\nSlower (-)");
    EXPECT_EQ(Tooltip(ControlRole::Creature, FrontEnd::Window),
              "Paste a pattern to stamp with the right button (Ctrl+V)\n"
              "Open a pattern file to stamp with the right button (Ctrl+Shift+V)\n"
              "Stamp the chosen creature or pasted pattern, its top-left corner on the cell (Right or middle click)");
    // A paste, or a pattern file, is a pattern to stamp on both.
    EXPECT_EQ(Tooltip(ControlRole::Creature, FrontEnd::Page),
              "Paste a pattern to stamp with the right button (Ctrl+V)\n"
              "Open a pattern file to stamp with the right button (Ctrl+Shift+V)\n"
              "Stamp the chosen creature or pasted pattern, its top-left corner on the cell (Right or middle click)");
    // The board's text on the page has no line for opening a pattern file, though the creature
    // control's text there does.
    EXPECT_EQ(Tooltip(ControlRole::Board, FrontEnd::Page),
              "Paste a pattern to stamp with the right button (Ctrl+V)\n"
              "Switch a cell on or off (Left click)\n"
              "Stamp the chosen creature or pasted pattern, its top-left corner on the cell (Right or middle click)\n"
              "A file opens onto the board; text is pasted (Drop)");
    EXPECT_EQ(Tooltip(ControlRole::Link, FrontEnd::Page),
              "A link that opens this board, also put on the clipboard (Ctrl+K)");
    EXPECT_EQ(Tooltip(ControlRole::Save, FrontEnd::Page), "");
}

TEST(CommandTableTest, TextFormHoldsEachCommandOfItsFrontEnd)
{
    for (const FrontEnd end : Ends) {
        const std::vector<std::string> lines = Split(CommandsText(end), '\n');
        const auto commands = Commands();
        const auto count =
            std::count_if(commands.begin(), commands.end(), [end](const Command& c) { return Has(c.On, end); });
        ASSERT_EQ(std::ssize(lines), count);
        for (const std::string& line : lines) {
            // The added tab keeps an empty last field. A command without controls ends in a tab,
            // which Split alone would turn into four fields; with one more tab it gives five, the
            // last empty.
            const std::vector<std::string> fields = Split(line + "\t", '\t');
            ASSERT_EQ(fields.size(), 5U) << line;
            const Command* command = FindCommand(fields[0]);
            ASSERT_NE(command, nullptr) << line;
            EXPECT_TRUE(Has(command->On, end));
            EXPECT_EQ(fields[1], command->KeysShown);
            EXPECT_EQ(fields[2], command->Keys);
            EXPECT_EQ(fields[3], command->Does);
            // An empty controls field splits into no parts, so the loop is skipped.
            for (const std::string& role : Split(fields[4], ',')) {
                const std::string name = role.substr(role.find_first_not_of(' '));
                ASSERT_NE(FindRole(name), nullptr) << line;
                EXPECT_NE(std::find(command->Controls.begin(), command->Controls.end(), FindRole(name)->Role),
                          command->Controls.end());
            }
        }
    }
    // Only the window saves (the page downloads); both make links.
    EXPECT_EQ(CommandsText(FrontEnd::Page).find("save\t"), std::string::npos);
    EXPECT_NE(CommandsText(FrontEnd::Window).find("link\t"), std::string::npos);
}

// Every line of either key list names its keys, or what the hand does.
TEST(CommandTableTest, EveryRowOfTheKeyListHasItsKeys)
{
    for (const FrontEnd end : Ends) {
        for (const std::string& line : Split(CommandsText(end), '\n')) {
            const std::vector<std::string> fields = Split(line + "\t", '\t');
            // Field 1 is KeysShown, which must be filled even where Keys is empty, as for mouse
            // commands. Indexing it relies on the five-field lines asserted in the test above.
            EXPECT_FALSE(fields[1].empty()) << line;
        }
    }
}
