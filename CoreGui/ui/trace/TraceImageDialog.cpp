/*
 * Runs the trace dialog: form changes and boundary drags queue a trace, which runs from the event
 * loop, reads the whole form and puts the image copy and the new paths into the preview. Changes
 * to threshold and cutoff pass through a shared handler that keeps spin box, slider and the order
 * of the two limits consistent. The preview holds plain pointers to shapes owned by the tracer or
 * the dialog, so its list is emptied before those shapes are deleted or handed over. Accepting
 * moves the paths to the caller's list; cancelling leaves that list untouched.
 */
#include "ui/trace/TraceImageDialog.h"

#include "core/AppGlobals.h"
#include "core/Core_Docs.h"
#include "document/CutLayerLists.h"
#include "document/shapes/BitmapShape.h"
#include "planning/BitmapTracer.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/trace/PreviewWidget.h"
#include "ui/trace/TracePlacement.h"
#include "ui/trace/Ui_TraceImageDialog.h"

#include <QCheckBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <exception>

namespace {

const QString kHelpKey = QStringLiteral("Trace");
const QColor kPathColour(255, 0, 255, 255);
constexpr int kFadedAlpha = 96;
constexpr int kOpaqueAlpha = 255;

// Sets a control without its own change handler reacting.
template <typename W, typename V>
void setQuietly(W *widget, V value)
{
    // Restores the earlier state instead of plain false, so a block set by an outer caller
    // survives.
    const bool blocked = widget->blockSignals(true);
    widget->setValue(value);
    widget->blockSignals(blocked);
}

} // namespace

TraceImageDialog::TraceImageDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , ui(std::make_unique<Ui_TraceImageDialog>())
    , tracer(std::make_unique<BitmapTracer>())
{
    ui->setupUi(this);
    // Matches the on_<object>_<signal> slots by object name, so it must follow setupUi, which
    // gives the names. The form's initial values are set before this and trigger no slot.
    QMetaObject::connectSlotsByName(this);
    imageChanged = true;
    updating = true;
    boundarySet = false;
    deleteSourceAfterTrace = false;
    ui->cbDeleteImageAfterTrace->setChecked(appGlobals.prefs && appGlobals.prefs->DeleteAfterTrace);

    PreviewWidget *preview = ui->pwPreview;
    preview->allowDragRect = true;
    preview->hasDragRect = false;
    preview->pathColor = kPathColour;
    preview->setShapes(previewShapes, true);
    connect(preview, &PreviewWidget::dragRectChanged, this, &TraceImageDialog::pw_dragRectChanged);

    updating = false;
    // The source is not set yet at this point; the queued trace finds it once the caller has set
    // it and the event loop runs.
    queueTrace();
}

TraceImageDialog::~TraceImageDialog()
{
    // The preview widget is a child of the dialog and outlives the tracer and previewImage, which
    // go as members right after this body. Emptying its list keeps it from holding dead pointers.
    previewShapes.clear();
    if (ui && ui->pwPreview)
        ui->pwPreview->setShapes({}, false);
}

void TraceImageDialog::queueTrace()
{
    if (traceQueued)
        return;
    traceQueued = true;
    // Passing this as context cancels the call if the dialog is destroyed first.
    QTimer::singleShot(0, this, &TraceImageDialog::DoTrace);
}

void TraceImageDialog::thresholdChanged(int value)
{
    if (updating)
        return;
    updating = true;
    setQuietly(ui->sbThreshold, value);
    setQuietly(ui->hsThreshold, value);
    // Keeps cutoff at or below threshold by dragging it along: with cutoff 100, a threshold of 80
    // sets the cutoff to 80 too.
    if (value < ui->sbCutoff->value()) {
        setQuietly(ui->sbCutoff, value);
        setQuietly(ui->hsCutoff, value);
    }
    updating = false;
    queueTrace();
}

void TraceImageDialog::cutoffChanged(int value)
{
    if (updating)
        return;
    updating = true;
    setQuietly(ui->sbCutoff, value);
    setQuietly(ui->hsCutoff, value);
    // The same rule from the other side: with threshold 128, a cutoff of 150 raises the threshold
    // to 150.
    if (ui->sbThreshold->value() < value) {
        setQuietly(ui->sbThreshold, value);
        setQuietly(ui->hsThreshold, value);
    }
    updating = false;
    queueTrace();
}

void TraceImageDialog::on_sbThreshold_valueChanged(int value)
{
    thresholdChanged(value);
}

void TraceImageDialog::on_hsThreshold_valueChanged(int value)
{
    thresholdChanged(value);
}

void TraceImageDialog::on_sbCutoff_valueChanged(int value)
{
    cutoffChanged(value);
}

void TraceImageDialog::on_hsCutoff_valueChanged(int value)
{
    cutoffChanged(value);
}

void TraceImageDialog::on_sbTurdSize_valueChanged(int)
{
    queueTrace();
}

void TraceImageDialog::on_sbCornerSmooth_valueChanged(double)
{
    queueTrace();
}

void TraceImageDialog::on_sbCurveOpt_valueChanged(double)
{
    queueTrace();
}

void TraceImageDialog::on_cbTraceTransparency_stateChanged(int)
{
    queueTrace();
}

void TraceImageDialog::on_cbSketchTrace_stateChanged(int)
{
    // The sketch threshold adapts to the image; it has no lower bound to set.
    const bool cutoffUsed = !ui->cbSketchTrace->isChecked();
    ui->lblCutoff->setEnabled(cutoffUsed);
    ui->sbCutoff->setEnabled(cutoffUsed);
    ui->hsCutoff->setEnabled(cutoffUsed);
    queueTrace();
}

void TraceImageDialog::on_pbFade_clicked(bool on)
{
    // Fading affects painting only, so a repaint is enough and no trace is queued.
    ui->pwPreview->bitmapAlpha = on ? kFadedAlpha : kOpaqueAlpha;
    ui->pwPreview->update();
}

void TraceImageDialog::on_pbShowPoints_clicked(bool on)
{
    ui->pwPreview->showPoints = on;
    ui->pwPreview->update();
}

void TraceImageDialog::on_pbClearBoundary_clicked()
{
    boundarySet = false;
    // Setting the field directly sends no dragRectChanged, so the boundary flag and the new trace
    // are handled here.
    ui->pwPreview->hasDragRect = false;
    ui->pwPreview->update();
    queueTrace();
}

void TraceImageDialog::pw_dragRectChanged()
{
    const PreviewWidget *preview = ui->pwPreview;
    boundarySet = preview->hasDragRect;
    if (boundarySet) {
        // These are image pixels because DoTrace scales the previewed bitmap to its pixel size.
        boundary[0] = preview->dragX;
        boundary[1] = preview->dragY;
        boundary[2] = preview->dragWidth;
        boundary[3] = preview->dragHeight;
    }
    queueTrace();
}

void TraceImageDialog::DoTrace()
{
    // Cleared before anything else, so that the early return cannot block later requests.
    traceQueued = false;
    if (!source)
        return;
    // Remembered before the flag is cleared below: the first trace fits the view, later ones leave
    // it alone so the picture does not jump.
    const bool fit = imageChanged;
    if (imageChanged) {
        tracer->setImage(traceSourceImage(*source));
        tracer->cutSetting = currentCutSetting(false);
    }

    tracer->threshold = ui->sbThreshold->value();
    tracer->cutoff = ui->sbCutoff->value();
    tracer->turdSize = ui->sbTurdSize->value();
    tracer->cornerSmooth = float(ui->sbCornerSmooth->value());
    tracer->curveOpt = float(ui->sbCurveOpt->value());
    tracer->sketchTrace = ui->cbSketchTrace->isChecked();
    tracer->traceTransparency = ui->cbTraceTransparency->isChecked();
    tracer->useBoundary = boundarySet;
    tracer->boundary = {boundary[0], boundary[1], boundary[2], boundary[3]};

    // The preview drops its links first: the trace deletes the shapes it shows.
    previewShapes.clear();
    ui->pwPreview->setShapes(previewShapes, false);
    // Exceptions stop here, since they must not pass through Qt's event loop; the dialog stays
    // usable and the run still counts.
    try {
        if (!tracer->DoTrace())
            qDebug() << "Trace failed";
    } catch (const std::exception &) {
        qDebug() << "Trace threw exception";
    } catch (...) {
        qDebug() << "Trace threw exception";
    }
    ++tracesRun;

    const QSize pixels = tracer->sourceImage.size();
    // The copy is made once and reused. A 50 x 25 bitmap traced from 200 x 100 pixels gets scale 4
    // on both axes and offset (100, 50), so it covers 0 to 200 by 0 to 100, the coordinates the
    // paths use.
    if (!previewImage && source->width > 0.0f && source->height > 0.0f && !pixels.isEmpty()) {
        previewImage.reset(static_cast<BitmapShape *>(source->clone(nullptr)));
        const float sx = float(pixels.width()) / source->width;
        const float sy = float(pixels.height()) / source->height;
        previewImage->setTransform({sx, 0.0f, 0.0f, sy, source->halfWidth * sx, source->halfHeight * sy});
    }

    // The image goes first in the list and is therefore painted beneath the paths.
    if (previewImage)
        previewShapes.append(previewImage.get());
    for (Shape *s : std::as_const(tracer->results)) {
        if (s)
            previewShapes.append(s);
    }
    ui->pwPreview->setShapes(previewShapes, fit);
    imageChanged = false;
}

void TraceImageDialog::on_TraceImageDialog_accepted()
{
    previewShapes.clear();
    ui->pwPreview->setShapes(previewShapes, false);
    for (Shape *s : std::as_const(tracer->results)) {
        if (s)
            results.append(s);
    }
    // Emptying the tracer's list completes the handover: each path now has the caller as its one
    // owner.
    tracer->results.clear();
    deleteSourceAfterTrace = ui->cbDeleteImageAfterTrace->isChecked();
    // Remembered only on OK, and used to preset the check box of the next dialog.
    if (appGlobals.prefs)
        appGlobals.prefs->DeleteAfterTrace = deleteSourceAfterTrace;
}

void TraceImageDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        coreDocs.openLink(kHelpKey);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
