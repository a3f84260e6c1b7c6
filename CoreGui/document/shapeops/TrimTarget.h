#pragma once
// The stretch of a path between the two crossings nearest a pointed position, and its removal
// as one undo step, the way scissors snip a line between two crossings. Owned by the tool that
// points; it holds pointers to document shapes only.

#include "core/geometry/Point2.h"

#include <QList>
#include <QSet>

struct Matrix2x3;
class PathShape;
struct Rect2;
class Shape;

// Every non-group member of the group, depth first in member order.
QList<Shape *> collectLeafShapes(Shape *group);

class TrimTarget
{
public:
    static constexpr float kDefaultTolerance = 0.05f; // mm

    // A cut point on a primitive of the target path.
    struct Hit
    {
        int primitive;
        float t;       // on the primitive; an end stays on its own primitive
        Point2 pos;    // document
        Shape *source; // the top-level shape it came from
        double offset() const;
    };

    void clear();
    // Finds the segment around (primitive, t) of the shape; true when there is one.
    bool build(Shape *shape, int primitive, float t);
    // Trims what the last build found, joining the pieces to what they were cut against when
    // join is set. Nothing unless that build answered true.
    void update(bool join);
    // Adds every crossing of the candidate's outline (members of a group one by one) with the
    // primitive of `path` to `store`, credited to `source`; how many it added. A path other than
    // the target's outline is placed by its own document transform.
    int collectCrossings(Shape *candidate, Shape *source, const PathShape &path, int primitive,
                         QList<Hit> &store) const;
    // The crossings of `store` on the primitive, in store order.
    static QList<Hit> crossingsOf(const QList<Hit> &store, int primitive);
    void trimPath(PathShape *path, int hitRunIndex, float tStart, Point2 startPoint, int startRunIndex, float tEnd,
                  Point2 endPoint, int endRunIndex, const QList<int> &run, bool closed, bool join);

    float tolerance = kDefaultTolerance;
    Shape *target = nullptr; // not owned
    PathShape *path = nullptr;
    QList<int> run;
    bool closed = false;
    QSet<Shape *> hitShapes;
    Point2 startPoint;
    Point2 endPoint;
    int hitRunIndex = -1;
    int startRunIndex = -1;
    int endRunIndex = -1;
    float tStart = 0.0f;
    float tEnd = 0.0f;
    QList<Hit> hits; // of the last build

private:
    Matrix2x3 placementOf(const PathShape &targetPath) const;
    static bool primitiveBounds(const PathShape &path, int primitive, Rect2 &out);
    int intersectPrimitive(Shape *other, Shape *source, const PathShape &path, int primitive, const Rect2 &bounds,
                           QList<Hit> &out) const;
    int intersectMember(Shape *member, Shape *source, const PathShape &path, int primitive, const Rect2 &bounds,
                        QList<Hit> &out) const;
    int intersectPath(PathShape &other, Shape *owner, Shape *source, const PathShape &path, int primitive,
                      const Rect2 &bounds, QList<Hit> &out) const;

    bool built = false; // the last build found a segment
};
