#pragma once
// The form of HelpData: the pasted support text with its Load button, the decoded tree, and
// the launch and copy buttons. Owned by the viewer; the widgets belong to it.

class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class QVBoxLayout;

class Ui_HelpData
{
public:
    static constexpr int kWidth = 621;
    static constexpr int kHeight = 849;

    void setupUi(QDialog *dialog);

    QGridLayout *gridLayout = nullptr;
    QGroupBox *gbVertical = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QPlainTextEdit *textInput = nullptr;
    QGroupBox *horizontalGroupBox = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *pbLoad = nullptr;
    QTreeView *treeView = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QPushButton *pbLaunchWithPrefs = nullptr;
    QPushButton *pbExportJson = nullptr;
};
