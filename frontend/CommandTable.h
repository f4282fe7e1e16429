// The commands of both front ends, each described once: a stable id, its
// keys as people read them and in a portable text either front end reads,
// the words of its tooltip and of its line in the key list, and the controls
// whose tooltips name it. The window makes its actions from this table, the
// page its key handling and its tooltips (through the binding's text form);
// neither keeps keys or tooltip words of its own.
//
// Portable keys are written as Qt's portable key text, "; " between
// alternatives: "Ctrl+Shift+Z; Ctrl+Y", "Space; Return; Enter", "Num++" for
// the keypad's plus. Key names are the ones Qt writes (Esc, Return, F1);
// letters are capitals.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The front ends a command or a control belongs to.
enum class FrontEnd : std::uint8_t { Window = 1, Page = 2, Both = 3 };

[[nodiscard]] constexpr bool Has(FrontEnd set, FrontEnd end) noexcept
{
    return (static_cast<unsigned>(set) & static_cast<unsigned>(end)) != 0;
}

// A control by what it does, which the window maps to its widgets and the
// page to its elements.
enum class ControlRole : std::uint8_t {
    None,
    Run,
    Stop,
    Step,
    Speed,
    Tail,
    Random,
    Dead,
    Beginning,
    Open,
    Save,
    OpenBeginning,
    SaveBeginning,
    Creature,
    Rule,
    RuleChoice,
    RuleText,
    Board,
    Copy,
    Link,
    Undo,
    Redo,
    Counter,
    Picture,
    DownloadRle,
    DownloadWorld,
    Animation,
};

struct ControlInfo {
    ControlRole Role;
    std::string_view Name; // stable, as the page's binding names it
    FrontEnd On;           // the front ends whose control shows a tooltip
};

struct Command {
    std::string_view Id;
    std::string_view KeysShown; // "Ctrl+Shift+Z, Ctrl+Y"; for the mouse what the hand does
    std::string_view Keys;      // portable key text; empty for the mouse and for a control's own use
    // The name a desktop toolkit gives these keys (Qt's standard keys:
    // "Undo", "Quit", ...), or empty; where a toolkit knows it, it may add
    // the platform's other keys for the same thing.
    std::string_view Standard;
    std::string_view Does; // the key list's line and the tooltip's words
    std::array<ControlRole, 2> Controls;
    FrontEnd On;
};

// Every command, in the order the key list shows them.
[[nodiscard]] std::span<const Command> Commands() noexcept;
[[nodiscard]] const Command* FindCommand(std::string_view id) noexcept;

// Every control role but None.
[[nodiscard]] std::span<const ControlInfo> ControlRoles() noexcept;
[[nodiscard]] const ControlInfo* FindRole(std::string_view name) noexcept;
[[nodiscard]] std::string_view RoleName(ControlRole role) noexcept;

// A tooltip's line for command: "Does (KeysShown)", or Does alone.
[[nodiscard]] std::string TooltipLine(const Command& command);
// A control's tooltip on a front end: one line for every command there that
// names it; empty when none does or the front end shows none on it.
[[nodiscard]] std::string Tooltip(ControlRole role, FrontEnd end);

// What the key lists of both front ends say under the keys about rules
// with dying states and the tail, one paragraph of plain text.
inline constexpr std::string_view DyingStatesHelp =
    "Generations rules (Brian's Brain /2/3, Star Wars 345/2/4, up to 256 states): a cell that stops being live "
    "spends the rule's dying states as the first generations of its fade, neither counted nor able to be born; "
    "after them the tail fades on as usual. Where the tail is shorter than the dying states, the cell stays grey "
    "until its last one. At every tail length the board runs as Golly runs the rule.";

// One key of a portable key text.
struct KeyChord {
    bool Ctrl = false;
    bool Shift = false;
    bool Alt = false;
    bool Keypad = false;
    std::string_view Key; // "Z", "+", "Space", "Esc", "F1"

    friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

// Splits a portable key text into its keys; false (and chords as far as it
// got) for text that is not one.
[[nodiscard]] bool ParseKeys(std::string_view text, std::vector<KeyChord>& chords);

// The commands of one front end as text, one line a command, its fields
// separated by tabs: id, keys shown, portable keys, words, and the names of
// the controls that show it (", " between them).
[[nodiscard]] std::string CommandsText(FrontEnd end);
