// The image resampling of the four-corner warp and the mesh deform on a 6000 x 4000 image,
// beside OpenCV doing the same kind of work: cv::warpPerspective into the same output size,
// and cv::remap through a precomputed inverse bilinear map (and the time to build that map).
// Also the paths of one drag frame of the deform tool: 1,000 paths through a bent net.

#include "document/shapeops/DeformMap.h"
#include "document/shapeops/ShapeWarp.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QImage>

#include <cmath>
#include <memory>
#include <random>

namespace {

// The benchmarks that resample an image share one synthetic grey picture, which photoShape()
// builds on first use: the warp and deform runs take it as a shape, the OpenCV runs through
// photoMat(), a header over the same pixels. setTrapezoid() and trapezoidInPixels() describe one
// target quad, in millimetres and in pixels, and have to be changed together or the figures stop
// being comparable. Set-up stays outside the timed loops, while shapes made inside them are freed
// there too. The image rates count source pixels, 24 million per iteration, whatever the output
// size.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kDotsPerMetre = 10000; // 600 x 400 mm
const Rect2 kImageRect(0, 0, 600, 400);

QImage greyPhoto()
{
    QImage img(kWidth, kHeight, QImage::Format_Grayscale8);
    // The fixed seed gives the same noise on every run, so timings compare on equal pixels.
    std::mt19937 rng(7);
    for (int y = 0; y < kHeight; ++y) {
        uchar *row = img.scanLine(y);
        // Slow ramps plus noise of 0 to 15, wrapped to a byte: at (700, 50) the value is 100 + 10
        // + noise, so 110 to 125.
        for (int x = 0; x < kWidth; ++x)
            row[x] = uchar((x / 7 + y / 5 + (rng() & 15)) & 0xff);
    }
    img.setDotsPerMeterX(kDotsPerMetre);
    img.setDotsPerMeterY(kDotsPerMetre);
    return img;
}

// Builds the shape on the first call and hands out the same one afterwards. It is never deleted,
// so the pixel pointer taken in photoMat() stays usable for the whole run; benchmarks must leave
// the shape unchanged for those that follow.
BitmapShape &photoShape()
{
    static BitmapShape *shape = [] {
        auto *b = new BitmapShape;
        b->setImage(greyPhoto(), false, false, false);
        b->setTransform(Matrix2x3::fromTranslation(kImageRect.center()));
        return b;
    }();
    return *shape;
}

// The corner index is 2 * column + row: 0 and 1 are the source's x = 0 side, 2 and 3 its x = 600
// side. OutputQuad goes round the outline instead, so indices do not carry over.
void setTrapezoid(ShapeWarp &warp)
{
    warp.sourceRect = kImageRect;
    warp.corners[0] = {0, 0};
    warp.corners[1] = {120, 400};
    warp.corners[2] = {600, 0};
    warp.corners[3] = {480, 400};
}

// The trapezoid in output pixels, as the warp places it: pixel corners (0, 0), (w, 0),
// (w, h), (0, h) go to these points.
struct OutputQuad
{
    cv::Point2d c[4];
    // Measured from (0, 0); no offset is needed because corner 0 lies on the origin.
    cv::Size size;
};

OutputQuad trapezoidInPixels()
{
    const cv::Point2d mm[4] = {{0, 0}, {600, 0}, {480, 400}, {120, 400}};
    double twiceArea = 0.0;
    for (int i = 0; i < 4; ++i)
        twiceArea += mm[i].x * mm[(i + 1) % 4].y - mm[(i + 1) % 4].x * mm[i].y;
    const double scale = std::sqrt(double(kWidth) * kHeight * 2.0 / std::fabs(twiceArea));
    OutputQuad q;
    for (int i = 0; i < 4; ++i)
        q.c[i] = mm[i] * scale;
    q.size = cv::Size(int(std::lround(600 * scale)), int(std::lround(400 * scale)));
    return q;
}

// The Mat borrows the QImage's buffer without copying or owning it, so the image must outlive it.
// The stride is passed because QImage pads its rows to four bytes.
cv::Mat photoMat()
{
    QImage &img = *photoShape().image;
    return cv::Mat(img.height(), img.width(), CV_8UC1, img.bits(), size_t(img.bytesPerLine()));
}

// The inverse bilinear map of the quad for every output pixel centre, rows in parallel.
void buildRemapMaps(const OutputQuad &q, cv::Mat &mapX, cv::Mat &mapY)
{
    // create() keeps the buffer when size and type already match, so repeated calls allocate once.
    mapX.create(q.size, CV_32FC1);
    mapY.create(q.size, CV_32FC1);
    // A point of the quad is c0 + e*s + f*t + g*s*t, with s and t from 0 to 1. Crossing h - f*t
    // with e + g*t removes s and leaves k2*t*t + k1*t + k0 = 0.
    const cv::Point2d e = q.c[1] - q.c[0];
    const cv::Point2d f = q.c[3] - q.c[0];
    const cv::Point2d g = q.c[0] - q.c[1] + q.c[2] - q.c[3];
    auto cross = [](cv::Point2d a, cv::Point2d b) { return a.x * b.y - a.y * b.x; };
    const double k2 = cross(g, f);
    // Each stripe writes its own rows and only reads the shared values, so no lock is needed.
    cv::parallel_for_(cv::Range(0, q.size.height), [&](const cv::Range &rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            float *mx = mapX.ptr<float>(y);
            float *my = mapY.ptr<float>(y);
            for (int x = 0; x < q.size.width; ++x) {
                const cv::Point2d h = cv::Point2d(x + 0.5, y + 0.5) - q.c[0];
                const double k1 = cross(e, f) + cross(h, g);
                const double k0 = cross(h, e);
                // Clamping at zero keeps NaN out of the map where the quadratic has no real root.
                const double disc = std::sqrt(std::max(0.0, k1 * k1 - 4 * k2 * k0));
                // This form of the root does not divide by k2, which is zero for a parallelogram.
                // At (300, 200) mm, leaving out the scale, k2 = -96,000, k1 = 288,000, k0 =
                // -120,000 and disc = 192,000, which gives t = 0.5; the other root is 2.5.
                double t = 2 * k0 / (-k1 - disc);
                // The negated test also sends NaN to the other root.
                if (!(t >= 0 && t <= 1))
                    t = 2 * k0 / (disc - k1);
                const double dx = e.x + g.x * t;
                const double dy = e.y + g.y * t;
                // Either coordinate yields s; the larger divisor avoids dividing by zero. In the
                // example dy is 0, so s = (300 - 60) / 480 = 0.5.
                const double s = std::fabs(dy) > std::fabs(dx) ? (h.y - f.y * t) / dy : (h.x - f.x * t) / dx;
                // remap() counts from pixel centres, hence the half: s = 0.5 becomes column
                // 2999.5. Pixels beyond the slanted sides get positions off the image.
                mx[x] = float(s * kWidth - 0.5);
                my[x] = float(t * kHeight - 0.5);
            }
        }
    });
}

// The whole warp of the image into the trapezoid, image shape included.
void BM_WarpTrapezoid(benchmark::State &state)
{
    BitmapShape &photo = photoShape();
    ShapeWarp warp;
    setTrapezoid(warp);
    for (auto _ : state) {
        std::unique_ptr<Shape> r(warp.warpBitmap(&photo));
        benchmark::DoNotOptimize(r.get());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
// Wall-clock time is used because the library's CPU time covers the main thread alone and would
// miss work done on others.
BENCHMARK(BM_WarpTrapezoid)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on one thread: the resampling's own cost per pixel, free of the other threads.
void BM_WarpTrapezoidOneThread(benchmark::State &state)
{
    BitmapShape &photo = photoShape();
    ShapeWarp warp;
    setTrapezoid(warp);
    warp.workerCount = 1;
    for (auto _ : state) {
        std::unique_ptr<Shape> r(warp.warpBitmap(&photo));
        benchmark::DoNotOptimize(r.get());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_WarpTrapezoidOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CvWarpPerspective(benchmark::State &state)
{
    const cv::Mat src = photoMat();
    const OutputQuad q = trapezoidInPixels();
    const cv::Point2f from[4] = {{0, 0}, {float(kWidth), 0}, {float(kWidth), float(kHeight)}, {0, float(kHeight)}};
    cv::Point2f to[4];
    for (int i = 0; i < 4; ++i)
        to[i] = cv::Point2f(float(q.c[i].x), float(q.c[i].y));
    // A forward matrix, source to output; warpPerspective() inverts it itself, as WARP_INVERSE_MAP
    // is not set.
    const cv::Mat h = cv::getPerspectiveTransform(from, to);
    // Kept outside the loop so that the output buffer is allocated in the first iteration only.
    cv::Mat dst;
    for (auto _ : state) {
        cv::warpPerspective(src, dst, h, q.size, cv::INTER_LINEAR);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_CvWarpPerspective)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CvRemapPrecomputed(benchmark::State &state)
{
    const cv::Mat src = photoMat();
    const OutputQuad q = trapezoidInPixels();
    cv::Mat mapX;
    cv::Mat mapY;
    buildRemapMaps(q, mapX, mapY);
    cv::Mat dst;
    for (auto _ : state) {
        cv::remap(src, dst, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_CvRemapPrecomputed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CvRemapMapBuild(benchmark::State &state)
{
    const OutputQuad q = trapezoidInPixels();
    cv::Mat mapX;
    cv::Mat mapY;
    for (auto _ : state) {
        buildRemapMaps(q, mapX, mapY);
        benchmark::DoNotOptimize(mapX.data);
    }
}
BENCHMARK(BM_CvRemapMapBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// Points are indexed 4 * i + j, with i along x and j along y. The x bend fades out at u = 1 and
// the y bend is zero at u = 0, so (0, 0) stays put while i = 0, j = 1 moves from (0, 133.3) to
// about (75.7, 133.3).
void setBentNet(DeformMap &map)
{
    map.sourceRect = kImageRect;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const float u = float(i) / 3.0f;
            const float v = float(j) / 3.0f;
            map.controlPoints[4 * i + j] = {600.0f * u + 90.0f * std::sin(3.0f * v) * (1.0f - u),
                                            400.0f * v + 80.0f * std::sin(6.0f * u) * (0.5f + v)};
        }
    }
}

// The whole deform of the image through a bent net, image shape included.
void BM_DeformBentNet(benchmark::State &state)
{
    BitmapShape &photo = photoShape();
    DeformMap map;
    setBentNet(map);
    for (auto _ : state) {
        std::unique_ptr<Shape> r(map.deformBitmap(&photo));
        benchmark::DoNotOptimize(r.get());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DeformBentNet)->Unit(benchmark::kMillisecond)->UseRealTime();

// One drag frame: 1,000 closed paths (rounded boxes of lines and cubics) through the net.
void BM_Deform1000Paths(benchmark::State &state)
{
    std::vector<std::unique_ptr<PathShape>> paths;
    std::mt19937 rng(3);
    // These ranges keep the 31 x 30 boxes inside the source rectangle: they reach at most 591 and
    // 390.
    std::uniform_real_distribution<float> px(10, 560);
    std::uniform_real_distribution<float> py(10, 360);
    for (int i = 0; i < 1000; ++i) {
        auto p = std::make_unique<PathShape>();
        const Point2 o(px(rng), py(rng));
        p->addLine(o, o + Point2(25, 0));
        p->addCurve(o + Point2(25, 0), o + Point2(31, 0), o + Point2(31, 6), o + Point2(31, 6));
        p->addLine(o + Point2(31, 6), o + Point2(31, 30));
        p->addLine(o + Point2(31, 30), o + Point2(0, 30));
        p->addLine(o + Point2(0, 30), o);
        paths.push_back(std::move(p));
    }
    DeformMap map;
    setBentNet(map);
    // The map gets bare pointers; the vector keeps ownership and, being declared first, outlives
    // the map.
    for (const auto &p : paths)
        map.sources.append(p.get());
    for (auto _ : state) {
        map.deformShapes(false);
        benchmark::DoNotOptimize(map.results.data());
        // The results are freed here, inside the timing. qDeleteAll() leaves the dead pointers in
        // the list, so clear() must follow before the next frame.
        qDeleteAll(map.results);
        map.results.clear();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Deform1000Paths)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
