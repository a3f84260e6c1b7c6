#pragma once
// The cut-optimisation settings of a project: the ordered list of order criteria (layer, group,
// priority; an unchecked one is not used) and the planner's switches. Modal; the caller hands
// it the values, reads them back after OK and applies them. GUI thread only.

#include "document/UIPrefs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;

class OptimizationSettingsDialog2 : public QDialog
{
    Q_OBJECT
public:
    explicit OptimizationSettingsDialog2(QWidget *parent = nullptr);

    // Shows the cut-optimisation values of `values`; the overlap distance in mm times lengthFactor.
    void setValues(const UIPrefs &values, float lengthFactor = 1.0f);
    // Writes the shown cut-optimisation values into `values`, nothing else of it.
    void getValues(UIPrefs &values) const;
    bool makeDefault() const;

    // The criterion of each list entry, stored in the entry's user data.
    enum Criterion : int { ByLayer = 0, ByGroup = 1, ByPriority = 2 };

    QListWidget *lwOrder = nullptr;
    QPushButton *pbMoveUp = nullptr;
    QPushButton *pbMoveDown = nullptr;
    QCheckBox *cbInnerToOuter = nullptr;
    QCheckBox *cbByDirection = nullptr;
    QComboBox *cbWhichDirection = nullptr;
    QCheckBox *cbReduceTravel = nullptr;
    QCheckBox *cbHideBacklash = nullptr;
    QCheckBox *cbReduceDirChanges = nullptr;
    QCheckBox *cbChooseCorners = nullptr;
    QCheckBox *cbAllowReverse = nullptr;
    QCheckBox *cbRemoveOverlaps = nullptr;
    QDoubleSpinBox *sbOverlapDist = nullptr;
    QCheckBox *cbOptimalEntryPoint = nullptr;
    QCheckBox *cbMakeDefault = nullptr;

private:
    void moveCurrent(int by);
    void updateEnabled();

    float factor = 1.0f;
};
