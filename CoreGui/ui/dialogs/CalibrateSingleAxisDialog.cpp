/*
 * Keeps the adjusted value in step with its three inputs: each setter or slot stores its number
 * and calls recompute().
 */
#include "ui/dialogs/CalibrateSingleAxisDialog.h"

#include "ui/dialogs/Ui_CalibrateSingleAxisDialog.h"

#include <QDoubleSpinBox>
#include <QLabel>

CalibrateSingleAxisDialog::CalibrateSingleAxisDialog(QWidget *parent)
    : QDialog(parent), form(new Ui_CalibrateSingleAxisDialog)
{
    form->setupUi(this);
    form->lblTitle->clear();
}

CalibrateSingleAxisDialog::~CalibrateSingleAxisDialog()
{
    delete form;
}

void CalibrateSingleAxisDialog::SetTitleText(const QString &text)
{
    form->lblTitle->setText(text);
}

void CalibrateSingleAxisDialog::SetCurrent(double value)
{
    current = value;
    form->sbCurrent->setValue(value);
    recompute();
}

void CalibrateSingleAxisDialog::on_sbRequested_valueChanged(double arg1)
{
    requested = arg1;
    recompute();
}

void CalibrateSingleAxisDialog::on_sbMeasured_valueChanged(double arg1)
{
    measured = arg1;
    recompute();
}

void CalibrateSingleAxisDialog::recompute()
{
    // A requested 100, measured 98 and current 50 give about 51.02. adjusted() returns this
    // unrounded number, whatever precision the box shows.
    m_adjusted = measured != 0.0 ? requested / measured * current : 0.0;
    form->sbAdjusted->setValue(m_adjusted);
}
