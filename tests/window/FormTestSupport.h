// What the window tests share: reading the board's picture, answering the
// modal dialogs the form opens, and files' bytes.
#pragma once

#include "BoardPainter.h"
#include "CoreState.h"
#include "Creatures.h"
#include "PaintBox.h"
#include "Unit1.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

// Whether every cell of the paint box shows the colour of its CurrentWorld value.
inline bool PictureShowsCurrentWorld(const TPaintBox& box)
{
    for (int x = 0; x < WorldSize; ++x) {
        for (int y = 0; y < WorldSize; ++y) {
            const Colour colour = CellColour(CurrentWorld[x][y], TailLength);
            for (const auto& [px, py] : {std::pair{0, 0}, {2, 2}, {4, 4}}) {
                if (box.Picture().pixel(x * CellSize + px, y * CellSize + py) !=
                    qRgb(colour.Red, colour.Green, colour.Blue)) {
                    return false;
                }
            }
        }
    }
    return true;
}

inline int CountLive()
{
    return static_cast<int>(LiveCells(CurrentWorld).size());
}

inline std::string FileBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Acts on the next modal dialog as soon as it is open.
template <typename Dialog>
void WhenDialogOpens(std::function<void(Dialog*)> act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(10);
}

// Closes the next message box and keeps its text.
inline void CatchMessage(QString& text)
{
    WhenDialogOpens<QMessageBox>([&text](QMessageBox* box) {
        text = box->text();
        box->accept();
    });
}

inline QLineEdit* FileNameEdit(QFileDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Types a full path into the dialog's name field and presses Return, as a
// user would; the completer is switched off so that it cannot take the keys.
inline void AnswerFileDialog(const QString& path, QString* offered = nullptr)
{
    WhenDialogOpens<QFileDialog>([path, offered](QFileDialog* dialog) {
        QLineEdit* edit = FileNameEdit(dialog);
        if (offered != nullptr) {
            *offered = edit->text();
        }
        edit->setCompleter(nullptr);
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

inline void CancelFileDialog()
{
    WhenDialogOpens<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
}

// What both window test classes start from: for every test function a new
// form on a fresh process-wide board, stopped, at full speed, with the first
// creature chosen.
class FormTest : public QObject {
protected:
    std::unique_ptr<TForm1> form;

    void SetUpForm()
    {
        CreatureIndex = 0;
        ClearWorldState();
        StopRequested = false;
        StepDelay = 0;
        form = std::make_unique<TForm1>();
        Form1 = form.get();
    }

    void TearDownForm() { form.reset(); }

    // Shown, exposed and active, with the keyboard focus on the form.
    void ShowForm()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->setFocus();
    }

    // Clicks Stop after the given time, and again later as a safety net, so
    // that a broken loop ends the test instead of hanging it.
    void StopAfter(int milliseconds)
    {
        QTimer::singleShot(milliseconds, form.get(), [this] { form->ButtonStop->click(); });
        QTimer::singleShot(20000, form.get(), [this] { form->ButtonStop->click(); });
    }
};
