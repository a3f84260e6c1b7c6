// The RD file's sections around the body: the header with the job bounds and feeder records,
// the layer table, the footer with its cut length and byte sum, and the two 1-bit previews of
// the model that shows them.

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/DeviceDefinition.h"
#include "document/pathengine/ThumbnailRenderer.h"
#include "document/shapes/Shape.h"
#include "laser/dsp/DspJobUnits.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <QColor>
#include <QHash>
#include <QImage>

#include <cmath>

namespace {

// Compared with modelIndex(), and as a range in hasChecksum, so both the values and their order
// matter.
constexpr int kModel0 = 0;
constexpr int kModelRdlc320 = 1;
constexpr int kModelRdlc420 = 2;
constexpr int kModel3 = 3;
constexpr int kModel5 = 5;
constexpr int kModelLy1g = 7; // the model that shows previews
constexpr int kModelSixLasers = 11;
// Upper end of the checksum range: a model numbered 20 gets no checksum until this is raised.
constexpr int kLastModel = 19;

constexpr int kZeroRecordBytes = 10;
// The checksum record adds the value of the end byte that follows it.
constexpr uint8_t kEndByte = 0xD7;

// Previews: drawn large, scaled down, dithered; rows padded to a whole number of 7-bit bytes.
constexpr int kSmallPreviewDraw = 576;
constexpr int kSmallPreviewSize = 144;
// The first multiple of 7 that holds 144 pixels: 21 bytes a row, so each row starts on a byte
// boundary.
constexpr int kSmallPreviewRowBits = 147;
// Makes groups of 48 × 21 = 1008 bytes, three for the picture.
constexpr int kSmallPreviewRowsPerGroup = 48;
constexpr int kLargePreviewDraw = 1200;
constexpr int kLargePreviewSize = 300;
// 300 pixels and one bit of padding, 43 bytes a row.
constexpr int kLargePreviewRowBits = 301;
// Makes groups of 20 × 43 = 860 bytes, fifteen for the picture.
constexpr int kLargePreviewRowsPerGroup = 20;
constexpr int kDarkBelow = 128;

// The fixed bytes of a record, in one append.
void append(QByteArray &job, std::initializer_list<uint8_t> bytes)
{
    job.append(reinterpret_cast<const char *>(bytes.begin()), qsizetype(bytes.size()));
}

void appendZeros(QByteArray &job, int count)
{
    job.append(count, '\0');
}

// True for model 3 and for 5 to 19 without 11.
bool hasChecksum(int model)
{
    return model == kModel3 || (model >= kModel5 && model <= kLastModel && model != kModelSixLasers);
}

// The layer's colour as the controller keeps it: 0x00BBGGRR.
int ruidaColour(const CutSetting &setting)
{
    const QColor c = setting.paletteEntry ? setting.paletteEntry->color : QColor(Qt::black);
    // Red goes in the lowest byte: red 255 with green 128 and no blue gives 0x0080FF.
    return (c.blue() << 16) | (c.green() << 8) | c.red();
}

// The rows of a 1-bit picture, bottom row first, each padded with zero bits to rowBits and
// packed seven bits to a byte, first bit in bit 6; dark pixels are 1.
QByteArray packPreview(const QImage &image, int size, int rowBits)
{
    QByteArray bits;
    bits.reserve(size * rowBits / 7 + 1);
    int acc = 0;
    int used = 0;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int row = size - 1; row >= 0; --row) {
        // Rows and columns that the image lacks count as light, so the packed length depends on
        // size and rowBits alone, even for an empty image.
        const uchar *line = row < grey.height() ? grey.constScanLine(row) : nullptr;
        for (int col = 0; col < rowBits; ++col) {
            const bool dark = line && col < size && col < grey.width() && line[col] < kDarkBelow;
            acc = (acc << 1) | (dark ? 1 : 0);
            if (++used == 7) {
                bits.append(char(acc));
                acc = 0;
                used = 0;
            }
        }
    }
    // Fills up a last byte that was begun. With the two row widths used here nothing is left over,
    // as both are multiples of 7.
    if (used > 0)
        bits.append(char(acc << (7 - used)));
    return bits;
}

QImage renderPreview(const QList<Shape *> &shapes, int drawSize, int size)
{
    ThumbnailRenderer renderer;
    renderer.setShapes(shapes);
    renderer.setSize(drawSize, drawSize);
    // The order matters: dithering comes after scaling, because shrinking a dithered picture would
    // blend its dots back into greys.
    renderer.render(true, true);
    renderer.scaleTo(size, size);
    renderer.toMonochrome();
    return renderer.image;
}

} // namespace

// Gives 0 for vector layers and for scans along neither axis. In the layer table horizontal scans
// are 1 one-way and 2 both ways, vertical ones 3 and 4; the other sense swaps the two numbers of
// each pair.
int ruidaScanMode(bool vectorLayer, bool bidir, float angle, RuidaScanSense sense)
{
    constexpr double kAngleTolerance = 0.00001;
    if (vectorLayer)
        return 0;
    // Brings the angle above -180 and up to 180, so that 450 becomes 90 and 270 becomes -90, both
    // vertical.
    double a = std::fmod(double(angle), 360.0);
    if (a <= -180.0)
        a += 360.0;
    else if (a > 180.0)
        a -= 360.0;
    const bool table = sense == RuidaScanSense::LayerTable;
    auto near = [a](double target) { return std::fabs(a - target) <= kAngleTolerance; };
    // -180 is tested too, because an angle a hair above it stays negative and would miss the test
    // for 180.
    if (near(0.0) || near(180.0) || near(-180.0))
        return table ? (bidir ? 2 : 1) : (bidir ? 1 : 2);
    if (near(90.0) || near(-90.0))
        return table ? (bidir ? 4 : 3) : (bidir ? 3 : 4);
    return 0;
}

// Works out the job bounds and writes them with the feeder records. It has to run before the layer
// table and the job block, which read jobBoundsMm. A null jobSetup means default settings, a null
// cutBuilder empty bounds.
void Protocol_Ruida::writeJobHeader(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job)
{
    JobSetup defaults;
    const JobSetup &setup = jobSetup ? *jobSetup : defaults;
    const int model = modelIndex();
    Rect2 bounds = cutBuilder ? cutBuilder->outputBounds() : Rect2();
    // From document coordinates to coordinates measured from the job origin.
    bounds.x -= originMm.x;
    bounds.y -= originMm.y;
    jobBoundsMm = bounds;

    if (isNewerModel(model)) {
        append(job, {0xE7, 0x06});
        // The three cases fill the record to the same length: zeros without a feeder, repeat count
        // and zeros with feed first, repeat count and distance otherwise. With feed first,
        // writeJobBlock sends the distance.
        if (!setup.feederEnable) {
            appendZeros(job, kZeroRecordBytes);
        } else if (setup.feedFirst) {
            appendAbs(setup.feedRepeatCount, job);
            appendZeros(job, int(kDspAbsSize));
        } else {
            const double f = std::trunc(double(setup.feedDistance) * kDspUnitsPerMm);
            // A distance that does not fit an int, or is not a number, becomes 0; 50.5 mm becomes
            // 50500.
            const int feed = f >= 2147483647.0 || f <= -2147483648.0 || !(f == f) ? 0 : int(f);
            appendAbs(setup.feedRepeatCount, job);
            appendAbs(feed, job);
            append(job, {0xE7, 0x09});
            appendAbs(feed, job);
        }
        append(job, {0xE7, 0x38});
        // The pause setting counts only while the feeder is enabled.
        job.append(char(setup.feederEnable && setup.feedPause ? 1 : 0));
    }
    const int x0 = dspGrid(bounds.x);
    const int y0 = dspGrid(bounds.y);
    const int x1 = dspGridFar(bounds.x, bounds.width);
    const int y1 = dspGridFar(bounds.y, bounds.height);
    append(job, {0xE7, 0x03});
    // The near corner is moved back by the offset of laser 2, each part put on the grid before the
    // subtraction.
    appendAbs(dspWrapSub(x0, dspGrid(laser2OffsetX)), job);
    appendAbs(dspWrapSub(y0, dspGrid(laser2OffsetY)), job);
    append(job, {0xE7, 0x07});
    appendAbs(x1, job);
    appendAbs(y1, job);
    if (isNewerModel(model)) {
        float px = 0.0f, py = 0.0f;
        if (m_device && m_device->EnableProcessOffset) {
            px = m_device->ProcessOffsetX;
            py = m_device->ProcessOffsetY;
        }
        append(job, {0xE7, 0x50});
        appendAbs(dspGrid(double(bounds.x) - px), job);
        appendAbs(dspGrid(double(bounds.y) - py), job);
        append(job, {0xE7, 0x51});
        appendAbs(x1, job);
        appendAbs(y1, job);
    }
    append(job, {0xE7, 0x04, 0x00, 0x01, 0x00, 0x01});
    appendZeros(job, kZeroRecordBytes);
    if (model != kModelRdlc420)
        append(job, {0xE7, 0x05, 0x00});
}

// Writes one group of records per main layer: speed, frequency, powers and colour, then scan mode
// and bounds on newer models. It needs originMm and jobBoundsMm as writeJobHeader used and left
// them.
void Protocol_Ruida::writeLayerTable(CutBuilder *cutBuilder, QByteArray &job)
{
    const int model = modelIndex();
    if (!cutBuilder || model == kModelRdlc320 || model == kModelRdlc420)
        return;
    const int lasers = GetLaserCount();
    auto power = [](float percent, bool defaultPower) {
        // A layer on default power is written as 0, whatever percentage it holds.
        return defaultPower ? 0 : powerValue(percent);
    };
    auto record = [&job](uint8_t op, uint8_t code, uint8_t n, int value) {
        job.append(char(op)).append(char(code)).append(char(n));
        appendShort(value, job);
    };
    // Each layer's bounds: the union of its output shapes', gathered in one walk.
    QHash<const CutSetting *, Rect2> layerBoundsOf;
    // Gathered only for newer models, as the others get no bounds records.
    if (isNewerModel(model))
        for (Shape *shape : std::as_const(cutBuilder->output)) {
            if (!shape || !shape->cutSetting)
                continue;
            const Rect2 &b = shape->bounds();
            auto it = layerBoundsOf.find(shape->cutSetting);
            // The first shape sets the bounds as they are. Joining it to an empty rectangle would
            // pull the point 0, 0 into every layer.
            if (it == layerBoundsOf.end()) {
                layerBoundsOf.insert(shape->cutSetting, b);
                continue;
            }
            Rect2 &u = it.value();
            const float left = std::min(u.x, b.x);
            const float bottom = std::min(u.y, b.y);
            const float right = std::max(u.right(), b.right());
            const float top = std::max(u.top(), b.top());
            // Built from the outer edges: 10 to 30 joined with 20 to 50 gives left 10 and width
            // 40.
            u = Rect2(left, bottom, right - left, top - bottom);
        }
    for (const CutSetting *setting : std::as_const(cutBuilder->jobSettings)) {
        if (!setting || setting->sourceSubLayer > 0)
            continue;
        // Ends the whole table, not just this entry: settings after it get no records either.
        if (setting->priority < 0 || setting->priority >= kRuidaLayerLimit)
            break;
        const uint8_t n = uint8_t(setting->priority);
        const SubLayer &s = setting->constMainSubLayer();
        append(job, {0xC9, 0x04, n});
        if (s.defaultSpeed)
            appendZeros(job, int(kDspAbsSize));
        else
            appendAbs(dspRound(double(s.speed) * kDspUnitsPerMm), job);
        // The layer's own frequency goes before the machine's laser1Frequency.
        if (frequencyOverride && model != kModel0 && model != kModel3) {
            append(job, {0xC6, 0x60, 0x00, n});
            appendAbs(s.overrideFrequency ? s.frequency : laser1Frequency, job);
        }
        const int min1 = power(s.minPower, s.defaultPower1);
        const int max1 = power(s.maxPower, s.defaultPower1);
        const int min2 = power(s.minPower2, s.defaultPower2);
        const int max2 = power(s.maxPower2, s.defaultPower2);
        // These models get both minimum powers before the maximum ones, and the laser 2 records
        // whatever the laser count. The other branches go laser by laser and write laser 2 only if
        // there are two.
        if (model == kModel0 || model == kModel3) {
            record(0xC6, 0x31, n, min1);
            record(0xC6, 0x41, n, min2);
            record(0xC6, 0x32, n, max1);
            record(0xC6, 0x42, n, max2);
        } else if (model == kModelSixLasers) {
            record(0xC1, 0x00, n, min1);
            record(0xC1, 0x10, n, max1);
            if (lasers >= 2) {
                record(0xC1, 0x01, n, min2);
                record(0xC1, 0x11, n, max2);
            }
        } else {
            record(0xC6, 0x31, n, min1);
            record(0xC6, 0x32, n, max1);
            if (lasers >= 2) {
                record(0xC6, 0x41, n, min2);
                record(0xC6, 0x42, n, max2);
            }
        }
        append(job, {0xCA, 0x06, n});
        appendAbs(ruidaColour(*setting), job);
        if (!isNewerModel(model))
            continue;
        // Offset fill counts as vector here, so its scan mode is 0.
        const bool vector = setting->hasLine() || s.type == CutType::OffsetFill;
        append(job, {0xCA, 0x41, n});
        job.append(char(ruidaScanMode(vector, s.bidir, s.angle, RuidaScanSense::LayerTable)));

        const auto found = layerBoundsOf.constFind(setting);
        // A layer without output shapes takes the bounds of the whole job. Those are already
        // measured from the origin, so only bounds found in the map have it subtracted.
        Rect2 layerBounds = jobBoundsMm;
        if (found != layerBoundsOf.constEnd()) {
            layerBounds = found.value();
            layerBounds.x -= originMm.x;
            layerBounds.y -= originMm.y;
        }
        // For a layer burned by laser 2 alone the bounds move back by its offset: with 30 mm in X,
        // an edge at 100 is written as 70.
        if (!s.enableLaser1 && s.enableLaser2) {
            layerBounds.x -= laser2OffsetX;
            layerBounds.y -= laser2OffsetY;
        }
        const int minX = dspGrid(layerBounds.x);
        const int minY = dspGrid(layerBounds.y);
        const int maxX = dspGridFar(layerBounds.x, layerBounds.width);
        const int maxY = dspGridFar(layerBounds.y, layerBounds.height);
        // The same two corners go out twice, the low one under 52 and 61, the high one under 53
        // and 62.
        for (uint8_t code : {uint8_t(0x52), uint8_t(0x53), uint8_t(0x61), uint8_t(0x62)}) {
            const bool low = code == 0x52 || code == 0x61;
            append(job, {0xE7, code, n});
            appendAbs(low ? minX : maxX, job);
            appendAbs(low ? minY : maxY, job);
        }
    }
}

// Has to come last: it reads the cut distances that the body summed, and its checksum covers the
// bytes written so far.
void Protocol_Ruida::writeJobFooter(CutBuilder *, QByteArray &job)
{
    const int model = modelIndex();
    append(job, {0xE7, 0x00});
    if (isNewerModel(model)) {
        // Each axis is cut down to whole mm before the sum, so 1900 µm in X and 1900 µm in Y give
        // 2, not 3.
        const int64_t mm = cutTravelX / 1000 + cutTravelY / 1000;
        // Keeps the low 32 bits of a length too large for an int.
        const int d = int(uint32_t(uint64_t(mm)));
        append(job, {0xDA, 0x01, 0x06, 0x20});
        appendAbs(d, job);
        appendAbs(d, job);
    }
    if (hasChecksum(model)) {
        uint32_t sum = 0;
        const uchar *bytes = reinterpret_cast<const uchar *>(job.constData());
        // Counts from where this file starts in the array. The limit keeps the loop empty if that
        // mark lies past the end.
        for (qsizetype i = std::min(m_fileStart, job.size()); i < job.size(); ++i)
            sum += bytes[i];
        append(job, {0xE5, 0x05});
        // The sum was finished before E5 05 was appended, so the record does not count itself.
        // Bytes adding up to 1000 give 1215 with the end byte.
        appendAbs(int(sum + kEndByte), job);
    }
    job.append(char(kEndByte));
}

// Draws the whole output twice, small and large, and writes each picture as a run of records with
// its own code. Other models, or a null cutBuilder, get nothing.
void Protocol_Ruida::writePreviewImages(CutBuilder *cutBuilder, QByteArray &job)
{
    if (modelIndex() != kModelLy1g || !cutBuilder)
        return;
    QList<Shape *> shapes;
    for (Shape *shape : std::as_const(cutBuilder->output))
        if (shape)
            shapes.append(shape);
    struct Preview { int draw, size, rowBits, rowsPerGroup; uint8_t code; };
    const Preview previews[] = {
        {kSmallPreviewDraw, kSmallPreviewSize, kSmallPreviewRowBits, kSmallPreviewRowsPerGroup, 0x11},
        {kLargePreviewDraw, kLargePreviewSize, kLargePreviewRowBits, kLargePreviewRowsPerGroup, 0x12},
    };
    for (const Preview &p : previews) {
        const QByteArray packed = packPreview(renderPreview(shapes, p.draw, p.size), p.size,
                                              p.rowBits);
        const qsizetype groupBytes = qsizetype(p.rowsPerGroup) * p.rowBits / 7;
        // The groups cut the packed rows into equal pieces, each holding whole rows because a row
        // is a whole number of bytes.
        for (qsizetype at = 0; at < packed.size(); at += groupBytes) {
            append(job, {0xE7, p.code});
            job.append(packed.mid(at, groupBytes));
        }
    }
}
