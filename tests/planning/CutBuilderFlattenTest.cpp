// Flattening document shapes into the plan: the edge cases in one table (group links, text
// grouping, arrays, dropped layers, shared job-local settings, image masks, gap joining), the
// output traced against each shape's own conversion for every kind, and who frees what over
// a document's plan lifecycle and after a group is deleted (ASan and LSan watch those).

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/DualStarShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ModelShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/StarShape.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoUngroupShapes.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QSet>

namespace {

// Kind 3 with letters as disconnected squares: what a converted text looks like to the plan.
class Letters : public PathShape
{
public:
    explicit Letters(int count)
    {
        // Each square is 2 wide and starts 3 after the one before, so neighbours stay 1 apart.
        // That is far beyond the joining distance, and the plan therefore makes one path per
        // letter: five letters give five outputs.
        for (int i = 0; i < count; ++i)
            appendPath(*fixtures::rect(i * 3.0f, 0, 2, 2));
    }
    // Changes just the reported kind; the object is still a PathShape, so it must not be cast to
    // TextShape. The plan's choice of group link for text depends on this kind.
    int kind() const override { return ShapeKind::Text; }
};

// Returns a 2 x 2 rectangle centred on (cx, cy), with the position held in the transform. The
// caller owns the shape but not the layer, which must outlive it. A null layer is allowed and is
// used for the row of shapes that are not cut.
std::unique_ptr<RectShape> rectAt(float cx, float cy, CutSetting *layer)
{
    auto r = std::make_unique<RectShape>();
    r->halfWidth = 1;
    r->halfHeight = 1;
    r->setTransform(Matrix2x3::fromTranslation({cx, cy}));
    r->cutSetting = layer;
    return r;
}

// A document layer whose palette slot is a member beside its setting. The slot is declared first,
// so it is destroyed after the setting that points at it.
struct Layer
{
    explicit Layer(int priority, int type = CutType::Line, int scanOpt = ScanOpt::MergeAll)
    {
        // The slot is part of this struct and not a separate allocation, so nothing may delete it
        // through the palette's ownership rules.
        slot.owned = false;
        slot.index = priority;
        slot.name = QStringLiteral("C%1").arg(priority);
        // A recognisable nonzero count. The tests expect exactly 7 again after plans were built
        // and cleared, so a use added to or taken from the document's slot shows up in either
        // direction.
        slot.useCount = 7;
        setting.setPaletteEntry(&slot);
        setting.priority = priority;
        setting.name = slot.name;
        setting.mainSubLayer().type = type;
        setting.mainSubLayer().scanOpt = scanOpt;
    }
    // Detaches the slot while both members are still alive, so the setting's own destruction has
    // no entry left to deal with.
    ~Layer() { setting.setPaletteEntry(nullptr); }
    LayerPaletteEntry slot;
    CutSetting setting;
};

// Counts the plan paths that sourceOf maps to this shape. Pass a real shape: value() gives null
// for a path without an entry, so a null source would count the unmapped paths.
int outputFrom(const CutBuilder &plan, const Shape *source)
{
    int n = 0;
    for (Shape *s : plan.output)
        n += plan.sourceOf.value(s) == source ? 1 : 0;
    return n;
}

// The layers the edge cases draw on; the document slots start at use count 7.
struct Layers
{
    // The members are already constructed when this body runs, so off can be changed here although
    // it is declared further down.
    Layers() { off.setting.doOutput = false; }
    Layer line{0};
    // This layer, fillMergeAll and lineByGroup differ in one property each. Together they show
    // that letters link to their text only when the layer is a fill and scans by group; either
    // property alone is not enough.
    Layer fillByGroup{1, CutType::Fill, ScanOpt::ByGroup};
    Layer off{2};
    Layer tool{3, CutType::Tool};
    // Two separate settings with the same priority, which the plan is expected to merge into one
    // job setting.
    Layer twinA{4};
    Layer twinB{4};
    Layer fillMergeAll{5, CutType::Fill, ScanOpt::MergeAll};
    Layer lineByGroup{6, CutType::Line, ScanOpt::ByGroup};
};

// What a row flattens (top level, in order) and the inner shapes its check looks at.
struct Built
{
    // Owns the top-level shapes, including ones kept alive just because a flattened shape refers
    // to them. Those must come last, since flattening takes a leading run of this list.
    std::vector<std::unique_ptr<Shape>> top;
    // Borrowed pointers whose meaning is set by each row. They stay valid when the owning pointers
    // are moved into top, because the shapes themselves do not move.
    std::vector<Shape *> marks;
    size_t flattened = 0; // the first shapes of top that are flattened; 0 for all
};

// Mirrors x about 50 and moves the job down by 3: a transform no shape's own can hide.
constexpr Matrix2x3 kMirror{-1.0f, 0.0f, 0.0f, 1.0f, 100.0f, -3.0f};

// A 4 x 2 image inside a moved group, cropped by a rectangle inside another moved group, so
// that both world transforms differ from the shapes' own.
Built croppedImage(Layers &l)
{
    // The image's world position is (10, 5) + (2, 0) = (12, 5) and the mask's is (-3, 2) + (1, 1)
    // = (-2, 3). Under kMirror they land at (88, 2) and (102, 0), so using a shape's own transform
    // in place of its world transform gives a clearly different result.
    Built b;
    auto imageGroup = std::make_unique<GroupShape>();
    imageGroup->setTransform(Matrix2x3::fromTranslation({10, 5}));
    auto maskGroup = std::make_unique<GroupShape>();
    maskGroup->setTransform(Matrix2x3::fromTranslation({-3, 2}));
    // Released because the group takes ownership in addChild; the raw pointer is kept for the crop
    // link and for marks.
    auto *mask = rectAt(1, 1, &l.line.setting).release();
    maskGroup->addChild(mask, false);
    auto *image = new BitmapShape;
    image->halfWidth = 2;
    image->halfHeight = 1;
    image->cutSetting = &l.line.setting;
    image->setTransform(Matrix2x3::fromTranslation({2, 0}));
    // A link, not ownership: the mask belongs to maskGroup, which is why that group has to be kept
    // in top as well.
    image->cropShape = mask;
    imageGroup->addChild(image, false);
    // Filled before the moves below, after which imageGroup.get() would return null.
    b.marks = {image, mask, imageGroup.get()};
    b.top.push_back(std::move(imageGroup));
    b.top.push_back(std::move(maskGroup));
    // The mask sits on a line layer too, so its group is left out of flattening and the single
    // expected output can come from the image alone.
    b.flattened = 1;
    return b;
}

// Expects marks to hold the document image, its mask and the image's group, in that order. A
// failed ASSERT in here leaves just this helper; the calling test goes on.
void expectCroppedImage(const CutBuilder &plan, const Built &b, bool maskCopied)
{
    ASSERT_EQ(plan.output.size(), 1);
    auto *image = static_cast<BitmapShape *>(b.marks[0]);
    Shape *mask = b.marks[1];
    // Must hold before the cast on the next line, which does no check of its own.
    ASSERT_EQ(plan.output[0]->kind(), ShapeKind::Bitmap);
    auto *copy = static_cast<BitmapShape *>(plan.output[0]);
    // The two rows differ in whether the job transform moves anything: a mirrored job needs its
    // own mask, an identity job can go on using the document's mask.
    const Matrix2x3 t = maskCopied ? kMirror : Matrix2x3::identity();
    Matrix2x3 imageJob;
    // World transform first, then the job transform. The copy has no parent, so its own transform
    // has to carry the whole chain.
    Matrix2x3::multiply(image->worldTransform(), &imageJob, t);
    EXPECT_EQ(copy->transform, imageJob);
    EXPECT_EQ(copy->parent, nullptr);
    // The group is remembered as a link for ordering, separate from parent, which would apply the
    // group's transform a second time.
    EXPECT_EQ(copy->sourceGroup, b.marks[2]);
    EXPECT_EQ(plan.sourceOf.value(copy), image);
    EXPECT_EQ(image->cropShape, mask) << "the document image keeps its own mask";
    if (!maskCopied) {
        EXPECT_EQ(copy->cropShape, mask);
        EXPECT_TRUE(plan.scratch.empty());
        return;
    }
    // The copied mask is in neither output nor the document, so the scratch list has to own it for
    // as long as the image copy points at it.
    ASSERT_EQ(plan.scratch.size(), 1u);
    Shape *maskCopy = plan.scratch[0].get();
    EXPECT_EQ(copy->cropShape, maskCopy);
    EXPECT_NE(maskCopy, mask);
    EXPECT_EQ(maskCopy->parent, nullptr);
    Matrix2x3 maskJob;
    Matrix2x3::multiply(mask->worldTransform(), &maskJob, kMirror);
    EXPECT_EQ(maskCopy->transform, maskJob);
    // With no parent, own and world transform must agree. A copy still attached to the moved group
    // would have the (-3, 2) shift applied twice.
    EXPECT_EQ(maskCopy->worldTransform(), maskJob);
}

} // namespace

// Runs each row twice on the same shapes: once to fill their caches, then once with the counts,
// the row's own check and the release of the plan's shapes verified.
TEST(CutBuilderFlatten, EdgeCases)
{
    struct Row
    {
        const char *name;
        Matrix2x3 transform;
        std::function<Built(Layers &)> build;
        int outputs;
        // How many helper shapes the plan must own besides its outputs, such as array copies and a
        // transformed mask.
        int scratch;
        int jobSettings;
        // May be null for rows whose counts say everything; the loop tests it before calling.
        std::function<void(const CutBuilder &, const Built &, Layers &)> check;
    };
    // A text inside a group, giving two candidates for the link: marks[0] is the text and marks[1]
    // the group. The rows differ just in the layer passed in.
    const auto fiveLetters = [](CutSetting *layer) {
        Built b;
        auto group = std::make_unique<GroupShape>();
        auto *text = new Letters(5);
        text->cutSetting = layer;
        group->addChild(text, false);
        b.marks = {text, group.get()};
        b.top.push_back(std::move(group));
        return b;
    };
    // Would pass on an empty output, so it relies on the loop having asserted the number of
    // outputs first.
    const auto allLinkedTo = [](const CutBuilder &plan, const Shape *link) {
        for (Shape *s : plan.output)
            EXPECT_EQ(s->sourceGroup, link);
    };
    const Row rows[] = {
        {"group of three rectangles", Matrix2x3::identity(),
         [](Layers &l) {
             // marks[0] to marks[2] are the rectangles in child order and marks[3] is their group;
             // the check uses these positions.
             Built b;
             auto group = std::make_unique<GroupShape>();
             for (int i = 0; i < 3; ++i) {
                 Shape *r = rectAt(i * 5.0f, 0, &l.line.setting).release();
                 group->addChild(r, false);
                 b.marks.push_back(r);
             }
             b.marks.push_back(group.get());
             b.top.push_back(std::move(group));
             return b;
         },
         3, 0, 1,
         [](const CutBuilder &plan, const Built &b, Layers &) {
             for (int i = 0; i < 3; ++i) {
                 SCOPED_TRACE(i);
                 EXPECT_EQ(plan.output[i]->sourceGroup, b.marks[3]);
                 EXPECT_EQ(plan.sourceOf.value(plan.output[i]), b.marks[i]);
                 // The index follows the order in which paths are added, so it matches the
                 // position in output, here 0, 1 and 2.
                 EXPECT_EQ(plan.output[i]->shapeIndex, i);
             }
         }},
        {"five letters on a by-group fill layer", Matrix2x3::identity(),
         [&](Layers &l) { return fiveLetters(&l.fillByGroup.setting); }, 5, 0, 1,
         [&](const CutBuilder &plan, const Built &b, Layers &) { allLinkedTo(plan, b.marks[0]); }},
        {"five letters on a line layer", Matrix2x3::identity(),
         [&](Layers &l) { return fiveLetters(&l.line.setting); }, 5, 0, 1,
         [&](const CutBuilder &plan, const Built &b, Layers &) { allLinkedTo(plan, b.marks[1]); }},
        {"five letters on a merge-all fill layer", Matrix2x3::identity(),
         [&](Layers &l) { return fiveLetters(&l.fillMergeAll.setting); }, 5, 0, 1,
         [&](const CutBuilder &plan, const Built &b, Layers &) { allLinkedTo(plan, b.marks[1]); }},
        {"five letters on a by-group line layer", Matrix2x3::identity(),
         [&](Layers &l) { return fiveLetters(&l.lineByGroup.setting); }, 5, 0, 1,
         [&](const CutBuilder &plan, const Built &b, Layers &) { allLinkedTo(plan, b.marks[1]); }},
        {"array of four circles", Matrix2x3::identity(),
         [](Layers &l) {
             Built b;
             auto circle = std::make_unique<EllipseShape>();
             circle->halfWidth = circle->halfHeight = 1;
             circle->cutSetting = &l.line.setting;
             circle->markContentChanged();
             auto array = std::make_unique<ArrayShape>();
             array->addSources({circle.get()});
             // Five columns include the place of the source itself, so the array adds four copies:
             // hence four outputs and four scratch shapes.
             array->params.numCols = 5;
             array->markChanged();
             b.marks = {array.get(), circle.get()};
             b.top.push_back(std::move(array));
             b.top.push_back(std::move(circle));
             // The circle is kept in top as the array's source but not flattened on its own, which
             // would add a fifth output. The array has to come first for this to work.
             b.flattened = 1;
             return b;
         },
         4, 4, 1,
         [](const CutBuilder &plan, const Built &, Layers &) {
             for (Shape *s : plan.output) {
                 Shape *copy = plan.sourceOf.value(s);
                 EXPECT_TRUE(std::any_of(plan.scratch.begin(), plan.scratch.end(),
                                         [&](const std::unique_ptr<Shape> &k) { return k.get() == copy; }))
                     << "each path comes from a copy the scratch list owns";
                 // The source is a single circle outside any group, so its copies have no group to
                 // link to.
                 EXPECT_EQ(s->sourceGroup, nullptr);
             }
         }},
        {"output-off, tool and no layer", Matrix2x3::identity(),
         [](Layers &l) {
             // Three separate reasons to drop a shape: output switched off, a tool layer, and no
             // layer at all. The zero job settings show that a dropped shape leaves no setting
             // behind either.
             Built b;
             b.top.push_back(rectAt(0, 0, &l.off.setting));
             b.top.push_back(rectAt(5, 0, &l.tool.setting));
             b.top.push_back(rectAt(9, 0, nullptr));
             return b;
         },
         0, 0, 0, nullptr},
        {"nothing to cut: empty path, text and model", Matrix2x3::identity(),
         [](Layers &l) {
             // These shapes get a layer that is cut, so it is their empty geometry that drops
             // them. No job setting may be created for a shape that turns out to yield no path.
             Built b;
             b.top.push_back(std::make_unique<PathShape>());
             b.top.push_back(std::make_unique<TextShape>());
             b.top.push_back(std::make_unique<ModelShape>());
             for (auto &s : b.top)
                 s->cutSetting = &l.line.setting;
             return b;
         },
         0, 0, 0, nullptr},
        {"two layers of one priority", Matrix2x3::identity(),
         [](Layers &l) {
             Built b;
             b.top.push_back(rectAt(0, 0, &l.twinA.setting));
             b.top.push_back(rectAt(5, 0, &l.twinB.setting));
             return b;
         },
         2, 0, 1,
         [](const CutBuilder &plan, const Built &, Layers &l) {
             // The job setting is found by priority, so the second twin reuses what the first one
             // created and does not replace it.
             CutSetting *job = plan.output[0]->cutSetting;
             EXPECT_EQ(plan.output[1]->cutSetting, job);
             EXPECT_EQ(job->sourceSetting, &l.twinA.setting) << "the first layer flattened defines it";
             EXPECT_EQ(job->name, l.twinA.setting.name);
         }},
        {"cropped image, mirrored", kMirror, croppedImage, 1, 1, 1,
         [](const CutBuilder &plan, const Built &b, Layers &) { expectCroppedImage(plan, b, true); }},
        {"cropped image, identity", Matrix2x3::identity(), croppedImage, 1, 0, 1,
         [](const CutBuilder &plan, const Built &b, Layers &) { expectCroppedImage(plan, b, false); }},
        {"gap of 0.00005", Matrix2x3::identity(),
         [](Layers &l) {
             Built b;
             auto path = std::make_unique<PathShape>();
             // Floats near 10 are about 0.00000095 apart, so the gap of 0.00005 survives rounding
             // and the two end points really differ.
             path->addLine({0, 0}, {10, 0});
             path->addLine({10.00005f, 0}, {10.00005f, 10});
             path->cutSetting = &l.line.setting;
             b.top.push_back(std::move(path));
             return b;
         },
         1, 0, 1,
         [](const CutBuilder &plan, const Built &, Layers &) {
             auto *path = static_cast<PathShape *>(plan.output[0]);
             EXPECT_FALSE(path->isCompound());
             // Two primitives mean the end points were merged. Bridging the gap with an extra line
             // would give three.
             EXPECT_EQ(path->primCount(), 2);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the shapes, so the layers are destroyed after the shapes that point at
        // them. New ones for each row keep use counts from carrying over.
        Layers layers;
        Built built = row.build(layers);
        const size_t flattened = built.flattened ? built.flattened : built.top.size();
        auto flattenInto = [&](CutBuilder &plan) {
            for (size_t i = 0; i < flattened; ++i)
                plan.flattenShape(built.top[i].get(), row.transform);
        };
        {
            CutBuilder warmUp; // builds the outline caches the document shapes keep
            flattenInto(warmUp);
        }
        // Taken after the warm-up: what the document shapes cache on their first flattening stays
        // with them and would otherwise look like shapes the plan failed to free.
        const int before = Shape::liveShapeCount;
        {
            CutBuilder plan;
            flattenInto(plan);
            // An ASSERT because the row checks index into output without testing its size.
            ASSERT_EQ(plan.output.size(), row.outputs);
            EXPECT_EQ(plan.scratch.size(), size_t(row.scratch));
            EXPECT_EQ(plan.jobSettings.size(), row.jobSettings);
            if (row.check)
                row.check(plan, built, layers);
            // Cleared by hand and compared while the plan still exists, so the count proves what
            // clear() frees and not what the destructor does. The destructor then runs on an
            // already empty plan.
            plan.clear();
            EXPECT_TRUE(plan.scratch.empty());
            EXPECT_EQ(Shape::liveShapeCount, before) << "the plan freed all it made";
        }
        // Job settings work on palette entries of their own, so flattening and clearing must leave
        // the count on the document's slots alone.
        for (Layer *l : {&layers.line, &layers.fillByGroup, &layers.twinA, &layers.twinB, &layers.fillMergeAll,
                         &layers.lineByGroup})
            EXPECT_EQ(l->slot.useCount, 7);
        // The array refers to a circle that top owns separately. The link is cut before built is
        // destroyed, so neither shape's destruction can reach the other through it.
        if (!built.top.empty() && built.top[0]->kind() == ShapeKind::Array)
            static_cast<ArrayShape *>(built.top[0].get())->detachSources();
    }
}

TEST(CutBuilderFlatten, OneJobSettingPerPriorityWithItsOwnPaletteEntry)
{
    Layer first(2);
    Layer second(2);
    // Both layers would otherwise be called C2, and the name check below could not tell which of
    // them defined the job setting.
    second.setting.name = QStringLiteral("other");
    Layer third(4);
    auto a = rectAt(0, 0, &first.setting);
    auto b = rectAt(5, 0, &second.setting);
    auto c = rectAt(9, 0, &third.setting);
    CutBuilder plan;
    // The casts give the braced list a single element type. The order matters: first must be
    // flattened before second for the expectations below.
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
    // The second layer got no job setting of its own, yet it is still recorded as used.
    EXPECT_TRUE(plan.usedSettings.contains(&second.setting));
    // The document slot is shared: the job setting has a private copy and the slot is untouched.
    ASSERT_NE(job->paletteEntry, nullptr);
    EXPECT_NE(job->paletteEntry, &first.slot);
    EXPECT_TRUE(job->paletteEntry->owned);
    // The plan's use is counted on the private entry, while the document slot's plannerCount stays
    // 0.
    EXPECT_EQ(job->paletteEntry->plannerCount, 1);
    EXPECT_EQ(job->paletteEntry->index, 2);
    EXPECT_EQ(job->paletteEntry->name, first.slot.name);
    EXPECT_EQ(first.slot.useCount, 7);
    EXPECT_EQ(first.slot.plannerCount, 0);
    // Deletes the job settings, so job must not be read after this. The second call shows that
    // clearing an empty plan frees nothing twice and leaves the use count at 7.
    plan.clear();
    plan.clear();
    EXPECT_EQ(first.slot.useCount, 7);
}

TEST(CutBuilderFlatten, SmallGapsAreJoinedAndOtherKindsAreDropped)
{
    Layer line(0);
    struct Case { const char *name; float gap; bool joined; };
    // The two gaps bracket the joining distance: 0.00005 must be closed, giving one path, while
    // 0.01 must stay open, giving two.
    const Case cases[] = {
        {"gap 0.00005", 0.00005f, true},
        {"gap 0.01", 0.01f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // On the stack, so the plan must leave ownership of a flattened document shape with the
        // caller. The plan is declared later and is destroyed first.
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
    // Counted before the group is created, so equality afterwards means the call deleted it.
    const int before = Shape::liveShapeCount;
    auto *group = new GroupShape;
    group->cutSetting = &line.setting;
    // Ownership passes to the plan even when the shape is refused; group is a dangling pointer
    // after this call.
    plan.addFlattenedPath(group, nullptr);
    EXPECT_TRUE(plan.output.isEmpty());
    EXPECT_EQ(Shape::liveShapeCount, before);
}

TEST(CutBuilderFlatten, StaleGroupLinksOnDocumentShapesAreNeverRead)
{
    Layer line(0);
    auto rect = rectAt(0, 0, &line.setting);
    {
        // The group is declared before the plan and so outlives it, which keeps the plan's
        // sourceGroup link valid for as long as the plan exists.
        auto group = std::make_unique<GroupShape>();
        group->addChild(rect.get(), false);
        CutBuilder plan;
        plan.flattenShape(group.get(), Matrix2x3::identity());
        ASSERT_EQ(plan.output.size(), 1);
        EXPECT_EQ(plan.output[0]->sourceGroup, group.get());
        // The rectangle is owned by the unique_ptr outside. It has to leave the group before the
        // group dies, or it would be deleted twice; clearing parent keeps later walks from
        // climbing into the freed group.
        group->removeChild(rect.get(), false);
        rect->parent = nullptr;
    }
    // Whatever an older plan left on the shape points at freed memory now.
    rect->sourceGroup = reinterpret_cast<Shape *>(uintptr_t{0x10});
    CutBuilder plan;
    plan.flattenShape(rect.get(), Matrix2x3::identity());
    // The address set above cannot be dereferenced, so a plan that followed it would crash. The
    // link has to come from the walk alone, and a top-level shape has none.
    ASSERT_EQ(plan.output.size(), 1);
    EXPECT_EQ(plan.output[0]->sourceGroup, nullptr);
    EXPECT_EQ(outputFrom(plan, rect.get()), 1);
}

namespace {

using Segment = std::pair<Point2, Point2>;

// Conversion and gap joining move a point by far less than this.
constexpr float kTraceTol = 1e-3f;

// The line pieces of a converted result (a path, or a group of them) or of a plan output (a
// path, or an image taken as its outline) in job coordinates, in order.
void appendSegments(Shape *shape, std::vector<Segment> &out)
{
    // Children are visited in sibling order, because the caller compares the two segment lists
    // position by position.
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            appendSegments(c, out);
        return;
    }
    // Identity, since the shapes passed in already carry the job transform; applying it here would
    // mirror the points twice.
    std::unique_ptr<PathShape> path(shape->convertToPath(DocumentPrefs::outputTolerance(), Matrix2x3::identity()));
    ASSERT_TRUE(path);
    // Each primitive gives its two ends, start first, so a path traced in the opposite direction
    // counts as a difference too.
    for (const PathPrimitive &p : path->prims.items)
        out.emplace_back(path->vertexPos(p.p0), path->vertexPos(p.p1));
}

// A shape counts as within itself. A null shape gives false.
bool isWithin(const Shape *shape, const Shape *ancestor)
{
    for (; shape; shape = shape->parent) {
        if (shape == ancestor)
            return true;
    }
    return false;
}

// Scratch lists the roots of the copies. In an array of groups a path's source is a child of a
// copied group, so the parents have to be climbed to find the owner.
bool ownedByScratch(const CutBuilder &plan, const Shape *shape)
{
    return std::any_of(plan.scratch.begin(), plan.scratch.end(),
                       [&](const std::unique_ptr<Shape> &k) { return isWithin(shape, k.get()); });
}

// The scene's document with every other kind added: ellipse, polygon, star, double star,
// model, a ring, nested groups (a curve, an ellipse and a text inside), and an array over a
// group.
struct EveryKind
{
    // The shapes are handed over to the scene's document, so the scene has to be declared before
    // this object and outlive the pointers it keeps.
    explicit EveryKind(undoscene::Scene &s)
    {
        LaserDocument &doc = s.doc;
        // Gives the shape its layer and place, then marks its content as changed because the sizes
        // were written straight into its fields.
        auto add = [&](Shape *shape, Point2 at) {
            shape->cutSetting = cutSettingAt(1, false);
            shape->setTransform(Matrix2x3::fromTranslation(at));
            shape->markContentChanged();
            doc.addShape(shape, true);
            return shape;
        };
        auto *ellipse = new EllipseShape;
        ellipse->halfWidth = 4;
        ellipse->halfHeight = 2;
        add(ellipse, {20, 30});
        auto *polygon = new PolygonShape;
        polygon->halfWidth = polygon->halfHeight = 3;
        add(polygon, {30, 30});
        auto *star = new StarShape;
        star->halfWidth = star->halfHeight = 3;
        star->bulge = 0.3f;
        add(star, {40, 30});
        auto *dual = new DualStarShape;
        dual->halfWidth = dual->halfHeight = 3;
        add(dual, {50, 30});
        auto *model = new ModelShape;
        model->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 1}, {10, 10, 0}};
        model->faces = {ModelFace{{0, 1, 2}, {}}, ModelFace{{1, 3, 2}, {}}};
        add(model, {60, 30});
        // One path made of two separate outlines, so the comparison also covers a path that is not
        // a single connected run.
        PathShape *ring = fixtures::rect(0, 0, 10, 10).release();
        ring->appendPath(*fixtures::rect(3, 3, 4, 4, false));
        add(ring, {70, 30});

        // outer (rotated) > inner (scaled) > curve, ellipse; outer > text.
        inner = new GroupShape;
        auto *curve = new PathShape;
        curve->addCurve({0, 0}, {2, 6}, {6, -6}, {8, 0});
        curve->cutSetting = cutSettingAt(1, false);
        inner->addChild(curve, false);
        auto *innerEllipse = new EllipseShape;
        innerEllipse->halfWidth = innerEllipse->halfHeight = 1.5f;
        innerEllipse->cutSetting = cutSettingAt(2, false);
        innerEllipse->setTransform(Matrix2x3::fromTranslation({4, 4}));
        inner->addChild(innerEllipse, false);
        Matrix2x3 scaled = Matrix2x3::fromTranslation({2, 1});
        // Unequal scaling turns the circle of radius 1.5 into an ellipse of 2.25 by 0.75 and moves
        // its centre from (4, 4) to (4 * 1.5 + 2, 4 * 0.5 + 1) = (8, 3). A walk that skips this
        // level would be caught.
        scaled.m11 = 1.5f;
        scaled.m22 = 0.5f;
        inner->setTransform(scaled);
        outer = new GroupShape;
        outer->addChild(inner, false);
        auto *word = new TextShape;
        word->setText(QStringLiteral("Cut"));
        word->height = 4;
        word->cutSetting = cutSettingAt(2, false);
        word->outlinePath();
        outer->addChild(word, false);
        Matrix2x3 turned = Matrix2x3::fromTranslation({10, 60});
        turned.fromRotation(0.5f);
        outer->setTransform(turned);
        doc.addShape(outer, true);

        // An array over a group of a rectangle and an ellipse.
        fed = new GroupShape;
        fed->addChild(undoscene::rectAt({0, 0}, 3), false);
        auto *fedEllipse = new EllipseShape;
        fedEllipse->halfWidth = fedEllipse->halfHeight = 1;
        fedEllipse->cutSetting = cutSettingAt(3, false);
        fedEllipse->setTransform(Matrix2x3::fromTranslation({3, 0}));
        fed->addChild(fedEllipse, false);
        fed->setTransform(Matrix2x3::fromTranslation({20, 80}));
        // The source group is in the document itself as well as feeding the array, so its own
        // shapes are cut once from here and the array adds the copies.
        doc.addShape(fed, true);
        groupArray = new ArrayShape;
        // Three columns give two copies beside the source, each a whole group with a rectangle and
        // an ellipse.
        groupArray->params.numCols = 3;
        doc.addShape(groupArray, true);
        groupArray->addSources({fed});
        groupArray->markChanged();
    }

    // Borrowed pointers that let the tests pick out single shapes; the document owns what they
    // point at.
    GroupShape *inner = nullptr;
    GroupShape *outer = nullptr;
    GroupShape *fed = nullptr;
    ArrayShape *groupArray = nullptr;
};

// Passes just the top-level shapes; flattenShape goes down into groups by itself. Results are
// added to what the plan already holds, so clear it first to start again.
void flattenDocument(CutBuilder &plan, LaserDocument &doc, const Matrix2x3 &transform)
{
    for (Shape *s = doc.firstShape(); s; s = s->nextShape())
        plan.flattenShape(s, transform);
}

} // namespace

// Taken together, the plan output of each top-level shape traces what converting that shape
// under the same transform gives: nothing lost, moved or added by the walk, the splitting or
// the gap joining, for every kind and through nested groups and an array of groups.
TEST(CutBuilderFlatten, OutputTracesEachShapesOwnConversion)
{
    undoscene::Scene scene;
    EveryKind extra(scene);
    QSet<int> kindsSeen;
    for (const Matrix2x3 &t : {Matrix2x3::identity(), kMirror}) {
        for (Shape *shape : undoscene::topLevel(scene.doc)) {
            SCOPED_TRACE(shape->typeName().toStdString() + (t.isIdentity() ? " identity" : " mirrored"));
            kindsSeen.insert(shape->kind());
            // A plan for each shape, so every path in output belongs to the shape under test.
            CutBuilder plan;
            plan.flattenShape(shape, t);
            ASSERT_FALSE(plan.output.isEmpty());
            std::vector<Segment> got;
            for (Shape *o : plan.output)
                appendSegments(o, got);
            // Uses the same tolerance and transform as the plan; another tolerance could split
            // curves into a different number of pieces and make the lists incomparable.
            std::unique_ptr<Shape> converted(shape->toPaths(DocumentPrefs::outputTolerance(), t));
            ASSERT_TRUE(converted);
            std::vector<Segment> want;
            appendSegments(converted.get(), want);
            // Must hold before both lists are indexed together. The comparison by position also
            // fixes the order of the pieces, not just their shape.
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < got.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_LT((got[i].first - want[i].first).length(), kTraceTol);
                EXPECT_LT((got[i].second - want[i].second).length(), kTraceTol);
            }
            // Each path names the document shape it came from; array copies are the plan's.
            for (Shape *o : plan.output) {
                Shape *from = plan.sourceOf.value(o);
                // Three rules: an array's paths come from copies the plan owns, a group's from a
                // shape inside it and not the group itself, and other kinds map straight back to
                // the shape.
                if (shape->kind() == ShapeKind::Array)
                    EXPECT_TRUE(ownedByScratch(plan, from));
                else if (shape->kind() == ShapeKind::Group)
                    EXPECT_TRUE(from != shape && isWithin(from, shape));
                else
                    EXPECT_EQ(from, shape);
            }
        }
    }
    // Keeps the test honest when the scene changes: if one of these kinds were no longer among the
    // top-level shapes, the loop above would pass without having tried it.
    for (int kind : {ShapeKind::Path, ShapeKind::Ellipse, ShapeKind::Rect, ShapeKind::Text, ShapeKind::Polygon,
                     ShapeKind::Star, ShapeKind::DualStar, ShapeKind::Bitmap, ShapeKind::Model,
                     ShapeKind::Group, ShapeKind::Array})
        EXPECT_TRUE(kindsSeen.contains(kind)) << kind;
}

// Each path of an array of groups links to its own copy of the group, which lives as long as
// the plan; paths of nested groups link to the innermost one.
TEST(CutBuilderFlatten, NestedGroupsAndArraysOfGroupsLinkTheInnermostGroup)
{
    undoscene::Scene scene;
    EveryKind extra(scene);
    CutBuilder plan;
    plan.flattenShape(extra.outer, Matrix2x3::identity());
    plan.flattenShape(extra.groupArray, Matrix2x3::identity());
    QSet<Shape *> copies;
    for (Shape *o : plan.output) {
        Shape *from = plan.sourceOf.value(o);
        if (isWithin(from, extra.outer)) {
            // The source's direct parent is expected: inner for the curve and its ellipse, outer
            // for the word.
            EXPECT_EQ(o->sourceGroup, from->parent);
            continue;
        }
        // Also rules out a null link, which the next line would dereference.
        ASSERT_TRUE(ownedByScratch(plan, o->sourceGroup));
        EXPECT_EQ(o->sourceGroup->kind(), ShapeKind::Group);
        EXPECT_EQ(from->parent, o->sourceGroup);
        // The rectangle and the ellipse of one copy share a group, so the set holds a group once
        // however many paths link to it: three columns less the source leave two.
        copies.insert(o->sourceGroup);
    }
    EXPECT_EQ(copies.size(), 2) << "one group per copy beside the source";
}

// A document with every kind flattened, cleared twice, flattened again (mirrored, so the
// image's mask is copied) and the plan destroyed: the sanitizers see no leak or double free,
// and the document is what it was.
TEST(CutBuilderFlatten, LifecycleLeavesTheDocumentAsItWas)
{
    undoscene::Scene scene;
    EveryKind extra(scene);
    // Taken before the warm-up, so filling the caches must not alter anything the snapshot
    // compares either.
    const testsupport::DocumentSnapshot before = testsupport::DocumentSnapshot::of(scene.doc);
    {
        CutBuilder warmUp; // builds the outline caches the document shapes keep
        flattenDocument(warmUp, scene.doc, Matrix2x3::identity());
    }
    const int liveBefore = Shape::liveShapeCount;
    const QString imageHash = scene.image->imageHash;
    // The plan's image copies may add users of the cached picture while it lives; the count has to
    // be back at this value once the plan is gone.
    const int imageUsers = scene.doc.imageCache.useCount(imageHash);
    {
        CutBuilder plan;
        flattenDocument(plan, scene.doc, Matrix2x3::identity());
        const qsizetype first = plan.output.size();
        EXPECT_GT(first, 20);
        // Under the identity transform the image can share the document's mask, so the array
        // copies are what is certain to be in here.
        EXPECT_FALSE(plan.scratch.empty());
        plan.clear();
        plan.clear();
        EXPECT_TRUE(plan.output.isEmpty());
        EXPECT_TRUE(plan.jobSettings.isEmpty());
        EXPECT_TRUE(plan.scratch.empty());
        // Reuses the cleared plan, so entries left over from the first pass would show up as a
        // different number of outputs.
        flattenDocument(plan, scene.doc, kMirror);
        EXPECT_EQ(plan.output.size(), first);
        bool maskCopied = false;
        for (Shape *o : plan.output)
            maskCopied |= o->kind() == ShapeKind::Bitmap && static_cast<BitmapShape *>(o)->cropShape != scene.crop;
        // Proves that this pass really went through the copying of the mask, so the leak checks
        // below cover it.
        EXPECT_TRUE(maskCopied);
    }
    // Read after the plan is destroyed without a clear(), so this covers the destructor on a full
    // plan.
    EXPECT_EQ(Shape::liveShapeCount, liveBefore);
    EXPECT_EQ(scene.doc.imageCache.useCount(imageHash), imageUsers);
    EXPECT_EQ(testsupport::DocumentSnapshot::of(scene.doc), before);
    // The stored use counts must also agree with a fresh count over the document, which catches
    // counts that were wrong from the start and merely stayed the same.
    EXPECT_EQ(before.useCounts, testsupport::DocumentSnapshot::recounted(scene.doc));
    for (Shape *s : scene.doc.allShapes(true))
        EXPECT_EQ(s->sourceGroup, nullptr) << "no plan link is left on a document shape";
}

// Plan a grouped shape, ungroup it, delete the group and plan again: nothing of the second
// plan leads to the deleted group (the check climbs each link as ordering does, so ASan would
// report the read), and the first plan wrote no link onto the document's shapes.
TEST(CutBuilderFlatten, UngroupedAndDeletedGroupIsNeverReached)
{
    undoscene::Scene scene;
    auto *group = new GroupShape;
    RectShape *member = undoscene::rectAt({30, 30}, 1);
    group->addChild(member, false);
    scene.doc.addShape(group, true);
    {
        CutBuilder plan;
        flattenDocument(plan, scene.doc, Matrix2x3::identity());
        ASSERT_EQ(outputFrom(plan, member), 1);
        for (Shape *o : plan.output) {
            if (plan.sourceOf.value(o) == member) {
                EXPECT_EQ(o->sourceGroup, group);
            }
        }
    }
    // The link was written on the plan's own path; the document shape must not carry a pointer
    // that outlives the group.
    EXPECT_EQ(member->sourceGroup, nullptr);

    // Constructing the command already ungroups: the member has no parent right afterwards, and
    // the command now owns the emptied group.
    auto ungroup = std::make_unique<UndoUngroupShapes>(QList<Shape *>{group}, false);
    ASSERT_TRUE(ungroup->ownsGroups);
    ASSERT_EQ(member->parent, nullptr);
    // From here on group dangles and must not be used, while member lives on in the document.
    ungroup.reset(); // deletes the emptied group

    CutBuilder plan;
    flattenDocument(plan, scene.doc, Matrix2x3::identity());
    ASSERT_EQ(outputFrom(plan, member), 1);
    for (Shape *o : plan.output) {
        // The comparison matters less than the read: kind() touches each linked shape, so a link
        // to the deleted group is reported by ASan.
        for (Shape *g = o->sourceGroup; g; g = g->parent)
            EXPECT_NE(g->kind(), ShapeKind::Count);
        // The member is now a top-level shape, so its path has no link; paths of other shapes may
        // still have one.
        if (plan.sourceOf.value(o) == member) {
            EXPECT_EQ(o->sourceGroup, nullptr);
        }
    }
}
