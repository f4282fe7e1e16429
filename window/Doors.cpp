// The ways in and out of the board: file dialogs, world files and patterns,
// the clipboard and drops, and the one message about each failure.
#include "FileError.h"
#include "Unit1.h"

#include "BoardPainter.h"
#include "LinkQuery.h"
#include "PaintBox.h"
#include "Paths.h"
#include "WorldFile.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>

// ---------------------------------------------------------------- file dialogs

// One dialog for both opens and one for both saves, so each offers the last
// name chosen. Opening a name that does not exist reads nothing and says so;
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

// The pattern files Life programs exchange first, anything second; a dialog
// of its own, so the world files' dialog keeps its own name and no filter.
QFileDialog& TForm1::PatternDialog()
{
    if (PatternDialog1 == nullptr) {
        PatternDialog1 = new QFileDialog(this, tr("Open a pattern to stamp"));
        PatternDialog1->setObjectName(QStringLiteral("PatternDialog1"));
        PatternDialog1->setAcceptMode(QFileDialog::AcceptOpen);
        PatternDialog1->setFileMode(QFileDialog::ExistingFile);
        PatternDialog1->setNameFilters(
            {tr("Life patterns (*.rle *.cells *.lif *.life *.mcl *.gz)"), tr("All files (*)")});
    }
    return *PatternDialog1;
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
    return ToPath(name);
}

// ---------------------------------------------------------------- world files and patterns

void TForm1::OpenWorld(OpenTarget target)
{
    const std::filesystem::path path = AskForFile(FileDialog(QFileDialog::AcceptOpen));
    if (path.empty()) {
        return;
    }
    OpenInto(target, path);
}

void TForm1::OpenCurrentWorldFile(const std::filesystem::path& path)
{
    OpenInto(OpenTarget::Current, path);
}

void TForm1::OpenInto(OpenTarget target, const std::filesystem::path& path)
{
    const OpenResult result = session.Open(path, target);
    const bool refused = result.Kind == FileKind::Damaged || result.Kind == FileKind::TooLarge;
    BoardChange change = result.Change;
    // Every open repaints, whatever it read, but of a file refused for what
    // it holds.
    change.Cells = change.Cells || !refused;
    ShowChange(change);
    // A file that could not be read at all changed nothing, and says so.
    if (refused || result.Kind == FileKind::Unreadable) {
        ShowError(tr("Tintwheel cannot open a file"), OpenFailure(path, result));
    }
    ShowPartialWorld(path, result);
}

void TForm1::ShowPartialWorld(const std::filesystem::path& path, const OpenResult& result)
{
    // A world file that lacks something opens as far as it goes, and says so.
    if (result.Kind == FileKind::WorldValues && !result.Error.empty()) {
        ShowError(tr("Tintwheel opened part of a file"),
                  tr("\"%1\" is on the board as far as it goes.\n\n%2")
                      .arg(PathText(path), QString::fromStdString(result.Error)));
    }
}

QString TForm1::OpenFailure(const std::filesystem::path& path, const OpenResult& result)
{
    QString what;
    switch (result.Kind) {
    case FileKind::Unreadable: what = tr("\"%1\" cannot be read."); break;
    case FileKind::TooLarge: what = tr("\"%1\" holds a pattern too large for the board."); break;
    default: what = tr("\"%1\" is neither a world file nor a pattern Tintwheel can read."); break;
    }
    return tr("%1\n\n%2").arg(what.arg(PathText(path)), QString::fromStdString(result.Error));
}

void TForm1::SaveWorld(const World& world)
{
    const std::filesystem::path path = AskForFile(FileDialog(QFileDialog::AcceptSave));
    if (path.empty()) {
        return;
    }
    const Board& board = session.OnBoard();
    if (const std::error_code error = SaveWorldFile(world, path, board.Rule, board.TailLength)) {
        ShowError(tr("Tintwheel could not save"),
                  tr("The world could not be saved to \"%1\".\n\n%2")
                      .arg(PathText(path), QString::fromStdString(FileErrorText(error))));
    }
}

// ---------------------------------------------------------------- the clipboard and drops

void TForm1::EditCopy()
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(session.CopyRle()));
}

void TForm1::CopyLink()
{
    const std::string query = BoardLinkQuery(session, session.Running());
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(PageAddress.data(), static_cast<qsizetype>(PageAddress.size())) + QLatin1Char('?') +
        QString::fromStdString(query));
}

void TForm1::EditPaste()
{
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    if (held == nullptr || !held->hasText()) {
        ShowError(tr("No pattern to paste"), held != nullptr && held->hasImage()
                                                 ? tr("The clipboard holds a picture, not the text of a pattern.")
                                                 : tr("The clipboard holds no text."));
        return;
    }
    UsePattern(held->text(), tr("The clipboard"));
}

void TForm1::OpenPatternToStamp()
{
    const std::filesystem::path path = AskForFile(PatternDialog());
    if (!path.empty()) {
        ShowPasted(session.PasteFile(path), tr("\"%1\"").arg(PathText(path)));
    }
}

bool TForm1::UsePattern(const QString& text, const QString& source)
{
    return ShowPasted(session.Paste(text.toStdString()), source);
}

bool TForm1::ShowPasted(const PasteResult& result, const QString& source)
{
    if (!result.Pasted) {
        const QString what = result.Kind == FileKind::Unreadable ? tr("%1 cannot be read.")
                                                                 : tr("%1 holds no pattern Tintwheel can read.");
        ShowError(tr("No pattern to paste"),
                  tr("%1\n\n%2").arg(what.arg(source), QString::fromStdString(result.Error)));
        return false;
    }
    ShowChange(result.Change);
    const QString name = QString::fromStdString(session.PastedName());
    const int item = BoardSession::PastedPatternIndex;
    if (ComboBoxCreature->count() > item) {
        ComboBoxCreature->setItemText(item, name);
    } else {
        ComboBoxCreature->addItem(name);
        ComboBoxCreature->setMaxVisibleItems(item + 1);
    }
    // The chooser's text changes with these, and its handler picks the item.
    ComboBoxCreature->setCurrentIndex(item);
    ComboBoxCreature->setEditText(name);
    // A long name reads from its start.
    ComboBoxCreature->lineEdit()->setCursorPosition(0);
    // Where the first stamp will land follows the pointer.
    const Pattern& pattern = *session.PastedPattern();
    PaintBox1->SetOutline(QSize(pattern.Width, pattern.Height));
    return true;
}

namespace {

// The local file a drop carries, if it carries one.
std::filesystem::path DroppedFile(const QMimeData& dropped)
{
    if (dropped.hasUrls() && !dropped.urls().isEmpty() && dropped.urls().constFirst().isLocalFile()) {
        return ToPath(dropped.urls().constFirst().toLocalFile());
    }
    return {};
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFile(*event->mimeData()).empty() || event->mimeData()->hasText()) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QMimeData& dropped = *event->mimeData();
    if (const std::filesystem::path file = DroppedFile(dropped); !file.empty()) {
        event->acceptProposedAction();
        OpenCurrentWorldFile(file);
    } else if (dropped.hasText()) {
        event->acceptProposedAction();
        if (!UsePattern(dropped.text(), tr("The dropped text"))) {
            return;
        }
        // Text dropped on the board lands there, its top-left corner on the
        // cell under the drop.
        const QPoint at = PaintBox1->mapFrom(this, event->position().toPoint());
        if (PaintBox1->rect().contains(at)) {
            PaintBox1->SetOutline({});
            ShowChange(session.Stamp(BoardSession::PastedPatternIndex, at.x() / CellSize, at.y() / CellSize));
        }
    }
}

void TForm1::ShowError(const QString& title, const QString& message)
{
    // A message ends with one full stop, whatever the reason it quotes ends
    // with: the system's "No such file or directory" has none, a reader's
    // own reasons have one.
    QString sentence = message;
    while (!sentence.isEmpty() && (sentence.back() == u'.' || sentence.back().isSpace())) {
        sentence.chop(1);
    }
    sentence += u'.';
    // Plain text: a name from outside with "<b>" in it is no markup.
    QMessageBox box(QMessageBox::Warning, title, sentence, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
