// The tabs tool on a shown view under an X server: an xdotool drag of a tab along the bottom
// edge of a selected rectangle moves it in one "Move tab" step, and a screenshot shows the
// tab's marker at the drop and none where it was. The screenshot is kept under screenshots/
// beside the test binary. The checks run in a child under xvfb-run and are skipped where
// xvfb-run or xdotool is missing.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "support/ViewFixtures.h"
#include "support/XvfbRun.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/undo/UndoStack.h"
#include "ui/tools/AddTabsTool.h"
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
#include <memory>

namespace {

const char *const kChildVariable = "KF_ADDTABS_XVFB_CHILD";
constexpr int kWaitMs = 10000;
constexpr int kDragPx = 40;
// Inside a tab marker (10 px across), clear of the outline running through its middle.
constexpr int kMarkerProbePx = 3;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

Qt::KeyboardModifiers noKeys()
{
    return Qt::NoModifier;
}

// The red of a manual tab's marker over the page.
bool looksLikeTabMarker(QColor c)
{
    return c.red() > c.blue() + 40 && c.red() > c.green() + 40;
}

// A shown view at 1 mm per pixel with the tabs tool current and snapping off; a 100 x 60
// rectangle on a black line layer, selected, with one manual tab on its bottom edge at a
// pixel's own scene point.
class AddTabsToolXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (AddTabsToolXvfbRun)";
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(&noKeys);
        bed.prefs.setGridSnapEnabled(false);
        bed.prefs.setObjSnapEnabled(false);
        bed.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bed.view.get(), kWaitMs));
        bed.view->zoom = 0.5f;
        bed.view->viewCenter = Point2(200.0f, 150.0f);
        bed.view->updateTransform();
        ASSERT_FLOAT_EQ(viewPixelSize, 1.0f);

        layer->setTabsEnabled(true);
        tabPixel = bed.view->mapToView({120.0f, 100.0f}).toPoint();
        tab = bed.view->mapToScene(tabPixel);
        auto rect = fixtures::rect(tab.x - 20.0f, tab.y, 100.0f, 60.0f);
        rect->cutSetting = layer.get();
        square = rect.release();
        bed.document.addShape(square, true);
        square->setTabPoints({tab}, true);
        bed.selection.add(square);
        bed.view->setTool(AddTabsTool::kToolId);
        ASSERT_NE(dynamic_cast<AddTabsTool *>(bed.view->tool.get()), nullptr);
    }

    void TearDown() override
    {
        if (!inChild())
            return;
        testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        bed.view->setTool(0);
        appGlobals.undoStack.clear();
        ToolKeyboard::setQuery(nullptr);
    }

    QPoint screenAt(QPoint viewPixel) const { return bed.view->mapToGlobal(viewPixel); }

    static void pointerTo(QPoint p)
    {
        testsupport::xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }

    // Waits until the view has seen the pointer where xdotool put it, so no move is lost.
    static void settleAt(QPoint screen)
    {
        pointerTo(screen);
        QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), screen, kWaitMs);
    }

    std::unique_ptr<CutSetting> layer = testsupport::makeLayer(Qt::black, CutType::Line, 0, 0);
    testsupport::EditWindowBed bed;
    PathShape *square = nullptr;
    QPoint tabPixel;
    Point2 tab;
};

TEST_F(AddTabsToolXvfb, DraggingATabAlongTheOutlineMovesItInOneStep)
{
    const QPoint dropPixel = tabPixel + QPoint(kDragPx, 0);
    const QPoint from = screenAt(tabPixel);
    const QPoint to = screenAt(dropPixel);
    settleAt(from);
    testsupport::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= 4; ++i)
        pointerTo(from + (to - from) * i / 4);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), to, kWaitMs);
    testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});

    QTRY_COMPARE_WITH_TIMEOUT(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Move tab")}, kWaitMs);
    ASSERT_EQ(square->tabs1.size(), 1);
    const Point2 dropped = square->tabs1.first();
    EXPECT_NEAR(dropped.x, tab.x + kDragPx * viewPixelSize, 1.0f);
    EXPECT_NEAR(dropped.y, tab.y, 1e-3f);

    bed.view->update();
    QCoreApplication::processEvents();
    const QImage shot = bed.view->screen()->grabWindow(bed.view->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/AddTabsToolXvfb-moved.png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    std::cout << "screenshot: " << path.toStdString() << std::endl;

    const double scale = shot.width() / double(bed.view->width());
    const auto colourAt = [&](Point2 scene, int dyPx) {
        const QPointF v = bed.view->mapToView(scene) + QPointF(0, dyPx);
        return shot.pixelColor((v * scale).toPoint());
    };
    for (int dy : {-kMarkerProbePx, kMarkerProbePx}) {
        EXPECT_TRUE(looksLikeTabMarker(colourAt(dropped, dy))) << "at the drop, " << dy << " px off the edge";
        EXPECT_FALSE(looksLikeTabMarker(colourAt(tab, dy))) << "at the old place, " << dy << " px off the edge";
    }

    appGlobals.undoStack.undo();
    ASSERT_EQ(square->tabs1.size(), 1);
    EXPECT_EQ(square->tabs1.first(), tab);
}

} // namespace

TEST(AddTabsToolXvfbRun, UnderXServer)
{
    if (inChild())
        return;
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("AddTabsToolXvfb.*"));
}
