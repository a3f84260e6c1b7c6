#pragma once
// The widgets both rotary set-up forms build the same way: named objects, the switch-drawn
// check boxes, right-aligned number fields and the kind picture.

#include <QObject>
#include <QString>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QWidget;

namespace rotaryform {

template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QCheckBox *switchBox(QWidget *parent, const char *name);
// Ranges start at 0 in every rotary field.
QDoubleSpinBox *numberBox(QWidget *parent, const char *name, int decimals, double max, double step,
                          double value);
// The rotary kind's picture label: at most 192 pixels high, centred, the chuck shown unscaled.
QLabel *kindPicture(QWidget *parent);

} // namespace rotaryform
