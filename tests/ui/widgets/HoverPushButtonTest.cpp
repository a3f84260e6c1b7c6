// The hover button under real pointer moves: a short visit gives enter and leave and no trigger,
// a long rest exactly one trigger, and clicks come as from any push button.
#include "ui/widgets/HoverPushButton.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

constexpr int kShownMs = 5000;

class HoverPushButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *row = new QHBoxLayout(&window);
        button = new HoverPushButton(&window);
        button->setText(QStringLiteral("Hover"));
        button->setFixedSize(100, 40);
        away = new QWidget(&window);
        away->setFixedSize(100, 40);
        row->addWidget(button);
        row->addWidget(away);
        window.move(100, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));
        // The pointer starts off the button.
        QTest::mouseMove(away);
        QCoreApplication::processEvents();
    }

    QWidget window;
    HoverPushButton *button = nullptr;
    QWidget *away = nullptr;
};

TEST_F(HoverPushButtonTest, AVisitShorterThanTheDelayEntersAndLeavesWithoutATrigger)
{
    QSignalSpy entered(button, &HoverPushButton::HoverEnter);
    QSignalSpy left(button, &HoverPushButton::HoverLeave);
    QSignalSpy triggered(button, &HoverPushButton::HoverTrigger);
    QTest::mouseMove(button);
    ASSERT_TRUE(entered.count() == 1 || entered.wait(kShownMs));
    EXPECT_TRUE(button->hoverPending());
    QTest::mouseMove(away);
    ASSERT_TRUE(left.count() == 1 || left.wait(kShownMs));
    EXPECT_FALSE(button->hoverPending());
    // Well past the delay: the timer stopped on leave never fires.
    EXPECT_FALSE(triggered.wait(3 * HoverPushButton::kHoverDelayMs));
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 1);
}

TEST_F(HoverPushButtonTest, RestingGivesOneTriggerPerEntryAndClicksStillCome)
{
    QSignalSpy triggered(button, &HoverPushButton::HoverTrigger);
    QSignalSpy clicked(button, &QPushButton::clicked);
    QSignalSpy pressed(button, &QPushButton::pressed);
    QTest::mouseMove(button);
    ASSERT_TRUE(triggered.wait(kShownMs));
    // Resting on: no second trigger for the same entry.
    EXPECT_FALSE(triggered.wait(3 * HoverPushButton::kHoverDelayMs));
    EXPECT_EQ(triggered.count(), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(clicked.count(), 1);

    // Leave and come back: the next entry triggers once more, and a click during its wait
    // leaves the wait running.
    QTest::mouseMove(away);
    QTest::mouseMove(button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 2);
    ASSERT_TRUE(triggered.wait(kShownMs));
    EXPECT_EQ(triggered.count(), 2);
}

} // namespace
