/*
 * Shows the open art libraries in a tree and the graphics of the selected one in a list, and
 * carries graphics between libraries, files and the design. Tree rows run parallel to ArtLibrary's
 * indexes and list rows to the entries of m_current, so code that changes one side has to change
 * the other with it; a search therefore hides rows and removes none. m_current is borrowed from
 * ArtLibrary and has to be cleared before its library is closed. A change is made in memory first
 * and then written, and what the file refuses stays pending for a later write.
 */
#include "ui/art/ArtBrowser.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "core/SettingsFileReport.h"
#include "document/LaserDocument.h"
#include "document/art/ArtFileFormat.h"
#include "document/shapes/ShapeSelection.h"
#include "fileio/ImportFileFilters.h"
#include "ui/art/ArtLibrary.h"
#include "ui/art/Ui_ArtBrowser.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDataStream>
#include <QDir>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTreeWidget>
#include <QUrl>
#include <QVariant>

#include <iterator>

namespace {

// Pixels of a side of the icons at each slider position.
constexpr int kIconPixels[] = {16, 24, 32, 48, 64, 96, 128, 192, 256};
// An index into kIconPixels, not a size: step 4 is 64 pixels.
constexpr int kStartIconStep = 4;
// A batch import writes the library whenever this much new graphic data waits in memory.
constexpr qint64 kImportFlushBytes = 16 * 1024 * 1024;
// A batch import that is over sooner shows no progress dialog.
constexpr int kProgressDelayMs = 100;
// Places after the point in a graphic's tooltip: 12.5 is shown as 12.50.
constexpr int kSizeDecimals = 2;
// Significant digits in the information line, not places after the point: 123.456789 becomes
// 123.457, and 12.5 stays 12.5.
constexpr int kInfoDigits = 6;
const QColor kDropMarkColour(0xE0, 0xFF, 0xE0);
// The type under which Qt's item views put their dragged items. Any item view can be the origin,
// so the drag code also checks that the source is this dock's own list.
const QString kItemModelMime = QStringLiteral("application/x-qabstractitemmodeldatalist");
// Without the dot for the file dialog's default suffix; the form with the dot below is compared
// with the end of dropped paths.
const QString kArtLibrarySuffix = QStringLiteral("kfart");
const QString kArtLibraryExtension = QStringLiteral(".kfart");
const QString kBannedIcon = QStringLiteral(":/res/icons/ban-128.png");

// Every row of the item-model records, in the order they were dragged.
QList<int> draggedRows(const QMimeData *data)
{
    QList<int> rows;
    if (!data || !data->hasFormat(kItemModelMime))
        return rows;
    QByteArray bytes = data->data(kItemModelMime);
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    while (!stream.atEnd()) {
        int row = 0;
        int column = 0;
        QMap<int, QVariant> roles;
        // The roles are not used, but they have to be read: each record is row, column and role
        // map, and the next record starts only after the map.
        stream >> row >> column >> roles;
        // A record cut short is not added; the rows read before it are kept.
        if (stream.status() != QDataStream::Ok)
            break;
        rows.append(row);
    }
    return rows;
}

} // namespace

ArtBrowser::ArtBrowser(QWidget *parent) : QDockWidget(parent), ui(std::make_unique<Ui_ArtBrowser>())
{
    ui->setupUi(this);
    showIconSize(kIconPixels[kStartIconStep]);
    // Key presses go to the list, not to the dock, so eventFilter needs this to see the Delete
    // key.
    ui->lwContent->installEventFilter(this);
    for (QPushButton *button : {ui->pbUnloadLibrary, ui->pbImportFromFile, ui->pbAddToProject,
                                ui->pbImportFromProject, ui->pbDeleteGraphic})
        button->setEnabled(false);
}

// Defaulted here, where Ui_ArtBrowser is a complete type, as the unique_ptr needs for deleting it.
ArtBrowser::~ArtBrowser() = default;

MainWindow *ArtBrowser::mainWindow()
{
    // Null while there is no main window or when the global holds a window of another class;
    // callers have to test the result.
    return qobject_cast<MainWindow *>(theMainWindow);
}

Qt::KeyboardModifiers ArtBrowser::heldModifiers() const
{
    return QGuiApplication::keyboardModifiers();
}

QObject *ArtBrowser::dragSource(const QDropEvent *event) const
{
    return event->source();
}

// --- Libraries ---

void ArtBrowser::loadLibraries()
{
    // The highlight and m_current point at a tree item and a library that the next lines destroy,
    // so both are let go first.
    setDropHighlight(-1);
    m_current = nullptr;
    ui->lwContent->clear();
    ui->twLibs->clear();
    ArtLibrary::closeAll();
    if (!appGlobals.prefs)
        return;
    for (const QString &path : std::as_const(appGlobals.prefs->ArtLibraries)) {
        QString why;
        if (ArtLibrary::open(path, &why)) {
            addLibraryItem(ArtLibrary::find(path), false);
            continue;
        }
        // A library that is gone was deleted by its owner and is dropped quietly; one that is
        // there but refused (a pipe, a device, a damaged file) is named in the start's box.
        const QFileInfo info(path);
        // isSymLink is asked as well because exists() follows a link and is false for one whose
        // target is gone. A path that is already open is not reported, so an entry listed twice in
        // the preferences raises no complaint about its second occurrence.
        if ((info.exists() || info.isSymLink()) && ArtLibrary::indexOfPath(path) < 0) {
            SettingsFileReport::instance().add(
                {path, false, tr("nothing; the library is left out of the Art Library"), path, why});
        }
    }
}

void ArtBrowser::saveLibraryList()
{
    if (!appGlobals.prefs)
        return;
    // The list is rebuilt from the open libraries in their index order, which is the order
    // loadLibraries opens them in next time.
    QStringList paths;
    for (int k = 0; k < ArtLibrary::count(); ++k)
        paths.append(ArtLibrary::at(k)->path());
    appGlobals.prefs->ArtLibraries = paths;
}

bool ArtBrowser::addLibraryItem(ArtLibrary *library, bool select)
{
    // The library has to be in ArtLibrary's list already. Inserting the item at that same index
    // keeps tree row k and ArtLibrary::at(k) the same library, which the search and the drag code
    // count on.
    const int row = library ? library->listIndex() : -1;
    if (row < 0)
        return false;
    auto *item = new QTreeWidgetItem;
    item->setText(0, library->name());
    // The tooltip is more than a hint: the full path in it is the key by which the selection and
    // unload code find the library again. Changing its text would break both.
    item->setToolTip(0, library->path());
    ui->twLibs->insertTopLevelItem(row, item);
    if (select) {
        // The old selection is cleared first because the selection code reads only the first
        // selected item, which could otherwise still be the previous library.
        ui->twLibs->clearSelection();
        item->setSelected(true);
        ui->twLibs->setCurrentItem(item);
    }
    return true;
}

void ArtBrowser::updateLibraryButtons()
{
    ui->pbUnloadLibrary->setEnabled(m_current != nullptr);
    ui->pbImportFromFile->setEnabled(m_current != nullptr);
}

void ArtBrowser::on_twLibs_itemSelectionChanged()
{
    const QList<QTreeWidgetItem *> selected = ui->twLibs->selectedItems();
    // Looked up by path, since two libraries in different folders can have the same file name. No
    // selection, or a path that is no longer open, leaves m_current null, and the calls below then
    // disable the buttons and empty the list.
    m_current = selected.isEmpty() ? nullptr : ArtLibrary::find(selected.first()->toolTip(0));
    updateLibraryButtons();
    refreshGraphics();
}

void ArtBrowser::on_pbNewLibrary_clicked()
{
    AppPrefs *prefs = appGlobals.prefs;
    const QString folder =
        prefs && !prefs->LastArtLibraryPath.isEmpty() ? prefs->LastArtLibraryPath : documentsFolder();
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Create new Library"), tr("Art Library Files (*.kfart)"), folder,
        MessageBoxes::SaveFile, QString(), kArtLibrarySuffix);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString path = chosen.first();
    if (prefs)
        prefs->LastArtLibraryPath = QFileInfo(path).absolutePath();
    // A file that is open already is left alone; going on would create an empty library over the
    // path of one still in use.
    if (ArtLibrary::indexOfPath(path) >= 0)
        return;
    auto library = std::make_unique<ArtLibrary>();
    // The plain pointer is kept because the unique_ptr is empty once add has taken the library
    // over. It is used further only when add succeeded.
    ArtLibrary *created = library.get();
    if (!created->createEmpty(path) || !ArtLibrary::add(std::move(library)))
        return;
    addLibraryItem(created, true);
}

void ArtBrowser::on_pbLoadLibrary_clicked()
{
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Open Art Library"), tr("Art Library Files (*.kfart)"), QString(),
        MessageBoxes::OpenFiles, QString(), QString());
    if (chosen.isEmpty())
        return;
    if (appGlobals.prefs)
        appGlobals.prefs->LastArtLibraryPath = QFileInfo(chosen.last()).absolutePath();
    // Each library that opens is selected in turn, so after several files the last one opened is
    // the current library.
    for (const QString &path : chosen) {
        if (!path.isEmpty())
            openChosenLibrary(path);
    }
}

void ArtBrowser::openChosenLibrary(const QString &path)
{
    QString why;
    const bool opened = ArtLibrary::open(path, &why);
    // Success and a reason can come together: a library read in part is listed and also reported.
    // A refusal that gives no reason shows no box.
    if (opened)
        addLibraryItem(ArtLibrary::find(path), true);
    // A file that is no library, or one whose records were left out, is told rather than
    // listing nothing.
    if (!why.isEmpty())
        MessageBoxes::installed().showWarningMessage(
            opened ? tr("Art library partly read") : tr("Art library not opened"),
            (opened ? tr("The art library %1 was opened:\n%2") : tr("The art library %1 could not be opened:\n%2"))
                .arg(QDir::toNativeSeparators(path), why),
            false, true);
}

void ArtBrowser::on_pbUnloadLibrary_clicked()
{
    const QList<QTreeWidgetItem *> selected = ui->twLibs->selectedItems();
    if (selected.isEmpty())
        return;
    // One library is unloaded per click, the first selected.
    QTreeWidgetItem *item = selected.first();
    const QString path = item->toolTip(0);
    ArtLibrary *library = ArtLibrary::find(path);
    // Graphics that could not be written stay loaded, so that they are not lost with it.
    if (library && !library->pending().isEmpty() && !rewriteOrReport(library))
        return;
    // The highlighted item may be the one deleted below, and its background could not be restored
    // afterwards.
    setDropHighlight(-1);
    if (library == m_current)
        m_current = nullptr;
    // From here the library pointer must not be used; m_current was cleared above for the same
    // reason.
    ArtLibrary::close(path);
    delete item;
    // Called directly so that m_current, the buttons and the graphics list follow whatever
    // selection is left after the item is gone.
    on_twLibs_itemSelectionChanged();
}

bool ArtBrowser::rewriteLibrary(ArtLibrary *library)
{
    return library->rewrite();
}

bool ArtBrowser::rewriteOrReport(ArtLibrary *library)
{
    // False means the user has been told already, so callers need no message of their own. Most go
    // on regardless, because the change stays in memory.
    if (rewriteLibrary(library))
        return true;
    reportRewriteFailure(library);
    return false;
}

void ArtBrowser::reportRewriteFailure(const ArtLibrary *library)
{
    MessageBoxes::installed().showCriticalMessage(
        tr("Could not update library"),
        tr("The art library %1 could not be written:\n%2\n\nIts changes are kept here and will be "
           "written with the next change.")
            .arg(QDir::toNativeSeparators(library->path()), library->lastError()));
}

// --- The graphics list ---

void ArtBrowser::refreshGraphics()
{
    // The rows are removed before the test, so that without a current library the list ends up
    // empty instead of showing the last one's graphics.
    ui->lwContent->clear();
    if (!m_current)
        return;
    // Entries are added in the library's order, so each finds its index equal to the number of
    // rows already there and list row and entry index agree.
    const QList<ArtIndexEntry> entries = m_current->entries();
    for (const ArtIndexEntry &entry : entries)
        addGraphicItem(m_current, entry, false);
}

void ArtBrowser::addGraphicItem(ArtLibrary *library, const ArtIndexEntry &entry, bool scroll)
{
    // The index is looked up by name instead of being passed in, since the entry may have been
    // placed anywhere among the others. A name that is not found adds no row.
    const int index = library->findEntry(entry.name);
    if (index < 0)
        return;
    auto *item = new QListWidgetItem(entry.name);
    QByteArray preview;
    // Without a preview the row is still added, with its name alone; leaving it out would shift
    // the rows after it against the entries.
    if (library->readPreview(index, preview)) {
        QImage image = QImage::fromData(preview);
        // A preview that was read but cannot be decoded gets the ban icon, so the graphic stays
        // visible and can be selected.
        if (image.isNull())
            image = QImage(kBannedIcon);
        item->setIcon(QIcon(QPixmap::fromImage(image)));
        // Entry sizes are multiplied by the display unit's factor for showing only; the stored
        // entry is not changed.
        const float factor = appGlobals.displayUnits.lengthFactor;
        // The name is the file's, not ours: shown as text, never as markup.
        item->setToolTip(
            QStringLiteral("<img src=\"data:image/png;base64,%1\"><br>")
                .arg(QString::fromLatin1(preview.toBase64())) +
            tr("%0 - %1 x %2")
                .arg(entry.name.toHtmlEscaped(),
                     QString::number(double(entry.width * factor), 'f', kSizeDecimals),
                     QString::number(double(entry.height * factor), 'f', kSizeDecimals)));
    }
    ui->lwContent->insertItem(index, item);
    if (scroll)
        ui->lwContent->scrollToItem(item);
    // Hiding comes after the insertion because a QListWidgetItem that is in no list ignores
    // setHidden. The row keeps its place, so the indexes still match during a search.
    if (!m_searchText.isEmpty() && !entry.name.contains(m_searchText, Qt::CaseInsensitive))
        item->setHidden(true);
}

void ArtBrowser::addGraphicItemByName(ArtLibrary *library, const QString &name, bool scroll)
{
    const int index = library->findEntry(name);
    if (index >= 0)
        addGraphicItem(library, library->entries().at(index), scroll);
}

void ArtBrowser::showIconSize(int pixels)
{
    m_iconPixels = pixels;
    // One arg call fills both places of %1, so 64 gives "64 x 64".
    ui->lblIconSize->setText(tr("%1 x %1").arg(pixels));
    ui->lwContent->setIconSize(QSize(pixels, pixels));
}

void ArtBrowser::on_hsIconSize_valueChanged(int value)
{
    // A slider position outside the table keeps the present size; positions 0 to 8 are valid, and
    // 8 gives 256 pixels.
    const int pixels = value >= 0 && value < int(std::size(kIconPixels)) ? kIconPixels[value] : m_iconPixels;
    showIconSize(pixels);
}

void ArtBrowser::on_lwContent_itemSelectionChanged()
{
    // currentRow is -1 without a current item, and the upper bound guards the entries when list
    // and library differ in length. In both cases the information line is cleared.
    const int row = ui->lwContent->currentRow();
    if (m_current && row >= 0 && row < m_current->entries().size()) {
        const ArtIndexEntry &e = m_current->entries().at(row);
        const DisplayUnits &units = appGlobals.displayUnits;
        ui->lblGraphicInfo->setText(
            tr("%1 - %2%4 x %3%4")
                .arg(e.name, QString::number(double(e.width * units.lengthFactor), 'g', kInfoDigits),
                     QString::number(double(e.height * units.lengthFactor), 'g', kInfoDigits),
                     units.lengthAbbrev));
    } else {
        ui->lblGraphicInfo->clear();
    }
    // The buttons follow the selection, not the current row: a list can have a current item with
    // nothing selected.
    const bool any = !ui->lwContent->selectedItems().isEmpty();
    ui->pbDeleteGraphic->setEnabled(any);
    ui->pbAddToProject->setEnabled(any);
}

void ArtBrowser::setShapesSelected(bool selected)
{
    // Adding shapes needs both a selection in the design and a library to receive them.
    ui->pbImportFromProject->setEnabled(selected && !ui->twLibs->selectedItems().isEmpty());
}

void ArtBrowser::retranslate()
{
    ui->retranslateUi(this);
    // retranslateUi puts the form's own texts back, so the icon size label has to be written again
    // from m_iconPixels.
    showIconSize(m_iconPixels);
}

void ArtBrowser::on_leSearch_textChanged(const QString &text)
{
    // Kept for addGraphicItem, so that rows added later obey the same search.
    m_searchText = text;
    const bool logging = fileLoggingOn.load();
    const int count = ArtLibrary::count();
    // Goes through all libraries, not just the current one: a library stays visible when at least
    // one of its graphics matches, which shows the user where to look.
    for (int k = 0; k < count; ++k) {
        const ArtLibrary *library = ArtLibrary::at(k);
        QTreeWidgetItem *item = ui->twLibs->topLevelItem(k);
        // Only a mismatch between tree and library list leads here; that row is logged when file
        // logging is on, and skipped.
        if (!library || !item) {
            if (logging)
                qDebug().noquote() << (library ? "Top level pItem not found:" : "lib not found:") << k
                                   << "of" << (library ? ui->twLibs->topLevelItemCount() : count);
            continue;
        }
        // An empty text shows every library, an empty one included: it must stay reachable.
        bool match = text.isEmpty();
        for (const ArtIndexEntry &e : library->entries()) {
            if (match)
                break;
            match = e.name.contains(text, Qt::CaseInsensitive);
        }
        item->setHidden(!match);
    }
    if (!m_current)
        return;
    const QList<ArtIndexEntry> &entries = m_current->entries();
    for (int k = 0; k < entries.size(); ++k) {
        QListWidgetItem *item = ui->lwContent->item(k);
        if (!item) {
            if (logging)
                qDebug().noquote() << "pItem not found:" << k << "of" << ui->lwContent->count()
                                   << "in lib" << m_current->name();
            continue;
        }
        const QString &name = entries.at(k).name;
        // The same test as in addGraphicItem; the two have to agree, or a row would change its
        // visibility when the list is rebuilt.
        item->setHidden(!text.isEmpty() && !name.contains(text, Qt::CaseInsensitive));
    }
}

// --- Graphics into and out of the design ---

void ArtBrowser::placeCurrentGraphic()
{
    // The row doubles as the entry index, and this holds during a search too because filtered rows
    // are hidden, not removed.
    const int row = ui->lwContent->currentRow();
    MainWindow *window = mainWindow();
    if (!m_current || !window || row < 0 || row >= m_current->entries().size())
        return;
    QByteArray xml;
    if (!m_current->readGraphicData(row, xml))
        return;
    Point2 offset{0.0f, 0.0f};
    window->pasteShapeList(xml, true, false, offset, Point2{0.0f, 0.0f});
}

void ArtBrowser::on_pbAddToProject_clicked()
{
    placeCurrentGraphic();
}

void ArtBrowser::on_lwContent_itemDoubleClicked(QListWidgetItem *item)
{
    Q_UNUSED(item);
    placeCurrentGraphic();
}

void ArtBrowser::on_pbImportFromProject_clicked()
{
    if (!m_current)
        return;
    ArtLibrary *library = m_current;
    QString name;
    // The document's file name is offered without its last extension only: "sign.v2.abc" gives
    // "sign.v2". A document that was never saved offers an empty name.
    if (appGlobals.document && !appGlobals.document->filePath.isEmpty())
        name = QFileInfo(appGlobals.document->filePath).completeBaseName();
    if (!MessageBoxes::installed().getName(tr("Enter a name for your graphic"), tr("Name:"),
                                           kArtNameUnits, name))
        return;
    const int existing = library->findEntry(name);
    // A graphic of the same name is removed first, after the user agrees; declining leaves the
    // library as it was.
    if (existing >= 0) {
        if (!MessageBoxes::installed().showWarningMessage(
                tr("Entry already exists"),
                tr("A graphic with this name already exists - would you like to replace it?"), true,
                false))
            return;
        if (library->removeEntry(existing)) {
            rewriteOrReport(library);
            // takeItem gives the item up to the caller, so it has to be deleted here. Entry and
            // row go together to keep the indexes equal.
            delete ui->lwContent->takeItem(existing);
        }
    }
    QList<Shape *> shapes;
    // Without a main window the list stays empty, and it is left to addGraphic to accept or refuse
    // it.
    if (MainWindow *window = mainWindow())
        shapes = window->currentSelection().shapes;
    if (!library->addGraphic(shapes, name)) {
        MessageBoxes::installed().showCriticalMessage(
            tr("Could not update library"), tr("The selected shapes could not be added to your Art Library"));
        return;
    }
    rewriteOrReport(library);
    // The row is looked up under the name cut to kArtNameUnits, and added whether or not the write
    // succeeded, since the graphic is in the library either way.
    addGraphicItemByName(library, name.left(kArtNameUnits), true);
}

void ArtBrowser::on_pbImportFromFile_clicked()
{
    AppPrefs *prefs = appGlobals.prefs;
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Import Files"), importFileFilters().join(QStringLiteral(";;")),
        prefs ? prefs->LastImportPath : QString(), MessageBoxes::OpenFiles, QString(), QString());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    if (prefs)
        prefs->LastImportPath = QFileInfo(chosen.first()).absolutePath();
    importFiles(chosen);
}

void ArtBrowser::importFiles(const QStringList &paths)
{
    ArtLibrary *library = m_current;
    if (!library || paths.isEmpty())
        return;
    // Copied now because the library may be gone when the path is needed to look it up again.
    const QString libraryPath = library->path();
    QProgressDialog progress(this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setRange(0, int(paths.size()));
    progress.setMinimumDuration(kProgressDelayMs);
    // Cancelling is not offered: graphics already read are kept either way.
    progress.setCancelButton(nullptr);
    // The list rows match the library's entries again only once the list is rebuilt, so the
    // dock takes no clicks (delete, rename, unload) until the batch is in.
    setEnabled(false);
    // The guard enables the dock on every way out, including the early return inside the loop.
    const auto enableAgain = qScopeGuard([this] { setEnabled(true); });
    int begun = 0;
    for (const QString &path : paths) {
        progress.setLabelText(tr("Importing %1...").arg(QFileInfo(path).completeBaseName()));
        progress.setValue(++begun);
        QString name;
        // The result is not looked at: a file that cannot be imported does not stop the ones after
        // it.
        library->importFile(path, name);
        // Lets the progress dialog repaint between files; it also lets other handlers run, which
        // is why the library is checked again right after.
        QCoreApplication::processEvents();
        // The library may have been closed while events ran; it is then looked up, not touched.
        if (ArtLibrary::find(libraryPath) != library)
            return;
        // With files that each add 6 MiB, 12 MiB waits after the second and nothing is written;
        // the third makes it 18 MiB and the library is written. This bounds the memory used
        // without rewriting the file for each import.
        if (library->pendingSize() > kImportFlushBytes)
            rewriteOrReport(library);
    }
    // Writes the remainder that never reached the limit, and makes another attempt at anything an
    // earlier write left behind.
    if (!library->pending().isEmpty())
        rewriteOrReport(library);
    // When another library has become current meanwhile, its list is left alone.
    if (library == m_current)
        refreshGraphics();
}

// --- Deleting and renaming ---

void ArtBrowser::on_pbDeleteGraphic_clicked()
{
    // Holding Ctrl skips the question, here as with the Delete key.
    deleteSelectedGraphics(!(heldModifiers() & Qt::ControlModifier));
}

void ArtBrowser::deleteSelectedGraphics(bool ask)
{
    const QList<QListWidgetItem *> selected = ui->lwContent->selectedItems();
    if (selected.isEmpty() || !m_current)
        return;
    ArtLibrary *library = m_current;
    if (ask) {
        QString text;
        if (selected.size() == 1) {
            // The name for the question comes from the library entry, so the row is checked
            // against the entries before it is used.
            const int row = ui->lwContent->row(selected.first());
            if (row < 0 || row >= library->entries().size())
                return;
            text = tr("Are you sure you want to delete '%1' from the library?").arg(library->entries().at(row).name);
        } else {
            text = tr("Are you sure you want to delete the selected graphics from the library?");
        }
        if (!MessageBoxes::installed().showWarningMessage(
                tr("Delete Graphic?", "window title for deleting a graphic from the library"), text, true, false))
            return;
    }
    for (QListWidgetItem *item : selected) {
        // The row is asked for anew each time because earlier deletions shift it: with rows 2 and
        // 5 selected, the second item is at row 4 once the first is gone.
        const int row = ui->lwContent->row(item);
        if (row < 0 || row >= library->entries().size() || !library->removeEntry(row))
            continue;
        const bool written = rewriteOrReport(library);
        // The row goes even when the write failed, because the entry has already left the library
        // in memory; keeping it would put the later rows out of step.
        delete item;
        // One report is enough: the rest stay, and the next change writes them all.
        if (!written)
            break;
    }
}

void ArtBrowser::renameSelectedGraphic()
{
    const QList<QListWidgetItem *> selected = ui->lwContent->selectedItems();
    if (selected.isEmpty() || !m_current)
        return;
    ArtLibrary *library = m_current;
    QListWidgetItem *item = selected.first();
    const QString oldName = item->text();
    QString newName = oldName;
    if (!MessageBoxes::installed().getName(tr("Enter a name for your graphic"), tr("Name:"), kArtNameUnits,
                                           newName))
        return;
    // A name that is taken ends the renaming silently, and so does confirming the old name
    // unchanged, which finds the entry itself.
    if (library->findEntry(newName) >= 0)
        return;
    int newIndex = -1;
    // The entry may change its place with its name; newIndex receives the place it has afterwards.
    if (!library->renameEntry(library->findEntry(oldName), newName, newIndex))
        return;
    rewriteOrReport(library);
    // The old row has to go before the new one is inserted, since newIndex counts the entries
    // without the old name. Deleting the item also takes it out of the list.
    delete item;
    addGraphicItemByName(library, library->entries().at(newIndex).name, true);
    ui->lwContent->setCurrentRow(newIndex);
}

void ArtBrowser::on_lwContent_customContextMenuRequested(const QPoint &pos)
{
    Q_UNUSED(pos);
    MainWindow *window = mainWindow();
    const bool anySelected = !ui->lwContent->selectedItems().isEmpty();
    QMenu menu(this);
    QAction *add = menu.addAction(tr("Add Selection to Library", "Add the selected graphics to the library"));
    // Only the design's selection is tested here; on_pbImportFromProject_clicked itself returns
    // when no library is current.
    add->setEnabled(window && !window->currentSelection().shapes.isEmpty());
    QAction *rename = menu.addAction(tr("Rename", "rename graphic in the library"));
    rename->setEnabled(anySelected);
    menu.addSeparator();
    QAction *remove = menu.addAction(tr("Delete", "delete a graphic from the library"));
    remove->setEnabled(anySelected);
    // exec returns null when the menu is dismissed, which equals none of the three actions. The
    // menu opens at the cursor, so pos is not needed.
    QAction *chosen = menu.exec(QCursor::pos());
    if (chosen == add)
        on_pbImportFromProject_clicked();
    else if (chosen == rename)
        renameSelectedGraphic();
    else if (chosen == remove)
        on_pbDeleteGraphic_clicked();
}

bool ArtBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->lwContent && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete) {
            // The modifiers come from the key event itself, so they are those held at the key
            // press even if it is handled late. Returning true keeps the key from the list.
            deleteSelectedGraphics(!(key->modifiers() & Qt::ControlModifier));
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

// --- Drag and drop ---

bool ArtBrowser::isContentList(const QObject *object) const
{
    // A drag from another program has no source object, so null has to count as foreign.
    return object && object->isWidgetType() && object == ui->lwContent;
}

bool ArtBrowser::decodeDraggedRow(const QMimeData *data, int &row) const
{
    // Without a current library the count is 0 and every row is refused. Otherwise the first row
    // in range wins, so a drag of several graphics carries one; row is left untouched on false.
    const int count = m_current ? int(m_current->entries().size()) : 0;
    for (int r : draggedRows(data)) {
        if (r >= 0 && r < count) {
            row = r;
            return true;
        }
    }
    return false;
}

bool ArtBrowser::graphicDataFromMime(const QMimeData *data, QByteArray &xml) const
{
    if (!m_current)
        return false;
    // Takes the first dragged graphic whose data can be read, going on to the next row when one
    // fails.
    for (int r : draggedRows(data)) {
        if (m_current->readGraphicData(r, xml))
            return true;
    }
    return false;
}

void ArtBrowser::setDropHighlight(int row)
{
    // The old mark is removed before the new background is saved. When the same row is marked
    // twice in a row, this saves its real background and not the mark colour. A row of -1 only
    // removes the mark.
    if (m_highlighted) {
        m_highlighted->setBackground(0, m_savedBackground);
        m_highlighted = nullptr;
    }
    QTreeWidgetItem *item = row >= 0 ? ui->twLibs->topLevelItem(row) : nullptr;
    if (!item)
        return;
    m_savedBackground = item->background(0);
    item->setBackground(0, QBrush(kDropMarkColour));
    m_highlighted = item;
}

int ArtBrowser::treeRowAt(const QPoint &dockPoint) const
{
    QWidget *viewport = ui->twLibs->viewport();
    // Drag positions are relative to the dock, while itemAt expects the tree's viewport, so the
    // point is converted first.
    const QPoint at = viewport->mapFrom(this, dockPoint);
    if (!viewport->rect().contains(at))
        return -1;
    QTreeWidgetItem *item = ui->twLibs->itemAt(at);
    // -1 stands for a point outside the tree, below its last item or on an item that is not
    // top-level.
    return item ? ui->twLibs->indexOfTopLevelItem(item) : -1;
}

bool ArtBrowser::overContentList(const QPoint &dockPoint) const
{
    return ui->lwContent->rect().contains(ui->lwContent->mapFrom(this, dockPoint));
}

void ArtBrowser::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data)
        return;
    if (fileLoggingOn.load()) {
        for (const QString &format : data->formats())
            qDebug().noquote() << "Art drag format:" << format;
    }
    // Graphics are taken only from this dock's own list, since their row numbers mean nothing for
    // another view. Files are welcome from anywhere; where they may land is decided while the drag
    // moves.
    if ((data->hasFormat(kItemModelMime) && isContentList(dragSource(event))) || data->hasUrls())
        event->acceptProposedAction();
}

void ArtBrowser::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *data = event->mimeData();
    const QPoint pos = event->position().toPoint();
    if (data && data->hasFormat(kItemModelMime)) {
        const int row = isContentList(dragSource(event)) ? treeRowAt(pos) : -1;
        // A graphic can only be dropped on a library other than its own; everything else, the list
        // itself included, refuses the drop and clears the mark.
        if (row < 0 || ArtLibrary::at(row) == m_current) {
            setDropHighlight(-1);
            event->setDropAction(Qt::IgnoreAction);
            event->ignore();
            return;
        }
        setDropHighlight(row);
        // Shift copies and no Shift moves, the same rule as in dropEvent. accept is used because
        // acceptProposedAction would replace the action just set.
        event->setDropAction(event->modifiers() & Qt::ShiftModifier ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
        return;
    }
    if (data && data->hasUrls()) {
        // Files can go to the list only while a library is current to import them, but to the tree
        // at any time, its empty area included, because there they are opened as libraries.
        if ((overContentList(pos) && m_current) || treeRowAt(pos) >= 0 ||
            ui->twLibs->rect().contains(ui->twLibs->mapFrom(this, pos))) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    setDropHighlight(-1);
    event->ignore();
}

void ArtBrowser::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_UNUSED(event);
    setDropHighlight(-1);
}

void ArtBrowser::dropEvent(QDropEvent *event)
{
    // Done before any test, so that no way out of the drop leaves a library marked.
    setDropHighlight(-1);
    const QMimeData *data = event->mimeData();
    if (!data)
        return;
    const QPoint pos = event->position().toPoint();
    if (data->hasFormat(kItemModelMime) && isContentList(dragSource(event))) {
        int row = -1;
        const int targetRow = treeRowAt(pos);
        ArtLibrary *target = ArtLibrary::at(targetRow);
        ArtLibrary *source = m_current;
        if (!source || !decodeDraggedRow(data, row) || !target || target == source)
            return;
        const bool move = !(event->modifiers() & Qt::ShiftModifier);
        // The number of waiting graphics before the copy is what tells a refused write from a copy
        // that was never made, when copyGraphic reports failure.
        const qsizetype pendingBefore = target->pending().size();
        if (!target->copyGraphic(*source, row)) {
            // A copy that stayed in memory is one the target's file refused.
            if (target->pending().size() > pendingBefore)
                reportRewriteFailure(target);
            return;
        }
        // The original is removed only after the copy succeeded, so a failed move leaves the
        // graphic where it was.
        if (move && source->removeEntry(row)) {
            rewriteOrReport(source);
            delete ui->lwContent->takeItem(row);
        }
        // The list took its rows away here already; told Move, it would take more.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    if (!data->hasUrls())
        return;
    if (overContentList(pos)) {
        QStringList files;
        for (const QUrl &url : data->urls()) {
            const QString path = url.toLocalFile();
            // Library files are left out here, as they are opened through the tree. Addresses that
            // are not local files give an empty path and are skipped.
            if (!path.isEmpty() && !path.toLower().endsWith(kArtLibraryExtension))
                files.append(path);
        }
        event->acceptProposedAction();
        importFiles(files);
        return;
    }
    if (!ui->twLibs->rect().contains(ui->twLibs->mapFrom(this, pos)))
        return;
    event->acceptProposedAction();
    for (const QUrl &url : data->urls()) {
        const QString path = url.toLocalFile();
        // The path is lowered first, so "Signs.KFART" is opened as well; files of other kinds
        // dropped on the tree are passed over.
        if (path.toLower().endsWith(kArtLibraryExtension))
            openChosenLibrary(path);
    }
}
