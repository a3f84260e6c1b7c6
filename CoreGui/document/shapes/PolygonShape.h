#pragma once
// A regular polygon inscribed in the ellipse of the half sizes, centred on the local origin,
// with an edge across the local +y axis.

#include "document/shapes/PrimitiveShape.h"

class PolygonShape : public PrimitiveShape
{
public:
    PolygonShape();

    int kind() const override { return ShapeKind::Polygon; }
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override;
    void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                           bool anyFrame) override;
    int propertyCount() const override { return 6; }

    // Vertex i of n (local), the outline's formula.
    Point2 vertexAt(int i, int n) const;
    // The number of outline vertices: sides, or 0 when not positive or beyond what an outline
    // may hold.
    int vertexCount() const { return boundedVertexCount(sides, 1, false); }

    int32_t sides = 6; // any value from a file is kept; the editors offer 3 to 40

protected:
    const char *propertyContext() const override { return "PolygonShape"; }
    void appendOutline(PathShape &outline) const override;
    void finishOutline(PathShape &outline) override { copyBoundsToOutline(outline); }
    void appendPointHits(const Matrix2x3 &w, Point2 point, float tolerance, QList<ShapeHit> &hits,
                         int filter) override
    {
        outlineVertexHits(w, point, tolerance, hits, filter);
    }
    bool nearestOnChords() const override { return true; }
    bool kindPropertyInfo(int id, ShapePropertyInfo &info) const override;
    bool getKindInt(int id, int &value) const override;
    bool setKindInt(int id, int value) override;

private:
    void unitePoints(const Matrix2x3 &m, Rect2 &r) const;
};
