/*
 * Turns the argument list into a CommandLine value and carries out the actions that need no
 * window. ParseCommandLine does all the checking of options and ranges and stops at the first
 * mistake, so RunHeadless takes the values as already valid and must be given only what the parser
 * produced. RunHeadless builds one board, lets a session load and step it, and then prints from it
 * or hands it to a writer. Exit status 2 marks a mistake in the arguments and 1 a run that failed;
 * an answered run, help and the version give 0.
 */
#include "CommandLine.h"

#include "AtomicFile.h"
#include "BoardPainter.h"
#include "BoardSession.h"
#include "Paths.h"
#include "Picture.h"
#include "FileError.h"
#include "Limits.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <random>

namespace {

// Nothing is printed here: the text, the stream it belongs on and the status travel back in the
// result, so parsing has no output of its own.
CommandLine Exit(const QString& message, bool error, int status)
{
    CommandLine command;
    command.Do = CommandLine::Action::Exit;
    command.Message = message;
    command.ToStandardError = error;
    command.ExitStatus = status;
    return command;
}

// The message quotes arguments as given (an unknown option, a value that is
// no number): cleaned like any text from outside.
CommandLine Mistake(const QString& message)
{
    return Exit(QStringLiteral("tintwheel: %1 (see tintwheel --help)")
                    .arg(QString::fromStdString(ShownText(ArgumentBytes(message), 400))),
                true, 2);
}

// The option's whole-number value within [low, high], or a reason.
std::optional<long long> Number(const QCommandLineParser& parser, const QString& option, long long low,
                                long long high, QString& error)
{
    bool ok = false;
    const QString text = parser.value(option);
    const long long value = text.toLongLong(&ok);
    // A text that is no number, or one too large for long long, gives value 0 with ok false. The
    // flag has to be tested as well as the range: "--tail abc" would otherwise pass as 0, which is
    // a valid tail.
    if (!ok || value < low || value > high) {
        // The typed text goes in last. Chained arg calls replace the lowest marker left anywhere
        // in the string, so a typed "%2" put in earlier would itself be filled in.
        error = QStringLiteral("--%1 takes a whole number from %2 to %3, not \"%4\"")
                    .arg(option)
                    .arg(low)
                    .arg(high)
                    .arg(text);
        return std::nullopt;
    }
    return value;
}

// Qt's own options, which QGuiApplication, QApplication and the X11 plugin
// take out of the arguments when the window's application is made (and
// which the exports ignore): as Qt reads them, with one dash or two, those
// with a value taking the next argument, and "-style=fusion" forms.
QStringList WithoutWindowSystemOptions(const QStringList& arguments)
{
    // These names are spelled with one dash because the argument is cut down to one dash before it
    // is looked up: "--platform" and "-platform" both match the first entry.
    static const QStringList withValue = {
        "-platform", "-platformpluginpath", "-platformtheme", "-plugin",  "-qwindowgeometry", "-geometry",
        "-qwindowicon", "-icon",         "-qwindowtitle",    "-title",   "-session",         "-style",
        "-stylesheet", "-display",       "-name",            "-visual",
    };
    static const QStringList alone = {"-reverse", "-testability", "-widgetcount", "-qdevel", "-nograb", "-dograb"};
    static const QStringList attached = {"-style=", "-stylesheet=", "-qmljsdebugger="};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        // Element 0 is the program's name, which QCommandLineParser expects to find there and
        // skips, so it is kept whatever it looks like.
        if (i == 0 || !argument.startsWith(QLatin1Char('-'))) {
            kept.append(argument);
            continue;
        }
        if (argument.startsWith(QStringLiteral("--"))) {
            argument.remove(0, 1);
        }
        // "-style fusion b.rle" leaves only b.rle. "-style=fusion" is not equal to any whole name,
        // so it falls through to the prefix test and takes no further argument with it.
        if (withValue.contains(argument)) {
            ++i; // its value, where there is one
        } else if (!alone.contains(argument) &&
                   std::none_of(attached.begin(), attached.end(),
                                [&](const QString& prefix) { return argument.startsWith(prefix); })) {
            // The argument is kept as it was typed, not in its shortened form: the parser would
            // read "-scale" as a bundle of one-letter options rather than as --scale.
            kept.append(arguments.at(i));
        }
    }
    return kept;
}

// Always returns false, so that a caller can report and fail in one expression, as in "ok ||
// Fail(...)".
bool Fail(const QString& message)
{
    std::fprintf(stderr, "tintwheel: %s\n", message.toLocal8Bit().constData());
    return false;
}

// The board as the window would start it: FILE, or a random one, running
// the rule given in place of its own.
bool Start(const CommandLine& command, BoardSession& session)
{
    // An empty path means that no FILE was given; the parser refuses an argument that would give
    // an empty path. The random board is started first and the rule is then put on it, whereas a
    // file takes the rule together with its path.
    if (command.File.empty()) {
        session.StartRandom();
        if (command.Rule) {
            session.StartRule(*command.Rule);
        }
        return true;
    }
    const OpenResult first = session.StartFrom(command.File, command.Rule);
    switch (first.Kind) {
    case FileKind::WorldValues:
    case FileKind::PatternText:
        return true;
    case FileKind::Unreadable:
        // Both texts go in through one arg call, which fills the markers in a single pass, so a
        // file named "a%2b" is shown under its real name.
        return Fail(QStringLiteral("cannot read %1: %2").arg(PathText(command.File), QString::fromStdString(first.Error)));
    case FileKind::Damaged:
    case FileKind::TooLarge:
        break;
    }
    return Fail(QStringLiteral("%1: %2").arg(PathText(command.File), QString::fromStdString(first.Error)));
}

// An empty reason means success: nothing is printed and the result is true. Any other reason is
// printed with the path and gives false.
bool Written(const std::filesystem::path& path, const QString& reason)
{
    return reason.isEmpty() || Fail(QStringLiteral("cannot write %1: %2").arg(PathText(path), reason));
}

// Brings an error code into the form Written expects: no error becomes an empty string.
QString Reason(const std::error_code& error)
{
    return error ? QString::fromStdString(FileErrorText(error)) : QString();
}

} // namespace

int RunHeadless(const CommandLine& command)
{
    // The session works on this board through the view, and the cases below read its cells, tail
    // and rule directly after the session has run. It is declared before the session so that it
    // outlives it.
    OwnBoard own;
    // Set before Start, in the order the help text gives for --tail. Setting it after would
    // overwrite whatever loading FILE had stored there.
    own.TailLength = own.PreviousTailLength = command.Tail;
    // The same --seed starts the generator in the same state, so it yields the same sequence of
    // numbers. Without one, the clock's current count is the seed.
    std::mt19937_64 random(
        command.Seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())));
    BoardSession session(own.View(), random);
    if (!Start(command, session)) {
        return 1;
    }
    bool done = true;
    // The generations ahead are one run of the session, as the window's.
    switch (command.Do) {
    case CommandLine::Action::Population:
        session.StartRun();
        for (int generation = 0;; ++generation) {
            std::printf("%d %d\n", generation, session.Population());
            // Tested between printing and stepping, so N gives N + 1 lines: for 2, generations 0,
            // 1 and 2 are printed and two rounds are run; for 0, one line and no round. The number
            // printed is the loop's own counter, so each round must advance the board by exactly
            // one generation.
            if (generation == command.Generation) {
                break;
            }
            session.RunRound({}, BoardSession::FastRoundBudget, 1);
        }
        // Standard output may be buffered, so a failed write can first show at the flush. It has
        // to be checked before the status is decided.
        done = std::fflush(stdout) == 0 || Fail(QStringLiteral("cannot write the populations"));
        break;
    case CommandLine::Action::Identify: {
        // The run ends at the bound, or as soon as a cycle has closed once.
        session.RunTo(command.Generation);
        while (session.Running() && !session.Settled()) {
            session.RunRound({});
        }
        // Settled is asked again instead of concluding from the loop's end: a cycle that closes in
        // the very last round also stops the run, and still counts as settled.
        if (const std::optional<Cycle>& cycle = session.Settled()) {
            std::printf("settled %d period %d", cycle->Start, cycle->Period);
            if (cycle->Moves) {
                std::printf(" moves %d %d every %d", cycle->Moves->DX, cycle->Moves->DY, cycle->Moves->Every);
            }
            std::printf("\n");
        } else {
            // Not settling is an answer and not a failure, so the status stays 0.
            std::printf("unsettled %d\n", command.Generation);
        }
        done = std::fflush(stdout) == 0 || Fail(QStringLiteral("cannot write the answer"));
        break;
    }
    case CommandLine::Action::ExportPng:
    case CommandLine::Action::ExportRle:
        // Both exports share the run to the wanted generation. After it, the picture is painted
        // from the board itself, while the RLE text comes from the session.
        session.RunTo(command.Generation);
        while (session.Running()) {
            session.RunRound({});
        }
        if (command.Do == CommandLine::Action::ExportPng) {
            // No option asks for live-cell marks.
            done = Written(command.Output,
                           WritePng(PaintPicture(own.Current, CellColours(own.TailLength, own.Rule.States()), command.Scale, false),
                                    command.Output));
        } else {
            done = Written(command.Output, Reason(WriteFileAtomically(command.Output, session.CopyRle())));
        }
        break;
    case CommandLine::Action::ExportGif:
    case CommandLine::Action::ExportWebp: {
        AnimationOptions options = command.Animation;
        // A copy, since the command is const. The rule is taken from the board after Start, so it
        // is the one actually in force, whether it came from FILE or from --rule.
        options.Rule = own.Rule;
        // Both writers have the same signature, so one call serves both. No RunTo comes before it:
        // the generation count goes to the writer inside the options, along with both board
        // buffers.
        const auto write = command.Do == CommandLine::Action::ExportGif ? &WriteAnimation : &WriteWebpAnimation;
        const std::error_code error = write(command.Output, own.Current, own.Next, own.TailLength, options, {});
        // The two loop errors concern the board, not the output file, so they get their own
        // wording; any other error is reported as a failed write.
        if (error == LoopError::Unsettled) {
            done = Fail(QStringLiteral("no loop: the board has not settled, tails and all, by generation %1")
                            .arg(options.Generations));
        } else if (error == LoopError::TooLong) {
            // The limit counts generations after the first frame, so the number of frames is one
            // more: 200 generations make 201 frames.
            done = Fail(QStringLiteral("no loop: the board's loop is longer than %1 frames").arg(MaxAnimationGenerations + 1));
        } else {
            done = Written(command.Output, Reason(error));
        }
        break;
    }
    case CommandLine::Action::Window:
    case CommandLine::Action::Exit:
        break;
    }
    return done ? 0 : 1;
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Conway's Game of Life (or another two-state rule) on a 100 x 100 torus,\n"
                       "where dying cells fade through a rainbow.\n"
                       "Without an export option, opens the window with FILE on the board (or a random one)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Entries with a value name take a value; --identify and --loop have none and are plain flags.
    // The ranges and defaults in these texts are written by hand, so a change to a limit used in
    // the checks below has to be repeated here.
    parser.addOptions({
        {QStringLiteral("export-gif"), QStringLiteral("Write the board and the generations that follow as an animated GIF, with no window."),
         QStringLiteral("OUT.gif")},
        {QStringLiteral("export-webp"), QStringLiteral("Write the same as --export-gif as a lossless animated WebP, with no window."),
         QStringLiteral("OUT.webp")},
        {QStringLiteral("export-png"), QStringLiteral("Write the board as a PNG picture, with no window."), QStringLiteral("OUT.png")},
        {QStringLiteral("export-rle"), QStringLiteral("Write the board's live cells as RLE, as Ctrl+C copies them, with no window."),
         QStringLiteral("OUT.rle")},
        {QStringLiteral("population"), QStringLiteral("Print the live cells of generations 0 to N, one \"G P\" line each, with no window."),
         QStringLiteral("N")},
        {QStringLiteral("identify"), QStringLiteral("Run until the live cells come back and print \"settled G period P\" (with \" moves DX DY every Q\" "
                       "for a lone spaceship), or \"unsettled N\" when no cycle closes by generation N, with no window.")},
        {QStringLiteral("rule"), QStringLiteral("The rule, in place of FILE's: B3/S23, 23/3, B2n3/S23-q, or a name such as HighLife (Life). "
                       "A grid suffix (:T100,100) is read and left aside: the board is the 100 x 100 torus."),
         QStringLiteral("RULE")},
        {QStringLiteral("loop"), QStringLiteral("GIF, WebP: run until the board has settled, tails and all, and write exactly one period, "
                       "whose last frame leads into the first; --generations is then how far to look (100000).")},
        {QStringLiteral("generations"), QStringLiteral("GIF, WebP: generations after the first frame, 1 to 10000 (200); with --loop, 1 to 1000000. "
                       "Identify: the last generation looked at, 1 to 10000000 (100000)."), QStringLiteral("N")},
        {QStringLiteral("scale"), QStringLiteral("Pixels per board pixel: 1, 2 or 4 (1)."), QStringLiteral("S")},
        {QStringLiteral("frame-ms"), QStringLiteral("GIF, WebP: time per frame in milliseconds, at least 20 (20)."), QStringLiteral("MS")},
        {QStringLiteral("tail"), QStringLiteral("Tail length, 0 to 100 (50), set before FILE is read."), QStringLiteral("T")},
        {QStringLiteral("generation"), QStringLiteral("PNG, RLE: generations to run before the board is taken (0)."), QStringLiteral("N")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the random board when there is no FILE."), QStringLiteral("N")},
    });
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A Tintwheel world file or a pattern (RLE, .cells, Life 1.05/1.06, MCell)."),
                                 QStringLiteral("[FILE]"));

    // parse only reports failure, where process would print and end the program itself. That lets
    // a mistake be returned like any other result.
    if (!parser.parse(WithoutWindowSystemOptions(arguments))) {
        return Mistake(parser.errorText());
    }
    // Answered before FILE and the option combinations are checked, so --help works beside two
    // FILEs, though not beside an unknown option. help-all is registered by addHelpOption too but
    // is not part of the option it returns, so it is asked for by name.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // Read before any application exists, which is where Qt takes the
        // program's name from.
        return Exit(parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("tintwheel")) +
                        QStringLiteral("\nQt's own options (-platform, -style, -display, -geometry and the like) go to "
                                       "the window.\n"),
                    false, 0);
    }
    if (parser.isSet(version)) {
        return Exit(QStringLiteral("tintwheel %1").arg(QStringLiteral(TINTWHEEL_VERSION)), false, 0);
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        return Mistake(QStringLiteral("one FILE at most, not %1").arg(files.size()));
    }

    CommandLine command;
    if (!files.isEmpty()) {
        command.File = ToPath(files.constFirst());
        // Without this, an empty argument would look the same as no FILE and quietly start a
        // random board.
        if (command.File.empty()) {
            return Mistake(QStringLiteral("FILE is empty"));
        }
    }
    const bool gif = parser.isSet(QStringLiteral("export-gif"));
    const bool webp = parser.isSet(QStringLiteral("export-webp"));
    const bool png = parser.isSet(QStringLiteral("export-png"));
    const bool rle = parser.isSet(QStringLiteral("export-rle"));
    const bool population = parser.isSet(QStringLiteral("population"));
    const bool identify = parser.isSet(QStringLiteral("identify"));
    if (int(gif) + int(webp) + int(png) + int(rle) + int(population) + int(identify) > 1) {
        return Mistake(QStringLiteral(
            "--export-gif, --export-webp, --export-png, --export-rle, --population and --identify each do one thing; give one"));
    }
    const bool animation = gif || webp;
    const QString mode = gif ? QStringLiteral("--export-gif")
                         : webp ? QStringLiteral("--export-webp")
                         : png ? QStringLiteral("--export-png")
                         : rle ? QStringLiteral("--export-rle")
                         : population ? QStringLiteral("--population")
                         : identify ? QStringLiteral("--identify") : QStringLiteral("the window");
    const bool headless = animation || png || rle || population || identify;
    // Which options go with the chosen mode: "--export-rle o.rle --scale 2" is refused with
    // "--scale is not for --export-rle". --rule is absent because every mode takes it, the window
    // included. A new option that suits only some modes needs a row here, or it is accepted and
    // ignored in the others.
    const struct {
        const char* option;
        bool allowed;
    } allowed[] = {{"generations", animation || identify}, {"frame-ms", animation}, {"loop", animation}, {"generation", png || rle},
                   {"scale", animation || png}, {"tail", animation || png || population}, {"seed", headless}};
    for (const auto& option : allowed) {
        if (parser.isSet(QString::fromLatin1(option.option)) && !option.allowed) {
            return Mistake(QStringLiteral("--%1 is not for %2").arg(QString::fromLatin1(option.option), mode));
        }
    }
    // Handled before the return for the window, which takes a rule as well. The rule is stored
    // only once it has parsed, so an unset Rule means that none was asked for.
    if (parser.isSet(QStringLiteral("rule"))) {
        LifeRule rule;
        std::string reason;
        if (!ParseRule(ArgumentBytes(parser.value(QStringLiteral("rule"))), rule, reason)) {
            return Mistake(QString::fromStdString(reason));
        }
        command.Rule = rule;
    }
    // Nothing is left to read for the window: the table above has already refused each of the
    // numeric options, --loop and --seed.
    if (!headless) {
        return command;
    }

    if (population) {
        command.Do = CommandLine::Action::Population;
    } else if (identify) {
        command.Do = CommandLine::Action::Identify;
        // The default has to be in place before the option is read, because reading leaves its
        // target alone when the option is absent.
        command.Generation = DefaultIdentifyGenerations;
    } else {
        command.Do = gif    ? CommandLine::Action::ExportGif
                     : webp ? CommandLine::Action::ExportWebp
                     : png  ? CommandLine::Action::ExportPng
                            : CommandLine::Action::ExportRle;
        command.Output = ToPath(parser.value(gif    ? QStringLiteral("export-gif")
                                             : webp ? QStringLiteral("export-webp")
                                             : png  ? QStringLiteral("export-png")
                                                    : QStringLiteral("export-rle")));
        if (command.Output.empty()) {
            return Mistake(QStringLiteral("the output file's name is empty"));
        }
    }
    QString error;
    // Does nothing once an error is set, so the first mistake is the one reported. An absent
    // option keeps the target's default, which is why the calls below need no test of the mode.
    // The cast to the target's type comes after the range check, so each upper limit must fit that
    // type.
    auto read = [&](const char* option, long long low, long long high, auto& into) {
        if (!error.isEmpty() || !parser.isSet(QString::fromLatin1(option))) {
            return;
        }
        if (const auto value = Number(parser, QString::fromLatin1(option), low, high, error)) {
            into = static_cast<std::remove_reference_t<decltype(into)>>(*value);
        }
    };
    read("tail", 0, MaxTailLength, command.Tail);
    command.Animation.ClosedLoop = animation && parser.isSet(QStringLiteral("loop"));
    // --generations means three things: for --identify the last generation looked at, with --loop
    // how far to search for a cycle, and otherwise how many generations follow the first frame.
    // Each has its own limit, and the first two share a default.
    if (identify) {
        read("generations", 1, MaxGeneration, command.Generation);
    } else if (command.Animation.ClosedLoop) {
        command.Animation.Generations = DefaultIdentifyGenerations;
        read("generations", 1, MaxLoopSearch, command.Animation.Generations);
    } else {
        read("generations", 1, MaxAnimationGenerations, command.Animation.Generations);
    }
    read("frame-ms", MinFrameMilliseconds, MaxFrameMilliseconds, command.Animation.FrameMilliseconds);
    // This and the next call write the same field but cannot both take effect: --generation is
    // allowed only for PNG and RLE, and --population is an action of its own.
    read("generation", 0, MaxGeneration, command.Generation);
    read("population", 0, MaxGeneration, command.Generation);
    read("scale", 1, 4, command.Scale);
    // The range check lets 3 through, so it is refused separately, and only if no earlier mistake
    // is waiting to be reported.
    if (error.isEmpty() && command.Scale == 3) {
        error = QStringLiteral("--scale takes 1, 2 or 4, not 3");
    }
    // Read apart from the other numbers because a seed may use all 64 unsigned bits, up to
    // 18446744073709551615, while Number stops at the largest long long, 9223372036854775807.
    if (error.isEmpty() && parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        const quint64 seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok) {
            error = QStringLiteral("--seed takes a whole number from 0 to 18446744073709551615, not \"%1\"")
                        .arg(parser.value(QStringLiteral("seed")));
        }
        command.Seed = seed;
    }
    // Comes after the reads because it depends on both the generation count and the frame time,
    // each of which can be within its own range while the whole animation is too long.
    if (error.isEmpty() && webp && !WebpDurationFits(command.Animation)) {
        error = QStringLiteral("a WebP animation lasts at most %1 ms; fewer --generations or a shorter --frame-ms")
                    .arg(INT_MAX);
    }
    if (!error.isEmpty()) {
        return Mistake(error);
    }
    // The scale is kept in two places: the PNG export uses the command's own, the animation
    // writers the one in their options. It is copied once the value has passed its checks.
    command.Animation.Scale = command.Scale;
    return command;
}
