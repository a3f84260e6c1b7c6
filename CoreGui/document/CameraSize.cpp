/*
 * Turns the stored sides of a camera's calibration size into ints and drops the pair from a device
 * when one of them is unusable. dropCameraSizeOutOfRange puts each stored value through
 * cameraSizeSide, adds a warning for each refused one, and removes the keys only after both were
 * looked at.
 */
#include "document/CameraSize.h"

#include "document/DeviceDefinition.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonValue>

#include <cmath>

namespace {

const char *const kSideKeys[] = {"cameraSizeX", "cameraSizeY"};

} // namespace

bool cameraSizeSide(const QJsonValue &value, int &side)
{
    if (!value.isDouble()) {
        side = 0;
        return true;
    }
    const double read = value.toDouble();
    // Compared before the conversion: converting a double beyond int is undefined.
    if (!std::isfinite(read) || read < 0.0 || read >= double(kMaxCameraSide) + 1.0)
        return false;
    // The bound lets 65535.9 through, which is cut to 65535 here; 65536 and -0.5 were refused
    // above.
    side = int(read);
    return true;
}

void dropCameraSizeOutOfRange(DeviceDefinition &device)
{
    bool refused = false;
    for (const char *key : kSideKeys) {
        const QJsonValue v = device.Settings.value(QLatin1String(key));
        int side = 0;
        // An absent key reads as an undefined value, which is no number, so it gives 0 and is
        // accepted.
        if (cameraSizeSide(v, side))
            continue;
        refused = true;
        const QString name = device.DisplayName.isEmpty() ? device.Name : device.DisplayName;
        device.readWarnings.append(
            QCoreApplication::translate("DeviceDefinition",
                                        "The device '%1' has a %2 of %3, outside 0 to %4 pixels: its "
                                        "camera calibration size is not used.")
                .arg(name, QString::fromLatin1(key), QString::number(v.toDouble(), 'g', 6))
                .arg(kMaxCameraSide));
        qWarning().noquote() << device.readWarnings.constLast();
    }
    // A size is a pair: one side alone would rescale by a ratio to nothing.
    if (refused) {
        for (const char *key : kSideKeys)
            device.Settings.remove(QLatin1String(key));
    }
}
