#pragma once
// A star inscribed in the ellipse of the half sizes: outer points alternating with an inner
// ring at `ratio` of the outer one, the first point on the local -y axis; `bulge` rounds it.

#include "document/shapes/PrimitiveShape.h"

class StarShape : public PrimitiveShape
{
public:
    StarShape();

    int kind() const override { return ShapeKind::Star; }
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override { boundsFromOutline(); }
    void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                           bool anyFrame) override
    {
        if (countsForOutput(anyOutput, anyFrame))
            outputBoundsFromOutline(extra, bounds, started, anyOutput, anyFrame);
    }
    int propertyCount() const override { return 8; }

    // The star outlines: vertexCount vertices around the ellipse of (hw, hh), vertex i at the
    // ring factor ringFactors[i % ringPeriod]; even vertices carry tangent handles when bulge
    // is not 0, odd ones handles towards their neighbours' (all primitives curves then).
    static void appendStarOutline(PathShape &outline, float hw, float hh, int vertexCount,
                                  const float *ringFactors, int ringPeriod, float bulge);
    // The property records both star kinds share (points, bulge, ratio) in the given
    // translation context.
    static bool starPropertyInfo(const char *context, int id, ShapePropertyInfo &info);
    // The property accessors for those shared fields; false for any other id.
    static bool getStarFloat(int id, float bulge, float ratio, float &value);
    static bool setStarFloat(int id, float value, float &bulge, float &ratio);
    static bool getStarInt(int id, int32_t points, int &value);
    static bool setStarInt(int id, int value, int32_t &points);

    float ratio = 0.4f;
    float bulge = 0.0f;
    int32_t points = 5; // any value from a file is kept; the editors offer 3 to 40

protected:
    const char *propertyContext() const override { return "StarShape"; }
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
