/*
 * Checks how a flow layout places fixed-size blocks in rows, using exact pixel positions. Most
 * tests build a host with its layout and blocks, set the layout's geometry directly without
 * showing a window, then read back the blocks' geometry or the layout's height for a width. The
 * rest cover margins, item indexes out of range and spacing taken from the style.
 */
#include "ui/widgets/FlowLayout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

namespace {

// A widget of a fixed hint, so the rows come out in exact pixels.
class Block : public QWidget
{
public:
    Block(int w, int h) : hint(w, h) {}
    QSize sizeHint() const override { return hint; }
    // Equal to the size hint, so the layout's minimum size can be foretold from the blocks as
    // well.
    QSize minimumSizeHint() const override { return hint; }
    QSize hint;
};

// The host owns the layout once it is set and becomes the parent of each block added, so the raw
// pointers here need no delete and are valid only while the host lives.
struct Laid {
    QWidget host;
    FlowLayout* layout = new FlowLayout(0, 10, 5);
    QList<Block*> blocks;

    explicit Laid(const QList<QSize>& sizes)
    {
        host.setLayout(layout);
        for (const QSize& s : sizes) {
            blocks.append(new Block(s.width(), s.height()));
            layout->addWidget(blocks.last());
        }
    }
    void place(int width) { layout->setGeometry(QRect(0, 0, width, 1000)); }
};

TEST(FlowLayout, ARowWrapsWhenTheNextItemWouldPassTheLastColumn)
{
    struct Row {
        int width;
        QList<QPoint> positions;
        // Row heights plus the 5 px between rows: two rows give 30 + 5 + 30 = 65, three give 3 *
        // 30 + 2 * 5 = 100.
        int height;
    };
    const Row rows[] = {
        // 220 + 100 ends at 320, past the last column 319: the third wraps.
        {320, {{0, 0}, {110, 0}, {0, 35}}, 65},
        {321, {{0, 0}, {110, 0}, {220, 0}}, 30},
        // Too narrow for one: each alone on its row, overflowing, never wrapping the first.
        {50, {{0, 0}, {0, 35}, {0, 70}}, 100},
    };
    for (const Row& row : rows) {
        Laid laid({{100, 30}, {100, 30}, {100, 30}});
        laid.place(row.width);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(laid.blocks[i]->geometry().topLeft(), row.positions[i]) << row.width << " item " << i;
        EXPECT_EQ(laid.layout->heightForWidth(row.width), row.height) << row.width;
    }
}

TEST(FlowLayout, RowsTakeTheirTallestItemAndNothingIsStretched)
{
    Laid laid({{100, 20}, {100, 50}, {100, 10}});
    // Two blocks and their gap take 100 + 10 + 100 = 210 of the 215 px. The third starts below the
    // taller of them, at 50 + 5 = 55.
    laid.place(215);
    EXPECT_EQ(laid.blocks[0]->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(laid.blocks[1]->geometry(), QRect(110, 0, 100, 50));
    EXPECT_EQ(laid.blocks[2]->geometry(), QRect(0, 55, 100, 10));
    // The minimum is the widest width by the tallest height of single items, not the size of the
    // rows as laid out.
    EXPECT_EQ(laid.layout->minimumSize(), QSize(100, 50));
}

TEST(FlowLayout, MarginsCountAndAnEmptyLayoutIsItsMargins)
{
    QWidget host;
    auto* layout = new FlowLayout(7, 10, 5);
    host.setLayout(layout);
    // With no items only the two 7 px margins count, and no spacing is added.
    EXPECT_EQ(layout->heightForWidth(300), 14);
    EXPECT_EQ(layout->minimumSize(), QSize(14, 14));
    auto* block = new Block(40, 20);
    layout->addWidget(block);
    layout->setGeometry(QRect(0, 0, 300, 300));
    EXPECT_EQ(block->geometry().topLeft(), QPoint(7, 7));
    EXPECT_EQ(layout->heightForWidth(300), 7 + 20 + 7);
}

TEST(FlowLayout, OutOfRangeIndexesAnswerNullAndChangeNothing)
{
    Laid laid({{10, 10}, {10, 10}});
    EXPECT_EQ(laid.layout->itemAt(-1), nullptr);
    EXPECT_EQ(laid.layout->itemAt(2), nullptr);
    EXPECT_EQ(laid.layout->takeAt(2), nullptr);
    EXPECT_EQ(laid.layout->takeAt(-1), nullptr);
    EXPECT_EQ(laid.layout->count(), 2);
    QLayoutItem* taken = laid.layout->takeAt(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->widget(), laid.blocks[0]);
    // takeAt hands the item to the caller. Deleting it leaves the block itself alive, still a
    // child of the host.
    delete taken;
    EXPECT_EQ(laid.layout->count(), 1);
}

TEST(FlowLayout, NegativeSpacingAsksTheStyleOfItsWidget)
{
    QWidget host;
    auto* layout = new FlowLayout(-1, -1, -1);
    // Has to be read before setLayout, which gives the layout the parent whose style is asked from
    // then on.
    EXPECT_EQ(layout->horizontalSpacing(), -1) << "no parent: no style to ask";
    host.setLayout(layout);
    EXPECT_EQ(layout->horizontalSpacing(), host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));
    EXPECT_EQ(layout->verticalSpacing(), host.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &host));
}

} // namespace
