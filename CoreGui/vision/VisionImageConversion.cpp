#include "vision/VisionImageConversion.h"

#include <array>
#include <cstring>

namespace {
// ARGB32 pixels are 32-bit words 0xAARRGGBB, so alpha is the last byte on a little-endian machine.
constexpr int kAlphaByte = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0;
} // namespace

void matToQImage(const cv::Mat &mat, QImage &out, bool fourChannel)
{
    const int bytesPerPixel = fourChannel ? 4 : 1;
    out = QImage(mat.cols, mat.rows, fourChannel ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
    if (out.isNull())
        return;
    const size_t rowBytes = size_t(mat.cols) * size_t(bytesPerPixel);
    for (int row = 0; row < mat.rows; ++row)
        std::memcpy(out.scanLine(row), mat.data + size_t(row) * mat.step[0], rowBytes);
}

cv::Mat qImageToMat(const QImage &image, bool colour)
{
    if (colour) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        cv::Mat mat(argb.height(), argb.width(), CV_8UC4);
        for (int row = 0; row < argb.height(); ++row) {
            const uchar *src = argb.constScanLine(row);
            uchar *dst = mat.ptr<uchar>(row);
            std::memcpy(dst, src, size_t(argb.width()) * 4);
            for (int x = 0; x < argb.width(); ++x)
                dst[x * 4 + kAlphaByte] = 255;
        }
        return mat;
    }
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    cv::Mat mat(grey.height(), grey.width(), CV_8UC1);
    for (int row = 0; row < grey.height(); ++row)
        std::memcpy(mat.ptr<uchar>(row), grey.constScanLine(row), size_t(grey.width()));
    return mat;
}

QString pixelFormatName(QVideoFrameFormat::PixelFormat format)
{
    static constexpr std::array<const char *, 32> kNames = {
        "Invalid", "ARGB8888", "ARGB8888_Premultiplied", "XRGB8888", "BGRA8888",
        "BGRA8888_Premultiplied", "BGRX8888", "ABGR8888", "XBGR8888", "RGBA8888", "RGBX8888",
        "AYUV", "AYUV_Premultiplied", "YUV420P", "YUV422P", "YV12", "UYVY", "YUYV", "NV12",
        "NV21", "IMC1", "IMC2", "IMC3", "IMC4", "Y8", "Y16", "P010", "P016",
        "SamplerExternalOES", "JPEG", "SamplerRect", "YUV420P10"};
    const int value = int(format);
    if (value < 0 || value >= int(kNames.size()))
        return QStringLiteral("none");
    return QString::fromLatin1(kNames[size_t(value)]);
}
