#include "planning/RasterScanner.h"

#include "core/geometry/Units.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "planning/ImageLineSampler.h"
#include "planning/RasterBufferPool.h"
#include "planning/RasterRowBuilder.h"
#include "document/shapes/RasterRows.h"
#include "document/pathengine/PathTree.h"
#include "planning/RasterScannerOutput.h"
#include "planning/SLH_Threshold_ToPath.h"
#include "document/pathengine/SpatialQuery.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QImage>
#include <QProgressDialog>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>
#include <utility>

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kSliceDegreesToRadians = 0.017453292f;
// Slices are sampled bilinearly.
constexpr int kSliceInterpolation = 1;
constexpr int32_t kMaxGreyLevel = 255;
// A pass-through bitmap turned a quarter turn is scanned along its columns.
constexpr float kQuarterTurnDegrees = 90.0f;
constexpr float kQuarterTurnTolerance = 0.0001f;
// A segment whose ends differ less than this in scan y is horizontal and crosses no line.
constexpr double kHorizontalEdgeTol = 1e-10;
// A line must pass this far below an edge's upper end to cross it, so a line through a
// shared vertex counts the vertex once (at the edge that ends there).
constexpr double kUpperEndTol = 1e-10;
// Pairs narrower than this burn nothing worth a primitive.
constexpr float kNearEqualPairTol = 0.01f;
// The lead points carry full power: the driver decides whether they burn.
constexpr float kLeadPointPower = 1.0f;
// Progress is shown when the line index has all of these bits set (every 128 lines).
constexpr int32_t kProgressLineMask = 127;
constexpr float kHalfLine = 0.5f;

// Ramp mode: the edge index's cells per side, and how close two samples' power factors must
// be to share one primitive.
constexpr int kRampIndexResolution = 96;
constexpr float kRampFactorTol = 0.0001f;
constexpr float kRampRejectMargin = 1.001f;
// More samples than this on one stretch would only cost time: the runs merge them anyway.
constexpr double kMaxRampSamples = 1e9;

// Flood fill: the cost every pair beats, and the penalty per pair counted from the line's end.
constexpr double kNoRegionCost = 1e23;
constexpr double kRegionPositionPenalty = 2.0;

// Snake fill: "no previous stretch", the widest gap (in intervals) still burned across, the
// search's reach once it has found a line (mm), and the progress period.
constexpr float kNoStretch = 1e26f;
constexpr float kConnectIntervals = 10.0f;
constexpr float kSnakeLookAhead = 50.0f;
constexpr qint64 kSnakeProgressMs = 100;

int compareEdges(const void *a, const void *b)
{
    const ScanEdge &ea = *static_cast<const ScanEdge *>(a);
    const ScanEdge &eb = *static_cast<const ScanEdge *>(b);
    if (ea.yTop < eb.yTop)
        return -1;
    if (ea.yTop > eb.yTop)
        return 1;
    if (ea.xTop < eb.xTop)
        return -1;
    if (ea.xTop > eb.xTop)
        return 1;
    return 0;
}

bool isFinite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Float to cell index as the spatial index converts it: a quotient outside the 32-bit range
// (or NaN) becomes the most negative integer, which the clamps then take to the first cell.
int truncToCell(float v)
{
    if (!(v > -2147483648.0f && v < 2147483648.0f))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

bool isImageLayer(const Shape *shape) { return shape->cutSetting && shape->cutSetting->isImage(); }

} // namespace

RasterScanner::RasterScanner() = default;

RasterScanner::~RasterScanner()
{
    delete output;
    for (Shape *s : rampPaths)
        delete s;
}

void RasterScanner::enteringStep(Step) {}

void RasterScanner::setProgress(QProgressDialog *dialog, int base, int span)
{
    progressDialog = dialog;
    progressBase = base;
    progressSpan = span;
}

// --- The raster output path. ---

std::unique_ptr<PathShape> RasterScanner::newOutputPath(const QList<Shape *> &shapes, float angleDegrees)
{
    auto path = std::make_unique<PathShape>();
    if (shapes.isEmpty())
        return path;
    path->cutSetting = shapes.first()->cutSetting;
    path->plannerFlags |= PathShape::rasterScanOutput;
    path->scanAngle = angleDegrees;
    path->powerScale = 1.0f;
    Shape *group = shapes.first()->sourceGroup;
    for (const Shape *s : shapes) {
        if (s->sourceGroup != group) {
            group = nullptr;
            break;
        }
    }
    path->sourceGroup = group;
    return path;
}

int32_t RasterScanner::appendOutputVertex(PathShape &output, Point2 position, float power, bool sweepStart)
{
    output.verts.append(rasterOutputVertex(position, power, sweepStart));
    return output.verts.size() - 1;
}

void RasterScanner::appendOutputPoint(PathShape &output, Point2 position, float power, bool sweepStart)
{
    const int32_t v = appendOutputVertex(output, position, power, sweepStart);
    output.prims.append(PathPrimitive{PathPrimitive::Line, v, v});
}

void RasterScanner::appendOutputStretch(PathShape &output, Point2 from, Point2 to, float power, bool sweepStart)
{
    const int32_t a = appendOutputVertex(output, from, power, sweepStart);
    const int32_t b = appendOutputVertex(output, to, power, false);
    output.prims.append(PathPrimitive{PathPrimitive::Line, a, b});
}

// --- rasterizeSlice. ---

void RasterScanner::rasterizeSlice(BitmapShape *bitmap, float angleDegrees, float spacing, bool bidirectional)
{
    delete output;
    output = nullptr;
    // A slice is written to the lists: no record of an earlier call may pass for its rows.
    outputRows.reset();
    if (!bitmap)
        return;
    if (!std::isfinite(angleDegrees)) {
        qWarning().noquote() << "RasterScanner: scan angle is not a number:" << angleDegrees;
        return;
    }
    if (!(std::isfinite(spacing) && spacing > 0.0f)) {
        qWarning().noquote() << "RasterScanner: line interval is not a positive number:" << spacing;
        return;
    }
    // A slice fails as a raster does: the rasterising stage reads a null slice as out of memory.
    try {
        const float turn = std::fabs(angleDegrees);
        horizontal = turn == 0.0f || turn == 180.0f;
        vertical = turn == 90.0f || turn == 270.0f;
        angle = angleDegrees * kSliceDegreesToRadians;
        interval = spacing;
        overscan = 0.0f;
        joinDistance = 0.0f;

        std::unique_ptr<PathShape> path = newOutputPath(QList<Shape *>{bitmap}, angleDegrees);
        enteringStep(Step::SliceOutput);

        SLH_Threshold_ToPath handler;
        handler.threshold = static_cast<uint8_t>(std::clamp(threshold, int32_t(0), kMaxGreyLevel));
        handler.invert = bitmap->cutSetting && bitmap->cutSetting->negative;
        handler.bidirectional = bidirectional;
        handler.reversed = false;
        handler.output = path.get();

        QImage picture = bitmap->adjustedImage();
        // The sampler reads 8-bit grey or 32-bit pixels (grey in byte 0, alpha in byte 3).
        if (!picture.isNull() && picture.format() != QImage::Format_Grayscale8 && picture.depth() != 32)
            picture = picture.convertToFormat(QImage::Format_ARGB32);
        ImageLineSampler sampler(&picture);
        sampler.angle = static_cast<double>(angle);
        sampler.interval = static_cast<double>(interval);
        const Matrix2x3 m = bitmap->worldTransform();
        const double transform[6] = {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy};
        std::copy(transform, transform + 6, sampler.transform);
        sampler.width = 2.0 * static_cast<double>(bitmap->halfWidth);
        sampler.height = 2.0 * static_cast<double>(bitmap->halfHeight);
        if (!sampler.prepare()) {
            qWarning().noquote() << "RasterScanner: slice image cannot be sampled:" << picture.size()
                                 << "at interval" << spacing;
            return;
        }
        enteringStep(Step::SliceScan);
        sampler.scanAll(&handler, kSliceInterpolation);
        output = path.release();
    } catch (const std::bad_alloc &) {
        delete output;
        output = nullptr;
        qWarning().noquote() << "Bad alloc in RasterScanner";
    } catch (...) {
        delete output;
        output = nullptr;
        qWarning().noquote() << "Unhandled exception in RasterScanner";
    }
}

// --- rasterize. ---

void RasterScanner::rasterize(const QList<Shape *> &list, float angleDegrees, float spacing, float overscanLength,
                              bool bidirectional, bool floodFill, float join)
{
    qint64 crossingMs = 0;
    QElapsedTimer outputTimer;
    // Whatever way this call ends, the record of an earlier one is not its output.
    outputRows.reset();
    // Every failure ends here, also in the table and crossing steps: a large fill at a fine
    // interval must not take the program down with it.
    try {
        enteringStep(Step::EmptyList);
        if (list.isEmpty()) {
            clearTables();
            return;
        }
        if (!runSteps(list, angleDegrees, spacing, overscanLength, bidirectional, floodFill, join, crossingMs,
                      outputTimer)) {
            delete output;
            output = nullptr;
            outputRows.reset();
        } else if (rowBuilder) {
            rowBuilder->finish();
        }
    } catch (const std::bad_alloc &) {
        delete output;
        output = nullptr;
        outputRows.reset();
        qWarning().noquote() << "Bad alloc in RasterScanner";
    } catch (...) {
        delete output;
        output = nullptr;
        outputRows.reset();
        qWarning().noquote() << "Unhandled exception in RasterScanner";
    }
    rowBuilder.reset();

    const qint64 outputMs = outputTimer.isValid() ? outputTimer.elapsed() : 0;
    clearTables();
    rampIndex.reset();
    rampCellStart.clear();
    rampSegments.clear();
    for (Shape *s : rampPaths)
        delete s;
    rampPaths.clear();
    if (crossingMs > 0 || outputMs > 0)
        qDebug().noquote() << "Crossing time:" << crossingMs << "Output time:" << outputMs;
}

bool RasterScanner::runSteps(const QList<Shape *> &list, float angleDegrees, float spacing, float overscanLength,
                             bool bidirectional, bool regionFill, float join, qint64 &crossingMs,
                             QElapsedTimer &outputTimer)
{
    Shape *first = list.first();
    const bool imageLayer = isImageLayer(first);

    // Layer values come from project files unchecked; refuse what cannot be scanned before
    // any of them reaches a division or an integer conversion.
    if (!std::isfinite(angleDegrees)) {
        qWarning().noquote() << "RasterScanner: scan angle is not a number:" << angleDegrees;
        return false;
    }
    if (!imageLayer && first->cutSetting && !std::isfinite(first->cutSetting->constMainSubLayer().rampLength)) {
        qWarning().noquote() << "RasterScanner: ramp length is not a number:"
                             << first->cutSetting->constMainSubLayer().rampLength;
        return false;
    }

    enteringStep(Step::PassThroughSnap);
    if (list.size() == 1 && first->kind() == ShapeKind::Bitmap && first->cutSetting
        && first->cutSetting->passThrough) {
        // One scan line per pixel row (or column, a quarter turn on) of the stored image.
        auto *bitmap = static_cast<BitmapShape *>(first);
        angleDegrees = std::round(angleDegrees / kQuarterTurnDegrees) * kQuarterTurnDegrees;
        Matrix2x3 m = bitmap->worldTransform();
        m.rotate(angleDegrees * geom::kDegreesToRadians);
        const PathShape *outline = bitmap->outlinePath();
        int pixels = 0;
        Rect2 box;
        if (outline && !outline->verts.isEmpty() && bitmap->image) {
            box = Rect2::atPoint(m.map(outline->vertexPos(0)));
            for (const PathVertex &v : outline->verts.items)
                box.uniteWithPoint(m.map(v.pos()));
            float rotation = 0.0f;
            Point2 translation;
            Point2 scale;
            float skew = 0.0f;
            m.decompose(&rotation, &translation, &scale, &skew);
            const bool quarterTurn =
                std::fabs(std::fabs(rotation * kRadiansToDegrees) - kQuarterTurnDegrees) <= kQuarterTurnTolerance;
            pixels = quarterTurn ? bitmap->image->width() : bitmap->image->height();
        }
        if (pixels <= 0) {
            qWarning().noquote() << "RasterScanner: pass-through image has no pixels";
            return false;
        }
        spacing = box.height / static_cast<float>(pixels);
    }
    if (!(std::isfinite(spacing) && spacing > 0.0f)) {
        qWarning().noquote() << "RasterScanner: line interval is not a positive number:" << spacing;
        return false;
    }

    enteringStep(Step::StoreParameters);
    horizontal = angleDegrees == 0.0f || angleDegrees == 180.0f || angleDegrees == -180.0f;
    vertical = angleDegrees == 90.0f || angleDegrees == 270.0f || angleDegrees == -90.0f || angleDegrees == -270.0f;
    angle = angleDegrees * geom::kDegreesToRadians;
    interval = spacing;
    overscan = overscanLength;
    joinDistance = join;
    imageRowOffset = 0.0f;
    imageRowsPlaced = false;
    shapes = list;
    // A lone bitmap swept line by line needs each row's crossings only while its line is written.
    streamImageRows = !keepImageRows && !previewOnly && !regionFill && imageLayer && list.size() == 1
                      && first->kind() == ShapeKind::Bitmap;
    pendingRows = PendingImageRows();
    crossingGrid = CrossingGrid();

    enteringStep(Step::Bounds);
    Rect2 bounds = first->bounds();
    for (Shape *s : list)
        bounds.unite(s->bounds());
    centre = bounds.center();

    enteringStep(Step::ScanTransform);
    toScan = Matrix2x3();
    toScan.translate({-centre.x, -centre.y});
    toScan.rotate(angle);
    Point2 corners[4];
    bounds.corners(corners);
    scanBounds = Rect2(toScan.map(corners[0]), toScan.map(corners[1]));
    scanBounds.uniteWithPoint(toScan.map(corners[2]));
    scanBounds.uniteWithPoint(toScan.map(corners[3]));

    enteringStep(Step::LineTable);
    scanTop = scanBounds.y;
    scanBottom = scanTop + scanBounds.height + interval;
    const double top = std::floor(static_cast<double>(scanTop) / interval);
    const double bottom = std::ceil(static_cast<double>(scanBottom) / interval);
    constexpr double kMinIndex = std::numeric_limits<int32_t>::min();
    constexpr double kMaxIndex = std::numeric_limits<int32_t>::max();
    if (!std::isfinite(top) || !std::isfinite(bottom) || top < kMinIndex || bottom > kMaxIndex
        || bottom - top + 1.0 > kMaxIndex) {
        qWarning().noquote() << "RasterScanner: too many scan lines for interval" << interval;
        return false;
    }
    firstLine = static_cast<int32_t>(top);
    lastLine = static_cast<int32_t>(bottom);
    lineCount = lastLine - firstLine + 1;
    lines.clear();
    lines.resize(lineCount);
    lineY.resize(lineCount);
    // Lines sit half an interval off the interval grid.
    const float gridTop = static_cast<float>(firstLine) * interval + interval * kHalfLine;
    for (int32_t i = 0; i < lineCount; ++i)
        lineY[i] = gridTop + static_cast<float>(i) * interval;

    enteringStep(Step::Crossings);
    QElapsedTimer crossingTimer;
    crossingTimer.start();
    for (Shape *s : list)
        collectCrossings(s);

    enteringStep(Step::PreviewEnd);
    if (previewOnly) {
        clearTables();
        return true;
    }

    enteringStep(Step::DocumentTransform);
    crossingMs = crossingTimer.elapsed();
    outputTimer.start();
    if (imageLayer) {
        // Built directly: an inverted rotation carries round-off into every row position.
        toDocument = Matrix2x3();
        toDocument.fromRotation(-angle);
        toDocument.translate(centre);
    } else {
        toDocument = toScan.inverted();
    }

    enteringStep(Step::CreateOutput);
    delete output;
    output = nullptr;
    const bool dotsOnly = list.size() == 1 && imageLayer && first->cutSetting->ditherMode == DitherMode::DotMode;
    const bool rampOutlines =
        !imageLayer && first->cutSetting && first->cutSetting->constMainSubLayer().rampLength > 0.0f;
    // The most a line's sweep writes: two vertices and a primitive per pair, plus the lead
    // points (and the corner before the lead-in). Dots are one vertex and one primitive each.
    const qint64 leadPoints = overscan > 0.0f ? (moveOnPreviousLine && horizontal ? 3 : 2) : 0;
    qint64 vertexTotal = 0;
    qint64 vertexRoom = 0;
    qint64 primRoom = 0;
    for (int32_t i = 0; i < lines.size(); ++i) {
        const qsizetype n = lineCrossingCount(i);
        vertexTotal += n + 2;
        if (dotsOnly) {
            vertexRoom += n;
            primRoom += n;
        } else if (n >= 2) {
            vertexRoom += (n & ~qsizetype(1)) + leadPoints;
            primRoom += n / 2 + leadPoints;
        }
    }
    if (vertexTotal > std::numeric_limits<int32_t>::max()) {
        qWarning().noquote() << "RasterScanner: too many crossings for one output path:" << vertexTotal;
        return false;
    }
    if (regionFill || rampOutlines) {
        // Regions repeat lead points per region and ramps split stretches: no bound is known.
        vertexRoom = vertexTotal;
        primRoom = vertexTotal / 2;
    }
    output = newOutputPath(list, angleDegrees).release();
    outputRows.reset();
    if (writeRows && !rampOutlines && !(regionFill && galvoSnake)) {
        outputRows = std::make_unique<RasterRows>();
        const RasterRowPlacement placement{toDocument, vertical, horizontal, true};
        rowBuilder = std::make_unique<RasterRowBuilder>(*outputRows, placement);
    } else {
        RasterBufferPool::instance().reserve(*output, vertexRoom, primRoom);
    }

    enteringStep(Step::LineOffsetAndRamp);
    float lineOffset = 0.0f;
    bool ramp = false;
    float rampLength = 0.0f;
    if (imageLayer) {
        lineOffset = -imageRowOffset;
    } else if (first->cutSetting && first->cutSetting->constMainSubLayer().rampLength > 0.0f) {
        ramp = true;
        rampLength = first->cutSetting->constMainSubLayer().rampLength;
        prepareRamp();
    }

    enteringStep(Step::Dots);
    if (list.size() == 1 && imageLayer && first->cutSetting->ditherMode == DitherMode::DotMode) {
        emitDots(output, lineOffset, bidirectional);
        return true;
    }

    enteringStep(Step::NearEqualPairs);
    removeNearEqualPairs();

    enteringStep(Step::Sweeps);
    if (regionFill) {
        if (galvoSnake)
            snakeFill(lineOffset, true);
        else
            floodFill(lineOffset, bidirectional, ramp, rampLength, rampIndex.get());
    } else {
        emitScanLines(output, lineOffset, bidirectional, ramp, rampLength, rampIndex.get());
    }
    return true;
}

void RasterScanner::clearTables()
{
    std::vector<ScanCrossing>().swap(rowScratch);
    std::vector<ScanCrossing>().swap(lineScratch);
    std::vector<int32_t>().swap(lineScratchIndices);
    pendingRows = PendingImageRows();
    streamImageRows = false;
    lines.clear();
    lines.squeeze();
    lineY.clear();
    lineY.squeeze();
    shapes.clear();
}

// --- Crossings. ---

void RasterScanner::collectEdges(Shape *shape, QList<ScanEdge> &edges)
{
    switch (shape->kind()) {
    case ShapeKind::Group:
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            collectEdges(c, edges);
        return;
    case ShapeKind::Bitmap:
        collectBitmapCrossings(static_cast<BitmapShape *>(shape));
        return;
    case ShapeKind::Path:
        break;
    default:
        return;
    }

    const auto *path = static_cast<const PathShape *>(shape);
    if (path->primCount() < 2)
        return;
    const int vertexCount = path->vertCount();
    for (const PathPrimitive &prim : path->prims.items) {
        // The planner hands over flattened paths: curves would be an input fault, not edges.
        if (!prim.isLine() || prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= vertexCount || prim.p1 >= vertexCount)
            continue;
        const PathVertex &start = path->verts.at(prim.p0);
        const Point2 a = toScan.map(start.pos());
        const Point2 b = toScan.map(path->vertexPos(prim.p1));
        // A non-finite end would break the ordering the sort relies on.
        if (!isFinite(a) || !isFinite(b))
            continue;
        if (std::fabs(static_cast<double>(b.y) - a.y) < kHorizontalEdgeTol)
            continue;
        ScanEdge e;
        e.shape = shape;
        e.value = start.c0x;
        if (b.y > a.y) {
            e.xTop = a.x;
            e.yTop = a.y;
            e.xBottom = b.x;
            e.yBottom = b.y;
            e.direction = 1;
        } else {
            e.xTop = b.x;
            e.yTop = b.y;
            e.xBottom = a.x;
            e.yBottom = a.y;
            e.direction = -1;
        }
        edges.append(e);
    }
}

void RasterScanner::collectCrossings(Shape *shape)
{
    QList<ScanEdge> edges;
    collectEdges(shape, edges);
    if (edges.isEmpty() || lineCount <= 0)
        return;
    std::qsort(edges.data(), static_cast<size_t>(edges.size()), sizeof(ScanEdge), compareEdges);

    const qsizetype n = edges.size();
    // Lines above the first edge cross nothing; start one line early so rounding in the
    // index estimate cannot skip a line that does cross.
    const double estimate = (static_cast<double>(edges.first().yTop) - lineY.first()) / interval - 1.0;
    int32_t k = estimate > 0.0 ? static_cast<int32_t>(std::min<double>(estimate, lineCount - 1)) : 0;

    qsizetype s = 0;
    for (; k < lineCount && s < n; ++k) {
        const float y = lineY[k];
        // Only a prefix of finished edges is skipped; a finished edge behind a longer one
        // is looked at again and rejected below.
        while (s < n && y > edges[s].yBottom)
            ++s;
        for (qsizetype e = s; e < n; ++e) {
            const ScanEdge &edge = edges[e];
            if (edge.yTop > y)
                break;
            if (y > edge.yBottom || static_cast<double>(y) - edge.yTop < kUpperEndTol)
                continue;
            const float t = (y - edge.yTop) / (edge.yBottom - edge.yTop);
            if (t < 0.0f || t > 1.0f)
                continue;
            addCrossing(edge.xTop + t * (edge.xBottom - edge.xTop), edge.direction, edge.value, k);
        }
    }
}

void RasterScanner::addCrossing(float x, int32_t direction, float value, int32_t line)
{
    if (line < 0 || line >= lines.size()) {
        qDebug().noquote() << "boom";
        return;
    }
    QList<ScanCrossing> &list = lines[line];
    const ScanCrossing crossing{x, direction, value};
    if (list.isEmpty()) {
        list.append(crossing);
        return;
    }
    qsizetype lo = 0;
    qsizetype hi = list.size() - 1;
    while (lo <= hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        const float at = list.at(mid).x;
        if (at == x) {
            list.insert(mid, crossing);
            return;
        }
        if (x > at)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    list.insert(lo, crossing);
}

void RasterScanner::removeNearEqualPairs()
{
    for (QList<ScanCrossing> &line : lines) {
        if (line.size() < 2)
            continue;
        // From the last complete pair down, so removing one leaves the lower indices valid.
        for (qsizetype k = (line.size() / 2 - 1) * 2; k >= 0; k -= 2) {
            if (std::fabs(line.at(k + 1).x - line.at(k).x) < kNearEqualPairTol)
                line.remove(k, 2);
        }
    }
}

int32_t RasterScanner::pendingRowOf(int32_t i) const
{
    if (pendingRows.kind == PendingImageRows::Kind::None)
        return -1;
    const int64_t r = int64_t(i) - pendingRows.firstRowLine;
    return r >= 0 && r < int64_t(pendingRows.counts.size()) ? int32_t(r) : -1;
}

// A line of a pending image holds only its row: the bitmap is the call's one shape.
qsizetype RasterScanner::lineCrossingCount(int32_t i) const
{
    const int32_t r = pendingRowOf(i);
    return r < 0 ? lines.at(i).size() : pendingRows.counts[size_t(r)];
}

const ScanCrossing *RasterScanner::lineCrossings(int32_t i, qsizetype &count, bool dropNearEqualPairs,
                                                 const int32_t **gridIndices)
{
    const int32_t r = pendingRowOf(i);
    if (r < 0) {
        const QList<ScanCrossing> &xs = lines.at(i);
        count = xs.size();
        if (gridIndices)
            *gridIndices = nullptr;
        return xs.constData();
    }
    std::vector<ScanCrossing> &row = lineScratch;
    // The row's crossings lie on the grid the frames name only if it is the pending image's.
    const PendingImageRows &p = pendingRows;
    const bool onFrameGrid = std::bit_cast<uint32_t>(p.left) == std::bit_cast<uint32_t>(crossingGrid.left)
                             && std::bit_cast<uint32_t>(p.pitch) == std::bit_cast<uint32_t>(crossingGrid.pitch);
    std::vector<int32_t> *indices = gridIndices && onFrameGrid ? &lineScratchIndices : nullptr;
    makeImageRow(r, row, indices);
    if (dropNearEqualPairs && row.size() >= 2) {
        // What removeNearEqualPairs leaves: every complete pair narrower than the tolerance goes.
        const size_t pairs = row.size() / 2 * 2;
        size_t kept = 0;
        for (size_t k = 0; k < pairs; k += 2) {
            if (std::fabs(row[k + 1].x - row[k].x) < kNearEqualPairTol)
                continue;
            row[kept] = row[k];
            row[kept + 1] = row[k + 1];
            if (indices) {
                (*indices)[kept] = (*indices)[k];
                (*indices)[kept + 1] = (*indices)[k + 1];
            }
            kept += 2;
        }
        for (size_t k = pairs; k < row.size(); ++k) {
            if (indices)
                (*indices)[kept] = (*indices)[k];
            row[kept++] = row[k];
        }
        row.resize(kept);
        if (indices)
            indices->resize(kept);
    }
    count = qsizetype(row.size());
    if (gridIndices)
        *gridIndices = indices ? indices->data() : nullptr;
    return row.data();
}

// --- Output. ---

inline Point2 RasterScanner::toDoc(float s, float y, Point2 fixed) const
{
    Point2 p = toDocument.map({s, y});
    if (vertical)
        p.x = fixed.x;
    if (horizontal)
        p.y = fixed.y;
    return p;
}

void RasterScanner::reportProgress(int32_t line)
{
    if (!progressDialog || (line & kProgressLineMask) != kProgressLineMask || lineCount <= 0)
        return;
    const qint64 value = static_cast<qint64>(line) * progressSpan / lineCount + progressBase;
    progressDialog->setValue(static_cast<int>(value));
}

void RasterScanner::emitScanLines(PathShape *out, float lineOffset, bool bidirectional, bool ramp,
                                  float rampLength, SpatialQuery *index)
{
    sweepLines(out, 0, lineCount - 1, lineOffset, bidirectional, ramp, rampLength, index);
}

void RasterScanner::sweepLines(PathShape *out, int32_t firstIndex, int32_t lastIndex, float lineOffset,
                               bool bidirectional, bool ramp, float rampLength, SpatialQuery *index)
{
    float shift = lineShift;
    bool reversed = false;
    RasterOutputLine line(*out, rowBuilder.get());
    const int32_t end = std::min<qsizetype>({static_cast<qsizetype>(lastIndex) + 1, lineCount, lines.size()});
    for (int32_t i = std::max(firstIndex, 0); i < end; ++i) {
        qsizetype n = 0;
        const int32_t *grid = nullptr;
        const ScanCrossing *c = lineCrossings(i, n, true, rowBuilder && !ramp ? &grid : nullptr);
        if (n < 2)
            continue;
        const float y = lineOffset + lineY.at(i);
        const Point2 fixed = toDocument.map({0.0f, y});
        const Point2 offset{shift * toDocument.m11, shift * toDocument.m12};
        const float base = startAdjust + shift;
        const qsizetype lastPair = (n / 2 - 1) * 2;
        const RasterRowFrame frame{y, base, dotInset, overscan, crossingGrid.left, crossingGrid.pitch, reversed, false};
        line.reserve(static_cast<size_t>(n) + 3);
        line.beginRow(frame);
        if (grid && line.takesGridIndices(frame)) {
            // An image row's crossings are the grid's own: the rows take their indices, and
            // give back the very positions the lists would hold.
            sweepGridLine(line, c, grid, n, y, fixed, base, reversed);
        } else {
            bool needsStartFlag = true;
            if (overscan > 0.0f) {
                const float s = reversed ? base + c[n - 1].x + overscan : base + c[0].x - overscan;
                const Point2 leadIn = toDoc(s, y, fixed);
                if (moveOnPreviousLine && horizontal && !line.noVertexYet()) {
                    // Along the previous line first, then across to the new one.
                    const Point2 corner{leadIn.x, line.lastVertexY()};
                    line.point(corner, kLeadPointPower, false);
                }
                line.point(leadIn, kLeadPointPower, true);
                needsStartFlag = false;
            }

            for (qsizetype j = 0; j <= lastPair; j += 2) {
                const qsizetype k = reversed ? lastPair - j : j;
                const float s0 = base + c[k].x + dotInset;
                const float s1 = base + c[k + 1].x - dotInset;
                if (s0 >= s1)
                    continue;
                const float power = c[k].value;
                Point2 from = toDoc(s0, y, fixed);
                Point2 to = toDoc(s1, y, fixed);
                if (reversed)
                    std::swap(from, to);
                if (ramp) {
                    line.flush();
                    emitRampSegment(out, from, to, offset, power, rampLength, index);
                } else {
                    line.stretch(from, to, power, needsStartFlag);
                    needsStartFlag = false;
                }
            }

            if (overscan > 0.0f) {
                const float s = reversed ? base + c[0].x - overscan : base + c[n - 1].x + overscan;
                line.point(toDoc(s, y, fixed), kLeadPointPower, false);
            }
        }
        line.flush();

        if (reversed) {
            reversed = false;
            shift = -shift;
        } else if (bidirectional) {
            reversed = true;
            shift = -shift;
        }
        reportProgress(i);
    }
}

void RasterScanner::sweepGridLine(RasterOutputLine &line, const ScanCrossing *c, const int32_t *grid, qsizetype n,
                                  float y, Point2 fixed, float base, bool reversed)
{
    // The same burns as the position route of sweepLines, by index.
    const qsizetype lastPair = (n / 2 - 1) * 2;
    bool needsStartFlag = true;
    if (overscan > 0.0f) {
        if (moveOnPreviousLine && horizontal && !line.noVertexYet()) {
            const float s = reversed ? base + c[n - 1].x + overscan : base + c[0].x - overscan;
            const Point2 corner{toDoc(s, y, fixed).x, line.lastVertexY()};
            line.point(corner, kLeadPointPower, false);
        }
        line.gridLeadIn(reversed ? grid[n - 1] : grid[0], kLeadPointPower);
        needsStartFlag = false;
    }
    for (qsizetype j = 0; j <= lastPair; j += 2) {
        const qsizetype k = reversed ? lastPair - j : j;
        const float s0 = base + c[k].x + dotInset;
        const float s1 = base + c[k + 1].x - dotInset;
        if (s0 >= s1)
            continue;
        if (reversed)
            line.gridStretch(grid[k + 1], grid[k], c[k].value, needsStartFlag);
        else
            line.gridStretch(grid[k], grid[k + 1], c[k].value, needsStartFlag);
        needsStartFlag = false;
    }
    if (overscan > 0.0f)
        line.gridLeadOut(reversed ? grid[0] : grid[n - 1], kLeadPointPower);
}

void RasterScanner::emitDots(PathShape *out, float lineOffset, bool bidirectional)
{
    bool reversed = false;
    RasterOutputLine line(*out, rowBuilder.get());
    for (int32_t i = 0; i < lineCount && i < lines.size(); ++i) {
        qsizetype n = 0;
        const int32_t *grid = nullptr;
        const ScanCrossing *c = lineCrossings(i, n, false, rowBuilder ? &grid : nullptr);
        if (n < 1)
            continue;
        const float y = lineOffset + lineY.at(i);
        const Point2 fixed = toDocument.map({0.0f, y});
        const bool backwards = bidirectional && reversed;
        const RasterRowFrame frame{y, 0.0f, 0.0f, 0.0f, crossingGrid.left, crossingGrid.pitch, backwards, true};
        line.reserve(static_cast<size_t>(n));
        line.beginRow(frame);
        if (grid && line.takesGridIndices(frame)) {
            for (qsizetype j = 0; j < n; ++j) {
                const qsizetype k = backwards ? n - 1 - j : j;
                line.gridDot(grid[k], c[k].value, j == 0);
            }
        } else {
            for (qsizetype j = 0; j < n; ++j) {
                const ScanCrossing &dot = c[backwards ? n - 1 - j : j];
                line.point(toDoc(dot.x, y, fixed), dot.value, j == 0);
            }
        }
        line.flush();
        reportProgress(i);
        reversed = !reversed;
    }
}

// The image stages (collectBitmapCrossings and what it calls) live in RasterScannerImage.cpp.

// --- Ramp mode. ---

void RasterScanner::prepareRamp()
{
    if (progressDialog)
        progressDialog->setLabelText(QStringLiteral("Rasterizing 'ramp mode' output..."));
    rampIndex = std::make_unique<SpatialQuery>(kRampIndexResolution);
    rampIndex->logTiming = true;
    if (shapes.isEmpty())
        return;
    const bool outerCounts = shapes.first()->cutSetting && shapes.first()->cutSetting->constMainSubLayer().rampOuter;
    if (outerCounts) {
        rampIndex->build(shapes, SpatialQuery::Primitives);
        cacheRampSegments();
        return;
    }

    // Only edges of outlines that lie inside another count: the outermost ones stay at full
    // power up to their edge. A compound path is split first, so that the rings of one
    // letter nest like separate outlines.
    QList<Shape *> edgeList;
    for (Shape *s : shapes) {
        if (s->kind() != ShapeKind::Path)
            continue;
        auto *path = static_cast<PathShape *>(s);
        if (path->isCompound()) {
            // Straight into the owned list, so a failure half-way leaks no piece.
            const qsizetype firstPiece = rampPaths.size();
            path->splitSubpaths(rampPaths);
            edgeList.append(rampPaths.mid(firstPiece));
        } else {
            edgeList.append(s);
        }
    }
    PathTree tree;
    tree.logTiming = true;
    tree.markShapes = true;
    tree.includeOpen = true;
    tree.build(edgeList, false, false, true);
    for (const PathTreeNode *node : tree.nodes) {
        if (node->shape && node->depth == 0)
            edgeList.removeAll(node->shape);
    }
    rampIndex->build(edgeList, SpatialQuery::Primitives);
    tree.clear();
    cacheRampSegments();
}

namespace {

bool validLine(const PathShape &path, int32_t index)
{
    if (index < 0 || index >= path.prims.size())
        return false;
    const PathPrimitive &prim = path.prims.at(index);
    return prim.p0 >= 0 && prim.p1 >= 0 && prim.p0 < path.vertCount() && prim.p1 < path.vertCount();
}

} // namespace

void RasterScanner::cacheRampSegments()
{
    rampCellStart.clear();
    rampSegments.clear();
    if (!rampIndex)
        return;
    rampCellStart.reserve(rampIndex->cells.size() + 1);
    for (const QSet<SpatialEntry> &cell : rampIndex->cells) {
        rampCellStart.push_back(static_cast<int32_t>(rampSegments.size()));
        for (const SpatialEntry &e : cell) {
            if (!validLine(*e.path, e.index))
                continue;
            const PathPrimitive &prim = e.path->prims.at(e.index);
            const Point2 a = e.path->vertexPos(prim.p0);
            const Point2 b = e.path->vertexPos(prim.p1);
            rampSegments.push_back(
                {a, b, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
        }
    }
    rampCellStart.push_back(static_cast<int32_t>(rampSegments.size()));
}

// The smallest of limit and the distances from q to the segments in every cell that the
// square of half side radius around q touches: the cells the index's query visits. An entry
// met in two cells is only looked at twice; the smallest distance stays the same.
float RasterScanner::nearestRampEdge(Point2 q, float limit, float radius, const SpatialQuery &index) const
{
    if (index.cells.empty())
        return limit;
    const int colLo = std::max(0, truncToCell((q.x - radius - index.originX) / index.cellWidth));
    const int colHi =
        std::min(truncToCell(std::ceil((q.x + radius - index.originX) / index.cellWidth)), index.columns - 1);
    const int rowLo = std::max(0, truncToCell((q.y - radius - index.originY) / index.cellHeight));
    const int rowHi =
        std::min(truncToCell(std::ceil((q.y + radius - index.originY) / index.cellHeight)), index.rows - 1);
    const bool cached = &index == rampIndex.get() && rampCellStart.size() == index.cells.size() + 1;
    float f = limit;
    for (int r = rowLo; r <= rowHi; ++r) {
        for (int c = colLo; c <= colHi; ++c) {
            const size_t cell = static_cast<size_t>(r) * index.resolution + c;
            if (!cached) {
                for (const SpatialEntry &e : index.cells[cell]) {
                    if (!validLine(*e.path, e.index))
                        continue;
                    const PathPrimitive &prim = e.path->prims.at(e.index);
                    f = std::min(f, distanceToSegment(q, e.path->vertexPos(prim.p0), e.path->vertexPos(prim.p1)));
                }
                continue;
            }
            for (int32_t k = rampCellStart[cell]; k < rampCellStart[cell + 1]; ++k) {
                const RampSegment &s = rampSegments[static_cast<size_t>(k)];
                // A segment whose bounds lie clearly farther than f cannot come nearer; the margin
                // keeps round-off in the distance from ever deciding it.
                const float reach = f * kRampRejectMargin;
                if (s.minX - q.x > reach || q.x - s.maxX > reach || s.minY - q.y > reach || q.y - s.maxY > reach)
                    continue;
                f = std::min(f, distanceToSegment(q, s.a, s.b));
            }
        }
    }
    return f;
}

void RasterScanner::emitRampSegment(PathShape *out, Point2 from, Point2 to, Point2 offset, float power,
                                    float rampLength, SpatialQuery *index)
{
    const Point2 d = to - from;
    // Without a usable interval (never the case inside rasterize) the stretch is one sample.
    const bool spaced = std::isfinite(interval) && interval > 0.0f;
    const double steps = spaced ? std::ceil(static_cast<double>(d.length()) / interval) : 1.0;
    if (!(steps >= 1.0))
        return;
    const int64_t count = static_cast<int64_t>(std::min<double>(steps, kMaxRampSamples));
    const Point2 origin = from - offset;

    const auto factorAt = [&](int64_t i) {
        const float t = static_cast<float>((static_cast<double>(i) + 0.5) / static_cast<double>(count));
        const Point2 q = origin + d * t;
        return (index ? nearestRampEdge(q, rampLength, rampLength, *index) : rampLength) / rampLength;
    };

    Point2 runStart = from;
    int64_t i = 0;
    float factor = factorAt(0);
    while (i < count) {
        // The run goes on while the factor stays within the tolerance of its first sample's.
        int64_t u = i + 1;
        float next = factor;
        while (u < count) {
            next = factorAt(u);
            if (std::fabs(next - factor) >= kRampFactorTol)
                break;
            ++u;
        }
        const Point2 runEnd =
            u >= count ? to : from + d * static_cast<float>(static_cast<double>(u) / static_cast<double>(count));
        appendOutputStretch(*out, runStart, runEnd, power * factor, false);
        runStart = runEnd;
        i = u;
        factor = next;
    }
}

// --- Flood fill. ---

namespace {

// The complete pairs of a crossing list: the crossing count rounded down to even.
qsizetype pairedCount(const QList<ScanCrossing> &line) { return line.size() & ~qsizetype(1); }

// How badly a pair continues a region whose previous line spanned left .. right: how far each
// end sticks out of, or lies beside, that extent, and how far the centres are apart.
double pairCost(double h, double m, double left, double right)
{
    double cost = 0.0;
    if (left > h)
        cost += std::log(left - h);
    if (h > right)
        cost += std::log(h - right);
    if (left > m)
        cost += std::log(left - m);
    if (m > right)
        cost += std::log(m - right);
    cost += std::log(std::fabs(h + m - (left + right)));
    return cost;
}

} // namespace

void RasterScanner::floodFill(float lineOffset, bool bidirectional, bool ramp, float rampLength,
                              SpatialQuery *index)
{
    QList<QList<ScanCrossing>> pool = lines;
    qint64 remaining = 0;
    for (const QList<ScanCrossing> &line : pool)
        remaining += pairedCount(line);
    const int32_t count = static_cast<int32_t>(std::min<qsizetype>(lineCount, pool.size()));
    // Lines above this one have given all their pairs away.
    int32_t firstFull = 0;

    while (remaining > 0) {
        for (QList<ScanCrossing> &line : lines)
            line.clear();
        while (firstFull < count && pairedCount(pool.at(firstFull)) == 0)
            ++firstFull;
        if (firstFull >= count)
            break;

        bool started = false;
        float left = 0.0f;
        float right = 0.0f;
        int32_t lastTaken = firstFull;
        for (int32_t i = firstFull; i < count; ++i) {
            QList<ScanCrossing> &src = pool[i];
            const qsizetype n = pairedCount(src);
            if (n == 0)
                continue;
            qsizetype pick = n - 2;
            if (started) {
                // Ties keep the pair nearer the line's end: only a strictly smaller cost wins.
                double best = kNoRegionCost;
                double penalty = kRegionPositionPenalty;
                for (qsizetype j = n - 2; j >= 0; j -= 2) {
                    const double cost = pairCost(src.at(j).x, src.at(j + 1).x, left, right) + penalty;
                    if (cost < best) {
                        best = cost;
                        pick = j;
                    }
                    penalty += kRegionPositionPenalty;
                }
            }
            left = src.at(pick).x;
            right = src.at(pick + 1).x;
            started = true;
            const auto take = [&](qsizetype j) {
                const ScanCrossing a = src.at(j);
                const ScanCrossing b = src.at(j + 1);
                addCrossing(a.x, a.direction, a.value, i);
                addCrossing(b.x, b.direction, b.value, i);
                src.remove(j, 2);
                remaining -= 2;
            };
            take(pick);
            lastTaken = i;

            // Pairs touching the extent (within joinDistance) join the region on this line.
            bool joined = true;
            while (joined) {
                joined = false;
                for (qsizetype j = pairedCount(src) - 2; j >= 0; j -= 2) {
                    const float a = src.at(j).x;
                    const float b = src.at(j + 1).x;
                    if (std::fabs(right - a) <= joinDistance || std::fabs(left - b) <= joinDistance) {
                        take(j);
                        left = std::min(left, a);
                        right = std::max(right, b);
                        joined = true;
                    }
                }
            }
        }
        // Each region begins with a forward line and the positive scan offset, and its
        // progress runs from the base again.
        sweepLines(output, firstFull, lastTaken, lineOffset, bidirectional, ramp, rampLength, index);
    }
}

// --- Snake fill. ---

int RasterScanner::nextLineWithPairs(int line, int step) const
{
    const qint64 count = std::min<qsizetype>(lineCount, lines.size());
    for (qint64 i = static_cast<qint64>(line) + step; i >= 0 && i < count; i += step) {
        if (lines.at(i).size() > 1)
            return static_cast<int>(i);
    }
    return -1;
}

int RasterScanner::nearestLineWithPairs(int line, int step, float x, float lineCost) const
{
    const qint64 count = std::min<qsizetype>(lineCount, lines.size());
    int bestLine = -1;
    float bestCost = std::numeric_limits<float>::max();
    float distance = 0.0f;
    for (qint64 i = static_cast<qint64>(line) + step; i >= 0 && i < count; i += step) {
        const QList<ScanCrossing> &xs = lines.at(i);
        for (qsizetype j = 0; j + 1 < xs.size(); j += 2) {
            const float cost = std::fabs((xs.at(j).x + xs.at(j + 1).x) * kHalfLine - x) + distance;
            if (cost < bestCost) {
                bestCost = cost;
                bestLine = static_cast<int>(i);
            }
        }
        distance += lineCost;
        if (bestLine >= 0 && distance > kSnakeLookAhead)
            break;
    }
    return bestLine;
}

void RasterScanner::snakeFill(float lineOffset, bool connect)
{
    qint64 total = 0;
    for (const QList<ScanCrossing> &line : lines)
        total += pairedCount(line);
    qint64 remaining = total;
    qint64 done = 0;
    if (remaining < 1)
        return;

    bool forward = true;
    int step = 1;
    bool searching = true;
    int c = -1;
    float e = kNoStretch;
    float f = 0.0f;
    QElapsedTimer timer;
    timer.start();

    for (;;) {
        int g = -1;
        if (searching) {
            const int g1 = nearestLineWithPairs(c, step, f, interval);
            const int g2 = nearestLineWithPairs(c, -step, f, interval);
            if (g1 < 0 && g2 < 0) {
                qDebug().noquote() << "Done? (snake fill terminated early)";
                writeRemainingPairs(lineOffset, forward);
                return;
            }
            if (g1 < 0 || (g2 >= 0 && std::abs(g2 - c) < std::abs(g1 - c))) {
                g = g2;
                step = -step;
            } else {
                g = g1;
            }
            searching = false;
        } else {
            g = nextLineWithPairs(c, step);
            if (g < 0) {
                step = -step;
                g = nextLineWithPairs(c, step);
            }
            if (g < 0) {
                qDebug().noquote() << "Done? (snake fill terminated early)";
                writeRemainingPairs(lineOffset, forward);
                return;
            }
        }

        // Only a stretch overlapping the previous one continues the walk; its entry end is
        // the one the head meets first in the new direction.
        QList<ScanCrossing> &xs = lines[g];
        const bool any = e == kNoStretch;
        const float lo = std::min(e, f);
        const float hi = std::max(e, f);
        qsizetype pick = -1;
        float nearest = 0.0f;
        for (qsizetype j = 0; j + 1 < xs.size(); j += 2) {
            const float a = xs.at(j).x;
            const float b = xs.at(j + 1).x;
            if (!any && !(b > lo && a < hi))
                continue;
            const float gap = std::fabs((forward ? a : b) - f);
            if (pick < 0 || gap < nearest) {
                pick = j;
                nearest = gap;
            }
        }
        if (pick < 0) {
            searching = true;
            e = kNoStretch;
            continue;
        }

        const ScanCrossing entry = forward ? xs.at(pick) : xs.at(pick + 1);
        const ScanCrossing exit = forward ? xs.at(pick + 1) : xs.at(pick);
        const bool burnAcross = connect && std::fabs(entry.x - f) < interval * kConnectIntervals && !any
                                && std::abs(g - c) <= 1;
        remaining -= 2;
        done += 2;

        const float y = lineOffset + lineY.at(g);
        const Point2 fixed = toDocument.map({0.0f, y});
        const int32_t previous = output->vertCount() - 1;
        const int32_t in = appendOutputVertex(*output, toDoc(entry.x, y, fixed), entry.value, false);
        if (burnAcross && previous >= 0)
            output->prims.append(PathPrimitive{PathPrimitive::Line, previous, in});
        const int32_t outV = appendOutputVertex(*output, toDoc(exit.x, y, fixed), entry.value, false);
        output->prims.append(PathPrimitive{PathPrimitive::Line, in, outV});

        e = entry.x;
        f = exit.x;
        xs.remove(pick, 2);
        forward = !forward;

        if (timer.elapsed() > kSnakeProgressMs) {
            timer.restart();
            if (progressDialog) {
                progressDialog->setValue(static_cast<int>(progressSpan * done / total + progressBase));
                if (progressDialog->wasCanceled())
                    return;
            }
        }
        if (remaining < 1)
            return;
        c = g;
    }
}

// Both searches pass over the line the walk stands on, so pairs left there (or wherever the
// walk could not reach) would be lost; they are burned here, each reached by a travel move.
void RasterScanner::writeRemainingPairs(float lineOffset, bool &forward)
{
    const int32_t count = static_cast<int32_t>(std::min<qsizetype>(lineCount, lines.size()));
    for (int32_t i = 0; i < count; ++i) {
        QList<ScanCrossing> &xs = lines[i];
        const qsizetype n = pairedCount(xs);
        if (n == 0)
            continue;
        const float y = lineOffset + lineY.at(i);
        const Point2 fixed = toDocument.map({0.0f, y});
        for (qsizetype j = 0; j < n; j += 2) {
            const ScanCrossing entry = forward ? xs.at(j) : xs.at(j + 1);
            const ScanCrossing exit = forward ? xs.at(j + 1) : xs.at(j);
            const int32_t in = appendOutputVertex(*output, toDoc(entry.x, y, fixed), entry.value, false);
            const int32_t outV = appendOutputVertex(*output, toDoc(exit.x, y, fixed), entry.value, false);
            output->prims.append(PathPrimitive{PathPrimitive::Line, in, outV});
            forward = !forward;
        }
        xs.remove(0, n);
    }
}
