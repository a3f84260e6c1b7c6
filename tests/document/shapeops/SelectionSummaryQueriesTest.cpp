// The selection summary field by field over selections of real shapes (texts on paths, masked
// images, arrays, locked shapes, groups), and the two image-mask queries.

#include "document/shapeops/SelectionSummaryQueries.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using namespace undoscene;

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SelectionSummary and not move into the unnamed one below. A field left out here can still make a
// comparison fail, but the message would not show which one differed.
void PrintTo(const SelectionSummary &s, std::ostream *os)
{
    *os << "any " << s.anySelected << " multi " << s.multiSelected << " two " << s.twoSelected
        << " >2 " << s.moreThanTwo << " line " << s.lastIsStraightLine << " curve "
        << s.lastIsNearlyStraightCurve << " oneArray " << s.allFeedOneArray << " noMove "
        << s.nothingMovable << " someLocked " << s.someLocked << " someUnlocked " << s.someUnlocked
        << " someImage " << s.someImage << " movable " << s.movableCount << " arrays " << s.arrayCount
        << " unlockedGroup " << s.someUnlockedGroup << " convertible " << s.someConvertible
        << " nonImage " << s.someNonImage << " noGroupOrImage " << s.noGroupOrImage << " imagesA "
        << s.allImagesA << " imagesBCD " << s.allImagesB << s.allImagesC << s.allImagesD
        << " severalOpen " << s.severalOpenPaths << " someOpen " << s.someOpenPath << " textAndPath "
        << s.textAndPath << " twoLastOutline " << s.twoAndLastHasOutline << " fillable "
        << s.allFillable << " twoClosed " << s.twoClosedShapes << " severalLastClosed "
        << s.severalAndLastClosed << " oneClosed " << s.oneClosedShape;
}

namespace {

// What an empty selection gives; every row starts from it.
SelectionSummary emptySummary()
{
    // These four hold because no selected shape contradicts them. The B, C and D image flags stay
    // false for an empty selection, even though allImagesA is true.
    SelectionSummary s;
    s.allFeedOneArray = true;
    s.nothingMovable = true;
    s.allImagesA = true;
    s.allFillable = true;
    return s;
}

// Shapes besides the scene's, owned by the scene's document once added.
struct Extras
{
    // Keeps a reference to the scene's document, so the Scene must be built first and outlive this
    // object.
    explicit Extras(Scene &scene) : doc(scene.doc)
    {
        square = add(fixtures::rect(100, 0, 10, 10).release());
        open = add(lineAt(30.0f, 1));
        // The bend at (5, 55) keeps this from counting as a straight line, unlike open.
        open2 = add(fixtures::polyline({{0, 50}, {5, 55}, {10, 50}}, false).release());
        curve = new PathShape;
        // The control points lie 0.1 above and below the chord y = 70. A cubic stays inside the
        // hull of its four points, so it never strays further than that: nearly straight, but
        // still a curve.
        PathVertex v0 = PathVertex::at({0, 70});
        v0.setC0({3, 70.1f});
        PathVertex v1 = PathVertex::at({10, 70});
        v1.setC1({7, 69.9f});
        curve->verts.append(v0);
        curve->verts.append(v1);
        // The primitive names its end points by index into verts, so both vertices must be present
        // at positions 0 and 1.
        curve->prims.append(PathPrimitive{PathPrimitive::Cubic, 0, 1});
        add(curve);
        freeText = new TextShape;
        freeText->setText(QStringLiteral("Kerf"));
        freeText->height = 5.0f;
        add(freeText);
        group = new GroupShape;
        group->addChild(fixtures::rect(200, 0, 5, 5).release(), false);
        group->addChild(fixtures::rect(210, 0, 5, 5).release(), false);
        add(group);
        a1 = add(rectAt({120, 0}, 1));
        a2 = add(rectAt({130, 0}, 1));
        b1 = add(rectAt({140, 0}, 1));
        arrayA = new ArrayShape;
        // The arrays are only fed by a1, a2 and b1; no row selects an array itself. They go
        // straight to the document instead of through add(), so no cut setting is assigned here.
        arrayA->addSources({a1, a2});
        doc.addShape(arrayA, true);
        arrayB = new ArrayShape;
        arrayB->addSources({b1});
        doc.addShape(arrayB, true);
    }
    template <typename T> T *add(T *s)
    {
        // Fills in a setting only where the shape has none, so one chosen by a builder is kept.
        // Groups are left without one.
        if (!s->cutSetting && s->kind() != ShapeKind::Group)
            s->cutSetting = cutSettingAt(1, false);
        doc.addShape(s, true);
        return s;
    }
    LaserDocument &doc;
    PathShape *square = nullptr; // closed
    PathShape *open = nullptr;   // a straight two-point line
    PathShape *open2 = nullptr;  // two lines, open
    PathShape *curve = nullptr;  // a nearly straight cubic
    TextShape *freeText = nullptr;
    GroupShape *group = nullptr; // of two closed squares
    Shape *a1 = nullptr, *a2 = nullptr, *b1 = nullptr;
    ArrayShape *arrayA = nullptr, *arrayB = nullptr;
};

} // namespace

TEST(SelectionSummary, EveryFieldFollowsTheSelection)
{
    // The shapes exist only once a row's Scene and Extras are built, so a row stores a function
    // that picks them rather than the pointers. The order of the picked list matters, since
    // several fields depend on the last shape.
    struct Row
    {
        const char *what;
        std::function<QList<Shape *>(Scene &, Extras &)> pick;
        std::function<void(SelectionSummary &)> expect; // changes from the empty summary
    };
    const std::vector<Row> rows = {
        {"empty", [](Scene &, Extras &) { return QList<Shape *>{}; }, [](SelectionSummary &) {}},
        {"one closed path", [](Scene &, Extras &x) { return QList<Shape *>{x.square}; },
         [](SelectionSummary &s) {
             s.anySelected = true;
             s.allFeedOneArray = false;
             s.nothingMovable = false;
             s.someUnlocked = s.someNonImage = s.noGroupOrImage = true;
             s.movableCount = 1;
             s.allImagesA = false;
             // allFillable is not touched, so it stays true from the empty summary: a closed path
             // can be filled.
             s.oneClosedShape = true;
         }},
        {"all locked", [](Scene &sc, Extras &) { return QList<Shape *>{sc.locked}; },
         [](SelectionSummary &s) {
             s.anySelected = true;
             s.allFeedOneArray = false;
             // nothingMovable stays true and movableCount stays 0, because a locked shape does not
             // count as movable. It still counts as a closed shape.
             s.someLocked = s.someNonImage = s.noGroupOrImage = true;
             s.allImagesA = false;
             s.oneClosedShape = true;
         }},
        {"a text on its path, and the path", [](Scene &sc, Extras &) { return QList<Shape *>{sc.path, sc.text}; },
         [](SelectionSummary &s) {
             s.anySelected = s.multiSelected = s.twoSelected = true;
             s.allFeedOneArray = false;
             s.nothingMovable = false;
             s.someUnlocked = s.someNonImage = s.noGroupOrImage = true;
             s.movableCount = 1; // the text on the path cannot move on its own
             s.someConvertible = true;
             s.allImagesA = false;
             // One open path sets this but not severalOpenPaths. textAndPath also stays false,
             // since this text is already attached to the path selected with it.
             s.someOpenPath = true;
             s.twoAndLastHasOutline = true;
             s.allFillable = false;
             s.severalAndLastClosed = true; // a text's glyphs are closed
         }},
        {"a free text and an open line", [](Scene &, Extras &x) { return QList<Shape *>{x.open2, x.freeText}; },
         [](SelectionSummary &s) {
             s.anySelected = s.multiSelected = s.twoSelected = true;
             s.allFeedOneArray = false;
             s.nothingMovable = false;
             s.someUnlocked = s.someNonImage = s.noGroupOrImage = true;
             s.movableCount = 2;
             s.someConvertible = true;
             s.allImagesA = false;
             s.someOpenPath = true;
             // True here because the text is not on a path yet, in contrast to the row above.
             s.textAndPath = true;
             s.twoAndLastHasOutline = true;
             s.allFillable = false;
             s.severalAndLastClosed = true;
         }},
        {"the masked image and its crop", [](Scene &sc, Extras &) { return QList<Shape *>{sc.crop, sc.image}; },
         [](SelectionSummary &s) {
             s.anySelected = s.multiSelected = s.twoSelected = true;
             s.allFeedOneArray = false;
             s.nothingMovable = false;
             // The crop is the non-image. It also clears allImagesA, and the image in turn keeps
             // noGroupOrImage false.
             s.someUnlocked = s.someImage = s.someNonImage = true;
             s.movableCount = 2;
             // Comes from having the crop selected too; the row with the image alone leaves it
             // false.
             s.someConvertible = true;
             s.allImagesA = false;
             s.twoAndLastHasOutline = true;
             s.allFillable = false;
             s.severalAndLastClosed = true;
         }},
        {"the image alone", [](Scene &sc, Extras &) { return QList<Shape *>{sc.image}; },
         [](SelectionSummary &s) {
             s.anySelected = true;
             s.allFeedOneArray = false;
             s.nothingMovable = false;
             s.someUnlocked = s.someImage = true;
             s.movableCount = 1;
             // All four image flags hold for a lone image: allImagesA is already true in the
             // starting summary, and the other three have to be switched on.
             s.allImagesB = s.allImagesC = s.allImagesD = true;
             s.allFillable = false;
         }},
        {"three with a straight line last",
         [](Scene &, Extras &x) { return QList<Shape *>{x.open2, x.square, x.open}; },
         [](SelectionSummary &s) {
             // With three shapes twoSelected goes back to false, and so does twoAndLastHasOutline,
             // although the last shape has an outline.
             s.anySelected = s.multiSelected = s.moreThanTwo = true;
             s.lastIsStraightLine = true;
             s.allFeedOneArray = false;
             s.nothingMovable = false;
             s.someUnlocked = s.someNonImage = s.noGroupOrImage = true;
             s.movableCount = 3;
             s.allImagesA = false;
             // open2 and open are the two open paths. The closed square between them does not
             // matter for these flags, and severalAndLastClosed stays false because the last shape
             // is open.
             s.severalOpenPaths = s.someOpenPath = true;
             s.allFillable = false;
         }},
        {"a group and a nearly straight curve last",
         [](Scene &, Extras &x) { return QList<Shape *>{x.group, x.curve}; },
         [](SelectionSummary &s) {
             s.anySelected = s.multiSelected = s.twoSelected = true;
             s.lastIsNearlyStraightCurve = true;
             s.allFeedOneArray = false;
             s.nothingMovable = false;
             s.someUnlocked = s.someNonImage = true;
             s.movableCount = 2;
             // The group also keeps noGroupOrImage false, although no image is selected.
             s.someUnlockedGroup = true;
             s.allImagesA = false;
             s.someOpenPath = true;
             s.twoAndLastHasOutline = true;
             s.allFillable = false;
         }},
        {"a group and a closed path", [](Scene &, Extras &x) { return QList<Shape *>{x.group, x.square}; },
         [](SelectionSummary &s) {
             s.anySelected = s.multiSelected = s.twoSelected = true;
             s.allFeedOneArray = false;
             s.nothingMovable = false;
             s.someUnlocked = s.someNonImage = true;
             s.movableCount = 2;
             s.someUnlockedGroup = true;
             s.allImagesA = false;
             s.twoAndLastHasOutline = true;
             // A group whose members are closed counts as a closed shape here, so the group and
             // the square make two.
             s.twoClosedShapes = true;
             s.severalAndLastClosed = true;
         }},
        {"arrays A, A", [](Scene &, Extras &x) { return QList<Shape *>{x.a1, x.a2}; },
         [](SelectionSummary &s) {
             s.anySelected = s.multiSelected = s.twoSelected = true;
             s.nothingMovable = false;
             s.someUnlocked = s.someNonImage = s.noGroupOrImage = true;
             s.movableCount = 2;
             // Counts distinct arrays, not sources: a1 and a2 both feed arrayA, giving 1.
             // allFeedOneArray therefore keeps its starting value of true.
             s.arrayCount = 1;
             s.someConvertible = true;
             s.allImagesA = false;
             s.twoAndLastHasOutline = s.twoClosedShapes = s.severalAndLastClosed = true;
         }},
    };
    for (const Row &r : rows) {
        // Built afresh for each row, so no selection or link carries over from the row before.
        Scene scene;
        Extras extras(scene);
        appGlobals.selection->setShapes(r.pick(scene, extras));
        SelectionSummary want = emptySummary();
        r.expect(want);
        SelectionSummary got;
        // A leftover value to be cleared: for a single selected shape the result must come back
        // false, which fails if the function only ever sets flags.
        got.moreThanTwo = true; // every field is rewritten
        computeSelectionSummary(*appGlobals.selection, got);
        EXPECT_EQ(got, want) << r.what;
        // The window's refresh writes the same into the global record.
        appGlobals.selectionSummary.moreThanTwo = !want.moreThanTwo;
        // The global field was just set to the opposite of the expected value, so a call that did
        // nothing could not pass on the previous contents.
        computeSelectionSummary(*appGlobals.selection);
        EXPECT_EQ(appGlobals.selectionSummary, want) << r.what;
    }
}

TEST(SelectionSummary, ShapesFromTwoArraysNeverFeedOne)
{
    Scene scene;
    Extras x(scene);
    struct Row
    {
        const char *what;
        QList<Shape *> shapes;
        bool oneArray;
        int arrays;
    };
    // The A, B, A row catches a check that compares only the first and last shapes, and a count
    // that adds one at each change of array, which would give 3 instead of 2. In the last row the
    // square feeds no array, so the count is 1 but not everything feeds it.
    const Row rows[] = {
        {"A, A, B", {x.a1, x.a2, x.b1}, false, 2},
        {"A, B, A", {x.a1, x.b1, x.a2}, false, 2},
        {"A, A", {x.a1, x.a2}, true, 1},
        {"B then a shape feeding nothing", {x.b1, x.square}, false, 1},
    };
    for (const Row &r : rows) {
        appGlobals.selection->setShapes(r.shapes);
        SelectionSummary s;
        computeSelectionSummary(*appGlobals.selection, s);
        EXPECT_EQ(s.allFeedOneArray, r.oneArray) << r.what;
        EXPECT_EQ(s.arrayCount, r.arrays) << r.what;
    }
}

TEST(SelectionSummary, ImageMaskQueries)
{
    Scene scene;
    Extras x(scene);
    // A second image without a mask.
    BitmapShape *bare = imageCroppedBy(x.square, scene.doc, 4);
    // imageCroppedBy ties the image and the square together, so the tie has to be undone on both
    // sides, state flag and pointer alike. If the square stayed marked as used, the first rows
    // would not be testing a free closed path.
    bare->setState(ShapeState::hasPartner, false);
    bare->setPartner(nullptr);
    x.square->setState(ShapeState::usedByOther, false);
    x.square->usedBy = nullptr;
    scene.doc.addShape(bare, true);

    struct Row
    {
        const char *what;
        QList<Shape *> shapes;
        bool canCrop;
        bool hasMask;
    };
    // Cropping needs an image without a mask and a closed shape, in either order; a group with
    // closed members will do. The mask query accepts either half of a masked pair on its own, but
    // not a masked image together with an unrelated one.
    const Row rows[] = {
        {"a bare image and a closed path", {bare, x.square}, true, false},
        {"a closed path and a bare image", {x.square, bare}, true, false},
        {"a bare image and an open line", {bare, x.open2}, false, false},
        {"a bare image and a group with closed members", {x.group, bare}, true, false},
        {"the masked image and its crop", {scene.image, scene.crop}, false, true},
        {"the masked image alone", {scene.image}, false, true},
        {"the crop alone", {scene.crop}, false, true},
        {"two images", {scene.image, bare}, false, false},
        {"nothing", {}, false, false},
    };
    // One scene serves all rows, since each row only replaces the selection and asks two questions
    // about it.
    for (const Row &r : rows) {
        appGlobals.selection->setShapes(r.shapes);
        EXPECT_EQ(selectionCanApplyCrop(*appGlobals.selection), r.canCrop) << r.what;
        EXPECT_EQ(selectionHasImageMask(*appGlobals.selection), r.hasMask) << r.what;
    }
}
