// The form's commands beyond its controls, under the offscreen platform:
// keys, undo and redo, the population numbers, live-cell marks, patterns in
// and out, and pictures.
#include "Application.h"
#include "CommandTable.h"
#include "Creatures.h"
#include "LifeRule.h"
#include "FormTestSupport.h"
#include "TestFiles.h"
#include "Limits.h"
#include "LinkQuery.h"
#include "PatternFile.h"
#include "PopulationGraph.h"
#include "Unit1.h"
#include "WorldFile.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMetaEnum>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMessageBox>
#include <QKeySequence>
#include <QTimer>
#include <QToolTip>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>

#include <gif_lib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <vector>

namespace {

// Everything an action on the board can change, as the window shows it.
struct Snapshot {
    // The boards are held as whole copies, so a snapshot keeps its cells while the window goes on
    // changing the global ones. The next world belongs to it because a step is handed both boards:
    // two states with equal current cells can still go on differently.
    World current, next, beginning;
    std::int32_t tail, previousTail, generation;
    QString counter;
    int slider;
    // Taken from the graph and not counted from the cells, so comparing two snapshots also notices
    // a graph that was left behind by the board.
    int population;

    // Gathers the global board state and what the widgets show at one moment. The values are
    // listed in the order the fields are declared, which the braces depend on. Tail and counter
    // appear twice, once as program state and once as the slider and the text show them, so a
    // widget that missed a change makes two snapshots differ.
    static Snapshot Take(const TForm1& form)
    {
        return {CurrentWorld,
                NextWorld,
                BeginningWorld,
                TailLength,
                PreviousTailLength,
                Generation,
                form.EditIterations->text(),
                form.TrackBarTail->value(),
                form.PopulationGraph->Population()};
    }

    // The defaulted comparison goes through the fields one after another, so a field added to the
    // struct takes part in the undo tests without more code.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// A view need not end in a zero byte, so the length is passed along with the pointer.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Drives one form per test through clicks, keys and events, then compares the global board state
// with what the widgets show. Two kinds of call do not return at once: an action that opens a
// modal dialog, and a click that starts a run. Whatever answers the dialog or stops the run is
// therefore set up beforehand, through WhenDialogOpens, AnswerFileDialog, CatchMessage, StopAfter
// or a timer, and works from inside the event loop of that call. Results are checked after the
// call has come back.
class CommandsTest : public FormTest {
    Q_OBJECT

private:
    QTemporaryDir folder;

    // A board with live, fading and remembered cells at a generation of its
    // own, reached through the window.
    void MakeBoardWithHistory()
    {
        // The fixed seed gives the same soup in each run. Three steps leave generation 3 and three
        // steps in the history. The remembered board is then written directly, past the history,
        // so that it holds a live cell at 7,8 put there by no action of the window; an undo that
        // mixed up the beginning world and the current one shows up in a snapshot.
        SeedRandom(77);
        form->ButtonRandom->click();
        for (int i = 0; i < 3; ++i) {
            form->ButtonStep->click();
        }
        BeginningWorld[7][8] = LiveValue();
        QVERIFY(Generation == 3);
    }

    // Ctrl+E, the scale chosen and the name typed in the dialog that opens.
    void ExportPicture(const QString& path, int scale)
    {
        // The handler is set before the key is sent, since the key's call lasts until the dialog
        // has closed. That also keeps path and scale alive for the handler, which holds them by
        // reference. The scale is found by the number stored with the entry, not by its place in
        // the list. With the completer taken away, no list of names can open and catch the Return
        // meant for the dialog.
        WhenDialogOpens<QFileDialog>([&](QFileDialog* dialog) {
            auto* choice = dialog->findChild<QComboBox*>(QStringLiteral("Scale"));
            choice->setCurrentIndex(choice->findData(scale));
            FileNameEdit(dialog)->setCompleter(nullptr);
            FileNameEdit(dialog)->setText(path);
            QTest::keyClick(FileNameEdit(dialog), Qt::Key_Return);
        });
        Key(Qt::Key_E, Qt::ControlModifier, form.get());
    }

    // A key as the user presses it, in the form's window: after a dialog has
    // closed, the window is made active again first, as a window manager would.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* target = nullptr)
    {
        if (QApplication::activeWindow() != form.get()) {
            QApplication::setActiveWindow(form.get());
        }
        // The receiver is the widget named by the caller, else the one that has the focus, else
        // the form. Calls without a target thus test where the focus is as well as what the key
        // does, and the window has to be made active above before the focus is asked for.
        QWidget* to = target != nullptr ? target : QApplication::focusWidget();
        QTest::keyClick(to != nullptr ? to : form.get(), static_cast<Qt::Key>(key), modifiers);
    }

private slots:
    void initTestCase()
    {
        // The tests look for child widgets inside the file dialogs, such as the name field and the
        // list of files. Only Qt's own dialogs have them, so the attribute is set before a dialog
        // is made.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QVERIFY(folder.isValid());
    }

    // Qt Test calls init and cleanup around each row of a data-driven test, not just around each
    // function, so a row never sees the form of the row before.
    void init() { SetUpForm(); }
    void cleanup() { TearDownForm(); }

    // ---------------------------------------------------------------- keys

    void keysDriveTheirHandlers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("effect");
        // Thirteen keys are crossed with four places for the focus, which makes 52 rows. The
        // effect is a word that the test below turns into a check; a word it does not know ends in
        // QFAIL, so a new key needs a branch there.
        const struct {
            int key;
            int modifiers;
            const char* effect;
        } keys[] = {
            {Qt::Key_S, Qt::NoModifier, "step"},
            {Qt::Key_R, Qt::NoModifier, "random"},
            {Qt::Key_D, Qt::NoModifier, "dead"},
            {Qt::Key_B, Qt::NoModifier, "beginning"},
            {Qt::Key_Plus, Qt::NoModifier, "faster"},
            {Qt::Key_Equal, Qt::NoModifier, "faster"},
            {Qt::Key_Minus, Qt::NoModifier, "slower"},
            {Qt::Key_BracketLeft, Qt::NoModifier, "shorter tail"},
            {Qt::Key_BracketRight, Qt::NoModifier, "longer tail"},
            {Qt::Key_L, Qt::NoModifier, "marks"},
            {Qt::Key_Z, Qt::ControlModifier, "undo"},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "redo"},
            {Qt::Key_Y, Qt::ControlModifier, "redo"},
        };
        for (const char* focus : {"Form1", "ButtonStop", "TrackBar1", "ButtonOpenBeginning"}) {
            for (const auto& k : keys) {
                QTest::addRow("%s, focus on %s, %s",
                              QKeySequence(k.key | k.modifiers).toString().toLatin1().constData(), focus, k.effect)
                    << k.key << k.modifiers << QString::fromLatin1(focus) << QString::fromLatin1(k.effect);
            }
        }
    }

    void keysDriveTheirHandlers()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);
        QFETCH(QString, effect);
        ShowForm();
        MakeBoardWithHistory();
        form->TrackBar1->setValue(50);
        form->ButtonDead->click(); // something to undo
        form->EditUndo();          // and to redo
        // Taken after the Dead and its undo, so the board is back at generation 3 with something
        // on both sides of the history: the third step to undo and the Dead to redo. The undo has
        // to be the last of the preparations, because a further action would empty the redo side.
        const Snapshot before = Snapshot::Take(*form);
        auto* target = form->findChild<QWidget*>(focus);
        // A name that finds no child stands for the form itself, which is how the rows with Form1
        // put the focus on the window and not on a control.
        QWidget* focused = target != nullptr ? target : form.get();
        focused->setFocus();

        Key(key, Qt::KeyboardModifiers(modifiers), focused);

        if (effect == "step") {
            QCOMPARE(Generation, before.generation + 1);
        } else if (effect == "random") {
            QCOMPARE(Generation, 0);
            QVERIFY(CurrentWorld != before.current && CountLive() > 4000);
        } else if (effect == "dead") {
            QCOMPARE(CountLive(), 0);
        } else if (effect == "beginning") {
            QCOMPARE(CurrentWorld, BeginningWorld);
            QCOMPARE(Generation, 0);
        } else if (effect == "faster" || effect == "slower") {
            // The bar holds a delay, so faster means a smaller number: from 50 down by one page,
            // or up by one page for slower. Starting at 50 leaves room on both sides.
            const int page = form->TrackBar1->pageStep();
            QCOMPARE(StepDelay, effect == "faster" ? 50 - page : 50 + page);
        } else if (effect == "shorter tail" || effect == "longer tail") {
            QCOMPARE(TailLength, effect == "shorter tail" ? 49 : 51);
            QCOMPARE(form->TrackBarTail->value(), TailLength);
        } else if (effect == "marks") {
            QVERIFY(form->PaintBox1->LiveMarks());
        } else if (effect == "undo") {
            // The board stood at generation 3 and the Dead was already undone, so this undo takes
            // back the third step.
            QCOMPARE(Generation, 2); // back before the last step
        } else if (effect == "redo") {
            QCOMPARE(CountLive(), 0);
        } else {
            QFAIL("no such effect");
        }
        // PictureShowsCurrentWorld expects plain cell colours, and the marks paint grey on the
        // live cells; the row that turns marks on is therefore let through.
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1) || form->PaintBox1->LiveMarks());
    }

    void spaceAndReturnStartAndStopARun_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
    }

    void spaceAndReturnStartAndStopARun()
    {
        QFETCH(int, key);
        ShowForm();
        form->ButtonRun->setFocus();
        bool runningBefore = false;
        // The same key both starts and stops. The key pressed below starts the run and returns
        // only when it is over; meanwhile this timer fires inside the run, notes that it is going
        // and presses the key again. Without the note, a key that started nothing could not be
        // told from one that started and stopped. StopAfter is the way out should the second press
        // fail to stop the run.
        QTimer::singleShot(50, form.get(), [&] {
            runningBefore = form->IsRunning();
            Key(key);
        });
        StopAfter(20000);
        Key(key);
        QVERIFY(runningBefore);
        QVERIFY(!form->IsRunning());
        QVERIFY(Generation > 0);
        QVERIFY(!form->TrackBarTail->isHidden());
        const int stoppedAt = Generation;
        // Another 50 ms of event handling, so a generation still waiting in a timer would show as
        // a changed number.
        QTest::qWait(50);
        QCOMPARE(Generation, stoppedAt);
    }

    void keysTypeInTheCounterAndTheChooser_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("counter") << QStringLiteral("EditIterations");
        QTest::newRow("chooser") << QStringLiteral("ComboBoxCreature");
    }

    void keysTypeInTheCounterAndTheChooser()
    {
        QFETCH(QString, field);
        ShowForm();
        form->ButtonDead->click();
        QWidget* control = form->findChild<QWidget*>(field);
        QLineEdit* edit = qobject_cast<QLineEdit*>(control);
        // The counter is itself a line edit. The chooser is a combo box, for which the cast gives
        // null, and the text is typed into the line edit inside it.
        if (edit == nullptr) {
            edit = form->ComboBoxCreature->lineEdit();
        }
        edit->setFocus();
        edit->selectAll();
        const Snapshot before = Snapshot::Take(*form);
        const bool marks = form->PaintBox1->LiveMarks();

        // Each character typed is also a key of the board: step, random, dead, beginning, marks,
        // speed, tail and run. The text replaces the old one, which was selected above, so
        // afterwards it has to be exactly these ten characters while board, speed and tail are as
        // before.
        QTest::keyClicks(edit, QStringLiteral("srdbl+-[] "));
        Key(Qt::Key_Return, Qt::NoModifier, edit);

        QCOMPARE(edit->text(), QStringLiteral("srdbl+-[] "));
        QVERIFY(Snapshot::Take(*form).current == before.current);
        QCOMPARE(Generation, before.generation);
        QCOMPARE(TailLength, before.tail);
        QCOMPARE(form->TrackBar1->value(), 0);
        QCOMPARE(form->PaintBox1->LiveMarks(), marks);
        QVERIFY(!form->IsRunning());
        // Ctrl+Z there undoes the typing, not the board.
        Key(Qt::Key_Z, Qt::ControlModifier, edit);
        // The last action on the board was Dead. Had the key reached the board's history, the live
        // cells from before it would be back, so a count of zero shows that it stayed in the
        // field.
        QCOMPARE(CountLive(), 0);
        QVERIFY(edit->text() != QStringLiteral("srdbl+-[] "));
    }

    void everyButtonAndSliderNamesItsKey_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        // The letters are looked for with their brackets, as a bare S would already be found in an
        // ordinary word of the tooltip. The slider rows name one of their two keys.
        const char* const rows[][2] = {
            {"ButtonRun", "Space"},
            {"ButtonStep", "(S)"},
            {"ButtonStop", "Space"},
            {"TrackBar1", "+"},
            {"TrackBarTail", "["},
            {"ButtonRandom", "(R)"},
            {"ButtonDead", "(D)"},
            {"ButtonRecallBeginningWorld", "(B)"},
            {"ButtonOpenCurrentWorld", "Ctrl+O"},
            {"ButtonSaveCurrentWorld", "Ctrl+S"},
            {"ButtonOpenBeginning", "Ctrl+Shift+O"},
            {"ButtonSaveBeginning", "Ctrl+Shift+S"},
        };
        for (const auto& row : rows) {
            QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
        }
    }

    void everyButtonAndSliderNamesItsKey()
    {
        QFETCH(QString, control);
        QFETCH(QString, key);
        QVERIFY2(form->findChild<QWidget*>(control)->toolTip().contains(key),
                 qPrintable(form->findChild<QWidget*>(control)->toolTip()));
    }

    void commandKeysOpenTheirDialogs_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier) << QStringLiteral("OpenDialog1");
        QTest::newRow("Ctrl+Shift+O") << int(Qt::Key_O) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << QStringLiteral("OpenDialog1");
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << QStringLiteral("SaveDialog1");
        QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << QStringLiteral("SaveDialog1");
        QTest::newRow("Ctrl+E") << int(Qt::Key_E) << int(Qt::ControlModifier) << QStringLiteral("ExportPictureDialog");
        QTest::newRow("Ctrl+Shift+E") << int(Qt::Key_E) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << QStringLiteral("AnimationOptions");
        QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << QStringLiteral("HelpKeys");
        QTest::newRow("Ctrl+Shift+V") << int(Qt::Key_V) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                      << QStringLiteral("PatternDialog1");
    }

    void commandKeysOpenTheirDialogs()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, dialog);
        ShowForm();
        const Snapshot before = Snapshot::Take(*form);
        QString opened;
        QString text;
        // Notes which dialog came and what its labels say, then rejects it, which lets the key's
        // call return. If no dialog opens, the name stays empty and the comparison below fails. A
        // rejected dialog has to leave the whole snapshot as it was.
        WhenDialogOpens<QDialog>([&](QDialog* shown) {
            opened = shown->objectName();
            for (const QLabel* label : shown->findChildren<QLabel*>()) {
                text += label->text();
            }
            shown->reject();
        });
        Key(key, Qt::KeyboardModifiers(modifiers), form.get());
        QCOMPARE(opened, dialog);
        QVERIFY(Snapshot::Take(*form) == before);
        if (dialog == "HelpKeys") {
            for (const char* named : {"Ctrl+Z", "Space", "F1", "Right", "MIT", "Qt "}) {
                QVERIFY2(text.contains(QString::fromLatin1(named)), named);
            }
            // qVersion gives the version of the Qt library in use at run time, and the help has to
            // show that one.
            QVERIFY(text.contains(QString::fromLatin1(qVersion())));
        }
    }

    // ---------------------------------------------------------------- the command table

    void actionsComeFromTheTable()
    {
        int made = 0;
        // Walks the table and compares each entry with the window's QAction of the same name. An
        // entry not meant for the window must have no action at all, so one that slipped in is
        // found as well as one that is missing. The entries found are counted, and the count is
        // checked after the loop.
        for (const Command& command : Commands()) {
            auto* action = form->findChild<QAction*>(Text(command.Id));
            if (!Has(command.On, FrontEnd::Window)) {
                QVERIFY2(action == nullptr, command.Id.data());
                continue;
            }
            QVERIFY2(action != nullptr, command.Id.data());
            ++made;
            QCOMPARE(action->text(), Text(command.Does));
            // Qt reads the portable keys as the table's own reader does.
            const QList<QKeySequence> table =
                command.Keys.empty() ? QList<QKeySequence>{}
                                     : QKeySequence::listFromString(Text(command.Keys), QKeySequence::PortableText);
            // The keys are read twice, by Qt and by ParseKeys, and both have to find the same
            // number of them. If the two readers understood the portable text differently, the
            // front ends would answer to different keys.
            std::vector<KeyChord> chords;
            QVERIFY(command.Keys.empty() || ParseKeys(command.Keys, chords));
            QCOMPARE(table.size(), qsizetype(chords.size()));
            // Only commands with keys listen; the mouse's only describe.
            QCOMPARE(form->actions().contains(action), !table.isEmpty());
            for (const QKeySequence& key : table) {
                // A shortcut here is one chord and not a sequence of several, and Qt reports a key
                // name it cannot read as Key_unknown.
                QVERIFY2(key.count() == 1 && key[0].key() != Qt::Key_unknown, qPrintable(key.toString()));
                // Tested as contained and not as equal, because an action can carry the platform's
                // standard keys besides those of the table.
                QVERIFY2(action->shortcuts().contains(key), qPrintable(command.Id.data() + (": " + key.toString())));
            }
            if (!command.Standard.empty()) {
                // The table names a member of QKeySequence::StandardKey as text. keyToValue gives
                // -1 for a name the enum lacks, and 0 is UnknownKey, so a usable name is above
                // zero. The function takes a plain C string, so the text behind the view has to
                // end in a zero byte.
                const int standard =
                    QMetaEnum::fromType<QKeySequence::StandardKey>().keyToValue(command.Standard.data());
                QVERIFY2(standard > 0, command.Standard.data());
                for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::StandardKey(standard))) {
                    QVERIFY2(action->shortcuts().contains(key), qPrintable(key.toString()));
                }
            }
        }
        // Keeps the loop from passing for want of work, as it would with a table that had lost its
        // window entries.
        QVERIFY(made > 20);
        // Every control of the window shows the table's tooltip for its role.
        const QList<QWidget*> widgets = form->findChildren<QWidget*>();
        for (const ControlInfo& role : ControlRoles()) {
            if (!Has(role.On, FrontEnd::Window)) {
                continue;
            }
            const QString tip = Text(Tooltip(role.Role, FrontEnd::Window));
            // It is enough that some widget shows the tooltip; which one does is not tested here.
            QVERIFY2(std::ranges::any_of(widgets, [&](const QWidget* w) { return w->toolTip() == tip; }),
                     qPrintable(tip));
        }
    }

    void undoAndRedoWorkOnlyWithSomethingToTakeBack()
    {
        ShowForm();
        auto* undo = form->findChild<QAction*>(QStringLiteral("undo"));
        auto* redo = form->findChild<QAction*>(QStringLiteral("redo"));
        QVERIFY(undo != nullptr && redo != nullptr);
        // The first board is where the history starts.
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        // The steps that follow, as the history sees them: a toggle at cell 10,15, a step, two
        // undos back to this board, then one redo that brings the toggle back. At that point the
        // step could still be redone, and the Dead that comes next is what throws it away.
        const World start = CurrentWorld;

        QTest::mousePress(form->PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(52, 77));
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        form->ButtonStep->click();
        Key(Qt::Key_Z, Qt::ControlModifier, form.get());
        QVERIFY(undo->isEnabled());
        QVERIFY(redo->isEnabled());
        Key(Qt::Key_Z, Qt::ControlModifier, form.get());
        QCOMPARE(CurrentWorld, start);
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());
        Key(Qt::Key_Y, Qt::ControlModifier, form.get());
        QVERIFY(undo->isEnabled());
        // A new action leaves nothing to redo.
        form->ButtonDead->click();
        QVERIFY(!redo->isEnabled());
        // A run is something to take back, from its first generation on.
        form->EditUndo();
        // The first undo took back the Dead, and this one takes back the toggle, so the history
        // stands at its start again before the run begins.
        form->EditUndo();
        QVERIFY(!undo->isEnabled());
        bool undoDuringRun = false;
        // The state of the action is read inside the run, before Stop is clicked. A check made
        // after the run could not tell whether undo was offered while it was going.
        QTimer::singleShot(40, form.get(), [&] {
            undoDuringRun = undo->isEnabled();
            form->ButtonStop->click();
        });
        StopAfter(20000);
        form->ButtonRun->click();
        QVERIFY(undoDuringRun);
        QVERIFY(undo->isEnabled());
    }

    void ctrlQClosesTheWindowAlsoDuringARun()
    {
        ShowForm();
        // The key arrives in the middle of the run, from the event loop that the run itself keeps
        // going. The click below can return only once the run has ended, so closing the window has
        // to end it as well as hide the form.
        QTimer::singleShot(40, form.get(), [this] { Key(Qt::Key_Q, Qt::ControlModifier, form.get()); });
        StopAfter(20000);
        form->ButtonRun->click();
        QVERIFY(!form->IsRunning());
        QVERIFY(!form->isVisible());
    }

    // ---------------------------------------------------------------- undo and redo

    void undoAndRedoRestoreEveryActionExactly_data()
    {
        QTest::addColumn<QString>("action");
        for (const char* action :
             {"toggle", "stamp", "paste stamp", "Rand", "Dead", "Beginning World", "open a world file",
              "open a pattern", "open the beginning world", "open a pattern as the beginning world", "tail change",
              "tail key", "step", "run", "drop a file"}) {
            QTest::newRow(action) << QString::fromLatin1(action);
        }
    }

    void undoAndRedoRestoreEveryActionExactly()
    {
        QFETCH(QString, action);
        const QString worldFile = folder.filePath(QStringLiteral("undo.world"));
        const QString patternFile = folder.filePath(QStringLiteral("undo.rle"));
        // A live cell, 51 with the usual tail of 50, and one that is still fading, so that opening
        // the file brings values which a plain pattern would not have.
        World saved{};
        saved[3][3] = 51;
        saved[4][4] = 12;
        QVERIFY(!SaveWorldFile(saved, worldFile.toStdString()));
        WriteText(patternFile, GliderRle);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(GliderRle));
        ShowForm();
        MakeBoardWithHistory();
        // Pasting is done before the snapshot because it records nothing in the history. Only the
        // stamp that follows is the action to be undone.
        if (action == "paste stamp") {
            form->EditPaste();
        }
        const Snapshot before = Snapshot::Take(*form);

        if (action == "toggle") {
            // With cells of 5 pixels, the point 52,77 lies in cell 10,15.
            QTest::mousePress(form->PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(52, 77));
        } else if (action == "stamp" || action == "paste stamp") {
            QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(202, 303));
        } else if (action == "Rand") {
            form->ButtonRandom->click();
        } else if (action == "Dead") {
            form->ButtonDead->click();
        } else if (action == "Beginning World") {
            form->ButtonRecallBeginningWorld->click();
        } else if (action.startsWith("open")) {
            // The words of the row's name choose both file and button. "open a pattern as the
            // beginning world" holds pattern and beginning, so the RLE file goes in through the
            // beginning button; "open a world file" holds neither and takes the world file to the
            // current board.
            AnswerFileDialog(action.contains("pattern") ? patternFile : worldFile);
            (action.contains("beginning") ? form->ButtonOpenBeginning : form->ButtonOpenCurrentWorld)->click();
        } else if (action == "tail change") {
            form->TrackBarTail->setValue(20);
        } else if (action == "tail key") {
            Key(Qt::Key_BracketRight, Qt::NoModifier, form.get());
        } else if (action == "step") {
            form->ButtonStep->click();
        } else if (action == "run") {
            StopAfter(40);
            form->ButtonRun->click();
        } else if (action == "drop a file") {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(patternFile)});
            // A drop is made of two events, first the enter that offers the data and then the drop
            // itself. Both refer to the same mime data, which lives on the stack until the two
            // have been delivered.
            QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &enter);
            QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &drop);
        }
        const Snapshot after = Snapshot::Take(*form);
        // An action without effect would make the undo checks below pass for nothing.
        QVERIFY2(!(after == before), "the action changed nothing");
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));

        // Two rounds, so that states which have been undone and redone once are still exact the
        // second time. The first round redoes with Ctrl+Shift+Z and the second with Ctrl+Y. The
        // fields are compared one by one before the whole, so that a failure says which of them is
        // wrong.
        for (int round = 0; round < 2; ++round) {
            Key(Qt::Key_Z, Qt::ControlModifier, form.get());
            const Snapshot undone = Snapshot::Take(*form);
            QVERIFY(undone.current == before.current);
            QVERIFY(undone.next == before.next);
            QVERIFY(undone.beginning == before.beginning);
            QCOMPARE(undone.generation, before.generation);
            QCOMPARE(undone.counter, before.counter);
            QCOMPARE(undone.population, before.population);
            QVERIFY(Snapshot::Take(*form) == before);
            QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
            Key(round == 0 ? Qt::Key_Z : Qt::Key_Y,
                round == 0 ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier, form.get());
            QVERIFY(Snapshot::Take(*form) == after);
            QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
        }
    }

    void undoingAStepStepsBackOneGenerationExactly()
    {
        ShowForm();
        MakeBoardWithHistory();
        // Edited cells count down from the values they had: undo keeps that.
        QTest::mousePress(form->PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(252, 252));
        const Snapshot edited = Snapshot::Take(*form);
        for (int i = 0; i < 5; ++i) {
            form->ButtonStep->click();
        }
        for (int i = 0; i < 5; ++i) {
            form->EditUndo();
        }
        QVERIFY(Snapshot::Take(*form) == edited);
        for (int i = 0; i < 5; ++i) {
            form->EditRedo();
        }
        // The test computes the same five generations by itself, from the boards the snapshot
        // kept. The next world starts as the snapshot's own and not as an empty one, because the
        // step takes both boards and after an edit they can hold different values. Five redos have
        // to end on the same cells, at the edited generation plus five.
        World current = edited.current, next = edited.next;
        for (int i = 0; i < 5; ++i) {
            ComputeNextGeneration(current, next, TailLength, BoardRule);
            current = next;
        }
        QCOMPARE(CurrentWorld, current);
        QCOMPARE(Generation, edited.generation + 5);
    }

    void undoDuringARunStopsItAndGoesBackToItsStart()
    {
        ShowForm();
        MakeBoardWithHistory();
        const Snapshot start = Snapshot::Take(*form);
        Snapshot stopped = start;
        // Snapshot and undo happen in one callback, so no generation can pass between them. What
        // is kept in stopped is therefore the end of the run, and the redo further down has to
        // bring back exactly that board. The run counts as one action however many generations it
        // went through.
        QTimer::singleShot(60, form.get(), [&] {
            stopped = Snapshot::Take(*form);
            form->EditUndo();
        });
        StopAfter(20000);
        form->ButtonRun->click();
        QVERIFY(!form->IsRunning());
        QVERIFY(!form->TrackBarTail->isHidden());
        QVERIFY(Snapshot::Take(*form) == start);
        QVERIFY(stopped.generation > start.generation);
        form->EditRedo();
        QVERIFY(Snapshot::Take(*form) == stopped);
    }

    void aNewActionDropsWhatCouldBeRedone()
    {
        ShowForm();
        MakeBoardWithHistory();
        const Snapshot start = Snapshot::Take(*form);
        form->ButtonDead->click();
        form->EditUndo();
        QVERIFY(Snapshot::Take(*form) == start);
        form->ButtonStep->click();
        const Snapshot stepped = Snapshot::Take(*form);
        form->EditRedo(); // nothing left to redo: the Dead is gone
        QVERIFY(Snapshot::Take(*form) == stepped);
        // A single undo leads from the step straight to the start, so the dropped Dead has left no
        // entry in between.
        form->EditUndo();
        QVERIFY(Snapshot::Take(*form) == start);
    }

    void savesAndFailedOpensRecordNothing()
    {
        const QString damaged = folder.filePath(QStringLiteral("damaged.txt"));
        WriteText(damaged, "this is no pattern\n");
        ShowForm();
        form->ButtonDead->click();
        // Measured after one action that did count. Then follow a save, an open of a missing file,
        // an open of a damaged one as the beginning world, and a stamp in the last column, where
        // the creature does not fit. None of the four may make the history deeper.
        const std::size_t depth = form->UndoHistory().UndoDepth();
        AnswerFileDialog(folder.filePath(QStringLiteral("saved.world")));
        form->ButtonSaveCurrentWorld->click();
        QString message;
        CatchMessage(message);
        AnswerFileDialog(folder.filePath(QStringLiteral("no such file")));
        form->ButtonOpenCurrentWorld->click();
        QVERIFY(message.contains(QStringLiteral("no such file")));
        // The system's reason comes without a full stop; the message ends with one.
        QVERIFY2(message.endsWith(u'.') && !message.endsWith(QStringLiteral("..")), qPrintable(message));
        message.clear();
        CatchMessage(message);
        AnswerFileDialog(damaged);
        form->ButtonOpenBeginning->click();
        QVERIFY(!message.isEmpty());
        QVERIFY2(message.endsWith(u'.') && !message.endsWith(QStringLiteral("..")), qPrintable(message));
        QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(99 * 5, 0)); // does not fit
        QCOMPARE(form->UndoHistory().UndoDepth(), depth);
    }

    void historyStaysWithinItsBound()
    {
        ShowForm();
        // A thousand steps are more than the history may hold within its limit of bytes, so the
        // depth has to stay below a thousand. The ten undos then show which entries went: the
        // newest are still there and lead back one generation at a time, from 1000 to 990.
        for (int i = 0; i < 1000; ++i) {
            Key(Qt::Key_S, Qt::NoModifier, form.get());
        }
        QCOMPARE(Generation, 1000);
        QVERIFY(form->UndoHistory().Bytes() <= History::DefaultLimit);
        QVERIFY(form->UndoHistory().UndoDepth() < 1000);
        for (int i = 0; i < 10; ++i) {
            form->EditUndo();
        }
        QCOMPARE(Generation, 990);
    }

    // ---------------------------------------------------------------- numbers and marks

    void populationNumbersFollowTheBoard()
    {
        const QString patternFile = folder.filePath(QStringLiteral("numbers.rle"));
        WriteText(patternFile, GliderRle);
        ShowForm();
        QCOMPARE(form->PopulationGraph->Population(), CountLive());
        // The actions build on each other: the undo, for example, takes back the opening of the
        // file just before it. After each one the number shown is compared with a count of the
        // cells.
        const std::function<void()> actions[] = {
            [&] { form->ButtonStep->click(); },
            [&] { form->ButtonDead->click(); },
            [&] { QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(100, 100)); },
            [&] { QTest::mousePress(form->PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300)); },
            [&] {
                AnswerFileDialog(patternFile);
                form->ButtonOpenCurrentWorld->click();
            },
            [&] { form->EditUndo(); },
            [&] { form->ButtonRandom->click(); },
            [&] { form->TrackBarTail->setValue(10); },
        };
        int k = 0;
        for (const auto& action : actions) {
            action();
            // Prints the position of the action in the list, counted from 0, since the functions
            // have no names to show.
            QVERIFY2(form->PopulationGraph->Population() == CountLive(), qPrintable(QString::number(k)));
            ++k;
        }
        // With no run going there is no speed to show, and the rate is -1.
        QCOMPARE(form->PopulationGraph->Rate(), -1.0);
        double rateWhileRunning = -1;
        // Read at 600 ms, while the run still has 100 ms to go. The value starts at -1, so a timer
        // that never fired fails the check below just as a missing rate does.
        QTimer::singleShot(600, form.get(), [&] { rateWhileRunning = form->PopulationGraph->Rate(); });
        StopAfter(700);
        form->ButtonRun->click();
        QVERIFY(rateWhileRunning > 0);
        QCOMPARE(form->PopulationGraph->Rate(), -1.0);
        QCOMPARE(form->PopulationGraph->Population(), CountLive());
        // It sits in the free strip and leaves every control where it was.
        QVERIFY(QRect(531, 198, 132, 71).contains(form->PopulationGraph->geometry()));
    }

    void populationGraphShowsTheWholeRunAndFollowsUndo()
    {
        ShowForm();
        form->TrackBar1->setValue(0);
        // The populations the run will go through, from the board it starts
        // on, stepped by the test.
        TestBoard expected;
        expected.current = CurrentWorld;
        expected.next = NextWorld;
        expected.tail = TailLength;
        constexpr int Generations = 3000;
        std::vector<int> populations{CountLive()};

        QTimer watch;
        // An interval of zero makes the timer fire whenever the event loop has nothing else to do.
        // It therefore looks at the generation again and again during the run and presses Stop
        // once 3000 is reached.
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, form.get(), [this] {
            if (Generation >= Generations) {
                form->ButtonStop->click();
            }
        });
        watch.start();
        form->ButtonRun->click();
        watch.stop();
        // The stop lands between two rounds, after as many generations as
        // the machine managed; the test steps as far.
        const std::int32_t ran = Generation;
        QVERIFY(ran >= Generations);
        // Once the live cells come back (a soup on the torus often settles
        // within the run), the graph shows the generations up to there.
        std::set<CellSet> seen{expected.LiveCells()};
        bool settled = false;
        // Steps the test's own board as far as the window got. The list of populations ends with
        // the first generation whose live cells were seen before, and that generation is still
        // included: if generation 3 repeats generation 1, the list holds generations 0 to 3.
        // Stepping goes on after that, as the population at the very end of the run is needed too.
        // Fading cells play no part, since the sets hold live cells only.
        for (int k = 0; k < ran; ++k) {
            expected.Step();
            if (!settled) {
                populations.push_back(static_cast<int>(expected.LiveCells().size()));
                settled = !seen.insert(expected.LiveCells()).second;
            }
        }
        const int last = static_cast<int>(expected.LiveCells().size());

        // Every column the lowest and highest of the generations it covers,
        // the whole run (or the way to its cycle) across the graph's width.
        const auto graphShowsTheRun = [&] {
            const PopulationView& shown = form->PopulationGraph->Shown();
            QCOMPARE(shown.Generations, std::uint64_t{populations.size()});
            QCOMPARE(static_cast<int>(shown.Columns.size()), form->PopulationGraph->GraphArea().width());
            std::uint64_t next = 0;
            // The columns have to cover the generations without gap or overlap. Last belongs to
            // the column, so the end iterator is one beyond it: a column from 4 to 6 looks at
            // three populations, and the next one has to begin at 7.
            for (const PopulationColumn& column : shown.Columns) {
                QCOMPARE(column.First, next);
                const auto from = populations.begin() + static_cast<std::ptrdiff_t>(column.First);
                const auto to = populations.begin() + static_cast<std::ptrdiff_t>(column.Last) + 1;
                QCOMPARE(column.Lowest, *std::min_element(from, to));
                QCOMPARE(column.Highest, *std::max_element(from, to));
                next = column.Last + 1;
            }
            QCOMPARE(next, std::uint64_t{populations.size()});
            QCOMPARE(shown.Largest, *std::max_element(populations.begin(), populations.end()));
        };
        graphShowsTheRun();

        // A reset starts a graph of its own; undo brings the run's back.
        form->ButtonDead->click();
        // A dead board is generation 0 of a new graph, one generation with nobody alive.
        QCOMPARE(form->PopulationGraph->Shown().Generations, std::uint64_t{1});
        QCOMPARE(form->PopulationGraph->Shown().Largest, 0);
        Key(Qt::Key_Z, Qt::ControlModifier, form.get());
        QCOMPARE(Generation, ran);
        graphShowsTheRun();

        // Undoing the run shows its first generation; redo the run again.
        Key(Qt::Key_Z, Qt::ControlModifier, form.get());
        // The first Ctrl+Z took back the Dead and this second one the run. The run's graph has to
        // survive in the history, because the redo below shows all its columns again without
        // running anything.
        QCOMPARE(Generation, 0);
        QCOMPARE(form->PopulationGraph->Shown().Generations, std::uint64_t{1});
        QCOMPARE(form->PopulationGraph->Shown().Columns.front().Highest, populations.front());
        Key(Qt::Key_Y, Qt::ControlModifier, form.get());
        graphShowsTheRun();
        QCOMPARE(form->PopulationGraph->Population(), last);
    }

    // Calm mode: a new board fades in, the one before showing through less
    // and less, and once the fade is over the screen is the picture; a run's
    // pictures reach the screen at most three times a second.
    void calmModeFadesANewBoardInAndHoldsPictures()
    {
        ShowForm();
        Key(Qt::Key_K);
        QVERIFY(form->PaintBox1->Calm());
        form->ButtonDead->click();
        // Waits for the fade to the dead board to finish, so the screen is black when the random
        // board starts to come in. The mask in the next line leaves out the alpha byte.
        QTest::qWait(TPaintBox::FadeMilliseconds + 100);
        QCOMPARE(form->PaintBox1->grab().toImage().pixel(250, 250) & 0xFFFFFFU, 0U);
        form->ButtonRandom->click();
        // Some way into the fade, well before its end.
        QTest::qWait(TPaintBox::FadeMilliseconds / 8);
        const QImage during = form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage& picture = form->PaintBox1->Picture();
        // Counts cells whose colour on screen is neither the black of the old board nor the colour
        // they will end in, which is what a blend of two pictures gives. One pixel per cell is
        // enough, as a cell has a single colour. More than 1000 of the 10000 cells must be on
        // their way.
        int between = 0;
        for (int y = 0; y < BoardPixels; y += CellSize) {
            for (int x = 0; x < BoardPixels; x += CellSize) {
                const QRgb seen = during.pixel(x, y) & 0xFFFFFFU;
                between += seen != 0U && seen != (picture.pixel(x, y) & 0xFFFFFFU) ? 1 : 0;
            }
        }
        QVERIFY2(between > 1000, qPrintable(QString::number(between)));
        QTRY_COMPARE_WITH_TIMEOUT(form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                  picture.convertToFormat(QImage::Format_RGB32), 20000);

        // A step just after a picture waits for its turn.
        QTest::qWait(TPaintBox::CalmMilliseconds + 50);
        form->ButtonStep->click();
        // After the wait a picture is due, so the first step may be shown at once. The second
        // falls within the same interval and has to be held back, which is why the screen and the
        // newest picture differ in the next line and agree only later.
        form->ButtonStep->click();
        QVERIFY(form->PaintBox1->Shown() != picture);
        QTRY_VERIFY_WITH_TIMEOUT(form->PaintBox1->Shown() == picture, 20000);
        Key(Qt::Key_K);
        QVERIFY(!form->PaintBox1->Calm());
    }

    // A lone spaceship is named once it comes back moved, in the words the
    // page and --identify use; with W on, a go-to far ahead stops where the
    // board repeats, and the counter's tooltip says why.
    void aSpaceshipIsNamedEarlyAndAGoToThatSettlesSaysWhy()
    {
        ShowForm();
        // Own is the ship's period, after which it has the same form in another place. Board is
        // the number of generations until the whole board is as it was.
        struct Ship {
            std::vector<const char*> Picture;
            int Own;
            int Board;
            const char* Words;
        };
        // The second number follows from the first: the glider moves one cell in 4 generations and
        // needs 100 such moves to come back to its place on a board of 100 cells, so 400. The
        // other ship takes 10 generations for a cell, so 1000. The wide number is written with a
        // thin space between the thousands.
        const Ship ships[] = {
            {{".O.", "..O", "OOO"}, 4, 400, "c/4 diagonal, period 4, moves 1,1; the board repeats every 400"},
            {{".OO..OO.", "...OO...", "...OO...", "O.O..O.O", "O......O", "........", "O......O", ".OO..OO.",
              "..OOOO..", "........", "...OO...", "...OO..."},
             10,
             1000,
             "c/10 orthogonal, period 10, moves 0,-1; the board repeats every 1\u2009000"},
        };
        for (const Ship& ship : ships) {
            form->ButtonDead->click();
            for (std::size_t j = 0; j < ship.Picture.size(); ++j) {
                for (int i = 0; ship.Picture[j][i] != '\0'; ++i) {
                    if (ship.Picture[j][i] == 'O') {
                        // Draws the picture cell by cell, with its top-left corner at cell 40,40.
                        // Adding 2 aims at the middle of a cell of 5 pixels: cell 40 is clicked at
                        // pixel 202.
                        QTest::mouseClick(form->PaintBox1, Qt::LeftButton, Qt::NoModifier,
                                          QPoint((40 + i) * 5 + 2, (40 + static_cast<int>(j)) * 5 + 2));
                    }
                }
            }
            // The words must still be missing before each step, so the name has to appear with the
            // last step of the period and no earlier: for the glider there is nothing at
            // generations 0 to 3, and the name comes at 4.
            for (int step = 1; step <= ship.Own; ++step) {
                QCOMPARE(form->PopulationGraph->SettledWords(), QString());
                form->ButtonStep->click();
            }
            const QString said = QString::fromUtf8("settled at 0 \u00B7 ") + QString::fromUtf8(ship.Words);
            QCOMPARE(form->PopulationGraph->SettledWords(), said);

            // Stopping when settled is turned on only for the go-to. Left on, it would put its own
            // words in the graph and spoil the check for empty words with the next ship, so the
            // same key is pressed again at the end of the round. Generation 5000 lies beyond 400
            // and 1000, so the run has to stop early in both cases.
            Key(Qt::Key_W);
            form->EditIterations->setText(QStringLiteral("5000"));
            StopAfter(60000);
            QTest::keyClick(form->EditIterations, Qt::Key_Return);
            QVERIFY(!form->IsRunning());
            QCOMPARE(Generation, ship.Board);
            QCOMPARE(QToolTip::text(), said + QStringLiteral(": stopped before generation 5\u2009000"));
            Key(Qt::Key_W);
        }
    }

    // W turns stop when settled on: a run at Fast ends on the generation
    // where a brute-force search of the same soup sees the cycle close once,
    // and the graph says so and marks where the cycle starts.
    void stopWhenSettledEndsARunWhereTheCycleCloses()
    {
        ShowForm();
        form->TrackBar1->setValue(0);
        TestBoard expected;
        expected.current = CurrentWorld;
        expected.next = NextWorld;
        expected.tail = TailLength;
        std::map<CellSet, int> seen;
        std::vector<int> populations;
        int closes = 0;
        // Looks for the first generation whose live cells have appeared before. The loop has no
        // limit of its own and needs none: a finite board has finitely many sets of live cells and
        // each leads to one next set, so one of them must come again. That generation is where the
        // window has to stop.
        for (int g = 0;; ++g) {
            populations.push_back(static_cast<int>(expected.LiveCells().size()));
            const auto [it, fresh] = seen.emplace(expected.LiveCells(), g);
            if (!fresh) {
                closes = g;
                break;
            }
            expected.Step();
        }
        form->ButtonRun->setFocus();
        Key(Qt::Key_W);
        QCOMPARE(form->PopulationGraph->SettledWords(), QStringLiteral("stops when settled"));
        StopAfter(60000);
        form->ButtonRun->click();
        QVERIFY(!form->IsRunning());
        QCOMPARE(Generation, closes);
        QVERIFY(form->PopulationGraph->SettledWords().startsWith(QStringLiteral("settled at ")));
        QVERIFY(form->PopulationGraph->SettledColumn() >= 0);
        QCOMPARE(form->PopulationGraph->toolTip(), form->PopulationGraph->SettledWords());

        // Off again, a run from the same board goes past that generation.
        Key(Qt::Key_W);
        form->ButtonRecallBeginningWorld->click();
        QVERIFY(form->PopulationGraph->SettledWords().isEmpty());
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, form.get(), [&] {
            // Far beyond the generation where the cycle closed, so a run that still stopped there
            // could not reach it. If it does stop early, the click below returns and the check
            // after it fails.
            if (Generation > 10 * closes + 20000) {
                form->ButtonStop->click();
            }
        });
        watch.start();
        StopAfter(60000);
        form->ButtonRun->click();
        watch.stop();
        QVERIFY(Generation > 10 * closes + 20000);

        // Long past one whole cycle, the graph shows the way there,
        // generations 0 .. G + P, each column its generations' extremes.
        const PopulationView& shown = form->PopulationGraph->Shown();
        // Generations 0 to closes, both ends included, are closes + 1 in number; a cycle that
        // closes at 12 gives 13. The graph is no longer than that although the run went on for
        // many more.
        QCOMPARE(shown.Generations, std::uint64_t(closes) + 1);
        // A way shorter than the graph is wide gets one column for each generation; a longer one
        // is pressed into the width, several generations to a column.
        QCOMPARE(static_cast<int>(shown.Columns.size()),
                 std::min(closes + 1, form->PopulationGraph->GraphArea().width()));
        for (const PopulationColumn& column : shown.Columns) {
            const auto from = populations.begin() + static_cast<std::ptrdiff_t>(column.First);
            const auto to = populations.begin() + static_cast<std::ptrdiff_t>(column.Last) + 1;
            QCOMPARE(column.Lowest, *std::min_element(from, to));
            QCOMPARE(column.Highest, *std::max_element(from, to));
        }
        QVERIFY(form->PopulationGraph->SettledColumn() >= 0);
    }

    void liveMarksShowOnlyOnLiveCells()
    {
        ShowForm();
        MakeBoardWithHistory();
        // A copy taken before the marks go on. The last line of the test compares with it, which
        // works because the three undos bring back this very board.
        const QImage plain = form->PaintBox1->Picture();
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));

        // A mark is the middle 3 x 3 pixels of a live cell in mid grey.
        auto marksAreRight = [this] {
            const QImage& picture = form->PaintBox1->Picture();
            int marked = 0;
            for (int x = 0; x < WorldSize; ++x) {
                for (int y = 0; y < WorldSize; ++y) {
                    const Colour colour = CellColour(CurrentWorld[x][y], TailLength);
                    const QRgb cell = qRgb(colour.Red, colour.Green, colour.Blue);
                    const bool live = CurrentWorld[x][y] == LiveValue();
                    for (int i = 0; i < CellSize; ++i) {
                        for (int j = 0; j < CellSize; ++j) {
                            // Of the pixels 0 to 4 of a cell, 1 to 3 are its middle in both
                            // directions, which leaves a border one pixel wide in the cell's own
                            // colour.
                            const bool middle = i >= 1 && i <= 3 && j >= 1 && j <= 3;
                            if (picture.pixel(x * CellSize + i, y * CellSize + j) !=
                                (live && middle ? qRgb(128, 128, 128) : cell)) {
                                // Minus one stands for a wrong pixel. CountLive cannot be
                                // negative, so the comparison after each action checks the number
                                // of marks and the whole picture at once.
                                return -1;
                            }
                        }
                    }
                    marked += live ? 1 : 0;
                }
            }
            return marked;
        };
        Key(Qt::Key_L, Qt::NoModifier, form.get());
        QCOMPARE(marksAreRight(), CountLive());
        QVERIFY(CountLive() > 0);
        form->ButtonStep->click();
        QCOMPARE(marksAreRight(), CountLive());
        form->TrackBarTail->setValue(30);
        QCOMPARE(marksAreRight(), CountLive());
        QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
        QCOMPARE(marksAreRight(), CountLive());
        form->EditUndo();
        form->EditUndo();
        // Three undos for three actions: the stamp, the new tail and the step. Marks are a way of
        // showing the board and not an action, so they stay on through all of them.
        form->EditUndo();
        QCOMPARE(marksAreRight(), CountLive());
        Key(Qt::Key_L, Qt::NoModifier, form.get());
        QCOMPARE(form->PaintBox1->Picture(), plain); // every pixel as before the marks
    }

    // ---------------------------------------------------------------- dialogs leave nothing behind

    void nothingOfAFileDialogStaysOnScreen()
    {
        const QString path = folder.filePath(QStringLiteral("completion-target.world"));
        QVERIFY(!SaveWorldFile(World{}, path.toStdString()));
        // A second name with the same beginning, so that typing "completion" leaves the completer
        // two files to offer.
        WriteText(folder.filePath(QStringLiteral("completion-other.world")), "0");
        ShowForm();
        bool popupShown = false;
        WhenDialogOpens<QFileDialog>([&](QFileDialog* dialog) {
            // Whatever goes wrong below, the dialog closes.
            QTimer::singleShot(15000, dialog, &QDialog::reject);
            dialog->setDirectory(folder.path());
            // The names complete once the folder has been read.
            auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            // The dialog's file model reads the folder in the background. Typing before the two
            // names are in it could leave the completer with nothing to show. When one of these
            // waits fails it leaves only this handler, and the timer set above then closes the
            // dialog.
            QTRY_VERIFY_WITH_TIMEOUT(list->model()->rowCount(list->rootIndex()) >= 2, 5000);
            QLineEdit* edit = FileNameEdit(dialog);
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("completion"));
            QTRY_VERIFY_WITH_TIMEOUT(edit->completer() && edit->completer()->popup()->isVisible(), 5000);
            // Reached only when both waits succeeded. The check after the click needs it, since
            // without a popup the test would prove nothing about one being left on screen.
            popupShown = true;
            edit->setText(path);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        form->ButtonOpenCurrentWorld->click();
        QVERIFY(popupShown);
        // Lets events that are still waiting be handled before the windows are looked at.
        QCoreApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QVERIFY2(window == form.get() || !window->isVisible(), qPrintable(window->metaObject()->className()));
        }
    }

    // ---------------------------------------------------------------- patterns

    void openingAPatternCentresItOnADeadBoard_data()
    {
        QTest::addColumn<bool>("beginning");
        QTest::newRow("current world") << false;
        QTest::newRow("beginning world") << true;
    }

    void openingAPatternCentresItOnADeadBoard()
    {
        QFETCH(bool, beginning);
        const QString path = folder.filePath(QStringLiteral("blinker.cells"));
        WriteText(path, "!Name: Blinker\nOOO\n");
        ShowForm();
        MakeBoardWithHistory();
        const Snapshot before = Snapshot::Take(*form);
        AnswerFileDialog(path);
        (beginning ? form->ButtonOpenBeginning : form->ButtonOpenCurrentWorld)->click();

        // 3 x 1 cells: the top-left cell at ((100 - 3) / 2, (100 - 1) / 2).
        const CellSet blinker{{48, 49}, {49, 49}, {50, 49}};
        if (beginning) {
            QCOMPARE(LiveCells(BeginningWorld), blinker);
            // Zero is a cell that is fully dead. Counting 10000 - 3 of them shows that no fading
            // cell of the former board was left around the pattern.
            QCOMPARE(CountCells(BeginningWorld, 0), WorldSize * WorldSize - 3);
            // The board that was not the target of the open must be as before, and so must its
            // generation.
            QVERIFY(CurrentWorld == before.current && NextWorld == before.next);
            QCOMPARE(Generation, before.generation);
        } else {
            QCOMPARE(LiveCells(CurrentWorld), blinker);
            QCOMPARE(CountCells(CurrentWorld, 0), WorldSize * WorldSize - 3);
            QCOMPARE(NextWorld, CurrentWorld);
            QCOMPARE(Generation, 0);
            QCOMPARE(form->EditIterations->text(), QStringLiteral("0"));
            QVERIFY(BeginningWorld == before.beginning);
        }
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    void aFileThatIsNeitherShowsOneMessageAndChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("says");
        QTest::newRow("a pattern of states its rule lacks") << "multi-state.rle"
                                                            << "x = 3, y = 1, rule = LifeHistory\nA2o!\n"
                                                            << "multi-state";
        QTest::newRow("a Golly script") << "loop.lua"
                                        << "-- A Golly script\nlocal g = golly()\n"
                                        << "holds no world or pattern: it is a Lua script";
        QTest::newRow("an empty file") << "empty.txt"
                                       << ""
                                       << "holds no world or pattern.";
    }

    void aFileThatIsNeitherShowsOneMessageAndChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, says);
        const QString path = folder.filePath(name);
        WriteText(path, text.toStdString());
        ShowForm();
        const Snapshot before = Snapshot::Take(*form);
        // Both ways of opening read the same file, each with a message of its own. The path has to
        // appear in it, so the user knows which file is meant.
        for (QPushButton* open : {form->ButtonOpenCurrentWorld, form->ButtonOpenBeginning}) {
            QString message;
            CatchMessage(message);
            AnswerFileDialog(path);
            open->click();
            QVERIFY2(message.contains(path) && message.contains(says), qPrintable(message));
            QVERIFY(Snapshot::Take(*form) == before);
        }
    }

    // A world file that lacks values opens as far as it goes and says so; one
    // whose rule and tail line is damaged is refused, naming the line.
    void aShortWorldFileSaysSoAndADamagedRuleLineIsRefused()
    {
        const QString shortFile = folder.filePath(QStringLiteral("short.world"));
        WriteText(shortFile, "51 0 51");
        const QString damaged = folder.filePath(QStringLiteral("tail101.world"));
        WriteText(damaged, WorldFileText(World{}) + "rule B3/S23 tail 101\r\n");
        ShowForm();
        form->ButtonDead->click();
        QString message;
        CatchMessage(message);
        AnswerFileDialog(shortFile);
        form->ButtonOpenCurrentWorld->click();
        QVERIFY2(message.contains(shortFile) &&
                     message.contains(QStringLiteral("Read 3 of 10\u2009000 values: line 1 ends the file.")),
                 qPrintable(message));
        // The three values went to 0,0, 0,1 and 0,2, so a file runs along the second index first.
        // The values that are missing count as dead, and the two cells read before the end stay.
        QCOMPARE(LiveCells(CurrentWorld), (CellSet{{0, 0}, {0, 2}}));

        const Snapshot before = Snapshot::Take(*form);
        message.clear();
        CatchMessage(message);
        AnswerFileDialog(damaged);
        form->ButtonOpenCurrentWorld->click();
        QVERIFY2(message.contains(QStringLiteral("World file, line 101: the tail \"101\"")), qPrintable(message));
        QVERIFY(Snapshot::Take(*form) == before);
    }

    void pasteAddsOneChooserItemThatStamps()
    {
        ShowForm();
        form->ButtonDead->click();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(GliderRle));
        Key(Qt::Key_V, Qt::ControlModifier, form.get());
        QCOMPARE(form->ComboBoxCreature->count(), CreatureCount + 1);
        QCOMPARE(form->ComboBoxCreature->itemText(BoardSession::PastedPatternIndex), QStringLiteral("Glider"));
        QCOMPARE(form->ComboBoxCreature->currentIndex(), BoardSession::PastedPatternIndex);
        QCOMPARE(CreatureIndex, BoardSession::PastedPatternIndex);
        for (int i = 0; i < CreatureCount; ++i) {
            QCOMPARE(form->ComboBoxCreature->itemText(i),
                     QString::fromLatin1(CreatureCatalogue[static_cast<std::size_t>(i)].Name.data()));
        }

        // Pixel 101,154 lies in cell 20,30, which becomes the top-left corner of the pattern's
        // box. The glider has no cell in that corner itself, so its first live cell is 21,30. The
        // middle button stamps just as the right one does.
        QTest::mousePress(form->PaintBox1, Qt::MiddleButton, Qt::NoModifier, QPoint(20 * 5 + 1, 30 * 5 + 4));
        QCOMPARE(LiveCells(CurrentWorld), (CellSet{{21, 30}, {22, 31}, {20, 32}, {21, 32}, {22, 32}}));
        // Column 98 plus a width of 3 would end in column 100, and the last is 99. The stamp is
        // refused and not wrapped round the edge, so the five cells from before are still the only
        // ones.
        QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(98 * 5, 50)); // does not fit
        QCOMPARE(CountLive(), 5);

        // A second paste replaces the item; a creature chosen again stamps itself.
        QGuiApplication::clipboard()->setText(QStringLiteral("OO\nOO\n"));
        form->EditPaste();
        QCOMPARE(form->ComboBoxCreature->count(), CreatureCount + 1);
        // Plain cell text without a name line gets a general name, and the number of entries shows
        // that it took the place of the glider.
        QCOMPARE(form->ComboBoxCreature->currentText(), QStringLiteral("Pasted pattern"));
        form->ComboBoxCreature->setCurrentIndex(6);
        QCOMPARE(CreatureIndex, 6);
        form->ComboBoxCreature->setCurrentIndex(BoardSession::PastedPatternIndex);
        QCOMPARE(CreatureIndex, BoardSession::PastedPatternIndex);
        form->ButtonDead->click();
        QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(1, 1));
        QCOMPARE(LiveCells(CurrentWorld), (CellSet{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    }

    void pasteOfTextThatIsNoPatternChangesNothing()
    {
        ShowForm();
        QGuiApplication::clipboard()->setText(QStringLiteral("Dear diary, today I saw a glider."));
        const Snapshot before = Snapshot::Take(*form);
        QString message;
        CatchMessage(message);
        form->EditPaste();
        QVERIFY(!message.isEmpty());
        QCOMPARE(form->ComboBoxCreature->count(), CreatureCount);
        QCOMPARE(CreatureIndex, 0);
        // The clipboard holds text, only no pattern. The chooser keeps its entries and its choice,
        // and the one trace of the attempt is the message.
        QVERIFY(Snapshot::Take(*form) == before);
    }

    // Ctrl+K puts the page's link to the board on the clipboard; a new
    // window given that link shows the same cells, tail and rule, with no
    // history to undo, and a link it cannot read says why over a random board.
    void linkGivesTheSameBoardInANewWindow()
    {
        ShowForm();
        form->ButtonDead->click();
        form->ComboBoxCreature->setCurrentIndex(0);
        // Multiplying by CellSize and adding one pixel gives a point inside the cell: 30,30
        // becomes pixel 151,151.
        QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(30, 30) * CellSize + QPoint(1, 1));
        form->TrackBarTail->setValue(20);
        Key(Qt::Key_K, Qt::ControlModifier, form.get());
        const QString link = QGuiApplication::clipboard()->text();
        const QString page = Text(PageAddress) + QLatin1Char('?');
        QVERIFY2(link.startsWith(page), qPrintable(link));
        // The slash of the rule is written as %2F in the link.
        QVERIFY2(link.endsWith(QStringLiteral("&tail=20&rule=B3%2FS23")), qPrintable(link));
        const CellSet cells = LiveCells(CurrentWorld);
        QCOMPARE(cells.size(), 5U);
        // Moves a set of cells so that its leftmost column and top row are 0: with left and top at
        // 30, cell 31,30 becomes 1,0. The comparison is then about the shape, as the pattern need
        // not lie at the same place on the new board.
        const auto box = [](const CellSet& set) {
            int left = WorldSize, top = WorldSize;
            for (const auto& [x, y] : set) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
            CellSet moved;
            for (const auto& [x, y] : set) {
                moved.insert({x - left, y - top});
            }
            return moved;
        };

        TearDownForm();
        SetUpForm();
        // Given before the form is shown, because the first board is made when it is. The part
        // before the question mark is cut off, since the form takes only the query.
        form->StartFromLink(link.mid(page.size()).toStdString());
        ShowForm();
        QCOMPARE(TailLength, 20);
        QCOMPARE(form->TrackBarTail->value(), 20);
        QCOMPARE(box(LiveCells(CurrentWorld)), box(cells));
        QVERIFY(!form->UndoHistory().CanUndo());
        Key(Qt::Key_K, Qt::ControlModifier, form.get());
        QCOMPARE(QGuiApplication::clipboard()->text(), link);

        TearDownForm();
        SetUpForm();
        QString message;
        CatchMessage(message);
        form->StartFromLink("tail=500");
        ShowForm();
        QTRY_VERIFY(!message.isEmpty());
        QVERIFY2(message.startsWith(QStringLiteral("This link has a problem, so the board is random: tail=")),
                 qPrintable(message));
        // The refused tail is not taken over in part: the tail is the usual 50 and the board a
        // random one.
        QCOMPARE(TailLength, 50);
        QVERIFY(LiveCells(CurrentWorld).size() > 1000);
    }

    void copyThenPasteGivesBackTheSameCells()
    {
        ShowForm();
        form->ButtonDead->click();
        for (const auto& [creature, at] : {std::pair{1, QPoint(30, 30)}, {6, QPoint(40, 40)}, {10, QPoint(50, 45)}}) {
            form->ComboBoxCreature->setCurrentIndex(creature);
            QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier, at * CellSize + QPoint(1, 1));
        }
        // One step before copying, so that the text has to give generation 1 and the board holds
        // fading cells. Copying takes the live ones, and these are what the comparison at the end
        // is about.
        form->ButtonStep->click();
        Key(Qt::Key_C, Qt::ControlModifier, form.get());
        const QString rle = QGuiApplication::clipboard()->text();
        QVERIFY2(rle.startsWith(QStringLiteral("#C Made with Tintwheel, generation 1\n")), qPrintable(rle));
        QVERIFY(rle.contains(QStringLiteral(", rule = B3/S23\n")));
        for (const QString& line : rle.split(QLatin1Char('\n'))) {
            QVERIFY2(line.size() <= 70, qPrintable(line));
        }
        const CellSet copied = LiveCells(CurrentWorld);
        // Finds the top-left corner of the box round the live cells. A stamp puts the pattern's
        // box with its corner on the cell clicked, so this is where it must go for the cells to
        // fall on their old places.
        int left = WorldSize, top = WorldSize;
        for (const auto& [x, y] : copied) {
            left = std::min(left, x);
            top = std::min(top, y);
        }

        form->EditPaste();
        // The pattern waits in the chooser and not on the board, so the board can be cleared after
        // the paste without losing it.
        form->ButtonDead->click();
        QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier,
                          QPoint(left, top) * CellSize + QPoint(1, 1));
        QCOMPARE(LiveCells(CurrentWorld), copied);
    }

    void dropsOpenFilesAndPasteText()
    {
        const QString path = folder.filePath(QStringLiteral("dropped.rle"));
        WriteText(path, GliderRle);
        ShowForm();
        // Sends the enter and then the drop to the form and frees the data afterwards. The caller
        // makes it with new and must not use it again after the call.
        auto drop = [this](QMimeData* data) {
            QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &dropped);
            delete data;
        };
        auto* file = new QMimeData;
        file->setUrls({QUrl::fromLocalFile(path)});
        drop(file);
        QCOMPARE(LiveCells(CurrentWorld), (CellSet{{49, 48}, {50, 49}, {48, 50}, {49, 50}, {50, 50}}));
        QCOMPARE(Generation, 0);

        // Text dropped on the board lands with its top-left corner on the
        // cell under the drop; the form's (100, 100) is board pixel (85, 85).
        form->ButtonDead->click();
        auto* text = new QMimeData;
        text->setText(QStringLiteral("!Name: Block\nOO\nOO\n"));
        drop(text);
        QCOMPARE(form->ComboBoxCreature->currentText(), QStringLiteral("Block"));
        QCOMPARE(CreatureIndex, BoardSession::PastedPatternIndex);
        // Board pixel 85 divided by 5 is cell 17, the corner of the block. The text becomes the
        // chooser's pasted entry and is stamped at once, so no outline is left waiting.
        QCOMPARE(LiveCells(CurrentWorld), (CellSet{{17, 17}, {18, 17}, {17, 18}, {18, 18}}));
        QVERIFY(form->PaintBox1->Outline().isEmpty());
    }

    // ---------------------------------------------------------------- the keys come back, the paste shows

    void theKeysComeBackFromTheFields()
    {
        ShowForm();
        QLineEdit* chooser = form->ComboBoxCreature->lineEdit();
        // A creature picked from the list.
        chooser->setFocus();
        QVERIFY(chooser->hasFocus());
        form->ComboBoxCreature->setCurrentIndex(2);
        // Setting the index from code does not emit activated, which Qt sends only for a choice
        // made by the user. The test emits it so the form sees what it would see after a pick from
        // the list.
        emit form->ComboBoxCreature->activated(2);
        QTRY_VERIFY(!chooser->hasFocus());
        // Sent without a target, so it goes to the widget with the focus. The board is cleared
        // only if the chooser has really let go of it; otherwise the letter would be typed into
        // the field.
        Key(Qt::Key_D);
        QCOMPARE(CountLive(), 0);
        QCOMPARE(form->ComboBoxCreature->currentText(), QStringLiteral("SE Glider"));
        // Escape in the chooser and in the counter.
        for (QWidget* field : {static_cast<QWidget*>(chooser), static_cast<QWidget*>(form->EditIterations)}) {
            // Fills the board again, so that the D below has live cells to clear and an empty
            // count means something.
            form->ButtonRandom->click();
            field->setFocus();
            Key(Qt::Key_Escape, Qt::NoModifier, field);
            QVERIFY(!field->hasFocus());
            Key(Qt::Key_D);
            QCOMPARE(CountLive(), 0);
        }
        // A click on the board.
        chooser->setFocus();
        QTest::mouseClick(form->PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
        QVERIFY(form->PaintBox1->hasFocus());
        Key(Qt::Key_R);
        QVERIFY(CountLive() > 4000);
    }

    // Down and Return in the chooser's text, through the window as a key
    // arrives from the window system (shortcuts first): the next creature is
    // chosen, nothing runs, and the keys are the board's again.
    void returnInTheChooserChoosesAndDoesNothingElse()
    {
        ShowForm();
        form->ButtonDead->click();
        QApplication::setActiveWindow(form.get());
        form->ComboBoxCreature->setFocus();
        QTRY_VERIFY(form->ComboBoxCreature->hasFocus());
        const QString first = form->ComboBoxCreature->currentText();
        // Sent to the window's handle and not to a widget, so that Qt looks through the shortcuts
        // first and only then hands the key to the focus widget. A shortcut on Return or Down that
        // took the key away from the chooser would not be noticed with a key sent to the field.
        QTest::keyClick(form->windowHandle(), Qt::Key_Down);
        // A run that Return started would hold the key's handler: a stop
        // waits for it, and the counter tells.
        QTimer::singleShot(0, form.get(), [this] { form->ButtonStop->click(); });
        QTest::keyClick(form->windowHandle(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!form->IsRunning());
        QCOMPARE(Generation, 0);
        QVERIFY(form->ComboBoxCreature->currentText() != first);
        QTRY_VERIFY(!form->ComboBoxCreature->hasFocus());
        QTest::keyClick(form->windowHandle(), Qt::Key_R);
        QVERIFY(CountLive() > 4000);
    }

    // The counter takes a generation: Return runs the board there, as one
    // action. A glider moves one cell down and right every four generations,
    // so at 40 it is ten cells on.
    void theCounterGoesToAGeneration()
    {
        ShowForm();
        form->ButtonDead->click();
        const CellSet glider{{11, 10}, {12, 11}, {10, 12}, {11, 12}, {12, 12}};
        for (const auto& [x, y] : glider) {
            QTest::mouseClick(form->PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(x * 5 + 2, y * 5 + 2));
        }
        QLineEdit* counter = form->EditIterations;
        counter->setFocus();
        counter->selectAll();
        QTest::keyClicks(counter, QStringLiteral("40"));
        Key(Qt::Key_Return, Qt::NoModifier, counter);
        QTRY_VERIFY(!form->IsRunning());
        QCOMPARE(Generation, 40);
        QCOMPARE(counter->text(), QStringLiteral("40"));
        CellSet moved;
        for (const auto& [x, y] : glider) {
            // Forty generations are ten times the glider's four, so each cell is ten columns and
            // ten rows on.
            moved.insert({x + 10, y + 10});
        }
        QCOMPARE(LiveCells(CurrentWorld), moved);
        QVERIFY(!counter->hasFocus()); // the keys are the board's again
        // One action: one undo takes it all back.
        Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Generation, 0);
        QCOMPARE(LiveCells(CurrentWorld), glider);

        // Behind the board, or no generation at all: a message beside the
        // counter says so, the text stays to be put right, nothing moves.
        form->ButtonStep->click();
        form->ButtonStep->click();
        // The board stands at generation 2 when these are typed. 1 is a good number but lies
        // behind, where only undo leads; the others are no generation at all, the last because it
        // is larger than a 32-bit number can be.
        const struct {
            const char* typed;
            const char* says;
        } mistakes[] = {{"1", "Undo"},
                        {"fifty", "not a generation"},
                        {"-3", "not a generation"},
                        {"99999999999", "not a generation"}};
        for (const auto& mistake : mistakes) {
            const World before = CurrentWorld;
            // Puts away the message of the mistake before, so that its text is not taken for the
            // answer to this one.
            QToolTip::hideText();
            counter->setFocus();
            counter->setText(QString::fromLatin1(mistake.typed));
            Key(Qt::Key_Return, Qt::NoModifier, counter);
            QVERIFY(QToolTip::isVisible());
            QVERIFY2(QToolTip::text().contains(QLatin1String(mistake.says)), qPrintable(QToolTip::text()));
            QCOMPARE(Generation, 2);
            QCOMPARE(counter->text(), QString::fromLatin1(mistake.typed));
            QVERIFY(counter->hasFocus());
            QVERIFY(!form->IsRunning());
            QVERIFY(CurrentWorld == before);
        }
    }

    // Escape ends a run to a generation where it is, as Stop does.
    void escapeEndsARunToAGeneration()
    {
        ShowForm();
        SeedRandom(5);
        form->ButtonRandom->click();
        bool stopped = false;
        // Fires as soon as the run handles events for the first time. The goal is the largest
        // generation there is, so without Escape the call that sends Return would go on far too
        // long, and the flag shows that the key was pressed inside it.
        QTimer::singleShot(0, form.get(), [&] {
            Key(Qt::Key_Escape);
            stopped = true;
        });
        form->EditIterations->setText(QString::number(MaxGeneration));
        Key(Qt::Key_Return, Qt::NoModifier, form->EditIterations);
        QVERIFY(stopped);
        QVERIFY(!form->IsRunning());
        QVERIFY(Generation > 0 && Generation < MaxGeneration);
        // The counter gives the generation that was reached and not the goal typed into it.
        QCOMPARE(form->EditIterations->text(), QString::number(Generation));
    }

    void aPasteShowsItsOutlineUntilItIsStamped()
    {
        ShowForm();
        form->ButtonDead->click();
        QGuiApplication::clipboard()->setText(
            QStringLiteral("#N A glider with a name far too long for the chooser\nx = 3, y = 3\nbo$2bo$3o!\n"));
        // The pointer's moves over the board, as the window system reports them.
        auto point = [this](QPoint at) {
            // A move with no button held, sent straight to the board with both its local and its
            // screen position, so the outline has a pointer to follow without a real mouse.
            QMouseEvent move(QEvent::MouseMove, at, form->PaintBox1->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(form->PaintBox1, &move);
        };
        point(QPoint(52, 52));
        Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->PaintBox1->Outline(), QSize(3, 3));
        QCOMPARE(form->ComboBoxCreature->lineEdit()->cursorPosition(), 0); // the name reads from its start
        const QImage picture = form->PaintBox1->Picture();
        // The outline follows the pointer, on screen only.
        point(QPoint(252, 103));
        // The outline snaps to cells: pointer 252,103 is in cell 50,20, whose corner is pixel
        // 250,100, and three cells of 5 pixels make 15 each way.
        QCOMPARE(form->PaintBox1->OutlineRect().value_or(QRect()), QRect(250, 100, 15, 15));
        const QImage shown = form->PaintBox1->grab().toImage();
        QCOMPARE(form->PaintBox1->Picture(), picture);
        // Either of two neighbouring columns may hold the line, so the check does not depend on
        // which pixel the left edge is drawn on.
        QVERIFY(shown.pixel(250, 107) != qRgb(0, 0, 0) || shown.pixel(251, 107) != qRgb(0, 0, 0));
        QCOMPARE(QColor(shown.pixel(257, 107)), QColor(Qt::black)); // inside the box, the board
        QCOMPARE(QColor(shown.pixel(240, 107)), QColor(Qt::black)); // outside it too
        // The stamp lands where the outline was, and the outline goes.
        QTest::mouseClick(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(250, 100));
        QCOMPARE(LiveCells(CurrentWorld), (CellSet{{51, 20}, {52, 21}, {50, 22}, {51, 22}, {52, 22}}));
        QVERIFY(form->PaintBox1->Outline().isEmpty());
        // Escape puts a waiting outline away.
        Key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!form->PaintBox1->Outline().isEmpty());
        Key(Qt::Key_Escape);
        QVERIFY(form->PaintBox1->Outline().isEmpty());
        // So does a creature typed into the chooser: it is what lands now.
        Key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!form->PaintBox1->Outline().isEmpty());
        form->ComboBoxCreature->setEditText(QStringLiteral("SE Glider"));
        QVERIFY(form->PaintBox1->Outline().isEmpty());
    }

    void aClipboardWithNoTextSaysSo()
    {
        ShowForm();
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(image);
        QString message;
        CatchMessage(message);
        Key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(message.contains(QStringLiteral("picture")), qPrintable(message));
        // No pattern is kept from a clipboard that holds only a picture, and the message names
        // what was found there.
        QVERIFY(!form->PastedPattern().has_value());
    }

    void aRunEndedByATailKeyShowsTheTailAgain()
    {
        ShowForm();
        QTimer::singleShot(50, form.get(), [this] { Key(Qt::Key_BracketRight, Qt::NoModifier, form.get()); });
        StopAfter(20000);
        form->ButtonRunClick();
        QVERIFY(!form->IsRunning());
        // The key did its own work besides ending the run: the tail went from 50 to 51, and slider
        // and label are there to show it. isHidden asks whether the widget itself was hidden,
        // which a run does to them.
        QCOMPARE(TailLength, 51);
        QVERIFY(!form->TrackBarTail->isHidden());
        QVERIFY(!form->Label4->isHidden());
    }

    // ---------------------------------------------------------------- rules

    void theRuleIsShownChosenAndUndone()
    {
        ShowForm();
        QCOMPARE(form->ButtonRule->text(), QStringLiteral("Life\nB3/S23"));
        QCOMPARE(form->ButtonRule->geometry(), QRect(533, 481, 129, 39));
        // Ctrl+R opens the dialog; a text that is no rule says why and is
        // not taken.
        bool refused = false;
        QString reason, hidden;
        WhenDialogOpens<QDialog>([&](QDialog* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("RuleDialog"));
            auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("RuleText"));
            text->setText(QStringLiteral("B2/S34H"));
            // Read right after the text is set, as the dialog judges the text while it is typed.
            // The answers are kept in variables of the test and checked after the dialog has
            // closed.
            reason = dialog->findChild<QLabel*>(QStringLiteral("RuleProblem"))->text();
            auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            refused = !ok->isEnabled();
            // A right-to-left override would show "B3/S23" for another text:
            // the field shows it, and the note speaks of what is shown.
            text->setText(QString::fromUtf8("\u202E32S/3B"));
            QCOMPARE(text->text(), QStringLiteral("<U+202E>32S/3B"));
            QVERIFY(!ok->isEnabled());
            hidden = dialog->findChild<QLabel*>(QStringLiteral("RuleProblem"))->text();
            text->setText(QString::fromUtf8("B3\x01/S23"));
            // A control character is shown as its picture from the U+2400 block: character 1
            // becomes U+2401. The rule is meant to be judged by eye, so nothing in it may stay
            // unseen.
            QCOMPARE(text->text(), QString::fromUtf8("B3\u2401/S23"));
            text->setText(QStringLiteral("b36/s23"));
            QVERIFY(ok->isEnabled());
            ok->click();
        });
        const World cells = CurrentWorld;
        Key(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(refused);
        QVERIFY2(reason.contains(QStringLiteral("B2/S34H")), qPrintable(reason));
        QVERIFY2(!hidden.isEmpty() && !hidden.contains(QChar(0x202E)), qPrintable(hidden));
        QCOMPARE(form->ButtonRule->text(), QStringLiteral("HighLife\nB36/S23"));
        // A new rule changes how the board goes on and not the cells it has.
        QCOMPARE(CurrentWorld, cells);
        // A click on the strip opens it too; a pick from the named list.
        WhenDialogOpens<QDialog>([](QDialog* dialog) {
            auto* named = dialog->findChild<QListWidget*>(QStringLiteral("NamedRules"));
            // Found by how the entry begins, so the rest of its text does not matter here.
            const auto found = named->findItems(QStringLiteral("Seeds"), Qt::MatchStartsWith);
            QVERIFY(!found.isEmpty());
            named->setCurrentItem(found.constFirst());
            dialog->accept();
        });
        form->ButtonRule->click();
        QCOMPARE(form->ButtonRule->text(), QStringLiteral("Seeds\nB2/S"));
        // Two choices are two entries in the history: from Seeds back to HighLife, then to Life,
        // and one redo forward to HighLife again. The strip has to follow each time.
        form->EditUndo();
        QCOMPARE(form->ButtonRule->text(), QStringLiteral("HighLife\nB36/S23"));
        form->EditUndo();
        QCOMPARE(form->ButtonRule->text(), QStringLiteral("Life\nB3/S23"));
        form->EditRedo();
        QCOMPARE(form->ButtonRule->text(), QStringLiteral("HighLife\nB36/S23"));
    }

    void copyInOneRulePastedInAnotherSwitchesTheBoard()
    {
        ShowForm();
        form->ButtonDead->click();
        LifeRule highLife;
        std::string error;
        QVERIFY(ParseRule("HighLife", highLife, error));
        // Rule and cells are set behind the window's back, only to have a HighLife board for the
        // copy to read. The rule is put back the same way below, and FormShow then makes the
        // window start afresh.
        BoardRule = highLife;
        for (const auto& [x, y] : {std::pair{10, 10}, {11, 10}, {12, 10}}) {
            CurrentWorld[x][y] = LiveValue();
        }
        Key(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("rule = B36/S23")));
        BoardRule = LifeRule::Conway();
        form->FormShow(); // a fresh board, the strip from the board
        const std::size_t depth = form->UndoHistory().UndoDepth();
        Key(Qt::Key_V, Qt::ControlModifier);
        // The rule comes with the first stamp, not with the paste.
        QCOMPARE(BoardRule, LifeRule::Conway());
        QCOMPARE(form->UndoHistory().UndoDepth(), depth);
        const World before = CurrentWorld;
        QTest::mouseClick(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(102, 102));
        QCOMPARE(BoardRule, highLife);
        QCOMPARE(form->ButtonRule->text(), QStringLiteral("HighLife\nB36/S23"));
        // The rule and the cells came with one stamp and are one entry, so the single undo below
        // takes both back.
        QCOMPARE(form->UndoHistory().UndoDepth(), depth + 1);
        form->EditUndo();
        QCOMPARE(BoardRule, LifeRule::Conway());
        QVERIFY(CurrentWorld == before);
    }

    void aPatternFileOpensAsAPatternToStamp()
    {
        ShowForm();
        form->ButtonDead->click();
        // The world files' dialog keeps no filter and no title of its own.
        QStringList worldFilters;
        QString worldTitle;
        WhenDialogOpens<QFileDialog>([&](QFileDialog* dialog) {
            worldFilters = dialog->nameFilters();
            worldTitle = dialog->windowTitle();
            dialog->reject();
        });
        Key(Qt::Key_O, Qt::ControlModifier, form.get());
        QVERIFY2(!worldFilters.join(QLatin1Char(' ')).contains(QStringLiteral("*.rle")),
                 qPrintable(worldFilters.join('|')));

        const QString path = folder.filePath(QStringLiteral("replicator.rle.gz"));
        // QFile::copy does not overwrite, so an older copy has to go first. The copy gets another
        // name than the pattern has: the chooser must say Glider, from the contents of the file,
        // and not replicator.
        QFile::remove(path);
        QVERIFY(QFile::copy(QStringLiteral(TINTWHEEL_PATTERN_DIR "/glider.rle.gz"), path));
        QStringList filters;
        QString title;
        // Ctrl+Shift+V, and the file's name typed into the dialog that opens.
        auto stampFile = [&](const QString& typed, QString* message = nullptr) {
            // The typed name and the message pointer are copied into the handler, while the lists
            // of filters and titles are filled through references. The message is awaited from
            // inside the handler, just before Return, because the box for a bad file can come only
            // after this dialog has been answered.
            WhenDialogOpens<QFileDialog>([&, typed, message](QFileDialog* dialog) {
                filters = dialog->nameFilters();
                title = dialog->windowTitle();
                FileNameEdit(dialog)->setCompleter(nullptr);
                FileNameEdit(dialog)->setText(typed);
                if (message != nullptr) {
                    CatchMessage(*message);
                }
                QTest::keyClick(FileNameEdit(dialog), Qt::Key_Return);
            });
            Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, form.get());
        };
        const std::size_t depth = form->UndoHistory().UndoDepth();
        stampFile(path);
        QCOMPARE(filters, (QStringList{QStringLiteral("Life patterns (*.rle *.cells *.lif *.life *.mcl *.gz)"),
                                       QStringLiteral("All files (*)")}));
        QCOMPARE(title, QStringLiteral("Open a pattern to stamp"));
        QVERIFY(worldTitle != title);
        // The file is the chooser's last item, chosen, its outline waiting; the board is as it was.
        QCOMPARE(form->ComboBoxCreature->count(), CreatureCount + 1);
        QCOMPARE(form->ComboBoxCreature->currentText(), QStringLiteral("Glider"));
        QCOMPARE(CreatureIndex, BoardSession::PastedPatternIndex);
        QCOMPARE(form->PaintBox1->Outline(), QSize(3, 3));
        QCOMPARE(CountLive(), 0);
        QCOMPARE(form->UndoHistory().UndoDepth(), depth);
        QTest::mouseClick(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(30 * 5 + 2, 40 * 5 + 2));
        QCOMPARE(LiveCells(CurrentWorld), (CellSet{{31, 40}, {32, 41}, {30, 42}, {31, 42}, {32, 42}}));
        QVERIFY(form->PaintBox1->Outline().isEmpty());

        // Its rule comes with the first stamp, and one undo takes back both.
        const QString highLife = folder.filePath(QStringLiteral("highlife.rle"));
        WriteText(highLife, "x = 2, y = 2, rule = B36/S23\n2o$2o!\n");
        stampFile(highLife);
        // This file gives no name for its pattern, so the chooser shows the file's name without
        // its ending.
        QCOMPARE(form->ComboBoxCreature->currentText(), QStringLiteral("highlife"));
        QCOMPARE(BoardRule, LifeRule::Conway());
        const World before = CurrentWorld;
        QTest::mouseClick(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(form->ButtonRule->text(), QStringLiteral("HighLife\nB36/S23"));
        // Five cells of the glider stamped before and four of this block.
        QCOMPARE(CountLive(), 9);
        form->EditUndo();
        QCOMPARE(BoardRule, LifeRule::Conway());
        QVERIFY(CurrentWorld == before);

        // A world file, or a file that is no pattern, says why and changes nothing.
        const QString world = folder.filePath(QStringLiteral("board.world"));
        WriteText(world, "0 51 0 \r\n");
        const QString junk = folder.filePath(QStringLiteral("junk.rle"));
        WriteText(junk, "x = 2, y = 2\n2q!\n");
        for (const auto& [file, says] :
             {std::pair{world, QStringLiteral("world file")}, std::pair{junk, QStringLiteral("holds no pattern")}}) {
            const Snapshot unchanged = Snapshot::Take(*form);
            QString message;
            stampFile(file, &message);
            QVERIFY2(message.contains(says) && message.contains(file),
                     qPrintable(message + QStringLiteral(" / ") + file));
            QVERIFY(Snapshot::Take(*form) == unchanged);
            // A file that was refused does not push out the pattern pasted before it.
            QCOMPARE(form->ComboBoxCreature->itemText(BoardSession::PastedPatternIndex), QStringLiteral("highlife"));
        }
    }

    // A Generations board copied with its dying cells and pasted on a Life
    // board: the first stamp brings the rule and every cell's state.
    void aCopiedGenerationsBoardStampsInItsStates()
    {
        ShowForm();
        form->ButtonDead->click();
        LifeRule starWars;
        std::string error;
        QVERIFY(ParseRule("Star Wars", starWars, error));
        BoardRule = starWars;
        const std::pair<int, int> cells[] = {{10, 10}, {11, 10}, {12, 11}, {10, 12}};
        // Gives the second to fourth cell the states 1, 2 and 3, each turned by GenerationsValue
        // into the number the board uses for it at the present tail. The first cell is set live by
        // hand below; live is state 1, which is why the states expected at the end are 1, 1, 2 and
        // 3.
        for (int state = 1; state <= 3; ++state) {
            CurrentWorld[cells[state].first][cells[state].second] = GenerationsValue(state, TailLength, starWars);
        }
        CurrentWorld[cells[0].first][cells[0].second] = LiveValue();
        Key(Qt::Key_C, Qt::ControlModifier);
        const QString rle = QGuiApplication::clipboard()->text();
        // The cells span columns 10 to 12 and rows 10 to 12, so the box is 3 by 3, dying cells
        // included.
        QVERIFY2(rle.contains(QStringLiteral("x = 3, y = 3, rule = 345/2/4")), qPrintable(rle));
        BoardRule = LifeRule::Conway();
        form->FormShow();
        form->ButtonDead->click();
        Key(Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(40, 60) * CellSize + QPoint(1, 1));
        QCOMPARE(BoardRule, starWars);
        const int states[] = {1, 1, 2, 3};
        for (std::size_t i = 0; i < std::size(cells); ++i) {
            // Moves a cell from the copied box to the stamped one: the corner 10,10 goes to 40,60,
            // so 12,11 is looked for at 42,61.
            const int x = 40 + cells[i].first - 10, y = 60 + cells[i].second - 10;
            QCOMPARE(GenerationsState(CurrentWorld[x][y], TailLength, starWars), states[i]);
        }
        QCOMPARE(CountCells(CurrentWorld, 0), WorldSize * WorldSize - 4);
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    // A pasted pattern with no rule of its own, whose states the board's rule
    // has lost since the paste: a stamp changes nothing and says why.
    void aStampTheBoardsRuleCannotHoldSaysWhy()
    {
        ShowForm();
        form->ButtonDead->click();
        LifeRule brain;
        std::string error;
        QVERIFY(ParseRule("/2/3", brain, error));
        BoardRule = brain;
        // The header names no rule, so the letters are read under the board's own, which has three
        // states: B is state 2 and A is state 1. The rule is then changed directly, which leaves
        // the pasted pattern with a state that Life does not have.
        QGuiApplication::clipboard()->setText(QStringLiteral("x = 3, y = 1\nBA.!"));
        Key(Qt::Key_V, Qt::ControlModifier);
        BoardRule = LifeRule::Conway();
        const World before = CurrentWorld;
        QString message;
        CatchMessage(message);
        QTest::mouseClick(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(40, 60) * CellSize + QPoint(1, 1));
        // Waited for and not checked at once, since the message may come after the click has
        // returned.
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 30000);
        QCOMPARE(message,
                 QStringLiteral("The pattern has 3 states, and the rule it would run under, Life (B3/S23), has 2."));
        QVERIFY(CurrentWorld == before);
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    void theCommandLineFileIsTheFirstBoard_data()
    {
        QTest::addColumn<QString>("contents");
        QTest::addColumn<bool>("readable");
        // The word world is not what the file holds: it tells the test to write one with
        // SaveWorldFile. The missing row has no contents, so no file is written for it.
        QTest::newRow("world file") << QStringLiteral("world") << true;
        QTest::newRow("pattern") << QString::fromLatin1(GliderRle) << true;
        QTest::newRow("damaged") << QStringLiteral("#Life 1.06\n1 two\n") << false;
        QTest::newRow("missing") << QString() << false;
    }

    void theCommandLineFileIsTheFirstBoard()
    {
        QFETCH(QString, contents);
        QFETCH(bool, readable);
        // The row's name is part of the path, so no row finds the file of another, which the
        // missing row depends on.
        const QString path = folder.filePath(QStringLiteral("start-%1").arg(QTest::currentDataTag()));
        World saved{};
        saved[10][10] = 51;
        saved[11][10] = 30; // a fading cell fades on from its own value
        if (contents == "world") {
            QVERIFY(!SaveWorldFile(saved, path.toStdString()));
        } else if (!contents.isEmpty()) {
            WriteText(path, contents.toStdString());
        }
        form->StartFrom(path.toStdString());
        QString message;
        // A message is awaited only where one is expected.
        if (!readable) {
            CatchMessage(message);
        }
        ShowForm();
        QCOMPARE(Generation, 0);
        QCOMPARE(NextWorld, CurrentWorld);
        QVERIFY(!form->UndoHistory().CanUndo());
        if (contents == "world") {
            QCOMPARE(CurrentWorld, saved);
            form->ButtonStep->click();
            // One step takes one off the value of a fading cell, from 30 to 29. Had opening the
            // file reduced cells to live or dead, there would be nothing left to count down.
            QCOMPARE(CurrentWorld[11][10], 29);
        } else if (readable) {
            QCOMPARE(LiveCells(CurrentWorld), (CellSet{{49, 48}, {50, 49}, {48, 50}, {49, 50}, {50, 50}}));
        } else {
            QTRY_VERIFY(message.contains(path));
            QVERIFY(CountLive() > 4000); // the usual random board
        }
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    // The strip names the rule the board starts with, whether it comes from
    // the file, from the command line, or from both at once.
    void theStripNamesTheStartingRule_data()
    {
        QTest::addColumn<QString>("fileRule");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("file") << "B36/S23" << QString() << "HighLife\nB36/S23";
        QTest::newRow("command line") << "B3/S23"
                                      << "B2/S"
                                      << "Seeds\nB2/S";
        QTest::newRow("both the same") << "B36/S23"
                                       << "B36/S23"
                                       << "HighLife\nB36/S23";
        // The command line's rule replaces the file's, with no word about
        // it, even one the board cannot run.
        QTest::newRow("in place of Generations") << "23/3/8"
                                                 << "B2/S"
                                                 << "Seeds\nB2/S";
        QTest::newRow("a Generations file") << "/2/3" << QString() << "Brian's Brain\n/2/3";
        QTest::newRow("a Generations rule given") << "B3/S23"
                                                  << "345/2/4"
                                                  << "Star Wars\n345/2/4";
        QTest::newRow("in place of a hexagonal rule") << "B2/S34H"
                                                      << "HighLife"
                                                      << "HighLife\nB36/S23";
        // A button takes "&" for its key letter: the name shows its own ("&&").
        QTest::newRow("a name with &") << "B3678/S34678" << QString() << "Day && Night\nB3678/S34678";
    }

    void theStripNamesTheStartingRule()
    {
        QFETCH(QString, fileRule);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        const QString path = folder.filePath(QStringLiteral("rule-%1.rle").arg(QTest::currentDataTag()));
        WriteText(path, "x = 3, y = 3, rule = " + fileRule.toStdString() + "\nbo$2bo$3o!\n");
        // Stays empty when the row gives no rule, and then the one in the file counts.
        std::optional<LifeRule> rule;
        if (!given.isEmpty()) {
            std::string error;
            rule.emplace();
            QVERIFY(ParseRule(given.toStdString(), *rule, error));
        }
        form->StartFrom(path.toStdString(), rule);
        // A message would hold the start up: noted and closed, here only.
        QString message;
        QTimer poll;
        // Looks every 10 ms for a message box and closes it, since a modal box would keep ShowForm
        // from returning. The text is kept, and the check at the end demands that there was none.
        connect(&poll, &QTimer::timeout, [&message] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
        });
        poll.start(10);
        ShowForm();
        QCOMPARE(form->ButtonRule->text(), shown);
        // A single & in a button's text turns the next character into a shortcut key. An empty
        // mnemonic shows that the name of the rule gave the button none.
        QVERIFY(QKeySequence::mnemonic(form->ButtonRule->text()).isEmpty());
        QCOMPARE(LiveCells(CurrentWorld), (CellSet{{49, 48}, {50, 49}, {48, 50}, {49, 50}, {50, 50}}));
        QVERIFY2(message.isEmpty(), qPrintable(message));
    }

    // ---------------------------------------------------------------- pictures

    void exportedPictureIsTheBoardAtItsScale_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("1x") << 1;
        QTest::newRow("2x") << 2;
        QTest::newRow("4x") << 4;
    }

    void exportedPictureIsTheBoardAtItsScale()
    {
        QFETCH(int, scale);
        ShowForm();
        MakeBoardWithHistory();
        const Snapshot before = Snapshot::Take(*form);
        const QString path = folder.filePath(QStringLiteral("board-%1x").arg(scale));
        ExportPicture(path, scale);
        const QImage written(path + QStringLiteral(".png")); // the suffix is added
        QCOMPARE(written.size(), QSize(500 * scale, 500 * scale));
        for (int px = 0; px < written.width(); ++px) {
            for (int py = 0; py < written.height(); ++py) {
                // Goes from the pixel back to its cell: at scale 4 a cell is 20 pixels wide, so
                // pixel 1999 belongs to cell 99. A plain comparison is used, with QFAIL only for a
                // mismatch, because at that scale there are four million pixels to look at.
                const Colour colour = CellColour(CurrentWorld[px / (5 * scale)][py / (5 * scale)], TailLength);
                if (written.pixel(px, py) != qRgb(colour.Red, colour.Green, colour.Blue)) {
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(px).arg(py)));
                }
            }
        }
        QVERIFY(Snapshot::Take(*form) == before);
    }

    // With marks shown, the picture written is the window's own painting,
    // each pixel repeated at the scale.
    void exportedPictureWithMarksIsTheWindowsPainting()
    {
        ShowForm();
        MakeBoardWithHistory();
        Key(Qt::Key_L, Qt::NoModifier, form.get());
        QVERIFY(CountLive() > 0);
        const QImage screen = form->PaintBox1->Picture();
        for (const int scale : {1, 2, 4}) {
            const QString path = folder.filePath(QStringLiteral("marks-%1x.png").arg(scale));
            ExportPicture(path, scale);
            // Brought to one format, so that pixel gives comparable values however the PNG was
            // stored.
            const QImage written = QImage(path).convertToFormat(QImage::Format_RGB32);
            QCOMPARE(written.size(), QSize(500 * scale, 500 * scale));
            for (int px = 0; px < written.width(); ++px) {
                for (int py = 0; py < written.height(); ++py) {
                    // Dividing by the scale finds the pixel of the window that was repeated: at
                    // scale 4, column 7 of the file comes from column 1.
                    if (written.pixel(px, py) != screen.pixel(px / scale, py / scale)) {
                        QFAIL(qPrintable(QStringLiteral("%1x: pixel %2,%3").arg(scale).arg(px).arg(py)));
                    }
                }
            }
        }
    }

    // The animation offers the picture's scales, and marks as the window shows them.
    void animationOptionsFollowTheWindow()
    {
        ShowForm();
        for (const bool marks : {false, true}) {
            // The key toggles, so it is pressed only when the window is not yet in the wanted
            // state.
            if (form->PaintBox1->LiveMarks() != marks) {
                Key(Qt::Key_L, Qt::NoModifier, form.get());
            }
            bool offered = false;
            QList<int> scales;
            WhenDialogOpens<QDialog>([&](QDialog* dialog) {
                offered = dialog->findChild<QCheckBox*>(QStringLiteral("LiveMarks"))->isChecked();
                const auto* choice = dialog->findChild<QComboBox*>(QStringLiteral("Scale"));
                for (int i = 0; i < choice->count(); ++i) {
                    scales.append(choice->itemData(i).toInt());
                }
                dialog->reject();
            });
            form->ExportAnimation();
            QCOMPARE(offered, marks);
            QCOMPARE(scales, (QList<int>{1, 2, 4}));
        }
    }

    void exportedAnimationLeavesTheWindowAsItWas()
    {
        ShowForm();
        MakeBoardWithHistory();
        form->TrackBar1->setValue(40);
        const Snapshot before = Snapshot::Take(*form);
        const QImage picture = form->PaintBox1->Picture();
        const QString path = folder.filePath(QStringLiteral("soup.gif"));
        int offeredFrame = 0;
        WhenDialogOpens<QDialog>([&](QDialog* dialog) {
            offeredFrame = dialog->findChild<QSpinBox*>(QStringLiteral("FrameMilliseconds"))->value();
            QCOMPARE(dialog->findChild<QSpinBox*>(QStringLiteral("Generations"))->value(), 200);
            dialog->findChild<QSpinBox*>(QStringLiteral("Generations"))->setValue(30);
            // The file dialog comes after the options have been accepted, so its answer is
            // prepared here, before accept.
            AnswerFileDialog(path);
            dialog->accept();
        });
        Key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier, form.get());
        // The speed slider stood at 40, and the dialog offers that delay as the time for a frame.
        QCOMPARE(offeredFrame, 40);
        QCOMPARE(GifFrames(path), 31);
        QVERIFY(Snapshot::Take(*form) == before);
        QCOMPARE(form->PaintBox1->Picture(), picture);
        // The snapshot does not cover the history, so this looks there: an export that stepped the
        // window's board and then undid it would leave something to redo.
        QVERIFY(!form->UndoHistory().CanRedo());
    }

    // WebP is offered beside GIF, and its file takes its own suffix.
    void animationCanBeWebp()
    {
        ShowForm();
        const QString path = folder.filePath(QStringLiteral("format-choice"));
        QString formats;
        WhenDialogOpens<QDialog>([&](QDialog* dialog) {
            auto* format = dialog->findChild<QComboBox*>(QStringLiteral("Format"));
            for (int i = 0; i < format->count(); ++i) {
                formats += format->itemText(i) + QLatin1Char(';');
            }
            // The second entry, which the check of the formats below pins down as WebP. The path
            // has no suffix, so the file's ending shows which format was used.
            format->setCurrentIndex(1);
            dialog->findChild<QSpinBox*>(QStringLiteral("Generations"))->setValue(4);
            AnswerFileDialog(path);
            dialog->accept();
        });
        form->ExportAnimation();
        QVERIFY2(formats.startsWith(QStringLiteral("GIF;WebP")), qPrintable(formats));
        QVERIFY(!QFile::exists(path + QStringLiteral(".gif")));
        QCOMPARE(WebpFrames(path + QStringLiteral(".webp")), 5);
    }

    // A blinker drawn on a dead board: its loop is two frames, whatever the
    // generations asked for were.
    void loopExportWritesOnePeriod()
    {
        ShowForm();
        form->ButtonDead->click();
        for (const int x : {20, 21, 22}) {
            QTest::mousePress(form->PaintBox1, Qt::LeftButton, Qt::NoModifier, QPoint(5 * x + 2, 5 * 30 + 2));
        }
        const QString path = folder.filePath(QStringLiteral("blinker-loop.gif"));
        int reach = 0;
        WhenDialogOpens<QDialog>([&](QDialog* dialog) {
            dialog->findChild<QCheckBox*>(QStringLiteral("ClosedLoop"))->setChecked(true);
            // Read after the box is ticked: the number then means how far to search for the loop,
            // and 100000 is offered in place of the 200 for a plain animation.
            reach = dialog->findChild<QSpinBox*>(QStringLiteral("Generations"))->value();
            AnswerFileDialog(path);
            dialog->accept();
        });
        form->ExportAnimation();
        QCOMPARE(reach, 100000);
        QCOMPARE(GifFrames(path), 2);
    }

    void cancelledAnimationLeavesNoFile()
    {
        ShowForm();
        const QString path = folder.filePath(QStringLiteral("cancelled.gif"));
        WhenDialogOpens<QDialog>([&](QDialog* dialog) {
            dialog->findChild<QSpinBox*>(QStringLiteral("Generations"))->setValue(10000);
            AnswerFileDialog(path);
            // Set up before the options are accepted, because the progress dialog opens during the
            // export and nothing else would cancel it. 10000 generations keep the export going
            // long enough for it to appear.
            WhenDialogOpens<QProgressDialog>([](QProgressDialog* progress) { progress->cancel(); });
            dialog->accept();
        });
        form->ExportAnimation();
        QVERIFY(!QFile::exists(path));
        // Matches by the beginning of the name, so a partly written file with another ending would
        // be found as well as the GIF itself.
        const QStringList left = QDir(folder.path()).entryList({QStringLiteral("cancelled*")});
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    }

    void exportThatCannotBeWrittenShowsOneMessage()
    {
        ShowForm();
        // The folder in this path is never made, so the file cannot be created there. The message
        // has to name the path, and there must be no file afterwards.
        const QString path = folder.filePath(QStringLiteral("no folder/board.png"));
        QString message;
        AnswerFileDialog(path);
        CatchMessage(message);
        form->ExportPicture();
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY(!QFile::exists(path));
    }
};

int main(int argc, char* argv[])
{
    // Made before the test object, since widgets need an application. Locals go in reverse order,
    // so the test with its folder is gone before the application is.
    TApplication application(argc, argv);
    CommandsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "CommandsTest.moc"
