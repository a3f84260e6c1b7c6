#pragma once
// The modal editor of one scanning-offset row: a speed and two offsets, shown in the device's
// display units and handed back in mm/s and mm. The caller owns it and reads the row after
// an accepted run. GUI thread only.

#include "document/DeviceDefinition.h"

#include <QDialog>

class QDialogButtonBox;
class QNumEntry;

class ReverseIntervalItemEntry : public QDialog
{
    Q_OBJECT
public:
    explicit ReverseIntervalItemEntry(QWidget *parent = nullptr);

    // The row the fields start from when shown; 100 mm/s and no offsets unless set.
    void setRow(const ReverseInterval &r) { row = r; }
    // After OK: the fields divided by the display factors in force then.
    const ReverseInterval &getRow() const { return row; }

    void accept() override;

    QNumEntry *sbSpeed = nullptr;
    QNumEntry *sbLineShift = nullptr;
    QNumEntry *sbStartAdjust = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    ReverseInterval row{kDefaultSpeed, 0.0f, 0.0f};
    // What the fields showed when the dialog opened, in display units.
    double shownSpeed = 0.0, shownLineShift = 0.0, shownStartAdjust = 0.0;

    static constexpr float kDefaultSpeed = 100.0f;
};
