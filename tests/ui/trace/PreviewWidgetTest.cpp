// The trace preview's rectangle: dragged with the mouse it is reported in scene coordinates
// with its smallest corner first, a click without a drag removes it, and a widget that does
// not allow it ignores the mouse. With nothing to show the view spans 100 x 100.
#include "ui/trace/PreviewWidget.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kShownMs = 5000;
constexpr double kSceneTol = 1e-3;

} // namespace

TEST(PreviewWidget, AnEmptyViewSpansOneHundredSquare)
{
    PreviewWidget preview;
    preview.resize(300, 200);
    preview.setShapes({}, true);
    const QPointF centre = preview.mapToScene(QPointF(150.0, 100.0));
    EXPECT_NEAR(centre.x(), 50.0, kSceneTol);
    EXPECT_NEAR(centre.y(), 50.0, kSceneTol);
    // The shorter side of the widget holds the whole 100 x 100 area.
    const QRectF area = preview.viewTransform().mapRect(QRectF(0.0, 0.0, 100.0, 100.0));
    EXPECT_LE(area.height(), 200.0);
    EXPECT_GT(area.height(), 150.0);
}

TEST(PreviewWidget, DragsAClickAndADisallowedDrag)
{
    struct Case { const char *name; bool allow; QPoint from; QPoint to; bool signalled; bool rect; };
    const Case cases[] = {
        {"drag up and left", true, {200, 150}, {60, 40}, true, true},
        {"click without a drag", true, {120, 90}, {121, 90}, true, false},
        {"dragging not allowed", false, {200, 150}, {60, 40}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PreviewWidget preview;
        preview.resize(300, 200);
        preview.allowDragRect = c.allow;
        preview.hasDragRect = true; // left from an earlier drag
        preview.setShapes({}, true);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview, kShownMs));
        QSignalSpy changed(&preview, &PreviewWidget::dragRectChanged);
        QTest::mousePress(&preview, Qt::LeftButton, Qt::NoModifier, c.from);
        QTest::mouseMove(&preview, (c.from + c.to) / 2);
        QTest::mouseMove(&preview, c.to);
        QTest::mouseRelease(&preview, Qt::LeftButton, Qt::NoModifier, c.to);
        EXPECT_EQ(changed.size(), c.signalled ? 1 : 0);
        EXPECT_EQ(preview.hasDragRect, c.rect || !c.allow);
        if (c.rect) {
            const QRectF expected =
                QRectF(preview.mapToScene(QPointF(c.from)), preview.mapToScene(QPointF(c.to))).normalized();
            EXPECT_NEAR(preview.dragX, expected.x(), kSceneTol);
            EXPECT_NEAR(preview.dragY, expected.y(), kSceneTol);
            EXPECT_NEAR(preview.dragWidth, expected.width(), kSceneTol);
            EXPECT_NEAR(preview.dragHeight, expected.height(), kSceneTol);
            EXPECT_GT(preview.dragWidth, 0.0f);
            EXPECT_GT(preview.dragHeight, 0.0f);
        }
    }
}
