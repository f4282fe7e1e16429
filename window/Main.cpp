// The program's entry: the command line, then either an export with no
// window or the application, the main form and the event loop. An exception
// that escapes the window is shown in an error box and ends the program.
#include "Application.h"
#include "CommandLine.h"
#include "Unit1.h"

#include <QIcon>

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
        // Help, the version and the exports open no display.
        if (NeedsNoWindow(argc, argv)) {
            QCoreApplication application(argc, argv);
            const CommandLine command = ParseCommandLine(QCoreApplication::arguments());
            return command.Do == CommandLine::Action::Exit ? Print(command) : RunExport(command);
        }
        TApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tintwheel"));
        QApplication::setDesktopFileName(QStringLiteral("io.github.tintwheel.Tintwheel"));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/48x48/io.github.tintwheel.Tintwheel.png")));
        // Qt has taken its own options (-style, -platform and the like) out.
        const CommandLine command = ParseCommandLine(QCoreApplication::arguments());
        if (command.Do != CommandLine::Action::Window) {
            return command.Do == CommandLine::Action::Exit ? Print(command) : RunExport(command);
        }
        try {
            TForm1 form;
            Form1 = &form;
            if (!command.File.empty()) {
                form.StartFrom(command.File);
            }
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
