// The program's entry: the command line, read whole before anything of Qt's
// application is made, then either help, a mistake or an export with no
// window, or the application, the main form and the event loop. An
// exception that escapes the window is shown in an error box and ends the
// program.
#include "Application.h"
#include "CommandLine.h"
#include "Paths.h"
#include "Unit1.h"

#include <QCoreApplication>
#include <QIcon>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

int Print(const CommandLine& command)
{
    std::FILE* out = command.ToStandardError ? stderr : stdout;
    const QByteArray text = command.Message.toLocal8Bit();
    std::fprintf(out, "%s%s", text.constData(), text.endsWith('\n') ? "" : "\n");
    return command.ExitStatus;
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        // Decoded as UTF-8, as QCoreApplication::arguments() would, but
        // keeping the bytes of a file name that is not (Paths.h). Help, the
        // version, a mistake and the exports open no display.
        QStringList arguments;
        for (int i = 0; i < argc; ++i) {
            arguments.append(ArgumentText(argv[i]));
        }
        const CommandLine command = ParseCommandLine(arguments);
        if (command.Do == CommandLine::Action::Exit) {
            return Print(command);
        }
        if (command.Do != CommandLine::Action::Window) {
            QCoreApplication application(argc, argv);
            return RunHeadless(command);
        }
        TApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tintwheel"));
        QApplication::setDesktopFileName(QStringLiteral("io.github.tintwheel.Tintwheel"));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/48x48/io.github.tintwheel.Tintwheel.png")));
        try {
            TForm1 form;
            Form1 = &form;
            form.StartFrom(command.File, command.Rule);
            form.show();
            return QApplication::exec();
        } catch (...) {
            ShowException(std::current_exception());
            return 1;
        }
    } catch (const std::exception& error) {
        // No application, so no error box either.
        std::fprintf(stderr, "tintwheel: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "tintwheel: unknown error\n");
    }
    return 1;
}
