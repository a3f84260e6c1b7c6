// Wheel zoom about the pointer on a real graphics view shown offscreen: the scene point under
// the pointer stays under it, small pointer jitter keeps the zoom's centre, a wheel with other
// modifiers than the chosen ones reaches the view untouched, and pointer moves still reach the
// scene's items.
#include "ui/widgets/GraphicsViewZoom.h"

#include <gtest/gtest.h>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace {

constexpr int kViewWidth = 400;
constexpr int kViewHeight = 300;
// The pointer rests here before each case's own moves.
const QPoint kRest(200, 150);

// A view that counts the wheels it gets itself.
class CountingView : public QGraphicsView
{
public:
    using QGraphicsView::QGraphicsView;
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        QGraphicsView::wheelEvent(event);
    }
};

// An item that counts the hover events the scene gives it.
class HoverItem : public QGraphicsRectItem
{
public:
    explicit HoverItem(const QRectF &rect) : QGraphicsRectItem(rect) { setAcceptHoverEvents(true); }
    int hovers = 0;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *) override { ++hovers; }
    void hoverMoveEvent(QGraphicsSceneHoverEvent *) override { ++hovers; }
};

class GraphicsViewZoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Far larger than the view at any zoom of the cases, so centring is never clamped.
        scene.setSceneRect(-1e6, -1e6, 2e6, 2e6);
        view = std::make_unique<CountingView>(&scene);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->resize(kViewWidth, kViewHeight);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        zoom = std::make_unique<GraphicsViewZoom>(view.get());
        QTest::mouseMove(view->viewport(), kRest);
    }

    void wheel(QPoint angle, Qt::KeyboardModifiers held)
    {
        const QPointF at = view->viewport()->mapFromGlobal(QCursor::pos());
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, held,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &event);
    }

    QGraphicsScene scene;
    std::unique_ptr<CountingView> view;
    std::unique_ptr<GraphicsViewZoom> zoom;
};

struct ZoomCase
{
    const char *name;
    QPoint moveTo;                    // the pointer's last move before the wheel
    QPoint angle;                     // the wheel's angle delta
    Qt::KeyboardModifiers zoomWith;   // the filter's modifiers
    Qt::KeyboardModifiers held;       // the modifiers held with the wheel
    bool zooms;
    QPoint keptPixel;                 // the pixel whose scene point stays under it
};

const ZoomCase kZoomCases[] = {
    {"notch forward, still", kRest, {0, 120}, Qt::NoModifier, Qt::NoModifier, true, kRest},
    {"notch back, still", kRest, {0, -120}, Qt::NoModifier, Qt::NoModifier, true, kRest},
    // Three notches make the two candidate centres several pixels apart.
    {"jitter of 3 px keeps the centre", kRest + QPoint(3, -3), {0, 360}, Qt::NoModifier, Qt::NoModifier, true, kRest},
    {"move of 6 px takes the new centre", kRest + QPoint(6, 0), {0, 360}, Qt::NoModifier, Qt::NoModifier, true,
     kRest + QPoint(6, 0)},
    {"far move takes the new centre", QPoint(40, 260), {0, 120}, Qt::NoModifier, Qt::NoModifier, true, QPoint(40, 260)},
    {"Ctrl passes by default", kRest, {0, 120}, Qt::NoModifier, Qt::ControlModifier, false, kRest},
    {"Ctrl zooms when chosen", kRest, {0, 120}, Qt::ControlModifier, Qt::ControlModifier, true, kRest},
    {"no modifier passes when Ctrl is chosen", kRest, {0, 120}, Qt::ControlModifier, Qt::NoModifier, false, kRest},
    {"Ctrl+Shift passes when Ctrl is chosen", kRest, {0, 120}, Qt::ControlModifier,
     Qt::ControlModifier | Qt::ShiftModifier, false, kRest},
};

TEST_F(GraphicsViewZoomTest, TheWheelZoomsAboutThePointerWithTheChosenModifiersOnly)
{
    for (const ZoomCase &c : kZoomCases) {
        SCOPED_TRACE(c.name);
        view->resetTransform();
        view->centerOn(0, 0);
        QTest::mouseMove(view->viewport(), kRest);
        zoom->modifiers = c.zoomWith;
        QTest::mouseMove(view->viewport(), c.moveTo);
        const QPointF kept = view->mapToScene(c.keptPixel);
        const QPoint other = c.keptPixel == kRest ? c.moveTo : kRest;
        const QPointF elsewhere = view->mapToScene(other);
        const QTransform before = view->transform();
        const int wheelsBefore = view->wheels;
        QSignalSpy zoomed(zoom.get(), &GraphicsViewZoom::zoomed);

        wheel(c.angle, c.held);

        EXPECT_EQ(zoomed.count(), c.zooms ? 1 : 0);
        EXPECT_EQ(view->wheels - wheelsBefore, c.zooms ? 0 : 1);
        if (!c.zooms) {
            EXPECT_EQ(view->transform(), before);
            continue;
        }
        const double expected = std::pow(1.0015, c.angle.y());
        EXPECT_NEAR(view->transform().m11() / before.m11() / expected, 1.0, 1e-9);
        EXPECT_NEAR(view->transform().m22() / before.m22() / expected, 1.0, 1e-9);
        const QPoint keptNow = view->mapFromScene(kept);
        EXPECT_LE(std::abs(keptNow.x() - c.keptPixel.x()), 1) << keptNow.x();
        EXPECT_LE(std::abs(keptNow.y() - c.keptPixel.y()), 1) << keptNow.y();
        if (other != c.keptPixel) {
            // The other candidate did not stay put: the zoom really was about the kept one.
            EXPECT_GT((view->mapFromScene(elsewhere) - other).manhattanLength(), 2);
        }
    }
}

TEST_F(GraphicsViewZoomTest, AHorizontalWheelLeavesTheTransformExactly)
{
    view->scale(1.25, 1.25);
    const QTransform before = view->transform();
    QSignalSpy zoomed(zoom.get(), &GraphicsViewZoom::zoomed);
    wheel(QPoint(120, 0), Qt::NoModifier);
    EXPECT_EQ(view->transform(), before);
    EXPECT_EQ(view->wheels, 0);
    EXPECT_EQ(zoomed.count(), 1);
}

TEST_F(GraphicsViewZoomTest, NotchesForwardAndBackGiveTheFirstScaleAgain)
{
    const double start = view->transform().m11();
    for (int i = 0; i < 5; ++i)
        wheel(QPoint(0, 120), Qt::NoModifier);
    EXPECT_NEAR(view->transform().m11() / start, std::pow(1.0015, 600), 1e-9);
    for (int i = 0; i < 5; ++i)
        wheel(QPoint(0, -120), Qt::NoModifier);
    EXPECT_NEAR(view->transform().m11() / start, 1.0, 1e-9);
}

TEST_F(GraphicsViewZoomTest, PointerMovesStillReachTheSceneItems)
{
    auto *item = new HoverItem(QRectF(-20, -20, 40, 40));
    scene.addItem(item);
    view->centerOn(0, 0);
    QTest::mouseMove(view->viewport(), QPoint(10, 10));
    const QPoint over = view->mapFromScene(QPointF(0, 0));
    QTest::mouseMove(view->viewport(), over);
    QTest::mouseMove(view->viewport(), over + QPoint(2, 1));
    EXPECT_GE(item->hovers, 2);
    // The zoom followed the same moves.
    EXPECT_EQ(zoom->targetViewportPos, QPointF(over));
}

} // namespace
