// The node tool on a real view under an X server: an xdotool drag of a path's node moves it
// by the dragged millimetres as one undo step, and a screenshot taken from the X server shows
// the overlay's first-node marker at the largest cursor size. The test runs itself again under
// xvfb-run; it is skipped where xvfb-run or xdotool is missing.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "support/XvfbRun.h"

#include "core/AppGlobals.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/NodeEditTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UIToolSnapping.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>

namespace {

const char *const kChildVariable = "KF_NODE_XVFB_CHILD";
constexpr int kWaitMs = 10000;
constexpr int kDragPx = 60;

Qt::KeyboardModifiers noKeys()
{
    return Qt::NoModifier;
}

QStringList pointArgs(QPoint p)
{
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

void runUnderTheXServer()
{
    testsupport::EditWindowBed bed;
    bed.prefs.setObjSnapEnabled(false);
    bed.prefs.setGridSnapEnabled(false);
    bed.prefs.NodeCursorSize = 3;
    ToolKeyboard::setQuery(&noKeys);
    appGlobals.undoStack.clear();
    auto shape = fixtures::polyline({{100, 150}, {200, 150}, {300, 150}}, false);
    for (PathVertex &v : shape->verts.items)
        v.sm = 1;
    PathShape *path = shape.release();
    bed.document.addShape(path, false);
    bed.selection.add(path);

    EditWindow &view = *bed.view;
    view.setTool(ToolCatalogue::kNodeEditId);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kWaitMs));
    view.updateTransform();
    const float mmPerPx = viewPixelSize;

    // The middle node, dragged right on screen.
    const QPointF node = view.mapToView(Point2(200.0f, 150.0f));
    const QPoint from = view.mapToGlobal(node.toPoint());
    const QPoint to = from + QPoint(kDragPx, 0);
    ASSERT_EQ(testsupport::xdotool(pointArgs(from)), 0);
    QTest::qWait(50);
    testsupport::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= 4; ++i)
        testsupport::xdotool(pointArgs(from + QPoint(kDragPx * i / 4, 0)));
    testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(appGlobals.undoStack.undoList.count == 1, kWaitMs);
    const float expected = 200.0f + kDragPx * mmPerPx * (bed.prefs.ViewMirrorX ? -1.0f : 1.0f);
    EXPECT_NEAR(path->verts.items[1].vx, expected, mmPerPx);
    EXPECT_NEAR(path->verts.items[1].vy, 150.0f, mmPerPx);
    EXPECT_EQ(path->verts.items[0].pos(), Point2(100, 150));
    (void)to;

    view.update();
    QTest::qWait(100);
    QCoreApplication::processEvents();
    const QImage shot = view.screen()->grabWindow(view.winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QStringLiteral("NodeEditToolXvfb-overlay.png"));
    const double scale = shot.width() / double(view.width());
    const QPointF first = view.mapToView(Point2(100.0f, 150.0f)) * scale;
    const QColor inside = shot.pixelColor((first + QPointF(0, 9.5 * scale)).toPoint());
    const QColor outside = shot.pixelColor((first + QPointF(0, 13.5 * scale)).toPoint());
    // The open path's first node: green over the background, radius 11 at this cursor size.
    EXPECT_GT(inside.green(), inside.red() + 20) << inside.name().toStdString();
    EXPECT_NE(inside, outside);
    appGlobals.undoStack.clear();
    ToolKeyboard::setQuery(nullptr);
}

} // namespace

TEST(NodeEditToolXvfb, DraggedNodeMovesByTheDraggedMillimetresAndTheOverlayShows)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        runUnderTheXServer();
        return;
    }
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("NodeEditToolXvfb.*"));
}
