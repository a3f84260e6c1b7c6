// The four-corner chooser: its start, what a click reports, and pairs that name no corner.

#include "ui/widgets/CornerWidget.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QRadioButton>

TEST(CornerWidget, StartsBottomLeftAndReportsClicks)
{
    CornerWidget w;
    // Neither value is a valid coordinate, so a getCorner that left its outputs untouched would
    // fail the checks below.
    int h = -1, v = -1;
    w.getCorner(h, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(w.rb_BL->isChecked());
    EXPECT_EQ(w.title(), QStringLiteral("Corner"));

    struct Case
    {
        QRadioButton *button;
        int h, v;
    };
    // h runs 0 to 2 from left to right and v 0 to 2 from top to bottom, so upper right is (2, 0).
    // The bottom-left button starts checked, so it comes last, when its click is a real change.
    const Case cases[] = {{w.rb_UR, 2, 0}, {w.rb_UL, 0, 0}, {w.rb_BR, 2, 2}, {w.rb_BL, 0, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        c.button->click();
        w.getCorner(h, v);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(v, c.v);
    }
}

TEST(CornerWidget, SetCornerChecksTheMatchingButtonOnly)
{
    CornerWidget w;
    w.setCorner(2, 0);
    EXPECT_TRUE(w.rb_UR->isChecked());
    // No button stands for (1, 1): the pair is still stored and read back, while the button
    // checked before stays checked.
    w.setCorner(1, 1);
    int h = -1, v = -1;
    w.getCorner(h, v);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(w.rb_UR->isChecked());
    w.setTitle(QStringLiteral("Origin"));
    EXPECT_EQ(w.grpCorner->title(), QStringLiteral("Origin"));
}
