// The design view's geometry and state: the scene-to-view transform with its mirror flags,
// zoom and pan with their limits, the cursor read-out and the 100 ms tick.

#include "support/EditWindowBed.h"

#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "ui/tools/UITool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>

#include <cmath>
#include <random>

using testsupport::EditWindowBed;

namespace {

// Counts the view notifications and answers the read-out as the test asks.
class CountingTool : public UITool
{
public:
    using UITool::UITool;
    // The overrides with empty bodies do nothing, so a test that uses this tool sees just the
    // view's own effect on zoom, centre and read-out.
    void mousePress(Point2) override {}
    void refresh() override {}
    void mouseMove(Point2) override {}
    void mouseRelease(Point2) override {}
    void viewChanged() override { ++viewChanges; }
    void draw(QPainter *, const QTransform &) override {}
    // Text and replace flag are written even when the tool returns false, so a test can check that
    // the caller goes by the return value and ignores what was written.
    bool statusText(QString &text, bool &replace) override
    {
        text = statusWords;
        replace = replaceReadout;
        return speaks;
    }
    const char *name() const override { return "Counting"; }

    // Counts the viewChanged() calls since the tool was installed by installCountingTool(), which
    // sets it back to 0.
    int viewChanges = 0;
    bool speaks = false;
    bool replaceReadout = false;
    QString statusWords;
};

// The view takes ownership of the tool. The returned pointer is for reading counters and setting
// answers, and it dangles once the view drops the tool or is itself destroyed.
CountingTool *installCountingTool(EditWindow &view)
{
    auto tool = std::make_unique<CountingTool>(&view);
    CountingTool *raw = tool.get();
    view.setCurrentTool(std::move(tool), 1);
    // Whatever the installation itself may have counted is dropped, so a test can expect the exact
    // number its own calls cause.
    raw->viewChanges = 0;
    return raw;
}

// Checks each axis by itself. A failure is reported at the lines in here, which is why callers
// that loop over cases add a SCOPED_TRACE.
void expectNear(QPointF got, QPointF want, double tol)
{
    EXPECT_NEAR(got.x(), want.x(), tol);
    EXPECT_NEAR(got.y(), want.y(), tol);
}

} // namespace

// The centre is half the 400 x 300 workspace. A zoom of 0.98 rather than 1 leaves about one per
// cent of the view free at either end of the tighter axis.
TEST(EditWindowState, StartsCentredOnTheWorkspaceAndSlightlyInsideIt)
{
    EditWindowBed bed({800, 600}, {400.0f, 300.0f});
    EditWindow &v = *bed.view;
    EXPECT_FLOAT_EQ(v.viewCenter.x, 200.0f);
    EXPECT_FLOAT_EQ(v.viewCenter.y, 150.0f);
    EXPECT_FLOAT_EQ(v.zoom, 0.98f);
    EXPECT_EQ(v.returnToolId, 1);
    EXPECT_EQ(v.toolId, 0);
    EXPECT_FLOAT_EQ(v.overlayOpacity, 0.5f);
    EXPECT_TRUE(v.hasMouseTracking());
    EXPECT_EQ(v.focusPolicy(), Qt::ClickFocus);
}

// At zoom 1 an 800 x 600 view over 400 x 300 mm has 2 px per mm. Scene y grows upwards and view y
// downwards, so unmirrored (0,0) lands at x = 400 + (0 - 200) * 2 = 0 and y = 300 - (0 - 150) * 2
// = 600. With both mirrors (100,50) lands at x = 400 - (100 - 200) * 2 = 600 and y = 300 + (50 -
// 150) * 2 = 100.
TEST(EditWindowTransform, MapsSceneToViewWithEachMirrorAndBack)
{
    struct Case { bool mirrorX, mirrorY; Point2 scene; QPointF view; };
    const Case cases[] = {
        {false, false, {200, 150}, {400, 300}},
        {false, false, {0, 0}, {0, 600}},
        {false, false, {400, 300}, {800, 0}},
        {true, false, {0, 0}, {800, 600}},
        {false, true, {0, 0}, {0, 0}},
        {true, true, {0, 0}, {800, 0}},
        {true, true, {100, 50}, {600, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mirrorX << c.mirrorY << " " << c.scene.x << ","
                                        << c.scene.y);
        // A new bed for each case, so that mirror flags and zoom do not carry over from the one
        // before.
        EditWindowBed bed;
        bed.prefs.ViewMirrorX = c.mirrorX;
        bed.prefs.ViewMirrorY = c.mirrorY;
        bed.view->zoom = 1.0f;
        // The mirror flags and the zoom are plain values written directly; the mapping takes them
        // up when the transform is rebuilt.
        bed.view->updateTransform();
        // Both scales are read without going through the view, and they are reciprocals: 0.5 mm
        // per pixel is 2 pixels per mm.
        EXPECT_FLOAT_EQ(viewPixelSize, 0.5f);
        EXPECT_FLOAT_EQ(viewPixelsPerMm, 2.0f);
        const QPointF v = bed.view->mapToView(c.scene);
        expectNear(v, c.view, 1e-4);
        // The expected view points are all whole pixels, so toPoint() loses nothing here. Half a
        // pixel of rounding would already be 0.25 mm, far beyond the tolerance.
        const Point2 back = bed.view->mapToScene(c.view.toPoint());
        EXPECT_NEAR(back.x, c.scene.x, 1e-4);
        EXPECT_NEAR(back.y, c.scene.y, 1e-4);
    }
}

// The scale is the smaller of 400 / 400 = 1 and 1000 / 300 = 3.33 pixels per mm, so the whole
// workspace stays visible and the spare height is split above and below it.
TEST(EditWindowTransform, FitsTheTighterAxis)
{
    // A tall view on a wide workspace: the width decides the scale.
    EditWindowBed bed({400, 1000}, {400.0f, 300.0f});
    bed.view->zoom = 1.0f;
    bed.view->updateTransform();
    EXPECT_FLOAT_EQ(viewPixelSize, 1.0f);
    // The workspace centre sits at the view's middle, y = 500, and the scene origin lies 150 mm
    // below it, which is 150 px at this scale.
    expectNear(bed.view->mapToView({0, 0}), {0, 500 + 150}, 1e-4);
}

// Fitting a zero extent would divide by zero and give a transform that cannot be inverted. The
// expected fallback is 1 px per mm: (10,20) goes to 400 + 10 and 300 - 20, and pixel (500,100)
// comes back as (100,200).
TEST(EditWindowTransform, AWorkspaceOfNoSizeKeepsAScaleOfItsOwn)
{
    // No device gives a 0 x 0 workspace: the view still maps pixels to distinct points.
    EditWindowBed bed({800, 600}, {0.0f, 0.0f});
    bed.view->zoom = 1.0f;
    bed.view->viewCenter = {0.0f, 0.0f};
    bed.view->updateTransform();
    EXPECT_FLOAT_EQ(viewPixelSize, 1.0f);
    expectNear(bed.view->mapToView({10, 20}), {410, 280}, 1e-4);
    const Point2 p = bed.view->mapToScene(QPoint(500, 100));
    EXPECT_FLOAT_EQ(p.x, 100.0f);
    EXPECT_FLOAT_EQ(p.y, 200.0f);
}

TEST(EditWindowZoom, ZoomAtKeepsTheScenePointUnderTheCursor)
{
    EditWindowBed bed;
    CountingTool *tool = installCountingTool(*bed.view);
    // The scene point has to be read before zooming, because afterwards the same pixel maps
    // through the new transform.
    const Point2 under = bed.view->mapToScene({100, 100});
    bed.view->zoomAt({100, 100}, 2.0f);
    EXPECT_FLOAT_EQ(bed.view->zoom, 1.96f);
    expectNear(bed.view->mapToView(under), {100, 100}, 1e-3);
    // One zoom step tells the tool once, although both the zoom and the centre change.
    EXPECT_EQ(tool->viewChanges, 1);
}

// The centre moves by d - d / factor, where d is the distance from the old centre to the point
// under the cursor. With d = 10 and factor 2 that is 5. From 4000 the clamp allows a real factor
// of only 1.25, for which a move of 2 would hold the point, but the move stays 5, so the point
// drifts from the cursor when a limit is crossed.
TEST(EditWindowZoom, LimitsStopAtTheEdgeAndKeepTheFullFactorCentre)
{
    struct Case { float startZoom; float factor; float wantZoom; bool centreMoves; };
    const Case cases[] = {
        {5000.0f, 2.0f, 5000.0f, false},  // at the top, zooming in is ignored
        {0.001f, 0.5f, 0.001f, false},    // at the bottom, zooming out is ignored
        {4000.0f, 2.0f, 5000.0f, true},   // crossing the top clamps, centre as for 2
        {0.002f, 0.25f, 0.001f, true},    // crossing the bottom clamps, centre as for 0.25
        {5000.0f, 0.5f, 2500.0f, true},   // leaving a limit is allowed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.startZoom << " x" << c.factor);
        EditWindowBed bed;
        EditWindow &v = *bed.view;
        v.zoom = c.startZoom;
        v.viewCenter = {120.0f, 80.0f};
        v.updateTransform();
        // This pixel is 100 left of and 100 above the view's middle, so q differs from the centre
        // on both axes. At the middle itself the centre would stay put for any factor, and the
        // cases could not be told apart.
        const QPoint p(300, 200);
        const Point2 q = v.mapToScene(p);
        const Point2 before = v.viewCenter;
        v.zoomAt(p, c.factor);
        EXPECT_FLOAT_EQ(v.zoom, c.wantZoom);
        if (c.centreMoves) {
            EXPECT_FLOAT_EQ(v.viewCenter.x, before.x - (q.x - before.x) / c.factor + (q.x - before.x));
            EXPECT_FLOAT_EQ(v.viewCenter.y, before.y - (q.y - before.y) / c.factor + (q.y - before.y));
        } else {
            // Compared exactly, not within a tolerance: an ignored zoom must leave the centre
            // untouched.
            EXPECT_EQ(v.viewCenter.x, before.x);
            EXPECT_EQ(v.viewCenter.y, before.y);
        }
    }
}

// Unlike zoomAt(), zoomBy() goes through its full course at a limit: the zoom stays 5000 and the
// tool is still notified once. Away from the limits it multiplies the zoom, 0.98 * 0.8 = 0.784,
// and leaves the centre alone.
TEST(EditWindowZoom, ZoomByClampsWithoutTheEarlyReturn)
{
    EditWindowBed bed;
    CountingTool *tool = installCountingTool(*bed.view);
    bed.view->zoom = 5000.0f;
    bed.view->zoomBy(1.25f);
    EXPECT_FLOAT_EQ(bed.view->zoom, 5000.0f);
    EXPECT_EQ(tool->viewChanges, 1);
    bed.view->zoom = 0.98f;
    bed.view->zoomBy(0.8f);
    EXPECT_FLOAT_EQ(bed.view->zoom, 0.784f);
    EXPECT_FLOAT_EQ(bed.view->viewCenter.x, 200.0f);
}

TEST(EditWindowZoom, ZoomToRectFitsAndCountsAZeroExtentAsOneMillimetre)
{
    struct Case { Point2 a, b; Point2 centre; float zoom; };
    // The zoom is the smaller of 400 / width and 300 / height, times 0.96 for a margin. Only an
    // extent of exactly zero counts as 1 mm. In the fourth case the height stays 0.5, giving 600,
    // so the width's 400 decides; raising 0.5 to 1 would have given 300. In the last case 300 /
    // 0.001 * 0.96 is far above the limit and ends at 5000.
    const Case cases[] = {
        {{10, 10}, {10, 50}, {10, 30}, 300.0f / 40.0f * 0.96f},  // 400/1 is looser
        {{0, 0}, {400, 300}, {200, 150}, 0.96f},                 // the whole page
        {{5, 5}, {5, 5}, {5, 5}, 300.0f * 0.96f},                 // a point: 1 mm both ways
        {{10, 10}, {10, 10.5f}, {10, 10.25f}, 400.0f * 0.96f},    // the 1 mm width decides
        {{10, 10}, {10.25f, 10}, {10.125f, 10}, 300.0f * 0.96f},  // the 1 mm height decides
        {{0, 0}, {1e-3f, 1e-3f}, {5e-4f, 5e-4f}, 5000.0f},        // clamped
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y);
        EditWindowBed bed;
        bed.view->zoomToRect(c.a, c.b);
        EXPECT_FLOAT_EQ(bed.view->viewCenter.x, c.centre.x);
        EXPECT_FLOAT_EQ(bed.view->viewCenter.y, c.centre.y);
        EXPECT_FLOAT_EQ(bed.view->zoom, c.zoom);
    }
}

TEST(EditWindowZoom, ZoomAtHoldsThePointWithinHalfAPixelOverRandomViews)
{
    // A fixed seed makes the sequence repeat from run to run, so a failing case number can be
    // found again.
    std::mt19937 rng(1029);
    std::uniform_int_distribution<int> side(50, 1600);
    // Zooms that stay clear of the limits, where the clamp lets the point go on purpose.
    std::uniform_real_distribution<float> logZoom(std::log(0.005f), std::log(1000.0f));
    // Drawn as logarithms, so small and large values are equally likely. The extremes multiply to
    // 0.005 * 0.2 = 0.001 and 1000 * 5 = 5000, which just meet the zoom limits without passing
    // them.
    std::uniform_real_distribution<float> logFactor(std::log(0.2f), std::log(5.0f));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 300; ++i) {
        const QSize size(side(rng), side(rng));
        // At least 20 mm a side, so the zero-size fallback stays out of this test.
        const Point2 ws{20.0f + 1000.0f * unit(rng), 20.0f + 1000.0f * unit(rng)};
        EditWindowBed bed(size, ws);
        bed.prefs.ViewMirrorX = unit(rng) < 0.5f;
        bed.prefs.ViewMirrorY = unit(rng) < 0.5f;
        EditWindow &v = *bed.view;
        v.zoom = std::exp(logZoom(rng));
        v.viewCenter = {ws.x * unit(rng), ws.y * unit(rng)};
        v.updateTransform();
        const QPoint p(static_cast<int>(unit(rng) * size.width()),
                       static_cast<int>(unit(rng) * size.height()));
        const Point2 q = v.mapToScene(p);
        const float f = std::exp(logFactor(rng));
        v.zoomAt(p, f);
        // Placed after zoomAt(), so the trace shows the zoom that was reached, not the one the
        // case started from.
        SCOPED_TRACE(testing::Message() << "case " << i << " zoom " << v.zoom << " f " << f);
        const QPointF back = v.mapToView(q);
        // Rounding in the scene point is magnified by the zoom, so the test asks for half a pixel
        // rather than equality.
        EXPECT_LE(std::fabs(back.x() - p.x()), 0.5);
        EXPECT_LE(std::fabs(back.y() - p.y()), 0.5);
    }
}

// At 0.5 mm per pixel the step (10,-20) takes 5 mm off the centre's x and 10 mm off its y. The
// same scene shift is expected for each mirror setting tried.
TEST(EditWindowPan, MovesByPixelsInEitherMirrorWithoutTellingTheTool)
{
    struct Case { bool mirrorX, mirrorY; };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.mirrorX << c.mirrorY);
        EditWindowBed bed;
        bed.prefs.ViewMirrorX = c.mirrorX;
        bed.prefs.ViewMirrorY = c.mirrorY;
        EditWindow &v = *bed.view;
        v.zoom = 1.0f;
        v.updateTransform();
        CountingTool *tool = installCountingTool(v);
        v.panBy({10.0, -20.0});
        EXPECT_FLOAT_EQ(v.viewCenter.x, 195.0f);
        EXPECT_FLOAT_EQ(v.viewCenter.y, 140.0f);
        EXPECT_FLOAT_EQ(v.zoom, 1.0f);
        EXPECT_EQ(tool->viewChanges, 0);
        // The moved transform is the one a rebuild with the new centre gives.
        const QTransform moved = v.viewTransform;
        v.updateTransform();
        EXPECT_TRUE(qFuzzyCompare(moved, v.viewTransform));
        const Point2 s = v.mapToScene({123, 45});
        expectNear(v.mapToView(s), {123, 45}, 1e-3);
    }
}

// QLocale's default is shared by the whole process, so a test that changes it must put it back or
// later number formatting would follow it.
class EditWindowReadout : public ::testing::Test
{
protected:
    void TearDown() override { QLocale::setDefault(savedLocale); }
    // A default-constructed QLocale takes the default in force at that moment. The fixture is
    // built before the test body runs, so this is the locale from before the change.
    QLocale savedLocale;
};

TEST_F(EditWindowReadout, WritesUnitsDecimalsLocaleAndTrailingBlanks)
{
    struct Case { int units; QLocale::Language language; Point2 p; const char *text; };
    const Case cases[] = {
        {0, QLocale::C, {25.4f, 0.0f}, "x: 25.40, y: 0.00 mm  "},
        {2, QLocale::C, {25.4f, 0.0f}, "x: 1.000, y: 0.000 in  "},
        {3, QLocale::C, {-50.8f, 12.7f}, "x: -2.000, y: 0.500 in  "},
        {1, QLocale::C, {3.14159f, 2.0f}, "x: 3.14, y: 2.00 mm  "},
        {0, QLocale::German, {25.4f, 1.5f}, "x: 25,40, y: 1,50 mm  "},
        {0, QLocale::German, {1234.5f, 0.0f}, "x: 1.234,50, y: 0,00 mm  "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EditWindowBed bed;
        appGlobals.displayUnits.setKind(c.units);
        // Set after the view was built: the read-out must use the default locale of the moment it
        // is written.
        QLocale::setDefault(QLocale(c.language));
        bed.view->showCursorPosition(c.p);
        EXPECT_EQ(bed.host.cursorText, QString::fromUtf8(c.text));
        EXPECT_TRUE(bed.view->cursorPosValid);
    }
}

// The two trailing blanks of the coordinates separate them from appended tool text. In the first
// case the tool asks to replace but returns false, so the coordinates stand alone.
TEST_F(EditWindowReadout, ToolTextIsAppendedOrReplacesTheCoordinates)
{
    QLocale::setDefault(QLocale::c());
    struct Case { bool speaks, replace; const char *text; };
    const Case cases[] = {
        {false, true, "x: 1.00, y: 2.00 mm  "},
        {true, false, "x: 1.00, y: 2.00 mm  Length: 5"},
        {true, true, "Length: 5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EditWindowBed bed;
        CountingTool *tool = installCountingTool(*bed.view);
        tool->speaks = c.speaks;
        tool->replaceReadout = c.replace;
        tool->statusWords = "Length: 5";
        bed.view->showCursorPosition({1.0f, 2.0f});
        EXPECT_EQ(bed.host.cursorText, QString::fromUtf8(c.text));
    }
}

TEST_F(EditWindowReadout, SnapsToANearGridPointUnlessCtrlIsHeld)
{
    QLocale::setDefault(QLocale::c());
    // 20 px per mm: a 1 mm grid catches within 5 px.
    struct Case { QPoint cursor; bool ctrl; const char *text; };
    // The view's middle, (400,300), is the grid point (200,150). A cursor 4 px away is 0.2 mm off
    // and is caught; at 6 px, 0.3 mm, it is not and reads 200.30. With Ctrl the 4 px case reads
    // its true 200.20.
    const Case cases[] = {
        {{404, 300}, false, "x: 200.00, y: 150.00 mm  "},
        {{400, 304}, false, "x: 200.00, y: 150.00 mm  "},
        {{406, 300}, false, "x: 200.30, y: 150.00 mm  "},
        {{404, 300}, true, "x: 200.20, y: 150.00 mm  "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EditWindowBed bed;
        bed.prefs.setGridSnap(1.0f);
        bed.prefs.setGridSnapEnabled(true);
        bed.view->zoom = 10.0f;
        bed.view->updateTransform();
        ASSERT_FLOAT_EQ(viewPixelsPerMm, 20.0f);
        const bool ctrl = c.ctrl;
        // Replacing the modifier query stands in for a held key, so the test needs no keyboard
        // events.
        bed.view->queryModifiers = [ctrl] {
            return ctrl ? Qt::KeyboardModifiers(Qt::ControlModifier) : Qt::KeyboardModifiers();
        };
        bed.view->showSnappedCursorPosition(c.cursor);
        EXPECT_EQ(bed.host.cursorText, QString::fromUtf8(c.text));
    }
}

// The dash phase and the flash count are separate: without a selection the phase stays 0 while the
// flash still goes from 10 to 9. The phase wraps, so the tick after 100 gives 0.
TEST(EditWindowTick, DashesOnlyWithASelectionAndStillCountsTheFlashDown)
{
    EditWindowBed bed;
    CutSetting layer;
    bed.view->flashCutLayer(&layer);
    EXPECT_EQ(bed.view->flashTicks, 10);
    bed.view->tick();
    EXPECT_FLOAT_EQ(bed.view->dashPhase, 0.0f);
    EXPECT_EQ(bed.view->flashTicks, 9);

    bed.selectOneShape();
    bed.view->tick();
    EXPECT_FLOAT_EQ(bed.view->dashPhase, 1.0f);
    EXPECT_EQ(bed.view->flashTicks, 8);
    bed.view->dashPhase = 100.0f;
    bed.view->tick();
    EXPECT_FLOAT_EQ(bed.view->dashPhase, 0.0f);
}

TEST(EditWindowTick, TenTicksEndTheFlash)
{
    EditWindowBed bed;
    CutSetting layer;
    bed.view->flashCutLayer(&layer);
    for (int i = 0; i < 9; ++i)
        bed.view->tick();
    // Nine ticks leave a count of 1 with the layer still set; the tenth brings it to 0 and clears
    // the layer.
    EXPECT_EQ(bed.view->flashLayer, &layer);
    bed.view->tick();
    EXPECT_EQ(bed.view->flashLayer, nullptr);
}

TEST(EditWindowTick, AnInactiveWindowCountsDownOnEvenPhasesOnly)
{
    EditWindowBed bed;
    CutSetting layer;
    // The phase advances only with a selection, and the slower countdown of an inactive window
    // hangs on that phase: the count drops at phases 2, 4 and 6, half the active rate.
    bed.selectOneShape();
    bed.host.active = false;
    bed.view->flashCutLayer(&layer);
    // Phase after each tick, and the flash ticks left.
    const int wantTicks[] = {10, 9, 9, 8, 8, 7};
    for (int i = 0; i < 6; ++i) {
        bed.view->tick();
        EXPECT_FLOAT_EQ(bed.view->dashPhase, static_cast<float>(i + 1));
        EXPECT_EQ(bed.view->flashTicks, wantTicks[i]) << "tick " << i;
    }
}

TEST(EditWindowTick, IdlesWithoutDocumentMainWindowOrWhileBusy)
{
    enum What { NoDocument, NoMainWindow, Busy };
    for (What w : {NoDocument, NoMainWindow, Busy}) {
        SCOPED_TRACE(static_cast<int>(w));
        EditWindowBed bed;
        CutSetting layer;
        // Selection and flash are both set up first, so a tick that failed to stop early would
        // show in the phase as well as in the count.
        bed.selectOneShape();
        bed.view->flashCutLayer(&layer);
        if (w == NoDocument)
            appGlobals.document = nullptr;
        if (w == NoMainWindow)
            bed.view->setHost(nullptr);
        if (w == Busy)
            bed.host.busy = true;
        bed.view->tick();
        EXPECT_FLOAT_EQ(bed.view->dashPhase, 0.0f);
        EXPECT_EQ(bed.view->flashTicks, 10);
    }
}

TEST(EditWindowOverlay, TheCaptureActionFollowsTheOverlayToTheViewsEnd)
{
    EditWindowBed bed;
    bed.view->setOverlayImage(new BitmapShape);
    EXPECT_TRUE(bed.host.captureEnabled);
    bed.view->clearOverlayImage();
    EXPECT_EQ(bed.view->overlay, nullptr);
    EXPECT_FALSE(bed.host.captureEnabled);
    bed.view->setOverlayImage(new BitmapShape);
    // The view goes before the host, which lives in the bed, so the flag can still be read after
    // the view's destruction has switched the action off.
    bed.view.reset();
    EXPECT_FALSE(bed.host.captureEnabled);
}

TEST(EditWindowOverlay, ResizingWritesTheToolsViewRect)
{
    EditWindowBed bed;
    auto tool = std::make_unique<CountingTool>(bed.view.get());
    // The address is taken before the move, since the unique_ptr is empty afterwards. The tool
    // gets its view rectangle on installation and again on each size change below.
    UITool *raw = tool.get();
    bed.view->setCurrentTool(std::move(tool), 1);
    EXPECT_FLOAT_EQ(raw->viewRect.width, 800.0f);
    bed.view->show(); // a hidden widget holds its resize events back until it is shown
    bed.view->resize(640, 480);
    EXPECT_FLOAT_EQ(raw->viewRect.width, 640.0f);
    EXPECT_FLOAT_EQ(raw->viewRect.height, 480.0f);
}

// Position and visibility are stored separately, so a position given before the marker is switched
// on is kept.
TEST(EditWindowLaser, StoresTheMarker)
{
    EditWindowBed bed;
    bed.view->setLaserPosition({12.0f, 34.0f});
    bed.view->setShowLaserPosition(true);
    EXPECT_TRUE(bed.view->showLaserMarker);
    EXPECT_FLOAT_EQ(bed.view->laserMarkerPos.x, 12.0f);
    EXPECT_FLOAT_EQ(bed.view->laserMarkerPos.y, 34.0f);
}

namespace {
// Reaches the main window from its destructor, as tools that tidy up do.
class HostCallingTool : public CountingTool
{
public:
    HostCallingTool(EditWindow *view, bool *destroyed) : CountingTool(view), destroyed(destroyed) {}
    ~HostCallingTool() override
    {
        // The call goes through the view, so while its tool is being destroyed the view must still
        // be able to hand out a host.
        view->host().selectTool(99);
        *destroyed = true;
    }
    // Points to a flag in the test body, because the tool is already gone when the test looks at
    // the result.
    bool *destroyed;
};
} // namespace

// The 99 in the host's list shows that the call from the tool's destructor arrived, so the view
// must delete its tool before it lets go of the host.
TEST(EditWindowLifetime, TheViewDeletesItsToolWhileTheHostStillAnswers)
{
    EditWindowBed bed;
    bool destroyed = false;
    bed.view->setCurrentTool(std::make_unique<HostCallingTool>(bed.view.get(), &destroyed), 1);
    bed.view.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(bed.host.selectedTools, QList<int>{99});
}

TEST(EditWindowLifetime, AnUninstalledHostHearsNothingFromALateTool)
{
    EditWindowBed bed;
    bool destroyed = false;
    bed.view->setCurrentTool(std::make_unique<HostCallingTool>(bed.view.get(), &destroyed), 1);
    // host() is still called after this, from the tool's destructor, so it must yield something
    // that accepts selectTool() without an installed host. The empty list shows that the former
    // host was not reached.
    bed.view->setHost(nullptr);
    bed.view.reset();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(bed.host.selectedTools.isEmpty());
}

TEST(EditWindowTick, TheViewsOwnTimerDrivesTheTick)
{
    EditWindowBed bed;
    // Without a selection the phase would stay at 0 and the loop would run to its deadline.
    bed.selectOneShape();
    // Bounds the wait, so a timer that never fires fails the test instead of hanging it. Nothing
    // here calls tick(), so only events from the view's own timer can move the phase.
    QDeadlineTimer deadline(5000);
    while (bed.view->dashPhase < 2.0f && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(bed.view->dashPhase, 2.0f);
}
