// Curve fitting on a path: nearly straight curves become lines, collinear lines merge
// (LineFit), and runs of lines on one circle become cubic arcs (fitArcs).

#include "document/shapes/PathShape.h"

#include "core/geometry/CurveFlattening.h"
#include "core/geometry/Units.h"
#include "document/shapes/LineFit.h"

#include <QDebug>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using geom::kPi;
// The full turn the angles are reduced by.
using geom::kTwoPi;
// Arcs are only fitted between these radii: smaller ones are noise, larger ones are as good as
// straight.
constexpr float kMinArcRadius = 0.1f;
constexpr float kMaxArcRadius = 5000.0f;
// Directions from the centre closer than this (radians) repeat the first point's direction.
constexpr float kSameDirection = 1e-4f;

// The new lists a fit builds, and where each old vertex went.
struct FitOutput
{
    explicit FitOutput(const PathShape &path)
        : source(path), remap(static_cast<size_t>(path.vertCount()), -1)
    {
        verts.reserve(path.vertCount());
        prims.reserve(path.primCount());
    }

    // The new index of an old vertex, copying it over on first use; added tells whether it was.
    int32_t vertex(int32_t old, bool *added = nullptr)
    {
        int32_t &r = remap[static_cast<size_t>(old)];
        if (added)
            *added = r < 0;
        if (r < 0) {
            r = static_cast<int32_t>(verts.size());
            verts.append(source.verts.at(old));
        }
        return r;
    }

    const PathShape &source;
    std::vector<int32_t> remap;
    QList<PathVertex> verts;
    QList<PathPrimitive> prims;
};

// Puts the new lists in place. The start vertex follows its vertex to its new number.
void replaceLists(PathShape &path, FitOutput &out)
{
    int32_t startV = -1;
    if (path.StartV >= 0 && path.StartV < path.vertCount())
        startV = out.remap[static_cast<size_t>(path.StartV)];
    if (startV >= out.verts.size())
        startV = 0; // it was the closing duplicate of vertex 0
    path.StartV = startV;
    path.prims.release();
    path.prims.items = std::move(out.prims);
    path.verts.release();
    path.verts.items = std::move(out.verts);
    path.markChanged();
}

// Whether a run that has reached vertex end may go on into a primitive that starts at vertex
// start. Only where the two meet, by index or as separate records of one point: a run across a
// gap would fit its arc or line over the gap and cut where the drawing has nothing. Nor through
// the start vertex, which must stay a vertex of the path.
bool runContinues(const PathShape &path, int32_t end, int32_t start)
{
    if (end == path.StartV || start == path.StartV)
        return false;
    return end == start || path.vertexPos(end) == path.vertexPos(start);
}

// Whether any two lines that follow each other in the walk of LineFit, and meet, lie within the
// tolerance of one line: every run the walk merges starts with such a pair, so without one it
// would merge nothing.
bool mayMergeLines(const PathShape &path, bool closed, float tolerance)
{
    const int n = path.primCount();
    for (int i = 0; i < n; ++i) {
        const int next = i + 1 < n ? i + 1 : 0;
        if (next == 0 && !closed)
            break;
        const PathPrimitive &a = path.prims.at(i);
        const PathPrimitive &b = path.prims.at(next);
        if (!a.isLine() || !b.isLine() || !runContinues(path, a.p1, b.p0))
            continue;
        // As lineFitError measures the three points: a chord of zero length (NaN) counts as 0.
        // The walk takes the corner from either line, as it goes forwards or backwards.
        const Point2 from = path.verts.at(a.p0).pos(), to = path.verts.at(b.p1).pos();
        for (const int32_t corner : {a.p1, b.p0}) {
            const float d = distanceToSegment(path.verts.at(corner).pos(), from, to);
            const float worst = d > 0.0f ? d : 0.0f;
            if (!(worst > tolerance))
                return true;
        }
    }
    return false;
}

inline bool quarterTurn(const QList<Point2> &pts, Point2 centre)
{
    return (pts.first() - centre).normalized().dot((pts.last() - centre).normalized()) >= 0.0f;
}

inline float angleAround(Point2 p, Point2 centre)
{
    return std::atan2(p.y - centre.y, p.x - centre.x) + kTwoPi;
}

} // namespace

bool PathShape::LineFit(float tolerance)
{
    const int n = prims.size();
    bool changed = false;

    // Curves whose control points lie on their chord are lines.
    bool curvesChanged = false;
    for (int i = 0; i < n; ++i) {
        const PathPrimitive &p = prims.at(i);
        if (!p.isCubic())
            continue;
        const PathVertex &s = verts.at(p.p0);
        const PathVertex &e = verts.at(p.p1);
        const Point2 a = transform.map(s.pos());
        const Point2 b = transform.map(e.pos());
        if (distanceToSegment(transform.map(s.c0()), a, b) <= tolerance
            && distanceToSegment(transform.map(e.c1()), a, b) <= tolerance) {
            prims[i].T = PathPrimitive::Line;
            curvesChanged = true;
        }
    }
    if (curvesChanged) {
        markChanged();
        changed = true;
    }
    if (n < 3)
        return changed;

    // Runs of collinear lines merge into one.
    const bool closed = isClosed();
    if (!mayMergeLines(*this, closed, tolerance))
        return changed;
    const int vn = verts.size();
    FitOutput out(*this);
    std::vector<bool> marked(static_cast<size_t>(vn), false); // vertices inside or starting a done run
    std::vector<bool> visited(static_cast<size_t>(n), false);
    QList<Point2> pts;
    bool merged = false;
    auto copyPrim = [&](int k) {
        const PathPrimitive &p = prims.at(k);
        bool added0 = false;
        bool added1 = false;
        const int32_t a = out.vertex(p.p0, &added0);
        const int32_t b = out.vertex(p.p1, &added1);
        if (added0 || added1)
            marked[static_cast<size_t>(p.p0)] = true;
        out.prims.append({p.T, a, b});
        visited[static_cast<size_t>(k)] = true;
    };
    auto step = [&](int i) {
        ++i;
        return i == n ? (closed ? 0 : n) : i;
    };

    int l = 0;
    bool firstIteration = true;
    for (;;) {
        bool done = false;
        if (prims.at(l).isLine()) {
            // Refilled rather than assigned, so that its capacity carries over from run to run.
            pts.clear();
            pts.append(verts.at(prims.at(l).p0).pos());
            pts.append(verts.at(prims.at(l).p1).pos());
            int32_t runEnd = prims.at(l).p1;
            int i = step(l);
            while (i != n && i != l) {
                const PathPrimitive &p = prims.at(i);
                if (!p.isLine() || !runContinues(*this, runEnd, p.p0))
                    break;
                pts.append(verts.at(p.p1).pos());
                if (marked[static_cast<size_t>(p.p1)] || lineFitError(pts) > tolerance) {
                    pts.removeLast();
                    break;
                }
                runEnd = p.p1;
                i = step(i);
            }
            const int d = i == n ? n - 1 : (i + n - 1) % n;
            if (firstIteration && closed) {
                int32_t o = prims.at(l).p0;
                for (;;) {
                    const int j = (l + n - 1) % n;
                    const PathPrimitive &p = prims.at(j);
                    if (j == d || !p.isLine() || !runContinues(*this, p.p1, o))
                        break;
                    pts.prepend(verts.at(p.p0).pos());
                    if (lineFitError(pts) > tolerance) {
                        pts.removeFirst();
                        break;
                    }
                    o = p.p0;
                    l = j;
                }
            }
            if (d != l) {
                const int32_t s = prims.at(l).p0;
                const int32_t e = prims.at(d).p1;
                if (s == e) {
                    // A run back to its own start has no chord: keep its lines as they are.
                    qDebug("LineFit: How did we get here?");
                    for (int k = l;; k = (k + 1) % n) {
                        copyPrim(k);
                        if (k == d)
                            break;
                    }
                } else {
                    for (int32_t v = s; v != e; v = (v + 1) % vn)
                        marked[static_cast<size_t>(v)] = true;
                    const int32_t ns = out.vertex(s);
                    const int32_t ne = out.vertex(e);
                    out.prims.append({PathPrimitive::Line, ns, ne});
                    for (int k = l;; k = (k + 1) % n) {
                        visited[static_cast<size_t>(k)] = true;
                        if (k == d)
                            break;
                    }
                    merged = true;
                }
                l = d;
                done = true;
            }
        }
        if (!done)
            copyPrim(l);
        firstIteration = false;
        l = (l + 1) % n;
        if (marked[static_cast<size_t>(prims.at(l).p0)])
            break;
    }
    if (!merged)
        return changed;
    // Primitives the walk never reached (vertices numbered out of walking order) stay as they were.
    for (int k = 0; k < n; ++k) {
        if (!visited[static_cast<size_t>(k)])
            copyPrim(k);
    }
    replaceLists(*this, out);
    return true;
}

bool PathShape::fitArcs(float tolerance)
{
    const int n = prims.size();
    if (n < 3)
        return false;
    const bool closed = isClosed();
    FitOutput out(*this);
    std::vector<bool> marked(static_cast<size_t>(n), false);
    QList<Point2> pts;
    QList<Point2> arc;
    bool replaced = false;
    Point2 centre;
    float radius = 0.0f;
    float deviation = 0.0f;

    auto copyPrim = [&](int k) {
        const PathPrimitive &p = prims.at(k);
        marked[static_cast<size_t>(k)] = true;
        const int32_t a = out.vertex(p.p0);
        const int32_t b = out.vertex(p.p1);
        out.prims.append({p.T, a, b});
    };
    auto copyRun = [&](int from, int to) {
        for (int k = from;; k = (k + 1) % n) {
            copyPrim(k);
            if (k == to)
                break;
        }
    };
    auto fits = [&](float dev) {
        return dev <= tolerance && radius > kMinArcRadius && quarterTurn(pts, centre);
    };

    int I = 0;
    bool firstIteration = true;
    for (;;) {
        const int stepStart = I;
        int continueAfter = I;
        bool handled = false;
        if (prims.at(I).isLine()) {
            pts.clear();
            pts.append(verts.at(prims.at(I).p0).pos());
            pts.append(verts.at(prims.at(I).p1).pos());
            float lastDev = kNoArcFit;
            bool lastQuarter = false;
            int i = (I + 1) % n;
            while (i != I) {
                const PathPrimitive &p = prims.at(i);
                if (!p.isLine() || !runContinues(*this, prims.at((i + n - 1) % n).p1, p.p0))
                    break;
                pts.append(verts.at(p.p1).pos());
                lastDev = arcFitError(pts, centre, radius, deviation, tolerance);
                // Past the tolerance the run ends whatever the turn, and the turn is not asked again.
                lastQuarter = !(lastDev > tolerance) && quarterTurn(pts, centre);
                if (marked[static_cast<size_t>(i)] || lastDev > tolerance || radius <= kMinArcRadius
                    || !lastQuarter) {
                    pts.removeLast();
                    break;
                }
                i = (i + 1) % n;
            }
            const int c = (i + n - 1) % n;
            if (firstIteration && closed && lastDev <= tolerance && lastQuarter) {
                for (;;) {
                    const int j = (I + n - 1) % n;
                    if (j == c || !prims.at(j).isLine()
                        || !runContinues(*this, prims.at(j).p1, prims.at(I).p0))
                        break;
                    pts.prepend(verts.at(prims.at(j).p0).pos());
                    if (!fits(arcFitError(pts, centre, radius, deviation, tolerance))) {
                        pts.removeFirst();
                        break;
                    }
                    I = j;
                }
            }
            if (I != c) {
                arcFitError(pts, centre, radius, deviation);
                if (radius > kMinArcRadius && radius < kMaxArcRadius) {
                    handled = true;
                    continueAfter = c;
                    const int32_t s = prims.at(I).p0;
                    const int32_t e = prims.at(c).p1;
                    int cubics = 0;
                    if (s != e) {
                        float a0 = angleAround(pts.first(), centre);
                        float a1 = angleAround(pts.at(1), centre);
                        const float a2raw = angleAround(pts.last(), centre);
                        for (qsizetype k = 2; std::fabs(a1 - a0) < kSameDirection && k < pts.size(); ++k)
                            a1 = angleAround(pts.at(k), centre);
                        a0 = std::fmod(a0, kTwoPi);
                        a1 = std::fmod(a1, kTwoPi);
                        float a2 = std::fmod(a2raw, kTwoPi);
                        if (a1 - a0 > kPi)
                            a1 -= kTwoPi;
                        if (a1 - a0 < -kPi)
                            a1 += kTwoPi;
                        if (a1 - a0 >= 0.0f) {
                            if (a0 > a2)
                                a2 += kTwoPi;
                        } else if (a2 > a0) {
                            a0 += kTwoPi;
                        }
                        arc.clear();
                        cubics = appendArcBeziers(centre, radius, a0, a2, arc);
                        if (cubics < 1)
                            qDebug("oops");
                    }
                    if (s == e || cubics < 1) {
                        // A run round to its own start, or no arc to put there: the lines stay.
                        copyRun(I, c);
                    } else {
                        for (int k = I;; k = (k + 1) % n) {
                            marked[static_cast<size_t>(k)] = true;
                            if (k == c)
                                break;
                        }
                        arc.first() = pts.first();
                        arc.last() = pts.last();
                        int32_t &rs = out.remap[static_cast<size_t>(s)];
                        if (rs < 0) {
                            PathVertex v = PathVertex::at(pts.first());
                            v.setC1(verts.at(s).c1()); // a curve that ends here stays intact
                            rs = static_cast<int32_t>(out.verts.size());
                            out.verts.append(v);
                        }
                        for (qsizetype k = 0; k + 3 < arc.size(); k += 4) {
                            int32_t from = static_cast<int32_t>(out.verts.size()) - 1;
                            if (out.verts.isEmpty() || out.verts.constLast().pos() != arc.at(k)) {
                                out.verts.append(PathVertex::at(arc.at(k)));
                                from = static_cast<int32_t>(out.verts.size()) - 1;
                            }
                            out.verts[from].setC0(arc.at(k + 1));
                            PathVertex end = PathVertex::at(arc.at(k + 3));
                            end.setC1(arc.at(k + 2));
                            out.verts.append(end);
                            out.prims.append({PathPrimitive::Cubic, from, static_cast<int32_t>(out.verts.size()) - 1});
                        }
                        const int32_t lastNew = static_cast<int32_t>(out.verts.size()) - 1;
                        int32_t &re = out.remap[static_cast<size_t>(e)];
                        if (re < 0 && out.verts.at(lastNew).pos() == pts.last())
                            re = lastNew;
                        out.verts[lastNew].setC0(verts.at(e).c0()); // a curve that starts here stays intact
                        replaced = true;
                    }
                }
            }
        }
        if (!handled) {
            copyPrim(stepStart);
            continueAfter = stepStart;
        }
        firstIteration = false;
        I = (continueAfter + 1) % n;
        if (marked[static_cast<size_t>(I)])
            break;
    }
    if (!replaced)
        return false;
    // Primitives the walk never reached stay as they were.
    for (int k = 0; k < n; ++k) {
        if (!marked[static_cast<size_t>(k)])
            copyPrim(k);
    }

    // A closed path ends on a copy of its first vertex: end on vertex 0 itself.
    const int32_t last = static_cast<int32_t>(out.verts.size()) - 1;
    if (last > 0 && out.verts.at(last).pos() == out.verts.at(0).pos() && !out.prims.isEmpty()) {
        PathPrimitive &lp = out.prims.last();
        if (lp.p1 == last) {
            if (lp.isCubic())
                out.verts[0].setC1(out.verts.at(last).c1()); // the arc's incoming control point
            lp.p1 = 0;
        } else if (lp.p0 == last && lp.p1 == 0 && out.prims.size() > 1) {
            out.prims.removeLast(); // a closing line of zero length
            PathPrimitive &before = out.prims.last();
            if (before.p1 == last) {
                if (before.isCubic())
                    out.verts[0].setC1(out.verts.at(last).c1());
                before.p1 = 0;
            }
        }
        bool stillUsed = false;
        for (const PathPrimitive &p : std::as_const(out.prims))
            stillUsed = stillUsed || p.p0 == last || p.p1 == last;
        if (!stillUsed) {
            out.verts.removeLast();
            for (int32_t &r : out.remap) {
                if (r == last)
                    r = 0;
            }
        }
    }
    replaceLists(*this, out);
    return true;
}
