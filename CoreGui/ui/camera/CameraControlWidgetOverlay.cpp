// The overlay of a fixed camera: each photo corrected, warped onto the workspace at one
// millimetre to one millimetre, cropped to the device and placed centred under the artwork;
// the operator's fine adjustment and the Fade and Show choices.
#include "ui/camera/CameraControlWidget.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "ui/camera/Ui_CameraControlWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "vision/CameraAlignment.h"

#include <QCheckBox>
#include <QDebug>
#include <QDoubleSpinBox>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A frame 2592 pixels wide at map scale 1 shows the bed at 5800 pixels a metre.
constexpr double kReferenceWidth = 2592.0;
constexpr double kReferencePixelsPerMetre = 5800.0;
constexpr double kMillimetresPerMetre = 1000.0;
constexpr int kDarkBorderGrey = 72;
constexpr int kLightBorderGrey = 248;
constexpr int kOpaque = 255;
constexpr float kPercent = 0.01f;
constexpr float kFadedOpacity = 0.5f;

EditWindow *designView()
{
    auto *window = qobject_cast<MainWindow *>(theMainWindow);
    return window ? window->ewEdit : nullptr;
}

// Clears the lowest bit, which rounds down to an even number: 7 becomes 6 and 8 stays 8. Even
// sizes can be halved without a remainder, which the centring here depends on.
int even(int v)
{
    return v & ~1;
}

bool colourView()
{
    return appGlobals.prefs && appGlobals.prefs->ColorCameraView;
}

} // namespace

// Takes a photo from the camera through lens correction and then splits by camera kind: a fixed
// camera's photo becomes the overlay at once, while a head camera's is left in frame for
// CaptureGrid to compose. A repeated request id is not processed again, but it still ends the
// wait.
void CameraControlWidget::processCapturedImage(int requestId, QImage img)
{
    if (requestId != lastRequestId) {
        lastRequestId = requestId;
        const bool turn = appGlobals.prefs && appGlobals.prefs->CameraRotate90;
        calibration.UndistortImage(img, frame, colourView() || isHeadCamera, turn);
        // The calibration hands out its own buffer, which the next frame overwrites.
        frame = frame.clone();
        // A quarter turn swaps the sides, so a 1920 x 1080 photo is recorded as 1080 x 1920, the
        // layout the corrected frame has.
        frameSize = turn ? QSize(img.height(), img.width()) : img.size();
        if (isHeadCamera)
            gridPhotoArrived = true;
        else
            BuildOverlay(frameSize);
    }
    // Cleared last, because CaptureGrid reads frame and gridPhotoArrived as soon as it sees this
    // flag drop.
    capturePending = false;
}

// Works on numbers alone and touches no widget or image. A frame of 2592 x 1944 pixels at map
// scale 1 gives 5800 pixels a metre, so a device of 400 x 300 mm has a workspace of 2320 x 1740
// pixels.
CameraControlWidget::OverlayPlan CameraControlWidget::planOverlay(QSize frame, float devW, float devH,
                                                                  double mapScale, const cv::Mat &perspective,
                                                                  bool mirrorX, bool mirrorY)
{
    OverlayPlan plan;
    const int w0 = frame.width();
    const int h0 = frame.height();
    const double ppm = w0 / kReferenceWidth * kReferencePixelsPerMetre * mapScale;
    plan.pixelsPerMetre = ppm;
    plan.workspaceWidth = even(int(std::ceil(devW * ppm / kMillimetresPerMetre)));
    plan.workspaceHeight = even(int(std::ceil(devH * ppm / kMillimetresPerMetre)));
    // Without an alignment the output is the frame itself, centred on the device, since dx and dy
    // stay 0. The homography left empty is the sign by which renderOverlay knows not to warp.
    if (perspective.empty()) {
        plan.outWidth = w0;
        plan.outHeight = h0;
        return plan;
    }
    const int wsW = plan.workspaceWidth;
    const int wsH = plan.workspaceHeight;
    // The workspace is centred in the frame: (2592 - 2320) / 2 puts its left edge at 136. The
    // value is negative when the workspace is larger than the frame.
    const int x0 = (w0 - wsW) / 2;
    const int y0 = (h0 - wsH) / 2;
    plan.workspaceX = x0;
    plan.workspaceY = y0;
    const Rect2 bounds = cameraFootprint(perspective, frame, Rect2(float(x0), float(y0), float(wsW), float(wsH)));
    // Widens a range outwards to whole pixels, then makes its size even. A start of -10.4 and a
    // length of 100.2 end at 89.8, which gives the origin -11 and a size of 101, cut to 100.
    // Taking the smaller and larger end also copes with a negative length.
    const auto span = [](float start, float length, int &origin, int &size) {
        const int a = int(std::floor(start));
        const int b = int(std::ceil(start + length));
        origin = std::min(a, b);
        size = even(std::max(a, b) - origin);
    };
    span(bounds.x, bounds.width, plan.left, plan.outWidth);
    span(bounds.y, bounds.height, plan.top, plan.outHeight);
    // Moves the warped picture so that its corner at left, top falls on pixel 0, 0 of the output;
    // anything at negative coordinates would otherwise be cut off.
    plan.homography = translatePerspective(perspective, float(-plan.left), float(-plan.top));
    // The distance between the two centres, turned from pixels into millimetres. With left 100 and
    // an output 2400 wide the centre is at 1300, the workspace's is at 1160 + 136 = 1296, and 4
    // pixels at 5800 a metre make about 0.69 mm.
    plan.dx = float(((plan.outWidth / 2 + plan.left) - (wsW / 2 + x0)) * kMillimetresPerMetre / ppm);
    plan.dy = float(((plan.outHeight / 2 + plan.top) - (wsH / 2 + y0)) * kMillimetresPerMetre / ppm);
    // The image's rows run down and the design view's y axis up, unless the view is mirrored.
    if (mirrorX)
        plan.dx = -plan.dx;
    if (!mirrorY)
        plan.dy = -plan.dy;
    return plan;
}

int CameraControlWidget::overlayCrop(int pixels, int dotsPerMetre, float deviceMm)
{
    // With a density of 0 the device would come out 0 pixels wide and the whole image would be
    // cropped away.
    if (pixels <= 0 || dotsPerMetre <= 0)
        return 0;
    // The device's width in the image's pixels, worked out in one rounding so that an image
    // exactly as wide as the device is not taken for a pixel narrower.
    const int devicePixels = int(std::floor(double(deviceMm) * dotsPerMetre / kMillimetresPerMetre + 1e-9));
    // An image 2400 pixels wide on a device of 2320 loses 80. The even result lets the caller take
    // the same amount from both sides.
    const int crop = pixels - devicePixels;
    return crop < 0 ? 0 : even(crop);
}

// The order matters: warp, convert to the wanted pixel format, copy into the QImage, set its
// density, and crop last, because the crop is worked out from that density.
QImage CameraControlWidget::renderOverlay(const cv::Mat &frame, const OverlayPlan &plan, bool colour, bool dark,
                                          float devW, float devH)
{
    cv::Mat out;
    if (plan.homography.empty()) {
        // This shares the frame's pixels instead of copying them. The conversions below change the
        // channel count and so write to a new buffer, which leaves the dock's frame untouched.
        out = frame;
    } else {
        // The border grey follows the background choice, and the fourth value makes the border
        // opaque in a 4-channel frame. A single-channel frame uses just the first value.
        const int grey = dark ? kDarkBorderGrey : kLightBorderGrey;
        cv::warpPerspective(frame, out, plan.homography, cv::Size(plan.outWidth, plan.outHeight), cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT, cv::Scalar(grey, grey, grey, kOpaque));
    }
    // The frame is 4 bytes a pixel for the colour view, 1 otherwise; the other kind is
    // converted rather than read past its rows.
    if (colour && out.channels() != 4)
        cv::cvtColor(out, out, out.channels() == 3 ? cv::COLOR_BGR2BGRA : cv::COLOR_GRAY2BGRA);
    else if (!colour && out.channels() != 1)
        cv::cvtColor(out, out, out.channels() == 3 ? cv::COLOR_BGR2GRAY : cv::COLOR_BGRA2GRAY);
    QImage image(out.cols, out.rows, colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    // Rows are copied one at a time because QImage pads each line to a multiple of 4 bytes: a grey
    // row of 1001 pixels occupies 1004.
    const size_t rowBytes = size_t(out.cols) * out.elemSize();
    for (int y = 0; y < out.rows; ++y)
        std::copy_n(out.ptr<uchar>(y), rowBytes, image.scanLine(y));
    // The density is what gives the image its size in millimetres: 2320 pixels at 5800 a metre
    // span 400 mm.
    const int dpm = int(plan.pixelsPerMetre);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);

    const int cropW = overlayCrop(image.width(), dpm, devW);
    const int cropH = overlayCrop(image.height(), dpm, devH);
    if (cropW > 0 || cropH > 0) {
        // Half of the crop comes off each side, so the image's centre does not move and the
        // placement computed from the plan still holds.
        image = image.copy(cropW / 2, cropH / 2, image.width() - cropW, image.height() - cropH);
        qDebug() << "cropped size:" << image.width() << "," << image.height();
    }
    return image;
}

// Turns the current frame into the overlay of a fixed camera. Without a device, a design view or a
// frame it returns early and leaves the existing overlay as it is.
void CameraControlWidget::BuildOverlay(QSize size)
{
    DeviceDefinition *device = appGlobals.device;
    EditWindow *view = designView();
    if (!device || !view || frame.empty())
        return;
    const float devW = device->Width;
    const float devH = device->Height;
    const cv::Mat perspective = calibration.perspectiveFor(size);
    const OverlayPlan plan = planOverlay(size, devW, devH, calibration.mapScale, perspective, DocumentPrefs::mirrorX(),
                                         DocumentPrefs::mirrorY());
    if (!perspective.empty())
        qDebug() << "workspace size:" << plan.workspaceWidth << "," << plan.workspaceHeight;
    const bool colour = colourView();
    const bool dark = appGlobals.prefs && appGlobals.prefs->DarkBackground;
    QImage image = renderOverlay(frame, plan, colour, dark, devW, devH);

    // The image is placed by its centre: on a device of 400 x 300 mm it goes to (200, 150) plus
    // the plan's shift.
    overlayBase = Matrix2x3::fromTranslation(Point2(devW * 0.5f + plan.dx, devH * 0.5f + plan.dy));
    BitmapShape *shape = view->overlay.get();
    const bool made = shape == nullptr;
    if (made)
        shape = new BitmapShape();
    shape->setTransform(overlayBase);
    shape->setUncached(true, false);
    shape->setImage(std::move(image), true, colour, false);
    // A new shape is handed to the view only once its transform and image are set; an existing one
    // is already there and just needs a repaint.
    if (made)
        view->setOverlayImage(shape);
    else
        view->update();

    ApplyOverlayAdjustment();
    // A new photo makes a hidden overlay visible again: ticking the box runs its slot, which
    // restores the opacity from 0 to the value Fade asks for.
    if (!ui->cbShowBackground->isChecked())
        ui->cbShowBackground->setChecked(true);
    if (tracePending) {
        // Cleared before the trace starts, so that another photo handled meanwhile does not start
        // a second one.
        tracePending = false;
        auto *window = qobject_cast<MainWindow *>(theMainWindow);
        if (window && view->overlay)
            window->traceBitmap(view->overlay.get());
    }
}

// Starts from overlayBase every time, so repeated changes do not add up, and a newly placed photo
// gets the same adjustment as the last.
void CameraControlWidget::ApplyOverlayAdjustment()
{
    EditWindow *view = designView();
    if (!view || !view->overlay)
        return;
    // The box holds a percentage to add to the size: 0 keeps it, 2 gives a factor of 1.02 and -3
    // gives 0.97.
    float sx = float(ui->sbWidth->value()) * kPercent + 1.0f;
    float sy = float(ui->sbHeight->value()) * kPercent + 1.0f;
    // A negative factor flips the head camera's composite to match a mirrored view. For a fixed
    // camera, mirroring is dealt with in planOverlay, through the sign of the shift.
    if (isHeadCamera) {
        if (DocumentPrefs::mirrorX())
            sx = -sx;
        if (DocumentPrefs::mirrorY())
            sy = -sy;
    }
    Matrix2x3 m;
    m.scaleByPoint(Point2(sx, sy));
    m.translate(Point2(float(ui->sbXShift->value()), float(ui->sbYShift->value())));
    Matrix2x3 placed;
    Matrix2x3::multiply(m, &placed, overlayBase);
    view->overlay->setTransform(placed);
    view->update();
}

void CameraControlWidget::RepaintDesignView()
{
    if (EditWindow *view = designView())
        view->update();
}

// Show is ticked first because its slot also sets the opacity; the value set afterwards from the
// new Fade state is the one that stays.
void CameraControlWidget::on_cbFade_stateChanged(int state)
{
    ui->cbShowBackground->setChecked(true);
    if (EditWindow *view = designView())
        view->overlayOpacity = state == 0 ? 1.0f : kFadedOpacity;
    RepaintDesignView();
}

// Hiding only sets the opacity to 0. The shape and its image stay in the view, so showing it again
// needs no new photo.
void CameraControlWidget::on_cbShowBackground_stateChanged(int state)
{
    if (EditWindow *view = designView()) {
        if (state != 0)
            view->overlayOpacity = ui->cbFade->isChecked() ? kFadedOpacity : 1.0f;
        else
            view->overlayOpacity = 0.0f;
    }
    RepaintDesignView();
}

// The new value is not needed here, since the adjustment reads all four boxes itself.
void CameraControlWidget::on_sbWidth_valueChanged(double)
{
    ApplyOverlayAdjustment();
}

void CameraControlWidget::on_sbHeight_valueChanged(double)
{
    ApplyOverlayAdjustment();
}

void CameraControlWidget::on_sbXShift_valueChanged(double)
{
    ApplyOverlayAdjustment();
}

// A shift is measured from overlayBase, not from the last position: entering 3 and then 5 leaves
// the overlay shifted by 5, not 8.
void CameraControlWidget::on_sbYShift_valueChanged(double)
{
    ApplyOverlayAdjustment();
}
