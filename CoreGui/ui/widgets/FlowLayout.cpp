/*
 * Places items row by row through one walk, layoutPass, which serves both measuring and placing,
 * so heightForWidth and setGeometry agree on where rows break. The list owns its items from
 * addItem until takeAt hands them out. Spacings are resolved during each walk: the fixed value
 * first, then the parent's, then the item's own style.
 */
#include "ui/widgets/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(int margin, int horizontalSpacing, int verticalSpacing)
    : hSpacing(horizontalSpacing), vSpacing(verticalSpacing)
{
    // -1 leaves the margins to the style of the widget the layout ends up on.
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // Deletes the layout items; a widget behind an item belongs to its parent widget and stays.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    items.append(item);
}

int FlowLayout::count() const
{
    return int(items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // Null past the end is how Qt's own loops over a layout know where to stop, so a bad index
    // must not assert.
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    QLayoutItem *item = items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return layoutPass(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    layoutPass(rect, true);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    // The widest and the tallest minimum among the items, not the size of a row: items of 40x10
    // and 20x30 give 40x30 plus margins. The layout can thus shrink to one item per row.
    QSize size(0, 0);
    for (const QLayoutItem *item : items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowLayout::horizontalSpacing() const
{
    return hSpacing >= 0 ? hSpacing : styleSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return vSpacing >= 0 ? vSpacing : styleSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::styleSpacing(QStyle::PixelMetric metric) const
{
    QObject *owner = parent();
    if (!owner)
        return -1;
    // A layout's parent is either a widget or another layout, so what is not a widget can be cast
    // to QLayout.
    if (owner->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout *>(owner)->spacing();
}

int FlowLayout::layoutPass(const QRect &rect, bool place) const
{
    const QMargins margins = contentsMargins();
    const QRect effective = rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    int x = effective.x();
    int y = effective.y();
    int rowHeight = 0;

    for (QLayoutItem *item : items) {
        int gapX = horizontalSpacing();
        int gapY = verticalSpacing();
        if (const QWidget *widget = item->widget()) {
            // -1 means that neither the constructor nor the parent gave a spacing, so the item's
            // style decides as if between two push buttons.
            if (gapX == -1)
                gapX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                      Qt::Horizontal);
            if (gapY == -1)
                gapY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                      Qt::Vertical);
        } else {
            // A spacer or a nested layout has no style to ask: no gap beside it.
            gapX = qMax(gapX, 0);
            gapY = qMax(gapY, 0);
        }
        const QSize hint = item->sizeHint();
        // nextX includes the gap after the item, so the wrap test takes it off again. Three 40x20
        // items with gaps of 5 in a width of 100 start at x 0 and 45; the third would end at 130,
        // so it moves to x 0, y 25, and the height is 45.
        int nextX = x + hint.width() + gapX;
        // The first item of a row never wraps, however wide it is.
        if (nextX - gapX > effective.right() && rowHeight > 0) {
            x = effective.x();
            y = y + rowHeight + gapY;
            nextX = x + hint.width() + gapX;
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        rowHeight = qMax(rowHeight, hint.height());
    }
    // Taking off rect.y() turns the bottom edge into a height, whatever the rectangle's origin.
    return y + rowHeight - rect.y() + margins.bottom();
}
