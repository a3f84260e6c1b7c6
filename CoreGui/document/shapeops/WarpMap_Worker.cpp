#include "document/shapeops/WarpMap_Worker.h"

#include <cmath>

namespace {

// Samples with a smaller discriminant, or this close to the edge C0-C1 (|k0|), are dropped.
constexpr double kMinDiscriminant = 1e-4;
constexpr double kMinK0 = 1e-4;

double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

bool inUnitSquare(double s, double t)
{
    return s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0;
}

} // namespace

WarpMap_Worker::WarpMap_Worker() = default;

void WarpMap_Worker::run()
{
    // P(s, t) = C0 + s e + t f + s t g, taken back for every sample in double precision.
    const QPointF c0 = corners[0];
    const double ex = corners[1].x() - c0.x();
    const double ey = corners[1].y() - c0.y();
    const double fx = corners[3].x() - c0.x();
    const double fy = corners[3].y() - c0.y();
    const double gx = c0.x() - corners[1].x() + corners[2].x() - corners[3].x();
    const double gy = c0.y() - corners[1].y() + corners[2].y() - corners[3].y();
    const double k2 = cross(gx, gy, fx, fy);
    const double kef = cross(ex, ey, fx, fy);
    const int srcW = source.width;
    const int srcH = source.height;

    for (int y = firstRow; y < destHeight; y += rowStep) {
        uint32_t *row = reinterpret_cast<uint32_t *>(destBits + destStride * y);
        for (int x = 0; x < destWidth; ++x) {
            mapresampling::PixelSums sums;
            const double qxs[2] = {x + mapresampling::kSampleLow, x + mapresampling::kSampleHigh};
            const double qys[2] = {y + mapresampling::kSampleLow, y + mapresampling::kSampleHigh};
            for (double qy : qys) {
                for (double qx : qxs) {
                    const double hx = qx - c0.x();
                    const double hy = qy - c0.y();
                    const double k1 = kef + cross(hx, hy, gx, gy);
                    const double k0 = cross(hx, hy, ex, ey);
                    const double disc = k1 * k1 - 4.0 * k2 * k0;
                    if (disc < kMinDiscriminant || std::fabs(k0) < kMinK0)
                        continue;
                    const double root = std::sqrt(disc);
                    double t = 2.0 * k0 / (-k1 - root);
                    if (!(t >= 0.0 && t <= 1.0))
                        t = 2.0 * k0 / (root - k1);
                    const double s = mapresampling::solveS(hx, hy, ex, ey, fx, fy, gx, gy, t);
                    if (!inUnitSquare(s, t))
                        continue;
                    const int px = int(s * srcW);
                    const int py = int(t * srcH);
                    if (px >= srcW || py >= srcH)
                        continue;
                    sums.add(source, px, py);
                }
            }
            if (sums.count > 0)
                row[x] = sums.average();
        }
    }
    ran.store(true, std::memory_order_release);
}
