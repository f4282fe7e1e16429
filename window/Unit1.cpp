#include "Unit1.h"

#include "BoardPainter.h"
#include "Creatures.h"
#include "Limits.h"
#include "LinkQuery.h"
#include "PaintBox.h"
#include "PopulationGraph.h"
#include "RuleDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

bool StopRequested = false;
std::int32_t StepDelay = 0;
TForm1* Form1 = nullptr;

namespace {

constexpr QColor FormBackground{84, 92, 120};

// The numbers are drawn at most this often during a run, so that a run at
// full speed spends its time on generations.
constexpr int ShowIntervalMilliseconds = 33;
constexpr int RateIntervalMilliseconds = 250;

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    // A label grows to fit its caption: the substitute for the layout's font
    // may be wider than the one the sizes were chosen for.
    label->setGeometry(geometry.x(), geometry.y(), std::max(geometry.width(), label->sizeHint().width()),
                       geometry.height());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    box->setPalette(palette);
    return box;
}

QSlider* MakeSlider(QWidget* parent, const char* name, QRect geometry, int most, int position, int tickInterval)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setGeometry(geometry);
    slider->setRange(0, most);
    slider->setValue(position);
    slider->setTickInterval(tickInterval);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), session(TheBoard(), BoardRandom(), {StopRequested, StepDelay})
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(" Tintwheel"));
    // Controls sit at fixed pixel positions, so the window keeps its size.
    setGeometry(183, 77, 682, 526);
    setFixedSize(682, 526);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FormBackground);
    setPalette(palette);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    PaintBox1 = new TPaintBox(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(15, 15, BoardPixels, BoardPixels);
    // A click on the board takes the keyboard from a field that had it.
    PaintBox1->setFocusPolicy(Qt::ClickFocus);

    ButtonRun = MakeButton(this, "ButtonRun", QStringLiteral("Run"), {533, 24, 50, 25});
    ButtonStep = MakeButton(this, "ButtonStep", QStringLiteral("Step"), {599, 24, 50, 25});
    ButtonStop = MakeButton(this, "ButtonStop", QStringLiteral("Stop"), {533, 57, 50, 25});

    EditIterations = new QLineEdit(QStringLiteral(" 0"), this);
    EditIterations->setObjectName(QStringLiteral("EditIterations"));
    EditIterations->setGeometry(598, 59, 57, 21);

    Label2 = MakeLabel(this, "Label2", QStringLiteral("Fast"), {533, 91, 20, 13});
    TrackBar1 = MakeSlider(this, "TrackBar1", {557, 88, 79, 21}, MaxPause, 0, 25);
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Slow"), {639, 91, 23, 13});
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Short - Tail Length - Long"), {535, 126, 120, 13});
    TrackBarTail = MakeSlider(this, "TrackBarTail", {532, 139, 130, 28}, MaxTailLength, 50, 10);

    ComboBoxCreature = new QComboBox(this);
    ComboBoxCreature->setObjectName(QStringLiteral("ComboBoxCreature"));
    ComboBoxCreature->setGeometry(534, 173, 128, 21);
    ComboBoxCreature->setEditable(true);
    ComboBoxCreature->setInsertPolicy(QComboBox::NoInsert);
    // The chooser's items are the catalogue's names, so an item index is a
    // catalogue index.
    for (const Creature& creature : CreatureCatalogue) {
        ComboBoxCreature->addItem(
            QString::fromLatin1(creature.Name.data(), static_cast<qsizetype>(creature.Name.size())));
    }
    ComboBoxCreature->setMaxVisibleItems(11);
    ComboBoxCreature->setCurrentIndex(0);

    // The free strip between the chooser and the reset group.
    PopulationGraph = new TPopulationGraph(this);
    PopulationGraph->setObjectName(QStringLiteral("PopulationGraph"));
    PopulationGraph->setGeometry(531, 199, 131, 68);
    LabelSettled = MakeLabel(this, "LabelSettled", QString(), {15, 515, BoardPixels, 11});
    {
        QFont small = LabelSettled->font();
        small.setPixelSize(10);
        LabelSettled->setFont(small);
    }

    GroupBoxReset = MakeGroupBox(this, "GroupBoxReset", QStringLiteral(" Reset "), {531, 273, 131, 86});
    ButtonRandom = MakeButton(GroupBoxReset, "ButtonRandom", QStringLiteral("Rand"), {10, 17, 50, 25});
    ButtonDead = MakeButton(GroupBoxReset, "ButtonDead", QStringLiteral("Dead"), {70, 17, 50, 25});
    ButtonRecallBeginningWorld =
        MakeButton(GroupBoxReset, "ButtonRecallBeginningWorld", QStringLiteral("Beginning World"), {10, 48, 110, 25});

    GroupBox2 = MakeGroupBox(this, "GroupBox2", QStringLiteral(" Current World "), {533, 365, 129, 52});
    ButtonOpenCurrentWorld = MakeButton(GroupBox2, "ButtonOpenCurrentWorld", QStringLiteral("Open"), {10, 17, 50, 25});
    ButtonSaveCurrentWorld = MakeButton(GroupBox2, "ButtonSaveCurrentWorld", QStringLiteral("Save"), {70, 17, 50, 25});

    GroupBox1 = MakeGroupBox(this, "GroupBox1", QStringLiteral(" Beginning World "), {533, 423, 129, 52});
    ButtonOpenBeginning = MakeButton(GroupBox1, "ButtonOpenBeginning", QStringLiteral("Open"), {10, 17, 50, 25});
    ButtonSaveBeginning = MakeButton(GroupBox1, "ButtonSaveBeginning", QStringLiteral("Save"), {70, 17, 50, 25});

    // The free strip under the beginning world's box.
    ButtonRule = MakeButton(this, "ButtonRule", RuleCaption(session.OnBoard().Rule), {533, 481, 129, 39});
    ButtonRule->setFlat(true);
    ButtonRule->setFocusPolicy(Qt::NoFocus);
    QPalette rulePalette = ButtonRule->palette();
    rulePalette.setColor(QPalette::ButtonText, Qt::white);
    ButtonRule->setPalette(rulePalette);

    // Keyboard focus follows the tab column of the layout: run controls, the
    // reset group, the counter, speed, beginning-world files, tail,
    // current-world files, creature chooser.
    QWidget* const tabOrder[] = {
        ButtonRun,
        ButtonStep,
        ButtonStop,
        ButtonRandom,
        ButtonDead,
        ButtonRecallBeginningWorld,
        EditIterations,
        TrackBar1,
        ButtonOpenBeginning,
        ButtonSaveBeginning,
        TrackBarTail,
        ButtonOpenCurrentWorld,
        ButtonSaveCurrentWorld,
        ComboBoxCreature,
    };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    connect(ButtonRun, &QPushButton::clicked, this, &TForm1::ButtonRunClick);
    connect(ButtonStep, &QPushButton::clicked, this, &TForm1::ButtonStepClick);
    connect(ButtonStop, &QPushButton::clicked, this, &TForm1::ButtonStopClick);
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
    connect(EditIterations, &QLineEdit::returnPressed, this, &TForm1::EditIterationsReturn);
    connect(TrackBarTail, &QSlider::valueChanged, this, &TForm1::TrackBarTailChange);
    connect(ButtonRandom, &QPushButton::clicked, this, &TForm1::ButtonRandomClick);
    connect(ButtonDead, &QPushButton::clicked, this, &TForm1::ButtonDeadClick);
    connect(ButtonRecallBeginningWorld, &QPushButton::clicked, this, &TForm1::ButtonRecallBeginningWorldClick);
    connect(PaintBox1, &TPaintBox::MouseDown, this, &TForm1::PaintBox1MouseDown);
    // An editable chooser keeps its index while the text is typed, so the
    // creature is found from the text on every change.
    connect(ComboBoxCreature, &QComboBox::currentTextChanged, this, &TForm1::ComboBoxCreatureChange);
    // A creature picked from the list hands the keyboard back to the form,
    // once the list has closed and given the focus to the chooser.
    // An arrow key also says activated, but only moves through the list: the
    // next key (Return) is still the chooser's.
    connect(ComboBoxCreature, &QComboBox::activated, this, [this] {
        if (!choosingByKeys) {
            QMetaObject::invokeMethod(
                this, [this] { HandBackKeys(); }, Qt::QueuedConnection);
        }
    });
    ComboBoxCreature->installEventFilter(this);
    connect(ButtonOpenBeginning, &QPushButton::clicked, this, &TForm1::ButtonOpenBeginningClick);
    connect(ButtonSaveBeginning, &QPushButton::clicked, this, &TForm1::ButtonSaveBeginningClick);
    connect(ButtonOpenCurrentWorld, &QPushButton::clicked, this, &TForm1::ButtonOpenCurrentWorldClick);
    connect(ButtonSaveCurrentWorld, &QPushButton::clicked, this, &TForm1::ButtonSaveCurrentWorldClick);
    connect(ButtonRule, &QPushButton::clicked, this, &TForm1::ChooseRule);

    CreateCommands();
    setAcceptDrops(true);
}

TForm1::~TForm1()
{
    if (Form1 == this) {
        Form1 = nullptr;
    }
    // The widgets are destroyed after the form's own part, and on their way
    // out they still signal (the chooser does when it loses the focus); no
    // handler of a form that is gone may run.
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
    }
}

// ---------------------------------------------------------------- show, paint

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window shows it again; only the first show starts
    // the world.
    if (!shown) {
        shown = true;
        windowHandle()->installEventFilter(this);
        FormShow();
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ComboBoxCreature && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
            key == Qt::Key_Home || key == Qt::Key_End) {
            const QScopedValueRollback arrow(choosingByKeys, true);
            return static_cast<QObject*>(ComboBoxCreature)->event(event);
        }
        // Return takes the creature shown, as a pick from the list does, and
        // gives the keys back.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            static_cast<QObject*>(ComboBoxCreature)->event(event);
            QMetaObject::invokeMethod(
                this, [this] { HandBackKeys(); }, Qt::QueuedConnection);
            return true;
        }
    }
    // The board is redrawn from the current world whenever the window itself is
    // exposed, not when a control repaints over the form's background.
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        FormPaint();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::FormShow()
{
    RandomizeOnce();
    // The first board is where the history starts, not an action to undo.
    BoardChange first;
    if (startLink) {
        StartLink(*startLink);
        return;
    }
    std::optional<OpenResult> partial;
    if (!startFile.empty()) {
        const OpenResult opened = session.StartFrom(startFile, startRule);
        first = opened.Change;
        if (!first.Any()) {
            ShowError(tr("Tintwheel cannot open a file"),
                      tr("%1\n\nThe board starts at random.").arg(OpenFailure(startFile, opened)));
        }
        partial = opened;
    }
    if (!first.Any()) {
        first = session.StartRandom();
        // A file took the command line's rule as it was read; a random board
        // takes it here, marked as news only when it differs.
        if (startRule && session.StartRule(*startRule)) {
            first.Rule = true;
        }
    }
    ShowChange(first);
    // Said once the board shows what was read.
    if (partial) {
        ShowPartialWorld(startFile, *partial);
    }
}

void TForm1::StartLink(const std::string& query)
{
    const LinkQuery link = ReadLinkQuery(query);
    const std::string problem = ApplyLink(link, session);
    if (link.Colours) {
        SetTailColours(*link.Colours);
    }
    if (link.Calm) {
        SetCalm(true);
    }
    // The command line's rule wins over the link's, as over a file's.
    if (startRule) {
        session.StartRule(*startRule);
    }
    // The link's board is where the history starts, as a file's is.
    session.ForgetHistory();
    BoardChange first;
    first.Cells = first.NewBoard = first.Generation = first.Tail = first.Rule = true;
    ShowChange(first);
    if (!problem.empty()) {
        ShowError(tr("Tintwheel cannot open the link as it is"), QString::fromStdString(problem));
        return;
    }
    // Its run, once the window is up: to its gen=, as the counter's, then on where it says run.
    const std::int32_t target = link.Generation.value_or(0);
    const bool runs = link.Run;
    if (target > 0 || runs) {
        QMetaObject::invokeMethod(
            this,
            [this, target, runs] {
                if (target > 0) {
                    EditIterations->setText(QString::number(target));
                    EditIterationsReturn();
                }
                if (runs && session.OnBoard().Generation == target && !session.Running() && !closeRequested) {
                    ButtonRun->click();
                }
            },
            Qt::QueuedConnection);
    }
}

void TForm1::FormPaint()
{
    RepaintBoard();
}

// ---------------------------------------------------------------- showing what changed

void TForm1::ShowChange(const BoardChange& change)
{
    if (change.Tail) {
        // The slider shows the length; moving it is no new change.
        const QSignalBlocker quiet(TrackBarTail);
        TrackBarTail->setValue(session.OnBoard().TailLength);
    }
    if (change.Generation) {
        ShowGeneration();
    }
    if (change.Rule) {
        ShowRule();
    }
    if (change.Cells) {
        if (change.NewBoard) {
            PaintBox1->FadeNext();
        }
        RepaintBoard();
    }
    // The session has counted the cells and kept the record.
    if (change.NewBoard) {
        ShowNumbers();
    } else if (change.Stepped) {
        CountGeneration();
    } else if (change.Cells) {
        UpdateNumbers();
    }
    ShowUndoState();
}

void TForm1::PaintStep(const World& before, const World& after)
{
    auto surface = PaintBox1->Canvas();
    PaintChanges(surface, before, after,
                 CellColours(session.OnBoard().TailLength, session.OnBoard().Rule.States(), tailColours));
    PaintBox1->Present();
}

void TForm1::RepaintBoard()
{
    auto surface = PaintBox1->Canvas();
    const Board& board = session.OnBoard();
    PaintWorld(surface, board.Current, CellColours(board.TailLength, board.Rule.States(), tailColours));
    PaintBox1->Present();
}

void TForm1::ShowGeneration()
{
    EditIterations->setText(QString::number(session.OnBoard().Generation));
}

void TForm1::ShowRule()
{
    ButtonRule->setText(RuleCaption(session.OnBoard().Rule));
}

// ---------------------------------------------------------------- numbers

void TForm1::UpdateNumbers()
{
    PopulationGraph->SetPopulation(session.Population());
    if (!session.Running() || sinceShown.elapsed() >= ShowIntervalMilliseconds) {
        ShowNumbers();
    }
}

void TForm1::CountGeneration()
{
    PopulationGraph->SetPopulation(session.Population());
    if (!session.Running()) {
        ShowNumbers();
        return;
    }
    if (sinceShown.elapsed() < ShowIntervalMilliseconds) {
        return;
    }
    if (sinceRate.elapsed() >= RateIntervalMilliseconds) {
        PopulationGraph->SetRate(stepsSinceRate * 1e9 / static_cast<double>(sinceRate.nsecsElapsed()));
        sinceRate.start();
        stepsSinceRate = 0;
    }
    ShowNumbers();
}

void TForm1::ShowNumbers()
{
    PopulationGraph->Show(session.Populations(), session.OnBoard().Generation, session.Population());
    // Until the board settles, the foot of the graph says that a run will
    // stop when it does.
    const std::string words = session.SettledWords();
    const QString said =
        words.empty() && session.StopWhenSettled() ? tr("stops when settled") : QString::fromStdString(words);
    PopulationGraph->ShowSettled(said, session.SettledColumn(PopulationGraph->Shown()));
    if (LabelSettled->text() != said) {
        LabelSettled->setText(said);
    }
    sinceShown.start();
}

// ---------------------------------------------------------------- resets

void TForm1::ButtonRandomClick()
{
    ShowChange(session.Reset(ResetKind::Random));
}

void TForm1::ButtonDeadClick()
{
    ShowChange(session.Reset(ResetKind::Dead));
}

void TForm1::ButtonRecallBeginningWorldClick()
{
    ShowChange(session.Reset(ResetKind::Beginning));
}

// ---------------------------------------------------------------- run control

void TForm1::StepOnce()
{
    RunRound(INT_MAX);
}

void TForm1::RunRound(int most)
{
    // At Fast a round is many generations, of which the newest is painted;
    // with a pause it is one, painted as it is computed.
    const std::int32_t from = session.OnBoard().Generation;
    ShowChange(session.RunRound([this](const World& before, const World& after) { PaintStep(before, after); },
                                BoardSession::FastRoundBudget, most));
    stepsSinceRate +=
        static_cast<int>(static_cast<std::uint32_t>(session.OnBoard().Generation) - static_cast<std::uint32_t>(from));
    PauseAfterStep();
}

void TForm1::PauseAfterStep()
{
    if (StepDelay > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(StepDelay));
    } else {
        std::this_thread::yield();
    }
}

void TForm1::RunUntilStopped()
{
    sinceRate.start();
    stepsSinceRate = 0;
    // A run to a generation ends by itself there.
    while (!StopRequested && session.Running()) {
        StepOnce();
        // Stop, Step, the sliders, resets, files and mouse edits all run here,
        // between two steps.
        QCoreApplication::processEvents();
    }
    session.EndRun();
    // Whatever ended the run, the controls it hid come back.
    SetTailControlsVisible(true);
    PopulationGraph->SetRate(-1);
    ShowNumbers();
    // A go-to that stop when settled ended early says so beside the counter,
    // where the go-to was typed.
    if (!session.StoppedShort().empty()) {
        QToolTip::showText(EditIterations->mapToGlobal(QPoint(0, EditIterations->height())),
                           QString::fromStdString(session.StoppedShort()), EditIterations);
    }
}

void TForm1::ButtonRunClick()
{
    if (closeRequested) {
        return;
    }
    SetTailControlsVisible(false);
    StopRequested = false;
    // A run is one action: undo takes the board back to where it started.
    // The session remembers the beginning world when the run starts at 0.
    const bool already = session.Running();
    session.StartRun();
    if (already) {
        // Already running: take the one step a second loop would take before
        // its first event processing and return to the loop that runs. A
        // loop per click would nest on the stack, and a few thousand quick
        // clicks would overflow it; a whole round per click would keep a
        // burst of them busy for seconds.
        RunRound(1);
        return;
    }
    RunUntilStopped();
    // A close asked for during the run waited for the loop to end, so that
    // nothing it paints into is gone while it runs.
    if (closeRequested) {
        close();
    }
}

void TForm1::EditIterationsReturn()
{
    const BoardSession::GoTo goTo = session.ReadGoTo(EditIterations->text().toStdString());
    if (!goTo.Problem.empty()) {
        // Said beside the counter, which keeps the text and the keys so that
        // the mistake is put right where it was made.
        EditIterations->selectAll();
        QToolTip::showText(EditIterations->mapToGlobal(QPoint(0, EditIterations->height())),
                           QString::fromStdString(goTo.Problem), EditIterations);
        return;
    }
    QToolTip::hideText();
    ShowGeneration();
    HandBackKeys();
    if (goTo.Target == session.OnBoard().Generation || closeRequested) {
        return;
    }
    // During a run the loop that runs goes on to the target.
    const bool already = session.Running();
    if (!session.RunTo(goTo.Target) || already) {
        return;
    }
    SetTailControlsVisible(false);
    RunUntilStopped();
    if (closeRequested) {
        close();
    }
}

void TForm1::ButtonStepClick()
{
    SetTailControlsVisible(true);
    StopRequested = true;
    ShowChange(session.Step([this](const World& before, const World& after) { PaintStep(before, after); }));
    PauseAfterStep();
}

void TForm1::ButtonStopClick()
{
    SetTailControlsVisible(true);
    StopRequested = true;
}

void TForm1::TrackBar1Change()
{
    StepDelay = TrackBar1->value();
}

void TForm1::TrackBarTailChange()
{
    StopRequested = true;
    ShowChange(session.ChangeTail(TrackBarTail->value()));
}

void TForm1::HandBackKeys()
{
    PaintBox1->SetOutline({});
    setFocus(Qt::OtherFocusReason);
}

void TForm1::SetTailControlsVisible(bool visible)
{
    Label4->setVisible(visible);
    TrackBarTail->setVisible(visible);
}

// ---------------------------------------------------------------- mouse editing

void TForm1::PaintBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers /*shift*/, int x, int y)
{
    // While a button is held the board keeps the mouse, so presses can come
    // from outside its pixels; they change nothing. (Dividing a position a
    // few pixels left of or above the board by the cell size would give 0.)
    if (x < 0 || y < 0 || x >= BoardPixels || y >= BoardPixels) {
        return;
    }
    const int cellX = x / CellSize;
    const int cellY = y / CellSize;
    if (button == Qt::LeftButton) {
        ShowChange(session.Toggle(cellX, cellY));
        return;
    }
    // Nothing is stamped where the creature does not fit or none is chosen;
    // the board is repainted all the same.
    BoardChange change = session.Stamp(CreatureIndex, cellX, cellY);
    if (change.Cells && CreatureIndex == BoardSession::PastedPatternIndex) {
        PaintBox1->SetOutline({}); // the pasted pattern has landed
    }
    // A pasted pattern whose states the board's rule has lost since says so.
    const std::string refusal = change.Cells ? std::string() : session.StampRefusal(CreatureIndex);
    change.Cells = true;
    ShowChange(change);
    if (!refusal.empty()) {
        ShowError(tr("Nothing stamped"), QString::fromStdString(refusal));
        return;
    }
    // Let the window catch up once. A stamp handled inside that event
    // processing leaves the rest of the queue to it rather than starting
    // another: a burst of queued clicks would otherwise nest one call per
    // click and overflow the stack.
    if (!pumpingAfterStamp) {
        pumpingAfterStamp = true;
        QCoreApplication::processEvents();
        pumpingAfterStamp = false;
    }
}

void TForm1::ComboBoxCreatureChange()
{
    const QString text = ComboBoxCreature->currentText();
    CreatureIndex = CreatureIndexForText(text.toStdString());
    const int pastedItem = BoardSession::PastedPatternIndex;
    if (CreatureIndex < 0 && session.PastedPattern() && ComboBoxCreature->count() > pastedItem &&
        text == ComboBoxCreature->itemText(pastedItem)) {
        CreatureIndex = pastedItem;
    }
    // The outline shows where a pasted pattern lands, not another creature.
    if (CreatureIndex != pastedItem) {
        PaintBox1->SetOutline({});
    }
}

// ---------------------------------------------------------------- world files

void TForm1::ButtonOpenBeginningClick()
{
    OpenWorld(OpenTarget::Beginning);
}

void TForm1::ButtonSaveBeginningClick()
{
    SaveWorld(session.OnBoard().Beginning);
}

void TForm1::ButtonOpenCurrentWorldClick()
{
    OpenWorld(OpenTarget::Current);
}

void TForm1::ButtonSaveCurrentWorldClick()
{
    SaveWorld(session.OnBoard().Current);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (session.Running()) {
        // End the run first; ButtonRunClick closes the window once the loop
        // has returned.
        closeRequested = true;
        StopRequested = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
