/*
 * Writes every change of the text box straight into the shape and announces it, while the options
 * bar works on the same shape. setShape must come first: until then edits go nowhere.
 */
#include "ui/dialogs/EditTextDialog.h"

#include "core/LaserEvent.h"
#include "ui/widgets/QTextOptions.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kDialogWidth = 760;
constexpr int kDialogHeight = 300;

} // namespace

EditTextDialog::EditTextDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditTextDialog"));
    setWindowTitle(tr("Edit Text"));
    resize(kDialogWidth, kDialogHeight);
    auto *layout = new QVBoxLayout(this);
    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    layout->addWidget(textEdit, 1);
    textOptions = new QTextOptions(this);
    textOptions->hideVariableControls(true);
    layout->addWidget(textOptions);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(textEdit, &QPlainTextEdit::textChanged, this, &EditTextDialog::textEdited);
}

void EditTextDialog::setShape(TextShape *shape)
{
    // Null only detaches: the box and the backup keep their content, and textEdited ignores
    // further typing.
    m_shape = shape;
    if (!shape)
        return;
    // Copied before the box or the bar gets the shape, so the backup holds none of this dialog's
    // edits.
    m_backup.copyFrom(*shape);
    {
        // Without the block, loading the text would run textEdited and mark an untouched shape as
        // changed.
        const QSignalBlocker quiet(textEdit);
        textEdit->setPlainText(shape->text);
    }
    textEdit->selectAll();
    textOptions->updateUnits();
    textOptions->setEnabled(true);
    // Not undoable: the bar changes this one text directly, and closing makes the one step.
    textOptions->setCurrentShape(shape, false);
}

void EditTextDialog::textEdited()
{
    if (!m_shape)
        return;
    m_shape->setText(textEdit->toPlainText());
    // Text and marks are set before the events go out, so whoever handles them finds the new
    // state.
    m_shape->markChanged();
    m_shape->markContentChanged();
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::ViewChanged);
}
