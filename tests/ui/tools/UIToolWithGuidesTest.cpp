/*
 * Checks the alignment guides, which pull a point onto the left, centre or right line of a shape's
 * box in x and the matching lines in y. A small probe tool runs updateGuides and the drawing,
 * while findAlignmentGuide is also called directly. Each update may move the point and the tool's
 * current snap together, records which guides to show, and requests a repaint only when that
 * changes. The tool keeps this state between calls, so tests reset it wherever an earlier call
 * would hide the effect.
 */
#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "document/shapes/PathShape.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/tools/UIToolWithGuides.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

namespace {

// Gives the handlers empty bodies so that the guide logic can run without any tool behaviour
// around it. Its draw only forwards to drawGuides, which lets the drawing test call that on a
// painter of its own.
class GuideProbe : public UIToolWithGuides
{
public:
    using UIToolWithGuides::UIToolWithGuides;
    void mousePress(Point2) override {}
    void refresh() override {}
    void mouseMove(Point2) override {}
    void mouseRelease(Point2) override {}
    void draw(QPainter *painter, const QTransform &t) override { drawGuides(painter, t); }
    const char *name() const override { return "GuideProbe"; }
};

// At 1 mm per pixel with ObjSnap 10 the guides reach 15 mm. One 20 x 10 box stands at
// (100, 100), far from everything the cases put the cursor near in the other axis.
class Guides : public ::testing::Test
{
protected:
    // The tool gets no view, since these tests set the scale directly and supply their own painter
    // and transform.
    Guides() : tool(nullptr)
    {
        viewPixelSize = 1.0f;
        bed.prefs.setObjSnapDistance(10.0f);
        bed.prefs.setObjSnapEnabled(true);
        bed.prefs.setGridSnap(10.0f);
        box = add(fixtures::rectPoints(100, 100, 20, 10));
    }

    PathShape *add(const QList<Point2> &points)
    {
        PathShape *raw = fixtures::polyline(points, true).release();
        bed.document.addShape(raw, false);
        return raw;
    }

    // Declared before the tool, so the bed exists when the tool is built and is destroyed after
    // it.
    testsupport::EditWindowBed bed;
    PathShape *box = nullptr;
    GuideProbe tool;
};

TEST_F(Guides, CaseTable)
{
    // `point` is what the tool's own snap made of the cursor, `current` its result.
    struct Case
    {
        const char *what;
        Point2 point;
        int currentKind;
        bool excludeSelected;
        bool selectBox;
        bool visible;
        Point2 moved;
        int align;
        bool vertical;
        bool horizontal;
    };
    // The box spans 100 to 120 in x and 100 to 110 in y, with its centre at (110, 105). For (300,
    // 104) the centre line is 1 away and the lower edge 4, so y becomes 105. For (119, 111) the
    // right and upper edges are each 1 away, so both axes move and the two flags are combined. A
    // point already on a node is left alone and shows no guide.
    const Case cases[] = {
        {"1 px from the left edge", {101.0f, 300.0f}, SnapNone, false, false, true, {100.0f, 300.0f},
         UIToolWithGuides::AlignMinX, true, false},
        {"on a node of the box", {100.0f, 100.0f}, SnapNode, false, false, false, {100.0f, 100.0f}, 0, false, false},
        {"over a grid snap: x from the guide, y stays on the grid", {98.0f, 301.0f}, SnapGrid, false, false, true,
         {100.0f, 301.0f}, UIToolWithGuides::AlignMinX, true, false},
        {"nearer centre than edge in y", {300.0f, 104.0f}, SnapNone, false, false, true, {300.0f, 105.0f},
         UIToolWithGuides::AlignCentreY, false, true},
        {"both axes", {119.0f, 111.0f}, SnapNone, false, false, true, {120.0f, 110.0f},
         UIToolWithGuides::AlignMaxX | UIToolWithGuides::AlignMaxY, true, true},
        {"the dragged box does not attract", {101.0f, 300.0f}, SnapNone, true, true, false, {101.0f, 300.0f}, 0,
         false, false},
        {"a selected box attracts without excludeSelected", {101.0f, 300.0f}, SnapNone, false, true, true,
         {100.0f, 300.0f}, UIToolWithGuides::AlignMinX, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed.selection.clear();
        if (c.selectBox)
            bed.selection.add(box);
        // Filled by hand to look like the result of the tool's own snap, with the same position as
        // the point.
        SnapResult current;
        current.clear();
        current.kind = c.currentKind;
        current.x = c.point.x;
        current.y = c.point.y;
        Point2 p = c.point;
        // The tool is shared by all cases, so the flag is cleared to keep an earlier guide from
        // counting as this one's.
        tool.guidesVisible = false;
        tool.updateGuides(true, c.excludeSelected, &current, p);
        EXPECT_EQ(tool.guidesVisible, c.visible);
        EXPECT_FLOAT_EQ(p.x, c.moved.x);
        EXPECT_FLOAT_EQ(p.y, c.moved.y);
        // The snap record has to move along with the point; otherwise the two would name different
        // positions.
        EXPECT_FLOAT_EQ(current.x, c.moved.x);
        EXPECT_FLOAT_EQ(current.y, c.moved.y);
        EXPECT_EQ(current.kind, c.currentKind); // the guide moves the point, not the kind
        // For hidden guides the alignment and direction are not compared, so the zeros in those
        // rows are only fillers.
        if (c.visible) {
            EXPECT_EQ(tool.guideAlign, c.align);
            EXPECT_EQ(tool.showVerticalGuide, c.vertical);
            EXPECT_EQ(tool.showHorizontalGuide, c.horizontal);
        }
    }
}

TEST_F(Guides, CentreWinsATieWithAnEdgeAndTheNearerWinsOtherwise)
{
    // A box 2 mm wide at x = 1000: from x = 1000.5 its centre and its left edge lie equally far.
    bed.document.removeShape(box, false);
    // Taken out of the document first, so that it never holds a pointer to a freed shape. From
    // here on the box member must not be used in this test.
    delete box;
    PathShape *narrow = add(fixtures::rectPoints(1000, 500, 2, 2));
    struct Case
    {
        float x;
        int align;
        float guideX;
    };
    // The box has lines at 1000, 1001 and 1002. At 1000.5, which a float holds exactly, the left
    // edge and the centre are both 0.5 away and the centre wins. At 1000.4 the edge is nearer, 0.4
    // against 0.6, and at 1001.6 the right edge wins by the same margin.
    const Case cases[] = {{1000.5f, UIToolWithGuides::AlignCentreX, 1001.0f},
                          {1000.4f, UIToolWithGuides::AlignMinX, 1000.0f},
                          {1000.6f, UIToolWithGuides::AlignCentreX, 1001.0f},
                          {1001.6f, UIToolWithGuides::AlignMaxX, 1002.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        SnapResult r;
        r.clear();
        findAlignmentGuide(false, {c.x, 3000.0f}, r);
        EXPECT_EQ(r.kind, SnapGuideV);
        // The low four bits hold the alignment and the remaining bits a marker, so both are read
        // out with a mask. The y of the cursor comes back unchanged because only a vertical guide
        // was found.
        EXPECT_EQ(r.secondIndex & 0xF, c.align);
        EXPECT_EQ(r.secondIndex & ~0xF, UIToolWithGuides::kGuideMarker);
        EXPECT_FLOAT_EQ(r.x, c.guideX);
        EXPECT_FLOAT_EQ(r.y, 3000.0f);
        EXPECT_EQ(r.shape, narrow);
    }
}

TEST_F(Guides, ReleasingAltHidesTheGuidesAndAsksForOneRepaint)
{
    Point2 p(101.0f, 300.0f);
    tool.updateGuides(true, false, nullptr, p);
    ASSERT_TRUE(tool.guidesVisible);
    // Cleared by hand after the first update, so that the next check sees only what the second one
    // requests.
    tool.viewChangedPending = false;
    // The first update moved the point onto the guide at x = 100, so the cursor position is
    // restored to repeat the same input.
    p = {101.0f, 300.0f};
    tool.updateGuides(true, false, nullptr, p);
    EXPECT_FALSE(tool.viewChangedPending) << "the same guide again needs no repaint";
    tool.updateGuides(false, false, nullptr, p);
    EXPECT_FALSE(tool.guidesVisible);
    EXPECT_TRUE(tool.viewChangedPending);
    tool.viewChangedPending = false;
    // Hiding requests a repaint only on the change from visible to hidden; repeating it with every
    // mouse move would redraw the view for nothing.
    tool.updateGuides(false, false, nullptr, p);
    EXPECT_FALSE(tool.viewChangedPending) << "guides already hidden";
}

TEST_F(Guides, NothingWithoutObjectSnapping)
{
    const auto settle = [&](bool enabled, float distance) {
        bed.prefs.setObjSnapEnabled(enabled);
        bed.prefs.setObjSnapDistance(distance);
        SnapResult r;
        r.clear();
        findAlignmentGuide(false, {101.0f, 300.0f}, r);
        return r.kind;
    };
    // This first call shows that the position does have a guide, so the two misses after it can
    // only come from the switch and from the zero distance.
    EXPECT_EQ(settle(true, 10.0f), SnapGuideV);
    EXPECT_EQ(settle(false, 10.0f), SnapNone);
    EXPECT_EQ(settle(true, 0.0f), SnapNone);
}

TEST_F(Guides, DrawsThinLinesAcrossTheView)
{
    Point2 p(101.0f, 104.0f); // left edge in x, centre in y
    tool.updateGuides(true, false, nullptr, p);
    // Both lines have to be on before drawing: x goes from 101 to the left edge at 100, and y from
    // 104 to the centre at 105.
    ASSERT_TRUE(tool.showVerticalGuide && tool.showHorizontalGuide);
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPen before(Qt::green, 3);
    painter.setPen(before);
    // Scene (50, 50) at the image origin, y up.
    QTransform t(1, 0, 0, -1, -50, 250);
    tool.draw(&painter, t);
    // Drawing must hand the painter back with the caller's pen, which is deliberately green and 3
    // wide so that it differs from a guide's.
    EXPECT_EQ(painter.pen(), before);
    painter.end();
    // The transform maps x to x - 50 and y to 250 - y, so the guides fall on column 50 and row
    // 145. Both samples lie well away from the box, which covers columns 50 to 70 and rows 140 to
    // 150, and so show that the lines run on across the view.
    const QColor onVertical = image.pixelColor(50, 10);  // scene x 100
    const QColor onHorizontal = image.pixelColor(190, 145); // scene y 105
    const QColor off = image.pixelColor(60, 20);
    EXPECT_LT(onVertical.red(), 255);
    // Any ink on white lowers a channel; blue staying above green also rules out the caller's
    // green pen.
    EXPECT_GT(onVertical.blue(), onVertical.green());
    EXPECT_LT(onHorizontal.red(), 255);
    EXPECT_EQ(off, QColor(Qt::white));
}

} // namespace
