#include "ui/dialogs/GetTargetFilenameDialog.h"

#include "ui/dialogs/Ui_GetTargetFilenameDialog.h"
#include "ui/mainwindow/MainWindowPointer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

GetTargetFilenameDialog::GetTargetFilenameDialog(QWidget *parent)
    : QDialog(parent), form(new Ui_GetTargetFilenameDialog)
{
    form->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

GetTargetFilenameDialog::~GetTargetFilenameDialog()
{
    delete form;
}

void GetTargetFilenameDialog::Setup(const QString &title, const QString &labelText,
                                    const QString &defaultName, int maxLength, bool overwrite,
                                    bool canCheckExisting)
{
    setWindowTitle(title);
    form->lblLabel->setText(labelText);
    form->defaultOverwrite->setChecked(overwrite);
    form->defaultOverwrite->setEnabled(canCheckExisting);
    if (!canCheckExisting)
        form->defaultOverwrite->setToolTip(tr("Kerfora can't check existing files in your machine's memory."));
    form->leEdit->setMaxLength(maxLength);
    form->leEdit->setText(defaultName);
    form->leEdit->selectAll();
    m_name = form->leEdit->text();
    m_nameBytes = m_name.toLatin1();
    m_overwrite = overwrite;
}

void GetTargetFilenameDialog::on_GetTargetFilenameDialog_accepted()
{
    m_name = form->leEdit->text();
    m_nameBytes = m_name.toLatin1();
    m_overwrite = form->defaultOverwrite->isChecked();
}

bool GetTargetFilenameDialog::GetName(const QString &title, const QString &labelText,
                                      int maxLength, QString &name)
{
    GetTargetFilenameDialog dialog(theMainWindow);
    dialog.Setup(title, labelText, name, maxLength, false, false);
    dialog.setMinimumWidth(kMinimumWidth);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.name();
    return true;
}

int GetTargetFilenameDialog::ask(const QString &title, const QString &labelText, int maxLength,
                                 QByteArray &fileName, bool &overwrite, bool filesCheckable)
{
    GetTargetFilenameDialog dialog(theMainWindow);
    dialog.Setup(title, labelText, QString::fromLatin1(fileName), maxLength, overwrite, filesCheckable);
    dialog.setMinimumWidth(kMinimumWidth);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    fileName = dialog.nameBytes();
    overwrite = dialog.overwrite();
    return 1;
}
