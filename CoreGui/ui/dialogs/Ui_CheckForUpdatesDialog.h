#pragma once
// The form of CheckForUpdatesDialog: the change log (hidden until one arrives), the status line
// and the buttons. Owned by the dialog; the widgets belong to it.

class QDialog;
class QDialogButtonBox;
class QLabel;
class QTextBrowser;
class QVBoxLayout;

class Ui_CheckForUpdatesDialog
{
public:
    static constexpr int kWidth = 781;
    static constexpr int kHeight = 875;
    static constexpr int kChangeLogMinSide = 640;
    static constexpr int kStatusPointSize = 12;

    void setupUi(QDialog *dialog);

    QVBoxLayout *verticalLayout = nullptr;
    QTextBrowser *txtChangeLog = nullptr;
    QLabel *lblStatus = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
