// The design view as a real top-level window on an X server, painted in full (furniture and
// all) over a document of lines, curves, a filled layer, a group and an array. xdotool pans it
// with the middle button and zooms it with the wheel; after each step ImageMagick's import
// takes a screenshot, whose strokes must lie within 1.5 px of the thumbnail renderer's picture
// of the same shapes at the view's transform, and the other way round. Screenshots and the
// pictures of unmatched strokes are kept under screenshots/. The test runs itself again under
// xvfb-run; skipped where xvfb-run, xdotool or import is missing.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "support/ViewFixtures.h"
#include "support/ViewStrokes.h"
#include "support/XvfbRun.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/pathengine/ThumbnailRenderer.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BezierCircle.h"
#include "document/shapes/GroupShape.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

using testsupport::circle;
using testsupport::EditWindowBed;
using testsupport::makeLayer;
using testsupport::ViewExclusion;

namespace {

// Only the presence of this variable counts, not its value. It marks the process started by
// runUnderXvfb, so that process does not start another one.
const char *const kChildVariable = "KF_EDITWINDOW_PAINT_XVFB_CHILD";
constexpr QSize kViewSize{900, 700};

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QString num(int v)
{
    return QString::number(v);
}

class EditWindowPaintXvfb : public ::testing::Test
{
protected:
    // Skipping here keeps the test body from running, so an ordinary run opens no window and sends
    // no xdotool events.
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (EditWindowPaintXvfbRun)";
    }

    // Moves the real X pointer to a view position, via screen coordinates. With --sync, xdotool
    // waits for the move to take effect. A failed assertion leaves only this helper, so the step
    // loop checks for fatal failures itself.
    static void pointerTo(EditWindow &view, QPoint p)
    {
        const QPoint g = view.mapToGlobal(p);
        ASSERT_EQ(testsupport::xdotool({"mousemove", "--sync", num(g.x()), num(g.y())}), 0);
    }
};

// The thumbnail renderer's picture of the shapes at the view's present centre and scale: its
// bounds are chosen so that its fit gives exactly that transform.
QImage referenceAt(const EditWindow &view, const QList<Shape *> &shapes)
{
    ThumbnailRenderer thumbnail;
    thumbnail.setShapes(shapes);
    thumbnail.setSize(view.width(), view.height());
    const double scale = view.viewTransform.m11();
    // Each side of the bounds is the view's side in pixels times fitFactor over the scale, split
    // evenly about the centre. With a factor of 1, 900 px at 2 px per mm would give 450 mm, 225 to
    // each side. Both axes use the same factor, so the bounds keep the view's proportions and
    // neither axis forces a smaller fit.
    thumbnail.bounds = Rect2(Point2(view.viewCenter.x - float(view.width() * thumbnail.fitFactor / scale / 2.0),
                                    view.viewCenter.y - float(view.height() * thumbnail.fitFactor / scale / 2.0)),
                             Point2(view.viewCenter.x + float(view.width() * thumbnail.fitFactor / scale / 2.0),
                                    view.viewCenter.y + float(view.height() * thumbnail.fitFactor / scale / 2.0)));
    thumbnail.render(true, true);
    const Point2 workspace = appGlobals.workspace.workspaceSize;
    // Two opposite corners are compared because one could agree by chance under a wrong scale. The
    // 0.05 px limit keeps this error far below the stroke tolerance.
    for (const QPointF corner : {QPointF(0.0, 0.0), QPointF(workspace.x, workspace.y)}) {
        const QPointF d = view.viewTransform.map(corner) - thumbnail.transform.map(corner);
        EXPECT_LT(std::hypot(d.x(), d.y()), 0.05) << "the reference is not at the view's transform";
    }
    // The view paints the workspace frame and the shape list does not contain it, so it is added
    // here; otherwise its lines would count as unmatched strokes.
    testsupport::drawWorkspaceFrame(thumbnail.image, view.viewTransform, workspace);
    return thumbnail.image;
}

TEST_F(EditWindowPaintXvfb, PannedAndZoomedStrokesMatchTheReference)
{
    // Shapes keep plain pointers to these layers. Declared before the bed, the layers are
    // destroyed after it and its document.
    auto red = makeLayer(Qt::red, CutType::Line, 1, 1);
    auto blue = makeLayer(QColor(0, 0, 200), CutType::Fill, 2, 2);
    auto green = makeLayer(QColor(0, 140, 0), CutType::Line, 3, 3);

    EditWindowBed bed(kViewSize, {400.0f, 300.0f});
    // Shade 255 turns the grid off. Grid or cross lines would be strokes that the reference lacks.
    bed.prefs.GridShade = 255;
    bed.prefs.ShowCenterCross = false;
    bed.prefs.Antialiasing = true;
    LaserDocument &doc = bed.document;

    // Lines and curves on their own.
    auto zigzag = fixtures::polyline({{30, 40}, {70, 90}, {110, 40}, {150, 90}}, false);
    zigzag->cutSetting = red.get();
    doc.addShape(zigzag.release(), false);
    auto loop = circle(250.0f, 70.0f, 40.0f);
    loop->cutSetting = red.get();
    doc.addShape(loop.release(), false);
    // A filled layer.
    auto block = fixtures::polyline(fixtures::rectPoints(40.0f, 150.0f, 90.0f, 60.0f), true);
    block->cutSetting = blue.get();
    doc.addShape(block.release(), false);
    // A group of a circle and a line.
    auto *group = new GroupShape;
    auto inGroup = circle(200.0f, 200.0f, 30.0f);
    inGroup->cutSetting = green.get();
    group->addChild(inGroup.release(), false);
    auto bar = fixtures::polyline({{170, 150}, {260, 150}}, false);
    bar->cutSetting = green.get();
    group->addChild(bar.release(), false);
    group->updateBounds();
    doc.addShape(group, false);
    // A two by two array of a small triangle.
    auto triangle = fixtures::polyline({{300, 180}, {330, 180}, {315, 210}}, true);
    triangle->cutSetting = red.get();
    // The plain pointer is kept because release() empties the smart pointer, and both the document
    // and the array need the same shape.
    Shape *source = triangle.release();
    doc.addShape(source, false);
    auto *array = new ArrayShape;
    array->addSource(source, false, false);
    array->params.numCols = 2;
    array->params.numRows = 2;
    array->params.colSpace = 10.0f;
    array->params.rowSpace = 10.0f;
    array->rebuildNeeded = true;
    doc.addShape(array, false);

    // Collected after the last addShape. The steps only move the view, so one list serves every
    // reference.
    QList<Shape *> all;
    for (Shape *s = doc.firstShape(); s; s = s->nextShape())
        all.append(s);

    EditWindow &view = *bed.view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 5000));
    // The masks are compared pixel by pixel, so a window of another size would make the comparison
    // meaningless.
    ASSERT_EQ(view.size(), kViewSize);

    const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    struct Step
    {
        const char *name;
        std::function<void()> act;
    };
    const QPoint grab(kViewSize.width() / 3, kViewSize.height() / 2);
    const std::vector<Step> steps = {
        {"start", [] {}},
        {"panned",
         [&] {
             pointerTo(view, grab);
             ASSERT_EQ(testsupport::xdotool({"mousedown", "2"}), 0);
             // xdotool is a separate process, so its press arrives through the event loop. Waiting
             // for the pan to begin ensures the moves that follow count as dragging.
             QTRY_VERIFY_WITH_TIMEOUT(view.panning, 3000);
             pointerTo(view, grab + QPoint(60, -20));
             // Offsets are measured from the grab point and do not add up: the drag runs from
             // (300, 350) to (440, 280).
             pointerTo(view, grab + QPoint(140, -70));
             ASSERT_EQ(testsupport::xdotool({"mouseup", "2"}), 0);
             QTRY_VERIFY_WITH_TIMEOUT(!view.panning, 3000);
         }},
        {"zoomed",
         [&] {
             const float before = view.zoom;
             pointerTo(view, QPoint(kViewSize.width() / 2, kViewSize.height() / 2));
             // Button 4 is a wheel step up. Three steps must pass a factor of 1.6 in total, about
             // 1.17 each; the exact zoom does not matter, since the reference reads it from the
             // view.
             for (int i = 0; i < 3; ++i)
                 ASSERT_EQ(testsupport::xdotool({"click", "4"}), 0);
             QTRY_VERIFY_WITH_TIMEOUT(view.zoom > before * 1.6f, 3000);
         }},
    };
    // Steps build on each other: the zoom starts from the panned view.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // ASSERT inside a step's lambda returns from the lambda alone, so the test has to stop
        // here.
        if (HasFatalFailure())
            return;
        // The repaint draws at once and the sync brings Qt and the X server into step, so import,
        // another process, captures the present picture.
        view.repaint();
        QGuiApplication::sync();
        const QString shotPath = dir + QStringLiteral("/editwindow_paint_%1.png").arg(QString::fromLatin1(step.name));
        ASSERT_EQ(QProcess::execute(QStringLiteral("import"),
                                    {QStringLiteral("-window"), QString::number(view.winId()), shotPath}),
                  0);
        const QImage shot(shotPath);
        // An unreadable file loads as a null image of size 0 x 0, so this also catches a failed
        // load.
        ASSERT_EQ(shot.size(), kViewSize);
        std::cout << "screenshot: " << shotPath.toStdString() << std::endl;

        const QImage reference = referenceAt(view, all);
        reference.save(dir + QStringLiteral("/editwindow_paint_%1_reference.png").arg(QString::fromLatin1(step.name)));
        // Marks around the origin and the job origin are absent from the reference. Their places
        // are in view pixels and shift with pan and zoom, hence the new list at each step.
        const QList<ViewExclusion> furniture = {
            {view.mapToView(Point2(0.0f, 0.0f)), 40.0},
            {view.mapToView(bed.prefs.jobOriginPoint(Rect2(0.0f, 0.0f, 400.0f, 300.0f))), 10.0},
        };
        const QImage viewStrokes = testsupport::strokeMask(shot);
        const QImage referenceStrokes = testsupport::strokeMask(reference);
        // Two empty masks would match perfectly, so the reference must first show a fair amount of
        // stroke.
        ASSERT_GT(testsupport::countMarked(referenceStrokes), 1000);
        QImage misses(kViewSize, QImage::Format_Grayscale8);
        // A new QImage has undefined contents; both comparisons below then share this picture.
        misses.fill(0);
        const int band = testsupport::kRulerBand;
        // One direction finds strokes the view lost, the other finds extra ones. EXPECT lets both
        // run and the picture of misses be saved even after a mismatch.
        EXPECT_EQ(testsupport::unmatchedStrokes(referenceStrokes, viewStrokes, furniture, band, &misses), 0)
            << "reference strokes the view misses";
        EXPECT_EQ(testsupport::unmatchedStrokes(viewStrokes, referenceStrokes, furniture, band, &misses), 0)
            << "view strokes the reference lacks";
        misses.save(dir + QStringLiteral("/editwindow_paint_%1_unmatched.png").arg(QString::fromLatin1(step.name)));
    }
    view.hide();
}

TEST(EditWindowPaintXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing() || QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        GTEST_SKIP() << "xvfb-run, xdotool or import is not installed (scripts/install-deps.sh installs them)";
    // The dot after the suite name keeps this launching test out of the filter, so the child runs
    // only the fixture's tests.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("EditWindowPaintXvfb.*"));
}

} // namespace
