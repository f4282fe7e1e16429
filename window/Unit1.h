// The main form: the board on the left, a column of controls on the right,
// and the handlers that are the program's only way into the world.
//
// Everything runs on the one user-interface thread. A run is a loop inside
// ButtonRunClick that steps the world and then lets the window process its
// pending events once, so every other control keeps working between two
// steps; Stop, Step and a tail change end it by setting StopRequested.
#pragma once

#include "World.h"

#include <QFileDialog>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class TPaintBox;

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

    // Whether the run loop is on the stack.
    [[nodiscard]] bool IsRunning() const noexcept { return running; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QFileDialog& FileDialog(QFileDialog::AcceptMode mode);
    void Reset(ResetKind kind);
    void RepaintBoard();
    void ShowGeneration();
    void SetTailControlsVisible(bool visible);
    void OpenWorld(World& world);
    void SaveWorld(const World& world);

    bool shown = false;
    bool closeRequested = false;
    bool running = false;
    bool pumpingAfterStamp = false;
};

extern TForm1* Form1;
