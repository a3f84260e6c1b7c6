#include "document/shapeops/DeformMap_Worker.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

struct CellMap
{
    double c00x, c00y, ex, ey, fx, fy, gx, gy, k2, kef;
};

inline double sFor(const CellMap &c, double hx, double hy, double t)
{
    return mapresampling::solveS(hx, hy, c.ex, c.ey, c.fx, c.fy, c.gx, c.gy, t);
}

// The cell parameters of the samples at (xs[i], qy), and in keep 1 for a sample inside the
// cell, -1 for one outside. Plain arithmetic and selects over arrays, so that the compiler runs
// two samples at once. A cell whose quadratic has (almost) no leading coefficient is solved as
// the linear equation it nearly is; a division by zero there gives a t outside the cell.
KF_SAMPLE_LOOP_CLONES void locateLinear(const CellMap &cell, const double *__restrict xs, int n, double qy, double *__restrict sOut,
                  double *__restrict tOut, double *__restrict keepOut)
{
    const CellMap c = cell; // locals, which the stores cannot alias
    const double hy = qy - c.c00y;
    for (int i = 0; i < n; ++i) {
        const double hx = xs[i] - c.c00x;
        const double k1 = c.kef + (hx * c.gy - hy * c.gx);
        const double k0 = hx * c.ey - hy * c.ex;
        const double t = -k0 / k1;
        const double sv = sFor(c, hx, hy, t);
        sOut[i] = sv;
        tOut[i] = t;
        keepOut[i] = inCell(sv, t) ? 1.0 : -1.0;
    }
}

// Of the two roots (-k1 ± root) / (2 k2), written so that neither subtracts two nearly equal
// numbers, the first when it lies in the cell, else the second.
KF_SAMPLE_LOOP_CLONES void locateQuadratic(const CellMap &cell, const double *__restrict xs, int n, double qy,
                     double *__restrict sOut, double *__restrict tOut, double *__restrict keepOut)
{
    const CellMap c = cell;
    const double hy = qy - c.c00y;
    for (int i = 0; i < n; ++i) {
        const double hx = xs[i] - c.c00x;
        const double k1 = c.kef + (hx * c.gy - hy * c.gx);
        const double k0 = hx * c.ey - hy * c.ex;
        const double disc = k1 * k1 - 4.0 * c.k2 * k0;
        const double root = std::sqrt(disc > 0.0 ? disc : 0.0);
        const double tA = 2.0 * k0 / (-k1 - root);
        const double sA = sFor(c, hx, hy, tA);
        const double tB = 2.0 * k0 / (root - k1);
        const double sB = sFor(c, hx, hy, tB);
        const bool firstIn = inCell(sA, tA);
        const double t = firstIn ? tA : tB;
        const double sv = firstIn ? sA : sB;
        sOut[i] = sv;
        tOut[i] = t;
        keepOut[i] = disc >= 0.0 && inCell(sv, t) ? 1.0 : -1.0;
    }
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
    const int x1 = int(std::clamp(std::ceil(maxX), 0.0, double(destWidth)));
    const int y0 = int(std::clamp(std::floor(minY), 0.0, double(destHeight)));
    const int y1 = int(std::clamp(std::ceil(maxY), 0.0, double(destHeight)));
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

    CellMap cell;
    cell.c00x = c00.x();
    cell.c00y = c00.y();
    cell.ex = ex;
    cell.ey = ey;
    cell.fx = fx;
    cell.fy = fy;
    cell.gx = gx;
    cell.gy = gy;
    cell.k2 = k2;
    cell.kef = kef;

    const int n = x1 - x0;
    const size_t samples = size_t(n) * 2;
    if (xs.size() < samples) {
        xs.resize(samples);
        sOut.resize(samples);
        tOut.resize(samples);
        keepOut.resize(samples);
    }
    for (int i = 0; i < n; ++i) {
        xs[size_t(2 * i)] = x0 + i + mapresampling::kSampleLow;
        xs[size_t(2 * i + 1)] = x0 + i + mapresampling::kSampleHigh;
    }

    const int srcW = source.width;
    const int srcH = source.height;
    // Cell (cellX, cellY) covers the image fractions cellX / 32 .. (cellX + 1) / 32.
    const double fracX = double(srcW) / kCells;
    const double fracY = double(srcH) / kCells;

    const int yStart = y0 + ((firstRow - y0) % rowStep + rowStep) % rowStep;
    for (int y = yStart; y < y1; y += rowStep) {
        // Both sample rows of the pixel row summed per pixel, then the averages written.
        uint32_t *row = reinterpret_cast<uint32_t *>(destBits + destStride * y);
        std::vector<uint32_t> &acc = accumulator;
        if (acc.size() < size_t(n) * 5)
            acc.resize(size_t(n) * 5);
        std::fill(acc.begin(), acc.begin() + ptrdiff_t(n) * 5, 0u);
        for (double qy : {y + mapresampling::kSampleLow, y + mapresampling::kSampleHigh}) {
            if (linear)
                locateLinear(cell, xs.data(), int(samples), qy, sOut.data(), tOut.data(), keepOut.data());
            else
                locateQuadratic(cell, xs.data(), int(samples), qy, sOut.data(), tOut.data(), keepOut.data());
            for (size_t i = 0; i < samples; ++i) {
                if (!(keepOut[i] >= 0.0))
                    continue;
                const int px = int((cellX + sOut[i]) * fracX);
                const int py = int((cellY + tOut[i]) * fracY);
                if (px >= srcW || py >= srcH)
                    continue;
                uint32_t *a = acc.data() + (i / 2) * 5;
                const uint8_t *line = source.bits + source.stride * py;
                if (source.grey) {
                    const uint32_t v = line[px];
                    a[0] += 255u;
                    a[1] += v;
                    a[2] += v;
                    a[3] += v;
                } else {
                    const uint32_t p = reinterpret_cast<const uint32_t *>(line)[px];
                    a[0] += p >> 24;
                    a[1] += (p >> 16) & 0xffu;
                    a[2] += (p >> 8) & 0xffu;
                    a[3] += p & 0xffu;
                }
                ++a[4];
            }
        }
        for (int i = 0; i < n; ++i) {
            const uint32_t *a = acc.data() + size_t(i) * 5;
            const uint32_t count = a[4];
            using mapresampling::averageOf;
            if (count > 0)
                row[x0 + i] = (averageOf(a[0], count) << 24) | (averageOf(a[1], count) << 16)
                            | (averageOf(a[2], count) << 8) | averageOf(a[3], count);
        }
    }
}
