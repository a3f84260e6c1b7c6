#pragma once
// Two linked numeric fields (X and Y) with their labels and a unit text, as one control that
// tells its listener about each field the user commits. Owned by its parent widget; the
// listener is not owned and must outlive the control or be cleared. GUI thread only.

#include <QWidget>

class QLabel;
class QNumEntry;
class QXYControlChange;

class QXYControl : public QWidget
{
    Q_OBJECT
public:
    explicit QXYControl(QWidget *parent = nullptr, QXYControlChange *owner = nullptr);

    void setOwner(QXYControlChange *owner);

    // Both fields get the range for `unitMode` (0 metric, 1 imperial, 2 unitless).
    void setRange(float min, float max, float step, int decimals, int unitMode);
    // Both fields switch between millimetre and inch display.
    void setUnitMode(int unitMode);
    // `x` and `y` are in `unitKind` (a unit mode) and are converted to the fields' unit.
    // Reports nothing.
    void setValues(float x, float y, int unitKind);
    // `value` in the field's unit; axis 0 is X, 1 is Y. Reports nothing.
    void setValue(float value, int axis);
    // The committed value of axis 0 (X) or 1 (Y) in the fields' unit.
    float value(int axis) const;

    void setLabels(const QString &xLabel, const QString &yLabel);
    void setUnitsText(const QString &text);
    // Both fields are at least wide enough to show `text` whole (QNumEntry::setWidestText).
    void setWidestText(const QString &text);

    // The two fields, for the Shift+Tab links between controls.
    QNumEntry *xEntry() const { return xField; }
    QNumEntry *yEntry() const { return yField; }

private:
    void report(bool isX, double value);

    QXYControlChange *owner = nullptr;
    QLabel *xLabel = nullptr;
    QLabel *yLabel = nullptr;
    QLabel *unitsLabel = nullptr;
    QNumEntry *xField = nullptr;
    QNumEntry *yField = nullptr;
};
