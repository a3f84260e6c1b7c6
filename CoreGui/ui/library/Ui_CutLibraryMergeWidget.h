#pragma once
// The library merge dialog's form: the flat result list, the four policy buttons and Save and
// Cancel. CutLibraryMergeWidget owns it; the widgets belong to the dialog.

#include <QCoreApplication>

class QDialog;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTreeWidget;

class Ui_CutLibraryMergeWidget
{
    Q_DECLARE_TR_FUNCTIONS(CutLibraryMergeWidget)

public:
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QTreeWidget *twLibrary = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *policyLayout = nullptr;
    QRadioButton *rbKeepNew = nullptr;
    QRadioButton *rbKeepOriginal = nullptr;
    QRadioButton *rbRenameNew = nullptr;
    QRadioButton *rbRenameOriginal = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *CutLibraryMergeWidget);
    void retranslateUi(QDialog *CutLibraryMergeWidget);
};
