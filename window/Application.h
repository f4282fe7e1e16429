// TApplication: the application object. An exception that escapes one of the
// form's handlers must not unwind through Qt's event dispatch; it is caught
// where Qt hands the event over, shown in the standard error box (a throw of
// anything but an exception shows an empty message), and the program ends
// with code 1.
#pragma once

#include <QApplication>

#include <exception>

// Shows the escaped exception in an error box.
void ShowException(std::exception_ptr escaped);

class TApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};
