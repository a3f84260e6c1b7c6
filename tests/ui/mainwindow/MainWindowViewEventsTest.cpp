// What the main window does with the design view's notices: a change of the held modifier keys
// reaches the current tool, which redraws what depends on them (Shift constraining a drag, Alt
// leaving snapping out), and the view repaints.
#include "ui/mainwindow/MainWindow.h"

#include "core/LaserEvent.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/tools/UITool.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace {

class RefreshCountingTool : public UITool
{
public:
    using UITool::UITool;
    void mousePress(Point2) override {}
    void refresh() override { ++refreshes; }
    void mouseMove(Point2) override {}
    void mouseRelease(Point2) override {}
    void draw(QPainter *, const QTransform &) override {}
    const char *name() const override { return "refresh counting"; }

    int refreshes = 0;
};

class MainWindowViewEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        window->ewEdit->setTool(1);
        window.reset();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowViewEventsTest, AModifierKeyGoingDownOrUpRefreshesTheCurrentToolOnce)
{
    EditWindow *view = window->ewEdit;
    auto owned = std::make_unique<RefreshCountingTool>(view);
    RefreshCountingTool *tool = owned.get();
    view->setCurrentTool(std::move(owned), 99);
    tool->refreshes = 0;

    struct Case
    {
        Qt::Key key;
        int refreshesAfterPressAndRelease;
    };
    // QTest sends a Shift press of its own before a press that carries the Shift modifier, so
    // the presses carry none: each row is one press and one release.
    const Case cases[] = {
        {Qt::Key_Shift, 2},
        {Qt::Key_Control, 2},
        {Qt::Key_Alt, 2},
        {Qt::Key_Meta, 2},
        {Qt::Key_F24, 0}, // not a modifier: the tool hears nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.key));
        tool->refreshes = 0;
        QTest::keyPress(view, c.key);
        QCoreApplication::processEvents();
        const int afterPress = tool->refreshes;
        QTest::keyRelease(view, c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(afterPress, c.refreshesAfterPressAndRelease / 2);
        EXPECT_EQ(tool->refreshes, c.refreshesAfterPressAndRelease);
    }

    // Without a tool the notice is dropped.
    view->setCurrentTool(nullptr, 0);
    QTest::keyPress(view, Qt::Key_Shift);
    postLaserEvent(LaserEventType::KeyModifiersChanged);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->tool, nullptr);
}

} // namespace
