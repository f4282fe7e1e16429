// The main form under the offscreen platform: its layout, start-up, resets,
// and the run loop driven from timers that fire inside it.
#include "Application.h"
#include "CoreState.h"
#include "Creatures.h"
#include "PaintBox.h"
#include "PopulationGraph.h"
#include "Unit1.h"
#include "WorldFile.h"
#include "FormTestSupport.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// An object whose event handler throws, as a faulty handler of the form would.
class Thrower final : public QObject {
public:
    // True makes the handler throw a std::runtime_error, false an int. The two cover a thrown
    // object that carries a text and one that has none to show.
    explicit Thrower(bool throwException) : exception(throwException) {}

    // The override never calls QObject::event, so whatever reaches this object ends in a throw.
    // Deliver an event to it only where something up the stack catches it.
    bool event(QEvent* /*event*/) override
    {
        if (exception) {
            throw std::runtime_error("the handler broke");
        }
        // An int is not derived from std::exception, so a catch clause for that type misses it and
        // only a catch-all takes it.
        throw 42;
    }

private:
    bool exception;
};

// Ends the whole test run with a failure when the block it guards has not
// finished within the time given: a handler that blocks the thread for good
// fails the suite instead of hanging it.
class Watchdog {
public:
    // The thread starts in the initialiser list and runs against the clock from then on. It uses
    // the mutex, the condition variable and the flag, which works because guard is declared after
    // them and so is constructed last. The pointer what is kept, not the text, so the text must
    // outlive the object; a string literal does.
    Watchdog(const char* what, std::chrono::seconds limit)
        : guard([this, what, limit] {
              std::unique_lock lock(mutex);
              // The predicate covers both a spurious wake-up and a block that finished before the
              // thread came to wait. wait_for gives false only when the limit has passed with done
              // still false.
              if (!finished.wait_for(lock, limit, [this] { return done; })) {
                  std::fprintf(stderr, "FAIL!  : %s did not return within %lld s\n", what,
                               static_cast<long long>(limit.count()));
                  // The thread under test is stuck and cannot unwind, so the process ends at once,
                  // without running destructors or exit handlers. The message goes to stderr first
                  // because nothing after this line runs.
                  std::_Exit(1);
              }
          })
    {
    }
    // Reaching the end of the guarded block disarms the watchdog, also when a failed QVERIFY
    // returns early. The flag is set under the mutex so that the waiting thread cannot miss it
    // between its check and its sleep.
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        // The thread reads this object's members, so it has to be over before they are destroyed.
        // Destroying a std::thread that is still joinable would also terminate the program.
        guard.join();
    }
    // The running thread holds a pointer to this object, so a copy would have no thread of its own
    // to speak for it.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Keep this member last: members are constructed in the order of declaration, and the thread
    // uses the three above from its first moment.
    std::thread guard;
};

} // namespace

// QTest calls the private slots by name through the meta-object. A slot whose name ends in _data
// supplies the rows for the slot it is named after. The boards, Generation, TailLength and
// CreatureIndex are global to the process, so tests change them directly, and the form made anew
// in init is what brings them back to a known state.
class TForm1Test : public FormTest {
    Q_OBJECT

private:
    // Leaves a board at generation 0 whose next step is known: the blinker turns, the block stays
    // as it is. The cells are written straight into the globals, which paints nothing, hence the
    // FormPaint at the end.
    void StartFromBlinkerAndBlock()
    {
        form->ButtonDead->click();
        // The first index is x and the second y, so this blinker stands upright in column 50.
        // After one step it lies across (49,41), (50,41) and (51,41), and its old ends (50,40) and
        // (50,42) start to fade. Both boards get the cells, so that they agree as they do after a
        // reset.
        for (const int y : {40, 41, 42}) {
            CurrentWorld[50][y] = NextWorld[50][y] = LiveValue();
        }
        for (const auto& [x, y] : {std::pair{10, 10}, {10, 11}, {11, 10}, {11, 11}}) {
            CurrentWorld[x][y] = NextWorld[x][y] = LiveValue();
        }
        form->FormPaint();
    }

private slots:
    // QTest runs this once, before the first test. Qt's own file dialog is a widget with a child
    // named fileNameEdit, which is where AnswerFileDialog types; a dialog of the platform would
    // have no such child.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    // QTest calls init and cleanup around each data row as well as around each plain test
    // function, so no row sees the form of the one before.
    void init() { SetUpForm(); }
    void cleanup() { TearDownForm(); }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");

        // Positions are relative to the parent named in the row, so children of a group box count
        // from the box's corner. The form has not been shown when these are checked, which is why
        // the counter still reads " 0" with a leading space; showing the form turns it into "0".
        const struct {
            const char *name, *parent;
            QRect geometry;
            const char* caption;
        } rows[] = {
            {"PaintBox1", "Form1", {15, 15, 500, 500}, ""},
            {"ButtonRun", "Form1", {533, 24, 50, 25}, "Run"},
            {"ButtonStep", "Form1", {599, 24, 50, 25}, "Step"},
            {"ButtonStop", "Form1", {533, 57, 50, 25}, "Stop"},
            {"EditIterations", "Form1", {598, 59, 57, 21}, " 0"},
            {"Label2", "Form1", {533, 91, 20, 13}, "Fast"},
            {"TrackBar1", "Form1", {557, 88, 79, 21}, ""},
            {"Label3", "Form1", {639, 91, 23, 13}, "Slow"},
            {"Label4", "Form1", {535, 126, 120, 13}, "Short - Tail Length - Long"},
            {"TrackBarTail", "Form1", {532, 139, 130, 28}, ""},
            {"ComboBoxCreature", "Form1", {534, 173, 128, 21}, "NW Glider"},
            {"GroupBoxReset", "Form1", {531, 273, 131, 86}, " Reset "},
            {"ButtonRandom", "GroupBoxReset", {10, 17, 50, 25}, "Rand"},
            {"ButtonDead", "GroupBoxReset", {70, 17, 50, 25}, "Dead"},
            {"ButtonRecallBeginningWorld", "GroupBoxReset", {10, 48, 110, 25}, "Beginning World"},
            {"GroupBox2", "Form1", {533, 365, 129, 52}, " Current World "},
            {"ButtonOpenCurrentWorld", "GroupBox2", {10, 17, 50, 25}, "Open"},
            {"ButtonSaveCurrentWorld", "GroupBox2", {70, 17, 50, 25}, "Save"},
            {"GroupBox1", "Form1", {533, 423, 129, 52}, " Beginning World "},
            {"ButtonOpenBeginning", "GroupBox1", {10, 17, 50, 25}, "Open"},
            {"ButtonSaveBeginning", "GroupBox1", {70, 17, 50, 25}, "Save"},
        };
        // The widget's name is also the row's tag, so a failure names the widget and a single one
        // can be run from the command line.
        for (const auto& row : rows) {
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.parent) << row.geometry
                                    << QString::fromLatin1(row.caption);
        }
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);

        // The lookup goes by object name through the whole tree under the form. The parent is
        // compared separately, so a widget with the right name in the wrong box still fails.
        auto* widget = form->findChild<QWidget*>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A label keeps its place and grows to fit its caption.
            QCOMPARE(widget->pos(), geometry.topLeft());
            // The listed width is a lower bound for a label: with a wider font it may be larger,
            // but it must hold the whole caption.
            QVERIFY(widget->width() >= geometry.width() && widget->width() >= label->sizeHint().width());
            QCOMPARE(widget->height(), geometry.height());
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        // Each kind of widget keeps its caption under a different property. The paint box and the
        // sliders match none of these branches, so their text stays empty and equals the empty
        // caption in their rows.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            text = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            text = box->title();
            QCOMPARE(box->palette().color(QPalette::WindowText), QColor(Qt::white));
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            text = edit->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            text = combo->currentText();
        }
        QCOMPARE(text, caption);
    }

    void formAndSettings()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral(" Tintwheel"));
        QCOMPARE(form->geometry(), QRect(183, 77, 682, 526));
        QCOMPARE(form->palette().color(QPalette::Window), QColor(84, 92, 120));
        QCOMPARE(form->font().pixelSize(), 11);

        // The tail slider starts at 50, and the live value is one more than the tail length. That
        // is where the 51 for a live cell in the other tests comes from.
        const struct {
            QSlider* slider;
            int value, tick;
        } sliders[] = {{form->TrackBar1, 0, 25}, {form->TrackBarTail, 50, 10}};
        for (const auto& s : sliders) {
            QCOMPARE(s.slider->minimum(), 0);
            QCOMPARE(s.slider->maximum(), 100);
            QCOMPARE(s.slider->value(), s.value);
            QCOMPARE(s.slider->tickInterval(), s.tick);
            QCOMPARE(s.slider->orientation(), Qt::Horizontal);
        }

        // The order matters as well as the names, because the position in the list is the
        // CreatureIndex. Other tests rely on 2 for the SE Glider, 4 for Rabbits, 6 for the
        // R-Pentomino and 10 for the 187 Spacefiller.
        const QStringList creatures = {
            "NW Glider",   "NE Glider",     "SE Glider",    "SW Glider",           "Rabbits",        "Chemist",
            "R-Pentomino", "Period 6 Star", "Blinker Ship", "Pulsar Puffer Train", "187 Spacefiller"};
        QStringList items;
        for (int i = 0; i < form->ComboBoxCreature->count(); ++i) {
            items << form->ComboBoxCreature->itemText(i);
        }
        QCOMPARE(items, creatures);
        QCOMPARE(form->ComboBoxCreature->currentIndex(), 0);
        QCOMPARE(form->ComboBoxCreature->maxVisibleItems(), 11);
        QVERIFY(form->ComboBoxCreature->isEditable());
    }

    // Presses Tab once for each expected stop and notes which named widget had the focus before
    // the key. Tab moves the focus only in an active window, so the window has to be active before
    // the first key.
    void tabOrder()
    {
        ShowForm();
        QApplication::setActiveWindow(form.get());
        // A QVERIFY that fails inside ShowForm returns from ShowForm alone. Checking again here
        // makes this function stop too, before it walks a focus chain that does not move.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->ButtonRun->setFocus();
        const QStringList expected = {"ButtonRun",
                                      "ButtonStep",
                                      "ButtonStop",
                                      "ButtonRandom",
                                      "ButtonDead",
                                      "ButtonRecallBeginningWorld",
                                      "EditIterations",
                                      "TrackBar1",
                                      "ButtonOpenBeginning",
                                      "ButtonSaveBeginning",
                                      "TrackBarTail",
                                      "ButtonOpenCurrentWorld",
                                      "ButtonSaveCurrentWorld",
                                      "ComboBoxCreature"};
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus != nullptr);
            // The editable combo box focuses its line edit.
            while (focus != nullptr && focus->objectName().isEmpty()) {
                // Climbs from the unnamed inner widget to the nearest ancestor that has a name, so
                // the combo box's line edit is noted as ComboBoxCreature.
                focus = focus->parentWidget();
            }
            visited << (focus != nullptr ? focus->objectName() : QString());
            // The key goes to the widget that really has the focus, not to the named ancestor
            // found above.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
    }

    void startsWithARandomBoardAtGenerationZero()
    {
        ShowForm();
        QCOMPARE(Generation, 0);
        QCOMPARE(form->EditIterations->text(), QStringLiteral("0"));
        // The board has 100 x 100 cells, so these limits accept a random fill of roughly 40 to 60
        // per cent without depending on a seed.
        QVERIFY(CountLive() > 4000 && CountLive() < 6000);
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
        QCOMPARE(BeginningWorld, World{});

        // Only the first show starts the world: hiding and showing again keeps
        // it, and the window's exposure redraws the board from CurrentWorld.
        const World world = CurrentWorld;
        // Pixel (7,7) lies in cell (1,1) at offset (2,2), one of the three points per cell that
        // PictureShowsCurrentWorld reads. The spoilt pixel makes the last check fail until the
        // board has really been redrawn.
        form->PaintBox1->Picture().setPixel(7, 7, qRgb(1, 2, 3));
        form->hide();
        ShowForm();
        QCOMPARE(CurrentWorld, world);
        // The expose event may arrive some time after the show, so the check is repeated while
        // events are processed instead of being made once.
        QTRY_VERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    void resets()
    {
        ShowForm();
        // One fading and one live value, so that a recall which kept only live cells would be
        // noticed.
        BeginningWorld[3][4] = 17;
        BeginningWorld[5][6] = LiveValue();
        const struct {
            QPushButton* button;
            const char* name;
        } buttons[] = {{form->ButtonDead, "Dead"},
                       {form->ButtonRandom, "Rand"},
                       {form->ButtonRecallBeginningWorld, "Beginning World"}};
        // The order of the buttons counts: Beginning World comes last, so the comparison after the
        // loop sees the recalled board and not a random or a dead one.
        for (const auto& b : buttons) {
            // The counter and its text are put out of step with the board first, because on a form
            // just shown both are 0 already and a reset that forgot them would pass.
            Generation = 12;
            form->EditIterations->setText(QStringLiteral("typed"));
            b.button->click();
            QVERIFY2(Generation == 0, b.name);
            QCOMPARE(form->EditIterations->text(), QStringLiteral("0"));
            QVERIFY2(PictureShowsCurrentWorld(*form->PaintBox1), b.name);
            // A reset has to leave both boards alike; the one not on display must not keep cells
            // from before it.
            QCOMPARE(NextWorld, CurrentWorld);
        }
        QCOMPARE(CurrentWorld, BeginningWorld);
        form->ButtonDead->click();
        QCOMPARE(CountLive(), 0);
    }

    void stepRepaintsOnlyChangedCells()
    {
        ShowForm();
        StartFromBlinkerAndBlock();
        // A mark in a cell the step leaves alone: a full repaint would erase it.
        const QRgb mark = qRgb(1, 2, 3);
        // Cell (80,80) is dead with no live neighbour, and cell (10,10) belongs to the block,
        // which is a still life. Neither value changes in the step, so the marks survive if only
        // changed cells are drawn.
        form->PaintBox1->Picture().setPixel(80 * CellSize + 2, 80 * CellSize + 2, mark);
        form->PaintBox1->Picture().setPixel(10 * CellSize + 1, 10 * CellSize + 1, mark);

        form->ButtonStep->click();
        // Gives a repaint that the step might have queued the chance to run, so that it would wipe
        // the marks before they are read.
        QCoreApplication::processEvents();

        QCOMPARE(Generation, 1);
        QCOMPARE(form->EditIterations->text(), QStringLiteral("1"));
        const QImage& picture = form->PaintBox1->Picture();
        QCOMPARE(picture.pixel(80 * CellSize + 2, 80 * CellSize + 2), mark);
        QCOMPARE(picture.pixel(10 * CellSize + 1, 10 * CellSize + 1), mark);
        // The blinker's upper end (50,40) was live at 51 and has just died, so it holds 50, the
        // first value of the tail under tail length 50. The cell at (49,41) was born in the same
        // step and is white.
        const Colour fading = TailColour(50, 50);
        QCOMPARE(picture.pixel(50 * CellSize + 2, 40 * CellSize + 2), qRgb(fading.Red, fading.Green, fading.Blue));
        QCOMPARE(picture.pixel(49 * CellSize + 2, 41 * CellSize + 2), qRgb(255, 255, 255));

        // Exposing the window redraws the whole board from CurrentWorld.
        form->FormPaint();
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    void stepPausesForTheStepDelay()
    {
        ShowForm();
        // The slider's value is the pause in milliseconds. The click handler returns only after
        // the pause, so timing the click measures it.
        form->TrackBar1->setValue(100);
        QCOMPARE(StepDelay, 100);
        QElapsedTimer clock;
        clock.start();
        form->ButtonStep->click();
        QVERIFY(clock.elapsed() >= 100);
        QCOMPARE(Generation, 1);
    }

    // The click on Run does not return until the run is over. What is to happen during the run
    // must therefore be armed on timers before the click, and whatever follows the click sees the
    // stopped form.
    void runEndedByStop()
    {
        ShowForm();
        bool hiddenDuringRun = false;
        bool runningDuringRun = false;
        // The lambda only records what it sees. A failing QVERIFY in here would leave the lambda
        // and not the test, so the verdicts wait until the run has ended.
        QTimer::singleShot(20, form.get(), [&] {
            hiddenDuringRun = form->Label4->isHidden() && form->TrackBarTail->isHidden();
            runningDuringRun = form->IsRunning();
        });
        StopAfter(60);
        form->ButtonRun->click();

        QVERIFY(hiddenDuringRun);
        QVERIFY(runningDuringRun);
        QVERIFY(Generation > 1);
        QCOMPARE(form->EditIterations->text(), QString::number(Generation));
        // isHidden tells whether the widget itself was hidden, whatever the state of its window,
        // so it is the right question for controls that the run takes away and brings back.
        QVERIFY(!form->Label4->isHidden() && !form->TrackBarTail->isHidden());
        QVERIFY(!form->IsRunning());
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    // At Fast a round computes many generations and shows only the newest:
    // between rounds, and when the run stops, the picture, the counter and
    // the population are exactly those of the generation the board is at.
    void fastRunShowsTheNewestGenerationBetweenRounds()
    {
        ShowForm();
        const World start = CurrentWorld;
        int passes = 0;
        int mismatches = 0;
        // A timer with interval 0 fires whenever the event loop has nothing more urgent, so it
        // looks at the form each time the run lets events through.
        QTimer everyPass;
        everyPass.setInterval(0);
        connect(&everyPass, &QTimer::timeout, form.get(), [&] {
            ++passes;
            const bool exact = PictureShowsCurrentWorld(*form->PaintBox1) &&
                               form->EditIterations->text() == QString::number(Generation) &&
                               form->PopulationGraph->Population() == CountCells(CurrentWorld, LiveValue());
            // Mismatches are counted instead of asserted on the spot, since an assertion in the
            // lambda could not end the test.
            mismatches += exact ? 0 : 1;
        });
        everyPass.start();
        StopAfter(300);
        form->ButtonRun->click();
        everyPass.stop();

        QCOMPARE(mismatches, 0);
        QVERIFY(passes > 0);
        // More generations than the event passes between them: rounds, not steps.
        QVERIFY2(Generation > passes,
                 qPrintable(QStringLiteral("%1 generations, %2 passes").arg(Generation).arg(passes)));
        QCOMPARE(form->EditIterations->text(), QString::number(Generation));
        QCOMPARE(form->PopulationGraph->Population(), CountCells(CurrentWorld, LiveValue()));
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
        // The replay overwrites both boards while it works, so this check stands after those that
        // read the picture and the counter.
        QVERIFY(IsStartAfterGenerations(start));
    }

    void runEndedByStepTakesOneMoreStep()
    {
        ShowForm();
        int generationAtClick = -1;
        // The Step click comes from inside the run's own event processing. It has to end the run
        // and still take exactly one step, which the difference of 1 below proves.
        QTimer::singleShot(40, form.get(), [&] {
            generationAtClick = Generation;
            form->ButtonStep->click();
        });
        // The Step click is meant to end this run. The Stop is there only to keep a broken loop
        // from hanging the test.
        StopAfter(20000);
        form->ButtonRun->click();
        QVERIFY(generationAtClick > 0);
        QCOMPARE(Generation, generationAtClick + 1);
        QVERIFY(!form->TrackBarTail->isHidden());
    }

    void runEndedByTailChange()
    {
        ShowForm();
        int generationAtChange = -1;
        QTimer::singleShot(40, form.get(), [&] {
            generationAtChange = Generation;
            // The slider is hidden while the run lasts, but setting its value still sends the
            // change. The run must end without a further generation, so the counter stays where it
            // was noted.
            form->TrackBarTail->setValue(20);
        });
        StopAfter(20000);
        form->ButtonRun->click();
        QCOMPARE(Generation, generationAtChange);
        QCOMPARE(TailLength, 20);
        // After the change BeginningWorld has to hold the same values as CurrentWorld, already
        // expressed in the new tail length.
        QCOMPARE(BeginningWorld, CurrentWorld);
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    // The world after a run from start, with no edits on the way, is start
    // moved on by the rule as many generations as the counter shows.
    static bool IsStartAfterGenerations(const World& start)
    {
        // Keeps the finished board, because Generations works on the global boards and the replay
        // is about to replace them.
        const World end = CurrentWorld;
        const int generations = Generation;
        // Both boards are set to the start so that nothing of the finished run leaks into the
        // replay.
        CurrentWorld = NextWorld = start;
        Generations(generations);
        // The whole boards are compared, so fading cells must agree too and not only the live
        // ones.
        const bool same = CurrentWorld == end;
        // Puts the finished board back for the checks that follow. NextWorld receives it as well,
        // so its former contents are gone.
        CurrentWorld = NextWorld = end;
        return same;
    }

    void runClicksDuringARunKeepOneLoop()
    {
        ShowForm();
        const World start = CurrentWorld;
        bool runningInside = false;
        int generationBefore = -1, generationAfter = -1;
        // The inner click returns here while the outer run goes on, which is why the form still
        // reports a run afterwards. Noting Generation on both sides of the click shows what the
        // click itself did.
        QTimer::singleShot(20, form.get(), [&] {
            generationBefore = Generation;
            form->ButtonRun->click();
            generationAfter = Generation;
            runningInside = form->IsRunning();
        });
        StopAfter(80);
        form->ButtonRun->click();

        QVERIFY(runningInside);
        QCOMPARE(generationAfter, generationBefore + 1); // the step a second loop took first
        QVERIFY(!form->IsRunning());
        // The inner click came at a generation above 0, so it must not replace the beginning world
        // that the first click remembered.
        QCOMPARE(BeginningWorld, start);
        QVERIFY(IsStartAfterGenerations(start));
    }

    // Thousands of Run clicks queued at once during a run, with a Stop in
    // the middle that they undo and one at the end: one loop, one step per
    // click, as with clicks that come slowly.
    void burstOfRunClicksDuringARun()
    {
        ShowForm();
        const World start = CurrentWorld;
        constexpr int Clicks = 5000;
        int generationAtBurst = -1;
        QTimer::singleShot(20, form.get(), [&] {
            generationAtBurst = Generation;
            // The Stop is queued when i is 2500, behind 2501 Run clicks and ahead of 2499 more.
            // Posted calls are delivered in order, so the Run clicks behind it must bring the run
            // back, and only the last Stop may end it.
            for (int i = 0; i < Clicks; ++i) {
                QMetaObject::invokeMethod(form->ButtonRun, &QPushButton::click, Qt::QueuedConnection);
                if (i == Clicks / 2) {
                    QMetaObject::invokeMethod(form->ButtonStop, &QPushButton::click, Qt::QueuedConnection);
                }
            }
            QMetaObject::invokeMethod(form->ButtonStop, &QPushButton::click, Qt::QueuedConnection);
        });
        StopAfter(60000);
        form->ButtonRun->click();

        QVERIFY(generationAtBurst > 0);
        // Every queued click has to take at least one step, hence the lower bound of 5000
        // generations on top of those before the burst.
        QVERIFY2(Generation >= generationAtBurst + Clicks, qPrintable(QString::number(Generation)));
        QCOMPARE(form->EditIterations->text(), QString::number(Generation));
        QCOMPARE(BeginningWorld, start);
        QVERIFY(IsStartAfterGenerations(start));
        QVERIFY(!form->IsRunning());
    }

    // A Run click after a reset during a run remembers the board it starts
    // from, as a run from generation 0 does.
    void runClickAfterAResetDuringARunRemembersTheBeginning()
    {
        ShowForm();
        World afterReset{};
        QTimer::singleShot(20, form.get(), [&] {
            // The reset sets the counter back to 0 within the run. The copy is taken before the
            // Run click because that click takes a step at once and would change the board.
            form->ButtonRandom->click();
            afterReset = CurrentWorld;
            form->ButtonRun->click();
        });
        StopAfter(60);
        form->ButtonRun->click();
        QCOMPARE(BeginningWorld, afterReset);
        // Since the counter restarted at the reset, it counts the generations from afterReset and
        // not from the board the run began with.
        QVERIFY(IsStartAfterGenerations(afterReset));
    }

    void beginningWorldRememberedOnlyByARunFromZero()
    {
        ShowForm();
        StartFromBlinkerAndBlock();
        const World start = CurrentWorld;
        // One step brings the counter to 1. Neither this step nor the run after it may store a
        // beginning world.
        form->ButtonStep->click();
        QCOMPARE(BeginningWorld, World{});
        StopAfter(30);
        form->ButtonRun->click();
        QVERIFY2(BeginningWorld == World{}, "a run from generation 1 remembers nothing");

        // Builds the same pattern again at generation 0, so start, copied before the step, still
        // describes the board this run sets out from.
        StartFromBlinkerAndBlock();
        StopAfter(30);
        form->ButtonRun->click();
        QCOMPARE(BeginningWorld, start);
        form->ButtonRecallBeginningWorld->click();
        QCOMPARE(CurrentWorld, start);
        QCOMPARE(form->EditIterations->text(), QStringLiteral("0"));
    }

    void tailChangeWhileStoppedRepaintsTheBoard()
    {
        ShowForm();
        StartFromBlinkerAndBlock();
        form->ButtonStep->click(); // the blinker leaves two fading cells
        QVERIFY(CurrentWorld[50][40] == 50);
        // Tail length 7 makes the live value 8. The fading 50 lies far above that and has no place
        // on the new scale, so the cell is expected to be dead.
        form->TrackBarTail->setValue(7);
        QCOMPARE(CurrentWorld[50][40], 0);
        QCOMPARE(LiveValue(), 8);
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    void closingDuringARunEndsTheRunFirst()
    {
        ShowForm();
        int generationAtClose = -1;
        // Asks the window to close from inside the run. The form must put the closing off until
        // the loop has returned, because the loop still uses it.
        QTimer::singleShot(40, form.get(), [&] {
            generationAtClose = Generation;
            form->close();
            QVERIFY(form->isVisible()); // still on screen until the loop has returned
        });
        StopAfter(20000);
        form->ButtonRun->click();
        QVERIFY(generationAtClose > 0);
        QVERIFY(!form->isVisible());
        QVERIFY(!form->IsRunning());
        // The step in progress at the close may still be finished, but no further one may start.
        QVERIFY(Generation <= generationAtClose + 1);
    }

    void mousePresses_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("creature");
        QTest::addColumn<CellValue>("before"); // the pressed cell's value
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<CellValue>("after");

        const int left = Qt::LeftButton, right = Qt::RightButton, middle = Qt::MiddleButton;
        // The pixels (12,7), (14,9) and (10,5) all fall in cell (2,1), the last two being its
        // opposite corners. A left press turns a live cell dead and a cell with another value
        // live, even a negative one.
        QTest::newRow("left on dead") << left << QPoint(12, 7) << 0 << 0 << false << 51;
        QTest::newRow("left on live") << left << QPoint(12, 7) << 0 << 51 << false << 0;
        QTest::newRow("left on fading") << left << QPoint(14, 9) << 0 << 20 << false << 51;
        QTest::newRow("left on a value from a file") << left << QPoint(10, 5) << 0 << -3 << false << 51;
        // The glider is 3 cells wide, so from column 97 it fills 97 to 99 and just fits. One
        // column further it would need column 100, and the press must change nothing.
        QTest::newRow("right, glider in the corner") << right << QPoint(97 * 5 + 4, 97 * 5) << 0 << 0 << true << 51;
        QTest::newRow("middle stamps too") << middle << QPoint(40 * 5 + 2, 30 * 5 + 3) << 0 << 0 << true << 51;
        // A rejected press is tried on a fading value such as 7, so that a cell wrongly cleared
        // would be noticed; a 0 would hide it.
        QTest::newRow("right, one cell too far") << right << QPoint(98 * 5, 97 * 5) << 0 << 7 << false << 7;
        // The spacefiller is 28 cells high: 72 + 28 = 100 fits and 73 + 28 = 101 does not. Its
        // corner cell is dead, so the pressed cell stays 0 and only the comparison of the whole
        // board shows the stamp.
        QTest::newRow("spacefiller fits at 73,72") << right << QPoint(73 * 5, 72 * 5) << 10 << 0 << true << 0;
        QTest::newRow("spacefiller not at 73,73") << right << QPoint(73 * 5, 73 * 5) << 10 << 9 << false << 9;
        QTest::newRow("no creature chosen") << right << QPoint(20 * 5, 20 * 5) << -1 << 9 << false << 9;
    }

    void mousePresses()
    {
        QFETCH(int, button);
        QFETCH(QPoint, pixel);
        QFETCH(int, creature);
        QFETCH(CellValue, before);
        QFETCH(bool, stamped);
        QFETCH(CellValue, after);

        ShowForm();
        form->ButtonDead->click();
        // The same division as for a press: pixel (489,485) gives 489 / 5 = 97 and 485 / 5 = 97.
        const int x = pixel.x() / CellSize, y = pixel.y() / CellSize;
        CurrentWorld[x][y] = before;
        // Set directly and not through the combo box, after ShowForm and the reset, so that the
        // row's choice, -1 included, is the one in force at the press.
        CreatureIndex = creature;
        World expected = CurrentWorld;
        if (stamped) {
            const Creature& c = CreatureCatalogue[static_cast<std::size_t>(creature)];
            for (int i = 0; i < c.Width; ++i) {
                for (int j = 0; j < c.Height; ++j) {
                    // A stamp replaces the creature's whole rectangle, so its dead cells clear
                    // what lay beneath them.
                    expected[x + i][y + j] = c.IsLive(i, j) ? LiveValue() : 0;
                }
            }
        } else {
            expected[x][y] = after;
        }
        form->PaintBox1->Picture().fill(qRgb(1, 2, 3)); // every press repaints the board

        QTest::mousePress(form->PaintBox1, static_cast<Qt::MouseButton>(button), Qt::NoModifier, pixel);

        QCOMPARE(CurrentWorld[x][y], after);
        // Compares the whole board, which catches a press that also touched a cell outside the one
        // pressed or outside the creature.
        QVERIFY(CurrentWorld == expected);
        // The board was cleared beforehand, so an empty NextWorld shows that a press edits only
        // CurrentWorld.
        QCOMPARE(NextWorld, World{});
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    void pressOffTheBoardChangesNothing_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("pixel");
        // Just beyond each edge, where dividing by the cell size would land
        // on row or column 0 or 99, and far away.
        for (const int button : {int(Qt::LeftButton), int(Qt::RightButton)}) {
            const char* name = button == Qt::LeftButton ? "left" : "right";
            // Integer division rounds towards zero: -1 / 5 to -4 / 5 give 0, while -5 / 5 gives
            // -1. Testing 1 to 5 pixels beyond the edge covers a full cell width, including the
            // presses that would wrongly pass as row or column 0.
            for (int beyond = 1; beyond <= 5; ++beyond) {
                const QPoint presses[] = {{-beyond, 250},      {250, -beyond},     {499 + beyond, 250},
                                          {250, 499 + beyond}, {-beyond, -beyond}, {499 + beyond, 499 + beyond}};
                for (const QPoint& at : presses) {
                    QTest::addRow("%s at %d,%d", name, at.x(), at.y()) << button << at;
                }
            }
            QTest::addRow("%s far away", name) << button << QPoint(20, 100000);
        }
    }

    void pressOffTheBoardChangesNothing()
    {
        QFETCH(int, button);
        QFETCH(QPoint, pixel);
        ShowForm();
        CreatureIndex = 0;
        const World world = CurrentWorld;
        const World next = NextWorld;
        QTest::mousePress(form->PaintBox1, static_cast<Qt::MouseButton>(button), Qt::NoModifier, pixel);
        QVERIFY(CurrentWorld == world);
        QVERIFY(NextWorld == next);
        // The edges themselves still edit: a fading cell there is switched
        // on, or stamped over by the glider's corner.
        const int limit = button == Qt::LeftButton ? 499 : 97 * 5;
        // Moves the press to the nearest place that counts. With the left button (-3,250) becomes
        // (1,250), and with the right one (20,100000) becomes (20,485).
        const QPoint inside(std::clamp(pixel.x(), 1, limit), std::clamp(pixel.y(), 1, limit));
        CurrentWorld[inside.x() / CellSize][inside.y() / CellSize] = 7;
        QTest::mousePress(form->PaintBox1, static_cast<Qt::MouseButton>(button), Qt::NoModifier, inside);
        QVERIFY(CurrentWorld[inside.x() / CellSize][inside.y() / CellSize] != 7);
    }

    // Thousands of right clicks queued at once during a run, and a Stop
    // behind them: every click stamps, in order, and nothing overflows.
    void burstOfStampsDuringARun()
    {
        ShowForm();
        form->ButtonDead->click();                  // a dead board stays dead while it runs
        form->ComboBoxCreature->setCurrentIndex(6); // R-pentomino
        constexpr int Clicks = 20000;
        World expected{};
        std::vector<QPoint> cells;
        for (int i = 0; i < Clicks; ++i) {
            // Taking both remainders by 98 keeps the corner within 0 to 97, where a creature 3
            // cells wide and high still fits. For i = 15 it is 105 % 98 = 7 and 195 % 98 = 97.
            cells.emplace_back((i * 7) % 98, (i * 13) % 98);
            // The expected board is built by stamps alone, without a single generation between
            // them. The run must therefore handle the queued presses and the Stop behind them
            // before it computes again.
            StampPattern(expected, CreatureCatalogue[6], cells.back().x(), cells.back().y(), LiveValue());
        }
        bool posted = false;
        QTimer::singleShot(20, form.get(), [&] {
            for (const QPoint& cell : cells) {
                const QPointF at(cell.x() * CellSize + 2, cell.y() * CellSize + 2);
                // postEvent takes ownership of the event, so it has to come from new and must not
                // be deleted here. The + 2 above puts the press in the middle of its cell.
                QCoreApplication::postEvent(
                    form->PaintBox1, new QMouseEvent(QEvent::MouseButtonPress, at, form->PaintBox1->mapToGlobal(at),
                                                     Qt::RightButton, Qt::RightButton, Qt::NoModifier));
            }
            QMetaObject::invokeMethod(form->ButtonStop, &QPushButton::click, Qt::QueuedConnection);
            posted = true;
        });
        StopAfter(60000);
        form->ButtonRun->click();
        QVERIFY(posted);
        QVERIFY(CurrentWorld == expected);
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    void chooserSelectsTheCreature()
    {
        ShowForm();
        form->ComboBoxCreature->setCurrentIndex(10);
        QCOMPARE(CreatureIndex, 10);
        form->ComboBoxCreature->setCurrentIndex(2);
        QCOMPARE(CreatureIndex, 2);

        // Text typed so that it names no creature selects none.
        QLineEdit* edit = form->ComboBoxCreature->lineEdit();
        // With the old text selected, the first key replaces it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Glider?"));
        QCOMPARE(CreatureIndex, -1);
        form->ButtonDead->click();
        // Pixel (50,50) is in cell (10,10), well inside the board, so the empty result is due to
        // the missing choice and not to the edge.
        QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
        QCOMPARE(CountLive(), 0);

        // Typing a name again selects that creature.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Rabbits"));
        QCOMPARE(CreatureIndex, 4);
        QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
        // Rabbits has 9 live cells, so the count shows that this creature was stamped and was
        // stamped once.
        QCOMPARE(CountLive(), 9);
    }

    void stampDuringARunIsCarriedOn()
    {
        ShowForm();
        form->ButtonDead->click();
        form->ComboBoxCreature->setCurrentIndex(2); // SE Glider
        World stampedWorld{};
        int generationAtStamp = -1;
        QTimer::singleShot(40, form.get(), [&] {
            QTest::mousePress(form->PaintBox1, Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
            // Copied right after the press, before the run can take another step, so that it holds
            // the stamp at its first generation.
            stampedWorld = CurrentWorld;
            generationAtStamp = Generation;
        });
        StopAfter(300);
        form->ButtonRun->click();

        QVERIFY(generationAtStamp > 0);
        // A glider needs 4 generations to regain its shape one cell further along the diagonal, so
        // more than 4 shows that it really travelled.
        QVERIFY(Generation > generationAtStamp + 4);
        QCOMPARE(LiveCells(stampedWorld).size(), std::size_t{5});
        const World end = CurrentWorld;
        const int generations = Generation - generationAtStamp;
        // Replays the run from the stamp without the form. The comparison is of live cells only
        // and leaves the fading trail aside.
        CurrentWorld = stampedWorld;
        NextWorld = stampedWorld;
        Generations(generations);
        QCOMPARE(LiveCells(CurrentWorld), LiveCells(end));
    }

    void saveAndOpenTheCurrentWorld()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("soup.world"));
        ShowForm();
        CurrentWorld[0][0] = 30; // a fading cell travels too
        const World saved = CurrentWorld;

        // The answer must be armed before the click, because the click opens a modal dialog and
        // does not return until it is closed.
        AnswerFileDialog(path);
        form->ButtonSaveCurrentWorld->click();
        std::ostringstream expected;
        // Spells out the file format: a line holds one x with all its y values, each followed by a
        // space, and ends in CR LF.
        for (const auto& column : saved) {
            for (const CellValue cell : column) {
                expected << cell << ' ';
            }
            expected << "\r\n";
        }
        QCOMPARE(FileBytes(path), expected.str());

        form->ButtonDead->click();
        // An odd value for the counter shows that opening a file leaves the generation alone.
        Generation = 7;
        QString offered;
        AnswerFileDialog(path, &offered);
        form->ButtonOpenCurrentWorld->click();
        QCOMPARE(offered, QString()); // the open dialog has not been used yet
        QVERIFY(CurrentWorld == saved);
        QCOMPARE(NextWorld, World{}); // only the current world is read
        QCOMPARE(Generation, 7);
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));

        // The second time, each dialog offers the name chosen last.
        AnswerFileDialog(path, &offered);
        // The other save button offers the name given to Save under Current World, so the two
        // share what was chosen last.
        form->ButtonSaveBeginning->click();
        QCOMPARE(offered, QStringLiteral("soup.world"));
        // Each of the 100 lines has 100 times "0 " and then CR LF, so 100 x (200 + 2) = 20200
        // bytes.
        QCOMPARE(FileBytes(path).size(), std::size_t{20200}); // an all-dead beginning world
    }

    void openBeginningShowsAfterABeginningReset()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("start.world"));
        World file{};
        file[5][5] = 51;
        file[6][5] = 40;
        // The result converts to false when the file was written, hence the negation.
        QVERIFY(!SaveWorldFile(file, path.toStdString()));
        ShowForm();
        const World current = CurrentWorld;

        AnswerFileDialog(path);
        form->ButtonOpenBeginning->click();
        QVERIFY(BeginningWorld == file);
        // Opening a beginning world must not touch the board on display; it appears only with the
        // recall below.
        QVERIFY(CurrentWorld == current);
        form->ButtonRecallBeginningWorld->click();
        QVERIFY(CurrentWorld == file);
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1));
    }

    void fileSavedUnderAnotherTailShowsColouredCells()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("tail50.world"));
        World file{};
        file[10][10] = 51; // live under tail 50
        QVERIFY(!SaveWorldFile(file, path.toStdString()));
        ShowForm();
        // Tail length 20 makes the live value 21, so the 51 in the file lies above the scale.
        form->TrackBarTail->setValue(20);

        // The value is above live under tail 20, and the open says so.
        QString message;
        // Two watchers are armed at once. Each acts only on its own kind of dialog, so the one for
        // the message box ignores the file dialog that opens first.
        CatchMessage(message);
        AnswerFileDialog(path);
        form->ButtonOpenCurrentWorld->click();
        QVERIFY2(message.contains(QStringLiteral("1 value above the live value 21 is not live")), qPrintable(message));
        // The value is kept as read, neither cut down to 21 nor cleared.
        QCOMPARE(CurrentWorld[10][10], 51);
        // Pixel (52,52) is the middle of cell (10,10), which gets a colour of its own and not the
        // white of a live cell.
        QCOMPARE(form->PaintBox1->Picture().pixel(52, 52), qRgb(255, 216, 255));
        QVERIFY(LiveCells(CurrentWorld).count({10, 10}) == 0);
    }

    void cancelledDialogsDoNothing()
    {
        ShowForm();
        const World world = CurrentWorld;
        form->PaintBox1->Picture().setPixel(3, 3, qRgb(1, 2, 3));
        for (QPushButton* button : {form->ButtonOpenCurrentWorld, form->ButtonOpenBeginning,
                                    form->ButtonSaveCurrentWorld, form->ButtonSaveBeginning}) {
            // One watcher answers one dialog, so each round of the loop arms a new one.
            CancelFileDialog();
            button->click();
        }
        QVERIFY(CurrentWorld == world);
        QCOMPARE(BeginningWorld, World{});
        QCOMPARE(form->PaintBox1->Picture().pixel(3, 3), qRgb(1, 2, 3)); // no repaint after a cancel
    }

    void openingANameThatDoesNotExistSaysSoAndReadsNothing()
    {
        QTemporaryDir folder;
        ShowForm();
        const World world = CurrentWorld;
        form->PaintBox1->Picture().setPixel(3, 3, qRgb(1, 2, 3));
        const QString path = folder.filePath(QStringLiteral("no such world"));
        QString message;
        CatchMessage(message);
        AnswerFileDialog(path);
        form->ButtonOpenCurrentWorld->click();
        QVERIFY(CurrentWorld == world);
        QVERIFY(PictureShowsCurrentWorld(*form->PaintBox1)); // repainted all the same
        // The message has to name the file as well as the reason, so that the user can tell which
        // name was wrong.
        QVERIFY2(message.contains(path) && message.contains(QStringLiteral("No such file")), qPrintable(message));
    }

    // Names that are not regular files are left alone by both opens, at
    // once, with a message: a FIFO with no writer must not hold the window.
    void openingWhatIsNotARegularFileReadsNothing()
    {
        QTemporaryDir folder;
        const QString fifo = folder.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        ShowForm();
        const World world = CurrentWorld;
        // The two would block in different ways: opening a FIFO for reading waits for a writer,
        // and /dev/zero can be read without ever reaching an end.
        for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
            for (QPushButton* open : {form->ButtonOpenCurrentWorld, form->ButtonOpenBeginning}) {
                // A blocked read would stop the event loop and with it the timers that end other
                // tests, so the limit is kept on a separate thread. The object lives for one
                // round, which gives each open its own 20 seconds.
                Watchdog watchdog("opening a FIFO", std::chrono::seconds(20));
                QString message;
                CatchMessage(message);
                AnswerFileDialog(path);
                open->click();
                QVERIFY2(message.contains(path), qPrintable(message));
            }
        }
        QVERIFY(CurrentWorld == world);
        QCOMPARE(BeginningWorld, World{});
        // A last click shows that the form still answers after the refused opens.
        form->ButtonDead->click();
        QCOMPARE(CountLive(), 0);
    }

    void failedSaveShowsOneErrorBox()
    {
        QTemporaryDir folder;
        // The folder "missing" is not created, so the file cannot be opened for writing, whatever
        // the user's rights are.
        const QString path = folder.filePath(QStringLiteral("missing/soup.world"));
        ShowForm();
        const World world = CurrentWorld;
        QString message;
        AnswerFileDialog(path);
        WhenDialogOpens<QMessageBox>([&message](QMessageBox* box) {
            message = box->text();
            box->accept();
        });
        form->ButtonSaveCurrentWorld->click();
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY(CurrentWorld == world);
        QVERIFY(!QFile::exists(path));
    }

    void escapedExceptionIsShownAndEndsTheProgram_data()
    {
        QTest::addColumn<bool>("exception");
        QTest::addColumn<QString>("message");
        QTest::newRow("an exception") << true << QStringLiteral("the handler broke");
        // A thrown value that is no std::exception must still bring up a box, with an empty text.
        QTest::newRow("anything else") << false << QString();
    }

    void escapedExceptionIsShownAndEndsTheProgram()
    {
        QFETCH(bool, exception);
        QFETCH(QString, message);
        Thrower thrower(exception);
        // The starting text differs from both expected ones, so a box with an empty text can be
        // told from no box at all.
        QString shown = QStringLiteral("no box");
        WhenDialogOpens<QMessageBox>([&shown](QMessageBox* box) {
            shown = box->text();
            box->accept();
        });
        QEventLoop loop;
        QTimer::singleShot(0, &thrower, [&thrower] {
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&thrower, &event);
        });
        // Ends the loop with 2 if nothing else does, so that a timeout cannot be mistaken for the
        // exit code 1 expected below.
        QTimer::singleShot(20000, &loop, [&loop] { loop.exit(2); });
        const int code = loop.exec();

        // Ending the program leaves every later event loop refusing to start
        // until the application's own loop has run once; let the next tests
        // have their dialogs.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();

        QCOMPARE(code, 1);
        QCOMPARE(shown, message);
        QVERIFY(StopRequested);
    }

    // Fires 3000 random user actions into the form, during runs and between them, and after each
    // checks that the counter matches Generation and that no cell has left the range from 0 to the
    // live value.
    void eventStormDuringARun()
    {
        ShowForm();
        // The fixed seed repeats the same sequence of numbers in each run of the test. Which
        // generation an action meets still depends on timing.
        std::mt19937 random(20261215);
        const QList<QPushButton*> buttons = {form->ButtonRun,    form->ButtonStep, form->ButtonStop,
                                             form->ButtonRandom, form->ButtonDead, form->ButtonRecallBeginningWorld};
        // Run is clicked through the event queue: a click from inside this
        // timer's handler would nest the run inside it, and Qt does not fire
        // a timer again while its handler is still on the stack.
        auto clickLater = [](QPushButton* button) {
            QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        };
        int remaining = 3000;
        int runningEvents = 0;
        QString broken;
        QTimer storm;
        storm.setInterval(0);
        connect(&storm, &QTimer::timeout, form.get(), [&] {
            // After the last action the timer keeps firing and clicks Stop each time, which also
            // ends runs begun by Run clicks still waiting in the queue.
            if (--remaining < 0) {
                form->ButtonStop->click(); // winding down: end every run
                return;
            }
            runningEvents += form->IsRunning() ? 1 : 0;
            // Gives a number from 0 to count - 1, so pick(500) stays on the board and pick(101)
            // covers the tail slider's whole range.
            const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
            switch (pick(7)) {
            case 0: {
                QPushButton* button = buttons[pick(static_cast<int>(buttons.size()))];
                if (button != form->ButtonRun) {
                    button->click();
                } else {
                    clickLater(button);
                }
                break;
            }
            case 1:
            case 2:
                QTest::mouseClick(form->PaintBox1,
                                  pick(3) == 0 ? Qt::LeftButton : (pick(2) == 0 ? Qt::RightButton : Qt::MiddleButton),
                                  Qt::NoModifier, QPoint(pick(500), pick(500)));
                break;
            // Pauses of 0 to 2 ms bring in both the fast rounds and the delayed steps without
            // making the test slow.
            case 3: form->TrackBar1->setValue(pick(3)); break;
            case 4:
                // Happens in about 1 of 140 actions, or some 21 times in 3000. A tail change ends
                // the run, so more of them would leave little running to test.
                if (pick(20) == 0) {
                    form->TrackBarTail->setValue(pick(101));
                }
                break;
            case 5:
                // Starts a run whenever none is going, and one time in three also clicks Run
                // during one, to reach the case of a second click.
                if (!form->IsRunning() || pick(3) == 0) {
                    clickLater(form->ButtonRun);
                }
                break;
            default:
                if (pick(4) == 0) {
                    form->ButtonStop->click();
                }
                break;
            }
            // Checked after every action, since the counter must be right at any moment the user
            // could see it and not only once the run has stopped.
            if (form->EditIterations->text() != QString::number(Generation)) {
                broken = QStringLiteral("counter shows ") + form->EditIterations->text();
            }
            for (const auto& column : CurrentWorld) {
                for (const CellValue cell : column) {
                    if (cell < 0 || cell > LiveValue()) {
                        broken = QStringLiteral("cell value %1").arg(cell);
                    }
                }
            }
        });
        storm.start();
        form->ButtonRun->click();
        // The first run may end long before the actions do; the wait keeps events flowing, so the
        // timer goes on starting and stopping runs. Below -50 means that more than 50 Stop clicks
        // have followed the last action.
        QTRY_VERIFY_WITH_TIMEOUT(remaining < -50, 180000);
        QTRY_VERIFY_WITH_TIMEOUT(!form->IsRunning(), 30000);
        storm.stop();
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        // Requires that over a third of the actions met a running form; otherwise the storm would
        // mostly have tested a form at rest.
        QVERIFY2(runningEvents > 1000, qPrintable(QString::number(runningEvents)));
        QCOMPARE(form->EditIterations->text(), QString::number(Generation));
    }
};

int main(int argc, char* argv[])
{
    // The application has to exist before a widget is made, and it has to be this class: a plain
    // QApplication would show no message box for an exception that escapes a handler.
    TApplication application(argc, argv);
    TForm1Test test;
    // The result is 0 when all tests pass, so it serves as the exit code. Passing the arguments on
    // lets the command line choose single tests.
    return QTest::qExec(&test, argc, argv);
}
#include "Unit1Test.moc"
