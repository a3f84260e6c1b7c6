// The commands that take shapes out of the document or put others in their place: undo gives
// back the document, its link map and every layer count, redo the applied state; the links of
// texts, images and arrays are cut and tied again; the selection never lists a shape outside
// the document; and every command frees exactly what its state keeps outside it.

#include "document/undo/UndoChangeTextString.h"
#include "document/undo/UndoDeleteListOfShapes.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoReplaceShapes.h"
#include "document/undo/UndoStack.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <memory>

using testsupport::DocumentSnapshot;
using namespace undoscene;

namespace {

// Walks the document's list both ways: every link answered by its partner, the ends right,
// and as many nodes as the list counts.
void expectListConsistent(const LaserDocument &doc)
{
    int forward = 0;
    Shape *last = nullptr;
    for (Shape *s = doc.firstShape(); s; s = s->nextShape()) {
        EXPECT_EQ(s->prevShape(), last);
        last = s;
        ++forward;
        // A fatal assertion returns from this void helper, and that is what ends the walk if
        // nextShape() ever loops back. With a count of 3, the fourth node reached stops it. The
        // calling test carries on after the failure.
        ASSERT_LE(forward, doc.shapes.count) << "the list runs in a cycle";
    }
    // For an empty document the loop never runs, so last is still null and lastShape() has to be
    // null too.
    EXPECT_EQ(doc.lastShape(), last);
    EXPECT_EQ(forward, doc.shapes.count);
}

// Accepts only what topLevel() lists. The selected pointers are compared, never dereferenced, so a
// stale one is reported without being read.
void expectSelectionInDocument(const LaserDocument &doc)
{
    const QList<Shape *> top = topLevel(doc);
    const QSet<Shape *> inDocument(top.begin(), top.end());
    for (Shape *s : appGlobals.selection->shapes)
        EXPECT_TRUE(inDocument.contains(s)) << "a selected shape is outside the document";
}

// A rectangle inside a group inside a group, beside a second member of the outer one when
// `mixed`: the members a layer deletion reaches.
struct Nested
{
    GroupShape *outer = nullptr;
    GroupShape *inner = nullptr;
    RectShape *leaf = nullptr;
    RectShape *sibling = nullptr;
};

// Builds the tree from the inside out and inserts only the outer group; the other shapes reach the
// document as its descendants. The leaf is on layer 7 and the sibling on layer 8. Without `mixed`
// the sibling stays null and each group has a single member.
Nested addNested(Scene &s, bool mixed)
{
    Nested n;
    n.outer = new GroupShape;
    n.inner = new GroupShape;
    n.leaf = rectAt({20, 70}, 7);
    n.inner->addChild(n.leaf, false);
    n.outer->addChild(n.inner, false);
    if (mixed) {
        n.sibling = rectAt({30, 70}, 8);
        n.outer->addChild(n.sibling, false);
    }
    // Before the locked rectangle, so that the group has shapes on both sides.
    s.doc.insertShapeAfter(n.outer, true, s.array);
    return n;
}

// One row of the table that both ShapeDeletionTable tests run. The callbacks are handed the scene
// instead of capturing shapes, because the table is built once while every run makes a new Scene.
struct Case
{
    const char *label;
    std::function<void(Scene &)> prepare; // selection and extra shapes; may be empty
    // Constructing the command already applies it, so the caller gets a command in its applied
    // state and must destroy it before the scene.
    std::function<UndoNode *(Scene &)> make;
    const char *name;
    // Compared as an exact sequence, so a missing, extra or reordered event fails the row. An
    // empty list means that the command must send nothing.
    std::vector<int> events; // on apply, undo and redo alike
    // False for the rows that end up taking nothing out: their XML must stay the same, yet their
    // events are still expected.
    bool changesDocument = true;
};

// Allocates a new pair on every call, so that no two commands share replacements. The shapes start
// outside the document and belong to the command that receives them.
QList<Shape *> twoNewRects()
{
    return {rectAt({80, 10}, 5), rectAt({5, 90}, 6)};
}

const std::vector<Case> &cases()
{
    // For UndoDeleteShapes the last constructor argument decides whether kCutListChanged is among
    // the events. In the form that takes a list, the argument before it chooses between the names
    // "Cut selection" and "Delete selection".
    const std::vector<int> deleted{kSelectionChanged, kShapesChanged, kCutListChanged};
    const std::vector<int> deletedQuietly{kSelectionChanged, kShapesChanged};
    // UndoDeleteListOfShapes announces no selection change, not even in the rows where a selected
    // shape leaves the document.
    const std::vector<int> listDeleted{kShapesChanged, kCutListChanged};
    static const std::vector<Case> table{
        {"delete the path under a text",
         [](Scene &s) { appGlobals.selection->setShapes({s.path, s.locked}); },
         [](Scene &s) -> UndoNode * { return new UndoDeleteShapes({s.path}, false, true); },
         "Delete selection", deleted},
        {"cut a text and a cropped image, the locked one skipped",
         [](Scene &s) { appGlobals.selection->setShapes({s.text, s.image, s.locked}); },
         [](Scene &s) -> UndoNode * {
             // The locked shape stands between the other two, so the row covers a skip that still
             // has work after it.
             return new UndoDeleteShapes({s.text, s.locked, s.image}, true, false);
         },
         "Cut selection", deletedQuietly},
        {"delete a crop and its image",
         [](Scene &s) { appGlobals.selection->setShapes({s.crop, s.image}); },
         [](Scene &s) -> UndoNode * { return new UndoDeleteShapes({s.crop, s.image}, false, true); },
         "Delete selection", deleted},
        {"delete an array's only source", {},
         [](Scene &s) -> UndoNode * { return new UndoDeleteShapes(s.source, true); },
         "Delete selection", deleted},
        {"delete an array's only source while the array is selected",
         [](Scene &s) { appGlobals.selection->setShapes({s.array, s.source}); },
         [](Scene &s) -> UndoNode * { return new UndoDeleteShapes({s.source}, false, true); },
         "Delete selection", deleted},
        {"delete an array",
         [](Scene &s) { appGlobals.selection->setShapes({s.array}); },
         [](Scene &s) -> UndoNode * { return new UndoDeleteShapes({s.array}, false, true); },
         "Delete selection", deleted},
        {"delete an array and then its source",
         [](Scene &s) { appGlobals.selection->setShapes({s.array, s.source}); },
         [](Scene &s) -> UndoNode * { return new UndoDeleteShapes({s.array, s.source}, false, true); },
         "Delete selection", deleted},
        {"delete a source and then its array",
         [](Scene &s) { appGlobals.selection->setShapes({s.source, s.array}); },
         [](Scene &s) -> UndoNode * { return new UndoDeleteShapes({s.source, s.array}, false, true); },
         "Delete selection", deleted},
        {"delete only locked shapes", {},
         [](Scene &s) -> UndoNode * { return new UndoDeleteShapes({s.locked}, false, true); },
         "Delete selection", deleted, false},
        {"delete nothing", {},
         [](Scene &) -> UndoNode * { return new UndoDeleteShapes({}, false, false); },
         "Delete selection", deletedQuietly, false},
        {"list: a locked shape and a crop",
         [](Scene &s) { appGlobals.selection->setShapes({s.crop, s.locked, s.path}); },
         [](Scene &s) -> UndoNode * { return new UndoDeleteListOfShapes({s.locked, s.crop}); },
         "Delete shapes", listDeleted},
        {"list: a path and its text", {},
         [](Scene &s) -> UndoNode * { return new UndoDeleteListOfShapes({s.text, s.path}); },
         "Delete shapes", listDeleted},
        {"list: an array's only source", {},
         [](Scene &s) -> UndoNode * { return new UndoDeleteListOfShapes({s.source}); },
         "Delete shapes", listDeleted},
        {"list: an array and then its source",
         [](Scene &s) { appGlobals.selection->setShapes({s.array, s.source}); },
         [](Scene &s) -> UndoNode * { return new UndoDeleteListOfShapes({s.array, s.source}); },
         "Delete shapes", listDeleted},
        {"list: a source and then its array", {},
         [](Scene &s) -> UndoNode * { return new UndoDeleteListOfShapes({s.source, s.array}); },
         "Delete shapes", listDeleted},
        {"list: the member of only-child groups",
         [](Scene &s) {
             // Deleting the leaf empties the inner group and through it the outer one, which is
             // selected here. The selection therefore has to lose a shape that was never handed to
             // the command.
             const Nested n = addNested(s, false);
             appGlobals.selection->setShapes({n.outer, s.locked});
         },
         [](Scene &s) -> UndoNode * {
             // Only the scene is passed in, so the groups are found again by position: addNested
             // put the outer one directly behind the array. The casts are unchecked, so a prepare
             // step that inserts something else there would break this row.
             auto *outer = static_cast<GroupShape *>(s.array->nextShape());
             auto *inner = static_cast<GroupShape *>(outer->firstChild());
             return new UndoDeleteListOfShapes({inner->firstChild()});
         },
         "Delete shapes", listDeleted},
        {"list: nothing", {},
         [](Scene &) -> UndoNode * { return new UndoDeleteListOfShapes({}); },
         "Delete shapes", listDeleted, false},
        {"replace a selected shape and an array source",
         [](Scene &s) { appGlobals.selection->setShapes({s.locked, s.path}); },
         [](Scene &s) -> UndoNode * {
             // Old and new shapes pair up by index: the first rectangle replaces the array's
             // source, the second the locked shape. Being locked does not keep a shape from being
             // replaced, unlike in UndoDeleteShapes.
             return new UndoReplaceShapes({s.source, s.locked}, twoNewRects(),
                                          QStringLiteral("Convert to path"));
         },
         "Convert to path", {}},
    };
    return table;
}

} // namespace

TEST(ShapeDeletionTable, UndoRestoresTheDocumentAndRedoTheApplication)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.label);
        Scene f;
        if (c.prepare)
            c.prepare(f);
        // Drops the events that building the scene and prepare may have caused; otherwise they
        // would be compared as if the command had sent them.
        f.recorder.take();
        const DocumentSnapshot before = DocumentSnapshot::of(f.doc);
        // Checks the premise first: the stored layer counts agree with a fresh count before the
        // command runs, so a later mismatch comes from the command.
        ASSERT_EQ(before.useCounts, DocumentSnapshot::recounted(f.doc));
        const QSet<Shape *> selectedBefore = selectedSet();

        std::unique_ptr<UndoNode> cmd(c.make(f));
        EXPECT_EQ(cmd->name(), QString::fromUtf8(c.name));
        EXPECT_EQ(types(f.recorder.take()), c.events);
        const DocumentSnapshot applied = DocumentSnapshot::of(f.doc);
        EXPECT_EQ(applied.xml != before.xml, c.changesDocument);
        EXPECT_EQ(applied.useCounts, DocumentSnapshot::recounted(f.doc));
        // The table does not say what the selection becomes. The first application sets the
        // standard that each redo has to reproduce.
        const QSet<Shape *> selectedApplied = selectedSet();
        expectListConsistent(f.doc);
        expectSelectionInDocument(f.doc);

        // The second round starts from a redone command instead of a newly constructed one, so it
        // catches state that redo fails to record again for the next undo.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            cmd->undo();
            EXPECT_EQ(types(f.recorder.take()), c.events);
            const DocumentSnapshot undone = DocumentSnapshot::of(f.doc);
            // Compared part by part, so that a failure tells whether the XML, the link map or the
            // layer counts went wrong.
            EXPECT_EQ(undone.xml, before.xml);
            EXPECT_EQ(undone.links, before.links);
            EXPECT_EQ(undone.useCounts, before.useCounts);
            EXPECT_EQ(undone.useCounts, DocumentSnapshot::recounted(f.doc));
            // Compared as sets: undo has to select the same shapes again, but their order in the
            // selection is not checked here.
            EXPECT_EQ(selectedSet(), selectedBefore);
            expectListConsistent(f.doc);
            expectSelectionInDocument(f.doc);

            cmd->redo();
            EXPECT_EQ(types(f.recorder.take()), c.events);
            EXPECT_EQ(DocumentSnapshot::of(f.doc), applied);
            EXPECT_EQ(selectedSet(), selectedApplied);
            expectListConsistent(f.doc);
            expectSelectionInDocument(f.doc);
        }
    }
}

// Destroyed applied, a command frees what it took out (an array that left with its last source
// included, once) and leaves the document alone; destroyed undone, it frees only what it was
// handed. The sanitizers catch a double free; the live count catches a leak.
TEST(ShapeDeletionTable, DestroyingAppliedOrUndoneFreesExactlyWhatTheCommandOwns)
{
    for (const bool undoFirst : {false, true}) {
        for (const Case &c : cases()) {
            SCOPED_TRACE(c.label);
            SCOPED_TRACE(undoFirst ? "after undo" : "after construction");
            // Taken before the scene exists. The count can return to this value only if the scene
            // and the command between them have freed every shape made in the block below.
            const int alive = Shape::liveShapeCount;
            {
                Scene f;
                if (c.prepare)
                    c.prepare(f);
                const DocumentSnapshot before = DocumentSnapshot::of(f.doc);
                const int inDocumentBefore = f.doc.shapeCount();
                // Declared after the scene and therefore destroyed before it, even where reset()
                // is not reached. The command may hold shapes that are tied to others in the
                // document.
                std::unique_ptr<UndoNode> cmd(c.make(f));
                const DocumentSnapshot applied = DocumentSnapshot::of(f.doc);
                const int inDocumentApplied = f.doc.shapeCount();
                if (undoFirst)
                    cmd->undo();
                const int withCommand = Shape::liveShapeCount;
                // The command goes while the document is still alive, so the snapshots below can
                // show that its destructor did not touch shapes that are in the document.
                cmd.reset();
                if (undoFirst) {
                    EXPECT_EQ(DocumentSnapshot::of(f.doc), before);
                    EXPECT_EQ(f.doc.shapeCount(), inDocumentBefore);
                } else {
                    EXPECT_EQ(DocumentSnapshot::of(f.doc), applied);
                    EXPECT_EQ(f.doc.shapeCount(), inDocumentApplied);
                }
                // Whatever is alive now besides the document was the command's to free.
                EXPECT_LE(Shape::liveShapeCount, withCommand);
                expectListConsistent(f.doc);
            }
            // A shape that neither the command nor the document freed leaves the count too high
            // here, after both are gone.
            EXPECT_EQ(Shape::liveShapeCount, alive);
        }
    }
}

// The link between a text and its path is kept in several places: the pointers partner() and
// usedBy, a state flag on each shape, and the document's own lookup. Deleting the path has to
// clear them all and undo has to set them all, or the two sides would disagree.
TEST(UndoDeleteShapes, APathComesBackInPlaceWithItsTextReattached)
{
    Scene f;
    const int place = int(topLevel(f.doc).indexOf(f.path));
    UndoDeleteShapes cmd({f.path}, false, false);
    EXPECT_FALSE(f.doc.containsShape(f.path));
    EXPECT_EQ(f.text->partner(), nullptr);
    EXPECT_FALSE(f.text->hasState(ShapeState::hasPartner));
    EXPECT_FALSE(f.path->hasState(ShapeState::usedByOther));
    EXPECT_EQ(f.path->usedBy, nullptr);
    EXPECT_EQ(f.doc.linkedPartner(f.text), nullptr);
    // The text must lay itself out again, now without its path.
    EXPECT_TRUE(f.text->hasCache(ShapeCache::outlineDirty));

    cmd.undo();
    EXPECT_EQ(topLevel(f.doc).indexOf(f.path), place);
    EXPECT_EQ(f.text->partner(), f.path);
    EXPECT_TRUE(f.text->hasState(ShapeState::hasPartner));
    EXPECT_EQ(f.path->usedBy, f.text);
    EXPECT_TRUE(f.path->hasState(ShapeState::usedByOther));
    // The document's lookup answers from either end of the link, so both directions are checked.
    EXPECT_EQ(f.doc.linkedPartner(f.text), f.path);
    EXPECT_EQ(f.doc.linkedPartner(f.path), f.text);
}

// Only the source is handed to the commands. Since it is the array's last one, the array has to
// leave as well, and both kinds of delete command must behave alike.
TEST(ShapeDeletion, AnArraysOnlySourceTakesTheArrayAlongAndBothReturnInPlace)
{
    const std::function<UndoNode *(Scene &)> makers[] = {
        [](Scene &s) -> UndoNode * { return new UndoDeleteShapes(s.source, false); },
        [](Scene &s) -> UndoNode * { return new UndoDeleteListOfShapes({s.source}); },
    };
    for (const auto &make : makers) {
        Scene f;
        // Read before the command runs, while the array is still linked into the list.
        Shape *const predecessor = f.array->prevShape();
        std::unique_ptr<UndoNode> cmd(make(f));
        SCOPED_TRACE(cmd->name().toStdString());
        EXPECT_FALSE(f.doc.containsShape(f.array));
        EXPECT_FALSE(f.doc.containsShape(f.source));
        // The two are untied from each other although both are outside the document, so undo has
        // to tie them again and not merely put them back.
        EXPECT_TRUE(f.array->sources.isEmpty());
        EXPECT_EQ(f.source->arrayOwner, nullptr);

        cmd->undo();
        EXPECT_EQ(f.array->prevShape(), predecessor);
        EXPECT_EQ(f.array->sources, QList<Shape *>{f.source});
        EXPECT_EQ(f.source->arrayOwner, f.array);
    }
}

// The reverse of the case above: the array goes and its sources stay. They must not keep pointing
// at an owner that is outside the document.
TEST(UndoDeleteShapes, ADeletedArraysSourcesStayAndAreTiedBackAndLaidOutOnUndo)
{
    Scene f;
    RectShape *second = rectAt({90, 10}, 5);
    f.doc.insertShapeAfter(second, true, f.source);
    f.array->addSources({second});
    f.array->updateArray(true);

    UndoDeleteShapes cmd({f.array}, false, false);
    // The casts give the braced list a single element type.
    for (Shape *s : {static_cast<Shape *>(f.source), static_cast<Shape *>(second)}) {
        EXPECT_TRUE(f.doc.containsShape(s));
        EXPECT_EQ(s->arrayOwner, nullptr);
    }
    EXPECT_TRUE(f.array->sources.isEmpty());

    cmd.undo();
    // List equality includes the order, so the first source has to come back as the first.
    EXPECT_EQ(f.array->sources, (QList<Shape *>{f.source, second}));
    EXPECT_EQ(f.source->arrayOwner, f.array);
    EXPECT_EQ(second->arrayOwner, f.array);
    // The layout must be finished when undo returns, not left pending for a later update.
    EXPECT_FALSE(f.array->rebuildNeeded);
}

// An array listed after or before its own source leaves the document once and comes back
// once, tied to that source; the array stays out of the selection while it is out of the
// document. Destruction in either state is covered by the table.
TEST(UndoDeleteShapes, AnArrayDeletedWithItsOwnSourceLeavesAndReturnsOnce)
{
    // With the source first, its removal already takes the array along, and then the array comes
    // up in the list itself and must not be taken out a second time. With the array first, the
    // source has lost its owner by the time its turn comes.
    for (const bool arrayFirst : {true, false}) {
        SCOPED_TRACE(arrayFirst ? "array first" : "source first");
        Scene f;
        const QList<Shape *> both = arrayFirst ? QList<Shape *>{f.array, f.source}
                                               : QList<Shape *>{f.source, f.array};
        appGlobals.selection->setShapes(both);
        const QList<Shape *> order = topLevel(f.doc);

        UndoDeleteShapes cmd(both, false, false);
        // Each round begins in the applied state, reached by the constructor in the first and by
        // the redo at the end of the loop in the second.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(topLevel(f.doc).size(), order.size() - 2);
            EXPECT_TRUE(appGlobals.selection->shapes.isEmpty());
            EXPECT_FALSE(f.array->isSelected());

            cmd.undo();
            EXPECT_EQ(topLevel(f.doc), order);
            EXPECT_EQ(f.array->sources, QList<Shape *>{f.source});
            EXPECT_EQ(f.source->arrayOwner, f.array);
            EXPECT_EQ(selectedSet(), asSet(both));
            cmd.redo();
        }
    }
}

TEST(UndoDeleteShapes, OnlyLockedShapesRecordNothingYetResetTheSelectionAndNotify)
{
    Scene f;
    appGlobals.selection->setShapes({f.path, f.locked});
    // Nothing is deleted, yet the last argument still brings kCutListChanged, and the other two
    // events go out as well.
    UndoDeleteShapes cmd({f.locked}, false, true);
    EXPECT_TRUE(cmd.records.isEmpty());
    EXPECT_TRUE(f.doc.containsShape(f.locked));
    // A list comparison, so the order of the selection must survive too, not only its members.
    EXPECT_EQ(appGlobals.selection->shapes, (QList<Shape *>{f.path, f.locked}));
    EXPECT_EQ(types(f.recorder.take()),
              (std::vector<int>{kSelectionChanged, kShapesChanged, kCutListChanged}));
}

TEST(UndoChangeTextString, SetsTheStringAndGivesTheOldOneBack)
{
    Scene f;
    // The tab is stored as a space, so "Laser\tcut" reads back as "Laser cut". Redo has to give
    // this converted form and not the raw argument.
    UndoChangeTextString edit(f.text, QStringLiteral("Laser\tcut"));
    EXPECT_EQ(edit.name(), QStringLiteral("Edit Text"));
    EXPECT_EQ(edit.typeId(), 6);
    EXPECT_EQ(f.text->text, QStringLiteral("Laser cut"));
    EXPECT_TRUE(f.text->hasCache(ShapeCache::outlineDirty));
    EXPECT_EQ(types(f.recorder.take()), std::vector<int>{kGeometryChanged});
    edit.undo();
    EXPECT_EQ(f.text->text, QStringLiteral("Kerf"));
    EXPECT_EQ(types(f.recorder.take()), std::vector<int>{kGeometryChanged});
    edit.redo();
    EXPECT_EQ(f.text->text, QStringLiteral("Laser cut"));
}

// Erasing a text and then deleting it is one step; undoing it brings the text back with the
// string it had before the erase. Any other edit stays a step of its own.
TEST(UndoDeleteShapes, AbsorbsTheEditThatBlankedTheTextItDeletes)
{
    // `edited` is the new string, `editOther` sends the edit to a text that is not deleted, and
    // `merges` says whether edit and deletion end up as one step.
    struct Case { const char *label; const char *edited; bool editOther; bool merges; };
    const Case cases[] = {
        {"blanked", "", false, true},
        {"only white space left", " \t\n ", false, true},
        {"text left", "K", false, false},
        {"another text blanked", "", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Scene f;
        auto *other = new TextShape;
        other->setText(QStringLiteral("Other"));
        other->cutSetting = cutSettingAt(2, false);
        f.doc.addShape(other, true);
        UndoStack stack;
        // The stack takes ownership of both commands. In the "text left" row the string becomes
        // "K" and the deletion stays a step of its own: the stack counts 2, and a single undo
        // brings the text back still reading "K". White space alone counts as blank, so that row
        // gives 1 step and "Kerf".
        stack.push(new UndoChangeTextString(c.editOther ? other : f.text,
                                            QString::fromUtf8(c.edited)));
        stack.push(new UndoDeleteShapes({f.text}, false, false));
        EXPECT_EQ(stack.undoList.count, c.merges ? 1 : 2);
        // A merged edit is taken back at once; a separate one waits for its own undo.
        const QString kept = c.merges || c.editOther ? QStringLiteral("Kerf")
                                                     : QString::fromUtf8(c.edited);
        EXPECT_EQ(f.text->text, kept);

        stack.undo();
        EXPECT_TRUE(f.doc.containsShape(f.text));
        EXPECT_EQ(f.text->partner(), f.path);
        EXPECT_EQ(f.text->text, kept);
        // A single undo takes back only the deletion, so the older edit of the other text is still
        // in force.
        EXPECT_EQ(other->text, c.editOther ? QString() : QStringLiteral("Other"));
        // Frees the steps while the scene whose shapes they refer to still exists.
        stack.clear();
    }
}

TEST(UndoDeleteListOfShapes, TakesOutTheChainOfOnlyChildGroupsAndStopsAtAMixedOne)
{
    for (const bool mixed : {false, true}) {
        SCOPED_TRACE(mixed ? "outer group has another member" : "only children");
        Scene f;
        const Nested n = addNested(f, mixed);
        const DocumentSnapshot before = DocumentSnapshot::of(f.doc);

        UndoDeleteListOfShapes cmd({n.leaf});
        EXPECT_EQ(n.leaf->parent, nullptr);
        // One entry is enough for a whole chain, as only the topmost emptied group is recorded and
        // the groups below leave inside it. Here that is the inner group if the outer one has a
        // sibling left, otherwise the outer group.
        ASSERT_EQ(cmd.emptiedGroups.size(), 1);
        if (mixed) {
            EXPECT_EQ(cmd.emptiedGroups.first().shape, n.inner);
            EXPECT_EQ(cmd.emptiedGroups.first().parent, n.outer);
            EXPECT_TRUE(f.doc.containsShape(n.outer));
            EXPECT_EQ(n.outer->firstChild(), n.sibling);
        } else {
            EXPECT_EQ(cmd.emptiedGroups.first().shape, n.outer);
            EXPECT_FALSE(f.doc.containsShape(n.outer));
            EXPECT_EQ(n.inner->parent, n.outer); // the chain leaves whole
        }
        EXPECT_EQ(DocumentSnapshot::of(f.doc).useCounts, DocumentSnapshot::recounted(f.doc));

        cmd.undo();
        // Undo empties the record, so that no group is listed as taken out while it is back in the
        // document.
        EXPECT_TRUE(cmd.emptiedGroups.isEmpty());
        EXPECT_EQ(n.leaf->parent, n.inner);
        EXPECT_EQ(n.inner->parent, n.outer);
        // With a sibling present, the inner group has to return in front of it; appending it would
        // change the order of the members.
        EXPECT_EQ(n.outer->firstChild(), n.inner);
        EXPECT_EQ(DocumentSnapshot::of(f.doc), before);
    }
}

TEST(UndoReplaceShapes, TheNewShapeTakesThePlaceSelectionAndArraySourceOfTheOld)
{
    Scene f;
    appGlobals.selection->setShapes({f.path, f.locked});
    const QList<Shape *> order = topLevel(f.doc);
    const QList<Shape *> fresh = twoNewRects();
    UndoReplaceShapes cmd({f.source, f.locked}, fresh, QStringLiteral("Replace"));
    // Replacing sends no events at all, not even from the constructor that applies it.
    EXPECT_TRUE(f.recorder.take().empty());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The expected list is the old order with each old shape exchanged at its own index, so a
        // replacement that is appended at the end would fail.
        QList<Shape *> expected = order;
        expected[order.indexOf(f.source)] = fresh[0];
        expected[order.indexOf(f.locked)] = fresh[1];
        EXPECT_EQ(topLevel(f.doc), expected);
        // The replacement also takes over the old shape's position in the selection. The array
        // source was not selected, so its replacement is not selected either.
        EXPECT_EQ(appGlobals.selection->shapes, (QList<Shape *>{f.path, fresh[1]}));
        EXPECT_FALSE(f.locked->isSelected());
        EXPECT_TRUE(fresh[1]->isSelected());
        EXPECT_EQ(f.array->sources, QList<Shape *>{fresh[0]});
        EXPECT_EQ(fresh[0]->arrayOwner, f.array);
        EXPECT_EQ(f.source->arrayOwner, nullptr);

        cmd.undo();
        EXPECT_EQ(topLevel(f.doc), order);
        EXPECT_EQ(appGlobals.selection->shapes, (QList<Shape *>{f.path, f.locked}));
        EXPECT_EQ(f.array->sources, QList<Shape *>{f.source});
        EXPECT_EQ(f.source->arrayOwner, f.array);
        cmd.redo();
    }
}

// A layer's shapes inside groups that also hold other layers leave their groups; a group
// wholly on the layer leaves as one; all in one undo step.
TEST(LaserDocument, DeleteShapesOfLayerIsOneStepOverTheLayersLargestUnits)
{
    Scene f;
    constexpr int32_t kLayer = 7;
    auto *mixed = new GroupShape; // one member on the layer, one not
    RectShape *onLayer = rectAt({10, 60}, kLayer);
    RectShape *offLayer = rectAt({12, 60}, 8);
    mixed->addChild(onLayer, false);
    mixed->addChild(offLayer, false);
    auto *whole = new GroupShape; // wholly on the layer
    whole->addChild(rectAt({20, 60}, kLayer), false);
    whole->addChild(rectAt({22, 60}, kLayer), false);
    auto *emptied = new GroupShape; // its only member on the layer
    RectShape *alone = rectAt({30, 60}, kLayer);
    emptied->addChild(alone, false);
    auto *holder = new GroupShape;
    holder->addChild(emptied, false);
    // A member on layer 9 keeps the holder alive when the emptied group inside it leaves.
    holder->addChild(rectAt({32, 60}, 9), false);
    RectShape *top = rectAt({40, 60}, kLayer);
    for (Shape *s : QList<Shape *>{mixed, whole, holder, top})
        f.doc.addShape(s, true);
    // One selected shape is on the layer and one is not, so the deletion must shorten the
    // selection without clearing it.
    appGlobals.selection->setShapes({top, f.path});
    const DocumentSnapshot before = DocumentSnapshot::of(f.doc);
    // The deletion records its step on the application's stack, which outlives this test. It is
    // cleared first so that a count of 1 means exactly one new step.
    UndoStack &stack = appGlobals.undoStack;
    stack.clear();
    // The steps hold the scene's shapes: gone before the scene, even when an assertion ends
    // the test early.
    struct ClearHistory { ~ClearHistory() { appGlobals.undoStack.clear(); } } clearHistory;

    f.doc.deleteShapesOfLayer(cutSettingAt(kLayer, false)->paletteEntry);
    EXPECT_EQ(stack.undoList.count, 1);
    EXPECT_EQ(mixed->firstChild(), offLayer);
    EXPECT_EQ(mixed->children.count, 1);
    EXPECT_FALSE(f.doc.containsShape(whole));
    EXPECT_FALSE(f.doc.containsShape(top));
    EXPECT_EQ(holder->children.count, 1); // the emptied group went too
    EXPECT_EQ(appGlobals.selection->shapes, QList<Shape *>{f.path});
    EXPECT_EQ(cutSettingAt(kLayer, false)->useCount, 0);
    EXPECT_EQ(DocumentSnapshot::of(f.doc).useCounts, DocumentSnapshot::recounted(f.doc));

    stack.undo();
    EXPECT_EQ(DocumentSnapshot::of(f.doc), before);
    EXPECT_EQ(onLayer->parent, mixed);
    // The emptied group comes back as the same object with its member inside, so the pointers
    // taken before the deletion still hold.
    EXPECT_EQ(alone->parent, emptied);
    EXPECT_EQ(selectedSet(), (QSet<Shape *>{top, f.path}));
    // Ends in the applied state, so the deleted shapes are outside the document when the history
    // is cleared.
    stack.redo();
    EXPECT_FALSE(f.doc.containsShape(top));
}
