// Flattening document shapes into the plan: group links, text grouping, arrays, dropped
// layers, shared job-local settings, bitmap masks, gap joining, and who frees what (ASan and
// LSan watch the lifecycle and stale-link tests).

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Kind 3 with letters as disconnected squares: what a converted text looks like to the plan.
class Letters : public PathShape
{
public:
    explicit Letters(int count)
    {
        for (int i = 0; i < count; ++i)
            appendPath(*fixtures::rect(i * 3.0f, 0, 2, 2));
    }
    int kind() const override { return ShapeKind::Text; }
};

std::unique_ptr<RectShape> rectAt(float cx, float cy, CutSetting *layer)
{
    auto r = std::make_unique<RectShape>();
    r->halfWidth = 1;
    r->halfHeight = 1;
    r->setTransform(Matrix2x3::fromTranslation({cx, cy}));
    r->cutSetting = layer;
    return r;
}

struct Layer
{
    explicit Layer(int priority, int type = CutType::Line, int scanOpt = ScanOpt::MergeAll)
    {
        slot.owned = false;
        slot.index = priority;
        slot.name = QStringLiteral("C%1").arg(priority);
        slot.useCount = 7;
        setting.setPaletteEntry(&slot);
        setting.priority = priority;
        setting.name = slot.name;
        setting.mainSubLayer().type = type;
        setting.mainSubLayer().scanOpt = scanOpt;
    }
    ~Layer() { setting.setPaletteEntry(nullptr); }
    LayerPaletteEntry slot;
    CutSetting setting;
};

int outputFrom(const CutBuilder &plan, const Shape *source)
{
    int n = 0;
    for (Shape *s : plan.output)
        n += plan.sourceOf.value(s) == source ? 1 : 0;
    return n;
}

} // namespace

TEST(CutBuilderFlatten, GroupsTextsArraysAndDroppedLayers)
{
    // A group of three rectangles: three paths linked to the group and to their rectangle.
    {
        Layer line(0);
        GroupShape group;
        Shape *kids[3];
        for (int i = 0; i < 3; ++i) {
            kids[i] = rectAt(i * 5.0f, 0, &line.setting).release();
            group.addChild(kids[i], false);
        }
        CutBuilder plan;
        plan.flattenShape(&group, Matrix2x3::identity());
        ASSERT_EQ(plan.output.size(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(plan.output[i]->sourceGroup, &group);
            EXPECT_EQ(plan.sourceOf.value(plan.output[i]), kids[i]);
            EXPECT_EQ(plan.output[i]->shapeIndex, i);
        }
    }
    // Five letters: linked to the text on a by-group fill layer, to the text's group on a line layer.
    struct TextCase { const char *name; int type; int scanOpt; bool linkToText; };
    const TextCase texts[] = {
        {"fill by group", CutType::Fill, ScanOpt::ByGroup, true},
        {"fill merge all", CutType::Fill, ScanOpt::MergeAll, false},
        {"line by group", CutType::Line, ScanOpt::ByGroup, false},
    };
    for (const TextCase &c : texts) {
        SCOPED_TRACE(c.name);
        Layer layer(0, c.type, c.scanOpt);
        GroupShape group;
        auto *text = new Letters(5);
        text->cutSetting = &layer.setting;
        group.addChild(text, false);
        CutBuilder plan;
        plan.flattenShape(&group, Matrix2x3::identity());
        ASSERT_EQ(plan.output.size(), 5);
        for (Shape *s : plan.output)
            EXPECT_EQ(s->sourceGroup, c.linkToText ? static_cast<Shape *>(text) : &group);
    }
    // Four copies of a circle: four paths, the copies kept (and freed) by the scratch list.
    {
        Layer line(0);
        auto circle = rectAt(0, 0, &line.setting);
        ArrayShape array;
        array.addSources({circle.get()});
        array.params.numCols = 5;
        array.markChanged();
        CutBuilder plan;
        const int before = Shape::liveShapeCount;
        plan.flattenShape(&array, Matrix2x3::identity());
        EXPECT_EQ(plan.output.size(), 4);
        EXPECT_EQ(plan.scratch.size(), 4u);
        plan.clear();
        EXPECT_EQ(Shape::liveShapeCount, before);
        array.detachSources();
    }
    // Output off and tool layers add nothing.
    {
        Layer off(0);
        off.setting.doOutput = false;
        Layer tool(1, CutType::Tool);
        auto a = rectAt(0, 0, &off.setting);
        auto b = rectAt(5, 0, &tool.setting);
        auto none = rectAt(9, 0, nullptr);
        CutBuilder plan;
        plan.flattenShape(a.get(), Matrix2x3::identity());
        plan.flattenShape(b.get(), Matrix2x3::identity());
        plan.flattenShape(none.get(), Matrix2x3::identity());
        EXPECT_TRUE(plan.output.isEmpty());
        EXPECT_TRUE(plan.jobSettings.isEmpty());
    }
}

TEST(CutBuilderFlatten, OneJobSettingPerPriorityWithItsOwnPaletteEntry)
{
    Layer first(2);
    Layer second(2);
    second.setting.name = QStringLiteral("other");
    Layer third(4);
    auto a = rectAt(0, 0, &first.setting);
    auto b = rectAt(5, 0, &second.setting);
    auto c = rectAt(9, 0, &third.setting);
    CutBuilder plan;
    for (Shape *s : {static_cast<Shape *>(a.get()), static_cast<Shape *>(b.get()), static_cast<Shape *>(c.get())})
        plan.flattenShape(s, Matrix2x3::identity());
    ASSERT_EQ(plan.output.size(), 3);
    ASSERT_EQ(plan.jobSettings.size(), 2);
    CutSetting *job = plan.output[0]->cutSetting;
    EXPECT_EQ(plan.output[1]->cutSetting, job); // the first layer flattened defines it
    EXPECT_EQ(job->name, first.setting.name);
    EXPECT_EQ(job->priority, 2);
    EXPECT_EQ(job->sourceSetting, &first.setting);
    EXPECT_EQ(plan.jobSettingIndex.value(2).value(0), job);
    EXPECT_TRUE(plan.usedSettings.contains(&first.setting));
    EXPECT_TRUE(plan.usedSettings.contains(&second.setting));
    // The document slot is shared: the job setting has a private copy and the slot is untouched.
    ASSERT_NE(job->paletteEntry, nullptr);
    EXPECT_NE(job->paletteEntry, &first.slot);
    EXPECT_TRUE(job->paletteEntry->owned);
    EXPECT_EQ(job->paletteEntry->plannerCount, 1);
    EXPECT_EQ(job->paletteEntry->index, 2);
    EXPECT_EQ(job->paletteEntry->name, first.slot.name);
    EXPECT_EQ(first.slot.useCount, 7);
    EXPECT_EQ(first.slot.plannerCount, 0);
    plan.clear();
    plan.clear();
    EXPECT_EQ(first.slot.useCount, 7);
}

TEST(CutBuilderFlatten, SmallGapsAreJoinedAndOtherKindsAreDropped)
{
    Layer line(0);
    struct Case { const char *name; float gap; bool joined; };
    const Case cases[] = {
        {"gap 0.00005", 0.00005f, true},
        {"gap 0.01", 0.01f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape path;
        path.addLine({0, 0}, {10, 0});
        path.addLine({10 + c.gap, 0}, {10 + c.gap, 10});
        path.cutSetting = &line.setting;
        CutBuilder plan;
        plan.flattenShape(&path, Matrix2x3::identity());
        EXPECT_EQ(plan.output.size(), c.joined ? 1 : 2);
        if (c.joined) {
            EXPECT_FALSE(static_cast<PathShape *>(plan.output[0])->isCompound());
        }
    }
    // A group handed to addFlattenedPath is not a plan shape: deleted, nothing added.
    CutBuilder plan;
    const int before = Shape::liveShapeCount;
    auto *group = new GroupShape;
    group->cutSetting = &line.setting;
    plan.addFlattenedPath(group, nullptr);
    EXPECT_TRUE(plan.output.isEmpty());
    EXPECT_EQ(Shape::liveShapeCount, before);
}

TEST(CutBuilderFlatten, StaleGroupLinksOnDocumentShapesAreNeverRead)
{
    Layer line(0);
    auto rect = rectAt(0, 0, &line.setting);
    {
        auto group = std::make_unique<GroupShape>();
        group->addChild(rect.get(), false);
        CutBuilder plan;
        plan.flattenShape(group.get(), Matrix2x3::identity());
        ASSERT_EQ(plan.output.size(), 1);
        EXPECT_EQ(plan.output[0]->sourceGroup, group.get());
        group->removeChild(rect.get(), false);
        rect->parent = nullptr;
    }
    // Whatever an older plan left on the shape points at freed memory now.
    rect->sourceGroup = reinterpret_cast<Shape *>(uintptr_t{0x10});
    CutBuilder plan;
    plan.flattenShape(rect.get(), Matrix2x3::identity());
    ASSERT_EQ(plan.output.size(), 1);
    EXPECT_EQ(plan.output[0]->sourceGroup, nullptr);
    EXPECT_EQ(outputFrom(plan, rect.get()), 1);
}
