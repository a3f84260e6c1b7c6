#include "vision/VisionWorker.h"

bool VisionWorker::offerFrame(int mode, const VisionFrame &frame)
{
    if (framesInFlight.load() >= maxFramesInFlight)
        return false;
    ++framesInFlight;
    emit frameReady(mode, frame);
    return true;
}

void VisionWorker::frameReturned()
{
    int inFlight = framesInFlight.load();
    while (inFlight > 0 && !framesInFlight.compare_exchange_weak(inFlight, inFlight - 1)) {
    }
}
