/*
 * Recalculates both galvo scales whenever the new field size is edited, and shows the result. The
 * slot limits the value, derives the scales from the untouched current ones, and hands over to
 * updateFields().
 */
#include "ui/dialogs/CalibrateGalvoFieldDialog.h"

#include "ui/dialogs/Ui_CalibrateGalvoFieldDialog.h"

#include <QDoubleSpinBox>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// A field never shrinks below this, whatever the box holds.
constexpr float kSmallestField = 1.0f;
constexpr double kPercent = 100.0;

} // namespace

CalibrateGalvoFieldDialog::CalibrateGalvoFieldDialog(QWidget *parent)
    : QDialog(parent), form(new Ui_CalibrateGalvoFieldDialog)
{
    form->setupUi(this);
}

CalibrateGalvoFieldDialog::~CalibrateGalvoFieldDialog()
{
    delete form;
}

void CalibrateGalvoFieldDialog::on_sbNewField_valueChanged(double value)
{
    // The lower limit is applied last, so it wins even over a smaller maximumField.
    newField = std::max(std::min(float(value), maximumField), kSmallestField);
    // Going from a field of 100 to 110 turns a scale of 0.5 into 0.55, shown as 55.
    newGalvo1Scale = newField / currentField * galvo1Scale;
    newGalvo2Scale = newField / currentField * galvo2Scale;
    updateFields();
}

void CalibrateGalvoFieldDialog::updateFields()
{
    {
        const QSignalBlocker block(form->sbNewField);
        form->sbNewField->setValue(newField);
    }
    form->sbCurrentField->setValue(currentField);
    form->sbG1Scale->setValue(double(newGalvo1Scale) * kPercent);
    form->sbG2Scale->setValue(double(newGalvo2Scale) * kPercent);
}
