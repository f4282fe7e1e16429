// BoardSession: the one owner of everything a user can do to a board, and
// of its run.
//
// Each action is one member. It changes the board, records the board as it
// was for undo when (and only when) it changed something, and says what
// changed, so that a front end turns the answer into repainting in one
// place. The session holds the undo history, the pasted pattern and the
// record of the population since the last new board (counted here, once a
// generation, as the session is where the cells change); the
// board itself is storage kept elsewhere (Board.h): the process-wide board
// for the program, a board of its own for a test, a headless run or the
// browser. No toolkit is involved: the front end keeps the widgets and the
// messages, and shows what each call changed.
//
// The run lives here too, so that the window, the page and the command line
// run alike: whether a run is on, the request to end it, the pause after each
// generation, and the one call (RunRound) that computes the next piece of it.
// At Fast a round computes as many generations as fit in most of a display
// frame and the front end shows only the newest, since no screen shows more
// than about 60 pictures a second; with a pause, a round is one generation
// and every generation is shown. Which actions end a run is decided here:
// Step, a tail change, undo and redo end it; edits, resets, opens, pastes and
// rule changes leave it running on the changed board.
#pragma once

#include "Board.h"
#include "BoardFile.h"
#include "Creatures.h"
#include "CycleWatch.h"
#include "History.h"
#include "Pattern.h"

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

// What an action changed, for the front end to show.
struct BoardChange {
    bool Cells = false;      // cells of the current world: repaint it, count it again
    bool NewBoard = false;   // a board of its own: the population's record starts again
    bool Generation = false; // the generation counter
    bool Tail = false;       // the tail length
    bool Stepped = false;    // one generation on; the step showed the cells it changed
    bool Rule = false;       // the rule the board runs
    bool RunEnded = false;   // the action ended the run

    [[nodiscard]] bool Any() const noexcept
    {
        return Cells || NewBoard || Generation || Tail || Stepped || Rule || RunEnded;
    }
};

// Where a run's two settings live: for the window the process-wide
// StopRequested and StepDelay its handlers set, for anyone else the session's
// own.
struct RunSettings {
    bool& StopRequested; // true ends the run before its next round
    std::int32_t& Pause; // milliseconds after each generation; 0 is Fast
};

// Which world an open reads into.
enum class OpenTarget { Current, Beginning };

struct OpenResult {
    FileKind Kind = FileKind::Unreadable;
    // A one-line reason when the file was not read; for a world file that
    // was, what it lacks (fewer than 10 000 values, values no state stands
    // for), or empty when it is whole.
    std::string Error;
    BoardChange Change;
};

struct PasteResult {
    bool Pasted = false;
    // Unreadable for a file that could not be opened at all; otherwise
    // PatternText when pasted, and the reader's answer when not.
    FileKind Kind = FileKind::Damaged;
    std::string Error;  // a one-line reason when the text holds no pattern
    BoardChange Change; // nothing: the pattern's rule comes with its first stamp
};

class BoardSession {
public:
    // The creature index that stamps the pasted pattern: the one after the
    // catalogue's.
    static constexpr int PastedPatternIndex = CreatureCount;

    // Called by a step between the rule and the commit, with the generation
    // before in before and the new one in after.
    using StepShow = std::function<void(const World& before, const World& after)>;

    // Most of a display frame at 60 a second: what is left of the frame goes
    // to painting and to the user's clicks and keys.
    static constexpr std::chrono::milliseconds FastRoundBudget{10};

    BoardSession(Board on, std::mt19937_64& generator);
    BoardSession(Board on, std::mt19937_64& generator, RunSettings settings);
    // A session holds references into itself.
    BoardSession(const BoardSession&) = delete;
    // The generator behind Random resets starts again from seed, so that the
    // boards after it repeat (tintwheel --seed, a link's seed=).
    void SeedRandom(std::uint64_t seed) noexcept { random.seed(seed); }
    BoardSession& operator=(const BoardSession&) = delete;

    [[nodiscard]] const Board& OnBoard() const noexcept { return board; }
    // The live cells of the current world.
    [[nodiscard]] int Population() const noexcept { return population; }
    // The populations since the last new board. Undo and redo move along it,
    // and undoing a new board brings back the record before it.
    [[nodiscard]] const PopulationRecord& Populations() const noexcept { return *record; }
    [[nodiscard]] const History& UndoHistory() const noexcept { return history; }
    // Forgets every action so far: the board as it stands is where undo
    // stops (a link the program starts from is put on the board in steps).
    void ForgetHistory() { history = History(); }
    [[nodiscard]] const std::optional<Pattern>& PastedPattern() const noexcept { return pasted; }
    // The pasted pattern's item in a creature chooser: its own name made fit
    // for one line, "Pasted pattern" when it has none, and never a
    // creature's name, as a chooser finds creatures by their text. "" before
    // any paste.
    [[nodiscard]] std::string PastedName() const;
    // Whether the live cells have come back since the last edit, open,
    // reset, rule change or undo (CycleWatch), and how.
    [[nodiscard]] const std::optional<Cycle>& Settled() const noexcept { return watch.Settled(); }
    // The settled board in a player's words, "" while it has not settled.
    [[nodiscard]] std::string SettledWords() const { return Settled() ? CycleWords(*Settled()) : std::string(); }
    // The column of view (the population record up to the generation now)
    // that holds the first generation of a cycle seen on this record, for
    // the graph to mark; -1 when there is none or it is off the view.
    [[nodiscard]] int SettledColumn(const PopulationView& view) const noexcept;

    // ------------------------------------------------------------ the first board, not an action to undo

    BoardChange StartRandom();
    // A world file or a pattern (in the middle of a dead board) as the first
    // board; the board is touched only when the file was read. A pattern
    // brings its rule (Conway's when it names none), unless rule is given:
    // then the board runs rule whatever the file names, a rule that cannot
    // run included.
    OpenResult StartFrom(const std::filesystem::path& path, const std::optional<LifeRule>& rule = std::nullopt);
    // The rule the first board runs, in place of its file's; whether it is
    // another than the board had.
    bool StartRule(const LifeRule& rule) noexcept;

    // ------------------------------------------------------------ edits

    // Switches one cell; a cell off the board changes nothing.
    BoardChange Toggle(int x, int y);
    // Stamps catalogue creature index, or the pasted pattern for
    // PastedPatternIndex, with its top-left corner on (x, y); nothing where
    // it does not fit whole or nothing is chosen.
    BoardChange Stamp(int index, int x, int y);
    // Why index cannot be stamped anywhere now, in one line, or empty: the
    // pasted pattern, with no rule of its own, has states the rule the board
    // has moved to since lacks.
    [[nodiscard]] std::string StampRefusal(int index) const;
    BoardChange Reset(ResetKind kind);
    // Keeps the live cells (and a Generations rule's dying ones) and clears
    // every other fading one (ChangeTailLength);
    // it ends a run.
    BoardChange ChangeTail(std::int32_t length);
    // The board runs rule from its next generation on; its cells stay.
    BoardChange ChangeRule(const LifeRule& rule);

    // ------------------------------------------------------------ generations

    // One generation as its own action (Step); it ends a run.
    BoardChange Step(const StepShow& show);

    // ------------------------------------------------------------ the run

    // A run is one action: StartRun records the board it starts from and
    // remembers it as the beginning world when the generation is 0, and
    // clears the stop request; a second start while one runs only does the
    // latter two.
    void StartRun();
    // A run that ends by itself once the board reaches generation target (a
    // counter's go-to, a link's gen=): one action to undo, like any run, at
    // Fast whatever the pause. A target at or before the generation starts
    // nothing and says false. Whatever ends a run, or a new StartRun, drops
    // the target.
    bool RunTo(std::int32_t target);
    // The counter's text read as a go-to, alike in every front end: the
    // generation typed (blanks around it aside) when it is a whole number
    // from the board's generation to MaxGeneration, else in Problem why not,
    // in words to show beside the counter.
    struct GoTo {
        std::int32_t Target = 0;
        std::string Problem; // empty when Target is to be gone to (or is the board's own)
    };
    [[nodiscard]] GoTo ReadGoTo(std::string_view typed) const;
    [[nodiscard]] std::optional<std::int32_t> Target() const noexcept { return runTarget; }
    // Why the last run ended before its target, when stop when settled ended
    // it: "settled at 880 · period 2: stopped before generation 1 000"; ""
    // otherwise, and again from the next run's start.
    [[nodiscard]] const std::string& StoppedShort() const noexcept { return stoppedShort; }
    // The next piece of the run: at Fast (no pause) generations in order
    // until budget is spent or most are done, at least one; with a pause,
    // one. Each generation is recorded (the counter, the population record);
    // undo takes the whole run back. show, when given, is called once for the
    // round with the world as it was when the round began (the picture on
    // screen, when every change has been shown) and the newest: for a round
    // of one generation between the rule and the commit, as a Step shows it.
    // Nothing happens when no run is on or its end was asked for; the round
    // that finds a stop request ends the run and says so.
    BoardChange RunRound(const StepShow& show, std::chrono::nanoseconds budget = FastRoundBudget, int most = INT_MAX);
    // A display frame's share of the run for a front end that cannot sleep
    // between generations (the page): at Fast, or on the way to a target,
    // one RunRound of budget; with a pause, one generation for each pause's
    // worth of sinceLastFrame, the part left over carried to the next frame,
    // a second's worth at most (after the frames stopped for a while).
    // Whether the board moved on.
    bool RunFrame(const StepShow& show, std::chrono::nanoseconds sinceLastFrame, std::chrono::nanoseconds budget);
    // Asks the run to end before its next round.
    void RequestStop() noexcept { settings.StopRequested = true; }
    void EndRun() noexcept
    {
        running = false;
        runTarget.reset();
    }
    [[nodiscard]] bool Running() const noexcept { return running; }
    [[nodiscard]] bool StopRequested() const noexcept { return settings.StopRequested; }
    [[nodiscard]] std::int32_t Pause() const noexcept { return settings.Pause; }
    // Stop when settled: a run ends at the generation where the board's
    // cycle has shown once whole (its start plus its period), whatever the
    // pause; a run started on a board past that shows one period more. Off at start; kept for the session only. Turned on during a
    // run that has already passed that generation, it ends the run at the
    // next round.
    void SetStopWhenSettled(bool on) noexcept;
    [[nodiscard]] bool StopWhenSettled() const noexcept { return stopWhenSettled; }
    void SetPause(std::int32_t milliseconds) noexcept { settings.Pause = milliseconds; }

    // ------------------------------------------------------------ files and patterns

    // Reads a world file or a pattern into the chosen world. A pattern lands
    // in the middle of a dead world, and in the current world it also starts
    // the generations again; either way the board takes the pattern's rule,
    // Conway's where it names none, as Life programs read patterns. A world
    // file changes its world up to its first bad value and keeps the rule. A
    // file that cannot be read, or names a rule that cannot run, changes
    // nothing.
    OpenResult Open(const std::filesystem::path& path, OpenTarget target);
    // Open of text already in memory, read as the file would be. Where rule
    // is given, the board runs it whatever the text names, a rule that cannot
    // run included, as StartFrom does (a link's rule=).
    OpenResult OpenText(std::string_view text, OpenTarget target, const std::optional<LifeRule>& rule = std::nullopt);

    // Reads text as a pattern, as OpenText reads it, and keeps it for
    // PastedPatternIndex; the rule
    // it names (one that runs, or it is refused) switches the board when the
    // pattern is first stamped, in that stamp's action; text that names none
    // keeps the board's. The paste itself changes no board. Text that holds
    // no pattern keeps what was pasted before and changes nothing.
    PasteResult Paste(std::string_view text);
    // A pattern file (gzipped or not, to the same bounds as an open) kept as
    // a paste keeps its text. A world file is no pattern to stamp: it is
    // refused, as is a file that cannot be read; either way what was pasted
    // before stays.
    PasteResult PasteFile(const std::filesystem::path& path);

    // The current world's live cells as RLE with the board's rule, naming
    // the generation.
    [[nodiscard]] std::string CopyRle() const;

    // ------------------------------------------------------------ undo

    // Both end a run: undo during one takes the whole run back.
    BoardChange Undo();
    BoardChange Redo();

private:
    // Runs action on the board and records the board as it was before when
    // the action changed it.
    template <typename Action>
    BoardChange Recorded(Action action);
    BoardChange OneGeneration(const StepShow& show);
    // Ends a run, as the actions that end one do.
    BoardChange EndsRun(BoardChange change) noexcept;
    BoardChange Restore(std::optional<BoardState> state);
    // Reads with reader (a file's or a text's) into world, a pattern in the
    // middle of a dead world, and a pattern's rule into rule, or instead
    // where given; both are touched only when the file was read.
    using Reader =
        std::function<FileKind(World& world, Pattern& pattern, std::string& error, std::optional<WorldNote>& note)>;
    FileKind ReadInto(const Reader& reader, World& world, LifeRule& rule, std::string& error,
                      const LifeRule* instead = nullptr) const;
    OpenResult OpenWith(const Reader& reader, OpenTarget target, const LifeRule* instead = nullptr);
    // Keeps pattern for PastedPatternIndex with the rule it names, unless
    // that is a rule the board cannot run.
    PasteResult Keep(Pattern pattern);
    // Reads with reader (a text's or a file's, into a world it is given and
    // the caller's pattern) and refuses a world file as no pattern.
    PasteResult PasteRead(const std::function<FileKind(World&, std::string&)>& reader);
    // The board as it is now, for undo, with the record it belongs to.
    [[nodiscard]] BoardState Capture() const;
    // Counts the population after a change and keeps the record: a new one
    // for a new board, otherwise this generation's entry.
    void Follow(const BoardChange& change);
    void NewRecord();
    // Counts the population and watches for a cycle afresh.
    void WatchAfresh();

    Board board;
    std::mt19937_64& random;
    History history;
    std::optional<Pattern> pasted;
    // Whether stop when settled is on and the generation is where the cycle
    // closed.
    // The generation at which stop when settled ends the run: where the
    // cycle first closes, or one whole period after the run's start for a
    // run that starts past that; nothing while the board has not settled.
    [[nodiscard]] std::optional<std::uint32_t> SettledStop() const noexcept;
    [[nodiscard]] bool ClosedCycle() const noexcept;

    // The rule the pasted pattern names, until its first stamp brings it.
    std::optional<LifeRule> pastedRule;
    bool running = false;
    bool stopWhenSettled = false;
    std::optional<std::int32_t> runTarget;
    std::string stoppedShort;
    bool ownStopRequested = false;
    std::int32_t ownPause = 0;
    // Generations due at a pause and not yet taken: RunFrame's carry.
    double owedGenerations = 0;
    // The generation the run started from.
    std::int32_t runFrom = 0;
    RunSettings settings{ownStopRequested, ownPause};
    World roundStart{};
    int population = 0;
    std::shared_ptr<PopulationRecord> record;
    CycleWatch watch;
};
