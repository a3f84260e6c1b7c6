#include "vision/VisionStreamer.h"

void VisionStreamer::Stop()
{
    std::function<void()> detach = std::move(stopFn);
    stopFn = nullptr;
    if (detach)
        detach();
}
