/*
 * Carries shapes through a four-corner bilinear map and builds new shapes from the result. Each
 * point goes from shape coordinates to document coordinates, then to u and v within the source
 * rectangle, then to a blend of the corners. Groups recurse, outlines are mapped vertex by vertex,
 * and images either go to row workers or are treated as outlines, depending on warpBitmaps. The
 * rectangle, corners and flag must be set before a warp, since every path reads them.
 */
#include "document/shapeops/ShapeWarp.h"

#include "core/LogHandler.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapeops/MapResampling.h"
#include "document/shapeops/WarpMap_Worker.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr char kLogPrefix[] = "Warp:";

// A source rectangle side below this has no extent: that axis maps to 0.
constexpr double kMinSourceExtent = 1e-6;

QPointF lerp(QPointF a, QPointF b, double t)
{
    return a + (b - a) * t;
}

} // namespace

QPointF ShapeWarp::warpUV(double u, double v) const
{
    // With corners (0,0), (0,10), (20,0), (20,30) and u = v = 0.5, a is (0,5), b is (20,15) and
    // the result is (10,10).
    const QPointF a = lerp(corners[0].toQPointF(), corners[1].toQPointF(), v);
    const QPointF b = lerp(corners[2].toQPointF(), corners[3].toQPointF(), v);
    return lerp(a, b, u);
}

QPointF ShapeWarp::warpDocument(QPointF p) const
{
    // Not clamped: with x = 10 and width 40, a point at 30 gives 0.5 and one at 60 gives 1.25,
    // which extrapolates past the corners. A negative width also counts as no extent.
    const double u = sourceRect.width < kMinSourceExtent ? 0.0 : (p.x() - sourceRect.x) / sourceRect.width;
    const double v = sourceRect.height < kMinSourceExtent ? 0.0 : (p.y() - sourceRect.y) / sourceRect.height;
    return warpUV(u, v);
}

Point2 ShapeWarp::warpPoint(Point2 uv) const
{
    return Point2::fromQPointF(warpUV(uv.x, uv.y));
}

void ShapeWarp::warpShapes(bool warp)
{
    warpBitmaps = warp;
    // Only empties the list; shapes from an earlier call are not deleted here. Sources that give
    // nothing are skipped, so indices need not match those of sources.
    results.clear();
    for (Shape *source : std::as_const(sources)) {
        if (Shape *r = source ? warpShape(source) : nullptr)
            results.append(r);
    }
}

Shape *ShapeWarp::warpShape(Shape *shape)
{
    const int kind = shape->kind();
    if (kind == ShapeKind::Group) {
        auto *group = new GroupShape;
        auto *source = static_cast<GroupShape *>(shape);
        for (Shape *m = source->firstChild(); m; m = m->nextShape()) {
            if (Shape *r = warpShape(m))
                group->addChild(r, false);
        }
        return group;
    }
    if (kind == ShapeKind::Array)
        return nullptr;
    // With the flag off, a bitmap falls through and its outline is warped as a path.
    if (kind == ShapeKind::Bitmap && warpBitmaps)
        return warpBitmap(shape);

    PathShape *outline = shape->outlinePath();
    if (!outline)
        return nullptr;
    // A generated outline lies in its shape's coordinates but has no parent: the shape's own
    // world transform places it.
    const Matrix2x3 toWorld = shape->worldTransform();
    if (!outline->isCompound())
        return warpRun(*outline, toWorld, *shape);

    QList<Shape *> runs;
    outline->splitSubpaths(runs);
    auto *group = new GroupShape;
    for (Shape *run : std::as_const(runs)) {
        if (Shape *r = warpRun(*run, toWorld, *shape))
            group->addChild(r, false);
    }
    // The runs are temporary: warpRun copies what it needs, so they can go once the group is
    // filled.
    qDeleteAll(runs);
    return group;
}

Shape *ShapeWarp::warpRun(Shape &run, const Matrix2x3 &toWorld, const Shape &source)
{
    const PathShape &path = static_cast<const PathShape &>(run);
    auto *out = new PathShape;
    out->cutSetting = source.cutSetting;
    out->reserved = source.reserved;
    // The primitives stay as they are (and pooled where they were); the vertices change, so
    // they get storage of their own.
    out->prims = path.prims;
    out->verts.items = path.verts.items;
    auto warped = [&](Point2 p) { return Point2::fromQPointF(warpDocument(toWorld.map(p).toQPointF())); };
    // Handles are mapped as positions, like the vertices. Lines stay straight between their mapped
    // ends, even where the bilinear map would bend them.
    for (int i = 0; i < out->vertCount(); ++i) {
        PathVertex &v = out->verts[i];
        v.setPos(warped(v.pos()));
        v.setC0(warped(v.c0()));
        v.setC1(warped(v.c1()));
    }
    return out;
}

Shape *ShapeWarp::warpBitmap(Shape *image)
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
    // Needs the four-vertex check above, as it reads vertices 0 to 3; vertex 1 is the one matching
    // pixel corner (0, 0).
    auto corner = [&](int i) { return warpDocument(toWorld.map(outline->vertexPos(i)).toQPointF()); };
    // The images of the pixel corners (0, 0), (width, 0), (width, height) and (0, height).
    QPointF c[4] = {corner(1), corner(0), corner(3), corner(2)};
    const double destArea = mapresampling::quadArea2(c[0], c[1], c[2], c[3]);
    mapresampling::OutputPlan plan;
    QImage output = mapresampling::planCanvas(kLogPrefix, source.width, source.height, destArea, c, 4, plan);
    if (output.isNull())
        return nullptr;

    // Keeps the count within the workers array; zero or less still runs one.
    const int count = std::clamp(workerCount, 1, mapresampling::kWorkerCount);
    WarpMap_Worker workers[mapresampling::kWorkerCount];
    // Fetched once before the threads start, because a non-const bits() call may detach the image.
    uint8_t *bits = output.bits();
    for (int k = 0; k < count; ++k) {
        WarpMap_Worker &w = workers[k];
        w.source = source;
        w.destBits = bits;
        w.destStride = output.bytesPerLine();
        w.destWidth = plan.width;
        w.destHeight = plan.height;
        std::copy(std::begin(c), std::end(c), std::begin(w.corners));
        // Rows are interleaved: with four workers, worker 1 gets rows 1, 5, 9 and so on, so no two
        // share a row.
        w.firstRow = k;
        w.rowStep = count;
    }
    mapresampling::runWorkers(workers, count);
    if (fileLoggingOn)
        qDebug() << "uSec:" << timer.nsecsElapsed() / 1000;
    return mapresampling::resultShape(*bitmap, output, plan);
}
