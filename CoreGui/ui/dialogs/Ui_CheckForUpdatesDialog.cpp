/*
 * Builds the update dialog as one column: a change log, a status line and a Cancel button. It
 * starts in the checking state, with the log hidden and the status text saying so; later states
 * are set through the form's members.
 */
#include "ui/dialogs/Ui_CheckForUpdatesDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The texts' translation context, declared so that lupdate files them under it too.
struct CheckForUpdatesDialogTexts
{
    Q_DECLARE_TR_FUNCTIONS(CheckForUpdatesDialog)
};

} // namespace

void Ui_CheckForUpdatesDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("CheckForUpdatesDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(CheckForUpdatesDialogTexts::tr("Check for Updates"));
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    txtChangeLog = new QTextBrowser(dialog);
    txtChangeLog->setObjectName(QStringLiteral("txtChangeLog"));
    txtChangeLog->setMinimumSize(kChangeLogMinSide, kChangeLogMinSide);
    // Hidden explicitly, so showing the dialog does not reveal it. A hidden widget takes no room
    // in the layout, and the status line has the space to itself until the log is made visible.
    txtChangeLog->setVisible(false);
    verticalLayout->addWidget(txtChangeLog);

    lblStatus = new QLabel(CheckForUpdatesDialogTexts::tr("Checking for updates..."), dialog);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // Starts from the label's own font, so the family is kept and just size and weight change.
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
