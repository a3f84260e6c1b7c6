// The shape-to-bitmap renderer: image size, format and resolution, the mirror, the three
// modes (odd-even fills, open paths, a layer stroked twice), arrays, off-image curves and the
// round trip into a bitmap shape.

#include "document/image/ShapeBitmapRenderer.h"
#include "document/image/ShapeBitmapScene.h"

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <memory>

namespace {

using bitmapscene::Layer;
using bitmapscene::on;
using bitmapscene::ring;

long alphaSum(const QImage &image, QRect area = {})
{
    const QImage a = image.convertToFormat(QImage::Format_ARGB32);
    const QRect r = area.isNull() ? a.rect() : area.intersected(a.rect());
    long sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qAlpha(a.pixel(x, y));
    return sum;
}

class ShapeBitmapRendererTest : public ::testing::Test
{
protected:
    void TearDown() override { DocumentPrefs::setMirror(false, false); }
    Layer line{{CutType::Line}, 0};
    Layer fill{{CutType::Fill}, 1};
    Layer fillAndLine{{CutType::Fill, CutType::Line}, 2};
};

TEST_F(ShapeBitmapRendererTest, SizesTheImageFromTheBoundsAndDpi)
{
    ShapeBitmapRenderer r;
    EXPECT_EQ(r.dpi, 254);
    EXPECT_EQ(r.mode, ShapeBitmapRenderer::FillAll);
    EXPECT_EQ(r.colour, QColor(127, 127, 127));
    auto small = on(fixtures::rect(10, 20, 100, 50), &line.setting);
    const QImage image = r.render({small.get()});
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1000, 500));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.dotsPerMeterX(), 10000);
    EXPECT_EQ(image.dotsPerMeterY(), 10000);
    EXPECT_NEAR(r.imageRect.x, 10.0f, 1e-3f);
    EXPECT_NEAR(r.imageRect.y, 20.0f, 1e-3f);
    EXPECT_NEAR(r.imageRect.width, 100.0f, 1e-3f);

    ShapeBitmapRenderer big;
    big.mode = ShapeBitmapRenderer::NoFill;
    auto large = on(fixtures::rect(0, 0, 500, 500), &line.setting);
    const QImage wide = big.render({large.get()});
    EXPECT_EQ(wide.size(), QSize(5000, 5000));
    EXPECT_EQ(wide.format(), QImage::Format_ARGB4444_Premultiplied);

    // No height, or nothing at all: no buffer.
    auto flat = on(fixtures::polyline({{0, 0}, {50, 0}}, false), &line.setting);
    EXPECT_TRUE(ShapeBitmapRenderer().render({flat.get()}).isNull());
    EXPECT_TRUE(ShapeBitmapRenderer().render({}).isNull());
    EXPECT_EQ(ShapeBitmapRenderer().toBitmapShape({}, 0), nullptr);
}

TEST_F(ShapeBitmapRendererTest, MirrorInXFlipsLeftToRight)
{
    auto frame = on(fixtures::rect(0, 0, 20, 20), &fill.setting);
    auto mark = on(fixtures::rect(1, 15, 4, 4), &fill.setting); // top left, y points up
    for (bool mirror : {false, true}) {
        SCOPED_TRACE(mirror);
        DocumentPrefs::setMirror(mirror, false);
        ShapeBitmapRenderer r;
        // The mark's square is a hole in the frame's odd-even fill: transparent where it is.
        const QImage image = r.render({frame.get(), mark.get()});
        ASSERT_EQ(image.size(), QSize(200, 200));
        const int left = qAlpha(image.pixel(30, 30));
        const int right = qAlpha(image.pixel(169, 30));
        EXPECT_EQ(left, mirror ? 255 : 0);
        EXPECT_EQ(right, mirror ? 0 : 255);
        EXPECT_EQ(qAlpha(image.pixel(30, 169)), 255) << "not flipped vertically";
    }
}

TEST_F(ShapeBitmapRendererTest, ModesFillStrokeOrSkipByLayer)
{
    auto donut = ring(0, 0, 100, 50, &fill.setting);
    ShapeBitmapRenderer r;
    QImage image = r.render({donut.get()});
    EXPECT_EQ(image.pixel(500, 500), qRgba(255, 255, 255, 0)) << "the hole stays unfilled";
    EXPECT_EQ(image.pixel(100, 500), qRgba(127, 127, 127, 255));

    // An open path on a line layer draws nothing under FillAll; its box comes from a closed
    // shape on the same list, drawn elsewhere.
    auto open = on(fixtures::polyline({{10, 10}, {90, 10}, {90, 90}}, false), &line.setting);
    auto corner = on(fixtures::rect(0, 0, 1, 1), &fill.setting);
    image = ShapeBitmapRenderer().render({open.get(), corner.get()});
    ASSERT_EQ(image.size(), QSize(900, 900));
    EXPECT_EQ(alphaSum(image, QRect(0, 0, 900, 880)), 0);
    EXPECT_EQ(alphaSum(image, QRect(20, 880, 880, 20)), 0) << "only the 1 mm square";
    // UseCuts strokes it on its line layer (document y 10 is row 800).
    ShapeBitmapRenderer cuts;
    cuts.mode = ShapeBitmapRenderer::UseCuts;
    image = cuts.render({open.get(), corner.get()});
    EXPECT_GT(alphaSum(image, QRect(200, 798, 600, 4)), 600 * 100);

    // A layer with a fill and a line sub-layer is filled and stroked twice: its antialiased
    // edges come out denser than those of a fill-only layer.
    auto once = on(fixtures::rect(0.05f, 0.05f, 10, 10), &fill.setting);
    auto twice = on(fixtures::rect(0.05f, 0.05f, 10, 10), &fillAndLine.setting);
    // A translucent colour shows every stroke laid over the fill.
    ShapeBitmapRenderer a;
    a.mode = ShapeBitmapRenderer::UseCuts;
    a.colour = QColor(0, 0, 0, 64);
    ShapeBitmapRenderer b;
    b.mode = ShapeBitmapRenderer::UseCuts;
    b.colour = a.colour;
    const long strokedOnce = alphaSum(a.render({once.get()}));
    const long strokedTwice = alphaSum(b.render({twice.get()}));
    EXPECT_GT(strokedTwice, strokedOnce);
    // An image layer is not filled under either mode.
    Layer image4{{CutType::Image}, 3};
    auto onImage = on(fixtures::rect(0, 0, 10, 10), &image4.setting);
    EXPECT_EQ(alphaSum(ShapeBitmapRenderer().render({onImage.get()})), 0);
}

TEST_F(ShapeBitmapRendererTest, ArrayInstancesAreStrokedOnceEach)
{
    auto source = on(fixtures::rect(0, 0, 10, 10), &line.setting);
    auto array = std::make_unique<ArrayShape>();
    array->addSources({source.get()});
    array->params.numCols = 5;
    array->params.colSpace = 5;
    array->markChanged();
    ShapeBitmapRenderer r;
    r.mode = ShapeBitmapRenderer::NoFill;
    const QImage image = r.render({array.get(), source.get()});
    ASSERT_EQ(image.size(), QSize(700, 100));
    // Each cell's outline at the same place, equally dense: drawn once, not twice.
    // The edges between cells, two pixels either side: the right edges of cells 0-3 and the
    // left edges of cells 1-4 (the outer two lie half off the image).
    const long reference = alphaSum(image, QRect(98, 10, 4, 80));
    EXPECT_GT(reference, 80 * 200);
    for (int cell = 0; cell < 5; ++cell) {
        SCOPED_TRACE(cell);
        if (cell < 4) {
            EXPECT_NEAR(double(alphaSum(image, QRect(cell * 150 + 98, 10, 4, 80))), double(reference),
                        reference * 0.05);
        }
        if (cell > 0) {
            EXPECT_NEAR(double(alphaSum(image, QRect(cell * 150 - 2, 10, 4, 80))), double(reference),
                        reference * 0.05);
        }
    }
    EXPECT_EQ(alphaSum(image, QRect(105, 10, 40, 80)), 0) << "nothing between the cells";
    array->detachSources();
}

TEST_F(ShapeBitmapRendererTest, OffImageCurvesBreakAStrokeAndGiveAFillItsChord)
{
    ShapeBitmapRenderer r;
    r.pixelRect = Rect2(0, 0, 100, 100);
    r.toleranceSquared = 0.25f;
    const QPointF p0(150, 10), p1(200, 0), p2(250, 50), p3(300, 10);

    r.polyline = {QPointF(10, 10), p0};
    r.appendCurve(p0, p1, p2, p3);
    EXPECT_EQ(r.polyline, (QList<QPointF>{QPointF(10, 10), p0, p3})) << "the chord";

    QImage target(100, 100, QImage::Format_ARGB32);
    target.fill(0);
    QPainter painter(&target);
    r.polyline = {QPointF(10, 10), p0};
    r.strokeCurve(painter, p0, p1, p2, p3);
    EXPECT_EQ(r.polyline, (QList<QPointF>{p3})) << "the stroke breaks";

    // On the image the curve is flattened within the tolerance.
    const QPointF q0(10, 10), q1(10, 90), q2(90, 90), q3(90, 10);
    r.polyline.clear();
    r.strokeCurve(painter, q0, q1, q2, q3);
    ASSERT_GT(r.polyline.size(), 8);
    for (int i = 1; i + 1 < r.polyline.size(); ++i) {
        // Every inner point lies on the curve (they are de Casteljau points).
        double best = 1e9;
        for (int k = 0; k <= 4096; ++k) {
            const double t = k / 4096.0, u = 1 - t;
            const QPointF c = u * u * u * q0 + 3 * u * u * t * q1 + 3 * u * t * t * q2 + t * t * t * q3;
            best = std::min(best, std::hypot(c.x() - r.polyline[i].x(), c.y() - r.polyline[i].y()));
        }
        EXPECT_LT(best, 0.05);
    }
    for (int i = 0; i + 1 < r.polyline.size(); ++i)
        EXPECT_LT(std::hypot(r.polyline[i + 1].x() - r.polyline[i].x(), r.polyline[i + 1].y() - r.polyline[i].y()), 12.0);
}

TEST_F(ShapeBitmapRendererTest, BecomesABitmapOnTheSlotsImageLayer)
{
    buildDefaultCutLayers();
    auto shape = on(fixtures::rect(30, 40, 20, 10), &fill.setting);
    ShapeBitmapRenderer r;
    std::unique_ptr<BitmapShape> bitmap(r.toBitmapShape({shape.get()}, 3));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->cutSetting, cutSettingAt(3, true));
    ASSERT_NE(bitmap->image, nullptr);
    EXPECT_EQ(bitmap->image->size(), QSize(200, 100));
    const Rect2 &b = bitmap->bounds();
    EXPECT_NEAR(b.x, 30.0f, 1e-3f);
    EXPECT_NEAR(b.y, 40.0f, 1e-3f);
    EXPECT_NEAR(b.width, 20.0f, 1e-3f);
    EXPECT_NEAR(b.height, 10.0f, 1e-3f);
}

} // namespace
