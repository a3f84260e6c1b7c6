// The job builder: Start, Send, Save, Preview and Prepare turn the document into a plan for
// the current driver and hand it on. The window-free pieces live in JobBuild.

#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/JobStartPrompts.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "core/Version.h"
#include "document/AutoFeedPrefs.h"
#include "document/CutLayerUse.h"
#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "document/text/TextSwitches.h"
#include "document/text/VariableText.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "planning/JobEstimate.h"
#include "planning/MotionSimulator.h"
#include "ui/mainwindow/DeviceSettingValues.h"
#include "ui/mainwindow/ExportFiles.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/rotary/RotaryRunner_Galvo.h"
#include "ui/view/EditWindow.h"

#include <QApplication>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRectF>
#include <QScopeGuard>

namespace {

// Pieces of a path take at most this long at the layer's speed, so that a pause bites soon.
constexpr float kFastPauseInterval = 0.1f;
// Below this the head may touch the material on the cloud controller that starts from it.
constexpr float kNearZeroMaterial = 0.1f;
// The Ruida controller model whose start height is the material thickness.
constexpr int kRuidaCloudModel = 14;
// The cylinder-correction check's answers that end the job.
constexpr int kCylinderCancel = 3;
constexpr int kCylinderShowArea = 4;

// These are compared whole with the driver's GetName(), so a changed driver name silently loses
// its special handling in this file.
const QString kGlowmarkCore = QStringLiteral("Glowmark 2 / Core");
const QString kGlowmarkPro = QStringLiteral("Glowmark Pro");
const QString kRuida = QStringLiteral("Ruida");

QRectF toQRectF(const Rect2 &r)
{
    return QRectF(double(r.x), double(r.y), double(r.width), double(r.height));
}

// Without a device this gives an empty string, which lets the file choosers below be called with
// no device set.
QString deviceString(const DeviceDefinition *device, const char *key)
{
    QString value;
    if (device)
        device->getString(QLatin1String(key), value);
    return value;
}

} // namespace

// Shown by buildJob when Start or Send is answered with kJobRefused.
void showTransferFailed()
{
    MessageBoxes::installed().showCriticalMessage(
        MainWindow::tr("Transfer failed"),
        MainWindow::tr("There was a problem sending data to the laser.\nThe machine may be busy or paused."));
}

// --- Seams the later window parts fill ---

void MainWindow::runGalvoRotaryJob(CutBuilder *plan, const QList<Shape *> &shapes)
{
    // The runner only borrows the plan and lives for this call. The plan must outlast exec(),
    // which holds in buildJob because the plan is released at its end.
    RotaryRunner_Galvo runner(this);
    runner.protocol = appGlobals.protocol;
    runner.device = appGlobals.device;
    runner.plan = plan;
    runner.sourceShapes = shapes;
    runner.window = this;
    runner.exec();
}

// Answers whether the document has variable shapes, not whether the text moved on: with
// autoAdvance off it changes nothing and still returns true.
bool MainWindow::advanceVariableText()
{
    if (!document || !document->hasVariableShapes())
        return false;
    if (variableText.autoAdvance) {
        variableText.advance();
        refreshVariableTextDock();
    }
    return true;
}

bool MainWindow::hasAnglePerPassLayers() const
{
    return anyLayerRotatesFill();
}

// Builds the same plan again with fresh variable text, for a rotary job already under way. It
// reuses the origin that buildJob stored in the plan, so the new cuts line up with the earlier
// ones. False means no plan, no driver or a cancelled build.
bool MainWindow::rebuildRotaryPlan(CutBuilder *plan, const QList<Shape *> &shapes)
{
    Protocol *protocol = appGlobals.protocol;
    if (!plan || !protocol)
        return false;
    // Must be on before the shapes are refreshed, and stays on afterwards. For a job begun in
    // startJob it is turned off there once buildJob returns.
    evaluateVariableText = true;
    if (document)
        document->refreshVariableShapes();
    // The old cuts go first, so the rebuilt plan does not hold both sets.
    plan->clear();
    jobBusy = true;
    plan->buildCuts(shapes, plan->jobOrigin, protocol, outputTransform);
    jobBusy = false;
    return !plan->cancelled;
}

Qt::KeyboardModifiers MainWindow::jobKeyboardModifiers() const
{
    // This is the key state as of the events handled so far, not a fresh query of the keyboard.
    return QApplication::keyboardModifiers();
}

int MainWindow::detectedControllerModel() const
{
    return detectedRuidaModel(appGlobals.protocol);
}

std::unique_ptr<CutBuilder> MainWindow::createJobPlan()
{
    return std::make_unique<CutBuilder>();
}

// Creates the dialog on first use and then only updates it, so callers can report each block
// without caring whether it exists.
void MainWindow::showJobFileProgress(int value, int maximum, const QString &label)
{
    if (!jobFileProgress) {
        jobFileProgress = new QProgressDialog(this);
        jobFileProgress->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        constexpr int kProgressMinWidth = 300;
        constexpr int kProgressShowAfterMs = 200;
        jobFileProgress->setMinimumWidth(kProgressMinWidth);
        // A write that is over within 200 ms should not flash a dialog.
        jobFileProgress->setMinimumDuration(kProgressShowAfterMs);
        // There is no cancel button, because a half-written job file would be of no use.
        jobFileProgress->setCancelButton(nullptr);
        jobFileProgress->setWindowModality(Qt::ApplicationModal);
    }
    jobFileProgress->setRange(0, maximum);
    jobFileProgress->setLabelText(label);
    // For a modal dialog setValue() also processes pending events, so other code can run in the
    // middle of a save. saveJobFile keeps jobBusy raised for that time.
    jobFileProgress->setValue(value);
}

// --- Entry points ---

void MainWindow::commitPendingEdits()
{
    // Without an edit window there is no tool operation to finish.
    if (!ewEdit)
        return;
    ewEdit->finishToolOperation();
    // Moving the focus away and back makes an entry being typed in take its value.
    QWidget *focused = QApplication::focusWidget();
    ewEdit->setFocus(Qt::OtherFocusReason);
    if (focused && focused != ewEdit)
        focused->setFocus(Qt::OtherFocusReason);
}

// Prepares the window and document for a job, then leaves the work to buildJob. Every refusal
// before the auto-save timer stops can simply return; from there on the code must run to the end,
// where the timer and the variable text are put back.
bool MainWindow::startJob(int kind, CutBuilder *plan)
{
    // Done before the shapes are collected, so that a half-typed value or an unfinished tool
    // operation is part of the job.
    commitPendingEdits();
    Protocol *protocol = appGlobals.protocol;
    if (!protocol) {
        MessageBoxes::installed().showWarningMessage(
            tr("No device selected"),
            tr("In order to perform this operation, you need to set up and select a device."), false,
            false);
        return false;
    }
    QList<Shape *> shapes;
    if (!collectOutputShapes(shapes))
        return false;
    Rect2 validArea;
    // Answers 3 and 4 both end the job; 4 also shows the user the area in which the correction is
    // valid. Any other answer lets the job go on.
    const int cylinder = checkCylinderCorrection(shapes, validArea, true, false);
    if (cylinder == kCylinderCancel)
        return false;
    if (cylinder == kCylinderShowArea) {
        showValidCorrectionArea(validArea);
        return false;
    }

    stopAutoSaveTimer();
    // The order matters: the table is loaded, evaluation is switched on, and only then are the
    // shapes refreshed. The bounds measured below are then those of the text that will really be
    // cut.
    variableText.loadCsv(false);
    evaluateVariableText = true;
    if (document)
        document->refreshVariableShapes();

    const int startFrom = startFromMode();
    // Only absolute jobs may drop shapes outside the bed. In the other modes the design is moved
    // to the laser's position or origin, so its place on the page says nothing about the machine.
    bool discard = startFrom == JobSetup::StartFromAbsoluteCoords && prefs->DiscardOutOfBoundsShapes;
    bool rotaryOn = false;
    // With a rotary on, one axis can have no limit, so no shape is dropped from the bounds for
    // lying outside the bed. The driver is asked only when it is ready.
    if (protocol->IsReady() && protocol->GetRotaryEnabled(rotaryOn) && rotaryOn)
        discard = false;
    Rect2 bounds;
    bool someOutside = false;
    computeOutputBounds(bounds, true, discard, someOutside);

    const bool taken = buildJob(shapes, bounds, kind, startFrom, plan, nullptr);

    // Brings the shapes back to their unevaluated text, whether or not the job was taken.
    evaluateVariableText = false;
    if (document)
        document->refreshVariableShapes();
    startAutoSaveTimer();
    return taken;
}

// Runs the builder without startJob's preparation: pending edits, variable text and the auto-save
// timer are the caller's concern. The list is passed by value, so shapes dropped by the bounds
// filter stay in the caller's list. The outcome is not reported.
void MainWindow::runJob(QList<Shape *> shapes, Rect2 bounds, int kind, CutBuilder *plan,
                        QWidget *previewParent)
{
    buildJob(shapes, bounds, kind, startFromMode(), plan, previewParent);
}

// --- The builder ---

UnboundedAxis MainWindow::rotaryUnboundedAxis()
{
    // Names the axis that bounds checks must not limit. A galvo driver with a rotary configuration
    // decides by its axis number: 0 gives X, 1 gives Y, others give None. Every other driver with
    // its rotary on gives Y.
    Protocol *protocol = appGlobals.protocol;
    bool on = false;
    if (!protocol || !protocol->GetRotaryEnabled(on) || !on)
        return UnboundedAxis::None;
    GalvoRotaryConfig config;
    if (protocol->IsGalvo() && protocol->GetGalvoRotaryConfig(config)) {
        if (config.axis == 0)
            return UnboundedAxis::X;
        if (config.axis == 1)
            return UnboundedAxis::Y;
        return UnboundedAxis::None;
    }
    return UnboundedAxis::Y;
}

// Adds up the start height from the queried Z, the support and material heights and the
// calibration offset. False means the user declined to go on, and the job must stop. May talk to
// the controller and show dialogs, which is why previews skip it.
bool MainWindow::computeJobZStart(int startFrom, bool enableZ, bool relativeZOnly, float &zStart)
{
    Protocol *protocol = appGlobals.protocol;
    DeviceDefinition *device = appGlobals.device;
    MessageBoxes &boxes = MessageBoxes::installed();
    // Starts from zero because everything below adds to it. An absolute job that is not
    // relative-only never queries Z and is made of heights and offset alone.
    zStart = 0.0f;
    const bool absolute = startFrom == JobSetup::StartFromAbsoluteCoords;
    const bool relativeSupported = protocol->SupportsRelativeZOnly();
    const QString name = protocol->GetName();

    // A reply without Z cannot give the start height: it counts as no reply.
    const auto queryZ = [protocol](float &z) {
        OptionalFloat x, y, qz, u;
        if (!protocol->GetPosition(x, y, qz, u) || !qz.valid)
            return false;
        z = qz.value;
        return true;
    };

    // This branch and the next exclude each other through relativeSupported, so Z is queried at
    // most once. A reading of 12 gives a start of -12 here and of 12 in the next branch. A failed
    // query is not reported here and leaves the start at 0.
    if (!absolute && enableZ && relativeSupported
        && name.startsWith(QLatin1String("Glowmark"), Qt::CaseSensitive)) {
        float z = 0.0f;
        if (queryZ(z)) {
            zStart = -z;
            qDebug().noquote() << "Relative moves supported - Queried Z:" << z << "(negated for ZStart)";
        }
    }
    if (enableZ && !relativeSupported && (relativeZOnly || !absolute)) {
        float z = 0.0f;
        if (queryZ(z)) {
            zStart = z;
            qDebug().noquote() << "Relative moves not supported - Queried Z:" << z << "(used for ZStart)";
        } else if (!boxes.showWarningMessage(
                       tr("Could not connect to laser"),
                       tr("I was unable to ask your laser its current Z height value, so\nthe starting Z "
                          "height will be the Material Height setting in the main cut list.\nDo you wish "
                          "to continue?"),
                       true, true)) {
            // Only a refusal stops the job. If the user goes on, the queried part stays 0.
            return false;
        }
    }
    // The spin boxes show values in the user's units, and dividing by the length factor turns them
    // back: with a factor of 0.5, an entry of 3 adds 6. Relative-only jobs leave both heights out.
    if (!relativeZOnly) {
        const float factor = appGlobals.deviceUnits.lengthFactor;
        if (protocol->SupportsFocusHeight() && ui->sbSupportHeight)
            zStart += float(ui->sbSupportHeight->value()) / factor;
        if (protocol->SupportsMaterialHeight() && ui->sbMaterialHeight)
            zStart += float(ui->sbMaterialHeight->value()) / factor;
    }

    float offset = 0.0f;
    // The two named drivers keep their offset in a focus calibration, the others in the device
    // settings. A failed read counts as no offset.
    if (name == kGlowmarkCore || name == kGlowmarkPro) {
        if (!readFocusCalibrationOffset(name == kGlowmarkPro, offset))
            offset = 0.0f;
    } else {
        offset = deviceFloat(device, "CalibrationZOffset", 0.0f);
    }
    zStart += offset;

    // The cheap name test comes first, so the model is looked up for this driver alone. Negative
    // heights also fall below the limit and bring up the warning.
    if (name == kRuida && detectedControllerModel() == kRuidaCloudModel && zStart < kNearZeroMaterial
        && !boxes.showWarningMessage(
            tr("Material Thickness set near zero"),
            tr("You are using a GWeike Cloud controller, and have your material thickness set very "
               "close to zero.\nIf this is incorrect, it could cause your laser head to impact the "
               "material. Do you want to continue?"),
            true, true)) {
        return false;
    }
    return true;
}

// Places the planned job where the machine will run it and compares it with the bed. False means
// the user chose to stop, and the plan is then marked cancelled as well.
bool MainWindow::checkPlanBounds(CutBuilder &plan, int startFrom, bool discard)
{
    Protocol *protocol = appGlobals.protocol;
    MessageBoxes &boxes = MessageBoxes::installed();
    const QString title = tr("Cut out of bounds");

    // The point on the bed where the job origin will land. It stays at zero for absolute jobs,
    // which are not moved.
    Point2 anchor{0.0f, 0.0f};
    if (startFrom == JobSetup::StartFromUserOrigin) {
        // Without a way to go to the origin the controller holds it, and we cannot know it.
        if (!protocol->SupportsGoToOrigin())
            return true;
        float origin[2] = {0.0f, 0.0f};
        protocol->GetUserOrigin(origin);
        anchor = {origin[0], origin[1]};
    } else if (startFrom == JobSetup::StartFromCurrentPosition) {
        OptionalFloat x, y;
        if (!protocol->GetPositionXY(x, y) || !x.valid || !y.valid) {
            // The job would go out unchecked; the user decides whether that is acceptable.
            if (!boxes.showWarningMessage(
                    title,
                    tr("The laser's position could not be read, so the job's bounds could not be "
                       "checked - Continue anyway?"),
                    true, false)) {
                plan.cancelled = true;
                return false;
            }
            return true;
        }
        anchor = {x.value, y.value};
    }

    Rect2 design = Rect2::atPoint({0.0f, 0.0f});
    bool outside = false;
    // Measures the design without overscan; the plan's own bounds include it. Keeping both lets
    // the message tell a misplaced design from mere overscan.
    computeOutputBounds(design, false, discard, outside);
    Rect2 overscan = plan.outputBounds();
    if (startFrom != JobSetup::StartFromAbsoluteCoords) {
        // Both rectangles move by the distance from the design's origin point to the anchor. With
        // the origin at (20, 10) and the anchor at (100, 50) the shift is (80, 40), so a design
        // starting at x = 20 is checked from x = 100. Width and height stay the same.
        const Point2 origin = prefs->jobOriginPoint(design);
        const float dx = anchor.x - origin.x;
        const float dy = anchor.y - origin.y;
        design.x += dx;
        design.y += dy;
        overscan.x += dx;
        overscan.y += dy;
    }
    // A rotary axis has no end, so the bed is left open along it.
    const Rect2 machine = jobMachineRect(appGlobals.workspace.machineSize, rotaryUnboundedAxis());
    QString text;
    if (!machine.contains(design))
        text = tr("Cut might be out of bounds - Continue anyway?");
    else if (!machine.contains(overscan))
        text = tr("Cut might be out of bounds due to overscan settings - Continue anyway?");
    if (text.isEmpty())
        return true;
    if (boxes.showWarningMessage(title, text, true, false))
        return true;
    plan.cancelled = true;
    return false;
}

// The common path of all job kinds: filter the shapes, find the start height, build the plan,
// check its bounds, fill the setup, let the driver encode it, then save, start, send or preview.
// The shape list is changed in place when out-of-bounds shapes are dropped.
bool MainWindow::buildJob(QList<Shape *> &shapes, Rect2 bounds, int kind, int startFrom,
                          CutBuilder *plan, QWidget *previewParent)
{
    Protocol *protocol = appGlobals.protocol;
    DeviceDefinition *device = appGlobals.device;
    if (!protocol || !device)
        return false;
    MessageBoxes &boxes = MessageBoxes::installed();

    // The preview's start point belongs to the one re-run it started; any other job runs from
    // its own start-from mode, and the point is gone once this job ends, however it ends.
    const bool previewRerun = previewRerunPending;
    // The mark is taken and cleared at once, so it counts for this call alone and cannot leak into
    // a later job.
    previewRerunPending = false;
    if (!previewRerun)
        hasPreviewStartPoint = false;
    const auto dropPreviewPoint = qScopeGuard([this] { hasPreviewStartPoint = false; });

    // An absolute job's coordinates are the design's own: the drivers take the origin off
    // every target, so it must be the bed's corner.
    const bool absolute = startFrom == JobSetup::StartFromAbsoluteCoords;
    const Point2 jobOrigin = absolute ? Point2{0.0f, 0.0f} : prefs->jobOriginPoint(bounds);
    const bool enableZ = deviceBool(device, "EnableZ", false);
    // A device without this setting follows what its driver supports.
    const bool relativeZOnly = deviceBool(device, "RelativeZOnly", protocol->SupportsRelativeZOnly());
    qDebug().noquote() << "EnableZ:" << enableZ << "Relative:" << relativeZOnly;

    if (absolute && prefs->DiscardOutOfBoundsShapes) {
        const Rect2 machine = jobMachineRect(appGlobals.workspace.machineSize, rotaryUnboundedAxis());
        // Removes shapes from the list and tells whether some of them crossed the edge. Shapes
        // lying wholly outside go without a question; the user is asked only about the crossing
        // ones.
        const bool crossing = filterShapesInMachineArea(shapes, machine, outputTransform);
        if (crossing
            && !boxes.showWarningMessage(tr("Shapes crossing machine bounds"),
                                         tr("One or more shapes are crossing the edge of the machine "
                                            "workspace\nand will not be sent. Continue?"),
                                         true, true)) {
            return false;
        }
        // Filtering can leave nothing, and an empty plan must not reach the driver.
        if (shapes.isEmpty()) {
            boxes.showWarningMessage(tr("No shapes in bounds"),
                                     tr("You have no shapes within the work area of your machine set "
                                        "to output."),
                                     false, false);
            return false;
        }
    }

    float zStart = 0.0f;
    // A preview moves nothing, so it neither queries Z nor warns, and keeps a start height of 0.
    if (kind != JobKind::Preview && !computeJobZStart(startFrom, enableZ, relativeZOnly, zStart))
        return false;

    // Owns the plan when the caller brought none; job then points into it. A plan from the caller
    // stays the caller's and can be read after this returns.
    std::unique_ptr<CutBuilder> localPlan;
    CutBuilder *job = plan;
    if (!job) {
        localPlan = createJobPlan();
        job = localPlan.get();
    }
    const UIPrefs docPrefs = document ? document->uiPrefs : UIPrefs();
    // The plan's present option word goes in as well, so what a caller set beforehand can take
    // part in the result.
    job->options = jobOptionWord(job->options, prefs->Optimize_OptimizeCuts, prefs->Optimize_CutPriority,
                                 docPrefs, kind == JobKind::Preview);
    // An interval of 0 goes to the plan when the driver lacks fast pausing or the device has it
    // switched off. A device without the setting counts as on.
    job->fastPauseInterval = !protocol->LacksFastPausing() && deviceBool(device, "FastPausing", true)
                                 ? kFastPauseInterval
                                 : 0.0f;

    jobBusy = true;
    job->buildCuts(shapes, jobOrigin, protocol, outputTransform);
    jobBusy = false;
    // The build can be cancelled while it runs; such a plan is incomplete and goes no further.
    if (job->cancelled)
        return false;

    // The startJob rule for out-of-bounds shapes, which the design bounds are measured under.
    bool discard = absolute && prefs->DiscardOutOfBoundsShapes;
    bool rotaryOn = false;
    if (protocol->IsReady() && protocol->GetRotaryEnabled(rotaryOn) && rotaryOn)
        discard = false;
    // The check itself comes last in the condition, because it may query the laser and ask the
    // user. It is left out when the controller checks bounds itself, the device switches it off,
    // or this kind of job does not need it.
    if (!protocol->ControllerChecksBounds() && deviceBool(device, "EnableBoundsCheck", true)
        && boundsCheckDue(kind, startFrom) && !checkPlanBounds(*job, startFrom, discard)) {
        return false;
    }

    JobSetup setup = initialJobSetup();
    fillJobSetup(setup, jobOrigin, zStart, bounds);
    // A start point chosen in the preview overrides the normal start. It is present only in the
    // re-run which that preview began.
    if (hasPreviewStartPoint) {
        std::copy(std::begin(previewStartPoint), std::end(previewStartPoint), setup.startOverride);
        setup.hasStartOverride = true;
    }
    // Stored in the plan for those who use it after this step: rebuildRotaryPlan needs the origin,
    // and generateJobOutput needs the origin, the height and the bounds.
    job->jobOrigin = jobOrigin;
    job->jobBounds = bounds;
    job->zStart = zStart;
    job->startFrom = setup.startFrom;

    jobBusy = true;
    // The two flags are separate: encoded says that the driver produced a job, result says that
    // nothing after that failed or was called off.
    bool result = true;
    bool encoded = false;
    QByteArray output;
    if (kind != JobKind::Prepare && kind != JobKind::Preview) {
        // A galvo rotary job is run from its own dialog, so no program is encoded here. Setting
        // result to false also keeps the advance of variable text and layer Z steps at the end
        // from running.
        if (protocol->IsGalvo() && setup.rotaryEnabled) {
            jobDialogOpen = true;
            runGalvoRotaryJob(job, shapes);
            jobDialogOpen = false;
            result = false;
        } else {
            QElapsedTimer timer;
            timer.start();
            QRectF jobBounds = toQRectF(bounds);
            // A saved job file is written as the controller stores it.
            protocol->setControllerForm(kind == JobKind::Save);
            const bool built = protocol->GenerateCuts(job, &setup, output, jobBounds);
            // Put back right after the encoding and before any return, because the driver object
            // lives on and the next Start or Send needs the normal form.
            protocol->setControllerForm(false);
            qDebug().noquote() << "Protocol::GenerateCuts time:" << timer.elapsed() << "ms";
            // A refused job must not reach a file, the controller or the job log as if it
            // had been built: an empty program saved or sent looks like a finished job. A galvo
            // driver started here builds the job on its board's list instead, and has no
            // program to hand over.
            const bool onBoard = kind == JobKind::Start && protocol->IsGalvo();
            if (!built || (output.isEmpty() && !onBoard)) {
                // This return skips the line that normally lowers the flag, so it is lowered here,
                // before the message box opens.
                jobBusy = false;
                qWarning().noquote() << "Job: the driver refused the job" << (built ? "(empty)" : "");
                QString text = tr("The job could not be built for this device.");
                if (const QString reason = built ? QString() : protocol->LastJobRefusal();
                    !reason.isEmpty())
                    text += QStringLiteral("\n\n") + reason;
                boxes.showCriticalMessage(tr("Job not built"), text);
                return false;
            }
            encoded = true;
        }
    }
    jobBusy = false;

    if (kind == JobKind::Save && encoded) {
        // A cancelled file chooser also gives false, so variable text does not advance for a job
        // that was never written.
        result = saveJobFile(output);
    } else if (kind == JobKind::Start && encoded) {
        if (protocol->IsStreaming()) {
            // The same figure as the preview's: the whole job, its closing move included.
            MotionSimulator sim;
            setUpJobSimulator(sim, job, device, protocol, jobOrigin);
            // Streaming drivers get their estimate before the job goes out, so the time is in
            // place when sending begins.
            protocol->SetEstimatedTime(sim.run());
        }
        // The endings so far are earlier jobs'; this one's is the first after them.
        noticeJobEnd(protocol);
        // Must be read before SendJob: an end with a later serial number can then only belong to
        // this job.
        jobEndsBeforeSend = protocol->LastJobEnd().serial;
        jobBusy = true;
        const int sent = protocol->SendJob(output, QString(), 0);
        jobBusy = false;
        if (sent == Protocol::kJobRefused)
            showTransferFailed();
        // Three outcomes are possible: sent counts as success, refused shows the message, and any
        // other answer is a failure without a message here.
        result = sent == Protocol::kJobSent;
        // Only a job the driver took goes into the log.
        if (result && prefs->SaveJobLog)
            logJob(QString());
    } else if (kind == JobKind::Send && encoded) {
        // Stepped before the upload, so the log entry below carries the new name and not the
        // previous one.
        if (deviceBool(device, "AutoIncrementFilename", false) && document)
            document->controllerFileName = incrementFileName(document->controllerFileName);
        // Shift must be the only modifier held: Shift with Ctrl does not set the flag. For this
        // one driver it is set regardless.
        const bool uploadFlag = protocol->GetName() == kGlowmarkPro
                                || jobKeyboardModifiers() == Qt::ShiftModifier;
        jobBusy = true;
        const int sent = protocol->UploadFile(output, QString(), uploadFlag ? 1 : 0);
        jobBusy = false;
        if (sent == Protocol::kJobRefused)
            showTransferFailed();
        result = sent == Protocol::kJobSent;
        if (result && prefs->SaveJobLog && document)
            logJob(QString::fromLocal8Bit(document->controllerFileName));
    } else if (kind == JobKind::Preview) {
        jobBusy = true;
        // The caller may name another parent, so that the preview opens above that window and not
        // above the main one.
        const JobPreviewAnswer answer = runJobPreview(job, jobOrigin, previewParent ? previewParent : this);
        jobBusy = false;
        // Only these three kinds can be run again from the preview with a chosen start point; any
        // other answer ends here.
        const bool rerunKind = answer.action == JobKind::Start || answer.action == JobKind::Send
                               || answer.action == JobKind::Save;
        // A start from the preview meets the controller's own refusals as the Start button does.
        if (answer.accepted && answer.hasStartPoint && rerunKind
            && (answer.action != JobKind::Start || controllerTakesJob(protocol))) {
            std::copy(std::begin(answer.startPoint), std::end(answer.startPoint), previewStartPoint);
            hasPreviewStartPoint = true;
            // The previewed plan is emptied first, because the re-run builds its own from the same
            // shapes and bounds. The pending mark must be set before the call, or buildJob would
            // throw the start point away.
            job->clear();
            previewRerunPending = true;
            buildJob(shapes, bounds, answer.action, startFromMode(), nullptr, nullptr);
            previewRerunPending = false;
        }
    }

    if (!previewRerun && kind != JobKind::Preview && result) {
        if (document && document->hasVariableShapes() && variableText.autoAdvance) {
            variableText.advance();
            refreshVariableTextDock();
        }
        // Layer Z steps move on for galvo drivers only, and like the text only after a job that
        // succeeded.
        if (protocol->IsGalvo())
            advanceLayerZSteps();
    }
    // True only if a program was built and then saved, started or sent. Preview, Prepare and galvo
    // rotary jobs give false even when they went well, so false alone does not mean an error.
    return encoded && result;
}

// Copies device, document and preference values into the setup. It copes with a missing driver,
// device or document: the parts that depend on them are passed over or keep their defaults.
void MainWindow::fillJobSetup(JobSetup &setup, Point2 jobOrigin, float zStart, Rect2 bounds)
{
    Protocol *protocol = appGlobals.protocol;
    DeviceDefinition *device = appGlobals.device;
    setup.startFrom = startFromMode();

    bool rotaryEnabled = false;
    int32_t rotaryAxis = JobSetup::kDefaultRotaryAxis;
    float rotarySteps = JobSetup::kDefaultRotarySteps;
    float rotaryDiameter = JobSetup::kDefaultRotaryDiameter;
    bool rotaryMode = false;
    // getBool also tells whether the setting exists. Without it, or with a driver that has no
    // rotary, the rotary stays off and the default axis, steps and diameter go into the setup.
    if (protocol && protocol->SupportsRotary() && device
        && device->getBool(QStringLiteral("rotaryMode"), rotaryMode)) {
        rotaryEnabled = rotaryMode;
        rotaryAxis = deviceInt(device, "rotaryAxis", rotaryAxis);
        rotarySteps = deviceFloat(device, "rotarySteps", rotarySteps);
        rotaryDiameter = deviceFloat(device, "rotaryDiameter", rotaryDiameter);
    }

    // For a driver without a feeder the feeder fields keep what initialJobSetup gave them.
    if (protocol && protocol->SupportsFeeder() && device) {
        bool enable = deviceBool(device, "Feeder_Enable", false);
        bool feedFirst = deviceBool(device, "Feeder_FeedFirst", false);
        bool feedPause = deviceBool(device, "Feeder_FeedPause", false);
        float delay = deviceFloat(device, "Feeder_FeedDelay", 0.0f);
        int32_t distanceType = deviceInt(device, "Feeder_DistanceType", AutoFeedPrefs::JobHeight);
        float manual = deviceFloat(device, "Feeder_ManualDistance", 0.0f);
        const float adjust = deviceFloat(device, "Feeder_DistanceAdjust", 0.0f);
        int32_t repeat = deviceInt(device, "Feeder_RepeatCount", 0);
        if (document && document->autoFeedPrefs == AutoFeedPrefs()) {
            const AutoFeedPrefs &doc = document->autoFeedPrefs;
            enable = doc.Feeder_Enable;
            feedFirst = doc.Feeder_FeedFirst;
            feedPause = doc.Feeder_FeedPause;
            delay = doc.Feeder_FeedDelay ? 1.0f : 0.0f;
            distanceType = doc.Feeder_DistanceType;
            manual = doc.Feeder_ManualDistance;
            repeat = doc.Feeder_RepeatCount;
        }
        // The base length comes from the distance type, and an unknown type leaves it at 0. The
        // adjustment is then added and may be negative.
        float distance = 0.0f;
        if (distanceType == AutoFeedPrefs::JobHeight)
            distance = bounds.height;
        else if (distanceType == AutoFeedPrefs::YLength)
            distance = device->Height;
        else if (distanceType == AutoFeedPrefs::Manual)
            distance = manual;
        distance += adjust;
        // A feed has to move forward. A job height of 10 with an adjustment of -15 gives -5, so
        // the distance becomes 0 and the feeder and its repeats are switched off.
        if (distance <= 0.0f) {
            distance = 0.0f;
            enable = false;
            repeat = 0;
        }
        setup.feederEnable = enable;
        setup.feedFirst = feedFirst;
        setup.feedPause = feedPause;
        setup.feedDistance = distance;
        setup.feedDelay = delay;
        setup.feedRepeatCount = repeat;
    }

    setup.originX = jobOrigin.x;
    setup.originY = jobOrigin.y;
    if (document) {
        setup.alignH = document->uiPrefs.AlignH;
        setup.alignV = document->uiPrefs.AlignV;
    }
    setup.mirrorX = prefs->ViewMirrorX;
    setup.mirrorY = prefs->ViewMirrorY;
    setup.zStart = zStart;
    setup.rotaryEnabled = rotaryEnabled;
    setup.rotaryAxis = rotaryAxis;
    setup.rotarySteps = rotarySteps;
    setup.rotaryDiameter = rotaryDiameter;
}

// Encodes a finished plan again without sending it. The bytes are dropped at the end, so what
// remains is whatever the driver itself keeps from GenerateCuts.
void MainWindow::generateJobOutput(CutBuilder *plan)
{
    Protocol *protocol = appGlobals.protocol;
    if (!plan || !protocol)
        return;
    jobBusy = true;
    JobSetup setup = initialJobSetup();
    // The plan must have been through buildJob, which stores the origin, start height and bounds
    // read here.
    fillJobSetup(setup, plan->jobOrigin, plan->zStart, plan->jobBounds);
    QByteArray output;
    QRectF bounds = toQRectF(plan->jobBounds);
    QElapsedTimer timer;
    timer.start();
    protocol->GenerateCuts(plan, &setup, output, bounds);
    qDebug().noquote() << "Protocol::GenerateCuts time:" << timer.elapsed() << "ms";
    jobBusy = false;
}

void MainWindow::sendRawData(QByteArray data, bool flag, bool uploadOnly, bool uploadFlag)
{
    Protocol *protocol = appGlobals.protocol;
    if (data.isEmpty() || !protocol)
        return;
    // The flag asks the driver to store the data under the project's controller name.
    const QString name = flag && document ? QString::fromLocal8Bit(document->controllerFileName) : QString();
    if (uploadOnly)
        protocol->UploadFile(data, name, uploadFlag ? 1 : 0);
    else
        protocol->SendJob(data, name, 0);
}

// Sends an existing machine file without building a plan, so bounds and start height are not
// checked. The file is read in full before the document is touched, and a failed read leaves the
// controller name alone.
void MainWindow::sendMachineFile(QWidget *parent, bool uploadOnly)
{
    Protocol *protocol = appGlobals.protocol;
    DeviceDefinition *device = appGlobals.device;
    if (!protocol)
        return;
    MessageBoxes &boxes = MessageBoxes::installed();
    // Stops only if the driver can neither send now nor find a connection; either one is enough to
    // go on.
    if (!protocol->CanSend() && !protocol->IsConnectionAvailable()) {
        boxes.showCriticalMessage(tr("No device found"),
                                  tr("The laser does not appear to be connected to your computer"));
        return;
    }
    const QString type = protocol->GetJobFileType();
    const QString filter = jobFileFilter(type, jobFileExtensions(protocol->GetJobFileFilter(), QString()));
    const QStringList names = boxes.getFileNames(parent, tr("Open %1").arg(type), filter,
                                                 deviceString(device, "LastMachineFilePath"),
                                                 MessageBoxes::OpenOneFile, QString(), QString());
    if (names.isEmpty() || names.first().isEmpty())
        return;
    const QString path = names.first();
    // Remembered as soon as a file is chosen, even if reading it then fails.
    if (device)
        device->setString(QStringLiteral("LastMachineFilePath"), QFileInfo(path).absolutePath());
    // A pipe, a device or a file larger than any job is refused before it could block the
    // window or fill its memory.
    QByteArray data;
    const FileReadResult read = readRegularFile(path, kMaxMachineJobFileBytes, data);
    if (!read.ok()) {
        qWarning().noquote() << "Job: cannot open" << path << read.reason;
        boxes.showCriticalMessage(tr("Open failed"),
                                  tr("%1 was unable to open '%2'").arg(QLatin1String(kAppName), path)
                                      + QStringLiteral(": ") + read.reason);
        return;
    }
    if (data.isEmpty() || !document)
        return;
    // The file goes out under its own name; the project's name is back once it is sent.
    const QByteArray kept = document->controllerFileName;
    // baseName() stops at the first dot, so "part.v2.rd" goes out as "PART". The driver also gets
    // this name as an argument below.
    document->controllerFileName = QFileInfo(path).baseName().toUpper().toLocal8Bit();
    const QString name = QString::fromLocal8Bit(document->controllerFileName);
    // A saved DSP job file is in its controller's transformed form; the driver turns it back.
    const ProtocolDescriptor *descriptor = findProtocolDescriptor(protocol->GetName());
    const int scrambled = descriptor && descriptor->isDSP ? Protocol::kAlreadyScrambled : 0;
    if (uploadOnly)
        protocol->UploadFile(data, name, Protocol::kRunAfterUpload | scrambled);
    else
        protocol->SendJob(data, name, scrambled);
    // Must follow both kinds of sending, or the project would keep the name of the file just sent.
    document->controllerFileName = kept;
}

QByteArray MainWindow::incrementFileName(QByteArray name)
{
    return ::incrementFileName(name);
}

// Asks for a file name and writes the encoded job there with a progress display. False means the
// user cancelled or the write failed; only the failure shows a message.
bool MainWindow::saveJobFile(const QByteArray &output)
{
    Protocol *protocol = appGlobals.protocol;
    DeviceDefinition *device = appGlobals.device;
    MessageBoxes &boxes = MessageBoxes::installed();

    const QString type = protocol->GetJobFileType();
    const QString folder = deviceString(device, "LastMachineFilePath");
    const QString lastFilter = deviceString(device, "LastMachineFileExtension");
    const QString lastExt = deviceString(device, "LastExportExt");
    const QStringList extensions = jobFileExtensions(protocol->GetJobFileFilter(), lastExt);

    QString proposed;
    if (document && !document->filePath.isEmpty()) {
        proposed = QString::fromLocal8Bit(QFileInfo(document->filePath).completeBaseName().toLocal8Bit());
        // A project that was never saved has only a placeholder name, which is not worth
        // proposing.
        if (proposed == QLatin1String(kUntitledPath))
            proposed.clear();
    }
    const QStringList names = boxes.getFileNames(this, tr("Save %1").arg(type), jobFileFilter(type, extensions),
                                                 folder, MessageBoxes::SaveFile, proposed,
                                                 extensions.value(0));
    if (names.isEmpty() || names.first().isEmpty())
        return false;
    QString path = names.first();
    const QFileInfo chosen(path);
    if (device) {
        device->setString(QStringLiteral("LastMachineFilePath"), chosen.absolutePath());
        device->setString(QStringLiteral("LastMachineFileExtension"), lastFilter);
        device->setString(QStringLiteral("LastExportExt"), chosen.suffix());
    }
    QString suffix = chosen.suffix();
    // Works on path itself, so the write below uses the completed name and not the one typed in
    // the chooser.
    ensureFileSuffix(path, suffix, lastFilter);

    jobBusy = true;
    // Whole blocks only: an output of two and a half blocks gives a maximum of 2. The closing call
    // after the write sets the bar to its end in any case.
    const int maximum = int(output.size() / kJobFileBlock);
    QString label = tr("Writing ...");
    showJobFileProgress(0, maximum, label);
    QString error;
    const bool written = writeJobFile(
        path, output,
        [&](int value, const QString &text) {
            label = text;
            showJobFileProgress(value, maximum, label);
        },
        &error);
    showJobFileProgress(maximum, maximum, label);
    delete jobFileProgress;
    // Lowered before the error box, so the window does not count as busy while the user reads it.
    jobBusy = false;
    if (!written) {
        qWarning().noquote() << "Job: cannot write" << path << error;
        boxes.showCriticalMessage(tr("Save failed"),
                                  tr("%1 was unable to write to '%2'").arg(QLatin1String(kAppName), path));
        return false;
    }
    return true;
}
