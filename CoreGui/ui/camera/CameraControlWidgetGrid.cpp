// The grid capture of a camera on the laser head: the head is driven over a serpentine grid of
// positions covering the machine area (or the selected shapes), a photo is taken at each, and
// the photos are composed into one overlay, shown after every position.
#include "ui/camera/CameraControlWidget.h"

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/ShapeListBounds.h"
#include "laser/Core_MachineControl.h"
#include "laser/Protocol.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/Ui_CameraControlWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "vision/CaptureGrid.h"
#include "vision/VisionImageConversion.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

constexpr float kStartPixelsPerMm = 16.0f;
// The progress bar advances four steps for each position: 4j before the wait for the head, one
// more after it, the next once a photo has been requested, and the last before the composite is
// shown. For the third position (j = 2) the values are 8, 9, 10 and 11.
constexpr int kStepsPerPosition = 4;
constexpr int kDialogMinimumWidth = 300;
constexpr int kDialogDelayMs = 200;
constexpr int kMachineOrigin = 1;
constexpr int kLogDigits = 6;

MainWindow *gridWindow()
{
    return qobject_cast<MainWindow *>(theMainWindow);
}

// The comparison alone already refuses NaN, zero and negatives, but it would let infinity through,
// so isfinite is needed as well.
bool positiveFinite(float v)
{
    return std::isfinite(v) && v > 0.0f;
}

QString coordinate(float v)
{
    return QString::number(double(v), 'g', kLogDigits);
}

} // namespace

// Plans the positions, then repeats one cycle for each: wait for the head, take a photo, send the
// head on, compose. The wait loops handle events, and that is how processCapturedImage gets to run
// and clear capturePending while this method is still on the stack. Other slots can run then too,
// so state shared with them may change across any pause or setValue. Every exit clears
// tracePending.
void CameraControlWidget::CaptureGrid()
{
    MainWindow *window = gridWindow();
    EditWindow *view = window ? window->ewEdit : nullptr;
    Protocol *protocol = appGlobals.protocol;
    if (!protocol) {
        ShowStatusMessage(tr("No device selected"));
        tracePending = false;
        return;
    }
    // A scale or resolution that is not a positive number would put the head at infinite or
    // undefined positions.
    if (!positiveFinite(cameraScale) || !positiveFinite(cameraResolutionX) || !positiveFinite(cameraResolutionY)) {
        qDebug().noquote() << "CAMERA_CONTROL: no grid capture with camera scale" << cameraScale << "and resolution"
                           << cameraResolutionX << "x" << cameraResolutionY;
        ShowStatusMessage(tr("Use the 'Camera Alignment Wizard' to compute the projection first"));
        tracePending = false;
        return;
    }
    if (view)
        view->clearOverlayImage();

    const Point2 machine = appGlobals.workspace.machineSize;
    Rect2 area(0.0f, 0.0f, machine.x, machine.y);
    if (window && !window->currentSelection().isEmpty())
        area = boundsOfShapes(window->currentSelection().shapes);

    ::CaptureGrid mosaic;
    // The mosaic is the global type that shares this method's name. The camera's offset, scale and
    // pixel size are put in before setup, and rows, columns, step and laserArea are read only
    // after it.
    mosaic.cameraOffset = Point2(cameraOffsetX, cameraOffsetY);
    mosaic.cameraScale = Point2(cameraScale, cameraScale);
    mosaic.setCameraPixels(cameraResolutionX, cameraResolutionY);
    mosaic.setup(area, kStartPixelsPerMm);

    const bool mirrorX = DocumentPrefs::mirrorX();
    const bool mirrorY = DocumentPrefs::mirrorY();
    const float startX = mosaic.laserArea.x;
    const float startY = mosaic.laserArea.y;
    const float spanX = mosaic.laserArea.width;
    const float spanY = mosaic.laserArea.height;
    qDebug() << "capture grid:";
    gridPoints.clear();
    // The counts are compared as floats because they can be fractional: 2.5 rows give the indices
    // 0, 1 and 2, the same number as rounding up.
    for (int i = 0; float(i) < mosaic.rows; ++i) {
        // The first row is at the top of the design area, whose y axis points up.
        float y = mirrorY ? startY + float(i) * mosaic.step.y : startY + spanY - float(i) * mosaic.step.y;
        QString line = QStringLiteral("[%1]:  ").arg(i);
        for (int k = 0; float(k) < mosaic.columns; ++k) {
            // Odd rows run backwards so that the head goes on from where the previous row ended.
            // With three columns 100 mm apart from x = 0, row 0 visits 0, 100, 200 and row 1
            // visits 200, 100, 0. Rounding up keeps the reversed index in step with the loop's own
            // count when columns is fractional.
            const int kk = (i % 2 == 1) ? int(std::ceil(mosaic.columns)) - k - 1 : k;
            float x = mirrorX ? startX + spanX - float(kk) * mosaic.step.x : startX + float(kk) * mosaic.step.x;
            // Positions beyond the machine are pulled back to its edge, so the head is never sent
            // outside it; the photo is later composed at this clamped position.
            x = x < 0.0f ? 0.0f : (x >= machine.x ? machine.x : x);
            y = y < 0.0f ? 0.0f : (y >= machine.y ? machine.y : y);
            gridPoints.append({x, y, k, i});
            line += QStringLiteral("  [%1,%2](%3,%4)").arg(k).arg(i).arg(coordinate(x), coordinate(y));
        }
        qDebug().noquote() << line;
    }
    if (gridPoints.isEmpty()) {
        tracePending = false;
        return;
    }

    const int n = int(gridPoints.size());
    progressMax = kStepsPerPosition * n;
    progressDialog = new QProgressDialog(window ? static_cast<QWidget *>(window) : this);
    progressDialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    progressDialog->setLabelText(tr("Capturing overlay..."));
    progressDialog->setRange(0, progressMax);
    progressDialog->setMinimumWidth(kDialogMinimumWidth);
    progressDialog->setMinimumDuration(kDialogDelayMs);
    // A window-modal progress dialog handles pending events inside setValue, so each progress
    // update below can also let slots run.
    progressDialog->setWindowModality(Qt::WindowModal);
    progressDialog->setAutoReset(false);
    progressDialog->setAutoClose(false);
    progressDialog->setValue(0);
    QProgressDialog *dialog = progressDialog;

    // Keeps the preview running even while the dock is hidden. From here on, failures leave the
    // loop with break instead of returning, so that the matching call with false after the loop is
    // reached.
    SetPreviewCondition(3, true);
    QElapsedTimer realClock;
    realClock.start();
    const auto now = [&] { return gridClockMs ? gridClockMs() : realClock.elapsed(); };
    // Handling events after the sleep is what lets a photo or a click on Cancel arrive. A
    // gridPause function replaces both the sleep and the event handling, so it has to bring about
    // those changes itself.
    const auto pause = [&](int ms) {
        if (gridPause) {
            gridPause(ms);
        } else {
            QThread::msleep(ulong(ms));
            QCoreApplication::processEvents();
        }
    };
    const Point2 centre(mosaic.area.x + mosaic.area.width * 0.5f, mosaic.area.y + mosaic.area.height * 0.5f);
    const cv::Mat perspective = calibration.perspectiveFor(frameSize);

    // Only this first move goes through MoveHeadTo and can set the height. Later moves give x and
    // y alone and are sent during the previous cycle, so the wait at the top of the loop is for a
    // move already under way.
    MoveHeadTo(gridPoints.first());
    for (int j = 0; j < n; ++j) {
        const GridCapturePoint &point = gridPoints[j];
        // The first move may start from anywhere on the bed and gets 15 seconds; the later ones go
        // to the next grid position and get 5.
        const int limit = j == 0 ? kFirstArrivalMs : kArrivalMs;
        dialog->setValue(kStepsPerPosition * j);
        qint64 started = now();
        bool arrived = false;
        while (now() - started < limit) {
            if (!protocol->IsReady())
                break;
            OptionalFloat hx, hy;
            // A position counts only when the machine is idle and both coordinates are known, so
            // the head merely passing over the target is not taken for an arrival. For a target of
            // x = 100, a report of 100.2 is accepted and 100.3 is not.
            if (!protocol->IsBusy() && protocol->GetPositionXY(hx, hy) && hx.valid && hy.valid
                && std::fabs(hx.value - point.x) <= kArrivalToleranceMm
                && std::fabs(hy.value - point.y) <= kArrivalToleranceMm) {
                arrived = true;
                break;
            }
            pause(kPollMs);
        }
        QCoreApplication::processEvents();
        dialog->setValue(kStepsPerPosition * j + 1);
        QCoreApplication::processEvents();
        // A head that did not arrive ends the whole run, but the photos composed so far are kept
        // and shown by the code after the loop.
        if (!arrived) {
            qDebug().noquote() << "CAMERA_CONTROL: the head did not reach" << point.x << point.y;
            break;
        }
        if (!cameraCap.HasCamera() || dialog->wasCanceled())
            break;

        started = now();
        // Both flags are set before the request, so that an answer arriving at once is not
        // overwritten. processCapturedImage raises gridPhotoArrived before it clears
        // capturePending, which makes the first reliable when the wait ends.
        capturePending = true;
        gridPhotoArrived = false;
        QCoreApplication::processEvents();
        if (cameraCap.TakePhoto(kSkippedFrames)) {
            dialog->setValue(kStepsPerPosition * j + 2);
            bool stop = false;
            while (capturePending) {
                if (!cameraCap.HasCamera() || dialog->wasCanceled()) {
                    capturePending = false;
                    stop = true;
                    break;
                }
                pause(kPollMs);
            }
            if (stop)
                break;
            // The head leaves before the photo is composed, so its travel overlaps the warping
            // below. The pixels are already in frame by now, and the move cannot blur them.
            if (j + 1 < n) {
                const GridCapturePoint &next = gridPoints[j + 1];
                if (Core_MachineControl *control = Core_MachineControl::instance())
                    control->SetLaserPosition(Point2(next.x, next.y));
                qDebug().noquote() << "Pos:" << point.x << point.y << "- took:" << (now() - started);
            }
            if (!gridPhotoArrived) {
                // A capture error ended the wait: this position stays empty rather than showing
                // the previous photo in the wrong place.
                qDebug().noquote() << "CAMERA_CONTROL: no photo at" << point.x << point.y << ", left out";
            } else {
                cv::Mat composed;
                if (perspective.empty()) {
                    composed = frame;
                } else {
                    // The output keeps the frame's size, so the mosaic gets the same pixel
                    // dimensions with or without an alignment. Areas the warp leaves uncovered
                    // become fully transparent in a 4-channel frame.
                    cv::warpPerspective(frame, composed, perspective, frame.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                                        cv::Scalar(0, 0, 0, 0));
                }
                matToQImage(composed, gridFrame, composed.channels() == 4);
                // The two flags tell the mosaic whether the photo lies past the first row and
                // whether its row runs in forward column order, which the even rows do.
                mosaic.addCapture(gridFrame, Point2(point.x, point.y), point.row > 0, point.row % 2 == 0);
            }
        } else {
            // No photo will come to clear the flag after a refused request, so it is cleared here.
            capturePending = false;
        }
        dialog->setValue(kStepsPerPosition * j + 3);
        PlaceOverlayImage(mosaic.image, centre, true);
    }

    // The answer is kept in a local because the trace decision below still needs it after the
    // dialog has been given up for deletion.
    const bool cancelled = dialog->wasCanceled();
    if (!cancelled)
        dialog->setValue(progressMax);
    dialog->deleteLater();
    progressDialog = nullptr;
    SetPreviewCondition(3, false);
    gridComposite = mosaic.image;
    // The last placement is made with intermediate false, also after a cancelled run, so a partial
    // composite stays on view.
    PlaceOverlayImage(mosaic.image, centre, false);
    if (tracePending && !cancelled && window && view && view->overlay)
        window->traceBitmap(view->overlay.get());
    tracePending = false;
}

// Moves in x and y only, unless the device has an enabled Z axis that accepts absolute heights.
// Both flags restart at false on each call, so a missing device or a protocol without Z support
// leads to the plain XY move.
void CameraControlWidget::MoveHeadTo(const GridCapturePoint &point)
{
    enableZ = false;
    relativeZOnly = false;
    Protocol *protocol = appGlobals.protocol;
    DeviceDefinition *device = appGlobals.device;
    if (!protocol)
        return;
    if (protocol->SupportsZAxis() && device) {
        device->getBool(QStringLiteral("EnableZ"), enableZ);
        device->getBool(QStringLiteral("RelativeZOnly"), relativeZOnly);
    }
    ToolSettings *tool = appGlobals.toolModel.settings();
    if (!enableZ || relativeZOnly) {
        protocol->JogXY(point.x, point.y, tool->jogSpeed(), 0.0f, kMachineOrigin);
        return;
    }
    // The height is the device's camera start height plus whatever the protocol supports: with a
    // start of 10, material of 3 and a support height of 20, the head goes to 33.
    float z = 0.0f;
    if (device)
        device->getFloat(QStringLiteral("cameraHeadZStart"), z);
    if (protocol->SupportsMaterialHeight() && appGlobals.document)
        z += appGlobals.document->materialHeight;
    if (protocol->SupportsFocusHeight() && appGlobals.prefs)
        z += appGlobals.prefs->supportHeight();
    protocol->JogXYZ(point.x, point.y, z, tool->jogSpeed(), tool->jogZSpeed(), 0.0f, kMachineOrigin);
}

// Reuses the view's overlay shape when there is one, so the repeated calls of one capture update a
// single shape instead of adding more.
void CameraControlWidget::PlaceOverlayImage(const QImage &image, Point2 centre, bool intermediate)
{
    MainWindow *window = gridWindow();
    EditWindow *view = window ? window->ewEdit : nullptr;
    if (!view)
        return;
    const bool colour = appGlobals.prefs && appGlobals.prefs->ColorCameraView;
    BitmapShape *shape = view->overlay.get();
    if (shape) {
        shape->setTransform(Matrix2x3::identity());
        shape->setImage(image, true, colour, intermediate);
    } else {
        shape = new BitmapShape();
        shape->setUncached(true, true);
        shape->setImage(image, true, colour, intermediate);
        // The new shape has to be handed over first, because ApplyOverlayAdjustment finds it
        // through the view's overlay and does nothing without one.
        view->setOverlayImage(shape);
    }
    overlayBase = Matrix2x3::fromTranslation(centre);
    shape->setTransform(overlayBase);
    ApplyOverlayAdjustment();
    view->update();
}
