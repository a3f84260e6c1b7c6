// Bringing outside files into the open project: the Import command, one file read into a shape
// tree (a raster image as a bitmap, a vector file through its translator), its placement,
// grouping, selection and undo step, the image chooser and the command port's import.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "core/Version.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/translators/Translator.h"
#include "document/translators/TranslatorLookup.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoStack.h"
#include "document/undo/UndoUngroupShapes.h"
#include "fileio/ImportFileFilters.h"
#include "fileio/TranslatorTable.h"
#include "ui/mainwindow/ProgressPictureDecoder.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <new>

namespace {

// Above this size an image that does not load is more likely too large than corrupt.
constexpr qint64 kLargeImageBytes = 100'000'000;

// Expects a suffix already in lower case, as importProjectShapes makes it: "KFPJ" would not match.
bool isProjectSuffix(const QString &lowerSuffix)
{
    return lowerSuffix == QLatin1String("kfpj") || lowerSuffix == QLatin1String("kfpj2");
}

QString appName()
{
    return QString::fromLatin1(kAppName);
}

// A free function has no tr() of its own, so the title is translated in MainWindow's context.
void showOpenFailed(const QString &text)
{
    qWarning().noquote() << "Import:" << text;
    MessageBoxes::installed().showCriticalMessage(MainWindow::tr("Open failed"), text);
}

// Reads all `size` bytes of device into bytes, piece by piece; answers how many arrived. A
// file shortened by another program while it is read comes up short here, where a mapping of
// it would fault inside the translator.
qint64 readAllBytes(QIODevice &device, QByteArray &bytes, qint64 size)
{
    // The buffer is sized up front, so a file too big for memory throws std::bad_alloc here,
    // before the first read; importShapeFile catches it.
    bytes.resize(size);
    qint64 got = 0;
    while (got < size) {
        // With 10 bytes to read and a chunk of 4, the reads ask for 4, 4 and 2 bytes.
        const qint64 n = device.read(bytes.data() + got, qMin(size - got, MainWindow::kImportReadChunk));
        if (n <= 0)
            break;
        got += n;
    }
    // On a short read the buffer still has its full length with a meaningless tail, so the caller
    // must compare this count with the size it asked for.
    return got;
}

} // namespace

void MainWindow::on_actionImport_triggered()
{
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Import a file"), importFileFilters().join(QStringLiteral(";;")), prefs->LastImportPath,
        MessageBoxes::OpenFiles, QString(), QString());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    // The folder is stored before anything is read, so the next chooser starts there even if the
    // import fails.
    prefs->LastImportPath = QFileInfo(chosen.first()).absolutePath();
    // Taken once for the whole selection: every chosen file is placed around the same point. Each
    // import is its own undo step, and one that fails does not stop the rest.
    const QPointF centre(ewEdit->viewCenter.x, ewEdit->viewCenter.y);
    for (const QString &path : chosen) {
        if (!path.isEmpty())
            importProjectShapes(path, centre, true, false);
    }
}

// Adds one file to the open document. A quiet import asks no question about project files and does
// not move vector shapes to the point. False means no document or no shape; a choice to open or
// cancel counts as handled and gives true.
bool MainWindow::importProjectShapes(const QString &path, const QPointF &point, bool recordUndo,
                                     bool quiet)
{
    LaserDocument *doc = appGlobals.document;
    if (!doc)
        return false;
    const QFileInfo info(path);
    const QString baseName = info.completeBaseName();
    const QString suffix = info.suffix().toLower();

    if (isProjectSuffix(suffix) && !quiet && doc->shapeCount() == 0) {
        const int choice = MessageBoxes::installed().showWarningThreeChoice(
            tr("Import %1 Project?").arg(appName()),
            tr("You are about to import the vectors from another %1 project into your\n"
               "empty project. This will lose the cut settings and import ONLY the shapes.\n"
               "Did you mean to 'Open' the project file instead?")
                .arg(appName()),
            tr("&Open"), tr("&Import"), tr("&Cancel"), 0);
        // The answers follow the button order: 0 opens the file as a project, 1 goes on with the
        // import, and anything else is taken as Cancel.
        if (choice == 0) {
            openProject(path, true, true, false);
            return true;
        }
        if (choice != 1)
            return true;
    }

    QPointF at = point;
    bool placeAtPoint = !quiet;
    // This preference overrides the caller's point and the quiet rule. A 400 by 300 machine puts
    // the shape's centre at (200, 150).
    if (prefs->CenterImportedShapes) {
        const Point2 machine = appGlobals.workspace.machineSize;
        at = QPointF(machine.x / 2, machine.y / 2);
        placeAtPoint = true;
    }

    // The shape comes back in no document and has to be handed on, either to the undo record or to
    // the document. On null the user has already been told why.
    Shape *shape = importShapeFile(path, at, placeAtPoint);
    if (!shape)
        return false;

    const bool isGroup = shape->kind() == ShapeKind::Group;
    if (recordUndo) {
        UndoStack &stack = appGlobals.undoStack;
        const QString name = tr("Import ") + baseName;
        // Import, selection and ungrouping sit in one group, so a single undo takes back the whole
        // import. The shape has to be imported before it can be selected or split up.
        stack.beginGroup();
        stack.push(new UndoImportShape(shape, name, nullptr));
        if (prefs->SelectImportedShapes)
            stack.push(new UndoChangeSelection(QList<Shape *>{shape}));
        if (isGroup && !prefs->GroupImportedShapes)
            stack.push(new UndoUngroupShapes(QList<Shape *>{shape}, prefs->SelectImportedShapes));
        stack.setGroupName(name);
        stack.endGroup();
    } else {
        doc->addShape(shape, true);
        if (isGroup) {
            // Applied at construction; the emptied group goes with the record.
            UndoUngroupShapes dissolve(QList<Shape *>{shape}, true);
            // The ungrouping above selects the parts; the empty list leaves nothing selected.
            UndoChangeSelection clear{QList<Shape *>{}};
        }
    }
    doc->poolPathData();
    return true;
}

// Turns one file into one shape that the caller then owns, or gives null after the failure was
// reported. Images are decoded straight from the path; other files are read whole into memory and
// handed to the translator for their suffix.
Shape *MainWindow::importShapeFile(const QString &path, const QPointF &point, bool placeAtPoint)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString lowerSuffix = suffix.toLower();
    const Point2 target(float(point.x()), float(point.y()));

    if (imageFileExtensions().contains(lowerSuffix)) {
        auto bitmap = std::make_unique<BitmapShape>();
        const LayerPaletteEntry *slot = currentLayerSlot();
        // Without a current palette entry the image goes on layer 0.
        bitmap->cutSetting = cutSettingAt(slot ? slot->index : 0, true);
        QString refusal;
        ProgressPictureDecoder decoder(this);
        if (!bitmap->loadFromFile(path, nullptr, &refusal, &decoder)) {
            // A refusal carries its own reason. Only a failure without one falls back on guessing
            // from the file size.
            if (!refusal.isEmpty()) {
                showOpenFailed(tr("Unable to open image '%1': %2").arg(path, refusal));
                return nullptr;
            }
            const QString text = info.size() > kLargeImageBytes
                                     ? tr("Unable to open image '%1.%2', file is possibly too large or corrupt")
                                     : tr("Unable to open image '%1.%2', file is possibly corrupt");
            showOpenFailed(text.arg(info.completeBaseName(), suffix));
            return nullptr;
        }
        // An image is centred on the target whatever placeAtPoint says; that flag holds back
        // vector shapes alone.
        bitmap->centerOn(target);
        return bitmap.release();
    }

    std::unique_ptr<Translator> translator = createImportTranslator(lowerSuffix);
    if (!translator) {
        showOpenFailed(tr("%1 doesn't recognize the extension %2\nin filename: %3")
                           .arg(appName(), lowerSuffix, path));
        return nullptr;
    }
    // Every format has its bound, as a picture has: a huge file is refused before a byte of it
    // is read.
    FileReadResult opened;
    std::unique_ptr<QIODevice> file = openImportFile(path, translator->maxImportBytes(), opened);
    if (!file) {
        const QString text = tr("There was an error opening %1").arg(path);
        // A missing file gets the plain message, as does a refusal that gave no reason; otherwise
        // the reason is appended.
        const bool missing = opened.refusal == FileReadRefusal::Missing || opened.reason.isEmpty();
        showOpenFailed(missing ? text : text + QStringLiteral(": ") + opened.reason);
        return nullptr;
    }

    QElapsedTimer clock;
    clock.start();
    const qint64 size = file->size();
    QByteArray bytes;
    qint64 got = 0;
    try {
        got = readAllBytes(*file, bytes, size);
    } catch (const std::bad_alloc &) {
        file.reset();
        showOpenFailed(tr("There was an error opening %1").arg(path));
        return nullptr;
    }
    // The file is closed before parsing and before any message box, so it is not held open while
    // the user reads.
    file.reset();
    if (got < size) {
        ProtocolMessage(tr("Nothing imported"), 0);
        showOpenFailed(tr("The file ended after %1 of its %2 bytes").arg(got).arg(size));
        return nullptr;
    }

    Shape *shape = nullptr;
    bool crashed = false;
    // An empty file never reaches the translator; it gets its own message further down.
    if (size > 0) {
        try {
            shape = translator->importData(bytes.constData(), size);
        } catch (...) {
            // Whatever a translator throws ends here, so a bad file costs the import and not the
            // running program.
            shape = nullptr;
            crashed = true;
        }
    }
    const qint64 elapsed = clock.elapsed();
    if (shape) {
        qDebug().noquote() << "Import: " + QString::number(elapsed) + " msecs";
        ProtocolMessage(tr("File imported in %1 milliseconds").arg(elapsed), 0);
    } else {
        ProtocolMessage(tr("Nothing imported"), 0);
    }
    // A file that brought nothing would otherwise look as if the command had not run at all.
    QString reason;
    // Set when the user has heard, or will hear, of the failure some other way, so that a second
    // box does not follow.
    bool toldAlready = crashed;
    if (!shape && !crashed) {
        if (size == 0) {
            reason = tr("the file is empty");
        } else {
            reason = translator->importError();
            toldAlready = translator->importErrorShown();
        }
    }
    // The translator can go only now, after its error text was fetched. It and the file's bytes
    // are released before a message box can wait on the user.
    translator.reset();
    bytes = QByteArray();
    if (crashed) {
        qWarning().noquote() << "Import: the translator failed on" << path;
        MessageBoxes::installed().showCriticalMessage(
            tr("Import Crash"), tr("The import failed spectacularly.\nThe crash has been averted, but we "
                                   "recommend that you save and restart %1.")
                                    .arg(appName()));
        return nullptr;
    }
    if (!shape) {
        if (toldAlready)
            qDebug().noquote() << "Import: nothing from" << path << "-" << reason;
        else
            showOpenFailed(tr("Nothing was imported from %1:\n%2.")
                               .arg(QDir::toNativeSeparators(path),
                                    reason.isEmpty() ? tr("it holds nothing that can be imported") : reason));
        return nullptr;
    }

    if (placeAtPoint)
        shape->centerOn(target);
    if (shape->kind() == ShapeKind::Group && prefs->GroupImportedShapes) {
        auto *group = static_cast<GroupShape *>(shape);
        // A group of one adds nothing, so the child is returned in its place. Larger groups stay
        // as they are.
        if (group->children.count == 1) {
            Shape *child = group->firstChild();
            group->removeChild(child, false);
            // The child's transform is combined with the group's, so it keeps its place and size
            // once the group around it is gone.
            Matrix2x3 placed;
            Matrix2x3::multiply(child->transform, &placed, group->transform);
            child->setTransform(placed);
            delete group;
            return child;
        }
    }
    return shape;
}

// Gives the chosen path, or an empty string if the user cancels. It starts in the last import
// folder but does not change it.
QString MainWindow::chooseImageFile()
{
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Import an image"), tr("Image files (%1)").arg(imageFilePatterns()), prefs->LastImportPath,
        MessageBoxes::OpenOneFile, QString(), QString());
    return chosen.isEmpty() ? QString() : chosen.first();
}

bool MainWindow::importFromCommandPort(const QString &path)
{
    raise();
    activateWindow();
    const Point2 workspace = appGlobals.workspace.workspaceSize;
    // Quiet, so a command from outside is not held up by the project question. The workspace
    // centre places images; vector shapes keep their own coordinates unless the centring
    // preference is on.
    importProjectShapes(path, QPointF(workspace.x / 2, workspace.y / 2), true, true);
    // The sender is answered that the command ran; what went wrong with the file the user has
    // been shown on screen.
    return true;
}

std::unique_ptr<QIODevice> MainWindow::openImportFile(const QString &path, qint64 maxBytes, FileReadResult &result)
{
    // A name that is a FIFO or a device is never opened in a way that could wait or read
    // without end.
    std::unique_ptr<QFile> file = openRegularFile(path, maxBytes, result);
    // The refusal is only logged here; importShapeFile shows it to the user from the same result.
    if (!file)
        qWarning().noquote() << "Import of" << path << "refused:" << result.reason;
    return file;
}

std::unique_ptr<Translator> MainWindow::createImportTranslator(const QString &suffix)
{
    return createTranslatorForExtension(suffix, TranslatorDirection::Import);
}
