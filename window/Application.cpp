#include "Application.h"

#include "Unit1.h"

#include <QMessageBox>

void ShowException(std::exception_ptr escaped)
{
    QString message;
    try {
        std::rethrow_exception(escaped);
    } catch (const std::exception& error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        // Not an exception: shown like one with an empty message.
    }
    QMessageBox::critical(nullptr, QStringLiteral("Tintwheel"), message);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // A run loop on the stack ends at its next test of the flag.
        StopRequested = true;
        ShowException(std::current_exception());
        exit(1);
    }
    return false;
}
