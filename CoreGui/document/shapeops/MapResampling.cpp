/*
 * Sizes the output of an image map, allocates its canvas and wraps finished pixels in an image
 * shape. planCanvas bounds the mapped points, has planOutput choose one scale for both axes,
 * allocates, and rewrites the points into output pixels. resultShape needs that same plan
 * afterwards, since its box and pixel counts give physical size and position. Nothing is kept
 * between calls: plan and source pixels travel in the caller's structs.
 */
#include "document/shapeops/MapResampling.h"

#include "core/LogHandler.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/BitmapShape.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace mapresampling {

namespace {

double cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Sizes beyond this are not converted to int at all (the budget refuses them anyway).
constexpr double kMaxSide = 1e9;
constexpr double kMmPerMetre = 1000.0;
// A resolution an int holds; only a sub-micrometre box comes near it.
constexpr double kMaxDotsPerMetre = 2e9;

int dotsPerMetre(int pixels, double extentMm)
{
    // 1000 pixels over 50 mm give 20000. The clamp comes before the rounding so that the value
    // fits an int and never drops to 0.
    const double dpm = pixels / (extentMm / kMmPerMetre);
    return int(std::lround(std::clamp(dpm, 1.0, kMaxDotsPerMetre)));
}

} // namespace

double quadArea2(QPointF a, QPointF b, QPointF c, QPointF d)
{
    const QPointF p[4] = {a, b, c, d};
    bool left = false;
    bool right = false;
    for (int i = 0; i < 4; ++i) {
        // The sign tells which way the outline turns at corner i. A zero turn (collinear or
        // coinciding corners) sets neither flag, so it causes no exchange by itself.
        const double turn = cross(p[i] - p[(i + 3) % 4], p[(i + 1) % 4] - p[i]);
        left = left || turn > 0.0;
        right = right || turn < 0.0;
    }
    // For (1,0), (0,0), (1,1), (0,1) the turns are mixed. Unexchanged, the two lobes would cancel
    // to 0; with a and b exchanged the sum is 2, twice the unit square.
    const QPointF q[4] = {left && right ? b : a, left && right ? a : b, c, d};
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
        sum += cross(q[i], q[(i + 1) % 4]);
    return std::fabs(sum);
}

bool planOutput(const char *prefix, int srcWidth, int srcHeight, double destArea, const QRectF &box,
                OutputPlan &plan)
{
    if (!(std::isfinite(destArea) && destArea > 0.0)) {
        qWarning() << prefix << "the map folds the image flat (destination area" << destArea
                   << "), no image made";
        return false;
    }
    // The factor 2 matches destArea being twice the area. 200 x 100 pixels onto 50 x 25 mm:
    // sqrt(20000 * 2 / 2500) = 4 pixels per mm, so the box gives 200 x 100 again.
    const double scale = std::sqrt(double(srcWidth) * double(srcHeight) * 2.0 / destArea);
    const double w = scale * box.width();
    const double h = scale * box.height();
    if (!(std::isfinite(w) && std::isfinite(h) && w < kMaxSide && h < kMaxSide)) {
        qWarning() << prefix << "output size" << w << "x" << h << "is not finite, no image made";
        return false;
    }
    // The plan is written before the last two checks, so after a false return its contents must
    // not be used.
    plan.scale = scale;
    plan.box = box;
    plan.width = int(std::lround(w));
    plan.height = int(std::lround(h));
    if (plan.width < 1 || plan.height < 1) {
        qWarning() << prefix << "output size" << plan.width << "x" << plan.height
                   << "is empty, no image made";
        return false;
    }
    // Multiplied as doubles because two sides that each fit an int can have a product that does
    // not.
    if (double(plan.width) * double(plan.height) > kMaxOutputPixels) {
        qWarning() << prefix << "output size" << plan.width << "x" << plan.height
                   << "is over the image budget, no image made";
        return false;
    }
    return true;
}

QImage transparentCanvas(const char *prefix, const OutputPlan &plan)
{
    QImage out(plan.width, plan.height, QImage::Format_ARGB32);
    if (out.isNull()) {
        qWarning() << prefix << "no memory for a" << plan.width << "x" << plan.height
                   << "image, no image made";
        return out;
    }
    // Not filled here: each worker clears its own rows, so the pages are touched in parallel.
    return out;
}

bool takeSource(const char *prefix, const QImage *image, SourcePixels &out)
{
    if (!image || image->isNull() || image->width() < 1 || image->height() < 1) {
        qWarning() << prefix << "the image has no pixels, no image made";
        return false;
    }
    out.grey = image->format() == QImage::Format_Grayscale8;
    if (out.grey || image->format() == QImage::Format_ARGB32)
        out.image = *image;
    else
        out.image = image->convertToFormat(QImage::Format_ARGB32);
    if (out.image.isNull()) {
        qWarning() << prefix << "no memory to convert the image, no image made";
        return false;
    }
    // Taken from out.image, not from the caller's image, so the pointer stays valid as long as
    // that copy is held. constBits avoids the deep copy that bits could trigger.
    out.bits = out.image.constBits();
    out.stride = out.image.bytesPerLine();
    out.width = out.image.width();
    out.height = out.image.height();
    return true;
}

BitmapShape *resultShape(const BitmapShape &source, const QImage &output, const OutputPlan &plan)
{
    QImage placed = output;
    // Each axis gets its own resolution because width and height were rounded separately.
    placed.setDotsPerMeterX(dotsPerMetre(plan.width, plan.box.width()));
    placed.setDotsPerMeterY(dotsPerMetre(plan.height, plan.box.height()));
    auto *shape = new BitmapShape;
    shape->cutSetting = source.cutSetting;
    shape->reserved = source.reserved;
    if (!shape->setImage(placed, false, false, true)) {
        delete shape;
        return nullptr;
    }
    const QPointF centre = plan.box.center();
    shape->setTransform(Matrix2x3().setTranslation(Point2::fromQPointF(centre)));
    return shape;
}

void logPlan(int srcWidth, int srcHeight, double destArea, const OutputPlan &plan)
{
    if (!fileLoggingOn)
        return;
    qDebug() << "Src area:" << double(srcWidth) * double(srcHeight) << "Dest area:" << destArea
             << "scale:" << plan.scale;
    qDebug().nospace() << "srcSize: " << srcWidth << "x" << srcHeight << " dstSize: " << plan.width
                       << "x" << plan.height;
}

QImage planCanvas(const char *prefix, int srcWidth, int srcHeight, double destArea, QPointF *points, size_t count,
                  OutputPlan &plan)
{
    if (count == 0)
        return QImage();
    // Starting from the first point rather than 0 keeps the origin out of the bounds.
    double minX = points[0].x();
    double maxX = minX;
    double minY = points[0].y();
    double maxY = minY;
    for (size_t i = 0; i < count; ++i) {
        minX = std::min(minX, points[i].x());
        maxX = std::max(maxX, points[i].x());
        minY = std::min(minY, points[i].y());
        maxY = std::max(maxY, points[i].y());
    }
    if (!planOutput(prefix, srcWidth, srcHeight, destArea, QRectF(QPointF(minX, minY), QPointF(maxX, maxY)), plan))
        return QImage();
    logPlan(srcWidth, srcHeight, destArea, plan);
    QImage output = transparentCanvas(prefix, plan);
    if (output.isNull())
        return output;
    // Reached only on success; after a failure the points are still in millimetres. With minX 10
    // and scale 4, x = 22.5 becomes 50. As the canvas size is rounded, the farthest points can lie
    // up to half a pixel outside it.
    for (size_t i = 0; i < count; ++i)
        points[i] = (points[i] - QPointF(minX, minY)) * plan.scale;
    return output;
}

} // namespace mapresampling
