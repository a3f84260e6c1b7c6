// The bitmap stages of the raster scanner: a bitmap gives no edges; its processed image is
// resampled into scan space at one pixel per interval, turned into the layer's engraving image
// and every image row becomes the crossing list of the scan line through its centre.

#include "planning/RasterScanner.h"

#include "core/LogHandler.h"
#include "core/geometry/Units.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"
#include "planning/Halftone.h"
#include "planning/ImageModes.h"
#include "planning/RasterScannerGrey.h"
#include "planning/RasterTargetSize.h"

#include <QDebug>
#include <QPainter>
#include <QProgressDialog>
#include <QTransform>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

QImage RasterScanner::RasterImageCache;

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
// Targets of this many pixels or more are not built.
constexpr double kMaxTargetPixels = 536870912.0; // 2^29
// An exact pass-through transform: a whole quarter-turn rotation, equal scales, no skew.
constexpr float kPassThroughRotationTol = 0.0001f;
constexpr float kPassThroughScaleTol = 0.0002f;
constexpr float kPassThroughSkewTol = 0.0001f;
constexpr float kQuarterTurnDegrees = 90.0f;
// A grey pass-through image scanned a quarter turn on is read along its columns.
constexpr float kGreyQuarterTurnTol = 0.001f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTargetGamma = 1.0f;
// Pass-through images are only thresholded at mid grey.
constexpr int kPassThroughLevel = 128;
// Grey 254 burns at power 0 and 255 does not burn; lower values burn harder.
constexpr int kNoBurnGrey = 255;
constexpr int kZeroPowerGrey = 254;
constexpr float kPowerPerGrey = 0.003937008f; // 1 / 254
// Canvas pixels at or below this ARGB value lie outside the drawn image (grey modes).
constexpr uint32_t kGreyOutsideLimit = 0x7F000000u;
constexpr float kDotsPerMetrePerDotPerMm = 1000.0f;
constexpr float kHalfPixel = 0.5f;
constexpr int kBlockSide = 8;
constexpr int kRampProgressMask = 63;
// The ramp's pixel reach is clamped here; no image is that wide, and limit² stays exact.
constexpr double kMaxRampPixels = 1 << 30;

bool isQuarterTurnMultiple(float degrees)
{
    const float turns = degrees / kQuarterTurnDegrees;
    // 0, ±90 and ±180 only.
    return std::fabs(turns) <= 2.0f + kPassThroughRotationTol
           && std::fabs(degrees - std::round(turns) * kQuarterTurnDegrees) <= kPassThroughRotationTol;
}

// Power of grey value g at the bitmap's power scale.
float greyPower(int g, float powerScale)
{
    return static_cast<float>(kZeroPowerGrey - g) * kPowerPerGrey * powerScale;
}

// The white value of a grey image: 254 (traced at the machine's minimum power) unless the
// active laser's minimum power is 0.
int greyWhiteValue(const CutSetting &setting)
{
    const SubLayer &sub = setting.constMainSubLayer();
    if (sub.enableLaser1)
        return sub.minPower != 0.0f ? kZeroPowerGrey : kNoBurnGrey;
    if (sub.enableLaser2)
        return sub.minPower2 != 0.0f ? kZeroPowerGrey : kNoBurnGrey;
    return kZeroPowerGrey;
}

QImage checkedImage(int w, int h, QImage::Format format)
{
    QImage image(w, h, format);
    if (image.isNull())
        throw std::bad_alloc();
    return image;
}

// 64 pixels of a one-bit row from pixel 64 * index on, pixel x at bit x mod 64; pixels past
// the row's width read as off.
inline uint64_t bitWord(const uint8_t *bits, int width, int index)
{
    uint64_t word = 0;
    const int past = width - index * 64;
    if (past >= 64) {
        std::memcpy(&word, bits + index * 8, sizeof word);
        return word;
    }
    std::memcpy(&word, bits + index * 8, size_t((past + 7) >> 3));
    return word | ~uint64_t(0) << past;
}

// How many runs of burned pixels a one-bit row holds: the burned pixels whose left neighbour
// is off (or that start the row).
inline int burnedRunCount(const uint8_t *bits, int width)
{
    const int words = (width + 63) >> 6;
    int n = 0;
    uint64_t carry = 0; // the last pixel of the previous word, when burned
    for (int i = 0; i < words; ++i) {
        const uint64_t burned = ~bitWord(bits, width, i);
        n += std::popcount(burned & ~((burned << 1) | carry));
        carry = burned >> 63;
    }
    return n;
}

// The runs of burned pixels of a one-bit row: run(j, k) for pixels j .. k - 1, found 64
// pixels at a time.
template <typename Run>
void forEachBurnedRun(const uint8_t *bits, int width, Run &&run)
{
    const int words = (width + 63) >> 6;
    int j = 0;
    while (j < width) {
        // The next burned (clear) pixel at or after j.
        int index = j >> 6;
        uint64_t burned = ~bitWord(bits, width, index) & (~uint64_t(0) << (j & 63));
        while (burned == 0 && ++index < words)
            burned = ~bitWord(bits, width, index);
        if (burned == 0)
            return;
        j = index * 64 + std::countr_zero(burned);
        // The next off (set) pixel after it; pixels past the width are off.
        const int from = j + 1;
        index = from >> 6;
        uint64_t off = index < words ? bitWord(bits, width, index) & (~uint64_t(0) << (from & 63)) : 0;
        while (off == 0 && ++index < words)
            off = bitWord(bits, width, index);
        const int k = off == 0 ? width : std::min(width, index * 64 + std::countr_zero(off));
        run(j, k);
        j = k;
    }
}

// The runs of equal grey of a grey row that burn: run(start, end, value).
template <typename Run>
void forEachGreyRun(const uint8_t *g, int width, Run &&run)
{
    int start = 0;
    while (start < width) {
        const uint8_t value = g[start];
        int end = start + 1;
        while (end < width && g[end] == value)
            ++end;
        if (value != kNoBurnGrey)
            run(start, end, value);
        start = end;
    }
}

int burnedPixelCount(const uint8_t *g, int width)
{
    int n = 0;
    for (int i = 0; i < width; ++i)
        n += g[i] != kNoBurnGrey ? 1 : 0;
    return n;
}

// The part of a pixel offset beyond the nearest whole pixel. Taking it away keeps the target's
// pixel edges on whole pixels without moving the picture; the fraction of a float offset that
// should be 21 can be 0.9999993 and would move it by a whole pixel.
double subPixelPart(double offset)
{
    return offset - std::round(offset);
}

void invertBits(QImage &image)
{
    const qsizetype bytes = image.bytesPerLine();
    for (int y = 0; y < image.height(); ++y) {
        uint8_t *row = image.scanLine(y);
        for (qsizetype i = 0; i < bytes; ++i)
            row[i] = uint8_t(~row[i]);
    }
}

} // namespace

// --- The processed-image export. ---

void RasterScanner::renderProcessedImage(BitmapShape *bitmap, QImage &image)
{
    image = QImage();
    RasterImageCache = QImage();
    if (!bitmap || !bitmap->cutSetting)
        return;
    previewOnly = true;
    const float spacing = bitmap->cutSetting->constMainSubLayer().interval;
    rasterize(QList<Shape *>{bitmap}, 0.0f, spacing, 0.0f, true, false, 0.0f);
    image = std::move(RasterImageCache);
    RasterImageCache = QImage();
    // The scene's y axis points up while image rows run down.
    if (!image.isNull())
        image = image.mirrored(DocumentPrefs::mirrorX(), !DocumentPrefs::mirrorY());
}

// --- Common to both stages. ---

void RasterScanner::collectBitmapCrossings(BitmapShape *bitmap)
{
    if (!bitmap->cutSetting)
        return;
    const int mode = bitmap->cutSetting->ditherMode;
    if (mode == DitherMode::Grayscale || mode == DitherMode::DotMode)
        greyImageToCrossings(bitmap);
    else
        imageToCrossings(bitmap);
}

Matrix2x3 RasterScanner::imageTransform(BitmapShape *bitmap, Rect2 &box)
{
    Matrix2x3 t = bitmap->worldTransform();
    t.rotate(angle);
    box = Rect2();
    const PathShape *outline = bitmap->outlinePath();
    if (outline && !outline->verts.isEmpty()) {
        box = Rect2::atPoint(t.map(outline->vertexPos(0)));
        for (const PathVertex &v : outline->verts.items)
            box.uniteWithPoint(t.map(v.pos()));
    }
    return t;
}

RasterScanner::TargetPlacement RasterScanner::placeTarget(Rect2 box)
{
    // T space is scan space but for where the rotation centre goes.
    const Point2 origin = toScan.map({0.0f, 0.0f});
    TargetPlacement place;
    place.left = box.x + origin.x;
    if (lineY.isEmpty())
        return place;
    const double rowCentre = double(box.y) + origin.y + double(interval) * kHalfPixel;
    const double fromFirstLine = rowCentre - double(lineY.first());
    if (!imageRowsPlaced) {
        // The line grid keeps its phase from the scan bounds, which can put a row anywhere up
        // to a whole line from its place; the lines move onto this bitmap's rows instead.
        const double line = std::max(0.0, std::floor(fromFirstLine / interval));
        imageRowOffset = float(line * interval - fromFirstLine);
        imageRowsPlaced = true;
        place.firstRowLine = int32_t(line);
        return place;
    }
    const double line = std::round((fromFirstLine + imageRowOffset) / interval);
    place.firstRowLine = int32_t(std::clamp(line, -double(lineCount), double(lineCount)));
    return place;
}

int32_t RasterScanner::rowsOnLines(int32_t rows, int32_t firstRowLine) const
{
    return std::max(0, std::min(rows, lineCount - firstRowLine));
}

QTransform RasterScanner::pixelsToTarget(const BitmapShape &bitmap, const QImage &source, const Matrix2x3 &t,
                                         Rect2 box, double sx, double sy)
{
    // Pixel (0, 0) is the corner at (-halfWidth, -halfHeight) of the bitmap's local box.
    const double hw = bitmap.halfWidth;
    const double hh = bitmap.halfHeight;
    const QTransform grid(2.0 * hw / source.width(), 0.0, 0.0, 2.0 * hh / source.height(), -hw, -hh);
    return grid * t.toQTransform() * QTransform::fromTranslate(-double(box.x), -double(box.y))
           * QTransform::fromScale(sx, sy);
}

QImage RasterScanner::drawTarget(const QImage &source, const QTransform &transform, int w, int h, bool negative,
                                 bool smooth)
{
    QImage canvas = checkedImage(w, h, QImage::Format_ARGB32);
    canvas.fill(negative ? qRgba(0, 0, 0, 0) : qRgba(255, 255, 255, 0));
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setTransform(transform);
    painter.drawImage(0, 0, source);
    painter.end();
    return canvas;
}

bool RasterScanner::targetSizeAllowed(double w, double h)
{
    // In doubles: an int product of two large sides wraps and would pass the check.
    const double pixels = w * h;
    if (w >= 1.0 && h >= 1.0 && pixels < kMaxTargetPixels)
        return true;
    if (fileLoggingOn && !(pixels < kMaxTargetPixels))
        qDebug().noquote() << "Rotated image exceeds allocation maximum:" << pixels << w << h;
    return false;
}

void RasterScanner::storeRow(int line, const std::vector<ScanCrossing> &row)
{
    if (line < 0 || line >= lineCount || line >= lines.size())
        return;
    QList<ScanCrossing> &target = lines[line];
    if (target.isEmpty()) {
        // Allocated at its final size: the lines of a photo hold millions of crossings.
        target = QList<ScanCrossing>(row.begin(), row.end());
        return;
    }
    // Another shape of the call already crossed this line: keep the list sorted.
    for (const ScanCrossing &c : row)
        addCrossing(c.x, c.direction, c.value, line);
}

// --- One-bit modes. ---

void RasterScanner::imageToCrossings(BitmapShape *bitmap)
{
    const CutSetting &setting = *bitmap->cutSetting;
    const int mode = setting.ditherMode;
    Rect2 box;
    const Matrix2x3 t = imageTransform(bitmap, box);
    const QImage source = bitmap->adjustedImage();
    if (source.isNull() || box.width <= 0.0f || box.height <= 0.0f)
        return;

    float rotation = 0.0f;
    Point2 translation;
    Point2 scale;
    float skew = 0.0f;
    t.decompose(&rotation, &translation, &scale, &skew);
    const float degrees = rotation * kRadiansToDegrees;
    const bool exact = setting.passThrough && isQuarterTurnMultiple(degrees)
                       && std::fabs(std::fabs(scale.x) - std::fabs(scale.y)) <= kPassThroughScaleTol
                       && std::fabs(skew) <= kPassThroughSkewTol;

    QImage target;
    if (exact) {
        // The stored pixels themselves, turned in whole quarter turns: nothing is resampled.
        if (!targetSizeAllowed(source.width(), source.height()))
            return;
        QTransform turn;
        turn.rotate(std::round(-degrees));
        target = source.transformed(turn, Qt::FastTransformation);
        if (scale.y < 0.0f)
            target = target.mirrored(false, true);
        target = target.convertToFormat(QImage::Format_ARGB32);
        if (target.isNull())
            throw std::bad_alloc();
    } else {
        const double w = rasterTargetPixels(box.width, interval);
        const double h = rasterTargetPixels(box.height, interval);
        if (!targetSizeAllowed(w, h))
            return;
        QTransform m = pixelsToTarget(*bitmap, source, t, box, 1.0 / interval, 1.0 / interval);
        m *= QTransform::fromTranslate(-subPixelPart(m.dx()), -subPixelPart(m.dy()));
        target = drawTarget(source, m, int(w), int(h), setting.negative, !setting.passThrough);
    }

    DitherTables tables;
    tables.init(kTargetGamma);
    QImage image;
    if (setting.passThrough) {
        image = ditherImage(tables, target, DitherMode::Threshold, kPassThroughLevel);
    } else if (mode == DitherMode::Halftone) {
        const float cellSize = float(target.width()) / box.width * geom::kMmPerInch / setting.cellsPerInch;
        image = halftoneImage(tables, target, cellSize, setting.halftoneAngle);
    } else if (mode == DitherMode::Sketch) {
        // Sketch reads greys only; handed over as such, Qt's slower conversion is not needed.
        image = ditherImage(tables, RasterScannerGrey::greyOfCanvas(target), mode, threshold);
    } else {
        image = ditherImage(tables, target, mode, threshold);
    }
    if (image.isNull()) {
        qWarning().noquote() << "RasterScanner: image mode" << mode << "gives no image for this bitmap";
        return;
    }
    if (setting.negative)
        invertBits(image);

    if (mode != DitherMode::Hacktone) {
        // Hacktone images are wider than the target and keep their pixels.
        if (image.width() != target.width() || image.height() != target.height()) {
            qWarning().noquote() << "RasterScanner: image mode" << mode << "changed the image size";
            return;
        }
        const int targetWidth = target.width();
        const int targetHeight = target.height();
        for (int y = 0; y < targetHeight; ++y) {
            const auto *argb = reinterpret_cast<const int32_t *>(target.constScanLine(y));
            uint8_t *bits = image.scanLine(y);
            // Eight pixels to a byte of the bitonal row; bit x mod 8 is pixel x.
            for (int x0 = 0; x0 < targetWidth; x0 += kBlockSide) {
                const int count = std::min(kBlockSide, targetWidth - x0);
                unsigned outside = 0;
                for (int i = 0; i < count; ++i)
                    outside |= unsigned(argb[x0 + i] >= 0) << i; // alpha below 128: outside the image
                bits[x0 >> 3] = uint8_t(bits[x0 >> 3] | outside);
            }
        }
    }

    if (previewOnly) {
        image.setDotsPerMeterX(int(float(image.width()) / box.width * kDotsPerMetrePerDotPerMm));
        image.setDotsPerMeterY(int(float(image.height()) / box.height * kDotsPerMetrePerDotPerMm));
        RasterImageCache = image;
        return;
    }

    float pitch = setting.passThrough ? interval : geom::kMmPerInch / setting.dpi;
    if (!(std::isfinite(pitch) && pitch > 0.0f)) {
        qWarning().noquote() << "RasterScanner: image resolution is not a positive number:" << setting.dpi;
        return;
    }

    const TargetPlacement place = placeTarget(box);
    const float rampLength = setting.constMainSubLayer().rampLength;
    if (rampLength > 0.0f && mode == DitherMode::Threshold && !setting.passThrough) {
        if (progressDialog)
            progressDialog->setLabelText(QStringLiteral("Rasterizing 'ramp mode' output..."));
        const double reach = std::min(rasterTargetPixels(rampLength, pitch), kMaxRampPixels);
        rampImage(image, bitmap, int(reach), place);
        return;
    }

    const int width = image.width();
    // Hacktone writes eight columns to a target pixel.
    if (mode == DitherMode::Hacktone)
        pitch /= float(kHacktoneSubPixels);
    const float left = place.left;
    const float power = bitmap->powerScale;
    const int rows = rowsOnLines(image.height(), place.firstRowLine);
    if (deferImageRows(PendingImageRows::Kind::Bits, image, rows, place, pitch, power))
        return;
    std::vector<ScanCrossing> &row = rowScratch;
    row.reserve(2 * size_t(width));
    for (int r = 0; r < rows; ++r) {
        row.clear();
        forEachBurnedRun(image.constScanLine(r), width, [&](int j, int k) {
            row.push_back({left + float(j) * pitch, 1, power});
            row.push_back({left + float(k) * pitch, -1, power});
        });
        storeRow(place.firstRowLine + r, row);
    }
}

// --- Grey modes. ---

void RasterScanner::greyImageToCrossings(BitmapShape *bitmap)
{
    const CutSetting &setting = *bitmap->cutSetting;
    const int mode = setting.ditherMode;
    Rect2 box;
    const Matrix2x3 t = imageTransform(bitmap, box);
    const QImage source = bitmap->adjustedImage();
    if (source.isNull() || box.width <= 0.0f || box.height <= 0.0f)
        return;

    double w = 0.0;
    double h = 0.0;
    if (setting.passThrough) {
        w = source.width();
        h = source.height();
        // A quarter turn either way (90 or 270 degrees) scans the image along its columns.
        const float fromHalfTurn = std::fabs(std::fmod(std::fabs(angle), kPi) - kHalfPi);
        if (fromHalfTurn <= kGreyQuarterTurnTol)
            std::swap(w, h);
    } else {
        w = rasterTargetPixels(box.width, interval);
        h = rasterTargetPixels(box.height, interval);
    }
    if (!targetSizeAllowed(w, h))
        return;
    const QTransform m = setting.passThrough
                             ? pixelsToTarget(*bitmap, source, t, box, w / box.width, h / box.height)
                             : pixelsToTarget(*bitmap, source, t, box, 1.0 / interval, 1.0 / interval);
    const QImage target = drawTarget(source, m, int(w), int(h), setting.negative, !setting.passThrough);

    QImage grey = RasterScannerGrey::greyOfCanvas(target);
    if (grey.isNull())
        throw std::bad_alloc();
    if (setting.negative)
        grey.invertPixels();
    const uint8_t white = uint8_t(greyWhiteValue(setting));
    const int greyWidth = grey.width();
    const int greyHeight = grey.height();
    for (int y = 0; y < greyHeight; ++y) {
        const auto *argb = reinterpret_cast<const uint32_t *>(target.constScanLine(y));
        uint8_t *g = grey.scanLine(y);
        for (int x = 0; x < greyWidth; ++x) {
            if (argb[x] <= kGreyOutsideLimit)
                g[x] = kNoBurnGrey;
            else if (g[x] == kNoBurnGrey)
                g[x] = white;
        }
    }

    if (previewOnly) {
        RasterImageCache = grey;
        return;
    }

    const float pitch = setting.passThrough ? interval : geom::kMmPerInch / setting.dpi;
    if (!(std::isfinite(pitch) && pitch > 0.0f)) {
        qWarning().noquote() << "RasterScanner: image resolution is not a positive number:" << setting.dpi;
        return;
    }
    greyRowsToLines(grey, placeTarget(box), pitch, bitmap->powerScale, mode == DitherMode::DotMode);
}

void RasterScanner::greyRowsToLines(const QImage &grey, TargetPlacement place, float pitch, float powerScale,
                                    bool dots)
{
    const int width = grey.width();
    const int rows = rowsOnLines(grey.height(), place.firstRowLine);
    if (deferImageRows(dots ? PendingImageRows::Kind::GreyDots : PendingImageRows::Kind::GreyRuns, grey, rows,
                       place, pitch, powerScale))
        return;
    for (int r = 0; r < rows; ++r)
        greyRowCrossings(grey.constScanLine(r), width, place.firstRowLine + r, pitch, place.left, powerScale,
                         dots);
}

void RasterScanner::greyRowCrossings(const uint8_t *g, int width, int line, float pitch, float left,
                                     float powerScale, bool dots)
{
    std::vector<ScanCrossing> &row = rowScratch;
    row.clear();
    if (dots) {
        row.reserve(size_t(width));
        for (int i = 0; i < width; ++i) {
            if (g[i] != kNoBurnGrey)
                row.push_back({left + float(i) * pitch, 1, greyPower(g[i], powerScale)});
        }
    } else {
        row.reserve(2 * size_t(width));
        forEachGreyRun(g, width, [&](int start, int end, uint8_t value) {
            const float power = greyPower(value, powerScale);
            row.push_back({left + float(start) * pitch, 1, power});
            row.push_back({left + float(end) * pitch, 1, power});
        });
    }
    storeRow(line, row);
}

// --- Rows made as their lines are written. ---

bool RasterScanner::deferImageRows(PendingImageRows::Kind kind, const QImage &image, int rows,
                                   TargetPlacement place, float pitch, float power)
{
    // Every image's rows pass here on their way to the lines, streamed or not.
    crossingGrid = {place.left, pitch};
    if (!streamImageRows)
        return false;
    PendingImageRows &p = pendingRows;
    p.kind = kind;
    p.image = image;
    p.width = image.width();
    p.pitch = pitch;
    p.left = place.left;
    p.power = power;
    p.firstRowLine = place.firstRowLine;
    p.counts.assign(size_t(std::max(rows, 0)), 0);
    for (int r = 0; r < rows; ++r) {
        const uint8_t *line = image.constScanLine(r);
        int32_t n = 0;
        if (kind == PendingImageRows::Kind::Bits)
            n = 2 * burnedRunCount(line, p.width);
        else if (kind == PendingImageRows::Kind::GreyRuns)
            forEachGreyRun(line, p.width, [&](int, int, uint8_t) { n += 2; });
        else
            n = burnedPixelCount(line, p.width);
        p.counts[size_t(r)] = n;
    }
    return true;
}

void RasterScanner::makeImageRow(int32_t r, std::vector<ScanCrossing> &row, std::vector<int32_t> *gridIndices) const
{
    const PendingImageRows &p = pendingRows;
    const uint8_t *line = p.image.constScanLine(r);
    const float pitch = p.pitch;
    const float left = p.left;
    row.clear();
    row.reserve(size_t(p.counts[size_t(r)]));
    if (gridIndices) {
        gridIndices->clear();
        gridIndices->reserve(size_t(p.counts[size_t(r)]));
    }
    const auto index = [gridIndices](int j) {
        if (gridIndices)
            gridIndices->push_back(int32_t(j));
    };
    switch (p.kind) {
    case PendingImageRows::Kind::Bits:
        forEachBurnedRun(line, p.width, [&](int j, int k) {
            row.push_back({left + float(j) * pitch, 1, p.power});
            row.push_back({left + float(k) * pitch, -1, p.power});
            index(j);
            index(k);
        });
        break;
    case PendingImageRows::Kind::GreyRuns:
        forEachGreyRun(line, p.width, [&](int start, int end, uint8_t value) {
            const float power = greyPower(value, p.power);
            row.push_back({left + float(start) * pitch, 1, power});
            row.push_back({left + float(end) * pitch, 1, power});
            index(start);
            index(end);
        });
        break;
    case PendingImageRows::Kind::GreyDots:
        for (int i = 0; i < p.width; ++i) {
            if (line[i] != kNoBurnGrey) {
                row.push_back({left + float(i) * pitch, 1, greyPower(line[i], p.power)});
                index(i);
            }
        }
        break;
    case PendingImageRows::Kind::None:
        break;
    }
}


// --- Ramp mode of threshold images. ---

void RasterScanner::rampImage(const QImage &image, BitmapShape *bitmap, int rampPixels, TargetPlacement place)
{
    const int width = image.width();
    const int height = image.height();
    const int n = std::max(rampPixels, 0);
    QImage grey = checkedImage(width, height, QImage::Format_Grayscale8);
    grey.fill(0);

    // A block is marked when any of its 8 x 8 pixels is off.
    const int blockCols = (width + kBlockSide - 1) / kBlockSide;
    const int blockRows = (height + kBlockSide - 1) / kBlockSide;
    std::vector<uint8_t> marked(size_t(blockCols) * size_t(blockRows), 0);
    const int lastByte = (width - 1) >> 3;
    // Bits past the width in the last byte of a row are not pixels.
    const uint8_t lastMask = uint8_t((1u << (((width - 1) & 7) + 1)) - 1u);
    for (int y = 0; y < height; ++y) {
        const uint8_t *bits = image.constScanLine(y);
        uint8_t *blockRow = marked.data() + size_t(y / kBlockSide) * blockCols;
        for (int b = 0; b <= lastByte; ++b) {
            const uint8_t v = b == lastByte ? uint8_t(bits[b] & lastMask) : bits[b];
            if (v)
                blockRow[b] = 1;
        }
    }

    for (int y = 0; y < height; ++y) {
        const uint8_t *bits = image.constScanLine(y);
        uint8_t *out = grey.scanLine(y);
        const int blockTop = std::max(0, y - n) / kBlockSide;
        const int blockBottom = (std::min(height, y + n) + kBlockSide - 1) / kBlockSide - 1;
        int x = 0;
        while (x < width) {
            if (BitonalImage::isWhite(bits, x)) {
                out[x] = kNoBurnGrey;
                ++x;
                continue;
            }
            const int blockLeft = std::max(0, x - n) / kBlockSide;
            const int blockRight =
                int(std::min<int64_t>(int64_t(width) + 7, int64_t(x) + n + 15) / kBlockSide) - 1;
            bool near = false;
            for (int by = blockTop; by <= blockBottom && !near; ++by) {
                const uint8_t *blockRow = marked.data() + size_t(by) * blockCols;
                for (int bx = blockLeft; bx <= blockRight && bx < blockCols; ++bx) {
                    if (blockRow[bx]) {
                        near = true;
                        break;
                    }
                }
            }
            if (!near) {
                // No off pixel within reach of any of the next eight pixels either.
                x += kBlockSide;
                continue;
            }
            const int d = distanceToOffPixel(image, x, y, n);
            if (d != n) {
                const long level = std::lround(float(n - d) / float(n) * float(kZeroPowerGrey));
                out[x] = uint8_t(std::clamp(level, 0L, long(kZeroPowerGrey)));
            }
            ++x;
        }
        if (progressDialog && (y & kRampProgressMask) == kRampProgressMask)
            progressDialog->setValue(int(int64_t(y) * progressSpan / height + progressBase));
    }

    greyRowsToLines(grey, place, geom::kMmPerInch / bitmap->cutSetting->dpi, bitmap->powerScale, false);
}

int distanceToOffPixel(const QImage &image, int x, int y, int limit)
{
    if (limit <= 1)
        return limit;
    const int width = image.width();
    const int height = image.height();
    // Beyond this ring every ring lies wholly outside the image.
    const int reach = std::max({x, y, width - 1 - x, height - 1 - y});
    int64_t best = int64_t(limit) * limit;
    bool found = false;
    auto visit = [&](int px, int py, int64_t dx, int64_t dy) {
        if (BitonalImage::isWhite(image.constScanLine(py), px)) {
            const int64_t d2 = dx * dx + dy * dy;
            if (d2 < best) {
                best = d2;
                found = true;
            }
        }
    };
    for (int64_t i = 1; i * i <= best && i < limit && i <= reach; ++i) {
        const int x0 = int(std::max<int64_t>(0, x - i));
        const int x1 = int(std::min<int64_t>(width - 1, x + i));
        for (const int64_t dy : {-i, i}) {
            const int64_t py = y + dy;
            if (py < 0 || py >= height)
                continue;
            for (int px = x0; px <= x1; ++px)
                visit(px, int(py), px - x, dy);
        }
        const int y0 = int(std::max<int64_t>(0, y - i + 1));
        const int y1 = int(std::min<int64_t>(height - 1, y + i - 1));
        for (const int64_t dx : {-i, i}) {
            const int64_t px = x + dx;
            if (px < 0 || px >= width)
                continue;
            for (int py = y0; py <= y1; ++py)
                visit(int(px), py, dx, py - y);
        }
    }
    return found ? int(std::sqrt(double(best)) + 0.45) : limit;
}
