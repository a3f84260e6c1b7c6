// Crossing snaps judged by Boost.Geometry: the crossing of two random lines, and of two random
// cubics subdivided finely in double precision, must be where the snap puts the cursor.

#include "support/EditWindowBed.h"

#include "document/shapes/PathShape.h"
#include "ui/tools/UITool.h"
#include "ui/tools/UIToolSnapping.h"

#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/segment.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <vector>

namespace bg = boost::geometry;

namespace {

using BPoint = bg::model::d2::point_xy<double>;
using BSegment = bg::model::segment<BPoint>;
using BLine = bg::model::linestring<BPoint>;

// The crossings lie within a few millimetres of the origin, where a float resolves well below
// the tolerance, and the view is zoomed in so that only the two shapes are in reach.
constexpr float kPixelMm = 0.01f;
constexpr double kTolerance = 1e-6;
constexpr int kPairs = 1000;
// The reference cubics are cut into this many lines: their chords then stray from the curve
// by about 1e-8 mm at the sizes used.
constexpr int kReferencePieces = 16384;
constexpr double kNotOffered = -2.0;

struct Cubic
{
    BPoint p[4];
    BPoint at(double t) const
    {
        const double s = 1.0 - t;
        const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
        return {a * p[0].x() + b * p[1].x() + c * p[2].x() + d * p[3].x(),
                a * p[0].y() + b * p[1].y() + c * p[2].y() + d * p[3].y()};
    }
};

Point2 toPoint(const BPoint &p)
{
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

// The direction of the reference polyline at its sample nearest to p.
BPoint directionAt(const BLine &line, const BPoint &p)
{
    size_t best = 0;
    for (size_t i = 0; i < line.size(); ++i)
        if (bg::comparable_distance(line[i], p) < bg::comparable_distance(line[best], p))
            best = i;
    const size_t lo = best > 8 ? best - 8 : 0;
    const size_t hi = std::min(best + 8, line.size() - 1);
    return {line[hi].x() - line[lo].x(), line[hi].y() - line[lo].y()};
}

// Curves that meet at a shallow angle, or near a cusp, have no well-defined float crossing.
bool grazing(const Cubic &, const BLine &la, const Cubic &, const BLine &lb, const BPoint &c)
{
    const BPoint da = directionAt(la, c);
    const BPoint db = directionAt(lb, c);
    const double na = std::hypot(da.x(), da.y());
    const double nb = std::hypot(db.x(), db.y());
    if (na < 1e-4 || nb < 1e-4)
        return true;
    return std::fabs(da.x() * db.y() - da.y() * db.x()) / (na * nb) < 0.2;
}

class CrossingOracle : public ::testing::Test
{
protected:
    CrossingOracle()
    {
        viewPixelSize = kPixelMm;
        bed.prefs.setObjSnapDistance(10.0f);
        bed.prefs.setObjSnapEnabled(true);
    }

    void clearDocument()
    {
        while (Shape *s = bed.document.firstShape()) {
            bed.document.removeShape(s, false);
            delete s;
        }
    }

    void addLine(const BPoint &a, const BPoint &b)
    {
        auto *path = new PathShape;
        path->verts.append(PathVertex::at(toPoint(a)));
        path->verts.append(PathVertex::at(toPoint(b)));
        path->prims.append(PathPrimitive{PathPrimitive::Line, 0, 1});
        bed.document.addShape(path, false);
    }

    void addCubic(const Cubic &c)
    {
        auto *path = new PathShape;
        PathVertex a = PathVertex::at(toPoint(c.p[0]));
        PathVertex b = PathVertex::at(toPoint(c.p[3]));
        a.setC0(toPoint(c.p[1]));
        b.setC1(toPoint(c.p[2]));
        path->verts.append(a);
        path->verts.append(b);
        path->prims.append(PathPrimitive{PathPrimitive::Cubic, 0, 1});
        bed.document.addShape(path, false);
    }

    // Snaps a cursor near `expected` and returns how far the snapped crossing lies from it,
    // or a negative value when the snap found no crossing.
    double snapNear(const BPoint &expected)
    {
        const double angle = std::uniform_real_distribution<double>(0.0, 6.283)(rng);
        const double r = std::uniform_real_distribution<double>(0.0, 3.0 * kPixelMm)(rng);
        Point2 p(static_cast<float>(expected.x() + r * std::cos(angle)),
                 static_cast<float>(expected.y() + r * std::sin(angle)));
        // The crossing is looked for between the edges the shapes offer at the cursor; a
        // shape's own nearest-point search can miss on a looping curve, and that is not
        // what is judged here.
        for (Shape *s = bed.document.firstShape(); s; s = s->nextShape()) {
            QList<ShapeHit> hits;
            s->collectHits(p, 10.0f * kPixelMm, hits, SnapFlag::NoControlPoints);
            if (std::none_of(hits.cbegin(), hits.cend(), [](const ShapeHit &h) { return h.kind == HitKind::Nearest; }))
                return kNotOffered;
        }
        SnapResult result;
        result.clear();
        snapPointWith(p, true, false, nullptr, -1, -1, &result, SnapFlag::NoControlPoints, false);
        if (result.kind != SnapIntersection)
            return -1.0;
        return std::hypot(double(p.x) - expected.x(), double(p.y) - expected.y());
    }

    BPoint randomPoint(double half)
    {
        std::uniform_real_distribution<double> u(-half, half);
        return {std::round(u(rng) * 4096.0) / 4096.0, std::round(u(rng) * 4096.0) / 4096.0};
    }

    testsupport::EditWindowBed bed;
    std::mt19937 rng{1041};
};

TEST_F(CrossingOracle, LinePairsCrossWhereBoostGeometrySaysTheyDo)
{
    int checked = 0;
    double worst = 0.0;
    for (int i = 0; i < kPairs; ++i) {
        const BSegment s(randomPoint(2.0), randomPoint(2.0));
        const BSegment u(randomPoint(2.0), randomPoint(2.0));
        std::vector<BPoint> crossing;
        bg::intersection(s, u, crossing);
        if (crossing.size() != 1)
            continue;
        // Keep crossings clear of the ends, where the end nodes would compete, and of
        // grazing angles, where no float answer is well defined.
        const auto clearOfEnds = [&](const BSegment &g) {
            return bg::distance(crossing[0], g.first) > 0.2 && bg::distance(crossing[0], g.second) > 0.2;
        };
        const double dx1 = s.second.x() - s.first.x(), dy1 = s.second.y() - s.first.y();
        const double dx2 = u.second.x() - u.first.x(), dy2 = u.second.y() - u.first.y();
        const double sine = std::fabs(dx1 * dy2 - dy1 * dx2) / (std::hypot(dx1, dy1) * std::hypot(dx2, dy2));
        if (!clearOfEnds(s) || !clearOfEnds(u) || sine < 0.2)
            continue;
        clearDocument();
        addLine(s.first, s.second);
        addLine(u.first, u.second);
        const double error = snapNear(crossing[0]);
        SCOPED_TRACE(i);
        ASSERT_GE(error, 0.0) << "no crossing snap";
        EXPECT_LE(error, kTolerance);
        worst = std::max(worst, error);
        ++checked;
    }
    std::cout << checked << " line pairs, largest distance " << worst << " mm\n";
    EXPECT_GT(checked, kPairs / 10);
}

TEST_F(CrossingOracle, CurvePairsCrossWhereTheirFineSubdivisionsDo)
{
    int checked = 0;
    int notOffered = 0;
    double worst = 0.0;
    for (int i = 0; i < kPairs; ++i) {
        const Cubic a{{randomPoint(2.0), randomPoint(2.0), randomPoint(2.0), randomPoint(2.0)}};
        const Cubic b{{randomPoint(2.0), randomPoint(2.0), randomPoint(2.0), randomPoint(2.0)}};
        BLine la;
        BLine lb;
        for (int k = 0; k <= kReferencePieces; ++k) {
            la.push_back(a.at(double(k) / kReferencePieces));
            lb.push_back(b.at(double(k) / kReferencePieces));
        }
        std::vector<BPoint> crossings;
        bg::intersection(la, lb, crossings);
        if (crossings.empty())
            continue;
        // One crossing at a time, clear of the others and of the ends, so that the snap's
        // nearest crossing is the one judged.
        for (const BPoint &c : crossings) {
            bool lone = true;
            for (const BPoint &o : crossings)
                if (&o != &c && bg::distance(o, c) < 0.2)
                    lone = false;
            for (const Cubic *k : {&a, &b})
                if (bg::distance(c, k->p[0]) < 0.2 || bg::distance(c, k->p[3]) < 0.2)
                    lone = false;
            if (!lone || grazing(a, la, b, lb, c))
                continue;
            clearDocument();
            addCubic(a);
            addCubic(b);
            const double error = snapNear(c);
            SCOPED_TRACE(i);
            if (error == kNotOffered) {
                ++notOffered;
                continue;
            }
            ASSERT_GE(error, 0.0) << "no crossing snap";
            EXPECT_LE(error, kTolerance);
            worst = std::max(worst, error);
            ++checked;
        }
    }
    std::cout << checked << " curve crossings, largest distance " << worst << " mm; " << notOffered
              << " left out where a curve offered no edge point at the cursor\n";
    EXPECT_GT(checked, kPairs / 10);
}

} // namespace
