/*
 * Keeps the loaded text and the last typed one side by side; OK publishes the typed text as the
 * result, Cancel the loaded one.
 */
#include "ui/dialogs/ChecklistEditDialog.h"

#include "document/DeviceDefinition.h"
#include "ui/dialogs/Ui_ChecklistEditDialog.h"

#include <QPlainTextEdit>

ChecklistEditDialog::ChecklistEditDialog(QWidget *parent)
    : QDialog(parent), form(new Ui_ChecklistEditDialog)
{
    form->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

ChecklistEditDialog::~ChecklistEditDialog()
{
    delete form;
}

// A null device loads an empty text.
void ChecklistEditDialog::LoadFromDevice(DeviceDefinition *d)
{
    device = d;
    initialText = d ? d->Checklist : QString();
    edited = initialText;
    form->teChecklist->setPlainText(initialText);
}

bool ChecklistEditDialog::HasChanged() const
{
    return edited != initialText;
}

void ChecklistEditDialog::on_teChecklist_textChanged()
{
    edited = form->teChecklist->toPlainText();
}

void ChecklistEditDialog::on_buttonBox_accepted()
{
    edited = form->teChecklist->toPlainText();
    result = edited;
}

// edited keeps what was typed, so HasChanged can still be true after Cancel; the caller has to
// check for acceptance as well.
void ChecklistEditDialog::on_buttonBox_rejected()
{
    result = initialText;
}
