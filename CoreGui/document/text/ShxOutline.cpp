/*
 * Records glyph strokes as they are given and works out their geometry only when asked.
 * arcGeometry turns a line, arc or bulge into one form, a circle with a signed sweep, and both
 * bounds and polylines build on it. They compute in font units and map the resulting points
 * through m_transform last, so the transform can be replaced without touching the strokes.
 */
#include "document/text/ShxOutline.h"

#include "core/geometry/Units.h"

#include <cmath>

namespace {
// One full turn as the path builders write it (2π rounded to float).
using geom::kTwoPi;
// A sweep this small is drawn as a straight line, as the arc flattener does.
constexpr float kMinSweep = 1e-5f;

// Angle a lies within the sweep that starts at `start` (either direction).
bool angleInSweep(double a, double start, double sweep)
{
    const double turn = geom::kTwoPiD;
    // Distance from the start, measured in the sweep's own direction and brought into one turn.
    // With a start of 350°, a sweep of 20° and a = 5°, d is -345°, becomes 15° and lies inside.
    double d = sweep >= 0 ? a - start : start - a;
    d = std::fmod(d, turn);
    if (d < 0)
        d += turn;
    return d <= std::fabs(sweep);
}
} // namespace

void ShxOutline::addLine(Point2 from, Point2 to)
{
    if (from == to)
        return;
    ShxStroke s;
    s.kind = ShxStroke::Line;
    s.from = from;
    s.to = to;
    m_strokes.append(s);
}

void ShxOutline::addArc(Point2 from, Point2 to, Point2 centre, float radius, float startAngle,
                        float endAngle, bool clockwise)
{
    if (from == to)
        return;
    ShxStroke s;
    s.kind = ShxStroke::Arc;
    s.from = from;
    s.to = to;
    s.centre = centre;
    s.radius = radius;
    s.startAngle = startAngle;
    s.endAngle = endAngle;
    s.clockwise = clockwise;
    m_strokes.append(s);
}

void ShxOutline::addBulge(Point2 from, Point2 to, float height)
{
    // A flat bulge must become a line here, since arcGeometry divides by the height.
    if (height == 0.0f) {
        addLine(from, to);
        return;
    }
    if (from == to)
        return;
    ShxStroke s;
    s.kind = ShxStroke::Bulge;
    s.from = from;
    s.to = to;
    s.height = height;
    m_strokes.append(s);
}

ShxArcGeometry ShxOutline::arcGeometry(const ShxStroke &s)
{
    ShxArcGeometry g;
    g.from = s.from;
    g.to = s.to;
    if (s.kind == ShxStroke::Line)
        return g;

    float startAngle = s.startAngle;
    float endAngle = s.endAngle;
    bool clockwise = s.clockwise;
    Point2 centre = s.centre;
    float radius = s.radius;
    if (s.kind == ShxStroke::Bulge) {
        const float h = s.height;
        const float absH = std::fabs(h);
        const float chord = (s.to - s.from).length();
        const Point2 mid = (s.from + s.to) * 0.5f;
        const Point2 u = (s.from - mid).normalized();
        // Circle through both ends with the given height over the chord: a chord of 8 and a height
        // of 2 give (4 + 16) / 4 = 5, with the centre 3 from the chord's middle. Above a half
        // circle, radius - absH turns negative and the centre moves to the arc's own side.
        radius = (h * h + (chord / 2) * (chord / 2)) / (2 * absH);
        const Point2 n = h < 0 ? Point2(-u.y, u.x) : Point2(u.y, -u.x);
        centre = mid + n * (radius - absH);
        startAngle = std::atan2(s.from.y - centre.y, s.from.x - centre.x);
        endAngle = std::atan2(s.to.y - centre.y, s.to.x - centre.x);
        clockwise = h < 0;
    }

    float sweep = endAngle - startAngle;
    // The angles alone do not tell which way round the arc goes, so the sign is forced to match
    // the direction. Counter-clockwise from 170° to -170° gives -340°, then 20°.
    if (clockwise && sweep >= 0)
        sweep -= kTwoPi;
    else if (!clockwise && sweep <= 0)
        sweep += kTwoPi;
    sweep = std::fmax(-kTwoPi, std::fmin(kTwoPi, sweep));
    // The sweep in g is still 0 here, which callers read as a straight line.
    if (std::fabs(sweep) <= kMinSweep)
        return g;
    g.centre = centre;
    g.radius = radius;
    g.startAngle = startAngle;
    g.sweep = sweep;
    return g;
}

Rect2 ShxOutline::bounds() const
{
    if (m_strokes.isEmpty())
        return Rect2::atPoint({0.0f, 0.0f});
    const Matrix2x3 &m = m_transform;
    Rect2 r = Rect2::atPoint(m.map(m_strokes.first().from));
    // Where the transformed circle is extreme in x and in y.
    const double ax = std::atan2(m.m21, m.m11);
    // These are the angles where the derivative of the mapped x or y is zero. Without a transform
    // they are 0° and 180° for x, 90° and 270° for y.
    const double ay = std::atan2(m.m22, m.m12);
    const double candidates[4] = {ax, ax + geom::kPiD, ay, ay + geom::kPiD};
    for (const ShxStroke &s : m_strokes) {
        r.uniteWithPoint(m.map(s.from));
        r.uniteWithPoint(m.map(s.to));
        const ShxArcGeometry g = arcGeometry(s);
        if (g.sweep == 0.0f)
            continue;
        for (double a : candidates) {
            // A circle's extreme counts only if the arc reaches it; otherwise the box would cover
            // the whole circle.
            if (!angleInSweep(a, g.startAngle, g.sweep))
                continue;
            const Point2 p(g.centre.x + g.radius * static_cast<float>(std::cos(a)),
                           g.centre.y + g.radius * static_cast<float>(std::sin(a)));
            r.uniteWithPoint(m.map(p));
        }
    }
    return r;
}

QList<QList<Point2>> ShxOutline::polylines(int stepsPerArc) const
{
    const int steps = stepsPerArc < 1 ? 1 : stepsPerArc;
    QList<QList<Point2>> out;
    out.reserve(m_strokes.size());
    for (const ShxStroke &s : m_strokes) {
        QList<Point2> line{m_transform.map(s.from)};
        const ShxArcGeometry g = arcGeometry(s);
        if (g.sweep != 0.0f) {
            // Only the inner points are computed; the ends come from the stroke, so rounding opens
            // no gap between joined strokes. Four steps over 90° add points at 22.5°, 45° and
            // 67.5°, five points in all.
            for (int i = 1; i < steps; ++i) {
                const double a = g.startAngle + static_cast<double>(g.sweep) * i / steps;
                const Point2 p(g.centre.x + g.radius * static_cast<float>(std::cos(a)),
                               g.centre.y + g.radius * static_cast<float>(std::sin(a)));
                line.append(m_transform.map(p));
            }
        }
        line.append(m_transform.map(s.to));
        out.append(line);
    }
    return out;
}
