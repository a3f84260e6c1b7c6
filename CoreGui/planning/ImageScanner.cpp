#include "planning/ImageScanner.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"
#include "planning/Halftone.h"
#include "planning/ImageModes.h"
#include "planning/RasterBufferPool.h"
#include "planning/RasterRowBuilder.h"
#include "document/shapes/RasterRows.h"
#include "planning/RasterScanner.h"
#include "planning/RasterScannerGrey.h"
#include "planning/RasterScannerOutput.h"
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
#include <exception>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr float kMaxTargetPixels = 32767.0f;   // per side
constexpr float kLineBelowGrid = 0.0009765625f; // 1/1024 mm below the interval grid
constexpr float kTargetGamma = 1.0f;
constexpr int kTargetDitherLevel = 128;
constexpr float kMmPerInch = 25.4f;
constexpr QRgb kOutsideBelow = 0x80000000u;    // bitonal modes: alpha below 128 is outside
constexpr QRgb kGreyInsideAbove = 0x7F000000u; // grey modes: inside above this value
constexpr uint8_t kGreyBlank = 254;
constexpr uint8_t kGreyWhite = 255;
constexpr int kProgressEvery = 128;
constexpr float kHalfTurnDegrees = 180.0f;
constexpr float kHalfTurnTolerance = 0.001f;
constexpr float kMovePower = 1.0f;

bool positiveFinite(float v)
{
    return std::isfinite(v) && v > 0.0f;
}

// The grey a blank (white) inside pixel keeps: 255 stays unburned only when the laser that
// fires has a minimum power of 0; otherwise it burns at the minimum power.
uint8_t greyBlankLevel(const CutSetting &setting)
{
    if (setting.subLayers.isEmpty())
        return kGreyBlank;
    const SubLayer &s = setting.subLayers.first();
    if (s.enableLaser1 && s.minPower == 0.0f)
        return kGreyWhite;
    if (!s.enableLaser1 && s.enableLaser2 && s.minPower2 == 0.0f)
        return kGreyWhite;
    return kGreyBlank;
}

void buildMask(const QImage &canvas, QImage &result, QImage &mask, int mode, uint8_t blank)
{
    if (mode == DitherMode::Hacktone)
        return;
    const int w = canvas.width();
    const int h = canvas.height();
    const bool grey = mode == DitherMode::Grayscale || mode == DitherMode::Slice3D;
    const bool dot = mode == DitherMode::DotMode;
    for (int y = 0; y < h; ++y) {
        const QRgb *c = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        uint8_t *m = mask.scanLine(y);
        if (grey) {
            uint8_t *r = result.scanLine(y);
            for (int x = 0; x < w; ++x) {
                if (c[x] > kGreyInsideAbove) {
                    if (r[x] == kGreyWhite)
                        r[x] = blank;
                    BitonalImage::setWhite(m, x);
                } else {
                    r[x] = kGreyWhite;
                }
            }
        } else if (dot) {
            for (int x = 0; x < w; ++x)
                if (c[x] >= kOutsideBelow)
                    BitonalImage::setWhite(m, x);
        } else {
            uint8_t *r = result.scanLine(y);
            for (int x = 0; x < w; ++x) {
                if (c[x] < kOutsideBelow)
                    BitonalImage::setWhite(r, x);
                else
                    BitonalImage::setWhite(m, x);
            }
        }
    }
}

// Column of the first clear bit at or after x (bits past the width are clear), a byte at a time.
int runEnd(const uint8_t *row, int x, int width)
{
    while (x < width) {
        if ((x & 7) == 0 && row[x >> 3] == 0xFF) {
            x += 8;
            continue;
        }
        if (!BitonalImage::isWhite(row, x))
            break;
        ++x;
    }
    return std::min(x, width);
}

// Column of the first set bit at or after x, or width.
int runStart(const uint8_t *row, int x, int width)
{
    while (x < width) {
        if ((x & 7) == 0 && row[x >> 3] == 0) {
            x += 8;
            continue;
        }
        if (BitonalImage::isWhite(row, x))
            return x;
        ++x;
    }
    return width;
}

// The first column in [x, limit) whose bit is set (set) or clear (!set), or limit; x itself
// when x >= limit. Sixty-four columns at a time; limit is at most the row's width and rowBytes
// its bytes.
template <bool set> int firstBit(const uint8_t *row, int rowBytes, int x, int limit)
{
    if (x >= limit)
        return x;
    while (x < limit) {
        const int byte = x >> 3;
        uint64_t w = 0;
        std::memcpy(&w, row + byte, size_t(std::min(8, rowBytes - byte)));
        if constexpr (!set)
            w = ~w; // bytes past the row read as set: past the limit either way
        w >>= (x & 7);
        if (w != 0)
            return std::min(x + std::countr_zero(w), limit);
        x += 64 - (x & 7);
    }
    return limit;
}

} // namespace

void CoveredSpans::uncoveredParts(Span span, QList<Span> &out) const
{
    float c = span.x0;
    const float b = span.x1;
    if (spans.isEmpty() || c > spans.last().x1 || spans.first().x0 > b) {
        out.append({c, b});
        return;
    }
    for (const Span &s : spans) {
        if (c >= s.x1)
            continue;
        if (s.x0 >= b)
            break;
        if (c >= s.x0) {
            if (s.x1 >= b) {
                c = b;
                break;
            }
            c = s.x1;
        } else {
            out.append({c, s.x0});
            if (b > s.x1) {
                c = s.x1;
            } else {
                c = b;
                break;
            }
        }
    }
    if (c < b)
        out.append({c, b});
}

void CoveredSpans::add(float a, float b)
{
    if (spans.isEmpty() || a > spans.last().x1) {
        spans.append({a, b});
        return;
    }
    if (b < spans.first().x0) {
        spans.prepend({a, b});
        return;
    }
    qsizetype i = std::upper_bound(spans.begin(), spans.end(), a,
                                   [](float v, const Span &s) { return v < s.x0; })
                  - spans.begin();
    if (i > 0 && spans[i - 1].x1 >= a) {
        --i;
        spans[i].x1 = std::max(spans[i].x1, b);
    } else {
        spans.insert(i, {a, b});
    }
    while (i + 1 < spans.size() && spans[i].x1 >= spans[i + 1].x0) {
        spans[i].x1 = std::max(spans[i].x1, spans[i + 1].x1);
        spans.removeAt(i + 1);
    }
}

ImageScanner::ImageScanner() = default;

ImageScanner::~ImageScanner()
{
    delete output;
}

void ImageScanner::setProgress(QProgressDialog *dialog, int base, int span)
{
    progress = dialog;
    progressBase = base;
    progressSpan = span;
}

void ImageScanner::GenerateTargetImage(const Shape *shape, float interval)
{
    try {
        if (!shape || shape->kind() != ShapeKind::Bitmap || !positiveFinite(interval))
            return;
        auto *bitmap = const_cast<BitmapShape *>(static_cast<const BitmapShape *>(shape));
        const CutSetting *setting = bitmap->cutSetting;
        if (!setting)
            return;

        const Matrix2x3 w = bitmap->worldTransform();
        PathShape *outline = bitmap->outlinePath();
        if (!outline || outline->verts.size() == 0)
            return;
        Rect2 bounds = Rect2::atPoint(w.map(outline->verts.at(0).pos()));
        for (int i = 1; i < outline->verts.size(); ++i)
            bounds.uniteWithPoint(w.map(outline->verts.at(i).pos()));

        const float a = bounds.width / interval;
        const float b = bounds.height / interval;
        if (!(a <= kMaxTargetPixels) || !(b <= kMaxTargetPixels))
            return;

        const QImage source = bitmap->adjustedImage();
        if (source.isNull())
            return;
        const float iw = float(source.width());
        const float ih = float(source.height());
        Rect2 c = Rect2::atPoint(w.map({0.0f, 0.0f}));
        c.uniteWithPoint(w.map({iw, 0.0f}));
        c.uniteWithPoint(w.map({0.0f, ih}));
        c.uniteWithPoint(w.map({iw, ih}));

        const QTransform t = w.toQTransform() * QTransform::fromScale(a / c.width, b / c.height);
        QTransform p = QImage::trueMatrix(t, source.width(), source.height());
        double whole = 0.0;
        const double fx = std::modf(p.dx(), &whole);
        const double fy = std::modf(p.dy(), &whole);
        p.translate(-fx, -fy);

        const int cw = int(rasterTargetPixels(bounds.width, interval));
        const int ch = int(rasterTargetPixels(bounds.height, interval));
        if (cw <= 0 || ch <= 0)
            return;
        QImage canvas(cw, ch, QImage::Format_ARGB32);
        if (canvas.isNull())
            return;
        canvas.fill(setting->negative ? qRgba(0, 0, 0, 0) : qRgba(255, 255, 255, 0));
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, !setting->passThrough);
            painter.setTransform(p);
            painter.drawImage(0, 0, source);
        }

        DitherTables tables;
        tables.init(kTargetGamma);
        const int mode = setting->ditherMode;
        QImage result;
        if (mode == DitherMode::Halftone) {
            const float cellSize = float(cw) / bounds.width * kMmPerInch / setting->cellsPerInch;
            result = halftoneImage(tables, canvas, cellSize, setting->halftoneAngle);
        } else if (mode == DitherMode::Grayscale || mode == DitherMode::Slice3D) {
            result = RasterScannerGrey::greyOfCanvas(canvas);
        } else if (mode == DitherMode::Sketch) {
            // Sketch reads greys only; handed over as such, Qt's slower conversion is not needed.
            result = ditherImage(tables, RasterScannerGrey::greyOfCanvas(canvas), mode, kTargetDitherLevel);
        } else {
            result = ditherImage(tables, canvas, mode, kTargetDitherLevel);
        }
        if (result.isNull())
            return;
        if (setting->negative)
            result.invertPixels();

        QImage mask = BitonalImage::create(result.width(), result.height());
        if (mask.isNull())
            return;
        // The mask walks the canvas, so a result of another size (Hacktone) is not read here.
        if (mode != DitherMode::Hacktone
            && (result.width() != canvas.width() || result.height() != canvas.height()))
            return;
        buildMask(canvas, result, mask, mode, greyBlankLevel(*setting));

        TargetImage target;
        target.shape = shape;
        target.result = result;
        target.mask = mask;
        target.bounds = bounds;
        targets.insert(shape, target);
    } catch (const std::bad_alloc &) {
        qWarning().noquote() << "Bad alloc in ImageScanner::GenerateTargetImage";
    } catch (...) {
        qWarning().noquote() << "Unhandled exception in ImageScanner::GenerateTargetImage";
    }
}

void ImageScanner::Scan(const QList<Shape *> &bitmaps, float angle, bool mirrorY, float interval,
                        float overscan, bool bidirectional)
{
    // Whatever way this call ends, the record of an earlier one is not its output.
    outputRows.reset();
    if (bitmaps.isEmpty())
        return;
    try {
        for (Shape *shape : bitmaps)
            GenerateTargetImage(shape, interval);
        delete output;
        output = nullptr;
        outputRows.reset();
        if (!positiveFinite(interval)) {
            qWarning().noquote() << "ImageScanner: the line interval is not a positive number";
            return;
        }
        output = RasterScanner::newOutputPath(bitmaps, angle).release();
        scanLines(bitmaps, angle, mirrorY, interval, bidirectional, overscan);
    } catch (const std::bad_alloc &) {
        delete output;
        output = nullptr;
        outputRows.reset();
        qWarning().noquote() << "Bad alloc in ImageScanner::Scan";
    } catch (...) {
        delete output;
        output = nullptr;
        outputRows.reset();
        qWarning().noquote() << "Unhandled exception in ImageScanner::Scan";
    }
}

void ImageScanner::scanLines(const QList<Shape *> &bitmaps, float angle, bool mirrorY, float interval,
                             bool bidirectional, float overscan)
{
    lines.clear();
    linePositions.clear();
    gridLeft = 0.0f;
    gridPitch = 0.0f;

    QList<TargetImage *> work;
    for (qsizetype i = bitmaps.size() - 1; i >= 0; --i) {
        auto it = targets.find(bitmaps.at(i));
        if (it != targets.end())
            work.append(&it.value());
    }
    if (work.isEmpty()) {
        emitRasterPath(0, 0.0f, bidirectional, overscan);
        return;
    }

    Rect2 u = work.first()->bounds;
    for (const TargetImage *t : work)
        u.unite(t->bounds);
    gridLeft = work.first()->bounds.x;
    gridPitch = interval;
    const float gridFirst = floorf(u.y / interval);
    const double count = std::trunc(double(ceilf((u.y + u.height + interval) / interval)))
                         - std::trunc(double(gridFirst)) + 1.0;
    if (!(count >= 1.0) || count > double(std::numeric_limits<int32_t>::max()))
        throw std::bad_alloc();
    const int lineCount = int(count);
    lines.resize(lineCount);
    linePositions.resize(lineCount);
    for (int n = 0; n < lineCount; ++n)
        linePositions[n] = float(n) * interval + gridFirst * interval - kLineBelowGrid;

    for (TargetImage *t : work) {
        t->firstLine = int32_t(t->bounds.y / interval);
        t->lastLine = int32_t((t->bounds.y + t->bounds.height) / interval);
    }

    CoveredSpans covered;
    QList<CoveredSpans::Span> parts;
    // One line's segments before they are sorted and stored at their final size.
    std::vector<ScanSegment> line;
    for (int n = 0; n < lineCount; ++n) {
        const float y = linePositions.at(n);
        covered.clear();
        line.clear();
        for (const TargetImage *t : work) {
            const Rect2 &bb = t->bounds;
            if (!(bb.y <= y && y < bb.y + bb.height))
                continue;
            const int row = int((y - bb.y) / interval);
            if (row < 0 || row >= t->result.height() || row >= t->mask.height())
                continue;
            const float x0 = bb.x;
            const float power = t->shape->powerScale;
            const uint8_t *mrow = t->mask.constScanLine(row);
            const uint8_t *rrow = t->result.constScanLine(row);
            const int width = t->mask.width();
            const int rowBytes = std::min(int(t->result.bytesPerLine()), (t->result.width() + 7) / 8);
            int col = runStart(mrow, 0, width);
            while (col < width) {
                const int runL = col;
                const int runN = runEnd(mrow, col, width);
                const float o = float(runL) * interval + x0;
                const float p = float(runN) * interval + x0;
                parts.clear();
                covered.uncoveredParts({o, p}, parts);
                for (const CoveredSpans::Span &part : parts) {
                    // Float error can put end just past the run; its last column is runN - 1.
                    const float end = std::min(float(rasterIntervals(part.x1 - x0, interval)), float(runN));
                    int j = std::max(int(rasterTargetPixels(part.x0 - x0, interval)), 0);
                    if (!(end > float(j)))
                        continue;
                    // The columns below end, as whole numbers.
                    const int below = int(std::ceil(end));
                    for (;;) {
                        j = firstBit<false>(rrow, rowBytes, j, below);
                        if (j >= end)
                            break;
                        int k = firstBit<true>(rrow, rowBytes, j + 1, below);
                        if (k > end)
                            k = int(end);
                        if (j < k)
                            line.push_back({float(j) * interval + x0, float(k) * interval + x0, power});
                        j = k + 1;
                    }
                }
                covered.add(o, p);
                col = runStart(mrow, runN, width);
            }
        }
        const auto byStart = [](const ScanSegment &l, const ScanSegment &r) { return l.x0 < r.x0; };
        // One bitmap's segments come in order already; a stable sort would leave them so.
        if (!std::is_sorted(line.begin(), line.end(), byStart))
            std::stable_sort(line.begin(), line.end(), byStart);
        if (!line.empty())
            lines[n] = QList<ScanSegment>(line.begin(), line.end());
        if (progress && n % kProgressEvery == kProgressEvery - 1)
            progress->setValue(int(int64_t(n) * progressSpan / 2 / lineCount) + progressBase);
    }

    const bool halfTurn = std::fabs(angle - kHalfTurnDegrees) < kHalfTurnTolerance;
    if (halfTurn != mirrorY && lineCount >= 2) {
        std::reverse(lines.begin(), lines.end());
        std::reverse(linePositions.begin(), linePositions.end());
    }

    try {
        emitRasterPath(lineCount, 0.0f, bidirectional, overscan);
    } catch (const std::bad_alloc &e) {
        // A partial raster would engrave part of the image as if it were whole: Scan drops it.
        qWarning().noquote() << QString::fromUtf8(e.what()) + QStringLiteral(": ran out of memory allocating output data");
        throw;
    }
}

bool ImageScanner::gridIndicesOf(const ScanSegment *segments, qsizetype n, std::vector<int32_t> &indices) const
{
    // A segment of the first bitmap ends at float(j) x interval + its left, the grid's crossing
    // j; the estimate only has to come near, the check is exact. Other bitmaps' segments lie
    // off the grid and send their line the position way.
    const float left = gridLeft;
    const float pitch = gridPitch;
    const double inverse = 1.0 / double(pitch);
    const auto indexOf = [&](float x, int32_t &j) {
        const double t = (double(x) - left) * inverse;
        if (!(t > -double(1 << 30) && t < double(1 << 30)))
            return false;
        const auto e = int32_t(t + 0.5);
        for (const int32_t c : {e, e - 1, e + 1}) {
            if (std::bit_cast<uint32_t>(left + float(c) * pitch) == std::bit_cast<uint32_t>(x)) {
                j = c;
                return true;
            }
        }
        return false;
    };
    indices.resize(2 * size_t(n));
    int32_t *out = indices.data();
    // Nearly every end is met by its first estimate: the whole line is tried that way first,
    // without a branch, and searched end by end only when one is not.
    bool all = true;
    for (qsizetype m = 0; m < n; ++m) {
        for (int end = 0; end < 2; ++end) {
            const float x = end == 0 ? segments[m].x0 : segments[m].x1;
            const double t = (double(x) - left) * inverse + 0.5;
            const bool inRange = t > -double(1 << 30) && t < double(1 << 30);
            const auto e = int32_t(inRange ? t : 0.0);
            out[2 * m + end] = e;
            all &= inRange & (std::bit_cast<uint32_t>(left + float(e) * pitch) == std::bit_cast<uint32_t>(x));
        }
    }
    if (all)
        return true;
    for (qsizetype m = 0; m < n; ++m) {
        if (!indexOf(segments[m].x0, out[2 * m]) || !indexOf(segments[m].x1, out[2 * m + 1]))
            return false;
    }
    return true;
}

void ImageScanner::emitGridLine(RasterOutputLine &line, const ScanSegment *segments, const int32_t *grid, qsizetype n,
                                float f, bool rightToLeft, float overscan)
{
    // The burns of emitRasterPath's position route, by the segments' grid indices.
    bool first = true;
    if (overscan > 0.0f) {
        if (moveOnPreviousLine && !line.noVertexYet()) {
            const float leadIn = rightToLeft ? f + segments[n - 1].x1 + overscan : f + segments[0].x0 - overscan;
            line.point({leadIn, line.lastVertexY()}, kMovePower, false);
        }
        line.gridLeadIn(rightToLeft ? grid[2 * n - 1] : grid[0], kMovePower);
        first = false;
    }
    for (qsizetype m = 0; m < n; ++m) {
        const qsizetype k = rightToLeft ? n - 1 - m : m;
        const ScanSegment &seg = segments[k];
        const float a = f + seg.x0 + dotTrim;
        const float b = f + seg.x1 - dotTrim;
        if (a >= b)
            continue;
        if (rightToLeft)
            line.gridStretch(grid[2 * k + 1], grid[2 * k], seg.powerScale, first);
        else
            line.gridStretch(grid[2 * k], grid[2 * k + 1], seg.powerScale, first);
        first = false;
    }
    if (overscan > 0.0f)
        line.gridLeadOut(rightToLeft ? grid[0] : grid[2 * n - 1], kMovePower);
}

void ImageScanner::emitRasterPath(int lineCount, float yOffset, bool bidirectional, float overscan)
{
    if (!output)
        return;
    PathShape &out = *output;
    // Room for every line's lead points and segments, so the lists are allocated once.
    qint64 vertexBound = 0;
    for (int i = 0; i < lineCount && i < lines.size(); ++i) {
        if (!lines.at(i).isEmpty())
            vertexBound += 2 * lines.at(i).size() + 3;
    }
    std::unique_ptr<RasterRowBuilder> builder;
    if (writeRows) {
        outputRows = std::make_unique<RasterRows>();
        builder = std::make_unique<RasterRowBuilder>(*outputRows, RasterRowPlacement{{}, false, false, false});
    } else if (vertexBound > 0 && vertexBound < std::numeric_limits<int32_t>::max()) {
        RasterBufferPool::instance().reserve(out, out.verts.items.size() + vertexBound,
                                             out.prims.items.size() + vertexBound / 2 + 2 * lineCount);
    }
    RasterOutputLine line(out, builder.get());
    std::vector<int32_t> gridIndices; // a line's segment ends on the grid, two a segment
    bool reversed = false;
    float shift = lineShift;
    for (int i = 0; i < lineCount && i < lines.size(); ++i) {
        const QList<ScanSegment> &s = lines.at(i);
        const qsizetype n = s.size();
        if (n > 0) {
            const ScanSegment *segments = s.constData();
            const float y = yOffset + linePositions.at(i);
            const float f = startAdjust + shift;
            const bool rightToLeft = bidirectional && reversed;
            line.reserve(2 * size_t(n) + 3);
            const RasterRowFrame frame{y, f, dotTrim, overscan, gridLeft, gridPitch, rightToLeft, false};
            line.beginRow(frame);
            if (line.takesGridIndices(frame) && gridIndicesOf(segments, n, gridIndices)) {
                emitGridLine(line, segments, gridIndices.data(), n, f, rightToLeft, overscan);
            } else {
                bool first = true;
                if (overscan > 0.0f) {
                    const float leadIn = rightToLeft ? f + segments[n - 1].x1 + overscan : f + segments[0].x0 - overscan;
                    if (moveOnPreviousLine && !line.noVertexYet())
                        line.point({leadIn, line.lastVertexY()}, kMovePower, false);
                    line.point({leadIn, y}, kMovePower, true);
                    first = false;
                }
                for (qsizetype m = 0; m < n; ++m) {
                    const ScanSegment &seg = segments[rightToLeft ? n - 1 - m : m];
                    const float a = f + seg.x0 + dotTrim;
                    const float b = f + seg.x1 - dotTrim;
                    if (a >= b)
                        continue;
                    if (rightToLeft)
                        line.stretch({b, y}, {a, y}, seg.powerScale, first);
                    else
                        line.stretch({a, y}, {b, y}, seg.powerScale, first);
                    first = false;
                }
                if (overscan > 0.0f) {
                    const float leadOut =
                        rightToLeft ? f + segments[0].x0 - overscan : f + segments[n - 1].x1 + overscan;
                    line.point({leadOut, y}, kMovePower, false);
                }
            }
            line.flush();
            if (bidirectional) {
                reversed = !reversed;
                shift = -shift;
            }
        }
        if (progress && i % kProgressEvery == kProgressEvery - 1)
            progress->setValue(int(int64_t(i) * progressSpan / 2 / lineCount) + progressSpan / 2 + progressBase);
    }
    if (builder)
        builder->finish();
}
