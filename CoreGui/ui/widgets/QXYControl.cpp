/*
 * Lays out two numeric fields with labels and turns each field's commit into a call on one
 * listener. Both fields get the same range, unit mode and widest text, so they behave as a pair,
 * while their values stay separate. Ranges should be given before values, since a field clamps
 * what it is given. Values set from code go straight to the fields and do not reach the listener.
 */
#include "ui/widgets/QXYControl.h"

#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/QXYControlChange.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
constexpr int kLayoutSpacing = 4;
} // namespace

QXYControl::QXYControl(QWidget *parent, QXYControlChange *owner) : QWidget(parent), owner(owner)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kLayoutSpacing);
    xLabel = new QLabel(QStringLiteral("X"), this);
    xField = new QNumEntry(this);
    yLabel = new QLabel(QStringLiteral("Y"), this);
    yField = new QNumEntry(this);
    unitsLabel = new QLabel(this);
    for (QNumEntry *field : {xField, yField})
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    xLabel->setBuddy(xField);
    yLabel->setBuddy(yField);
    layout->addWidget(xLabel);
    layout->addWidget(xField);
    layout->addWidget(yLabel);
    layout->addWidget(yField);
    layout->addWidget(unitsLabel);
    setTabOrder(xField, yField);
    // Giving the focus to the control as a whole puts the cursor into the X field.
    setFocusProxy(xField);
    connect(xField, &QNumEntry::valueCommitted, this, [this](double v) { report(true, v); });
    connect(yField, &QNumEntry::valueCommitted, this, [this](double v) { report(false, v); });
}

void QXYControl::setOwner(QXYControlChange *newOwner)
{
    owner = newOwner;
}

void QXYControl::report(bool isX, double value)
{
    // Without a listener the commit is dropped here, but the field keeps its new value.
    if (owner)
        owner->xyControlChanged(this, isX, float(value));
}

void QXYControl::setRange(float min, float max, float step, int decimals, int unitMode)
{
    xField->setRange(min, max, step, decimals, unitMode);
    yField->setRange(min, max, step, decimals, unitMode);
}

void QXYControl::setUnitMode(int unitMode)
{
    xField->setUnitMode(unitMode);
    yField->setUnitMode(unitMode);
}

void QXYControl::setValues(float x, float y, int unitKind)
{
    // With the fields in millimetres, x = 2 given in inches is shown as 50.8, provided the range
    // allows it.
    xField->setValueInUnits(x, unitKind);
    yField->setValueInUnits(y, unitKind);
}

void QXYControl::setValue(float value, int axis)
{
    if (axis == kAxisX)
        xField->setValue(value);
    else if (axis == kAxisY)
        yField->setValue(value);
}

float QXYControl::value(int axis) const
{
    // Any axis other than 0 reads Y, whereas setValue ignores an axis that is neither 0 nor 1.
    return float(axis == kAxisX ? xField->value() : yField->value());
}

void QXYControl::setLabels(const QString &xText, const QString &yText)
{
    xLabel->setText(xText);
    yLabel->setText(yText);
}

void QXYControl::setUnitsText(const QString &text)
{
    unitsLabel->setText(text);
}

void QXYControl::setWidestText(const QString &text)
{
    xField->setWidestText(text);
    yField->setWidestText(text);
}
