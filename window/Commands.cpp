// The command table: every command described once, with its keys, what it
// does, and the control whose tooltip names it. The window's shortcuts (one
// QAction per command), the controls' tooltips and the key list (F1) are all
// made from it. Undo, redo, live-cell marks and the rule dialog live here too.
#include "Unit1.h"

#include "PaintBox.h"
#include "RuleDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QtGlobal>

#include <functional>
#include <map>

namespace {

// While the user types in the counter box or the creature chooser, plain
// keys (letters, digits, Space, Return) go to the text, not to the window's
// shortcuts; keys with Ctrl or Alt still reach the window where the field
// has no use for them.
class TypingKeepsKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool command = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
            const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint();
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (!command && (typed || enter)) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The property of a command's action that holds its keys as the key list
// and the tooltips name them.
constexpr const char* KeyText = "keyText";

} // namespace

// ---------------------------------------------------------------- the table

void TForm1::CreateCommands()
{
    struct Command {
        const char* keyText;          // the keys as people read them; empty for the mouse
        QList<QKeySequence> keys;
        const char* does;             // a line of the key list, and the tooltip's text
        QList<QWidget*> controls;     // whose tooltips name the keys
        std::function<void()> act;    // none for what the mouse does
    };
    // Keys click the buttons, so a key does exactly what a click does.
    const Command table[] = {
        {"Space, Return", {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}, QT_TR_NOOP("Run, or Stop when running"),
         {ButtonRun, ButtonStop}, [this] { (session.Running() ? ButtonStop : ButtonRun)->click(); }},
        {"S", {Qt::Key_S}, QT_TR_NOOP("Step one generation"), {ButtonStep}, [this] { ButtonStep->click(); }},
        {"R", {Qt::Key_R}, QT_TR_NOOP("A random board"), {ButtonRandom}, [this] { ButtonRandom->click(); }},
        {"D", {Qt::Key_D}, QT_TR_NOOP("A dead board"), {ButtonDead}, [this] { ButtonDead->click(); }},
        {"B", {Qt::Key_B}, QT_TR_NOOP("Back to the beginning world"), {ButtonRecallBeginningWorld},
         [this] { ButtonRecallBeginningWorld->click(); }},
        {"Ctrl+O", {Qt::CTRL | Qt::Key_O}, QT_TR_NOOP("Open a world or a pattern onto the board"),
         {ButtonOpenCurrentWorld}, [this] { ButtonOpenCurrentWorld->click(); }},
        {"Ctrl+S", {Qt::CTRL | Qt::Key_S}, QT_TR_NOOP("Save the board"), {ButtonSaveCurrentWorld},
         [this] { ButtonSaveCurrentWorld->click(); }},
        {"Ctrl+Shift+O", {Qt::CTRL | Qt::SHIFT | Qt::Key_O},
         QT_TR_NOOP("Open a world or a pattern as the beginning world"), {ButtonOpenBeginning},
         [this] { ButtonOpenBeginning->click(); }},
        {"Ctrl+Shift+S", {Qt::CTRL | Qt::SHIFT | Qt::Key_S}, QT_TR_NOOP("Save the beginning world"),
         {ButtonSaveBeginning}, [this] { ButtonSaveBeginning->click(); }},
        {"Ctrl+Z", {Qt::CTRL | Qt::Key_Z}, QT_TR_NOOP("Undo (a run undoes to where it started; about the last 800 "
                                                       "steps and edits of a busy board are kept)"),
         {}, [this] { EditUndo(); }},
        {"Ctrl+Shift+Z, Ctrl+Y", {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}, QT_TR_NOOP("Redo"),
         {}, [this] { EditRedo(); }},
        {"Ctrl+C", {Qt::CTRL | Qt::Key_C}, QT_TR_NOOP("Copy the board as RLE"), {}, [this] { EditCopy(); }},
        {"Ctrl+V", {Qt::CTRL | Qt::Key_V}, QT_TR_NOOP("Paste a pattern to stamp with the right button"),
         {ComboBoxCreature}, [this] { EditPaste(); }},
        // "Fast" is the slider's low end: faster is a shorter pause.
        {"+", {Qt::Key_Plus, Qt::Key_Equal, Qt::KeypadModifier | Qt::Key_Plus}, QT_TR_NOOP("Faster"), {TrackBar1},
         [this] { TrackBar1->triggerAction(QAbstractSlider::SliderPageStepSub); }},
        {"-", {Qt::Key_Minus, Qt::KeypadModifier | Qt::Key_Minus}, QT_TR_NOOP("Slower"), {TrackBar1},
         [this] { TrackBar1->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {"[", {Qt::Key_BracketLeft}, QT_TR_NOOP("Shorter tail"), {TrackBarTail},
         [this] { TrackBarTail->setValue(TrackBarTail->value() - 1); }},
        {"]", {Qt::Key_BracketRight}, QT_TR_NOOP("Longer tail"), {TrackBarTail},
         [this] { TrackBarTail->setValue(TrackBarTail->value() + 1); }},
        {"Ctrl+R", {Qt::CTRL | Qt::Key_R}, QT_TR_NOOP("Choose the rule (also a click on the rule)"), {ButtonRule},
         [this] { ChooseRule(); }},
        {"L", {Qt::Key_L}, QT_TR_NOOP("Show or hide marks on live cells"), {}, [this] { ViewLiveMarks(); }},
        {"Ctrl+E", {Qt::CTRL | Qt::Key_E}, QT_TR_NOOP("Export a picture"), {}, [this] { ExportPicture(); }},
        {"Ctrl+Shift+E", {Qt::CTRL | Qt::SHIFT | Qt::Key_E}, QT_TR_NOOP("Export an animation"), {},
         [this] { ExportAnimation(); }},
        {"Escape", {Qt::Key_Escape}, QT_TR_NOOP("Keys back to the board from a field; no paste outline"), {},
         [this] { HandBackKeys(); }},
        {"F1", {Qt::Key_F1}, QT_TR_NOOP("These keys"), {}, [this] { HelpKeys(); }},
        {"Ctrl+Q", {Qt::CTRL | Qt::Key_Q}, QT_TR_NOOP("Quit"), {}, [this] { close(); }},
        {"Left click", {}, QT_TR_NOOP("Switch a cell on or off"), {}, {}},
        {"Right or middle click", {},
         QT_TR_NOOP("Stamp the chosen creature or pasted pattern, its top-left corner on the cell"),
         {ComboBoxCreature}, {}},
        {"Drop", {}, QT_TR_NOOP("A file opens onto the board; text is pasted"), {}, {}},
    };

    std::map<QWidget*, QStringList> tips;
    for (const Command& command : table) {
        auto* action = new QAction(tr(command.does), this);
        action->setProperty(KeyText, QString::fromLatin1(command.keyText));
        if (command.act) {
            action->setShortcuts(command.keys);
            action->setShortcutContext(Qt::WindowShortcut);
            action->setAutoRepeat(false);
            connect(action, &QAction::triggered, this, command.act);
            addAction(action);
        }
        commands.push_back(action);
        for (QWidget* control : command.controls) {
            tips[control] << tr("%1 (%2)").arg(action->text(), QString::fromLatin1(command.keyText));
        }
    }
    for (const auto& [control, lines] : tips) {
        control->setToolTip(lines.join(QLatin1Char('\n')));
    }

    auto* typing = new TypingKeepsKeys(this);
    EditIterations->installEventFilter(typing);
    ComboBoxCreature->lineEdit()->installEventFilter(typing);
}

void TForm1::HelpKeys()
{
    QString rows;
    for (const QAction* command : commands) {
        QStringList keys = command->property(KeyText).toString().split(QStringLiteral(", "));
        for (QString& key : keys) {
            key = QStringLiteral("<b>%1</b>").arg(key.toHtmlEscaped());
        }
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(keys.join(QStringLiteral(", ")),
                                                                     command->text().toHtmlEscaped());
    }
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("HelpKeys"));
    dialog.setWindowTitle(tr("Tintwheel keys"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(&dialog);
    text->setTextFormat(Qt::RichText);
    text->setText(tr("<table cellspacing=4>%1</table>"
                     "<p><b>Tintwheel %2</b>: Conway's Game of Life, and every two-state rule, with rainbow tails.<br>"
                     "MIT licence. Built with Qt %3, running on Qt %4.</p>")
                      .arg(rows, QStringLiteral(TINTWHEEL_VERSION), QStringLiteral(QT_VERSION_STR),
                           QString::fromLatin1(qVersion())));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}

// ---------------------------------------------------------------- undo

// Both end a run (the session decides); the run loop then shows the
// controls it hid.
void TForm1::EditUndo()
{
    ShowChange(session.Undo());
}

void TForm1::EditRedo()
{
    ShowChange(session.Redo());
}

// ---------------------------------------------------------------- the rule

void TForm1::ChooseRule()
{
    TRuleDialog dialog(session.OnBoard().Rule, this);
    if (dialog.exec() == QDialog::Accepted) {
        ShowChange(session.ChangeRule(dialog.Rule()));
    }
}

// ---------------------------------------------------------------- live-cell marks

void TForm1::ViewLiveMarks()
{
    PaintBox1->SetLiveMarks(!PaintBox1->LiveMarks());
    RepaintBoard();
}
