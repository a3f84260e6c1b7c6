// The document's rectangle query the trim starts from, and which shapes the trim may cut.

#include "core/AppGlobals.h"
#include "core/geometry/Rect2.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/DualStarShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/StarShape.h"
#include "document/shapes/TextShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(LaserDocumentShapesInRect, InsideOrMeetingTheRectangleAndShown)
{
    buildDefaultCutLayers();
    LaserDocument doc;
    // Adds an open line on the given layer. The document owns the shape afterwards; the returned
    // pointer is only for comparing.
    const auto add = [&](std::vector<Point2> pts, int32_t layer) {
        PathShape *p = fixtures::polyline(pts, false).release();
        p->cutSetting = cutSettingAt(layer, false);
        doc.addShape(p, true);
        return p;
    };
    PathShape *inside = add({{1, 1}, {2, 2}}, 1);
    // Both ends lie outside the rectangle, at x -5 and 15, so only the stretch between them can
    // make it count.
    PathShape *crossing = add({{-5, 5}, {15, 5}}, 1);
    // Its bounds meet the rectangle, its line does not.
    PathShape *cornerOnly = add({{-5, 27}, {27, -5}}, 1);
    PathShape *outside = add({{20, 20}, {30, 30}}, 1);
    PathShape *hidden = add({{3, 3}, {4, 4}}, 2);
    CutSetting *hiddenLayer = cutSettingAt(2, false);
    // The setting belongs to the shared layer table and not to this document, so its flag is
    // remembered here and put back at the end.
    const bool wasHidden = hiddenLayer->hide;
    hiddenLayer->hide = true;

    const Rect2 rect(0, 0, 10, 10);
    QList<Shape *> out;
    EXPECT_TRUE(doc.shapesInRect(rect, out, false));
    EXPECT_EQ(out, (QList<Shape *>{inside, crossing}));
    // Along that line x + y is 22, while inside the rectangle it is at most 20, so the line passes
    // the corner at (10, 10) without touching.
    EXPECT_FALSE(out.contains(cornerOnly));
    out = {outside};
    EXPECT_TRUE(doc.shapesInRect(rect, out, true)); // appends, and answers for what it appended
    EXPECT_EQ(out, (QList<Shape *>{outside, inside, crossing, hidden}));
    // The list is not empty beforehand, yet the answer must be false because this call adds
    // nothing.
    QList<Shape *> none{inside};
    EXPECT_FALSE(doc.shapesInRect(Rect2(100, 100, 1, 1), none, true));
    EXPECT_EQ(none, QList<Shape *>{inside});
    hiddenLayer->hide = wasHidden;
}

// The answer goes by the kind of shape: each one here is default-built and belongs to no document,
// so neither geometry nor layer plays a part.
TEST(ShapeTrimmable, PathsAndDrawnOutlinesOnly)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<Shape> shape;
        bool trimmable;
    };
    Case cases[] = {
        {"path", std::make_unique<PathShape>(), true},
        {"ellipse", std::make_unique<EllipseShape>(), true},
        {"rectangle", std::make_unique<RectShape>(), true},
        {"polygon", std::make_unique<PolygonShape>(), true},
        {"star", std::make_unique<StarShape>(), true},
        {"dual star", std::make_unique<DualStarShape>(), true},
        {"text", std::make_unique<TextShape>(), false},
        {"image", std::make_unique<BitmapShape>(), false},
        {"group", std::make_unique<GroupShape>(), false},
        {"array", std::make_unique<ArrayShape>(), false},
    };
    // Taken by reference because a Case owns its shape through a unique_ptr and cannot be copied.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shape->isTrimmable(), c.trimmable);
    }
}
