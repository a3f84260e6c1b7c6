/*
 * Builds the form in code, fills it from the given macro and keeps OK disabled while the label is
 * blank. The macro passed to the constructor is only read; edits reach a DeviceMacro when the
 * opener calls macro().
 */
#include "ui/docks/MacroEditDialog.h"

#include "document/DeviceDefinition.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

MacroEditDialog::MacroEditDialog(const DeviceMacro &macro, QWidget *parent) : QDialog(parent)
{
    // Fixed English texts, as in the macro list editor.
    setWindowTitle(macro.Label.isEmpty() ? QStringLiteral("New Macro") : QStringLiteral("Edit Macro"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Button Label"), this));
    labelEdit = new QLineEdit(macro.Label, this);
    labelEdit->setObjectName(QStringLiteral("leLabel"));
    layout->addWidget(labelEdit);
    layout->addWidget(new QLabel(QStringLiteral("Macro Content"), this));
    contentEdit = new QTextEdit(this);
    contentEdit->setObjectName(QStringLiteral("teContent"));
    // Controller text: a paste must not bring formatting along.
    contentEdit->setAcceptRichText(false);
    contentEdit->setPlainText(macro.Content);
    layout->addWidget(contentEdit);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textEdited fires for the user's typing but not for setText, so the button's first state
    // comes from showEvent.
    connect(labelEdit, &QLineEdit::textEdited, this, &MacroEditDialog::onTextEdited);
}

// A label " Home " is stored as "Home". Content "G28" becomes "G28\n", empty content becomes a
// single "\n", and text already ending in a line feed is left alone.
void MacroEditDialog::macro(DeviceMacro &macro) const
{
    const QString label = labelEdit->text();
    if (!label.isEmpty())
        macro.Label = label.trimmed();
    macro.Content = contentEdit->toPlainText();
    if (!macro.Content.endsWith(QLatin1Char('\n')))
        macro.Content += QLatin1Char('\n');
}

void MacroEditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    updateOkButton();
}

void MacroEditDialog::onTextEdited(const QString &text)
{
    Q_UNUSED(text);
    updateOkButton();
}

void MacroEditDialog::updateOkButton()
{
    // Trimmed before the test, so a label of spaces alone cannot be accepted with OK.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!labelEdit->text().trimmed().isEmpty());
}
