#include "document/shapeops/DeformMap.h"

#include "core/LogHandler.h"
#include "core/geometry/CubicBezier.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapeops/DeformMap_Worker.h"
#include "document/shapeops/MapResampling.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr char kLogPrefix[] = "Deform:";

// A source rectangle side below this has no extent: that axis maps to 0.
constexpr double kMinSourceExtent = 1e-6;
// The path's vertex lengths are cut into maxLength pieces; the tenth of the rectangle's
// perimeter half keeps the pieces short against the patch.
constexpr float kMaxLengthShare = 0.1f;
// A primitive whose start lies farther than sqrt of this from the last vertex starts a
// vertex of its own (mm squared).
constexpr float kJoinDistanceSquared = 0.001f;
// The cubic's length estimate refines its step until the next sample lies this close to the
// chord (mm).
constexpr float kLengthFlatness = 0.01f;
constexpr float kFirstLengthStep = 1.0f / 3.0f;
// A loop or a cusp could keep the step shrinking; this many halvings give 3 * 4096 chords.
constexpr int kMaxLengthHalvings = 12;
// Straight cubics get their handles here along their own span.
constexpr float kStraightHandle1 = 0.33f;
constexpr float kStraightHandle2 = 0.66f;
// Lines shorter than maxLength divided by this stay lines.
constexpr float kShortLineDivisor = 4.0f;
// No primitive is cut into more pieces than this, whatever maxLength it is given.
constexpr double kMaxPieces = 100000.0;
// A path whose last vertex lies this close to its first is closed onto it (mm).
constexpr float kCloseDistance = 1e-4f;
// Handles are turned by the map's direction this far from their vertex (mm).
constexpr double kHandleProbe = 0.125;

double bernstein(int i, double t)
{
    const double m = 1.0 - t;
    switch (i) {
    case 0: return m * m * m;
    case 1: return 3.0 * t * m * m;
    case 2: return 3.0 * t * t * m;
    default: return t * t * t;
    }
}

// The cubic's length along equal parameter steps, the step refined until it follows the
// curve near its start within kLengthFlatness.
float estimateLength(const CubicBezier &c)
{
    float step = kFirstLengthStep;
    Point2 previous = c.end;
    for (int halvings = 0; halvings < kMaxLengthHalvings; ++halvings) {
        const Point2 p = c.pointAt(step);
        // A curve that returns to its start has no chord to measure against: then the
        // distance to the start decides.
        const float d = (previous - c.start).lengthSquared() < geom::kZeroLengthSquared
                            ? (p - c.start).length()
                            : distanceToLine(p, c.start, previous);
        if (d < kLengthFlatness)
            break;
        previous = p;
        step *= 0.5f;
    }
    const int chords = int(std::lround(1.0f / step));
    float length = 0.0f;
    Point2 from = c.start;
    for (int k = 1; k <= chords; ++k) {
        const Point2 to = k == chords ? c.end : c.pointAt(float(k) / float(chords));
        length += (to - from).length();
        from = to;
    }
    return length;
}

int pieceCount(float length, float maxLength)
{
    return int(std::min(std::ceil(double(length) / double(maxLength)), kMaxPieces));
}

// Appends a vertex at p with incoming handle c1 and the primitive from `from` to it.
int appendEnd(PathShape &out, int from, Point2 p, Point2 c1, int32_t type, uint8_t flags)
{
    PathVertex v = PathVertex::at(p);
    v.setC1(c1);
    v.sm = flags;
    out.verts.append(v);
    const int to = out.vertCount() - 1;
    out.prims.append({type, from, to});
    return to;
}

} // namespace

void DeformMap::normalise(double x, double y, double &u, double &v) const
{
    u = sourceRect.width < kMinSourceExtent ? 0.0 : (x - sourceRect.x) / sourceRect.width;
    v = sourceRect.height < kMinSourceExtent ? 0.0 : (y - sourceRect.y) / sourceRect.height;
}

QPointF DeformMap::mapUV(double u, double v) const
{
    // Four cubics in u, one per column j of the net, then one cubic in v through them.
    QPointF column[4];
    for (int j = 0; j < 4; ++j) {
        QPointF p;
        for (int i = 0; i < 4; ++i)
            p += bernstein(i, u) * controlPoints[4 * i + j].toQPointF();
        column[j] = p;
    }
    QPointF s;
    for (int j = 0; j < 4; ++j)
        s += bernstein(j, v) * column[j];
    return s;
}

QPointF DeformMap::mapDocument(double x, double y) const
{
    double u = 0.0;
    double v = 0.0;
    normalise(x, y, u, v);
    return mapUV(u, v);
}

Point2 DeformMap::mapPoint(Point2 uv) const
{
    return Point2::fromQPointF(mapUV(uv.x, uv.y));
}

void DeformMap::deformShapes(bool deform)
{
    deformBitmaps = deform;
    subdivideNanos = 0;
    mapNanos = 0;
    results.clear();
    for (Shape *source : std::as_const(sources)) {
        if (Shape *r = source ? deformShape(source) : nullptr)
            results.append(r);
    }
    if (fileLoggingOn)
        qDebug() << "build:" << subdivideNanos / 1000 << "deform:" << mapNanos / 1000;
}

Shape *DeformMap::deformShape(Shape *shape)
{
    const int kind = shape->kind();
    if (kind == ShapeKind::Group) {
        auto *group = new GroupShape;
        auto *source = static_cast<GroupShape *>(shape);
        for (Shape *m = source->firstChild(); m; m = m->nextShape()) {
            if (Shape *r = deformShape(m))
                group->addChild(r, false);
        }
        return group;
    }
    if (kind == ShapeKind::Array)
        return nullptr;
    if (kind == ShapeKind::Bitmap && deformBitmaps)
        return deformBitmap(shape);

    PathShape *outline = shape->outlinePath();
    if (!outline)
        return nullptr;
    // A generated outline lies in its shape's coordinates but has no parent: the shape's own
    // world transform places it.
    const Matrix2x3 toWorld = shape->worldTransform();
    if (!outline->isCompound())
        return deformRun(*outline, toWorld, *shape);

    QList<Shape *> runs;
    outline->splitSubpaths(runs);
    auto *group = new GroupShape;
    for (Shape *run : std::as_const(runs)) {
        if (PathShape *r = deformRun(*static_cast<PathShape *>(run), toWorld, *shape))
            group->addChild(r, false);
    }
    qDeleteAll(runs);
    return group;
}

PathShape *DeformMap::deformRun(const PathShape &run, const Matrix2x3 &toWorld, const Shape &source)
{
    const float maxLength = std::max(kMinMaxLength, (sourceRect.width + sourceRect.height) * kMaxLengthShare);
    PathShape *out = subdivideWith(run, maxLength, toWorld);
    out->cutSetting = source.cutSetting;
    out->reserved = source.reserved;

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < out->vertCount(); ++i) {
        PathVertex &vertex = out->verts[i];
        const QPointF p = vertex.pos().toQPointF();
        const QPointF s = mapDocument(p.x(), p.y());
        // Each handle keeps its length through the map and turns with the map's direction
        // at the vertex, probed a short way along the handle.
        auto turned = [&](Point2 c) {
            QPointF e = c.toQPointF() - p;
            const double sq = e.x() * e.x() + e.y() * e.y();
            if (sq >= double(geom::kZeroLengthSquared))
                e /= std::sqrt(sq);
            e *= kHandleProbe;
            const QPointF direction = mapDocument(p.x() + e.x(), p.y() + e.y()) - s;
            const double angle = std::atan2(direction.y(), direction.x());
            const QPointF mappedHandle = mapDocument(c.x, c.y) - s;
            const double length = std::hypot(mappedHandle.x(), mappedHandle.y());
            return Point2::fromQPointF(s + QPointF(std::cos(angle), std::sin(angle)) * length);
        };
        vertex.setC0(turned(vertex.c0()));
        vertex.setC1(turned(vertex.c1()));
        vertex.setPos(Point2::fromQPointF(s));
    }
    mapNanos += timer.nsecsElapsed();
    return out;
}

PathShape *DeformMap::subdividePath(PathShape *path, float maxLength)
{
    return subdivideWith(*path, maxLength, path->worldTransform());
}

PathShape *DeformMap::subdivideWith(const PathShape &path, float maxLength, const Matrix2x3 &toWorld)
{
    QElapsedTimer timer;
    timer.start();
    auto *out = new PathShape;
    // Without a usable length every primitive is copied as it is.
    const bool cut = std::isfinite(maxLength) && maxLength > 0.0f;

    for (int i = 0; i < path.primCount(); ++i) {
        const PathPrimitive &prim = path.prims.at(i);
        const PathVertex &from = path.verts.at(prim.p0);
        const PathVertex &to = path.verts.at(prim.p1);
        const Point2 a = toWorld.map(from.pos());
        const Point2 b = toWorld.map(to.pos());

        if (out->verts.isEmpty()
            || (a - out->verts.at(out->vertCount() - 1).pos()).lengthSquared() > kJoinDistanceSquared) {
            PathVertex start = PathVertex::at(a);
            start.sm = from.sm;
            out->verts.append(start);
        }
        int current = out->vertCount() - 1;

        if (prim.isCubic()) {
            CubicBezier rest{a, toWorld.map(from.c0()), toWorld.map(to.c1()), b};
            const float length = estimateLength(rest);
            const int n = cut && length > maxLength ? pieceCount(length, maxLength) : 1;
            for (int k = 1; k <= n; ++k) {
                CubicBezier piece = rest;
                if (k < n)
                    rest.splitAt(1.0f / float(n - k + 1), &piece, &rest);
                out->verts[current].setC0(piece.control1);
                current = appendEnd(*out, current, piece.end, piece.control2, PathPrimitive::Cubic,
                                    k == n ? to.sm : 0);
            }
            continue;
        }

        const float length = (b - a).length();
        if (!cut || length < maxLength / kShortLineDivisor) {
            appendEnd(*out, current, b, toWorld.map(to.c1()), PathPrimitive::Line, to.sm);
            continue;
        }
        const int n = length > maxLength ? pieceCount(length, maxLength) : 1;
        Point2 p0 = a;
        for (int k = 1; k <= n; ++k) {
            const Point2 p1 = k == n ? b : Point2::lerp(a, b, float(k) / float(n));
            const Point2 span = p1 - p0;
            out->verts[current].setC0(p0 + span * kStraightHandle1);
            current = appendEnd(*out, current, p1, p0 + span * kStraightHandle2, PathPrimitive::Cubic,
                                k == n ? to.sm : 0);
            p0 = p1;
        }
    }

    const int last = out->vertCount() - 1;
    if (last > 0 && !out->prims.isEmpty() && out->prims.items.constLast().p1 == last
        && (out->verts.at(last).pos() - out->verts.at(0).pos()).length() < kCloseDistance) {
        out->prims[out->primCount() - 1].p1 = 0;
        out->verts[0].setC1(out->verts.at(last).c1());
        out->verts.items.removeLast();
    }
    subdivideNanos += timer.nsecsElapsed();
    return out;
}

Shape *DeformMap::deformBitmap(Shape *image)
{
    if (image->kind() != ShapeKind::Bitmap)
        return nullptr;
    QElapsedTimer timer;
    timer.start();
    auto *bitmap = static_cast<BitmapShape *>(image);
    PathShape *outline = bitmap->outlinePath();
    if (!outline || outline->vertCount() != 4) {
        qWarning() << kLogPrefix << "the image outline does not have four corners, no image made";
        return nullptr;
    }
    mapresampling::SourcePixels source;
    if (!mapresampling::takeSource(kLogPrefix, bitmap->image, source))
        return nullptr;

    const Matrix2x3 toWorld = bitmap->worldTransform();
    auto corner = [&](int i) { return toWorld.map(outline->vertexPos(i)).toQPointF(); };
    // Pixel corners (0, 0), (width, 0), (0, height) and (width, height).
    const QPointF p00 = corner(1);
    const QPointF p10 = corner(0);
    const QPointF p01 = corner(2);
    const QPointF p11 = corner(3);

    constexpr int side = DeformMap_Worker::kGridSide;
    constexpr int cells = DeformMap_Worker::kCells;
    std::array<QPointF, side * side> grid;
    for (int y = 0; y < side; ++y) {
        const double fy = double(y) / cells;
        for (int x = 0; x < side; ++x) {
            const double fx = double(x) / cells;
            const QPointF bottom = p00 + (p10 - p00) * fx;
            const QPointF top = p01 + (p11 - p01) * fx;
            const QPointF src = bottom + (top - bottom) * fy;
            grid[size_t(y * side + x)] = mapDocument(src.x(), src.y());
        }
    }
    double destArea = 0.0;
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            destArea += mapresampling::quadArea2(grid[size_t(y * side + x)], grid[size_t(y * side + x + 1)],
                                                 grid[size_t((y + 1) * side + x + 1)],
                                                 grid[size_t((y + 1) * side + x)]);
        }
    }
    mapresampling::OutputPlan plan;
    QImage output = mapresampling::planCanvas(kLogPrefix, source.width, source.height, destArea, grid.data(),
                                              grid.size(), plan);
    if (output.isNull())
        return nullptr;

    const int count = std::clamp(workerCount, 1, mapresampling::kWorkerCount);
    DeformMap_Worker workers[mapresampling::kWorkerCount];
    uint8_t *bits = output.bits();
    for (int k = 0; k < count; ++k) {
        DeformMap_Worker &w = workers[k];
        w.source = source;
        w.destBits = bits;
        w.destStride = output.bytesPerLine();
        w.destWidth = plan.width;
        w.destHeight = plan.height;
        w.firstRow = k;
        w.rowStep = count;
        w.grid = grid;
    }
    mapresampling::runWorkers(workers, count);
    if (fileLoggingOn)
        qDebug() << "uSec:" << timer.nsecsElapsed() / 1000;
    return mapresampling::resultShape(*bitmap, output, plan);
}
