#include "document/shapeops/LeafShapeList.h"

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "document/shapeops/ShapeGrid.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"

#include <QApplication>
#include <QHash>
#include <QProgressDialog>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The value after the shape at position of count. In 64 bits: position × span passes the int
// range once a list holds more than some 46,000 paths, and the planner hands over a range the
// size of its list.
int progressValue(int from, int to, qsizetype position, qsizetype count)
{
    const int64_t span = static_cast<int64_t>(to) - from;
    return static_cast<int>(from + static_cast<int64_t>(position) * span / static_cast<int64_t>(count));
}

// Only paths are edited: another kind's outline is generated and would come back unchanged,
// so a primitive of one could never be removed (and the removal's restart would never end).
PathShape *editablePath(Shape *shape)
{
    return shape && shape->kind() == ShapeKind::Path ? static_cast<PathShape *>(shape) : nullptr;
}

struct Candidate
{
    int position;
    PathShape *path;
};

// Moves one end of a primitive to p on a vertex of its own that keeps the control points and
// flag of the vertex it replaces. A point that is that vertex's own position changes nothing,
// and keeping the index keeps the primitive joined to its neighbour there.
void moveEnd(PathShape &path, int primitive, bool start, Point2 p)
{
    PathPrimitive prim = path.prims.at(primitive);
    const int32_t old = start ? prim.p0 : prim.p1;
    PathVertex v = path.verts.at(old);
    if (v.pos() == p)
        return;
    v.setPos(p);
    path.verts.append(v);
    (start ? prim.p0 : prim.p1) = path.verts.size() - 1;
    path.prims[primitive] = prim;
    path.cacheFlags |= ShapeCache::kGeometryChanged;
    path.markOutputDirty();
}

// The overlap removal over one list; see LeafShapeList::removeOverlaps.
class OverlapRemoval
{
public:
    OverlapRemoval(const LeafShapeList &list, float tolerance)
        : shapes(list.shapes), tolerance(tolerance), toleranceSquared(tolerance * tolerance)
    {
        grid.buildFromLeafList(list, ShapeGrid::Bounds);
        positionOf.reserve(shapes.size());
        for (qsizetype i = 0; i < shapes.size(); ++i)
            positionOf.insert(shapes.at(i), static_cast<int>(i));
    }

    // Returns whether the shape at position had an outline path.
    bool processShape(int position)
    {
        Shape *shape = shapes.at(position);
        PathShape *outline = shape ? shape->outlinePath() : nullptr;
        if (!outline)
            return false;
        PathShape *s = editablePath(shape);
        if (!s || s->prims.isEmpty())
            return true;
        collectLaterCandidates(position, *s);
        if (candidates.empty())
            return true;
        for (int l = 0; l < s->prims.size();) {
            if (primitiveLiesInsideCandidate(*s, l))
                l = 0; // s lost l and was renumbered
            else
                ++l;
        }
        return true;
    }

private:
    bool close(Point2 a, Point2 b) const { return (a - b).lengthSquared() < toleranceSquared; }

    void collectLaterCandidates(int position, PathShape &s)
    {
        Rect2 area = s.bounds();
        area.inflate(tolerance);
        grid.queryRect(area, found);
        candidates.clear();
        for (Shape *c : std::as_const(found)) {
            if (c == &s)
                continue;
            const int at = positionOf.value(c, -1);
            if (at <= position)
                continue;
            if (PathShape *path = editablePath(c))
                candidates.push_back({at, path});
        }
        // The grid answers a set; list order makes the outcome independent of hashing.
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate &a, const Candidate &b) { return a.position < b.position; });
    }

    // Compares primitive l of s with every primitive of every later candidate, removing and
    // trimming the candidates' copies. True when l itself lay inside a candidate's primitive
    // and was removed from s.
    bool primitiveLiesInsideCandidate(PathShape &s, int l)
    {
        const Point2 a = s.vertexPos(s.prims.at(l).p0);
        const Point2 b = s.vertexPos(s.prims.at(l).p1);
        for (const Candidate &candidate : candidates) {
            PathShape &f = *candidate.path;
            if (f.prims.isEmpty())
                continue;
            OverlapRecord record{&f, {}};
            bool recordCarriedOut = false;
            for (int m = 0; m < f.prims.size(); ++m) {
                const Point2 c = f.vertexPos(f.prims.at(m).p0);
                const Point2 d = f.vertexPos(f.prims.at(m).p1);
                if ((close(a, c) && close(b, d)) || (close(a, d) && close(b, c))) {
                    record.primitives.append(m);
                    break;
                }
                float sParam = 0.0f;
                float rParam = 0.0f;
                // A zero-length m has no line: the distances come out NaN and fail the test.
                if (!(projectOntoLine(a, c, d, &sParam) < tolerance && projectOntoLine(b, c, d, &rParam) < tolerance))
                    continue;
                const bool sInside = sParam >= 0.0f && sParam <= 1.0f;
                const bool rInside = rParam >= 0.0f && rParam <= 1.0f;
                if ((sParam <= 0.0f && rParam >= 1.0f) || (sParam >= 1.0f && rParam <= 0.0f)) {
                    record.primitives.append(m); // l covers m
                    continue;
                }
                if (sInside && rInside) {
                    if (!record.primitives.isEmpty())
                        LeafShapeList::removePrimitives(record);
                    LeafShapeList::removePrimitives(OverlapRecord{&s, {l}});
                    return true;
                }
                // A partial overlap. A pending record is carried out first and this candidate
                // is left for now, so that no index of the record goes stale under a trim.
                if (!record.primitives.isEmpty()) {
                    LeafShapeList::removePrimitives(record);
                    recordCarriedOut = true;
                    break;
                }
                const Point2 along = d - c;
                if (sParam < 0.0f && rInside)
                    moveEnd(f, m, true, c + along * rParam);
                else if (sInside && rParam > 1.0f)
                    moveEnd(f, m, false, c + along * sParam);
                else if (rParam < 0.0f && sInside)
                    moveEnd(f, m, true, c + along * sParam);
                else if (rInside && sParam > 1.0f)
                    moveEnd(f, m, false, c + along * rParam);
            }
            if (!recordCarriedOut && !record.primitives.isEmpty())
                LeafShapeList::removePrimitives(record);
        }
        return false;
    }

    const QList<Shape *> &shapes;
    const float tolerance;
    const float toleranceSquared;
    ShapeGrid grid;
    QHash<Shape *, int> positionOf;
    QSet<Shape *> found;
    std::vector<Candidate> candidates;
};

// The duplicate search's dialog: shown only when the search outlasts its minimum duration,
// and without a cancel button, since a half-done search has no use.
constexpr int kDuplicateProgressDivisor = 8;
constexpr int kDuplicateProgressEvery = 16;
constexpr int kDuplicateDialogDurationMs = 200;
constexpr int kDialogMinimumWidth = 300;

// Null without a widget application (a command-line import has none).
std::unique_ptr<QProgressDialog> duplicatesDialog(qsizetype records)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    auto dialog = std::make_unique<QProgressDialog>();
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog->setMinimum(0);
    dialog->setMaximum(static_cast<int>(records / kDuplicateProgressDivisor));
    dialog->setMinimumWidth(kDialogMinimumWidth);
    dialog->setMinimumDuration(kDuplicateDialogDurationMs);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setCancelButton(nullptr);
    dialog->setLabelText(QStringLiteral("Comparing shapes..."));
    dialog->setValue(0);
    return dialog;
}

struct SortRecord
{
    Rect2 bounds;
    Shape *shape;
    bool removed; // found to duplicate an earlier record: skipped from then on
};

// The ends and control points of one primitive in document space.
struct PlacedPrimitive
{
    int32_t kind;
    Point2 a, b;       // start and end
    Point2 aOut, bIn;  // outgoing control point at the start, incoming at the end
};

void placePrimitives(const PathShape &path, const Matrix2x3 &m, std::vector<PlacedPrimitive> &out)
{
    out.clear();
    out.reserve(static_cast<size_t>(path.prims.size()));
    for (const PathPrimitive &p : std::as_const(path.prims.items)) {
        const PathVertex &s = path.verts.at(p.p0);
        const PathVertex &e = path.verts.at(p.p1);
        out.push_back({p.T, m.map(s.pos()), m.map(e.pos()), m.map(s.c0()), m.map(e.c1())});
    }
}

struct OverlapCandidate
{
    int position;
    std::vector<PlacedPrimitive> prims;
};

// The overlap detection over one list; see LeafShapeList::detectOverlaps.
class OverlapDetection
{
public:
    OverlapDetection(const LeafShapeList &list, float tolerance)
        : shapes(list.shapes), tolerance(tolerance), toleranceSquared(tolerance * tolerance)
    {
        grid.buildFromLeafList(list, ShapeGrid::Bounds);
        positionOf.reserve(shapes.size());
        for (qsizetype i = shapes.size() - 1; i >= 0; --i)
            positionOf.insert(shapes.at(i), static_cast<int>(i)); // a repeat keeps its first place
    }

    // Returns whether the shape at position had an outline path.
    bool processShape(int position, QList<OverlapRecord> &out)
    {
        Shape *shape = shapes.at(position);
        PathShape *outline = shape ? shape->outlinePath() : nullptr;
        if (!outline)
            return false;
        if (outline->prims.isEmpty())
            return true;
        collectCandidates(*shape);
        if (candidates.empty())
            return true;
        placePrimitives(*outline, shape->worldTransform(), own);
        OverlapRecord record{shape, {}};
        for (size_t j = 0; j < own.size(); ++j)
            if (liesOnCandidate(position, own[j]))
                record.primitives.append(static_cast<int32_t>(j));
        if (!record.primitives.isEmpty())
            out.append(record);
        return true;
    }

private:
    bool close(Point2 a, Point2 b) const { return (a - b).lengthSquared() < toleranceSquared; }

    bool onChord(Point2 p, Point2 c, Point2 d) const
    {
        float t = 0.0f;
        // A zero-length chord has no line: the distance comes out NaN and fails the test.
        return projectOntoLine(p, c, d, &t) < tolerance && t >= 0.0f && t <= 1.0f;
    }

    void collectCandidates(Shape &s)
    {
        Rect2 area = s.bounds();
        area.inflate(tolerance);
        grid.queryRect(area, found);
        candidates.clear();
        for (Shape *c : std::as_const(found)) {
            if (c == &s)
                continue;
            PathShape *o = c->outlinePath();
            if (!o || o->prims.isEmpty())
                continue;
            OverlapCandidate candidate{positionOf.value(c, -1), {}};
            placePrimitives(*o, c->worldTransform(), candidate.prims);
            candidates.push_back(std::move(candidate));
        }
        // The grid answers a set; list order makes the outcome independent of hashing.
        std::sort(candidates.begin(), candidates.end(),
                  [](const OverlapCandidate &a, const OverlapCandidate &b) { return a.position < b.position; });
    }

    // Whether primitive j of the shape at position is to be reported.
    bool liesOnCandidate(int position, const PlacedPrimitive &j) const
    {
        const bool curve = j.kind == PathPrimitive::Cubic;
        for (const OverlapCandidate &c : candidates) {
            for (const PlacedPrimitive &m : c.prims) {
                if (close(j.a, m.a) && close(j.b, m.b)) {
                    if (j.kind != m.kind || (curve && !(close(j.aOut, m.aOut) && close(j.bIn, m.bIn))))
                        continue;
                    // A doubled edge counts in the shape listed first.
                    if (position < c.position)
                        return true;
                    continue;
                }
                if (close(j.a, m.b) && close(j.b, m.a)) {
                    if (j.kind != m.kind || (curve && !(close(j.aOut, m.bIn) && close(j.bIn, m.aOut))))
                        continue;
                    if (position < c.position)
                        return true;
                    continue;
                }
                // A line along another primitive's chord, whatever that primitive's kind.
                if (!curve && onChord(j.a, m.a, m.b) && onChord(j.b, m.a, m.b))
                    return true;
            }
        }
        return false;
    }

    const QList<Shape *> &shapes;
    const float tolerance;
    const float toleranceSquared;
    ShapeGrid grid;
    QHash<Shape *, int> positionOf;
    QSet<Shape *> found;
    std::vector<OverlapCandidate> candidates;
    std::vector<PlacedPrimitive> own;
};

// Sets the dialog's value when it changed.
class ProgressSteps
{
public:
    ProgressSteps(QProgressDialog *dialog, int from, int to, qsizetype count)
        : dialog(dialog), from(from), to(to), count(count)
    {
    }
    void after(qsizetype position)
    {
        if (!dialog)
            return;
        const int value = progressValue(from, to, position, count);
        if (!valueSet || value != lastValue)
            dialog->setValue(value);
        lastValue = value;
        valueSet = true;
    }

private:
    QProgressDialog *dialog;
    int from;
    int to;
    qsizetype count;
    int lastValue = 0;
    bool valueSet = false;
};

} // namespace

void LeafShapeList::addShape(Shape *shape)
{
    if (!shape)
        return;
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            addShape(c);
        return;
    }
    shapes.append(shape);
}

void LeafShapeList::addShapes(const QList<Shape *> &list)
{
    for (Shape *s : list)
        addShape(s);
}

void LeafShapeList::detectDuplicates(float tolerance, QList<Shape *> *kept)
{
    duplicates.clear();
    std::vector<SortRecord> records;
    records.reserve(static_cast<size_t>(shapes.size()));
    for (Shape *s : std::as_const(shapes))
        if (s)
            records.push_back({s->bounds(), s, false});
    std::sort(records.begin(), records.end(), [](const SortRecord &a, const SortRecord &b) {
        const Rect2 &p = a.bounds;
        const Rect2 &q = b.bounds;
        if (p.x != q.x)
            return p.x > q.x;
        if (p.y != q.y)
            return p.y > q.y;
        if (p.width != q.width)
            return p.width > q.width;
        return p.height > q.height;
    });

    std::unique_ptr<QProgressDialog> dialog = duplicatesDialog(static_cast<qsizetype>(records.size()));
    const float reach = 2.0f * tolerance;
    const size_t n = records.size();
    qsizetype live = static_cast<qsizetype>(n);
    int finished = 0;
    for (size_t i = 0; i < n; ++i) {
        if (records[i].removed)
            continue;
        const Rect2 &bi = records[i].bounds;
        PathShape *oi = records[i].shape->outlinePath();
        for (size_t k = i + 1; k < n; ++k) {
            if (records[k].removed)
                continue;
            const Rect2 &bk = records[k].bounds;
            // Sorted by x: every later record lies farther away.
            if (std::fabs(bi.x - bk.x) >= reach)
                break;
            if (!(std::fabs(bi.y - bk.y) < reach))
                continue;
            if (!(std::hypot(bi.width - bk.width, bi.height - bk.height) < reach))
                continue;
            PathShape *ok = records[k].shape->outlinePath();
            if (!oi || !ok || !oi->isDuplicateOf(*ok, tolerance))
                continue;
            duplicates.append(records[k].shape);
            if (kept)
                kept->append(records[i].shape);
            records[k].removed = true;
            --live;
            if (dialog)
                dialog->setMaximum(static_cast<int>(live / kDuplicateProgressDivisor));
        }
        ++finished;
        if (dialog && finished % kDuplicateProgressEvery == 0)
            dialog->setValue(finished / kDuplicateProgressDivisor);
    }
    if (dialog) {
        dialog->setValue(static_cast<int>(live / kDuplicateProgressDivisor));
        dialog->close();
    }
}

QList<Shape *> LeafShapeList::findDuplicates(QList<Shape *> *kept)
{
    detectDuplicates(kDuplicateTolerance, kept);
    return duplicates;
}

void LeafShapeList::detectOverlaps(float tolerance, QProgressDialog *dialog, int from, int to)
{
    overlaps.clear();
    if (shapes.isEmpty())
        return;
    OverlapDetection detection(*this, tolerance);
    ProgressSteps progress(dialog, from, to, shapes.size());
    for (qsizetype i = 0; i < shapes.size(); ++i)
        if (detection.processShape(static_cast<int>(i), overlaps))
            progress.after(i);
}

void LeafShapeList::findOverlaps(QList<OverlapRecord> &out, float tolerance, QProgressDialog *dialog, int from,
                                 int to)
{
    detectOverlaps(tolerance, dialog, from, to);
    out = overlaps;
}

void LeafShapeList::removeOverlaps(float tolerance, QProgressDialog *dialog, int from, int to)
{
    overlaps.clear();
    if (shapes.isEmpty())
        return;
    OverlapRemoval removal(*this, tolerance);
    int lastValue = 0;
    bool valueSet = false;
    const qsizetype count = shapes.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (!removal.processShape(static_cast<int>(i)) || !dialog)
            continue;
        const int value = progressValue(from, to, i, count);
        if (!valueSet || value != lastValue)
            dialog->setValue(value);
        lastValue = value;
        valueSet = true;
    }
}

void LeafShapeList::removeOverlappingLines(float distance, QProgressDialog *dialog, int from, int to)
{
    removeOverlaps(distance, dialog, from, to);
}

void LeafShapeList::removePrimitives(const OverlapRecord &record)
{
    PathShape *path = editablePath(record.shape);
    if (!path || record.primitives.isEmpty())
        return;
    // From the last listed to the first, so that the indices still to come stay valid; the
    // primitive that followed the last one removed then sits at that one's index.
    int following = -1;
    for (qsizetype k = record.primitives.size() - 1; k >= 0; --k) {
        const int index = record.primitives.at(k);
        if (index < 0 || index >= path->prims.size())
            continue;
        path->prims.items.removeAt(index);
        // A start vertex is lowered like a primitive index; compactVertices then keeps it on
        // a vertex the path still uses, or clears it.
        if (path->StartV >= 0 && index <= path->StartV)
            --path->StartV;
        following = index;
    }
    if (following < 0)
        return;
    if (following > 0 && following < path->prims.size())
        path->rotatePrimitives(following);
    path->compactVertices();
    path->cacheFlags |= ShapeCache::kGeometryChanged;
    path->markOutputDirty();
    path->notifyDependents();
}
