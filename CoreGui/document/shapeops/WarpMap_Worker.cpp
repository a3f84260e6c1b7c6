#include "document/shapeops/WarpMap_Worker.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Samples with a smaller discriminant, or this close to the edge C0-C1 (|k0|), are dropped.
constexpr double kMinDiscriminant = 1e-4;
constexpr double kMinK0 = 1e-4;

double cross(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// The columns that can hold a sample of rows y0..y1: every point of the bilinear patch lies
// on a segment between its edges t = 0 and t = 1, so within the corners' convex hull. The
// hull's extent within the rows is that of the six segments between corners, clipped to them;
// a column outside it would only drop its samples.
bool columnSpan(const QPointF c[4], double y0, double y1, double &xMin, double &xMax)
{
    bool any = false;
    auto take = [&](double x) {
        xMin = any ? std::min(xMin, x) : x;
        xMax = any ? std::max(xMax, x) : x;
        any = true;
    };
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            QPointF a = c[i];
            QPointF b = c[j];
            if (a.y() > b.y())
                std::swap(a, b);
            if (b.y() < y0 || a.y() > y1)
                continue;
            const double dy = b.y() - a.y();
            if (dy <= 0.0) {
                take(a.x());
                take(b.x());
                continue;
            }
            const double ta = std::clamp((y0 - a.y()) / dy, 0.0, 1.0);
            const double tb = std::clamp((y1 - a.y()) / dy, 0.0, 1.0);
            take(a.x() + (b.x() - a.x()) * ta);
            take(a.x() + (b.x() - a.x()) * tb);
        }
    }
    return any;
}

// The bilinear map P(s, t) = C0 + s e + t f + s t g and what its inverse needs of it.
struct Quad
{
    double c0x, c0y, ex, ey, fx, fy, gx, gy, k2, kef;
};

// The parameters of the samples at (xs[i], qy), i < n: t from the quadratic with the root
// choice of the warp, s on the better-conditioned axis, and in keep a number that is negative
// when the discriminant or |k0| is below its limit. Plain arithmetic and selects over arrays,
// so that the compiler runs two samples at once; the range tests come after.
KF_SAMPLE_LOOP_CLONES void locateRow(const Quad &quad, const double *__restrict xs, int n, double qy,
                                     double *__restrict sOut, double *__restrict tOut,
                                     double *__restrict keepOut)
{
    const Quad q = quad; // locals, which the stores cannot alias
    const double hy = qy - q.c0y;
    for (int i = 0; i < n; ++i) {
        const double hx = xs[i] - q.c0x;
        const double k1 = q.kef + (hx * q.gy - hy * q.gx);
        const double k0 = hx * q.ey - hy * q.ex;
        const double disc = k1 * k1 - 4.0 * q.k2 * k0;
        const double root = std::sqrt(disc > 0.0 ? disc : 0.0);
        const double t1 = 2.0 * k0 / (-k1 - root);
        const double t2 = 2.0 * k0 / (root - k1);
        const double t = (t1 >= 0.0 && t1 <= 1.0) ? t1 : t2;
        sOut[i] = mapresampling::solveS(hx, hy, q.ex, q.ey, q.fx, q.fy, q.gx, q.gy, t);
        tOut[i] = t;
        const double discMargin = disc - kMinDiscriminant;
        const double k0Margin = std::fabs(k0) - kMinK0;
        keepOut[i] = discMargin < k0Margin ? discMargin : k0Margin;
    }
}

// Sample k of a pixel survives the drops.
inline bool kept(double s, double t, double keep)
{
    return keep >= 0.0 && s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0;
}

template <bool Grey>
void resampleRow(const mapresampling::SourcePixels &src, const double *s0, const double *t0, const double *k0,
                 const double *s1, const double *t1, const double *k1, int n, uint32_t *row)
{
    const uint8_t *bits = src.bits;
    const qsizetype stride = src.stride;
    const int w = src.width;
    const int h = src.height;
    for (int x = 0; x < n; ++x) {
        uint32_t a = 0, r = 0, g = 0, b = 0, count = 0;
        const double ss[4] = {s0[2 * x], s0[2 * x + 1], s1[2 * x], s1[2 * x + 1]};
        const double ts[4] = {t0[2 * x], t0[2 * x + 1], t1[2 * x], t1[2 * x + 1]};
        const double ks[4] = {k0[2 * x], k0[2 * x + 1], k1[2 * x], k1[2 * x + 1]};
        for (int k = 0; k < 4; ++k) {
            if (!kept(ss[k], ts[k], ks[k]))
                continue;
            const int px = int(ss[k] * w);
            const int py = int(ts[k] * h);
            if (px >= w || py >= h)
                continue;
            const uint8_t *line = bits + stride * py;
            if constexpr (Grey) {
                const uint32_t v = line[px];
                r += v;
                a += 255u;
            } else {
                const uint32_t p = reinterpret_cast<const uint32_t *>(line)[px];
                a += p >> 24;
                r += (p >> 16) & 0xffu;
                g += (p >> 8) & 0xffu;
                b += p & 0xffu;
            }
            ++count;
        }
        if (count == 0)
            continue;
        using mapresampling::averageOf;
        if constexpr (Grey) {
            const uint32_t v = averageOf(r, count);
            row[x] = (averageOf(a, count) << 24) | (v << 16) | (v << 8) | v;
        } else {
            row[x] = (averageOf(a, count) << 24) | (averageOf(r, count) << 16) | (averageOf(g, count) << 8)
                   | averageOf(b, count);
        }
    }
}

} // namespace

WarpMap_Worker::WarpMap_Worker() = default;

void WarpMap_Worker::run()
{
    Quad q;
    q.c0x = corners[0].x();
    q.c0y = corners[0].y();
    q.ex = corners[1].x() - q.c0x;
    q.ey = corners[1].y() - q.c0y;
    q.fx = corners[3].x() - q.c0x;
    q.fy = corners[3].y() - q.c0y;
    q.gx = q.c0x - corners[1].x() + corners[2].x() - corners[3].x();
    q.gy = q.c0y - corners[1].y() + corners[2].y() - corners[3].y();
    q.k2 = cross(q.gx, q.gy, q.fx, q.fy);
    q.kef = cross(q.ex, q.ey, q.fx, q.fy);

    // Sample x positions of the row, two per pixel, and their parameters in both sample rows.
    std::vector<double> xs(size_t(destWidth) * 2);
    std::vector<double> s0(xs.size()), t0(xs.size()), k0(xs.size()), s1(xs.size()), t1(xs.size()),
        k1(xs.size());
    mapresampling::clearRows(destBits, destStride, destHeight, firstRow, rowStep);
    for (int y = firstRow; y < destHeight; y += rowStep) {
        double spanMin = 0.0;
        double spanMax = 0.0;
        if (!columnSpan(corners, y + mapresampling::kSampleLow, y + mapresampling::kSampleHigh, spanMin, spanMax))
            continue;
        // One column of margin on either side keeps rounding from cutting a sample off.
        const int xBegin = int(std::clamp(std::floor(spanMin) - 1.0, 0.0, double(destWidth)));
        const int xEnd = int(std::clamp(std::ceil(spanMax) + 1.0, 0.0, double(destWidth)));
        const int n = xEnd - xBegin;
        if (n <= 0)
            continue;
        for (int i = 0; i < n; ++i) {
            xs[size_t(2 * i)] = xBegin + i + mapresampling::kSampleLow;
            xs[size_t(2 * i + 1)] = xBegin + i + mapresampling::kSampleHigh;
        }
        locateRow(q, xs.data(), 2 * n, y + mapresampling::kSampleLow, s0.data(), t0.data(), k0.data());
        locateRow(q, xs.data(), 2 * n, y + mapresampling::kSampleHigh, s1.data(), t1.data(), k1.data());
        uint32_t *row = reinterpret_cast<uint32_t *>(destBits + destStride * y) + xBegin;
        if (source.grey)
            resampleRow<true>(source, s0.data(), t0.data(), k0.data(), s1.data(), t1.data(), k1.data(), n, row);
        else
            resampleRow<false>(source, s0.data(), t0.data(), k0.data(), s1.data(), t1.data(), k1.data(), n, row);
    }
    ran.store(true, std::memory_order_release);
}
