// The OUT file's two stages inside its head and check record: the header with the job extents,
// the machine signature and the origin mode, and the body with its layer records, moves, cuts,
// scan powers and overcut.

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "laser/dsp/DspJobPaths.h"
#include "laser/dsp/DspJobUnits.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <QColor>
#include <QDebug>

#include <algorithm>

namespace {

constexpr int kSignatureHighShift = 8;
constexpr int kChannelShift = 2;
// C5 04: a fixed value the controller expects.
constexpr int kFixedC504 = 400000;
constexpr int kHeaderZeroBytes = 9;
constexpr int kMaxAnchor = 2;

void append(QByteArray &job, std::initializer_list<uint8_t> bytes)
{
    job.append(reinterpret_cast<const char *>(bytes.begin()), qsizetype(bytes.size()));
}

void appendZeros(QByteArray &job, int count)
{
    job.append(count, '\0');
}

int um(double mm)
{
    return dspRound(mm * kDspUnitsPerMm);
}

// D1 and the origin mode's code: current position, user origin, absolute coordinates.
uint8_t originModeCode(int startFrom)
{
    switch (startFrom) {
    case JobSetup::StartFromUserOrigin:
        return 0x11;
    case JobSetup::StartFromAbsoluteCoords:
        return 0x19;
    default:
        return 0x12;
    }
}

// The layer's position in the plan's setting list as 00 and the index, 7F 7F when it is not
// there.
char *putLayerIndex(char *at, const CutBuilder &plan, const CutSetting &setting)
{
    const qsizetype i = plan.jobSettings.indexOf(const_cast<CutSetting *>(&setting));
    if (i < 0)
        return putDspBytes(at, {0x7F, 0x7F});
    return putDspRel(at, int(i));
}

char *putChannel(char *at, int value)
{
    return putDspBytes(at, {0x00, uint8_t((value & 0xFF) >> kChannelShift)});
}

// The longest layer record: E0 00, CD 01, E0 11 and index, three channels, C5 02, C5 04,
// C0 01, C0 02 and the six fixed C0 records.
constexpr int kLayerRecordMax = 2 + 3 + 4 + 3 * 2 + 2 * 7 + 2 * 4 + 6 * 4;

} // namespace

void Protocol_Topwisdom::writeJobHeader(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job)
{
    JobSetup defaults;
    const JobSetup &setup = jobSetup ? *jobSetup : defaults;
    Rect2 b = cutBuilder ? cutBuilder->outputBounds() : Rect2();
    const int x0 = um(double(b.x) - jobStartX);
    const int y0 = um(double(b.y) - jobStartY);
    const int w = um(b.width);
    const int h = um(b.height);
    const int x1 = dspWrapSub(x0, -w);
    const int y1 = dspWrapSub(y0, -h);
    const bool mx = setup.mirrorX;
    const bool my = setup.mirrorY;

    auto extent = [&job](uint8_t axis, int value) {
        append(job, {0xE3, 0x01, axis, 0x02});
        appendAbs7(value, job);
    };
    extent(0x00, mx ? w : -w);
    extent(0x01, my ? h : -h);
    extent(0x00, mx ? -w : w);
    extent(0x01, my ? -h : h);
    appendZeros(job, kHeaderZeroBytes);
    const auto signature = uint16_t(MachineSignature);
    append(job, {0xE3, 0x03, uint8_t(signature >> kSignatureHighShift), uint8_t(signature & 0xFF)});

    append(job, {0xE0, 0x12, 0x00, 0x22, 0x0E});
    appendZeros(job, 19);
    job.append(char(0x0E));
    appendZeros(job, 38);
    append(job, {0xDD, 0x00, 0x00});
    append(job, {0xD1, originModeCode(setup.startFrom), 0xD1, 0x00});
    append(job, {0xE0, 0x05});
    appendZeros(job, 10);
    append(job, {0xE0, 0x0C});
    appendZeros(job, 5);
    append(job, {0xE0, 0x0E, 0x00});

    append(job, {0xE0, 0x04, 0x00, 0x01, 0x00, 0x01});
    appendAbs7(w, job);
    appendAbs7(h, job);
    append(job, {0xE0, 0x06});
    appendAbs7(x0, job);
    append(job, {0xE0, 0x07});
    appendAbs7(x1, job);
    append(job, {0xE0, 0x08});
    appendAbs7(y0, job);
    append(job, {0xE0, 0x09});
    appendAbs7(y1, job);
    append(job, {0xE0, 0x0A, uint8_t((mx ? 0 : 1) | (my ? 0 : 2))});
    const int alignH = std::clamp(setup.alignH, 0, kMaxAnchor);
    const int alignV = std::clamp(setup.alignV, 0, kMaxAnchor);
    append(job, {0xE0, 0x0B, uint8_t(alignH + 3 * alignV)});
}

void Protocol_Topwisdom::writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job)
{
    JobSetup defaults;
    const JobSetup &setup = jobSetup ? *jobSetup : defaults;
    moveState.originX = um(jobStartX);
    moveState.originY = um(jobStartY);
    moveState.lastX = 0;
    moveState.lastY = 0;
    // No position is known at the start: the first move is written wherever it lies.
    moveState.placed = false;

    const CutSetting *lastSetting = nullptr;
    bool layerWritten = false;
    bool lastAboveFirst = false;
    float lastScanAngle = 0.0f;
    bool lastScanLine = false;
    // Where the last cut ended; none before the first.
    bool cutEnded = false;
    Point2 lastEnd;

    auto moveTo = [&](Point2 p) {
        writeTopWisdomMove(0, float(double(p.x) * kDspUnitsPerMm),
                           float(double(p.y) * kDspUnitsPerMm), job);
    };
    auto cutTo = [&](Point2 p) {
        writeTopWisdomMove(1, float(double(p.x) * kDspUnitsPerMm),
                           float(double(p.y) * kDspUnitsPerMm), job);
        lastEnd = p;
        cutEnded = true;
    };

    const QList<Shape *> empty;
    const QList<Shape *> &output = cutBuilder ? cutBuilder->output : empty;
    reserveDspBody(output, job);
    for (qsizetype index = 0; index < output.size(); ++index) {
        const Shape *shape = output.at(index);
        if (!shape)
            continue;
        if (setup.resumeJob && index < setup.resumeShape)
            continue;
        if (shape->kind() != ShapeKind::Path) {
            qDebug().noquote() << "TopWisdom: hit a non-path shape during output";
            continue;
        }
        if (!dspPathWritable(shape))
            continue;
        const auto &path = *static_cast<const PathShape *>(shape);
        const CutSetting &setting = *path.cutSetting;
        const SubLayer &s = setting.constMainSubLayer();
        const bool aboveFirst = setting.sourceSubLayer > 0;
        const bool scanLine = (path.plannerFlags & PathShape::rasterScanOutput) != 0;

        if (!layerWritten || &setting != lastSetting || aboveFirst != lastAboveFirst
            || path.scanAngle != lastScanAngle || scanLine != lastScanLine) {
            // The whole record in one append: a vector plan may change layer on every path.
            char record[kLayerRecordMax];
            char *end = record;
            if (layerWritten)
                end = putDspBytes(end, {0xE0, 0x00});
            end = putDspBytes(end, {0xCD, 0x01,
                                    uint8_t(ruidaScanMode(dspIsVectorLayer(setting), s.bidir,
                                                          path.scanAngle,
                                                          RuidaScanSense::LayerSettings)),
                                    0xE0, 0x11});
            end = putLayerIndex(end, *cutBuilder, setting);
            const QColor c = setting.paletteEntry ? setting.paletteEntry->color : QColor(Qt::black);
            end = putChannel(end, c.blue());
            end = putChannel(end, c.green());
            end = putChannel(end, c.red());
            end = putDspBytes(end, {0xC5, 0x02});
            end = putDspAbs7(end, um(s.speed));
            end = putDspBytes(end, {0xC5, 0x04});
            end = putDspAbs7(end, kFixedC504);
            end = putDspBytes(end, {0xC0, 0x01});
            end = putDspRel(end, Protocol_Ruida::powerValue(s.minPower));
            end = putDspBytes(end, {0xC0, 0x02});
            end = putDspRel(end, Protocol_Ruida::powerValue(s.maxPower));
            const uint8_t blower = uint8_t((s.runBlower ? 1 : 0) | (s.autoBlower ? 2 : 0));
            end = putDspBytes(end, {0xC0, 0x08, 0x00, 0x00, 0xC0, 0x03, 0x00, 0x00, 0xC0, 0x04,
                                    blower, 0x00, 0xC0, 0x05, 0x00, 0x00, 0xC0, 0x06, 0x00, 0x00,
                                    0xC0, 0x09, 0x00, 0x00});
            job.append(record, end - record);
            layerWritten = true;
            lastSetting = &setting;
            lastAboveFirst = aboveFirst;
            lastScanAngle = path.scanAngle;
            lastScanLine = scanLine;
        }

        const bool varyingPower = dspVaryingPower(path);
        int lastScan = -1;
        const bool resumeHere = setup.resumeJob && index == setup.resumeShape;
        bool firstPrimitive = true;
        int lastVertex = -1;
        Point2 here;
        for (int k = resumeHere ? std::max(0, setup.resumePass) : 0; k < s.numPasses; ++k) {
            RasterBurnCursor burns(path);
            if (resumeHere && k == setup.resumePass)
                burns.seek(std::max(0, setup.resumeElement));
            while (burns.next()) {
                const Point2 from = burns.from().pos();
                const Point2 to = burns.to().pos();
                if (!cutEnded || !(from == lastEnd)) {
                    moveTo(from);
                    if (!scanLine || firstPrimitive)
                        append(job, {0x82, 0x00, 0x00});
                }
                firstPrimitive = false;
                if (varyingPower && scanLine && !(to == from)) {
                    const int q = dspScanPower(s.minPower, s.maxPower, dspPowerScale(burns.to()));
                    if (q != lastScan) {
                        // C1 and C2 with the same value, in one append: a photo changes power
                        // on most burns.
                        char record[6] = {char(0xC1), 0, 0, char(0xC2), 0, 0};
                        putDspRel(record + 1, q);
                        putDspRel(record + 4, q);
                        job.append(record, sizeof record);
                        lastScan = q;
                    }
                }
                cutTo(to);
                lastVertex = burns.p1();
                here = to;
            }
        }

        PathShape &mutablePath = const_cast<PathShape &>(path);
        if (s.numPasses > 0 && s.overcut > 0.0f && !path.rasterRows && lastVertex >= 0
            && mutablePath.isClosed())
            walkDspOvercut(
                path, double(s.overcut) * kDspUnitsPerMm, lastVertex, here,
                [&](Point2 at, bool) { moveTo(at); }, [](const PathPrimitive &) {},
                [&](Point2 end) { cutTo(end); });
    }
    append(job, {0xE0, 0x00, 0xD0});
}
