// The commands that replace, open, save and close the one current document, and what a file
// dropped on the window becomes. A project is written in place so that the file keeps its
// identity (links, permissions); the copy made beside it first is what a failed write is
// undone from.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/LogHandler.h"
#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "core/SafeFileRead.h"
#include "core/SafeFileWrite.h"
#include "core/Version.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/ProjectFile.h"
#include "document/shapes/Shape.h"
#include "document/text/VariableText.h"
#include "document/translators/TranslatorDescriptor.h"
#include "fileio/TranslatorTable.h"
#include "ui/bundles/BundleImport.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/NotesDialog.h"
#include "ui/mainwindow/ProgressPictureDecoder.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/DeviceCutLayers.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/QDeviceComboBox.h"

#include <QAction>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QBuffer>
#include <QFileInfo>
#include <QMimeData>
#include <QXmlStreamReader>

#include <limits>
#include <QUrl>

namespace {

constexpr int kSelectionTool = 1;
// Format numbers handed on to the document's writer. saveProject picks between them by the file's
// extension alone.
constexpr int32_t kLegacyFormat = 0;
constexpr int32_t kProjectFormat = 1;
constexpr char kLegacyExtension[] = "kfpj";
constexpr char kProjectExtension[] = "kfpj2";
// Positions in the filter list that askSaveName builds, legacy first and then project. Reordering
// that list without changing these would preselect the wrong filter.
constexpr int kLegacyFilter = 0;
constexpr int kProjectFilter = 1;
// The save question's buttons, in order.
constexpr int kSaveAnswer = 0;
// Values other than this one and kSaveAnswer count as cancel in closeProject, so an unexpected
// answer keeps the document open.
constexpr int kDiscardAnswer = 1;

QString appName()
{
    return QString::fromLatin1(kAppName);
}

// True both for a document that never had a path and for one that carries the placeholder name. In
// either case a save must ask for a name first.
bool isUntitledPath(const QString &path)
{
    return path.isEmpty() || path == QLatin1String(MainWindow::kUntitledPath);
}

// The tail is compared without a dot. "plan.kfpj2" does not end in "kfpj", so the legacy and
// project extensions cannot be mistaken for each other here.
bool endsWithNoCase(const QString &path, const char *tail)
{
    return path.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}

// One filter per importing format of the registry, in registry order.
QStringList importFilters()
{
    QStringList filters;
    for (const TranslatorDescriptor *d = firstTranslatorDescriptor(); d; d = d->nextDescriptor()) {
        // A format that can only be exported, or that lists no extension, would give a filter that
        // matches nothing.
        if (!d->canImport || d->extensions.isEmpty())
            continue;
        QStringList patterns;
        for (const QString &ext : d->extensions)
            patterns << QStringLiteral("*.") + ext;
        // A format shown as "Art" with the extensions "a" and "b" becomes "Art (*.a *.b)", the
        // form Qt's file dialogs parse.
        filters << QStringLiteral("%1 (%2)").arg(d->displayName, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

// Why the bytes cannot be a project, for the message; empty when they start as one does.
QString notAProjectReason(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return MainWindow::tr("The file is empty.");
    QXmlStreamReader reader(bytes);
    // Reads no further than the root element. XML that breaks later in the file still passes here
    // and is dealt with after the load, through loadStoppedOnXmlError.
    if (!reader.readNextStartElement())
        return MainWindow::tr("The file is not a project: %1").arg(reader.errorString());
    if (reader.name() != QLatin1String(ProjectFile::kProjectRoot))
        return MainWindow::tr("The file is not a project.");
    return QString();
}

} // namespace

// --- The slots of the File menu ---

void MainWindow::on_action_New_triggered()
{
    // newProject itself asks nothing and deletes whatever document is installed, so the save
    // question in closeProject has to come first. A cancel there leaves everything as it is.
    if (closeProject())
        newProject();
}

void MainWindow::on_action_Open_triggered()
{
    QStringList filters = importFilters();
    // Put in front of the importers so that index 0, which the dialog starts with, shows the
    // program's own files.
    filters.prepend(tr("%1 Files (%2)").arg(appName(), QStringLiteral("*.kfpj2 *.kfpj *.grnd ")));
    int filterIndex = 0;
    const QString folder = prefs ? prefs->LastProjectPath : QString();
    const QStringList chosen = runProjectFileDialog(tr("Open Project"), filters, &filterIndex, folder,
                                                    MessageBoxes::OpenOneFile, QString(), QString());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    // The open closes the project itself, once the file is known to be one it can read.
    openProject(chosen.first(), true, true, false);
}

void MainWindow::on_action_Save_triggered()
{
    if (appGlobals.document)
        saveProject(false);
}

void MainWindow::on_actionSave_As_triggered()
{
    if (appGlobals.document)
        saveProject(true);
}

void MainWindow::OpenRecentProject()
{
    // The path travels in the menu action's data. When the slot is not called through a QAction's
    // signal the cast gives null and nothing is opened.
    if (const auto *action = qobject_cast<QAction *>(sender()))
        openProject(action->data().toString(), true, true, false);
}

// --- Close and New ---

bool MainWindow::closeProject()
{
    // Done before the modified test below, so that a change made by finishing the current tool
    // operation still leads to the save question.
    if (ewEdit)
        ewEdit->finishToolOperation();
    selectTool(kSelectionTool);

    if (LaserDocument *doc = appGlobals.document) {
        // A modified document without shapes is closed without asking.
        if (doc->modified && doc->shapeCount() > 0) {
            const int answer = MessageBoxes::installed().showWarningThreeChoice(
                tr("Save Project?"), tr("Your project has been modified\n\nWould you like to save before closing?"),
                tr("&Save"), tr("&Discard"), tr("&Cancel"), 0);
            if (answer == kSaveAnswer) {
                // A failed save, or a cancelled name dialog, also stops the close. Otherwise the
                // document would be deleted with its changes unwritten.
                if (!saveProject(false))
                    return false;
            } else if (answer != kDiscardAnswer) {
                return false;
            }
        }
        selection.clear();
        // Undo records may hold shapes the document owns (an undone paste keeps its copies
        // there), so they go before the document does.
        appGlobals.undoStack.clear();
        if (ewEdit)
            ewEdit->clearOverlayImage();
        // Both pointers to the document are cleared before the delete, so that code run by its
        // destructor cannot reach a half-destroyed document through them.
        appGlobals.document = nullptr;
        if (document == doc)
            document = nullptr;
        delete doc;
        // Reached only once the changes are saved, discarded or absent. A cancel returns earlier
        // and so keeps the auto-save files.
        removeAutoSaveFiles();
    }
    // The proposed name and the request to ask for one belong to the document just closed. Left
    // set, they would make the next document's save ask without reason.
    proposedProjectPath.clear();
    askSaveNameOnce = false;

    // Runs also when there was no document, a case in which the block above is skipped.
    appGlobals.undoStack.clear();
    resetLayerUseCounts();
    sendLaserEvent(LaserEventType::SelectionChanged);
    sendLaserEvent(LaserEventType::DocumentLoaded);
    if (Shape::liveShapeCount != 0)
        qDebug() << "Shape count after close (should be zero):" << Shape::liveShapeCount;
    return true;
}

// Takes ownership of the document and points both the global and the window's member at it. Any
// other installed document is deleted without a question, so callers settle unsaved changes
// through closeProject first. Passing the document already installed deletes nothing.
void MainWindow::installDocument(LaserDocument *doc)
{
    // A document that a failed or declined load left behind is nobody's any more.
    if (LaserDocument *old = appGlobals.document; old && old != doc) {
        // The selection and the undo records can refer to shapes of the old document, so they are
        // emptied while those shapes still exist.
        selection.clear();
        appGlobals.undoStack.clear();
        if (document == old)
            document = nullptr;
        appGlobals.document = nullptr;
        delete old;
    }
    appGlobals.document = doc;
    document = doc;
    doc->setSharedGeometry(true);
}

// Puts back the state kept outside the document: alignment, variable text and cut layers.
// openProject calls it ahead of the load, because running it afterwards would replace cut layers
// that came from the file with the defaults.
void MainWindow::resetProjectState()
{
    resetPrintAndCutAlignment();
    variableText.reset();
    loadDefaultCutLayers();
}

// Serves the New command and is also the way out of a load that failed or was declined. In that
// second case installDocument deletes the partly filled document, so pointers to it that a caller
// still holds are dead afterwards.
void MainWindow::newProject()
{
    auto *doc = new LaserDocument;
    installDocument(doc);
    doc->filePath.clear();
    doc->modified = false;
    // A new project is drawn in the view's mirror state; opening it later compares with that.
    doc->fileHasMirror = true;
    doc->fileMirrorX = prefs && prefs->ViewMirrorX;
    doc->fileMirrorY = prefs && prefs->ViewMirrorY;
    doc->links.clear();
    proposedProjectPath.clear();
    askSaveNameOnce = false;

    resetProjectState();
    applyUiMode(prefs && prefs->SimpleMode);
    refillStartFromChoices();
    sendLaserEvent(LaserEventType::DocumentLoaded);
    updateWindowTitle(true);
}

// --- Open ---

void MainWindow::openProject(const QString &path, bool remember, bool showNotes, bool switchDeviceSilently)
{
    const QFileInfo info(path);
    const QString extension = info.suffix().toUpper();
    const bool projectFile = extension == QString::fromLatin1(kLegacyExtension).toUpper()
                             || extension == QString::fromLatin1(kProjectExtension).toUpper();
    // A file that cannot be read, or is no project, is told before the open project is closed,
    // so that the window keeps it.
    // Only a regular file within a project's bound is read: a FIFO or a device named by a
    // drop, the command port or a start-up argument never waits or floods memory.
    QByteArray bytes;
    FileReadResult read;
    // A project is read whole into memory, and the load below works from those bytes. For an
    // import this is only a test that the file can be opened, with no limit on its size, and bytes
    // stays empty; the importer gets the path instead.
    if (projectFile)
        read = readRegularFile(path, kMaxProjectFileBytes, bytes);
    else
        openRegularFile(path, std::numeric_limits<qint64>::max(), read);
    if (read.refusal == FileReadRefusal::Missing) {
        MessageBoxes::installed().showCriticalMessage(
            tr("Project not found"),
            tr("The file '%1' could not be found").arg(path) + QStringLiteral("\n") + read.reason);
        return;
    }
    // An import that could be opened skips this block, since the root element test applies to
    // projects only. For a file that could not be read, the reader's own reason is shown in place
    // of the content check.
    if (projectFile || !read.ok()) {
        const QString reason = read.ok() ? notAProjectReason(bytes) : read.reason;
        if (!reason.isEmpty()) {
            MessageBoxes::installed().showCriticalMessage(
                tr("Project not opened"), tr("'%1' could not be opened.").arg(path) + QStringLiteral("\n") + reason);
            return;
        }
    }

    // False means the user cancelled or the save failed. The old document is still installed then,
    // and nothing of the new file has been applied.
    if (!closeProject())
        return;

    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly | QIODevice::Text);

    resetProjectState();
    installDocument(new LaserDocument);
    const Point2 workspace = appGlobals.workspace.workspaceSize;
    // Where imported shapes are placed, the middle of the work area: a 400 by 300 workspace gives
    // (200, 150). Project files do not use it.
    const QPointF centre(workspace.x / 2.0, workspace.y / 2.0);

    if (projectFile) {
        LaserDocument *doc = appGlobals.document;
        doc->filePath = path;
        QString fileVersion;
        QString fileDevice;
        // Only the version and device name are wanted at this point, because both questions below
        // must be answered before the load starts. The header read moves the buffer's position,
        // hence the seek back to 0 before loadProject.
        doc->peekProjectHeader(&file, fileVersion, fileDevice);

        bool load = true;
        // A result of 1 means the file's version is the higher one. Equal and older versions load
        // without a question.
        if (compareVersions(fileVersion, versionText()) == 1) {
            load = MessageBoxes::installed().showWarningMessage(
                tr("Project created with newer version"),
                tr("This file was saved with a newer version of %1 (%2).\nIt may not load correctly and "
                   "resaving it could cause data loss.\nContinue?")
                    .arg(appName(), fileVersion),
                true, false);
        }
        file.seek(0);

        // Only a project that is going to be loaded is worth a device switch.
        if (load && appGlobals.device && fileDevice != appGlobals.device->DisplayName) {
            // The match is exact and case-sensitive. A device that is not in the list gives -1,
            // and the project then loads with the current device and no message.
            const int index = ui->cbDeviceList->findText(fileDevice, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0
                && (switchDeviceSilently
                    || MessageBoxes::installed().showQuestionMessage(
                        tr("Switch devices?"),
                        tr("This file was created for the device called %1\nWould you like to switch to that device?")
                            .arg(fileDevice),
                        true, true)))
                ui->cbDeviceList->setCurrentIndex(index);
        }

        if (load) {
            QElapsedTimer timer;
            timer.start();
            // A large picture in the file is decoded behind a progress dialog.
            ProgressPictureDecoder decoder(this);
            // loadProject also returns true for a file that broke off partway, with
            // loadStoppedOnXmlError set. The else branch is for a load that gave nothing to keep.
            if (doc->loadProject(&file, &decoder)) {
                const qint64 ms = timer.elapsed();
                qDebug().nospace().noquote() << "Import: " << ms << " msecs";
                // Reset first because filling the document may have marked it as changed. The
                // damaged-file branch below sets it again, so the order of the two matters.
                doc->modified = false;
                if (remember && prefs)
                    prefs->LastProjectPath = info.absolutePath();
                if (doc->loadStoppedOnXmlError) {
                    // What was read is kept under a new name: a save must never put the part
                    // that was read in place of the whole file.
                    const QString recovered = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
                                              + tr(" (recovered)") + QLatin1Char('.') + info.suffix();
                    const int read = doc->shapeCount();
                    doc->loadWarnings.prepend(
                        tr("Only %n shape(s) could be read: the rest of the file is damaged.", nullptr, read));
                    doc->loadWarnings.append(
                        tr("The project is kept unsaved; saving asks for a name, '%1' is proposed.")
                            .arg(QFileInfo(recovered).fileName()));
                    doc->filePath = recovered;
                    doc->modified = true;
                    // Needed because saveProject would otherwise write straight to the recovered
                    // name, which counts as neither untitled nor proposed. The flag stays up until
                    // a save succeeds or the document is closed or replaced by a new one.
                    askSaveNameOnce = true;
                }
                if (doc->loadWarnings.isEmpty()) {
                    ProtocolMessage(tr("Project loaded in %1 milliseconds").arg(ms), 0);
                } else {
                    QString text;
                    for (const QString &warning : doc->loadWarnings)
                        text += warning + QLatin1Char('\n');
                    MessageBoxes::installed().showWarningMessage(tr("Project file warnings:"), text.trimmed(), false,
                                                                 true);
                    // The warnings have been shown, so they are dropped and do not turn up again
                    // with this document.
                    doc->loadWarnings.clear();
                }
                doc->applyFileMirror();
                if (doc->rotaryChangedByLoad && appGlobals.device
                    && appGlobals.device->Name == QLatin1String("Ruida"))
                    MessageBoxes::installed().showWarningMessage(
                        tr("Controller Reset Required"),
                        tr("The loaded project changed the state of your rotary.\nSince you are using a Ruida "
                           "controller, you will have to reset the controller for this configuration to take "
                           "effect."),
                        false, true);
            } else {
                newProject();
            }
        } else {
            newProject();
        }
    } else if (importIntoDocument(path, centre, false)) {
        LaserDocument *doc = appGlobals.document;
        if (remember) {
            const QString folder = info.absolutePath();
            // Importing "/a/logo.svg" proposes "/a/logo.kfpj2", so a save never targets the
            // imported file itself under its own extension.
            doc->filePath = folder + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.')
                            + QLatin1String(kProjectExtension);
            // Only a proposal: a project of that name may already lie beside the import.
            proposedProjectPath = doc->filePath;
            if (prefs)
                prefs->LastImportPath = folder;
        } else {
            // Without a remembered path the import stays untitled, and the first save asks for a
            // name.
            doc->filePath.clear();
        }
    }

    file.close();
    if (remember && prefs) {
        prefs->addRecentFile(path);
        updateRecentProjectsMenu();
    }
    updatePaletteToolTips();
    refillStartFromChoices();
    sendLaserEvent(LaserEventType::DocumentLoaded);
    sendLaserEvent(LaserEventType::ViewChanged);
    applyUiMode(prefs && prefs->SimpleMode);
    updateWindowTitle(true);
    // Read from the global again, since newProject may have put another document in place of the
    // one this load started with.
    if (showNotes && appGlobals.document && appGlobals.document->notesShowOnLoad == 1)
        showProjectNotes();
}

// --- Save ---

bool MainWindow::askSaveName(LaserDocument &doc)
{
    QString folder;
    QString name;
    if (!isUntitledPath(doc.filePath)) {
        const QFileInfo info(doc.filePath);
        folder = info.absolutePath();
        name = info.completeBaseName();
    } else {
        // An untitled document offers no file name, only a folder: the one last used for projects
        // or, without one, the documents folder.
        folder = prefs && !prefs->LastProjectPath.isEmpty() ? prefs->LastProjectPath : documentsFolder();
    }
    const QStringList filters = {tr("%1 Legacy Project (*.%2)").arg(appName(), QLatin1String(kLegacyExtension)),
                                 tr("%1 Project (*.%2)").arg(appName(), QLatin1String(kProjectExtension))};
    int filterIndex = kProjectFilter;
    // A preference for the legacy format is not taken from the preferences, only from a path.
    if (prefs && prefs->ProjectSaveVersion != 0) {
        if (endsWithNoCase(doc.filePath, kLegacyExtension))
            filterIndex = kLegacyFilter;
        else if (endsWithNoCase(doc.filePath, kProjectExtension))
            filterIndex = kProjectFilter;
    }
    const QStringList chosen = runProjectFileDialog(tr("Save Project"), filters, &filterIndex, folder,
                                                    MessageBoxes::SaveFile, name,
                                                    QLatin1String(kProjectExtension));
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    doc.filePath = chosen.first();
    return true;
}

// Returns true only when the file is fully written and in place, which closeProject relies on
// before it deletes the document. Failures after the name is settled go through the refused
// lambda; a cancelled name dialog returns quietly, before the auto-save timer is touched.
bool MainWindow::saveProject(bool saveAs)
{
    LaserDocument *doc = appGlobals.document;
    if (!doc)
        return false;
    // Takes the focus out of any input field. Qt's line edits and spin boxes report
    // editingFinished when they lose it, so a value still being typed can reach the document
    // before it is written.
    if (ewEdit)
        ewEdit->setFocus();

    // A name an import made up replaces a file of that name only once the user chose it.
    const bool unconfirmedReplace = !proposedProjectPath.isEmpty() && doc->filePath == proposedProjectPath
                                    && QFileInfo::exists(doc->filePath);
    // A failed save leaves the name the document had: the refused one is asked for again.
    const QString previousPath = doc->filePath;
    bool asked = false;
    if (saveAs || isUntitledPath(doc->filePath) || unconfirmedReplace || askSaveNameOnce) {
        if (!askSaveName(*doc))
            return false;
        asked = true;
    }
    // The single exit for a failed write. It restores the old name if a new one was asked for,
    // restarts the auto-save timer stopped below, and returns false so that callers can return its
    // result.
    const auto refused = [&](const QString &text) {
        if (asked)
            doc->filePath = previousPath;
        MessageBoxes::installed().showCriticalMessage(tr("Save failed"), text);
        updateWindowTitle(true);
        startAutoSaveTimer();
        return false;
    };

    // Stopped for the whole write, so that an auto-save does not start in the middle of it.
    stopAutoSaveTimer();
    const QString path = doc->filePath;
    const QFileInfo info(path);
    if (prefs)
        prefs->LastProjectPath = info.absolutePath();
    // Any suffix other than the project one selects the legacy format: "plan.KFPJ2" gives format
    // 1, "plan.kfpj" gives 0, and so does a name without a suffix.
    const bool projectFormat = info.suffix().compare(QLatin1String(kProjectExtension), Qt::CaseInsensitive) == 0;
    const int32_t formatVersion = projectFormat ? kProjectFormat : kLegacyFormat;

    // The project goes to "<name>.new" and replaces the file whole only once every byte is on
    // the disk: a crash, a kill or a full disk in the middle leaves the previous file as it was.
    WholeFileWriter out(path);
    if (!out.open())
        return refused(tr("%1 was unable to create '%2'").arg(appName(), path) + QStringLiteral("\n")
                       + out.errorString());
    const QString deviceName = appGlobals.device ? appGlobals.device->DisplayName : QString();
    doc->updateThumbnail();
    // The commit runs only after every part was written without error. If the writer fails, &&
    // skips it and the file under the real name is not replaced.
    const bool written = writeProjectFile(*doc, out.device(), formatVersion, deviceName) && out.commit();
    if (!written) {
        qWarning().noquote() << "Project not saved to" << path << ":" << out.errorString();
        QString text = tr("%1 encountered an error when saving '%2'").arg(appName(), path);
        if (!out.errorString().isEmpty())
            text += QStringLiteral("\n") + out.errorString();
        return refused(text);
    }
    // Cleared only now, so that after a failed save of a recovered project the next attempt asks
    // for a name again.
    askSaveNameOnce = false;

    if (prefs)
        prefs->ProjectSaveVersion = endsWithNoCase(path, kLegacyExtension) ? 0 : 1;
    removeAutoSaveFiles();
    autoSaveStartedAt = timeSource->secondsSinceEpoch();
    ProtocolMessage(tr("Project file saved as %1.").arg(info.completeBaseName()), -1);
    if (prefs) {
        prefs->addRecentFile(path);
        updateRecentProjectsMenu();
    }
    // Marks the document clean only after the commit. Any earlier, a failed write would let
    // closeProject drop the changes without asking.
    doc->modified = false;
    proposedProjectPath.clear();
    sendLaserEvent(LaserEventType::DocumentLoaded);
    updateWindowTitle(true);
    return true;
}

// --- Seams ---

QStringList MainWindow::runProjectFileDialog(const QString &caption, const QStringList &filters, int *filterIndex,
                                             const QString &folder, int mode, const QString &fileName,
                                             const QString &suffix)
{
    return runFileDialog(this, caption, filters, filterIndex, folder, mode, fileName, suffix);
}

bool MainWindow::writeProjectFile(LaserDocument &doc, QIODevice *device, int32_t formatVersion,
                                  const QString &deviceName)
{
    return doc.saveProject(device, formatVersion, deviceName);
}

void MainWindow::showProjectNotes()
{
    // exec() runs its own event loop, in which timers go on firing. The timer is stopped so that
    // no auto-save starts while the notes are open.
    stopAutoSaveTimer();
    NotesDialog dialog(this);
    dialog.exec();
    startAutoSaveTimer();
}

bool MainWindow::importIntoDocument(const QString &path, const QPointF &point, bool recordUndo)
{
    return importProjectShapes(path, point, recordUndo, false);
}

void MainWindow::showDroppedBundle(const QString &path)
{
    ::showBundleImportDialog(path, this, 0);
}

// --- Dropped files and the device list ---

void MainWindow::openDroppedFiles(const QMimeData *data, const QPointF &scenePoint)
{
    if (!data)
        return;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        // toLocalFile gives an empty string for a URL that is no local file, such as a web link
        // dragged from a browser.
        if (path.isEmpty())
            continue;
        const QString extension = QFileInfo(path).suffix().toLower();
        if (extension == QLatin1String(kLegacyExtension) || extension == QLatin1String(kProjectExtension)) {
            openProject(path, true, true, false);
            return;
        }
        if (extension == QLatin1String("kfdev")) {
            if (DeviceDefinition *added = prefs ? prefs->loadDeviceFile(path) : nullptr) {
                // Set before the events go out, so that a device refresh they lead to finds the
                // new profile and can select and report it.
                droppedDevice = added;
                sendLaserEvent(LaserEventType::SettingsChanged);
                sendLaserEvent(LaserEventType::DevicesChanged);
            }
            return;
        }
        if (extension == QLatin1String("kfzip") || extension == QLatin1String("kfvendor")) {
            showDroppedBundle(path);
            return;
        }
        if (isImportableFile(extension))
            importIntoDocument(path, scenePoint, true);
    }
}

// Rebuilds the device list, chooses the current row and runs the selection handler once. It then
// reports a dropped profile, if one is waiting in droppedDevice.
void MainWindow::refreshDevicesAfterImport(const QString &deviceName)
{
    QComboBox *combo = ui->cbDeviceList;
    {
        // Clearing, filling and selecting make the combo box emit currentIndexChanged several
        // times. The flag marks those as part of the rebuild, and the handler is called explicitly
        // afterwards. The earlier value is put back instead of false, so a refresh inside another
        // update does not end that one's guard.
        const bool wasUpdating = std::exchange(updatingPortCombo, true);
        // Comes before the list is copied, because the row numbers below double as indexes into
        // the device list.
        if (prefs)
            prefs->removeUnknownDevices();
        const QList<DeviceDefinition *> devices = prefs ? prefs->DeviceList : QList<DeviceDefinition *>();
        combo->clear();
        for (int i = 0; i < devices.size(); ++i)
            combo->addItem(devices[i]->DisplayName, i);
        // The named device; else the one a dropped profile just added, which the report calls
        // activated; else the device that was current, so a refresh is no switch.
        int index = -1;
        if (!deviceName.isEmpty())
            index = combo->findText(deviceName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // indexOf gives -1 for a device the purge removed, so the search simply goes on to the
        // next choice. It compares pointers only and does not touch the device.
        if (index < 0 && droppedDevice)
            index = int(devices.indexOf(droppedDevice));
        if (index < 0 && appGlobals.device)
            index = int(devices.indexOf(appGlobals.device));
        if (index < 0 && prefs && prefs->DefaultDevice >= 0 && prefs->DefaultDevice < devices.size())
            index = prefs->DefaultDevice;
        // With no match, Qt has already made the first row current when it was added. For an empty
        // list currentIndex() is -1, and the handler below receives that.
        if (index >= 0)
            combo->setCurrentIndex(index);
        updatingPortCombo = wasUpdating;
    }
    on_cbDeviceList_currentIndexChanged(combo->currentIndex());

    if (!droppedDevice)
        return;
    DeviceDefinition *added = droppedDevice;
    // Forgotten before any message box opens, so that a refresh arriving while the box is up does
    // not report the same profile twice.
    droppedDevice = nullptr;
    // The purge above may have taken it: a profile for a controller this build does not know.
    if (!prefs || !prefs->DeviceList.contains(added))
        return;
    QString text = tr("<p>The provided device profile has been imported as \"%1\" and is now activated.</p>")
                       .arg(added->DisplayName);
    const QString title = tr("Device Profile Imported");
    if (!added->ImportedDisplayName.isEmpty()) {
        text += tr("<p>Note: A counter has been appended to your device name because \"%1\" already exists. </p>")
                    .arg(added->ImportedDisplayName);
        // Non-empty only while a renaming is still to be told. Clearing it keeps the note about
        // the counter from being repeated.
        added->ImportedDisplayName.clear();
        MessageBoxes::installed().showInfoMessage(title, text);
    } else {
        MessageBoxes::installed().showSuccessMessage(title, text, false, true);
    }
}

// The return value says only that the command was taken. It is true even if the file is missing or
// the user cancels, since openProject reports those cases itself.
bool MainWindow::loadFileCommand(const QString &path, bool force)
{
    // With the flag down, closeProject does not offer to save, so a forced load drops unsaved
    // changes. It happens before the file is checked: if the open is then refused, the old
    // document stays but no longer counts as modified.
    if (force && appGlobals.document)
        appGlobals.document->modified = false;
    activateWindow();
    raise();
    if (force) {
        // A forced load leaves the recent list and last-used folders alone and does not show the
        // notes.
        openProject(path, false, false, false);
    } else {
        const QString lower = path.toLower();
        const bool project = lower.endsWith(QLatin1String(kLegacyExtension))
                             || lower.endsWith(QLatin1String(kProjectExtension));
        // An import through this command is not remembered, so the document ends up untitled. The
        // same file chosen in the Open dialog would get a proposed name beside it.
        openProject(path, project, true, false);
    }
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (fileLoggingOn.load() && data) {
        for (const QString &format : data->formats())
            qDebug().noquote() << "Drag format:" << format;
    }
    // Only the kind of data is tested here, not the file types. A drop of unsupported files is
    // therefore accepted and then ignored by openDroppedFiles.
    if (data && (data->hasUrls() || isArtDrag(event)))
        event->acceptProposedAction();
}

// Left empty on purpose of the Qt protocol: a move event starts out with the answer given to the
// enter event, so what dragEnterEvent accepted stays accepted.
void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    Q_UNUSED(event);
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_UNUSED(event);
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data || !ewEdit)
        return;
    const bool art = isArtDrag(event);
    if (!art && !data->hasUrls())
        return;
    // The event's position is relative to the window. It is first converted to the view's own
    // coordinates and then to the scene, so that what is dropped lands under the cursor.
    const QPoint inView = ewEdit->mapFrom(this, event->position().toPoint());
    const Point2 scene = ewEdit->mapToScene(inView);
    if (art) {
        // Copy, not Move: a moved drag would have the list take the graphic's row away.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        Point2 offset{0.0f, 0.0f};
        pasteMimeData(data, scene, true, true, offset);
        return;
    }
    event->acceptProposedAction();
    // The point matters only for files that are imported. Projects, device profiles and bundles
    // ignore it.
    openDroppedFiles(data, QPointF(scene.x, scene.y));
}
