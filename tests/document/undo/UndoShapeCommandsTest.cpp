// Every command that puts shapes into the document, as one table: apply, undo and redo leave
// the document, its link map and every layer count exactly where they were, send their events
// in order, and free precisely what their state keeps outside the document.

#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoCreateDualStar.h"
#include "document/undo/UndoCreateEllipse.h"
#include "document/undo/UndoCreatePolygon.h"
#include "document/undo/UndoCreateRect.h"
#include "document/undo/UndoCreateStar.h"
#include "document/undo/UndoDuplicateShapes.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoPasteShapes.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::DocumentSnapshot;
using namespace undoscene;

namespace {

// Shapes a command is handed, built outside the document. The clipboard of a paste stays with
// the test; the others go to the command.
struct Handed
{
    // Raw pointers that the command takes over, so nothing here deletes them.
    QList<Shape *> shapes;
    // Owned here and freed with this struct. A paste must therefore put copies into the document,
    // never these shapes themselves.
    std::vector<std::unique_ptr<Shape>> clipboard;
};

struct Case
{
    const char *label;
    // Builds what the command is handed; runs before the document is first looked at, since
    // an image joins the document's image cache as soon as it is built. May be empty.
    std::function<void(Scene &, Handed &)> prepare;
    // Returns a new command that the caller owns. Building it already applies it to the scene's
    // document.
    std::function<UndoNode *(Scene &, Handed &)> make;
    const char *name;
    // Compared as a whole, so the order counts as well as the kinds.
    std::vector<int> events; // on apply, undo and redo alike
};

// Returns the slot's entry by value, so the commands are given a copy and not the shared entry.
LayerPaletteEntry entry(int32_t index)
{
    return *layerSlot(index);
}

// A text on a path and, in a group, an image on its crop rectangle: links at every depth.
QList<Shape *> linkedImport(LaserDocument &doc)
{
    // The text's path is a top-level shape beside it, while the image and its crop rectangle sit
    // together inside the group. Code that follows links only among top-level shapes would miss
    // the second pair.
    PathShape *p = lineAt(30.0f, 7);
    TextShape *t = textOn(p, 8);
    RectShape *c = rectAt({60.0f, 30.0f}, 9);
    BitmapShape *b = imageCroppedBy(c, doc, 9);
    auto *group = new GroupShape;
    // The image goes in before the rectangle it refers to, so its link points forward to a later
    // child.
    group->addChild(b, false);
    group->addChild(c, false);
    return {p, t, group};
}

// The table is built once, on the first call, and both tests walk it. Its lambdas capture nothing:
// whatever belongs to a single run must come in through Scene and Handed, or one run would leak
// into the next.
const std::vector<Case> &cases()
{
    const std::vector<int> created{kShapesChanged, kCutListChanged};
    static const std::vector<Case> table{
        {"create rect", {},
         [](Scene &, Handed &) -> UndoNode * {
             return new UndoCreateRect({10, 20}, {4, 6}, entry(3), 1.0f);
         },
         "Create Rect", created},
        {"create ellipse", {},
         [](Scene &, Handed &) -> UndoNode * {
             return new UndoCreateEllipse({1, 2}, {8, 4}, entry(0));
         },
         "Create Ellipse", created},
        {"create polygon", {},
         [](Scene &, Handed &) -> UndoNode * {
             return new UndoCreatePolygon({1, 2}, {8, 4}, entry(2), 7);
         },
         "Create Polygon", created},
        {"create star", {},
         [](Scene &, Handed &) -> UndoNode * {
             return new UndoCreateStar({1, 2}, {8, 4}, entry(2), 6, 0.5f, 0.1f);
         },
         "Create Star", created},
        {"create dual star", {},
         [](Scene &, Handed &) -> UndoNode * {
             // Shares the undo name "Create Star" with the plain star, so the name alone does not
             // tell the two commands apart; the label does.
             return new UndoCreateDualStar({1, 2}, {8, 4}, entry(29), 6, 0.5f, 0.8f, 0.1f);
         },
         "Create Star", created},
        {"add new shapes, layers told",
         [](Scene &, Handed &h) { h.shapes = {rectAt({1, 1}, 10), rectAt({2, 2}, 11)}; },
         [](Scene &, Handed &h) -> UndoNode * {
             return new UndoAddNewShapes(h.shapes, nullptr, true);
         },
         "Add new shapes", created},
        {"add new shape, layers not told",
         [](Scene &, Handed &h) { h.shapes = {rectAt({1, 1}, 10)}; },
         [](Scene &, Handed &h) -> UndoNode * {
             // Uses the overload for a single shape. With the last argument false the cut list
             // event is left out and only the shapes event remains.
             return new UndoAddNewShapes(h.shapes.first(), nullptr, false);
         },
         "Add new shapes", {kShapesChanged}},
        {"add new shapes to an array",
         [](Scene &, Handed &h) { h.shapes = {rectAt({1, 1}, 12), rectAt({2, 2}, 12)}; },
         [](Scene &s, Handed &h) -> UndoNode * {
             return new UndoAddNewShapes(h.shapes, s.array, false);
         },
         "Add new shapes", {kShapesChanged}},
        {"add a shape back into its array",
         [](Scene &s, Handed &h) {
             h.shapes = {rectAt({3, 3}, 12)};
             // The shape names its array before the command sees it, and the command is given a
             // null array. The shape's own pointer is thus the only way back to the array.
             h.shapes.first()->arrayOwner = s.array;
         },
         [](Scene &, Handed &h) -> UndoNode * {
             return new UndoAddNewShapes(h.shapes.first(), nullptr, true);
         },
         "Add new shapes", created},
        {"import linked shapes",
         [](Scene &s, Handed &h) { h.shapes = linkedImport(s.doc); },
         [](Scene &, Handed &h) -> UndoNode * {
             return new UndoImportShape(h.shapes, QStringLiteral("Import drawing"), nullptr);
         },
         "Import drawing", created},
        {"import into an array",
         [](Scene &, Handed &h) { h.shapes = {rectAt({4, 4}, 13)}; },
         [](Scene &s, Handed &h) -> UndoNode * {
             return new UndoImportShape(h.shapes.first(), QStringLiteral("Add to array"), s.array);
         },
         "Add to array", created},
        {"paste linked shapes",
         [](Scene &s, Handed &h) {
             for (Shape *c : linkedImport(s.doc)) {
                 // The loop locks the three top-level shapes, so the paste is also tried on locked
                 // originals.
                 c->setState(ShapeState::locked, true);
                 h.clipboard.emplace_back(c);
             }
         },
         [](Scene &, Handed &h) -> UndoNode * {
             // A plain list of borrowed pointers; the clipboard keeps ownership.
             QList<Shape *> clip;
             for (const auto &c : h.clipboard)
                 clip.append(c.get());
             return new UndoPasteShapes(clip, {5, 5});
         },
         "Paste selection", {kSelectionChanged, kCutListChanged, kShapesChanged}},
        {"duplicate linked shapes", {},
         [](Scene &s, Handed &) -> UndoNode * {
             // The originals already stand in the scene, so there is nothing to prepare, and the
             // command has to make the copies itself.
             return new UndoDuplicateShapes({s.text, s.image, s.locked});
         },
         "Duplicate selection", {kSelectionChanged, kGeometryChanged}},
    };
    return table;
}

} // namespace

TEST(ShapeCommandTable, UndoRestoresTheDocumentAndRedoTheApplication)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.label);
        // Declared outside the inner block, so the command goes first, then what was handed over,
        // and the document last.
        Scene f;
        {
            Handed handed;
            if (c.prepare)
                c.prepare(f, handed);
            const DocumentSnapshot before = DocumentSnapshot::of(f.doc);
            // Checks the starting point: the stored layer counts must agree with a fresh count, or
            // the comparisons below would prove little. A failure here ends the whole test, not
            // just this row.
            ASSERT_EQ(before.useCounts, DocumentSnapshot::recounted(f.doc));

            std::unique_ptr<UndoNode> cmd(c.make(f, handed));
            EXPECT_EQ(cmd->name(), QString::fromUtf8(c.name));
            EXPECT_EQ(cmd->typeId(), 0);
            EXPECT_EQ(types(f.recorder.take()), c.events);
            const DocumentSnapshot applied = DocumentSnapshot::of(f.doc);
            // Keeps a command that does nothing from passing, since its undo and redo would
            // trivially match.
            EXPECT_NE(applied.xml, before.xml);
            EXPECT_EQ(applied.useCounts, DocumentSnapshot::recounted(f.doc));

            // The second round undoes a redone command rather than a freshly built one, so a redo
            // that leaves the command in a different state is caught.
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(round);
                cmd->undo();
                EXPECT_EQ(types(f.recorder.take()), c.events);
                const DocumentSnapshot undone = DocumentSnapshot::of(f.doc);
                EXPECT_EQ(undone.xml, before.xml);
                EXPECT_EQ(undone.links, before.links);
                EXPECT_EQ(undone.useCounts, before.useCounts);
                // Counts are tested twice: against the values from the start and against a recount
                // of the shapes now in the document.
                EXPECT_EQ(undone.useCounts, DocumentSnapshot::recounted(f.doc));

                cmd->redo();
                EXPECT_EQ(types(f.recorder.take()), c.events);
                const DocumentSnapshot redone = DocumentSnapshot::of(f.doc);
                // Redo is measured against the first application, so it must bring back the same
                // content and not merely something similar.
                EXPECT_EQ(redone.xml, applied.xml);
                EXPECT_EQ(redone.links, applied.links);
                EXPECT_EQ(redone.useCounts, applied.useCounts);
            }
        }
    }
}

// Destroyed applied, the command leaves its shapes to the document; destroyed undone, it frees
// them. Either way no shape outlives the document (the sanitizers catch a double free).
TEST(ShapeCommandTable, DestroyingAppliedOrUndoneFreesExactlyWhatTheCommandOwns)
{
    for (const bool undoFirst : {false, true}) {
        for (const Case &c : cases()) {
            SCOPED_TRACE(c.label);
            SCOPED_TRACE(undoFirst ? "after undo" : "after construction");
            // Read before the scene exists, so the final check covers the scene's own shapes as
            // well as the command's.
            const int alive = Shape::liveShapeCount;
            {
                Scene f;
                {
                    Handed handed;
                    if (c.prepare)
                        c.prepare(f, handed);
                    const DocumentSnapshot before = DocumentSnapshot::of(f.doc);
                    std::unique_ptr<UndoNode> cmd(c.make(f, handed));
                    // Taken after construction, so it includes copies the command made, as in a
                    // paste or duplicate.
                    const int withCommand = Shape::liveShapeCount;
                    const int inDocument = f.doc.shapeCount();
                    if (undoFirst)
                        cmd->undo();
                    // Destroys the command while the document is still alive, so the effect on
                    // each can be seen separately.
                    cmd.reset();
                    if (undoFirst) {
                        EXPECT_EQ(DocumentSnapshot::of(f.doc), before);
                        // Only a lower count is asked for, because the number of shapes freed
                        // differs from row to row; the exact balance is checked at the end.
                        EXPECT_LT(Shape::liveShapeCount, withCommand);
                    } else {
                        // An applied command must free nothing: the shapes now belong to the
                        // document, which would otherwise be left with dangling pointers.
                        EXPECT_EQ(Shape::liveShapeCount, withCommand);
                        EXPECT_EQ(f.doc.shapeCount(), inDocument);
                    }
                }
            }
            // By now the command, the handed shapes and the scene are gone, so a higher count
            // means a leaked shape.
            EXPECT_EQ(Shape::liveShapeCount, alive);
        }
    }
}
