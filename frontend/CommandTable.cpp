/*
 * Answers which commands and controls the program has, which keys give a command and what help
 * text goes with it, for two front ends, the window and the page. Two constant tables hold this,
 * one of commands and one of controls, joined by the ControlRole values a command lists. The
 * lookups search them in order, and Tooltip and CommandsText build text from them, leaving out
 * commands the given front end lacks. ParseKeys works apart from the tables: it turns a text such
 * as "Ctrl+Shift+Z; Ctrl+Y" into KeyChord values through ParseChord and IsKey.
 */
#include "CommandTable.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

// Where field of an entry of table equals value; the end when none does.
// (std::ranges::find with a projection is missing from the WebAssembly
// build's standard library.)
template <typename Entry, std::size_t N, typename Field, typename Value>
const Entry* FindBy(const Entry (&table)[N], Field Entry::*field, const Value& value)
{
    return std::find_if(std::begin(table), std::end(table), [&](const Entry& entry) { return entry.*field == value; });
}

using R = ControlRole;
using F = FrontEnd;

// The front end given here decides where a control gets a tooltip, and can be narrower than that
// of its commands: undo works in both, but R::Undo is here for the page, so Tooltip gives the
// window nothing for it. ControlRole::None has no entry, so RoleName gives an empty text for it.
constexpr ControlInfo Roles[] = {
    {R::Run, "run", F::Both},
    {R::Stop, "stop", F::Both},
    {R::Step, "step", F::Both},
    {R::Speed, "speed", F::Both},
    {R::Tail, "tail", F::Both},
    {R::Random, "random", F::Both},
    {R::Dead, "dead", F::Both},
    {R::Beginning, "beginning", F::Both},
    {R::Open, "open", F::Both},
    {R::Save, "save", F::Window},
    {R::OpenBeginning, "open-beginning", F::Both},
    {R::SaveBeginning, "save-beginning", F::Both},
    {R::Creature, "creature", F::Both},
    {R::Rule, "rule", F::Both},
    {R::RuleChoice, "rule-choice", F::Page},
    {R::RuleText, "rule-text", F::Page},
    // A tooltip over the window's board would hide the cells being edited;
    // the page's has always had one.
    {R::Board, "board", F::Page},
    {R::Copy, "copy", F::Page},
    {R::Link, "link", F::Page},
    {R::Undo, "undo", F::Page},
    {R::Redo, "redo", F::Page},
    {R::Counter, "generation", F::Both},
    {R::Picture, "picture", F::Page},
    {R::DownloadRle, "download-rle", F::Page},
    {R::DownloadWorld, "download-world", F::Page},
    {R::Animation, "animation", F::Page},
};

// Keys click the buttons, so a key does exactly what a click does. "Fast"
// is the speed slider's low end: faster is a shorter pause. Both keep a
// pasted pattern for the right button.
constexpr Command Table[] = {
    {"run-or-stop",
     "Space, Return",
     "Space; Return; Enter",
     "",
     "Run, or Stop when running",
     {R::Run, R::Stop},
     F::Both},
    {"step", "S", "S", "", "Step one generation", {R::Step}, F::Both},
    {"random", "R", "R", "", "A random board", {R::Random}, F::Both},
    {"dead", "D", "D", "", "A dead board", {R::Dead}, F::Both},
    {"beginning", "B", "B", "", "Back to the beginning world", {R::Beginning}, F::Both},
    {"open", "Ctrl+O", "Ctrl+O", "Open", "Open a world or a pattern onto the board", {R::Open}, F::Both},
    {"save", "Ctrl+S", "Ctrl+S", "Save", "Save the board", {R::Save}, F::Window},
    {"open-beginning",
     "Ctrl+Shift+O",
     "Ctrl+Shift+O",
     "",
     "Open a world or a pattern as the beginning world",
     {R::OpenBeginning},
     F::Both},
    {"save-beginning", "Ctrl+Shift+S", "Ctrl+Shift+S", "", "Save the beginning world", {R::SaveBeginning}, F::Both},
    {"undo",
     "Ctrl+Z",
     "Ctrl+Z",
     "Undo",
     "Undo (a run undoes to where it started; about the last 800 steps and edits of a busy board are kept)",
     {R::Undo},
     F::Both},
    {"redo", "Ctrl+Shift+Z, Ctrl+Y", "Ctrl+Shift+Z; Ctrl+Y", "Redo", "Redo", {R::Redo}, F::Both},
    {"copy", "Ctrl+C", "Ctrl+C", "Copy", "Copy the board as RLE", {R::Copy}, F::Both},
    {"paste",
     "Ctrl+V",
     "Ctrl+V",
     "Paste",
     "Paste a pattern to stamp with the right button",
     {R::Creature, R::Board},
     F::Both},
    {"open-pattern",
     "Ctrl+Shift+V",
     "Ctrl+Shift+V",
     "",
     "Open a pattern file to stamp with the right button",
     {R::Creature},
     F::Both},
    {"faster", "+", "+; =; Num++", "", "Faster", {R::Speed}, F::Both},
    {"slower", "-", "-; Num+-", "", "Slower", {R::Speed}, F::Both},
    {"shorter-tail", "[", "[", "", "Shorter tail", {R::Tail}, F::Both},
    {"longer-tail", "]", "]", "", "Longer tail", {R::Tail}, F::Both},
    {"rule", "Ctrl+R", "Ctrl+R", "", "Choose the rule (also a click on the rule)", {R::Rule}, F::Window},
    // The page's rule: the strip shows it, the list and the field change it.
    {"rule-by-name",
     "Ctrl+R",
     "Ctrl+R",
     "",
     "Run one of the rules with a name (Ctrl+Z takes it back); the strip above shows the rule the board runs, its "
     "name and how Golly writes it",
     {R::RuleChoice, R::Rule},
     F::Page},
    {"rule-typed", "Ctrl+Shift+R", "Ctrl+Shift+R", "", "Type a rule; Enter runs it", {R::RuleText}, F::Page},
    {"go-to",
     "Return in the counter",
     "",
     "",
     "Type a generation: the board runs there at Fast, as one action (Stop or Escape ends it)",
     {R::Counter},
     F::Both},
    {"live-marks", "L", "L", "", "Show or hide marks on live cells", {}, F::Both},
    {"next-colours",
     "C",
     "C",
     "",
     "Next tail colours: rainbow, cividis (for colour-blind eyes), greys, fire, ice",
     {},
     F::Both},
    {"colours-menu",
     "Shift+C",
     "Shift+C",
     "",
     "Choose the tail colours, or calm mode, from a small menu",
     {},
     F::Window},
    {"calm",
     "K",
     "K",
     "",
     "Calm mode: the board on screen changes at most three times a second, a new board fades in (on or off)",
     {},
     F::Both},
    {"stop-when-settled",
     "W",
     "W",
     "",
     "Stop when settled: a run ends once the board has shown one whole cycle (on or off)",
     {},
     F::Both},
    {"export-picture", "Ctrl+E", "Ctrl+E", "", "Export a picture", {}, F::Window},
    {"export-animation", "Ctrl+Shift+E", "Ctrl+Shift+E", "", "Export an animation", {}, F::Window},
    {"link", "Ctrl+K", "Ctrl+K", "", "A link that opens this board, also put on the clipboard", {R::Link}, F::Both},
    {"hand-back-keys",
     "Escape",
     "Esc",
     "Cancel",
     "Keys back to the board from a field; no paste outline; ends a run to a generation",
     {},
     F::Both},
    {"help", "F1, ?", "F1; ?", "HelpContents", "These keys", {}, F::Both},
    {"download-picture", "Ctrl+E", "Ctrl+E", "", "Download the board as a PNG picture", {R::Picture}, F::Page},
    {"download-animation",
     "Ctrl+Shift+E",
     "Ctrl+Shift+E",
     "",
     "Download an animation: GIF or WebP, of the generations ahead or of one whole loop",
     {R::Animation},
     F::Page},
    {"download-rle",
     "Ctrl+Shift+D",
     "Ctrl+Shift+D",
     "",
     "Download the board's live cells as RLE",
     {R::DownloadRle},
     F::Page},
    {"download-world",
     "Ctrl+S",
     "Ctrl+S",
     "",
     "Download the board as a world file, which the page and the window open",
     {R::DownloadWorld},
     F::Page},
    {"quit", "Ctrl+Q", "Ctrl+Q", "Quit", "Quit", {}, F::Window},
    {"left-click", "Left click", "", "", "Switch a cell on or off", {R::Board}, F::Both},
    {"stamp",
     "Right or middle click",
     "",
     "",
     "Stamp the chosen creature or pasted pattern, its top-left corner on the cell",
     {R::Creature, R::Board},
     F::Both},
    {"drop", "Drop", "", "", "A file opens onto the board; text is pasted", {R::Board}, F::Both},
};

constexpr std::string_view NamedKeys[] = {"Space", "Return", "Enter", "Esc", "Tab", "Backspace", "F1",  "F2",  "F3",
                                          "F4",    "F5",     "F6",    "F7",  "F8",  "F9",        "F10", "F11", "F12"};

bool IsKey(std::string_view key)
{
    if (key.size() == 1) {
        // Letters as capitals, as Qt writes them; the space by its name.
        const char c = key.front();
        // Takes the printable ASCII characters except the space and small letters, so "S" and "+"
        // are keys and "s" is not. An empty text skips this test and fails the search below.
        return c > ' ' && c < 127 && !(c >= 'a' && c <= 'z');
    }
    return std::find(std::begin(NamedKeys), std::end(NamedKeys), key) != std::end(NamedKeys);
}

// Strips modifiers off the front until a bare key is left. Flags are set in chord as they are
// found, so the caller must pass a fresh one, and after false it may be half filled.
bool ParseChord(std::string_view text, KeyChord& chord)
{
    struct Modifier {
        std::string_view prefix;
        bool KeyChord::*flag;
    };
    constexpr Modifier modifiers[] = {{"Ctrl+", &KeyChord::Ctrl},
                                      {"Shift+", &KeyChord::Shift},
                                      {"Alt+", &KeyChord::Alt},
                                      {"Num+", &KeyChord::Keypad}};
    // Passes repeat until one strips nothing, so modifiers may come in any order: "Shift+Ctrl+O"
    // loses Shift+ in the first pass and Ctrl+ in the second, and the third ends the loop.
    for (bool more = true; more;) {
        more = false;
        for (const Modifier& modifier : modifiers) {
            // "Num++" is the keypad's plus: a prefix needs a key after it.
            if (text.size() > modifier.prefix.size() && text.starts_with(modifier.prefix)) {
                if (chord.*modifier.flag) {
                    return false;
                }
                chord.*modifier.flag = true;
                text.remove_prefix(modifier.prefix.size());
                more = true;
            }
        }
    }
    chord.Key = text;
    // A modifier with no key after it was left in place above, so "Ctrl+" fails here as no key.
    return IsKey(text);
}

} // namespace

// The span looks into the constant table, which lasts as long as the program. Its order is also
// the order of the lines in CommandsText and in a tooltip.
std::span<const Command> Commands() noexcept
{
    return Table;
}

const Command* FindCommand(std::string_view id) noexcept
{
    const Command* found = FindBy(Table, &Command::Id, id);
    return found == std::end(Table) ? nullptr : found;
}

std::span<const ControlInfo> ControlRoles() noexcept
{
    return Roles;
}

// Finds a control of either front end; a caller that serves one of them has to look at On itself.
const ControlInfo* FindRole(std::string_view name) noexcept
{
    const ControlInfo* found = FindBy(Roles, &ControlInfo::Name, name);
    return found == std::end(Roles) ? nullptr : found;
}

std::string_view RoleName(ControlRole role) noexcept
{
    const ControlInfo* found = FindBy(Roles, &ControlInfo::Role, role);
    return found == std::end(Roles) ? std::string_view{} : found->Name;
}

// Gives "Step one generation (S)" for the step command; the brackets are left out when KeysShown
// is empty.
std::string TooltipLine(const Command& command)
{
    std::string line(command.Does);
    if (!command.KeysShown.empty()) {
        line.append(" (").append(command.KeysShown).append(")");
    }
    return line;
}

// Joins one line for each command that acts through the role in this front end, so Speed gives
// "Faster (+)" above "Slower (-)". The result is empty when there is nothing to show.
std::string Tooltip(ControlRole role, FrontEnd end)
{
    std::string tip;
    const ControlInfo* info = FindBy(Roles, &ControlInfo::Role, role);
    // This check also keeps ControlRole::None out of the search below, where it could match a None
    // among a command's controls.
    if (info == std::end(Roles) || !Has(info->On, end)) {
        return tip;
    }
    for (const Command& command : Table) {
        // The command's own front end counts as well as the role's: R::Rule stands in both, but
        // the window's line comes from the rule command and the page's from rule-by-name.
        if (Has(command.On, end) &&
            std::find(command.Controls.begin(), command.Controls.end(), role) != command.Controls.end()) {
            tip.append(tip.empty() ? "" : "\n").append(TooltipLine(command));
        }
    }
    return tip;
}

// Appends to chords without clearing it, and at a bad chord returns false with those before it
// already added. An empty text is refused too, so a command without Keys, such as stamp, has
// nothing to parse here.
bool ParseKeys(std::string_view text, std::vector<KeyChord>& chords)
{
    // The blank belongs to the separator, so a lone ";" can still be a key.
    constexpr std::string_view separator = "; ";
    while (true) {
        const std::size_t end = text.find(separator);
        // A new chord each time round, since ParseChord takes a flag that is already set for a
        // modifier given twice, as in "Ctrl+Ctrl+O", and refuses it.
        KeyChord chord;
        if (!ParseChord(text.substr(0, end), chord)) {
            return false;
        }
        chords.push_back(chord);
        if (end == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(end + separator.size());
    }
}

// Writes one line per command, five fields parted by tabs: id, keys shown, keys, what it does,
// controls. Nothing is escaped, so the table's texts must hold no tab or line break. A command
// without controls keeps its last tab, and so its five fields.
std::string CommandsText(FrontEnd end)
{
    std::string text;
    for (const Command& command : Table) {
        if (!Has(command.On, end)) {
            continue;
        }
        text.append(command.Id).append("\t").append(command.KeysShown).append("\t").append(command.Keys);
        text.append("\t").append(command.Does).append("\t");
        bool first = true;
        for (const ControlRole role : command.Controls) {
            if (role != ControlRole::None) {
                // Role names are not filtered by front end: the window's undo line lists undo,
                // though Roles has that control for the page alone.
                text.append(first ? "" : ", ").append(RoleName(role));
                first = false;
            }
        }
        text.append("\n");
    }
    return text;
}
