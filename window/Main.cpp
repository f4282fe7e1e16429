// The program's entry: the application, the main form, the event loop. An
// exception that escapes a handler is shown in an error box and ends the
// program.
#include "Unit1.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <exception>

namespace {

void ShowException(const QString& message)
{
    QMessageBox::critical(nullptr, QStringLiteral("Tintwheel"), message);
}

void ShowEscapedException(std::exception_ptr escaped)
{
    try {
        std::rethrow_exception(escaped);
    } catch (const std::exception& error) {
        ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowException(QString());
    }
}

class TApplication final : public QApplication {
public:
    using QApplication::QApplication;

    // Handlers run inside Qt's event dispatch, which must not be unwound by
    // an exception; catch it here, show it, and end the program.
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            StopRequested = true;
            ShowEscapedException(std::current_exception());
            exit(1);
        }
        return false;
    }
};

} // namespace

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
            ShowEscapedException(std::current_exception());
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
