#pragma once
// The cut-type chooser in a row of the cut-layer list. A change is one undo step on the row's
// layer; the wheel scrolls the list instead of changing the type. The list owns the box.

#include <QComboBox>

class QTreeWidgetItem;

class CutComboBox : public QComboBox
{
    Q_OBJECT

public:
    CutComboBox(QTreeWidgetItem *item, int column, QWidget *parent = nullptr);

    bool blocked = true; // set while the list sets the box up or mirrors its layer
    QTreeWidgetItem *item;
    int column;

public slots:
    void changeItem(int index);

protected:
    // A turning wheel over a list full of these boxes must scroll the list, not retype layers.
    void wheelEvent(QWheelEvent *event) override;
};
