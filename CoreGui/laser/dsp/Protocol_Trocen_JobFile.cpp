// The UD5 file's stages inside its head and end byte: the header with the job extents and the
// anchor, the body with its layer records, sub-layer markers, moves, cuts and scan powers (it
// also fills in the head's cut counter and appends the byte sum), and the layer table.

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/pathengine/ThumbnailRenderer.h"
#include "laser/ImageColours.h"
#include "laser/dsp/DspJobPaths.h"
#include "laser/dsp/DspJobUnits.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <QColor>
#include <QDebug>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// The head GenerateCuts writes before the header: its length, where the cut counter sits in
// it, and where the byte sum starts.
constexpr qsizetype kHeadLength = 39;
// Behind the six bytes D8 12 D8 00 D4 01 and the counter's own tag E8 05.
constexpr qsizetype kCounterOffset = 8;
// Leaves D8 12 D8 00 out of the sum; D4 01 is the first pair counted.
constexpr qsizetype kSumFrom = 4;
constexpr int kMaxAnchor = 2;
constexpr int kAnchorBase = 9;
constexpr double kTableSpeedPerMmS = 10.0;
constexpr double kTablePowerPerPercent = 10.0;
constexpr char kSubLayerMark = char(0xD6);
// A layer record's bytes before its powers (E8 00, CB 01, CB 02 and the number, CB 01 10,
// CB 01 blower, C8 02 speed, C8 03 PPI) and after them (CC 12, CC 13).
constexpr int kLayerRecordHead = 2 + 5 + 2 + 8 + 5 + 2 + 5;
// Two records, each a 2-byte tag and a 5-byte value: 14 bytes.
constexpr int kLayerRecordDelays = 2 * (2 + 5);
// The previews: a large and a small picture on one table of at most this many colours.
constexpr int kLargePreview = 208;
constexpr int kSmallPreview = 136;
constexpr int kPreviewColours = 127;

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

void appendAbsPair(int a, int b, QByteArray &job)
{
    appendAbs(a, job);
    appendAbs(b, job);
}

QColor layerColour(const CutSetting &setting)
{
    return setting.paletteEntry ? setting.paletteEntry->color : QColor(Qt::black);
}

// A layer-table value: percent or mm/s times ten, cut off towards zero, kept to 14 bits.
int tableValue(double value)
{
    // The caller has already multiplied by ten: 45.67 percent arrives as 456.7 and is stored as
    // 456. The test is written as "not above zero" so that NaN also ends up as 0.
    const double t = std::trunc(value);
    if (!(t > 0.0))
        return 0;
    return int(std::min(t, double(kDspShortMax)));
}

// A colour as the controller keeps it: red >> 3, green >> 2, blue >> 3 of the 8-bit channels.
void appendRgb565(const QColor &colour, QByteArray &job)
{
    // Each channel keeps a byte of its own and is not packed into 16 bits: (255, 128, 0) becomes
    // 31, 32, 0.
    constexpr int kRedShift = 3;
    constexpr int kGreenShift = 2;
    constexpr int kBlueShift = 3;
    append(job, {uint8_t(colour.red() >> kRedShift), uint8_t(colour.green() >> kGreenShift),
                 uint8_t(colour.blue() >> kBlueShift)});
}

} // namespace

// Writes the job's extents from the builder's bounds, measured from the job start, and the anchor
// byte. Without a builder the bounds are a default Rect2, and the same records are still written.
void Protocol_Trocen::writeJobHeader(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job)
{
    JobSetup defaults;
    const JobSetup &setup = jobSetup ? *jobSetup : defaults;
    // The head has just been appended, so the file starts 39 bytes back: with 100 older bytes in
    // the array the size is 139 and the start 100. The body uses this for the counter and the sum.
    fileStart = std::max<qsizetype>(0, job.size() - kHeadLength);
    const Rect2 b = cutBuilder ? cutBuilder->outputBounds() : Rect2();
    const int x0 = um(double(b.x) - jobStartX);
    const int y0 = um(double(b.y) - jobStartY);
    const int w = um(b.width);
    const int h = um(b.height);
    // Subtracting the negated width adds it: x0 = 5000 and w = 20000 give x1 = 25000.
    const int x1 = dspWrapSub(x0, -w);
    const int y1 = dspWrapSub(y0, -h);
    const bool mx = setup.mirrorX;
    const bool my = setup.mirrorY;

    append(job, {0xE8, 0x09});
    appendAbsPair(um(jobStartX), um(jobStartY), job);
    append(job, {0xE8, 0x03});
    // E8 03 and E8 07 hold opposite corners: unmirrored (x0, y1) and (x1, y0). Each mirrored axis
    // swaps its two values between them, while E8 11 and E8 12 below keep the unmirrored corners.
    appendAbsPair(mx ? x1 : x0, my ? y0 : y1, job);
    append(job, {0xE8, 0x07});
    appendAbsPair(mx ? x0 : x1, my ? y1 : y0, job);
    append(job, {0xE8, 0x11});
    appendAbsPair(x0, y0, job);
    append(job, {0xE8, 0x12});
    appendAbsPair(x1, y1, job);
    append(job, {0xE8, 0x04, 0x00, 0x01, 0x00, 0x01});
    appendAbsPair(w, h, job);
    append(job, {0xE8, 0x18});
    appendAbsPair(w, h, job);
    append(job, {0xE8, 0x13});
    appendZeros(job, 10);
    append(job, {0xE8, 0x14, 0x00, 0xE8, 0x19, 0x00});
    append(job, {0xE8, 0x15});
    appendAbsPair(x0, x1, job);
    // Clamped so that an alignment out of range cannot push the anchor outside the values the
    // formula covers.
    const int alignH = std::clamp(setup.alignH, 0, kMaxAnchor);
    const int alignV = std::clamp(setup.alignV, 0, kMaxAnchor);
    // Nine anchor places, each with four mirror combinations in the low bits. Centre (1, 1)
    // without mirroring gives 4 * 8 + 2 + 0 + 9 = 43; the results run from 9 to 76 and fit the
    // byte.
    const int anchor = (alignV * 3 + alignH) * 8 + (my ? 0 : 2) + (mx ? 1 : 0) + kAnchorBase;
    append(job, {0xE8, 0x17, uint8_t(anchor)});
    appendZeros(job, 5);
}

// Walks the builder's shapes in order and writes a layer record whenever the layer state changes,
// then the path's moves and cuts pass by pass. Afterwards it patches the counter in the head and
// appends the byte sum, so it must run while the array ends with this file's head and header.
void Protocol_Trocen::writeJobBody(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job)
{
    JobSetup defaults;
    const JobSetup &setup = jobSetup ? *jobSetup : defaults;
    moveState.originX = um(jobStartX);
    moveState.originY = um(jobStartY);
    moveState.lastX = 0;
    moveState.lastY = 0;
    moveState.moveCount = 0;
    moveState.travelX = 0;
    moveState.travelY = 0;
    // No position is known at the start: the first move is written wherever it lies.
    moveState.placed = false;

    // What the last layer record was written for. Settings are compared by address, so two with
    // equal values still count as different layers.
    const CutSetting *lastSetting = nullptr;
    bool layerWritten = false;
    bool lastAboveFirst = false;
    float lastScanAngle = 0.0f;
    bool lastScanLine = false;
    // Where the last cut ended; none before the first.
    bool cutEnded = false;
    Point2 lastEnd;

    auto point = [](Point2 p, double &x, double &y) {
        x = double(p.x) * kDspUnitsPerMm;
        y = double(p.y) * kDspUnitsPerMm;
    };
    // Mode 1 cuts, mode 0 in moveTo travels. The end point is kept so that a burn starting there
    // needs no travel first.
    auto cutTo = [&](Point2 p) {
        double x, y;
        point(p, x, y);
        writeTrocenMove(1, float(x), float(y), job);
        lastEnd = p;
        cutEnded = true;
    };

    // Without a builder the loop has nothing to do, but the closing bytes, counter and sum are
    // still written.
    const QList<Shape *> empty;
    const QList<Shape *> &output = cutBuilder ? cutBuilder->output : empty;
    reserveDspBody(output, job);
    for (qsizetype index = 0; index < output.size(); ++index) {
        const Shape *shape = output.at(index);
        if (!shape)
            continue;
        // Shapes before the resume point are left out with their layer records; the first shape
        // written brings its own record, because layerWritten is still false.
        if (setup.resumeJob && index < setup.resumeShape)
            continue;
        if (shape->kind() != ShapeKind::Path) {
            qDebug().noquote() << "Trocen: hit a non-path shape during output";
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
            // The record in three appends, around the powers: a vector plan may change layer
            // on every path.
            char record[kLayerRecordHead];
            char *end = record;
            // E8 00 goes between two layers here and once more after the loop, so the first record
            // has none before it.
            if (layerWritten)
                end = putDspBytes(end, {0xE8, 0x00});
            end = putDspBytes(end, {0xCB, 0x01,
                                    uint8_t(ruidaScanMode(dspIsVectorLayer(setting), s.bidir,
                                                          path.scanAngle,
                                                          RuidaScanSense::LayerSettings)),
                                    0xCB, 0x02});
            // The number is the setting's index plus 1, the same count writeLayerTable uses, so
            // that body and table refer to the same layer. The cast only fits the pointer to the
            // list's element type.
            end = putDspRel(
                end, int(cutBuilder->jobSettings.indexOf(const_cast<CutSetting *>(&setting)) + 1));
            end = putDspBytes(end, {0xCB, 0x01, 0x10, 0xCB, 0x01, uint8_t(s.runBlower ? 0x13 : 0x12),
                                    0xC8, 0x02});
            end = putDspAbs(end, um(s.speed));
            end = putDspBytes(end, {0xC8, 0x03});
            // Without PPI the value is five zero bytes, which is the encoding of 0.
            end = putDspAbs(end, s.enablePPI ? s.PPI : 0);
            job.append(record, end - record);
            writeTrocenLayerPowers(s, job);
            char delays[kLayerRecordDelays];
            end = putDspBytes(delays, {0xCC, 0x12});
            // The delay records are written even when their switch is off, with 0 as the value, so
            // a layer record keeps its shape.
            end = putDspAbs(end, s.enableCutThroughStart ? um(s.startDelay) : 0);
            end = putDspBytes(end, {0xCC, 0x13});
            end = putDspAbs(end, s.enableCutThroughEnd ? um(s.endDelay) : 0);
            job.append(delays, end - delays);
            layerWritten = true;
            lastSetting = &setting;
            lastAboveFirst = aboveFirst;
            lastScanAngle = path.scanAngle;
            lastScanLine = scanLine;
        }

        const bool varyingPower = dspVaryingPower(path);
        // Above any 14-bit value: the first scan power of a path is always written in full.
        lastPower = 0xFFFF;
        bool cutWritten = false;
        // The marker sits on both sides of a travel between cuts. A path of two separate runs
        // gives move, D6, cuts, D6, move, D6, cuts, and the D6 after the loop ends it. The first
        // move has no marker before it, as nothing was cut yet.
        auto moveTo = [&](Point2 p) {
            if (cutWritten && aboveFirst)
                job.append(kSubLayerMark);
            double x, y;
            point(p, x, y);
            writeTrocenMove(0, float(x), float(y), job);
            if (aboveFirst)
                job.append(kSubLayerMark);
        };
        const bool resumeHere = setup.resumeJob && index == setup.resumeShape;
        // Stays -1 when no burn was written, which keeps the overcut below from starting at a
        // vertex that does not exist.
        int lastVertex = -1;
        Point2 here;
        // Only the resumed shape starts at a later pass: with resumePass 1 of 3 passes, passes 1
        // and 2 are written. Later shapes run from pass 0.
        for (int k = resumeHere ? std::max(0, setup.resumePass) : 0; k < s.numPasses; ++k) {
            RasterBurnCursor burns(path);
            // The cursor is new for each pass, so only the pass that was interrupted starts in the
            // middle; the ones after it begin at the first burn.
            if (resumeHere && k == setup.resumePass)
                burns.seek(std::max(0, setup.resumeElement));
            while (burns.next()) {
                const Point2 from = burns.from().pos();
                const Point2 to = burns.to().pos();
                const bool scanPower = varyingPower && scanLine;
                // The comparison is exact and lastEnd outlives the shape, so a path that starts
                // where the previous one ended is joined without a travel.
                if (!cutEnded || !(from == lastEnd)) {
                    // The power goes out before the travel as well as before the cut, both times
                    // taken from the burn's end point.
                    if (scanPower)
                        writeTrocenPower(s, dspPowerScale(burns.to()), job);
                    moveTo(from);
                }
                // A burn without length gets no power record of its own here, though cutTo still
                // writes its point.
                if (scanPower && !(to == from))
                    writeTrocenPower(s, dspPowerScale(burns.to()), job);
                cutTo(to);
                cutWritten = true;
                lastVertex = burns.p1();
                here = to;
            }
        }

        PathShape &mutablePath = const_cast<PathShape &>(path);
        // Overcut runs on past the end of a closed path, so open paths, raster rows and paths that
        // burned nothing are left out. It starts from the last vertex and point reached, with its
        // length in controller units, and reuses moveTo and cutTo so that the markers and lastEnd
        // stay right.
        if (s.numPasses > 0 && s.overcut > 0.0f && !path.rasterRows && lastVertex >= 0
            && mutablePath.isClosed())
            walkDspOvercut(
                path, double(s.overcut) * kDspUnitsPerMm, lastVertex, here,
                [&](Point2 at, bool) { moveTo(at); }, [](const PathPrimitive &) {},
                [&](Point2 end) { cutTo(end); });
        // Closes the last run of cuts, which has no later travel to do it.
        if (aboveFirst && cutWritten)
            job.append(kSubLayerMark);
    }
    append(job, {0xE8, 0x00});

    // The cut counter into the head, then the byte sum of everything from offset 4 on.
    QByteArray counter;
    // Five bytes replace the five zeros of the head, so nothing behind them shifts.
    appendAbs(moveState.moveCount, counter);
    if (fileStart + kCounterOffset + counter.size() <= job.size())
        job.replace(fileStart + kCounterOffset, counter.size(), counter);
    // Taken after the counter is in place, as the counter is part of it, and before D8 10, which
    // is not. The bytes are read unsigned, so E8 adds 232 and not -24; an overflow wraps in 32
    // bits. The previews, the layer table and the end byte come later and stay outside.
    uint32_t sum = 0;
    const auto *bytes = reinterpret_cast<const uchar *>(job.constData());
    for (qsizetype i = fileStart + kSumFrom; i < job.size(); ++i)
        sum += bytes[i];
    append(job, {0xD8, 0x10});
    appendAbs(int(sum), job);
}

// Draws the job's shapes into a square picture. Without a builder no shapes are set.
static QImage renderTrocenPreview(CutBuilder *cutBuilder, int size)
{
    ThumbnailRenderer renderer;
    if (cutBuilder)
        renderer.setShapes(cutBuilder->output);
    renderer.setSize(size, size);
    renderer.render(true, true);
    return renderer.image;
}

void Protocol_Trocen::writePreviewImages(CutBuilder *cutBuilder, QByteArray &job)
{
    // Both reductions get the same table, so it can only be written once the second picture is
    // done.
    QList<QRgb> table;
    QByteArray large;
    QByteArray small;
    const int n = reduceImageColours(renderTrocenPreview(cutBuilder, kLargePreview), kPreviewColours,
                                     table, large);
    qDebug().noquote() << "NumColors:" << n;
    reduceImageColours(renderTrocenPreview(cutBuilder, kSmallPreview), kPreviewColours, table, small);
    // A picture that could not be drawn is written blank, so the records keep their sizes.
    if (table.isEmpty())
        table.append(qRgb(255, 255, 255));
    // 208 * 208 = 43264 bytes are expected here and 136 * 136 = 18496 for the small picture, one
    // byte per pixel.
    if (large.size() != qsizetype(kLargePreview) * kLargePreview)
        large = QByteArray(qsizetype(kLargePreview) * kLargePreview, '\0');
    if (small.size() != qsizetype(kSmallPreview) * kSmallPreview)
        small = QByteArray(qsizetype(kSmallPreview) * kSmallPreview, '\0');
    append(job, {0xD9, 0xD1});
    // No count is written before the colours; the D2 behind them marks the end. The shifted
    // channels reach 63 at most, so no colour byte can equal D2.
    for (const QRgb c : std::as_const(table))
        appendRgb565(QColor(c), job);
    job.append(char(0xD2));
    job.append(large);
    job.append(char(0xD3));
    job.append(small);
    job.append(char(0xDE));
}

// Writes an entry for each setting of the job, closed by DD 7F. Without a builder there is no
// table at all. An empty slot in the list is skipped but still uses up its number, which keeps the
// numbers equal to those in the body.
void Protocol_Trocen::writeLayerTable(CutBuilder *cutBuilder, QByteArray &job)
{
    if (!cutBuilder)
        return;
    const QList<CutSetting *> &settings = cutBuilder->jobSettings;
    for (qsizetype i = 0; i < settings.size(); ++i) {
        const CutSetting *setting = settings.at(i);
        if (!setting)
            continue;
        const SubLayer &s = setting->constMainSubLayer();
        const bool grayscale = s.type == CutType::Image && setting->ditherMode == DitherMode::Grayscale;
        const bool scanCut = s.type == CutType::LegacyScanCut;
        // A scan-and-cut layer gets two entries under one number: the first with scan flag 0, the
        // second with 1. Other types get one.
        for (int copy = 0; copy < (scanCut ? 2 : 1); ++copy) {
            // Fill and images count as scans, except grayscale images: they carry flag 0 and are
            // told apart by the extra records DD 18 and DD 17.
            const bool scanRecord = s.type == CutType::Fill
                || (s.type == CutType::Image && !grayscale) || copy == 1;
            append(job, {0xDD, 0x00});
            appendShort(int(i + 1), job);
            append(job, {0xDD, 0x07, uint8_t(scanRecord ? 1 : 0)});
            append(job, {0xDD, 0x01});
            appendRgb565(layerColour(*setting), job);
            append(job, {0xDD, 0x02});
            // Tenths of a mm/s, rounded: 100 mm/s is stored as 1000. The powers below are cut off
            // instead of rounded.
            appendShort(dspRound(double(s.speed) * kTableSpeedPerMmS), job);
            if (grayscale)
                append(job, {0xDD, 0x18, 0x00});
            const bool laser1 = s.enableLaser1;
            // Needs the device's switch as well as the layer's. If either is off, both powers of
            // the second laser are written as 0 and their records stay in place.
            const bool laser2 = s.enableLaser2 && Laser2Enabled;
            append(job, {0xDD, 0x03});
            // The maximum comes before the minimum, for both lasers: 65.5 percent is stored as
            // 655.
            appendShort(laser1 ? tableValue(double(s.maxPower) * kTablePowerPerPercent) : 0, job);
            append(job, {0xDD, 0x04});
            appendShort(laser1 ? tableValue(double(s.minPower) * kTablePowerPerPercent) : 0, job);
            append(job, {0xDD, 0x05});
            appendShort(laser2 ? tableValue(double(s.maxPower2) * kTablePowerPerPercent) : 0, job);
            append(job, {0xDD, 0x06});
            appendShort(laser2 ? tableValue(double(s.minPower2) * kTablePowerPerPercent) : 0, job);
            append(job, {0xDD, 0x13, 0x00, 0x00, 0xDD, 0x14, 0x00, 0x00, 0xDD, 0x15, 0x00, 0x00,
                         0xDD, 0x16, 0x00, 0x00});
            if (grayscale)
                append(job, {0xDD, 0x17, 0x00, 0x00});
            append(job, {0xDD, 0x7F});
        }
    }
}
