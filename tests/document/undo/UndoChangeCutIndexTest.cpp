/*
 * Shapes are moved to another layer by UndoChangeCutIndex, and the tests check layers, use counts,
 * events and the current index after each stage. Constructing the command applies it, so every
 * test starts from the applied state and then calls undo and mostly redo. The fixture owns the
 * document the shapes go into and a recorder whose take() empties it, so each check sees only the
 * events sent since the last one. The current cut index is a global that the fixture resets around
 * every test.
 */
#include "document/undo/UndoChangeCutIndex.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "support/LaserEventRecorder.h"
#include "support/PathBuilders.h"
#include "support/RecordingPaletteMarks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using testsupport::RecordedEvent;

constexpr int32_t kToolIndex = 30;
constexpr int32_t kVirtArrayPosition = 32; // its place in the cut-layer list

// The second member of each expected event is null, so the comparison covers the event numbers,
// their order and the absence of a payload.
std::vector<RecordedEvent> events(std::initializer_list<int> numbers)
{
    std::vector<RecordedEvent> out;
    for (int n : numbers)
        out.emplace_back(n, nullptr);
    return out;
}

// The same index names two different settings, one in the cut list and one in the image list, so a
// mix-up of the lists fails the pointer comparisons.
CutSetting *layer(int32_t i) { return cutSettingAt(i, false); }
CutSetting *imageLayer(int32_t i) { return cutSettingAt(i, true); }

class UndoChangeCutIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rebuilt for every test, so use counts raised in one test do not carry into the next.
        buildDefaultCutLayers();
        appGlobals.currentCutIndex = -1;
    }
    void TearDown() override { appGlobals.currentCutIndex = -1; }

    // Shapes are added to the document with their counts raised, as a project read does.
    template <typename T>
    T *add(T *shape, CutSetting *setting)
    {
        // The layer is set before the shape is added, so that adding it raises the count of the
        // layer it really stands on.
        shape->cutSetting = setting;
        doc->addShape(shape, true);
        return shape;
    }
    PathShape *path(CutSetting *setting) { return add(fixtures::rect(0, 0, 10, 10).release(), setting); }
    BitmapShape *bitmap(CutSetting *setting) { return add(new BitmapShape, setting); }
    // A group on its own layer with one path member per listed layer.
    GroupShape *group(CutSetting *own, std::initializer_list<CutSetting *> members)
    {
        auto *g = new GroupShape;
        g->cutSetting = own;
        // Members join the group before the group joins the document, so one add() brings them all
        // in. A null layer is allowed and makes a member that stands on no layer.
        for (CutSetting *m : members) {
            PathShape *p = fixtures::rect(0, 0, 5, 5).release();
            p->cutSetting = m;
            g->addChild(p, false);
        }
        return add(g, own);
    }

    // Every layer's and every palette entry's use count against a recount of the document.
    void expectCountsMatchDocument()
    {
        // Looking up a missing key gives 0, so a layer that no shape uses any longer must have its
        // count back at 0 to pass.
        std::map<const CutSetting *, int> layerCounts;
        std::map<const LayerPaletteEntry *, int> entryCounts;
        for (const Shape *s : doc->allShapes(false)) {
            // A shape without a layer counts for no layer and no palette entry, and following its
            // null pointer would crash.
            if (!s->cutSetting)
                continue;
            ++layerCounts[s->cutSetting];
            // Summed by entry rather than by layer, so the total stays right if several layers
            // point at one entry.
            ++entryCounts[s->cutSetting->paletteEntry];
        }
        for (bool image : {false, true}) {
            for (const CutSetting *s : cutLayerList(image)) {
                SCOPED_TRACE(QStringLiteral("%1 %2").arg(s->name, image ? "image" : "cut").toStdString());
                EXPECT_EQ(s->useCount, layerCounts[s]);
                EXPECT_EQ(s->paletteEntry->useCount, entryCounts[s->paletteEntry]);
            }
        }
    }

    // Held by pointer so that a test can start over with a new document. Declared before the
    // recorder, it is destroyed after it.
    std::unique_ptr<LaserDocument> doc = std::make_unique<LaserDocument>();
    testsupport::LaserEventRecorder recorder;
};

} // namespace

TEST_F(UndoChangeCutIndexTest, EmptyListOnlyMakesTheIndexCurrent)
{
    // Set to the command's old index, so that undo has something real to return to.
    appGlobals.currentCutIndex = 2;
    testsupport::RecordingPaletteMarks marks;

    UndoChangeCutIndex cmd(2, 7, {}, false);
    EXPECT_EQ(cmd.name(), "Select new cut index");
    EXPECT_EQ(appGlobals.currentCutIndex, 7);
    EXPECT_EQ(recorder.take(), events({1016}));
    // The old index loses its mark before the new one gets it; undo does the same the other way
    // round.
    EXPECT_EQ(marks.take(), (std::vector<testsupport::PaletteMark>{{2, false}, {7, true}}));

    cmd.undo();
    EXPECT_EQ(appGlobals.currentCutIndex, 2);
    EXPECT_EQ(recorder.take(), events({1016}));
    EXPECT_EQ(marks.take(), (std::vector<testsupport::PaletteMark>{{7, false}, {2, true}}));

    cmd.redo();
    EXPECT_EQ(appGlobals.currentCutIndex, 7);
    EXPECT_EQ(recorder.take(), events({1016}));
}

TEST_F(UndoChangeCutIndexTest, LockedShapesAndArraysStayAndGroupMembersMove)
{
    PathShape *locked = path(layer(9));
    locked->setState(ShapeState::locked, true);
    auto *array = add(new ArrayShape, layer(kVirtArrayPosition));
    // The group and its members stand on three different layers, so it shows which of them the
    // command moves.
    GroupShape *g = group(layer(4), {layer(1), layer(2)});
    Shape *first = g->firstChild();
    Shape *second = first->nextShape();

    // The old index 0 is the layer of none of these shapes. Undo must therefore use what each
    // shape had, 1 and 2 for the members, and not the index passed in.
    UndoChangeCutIndex cmd(0, 5, {locked, array, g}, false);
    const auto expectLayers = [&](CutSetting *a, CutSetting *b) {
        EXPECT_EQ(locked->cutSetting, layer(9));
        EXPECT_EQ(array->cutSetting, layer(kVirtArrayPosition));
        // The group keeps its own layer 4 throughout; only its members change.
        EXPECT_EQ(g->cutSetting, layer(4));
        EXPECT_EQ(first->cutSetting, a);
        EXPECT_EQ(second->cutSetting, b);
    };
    {
        SCOPED_TRACE("applied");
        expectLayers(layer(5), layer(5));
    }
    cmd.undo();
    {
        SCOPED_TRACE("undone");
        expectLayers(layer(1), layer(2));
    }
    cmd.redo();
    {
        SCOPED_TRACE("redone");
        expectLayers(layer(5), layer(5));
    }
}

TEST_F(UndoChangeCutIndexTest, KeptBitmapStaysAndTheShapesAfterItReturnToTheirOwnLayers)
{
    BitmapShape *picture = bitmap(imageLayer(6));
    PathShape *a = path(layer(3));
    PathShape *b = path(layer(8));

    // The bitmap is listed first on purpose. It is skipped, and if its place were still counted
    // when the old layers are handed back, a and b would return to the wrong ones.
    UndoChangeCutIndex cmd(0, kToolIndex, {picture, a, b}, true);
    EXPECT_EQ(picture->cutSetting, imageLayer(6));
    EXPECT_EQ(a->cutSetting, layer(kToolIndex));
    EXPECT_EQ(b->cutSetting, layer(kToolIndex));

    cmd.undo();
    EXPECT_EQ(picture->cutSetting, imageLayer(6));
    EXPECT_EQ(a->cutSetting, layer(3));
    EXPECT_EQ(b->cutSetting, layer(8));
}

TEST_F(UndoChangeCutIndexTest, BitmapsTakeTheImageLayerAndOtherShapesTheCutLayer)
{
    // Both ends of the ordinary layers 0 to 29 and one in between.
    for (int32_t n : {0, 5, 29}) {
        SCOPED_TRACE(n);
        BitmapShape *picture = bitmap(imageLayer(12));
        auto *box = add(new RectShape, layer(12));

        UndoChangeCutIndex cmd(12, n, {picture, box}, false);
        EXPECT_EQ(picture->cutSetting, imageLayer(n));
        EXPECT_EQ(box->cutSetting, layer(n));
        // The generated outlines go along, or output would still cut them on the old layer.
        EXPECT_EQ(picture->outlinePath()->cutSetting, imageLayer(n));
        EXPECT_EQ(box->outlinePath()->cutSetting, layer(n));

        cmd.undo();
        EXPECT_EQ(picture->cutSetting, imageLayer(12));
        EXPECT_EQ(box->cutSetting, layer(12));
        // Undo has to take the generated outline back as well, not just the shape.
        EXPECT_EQ(box->outlinePath()->cutSetting, layer(12));
    }
}

TEST_F(UndoChangeCutIndexTest, CrossingBetweenToolAndColourLayersAlsoChangesTheSelection)
{
    struct Case
    {
        const char *what;
        int32_t from;
        int32_t to;
        std::vector<RecordedEvent> sent;
    };
    // 1013 is the selection event. It is sent only when one index is below 30 and the other is a
    // tool layer, so 2 to 31 gives four events while 30 to 31 gives three.
    const Case cases[] = {
        {"tool to colour", kToolIndex, 4, events({1016, 1013, 1010, 1015})},
        {"colour to tool", 2, 31, events({1016, 1013, 1010, 1015})},
        {"colour to colour", 2, 4, events({1016, 1010, 1015})},
        {"tool to tool", 30, 31, events({1016, 1010, 1015})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PathShape *p = path(layer(c.from));
        // Empties the recorder of what adding the path sent.
        recorder.take();

        UndoChangeCutIndex cmd(c.from, c.to, {p}, false);
        EXPECT_EQ(recorder.take(), c.sent);
        cmd.undo();
        // Going back crosses the same border, so undo sends the same events in the same order as
        // the apply.
        EXPECT_EQ(recorder.take(), c.sent);
        cmd.redo();
        EXPECT_EQ(recorder.take(), c.sent);
    }
}

TEST_F(UndoChangeCutIndexTest, LeafWithoutALayerGetsNoneBackOnUndo)
{
    PathShape *loose = path(nullptr);
    // One member without a layer next to one on layer 3, so undo has to restore null and a real
    // layer side by side.
    GroupShape *g = group(layer(1), {nullptr, layer(3)});
    Shape *looseMember = g->firstChild();

    UndoChangeCutIndex cmd(0, 6, {loose, g}, false);
    EXPECT_EQ(loose->cutSetting, layer(6));
    EXPECT_EQ(looseMember->cutSetting, layer(6));
    expectCountsMatchDocument();

    // The second round undoes a redo, which shows that redo leaves the remembered layers intact.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        cmd.undo();
        // Not layer 0, which any index out of the lists would give.
        EXPECT_EQ(loose->cutSetting, nullptr);
        EXPECT_EQ(looseMember->cutSetting, nullptr);
        EXPECT_EQ(looseMember->nextShape()->cutSetting, layer(3));
        expectCountsMatchDocument();
        cmd.redo();
        EXPECT_EQ(loose->cutSetting, layer(6));
        expectCountsMatchDocument();
    }
}

TEST_F(UndoChangeCutIndexTest, UseCountsFollowTheShapesThroughApplyUndoAndRedo)
{
    struct Case
    {
        int32_t to;
        bool keepBitmaps;
    };
    // Layer 7 is already used by a shape outside the list, and layer 3 already holds two of the
    // listed paths, whose counts must come out unchanged although they are moved to where they
    // are.
    const Case cases[] = {{7, false}, {kToolIndex, true}, {0, false}, {3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to << (c.keepBitmaps ? " keeping bitmaps" : ""));
        // The old document lowers the counts it raised as it goes.
        doc = std::make_unique<LaserDocument>();
        // Covers a shared layer, a bitmap, a group with mixed members and a path with no layer.
        // For the move to 7, the two paths, the three members and the loose path join the unlisted
        // one, so seven shapes stand on cut layer 7.
        QList<Shape *> listed{path(layer(3)), path(layer(3)), bitmap(imageLayer(3)),
                              group(layer(2), {layer(5), nullptr, layer(kToolIndex)}),
                              path(nullptr)};
        PathShape *locked = path(layer(9));
        locked->setState(ShapeState::locked, true);
        // Neither of these two moves, so their layers' counts must stay the same through all three
        // stages.
        listed << locked << add(new ArrayShape, layer(kVirtArrayPosition));
        path(layer(7)); // not listed
        // Checks the starting counts, so that a later mismatch can be put down to the command.
        expectCountsMatchDocument();

        // Lives until the end of the round, so it is gone before the next round replaces the
        // document whose shapes it points at.
        UndoChangeCutIndex cmd(3, c.to, listed, c.keepBitmaps);
        {
            SCOPED_TRACE("applied");
            expectCountsMatchDocument();
        }
        cmd.undo();
        {
            SCOPED_TRACE("undone");
            expectCountsMatchDocument();
        }
        cmd.redo();
        {
            SCOPED_TRACE("redone");
            expectCountsMatchDocument();
        }
    }
}
