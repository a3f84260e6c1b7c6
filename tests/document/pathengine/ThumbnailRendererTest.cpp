// The thumbnail renderer: the fit-and-centre view with its mirrors, what is and is not drawn,
// curves within half a pixel, flat and single-point drawings, the monochrome preview, and the
// DSP preview palettes.

#include "document/pathengine/ThumbnailRenderer.h"

#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>


#include <cmath>
#include <memory>
#include <numbers>

namespace {

// A layer of one colour. setting is built before the constructor's body runs, so its paletteEntry
// can be used there. Shapes point at setting, so a Layer has to stay in place for as long as they
// are used.
struct Layer
{
    explicit Layer(QColor c) { setting.paletteEntry->color = c; }
    CutSetting setting;
};

// Takes the path over and hands it back, so a fixture can be wrapped in one expression. The layer
// is merely pointed to and must outlive the path.
std::unique_ptr<PathShape> pathOn(std::unique_ptr<PathShape> p, CutSetting *layer)
{
    p->cutSetting = layer;
    p->markContentChanged();
    return p;
}

// Pixel box of every pixel that is not white.
QRect inkBox(const QImage &image, QRgb only = 0)
{
    // Starts null, and uniting a null box with a pixel gives that pixel, so a result equal to
    // QRect() means that nothing was found. Passing 0 for the colour asks for whatever is not
    // white, so fully transparent black cannot be searched for.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if ((only == 0 && p != 0xFFFFFFFFu) || (only != 0 && p == only))
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

class ThumbnailRendererTest : public ::testing::Test
{
protected:
    // The mirror settings are shared by the whole process and would carry over into the next test.
    // The layers are members so that they outlive the shapes local to a test body.
    void TearDown() override { DocumentPrefs::setMirror(false, false); }
    Layer black{Qt::black};
    Layer red{Qt::red};
};

TEST_F(ThumbnailRendererTest, FitsAndCentresARectangle)
{
    auto rect = pathOn(fixtures::rect(10, 20, 100, 50), &black.setting);
    ThumbnailRenderer r;
    EXPECT_TRUE(r.image.isNull());
    r.setShapes({rect.get()});
    r.setSize(256, 256);
    EXPECT_EQ(r.image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_FLOAT_EQ(r.fitFactor, 0.99f);
    r.render(false, false);
    // The longer side decides the scale: 256 / 100 * 0.99 = 2.5344. The y factor is negative
    // because document y points up and image y down.
    EXPECT_NEAR(r.transform.m11(), 2.5344, 1e-4);
    EXPECT_NEAR(r.transform.m22(), -2.5344, 1e-4);
    const QPointF c = r.transform.map(QPointF(60, 45));
    EXPECT_NEAR(c.x(), 128.0, 1e-3);
    EXPECT_NEAR(c.y(), 128.0, 1e-3);
    const QRect box = inkBox(r.image);
    // At that scale 100 by 50 mm gives 253.4 by 126.7 pixels, with one pixel allowed for where the
    // lines fall.
    EXPECT_NEAR(box.width(), 253, 1);
    EXPECT_NEAR(box.height(), 127, 1);
    EXPECT_NEAR(box.center().x(), 127.5, 1.0);
    EXPECT_NEAR(box.center().y(), 127.5, 1.0);

    // An empty list keeps the bounds and renders the same frame.
    r.setShapes({});
    EXPECT_FLOAT_EQ(r.bounds.width, 100.0f);
    r.render(false, false);
    EXPECT_EQ(inkBox(r.image), QRect()) << "nothing left to draw";
    EXPECT_NEAR(r.transform.m11(), 2.5344, 1e-4);
}

TEST_F(ThumbnailRendererTest, MirrorsFollowTheViewPreferences)
{
    // A frame, and a red mark in its top-left corner (document y points up).
    auto frame = pathOn(fixtures::rect(0, 0, 100, 100), &black.setting);
    auto mark = pathOn(fixtures::rect(5, 85, 10, 10), &red.setting);
    struct Case { bool mx, my; bool markLeft, markTop; };
    const Case cases[] = {
        {false, false, true, true},
        {true, false, false, true},
        {false, true, true, false},
        {true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.mx << c.my);
        DocumentPrefs::setMirror(c.mx, c.my);
        ThumbnailRenderer r;
        r.setShapes({frame.get(), mark.get()});
        r.setSize(200, 200);
        r.render(false, false);
        const QRect box = inkBox(r.image, qRgb(255, 0, 0));
        // A null box has its centre near the origin and would pass as top left.
        ASSERT_FALSE(box.isEmpty());
        // The scale is 200 / 100 * 0.99 = 1.98. Without mirrors the mark's centre, 40 mm from the
        // middle on both axes, lands at 100 - 40 * 1.98, about pixel 21. A mirror carries it
        // across the middle of its own axis.
        EXPECT_EQ(box.center().x() < 100, c.markLeft);
        EXPECT_EQ(box.center().y() < 100, c.markTop);
    }
}

TEST_F(ThumbnailRendererTest, SkipsHiddenShapesAndDrawsGroupsAndArrays)
{
    Layer hidden{Qt::blue};
    hidden.setting.hide = true;
    auto frame = pathOn(fixtures::rect(0, 0, 100, 100), &black.setting);
    auto ghost = pathOn(fixtures::rect(40, 40, 20, 20), &hidden.setting);
    auto group = std::make_unique<GroupShape>();
    group->addChild(pathOn(fixtures::rect(5, 5, 10, 10), &red.setting).release(), false);
    group->addChild(pathOn(fixtures::rect(85, 85, 10, 10), &red.setting).release(), false);
    group->markChanged();

    ThumbnailRenderer r;
    r.setShapes({frame.get(), ghost.get(), group.get()});
    r.setSize(200, 200);
    r.render(false, false);
    EXPECT_EQ(inkBox(r.image, qRgb(0, 0, 255)), QRect()) << "hidden shape drawn";
    const QRect reds = inkBox(r.image, qRgb(255, 0, 0));
    // At 1.98 pixels per mm the children span about 11 to 31 and 169 to 189 across, so neither
    // alone meets both limits.
    EXPECT_LT(reds.left(), 40);
    EXPECT_GT(reds.right(), 160) << "both children of the group appear";

    // An array draws its generated copies, freed afterwards (LSan watches).
    auto source = pathOn(fixtures::rect(0, 0, 10, 10), &red.setting);
    auto array = std::make_unique<ArrayShape>();
    array->addSources({source.get()});
    array->params.numCols = 3;
    array->params.colSpace = 5;
    array->markChanged();
    // Taken once the shapes of this test exist, so that a copy left over from the render shows as
    // a difference.
    const int live = Shape::liveShapeCount;
    ThumbnailRenderer a;
    // The document lists the source beside its array; the copies are the further cells.
    a.setShapes({array.get(), source.get()});
    a.setSize(200, 200);
    a.render(false, false);
    EXPECT_EQ(Shape::liveShapeCount, live);
    // Three 10 mm squares 5 mm apart: ink spans the whole width of the array.
    const QRect arrayInk = inkBox(a.image, qRgb(255, 0, 0));
    // The array is 3 * 10 + 2 * 5 = 40 mm wide and is fitted to 198 pixels. The source alone would
    // ink about 50.
    EXPECT_GT(arrayInk.width(), 190);
    // The source belongs to this test's own pointer, so the array gives up its hold on it before
    // both are destroyed.
    array->detachSources();
}

TEST_F(ThumbnailRendererTest, DrawsACurveWithinHalfAPixel)
{
    // A circle of radius 40 from four cubics.
    const double k = 0.5522847498 * 40.0;
    auto circle = std::make_unique<PathShape>();
    const Point2 pts[4] = {{40, 0}, {0, 40}, {-40, 0}, {0, -40}};
    const Point2 out[4] = {{40, float(k)}, {float(-k), 40}, {-40, float(-k)}, {float(k), -40}};
    const Point2 in[4] = {{40, float(-k)}, {float(k), 40}, {-40, float(k)}, {float(-k), -40}};
    // C0 is the handle towards the next point and C1 the one coming from the point before, so the
    // cubic from vertex 0 to 1 uses out[0] and in[1]. The last cubic runs from vertex 3 back to 0.
    for (int i = 0; i < 4; ++i) {
        PathVertex v = PathVertex::at(pts[i]);
        v.setC0(out[i]);
        v.setC1(in[i]);
        circle->verts.append(v);
    }
    for (int i = 0; i < 4; ++i)
        circle->prims.append(PathPrimitive{PathPrimitive::Cubic, i, (i + 1) % 4});
    circle = pathOn(std::move(circle), &black.setting);

    ThumbnailRenderer r;
    r.setShapes({circle.get()});
    r.setSize(256, 256);
    r.render(false, false);
    const double radius = 40.0 * r.transform.m11();
    int drawn = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            if (r.image.pixel(x, y) == 0xFFFFFFFFu)
                continue;
            ++drawn;
            // A pixel centre of an aliased one-pixel line lies within 0.5 px of the polyline
            // plus half a pixel's diagonal of the line itself.
            const double d = std::hypot(x + 0.5 - 128.0, y + 0.5 - 128.0) - radius;
            EXPECT_LT(std::fabs(d), 0.5 + 0.71) << x << "," << y;
        }
    // Without this a blank or partial picture would pass the distance check. The radius is 40 *
    // 3.168 = 126.7 pixels, so the circumference is about 796 and more than 716 inked pixels are
    // needed.
    EXPECT_GT(drawn, 2 * std::numbers::pi * radius * 0.9);
}

TEST_F(ThumbnailRendererTest, FlatAndSinglePointDrawingsStayFinite)
{
    struct Case { const char *name; QList<Point2> points; double scale; };
    // Dividing by a side of zero length would give no finite scale, so the other side decides
    // alone. With both at zero the scale is 1.
    const Case cases[] = {
        {"horizontal line", {{0, 10}, {100, 10}}, 256 / 100.0 * 0.99},
        {"vertical line", {{10, 0}, {10, 50}}, 256 / 50.0 * 0.99},
        {"lone point", {{30, 30}, {30, 30}}, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto line = pathOn(fixtures::polyline(c.points, false), &black.setting);
        ThumbnailRenderer r;
        r.setShapes({line.get()});
        r.setSize(256, 256);
        r.render(false, false);
        EXPECT_NEAR(r.transform.m11(), c.scale, 1e-4);
        // Also catches a transform that holds NaN, since a comparison with NaN fails.
        const QPointF mid = r.transform.map(QPointF(r.center.x, r.center.y));
        EXPECT_NEAR(mid.x(), 128.0, 1e-3);
        EXPECT_NEAR(mid.y(), 128.0, 1e-3);
        const QRect box = inkBox(r.image);
        if (c.scale != 1.0) {
            EXPECT_NEAR(std::max(box.width(), box.height()), 254, 2);
        }
    }
}

// A path marked as raster output is read burn by burn and draws what its lists draw: lines,
// a cubic, and not the point.
TEST_F(ThumbnailRendererTest, DrawsARasterOutputAsItsListsDrawIt)
{
    auto path = std::make_unique<PathShape>();
    const Point2 pts[] = {{0, 0}, {60, 0}, {60, 40}, {0, 40}, {30, 20}};
    for (Point2 p : pts)
        path->verts.append(PathVertex::at(p));
    path->verts[2].setC0({80, 50});
    path->verts[3].setC1({20, 70});
    path->prims.append(PathPrimitive{PathPrimitive::Line, 0, 1});
    path->prims.append(PathPrimitive{PathPrimitive::Line, 1, 2});
    path->prims.append(PathPrimitive{PathPrimitive::Cubic, 2, 3});
    path->prims.append(PathPrimitive{PathPrimitive::Line, 4, 4});
    path->prims.append(PathPrimitive{PathPrimitive::Line, 3, 4});
    path = pathOn(std::move(path), &red.setting);

    // Both branches set the flag on the same path, so a result does not depend on which kind was
    // drawn before.
    const auto render = [&](bool raster) {
        if (raster)
            path->plannerFlags |= PathShape::rasterScanOutput;
        else
            path->plannerFlags &= uint8_t(~PathShape::rasterScanOutput);
        ThumbnailRenderer r;
        r.setShapes({path.get()});
        r.setSize(200, 160);
        r.render(true, false);
        // QImage shares its pixels by reference count, so the picture outlives the local renderer.
        return r.image;
    };
    const QImage lists = render(false);
    const QImage raster = render(true);
    // Two blank pictures would be equal as well.
    EXPECT_FALSE(inkBox(lists).isEmpty());
    EXPECT_EQ(raster, lists);
}

TEST_F(ThumbnailRendererTest, ScalesAndDithersToOneBit)
{
    // Black, mid grey and white thirds, scaled down as the DSP previews are.
    ThumbnailRenderer r;
    r.setSize(576, 576);
    r.image.fill(Qt::white);
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 384; ++x)
            r.image.setPixel(x, y, x < 192 ? qRgb(0, 0, 0) : qRgb(128, 128, 128));
    r.scaleTo(144, 144);
    EXPECT_EQ(r.image.size(), QSize(144, 144));
    EXPECT_EQ(r.width, 144);
    EXPECT_EQ(r.height, 144);
    r.toMonochrome();
    ASSERT_EQ(r.image.format(), QImage::Format_MonoLSB);
    ASSERT_EQ(r.image.size(), QSize(144, 144));
    // Scaling by a quarter makes each third 48 columns wide. Columns 3 to 44 of each are counted,
    // 42 of them over 144 rows, so a fully dark band gives 6048 and the grey one should give about
    // 3024.
    int dark[3] = {0, 0, 0};
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 144; ++x)
            if (x % 48 > 2 && x % 48 < 45) // away from the smoothed borders
                dark[x / 48] += r.image.pixelIndex(x, y) == 0;
    const int band = 144 * 42;
    EXPECT_EQ(dark[0], band);
    EXPECT_NEAR(dark[1], band / 2, band / 10) << "half the grey band dark";
    EXPECT_EQ(dark[2], 0);
}

// --- DSP preview palettes ---

QImage whiteWithRedLine(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (int x = 2; x < w - 2; ++x)
        image.setPixel(x, h / 2, qRgb(255, 0, 0));
    return image;
}

TEST(ThumbnailPalette, QuantizesWithAndWithoutTheReservedIndex)
{
    // The returned count leaves out the reserved index. With 127 reserved, red takes 0, white goes
    // to 127 and the entries between are filler. Without a reserved index white is an ordinary
    // colour, so the count is 2 and the palette has no filler.
    struct Case { int reserved; int count; int paletteSize; int whiteIndex; int redIndex; };
    const Case cases[] = {
        {127, 1, 128, 127, 0},
        {kNoReservedIndex, 2, 2, 0, 1},
        {3, 1, 4, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reserved);
        ThumbnailRenderer r;
        // In a picture 10 high the line lies in row 5, so (0, 0) samples white and (5, 5) red.
        r.image = whiteWithRedLine(20, 10);
        EXPECT_EQ(quantizeThumbnail(r, c.reserved), c.count);
        ASSERT_EQ(r.image.format(), QImage::Format_Indexed8);
        EXPECT_EQ(r.image.colorCount(), c.paletteSize);
        EXPECT_EQ(r.image.pixelIndex(0, 0), c.whiteIndex);
        EXPECT_EQ(r.image.pixelIndex(5, 5), c.redIndex);
        // Palette colours keep the upper four bits of a channel: 0xFF becomes 0xF0.
        EXPECT_EQ(r.image.color(c.redIndex), 0xFFF00000u);
        EXPECT_EQ(r.image.color(c.paletteSize - 1), c.reserved < 0 ? 0xFFF00000u : kThumbnailBackgroundKey);
        // Starts at 1 because red holds 0, and runs up to and including the reserved index.
        // Without one there is no filler, and the loop does nothing.
        for (int i = 1; c.reserved > 0 && i < c.paletteSize; ++i)
            EXPECT_EQ(r.image.color(i), kThumbnailBackgroundKey) << "filler " << i;
    }
}

TEST(ThumbnailPalette, SharesKeysAndMapsOntoAGivenPalette)
{
    ThumbnailRenderer r;
    r.image = QImage(3, 1, QImage::Format_ARGB32);
    r.image.setPixel(0, 0, qRgb(0x12, 0x34, 0x56));
    r.image.setPixel(1, 0, qRgb(0x1F, 0x3F, 0x5F));
    r.image.setPixel(2, 0, qRgb(0x10, 0x30, 0x50));
    // With the lower four bits dropped, 0x12 and 0x1F both become 0x10, and likewise in the other
    // channels, so the three pixels share one entry.
    EXPECT_EQ(quantizeThumbnail(r, kNoReservedIndex), 1);
    EXPECT_EQ(r.image.colorCount(), 1);
    EXPECT_EQ(r.image.color(0), 0xFF103050u);

    // The second picture over the first one's palette: red is found, green is not (index 0),
    // white is the reserved background.
    const QList<QRgb> palette = {0xFF0000F0u, 0xFFF00000u, kThumbnailBackgroundKey};
    ThumbnailRenderer second;
    second.image = QImage(3, 1, QImage::Format_ARGB32);
    // Not quite pure red: the green of 0x0F falls away with the lower bits, so the pixel still
    // matches palette entry 1.
    second.image.setPixel(0, 0, qRgb(0xFF, 0x0F, 0x00));
    second.image.setPixel(1, 0, qRgb(0x00, 0xFF, 0x00));
    second.image.setPixel(2, 0, qRgb(0xFF, 0xFF, 0xFF));
    mapThumbnailToPalette(second, palette, 2);
    ASSERT_EQ(second.image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(second.image.colorTable(), palette);
    EXPECT_EQ(second.image.pixelIndex(0, 0), 1);
    // A colour that the palette lacks falls back to index 0, although that entry is blue here. No
    // entry is added for it.
    EXPECT_EQ(second.image.pixelIndex(1, 0), 0);
    EXPECT_EQ(second.image.pixelIndex(2, 0), 2);
}

} // namespace
