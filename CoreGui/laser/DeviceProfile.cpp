#include "laser/DeviceProfile.h"

#include <QStringList>

void DeviceProfile::splitPath()
{
    // Empty parts count: "Acme/" names vendor Acme and an empty model.
    const QStringList parts = key.split(QLatin1Char('/'));
    vendor = key.isEmpty() ? QString() : parts.at(0);
    if (parts.size() >= 2)
        model = parts.at(1);
}
