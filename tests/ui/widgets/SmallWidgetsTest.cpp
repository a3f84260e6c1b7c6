// The small form widgets, offscreen: a preset button of the number field shows its value in
// the shortest form and puts it in the field, and the clickable label answers only the left
// button.
#include "ui/widgets/ClickableLabel.h"
#include "ui/widgets/EasyFloatWidget.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

TEST(EasyFloatWidget, PresetButtonsShowTheirValuesAndPutThemInTheField)
{
    EasyFloatWidget widget(QStringLiteral("Gap"), {0.1f, 100.0f}, Qt::Horizontal);
    widget.UpdateUnits();
    QSignalSpy changes(&widget, &EasyFloatWidget::valueChanged);
    const QList<QPushButton *> &buttons = widget.presetButtons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("0.1"));
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("100"));

    QTest::mouseClick(buttons[1], Qt::LeftButton);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_FLOAT_EQ(changes[0][0].toFloat(), 100.0f);
    EXPECT_DOUBLE_EQ(widget.spinBox()->value(), 100.0);
    // Clicking the value that is already there changes nothing.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(changes.count(), 1);
    // A call that comes from no preset button leaves the field alone.
    widget._onButtonClicked();
    EXPECT_DOUBLE_EQ(widget.spinBox()->value(), 100.0);
}

TEST(ClickableLabel, OnlyALeftPressIsAClick)
{
    ClickableLabel label;
    label.setText(QStringLiteral("X"));
    QSignalSpy clicks(&label, &ClickableLabel::clicked);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
        QTest::mousePress(&label, button);
    EXPECT_EQ(clicks.count(), 0);
    QTest::mousePress(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
