// The nine-button origin chooser: a click reports its alignment, the program's setOrigin
// reports nothing, and exactly one button is checked throughout.

#include "ui/widgets/OriginWidget.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>

#include <utility>
#include <vector>

namespace {

// Counts checked buttons among all descendants, because findChildren searches recursively. A
// result of 1 therefore means that no second button anywhere inside the widget is checked.
int checkedCount(const OriginWidget &w)
{
    int n = 0;
    for (const QRadioButton *b : w.findChildren<QRadioButton *>())
        n += b->isChecked() ? 1 : 0;
    return n;
}

// The object name puts the vertical index before the horizontal one, so h = 2, v = 0 looks up
// "origin02", the top right button. The lookup gives null when no button has that name.
QRadioButton *buttonAt(const OriginWidget &w, int h, int v)
{
    return w.findChild<QRadioButton *>(QStringLiteral("origin%1%2").arg(v).arg(h));
}

TEST(OriginWidget, AClickReportsItsAlignmentAndSetOriginNothing)
{
    OriginWidget w;
    w.resize(50, 54);
    w.show();
    ASSERT_EQ(w.findChildren<QRadioButton *>().size(), 9);
    std::vector<std::pair<int, int>> reports;
    QObject::connect(&w, &OriginWidget::originChanged,
                     [&reports](ALIGN_H h, ALIGN_V v) { reports.emplace_back(h, v); });
    // Both variables start away from the expected centre, so a getOrigin that wrote nothing would
    // fail the check instead of passing by luck.
    ALIGN_H h = ALIGN_LEFT;
    ALIGN_V v = ALIGN_TOP;
    w.getOrigin(&h, &v);
    EXPECT_EQ(std::make_pair(int(h), int(v)), std::make_pair(1, 1)) << "starts at the centre";

    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE(testing::Message() << "h " << col << " v " << row);
            QRadioButton *button = buttonAt(w, col, row);
            ASSERT_NE(button, nullptr);
            // Cleared for each button, so the report counts of 1 and 2 below belong to this round
            // alone.
            reports.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0], std::make_pair(col, row));
            w.getOrigin(&h, &v);
            EXPECT_EQ(std::make_pair(int(h), int(v)), std::make_pair(col, row));
            EXPECT_EQ(checkedCount(w), 1);

            // The program moving the origin elsewhere, or to where it is, reports nothing.
            w.setOrigin(ALIGN_H(2 - col), ALIGN_V(2 - row));
            // The target is the mirror image of the clicked button: a click at (0, 2) is followed
            // by a move to (2, 0). For the centre the mirror is the centre itself, so there even
            // the first call moves nothing.
            w.setOrigin(ALIGN_H(2 - col), ALIGN_V(2 - row));
            EXPECT_TRUE(buttonAt(w, 2 - col, 2 - row)->isChecked());
            EXPECT_EQ(checkedCount(w), 1);
            // A second click on the checked button keeps it checked.
            QTest::mouseClick(buttonAt(w, 2 - col, 2 - row), Qt::LeftButton);
            EXPECT_EQ(checkedCount(w), 1);
            // The two reports are the two clicks. A click on the button that is already checked is
            // therefore reported too, while neither setOrigin call adds anything.
            EXPECT_EQ(reports.size(), 2u);
        }
    }
}

TEST(OriginWidget, TheNineButtonsFitTheFormsSmallestSize)
{
    // The laser panel gives the widget 50 x 54 pixels at least, in tool-bar style.
    OriginWidget w;
    w.setToolbarStyle();
    w.resize(50, 54);
    w.show();
    const QList<QRadioButton *> buttons = w.findChildren<QRadioButton *>();
    ASSERT_EQ(buttons.size(), 9);
    for (int i = 0; i < buttons.size(); ++i) {
        // Rectangles are mapped to the widget's own coordinates, since a button's position is
        // relative to its parent and could not be compared with w.rect() directly.
        const QRect r(buttons[i]->mapTo(&w, QPoint(0, 0)), buttons[i]->size());
        EXPECT_TRUE(w.rect().contains(r)) << buttons[i]->objectName().toStdString();
        // Starting at i + 1 compares each pair once and no button with itself.
        for (int j = i + 1; j < buttons.size(); ++j) {
            const QRect other(buttons[j]->mapTo(&w, QPoint(0, 0)), buttons[j]->size());
            EXPECT_FALSE(r.intersects(other))
                << buttons[i]->objectName().toStdString() << " "
                << buttons[j]->objectName().toStdString();
        }
    }
}

TEST(OriginWidget, OutOfRangeAlignmentsLeaveTheOriginAlone)
{
    OriginWidget w;
    w.setOrigin(ALIGN_RIGHT, ALIGN_BOTTOM);
    // Each pair has one value just outside 0..2 and one inside it. A setOrigin that applied the
    // good half would show: {3, 0} would move the vertical part from bottom to top.
    const std::pair<int, int> bad[] = {{3, 0}, {0, 3}, {-1, 1}, {1, -1}};
    for (const auto &[bh, bv] : bad) {
        w.setOrigin(ALIGN_H(bh), ALIGN_V(bv));
        // Preset to the corner opposite the expected one, so getOrigin has to write both values
        // for the checks to pass.
        ALIGN_H h = ALIGN_LEFT;
        ALIGN_V v = ALIGN_TOP;
        w.getOrigin(&h, &v);
        EXPECT_EQ(h, ALIGN_RIGHT);
        EXPECT_EQ(v, ALIGN_BOTTOM);
        EXPECT_EQ(checkedCount(w), 1);
    }
}

TEST(OriginWidget, ToolbarStyleHasNoTitleOrFrameAfterRetranslating)
{
    OriginWidget w;
    auto *box = w.findChild<QGroupBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->title().isEmpty());
    EXPECT_NE(w.frameShape(), QFrame::NoFrame);
    w.setToolbarStyle();
    // Retranslating comes after the style change on purpose: it sets the texts anew, and the title
    // must stay empty while the buttons still have their tool tips.
    w.retranslate();
    EXPECT_TRUE(box->title().isEmpty());
    EXPECT_EQ(w.frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(buttonAt(w, 0, 0)->toolTip().isEmpty());
}

} // namespace
