/*
 * Runs the dialog that aligns a camera mounted on the laser head, either from the operator's
 * double-clicks or from tags detected in the frames. Next and Back change a step number, and
 * setupStep does the work of the step being entered, from taking over markers to solving scale,
 * offset and perspective. Meanwhile the stream hands frames to the dialog's thread, a background
 * job processes one at a time, and showFrameResult puts the outcome on screen and keeps the last
 * detection. Clicks and markers use view coordinates, where y is the negated image row.
 * saveAlignment finally stores the results in the device.
 */
#include "ui/camera/HeadCameraAlignmentWizard.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "core/ToolModel.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "laser/Core_MachineControl.h"
#include "laser/Protocol.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/Ui_HeadCameraAlignmentWizard.h"
#include "ui/camera/VisionMarkersInteractionLayer.h"
#include "ui/image/BitmapInteractionWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/GraphicsViewZoom.h"
#include "vision/CameraAlignment.h"
#include "vision/VisionStreamer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

// Millimetres between neighbouring lines of the target grid. Both the scale and the size of the
// verification rectangle rest on it, so it has to match the pattern the clicks are made on.
constexpr float kGridPitch = 3.125f;
constexpr float kGridPointDistance = 6.25f; // two pitches from the centre
constexpr float kDegPerRad = 57.29578f;
constexpr float kRadPerDeg = 0.017453292f;
// Largest half extent, in grid cells, that solveManual tries for the verification rectangle.
constexpr int kVerifyCells = 7;
// A double-click grabs a verification marker within 1/32 of the image width, for example 25 pixels
// in an image 800 wide.
constexpr int kMarkerSnapDivisor = 32;
constexpr float kDefaultLineSpeed = 100.0f;
constexpr float kDefaultLayerPower = 10.0f;
constexpr float kTagSizeMm = 4.0f, kTextSizeMm = 5.0f;
constexpr float kSizeMinMm = 2.0f, kSizeMaxMm = 100.0f;
constexpr float kDistanceMm = 10.0f, kDistanceMaxMm = 100.0f;
constexpr float kZDistanceMm = 1.0f, kZDistanceMaxMm = 10.0f;
constexpr float kSupportMaxMm = 50.0f, kMaterialMaxMm = 300.0f, kHeightStepMm = 0.1f;
constexpr float kSpeedMin = 1.0f, kSpeedMax = 10000.0f, kSpeedStep = 10.0f;
constexpr int kPagesCount = 2;
constexpr int kPreviewPageBlank = 0, kPreviewPageCamera = 1;
constexpr int kTagPageNone = 0, kTagPagePosition = 1, kTagPageScale = 2;
constexpr int kSwatchSize = 24;
const char *const kGlowmarkPro = "Glowmark Pro";
const char *const kManualPicture = ":/res/graphics/alignment-headmount.png";
const char *const kAutomatedPicture = ":/res/graphics/alignment-headtags.png";

// Display units per millimetre: multiply to fill a spin box, divide to read one back. With a
// factor of 0.5, a 4 mm tag shows as 2.0 and reads back as 4 mm. The fallback to 1 keeps the
// divisions valid when no factor is set.
float lengthFactor()
{
    return appGlobals.deviceUnits.lengthFactor > 0 ? appGlobals.deviceUnits.lengthFactor : 1.0f;
}

// Converts between image directions and the mirrored view set in the preferences; without
// preferences the point passes unchanged.
Point2 flip(Point2 p)
{
    return appGlobals.prefs ? appGlobals.prefs->flipForView(p) : p;
}

// Tests for finite and non-zero, so a negative value passes. The scales solved from clicks are
// distances divided by a positive constant and cannot be negative.
bool finitePositive(float v)
{
    return std::isfinite(v) && v != 0.0f;
}

double dist(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Returns a heap object that the caller owns; the destructor deletes the two made in the
// constructor.
CutSetting *newTargetLayer(int32_t type)
{
    auto *layer = new CutSetting;
    SubLayer &sub = layer->mainSubLayer();
    sub.type = type;
    sub.minPower = sub.maxPower = kDefaultLayerPower;
    sub.speed = kDefaultLineSpeed;
    sub.runBlower = false;
    sub.autoBlower = false;
    return layer;
}

} // namespace

// Both scales are later used as divisors. A grid point left exactly on the centre gives a scale of
// 0 and makes the solution unusable.
bool HeadCameraManualSolution::usable() const
{
    return finitePositive(scaleX) && finitePositive(scaleY);
}

// Takes the centre and two grid points, each 6.25 mm away: g1 towards the right of the image and
// g2 towards the bottom. The distances give pixels per millimetre for each axis, so 125 pixels
// mean a scale of 20. The inputs are view coordinates, with y growing upwards.
HeadCameraManualSolution solveHeadCameraClicks(QPointF c, QPointF g1, QPointF g2)
{
    HeadCameraManualSolution s;
    s.scaleX = float(dist(g1, c)) / kGridPointDistance;
    s.scaleY = float(dist(g2, c)) / kGridPointDistance;
    const float angle1 = float(std::atan2(g1.y() - c.y(), g1.x() - c.x())) * kDegPerRad;
    // The arguments are arranged so that a point straight below the centre gives 0 degrees. Both
    // angles then measure the same turn of the pattern and can be averaged: 2 and 4 degrees give a
    // rotation of 3.
    const float angle2 = float(std::atan2(g2.x() - c.x(), -(g2.y() - c.y()))) * kDegPerRad;
    qDebug() << "angle1:" << angle1 << "angle2:" << angle2;
    s.rotation = (angle1 + angle2) / 2.0f;
    return s;
}

HeadCameraAlignmentWizard::HeadCameraAlignmentWizard(QWidget *parent)
    : QDialog(parent), calibration(std::make_shared<CameraCalibration>()),
      tagOverlay(std::make_shared<VisionMarkersInteractionLayer>())
{
    qDebug() << "HeadCameraAlignmentWizard";
    form = new Ui_HeadCameraAlignmentWizard;
    form->setupUi(this);
    schematicScene = new QGraphicsScene(this);
    form->gvWorkspace->setScene(schematicScene);

    // The widget gets plain pointers to overlays that the dialog owns, so the destructor has to
    // empty this list before they go.
    form->bmPreview->layers.append(tagOverlay.get());
    tagOverlay->historyLength = form->cbSamples->currentText().toInt();
    form->bmPreview->layers.append(&crossOverlay);

    // Owned by the dialog and deleted in its destructor.
    gridLineLayer = newTargetLayer(CutType::Line);
    labelFillLayer = newTargetLayer(CutType::Fill);
    const DisplayUnits &units = appGlobals.deviceUnits;
    for (QDoubleSpinBox *box : {form->sbLineSpeed, form->sbFillSpeed})
        units.setupSpeedSpinBox(box, kSpeedMin, kSpeedMax, kSpeedStep, 0);
    for (QLabel *l : {form->lbLineSpeedUnits, form->lbFillSpeedUnits})
        l->setText(units.speedAbbrev);
    if (appGlobals.layerIcons.size() > 1) {
        form->pbEditLineMat->setIcon(appGlobals.layerIcons.at(0));
        form->pbEditFillMat->setIcon(appGlobals.layerIcons.at(1));
        form->pbEditLineMat->setIconSize(QSize(kSwatchSize, kSwatchSize));
        form->pbEditFillMat->setIconSize(QSize(kSwatchSize, kSwatchSize));
    }
    showLayerFields();

    units.setupLengthSpinBox(form->sbTagSize, kSizeMinMm, kSizeMaxMm, 1.0f, 1);
    units.setupLengthSpinBox(form->sbTextSize, kSizeMinMm, kSizeMaxMm, 1.0f, 1);
    units.setupLengthSpinBox(form->sbDistance, 0.0f, kDistanceMaxMm, 1.0f, 1);
    units.setupLengthSpinBox(form->sbZDistance, 0.0f, kZDistanceMaxMm, 1.0f, 1);
    form->sbTagSize->setValue(double(kTagSizeMm * lengthFactor()));
    form->sbTextSize->setValue(double(kTextSizeMm * lengthFactor()));
    form->sbDistance->setValue(double(kDistanceMm * lengthFactor()));
    form->sbZDistance->setValue(double(kZDistanceMm * lengthFactor()));
    for (QLabel *l : {form->lbTagSizeUnits, form->lbTextSizeUnits, form->lbDistUnits, form->lbZDistUnits})
        l->setText(units.lengthAbbrev);

    // Stays off until showFrameResult has an offset to jog by.
    form->pbAutoCenter->setEnabled(false);
    updateHeightControls();

    readyLatch = false;
    page = kTargetPage;
    perspectiveValid = false;
    rotation = 0.0f;
    form->swPreviewStack->setCurrentIndex(0);
    form->swTagProperties->setCurrentIndex(0);
    form->swPages->setCurrentIndex(0);
    setPage(kTargetPage);

    connect(form->bmPreview, &BitmapInteractionWidget::imageDoubleClicked, this,
            &HeadCameraAlignmentWizard::do_image_doubleClicked);
    // Created without a parent, so the destructor deletes it.
    zoom = new GraphicsViewZoom(form->gvWorkspace);
    // Connects the slots called on_<object>_<signal> by matching names at run time; renaming a
    // widget or a slot breaks the link without a compile error. As this comes last, the initial
    // values set above do not pass through the connections made here.
    QMetaObject::connectSlotsByName(this);
}

HeadCameraAlignmentWizard::~HeadCameraAlignmentWizard()
{
    qDebug() << "~HeadCameraAlignmentWizard";
    // Stopping comes first, because the frame callbacks and the job results use the form and the
    // overlays released below.
    StopStream();
    clearTargetShapes();
    // The preview is a child widget and outlives the dialog's own members, which include the
    // overlays. Clearing the list keeps it from holding pointers to destroyed objects.
    form->bmPreview->layers.clear();
    delete zoom;
    delete gridLineLayer;
    delete labelFillLayer;
    lastJob.reset();
    delete form;
}

MainWindow *HeadCameraAlignmentWizard::window() const
{
    return mainWindow ? mainWindow : qobject_cast<MainWindow *>(theMainWindow);
}

void HeadCameraAlignmentWizard::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    // Calls the slot directly so that the mode, the pattern box and the picture agree with the
    // combo box, even if its index has not changed since the form was built.
    on_cbMode_currentIndexChanged(form->cbMode->currentIndex());
}

void HeadCameraAlignmentWizard::on_cbMode_currentIndexChanged(int index)
{
    // Other values, such as the -1 Qt reports for an empty selection, leave the current mode in
    // place.
    if (index != kManualMode && index != kAutomatedMode)
        return;
    mode = index;
    form->gbPattern->setVisible(index == kAutomatedMode);
    form->lbPatternPreview->setPixmap(
        QPixmap(QLatin1String(index == kManualMode ? kManualPicture : kAutomatedPicture)));
}

void HeadCameraAlignmentWizard::on_cbSamples_currentIndexChanged(int index)
{
    Q_UNUSED(index);
    tagOverlay->historyLength = form->cbSamples->currentText().toInt();
}

// --- Heights ---

void HeadCameraAlignmentWizard::updateHeightControls()
{
    // Both flags are cleared first, so a missing protocol or one without a Z axis leaves them
    // false. In that case the height widgets are not touched.
    zEnabled = zRelativeOnly = false;
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || !protocol->SupportsZAxis())
        return;
    DeviceDefinition *dev = device ? device : appGlobals.device;
    if (dev) {
        dev->getBool(QStringLiteral("EnableZ"), zEnabled);
        dev->getBool(QStringLiteral("RelativeZOnly"), zRelativeOnly);
    }
    // Saving a Z position needs an absolute one, so a device limited to relative Z moves counts as
    // unusable here.
    const bool usable = zEnabled && !zRelativeOnly;
    form->cbSaveZPosition->setEnabled(usable);
    form->cbSaveZPosition->setChecked(usable);
    const DisplayUnits &units = appGlobals.deviceUnits;
    units.setupLengthSpinBox(form->sbSupportHeight, 0.0f, kSupportMaxMm, kHeightStepMm, 1);
    units.setupLengthSpinBox(form->sbMaterialHeight, 0.0f, kMaterialMaxMm, kHeightStepMm, 1);
    form->lbSupportUnits->setText(units.lengthAbbrev);
    form->lbMaterialUnits->setText(units.lengthAbbrev);
    // The values set below are copies of stored settings. Without the blockers the valueChanged
    // slots would write them back, and the zeros of the else branch would overwrite the stored
    // support and material heights.
    const QSignalBlocker a(form->sbSupportHeight), b(form->sbMaterialHeight);
    if (usable) {
        form->grpHeightControl->setEnabled(true);
        form->grpHeightControl->setVisible(true);
        const bool support = protocol->SupportsFocusHeight();
        for (QWidget *wdg : std::initializer_list<QWidget *>{form->lbSupport, form->sbSupportHeight, form->lbSupportUnits})
            wdg->setVisible(support);
        if (support && appGlobals.prefs)
            form->sbSupportHeight->setValue(double(appGlobals.prefs->supportHeight() * lengthFactor()));
        const bool material = protocol->SupportsMaterialHeight();
        for (QWidget *wdg :
             std::initializer_list<QWidget *>{form->lbMaterial, form->sbMaterialHeight, form->lbMaterialUnits})
            wdg->setVisible(material);
        if (material)
            form->sbMaterialHeight->setValue(
                double((appGlobals.document ? appGlobals.document->materialHeight : 0.0f) * lengthFactor()));
    } else {
        form->sbSupportHeight->setValue(0.0);
        form->sbMaterialHeight->setValue(0.0);
        form->grpHeightControl->setEnabled(false);
        form->grpHeightControl->setVisible(false);
    }
}

// Stores the height in millimetres and lets the main window refresh its own fields, so both places
// show the same value.
void HeadCameraAlignmentWizard::on_sbSupportHeight_valueChanged(double d)
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || !protocol->SupportsFocusHeight() || !appGlobals.prefs)
        return;
    appGlobals.prefs->setSupportHeight(float(d) / lengthFactor());
    if (MainWindow *w = window())
        w->syncHeightFields();
}

void HeadCameraAlignmentWizard::on_sbMaterialHeight_valueChanged(double d)
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || !protocol->SupportsMaterialHeight() || !appGlobals.document)
        return;
    appGlobals.document->materialHeight = float(d) / lengthFactor();
    if (MainWindow *w = window())
        w->syncHeightFields();
}

// --- Pages and steps ---

void HeadCameraAlignmentWizard::setPage(int newPage)
{
    // Going back to the target page also ends the stream, so the camera runs only while its page
    // is open. The constructor comes through here too, before any stream exists, which StopStream
    // tolerates.
    if (newPage == kTargetPage) {
        form->pbBack->setEnabled(false);
        form->pbNext->setEnabled(true);
        form->swPreviewStack->setCurrentIndex(kPreviewPageBlank);
        form->swTagProperties->setCurrentIndex(kTagPageNone);
        StopStream();
    } else if (newPage == kCameraPage) {
        form->pbBack->setEnabled(true);
        form->pbNext->setEnabled(true);
        // A fresh model: a job of the previous visit may still be undistorting with the old one.
        calibration = std::make_shared<CameraCalibration>();
        calibration->load(device);
        calibration->clearSamples();
        // The mode is read on entering the page and fixes the first step. The step and the
        // calibration have to be set before the stream starts, since each frame job is built from
        // them.
        step = mode == kManualMode ? kFirstManualStep : kFirstAutomatedStep;
        setupStep();
        StartStream();
    }
}

// Moves on to the next step that setupStep accepts. If the grid point of step 3 falls outside the
// image, for example, one press goes from step 2 straight to step 4. Past the last step the page
// advances, and on the last page the alignment is saved.
void HeadCameraAlignmentWizard::on_pbNext_clicked()
{
    if (page == kCameraPage) {
        const int last = mode == kManualMode ? kLastManualStep : kLastAutomatedStep;
        while (step < last) {
            ++step;
            if (setupStep())
                return;
        }
    }
    if (page + 1 < kPagesCount) {
        ++page;
        form->swPages->setCurrentIndex(page);
        setPage(page);
    } else {
        saveAlignment();
    }
}

// Mirrors Next, skipping refused steps in the same way. Each step passed runs setupStep again,
// with its side effects such as solving or moving the head. Before the first step it returns to
// the target page.
void HeadCameraAlignmentWizard::on_pbBack_clicked()
{
    if (page == kCameraPage) {
        const int first = mode == kManualMode ? kFirstManualStep : kFirstAutomatedStep;
        while (step > first) {
            --step;
            if (setupStep())
                return;
        }
    }
    if (page - 1 >= 0) {
        --page;
        form->swPages->setCurrentIndex(page);
        setPage(page);
    }
}

void HeadCameraAlignmentWizard::setSingleMarker(QPointF pt)
{
    form->bmPreview->markers = {pt};
    form->bmPreview->update();
}

// Carries out the work of entering the current step and shows its instructions. Returns false when
// the step cannot be shown, which tells Next and Back to go on in the same direction. Cases 0 to 7
// work with clicked markers, cases 8 to 10 with the last detection job.
bool HeadCameraAlignmentWizard::setupStep()
{
    BitmapInteractionWidget *bm = form->bmPreview;
    // The marker on view when the step is entered. Steps that take it over have a starting value
    // even if the operator presses Next without double-clicking.
    const QPointF M = bm->markers.isEmpty() ? QPointF() : bm->markers.first();
    const int W = previewImage.width(), H = previewImage.height();
    const Point2 middle = appGlobals.workspace.machineSize * 0.5f;
    const QString jogText =
        tr("Use the arrow buttons to jog until the target pattern is roughly in the middle of the preview.  Click "
           "Next when ready.");
    const QString completeText =
        tr("Alignment complete. Double-click a point in the view to jog there and verify the accuracy.");
    const QString badText = tr("Bad Alignment. Please go back and try again.");
    const QString gridText = tr("Double-click to align the marker with the new grid location.");
    auto gridPointInside = [&](QPointF &target, QPointF crossing) {
        // Extends the line from the centre through the clicked crossing to twice its length, from
        // one grid pitch to two. A centre at x 400 and a crossing at 462 put the target at 524.
        // The target is stored even when it lies outside the image, so solveManual has a value for
        // a skipped step.
        target = QPointF(crossing.x() + (crossing.x() - centre.x()), crossing.y() + (crossing.y() - centre.y()));
        // Back from view coordinates to an image row, which must lie within 0 to H - 1. Before the
        // first frame W and H are 0 and each target is refused.
        const double row = -target.y();
        if (target.x() < 0 || row < 0 || target.x() >= W || row >= H)
            return false;
        bm->markers = {target};
        return true;
    };
    QString text;
    bool shown = true;
    // Steps 6 and 10 switch Next off when their result is unusable; any other step offers it.
    form->pbNext->setEnabled(true);
    switch (step) {
    case 0:
        rotation = 0.0f;
        if (Core_MachineControl *control = Core_MachineControl::instance())
            control->SetLaserPosition(middle);
        text = jogText;
        break;
    case 1:
        centre = M;
        text = tr("Double-click the center of the target pattern.  When the marker is accurately placed, click Next.");
        break;
    case 2:
        crossing1 = M;
        text = tr("Double-click the line crossing labeled '1', near the center of the pattern.");
        break;
    case 3:
        shown = gridPointInside(gridPoint1, crossing1);
        text = gridText;
        break;
    case 4:
        crossing2 = M;
        text = tr("Double-click the line crossing labeled '2', near the center of the pattern.");
        break;
    case 5:
        shown = gridPointInside(gridPoint2, crossing2);
        text = gridText;
        break;
    case 6:
        // Coming back from step 7, the button still reads Finish, so the text is set again.
        form->pbNext->setText(tr("Next"));
        // Must run before the checks below, which read the scales and the fit flag it sets. It
        // also replaces the single marker with the four verification markers when a rectangle
        // fits.
        solveManual();
        text = tr("Double-click near the four markers to align them to the center of the nearest grid corners.");
        if (!verifyRectFits || !finitePositive(scaleX) || !finitePositive(scaleY)) {
            text = badText;
            form->pbNext->setEnabled(false);
        } else {
            form->pbNext->setEnabled(true);
        }
        break;
    case 7:
        form->pbNext->setText(tr("Finish"));
        solvePerspective();
        text = completeText;
        break;
    case 8:
        form->swPreviewStack->setCurrentIndex(kPreviewPageCamera);
        form->swTagProperties->setCurrentIndex(kTagPagePosition);
        if (Core_MachineControl *control = Core_MachineControl::instance())
            control->SetLaserPosition(middle);
        text = jogText;
        break;
    case 9:
        form->pbNext->setText(tr("Next"));
        form->pbNext->setEnabled(true);
        form->swPreviewStack->setCurrentIndex(kPreviewPageCamera);
        form->swTagProperties->setCurrentIndex(kTagPageScale);
        // Without a detection so far, the earlier resolution, perspective and offsets stay as they
        // are.
        if (lastJob) {
            resolutionX = lastJob->width;
            resolutionY = lastJob->height;
            // A plain cv::Mat copy shares its data, so the clone gives the dialog a matrix
            // independent of the job.
            perspective = lastJob->warp.clone();
            perspectiveValid = !perspective.empty();
            float px = 0.0f, py = 0.0f;
            // If the controller reports no position, the head is taken to be at the middle, where
            // the previous step sent it.
            if (!machinePosition(px, py))
                px = middle.x, py = middle.y;
            const Point2 shift = flip(Point2(lastJob->centreOffset.x, lastJob->centreOffset.y));
            // Camera offset from the laser: how far the head stands from the middle, less the
            // remaining distance of the tags from the image centre. With the head at 210, the
            // middle at 200 and a shift of 1.5, the offset is 8.5 mm.
            offsetX = px - middle.x - shift.x;
            offsetY = py - middle.y - shift.y;
        }
        text = tr("Set the scale so the entire image is filled with 'good' pixels.  Click Next when ready.");
        break;
    case 10:
        form->swPreviewStack->setCurrentIndex(kPreviewPageBlank);
        form->swTagProperties->setCurrentIndex(kTagPageNone);
        form->pbNext->setText(tr("Finish"));
        // The warp is fetched again because detections may have arrived since step 9. With none at
        // all the result is marked bad and Finish stays disabled.
        if (lastJob) {
            perspective = lastJob->warp.clone();
            perspectiveValid = !perspective.empty();
        } else {
            perspectiveValid = false;
        }
        form->pbNext->setEnabled(perspectiveValid);
        scaleX = scaleY = float(form->sbPixelsPerMM->value());
        text = perspectiveValid ? completeText : badText;
        break;
    default:
        break;
    }
    // A refused step leaves the old text, as the caller goes straight on to another step.
    if (shown)
        form->lblInstructions->setText(text);
    bm->update();
    return shown;
}

// --- The manual solution ---

void HeadCameraAlignmentWizard::solveManual()
{
    const int W = previewImage.width(), H = previewImage.height();
    const Point2 middle = appGlobals.workspace.machineSize * 0.5f;
    const HeadCameraManualSolution s = solveHeadCameraClicks(centre, gridPoint1, gridPoint2);
    scaleX = s.scaleX;
    scaleY = s.scaleY;
    rotation = s.rotation;
    // Cleared before any early return, so an unusable solution cannot keep the result of an
    // earlier attempt.
    verifyRectFits = false;
    if (!s.usable()) {
        qWarning() << "HeadCameraAlignmentWizard: the clicks give no usable scale";
        return;
    }
    float px = 0.0f, py = 0.0f;
    // The position has to be read before the jog below, because the clicks were made with the head
    // here. If it cannot be read, the offsets keep their previous values.
    if (machinePosition(px, py)) {
        // Adds the target's distance from the image centre to the head's distance from the machine
        // middle. With W 800, a click at x 440, scale 20, the head at 210 and the middle at 200,
        // this gives 210 + 2 - 200 = 12 mm.
        offsetX = px + (float(centre.x()) - float(W) * 0.5f) / scaleX - middle.x;
        offsetY = py + (float(-centre.y()) - float(H) * 0.5f) / scaleY - middle.y;
    }
    qDebug() << "camRotation:" << rotation << "camOffset:" << offsetX << offsetY << "camScale:" << scaleX << scaleY;

    const float theta = rotation * kRadPerDeg;
    Matrix2x3 R;
    R.fromRotation(theta);
    // The move that brings the target to the image centre, in millimetres along the image axes:
    // (400 - 440) / 20 = -2 for the same numbers. It is then turned by the pattern's rotation
    // before the jog.
    const float u = (float(W / 2) - float(centre.x())) / scaleX;
    const float v = (float(H / 2) - float(-centre.y())) / scaleY;
    const Point2 m = R.map(Point2(u, v));
    jogRelative(m.x, m.y);

    const float sMean = (scaleX + scaleY) / 2.0f;
    // Turns a pixel offset by the solved rotation and places it around the image centre, so the
    // rectangle lies along the grid as the camera sees it.
    auto corner = [&](float e, float f) {
        const Point2 p = R.map(Point2(e, f));
        return Point2(p.x + float(W) * 0.5f, p.y + float(H) * 0.5f);
    };
    // Looks for the rectangle with the longest diagonal whose four turned corners all lie inside
    // the image, since widely spaced markers make the correction more exact. At 800 x 600, scale
    // 20 and no rotation, 6 cells fit across (375 of 400 pixels) and 4 down (250 of 300). On equal
    // diagonals the first one found stays, which is the taller one.
    float best = -1.0f, bestE = 0.0f, bestF = 0.0f;
    for (int n = kVerifyCells; n >= 1; --n) {
        for (int mm = kVerifyCells; mm >= 1; --mm) {
            const float e = float(mm) * kGridPitch * sMean, f = float(n) * kGridPitch * sMean;
            bool fits = true;
            for (const Point2 q : {corner(-e, -f), corner(e, -f), corner(e, f), corner(-e, f)})
                fits = fits && q.x >= 0 && q.x < float(W) && q.y >= 0 && q.y < float(H);
            const float diagonal = std::sqrt(e * e + f * f);
            if (fits && diagonal > best) {
                best = diagonal;
                bestE = e;
                bestF = f;
                // Kept in millimetres, as solvePerspective multiplies by the scale again.
                verifyHalfX = float(mm) * kGridPitch;
                verifyHalfY = float(n) * kGridPitch;
            }
        }
    }
    verifyRectFits = best > 0.0f;
    if (!verifyRectFits)
        return;
    QList<QPointF> markers;
    // This corner order has to match the target list in solvePerspective, where the points are
    // paired by index. Rows are negated to become view coordinates.
    for (const Point2 q : {corner(-bestE, -bestF), corner(bestE, -bestF), corner(bestE, bestF), corner(-bestE, bestF)})
        markers.append(QPointF(double(q.x), -double(q.y)));
    form->bmPreview->markers = markers;
    form->bmPreview->drawPolyline = true;
}

// Maps the four adjusted markers onto an upright rectangle around the image centre. This one
// matrix therefore takes out the rotation as well as the tilt of the camera.
void HeadCameraAlignmentWizard::solvePerspective()
{
    const QList<QPointF> &markers = form->bmPreview->markers;
    // A pair is needed for each of the four corners; with any other number the current perspective
    // stays.
    if (markers.size() != 4)
        return;
    const float W = float(previewImage.width()), H = float(previewImage.height());
    const float s = (scaleX + scaleY) / 2.0f;
    const float hx = verifyHalfX, hy = verifyHalfY;
    // Where the corners belong in a straight image. With scale 20 and a half width of 18.75 mm,
    // the left and right edges lie at x 25 and 775 in an image 800 wide.
    std::vector<cv::Point2f> from, to = {{W * 0.5f - s * hx, H * 0.5f - s * hy},
                                         {W * 0.5f + s * hx, H * 0.5f - s * hy},
                                         {W * 0.5f + s * hx, H * 0.5f + s * hy},
                                         {W * 0.5f - s * hx, H * 0.5f + s * hy}};
    for (const QPointF &p : markers)
        from.emplace_back(float(p.x()), float(-p.y()));
    try {
        perspective = cv::getPerspectiveTransform(from, to);
    } catch (const cv::Exception &e) {
        qWarning().noquote() << "HeadCameraAlignmentWizard: no perspective from the markers:" << e.what();
        return;
    }
    perspectiveValid = true;
    form->bmPreview->drawPolyline = false;
    QList<QPointF> shown;
    for (const cv::Point2f &p : to) {
        const Point2 q = flip(Point2(p.x, p.y));
        shown.append(QPointF(double(q.x), -double(q.y)));
    }
    form->bmPreview->markers = shown;
}

// --- Clicks and moves ---

bool HeadCameraAlignmentWizard::machinePosition(float &x, float &y) const
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return false;
    OptionalFloat px, py;
    if (!protocol->GetPositionXY(px, py))
        return false;
    x = px.value;
    y = py.value;
    return true;
}

void HeadCameraAlignmentWizard::jogRelative(float dx, float dy)
{
    // Keeps a NaN or an infinity from a degenerate calculation away from the controller.
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return;
    if (Protocol *protocol = appGlobals.protocol)
        protocol->JogXY(dx, dy, 0.0f, 0.0f, 0);
}

// Records the click for the current step and moves the marker there. In the verification steps 7
// and 10 it instead jogs to the clicked spot. The point is a reference and may be changed for the
// caller.
void HeadCameraAlignmentWizard::do_image_doubleClicked(QPointF &pt)
{
    const int W = previewImage.width(), H = previewImage.height();
    switch (step) {
    case 1: centre = pt; break;
    case 2: crossing1 = pt; break;
    case 3: gridPoint1 = pt; break;
    case 4: crossing2 = pt; break;
    case 5: gridPoint2 = pt; break;
    case 6: {
        QList<QPointF> &markers = form->bmPreview->markers;
        for (QPointF &m : markers) {
            // The first marker within the snap radius is moved; a click far from all four changes
            // nothing.
            if (dist(m, pt) < double(W / kMarkerSnapDivisor)) {
                m = pt;
                form->bmPreview->update();
                break;
            }
        }
        // Leaves before setSingleMarker, which would replace the four markers with one.
        return;
    }
    case 7:
    case 10: {
        float px = 0.0f, py = 0.0f;
        const float s = (scaleX + scaleY) / 2.0f;
        if (finitePositive(s) && machinePosition(px, py)) {
            const float row = float(-pt.y());
            // Pixel distance from the image centre to millimetres, with y upwards. In an 800 x 600
            // image at scale 20, a click at column 600, row 200 jogs by 10 and 5 mm before
            // mirroring.
            Point2 d((float(pt.x()) - float(W / 2)) / s, (float(H / 2) - row) / s);
            d = flip(d);
            qDebug() << "jog relative:" << d.x << d.y;
            jogRelative(d.x, d.y);
            // After the jog the clicked spot should appear at the image centre, so the marker goes
            // there for comparison.
            pt = QPointF(double(W / 2), -double(H / 2));
        }
        break;
    }
    default:
        break;
    }
    setSingleMarker(pt);
}

// Called before the head moves: a measured offset belongs to the old position, and jogging by it
// afterwards would miss the target. The next usable frame fills the results again.
void HeadCameraAlignmentWizard::clearTagResults()
{
    tagOverlay->clear();
    form->pbAutoCenter->setEnabled(false);
    form->lbPosX->clear();
    form->lbPosY->clear();
}

void HeadCameraAlignmentWizard::jogXY(float dx, float dy)
{
    ToolSettings *tool = appGlobals.toolModel.settings();
    // Remembers the shared jog distance so it can be put back after the move, which uses this
    // dialog's own distance.
    const float kept = tool->jogDistance();
    const float d = float(form->sbDistance->value()) / lengthFactor();
    clearTagResults();
    if (Core_MachineControl *control = Core_MachineControl::instance())
        control->JogRelative(dx * d, dy * d, 0.0f);
    tool->setJogDistance(kept, this);
}

void HeadCameraAlignmentWizard::jogZ(float dz)
{
    ToolSettings *tool = appGlobals.toolModel.settings();
    const float kept = tool->jogZDistance();
    const float d = float(form->sbZDistance->value()) / lengthFactor();
    clearTagResults();
    if (Core_MachineControl *control = Core_MachineControl::instance())
        control->JogRelativeZ(dz * d);
    tool->setJogZDistance(kept, this);
}

void HeadCameraAlignmentWizard::on_pbYRear_clicked() { jogXY(0.0f, 1.0f); }
void HeadCameraAlignmentWizard::on_pbYFront_clicked() { jogXY(0.0f, -1.0f); }
void HeadCameraAlignmentWizard::on_pbRight_clicked() { jogXY(1.0f, 0.0f); }
void HeadCameraAlignmentWizard::on_pbLeft_clicked() { jogXY(-1.0f, 0.0f); }
void HeadCameraAlignmentWizard::on_pbJogZPos_clicked() { jogZ(1.0f); }
void HeadCameraAlignmentWizard::on_pbJogZNeg_clicked() { jogZ(-1.0f); }

void HeadCameraAlignmentWizard::on_pbHomeXY_clicked()
{
    clearTagResults();
    if (Core_MachineControl *control = Core_MachineControl::instance())
        control->HomeXY_clicked();
}

// Jogs against the measured tag offset. Clearing the results disables the button, so the same
// offset cannot be applied twice before a new frame has been measured.
void HeadCameraAlignmentWizard::on_pbAutoCenter_clicked()
{
    if (!lastJob)
        return;
    const Point2 p = flip(Point2(-lastJob->centreOffset.x, -lastJob->centreOffset.y));
    qDebug() << "jogging by: " << p.x << p.y;
    clearTagResults();
    jogRelative(p.x, p.y);
}

void HeadCameraAlignmentWizard::on_pbStop_clicked()
{
    if (Protocol *protocol = appGlobals.protocol)
        protocol->Stop();
}

void HeadCameraAlignmentWizard::on_pbPause_clicked()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return;
    if (protocol->IsPaused()) {
        protocol->Resume(false);
        // The label follows the state the protocol reports after the call, so a refused resume or
        // pause leaves it as it was.
        if (!protocol->IsPaused())
            form->pbPause->setText(tr("Pause"));
    } else {
        protocol->Pause();
        if (protocol->IsPaused())
            form->pbPause->setText(tr("Resume"));
    }
}

// --- Frames ---

void HeadCameraAlignmentWizard::readyForCapture(bool ready)
{
    // Acts on the first ready report only. Later reports must not switch Next back on after a step
    // has disabled it for a bad result.
    if (ready && !readyLatch) {
        form->pbNext->setEnabled(true);
        readyLatch = true;
    }
}

void HeadCameraAlignmentWizard::imageSaved(int id, QString filename)
{
    Q_UNUSED(id);
    if (QFileInfo(filename).isFile())
        QFile::remove(filename);
}

void HeadCameraAlignmentWizard::StartStream()
{
    // Each stream gets its own token, captured by the callback, so frames of an earlier stream can
    // be told apart and dropped.
    const Cancellable token = jobs.start();
    stream = cameraCap.Stream(
        0, 0, 0.0f,
        [this, token](VisionFrame frame) {
            if (token.isCancelled() || !frame.data)
                return;
            // Frames of a device camera arrive on its own thread: the job is made on ours.
            QMetaObject::invokeMethod(
                this,
                [this, token, frame]() {
                    // Checked a second time because the stream may have been stopped while this
                    // call was waiting in the event queue.
                    if (!token.isCancelled())
                        processCapturedFrame(frame, token);
                },
                Qt::QueuedConnection);
        },
        [] {});
}

// Can be called repeatedly: the stream part runs only if there is a stream. Jobs are stopped
// first, since frames may still come in until Stop has returned.
void HeadCameraAlignmentWizard::StopStream()
{
    jobs.stop();
    if (stream) {
        stream->Stop();
        stream.reset();
        cameraCap.LogDiagnostics();
    }
}

void HeadCameraAlignmentWizard::processCapturedFrame(VisionFrame frame, Cancellable can)
{
    // A frame that arrives while a job is running is dropped instead of queued, so the preview
    // stays current when processing is slower than the camera.
    if (can.isCancelled() || !jobs.idle())
        return;
    Protocol *protocol = appGlobals.protocol;
    // Widget values and dialog state are collected here, on the dialog's thread, so the worker
    // needs no access to widgets.
    HeadCameraStepInputs in;
    in.step = step;
    in.tagSizeMm = float(form->sbTagSize->value()) / lengthFactor();
    in.pixelsPerMM = float(form->sbPixelsPerMM->value());
    in.previous = lastJob;
    in.storedWarpEnabled = perspectiveValid;
    in.storedWarp = perspective;
    // Recorded when the frame is submitted. Whether the machine is busy by the time the job ends
    // says nothing about the picture.
    in.notBusy = !(protocol && protocol->IsBusy());
    std::shared_ptr<HeadCameraFrameProcessingJob> job = makeHeadCameraJob(in);
    job->frame = frame;
    job->token = can;
    job->markers = tagOverlay;
    // The job shares ownership of the calibration, so setPage can replace it while a job is still
    // using the old one.
    job->lens = calibration;
    jobs.submit<HeadCameraFrameProcessingJob>(
        can, job, [](HeadCameraFrameProcessingJob &j) { runFrameJob(j); },
        [this](const std::shared_ptr<HeadCameraFrameProcessingJob> &done, bool, unsigned long ms) {
            showFrameResult(done, done->notBusy, ms);
        });
}

// The leading :: selects the free function; without it the call would find this method itself and
// recurse.
void HeadCameraAlignmentWizard::processCapturedTags(HeadCameraFrameProcessingJob *job)
{
    ::processCapturedTags(job);
}

void HeadCameraAlignmentWizard::showFrameResult(const std::shared_ptr<HeadCameraFrameProcessingJob> &job,
                                                bool notBusy, unsigned long elapsedMs)
{
    // A result may come in after the stream was stopped; it must not change the preview or the
    // stored values.
    if (!job || job->token.isCancelled()) {
        qDebug() << "processCapturedFrame cancelled, !dialog_exists";
        return;
    }
    resolutionX = job->width;
    resolutionY = job->height;
    updatePreviewBitmap(job->preview);
    tagOverlay->visible = !job->measure;
    // The measured scale goes to the spin box while the job is not in its measuring mode. From
    // there it returns as input to later jobs and becomes the final scale in step 10.
    if (job->detect && !job->measure)
        form->sbPixelsPerMM->setValue(double(job->measuredScale));
    // A frame taken while the machine was busy may show the pattern in motion, so its detection is
    // not kept. lastJob then still holds the previous usable result.
    if (notBusy && job->detect) {
        form->lbStatus->setText(QStringLiteral("found %1 tags in %2ms").arg(job->ids.size()).arg(elapsedMs));
        // Two significant digits: 0.1234 is shown as 0.12.
        form->lbPosX->setText(QStringLiteral("%1").arg(double(job->centreOffset.x), 0, 'g', 2));
        form->lbPosY->setText(QStringLiteral("%1").arg(double(job->centreOffset.y), 0, 'g', 2));
        crossOverlay.points.clear();
        for (const cv::Point2f &p : job->imageCross)
            crossOverlay.points.append(QPointF(double(p.x), double(p.y)));
        updateWorkspaceSchematic(job.get());
        lastJob = job;
        // With an offset of exactly zero on both axes there is nothing to jog.
        form->pbAutoCenter->setEnabled(job->centreOffset.x != 0.0f || job->centreOffset.y != 0.0f);
    } else {
        tagOverlay->clear();
        form->pbAutoCenter->setEnabled(false);
    }
}

void HeadCameraAlignmentWizard::updatePreviewBitmap(QImage img)
{
    previewImage = img;
    BitmapInteractionWidget *view = form->bmPreview;
    // Only the first image sets the marker, at (400, -300) for 800 x 600. Later frames replace the
    // picture and leave the markers the operator has placed.
    if (view->hasImage()) {
        view->updateImage(previewImage);
    } else {
        view->setImage(previewImage);
        view->markers = {QPointF(double(img.width() / 2), -double(img.height() / 2))};
    }
    view->update();
}

// --- Save ---

void HeadCameraAlignmentWizard::saveAlignment()
{
    // Without a device nothing is stored and the dialog stays open.
    if (!device)
        return;
    Protocol *protocol = appGlobals.protocol;
    device->setBool(QStringLiteral("isHeadCamera"), true);
    // One scale is stored for both axes, their mean.
    device->setFloat(QStringLiteral("cameraScale"), (scaleX + scaleY) * 0.5f);
    device->setFloat(QStringLiteral("cameraOffsetX"), offsetX);
    device->setFloat(QStringLiteral("cameraOffsetY"), offsetY);
    device->setFloat(QStringLiteral("cameraResolutionX"), resolutionX);
    device->setFloat(QStringLiteral("cameraResolutionY"), resolutionY);
    device->setFloat(QStringLiteral("mapScale"), 1.0f);
    if (form->cbSaveZPosition->isChecked()) {
        const AxisPosition at = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
        // An unknown Z counts as 0. Support and material heights are subtracted so the stored
        // start does not depend on the current setup: 30 with a support of 5 and material of 3
        // gives 22.
        float z = at.z.valid ? at.z.value : 0.0f;
        if (protocol && protocol->SupportsFocusHeight() && appGlobals.prefs)
            z -= appGlobals.prefs->supportHeight();
        if (protocol && protocol->SupportsMaterialHeight())
            z -= appGlobals.document ? appGlobals.document->materialHeight : 0.0f;
        device->setFloat(QStringLiteral("cameraHeadZStart"), z);
    }
    const int W = previewImage.width(), H = previewImage.height();
    // Works on a copy, because the mirroring below changes rows in place and the dialog's own
    // matrix should stay as solved. Without a solved perspective the identity is stored.
    cv::Mat P = perspective.empty() ? cv::Mat::eye(3, 3, CV_64F) : perspective.clone();
    if (appGlobals.prefs && appGlobals.prefs->ViewMirrorX) {
        // Mirrors the result as x' = W - x. The width is multiplied by the third row because x is
        // only obtained after dividing by that row; at W 800, x 25 becomes 775. The Y case does
        // the same with the height.
        P.row(0) *= -1.0;
        P.row(0) += double(W) * P.row(2);
    }
    if (appGlobals.prefs && appGlobals.prefs->ViewMirrorY) {
        P.row(1) *= -1.0;
        P.row(1) += double(H) * P.row(2);
    }
    calibration->saveInversePerspective(device, P, QSize(W, H));
    // Sent after the values are stored, so listeners that read the device find the new alignment.
    sendLaserEvent(LaserEventType::SettingsChanged);
    qInfo() << "Saved head camera alignment:";
    qInfo() << "  cameraScale:" << (scaleX + scaleY) * 0.5f;
    qInfo() << "  cameraOffsetX:" << offsetX;
    qInfo() << "  cameraOffsetY:" << offsetY;
    qInfo() << "  cameraResolutionX:" << resolutionX;
    qInfo() << "  cameraResolutionY:" << resolutionY;
    qInfo() << "  perspectiveMatrix: [";
    // Each logged line holds one column of the matrix, not one row.
    for (int i = 0; i < 3; ++i)
        qInfo().nospace() << "    " << P.at<double>(0, i) << "," << P.at<double>(1, i) << "," << P.at<double>(2, i);
    qInfo() << "]";
    sendLaserEvent(LaserEventType::CameraSettingsChanged);
    if (protocol && protocol->GetName() == QLatin1String(kGlowmarkPro)) {
        machineCopyMade = protocol->WriteLensData();
        // The camera dock restores the card's older copy on the event above; the operator must
        // know that the machine still holds the old alignment.
        if (!machineCopyMade)
            MessageBoxes::installed().showWarningMessage(
                tr("Head-Mounted Camera Alignment"),
                tr("The calibration is stored in the device settings but could not be copied to the machine."),
                false, false);
    }
    // Closes the dialog even if the copy to the machine failed, since the device settings already
    // hold the alignment.
    accept();
}
