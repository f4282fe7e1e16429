/*
 * Turns the program's argument list into one CommandLine value and carries out those values that
 * need no window. ParseCommandLine drops the options meant for Qt, has Arguments sort the rest
 * into flags, values and files, and then checks them in a fixed order, so that the first mistake
 * found is the one reported. Help, version and mistakes also come back as a value, with the Exit
 * action, and PrintExit prints it. RunHeadless takes a parsed value, lets a session work on a
 * board of its own, has Start fill that board and then switches on the action. The exit status is
 * 0 for success, 1 for a run that failed and 2 for a mistake in the arguments.
 */
#include "CommandLine.h"

#include "AtomicFile.h"
#include "BoardPainter.h"
#include "BoardSession.h"
#include "FileError.h"
#include "InputFile.h"
#include "Limits.h"
#include "LinkQuery.h"
#include "PngPicture.h"
#include "ShownText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <random>
#include <string_view>
#include <utility>

#include <langinfo.h>
#include <strings.h>

namespace {

using namespace std::string_literals;

// What --help prints, word for word as it always has (laid out as Qt's
// QCommandLineParser lays out help, which wrote it first).
constexpr std::string_view HelpText =
    R"(Usage: tintwheel [options] [FILE]
Conway's Game of Life (or another two-state rule) on a 100 x 100 torus,
where dying cells fade through a rainbow.
Without an export option, opens the window with FILE on the board (or a random one).
FILE may be a link to the page (https://...?rle=...), whose board opens.

Options:
  -h, --help                Displays help on commandline options.
  --help-all                Displays help including Qt specific options.
  -v, --version             Displays version information.
  --export-gif <OUT.gif>    Write the board and the generations that follow as
                            an animated GIF, with no window.
  --export-webp <OUT.webp>  Write the same as --export-gif as a lossless
                            animated WebP, with no window.
  --export-png <OUT.png>    Write the board as a PNG picture, with no window.
  --export-rle <OUT.rle>    Write the board's live cells as RLE, as Ctrl+C
                            copies them, with no window.
  --population <N>          Print the live cells of generations 0 to N, one "G
                            P" line each, with no window.
  --identify                Run until the live cells come back, or come back
                            moved, and print "settled G period P own-period
                            Q": the board repeats every P generations from G
                            on, the pattern itself every Q (for a lone
                            spaceship " moves DX DY every Q" comes before
                            own-period), or "unsettled N" when nothing comes
                            back by generation N, with no window.
  --rule <RULE>             The rule, in place of FILE's: B3/S23, 23/3,
                            B2n3/S23-q, or a name such as HighLife (Life). A
                            grid suffix (:T100,100) is read and left aside: the
                            board is the 100 x 100 torus.
  --loop                    GIF, WebP: run until the board has settled, tails
                            and all, and write exactly one period, whose last
                            frame leads into the first; --generations is then
                            how far to look (100000).
  --generations <N>         GIF, WebP: generations after the first frame, 1 to
                            10000 (200); with --loop, 1 to 1000000. Identify:
                            the last generation looked at, 1 to 10000000
                            (100000).
  --scale <S>               Pixels per board pixel: 1, 2 or 4 (1).
  --frame-ms <MS>           GIF, WebP: time per frame in milliseconds, at least
                            20 (20).
  --tail <T>                Tail length, 0 to 100 (50), set before FILE is
                            read.
  --generation <N>          PNG, RLE: generations to run before the board is
                            taken (0).
  --seed <N>                Seed of the random board when there is no FILE.
  --colours <NAME>          The tail's colours in the window, GIF, WebP and
                            PNG: rainbow (the default), cividis (for
                            colour-blind eyes), greys, fire or ice.
  --calm                    The window starts in calm mode: the board on
                            screen changes at most three times a second, and
                            a new board fades in.
  --accept-partial          Go on with a world file that holds fewer than
                            10 000 values or values no state stands for,
                            which is refused otherwise.

Arguments:
  FILE                      A Tintwheel world file or a pattern (RLE, .cells,
                            Life 1.05/1.06, MCell), gzipped or not; - reads
                            standard input.

An export to - goes to standard output; one to a pipe, a FIFO or a device
(/dev/stdout) is written straight to it.

Qt's own options (-platform, -style, -display, -geometry and the like) go to the window.
)";

// ---------------------------------------------------------------- reading the options

struct Option {
    // Without dashes: Read strips them before the lookup, and messages put them back.
    std::string_view Name;
    // True where a value must follow, after '=' or as the next argument. Where it is false, a '='
    // is a mistake.
    bool TakesValue;
};

// An entry's index is its slot in the set and values arrays of Arguments. Code elsewhere asks by
// name, so entries may be reordered, but a renamed one must be renamed in the lookups of
// ParseCommandLine too.
constexpr std::array Options{
    Option{"help", false},      Option{"help-all", false},   Option{"version", false},
    Option{"export-gif", true}, Option{"export-webp", true}, Option{"export-png", true},
    Option{"export-rle", true}, Option{"population", true},  Option{"identify", false},
    Option{"rule", true},       Option{"loop", false},       Option{"generations", true},
    Option{"scale", true},      Option{"frame-ms", true},    Option{"tail", true},
    Option{"generation", true}, Option{"seed", true},        Option{"accept-partial", false},
    Option{"colours", true},    Option{"calm", false},
};

// The option a name given stands for: -h and --h are --help, -v and --v
// --version. Options.size() for none.
std::size_t Find(std::string_view name)
{
    // The dashes are gone by now, so -h and --h both arrive here as "h".
    if (name == "h") {
        name = "help";
    } else if (name == "v") {
        name = "version";
    }
    // With no match this is end minus begin, Options.size(), which is still a valid index into the
    // arrays of Arguments, as they have one slot more than the table.
    return static_cast<std::size_t>(
        std::find_if(Options.begin(), Options.end(), [&](const Option& option) { return option.Name == name; }) -
        Options.begin());
}

// What was given on the command line, filled by one call of Read and then asked by option name.
class Arguments {
public:
    // A name that is not in the table lands on the spare last slot, which Found and TakeValue
    // leave untouched, so the answer is false.
    [[nodiscard]] bool IsSet(std::string_view name) const { return set[Find(name)]; }

    // The option's value; each option is given once at most.
    [[nodiscard]] const std::string& Value(std::string_view name) const { return values[Find(name)]; }

    // In the order given. A lone "-" is kept here too, as are all arguments after a bare "--".
    std::vector<std::string> Files;

    // Empty when every argument was read.
    [[nodiscard]] std::string Read(const std::vector<std::string>& arguments);

private:
    // Marks the option the name stands for as given; false, with the name
    // kept for the message, when it stands for none, and false with the
    // reason when it was given already (which one was meant is not known).
    bool Found(std::string_view name);
    // The value that follows a found option, "=" and on or the next
    // argument, and false with the reason kept when it is missing or not
    // wanted. The name is the last looked up in argument; an unknown one takes
    // no value.
    bool TakeValue(std::string_view name, std::string_view argument, const std::vector<std::string>& arguments,
                   std::size_t& at);

    // The extra slot takes lookups of unknown names, so that Find's result can index without a
    // check.
    std::array<bool, Options.size() + 1> set{};
    std::array<std::string, Options.size() + 1> values{};
    // Unknown names as given, without dashes. They are reported together, and just when error is
    // empty.
    std::vector<std::string> unknown;
    // Goes before the unknown names in the final message. An option given twice fills it when it
    // is still empty, while a missing or unwanted value overwrites what is there.
    std::string error;
};

bool Arguments::Found(std::string_view name)
{
    const std::size_t option = Find(name);
    if (option == Options.size()) {
        unknown.emplace_back(name);
        return false;
    }
    // Aliases share a slot, so "-h --help" counts as given twice and the message names "--help".
    if (set[option]) {
        if (error.empty()) {
            error = "--"s.append(Options[option].Name).append(" is given twice.");
        }
        return false;
    }
    set[option] = true;
    return true;
}

bool Arguments::TakeValue(std::string_view name, std::string_view argument, const std::vector<std::string>& arguments,
                          std::size_t& at)
{
    const std::size_t option = Find(name);
    if (option == Options.size()) {
        // Found has already recorded the unknown name, so there is nothing more to report. This
        // happens when the last character of a single-dash word is unknown.
        return true;
    }
    // The first '=' ends the name and later ones belong to the value: "--export-gif=a=b.gif" gives
    // "a=b.gif".
    const std::size_t assign = argument.find('=');
    if (Options[option].TakesValue) {
        if (assign == std::string_view::npos) {
            // Moves the caller's loop index, so that the value is not read again as an option or a
            // file. The next argument is taken whatever it looks like, which lets "--export-png -"
            // mean standard output.
            if (++at == arguments.size()) {
                error = "Missing value after '"s.append(argument).append("'.");
                return false;
            }
            values[option] = arguments[at];
        } else {
            // "--rule=" stores an empty string and the option still counts as set, so the checks
            // on the value have to deal with an empty one.
            values[option] = argument.substr(assign + 1);
        }
    } else if (assign != std::string_view::npos) {
        error = "Unexpected value after '"s.append(argument.substr(0, assign)).append("'.");
        return false;
    }
    return true;
}

// The single-dash word "-hv" is -h and -v, one character at a time: each
// as a message shows it, and where it ends in the word. A character beyond
// U+FFFF counts as the two halves UTF-16 makes of it, as it always has, and
// a message shows each half as '?', or as a byte where the second half is
// U+DC80 to U+DCFF (the way a byte of no character used to be kept).
struct Character {
    std::string Shown;
    // Index in the whole word just past this character, where Read looks for a '='. The two halves
    // of a four-byte character share one End.
    std::size_t End;
};

// Splits word from start on. The strings are copies, so the result does not depend on word staying
// alive.
std::vector<Character> Characters(std::string_view word, std::size_t start)
{
    std::vector<Character> characters;
    for (std::size_t at = start; at < word.size();) {
        const std::size_t length = CharacterLength(word.substr(at));
        if (length == 4) {
            const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(word[at + i]) & 0x3FU; };
            // The last two bytes of a four-byte UTF-8 character carry 12 bits, and the lowest 10
            // are what UTF-16 puts in its second half. U+1F480 ends in the bytes 92 80, giving
            // 0x480 and then 0x80, so the byte 0x80 is shown. U+1F600 gives 0x200, so '?' is
            // shown.
            const unsigned low = (byte(2) << 6 | byte(3)) & 0x3FFU;
            characters.push_back({"?", at + length});
            characters.push_back(
                {low >= 0x80 && low <= 0xFF ? std::string(1, static_cast<char>(low)) : "?"s, at + length});
        } else {
            characters.push_back({std::string(word.substr(at, length)), at + length});
        }
        at += length;
    }
    return characters;
}

// Sorts the arguments into options, values and files and returns the message for the first kind of
// mistake. It reads on after a mistake, so that all unknown options can be named in one message.
std::string Arguments::Read(const std::vector<std::string>& arguments)
{
    bool failed = false;
    bool onlyFiles = false;
    // Starts at 1 because the first argument is the program's name. TakeValue may also advance the
    // index.
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        if (onlyFiles) {
            Files.emplace_back(argument);
        } else if (argument.starts_with("--")) {
            // A bare "--" ends the options: after it even "-x.rle" is a file name.
            if (argument.size() == 2) {
                onlyFiles = true;
                continue;
            }
            std::string_view name = argument.substr(2);
            // Without a '=' find gives npos, and substr then keeps the whole name.
            name = name.substr(0, name.find('='));
            // An option that is unknown or repeated takes no value, so the argument after it is
            // then read on its own.
            if (!Found(name) || !TakeValue(name, argument, arguments, at)) {
                failed = true;
            }
        } else if (argument.starts_with('-') && argument.size() > 1) {
            const std::vector<Character> characters = Characters(argument, 1);
            std::string_view name;
            for (const Character& character : characters) {
                // A view into the string held by characters. It is used again after the loop, so
                // characters has to outlive the loop.
                name = character.Shown;
                if (!Found(name)) {
                    // After a known option a '=' starts its value, so the word ends here: "-h=x"
                    // is refused as an unexpected value after '-h'. After an unknown one the loop
                    // goes on, and "-o=x" reports o, = and x as three unknown options.
                    failed = true;
                } else if (character.End < argument.size() && argument[character.End] == '=') {
                    break;
                }
            }
            // Just the last name looked at can have a value. The names before it in the word are
            // plain flags.
            if (!TakeValue(name, argument, arguments, at)) {
                failed = true;
            }
        } else {
            // A word without a leading dash, or the single "-" that the test above leaves out by
            // its length.
            Files.emplace_back(argument);
        }
    }
    if (!failed) {
        return {};
    }
    if (!error.empty()) {
        return error;
    }
    if (unknown.size() == 1) {
        return "Unknown option '" + unknown.front() + "'.";
    }
    std::string names;
    for (const std::string& name : unknown) {
        names.append(names.empty() ? "" : ", ").append(name);
    }
    return "Unknown options: " + names + ".";
}

// Qt's own options, which QGuiApplication, QApplication and the X11 plugin
// take out of the arguments when the window's application is made (and
// which the exports ignore): as Qt reads them, with one dash or two, those
// with a value taking the next argument, and "-style=fusion" forms.
std::vector<std::string> WithoutWindowSystemOptions(const std::vector<std::string>& arguments)
{
    // Spelled with one dash. The loop below drops one dash of a "--" form before comparing, so
    // each name is listed once.
    static constexpr std::string_view withValue[] = {
        "-platform",
        "-platformpluginpath",
        "-platformtheme",
        "-plugin",
        "-qwindowgeometry",
        "-geometry",
        "-qwindowicon",
        "-icon",
        "-qwindowtitle",
        "-title",
        "-session",
        "-style",
        "-stylesheet",
        "-display",
        "-name",
        "-visual",
    };
    static constexpr std::string_view alone[] = {"-reverse", "-testability", "-widgetcount",
                                                 "-qdevel",  "-nograb",      "-dograb"};
    // Compared as prefixes, since the value is part of the same argument.
    static constexpr std::string_view attached[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // The program's name stays at index 0, where Read expects it, and so does whatever is not
        // an option.
        if (i == 0 || !argument.starts_with('-')) {
            kept.push_back(arguments[i]);
            continue;
        }
        if (argument.starts_with("--")) {
            argument.remove_prefix(1);
        }
        const auto is = [&](std::string_view name) { return argument == name; };
        if (std::any_of(std::begin(withValue), std::end(withValue), is)) {
            // Skips the value as well: "--display :0 board.rle" leaves board.rle alone. When the
            // option comes last, the index passes the end and the loop stops.
            ++i; // its value, where there is one
        } else if (std::none_of(std::begin(alone), std::end(alone), is) &&
                   std::none_of(std::begin(attached), std::end(attached),
                                [&](std::string_view prefix) { return argument.starts_with(prefix); })) {
            // The argument is kept with all its dashes, as argument may have lost one above.
            kept.push_back(arguments[i]);
        }
    }
    return kept;
}

// ---------------------------------------------------------------- numbers

// The digits of a number and its sign: blanks (space, tab, line ends)
// around it are allowed, a '+' or a '-' before it, and nothing else, as the
// option values have always been read.
std::optional<std::pair<bool, std::string_view>> Digits(std::string_view text)
{
    // The result is a sign and a view into text, so text must outlive it. " -12 " gives true and
    // "12", while "- 12", "+-1" and "1 2" give nothing.
    constexpr std::string_view Blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(Blanks);
    // Empty or nothing but blanks.
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(Blanks) + 1 - first);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // The test for empty is needed because all_of holds for an empty range: a lone "-" would
    // otherwise pass as a number without digits.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::pair{negative, text};
}

// A whole number of a long long.
std::optional<long long> WholeNumber(std::string_view text)
{
    const auto digits = Digits(text);
    // Read as unsigned, because the lowest long long has a magnitude one above LLONG_MAX. That is
    // also why the limit below is one higher with a minus. from_chars itself reports digits that
    // overflow the unsigned type.
    unsigned long long magnitude = 0;
    if (!digits ||
        std::from_chars(digits->second.data(), digits->second.data() + digits->second.size(), magnitude).ec !=
            std::errc() ||
        magnitude > static_cast<unsigned long long>(LLONG_MAX) + (digits->first ? 1 : 0)) {
        return std::nullopt;
    }
    if (digits->first) {
        // Negates without leaving the range of long long: for 9223372036854775808 it takes
        // LLONG_MAX, negates it and subtracts 1. Zero, given as "-0", goes its own way because
        // magnitude - 1 would wrap around.
        return magnitude == 0 ? 0 : -static_cast<long long>(magnitude - 1) - 1;
    }
    return static_cast<long long>(magnitude);
}

// A seed: 0 to 2^64 - 1, with no minus at all.
std::optional<std::uint64_t> Seed(std::string_view text)
{
    const auto digits = Digits(text);
    std::uint64_t seed = 0;
    // The sign is tested apart from the value, so "-0" is refused too. Digits beyond 2^64 - 1 fail
    // in from_chars.
    if (!digits || digits->first ||
        std::from_chars(digits->second.data(), digits->second.data() + digits->second.size(), seed).ec != std::errc()) {
        return std::nullopt;
    }
    return seed;
}

// ---------------------------------------------------------------- messages

CommandLine Exit(std::string message, bool error, int status)
{
    // Nothing is printed here. The value carries the text, its stream and the status to PrintExit.
    CommandLine command;
    command.Do = CommandLine::Action::Exit;
    command.Message = std::move(message);
    command.ToStandardError = error;
    command.ExitStatus = status;
    return command;
}

// The message quotes arguments as given (an unknown option, a value that is
// no number): cleaned like any text from outside.
CommandLine Mistake(std::string_view message)
{
    return Exit("tintwheel: " + ShownText(message, 400) + " (see tintwheel --help)", true, 2);
}

// The option's whole-number value within [low, high], or a reason.
std::optional<long long> Number(const Arguments& arguments, std::string_view option, long long low, long long high,
                                std::string& error)
{
    // An option that was not given has an empty value and would be refused here, so the caller
    // asks IsSet first.
    const std::string& text = arguments.Value(option);
    const std::optional<long long> value = WholeNumber(text);
    if (!value || *value < low || *value > high) {
        // Quotes the value as it was typed. Mistake cleans the whole message before it is shown.
        error = "--"s.append(option) + " takes a whole number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", not \"" + text + "\"";
        return std::nullopt;
    }
    return value;
}

// ---------------------------------------------------------------- running with no window

bool Fail(const std::string& message)
{
    // Returns false so that a caller can report and fail in one expression, as Written does with
    // ||.
    std::fprintf(stderr, "tintwheel: %s\n", message.c_str());
    return false;
}

std::string PathText(const std::filesystem::path& path)
{
    // A file name is text from outside, so messages show it through ShownText.
    return ShownText(path.native(), 200);
}

std::string InputText(const std::filesystem::path& path)
{
    return IsStandardInput(path) ? "standard input" : PathText(path);
}

std::string OutputText(const std::filesystem::path& path)
{
    return IsStandardOutput(path) ? "standard output" : PathText(path);
}

// The board as the window would start it: FILE, or a random one, running
// the rule given in place of its own.
bool Start(const CommandLine& command, BoardSession& session)
{
    // ParseCommandLine fills Link or File but not both, and neither of them for a random board. On
    // failure the reason has been printed before false is returned.
    if (command.Link) {
        const std::string problem = ApplyLink(ReadLinkQuery(*command.Link), session);
        if (!problem.empty()) {
            return Fail(problem);
        }
        if (command.Rule) {
            // After ApplyLink, so that the rule from the command line has the last word over the
            // link's.
            session.ChangeRule(*command.Rule);
        }
        return true;
    }
    if (command.File.empty()) {
        session.StartRandom();
        if (command.Rule) {
            session.StartRule(*command.Rule);
        }
        return true;
    }
    // Here the rule goes in together with the file, not in a second step as for a link or a random
    // board.
    const OpenResult first = session.StartFrom(command.File, command.Rule);
    switch (first.Kind) {
    case FileKind::WorldValues:
        // A world file that lacks something is said, and taken only when asked.
        if (first.Error.empty()) {
            return true;
        }
        if (command.AcceptPartial) {
            // Said even when the file is accepted, and on standard error, so that an export to
            // standard output is not mixed with it.
            std::fprintf(stderr, "tintwheel: %s: %s\n", PathText(command.File).c_str(), first.Error.c_str());
            return true;
        }
        return Fail(PathText(command.File) + ": " + first.Error + " (--accept-partial takes it as it is)");
    case FileKind::PatternText: return true;
    case FileKind::Unreadable: return Fail("cannot read " + InputText(command.File) + ": " + first.Error);
    case FileKind::Damaged:
    // These two leave the switch for the shared message below, which gives the reason without
    // "cannot read".
    case FileKind::TooLarge: break;
    }
    return Fail(InputText(command.File) + ": " + first.Error);
}

bool Written(const std::filesystem::path& path, const std::error_code& error)
{
    // Fail runs just when there is an error, so a success prints nothing and gives true.
    return !error || Fail("cannot write " + OutputText(path) + ": " + FileErrorText(error));
}

// The system's words for a file's error come in the user's language, in
// UTF-8 whatever the locale's own encoding, as they always have.
void UseTheUsersLocale()
{
    // Has to come first: nl_langinfo reports the encoding of the locale in force.
    std::setlocale(LC_ALL, "");
    const char* encoding = nl_langinfo(CODESET);
    if (strcasecmp(encoding, "UTF-8") == 0 || strcasecmp(encoding, "utf8") == 0) {
        return;
    }
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied at once, because the setlocale calls below may overwrite the string this pointer
    // leads to.
    std::string language = current != nullptr ? current : "";
    // Cuts the encoding and the modifier off: "de_DE.ISO-8859-15@euro" becomes "de_DE". With
    // neither in the name, both finds give npos and the name stays whole.
    language = language.substr(0, std::min(language.find('.'), language.find('@')));
    // Changes LC_CTYPE alone, so the messages keep the language set above and just their encoding
    // turns to UTF-8. The plain C locales are for a system without the language's UTF-8 form. If
    // none can be set, the locale stays as it was.
    for (const std::string& utf8 : {language + ".UTF-8", "C.UTF-8"s, "C.utf8"s}) {
        if (std::setlocale(LC_CTYPE, utf8.c_str()) != nullptr) {
            return;
        }
    }
}

} // namespace

// Returns the process's exit status. It is meant for the actions other than Window and Exit, which
// do no more here than start a board.
int RunHeadless(const CommandLine& command)
{
    // Before anything that can fail, so that the first error text already comes in the right
    // language and encoding.
    UseTheUsersLocale();
    // A FIFO named on the command line is written once a program reads it,
    // as a shell's redirection to it would be.
    WaitForPipeReaders(true);
    // The session works on this board through the view, which is why the exports below can read
    // own.Current and own.Rule afterwards. It is declared before the session and so destroyed
    // after it.
    OwnBoard own;
    own.TailLength = own.PreviousTailLength = command.Tail;
    // With --seed the generator gives the same sequence on each run. Without it the clock is the
    // seed.
    std::mt19937_64 random(
        command.Seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())));
    BoardSession session(own.View(), random);
    // Start has already printed the reason.
    if (!Start(command, session)) {
        return 1;
    }
    bool done = true;
    // The generations ahead are one run of the session, as the window's.
    switch (command.Do) {
    case CommandLine::Action::Population:
        session.StartRun();
        // Prints before it steps, so N gives N + 1 lines: for 3, the generations 0 to 3 with three
        // rounds between them. The counter goes up by one per round, so a round must not run
        // further than the one generation it is asked for.
        for (int generation = 0;; ++generation) {
            std::printf("%d %d\n", generation, session.Population());
            if (generation == command.Generation) {
                break;
            }
            session.RunRound({}, BoardSession::FastRoundBudget, 1);
        }
        // printf fills a buffer, so a full disk or a closed pipe may not show until the flush.
        done = std::fflush(stdout) == 0 || Fail("cannot write the populations");
        break;
    case CommandLine::Action::Identify: {
        // The run ends at the bound, or as soon as a cycle has closed once.
        session.RunTo(command.Generation);
        while (session.Running() && !session.Settled()) {
            session.RunRound({});
        }
        // The loop ends for either of two reasons, so the session is asked again which one it was.
        if (const std::optional<Cycle>& cycle = session.Settled()) {
            // A cycle with Start 0, Period 400 and a move of 1, 1 every 4 prints "settled 0 period
            // 400 moves 1 1 every 4 own-period 4". Without Moves the own period is the period
            // itself.
            std::printf("settled %d period %d", cycle->Start, cycle->Period);
            if (cycle->Moves) {
                std::printf(" moves %d %d every %d", cycle->Moves->DX, cycle->Moves->DY, cycle->Moves->Every);
            }
            // The pattern's own period last, so that readers of the fields
            // before it read them as they always have.
            std::printf(" own-period %d\n", cycle->Moves ? cycle->Moves->Every : cycle->Period);
        } else {
            // Also an answer, not a failure: the exit status stays 0 if the line could be written.
            std::printf("unsettled %d\n", command.Generation);
        }
        done = std::fflush(stdout) == 0 || Fail("cannot write the answer");
        break;
    }
    case CommandLine::Action::ExportPng:
    case CommandLine::Action::ExportRle:
        // Both exports show one generation, so they share the run and part ways at the writing.
        session.RunTo(command.Generation);
        while (session.Running()) {
            session.RunRound({});
        }
        if (command.Do == CommandLine::Action::ExportPng) {
            // No option asks for live-cell marks.
            done =
                Written(command.Output, WritePngPicture(command.Output, own.Current,
                                                        CellColours(own.TailLength, own.Rule.States(), command.Colours),
                                                        command.Scale, false));
        } else {
            done = Written(command.Output, WriteFileAtomically(command.Output, session.CopyRle()));
        }
        break;
    case CommandLine::Action::ExportGif:
    case CommandLine::Action::ExportWebp: {
        // A copy, because the rule is not known until Start has read the board: it may be the
        // file's own or the one given.
        AnimationOptions options = command.Animation;
        options.Rule = own.Rule;
        // The two writers have the same signature, so the call and the handling of its errors are
        // written once.
        const auto write = command.Do == CommandLine::Action::ExportGif ? &WriteAnimation : &WriteWebpAnimation;
        // The session has run nothing at this point. The writer gets the starting worlds and, in
        // the options, how many generations to go on. The empty braces mean that no progress is
        // reported.
        const std::error_code error = write(command.Output, own.Current, own.Next, own.TailLength, options, {});
        // Loop errors are about the board and not the file, so they get words of their own instead
        // of "cannot write".
        if (error == LoopError::Unsettled) {
            done = Fail("no loop: the board has not settled, tails and all, by generation " +
                        std::to_string(options.Generations));
        } else if (error == LoopError::TooLong) {
            // One more than the generations, because the first frame is the board itself: 10000
            // generations make 10001 frames.
            done = Fail("no loop: the board's loop is longer than " + std::to_string(MaxAnimationGenerations + 1) +
                        " frames");
        } else {
            done = Written(command.Output, error);
        }
        break;
    }
    case CommandLine::Action::Window:
    case CommandLine::Action::Exit: break;
    }
    return done ? 0 : 1;
}

int PrintExit(const CommandLine& command)
{
    std::FILE* out = command.ToStandardError ? stderr : stdout;
    // The message is passed as an argument and not as the format, so a percent sign in it prints
    // as it is. The help text ends with a line end of its own, and the version gets one here.
    std::fprintf(out, "%s%s", command.Message.c_str(), command.Message.ends_with('\n') ? "" : "\n");
    return command.ExitStatus;
}

// Opens no file and prints nothing. The list includes the program's name at index 0.
CommandLine ParseCommandLine(const std::vector<std::string>& all)
{
    Arguments arguments;
    // Comes before the help, so "--help --foo" reports the unknown option instead of printing the
    // help.
    if (const std::string error = arguments.Read(WithoutWindowSystemOptions(all)); !error.empty()) {
        return Mistake(error);
    }
    // Help and version are answered before the files and the other options are looked at, so
    // whatever else is given with them does not matter.
    if (arguments.IsSet("help") || arguments.IsSet("help-all")) {
        return Exit(std::string(HelpText), false, 0);
    }
    if (arguments.IsSet("version")) {
        return Exit("tintwheel " TINTWHEEL_VERSION, false, 0);
    }
    if (arguments.Files.size() > 1) {
        return Mistake("one FILE at most, not " + std::to_string(arguments.Files.size()));
    }

    CommandLine command;
    if (!arguments.Files.empty()) {
        const std::string& file = arguments.Files.front();
        // Refused here because Start takes an empty File to mean a random board.
        if (file.empty()) {
            return Mistake("FILE is empty");
        }
        // A link to the page opens its board, as the page does.
        if (const std::optional<std::string_view> query = LinkQueryOf(file)) {
            // Copied into a string of its own, as the argument it was found in goes away when this
            // function returns.
            command.Link = std::string(*query);
        } else {
            command.File = file;
        }
    }
    const bool gif = arguments.IsSet("export-gif");
    const bool webp = arguments.IsSet("export-webp");
    const bool png = arguments.IsSet("export-png");
    const bool rle = arguments.IsSet("export-rle");
    const bool population = arguments.IsSet("population");
    const bool identify = arguments.IsSet("identify");
    // These options set the mode, so the number of them given is 0 for the window and 1 for a run
    // without it.
    if (int(gif) + int(webp) + int(png) + int(rle) + int(population) + int(identify) > 1) {
        return Mistake("--export-gif, --export-webp, --export-png, --export-rle, --population and --identify each do "
                       "one thing; give one");
    }
    const bool animation = gif || webp;
    // Used for messages alone. The order of the tests does not matter, since at most one of the
    // flags is set.
    const std::string_view mode = gif          ? "--export-gif"
                                  : webp       ? "--export-webp"
                                  : png        ? "--export-png"
                                  : rle        ? "--export-rle"
                                  : population ? "--population"
                                  : identify   ? "--identify"
                                               : "the window";
    const bool headless = animation || png || rle || population || identify;
    // Which options go with which mode: "--export-rle o.rle --scale 2" ends in "--scale is not for
    // --export-rle". An option missing from this table, such as rule, is accepted with every mode,
    // so a new option that suits just some modes needs a row here.
    const struct {
        std::string_view option;
        bool allowed;
    } allowed[] = {{"generations", animation || identify},
                   {"frame-ms", animation},
                   {"loop", animation},
                   {"generation", png || rle},
                   {"scale", animation || png},
                   {"tail", animation || png || population},
                   {"seed", headless},
                   {"colours", animation || png || !headless},
                   {"calm", !headless},
                   {"accept-partial", headless}};
    for (const auto& option : allowed) {
        if (arguments.IsSet(option.option) && !option.allowed) {
            return Mistake("--"s.append(option.option).append(" is not for ").append(mode));
        }
    }
    // Read before the window returns below, since the rule and the colours apply to it as well.
    if (arguments.IsSet("rule")) {
        LifeRule rule;
        std::string reason;
        if (!ParseRule(arguments.Value("rule"), rule, reason)) {
            return Mistake(reason);
        }
        command.Rule = rule;
    }
    if (arguments.IsSet("colours")) {
        const std::optional<TailRamp> ramp = TailRampNamed(arguments.Value("colours"));
        if (!ramp) {
            return Mistake("--colours takes rainbow, cividis, greys, fire or ice, not " +
                           QuotedText(arguments.Value("colours"), 40));
        }
        command.Colours = *ramp;
    }
    command.Calm = arguments.IsSet("calm");
    // The rest concerns runs without a window. The table has already refused those options for the
    // window, so returning here drops nothing the user gave.
    if (!headless) {
        return command;
    }
    command.AcceptPartial = arguments.IsSet("accept-partial");

    if (population) {
        command.Do = CommandLine::Action::Population;
    } else if (identify) {
        command.Do = CommandLine::Action::Identify;
        // A default, which read replaces further down when --generations is given.
        command.Generation = DefaultIdentifyGenerations;
    } else {
        command.Do = gif    ? CommandLine::Action::ExportGif
                     : webp ? CommandLine::Action::ExportWebp
                     : png  ? CommandLine::Action::ExportPng
                            : CommandLine::Action::ExportRle;
        // Tests in the same order as the choice of Do above, so the action and the file name come
        // from the same option.
        command.Output = arguments.Value(gif ? "export-gif" : webp ? "export-webp" : png ? "export-png" : "export-rle");
        if (command.Output.empty()) {
            return Mistake("the output file's name is empty");
        }
    }
    std::string error;
    // Fills into when the option was given, and leaves the default otherwise. Once an error is set
    // the later calls do nothing, so the first one is kept. The range is checked before the cast,
    // so high must fit the type of into.
    auto read = [&](std::string_view option, long long low, long long high, auto& into) {
        if (!error.empty() || !arguments.IsSet(option)) {
            return;
        }
        if (const auto value = Number(arguments, option, low, high, error)) {
            into = static_cast<std::remove_reference_t<decltype(into)>>(*value);
        }
    };
    read("tail", 0, MaxTailLength, command.Tail);
    // Set before --generations is read, because its meaning and its upper limit depend on it.
    command.Animation.ClosedLoop = animation && arguments.IsSet("loop");
    // One option with three meanings: the last generation to look at, how far to search for a
    // loop, or the length of the animation. The last branch also runs for the modes that refuse
    // the option, where it changes nothing.
    if (identify) {
        read("generations", 1, MaxGeneration, command.Generation);
    } else if (command.Animation.ClosedLoop) {
        command.Animation.Generations = DefaultIdentifyGenerations;
        read("generations", 1, MaxLoopSearch, command.Animation.Generations);
    } else {
        read("generations", 1, MaxAnimationGenerations, command.Animation.Generations);
    }
    read("frame-ms", MinFrameMilliseconds, MaxFrameMilliseconds, command.Animation.FrameMilliseconds);
    // This and the next line fill the same field and cannot both apply: --generation is refused
    // for --population, whose own value is the last generation to print.
    read("generation", 0, MaxGeneration, command.Generation);
    read("population", 0, MaxGeneration, command.Generation);
    read("scale", 1, 4, command.Scale);
    // The range above lets 3 through, so it is refused separately. A 5 gets the range message
    // instead.
    if (error.empty() && command.Scale == 3) {
        error = "--scale takes 1, 2 or 4, not 3";
    }
    if (error.empty() && arguments.IsSet("seed")) {
        // Does not go through read, as a seed may be as large as 2^64 - 1 and would not fit the
        // long long used there.
        command.Seed = Seed(arguments.Value("seed"));
        if (!command.Seed) {
            error =
                "--seed takes a whole number from 0 to 18446744073709551615, not \"" + arguments.Value("seed") + "\"";
        }
    }
    // Needs the final values of both --generations and --frame-ms, so it comes after they are
    // read.
    if (error.empty() && webp && !WebpDurationFits(command.Animation)) {
        error = "a WebP animation lasts at most " + std::to_string(INT_MAX) +
                " ms; fewer --generations or a shorter --frame-ms";
    }
    if (!error.empty()) {
        return Mistake(error);
    }
    // The animation writers take these from their own options, while the PNG export reads them
    // from command, so both places hold the same values.
    command.Animation.Scale = command.Scale;
    command.Animation.Colours = command.Colours;
    return command;
}
