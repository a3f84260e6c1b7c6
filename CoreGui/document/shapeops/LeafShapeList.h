#pragma once
// The working list of the shape operations: the leaf shapes of what the caller hands in (a group
// stands for its members), and the results of the last duplicate and overlap detection. A plain
// value on the caller's stack; it holds pointers only and owns no shape.

#include <QList>

#include <cstdint>

class QProgressDialog;
class Shape;

// Primitives of one shape's outline path that overlap lines of other shapes.
struct OverlapRecord
{
    Shape *shape = nullptr;     // not owned
    QList<int32_t> primitives;  // indices into the outline path, ascending
};

class LeafShapeList
{
public:
    // The tolerance of the duplicate and overlap commands, mm.
    static constexpr float kDuplicateTolerance = 0.025f;

    // Appends the shape, or for a group each of its members, recursively.
    void addShape(Shape *shape);
    void addShapes(const QList<Shape *> &list);

    // Fills duplicates with every shape whose outline repeats that of another listed shape
    // within tolerance (either direction, any start), the first in bounds order staying. With
    // kept given, appends for each duplicate the shape it repeats, so both lists stay parallel.
    // Shows a short-lived progress dialog without a cancel button when widgets exist.
    void detectDuplicates(float tolerance, QList<Shape *> *kept);
    // detectDuplicates at the shape operations' own tolerance; a copy of duplicates.
    QList<Shape *> findDuplicates(QList<Shape *> *kept);

    // Fills overlaps with the primitives that lie on a primitive of another listed shape
    // (document coordinates, curves with both control points): a doubled edge in the shape
    // listed first, a line on a longer one in the line's shape. Reports progress between from
    // and to when a dialog is given, and does not poll its cancel button.
    void detectOverlaps(float tolerance, QProgressDialog *dialog, int from, int to);
    // detectOverlaps, then a copy of overlaps.
    void findOverlaps(QList<OverlapRecord> &out, float tolerance, QProgressDialog *dialog, int from, int to);

    // Deletes and trims the stretches of the listed paths that run along a line of a path
    // listed earlier, within tolerance, so that every stretch is cut once. Works on the paths'
    // own vertex coordinates with every primitive taken as its chord; later paths give way to
    // earlier ones except where a primitive lies wholly inside one of a later path. Paths may
    // be left with fewer than two vertices; the caller deletes those. Reports progress between
    // from and to when a dialog is given, and does not poll its cancel button.
    void removeOverlaps(float tolerance, QProgressDialog *dialog, int from, int to);
    // The cut planner's entry: removeOverlaps on the list's paths.
    void removeOverlappingLines(float distance, QProgressDialog *dialog, int from, int to);

    // Deletes the record's primitives from its path (paths only), lets the path start right
    // after the gap it cuts, merges identical vertices and marks the path changed. The start
    // vertex stays a vertex of the path, or -1.
    static void removePrimitives(const OverlapRecord &record);

    QList<Shape *> shapes;          // leaves only, never a group
    QList<Shape *> duplicates;      // filled by duplicate detection
    QList<OverlapRecord> overlaps;  // filled by overlap detection; removal leaves it empty
};
