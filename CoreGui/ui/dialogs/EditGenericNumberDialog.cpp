/*
 * Builds the number prompt around a spin box that takes its limits and start value as float, holds
 * them as double and hands the result back as float.
 */
#include "ui/dialogs/EditGenericNumberDialog.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Millimetre offsets and the like: three places are finer than any machine moves.
constexpr int kDecimals = 3;
constexpr double kStep = 0.1;

} // namespace

EditGenericNumberDialog::EditGenericNumberDialog(QWidget *parent, const QString &title, const QString &labelText,
                                                 float minimum, float maximum, float value)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("EditGenericNumberDialog"));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    label = new QLabel(labelText, this);
    spinBox = new QDoubleSpinBox(this);
    spinBox->setObjectName(QStringLiteral("spinBox"));
    // Must come before the range and the value, which the box rounds to its current places: with
    // the default of two, 1.234 would be stored as 1.23.
    spinBox->setDecimals(kDecimals);
    spinBox->setSingleStep(kStep);
    // Set before the value, since setValue clamps to the current range; under the default one,
    // starting at 0, -5 would become 0.
    spinBox->setRange(minimum, maximum);
    spinBox->setValue(value);
    label->setBuddy(spinBox);
    row->addWidget(label);
    row->addWidget(spinBox, 1);
    layout->addLayout(row);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    spinBox->selectAll();
}

float EditGenericNumberDialog::value() const
{
    // Reads the box whatever the outcome, so after Cancel this is still the edited number.
    return float(spinBox->value());
}
