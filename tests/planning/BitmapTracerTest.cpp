// The bitmap tracer over potrace: a square and a ring in image coordinates and potrace's
// order, the brightness window, transparency both ways, speckles, potrace's settings reaching
// the trace, the boundary clipped to the image, empty images, the sketch threshold, result
// ownership, and a fixed-seed random run under the sanitizers.

#include "planning/BitmapTracer.h"

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

QImage canvas(int w, int h, int grey = 255)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(uint(grey));
    return img;
}

void fillRect(QImage &img, int x, int y, int w, int h, int grey)
{
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            img.scanLine(yy)[xx] = uchar(grey);
}

// Pixels whose centre lies within [inner, outer) of (cx, cy) are black.
QImage ring(int w, int h, float cx, float cy, float inner, float outer)
{
    QImage img = canvas(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (d >= inner && d < outer)
                img.scanLine(y)[x] = 0;
        }
    return img;
}

PathShape *pathAt(const BitmapTracer &t, int i)
{
    auto *p = dynamic_cast<PathShape *>(t.results.at(i));
    EXPECT_NE(p, nullptr);
    return p;
}

Point2 cubicPoint(const PathShape &p, const PathPrimitive &prim, float s)
{
    const PathVertex &a = p.verts.at(prim.p0);
    const PathVertex &b = p.verts.at(prim.p1);
    const float u = 1.0f - s;
    const auto mix = [&](float p0, float c0, float c1, float p1) {
        return u * u * u * p0 + 3 * u * u * s * c0 + 3 * u * s * s * c1 + s * s * s * p1;
    };
    return {mix(a.vx, a.c0x, b.c1x, b.vx), mix(a.vy, a.c0y, b.c1y, b.vy)};
}

// Points along every primitive: the ends of lines, and five points of each cubic.
std::vector<Point2> samplePoints(const PathShape &p)
{
    std::vector<Point2> out;
    for (int i = 0; i < p.primCount(); ++i) {
        const PathPrimitive &prim = p.prims.at(i);
        if (prim.isLine()) {
            out.push_back(p.vertexPos(prim.p0));
        } else {
            for (float s : {0.0f, 0.25f, 0.5f, 0.75f})
                out.push_back(cubicPoint(p, prim, s));
        }
    }
    return out;
}

// Each primitive starts where the previous one ended, the first at vertex 0 and the last
// back on it: one closed outline.
void expectClosedChain(const PathShape &p)
{
    ASSERT_GT(p.primCount(), 0);
    ASSERT_TRUE(p.hasValidIndices());
    EXPECT_EQ(p.prims.at(0).p0, 0);
    for (int i = 0; i + 1 < p.primCount(); ++i)
        ASSERT_EQ(p.prims.at(i).p1, p.prims.at(i + 1).p0) << "primitive " << i;
    EXPECT_EQ(p.prims.at(p.primCount() - 1).p1, 0);
}

struct Box
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box vertexBox(const PathShape &p)
{
    Box b;
    for (int i = 0; i < p.vertCount(); ++i) {
        const Point2 v = p.vertexPos(i);
        b.x0 = std::min(b.x0, v.x);
        b.y0 = std::min(b.y0, v.y);
        b.x1 = std::max(b.x1, v.x);
        b.y1 = std::max(b.y1, v.y);
    }
    return b;
}

void expectBox(const PathShape &p, float x0, float y0, float x1, float y1)
{
    const Box b = vertexBox(p);
    EXPECT_NEAR(b.x0, x0, 1e-3);
    EXPECT_NEAR(b.y0, y0, 1e-3);
    EXPECT_NEAR(b.x1, x1, 1e-3);
    EXPECT_NEAR(b.y1, y1, 1e-3);
}

int traceCount(BitmapTracer &t)
{
    EXPECT_TRUE(t.DoTrace());
    return int(t.results.size());
}

TEST(BitmapTracer, SquareIsOneClosedPathInImagePixelsYDown)
{
    CutSetting layer;
    BitmapTracer t;
    t.cutSetting = &layer;
    // Nearer the top than the bottom, so a path flipped upside down would show.
    QImage img = canvas(60, 50);
    fillRect(img, 10, 5, 20, 20, 0);
    t.setImage(img);
    ASSERT_EQ(traceCount(t), 1);
    const PathShape *p = pathAt(t, 0);
    ASSERT_NO_FATAL_FAILURE(expectClosedChain(*p));
    EXPECT_EQ(p->cutSetting, &layer);
    expectBox(*p, 10, 5, 30, 25);
    // Four sharp corners: corner segments only, each a line to the corner and one on.
    EXPECT_TRUE(p->hasOnlyLines());
    for (Point2 corner : {Point2{10, 5}, Point2{30, 5}, Point2{30, 25}, Point2{10, 25}}) {
        bool found = false;
        for (int i = 0; i < p->vertCount(); ++i)
            found |= (p->vertexPos(i) - corner).length() < 1e-3f;
        EXPECT_TRUE(found) << corner.x << "," << corner.y;
    }
}

// Curves: every point of the outer path lies on the outer circle, every point of the hole on
// the inner one; potrace lists the outline before its hole.
TEST(BitmapTracer, RingIsOutlineThenHoleAlongTheCircles)
{
    BitmapTracer t;
    t.setImage(ring(90, 80, 45.0f, 38.0f, 12.0f, 30.0f));
    ASSERT_EQ(traceCount(t), 2);
    const float radii[] = {30.0f, 12.0f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const PathShape *p = pathAt(t, i);
        ASSERT_NO_FATAL_FAILURE(expectClosedChain(*p));
        EXPECT_FALSE(p->hasOnlyLines());
        for (Point2 q : samplePoints(*p))
            ASSERT_NEAR(std::hypot(q.x - 45.0f, q.y - 38.0f), radii[i], 0.8f) << q.x << "," << q.y;
    }
}

// Traced where cutoff <= brightness <= threshold.
TEST(BitmapTracer, BrightnessWindowDecidesWhatIsTraced)
{
    struct Case
    {
        int cutoff, threshold, grey, paths;
    };
    const Case cases[] = {
        {0, 128, 128, 1}, {0, 128, 129, 0}, {0, 128, 0, 1},   {20, 128, 19, 0},
        {20, 128, 20, 1}, {0, 200, 200, 1}, {100, 90, 95, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.cutoff << ".." << c.threshold << " grey " << c.grey);
        QImage img = canvas(40, 30);
        fillRect(img, 8, 6, 15, 12, c.grey);
        BitmapTracer t;
        t.cutoff = c.cutoff;
        t.threshold = c.threshold;
        t.setImage(img);
        ASSERT_EQ(traceCount(t), c.paths);
        if (c.paths)
            expectBox(*pathAt(t, 0), 8, 6, 23, 18);
    }
    // The whole image in the window: one path around it.
    BitmapTracer t;
    t.threshold = 255;
    t.setImage(canvas(30, 20));
    ASSERT_EQ(traceCount(t), 1);
    expectBox(*pathAt(t, 0), 0, 0, 30, 20);
}

// With transparency the opaque area is traced whatever its colour; without it transparent
// pixels count as white. Changing the flag alone prepares the image again.
TEST(BitmapTracer, TransparencyOnAndOff)
{
    QImage img(50, 40, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0)); // transparent black
    for (int y = 10; y < 30; ++y)
        for (int x = 5; x < 20; ++x)
            img.setPixel(x, y, qRgba(255, 255, 255, 255)); // opaque white
    for (int y = 12; y < 22; ++y)
        for (int x = 30; x < 45; ++x)
            img.setPixel(x, y, qRgba(0, 0, 0, 255)); // opaque black

    BitmapTracer t;
    t.traceTransparency = true;
    t.setImage(img);
    ASSERT_EQ(traceCount(t), 2);
    std::vector<Box> boxes{vertexBox(*pathAt(t, 0)), vertexBox(*pathAt(t, 1))};
    std::sort(boxes.begin(), boxes.end(), [](const Box &a, const Box &b) { return a.x0 < b.x0; });
    EXPECT_NEAR(boxes[0].x0, 5, 1e-3);
    EXPECT_NEAR(boxes[0].y1, 30, 1e-3);
    EXPECT_NEAR(boxes[1].x0, 30, 1e-3);
    EXPECT_NEAR(boxes[1].y1, 22, 1e-3);

    t.traceTransparency = false;
    ASSERT_EQ(traceCount(t), 1);
    expectBox(*pathAt(t, 0), 30, 12, 45, 22);
    EXPECT_FALSE(t.preparedTransparency == true);

    t.traceTransparency = true;
    EXPECT_EQ(traceCount(t), 2);
}

// Speckles of up to turdSize pixels are dropped.
TEST(BitmapTracer, SpecklesUpToTurdSizeAreDropped)
{
    struct Case
    {
        int w, h, turdSize, paths;
    };
    const Case cases[] = {
        {5, 1, 5, 0}, {1, 5, 5, 0}, {2, 2, 5, 0}, {2, 3, 5, 1}, {3, 2, 5, 1}, {1, 1, 0, 1}, {4, 4, 16, 0}, {4, 4, 15, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " turd size " << c.turdSize);
        QImage img = canvas(20, 20);
        fillRect(img, 7, 8, c.w, c.h, 0);
        BitmapTracer t;
        t.turdSize = c.turdSize;
        t.setImage(img);
        EXPECT_EQ(traceCount(t), c.paths);
    }
}

// cornerSmooth is potrace's alphamax: 0 makes every segment a corner, above 4/3 none;
// curveOpt 0 leaves the curves unjoined, so a circle keeps more segments.
TEST(BitmapTracer, PotraceSettingsReachTheTrace)
{
    const QImage disc = ring(60, 60, 30.0f, 30.0f, 0.0f, 22.0f);
    const auto trace = [&disc](float cornerSmooth, float curveOpt, int *lines, int *cubics) {
        BitmapTracer t;
        t.cornerSmooth = cornerSmooth;
        t.curveOpt = curveOpt;
        t.setImage(disc);
        ASSERT_EQ(traceCount(t), 1);
        const PathShape *p = pathAt(t, 0);
        ASSERT_NO_FATAL_FAILURE(expectClosedChain(*p));
        *lines = *cubics = 0;
        for (int i = 0; i < p->primCount(); ++i)
            (p->prims.at(i).isLine() ? *lines : *cubics) += 1;
    };
    int lines = 0, cubics = 0;
    trace(0.0f, 1.0f, &lines, &cubics);
    EXPECT_EQ(cubics, 0);
    EXPECT_GT(lines, 8);
    trace(1.334f, 1.0f, &lines, &cubics);
    EXPECT_EQ(lines, 0);
    const int optimised = cubics;
    trace(1.334f, 0.0f, &lines, &cubics);
    EXPECT_EQ(lines, 0);
    EXPECT_GT(cubics, optimised);
}

// The boundary is rounded and clipped to the image; outside it nothing is traced.
TEST(BitmapTracer, BoundaryIsRoundedAndClippedToTheImage)
{
    struct Case
    {
        BitmapTracer::Boundary boundary;
        int paths;
        float x0, y0, x1, y1;
    };
    const Case cases[] = {
        {{-10.0f, -5.0f, 30.0f, 20.0f}, 1, 0, 0, 20, 15},
        {{25.4f, 10.6f, 100.0f, 100.0f}, 1, 25, 11, 40, 30},
        {{5.0f, 5.0f, 10.0f, 10.0f}, 1, 5, 5, 15, 15},
        {{50.0f, 0.0f, 10.0f, 10.0f}, 0, 0, 0, 0, 0},
        {{10.0f, 10.0f, -5.0f, 5.0f}, 0, 0, 0, 0, 0},
        {{kNaN, kNaN, 10.0f, 10.0f}, 0, 0, 0, 0, 0},
        {{-kInf, 3.0f, kInf, 4.0f}, 0, 0, 0, 0, 0},
        {{-1e30f, 3.0f, 2e30f, 4.0f}, 1, 0, 3, 40, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "boundary " << c.boundary.x << "," << c.boundary.y << " "
                                        << c.boundary.width << "x" << c.boundary.height);
        BitmapTracer t;
        t.useBoundary = true;
        t.boundary = c.boundary;
        t.setImage(canvas(40, 30, 0));
        ASSERT_EQ(traceCount(t), c.paths);
        if (c.paths)
            expectBox(*pathAt(t, 0), c.x0, c.y0, c.x1, c.y1);
    }
}

TEST(BitmapTracer, EmptyImageFailsAndLeavesNoResults)
{
    BitmapTracer t;
    EXPECT_FALSE(t.DoTrace());
    QImage img = canvas(30, 30);
    fillRect(img, 5, 5, 10, 10, 0);
    t.setImage(img);
    ASSERT_EQ(traceCount(t), 1);
    for (const QImage &empty : {QImage(), QImage(0, 5, QImage::Format_Grayscale8), QImage(7, 0, QImage::Format_ARGB32)}) {
        t.setImage(empty);
        EXPECT_FALSE(t.DoTrace());
        EXPECT_TRUE(t.results.isEmpty());
    }
    // A new size after an empty image traces again.
    t.setImage(img);
    EXPECT_EQ(traceCount(t), 1);
}

// The sketch threshold traces dark strokes against their surroundings, not flat tones.
TEST(BitmapTracer, SketchTraceFollowsDarkLines)
{
    QImage img = canvas(120, 80, 200);
    fillRect(img, 10, 39, 100, 1, 60);
    BitmapTracer t;
    t.sketchTrace = true;
    t.threshold = 64;
    t.setImage(img);
    ASSERT_EQ(traceCount(t), 1);
    // A one-pixel stroke: potrace smooths it into a long lens, so only its place is checked.
    Box b;
    for (Point2 q : samplePoints(*pathAt(t, 0))) {
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
    }
    EXPECT_NEAR(b.y0, 39, 1.01);
    EXPECT_NEAR(b.y1, 40, 1.01);
    EXPECT_GE(b.x0, 9.0f);
    EXPECT_LE(b.x1, 111.0f);
    EXPECT_GT(b.x1 - b.x0, 50.0f);

    t.setImage(canvas(120, 80, 90));
    EXPECT_EQ(traceCount(t), 0);
}

// A caller keeps a result by taking it out of the list; the tracer deletes the rest.
TEST(BitmapTracer, ResultsBelongToTheTracerUntilTaken)
{
    testsupport::LogCapture log;
    std::unique_ptr<Shape> kept;
    {
        BitmapTracer t;
        EXPECT_TRUE(log.contains(QStringLiteral("potracelib")));
        t.setImage(ring(50, 50, 25.0f, 25.0f, 5.0f, 15.0f));
        ASSERT_EQ(traceCount(t), 2);
        kept.reset(t.results[0]);
        t.results[0] = nullptr;
        ASSERT_EQ(traceCount(t), 2); // deletes the one left, not the one taken
    }
    ASSERT_NE(dynamic_cast<PathShape *>(kept.get()), nullptr);
    EXPECT_GT(static_cast<PathShape *>(kept.get())->primCount(), 0);
}

// Random bitonal images and boundaries of sizes 0..40 with random settings: every trace of a
// non-empty image succeeds with closed outlines inside the traced area.
TEST(BitmapTracer, RandomRunGivesClosedOutlines)
{
    constexpr int kRuns = 1500;
    testsupport::LogCapture quiet; // every tracer logs potrace's version
    std::mt19937 rng(500051);
    const float edges[] = {kNaN, kInf, -kInf, -1e30f, 1e30f, -3.0f, 0.0f, 0.5f, 7.5f, 20.0f, 41.0f};
    std::uniform_real_distribution<float> anyEdge(-10.0f, 50.0f);
    BitmapTracer kept; // one tracer across sizes, as the dialog keeps it
    for (int run = 0; run < kRuns; ++run) {
        const int w = int(rng() % 41);
        const int h = int(rng() % 41);
        const int density = int(rng() % 100);
        const bool argb = rng() % 4 == 0;
        QImage img(w, h, argb ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int v = int(rng() % 100) < density ? 0 : 255;
                if (argb)
                    img.setPixel(x, y, qRgba(v, v, v, rng() % 2 ? 255 : 0));
                else
                    img.scanLine(y)[x] = uchar(v);
            }
        const bool fresh = rng() % 3 == 0;
        BitmapTracer local;
        BitmapTracer &t = fresh ? local : kept;
        t.turdSize = int(rng() % 8);
        t.cornerSmooth = float(rng() % 140) / 100.0f;
        t.curveOpt = float(rng() % 5) / 4.0f;
        t.sketchTrace = rng() % 5 == 0;
        t.traceTransparency = rng() % 2;
        t.useBoundary = rng() % 2;
        const auto edge = [&]() { return rng() % 3 ? anyEdge(rng) : edges[rng() % std::size(edges)]; };
        t.boundary = {edge(), edge(), edge(), edge()};
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << w << "x" << h << " density " << density
                                        << (t.sketchTrace ? " sketch" : "") << (t.useBoundary ? " boundary" : ""));
        t.setImage(img);
        const bool ok = t.DoTrace();
        ASSERT_EQ(ok, w > 0 && h > 0);
        for (int i = 0; i < t.results.size(); ++i) {
            const PathShape *p = pathAt(t, i);
            ASSERT_NO_FATAL_FAILURE(expectClosedChain(*p));
            for (int v = 0; v < p->vertCount(); ++v) {
                const Point2 q = p->vertexPos(v);
                ASSERT_TRUE(q.x >= -0.5f && q.x <= w + 0.5f && q.y >= -0.5f && q.y <= h + 0.5f)
                    << q.x << "," << q.y;
            }
        }
    }
}

} // namespace
