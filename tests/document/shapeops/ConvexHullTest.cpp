// The convex hull: exact point lists and order for small sets, what each kind of shape gives,
// and input that must not break it (nothing, one point, non-finite and huge coordinates).

#include "document/shapeops/ConvexHull.h"

#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QImage>

#include <limits>
#include <memory>

namespace {

constexpr const char *kNonPathLine = "Convex hull found a non-group / non-path shape";
constexpr const char *kNotFiniteLine = "points that are not finite";

QList<Point2> hullOf(const QList<Point2> &points, const Matrix2x3 &transform = Matrix2x3())
{
    ConvexHull h;
    h.transform = transform;
    h.points = points;
    h.compute();
    return h.hull;
}

TEST(ConvexHull, ComputesTheClosedCounterClockwiseHullFromTheTopRightPoint)
{
    struct Case
    {
        const char *what;
        QList<Point2> points;
        Matrix2x3 transform;
        QList<Point2> hull;
    };
    const Case cases[] = {
        {"square corners and centre", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, {},
         {{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}},
        {"triangle", {{0, 0}, {10, 0}, {5, 8}}, {}, {{10, 0}, {5, 8}, {0, 0}, {10, 0}}},
        {"three points on x = 1", {{1, 1}, {1, 3}, {1, 5}}, {}, {{1, 5}, {1, 1}, {1, 5}}},
        {"one horizontal line", {{5, 0}, {0, 0}, {10, 0}}, {}, {{10, 0}, {0, 0}, {10, 0}}},
        {"points on the edges are not kept",
         {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {3, 4}},
         {},
         {{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}},
        // Repeats of the extreme points once ended a chain on a copy of itself.
        {"repeated corners",
         {{10, 10}, {0, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {0, 10}, {10, 0}, {10, 10}},
         {},
         {{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}},
        {"repeats of a triangle's top corner", {{10, 10}, {10, 10}, {5, 8}, {0, 0}}, {},
         {{10, 10}, {5, 8}, {0, 0}, {10, 10}}},
        {"a lone point twice", {{3, 4}}, {}, {{3, 4}, {3, 4}}},
        {"two equal points", {{2, 2}, {2, 2}}, {}, {{2, 2}, {2, 2}}},
        // The transform comes last: the order is that of the untransformed points.
        {"mirrored and moved", {{0, 0}, {10, 0}, {5, 8}}, Matrix2x3(-1, 0, 0, 1, 100, 0),
         {{90, 0}, {95, 8}, {100, 0}, {90, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hullOf(c.points, c.transform), c.hull);
    }
}

TEST(ConvexHull, NoPointsGiveAnEmptyHullAndAComputeReplacesTheLastOne)
{
    ConvexHull h;
    h.compute();
    EXPECT_TRUE(h.hull.isEmpty());
    h.points = {{0, 0}, {1, 0}, {0, 1}};
    h.compute();
    EXPECT_EQ(h.hull.size(), 4);
    h.points.clear();
    h.compute();
    EXPECT_TRUE(h.hull.isEmpty());
}

// Coordinates of 1e15 mm: the turn test in double keeps a point that float products would
// round onto the line from the origin, and the corners of a huge square stay exact.
TEST(ConvexHull, HugeCoordinatesKeepTheirTurns)
{
    const Point2 corner{1e15f, 759435244863488.0f};
    const Point2 justLeft{159604205944832.0f, 121209068978176.0f};
    EXPECT_EQ(hullOf({{0, 0}, {1e15f, 0}, corner, justLeft}),
              (QList<Point2>{corner, justLeft, {0, 0}, {1e15f, 0}, corner}));

    EXPECT_EQ(hullOf({{-1e15f, -1e15f}, {1e15f, -1e15f}, {1e15f, 1e15f}, {-1e15f, 1e15f}, {0, 0}}),
              (QList<Point2>{{1e15f, 1e15f}, {-1e15f, 1e15f}, {-1e15f, -1e15f}, {1e15f, -1e15f},
                             {1e15f, 1e15f}}));
}

TEST(ConvexHull, PointsThatAreNotFiniteAreLeftOutWithOneLinePerCall)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Many bad points among good ones: a sort that saw them could run off its list.
    QList<Point2> corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    QList<Point2> mixed;
    for (int i = 0; i < 50; ++i) {
        mixed.append({kNaN, float(i)});
        mixed.append({float(i), -kInf});
        mixed.append({kInf, kNaN});
        mixed.append(corners[i % 4]);
    }
    const auto path = fixtures::polyline(mixed, false);

    testsupport::LogCapture log;
    ConvexHull h;
    h.addPoints(path->verts);
    EXPECT_EQ(h.points.size(), 50);
    h.addShape(path.get());
    EXPECT_EQ(h.points.size(), 100);
    QStringList lines = log.messages().filter(kNotFiniteLine);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("150"))) << lines[0].toStdString();
    h.compute();
    EXPECT_EQ(h.hull, (QList<Point2>{{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}));

    // Put in the list directly, they leave it when the hull is computed.
    log.clear();
    h.points = {{kNaN, 0}, {0, 0}, {4, 0}, {0, kInf}, {0, 4}};
    h.compute();
    EXPECT_EQ(h.hull, (QList<Point2>{{4, 0}, {0, 4}, {0, 0}, {4, 0}}));
    EXPECT_EQ(h.points.size(), 3);
    EXPECT_EQ(log.messages().filter(kNotFiniteLine).size(), 1);

    // Finite points alone log nothing.
    log.clear();
    const auto square = fixtures::polyline(corners, true);
    h.addShape(square.get());
    EXPECT_TRUE(log.messages().filter(kNotFiniteLine).isEmpty());
}

std::unique_ptr<PathShape> unitSquareAt(float x, float y)
{
    return fixtures::rect(x, y, 1, 1);
}

TEST(ConvexHull, APathGivesItsUntransformedVerticesInOrder)
{
    auto path = std::make_unique<PathShape>();
    path->addCurve({0, 0}, {50, 50}, {60, 60}, {10, 0}); // the control points stay out
    path->setTransform(Matrix2x3::fromTranslation({100, 100}));
    ConvexHull h;
    h.addShape(path.get());
    EXPECT_EQ(h.points, (QList<Point2>{{0, 0}, {10, 0}}));
}

// A group holding a 3 x 3 array of unit squares 1 mm apart and a lone square to its left. The
// array hands over copies for its eight other placements (the first is the source itself,
// which stays where it is): collected through the conversion to document-space paths they
// give the hull of the copies; handed over directly, the array's copies are taken, collected
// and freed (LeakSanitizer would report one kept).
TEST(ConvexHull, AGroupHoldingAnArrayGivesTheHullOfTheCopies)
{
    auto source = unitSquareAt(0, 0);
    auto group = std::make_unique<GroupShape>();
    auto *array = new ArrayShape;
    array->params.numCols = 3;
    array->params.numRows = 3;
    array->params.colSpace = 1.0f;
    array->params.rowSpace = 1.0f;
    array->addSources({source.get()});
    group->addChild(array, false);
    group->addChild(unitSquareAt(-5, 0).release(), false);
    constexpr int kCopies = 8;

    ConvexHull viaPaths;
    addShapeToHull(viaPaths, group.get(), 0.01);
    EXPECT_EQ(viaPaths.points.size(), (kCopies + 1) * 4);
    viaPaths.compute();
    EXPECT_EQ(viaPaths.hull, (QList<Point2>{{5, 5}, {0, 5}, {-5, 1}, {-5, 0}, {5, 0}, {5, 5}}));

    ConvexHull direct;
    direct.addShape(group.get());
    EXPECT_EQ(direct.points.size(), (kCopies + 1) * 4);
    array->detachSources();
}

TEST(ConvexHull, OtherKindsAreLoggedAndAddNothing)
{
    BitmapShape bitmap;
    RectShape rect;
    rect.halfWidth = rect.halfHeight = 1.0f;
    for (Shape *s : QList<Shape *>{&bitmap, &rect}) {
        SCOPED_TRACE(s->typeName().toStdString());
        testsupport::LogCapture log;
        ConvexHull h;
        h.points = {{1, 2}};
        h.addShape(s);
        EXPECT_EQ(h.points, (QList<Point2>{{1, 2}}));
        EXPECT_TRUE(log.contains(kNonPathLine));
    }
    // Through the conversion a rectangle is a path and counts.
    testsupport::LogCapture log;
    ConvexHull h;
    addShapeToHull(h, &rect, 0.01);
    EXPECT_EQ(h.points.size(), 4);
    EXPECT_FALSE(log.contains(kNonPathLine));
}

} // namespace
