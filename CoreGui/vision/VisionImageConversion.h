#pragma once
// The conversions between OpenCV matrices and QImages that all camera code uses, and the
// display names of video pixel formats.

#include <QImage>
#include <QString>
#include <QVideoFrameFormat>

#include <opencv2/core/mat.hpp>

// The caller states the layout: with fourChannel the matrix holds 8-bit B, G, R, A per pixel
// and `out` becomes ARGB32; without it one byte per pixel and `out` becomes Grayscale8.
void matToQImage(const cv::Mat &mat, QImage &out, bool fourChannel);
// With colour: a CV_8UC4 copy of the ARGB32 image, alpha forced to 255; without: CV_8UC1 grey.
cv::Mat qImageToMat(const QImage &image, bool colour);
// "none" for a value outside the table.
QString pixelFormatName(QVideoFrameFormat::PixelFormat format);
