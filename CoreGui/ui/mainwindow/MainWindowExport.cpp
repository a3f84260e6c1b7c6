// File > Export, Save Processed Bitmap, Save Background Capture and the two Print commands:
// shapes and images written or printed out of the project. Nothing here changes the document;
// the variable texts show their output values only while an export writes or a page prints.
#include "ui/mainwindow/MainWindow.h"

#include "core/SafeFileWrite.h"
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "core/Version.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/text/TextSwitches.h"
#include "document/translators/Translator.h"
#include "document/translators/TranslatorLookup.h"
#include "fileio/TranslatorTable.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/mainwindow/ExportFiles.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <QDebug>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

namespace {

bool isBitmap(const Shape *shape)
{
    // A null entry counts as no bitmap, so list items can be passed unchecked.
    return shape && shape->kind() == ShapeKind::Bitmap;
}

// The image a bitmap exports: processed when it can be, else the image it was given.
QImage exportImage(BitmapShape *bitmap)
{
    QImage image = bitmap->adjustedImage();
    if (image.isNull() && bitmap->image)
        image = *bitmap->image;
    return image;
}

} // namespace

void MainWindow::on_actionExport_triggered()
{
    // Qt input fields emit editingFinished when they lose the focus, so a value still being typed
    // can reach the shapes before they are written.
    if (ewEdit)
        ewEdit->setFocus(Qt::OtherFocusReason);
    exportFile();
}

// Gathers the shapes, asks for a path, then lets the file suffix choose the route: picture
// suffixes save the first shape's image, others go through a translator into writeExportFile.
void MainWindow::exportFile()
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs)
        return;
    // This is a copy, so the appending and removing below leave the selection itself alone.
    QList<Shape *> shapes = selection.shapes;
    QString caption = tr("Export selected vectors to file");
    if (shapes.isEmpty()) {
        caption = tr("Export project vectors to file");
        // Without a document the list stays empty and the dialog still opens.
        if (document) {
            for (Shape *s = document->firstShape(); s; s = s->nextShape())
                shapes.append(s);
        }
    }
    // Must come before the size test: a list of one null and one bitmap shrinks to one entry and
    // so gets the picture filters.
    shapes.removeAll(nullptr);

    QStringList filters = exportFileFilters();
    if (shapes.size() == 1 && isBitmap(shapes.first())) {
        for (const char *picture : kPictureFilters)
            filters << QString::fromLatin1(picture);
    }
    // The index is -1 when the last type is not on offer now, for example a picture type
    // remembered from a bitmap while vectors are being exported.
    int filterIndex = int(filters.indexOf(prefs->LastExportType));
    const QString folder = prefs->LastExportPath.isEmpty() ? documentsFolder() : prefs->LastExportPath;
    const QStringList names = runFileDialog(this, caption, filters, &filterIndex, folder,
                                            MessageBoxes::SaveFile, QString(), QString());
    // A cancelled dialog leaves the remembered folder and type untouched.
    if (names.isEmpty() || names.first().isEmpty())
        return;
    QString name = names.first();
    prefs->LastExportPath = QFileInfo(name).absolutePath();
    // Remembered before anything is written, so a failed export keeps the choice too; value()
    // gives an empty string for an index out of range.
    prefs->LastExportType = filters.value(filterIndex);

    QString suffix = QFileInfo(name).suffix();
    ensureFileSuffix(name, suffix, prefs->LastExportType);

    MessageBoxes &boxes = MessageBoxes::installed();
    if (isPictureSuffix(suffix)) {
        // Reachable although the filters offer pictures only for a lone bitmap, because the suffix
        // of the name decides here, not the filter.
        if (shapes.isEmpty() || !isBitmap(shapes.first())) {
            // Saying nothing here would let the user believe the vectors were saved.
            boxes.showWarningMessage(tr("Nothing exported"),
                                     tr("Only a bitmap can be saved as a %1 picture.\nNothing was written to '%2'.")
                                         .arg(suffix.toUpper(), name),
                                     false, true);
            return;
        }
        auto *bitmap = static_cast<BitmapShape *>(shapes.first());
        const QImage picture =
            bitmapPicture(exportImage(bitmap), bitmap->worldTransform(), prefs->ViewMirrorX, prefs->ViewMirrorY);
        saveBitmap(this, picture, name);
        return;
    }

    // Looked up before any file is opened, so an unknown suffix leaves the disk untouched, as the
    // message below says.
    std::unique_ptr<Translator> translator = createExportTranslator(suffix);
    if (!translator) {
        qWarning().noquote() << "Export: no format writes" << suffix << "files";
        boxes.showWarningMessage(tr("Unknown file type"),
                                 tr("%1 cannot write files of type '%2'.\nNothing was written to '%3'.")
                                     .arg(QLatin1String(kAppName), suffix, name),
                                 false, true);
        return;
    }
    writeExportFile(*translator, shapes, name);
}

// Reports its own failures to the user and the log, which is why exportFile can ignore the result.
bool MainWindow::writeExportFile(Translator &translator, const QList<Shape *> &shapes, const QString &path)
{
    // Written aside and renamed into place on commit, so a failing writer or a full disk leaves
    // an earlier file at the path as it was.
    QSaveFile file(path);
    // Opened before the variable texts are switched, so this early return has nothing to restore.
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "Export: cannot create" << path << file.errorString();
        showSaveFailed(path);
        return false;
    }
    // The flag has to change before the refresh, here and in the guard below, because the refresh
    // is what brings the shapes in line with it.
    evaluateVariableText = true;
    if (document)
        document->refreshVariableShapes();
    // The design values come back on every way out, the failures included.
    const auto designValues = qScopeGuard([this] {
        evaluateVariableText = false;
        if (document)
            document->refreshVariableShapes();
    });
    // The argument is evaluated first: the translator writes all its output into the open file,
    // then commitSaveFile receives the outcome.
    const bool written = commitSaveFile(file, translator.exportShapes(shapes, &file));
    if (!written) {
        qWarning().noquote() << "Export: writing" << path << "failed" << file.errorString();
        showSaveFailed(path);
    }
    return written;
}

// The caller owns the translator; null means that no format fits the suffix.
std::unique_ptr<Translator> MainWindow::createExportTranslator(const QString &suffix)
{
    return createTranslatorForExtension(suffix, TranslatorDirection::Export);
}

// Saves the first bitmap of the selection only: with a text, bitmap A and bitmap B selected, the
// text is skipped, A is saved and B is ignored.
void MainWindow::on_actionSave_Processed_Bitmap_triggered()
{
    for (Shape *s : std::as_const(selection.shapes)) {
        if (!isBitmap(s))
            continue;
        const QImage image = static_cast<BitmapShape *>(s)->adjustedImage();
        // Unlike exportImage there is no fallback to the source image; a null result ends the
        // command silently.
        if (!image.isNull())
            saveBitmap(this, image, QString());
        return;
    }
}

void MainWindow::on_actionSave_Background_Capture_triggered()
{
    // The order matters, as each test protects the dereference in the next one; a missing image
    // and an empty one lead to the same message.
    if (!ewEdit || !ewEdit->overlay || !ewEdit->overlay->image || ewEdit->overlay->image->isNull()) {
        MessageBoxes::installed().showInfoMessage(
            tr("Nothing to save"),
            tr("There is no camera capture in the background of the workspace.\n"
               "Update the overlay from the camera first, then save it."));
        return;
    }
    saveBitmap(this, *ewEdit->overlay->image, QString());
}

// Shared gate of both print commands. A true result also guarantees that ewEdit is set, so the
// callers use it without a check of their own; a missing view or document gives the same message
// as an empty project.
bool MainWindow::printableDesign()
{
    if (ewEdit && document && document->shapeCount() > 0)
        return true;
    MessageBoxes::installed().showInfoMessage(tr("Nothing to print"),
                                              tr("The project holds no shapes: there is nothing to print."));
    return false;
}

void MainWindow::on_actionPrint_triggered()
{
    if (printableDesign())
        ewEdit->printDesign(false);
}

void MainWindow::on_actionPrint_Color_triggered()
{
    // Takes the same path as the plain command, with only the flag to printDesign differing.
    if (printableDesign())
        ewEdit->printDesign(true);
}
