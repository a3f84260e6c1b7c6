#pragma once
// A device setting read with a fall-back: the value when the device holds the key with the
// right type, else `fallback` (also without a device).

#include "document/DeviceDefinition.h"

#include <QLatin1String>

#include <cstdint>

inline bool deviceBool(const DeviceDefinition *device, const char *key, bool fallback)
{
    bool value = fallback;
    if (device)
        device->getBool(QLatin1String(key), value);
    return value;
}

inline int32_t deviceInt(const DeviceDefinition *device, const char *key, int32_t fallback)
{
    int32_t value = fallback;
    if (device)
        device->getInt(QLatin1String(key), value);
    return value;
}

inline float deviceFloat(const DeviceDefinition *device, const char *key, float fallback)
{
    float value = fallback;
    if (device)
        device->getFloat(QLatin1String(key), value);
    return value;
}
