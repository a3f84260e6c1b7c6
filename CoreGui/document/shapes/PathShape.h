#pragma once
// A path: primitives (lines and cubics) that refer by index into a vertex list. Every other
// kind reduces to paths; importers, editing tools and the cut planner work on them. Both
// lists may share storage with equal lists of other paths through the document's pools.

#include "document/shapes/PooledLists.h"
#include "document/shapes/Shape.h"

#include <cstdint>
#include <memory>

class LaserDocument;
class RasterRows;
struct CubicBezier;

class PathShape : public Shape
{
public:
    // plannerFlags bits. A copy (clone, tab gaps) keeps all but isOffsetFill, which only the
    // offset-fill stage sets on the path it makes; the constructor clears the lowest three.
    enum : uint8_t {
        rasterScanOutput = 0x01,
        isOffsetFill = 0x02,
        oddNestingDepth = 0x04,
        secondTreeMark = 0x08,
    };
    // tabPiece bit: a piece cut from a path at its tabs.
    static constexpr uint8_t kTabPiece = 0x01;

    PathShape();
    ~PathShape() override;

    // --- Shape interface. ---
    int kind() const override { return ShapeKind::Path; }
    PathShape *outlinePath() override { return this; }
    bool isClosed() override;
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override;
    void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                           bool anyFrame) override;
    bool intersectsRect(const Rect2 &rect, bool includeHidden) override;
    bool hitTest(Point2 point, float tolerance, Shape **hit, bool includeHidden) override;
    void collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter) override;
    bool isFillable() override { return isClosed(); }

    // --- Storage. ---
    // Interns both lists in the document's pools while the document shares geometry.
    void shareGeometry(LaserDocument &document);
    // Start, start c0, end c1, end (local) of a cubic; false and out untouched for a line.
    bool bezierAt(int primitive, CubicBezier &out) const;
    bool hasOnlyLines() const;
    // Primitive ends (p0 and p1 separately) that name the vertex.
    int vertexUseCount(int vertex) const;
    // Every p0/p1 names a vertex of this path: the readers call it on lists taken over by id.
    bool hasValidIndices() const { return prims.indicesWithin(verts.size()); }
    int primCount() const { return prims.size(); }
    // What the output readers walk: the primitive count, or for a path holding raster rows the
    // burns they hold.
    int outputPrimCount() const;
    // Where the first primitive (or burn) starts, local; the path must have one.
    Point2 outputStart() const;
    int vertCount() const { return verts.size(); }
    Point2 vertexPos(int i) const { return verts.at(i).pos(); }

    // --- Builders (local coordinates; continue from the last vertex where they can). ---
    void addLine(Point2 from, Point2 to);
    void addCurve(Point2 start, Point2 control1, Point2 control2, Point2 end);
    void addArc(Point2 from, Point2 to, Point2 centre, float radius, float startAngle,
                float endAngle, bool clockwise);
    // height: signed height of the arc over the chord; 0 gives a line.
    void addBulge(Point2 from, Point2 to, float height);
    // Appends the other's vertices and primitives untransformed; the caller marks changes.
    void appendPath(const PathShape &other);
    void insertVertex(const PathVertex &vertex, int index);
    // Empties both lists and frees their memory, and lets go of the rows; the pool references stay.
    void clearGeometry();
    // Maps the vertices through `transform` and resets it. Mode 1 keeps a pure translation.
    void bakeTransform(int mode);

    // --- Measuring and containment (world coordinates unless noted). ---
    // Positive for counter-clockwise order (y up); 0 below two primitives. transform null:
    // the world transform.
    float signedArea(const Matrix2x3 *transform = nullptr) const;
    double length(const Matrix2x3 *transform = nullptr) const;
    // Whether the chord lengths add up to at least `length`.
    bool lengthReaches(float length) const;
    // Whether the point just beside the primitive's midpoint lies inside (local positions).
    bool insideAtPlusY(int primitive);
    bool insideAtPlusX(int primitive);
    bool insideAtMinusX(int primitive);
    bool insideAtMinusY(int primitive);
    // Whether other lies inside this path (curves and edges exact).
    bool encloses(PathShape &other);
    // The containment-tree variant: local coordinates, primitives taken as segments.
    bool enclosesPolygon(PathShape &other, bool skipEdgeTest);
    bool projectionSignsAgree(PathShape &other, bool checkBounds);
    // Same primitives within tolerance on each axis, either direction, any starting primitive.
    bool isDuplicateOf(const PathShape &other, float tolerance) const;
    // Local; lines only, no turn sharper than a right angle.
    bool allTurnsAtLeastRightAngle() const;

    // --- Editing (local coordinates unless noted; PathEdit.cpp). ---
    bool isCompound() const;
    bool allSubpathsClosed();
    // The first primitive that does not continue its cyclic predecessor, and that predecessor.
    bool openEnds(int &first, int &last) const;
    bool openEndPrimitive(int vertex, int &primitive) const;
    bool closeGaps(float tolerance, bool average);
    // Appends one new path per run; the list's owner owns them.
    void splitSubpaths(QList<Shape *> &out);
    void compactVertices();
    bool chainPrimitives();
    void reverse();
    void rotatePrimitives(int count);
    // False, and the path unchanged, for a vertex that primitives besides the one ending and
    // the one starting there name.
    bool deleteVertex(int vertex, int &inPrim, int &outPrim, PathVertex &removedVertex,
                      QList<PathPrimitive> &removedPrims);
    void restoreVertex(int vertexIndex, int inPrim, int outPrim, const PathVertex &vertex,
                       const QList<PathPrimitive> &removedPrims, int startV);
    // A new path (in this path's parent coordinates); neither input changes.
    std::unique_ptr<PathShape> joinWith(PathShape *other, float tolerance, float closeTolerance);
    std::unique_ptr<PathShape> joinPaths(PathShape *other, int thisPrim, int thisEnd, int otherPrim,
                                         int otherEnd, float closeTolerance);
    void subdivide(float maxLength);
    bool simplify(float minLength);

    // --- Curve fitting (PathFit.cpp); true when the lists changed. ---
    bool LineFit(float tolerance);
    bool fitArcs(float tolerance);

    // The edge rule test for containsPoint: crossings and on-edge events of this path's
    // primitives in world coordinates. Shape::containsPoint builds on it.
    bool containsPointWorld(Point2 p, bool *onEdge);

    // --- Output preparation: start choice, leads, cutting by a shape, tab gaps. ---
    int nearestStartPrimitive(const Point2 &point);
    void addLeadInOut(bool atStart, bool atEnd, float length, float angle, int style);
    // *inside / *outside may be this path itself (it lies wholly on one side); only results
    // other than this path belong to the caller.
    bool splitByShape(Shape *cutter, Shape **inside, Shape **outside);
    QList<float> tabCutLengths(float tabWidth);
    // The pieces and the paths below are new and belong to the caller.
    QList<PathShape *> splitAtTabs(float tabSize, float tabCutPower, float pulseWidth);
    PathShape *withTabGaps(float tabSize, float tabCutPower, float pulseWidth);
    PathShape *withPerforatedTabGaps(float tabSize, float tabCutPower, float pulseWidth, float onLength,
                                     float offLength, float firstOnLength);
    PathShape *perforated(float onLength, float offLength, float firstOnLength);

    // --- The record. ---
    PooledPrimList prims;  // in cutting order
    PooledVertexList verts;
    // A raster output may hold its burns as compact rows instead of the two lists, which then
    // stay empty; RasterBurnCursor reads either. Copies share the record, which never changes.
    std::shared_ptr<const RasterRows> rasterRows;
    // Puts a raster output held as rows back into the two lists, with the indices the rows read
    // back as, and drops the rows: for the stages that edit an output's vertices or primitives.
    // Nothing happens to a path that holds no rows.
    void expandRasterRows();
    int32_t StartV = -1;   // vertex the cut starts at, -1 for none
    int32_t Direction = 0; // non-zero: cut in reverse order
    uint8_t plannerFlags = 0;
    float scanAngle = 0.0f; // degrees, raster-scan output
    int32_t plannerIndex = -1;
    uint8_t tabPiece = 0;
    uintptr_t plannerData = 0; // planner scratch; not copied

    // Cutting by a cutter outline (document coordinates throughout).
    // Whether every vertex and handle of other lies on the same side of every line and
    // handle leg of this path: for a convex outline, other lies inside it. With checkBounds
    // this path's bounds must hold other's first.
    bool overlaps(PathShape &other, bool checkBounds);
    // Lines only, and no two consecutive segments (the last followed by the first) turn by
    // less than a right angle.
    bool sharpCornersOnly() const { return allTurnsAtLeastRightAngle(); }
    // splitByShape with a cutter path: true, with two new paths, when parts lie on both sides.
    bool splitByCutter(const PathShape &cutter, Shape **inside, Shape **outside);

private:
    // allSubpathsClosed for a path holding raster rows (two burns or more).
    bool rasterSubpathsClosed();
};
