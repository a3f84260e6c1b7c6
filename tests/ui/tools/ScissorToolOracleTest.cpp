// Cuts of the scissor tool judged by Boost.Geometry: each target is flattened and split by
// thin strips around the lines crossing it, the piece nearest the click is dropped, and what
// is left (with the crossing lines) must be what the document holds after the click, by length
// and by distance both ways; joining decides only how many paths hold it.

#include "support/PathText.h"
#include "support/ScissorScene.h"

#include "core/geometry/CubicBezier.h"
#include "document/LaserDocument.h"

#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <vector>

namespace bg = boost::geometry;

namespace {

using testsupport::ScissorScene;
using BPoint = bg::model::d2::point_xy<double>;
using BLine = bg::model::linestring<BPoint>;
using BLines = bg::model::multi_linestring<BLine>;
using BPolygon = bg::model::polygon<BPoint>;
using BPolygons = bg::model::multi_polygon<BPolygon>;

constexpr int kPiecesPerCubic = 512;
// Half the width of the strip that stands for a crossing line when splitting the target.
constexpr double kStripHalfWidth = 1e-5;
constexpr double kDistanceAgreement = 1e-3; // mm
constexpr double kLengthAgreement = 1e-2;   // mm

BPoint toB(Point2 p)
{
    return {p.x - ScissorScene::kOrigin.x, p.y - ScissorScene::kOrigin.y};
}

// One line per run of the path's primitives, cubics cut into short chords, in the document
// frame relative to the scene origin.
BLines flatten(const PathShape &path)
{
    BLines out;
    const Matrix2x3 world = path.worldTransform();
    for (int i = 0; i < path.primCount(); ++i) {
        const PathPrimitive &prim = path.prims.at(i);
        if (out.empty() || i == 0 || path.prims.at(i - 1).p1 != prim.p0) {
            out.emplace_back();
            out.back().push_back(toB(world.map(path.vertexPos(prim.p0))));
        }
        CubicBezier curve;
        if (path.bezierAt(i, curve)) {
            for (int k = 1; k <= kPiecesPerCubic; ++k)
                out.back().push_back(toB(world.map(curve.pointAt(float(k) / kPiecesPerCubic))));
        } else {
            out.back().push_back(toB(world.map(path.vertexPos(prim.p1))));
        }
    }
    return out;
}

BLines documentLines(const LaserDocument &doc)
{
    BLines out;
    for (Shape *s = doc.firstShape(); s; s = s->nextShape()) {
        if (s->kind() != ShapeKind::Path)
            continue;
        for (const BLine &l : flatten(*static_cast<PathShape *>(s)))
            out.push_back(l);
    }
    return out;
}

BPolygons stripsAround(const BLines &lines)
{
    BPolygons out;
    for (const BLine &line : lines) {
        for (size_t i = 1; i < line.size(); ++i) {
            const BPoint a = line[i - 1];
            const BPoint b = line[i];
            const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
            const double nx = -(b.y() - a.y()) / len * kStripHalfWidth;
            const double ny = (b.x() - a.x()) / len * kStripHalfWidth;
            const double ex = (b.x() - a.x()) / len * kStripHalfWidth;
            const double ey = (b.y() - a.y()) / len * kStripHalfWidth;
            BPolygon strip;
            bg::append(strip.outer(), BPoint(a.x() - ex + nx, a.y() - ey + ny));
            bg::append(strip.outer(), BPoint(b.x() + ex + nx, b.y() + ey + ny));
            bg::append(strip.outer(), BPoint(b.x() + ex - nx, b.y() + ey - ny));
            bg::append(strip.outer(), BPoint(a.x() - ex - nx, a.y() - ey - ny));
            bg::correct(strip);
            BPolygons merged;
            bg::union_(out, strip, merged);
            out = merged;
        }
    }
    return out;
}

// A closed outline as one line starting at its point farthest from the click, so that the
// piece holding the click is not split at the line's ends.
BLine openedAwayFrom(const BLine &ring, const BPoint &click)
{
    size_t far = 0;
    for (size_t i = 0; i < ring.size(); ++i)
        if (bg::distance(ring[i], click) > bg::distance(ring[far], click))
            far = i;
    BLine out;
    for (size_t k = 0; k + 1 < ring.size(); ++k)
        out.push_back(ring[(far + k) % (ring.size() - 1)]);
    out.push_back(out.front());
    return out;
}

// Every point of a, and the midpoint of every chord, lies within the agreement of b.
double farthestFrom(const BLines &a, const BLines &b)
{
    double worst = 0.0;
    for (const BLine &line : a) {
        for (size_t i = 0; i < line.size(); ++i) {
            worst = std::max(worst, static_cast<double>(bg::distance(line[i], b)));
            if (i > 0) {
                const BPoint m((line[i - 1].x() + line[i].x()) / 2, (line[i - 1].y() + line[i].y()) / 2);
                worst = std::max(worst, static_cast<double>(bg::distance(m, b)));
            }
        }
    }
    return worst;
}

struct Case
{
    const char *name;
    std::vector<Point2> target; // empty: the circle
    bool closed;
    std::vector<std::vector<Point2>> crossing;
    Point2 click;
    Qt::KeyboardModifiers keys;
    int pathsAfter;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class ScissorOracle : public ::testing::TestWithParam<Case>
{
};

TEST_P(ScissorOracle, WhatIsLeftIsTheSplitLessThePointedPiece)
{
    const Case &c = GetParam();
    ScissorScene scene;
    PathShape *target = c.target.empty()
                            ? scene.adopt([] {
                                  auto circle = testsupport::circle(ScissorScene::kOrigin.x, ScissorScene::kOrigin.y, 15.0f);
                                  return circle;
                              }())
                            : scene.add(c.target, c.closed);
    BLines crossing;
    for (const std::vector<Point2> &line : c.crossing)
        for (const BLine &l : flatten(*scene.add(line)))
            crossing.push_back(l);

    // The reference: split the target by the crossing lines and drop the piece nearest the click.
    const BPoint click(c.click.x, c.click.y);
    BLines targetLines = flatten(*target);
    ASSERT_EQ(targetLines.size(), 1u);
    const bool ring = bg::equals(targetLines[0].front(), targetLines[0].back());
    BLine subject = ring ? openedAwayFrom(targetLines[0], click) : targetLines[0];
    BLines pieces;
    bg::difference(subject, stripsAround(crossing), pieces);
    ASSERT_GE(pieces.size(), 2u);
    const auto held = std::min_element(pieces.begin(), pieces.end(), [&](const BLine &a, const BLine &b) {
        return bg::distance(a, click) < bg::distance(b, click);
    });
    BLines expected = crossing;
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
        if (it != held)
            expected.push_back(*it);
    const std::vector<std::string> before = testsupport::describeDocument(scene.bed.document);

    testsupport::scissorHeldKeys() = c.keys;
    scene.click(c.click);
    testsupport::scissorHeldKeys() = Qt::NoModifier;

    const BLines result = documentLines(scene.bed.document);
    EXPECT_NEAR(bg::length(result), bg::length(expected), kLengthAgreement);
    EXPECT_LT(farthestFrom(result, expected), kDistanceAgreement);
    EXPECT_LT(farthestFrom(expected, result), kDistanceAgreement);
    int paths = 0;
    for (Shape *s = scene.bed.document.firstShape(); s; s = s->nextShape())
        ++paths;
    EXPECT_EQ(paths, c.pathsAfter);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Trim Path")});

    appGlobals.undoStack.undo();
    EXPECT_EQ(testsupport::describeDocument(scene.bed.document), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, ScissorOracle,
    ::testing::Values(
        Case{"two crossing lines, the free end pointed", {{0, 0}, {60, 0}}, false, {{{20, -20}, {20, 20}}},
             {45, 0}, Qt::NoModifier, 2},
        Case{"a line ending on another, joined", {{0, 0}, {60, 0}}, false, {{{20, 20}, {20, 0}}}, {45, 0},
             Qt::NoModifier, 1},
        Case{"a line ending on another, Ctrl keeps the pieces apart", {{0, 0}, {60, 0}}, false,
             {{{20, 20}, {20, 0}}}, {45, 0}, Qt::ControlModifier, 2},
        Case{"a square crossed by a line", {{0, 0}, {30, 0}, {30, 20}, {0, 20}}, true, {{{10, -5}, {10, 25}}},
             {30, 10}, Qt::NoModifier, 2},
        Case{"a circle crossed by two lines", {}, true, {{{5, -20}, {5, 20}}, {{-20, -8}, {20, -8}}}, {15, 0},
             Qt::NoModifier, 3}),
    [](const ::testing::TestParamInfo<Case> &info) {
        std::string name;
        for (const char *p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

} // namespace
