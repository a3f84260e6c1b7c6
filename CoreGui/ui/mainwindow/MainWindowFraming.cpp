// Framing: the rectangle and outline frames the Frame buttons ask for, handed to the driver with
// the test-fire rules; the live frame galvo devices run in their own dialog; and the move
// panel's fire controls that follow the device's framing settings.

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/ToolModel.h"
#include "document/CutLayerUse.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeIterator.h"
#include "document/text/TextSwitches.h"
#include "document/text/VariableText.h"
#include "laser/Protocol.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "ui/mainwindow/DeviceSettingValues.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/mainwindow/JobStartPrompts.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/preview/FrameAdvanced.h"

#include <QCheckBox>
#include <QDebug>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

namespace {

// The live frame's Start reaches the Start button once the dialog has closed.
constexpr int kQueuedStartMs = 1;
// The material test frames its pattern with only the first option on.
constexpr MainWindow::LiveFrameOptions kCallerShapesOptions{true, false, false, false, false};

// Whether shape's layer lets a frame follow it: none to ask, a tool layer that frames, or an
// output layer.
bool layerFrames(const Shape *shape)
{
    const CutSetting *layer = shape->cutSetting;
    if (!layer)
        return true;
    if (layer->isToolLayer())
        return layer->frame;
    return layer->doOutput;
}

// The non-group shapes inside group, depth first.
QList<Shape *> groupMembers(Shape *group)
{
    QList<Shape *> out;
    Shape *first = static_cast<GroupShape *>(group)->firstChild();
    if (!first)
        return out;
    ShapeIterator it(first);
    do {
        Shape *s = it.current();
        if (s && s->kind() != ShapeKind::Group)
            out.append(s);
    } while (it.next(true));
    return out;
}


// generateJobOutput that answers whether the driver took the plan; a refusal is told once.
bool runFramedPlan(MainWindow &window, CutBuilder *plan)
{
    Protocol *protocol = appGlobals.protocol;
    if (!plan || !protocol)
        return false;
    window.jobBusy = true;
    JobSetup setup = initialJobSetup();
    window.fillJobSetup(setup, plan->jobOrigin, plan->zStart, plan->jobBounds);
    QByteArray output;
    QRectF bounds(double(plan->jobBounds.x), double(plan->jobBounds.y), double(plan->jobBounds.width),
                  double(plan->jobBounds.height));
    const bool taken = protocol->GenerateCuts(plan, &setup, output, bounds);
    window.jobBusy = false;
    if (!taken)
        showTransferFailed();
    return taken;
}

} // namespace

// --- Rectangle and outline frames ---

void MainWindow::frameShapes(const Rect2 &jobBounds, const Rect2 &frameRect, float firePower, bool restoreFire)
{
    const Point2 origin = startFromMode() == JobSetup::StartFromAbsoluteCoords ? Point2{0.0f, 0.0f}
                                                                              : prefs->jobOriginPoint(jobBounds);
    JobSetup setup = initialJobSetup();
    fillJobSetup(setup, origin, 0.0f, jobBounds);
    const float x = frameRect.x;
    const float y = frameRect.y;
    const float right = frameRect.x + frameRect.width;
    const float top = frameRect.y + frameRect.height;
    // frameOutline runs the list backwards, so the head visits (x, top) first.
    const QList<Point2> corners{{x, y}, {right, y}, {right, top}, {x, top}};
    frameOutline(corners, setup, firePower, restoreFire);
}

void MainWindow::frameOutline(const QList<Point2> &points, const JobSetup &setup, float firePower, bool restoreFire)
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || points.isEmpty())
        return;
    const DeviceDefinition *device = appGlobals.device;
    QList<Point2> outline(points.crbegin(), points.crend());

    float speed = appGlobals.toolModel.settings()->jogSpeed();
    if (speed <= 0.0f)
        speed = kDefaultFrameSpeed;

    // A caller's own power is kept; only the test-fire power stands in for none. The beam is
    // on only while the operator's Fire toggle is.
    float power = firePower;
    bool fire = false;
    const float testPower = deviceFloat(device, "LaserFire_Power", 0.0f);
    if (deviceBool(device, "LaserFire_Enable", false) && firePower == 0.0f) {
        if (laserFrameEnabled || (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier))
            power = testPower;
        fire = appGlobals.toolModel.state()->isFiring();
    }

    if (protocol->SupportsContinuousFrame() && deviceBool(device, "ContinuousFrame", false)) {
        runFrameContinuous(outline, setup, speed, power, fire);
    } else if (!protocol->ShowTightFrame(outline, setup, speed, fire ? power : 0.0f, false, false)) {
        qDebug().noquote() << "Frame: the driver did not take the frame";
    }

    if (!restoreFire || !fire)
        return;
    // The frame ends with the beam off; the operator's test fire goes back on.
    const QByteArray text = protocol->FireOnCommand(testPower);
    if (text.isEmpty() || !protocol->SendCommand(text, false)) {
        qDebug().noquote() << "Frame: the test fire could not be switched back on";
        return;
    }
    ToolState *state = appGlobals.toolModel.state();
    state->setFiring(true, nullptr);
    state->setFirePower(testPower, nullptr);
}

void MainWindow::openGalvoFrameDialog()
{
    commitPendingEdits();
    bool secondResult = false;
    runLiveFraming(true, true, true, true, secondResult);
}

// --- Live framing ---

namespace {

// The array copies of the live frame being shown, each with its array, and the machine area
// they were collected in: the window takes fresh copies from the same arrays.
struct LiveFrameCopies
{
    const QHash<Shape *, Shape *> *copyOwner = nullptr;
    Rect2 machine;
};
LiveFrameCopies liveFrameCopies;

} // namespace

void MainWindow::collectFrameShape(Shape *shape, const Rect2 &machineRect, QList<Shape *> &out,
                                   QHash<Shape *, Shape *> &copyOwner, QList<Shape *> &ownedCopies, bool &outside)
{
    if (!shape)
        return;
    const bool isArray = shape->kind() == ShapeKind::Array;
    QList<Shape *> candidates;
    QList<Shape *> copies;
    if (isArray)
        candidates = copies = static_cast<ArrayShape *>(shape)->takeInstances();
    else
        candidates.append(shape);

    for (Shape *candidate : std::as_const(candidates)) {
        const QList<Shape *> members = candidate->kind() == ShapeKind::Group ? groupMembers(candidate)
                                                                            : QList<Shape *>{candidate};
        for (Shape *s : members) {
            if (!layerFrames(s))
                continue;
            if (!machineRect.contains(s->bounds())) {
                outside = true;
                continue;
            }
            out.append(s);
            if (isArray)
                copyOwner.insert(s, shape);
        }
    }
    ownedCopies.append(copies);
}

void MainWindow::runLiveFraming(bool a, bool b, bool c, bool d, bool &secondResult)
{
    const auto setJobOutput = [this](bool on) {
        evaluateVariableText = on;
        if (document)
            document->refreshVariableShapes();
    };
    setJobOutput(true);

    Protocol *protocol = appGlobals.protocol;
    UnboundedAxis unbounded = UnboundedAxis::None;
    bool rotaryOn = false;
    GalvoRotaryConfig config;
    if (protocol && protocol->GetRotaryEnabled(rotaryOn) && rotaryOn && protocol->GetGalvoRotaryConfig(config)) {
        if (config.axis == 0)
            unbounded = UnboundedAxis::X;
        else if (config.axis == 1)
            unbounded = UnboundedAxis::Y;
    }
    const Rect2 machine = jobMachineRect(appGlobals.workspace.machineSize, unbounded);

    QList<Shape *> shapes;
    QHash<Shape *, Shape *> copyOwner;
    QList<Shape *> copies;
    bool outside = false;
    const bool cutSelected = ui->cbCutSelected->isChecked();
    if (cutSelected) {
        for (Shape *s : std::as_const(selection.shapes)) {
            if (s->kind() != ShapeKind::Group) {
                collectFrameShape(s, machine, shapes, copyOwner, copies, outside);
                continue;
            }
            for (Shape *member : groupMembers(s))
                collectFrameShape(member, machine, shapes, copyOwner, copies, outside);
        }
    } else if (document) {
        for (Shape *s : document->allShapes(false))
            collectFrameShape(s, machine, shapes, copyOwner, copies, outside);
    }

    if (!shapes.isEmpty()) {
        LiveFrameAnswer answer;
        {
            const QScopedValueRollback<bool> open(jobDialogOpen, true);
            const QScopedValueRollback<LiveFrameCopies> shown(liveFrameCopies, LiveFrameCopies{&copyOwner, machine});
            answer = runFrameAdvanced(this, shapes, {a, b, b, c, d});
        }
        qDeleteAll(copies);
        setJobOutput(false);
        if (answer.startRequested)
            QTimer::singleShot(kQueuedStartMs, this, &MainWindow::on_pbStart_clicked);
        secondResult = answer.secondResult;
        return;
    }

    qDeleteAll(copies);
    setJobOutput(false);
    MessageBoxes &boxes = MessageBoxes::installed();
    if (cutSelected && selection.shapes.isEmpty()) {
        const bool kept = boxes.showWarningOkOrChoice(
            tr("Nothing Selected"), tr("You have 'Cut Selected Graphics' enabled, but have not selected anything."),
            tr("Turn off Cut Selected"), true);
        if (!kept)
            ui->cbCutSelected->setChecked(false);
    } else if (outside) {
        boxes.showWarningMessage(tr("No shapes in bounds"),
                                 tr("You have no shapes within the work area of your machine set to output."), false,
                                 false);
    } else {
        boxes.showWarningMessage(tr("No Layers set to Output"), tr("You have no layers in your project set to output."),
                                 false, false);
    }
}

void MainWindow::frameShapesAdvanced(QWidget *parent, const QList<Shape *> &shapes, bool &secondResult,
                                     Point2 &offset)
{
    if (shapes.isEmpty())
        return;
    LiveFrameAnswer answer;
    {
        const QScopedValueRollback<bool> open(jobDialogOpen, true);
        answer = runFrameAdvanced(parent ? parent : this, shapes, kCallerShapesOptions);
    }
    secondResult = answer.secondResult;
    offset = answer.offset;
}

MainWindow::LiveFrameAnswer MainWindow::runFrameAdvanced(QWidget *parent, const QList<Shape *> &shapes,
                                                         const LiveFrameOptions &options)
{
    FrameAdvanced dialog(parent ? parent : this);
    dialog.protocol = appGlobals.protocol;
    dialog.makePlan = [this] { return createJobPlan().release(); };
    dialog.buildPlan = [this](CutBuilder *plan) { startJob(JobKind::Prepare, plan); };
    dialog.runPlan = [this](CutBuilder *plan) { return runFramedPlan(*this, plan); };
    dialog.advanceZSteps = [this] { return advanceLayerZSteps(); };
    dialog.planStale = [this] {
        // The job changes with every run: variable text that advances, a fill that turns
        // each run, or layers that step in Z.
        return (variableText.autoAdvance && document && document->hasVariableShapes()) || anyLayerRotatesFill()
               || hasLayerZSteps();
    };
    dialog.refreshVariableShapes = [this] {
        evaluateVariableText = true;
        if (document)
            document->refreshVariableShapes();
    };
    // Array copies and other shapes outside the document are framed where they are, never moved.
    QSet<Shape *> excluded;
    for (Shape *s : shapes) {
        Shape *top = s;
        while (top->parent)
            top = top->parent;
        if (!top->ownerDocument)
            excluded.insert(s);
    }
    QSet<Shape *> copies;
    QList<Shape *> arrays;
    if (const QHash<Shape *, Shape *> *owners = liveFrameCopies.copyOwner) {
        for (Shape *s : shapes) {
            Shape *array = owners->value(s);
            if (!array)
                continue;
            copies.insert(s);
            if (!arrays.contains(array))
                arrays.append(array);
        }
    }
    if (!arrays.isEmpty()) {
        const Rect2 machine = liveFrameCopies.machine;
        dialog.collectCopies = [this, arrays, machine](QList<Shape *> &made) {
            QList<Shape *> framed;
            QHash<Shape *, Shape *> owners;
            bool outside = false;
            for (Shape *array : arrays)
                collectFrameShape(array, machine, framed, owners, made, outside);
            return framed;
        };
    }
    dialog.configure(options[0], options[1], options[2], options[3], options[4]);
    dialog.setShapes(shapes, excluded, copies);
    dialog.startFraming();
    LiveFrameAnswer answer;
    answer.result = dialog.exec();
    answer.startRequested = dialog.startAfterClose;
    answer.secondResult = dialog.startRequested;
    answer.offset = dialog.offset;
    return answer;
}

// --- Fire controls ---

void MainWindow::applyLaserFireOptions(DeviceDefinition *device)
{
    Protocol *protocol = appGlobals.protocol;
    laserFrameEnabled = false;
    bool fireEnabled = false;
    float power = 0.0f;
    if (protocol && protocol->SupportsLaserFire()) {
        fireEnabled = deviceBool(device, "LaserFire_Enable", false);
        power = deviceFloat(device, "LaserFire_Power", 0.0f);
        laserFrameEnabled = deviceBool(device, "LaserFrame_Enable", false);
    }
    movePanel.fireVisible = fireEnabled;
    movePanel.firePower = power;

    bool jogVisible = protocol && protocol->SupportsContinuousJog();
    // GRBL jogs continuously only through its "$J=" command, which the device must enable.
    if (jogVisible && protocol->IsGrbl() && !deviceBool(device, "EnableGrblJCommand", false))
        jogVisible = false;
    movePanel.jogContinuousVisible = jogVisible;
    movePanel.jogContinuousChecked = device && device->JogContinuous;
    applyMovePanelState(movePanel);
}
