// The rectangle tool on a shown view under an X server: a drag made with xdotool creates the
// rectangle of the dragged millimetres, and the view's screenshot shows its outline at the
// dragged pixels. The screenshot is kept under screenshots/ beside the test binary. The checks
// run in a child under xvfb-run and are skipped where xvfb-run or xdotool is missing.

#include "support/EditWindowBed.h"
#include "support/XvfbRun.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/shapes/RectShape.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/BasicShapeKinds.h"
#include "ui/tools/UIToolSnapping.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <iostream>

namespace {

const char *const kChildVariable = "KF_SHAPE_TOOL_XVFB_CHILD";
constexpr int kWaitMs = 10000;
constexpr int kRectId = 3;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

Qt::KeyboardModifiers noKeys()
{
    return Qt::NoModifier;
}


void pointerTo(QPoint p)
{
    testsupport::xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

} // namespace

TEST(BasicShapeToolXvfb, AnOutsideDragCreatesTheRectangleTheScreenshotShows)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (BasicShapeToolXvfbRun)";
    buildDefaultCutLayers();
    appGlobals.undoStack.clear();
    ToolKeyboard::setQuery(&noKeys);
    testsupport::EditWindowBed bed;
    bed.prefs.setGridSnapEnabled(false);
    bed.prefs.setObjSnapEnabled(false);
    bed.view->move(0, 0);
    bed.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bed.view.get(), kWaitMs));
    bed.view->zoom = 0.5f; // 1 mm per pixel
    bed.view->viewCenter = Point2(200.0f, 150.0f);
    bed.view->updateTransform();
    ASSERT_FLOAT_EQ(viewPixelSize, 1.0f);
    bed.view->setTool(kRectId);
    ASSERT_NE(dynamic_cast<RectTool *>(bed.view->tool.get()), nullptr);

    const Point2 from(100, 100);
    const Point2 to(160, 130);
    const QPoint a = bed.view->mapToGlobal(bed.view->mapToView(from).toPoint());
    const QPoint b = bed.view->mapToGlobal(bed.view->mapToView(to).toPoint());
    pointerTo(a);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), a, kWaitMs);
    testsupport::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= 4; ++i)
        pointerTo(a + (b - a) * i / 4);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), b, kWaitMs);
    testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(appGlobals.undoStack.undoText(), QStringLiteral("Create Rect"), kWaitMs);

    auto *rect = dynamic_cast<RectShape *>(bed.document.lastShape());
    ASSERT_NE(rect, nullptr);
    EXPECT_NEAR(rect->transform.dx, 130.0f, 1.0f);
    EXPECT_NEAR(rect->transform.dy, 115.0f, 1.0f);
    EXPECT_NEAR(rect->halfWidth, 30.0f, 1.0f);
    EXPECT_NEAR(rect->halfHeight, 15.0f, 1.0f);

    // Deselected, so only the outline is painted: ink at the pressed and released pixels and
    // along every side, the page inside and just outside.
    bed.selection.clear();
    if (auto *tool = dynamic_cast<BasicShapeTool *>(bed.view->tool.get()))
        tool->rebuildHandles(false);
    const QImage shot = testsupport::keepScreenShot(*bed.view, "BasicShapeToolXvfb-rect.png");
    ASSERT_FALSE(shot.isNull());
    const double scale = shot.width() / double(bed.view->width());
    const auto inked = [&](Point2 scene) {
        const QPoint c = (bed.view->mapToView(scene) * scale).toPoint();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (shot.pixelColor(c + QPoint(dx, dy)).lightness() < 200)
                    return true;
            }
        }
        return false;
    };
    const Point2 onOutline[] = {from, to, {100, 130}, {160, 100}, {130, 100}, {130, 130}, {100, 115}, {160, 115}};
    for (const Point2 &p : onOutline)
        EXPECT_TRUE(inked(p)) << p.x << ", " << p.y;
    const Point2 offOutline[] = {{130, 115}, {110, 110}, {92, 115}, {168, 115}, {130, 92}, {130, 138}};
    for (const Point2 &p : offOutline)
        EXPECT_FALSE(inked(p)) << p.x << ", " << p.y;

    bed.view->setTool(0);
    appGlobals.undoStack.clear();
    ToolKeyboard::setQuery(nullptr);
}

TEST(BasicShapeToolXvfbRun, UnderXServer)
{
    if (inChild())
        return;
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("BasicShapeToolXvfb.*"));
}
