#include "vision/VisionDeviceSource.h"

#include "vision/VisionDevice.h"

VisionDevice *VisionDeviceSource::deviceById(const QString &id) const
{
    for (VisionDevice *device : devices) {
        if (device->id == id)
            return device;
    }
    return nullptr;
}
