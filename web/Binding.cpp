// The page's way into the core: plain C functions called from binding.js, each a
// thin wrapper over one call on the board session (BoardSession.h), the one
// owner of every action, its undo and its rule, so the page steps, edits,
// reads patterns and switches rules exactly as the desktop window does.
//
// The session works on the process-wide board (TheBoard) and its generator
// (BoardRandom): the page is the whole process, as the window is, and a
// seeded board comes from the same SeedRandom that `tintwheel --seed` uses.
//
// Patterns come in as text and the session opens them as the window opens a
// file, so a world file works as well as a pattern and a pattern's rule
// switches the board.
//
// Strings cross as UTF-8 in the module's memory: text in through the one
// buffer tw_text_buffer hands out, with its length (never on the module's
// stack, which a long text would overrun), text out as a pointer that stays
// valid until the next call that returns text.
#include "AnimationFrames.h"
#include "AnimationLoop.h"
#include "Board.h"
#include "BoardFile.h"
#include "BoardPainter.h"
#include "BoardSession.h"
#include "CommandTable.h"
#include "Creatures.h"
#include "GifAnimation.h"
#include "Limits.h"
#include "ShownText.h"
#include "LifeRule.h"
#include "LinkQuery.h"
#include "PixelCanvas.h"
#include "WebpAnimation.h"
#include "World.h"
#include "WorldFile.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

static_assert(std::endian::native == std::endian::little, "RGBA bytes are written as little-endian words");

// The session, made again (over the same board) when the page's first board
// is in place: that board is where the history starts.
std::optional<BoardSession> Session;

BoardSession& Act()
{
    if (!Session) {
        Session.emplace(TheBoard(), BoardRandom());
    }
    return *Session;
}

// The picture is painted by the core's own RGB canvas, the desktop's pixels
// and marks, with red and blue swapped, which puts each pixel's bytes in the
// R, G, B, A order of a canvas's ImageData (the mark's grey is the same either
// way round). The surface notes the box of the cells it paints, so that the
// page copies only those pixels to its canvas.
class PageSurface {
public:
    explicit PageSurface(RgbCanvas canvas) noexcept : pixels(canvas) {}

    void DrawCell(int x, int y, Colour colour) noexcept
    {
        pixels.DrawCell(x, y, Colour{colour.Blue, colour.Green, colour.Red});
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }

    void MarkLive(int x, int y) noexcept { pixels.MarkLive(x, y); }

    [[nodiscard]] std::array<std::int32_t, 4> Box() const noexcept
    {
        if (right <= left) {
            return {0, 0, 0, 0};
        }
        return {left * CellSize, top * CellSize, (right - left) * CellSize, (bottom - top) * CellSize};
    }

private:
    RgbCanvas pixels;
    int left = WorldSize, top = WorldSize, right = 0, bottom = 0;
};

std::array<std::uint32_t, static_cast<std::size_t>(BoardPixels) * BoardPixels> Pixels{};
bool LiveMarks = false;
TailRamp Colours = TailRamp::Rainbow;

// What the picture shows, once painted.
struct Picture {
    World Cells{};
    std::int32_t Tail = 0;
    int States = 2; // the rule's, which colours its dying cells
    bool LiveMarks = false;
    TailRamp Colours = TailRamp::Rainbow;
};
std::optional<Picture> Painted;
std::array<std::int32_t, 4> Box{};

// The graph's columns, for tw_population_view.
std::vector<std::int32_t> GraphColumns;
int SettledColumnShown = -1;

std::string TextIn;
std::string TextOut;

const char* Out(std::string text)
{
    TextOut = std::move(text);
    return TextOut.c_str();
}

// The first size bytes of the text buffer; nothing when size is beyond it.
std::optional<std::string_view> TextAt(std::size_t size)
{
    if (size >= TextIn.size()) {
        return std::nullopt;
    }
    return std::string_view(TextIn.data(), size);
}

// The reason ParseRule gives, or "" for a rule the core runs.
std::string RuleError(std::optional<std::string_view> text, LifeRule& rule)
{
    if (!text) {
        return "The text is longer than any rule.";
    }
    std::string error;
    if (!ParseRule(*text, rule, error)) {
        return error;
    }
    return {};
}

// The link the page was opened with, as ReadLinkQuery read it.
LinkQuery Link;
std::array<std::int32_t, 5> LinkAsks{};

} // namespace

extern "C" {

// A random board from the clock, as the desktop starts.
EMSCRIPTEN_KEEPALIVE void tw_start()
{
    RandomizeOnce();
    Act().StartRandom();
}

// The random stream from seed (high and low 32 bits: JavaScript numbers hold
// 53), so the next random board is the one `tintwheel --seed` makes.
EMSCRIPTEN_KEEPALIVE void tw_seed(std::uint32_t high, std::uint32_t low)
{
    SeedRandom((std::uint64_t{high} << 32) | low);
}

// 0 dead, 1 random, 2 the beginning world: the Dead, Rand and Beginning
// World buttons. Anything else changes nothing.
EMSCRIPTEN_KEEPALIVE void tw_reset(int kind)
{
    if (kind < 0 || kind > 2) {
        return;
    }
    constexpr ResetKind kinds[] = {ResetKind::Dead, ResetKind::Random, ResetKind::Beginning};
    Act().Reset(kinds[kind]);
}

// The run is the session's, as the window's is: the page starts it, asks
// for a round once a display frame and shows what the round changed.
EMSCRIPTEN_KEEPALIVE void tw_run_starts()
{
    Act().StartRun();
}

// Ends a run at once: the page's Stop shows the board as it stands.
EMSCRIPTEN_KEEPALIVE void tw_run_ends()
{
    Act().RequestStop();
    Act().EndRun();
}

EMSCRIPTEN_KEEPALIVE int tw_running()
{
    return Act().Running() ? 1 : 0;
}

// A run that ends by itself at generation target, at Fast, as one action
// (the counter's go-to, a link's gen=); Stop ends it early. 0 and nothing
// starts for a target at or before the board's generation or past the
// latest one allowed.
EMSCRIPTEN_KEEPALIVE int tw_run_to(int target)
{
    if (target > MaxGeneration) {
        return 0;
    }
    return Act().RunTo(target) ? 1 : 0;
}

// The counter's Return, its text the first size bytes of the text buffer,
// read by the session: 1 when a run to that generation starts, 0 when there
// is nothing to run (the board is there, or a run goes on to it), -1 when
// the text is no generation to go to, with the reason in tw_message.
EMSCRIPTEN_KEEPALIVE int tw_go_to(std::size_t size)
{
    const BoardSession::GoTo goTo = Act().ReadGoTo(TextAt(size).value_or(std::string_view()));
    if (!goTo.Problem.empty()) {
        Out(goTo.Problem);
        return -1;
    }
    return Act().RunTo(goTo.Target) ? 1 : 0;
}

// The generation a run to a generation ends at; -1 when none is on.
EMSCRIPTEN_KEEPALIVE int tw_run_target()
{
    return Act().Target().value_or(-1);
}

// Milliseconds after each generation (the speed slider); 0 is Fast.
EMSCRIPTEN_KEEPALIVE void tw_set_pause(int milliseconds)
{
    Act().SetPause(std::clamp(milliseconds, 0, MaxPause));
}

// One round of the run, at most most generations (at least one): at Fast as
// many as fit in most of a display frame, otherwise one. 1 when the board
// moved on, 0 when no run is on (a round that finds the stop asked for ends
// the run). The page's round is longer than the window's: it copies only the
// changed cells' pixels to its canvas and the browser composes the frame
// elsewhere, so less of the frame is left to do after the round.
constexpr std::chrono::milliseconds PageRoundBudget{13};
static_assert(PageRoundBudget < std::chrono::milliseconds{1000} / 60);

EMSCRIPTEN_KEEPALIVE int tw_run_round(int most)
{
    return Act().RunRound({}, PageRoundBudget, std::max(most, 1)).Stepped ? 1 : 0;
}

// A display frame's share of the run (BoardSession::RunFrame), the frame
// sinceLastFrame milliseconds after the one before: 1 when the board moved on.
EMSCRIPTEN_KEEPALIVE int tw_run_frame(double sinceLastFrame)
{
    const auto elapsed = std::chrono::duration<double, std::milli>(std::max(sinceLastFrame, 0.0));
    return Act().RunFrame({}, std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed), PageRoundBudget) ? 1 : 0;
}

// The Step button: one generation, which undo takes back; it ends a run.
EMSCRIPTEN_KEEPALIVE void tw_step_once()
{
    Act().Step({});
}

EMSCRIPTEN_KEEPALIVE int tw_toggle(int x, int y)
{
    return Act().Toggle(x, y).Cells ? 1 : 0;
}

// Catalogue entry index, or the pasted pattern for tw_pasted_index, with
// its top-left corner on (x, y); 0 when it does not fit or there is no such
// creature, and then nothing changes. The pasted pattern's first stamp
// also brings the rule it names, in the same action.
EMSCRIPTEN_KEEPALIVE int tw_stamp(int index, int x, int y)
{
    if (index < 0 || index > BoardSession::PastedPatternIndex) {
        return 0;
    }
    return Act().Stamp(index, x, y).Cells ? 1 : 0;
}

// Why creature index cannot be stamped now, or "" (BoardSession::StampRefusal).
EMSCRIPTEN_KEEPALIVE const char* tw_stamp_refusal(int index)
{
    return Out(Act().StampRefusal(index));
}

EMSCRIPTEN_KEEPALIVE int tw_creature_count()
{
    return CreatureCount;
}

EMSCRIPTEN_KEEPALIVE const char* tw_creature_name(int index)
{
    if (index < 0 || index >= CreatureCount) {
        return Out({});
    }
    return Out(std::string(CreatureCatalogue[static_cast<std::size_t>(index)].Name));
}

// The tail slider: clamped to 0 .. 100; keeps the live cells and clears
// every fading one, as on the desktop.
EMSCRIPTEN_KEEPALIVE void tw_set_tail(int length)
{
    Act().ChangeTail(std::clamp<std::int32_t>(length, 0, MaxTailLength));
}

EMSCRIPTEN_KEEPALIVE int tw_tail()
{
    return Act().OnBoard().TailLength;
}

EMSCRIPTEN_KEEPALIVE int tw_generation()
{
    return Act().OnBoard().Generation;
}

EMSCRIPTEN_KEEPALIVE int tw_population()
{
    return Act().Population();
}

// The session's population record since the last new board, as the
// desktop's graph shows it, width columns at most (at least one) up to the
// generation shown: the column count, the largest population, then each
// column's lowest and highest, the oldest first.
EMSCRIPTEN_KEEPALIVE const std::int32_t* tw_population_view(int width)
{
    const BoardSession& session = Act();
    const PopulationView view = session.Populations().View(width, session.OnBoard().Generation);
    GraphColumns.assign({static_cast<std::int32_t>(view.Columns.size()), view.Largest});
    SettledColumnShown = session.SettledColumn(view);
    for (const PopulationColumn& column : view.Columns) {
        GraphColumns.push_back(column.Lowest);
        GraphColumns.push_back(column.Highest);
    }
    return GraphColumns.data();
}

// The column of the last population view where the board's cycle starts,
// -1 for none.
EMSCRIPTEN_KEEPALIVE int tw_settled_column()
{
    return SettledColumnShown;
}

// What the board is doing once it has settled, in a player's words; "" before.
EMSCRIPTEN_KEEPALIVE const char* tw_settled_words()
{
    return Out(Act().SettledWords());
}

// Why the last run stopped before its go-to's generation, "" when it did not.
EMSCRIPTEN_KEEPALIVE const char* tw_stopped_short()
{
    return Out(Act().StoppedShort());
}

// A number as the core writes it in every message: "5\u2009074".
EMSCRIPTEN_KEEPALIVE const char* tw_grouped(double n)
{
    return Out(GroupedNumber(static_cast<std::int64_t>(n)));
}

// Stop when settled: a run ends where the cycle has shown once whole.
EMSCRIPTEN_KEEPALIVE void tw_set_stop_when_settled(int on)
{
    Act().SetStopWhenSettled(on != 0);
}

EMSCRIPTEN_KEEPALIVE int tw_stop_when_settled()
{
    return Act().StopWhenSettled() ? 1 : 0;
}

// ---------------------------------------------------------------- rules

// Why the first size bytes of the text buffer are not a rule the core runs,
// "" when they are one: for the rule field while it is typed.
EMSCRIPTEN_KEEPALIVE const char* tw_rule_error(std::size_t size)
{
    LifeRule rule;
    return Out(RuleError(TextAt(size), rule));
}

// The board runs the rule the first size bytes of the text buffer name from
// its next generation on, as an action to undo. Returns 0 and changes
// nothing for a text that is no rule the core runs; the reason is in
// tw_message.
EMSCRIPTEN_KEEPALIVE int tw_set_rule(std::size_t size)
{
    LifeRule rule;
    std::string error = RuleError(TextAt(size), rule);
    if (!error.empty()) {
        Out(std::move(error));
        return 0;
    }
    Act().ChangeRule(rule);
    return 1;
}

// The board's rule: its name ("" when it has none), a newline, and its
// spelling as Golly writes it.
EMSCRIPTEN_KEEPALIVE const char* tw_rule()
{
    const LifeRule& rule = Act().OnBoard().Rule;
    return Out(std::string(RuleName(rule)) + "\n" + RuleSpelling(rule));
}

// The rules with names, for a chooser: one "name<TAB>spelling" a line.
EMSCRIPTEN_KEEPALIVE const char* tw_named_rules()
{
    std::string lines;
    for (const NamedRule& named : NamedRules()) {
        lines.append(named.name).append("\t").append(named.spelling).append("\n");
    }
    return Out(std::move(lines));
}

// The key list's paragraph on rules with dying states.
EMSCRIPTEN_KEEPALIVE const char* tw_dying_states_help()
{
    return Out(std::string(DyingStatesHelp));
}

// ---------------------------------------------------------------- patterns

// The buffer for size bytes of text (plus a terminating zero) for the calls
// below that take text; null when size is beyond what a pattern may have.
EMSCRIPTEN_KEEPALIVE char* tw_text_buffer(std::size_t size)
{
    if (size > MaxPatternText) {
        return nullptr;
    }
    TextIn.assign(size + 1, '\0');
    return TextIn.data();
}

// Opens the first size bytes of the text buffer as the window opens a file:
// a pattern in the middle of a dead board at generation 0, with its rule
// (Conway's when it names none), or, where worldFiles, a world file, whose
// shortcomings (fewer than 10 000 values, values no state stands for) are
// then in tw_message. Returns 0 and changes nothing otherwise; the reason is
// in tw_message.
EMSCRIPTEN_KEEPALIVE int tw_open_pattern(std::size_t size, int worldFiles);

// Opens the first size bytes of the text buffer as the beginning world, as
// the window's Beginning World Open does: the board runs on as it is, and
// Beginning World (B) brings the file's world back. Returns 0 and changes
// nothing for text that holds no world or pattern; the reason, or what a
// world file lacks, is in tw_message.
EMSCRIPTEN_KEEPALIVE int tw_open_beginning(std::size_t size)
{
    const std::optional<std::string_view> text = TextAt(size);
    if (!text) {
        Out("it is too long to be a pattern for a 100 x 100 board");
        return 0;
    }
    const OpenResult opened = Act().OpenText(*text, OpenTarget::Beginning);
    Out(opened.Error);
    return opened.Kind == FileKind::PatternText || opened.Kind == FileKind::WorldValues ? 1 : 0;
}

// The beginning world as the text of a world file, as the window's
// Beginning World Save writes it.
EMSCRIPTEN_KEEPALIVE const char* tw_beginning_world_file()
{
    const Board& board = Act().OnBoard();
    return Out(WorldFileText(board.Beginning, board.Rule, board.TailLength));
}

EMSCRIPTEN_KEEPALIVE int tw_open_pattern(std::size_t size, int worldFiles)
{
    const std::optional<std::string_view> text = TextAt(size);
    if (!text) {
        Out("the pattern is too long");
        return 0;
    }
    if (worldFiles == 0 && IsWorldFileText(*text)) {
        Out("it holds no pattern");
        return 0;
    }
    const OpenResult opened = Act().OpenText(*text, OpenTarget::Current);
    // Opened or not, the message says why not or what a world file lacks
    // ("" for a whole one).
    Out(opened.Error);
    return opened.Kind == FileKind::PatternText || opened.Kind == FileKind::WorldValues ? 1 : 0;
}

// Keeps the first size bytes of the text buffer as the pattern the right
// button stamps, as the window's paste does: the board is left as it is,
// and a rule the text names comes with the first stamp. Returns 0 and
// keeps what was pasted before for text that holds no pattern; the reason
// is in tw_message.
EMSCRIPTEN_KEEPALIVE int tw_paste(std::size_t size)
{
    const std::optional<std::string_view> text = TextAt(size);
    if (!text) {
        Out("it is too long to be a pattern for a 100 x 100 board");
        return 0;
    }
    const PasteResult pasted = Act().Paste(*text);
    if (!pasted.Pasted) {
        Out(pasted.Error);
        return 0;
    }
    return 1;
}

// The creature index that stamps the pasted pattern: the list's item after
// the catalogue's.
EMSCRIPTEN_KEEPALIVE int tw_pasted_index()
{
    return BoardSession::PastedPatternIndex;
}

// The pasted pattern's item text in the creature list; "" before a paste.
EMSCRIPTEN_KEEPALIVE const char* tw_pasted_name()
{
    return Out(Act().PastedName());
}

// The pasted pattern's width and height in cells, 0 and 0 before a paste.
EMSCRIPTEN_KEEPALIVE const std::int32_t* tw_pasted_size()
{
    static std::array<std::int32_t, 2> size{};
    const std::optional<Pattern>& pasted = Act().PastedPattern();
    size = pasted ? std::array<std::int32_t, 2>{pasted->Width, pasted->Height} : std::array<std::int32_t, 2>{};
    return size.data();
}

// The board's live cells as RLE with its rule, as the desktop's Copy writes them.
EMSCRIPTEN_KEEPALIVE const char* tw_copy_rle()
{
    return Out(Act().CopyRle());
}

// The current world as the text of a world file, exactly as the window's
// Save writes it: the page's world download, which both open again.
EMSCRIPTEN_KEEPALIVE const char* tw_world_file()
{
    const Board& board = Act().OnBoard();
    return Out(WorldFileText(board.Current, board.Rule, board.TailLength));
}

// ---------------------------------------------------------------- animations

namespace {
// The last animation written, for the page to download.
std::vector<char> AnimationBytes;
} // namespace

// Writes the board's animation with the desktop's own writers, as the
// window's export dialog and the command line write it: GIF (webp 0) or
// WebP, generations ahead (or, where closedLoop, how far to look for the
// loop), frameMilliseconds a frame, playing forever where loopForever, at
// scale picture pixels per board pixel, live cells marked where liveMarks.
// Returns the file's size, its bytes at tw_animation_bytes; 0 when nothing
// was written, the reason in tw_message. The board is not changed.
EMSCRIPTEN_KEEPALIVE int tw_export_animation(int webp, int generations, int frameMilliseconds, int loopForever,
                                             int closedLoop, int scale, int liveMarks)
{
    AnimationBytes.clear();
    AnimationBytes.shrink_to_fit();
    const Board& board = Act().OnBoard();
    AnimationOptions options;
    options.Generations = generations;
    options.FrameMilliseconds = frameMilliseconds;
    options.LoopForever = loopForever != 0;
    options.ClosedLoop = closedLoop != 0;
    options.Scale = scale;
    options.LiveMarks = liveMarks != 0;
    options.Rule = board.Rule;
    // The module's own in-memory files: the writers keep to their files.
    const std::filesystem::path path = webp != 0 ? "/animation.webp" : "/animation.gif";
    const auto write = webp != 0 ? &WriteWebpAnimation : &WriteAnimation;
    const std::error_code error = write(path, board.Current, board.Next, board.TailLength, options, {});
    if (error == LoopError::Unsettled) {
        Out("the board has not settled, tails and all, by generation " + std::to_string(generations));
        return 0;
    }
    if (error == LoopError::TooLong) {
        Out("the board's loop is longer than " + std::to_string(MaxAnimationGenerations + 1) + " frames");
        return 0;
    }
    if (error == std::errc::invalid_argument) {
        Out(webp != 0 && !WebpDurationFits(options) ? "a WebP animation lasts at most " + std::to_string(INT_MAX) +
                                                          " ms: fewer generations or shorter frames"
                                                    : "the options are out of range");
        return 0;
    }
    if (error) {
        Out(error.message());
        return 0;
    }
    {
        std::ifstream file(path, std::ios::binary);
        AnimationBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (AnimationBytes.empty()) {
        Out("the animation could not be read back");
        return 0;
    }
    return static_cast<int>(AnimationBytes.size());
}

// The bytes of the animation tw_export_animation wrote last.
EMSCRIPTEN_KEEPALIVE const char* tw_animation_bytes()
{
    return AnimationBytes.data();
}

// The longest animation, in generations after the first frame, and the
// furthest a loop is looked for; the shortest and longest frame.
EMSCRIPTEN_KEEPALIVE const std::int32_t* tw_animation_limits()
{
    static const std::array<std::int32_t, 4> limits{MaxAnimationGenerations, MaxLoopSearch, MinFrameMilliseconds,
                                                    MaxFrameMilliseconds};
    return limits.data();
}

// ---------------------------------------------------------------- links

// Reads the first size bytes of the text buffer as a link's query (what
// follows "?" in its address). Returns what the page does itself: whether
// the link asks for the board alone (embed), whether it asks to run, the
// generation to run to (0 for none), whether it asks for calm mode, and the
// place of the tail colours it names (-1 for none).
EMSCRIPTEN_KEEPALIVE const std::int32_t* tw_read_link(std::size_t size)
{
    const std::optional<std::string_view> query = TextAt(size);
    Link = ReadLinkQuery(query.value_or(std::string_view{}));
    if (!query) {
        Link.Problems.emplace_back("the link is too long");
    }
    int colours = -1;
    for (std::size_t place = 0; Link.Colours && place < std::size(TailRampNames); ++place) {
        colours = TailRampNames[place].Ramp == *Link.Colours ? static_cast<int>(place) : colours;
    }
    LinkAsks = {Link.Embed ? 1 : 0, Link.Run ? 1 : 0, Link.Problems.empty() ? Link.Generation.value_or(0) : 0,
                Link.Calm ? 1 : 0, colours};
    return LinkAsks.data();
}

// The query of a link to the board as it is, as the window's Link writes
// it; with "&run" where running.
EMSCRIPTEN_KEEPALIVE const char* tw_link_query(int running)
{
    return Out(BoardLinkQuery(Act(), running != 0));
}

// Puts the link read last on the board (ApplyLink); returns the message to
// show, "" when all went well.
EMSCRIPTEN_KEEPALIVE const char* tw_open_link()
{
    return Out(ApplyLink(Link, Act()));
}

// The first size bytes of the text buffer cleaned to stand in a message, at
// most longest characters: a file's name, a pasted text.
EMSCRIPTEN_KEEPALIVE const char* tw_shown_text(std::size_t size, int longest)
{
    return Out(ShownText(TextAt(size).value_or(std::string_view{}), static_cast<std::size_t>(std::max(longest, 1))));
}

// ---------------------------------------------------------------- undo

// Undo and redo of the actions above; 0 when there is nothing to take back
// or bring back.
EMSCRIPTEN_KEEPALIVE int tw_undo()
{
    return Act().Undo().Any() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int tw_redo()
{
    return Act().Redo().Any() ? 1 : 0;
}

// The board as it stands is where the history starts: the page's first
// board, from a link or at random, is not an action to undo.
EMSCRIPTEN_KEEPALIVE void tw_forget_history()
{
    Session.emplace(TheBoard(), BoardRandom());
}

EMSCRIPTEN_KEEPALIVE const char* tw_message()
{
    return TextOut.c_str();
}

// ---------------------------------------------------------------- the picture

EMSCRIPTEN_KEEPALIVE void tw_set_live_marks(int shown)
{
    LiveMarks = shown != 0;
}

// The tail's colours: the ramps' names and titles, "name\ttitle" a line in
// their order, and which of them paints (its place in that order).
EMSCRIPTEN_KEEPALIVE const char* tw_colours_names()
{
    std::string names;
    for (const TailRampName& ramp : TailRampNames) {
        names.append(ramp.Name).append("\t").append(ramp.Title).append("\n");
    }
    return Out(names);
}

EMSCRIPTEN_KEEPALIVE void tw_set_colours(int place)
{
    if (place >= 0 && static_cast<std::size_t>(place) < std::size(TailRampNames)) {
        Colours = TailRampNames[static_cast<std::size_t>(place)].Ramp;
    }
}

EMSCRIPTEN_KEEPALIVE int tw_colours()
{
    for (std::size_t place = 0; place < std::size(TailRampNames); ++place) {
        if (TailRampNames[place].Ramp == Colours) {
            return static_cast<int>(place);
        }
    }
    return 0;
}

// Paints into the 500 x 500 RGBA picture what differs from the picture the
// page last took, or the whole board when the tail or the marks changed, and
// returns its first byte. tw_painted_box then says which pixels changed.
EMSCRIPTEN_KEEPALIVE std::uint8_t* tw_paint()
{
    const Board& board = Act().OnBoard();
    const CellColours colours(board.TailLength, board.Rule.States(), Colours);
    PageSurface surface(RgbCanvas(Pixels.data(), BoardPixels, 1, LiveMarks));
    if (Painted && Painted->Tail == board.TailLength && Painted->States == board.Rule.States() &&
        Painted->LiveMarks == LiveMarks && Painted->Colours == Colours) {
        PaintChanges(surface, Painted->Cells, board.Current, colours);
    } else {
        PaintWorld(surface, board.Current, colours);
        Painted.emplace();
        Painted->Tail = board.TailLength;
        Painted->States = board.Rule.States();
        Painted->LiveMarks = LiveMarks;
        Painted->Colours = Colours;
    }
    Painted->Cells = board.Current;
    Box = surface.Box();
    return reinterpret_cast<std::uint8_t*>(Pixels.data());
}

// The pixels the last tw_paint changed: left, top, width and height (all 0
// when none did).
EMSCRIPTEN_KEEPALIVE const std::int32_t* tw_painted_box()
{
    return Box.data();
}

EMSCRIPTEN_KEEPALIVE int tw_board_pixels()
{
    return BoardPixels;
}

// ---------------------------------------------------------------- commands and limits

// The page's commands from the command table: one a line, "id<TAB>keys as
// shown<TAB>portable keys<TAB>words<TAB>control roles".
EMSCRIPTEN_KEEPALIVE const char* tw_commands()
{
    return Out(CommandsText(FrontEnd::Page));
}

// The tooltip of the control with the role named role on the page; "" for
// no such role.
EMSCRIPTEN_KEEPALIVE const char* tw_tooltip(const char* role)
{
    const ControlInfo* info = FindRole(role);
    return Out(info == nullptr ? std::string() : Tooltip(info->Role, FrontEnd::Page));
}

// Whether undo or redo has anything to take back or bring back.
EMSCRIPTEN_KEEPALIVE int tw_can_undo()
{
    return Act().UndoHistory().CanUndo() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int tw_can_redo()
{
    return Act().UndoHistory().CanRedo() ? 1 : 0;
}

// The most bytes of text a pattern may have.
EMSCRIPTEN_KEEPALIVE int tw_max_pattern_text()
{
    static_assert(MaxPatternText <= std::size_t{INT32_MAX});
    return static_cast<int>(MaxPatternText);
}

// The most bytes of text a rule may have, blanks around it aside.
EMSCRIPTEN_KEEPALIVE int tw_max_rule_text()
{
    return static_cast<int>(MaxRuleTextLength);
}

// The latest generation a link's gen= may ask for, as tintwheel --generation.
EMSCRIPTEN_KEEPALIVE int tw_max_generation()
{
    return MaxGeneration;
}

// The sliders' ends: the longest pause after a generation and the longest tail.
EMSCRIPTEN_KEEPALIVE int tw_max_pause()
{
    return MaxPause;
}

EMSCRIPTEN_KEEPALIVE int tw_max_tail()
{
    return MaxTailLength;
}

// A cell's side in the picture's pixels.
EMSCRIPTEN_KEEPALIVE int tw_cell_size()
{
    return CellSize;
}

} // extern "C"
