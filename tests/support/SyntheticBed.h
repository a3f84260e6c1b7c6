#pragma once
// A laser bed seen through a known lens and a known alignment: round black marks at known
// millimetre positions on a light bed, rendered into the photo a fixed camera takes of it, with
// the camera data (lens and inverse perspective) that undo both. The bed's y axis points up,
// as the design view's does; the photo's rows run down. Header only; needs OpenCV's calib3d.

#include "document/DeviceDefinition.h"

#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QPointF>
#include <QSize>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include <cmath>
#include <vector>

namespace testsupport {

struct SyntheticBed
{
    QSize frame{1296, 972};
    float bedWidth = 300.0f;
    float bedHeight = 200.0f;
    double markRadiusMm = 2.5;
    QList<QPointF> marks{{30, 30}, {150, 100}, {270, 170}, {50, 165}, {255, 40}};
    // Photo pixels (after lens correction) to workspace pixels.
    cv::Matx33d perspective{1.04, 0.025, -18.0, 0.015, 1.03, -12.0, 1.2e-5, 1.8e-5, 1.0};
    cv::Matx33d lens{1100.0, 0.0, 648.0, 0.0, 1100.0, 486.0, 0.0, 0.0, 1.0};
    std::vector<double> distortion{-0.08, 0.02, 0.0, 0.0, 0.0};

    // The overlay's pixels per metre and workspace placement for this frame at map scale 1.
    double pixelsPerMetre() const { return frame.width() / 2592.0 * 5800.0; }
    int workspaceWidth() const { return int(std::ceil(bedWidth * pixelsPerMetre() / 1000.0)) & ~1; }
    int workspaceHeight() const { return int(std::ceil(bedHeight * pixelsPerMetre() / 1000.0)) & ~1; }
    int workspaceX() const { return (frame.width() - workspaceWidth()) / 2; }
    int workspaceY() const { return (frame.height() - workspaceHeight()) / 2; }

    // Workspace pixel to bed millimetres (y up).
    QPointF bedPoint(double u, double v) const
    {
        const double ppmm = pixelsPerMetre() / 1000.0;
        return {(u - workspaceX()) / ppmm, bedHeight - (v - workspaceY()) / ppmm};
    }

    // The photo as the camera delivers it, ARGB32: each pixel traced back through the lens
    // and the alignment to the bed.
    QImage photo() const
    {
        const int w = frame.width(), h = frame.height();
        std::vector<cv::Point2f> raw;
        raw.reserve(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                raw.emplace_back(float(x), float(y));
        std::vector<cv::Point2f> straight;
        const cv::Mat k(lens);
        cv::undistortPoints(raw, straight, k, cv::Mat(distortion), cv::noArray(), k);
        QImage image(w, h, QImage::Format_ARGB32);
        const double r2 = markRadiusMm * markRadiusMm;
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const cv::Point2f p = straight[size_t(y) * size_t(w) + size_t(x)];
                const cv::Vec3d q = perspective * cv::Vec3d(p.x, p.y, 1.0);
                const QPointF bed = bedPoint(q[0] / q[2], q[1] / q[2]);
                int grey = 210 + ((int(std::floor(bed.x() / 10)) + int(std::floor(bed.y() / 10))) & 1) * 20;
                for (const QPointF &m : marks) {
                    const double dx = bed.x() - m.x(), dy = bed.y() - m.y();
                    if (dx * dx + dy * dy <= r2)
                        grey = 0;
                }
                line[x] = qRgb(grey, grey, grey);
            }
        }
        return image;
    }

    // The camera data of the lens and the alignment, values in column order.
    void storeCameraData(DeviceDefinition &device) const
    {
        const auto columns = [](const cv::Matx33d &m) {
            QJsonArray a;
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    a.append(m(r, c));
            return a;
        };
        QJsonArray d;
        for (double v : distortion)
            d.append(v);
        device.Width = bedWidth;
        device.Height = bedHeight;
        device.Settings.insert(QStringLiteral("cameraSizeX"), frame.width());
        device.Settings.insert(QStringLiteral("cameraSizeY"), frame.height());
        device.Settings.insert(QStringLiteral("cameraIsFisheye"), false);
        device.Settings.insert(QStringLiteral("cameraMatrix"), columns(lens));
        device.Settings.insert(QStringLiteral("distortionMatrix"), d);
        device.Settings.insert(QStringLiteral("inversePerspective"), columns(perspective));
        device.Settings.insert(QStringLiteral("mapScale"), 1.0);
    }
};

} // namespace testsupport
