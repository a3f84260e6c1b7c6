#include "planning/RasterScanner.h"

#include "core/geometry/Units.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "planning/SpatialQuery.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QImage>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>
#include <utility>

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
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
    PathVertex v;
    v.vx = position.x;
    v.vy = position.y;
    v.c0x = power;
    v.c0y = 0.0f;
    v.c1x = power;
    v.c1y = 0.0f;
    v.sm = sweepStart ? 1 : 0;
    output.verts.append(v);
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

// --- rasterize. ---

void RasterScanner::rasterize(const QList<Shape *> &list, float angleDegrees, float spacing, float overscanLength,
                              bool bidirectional, bool floodFill, float join)
{
    qint64 crossingMs = 0;
    QElapsedTimer outputTimer;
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
        }
    } catch (const std::bad_alloc &) {
        delete output;
        output = nullptr;
        qWarning().noquote() << "Bad alloc in RasterScanner";
    } catch (...) {
        delete output;
        output = nullptr;
        qWarning().noquote() << "Unhandled exception in RasterScanner";
    }

    const qint64 outputMs = outputTimer.isValid() ? outputTimer.elapsed() : 0;
    clearTables();
    rampIndex.reset();
    for (Shape *s : rampPaths)
        delete s;
    rampPaths.clear();
    if (crossingMs > 0 || outputMs > 0)
        qDebug().noquote() << "Crossing time:" << crossingMs << "Output time:" << outputMs;
}

bool RasterScanner::runSteps(const QList<Shape *> &list, float angleDegrees, float spacing, float overscanLength,
                             bool bidirectional, bool floodFill, float join, qint64 &crossingMs,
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
    shapes = list;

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
    qint64 vertexTotal = 0;
    for (const QList<ScanCrossing> &line : lines)
        vertexTotal += line.size() + 2;
    if (vertexTotal > std::numeric_limits<int32_t>::max()) {
        qWarning().noquote() << "RasterScanner: too many crossings for one output path:" << vertexTotal;
        return false;
    }
    output = newOutputPath(list, angleDegrees).release();
    output->verts.items.reserve(vertexTotal);
    output->prims.items.reserve(vertexTotal / 2);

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
    if (floodFill) {
        if (galvoSnake)
            emitSnake(output, lineOffset);
        else
            emitRegions(output, lineOffset, bidirectional, ramp, rampLength, rampIndex.get());
    } else {
        emitScanLines(output, lineOffset, bidirectional, ramp, rampLength, rampIndex.get());
    }
    return true;
}

void RasterScanner::clearTables()
{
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

// --- Output. ---

Point2 RasterScanner::toDoc(float s, float y, Point2 fixed) const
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
    float shift = lineShift;
    bool reversed = false;
    for (int32_t i = 0; i < lineCount && i < lines.size(); ++i) {
        const QList<ScanCrossing> &xs = lines.at(i);
        const qsizetype n = xs.size();
        if (n < 2)
            continue;
        const float y = lineOffset + lineY.at(i);
        const Point2 fixed = toDocument.map({0.0f, y});
        const Point2 offset{shift * toDocument.m11, shift * toDocument.m12};
        const float base = startAdjust + shift;
        const qsizetype lastPair = (n / 2 - 1) * 2;

        bool needsStartFlag = true;
        if (overscan > 0.0f) {
            const float s = reversed ? base + xs.at(n - 1).x + overscan : base + xs.at(0).x - overscan;
            const Point2 leadIn = toDoc(s, y, fixed);
            if (moveOnPreviousLine && horizontal && !out->verts.isEmpty()) {
                // Along the previous line first, then across to the new one.
                const Point2 corner{leadIn.x, out->verts.at(out->vertCount() - 1).vy};
                appendOutputPoint(*out, corner, kLeadPointPower, false);
            }
            appendOutputPoint(*out, leadIn, kLeadPointPower, true);
            needsStartFlag = false;
        }

        for (qsizetype j = 0; j <= lastPair; j += 2) {
            const qsizetype k = reversed ? lastPair - j : j;
            const float s0 = base + xs.at(k).x + dotInset;
            const float s1 = base + xs.at(k + 1).x - dotInset;
            if (s0 >= s1)
                continue;
            const float power = xs.at(k).value;
            Point2 from = toDoc(s0, y, fixed);
            Point2 to = toDoc(s1, y, fixed);
            if (reversed)
                std::swap(from, to);
            if (ramp) {
                emitRampSegment(out, from, to, offset, power, rampLength, index);
            } else {
                appendOutputStretch(*out, from, to, power, needsStartFlag);
                needsStartFlag = false;
            }
        }

        if (overscan > 0.0f) {
            const float s = reversed ? base + xs.at(0).x - overscan : base + xs.at(n - 1).x + overscan;
            appendOutputPoint(*out, toDoc(s, y, fixed), kLeadPointPower, false);
        }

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

void RasterScanner::emitDots(PathShape *out, float lineOffset, bool bidirectional)
{
    bool reversed = false;
    for (int32_t i = 0; i < lineCount && i < lines.size(); ++i) {
        const QList<ScanCrossing> &xs = lines.at(i);
        const qsizetype n = xs.size();
        if (n < 1)
            continue;
        const float y = lineOffset + lineY.at(i);
        const Point2 fixed = toDocument.map({0.0f, y});
        const bool backwards = bidirectional && reversed;
        for (qsizetype j = 0; j < n; ++j) {
            const ScanCrossing &c = xs.at(backwards ? n - 1 - j : j);
            appendOutputPoint(*out, toDoc(c.x, y, fixed), c.value, j == 0);
        }
        reportProgress(i);
        reversed = !reversed;
    }
}

// --- Stages filled in by the image, ramp and region fill code. ---

void RasterScanner::collectBitmapCrossings(BitmapShape *) {}

void RasterScanner::prepareRamp() {}

void RasterScanner::emitRampSegment(PathShape *out, Point2 from, Point2 to, Point2, float power, float,
                                    SpatialQuery *)
{
    appendOutputStretch(*out, from, to, power, false);
}

void RasterScanner::emitRegions(PathShape *out, float lineOffset, bool bidirectional, bool ramp, float rampLength,
                                SpatialQuery *index)
{
    emitScanLines(out, lineOffset, bidirectional, ramp, rampLength, index);
}

void RasterScanner::emitSnake(PathShape *out, float lineOffset)
{
    // The snake runs back and forth by nature.
    emitScanLines(out, lineOffset, true, false, 0.0f, nullptr);
}
