#include "ui/dialogs/Ui_GetTargetFilenameDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kSpacerHeight = 40;

// The texts' translation context, declared so that lupdate files them under it too.
struct GetTargetFilenameDialogTexts
{
    Q_DECLARE_TR_FUNCTIONS(GetTargetFilenameDialog)
};

} // namespace

void Ui_GetTargetFilenameDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("GetTargetFilenameDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(GetTargetFilenameDialogTexts::tr("Dialog"));
    auto *column = new QVBoxLayout(dialog);
    auto *row = new QHBoxLayout;
    lblLabel = new QLabel(GetTargetFilenameDialogTexts::tr("Filename: "), dialog);
    lblLabel->setObjectName(QStringLiteral("lblLabel"));
    row->addWidget(lblLabel);
    leEdit = new QLineEdit(dialog);
    leEdit->setObjectName(QStringLiteral("leEdit"));
    row->addWidget(leEdit);
    column->addLayout(row);
    defaultOverwrite = new QCheckBox(GetTargetFilenameDialogTexts::tr("Overwrite Files by Default"), dialog);
    defaultOverwrite->setObjectName(QStringLiteral("defaultOverwrite"));
    column->addWidget(defaultOverwrite);
    column->addItem(new QSpacerItem(0, kSpacerHeight, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal,
                                     dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    column->addWidget(buttonBox);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QMetaObject::connectSlotsByName(dialog);
}
