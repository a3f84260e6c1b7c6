// Adding built shapes and arrays: with a parent array the shapes become its sources; without
// one, a shape that still points at its array goes back into it.

#include "document/undo/UndoAddNewShapes.h"

#include "document/undo/ShapeUndoScene.h"

#include <gtest/gtest.h>

using namespace undoscene;

TEST(UndoAddNewShapes, WithAParentArrayTheShapesBecomeItsSourcesUntilUndone)
{
    Scene scene;
    const QList<Shape *> added{rectAt({1.0f, 1.0f}, 8), rectAt({2.0f, 2.0f}, 8)};
    UndoAddNewShapes cmd(added, scene.array, false);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(scene.array->sources, (QList<Shape *>{scene.source, added[0], added[1]}));
        for (Shape *s : added) {
            EXPECT_EQ(s->arrayOwner, scene.array);
            EXPECT_TRUE(scene.doc.containsShape(s));
        }
        cmd.undo();
        EXPECT_EQ(scene.array->sources, QList<Shape *>{scene.source});
        EXPECT_EQ(scene.source->arrayOwner, scene.array);
        for (Shape *s : added) {
            EXPECT_EQ(s->arrayOwner, nullptr);
            EXPECT_FALSE(scene.doc.containsShape(s));
        }
        cmd.redo();
    }
}

TEST(UndoAddNewShapes, WithoutOneAShapePointingAtAnArrayGoesBackIntoIt)
{
    Scene scene;
    // As a deletion leaves it: pointing at the array, no longer among its sources.
    RectShape *back = rectAt({3.0f, 3.0f}, 8);
    back->arrayOwner = scene.array;
    RectShape *plain = rectAt({4.0f, 4.0f}, 8);
    UndoAddNewShapes cmd(QList<Shape *>{back, plain}, nullptr, true);
    EXPECT_EQ(cmd.name(), "Add new shapes");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(scene.array->sources, (QList<Shape *>{scene.source, back}));
        EXPECT_EQ(back->arrayOwner, scene.array);
        EXPECT_EQ(scene.source->arrayOwner, scene.array);
        EXPECT_EQ(plain->arrayOwner, nullptr);
        EXPECT_TRUE(scene.array->rebuildNeeded);

        cmd.undo();
        EXPECT_EQ(scene.array->sources, QList<Shape *>{scene.source});
        // Kept, so that redo finds the array again.
        EXPECT_EQ(back->arrayOwner, scene.array);
        EXPECT_FALSE(scene.doc.containsShape(back));
        cmd.redo();
    }
}
