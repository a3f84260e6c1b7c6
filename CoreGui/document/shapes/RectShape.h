#pragma once
// A rectangle centred on the local origin, with sharp, rounded (radius > 0) or concave
// quarter-circle (radius < 0) corners.

#include "document/shapes/PrimitiveShape.h"

class RectShape : public PrimitiveShape
{
public:
    RectShape();

    int kind() const override { return ShapeKind::Rect; }
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override;
    void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                           bool anyFrame) override;
    int propertyCount() const override { return 6; }

    // Limits r to the half sizes as they are now; later size changes do not re-clamp.
    void setCornerRadiusClamped(float r);

    float cornerRadius = 0.0f;

protected:
    const char *propertyContext() const override { return "RectangleShape"; }
    void appendOutline(PathShape &outline) const override;
    void finishOutline(PathShape &outline) override { copyBoundsToOutline(outline); }
    void appendPointHits(const Matrix2x3 &w, Point2 point, float tolerance, QList<ShapeHit> &hits,
                         int filter) override;
    bool kindPropertyInfo(int id, ShapePropertyInfo &info) const override;
    bool getKindFloat(int id, float &value) const override;
    bool setKindFloat(int id, float value) override;
};
