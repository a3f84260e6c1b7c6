#pragma once
// The art library dock: the loaded libraries in a tree, the graphics of the selected one as
// icons, and the commands that create, open and unload libraries and add, place, rename,
// delete, move and copy graphics. The main window creates the one browser and owns it; the
// browser owns its form only, never a library. GUI thread only.

#include <QBrush>
#include <QDockWidget>
#include <QString>
#include <QStringList>

#include <memory>

class ArtLibrary;
class MainWindow;
class QListWidgetItem;
class QMimeData;
class QTreeWidgetItem;
class Ui_ArtBrowser;
struct ArtIndexEntry;

class ArtBrowser : public QDockWidget
{
    Q_OBJECT
public:
    explicit ArtBrowser(QWidget *parent = nullptr);
    ~ArtBrowser() override;

    // The tree anew from the preference "ArtLibraries", every library closed and opened again.
    void loadLibraries();
    // The loaded libraries' paths, in list order, into the preference "ArtLibraries".
    void saveLibraryList();
    // Offers "Import Graphic from Project" while a library is selected and shapes are.
    void setShapesSelected(bool selected);
    void retranslate();
    // The list rebuilt from the current library's entries, without scrolling.
    void refreshGraphics();
    // A tree item for the library at its list index; false when it is not in the list.
    bool addLibraryItem(ArtLibrary *library, bool select);
    // True exactly for the graphics list, the one source of this dock's drags.
    bool isContentList(const QObject *object) const;
    // The shapes XML of the first dragged row the current library can read.
    bool graphicDataFromMime(const QMimeData *data, QByteArray &xml) const;

    ArtLibrary *currentLibrary() const { return m_current; }
    Ui_ArtBrowser *form() const { return ui.get(); }

    // Batch import into the current library (a drop of files, the Import button).
    void importFiles(const QStringList &paths);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The modifier keys held now; a test holds its own.
    virtual Qt::KeyboardModifiers heldModifiers() const;
    // The widget a drag comes from; the platform's drag knows, a test's simulated one does not.
    virtual QObject *dragSource(const QDropEvent *event) const;
    // Every rewrite the dock starts itself; a test counts them.
    virtual bool rewriteLibrary(ArtLibrary *library);

private slots:
    void on_hsIconSize_valueChanged(int value);
    void on_twLibs_itemSelectionChanged();
    void on_pbNewLibrary_clicked();
    void on_pbLoadLibrary_clicked();
    void on_pbUnloadLibrary_clicked();
    void on_pbAddToProject_clicked();
    void on_lwContent_itemDoubleClicked(QListWidgetItem *item);
    void on_pbImportFromProject_clicked();
    void on_pbImportFromFile_clicked();
    void on_pbDeleteGraphic_clicked();
    void on_lwContent_itemSelectionChanged();
    void on_lwContent_customContextMenuRequested(const QPoint &pos);
    void on_leSearch_textChanged(const QString &text);

private:
    // Opens a file the user chose or dropped and lists it; what was wrong with it is shown.
    void openChosenLibrary(const QString &path);
    void addGraphicItem(ArtLibrary *library, const ArtIndexEntry &entry, bool scroll);
    void addGraphicItemByName(ArtLibrary *library, const QString &name, bool scroll);
    void setDropHighlight(int row);
    bool decodeDraggedRow(const QMimeData *data, int &row) const;
    void deleteSelectedGraphics(bool ask);
    void renameSelectedGraphic();
    void placeCurrentGraphic();
    // The tree row under a point of the dock, or -1.
    int treeRowAt(const QPoint &dockPoint) const;
    bool overContentList(const QPoint &dockPoint) const;
    void updateLibraryButtons();
    void showIconSize(int pixels);
    // Writes the library; a failure is told to the user with the file and the reason, and the
    // library keeps what it holds for the next change to try again.
    bool rewriteOrReport(ArtLibrary *library);
    void reportRewriteFailure(const ArtLibrary *library);
    static MainWindow *mainWindow();

    std::unique_ptr<Ui_ArtBrowser> ui;
    ArtLibrary *m_current = nullptr;
    QString m_searchText;
    QTreeWidgetItem *m_highlighted = nullptr;
    QBrush m_savedBackground;
    int m_iconPixels = 0;
};
