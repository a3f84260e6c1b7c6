// The design view shown as a real top-level window on an X server, outline and filled, over a
// fixture with a fill, an array, holding tabs and a bitmap: its screenshot must draw every
// stroke where the thumbnail renderer draws the same shapes (within 1.5 px either way), and
// the tab markers where the tabs are. The screenshots are kept beside the test output. The
// test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.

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
#include "document/shapes/BitmapShape.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <iostream>
#include <memory>

using testsupport::circle;
using testsupport::EditWindowBed;
using testsupport::makeLayer;
using testsupport::ViewExclusion;

namespace {

const char *const kChildVariable = "KF_EDITWINDOW_RENDER_XVFB_CHILD";
constexpr QSize kViewSize{900, 700};
// Around a tab point the view draws its marker, which the thumbnail does not.
constexpr double kTabMarkerReach = 8.0;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class EditWindowRenderXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (EditWindowRenderXvfbRun)";
    }
};

TEST_F(EditWindowRenderXvfb, ScreenshotStrokesMatchTheThumbnailOutlineAndFilled)
{
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled" : "outline");
        auto red = makeLayer(Qt::red, CutType::Line, 1, 1);
        auto fill = makeLayer(QColor(0, 0, 200), CutType::Fill, 2, 2);
        auto image = makeLayer(Qt::black, CutType::Image, 3, 3);
        auto tabbed = makeLayer(QColor(0, 140, 0), CutType::Line, 4, 4);
        tabbed->subLayers[0].tabsEnabled = true;
        tabbed->tabs.tabsEnabled = true;

        EditWindowBed bed(kViewSize, {400.0f, 300.0f});
        bed.prefs.FilledView = filled;
        LaserDocument &doc = bed.document;

        auto square = fixtures::polyline(fixtures::rectPoints(20.0f, 20.0f, 80.0f, 60.0f), true);
        square->cutSetting = fill.get();
        doc.addShape(square.release(), false);
        auto ring = circle(160.0f, 60.0f, 35.0f);
        ring->cutSetting = fill.get();
        doc.addShape(ring.release(), false);

        // Its corners a little off whole millimetres, where the view and the thumbnail would round a
        // sharp apex onto different pixels for a transform a hair apart.
        auto zigzag = fixtures::polyline({{20.3f, 120.3f}, {50.3f, 150.3f}, {80.3f, 120.3f}, {110.3f, 150.3f}}, false);
        zigzag->cutSetting = red.get();
        Shape *source = zigzag.release();
        doc.addShape(source, false);
        auto *array = new ArrayShape;
        array->addSource(source, false, false);
        // Two by two, 30 mm apart.
        array->params.numCols = 2;
        array->params.numRows = 2;
        array->params.colSpace = 30.0f;
        array->params.rowSpace = 30.0f;
        array->rebuildNeeded = true;
        doc.addShape(array, false);

        auto withTabs = circle(300.0f, 220.0f, 40.0f);
        withTabs->cutSetting = tabbed.get();
        const QList<Point2> tabPoints{{340.0f, 220.0f}, {260.0f, 220.0f}};
        withTabs->setTabPoints(tabPoints, true);
        Shape *tabShape = withTabs.release();
        doc.addShape(tabShape, false);

        // A 100 x 60 pixel picture at 0.5 mm per pixel with a dark block in it.
        QImage picture(100, 60, QImage::Format_Grayscale8);
        picture.fill(230);
        QPainter(&picture).fillRect(25, 15, 50, 30, QColor(20, 20, 20));
        picture.setDotsPerMeterX(2000);
        picture.setDotsPerMeterY(2000);
        auto *bitmap = new BitmapShape;
        ASSERT_TRUE(bitmap->setImage(picture, false, false, false));
        bitmap->cutSetting = image.get();
        bitmap->transform = Matrix2x3::fromTranslation({300.0f, 80.0f});
        bitmap->markChanged();
        doc.addShape(bitmap, false);

        QList<Shape *> all;
        for (Shape *s = doc.firstShape(); s; s = s->nextShape())
            all.append(s);
        ThumbnailRenderer thumbnail;
        thumbnail.setShapes(all);
        thumbnail.setSize(kViewSize.width(), kViewSize.height());
        thumbnail.render(true, true);

        // The view takes the thumbnail's transform (the same centre and scale), without a grid,
        // then shows itself.
        EditWindow &view = *bed.view;
        bed.prefs.GridShade = 255;
        bed.prefs.ShowCenterCross = false;
        const Point2 workspace = appGlobals.workspace.workspaceSize;
        view.viewCenter = thumbnail.center;
        view.zoom = static_cast<float>(thumbnail.transform.m11() /
                                       std::min(kViewSize.width() / workspace.x, kViewSize.height() / workspace.y));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 5000));
        ASSERT_EQ(view.size(), kViewSize);
        view.repaint();
        QGuiApplication::sync();
        const QImage shot = view.screen()->grabWindow(view.winId()).toImage();
        ASSERT_EQ(shot.size(), kViewSize);

        const QString dir = QDir::currentPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        const QString name = dir + (filled ? QStringLiteral("/editwindow_render_filled.png")
                                           : QStringLiteral("/editwindow_render_outline.png"));
        EXPECT_TRUE(shot.save(name));
        EXPECT_TRUE(thumbnail.image.save(dir + QStringLiteral("/editwindow_render_thumbnail.png")));
        std::cout << "screenshot: " << name.toStdString() << std::endl;

        for (const QPointF corner : {QPointF(0.0, 0.0), QPointF(workspace.x, workspace.y)}) {
            const QPointF d = view.viewTransform.map(corner) - thumbnail.transform.map(corner);
            ASSERT_LT(std::hypot(d.x(), d.y()), 0.05) << "the view is not at the thumbnail's transform";
        }
        QList<QPointF> tabsInView;
        QList<ViewExclusion> furniture;
        for (Point2 t : tabPoints) {
            tabsInView.append(view.viewTransform.map(tabShape->worldTransform().map(t).toQPointF()));
            furniture.append({tabsInView.last(), kTabMarkerReach});
        }
        // The origin marker with its labels, and the job-origin marker.
        furniture.append({view.mapToView(Point2(0.0f, 0.0f)), 40.0});
        furniture.append({view.mapToView(bed.prefs.jobOriginPoint(Rect2(0.0f, 0.0f, workspace.x, workspace.y))), 10.0});
        QImage reference = thumbnail.image;
        testsupport::drawWorkspaceFrame(reference, view.viewTransform, workspace);
        const QImage viewStrokes = testsupport::strokeMask(shot);
        const QImage thumbStrokes = testsupport::strokeMask(reference);
        ASSERT_GT(testsupport::countMarked(thumbStrokes), 1000);
        const int band = testsupport::kRulerBand;
        EXPECT_EQ(testsupport::unmatchedStrokes(thumbStrokes, viewStrokes, furniture, band), 0)
            << "thumbnail strokes the view misses";
        EXPECT_EQ(testsupport::unmatchedStrokes(viewStrokes, thumbStrokes, furniture, band), 0)
            << "view strokes the thumbnail lacks";
        // Each tab point carries its marker: a translucent red disc over white.
        for (const QPointF &t : tabsInView) {
            const QRgb c = shot.pixel(static_cast<int>(t.x()) + 3, static_cast<int>(t.y()) + 3);
            EXPECT_GT(qRed(c), qGreen(c) + 40) << t.x() << "," << t.y();
        }
        view.hide();
    }
}

TEST(EditWindowRenderXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("EditWindowRenderXvfb.*"));
}

} // namespace
