#include "ui/mainwindow/PrintAndCutTransform.h"

#include <cmath>

namespace {

// The steps of Matrix2x3 in double precision: the targets lie hundreds of millimetres from the
// origin, where a float chain of five steps would lose several micrometres before the result
// is rounded once to the transform's floats.
struct Steps
{
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0, dx = 0.0, dy = 0.0;

    void translate(double x, double y)
    {
        dx += x;
        dy += y;
    }
    void scale(double s)
    {
        m11 *= s;
        m12 *= s;
        m21 *= s;
        m22 *= s;
        dx *= s;
        dy *= s;
    }
    // Followed by the rotation of Matrix2x3::fromRotation (positive turns +x towards -y).
    void rotate(double a)
    {
        const double c = std::cos(a);
        const double s = std::sin(a);
        const Steps r = *this;
        m11 = r.m11 * c + r.m12 * s;
        m12 = -r.m11 * s + r.m12 * c;
        m21 = r.m21 * c + r.m22 * s;
        m22 = -r.m21 * s + r.m22 * c;
        dx = r.dx * c + r.dy * s;
        dy = -r.dx * s + r.dy * c;
    }
};

// Shorter design lines than this give no usable ratio.
constexpr double kMinDesignLength = 1e-9;

} // namespace

Matrix2x3 printAndCutTransform(const PrintAndCutPairs &pairs, Point2 offset, bool scaled)
{
    const double d1x = pairs.firstDesign.x, d1y = pairs.firstDesign.y;
    const double m1x = pairs.firstMeasured.x, m1y = pairs.firstMeasured.y;
    const double vx = double(pairs.secondDesign.x) - d1x, vy = double(pairs.secondDesign.y) - d1y;
    const double wx = double(pairs.secondMeasured.x) - m1x, wy = double(pairs.secondMeasured.y) - m1y;
    const double designLength = std::hypot(vx, vy);
    const double measuredLength = std::hypot(wx, wy);
    const double a = std::atan2(vy, vx);
    const double b = std::atan2(wy, wx);

    Steps t;
    t.translate(-d1x, -d1y);
    if (scaled && designLength > kMinDesignLength)
        t.scale(measuredLength / designLength);
    t.rotate(-(b - a));
    t.translate(d1x, d1y);
    t.translate(m1x - d1x + offset.x, m1y - d1y + offset.y);
    return Matrix2x3(float(t.m11), float(t.m12), float(t.m21), float(t.m22), float(t.dx), float(t.dy));
}
