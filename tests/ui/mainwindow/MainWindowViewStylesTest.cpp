// The Window menu's view styles on an offscreen main window: each sets the two display
// preferences it stands for and checks itself alone, the toggle swaps outlines and fills only,
// and whatever changes the preferences (the settings dialog's notice) moves the check mark
// with them without moving the view.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>

#include <memory>

namespace {

class MainWindowViewStylesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        prefs = appGlobals.prefs;
        ASSERT_NE(prefs, nullptr);
    }
    void TearDown() override
    {
        appGlobals.document->modified = false;
        window.reset();
    }

    QList<QAction *> styles() const
    {
        const Ui_MainWindow &f = *window->ui;
        return {f.actionView_Wireframe_Coarse, f.actionView_Wireframe_Smooth, f.actionView_Filled_Coarse,
                f.actionView_Filled_Smooth};
    }
    // The one style action checked, or null when none or several are.
    QAction *checkedStyle() const
    {
        QAction *found = nullptr;
        for (QAction *a : styles()) {
            if (a->isChecked()) {
                if (found)
                    return nullptr;
                found = a;
            }
        }
        return found;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
    AppPrefs *prefs = nullptr;
};

TEST_F(MainWindowViewStylesTest, TheWindowStartsWithTheStyleItsPreferencesGive)
{
    // Smoothed outlines unless the settings say otherwise.
    EXPECT_TRUE(prefs->Antialiasing);
    EXPECT_FALSE(prefs->FilledView);
    EXPECT_EQ(checkedStyle(), window->ui->actionView_Wireframe_Smooth);
    EXPECT_FALSE(window->ui->actionView_Style->isEnabled()) << "the heading is no command";
}

TEST_F(MainWindowViewStylesTest, EachStyleSetsItsTwoPreferencesAndChecksItselfAlone)
{
    struct Case
    {
        QAction *Ui_MainWindow::*action;
        bool smooth;
        bool filled;
    };
    const Case cases[] = {
        {&Ui_MainWindow::actionView_Filled_Smooth, true, true},
        {&Ui_MainWindow::actionView_Wireframe_Coarse, false, false},
        {&Ui_MainWindow::actionView_Filled_Coarse, false, true},
        {&Ui_MainWindow::actionView_Wireframe_Smooth, true, false},
        // The current style again: its own click must not leave it unchecked.
        {&Ui_MainWindow::actionView_Wireframe_Smooth, true, false},
    };
    EditWindow *view = window->ewEdit;
    const float zoom = view->zoom;
    const Point2 centre = view->viewCenter;
    for (const Case &c : cases) {
        QAction *action = window->ui->*c.action;
        SCOPED_TRACE(action->objectName().toStdString());
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(prefs->Antialiasing, c.smooth);
        EXPECT_EQ(prefs->FilledView, c.filled);
        EXPECT_EQ(checkedStyle(), action);
        // Redrawn in place.
        EXPECT_EQ(view->zoom, zoom);
        EXPECT_EQ(view->viewCenter.x, centre.x);
        EXPECT_EQ(view->viewCenter.y, centre.y);
    }
}

TEST_F(MainWindowViewStylesTest, TheToggleSwapsOutlinesAndFillsKeepingTheSmoothing)
{
    QAction *toggle = window->ui->actionToggle_Wireframe_Filled;
    struct Case
    {
        bool smooth;
        bool filledBefore;
        QAction *Ui_MainWindow::*checkedAfter;
    };
    const Case cases[] = {
        {true, false, &Ui_MainWindow::actionView_Filled_Smooth},
        {true, true, &Ui_MainWindow::actionView_Wireframe_Smooth},
        {false, false, &Ui_MainWindow::actionView_Filled_Coarse},
        {false, true, &Ui_MainWindow::actionView_Wireframe_Coarse},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.smooth) + std::to_string(c.filledBefore));
        prefs->Antialiasing = c.smooth;
        prefs->FilledView = c.filledBefore;
        toggle->trigger();
        EXPECT_EQ(prefs->Antialiasing, c.smooth);
        EXPECT_EQ(prefs->FilledView, !c.filledBefore);
        EXPECT_EQ(checkedStyle(), window->ui->*c.checkedAfter);
    }
}

TEST_F(MainWindowViewStylesTest, PreferencesChangedElsewhereMoveTheCheckMarkOnTheirNotice)
{
    prefs->Antialiasing = false;
    prefs->FilledView = true;
    // Not before the notice: the menu shows what the window was last told.
    EXPECT_EQ(checkedStyle(), window->ui->actionView_Wireframe_Smooth);
    sendLaserEvent(LaserEventType::WorkspaceChanged);
    EXPECT_EQ(checkedStyle(), window->ui->actionView_Filled_Coarse);
}

} // namespace
