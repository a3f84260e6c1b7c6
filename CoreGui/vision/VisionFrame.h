#pragma once
// One captured camera frame. The producing worker builds a VisionFrameData on the heap and
// hands it out as VisionFrame handles; copies share it, and when the last copy goes the data's
// onRelease gives the buffer back to the worker. Decoding is lazy, cached and may be asked for
// from any thread.

#include <QImage>
#include <QMetaType>
#include <QMutex>
#include <QSize>

#include <opencv2/core/mat.hpp>

#include <functional>
#include <memory>
#include <vector>

// One plane of raw pixel data, in the capture source's buffer (not owned).
struct VisionPlane
{
    QSize size;
    uchar *data = nullptr; // valid until the frame's ref has been given back
    int bytesPerLine = 0;
    int byteCount = 0; // for a JPEG frame, the length of the JPEG data
};

using VisionPlaneList = std::vector<VisionPlane>;

class VisionFrameData
{
public:
    VisionFrameData() = default;
    ~VisionFrameData();
    VisionFrameData(const VisionFrameData &) = delete;
    VisionFrameData &operator=(const VisionFrameData &) = delete;

    // Each runs its decoder at most once and returns the cache afterwards. getMat falls back
    // to an 8-bit grey matrix of the image when there is no matrix decoder or it gave nothing.
    QImage getImage();
    cv::Mat getMat();

    QSize size;
    VisionPlaneList planes;
    void *ref = nullptr; // the worker's token for the buffer, handed back through accepted()
    QImage image;        // a source that decodes by itself stores its image here
    cv::Mat mat;
    std::function<QImage(VisionFrameData *)> toImage;
    std::function<cv::Mat(VisionFrameData *)> toMat;
    // Run by the destructor, on whatever thread drops the last copy: it may only post work.
    std::function<void(VisionFrameData *)> onRelease;
    QMutex mutex; // guards the lazy decoding

private:
    void decodeImageLocked();
};

class VisionFrame
{
public:
    VisionFrame() = default;
    explicit VisionFrame(std::shared_ptr<VisionFrameData> frameData) : data(std::move(frameData)) {}

    std::shared_ptr<VisionFrameData> data;
};

Q_DECLARE_METATYPE(VisionFrame)
Q_DECLARE_METATYPE(VisionPlane)
Q_DECLARE_METATYPE(VisionPlaneList)
