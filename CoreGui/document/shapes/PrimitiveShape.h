#pragma once
// What the five parametric kinds (ellipse, rectangle, polygon, star, dual star) share: half
// sizes in a local frame centred on the origin, a generated outline path kept as a cache
// (owned, rebuilt in place when the parameters change), Width/Height properties and the
// skeleton of their snap hits.

#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <memory>

class PrimitiveShape : public Shape
{
public:
    ~PrimitiveShape() override;

    PathShape *outlinePath() override;
    bool isClosed() override { return true; }
    void collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter) override;
    bool propertyInfo(int id, ShapePropertyInfo &info) const override;
    bool getFloatProperty(int id, float &value) const override;
    bool getIntProperty(int id, int &value) const override;
    bool setFloatProperty(int id, float value) override;
    bool setIntProperty(int id, int value) override;
    bool supportsTabs() const override { return true; }
    bool isFillable() override { return true; }
    // Keeps the outline's transform in step before the base tells the dependants.
    void notifyDependents() override;

    // Ids of the properties the five kinds add after the base ones.
    enum : int {
        WidthProperty = 3,
        HeightProperty = 4,
        KindProperty5 = 5, // corner radius, sides or points
        BulgeProperty = 6,
        RatioProperty = 7,
        Ratio2Property = 8,
    };

    // Generated outlines stop here: a side or point count that would need more vertices
    // (from a damaged file, say) gives an empty outline instead of exhausting memory.
    static constexpr int kMaxGeneratedVertices = 1 << 20;

    float halfWidth = 0.0f;  // for the ellipse its x radius
    float halfHeight = 0.0f; // for the ellipse its y radius
    std::unique_ptr<PathShape> cachedOutline; // local coordinates

protected:
    PrimitiveShape();

    // The translation context of the kind's property names.
    virtual const char *propertyContext() const = 0;
    // Appends the kind's vertices and primitives to the emptied outline.
    virtual void appendOutline(PathShape &outline) const = 0;
    // The kind's last step of an outline rebuild (bounds handed to the outline).
    virtual void finishOutline(PathShape &outline) { Q_UNUSED(outline) }
    // Step 3 of collectHits: the kind's vertex and midpoint hits, points mapped by w.
    virtual void appendPointHits(const Matrix2x3 &w, Point2 point, float tolerance,
                                 QList<ShapeHit> &hits, int filter) = 0;
    // Whether nearest-point hits take every primitive as the segment between its ends.
    virtual bool nearestOnChords() const { return false; }
    // Kind properties from id 5 on; the record already holds the length defaults.
    virtual bool kindPropertyInfo(int id, ShapePropertyInfo &info) const;
    virtual bool getKindFloat(int id, float &value) const;
    virtual bool setKindFloat(int id, float value);
    virtual bool getKindInt(int id, int &value) const;
    virtual bool setKindInt(int id, int value);

    // The base state, the half sizes and a copy of a built outline, for clone.
    void copyPrimitiveTo(PrimitiveShape &copy) const;
    // The world transform followed by extra (when given).
    Matrix2x3 outputTransform(const Matrix2x3 *extra) const;
    // Hands the outline a transform; its position-derived caches follow.
    static void placeOutline(PathShape &outline, const Matrix2x3 &m);
    // Rectangle and polygon: the outline takes this shape's bounds.
    void copyBoundsToOutline(PathShape &outline);
    // Star and dual star: the outline's own bounds at the given transform.
    void refreshOutlineBounds(PathShape &outline, const Matrix2x3 &m);
    // Star and dual star: bounds, output bounds and vertex hits through the built outline.
    void boundsFromOutline();
    void outputBoundsFromOutline(const Matrix2x3 *extra, Rect2 &bounds, bool &started,
                                 bool anyOutput, bool anyFrame);
    void outlineVertexHits(const Matrix2x3 &w, Point2 point, float tolerance,
                           QList<ShapeHit> &hits, int filter);
    // A point hit (index -1, no shape) when q lies within tolerance of point.
    static void addPointHit(QList<ShapeHit> &hits, Point2 q, int kind, Point2 point, float tolerance);
    // A vertex count for `count` copies of a `perStep`-vertex pattern, 0 when count is not
    // positive or the outline would pass kMaxGeneratedVertices (logged when log is set).
    static int boundedVertexCount(int count, int perStep, bool log);
    // The property setters' common tail: dependants, content change, bounds.
    void propertyChanged();

private:
    void rebuildOutline();
};
