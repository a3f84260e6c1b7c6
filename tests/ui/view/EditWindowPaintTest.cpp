// The design view's paint cycle probed pixel by pixel on the offscreen view: background, the
// fading fine grid, the centre cross, the workspace frame, the origin marker under mirroring,
// the galvo rule, ruler labels in a narrow view, and the order of the layers of the picture.

#include "support/EditWindowBed.h"
#include "support/FakeProtocol.h"
#include "support/PathBuilders.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/BitmapShape.h"
#include "ui/tools/UITool.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using testsupport::EditWindowBed;

namespace {

// The view is 800 x 600 over a 400 x 300 mm workspace; at zoom z it shows 2z px per mm about
// the view centre: scene (x, y) lands on (400 + (x - cx) * 2z, 300 - (y - cy) * 2z).
class PaintBed : public EditWindowBed
{
public:
    explicit PaintBed(QSize size = {800, 600}, Point2 workspace = {400.0f, 300.0f})
        : EditWindowBed(size, workspace)
    {
        prefs.Antialiasing = false;
        prefs.GridShade = 255;
        prefs.ShowCenterCross = false;
        prefs.GridSpacing = 10.0f;
        savedProtocol = appGlobals.protocol;
    }
    ~PaintBed() { appGlobals.protocol = savedProtocol; }

    QImage paint(float zoom, Point2 centre)
    {
        view->zoom = zoom;
        view->viewCenter = centre;
        (void)view->grab();
        return view->backBuffer;
    }

    Protocol *savedProtocol = nullptr;
};

int greyAt(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

// The grey levels met walking along row y from x0 to x1, runs of one level counted once.
std::vector<int> runsAlongRow(const QImage &image, int y, int x0, int x1, int background)
{
    std::vector<int> out;
    int last = background;
    for (int x = x0; x <= x1; ++x) {
        const int g = greyAt(image, x, y);
        if (g != background && g != last)
            out.push_back(g);
        last = g;
    }
    return out;
}

bool anyPixel(const QImage &image, QRect area, const std::function<bool(QColor)> &test)
{
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(QColor(image.pixel(x, y))))
                return true;
    return false;
}

// A main window whose job outputs a single point, placed from the chosen Start From mode.
class JobHost : public testsupport::ScriptedViewHost
{
public:
    int startFromMode() const override { return mode; }
    bool jobBounds(Rect2 &out) const override
    {
        out = Rect2(point.x, point.y, 0.0f, 0.0f);
        return true;
    }
    Point2 point;
    int mode = 0;
};

} // namespace

TEST(EditWindowPaint, BackgroundIsLightOrDark)
{
    for (const bool dark : {false, true}) {
        PaintBed bed;
        bed.prefs.DarkBackground = dark;
        const QImage image = bed.paint(5.0f, {205.0f, 155.0f});
        EXPECT_EQ(image.pixel(300, 255), qRgb(dark ? 72 : 248, dark ? 72 : 248, dark ? 72 : 248)) << dark;
        EXPECT_EQ(bed.view->backgroundGrey, dark ? 72 : 248);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    }
}

// 10 mm at 100 px, shade 200 over 248: t = 1/3, fine grey 240 at alpha 92 (245 over the
// background), main lines 200, ten fine lines to a cell; inches give eight. Dark: main 40.
TEST(EditWindowPaint, GridFadesInItsFineLinesAndFollowsTheUnits)
{
    struct Row
    {
        const char *what;
        bool dark;
        int unitKind;
        float spacing;
        int mainGrey;
        int fineGrey; // composited over the background
        int fineLinesPerCell;
        int shade = 200;
        float zoom = 5.0f; // 100 px per spacing; 10 gives 200
    };
    const Row rows[] = {
        {"millimetres", false, 0, 10.0f, 200, 245, 10},
        {"dark", true, 0, 10.0f, 40, 70, 10},
        {"inches", false, 2, 10.0f, 200, 245, 8},
        // Shade 0: mid grey 124, fine grey 207 at alpha 92.
        {"black grid", false, 0, 10.0f, 0, 233, 10, 0},
        // At 200 px per spacing the fine grid is the opaque mid grey.
        {"faded in", false, 0, 10.0f, 200, 224, 10, 200, 10.0f},
    };
    for (const Row &r : rows) {
        PaintBed bed;
        bed.prefs.GridShade = r.shade;
        bed.prefs.GridSpacing = r.spacing;
        bed.prefs.DarkBackground = r.dark;
        appGlobals.displayUnits.setKind(r.unitKind);
        // Scene x = 200 on column 400; row 255 lies between horizontal lines.
        const QImage image = bed.paint(r.zoom, {200.0f, 150.3f});
        const int background = r.dark ? 72 : 248;
        const int cell = static_cast<int>(r.zoom * 20.0f);
        std::vector<int> runs = runsAlongRow(image, 255, 395, 405 + cell, background);
        // From a main line to the next: main, the fine lines between, main.
        const auto firstMain = std::find(runs.begin(), runs.end(), r.mainGrey);
        ASSERT_NE(firstMain, runs.end()) << r.what;
        const auto nextMain = std::find(firstMain + 1, runs.end(), r.mainGrey);
        ASSERT_NE(nextMain, runs.end()) << r.what;
        const long fine = nextMain - firstMain - 1;
        EXPECT_EQ(fine, r.fineLinesPerCell - 1) << r.what;
        for (auto it = firstMain + 1; it != nextMain; ++it)
            EXPECT_NEAR(*it, r.fineGrey, 1) << r.what;
    }
}

TEST(EditWindowPaint, BelowSixtyPixelsPerSpacingThereIsNoFineGrid)
{
    PaintBed bed;
    bed.prefs.GridShade = 200;
    // 10 mm at 50 px.
    const QImage image = bed.paint(2.5f, {200.0f, 150.0f});
    for (int g : runsAlongRow(image, 257, 300, 500, 248))
        EXPECT_EQ(g, 200);
}

// Shade 255 with the cross: no grid at all, and a dashed cross that overhangs the workspace by
// 10 % of its size (30 mm = 30 px at this zoom) at each end.
TEST(EditWindowPaint, CentreCrossAloneOverhangsByATenth)
{
    PaintBed bed;
    bed.prefs.ShowCenterCross = true;
    // 1 px per mm: the workspace spans columns 200-600 and rows 150-450.
    const QImage image = bed.paint(0.5f, {200.0f, 150.0f});
    const auto dark = [](QColor c) { return qGray(c.rgb()) < 100; };
    // Below the workspace's bottom edge (row 450) down to row 480, and nothing further.
    EXPECT_TRUE(anyPixel(image, QRect(398, 455, 5, 24), dark));
    EXPECT_FALSE(anyPixel(image, QRect(398, 484, 5, 40), dark));
    EXPECT_TRUE(anyPixel(image, QRect(605, 298, 30, 5), dark)); // right of the edge at 600
    EXPECT_FALSE(anyPixel(image, QRect(645, 298, 40, 5), dark));
    // Dashed: the column of the vertical arm has gaps.
    int column = -1;
    for (int x = 398; x <= 402 && column < 0; ++x)
        if (anyPixel(image, QRect(x, 200, 1, 80), dark))
            column = x;
    ASSERT_GE(column, 0);
    EXPECT_TRUE(anyPixel(image, QRect(column, 200, 1, 80), [](QColor c) { return qGray(c.rgb()) == 248; }));
    // No grid line where a 10 mm line would be.
    EXPECT_EQ(greyAt(image, 250, 330), 248);
}

TEST(EditWindowPaint, FrameIsTruncatedToWholeMillimetres)
{
    PaintBed bed(QSize(800, 600), Point2(300.7f, 200.0f));
    // 5 x min(800 / 300.7, 600 / 200) = 13.30 px per mm; scene x 300 lands on column 400.
    const QImage image = bed.paint(5.0f, {300.0f, 100.0f});
    const auto black = [](QColor c) { return qGray(c.rgb()) < 60; };
    EXPECT_TRUE(anyPixel(image, QRect(399, 280, 3, 40), black));
    EXPECT_FALSE(anyPixel(image, QRect(404, 280, 12, 40), black));
}

// The origin square and the "X" label extend into the workspace as the screen shows it; a
// galvo driver hides the three markers and keeps the labels.
TEST(EditWindowPaint, OriginMarkerFollowsTheMirrorAndTheGalvoRule)
{
    struct Row
    {
        const char *what;
        bool mirrorX;
        bool galvo;
        int squareDx; // where the square's middle lies from the origin, or 0 for none
        int labelDx;  // the "X" label's middle
    };
    const Row rows[] = {
        {"plain", false, false, 3, 30},
        {"mirrored in X", true, false, -3, -30},
        {"galvo", false, true, 0, 30},
    };
    const auto red = [](QColor c) { return c.red() > 150 && c.green() < 40 && c.blue() < 40; };
    const auto marked = [](QColor c) { return c.red() > c.green() + 20; };
    const auto green = [](QColor c) { return c.green() > c.red() + 40; };
    for (const Row &r : rows) {
        PaintBed bed;
        bed.prefs.ViewMirrorX = r.mirrorX;
        testsupport::FakeProtocol galvo;
        galvo.galvo = true;
        if (r.galvo)
            appGlobals.protocol = &galvo;
        // Also a laser marker, and the job at scene (10, -10), both in view.
        JobHost host;
        host.point = Point2(10.0f, -10.0f);
        bed.view->setHost(&host);
        bed.view->showLaserMarker = true;
        bed.view->laserMarkerPos = Point2(20.0f, 20.0f);
        const QImage image = bed.paint(5.0f, {0.0f, 0.0f}); // the origin on (400, 300)
        const int ox = 400;
        const int oy = 300;
        if (r.squareDx != 0) {
            EXPECT_TRUE(red(QColor(image.pixel(ox + r.squareDx, oy - 3)))) << r.what;
            EXPECT_FALSE(red(QColor(image.pixel(ox - r.squareDx, oy - 3)))) << r.what;
        } else {
            EXPECT_FALSE(anyPixel(image, QRect(ox - 8, oy - 8, 16, 16), red)) << r.what;
        }
        EXPECT_TRUE(anyPixel(image, QRect(ox + r.labelDx - 6, oy, 12, 12), marked)) << r.what;
        EXPECT_FALSE(anyPixel(image, QRect(ox - r.labelDx - 6, oy, 12, 12), marked)) << r.what;
        // The laser marker at scene (20, 20): 200 px right (left when mirrored) and up.
        const int lx = ox + (r.mirrorX ? -200 : 200);
        const bool laserShown = anyPixel(image, QRect(lx - 2, oy - 202, 4, 4), marked);
        EXPECT_EQ(laserShown, !r.galvo) << r.what;
        // The job origin's green square at (10, -10), or at the origin for Absolute Coords.
        const int jx = ox + (r.mirrorX ? -100 : 100);
        EXPECT_EQ(anyPixel(image, QRect(jx - 3, oy + 97, 6, 6), green), !r.galvo) << r.what;
        host.mode = 2;
        const QImage absolute = bed.paint(5.0f, {0.0f, 0.0f});
        EXPECT_FALSE(anyPixel(absolute, QRect(jx - 3, oy + 97, 6, 6), green)) << r.what;
        EXPECT_EQ(anyPixel(absolute, QRect(ox - 3, oy - 3, 6, 6), green), !r.galvo) << r.what;
        bed.view->setHost(nullptr);
    }
}

TEST(EditWindowPaint, ANarrowViewStillGetsRulerLabels)
{
    PaintBed bed(QSize(50, 400));
    const QImage image = bed.paint(20.0f, {200.0f, 150.0f});
    // The labels' grey, not the job origin's green square.
    const auto ink = [](QColor c) {
        return std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8 && qGray(c.rgb()) < 230;
    };
    EXPECT_TRUE(anyPixel(image, QRect(0, 4, 50, 16), ink));  // a top label
    EXPECT_TRUE(anyPixel(image, QRect(0, 100, 25, 200), ink)); // a left label
}

namespace {

// A tool that covers the whole view with one colour.
class CoveringTool : public UITool
{
public:
    explicit CoveringTool(EditWindow *view)
        : UITool(view)
    {
    }
    void mousePress(Point2) override {}
    void refresh() override {}
    void mouseMove(Point2) override {}
    void mouseRelease(Point2) override {}
    void draw(QPainter *painter, const QTransform &) override
    {
        seenVisible = visibleSceneRect;
        painter->fillRect(QRect(0, 0, 10000, 10000), QColor(10, 200, 30));
    }
    const char *name() const override { return "covering"; }
    Rect2 seenVisible;
};

} // namespace

// The overlay lies under the shapes and the markers over them; the tool draws last and is
// told the visible scene rectangle first.
TEST(EditWindowPaint, LayersComeInTheirOrder)
{
    PaintBed bed;
    CutSetting layer;
    layer.paletteEntry->color = QColor(0, 0, 255);
    std::unique_ptr<PathShape> box = fixtures::rect(150.25f, 100.25f, 100.0f, 100.0f);
    box->cutSetting = &layer;
    bed.document.addShape(box.get(), false);
    auto overlay = std::make_unique<BitmapShape>();
    QImage red(100, 100, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    red.setDotsPerMeterX(1000);
    red.setDotsPerMeterY(1000); // 1 mm per pixel
    ASSERT_TRUE(overlay->setImage(red, false, true, false));
    overlay->transform = Matrix2x3::fromTranslation(Point2(200.0f, 150.0f));
    bed.view->setOverlayImage(overlay.release());
    bed.view->showLaserMarker = true;
    bed.view->laserMarkerPos = Point2(150.25f, 150.0f); // on the box's left side

    // 2 px per mm about (200, 150): the box's left side on column 100.5, the overlay 300-500.
    QImage image = bed.paint(1.0f, {200.0f, 150.0f});
    const QColor onLeftSide(image.pixel(300, 250));
    EXPECT_GT(onLeftSide.blue(), 200) << "the shape lies under the overlay";
    EXPECT_GT(QColor(image.pixel(350, 250)).red(), 200) << "no overlay";
    // The marker's 4 x 4 square is half-transparent dark red over the blue side.
    const QColor marker(image.pixel(300, 300));
    EXPECT_GT(marker.red(), 60) << "the marker lies under the shape";

    auto tool = std::make_unique<CoveringTool>(bed.view.get());
    CoveringTool *seen = tool.get();
    bed.view->setCurrentTool(std::move(tool), 1);
    image = bed.paint(1.0f, {200.0f, 150.0f});
    EXPECT_FALSE(anyPixel(image, image.rect(), [](QColor c) { return c != QColor(10, 200, 30); }));
    EXPECT_NEAR(seen->seenVisible.x, 0.0f, 1e-3f);
    EXPECT_NEAR(seen->seenVisible.width, 400.0f, 1e-3f);
    bed.document.removeShape(box.get(), false);
}

TEST(EditWindowPaint, NothingIsPaintedWhilePrinting)
{
    PaintBed bed;
    QImage first = bed.paint(1.0f, {200.0f, 150.0f});
    bed.prefs.DarkBackground = true;
    bed.view->printing = true;
    QImage second = bed.paint(1.0f, {200.0f, 150.0f});
    EXPECT_EQ(first, second);
}
