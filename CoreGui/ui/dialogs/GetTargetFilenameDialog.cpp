#include "ui/dialogs/GetTargetFilenameDialog.h"

#include "ui/mainwindow/MainWindowPointer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>

GetTargetFilenameDialog::GetTargetFilenameDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GetTargetFilenameDialog"));
    auto *layout = new QVBoxLayout(this);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    fileNameEdit = new QLineEdit(this);
    fileNameEdit->setObjectName(QStringLiteral("fileName"));
    defaultOverwrite = new QCheckBox(tr("Overwrite Files by Default"), this);
    defaultOverwrite->setObjectName(QStringLiteral("defaultOverwrite"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(label);
    layout->addWidget(fileNameEdit);
    layout->addWidget(defaultOverwrite);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(kMinimumWidth);
}

void GetTargetFilenameDialog::setUp(const QString &title, const QString &labelText, int maxLength,
                                    const QByteArray &fileName, bool overwrite,
                                    bool filesCheckable)
{
    setWindowTitle(title);
    label->setText(labelText);
    defaultOverwrite->setChecked(overwrite);
    defaultOverwrite->setEnabled(filesCheckable);
    if (!filesCheckable)
        defaultOverwrite->setToolTip(tr("Kerfora can't check existing files in your machine's memory."));
    fileNameEdit->setMaxLength(maxLength);
    fileNameEdit->setText(QString::fromLatin1(fileName));
    fileNameEdit->selectAll();
}

QString GetTargetFilenameDialog::fileNameText() const
{
    return fileNameEdit->text();
}

QByteArray GetTargetFilenameDialog::fileNameBytes() const
{
    return fileNameEdit->text().toLatin1();
}

bool GetTargetFilenameDialog::overwriteByDefault() const
{
    return defaultOverwrite->isChecked();
}

int GetTargetFilenameDialog::ask(const QString &title, const QString &labelText, int maxLength,
                                 QByteArray &fileName, bool &overwrite, bool filesCheckable)
{
    GetTargetFilenameDialog dialog(theMainWindow);
    dialog.setUp(title, labelText, maxLength, fileName, overwrite, filesCheckable);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    fileName = dialog.fileNameBytes();
    overwrite = dialog.overwriteByDefault();
    return 1;
}
