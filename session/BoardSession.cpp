#include "BoardSession.h"

#include "Creatures.h"
#include "LifeRule.h"
#include "Limits.h"
#include "PatternFile.h"
#include "ShownText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// What a world file's values that no state stands for are, under the tail
// and the rule they are read by: the engine leaves a value above live as it
// is and never counts it live, and takes one below the lowest state as
// dead. Empty when every value is a state.
std::string StatelessValues(const World& world, std::int32_t tail, const LifeRule& rule)
{
    const CellValue live = LiveValueFor(tail);
    const CellValue lowest = std::min(CellValue{0}, DyingValuesFor(tail, rule.DyingStates()).low);
    int above = 0;
    int below = 0;
    for (const Column& column : world) {
        for (const CellValue value : column) {
            above += value > live ? 1 : 0;
            below += value < lowest ? 1 : 0;
        }
    }
    const auto values = [](std::string& words, int count) {
        words.append(GroupedNumber(count)).append(count == 1 ? " value" : " values");
    };
    std::string words;
    if (above > 0) {
        values(words, above);
        words.append(" above the live value ").append(std::to_string(live));
        words.append(above == 1 ? " is not live and never changes." : " are not live and never change.");
    }
    if (below > 0) {
        words.append(words.empty() ? "" : " ");
        values(words, below);
        words.append(" below ").append(std::to_string(lowest));
        words.append(below == 1 ? " stands for no state and reads as dead." : " stand for no state and read as dead.");
    }
    return words;
}

// Whether the rule a pattern will run under has all its states; if not,
// false with a reason that names both.
bool StatesFitRule(const Pattern& pattern, const LifeRule& rule, std::string& error)
{
    if (StatesFit(pattern, rule)) {
        return true;
    }
    const std::string_view name = RuleName(rule);
    std::string shown = name.empty() ? RuleSpelling(rule) : std::string(name) + " (" + RuleSpelling(rule) + ")";
    error = "The pattern has " + std::to_string(pattern.States()) + " states, and the rule it would run under, " +
            shown + ", has " + std::to_string(rule.States()) + ".";
    return false;
}

} // namespace

BoardSession::BoardSession(Board on, std::mt19937_64& generator) : board(on), random(generator)
{
    WatchAfresh();
    NewRecord();
}

BoardSession::BoardSession(Board on, std::mt19937_64& generator, RunSettings shared)
    : board(on), random(generator), settings(shared)
{
    WatchAfresh();
    NewRecord();
}

BoardChange BoardSession::EndsRun(BoardChange change) noexcept
{
    if (running) {
        RequestStop();
        change.RunEnded = true;
    }
    return change;
}

BoardState BoardSession::Capture() const
{
    BoardState state = CaptureBoard(board, history.Latest());
    state.Population = record;
    return state;
}

void BoardSession::WatchAfresh()
{
    population = watch.Restart(board.Current, board.Live(), board.Generation, board.Rule);
}

void BoardSession::NewRecord()
{
    record = std::make_shared<PopulationRecord>(board.Generation, population);
}

void BoardSession::Follow(const BoardChange& change)
{
    if (change.NewBoard) {
        WatchAfresh();
        NewRecord();
    } else if (change.Stepped) {
        // The rule counted the live cells as it wrote them. Until the board
        // has settled the watch hashes them too (counting them again in the
        // same pass); after that it has nothing to do, and a long run of a
        // settled board pays for the rule alone.
        const bool watching = !watch.Settled();
        if (watching) {
            population = watch.Observe(board.Current, board.Live(), board.Rule);
        }
        if (!record->Record(board.Generation, population)) {
            NewRecord();
        }
        const std::optional<Cycle>& cycle = watch.Settled();
        // The record keeps where the cycle starts, so that undo and redo
        // bring the mark back with the graph; from one whole cycle on, the
        // graph shows the way there. A spaceship is known before its board
        // has come back: marked then, and again where the cycle closes.
        if (cycle &&
            (watching || static_cast<std::uint32_t>(board.Generation) ==
                             static_cast<std::uint32_t>(cycle->Start) + static_cast<std::uint32_t>(cycle->Period))) {
            record->Mark(cycle->Start, cycle->Period);
        }
    } else if (change.Cells || change.Rule) {
        // A tail change keeps the live cells, and with them the watch.
        if (change.Tail) {
            population = CountCells(board.Current, board.Live());
        } else {
            WatchAfresh();
        }
        if (!record->Record(board.Generation, population)) {
            NewRecord();
        }
    }
}

template <typename Action>
BoardChange BoardSession::Recorded(Action action)
{
    BoardState before = Capture();
    const BoardChange change = action();
    if (!BoardIs(board, before)) {
        history.Record(std::move(before));
        Follow(change);
    }
    return change;
}

BoardChange BoardSession::StartRandom()
{
    ResetWorld(board, ResetKind::Random, random);
    const BoardChange change{.Cells = true, .NewBoard = true, .Generation = true};
    Follow(change);
    return change;
}

FileKind BoardSession::ReadInto(const Reader& reader, World& world, LifeRule& rule, std::string& error,
                                const LifeRule* instead) const
{
    World read = world;
    Pattern pattern;
    std::optional<WorldNote> note;
    FileKind kind = reader(read, pattern, error, note);
    if (kind == FileKind::WorldValues) {
        // The reader's words on a short file, then on values no state
        // stands for, under the tail and rule the values are read by.
        LifeRule by = instead != nullptr ? *instead : board.Rule;
        std::string ignored;
        if (note && instead == nullptr) {
            static_cast<void>(ParseRule(note->Rule, by, ignored));
        }
        const std::string stateless = StatelessValues(read, note ? note->Tail : board.TailLength, by);
        error.append(error.empty() || stateless.empty() ? "" : " ").append(stateless);
    }
    if (kind == FileKind::WorldValues && note && instead == nullptr) {
        // A board with dying states: its rule, and its values moved from the
        // tail it was saved under to the board's, state for state.
        LifeRule named;
        std::string ignored;
        if (ParseRule(note->Rule, named, ignored) && note->Tail >= 0 && note->Tail <= MaxTailLength) {
            MoveToTailLength(read, note->Tail, board.TailLength, named);
            rule = named;
        }
    }
    if (kind == FileKind::PatternText) {
        LifeRule named;
        if (instead != nullptr) {
            named = *instead;
        } else if (!pattern.Rule.empty() && !ParseRule(pattern.Rule, named, error)) {
            return FileKind::Damaged;
        }
        if (!StatesFitRule(pattern, named, error)) {
            return FileKind::Damaged;
        }
        PlaceCentred(read, pattern, board.TailLength, named);
        rule = named;
    }
    if (kind == FileKind::WorldValues || kind == FileKind::PatternText) {
        world = read;
    }
    return kind;
}

OpenResult BoardSession::StartFrom(const std::filesystem::path& path, const std::optional<LifeRule>& rule)
{
    OpenResult result;
    World first{};
    result.Kind =
        ReadInto([&](World& world, Pattern& pattern, std::string& error,
                     std::optional<WorldNote>& note) { return ReadWorldOrPattern(path, world, pattern, error, &note); },
                 first, board.Rule, result.Error, rule ? &*rule : nullptr);
    if (result.Kind == FileKind::WorldValues || result.Kind == FileKind::PatternText) {
        if (rule) {
            // A world file keeps the board's rule, which this replaces too.
            board.Rule = *rule;
        }
        // Both worlds, as a Beginning reset copies a world, so that the
        // fading cells of a world file go on fading from their own values.
        board.Current = first;
        board.Next = first;
        board.Generation = 0;
        result.Change = {.Cells = true, .NewBoard = true, .Generation = true, .Rule = true};
        Follow(result.Change);
    }
    return result;
}

bool BoardSession::StartRule(const LifeRule& rule) noexcept
{
    const bool other = board.Rule != rule;
    board.Rule = rule;
    WatchAfresh();
    return other;
}

BoardChange BoardSession::Toggle(int x, int y)
{
    return Recorded([&] { return BoardChange{.Cells = ToggleCell(board.Current, x, y, board.Live())}; });
}

BoardChange BoardSession::Stamp(int index, int x, int y)
{
    return Recorded([&] {
        bool stamped = false;
        if (index == PastedPatternIndex && pasted) {
            // Its states as cells of the rule it comes with, or of the board's
            // (which may have changed since the paste to one without them).
            const LifeRule& rule = pastedRule ? *pastedRule : board.Rule;
            stamped = StatesFit(*pasted, rule) && StampStates(board.Current, *pasted, x, y, board.TailLength, rule);
            // The rule the pasted text names comes with its first stamp, in
            // the same action: one undo takes back both.
            if (stamped && pastedRule) {
                const bool other = board.Rule != *pastedRule;
                board.Rule = *pastedRule;
                pastedRule.reset();
                return BoardChange{.Cells = true, .Rule = other};
            }
        } else if (index >= 0 && index < CreatureCount) {
            stamped =
                StampPattern(board.Current, CreatureCatalogue[static_cast<std::size_t>(index)], x, y, board.Live());
        }
        return BoardChange{.Cells = stamped};
    });
}

std::string BoardSession::StampRefusal(int index) const
{
    std::string reason;
    if (index == PastedPatternIndex && pasted) {
        StatesFitRule(*pasted, pastedRule ? *pastedRule : board.Rule, reason);
    }
    return reason;
}

BoardChange BoardSession::Reset(ResetKind kind)
{
    return Recorded([&] {
        ResetWorld(board, kind, random);
        return BoardChange{.Cells = true, .NewBoard = true, .Generation = true};
    });
}

BoardChange BoardSession::ChangeTail(std::int32_t length)
{
    return EndsRun(Recorded([&] {
        ChangeTailLength(board, length);
        // The live cells stay live, so the population stays as it is.
        return BoardChange{.Cells = true, .Tail = true};
    }));
}

BoardChange BoardSession::ChangeRule(const LifeRule& rule)
{
    return Recorded([&] {
        const bool changed = board.Rule != rule;
        board.Rule = rule;
        return BoardChange{.Rule = changed};
    });
}

BoardChange BoardSession::OneGeneration(const StepShow& show)
{
    // Wraps like the 32-bit counter it is, after about two billion steps.
    board.Generation = static_cast<std::int32_t>(static_cast<std::uint32_t>(board.Generation) + 1U);
    population = StepWorlds(board.Current, board.Next, board.TailLength, board.Rule,
                            [&](const World& before, const World& after) {
                                if (show) {
                                    show(before, after);
                                }
                            });
    return {.Generation = true, .Stepped = true};
}

BoardChange BoardSession::Step(const StepShow& show)
{
    return EndsRun(Recorded([&] { return OneGeneration(show); }));
}

void BoardSession::StartRun()
{
    if (!running) {
        history.Record(Capture());
        running = true;
        owedGenerations = 0;
        runFrom = board.Generation;
    }
    settings.StopRequested = false;
    runTarget.reset();
    stoppedShort.clear();
    if (board.Generation == 0) {
        board.Beginning = board.Current;
    }
}

bool BoardSession::RunTo(std::int32_t generation)
{
    if (generation <= board.Generation) {
        return false;
    }
    StartRun();
    runTarget = generation;
    return true;
}

bool BoardSession::RunFrame(const StepShow& show, std::chrono::nanoseconds sinceLastFrame,
                            std::chrono::nanoseconds budget)
{
    if (settings.Pause <= 0 || runTarget) {
        return RunRound(show, budget).Stepped;
    }
    const double pause = std::chrono::duration<double, std::milli>(std::chrono::milliseconds(settings.Pause)).count();
    const double elapsed = std::chrono::duration<double, std::milli>(sinceLastFrame).count();
    owedGenerations = std::min(owedGenerations + std::max(elapsed, 0.0) / pause, 1000.0 / pause);
    bool stepped = false;
    for (; owedGenerations >= 1 && running; owedGenerations -= 1) {
        stepped = RunRound(show, budget, 1).Stepped || stepped;
    }
    return stepped;
}

BoardSession::GoTo BoardSession::ReadGoTo(std::string_view typed) const
{
    constexpr std::string_view Blanks = " \t\r\n";
    const std::size_t first = typed.find_first_not_of(Blanks);
    const std::string_view text = first == std::string_view::npos
                                      ? std::string_view()
                                      : typed.substr(first, typed.find_last_not_of(Blanks) - first + 1);
    // Ten digits at most: no overflow on the way, and still past MaxGeneration.
    std::int64_t target = 0;
    bool number = !text.empty() && text.size() <= 10;
    for (const char c : text) {
        number = number && c >= '0' && c <= '9';
        target = number ? target * 10 + (c - '0') : target;
    }
    GoTo goTo;
    if (!number || target > MaxGeneration) {
        goTo.Problem = QuotedText(text, 40) + " is not a generation. The counter takes a whole number from " +
                       GroupedNumber(std::int64_t{board.Generation} + 1) + " to " + GroupedNumber(MaxGeneration) + ".";
    } else if (target < board.Generation) {
        goTo.Problem = "The board is at generation " + GroupedNumber(board.Generation) + ", past " +
                       GroupedNumber(target) + ". Undo (Ctrl+Z) steps back.";
    } else {
        goTo.Target = static_cast<std::int32_t>(target);
    }
    return goTo;
}

BoardChange BoardSession::RunRound(const StepShow& show, std::chrono::nanoseconds budget, int most)
{
    if (!running) {
        return {};
    }
    if (settings.StopRequested) {
        EndRun();
        return {.RunEnded = true};
    }
    if (runTarget) {
        if (board.Generation >= *runTarget) {
            EndRun();
            return {.RunEnded = true};
        }
        // Only so far, and at Fast: the user asked for that generation, not
        // to watch the way there.
        most = std::min(most, *runTarget - board.Generation);
    }
    BoardChange change;
    if ((settings.Pause > 0 && !runTarget) || most <= 1) {
        change = OneGeneration(show);
        Follow(change);
    } else {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + budget;
        if (show) {
            roundStart = board.Current;
        }
        int done = 0;
        do {
            change = OneGeneration({});
            Follow(change);
        } while (++done < most && !ClosedCycle() && Clock::now() < deadline);
        if (show) {
            show(roundStart, board.Current);
        }
    }
    if ((runTarget && board.Generation >= *runTarget) || ClosedCycle()) {
        if (runTarget && board.Generation < *runTarget) {
            stoppedShort = SettledWords() + ": stopped before generation " + GroupedNumber(*runTarget);
        }
        EndRun();
        change.RunEnded = true;
    }
    return change;
}

void BoardSession::SetStopWhenSettled(bool on) noexcept
{
    stopWhenSettled = on;
    const std::optional<std::uint32_t> stop = SettledStop();
    if (!on || !running || !stop) {
        return;
    }
    // How far past the stop, through the wrap of the counter.
    if (static_cast<std::int32_t>(static_cast<std::uint32_t>(board.Generation) - *stop) >= 0) {
        RequestStop();
    }
}

std::optional<std::uint32_t> BoardSession::SettledStop() const noexcept
{
    const std::optional<Cycle>& cycle = Settled();
    if (!cycle) {
        return std::nullopt;
    }
    const auto period = static_cast<std::uint32_t>(cycle->Period);
    const std::uint32_t closes = static_cast<std::uint32_t>(cycle->Start) + period;
    const auto from = static_cast<std::uint32_t>(runFrom);
    // A run that starts where the cycle has closed already shows it once more.
    return static_cast<std::int32_t>(from - closes) >= 0 ? from + period : closes;
}

bool BoardSession::ClosedCycle() const noexcept
{
    const std::optional<std::uint32_t> stop = SettledStop();
    return stopWhenSettled && stop && static_cast<std::uint32_t>(board.Generation) == *stop;
}

OpenResult BoardSession::Open(const std::filesystem::path& path, OpenTarget target)
{
    return OpenWith(
        [&](World& world, Pattern& pattern, std::string& error, std::optional<WorldNote>& note) {
            return ReadWorldOrPattern(path, world, pattern, error, &note);
        },
        target);
}

OpenResult BoardSession::OpenText(std::string_view text, OpenTarget target, const std::optional<LifeRule>& rule)
{
    return OpenWith(
        [&](World& world, Pattern& pattern, std::string& error, std::optional<WorldNote>& note) {
            return ReadWorldOrPatternText(text, world, pattern, error, &note);
        },
        target, rule ? &*rule : nullptr);
}

OpenResult BoardSession::OpenWith(const Reader& reader, OpenTarget target, const LifeRule* instead)
{
    OpenResult result;
    result.Change = Recorded([&] {
        const bool current = target == OpenTarget::Current;
        const LifeRule rule = board.Rule;
        result.Kind = ReadInto(reader, current ? board.Current : board.Beginning, board.Rule, result.Error, instead);
        const bool read = result.Kind == FileKind::WorldValues || result.Kind == FileKind::PatternText;
        if (read && instead != nullptr) {
            // A world file keeps the board's rule, which this replaces too.
            board.Rule = *instead;
        }
        const bool pattern = result.Kind == FileKind::PatternText;
        if (pattern && current) {
            // As if Dead had been pressed and the pattern stamped in the
            // middle; the beginning world is only replaced.
            board.Next = board.Current;
            board.Generation = 0;
        }
        // Nothing on screen shows the beginning world.
        return BoardChange{.Cells = read && current,
                           .NewBoard = read && current,
                           .Generation = pattern && current,
                           .Rule = board.Rule != rule};
    });
    return result;
}

PasteResult BoardSession::Paste(std::string_view text)
{
    Pattern pattern;
    PasteResult result = PasteRead(
        [&](World& world, std::string& error) { return ReadWorldOrPatternText(text, world, pattern, error); });
    return result.Kind == FileKind::PatternText ? Keep(std::move(pattern)) : result;
}

PasteResult BoardSession::PasteRead(const std::function<FileKind(World&, std::string&)>& reader)
{
    // A paste reads as an open does, to the same bounds and with the same
    // answers; only a world file is no pattern to stamp.
    World unused{};
    PasteResult result;
    result.Kind = reader(unused, result.Error);
    if (result.Kind == FileKind::WorldValues) {
        result.Kind = FileKind::Damaged;
        result.Error = "It is a world file, which opens as a whole board (Open), not a pattern to stamp.";
    }
    return result;
}

PasteResult BoardSession::PasteFile(const std::filesystem::path& path)
{
    Pattern pattern;
    PasteResult result =
        PasteRead([&](World& world, std::string& error) { return ReadWorldOrPattern(path, world, pattern, error); });
    if (result.Kind != FileKind::PatternText) {
        return result;
    }
    // A pattern without a name of its own goes by its file's.
    if (pattern.Name.empty()) {
        pattern.Name = path.stem().string();
    }
    return Keep(std::move(pattern));
}

PasteResult BoardSession::Keep(Pattern pattern)
{
    PasteResult result;
    LifeRule rule = board.Rule;
    if ((!pattern.Rule.empty() && !ParseRule(pattern.Rule, rule, result.Error)) ||
        !StatesFitRule(pattern, rule, result.Error)) {
        return result;
    }
    result.Pasted = true;
    result.Kind = FileKind::PatternText;
    pasted = std::move(pattern);
    pastedRule.reset();
    if (!pasted->Rule.empty()) {
        pastedRule = rule;
    }
    return result;
}

std::string BoardSession::PastedName() const
{
    if (!pasted) {
        return {};
    }
    // Long enough for any name people give a pattern; a chooser shows its start.
    constexpr std::size_t Longest = 200;
    std::string name = pasted->Name.empty() ? std::string("Pasted pattern") : ShownText(pasted->Name, Longest);
    if (CreatureIndexForText(name) >= 0) {
        name += " (pasted)";
    }
    return name;
}

std::string BoardSession::CopyRle() const
{
    // Dying cells too, in their states, so that the rule goes on from here
    // elsewhere exactly as it would here.
    Pattern live = CellStatesOf(board.Current, board.TailLength, board.Rule);
    live.Rule = RuleSpelling(board.Rule);
    std::vector<std::string> comments{"Made with Tintwheel, generation " + std::to_string(board.Generation)};
    // Golly's Generations rules have no birth on zero neighbours: say so
    // rather than hand over a file that will not run there.
    if (board.Rule.IsGenerations() && board.Rule.LiveNext(0)) {
        comments.emplace_back("Golly cannot run this rule: a Generations rule with B0.");
    }
    return WriteRle(live, comments);
}

BoardChange BoardSession::Restore(std::optional<BoardState> state)
{
    if (!state) {
        return {};
    }
    RestoreBoard(board, *state);
    // The record of the state's board, at the state's generation.
    record = std::move(state->Population);
    WatchAfresh();
    if (!record || !record->Revisit(board.Generation, population)) {
        NewRecord();
    }
    return {.Cells = true, .NewBoard = true, .Generation = true, .Tail = true, .Rule = true};
}

int BoardSession::SettledColumn(const PopulationView& view) const noexcept
{
    return record->MarkedColumn(view, board.Generation);
}

BoardChange BoardSession::Undo()
{
    return EndsRun(Restore(history.Undo(Capture())));
}

BoardChange BoardSession::Redo()
{
    return EndsRun(Restore(history.Redo(Capture())));
}
