// The tool button of several actions, offscreen: a click triggers the current action except in
// the marked corner, which opens the menu as a held press does; what the menu chooses becomes
// current with its look; the button follows the current action's enabled and checked states
// and no other's.
#include "ui/widgets/MultiActionButton.h"

#include "support/ModalWatch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int kSide = 32;
constexpr int kIconSide = 64;

QIcon plainIcon(QColor colour)
{
    QPixmap pixmap(kIconSide, kIconSide);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

class MultiActionButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            auto *action = new QAction(QStringLiteral("Tool %1").arg(i), &owner);
            action->setToolTip(QStringLiteral("tip %1").arg(i));
            action->setIcon(plainIcon(Qt::white));
            action->setCheckable(i != 2);
            actions << action;
            button.AddAction(action);
        }
        button.AddAction(actions[0]); // a second add changes nothing
        button.SetCurrentAction(actions[0]);
        button.setFixedSize(kSide, kSide);
        button.show();
    }

    // The pop-up opened by `open`, answered by choosing `choice` (none: closed unchosen);
    // false when no menu opened.
    bool throughMenu(const std::function<void()> &open, QAction *choice, QList<QAction *> *offered = nullptr)
    {
        bool opened = false;
        auto watch = testsupport::onPopupMenu([&](QMenu *menu) {
            opened = true;
            if (offered)
                *offered = menu->actions();
            if (choice)
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(choice).center());
            else
                menu->close();
        });
        open();
        QTest::qWait(20);
        return opened;
    }

    QObject owner;
    QList<QAction *> actions;
    MultiActionButton button;
};

TEST_F(MultiActionButtonTest, TheCornerOfA32PixelButtonOpensTheMenuAndTheRestTriggers)
{
    EXPECT_TRUE(button.inMenuCorner({30, 30}));
    EXPECT_TRUE(button.inMenuCorner({25, 25}));
    EXPECT_FALSE(button.inMenuCorner({16, 16}));
    EXPECT_FALSE(button.inMenuCorner({31, 0}));
    EXPECT_FALSE(button.inMenuCorner({0, 31}));

    QSignalSpy triggered(actions[0], &QAction::triggered);
    EXPECT_FALSE(throughMenu([&] { QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, {16, 16}); }, nullptr));
    EXPECT_EQ(triggered.count(), 1);

    QList<QAction *> offered;
    EXPECT_TRUE(
        throughMenu([&] { QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, {30, 30}); }, nullptr, &offered));
    EXPECT_EQ(offered, actions) << "every action, in the order added";
    EXPECT_EQ(triggered.count(), 1) << "the corner triggers nothing itself";
    EXPECT_EQ(button.currentAction(), actions[0]);
    EXPECT_FALSE(button.isDown());
}

TEST_F(MultiActionButtonTest, HoldingOpensTheMenuAndAQuickReleaseTriggers)
{
    QSignalSpy triggered(actions[0], &QAction::triggered);
    EXPECT_FALSE(throughMenu(
        [&] {
            QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, {10, 10});
            QTest::qWait(MultiActionButton::kHoldMs / 5);
            QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, {10, 10});
            // The hold timer is gone with the release: nothing opens later.
            QTest::qWait(MultiActionButton::kHoldMs * 2);
        },
        nullptr));
    EXPECT_EQ(triggered.count(), 1);

    EXPECT_TRUE(throughMenu(
        [&] {
            QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, {10, 10});
            QTest::qWait(MultiActionButton::kHoldMs * 3);
            QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, {10, 10});
        },
        nullptr));
    EXPECT_EQ(triggered.count(), 1) << "the release after the menu is no click";
}

TEST_F(MultiActionButtonTest, WhatTheMenuChoosesIsTriggeredAndBecomesCurrentWithItsLook)
{
    QSignalSpy first(actions[0], &QAction::triggered);
    QSignalSpy third(actions[2], &QAction::triggered);
    const auto corner = [&] { QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, {30, 30}); };

    ASSERT_TRUE(throughMenu(corner, actions[0]));
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(button.currentAction(), actions[0]);
    EXPECT_TRUE(button.isCheckable());

    actions[2]->setEnabled(true);
    ASSERT_TRUE(throughMenu(corner, actions[2]));
    EXPECT_EQ(third.count(), 1);
    EXPECT_EQ(button.currentAction(), actions[2]);
    EXPECT_EQ(button.toolTip(), QStringLiteral("tip 2"));
    EXPECT_FALSE(button.isCheckable()) << "the button takes the new action's checkable flag";

    // A click now triggers the new current action.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, {8, 8});
    EXPECT_EQ(third.count(), 2);
    EXPECT_EQ(first.count(), 1);
}

TEST_F(MultiActionButtonTest, OnlyTheCurrentActionsEnabledAndCheckedStatesReachTheButton)
{
    actions[1]->setEnabled(false);
    EXPECT_TRUE(button.isEnabled());
    actions[1]->setChecked(true);
    EXPECT_FALSE(button.isChecked());

    actions[0]->setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    actions[0]->setEnabled(true);
    EXPECT_TRUE(button.isEnabled());
    // Toggled elsewhere, by a menu or a shortcut.
    actions[0]->setChecked(true);
    EXPECT_TRUE(button.isChecked());
    actions[0]->setChecked(false);
    EXPECT_FALSE(button.isChecked());

    // The action left behind no longer reaches the button.
    button.SetCurrentAction(actions[1]);
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(button.isChecked());
    actions[0]->setEnabled(false);
    actions[0]->setChecked(true);
    actions[1]->setChecked(false);
    EXPECT_FALSE(button.isChecked());
    actions[1]->setEnabled(true);
    EXPECT_TRUE(button.isEnabled());

    // An action never offered is not taken.
    QAction stranger(QStringLiteral("stranger"));
    button.SetCurrentAction(&stranger);
    EXPECT_EQ(button.currentAction(), actions[1]);
}

TEST_F(MultiActionButtonTest, TheIconCarriesTheCornerMarkInEachMode)
{
    struct Case
    {
        QIcon::Mode mode;
        QColor mark;
    };
    // The mark's colour at 192 of 255 over the white icon.
    const auto over = [](QColor mark) {
        const auto blend = [](int c) { return (c * 192 + 255 * 63) / 255; };
        return QColor(blend(mark.red()), blend(mark.green()), blend(mark.blue()));
    };
    const Case cases[] = {{QIcon::Normal, over(QColor(0, 192, 192))}, {QIcon::Active, over(QColor(0, 192, 192))}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        const QImage image = button.icon().pixmap(QSize(kIconSide, kIconSide), c.mode).toImage();
        ASSERT_EQ(image.size(), QSize(kIconSide, kIconSide));
        const QColor inside = image.pixelColor(kIconSide - 4, kIconSide - 4);
        EXPECT_NEAR(inside.red(), c.mark.red(), 2);
        EXPECT_NEAR(inside.green(), c.mark.green(), 2);
        EXPECT_NEAR(inside.blue(), c.mark.blue(), 2);
        // Above the diagonal from mid-right to mid-bottom the icon is its own.
        EXPECT_EQ(image.pixelColor(kIconSide / 2 + 4, kIconSide / 2 + 4), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white));
    }
    // Disabled: the grey mark over the style's greyed icon, never the active colour.
    const QImage disabled = button.icon().pixmap(QSize(kIconSide, kIconSide), QIcon::Disabled).toImage();
    const QColor mark = disabled.pixelColor(kIconSide - 4, kIconSide - 4);
    EXPECT_EQ(mark.red(), mark.green());
    EXPECT_EQ(mark.green(), mark.blue());
    EXPECT_LT(mark.lightness(), 230);
}

} // namespace
