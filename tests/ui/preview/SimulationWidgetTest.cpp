// The preview's simulation view drawn offscreen: where the head marker stands against a second
// simulator, which colours the cuts, shades and rapid moves get, how much a paint redraws when
// the position moves, the zoom and pan rules, and the saved picture judged by ImageMagick and
// pngcheck.
#include "ui/preview/SimulationWidget.h"

#include "ui/preview/PreviewColours.h"

#include "PreviewFixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <memory>

using namespace previewtest;

namespace {

// Drives a SimulationWidget that mostly stays hidden: a test fills a plan, hands its builder to
// loadPlan, sets a position or a display flag, and grabs the view into an image whose pixels it
// checks. Expected head positions, times and move counts come from a Reference, which runs a
// second simulator over the same plan, start and device. Device, theme and preferences reach the
// view through appGlobals, so the fixture fills them before it makes the view. The first grab also
// fits the view, so design points can be turned into widget pixels only after a render.
constexpr int kViewWidth = 400;
constexpr int kViewHeight = 300;

// Members are destroyed in reverse order, so the view goes first, while the plan it was loaded
// from still exists, and the scratch preferences folder goes last.
class SimulationWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(appGlobals.theme.loadBuiltIn(false));
        makeGrblDevice(device);
        // The tests never hand the view a device, while Reference is given this one directly. Both
        // have to use the same motion limits, or the two simulators would disagree on times and
        // positions.
        appGlobals.device = &device;
        appGlobals.workspace.workspaceSize = {kBedWidth, kBedHeight};
        // Exact colours: no blended edge pixels.
        appGlobals.prefs->Antialiasing = false;
        // After the theme: the head pen takes its colour when the view is made.
        view = std::make_unique<SimulationWidget>();
        view->resize(kViewWidth, kViewHeight);
    }
    // The device member dies only after TearDown, so the global pointer is cleared while its
    // target still exists.
    void TearDown() override { appGlobals.device = nullptr; }

    // grab() paints even a hidden widget, so one call is one paint pass and can add to
    // drawnSegments. The fixed format makes pixel values directly comparable.
    QImage render() { return view->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    // Uses the transform as it stands now. After loadPlan it is current only once a paint has
    // fitted the view, whereas zooming and dragging update it at once.
    QPointF pixelOf(Point2 p) const { return view->toWidget.map(QPointF(p.x, p.y)); }

    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    jobplans::Plan plan;
    std::unique_ptr<SimulationWidget> view;
};

TEST_F(SimulationWidgetTest, HeadMarkerStandsWhereTheSimulatorPutsTheHead)
{
    jobplans::addTwoLayerLines(plan);
    const Point2 start(0, 0);
    view->showTraversals = false; // the rapid pen is red as well
    view->loadPlan(&plan.builder, start, true);
    Reference ref(plan.builder, start, &device);
    // With at least 11 units the smallest share, 0.1, still lands on position 1 or later, so no
    // sample sits at the untouched start.
    ASSERT_GT(view->maxPosition, 10);
    const QRgb red = previewColour(kPreviewPlungeRapid).rgb();

    for (double share : {0.1, 0.33, 0.5, 0.77, 1.0}) {
        const int p = int(view->maxPosition * share);
        SCOPED_TRACE(p);
        view->resetPlayback();
        view->position = p;
        const QImage image = render();
        // A position counts time units, 200 to the second, so position 100 is 0.5 s into the job.
        const Point2 head = ref.headAt(double(p) / SimulationWidget::kUnitsPerSecond);
        const std::optional<QPointF> marker = centreOf(image, red);
        ASSERT_TRUE(marker.has_value());
        const QPointF expected = pixelOf(head);
        EXPECT_NEAR(marker->x(), expected.x(), 1.0);
        EXPECT_NEAR(marker->y(), expected.y(), 1.0);
    }
    // At the end the marker rests on the job's last point: the triangle's overcut end.
    const Point2 last = ref.headAt(ref.total + 1.0);
    view->position = view->maxPosition;
    view->resetPlayback();
    const std::optional<QPointF> marker = centreOf(render(), red);
    ASSERT_TRUE(marker.has_value());
    EXPECT_NEAR(marker->x(), pixelOf(last).x(), 1.0);
    EXPECT_NEAR(marker->y(), pixelOf(last).y(), 1.0);
}

TEST_F(SimulationWidgetTest, LoadPlanTakesTheSimulatorsTotals)
{
    jobplans::addTwoLayerLines(plan);
    view->loadPlan(&plan.builder, {0, 0}, true);
    Reference ref(plan.builder, {0, 0}, &device);
    EXPECT_FLOAT_EQ(view->totalTime, float(ref.total));
    // Rounds the run time to the nearest unit and adds one, so the last position lies more than
    // half a unit past the end of the job. A total of 1.2 s gives floor(240 + 0.5) + 1 = 241,
    // which is 1.205 s.
    EXPECT_EQ(view->maxPosition, int(std::floor(ref.total * 200.0 + 0.5)) + 1);
    // A freshly loaded plan stands at its end, so a render that leaves the position alone shows
    // the finished job.
    EXPECT_EQ(view->position, view->maxPosition);
    EXPECT_FLOAT_EQ(view->cutDistance, float(ref.sim.cutDistance));
    EXPECT_FLOAT_EQ(view->rapidDistance, float(ref.sim.travelDistance));
}

TEST_F(SimulationWidgetTest, AnEmptyPlanShowsTheFrameOnTheDefaultSquare)
{
    view->loadPlan(&plan.builder, {20, 30}, true);
    // No moves means a total of 0 s, and floor(0.5) + 1 = 1, so the position range never shrinks
    // to nothing.
    EXPECT_EQ(view->maxPosition, 1);
    EXPECT_EQ(view->jobBounds.width, 100.0f);
    EXPECT_EQ(view->jobBounds.height, 100.0f);
    // Loading leaves the fitting to the next paint, so pixelOf may be used only after the render
    // below.
    EXPECT_FALSE(view->viewFitted);
    const QImage image = render();
    // The workspace frame's corners, in its colour.
    const QColor frame = over(previewColour(kPreviewProps), previewColour(kPreviewBackground));
    // These corners belong to the 100 by 80 workspace, not to the 100 by 100 default bounds. The
    // check at the middle shows that the frame colour is not simply everywhere.
    EXPECT_TRUE(colourNear(image, pixelOf({kBedWidth, 0}), frame));
    EXPECT_TRUE(colourNear(image, pixelOf({0, kBedHeight}), frame));
    EXPECT_FALSE(colourNear(image, pixelOf({50, 50}), frame));
    // The head waits on the start point.
    const std::optional<QPointF> marker = centreOf(image, previewColour(kPreviewPlungeRapid).rgb());
    ASSERT_TRUE(marker.has_value());
    EXPECT_NEAR(marker->x(), pixelOf({20, 30}).x(), 1.0);
    EXPECT_NEAR(marker->y(), pixelOf({20, 30}).y(), 1.0);
}

TEST_F(SimulationWidgetTest, CutsShadesRapidsAndInversionGetTheirColours)
{
    addTwoSquares(plan);
    view->loadPlan(&plan.builder, {0, 0}, true);
    const QColor ground = previewColour(kPreviewBackground);
    const QColor cut = previewColour(kPreviewBacklash); // the backlash flag is off
    ASSERT_FALSE(previewShowBacklash);
    render(); // places the view
    // The top edges: the rapid move from the first square's end to the second's start runs
    // along their bottom line.
    const QPointF fullEdge = pixelOf({25, 40});
    const QPointF halfEdge = pixelOf({70, 40});
    // The squares span x 10 to 40 and 55 to 85, so 47.5 is the middle of the gap, where the rapid
    // move runs clear of the cut edges.
    const QPointF rapid = pixelOf({47.5f, 10});
    const QPointF empty = pixelOf({25, 25});     // inside a square

    struct Case
    {
        const char *what;
        bool traversals, shade, invert;
        QColor full, half, rapidColour;
    };
    const QColor inverseGround = SimulationWidget::invertedLightness(ground);
    const QColor inverseCut = SimulationWidget::invertedLightness(cut);
    // With shading on, full power keeps the plain cut colour and only the half-power square moves
    // toward the ground. Where traversals are off, the rapid column expects bare ground. Shades in
    // an inverted view are mixed from the two inverted colours, not inverted after mixing.
    const Case cases[] = {
        {"plain", true, false, false, cut, cut, over(previewColour(kPreviewMove), ground)},
        {"no traversals", false, false, false, cut, cut, ground},
        {"shaded", true, true, false, cut, SimulationWidget::shadeColour(ground, cut, 0.5f),
         over(previewColour(kPreviewMove), ground)},
        {"inverted", false, false, true, inverseCut, inverseCut, inverseGround},
        {"inverted and shaded", false, true, true, inverseCut,
         SimulationWidget::shadeColour(inverseGround, inverseCut, 0.5f), inverseGround},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view->showTraversals = c.traversals;
        view->shadeByPower = c.shade;
        view->invert = c.invert;
        view->resetPlayback();
        const QImage image = render();
        EXPECT_TRUE(colourNear(image, fullEdge, c.full));
        EXPECT_TRUE(colourNear(image, halfEdge, c.half));
        EXPECT_TRUE(colourNear(image, rapid, c.rapidColour));
        // colourNear accepts a match anywhere in a 3 by 3 patch, so finding the right shade does
        // not rule out full colour beside it. This check does.
        if (c.shade) {
            EXPECT_FALSE(colourNear(image, halfEdge, c.full)) << "the half-power square is lighter";
        }
        EXPECT_TRUE(colourNear(image, empty, c.invert ? inverseGround : ground));
        // Counted over the whole picture, so a stray rapid move anywhere fails the cases without
        // traversals.
        const int rapidPixels = countColour(image, over(previewColour(kPreviewMove), c.invert ? inverseGround : ground).rgb());
        if (c.traversals)
            EXPECT_GT(rapidPixels, 20);
        else
            EXPECT_EQ(rapidPixels, 0);
    }
    // Half-way between ground and cut, channel by channel; the ends are the two colours.
    const QColor g(236, 240, 241), k(128, 128, 128);
    // The weight of the cut is 0.5 * 255 cut down to 127, which leaves 128 for the ground. Red is
    // (30208 + 16256) / 255, truncated to 182; green and blue both come to 184.
    EXPECT_EQ(SimulationWidget::shadeColour(g, k, 0.5f),
              QColor((236 * 128 + 128 * 127) / 255, (240 * 128 + 128 * 127) / 255, (241 * 128 + 128 * 127) / 255));
    EXPECT_EQ(SimulationWidget::shadeColour(g, k, 1.0f), k);
    EXPECT_EQ(SimulationWidget::shadeColour(g, k, 0.0f), g);
}

TEST_F(SimulationWidgetTest, MovingForwardDrawsOnlyTheNewMovesAndBackRedraws)
{
    addTwoSquares(plan);
    view->loadPlan(&plan.builder, {0, 0}, true);
    Reference ref(plan.builder, {0, 0}, &device);
    const int end = view->maxPosition;
    int wholeAtHalf = 0, wholeAtEnd = 0, wholeBeforeEnd = 0;
    // headAt counts the moves finished by that time and leaves out the one in progress, which is
    // also how the view counts drawnSegments.
    ref.headAt(double(end / 2) / 200.0, &wholeAtHalf);
    ref.headAt(double(end) / 200.0, &wholeAtEnd);
    ref.headAt(double(end - 1) / 200.0, &wholeBeforeEnd);
    // If both counts were equal, the forward step below would have nothing to draw and would prove
    // nothing.
    ASSERT_LT(wholeAtHalf, wholeAtEnd);

    view->resetPlayback();
    view->position = end / 2;
    render();
    // drawnSegments is a running total that neither resetPlayback nor a resize clears, and this
    // tells the cases apart. With 6 moves at half and 10 at the end, going forward must add 4 and
    // reach 10; a redraw from the start would add 10 and give 16.
    EXPECT_EQ(view->drawnSegments, wholeAtHalf);
    EXPECT_TRUE(view->drawingComplete);

    // Forward: the cache is kept and only the moves in between are drawn.
    view->position = end;
    // The paint at half-way left this flag set, and writing the position field directly does not
    // clear it, so the test does it by hand to have the new moves drawn.
    view->drawingComplete = false;
    render();
    EXPECT_EQ(view->drawnSegments, wholeAtEnd);

    // A repaint with nothing new draws nothing.
    render();
    EXPECT_EQ(view->drawnSegments, wholeAtEnd);

    // One step back starts from the beginning of the job.
    view->resetPlayback();
    view->position = end - 1;
    render();
    EXPECT_EQ(view->drawnSegments, wholeAtEnd + wholeBeforeEnd);

    // A new size rebuilds the cache and draws everything again.
    const int64_t before = view->drawnSegments;
    view->resize(kViewWidth + 20, kViewHeight);
    render();
    EXPECT_EQ(view->drawnSegments, before + wholeBeforeEnd);
}

TEST_F(SimulationWidgetTest, ALongJobBuildsUpOverPaintsUnlessMotionIsReduced)
{
    // A million short cut lines: far more than one paint's budget of drawing.
    constexpr int kSegments = 1000000;
    CutSetting *layer = plan.layer(QStringLiteral("Long"), CutType::Line, [](SubLayer &l) { l.speed = 100.0f; });
    auto path = std::make_unique<PathShape>();
    for (int i = 0; i <= kSegments; ++i) {
        // A zigzag: x flips between 0 and 0.5 while y climbs 0.0001 every second vertex, so the
        // first four are (0, 0), (0.5, 0), (0, 0.0001) and (0.5, 0.0001). The last one is at y =
        // 50, inside the 80 high bed.
        PathVertex v = PathVertex::at({float(i % 2) * 0.5f, float(i / 2) * 0.0001f});
        // c0x carries the power of the vertex, from 0 to 1.
        v.c0x = 1.0f;
        path->verts.append(v);
        if (i > 0)
            path->prims.append(PathPrimitive{PathPrimitive::Line, i - 1, i});
    }
    plan.add(std::move(path), layer);
    view->loadPlan(&plan.builder, {0, 0}, true);

    render();
    ASSERT_FALSE(view->drawingComplete) << "one paint drew the whole job";
    EXPECT_EQ(view->drawnSegments % 1024, 0) << "a paint stops only at its clock checks";
    EXPECT_GT(view->drawnSegments, 0);
    // The view's own timer keeps repainting until everything is drawn, each paint going on
    // from where the last one stopped.
    view->show();
    QTRY_VERIFY_WITH_TIMEOUT(view->drawingComplete, 120000);
    const int64_t whole = view->drawnSegments;
    // A lower bound, because the count may take in moves besides the cut lines, such as rapid
    // ones.
    EXPECT_GE(whole, kSegments);
    // A hidden view gets no paints from its timer, so the render below is the only one that adds
    // to the count.
    view->hide();

    appGlobals.prefs->ReduceMotion = true;
    view->resetPlayback();
    render();
    EXPECT_TRUE(view->drawingComplete);
    // The total runs on, so a single paint that draws the whole job again doubles it.
    EXPECT_EQ(view->drawnSegments, 2 * whole);
    appGlobals.prefs->ReduceMotion = false;
}

TEST_F(SimulationWidgetTest, ZoomStaysWithinItsLimits)
{
    addTwoSquares(plan);
    view->loadPlan(&plan.builder, {0, 0}, true);
    // Both loops have steps to spare: 1.25 to the power of 100 is about 4.9e9, and falling from
    // 5000 to 0.001 at 0.8 a step takes 70 of the 200.
    for (int i = 0; i < 100; ++i)
        view->zoomBy(1.25f);
    EXPECT_FLOAT_EQ(view->zoom, 5000.0f);
    for (int i = 0; i < 200; ++i)
        view->zoomBy(0.8f);
    EXPECT_FLOAT_EQ(view->zoom, 0.001f);
}

TEST_F(SimulationWidgetTest, WheelZoomsAboutThePointUnderTheMouse)
{
    addTwoSquares(plan);
    view->loadPlan(&plan.builder, {0, 0}, true);
    render();
    const QPointF mouse(100, 80);

    // sendEvent runs the handler before it returns, so the zoom, the remainder and the transforms
    // can be read straight after. The delta is in eighths of a degree, 120 for a common wheel
    // notch.
    auto wheel = [&](int delta) {
        QWheelEvent event(mouse, view->mapToGlobal(mouse), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &event);
        EXPECT_TRUE(event.isAccepted());
    };
    struct Step
    {
        int delta;
        bool invertZoom;
        float factor; // of the zoom
        int remainder;
    };
    // Deltas add up, and each full 40 zooms by a third of a notch. 15 + 15 = 30 changes nothing;
    // 15 more makes 45, so one step is taken and 5 is kept. Then 5 - 125 = -120 is three steps
    // out, a factor of 1 / 1.1764705 = 0.85, with nothing left over. The last row turns the wheel
    // the other way with the preference inverted and must zoom out by the same 0.85.
    const Step steps[] = {
        {15, false, 1.0f, 15},
        {15, false, 1.0f, 30},
        {15, false, std::pow(1.1764705f, 1.0f / 3.0f), 5},
        {-125, false, 0.85f, 0},
        {120, true, 0.85f, 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.delta);
        appGlobals.prefs->InvertMouseZoom = s.invertZoom;
        const float zoom = view->zoom;
        // Mapped with the old transform and mapped back below with the new one. No render comes
        // between, so the wheel handler itself has to refresh both transforms.
        const QPointF anchor = view->toDesign.map(mouse);
        wheel(s.delta);
        EXPECT_NEAR(view->zoom, zoom * s.factor, 1e-4f * zoom);
        EXPECT_EQ(view->wheelRemainder, s.remainder);
        // The design point under the mouse stays under it.
        const QPointF now = view->toWidget.map(anchor);
        EXPECT_NEAR(now.x(), mouse.x(), 0.01);
        EXPECT_NEAR(now.y(), mouse.y(), 0.01);
    }
    appGlobals.prefs->InvertMouseZoom = false;

    // At the upper limit the zoom stays, the centre still moves toward the mouse.
    view->zoom = 5000.0f;
    // Writing the zoom field does not touch the transforms, so they are brought into line before
    // the wheel handler uses them.
    view->updateTransform();
    // The mouse at (100, 80) is well away from the view's middle at (200, 150); on the middle
    // itself there would be no shift to see.
    const Point2 centre = view->viewCentre;
    wheel(120);
    EXPECT_FLOAT_EQ(view->zoom, 5000.0f);
    EXPECT_FALSE(centre.x == view->viewCentre.x && centre.y == view->viewCentre.y);
}

TEST_F(SimulationWidgetTest, MirroredViewIsDrawnMirroredAndDragFollowsTheMouse)
{
    addTwoSquares(plan);
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        appGlobals.prefs->ViewMirrorX = mirror;
        view->loadPlan(&plan.builder, {0, 0}, true);
        render();
        const QPointF left = pixelOf({10, 10});
        const QPointF right = pixelOf({85, 10});
        EXPECT_EQ(left.x() < right.x(), !mirror);

        const Point2 design(40, 40);
        const QPointF before = pixelOf(design);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 150), view->mapToGlobal(QPointF(200, 150)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &press);
        // A move event has no button of its own; the held left button is passed in the buttons
        // state.
        QMouseEvent move(QEvent::MouseMove, QPointF(230, 170), view->mapToGlobal(QPointF(230, 170)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(230, 170), view->mapToGlobal(QPointF(230, 170)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &release);
        const QPointF after = pixelOf(design);
        // The shift is in widget pixels, 230 - 200 = 30 and 170 - 150 = 20, and is the same in
        // both passes. In the mirrored view the same drag therefore has to shift design x the
        // opposite way.
        EXPECT_NEAR(after.x() - before.x(), 30.0, 0.01);
        EXPECT_NEAR(after.y() - before.y(), 20.0, 0.01);
    }
    appGlobals.prefs->ViewMirrorX = false;
}

// ---- The saved picture, judged by outside tools ----

QString tool(const char *name)
{
    // Empty when the program is not found on the PATH; the picture test uses that to skip itself.
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// Has ImageMagick work out one fx expression on the picture. For example, p{2,2}.a is the alpha of
// that pixel on a scale of 0 to 1, so an opaque one reads "1". Arguments go to the program without
// a shell, so the braces need no quoting. No output gives an empty string, which matches none of
// the expected digits.
QString identifyFx(const QString &path, const QString &fx)
{
    QProcess p;
    p.start(tool("identify"), {QStringLiteral("-format"), QStringLiteral("%[fx:%1]").arg(fx), path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool pngcheckPasses(const QString &path)
{
    QProcess p;
    p.start(tool("pngcheck"), {QStringLiteral("-q"), path});
    p.waitForFinished(30000);
    // The exit code means something only after a normal exit, so a crash has to be ruled out as
    // well.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST_F(SimulationWidgetTest, SavedPicturesPassTheToolsAndTransparentOnesHaveNoGround)
{
    if (tool("identify").isEmpty() || tool("pngcheck").isEmpty())
        GTEST_SKIP() << "ImageMagick identify or pngcheck is missing (scripts/install-deps.sh installs them)";
    addTwoSquares(plan);
    view->loadPlan(&plan.builder, {0, 0}, true);
    render();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // These pixels come from the view's own transform, so the checks below also hold the saved
    // picture to the layout on screen.
    const QPoint onLine = pixelOf({25, 40}).toPoint();
    const QPoint inside = pixelOf({25, 25}).toPoint();
    const QPoint corner(2, 2);
    auto px = [](QPoint p) { return QStringLiteral("p{%1,%2}").arg(p.x()).arg(p.y()); };

    struct Case
    {
        const char *file;
        bool transparent, invert;
        const char *groundAlpha, *groundRed;
    };
    // The last two columns are the alpha and red of a ground pixel. The ground is white, or black
    // when inverted, so red can stand for the whole colour; it is compared only on opaque
    // pictures.
    const Case cases[] = {
        {"plain.png", false, false, "1", "1"},
        {"clear.png", true, false, "0", "1"},
        {"dark.png", false, true, "1", "0"},
        {"dark-clear.png", true, true, "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        view->invert = c.invert;
        const QString path = dir.filePath(QLatin1String(c.file));
        ASSERT_TRUE(view->saveImage(path, c.transparent));
        EXPECT_TRUE(pngcheckPasses(path));
        for (const QPoint &p : {inside, corner}) {
            EXPECT_EQ(identifyFx(path, px(p) + QStringLiteral(".a")), QLatin1String(c.groundAlpha));
            if (!c.transparent) {
                EXPECT_EQ(identifyFx(path, px(p) + QStringLiteral(".r")), QLatin1String(c.groundRed));
            }
        }
        // On a full-power line: opaque, black on white and white on black; no marker.
        const QImage saved(path);
        ASSERT_FALSE(saved.isNull());
        const QRgb line = c.invert ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        bool found = false;
        // toPoint rounds, so the line may lie one pixel aside and any pixel of the 3 by 3 patch
        // will do, but its colour and alpha must match exactly.
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx)
                found = saved.pixel(onLine + QPoint(dx, dy)) == (line | 0xff000000u);
        EXPECT_TRUE(found);
        int opaqueRed = 0;
        for (int y = 0; y < saved.height(); ++y)
            for (int x = 0; x < saved.width(); ++x)
                opaqueRed += saved.pixel(x, y) == 0xffff0000u;
        EXPECT_EQ(opaqueRed, 0) << "no head marker in the picture";
    }
    view->invert = false;

    // A folder nobody may write to: the writer's answer comes back.
    EXPECT_FALSE(view->saveImage(dir.filePath(QStringLiteral("missing/sub/x.png")), false));
}

} // namespace
