#include "RuleDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The text with every control and format character (a NUL, a line break, a
// right-to-left override) as a visible stand-in, so that the field shows the
// text the note below it speaks of: a C0 control as its Control Pictures
// sign (U+2400 on), any other as "<U+202E>".
QString Visible(const QString& text)
{
    QString shown;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (c < 0x20) {
            shown += QChar(static_cast<char16_t>(0x2400 + c));
        } else if (c == 0x7F) {
            shown += QChar(static_cast<char16_t>(0x2421));
        } else if (category == QChar::Other_Control || category == QChar::Other_Format) {
            shown += QStringLiteral("<U+%1>").arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0')).toUpper();
        } else {
            shown += QString::fromUcs4(&c, 1);
        }
    }
    return shown;
}

} // namespace

QString RuleCaption(const LifeRule& rule)
{
    const QString spelling = QString::fromStdString(RuleSpelling(rule));
    const std::string_view name = RuleName(rule);
    // A button's caption takes "&" for the mark of its key letter ("Day &
    // Night" would show "Day _Night"); "&&" shows one.
    QString caption = name.empty() ? spelling : QStringLiteral("%1\n%2").arg(Text(name), spelling);
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

TRuleDialog::TRuleDialog(const LifeRule& current, QWidget* parent) : QDialog(parent), rule(current)
{
    setObjectName(QStringLiteral("RuleDialog"));
    setWindowTitle(tr("The rule"));
    auto* layout = new QVBoxLayout(this);

    named = new QListWidget(this);
    named->setObjectName(QStringLiteral("NamedRules"));
    for (const NamedRule& entry : NamedRules()) {
        auto* item = new QListWidgetItem(QStringLiteral("%1  (%2)").arg(Text(entry.name), Text(entry.spelling)), named);
        item->setData(Qt::UserRole, Text(entry.spelling));
    }
    layout->addWidget(new QLabel(tr("Rules with a name:"), this));
    layout->addWidget(named);

    layout->addWidget(new QLabel(tr("Or any rule, as Life programs write it (B36/S23, 23/36, B2n3/S23-q):"), this));
    field = new QLineEdit(QString::fromStdString(RuleSpelling(current)), this);
    field->setObjectName(QStringLiteral("RuleText"));
    layout->addWidget(field);
    problem = new QLabel(this);
    problem->setObjectName(QStringLiteral("RuleProblem"));
    // The typed text is quoted in it: never markup.
    problem->setTextFormat(Qt::PlainText);
    problem->setWordWrap(true);
    layout->addWidget(problem);
    auto* note = new QLabel(tr("The board is always the 100 × 100 torus: a grid named after the rule (:T100,100) is "
                               "read and left aside."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(field, &QLineEdit::textChanged, this, &TRuleDialog::TextChanged);
    connect(named, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item != nullptr) {
            field->setText(item->data(Qt::UserRole).toString());
        }
    });
    connect(named, &QListWidget::itemDoubleClicked, this, [this] {
        if (buttons->button(QDialogButtonBox::Ok)->isEnabled()) {
            accept();
        }
    });
    TextChanged(field->text());
    field->setFocus();
    field->selectAll();
}

void TRuleDialog::TextChanged(const QString& text)
{
    // What cannot be seen is shown; the field's new text comes back here.
    if (const QString shown = Visible(text); shown != text) {
        field->setText(shown);
        return;
    }
    LifeRule read;
    std::string error;
    const bool valid = ParseRule(text.toStdString(), read, error);
    if (valid) {
        rule = read;
        const std::string_view name = RuleName(rule);
        problem->setText(name.empty()
                             ? tr("That is %1.").arg(QString::fromStdString(RuleSpelling(rule)))
                             : tr("That is %1, %2.").arg(Text(name), QString::fromStdString(RuleSpelling(rule))));
    } else {
        problem->setText(QString::fromStdString(error));
    }
    buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
}
