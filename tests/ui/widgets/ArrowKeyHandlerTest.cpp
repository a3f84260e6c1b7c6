// The arrow keys pressed on a window's filtered controls reach the window's own key handler,
// with their modifiers, while the control keeps the focus and its state; other keys stay with
// the control. On a real dialog shown offscreen.
#include "ui/widgets/ArrowKeyHandler.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

using KeyPress = std::pair<int, Qt::KeyboardModifiers>;

// A modifier's own press, which a click with modifiers sends first and no control handles.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

class LoggingDialog : public QDialog
{
public:
    std::vector<KeyPress> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isModifierKey(event->key()))
            keys.emplace_back(event->key(), event->modifiers());
        QDialog::keyPressEvent(event);
    }
};

// A check box that also takes Page Up as its own key, as a control with a use for it does.
class CountingCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isModifierKey(event->key()))
            keys.push_back(event->key());
        if (event->key() == Qt::Key_PageUp)
            event->accept();
        else
            QCheckBox::keyPressEvent(event);
    }
};

class ArrowKeyHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        checkBox = new CountingCheckBox(QStringLiteral("Check"), &dialog);
        button = new QPushButton(QStringLiteral("Push"), &dialog);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(checkBox);
        layout->addWidget(button);
        handler = new ArrowKeyHandler(&dialog);
        checkBox->installEventFilter(handler);
        button->installEventFilter(handler);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        checkBox->setFocus();
        ASSERT_TRUE(checkBox->hasFocus());
    }

    LoggingDialog dialog;
    CountingCheckBox *checkBox = nullptr;
    QPushButton *button = nullptr;
    ArrowKeyHandler *handler = nullptr;
};

TEST_F(ArrowKeyHandlerTest, ArrowsReachTheWindowAndTheControlKeepsFocusAndState)
{
    const std::vector<KeyPress> pressed = {
        {Qt::Key_Left, Qt::NoModifier},
        {Qt::Key_Up, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ControlModifier},
        {Qt::Key_Down, Qt::AltModifier},
    };
    for (const KeyPress &key : pressed)
        QTest::keyClick(checkBox, Qt::Key(key.first), key.second);
    ASSERT_EQ(dialog.keys.size(), pressed.size());
    for (size_t i = 0; i < pressed.size(); ++i) {
        EXPECT_EQ(dialog.keys[i].first, pressed[i].first) << i;
        EXPECT_EQ(dialog.keys[i].second, pressed[i].second) << i;
    }
    EXPECT_TRUE(checkBox->keys.empty());
    EXPECT_TRUE(checkBox->hasFocus());
    EXPECT_FALSE(checkBox->isChecked());
}

TEST_F(ArrowKeyHandlerTest, OtherKeysStayWithTheControl)
{
    QTest::keyClick(checkBox, Qt::Key_PageUp);
    QTest::keyClick(checkBox, Qt::Key_Space);
    EXPECT_TRUE(dialog.keys.empty());
    EXPECT_EQ(checkBox->keys, (std::vector<int>{Qt::Key_PageUp, Qt::Key_Space}));
    // The space reached the check box as a press does.
    EXPECT_TRUE(checkBox->isChecked());
}

TEST_F(ArrowKeyHandlerTest, TheButtonPassesArrowsOnToo)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Up);
    ASSERT_EQ(dialog.keys.size(), 1u);
    EXPECT_EQ(dialog.keys[0].first, Qt::Key_Up);
    EXPECT_TRUE(button->hasFocus());
}

TEST(ArrowKeyHandlerBaseline, WithoutTheHandlerAnArrowMovesTheFocusAway)
{
    // What the handler is for: a bare check box gives the focus to the next control.
    LoggingDialog dialog;
    auto *checkBox = new QCheckBox(QStringLiteral("Check"), &dialog);
    auto *button = new QPushButton(QStringLiteral("Push"), &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(checkBox);
    layout->addWidget(button);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    checkBox->setFocus();
    QTest::keyClick(checkBox, Qt::Key_Down);
    EXPECT_TRUE(button->hasFocus());
}

} // namespace
