/*
 * Builds the merge dialog's form on a two-column grid: the result list, the box of name-clash
 * choices and the buttons. setupUi creates and names the widgets, sets their tab order, has
 * retranslateUi fill in the texts, and connects signals last. retranslateUi writes only texts and
 * so can run again on a language change, but it needs the widgets setupUi made.
 */
#include "ui/library/Ui_CutLibraryMergeWidget.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

constexpr QSize kDialogSize(461, 595);
constexpr int kGridVerticalSpacing = 3;
constexpr int kPolicyVerticalSpacing = 2;
constexpr int kPolicyMarginX = 3;
constexpr int kPolicyMarginY = 2;

// The object name matters beyond debugging: connectSlotsByName and findChild look widgets up by
// it. The parent matters too, since radio buttons under one parent exclude each other.
QRadioButton *radio(QWidget *parent, const char *name)
{
    auto *b = new QRadioButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

void Ui_CutLibraryMergeWidget::setupUi(QDialog *CutLibraryMergeWidget)
{
    // A name the caller gave the dialog beforehand is kept.
    if (CutLibraryMergeWidget->objectName().isEmpty())
        CutLibraryMergeWidget->setObjectName(QStringLiteral("CutLibraryMergeWidget"));
    CutLibraryMergeWidget->resize(kDialogSize);

    gridLayout = new QGridLayout(CutLibraryMergeWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setVerticalSpacing(kGridVerticalSpacing);

    label = new QLabel(CutLibraryMergeWidget);
    label->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(label, 0, 0);

    twLibrary = new QTreeWidget(CutLibraryMergeWidget);
    twLibrary->setObjectName(QStringLiteral("twLibrary"));
    twLibrary->setColumnCount(1);
    twLibrary->setHeaderHidden(true);
    // Row 1, column 0, one row high and two columns wide, so the list fills the dialog's width.
    gridLayout->addWidget(twLibrary, 1, 0, 1, 2);

    groupBox = new QGroupBox(CutLibraryMergeWidget);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    policyLayout = new QGridLayout(groupBox);
    policyLayout->setObjectName(QStringLiteral("policyLayout"));
    policyLayout->setVerticalSpacing(kPolicyVerticalSpacing);
    policyLayout->setContentsMargins(kPolicyMarginX, kPolicyMarginY, kPolicyMarginX, kPolicyMarginY);
    rbKeepNew = radio(groupBox, "rbKeepNew");
    // One choice is checked from the start, and the buttons' shared parent keeps it at exactly one
    // as the user clicks.
    rbKeepNew->setChecked(true);
    policyLayout->addWidget(rbKeepNew, 0, 0);
    rbKeepOriginal = radio(groupBox, "rbKeepOriginal");
    policyLayout->addWidget(rbKeepOriginal, 0, 1);
    rbRenameNew = radio(groupBox, "rbRenameNew");
    policyLayout->addWidget(rbRenameNew, 1, 0);
    rbRenameOriginal = radio(groupBox, "rbRenameOriginal");
    policyLayout->addWidget(rbRenameOriginal, 1, 1);
    gridLayout->addWidget(groupBox, 2, 0, 1, 2);

    buttonBox = new QDialogButtonBox(CutLibraryMergeWidget);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 3, 1);

    // Tab walks the choices column by column, while the grid above was filled row by row.
    QWidget::setTabOrder(twLibrary, rbKeepNew);
    QWidget::setTabOrder(rbKeepNew, rbRenameNew);
    QWidget::setTabOrder(rbRenameNew, rbKeepOriginal);
    QWidget::setTabOrder(rbKeepOriginal, rbRenameOriginal);

    retranslateUi(CutLibraryMergeWidget);
    // Save accepts the dialog only once the merged file is written (the dialog's own slot);
    // Cancel rejects it.
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, CutLibraryMergeWidget, &QDialog::reject);
    // Runs after the widgets are named, because it pairs slots called on_<object name>_<signal>
    // with children of that name.
    QMetaObject::connectSlotsByName(CutLibraryMergeWidget);
}

void Ui_CutLibraryMergeWidget::retranslateUi(QDialog *CutLibraryMergeWidget)
{
    CutLibraryMergeWidget->setWindowTitle(tr("Dialog"));
    label->setText(tr("Result:"));
    groupBox->setTitle(tr("In case of identical names:"));
    rbKeepNew->setText(tr("Replace Mine With the New One"));
    rbKeepOriginal->setText(tr("Keep the Original"));
    rbRenameNew->setText(tr("Rename the New One"));
    rbRenameOriginal->setText(tr("Rename the Original"));
}
