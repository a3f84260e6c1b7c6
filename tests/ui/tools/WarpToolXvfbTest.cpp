// The warp tool on a real view under an X server: xdotool drags a corner of the mesh, and the
// view's own input dispatch and painting carry the drag to the shapes; a screenshot shows the
// warped outline where only the warp can put it. The test runs itself again under xvfb-run;
// skipped where xvfb-run or xdotool is missing.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "support/XvfbRun.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/WarpTool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

const char *const kChildVariable = "KF_WARPTOOL_XVFB_CHILD";
constexpr int kWaitMs = 10000;

bool redAround(const QImage &shot, QPointF at, double scale)
{
    const int cx = int(std::lround(at.x() * scale));
    const int cy = int(std::lround(at.y() * scale));
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
            if (shot.valid(x, y) && qRed(shot.pixel(x, y)) > qGreen(shot.pixel(x, y)) + 80)
                return true;
    return false;
}

QImage screenshot(EditWindow &view)
{
    view.repaint();
    QGuiApplication::sync();
    return view.screen()->grabWindow(view.winId()).toImage();
}

void runUnderTheXServer()
{
    auto layer = std::make_unique<CutSetting>();
    layer->paletteEntry->color = QColor(255, 0, 0);
    layer->paletteEntry->index = 1;
    layer->subLayers[0].type = CutType::Line;

    testsupport::EditWindowBed bed({800, 600}, {400.0f, 300.0f});
    bed.prefs.setObjSnapEnabled(false);
    bed.prefs.setGridSnapEnabled(false);
    bed.prefs.ShowCenterCross = false;
    // A square with a line across its middle: once the corner (100, 100) goes to (140, 100),
    // the line ends at (120, 50), outside the square as it was.
    auto square = fixtures::rect(0, 0, 100, 100);
    auto line = fixtures::polyline({{0, 50}, {100, 50}}, false);
    square->cutSetting = layer.get();
    line->cutSetting = layer.get();
    bed.selection.add(square.get());
    bed.selection.add(line.get());
    bed.document.addShape(square.release(), false);
    bed.document.addShape(line.release(), false);

    EditWindow &view = *bed.view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kWaitMs));
    view.updateTransform();
    view.setTool(ToolCatalogue::kWarpId);
    auto *tool = dynamic_cast<WarpTool *>(view.tool.get());
    ASSERT_NE(tool, nullptr);

    const QPointF probe = view.mapToView(Point2(110.0f, 50.0f));
    const QImage before = screenshot(view);
    ASSERT_FALSE(before.isNull());
    const double scale = before.width() / double(view.width());
    EXPECT_FALSE(redAround(before, probe, scale));

    const QPoint from = view.mapToGlobal(view.mapToView(Point2(100.0f, 100.0f)).toPoint());
    const QPoint to = view.mapToGlobal(view.mapToView(Point2(140.0f, 100.0f)).toPoint());
    const auto arg = [](int v) { return QString::number(v); };
    ASSERT_EQ(testsupport::xdotool({"mousemove", arg(from.x()), arg(from.y())}), 0);
    QTest::qWait(50);
    ASSERT_EQ(testsupport::xdotool({"mousedown", "1"}), 0);
    QTest::qWait(50);
    ASSERT_EQ(testsupport::xdotool({"mousemove", arg((from.x() + to.x()) / 2), arg(from.y())}), 0);
    QTest::qWait(50);
    ASSERT_EQ(testsupport::xdotool({"mousemove", arg(to.x()), arg(to.y())}), 0);
    QTest::qWait(50);
    ASSERT_EQ(testsupport::xdotool({"mouseup", "1"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(appGlobals.undoStack.canUndo(), kWaitMs);

    EXPECT_NEAR(tool->corners[3].x, 140.0f, 2.0f * viewPixelSize);
    EXPECT_NEAR(tool->corners[3].y, 100.0f, 2.0f * viewPixelSize);
    EXPECT_NE(bed.selection.shapes.value(0), nullptr);
    const QImage after = screenshot(view);
    QDir().mkpath(QDir::currentPath() + QStringLiteral("/screenshots"));
    after.save(QDir::currentPath() + QStringLiteral("/screenshots/warptool_drag.png"));
    EXPECT_TRUE(redAround(after, probe, scale)) << "no warped outline at the probe";
    view.setTool(1);
    appGlobals.undoStack.clear();
}

} // namespace

TEST(WarpToolXvfb, DraggedCornerWarpsTheShapesOnScreen)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        runUnderTheXServer();
        return;
    }
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("WarpToolXvfb.*"));
}
