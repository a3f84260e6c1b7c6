#include "document/shapes/TabGaps.h"

#include "document/DocumentPrefs.h"
#include "document/shapes/PathShape.h"
#include "document/pathengine/SpatialQuery.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Cells per side of the grid that finds the segments near a tab.
constexpr int kTabQueryResolution = 64;
// A tab still belongs to a segment whose foot point lies this far (as a fraction) beyond it.
constexpr float kTabSegmentOvershoot = 0.05f;
// Tab cut powers from this value on are percentages.
constexpr float kPercentFrom = 1.0f;
constexpr float kPercent = 100.0f;
// The planner bits a path made from another keeps: raster-scan output and the tree marks.
constexpr uint8_t kKeptPlannerBits =
    PathShape::rasterScanOutput | PathShape::oddNestingDepth | PathShape::secondTreeMark;

// Appends the line s->e to a result path in document coordinates; consecutive lines that meet
// exactly share their vertex, so a cut stretch is one connected run. controlX is the c0x of
// the walked primitive's end vertex, carried into the new vertices.
void appendGapLine(PathShape &path, Point2 s, Point2 e, float controlX)
{
    auto vertexAt = [controlX](Point2 p) {
        PathVertex v = PathVertex::at(p);
        v.setC0({controlX, 0.0f});
        v.setC1({controlX, 0.0f});
        v.sm = 0;
        return v;
    };
    auto &verts = path.verts.items;
    int32_t from = -1;
    if (!verts.isEmpty() && verts.constLast().pos() == s)
        from = static_cast<int32_t>(verts.size() - 1);
    else {
        verts.append(vertexAt(s));
        from = static_cast<int32_t>(verts.size() - 1);
    }
    verts.append(vertexAt(e));
    path.prims.append({PathPrimitive::Line, from, static_cast<int32_t>(verts.size() - 1)});
}

// A new path with the source's base state and planner members, for geometry built from it.
PathShape *derivedPath(const PathShape &source)
{
    auto *r = new PathShape;
    r->copyBaseFrom(source);
    r->plannerFlags = static_cast<uint8_t>((r->plannerFlags & ~kKeptPlannerBits) | (source.plannerFlags & kKeptPlannerBits));
    r->scanAngle = source.scanAngle;
    r->plannerIndex = source.plannerIndex;
    return r;
}

void geometryChanged(PathShape &path)
{
    path.cacheFlags |= ShapeCache::kGeometryChanged;
}

// Builds the plan while keeping the walk monotone: an item that would end at or before the
// point already reached is not planned, and what it would have stepped back is taken off the
// items that follow.
class PlanBuilder
{
public:
    explicit PlanBuilder(const TabPulseSettings &pulse) : p(pulse) {}

    void cut(float length) { plan(TabPlanItem::Cut, length); }

    void gap(float length)
    {
        if (!p.on) {
            plan(TabPlanItem::Gap, length);
            return;
        }
        float left = length - ahead;
        if (!(left > 0.0f)) {
            ahead = -left;
            return;
        }
        ahead = 0.0f;
        const float rest = p.width - p.power * p.width;
        const float pulse = p.power * p.width;
        bool isRest = true;
        while (left > 0.0f) {
            const float full = isRest ? rest : pulse;
            const int32_t kind = isRest ? TabPlanItem::Gap : TabPlanItem::Pulse;
            isRest = !isRest;
            if (!(full > 0.0f))
                continue; // the other kind has length (rest + pulse is the pulse width)
            // The last item takes what is left, so the train ends exactly at the gap's end.
            const float take = full < left && left - full < left ? full : left;
            items.append({kind, take});
            left = take == left ? 0.0f : left - take;
        }
    }

    QList<TabPlanItem> items;

private:
    void plan(int32_t kind, float length)
    {
        const float effective = length - ahead;
        if (effective > 0.0f) {
            items.append({kind, effective});
            ahead = 0.0f;
        } else {
            ahead = -effective;
        }
    }

    TabPulseSettings p;
    float ahead = 0.0f; // how far the walk already is past where the next item begins
};

} // namespace

TabPulseSettings normalizedTabPulse(float tabSize, float tabCutPower, float pulseWidth)
{
    TabPulseSettings s;
    s.power = tabCutPower >= kPercentFrom ? tabCutPower / kPercent : tabCutPower;
    s.width = pulseWidth >= tabSize ? pulseWidth / 2.0f : pulseWidth;
    s.on = s.power > 0.0f && s.width > 0.0f;
    return s;
}

QList<TabPlanItem> tabSplitPlan(QList<float> lengths, bool closed, float tabSize, const TabPulseSettings &pulse)
{
    if (lengths.size() < 2)
        return {};
    const float a = tabSize;
    float leadingGap = 0.0f;
    // Whether entry 0 is the overhang of the last gap past the end of a closed path.
    bool leadingOverhang = false;
    if (lengths.first() < 0.0f) {
        if (closed)
            lengths.last() += lengths.first();
        leadingGap = lengths.first() + a;
        lengths.removeFirst();
    } else if (closed && lengths.last() < 0.0f) {
        const float e = lengths.takeLast();
        lengths.first() += e;
        lengths.prepend(e);
        leadingOverhang = true;
    }

    PlanBuilder b(pulse);
    if (leadingGap > 0.0f)
        b.gap(leadingGap);
    const qsizetype n = lengths.size();
    for (qsizetype j = 0; j < n; ++j) {
        const float x = lengths[j];
        float g = a;
        if (x < 0.0f)
            g = (j == 0 && leadingOverhang) ? -x : x + a;
        else
            b.cut(x);
        if (j < n - 1)
            b.gap(g);
    }
    return b.items;
}

// ---------------------------------------------------------------------------------------------

QList<float> PathShape::tabCutLengths(float tabWidth)
{
    const float x = tabWidth;
    QHash<int, QList<float>> onPrimitive;
    const QList<Point2> tabs = tabPoints(false, false);
    if (!tabs.isEmpty() && !prims.isEmpty()) {
        SpatialQuery query(kTabQueryResolution);
        query.buildQuietly({this}, SpatialQuery::Primitives);
        const float radius = DocumentPrefs::outputTolerance() * 0.5f + x * 0.5f;
        const Matrix2x3 w = worldTransform();
        QSet<SpatialEntry> found;
        for (Point2 tab : tabs) {
            const Point2 q = w.map(tab);
            found.clear();
            query.query(q, radius, found);
            float bestDistance = x;
            int best = -1;
            float bestT = 0.0f;
            for (const SpatialEntry &entry : std::as_const(found)) {
                if (entry.path != this)
                    continue;
                const PathPrimitive &p = prims.at(entry.index);
                const Point2 a = verts.at(p.p0).pos();
                const Point2 b = verts.at(p.p1).pos();
                if ((b - a).lengthSquared() == 0.0f)
                    continue; // no direction to project on
                float t = 0.0f;
                const float d = projectOntoLine(q, a, b, &t);
                if (d <= bestDistance && t >= -kTabSegmentOvershoot && t <= 1.0f + kTabSegmentOvershoot) {
                    bestDistance = d;
                    best = entry.index;
                    bestT = t;
                }
            }
            if (best >= 0)
                onPrimitive[best].append(bestT);
        }
    }

    QList<float> out;
    const float d = x / 2.0f;
    float s = 0.0f;
    for (int i = 0; i < prims.size(); ++i) {
        const PathPrimitive &p = prims.at(i);
        const float u = (verts.at(p.p0).pos() - verts.at(p.p1).pos()).length();
        auto it = onPrimitive.find(i);
        if (it == onPrimitive.end()) {
            s += u;
            continue;
        }
        QList<float> &params = it.value();
        std::sort(params.begin(), params.end());
        float w = 0.0f;
        for (float v : std::as_const(params)) {
            out.append(s + v * u - (w + d));
            s = 0.0f;
            w = v * u + d;
        }
        s = (1.0f - params.constLast()) * u - d;
    }
    out.append(s);
    return out;
}

QList<PathShape *> PathShape::splitAtTabs(float tabSize, float tabCutPower, float pulseWidth)
{
    QList<PathShape *> pieces;
    const TabPulseSettings pulse = normalizedTabPulse(tabSize, tabCutPower, pulseWidth);
    if (tabPoints(false, false).isEmpty())
        return pieces;
    const QList<float> lengths = tabCutLengths(tabSize);
    if (lengths.size() <= 1)
        return pieces;
    const QList<TabPlanItem> plan = tabSplitPlan(lengths, allSubpathsClosed(), tabSize, pulse);
    if (plan.isEmpty())
        return pieces;

    qsizetype item = 0;
    float m = plan[0].length;
    auto newPiece = [&](qsizetype k) {
        auto *piece = new PathShape;
        if (plan[k].kind != TabPlanItem::Cut)
            piece->tabPiece |= kTabPiece;
        return piece;
    };
    PathShape *piece = newPiece(0);
    // Finishing a piece starts the next item's; false once the plan is used up.
    auto finish = [&]() {
        geometryChanged(*piece);
        pieces.append(piece);
        piece = nullptr;
        if (++item >= plan.size())
            return false;
        m = plan[item].length;
        piece = newPiece(item);
        return true;
    };

    const Matrix2x3 w = worldTransform();
    bool planLeft = true;
    for (int i = 0; i < prims.size() && planLeft; ++i) {
        const PathPrimitive &prim = prims.at(i);
        const Point2 p0 = w.map(verts.at(prim.p0).pos());
        const Point2 p1 = w.map(verts.at(prim.p1).pos());
        const float controlX = verts.at(prim.p1).c0x;
        const float len = (p1 - p0).length();
        if (!(len > 0.0f))
            continue;
        float q = len;
        Point2 c = p0;
        while (q > 0.0f && planLeft) {
            const bool cuts = plan[item].kind != TabPlanItem::Gap;
            if (m >= q) {
                m -= q;
                q = 0.0f;
                if (cuts)
                    appendGapLine(*piece, c, p1, controlX);
                if (m <= 0.0f)
                    planLeft = finish();
            } else {
                q -= m;
                const Point2 split = Point2::lerp(p0, p1, (len - q) / len);
                if (cuts)
                    appendGapLine(*piece, c, split, controlX);
                planLeft = finish();
                c = split;
            }
        }
    }
    // The walk ended inside an item: the last one ends with the path, and an earlier one
    // (the plan ran long by rounding) keeps what it has cut.
    if (piece) {
        if (item == plan.size() - 1 || !piece->prims.isEmpty()) {
            geometryChanged(*piece);
            pieces.append(piece);
        } else {
            delete piece;
        }
    }
    return pieces;
}

PathShape *PathShape::withTabGaps(float tabSize, float tabCutPower, float pulseWidth)
{
    const QList<PathShape *> pieces = splitAtTabs(tabSize, tabCutPower, pulseWidth);
    PathShape *r = derivedPath(*this);
    for (PathShape *piece : pieces)
        r->appendPath(*piece);
    qDeleteAll(pieces);
    geometryChanged(*r);
    return r;
}

PathShape *PathShape::withPerforatedTabGaps(float tabSize, float tabCutPower, float pulseWidth, float onLength,
                                            float offLength, float firstOnLength)
{
    const QList<PathShape *> pieces = splitAtTabs(tabSize, tabCutPower, pulseWidth);
    PathShape *r = derivedPath(*this);
    for (PathShape *piece : pieces) {
        if (piece->tabPiece & kTabPiece) {
            r->appendPath(*piece);
            continue;
        }
        PathShape *dotted = piece->perforated(onLength, offLength, firstOnLength);
        r->appendPath(*dotted);
        delete dotted;
    }
    qDeleteAll(pieces);
    geometryChanged(*r);
    return r;
}

PathShape *PathShape::perforated(float onLength, float offLength, float firstOnLength)
{
    const float a = onLength;
    const float b = offLength;
    PathShape *r = derivedPath(*this);
    const Matrix2x3 w = worldTransform();
    // Without positive lengths there is nothing to alternate: the path is cut whole.
    const bool valid = a > 0.0f && b > 0.0f && std::isfinite(a) && std::isfinite(b);
    bool cutting = true;
    float e = firstOnLength > 0.0f ? firstOnLength : a;
    if (valid && !lengthReaches(a + b) && lengthReaches(2.0f * b)) {
        cutting = false;
        e = b;
    }
    auto toggle = [&] {
        cutting = !cutting;
        e = cutting ? a : b;
    };
    for (int i = 0; i < prims.size(); ++i) {
        const PathPrimitive &prim = prims.at(i);
        const Point2 p0 = w.map(verts.at(prim.p0).pos());
        const Point2 p1 = w.map(verts.at(prim.p1).pos());
        const float controlX = verts.at(prim.p1).c0x;
        const float len = (p1 - p0).length();
        if (!(len > 0.0f))
            continue;
        if (!valid) {
            appendGapLine(*r, p0, p1, controlX);
            continue;
        }
        float q = len;
        Point2 c = p0;
        while (q > 0.0f) {
            // A step too small to change q would never finish the segment.
            if (e >= q || q - e == q) {
                e -= q;
                q = 0.0f;
                if (cutting)
                    appendGapLine(*r, c, p1, controlX);
                if (e <= 0.0f)
                    toggle();
            } else {
                q -= e;
                const Point2 split = Point2::lerp(p0, p1, (len - q) / len);
                if (cutting)
                    appendGapLine(*r, c, split, controlX);
                toggle();
                c = split;
            }
        }
    }
    geometryChanged(*r);
    return r;
}
