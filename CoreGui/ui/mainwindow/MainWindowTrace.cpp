// Tracing bitmaps into paths: Trace Image runs the trace dialog on the selected bitmap and adds
// its paths over the bitmap as one undo step; Multi Trace traces image files with fixed
// settings into SVG files beside them and leaves the document alone.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/Version.h"
#include "document/CutLayerLists.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/translators/Translator.h"
#include "document/translators/TranslatorLookup.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoStack.h"
#include "fileio/ImportFileFilters.h"
#include "fileio/TranslatorTable.h"
#include "planning/BitmapTracer.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/trace/TraceImageDialog.h"
#include "ui/trace/TracePlacement.h"
#include "ui/view/EditWindow.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSet>

#include <memory>
#include <vector>

namespace {

// The batch's tracer settings, the same as the Trace Image dialog opens with.
constexpr int kBatchThreshold = 128;
constexpr int kBatchCutoff = 0;
constexpr int kBatchTurdSize = 2;
constexpr float kBatchCornerSmooth = 1.0f;
constexpr float kBatchCurveOpt = 0.2f;
constexpr int kProgressMinWidth = 300;
constexpr int kProgressShowAfterMs = 30;

QString svgPathFor(const QString &imagePath)
{
    const QFileInfo info(imagePath);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".svg");
}

// "<name>-<n>.svg" beside wanted with the smallest n that neither exists nor is taken.
QString freeSvgPath(const QString &wanted, const QSet<QString> &taken)
{
    const QFileInfo info(wanted);
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
    for (int n = 1;; ++n) {
        const QString candidate = stem + QStringLiteral("-%1.svg").arg(n);
        if (!taken.contains(candidate) && !QFileInfo::exists(candidate))
            return candidate;
    }
}

// Written beside the target first, so a failed write never leaves half a file in its place.
bool writeSvgFile(Translator &svg, const QList<Shape *> &shapes, const QString &path)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool exported = svg.exportShapes(shapes, &out);
    out.close();
    if (!exported || out.error() != QFileDevice::NoError) {
        QFile::remove(temporary);
        return false;
    }
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        QFile::remove(temporary);
        return false;
    }
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace

void MainWindow::on_actionTrace_Image_triggered()
{
    if (selection.isEmpty())
        return;
    Shape *first = selection.shapes.first();
    if (first->kind() == ShapeKind::Bitmap)
        traceBitmap(first);
}

int MainWindow::runTraceImageDialog(TraceImageDialog &dialog)
{
    return dialog.exec();
}

void MainWindow::traceBitmap(Shape *shape)
{
    if (!shape || shape->kind() != ShapeKind::Bitmap)
        return;
    auto *bitmap = static_cast<BitmapShape *>(shape);
    if (!bitmap->image || bitmap->image->format() == QImage::Format_Invalid || bitmap->image->width() <= 0
        || bitmap->image->height() <= 0)
        return;

    stopAutoSaveTimer();
    std::vector<std::unique_ptr<Shape>> traced;
    bool deleteSource = false;
    QSize pixels;
    {
        TraceImageDialog dialog(this, Qt::WindowFlags());
        dialog.source = bitmap;
        if (runTraceImageDialog(dialog) == QDialog::Accepted) {
            for (Shape *s : std::as_const(dialog.results))
                traced.emplace_back(s);
            dialog.results.clear();
            deleteSource = dialog.deleteSourceAfterTrace;
            pixels = dialog.traceEngine()->sourceImage.size();
        }
    }

    // Nothing traced (a blank image, a failed trace): the bitmap stays and nothing is recorded,
    // whatever the delete option says.
    if (!traced.empty()) {
        auto group = std::make_unique<GroupShape>();
        CutSetting *layer = currentCutSetting(false);
        for (std::unique_ptr<Shape> &s : traced) {
            s->cutSetting = layer;
            group->addChild(s.release(), false);
        }
        group->setTransform(tracedPixelTransform(*bitmap, pixels));
        group->markChanged();

        const bool isCameraOverlay = ewEdit && ewEdit->overlay.get() == bitmap;
        const QString name = tr("Trace Bitmap");
        UndoStack &stack = appGlobals.undoStack;
        stack.beginGroup();
        stack.setGroupName(name);
        if (deleteSource && !isCameraOverlay)
            stack.push(new UndoDeleteShapes(QList<Shape *>{bitmap}, false, true));
        Shape *added = group.release();
        stack.push(new UndoImportShape(added, name, nullptr));
        stack.push(new UndoChangeSelection(added));
        stack.endGroup();
        // The steps told the window while their group was still open, when it had nothing to
        // undo yet.
        updateUndoActions();
    }
    startAutoSaveTimer();
}

bool MainWindow::traceFileToSvg(const QString &imagePath, const QString &svgPath, Point2 centre, Translator &svg)
{
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->cutSetting = currentCutSetting(true);
    if (!bitmap->loadFromFile(imagePath))
        return true;
    bitmap->translate(centre - bitmap->bounds().center());

    BitmapTracer tracer;
    tracer.threshold = kBatchThreshold;
    tracer.cutoff = kBatchCutoff;
    tracer.turdSize = kBatchTurdSize;
    tracer.cornerSmooth = kBatchCornerSmooth;
    tracer.curveOpt = kBatchCurveOpt;
    tracer.sketchTrace = false;
    tracer.traceTransparency = false;
    tracer.useBoundary = false;
    tracer.cutSetting = currentCutSetting(false);
    tracer.setImage(traceSourceImage(*bitmap));
    if (!tracer.DoTrace())
        qDebug().noquote() << "Multi trace: tracing failed for" << imagePath;

    // Placed over the bitmap as Trace Image places them, so that the file shows the image the
    // right way up and at its size rather than the tracer's pixels.
    const Matrix2x3 place = tracedPixelTransform(*bitmap, tracer.sourceImage.size());
    std::vector<std::unique_ptr<Shape>> owned;
    QList<Shape *> shapes;
    for (Shape *s : std::as_const(tracer.results)) {
        if (!s)
            continue;
        owned.emplace_back(s);
        s->setTransform(place);
        shapes.append(s);
    }
    tracer.results.clear();
    if (shapes.isEmpty()) {
        qDebug().noquote() << "Multi trace: nothing to trace in" << imagePath;
        return true;
    }
    if (writeSvgFile(svg, shapes, svgPath))
        return true;
    MessageBoxes::installed().showCriticalMessage(
        tr("Save failed"), tr("%1 was unable to create '%2'").arg(QString::fromLatin1(kAppName), svgPath));
    return false;
}

void MainWindow::on_actionMulti_Trace_triggered()
{
    std::unique_ptr<Translator> svg = createTranslatorForExtension(QStringLiteral("svg"), TranslatorDirection::Export);
    if (!svg)
        return;
    const QString filter = tr("Image files (%1)").arg(imageFilePatterns());
    const QString folder = appGlobals.prefs ? appGlobals.prefs->LastImportPath : QString();
    const QStringList chosen = MessageBoxes::installed().getFileNames(this, tr("Import a file"), filter, folder,
                                                                      MessageBoxes::OpenFiles, QString(), QString());
    if (chosen.isEmpty())
        return;
    if (appGlobals.prefs)
        appGlobals.prefs->LastImportPath = QFileInfo(chosen.first()).absolutePath();
    const Point2 centre = ewEdit ? ewEdit->viewCenter : Point2{};

    // Existing files are replaced only when the user says so; otherwise the new ones go
    // beside them under free names.
    QStringList targets;
    bool anyExists = false;
    for (const QString &image : chosen) {
        targets.append(svgPathFor(image));
        anyExists = anyExists || QFileInfo::exists(targets.constLast());
    }
    if (anyExists) {
        const bool replace = MessageBoxes::installed().showQuestionMessage(
            tr("Replace existing files?"),
            tr("Some of the SVG files to be written already exist. Replace them? No writes the new files "
               "under new names beside them."),
            true, false);
        if (!replace) {
            QSet<QString> taken;
            for (QString &target : targets) {
                if (QFileInfo::exists(target) || taken.contains(target))
                    target = freeSvgPath(target, taken);
                taken.insert(target);
            }
        }
    }

    const int count = int(chosen.size());
    QProgressDialog progress(tr("Tracing and exporting..."), tr("Cancel"), 0, 2 * count, this);
    progress.setMinimumWidth(kProgressMinWidth);
    progress.setMinimumDuration(kProgressShowAfterMs);
    progress.setWindowModality(Qt::WindowModal);
    progress.setValue(0);
    int step = 1;
    for (int i = 0; i < count; ++i, step += 2) {
        // Cancel ends the batch before the next file; the files written so far stay.
        if (progress.wasCanceled())
            break;
        progress.setValue(step);
        if (!traceFileToSvg(chosen.at(i), targets.at(i), centre, *svg))
            break;
        progress.setValue(step + 1);
    }
    progress.close();
}
