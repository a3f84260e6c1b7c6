/*
 * Checks the rectangle to be framed against values worked out by hand. One document holds two
 * plain rectangles and a group with one member, while an empty document and a null pointer cover
 * the fallbacks. Every row of the table goes through frameSelectionRect with the same workspace
 * size.
 */
#include "ui/mainwindow/FrameSelectionRect.h"

#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"

#include <gtest/gtest.h>

namespace {

// The sizes are half extents around the centre, so halves of 10 and 5 give a rectangle of 20 by
// 10.
RectShape *rectAt(Point2 centre, float halfWidth, float halfHeight)
{
    auto *r = new RectShape;
    r->halfWidth = halfWidth;
    r->halfHeight = halfHeight;
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

// The selection when there is one, else every top-level shape (a group by its members), else
// the workspace; without a document only a selection or the workspace.
TEST(FrameSelectionRect, SelectionElseEveryShapeElseTheWorkspace)
{
    const Point2 workspace{400.0f, 300.0f};
    LaserDocument doc;
    RectShape *a = rectAt({20, 30}, 10, 5);  // 10..30 x 25..35
    RectShape *b = rectAt({100, 80}, 4, 4);  // 96..104 x 76..84
    auto *group = new GroupShape;
    RectShape *member = rectAt({-50, 200}, 5, 10); // -55..-45 x 190..210
    group->addChild(member, false);
    doc.addShape(a, false);
    doc.addShape(b, false);
    doc.addShape(group, false);
    LaserDocument empty;

    struct Row
    {
        const char *name;
        QList<Shape *> selected;
        const LaserDocument *document;
        Rect2 expected;
    };
    // Selecting a and b spans x 10 to 104 and y 25 to 84, hence 94 by 59. With nothing selected
    // the group's member widens this to x -55 to 104 and y 25 to 210, hence 159 by 185.
    const Row rows[] = {
        {"one selected", {b}, &doc, Rect2(96, 76, 8, 8)},
        {"two selected", {a, b}, &doc, Rect2(10, 25, 94, 59)},
        {"a group member selected", {member}, &doc, Rect2(-55, 190, 10, 20)},
        {"nothing selected", {}, &doc, Rect2(-55, 25, 159, 185)},
        {"no shapes", {}, &empty, Rect2(0, 0, 400, 300)},
        {"no document", {}, nullptr, Rect2(0, 0, 400, 300)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Rect2 r = frameSelectionRect(row.selected, row.document, workspace);
        EXPECT_NEAR(r.x, row.expected.x, 1e-4f);
        EXPECT_NEAR(r.y, row.expected.y, 1e-4f);
        EXPECT_NEAR(r.width, row.expected.width, 1e-4f);
        EXPECT_NEAR(r.height, row.expected.height, 1e-4f);
    }
}

} // namespace
