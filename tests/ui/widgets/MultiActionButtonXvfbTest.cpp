// Where the tool button of several actions opens its menu on a real X server: below the button,
// above it near the screen's bottom, beside it on a vertical tool bar, always inside the
// screen. Runs itself again under xvfb-run; skipped where xvfb-run is missing.
#include "ui/widgets/MultiActionButton.h"

#include "support/ModalWatch.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolBar>

namespace {

// Marks the run started under xvfb-run; the starting test and inChild() must use the same name.
const char *const kChildVariable = "KF_MULTI_ACTION_XVFB_CHILD";
constexpr int kShownMs = 5000;
constexpr int kSide = 32;

bool inChild()
{
    // Only the variable's presence counts, so an empty value also marks the child run.
    return qEnvironmentVariableIsSet(kChildVariable);
}

TEST(MultiActionButtonXvfb, TheMenuOpensBelowAboveOrBesideTheButtonAndStaysOnTheScreen)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MultiActionButtonXvfbRun)";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    enum Where { Below, Above, Beside };
    // The second window starts 80 pixels above the screen's last row and is asked to be 60 high,
    // which leaves too little room for six entries below the button.
    const struct { const char *name; Qt::Orientation bar; QPoint windowAt; Where where; } cases[] = {
        {"top of the screen", Qt::Horizontal, QPoint(100, 100), Below},
        {"bottom of the screen", Qt::Horizontal, QPoint(100, screen.bottom() - 80), Above},
        {"vertical bar", Qt::Vertical, QPoint(100, 100), Beside},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMainWindow window;
        auto *bar = new QToolBar(&window);
        // The area sets the bar's orientation: a bar docked on the left turns vertical.
        window.addToolBar(c.bar == Qt::Vertical ? Qt::LeftToolBarArea : Qt::TopToolBarArea, bar);
        auto *button = new MultiActionButton;
        QList<QAction *> actions;
        for (int i = 0; i < 6; ++i) {
            actions << new QAction(QStringLiteral("Action %1").arg(i), &window);
            button->AddAction(actions.last());
        }
        button->SetCurrentAction(actions[0]);
        button->setFixedSize(kSide, kSide);
        bar->addWidget(button);
        window.resize(300, 60);
        window.move(c.windowAt);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));

        // A default QRect is invalid, so it also serves as the sign that the menu has not opened
        // yet.
        QRect menuRect;
        QAction *triggered = nullptr;
        QObject::connect(actions[3], &QAction::triggered, [&] { triggered = actions[3]; });
        // Installed before the click that opens the menu. Inside, the geometry and the picture are
        // taken first because choosing an entry closes the menu.
        auto watch = testsupport::onPopupMenu([&](QMenu *menu) {
            menuRect = menu->geometry();
            testsupport::keepWidgetShot(menu, "multi_action_menu.png");
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(actions[3]).center());
        });
        // The point (30, 30) lies in the marked corner of a 32 pixel button, so the click opens
        // the menu instead of triggering the action.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(kSide - 2, kSide - 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menuRect.isValid(); }, kShownMs));
        // QRect's bottom() and right() are the last pixel inside. With the button's top at 120,
        // bottom() is 151 and a menu below starts at 153, leaving row 152 free. A menu above ends
        // on the button's own first row, and one beside it starts in the very next column.
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        switch (c.where) {
        case Below:
            EXPECT_EQ(menuRect.top(), at.bottom() + 2);
            EXPECT_EQ(menuRect.left(), at.left());
            break;
        case Above:
            EXPECT_EQ(menuRect.bottom(), at.top());
            break;
        case Beside:
            EXPECT_EQ(menuRect.left(), at.right() + 1);
            EXPECT_EQ(menuRect.top(), at.top() + 1);
            break;
        }
        EXPECT_TRUE(screen.contains(menuRect)) << menuRect.y() << "+" << menuRect.height();
        // The chosen entry ran and is what the button shows now.
        EXPECT_EQ(triggered, actions[3]);
        EXPECT_EQ(button->currentAction(), actions[3]);
    }
}

TEST(MultiActionButtonXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter keeps this test's own suite, whose name goes on with "Run", out of the
    // child run.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MultiActionButtonXvfb.*"));
}

} // namespace
