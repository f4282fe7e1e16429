// The main form: the board on the left, a column of controls on the right,
// and the handlers that are the program's only way into the world.
//
// Everything runs on the one user-interface thread. A run is a loop inside
// ButtonRunClick that steps the world and then lets the window process its
// pending events once, so every other control keeps working between two
// steps; Stop, Step and a tail change end it by setting StopRequested.
//
// Beyond the controls, the form answers keys (every one drives the same
// handler as its button), keeps an undo history of everything that changes
// the board, shows the population, takes patterns from files, the clipboard
// and drops, and exports pictures (Commands.cpp).
#pragma once

#include "History.h"
#include "Pattern.h"
#include "World.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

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
enum class FileKind; // BoardFile.h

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
    // Made when first needed (FileDialog).
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

    // Show, paint and resets.
    void FormShow();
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
    void TrackBarTailChange();

    // Mouse editing and the creature chooser.
    void PaintBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ComboBoxCreatureChange();

    // World files.
    void ButtonOpenBeginningClick();
    void ButtonSaveBeginningClick();
    void ButtonOpenCurrentWorldClick();
    void ButtonSaveCurrentWorldClick();

    // Commands beyond the controls (Commands.cpp).
    void EditUndo();
    void EditRedo();
    void EditCopy();
    void EditPaste();
    void ViewLiveMarks();
    void HelpKeys();
    void ExportPicture();
    void ExportAnimation();
    // Opens a world file or a pattern as the current world, as Open does but
    // without asking (a dropped file).
    void OpenCurrentWorldFile(const std::filesystem::path& path);
    // The file the board starts from instead of a random one (the command
    // line); read when the window is first shown.
    void StartFrom(std::filesystem::path path) { startFile = std::move(path); }

    // Whether the run loop is on the stack.
    [[nodiscard]] bool IsRunning() const noexcept { return running; }
    [[nodiscard]] const History& UndoHistory() const noexcept { return history; }
    // The pattern the chooser's last item stamps, once one has been pasted.
    [[nodiscard]] const std::optional<Pattern>& PastedPattern() const noexcept { return pasted; }

    // The chooser's item for a pasted pattern, after the catalogue's.
    static constexpr int PastedItem = 11;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QFileDialog& FileDialog(QFileDialog::AcceptMode mode);
    // Asks for a file name; an empty path when the user cancels. The dialog
    // offers the name chosen last time.
    static std::filesystem::path AskForFile(QFileDialog& dialog);
    void CreateShortcuts();
    void Reset(ResetKind kind);
    // A new board: the counter, the picture and the numbers from scratch.
    void ShowBoard();
    void RepaintBoard();
    void ShowGeneration();
    void SetTailControlsVisible(bool visible);
    void OpenWorld(World& world);
    void SaveWorld(const World& world);

    // Runs an action on the board and, when it changed the board, records
    // the board as it was before for undo.
    void Recorded(const std::function<void()>& action);
    void Restore(const BoardState& state);
    // Reads a world or a pattern into world (the current or the beginning
    // one); shows a message for a file that is neither.
    void OpenInto(World& world, const std::filesystem::path& path);
    // The pasted pattern becomes the chooser's last item and is selected.
    bool UsePattern(const QString& text, const QString& source);
    void ShowError(const QString& title, const QString& message);
    static QString OpenFailure(const std::filesystem::path& path, FileKind kind, const std::string& error);

    // The population graph: a new history, an edit, or one more generation,
    // drawn at most ShowInterval apart during a run.
    void RestartNumbers();
    void UpdateNumbers();
    void CountGeneration();
    void ShowNumbers();

    bool shown = false;
    bool closeRequested = false;
    bool running = false;
    bool pumpingAfterStamp = false;
    History history;
    std::optional<Pattern> pasted;
    std::filesystem::path startFile;
    QFileDialog* exportPictureDialog = nullptr;
    QComboBox* exportScale = nullptr;
    QFileDialog* exportAnimationDialog = nullptr;

    QElapsedTimer sinceShown;     // since the numbers were last drawn
    QElapsedTimer sinceRate;      // since the speed was last measured
    int stepsSinceRate = 0;
};

extern TForm1* Form1;
