// Filling shape outlines into an image: which shapes are filled, the odd-even rule, groups,
// and the flattening of curves.

#include "document/shapes/ShapeFillPainter.h"

#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The texture, the target and the clip rectangle share this size, so one unrepeated copy of the
// texture covers the target.
constexpr int kSize = 100;
const QRgb kInk = qRgba(10, 20, 30, 255);

// Document space is pixel space here; the texture is one solid colour.
class FillTest : public testing::Test
{
protected:
    FillTest() : painter(solid()), target(kSize, kSize, QImage::Format_ARGB32)
    {
        // A QImage built from a size holds uninitialised pixels, so without this fill the checks
        // for unpainted spots would read garbage.
        target.fill(Qt::transparent);
        painter.clipRect = Rect2(0, 0, kSize, kSize);
        // The value is the square of the tolerance: 0.25 px is given as 0.0625.
        painter.flatness = 0.25f * 0.25f;
    }
    static QImage solid()
    {
        QImage img(kSize, kSize, QImage::Format_ARGB32);
        img.fill(kInk);
        return img;
    }
    void fill(const QList<Shape *> &shapes)
    {
        // The QPainter ends with this scope, so the target is no longer being painted on when a
        // test reads its pixels.
        QPainter p(&target);
        painter.fillShapes(&p, shapes);
    }
    // The comparison is exact, so a pixel blended at an edge counts as not inked. The tests probe
    // points well away from the outlines.
    bool inked(int x, int y) const { return target.pixel(x, y) == kInk; }

    ShapeFillPainter painter;
    QImage target;
};

TEST_F(FillTest, OnlyClosedShapesAreFilled)
{
    RectShape rect;
    rect.halfWidth = 10.0f;
    rect.halfHeight = 10.0f;
    rect.setTransform(Matrix2x3::fromTranslation({25.0f, 25.0f}));
    // An open L whose closing would make a triangle.
    PathShape open;
    open.addLine({60.0f, 60.0f}, {90.0f, 60.0f});
    open.addLine({90.0f, 60.0f}, {90.0f, 90.0f});
    ASSERT_FALSE(open.isClosed());
    fill({&rect, &open});
    EXPECT_TRUE(inked(25, 25));
    // (85, 65) lies inside the triangle (60, 60), (90, 60), (90, 90) that closing the L would
    // give.
    EXPECT_FALSE(inked(85, 65));
    EXPECT_TRUE(painter.items.isEmpty());
}

TEST_F(FillTest, AShapeInsideAnotherLeavesAHole)
{
    EllipseShape outer;
    outer.halfWidth = outer.halfHeight = 40.0f;
    outer.setTransform(Matrix2x3::fromTranslation({50.0f, 50.0f}));
    EllipseShape inner;
    inner.halfWidth = inner.halfHeight = 20.0f;
    inner.setTransform(Matrix2x3::fromTranslation({50.0f, 50.0f}));
    fill({&outer, &inner});
    EXPECT_FALSE(inked(50, 50));
    // (50, 20) is 30 from the centre, between the radii 20 and 40, so one outline encloses it and
    // it is filled. The centre lies inside two outlines, an even number.
    EXPECT_TRUE(inked(50, 20));
    EXPECT_FALSE(inked(3, 3));
}

TEST_F(FillTest, AGroupFillsEveryMemberWithItsOwnDocumentTransform)
{
    GroupShape group;
    group.setTransform(Matrix2x3::fromTranslation({10.0f, 0.0f}));
    auto *a = new RectShape;
    a->halfWidth = a->halfHeight = 5.0f;
    a->setTransform(Matrix2x3::fromTranslation({10.0f, 10.0f}));
    auto *b = new RectShape;
    b->halfWidth = b->halfHeight = 5.0f;
    b->setTransform(Matrix2x3::fromTranslation({60.0f, 70.0f}));
    group.addChild(a, false);
    group.addChild(b, false);
    painter.collect({&group});
    ASSERT_EQ(painter.items.size(), 2);
    // The member's own 60 plus the group's 10.
    EXPECT_EQ(painter.items[1].transform.dx, 70.0f);
    // The items collected by hand are dropped so that the fill starts from an empty list.
    painter.items.clear();
    fill({&group});
    EXPECT_TRUE(inked(20, 10));
    EXPECT_TRUE(inked(70, 70));
    EXPECT_FALSE(inked(10, 10)); // where a would be without the group's move
}

TEST_F(FillTest, AnEmptyListLeavesTheTargetUnchanged)
{
    const QImage before = target;
    fill({});
    EXPECT_EQ(target, before);
}

TEST_F(FillTest, ACurveOutsideTheImageBecomesOneSegment)
{
    PathShape path;
    path.addCurve({200.0f, 200.0f}, {260.0f, 150.0f}, {300.0f, 260.0f}, {320.0f, 210.0f});
    painter.itemTransform = QTransform();
    painter.addBezier(path, path.prims.at(0));
    ASSERT_EQ(painter.points.size(), 1);
    EXPECT_EQ(painter.points[0], QPointF(320.0, 210.0));
}

TEST_F(FillTest, ALoopIsSplitAndFlattenedPointsStayWithinTolerance)
{
    // A loop whose ends meet is still split.
    painter.flattenCubic({10, 10}, {60, 10}, {60, 60}, {10, 10}, true);
    // Start and end are both (10, 10), so the chord between them has no length and says nothing
    // about how far the curve strays.
    EXPECT_GT(painter.points.size(), 1);
    painter.points.clear();

    // A quarter circle of radius 40 about (50, 50): every chord's midpoint lies within the
    // tolerance (0.25 px) of the circle (the cubic itself is 0.03 % off a true circle).
    const double r = 40.0;
    const double k = 0.5522847498 * r;
    const QPointF p0(50 + r, 50), p1(50 + r, 50 + k), p2(50 + k, 50 + r), p3(50, 50 + r);
    painter.points.append(p0);
    painter.flattenCubic(p0, p1, p2, p3, true);
    painter.points.append(p3);
    // On radius 40 a chord with a sagitta of 0.25 spans about 12.8 degrees, so 90 degrees take at
    // least 8 chords, which is 9 points.
    ASSERT_GT(painter.points.size(), 8);
    for (qsizetype i = 0; i + 1 < painter.points.size(); ++i) {
        const QPointF mid = (painter.points[i] + painter.points[i + 1]) / 2.0;
        const double d = std::hypot(mid.x() - 50, mid.y() - 50);
        // A chord's midpoint lies inside the circle, so r - d is the sagitta. The extra 0.02
        // covers the cubic's own error, 0.03 % of 40 = 0.012.
        EXPECT_LT(r - d, 0.25 + 0.02) << i;
    }
}

TEST_F(FillTest, FlushKeepsPointOrderAndEmptiesTheBuffer)
{
    QPainterPath path;
    path.moveTo(0, 0);
    painter.points = {QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)};
    painter.flushPoints(path);
    EXPECT_TRUE(painter.points.isEmpty());
    ASSERT_EQ(path.elementCount(), 4);
    // Element 0 is the moveTo, so element 2 is the second buffered point.
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(1, 1));
}

} // namespace
