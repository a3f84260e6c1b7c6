/*
 * Runs the document's rectangle query in two ways, through the spatial index and by walking the
 * whole list, and compares the answers after moves, an insertion, a removal and a rescale. One
 * document lives through the whole table, so the rows run in a fixed order and later ones build on
 * earlier ones. For each row the walked list is cut down by bounds to the exact answer, and the
 * indexed list must contain that answer in the same order.
 */
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

std::vector<Shape *> near(LaserDocument &doc, const Rect2 &rect, bool indexed)
{
    doc.spatialIndexEnabled = indexed;
    std::vector<Shape *> out;
    doc.shapesNear(rect, out);
    // Switched back on whichever way was asked, so the changes between queries are made with the
    // index enabled.
    doc.spatialIndexEnabled = true;
    return out;
}

// The exact answers the index must not change, after each kind of change it has to follow.
TEST(DocumentShapeIndex, FollowsEveryChangeAndKeepsListOrder)
{
    LaserDocument doc;
    std::vector<PathShape *> boxes;
    for (int i = 0; i < 50; ++i) {
        boxes.push_back(fixtures::polyline(fixtures::rectPoints(10.0f * float(i), 0, 5, 5), true).release());
        doc.addShape(boxes.back(), false);
    }
    auto *group = new GroupShape;
    group->addChild(fixtures::polyline(fixtures::rectPoints(0, 100, 5, 5), true).release(), true);
    doc.addShape(group, false);
    // Build the index before the changes, so that each change is one it has to follow.
    ASSERT_FALSE(near(doc, Rect2(0, 0, 1, 1), true).empty());

    struct Case
    {
        const char *what;
        std::function<void()> change;
        Rect2 query;
        std::vector<Shape *> expected;
    };
    PathShape *inserted = fixtures::polyline(fixtures::rectPoints(11, 1, 1, 1), true).release();
    // Boxes are 5 wide and start every 10 units, so boxes[3] goes from x 30..35 to 5030..5035. In
    // the last row 800 * 70 - 56000 = 0 and 800 * 75 - 56000 = 4000, which puts the query at 3900
    // inside boxes[7].
    const Case cases[] = {
        {"moved far beyond the laid-out area", [&] { boxes[3]->translate({5000.0f, 0.0f}); },
         Rect2(5031, 0, 1, 1), {boxes[3]}},
        {"a group member moved, the group's bounds marked stale",
         [&] {
             group->firstChild()->translate({300.0f, 0.0f});
             group->cacheFlags |= ShapeCache::kAnyBoundsDirty;
         },
         Rect2(301, 101, 1, 1), {group}},
        {"inserted low in the list", [&] { doc.insertShapeAfter(inserted, false, boxes[0]); }, Rect2(10, 0, 3, 3),
         {inserted, boxes[1]}},
        {"removed", [&] { doc.removeShape(boxes[1], false); }, Rect2(10, 0, 3, 3), {inserted}},
        {"grown across the whole scene", [&] { boxes[7]->setTransform(Matrix2x3{800, 0, 0, 800, -56000, 0}); },
         Rect2(3900, 3900, 1, 1), {boxes[7]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Asked before the bounds() calls below, so this loop has not yet read a shape's bounds
        // since the change.
        const std::vector<Shape *> indexed = near(doc, c.query, true);
        std::vector<Shape *> walked = near(doc, c.query, false);
        // The walk lists every shape; the index a superset of those whose bounds meet.
        std::vector<Shape *> meeting;
        for (Shape *s : walked) {
            Rect2 r = s->bounds();
            r.unite(s->controlBounds());
            if (r.intersects(c.query))
                meeting.push_back(s);
        }
        EXPECT_EQ(meeting, c.expected);
        std::vector<Shape *> indexedMeeting;
        for (Shape *s : indexed)
            if (std::find(meeting.begin(), meeting.end(), s) != meeting.end())
                indexedMeeting.push_back(s);
        EXPECT_EQ(indexedMeeting, meeting);
        // Candidates come bottom first, as the list has them.
        std::vector<Shape *> order;
        for (Shape *s : walked)
            if (std::find(indexed.begin(), indexed.end(), s) != indexed.end())
                order.push_back(s);
        EXPECT_EQ(indexed, order);
    }
    // The removal row took this box out of the document, so the test has to free it.
    delete boxes[1];
}

} // namespace
