/*
 * Grows or shrinks a set of shapes by a distance with the Clipper offsetter, giving either a
 * single offset or, in repeat mode, a group of nested rings. A run starts in compute: prepare
 * flattens the shapes, sets the direction of outlines and holes and loads them through addPath,
 * then each pass executes an offset and turns the integer answer back into paths. Repeat passes
 * end when nothing is left, the distance does not shrink or the user cancels, and orderRings then
 * sorts the rings. The flattened paths, their nesting tree and the loaded offsetter survive
 * between runs, so changing only the distance goes straight to offsetting.
 */
#include "planning/OffsetEngine.h"

#include "core/LogHandler.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "planning/PathTree.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The offsetter's settings at construction; compute replaces them.
constexpr double kInitialMiterLimit = 2.0;
constexpr double kInitialArcTolerance = 0.25;
// Clipper measures this in multiples of the offset distance: at distance 2 a mitered corner may
// reach 20 from its vertex, and a sharper one is squared off.
constexpr double kMiterLimit = 10.0;
// Automatic arc tolerance (offsetter units): finer for small distances, where the rounding
// of a corner is a visible part of the answer.
constexpr float kCoarseArcDistance = 0.2f;
constexpr double kCoarseArcTolerance = 2.0;
constexpr double kFineArcTolerance = 0.8;

// Flattening tolerances: coarse for live previews, otherwise the output tolerance capped.
constexpr float kFastFlattenTolerance = 0.125f;
constexpr float kMaxFlattenTolerance = 0.03125f;
// Arcs are fitted within a quarter of the output tolerance.
constexpr float kArcFitFactor = 0.25f;

// Floor for the area that compute divides by when it works out progress.
constexpr float kMinReferenceArea = 0.01f;
constexpr qint64 kProgressIntervalMs = 200;
constexpr int kNestingDialogRange = 1000;
constexpr int kNestingDialogWidth = 300;
constexpr int kNestingDialogDelayMs = 300;
// The ring-ordering tree's share of the engine's progress range.
constexpr int kRingTreeProgressSpan = 3;

// Ring start choice: a start straight ahead of the last direction is cheaper than one
// behind, by up to this share of the travel.
constexpr float kTurnCostBase = 1.025f;
// Below this travel a direction cannot be worked out reliably, so only the length counts.
constexpr float kSameSpotDistance = 1e-5f;

// An unknown corner style falls back to round, here and in openEndFor, so joins and end caps stay
// matched.
ClipperLib::JoinType joinFor(int32_t cornerStyle)
{
    switch (cornerStyle) {
    case OffsetEngine::SquareCorners:
        return ClipperLib::jtSquare;
    case OffsetEngine::MiterCorners:
        return ClipperLib::jtMiter;
    default:
        return ClipperLib::jtRound;
    }
}

ClipperLib::EndType openEndFor(int32_t cornerStyle)
{
    switch (cornerStyle) {
    case OffsetEngine::SquareCorners:
        return ClipperLib::etOpenSquare;
    // A miter has no end cap counterpart in Clipper, so open ends are cut off flush.
    case OffsetEngine::MiterCorners:
        return ClipperLib::etOpenButt;
    default:
        return ClipperLib::etOpenRound;
    }
}

// Document coordinates to offsetter units. The offsetter's integers are 64-bit, so a
// coordinate far outside any work area still converts without overflow.
ClipperLib::IntPoint toClipper(Point2 p, double scale)
{
    // Rounds to the nearest unit, as a plain cast would pull every coordinate towards zero: with
    // scale 1000, 1.2346 becomes 1235, not 1234.
    return {static_cast<ClipperLib::cInt>(std::llround(p.x * scale)),
            static_cast<ClipperLib::cInt>(std::llround(p.y * scale))};
}

// One closed straight-line path per answer path; null when it has no points.
PathShape *pathFromRing(const ClipperLib::Path &ring, double scale, CutSetting *setting)
{
    if (ring.empty())
        return nullptr;
    auto *path = new PathShape;
    path->cutSetting = setting;
    auto &verts = path->verts.items;
    auto &prims = path->prims.items;
    verts.reserve(static_cast<qsizetype>(ring.size()));
    for (const ClipperLib::IntPoint &p : ring)
        verts.append(PathVertex::at(Point2(static_cast<float>(static_cast<double>(p.X) / scale),
                                           static_cast<float>(static_cast<double>(p.Y) / scale))));
    // The offsetter does not repeat the first point at the end, so the closing line is added here:
    // four points give 0-1, 1-2, 2-3 and 3-0. A lone point gets no primitives at all, which
    // orderRings relies on to drop it.
    const int count = static_cast<int>(verts.size());
    prims.reserve(count);
    for (int i = 0; i + 1 < count; ++i)
        prims.append(PathPrimitive{PathPrimitive::Line, i, i + 1});
    if (!prims.isEmpty())
        prims.append(PathPrimitive{PathPrimitive::Line, count - 1, 0});
    return path;
}

// Moves every non-group descendant of the group into out (top-level children first, then
// the contents of each inner group in turn) and deletes the emptied inner groups.
void takeLeaves(GroupShape *group, QList<Shape *> &out)
{
    // A work list instead of recursion. It grows while it is being walked, so the loop goes by
    // index and reads the size afresh on each turn.
    QList<GroupShape *> pending{group};
    for (qsizetype g = 0; g < pending.size(); ++g) {
        GroupShape *current = pending[g];
        while (Shape *child = current->firstChild()) {
            current->removeChild(child, false);
            if (child->kind() == ShapeKind::Group)
                pending.append(static_cast<GroupShape *>(child));
            else
                out.append(child);
        }
    }
    // Starts at 1 because entry 0 is the caller's own group, which stays alive, now empty. The
    // inner groups have lost all their children by now, so deleting them takes no leaf along.
    for (qsizetype g = 1; g < pending.size(); ++g)
        delete pending[g];
}

} // namespace

OffsetEngine::OffsetEngine()
    : offsetter(std::make_unique<ClipperLib::ClipperOffset>(kInitialMiterLimit, kInitialArcTolerance))
{
}

OffsetEngine::~OffsetEngine()
{
    clear();
}

// Drops the cached input. The paths and the tree go together because the tree's nodeOf is keyed by
// those paths, and the empty list is what makes the next prepare flatten again. The last result is
// not touched.
void OffsetEngine::clear()
{
    qDeleteAll(flatPaths);
    flatPaths.clear();
    tree.reset();
}

// Sums signed areas through nested groups, so a hole running against its outline counts negative:
// an outline of 100 with a hole of -25 gives 75. A null shape or one without an outline adds 0.
float OffsetEngine::totalArea(Shape *shape)
{
    if (!shape)
        return 0.0f;
    if (shape->kind() == ShapeKind::Group) {
        float sum = 0.0f;
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            sum += totalArea(c);
        return sum;
    }
    PathShape *outline = shape->outlinePath();
    return outline ? outline->signedArea(nullptr) : 0.0f;
}

// Picks the setting for the output from the tallies addPath keeps. The strict comparison lets the
// lowest layer index win a tie: counts 0, 3, 3 choose layer 1. Null when no input path had a
// layer.
CutSetting *OffsetEngine::majorityCutSetting() const
{
    int best = -1;
    for (int i = 0; i < layerCounts.size(); ++i)
        if (layerCounts[i] > 0 && (best < 0 || layerCounts[i] > layerCounts[best]))
            best = i;
    if (best >= 0 && best < layerSettings.size() && layerSettings[best])
        return layerSettings[best];
    for (CutSetting *s : layerSettings)
        if (s)
            return s;
    return nullptr;
}

// Leaves the outcome in result, which is null both when the offset leaves nothing and when the
// offsetter or an allocation fails. In repeat mode it is a group, even for a single ring.
void OffsetEngine::compute(bool fast, uint8_t arcFit)
{
    try {
        // These four must be set before prepare runs: it picks the tolerance from fastMode and
        // compares joinType with the last load, and addPath hands both types to the offsetter.
        fastMode = fast;
        arcFitMode = arcFit;
        joinType = joinFor(cornerStyle);
        openEndType = openEndFor(cornerStyle);

        QElapsedTimer timer;
        timer.start();
        prepare();
        const qint64 prepMs = timer.restart();

        // A tolerance of 0 asks for the automatic choice. Clipper reads this and the miter limit
        // when it executes, so changing them needs no reload of the paths.
        offsetter->ArcTolerance = arcTolerance != 0.0
                                      ? arcTolerance
                                      : (distance >= kCoarseArcDistance ? kCoarseArcTolerance
                                                                        : kFineArcTolerance);
        offsetter->MiterLimit = kMiterLimit;

        // Repeat mode starts with the cleaned-up outline itself (distance 0).
        int pass = repeat ? 0 : 1;
        float area = referenceArea;
        QElapsedTimer sinceUpdate; // invalid until the first update, which happens at once
        qint64 offsetMs = 0;
        qint64 buildMs = 0;
        QList<Shape *> rings;
        ClipperLib::Paths answer;
        const float outputArcTolerance = DocumentPrefs::outputTolerance() * kArcFitFactor;
        for (;;) {
            if (progressDialog && (!sinceUpdate.isValid() || sinceUpdate.elapsed() > kProgressIntervalMs)) {
                sinceUpdate.start();
                int value = 0;
                // Area falls with the square of a ring's size, so the root makes the bar move
                // evenly with each pass: over a span of 100, a quarter of the reference area left
                // gives 100 - 0.5 * 100 = 50.
                if (progressStart < progressEnd) {
                    const float span = static_cast<float>(progressEnd - progressStart);
                    value = progressStart + static_cast<int>(span - std::sqrt(area / referenceArea) * span);
                } else {
                    // Without a range the value just cycles through 0 to 3 to show that work goes
                    // on.
                    value = progressStart + (pass & 3);
                }
                progressDialog->setValue(value);
            }

            QElapsedTimer step;
            step.start();
            answer.clear();
            // Each pass offsets the loaded input by a multiple of the distance, not the ring
            // before it, so rounding does not build up: distance -2 on pass 3 offsets by -6.
            offsetter->Execute(answer, static_cast<double>(pass) * distance * scale);
            offsetMs += step.restart();

            CutSetting *setting = majorityCutSetting();
            // A group is made only for two or more rings; a single ring becomes the result by
            // itself.
            GroupShape *group = answer.size() >= 2 ? new GroupShape : nullptr;
            PathShape *single = nullptr;
            for (const ClipperLib::Path &ring : answer) {
                PathShape *path = pathFromRing(ring, scale, setting);
                if (!path)
                    continue;
                if (!fastMode && arcFitMode == 1)
                    path->fitArcs(outputArcTolerance);
                if (group)
                    group->addChild(path, false);
                else
                    single = path;
            }
            // Every ring may have been empty, and an empty group would look like a result and keep
            // the repeat loop going.
            if (group && !group->firstChild()) {
                delete group;
                group = nullptr;
            }
            result = group ? static_cast<Shape *>(group) : single;
            buildMs += step.elapsed();

            // An empty answer is the normal end of repeat mode: the shape has shrunk away.
            if (!repeat || !result)
                break;
            area = totalArea(result);
            rings.append(result);
            result = nullptr;
            ++pass;
            // Rings only come to an end when they shrink: a distance that does not shrink
            // would repeat the outline (or grow it) forever, so it gives the one ring.
            if (!(distance < 0.0f))
                break;
            // Cancelling keeps the rings made so far; they are still ordered and returned below.
            if (progressDialog && progressDialog->wasCanceled())
                break;
        }

        if (repeat && !rings.isEmpty()) {
            auto *group = new GroupShape;
            for (qsizetype i = rings.size() - 1; i >= 0; --i)
                group->addChild(rings[i], false);
            orderRings(group);
            if (reverseOrder) {
                // The children are listed first, since moving them while following nextShape would
                // upset the walk. The last child stays and the others are appended behind it from
                // the back: a b c becomes a c b, then c b a.
                QList<Shape *> order;
                for (Shape *c = group->firstChild(); c; c = c->nextShape())
                    order.append(c);
                for (qsizetype i = order.size() - 2; i >= 0; --i) {
                    group->removeChild(order[i], false);
                    group->addChild(order[i], false);
                }
            }
            result = group;
        }

        if (fileLoggingOn.load())
            qDebug().noquote() << "Offset prep:" << prepMs << "compute:" << offsetMs << "build:" << buildMs;
    } catch (const std::bad_alloc &) {
        qWarning().noquote() << "Bad alloc in OffsetEngine";
        result = nullptr;
    } catch (const ClipperLib::clipperException &e) {
        qWarning().noquote() << "OffsetEngine: offsetter failed:" << e.what();
        result = nullptr;
    }
}

// Brings the offsetter's input up to date at the least cost. A new tolerance or an empty cache
// flattens everything again; a new corner style or outerOnly only reloads the offsetter. A change
// to shapes itself is not noticed here, so clear must be called after one.
void OffsetEngine::prepare()
{
    // The cap applies to coarse output settings only: an output tolerance of 0.05 flattens at
    // 0.03125, while 0.01 stays 0.01.
    const float tolerance = fastMode ? kFastFlattenTolerance
                                     : std::min(DocumentPrefs::outputTolerance(), kMaxFlattenTolerance);
    referenceArea = 0.0f;
    bool flattened = false;

    if (flatPaths.isEmpty() || tolerance != flattenTolerance) {
        flattened = true;
        // The layer tallies describe this input only; a setting left from earlier input
        // would otherwise label output whose input has no layer.
        layerCounts.clear();
        layerSettings.clear();
        clear();
        for (Shape *s : std::as_const(shapes))
            s->appendSubpaths(flatPaths, tolerance);

        if (!noNesting) {
            QProgressDialog dialog(QCoreApplication::translate("CutBuilder", "Computing Inner/Outer shapes..."),
                                   QString(), 0, kNestingDialogRange);
            dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.setMinimumWidth(kNestingDialogWidth);
            dialog.setMinimumDuration(kNestingDialogDelayMs);
            dialog.setValue(0);

            tree = std::make_unique<PathTree>();
            tree->logTiming = false;
            tree->includeOpen = false;
            tree->markShapes = true;
            tree->skipEdgeCheck = false;
            tree->build(flatPaths, false, false, true, &dialog, 0, kNestingDialogRange);

            // Outlines at even depth run counter-clockwise, holes clockwise: the offsetter
            // then grows outlines and shrinks holes whatever way they were drawn.
            for (Shape *s : std::as_const(flatPaths)) {
                // Paths without a tree node keep the direction they were drawn in.
                PathTreeNode *node = tree->nodeOf.value(s);
                if (!node || !node->path)
                    continue;
                const bool oddDepth = (node->depth & 1) != 0;
                // For example, an outline at depth 0 with area -30 and a hole at depth 1 with area
                // 12 are both reversed, while a hole with area -12 is left alone.
                if ((node->area >= 0.0f && oddDepth) || (node->area < 0.0f && !oddDepth)) {
                    node->path->reverse();
                    referenceArea -= std::fabs(node->area);
                } else {
                    referenceArea += std::fabs(node->area);
                }
            }
            dialog.setValue(kNestingDialogRange);
            dialog.close();
        }
        flattenTolerance = tolerance;
    }

    // The signed sum can end up at zero or below, and compute divides by it under a square root.
    if (referenceArea <= kMinReferenceArea)
        referenceArea = kMinReferenceArea;

    // The offsetter still holds the paths of the earlier run, and neither the distance nor the arc
    // settings are part of them.
    if (!flattened && joinType == lastJoinType && outerOnly == lastOuterOnly)
        return;

    // Join and end types are fixed for each path as it is added, so a change of corner style means
    // emptying the offsetter and adding everything again.
    lastJoinType = joinType;
    lastOuterOnly = outerOnly;
    offsetter->Clear();
    for (Shape *s : std::as_const(flatPaths)) {
        // Depth is known only with a nesting tree; without one, or for a path that has no node in
        // it, the path is kept.
        if (outerOnly && tree) {
            const PathTreeNode *node = tree->nodeOf.value(s);
            if (node && node->depth > 0)
                continue;
        }
        addPath(s);
    }
}

// Loads one flattened shape into the offsetter, going into groups, and counts its layer for
// majorityCutSetting.
void OffsetEngine::addPath(Shape *shape)
{
    if (!shape)
        return;
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            addPath(c);
        return;
    }
    PathShape *path = shape->outlinePath();
    if (!path)
        return;

    if (path->cutSetting) {
        const LayerPaletteEntry *entry = path->paletteEntry();
        const int layer = entry ? entry->index : -1;
        if (layer >= 0) {
            // Both lists are indexed by layer and grow on demand: layer 2 on empty lists gives
            // counts 0, 0, 1. The gaps hold null settings, which majorityCutSetting has to expect.
            while (layerCounts.size() <= layer)
                layerCounts.append(0);
            while (layerSettings.size() <= layer)
                layerSettings.append(nullptr);
            ++layerCounts[layer];
            layerSettings[layer] = path->cutSetting;
        }
    }

    const ClipperLib::JoinType join = static_cast<ClipperLib::JoinType>(joinType);
    const ClipperLib::EndType end =
        path->isClosed() ? ClipperLib::etClosedPolygon : static_cast<ClipperLib::EndType>(openEndType);
    const auto &prims = path->prims.items;
    const auto &verts = path->verts.items;
    ClipperLib::Path run;
    int previousEnd = -1;
    for (const PathPrimitive &p : prims) {
        if (!p.isLine())
            continue; // flattened input has no curves
        if (p.p0 != previousEnd) {
            if (!run.empty())
                offsetter->AddPath(run, join, end);
            run.clear();
            run.push_back(toClipper(verts[p.p0].pos(), scale));
        }
        run.push_back(toClipper(verts[p.p1].pos(), scale));
        previousEnd = p.p1;
    }
    // The loop hands over a run only when the next one starts, so the last is still pending here.
    if (!run.empty())
        offsetter->AddPath(run, join, end);
}

// Empties the group and refills it in cutting order, inner rings before those around them. In
// between, the rings are held only by the local list and the tree's nodes, so each must be added
// back or deleted.
void OffsetEngine::orderRings(GroupShape *group)
{
    QElapsedTimer timer;
    timer.start();

    QList<Shape *> list;
    takeLeaves(group, list);

    PathTree rings;
    rings.logTiming = true;
    rings.markShapes = true;
    rings.includeOpen = true;
    rings.skipEdgeCheck = true;
    rings.build(list, false, false, true, progressDialog, progressStart,
                progressStart + kRingTreeProgressSpan);

    bool firstEmitted = true;
    Point2 lastEnd;
    Point2 lastDir;
    // Innermost first, each ring starting near where the previous one ended and heading on
    // in the same direction.
    auto emitRing = [&](PathTreeNode *node) {
        auto *path = static_cast<PathShape *>(node->shape);
        const auto &prims = path->prims.items;
        // A ring without primitives has nothing to cut, and as it has already left the group
        // nothing else would free it.
        if (prims.isEmpty()) {
            delete path;
            return;
        }
        // The first ring has no earlier end to start from, so it keeps its own start.
        if (!firstEmitted) {
            int best = 0;
            float bestCost = 0.0f;
            for (int i = 0; i < prims.size(); ++i) {
                const Point2 d = path->vertexPos(prims[i].p0) - lastEnd;
                const float len = d.length();
                float cost = len;
                // The factor runs from 0.025 straight ahead to 2.025 straight back: a start 10
                // away costs 0.25 ahead, 10.25 sideways and 20.25 behind. With a base of exactly
                // 1, every start straight ahead would cost 0 however far away it was.
                if (len > kSameSpotDistance)
                    cost = len * (kTurnCostBase - (d / len).dot(lastDir));
                if (i == 0 || cost < bestCost) {
                    best = i;
                    bestCost = cost;
                }
            }
            if (best != 0)
                path->rotatePrimitives(best);
        }
        firstEmitted = false;
        // Read after the rotation, since turning the list changes which primitive comes last.
        const PathPrimitive &last = path->prims.items.last();
        lastEnd = path->vertexPos(last.p1);
        lastDir = (lastEnd - path->vertexPos(last.p0)).normalized();
        group->addChild(path, false);
    };

    // Takes the deepest ring, then climbs while the parent has no children left, so a ring comes
    // out only after everything inside it. If A holds B and C, and B holds D, the order is D, B,
    // then C, A: the climb stops at A while C remains.
    while (!rings.nodes.isEmpty()) {
        PathTreeNode *deepest = rings.nodes.first();
        for (PathTreeNode *n : std::as_const(rings.nodes))
            if (n->depth > deepest->depth)
                deepest = n;
        PathTreeNode *node = deepest;
        for (;;) {
            // Fetched before removeNode takes the node out of the tree; the check on the parent's
            // children must come after it.
            PathTreeNode *parent = node->parent;
            // A node without a shape holds no ring, so it is only removed.
            if (node->shape)
                emitRing(node);
            rings.removeNode(node);
            if (!parent || !parent->children.isEmpty())
                break;
            node = parent;
        }
    }

    if (fileLoggingOn.load())
        qDebug().noquote() << "Offset post-sort took:" << timer.elapsed();
    rings.clear();
}
