// The command line, read whole before any window exists, and the real
// program run with no display at all.
#include "Application.h"
#include "CommandLine.h"
#include "TestFiles.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

// Checks the command line from two sides. The first test hands argument lists to ParseCommandLine
// in this process and compares the fields of the CommandLine it returns; the second starts the
// built program as a child process and judges it by exit status, output streams and the pictures
// it leaves on disk. Each test takes its rows from the _data function of the same name, which Qt
// Test calls once beforehand, and fetches the columns by name. The files of the second test live
// in one temporary folder, which initTestCase checks before a row uses it and which goes away with
// the test object.
class CommandLineTest final : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void initTestCase() { QVERIFY(folder.isValid()); }

    void commandLineIsReadAsGnuProgramsDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        using M = CommandLine::Action;
        // The values in accepted rows are tied to constants in the test below. A GIF or WebP row
        // without --loop has to ask for 10 generations, scale 2, 50 ms, tail 7, seed 9 and b.rle,
        // and an accepted PNG, RLE or population row has to name generation 5. A new accepted row
        // with other numbers fails there even when the parser reads it rightly.
        const struct {
            QStringList arguments;
            M mode;
            int status;
            const char* says;
        } rows[] = {
            {{}, M::Window, 0, ""},
            {{"board.rle"}, M::Window, 0, ""},
            {{"--help"}, M::Exit, 0, "--export-gif"},
            {{"--version"}, M::Exit, 0, "tintwheel 1."},
            {{"--export-gif", "a.gif", "--generations", "10", "--scale", "2", "--frame-ms", "50", "--tail", "7",
              "--seed", "9", "b.rle"},
             M::ExportGif, 0, ""},
            {{"--export-webp", "a.webp", "--generations", "10", "--scale", "2", "--frame-ms", "50", "--tail", "7",
              "--seed", "9", "b.rle"},
             M::ExportWebp, 0, ""},
            {{"--export-webp", "a.webp", "--generations", "10000", "--frame-ms", "655350"}, M::Exit, 2, "WebP"},
            {{"--export-webp", "a.webp", "--generation", "3"}, M::Exit, 2, "--generation"},
            {{"--export-png", "a.png", "--loop"}, M::Exit, 2, "--loop"},
            {{"--export-webp", "a.webp", "--loop"}, M::ExportWebp, 0, ""},
            {{"--export-gif", "a.gif", "--loop", "--generations", "500000"}, M::ExportGif, 0, ""},
            {{"--export-gif", "a.gif", "--loop", "--generations", "1000001"}, M::Exit, 2, "--generations"},
            {{"--export-webp", "a.webp", "--export-gif", "b.gif"}, M::Exit, 2, "one"},
            {{"--export-png", "a.png", "--generation", "5", "--scale", "4"}, M::ExportPng, 0, ""},
            {{"--export-png", "a.png", "--scale", "3"}, M::Exit, 2, "--scale"},
            {{"--export-gif", "a.gif", "--generations", "0"}, M::Exit, 2, "--generations"},
            {{"--export-gif", "a.gif", "--generations", "ten"}, M::Exit, 2, "\"ten\""},
            {{"--export-gif", "a.gif", "--frame-ms", "10"}, M::Exit, 2, "--frame-ms"},
            {{"--export-png", "a.png", "--tail", "101"}, M::Exit, 2, "--tail"},
            {{"--export-png", "a.png", "--seed", "-1"}, M::Exit, 2, "--seed"},
            {{"--export-png", "a.png", "--generations", "3"}, M::Exit, 2, "--generations"},
            {{"--export-png", "a.png", "--export-gif", "b.gif"}, M::Exit, 2, "one"},
            {{"--tail", "5"}, M::Exit, 2, "--tail"},
            {{"a", "b"}, M::Exit, 2, "one FILE"},
            {{"--frobnicate"}, M::Exit, 2, "frobnicate"},
            {{"--export-png"}, M::Exit, 2, "export-png"},
            {{"--rule", "HighLife", "board.rle"}, M::Window, 0, ""},
            {{"--export-rle", "a.rle", "--generation", "5", "--rule", "B36/S23"}, M::ExportRle, 0, ""},
            {{"--population", "5", "--tail", "3", "--rule", "23/36"}, M::Population, 0, ""},
            {{"--rule", "B2/S34H"}, M::Exit, 2, "\"B2/S34H\""},
            {{"--export-png", "a.png", "--rule", "B9/S23"}, M::Exit, 2, "B9/S23"},
            {{"--population", "-1"}, M::Exit, 2, "--population"},
            {{"--population", "3", "--scale", "2"}, M::Exit, 2, "--scale"},
            {{"--export-rle", "a.rle", "--tail", "3"}, M::Exit, 2, "--tail"},
            {{"--export-rle", "a.rle", "--population", "3"}, M::Exit, 2, "one"},
        };
        // The row is named after its whole command line, so a failure shows what was typed. The
        // action is stored as an int, and the test casts the parsed action the same way before
        // comparing.
        for (const auto& row : rows) {
            QTest::newRow(qPrintable(row.arguments.join(QLatin1Char(' '))))
                << row.arguments << static_cast<int>(row.mode) << row.status << QString::fromLatin1(row.says);
        }
    }

    void commandLineIsReadAsGnuProgramsDo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QString, says);
        // The parser expects the program's name in front, as in argv: the row "--tail 5" is passed
        // as tintwheel, --tail, 5.
        const CommandLine command = ParseCommandLine(QStringList{QStringLiteral("tintwheel")} + arguments);
        QCOMPARE(static_cast<int>(command.Do), mode);
        QCOMPARE(command.ExitStatus, status);
        QVERIFY2(command.Message.contains(says), qPrintable(command.Message));
        // Status 2 marks a command line that was refused. Its message goes to standard error and
        // is a single line: trimming takes off the newline at the end, so one that is left stands
        // inside the text.
        if (status == 2) {
            QVERIFY(command.ToStandardError);
            QVERIFY(!command.Message.trimmed().contains(QLatin1Char('\n')));
        }
        const bool loop = arguments.contains(QStringLiteral("--loop"));
        // A refused command line must not leave the loop switched on. The row that gives --loop
        // with --export-png contains the option but has status 2, so false is expected there.
        QCOMPARE(command.Animation.ClosedLoop, loop && status == 0);
        if (loop && status == 0) {
            // The reach of the search: as --identify's unless given.
            QCOMPARE(command.Animation.Generations, arguments.contains(QStringLiteral("500000")) ? 500000 : 100000);
        } else if (command.Do == CommandLine::Action::ExportGif || command.Do == CommandLine::Action::ExportWebp) {
            QCOMPARE(command.Animation.Generations, 10);
            QCOMPARE(command.Animation.Scale, 2);
            QCOMPARE(command.Animation.FrameMilliseconds, 50);
            QCOMPARE(command.Tail, 7);
            // The seed is optional. A parser that dropped it would give 0 here, which differs from
            // the 9 in the rows and fails as an ordinary comparison.
            QCOMPARE(command.Seed.value_or(0), 9U);
            QCOMPARE(command.File, std::filesystem::path("b.rle"));
        }
        if (command.Do == CommandLine::Action::ExportPng || command.Do == CommandLine::Action::ExportRle ||
            command.Do == CommandLine::Action::Population) {
            QCOMPARE(command.Generation, 5);
        }
        if (command.Do == CommandLine::Action::ExportPng) {
            QCOMPARE(command.Scale, 4);
        }
        // The accepted rows with --rule name HighLife, B36/S23 or 23/36, none of them Conway's
        // rule, so IsConway tells a rule that was read from one left at Life. The presence check
        // comes first because the next line dereferences the optional.
        if (arguments.contains(QStringLiteral("--rule")) && status == 0) {
            QVERIFY(command.Rule.has_value());
            QVERIFY(!command.Rule->IsConway());
        }
    }

    // The real program with no display at all: the exit status and the one
    // line it prints for each kind of failure, and nothing on success.
    void exportsRunWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        const QString out = folder.filePath(QStringLiteral("cli"));
        const QString pattern = folder.filePath(QStringLiteral("cli-glider.rle"));
        WriteText(pattern, GliderRle);
        const QString damaged = folder.filePath(QStringLiteral("cli-damaged.rle"));
        // This file can be opened and read; it is the cells that are wrong. Its row therefore
        // expects a message about RLE, where the missing file's row expects "cannot read".
        WriteText(damaged, "x = 2, y = 2\nqq!\n");
        QTest::newRow("gif") << QStringList{"--export-gif", out + ".gif", "--generations", "5", pattern} << 0 << "";
        QTest::newRow("webp") << QStringList{"--export-webp", out + ".webp", "--generations", "5", pattern} << 0 << "";
        QTest::newRow("png") << QStringList{"--export-png", out + ".png", "--seed", "3"} << 0 << "";
        QTest::newRow("unreadable input") << QStringList{"--export-png", out + "2.png", out + "-missing"} << 1
                                          << "cannot read";
        QTest::newRow("damaged input") << QStringList{"--export-png", out + "3.png", damaged} << 1 << "RLE";
        QTest::newRow("bad option value") << QStringList{"--export-png", out + "4.png", "--scale", "5"} << 2 << "--scale";
        QTest::newRow("unwritable output") << QStringList{"--export-gif", folder.filePath("none/x.gif")} << 1
                                           << "cannot write";
        QTest::newRow("unwritable webp") << QStringList{"--export-webp", folder.filePath("none/x.webp")} << 1
                                         << "cannot write";
    }

    void exportsRunWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child inherits this process's environment, so the three variables are taken out of
        // the copy. With QT_QPA_PLATFORM left in, a program that does need a window system could
        // still start on the platform chosen for the tests and pass.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TINTWHEEL_PROGRAM), arguments);
        // False when the program did not start or ran longer than a minute. Once it has finished,
        // both streams can be read whole.
        QVERIFY(program.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        QVERIFY(program.readAllStandardOutput().isEmpty());
        if (status == 0) {
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
            // The rows that succeed put the export option first and its path second, so the
            // written file is argument 1.
            const QString written = arguments.at(1);
            if (written.endsWith(".gif")) {
                // Five generations make six frames, because the starting board is a frame too.
                QCOMPARE(GifFrames(written), 6);
            } else if (written.endsWith(".webp")) {
                // A glider changes every frame: none is merged.
                QCOMPARE(WebpFrames(written), 6);
            } else {
                // With no --scale given, the picture is 100 cells of 5 pixels each way.
                QCOMPARE(QImage(written).size(), QSize(500, 500));
            }
        } else {
            QVERIFY2(errors.startsWith(QStringLiteral("tintwheel: ")) && errors.count(QLatin1Char('\n')) == 1 &&
                         errors.contains(says),
                     qPrintable(errors));
        }
    }
};

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    CommandLineTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "CommandLineTest.moc"
