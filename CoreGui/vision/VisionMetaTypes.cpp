#include "vision/VisionMetaTypes.h"

#include "vision/ModeList.h"
#include "vision/VisionCameraSettings.h"
#include "vision/VisionDeviceSource.h"
#include "vision/VisionFrame.h"

#include <QMetaType>
#include <QVideoFrame>

void registerVisionMetaTypes()
{
    // Registering a container type also registers its sequential or associative iterable view.
    qRegisterMetaType<VisionFrame>("VisionFrame");
    qRegisterMetaType<VisionPlane>("VisionPlane");
    qRegisterMetaType<VisionPlaneList>("VisionPlaneList");
    qRegisterMetaType<VisionCameraSettings>("VisionCameraSettings");
    qRegisterMetaType<QVideoFrame>("QVideoFrame");
    qRegisterMetaType<VisionDeviceSource *>("VisionDeviceSource*");
    qRegisterMetaType<ModeList *>("ModeList*");
}
