// Raster scanner speed on vector fills: a large cross-hatched fill at a fine interval and a
// sheet of filled letters, each next to Shapely intersecting the same scan lines with the
// same outlines (run as a peer through python3 and timed inside it). The same plate with a
// ramp, and the letters in region fill and snake fill, run beside the plain sweep of the
// same input, which is their floor. 3D slices of a photo run beside OpenCV's bilinear
// warpAffine producing the same number of samples.

#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "planning/ImageLineSampler.h"
#include "planning/RasterScanner.h"
#include "planning/ScanlineHandler.h"

#include "support/PythonPeer.h"

#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainterPath>
#include <QPolygonF>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kFineInterval = 0.05f;

// Appends one closed ring as its own run of vertices and lines.
void addRing(PathShape &path, const QList<Point2> &ring)
{
    const int first = path.vertCount();
    for (Point2 p : ring)
        path.verts.append(PathVertex::at(p));
    const int n = static_cast<int>(ring.size());
    for (int i = 0; i < n; ++i)
        path.prims.append(PathPrimitive{PathPrimitive::Line, first + i, first + (i + 1) % n});
}

QList<Point2> ellipse(Point2 c, float rx, float ry, int n)
{
    QList<Point2> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        pts.append({c.x + rx * static_cast<float>(std::cos(a)), c.y + ry * static_cast<float>(std::sin(a))});
    }
    return pts;
}

// A 400 x 300 mm outline (a rounded plate of 2,000 vertices) with 48 round holes.
struct Plate
{
    std::unique_ptr<PathShape> path = std::make_unique<PathShape>();
    QList<QList<Point2>> rings;
    QList<Shape *> list;

    Plate()
    {
        rings.append(ellipse({200, 150}, 200, 150, 2000));
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 8; ++col)
                rings.append(ellipse({80.0f + col * 34.0f, 65.0f + row * 34.0f}, 10, 10, 64));
        for (const QList<Point2> &r : rings)
            addRing(*path, r);
        list = {path.get()};
    }
};

// 2,000 letters 5 mm high on a 6 mm grid, each its own path of flattened glyph rings.
struct Letters
{
    std::vector<std::unique_ptr<PathShape>> paths;
    std::vector<QList<QList<Point2>>> rings;
    QList<Shape *> list;

    explicit Letters(int count)
    {
        QFont font("DejaVu Sans");
        font.setPixelSize(100);
        const QString alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        constexpr float kScale = 0.05f; // 100 px to 5 mm
        constexpr int kColumns = 50;
        constexpr float kPitch = 6.0f;
        for (int i = 0; i < count; ++i) {
            QPainterPath glyph;
            glyph.addText(0, 0, font, QString(alphabet[i % alphabet.size()]));
            const float ox = (i % kColumns) * kPitch;
            const float oy = (i / kColumns) * kPitch;
            auto path = std::make_unique<PathShape>();
            QList<QList<Point2>> letterRings;
            for (const QPolygonF &poly : glyph.toSubpathPolygons()) {
                QList<Point2> ring;
                for (qsizetype k = 0; k + 1 < poly.size(); ++k) // the last point repeats the first
                    ring.append({ox + static_cast<float>(poly[k].x()) * kScale,
                                 oy - static_cast<float>(poly[k].y()) * kScale});
                if (ring.size() < 3)
                    continue;
                addRing(*path, ring);
                letterRings.append(ring);
            }
            list.append(path.get());
            paths.push_back(std::move(path));
            rings.push_back(letterRings);
        }
    }
};

qint64 rasterizeOnce(RasterScanner &scanner, const QList<Shape *> &list, float angle, bool perShape)
{
    qint64 vertices = 0;
    const auto one = [&](const QList<Shape *> &shapes) {
        scanner.rasterize(shapes, angle, kFineInterval, 2.0f, true, false, 0);
        if (scanner.output)
            vertices += scanner.output->vertCount();
        delete scanner.output;
        scanner.output = nullptr;
    };
    if (perShape) {
        for (Shape *s : list)
            one({s});
    } else {
        one(list);
    }
    return vertices;
}

void BM_RasterFillCrossHatch(benchmark::State &state)
{
    Plate plate;
    RasterScanner scanner;
    qint64 vertices = 0;
    for (auto _ : state) {
        vertices = rasterizeOnce(scanner, plate.list, 0.0f, false);
        vertices += rasterizeOnce(scanner, plate.list, 90.0f, false);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.SetItemsProcessed(state.iterations() * vertices);
}
BENCHMARK(BM_RasterFillCrossHatch)->Unit(benchmark::kMillisecond);

void BM_RasterLetters(benchmark::State &state)
{
    Letters letters(static_cast<int>(state.range(0)));
    RasterScanner scanner;
    qint64 vertices = 0;
    // One call per letter, as individually scanned fills are; or one call for them all.
    const bool merged = state.range(1) != 0;
    for (auto _ : state)
        vertices = rasterizeOnce(scanner, letters.list, 0.0f, !merged);
    state.counters["vertices"] = static_cast<double>(vertices);
    state.SetItemsProcessed(state.iterations() * vertices);
}
BENCHMARK(BM_RasterLetters)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

// Plain sweep (0), ramp of 1 mm where only the holes count (1), and where the outer edge
// counts too (2); cross-hatched as above.
void BM_RasterFillRamp(benchmark::State &state)
{
    Plate plate;
    CutSetting layer;
    const int mode = static_cast<int>(state.range(0));
    layer.mainSubLayer().rampLength = mode == 0 ? 0.0f : 1.0f;
    layer.mainSubLayer().rampOuter = mode == 2;
    plate.path->cutSetting = &layer;
    for (PathVertex &v : plate.path->verts.items)
        v.c0x = 1.0f;
    RasterScanner scanner;
    qint64 vertices = 0;
    for (auto _ : state) {
        vertices = rasterizeOnce(scanner, plate.list, 0.0f, false);
        vertices += rasterizeOnce(scanner, plate.list, 90.0f, false);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.SetItemsProcessed(state.iterations() * vertices);
}
BENCHMARK(BM_RasterFillRamp)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The 2,000 letters in one call: plain sweep (0), region fill (1), galvo snake fill (2).
void BM_RasterLettersFill(benchmark::State &state)
{
    Letters letters(2000);
    const int mode = static_cast<int>(state.range(0));
    RasterScanner scanner;
    scanner.galvoSnake = mode == 2;
    qint64 vertices = 0;
    for (auto _ : state) {
        scanner.rasterize(letters.list, 0.0f, kFineInterval, mode == 2 ? 0.0f : 2.0f, true, mode != 0, 0);
        vertices = scanner.output ? scanner.output->vertCount() : 0;
        delete scanner.output;
        scanner.output = nullptr;
    }
    state.counters["vertices"] = static_cast<double>(vertices);
    state.SetItemsProcessed(state.iterations() * vertices);
}
BENCHMARK(BM_RasterLettersFill)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The peer: each outline as an even-odd Shapely polygon, intersected with every scan line
// the scanner uses on it (half an interval off the interval grid, across its bounds, at
// 0 and optionally 90 degrees). Only the intersections are timed.
constexpr const char *kShapelyLines = R"PY(
import json, sys, time
from shapely.geometry import Polygon, LineString
import math

with open(sys.argv[1]) as f:
    data = json.load(f)
step = data["interval"]
polys = []
for rings in data["outlines"]:
    g = Polygon()
    for r in rings:
        g = g.symmetric_difference(Polygon(r))
    polys.append(g)

def lines(lo, hi, c):
    # Scan y relative to the centre, on the scanner's grid.
    top = math.floor((lo - c) / step) * step + step * 0.5
    y = top
    while y <= hi - c + step:
        yield c + y
        y += step

start = time.perf_counter()
pieces = 0
for g in polys:
    minx, miny, maxx, maxy = g.bounds
    cy = (miny + maxy) / 2
    for y in lines(miny, maxy, cy):
        r = g.intersection(LineString([(minx - 1, y), (maxx + 1, y)]))
        pieces += len(r.geoms) if hasattr(r, "geoms") else (0 if r.is_empty else 1)
    if data["crossHatch"]:
        cx = (minx + maxx) / 2
        for x in lines(minx, maxx, cx):
            r = g.intersection(LineString([(x, miny - 1), (x, maxy + 1)]))
            pieces += len(r.geoms) if hasattr(r, "geoms") else (0 if r.is_empty else 1)
print(time.perf_counter() - start, pieces)
)PY";

void runShapelyPeer(benchmark::State &state, const std::vector<QList<QList<Point2>>> &outlines, bool crossHatch)
{
    QTemporaryFile data;
    if (!data.open()) {
        state.SkipWithError("no temporary files");
        return;
    }
    QJsonArray all;
    for (const QList<QList<Point2>> &rings : outlines) {
        QJsonArray rj;
        for (const QList<Point2> &r : rings) {
            QJsonArray pts;
            for (Point2 p : r)
                pts.append(QJsonArray{p.x, p.y});
            rj.append(pts);
        }
        all.append(rj);
    }
    data.write(QJsonDocument(QJsonObject{{"interval", kFineInterval}, {"crossHatch", crossHatch}, {"outlines", all}})
                   .toJson(QJsonDocument::Compact));
    data.flush();
    timePythonPeer(state, kShapelyLines, data.fileName(), "pieces");
}

void BM_ShapelyFillCrossHatch(benchmark::State &state)
{
    Plate plate;
    runShapelyPeer(state, {plate.rings}, true);
}
BENCHMARK(BM_ShapelyFillCrossHatch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShapelyLetters(benchmark::State &state)
{
    Letters letters(static_cast<int>(state.range(0)));
    runShapelyPeer(state, letters.rings, false);
}
BENCHMARK(BM_ShapelyLetters)->Arg(2000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// --- 3D slices. ---
namespace {

// A 300 x 300 mm photo at 254 dpi (10 px per mm), scanned at its own resolution at 30 degrees.
constexpr int kSlicePhotoPixels = 3000;
constexpr float kSlicePhotoHalfSize = 150.0f;
constexpr float kSliceInterval = 0.1f;
constexpr float kSliceAngle = 30.0f;
constexpr int kSliceCount = 10;

// Smooth shading with grain, so every threshold cuts runs of many lengths.
QImage slicePhoto()
{
    QImage img(kSlicePhotoPixels, kSlicePhotoPixels, QImage::Format_Grayscale8);
    std::mt19937 rng(254);
    for (int y = 0; y < img.height(); ++y) {
        uchar *row = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            const double shade = 127.5 + 100.0 * std::sin(x * 0.004) * std::cos(y * 0.003);
            row[x] = static_cast<uchar>(std::clamp(shade + int(rng() % 41) - 20, 0.0, 255.0));
        }
    }
    return img;
}

class SampleCounter final : public ScanlineHandler
{
public:
    void handleLine(int, const uint8_t *, const uint8_t *, int first, int end, const double *,
                    const double *) override
    {
        samples += end - first;
    }
    int64_t samples = 0;
};

int64_t samplesPerSlice(const QImage &img)
{
    ImageLineSampler sampler(&img);
    sampler.width = 2.0 * kSlicePhotoHalfSize;
    sampler.height = 2.0 * kSlicePhotoHalfSize;
    sampler.angle = kSliceAngle * 0.017453292f;
    sampler.interval = kSliceInterval;
    SampleCounter counter;
    sampler.scanAll(&counter, 1);
    return counter.samples;
}

} // namespace

// Ten slices at falling thresholds, each sampled bilinearly along the 30-degree lines.
void BM_RasterSlices(benchmark::State &state)
{
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Image;
    BitmapShape bitmap;
    const QImage photo = slicePhoto();
    bitmap.setImage(photo, false, false, false);
    bitmap.halfWidth = kSlicePhotoHalfSize;
    bitmap.halfHeight = kSlicePhotoHalfSize;
    bitmap.cutSetting = &layer;
    const int64_t samples = samplesPerSlice(bitmap.adjustedImage()) * kSliceCount;
    int64_t vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (int k = 0; k < kSliceCount; ++k) {
            RasterScanner sc;
            sc.threshold = 255 - 25 * k;
            sc.rasterizeSlice(&bitmap, kSliceAngle, kSliceInterval, true);
            vertices += sc.output ? sc.output->verts.size() : 0;
        }
    }
    state.counters["samples"] = benchmark::Counter(double(samples));
    state.counters["vertices"] = benchmark::Counter(double(vertices));
    state.counters["samples/s"] =
        benchmark::Counter(double(samples) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RasterSlices)->Unit(benchmark::kMillisecond);

// The floor: OpenCV turning the same photo by 30 degrees with bilinear interpolation, ten
// times, into images holding as many pixels as the slices take samples.
void BM_WarpAffineSliceFloor(benchmark::State &state)
{
    const QImage photo = slicePhoto();
    const int64_t perSlice = samplesPerSlice(photo);
    const cv::Mat src(photo.height(), photo.width(), CV_8UC1, const_cast<uchar *>(photo.constBits()),
                      static_cast<size_t>(photo.bytesPerLine()));
    const int side = static_cast<int>(std::sqrt(double(perSlice)));
    const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(kSlicePhotoPixels / 2.0f, kSlicePhotoPixels / 2.0f),
                                                 kSliceAngle, 1.0);
    cv::Mat dst;
    for (auto _ : state) {
        for (int k = 0; k < kSliceCount; ++k) {
            cv::warpAffine(src, dst, turn, cv::Size(side, side), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
            benchmark::DoNotOptimize(dst.data);
        }
    }
    const double samples = double(side) * side * kSliceCount;
    state.counters["samples"] = benchmark::Counter(samples);
    state.counters["samples/s"] = benchmark::Counter(samples * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WarpAffineSliceFloor)->Unit(benchmark::kMillisecond);
