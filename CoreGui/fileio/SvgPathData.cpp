/*
 * Turns SVG transform and path text into matrices and path geometry. The transform parser folds a
 * list of functions into one matrix, while the tokenizer only splits path data and leaves its
 * meaning to the caller. The append functions take points in the file's coordinates, map them
 * through the matrix and extend the path from its last vertex, so segments must arrive in drawing
 * order. An arc is converted to centre form, cut into Bezier pieces and handed on to the cubic
 * function, or to the line function when it is degenerate.
 */
#include "fileio/SvgPathData.h"

#include "core/geometry/CurveFlattening.h"
#include "core/geometry/Units.h"
#include "document/shapes/PathShape.h"
#include "fileio/SvgNumbers.h"

#include <QDebug>
#include <QDomElement>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Bezier controls this close to their ends make the segment a line.
constexpr float kControlOnEndTol = 0.0001f;
// An arc whose chord is shorter than this (mm) is drawn as a line.
constexpr double kMinArcChord = 0.01;
// A small arc whose radii exceed its chord this many times is flat enough for a line.
constexpr double kFlatArcRadiusRatio = 10000.0;
// Radii too small for their end points grow at most this many times.
constexpr int kMaxRadiusGrowth = 4;
// Opposite vectors closer than this are taken as exactly opposite.
constexpr double kOppositeTol = 1e-8;
// "nan(ind)", the text some writers put where a number was not defined.
constexpr QLatin1String kUndefinedNumber("nan(ind)");

// Finite input can still overflow in the matrix, so the append functions test points after mapping
// them.
bool isFinite(Point2 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Brackets count as separators too, so "translate(10,20)" splits into a name and two numbers. The
// expression is built once, on first use.
const QRegularExpression &transformSeparators()
{
    static const QRegularExpression re(QStringLiteral("[\\s(),]+"));
    return re;
}

void appendFirstVertex(Point2 q, PathShape *path)
{
    path->verts.append(PathVertex::at(q));
}

} // namespace

void parseSvgTransform(const QDomElement &e, Matrix2x3 &out)
{
    out = Matrix2x3();
    const QString text = e.attribute(QStringLiteral("transform"));
    if (text.isEmpty())
        return;
    const QStringList tokens = text.split(transformSeparators(), Qt::SkipEmptyParts);
    constexpr int kMaxNumbers = 6;
    qsizetype at = 0;
    while (at < tokens.size()) {
        const QString &name = tokens.at(at);
        float v[kMaxNumbers] = {};
        int n = 0;
        // Counts the numbers after the name up to the next non-number. Those past the sixth are
        // counted but not stored, which keeps the writes inside v.
        for (qsizetype k = at + 1; k < tokens.size(); ++k) {
            bool isNumber = false;
            const float value = svgNumber(tokens.at(k), &isNumber);
            if (!isNumber)
                break;
            if (n < kMaxNumbers)
                v[n] = value;
            ++n;
        }
        int used = 0;
        if (name == QLatin1String("translate")) {
            if (n >= 1) {
                used = n >= 2 ? 2 : 1;
                // The new function is the first operand and the matrix so far the second. Products
                // do not commute, so swapping them would change a list such as "translate(10)
                // scale(2)".
                Matrix2x3::multiply(Matrix2x3::fromTranslation({v[0], n >= 2 ? v[1] : 0.0f}), &out, out);
            }
        } else if (name == QLatin1String("scale")) {
            if (n >= 1) {
                used = n >= 2 ? 2 : 1;
                const Matrix2x3 s(v[0], 0.0f, 0.0f, n >= 2 ? v[1] : v[0], 0.0f, 0.0f);
                Matrix2x3::multiply(s, &out, out);
            }
        } else if (name == QLatin1String("rotate")) {
            if (n >= 1) {
                used = n >= 3 ? 3 : 1;
                const Point2 centre = n >= 3 ? Point2(v[1], v[2]) : Point2();
                Matrix2x3 r;
                r.translate({-centre.x, -centre.y});
                // The angle is negated for Matrix2x3::rotate, here as in appendSvgArc; the two
                // places must keep the same sense. The translations around it make the centre the
                // fixed point.
                r.rotate(-v[0] * geom::kDegreesToRadians);
                r.translate(centre);
                Matrix2x3::multiply(r, &out, out);
            }
        } else if (name == QLatin1String("matrix")) {
            if (n >= 6) {
                used = 6;
                Matrix2x3::multiply(Matrix2x3(v[0], v[1], v[2], v[3], v[4], v[5]), &out, out);
            }
        } else if (name == QLatin1String("skewX") || name == QLatin1String("skewY")) {
            if (n >= 1) {
                used = 1;
                const float t = std::tan(v[0] * geom::kDegreesToRadians);
                const bool alongX = name == QLatin1String("skewX");
                const Matrix2x3 k(1.0f, alongX ? 0.0f : t, alongX ? t : 0.0f, 1.0f, 0.0f, 0.0f);
                // A tangent that is not finite drops the skew, but its number is still used up, so
                // the rest of the list is read.
                if (std::isfinite(t))
                    Matrix2x3::multiply(k, &out, out);
            }
        } else {
            qDebug().noquote() << "Unknown transform type:" << name;
            return;
        }
        // Steps over the name and the numbers used. With too few or too many numbers, the next
        // token is a number standing where a name belongs, so parsing ends there: "translate(1 2
        // 3)" applies the first two and stops at "3", keeping the result so far.
        at += used + 1;
    }
}

// Collects number characters in pending and emits them when a separator, a command letter, a sign
// or a second point begins something new. "10-5.5.5" gives "10", "-5.5" and ".5". The letter e
// belongs to a number, since no path command uses it.
void tokenizeSvgPath(const QString &text, QStringList &tokens)
{
    QString pending;
    bool hasPoint = false;
    auto emitPending = [&] {
        if (!pending.isEmpty()) {
            tokens.append(pending);
            pending.clear();
        }
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        const bool isE = c == QLatin1Char('e') || c == QLatin1Char('E');
        if (c.isLetter() && !isE) {
            if (QStringView(text).mid(i).startsWith(kUndefinedNumber)) {
                i += kUndefinedNumber.size();
                if (i < size && (text.at(i) == QLatin1Char(',') || text.at(i).isSpace()))
                    ++i;
                --i; // the loop steps on
                // Discards a sign already collected, so "-nan(ind),5" yields only "5" and no stray
                // "-".
                pending.clear();
            } else {
                emitPending();
                tokens.append(QString(c));
            }
            hasPoint = false;
        } else if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-')
                   || c == QLatin1Char('+') || isE) {
            const bool sign = c == QLatin1Char('-') || c == QLatin1Char('+');
            if (sign && !pending.isEmpty()) {
                const QChar before = pending.back();
                // A sign straight after the exponent letter belongs to the number, so "1e-5" stays
                // whole.
                if (before != QLatin1Char('e') && before != QLatin1Char('E')) {
                    emitPending();
                    hasPoint = false;
                }
            } else if (c == QLatin1Char('.') && hasPoint) {
                // hasPoint stays set here, because the point that ends the old number also starts
                // the new one.
                emitPending();
            }
            if (c == QLatin1Char('.'))
                hasPoint = true;
            pending.append(c);
        } else {
            emitPending();
            hasPoint = false;
            // White space and commas separate tokens; any other character is a token of its
            // own, so that the reader stops where the data goes wrong.
            if (!c.isSpace() && c != QLatin1Char(','))
                tokens.append(QString(c));
        }
    }
    emitPending();
}

// Extends the path by a line in mapped coordinates. On an empty path the point only becomes the
// first vertex, without a primitive. A point equal to the last vertex is dropped, so no
// zero-length line arises.
void appendLineTo(const Point2 &p, const Matrix2x3 &m, PathShape *path)
{
    const Point2 q = m.map(p);
    if (!isFinite(q))
        return;
    if (path->verts.isEmpty()) {
        appendFirstVertex(q, path);
        return;
    }
    const int last = path->verts.size() - 1;
    if (path->verts.at(last).pos() == q)
        return;
    path->verts.append(PathVertex::at(q));
    path->prims.append(PathPrimitive{PathPrimitive::Line, last, last + 1});
}

// The curve starts at the path's last vertex, which must already be there: on an empty path only
// the end point is kept and the controls are lost. One non-finite point drops the whole segment.
void appendCubicTo(const Point2 &c1, const Point2 &c2, const Point2 &end, const Matrix2x3 &m, PathShape *path)
{
    const Point2 q1 = m.map(c1);
    const Point2 q2 = m.map(c2);
    const Point2 qe = m.map(end);
    if (!isFinite(q1) || !isFinite(q2) || !isFinite(qe))
        return;
    if (path->verts.isEmpty()) {
        appendFirstVertex(qe, path);
        return;
    }
    const int last = path->verts.size() - 1;
    const Point2 from = path->verts.at(last).pos();
    if ((q1 - from).length() <= kControlOnEndTol && (q2 - qe).length() <= kControlOnEndTol) {
        path->verts.append(PathVertex::at(qe));
        path->prims.append(PathPrimitive{PathPrimitive::Line, last, last + 1});
        return;
    }
    // A cubic's controls live on its vertices: the first as c0 of the start vertex, the second as
    // c1 of the end vertex. The primitive holds only the two indices.
    path->verts[last].setC0(q1);
    PathVertex v = PathVertex::at(qe);
    v.setC1(q2);
    path->verts.append(v);
    path->prims.append(PathPrimitive{PathPrimitive::Cubic, last, last + 1});
}

// Signed angle from u to v in radians, negative when the cross product is: from (1, 0) to (0, -1)
// it is -pi/2. Opposite vectors give +pi, so rounding in the cross product cannot flip the sign.
double vectorAngle(const double u[2], const double v[2])
{
    if (std::fabs(u[0] + v[0]) < kOppositeTol && std::fabs(u[1] + v[1]) < kOppositeTol)
        return geom::kPiD;
    const double lengths = vectorLengthD(u[0], u[1]) * vectorLengthD(v[0], v[1]);
    if (lengths == 0.0)
        return 0.0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const double c = std::clamp((u[0] * v[0] + u[1] * v[1]) / lengths, -1.0, 1.0);
    const double a = std::acos(c);
    return u[0] * v[1] - u[1] * v[0] < 0.0 ? -a : a;
}

// Draws an elliptical arc from start, which should already be the path's last vertex, since the
// pieces continue from there. The flags count as set when not zero. Past the early exits, the
// caller's radii are made positive; later growth stays local.
void appendSvgArc(const Point2 &start, const Point2 &end, Point2 &radii, float rotationDegrees, float largeArc,
                  float sweep, const Matrix2x3 &m, PathShape *path)
{
    if (end == start)
        return;
    const Point2 ms = m.map(start);
    const Point2 me = m.map(end);
    const double chord = vectorLengthD(double(ms.x) - me.x, double(ms.y) - me.y);
    if (radii.x == 0.0f || radii.y == 0.0f || chord < kMinArcChord) {
        appendLineTo(end, m, path);
        return;
    }
    if (largeArc == 0.0f && radii.x > kFlatArcRadiusRatio * chord && radii.y > kFlatArcRadiusRatio * chord) {
        appendLineTo(end, m, path);
        return;
    }
    radii = {std::fabs(radii.x), std::fabs(radii.y)};

    double rx = radii.x;
    double ry = radii.y;
    const double phi = double(rotationDegrees) * geom::kPiD / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double midX = (double(start.x) + end.x) / 2.0;
    const double midY = (double(start.y) + end.y) / 2.0;
    const double dx = (double(start.x) - end.x) / 2.0;
    const double dy = (double(start.y) - end.y) / 2.0;
    // Half the chord, turned into the frame of the ellipse's own axes.
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;

    // Above 1, the ellipse cannot reach both ends. With radii 5 and ends 20 apart, l is 4, both
    // radii double to 10 and l becomes 1. Further rounds only absorb rounding.
    double l = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    for (int i = 0; l > 1.0 && i < kMaxRadiusGrowth; ++i) {
        const double grow = std::sqrt(l);
        rx *= grow;
        ry *= grow;
        l = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    }

    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
    double s = denominator > 0.0 ? std::sqrt(std::max(0.0, (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / denominator))
                                 : 0.0;
    // Two ellipses pass through both ends, and the flags pick the centre. From (0, 0) to (10, 10)
    // with radii 10 and no rotation, s is 1: with only sweep set, the centre is (0, 10); with
    // neither flag, s turns negative and it is (10, 0).
    if ((largeArc != 0.0f) == (sweep != 0.0f))
        s = -s;
    const double cx1 = s * rx * y1 / ry;
    const double cy1 = -s * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + midX;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + midY;

    const double unitX[2] = {1.0, 0.0};
    const double u[2] = {(x1 - cx1) / rx, (y1 - cy1) / ry};
    const double v[2] = {(-x1 - cx1) / rx, (-y1 - cy1) / ry};
    const double theta1 = vectorAngle(unitX, u);
    double delta = vectorAngle(u, v);
    // The sweep flag fixes the direction, so an angle of the wrong sign goes the other way round:
    // a half turn of +pi becomes -pi without sweep.
    if (sweep == 0.0f && delta >= 0.0)
        delta -= geom::kTwoPiD;
    else if (sweep != 0.0f && delta <= 0.0)
        delta += geom::kTwoPiD;

    // The pieces are cut for the radius the arc has on the page, so a large arc stays within the
    // output tolerance; the points are then scaled back to the unit circle.
    const double pageScale = std::sqrt(std::max(double(m.m11) * m.m11 + double(m.m12) * m.m12,
                                                double(m.m21) * m.m21 + double(m.m22) * m.m22));
    const double pageRadius = std::max(rx, ry) * pageScale;
    const float unit = pageRadius > 1.0 ? float(pageRadius) : 1.0f;
    QList<Point2> points;
    const int n = appendArcBeziers(Point2(), unit, float(theta1), float(theta1 + delta), points);
    if (n <= 0) {
        qDebug().noquote() << "Zero length arc encountered during SVG import";
        qDebug() << "c:" << 0.0 << 0.0 << "as:" << theta1 << "dlt:" << delta;
        return;
    }

    Matrix2x3 e;
    // Scaling must precede the rotation, because the radii lie along the unrotated axes. The
    // result is in the file's coordinates; appendCubicTo applies m.
    e.scaleByPoint({float(rx / unit), float(ry / unit)});
    e.rotate(float(-phi));
    e.translate({float(cx), float(cy)});
    for (Point2 &p : points)
        p = e.map(p);
    points.front() = start;
    // The exact end replaces the computed one, so rounding does not open a gap before the next
    // segment.
    points.back() = end;
    // Each piece takes four points: start, two controls, end. Its start is skipped, being the
    // vertex already on the path.
    for (int i = 0; i < n; ++i)
        appendCubicTo(points.at(4 * i + 1), points.at(4 * i + 2), points.at(4 * i + 3), m, path);
}
