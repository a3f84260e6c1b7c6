#pragma once
// The editor of the main window's keyboard shortcuts: the commands by category or by search,
// a new shortcut under the conflict and modifier rules, Clear, Reset All, and hotkey files.
// Every change goes live through the hotkey registry at once; OK also writes the settings
// folder's hotkeys file. Opened modally by the main window; GUI thread only.

#include <QDialog>
#include <QSet>
#include <QString>

#include <memory>

class QAction;
class QEvent;
class QKeySequence;
class Ui_HotKeyEditor;

class HotKeyEditor : public QDialog
{
    Q_OBJECT

public:
    explicit HotKeyEditor(QWidget *parent = nullptr);
    ~HotKeyEditor() override;

    void fillCategories();
    void showSearchResults();

    // The keys that may be a whole key combination without Alt or Ctrl.
    const QSet<QString> &allowedAlone() const { return keysAllowedAlone; }
    QAction *selected() const { return selectedAction; }
    Ui_HotKeyEditor *form() const { return ui.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_lwCategories_currentRowChanged(int currentRow);
    void on_leSearch_textChanged(const QString &text);
    void on_twCommands_itemSelectionChanged();
    void on_ksEditKey_editingFinished();
    void on_pbClear_clicked();
    void on_pbExport_clicked();
    void on_pbImport_clicked();
    void on_pbResetAll_clicked();
    void on_HotKeyEditor_accepted();

private:
    // Empties the entry without that counting as typing.
    void clearEntry();
    void addCommandRow(QAction *action);
    void finishCommandList();
    // The conflict rule, then the modifier rule; on a pass the action takes the sequence.
    void assign(const QKeySequence &sequence);
    // The file dialog in the documents folder for a hotkey file; empty when cancelled.
    QString chooseHotkeyFile(bool exporting);
    // Writes the registry's shortcuts to path; says so when they could not be written.
    void saveHotkeys(const QString &path);

    std::unique_ptr<Ui_HotKeyEditor> ui;
    QSet<QString> keysAllowedAlone;
    QString searchText;
    QString uncategorizedLabel;
    QAction *selectedAction = nullptr; // not owned
    bool typed = false; // keys went into the entry since it was loaded or emptied
};

// Whether every key combination of a sequence in portable text keeps to the modifier rule:
// each piece between commas (not trimmed, empty ones dropped) holds "Alt+" or "Ctrl+" or is one
// of allowedAlone.
bool keepsModifierRule(const QString &portableText, const QSet<QString> &allowedAlone);
