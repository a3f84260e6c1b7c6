// The slot resizer's overlay drawn at 10 px per mm: which way the arrows point for wider,
// narrower, deeper and taller slots and tabs (and the other way in tab mode), no arrows but
// still the edges at equal sizes, all four edges of a matched rectangle, the outline structure
// of the selection, and a tool that keeps Escape and leaves undo alone.

#include "ui/tools/SlotResizerTool.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapeops/SlotResizer.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "support/ViewFixtures.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double kPxPerMm = 10.0;
const QSize kImageSize(1200, 900);
// Scene (mm, y up) to image pixels (y down), the scene origin 100 px in from the lower left.
const QTransform kSceneToImage(kPxPerMm, 0, 0, -kPxPerMm, 100, 800);

bool isBlue(QColor c)
{
    return c.blue() > 200 && c.red() < 100 && c.green() < 100;
}
bool isRed(QColor c)
{
    return c.red() > 200 && c.blue() < 100 && c.green() < 100;
}

// Whether a pixel within one of the scene point passes the test: a 2 px pen straddles it.
bool anyNear(const QImage &image, Point2 scene, const std::function<bool(QColor)> &test)
{
    const QPoint c = kSceneToImage.map(scene.toQPointF()).toPoint();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (test(image.pixelColor(c + QPoint(dx, dy))))
                return true;
    return false;
}

// The 100 x 50 part, counter-clockwise, with one feature centred on its top edge: a notch
// (depth > 0) or a tab (depth < 0), 10 mm wide.
std::unique_ptr<PathShape> partWith(float depth, CutSetting *layer)
{
    const float top = 50.0f;
    auto p = fixtures::polyline({{0, 0}, {100, 0}, {100, top}, {55, top}, {55, top - depth}, {45, top - depth},
                                 {45, top}, {0, top}},
                                true);
    p->cutSetting = layer;
    return p;
}

class SlotOverlay : public ::testing::Test
{
protected:
    SlotOverlay() { tool.visibleSceneRect = Rect2(-50.0f, -50.0f, 200.0f, 200.0f); }

    QImage render()
    {
        QImage image(kImageSize, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        tool.draw(&painter, kSceneToImage);
        return image;
    }

    testsupport::EditWindowBed bed;
    std::unique_ptr<CutSetting> layer = testsupport::makeLayer(Qt::red, CutType::Line, 0, 0);
    SlotResizerTool tool{bed.view.get()};
};

// Each row: the feature, what the resizer looks for, and where an arrow must and must not be.
TEST_F(SlotOverlay, ArrowsPointTheWayTheEdgeMoves)
{
    struct Case
    {
        const char *name;
        float depth;
        int mode;
        float oldSize, newSize;
        int modeShown; // the mode the overlay reads; -1: the one searched with
        Point2 walls[2];    // midpoints of the edges that move
        Point2 arrowAt[2];  // on the shaft of the arrow each one has
        Point2 emptyAt[2];  // where the arrow would be, pointing the other way
    };
    const Case cases[] = {
        {"a slot made wider", 10, SlotResizer::SlotWidth, 10, 14, -1,
         {{55, 45}, {45, 45}}, {{56.5f, 45}, {43.5f, 45}}, {{53.5f, 45}, {46.5f, 45}}},
        {"a slot made narrower", 10, SlotResizer::SlotWidth, 10, 6, -1,
         {{55, 45}, {45, 45}}, {{53.5f, 45}, {46.5f, 45}}, {{56.5f, 45}, {43.5f, 45}}},
        {"a slot made deeper", 10, SlotResizer::SlotDepth, 10, 12, -1,
         {{50, 40}, {50, 40}}, {{50, 38.8f}, {50, 38.8f}}, {{50, 41.2f}, {50, 41.2f}}},
        {"a tab made taller", -10, SlotResizer::TabHeight, 10, 12, -1,
         {{50, 60}, {50, 60}}, {{50, 61.2f}, {50, 61.2f}}, {{50, 58.8f}, {50, 58.8f}}},
        {"the deeper slot's matches shown in tab mode", 10, SlotResizer::SlotDepth, 10, 12,
         SlotResizer::TabHeight, {{50, 40}, {50, 40}}, {{50, 41.2f}, {50, 41.2f}}, {{50, 38.8f}, {50, 38.8f}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto part = partWith(c.depth, layer.get());
        SlotResizer resizer;
        resizer.buildTree({part.get()});
        resizer.mode = c.mode;
        resizer.oldSize = c.oldSize;
        resizer.newSize = c.newSize;
        resizer.setSizes(0.01f, 0.0f);
        resizer.update();
        ASSERT_EQ(resizer.matches.size(), 1);
        if (c.modeShown >= 0)
            resizer.mode = c.modeShown;
        tool.slotResizer = &resizer;
        const QImage image = render();
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(anyNear(image, c.walls[i], isBlue)) << "moving edge " << i;
            EXPECT_TRUE(anyNear(image, c.arrowAt[i], isBlue)) << "arrow " << i;
            EXPECT_FALSE(anyNear(image, c.emptyAt[i], isBlue)) << "reversed arrow " << i;
        }
        tool.slotResizer = nullptr;
    }
}

TEST_F(SlotOverlay, EqualSizesShowTheEdgesWithoutArrows)
{
    auto part = partWith(10, layer.get());
    SlotResizer resizer;
    resizer.buildTree({part.get()});
    resizer.mode = SlotResizer::SlotWidth;
    resizer.oldSize = resizer.newSize = 10;
    resizer.setSizes(0.01f, 0.0f);
    resizer.update();
    ASSERT_EQ(resizer.matches.size(), 1);
    tool.slotResizer = &resizer;
    const QImage image = render();
    EXPECT_TRUE(anyNear(image, {55, 45}, isBlue));
    EXPECT_TRUE(anyNear(image, {45, 45}, isBlue));
    EXPECT_TRUE(anyNear(image, {50, 40}, isRed));
    for (Point2 p : {Point2(56.5f, 45), Point2(53.5f, 45), Point2(46.5f, 45), Point2(43.5f, 45)})
        EXPECT_FALSE(anyNear(image, p, isBlue)) << p.x;
}

// A rectangle 10 wide matched by its width: its two vertical edges move and get an arrow
// each, half the change long; the other two edges are drawn as sides.
TEST_F(SlotOverlay, RectangleMatchDrawsAllFourEdges)
{
    RectShape rect;
    rect.halfWidth = 5;
    rect.halfHeight = 15;
    rect.cutSetting = layer.get();
    rect.setTransform(Matrix2x3::fromTranslation({50, 50}));
    SlotResizer resizer;
    resizer.buildTree({&rect});
    resizer.mode = SlotResizer::SlotWidth;
    resizer.oldSize = 10;
    resizer.newSize = 14;
    resizer.setSizes(0.01f, 0.0f);
    resizer.update();
    ASSERT_EQ(resizer.matches.size(), 1);
    ASSERT_TRUE(resizer.matches[0].wholeShape);
    tool.slotResizer = &resizer;
    const QImage image = render();
    EXPECT_TRUE(anyNear(image, {45, 50}, isBlue));
    EXPECT_TRUE(anyNear(image, {55, 50}, isBlue));
    EXPECT_TRUE(anyNear(image, {50, 35}, isRed));
    EXPECT_TRUE(anyNear(image, {50, 65}, isRed));
    // Outwards, 2 mm long: on the shaft at 1.5 mm, nothing past the tip or inside.
    EXPECT_TRUE(anyNear(image, {43.5f, 50}, isBlue));
    EXPECT_TRUE(anyNear(image, {56.5f, 50}, isBlue));
    EXPECT_FALSE(anyNear(image, {42.5f, 50}, isBlue));
    EXPECT_FALSE(anyNear(image, {57.5f, 50}, isBlue));
    EXPECT_FALSE(anyNear(image, {46.5f, 50}, isBlue));
    EXPECT_FALSE(anyNear(image, {53.5f, 50}, isBlue));
}

// The selection's outlines: lines in green, curves in magenta with their control lines, and a
// marker where a run starts.
TEST_F(SlotOverlay, SelectionShowsItsOutlineStructure)
{
    auto open = fixtures::polyline({{0, 0}, {30, 0}}, false);
    open->cutSetting = layer.get();
    auto round = testsupport::circle(70, 20, 15);
    round->cutSetting = layer.get();
    bed.selection.setShapes({open.get(), round.get()});
    const QImage image = render();
    const auto isGreen = [](QColor c) { return c.green() > 150 && c.red() < 150 && c.blue() < 150; };
    const auto isMagenta = [](QColor c) { return c.red() > 150 && c.blue() > 150 && c.green() < 150; };
    // Stronger red than the small vertex squares under it.
    const auto isRunStart = [](QColor c) { return c.red() > 210 && c.green() < 100 && c.blue() < 100; };
    EXPECT_TRUE(anyNear(image, {15, 0}, isGreen));
    EXPECT_TRUE(anyNear(image, {70, 35}, isMagenta));
    EXPECT_TRUE(anyNear(image, {0, 0}, isRunStart)); // an open path starts a run
    EXPECT_FALSE(anyNear(image, {85, 20}, isRunStart)); // a closed one does not
    bed.selection.clear();
}

TEST(SlotResizerTool, KeepsEscapeAndDisablesUndo)
{
    testsupport::EditWindowBed bed;
    bed.host.switchView = bed.view.get();
    bed.view->setTool(SlotResizerTool::kToolId);
    ASSERT_NE(dynamic_cast<SlotResizerTool *>(bed.view->tool.get()), nullptr);
    EXPECT_FALSE(bed.view->tool->canUndo());
    EXPECT_FALSE(bed.view->tool->canRedo());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bed.view.get(), &escape);
    EXPECT_TRUE(bed.host.selectedTools.isEmpty());
    EXPECT_EQ(bed.view->toolId, SlotResizerTool::kToolId);
    bed.view->setTool(0);
}

} // namespace
