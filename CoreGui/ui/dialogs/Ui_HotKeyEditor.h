#pragma once
// The form of HotKeyEditor: the category list on the left, the command list with its search
// field, the shortcut entry and the file buttons on the right, OK and Cancel. Owned by the
// editor; the widgets belong to the dialog.

class QDialog;
class QDialogButtonBox;
class QKeySequenceEditCustom;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

class Ui_HotKeyEditor
{
public:
    static constexpr int kWidth = 660;
    static constexpr int kHeight = 464;

    void setupUi(QDialog *dialog);

    QLabel *label_2 = nullptr;
    QListWidget *lwCategories = nullptr;
    QLabel *label_3 = nullptr;
    QLineEdit *leSearch = nullptr;
    QTreeWidget *twCommands = nullptr;
    QLabel *lblStatus_2 = nullptr;
    QLabel *label = nullptr;
    QKeySequenceEditCustom *ksEditKey = nullptr;
    QPushButton *pbClear = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *pbExport = nullptr;
    QPushButton *pbImport = nullptr;
    QLabel *label_5 = nullptr;
    QPushButton *pbResetAll = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
