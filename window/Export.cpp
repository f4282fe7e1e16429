// Pictures of the board: a PNG of it as it is, and an animated GIF or WebP
// of the generations ahead, computed off screen on copies of the worlds.
#include "FileError.h"
#include "Unit1.h"

#include "GifAnimation.h"
#include "Limits.h"
#include "WebpAnimation.h"
#include "PaintBox.h"
#include "Paths.h"
#include "PngPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QSpinBox>

#include <algorithm>
#include <climits>

// ---------------------------------------------------------------- pictures

namespace {

// The scales both exports offer, in one list and the same words.
QComboBox* ScaleChoice(QWidget* parent)
{
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QStringLiteral("Scale"));
    for (const int scale : {1, 2, 4}) {
        choice->addItem(QObject::tr("%1 × (%2 × %2 pixels)").arg(scale).arg(BoardPixels * scale), scale);
    }
    return choice;
}

// The choice of scale added beneath a file dialog's own fields.
QComboBox* AddScaleChoice(QFileDialog& dialog)
{
    auto* choice = ScaleChoice(&dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QObject::tr("Scale:"), &dialog), row, 0);
        grid->addWidget(choice, row, 1);
    }
    return choice;
}

QFileDialog* MakeExportDialog(QWidget* parent, const QString& name, const QString& filter, const QString& suffix)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(name);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog, so that the scale can sit beneath the name.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(filter);
    dialog->setDefaultSuffix(suffix);
    return dialog;
}

// The animation's file formats, in the order offered.
enum class AnimationFormat { Gif, Webp };

// Asks for the animation's format, length, scale, pace and looping.
bool AskAnimationOptions(QWidget* parent, AnimationOptions& options, AnimationFormat& format)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("AnimationOptions"));
    dialog.setWindowTitle(QObject::tr("Export an animation"));
    auto* form = new QFormLayout(&dialog);
    auto* generations = new QSpinBox(&dialog);
    generations->setObjectName(QStringLiteral("Generations"));
    generations->setRange(1, MaxAnimationGenerations);
    generations->setValue(options.Generations);
    generations->setToolTip(QObject::tr("Generations after the board as it is now"));
    // Made after the generations, which keep the focus the dialog opens with.
    auto* formats = new QComboBox(&dialog);
    formats->setObjectName(QStringLiteral("Format"));
    formats->addItem(QObject::tr("GIF"), static_cast<int>(AnimationFormat::Gif));
    formats->addItem(QObject::tr("WebP, lossless (smaller)"), static_cast<int>(AnimationFormat::Webp));
    formats->setCurrentIndex(std::max(0, formats->findData(static_cast<int>(format))));
    auto* scale = ScaleChoice(&dialog);
    scale->setCurrentIndex(std::max(0, scale->findData(options.Scale)));
    auto* frame = new QSpinBox(&dialog);
    frame->setObjectName(QStringLiteral("FrameMilliseconds"));
    frame->setRange(MinFrameMilliseconds, MaxFrameMilliseconds);
    frame->setSuffix(QObject::tr(" ms"));
    frame->setValue(options.FrameMilliseconds);
    frame->setToolTip(QObject::tr("Viewers slow down frames shorter than 20 ms"));
    auto* closed = new QCheckBox(QObject::tr("One whole loop, once the board has settled"), &dialog);
    closed->setObjectName(QStringLiteral("ClosedLoop"));
    closed->setToolTip(QObject::tr("Runs the board until it repeats, tails and all, and writes one period: "
                                   "the last frame leads into the first. Generations is then how far to look."));
    // The generations are a search's reach while a loop is asked for.
    QObject::connect(closed, &QCheckBox::toggled, generations, [generations](bool on) {
        generations->setRange(1, on ? MaxLoopSearch : MaxAnimationGenerations);
        generations->setValue(on ? DefaultIdentifyGenerations : 200);
    });
    closed->setChecked(options.ClosedLoop);
    auto* loop = new QCheckBox(QObject::tr("Loop forever"), &dialog);
    loop->setObjectName(QStringLiteral("LoopForever"));
    loop->setChecked(options.LoopForever);
    auto* marks = new QCheckBox(QObject::tr("Mark live cells"), &dialog);
    marks->setObjectName(QStringLiteral("LiveMarks"));
    marks->setChecked(options.LiveMarks);
    // Tab goes down the rows as they are shown.
    QWidget::setTabOrder(generations, closed);
    QWidget::setTabOrder(closed, formats);
    form->addRow(QObject::tr("Generations:"), generations);
    form->addRow(closed);
    form->addRow(QObject::tr("Format:"), formats);
    form->addRow(QObject::tr("Scale:"), scale);
    form->addRow(QObject::tr("Time per frame:"), frame);
    form->addRow(loop);
    form->addRow(marks);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    format = static_cast<AnimationFormat>(formats->currentData().toInt());
    options.ClosedLoop = closed->isChecked();
    options.Generations = generations->value();
    options.Scale = scale->currentData().toInt();
    options.FrameMilliseconds = frame->value();
    options.LoopForever = loop->isChecked();
    options.LiveMarks = marks->isChecked();
    return true;
}

} // namespace

void TForm1::ExportPicture()
{
    if (exportPictureDialog == nullptr) {
        exportPictureDialog = MakeExportDialog(this, QStringLiteral("ExportPictureDialog"), tr("PNG pictures (*.png)"),
                                               QStringLiteral("png"));
        exportScale = AddScaleChoice(*exportPictureDialog);
    }
    const std::filesystem::path path = AskForFile(*exportPictureDialog);
    if (path.empty()) {
        return;
    }
    // The board as it is on screen, live-cell marks and all.
    const Board& board = session.OnBoard();
    const std::error_code error =
        WritePngPicture(path, board.Current, CellColours(board.TailLength, board.Rule.States(), tailColours),
                        exportScale->currentData().toInt(), PaintBox1->LiveMarks());
    if (error) {
        ShowError(tr("Tintwheel could not export"),
                  tr("The picture could not be written to \"%1\".\n\n%2")
                      .arg(PathText(path), QString::fromStdString(FileErrorText(error))));
    }
}

void TForm1::ExportAnimation()
{
    AnimationOptions options;
    options.FrameMilliseconds = std::max(MinFrameMilliseconds, static_cast<int>(StepDelay));
    options.LiveMarks = PaintBox1->LiveMarks();
    options.Rule = session.OnBoard().Rule;
    options.Colours = tailColours;
    AnimationFormat format = AnimationFormat::Gif;
    if (!AskAnimationOptions(this, options, format)) {
        return;
    }
    if (format == AnimationFormat::Webp && !WebpDurationFits(options)) {
        ShowError(
            tr("Tintwheel could not export"),
            tr("A WebP animation lasts at most %1 ms: fewer generations or shorter frames, please.").arg(INT_MAX));
        return;
    }
    const bool gif = format == AnimationFormat::Gif;
    if (exportAnimationDialog == nullptr) {
        exportAnimationDialog = MakeExportDialog(this, QStringLiteral("ExportAnimationDialog"), QString(), QString());
    }
    exportAnimationDialog->setNameFilter(gif ? tr("GIF animations (*.gif)") : tr("WebP animations (*.webp)"));
    exportAnimationDialog->setDefaultSuffix(gif ? QStringLiteral("gif") : QStringLiteral("webp"));
    const std::filesystem::path path = AskForFile(*exportAnimationDialog);
    if (path.empty()) {
        return;
    }
    const int frames = options.Generations + 1;
    QProgressDialog progress(tr("Writing the animation…"), tr("Cancel"), 0, frames, this);
    progress.setObjectName(QStringLiteral("AnimationProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    // The frames come from copies of the worlds: the board, the counter and
    // everything else stay as they are.
    const Board& board = session.OnBoard();
    const AnimationProgress advance = [&progress](int done, int total) {
        // A loop's frames are known once it is found.
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    };
    const std::error_code error =
        gif ? WriteAnimation(path, board.Current, board.Next, board.TailLength, options, advance)
            : WriteWebpAnimation(path, board.Current, board.Next, board.TailLength, options, advance);
    progress.reset();
    if (error && error != std::errc::operation_canceled) {
        ShowError(tr("Tintwheel could not export"),
                  tr("The animation could not be written to \"%1\".\n\n%2")
                      .arg(PathText(path), QString::fromStdString(FileErrorText(error))));
    }
}
