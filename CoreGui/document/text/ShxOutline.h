#pragma once
// The strokes of SHX glyphs as lines and circular arcs in font units, with one transform on
// top (scale, italic shear). The renderer records exactly the builder calls a path takes
// (addLine, addArc, addBulge), so the same strokes can be replayed into a PathShape.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QList>

struct ShxStroke
{
    enum Kind : quint8 { Line, Arc, Bulge };

    Kind kind = Line;
    Point2 from;
    Point2 to;
    // Arc: as given to addArc. Bulge: `height` is the signed height over the chord.
    Point2 centre;
    float radius = 0.0f;
    float startAngle = 0.0f;
    float endAngle = 0.0f;
    bool clockwise = false;
    float height = 0.0f;
};

// A stroke reduced to a circular arc: centre, radius, start angle and signed sweep (radians,
// positive counter-clockwise). A sweep of 0 means a straight line from `from` to `to`.
struct ShxArcGeometry
{
    Point2 from;
    Point2 to;
    Point2 centre;
    float radius = 0.0f;
    float startAngle = 0.0f;
    float sweep = 0.0f;
};

class ShxOutline
{
public:
    // Same rules as the path builders: nothing when from equals to; an arc sweeps from the start
    // angle to the end angle in its direction, a full turn when they are equal.
    void addLine(Point2 from, Point2 to);
    void addArc(Point2 from, Point2 to, Point2 centre, float radius, float startAngle,
                float endAngle, bool clockwise);
    // height: signed height of the arc over the chord, positive for a counter-clockwise arc.
    void addBulge(Point2 from, Point2 to, float height);

    const QList<ShxStroke> &strokes() const { return m_strokes; }
    bool isEmpty() const { return m_strokes.isEmpty(); }

    const Matrix2x3 &transform() const { return m_transform; }
    void setTransform(const Matrix2x3 &m) { m_transform = m; }

    // Tight bounds of the transformed strokes; a zero-size rectangle at (0, 0) when empty.
    Rect2 bounds() const;

    // Each transformed stroke as a polyline: a line as its two ends, an arc sampled in
    // `stepsPerArc` equal angle steps from exactly `from` to exactly `to`.
    QList<QList<Point2>> polylines(int stepsPerArc) const;

    // The circle (or line) a stroke describes, in font units.
    static ShxArcGeometry arcGeometry(const ShxStroke &s);

private:
    QList<ShxStroke> m_strokes;
    Matrix2x3 m_transform;
};
