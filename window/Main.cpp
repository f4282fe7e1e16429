// The program's entry: the application, the main form, the event loop. An
// exception that escapes is shown in an error box and ends the program.
#include "Application.h"
#include "Unit1.h"

#include <QIcon>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    try {
        TApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tintwheel"));
        QApplication::setDesktopFileName(QStringLiteral("io.github.tintwheel.Tintwheel"));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/48x48/io.github.tintwheel.Tintwheel.png")));
        try {
            TForm1 form;
            Form1 = &form;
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
