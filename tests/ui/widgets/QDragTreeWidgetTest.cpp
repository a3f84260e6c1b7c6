// Dragging rows of the cut-layer list. The drag events carry the list's own row data and go
// to the list's handlers as Qt's drag manager hands them over at the end of a drag inside the
// list (sent from outside, the manager would route them to no target: the drag has no source).

#include "ui/widgets/QDragTreeWidget.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

class HandledTree : public QDragTreeWidget
{
public:
    using QDragTreeWidget::dragEnterEvent;
    using QDragTreeWidget::dragMoveEvent;
    using QDragTreeWidget::dropEvent;
};

class DragTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.setColumnCount(2);
        tree.setDragDropMode(QAbstractItemView::InternalMove);
        tree.setDragEnabled(true);
        for (const char *name : {"A", "B", "C", "D"})
            tree.addTopLevelItem(new QTreeWidgetItem(QStringList{QLatin1String(name)}));
        tree.topLevelItem(1)->addChild(new QTreeWidgetItem(QStringList{QStringLiteral("B.1")}));
        tree.expandAll();
        tree.resize(300, 300);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }

    QStringList rows() const
    {
        QStringList names;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            names.append(tree.topLevelItem(i)->text(0));
        return names;
    }

    // Drags the current row onto the row of `target`, as the end of a user's drag does.
    void dragCurrentOnto(QTreeWidgetItem *target)
    {
        tree.doItemsLayout();
        const QRect row = tree.visualItemRect(target);
        ASSERT_TRUE(row.isValid()) << "the target row is not laid out";
        const QPoint at = row.center();
        std::unique_ptr<QMimeData> data(
            tree.model()->mimeData({tree.currentIndex()}));
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        tree.dragEnterEvent(&enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        tree.dragMoveEvent(&move);
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        tree.dropEvent(&drop);
        dropAction = drop.dropAction();
    }

    HandledTree tree;
    Qt::DropAction dropAction = Qt::MoveAction;
};

TEST_F(DragTree, MovingATopLevelRowReportsTheMoveAndReorders)
{
    struct Case
    {
        int from;
        int to;
        QStringList after;
    };
    const Case cases[] = {
        {0, 2, {"B", "C", "A", "D"}},
        {3, 0, {"D", "A", "B", "C"}},
        {1, 3, {"A", "C", "D", "B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // Back to A, B, C, D with B's child under B.
        while (tree.topLevelItemCount())
            delete tree.takeTopLevelItem(0);
        for (const char *name : {"A", "B", "C", "D"})
            tree.addTopLevelItem(new QTreeWidgetItem(QStringList{QLatin1String(name)}));
        tree.topLevelItem(1)->addChild(new QTreeWidgetItem(QStringList{QStringLiteral("B.1")}));
        tree.expandAll();

        QSignalSpy moved(&tree, &QDragTreeWidget::itemMoved);
        QTreeWidgetItem *dragged = tree.topLevelItem(c.from);
        tree.setCurrentItem(dragged);
        dragCurrentOnto(tree.topLevelItem(c.to));
        ASSERT_EQ(moved.size(), 1);
        EXPECT_EQ(moved[0][0].toInt(), c.from);
        EXPECT_EQ(moved[0][1].toInt(), c.to);
        EXPECT_EQ(rows(), c.after);
        EXPECT_EQ(tree.currentItem(), dragged);
        // The moved row keeps its own children and nothing else.
        EXPECT_EQ(tree.topLevelItem(c.after.indexOf(QStringLiteral("B")))->childCount(), 1);
        // The drag must not remove the source rows once it ends.
        EXPECT_NE(dropAction, Qt::MoveAction);
    }
}

TEST_F(DragTree, AChildRowOrADropOnItsOwnRowMovesNothing)
{
    QTreeWidgetItem *child = tree.topLevelItem(1)->child(0);
    struct Case
    {
        const char *what;
        QTreeWidgetItem *dragged;
        QTreeWidgetItem *target;
    };
    const Case cases[] = {
        {"child row onto a top-level row", child, tree.topLevelItem(3)},
        {"top-level row onto a child row", tree.topLevelItem(0), child},
        {"row onto itself", tree.topLevelItem(2), tree.topLevelItem(2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy moved(&tree, &QDragTreeWidget::itemMoved);
        tree.setCurrentItem(c.dragged);
        dragCurrentOnto(c.target);
        EXPECT_EQ(moved.size(), 0);
        EXPECT_EQ(rows(), (QStringList{"A", "B", "C", "D"}));
        EXPECT_EQ(tree.topLevelItem(1)->childCount(), 1);
    }
}

} // namespace
