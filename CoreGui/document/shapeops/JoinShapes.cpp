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
#include "document/undo/UndoStack.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProgressDialog>

#include <algorithm>
#include <utility>

namespace {

constexpr float kNoTurn = 1e23f; // above any turn, so the first candidate within reach wins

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
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Join shapes"));
    stack.push(new UndoChangeSelection(selection));
    stack.push(new UndoAddNewShapes(newShapes, array, true));
    stack.push(new UndoDeleteShapes(consumed, false, true));
    stack.endGroup();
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
        int first = 0;
        int last = 0;
        if (!path->openEnds(first, last)) {
            ++pos;
            continue;
        }
        const Matrix2x3 m = path->worldTransform();
        const OpenEnd ends[2] = {pathEnd(*path, m, last), pathStart(*path, m, first)};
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
                int oFirst = 0;
                int oLast = 0;
                // Shapes of different layers are never joined.
                if (o->paletteEntry() != path->paletteEntry() || !o->openEnds(oFirst, oLast))
                    continue;
                const Matrix2x3 om = o->worldTransform();
                const OpenEnd theirs[2] = {pathEnd(*o, om, oLast), pathStart(*o, om, oFirst)};
                for (const OpenEnd &e : theirs) {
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
        std::unique_ptr<PathShape> joinedPath = best ? path->joinWith(best, bestDistance, kCloseTolerance) : nullptr;
        if (!joinedPath) {
            ++pos;
            continue;
        }
        grid.remove(best);
        grid.remove(s);
        PathShape *j = joinedPath.release();
        adopt(j);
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
