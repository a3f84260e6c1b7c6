// Every action of the main window's form reaches a command: something beyond the menus and
// buttons that show it listens to its triggered or toggled signal. The actions whose commands
// are still to come are listed below with what they wait for; one of them that is served fails
// the test as well, so the list can only shrink. Offscreen, on a real main window.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/widgets/MultiActionButton.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// The form's actions whose commands are not built yet, with what each waits for.
const QHash<QString, const char *> kWaiting = {
};

// The forms' buttons, check boxes and radio buttons whose commands are not built yet.
const QHash<QString, const char *> kWaitingButtons = {
    {"pbDownload", "Download in the laser files list: no controller offers a file download yet; kept hidden and off"},
};

// Entries of the form that are no command at all.
const QHash<QString, const char *> kHeadings = {
    {"actionView_Style", "View Style: the heading over the four view styles in the Window menu"},
};

// The number of objects connected to a signal of sender: QObject keeps the count protected,
// and a member of this derived class may take its address.
struct SignalReceivers : QObject
{
    static int of(const QObject *sender, const char *signal)
    {
        return (sender->*(&SignalReceivers::receivers))(signal);
    }
};

// Qt's own listeners of an action's triggered signal: every menu and tool button showing it.
int displayListeners(const QAction *action)
{
    int n = 0;
    for (QObject *shown : action->associatedObjects()) {
        if (qobject_cast<QMenu *>(shown) || qobject_cast<QToolButton *>(shown))
            ++n;
    }
    return n;
}

class MainWindowActionsServedTest : public ::testing::Test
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
        if (appGlobals.document)
            appGlobals.document->modified = false;
        window.reset();
    }

    // The form's actions: the window's own children named after the form.
    QList<QAction *> formActions() const
    {
        QList<QAction *> out;
        for (QAction *action : window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (action->objectName().startsWith(QLatin1String("action")) && !action->menu() && !action->isSeparator())
                out << action;
        }
        return out;
    }

    // Whether anything beyond the widgets that show the action listens to it. A multi-action
    // button follows its current action's toggles to show them.
    bool served(const QAction *action) const
    {
        int shownToggles = 0;
        for (const MultiActionButton *button : window->findChildren<MultiActionButton *>()) {
            if (button->currentAction() == action)
                ++shownToggles;
        }
        return SignalReceivers::of(action, SIGNAL(triggered(bool))) > displayListeners(action)
               || SignalReceivers::of(action, SIGNAL(toggled(bool))) > shownToggles;
    }


    // The forms' push buttons, check boxes and radio buttons, wherever they sit in the window
    // (docks and tool bars too). A dialog button box serves its own buttons.
    QList<QAbstractButton *> formButtons() const
    {
        QList<QAbstractButton *> out;
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            const bool kind = qobject_cast<QPushButton *>(button) || qobject_cast<QCheckBox *>(button)
                              || qobject_cast<QRadioButton *>(button);
            const QString name = button->objectName();
            if (!kind || name.isEmpty() || name.startsWith(QLatin1String("qt_"))
                || qobject_cast<QDialogButtonBox *>(button->parentWidget()))
                continue;
            out << button;
        }
        return out;
    }

    // Whether anything listens to what the button says: its own signals, its group's, or the
    // menu it opens.
    static bool served(const QAbstractButton *button)
    {
        if (auto *push = qobject_cast<const QPushButton *>(button); push && push->menu())
            return true;
        for (const char *signal : {SIGNAL(clicked(bool)), SIGNAL(toggled(bool)), SIGNAL(pressed()), SIGNAL(released())}) {
            if (SignalReceivers::of(button, signal) > 0)
                return true;
        }
        if (qobject_cast<const QCheckBox *>(button)
            && (SignalReceivers::of(button, SIGNAL(stateChanged(int))) > 0
                || SignalReceivers::of(button, SIGNAL(checkStateChanged(Qt::CheckState))) > 0))
            return true;
        if (const QButtonGroup *group = button->group()) {
            for (const char *signal : {SIGNAL(buttonClicked(QAbstractButton*)), SIGNAL(buttonToggled(QAbstractButton*,bool)),
                                       SIGNAL(idClicked(int)), SIGNAL(idToggled(int,bool))}) {
                if (SignalReceivers::of(group, signal) > 0)
                    return true;
            }
        }
        return false;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

// The count served() relies on, measured on a scratch action: a menu and a tool bar's button
// each listen to triggered once, and nothing of Qt's listens to toggled.
TEST(MainWindowActionsServedBaseline, QtsOwnListenersAreTheMenusAndToolButtonsShowingTheAction)
{
    QMainWindow scratchWindow;
    auto *action = new QAction(QStringLiteral("scratch"), &scratchWindow);
    action->setCheckable(true);
    auto *menu = new QMenu(&scratchWindow);
    menu->addAction(action);
    scratchWindow.addToolBar(QStringLiteral("bar"))->addAction(action);
    scratchWindow.addAction(action);
    ASSERT_EQ(displayListeners(action), 2);
    EXPECT_EQ(SignalReceivers::of(action, SIGNAL(triggered(bool))), displayListeners(action));
    EXPECT_EQ(SignalReceivers::of(action, SIGNAL(toggled(bool))), 0);
    QObject::connect(action, &QAction::triggered, &scratchWindow, [] {});
    EXPECT_GT(SignalReceivers::of(action, SIGNAL(triggered(bool))), displayListeners(action));
}

TEST_F(MainWindowActionsServedTest, EveryFormActionIsServedOrNamesWhatItWaitsFor)
{
    const QList<QAction *> actions = formActions();
    // The walk reaches the whole form, not just what a menu happens to show.
    ASSERT_GT(actions.size(), 250);
    QSet<QString> seen;
    for (QAction *action : actions) {
        const QString name = action->objectName();
        SCOPED_TRACE(name.toStdString());
        seen.insert(name);
        if (const char *reason = kWaiting.value(name)) {
            EXPECT_FALSE(served(action)) << "served now; take it out of the waiting list (" << reason << ")";
            // Until then the window offers no dead entry.
            EXPECT_FALSE(action->isEnabled()) << reason;
        } else if (const char *heading = kHeadings.value(name)) {
            EXPECT_FALSE(served(action)) << heading;
            EXPECT_FALSE(action->isEnabled()) << heading;
        } else {
            EXPECT_TRUE(served(action)) << "no command answers this action";
        }
    }
    for (auto it = kWaiting.cbegin(); it != kWaiting.cend(); ++it)
        EXPECT_TRUE(seen.contains(it.key())) << it.key().toStdString() << " is no action of the form";
    for (auto it = kHeadings.cbegin(); it != kHeadings.cend(); ++it)
        EXPECT_TRUE(seen.contains(it.key())) << it.key().toStdString() << " is no action of the form";
}

TEST_F(MainWindowActionsServedTest, EveryFormButtonIsServedOrNamesWhatItWaitsFor)
{
    const QList<QAbstractButton *> buttons = formButtons();
    // The docks' and tool bars' buttons are in the walk as well as the laser dock's.
    ASSERT_GT(buttons.size(), 100);
    QSet<QString> seen;
    for (QAbstractButton *button : buttons) {
        const QString name = button->objectName();
        SCOPED_TRACE(name.toStdString());
        seen.insert(name);
        if (const char *reason = kWaitingButtons.value(name)) {
            EXPECT_FALSE(served(button)) << "served now; take it out of the waiting list (" << reason << ")";
            EXPECT_FALSE(button->isEnabled()) << reason;
        } else {
            EXPECT_TRUE(served(button)) << "nothing answers this " << button->metaObject()->className();
        }
    }
    for (auto it = kWaitingButtons.cbegin(); it != kWaitingButtons.cend(); ++it)
        EXPECT_TRUE(seen.contains(it.key())) << it.key().toStdString() << " is no button of the forms";
}

} // namespace
