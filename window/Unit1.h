// The main form: the board on the left, a column of controls on the right,
// and the handlers that are the program's only way into the world.
//
// Everything runs on the one user-interface thread. A run is a loop inside
// ButtonRunClick that takes a round of the session's run and then lets the
// window process its pending events once, so every other control keeps
// working between two rounds; Stop, Step and a tail change end it by setting
// StopRequested. At Fast a round is as many generations as fit in most of a
// display frame and only the newest is painted; with a pause, every
// generation is.
//
// The board's actions, and the run, belong to a BoardSession over the
// process-wide board, the form's one way to it: it records undo, decides
// which actions end a run and says what each action changed; the form asks it, and
// turns the answer into repainting in one routine (ShowChange). The form's
// code is spread by job:
//   Unit1.cpp     the layout, the named handlers, showing changes, the numbers
//   Commands.cpp  the window's side of the command table (CommandTable.h):
//                 actions, keys, tooltips and the key list; undo, redo, the
//                 rule and live-cell marks
//   Doors.cpp     the ways in and out: file dialogs, world files, patterns,
//                 the clipboard and drops, and the messages about them
//   Export.cpp    pictures and animations (PngPicture.h paints and writes a
//                 picture, GifAnimation.h and WebpAnimation.h animations)
#pragma once

// moc needs none of the core, and cannot read all of the standard library
// it brings.
#ifndef Q_MOC_RUN
#include "BoardSession.h"
#include "TailColour.h"
#include "World.h"
#endif

#include <QElapsedTimer>
#include <QFileDialog>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TPaintBox;
class TPopulationGraph;

// True ends the run loop before its next step.
extern bool StopRequested;
// Milliseconds to sleep after every step: the speed slider's position.
extern std::int32_t StepDelay;

class TForm1 final : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TPaintBox* PaintBox1;
    QPushButton* ButtonRun;
    QPushButton* ButtonStep;
    QPushButton* ButtonStop;
    QLineEdit* EditIterations;
    QLabel* Label2;
    QSlider* TrackBar1;
    QLabel* Label3;
    QLabel* Label4;
    // What the board is doing once it has settled, in the strip under the
    // board.
    QLabel* LabelSettled;
    QSlider* TrackBarTail;
    QComboBox* ComboBoxCreature;
    TPopulationGraph* PopulationGraph;
    QGroupBox* GroupBoxReset;
    QPushButton* ButtonRandom;
    QPushButton* ButtonDead;
    QPushButton* ButtonRecallBeginningWorld;
    QGroupBox* GroupBox2;
    QPushButton* ButtonOpenCurrentWorld;
    QPushButton* ButtonSaveCurrentWorld;
    QGroupBox* GroupBox1;
    QPushButton* ButtonOpenBeginning;
    QPushButton* ButtonSaveBeginning;
    // The board's rule, in the strip under the beginning world's box; a
    // click chooses another.
    QPushButton* ButtonRule;
    // Made when first needed (FileDialog).
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    // Patterns to stamp, with the pattern files' filter (PatternDialog).
    QFileDialog* PatternDialog1 = nullptr;

    // Show, paint and resets.
    void FormShow();
    void StartLink(const std::string& query);
    void FormPaint();
    void ButtonRandomClick();
    void ButtonDeadClick();
    void ButtonRecallBeginningWorldClick();

    // Run control.
    void StepOnce();
    void RunUntilStopped();
    void ButtonRunClick();
    void ButtonStepClick();
    void ButtonStopClick();
    void TrackBar1Change();
    // The counter's Return: runs the board on to the generation typed, at
    // Fast, as one action.
    void EditIterationsReturn();
    void TrackBarTailChange();

    // Mouse editing and the creature chooser.
    void PaintBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ComboBoxCreatureChange();

    // World files.
    void ButtonOpenBeginningClick();
    void ButtonSaveBeginningClick();
    void ButtonOpenCurrentWorldClick();
    void ButtonSaveCurrentWorldClick();

    // Commands beyond the controls.
    void EditUndo();
    void EditRedo();
    void EditCopy();
    void EditPaste();
    // A pattern file chosen in its own dialog becomes the pattern to stamp,
    // as a paste does.
    void OpenPatternToStamp();
    void ChooseRule();
    void ViewLiveMarks();
    // The tail's colours (the rainbow at start): the next ramp (C), or one
    // chosen from a small menu over the board (Shift+C). Exports take them.
    void NextTailColours();
    void ChooseTailColours();
    void SetTailColours(TailRamp ramp);
    // Calm mode (K, or the same menu; off at start): the board on screen
    // changes at most three times a second, and a new board fades in.
    void SetCalm(bool on);
    [[nodiscard]] bool Calm() const noexcept;
    [[nodiscard]] TailRamp TailColours() const noexcept { return tailColours; }
    void HelpKeys();
    void ExportPicture();
    void ExportAnimation();
    // Opens a world file or a pattern as the current world, as Open does but
    // without asking (a dropped file).
    void OpenCurrentWorldFile(const std::filesystem::path& path);
    // The file the board starts from instead of a random one, and the rule
    // in place of its own (the command line); taken when the window is first
    // shown.
    void StartFrom(std::filesystem::path path, std::optional<LifeRule> rule = std::nullopt)
    {
        startFile = std::move(path);
        startRule = rule;
    }
    // A link to the page (its query) the board starts from instead, as the
    // page opens it: its board, tail and rule, then its gen= and run.
    void StartFromLink(std::string query) { startLink = std::move(query); }
    // Puts a link to the page that opens this board on the clipboard (Link).
    void CopyLink();

    // Whether the run loop is on the stack.
    [[nodiscard]] bool IsRunning() const noexcept { return session.Running(); }
    [[nodiscard]] const History& UndoHistory() const noexcept { return session.UndoHistory(); }
    // The pattern the chooser's last item stamps, once one has been pasted.
    [[nodiscard]] const std::optional<Pattern>& PastedPattern() const noexcept { return session.PastedPattern(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TailRamp tailColours = TailRamp::Rainbow;

    // ------------------------------------------------------------ Unit1.cpp

    // Shows what an action changed: the counter, the tail slider, the
    // picture and the numbers. The one place a change reaches the screen.
    void ShowChange(const BoardChange& change);
    // The painter for a step: paints what the generation changed.
    void PaintStep(const World& before, const World& after);
    // One round of the run, at most most generations, shown and paused after.
    void RunRound(int most);
    void PauseAfterStep();
    void RepaintBoard();
    void ShowGeneration();
    void ShowRule();
    void SetTailControlsVisible(bool visible);
    // Takes the keyboard back from a field for the form's keys, and puts
    // away a pasted pattern's outline (Escape).
    void HandBackKeys();

    // The population graph after an edit or one more generation, drawn at
    // most ShowInterval apart during a run; ShowNumbers draws it now.
    void UpdateNumbers();
    void CountGeneration();
    void ShowNumbers();

    // ------------------------------------------------------------ Commands.cpp

    // Makes one action per command, with its keys, and from the same table
    // the controls' tooltips; HelpKeys lists them.
    void CreateCommands();
    // Undo and Redo work only when there is something to take back or bring
    // back; ShowChange keeps them so.
    void ShowUndoState();

    // ------------------------------------------------------------ Doors.cpp

    QFileDialog& FileDialog(QFileDialog::AcceptMode mode);
    void OpenWorld(OpenTarget target);
    void OpenInto(OpenTarget target, const std::filesystem::path& path);
    void SaveWorld(const World& world);
    // Names the file and says why it was not opened.
    static QString OpenFailure(const std::filesystem::path& path, const OpenResult& result);
    // The words on a world file that opened but lacks something, if it does.
    void ShowPartialWorld(const std::filesystem::path& path, const OpenResult& result);
    QFileDialog& PatternDialog();
    // The pasted pattern becomes the chooser's last item and is selected.
    bool UsePattern(const QString& text, const QString& source);
    // Shows a paste's answer: the chooser's item and the outline, or why
    // source (the clipboard, a file) holds no pattern.
    bool ShowPasted(const PasteResult& result, const QString& source);

    // Asks for a file name; an empty path when the user cancels. The dialog
    // offers the name chosen last time.
    static std::filesystem::path AskForFile(QFileDialog& dialog);
    void ShowError(const QString& title, const QString& message);

    BoardSession session;
    bool shown = false;
    bool closeRequested = false;
    bool pumpingAfterStamp = false;
    // An arrow key in the chooser is on its way: the creature it chooses
    // leaves the keys where they are.
    bool choosingByKeys = false;
    std::filesystem::path startFile;
    std::optional<LifeRule> startRule;
    std::optional<std::string> startLink;
    std::vector<QAction*> commands;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QFileDialog* exportPictureDialog = nullptr;
    QComboBox* exportScale = nullptr;
    QFileDialog* exportAnimationDialog = nullptr;

    QElapsedTimer sinceShown; // since the numbers were last drawn
    QElapsedTimer sinceRate;  // since the speed was last measured
    int stepsSinceRate = 0;
};

extern TForm1* Form1;
