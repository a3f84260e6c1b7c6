#pragma once
// What the mesh deform and the four-corner warp share when they resample an image into its
// new outline: the destination area, the output's scale and size, the transparent canvas, the
// split of one job over the calling thread and three workers, and the image shape that takes
// the result. Everything here runs on the caller's thread except the workers' own run.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QThread>

#include <atomic>
#include <cmath>
#include <cstring>
#include <cstdint>

class BitmapShape;

// The sample loops are built twice on x86-64, once for AVX2 (four samples at once) and once
// for the baseline; the loader picks the one the processor runs. Not under ThreadSanitizer,
// whose run-time is not ready yet when the loader asks which one to take.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define KF_SAMPLE_LOOP_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KF_SAMPLE_LOOP_CLONES
#endif

namespace mapresampling {

// One job is split over the calling thread and three workers.
inline constexpr int kWorkerCount = 4;
// Larger outputs are refused rather than allocated: an almost folded map asks for a canvas
// whose pixel count has no bound (1 GiB of ARGB here).
inline constexpr double kMaxOutputPixels = 268435456.0;
// Every output pixel is sampled four times, at these offsets on both axes.
inline constexpr double kSampleLow = 0.33;
inline constexpr double kSampleHigh = 0.66;

// Twice the area of the quadrilateral a, b, c, d, in absolute value. When its corners do not
// all turn the same way (a bow tie), a and b are exchanged first, which unfolds it.
double quadArea2(QPointF a, QPointF b, QPointF c, QPointF d);

struct OutputPlan
{
    double scale = 0.0; // output pixels per millimetre
    QRectF box;         // the destination's bounds, millimetres
    int width = 0;      // output pixels
    int height = 0;
};

// The output for srcWidth x srcHeight source pixels landing on destArea (twice the area) within
// box: as many output pixels as source pixels. False, with a log line under prefix, when the
// area is not a positive finite number or the size is not finite, is 0 or is over the budget.
bool planOutput(const char *prefix, int srcWidth, int srcHeight, double destArea, const QRectF &box,
                OutputPlan &plan);

// The ARGB32 canvas of the plan, not yet cleared: every worker clears its own rows to 0
// (transparent) before it writes them. Null, with a log line, when it cannot be allocated.
QImage transparentCanvas(const char *prefix, const OutputPlan &plan);

// The source pixels the workers read, taken on the caller's thread: a QImage accessed from the
// workers would touch its shared bookkeeping from several threads at once.
struct SourcePixels
{
    QImage image; // Grayscale8 or ARGB32; keeps the bits alive
    const uint8_t *bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
    bool grey = false;
};
// False (with a log line) for a missing, empty or unconvertible image.
bool takeSource(const char *prefix, const QImage *image, SourcePixels &out);

// sum / count for the 1 to 4 samples of one pixel (sum at most 4 x 255), exactly as the
// integer division gives it but without one: a pixel takes four of them.
inline uint32_t averageOf(uint32_t sum, uint32_t count)
{
    // ceil(2^17 / 3): exact for every sum below 98304.
    constexpr uint32_t kThirdMultiplier = 43691u;
    switch (count) {
    case 1: return sum;
    case 2: return sum >> 1;
    case 3: return (sum * kThirdMultiplier) >> 17;
    default: return sum >> 2;
    }
}

// The parameter s of the bilinear map P(s, t) = c0 + s e + t f + s t g at the point whose offset
// from c0 is h, once t is known. Solved on the axis where the divisor is larger, so that an
// edge running parallel to one axis (a quarter turn) does not divide by zero.
inline double solveS(double hx, double hy, double ex, double ey, double fx, double fy, double gx,
                     double gy, double t)
{
    // The x form's divisor when it is exactly zero and the y form is no better either.
    constexpr double kZeroDivisorStandIn = 0.001;
    const double dx = ex + gx * t;
    const double dy = ey + gy * t;
    // Selects rather than branches, so that loops over many samples can be vectorised.
    const bool alongY = std::fabs(dy) > std::fabs(dx);
    const double num = alongY ? hy - fy * t : hx - fx * t;
    const double dxOr = dx == 0.0 ? kZeroDivisorStandIn : dx;
    const double den = alongY ? dy : dxOr;
    return num / den;
}

// Clears rows firstRow, firstRow + step, ... of the canvas to 0.
inline void clearRows(uint8_t *bits, qsizetype stride, int height, int firstRow, int step)
{
    for (int y = firstRow; y < height; y += step)
        std::memset(bits + stride * y, 0, size_t(stride));
}

// Runs workers[1..count-1] as threads (priority inherited) and workers[0] on the calling
// thread, then waits for the threads without a time limit. A worker whose thread could not be
// started is run on the calling thread afterwards, so no rows stay empty. Each worker sets its
// `ran` flag (release) at the end of run; reading it (acquire) after the wait orders its pixels
// before the caller's reads.
template <typename Worker>
void runWorkers(Worker *workers, int count)
{
    for (int k = 1; k < count; ++k)
        workers[k].start(QThread::InheritPriority);
    if (count > 0)
        workers[0].run();
    for (int k = 1; k < count; ++k)
        workers[k].wait();
    for (int k = 0; k < count; ++k) {
        if (!workers[k].ran.load(std::memory_order_acquire))
            workers[k].run();
    }
}

// The new image shape: the source's layer and reserved field, the output image, physical size
// from the plan's box and the identity transform moved to the box's centre. Null when the
// image shape refuses the image. The caller owns the result.
BitmapShape *resultShape(const BitmapShape &source, const QImage &output, const OutputPlan &plan);

// The lines both maps write to the debug log while file logging is on.
void logPlan(int srcWidth, int srcHeight, double destArea, const OutputPlan &plan);

// The output of both maps for the mapped points (count of them, in millimetres): the plan
// over their bounds, logged, and its canvas; the points are then moved into output pixels. A
// null canvas when there is no plan or no canvas (each logged).
QImage planCanvas(const char *prefix, int srcWidth, int srcHeight, double destArea, QPointF *points, size_t count,
                  OutputPlan &plan);

} // namespace mapresampling
