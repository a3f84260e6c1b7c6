#include "fileio/SplineData.h"

#include "core/LogHandler.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char kLogPrefix[] = "DXF:";

// Knot differences this small are repeated knots, and steps this close are the same step.
constexpr double kKnotTol = 0.0000001;
// A quadratic middle point nearer than this to its chord's midpoint makes a straight piece.
constexpr double kStraightTol = 0.0001;
constexpr double kMinDenominator = 1e-20;
constexpr double kMinBasisSum = 1e-9;
// A parameter interval wider than this always splits, whatever its end points say.
constexpr double kMaxRefineInterval = 0.33;
constexpr double kOnLineShare = 0.15;
// Deep enough for any curve at any tolerance; only a curve whose points run away (weights
// that cancel) gets there.
constexpr int kMaxRefineDepth = 30;
// Two evaluations of one point of a curve agree this closely (mm).
constexpr double kSameEnd = 1e-6;

bool isFinite(SplinePoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

SplinePoint lerp(SplinePoint a, SplinePoint b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Point2 toPoint2(SplinePoint p)
{
    return {float(p.x), float(p.y)};
}

// Whether std::hypot(dx, dy) <= limit. The square decides where it is far from the limit, which
// is all but never close enough for the rounding of either to matter; hypot decides the rest.
bool withinDistance(double dx, double dy, double limit)
{
    constexpr double kMargin = 1e-9;
    constexpr double kLow = 1e-100, kHigh = 1e100; // squares of these stay normal
    if (limit >= kLow && limit <= kHigh) {
        const double square = dx * dx + dy * dy;
        const double limitSquare = limit * limit;
        if (square < limitSquare * (1.0 - kMargin))
            return true;
        if (square > limitSquare * (1.0 + kMargin))
            return false;
    }
    return std::hypot(dx, dy) <= limit;
}

// A list with a gap that follows the insertions: the elements before the gap in `head`,
// those after it in `tail` in reverse order. Inserting at the gap costs nothing, moving it
// costs the elements it passes, so insertions that go from the front to the back cost as
// much in all as one pass over the list.
template <class T>
class GapList
{
public:
    explicit GapList(const QList<T> &items) : tail(items.crbegin(), items.crend()) {}
    qsizetype size() const { return qsizetype(head.size() + tail.size()); }
    T &operator[](qsizetype i)
    {
        const auto h = qsizetype(head.size());
        return i < h ? head[size_t(i)] : tail[tail.size() - 1 - size_t(i - h)];
    }
    void insert(qsizetype at, const T &value)
    {
        while (qsizetype(head.size()) > at) {
            tail.push_back(head.back());
            head.pop_back();
        }
        while (qsizetype(head.size()) < at) {
            head.push_back(tail.back());
            tail.pop_back();
        }
        head.push_back(value);
    }
    QList<T> toList() const
    {
        QList<T> out;
        out.reserve(size());
        out.append(QList<T>(head.cbegin(), head.cend()));
        out.append(QList<T>(tail.crbegin(), tail.crend()));
        return out;
    }

private:
    std::vector<T> head;
    std::vector<T> tail;
};

// Boehm's insertion of u after knot k (knots[k] < u <= knots[k + 1]) into lists of either
// kind. Point k is copied one place on first, then points k down to k - p + 1 are blended in
// place from themselves and the one before, which is still the old one when it is read.
template <class Points, class Weights, class Knots>
bool boehmInsert(int p, Points &points, Weights &w, Knots &knots, double u, int k)
{
    const auto alphaAt = [&](int j) {
        const double denominator = knots[j + p] - knots[j];
        return denominator == 0.0 ? 0.0 : (u - knots[j]) / denominator;
    };
    // The first point can only stay: blending it would take a point before it. A span past
    // the last point has none to blend.
    if ((k - p + 1 <= 0 && alphaAt(0) != 1.0) || k >= points.size())
        return false;
    points.insert(k + 1, SplinePoint(points[k]));
    w.insert(k + 1, double(w[k]));
    for (int j = k; j > k - p && j >= 0; --j) {
        const double alpha = alphaAt(j);
        if (alpha == 0.0) {
            points[j] = SplinePoint(points[j - 1]);
            w[j] = double(w[j - 1]);
        } else if (alpha == 1.0) {
            // Point j stays.
        } else {
            points[j] = lerp(points[j - 1], points[j], alpha);
            w[j] = (1.0 - alpha) * w[j - 1] + alpha * w[j];
        }
    }
    knots.insert(k + 1, u);
    return true;
}

// Whether the knots never decrease (and are numbers), so that equal knots stand together and
// the span of a parameter is where it would be inserted.
bool knotsAscend(const QList<double> &knots)
{
    for (qsizetype i = 0; i < knots.size(); ++i)
        if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1]))
            return false;
    return true;
}

// The knot refinement of toBeziers on ascending knots, in one pass: the insertions go from
// the front of the lists to their back, and each is found from where the last one was.
class AscendingRefinement
{
public:
    AscendingRefinement(SplineData &s)
        : spline(s), points(s.controlPoints), weights(s.weights), knots(s.knots)
    {
    }
    // The span k of u as insertKnot finds it, or -1.
    int spanOf(double u)
    {
        // The first knot at or after u; the one before it is below u.
        while (cursor > 0 && knots[cursor - 1] >= u)
            --cursor;
        while (cursor < knots.size() && knots[cursor] < u)
            ++cursor;
        const qsizetype spans = std::min(knots.size(), qsizetype(spline.degree) + points.size() + 1);
        return cursor >= 1 && cursor < spans ? int(cursor - 1) : -1;
    }
    bool insert(double u)
    {
        const int k = spanOf(u);
        return k >= 0 && boehmInsert(spline.degree, points, weights, knots, u, k);
    }
    // How many knots lie within tolerance of u: a run around where u stands.
    int multiplicity(double u, double tolerance)
    {
        spanOf(u);
        int count = 0;
        qsizetype i = cursor;
        while (i > 0 && std::fabs(knots[i - 1] - u) < tolerance)
            --i;
        for (; i < knots.size() && std::fabs(knots[i] - u) < tolerance; ++i)
            ++count;
        return count;
    }
    void finish()
    {
        spline.controlPoints = points.toList();
        spline.weights = weights.toList();
        spline.knots = knots.toList();
    }

    SplineData &spline;
    GapList<SplinePoint> points;
    GapList<double> weights;
    GapList<double> knots;

private:
    qsizetype cursor = 0;
};

} // namespace

void SplineData::prepare(bool periodicCurve, bool closedCurve)
{
    periodic = periodicCurve;
    const int count = int(knots.size());
    // Clamping such a list would move the curve off its own ends, and repeating its first
    // points again would trace part of it twice.
    knotsAsGiven = (periodic || closedCurve) && degree >= 1 && controlPoints.size() > degree
                   && count == controlPoints.size() + degree + 1;
    if (knotsAsGiven) {
        start = knots[degree];
        range = knots[controlPoints.size()] - start;
        if (weights.size() != controlPoints.size())
            weights = QList<double>(controlPoints.size(), 1.0);
        return;
    }
    if (degree >= 0 && count > degree) {
        for (int i = 0; i < degree; ++i) {
            knots[i] = knots[degree];
            knots[count - 1 - i] = knots[count - degree - 1];
        }
    }
    if (!knots.isEmpty()) {
        start = (periodic && degree >= 0 && degree < count) ? knots[degree] : knots.first();
        range = knots.last() - start;
    }
    if (weights.size() != controlPoints.size())
        weights = QList<double>(controlPoints.size(), 1.0);
    if (periodic && degree > 0 && degree <= controlPoints.size() && degree <= knots.size()) {
        controlPoints.append(controlPoints.mid(0, degree));
        weights.append(weights.mid(0, degree));
        knots.append(knots.mid(0, degree));
    }
}

bool SplineData::endClamped() const
{
    const qsizetype n = controlPoints.size();
    return n + degree < knots.size() && knots[n] == knots[n + degree];
}

bool SplineData::listsFit() const
{
    const qsizetype n = controlPoints.size();
    return degree >= 1 && n >= degree + 1 && knots.size() == n + degree + 1 && weights.size() == n;
}

bool SplineData::toBeziers()
{
    QElapsedTimer timer;
    timer.start();
    beziers.clear();
    if (degree >= 4) {
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "degree ==" << degree;
        return false;
    }
    for (double w : std::as_const(weights)) {
        if (w != 1.0) {
            if (fileLoggingOn)
                qDebug().noquote() << kLogPrefix << "non-uniform weights";
            return false;
        }
    }

    const qsizetype n = controlPoints.size();
    double step = 0.0;
    bool doubled = false;
    for (qsizetype i = 0; i + 1 < n && i + 1 < knots.size(); ++i) {
        const double d = knots[i + 1] - knots[i];
        if (d <= kKnotTol)
            continue;
        if (step == 0.0) {
            step = d;
            continue;
        }
        if (std::fabs(d - step) <= kKnotTol)
            continue;
        if (std::fabs(d / step - 2.0) <= kKnotTol) {
            doubled = true;
            continue;
        }
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "uneven knot spacing, " << step << "vs" << d << "=="
                               << std::fabs(d - step);
        return false;
    }
    if (knotsAscend(knots)) {
        if (!refineAscending(doubled, step))
            return false;
    } else {
        if (doubled) {
            for (qsizetype i = 0; i < controlPoints.size() && i + 1 < knots.size();) {
                const double d = knots[i + 1] - knots[i];
                if (d > kKnotTol && std::fabs(d / step - 2.0) <= kKnotTol) {
                    if (!insertKnot(knots[i] + step))
                        return false;
                    continue; // the same position again: its step is single now
                }
                ++i;
            }
        }

        std::vector<double> distinct;
        for (double k : std::as_const(knots))
            if (distinct.empty() || std::fabs(k - distinct.back()) >= kKnotTol)
                distinct.push_back(k);
        // Knots outside the span of a list kept as given shape nothing on the curve.
        const double spanEnd = start + range;
        for (double u : distinct) {
            if (knotsAsGiven && (u < start - kKnotTol || u > spanEnd + kKnotTol))
                continue;
            for (;;) {
                int multiplicity = 0;
                for (double k : std::as_const(knots))
                    if (std::fabs(k - u) < kKnotTol)
                        ++multiplicity;
                if (multiplicity >= degree + 1)
                    break;
                if (!insertKnot(u))
                    return false;
            }
        }
    }
    const double spanEnd = start + range;

    // Every span is a Bézier piece now; the pieces of a list kept as given run from the first
    // control point of its start knot's run to the last before its end knot's run.
    QList<SplinePoint> pieces = controlPoints;
    if (knotsAsGiven) {
        const auto at = [this](double u) {
            return std::find_if(knots.cbegin(), knots.cend(), [u](double k) { return std::fabs(k - u) < kKnotTol; })
                   - knots.cbegin();
        };
        const qsizetype first = at(start), last = at(spanEnd);
        if (last > controlPoints.size() || first >= last)
            return false;
        pieces = controlPoints.mid(first, last - first);
    }
    const qsizetype count = pieces.size();
    if (degree == 3) {
        for (qsizetype i = 0; i + 3 < count; i += 4)
            for (int k = 0; k < 4; ++k)
                beziers.append(toPoint2(pieces[i + k]));
    } else if (degree == 2) {
        for (qsizetype i = 0; i + 2 < count; i += 3) {
            const SplinePoint q0 = pieces[i], q1 = pieces[i + 1], q2 = pieces[i + 2];
            const SplinePoint mid = lerp(q0, q2, 0.5);
            beziers.append(toPoint2(q0));
            if (std::hypot(q1.x - mid.x, q1.y - mid.y) >= kStraightTol) {
                beziers.append(toPoint2(lerp(q0, q1, 2.0 / 3.0)));
                beziers.append(toPoint2(lerp(q2, q1, 2.0 / 3.0)));
            } else {
                beziers.append(toPoint2(q0));
                beziers.append(toPoint2(q2));
            }
            beziers.append(toPoint2(q2));
        }
    } else {
        return false;
    }
    // Knots that run backwards make insertion divide by differences near 0; such a curve is
    // sampled instead, which keeps only the points it can represent.
    for (const Point2 &p : std::as_const(beziers)) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            beziers.clear();
            return false;
        }
    }
    if (fileLoggingOn)
        qDebug().noquote() << kLogPrefix << "NURBS to Bezier:" << timer.nsecsElapsed() / 1000;
    return true;
}

bool SplineData::refineAscending(bool doubled, double step)
{
    // The same insertions as the general loop of toBeziers, in the same order.
    AscendingRefinement r(*this);
    bool ok = true;
    if (doubled) {
        for (qsizetype i = 0; ok && i < r.points.size() && i + 1 < r.knots.size();) {
            const double d = r.knots[i + 1] - r.knots[i];
            if (d > kKnotTol && std::fabs(d / step - 2.0) <= kKnotTol) {
                ok = r.insert(r.knots[i] + step);
                continue; // the same position again: its step is single now
            }
            ++i;
        }
    }
    std::vector<double> distinct;
    for (qsizetype i = 0; ok && i < r.knots.size(); ++i) {
        const double k = r.knots[i];
        if (distinct.empty() || std::fabs(k - distinct.back()) >= kKnotTol)
            distinct.push_back(k);
    }
    const double spanEnd = start + range;
    for (const double u : distinct) {
        if (!ok)
            break;
        if (knotsAsGiven && (u < start - kKnotTol || u > spanEnd + kKnotTol))
            continue;
        for (int m = r.multiplicity(u, kKnotTol); ok && m < degree + 1; ++m)
            ok = r.insert(u);
    }
    r.finish();
    return ok;
}

bool SplineData::insertKnot(double u)
{
    const int p = degree;
    const int n = int(controlPoints.size());
    const int spans = std::min(int(knots.size()), p + n + 1);
    int k = -1;
    for (int i = 0; i + 1 < spans; ++i) {
        if (knots[i] < u && u <= knots[i + 1]) {
            k = i;
            break;
        }
    }
    if (k < 0)
        return false;
    return boehmInsert(p, controlPoints, weights, knots, u, k);
}

double SplineData::basis(int i, int p, double u) const
{
    // The recursion evaluated bottom up: n[j] holds N(i + j, level).
    if (i < 0 || p < 0 || i + p + 1 >= knots.size())
        return 0.0;
    // Sampling asks for thousands of values; the usual degrees need no allocation.
    constexpr int kStackDegree = 15;
    double stack[kStackDegree + 1];
    std::vector<double> heap;
    double *n = stack;
    if (p > kStackDegree) {
        heap.resize(size_t(p) + 1);
        n = heap.data();
    }
    for (int j = 0; j <= p; ++j)
        n[j] = (knots[i + j] <= u && u < knots[i + j + 1]) ? 1.0 : 0.0;
    for (int level = 1; level <= p; ++level) {
        for (int j = 0; j + level <= p; ++j) {
            const int a = i + j;
            double value = 0.0;
            const double left = knots[a + level] - knots[a];
            if (std::fabs(left) >= kMinDenominator)
                value += (u - knots[a]) / left * n[j];
            const double right = knots[a + level + 1] - knots[a + 1];
            if (std::fabs(right) >= kMinDenominator)
                value += (knots[a + level + 1] - u) / right * n[j + 1];
            n[j] = value;
        }
    }
    return n[0];
}

int SplineData::findKnot(double u, int lo, int hi) const
{
    lo = std::max(lo, 0);
    hi = std::min(hi, int(knots.size()) - 1);
    if (hi < lo)
        return lo;
    const auto first = knots.cbegin() + lo;
    const auto last = knots.cbegin() + hi + 1;
    return int(std::lower_bound(first, last, u) - knots.cbegin());
}

namespace {

// The basis functions N(first .. first + kCount - 1, p) at u from one shared triangle: each
// N(a, level) is worked out once, with the same operations as SplineData::basis uses, instead
// of once for every function above it.
class BasisWindow
{
public:
    static constexpr int kCount = 8;
    static constexpr int kMaxDegree = 15;
    // Differences of values this size, divided by any difference the triangle divides by
    // (at least kMinDenominator), stay far inside the range of a double.
    static constexpr double kModerate = 1e250;

    BasisWindow(const QList<double> &knots, int first, int p, double u) : m_first(first)
    {
        const int size = int(knots.size());
        // Functions past the knot list are 0, as basis answers for them.
        // A curve point reads from the first function asked for to the one after the last that
        // is not 0: p + 3 of them where its knots are distinct. Any further one comes from basis.
        const int wanted = std::min(kCount, p + 3);
        m_count = p >= 0 && p <= kMaxDegree && first >= 0 ? std::clamp(size - p - 1 - first, 0, wanted) : 0;
        if (m_count == 0)
            return;
        const int width = m_count + p;
        double n[kCount + kMaxDegree];
        for (int j = 0; j < width; ++j) {
            const int a = first + j;
            n[j] = (knots[a] <= u && u < knots[a + 1]) ? 1.0 : 0.0;
        }
        // Most of the triangle is 0 (only the functions whose support holds u are not). A value
        // whose two inputs are 0 is 0 again, as long as the factors they are multiplied by are
        // finite, which knots of moderate size ensure; then it need not be worked out.
        bool skipZeros = std::fabs(u) <= kModerate;
        for (int a = first; skipZeros && a <= first + width; ++a)
            skipZeros = std::fabs(knots[a]) <= kModerate;
        for (int level = 1; level <= p; ++level) {
            for (int j = 0; j + level < width; ++j) {
                const int a = first + j;
                if (skipZeros) {
                    // A term whose function is 0 adds nothing to the sum, not even a sign.
                    if (n[j] == 0.0 && n[j + 1] == 0.0)
                        continue;
                    double value = 0.0;
                    if (n[j] != 0.0) {
                        const double left = knots[a + level] - knots[a];
                        if (std::fabs(left) >= kMinDenominator)
                            value += (u - knots[a]) / left * n[j];
                    }
                    if (n[j + 1] != 0.0) {
                        const double right = knots[a + level + 1] - knots[a + 1];
                        if (std::fabs(right) >= kMinDenominator)
                            value += (knots[a + level + 1] - u) / right * n[j + 1];
                    }
                    n[j] = value;
                    continue;
                }
                double value = 0.0;
                const double left = knots[a + level] - knots[a];
                if (std::fabs(left) >= kMinDenominator)
                    value += (u - knots[a]) / left * n[j];
                const double right = knots[a + level + 1] - knots[a + 1];
                if (std::fabs(right) >= kMinDenominator)
                    value += (knots[a + level + 1] - u) / right * n[j + 1];
                n[j] = value;
            }
        }
        std::copy(n, n + m_count, m_values);
    }

    bool covers(int i) const { return i >= m_first && i < m_first + m_count; }
    double at(int i) const { return m_values[i - m_first]; }

private:
    int m_first = 0;
    int m_count = 0;
    double m_values[kCount] = {};
};

} // namespace

SplinePoint SplineData::pointAt(double t) const
{
    const double u = t * range + start;
    const int n = int(controlPoints.size());
    const int s = findKnot(u, 0, int(knots.size()) - degree - 1);
    double sx = 0, sy = 0, sn = 0, sw = 0;
    int i = std::max(0, s - degree - 1);
    const BasisWindow window(knots, i, degree, u);
    const auto basisAt = [&](int k) { return window.covers(k) ? window.at(k) : basis(k, degree, u); };
    double b = 0.0;
    while (i < n && (b = basisAt(i)) == 0.0)
        ++i;
    for (; i < n; ++i, b = i < n ? basisAt(i) : 0.0) {
        if (b == 0.0)
            break;
        sx += weights[i] * controlPoints[i].x * b;
        sy += weights[i] * controlPoints[i].y * b;
        sn += b;
        sw += weights[i] * b;
    }
    if (std::fabs(sn) < kMinBasisSum) {
        sx = sy = sn = sw = 0;
        for (int j = 0; j < n; ++j) {
            const double b = basis(j, degree, u);
            if (b == 0.0)
                continue;
            sx += weights[j] * controlPoints[j].x * b;
            sy += weights[j] * controlPoints[j].y * b;
            sn += b;
            sw += weights[j] * b;
        }
        if (std::fabs(sn) < kMinBasisSum)
            return {0.0, 0.0};
    }
    const double w = double(float(sw));
    return {sx / w / sn, sy / w / sn};
}

void SplineData::appendSample(SplinePoint p)
{
    const Point2 q = toPoint2(p);
    if (std::isfinite(q.x) && std::isfinite(q.y))
        polyline.append(q);
}

void SplineData::sample(double tolerance, bool periodicCurve)
{
    polyline.clear();
    const int n = int(controlPoints.size());
    if (n == 0)
        return;
    const int steps = 2 * n;
    // Most curves need a few points per step; reserving them spares the list its regrowth.
    constexpr int kExpectedPointsPerStep = 8;
    polyline.reserve(qsizetype(steps) * kExpectedPointsPerStep + 1);
    const SplinePoint first = pointAt(0.0);
    SplinePoint end = periodicCurve && !knotsAsGiven ? first : controlPoints.last();
    if (knotsAsGiven && !endClamped()) {
        // The curve ends inside its knot list, not on a control point; a wrapped one ends
        // where it began, up to rounding.
        end = pointAt(1.0);
        if (std::hypot(end.x - first.x, end.y - first.y) <= kSameEnd)
            end = first;
    }
    SplinePoint a = first;
    for (int i = 1; i <= steps; ++i) {
        SplinePoint b;
        if (i == steps)
            b = end;
        else
            b = pointAt(double(i) / steps);
        appendSample(a);
        refine(a, b, double(i - 1) / steps, double(i) / steps, tolerance);
        a = b;
    }
    appendSample(a);
}

void SplineData::refine(SplinePoint a, SplinePoint b, double t0, double t1, double tolerance, int depth)
{
    const double tm = (t0 + t1) / 2;
    const SplinePoint c = pointAt(tm);
    // A point that is not finite says nothing about the curve around it.
    if (!isFinite(c))
        return;
    if (depth >= kMaxRefineDepth) {
        appendSample(c);
        return;
    }
    if (t1 - t0 <= kMaxRefineInterval) {
        const SplinePoint mid = lerp(a, b, 0.5);
        if (withinDistance(c.x - mid.x, c.y - mid.y, tolerance)) {
            appendSample(c);
            return;
        }
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double chord = std::hypot(dx, dy);
        if (chord > 0.0 && std::fabs((c.x - a.x) * dy - (c.y - a.y) * dx) / chord <= kOnLineShare * tolerance)
            return;
    }
    refine(a, c, t0, tm, tolerance, depth + 1);
    appendSample(c);
    refine(c, b, tm, t1, tolerance, depth + 1);
}
