#include "Unit1.h"

#include "BoardFile.h"
#include "BoardPainter.h"
#include "Creatures.h"
#include "PaintBox.h"
#include "PopulationGraph.h"
#include "WorldFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <thread>

bool StopRequested = false;
std::int32_t StepDelay = 0;
TForm1* Form1 = nullptr;

namespace {

constexpr QColor FormBackground{84, 92, 120};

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

QSlider* MakeSlider(QWidget* parent, const char* name, QRect geometry, int position, int tickInterval)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setGeometry(geometry);
    slider->setRange(0, 100);
    slider->setValue(position);
    slider->setTickInterval(tickInterval);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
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

    ButtonRun = MakeButton(this, "ButtonRun", QStringLiteral("Run"), {533, 24, 50, 25});
    ButtonStep = MakeButton(this, "ButtonStep", QStringLiteral("Step"), {599, 24, 50, 25});
    ButtonStop = MakeButton(this, "ButtonStop", QStringLiteral("Stop"), {533, 57, 50, 25});

    EditIterations = new QLineEdit(QStringLiteral(" 0"), this);
    EditIterations->setObjectName(QStringLiteral("EditIterations"));
    EditIterations->setGeometry(598, 59, 57, 21);

    Label2 = MakeLabel(this, "Label2", QStringLiteral("Fast"), {533, 91, 20, 13});
    TrackBar1 = MakeSlider(this, "TrackBar1", {557, 88, 79, 21}, 0, 25);
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Slow"), {639, 91, 23, 13});
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Short - Tail Length - Long"), {535, 126, 120, 13});
    TrackBarTail = MakeSlider(this, "TrackBarTail", {532, 139, 130, 28}, 50, 10);

    ComboBoxCreature = new QComboBox(this);
    ComboBoxCreature->setObjectName(QStringLiteral("ComboBoxCreature"));
    ComboBoxCreature->setGeometry(534, 173, 128, 21);
    ComboBoxCreature->setEditable(true);
    ComboBoxCreature->setInsertPolicy(QComboBox::NoInsert);
    // The chooser's items are the catalogue's names, so an item index is a
    // catalogue index.
    for (const Creature& creature : CreatureCatalogue) {
        ComboBoxCreature->addItem(QString::fromLatin1(creature.Name.data(), static_cast<qsizetype>(creature.Name.size())));
    }
    ComboBoxCreature->setMaxVisibleItems(11);
    ComboBoxCreature->setCurrentIndex(0);

    // The free strip between the chooser and the reset group.
    PopulationGraph = new TPopulationGraph(this);
    PopulationGraph->setObjectName(QStringLiteral("PopulationGraph"));
    PopulationGraph->setGeometry(531, 199, 131, 68);

    GroupBoxReset = MakeGroupBox(this, "GroupBoxReset", QStringLiteral(" Reset "), {531, 273, 131, 86});
    ButtonRandom = MakeButton(GroupBoxReset, "ButtonRandom", QStringLiteral("Rand"), {10, 17, 50, 25});
    ButtonDead = MakeButton(GroupBoxReset, "ButtonDead", QStringLiteral("Dead"), {70, 17, 50, 25});
    ButtonRecallBeginningWorld = MakeButton(GroupBoxReset, "ButtonRecallBeginningWorld",
                                            QStringLiteral("Beginning World"), {10, 48, 110, 25});

    GroupBox2 = MakeGroupBox(this, "GroupBox2", QStringLiteral(" Current World "), {533, 365, 129, 52});
    ButtonOpenCurrentWorld = MakeButton(GroupBox2, "ButtonOpenCurrentWorld", QStringLiteral("Open"), {10, 17, 50, 25});
    ButtonSaveCurrentWorld = MakeButton(GroupBox2, "ButtonSaveCurrentWorld", QStringLiteral("Save"), {70, 17, 50, 25});

    GroupBox1 = MakeGroupBox(this, "GroupBox1", QStringLiteral(" Beginning World "), {533, 423, 129, 52});
    ButtonOpenBeginning = MakeButton(GroupBox1, "ButtonOpenBeginning", QStringLiteral("Open"), {10, 17, 50, 25});
    ButtonSaveBeginning = MakeButton(GroupBox1, "ButtonSaveBeginning", QStringLiteral("Save"), {70, 17, 50, 25});

    // Keyboard focus follows the tab column of the layout: run controls, the
    // reset group, the counter, speed, beginning-world files, tail,
    // current-world files, creature chooser.
    QWidget* const tabOrder[] = {
        ButtonRun,   ButtonStep, ButtonStop,          ButtonRandom, ButtonDead,
        ButtonRecallBeginningWorld, EditIterations, TrackBar1, ButtonOpenBeginning, ButtonSaveBeginning,
        TrackBarTail, ButtonOpenCurrentWorld, ButtonSaveCurrentWorld, ComboBoxCreature,
    };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    connect(ButtonRun, &QPushButton::clicked, this, &TForm1::ButtonRunClick);
    connect(ButtonStep, &QPushButton::clicked, this, &TForm1::ButtonStepClick);
    connect(ButtonStop, &QPushButton::clicked, this, &TForm1::ButtonStopClick);
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
    connect(TrackBarTail, &QSlider::valueChanged, this, &TForm1::TrackBarTailChange);
    connect(ButtonRandom, &QPushButton::clicked, this, &TForm1::ButtonRandomClick);
    connect(ButtonDead, &QPushButton::clicked, this, &TForm1::ButtonDeadClick);
    connect(ButtonRecallBeginningWorld, &QPushButton::clicked, this, &TForm1::ButtonRecallBeginningWorldClick);
    connect(PaintBox1, &TPaintBox::MouseDown, this, &TForm1::PaintBox1MouseDown);
    // An editable chooser keeps its index while the text is typed, so the
    // creature is found from the text on every change.
    connect(ComboBoxCreature, &QComboBox::currentTextChanged, this, &TForm1::ComboBoxCreatureChange);
    connect(ButtonOpenBeginning, &QPushButton::clicked, this, &TForm1::ButtonOpenBeginningClick);
    connect(ButtonSaveBeginning, &QPushButton::clicked, this, &TForm1::ButtonSaveBeginningClick);
    connect(ButtonOpenCurrentWorld, &QPushButton::clicked, this, &TForm1::ButtonOpenCurrentWorldClick);
    connect(ButtonSaveCurrentWorld, &QPushButton::clicked, this, &TForm1::ButtonSaveCurrentWorldClick);

    CreateShortcuts();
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
    // The board is redrawn from CurrentWorld whenever the window itself is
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
    if (!startFile.empty()) {
        std::string error;
        const FileKind kind = ReadStartingBoard(startFile, LiveValue(), CurrentWorld, error);
        if (kind == FileKind::WorldValues || kind == FileKind::PatternText) {
            // Both worlds, as a Beginning reset copies a world, so that the
            // fading cells of a world file go on fading from their own values.
            NextWorld = CurrentWorld;
            Generation = 0;
            ShowBoard();
            return;
        }
        ShowError(tr("Tintwheel cannot open a file"),
                  tr("%1\n\nThe board starts at random.").arg(OpenFailure(startFile, kind, error)));
    }
    Reset(ResetKind::Random);
}

void TForm1::FormPaint()
{
    RepaintBoard();
}

// ---------------------------------------------------------------- resets

void TForm1::ButtonRandomClick()
{
    Recorded([this] { Reset(ResetKind::Random); });
}

void TForm1::ButtonDeadClick()
{
    Recorded([this] { Reset(ResetKind::Dead); });
}

void TForm1::ButtonRecallBeginningWorldClick()
{
    Recorded([this] { Reset(ResetKind::Beginning); });
}

void TForm1::Reset(ResetKind kind)
{
    ResetWorld(kind);
    ShowBoard();
}

void TForm1::ShowBoard()
{
    ShowGeneration();
    RepaintBoard();
    RestartNumbers();
}

void TForm1::RepaintBoard()
{
    auto surface = PaintBox1->Canvas();
    PaintWorld(surface);
    PaintBox1->Present();
}

void TForm1::ShowGeneration()
{
    EditIterations->setText(QString::number(Generation));
}

// ---------------------------------------------------------------- run control

void TForm1::StepOnce()
{
    // Wraps like the 32-bit counter it is, after about two billion steps.
    Generation = static_cast<std::int32_t>(static_cast<std::uint32_t>(Generation) + 1U);
    ComputeNextGeneration();
    auto surface = PaintBox1->Canvas();
    PaintChanges(surface);
    PaintBox1->Present();
    CommitNextGeneration();
    ShowGeneration();
    CountGeneration();
    if (StepDelay > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(StepDelay));
    } else {
        std::this_thread::yield();
    }
}

void TForm1::RunUntilStopped()
{
    if (Generation == 0) {
        RememberBeginning();
    }
    running = true;
    sinceRate.start();
    stepsSinceRate = 0;
    while (!StopRequested) {
        StepOnce();
        // Stop, Step, the sliders, resets, files and mouse edits all run here,
        // between two steps.
        QCoreApplication::processEvents();
    }
    running = false;
    PopulationGraph->SetRate(-1);
    ShowNumbers();
}

void TForm1::ButtonRunClick()
{
    if (closeRequested) {
        return;
    }
    SetTailControlsVisible(false);
    StopRequested = false;
    if (running) {
        // Already running: do what a second loop would do before its first
        // event processing (remember the beginning, take one step) and return
        // to the loop that runs. A loop per click would nest on the stack,
        // and a few thousand quick clicks would overflow it.
        if (Generation == 0) {
            RememberBeginning();
        }
        StepOnce();
        return;
    }
    // A run is one action: undo takes the board back to where it started.
    history.Record(CaptureBoard(history.Latest()));
    RunUntilStopped();
    // A close asked for during the run waited for the loop to end, so that
    // nothing it paints into is gone while it runs.
    if (closeRequested) {
        close();
    }
}

void TForm1::ButtonStepClick()
{
    SetTailControlsVisible(true);
    StopRequested = true;
    Recorded([this] { StepOnce(); });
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
    Recorded([this] {
        ChangeTailLength(TrackBarTail->value());
        // The change cleared every fading cell; show that at once. The live
        // cells stay live, so the population stays as it is.
        RepaintBoard();
    });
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
        Recorded([&] {
            ToggleCell(cellX, cellY);
            RepaintBoard();
            UpdateNumbers();
        });
        return;
    }
    // Nothing is stamped where the creature does not fit or none is chosen;
    // the board is repainted all the same.
    Recorded([&] {
        if (CreatureIndex == PastedItem && pasted) {
            StampPattern(CurrentWorld, *pasted, cellX, cellY, LiveValue());
        } else {
            StampCreature(CreatureIndex, cellX, cellY);
        }
        RepaintBoard();
        UpdateNumbers();
    });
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
    if (CreatureIndex < 0 && pasted && ComboBoxCreature->count() > PastedItem &&
        text == ComboBoxCreature->itemText(PastedItem)) {
        CreatureIndex = PastedItem;
    }
}

// ---------------------------------------------------------------- world files

void TForm1::ButtonOpenBeginningClick()
{
    OpenWorld(BeginningWorld);
}

void TForm1::ButtonSaveBeginningClick()
{
    SaveWorld(BeginningWorld);
}

void TForm1::ButtonOpenCurrentWorldClick()
{
    OpenWorld(CurrentWorld);
}

void TForm1::ButtonSaveCurrentWorldClick()
{
    SaveWorld(CurrentWorld);
}

// One dialog for both opens and one for both saves, so each offers the last
// name chosen. Opening a name that does not exist simply reads nothing;
// saving over an existing file asks nothing. Each is made when it is first
// needed: a file dialog takes longer to build than the rest of the window.
QFileDialog& TForm1::FileDialog(QFileDialog::AcceptMode mode)
{
    QFileDialog*& dialog = mode == QFileDialog::AcceptOpen ? OpenDialog1 : SaveDialog1;
    if (dialog == nullptr) {
        dialog = new QFileDialog(this);
        dialog->setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenDialog1")
                                                              : QStringLiteral("SaveDialog1"));
        dialog->setAcceptMode(mode);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (mode == QFileDialog::AcceptSave) {
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
        }
    }
    return *dialog;
}

std::filesystem::path TForm1::AskForFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString name = dialog.selectedFiles().constFirst();
    dialog.selectFile(name);
    // Nothing of the dialog stays on screen: its name completer can leave
    // its list open over the board after a typed name is accepted.
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr) {
            completer->popup()->hide();
        }
    }
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

void TForm1::OpenWorld(World& world)
{
    const std::filesystem::path path = AskForFile(FileDialog(QFileDialog::AcceptOpen));
    if (path.empty()) {
        return;
    }
    OpenInto(world, path);
}

void TForm1::OpenInto(World& world, const std::filesystem::path& path)
{
    Pattern pattern;
    std::string error;
    FileKind kind = FileKind::Unreadable;
    Recorded([&] {
        kind = ReadWorldOrPattern(path, world, pattern, error);
        if (kind == FileKind::PatternText) {
            // As if Dead had been pressed and the pattern stamped in the
            // middle; the beginning world is only replaced.
            PlaceCentred(world, pattern, LiveValue());
            if (&world == &CurrentWorld) {
                NextWorld = CurrentWorld;
                Generation = 0;
                ShowGeneration();
            }
        }
        // A world file changes the chosen world up to its first bad value;
        // one that cannot be read changes nothing. Both repaint.
        if (kind != FileKind::Damaged) {
            RepaintBoard();
            if (&world == &CurrentWorld) {
                RestartNumbers();
            }
        }
    });
    if (kind == FileKind::Damaged) {
        ShowError(tr("Tintwheel cannot open a file"), OpenFailure(path, kind, error));
    }
}

QString TForm1::OpenFailure(const std::filesystem::path& path, FileKind kind, const std::string& error)
{
    const QString what = kind == FileKind::Unreadable
                             ? tr("\"%1\" cannot be read.")
                             : tr("\"%1\" is neither a world file nor a pattern Tintwheel can read.");
    return tr("%1\n\n%2").arg(what.arg(QFile::decodeName(path.c_str())), QString::fromStdString(error));
}

void TForm1::SaveWorld(const World& world)
{
    const std::filesystem::path path = AskForFile(FileDialog(QFileDialog::AcceptSave));
    if (path.empty()) {
        return;
    }
    if (const std::error_code error = SaveWorldFile(world, path)) {
        ShowError(tr("Tintwheel could not save"), tr("The world could not be saved to \"%1\".\n\n%2")
                                                      .arg(QFile::decodeName(path.c_str()),
                                                           QString::fromStdString(error.message())));
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (running) {
        // End the run first; ButtonRunClick closes the window once the loop
        // has returned.
        closeRequested = true;
        StopRequested = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
