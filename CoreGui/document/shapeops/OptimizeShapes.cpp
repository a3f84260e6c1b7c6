#include "document/shapeops/OptimizeShapes.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/pathengine/PathWalker.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoStack.h"

#include <QDebug>
#include <QElapsedTimer>

#include <array>
#include <cmath>

namespace {

// Smoothing works on outlines flattened finer than output needs, so the average, not the
// flattening, decides the shape.
constexpr double kSmoothFlattenFactor = 0.5;
// Runs this short or shorter have nothing to average.
constexpr double kMinSmoothLength = 0.01;
// The window never spans more than a third of the run, so an average still follows it.
constexpr float kMaxWindowFraction = 3.0f;
// Samples per window; the ring holds that many.
constexpr int kRing = 8;
// A sample this close to the line through the last two output points continues it.
constexpr float kCollinearTol = 5e-5f;
// Bake mode that leaves a pure translation in the transform.
constexpr int kBakeKeepingTranslation = 1;

Point2 ringAverage(const std::array<Point2, kRing> &ring)
{
    double x = 0.0;
    double y = 0.0;
    for (Point2 p : ring) {
        x += p.x;
        y += p.y;
    }
    return {static_cast<float>(x / kRing), static_cast<float>(y / kRing)};
}

int64_t micros(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1000; }

} // namespace

OptimizeShapes::~OptimizeShapes()
{
    qDeleteAll(smoothed);
}

void OptimizeShapes::smoothRun(PathShape &run, float smoothDistance, LaserDocument *document)
{
    if (run.prims.isEmpty() || !(smoothDistance > 0.0f))
        return;
    const double length = run.length();
    if (!(length > kMinSmoothLength))
        return;
    float window = smoothDistance;
    if (kMaxWindowFraction * smoothDistance > length)
        window = static_cast<float>(length / kMaxWindowFraction);
    const int samples = static_cast<int>(length / window * kRing + 0.5);
    const float step = window / kRing;

    const Point2 first = run.verts.at(run.prims.at(0).p0).pos();
    const bool closed = run.verts.at(run.prims.items.last().p1).pos() == first;

    PathWalker walker(&run);
    walker.wrap = closed;
    std::array<Point2, kRing> ring;
    ring.fill(first);
    if (closed) {
        // Start the window (samples - 8) steps in, so the first sample already averages the
        // stretch just before the start and the run has no seam there.
        walker.advance(static_cast<float>(samples - kRing) * step);
        for (int slot = 1; slot < kRing; ++slot) {
            walker.position(ring[slot]);
            walker.advance(step);
        }
    }

    QList<Point2> out;
    out.reserve(samples + kRing);
    for (int i = 0; i < samples; ++i) {
        walker.position(ring[i % kRing]);
        const Point2 sample = ringAverage(ring);
        if (i >= 2 && out.size() >= 2
            && distanceToLine(sample, out.at(out.size() - 2), out.last()) < kCollinearTol)
            out.removeLast();
        out.append(sample);
        walker.advance(step);
    }
    if (!closed) {
        // Let the average run out onto the end, so the smoothed run ends where the walk did.
        const Point2 end = walker.position();
        for (int j = samples; j < samples + kRing; ++j) {
            ring[j % kRing] = end;
            out.append(ringAverage(ring));
        }
    }
    if (out.size() <= 2)
        return;

    run.clearGeometry();
    run.verts.items.reserve(out.size());
    for (Point2 p : std::as_const(out))
        run.verts.append(PathVertex::at(p));
    const int n = static_cast<int>(out.size());
    run.prims.items.reserve(closed ? n : n - 1);
    for (int i = 0; i + 1 < n; ++i)
        run.prims.append(PathPrimitive{PathPrimitive::Line, i, i + 1});
    if (closed)
        run.prims.append(PathPrimitive{PathPrimitive::Line, n - 1, 0});
    run.StartV = -1;
    run.markChanged();
    run.markContentChanged();
    if (document)
        run.shareGeometry(*document);
}

void OptimizeShapes::rebuildCache(float smoothDistance)
{
    qDeleteAll(smoothed);
    smoothed.clear();
    smoothedFrom.clear();
    ++cacheBuilds;
    const double tolerance = DocumentPrefs::outputTolerance() * kSmoothFlattenFactor;
    for (Shape *source : std::as_const(sources)) {
        QList<Shape *> runs;
        source->appendSubpaths(runs, tolerance);
        for (Shape *r : std::as_const(runs)) {
            auto *run = static_cast<PathShape *>(r);
            // The runs stand in for their source in the document, not as conversion scratch.
            run->setConvertedCopy(false);
            run->tag = source->tag;
            smoothRun(*run, smoothDistance, appGlobals.document);
            run->arrayOwner = source->arrayOwner;
            smoothed.append(run);
            smoothedFrom.append(source);
        }
    }
}

bool OptimizeShapes::run(float smoothDistance, float arcTolerance, float lineTolerance)
{
    lastTimes = PhaseTimes{};
    results.clear();
    if (sources.isEmpty())
        return false;

    QElapsedTimer timer;
    if (smoothDistance != 0.0f && smoothDistance != cachedDistance) {
        timer.start();
        rebuildCache(smoothDistance);
        lastTimes.smooth = micros(timer);
    }
    const bool smoothing = smoothDistance != 0.0f;
    const QList<Shape *> &work = smoothing ? smoothed : sources;
    cachedDistance = smoothDistance;

    QList<Shape *> replaced;
    for (qsizetype i = 0; i < work.size(); ++i) {
        Shape *shape = work.at(i);
        timer.start();
        Shape *copy = nullptr;
        if (shape->kind() == ShapeKind::Path) {
            copy = shape->clone(nullptr);
        } else {
            // Only paths can be refitted; any other outline goes in as its flattened path.
            copy = shape->convertToPath(DocumentPrefs::outputTolerance() * kSmoothFlattenFactor,
                                        Matrix2x3::identity());
            if (copy) {
                copy->setConvertedCopy(false);
                copy->tag = shape->tag;
            }
        }
        lastTimes.copy += micros(timer);
        if (!copy)
            continue;
        auto *path = static_cast<PathShape *>(copy);
        timer.start();
        path->bakeTransform(kBakeKeepingTranslation);
        lastTimes.bake += micros(timer);
        if (arcTolerance >= 0.0f) {
            timer.start();
            path->fitArcs(arcTolerance);
            lastTimes.arc += micros(timer);
        }
        if (lineTolerance >= 0.0f) {
            timer.start();
            path->LineFit(lineTolerance);
            lastTimes.line += micros(timer);
        }
        path->arrayOwner = shape->arrayOwner;
        results.append(path);
        Shape *source = smoothing ? smoothedFrom.at(i) : shape;
        if (replaced.isEmpty() || replaced.last() != source)
            replaced.append(source);
    }

    qDebug() << "Smooth:" << lastTimes.smooth << "uS  Copy:" << lastTimes.copy << "uS  Bake:"
             << lastTimes.bake << "uS  Arc:" << lastTimes.arc << "uS  Line:" << lastTimes.line << "uS";
    if (results.isEmpty())
        return false;

    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Smooth / Optimize shapes"));
    // One add per array the results feed, the unlinked ones together, in the order first met.
    QList<ArrayShape *> links;
    for (Shape *r : std::as_const(results))
        if (!links.contains(r->arrayOwner))
            links.append(r->arrayOwner);
    for (ArrayShape *link : std::as_const(links)) {
        QList<Shape *> linked;
        for (Shape *r : std::as_const(results))
            if (r->arrayOwner == link)
                linked.append(r);
        stack.push(new UndoAddNewShapes(linked, link, true));
    }
    stack.push(new UndoChangeSelection(results));
    stack.push(new UndoDeleteShapes(replaced, false, true));
    stack.endGroup();
    return true;
}
