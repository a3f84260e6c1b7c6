// The commands that change the document's structure rather than single shapes: grouping,
// ungrouping, taking shapes out of groups, replacing the selection and editing arrays. Undo
// gives back the document, its link map and every layer count, redo the applied state; every
// list stays consistent; and every command frees what its state keeps outside the document.

#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDuplicateArray.h"
#include "document/undo/UndoDuplicateShapes.h"
#include "document/undo/UndoEditArray.h"
#include "document/undo/UndoGroupShapes.h"
#include "document/undo/UndoUngroupShapes.h"
#include "document/undo/UndoUngroupSingleShapes.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

using testsupport::DocumentSnapshot;
using namespace undoscene;

namespace {

// Walks one list from head to tail and calls itself for the children of every group it meets. Each
// node must point back to the one visited before it (null for the head) and name the list's owner
// as its parent, which is null for the document's own list. `count` is shared by all levels and
// grows by one per shape, so a group of two plain shapes adds three.
void expectChildListConsistent(const MinList &list, const GroupShape *owner, int &count)
{
    int n = 0;
    MinNode *last = nullptr;
    for (MinNode *node = list.head; node; node = node->next) {
        EXPECT_EQ(node->prev, last);
        auto *s = static_cast<Shape *>(node);
        EXPECT_EQ(s->parent, owner);
        last = node;
        // Fails on the first node beyond the list's own count: with a count of 3, the fourth step
        // stops the walk. ASSERT leaves this function at once, so a list that loops back on itself
        // ends the walk rather than running forever.
        ASSERT_LE(++n, list.count) << "a list runs in a cycle";
        ++count;
        if (s->kind() == ShapeKind::Group)
            expectChildListConsistent(static_cast<GroupShape *>(s)->children,
                                      static_cast<GroupShape *>(s), count);
    }
    EXPECT_EQ(list.tail, last);
    EXPECT_EQ(n, list.count);
}

// Walks the document's list and every group's child list both ways, checks the partner
// links from both ends, and recounts the layers.
void expectDocumentConsistent(LaserDocument &doc)
{
    int walked = 0;
    expectChildListConsistent(doc.shapes, nullptr, walked);
    EXPECT_EQ(walked, doc.allShapes(true).size());
    const QList<Shape *> all = doc.allShapes(true);
    const QSet<Shape *> inDocument = asSet(all);
    for (Shape *s : all) {
        // A partner link has two ends. The shape in use must name its user in usedBy, carry the
        // usedByOther state and be in the document itself; a command that moves only one end fails
        // here.
        if (Shape *p = s->partnerInUse()) {
            EXPECT_TRUE(inDocument.contains(p));
            EXPECT_EQ(p->usedBy, s);
            EXPECT_TRUE(p->hasState(ShapeState::usedByOther));
        }
        if (s->arrayOwner) {
            EXPECT_TRUE(inDocument.contains(s->arrayOwner));
            EXPECT_TRUE(s->arrayOwner->sources.contains(s));
        }
    }
    for (Shape *s : appGlobals.selection->shapes)
        EXPECT_TRUE(inDocument.contains(s)) << "a selected shape is outside the document";
    EXPECT_EQ(DocumentSnapshot::of(doc).useCounts, DocumentSnapshot::recounted(doc));
}

// Applies, undoes, redoes and undoes again, comparing every state with the one it must equal.
// Returns the command in its undone state; `check` sees each state (true when applied).
std::unique_ptr<UndoNode> roundTrip(Scene &scene, const std::function<UndoNode *()> &make,
                                    const std::function<void(bool applied)> &check)
{
    // Taken before make() runs, because constructing a command already applies it; there is no
    // separate first redo. The second snapshot therefore holds the applied state that redo must
    // reach again.
    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
    std::unique_ptr<UndoNode> cmd(make());
    const DocumentSnapshot after = DocumentSnapshot::of(scene.doc);
    expectDocumentConsistent(scene.doc);
    check(true);
    cmd->undo();
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
    expectDocumentConsistent(scene.doc);
    check(false);
    cmd->redo();
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), after);
    expectDocumentConsistent(scene.doc);
    check(true);
    // Ending undone lets the caller choose how the command dies: dropping it as returned destroys
    // it undone, one more redo() destroys it applied. What the command owns differs between the
    // two.
    cmd->undo();
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
    return cmd;
}

// Builds a group by hand, without a command. A shape sits in one list at a time through its own
// prev and next, so each member leaves the document before it joins the group. The members keep
// their own transforms, so the group's transform moves them in the world, and the group ends up
// last at the top level.
GroupShape *groupOf(Scene &s, const QList<Shape *> &members, const Matrix2x3 &transform)
{
    auto *g = new GroupShape;
    for (Shape *m : members) {
        s.doc.removeShape(m, false);
        g->addChild(m, false);
    }
    g->setTransform(transform);
    s.doc.addShape(g, false);
    return g;
}

} // namespace

TEST(UndoGroupShapes, GathersTopLevelPartnersAndRestoresOrderTransformsAndArrays)
{
    struct Case
    {
        const char *what;
        std::function<QList<Shape *>(Scene &)> listed;
        // Not simply the order of `listed`: a partner the command brings in comes ahead of the
        // listed shapes. In the third case s.path brings s.text, giving text, source, path,
        // although the path is listed last.
        std::function<QList<Shape *>(Scene &)> children; // expected, in order
    };
    const Case cases[] = {
        {"a text brings its path", [](Scene &s) { return QList<Shape *>{s.text}; },
         [](Scene &s) { return QList<Shape *>{s.path, s.text}; }},
        {"a crop shape brings its image", [](Scene &s) { return QList<Shape *>{s.crop}; },
         [](Scene &s) { return QList<Shape *>{s.image, s.crop}; }},
        {"a locked shape stays out", [](Scene &s) { return QList<Shape *>{s.locked, s.source, s.path}; },
         [](Scene &s) { return QList<Shape *>{s.text, s.source, s.path}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        const QList<Shape *> order = topLevel(s.doc);
        const QList<Shape *> listed = c.listed(s);
        const QList<Shape *> children = c.children(s);
        QList<Shape *> rest = order;
        rest.removeIf([&](Shape *x) { return children.contains(x); });
        // Filled in while roundTrip calls the first lambda, and read by the second one through the
        // reference capture. The returned cmd owns the object, so this pointer is good for as long
        // as cmd is.
        UndoGroupShapes *made = nullptr;
        const auto cmd = roundTrip(
            s, [&] { return made = new UndoGroupShapes(listed); },
            [&](bool applied) {
                if (applied) {
                    EXPECT_EQ(topLevel(s.doc), rest + QList<Shape *>{made->group});
                    QList<Shape *> inGroup;
                    for (Shape *m = made->group->firstChild(); m; m = m->nextShape())
                        inGroup.append(m);
                    EXPECT_EQ(inGroup, children);
                    EXPECT_EQ(selectedSet(), QSet<Shape *>{made->group});
                } else {
                    EXPECT_EQ(topLevel(s.doc), order);
                    // Undo selects the shapes that were in the group, brought-in partners
                    // included, and not the former selection: a Scene starts with s.locked
                    // selected, which is in none of these sets.
                    EXPECT_EQ(selectedSet(), asSet(children));
                }
            });
        EXPECT_EQ(cmd->name(), QStringLiteral("Group shapes"));
    }
}

TEST(UndoGroupShapes, AllSourcesOfOneArrayMakeTheGroupItsSource)
{
    Scene s;
    RectShape *second = rectAt({90.0f, 10.0f}, 5);
    s.doc.insertShapeAfter(second, true, s.source);
    s.array->addSources({second});
    UndoGroupShapes *made = nullptr;
    const auto cmd = roundTrip(
        s, [&] { return made = new UndoGroupShapes({s.source, second}); },
        [&](bool applied) {
            if (applied) {
                // The array now repeats the group alone: the link moves from the shapes to the
                // group, and s.source must give up its own arrayOwner, since the array no longer
                // lists it.
                EXPECT_EQ(s.array->sources, QList<Shape *>{made->group});
                EXPECT_EQ(made->group->arrayOwner, s.array);
                EXPECT_EQ(s.source->arrayOwner, nullptr);
            } else {
                EXPECT_EQ(asSet(s.array->sources), (QSet<Shape *>{s.source, second}));
                EXPECT_EQ(second->arrayOwner, s.array);
            }
        });
    EXPECT_EQ(made->groupArray, s.array);
}

TEST(UndoGroupShapes, PathTakenOutOfItsTextsGroupGroupsAloneAndKeepsEveryListWhole)
{
    Scene s;
    // Grouping the text brings its path along, as in the first case above, so holder starts with
    // both. Taking the path out alone then leaves a partner link that crosses the border of the
    // group.
    auto first = std::make_unique<UndoGroupShapes>(QList<Shape *>{s.text});
    GroupShape *holder = first->group;
    auto out = std::make_unique<UndoUngroupSingleShapes>(QList<Shape *>{s.path});
    ASSERT_EQ(s.path->parent, nullptr);
    ASSERT_EQ(s.text->parent, holder);
    expectDocumentConsistent(s.doc);
    UndoGroupShapes *made = nullptr;
    const auto cmd = roundTrip(
        s, [&] { return made = new UndoGroupShapes({s.path}); },
        [&](bool applied) {
            // Unlike a partner at the top level, a text that lives in another group is not
            // gathered: it stays in holder, still linked to the path, while only the path enters
            // the new group.
            EXPECT_EQ(s.text->parent, holder);
            EXPECT_EQ(s.text->partnerInUse(), s.path);
            EXPECT_EQ(s.path->parent, applied ? made->group : nullptr);
        });
    // Destroyed undone, then applied, with the commands it stands on.
    auto again = std::make_unique<UndoGroupShapes>(QList<Shape *>{s.path});
    expectDocumentConsistent(s.doc);
    // Undone newest first, since each command expects the document as it left it: the path can
    // return to holder only while holder exists, and first->undo() dissolves holder.
    again->undo();
    out->undo();
    first->undo();
    expectDocumentConsistent(s.doc);
}

TEST(UndoUngroupShapes, ChildrenKeepTheirWorldTransformAndGroupsComeBackInPlace)
{
    for (bool selectChildren : {false, true}) {
        SCOPED_TRACE(selectChildren);
        Scene s;
        // Uneven scale plus a shift, so a child that lost the group's part would show: a point at
        // (10, 10) in the group lands at (27, 2).
        Matrix2x3 scaled = Matrix2x3::fromTranslation({7.0f, -3.0f});
        scaled.m11 = 2.0f;
        scaled.m22 = 0.5f;
        GroupShape *g = groupOf(s, {s.path, s.text, s.source}, scaled);
        s.array->sources = {g};
        g->arrayOwner = s.array;
        s.source->arrayOwner = nullptr;
        GroupShape *cropGroup = groupOf(s, {s.crop}, Matrix2x3());
        // Makes the image use the group instead of the crop shape. The link is held in three
        // places, the image's partner, usedBy with its state on the partner, and the document's
        // link map, and all three have to move together.
        s.image->setPartner(cropGroup);
        cropGroup->usedBy = s.image;
        cropGroup->setState(ShapeState::usedByOther, true);
        s.crop->usedBy = nullptr;
        s.crop->setState(ShapeState::usedByOther, false);
        s.doc.unlinkShape(s.image);
        s.doc.linkShapes(s.image, cropGroup);
        expectDocumentConsistent(s.doc);
        const Matrix2x3 pathWorld = s.path->worldTransform();
        const Matrix2x3 sourceWorld = s.source->worldTransform();
        // The text follows the path, and its case differs: the path and the source take over their
        // world transform on leaving the group, while the text's own transform must stay as it
        // was.
        const Matrix2x3 textOwn = s.text->transform;
        appGlobals.selection->setShapes({g, cropGroup});
        const QList<Shape *> order = topLevel(s.doc);
        QList<Shape *> rest = order;
        rest.removeIf([&](Shape *x) { return x == g || x == cropGroup; });
        const auto cmd = roundTrip(
            s, [&] { return new UndoUngroupShapes({g, cropGroup, s.locked}, selectChildren); },
            [&](bool applied) {
                if (applied) {
                    EXPECT_EQ(s.path->transform, pathWorld);
                    EXPECT_EQ(s.source->transform, sourceWorld);
                    EXPECT_EQ(s.text->transform, textOwn);
                    EXPECT_TRUE(s.array->sources.contains(s.source));
                    EXPECT_EQ(s.image->partnerInUse(), nullptr);
                    // Freed children go to the end, group after group and in child order within
                    // each group, not to the place their group had.
                    const QList<Shape *> appended{s.path, s.text, s.source, s.crop};
                    EXPECT_EQ(topLevel(s.doc), rest + appended);
                    const QSet<Shape *> children{s.path, s.text, s.source, s.crop};
                    EXPECT_EQ(selectedSet(), selectChildren ? children : QSet<Shape *>{});
                } else {
                    EXPECT_EQ(s.image->partnerInUse(), cropGroup);
                    EXPECT_EQ(s.array->sources, QList<Shape *>{g});
                    if (selectChildren) {
                        const QSet<Shape *> groups{g, cropGroup};
                        EXPECT_EQ(selectedSet(), groups);
                    }
                }
            });
        EXPECT_EQ(cmd->name(), QStringLiteral("Ungroup shapes"));
        // Destroyed applied too: the emptied groups are the command's.
        cmd->redo();
    }
}

TEST(UndoUngroupShapes, UndoPutsEachGroupBackAtItsPlaceInTheDrawOrder)
{
    // A layout letter per top-level shape, bottom first: lower case a rectangle, upper case a
    // group of two; `ungrouped` lists the groups in the order the command is given them.
    struct Case
    {
        const char *layout;
        const char *ungrouped;
        bool feedArray; // every top-level shape is a source of one array, in layout order
    };
    // The rows vary where the groups have to return to: in GaH given as HG the order of the list
    // is not the draw order, and in aGHb the shape below H is itself an ungrouped group and absent
    // while the command is applied.
    const Case cases[] = {
        {"aGb", "G", false},
        {"GaH", "HG", false},
        {"aGHb", "GH", false},
        {"aGb", "G", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " ungroup " + c.ungrouped + (c.feedArray ? " array" : ""));
        buildDefaultCutLayers();
        LaserDocument doc;
        appGlobals.document = &doc;
        appGlobals.device = nullptr;
        QHash<char, Shape *> named;
        QList<Shape *> top;
        float x = 0.0f;
        for (const char *p = c.layout; *p; ++p, x += 20.0f) {
            Shape *shape = rectAt({x, 0.0f}, 1);
            // An upper-case letter wraps the rectangle just made in a group, together with a
            // second one at y 10. Letters sit 20 apart in x, and each must be unique within a
            // layout, as `named` looks shapes up by letter.
            if (std::isupper(static_cast<unsigned char>(*p))) {
                auto *g = new GroupShape;
                g->addChild(shape, false);
                g->addChild(rectAt({x, 10.0f}, 2), false);
                shape = g;
            }
            doc.addShape(shape, true);
            named.insert(*p, shape);
            top.append(shape);
        }
        ArrayShape *array = nullptr;
        if (c.feedArray) {
            array = new ArrayShape;
            array->params.numCols = 2;
            array->addSources(top);
            doc.addShape(array, true);
        }
        QList<Shape *> groups;
        for (const char *p = c.ungrouped; *p; ++p)
            groups.append(named.value(*p));
        const QList<Shape *> order = topLevel(doc);
        const DocumentSnapshot before = DocumentSnapshot::of(doc);

        UndoUngroupShapes cmd(groups, true);
        for (Shape *g : std::as_const(groups))
            EXPECT_FALSE(doc.containsShape(g));
        cmd.undo();
        EXPECT_EQ(topLevel(doc), order);
        EXPECT_EQ(DocumentSnapshot::of(doc), before);
        // Here the order of the sources counts too: the group must return to its old index among
        // them, not to the end.
        if (array) {
            EXPECT_EQ(array->sources, top);
        }
        expectDocumentConsistent(doc);
        cmd.redo();
        cmd.undo();
        EXPECT_EQ(DocumentSnapshot::of(doc), before);
        if (array) {
            EXPECT_EQ(array->sources, top);
        }

        // The document is a local of this iteration. Clearing the selection and the global pointer
        // keeps both from pointing at freed shapes in the next round.
        appGlobals.selection->clear();
        appGlobals.document = nullptr;
    }
}

TEST(UndoUngroupSingleShapes, TheOnlyChildRemovesItsGroupAndUndoPutsBothBack)
{
    Scene s;
    const Matrix2x3 outerT = Matrix2x3::fromTranslation({1.0f, 2.0f});
    Matrix2x3 innerT = Matrix2x3::fromTranslation({10.0f, 0.0f});
    innerT.m11 = 3.0f;
    GroupShape *inner = groupOf(s, {s.source}, innerT);
    s.array->sources = {inner};
    inner->arrayOwner = s.array;
    s.source->arrayOwner = nullptr;
    GroupShape *outer = groupOf(s, {s.crop, s.image}, outerT);
    s.doc.removeShape(inner, false);
    // groupOf put inner at the top level, so it is moved by hand. outer then holds crop, inner,
    // image, and s.source lies two groups deep.
    outer->insertChildAfter(inner, s.crop, false);
    // Passes through both groups: scaled by 3 in x and shifted by 10, then shifted by (1, 2). The
    // source has to arrive at the top level with exactly this transform.
    const Matrix2x3 world = s.source->worldTransform();
    const Matrix2x3 cropWorld = s.crop->worldTransform();
    const QList<Shape *> order = topLevel(s.doc);
    // s.text and s.locked are in no group, so they are left alone and do not join the shapes
    // appended to the top level.
    const auto cmd = roundTrip(
        s, [&] { return new UndoUngroupSingleShapes({s.source, s.crop, s.text, s.locked}); },
        [&](bool applied) {
            if (applied) {
                EXPECT_EQ(s.source->transform, world);
                EXPECT_EQ(s.crop->transform, cropWorld);
                // inner has lost its only child and leaves outer, while outer stays because the
                // image is still in it. The role of array source passes from inner back to
                // s.source.
                EXPECT_EQ(inner->parent, nullptr);
                EXPECT_EQ(outer->firstChild(), s.image);
                EXPECT_EQ(s.source->arrayOwner, s.array);
                const QList<Shape *> taken{s.source, s.crop};
                EXPECT_EQ(topLevel(s.doc), order + taken);
            } else {
                EXPECT_EQ(topLevel(s.doc), order);
                EXPECT_EQ(s.source->parent, inner);
                EXPECT_EQ(inner->parent, outer);
                EXPECT_EQ(outer->firstChild(), s.crop);
                EXPECT_EQ(s.crop->nextShape(), inner);
            }
        });
    cmd->redo(); // destroyed applied: the removed inner group is the command's
}

TEST(UndoChangeSelection, NamesAndRestoresTheFormerSelection)
{
    struct Case
    {
        const char *name;
        std::function<QList<Shape *>(Scene &)> shapes;
    };
    const Case cases[] = {
        {"Clear selection", [](Scene &) { return QList<Shape *>{}; }},
        {"Select object", [](Scene &s) { return QList<Shape *>{s.crop}; }},
        {"Select objects", [](Scene &s) { return QList<Shape *>{s.crop, nullptr, s.path}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        const QList<Shape *> chosen = c.shapes(s);
        QSet<Shape *> expected = asSet(chosen);
        expected.remove(nullptr);
        UndoChangeSelection cmd(chosen);
        EXPECT_EQ(cmd.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(selectedSet(), expected);
        EXPECT_EQ(types(s.recorder.take()), std::vector<int>{kSelectionChanged});
        cmd.undo();
        // Undo returns to what a new Scene has selected, and each shape's own selected state has
        // to follow the list.
        EXPECT_EQ(selectedSet(), QSet<Shape *>{s.locked});
        EXPECT_TRUE(s.locked->isSelected());
        EXPECT_FALSE(s.crop->isSelected());
        cmd.redo();
        EXPECT_EQ(selectedSet(), expected);
    }
    Scene s;
    UndoChangeSelection single(static_cast<Shape *>(s.path));
    EXPECT_EQ(single.name(), QStringLiteral("Select object"));
    EXPECT_EQ(selectedSet(), QSet<Shape *>{s.path});
}

TEST(UndoEditArray, EveryFormRoundTripsAndSendsItsEvents)
{
    struct Case
    {
        const char *what;
        const char *name;
        std::function<void(Scene &)> setup;
        std::function<UndoNode *(Scene &)> make;
        std::function<void(Scene &, bool applied)> check;
    };
    const Case cases[] = {
        {"create", "Create Array",
         [](Scene &s) {
             s.array->removeSource(s.source, false);
             s.source->arrayOwner = nullptr;
         },
         [](Scene &s) {
             auto *a = new ArrayShape;
             a->params.numCols = 3;
             a->sources = {s.crop}; // tied by the command
             return new UndoEditArray(a);
         },
         [](Scene &s, bool applied) {
             EXPECT_EQ(s.crop->arrayOwner != nullptr, applied);
             EXPECT_EQ(topLevel(s.doc).size(), applied ? 8 : 7);
         }},
        {"add", "Add Array Shapes", [](Scene &) {},
         [](Scene &s) { return new UndoEditArray(s.array, {s.crop, s.source}, false); },
         [](Scene &s, bool applied) {
             EXPECT_EQ(s.crop->arrayOwner, applied ? s.array : nullptr);
             // Already a source: undo of the addition must leave it one.
             EXPECT_EQ(s.source->arrayOwner, s.array);
             EXPECT_TRUE(s.array->sources.contains(s.source));
         }},
        {"remove the last source", "Remove Array Shapes",
         [](Scene &s) {
             // Last already: undo appends the array rather than putting it back in place.
             s.doc.removeShape(s.array, true);
             s.doc.addShape(s.array, true);
         },
         [](Scene &s) { return new UndoEditArray(s.array, {s.source}, true); },
         [](Scene &s, bool applied) {
             // Removing the last source takes the array out of the document too; the command keeps
             // it for undo.
             EXPECT_EQ(s.doc.containsShape(s.array), !applied);
             EXPECT_EQ(s.source->arrayOwner, applied ? nullptr : s.array);
         }},
        {"layout", "Remove Array Shapes", [](Scene &) {},
         [](Scene &s) {
             ArrayParams p;
             p.numCols = 4;
             p.numRows = 2;
             return new UndoEditArray(s.array, p);
         },
         [](Scene &s, bool applied) {
             EXPECT_EQ(s.array->params.numCols, applied ? 4 : 2);
             EXPECT_EQ(s.array->params.numRows, applied ? 2 : 1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Destroying the command in either state matters, as a different array lies outside the
        // document each time: the created one when undone, the emptied one when applied.
        for (bool destroyApplied : {false, true}) {
            Scene s;
            c.setup(s);
            s.recorder.take();
            std::vector<int> applyEvents;
            const auto cmd = roundTrip(
                s,
                [&] {
                    UndoNode *n = c.make(s);
                    // Read inside make, right after construction, because roundTrip goes on to
                    // undo and redo and those record events as well.
                    applyEvents = types(s.recorder.take());
                    return n;
                },
                [&](bool applied) { c.check(s, applied); });
            EXPECT_EQ(applyEvents, (std::vector<int>{kShapesChanged, kCutListChanged}));
            EXPECT_EQ(cmd->name(), QString::fromLatin1(c.name));
            if (destroyApplied)
                cmd->redo();
        }
    }
}

TEST(UndoEditArray, UndoOfTheLastSourcesRemovalAppendsTheArray)
{
    Scene s;
    s.doc.removeShape(s.array, true);
    s.doc.insertShapeAfter(s.array, true, nullptr);
    // No snapshot is compared, because undo does not put the array back where it was: it goes to
    // the end of the document. The matching case above can compare snapshots since its array
    // stands last beforehand.
    UndoEditArray cmd(s.array, {s.source}, true);
    cmd.undo();
    EXPECT_EQ(s.doc.lastShape(), s.array);
    EXPECT_EQ(s.array->sources, QList<Shape *>{s.source});
    expectDocumentConsistent(s.doc);
}

TEST(UndoDuplicateArray, BringsBackTheSameCopiesAndArray)
{
    for (bool destroyApplied : {false, true}) {
        SCOPED_TRACE(destroyApplied);
        Scene s;
        UndoDuplicateArray *made = nullptr;
        QList<Shape *> copies;
        ArrayShape *copyArray = nullptr;
        const auto cmd = roundTrip(
            s,
            [&] {
                made = new UndoDuplicateArray(s.array);
                // Kept aside to show that undo and redo bring the very same objects back instead
                // of duplicating again, which would leave later commands pointing at shapes that
                // are not in the document.
                copies = made->duplication->copier.copies;
                copyArray = made->newArray;
                const std::vector<int> ev = types(s.recorder.take());
                EXPECT_EQ(ev, (std::vector<int>{kSelectionChanged, kGeometryChanged,
                                                kShapesChanged, kCutListChanged}));
                return made;
            },
            [&](bool applied) {
                EXPECT_EQ(made->newArray, copyArray);
                EXPECT_EQ(made->duplication->copier.copies, copies);
                EXPECT_EQ(s.doc.containsShape(copyArray), applied);
                // Holds in both states: outside the document the copied array still lists its
                // copies, so redo has the links at hand.
                EXPECT_EQ(copyArray->sources, copies);
                if (applied) {
                    EXPECT_EQ(selectedSet(), asSet(copies));
                    for (Shape *c : copies)
                        EXPECT_EQ(c->arrayOwner, copyArray);
                } else {
                    EXPECT_EQ(selectedSet(), QSet<Shape *>{s.source});
                }
            });
        EXPECT_EQ(cmd->name(), QStringLiteral("Duplicate Array"));
        EXPECT_EQ(copies.size(), 1);
        if (destroyApplied)
            cmd->redo();
    }
}
