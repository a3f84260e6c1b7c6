/*
 * Maps the four image corners through the camera's homography onto the bed, cuts the resulting
 * quadrilateral at the four bed edges in turn and takes the bounding box of what is left. A
 * homography that is not a single-channel 3x3 matrix gives an empty polygon, which the footprint
 * answers with the whole bed. Nothing is kept between calls.
 */
#include "vision/CameraAlignment.h"

#include <algorithm>
#include <cmath>

namespace {

// Corners closer to a straight line than this count as folding the footprint.
constexpr float kMinTurn = 1e-9f;

// Walks the closed ring of edges a to b, emitting a when it is kept and the crossing point when
// the edge changes side. Cutting the edge (0, 0)-(10, 20) at x = 4 adds (4, 8).
template <bool alongX>
BedPolygon clipPolygon(const BedPolygon &p, float line, bool keepBelow)
{
    BedPolygon out;
    const size_t n = p.size();
    if (n == 0)
        return out;
    auto along = [](Point2 q) { return alongX ? q.x : q.y; };
    auto inside = [&](Point2 q) { return keepBelow ? along(q) <= line : along(q) > line; };
    for (size_t i = 1; i <= n; ++i) {
        const Point2 a = p[i - 1];
        const Point2 b = p[i % n];
        const bool ia = inside(a);
        if (ia)
            out.push_back(a);
        // The two ends lie on different sides here, so their coordinates along the axis differ and
        // the divisor below is not zero.
        if (ia != inside(b)) {
            if (alongX)
                out.push_back(Point2(line, a.y + (line - a.x) / (b.x - a.x) * (b.y - a.y)));
            else
                out.push_back(Point2(a.x + (line - a.y) / (b.y - a.y) * (b.x - a.x), line));
        }
    }
    return out;
}

} // namespace

cv::Mat translatePerspective(const cv::Mat &homography, float dx, float dy)
{
    cv::Mat h;
    homography.convertTo(h, CV_64F);
    // Equals a translation matrix multiplied from the left: dx times the third row becomes a plain
    // shift by dx once x is divided by w.
    h.row(0) += double(dx) * h.row(2);
    h.row(1) += double(dy) * h.row(2);
    return h;
}

BedPolygon imageCornersOnBed(const cv::Mat &homography, QSize imageSize)
{
    const float w = float(imageSize.width());
    const float h = float(imageSize.height());
    const std::vector<cv::Point2f> corners = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    BedPolygon out;
    if (homography.rows != 3 || homography.cols != 3 || homography.channels() != 1)
        return out;
    std::vector<cv::Point2f> mapped;
    cv::Mat h64;
    homography.convertTo(h64, CV_64F);
    cv::perspectiveTransform(corners, mapped, h64);
    out.reserve(mapped.size());
    for (const cv::Point2f &q : mapped)
        out.push_back(Point2(q.x, q.y));
    return out;
}

BedPolygon clipPolygonX(const BedPolygon &polygon, float x, bool keepBelow)
{
    return clipPolygon<true>(polygon, x, keepBelow);
}

BedPolygon clipPolygonY(const BedPolygon &polygon, float y, bool keepBelow)
{
    return clipPolygon<false>(polygon, y, keepBelow);
}

Rect2 cameraFootprint(const cv::Mat &homography, QSize imageSize, const Rect2 &bed)
{
    BedPolygon q = imageCornersOnBed(homography, imageSize);
    if (q.size() != 4)
        return bed;
    bool firstPositive = true;
    for (size_t i = 0; i < 3; ++i) {
        const Point2 a = q[i];
        const Point2 b = q[i + 1];
        const Point2 c = q[(i + 2) % 4];
        // Cross product of two successive edges; its sign is the turning direction. Either winding
        // passes as long as the signs agree, so a mirrored image is accepted.
        const double t = (double(b.x) - a.x) * (double(c.y) - b.y)
            - (double(c.x) - b.x) * (double(b.y) - a.y);
        const bool positive = t >= 0;
        if (i == 0)
            firstPositive = positive;
        if (std::fabs(t) < double(kMinTurn) || positive != firstPositive)
            return bed;
    }
    // The low edges keep only points strictly beyond them, so a footprint that merely touches x =
    // bed.x ends up empty. An empty polygon passes through the later cuts unchanged.
    q = clipPolygonX(q, bed.x, false);
    q = clipPolygonX(q, bed.x + bed.width, true);
    q = clipPolygonY(q, bed.y, false);
    q = clipPolygonY(q, bed.y + bed.height, true);
    if (q.empty())
        return Rect2(0, 0, 0, 0);
    float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
    for (const Point2 &p : q) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect2(minX, minY, maxX - minX, maxY - minY);
}
