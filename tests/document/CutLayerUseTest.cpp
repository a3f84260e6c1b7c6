// Which layers the cut-layer list shows and in what order: the placing and sorting of the used
// layers, the counting walk behind the use-count check, the common layer of a group, and the
// lookups over the two global layer lists.
#include "document/CutLayerUse.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

// Gives each test freshly built global layer lists in which no layer counts as used. The tests
// change those shared layers directly, so nothing set in one test may be relied on in the next.
class CutLayerUseTest : public ::testing::Test
{
protected:
    // Table tests also call this by hand for each row, so it has to restore the lists when run
    // repeatedly within one test.
    void SetUp() override
    {
        buildDefaultCutLayers();
        // A test sets counts just for the layers it names; any other layer with a count above 0
        // would turn up in the listed order.
        for (CutSetting *l : appGlobals.cutLayers)
            l->useCount = 0;
        for (CutSetting *l : appGlobals.toolLayers)
            l->useCount = 0;
    }
    // Documents in these tests live on the stack, so the global pointer must not stay set to one
    // after the test.
    void TearDown() override { appGlobals.document = nullptr; }

    static CutSetting *colour(int i) { return appGlobals.cutLayers.at(i); }
    static CutSetting *image(int i) { return appGlobals.toolLayers.at(i); }
    // The layer may be null, which makes a shape without a layer; the common-layer test depends on
    // that.
    static Shape *on(CutSetting *layer)
    {
        auto *r = new RectShape;
        r->cutSetting = layer;
        return r;
    }
};

// "C05" for the colour layer of slot 5, "I05" for its image twin: the names alone are equal.
QString label(const CutSetting *layer)
{
    return layer->isImage() ? QStringLiteral("I") + layer->name.mid(1) : layer->name;
}

TEST_F(CutLayerUseTest, UsedLayersArePlacedInCutOrder)
{
    struct Layer
    {
        bool isImage;
        // Position in the colour list or in the image list, depending on isImage.
        int index;
        int useCount;
        // -1 marks a layer that has not been placed yet.
        int priority;
        int type;
    };
    struct Case
    {
        const char *label;
        std::vector<Layer> layers;
        QStringList order;
        bool duplicateLogged;
    };
    // In the second row C03 has priority 0, C05 and I05 share 1, and C09 has 2. C05 comes first in
    // the collection and keeps its place, I05 moves behind C09, and the clash is logged.
    const Case cases[] = {
        {"unplaced layers are appended in collection order",
         {{false, 7, 1, -1, CutType::Line}, {false, 2, 1, 0, CutType::Line}, {true, 1, 1, -1, CutType::Image},
          {false, 4, 1, -1, CutType::Line}},
         {"C02", "C04", "C07", "I01"}, false},
        {"a vector and an image layer of one slot saved with one priority: the image goes last",
         {{false, 5, 2, 1, CutType::Line}, {true, 5, 1, 1, CutType::Image}, {false, 3, 1, 0, CutType::Line},
          {false, 9, 1, 2, CutType::Line}},
         {"C03", "C05", "C09", "I05"}, true},
        {"an unused layer with non-default settings gets no row",
         {{false, 1, 0, 0, CutType::Fill}, {false, 6, 3, 4, CutType::Line}}, {"C06"}, false},
        {"equal priorities are parted before the sort: collection order wins over a lower type",
         {{false, 3, 1, 1, CutType::OffsetFill}, {false, 5, 1, 1, CutType::Line}, {false, 8, 1, 0, CutType::Fill}},
         {"C08", "C03", "C05"}, true},
        {"priorities sort ahead of collection order",
         {{false, 8, 1, 3, CutType::OffsetFill}, {false, 2, 1, 1, CutType::Fill}}, {"C02", "C08"}, false},
        {"nothing used lists nothing", {}, {}, false},
    };
    for (const Case &c : cases) {
        // The rows share the global layers, so counts and priorities from the previous row have to
        // be cleared first.
        SetUp();
        for (const Layer &l : c.layers) {
            CutSetting *layer = l.isImage ? image(l.index) : colour(l.index);
            layer->useCount = l.useCount;
            layer->priority = l.priority;
            layer->mainSubLayer().type = l.type;
        }
        // Has to be alive before the call, since it can only catch messages logged while it
        // exists.
        testsupport::LogCapture log;
        const QList<CutSetting *> listed = orderListedLayers(appGlobals.cutLayers, appGlobals.toolLayers);
        QStringList names;
        for (int i = 0; i < listed.size(); ++i) {
            names << label(listed[i]);
            // Ordering also renumbers the layers: the priorities 1 and 3 of the row with C02 and
            // C08 become 0 and 1, with no gaps left.
            EXPECT_EQ(listed[i]->priority, i) << c.label;
        }
        EXPECT_EQ(names, c.order) << c.label;
        EXPECT_EQ(log.contains(QStringLiteral("Found two cut settings with same priority")), c.duplicateLogged)
            << c.label;
    }
}

TEST_F(CutLayerUseTest, EqualPrioritiesSortByTheFirstPassType)
{
    // The comparison the stable sort uses: priority first, then the cut type. The placing step
    // parts equal priorities first, so this only decides for callers that sort on their own.
    CutSetting fill, line, laterLine;
    // With equal priorities the type decides between fill and line, while laterLine has the lower
    // type but the higher priority.
    fill.priority = line.priority = 2;
    laterLine.priority = 3;
    fill.mainSubLayer().type = CutType::Fill;
    line.mainSubLayer().type = CutType::Line;
    laterLine.mainSubLayer().type = CutType::Line;
    // Checked in both directions, as a stable sort needs a strict order: if line comes before
    // fill, fill must not come before line.
    EXPECT_TRUE(layerOrderLess(&line, &fill));
    EXPECT_FALSE(layerOrderLess(&fill, &line));
    EXPECT_TRUE(layerOrderLess(&fill, &laterLine));
}

TEST_F(CutLayerUseTest, CountingWalksGroupsSkipsArraysAndRecountCopies)
{
    // The document holds one shape on colour 1, a group with two shapes on colour 2 one level
    // further down and one on image 3, and an array that itself carries colour 4.
    LaserDocument doc;
    doc.addShape(on(colour(1)), false);
    auto *outer = new GroupShape;
    auto *inner = new GroupShape;
    inner->addChild(on(colour(2)), false);
    inner->addChild(on(colour(2)), false);
    outer->addChild(inner, false);
    outer->addChild(on(image(3)), false);
    doc.addShape(outer, false);
    auto *array = new ArrayShape;
    array->cutSetting = colour(4);
    doc.addShape(array, false);
    // A deliberately wrong stored count. Counting has to leave it at 9 and put 1 into countedUse;
    // only the recount may replace it.
    colour(1)->useCount = 9;

    countLayerUse(&doc);
    EXPECT_EQ(colour(1)->countedUse, 1);
    EXPECT_EQ(colour(2)->countedUse, 2);
    EXPECT_EQ(image(3)->countedUse, 1);
    EXPECT_EQ(colour(4)->countedUse, 0);
    EXPECT_EQ(colour(1)->useCount, 9) << "counting alone corrects nothing";

    recountLayerUse(&doc);
    EXPECT_EQ(colour(1)->useCount, 1);
    EXPECT_EQ(colour(2)->useCount, 2);
    EXPECT_EQ(image(3)->useCount, 1);
    // A null document must not be taken for an empty one, which would set the counts to 0.
    recountLayerUse(nullptr);
    EXPECT_EQ(colour(2)->useCount, 2) << "no document leaves the counts alone";
    doc.removeShape(outer, false);
    delete outer;
}

TEST_F(CutLayerUseTest, CommonLayerOfNestedGroups)
{
    struct Case
    {
        const char *label;
        // Members of the inner group and of the outer group beside it; -1 for no layer.
        std::vector<int> inner;
        std::vector<int> outer;
        bool ok;
        // Slot of the expected layer. A null result with ok true means that no member has a layer,
        // which is different from members that disagree.
        int common; // -1: null
    };
    const Case cases[] = {
        {"shared through the nesting", {3, 3}, {3}, true, 3},
        {"members without a layer are ignored", {-1, 3}, {-1}, true, 3},
        {"the inner group differs", {3, 4}, {3}, false, -1},
        {"the inner group agrees but the outer member differs", {3, 3}, {5}, false, -1},
        {"no member has a layer", {-1}, {-1}, true, -1},
    };
    for (const Case &c : cases) {
        GroupShape outer;
        auto *inner = new GroupShape;
        for (int i : c.inner)
            inner->addChild(on(i < 0 ? nullptr : colour(i)), false);
        outer.addChild(inner, false);
        for (int i : c.outer)
            outer.addChild(on(i < 0 ? nullptr : colour(i)), false);
        // Starts on a layer that no row uses, so the row expecting null also proves that the
        // output was written.
        CutSetting *common = colour(0);
        EXPECT_EQ(outer.commonCutSetting(&common), c.ok) << c.label;
        // When the members disagree, the value left in common is not checked, so callers should
        // look at the return value first.
        if (c.ok) {
            EXPECT_EQ(common, c.common < 0 ? nullptr : colour(c.common)) << c.label;
        }
    }
}

TEST_F(CutLayerUseTest, LayerIndexLooksInTheCutListThenTheImageList)
{
    // The result alone does not say which list held the layer: colour 5 and image 5 both give 5.
    EXPECT_EQ(cutLayerIndex(colour(5)), 5);
    EXPECT_EQ(cutLayerIndex(appGlobals.cutLayers.at(31)), 31);
    EXPECT_EQ(cutLayerIndex(image(5)), 5);
    // A setting that is in neither list, even though it is a valid object.
    CutSetting stray;
    EXPECT_EQ(cutLayerIndex(&stray), -1);
}

TEST_F(CutLayerUseTest, RotatingFillNeedsAUsedOutputLayerWithATurningFillPass)
{
    struct Case
    {
        const char *label;
        int useCount;
        bool doOutput;
        int type;
        bool suboutput;
        bool autoRotate;
        float anglePerPass;
        bool rotates;
    };
    // The first row meets every condition, and each later row breaks exactly one of them. A row
    // that fails therefore names the condition that is no longer checked.
    const Case cases[] = {
        {"a used fill that turns", 1, true, CutType::Fill, true, true, 15.0f, true},
        {"unused", 0, true, CutType::Fill, true, true, 15.0f, false},
        {"output off", 1, false, CutType::Fill, true, true, 15.0f, false},
        {"a line pass", 1, true, CutType::Line, true, true, 15.0f, false},
        {"pass output off", 1, true, CutType::Fill, false, true, 15.0f, false},
        {"no auto-rotate", 1, true, CutType::Fill, true, false, 15.0f, false},
        {"no angle", 1, true, CutType::Fill, true, true, 0.0f, false},
    };
    for (const Case &c : cases) {
        SetUp();
        CutSetting *layer = colour(6);
        layer->useCount = c.useCount;
        layer->doOutput = c.doOutput;
        SubLayer &pass = layer->mainSubLayer();
        pass.type = c.type;
        pass.suboutput = c.suboutput;
        pass.autoRotate = c.autoRotate;
        pass.anglePerPass = c.anglePerPass;
        EXPECT_EQ(anyLayerRotatesFill(), c.rotates) << c.label;
    }
}

TEST_F(CutLayerUseTest, ZStepsAdvanceOnlyUsedOutputPasses)
{
    struct Case
    {
        const char *label;
        bool image;
        int useCount;
        bool doOutput;
        bool suboutput;
        float zPerPass;
        bool changes;
        float total; // of the main pass, after one advance
    };
    // One advance adds the step once for each of the three passes: 3 * -0.5 = -1.5 for the colour
    // layer and 3 * 0.25 = 0.75 for the image layer. Rows that must not change keep a total of 0.
    const Case cases[] = {
        {"a used layer with a step", false, 1, true, true, -0.5f, true, -1.5f},
        {"an image layer with a step", true, 2, true, true, 0.25f, true, 0.75f},
        {"unused", false, 0, true, true, -0.5f, false, 0.0f},
        {"output off", false, 1, false, true, -0.5f, false, 0.0f},
        {"pass output off", false, 1, true, false, -0.5f, false, 0.0f},
        {"no step", false, 1, true, true, 0.0f, false, 0.0f},
    };
    for (const Case &c : cases) {
        SetUp();
        CutSetting *layer = c.image ? image(3) : colour(3);
        layer->useCount = c.useCount;
        layer->doOutput = c.doOutput;
        SubLayer &pass = layer->mainSubLayer();
        pass.suboutput = c.suboutput;
        pass.numPasses = 3;
        pass.zPerPass = c.zPerPass;
        pass.zStepTotal = 0.0f;
        // Asked before advancing, so that the query and the advance are compared on the same
        // state; both have to report the same answer.
        EXPECT_EQ(hasLayerZSteps(), c.changes) << c.label;
        EXPECT_FLOAT_EQ(pass.zStepTotal, 0.0f) << c.label; // asking changes nothing
        EXPECT_EQ(advanceLayerZSteps(), c.changes) << c.label;
        EXPECT_FLOAT_EQ(pass.zStepTotal, c.total) << c.label;
        // Takes the step out of the shared layer again, so that it does not remain for a later
        // look at the lists.
        pass.zPerPass = 0.0f;
    }
}

} // namespace
