// The image resampling of both maps on four threads: the output does not depend on how the
// threads interleave. A pixel that neighbouring cells of the deform grid share, or that a
// folded net covers twice, ends up as one thread running the bands in order leaves it. Run
// under ThreadSanitizer by ./build.sh tsan.

#include "document/shapeops/DeformMap.h"
#include "document/shapeops/ShapeWarp.h"

#include "document/shapeops/MeshWarpFixtures.h"

#include "document/shapes/BitmapShape.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

using namespace meshwarp;

namespace {

const Rect2 kImageRect(10, 10, 80, 60); // the test image's bounds

QImage noise(int w, int h)
{
    std::mt19937 rng(4);
    std::uniform_int_distribution<int> grey(0, 255);
    return greyImage(w, h, 4000, [&](int, int) { return grey(rng); });
}

QImage resampled(Shape *shape)
{
    std::unique_ptr<Shape> owned(shape);
    return shape ? *static_cast<BitmapShape *>(shape)->image : QImage();
}

} // namespace

// Twenty runs on four threads give the same bytes, and those of a run on one thread: for a
// bent net and for one folded over itself, where distant bands write the same pixels.
TEST(MapResamplingConcurrency, DeformOutputIsTheSameOnEveryRun)
{
    const auto image = imageShape(noise(320, 240), Matrix2x3::fromTranslation({50, 40}));
    const std::function<void(DeformMap &)> nets[] = {
        [](DeformMap &m) { setBentNet(m, kImageRect); },
        [](DeformMap &m) {
            // The upper half of the net pulled down across the lower one.
            setNet(m, kImageRect, [](Point2 p) {
                return p.y > 40 ? Point2(p.x + 10, 80 - p.y * 0.9f) : Point2(p.x, p.y);
            });
        },
    };
    for (const auto &net : nets) {
        DeformMap map;
        net(map);
        map.workerCount = 1;
        const QImage single = resampled(map.deformBitmap(image.get()));
        ASSERT_FALSE(single.isNull());
        map.workerCount = 4;
        for (int run = 0; run < 20; ++run) {
            const QImage four = resampled(map.deformBitmap(image.get()));
            ASSERT_EQ(four.size(), single.size());
            ASSERT_TRUE(four == single) << "run " << run;
        }
    }
}

// The warp's rows are the workers' own: four threads give what one gives, for a trapezoid and
// for a quadrilateral that crosses itself.
TEST(MapResamplingConcurrency, WarpOutputIsTheSameOnEveryRun)
{
    const auto image = imageShape(noise(300, 200), Matrix2x3::fromTranslation({50, 40}));
    const Point2 quads[][4] = {
        {{10, 10}, {25, 70}, {90, 10}, {75, 70}},
        {{10, 10}, {90, 70}, {90, 10}, {10, 70}},
    };
    for (const auto &q : quads) {
        ShapeWarp warp;
        warp.sourceRect = kImageRect;
        std::copy(std::begin(q), std::end(q), std::begin(warp.corners));
        warp.workerCount = 1;
        const QImage single = resampled(warp.warpBitmap(image.get()));
        ASSERT_FALSE(single.isNull());
        warp.workerCount = 4;
        for (int run = 0; run < 5; ++run)
            ASSERT_TRUE(resampled(warp.warpBitmap(image.get())) == single) << "run " << run;
    }
}
