// Which shapes a job measures and outputs: the bounds of each walk (selection, all shapes,
// output layers) with and without the workspace check, and the shape list a job takes with
// the partners of selected shapes and the reasons it can come back empty.
#include "ui/mainwindow/JobOutputBounds.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <optional>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

constexpr float kBed = 100.0f;
constexpr float kTol = 1e-4f;
constexpr int32_t kOutputLayer = 1;
constexpr int32_t kFrameOnlyLayer = 2; // output off, frame on
constexpr int32_t kArrayLayer = 4;
constexpr float kArrayStep = 40.0f; // centre to centre

RectShape *rectAt(Point2 centre, std::optional<int32_t> layer)
{
    auto *r = new RectShape;
    r->halfWidth = 2.0f;
    r->halfHeight = 1.0f;
    r->cutSetting = layer ? cutSettingAt(*layer, false) : nullptr;
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

// A 100 mm bed holding: a shape on an output layer; one on a layer that frames but does not
// output; one on no layer off the bed; one touching the bed's right edge; and a two-column
// virtual array over three sources, of which the first two are selected.
struct BedScene
{
    BedScene()
    {
        buildDefaultCutLayers();
        cutSettingAt(kFrameOnlyLayer, false)->doOutput = false;
        cutSettingAt(kFrameOnlyLayer, false)->frame = true;
        appGlobals.document = &doc;
        plain = rectAt({20, 20}, kOutputLayer);    // 18..22 x 19..21
        frameOnly = rectAt({60, 95}, kFrameOnlyLayer); // 58..62 x 94..96
        noLayer = rectAt({150, 50}, std::nullopt);  // 148..152: off the bed
        edge = rectAt({98, 50}, kOutputLayer);     // 96..100: touches x = 100
        for (Shape *s : {plain, frameOnly, noLayer, edge})
            doc.addShape(s, true);
        for (float x : {10.0f, 20.0f, 30.0f}) {
            sources.append(rectAt({x, 80}, kArrayLayer)); // 79..81
            doc.addShape(sources.last(), true);
        }
        array = new ArrayShape;
        array->params.numCols = 2;
        array->params.colSpace = kArrayStep;
        array->params.colSpaceFromCenter = true;
        array->addSources(sources);
        doc.addShape(array, true);
        // Through the main selection, which marks its shapes selected as the window's does.
        appGlobals.selection->setShapes({sources[0], sources[1]});
    }
    ~BedScene()
    {
        appGlobals.selection->clear();
        appGlobals.document = nullptr;
    }
    BedScene(const BedScene &) = delete;
    BedScene &operator=(const BedScene &) = delete;

    JobOutputScope scope(bool cutSelected, bool selectionOrigin) const
    {
        JobOutputScope s;
        s.document = const_cast<LaserDocument *>(&doc);
        s.selection = appGlobals.selection->shapes;
        s.cutSelected = cutSelected;
        s.selectionOrigin = selectionOrigin;
        s.workspaceSize = {kBed, kBed};
        return s;
    }

    LaserDocument doc;
    RectShape *plain = nullptr;
    RectShape *frameOnly = nullptr;
    RectShape *noLayer = nullptr;
    RectShape *edge = nullptr;
    QList<Shape *> sources;
    ArrayShape *array = nullptr;
};

void expectRect(const Rect2 &r, float x1, float y1, float x2, float y2)
{
    EXPECT_NEAR(r.x, x1, kTol);
    EXPECT_NEAR(r.y, y1, kTol);
    EXPECT_NEAR(r.right(), x2, kTol);
    EXPECT_NEAR(r.top(), y2, kTol);
}

} // namespace

// One row per walk and workspace check. What the rows show: the framing-only shape enlarges
// "all shapes" (top 96) but not the output walk (top 81); the shape on no layer sets the flag
// when checked and never enlarges (right stays 100); the edge touch counts as on the bed
// (right 100 under the check); the array counts once over its two selected sources (62, not
// 72); and Cut Selected with nothing selected leaves the bounds as they came.
TEST(JobOutputBounds, EachWalkMeasuresItsShapesAndChecksTheBed)
{
    struct Case
    {
        const char *label;
        bool cutSelected;
        bool selectionOrigin;
        bool allShapes;
        bool checkBounds;
        bool emptySelection;
        bool result;
        Rect2 bounds; // x1, y1, x2, y2 as a rectangle from corners
        bool out;
    };
    const Rect2 sentinel(-5, -5, 1, 1);
    const Rect2 allBounds = Rect2::fromCoords(8, 19, 100, 96);
    const Rect2 outputBounds = Rect2::fromCoords(8, 19, 100, 81);
    const Rect2 selectionBounds = Rect2::fromCoords(8, 79, 62, 81);
    const Case cases[] = {
        {"selection + origin, checked", true, true, true, true, false, true, selectionBounds, false},
        {"selection + origin, unchecked", true, true, false, false, false, true, selectionBounds, false},
        {"all shapes, checked", false, false, true, true, false, true, allBounds, true},
        {"all shapes, unchecked", false, false, true, false, false, true, allBounds, false},
        {"all shapes beat Cut Selected", true, false, true, true, false, true, allBounds, true},
        {"Cut Selected, checked", true, false, false, true, false, true, selectionBounds, false},
        {"Cut Selected, unchecked", true, false, false, false, false, true, selectionBounds, false},
        {"output layers, checked", false, false, false, true, false, true, outputBounds, true},
        {"output layers, unchecked", false, false, false, false, false, true, outputBounds, false},
        {"Cut Selected, nothing selected", true, false, false, true, true, false, sentinel, false},
        {"selection + origin, nothing selected", true, true, true, false, true, false, sentinel, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        BedScene scene;
        JobOutputScope scope = scene.scope(c.cutSelected, c.selectionOrigin);
        if (c.emptySelection) {
            appGlobals.selection->clear();
            scope.selection.clear();
        }
        Rect2 bounds = sentinel;
        bool out = !c.out;
        EXPECT_EQ(computeOutputBounds(scope, bounds, c.allShapes, c.checkBounds, out), c.result);
        expectRect(bounds, c.bounds.x, c.bounds.y, c.bounds.right(), c.bounds.top());
        EXPECT_EQ(out, c.out);
        EXPECT_FALSE(scene.array->selectedOnly) << "the switch is the call's only";
    }
}

TEST(JobOutputBounds, WithoutADocumentNothingIsMeasured)
{
    BedScene scene;
    JobOutputScope scope = scene.scope(false, false);
    scope.document = nullptr;
    Rect2 bounds(1, 2, 3, 4);
    bool out = true;
    EXPECT_FALSE(computeOutputBounds(scope, bounds, true, true, out));
    EXPECT_FALSE(out);
    EXPECT_EQ(bounds, Rect2(1, 2, 3, 4));
}

// Shapes inside groups count with the group's placement, the group itself not at all.
TEST(JobOutputBounds, GroupsAreWalkedThrough)
{
    buildDefaultCutLayers();
    LaserDocument doc;
    appGlobals.document = &doc;
    auto *group = new GroupShape;
    group->addChild(rectAt({10, 10}, kOutputLayer), false);
    group->setTransform(Matrix2x3::fromTranslation({30, 0}));
    doc.addShape(group, true);
    JobOutputScope scope;
    scope.document = &doc;
    scope.workspaceSize = {kBed, kBed};
    Rect2 bounds;
    bool out = true;
    EXPECT_TRUE(computeOutputBounds(scope, bounds, false, true, out));
    expectRect(bounds, 38, 9, 42, 11);
    EXPECT_FALSE(out);
    appGlobals.document = nullptr;
}

namespace {

// Two texts on one path, each on an output layer, and a rectangle on a layer that is off.
struct TextScene
{
    TextScene()
    {
        buildDefaultCutLayers();
        cutSettingAt(kHiddenLayer, false)->doOutput = false;
        appGlobals.document = &doc;
        path = new PathShape;
        path->addLine({0, 0}, {40, 0});
        path->cutSetting = cutSettingAt(kOutputLayer, false);
        doc.addShape(path, true);
        for (TextShape *&t : texts) {
            t = new TextShape;
            t->setText(QStringLiteral("Kerf"));
            t->height = 5.0f;
            t->cutSetting = cutSettingAt(kOutputLayer, false);
            t->setPartner(path);
            t->setState(ShapeState::hasPartner, true);
            doc.addShape(t, true);
        }
        path->setState(ShapeState::usedByOther, true);
        path->usedBy = texts[0];
        hidden = rectAt({50, 50}, kHiddenLayer);
        doc.addShape(hidden, true);
    }
    ~TextScene() { appGlobals.document = nullptr; }
    TextScene(const TextScene &) = delete;
    TextScene &operator=(const TextScene &) = delete;

    JobOutputScope scope(bool cutSelected, const QList<Shape *> &selection) const
    {
        JobOutputScope s;
        s.document = const_cast<LaserDocument *>(&doc);
        s.selection = selection;
        s.cutSelected = cutSelected;
        s.workspaceSize = {kBed, kBed};
        return s;
    }

    static constexpr int32_t kHiddenLayer = 6;
    LaserDocument doc;
    PathShape *path = nullptr;
    TextShape *texts[2] = {};
    RectShape *hidden = nullptr;
};

bool hasPartnerMark(const Shape *s)
{
    return (s->extraFlags & ShapeExtra::partnerMark) != 0;
}

} // namespace

TEST(CollectOutputShapes, SelectedTextsBringTheirPathOnceAsAPartner)
{
    TextScene scene;
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    QList<Shape *> list;
    EXPECT_TRUE(collectOutputShapes(scene.scope(true, {scene.texts[0], scene.texts[1]}), list, {}));
    EXPECT_EQ(list, (QList<Shape *>{scene.texts[0], scene.texts[1], scene.path}));
    EXPECT_TRUE(hasPartnerMark(scene.path));
    EXPECT_FALSE(hasPartnerMark(scene.texts[0]));
    EXPECT_TRUE(boxes.shown.isEmpty());

    // Selected in its own right, the path goes out once and unmarked.
    scene.path->extraFlags = 0;
    list.clear();
    EXPECT_TRUE(collectOutputShapes(scene.scope(true, {scene.path, scene.texts[0]}), list, {}));
    EXPECT_EQ(list, (QList<Shape *>{scene.path, scene.texts[0]}));
    EXPECT_FALSE(hasPartnerMark(scene.path));
}

// The whole document: every output-enabled top-level shape in draw order, and the marks a
// Cut Selected job left on arrays are cleared.
TEST(CollectOutputShapes, TheWholeDocumentSkipsLayersThatAreOff)
{
    TextScene scene;
    auto *array = new ArrayShape;
    array->params.numCols = 2;
    auto *source = rectAt({70, 10}, kOutputLayer);
    scene.doc.addShape(source, true);
    array->addSources({source});
    array->extraFlags |= ShapeExtra::partnerMark;
    scene.doc.addShape(array, true);
    QList<Shape *> list;
    EXPECT_TRUE(collectOutputShapes(scene.scope(false, {}), list, {}));
    EXPECT_EQ(list, (QList<Shape *>{scene.path, scene.texts[0], scene.texts[1], source, array}));
    EXPECT_FALSE(hasPartnerMark(array));
}

// Why an empty list is empty: nothing chosen, or nothing chosen that outputs.
TEST(CollectOutputShapes, AnEmptyListSaysWhy)
{
    const ScriptedMessageBoxes::Shown nothingSelected{
        QStringLiteral("warning"), QStringLiteral("Nothing Selected"),
        QStringLiteral("You have 'Cut Selected Graphics' enabled, but have not selected anything."),
        {QStringLiteral("Ok"), QStringLiteral("Turn off Cut Selected")}, QStringLiteral("Ok")};
    const ScriptedMessageBoxes::Shown noLayers{
        QStringLiteral("warning"), QStringLiteral("No Layers set to Output"),
        QStringLiteral("You have no layers in your project set to output.")};
    struct Case
    {
        const char *label;
        bool cutSelected;
        bool selectHidden;
        bool hideAll;
        std::optional<bool> answer; // of the Nothing Selected box
        ScriptedMessageBoxes::Shown shown;
        bool turnedOff;
    };
    const Case cases[] = {
        {"nothing selected, OK", true, false, false, true, nothingSelected, false},
        {"nothing selected, turn it off", true, false, false, false, nothingSelected, true},
        {"only hidden shapes selected", true, true, false, std::nullopt, noLayers, false},
        {"every layer off", false, false, true, std::nullopt, noLayers, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TextScene scene;
        if (c.hideAll)
            cutSettingAt(kOutputLayer, false)->doOutput = false;
        ScriptedMessageBoxes boxes;
        if (c.answer)
            boxes.okOrChoiceAnswers = {*c.answer};
        InstalledMessageBoxes installed(boxes);
        bool turnedOff = false;
        QList<Shape *> list;
        const QList<Shape *> selection = c.selectHidden ? QList<Shape *>{scene.hidden} : QList<Shape *>{};
        EXPECT_FALSE(collectOutputShapes(scene.scope(c.cutSelected, selection), list,
                                         [&] { turnedOff = true; }));
        EXPECT_TRUE(list.isEmpty());
        EXPECT_EQ(boxes.shown, QList<ScriptedMessageBoxes::Shown>{c.shown});
        EXPECT_EQ(turnedOff, c.turnedOff);
    }
}
