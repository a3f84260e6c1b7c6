// Converting shapes to paths: one path per run of the outline, in the shape's place in the
// draw order and the selection; the links of texts and images and an array's sources move
// over and come back on undo; a variable text converts as shown, not as typed; and the
// command frees the side it owns whichever state it is destroyed in.

#include "document/undo/UndoConvertToPath.h"

#include "document/shapes/ShapeListBounds.h"
#include "document/text/PinnedFonts.h"
#include "document/text/TextSwitches.h"
#include "document/text/VariableText.h"
#include "document/text/VariableTextFormat.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using testsupport::DocumentSnapshot;
using namespace undoscene;

namespace {

// Glyph outlines of the same text laid out twice, compared in document units.
constexpr float kBoundsTol = 1e-3f;

// A square with a square hole: two closed runs in one path.
PathShape *ringPath(int32_t layer)
{
    auto outer = fixtures::rect(0, 0, 10, 10);
    const auto hole = fixtures::rect(3, 3, 4, 4, false);
    outer->appendPath(*hole);
    outer->cutSetting = cutSettingAt(layer, false);
    // A transform other than the identity makes a conversion that dropped it show up in the
    // bounds.
    outer->setTransform(Matrix2x3::fromTranslation({60, 60}));
    // release() hands ownership to the caller; the tests put the ring into the scene's document
    // right away.
    return outer.release();
}

// Tests membership only, not order, and is true for empty `items`, so a caller has to check the
// number of items separately.
bool contains(const QList<Shape *> &list, const QList<Shape *> &items)
{
    for (Shape *s : items) {
        if (!list.contains(s))
            return false;
    }
    return true;
}

} // namespace

// Every link kind the conversion moves: after undo the document, its links and its layer
// counts are those of before, and while applied the counts are those the shapes imply.
TEST(UndoConvertToPath, UndoPutsTheDocumentBackForEveryKindOfLink)
{
    struct Case
    {
        const char *label;
        std::function<Shape *(Scene &)> pick;
        // Selects the state in which the command is destroyed: applied, when it holds the former
        // shape, or undone, when it holds the new paths.
        bool destroyApplied;
    };
    const Case cases[] = {
        {"path a text follows", [](Scene &s) { return s.path; }, true},
        {"text that follows a path", [](Scene &s) { return s.text; }, false},
        {"rectangle that crops an image", [](Scene &s) { return s.crop; }, true},
        {"rectangle that feeds an array", [](Scene &s) { return s.source; }, false},
        {"selected locked rectangle", [](Scene &s) { return s.locked; }, true},
        {"ring", [](Scene &s) {
             Shape *ring = ringPath(7);
             s.doc.insertShapeAfter(ring, true, s.crop);
             return ring;
         }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Scene scene;
        Shape *shape = c.pick(scene);
        // Taken only after `pick`, since the ring case adds a shape to the document there.
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        const QList<Shape *> selectionBefore = appGlobals.selection->shapes;
        // Drops the events of the setup, so the next take() shows those of the conversion alone.
        scene.recorder.take();

        auto cmd = std::make_unique<UndoConvertToPath>(shape);
        EXPECT_EQ(cmd->name(), QStringLiteral("Convert to Path"));
        EXPECT_EQ(types(scene.recorder.take()), (std::vector<int>{kGeometryChanged, kSelectionChanged}));
        EXPECT_FALSE(scene.doc.containsShape(shape));
        ASSERT_FALSE(cmd->newPaths().isEmpty());
        // The former shape has left the document but is still alive in the command, which is why
        // its layer can be compared here.
        for (Shape *p : cmd->newPaths()) {
            EXPECT_EQ(p->kind(), ShapeKind::Path);
            EXPECT_EQ(p->cutSetting, shape->cutSetting);
            EXPECT_TRUE(scene.doc.containsShape(p));
        }
        EXPECT_FALSE(scene.doc.links.contains(shape));
        // The stored layer counts are compared with counts made afresh from the shapes. Replacing
        // one ring with two paths changes the number of shapes on its layer, so a count not
        // adjusted fails here.
        EXPECT_EQ(DocumentSnapshot::of(scene.doc).useCounts, DocumentSnapshot::recounted(scene.doc));

        cmd->undo();
        EXPECT_EQ(types(scene.recorder.take()), (std::vector<int>{kGeometryChanged, kSelectionChanged}));
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        // Shows that the counts in `before` were right themselves; otherwise the comparison above
        // could pass on two equally wrong sets.
        EXPECT_EQ(before.useCounts, DocumentSnapshot::recounted(scene.doc));
        EXPECT_EQ(appGlobals.selection->shapes, selectionBefore);

        // A second redo and undo checks that the first undo left the command able to move every
        // link over and back again.
        cmd->redo();
        cmd->undo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        if (c.destroyApplied)
            cmd->redo();
        cmd.reset();
        // Destroying the command must not disturb the document in either state. After a
        // destroyApplied case `shape` has been freed with the command, so only the document is
        // examined here.
        EXPECT_EQ(DocumentSnapshot::of(scene.doc).useCounts, DocumentSnapshot::recounted(scene.doc));
    }
}

TEST(UndoConvertToPath, RingBecomesOnePathPerRunInItsPlace)
{
    Scene scene;
    PathShape *ring = ringPath(7);
    scene.doc.insertShapeAfter(ring, true, scene.crop);
    // Read before the conversion, while the ring still stands in the document.
    const Rect2 bounds = ring->bounds();

    UndoConvertToPath cmd(ring);
    ASSERT_EQ(cmd.newPaths().size(), 2);
    // The new paths stand between the shapes that framed the ring.
    const QList<Shape *> order = topLevel(scene.doc);
    const qsizetype at = order.indexOf(scene.crop);
    // These guards stop the test before at() is called with an index outside the list.
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 3, order.size());
    // The slice has two entries and there are two new paths, so finding both in it means that it
    // holds nothing else. With the crop at index `at`, the paths take at + 1 and at + 2, and the
    // image follows at at + 3.
    EXPECT_TRUE(contains(order.mid(at + 1, 2), cmd.newPaths()));
    EXPECT_EQ(order.at(at + 3), scene.image);
    for (Shape *p : cmd.newPaths()) {
        // The cast relies on each new shape being a path. Four primitives are the sides of one
        // square, so a path that still held both runs would fail on the count as well as on
        // isCompound().
        auto *path = static_cast<PathShape *>(p);
        EXPECT_EQ(path->primCount(), 4);
        EXPECT_TRUE(path->isClosed());
        EXPECT_FALSE(path->isCompound());
    }
    // The hole lies inside the outer square, so the joined bounds of both paths must equal those
    // of the ring.
    const Rect2 joined = boundsOfShapes(cmd.newPaths());
    EXPECT_NEAR(joined.x, bounds.x, kBoundsTol);
    EXPECT_NEAR(joined.y, bounds.y, kBoundsTol);
    EXPECT_NEAR(joined.width, bounds.width, kBoundsTol);
    EXPECT_NEAR(joined.height, bounds.height, kBoundsTol);

    // A path is its own outline: the tabs the conversion hands on must not change the ring's.
    cmd.undo();
    EXPECT_TRUE(ring->activeTabsManual());
    EXPECT_TRUE(ring->activeTabs().isEmpty());
}

TEST(UndoConvertToPath, NewPathsTakeTheShapesPlaceInTheSelectionOnlyWhenItWasSelected)
{
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        Scene scene;
        PathShape *ring = ringPath(7);
        scene.doc.insertShapeAfter(ring, true, scene.crop);
        // The ring stands between two other shapes, so the test sees a wrong position in the
        // selection and not only a missing path.
        const QList<Shape *> selection = selected ? QList<Shape *>{scene.crop, ring, scene.locked}
                                                  : QList<Shape *>{scene.crop, scene.locked};
        appGlobals.selection->setShapes(selection);

        UndoConvertToPath cmd(ring);
        ASSERT_EQ(cmd.newPaths().size(), 2);
        QList<Shape *> expected = selection;
        if (selected) {
            // Both inserts use index 1: path 1 goes in first and path 0 then pushes it back, which
            // gives crop, path 0, path 1, locked.
            expected.removeAt(1);
            expected.insert(1, cmd.newPaths().at(1));
            expected.insert(1, cmd.newPaths().at(0));
        }
        EXPECT_EQ(appGlobals.selection->shapes, expected);
        for (Shape *p : cmd.newPaths())
            EXPECT_EQ(p->isSelected(), selected);

        cmd.undo();
        EXPECT_EQ(appGlobals.selection->shapes, selection);
        EXPECT_EQ(ring->isSelected(), selected);
        // After undo the new paths live on in the command, and a selected flag left on them would
        // disagree with the selection list.
        for (Shape *p : cmd.newPaths())
            EXPECT_FALSE(p->isSelected());
    }
}

TEST(UndoConvertToPath, TextFollowsTheSinglePathAndNoneOfSeveral)
{
    for (const bool compound : {false, true}) {
        SCOPED_TRACE(compound ? "two runs" : "one run");
        Scene scene;
        Shape *former = scene.path;
        if (compound) {
            former = ringPath(7);
            scene.doc.insertShapeAfter(former, true, scene.path);
            // The ring gets a text of its own, and scene.text is pointed at it so that the checks
            // below serve both cases.
            TextShape *onRing = textOn(former, 2);
            scene.doc.addShape(onRing, true);
            scene.doc.linkShapes(onRing, former);
            scene.text = onRing;
        }
        TextShape *text = scene.text;

        UndoConvertToPath cmd(former);
        ASSERT_EQ(cmd.newPaths().size(), compound ? 2 : 1);
        if (!compound) {
            // The link is kept in several places: the text's partner, the path's state and usedBy,
            // and the document's links. All of them must name the new path, or the two sides would
            // disagree.
            Shape *now = cmd.newPaths().constFirst();
            EXPECT_EQ(text->partnerInUse(), now);
            EXPECT_TRUE(now->hasState(ShapeState::usedByOther));
            EXPECT_EQ(now->usedBy, text);
            EXPECT_EQ(scene.doc.linkedPartner(text), now);
        } else {
            // With two paths there is no single successor to follow, so the link is dropped on
            // every side and neither path may be marked as used.
            EXPECT_EQ(text->partner(), nullptr);
            EXPECT_FALSE(text->hasState(ShapeState::hasPartner));
            EXPECT_FALSE(scene.doc.links.contains(text));
            for (Shape *p : cmd.newPaths())
                EXPECT_FALSE(p->hasState(ShapeState::usedByOther));
        }
        // In both cases the former shape, now outside the document, must have given up its side of
        // the link.
        EXPECT_FALSE(former->hasState(ShapeState::usedByOther));
        EXPECT_EQ(former->usedBy, nullptr);

        cmd.undo();
        // Undo has to rebuild the link from the text, from the shape and in the document, even in
        // the case where the conversion had dropped it altogether.
        EXPECT_EQ(text->partnerInUse(), former);
        EXPECT_EQ(former->usedBy, text);
        EXPECT_EQ(scene.doc.linkedPartner(text), former);
        for (Shape *p : cmd.newPaths()) {
            EXPECT_FALSE(p->hasState(ShapeState::usedByOther));
            EXPECT_FALSE(scene.doc.links.contains(p));
        }
    }
}

TEST(UndoConvertToPath, ManualTabsComeOverAsManualOnlyWhenThereAreAny)
{
    struct Case
    {
        const char *label;
        QList<Point2> tabs;
        bool manualAfter;
    };
    const Case cases[] = {
        {"hand-placed tabs", {{2.0f, 0.0f}, {0.0f, -1.0f}}, true},
        {"manual list left empty", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Scene scene;
        RectShape *rect = scene.crop;
        CutSetting &layer = *rect->cutSetting;
        ASSERT_TRUE(layer.hasLine());
        // The layer is prepared in the same way for both cases, so the shape's own list is the
        // only thing that differs between them.
        layer.subLayers.first().tabsEnabled = true;
        layer.tabs.manualTabs = true;
        rect->setTabPoints(c.tabs, true);
        // The expected points are the ones tabPoints reports, not the values in the table, and
        // they are read before the conversion.
        const QList<Point2> tabs = rect->tabPoints(false, false);

        UndoConvertToPath cmd(rect);
        ASSERT_EQ(cmd.newPaths().size(), 1);
        Shape *path = cmd.newPaths().constFirst();
        // A manual list without points does not make the new path manual; it comes out automatic.
        EXPECT_EQ(path->activeTabsManual(), c.manualAfter);
        if (c.manualAfter) {
            // Keeps the comparison below from passing on two empty lists.
            ASSERT_FALSE(tabs.isEmpty());
            EXPECT_EQ(path->activeTabs(), tabs);
        }
    }
}

TEST(UndoConvertToPath, ArraySourceBecomesTheNewPathsAndComesBackOnUndo)
{
    Scene scene;
    RectShape *source = scene.source;

    UndoConvertToPath cmd(source);
    ASSERT_EQ(cmd.newPaths().size(), 1);
    // The array's source list and each source's arrayOwner are two ends of one relation. Both must
    // move to the new path, and the former source must be left without an owner.
    EXPECT_EQ(scene.array->sources, cmd.newPaths());
    EXPECT_EQ(cmd.newPaths().constFirst()->arrayOwner, scene.array);
    EXPECT_EQ(source->arrayOwner, nullptr);

    cmd.undo();
    EXPECT_EQ(scene.array->sources, QList<Shape *>{source});
    EXPECT_EQ(source->arrayOwner, scene.array);
    // The path is kept for redo, so it must not go on naming an array that no longer lists it.
    EXPECT_EQ(cmd.newPaths().constFirst()->arrayOwner, nullptr);
}

TEST(UndoConvertToPath, VariableTextConvertsAsShownAndKeepsItsTemplate)
{
    const KFFont font = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    // Stops here without the font, since the bounds and primitive counts below depend on its
    // glyphs.
    ASSERT_FALSE(font.name.isEmpty()) << "fonts-dejavu-core is not installed";
    Scene scene;
    const QString format = QStringLiteral("ddd");
    // A global counter. Together with the text's offset of 1 it makes 406 + 1 = 407, the number
    // the expected text is formatted with.
    variableText.current = 406;
    // Font, height, weld, layer and position are the same for every text made here, so the string
    // alone can cause a difference in outline.
    auto makeText = [&](const QString &s) {
        auto *t = new TextShape;
        t->font = font;
        t->height = 8.0f;
        t->weld = false;
        t->cutSetting = cutSettingAt(2, false);
        t->setTransform(Matrix2x3::fromTranslation({10, 20}));
        t->setText(s);
        return t;
    };
    TextShape *serial = makeText(format);
    serial->evalMode = TextShape::EvalSerial;
    serial->variableOffset = 1;
    scene.doc.addShape(serial, true);
    // The two reference texts stay outside the document and are owned here, unlike `serial`, which
    // is added to the scene.
    const std::unique_ptr<TextShape> shown(makeText(formatSerialNumber(format, 407)));
    const std::unique_ptr<TextShape> typed(makeText(format));
    ASSERT_NE(formatSerialNumber(format, 407), format);
    const Rect2 shownBounds = shown->bounds();
    const Rect2 typedBounds = typed->bounds();
    // If the template and the evaluated text had the same bounds, the checks after the conversion
    // could not tell which of them was converted.
    ASSERT_GT(std::fabs(shownBounds.width - typedBounds.width) + std::fabs(shownBounds.height - typedBounds.height),
              kBoundsTol);

    UndoConvertToPath cmd(serial);
    // The flag is global, so the conversion may not leave it switched on for texts handled later.
    EXPECT_FALSE(evaluateVariableText);
    // The conversion may spread the outline over several paths, while outlinePath() holds it in
    // one, so the counts are summed before they are compared.
    int prims = 0;
    for (Shape *p : cmd.newPaths())
        prims += p->primitiveCount();
    EXPECT_EQ(prims, shown->outlinePath()->primCount());
    const Rect2 joined = boundsOfShapes(cmd.newPaths());
    EXPECT_NEAR(joined.x, shownBounds.x, kBoundsTol);
    EXPECT_NEAR(joined.y, shownBounds.y, kBoundsTol);
    EXPECT_NEAR(joined.width, shownBounds.width, kBoundsTol);
    EXPECT_NEAR(joined.height, shownBounds.height, kBoundsTol);

    cmd.undo();
    // After undo the text must be laid out from its template again, not from the number that was
    // evaluated for the conversion.
    EXPECT_EQ(serial->outlinePath()->primCount(), typed->outlinePath()->primCount());
    EXPECT_NEAR(serial->bounds().width, typedBounds.width, kBoundsTol);
    // Puts the global counter back to zero so that 406 does not carry over into later tests.
    variableText.current = 0;
}
