#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Lays its widgets out left to right in rows, starting a new row when the next one would pass
// the right edge, like words in a paragraph; its height therefore depends on its width. Items
// keep their size hints: nothing is stretched. A negative margin or spacing means the style's.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(int margin = -1, int horizontalSpacing = -1, int verticalSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

    int horizontalSpacing() const;
    int verticalSpacing() const;

private:
    // Walks the items over rect, placing them when place is set; the height used.
    int layoutPass(const QRect &rect, bool place) const;
    int styleSpacing(QStyle::PixelMetric metric) const;

    QList<QLayoutItem *> items;
    int hSpacing;
    int vSpacing;
};
