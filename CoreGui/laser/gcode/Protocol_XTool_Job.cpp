// The xTool job: header comments, the user's scripts, the machine's own job start and end, and
// the body written shape by shape through the shared shape walk with the xTool line writers.
// Every text outside the G-code words is Latin-1, as the machine reads it.

#include "laser/gcode/Protocol_XTool.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "laser/gcode/GCodeJobHeader.h"
#include "laser/gcode/GCodeNumber.h"
#include "laser/gcode/GCodeShapeWalk.h"
#include "laser/gcode/Protocol_GCode_Words.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <QDebug>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

using gcodejob::appDisplayName;
using gcodejob::startModeText;
using gcodejob::validStartMode;
using gcodewords::kFastWhiteMinMm;
using gcodewords::moved;

constexpr qsizetype kJobReserveBytes = 1048576; // 1 MiB
constexpr float kPi = 3.1415927f;
constexpr int kRotaryAxisCount = 5; // X, Y, Z, A, B
constexpr int kBoundsPlaces = 2;
constexpr int kPowerCommentPlaces = 1;
constexpr int kMmPlaces = 3;
constexpr int kRotaryPlaces = 3; // A angles
constexpr int kDwellMsPlaces = 0;
constexpr int kOffsetSignificantDigits = 6;
// Without relative Z the first absolute Z move must always be written.
constexpr double kUnknownZ = -10000.0;
// A feed changes the machine's rate only when it moves by more than this (mm/s).
constexpr float kFeedChangeTol = 0.01f;
// Scan segments shorter than this on an axis (mm) are not written on it: the machine's
// resolution.
constexpr double kScanMinDelta = 0.005;

const QString kStartGCode = QStringLiteral("StartGCode");
const QString kEndGCode = QStringLiteral("EndGCode");
const QString kEnableZ = QStringLiteral("EnableZ");
const QString kRelativeZOnly = QStringLiteral("RelativeZOnly");
const QString kNegativeZ = QStringLiteral("NegativeZ");
const QLatin1String kD1Prefix("xTool D1");
const QLatin1String kS1Suffix("S1");

bool deviceBool(const DeviceDefinition *device, const QString &key)
{
    bool value = false;
    if (device)
        device->getBool(key, value);
    return value;
}

QString deviceText(const DeviceDefinition *device, const QString &key)
{
    QString value;
    if (device)
        device->getString(key, value);
    return value;
}

// Comment text from outside the program (layer, cut type, program names) in Latin-1: a
// character the machine cannot read becomes '?', and a line break a space, since it would end
// the comment and leave the rest of the name to run as G-code.
void appendLatin1Comment(const QString &text, QByteArray &out)
{
    QString safe(text);
    for (QChar &c : safe) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            c = u' ';
            break;
        default:
            break;
        }
    }
    out.append(safe.toLatin1());
}

// The head offset of a rotary job, as a relative move. An absolute program goes back to G90
// after it: its moves that follow are targets, not distances.
void appendOffsetLines(const DeviceDefinition *device, float sign, bool relative, QByteArray &out)
{
    const float ox = device ? device->ProcessOffsetX : 0.0f;
    const float oy = device ? device->ProcessOffsetY : 0.0f;
    out.append("\nG91\nG0 X");
    out.append(QByteArray::number(double(sign * ox), 'g', kOffsetSignificantDigits));
    out.append(" Y");
    out.append(QByteArray::number(double(sign * oy), 'g', kOffsetSignificantDigits));
    out.append('\n');
    if (!relative)
        out.append("G90\n");
}

} // namespace

// ---- Rotary ---------------------------------------------------------------------------------

void Protocol_XTool::setUpRotary(const JobSetup &jobSetup)
{
    if (jobSetup.rotaryEnabled) {
        rotaryOn = true;
        const int axis = jobSetup.rotaryAxis;
        if (reportedName().endsWith(kS1Suffix))
            rotaryLetter = 'U';
        else
            rotaryLetter = axis >= 0 && axis < kRotaryAxisCount ? "XYZAB"[axis] : 'Y';
        rotaryCircumference = jobSetup.rotaryDiameter * kPi;
        rotaryScale = jobSetup.rotarySteps / rotaryCircumference;
    } else {
        rotaryOn = false;
        rotaryLetter = 'Y';
        rotaryScale = 1.0f;
    }
}

// ---- The program ----------------------------------------------------------------------------

bool Protocol_XTool::GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                                  QRectF &bounds)
{
    if (!cutBuilder || !jobSetup) {
        qWarning().noquote() << "GCode: no cut plan to write";
        return false;
    }
    const int mode = jobSetup->startFrom;
    // Without G90/G91 the program would run in whatever distance mode the last job left.
    if (!validStartMode(mode)) {
        qWarning().noquote() << "GCode: xTool cannot write a job with Start From mode" << mode;
        return false;
    }
    const DeviceDefinition *device = m_device;
    const qsizetype begin = job.size();

    // 1 and 2.
    job.reserve(begin + kJobReserveBytes);
    numberError = false;
    laserSwitchedOff = true;
    setUpRotary(*jobSetup);
    if (rotaryOn && !std::isfinite(rotaryScale)) {
        // A diameter of 0 has no circumference: every rotary word would be infinite.
        qWarning().noquote() << "GCode: xTool job not written: rotary diameter"
                             << jobSetup->rotaryDiameter << "gives no rotary scale";
        rotaryOn = false;
        rotaryLetter = 'Y';
        rotaryScale = 1.0f;
        return false;
    }

    // 3.
    float startX = jobSetup->originX;
    float startY = jobSetup->originY;
    if (device && device->EnableProcessOffset) {
        startX -= device->ProcessOffsetX;
        if (!rotaryOn)
            startY -= device->ProcessOffsetY;
    }

    // 4. An empty plan has (0, 0, 0, 0).
    Rect2 box = cutBuilder->outputBounds();
    if (mode == JobSetup::StartFromCurrentPosition) {
        box.x -= startX;
        box.y -= startY;
    }
    bounds = QRectF(box.x, box.y, box.width, box.height);

    // 5.
    job.append("; ");
    appendLatin1Comment(appDisplayName(), job);
    job.append("\n; ");
    appendLatin1Comment(GetName(), job);
    job.append(" device profile, ");
    job.append(startModeText(mode));
    job.append("\n; Bounds: X");
    appendNumber(box.x, kBoundsPlaces, job);
    job.append(" Y");
    appendNumber(box.y, kBoundsPlaces, job);
    job.append(" to X");
    appendNumber(box.x + box.width, kBoundsPlaces, job);
    job.append(" Y");
    appendNumber(box.y + box.height, kBoundsPlaces, job);
    job.append('\n');

    // 6.
    const QString startScript = deviceText(device, kStartGCode);
    if (!startScript.isEmpty()) {
        job.append("\n;USER START SCRIPT\n");
        job.append(startScript.toLatin1());
        job.append("\n;USER START SCRIPT\n\n");
    }

    // 7 to 11.
    JobStartCommands(cutBuilder, mode, job);
    const bool offsetLines = rotaryOn && rotaryLetter != 'Y';
    if (offsetLines)
        appendOffsetLines(device, 1.0f, relativeMode, job);
    writeJobBody(cutBuilder, jobSetup, job);
    if (offsetLines)
        appendOffsetLines(device, -1.0f, relativeMode, job);
    AppendJobEnd(cutBuilder, mode, job);

    // 12.
    const QString endScript = deviceText(device, kEndGCode);
    if (!endScript.isEmpty()) {
        job.append("\n;USER END SCRIPT\n");
        job.append(endScript.toLatin1());
        job.append("\n;USER END SCRIPT\n");
    }

    // 13.
    job.append("M18\n");

    if (numberError) {
        // A coordinate or feed that cannot be written would send the head somewhere else.
        qWarning().noquote() << "GCode: xTool job not written: a value could not be expressed in G-code";
        job.truncate(begin);
        return false;
    }
    return true;
}

// ---- Job start and end ----------------------------------------------------------------------

void Protocol_XTool::JobStartCommands(CutBuilder *, int startFromMode, QByteArray &out)
{
    out.append("M9 S0 N0\nM101\nM17 S1\nM106 S0\nM3 S0\nG0 F3000\nG21\n");
    motionMode = 0;
    outDecimals = kMmPlaces;
    const bool d1 = reportedName().startsWith(kD1Prefix);
    switch (startFromMode) {
    case JobSetup::StartFromCurrentPosition:
        out.append("G91\n");
        relativeMode = true;
        break;
    case JobSetup::StartFromUserOrigin:
        if (d1)
            out.append("M28\nM17 S1\n");
        out.append("G90\nG0 X");
        appendNumber(userOriginX, outDecimals, out);
        out.append(" Y");
        appendNumber(userOriginY, outDecimals, out);
        out.append("\nG91\n");
        relativeMode = true;
        break;
    case JobSetup::StartFromAbsoluteCoords:
        if (d1)
            out.append("M28\nM17 S1\n");
        out.append("G90\n");
        relativeMode = false;
        break;
    default:
        break;
    }
}

void Protocol_XTool::AppendJobEnd(CutBuilder *, int startFromMode, QByteArray &out)
{
    out.append(JobEndCommands(startFromMode));
}

QByteArray Protocol_XTool::JobEndCommands(int startFromMode)
{
    QByteArray out("G1 S0\n");
    out.append(LaserOffCommand(false, true));
    if (SupportsZAxis() && deviceBool(m_device, kEnableZ)
        && startFromMode != JobSetup::StartFromAbsoluteCoords)
        ZMoveCommand(0.0f, out);
    if (startFromMode == JobSetup::StartFromCurrentPosition) {
        // Back by the tracked position; the program stays relative.
        out.append("; return to starting pos\nG0 X");
        appendNumber(static_cast<float>(-currentX), outDecimals, out);
        out.append(rotaryLetter);
        appendNumber(static_cast<float>(-currentY * rotaryScale), outDecimals, out);
        out.append('\n');
    } else if (validStartMode(startFromMode)) {
        out.append("G90\n");
        relativeMode = false;
        if (enableUserFinish) {
            out.append("; return to user-defined finish pos\nG0 X");
            appendNumber(userFinishX, outDecimals, out);
            out.append(" Y");
            appendNumber(userFinishY, outDecimals, out);
            out.append('\n');
        }
    }
    return out;
}

// ---- Line writers ---------------------------------------------------------------------------

namespace {

// The rotary or Y word of a design value `v`: A in angles with three places, another letter
// in millimetres times the rotary scale; returns the design value written.
double appendRotaryWord(Protocol_XTool &p, double v, GCodeLine &line)
{
    line.put(p.rotaryLetter);
    const int places = p.rotaryLetter == 'A' ? kRotaryPlaces : p.outDecimals;
    const double scale = p.rotaryScale;
    const double written = gcodewords::length(p, v * scale, places, line);
    return scale == 1.0 ? written : written / scale;
}

double appendXWord(Protocol_XTool &p, double v, GCodeLine &line)
{
    line.put('X');
    return gcodewords::length(p, v, p.outDecimals, line);
}

} // namespace

void Protocol_XTool::LaserStateCommand(int kind, QByteArray &out, bool force)
{
    if (kind == 1) {
        if (motionMode != 1 || force) {
            out.append(constantPower ? "M3\n" : "M4\n");
            laserSwitchedOff = false;
        }
    } else if (kind == 0) {
        if (motionMode != 0 || force) {
            out.append("M5 S0\n");
            lastPower = 0.0f;
            laserSwitchedOff = true;
        }
    }
}

void Protocol_XTool::MoveCommand(int kind, Point2 target, QByteArray &out, bool force)
{
    const double tx = target.x - originX;
    const double ty = target.y - originY;
    const double dx = tx - currentX;
    const double dy = ty - currentY;
    if (!force && !moved(dx) && !moved(dy))
        return;

    LaserStateCommand(kind, out, force);
    GCodeLine line(out);
    line.put(kind == 1 ? "G1 " : "G0 ");
    motionMode = kind;
    const double wx = appendXWord(*this, relativeMode ? dx : tx, line);
    const double wy = appendRotaryWord(*this, relativeMode ? dy : ty, line);
    if (kind == 1) {
        if (!nearlyEqual(lastPower, power) || force || forceSValue) {
            line.put('S');
            gcodewords::sValue(*this, power, line);
            lastPower = power;
        }
        gcodewords::cutFeedWord(*this, gcodewords::cutFeed(*this, true, wx, wy), kFeedChangeTol,
                                force, line);
    }
    line.put('\n');
    gcodewords::trackXY(*this, wx, wy);
}

void Protocol_XTool::ScanMoveCommand(int kind, Point2 target, QByteArray &out, bool useG0)
{
    const double dx = (target.x - originX) - currentX;
    const double dy = (target.y - originY) - currentY;
    if (!moved(dx) && !moved(dy))
        return;
    const bool writeX = std::fabs(dx) >= kScanMinDelta;
    const bool writeY = std::fabs(dy) >= kScanMinDelta;
    if (!writeX && !writeY)
        return;

    // Every shape starts with a travel that writes "M5 S0", and scan lines carry only S words:
    // without switching the laser on again a raster would run with the laser disabled.
    if (kind == 1 && laserSwitchedOff) {
        out.append(constantPower ? "M3\n" : "M4\n");
        laserSwitchedOff = false;
    }
    const int mode = (kind == 1 || !useG0) ? 1 : 0;
    GCodeLine line(out);
    line.put(mode == 1 ? "G1 " : "G0 ");
    motionMode = mode;
    double wx = 0.0;
    double wy = 0.0;
    if (writeX)
        wx = appendXWord(*this, dx, line);
    if (writeY)
        wy = appendRotaryWord(*this, dy, line);

    if (mode == 1) {
        const bool burn = kind == 1;
        const bool fastWhite = !burn
            && (std::fabs(wx) > kFastWhiteMinMm || std::fabs(wy) > kFastWhiteMinMm) && skipWhite
            && skipWhiteSpeed > speed;
        float f = speed;
        if (burn && rotaryOn && rotaryLetter == 'A')
            f = rotaryFeed(wx, wy);
        if (!nearlyEqual(lastFeed, f) && !fastWhite) {
            line.put('F');
            gcodewords::feed(*this, f, line);
            lastFeed = f;
        }
        if (!burn) {
            if (fastWhite && lastFeed < skipWhiteSpeed) {
                line.put('F');
                gcodewords::feed(*this, skipWhiteSpeed, line);
                lastFeed = skipWhiteSpeed;
            }
            // Every blank segment says S0 again: the machine does not keep it across lines.
            line.put("S0");
            lastPower = 0.0f;
        } else if (!nearlyEqual(lastPower, power)) {
            line.put('S');
            gcodewords::sValue(*this, power, line);
            lastPower = power;
        }
    }
    line.put('\n');
    currentX += wx;
    currentY += wy;
}

void Protocol_XTool::ZMoveCommand(float z, QByteArray &out)
{
    if (rotaryLetter == 'Z')
        return;
    if (relativeZ) {
        const double dz = std::round((z - currentZ) * gcodewords::kZStepScale) / gcodewords::kZStepScale;
        if (dz == 0.0)
            return;
        if (!relativeMode)
            out.append("G91\n");
        out.append("G0 Z");
        currentZ += appendLength(dz, outDecimals, out);
        out.append('\n');
        motionMode = 0;
        if (!relativeMode)
            out.append("G90\n");
        return;
    }
    if (std::fabs(z - currentZ) < kGCodeLengthTol)
        return;
    out.append("G0 Z");
    currentZ = appendLength(z, outDecimals, out);
    out.append('\n');
    motionMode = 0;
}

void Protocol_XTool::DwellFireCommand(float powerPercent, float dwellMs, QByteArray &out)
{
    out.append("M3\nG1 F100 S");
    appendSValue(powerPercent, out);
    out.append("\nG4 P");
    appendNumber(dwellMs, kDwellMsPlaces, out);
    out.append("\nG1 S0\nG0\n");
    out.append(LaserModeCommand());
    out.append('\n');
    motionMode = 0;
    lastPower = 0.0f;
    lastFeed = -1.0f;
}

void Protocol_XTool::CutMoveCommand(int kind, Point2 target, QByteArray &out, bool, float,
                                    bool force)
{
    MoveCommand(kind, target, out, force);
}

void Protocol_XTool::ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0)
{
    ScanMoveCommand(kind, target, out, useG0);
}

// ---- The job body ---------------------------------------------------------------------------

void Protocol_XTool::writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &out)
{
    const DeviceDefinition *device = m_device;
    // 1. Reset. Constant power is on until the first shape takes its layer's choice.
    constantPower = true;
    currentX = currentY = currentZ = 0.0;
    const float jobZ = jobSetup->zStart;

    // 2. Z set-up.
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
    if (!relativeZ)
        currentZ = kUnknownZ;
    const bool writeZ = enableZ && SupportsZAxis();
    const bool cutThrough = SupportsCutThrough();

    // 3. The origin of the program's coordinates.
    GCodeShapeWalk::setJobOrigin(*this, *jobSetup, device);
    originZ = static_cast<float>(currentZ);
    lastFeed = lastPower = -1.0f;
    motionMode = -1;
    const float zSign = negative ? -1.0f : 1.0f;

    const QList<Shape *> &output = cutBuilder->output;
    // The Z return of OptimizeZ comes after the last shape that is written.
    const qsizetype lastWritten = GCodeShapeWalk::lastWrittenShape(output);

    const bool resume = jobSetup->resumeJob;
    const CutSetting *previousSetting = nullptr;
    const CutSetting *commentedSetting = nullptr;
    int commentedPass = -1;
    GCodeShapeWalk::PowerRange powerLimits;
    // 4. Shape by shape.
    for (qsizetype index = resume ? std::max<qsizetype>(0, jobSetup->resumeShape) : 0;
         index < output.size(); ++index) {
        Shape *shape = output.at(index);
        if (!shape)
            continue; // taken out of the plan by its caller
        const CutSetting *setting = shape->cutSetting;
        if (!setting) {
            qWarning().noquote() << "GCode: an output shape without a cut setting was skipped";
            continue;
        }
        const SubLayer &layer = setting->constMainSubLayer();
        const float maxPower = powerLimits.written(*setting, layer.maxPower, "maximum");
        const bool isImage = setting->isImage();
        const bool isLine = setting->hasLine();
        const bool isScan = setting->hasScan();
        if (setting != previousSetting) {
            out.append("; ");
            appendLatin1Comment(setting->typeName(), out);
            out.append(" @ ");
            appendNumber(layer.speed * appGlobals.deviceUnits.speedFactor, outDecimals, out);
            out.append(' ');
            appendLatin1Comment(appGlobals.deviceUnits.speedAbbrev, out);
            out.append(", ");
            appendNumber(maxPower, kPowerCommentPlaces, out);
            out.append("% power\n");
            out.append(AirAssistCommand(layer.runBlower, setting));
            previousSetting = setting;
        }

        speed = layer.speed;
        GCodeShapeWalk walk;
        walk.minPower = isImage && setting->ditherMode == DitherMode::Grayscale
            ? powerLimits.written(*setting, layer.minPower, "minimum")
            : 0.0f;
        walk.powerRange = shape->powerScale * (maxPower - walk.minPower);
        const float startDelay = isLine ? layer.startDelay : 0.0f;
        const float endDelay = isLine ? layer.endDelay : 0.0f;

        if (shape->kind() != ShapeKind::Path) {
            qWarning().noquote() << "Hit a non-PathShape entry in the group??";
            continue;
        }
        PathShape &path = *static_cast<PathShape *>(shape);
        const int primCount = path.outputPrimCount();
        if (primCount == 0) {
            // Nothing to travel to: a path without primitives is skipped like a non-path.
            qWarning().noquote() << "GCode: an output path without primitives was skipped";
            continue;
        }
        walk.path = &path;

        // 5. To the start, both coordinates written.
        MoveCommand(0, path.outputStart(), out, true);

        // 6. The next cut's laser switch reads it.
        constantPower = layer.forceConstantPower;

        // 8.
        if (writeZ)
            ZMoveCommand((jobZ - layer.zOffset) * zSign, out);

        // 9 and 11. A start or end delay pierces, or dwells in place.
        auto delay = [&](float ms, bool throughEnabled) {
            if (ms <= 0.0f)
                return;
            if (throughEnabled && cutThrough) {
                DwellFireCommand(powerLimits.written(*setting, layer.throughPower, "cut-through"),
                                 ms, out);
                return;
            }
            if (motionMode == 1) {
                out.append("G0\n");
                motionMode = 0;
            }
            out.append("G4 P");
            appendNumber(ms, kDwellMsPlaces, out);
            out.append('\n');
        };
        delay(startDelay, layer.enableCutThroughStart);

        // 10. Passes.
        const bool resumeShape = resume && index == jobSetup->resumeShape;
        const int passes = layer.numPasses;
        const bool reversible = passes >= 2 && !path.allSubpathsClosed();
        const bool closed = path.isClosed();
        const bool raster = isImage || isScan;
        for (int pass = resumeShape ? std::max(0, jobSetup->resumePass) : 0; pass < passes;
             ++pass) {
            if (setting != commentedSetting || pass != commentedPass) {
                out.append("; Layer ");
                appendLatin1Comment(setting->name, out);
                if (passes > 1) {
                    out.append(" Pass ");
                    out.append(QByteArray::number(pass + 1));
                    out.append(" of ");
                    out.append(QByteArray::number(passes));
                }
                out.append('\n');
                commentedSetting = setting;
                commentedPass = pass;
            }
            if (writeZ)
                ZMoveCommand((jobZ - layer.zOffset - static_cast<float>(pass) * layer.zPerPass)
                                 * zSign,
                             out);

            walk.firstSegment = resumeShape && pass == jobSetup->resumePass
                ? std::clamp(jobSetup->resumeElement, 0, primCount)
                : 0;
            if (raster) {
                // Scan segments carry deltas; an absolute program switches to G91 around them.
                if (!relativeMode)
                    out.append("G91\n");
                walk.plainScans(*this, out);
                if (!relativeMode)
                    out.append("G90\n");
            } else {
                walk.vectorPass(*this, reversible && (pass & 1) != 0, out);
                if (closed && pass == passes - 1 && layer.overcut > 0.0f)
                    walk.overcut(*this, layer.overcut, out);
            }
        }

        delay(endDelay, layer.enableCutThroughEnd);

        // 13. Z back to the job height.
        if (writeZ && (!optimizeZ || index == lastWritten))
            ZMoveCommand(zSign * jobZ, out);
    }

    // 5. After all shapes: the laser is switched off by the job end.
    out.append(AirAssistCommand(false, nullptr));
    constantPower = false;
}
