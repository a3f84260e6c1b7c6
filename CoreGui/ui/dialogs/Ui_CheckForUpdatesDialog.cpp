#include "ui/dialogs/Ui_CheckForUpdatesDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CheckForUpdatesDialog", text);
}

} // namespace

void Ui_CheckForUpdatesDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("CheckForUpdatesDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(tr("Check for Updates"));
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    txtChangeLog = new QTextBrowser(dialog);
    txtChangeLog->setObjectName(QStringLiteral("txtChangeLog"));
    txtChangeLog->setMinimumSize(kChangeLogMinSide, kChangeLogMinSide);
    txtChangeLog->setVisible(false);
    verticalLayout->addWidget(txtChangeLog);

    lblStatus = new QLabel(tr("Checking for updates..."), dialog);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    QFont font = lblStatus->font();
    font.setPointSize(kStatusPointSize);
    font.setBold(true);
    lblStatus->setFont(font);
    lblStatus->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(lblStatus);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    verticalLayout->addWidget(buttonBox);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QMetaObject::connectSlotsByName(dialog);
}
