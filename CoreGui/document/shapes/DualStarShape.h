#pragma once
// A star with two inner rings: each outer point is followed by a vertex at `ratio`, one on
// the second ring at `ratio2`, and another at `ratio`; `bulge` rounds it like the star.

#include "document/shapes/PrimitiveShape.h"

class DualStarShape : public PrimitiveShape
{
public:
    DualStarShape();

    int kind() const override { return ShapeKind::DualStar; }
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override { boundsFromOutline(); }
    void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                           bool anyFrame) override
    {
        if (countsForOutput(anyOutput, anyFrame))
            outputBoundsFromOutline(extra, bounds, started, anyOutput, anyFrame);
    }
    int propertyCount() const override { return 9; }

    float ratio = 0.4f;
    float ratio2 = 0.7f;
    float bulge = 0.0f;
    int32_t points = 5; // any value from a file is kept; the editors offer 3 to 40

protected:
    const char *propertyContext() const override { return "DualStarShape"; }
    void appendOutline(PathShape &outline) const override;
    void finishOutline(PathShape &outline) override { refreshOutlineBounds(outline, transform); }
    void appendPointHits(const Matrix2x3 &w, Point2 point, float tolerance, QList<ShapeHit> &hits,
                         int filter) override
    {
        outlineVertexHits(w, point, tolerance, hits, filter);
    }
    bool nearestOnChords() const override { return true; }
    bool kindPropertyInfo(int id, ShapePropertyInfo &info) const override;
    bool getKindFloat(int id, float &value) const override;
    bool setKindFloat(int id, float value) override;
    bool getKindInt(int id, int &value) const override;
    bool setKindInt(int id, int value) override;
};
