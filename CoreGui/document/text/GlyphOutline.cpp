#include "document/text/GlyphOutline.h"

#include "core/LogHandler.h"
#include "document/shapes/PathShape.h"

#include <QDebug>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// A baseline closer to the bend centre than this has no usable radius (the angle x / R would
// divide by zero); such a line is copied without bending.
constexpr float kMinBendRadius = 1e-6f;
// A bent line's handles sit 5/12 of the way in from each end: (7·A + 5·P) / 12.
constexpr float kNearWeight = 7.0f / 12.0f;
constexpr float kFarWeight = 5.0f / 12.0f;
// Below this horizontal extent a handle has no stretch to measure; it keeps its length.
constexpr float kMinHandleRun = 1e-6f;

// Builds contours vertex by vertex and closes each one by index when it ends where it began.
class ContourWriter
{
public:
    explicit ContourWriter(PathShape &outline) : out(outline) {}

    void moveTo(Point2 p)
    {
        close(false);
        first = last = append(PathVertex::at(p));
    }

    void lineTo(Point2 p)
    {
        if (last < 0) {
            moveTo(p);
            return;
        }
        const int v = append(PathVertex::at(p));
        out.prims.append({PathPrimitive::Line, last, v});
        last = v;
    }

    // The curve from the current vertex, whose outgoing handle becomes c1, to end.
    void curveTo(Point2 c1, Point2 c2, Point2 end)
    {
        if (last < 0) {
            moveTo(end);
            return;
        }
        out.verts[last].setC0(c1);
        PathVertex v = PathVertex::at(end);
        v.setC1(c2);
        const int index = append(v);
        out.prims.append({PathPrimitive::Cubic, last, index});
        last = index;
    }

    // Merges the contour's end vertex into its start vertex when both lie exactly on the same
    // spot. A stroke font's contours are open strokes that the toolkit closes with a line back
    // to the start; singleLineFont drops that line.
    void close(bool singleLineFont)
    {
        if (first >= 0 && last >= 0 && first != last && !out.prims.isEmpty()
            && out.verts.at(last).pos() == out.verts.at(first).pos()) {
            out.verts[first].setC1(out.verts.at(last).c1());
            out.verts.items.removeLast();
            out.prims[out.prims.size() - 1].p1 = first;
            if (singleLineFont && out.prims.at(out.prims.size() - 1).isLine())
                out.prims.items.removeLast();
        }
        first = last = -1;
    }

private:
    int append(const PathVertex &v)
    {
        out.verts.append(v);
        return out.verts.size() - 1;
    }

    PathShape &out;
    int first = -1;
    int last = -1;
};

// ContourWriter over lists sized for the most a copy can add, written through their storage
// and trimmed to what was written when done: the same vertices, primitives and merges.
class ReservedContourWriter
{
public:
    ReservedContourWriter(PathShape &outline, qsizetype moreVerts, qsizetype morePrims)
        : m_verts(outline.verts.items), m_prims(outline.prims.items), m_vertCount(m_verts.size()),
          m_primCount(m_prims.size())
    {
        // Grown geometrically, as appending would.
        if (m_verts.capacity() < m_vertCount + moreVerts)
            m_verts.reserve(std::max(m_vertCount + moreVerts, 2 * m_verts.capacity()));
        if (m_prims.capacity() < m_primCount + morePrims)
            m_prims.reserve(std::max(m_primCount + morePrims, 2 * m_prims.capacity()));
        m_verts.resize(m_vertCount + moreVerts);
        m_prims.resize(m_primCount + morePrims);
        v = m_verts.data();
        p = m_prims.data();
    }
    ~ReservedContourWriter()
    {
        m_verts.resize(m_vertCount);
        m_prims.resize(m_primCount);
    }

    void moveTo(Point2 q)
    {
        close(false);
        first = last = append(PathVertex::at(q));
    }
    void lineTo(Point2 q)
    {
        if (last < 0) {
            moveTo(q);
            return;
        }
        const int n = append(PathVertex::at(q));
        p[m_primCount++] = {PathPrimitive::Line, last, n};
        last = n;
    }
    void curveTo(Point2 c1, Point2 c2, Point2 end)
    {
        if (last < 0) {
            moveTo(end);
            return;
        }
        v[last].setC0(c1);
        PathVertex e = PathVertex::at(end);
        e.setC1(c2);
        const int n = append(e);
        p[m_primCount++] = {PathPrimitive::Cubic, last, n};
        last = n;
    }
    void close(bool singleLineFont)
    {
        if (first >= 0 && last >= 0 && first != last && m_primCount > 0 && v[last].pos() == v[first].pos()) {
            v[first].setC1(v[last].c1());
            --m_vertCount;
            p[m_primCount - 1].p1 = first;
            if (singleLineFont && p[m_primCount - 1].isLine())
                --m_primCount;
        }
        first = last = -1;
    }

private:
    int append(const PathVertex &vertex)
    {
        v[m_vertCount] = vertex;
        return int(m_vertCount++);
    }

    QList<PathVertex> &m_verts;
    QList<PathPrimitive> &m_prims;
    qsizetype m_vertCount;
    qsizetype m_primCount;
    PathVertex *v = nullptr;
    PathPrimitive *p = nullptr;
    int first = -1;
    int last = -1;
};

// The wrap of mapped points round the bend centre.
struct Bend
{
    Bend(float baselineY, Point2 centre) : c(centre), radius(std::fabs(centre.y - baselineY))
    {
        flat = !(radius >= kMinBendRadius);
    }

    Point2 map(Point2 p) const
    {
        if (flat)
            return p;
        const float theta = p.x / radius;
        const float d = std::fabs(p.y - c.y);
        const float s = std::sin(theta) * d;
        const float k = std::cos(theta) * d;
        return c.y < 0.0f ? Point2(c.x + s, c.y + k) : Point2(c.x + s, c.y - k);
    }

    // The signed angle at x: the turn a handle there takes to follow the circle.
    float sigma(float x) const
    {
        if (flat)
            return 0.0f;
        return c.y < 0.0f ? x / radius : -x / radius;
    }

    Point2 turn(float x, Point2 v) const { return Matrix2x3().fromRotation(sigma(x)).mapVector(v); }

    // How much a handle from `from` to q stretches on the circle: the radius at the handle
    // over the baseline radius.
    float handleFactor(Point2 from, Point2 q) const
    {
        if (flat || !(std::fabs(q.x - from.x) > kMinHandleRun))
            return 1.0f;
        return std::fabs((sigma(from.x) - sigma(q.x)) * std::fabs(q.y - c.y) / (q.x - from.x));
    }

    Point2 c;
    float radius;
    bool flat = false;
};

// Contour building for the bent copies; positions are mapped but not yet bent.
class BentWriter
{
public:
    BentWriter(PathShape &outline, const Bend &bend) : w(outline), b(bend) {}

    void moveTo(Point2 p)
    {
        w.moveTo(b.map(p));
        prev = p;
    }

    void lineTo(Point2 a, Point2 p)
    {
        const Point2 q1 = a * kNearWeight + p * kFarWeight;
        const Point2 q2 = a * kFarWeight + p * kNearWeight;
        const float k1 = b.handleFactor(a, q1);
        const float k2 = b.handleFactor(p, q2);
        const Point2 ba = b.map(a);
        const Point2 bp = b.map(p);
        w.curveTo(ba + b.turn(a.x, (q1 - a) * k1), bp + b.turn(p.x, (q2 - p) * k2), bp);
        prev = p;
    }

    void curveTo(Point2 a, Point2 c1, Point2 c2, Point2 e)
    {
        const Point2 ba = b.map(a);
        const Point2 be = b.map(e);
        w.curveTo(ba + b.turn(a.x, c1 - a), be + b.turn(e.x, c2 - e), be);
        prev = e;
    }

    void close() { w.close(false); }

    Point2 prev;

private:
    ContourWriter w;
    const Bend &b;
};

class PointMap
{
public:
    PointMap(Point2 scale, const Matrix2x3 &m) : s(scale), t(m) {}
    Point2 operator()(qreal x, qreal y) const
    {
        return t.map({static_cast<float>(x) * s.x, static_cast<float>(y) * s.y});
    }
    Point2 operator()(Point2 p) const { return t.map({p.x * s.x, p.y * s.y}); }

private:
    Point2 s;
    Matrix2x3 t;
};

bool isCurveData(const QPainterPath &path, int i)
{
    return i < path.elementCount() && path.elementAt(i).type == QPainterPath::CurveToDataElement;
}

// The two element sources of a straight copy: a toolkit path, and the glyph cache's elements.
struct PainterPathElements
{
    const QPainterPath &path;
    int count() const { return path.elementCount(); }
    QPainterPath::Element at(int i) const { return path.elementAt(i); }
};

struct CachedElements
{
    const std::vector<GlyphPathCache::PathElement> &elements;
    int count() const { return int(elements.size()); }
    QPainterPath::Element at(int i) const
    {
        const GlyphPathCache::PathElement &e = elements[size_t(i)];
        return {e.x, e.y, e.type};
    }
};

template <class Writer, class Elements>
void appendStraight(Writer &w, const Elements &glyphs, Point2 scale, const Matrix2x3 &m, bool singleLineFont)
{
    const PointMap map(scale, m);
    const int n = glyphs.count();
    auto isData = [&](int i) { return i < n && glyphs.at(i).type == QPainterPath::CurveToDataElement; };
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = glyphs.at(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            w.close(singleLineFont);
            w.moveTo(map(e.x, e.y));
            break;
        case QPainterPath::LineToElement:
            w.lineTo(map(e.x, e.y));
            break;
        case QPainterPath::CurveToElement:
            if (isData(i + 1) && isData(i + 2)) {
                const QPainterPath::Element c2 = glyphs.at(i + 1);
                const QPainterPath::Element end = glyphs.at(i + 2);
                w.curveTo(map(e.x, e.y), map(c2.x, c2.y), map(end.x, end.y));
                i += 2;
            }
            break;
        default:
            break;
        }
    }
    w.close(singleLineFont);
}

void logBaseline(float baselineY, Point2 centre)
{
    if (fileLoggingOn)
        qDebug() << "lineRad" << centre.y - baselineY;
}

} // namespace

namespace glyphoutline {

void appendGlyphs(PathShape &outline, const QPainterPath &glyphs, Point2 scale, const Matrix2x3 &m,
                  bool singleLineFont)
{
    ContourWriter w(outline);
    appendStraight(w, PainterPathElements{glyphs}, scale, m, singleLineFont);
}

void appendGlyphs(PathShape &outline, const std::vector<GlyphPathCache::PathElement> &glyphs, Point2 scale,
                  const Matrix2x3 &m, bool singleLineFont)
{
    // At most a vertex per move, line and curve, and a primitive per line and curve.
    qsizetype moves = 0, segments = 0;
    for (const GlyphPathCache::PathElement &e : glyphs) {
        if (e.type == QPainterPath::MoveToElement)
            ++moves;
        else if (e.type != QPainterPath::CurveToDataElement)
            ++segments;
    }
    ReservedContourWriter w(outline, moves + segments, segments);
    appendStraight(w, CachedElements{glyphs}, scale, m, singleLineFont);
}

void appendBentGlyphs(PathShape &outline, const QPainterPath &glyphs, Point2 scale, const Matrix2x3 &m,
                      float baselineY, Point2 centre)
{
    logBaseline(baselineY, centre);
    const PointMap map(scale, m);
    const Bend bend(baselineY, centre);
    BentWriter w(outline, bend);
    const int n = glyphs.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element &e = glyphs.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            w.close();
            w.moveTo(map(e.x, e.y));
            break;
        case QPainterPath::LineToElement:
            w.lineTo(w.prev, map(e.x, e.y));
            break;
        case QPainterPath::CurveToElement:
            if (isCurveData(glyphs, i + 1) && isCurveData(glyphs, i + 2)) {
                const QPainterPath::Element &c2 = glyphs.elementAt(i + 1);
                const QPainterPath::Element &end = glyphs.elementAt(i + 2);
                w.curveTo(w.prev, map(e.x, e.y), map(c2.x, c2.y), map(end.x, end.y));
                i += 2;
            }
            break;
        default:
            break;
        }
    }
    w.close();
}

void appendBentShx(PathShape &outline, const PathShape &glyphs, Point2 scale, const Matrix2x3 &m,
                   float baselineY, Point2 centre)
{
    logBaseline(baselineY, centre);
    const PointMap map(scale, m);
    const Bend bend(baselineY, centre);
    BentWriter w(outline, bend);
    const int n = glyphs.primCount();
    for (int i = 0; i < n; ++i) {
        const PathPrimitive &p = glyphs.prims.at(i);
        const PathVertex &a = glyphs.verts.at(p.p0);
        const PathVertex &b = glyphs.verts.at(p.p1);
        if (i == 0 || p.p0 != glyphs.prims.at(i - 1).p1) {
            w.close();
            w.moveTo(map(a.pos()));
        }
        if (p.isLine())
            w.lineTo(map(a.pos()), map(b.pos()));
        else if (p.isCubic())
            w.curveTo(map(a.pos()), map(a.c0()), map(b.c1()), map(b.pos()));
    }
    w.close();
}

float bendPoint(Point2 *p, Point2 centre, float radius)
{
    const float r = std::fabs(radius);
    if (!(r >= kMinBendRadius))
        return 0.0f;
    const float angle = p->x / r;
    const float d = std::fabs(p->y - centre.y);
    if (centre.y < 0.0f) {
        *p = {centre.x + std::sin(angle) * d, centre.y + std::cos(angle) * d};
        return angle;
    }
    *p = {centre.x + std::sin(angle) * d, centre.y - std::cos(angle) * d};
    return -angle;
}

} // namespace glyphoutline
