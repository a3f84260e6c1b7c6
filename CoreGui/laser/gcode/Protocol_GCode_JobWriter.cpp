// The G-code job writer: a cut plan becomes one complete program (optional SnapMaker header,
// comments, the user's scripts, job start, the moves of every shape, job end). Every line is
// produced by the line writers of Protocol_GCode_Emitters.cpp; this file resets their output
// state at the start of a program and drives it shape by shape. The plan is walked once, in
// order, and no shape is copied.

#include "laser/gcode/Protocol_GCode.h"
#include "laser/gcode/GCodeComment.h"
#include "laser/gcode/GCodeJobHeader.h"
#include "laser/gcode/GCodeShapeWalk.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_Marlin.h"

#include "core/AppGlobals.h"
#include "core/Version.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "document/shapes/RasterBurnCursor.h"
#include "document/pathengine/ThumbnailRenderer.h"

#include <QBuffer>
#include <QDebug>
#include <QRectF>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr qsizetype kJobReserveBytes = 1048576; // 1 MiB
constexpr float kPi = 3.1415927f;
constexpr int kBoundsPlaces = 2;
constexpr int kPowerCommentPlaces = 1;
constexpr int kMmPlaces = 3;
constexpr int kInchPlaces = 4;
// Display unit kinds from this one on show inches.
constexpr int kFirstInchKind = 2;
constexpr int kDwellMsPlaces = 0;
constexpr int kDwellSecondsPlaces = 4;
constexpr float kMsPerSecond = 1000.0f;
// Without relative Z the first absolute Z move must always be written.
constexpr double kUnknownZ = -10000.0;
constexpr int kDccSignificantDigits = 6;
constexpr int kRotaryAxisCount = 5;
constexpr int kRotaryPlaces = 3;

const QString kStartGCode = QStringLiteral("StartGCode");
const QString kEndGCode = QStringLiteral("EndGCode");
const QString kEnableZ = QStringLiteral("EnableZ");
const QString kRelativeZOnly = QStringLiteral("RelativeZOnly");
const QString kNegativeZ = QStringLiteral("NegativeZ");

const QString kKelvoName = QStringLiteral("Kelvo");
const QString kGlowmark2Name = QStringLiteral("Glowmark 2 / Core");
const QString kGlowmarkProName = QStringLiteral("Glowmark Pro");

using gcodejob::appDisplayName;
using gcodejob::startModeText;
using gcodejob::validStartMode;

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

// The SnapMaker header's picture of the plan: the bed size in whole millimetres as pixels,
// antialiased, as PNG. Empty when nothing could be drawn.
QByteArray thumbnailPng(const QList<Shape *> &output, const DeviceDefinition *device)
{
    if (!device)
        return {};
    QList<Shape *> shapes;
    shapes.reserve(output.size());
    for (Shape *shape : output) {
        if (shape)
            shapes.append(shape);
    }
    ThumbnailRenderer renderer;
    renderer.setShapes(shapes);
    renderer.setSize(static_cast<int32_t>(device->Width), static_cast<int32_t>(device->Height));
    if (renderer.image.isNull())
        return {};
    renderer.render(true, false);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!renderer.image.save(&buffer, "PNG"))
        return {};
    return png;
}

// The travel feed of a Marlin start or return move, by the rule of its line writers: only when
// one is set, because "F0" would leave the controller with no feed for the moves that follow.
void appendMarlinTravelFeed(Protocol_Marlin &p, QByteArray &out)
{
    if (p.skipWhiteSpeed == 0.0f)
        return;
    out.append(" F");
    p.appendFeed(p.skipWhiteSpeed, out);
    p.lastFeed = p.skipWhiteSpeed;
}

// Clustered lines need a firmware that reads them, in the dynamic laser mode the cluster
// writer is made for; elsewhere the setting is ignored and rasters are written plainly.
bool clusteredRasters(Protocol_GCode &p)
{
    return p.clustering && p.laserMode == 1 && p.SupportsGCodeClustering();
}

} // namespace

// ---- Job file -------------------------------------------------------------------------------

QString Protocol_GCode::GetJobFileFilter()
{
    // The extensions without dots, in the order the dialogs offer them.
    return QStringLiteral("gc;g;gcode;txt;nc;ngc");
}

// ---- The program ----------------------------------------------------------------------------

bool Protocol_GCode::GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                                  QRectF &bounds)
{
    if (!cutBuilder || !jobSetup) {
        qWarning().noquote() << "GCode: no cut plan to write";
        return false;
    }
    const int mode = jobSetup->startFrom;
    // A program without G90/G91 would be read in whatever distance mode the last one left.
    if (!validStartMode(mode)) {
        qWarning().noquote() << "GCode: cannot write a job with Start From mode" << mode;
        return false;
    }
    const DeviceDefinition *device = m_device;
    const qsizetype begin = job.size();
    job.reserve(begin + kJobReserveBytes);
    numberError = false;

    // 1. The worker knows how many values the firmware takes in one clustered line.
    if (clustering && workerThread)
        maxClusterValues = std::max<int32_t>(1, workerThread->clusterSize);

    // 2. Rotary.
    if (jobSetup->rotaryEnabled) {
        rotaryOn = true;
        const int axis = jobSetup->rotaryAxis;
        rotaryLetter = axis >= 0 && axis < kRotaryAxisCount ? "XYZAB"[axis] : 'Y';
        rotaryCircumference = jobSetup->rotaryDiameter * kPi;
        rotaryScale = jobSetup->rotarySteps / rotaryCircumference;
    } else {
        rotaryOn = false;
        rotaryLetter = 'Y';
        rotaryScale = 1.0f;
    }

    // 3. The job start point.
    float startX = jobSetup->originX;
    float startY = jobSetup->originY;
    if (device && device->EnableProcessOffset) {
        startX -= device->ProcessOffsetX;
        startY -= device->ProcessOffsetY;
    }

    // 4. Bounds; an empty plan has (0, 0, 0, 0).
    Rect2 box = cutBuilder->outputBounds();
    if (mode == JobSetup::StartFromCurrentPosition) {
        box.x -= startX;
        box.y -= startY;
    }
    bounds = QRectF(box.x, box.y, box.width, box.height);

    // 5. The SnapMaker header, in millimetres whatever the display units.
    qsizetype lineCountAt = -1;
    if (snapMakerHeader) {
        job.append(";Header Start\n;header_type: laser\n;file_total_lines:");
        lineCountAt = job.size();
        job.append("\n;max_x(mm): ");
        appendNumber(box.x + box.width, kBoundsPlaces, job);
        job.append("\n;max_y(mm): ");
        appendNumber(box.y + box.height, kBoundsPlaces, job);
        job.append("\n;max_z(mm): 0\n;min_x(mm): ");
        appendNumber(box.x, kBoundsPlaces, job);
        job.append("\n;min_y(mm): ");
        appendNumber(box.y, kBoundsPlaces, job);
        job.append("\n;min_z(mm): 0\n");
        const QByteArray png = thumbnailPng(cutBuilder->output, device);
        if (!png.isEmpty()) {
            job.append(";thumbnail: data:image/png;base64,");
            job.append(png.toBase64());
            job.append('\n');
        }
        job.append(";Header End\n");
    }

    // 6 to 8. Comments.
    job.append("; ");
    appendCommentText(appDisplayName(), job);
    job.append("\n; ");
    appendCommentText(GetName(), job);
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

    // 9. The user's start script.
    const QString startScript = deviceText(device, kStartGCode);
    if (!startScript.isEmpty()) {
        job.append("\n;USER START SCRIPT\n");
        job.append(startScript.toUtf8());
        job.append("\n;USER START SCRIPT\n\n");
    }

    // 10. Kelvo takes the line count in its first command.
    if (GetName() == kKelvoName) {
        job.append("M101 P");
        lineCountAt = job.size();
        job.append('\n');
    }

    // 11 to 13.
    JobStartCommands(cutBuilder, mode, job);
    writeJobBody(cutBuilder, jobSetup, job);
    AppendJobEnd(cutBuilder, mode, job);

    // 14. The user's end script.
    const QString endScript = deviceText(device, kEndGCode);
    if (!endScript.isEmpty()) {
        job.append("\n;USER END SCRIPT\n");
        job.append(endScript.toUtf8());
        job.append("\n;USER END SCRIPT\n");
    }

    // 15.
    if (EndsProgramWithM2())
        job.append("M2\n");

    if (numberError) {
        // A coordinate or feed that cannot be written would send the head somewhere else.
        qWarning().noquote() << "GCode:" << GetName()
                             << "job not written: a value could not be expressed in G-code";
        job.truncate(begin);
        return false;
    }

    // 16. The line count, once everything is written.
    if (lineCountAt >= 0) {
        const qsizetype lines = std::count(job.cbegin() + begin, job.cend(), '\n');
        job.insert(lineCountAt, QByteArray::number(static_cast<qlonglong>(lines)));
    }
    return true;
}

// ---- Job start and end ----------------------------------------------------------------------

void Protocol_GCode::JobStartCommands(CutBuilder *, int startFromMode, QByteArray &out)
{
    out.append("G00 G17 G40 ");
    if (outputUnitKind() >= kFirstInchKind) {
        out.append("G20 ");
        outDecimals = kInchPlaces;
    } else {
        out.append("G21 ");
        outDecimals = kMmPlaces;
    }
    out.append("G54\n");
    motionMode = 0;

    const float lf = outputLengthFactor();
    switch (startFromMode) {
    case JobSetup::StartFromCurrentPosition:
        out.append("G91\n");
        relativeMode = true;
        break;
    case JobSetup::StartFromUserOrigin:
        out.append("G90\nG0 ");
        out.append(axisLetterX);
        appendNumber(lf * userOriginX * axisSign, outDecimals, out);
        out.append(' ');
        out.append(axisLetterY);
        appendNumber(lf * userOriginY * axisSign, outDecimals, out);
        out.append("\nG91\n");
        relativeMode = true;
        break;
    case JobSetup::StartFromAbsoluteCoords:
        out.append("G90\n");
        relativeMode = false;
        break;
    default:
        break;
    }

    if (clusteredRasters(*this)) {
        out.append("; GCode clustering enabled (max ");
        appendNumber(static_cast<float>(maxClusterValues), 0, out);
        out.append(")\nG4 P1\n");
    }
    if (laserMode == 1)
        out.append(LaserOffCommand(true, true));
}

void Protocol_GCode::AppendJobEnd(CutBuilder *, int startFromMode, QByteArray &out)
{
    out.append(JobEndCommands(startFromMode));
}

QByteArray Protocol_GCode::JobEndCommands(int startFromMode)
{
    QByteArray out;
    out.append("G1 S0\n");
    if (laserMode == 1)
        out.append(LaserOffCommand(false, true));
    if (!validStartMode(startFromMode))
        return out;

    const bool enableZ = SupportsZAxis() && deviceBool(m_device, kEnableZ);
    if (startFromMode != JobSetup::StartFromAbsoluteCoords && enableZ)
        ZMoveCommand(0.0f, out);

    const float lf = outputLengthFactor();
    if (startFromMode == JobSetup::StartFromCurrentPosition) {
        // Back by the tracked position; the program stays relative.
        out.append("; return to starting pos\nG0 ");
        out.append(axisLetterX);
        appendNumber(static_cast<float>(-currentX * lf * axisSign), outDecimals, out);
        if (rotaryLetter == 'A') {
            // Angles as the line writers give them: rotary units, three places.
            out.append('A');
            appendNumber(static_cast<float>(-currentY * rotaryScale), kRotaryPlaces, out);
        } else {
            out.append(rotaryLetter == 'Y' ? axisLetterY : rotaryLetter);
            appendNumber(static_cast<float>(-currentY * rotaryScale * lf * axisSign), outDecimals,
                         out);
        }
        out.append('\n');
        return out;
    }
    out.append("G90\n");
    relativeMode = false;
    if (enableUserFinish) {
        out.append("; return to user-defined finish pos\nG0 ");
        out.append(axisLetterX);
        appendNumber(lf * userFinishX * axisSign, outDecimals, out);
        out.append(axisLetterY);
        appendNumber(lf * userFinishY * axisSign, outDecimals, out);
        out.append('\n');
    }
    return out;
}

void Protocol_Marlin::JobStartCommands(CutBuilder *, int startFromMode, QByteArray &out)
{
    if (outputUnitKind() >= kFirstInchKind) {
        out.append("G20\n");
        outDecimals = kInchPlaces;
    } else {
        out.append("G21\n");
        outDecimals = kMmPlaces;
    }
    const float lf = outputLengthFactor();
    switch (startFromMode) {
    case JobSetup::StartFromCurrentPosition:
        out.append("G91\n");
        relativeMode = true;
        break;
    case JobSetup::StartFromUserOrigin:
        out.append("G90\nG0 X");
        appendNumber(lf * userOriginX, outDecimals, out);
        out.append(" Y");
        appendNumber(lf * userOriginY, outDecimals, out);
        appendMarlinTravelFeed(*this, out);
        out.append("\nG91\n");
        relativeMode = true;
        break;
    case JobSetup::StartFromAbsoluteCoords:
        out.append("G90\n");
        relativeMode = false;
        break;
    default:
        break;
    }
}

QByteArray Protocol_Marlin::JobEndCommands(int startFromMode)
{
    QByteArray out = LaserOffCommand(false, true);
    const float lf = outputLengthFactor();
    if (startFromMode == JobSetup::StartFromCurrentPosition) {
        out.append("; return to starting pos\nG0 ");
        // Back by the tracked position on the axes the line writers moved, the rotary axis in
        // its own units.
        if (snapMakerHeader && rotaryOn && rotaryLetter != 'Y') {
            out.append(rotaryLetter);
            appendNumber(static_cast<float>(-currentX * rotaryScale * lf), outDecimals, out);
            out.append(" Y");
            appendNumber(static_cast<float>(-currentY * lf), outDecimals, out);
        } else {
            out.append('X');
            appendNumber(static_cast<float>(-currentX * lf), outDecimals, out);
            out.append(' ');
            out.append(rotaryLetter);
            if (rotaryLetter == 'A')
                appendNumber(static_cast<float>(-currentY * rotaryScale), kRotaryPlaces, out);
            else
                appendNumber(static_cast<float>(-currentY * rotaryScale * lf), outDecimals, out);
        }
        appendMarlinTravelFeed(*this, out);
        out.append('\n');
    } else if (validStartMode(startFromMode)) {
        out.append("G90\n");
        relativeMode = false;
        if (enableUserFinish) {
            out.append("; return to user-defined finish pos\nG0 X");
            appendNumber(lf * userFinishX, outDecimals, out);
            out.append(" Y");
            appendNumber(lf * userFinishY, outDecimals, out);
            appendMarlinTravelFeed(*this, out);
            out.append('\n');
        }
    }
    return out;
}

// ---- The job body ---------------------------------------------------------------------------

namespace {

// Scan lines carry deltas; an absolute program switches to G91 around them.
void writeRasterPass(Protocol_GCode &p, GCodeShapeWalk &walk, bool clustered, float *powers,
                     QByteArray &out)
{
    if (!p.relativeMode)
        out.append("G91\n");
    if (clustered) {
        bool afterPoint = false;
        int count = 0;
        Point2 step;
        Point2 head(static_cast<float>(p.originX + p.currentX),
                    static_cast<float>(p.originY + p.currentY));
        auto flush = [&]() {
            p.emitClusterMove(1, head, count, powers, out, false);
            count = 0;
        };
        auto add = [&](Point2 target, float power) {
            if (!p.addToCluster(count, powers, step, target, head, power)) {
                flush();
                p.addToCluster(count, powers, step, target, head, power);
            }
            head = target;
        };
        RasterBurnCursor burns(*walk.path);
        burns.seek(walk.firstSegment);
        while (burns.next()) {
            const bool single = burns.isPoint();
            const Point2 start = burns.from().pos();
            if (walk.lastVertex != burns.p0()) {
                p.power = walk.minPower;
                if (single) {
                    flush();
                    p.ScanLineCommand(0, start, out, p.useG0ForOverscan);
                    head = start;
                } else if (afterPoint && p.useG0ForOverscan) {
                    p.ScanLineCommand(0, start, out, true);
                    head = start;
                } else {
                    add(start, walk.minPower);
                }
            }
            p.power = walk.powerOf(burns.to());
            add(burns.to().pos(), p.power);
            walk.lastVertex = burns.p1();
            afterPoint = single;
        }
        if (count > 0)
            flush();
    } else {
        walk.plainScans(p, out);
    }
    if (!p.relativeMode)
        out.append("G90\n");
}

} // namespace

void Protocol_GCode::writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &out)
{
    const DeviceDefinition *device = m_device;
    // 1. Reset.
    constantPower = false;
    currentX = currentY = currentZ = 0.0;
    const float jobZ = jobSetup->zStart;
    const QString name = GetName();
    const bool glowmark = name == kGlowmark2Name || name == kGlowmarkProName;
    const bool glowmarkPro = name == kGlowmarkProName;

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

    std::vector<float> clusterPowers(static_cast<size_t>(std::max<int32_t>(1, maxClusterValues)));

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
            appendCommentText(setting->typeName(), out);
            out.append(" @ ");
            appendNumber(layer.speed * appGlobals.deviceUnits.speedFactor, outDecimals, out);
            out.append(' ');
            out.append(appGlobals.deviceUnits.speedAbbrev.toUtf8());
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
        CutMoveCommand(0, path.outputStart(), out, false, 0.0f, true);

        // 6 and 7. Constant power.
        if (laserMode == 1) {
            const bool wasConstant = constantPower;
            constantPower = layer.forceConstantPower;
            if (constantPower != wasConstant)
                out.append(LaserOffCommand(true, true));
        }
        if (glowmarkPro) {
            constantPower = layer.forceConstantPower;
            out.append(constantPower ? "M902S" : "M901S");
            out.append(QByteArray::number(layer.dccValue, 'g', kDccSignificantDigits));
            out.append('\n');
        }

        // 8.
        if (writeZ)
            ZMoveCommand((jobZ - layer.zOffset) * zSign, out);

        // 9 and 11. A start or end delay pierces, or dwells with the laser off.
        auto delay = [&](float ms, bool throughEnabled) {
            if (ms <= 0.0f)
                return;
            if (throughEnabled && cutThrough) {
                DwellFireCommand(powerLimits.written(*setting, layer.throughPower, "cut-through"),
                                 ms, out);
                return;
            }
            if (motionMode == 1) {
                if (laserMode == 0)
                    out.append(LaserOffCommand(false, false));
                out.append("G0\n");
                motionMode = 0;
            }
            out.append("G4 P");
            if (DwellIsMilliseconds())
                appendNumber(ms, kDwellMsPlaces, out);
            else
                appendNumber(ms / kMsPerSecond, kDwellSecondsPlaces, out);
            out.append('\n');
        };
        delay(startDelay, layer.enableCutThroughStart);

        // 10. Passes.
        const bool resumeShape = resume && index == jobSetup->resumeShape;
        const int passes = layer.numPasses;
        const bool reversible = passes >= 2 && !path.allSubpathsClosed();
        const bool closed = path.isClosed();
        const bool raster = isImage || isScan;
        const bool clustered = raster && clusteredRasters(*this) && isImage && !setting->usePen;
        for (int pass = resumeShape ? std::max(0, jobSetup->resumePass) : 0; pass < passes;
             ++pass) {
            if (setting != commentedSetting || pass != commentedPass) {
                out.append("; Layer ");
                appendCommentText(setting->name, out);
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
                writeRasterPass(*this, walk, clustered, clusterPowers.data(), out);
            } else {
                walk.vectorPass(*this, reversible && (pass & 1) != 0, out);
                if (closed && pass == passes - 1 && layer.overcut > 0.0f)
                    walk.overcut(*this, layer.overcut, out);
            }
        }

        delay(endDelay, layer.enableCutThroughEnd);

        // 12. The laser off where it does not follow the motion.
        if (laserMode == 0 || constantPower) {
            power = 0.0f;
            const Point2 here(static_cast<float>(originX + currentX),
                              static_cast<float>(originY + currentY));
            CutMoveCommand(1, here, out, false, 0.0f, false);
        }

        // 13. Z back to the job height.
        if (writeZ && (!optimizeZ || glowmark || index == lastWritten))
            ZMoveCommand(zSign * jobZ, out);
    }

    // 5. After all shapes.
    if (laserMode == 0)
        out.append(LaserOffCommand(false, false));
    out.append(AirAssistCommand(false, nullptr));
    constantPower = false;
}
