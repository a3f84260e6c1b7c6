#pragma once
// The Resize Slots dialog: the size looked for, the size to give, how far a measured size may
// be off, and whether slot widths, slot depths or tab heights are meant. It owns the
// SlotResizer that the slot-resizer tool previews; the main window runs it as its modeless
// tool dialog over the selection and owns it until it closes. GUI thread only.

#include "document/shapeops/SlotResizer.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class Shape;

class SlotResizerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SlotResizerDialog(QWidget *parent);

    // The candidates: the paths and rectangles of the list; the matches follow at once.
    void setShapes(const QList<Shape *> &list);
    // The record the slot-resizer tool draws from; the dialog's.
    SlotResizer *settings() { return &resizer; }
    // Replaces the shapes holding matches by their resized clones as one undo step "Resize
    // Slots". False, with nothing recorded, when nothing matched.
    bool apply();

    QComboBox *cbMode = nullptr; // SlotResizer::Mode
    QDoubleSpinBox *sbSlotSize = nullptr;
    QDoubleSpinBox *sbNewSize = nullptr;
    QDoubleSpinBox *sbTolerance = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

private:
    // The controls into the record, the matches again, and the view redrawn with them.
    void controlsChanged();

    SlotResizer resizer;
};
