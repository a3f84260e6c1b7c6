/*
 * Builds preset widgets for the rotary forms, giving each its object name and handing back a
 * pointer; the Qt parent passed in owns the widget.
 */
#include "ui/rotary/RotaryFormParts.h"

#include "core/InterfaceTables.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPixmap>
#include <QSizePolicy>

namespace {

constexpr int kPictureMaxHeight = 192;
constexpr int kNoWidthLimit = 16777215; // QWIDGETSIZE_MAX

} // namespace

namespace rotaryform {

QCheckBox *switchBox(QWidget *parent, const char *name)
{
    auto *box = named(new QCheckBox(parent), name);
    box->setStyleSheet(SwitchStyleSheet);
    return box;
}

QDoubleSpinBox *numberBox(QWidget *parent, const char *name, int decimals, double max, double step,
                          double value)
{
    auto *box = named(new QDoubleSpinBox(parent), name);
    box->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    // Decimals and range come before the value, because setValue rounds to the one and clips to
    // the other. A new QDoubleSpinBox ends at 99.99, so a value of 360 set first would be cut to
    // 99.99.
    box->setDecimals(decimals);
    box->setRange(0.0, max);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}

QLabel *kindPicture(QWidget *parent)
{
    auto *label = named(new QLabel(parent), "lblRotaryImage");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    label->setSizePolicy(policy);
    label->setMaximumSize(kNoWidthLimit, kPictureMaxHeight);
    label->setPixmap(QPixmap(QStringLiteral(":/res/graphics/ChuckRotary.png")));
    label->setScaledContents(false);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace rotaryform
