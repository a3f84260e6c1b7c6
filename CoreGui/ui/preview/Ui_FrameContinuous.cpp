/*
 * Builds a small modal-style form in one pass: two text lines and a button box stacked in a grid,
 * with the box's signals tied to the dialog's accept and reject.
 */
#include "ui/preview/Ui_FrameContinuous.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

void Ui_FrameContinuous::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("FrameContinuous"));
    dialog->resize(kWidth, kHeight);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Despite its number, label_2 is the upper line (row 0) and label the lower one (row 1).
    label_2 = new QLabel(dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(label_2, 0, 0);
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(label, 1, 0);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    gridLayout->addWidget(buttonBox, 2, 0);

    // Texts are looked up once, here, so a translator has to be installed before setupUi runs.
    dialog->setWindowTitle(QCoreApplication::translate("FrameContinuous", "Framing"));
    label_2->setText(QCoreApplication::translate("FrameContinuous", "Framing"));
    label->setText(QCoreApplication::translate("FrameContinuous", "Press OK When Finished"));

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Stays last: it matches slots to child object names, so it finds just the children already
    // created and named.
    QMetaObject::connectSlotsByName(dialog);
}
