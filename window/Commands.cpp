// The window's side of the command table (CommandTable.h): what each
// command does here and which widgets play each control's role. The
// shortcuts (one QAction per command), the controls' tooltips and the key
// list (F1) are all made from the table. Undo, redo, live-cell marks and the
// rule dialog live here too.
#include "Unit1.h"

#include "CommandTable.h"

#include "PaintBox.h"
#include "RuleDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaEnum>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QtGlobal>

#include <functional>
#include <map>
#include <string>
#include <string_view>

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

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// ---------------------------------------------------------------- the table

void TForm1::CreateCommands()
{
    // What each command of the table does here; the mouse's and the drop's
    // entries only describe.
    const std::map<std::string_view, std::function<void()>> does = {
        {"run-or-stop", [this] { (session.Running() ? ButtonStop : ButtonRun)->click(); }},
        {"step", [this] { ButtonStep->click(); }},
        {"random", [this] { ButtonRandom->click(); }},
        {"dead", [this] { ButtonDead->click(); }},
        {"beginning", [this] { ButtonRecallBeginningWorld->click(); }},
        {"open", [this] { ButtonOpenCurrentWorld->click(); }},
        {"save", [this] { ButtonSaveCurrentWorld->click(); }},
        {"open-beginning", [this] { ButtonOpenBeginning->click(); }},
        {"save-beginning", [this] { ButtonSaveBeginning->click(); }},
        {"undo", [this] { EditUndo(); }},
        {"redo", [this] { EditRedo(); }},
        {"copy", [this] { EditCopy(); }},
        {"link", [this] { CopyLink(); }},
        {"paste", [this] { EditPaste(); }},
        {"open-pattern", [this] { OpenPatternToStamp(); }},
        {"faster", [this] { TrackBar1->triggerAction(QAbstractSlider::SliderPageStepSub); }},
        {"slower", [this] { TrackBar1->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {"shorter-tail", [this] { TrackBarTail->setValue(TrackBarTail->value() - 1); }},
        {"longer-tail", [this] { TrackBarTail->setValue(TrackBarTail->value() + 1); }},
        {"rule", [this] { ChooseRule(); }},
        {"live-marks", [this] { ViewLiveMarks(); }},
        {"next-colours", [this] { NextTailColours(); }},
        {"colours-menu", [this] { ChooseTailColours(); }},
        {"calm", [this] { SetCalm(!Calm()); }},
        {"stop-when-settled",
         [this] {
             session.SetStopWhenSettled(!session.StopWhenSettled());
             ShowNumbers();
         }},
        {"export-picture", [this] { ExportPicture(); }},
        {"export-animation", [this] { ExportAnimation(); }},
        {"hand-back-keys",
         [this] {
             // A run to a generation the user asked for, and can take back.
             if (session.Target()) {
                 ButtonStop->click();
             }
             HandBackKeys();
         }},
        {"help", [this] { HelpKeys(); }},
        {"quit", [this] { close(); }},
    };
    const std::map<ControlRole, QList<QWidget*>> controls = {
        {ControlRole::Run, {ButtonRun}},
        {ControlRole::Stop, {ButtonStop}},
        {ControlRole::Step, {ButtonStep}},
        {ControlRole::Speed, {TrackBar1}},
        {ControlRole::Tail, {TrackBarTail}},
        {ControlRole::Random, {ButtonRandom}},
        {ControlRole::Dead, {ButtonDead}},
        {ControlRole::Beginning, {ButtonRecallBeginningWorld}},
        {ControlRole::Open, {ButtonOpenCurrentWorld}},
        {ControlRole::Save, {ButtonSaveCurrentWorld}},
        {ControlRole::OpenBeginning, {ButtonOpenBeginning}},
        {ControlRole::SaveBeginning, {ButtonSaveBeginning}},
        {ControlRole::Creature, {ComboBoxCreature}},
        {ControlRole::Rule, {ButtonRule}},
        {ControlRole::Counter, {EditIterations}},
    };
    const QMetaEnum standardKeys = QMetaEnum::fromType<QKeySequence::StandardKey>();

    for (const Command& command : Commands()) {
        if (!Has(command.On, FrontEnd::Window)) {
            continue;
        }
        auto* action = new QAction(Text(command.Does), this);
        action->setObjectName(Text(command.Id));
        action->setProperty(KeyText, Text(command.KeysShown));
        const auto act = does.find(command.Id);
        if (act != does.end()) {
            // The platform's keys for a standard command first, then every
            // key of the table that they leave out.
            QList<QKeySequence> keys;
            if (!command.Standard.empty()) {
                bool known = false;
                const int standard = standardKeys.keyToValue(std::string(command.Standard).c_str(), &known);
                if (known) {
                    keys = QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(standard));
                }
            }
            for (const QKeySequence& key :
                 QKeySequence::listFromString(Text(command.Keys), QKeySequence::PortableText)) {
                if (!key.isEmpty() && !keys.contains(key)) {
                    keys.append(key);
                }
            }
            action->setShortcuts(keys);
            action->setShortcutContext(Qt::WindowShortcut);
            action->setAutoRepeat(false);
            connect(action, &QAction::triggered, this, act->second);
            addAction(action);
        }
        commands.push_back(action);
        if (command.Id == "undo") {
            undoAction = action;
        } else if (command.Id == "redo") {
            redoAction = action;
        }
    }
    for (const auto& [role, widgets] : controls) {
        const QString tip = Text(Tooltip(role, FrontEnd::Window));
        for (QWidget* widget : widgets) {
            widget->setToolTip(tip);
        }
    }
    ShowUndoState();

    auto* typing = new TypingKeepsKeys(this);
    EditIterations->installEventFilter(typing);
    // The chooser keeps the focus itself and hands the shortcut check to its
    // text straight, past the text's filters: Return there would run the
    // board as well as choose.
    ComboBoxCreature->installEventFilter(typing);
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
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                    .arg(keys.join(QStringLiteral(", ")), command->text().toHtmlEscaped());
    }
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("HelpKeys"));
    dialog.setWindowTitle(tr("Tintwheel keys"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(&dialog);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setText(tr("<table cellspacing=4>%1</table><p>%5</p>"
                     "<p>Open reads worlds and patterns: RLE, .cells, Life 1.05 and 1.06, MCell (.mcl), gzipped or "
                     "not; RLE of more than two states and MCell's Generations games are read, for Generations "
                     "rules.</p>"
                     "<p><b>Tintwheel %2</b>: Conway's Game of Life, every two-state rule and Generations rules, "
                     "with rainbow tails.<br>"
                     "MIT licence. Built with Qt %3, running on Qt %4.</p>")
                      .arg(rows, QStringLiteral(TINTWHEEL_VERSION), QStringLiteral(QT_VERSION_STR),
                           QString::fromLatin1(qVersion()),
                           QString::fromUtf8(DyingStatesHelp.data(), static_cast<qsizetype>(DyingStatesHelp.size()))
                               .toHtmlEscaped()));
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

void TForm1::ShowUndoState()
{
    const History& history = session.UndoHistory();
    undoAction->setEnabled(history.CanUndo());
    redoAction->setEnabled(history.CanRedo());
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

// ---------------------------------------------------------------- tail colours

void TForm1::SetTailColours(TailRamp ramp)
{
    tailColours = ramp;
    RepaintBoard();
}

void TForm1::NextTailColours()
{
    SetTailColours(NextTailRamp(tailColours));
}

void TForm1::ChooseTailColours()
{
    // A menu over the board's top-left corner, the ramp on screen checked.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TailColoursMenu"));
    for (const TailRampName& ramp : TailRampNames) {
        QAction* action = menu.addAction(tr(ramp.Title));
        action->setCheckable(true);
        action->setChecked(ramp.Ramp == tailColours);
        connect(action, &QAction::triggered, this, [this, which = ramp.Ramp] { SetTailColours(which); });
    }
    menu.addSeparator();
    QAction* calm = menu.addAction(tr("Calm mode: three pictures a second at most"));
    calm->setCheckable(true);
    calm->setChecked(Calm());
    connect(calm, &QAction::toggled, this, [this](bool on) { SetCalm(on); });
    menu.exec(PaintBox1->mapToGlobal(QPoint(0, 0)));
}

// ---------------------------------------------------------------- calm mode

void TForm1::SetCalm(bool on)
{
    PaintBox1->SetCalm(on);
}

bool TForm1::Calm() const noexcept
{
    return PaintBox1->Calm();
}
