/*
 * Turns bitmap shapes into the raster lines that a laser burns. Scan first renders each shape onto
 * a pixel grid of the line interval, keeping a result image and an inside mask in targets, then
 * scanLines lays horizontal lines over the union of their bounds. makeLineSegments finds the black
 * stretches of one line, and emitRasterPath writes them out with lead-ins, trims and alternating
 * directions, as a path or as rows. Lines are normally collected before they are written, but a
 * lone bitmap written as rows has each line made during output. Rendering has to come before line
 * building, because a shape with no entry in targets is left out.
 */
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

// NaN and infinity fail the finite test, so intervals that pass can be divided by.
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
    // Only the first sub-layer is consulted, and laser 2 counts only while laser 1 is off. With
    // laser 1 on at a minimum of 10, white becomes 254 even if laser 2 has a minimum of 0.
    const SubLayer &s = setting.subLayers.first();
    if (s.enableLaser1 && s.minPower == 0.0f)
        return kGreyWhite;
    if (!s.enableLaser1 && s.enableLaser2 && s.minPower2 == 0.0f)
        return kGreyWhite;
    return kGreyBlank;
}

// Marks in mask the pixels the picture covers and makes the uncovered ones white in result, except
// in Dot Mode, which leaves result alone. Mask bits are only set, never cleared, so the mask has
// to arrive with clear bits.
void buildMask(const QImage &canvas, QImage &result, QImage &mask, int mode, uint8_t blank)
{
    // A Hacktone result does not share the canvas's size, so indexing it by canvas coordinates
    // could run out of bounds.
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
                // Alpha is the top byte of a QRgb, so one integer comparison tests it. The limit
                // is exclusive: 0x7F000001 is inside here, while the bitonal modes put it outside.
                if (c[x] > kGreyInsideAbove) {
                    // Runs only for inside pixels, so a white pixel of the picture can be told
                    // from the pure white given to everything outside.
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
                // Clear bits are what burns, so an outside pixel must be set in result as well as
                // left out of the mask.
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
        // A byte of eight set bits is skipped whole, but only from a byte boundary. With bits 3 to
        // 17 set and x = 3, the scan steps to 8, jumps to 16 and steps on to 18, the answer.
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

// Calls run(j, k) for every maximal run of clear bits (black pixels) j .. k - 1 within columns
// first .. limit - 1, in order; limit is at most the row's width and rowBytes its bytes. Sixty-
// four columns at a time: each run costs a couple of bit scans, however short it is.
template <typename Run> void forEachClearRun(const uint8_t *row, int rowBytes, int first, int limit, Run &&run)
{
    // An empty column range makes no calls and reads nothing from the row.
    if (first >= limit)
        return;
    // Carried from block to block, so a run crossing a 64-column boundary is reported once and not
    // split.
    bool inRun = false;
    int runStart = 0;
    // Blocks start at multiples of 64, so the first one may begin before first; the mask below
    // removes those columns.
    for (int block = first & ~63; block < limit; block += 64) {
        const int byte = block >> 3;
        uint64_t w = 0;
        // Copies only the bytes the row still has, so the last block does not read past its end.
        // The bytes not copied stay zero and would look black after the inversion, but the cut at
        // limit removes them.
        std::memcpy(&w, row + byte, size_t(std::min(8, rowBytes - byte)));
        uint64_t clear = ~w;
        if (block < first)
            clear &= ~uint64_t(0) << (first - block);
        // Skipped for a full block, because shifting a 64-bit value by 64 is undefined.
        if (limit - block < 64)
            clear &= (uint64_t(1) << (limit - block)) - 1;
        int pos = 0;
        for (;;) {
            if (!inRun) {
                const uint64_t starts = pos < 64 ? clear & (~uint64_t(0) << pos) : 0;
                if (starts == 0)
                    break;
                pos = std::countr_zero(starts);
                runStart = block + pos;
                inRun = true;
            } else {
                const uint64_t ends = pos < 64 ? ~clear & (~uint64_t(0) << pos) : 0;
                // No white bit is left in this block, so the run stays open and the next block
                // carries on with it.
                if (ends == 0)
                    break;
                pos = std::countr_zero(ends);
                // Columns cut off by limit look white here, so the end found may be the limit
                // itself. The run is left open for the call after the loop. With first = 2, limit
                // = 10 and black from 4 to 20, the scan starts at 4, stops at 10 and reports 4 to
                // 10 once.
                if (block + pos >= limit)
                    break;
                run(runStart, block + pos);
                inRun = false;
            }
        }
    }
    if (inRun)
        run(runStart, limit);
}

} // namespace

// Appends to out the pieces of span that no stored span covers, from left to right; out is not
// cleared first. It relies on spans being sorted and disjoint, as add keeps them. With 2..4 and
// 6..8 stored, asking for 3..10 yields 4..6 and 8..10.
void CoveredSpans::uncoveredParts(Span span, QList<Span> &out) const
{
    // The left edge of what is still undecided; everything before it has been appended or found
    // covered.
    float c = span.x0;
    const float b = span.x1;
    if (spans.isEmpty() || c > spans.last().x1 || spans.first().x0 > b) {
        out.append({c, b});
        return;
    }
    for (const Span &s : spans) {
        if (c >= s.x1)
            continue;
        // The spans are sorted, so once one starts at or past the end, the later ones cannot
        // matter either.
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
    // Finds the first span that starts after a. Only the span just before it can contain or touch
    // a, so that is the one tested for extension.
    qsizetype i = std::upper_bound(spans.begin(), spans.end(), a,
                                   [](float v, const Span &s) { return v < s.x0; })
                  - spans.begin();
    if (i > 0 && spans[i - 1].x1 >= a) {
        --i;
        spans[i].x1 = std::max(spans[i].x1, b);
    } else {
        spans.insert(i, {a, b});
    }
    // The widened span may now reach several followers, so it absorbs them until a gap appears.
    while (i + 1 < spans.size() && spans[i].x1 >= spans[i + 1].x0) {
        spans[i].x1 = std::max(spans[i].x1, spans[i + 1].x1);
        spans.removeAt(i + 1);
    }
}

ImageScanner::ImageScanner() = default;

ImageScanner::~ImageScanner()
{
    // The path is owned through a raw pointer: Scan releases it from its smart pointer, so it has
    // to be deleted here.
    delete output;
}

// Output is reported within base to base + span of the dialog's range. Without a dialog, the
// progress updates are skipped.
void ImageScanner::setProgress(QProgressDialog *dialog, int base, int span)
{
    progress = dialog;
    progressBase = base;
    progressSpan = span;
}

// Renders one bitmap at one pixel per interval and stores its result, mask and bounds under the
// shape's pointer. Each early return stores nothing, so the caller is not told directly.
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
        // Written as a negated comparison so that a NaN size is refused too. At an interval of 0.1
        // mm the limit is a little under 3277 mm per side.
        if (!(a <= kMaxTargetPixels) || !(b <= kMaxTargetPixels))
            return;

        const QImage source = bitmap->adjustedImage();
        if (source.isNull())
            return;
        const float iw = float(source.width());
        const float ih = float(source.height());
        // The box of the transformed picture itself, which the scale below stretches to the
        // outline's size in pixels. For a 50 mm wide outline at 0.1 mm, a is 500; if c is 50 wide
        // as well, the scale is 10 pixels per mm.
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
        // Alpha 0 marks what the picture does not cover. The colour is black for a negative
        // because the later inversion turns it white, so both cases end up blank.
        canvas.fill(setting->negative ? qRgba(0, 0, 0, 0) : qRgba(255, 255, 255, 0));
        {
            QPainter painter(&canvas);
            // Pass-through turns smoothing off, so source pixels are not blended with their
            // neighbours while being drawn.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, !setting->passThrough);
            painter.setTransform(p);
            painter.drawImage(0, 0, source);
        }

        DitherTables tables;
        tables.init(kTargetGamma);
        const int mode = setting->ditherMode;
        QImage result;
        if (mode == DitherMode::Halftone) {
            // Pixels per mm become pixels per inch, then pixels per cell: 10 pixels per mm at 50
            // cells per inch gives 254 / 50 = 5.08.
            const float cellSize = float(cw) / bounds.width * kMmPerInch / setting->cellsPerInch;
            result = halftoneImage(tables, canvas, cellSize, setting->halftoneAngle);
        } else if (mode == DitherMode::Grayscale || mode == DitherMode::Slice3D) {
            // 3D Slice keeps its greys here and does not go through the threshold that ditherImage
            // would apply to it.
            result = RasterScannerGrey::greyOfCanvas(canvas);
        } else if (mode == DitherMode::Sketch) {
            // Sketch reads greys only; handed over as such, Qt's slower conversion is not needed.
            result = ditherImage(tables, RasterScannerGrey::greyOfCanvas(canvas), mode, kTargetDitherLevel);
        } else {
            result = ditherImage(tables, canvas, mode, kTargetDitherLevel);
        }
        if (result.isNull())
            return;
        // Must come before buildMask, which paints outside pixels white; inverting afterwards
        // would turn them black and burn them.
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
        // Replaces an earlier target of the same shape, so scanning again uses the fresh
        // rendering.
        targets.insert(shape, target);
    } catch (const std::bad_alloc &) {
        // The exception ends here, so Scan goes on with the remaining shapes.
        qWarning().noquote() << "Bad alloc in ImageScanner::GenerateTargetImage";
    } catch (...) {
        qWarning().noquote() << "Unhandled exception in ImageScanner::GenerateTargetImage";
    }
}

// Rebuilds output and outputRows from scratch, rendering the shapes first and laying the lines
// second. No exception leaves this call: on failure output is null and the row record is gone, so
// a partial raster is not handed on.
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
        // Cleared straight after the delete, because the handlers below delete output again if a
        // later step throws.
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

// Works out the line positions, gathers the segments of each line unless they are to be streamed,
// and passes everything to emitRasterPath.
void ImageScanner::scanLines(const QList<Shape *> &bitmaps, float angle, bool mirrorY, float interval,
                             bool bidirectional, float overscan)
{
    lines.clear();
    linePositions.clear();
    gridLeft = 0.0f;
    gridPitch = 0.0f;

    QList<TargetImage *> work;
    // Walks the list backwards, so the last bitmap claims its stretch of each line first and
    // earlier ones get only what it leaves free. The pointers refer to values inside targets, so
    // that container must not change while work is in use.
    for (qsizetype i = bitmaps.size() - 1; i >= 0; --i) {
        auto it = targets.find(bitmaps.at(i));
        if (it != targets.end())
            work.append(&it.value());
    }
    if (work.isEmpty()) {
        // Called even with no lines, so that a row record is still created and finished when rows
        // are wanted.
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
    // A NaN count or one beyond int range is treated like a failed allocation, before it is
    // converted to int.
    if (!(count >= 1.0) || count > double(std::numeric_limits<int32_t>::max()))
        throw std::bad_alloc();
    const int lineCount = int(count);
    lines.resize(lineCount);
    linePositions.resize(lineCount);
    // Rows take a line's segments by the grid indices of their ends; the first bitmap's
    // segments lie on the grid, so a line of its segments alone keeps their indices.
    gridEnds.clear();
    // An entry of -1 means the line has no grid indices and has to be written by position.
    lineGridStart.assign(writeRows ? size_t(lineCount) : 0, -1);
    // Each position is computed from its index and not by repeated addition, so rounding error
    // does not build up down the image. The small offset keeps a line just short of a row
    // boundary, where rounding could pick either row.
    for (int n = 0; n < lineCount; ++n)
        linePositions[n] = float(n) * interval + gridFirst * interval - kLineBelowGrid;

    for (TargetImage *t : work) {
        t->firstLine = int32_t(t->bounds.y / interval);
        t->lastLine = int32_t((t->bounds.y + t->bounds.height) / interval);
    }

    const bool halfTurn = std::fabs(angle - kHalfTurnDegrees) < kHalfTurnTolerance;
    // A half turn and a mirrored Y each reverse the line order, so together they cancel out and
    // only one of them alone flips it.
    const bool upsideDown = halfTurn != mirrorY && lineCount >= 2;
    // A lone bitmap's lines are made as they are written into rows: no line is kept past its
    // turn.
    if (writeRows && work.size() == 1) {
        // Also switches off the gathering loop below; emitRasterPath then makes each line from
        // this target.
        streamTarget = work.first();
        streamInterval = interval;
    }

    LineScratch scratch;
    std::vector<ScanSegment> &line = scratch.segments;
    for (int n = 0; n < lineCount && !streamTarget; ++n) {
        // The call stands left of the && because it must fill scratch whether or not rows are
        // written.
        const bool onGrid = makeLineSegments(work, linePositions.at(n), interval, scratch) && writeRows;
        if (!line.empty())
            lines[n] = QList<ScanSegment>(line.begin(), line.end());
        if (onGrid && !line.empty()) {
            // Remembers where this line's indices begin in the shared list; each segment takes two
            // entries, its start and its end.
            lineGridStart[size_t(n)] = int64_t(gridEnds.size());
            gridEnds.insert(gridEnds.end(), scratch.ends.begin(), scratch.ends.end());
        }
        // Gathering fills the first half of the progress span and writing the second. The product
        // is taken in 64 bits so that it cannot overflow an int.
        if (progress && n % kProgressEvery == kProgressEvery - 1)
            progress->setValue(int(int64_t(n) * progressSpan / 2 / lineCount) + progressBase);
    }

    // The three lists are parallel and must be turned together. gridEnds keeps its order, since
    // lineGridStart holds offsets into it. When streaming, the reversed positions alone carry the
    // flip.
    if (upsideDown) {
        std::reverse(lines.begin(), lines.end());
        std::reverse(linePositions.begin(), linePositions.end());
        std::reverse(lineGridStart.begin(), lineGridStart.end());
    }

    try {
        emitRasterPath(lineCount, 0.0f, bidirectional, overscan);
    } catch (const std::bad_alloc &e) {
        // Points into targets, so it must not outlive this call, on failure as well as on success.
        streamTarget = nullptr;
        // A partial raster would engrave part of the image as if it were whole: Scan drops it.
        qWarning().noquote() << QString::fromUtf8(e.what()) + QStringLiteral(": ran out of memory allocating output data");
        throw;
    }
    streamTarget = nullptr;
}

// Fills scratch with the black segments of the line at y, sorted by start, and returns whether
// scratch.ends holds valid column indices for all of them. On false the ends may be incomplete or
// out of order and must be ignored. Targets earlier in work hide later ones.
bool ImageScanner::makeLineSegments(const QList<TargetImage *> &work, float y, float interval,
                                    LineScratch &scratch) const
{
    CoveredSpans &covered = scratch.covered;
    QList<CoveredSpans::Span> &parts = scratch.parts;
    std::vector<ScanSegment> &line = scratch.segments;
    std::vector<int32_t> &lineEnds = scratch.ends;
    covered.clear();
    line.clear();
    lineEnds.clear();
    bool onGrid = true;
    for (const TargetImage *t : work) {
        const Rect2 &bb = t->bounds;
        // The lower edge is exclusive, so two bitmaps stacked edge to edge do not both claim a
        // line on their shared border.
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
        // Counts the bytes that hold pixels, without row padding: a width of 100 takes 13 bytes
        // even if the stride is 16.
        const int rowBytes = std::min(int(t->result.bytesPerLine()), (t->result.width() + 7) / 8);
        // The left edges are compared bit for bit, because an index stands for the same position
        // only if both are exactly equal.
        const bool gridBitmap = std::bit_cast<uint32_t>(x0) == std::bit_cast<uint32_t>(gridLeft);
        int col = runStart(mrow, 0, width);
        while (col < width) {
            const int runL = col;
            const int runN = runEnd(mrow, col, width);
            const float o = float(runL) * interval + x0;
            const float p = float(runN) * interval + x0;
            parts.clear();
            // Cuts away whatever earlier targets already cover on this line, so overlapping
            // bitmaps do not burn the same place twice.
            covered.uncoveredParts({o, p}, parts);
            for (const CoveredSpans::Span &part : parts) {
                // Float error can put end just past the run; its last column is runN - 1.
                const float end = std::min(float(rasterIntervals(part.x1 - x0, interval)), float(runN));
                const int j = std::max(int(rasterTargetPixels(part.x0 - x0, interval)), 0);
                if (!(end > float(j)))
                    continue;
                // A run reaching past a fractional end stops at the whole column below it.
                forEachClearRun(rrow, rowBytes, j, int(end), [&](int from, int to) {
                    line.push_back({float(from) * interval + x0, float(to) * interval + x0, power});
                    // Indices are collected only while every segment so far lies on the grid. The
                    // first one from another grid clears the flag, and later ones are no longer
                    // recorded.
                    if (onGrid) {
                        onGrid = gridBitmap;
                        lineEnds.push_back(from);
                        lineEnds.push_back(to);
                    }
                });
            }
            // Covers the whole masked run, white pixels included, so blank parts of an upper
            // bitmap also hide what lies below. It follows the lookup above, or the run would hide
            // itself.
            covered.add(o, p);
            col = runStart(mrow, runN, width);
        }
    }
    const auto byStart = [](const ScanSegment &l, const ScanSegment &r) { return l.x0 < r.x0; };
    // One bitmap's segments come in order already; a stable sort would leave them so.
    if (!std::is_sorted(line.begin(), line.end(), byStart)) {
        std::stable_sort(line.begin(), line.end(), byStart);
        // The sort moves segments but not their entries in ends, so the two no longer match.
        onGrid = false;
    }
    return onGrid;
}

// Writes one line from column indices, two per segment. With indices 3, 7, 10, 12 and rightToLeft
// set, it leads in at 12, burns 12 to 10 and 7 to 3, and leads out at 3.
void ImageScanner::emitGridLine(RasterOutputLine &line, const ScanSegment *segments, const int32_t *grid, qsizetype n,
                                float f, bool rightToLeft, float overscan)
{
    // The burns of emitRasterPath's position route, by the segments' grid indices.
    bool first = true;
    if (overscan > 0.0f) {
        if (moveOnPreviousLine && !line.noVertexYet()) {
            const float leadIn = rightToLeft ? f + segments[n - 1].x1 + overscan : f + segments[0].x0 - overscan;
            // Moves sideways at the previous line's height first, so the step to the new line is
            // straight and not diagonal.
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
        // Trimming both ends can use up a short segment: 0.05 long with a trim of 0.03 per end
        // leaves nothing, so it is dropped.
        if (a >= b)
            continue;
        if (rightToLeft)
            line.gridStretch(grid[2 * k + 1], grid[2 * k], seg.powerScale, first);
        else
            line.gridStretch(grid[2 * k], grid[2 * k + 1], seg.powerScale, first);
        // Changes only after a stretch is written, so if the opening segment is dropped, the next
        // one is still passed as the first.
        first = false;
    }
    if (overscan > 0.0f)
        line.gridLeadOut(rightToLeft ? grid[0] : grid[2 * n - 1], kMovePower);
}

// Writes the lines in order into output, or into a new outputRows when writeRows is set. It takes
// segments from lines or, with streamTarget set, makes them on the spot, so scanLines must have
// prepared the positions.
void ImageScanner::emitRasterPath(int lineCount, float yOffset, bool bidirectional, float overscan)
{
    if (!output)
        return;
    PathShape &out = *output;
    // Room for every line's lead points and segments, so the lists are allocated once.
    qint64 vertexBound = 0;
    for (int i = 0; i < lineCount && i < lines.size(); ++i) {
        // Two vertices per segment, plus up to three lead points: the move on the previous line,
        // the lead-in and the lead-out.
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
    LineScratch scratch;
    QList<TargetImage *> streamed;
    if (streamTarget)
        streamed.append(streamTarget);
    bool reversed = false;
    // Changes sign after each written line in bidirectional mode, so opposite directions are
    // offset in opposite ways.
    float shift = lineShift;
    const int lineEnd = streamTarget ? std::min(lineCount, int(linePositions.size())) : std::min(lineCount, int(lines.size()));
    for (int i = 0; i < lineEnd; ++i) {
        const ScanSegment *segments = nullptr;
        qsizetype n = 0;
        const int32_t *grid = nullptr;
        if (streamTarget) {
            // Reuses the same scratch each time, so the pointers taken from it are valid only
            // until the next line is made.
            const bool onGrid = makeLineSegments(streamed, linePositions.at(i), streamInterval, scratch);
            segments = scratch.segments.data();
            n = qsizetype(scratch.segments.size());
            grid = onGrid ? scratch.ends.data() : nullptr;
        } else {
            const QList<ScanSegment> &s = lines.at(i);
            segments = s.constData();
            n = s.size();
            const int64_t gridStart = size_t(i) < lineGridStart.size() ? lineGridStart[size_t(i)] : -1;
            grid = gridStart >= 0 ? gridEnds.data() + gridStart : nullptr;
        }
        // Lines without segments write nothing and do not change the direction.
        if (n > 0) {
            const float y = yOffset + linePositions.at(i);
            const float f = startAdjust + shift;
            const bool rightToLeft = bidirectional && reversed;
            line.reserve(2 * size_t(n) + 3);
            const RasterRowFrame frame{y, f, dotTrim, overscan, gridLeft, gridPitch, rightToLeft, false};
            line.beginRow(frame);
            // Indices are used only if the line has them and the output accepts this frame;
            // otherwise the same burns are written by position.
            if (grid && line.takesGridIndices(frame)) {
                emitGridLine(line, segments, grid, n, f, rightToLeft, overscan);
            } else {
                bool first = true;
                if (overscan > 0.0f) {
                    // Starts outside the outermost segment on the side the head comes from. With f
                    // = 0, overscan 2 and segments 10..14 and 20..25, a forward line leads in at 8
                    // and out at 27, a reversed one the other way round.
                    const float leadIn = rightToLeft ? f + segments[n - 1].x1 + overscan : f + segments[0].x0 - overscan;
                    if (moveOnPreviousLine && !line.noVertexYet())
                        line.point({leadIn, line.lastVertexY()}, kMovePower, false);
                    line.point({leadIn, y}, kMovePower, true);
                    first = false;
                }
                for (qsizetype m = 0; m < n; ++m) {
                    // Segments are stored from left to right, so a reversed line reads them from
                    // the back.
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
                // Flips only after a line that had segments, so successive written lines alternate
                // even across blank gaps.
                reversed = !reversed;
                shift = -shift;
            }
        }
        if (progress && i % kProgressEvery == kProgressEvery - 1) {
            // Lines made as they are written have the whole span; kept ones its second half.
            progress->setValue(streamTarget ? int(int64_t(i) * progressSpan / lineCount) + progressBase
                                            : int(int64_t(i) * progressSpan / 2 / lineCount) + progressSpan / 2
                                                  + progressBase);
        }
    }
    if (builder)
        builder->finish();
    // Swapping with an empty vector gives the memory back, which clear() need not do. The indices
    // are not needed once the lines are written.
    std::vector<int32_t>().swap(gridEnds);
    std::vector<int64_t>().swap(lineGridStart);
}
