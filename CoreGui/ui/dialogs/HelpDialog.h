#pragma once
// Help and Notes: three tabs, the opening page (name, version, the documentation site), the
// notes (what a first start should know and what this version brings) and About (version,
// build and the licences of what the program is built from). Modal, parented to the main
// window, built each time it is shown.

#include <QDialog>

class QDialogButtonBox;
class QTabWidget;
class QTextBrowser;

class HelpDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HelpDialog(QWidget *parent);

    // The tab of the notes (index 1) and of About (index 2).
    void showNotesTab();
    void showAboutTab();

    static constexpr int kOpeningTab = 0;
    static constexpr int kNotesTab = 1;
    static constexpr int kAboutTab = 2;

    QTabWidget *tabWidget = nullptr;
    QTextBrowser *openingText = nullptr;
    QTextBrowser *notesText = nullptr;
    QTextBrowser *aboutText = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
