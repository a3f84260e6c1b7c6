#pragma once
// An ellipse given by its two radii, centred on the local origin; its outline is four cubics.

#include "document/shapes/PrimitiveShape.h"

class EllipseShape : public PrimitiveShape
{
public:
    EllipseShape();

    int kind() const override { return ShapeKind::Ellipse; }
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override;
    void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                           bool anyFrame) override;
    int propertyCount() const override { return 5; }

protected:
    const char *propertyContext() const override { return "EllipseShape"; }
    void appendOutline(PathShape &outline) const override;
    void appendPointHits(const Matrix2x3 &w, Point2 point, float tolerance, QList<ShapeHit> &hits,
                         int filter) override;

private:
    // Unites m of the sampled outline (four mirrored quarter turns) into r.
    void uniteSamples(const Matrix2x3 &m, Rect2 &r) const;
};
