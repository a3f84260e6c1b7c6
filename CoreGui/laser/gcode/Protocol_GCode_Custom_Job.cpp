// The custom G-code driver's jobs: a cut plan becomes one program whose every line is the text
// of a block run with jobVars (the fixed "G00 G17 G40 " and "G54" words and the blocks' mode
// commands aside). The shape walk is the one the generic writer uses (GCodeShapeWalk); this
// file drives it with the blocks' emitters. A program that cannot be written right is refused
// whole: a missing tool-off or travel line, or a number that cannot be written, would move
// the head or fire the laser where nobody asked.

#include "laser/gcode/Protocol_GCode_Custom.h"

#include "core/AppGlobals.h"
#include "core/Version.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "laser/gcode/CustomGCodeBlocks.h"
#include "laser/gcode/CustomGCodeDialect.h"
#include "laser/gcode/GCodeJobHeader.h"
#include "laser/gcode/GCodeShapeWalk.h"
#include "laser/gcode/GCodeTemplateVars.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <QDebug>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Vars = GCodeTemplateVars;

constexpr qsizetype kJobReserveBytes = 1048576; // 1 MiB
constexpr float kPi = 3.1415927f;
constexpr int kRotaryAxisCount = 5;
constexpr int kMmBoundsPlaces = 3;
constexpr int kInchBoundsPlaces = 4;
constexpr int kPowerCommentPlaces = 1;
// Display unit kinds from this one on show inches.
constexpr int kFirstInchKind = 2;
constexpr float kMsPerSecond = 1000.0f;
constexpr float kPercent = 100.0f;
// Lengths closer than this are the same position.
constexpr float kEpsilon = 0.0025f;
// The rotary feed and the relative Z steps work in hundredths.
constexpr float kHundredths = 100.0f;
// The shortest time a rotary move may take, in seconds, so its feed stays finite.
constexpr float kMinMoveSeconds = 0.000001f;
constexpr float kDegreesPerTurn = 360.0f;
// A feed closer than this to the one in force is not written again.
constexpr float kFeedTolerance = 0.01f;
constexpr int kTwoLasers = 2;

const QString kEnableZ = QStringLiteral("EnableZ");
const QString kRelativeZOnly = QStringLiteral("RelativeZOnly");
const QString kNegativeZ = QStringLiteral("NegativeZ");

const QString kStartUser = QStringLiteral("start_user");
const QString kEndUser = QStringLiteral("end_user");
const QString kEndCmd = QStringLiteral("end_cmd");
const QString kMoveRapid = QStringLiteral("move_rapid");
const QString kMoveCut = QStringLiteral("move_cut");
const QString kRaster = QStringLiteral("raster");
const QString kToolOn = QStringLiteral("tool_on");
const QString kAltToolOn = QStringLiteral("alt_tool_on");
const QString kToolOff = QStringLiteral("tool_off");
const QString kAirOn = QStringLiteral("air_on");
const QString kAirOff = QStringLiteral("air_off");
const QString kOpStart = QStringLiteral("op_start");
const QString kDwell = QStringLiteral("dwell");
const QString kFireOn = QStringLiteral("fire_on");
const QString kFireOff = QStringLiteral("fire_off");
const QString kPierce = QStringLiteral("pierce");

using gcodejob::appDisplayName;
using gcodejob::startModeText;
using gcodejob::validStartMode;

bool inchUnits()
{
    return Protocol_GCode_Base::outputUnitKind() >= kFirstInchKind;
}

// The variable holds exactly v (a number once written is compared as written).
bool holds(const GCodeTemplateVars &vars, int32_t index, float v)
{
    if (index < 0 || index >= GCodeTemplateVars::kEntryCount)
        return false;
    const GCodeTemplateVars::Entry &e = vars.entries[size_t(index)];
    return e.valueSet && e.value == v;
}

// The next run writes the variable even when it equals what was last written: the runner leaves
// an unchanged optional word out, which a forced move must not.
void writeAgain(GCodeTemplateVars &vars, int32_t index)
{
    vars.entries[size_t(index)].lastSet = false;
}

// An axis value rounded as the blocks will write it: the runner converts it to the display
// units first, so rounding millimetres to the inch places would leave every relative step up
// to half a unit off and the tracked position would drift from the machine's.
// v / scale; without the division for the scale 1 of millimetres or of a job without a rotary,
// where it is exact.
inline float unscaled(float v, float scale)
{
    return scale == 1.0f ? v : v / scale;
}

// Inline: it stands in the middle of every move's arithmetic.
[[gnu::always_inline]] inline float roundAsWritten(const CustomGCodeBlocks &blocks, float mm)
{
    const float lf = appGlobals.deviceUnits.lengthFactor;
    // Millimetres need no product: it stands first in the chain every relative step waits on.
    const float units = lf == 1.0f ? mm : mm * lf;
    return unscaled(blocks.roundToDecimals(units, CustomGCodeBlocks::kCoordinateDecimals), lf);
}

// The steps of about a millimetre or less on the grid of millimetres with three places, n / 1000 as the
// division gives it: a scan segment's step is nearly always one of them, and the division would
// stand in the chain each segment waits on for the one before.
constexpr int32_t kStepPlaces = 3;
constexpr int32_t kStepValueCount = 1024;
const std::array<float, kStepValueCount> kStepValues = [] {
    std::array<float, kStepValueCount> values{};
    for (int32_t n = 0; n < kStepValueCount; ++n)
        values[size_t(n)] = static_cast<float>(n) / gcodenumber::kPow10Float[kStepPlaces];
    return values;
}();

// roundAsWritten of a relative step: the same value, taken from kStepValues for the short
// steps of millimetres with three places.
[[gnu::always_inline]] inline float roundStepAsWritten(const CustomGCodeBlocks &blocks, float mm)
{
    if (appGlobals.deviceUnits.lengthFactor != 1.0f
        || blocks.coordinateDecimals() != kStepPlaces)
        return roundAsWritten(blocks, mm);
    // roundFloat's rounding, kept as the whole number.
    const float scaled = mm * gcodenumber::kPow10Float[kStepPlaces];
    const float magnitude = std::fabs(scaled);
    if (!(magnitude < static_cast<float>(kStepValueCount)))
        return roundAsWritten(blocks, mm);
    const int32_t steps = static_cast<int32_t>(static_cast<double>(magnitude) + 0.5);
    if (steps >= kStepValueCount)
        return roundAsWritten(blocks, mm);
    return std::copysign(kStepValues[size_t(steps)], scaled);
}

// roundAsWritten again on a value it has made: without a unit factor and with the same places,
// a value under 2^21 steps of its last place comes back unchanged (times the scale it lies within
// a quarter step of the whole number it was made from), so the rounding is skipped.
constexpr float kUnchangedSteps = 2097152.0f;

[[gnu::always_inline]] inline float roundedAgain(const CustomGCodeBlocks &blocks, float written,
                                                 int32_t placesWhenWritten)
{
    const int32_t places = blocks.coordinateDecimals();
    if (appGlobals.deviceUnits.lengthFactor == 1.0f && places == placesWhenWritten
        && places >= 0 && places <= kGCodeMaxPlaces
        && std::fabs(written) * gcodenumber::kPow10Float[places] < kUnchangedSteps)
        return written;
    return roundAsWritten(blocks, written);
}

// The power (percent) of the plan's first layer that is written, or -1 without one.
float firstCutPower(const CutBuilder *cutBuilder)
{
    if (!cutBuilder)
        return -1.0f;
    for (const Shape *shape : cutBuilder->output) {
        if (shape && shape->cutSetting && shape->kind() == ShapeKind::Path) {
            const float power = shape->cutSetting->constMainSubLayer().maxPower;
            return std::isfinite(power) ? std::clamp(power, 0.0f, kPercent) : 0.0f;
        }
    }
    return -1.0f;
}

} // namespace

// ---- The program ----------------------------------------------------------------------------

bool Protocol_GCode_Custom::GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup,
                                         QByteArray &job, QRectF &bounds)
{
    // Emptied, but a caller's buffer keeps what it has reserved.
    job.truncate(0);
    m_jobRefusal.clear();
    if (!cutBuilder || !jobSetup) {
        qWarning().noquote() << "GCode: no cut plan to write";
        return false;
    }
    const int mode = jobSetup->startFrom;
    // Without G90/G91 the program would run in whatever distance mode the last one left.
    if (!validStartMode(mode)) {
        qWarning().noquote() << "GCode: custom job not written: unknown Start From mode" << mode;
        m_jobRefusal = tr("The job has no Start From mode the device knows.");
        return false;
    }
    const DeviceDefinition *device = m_device;

    // 1.
    readDeviceFlags();
    jobVars->resetAll();
    jobVars->verbose = verboseOutput;
    blocks->clearNumberError();
    m_failedJobBlock.clear();
    m_unsetVariableBlock.clear();
    m_unsetVariableName.clear();
    m_rapidChecked = m_cutChecked = m_rasterChecked = false;
    useAltTool = false;
    toolLit = false;
    toolLitPower = -1.0f;
    // A move or tool block without its words would leave travels lit or cuts unmoved.
    if (const QString problem = wordlessBlockProblem(); !problem.isEmpty()) {
        qWarning().noquote() << "GCode: custom job not written:" << problem;
        m_jobRefusal = problem;
        return false;
    }
    // The blocks are not compiled again before the job ends; the lookups go with it.
    struct MoveBlocks
    {
        Protocol_GCode_Custom &driver;
        ~MoveBlocks() { driver.m_jobRapid = driver.m_jobCut = driver.m_jobRaster = nullptr; }
    } moveBlocks{*this};
    m_jobRapid = blocks->runnableProgram(kMoveRapid);
    m_jobCut = blocks->runnableProgram(kMoveCut);
    m_jobRaster = blocks->runnableProgram(kRaster);
    m_scanWritesPower =
        m_jobRaster && CustomGCodeBlocks::writesVariable(*m_jobRaster, Vars::kPower);

    // 2. The custom body writes rasters plainly; the size is kept for the worker's streams.
    if (clustering && workerThread)
        maxClusterValues = std::max<int32_t>(1, workerThread->clusterSize);

    // 3.
    job.reserve(kJobReserveBytes);

    // 4. Rotary.
    if (jobSetup->rotaryEnabled) {
        rotaryOn = true;
        const int axis = jobSetup->rotaryAxis;
        rotaryLetter = axis >= 0 && axis < kRotaryAxisCount && axis < axisLetters.size()
            ? axisLetters.at(axis)
            : 'Y';
        rotaryCircumference = jobSetup->rotaryDiameter * kPi;
        rotaryScale = jobSetup->rotarySteps / rotaryCircumference;
        // A diameter or step count of 0 leaves no scale to turn millimetres into rotary units.
        if (!std::isfinite(rotaryScale) || rotaryScale == 0.0f) {
            qWarning().noquote() << "GCode: custom job not written: rotary diameter"
                                 << jobSetup->rotaryDiameter << "and steps" << jobSetup->rotarySteps
                                 << "give no rotary scale";
            m_jobRefusal = tr("The rotary's diameter and steps per rotation give no scale.");
            return false;
        }
    } else {
        rotaryOn = false;
        rotaryLetter = 'Y';
        rotaryScale = 1.0f;
    }

    // 5. The job start point.
    float startX = jobSetup->originX;
    float startY = jobSetup->originY;
    if (device && device->EnableProcessOffset) {
        startX -= device->ProcessOffsetX;
        startY -= device->ProcessOffsetY;
    }

    // 6. Bounds.
    Rect2 box = cutBuilder->outputBounds();
    if (mode == JobSetup::StartFromCurrentPosition) {
        box.x -= startX;
        box.y -= startY;
    }
    bounds = QRectF(box.x, box.y, box.width, box.height);

    // 7. Header comments.
    job.append(blocks->commentLine(appDisplayName()));
    job.append(blocks->commentLine(GetName() + QStringLiteral(" device profile, ")
                                   + QString::fromLatin1(startModeText(mode))));
    if (!blocks->suppressComments()) {
        const float lf = appGlobals.deviceUnits.lengthFactor;
        const int places = inchUnits() ? kInchBoundsPlaces : kMmBoundsPlaces;
        QByteArray text("Bounds: X");
        appendNumber(box.x * lf, places, text);
        text.append(" Y");
        appendNumber(box.y * lf, places, text);
        text.append(" to X");
        appendNumber((box.x + box.width) * lf, places, text);
        text.append(" Y");
        appendNumber((box.y + box.height) * lf, places, text);
        job.append(blocks->commentLine(text));
    }

    // 8. The user's start script, framed only when it has text.
    auto userScript = [&](const QString &key, const char *marker) {
        QByteArray script;
        if (!runJobBlock(key, script, *jobVars) || script.isEmpty())
            return;
        job.append('\n');
        job.append(blocks->commentLine(QString::fromLatin1(marker)));
        job.append(script);
        job.append('\n');
        job.append(blocks->commentLine(QString::fromLatin1(marker)));
    };
    userScript(kStartUser, "USER START SCRIPT");

    // 9 to 11.
    JobStartCommands(cutBuilder, mode, job);
    writeJobBody(cutBuilder, jobSetup, job);
    AppendJobEnd(cutBuilder, mode, job);

    // 12 and 13.
    userScript(kEndUser, "USER END SCRIPT");
    runJobBlock(kEndCmd, job, *jobVars);

    if (!m_failedJobBlock.isEmpty()) {
        const QString error = blocks->errors().value(m_failedJobBlock);
        qWarning().noquote() << "GCode: custom job not written: block" << m_failedJobBlock
                             << "did not compile:" << error;
        m_jobRefusal = tr("The \"%1\" block has an error:\n%2").arg(m_failedJobBlock, error);
        job.clear();
        return false;
    }
    if (!m_unsetVariableBlock.isEmpty()) {
        qWarning().noquote() << "GCode: custom job not written: block" << m_unsetVariableBlock
                             << "writes {" + m_unsetVariableName + "}, which has no value there";
        m_jobRefusal = tr("The \"%1\" block writes {%2}, which has no value where the job runs "
                          "it.")
                           .arg(m_unsetVariableBlock, m_unsetVariableName);
        job.clear();
        return false;
    }
    if (blocks->numberError()) {
        qWarning().noquote()
            << "GCode: custom job not written: a value could not be expressed in G-code";
        m_jobRefusal = tr("A value of the job is too large to be written in G-code.");
        blocks->clearNumberError();
        job.clear();
        return false;
    }
    return true;
}

// ---- Blocks of the job ----------------------------------------------------------------------

void Protocol_GCode_Custom::noteJobBlock(const QString &key)
{
    if (!m_failedJobBlock.isEmpty())
        return;
    const QMap<QString, QString> &errors = blocks->errors();
    if (errors.contains(key)) {
        m_failedJobBlock = key;
        return;
    }
    // An empty block runs its substitute, which may be the broken one.
    const auto substitute = blocks->substitutes().constFind(key);
    if (substitute != blocks->substitutes().constEnd() && errors.contains(substitute.value()))
        m_failedJobBlock = substitute.value();
}

void Protocol_GCode_Custom::noteUnsetVariable(const QString &key,
                                              const CustomGCodeProgram &program,
                                              const GCodeTemplateVars &vars)
{
    if (!m_unsetVariableBlock.isEmpty())
        return;
    if (const CustomGCodeToken *token = blocks->unsetVariable(program, vars)) {
        m_unsetVariableBlock = key;
        m_unsetVariableName = token->variableName;
    }
}

bool Protocol_GCode_Custom::runMoveBlock(const QString &key, const CustomGCodeProgram *program,
                                         QByteArray &out)
{
    if (!program)
        return runJobBlock(key, out, *jobVars);
    // Once per job: a move block's variables all have values from the first move on.
    bool &checked = program == m_jobRapid ? m_rapidChecked
        : program == m_jobCut             ? m_cutChecked
                                          : m_rasterChecked;
    if (!checked) {
        checked = true;
        noteUnsetVariable(key, *program, *jobVars);
    }
    const bool ran = blocks->runProgram(*program, out, *jobVars, false);
    if (!ran)
        noteJobBlock(key);
    return ran;
}

bool Protocol_GCode_Custom::runJobBlock(const QString &key, QByteArray &out,
                                        GCodeTemplateVars &vars)
{
    if (const CustomGCodeProgram *program = blocks->runnableProgram(key))
        noteUnsetVariable(key, *program, vars);
    const bool ran = blocks->runBlock(key, out, vars, false);
    if (!ran)
        noteJobBlock(key);
    return ran;
}

QByteArray Protocol_GCode_Custom::jobToolText(bool on)
{
    noteJobBlock(on ? (useAltTool ? kAltToolOn : kToolOn) : kToolOff);
    return LaserOffCommand(on, true);
}

void Protocol_GCode_Custom::runToolOn(float sValue, QByteArray &out)
{
    GCodeTemplateVars &v = *jobVars;
    v.setPower(sValue);
    runJobBlock(useAltTool ? kAltToolOn : kToolOn, out, v);
    toolLit = true;
    toolLitPower = sValue;
}

void Protocol_GCode_Custom::runToolOff(QByteArray &out)
{
    out.append(jobToolText(false));
    toolLit = false;
}

bool Protocol_GCode_Custom::rapidIsDark() const
{
    return CustomGCodeDialect::rapidIsDark(flavor());
}

bool Protocol_GCode_Custom::dwellIsDark() const
{
    return CustomGCodeDialect::dwellIsDark(flavor());
}

QByteArray Protocol_GCode_Custom::jobAirText(bool on, const CutSetting *layer)
{
    noteJobBlock(on ? kAirOn : kAirOff);
    return AirAssistCommand(on, layer);
}

float Protocol_GCode_Custom::appendNumber(float value, int decimals, QByteArray &out)
{
    char buffer[CustomGCodeBlocks::kNumberBufferSize];
    const int32_t length = blocks->formatNumberInto(buffer, value, decimals);
    out.append(buffer, length);
    const float scale = std::pow(10.0f, static_cast<float>(std::clamp(decimals, 0, 9)));
    return std::round(value * scale) / scale;
}

// ---- Job start and end ----------------------------------------------------------------------

void Protocol_GCode_Custom::JobStartCommands(CutBuilder *cutBuilder, int startFromMode,
                                             QByteArray &out)
{
    out.append("G00 G17 G40 ");
    motionMode = 0;
    blocks->emitModeCommand(inchUnits() ? CustomGCodeBlocks::kModeImperial
                                        : CustomGCodeBlocks::kModeMetric,
                            out, *jobVars);
    out.append("G54\n");

    switch (startFromMode) {
    case JobSetup::StartFromCurrentPosition:
        blocks->emitModeCommand(CustomGCodeBlocks::kModeRelative, out, *jobVars);
        relativeMode = true;
        break;
    case JobSetup::StartFromUserOrigin:
        blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, out, *jobVars);
        jobVars->resetAll();
        jobVars->verbose = verboseOutput;
        jobVars->setValue(Vars::kX, userOriginX, false);
        jobVars->setValue(Vars::kY, userOriginY, false);
        runJobBlock(kMoveRapid, out, *jobVars);
        blocks->emitModeCommand(CustomGCodeBlocks::kModeRelative, out, *jobVars);
        relativeMode = true;
        break;
    case JobSetup::StartFromAbsoluteCoords:
        blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, out, *jobVars);
        relativeMode = false;
        break;
    default:
        break;
    }

    // Where the controller darkens travels itself the tool goes on here, at the first cut's
    // power; elsewhere the travel to the first cut would burn, so the first cut switches it on.
    if (toolStateIsAutomatic && rapidIsDark()) {
        const float firstPower = firstCutPower(cutBuilder);
        if (firstPower >= 0.0f)
            runToolOn(firstPower / kPercent * sScale, out);
    }
}

void Protocol_GCode_Custom::AppendJobEnd(CutBuilder *, int startFromMode, QByteArray &out)
{
    out.append(JobEndCommands(startFromMode));
}

QByteArray Protocol_GCode_Custom::JobEndCommands(int startFromMode)
{
    QByteArray out;
    if (laserMode == 1) {
        out.append(jobToolText(false));
        toolLit = false;
    }
    if (!validStartMode(startFromMode))
        return out;

    bool enableZ = false;
    if (m_device && SupportsZAxis())
        m_device->getBool(kEnableZ, enableZ);
    if (startFromMode != JobSetup::StartFromAbsoluteCoords && enableZ)
        emitZMove(0.0f, out);

    if (startFromMode == JobSetup::StartFromCurrentPosition) {
        out.append(blocks->commentLine(QStringLiteral("return to starting pos")));
        const float x = -jobVars->value(Vars::kX, false);
        const float y = -jobVars->value(Vars::kY, false) * rotaryScale;
        // An A rotary turns back on its own axis; the Y word would move the gantry instead.
        const int32_t yIndex = rotaryLetter == 'A' ? Vars::kRotary : Vars::kY;
        jobVars->setValue(Vars::kX, x, relativeMode);
        jobVars->setValue(yIndex, y, relativeMode);
        runJobBlock(kMoveRapid, out, *jobVars);
        return out;
    }

    blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, out, *jobVars);
    relativeMode = false;
    if (enableUserFinish) {
        out.append(blocks->commentLine(QStringLiteral("return to user-defined finish pos")));
        // The held position counts from the job's start point, not from the machine's zero
        // the finish is given in: a coordinate that looks unchanged may not be.
        jobVars->resetAll();
        jobVars->verbose = verboseOutput;
        jobVars->setValue(Vars::kX, userFinishX, false);
        jobVars->setValue(Vars::kY, userFinishY, false);
        runJobBlock(kMoveRapid, out, *jobVars);
    }
    return out;
}

// ---- Emitters -------------------------------------------------------------------------------

void Protocol_GCode_Custom::CutMoveCommand(int kind, Point2 target, QByteArray &out, bool hasZ,
                                           float z, bool force)
{
    emitMove(kind, target, out, hasZ, z, force);
}

// Scans of fills and images alike take the raster block: it carries each segment's power where
// the flavour's move_cut has none (Marlin's fan line), and runs move_cut where it is empty.
void Protocol_GCode_Custom::ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0)
{
    emitScan(kind == 1, target, out, useG0, true);
}

void Protocol_GCode_Custom::emitMove(int kind, Point2 point, QByteArray &out, bool withZ, float z,
                                     bool force)
{
    GCodeTemplateVars &v = *jobVars;
    const float heldX = v.value(Vars::kX, false);
    const float heldY = v.value(Vars::kY, false);
    const float heldZ = v.value(Vars::kZ, false);

    // 1. A missing coordinate stays where the head is: taken as 0, the tracked position would
    // no longer be the machine's and every later move would be off by it.
    const bool missingX = point.x == kMissingCoordinate;
    const bool missingY = point.y == kMissingCoordinate;
    const bool missingZ = withZ && z == kMissingCoordinate;
    // Targets are taken on the grid of the written numbers, so what is compared, skipped and
    // tracked is what the controller is told.
    const int32_t places = blocks->coordinateDecimals();
    float x = missingX ? heldX : roundAsWritten(*blocks, point.x - originX);
    float y = missingY
        ? heldY
        : unscaled(roundAsWritten(*blocks, (point.y - originY) * rotaryScale), rotaryScale);
    if (withZ)
        z = missingZ ? heldZ : roundAsWritten(*blocks, z - originZ);
    const float sValue = power / kPercent * sScale;

    // 2.
    if (!force && v.equals(Vars::kX, x) && v.equals(Vars::kY, y)
        && (!withZ || v.equals(Vars::kZ, z))
        && ((kind == 0 && motionMode == 0)
            || (kind == 1 && motionMode == 1 && holds(v, Vars::kPower, sValue))))
        return;

    // 3.
    float dx = x - heldX;
    float dy = y - heldY;
    float dz = z - heldZ;
    if (relativeMode && !force && std::fabs(dx) < kEpsilon && std::fabs(dy) < kEpsilon
        && (!withZ || std::fabs(dz) < kEpsilon))
        return;

    // 4.
    if (kind == 1 && (!holds(v, Vars::kPower, sValue) || force || forceSValue)) {
        v.setPower(sValue);
        if (forceSValue)
            writeAgain(v, Vars::kPower);
    }

    // 5. A cut switches the tool on where it is dark, and again where the tool-on block holds
    // the power and the power changed; a travel switches it off where the tool is lit and the
    // controller would not darken the rapid itself.
    if (kind == 1) {
        const bool manualOn = !toolStateIsAutomatic && (motionMode != 1 || force);
        const bool heldPowerChanged = toolLit && toolLitPower != sValue && !rapidIsDark();
        if (manualOn || !toolLit || heldPowerChanged)
            runToolOn(sValue, out);
    } else if (kind == 0) {
        if ((!toolStateIsAutomatic && (motionMode != 0 || force)) || (toolLit && !rapidIsDark())) {
            runJobBlock(kToolOff, out, v);
            toolLit = false;
        }
    }

    // 6.
    const QString &block = kind == 0 ? kMoveRapid : kMoveCut;
    motionMode = kind == 0 ? 0 : 1;

    // 7. X.
    bool wroteX = false;
    if (missingX)
        v.clearPresent(Vars::kX);
    if (relativeMode) {
        if (std::fabs(dx) >= kEpsilon || force) {
            dx = roundAsWritten(*blocks, dx);
            v.setValue(Vars::kX, dx, true);
            wroteX = true;
        } else {
            dx = 0.0f;
        }
    } else if (!v.equals(Vars::kX, x) || force) {
        x = missingX ? roundAsWritten(*blocks, x) : roundedAgain(*blocks, x, places);
        v.setValue(Vars::kX, x, false);
        if (force)
            writeAgain(v, Vars::kX);
        wroteX = true;
    } else {
        x = heldX;
    }

    // 8. Y, in rotary units; the Y word of a Y-lettered rotary carries them as A does.
    const int32_t yIndex = rotaryLetter == 'A' ? Vars::kRotary : Vars::kY;
    if (missingY)
        v.clearPresent(yIndex);
    if (relativeMode) {
        if (std::fabs(dy) >= kEpsilon || force) {
            const float r =
                roundAsWritten(*blocks, dy * rotaryScale);
            v.setValue(yIndex, r, true);
            dy = unscaled(r, rotaryScale);
        } else {
            dy = 0.0f;
        }
    } else if (!v.equals(Vars::kY, y) || force) {
        const float r = missingY || rotaryScale != 1.0f
            ? roundAsWritten(*blocks, y * rotaryScale)
            : roundedAgain(*blocks, y, places);
        v.setValue(yIndex, r, false);
        if (force)
            writeAgain(v, yIndex);
        y = unscaled(r, rotaryScale);
    } else {
        y = heldY;
    }

    // 9. Z.
    if (withZ) {
        if (missingZ)
            v.clearPresent(Vars::kZ);
        if (relativeMode) {
            if (std::fabs(dz) >= kEpsilon || force) {
                dz = roundAsWritten(*blocks, dz);
                v.setValue(Vars::kZ, dz, true);
            } else {
                dz = 0.0f;
            }
        } else if (!v.equals(Vars::kZ, z) || force) {
            z = roundAsWritten(*blocks, z);
            v.setValue(Vars::kZ, z, false);
            if (force)
                writeAgain(v, Vars::kZ);
        } else {
            z = heldZ;
        }
    }

    // 10. Feed.
    if (kind == 1 || kind == 2) {
        float feed = speed;
        if (rotaryOn && rotaryLetter == 'A') {
            float fdx = dx;
            float fdy = dy;
            if (!relativeMode) {
                const float x2 = std::round(x * kHundredths) / kHundredths;
                fdx = x2 - heldX;
                fdy = y - heldY;
                x = x2;
            }
            if (!wroteX)
                fdx = 0.0f;
            const float a = fdy * rotaryScale;
            const float arc = a * rotaryCircumference / kDegreesPerTurn;
            const float t = std::max(kMinMoveSeconds, std::sqrt(arc * arc + fdx * fdx) / speed);
            if (a == 0.0f)
                feed = speed;
            else if (fdx != 0.0f)
                feed = std::fabs(fdx) / t;
            else
                feed = std::fabs(a) / t;
        }
        if (std::fabs(v.speed() - feed) > kFeedTolerance || force) {
            v.setSpeed(feed);
            if (force)
                writeAgain(v, Vars::kSpeed);
        }
    }

    // 11.
    runMoveBlock(block, kind == 0 ? m_jobRapid : m_jobCut, out);

    // 12. Tracking.
    if (relativeMode) {
        x = dx + heldX;
        y = dy + heldY;
        v.setValue(Vars::kX, x, false);
        v.setValue(Vars::kY, y, false);
        v.setLast(Vars::kX, x);
        v.setLast(Vars::kY, y);
        if (withZ) {
            z = dz + heldZ;
            v.setValue(Vars::kZ, z, false);
            v.setLast(Vars::kZ, z);
        }
    } else {
        v.setValue(Vars::kX, x, false);
        v.setValue(Vars::kY, y, false);
        // The rotation carried the A move; Y itself has not moved.
        if (yIndex != Vars::kY)
            v.setLast(Vars::kY, y);
        if (withZ)
            v.setValue(Vars::kZ, z, false);
    }
}

void Protocol_GCode_Custom::emitScan(bool burn, Point2 point, QByteArray &out, bool rapidAllowed,
                                     bool imageLine)
{
    GCodeTemplateVars &v = *jobVars;
    const float heldX = v.value(Vars::kX, false);
    const float heldY = v.value(Vars::kY, false);

    // 1.
    const float x = roundAsWritten(*blocks, point.x - originX);
    const float y =
        unscaled(roundAsWritten(*blocks, (point.y - originY) * rotaryScale), rotaryScale);
    const float dx = x - heldX;
    const float dy = y - heldY;
    if ((v.equals(Vars::kX, x) && v.equals(Vars::kY, y))
        || (std::fabs(dx) < kEpsilon && std::fabs(dy) < kEpsilon))
        return;

    // 2.
    const bool lit = burn || !rapidAllowed;
    const QString *block = &kMoveRapid;
    const CustomGCodeProgram *program = m_jobRapid;
    if (lit) {
        // The tool-on block runs with the segment's power: a text without it would be a
        // bare "M106" (full power on Marlin) or an "M67" without its value.
        const float sValue = burn ? power / kPercent * sScale : 0.0f;
        const bool carriesPower = imageLine && m_scanWritesPower;
        if ((laserMode == 0 && motionMode != 1) || (burn && !toolLit)
            || (burn && !carriesPower && toolLitPower != sValue && !rapidIsDark()))
            runToolOn(sValue, out);
        // A lit segment of a block that writes its own power lights the output too.
        toolLit = true;
        block = imageLine ? &kRaster : &kMoveCut;
        program = imageLine ? m_jobRaster : m_jobCut;
        motionMode = 1;
    } else {
        if ((laserMode == 0 && motionMode != 0) || (toolLit && !rapidIsDark()))
            runToolOff(out);
        motionMode = 0;
    }

    // 3.
    const int32_t yIndex = rotaryLetter == 'A' ? Vars::kRotary : Vars::kY;
    const bool movesX = std::fabs(dx) >= kEpsilon;
    const bool movesY = std::fabs(dy) >= kEpsilon;
    float t = 0.0f;
    if (movesX) {
        t = tabledSteps ? roundStepAsWritten(*blocks, dx) : roundAsWritten(*blocks, dx);
        v.setValue(Vars::kX, t, true);
    }
    float u = 0.0f;
    if (movesY) {
        const float r =
            roundAsWritten(*blocks, dy * rotaryScale);
        v.setValue(yIndex, r, true);
        u = unscaled(r, rotaryScale);
    }

    // 4.
    if (motionMode == 1) {
        const float sValue = power / kPercent * sScale;
        const bool skip = !burn && (std::fabs(t) > 1.0f || std::fabs(u) > 1.0f) && skipWhite
            && skipWhiteSpeed > speed;
        if (v.speed() != speed && !skip)
            v.setSpeed(speed);
        if (burn) {
            if (!holds(v, Vars::kPower, sValue))
                v.setPower(sValue);
        } else {
            if (skip && skipWhiteSpeed > v.speed())
                v.setSpeed(skipWhiteSpeed);
            v.setPower(0.0f);
        }
    }

    // 5. Most segments of a scan move along one axis with the feed and power in force: their
    // line is that one word of the block.
    const int32_t single = movesX == movesY ? -1 : movesX ? Vars::kX : yIndex;
    if (!program || single < 0 || !blocks->runSingleWord(*program, single, out, v))
        runMoveBlock(*block, program, out);
    v.setValue(Vars::kX, t + heldX, false);
    v.setValue(Vars::kY, u + heldY, false);
    v.setLast(Vars::kX, t + heldX);
    v.setLast(Vars::kY, u + heldY);
}

void Protocol_GCode_Custom::emitZMove(float z, QByteArray &out)
{
    // 1. The Z axis turns the rotary.
    if (rotaryLetter == 'Z')
        return;
    GCodeTemplateVars &v = *jobVars;
    const float heldZ = v.value(Vars::kZ, false);

    // 2.
    float dz = 0.0f;
    if (relativeZ) {
        dz = std::round((z - heldZ) * kHundredths) / kHundredths;
        if (dz == 0.0f)
            return;
    } else if (v.equals(Vars::kZ, z)) {
        return;
    }

    // 3 and 4.
    if (relativeZ && !relativeMode)
        blocks->emitModeCommand(CustomGCodeBlocks::kModeRelative, out, v);
    if ((laserMode == 0 && motionMode != 0) || (toolLit && !rapidIsDark()))
        runToolOff(out);

    // 5.
    motionMode = 0;
    v.setValue(Vars::kZ, relativeZ ? dz : z, relativeZ);
    runJobBlock(kMoveRapid, out, v);

    // 6. The held value is where Z now is; marked as written so the next move does not send
    // it again as if it were a step.
    if (relativeZ) {
        const float held = dz + heldZ;
        v.setValue(Vars::kZ, held, false);
        v.setLast(Vars::kZ, held);
        if (!relativeMode)
            blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, out, v);
    }
}

void Protocol_GCode_Custom::emitFire(float powerPercent, float timeMs, QByteArray &out)
{
    directVars->resetAll();
    directVars->setPower(powerPercent / kPercent * sScale);
    directVars->setDwell(dwellIsMilliseconds ? timeMs : timeMs / kMsPerSecond);
    // The pierce block holds the firing for its dwell and ends it; a flavour without one fires,
    // dwells and stops the firing with its own blocks.
    if (blocks->blockExists(kPierce)) {
        runJobBlock(kPierce, out, *directVars);
    } else {
        runJobBlock(kFireOn, out, *directVars);
        runJobBlock(kDwell, out, *directVars);
        runJobBlock(kFireOff, out, *directVars);
    }
    // The firing leaves the tool as its blocks left it: the next cut switches it on again.
    toolLit = false;
    // The firing ran with its own variables and may have left its own feed, power and motion
    // word in force: the next move writes its words again and leaves no G0/G1 out.
    writeAgain(*jobVars, Vars::kSpeed);
    writeAgain(*jobVars, Vars::kPower);
    jobVars->motionModeKnown = false;
}

// ---- The job body ---------------------------------------------------------------------------

void Protocol_GCode_Custom::writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup,
                                         QByteArray &out)
{
    const DeviceDefinition *device = m_device;
    GCodeTemplateVars &v = *jobVars;

    // Set-up 1. The held z starts at 0, written as 0.
    constantPower = false;
    v.resetAll();
    v.verbose = verboseOutput;
    v.setValue(Vars::kZ, 0.0f, false);
    v.setLast(Vars::kZ, 0.0f);

    // 2.
    bool enableZ = false;
    bool negative = false;
    relativeZ = false;
    if (device) {
        device->getBool(kEnableZ, enableZ);
        device->getBool(kRelativeZOnly, relativeZ);
        device->getBool(kNegativeZ, negative);
    }
    if (relativeMode)
        relativeZ = true;
    const bool writeZ = enableZ && SupportsZAxis();
    const bool cutThrough = SupportsCutThrough();
    const bool twoLasers = GetLaserCount() >= kTwoLasers && GetEnabledLasers() >= kTwoLasers;

    // 3.
    GCodeShapeWalk::setJobOrigin(*this, *jobSetup, device);
    originZ = v.value(Vars::kZ, false);
    motionMode = -1;
    const float zSign = negative ? -1.0f : 1.0f;
    const float jobZ = jobSetup->zStart;

    const QList<Shape *> &output = cutBuilder->output;
    // The Z return of OptimizeZ comes after the last shape that is written.
    const qsizetype lastWritten = GCodeShapeWalk::lastWrittenShape(output);

    const bool resume = jobSetup->resumeJob;
    const CutSetting *previousSetting = nullptr;
    const CutSetting *commentedSetting = nullptr;
    int commentedPass = -1;
    GCodeShapeWalk::PowerRange powerLimits;
    for (qsizetype index = resume ? std::max<qsizetype>(0, jobSetup->resumeShape) : 0;
         index < output.size(); ++index) {
        Shape *shape = output.at(index);
        if (!shape)
            continue;
        const CutSetting *setting = shape->cutSetting;
        if (!setting) {
            qWarning().noquote() << "GCode: an output shape without a cut setting was skipped";
            continue;
        }
        if (shape->kind() != ShapeKind::Path) {
            qWarning().noquote() << "GCode: an output shape that is not a path was skipped";
            continue;
        }
        PathShape &path = *static_cast<PathShape *>(shape);
        const int primCount = path.outputPrimCount();
        if (primCount == 0) {
            qWarning().noquote() << "GCode: an output path without primitives was skipped";
            continue;
        }
        const SubLayer &layer = setting->constMainSubLayer();
        const float maxPower = powerLimits.written(*setting, layer.maxPower, "maximum");
        const bool isImage = setting->isImage();
        const bool isLine = setting->hasLine();
        const bool raster = isImage || setting->hasScan();

        // 1. The layer comment.
        if (setting != previousSetting) {
            QByteArray text = setting->typeName().toUtf8();
            text.append(" @ ");
            appendNumber(layer.speed * appGlobals.deviceUnits.speedFactor,
                         blocks->coordinateDecimals(), text);
            text.append(' ');
            text.append(appGlobals.deviceUnits.speedAbbrev.toUtf8());
            text.append(", ");
            appendNumber(maxPower, kPowerCommentPlaces, text);
            text.append("% power");
            out.append(blocks->commentLine(text));
            out.append(jobAirText(layer.runBlower, setting));
            previousSetting = setting;
        }

        // 2 to 4.
        if (enableQPulse) {
            v.setValue(Vars::kQPulse, layer.QPulseWidth, false);
            v.setValue(Vars::kFrequency, static_cast<float>(layer.frequency), false);
        }
        useAltTool = twoLasers && layer.enableLaser2;
        runJobBlock(kOpStart, out, v);

        speed = layer.speed;
        GCodeShapeWalk walk;
        walk.minPower = isImage && setting->ditherMode == DitherMode::Grayscale
            ? powerLimits.written(*setting, layer.minPower, "minimum")
            : 0.0f;
        walk.powerRange = shape->powerScale * (maxPower - walk.minPower);
        walk.path = &path;
        const float startDelay = isLine ? layer.startDelay : 0.0f;
        const float endDelay = isLine ? layer.endDelay : 0.0f;

        // 5.
        power = walk.minPower;
        emitMove(0, path.outputStart(), out, false, 0.0f, true);

        // 6.
        if (laserMode == 1) {
            const bool wasConstant = constantPower;
            constantPower = layer.forceConstantPower;
            if (constantPower != wasConstant)
                runToolOn(maxPower / kPercent * sScale, out);
        }

        // 7.
        if (writeZ)
            emitZMove((jobZ - layer.zOffset) * zSign, out);
        auto delay = [&](float ms, bool throughEnabled) {
            if (ms <= 0.0f)
                return;
            // A lit tool the controller keeps burning through a dwell goes off first.
            const bool darken = toolLit && !dwellIsDark();
            if (throughEnabled && cutThrough) {
                if (darken)
                    runToolOff(out);
                emitFire(powerLimits.written(*setting, layer.throughPower, "cut-through"), ms,
                         out);
                return;
            }
            if (darken || (laserMode == 0 && motionMode == 1))
                runToolOff(out);
            if (motionMode == 1) {
                out.append("G0\n");
                // The blocks' own modal memory must know the G1 is gone, or the next cut
                // would leave its G1 out and run as a rapid.
                v.setMotionRapid();
                motionMode = 0;
            }
            v.setDwell(dwellIsMilliseconds ? ms : ms / kMsPerSecond);
            runJobBlock(kDwell, out, v);
        };
        delay(startDelay, layer.enableCutThroughStart);

        // 8 to 10. Passes.
        const bool resumeShape = resume && index == jobSetup->resumeShape;
        const int passes = layer.numPasses;
        const bool reversible = passes >= 2 && !path.allSubpathsClosed();
        const bool closed = path.isClosed();
        for (int pass = resumeShape ? std::max(0, jobSetup->resumePass) : 0; pass < passes;
             ++pass) {
            if (setting != commentedSetting || pass != commentedPass) {
                QString text = QStringLiteral("Layer ") + setting->name;
                if (passes > 1)
                    text += QStringLiteral(" Pass %1 of %2").arg(pass + 1).arg(passes);
                out.append(blocks->commentLine(text));
                commentedSetting = setting;
                commentedPass = pass;
            }
            if (!toolStateIsAutomatic || twoLasers) {
                // A tool-on block that takes the power (M67 Q, M106 S) turns the tool on at the
                // layer's; without it the word would be left out or be 0.
                runToolOn(maxPower / kPercent * sScale, out);
            }
            if (writeZ)
                emitZMove((jobZ - layer.zOffset - static_cast<float>(pass) * layer.zPerPass)
                              * zSign,
                          out);

            walk.firstSegment = resumeShape && pass == jobSetup->resumePass
                ? std::clamp(jobSetup->resumeElement, 0, primCount)
                : 0;
            if (raster) {
                if (!relativeMode)
                    out.append("G91\n");
                blocks->setRelativeAxes(true);
                walk.plainScans(*this, out);
                blocks->setRelativeAxes(false);
                if (!relativeMode)
                    blocks->emitModeCommand(CustomGCodeBlocks::kModeAbsolute, out, v);
            } else {
                walk.vectorPass(*this, reversible && (pass & 1) != 0, out);
                if (closed && pass == passes - 1 && layer.overcut > 0.0f)
                    walk.overcut(*this, layer.overcut, out);
            }
        }

        delay(endDelay, layer.enableCutThroughEnd);

        // 12.
        if (writeZ && (!optimizeZ || index == lastWritten))
            emitZMove(zSign * jobZ, out);
    }

    if (laserMode == 0)
        runToolOff(out);
    out.append(jobAirText(false, nullptr));
    constantPower = false;
}
