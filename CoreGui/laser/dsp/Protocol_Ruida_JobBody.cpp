// The body of the RD file: the job block, then for every output path its layer settings, Z and
// U positions, delays, the moves and cuts of every pass, dots and overcut, and the returns.

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterBurnCursor.h"
#include "laser/dsp/DspJobPaths.h"
#include "laser/dsp/DspJobUnits.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kModelRdlc320 = 1;
constexpr int kModelRdlc420 = 2;
constexpr int kModelCloud = 14;
constexpr int kModelKt332n = 17;

// A step this long (µm) on either axis is written with absolute coordinates.
constexpr int64_t kRelativeLimit = 8000;
// The controller takes a delay of at most this many µs in one record.
constexpr int64_t kDelayChunk = 10000000;
// Seconds to µs, so a job delay of 1.5 becomes 1500000. The delays of a layer are scaled by 1000
// instead.
constexpr double kJobDelayUnitsPerSecond = 1000000.0;
// The OstrelPolar head parks at this height after the job (mm).
constexpr float kOstrelParkZ = 17.0f;
// The two words of the job's placeholder file name, "UNNAMED ".
constexpr int kNameWord1 = 1431195201; // "UNNA"
// The first character sits in the highest byte: 0x4D, 0x45, 0x44 and 0x20 make 0x4D454420.
constexpr int kNameWord2 = 1296385056; // "MED "
constexpr int kZeroRecordBytes = 10;
constexpr int kFeedFirstLaserMask = 4;
// What the body reserves for each path and each burn before it writes them.
constexpr int64_t kBytesPerPath = 64;
constexpr int64_t kBytesPerBurn = 9;
// An estimate of 1 GiB or more is not reserved at all; the array then grows while the body is
// written.
constexpr int64_t kLargestReserve = int64_t(1) << 30;

// The fixed bytes of a record, in one append.
void append(QByteArray &job, std::initializer_list<uint8_t> bytes)
{
    job.append(reinterpret_cast<const char *>(bytes.begin()), qsizetype(bytes.size()));
}

void appendAbsPair(QByteArray &job, int a, int b)
{
    appendAbs(a, job);
    appendAbs(b, job);
}

} // namespace

// Splits the delay into records of at most kDelayChunk: 25 s, or 25000000 µs, becomes two records
// of 10000000 and one of 5000000. Zero or a negative total writes nothing.
void Protocol_Ruida::writeDelay(int64_t total, QByteArray &job)
{
    while (total > 0) {
        const int64_t chunk = std::min(total, kDelayChunk);
        append(job, {0xC6, 0x11});
        appendAbs(int(chunk), job);
        total -= chunk;
    }
}

// Turns a target in mm into µm from the job origin and writes the shortest record that reaches it
// from the last written position. The opcode tells travel (88 to 8B) from cut (A8 to AB), and
// within each whether both axes, X alone or Y alone follow.
void Protocol_Ruida::moveOrCut(bool cut, Point2 target, bool forceAbsolute, QByteArray &job)
{
    const int tx = dspWrapSub(dspRound((double(target.x) + m_offset.x) * kDspUnitsPerMm), originUmX);
    const int ty = dspWrapSub(dspRound((double(target.y) + m_offset.y) * kDspUnitsPerMm), originUmY);
    // The step is taken in 64 bits because the difference of two ints can overflow an int.
    const int64_t dx = int64_t(tx) - lastPosX;
    const int64_t dy = int64_t(ty) - lastPosY;
    // A step that rounds to nothing leaves no record, even with forceAbsolute set. A caller that
    // needs a position written in every case has to write it itself, as writePath does for the
    // first path.
    if (dx == 0 && dy == 0)
        return;
    // Has to hold the longest form, the opcode with two absolute coordinates.
    char record[11];
    char *end = record + 1;
    // forceAbsolute counts for travel only; a cut turns absolute by its length alone. A step of
    // 7999 in X writes only the X distance, while 8000 writes both coordinates, the unchanged Y
    // included.
    if ((forceAbsolute && !cut) || std::llabs(dx) >= kRelativeLimit
        || std::llabs(dy) >= kRelativeLimit) {
        record[0] = char(cut ? 0xA8 : 0x88);
        end = putDspAbs(putDspAbs(end, tx), ty);
    } else if (dx != 0 && dy != 0) {
        record[0] = char(cut ? 0xA9 : 0x89);
        end = putDspRel(putDspRel(end, int(dx)), int(dy));
    } else if (dx != 0) {
        record[0] = char(cut ? 0xAA : 0x8A);
        end = putDspRel(end, int(dx));
    } else {
        record[0] = char(cut ? 0xAB : 0x8B);
        end = putDspRel(end, int(dy));
    }
    job.append(record, end - record);
    // Keeps the rounded position that was written, not the exact target, so the next relative step
    // starts from there and rounding errors do not add up along a path.
    lastPosX = tx;
    lastPosY = ty;
    // Sums the cut distance of each axis separately, travel left out. writeJobFooter turns the two
    // sums into the file's cut length.
    if (cut) {
        cutTravelX += std::llabs(dx);
        cutTravelY += std::llabs(dy);
    }
}

// Writes the block that comes before the paths on newer models. The corners and size come from
// jobBoundsMm, so writeJobHeader has to run first.
void Protocol_Ruida::writeJobBlock(CutBuilder *cutBuilder, const JobSetup &setup, QByteArray &job)
{
    const int model = modelIndex();
    const Rect2 &b = jobBoundsMm;
    const int x0 = dspGrid(b.x);
    const int y0 = dspGrid(b.y);
    const int x1 = dspGridFar(b.x, b.width);
    const int y1 = dspGridFar(b.y, b.height);
    const int w = dspGrid(b.width);
    const int h = dspGrid(b.height);

    append(job, {0xE7, 0x54, 0x00});
    job.append(6, '\0');
    append(job, {0xE7, 0x54, 0x01});
    job.append(5, '\0');
    append(job, {0xE7, 0x55, 0x00});
    appendAbs(dspGrid(laser2OffsetX), job);
    append(job, {0xE7, 0x55, 0x01});
    appendAbs(dspGrid(laser2OffsetY), job);
    append(job, {0xF1, 0x03});
    job.append(kZeroRecordBytes, '\0');
    append(job, {0xF1, 0x00, 0x00, 0xF1, 0x01, 0x00, 0xF2, 0x00, 0x00, 0xF2, 0x01, 0x00});
    if (model != kModelKt332n) {
        append(job, {0xF2, 0x02});
        appendAbsPair(job, kNameWord1, kNameWord2);
    }
    append(job, {0xF2, 0x03});
    appendAbsPair(job, x0, y0);
    append(job, {0xF2, 0x04});
    appendAbsPair(job, x1, y1);
    append(job, {0xF2, 0x05, 0x00, 0x01, 0x00, 0x01});
    appendAbsPair(job, w, h);
    append(job, {0xF2, 0x06});
    job.append(kZeroRecordBytes, '\0');
    append(job, {0xF2, 0x07, 0x00});
    // With feed first, the distance travels here and the header leaves zeros in its place.
    // Otherwise the header carries it and this record is left out.
    if (setup.feederEnable && setup.feedFirst) {
        append(job, {0xC9, 0x06, kFeedFirstLaserMask, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x04});
        const double f = std::trunc(double(setup.feedDistance) * kDspUnitsPerMm);
        // A distance outside the int range, or one that is not a number, is written as 0, since
        // converting it to int would be undefined. The f == f test fails just for NaN.
        appendAbs(f >= 2147483647.0 || f <= -2147483648.0 || !(f == f) ? 0 : int(f), job);
    }
    writePreviewImages(cutBuilder, job);
    append(job, {0xEA, 0x00, 0xE7, 0x60, 0x00, 0xE7, 0x13});
    appendAbsPair(job, x0, y0);
    append(job, {0xE7, 0x17});
    appendAbsPair(job, x1, y1);
    append(job, {0xE7, 0x23});
    appendAbsPair(job, x0, y0);
    append(job, {0xE7, 0x24, 0x00, 0xE7, 0x37});
    appendAbsPair(job, x1, y1);
    append(job, {0xE7, 0x08, 0x00, 0x01, 0x00, 0x01});
    appendAbsPair(job, w, h);
}

// Resets the state that writePath carries from path to path, writes the job block, then each
// writable path in output order and the end delay. A null jobSetup means default settings, and a
// null cutBuilder gives a body without paths.
void Protocol_Ruida::writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job)
{
    JobSetup defaults;
    const JobSetup &setup = jobSetup ? *jobSetup : defaults;
    const int model = modelIndex();
    // Start from zero for each file, because moveOrCut only adds to them and the footer reads the
    // totals.
    cutTravelX = 0;
    cutTravelY = 0;
    lastPosX = 0;
    lastPosY = 0;
    m_feedFirst = setup.feederEnable && setup.feedFirst;

    // The highest layer number among the main settings, capped at kRuidaLayerLimit - 1. Sublayers
    // are left out, and without any main setting it stays 0.
    int maxLayer = 0;
    if (cutBuilder)
        for (const CutSetting *setting : std::as_const(cutBuilder->jobSettings))
            if (setting && setting->sourceSubLayer == 0)
                maxLayer = std::max(maxLayer, std::min(setting->priority, kRuidaLayerLimit - 1));
    if (m_device) {
        m_device->getBool(QStringLiteral("EnableZ"), EnableZ);
        m_device->getBool(QStringLiteral("OptimizeZ"), OptimizeZ);
        m_device->getBool(QStringLiteral("EnableU"), EnableU);
    }
    if (model != kModelRdlc320 && model != kModelRdlc420)
        append(job, {0xCA, 0x22, uint8_t(maxLayer)});
    if (isNewerModel(model))
        writeJobBlock(cutBuilder, setup, job);

    // Shifts the origin for the moves below. jobBoundsMm was worked out earlier from the origin as
    // it stood then, so the corners in the job block do not take this shift.
    if (m_device && m_device->EnableProcessOffset)
        originMm = Point2(originMm.x + m_device->ProcessOffsetX,
                          originMm.y + m_device->ProcessOffsetY);
    originUmX = dspRound(double(originMm.x) * kDspUnitsPerMm);
    originUmY = dspRound(double(originMm.y) * kDspUnitsPerMm);
    // No setting has this address, so the first path is sure to write its layer settings.
    m_lastSetting = nullptr;
    m_lastAboveFirst = false;
    m_lastScanAngle = 0.0f;
    m_lastScanLine = false;
    m_layerByte = 0;
    m_offset = Point2();
    m_firstShape = true;

    if (cutBuilder) {
        const QList<Shape *> &output = cutBuilder->output;
        // Room for the body at once: a burn takes about a power record and a short cut, a
        // path its layer settings and first move. Growing the array step by step would copy
        // a raster file's tens of megabytes several times over.
        int64_t estimate = 0;
        for (const Shape *shape : output)
            if (shape && shape->kind() == ShapeKind::Path)
                estimate += kBytesPerPath
                    + kBytesPerBurn * int64_t(static_cast<const PathShape *>(shape)->outputPrimCount());
        if (estimate < kLargestReserve)
            job.reserve(job.size() + qsizetype(estimate));
        const auto writable = dspPathWritable;
        // The returns that wait for the end of the job come after the last path written: a
        // path left empty at the end must not keep them out.
        qsizetype lastWritten = -1;
        // Searches from the end and stops at the first writable path. With none, lastWritten stays
        // -1 and no path counts as the last.
        for (qsizetype i = output.size() - 1; i >= 0 && lastWritten < 0; --i)
            if (writable(output.at(i)))
                lastWritten = i;
        for (qsizetype i = 0; i < output.size(); ++i) {
            Shape *shape = output.at(i);
            if (!shape)
                continue;
            // Whole paths before the resume point are dropped here; writePath skips the passes and
            // elements within the path where the job resumes.
            if (setup.resumeJob && i < setup.resumeShape)
                continue;
            if (shape->kind() != ShapeKind::Path) {
                qDebug().noquote() << "Ruida: hit a non-path shape during output";
                continue;
            }
            if (!writable(shape))
                continue;
            writePath(*static_cast<const PathShape *>(shape), i, i == lastWritten, setup, job);
        }
    }
    // Written even when no path was, unlike the start delay, which hangs on the first path.
    if (JobEndDelay > 0.0f)
        writeDelay(dspRound(double(JobEndDelay) * kJobDelayUnitsPerSecond), job);
    if (isNewerModel(model))
        job.append(char(0xEB));
}

// Brings Z and U to the layer's positions, writes layer settings if anything they depend on
// changed, then start delay, passes, overcut, end delay and axis returns. The path must have a cut
// setting and at least one burn: both are used without a check, and the caller's writable filter
// stands before this call.
void Protocol_Ruida::writePath(const PathShape &path, qsizetype index, bool lastPath,
                               const JobSetup &setup, QByteArray &job)
{
    const int model = modelIndex();
    const CutSetting &setting = *path.cutSetting;
    const SubLayer &s = setting.constMainSubLayer();

    // Z and U of the layer.
    if (EnableZ && model != kModelCloud && !OstrelPolar) {
        const float z = jobZReference - s.zOffset;
        // Compared in whole µm, so a float difference too small to move the axis writes nothing.
        // With the reference at 10 mm and an offset of 2.5 mm the target is 7500.
        if (dspRound(double(z) * kDspUnitsPerMm) != lastZUm) {
            writeAxisMovePrefix(setup, job);
            writeZMove(z, job);
            // Forgetting the setting forces the layer settings to be written again after the axis
            // move, before anything is cut.
            m_lastSetting = nullptr;
        }
    }
    if (EnableU && dspRound(double(s.uOffset) * kDspUnitsPerMm) != lastUUm) {
        writeAxisMovePrefix(setup, job);
        writeUMove(s.uOffset, job);
        m_lastSetting = nullptr;
    }

    const bool aboveFirst = setting.sourceSubLayer > 0;
    const bool scanLine = (path.plannerFlags & PathShape::rasterScanOutput) != 0;
    auto layerSettings = [&]() {
        // The previous setting is handed over here, so m_lastSetting may be replaced only after
        // this call.
        m_layerByte = writeLayerSettings(setup, setting, m_lastSetting, path, m_offset, job);
        m_lastSetting = &setting;
        m_lastAboveFirst = aboveFirst;
        m_lastScanAngle = path.scanAngle;
        m_lastScanLine = scanLine;
    };
    // A sublayer path writes its settings each time. The comparison with m_lastAboveFirst catches
    // the step back from a sublayer to a main layer.
    if (&setting != m_lastSetting || aboveFirst || aboveFirst != m_lastAboveFirst
        || path.scanAngle != m_lastScanAngle || scanLine != m_lastScanLine)
        layerSettings();

    const int passes = s.numPasses;
    const bool dotMode = s.dotMode && setting.hasLine();
    // A dot time that rounds to 0 is still written as 1.
    const int dotUs = std::max(1, dspRound(double(s.dotTime) * kDspUnitsPerMm));
    int laserMask = 0;
    if (s.enableLaser1)
        laserMask |= 1;
    // Laser 2 has to be enabled in the layer and on the machine, and the machine must have two
    // lasers. Both lasers together give mask 3.
    if (s.enableLaser2 && Laser2Enabled && GetLaserCount() >= 2)
        laserMask |= 2;
    const bool varyingPower = !dotMode && dspVaryingPower(path);

    // A cursor of its own, used just to find the start point; each pass below opens a new one.
    RasterBurnCursor first(path);
    first.next();
    const Point2 start = first.from().pos();
    if (m_firstShape) {
        m_firstShape = false;
        // Always written, even where the head already is: the job's first position.
        const int tx = dspWrapSub(dspRound((double(start.x) + m_offset.x) * kDspUnitsPerMm),
                                  originUmX);
        const int ty = dspWrapSub(dspRound((double(start.y) + m_offset.y) * kDspUnitsPerMm),
                                  originUmY);
        // Bypasses moveOrCut, which would write nothing for a start at the job origin while the
        // last position is still 0, 0.
        job.append(char(0x88));
        appendAbsPair(job, tx, ty);
        lastPosX = tx;
        lastPosY = ty;
        if (JobStartDelay > 0.0f)
            writeDelay(dspRound(double(JobStartDelay) * kJobDelayUnitsPerSecond), job);
    }
    const int startDelay = dspRound(double(s.startDelay) * kDspUnitsPerMm);
    if (!s.enableCutThroughStart && startDelay > 0) {
        // Goes to the start first, so that the delay is spent there and not at the end of the
        // previous path.
        moveOrCut(false, start, true, job);
        append(job, {0xC6, 0x11});
        appendAbs(startDelay, job);
    }

    const bool resumeHere = setup.resumeJob && index == setup.resumeShape;
    // Matches no vertex, so the first burn is reached by a travel move. The value is kept between
    // passes: on a closed path with primitives 0-1, 1-2 and 2-0, the second pass goes on from
    // vertex 0 without one.
    int lastVertex = -1;
    float lastScale = 0.0f;
    Point2 here = start;
    // Resuming at pass 1, element 40 skips pass 0, moves the cursor of pass 1 to element 40 and
    // runs pass 2 from its beginning.
    for (int k = resumeHere ? std::max(0, setup.resumePass) : 0; k < passes; ++k) {
        RasterBurnCursor burns(path);
        if (resumeHere && k == setup.resumePass)
            burns.seek(std::max(0, setup.resumeElement));
        while (burns.next()) {
            const int j = burns.primitiveIndex();
            if (dotMode) {
                // Each burn gives one dot at its start vertex and no cut, so the far end of an
                // open path gets none. Since lastVertex is the start here, a burn from the same
                // vertex adds a dot without a move.
                if (burns.p0() != lastVertex)
                    moveOrCut(false, burns.from().pos(), j == 0, job);
                append(job, {0xC6, 0x10});
                appendAbs(dotUs, job);
                lastVertex = burns.p0();
                continue;
            }
            if (j == 0 && EnableZ) {
                // Each pass goes zPerPass further: with reference 10, offset 1 and step 0.5,
                // passes 0, 1 and 2 lie at 9, 8.5 and 8 mm.
                const float z = jobZReference - (float(k) * s.zPerPass + s.zOffset);
                if (dspRound(double(z) * kDspUnitsPerMm) != lastZUm) {
                    writeAxisMovePrefix(setup, job);
                    writeZMove(z, job);
                    // Written at once, because the check for changed settings is already behind
                    // this path.
                    layerSettings();
                }
            }
            // Travels only where the burn does not continue the previous one. The first primitive
            // of a pass asks for absolute coordinates.
            if (burns.p0() != lastVertex)
                moveOrCut(false, burns.from().pos(), j == 0, job);
            // Must come before the cut it applies to; the power is taken from the vertex where the
            // burn ends.
            if (varyingPower)
                writePowerChange(burns.p0(), burns.p1(), dspPowerScale(burns.to()), scanLine,
                                 m_layerByte, laserMask, s, lastScale, job);
            moveOrCut(true, burns.to().pos(), false, job);
            lastVertex = burns.p1();
            here = burns.to().pos();
        }
    }

    // Overcut: cuts on along the closed path from primitive 0 until the length is used up.
    PathShape &mutablePath = const_cast<PathShape &>(path);
    // Left out for dots, raster rows and open paths, and when no pass ran, since lastVertex and
    // here would then not describe the end of a cut.
    if (passes > 0 && !dotMode && s.overcut > 0.0f && !path.rasterRows && path.primCount() > 0
        && mutablePath.isClosed())
        walkDspOvercut(
            path, double(s.overcut) * kDspUnitsPerMm, lastVertex, here,
            [&](Point2 at, bool first) { moveOrCut(false, at, first, job); },
            [&](const PathPrimitive &prim) {
                if (varyingPower)
                    writePowerChange(prim.p0, prim.p1, dspPowerScale(path.verts.at(prim.p1)),
                                     scanLine, m_layerByte, laserMask, s, lastScale, job);
            },
            [&](Point2 end) { moveOrCut(true, end, false, job); });

    const int endDelay = dspRound(double(s.endDelay) * kDspUnitsPerMm);
    if (!s.enableCutThroughEnd && endDelay > 0) {
        append(job, {0xC6, 0x11});
        appendAbs(endDelay, job);
    }
    if (s.type == CutType::Fill || s.type == CutType::Image)
        append(job, {0xE7, 0x00});

    // Without OptimizeZ the head returns to the reference height after each path; with it, only
    // after the last, and the paths between move Z just where their heights differ.
    if (EnableZ && (!OptimizeZ || lastPath)) {
        if (OstrelPolar && !RelativeZOnly && lastPath) {
            writeAxisMovePrefix(setup, job);
            writeZMove(kOstrelParkZ, job);
            m_lastSetting = nullptr;
        } else if (dspRound(double(jobZReference) * kDspUnitsPerMm) != lastZUm
                   && model != kModelCloud) {
            writeAxisMovePrefix(setup, job);
            writeZMove(jobZReference, job);
            m_lastSetting = nullptr;
        }
    }
    if (EnableU && lastPath && lastUUm != 0) {
        writeAxisMovePrefix(setup, job);
        if (model != kModelKt332n) {
            append(job, {0x80, 0x04});
            // U goes back by a relative distance: from 2500 µm the record holds -2500. The 64-bit
            // subtraction keeps the negation of the lowest int from overflowing.
            appendAbs(int(0 - int64_t(lastUUm)), job);
            lastUUm = 0;
        }
        m_lastSetting = nullptr;
    }
}
