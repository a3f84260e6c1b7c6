#include "ui/widgets/QDragTreeWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>

QDragTreeWidget::QDragTreeWidget(QWidget *parent) : QTreeWidget(parent) {}

void QDragTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    m_dragged = currentIndex().siblingAtColumn(0);
    QTreeWidget::dragEnterEvent(event);
}

void QDragTreeWidget::dropEvent(QDropEvent *event)
{
    const QModelIndex source = m_dragged;
    m_dragged = QPersistentModelIndex();
    const QModelIndex target = indexAt(event->position().toPoint());

    // The move is done here, not by the view: the view's own move would also take child rows
    // and, for an accepted move, remove the dragged rows once the drag ends. Ignoring the
    // action keeps the drag from removing anything afterwards.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();

    if (!source.isValid() || !target.isValid() || source.parent().isValid() ||
        target.parent().isValid())
        return;
    const int from = source.row();
    const int to = target.row();
    if (from == to)
        return;

    QTreeWidgetItem *item = takeTopLevelItem(from);
    insertTopLevelItem(to, item);
    setCurrentItem(item);
    emit itemMoved(from, to);
}
