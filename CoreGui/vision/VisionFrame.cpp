#include "vision/VisionFrame.h"

#include "vision/VisionImageConversion.h"

VisionFrameData::~VisionFrameData()
{
    if (onRelease)
        onRelease(this);
    // The members (decoders, matrix, image, planes) go in reverse order of declaration.
}

void VisionFrameData::decodeImageLocked()
{
    if (!toImage)
        return;
    image = toImage(this);
    toImage = nullptr;
}

QImage VisionFrameData::getImage()
{
    QMutexLocker lock(&mutex);
    decodeImageLocked();
    return image;
}

cv::Mat VisionFrameData::getMat()
{
    QMutexLocker lock(&mutex);
    if (toMat) {
        mat = toMat(this);
        toMat = nullptr;
    }
    if (mat.empty()) {
        decodeImageLocked();
        if (!image.isNull())
            mat = qImageToMat(image, false);
    }
    return mat;
}
