#include "document/shapeops/JoinShapes.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "document/shapeops/LeafShapeList.h"
#include "document/shapeops/ShapeGrid.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProgressDialog>

#include <algorithm>
#include <utility>

namespace {

constexpr float kNoTurn = 1e23f; // above any turn, so the first candidate within reach wins
// Every cache that growing a path in place makes stale.
constexpr uint8_t kAllGeometryCaches = ShapeCache::closedDirty | ShapeCache::subpathsClosedDirty
    | ShapeCache::boundsDirty | ShapeCache::controlBoundsDirty | ShapeCache::inverseDirty;

// A path that a pass may extend: a path kind with primitives.
PathShape *joinablePath(Shape *shape)
{
    if (!shape || shape->kind() != ShapeKind::Path)
        return nullptr;
    auto *path = static_cast<PathShape *>(shape);
    return path->prims.isEmpty() ? nullptr : path;
}

// An open end in document space: the end point, and the point that gives the path's
// direction there.
struct OpenEnd
{
    Point2 p;
    Point2 q;
};

OpenEnd pathEnd(const PathShape &path, const Matrix2x3 &m, int last)
{
    const PathPrimitive &prim = path.prims.at(last);
    const PathVertex &end = path.verts.at(prim.p1);
    return {m.map(end.pos()), m.map(prim.isLine() ? path.verts.at(prim.p0).pos() : end.c1())};
}

OpenEnd pathStart(const PathShape &path, const Matrix2x3 &m, int first)
{
    const PathPrimitive &prim = path.prims.at(first);
    const PathVertex &end = path.verts.at(prim.p1);
    return {m.map(path.verts.at(prim.p0).pos()), m.map(prim.isLine() ? end.pos() : end.c1())};
}

// The one virtual array every linked input feeds, or null when they feed none or several.
ArrayShape *commonArray(const QList<Shape *> &input)
{
    ArrayShape *candidate = nullptr;
    for (Shape *s : input) {
        if (!s || !s->arrayOwner)
            continue;
        if (!candidate) {
            candidate = s->arrayOwner;
        } else if (s->arrayOwner != candidate) {
            return nullptr;
        }
    }
    return candidate;
}

} // namespace

// The two open ends of a path as the joins see it: its end first, then its start.
struct JoinShapes::Ends
{
    OpenEnd end;
    OpenEnd start;
};

namespace {

// Whether the primitives from first on, taken cyclically, form one run.
bool isOneRun(const PathShape &path, int first)
{
    const int n = path.prims.size();
    for (int k = 1; k < n; ++k)
        if (path.prims.at((first + k) % n).p0 != path.prims.at((first + k - 1) % n).p1)
            return false;
    return true;
}

PathVertex mapped(PathVertex v, const Matrix2x3 &m, bool swapControls)
{
    v.setPos(m.map(v.pos()));
    const Point2 c0 = m.map(v.c0());
    const Point2 c1 = m.map(v.c1());
    v.setC0(swapControls ? c1 : c0);
    v.setC1(swapControls ? c0 : c1);
    return v;
}

} // namespace

JoinShapes::JoinShapes() = default;

JoinShapes::~JoinShapes()
{
    progress.reset();
    for (Shape *s : createdInOrder())
        delete s;
    createdShapes.clear();
}

void JoinShapes::setShapes(const QList<Shape *> &list)
{
    shapes = list;
}

std::unique_ptr<QProgressDialog> JoinShapes::createProgressDialog(int maximum)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    auto dialog = std::make_unique<QProgressDialog>();
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog->setMinimum(0);
    dialog->setMaximum(maximum);
    dialog->setMinimumWidth(kDialogMinimumWidth);
    dialog->setMinimumDuration(kDialogMinimumDurationMs);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setValue(0);
    dialog->setLabelText(QCoreApplication::translate("JoinShapes", "Join Lines"));
    return dialog;
}

QList<Shape *> JoinShapes::createdInOrder() const
{
    // A deleted intermediate's address may come back for a later path: each address once.
    QList<Shape *> out;
    QSet<Shape *> seen;
    for (Shape *s : createdOrder) {
        if (createdShapes.contains(s) && !seen.contains(s)) {
            seen.insert(s);
            out.append(s);
        }
    }
    return out;
}

QList<Shape *> JoinShapes::consumedInOrder() const
{
    QList<Shape *> out;
    for (Shape *s : consumedOrder)
        if (consumedShapes.contains(s))
            out.append(s);
    return out;
}

void JoinShapes::adopt(Shape *created)
{
    createdShapes.insert(created);
    createdOrder.push_back(created);
}

// An intermediate path is deleted at once; an input is marked consumed.
void JoinShapes::release(Shape *joined)
{
    if (createdShapes.remove(joined)) {
        runReversed.remove(joined);
        delete joined;
        return;
    }
    if (!consumedShapes.contains(joined)) {
        consumedShapes.insert(joined);
        consumedOrder.push_back(joined);
    }
}

bool JoinShapes::cancelRun()
{
    runReversed.clear();
    for (Shape *s : createdInOrder())
        delete s;
    createdShapes.clear();
    consumedShapes.clear();
    createdOrder.clear();
    consumedOrder.clear();
    progress.reset();
    return false;
}

bool JoinShapes::run()
{
    const QList<Shape *> input = shapes;
    const QSet<Shape *> inputSet(input.begin(), input.end());

    // Duplicates first, so that a copy lying on its original is not joined to it before
    // everything else has had its chance.
    LeafShapeList leaves;
    leaves.addShapes(input);
    QList<Shape *> keptOf;
    leaves.detectDuplicates(kDuplicateTolerance, &keptOf);
    // Group members are found by the search but are no join input: only pairs of listed
    // shapes take part.
    QList<Shape *> dups;
    QList<Shape *> kept;
    for (qsizetype i = 0; i < leaves.duplicates.size(); ++i) {
        if (inputSet.contains(leaves.duplicates.at(i)) && inputSet.contains(keptOf.at(i))) {
            dups.append(leaves.duplicates.at(i));
            kept.append(keptOf.at(i));
        }
    }

    ArrayShape *array = recordUndo ? commonArray(input) : nullptr;
    if (showProgress)
        progress = createProgressDialog(static_cast<int>(input.size()));
    createdShapes.clear();
    consumedShapes.clear();
    createdOrder.clear();
    consumedOrder.clear();

    QList<Shape *> work;
    QSet<Shape *> handled;
    const auto appendResult = [&work](const QList<Shape *> &result) {
        for (Shape *s : result)
            if (s)
                work.append(s);
    };
    if (!dups.isEmpty()) {
        // Batches in which no two copies share an original: copies of one shape lie on each
        // other and would only be joined out and back.
        int offset = 0;
        std::vector<qsizetype> waiting;
        for (qsizetype i = 0; i < dups.size(); ++i)
            waiting.push_back(i);
        while (!waiting.empty()) {
            QList<Shape *> batch;
            QSet<Shape *> usedKept;
            std::vector<qsizetype> later;
            for (qsizetype i : waiting) {
                if (usedKept.contains(kept.at(i))) {
                    later.push_back(i);
                    continue;
                }
                batch.append(dups.at(i));
                handled.insert(dups.at(i));
                usedKept.insert(kept.at(i));
            }
            waiting = std::move(later);
            QList<Shape *> result;
            if (!joinPass(batch, offset, result))
                return cancelRun();
            appendResult(result);
            offset += static_cast<int>(batch.size());
            if (offset >= dups.size())
                break;
        }
        QList<Shape *> keptBatch;
        for (Shape *k : std::as_const(kept)) {
            if (!handled.contains(k)) {
                keptBatch.append(k);
                handled.insert(k);
            }
        }
        if (!keptBatch.isEmpty()) {
            QList<Shape *> result;
            if (!joinPass(keptBatch, offset, result))
                return cancelRun();
            appendResult(result);
        }
    }
    for (Shape *s : input)
        if (!handled.contains(s))
            work.append(s);

    QList<Shape *> finalList;
    if (!joinPass(work, 0, finalList))
        return cancelRun();
    work = finalList;
    for (Shape *s : std::as_const(work))
        if (s)
            materialize(s);
    runReversed.clear();
    const bool joined = !createdShapes.isEmpty() || !consumedShapes.isEmpty();

    QList<Shape *> newShapes = createdInOrder();
    QList<Shape *> consumed = consumedInOrder();
    QList<Shape *> selection;
    bool gapsClosed = false;
    for (qsizetype i = 0; i < work.size(); ++i) {
        Shape *s = work.at(i);
        if (!s)
            continue;
        PathShape *path = s->kind() == ShapeKind::Path ? static_cast<PathShape *>(s) : nullptr;
        // New paths and the caller's own shapes (no undo step) close in place. A document
        // shape must not change outside the step: a gap-closed copy takes its place in it.
        if (!path || !recordUndo || createdShapes.contains(s)) {
            if (path)
                path->closeGaps(tolerance, true);
            selection.append(s);
            continue;
        }
        std::unique_ptr<PathShape> copy(static_cast<PathShape *>(path->clone(nullptr)));
        if (!copy->closeGaps(tolerance, true)) {
            selection.append(s);
            continue;
        }
        copy->arrayOwner = path->arrayOwner;
        gapsClosed = true;
        selection.append(copy.get());
        newShapes.append(copy.get());
        consumed.append(s);
        work[i] = copy.release();
    }
    createdShapes.clear();
    consumedShapes.clear();
    createdOrder.clear();
    consumedOrder.clear();
    progress.reset();

    if (!recordUndo) {
        joinedShapes = work;
        qDeleteAll(consumed);
        return true;
    }
    if (!joined && !gapsClosed)
        return true;
    UndoStack &stack = appGlobals.undoStack;
    // Inside a caller's step (a trim that joins) the name goes to this group alone:
    // setGroupName names the outermost group, which is the caller's.
    const bool nested = stack.openGroups.head != nullptr;
    stack.beginGroup();
    if (nested)
        static_cast<UndoGroup *>(stack.openGroups.head)->groupName = QStringLiteral("Join shapes");
    else
        stack.setGroupName(QStringLiteral("Join shapes"));
    stack.push(new UndoChangeSelection(selection));
    stack.push(new UndoAddNewShapes(newShapes, array, true));
    stack.push(new UndoDeleteShapes(consumed, false, true));
    stack.endGroup();
    return true;
}

bool JoinShapes::endsOf(PathShape &path, Ends &ends) const
{
    const Matrix2x3 m = path.worldTransform();
    const auto run = runReversed.constFind(&path);
    if (run == runReversed.cend() || !run.value()) {
        int first = 0;
        int last = 0;
        if (!path.openEnds(first, last))
            return false;
        ends = {pathEnd(path, m, last), pathStart(path, m, first)};
        return true;
    }
    // Stored reversed: the joins' last primitive is the stored first one turned round, and a
    // turned vertex swaps its control points.
    const PathPrimitive &head = path.prims.at(0);
    const PathPrimitive &tail = path.prims.at(path.prims.size() - 1);
    if (head.p0 == tail.p1)
        return false;
    const PathVertex &headStart = path.verts.at(head.p0);
    const PathVertex &tailStart = path.verts.at(tail.p0);
    ends.end = {m.map(headStart.pos()), m.map(head.isLine() ? path.verts.at(head.p1).pos() : headStart.c0())};
    ends.start = {m.map(path.verts.at(tail.p1).pos()), m.map(tail.isLine() ? tailStart.pos() : tailStart.c0())};
    return true;
}

void JoinShapes::noteRun(PathShape *created)
{
    if (isOneRun(*created, 0) && created->prims.at(0).p0 != created->prims.at(created->prims.size() - 1).p1)
        runReversed.insert(created, false);
}

void JoinShapes::materialize(Shape *shape)
{
    const auto run = runReversed.find(shape);
    if (run == runReversed.end())
        return;
    auto *path = static_cast<PathShape *>(shape);
    if (run.value())
        path->reverse();
    runReversed.erase(run);
    path->compactVertices();
    path->cacheFlags |= kAllGeometryCaches;
    path->markOutputDirty();
    path->invalidateChildren();
    path->notifyDependents();
}

// What joinWith(other, distance, kCloseTolerance) would answer, built into path itself: the
// pair of ends chosen as joinWith chooses it, the other path turned to continue from the
// joint, which takes the other's outgoing control point, and the path closed when its ends
// come within the closing tolerance. Only for a path of runReversed and another of one run.
bool JoinShapes::growInPlace(PathShape &path, PathShape &other, float distance)
{
    Ends mine;
    Ends theirs;
    if (!endsOf(path, mine) || !endsOf(other, theirs))
        return false;
    struct Pair
    {
        bool atMyEnd;
        bool atTheirEnd;
        float d;
    };
    const Pair pairs[] = {
        {false, false, (mine.start.p - theirs.start.p).length()},
        {false, true, (mine.start.p - theirs.end.p).length()},
        {true, false, (mine.end.p - theirs.start.p).length()},
        {true, true, (mine.end.p - theirs.end.p).length()},
    };
    const Pair *winner = nullptr;
    for (const Pair &p : pairs)
        if (p.d <= distance && (!winner || p.d < winner->d))
            winner = &p;
    if (!winner)
        return false;

    const bool reversed = runReversed.value(&path);
    const auto otherRun = runReversed.constFind(&other);
    const bool otherReversed = otherRun != runReversed.cend() && otherRun.value();
    int oFirst = 0;
    int oLast = 0;
    if (otherRun == runReversed.cend())
        other.openEnds(oFirst, oLast);
    // The joint is the stored end when the joins' end is stored last and they join there,
    // or when the joins' start is stored last (a reversed path) and they join there.
    const bool atStoredEnd = winner->atMyEnd != reversed;
    // The other path as it follows the joint in the joins' direction, then as stored here.
    const bool otherTurned = otherReversed != winner->atTheirEnd;
    const bool storedTurned = atStoredEnd ? otherTurned : !otherTurned;

    const Matrix2x3 om = other.worldTransform();
    const int base = path.verts.size();
    for (const PathVertex &v : std::as_const(other.verts.items))
        path.verts.append(mapped(v, om, storedTurned));
    const int n = other.prims.size();
    QList<PathPrimitive> piece;
    piece.reserve(n);
    for (int k = 0; k < n; ++k) {
        PathPrimitive p = other.prims.at(storedTurned ? (oFirst + n - 1 - k) % n : (oFirst + k) % n);
        p.p0 += base;
        p.p1 += base;
        if (storedTurned)
            std::swap(p.p0, p.p1);
        piece.append(p);
    }
    QList<PathPrimitive> &prims = path.prims.items;
    if (atStoredEnd) {
        const int joint = prims.last().p1;
        path.verts[joint].setC0(path.verts.at(piece.first().p0).c0());
        piece.first().p0 = joint;
        prims.append(piece);
    } else {
        const int joint = prims.first().p0;
        path.verts[joint].setC1(path.verts.at(piece.last().p1).c1());
        piece.last().p1 = joint;
        for (qsizetype k = piece.size() - 1; k >= 0; --k)
            prims.prepend(piece.at(k));
    }
    // Joining at the joins' start turns the whole path round first.
    const bool nowReversed = winner->atMyEnd ? reversed : !reversed;
    runReversed[&path] = nowReversed;

    // The joins' first and last vertex; closing moves the last primitive's end onto the first
    // vertex, which takes the incoming control point of the vertex it replaces.
    PathPrimitive &head = prims.first();
    PathPrimitive &tail = prims.last();
    const int firstVertex = nowReversed ? tail.p1 : head.p0;
    const int lastVertex = nowReversed ? head.p0 : tail.p1;
    if ((path.verts.at(firstVertex).pos() - path.verts.at(lastVertex).pos()).length() <= kCloseTolerance) {
        if (nowReversed) {
            path.verts[firstVertex].setC0(path.verts.at(lastVertex).c0());
            head.p0 = firstVertex;
        } else {
            path.verts[firstVertex].setC1(path.verts.at(lastVertex).c1());
            tail.p1 = firstVertex;
        }
    }
    path.cacheFlags |= kAllGeometryCaches;
    return true;
}

bool JoinShapes::joinPass(QList<Shape *> list, int progressOffset, QList<Shape *> &out)
{
    ShapeGrid grid;
    grid.build(list, ShapeGrid::EndPoints);
    std::vector<char> closed(static_cast<size_t>(list.size()), 0);
    QHash<Shape *, int> positionOf;
    positionOf.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        closed[static_cast<size_t>(i)] = list.at(i) && list.at(i)->isClosed();
        positionOf.insert(list.at(i), static_cast<int>(i));
    }
    QElapsedTimer timer;
    timer.start();
    qint64 lastUpdate = 0;
    out = list;

    QSet<Shape *> found;
    std::vector<std::pair<int, PathShape *>> candidates;
    for (int pos = 0; pos < out.size();) {
        Shape *s = out.at(pos);
        PathShape *path = joinablePath(s);
        if (!path || closed[static_cast<size_t>(pos)]) {
            ++pos;
            continue;
        }
        if (progress) {
            const qint64 elapsed = timer.elapsed();
            if (elapsed - lastUpdate > progressIntervalMs) {
                lastUpdate = elapsed;
                progress->setValue(progressOffset + pos);
                if (progress->wasCanceled())
                    return false;
            }
        }
        Ends mine;
        if (!endsOf(*path, mine)) {
            ++pos;
            continue;
        }
        const OpenEnd ends[2] = {mine.end, mine.start};
        PathShape *best = nullptr;
        float bestDistance = tolerance;
        float bestTurn = kNoTurn;
        for (const OpenEnd &end : ends) {
            grid.queryPoint(end.p, tolerance, found);
            // The grid answers a set; list order settles exact ties the same way every run.
            candidates.clear();
            for (Shape *c : std::as_const(found))
                if (c != s)
                    if (PathShape *o = joinablePath(c))
                        candidates.emplace_back(positionOf.value(c, -1), o);
            std::sort(candidates.begin(), candidates.end());
            const Point2 outward = (end.p - end.q).normalized();
            for (const auto &[position, o] : candidates) {
                Ends other;
                // Shapes of different layers are never joined.
                if (o->paletteEntry() != path->paletteEntry() || !endsOf(*o, other))
                    continue;
                for (const OpenEnd &e : {other.end, other.start}) {
                    const float d = (end.p - e.p).length();
                    if (!(d <= bestDistance))
                        continue;
                    const float turn = 1.0f - outward.dot((e.q - e.p).normalized());
                    if (d < bestDistance || turn < bestTurn) {
                        best = o;
                        bestDistance = d;
                        bestTurn = turn;
                    }
                }
            }
        }
        if (!best) {
            ++pos;
            continue;
        }
        if (runReversed.contains(s) && best != s
            && (runReversed.contains(best) || ([&] {
                   int oFirst = 0;
                   int oLast = 0;
                   return best->openEnds(oFirst, oLast) && isOneRun(*best, oFirst);
               })())) {
            if (!growInPlace(*path, *best, bestDistance)) {
                ++pos;
                continue;
            }
            grid.remove(best);
            grid.remove(s);
            const int bestPosition = positionOf.value(best, -1);
            if (bestPosition >= 0)
                out[bestPosition] = nullptr;
            positionOf.remove(best);
            release(best);
            // One run: closed exactly when it ends on its first vertex (the full walk of
            // isClosed would cost the path's length on every step).
            closed[static_cast<size_t>(pos)] = path->prims.at(0).p0 == path->prims.at(path->prims.size() - 1).p1;
            grid.add(path, ShapeGrid::EndPoints);
            continue;
        }
        materialize(s);
        materialize(best);
        std::unique_ptr<PathShape> joinedPath = path->joinWith(best, bestDistance, kCloseTolerance);
        if (!joinedPath) {
            ++pos;
            continue;
        }
        grid.remove(best);
        grid.remove(s);
        PathShape *j = joinedPath.release();
        adopt(j);
        noteRun(j);
        out[pos] = nullptr;
        const int bestPosition = positionOf.value(best, -1);
        if (bestPosition >= 0)
            out[bestPosition] = nullptr;
        positionOf.remove(best);
        positionOf.remove(s);
        release(s);
        release(best);
        out[pos] = j;
        positionOf.insert(j, pos);
        closed[static_cast<size_t>(pos)] = j->isClosed();
        grid.add(j, ShapeGrid::EndPoints);
        // The same slot again: the new path grows until no end matches or it closes.
    }
    return true;
}
