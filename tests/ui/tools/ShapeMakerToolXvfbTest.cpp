// The shape maker on a shown view under an X server, driven by xdotool: hovering over the
// overlap of two rectangles paints that region alone (a screenshot is kept under screenshots/
// beside the test binary), and a click there followed by leaving the tool leaves the overlap's
// outline as the one new shape. The checks run in a child under xvfb-run and are skipped where
// xvfb-run or xdotool is missing.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "support/XvfbRun.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/shapeops/ShapeRegions.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/ShapeMakerTool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <iostream>

namespace {

const char *const kChildVariable = "KF_SHAPEMAKER_XVFB_CHILD";
constexpr int kWaitMs = 10000;

QString windowPoint(double v)
{
    return QString::number(std::lround(v));
}


bool reddish(QRgb c)
{
    return qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40;
}

void runUnderTheXServer()
{
    buildDefaultCutLayers();
    appGlobals.undoStack.clear();
    testsupport::EditWindowBed bed;
    EditWindow &view = *bed.view;
    view.move(0, 0);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kWaitMs));
    // 0.5 mm per pixel: the rectangles are 80 x 40 pixels.
    view.zoom = 1.0f;
    view.viewCenter = Point2(200.0f, 150.0f);
    view.updateTransform();
    const auto add = [&](float x, float y) {
        PathShape *p = fixtures::rect(x, y, 40, 20).release();
        p->cutSetting = cutSettingAt(1, false);
        bed.document.addShape(p, true);
        bed.selection.add(p);
        return p;
    };
    add(160, 130);
    add(180, 140);
    view.setTool(ShapeMakerTool::kToolId);
    auto *tool = dynamic_cast<ShapeMakerTool *>(view.tool.get());
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->engine->regions.size(), 3);

    const Point2 overlap(190, 145);
    const Point2 leftPart(165, 133);
    const Point2 rightPart(215, 157);
    const QPointF at = view.mapToView(overlap);
    const QString window = QString::number(view.winId());
    ASSERT_EQ(testsupport::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                                    window, windowPoint(at.x()), windowPoint(at.y())}),
              0);
    QTRY_COMPARE_WITH_TIMEOUT(tool->painted.size(), qsizetype(1), kWaitMs);
    EXPECT_NEAR(-(*tool->painted.begin())->signedArea(), 200.0f, 1e-2f);

    const QImage shot = testsupport::keepScreenShot(view, "ShapeMakerToolXvfb-hover.png");
    const auto pixel = [&](Point2 p) {
        const QPoint q = view.mapToView(p).toPoint() * shot.devicePixelRatio();
        return shot.pixel(q);
    };
    EXPECT_TRUE(reddish(pixel({186, 147}))) << std::hex << pixel({186, 147});
    EXPECT_FALSE(reddish(pixel(leftPart)));
    EXPECT_FALSE(reddish(pixel(rightPart)));

    ASSERT_EQ(testsupport::xdotool({QStringLiteral("click"), QStringLiteral("1")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(tool->painted.isEmpty() && tool->engine->regions.size() == 3
                                 && tool->engine->regions.last().kept,
                             kWaitMs);
    view.setTool(0);
    ASSERT_EQ(bed.document.firstShape(), bed.document.lastShape());
    auto *kept = static_cast<PathShape *>(bed.document.firstShape());
    EXPECT_NEAR(-kept->signedArea(), 200.0f, 1e-2f);
    EXPECT_EQ(appGlobals.undoStack.undoList.count, 1);
    appGlobals.undoStack.clear();
}

} // namespace

TEST(ShapeMakerToolXvfb, HoverPaintsTheOverlapAloneAndAClickKeepsIt)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        runUnderTheXServer();
        return;
    }
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("ShapeMakerToolXvfb.*"));
}
