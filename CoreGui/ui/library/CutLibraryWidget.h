#pragma once
// The material library dock: shows the active library (appGlobals.cutLibrary) as a tree of
// materials, thicknesses and presets, loads, saves and merges library files, and applies a
// preset to the main window's selected layer as one undo step. The main window creates one
// and owns it; the active library is not the dock's. GUI thread only.

#include "document/CutSetting.h"

#include <QDockWidget>
#include <QIcon>
#include <QString>

#include <memory>

class CutLibraryEntry;
class CutLibraryMergeWidget;
class MainWindow;
class QTreeWidgetItem;
class Ui_CutLibraryWidget;

// "n in" for a whole number of inches, "n/d in" for a fraction below one inch with a
// denominator of at most 64 (in lowest terms); empty for any other value.
QString formatInchFraction(double inches);
// The thickness node's text: the title (or "(no thickness)") below zero, else the value in the
// display units.
QString thicknessLabel(float thicknessMm, const QString &noThickTitle);

class CutLibraryWidget : public QDockWidget
{
    Q_OBJECT
public:
    // The tree's levels, as findOrCreateNode takes them.
    enum TreeLevel : int { MaterialLevel = 1, ThicknessLevel = 2, EntryLevel = 3 };
    enum EditMode : int { EditNone = 0, EditCreate = 1, EditNames = 2 };

    // Without a window there is no selected layer and no status line (tests of the dock alone).
    explicit CutLibraryWidget(MainWindow *window = nullptr);
    ~CutLibraryWidget() override;

    std::unique_ptr<Ui_CutLibraryWidget> ui;

    void refreshLibraryChoices();
    void syncLibraryChoice();
    void loadLibrary(const QString &path);
    bool saveLibrary(bool saveAs);
    void unloadLibrary(bool askToForget);
    void setDeviceLibrary(const QString &path);
    void forgetIfUnused(const QString &path);
    QString defaultLibraryFolder() const;
    void updateUnits();
    void relabelThicknesses();
    void retranslate();
    void markDeviceSwitched();

    void rebuildTree(bool expanded);
    void addEntryToTree(CutLibraryEntry *entry, bool selected, bool expanded);
    QTreeWidgetItem *findOrCreateNode(QTreeWidgetItem *parent, const CutLibraryEntry *entry, int level, bool create,
                                      bool expanded);
    QTreeWidgetItem *findEntryItem(const CutLibraryEntry *entry);
    void pruneEmptyNodes();
    CutLibraryEntry *selectedEntry() const;
    void updateButtons();
    void setEntryIcon(const CutLibraryEntry *entry, QTreeWidgetItem *item);

    void applyEntryToLayer(bool link);
    bool createEntryFromPane();
    void finishEdit();
    void editDescription();
    void editCut();
    void duplicateEntry();
    void toggleRename();
    void setRenameMode(bool on);
    void mergeLibrary();

    int editMode = EditNone;
    CutSetting newEntrySetting;
    bool deviceSwitched = false;
    bool loadFailureShown = false;
    bool refreshingChoices = false;
    bool renameMode = false;

    bool event(QEvent *event) override;

protected:
    // The layer the presets apply to: the main window's selected layer.
    virtual CutSetting *selectedLayer() const;
    // Whether Shift is held now (Delete then asks nothing).
    virtual bool shiftHeld() const;
    // Runs the cut settings editor on `setting`; true with the edited copy in `edited` when
    // the user accepted it.
    virtual bool runCutEditor(CutSetting *setting, CutSetting &edited);
    // Runs the merge dialog modally; answers its result code.
    virtual int runMergeDialog(CutLibraryMergeWidget &dialog);

private slots:
    void on_pbCreate_clicked();
    void on_pbAssign_clicked();
    void on_pbLink_clicked();
    void on_pbEditMat_clicked();
    void on_pbEditDesc_clicked();
    void on_pbDelete_clicked();
    void on_pbOK_clicked();
    void on_leDescription_returnPressed();
    void on_pbCancel_clicked();
    void on_twCuts_itemSelectionChanged();
    void on_pbDuplicate_clicked();
    void on_pbLoad_clicked();
    void on_pbSaveAs_clicked();
    void on_pbSave_clicked();
    void on_cbNoThickness_clicked(bool checked);
    void on_pbNew_clicked();
    void on_pbMerge_clicked();
    void on_twCuts_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_cmbLibraryChoice_currentIndexChanged(int index);
    void on_pbUnload_clicked();
    void on_pbRename_clicked();
    void on_txtLibName_returnPressed();
    void on_cmbLibraryChoice_customContextMenuRequested();

private:
    // Marks the library changed and writes it to its file when it has one.
    void writeAfterEntryChange();
    void showPage(int mode);

    MainWindow *window = nullptr;
    QIcon lineIcon;
    QIcon fillIcon;
    QIcon imageIcon;
};
