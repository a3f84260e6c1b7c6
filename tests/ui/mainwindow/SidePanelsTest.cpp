// Toggle Side Panels on the docks of a shown window: a tab group, a dock of its own and one
// that was closed before.
#include "ui/mainwindow/SidePanels.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMainWindow>
#include <QTest>

namespace {

class SidePanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cuts = dock("dwCuts", Qt::RightDockWidgetArea);
        behind = dock("consoleDock", Qt::RightDockWidgetArea);
        laser = dock("dwLaser", Qt::RightDockWidgetArea);
        closed = dock("macroDock", Qt::LeftDockWidgetArea);
        window.tabifyDockWidget(cuts, behind);
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        cuts->raise();
        closed->hide();
        QTest::qWait(20);
        // The candidate order of the window: covered tab first, then the docks.
        candidates = {behind, closed, laser, cuts};
    }
    QDockWidget* dock(const char* name, Qt::DockWidgetArea area)
    {
        auto* d = new QDockWidget(QString::fromLatin1(name), &window);
        d->setObjectName(QString::fromLatin1(name));
        d->setWidget(new QWidget);
        d->widget()->setMinimumSize(120, 120);
        window.addDockWidget(area, d);
        return d;
    }

    QMainWindow window;
    QDockWidget* cuts = nullptr;
    QDockWidget* behind = nullptr;
    QDockWidget* laser = nullptr;
    QDockWidget* closed = nullptr;
    QList<QWidget*> candidates;
    SidePanels panels;
};

TEST_F(SidePanelsTest, TogglingTwiceBringsBackWhatWasOpenAndTheCoveredTabLast)
{
    // A tab behind another counts as open, with nothing of it in view.
    ASSERT_TRUE(behind->isVisible());
    ASSERT_TRUE(behind->visibleRegion().isEmpty());

    panels.show(false, candidates);
    EXPECT_TRUE(panels.hidden());
    EXPECT_FALSE(cuts->isVisible());
    EXPECT_FALSE(laser->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_EQ(panels.hiddenPanels(), (QList<QWidget*>{cuts, laser, behind}));

    panels.show(true, candidates);
    EXPECT_FALSE(panels.hidden());
    EXPECT_TRUE(panels.hiddenPanels().isEmpty());
    EXPECT_TRUE(cuts->isVisible());
    EXPECT_TRUE(laser->isVisible());
    EXPECT_TRUE(behind->isVisible());
    EXPECT_FALSE(closed->isVisible()) << "a dock closed before came back";
    // The tab group still exists with both tabs, and the tab in front is the one that was.
    EXPECT_EQ(window.tabifiedDockWidgets(cuts), QList<QDockWidget*>{behind});
    QTest::qWait(20);
    EXPECT_FALSE(cuts->visibleRegion().isEmpty());
}

TEST_F(SidePanelsTest, WithEverythingClosedTheListIsEmptyAndTheNextToggleClearsTheFlag)
{
    for (QWidget* w : candidates)
        w->hide();
    panels.show(false, candidates);
    EXPECT_TRUE(panels.hidden());
    EXPECT_TRUE(panels.hiddenPanels().isEmpty());
    panels.show(true, candidates);
    EXPECT_FALSE(panels.hidden());
    for (QWidget* w : candidates)
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

TEST_F(SidePanelsTest, APanelDeletedWhileHiddenIsSkipped)
{
    panels.show(false, candidates);
    delete laser;
    laser = nullptr;
    panels.show(true, {});
    EXPECT_TRUE(cuts->isVisible());
}

} // namespace
