#pragma once
// The offset dialog: direction, corners, distance and the four output options of Offset
// Shapes, read from the preferences and written back by storeSettings. The main window runs
// it as its modeless dialog and owns it; the offset itself runs when it closes.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;

class OffsetDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OffsetDialog(QWidget *parent);

    // Writes the fields into the "Offset…" preferences.
    void storeSettings();

    QComboBox *cbDirection = nullptr; // 0 outward, 1 inward, 2 both
    QComboBox *cbCorners = nullptr;   // 0 rounded, 1 square, 2 miter
    QDoubleSpinBox *sbDistance = nullptr;
    QCheckBox *cbOuterOnly = nullptr;
    QCheckBox *cbSelectOutput = nullptr;
    QCheckBox *cbDeleteOriginals = nullptr;
    QCheckBox *cbOptimizeOutput = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
