#pragma once
// Shapes, images and control nets for the tests of the mesh deform and the four-corner warp.

#include "core/geometry/Matrix2x3.h"
#include "document/shapeops/DeformMap.h"
#include "document/shapeops/ShapeWarp.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"

#include <QImage>

#include <cmath>
#include <functional>
#include <memory>

namespace meshwarp {

// The net that maps every point of rect to itself: P[4i + j] at i/3, j/3 of the rectangle.
inline void setIdentityNet(DeformMap &map, const Rect2 &rect)
{
    map.sourceRect = rect;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            map.controlPoints[4 * i + j] = {rect.x + rect.width * float(i) / 3.0f,
                                            rect.y + rect.height * float(j) / 3.0f};
}

// The identity net with every control point moved by f.
inline void setNet(DeformMap &map, const Rect2 &rect, const std::function<Point2(Point2)> &f)
{
    setIdentityNet(map, rect);
    for (Point2 &p : map.controlPoints)
        p = f(p);
}

// A net bent into an S along u and bowed along v, still one-to-one.
inline void setBentNet(DeformMap &map, const Rect2 &rect)
{
    setNet(map, rect, [&](Point2 p) {
        const float u = (p.x - rect.x) / rect.width;
        const float v = (p.y - rect.y) / rect.height;
        return Point2(p.x + 0.15f * rect.width * std::sin(3.0f * v) * (1.0f - u),
                      p.y + 0.2f * rect.height * std::sin(6.0f * u) * (0.5f + v));
    });
}

// The warp whose corners are the rectangle's own.
inline void setIdentityCorners(ShapeWarp &warp, const Rect2 &rect)
{
    warp.sourceRect = rect;
    warp.corners[0] = {rect.x, rect.y};
    warp.corners[1] = {rect.x, rect.y + rect.height};
    warp.corners[2] = {rect.x + rect.width, rect.y};
    warp.corners[3] = {rect.x + rect.width, rect.y + rect.height};
}

// A grey image whose value is f(x, y), at dotsPerMetre on both axes.
inline QImage greyImage(int w, int h, int dotsPerMetre, const std::function<int(int, int)> &f)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar(f(x, y) & 0xff);
    img.setDotsPerMeterX(dotsPerMetre);
    img.setDotsPerMeterY(dotsPerMetre);
    return img;
}

// An image shape showing img as it is, placed by transform. Taken with its alpha, so that the
// shape builds no scaled previews: their scaling runs on Qt's thread pool, which would only
// add Qt's own threads to the concurrency test's.
inline std::unique_ptr<BitmapShape> imageShape(const QImage &img, const Matrix2x3 &transform)
{
    auto b = std::make_unique<BitmapShape>();
    b->setImage(img, false, false, true);
    b->setTransform(transform);
    return b;
}

// A circle of four cubics, counter-clockwise from (cx + r, cy).
inline std::unique_ptr<PathShape> circle(float cx, float cy, float r)
{
    const float k = 0.5522847498f * r;
    auto p = std::make_unique<PathShape>();
    const Point2 pts[4] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
    const Point2 out[4] = {{cx + r, cy + k}, {cx - k, cy + r}, {cx - r, cy - k}, {cx + k, cy - r}};
    const Point2 in[4] = {{cx + r, cy - k}, {cx + k, cy + r}, {cx - r, cy + k}, {cx - k, cy - r}};
    for (int i = 0; i < 4; ++i) {
        PathVertex v = PathVertex::at(pts[i]);
        v.setC0(out[i]);
        v.setC1(in[i]);
        p->verts.append(v);
    }
    for (int i = 0; i < 4; ++i)
        p->prims.append(PathPrimitive{PathPrimitive::Cubic, i, (i + 1) % 4});
    return p;
}

inline float maxDifference(const PathVertex &a, const PathVertex &b)
{
    return std::max({std::fabs(a.vx - b.vx), std::fabs(a.vy - b.vy), std::fabs(a.c0x - b.c0x),
                     std::fabs(a.c0y - b.c0y), std::fabs(a.c1x - b.c1x), std::fabs(a.c1y - b.c1y)});
}

// Largest grey difference between two images over the pixels both hold, and the count of
// pixels whose alpha differs.
struct ImageDiff
{
    int maxGrey = 0;
    int alphaMismatches = 0;
};

inline ImageDiff compareGrey(const QImage &ours, const QImage &expected, int border)
{
    ImageDiff d;
    const QImage a = ours.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    for (int y = border; y < std::min(a.height(), b.height()) - border; ++y) {
        for (int x = border; x < std::min(a.width(), b.width()) - border; ++x) {
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            if (qAlpha(pa) != qAlpha(pb))
                ++d.alphaMismatches;
            d.maxGrey = std::max(d.maxGrey, std::abs(qGray(pa) - qGray(pb)));
        }
    }
    return d;
}

} // namespace meshwarp
