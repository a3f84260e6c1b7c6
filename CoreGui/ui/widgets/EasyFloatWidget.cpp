/*
 * Builds a caption, a spin box and one button per preset, and passes the spin box's changes on as
 * a float signal. Button i belongs to preset i, so a click finds its value by position. The
 * constructor sets no range; UpdateUnits does, and has to run again when the display unit changes.
 */
#include "ui/widgets/EasyFloatWidget.h"

#include "core/AppGlobals.h"
#include "core/DisplayUnits.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr float kRangeMaxMm = 1000.0f;
constexpr float kRangeStepMm = 5.0f;
constexpr int kRangeDecimals = 1;
// The button texts: the shortest form of six significant digits.
constexpr int kPresetDigits = 6;

} // namespace

EasyFloatWidget::EasyFloatWidget(const QString &caption, const QList<float> &presetValues,
                                 Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), presets(presetValues)
{
    spin = new QDoubleSpinBox(this);
    label = new QLabel(caption, this);
    const bool horizontal = orientation == Qt::Horizontal;
    label->setAlignment(horizontal ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    QBoxLayout *layout = horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(this))
                                    : static_cast<QBoxLayout *>(new QVBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(spin);
    for (float value : presets) {
        // The value goes through double, and six digits hide the float's rounding: 0.1f reads
        // "0.1", not 0.100000001.
        auto *button = new QPushButton(QString::number(double(value), 'g', kPresetDigits), this);
        connect(button, &QPushButton::clicked, this, &EasyFloatWidget::_onButtonClicked);
        layout->addWidget(button);
        buttons << button;
    }
    if (!horizontal)
        layout->addStretch();
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this](double value) { emit valueChanged(float(value)); });
}

void EasyFloatWidget::_onButtonClicked()
{
    // Called directly rather than by a button's signal, sender() matches no button, the index is
    // -1 and the field stays as it is.
    const qsizetype at = buttons.indexOf(qobject_cast<QPushButton *>(sender()));
    if (at >= 0 && at < presets.size())
        spin->setValue(double(presets[at]));
}

void EasyFloatWidget::UpdateUnits()
{
    // The range is given in millimetres and shown in the display unit; the value stays.
    const float factor = appGlobals.displayUnits.lengthFactor;
    // With a factor of 0.1, for example, the field runs from 0 to 100 in steps of 0.5.
    DisplayUnits::setupSpinBoxRange(spin, 0.0f, kRangeMaxMm * factor, kRangeStepMm * factor, kRangeDecimals);
}
