#pragma once
// Changes a galvo's field size while the marked size of everything stays the same: both galvo
// scales follow the field in proportion, up to the field at which the larger scale reaches
// 100%. The caller fills the members and the maximum before exec and takes newField and the new
// scales after an accepted exec. GUI thread only.

#include <QDialog>

class Ui_CalibrateGalvoFieldDialog;

class CalibrateGalvoFieldDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CalibrateGalvoFieldDialog(QWidget *parent = nullptr);
    ~CalibrateGalvoFieldDialog() override;

    // Shows the members in the boxes; the new field with the box's signals blocked.
    void updateFields();
    Ui_CalibrateGalvoFieldDialog *ui() const { return form; }

    // Field sizes in the unit of the caller's boxes; scales as fractions (1 = 100%).
    float currentField = 100.0f;
    float newField = 100.0f;
    // The caller sets it before exec; this start value is what a field of 100 at two scales of
    // 1 allows.
    float maximumField = 100.0f;
    float galvo1Scale = 1.0f;
    float newGalvo1Scale = 1.0f;
    float galvo2Scale = 1.0f;
    float newGalvo2Scale = 1.0f;

private slots:
    void on_sbNewField_valueChanged(double value);

private:
    Ui_CalibrateGalvoFieldDialog *form;
};
