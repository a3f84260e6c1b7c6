// The boolean and Cut Shapes commands on a document: what each records as its one undo step,
// that undo brings the document back byte for byte, the refusals with their status texts,
// and an already cropped image that the cut leaves where it was.

#include "ui/shapeops/ShapeBooleanCommands.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoApplyCropToImage.h"
#include "document/undo/UndoStack.h"
#include "support/BooleanFixtures.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::DocumentSnapshot;

// The commands work on the global document, selection and undo stack, so the fixture installs its
// own document there and takes it out again. The tests compare whole document snapshots, which
// also reveals changes to shapes that a command should not have touched.
class ShapeBooleanCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The layers have to exist before add() asks for a cut setting on one of them.
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
    }
    void TearDown() override
    {
        // Selection and undo stack are emptied while the document is still alive, because both can
        // refer to its shapes. The document itself goes only after TearDown, when the global
        // pointer no longer leads to it.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }

    // Fills in a cut setting where a shape has none, except on groups, and hands the shape to the
    // document. Callers pass a released pointer and use the returned one only to refer to the
    // shape.
    Shape *add(Shape *s)
    {
        if (!s->cutSetting && s->kind() != ShapeKind::Group)
            s->cutSetting = cutSettingAt(1, false);
        doc.addShape(s, true);
        return s;
    }
    void select(const QList<Shape *> &shapes) { appGlobals.selection->setShapes(shapes); }
    ShapeSelection &selection() { return *appGlobals.selection; }

    // Returns a copy of the sibling chain, so a caller may remove shapes while it goes through the
    // list.
    QList<Shape *> topLevel() const
    {
        QList<Shape *> out;
        for (Shape *s = doc.firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }

    // After a recorded command: undo gives `before` back, redo gives `after` back.
    void expectUndoRedo(const DocumentSnapshot &before)
    {
        // Taken before the undo, as the state that redo has to reach. The document is left in the
        // redone state, with the command's result in place.
        const DocumentSnapshot after = DocumentSnapshot::of(doc);
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(doc), before);
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(doc), after);
    }

    LaserDocument doc;
};

std::unique_ptr<BitmapShape> image(Point2 centre)
{
    auto bmp = std::make_unique<BitmapShape>();
    // 100 pixels at 10000 per metre come to 10 mm on each side.
    QImage img(100, 100, QImage::Format_Grayscale8);
    img.fill(128);
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    bmp->setImage(img, false, false, false);
    bmp->setTransform(Matrix2x3::fromTranslation(centre));
    return bmp;
}

} // namespace

TEST_F(ShapeBooleanCommandsTest, AResultReplacesTheSelectionAsOneStep)
{
    // The squares share the area from 5 to 10 in both directions, so the weld makes a single path
    // out of them. The third one lies far off and must stay as it is.
    Shape *a = add(fixtures::rect(0, 0, 10, 10).release());
    Shape *b = add(fixtures::rect(5, 5, 10, 10).release());
    Shape *other = add(fixtures::rect(50, 50, 5, 5).release());
    select({a, b});
    const DocumentSnapshot before = DocumentSnapshot::of(doc);
    ASSERT_TRUE(applyBooleanOperation(selection(), 2));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Weld shapes")});
    const QList<Shape *> shapes = topLevel();
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_TRUE(shapes.contains(other));
    // Picks the shape that is not the bystander, so the test does not depend on where in the order
    // the result is inserted.
    Shape *result = shapes.at(shapes.indexOf(other) == 0 ? 1 : 0);
    EXPECT_EQ(selection().shapes, QList<Shape *>{result});
    EXPECT_EQ(result->kind(), ShapeKind::Path);
    expectUndoRedo(before);
}

TEST_F(ShapeBooleanCommandsTest, NoResultOrTooFewShapesRecordNothing)
{
    Shape *a = add(fixtures::rect(0, 0, 5, 5).release());
    Shape *b = add(fixtures::rect(10, 10, 5, 5).release());
    const DocumentSnapshot before = DocumentSnapshot::of(doc);
    select({a});
    EXPECT_FALSE(applyBooleanOperation(selection(), 2));
    select({a, b});
    // The squares end at 5 and begin at 10, so operation 1 finds nothing to return. An empty
    // result must leave the originals in place and not delete them.
    EXPECT_FALSE(applyBooleanOperation(selection(), 1)); // disjoint
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
    EXPECT_EQ(DocumentSnapshot::of(doc), before);
}

TEST_F(ShapeBooleanCommandsTest, CutRefusesWhatCannotCutWithItsStatusText)
{
    const QString tooFew = QStringLiteral("You need to select at least one shape to be cut, and one shape as the cutter");
    const QString notAPath = QStringLiteral("The cutting shape must be a single, closed path, not a group, bitmap, or text");
    Shape *target = add(fixtures::rect(0, 0, 10, 10).release());
    // Both runs are closed, so this one is turned down for being two outlines and not for being
    // open.
    auto compound = fixtures::rect(0, 0, 4, 4);
    compound->appendPath(*fixtures::rect(6, 6, 2, 2));
    struct Case
    {
        const char *what;
        Shape *cutter;
        QString message;
    };
    const Case cases[] = {
        {"one shape", nullptr, tooFew},
        {"a group", add(new GroupShape), notAPath},
        {"a bitmap", add(image({0, 0}).release()), notAPath},
        {"an open path", add(fixtures::polyline({{0, 0}, {20, 20}, {20, 0}}, false).release()), notAPath},
        {"several runs", add(compound.release()), notAPath},
    };
    // Building the table has already put every cutter into the document, so the snapshot has to
    // come after it.
    const DocumentSnapshot before = DocumentSnapshot::of(doc);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cutter goes last in the selection. Without one the target is selected alone, which
        // brings the other message.
        select(c.cutter ? QList<Shape *>{target, c.cutter} : QList<Shape *>{target});
        EXPECT_EQ(cutSelectedShapes(selection()), c.message);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
        EXPECT_EQ(DocumentSnapshot::of(doc), before);
    }
}

TEST_F(ShapeBooleanCommandsTest, CutShapesRecordsOutsideAndInsideGroups)
{
    struct Case
    {
        const char *what;
        // A function and not a shape, so that each cutter is made only when its own case runs.
        std::function<Shape *()> cutter;
        bool outside; // an "Outside" group comes out
    };
    // The circle reaches from -5 to 5. The first cutter ends at x = 2 and leaves a part of it
    // outside; the second covers -20 to 20, so nothing is left for an outside group.
    const Case cases[] = {
        {"a cutter across the circle", [] { return fixtures::rect(-10, -10, 12, 20).release(); }, true},
        {"a cutter over everything", [] { return fixtures::rect(-20, -20, 40, 40).release(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        appGlobals.undoStack.clear();
        Shape *circle = add(fixtures::circle({0, 0}, 5).release());
        Shape *cutter = add(c.cutter());
        select({circle, cutter});
        const DocumentSnapshot before = DocumentSnapshot::of(doc);
        EXPECT_EQ(cutSelectedShapes(selection()), QString());
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Cut Shapes")});
        const QList<Shape *> shapes = topLevel();
        ASSERT_EQ(shapes.size(), c.outside ? 2 : 1);
        for (Shape *s : shapes)
            EXPECT_EQ(s->kind(), ShapeKind::Group);
        ASSERT_EQ(selection().shapes.size(), 1);
        EXPECT_TRUE(shapes.contains(selection().shapes.constFirst()));
        // The cast relies on the check above that each top-level shape is a group.
        const int selectedMembers = static_cast<GroupShape *>(selection().shapes.constFirst())->countShapes();
        EXPECT_EQ(selectedMembers, 1); // the outside arc, or the whole circle inside
        expectUndoRedo(before);
        // Selection and undo stack let go of the shapes first, since the loop below deletes them.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        // removeShape only takes the shape out of the document, so it still has to be deleted
        // here. The next case then starts with an empty document.
        for (Shape *s : topLevel()) {
            doc.removeShape(s, true);
            delete s;
        }
    }
}

TEST_F(ShapeBooleanCommandsTest, AnImageWithACropOfItsOwnStaysInTheDocument)
{
    auto *cropped = static_cast<BitmapShape *>(add(image({0, 0}).release()));
    Shape *ownCrop = add(fixtures::rect(-2, -2, 4, 4).release());
    delete new UndoApplyCropToImage(cropped, ownCrop); // the link stays; the record owns nothing
    Shape *plain = add(image({0, 0}).release());
    // The cutter's edge at x = 2 runs through both images, which reach from -5 to 5, so the plain
    // one has a part on either side.
    Shape *cutter = add(fixtures::rect(-10, -10, 12, 20).release());
    select({cropped, plain, cutter});
    const DocumentSnapshot before = DocumentSnapshot::of(doc);
    EXPECT_EQ(cutSelectedShapes(selection()), QString());
    const QList<Shape *> shapes = topLevel();
    EXPECT_TRUE(shapes.contains(cropped));
    EXPECT_FALSE(shapes.contains(plain));
    EXPECT_FALSE(shapes.contains(cutter));
    // The plain image came out as two copies, each linked to its crop.
    int linked = 0;
    for (Shape *s : doc.allShapes(false))
        if (s->kind() == ShapeKind::Bitmap && s != cropped && s->partnerInUse())
            ++linked;
    // One copy is for the part inside the cutter and one for the part outside.
    EXPECT_EQ(linked, 2);
    // The link must still lead to the image's own crop and not to the cutter or a piece made from
    // it.
    EXPECT_EQ(cropped->partnerInUse(), ownCrop);
    expectUndoRedo(before);
}
