// The copier freeing copies for the command that owns them: their links leave the document's
// map, and with the flag the copies leave the document with the counts it raised for them.

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeCopier.h"
#include "support/FakeLinkedShape.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::FakeLinkedShape;

TEST(ShapeCopierDelete, DeleteCopiesUnlinksFreesAndOptionallyTakesThemOutOfTheDocument)
{
    buildDefaultCutLayers();
    for (const bool inDocument : {false, true}) {
        SCOPED_TRACE(inDocument ? "copies in the document" : "copies outside it");
        const int alive = Shape::liveShapeCount;
        {
            LaserDocument doc;
            appGlobals.document = &doc;
            auto path = std::make_unique<PathShape>();
            path->addLine({0, 0}, {10, 0});
            path->cutSetting = cutSettingAt(3, false);
            FakeLinkedShape text(ShapeKind::Text);
            text.linkTo(path.get());
            GroupShape group;
            auto *member = new RectShape;
            member->cutSetting = cutSettingAt(3, false);
            group.addChild(member, false);

            ShapeCopier copier;
            copier.copyShapes({&text, &group}, 0);
            copier.relinkCopies();
            ASSERT_EQ(copier.copies.size(), 3);
            if (inDocument) {
                for (Shape *c : copier.copies)
                    doc.addShape(c, true);
            }
            copier.registerLinks();
            ASSERT_EQ(doc.links.size(), 2);

            copier.deleteCopies(inDocument);
            EXPECT_TRUE(copier.copies.isEmpty());
            EXPECT_TRUE(copier.flatCopies.isEmpty());
            EXPECT_TRUE(copier.linkedCopies.isEmpty());
            EXPECT_TRUE(doc.links.isEmpty());
            EXPECT_EQ(doc.firstShape(), nullptr);
            EXPECT_EQ(cutSettingAt(3, false)->useCount, 0);
            // The sources and the one path and group member left.
            EXPECT_EQ(Shape::liveShapeCount, alive + 4);
            appGlobals.document = nullptr;
        }
        EXPECT_EQ(Shape::liveShapeCount, alive);
    }
}
