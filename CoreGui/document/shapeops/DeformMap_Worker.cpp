#include "document/shapeops/DeformMap_Worker.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this leading coefficient the cell's quadratic is solved as the linear equation it
// almost is.
constexpr double kLinearCoefficient = 0.001;

double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

bool inCell(double s, double t)
{
    return s >= 0.0 && s < 1.0 && t >= 0.0 && t < 1.0;
}

} // namespace

DeformMap_Worker::DeformMap_Worker() = default;

void DeformMap_Worker::run()
{
    mapresampling::clearRows(destBits, destStride, destHeight, firstRow, rowStep);
    for (int cellY = 0; cellY < kCells; ++cellY) {
        for (int cellX = 0; cellX < kCells; ++cellX)
            resampleCell(cellX, cellY);
    }
    ran.store(true, std::memory_order_release);
}

void DeformMap_Worker::resampleCell(int cellX, int cellY)
{
    const QPointF c00 = grid[size_t(cellY * kGridSide + cellX)];
    const QPointF c10 = grid[size_t(cellY * kGridSide + cellX + 1)];
    const QPointF c11 = grid[size_t((cellY + 1) * kGridSide + cellX + 1)];
    const QPointF c01 = grid[size_t((cellY + 1) * kGridSide + cellX)];

    const double minX = std::min({c00.x(), c10.x(), c11.x(), c01.x()});
    const double maxX = std::max({c00.x(), c10.x(), c11.x(), c01.x()});
    const double minY = std::min({c00.y(), c10.y(), c11.y(), c01.y()});
    const double maxY = std::max({c00.y(), c10.y(), c11.y(), c01.y()});
    // The grid lies within the canvas by construction; the clamps keep rounding from
    // reaching a pixel outside it.
    const int x0 = int(std::clamp(std::floor(minX), 0.0, double(destWidth)));
    const int x1 = int(std::clamp(std::ceil(maxX), 0.0, double(destWidth - 1)));
    const int y0 = int(std::clamp(std::floor(minY), 0.0, double(destHeight)));
    const int y1 = int(std::clamp(std::ceil(maxY), 0.0, double(destHeight - 1)));
    if (x0 >= x1 || y0 >= y1)
        return;

    // P(s, t) = c00 + s e + t f + s t g over the cell.
    const double ex = c10.x() - c00.x();
    const double ey = c10.y() - c00.y();
    const double fx = c01.x() - c00.x();
    const double fy = c01.y() - c00.y();
    const double gx = c00.x() - c10.x() + c11.x() - c01.x();
    const double gy = c00.y() - c10.y() + c11.y() - c01.y();
    const double k2 = cross(gx, gy, fx, fy);
    const double kef = cross(ex, ey, fx, fy);
    const bool linear = std::fabs(k2) < kLinearCoefficient;

    const int srcW = source.width;
    const int srcH = source.height;
    // Cell (cellX, cellY) covers the image fractions cellX / 32 .. (cellX + 1) / 32.
    const double fracX = double(srcW) / kCells;
    const double fracY = double(srcH) / kCells;

    // The cell parameters of one sample, or false when it lies outside the cell.
    auto locate = [&](double qx, double qy, double &s, double &t) {
        const double hx = qx - c00.x();
        const double hy = qy - c00.y();
        const double k1 = kef + cross(hx, hy, gx, gy);
        const double k0 = cross(hx, hy, ex, ey);
        if (linear) {
            if (k1 == 0.0)
                return false;
            t = -k0 / k1;
            s = mapresampling::solveS(hx, hy, ex, ey, fx, fy, gx, gy, t);
            return inCell(s, t);
        }
        const double disc = k1 * k1 - 4.0 * k2 * k0;
        if (disc < 0.0)
            return false;
        const double root = std::sqrt(disc);
        // The two roots (-k1 ± root) / (2 k2), written so that neither subtracts two
        // nearly equal numbers.
        t = 2.0 * k0 / (-k1 - root);
        s = mapresampling::solveS(hx, hy, ex, ey, fx, fy, gx, gy, t);
        if (inCell(s, t))
            return true;
        t = 2.0 * k0 / (root - k1);
        s = mapresampling::solveS(hx, hy, ex, ey, fx, fy, gx, gy, t);
        return inCell(s, t);
    };

    int yStart = y0 + ((firstRow - y0) % rowStep + rowStep) % rowStep;
    for (int y = yStart; y < y1; y += rowStep) {
        uint32_t *row = reinterpret_cast<uint32_t *>(destBits + destStride * y);
        for (int x = x0; x < x1; ++x) {
            mapresampling::PixelSums sums;
            const double qxs[2] = {x + mapresampling::kSampleLow, x + mapresampling::kSampleHigh};
            const double qys[2] = {y + mapresampling::kSampleLow, y + mapresampling::kSampleHigh};
            for (double qy : qys) {
                for (double qx : qxs) {
                    double s = 0.0;
                    double t = 0.0;
                    if (!locate(qx, qy, s, t))
                        continue;
                    const int px = int((cellX + s) * fracX);
                    const int py = int((cellY + t) * fracY);
                    if (px >= srcW || py >= srcH)
                        continue;
                    sums.add(source, px, py);
                }
            }
            if (sums.count > 0)
                row[x] = sums.average();
        }
    }
}
