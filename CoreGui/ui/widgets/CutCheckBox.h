#pragma once
// A check box in a cell of the cut-layer list. Each change the user makes is one undo step on
// the row's layer; the list owns the box through the cell's container.

#include <QCheckBox>

class QTreeWidgetItem;

class CutCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    CutCheckBox(QTreeWidgetItem *item, int column, QWidget *parent = nullptr);

    bool blocked = true; // set while the list sets the box up or mirrors its layer
    QTreeWidgetItem *item;
    int column;

public slots:
    void checkChanged(int state);
};
