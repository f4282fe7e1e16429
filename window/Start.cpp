// The window's side of the program's entry (cli/Main.cpp reads the command
// line and comes here only for the window): the application, which takes
// Qt's own options out of the arguments, the main form with the command
// line's FILE and rule, and the event loop. An exception that escapes the
// window is shown in an error box and ends the program.
#include "Application.h"
#include "CommandLine.h"
#include "Unit1.h"

#include <QIcon>

#include <exception>

int RunWindow(int& argc, char** argv, const CommandLine& command)
{
    TApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tintwheel"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.tintwheel.Tintwheel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/48x48/io.github.tintwheel.Tintwheel.png")));
    try {
        TForm1 form;
        Form1 = &form;
        form.StartFrom(command.File, command.Rule);
        if (command.Link) {
            form.StartFromLink(*command.Link);
        }
        form.SetTailColours(command.Colours);
        form.SetCalm(command.Calm);
        form.show();
        return QApplication::exec();
    } catch (...) {
        ShowException(std::current_exception());
        return 1;
    }
}
