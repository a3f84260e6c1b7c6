#pragma once
// A tree widget whose top-level rows the user reorders by dragging (the cut-layer list). It
// moves the row itself and reports the move; rows below the top level never move.

#include <QPersistentModelIndex>
#include <QTreeWidget>

class QDragTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit QDragTreeWidget(QWidget *parent = nullptr);

signals:
    // A top-level row moved from index `from` to index `to` (indices before the move).
    void itemMoved(int from, int to);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The row that was current when the drag came in. Persistent, so that a list rebuilt
    // during the drag leaves it invalid instead of dangling.
    QPersistentModelIndex m_dragged;
};
