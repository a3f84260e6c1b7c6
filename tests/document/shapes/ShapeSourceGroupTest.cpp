// The planner's two shape fields: every kind's clone keeps the scan group a plan shape came
// from, and the cut-ordering scratch key starts at 0 on every copy.

#include "document/shapes/BitmapShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ModelShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/TextShape.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

TEST(ShapeSourceGroup, EveryCloneKeepsItAndStartsItsOrderKeyAtZero)
{
    GroupShape documentGroup;
    // A factory per kind lets the loop build a fresh shape whose defaults can be checked before
    // they are changed.
    struct Case { const char *name; std::function<Shape *()> make; };
    const Case cases[] = {
        {"path", [] { return new PathShape; }},
        {"rect", [] { return new RectShape; }},
        {"ellipse", [] { return new EllipseShape; }},
        {"polygon", [] { return new PolygonShape; }},
        {"text", [] { return new TextShape; }},
        {"bitmap", [] { return new BitmapShape; }},
        {"model", [] { return new ModelShape; }},
        {"group", [] { return new GroupShape; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Shape> shape(c.make());
        EXPECT_EQ(shape->sourceGroup, nullptr);
        EXPECT_EQ(shape->orderKey, 0);
        // The group serves as an address to compare. The clone has to point at this same group,
        // not at a copy of it.
        shape->sourceGroup = &documentGroup;
        // A value other than 0, so that a clone which copied the key would be caught.
        shape->orderKey = 17;
        // The clone belongs to the caller, and no observer is passed.
        const std::unique_ptr<Shape> copy(shape->clone(nullptr));
        EXPECT_EQ(copy->sourceGroup, &documentGroup);
        EXPECT_EQ(copy->orderKey, 0);
    }
}
