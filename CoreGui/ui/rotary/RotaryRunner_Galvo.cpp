/*
 * Marks a job around a turning object by cutting it into slices and turning the rotary between
 * them. Start rebuilds a stale plan, reads the form, lets the planner cut the slices and starts a
 * zero-delay timer. On its ticks runStep goes Turn, WaitTurn, Mark and WaitMark for a slice, then
 * Return and WaitReturn, and finish cleans up. The form shows lengths in display units, while
 * config and positionMm are in mm, so values pass through lengthFactor on the way in and out.
 * Slice targets are absolute step counts, and positionSteps remembers where the rotary stood
 * before the run.
 */
#include "ui/rotary/RotaryRunner_Galvo.h"

#include "core/AppGlobals.h"
#include "core/DisplayUnits.h"
#include "core/MessageBoxes.h"
#include "core/MillisecondClock.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapeops/ConvexHull.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "planning/BandSlicing.h"
#include "laser/Protocol.h"
#include "laser/galvo/GalvoSequence.h"
#include "laser/galvo/Protocol_Galvo.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/rotary/RotaryRunner_Frame.h"
#include "ui/rotary/RotarySetupDialog_Galvo.h"
#include "ui/rotary/Ui_RotaryRunner_Frame.h"
#include "ui/rotary/GalvoRefusal.h"
#include "ui/rotary/Ui_RotaryRunner_Galvo.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRectF>
#include <QShowEvent>
#include <QThread>
#include <QTimerEvent>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The jog distance is kept in the device definition in mm, whatever unit the form shows.
const QString kJogKey = QStringLiteral("rotaryJogIncrement");

// The form's length fields in mm: range and step; precision power 3.
constexpr int kLengthPower = 3;
struct LengthRange
{
    float min;
    float max;
    float step;
};
constexpr LengthRange kSplitRange{0.01f, 100.0f, 1.0f};
constexpr LengthRange kOverlapRange{0.0f, 5.0f, 0.0f};
constexpr LengthRange kDiameterRange{0.0f, 1000.0f, 5.0f};
constexpr LengthRange kMaxShapeRange{0.01f, 100.0f, 1.0f};
constexpr LengthRange kCentreRange{0.0f, 600.0f, 1.0f};
constexpr LengthRange kJogRange{0.0f, 1000.0f, 2.5f};

// The temporary plan's job set-up: absolute coordinates, aligned as the galvo expects them.
constexpr int32_t kAlignH = 0;
constexpr int32_t kAlignV = 2;
constexpr int32_t kListRotaryAxis = 1;
constexpr float kListRotarySteps = 360.0f;
constexpr float kListRotaryDiameter = 50.0f;

// Framing: the sources' conversion tolerance, the chord depth allowed below the surface and
// the line drawn in centre mode from this far inside the workspace's edges (mm).
constexpr double kFrameTolerance = 0.05;
constexpr float kChordDepth = 1.5f;
constexpr int kMinChords = 3;
constexpr float kCentreLineInset = 10.0f;

constexpr int kMmDecimals = 3;
constexpr int kInchDecimals = 5;

const DisplayUnits &units()
{
    return appGlobals.deviceUnits;
}

int unitDecimals()
{
    return units().lengthFactor == 1.0f ? kMmDecimals : kInchDecimals;
}

// A whole step count (halves away from zero) of a finite value in int range; false otherwise.
bool wholeSteps(double steps, int &out)
{
    // Range and finiteness are tested before the cast, since converting a double that does not fit
    // an int is undefined in C++. On false, out keeps its old value.
    if (!std::isfinite(steps))
        return false;
    const double r = std::round(steps);
    if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
        return false;
    out = static_cast<int>(r);
    return true;
}

// The list carries fixed rotary values, not those in config, because the turning is done by
// separate axis moves between the lists. rotaryOn is true for a slice's list and false for the
// closing one.
JobSetup listSetup(bool rotaryOn)
{
    JobSetup setup;
    setup.originX = 0.0f;
    setup.originY = 0.0f;
    setup.startFrom = JobSetup::StartFromAbsoluteCoords;
    setup.alignH = kAlignH;
    setup.alignV = kAlignV;
    setup.mirrorX = false;
    setup.mirrorY = false;
    setup.zStart = 0.0f;
    setup.rotaryEnabled = rotaryOn;
    setup.rotaryAxis = kListRotaryAxis;
    setup.rotarySteps = kListRotarySteps;
    setup.rotaryDiameter = kListRotaryDiameter;
    return setup;
}

} // namespace

RotaryRunner_Galvo::RotaryRunner_Galvo(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui_RotaryRunner_Galvo>()), ownClock(std::make_unique<MillisecondClock>()),
      clock(ownClock.get())
{
    ui->setupUi(this);
    const DisplayUnits &u = units();
    const struct
    {
        QDoubleSpinBox *box;
        LengthRange range;
    } boxes[] = {{ui->sbSplitSize, kSplitRange},       {ui->sbOverlap, kOverlapRange},
                 {ui->sbObjDiameter, kDiameterRange},  {ui->sbMaxShapeSize, kMaxShapeRange},
                 {ui->sbOutputCenter, kCentreRange},   {ui->sbJogDist, kJogRange}};
    for (const auto &b : boxes) {
        // Signals are held back because a valueChanged slot such as on_sbSplitSize_valueChanged
        // writes the field into config, and setting a range can change the value.
        const QSignalBlocker quiet(b.box);
        u.setupLengthSpinBox(b.box, b.range.min, b.range.max, b.range.step, kLengthPower);
        b.box->setSuffix(u.lengthAbbrev);
    }
    {
        const QSignalBlocker quiet(ui->sbJogDist);
        ui->sbJogDist->setValue(double(kDefaultJogMm * u.lengthFactor));
    }
    if (appGlobals.prefs && appGlobals.prefs->NoStartKeyboardFocus)
        ui->pbStart->setFocusPolicy(Qt::NoFocus);
}

RotaryRunner_Galvo::~RotaryRunner_Galvo()
{
    if (runTimer)
        killTimer(runTimer);
    if (inputTimer)
        killTimer(inputTimer);
    // A window destroyed in the middle of a run must not leave the shared flag raised.
    if (state != Idle)
        galvoRunnerOpen = false;
}

void RotaryRunner_Galvo::setClock(MillisecondClock *c)
{
    clock = c ? c : ownClock.get();
}

float RotaryRunner_Galvo::lengthFactor() const
{
    return units().lengthFactor;
}

float RotaryRunner_Galvo::deviceSize(bool alongX) const
{
    // The protocol's own device goes before the window's. With neither the size is 0, and so is
    // the half workspace derived from it.
    const DeviceDefinition *d = protocol && protocol->device() ? protocol->device() : device;
    if (!d)
        return 0.0f;
    return alongX ? d->Width : d->Height;
}

// --- Settings ---

void RotaryRunner_Galvo::loadSettings()
{
    const float f = lengthFactor();
    // Remembers whether config really came from the driver. saveSettings writes it back only then,
    // so a failed read cannot replace the stored settings with this window's defaults.
    settingsRead = protocol && protocol->GetGalvoRotaryConfig(config);
    if (!settingsRead)
        qDebug().noquote() << "Failed to retrieve rotary settings";
    ui->sbSplitSize->setValue(double(config.splitSize * f));
    ui->sbOverlap->setValue(double(config.splitOverlap * f));
    ui->sbObjDiameter->setVisible(config.isChuck);
    ui->lblObjDiameter->setVisible(config.isChuck);
    if (config.isChuck)
        ui->sbObjDiameter->setValue(double(config.diameter * f));
    ui->sbMaxShapeSize->setValue(double(config.maxShapeSize * f));
    // -1 stands for a centre not chosen yet and becomes the middle of the device along the
    // rotary's axis, 55 on a device of 110 mm.
    if (config.outputCenter == -1.0f)
        config.outputCenter = deviceSize(config.axis == 0) / 2.0f;
    ui->sbOutputCenter->setValue(double(config.outputCenter * f));

    positionSteps = 0;
    if (protocol)
        protocol->ReadExternalAxisPosition(0, kHomeTimeoutMs, positionSteps);
    circumference = RotarySlicePlanner::circumferenceOf(config.diameter);
    // Steps become turns and turns become length on the surface: 800 steps at 3200 per turn on a
    // circumference of 160 mm are 40 mm. Without steps per turn the position is 0.
    positionMm = config.stepsPerUnit != 0.0f ? float(positionSteps) / config.stepsPerUnit * circumference : 0.0f;
    showPosition(positionMm);

    ui->cbRunWholeShapes->setChecked(config.splitByShape);
    ui->sbMaxShapeSize->setEnabled(config.splitByShape);
    ui->rbRunByShapes->setChecked(!config.runWholeSlice);
    ui->rbRunBySlices->setChecked(config.runWholeSlice);
    checkSplitSize();
}

void RotaryRunner_Galvo::saveSettings()
{
    const float f = lengthFactor();
    if (settingsRead) {
        // Only a chuck shows the diameter field; for another rotary the hidden field must not
        // overwrite the stored diameter.
        if (config.isChuck)
            config.diameter = float(ui->sbObjDiameter->value()) / f;
        config.splitSize = float(ui->sbSplitSize->value()) / f;
        config.splitOverlap = float(ui->sbOverlap->value()) / f;
        config.maxShapeSize = float(ui->sbMaxShapeSize->value()) / f;
        config.outputCenter = float(ui->sbOutputCenter->value()) / f;
        config.splitByShape = ui->cbRunWholeShapes->isChecked();
        config.runWholeSlice = ui->rbRunBySlices->isChecked();
        if (protocol)
            protocol->SetGalvoRotaryConfig(config);
    }
    // Saved even when the rotary settings could not be read, since the jog distance belongs to the
    // device and not to config.
    if (device)
        device->setFloat(kJogKey, float(ui->sbJogDist->value()) / f);
}

void RotaryRunner_Galvo::checkSplitSize()
{
    circumference = RotarySlicePlanner::circumferenceOf(config.diameter);
    // One motor step is the finest turn there is. A circumference of 160 mm and 3200 steps give
    // 0.05 mm, so a split size of 0.01 mm brings up the message and 0.05 mm does not.
    const float mmPerStep = circumference / config.stepsPerUnit;
    if (mmPerStep <= config.splitSize) {
        ui->lblStatus->clear();
        return;
    }
    ui->lblStatus->setText(tr("Smallest possible split size is %1 %2")
                               .arg(QString::number(double(mmPerStep * lengthFactor()), 'f', unitDecimals()),
                                    units().lengthAbbrev));
}

void RotaryRunner_Galvo::showPosition(float mm)
{
    ui->lblPosition->setText(QStringLiteral("Pos: %0%1").arg(
        QString::number(double(mm * lengthFactor()), 'f', unitDecimals()), units().lengthAbbrev));
}

// --- Show and timers ---

void RotaryRunner_Galvo::showEvent(QShowEvent *)
{
    if (!firstShow)
        return;
    firstShow = false;
    if (device) {
        float jog = kDefaultJogMm;
        device->getFloat(kJogKey, jog);
        ui->sbJogDist->setValue(double(jog * lengthFactor()));
    }
    // The layer check reads the form's fields, so the settings have to be in them first. The input
    // poll starts last: no board input is picked up while the warning box is open.
    loadSettings();
    on_pbSanityCheck_clicked();
    inputTimer = startTimer(kInputPollMs, Qt::CoarseTimer);
}

void RotaryRunner_Galvo::timerEvent(QTimerEvent *event)
{
    if (runTimer && event->timerId() == runTimer) {
        runStep();
        return;
    }
    if (!inputTimer || event->timerId() != inputTimer)
        return;
    // The inputs come from the program's current protocol, not from the member the run uses.
    Protocol *current = appGlobals.protocol;
    if (!current)
        return;
    // The first input that answers ends the poll; a disabled button drops it.
    const auto queue = [this](QPushButton *button, const char *slot) {
        // Queued, so the timer event is over before the slot opens a box or a modal window. The
        // slot is found by its name at run time, so a renamed slot needs its string changed too.
        if (button->isEnabled())
            QMetaObject::invokeMethod(this, slot, Qt::QueuedConnection);
    };
    // Stop is asked first and wins over the other two inputs in the same tick.
    if (current->ExternalStopTriggered())
        queue(ui->pbStop, "on_pbStop_clicked");
    else if (current->ExternalFrameTriggered())
        queue(ui->pbFrame, "on_pbFrame_clicked");
    else if (current->ExternalStartTriggered())
        queue(ui->pbStart, "on_pbStart_clicked");
}

void RotaryRunner_Galvo::reject()
{
    // QDialog sends both Escape and the title bar's close button through reject, so this keeps the
    // window open during a run, alongside the disabled Close button.
    if (state != Idle)
        return;
    QDialog::reject();
}

// --- Jogs ---

void RotaryRunner_Galvo::jogTo(float mm)
{
    if (!protocol)
        return;
    circumference = RotarySlicePlanner::circumferenceOf(config.diameter);
    // A rotary without a usable circumference has no step for any length: nothing moves.
    if (!(std::isfinite(circumference) && circumference > 0.0f))
        return;
    int steps = 0;
    // A length whose step count is not finite or does not fit an int leaves position and motor
    // alone.
    if (!wholeSteps(double(mm) / double(circumference) * double(config.stepsPerUnit), steps))
        return;
    positionMm = mm;
    positionSteps = steps;
    if (!protocol->MoveExternalAxis(0, config.minSpeed, config.maxSpeed, config.accelTimeMs, positionSteps, false))
        showRefusedMove();
    showPosition(positionMm);
}

void RotaryRunner_Galvo::showRefusedMove()
{
    ui->lblStatus->setText(GalvoRefusal::text(protocol, tr("The move")));
}

void RotaryRunner_Galvo::on_pbJogPos_clicked()
{
    jogTo(positionMm + float(ui->sbJogDist->value()) / lengthFactor());
}

void RotaryRunner_Galvo::on_pbJogNeg_clicked()
{
    jogTo(positionMm - float(ui->sbJogDist->value()) / lengthFactor());
}

void RotaryRunner_Galvo::on_pbJogZero_clicked()
{
    positionMm = 0.0f;
    positionSteps = 0;
    // The last argument false makes 0 a target, so the rotary turns back to its zero.
    if (protocol && !protocol->MoveExternalAxis(0, config.minSpeed, config.maxSpeed, config.accelTimeMs, 0, false))
        showRefusedMove();
    showPosition(positionMm);
}

void RotaryRunner_Galvo::on_pbSetZero_clicked()
{
    positionMm = 0.0f;
    positionSteps = 0;
    // With true the 0 is a distance: the rotary stays where it stands, and the window counts that
    // place as zero.
    if (protocol && !protocol->MoveExternalAxis(0, config.minSpeed, config.maxSpeed, config.accelTimeMs, 0, true))
        showRefusedMove();
    showPosition(positionMm);
}

// --- The form's fields ---

void RotaryRunner_Galvo::on_cbRunWholeShapes_stateChanged(int arg1)
{
    ui->sbMaxShapeSize->setEnabled(arg1 != 0);
}

void RotaryRunner_Galvo::on_sbSplitSize_valueChanged(double value)
{
    config.splitSize = float(value) / lengthFactor();
    checkSplitSize();
}

void RotaryRunner_Galvo::on_sbObjDiameter_valueChanged(double value)
{
    // The circumference is taken from config.diameter, so only a chuck's value changes the
    // smallest step checked below.
    if (config.isChuck)
        config.diameter = float(value) / lengthFactor();
    else
        config.objDiameter = float(value) / lengthFactor();
    checkSplitSize();
}

// Start calls this before it plans, so the run uses what the form shows at that moment. The
// circumference has to follow the diameter, as it is computed from it.
void RotaryRunner_Galvo::readRunFields()
{
    const float f = lengthFactor();
    config.splitSize = float(ui->sbSplitSize->value()) / f;
    config.splitOverlap = float(ui->sbOverlap->value()) / f;
    if (config.isChuck)
        config.diameter = float(ui->sbObjDiameter->value()) / f;
    circumference = RotarySlicePlanner::circumferenceOf(config.diameter);
    config.outputCenter = float(ui->sbOutputCenter->value()) / f;
    // The size the field shows is the one the run slices with.
    config.maxShapeSize = float(ui->sbMaxShapeSize->value()) / f;
    config.runWholeSlice = ui->rbRunBySlices->isChecked();
    config.splitByShape = ui->cbRunWholeShapes->isChecked();
}

// --- The layer check ---

QString RotaryRunner_Galvo::sanityReport()
{
    // Without a plan the report is empty, and the caller shows no box for an empty one.
    if (!plan)
        return {};
    const float f = lengthFactor();
    config.splitSize = float(ui->sbSplitSize->value()) / f;
    config.splitOverlap = float(ui->sbOverlap->value()) / f;
    if (config.isChuck)
        config.diameter = float(ui->sbObjDiameter->value()) / f;
    config.splitByShape = ui->cbRunWholeShapes->isChecked();
    circumference = RotarySlicePlanner::circumferenceOf(config.diameter);
    const float oneStep = circumference / config.stepsPerUnit;
    // The rotary cannot turn by less than one step, so the larger value counts: a step of 0.05 mm
    // and a split size of 1 mm give 1 mm.
    effectiveStep = oneStep > config.splitSize ? oneStep : config.splitSize;

    QString report;
    for (CutSetting *layer : std::as_const(plan->jobSettings)) {
        // mainSubLayer is asked for only when the layer has sub-layers.
        if (!layer || layer->subLayers.isEmpty())
            continue;
        const SubLayer &main = layer->mainSubLayer();
        if (main.type != CutType::Fill && main.type != CutType::Image)
            continue;
        const QString name = layer->name;
        const int sub = layer->sourceSubLayer;
        // Running whole shapes keeps a shape in one piece, which does not fit a fill that scans
        // several shapes together.
        if (config.splitByShape && main.scanOpt != ScanOpt::Individual)
            report += tr("Layer %0 sub %1 is not set to fill shapes individually,\n    but your rotary is set to "
                         "run whole shapes.\n\n")
                          .arg(name)
                          .arg(sub);
        // The scan direction matters for short bands only: lines along the rotation would be cut
        // at the band edges. The angles are compared exactly, so 45 degrees raises no warning on
        // either axis.
        const bool shortBands = effectiveStep <= kScanCheckStepMm;
        if (shortBands && config.axis == 0 && (main.angle == 0.0f || main.angle == 180.0f))
            report += tr("Layer %0 sub %1 is scanning horizontally, along the direction\n   of rotation - it would "
                         "work better to use a scan angle of 90 or 270\n\n")
                          .arg(name)
                          .arg(sub);
        if (shortBands && config.axis == 1 && (main.angle == 90.0f || main.angle == 270.0f))
            report += tr("Layer %0 sub %1 is scanning vertically, along the direction\n   of rotation - it would "
                         "work better to use a scan angle of 0 or 180\n\n")
                          .arg(name)
                          .arg(sub);
    }
    return report;
}

void RotaryRunner_Galvo::on_pbSanityCheck_clicked()
{
    const QString report = sanityReport();
    if (!report.isEmpty())
        MessageBoxes::installed().showWarningMessage(tr("Possible issues found"), report, false, false);
}

// --- The run ---

void RotaryRunner_Galvo::closeEnabled(bool on)
{
    if (QPushButton *close = ui->buttonBox->button(QDialogButtonBox::Close))
        close->setEnabled(on);
}

void RotaryRunner_Galvo::showPaused(bool on)
{
    ui->pbPause->setText(on ? tr("Resume") : tr("Pause"));
}

bool RotaryRunner_Galvo::doorBlocks()
{
    if (!protocol->IsDoorOpen())
        return false;
    MessageBoxes::installed().showCriticalMessage(tr("Cannot start with door open"),
                                                  tr("Please close door / check the door switch and try again"));
    return true;
}

bool RotaryRunner_Galvo::rebuildPlan()
{
    return window && window->rebuildRotaryPlan(plan, sourceShapes);
}

bool RotaryRunner_Galvo::planGoesStale()
{
    if (!window)
        return false;
    // Both are asked, in this order: the first advances the variable text.
    const bool advanced = window->advanceVariableText();
    const bool turning = window->hasAnglePerPassLayers();
    return advanced || turning;
}

void RotaryRunner_Galvo::runSetup()
{
    RotarySetupDialog_Galvo setup(this);
    setup.protocol = protocol;
    setup.device = device;
    setup.hideEnable = true;
    setup.exec();
}

void RotaryRunner_Galvo::on_pbSetup_clicked()
{
    // Saved first so that the set-up window finds the form's values in the driver, and loaded
    // afterwards so that the form shows what was set there.
    saveSettings();
    runSetup();
    loadSettings();
}

void RotaryRunner_Galvo::on_RotaryRunner_Galvo_finished(int)
{
    saveSettings();
}

// Counts the flat chords that go round the object when the middle of a chord may lie 1.5 mm below
// the surface. The half angle of such a chord is acos((r - 1.5) / r). For a diameter of 100 mm
// that is acos(0.97), about 0.2456 rad, and a full turn takes 12.8 chords, rounded up to 13.
int RotaryRunner_Galvo::chordCount(float diameter)
{
    const double r = double(diameter) / 2.0;
    // At a radius of 1.5 mm or less the allowed depth reaches the middle, so the smallest count is
    // used. Written as a negated test, it also catches a radius that is not a number.
    if (!(r > double(kChordDepth)))
        return kMinChords;
    const double chords = std::ceil(2.0 * M_PI / (2.0 * std::acos((r - double(kChordDepth)) / r)));
    // For a huge radius the angle can round to 0 and the division gives infinity, which must not
    // be cast to int.
    if (!std::isfinite(chords))
        return kMinChords;
    return std::max(kMinChords, int(chords));
}

bool RotaryRunner_Galvo::buildFrameSlices(QList<FrameSlice> &out)
{
    out.clear();
    if (!plan || !protocol)
        return false;
    // The sources, each once, converted to paths this procedure owns.
    std::vector<std::unique_ptr<Shape>> converted;
    QList<Shape *> paths;
    QSet<Shape *> seen;
    for (Shape *source : std::as_const(plan->sourceOf)) {
        // One source can stand behind several entries of the plan, and taking it once is enough
        // for an outline.
        if (!source || seen.contains(source) || !source->outlinePath())
            continue;
        seen.insert(source);
        QList<Shape *> made;
        source->appendSubpaths(made, kFrameTolerance);
        for (Shape *m : std::as_const(made)) {
            converted.emplace_back(m);
            paths.append(m);
        }
    }
    // Has to come before front() below, which needs at least one path.
    if (paths.isEmpty())
        return false;
    Rect2 bounds = paths.front()->bounds();
    for (Shape *p : std::as_const(paths))
        bounds.unite(p->bounds());

    const float f = lengthFactor();
    config.splitSize = float(ui->sbSplitSize->value()) / f;
    config.splitOverlap = float(ui->sbOverlap->value()) / f;
    if (config.isChuck)
        config.diameter = float(ui->sbObjDiameter->value()) / f;
    else
        config.objDiameter = float(ui->sbObjDiameter->value()) / f;
    config.outputCenter = float(ui->sbOutputCenter->value()) / f;
    protocol->SetGalvoRotaryConfig(config);

    const bool alongX = config.axis == 0;
    // The margin is taken off the start and added twice to the size, so it lies on both sides of
    // the job.
    const float boundsStart = (alongX ? bounds.x : bounds.y) - RotarySlicePlanner::kBoundsMargin;
    const float boundsSize = (alongX ? bounds.width : bounds.height) + 2.0f * RotarySlicePlanner::kBoundsMargin;
    halfWorkspace = deviceSize(alongX) / 2.0f;
    circumference = RotarySlicePlanner::circumferenceOf(config.diameter);

    RotarySlicePlanner placer;
    placer.config = config;
    placer.circumference = circumference;
    placer.positionSteps = positionSteps;
    placer.halfWorkspace = halfWorkspace;
    placer.wrapSteps = RotarySlicePlanner::wrapStepsFor(config.stepsPerUnit);
    // A rotary that cannot be placed has no slice positions to turn to.
    if (!placer.canPlace())
        return false;

    // Frames are usually much wider than marking slices, so there are fewer to step through. A
    // diameter of 100 mm gives 314.16 / 13, about 24.2 mm; a split size of 1 mm is widened to
    // that, and a job 100 mm long needs 5 frames.
    const float width = std::max(config.splitSize, circumference / float(chordCount(config.diameter)));
    const int n = int(std::ceil(boundsSize / width));
    for (int k = 0; k < n; ++k) {
        // Bands are counted from the middle of the workspace, hence the half workspace taken off
        // here and added again in shift below.
        RotarySlice band(float(k) * width + boundsStart - halfWorkspace, 0.0f);
        band.to = band.from + width;
        placer.placeSlice(band);
        FrameSlice slice;
        slice.from = band.from;
        slice.to = band.to;
        slice.centre = band.centre;
        slice.steps = band.steps;
        slice.stepPosition = band.stepPosition;
        slice.stepError = band.stepError;
        // Leads back to design coordinates and adds the rounding error of the step position, so
        // the cut follows where the rotary can really stand.
        const float shift = halfWorkspace + band.stepError;
        QList<Shape *> pieces;
        sliceShapesToBand(paths, band.from + shift, band.to + shift, alongX, pieces);
        ConvexHull hull;
        for (Shape *piece : std::as_const(pieces))
            if (PathShape *outline = piece->outlinePath())
                hull.addPoints(outline->verts);
        // The cut pieces belong to this loop and are deleted before the next band.
        qDeleteAll(pieces);
        hull.compute();
        // Moves the band to the output centre. With a half workspace of 55, a band centre of 10,
        // no step error and an output centre of 60, the offset is 5: the band's middle lies at 65
        // in the design and is traced at 60.
        const float offset = band.centre + band.stepError - (config.outputCenter - halfWorkspace);
        for (Point2 p : std::as_const(hull.hull)) {
            if (alongX)
                p.x -= offset;
            else
                p.y -= offset;
            slice.outline.append(p);
        }
        out.append(slice);
    }
    // Empty outlines go, as long as more than one slice remains.
    for (qsizetype i = 0; i < out.size() && out.size() > 1;) {
        // The index stays after a removal, because the next slice has moved into this place.
        if (out[i].outline.isEmpty())
            out.removeAt(i);
        else
            ++i;
    }
    return true;
}

void RotaryRunner_Galvo::runFramer(RotaryRunner_Frame &framer)
{
    framer.exec();
}

void RotaryRunner_Galvo::on_pbFrame_clicked()
{
    if (!plan || !protocol)
        return;
    // Framing cuts up the plan's shapes, so a stale plan is rebuilt here just as Start does it.
    if (!planValid) {
        if (!rebuildPlan()) {
            ui->pbStart->setEnabled(true);
            return;
        }
        planValid = true;
    }
    QList<FrameSlice> frames;
    if (!buildFrameSlices(frames)) {
        ui->lblStatus->setText(tr("Nothing to mark"));
        return;
    }
    RotaryRunner_Frame framer(this);
    framer.protocol = protocol;
    framer.config = config;
    framer.slices = frames;
    framer.sliceCount = int(frames.size());
    framer.centreMode = false;
    framer.centre = 0.0f;
    framer.centreOffset = 0.0f;
    framer.centreAxis = 0;
    runFramer(framer);
}

void RotaryRunner_Galvo::on_pbShowCenter_clicked()
{
    const float f = lengthFactor();
    const float c = float(ui->sbOutputCenter->value()) / f;
    config.outputCenter = c;
    const float w = appGlobals.workspace.workspaceSize.x;
    FrameSlice line;
    // The line runs across the direction of rotation. With a workspace of 110 it goes from 10 to
    // 100, at the height c for an axis other than 0 and at x = c for axis 0.
    if (config.axis != 0)
        line.outline = {Point2{kCentreLineInset, c}, Point2{w - kCentreLineInset, c}};
    else
        line.outline = {Point2{c, kCentreLineInset}, Point2{c, w - kCentreLineInset}};
    // Repeating the first point closes the outline, so the pointer is led back to its start.
    line.outline.append(line.outline.front());

    RotaryRunner_Frame framer(this);
    framer.protocol = protocol;
    framer.config = config;
    framer.slices = {line};
    framer.sliceCount = 1;
    framer.centreMode = true;
    framer.centre = c;
    framer.centreOffset = 0.0f;
    framer.centreAxis = config.axis;
    framer.form()->pbPrevSlice->setText(QStringLiteral("<<"));
    framer.form()->pbPrevSlice->setToolTip(tr("Click to decrease  (hold Shift or Ctrl to adjust amount)"));
    framer.form()->pbNextSlice->setText(QStringLiteral(">>"));
    framer.form()->pbNextSlice->setToolTip(tr("Click to increase  (hold Shift or Ctrl to adjust amount)"));
    runFramer(framer);
    // Taken over however the window was closed; it has no way to discard the shift.
    ui->sbOutputCenter->setValue(double((framer.centreOffset + framer.centre) * f));
}

void RotaryRunner_Galvo::on_pbStart_clicked()
{
    if (!protocol || !plan || state != Idle)
        return;
    if (doorBlocks())
        return;
    // Also drops the board's start input, since the poll presses enabled buttons only.
    ui->pbStart->setEnabled(false);
    if (!planValid) {
        if (!rebuildPlan()) {
            ui->pbStart->setEnabled(true);
            return;
        }
        planValid = true;
    }
    galvoRunnerOpen = true;

    readRunFields();
    protocol->SetGalvoRotaryConfig(config);
    halfWorkspace = deviceSize(config.axis == 0) / 2.0f;

    // The planner works from its own copy of these values, so they are set after readRunFields and
    // before plan.
    planner.config = config;
    planner.circumference = circumference;
    planner.positionSteps = positionSteps;
    planner.halfWorkspace = halfWorkspace;
    const bool planned = planner.plan(plan->output);
    effectiveStep = planner.effectiveStep;
    if (!planned) {
        // No slice, no usable rotary or no path to mark: no run starts and nothing moves.
        galvoRunnerOpen = false;
        ui->pbStart->setEnabled(true);
        ui->lblStatus->setText(tr("Nothing to mark"));
        return;
    }

    sliceCount = int(planner.slices.size());
    sliceIndex = 0;
    currentSteps = positionSteps;
    // Stop pressed while no run is on leaves its flags set; uncleared, they would end the new run
    // at once.
    stoppedByUser = false;
    stopRequested = false;
    pauseRequested = false;
    listRefused = false;
    if (!runTimer)
        runTimer = startTimer(0, Qt::CoarseTimer);
    state = Begin;
    closeEnabled(false);
}

// Gives the design point that the middle of the laser field stands for while this slice is marked.
// With a half workspace of 55, a slice centre of 10, no step error and an output centre of 60,
// that is 60. The slice's middle, at 65 in the design, then falls 5 mm past the field's middle,
// which is the output centre.
QPointF RotaryRunner_Galvo::fieldCentreFor(const RotarySlice &slice) const
{
    QPointF centre(deviceSize(true) / 2.0f, deviceSize(false) / 2.0f);
    const float along = slice.centre + halfWorkspace + slice.stepError - (config.outputCenter - halfWorkspace);
    if (config.axis == 0)
        centre.setX(double(along));
    else
        centre.setY(double(along));
    return centre;
}

// Needs a protocol. The bytes and bounds are dropped; callers learn only whether the driver took
// the list.
bool RotaryRunner_Galvo::buildList(CutBuilder *list, bool rotaryOn, QPointF centre)
{
    JobSetup setup = listSetup(rotaryOn);
    QByteArray bytes;
    QRectF bounds;
    return protocol->BuildGalvoJob(list, &setup, bytes, bounds, centre);
}

void RotaryRunner_Galvo::markSlice(RotarySlice &slice)
{
    // A slice without shapes sends no list, and the run goes on to the next one.
    if (!slice.shapes.isEmpty()) {
        // The temporary plan borrows the job's layers and the slice's shapes and gives both back.
        CutBuilder list;
        list.jobSettings = plan->jobSettings;
        list.output = slice.shapes;
        const bool built = buildList(&list, true, fieldCentreFor(slice));
        // Emptied before list goes out of scope, so the temporary plan holds none of the borrowed
        // layers and shapes when it is destroyed.
        list.output.clear();
        list.jobSettings.clear();
        // A list the driver refused was never marked: the run ends as a stop ends it.
        if (!built)
            listRefused = true;
    }
    // The clipped pieces belong to the slice and go even when the list was refused. shapes is
    // emptied with them, so it cannot point at deleted ones.
    qDeleteAll(slice.clippedShapes);
    slice.clippedShapes.clear();
    slice.shapes.clear();
}

void RotaryRunner_Galvo::updateElapsedTime()
{
    if (paused)
        return;
    const double before = elapsedSeconds;
    // elapsedBase holds the seconds up to the last pause and clockStart the moment of the last
    // resume. A pause at 40 s followed by 5 s of marking gives 45 s, however long the pause was.
    elapsedSeconds = double(clock->nowMs() - clockStart) / 1000.0 + elapsedBase;
    const qint64 s = qint64(std::floor(elapsedSeconds));
    // Ticks come far more often than seconds, so the label is rewritten only when the whole second
    // changes. 125 s shows as 2:05 and 3725 s as 1:02:05.
    if (s == qint64(std::floor(before)))
        return;
    const qint64 hours = s / 3600;
    const qint64 minutes = (s / 60) % 60;
    const qint64 seconds = s % 60;
    const QString ss = QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        ui->lblTime->setText(tr("Elapsed time: %1:%2:%3")
                                 .arg(hours)
                                 .arg(QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')), ss));
    else
        ui->lblTime->setText(tr("Elapsed time: %1:%2").arg(s / 60).arg(ss));
}

void RotaryRunner_Galvo::runStep()
{
    if (!protocol) {
        finish();
        return;
    }
    const auto busy = [this] { return protocol->IsBusy(); };
    switch (state) {
    case Begin:
        sliceIndex = 0;
        state = Turn;
        clockStart = clock->nowMs();
        elapsedSeconds = 0.0;
        elapsedBase = 0.0;
        ui->lblTime->clear();
        break;
    case Turn: {
        updateElapsedTime();
        if (busy())
            return;
        if (stopRequested) {
            stopRequested = false;
            state = Idle;
            return;
        }
        const int steps = planner.slices[size_t(sliceIndex)].steps;
        // The motor may stand anywhere when a run begins (after a stop, or without the way
        // back): the first slice is always turned to.
        if (sliceIndex > 0 && steps == currentSteps) {
            // The rotary already stands at this slice's step, so it is marked without a turn.
            state = Mark;
            return;
        }
        if (!protocol->MoveExternalAxis(0, config.minSpeed, config.maxSpeed, config.accelTimeMs, steps, false))
            return; // tried again on the next tick
        state = WaitTurn;
        // Set only after the driver took the move, so it names the step the rotary was really sent
        // to.
        currentSteps = steps;
        ui->lblStatus->setText(tr("Processing slice %0 of %1").arg(sliceIndex + 1).arg(sliceCount));
        break;
    }
    case WaitTurn:
        updateElapsedTime();
        if (protocol->IsExternalAxisMoving() || busy()) {
            // The timer has no delay, so the short sleep keeps the wait from using a whole
            // processor core.
            QThread::msleep(1);
            return;
        }
        state = Mark;
        break;
    case Mark: {
        updateElapsedTime();
        if (busy())
            return;
        if (stopRequested) {
            stopRequested = false;
            state = Idle;
            return;
        }
        // The last slice's list, and the closing one, end with the board's own end of a job.
        if (sliceIndex == sliceCount - 1)
            galvoRunnerOpen = false;
        markSlice(planner.slices[size_t(sliceIndex)]);
        // Idle leads to finish on the next tick, which sees listRefused and leaves the plan valid.
        if (listRefused) {
            state = Idle;
            return;
        }
        state = WaitMark;
        positionMm = config.stepsPerUnit != 0.0f ? float(currentSteps) / config.stepsPerUnit * circumference : 0.0f;
        showPosition(positionMm);
        break;
    }
    case WaitMark:
        updateElapsedTime();
        if (busy() || paused) {
            // A pause goes before a stop when both are asked for. A request the driver refuses
            // stays set and is tried again on the next tick.
            if (pauseRequested) {
                if (protocol->Pause()) {
                    pauseRequested = false;
                    paused = true;
                    showPaused(true);
                    elapsedBase = elapsedSeconds;
                } else {
                    qDebug().noquote() << "pause request failed";
                }
            } else if (stopRequested) {
                if (protocol->Stop()) {
                    stopRequested = false;
                    state = Idle;
                } else {
                    qDebug().noquote() << "stop request failed";
                }
            } else if (paused) {
                QThread::msleep(1);
            } else if (protocol->IsPaused()) {
                // The board was paused by something other than this window's button: the time is
                // held and the button offers Resume.
                elapsedBase = elapsedSeconds;
                paused = true;
                showPaused(true);
            } else {
                QThread::msleep(1);
            }
            return;
        }
        ++sliceIndex;
        if (sliceIndex < sliceCount) {
            state = Turn;
            return;
        }
        {
            // An empty list with the rotary off, centred on the device, follows the last slice.
            // Return waits until the board is done with it.
            CutBuilder closing;
            buildList(&closing, false, QPointF(deviceSize(true) / 2.0f, deviceSize(false) / 2.0f));
        }
        state = Return;
        break;
    case Return:
        if (busy() || paused) {
            QThread::msleep(1);
            return;
        }
        if (config.doReturn) {
            // positionSteps is not touched by the run, so it still names the place the rotary had
            // before. It is a target, so turns made during the run are undone in full.
            protocol->MoveExternalAxis(0, config.minSpeed, config.returnSpeed, config.accelTimeMs, positionSteps,
                                       false);
            currentSteps = positionSteps;
            positionMm =
                config.stepsPerUnit != 0.0f ? float(positionSteps) / config.stepsPerUnit * circumference : 0.0f;
            showPosition(positionMm);
        }
        state = WaitReturn;
        break;
    case WaitReturn:
        if (protocol->IsExternalAxisMoving() || busy())
            return;
        state = Idle;
        break;
    default:
        // A run ends once; ticks that come after it find nothing to do.
        if (runTimer)
            finish();
        break;
    }
}

void RotaryRunner_Galvo::finish()
{
    planner.slices.clear();
    // Asking advances the variable text, so it is done only after a run that was neither stopped
    // nor refused. The plan of such an unfinished run stays valid, and the next start uses it
    // again.
    if (!stoppedByUser && !listRefused)
        planValid = !planGoesStale();
    closeEnabled(true);
    if (runTimer)
        killTimer(runTimer);
    runTimer = 0;
    pauseRequested = false;
    ui->lblStatus->clear();
    ui->pbStart->setEnabled(true);
    // FinishSequence exists on Protocol_Galvo, so another kind of protocol passes by here without
    // it.
    if (protocol && protocol->IsGalvo())
        if (auto *galvo = dynamic_cast<Protocol_Galvo *>(protocol))
            galvo->FinishSequence();
    galvoRunnerOpen = false;
    state = Idle;
}

void RotaryRunner_Galvo::on_pbPause_clicked()
{
    if (state == Idle)
        return;
    if (!paused) {
        pauseRequested = true;
        return;
    }
    if (!protocol || doorBlocks())
        return;
    if (protocol->IsPaused()) {
        if (!protocol->Resume(false))
            return;
        // The time restarts at the resume, so the pause itself is not counted. The wait below
        // gives the board up to 250 ms to leave its pause, else WaitMark would see it paused and
        // set the flag again.
        clockStart = clock->nowMs();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kResumeWaitMs && protocol->IsPaused())
            QThread::msleep(kResumePollMs);
    } else {
        // The board reports no pause, so there is nothing to resume in the driver and only the
        // clock and the flag change.
        clockStart = clock->nowMs();
    }
    paused = false;
    showPaused(false);
}

void RotaryRunner_Galvo::on_pbStop_clicked()
{
    stoppedByUser = true;
    if (!paused) {
        stopRequested = true;
        return;
    }
    // A paused board can be told at once. If the driver refuses, the request stays for runStep to
    // try again.
    if (protocol && protocol->Stop())
        state = Idle;
    else
        stopRequested = true;
    paused = false;
    showPaused(false);
}
