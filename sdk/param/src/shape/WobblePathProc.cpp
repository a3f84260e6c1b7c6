/*
 * Turns a polyline into a decorated curve that circles, waves or draws eights while it travels
 * along the polyline. wobble, behind both doWobble overloads, measures the whole polyline with
 * GuardedPath, samples it at equal travel steps and adds an offset turned by the local direction.
 * The getPointsOn helpers instead work in the frame of one segment and update a phase that the
 * next call can continue from. genSin fits its waves to each segment, while gen8 draws one
 * straight run and bends it onto the segments.
 */
#include "param/shape/WobblePathProc.h"

#include "utils/Geometry.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

using Pt = Point2dConcept<double>;

constexpr double kMinSpace = 0.001;
constexpr double kGuardFactor = 1.5;       // a segment longer than this many spaces gets a guard point
constexpr double kSecondGuardRatio = 0.4;  // and a second one before its end when space/L is below this
constexpr int kPointsPerSpace = 48;
constexpr double kTravelTol = 1e-4;
constexpr double kSamePointTol = 1e-4;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDeg = kPi / 180;

double directionDeg(double dx, double dy)
{
    return utils::_impl::radianOfVector(dx, dy) * (180 / kPi);
}

Pt rotated(double u, double v, double alphaDeg)
{
    const double c = std::cos(alphaDeg * kDeg);
    const double s = std::sin(alphaDeg * kDeg);
    return {u * c - v * s, u * s + v * c};
}

// The polyline with its guard points, its running lengths and vertex directions, and a
// position lookup whose cursor moves forward with the travel.
class GuardedPath
{
public:
    // Needs at least one point, since in.back() is read. Guard points sit one space from the
    // corners, so the direction blending in locate stays near a corner. With space 10, a segment
    // of length 100 gets guards at 10 and 90, while one of length 20 has f = 0.5 and gets just the
    // one at 10.
    GuardedPath(const std::vector<Pt> &in, double space)
    {
        q.reserve(in.size() * 3);
        for (std::size_t i = 0; i + 1 < in.size(); ++i) {
            const Pt a = in[i];
            const Pt b = in[i + 1];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            q.push_back(a);
            if (len > kGuardFactor * space) {
                const double f = space / len;
                q.push_back({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
                if (f < kSecondGuardRatio)
                    q.push_back({b.x - (b.x - a.x) * f, b.y - (b.y - a.y) * f});
            }
        }
        q.push_back(in.back());

        c.resize(q.size());
        c[0] = 0;
        for (std::size_t k = 1; k < q.size(); ++k)
            c[k] = c[k - 1] + std::hypot(q[k].x - q[k - 1].x, q[k].y - q[k - 1].y);
        total = c.back();

        // With two vertices d stays empty, and locate works out the single direction itself. An
        // inner vertex takes the direction of the chord between its neighbours.
        if (q.size() >= 3) {
            const std::size_t last = q.size() - 1;
            d.resize(q.size());
            for (std::size_t k = 1; k < last; ++k)
                d[k] = directionDeg(q[k + 1].x - q[k - 1].x, q[k + 1].y - q[k - 1].y);
            const bool closed = q[0].x - q[last].x > -kSamePointTol && q[0].x - q[last].x < kSamePointTol
                                && q[0].y - q[last].y > -kSamePointTol && q[0].y - q[last].y < kSamePointTol;
            if (closed) {
                d[0] = d[last] = directionDeg(q[1].x - q[last - 1].x, q[1].y - q[last - 1].y);
            } else {
                d[0] = directionDeg(q[1].x - q[0].x, q[1].y - q[0].y);
                d[last] = directionDeg(q[last].x - q[last - 1].x, q[last].y - q[last - 1].y);
            }
        }
    }

    // Updates pos and dir for travel s; both keep their values when s finds no point.
    void locate(double s, Pt &pos, double &dir)
    {
        double whole = 0;
        // A travel whose fractional part is within 1e-4 of 0 is not folded, so s = total stays on
        // the last vertex instead of going back to the start.
        const double frac = std::modf(s / total, &whole);
        if (frac <= -kTravelTol || frac >= kTravelTol) {
            s = std::fmod(s, total);
            if (s < 0)
                s += total;
        }
        if (q.size() == 2) {
            const double t = s / total;
            pos = {q[0].x + (q[1].x - q[0].x) * t, q[0].y + (q[1].y - q[0].y) * t};
            dir = directionDeg(q[1].x - q[0].x, q[1].y - q[0].y);
            return;
        }
        // The first vertex k that answers s: equal to C(k), or beyond s. The answer only moves
        // forward while s grows, so the cursor steps back only after a wrap.
        const auto answers = [&](std::size_t k) {
            return std::fabs(c[k] - s) < kTravelTol || s < c[k] - kTravelTol;
        };
        // The cursor may stand at q.size() after a miss, so the step back tests cursor - 1, which
        // is a valid index.
        while (cursor > 0 && answers(cursor - 1))
            --cursor;
        while (cursor < q.size() && !answers(cursor))
            ++cursor;
        if (cursor == q.size())
            return;
        const std::size_t k = cursor;
        if (std::fabs(c[k] - s) < kTravelTol) {
            pos = q[k];
            dir = d[k];
            return;
        }
        // Vertex k - 1 did not answer, so c[k - 1] lies below s and c[k] above it, and the divisor
        // is positive even where the polyline repeats a point. For s >= 0, k is at least 1 here,
        // because c[0] = 0 can answer only as a match.
        const double t = (s - c[k - 1]) / (c[k] - c[k - 1]);
        pos = {q[k - 1].x + (q[k].x - q[k - 1].x) * t, q[k - 1].y + (q[k].y - q[k - 1].y) * t};
        // Takes the shorter way round: from 170 to -170 delta is -340, becomes 20, and halfway the
        // direction is 180 rather than 0.
        double delta = d[k] - d[k - 1];
        if (delta < -180)
            delta += 360;
        else if (delta > 180)
            delta -= 360;
        dir = d[k - 1] + t * delta;
    }

    std::vector<Pt> q;
    std::vector<double> c;
    std::vector<double> d;
    double total = 0;
    std::size_t cursor = 0;
};

template <typename P>
Pt plain(const P &p)
{
    return {p.x, p.y};
}

template <typename P>
void wobble(const WobbleParam &par, const std::vector<P> &in, std::vector<P> &out)
{
    const double space = par.wobbleSpace;
    if (!par.bEnable || space < kMinSpace || in.empty())
        return;

    std::vector<Pt> points;
    points.reserve(in.size());
    for (const P &p : in)
        points.push_back(plain(p));
    GuardedPath path(points, space);
    if (!(path.total > 0)) {
        // Nothing to travel along: a dot where the polyline stands.
        out.push_back(P(points.front().x, points.front().y));
        return;
    }

    const double step = space / kPointsPerSpace;
    const double T = path.total;
    out.reserve(out.size() + static_cast<std::size_t>(std::floor(T / step)));

    const double halfX = static_cast<double>(par.wobbleDiaX * 0.5f);
    const double halfY = static_cast<double>(par.wobbleDiaY * 0.5f);
    const double diaX = par.wobbleDiaX;
    const double diaY = par.wobbleDiaY;

    // Declared outside the loop because locate may leave them alone, and the sample then reuses
    // the previous position and direction.
    Pt pos{0, 0};
    double dir = 0;
    for (double s = 0; s <= T + kTravelTol; s += step) {
        path.locate(s, pos, dir);
        const double phi = kTwoPi * s / space;
        double beta = std::fmod(s * 180 / space, 180.0);
        if (beta < 0)
            beta += 180;
        const double a = dir + 90;
        Pt off;
        // With a = dir + 90, the first argument of rotated swings across the travel and the second
        // along it. Type 0 is a circle sized by wobbleDiaX, type 1 moves only across, and type 2
        // is an ellipse with wobbleDiaY across and wobbleDiaX along.
        switch (par.wobbleType) {
        case 0:
            off = rotated(halfX * std::cos(phi), halfX * std::sin(phi), a);
            break;
        case 1:
            off = rotated(halfY * std::sin(phi), 0, a);
            break;
        case 2:
            off = rotated(halfY * std::cos(phi), halfX * std::sin(phi), a);
            break;
        default: {
            const bool across = par.wobbleType == 3;
            // The eight is the curve rho^2 = cos(2 theta), drawn lobe by lobe while beta runs from
            // 0 to 180 over one space. For type 3, beta = 0, 45, 90, 135 gives theta = 45, 0, 135,
            // 180 and rho = 0, 1, 0, 1: centre, tip, centre, opposite tip.
            const double theta = across ? (beta < 90 ? 45 - beta : beta + 45) : (beta < 90 ? beta - 45 : 315 - beta);
            const double cos2 = std::cos(2 * theta * kDeg);
            // Rounding can push cos2 just below 0 at the ends of a lobe, where sqrt would give
            // NaN.
            const double rho = cos2 >= 0 ? std::sqrt(cos2) : 0.0;
            const double ct = rho * std::cos(theta * kDeg);
            const double st = rho * std::sin(theta * kDeg);
            off = across ? rotated(diaY * ct, diaX * st, a) : rotated(diaX * ct, diaY * st, dir);
            break;
        }
        }
        out.push_back(P(pos.x + off.x, pos.y + off.y));
    }
}

// R0: the rotation by the segment's direction theta0 (radians), applied to (u, v) and added to start.
Pt alongSegment(Pt start, double theta0, double u, double v)
{
    const double c = std::cos(theta0);
    const double s = std::sin(theta0);
    return {start.x + u * c - v * s, start.y + u * s + v * c};
}

double reduceTurns(double psi)
{
    while (psi > kTwoPi)
        psi -= kTwoPi;
    return psi;
}

} // namespace

void WobblePathProc::doWobble(const std::vector<Point2dConcept<double>> &in,
                              std::vector<Point2dConcept<double>> &out) const
{
    const WobbleParam par = wobblePar;
    wobble(par, in, out);
}

void WobblePathProc::doWobble(const std::vector<MPointF2d> &in, std::vector<MPointF2d> &out) const
{
    const WobbleParam par = wobblePar;
    wobble(par, in, out);
}

double WobblePathProc::calcDistance(Pt a, Pt b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

double WobblePathProc::calcArc(Pt a, Pt b)
{
    return std::atan2(b.y - a.y, b.x - a.x);
}

WobblePathProc::Pt WobblePathProc::pointfRotateByArc(Pt p, Pt c, double angle)
{
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    return {c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs};
}

// Needs a wobbleSpace above 0. There are 10 pi points per space, each 0.2 radians on, which makes
// one full turn per space: with len 10 and space 5, n is 62. A segment too short for a single
// point contributes its start.
void WobblePathProc::getPointsOnCircle(Pt start, Pt end, std::vector<Pt> &out, double &phase) const
{
    const double space = wobblePar.wobbleSpace;
    const double dia = wobblePar.wobbleDiaX;
    const double len = calcDistance(start, end);
    const double theta0 = calcArc(start, end);
    const auto n = static_cast<std::int64_t>(10 * kPi * len / space);
    for (std::int64_t i = 0; i < n; ++i) {
        const double psi = 0.2 * static_cast<double>(i) + phase;
        out.push_back(alongSegment(start, theta0, dia * std::cos(psi) + static_cast<double>(i) * space / (10 * kPi),
                                   dia * std::sin(psi)));
    }
    phase += kTwoPi * (len / space - static_cast<std::int32_t>(len / space));
    if (n == 0)
        out.push_back(start);
}

void WobblePathProc::getPointsOnEllipse(Pt start, Pt end, std::vector<Pt> &out, double &phase) const
{
    const double space = wobblePar.wobbleSpace;
    const double len = calcDistance(start, end);
    const double theta0 = calcArc(start, end);
    const auto n = static_cast<std::int64_t>(10 * kPi * len / space);
    for (std::int64_t i = 0; i < n; ++i) {
        const double psi = 0.2 * static_cast<double>(i) + phase;
        out.push_back(alongSegment(start, theta0,
                                   wobblePar.wobbleDiaY * std::cos(psi) + static_cast<double>(i) * space / (10 * kPi),
                                   wobblePar.wobbleDiaX * std::sin(psi)));
    }
    // Folds the incoming phase together with the travel: phase pi with len / space = 2.75 gives x
    // = 3.25 and a new phase of pi / 2.
    const double x = phase / kTwoPi + len / space;
    phase = kTwoPi * (x - static_cast<std::int32_t>(x));
    if (n == 0)
        out.push_back(start);
}

void WobblePathProc::getPointsOnSin(Pt start, Pt end, std::vector<Pt> &out, double &phase) const
{
    constexpr double kStep = static_cast<double>(0.01f);
    const double space = wobblePar.wobbleSpace;
    const double len = calcDistance(start, end);
    const double theta0 = calcArc(start, end);
    bool produced = false;
    double psi = 0;
    for (double d = kStep; d < len + kTravelTol; d += kStep) {
        psi = kTwoPi * d / space + phase;
        out.push_back(alongSegment(start, theta0, d, wobblePar.wobbleDiaX * std::sin(psi)));
        produced = true;
    }
    // Carries the angle of the last sample over to the next call. If this segment gave no sample,
    // the phase goes back to 0 when out holds earlier points and stays as it was when out is
    // empty.
    if (!out.empty())
        phase = produced ? reduceTurns(psi) : 0.0;
}

void WobblePathProc::genSin(const std::vector<Pt> &in, std::vector<Pt> &out) const
{
    const double space = wobblePar.wobbleSpace;
    double phase = 0;
    std::vector<Pt> segment;
    for (std::size_t i = 0; i + 1 < in.size(); ++i) {
        const double len = calcDistance(in[i], in[i + 1]);
        const double theta0 = calcArc(in[i], in[i + 1]);
        double h = space;
        // Fits a whole number of half waves into the segment, so a wave that starts on the
        // polyline is back on it at the corner. For len 23 and space 10, 4.6 half waves round to 5
        // and h becomes 9.2. A segment of at most half a space keeps h = space.
        if (len / (h * 0.5) > 1) {
            const auto halfWaves = static_cast<std::int64_t>(len / (h * 0.5) + 0.5);
            h = 2 * len / static_cast<double>(halfWaves);
        }
        const double m = h / 50;
        segment.clear();
        double psi = 0;
        // Later segments skip d = 0, since that corner belongs to the segment before.
        for (double d = i == 0 ? 0.0 : m; d < len + kTravelTol; d += m) {
            psi = kTwoPi * d / h + phase;
            segment.push_back(alongSegment(in[i], theta0, d, wobblePar.wobbleDiaX * std::sin(psi)));
        }
        if (!segment.empty()) {
            out.insert(out.end(), segment.begin(), segment.end());
            phase = reduceTurns(psi);
        }
    }
}

void WobblePathProc::genSin(const std::vector<MPointF2d> &in, std::vector<MPointF2d> &out) const
{
    std::vector<Pt> plainIn;
    plainIn.reserve(in.size());
    for (const MPointF2d &p : in)
        plainIn.push_back(p.toPoint());
    std::vector<Pt> plainOut;
    genSin(plainIn, plainOut);
    for (const Pt &p : plainOut)
        out.emplace_back(p);
}

// flag turns the eight: false lays its long axis along the travel, true across it. A space holds
// 60 steps of 6 degrees and both ends are emitted, so len 10 with space 5 gives 121 points.
void WobblePathProc::getPointsOnEight(Pt start, Pt end, std::vector<Pt> &out, double &phase, bool flag) const
{
    constexpr double kStepDeg = 6;
    constexpr double kAlongStretch = 1.399999976158142;
    const double space = wobblePar.wobbleSpace;
    const double diaX = wobblePar.wobbleDiaX;
    const double diaY = wobblePar.wobbleDiaY;
    const double len = calcDistance(start, end);
    const double theta0 = calcArc(start, end);
    const auto n = static_cast<std::int64_t>(len / space * 360 / kStepDeg + 0.5);
    const double total = kStepDeg * static_cast<double>(n);
    double r = phase * 180 / kPi;
    while (r >= 360)
        r -= 360;
    double base = 0;
    for (std::int64_t u = 0; u <= n; ++u) {
        // A full turn trades 360 degrees for one space in base, so the travel term, which comes to
        // space * r / 360, runs on without a jump.
        if (r >= 360) {
            r -= 360;
            base += space;
        }
        const double c = std::cos(r * kDeg);
        const double sn = std::sin(r * kDeg);
        const double w = c * c + 1;
        const double P = space * sn * c / w;
        const double Q = space * sn / w;
        const double along = flag ? P * diaX / space * kAlongStretch : Q * diaX / space;
        const double across = flag ? Q * diaY / space * 0.5 : P * diaY / space;
        out.push_back(alongSegment(start, theta0, space * 0.5 / 180 * (r - 180) + space * 0.5 + along + base, across));
        r += kStepDeg;
    }
    phase += total * kPi / 180;
}

// Expects out to be empty, since its whole content is taken as the points of the run. The eights
// are first drawn on a straight run of the full length from in[0] along +x, then each segment
// takes its share and turns it into place.
void WobblePathProc::gen8(std::vector<Pt> in, std::vector<Pt> &out, bool flag) const
{
    struct Segment
    {
        Pt start;
        double theta;
        double before;
        double length;
    };
    std::vector<Segment> segments;
    double total = 0;
    for (std::size_t i = 0; i + 1 < in.size(); ++i) {
        const double len = calcDistance(in[i], in[i + 1]);
        segments.push_back({in[i], calcArc(in[i], in[i + 1]), total, len});
        total += len;
    }
    if (!(total > 0))
        return;
    double phase = flag ? 1.5707963267948966 : 0.0;
    getPointsOnEight(in[0], {in[0].x + total, in[0].y}, out, phase, flag);
    const std::size_t count = out.size();
    const double perPoint = total / static_cast<double>(count);
    double acc = 0;
    std::size_t c = 0;
    for (const Segment &seg : segments) {
        // Length that doesn't fill a whole point carries over to the next segment. With total 100
        // and 10 points, segments of 25 and 75 take 2 and 8 points; without the carry the second
        // would take 7.
        acc += seg.length;
        const auto k = static_cast<std::size_t>(acc * static_cast<double>(count) / total);
        acc -= static_cast<double>(k) * perPoint;
        // On the straight run this segment begins at in[0].x + before, so the shift brings that
        // spot onto seg.start, the centre of the rotation that follows.
        const double dx = seg.start.x - in[0].x - seg.before;
        const double dy = seg.start.y - in[0].y;
        for (std::size_t j = c; j < c + k && j < count; ++j)
            out[j] = pointfRotateByArc({out[j].x + dx, out[j].y + dy}, seg.start, seg.theta);
        c += k;
    }
    out.resize(c);
}

void WobblePathProc::gen8(std::vector<MPointF2d> in, std::vector<Pt> &out, bool flag) const
{
    std::vector<Pt> plainIn;
    plainIn.reserve(in.size());
    for (const MPointF2d &p : in)
        plainIn.push_back(p.toPoint());
    gen8(std::move(plainIn), out, flag);
}
