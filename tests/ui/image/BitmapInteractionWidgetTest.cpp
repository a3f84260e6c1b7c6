// The zoomable image view, shown offscreen: the fit after setImage, the zoom limits of zoomBy
// and the wheel (steps, the point under the cursor, the inverted preference), the drag clamp,
// double-clicks in world coordinates, the pixel snap, setExtent, and a painted layer with
// marker crosses (kept as a screenshot).
#include "ui/image/BitmapInteractionWidget.h"

#include "core/AppGlobals.h"
#include "support/XvfbRun.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <vector>

namespace {

// Drives a zoomable image widget with synthetic wheel and mouse events and checks its zoom,
// centre, transforms and signals. The fixture points the global preferences at its own copy, shows
// a 400 by 300 view and loads a 200 by 100 image, so each test starts from the fitted state. World
// coordinates run upwards: the image's top edge is y = 0 and its bottom edge y = -100. Events are
// sent synchronously, so results can be read on the next line. Tests that need another image size
// or a clean wheel state build a widget of their own.
constexpr int kImageW = 200;
constexpr int kImageH = 100;
// QWheelEvent gives angles in eighths of a degree, so 120 is the 15 degrees of one ordinary wheel
// notch.
constexpr int kNotch = 120;

// White with a grey top-left quarter (100 by 50 pixels at the default size), so the picture's
// orientation can be told in the screenshot.
QImage testImage(int w = kImageW, int h = kImageH)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::gray);
    return img;
}

class BitmapView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved so that TearDown can put it back; the widgets read their preferences through this
        // global pointer.
        previous = appGlobals.prefs;
        appGlobals.prefs = &prefs;
        prefs.InvertMouseZoom = false;
        // The expected numbers below hold for this size, so it is set before the image is fitted.
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.updateViewTransform();
        view.setImage(testImage());
    }
    // Runs before the fixture's members are destroyed, so the global pointer does not outlive the
    // preferences it was aimed at.
    void TearDown() override { appGlobals.prefs = previous; }

    // Sends the angle delta alone and leaves the pixel delta null, as a plain mouse wheel does. A
    // positive delta is the wheel turned forward.
    void wheel(QPointF at, int delta)
    {
        QWheelEvent e(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
    }
    // The button is the one that changed and held is the state after the event: a move passes
    // NoButton with the left button held, and a release passes the left button with nothing held.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, at, view.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    }
    QPointF middle() const { return QPointF(view.width() / 2.0, view.height() / 2.0); }

    AppPrefs prefs;
    AppPrefs *previous = nullptr;
    BitmapInteractionWidget view;
};

TEST_F(BitmapView, SetImageFitsBelowTheMinimumAndTheFirstZoomLiftsItToOne)
{
    // The fit leaves a margin and lies below the minimum of 1 that zoomBy and the wheel keep to.
    EXPECT_FLOAT_EQ(view.zoom, 0.92f);
    EXPECT_FLOAT_EQ(view.center.x, kImageW / 2.0f);
    EXPECT_FLOAT_EQ(view.center.y, -kImageH / 2.0f);
    EXPECT_FLOAT_EQ(view.worldY, -float(kImageH));

    QSignalSpy scale(&view, &BitmapInteractionWidget::viewScaleChanged);
    // A factor of 1 still changes the zoom: 0.92 x 1 is clamped up to 1, and that change is
    // announced once with the new zoom.
    view.zoomBy(1.0f);
    EXPECT_FLOAT_EQ(view.zoom, 1.0f);
    ASSERT_EQ(scale.count(), 1);
    EXPECT_FLOAT_EQ(scale.at(0).at(0).toFloat(), 1.0f);

    // Fits again, back to 0.92, so the wheel meets the same lower limit. Unclamped, one notch out
    // would give 0.92 x 0.85 = 0.782.
    view.setImage(testImage());
    std::vector<float> scales;
    QObject::connect(&view, &BitmapInteractionWidget::viewCenterAndScaleChanged,
                     [&](const Point2 &, float s) { scales.push_back(s); });
    wheel(middle(), -kNotch); // one notch out from 0.92 is clamped up to the minimum
    EXPECT_FLOAT_EQ(view.zoom, 1.0f);
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_FLOAT_EQ(scales[0], 1.0f);
}

TEST_F(BitmapView, WheelStepsOfFortyAndTheInvertedPreference)
{
    struct Case
    {
        const char *what;
        std::vector<int> deltas;
        bool inverted;
        float zoom; // from 2.0
        int announced;
    };
    // One step is 40 units and three steps make a notch, so a step is the cube root of 1/0.85,
    // about 1.0557. From 2.0, one step gives about 2.111, a notch forward about 2.353 and a notch
    // back 1.7.
    const float step = float(std::pow(1.0 / 0.85, 1.0 / 3.0));
    const Case cases[] = {
        {"20 alone is kept for later", {20}, false, 2.0f, 0},
        {"20 and 20 make one step", {20, 20}, false, 2.0f * step, 1},
        {"a notch is three steps", {kNotch}, false, 2.0f / 0.85f, 1},
        {"a notch back", {-kNotch}, false, 2.0f * 0.85f, 1},
        {"inverted: forward zooms out", {kNotch}, true, 2.0f * 0.85f, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new widget for each case, because a delta under 40 is carried over: the 20 left by the
        // first case would otherwise count towards the next one.
        BitmapInteractionWidget v;
        v.resize(400, 300);
        v.setImage(testImage());
        // zoomBy multiplies, so dividing the target by the present zoom lands on 2.0 whatever the
        // fit was. It comes before the connection below and is not counted as an announcement.
        v.zoomBy(2.0f / v.zoom);
        ASSERT_FLOAT_EQ(v.zoom, 2.0f);
        // Set after the widget exists, so the preference has to be looked up when the wheel turns.
        prefs.InvertMouseZoom = c.inverted;
        int both = 0;
        QObject::connect(&v, &BitmapInteractionWidget::viewCenterAndScaleChanged, [&] { ++both; });
        for (int d : c.deltas) {
            QWheelEvent e(QPointF(200, 150), QPointF(200, 150), QPoint(), QPoint(0, d), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&v, &e);
        }
        EXPECT_NEAR(v.zoom, c.zoom, 1e-4);
        EXPECT_EQ(both, c.announced);
    }
}

TEST_F(BitmapView, TheWorldPointUnderTheCursorStaysPut)
{
    // Leaves the fit for the minimum of 1 first. The turns below then stay between 1 and about
    // 1.92, so no clamp disturbs the comparison.
    view.zoomBy(1.0f);
    for (const QPointF at : {QPointF(60, 70), QPointF(350, 260), QPointF(200, 40)}) {
        for (int delta : {kNotch, kNotch, -kNotch}) {
            // Taken with the transform from before the turn and mapped back with the one after it;
            // the two agree when the zoom was anchored at the cursor.
            const QPointF world = view.viewTransformInverse.map(at);
            wheel(at, delta);
            const QPointF back = view.viewTransform.map(world);
            EXPECT_LT(std::hypot(back.x() - at.x(), back.y() - at.y()), 0.5) << at.x() << "," << at.y();
        }
    }
}

TEST_F(BitmapView, DraggingBeyondTheImageStopsAtItsEdge)
{
    view.zoomBy(4.0f);
    std::vector<Point2> moved;
    QObject::connect(&view, &BitmapInteractionWidget::viewCenterChanged,
                     [&](const Point2 &fraction) { moved.push_back(fraction); });
    mouse(QEvent::MouseButtonPress, middle(), Qt::LeftButton, Qt::LeftButton);
    // Dragging right and down pulls the picture along, so the view's centre moves towards the
    // top-left corner and is held at (0, 0).
    mouse(QEvent::MouseMove, middle() + QPointF(5000, 5000), Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(view.center.x, 0.0f);
    EXPECT_FLOAT_EQ(view.center.y, 0.0f);
    // One announcement for press and move together: the press reports nothing by itself.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_FLOAT_EQ(moved[0].x, 0.0f);
    // The fraction is measured from the bottom edge: (0 - (-100)) / 100 = 1 at the top.
    EXPECT_FLOAT_EQ(moved[0].y, 1.0f);
    mouse(QEvent::MouseMove, middle() - QPointF(90000, 90000), Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(view.center.x, float(kImageW));
    EXPECT_FLOAT_EQ(view.center.y, -float(kImageH));
    mouse(QEvent::MouseButtonRelease, middle(), Qt::LeftButton, Qt::NoButton);
    const Point2 before = view.center;
    // With the button up, a move must neither shift the centre nor announce anything, so the count
    // stays at the two drag moves.
    mouse(QEvent::MouseMove, middle() + QPointF(50, 50), Qt::NoButton, Qt::NoButton);
    EXPECT_FLOAT_EQ(view.center.x, before.x) << "released: no drag";
    EXPECT_EQ(moved.size(), 2u);
}

TEST_F(BitmapView, DoubleClicksReportWorldPointsAndTheMiddleButtonRefits)
{
    view.zoomBy(3.0f);
    struct Case
    {
        const char *what;
        QPointF pixel; // centre of an image pixel
        QPointF world;
    };
    const Case cases[] = {
        {"top-left pixel", {0.5, 0.5}, {0, 0}},
        {"bottom-left pixel", {0.5, kImageH - 0.5}, {0, -kImageH}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Qt applies the left factor first: image pixel to world, then world to screen.
        const QPointF screen = (view.imageTransform * view.viewTransform).map(c.pixel);
        // Far outside the world, so the checks below fail if the signal does not arrive.
        QPointF reported(1e9, 1e9);
        auto conn = QObject::connect(&view, &BitmapInteractionWidget::imageDoubleClicked,
                                     [&](QPointF &pt) { reported = pt; });
        view.interactive = false; // the left double-click reports whatever the view allows
        mouse(QEvent::MouseButtonDblClick, screen, Qt::LeftButton, Qt::LeftButton);
        view.interactive = true;
        // The lambda refers to a variable of this loop pass, so the connection must end with it.
        QObject::disconnect(conn);
        EXPECT_NEAR(reported.x(), c.world.x(), 1.0);
        EXPECT_NEAR(reported.y(), c.world.y(), 1.0);
    }
    int both = 0;
    QObject::connect(&view, &BitmapInteractionWidget::viewCenterAndScaleChanged, [&] { ++both; });
    // Moves the centre away from the middle, so that the refit has both a zoom and a position to
    // restore.
    mouse(QEvent::MouseButtonPress, middle(), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, middle() + QPointF(40, 10), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, middle(), Qt::LeftButton, Qt::NoButton);
    // Clicked near a corner to show that the refit centres the image, not the point under the
    // cursor.
    mouse(QEvent::MouseButtonDblClick, QPointF(10, 10), Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_FLOAT_EQ(view.zoom, 0.92f);
    EXPECT_FLOAT_EQ(view.center.x, kImageW / 2.0f);
    EXPECT_FLOAT_EQ(view.center.y, -kImageH / 2.0f);
    // The drag does not send the combined signal; the refit sends it once.
    EXPECT_EQ(both, 1);
}

TEST_F(BitmapView, NothingHappensOrIsAnnouncedAtTheLimits)
{
    // 0.92 x 100 is cut to the upper limit of 20.
    view.zoomBy(100.0f);
    ASSERT_FLOAT_EQ(view.zoom, 20.0f);
    QSignalSpy scale(&view, &BitmapInteractionWidget::viewScaleChanged);
    int both = 0;
    QObject::connect(&view, &BitmapInteractionWidget::viewCenterAndScaleChanged, [&] { ++both; });
    const Point2 centre = view.center;
    view.zoomBy(2.0f);
    // Away from the middle on purpose: if the anchoring ran although the zoom cannot grow, the
    // centre would shift.
    wheel(QPointF(20, 20), kNotch);
    EXPECT_FLOAT_EQ(view.zoom, 20.0f);
    EXPECT_FLOAT_EQ(view.center.x, centre.x);
    EXPECT_EQ(scale.count(), 0);
    EXPECT_EQ(both, 0);

    view.interactive = false;
    view.zoomBy(0.5f);
    const float z = view.zoom;
    // The zoom is above the minimum here, so a wheel turn that was obeyed would lower it visibly.
    wheel(QPointF(20, 20), -kNotch);
    EXPECT_FLOAT_EQ(view.zoom, z) << "a view that is not interactive ignores the wheel";
}

TEST_F(BitmapView, PixelSnapLandsNearOneToOneOnExactlyOne)
{
    struct Case
    {
        float zoom;
        // Expected for both the view scale and the zoom: a snap changes the zoom itself, not just
        // the drawing.
        float viewScale;
    };
    // An image of the widget's size: the view scale equals the zoom.
    const Case cases[] = {{1.05f, 1.0f}, {1.07f, 1.0f}, {1.1f, 1.1f}, {1.5f, 1.5f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        BitmapInteractionWidget v;
        v.resize(400, 300);
        v.pixelSnap = true;
        v.setImage(testImage(400, 300));
        EXPECT_FALSE(v.halfPixmap.isNull());
        EXPECT_EQ(v.halfPixmap.size(), QSize(200, 150));
        v.zoomBy(c.zoom / v.zoom);
        EXPECT_NEAR(v.viewScale, c.viewScale, 1e-5);
        EXPECT_NEAR(v.zoom, c.viewScale, 1e-5);
    }
}

TEST_F(BitmapView, SetExtentKeepsTheRelativeCentreOrRefits)
{
    view.zoomBy(3.0f);
    mouse(QEvent::MouseButtonPress, middle(), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, middle() + QPointF(70, -40), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, middle(), Qt::LeftButton, Qt::NoButton);
    const Point2 before = view.centerFraction();
    const float zoom = view.zoom;
    // The world rectangle changes shape from 200 by 100 to 800 by 120, yet the centre keeps its
    // fraction of the width and height, and the zoom is untouched.
    view.setExtent(800.0f, 120.0f, false);
    EXPECT_NEAR(view.centerFraction().x, before.x, 1e-5);
    EXPECT_NEAR(view.centerFraction().y, before.y, 1e-5);
    EXPECT_FLOAT_EQ(view.zoom, zoom);
    view.setImage(testImage()); // an explicit extent keeps the world rectangle
    EXPECT_FLOAT_EQ(view.worldW, 800.0f);

    // With the last argument true the view is fitted again: zoom 0.92 and the centre at half of 50
    // and half of -30.
    view.setExtent(50.0f, 30.0f, true);
    EXPECT_FLOAT_EQ(view.zoom, 0.92f);
    EXPECT_FLOAT_EQ(view.center.x, 25.0f);
    EXPECT_FLOAT_EQ(view.center.y, -15.0f);
}

class SquareLayer : public BitmapInteractionLayer
{
public:
    // Paints in image pixels; the transform passed in takes them to the screen.
    void paint(const QTransform &imageToScreen, QPainter &painter) override
    {
        ++calls;
        painter.fillRect(imageToScreen.mapRect(QRectF(150, 60, 30, 20)), Qt::blue);
    }
    int calls = 0;
};

TEST_F(BitmapView, PaintsLayersAndRedMarkerCrosses)
{
    SquareLayer layer;
    view.layers.append(&layer);
    // Markers are in world coordinates, so y is negative inside the image. The first lies on the
    // grey quarter and the second on white.
    view.markers = {QPointF(50, -25), QPointF(100, -60)};
    view.drawPolyline = true;
    view.zoomBy(1.0f);
    const QImage shot = view.grab().toImage();
    EXPECT_TRUE(shot.save(testsupport::screenshotPath("bitmap_view_layer_markers.png")));
    // The list holds a pointer to a local object, while the view lives on until the fixture is
    // destroyed.
    view.layers.clear();
    EXPECT_GE(layer.calls, 1);
    const qreal dpr = shot.devicePixelRatio();
    // Takes widget coordinates; the grabbed image is in device pixels, hence the ratio.
    auto at = [&](QPointF p) { return shot.pixelColor(int(p.x() * dpr), int(p.y() * dpr)); };
    // The middle of the layer's rectangle: 150 + 30/2 and 60 + 20/2.
    const QPointF blue = (view.imageTransform * view.viewTransform).map(QPointF(165, 70));
    EXPECT_EQ(at(blue), QColor(Qt::blue));
    for (const QPointF &m : view.markers) {
        const QPointF s = view.viewTransform.map(m);
        for (const QPointF off : {QPointF(-8, 0), QPointF(8, 0), QPointF(0, -8), QPointF(0, 8)}) {
            const QColor c = at(s + off);
            // Red, blended over the picture where antialiasing splits the line over two pixels.
            EXPECT_GT(c.red() - c.green(), 60) << s.x() + off.x() << "," << s.y() + off.y();
            EXPECT_GT(c.red() - c.blue(), 60);
        }
        // The arms reach 10 pixels from the marker, so 8 is on the cross and 14 is past it. White
        // and grey have equal red and green, which keeps the difference near zero there.
        const QColor beyond = at(s + QPointF(14, 0));
        EXPECT_LT(beyond.red() - beyond.green(), 10) << "the cross is 20 pixels wide";
    }
}

} // namespace
