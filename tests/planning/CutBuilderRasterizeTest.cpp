// The rasterising stage of the cut plan: angle steps, mirror turn, cross-hatching, merged
// images, offset fills and 3D-slice stacks with the real engines; fill coverage judged by
// Shapely; failing rasters (message, graph, order, leaks); cancels at every check; random
// layer groups that leave a sound graph and tree behind; and where pictures burn, on both
// image routes and at every quarter turn.

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/UIPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterBurnCursor.h"
#include "planning/ImageScanner.h"
#include "planning/LayerGroup.h"
#include "planning/OrderingPass.h"
#include "document/pathengine/PathTree.h"
#include "planning/RepeatVariants.h"

#include "support/FailingRasterScanner.h"
#include "support/FakeProtocol.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"
#include "support/ScriptedMessageBoxes.h"

#include "CutBuilderFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressDialog>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// Turns the scanner's radians into the degrees that ScanCall records and the tests state their
// angles in.
constexpr float kRadToDeg = 57.29577951308232f;

// Title that FailuresLeaveASoundPlan expects on the single critical box of each failing case.
const QString kMemoryTitle = QStringLiteral("Out of memory error");

// A driver whose family answers are switches.
class Device : public testsupport::FakeProtocol
{
public:
    // Plain fields, so a test can flip an answer at any time before the stage asks for it. The
    // galvo switch that tests also set on this object is inherited from the base class.
    bool streaming = false;
    bool xtool = false;
    bool overscanPercent = false;
    bool floodFill = true;
    bool IsStreaming() override { return streaming; }
    bool IsXTool() override { return xtool; }
    bool SupportsOverscan() override { return overscanPercent; }
    bool SupportsFloodFill() override { return floodFill; }
};

// What the scanner was set up with when a raster or slice began.
struct ScanCall
{
    // True when the entry was made on entering SliceOutput, false when it was made on entering
    // Bounds. The other fields are copied from the scanner at that moment, so they show what the
    // stage had set by then.
    bool slice = false;
    float angle = 0.0f; // degrees; rasters only
    float interval = 0.0f;
    float overscan = 0.0f;
    float joinDistance = 0.0f;
    float lineShift = 0.0f;
    float startAdjust = 0.0f;
    float dotInset = 0.0f;
    bool galvoSnake = false;
    bool moveOnPreviousLine = false;
    int32_t threshold = 0;
    // Stays -1 when no dialog is attached. Otherwise it shows how far the stage had moved the bar
    // when this raster began.
    int progress = -1; // the dialog's value
};

// Orders for the scanners and the log they write. It sits in the plan and not in a scanner, so the
// call numbers run on through every scanner the plan creates during one build.
struct ScanScript
{
    std::vector<ScanCall> calls;
    std::set<int> failCalls;    // by call number (rasters and slices counted together)
    // The default of -1 matches no call number, so nothing is cancelled unless a test sets it.
    int cancelAtCall = -1;      // cancels dialog when this call begins
    QProgressDialog *dialog = nullptr;
};

// Logs the start of each raster or slice in the shared script, then cancels or arms a failure if
// the script names that call number.
class ScriptedScanner : public testsupport::FailingRasterScanner
{
public:
    explicit ScriptedScanner(ScanScript &script) : script(script) {}

protected:
    void enteringStep(Step step) override
    {
        // One of these two steps marks the start of a unit of work: Bounds for a raster,
        // SliceOutput for a slice. Other steps go straight to the base class, so they neither add
        // an entry nor use up a call number.
        if (step == Step::Bounds || step == Step::SliceOutput) {
            ScanCall c;
            c.slice = step == Step::SliceOutput;
            c.angle = angle * kRadToDeg;
            c.interval = interval;
            c.overscan = overscan;
            c.joinDistance = joinDistance;
            c.lineShift = lineShift;
            c.startAdjust = startAdjust;
            c.dotInset = dotInset;
            c.galvoSnake = galvoSnake;
            c.moveOnPreviousLine = moveOnPreviousLine;
            c.threshold = threshold;
            c.progress = script.dialog ? script.dialog->value() : -1;
            // Taken before the push, so numbering starts at 0: the first raster is matched by
            // failCalls = {0} and cancelAtCall = 0.
            const int n = static_cast<int>(script.calls.size());
            script.calls.push_back(c);
            // The dialog is cancelled from inside a scan that is already under way, and the call
            // is already logged. A cancel at call 1 therefore still leaves two entries in calls,
            // even if the stage stops straight after.
            if (n == script.cancelAtCall && script.dialog)
                script.dialog->cancel();
            // Arms a step of the kind that fits the work: SliceScan for a slice, Crossings for a
            // raster. The entry was pushed above, so a failing call counts like any other and does
            // not shift the numbers of the calls after it.
            if (script.failCalls.count(n))
                failAt(c.slice ? Step::SliceScan : Step::Crossings);
        }
        // Comes last so that a failure armed just above is in place before the base class handles
        // this step.
        FailingRasterScanner::enteringStep(step);
    }

private:
    // Refers to the plan's own script, so a scanner must not outlive the TestPlan that created it.
    ScanScript &script;
};

// The real planner with three of its virtual hooks replaced: scanners report to the script, image
// scans are counted and can be cancelled or dropped, and the build's dialog is captured so the
// script can cancel it.
class TestPlan : public CutBuilder
{
public:
    ScanScript script;
    bool failImageScan = false;
    int imageScans = 0;
    bool cancelOnImageScan = false;
    // Not owned. The unique_ptr handed back by createProgressDialog holds the dialog, so this
    // pointer is good only while the build keeps that alive. script.dialog is the same pointer.
    QProgressDialog *dialog = nullptr; // of the build

protected:
    std::unique_ptr<RasterScanner> createRasterScanner() override
    {
        return std::make_unique<ScriptedScanner>(script);
    }
    void runImageScan(ImageScanner &scanner, const QList<Shape *> &bitmaps, float angle, bool mirrorY,
                      float interval, float overscan, bool bidirectional) override
    {
        // Counted before the switches below, so a scan that is cancelled or made to fail still
        // shows up in imageScans.
        ++imageScans;
        // The scan goes on after the cancel, so the stage gets a finished image back and has to
        // notice the cancel on its own.
        if (cancelOnImageScan && script.dialog)
            script.dialog->cancel();
        if (failImageScan)
            return; // as a scan that ran out of memory leaves it: no output
        CutBuilder::runImageScan(scanner, bitmaps, angle, mirrorY, interval, overscan, bidirectional);
    }
    std::unique_ptr<QProgressDialog> createProgressDialog(int maximum) override
    {
        // The base class builds the dialog as usual and just its address is kept. In a full build
        // this is what connects the script to the dialog; Stage calls the stage directly and sets
        // script.dialog itself.
        std::unique_ptr<QProgressDialog> d = CutBuilder::createProgressDialog(maximum);
        dialog = d.get();
        script.dialog = dialog;
        return d;
    }
};

// A 16 x 16 picture of one even grey, centred on (x, y). half is half its side in the document: 4
// gives an 8 mm square with pixels of 0.5 mm. The caller owns the result until it passes it to a
// stage or a document.
std::unique_ptr<BitmapShape> makeBitmap(float x, float y, float half, int grey = 40)
{
    auto bitmap = std::make_unique<BitmapShape>();
    QImage pixels(16, 16, QImage::Format_Grayscale8);
    pixels.fill(grey);
    bitmap->setImage(pixels, false, false, false, nullptr);
    bitmap->halfWidth = half;
    bitmap->halfHeight = half;
    bitmap->setTransform(Matrix2x3::fromTranslation({x, y}));
    return bitmap;
}

// A path made of an outline and holes, each a closed polygon of its own.
std::unique_ptr<PathShape> withHoles(const QList<QList<Point2>> &rings)
{
    auto path = std::make_unique<PathShape>();
    for (const QList<Point2> &ring : rings)
        path->appendPath(*fixtures::polyline(ring, true));
    return path;
}

// Total length of the burning stretches. Multiplied by the line interval it gives the burned area,
// which is how the coverage test compares it with a polygon's area.
float burnedLength(const PathShape &path)
{
    // Summed in double because a fill has a great many short stretches, and a float sum would
    // collect rounding error that counts against the 1 % tolerance.
    double sum = 0.0;
    // Through the cursor: the plan holds its raster outputs as rows or as lists.
    RasterBurnCursor burns(path);
    while (burns.next()) {
        const Point2 a = burns.from().pos();
        const Point2 b = burns.to().pos();
        sum += std::hypot(double(b.x - a.x), double(b.y - a.y));
    }
    return static_cast<float>(sum);
}

// One call of the stage on layer groups built by hand, with the graph the build would make.
struct Stage
{
    fixtures::OrderingBed bed;
    testsupport::ScriptedMessageBoxes boxes;
    // Declared after boxes, which it refers to. Members go in reverse order of declaration, so the
    // boxes are taken out of use before the object they belong to is destroyed.
    testsupport::InstalledMessageBoxes installed{boxes};
    DeviceDefinition device;
    Device protocol;
    QProgressDialog dialog;
    PathTree tree;
    QList<GroupShape *> floodGroups;
    // Source of the shapeIndex values. add() and flood() share it, so shapes are numbered in the
    // order in which the test adds them.
    int nextIndex = 0;
    TestPlan plan; // last: goes first

    Stage()
    {
        protocol.setDevice(&device);
        dialog.setRange(0, CutBuilder::kPassProgressSpan);
        // rasterizeLayers is called directly, so createProgressDialog does not run and the script
        // has to be given the stage's own dialog.
        plan.script.dialog = &dialog;
    }
    ~Stage()
    {
        // add() and flood() released their shapes into the layer groups as raw pointers. They are
        // moved onto the plan's output for clear() to dispose of; empty entries are passed over.
        for (const LayerGroup *group : std::as_const(plan.layerGroupList))
            for (Shape *shape : group->shapes)
                if (shape)
                    plan.output.append(shape);
        plan.clear();
    }

    // Registers a setting everywhere the stage may look for it: the job list, the index by
    // priority and sub-layer, and a layer group of its own. A second layer with the same priority
    // and sub-layer replaces the index entry, which prepare() reads just to find the predecessor
    // of a sub-layer above 0. A test that needs that link must therefore pass matching priorities.
    CutSetting *layer(int32_t type, const QString &name, int priority = 0, int subLayer = 0)
    {
        auto *setting = new CutSetting;
        setting->name = name;
        setting->priority = priority;
        setting->sourceSubLayer = subLayer;
        setting->mainSubLayer().type = type;
        plan.jobSettings.append(setting);
        plan.jobSettingIndex[priority][subLayer] = setting;
        // The list takes the raw address before the map takes ownership. Moving a unique_ptr
        // leaves the object where it is, so the listed pointer stays good for as long as the map
        // entry exists.
        auto group = std::make_unique<LayerGroup>();
        group->setting = setting;
        plan.layerGroupList.append(group.get());
        plan.layerGroups[setting] = std::move(group);
        return setting;
    }
    LayerGroup &group(CutSetting *s) { return *plan.layerGroups.at(s); }

    template <typename T>
    T *add(CutSetting *s, std::unique_ptr<T> shape)
    {
        shape->cutSetting = s;
        shape->shapeIndex = nextIndex++;
        // Decided from the layer's type at the moment of the call, so the type must be set before
        // any shape is added. Outlines on Image layers are flagged too, and bitmaps are left
        // alone.
        if (shape->kind() == ShapeKind::Path && s->constMainSubLayer().type != CutType::Line)
            reinterpret_cast<PathShape *>(shape.get())->plannerFlags |= PathShape::rasterScanOutput;
        T *raw = shape.release();
        group(s).shapes.append(raw);
        return raw;
    }
    // Puts the children in one group shape that stands as a single entry in the layer group, and
    // also lists it in floodGroups, which run() hands to the stage. The layer group then owns the
    // unit and, through it, the children.
    GroupShape *flood(CutSetting *s, std::vector<std::unique_ptr<PathShape>> children)
    {
        auto unit = std::make_unique<GroupShape>();
        unit->cutSetting = s;
        // Not incremented: the unit shares the index of its first child. With three children added
        // to a fresh stage the unit gets 0 and the children get 0, 1 and 2.
        unit->shapeIndex = nextIndex;
        for (auto &child : children) {
            child->cutSetting = s;
            child->shapeIndex = nextIndex++;
            child->plannerFlags |= PathShape::rasterScanOutput;
            unit->addChild(child.release(), false);
        }
        GroupShape *raw = unit.release();
        group(s).shapes.append(raw);
        floodGroups.append(raw);
        return raw;
    }

    // The graph and tree as the build leaves them before rasterising.
    void prepare()
    {
        // Collects the shapes that get a node, with flood units replaced by their children, so
        // that the tree at the end is built from the same set of shapes as the graph.
        QList<Shape *> all;
        for (const LayerGroup *g : std::as_const(plan.layerGroupList)) {
            CutSetting *setting = g->setting;
            if (!plan.orderGraph.findNode(setting))
                plan.orderGraph.addNode(setting, OrderNode::PlaceholderNode);
            // The setting one sub-layer earlier at the same priority. value() yields null when
            // there is no such entry, so a first sub-layer, or one without a predecessor, simply
            // gets no link.
            CutSetting *before = setting->sourceSubLayer > 0
                                     ? plan.jobSettingIndex.value(setting->priority)
                                           .value(setting->sourceSubLayer - 1)
                                     : nullptr;
            // addDependency(a, ..., b, ...) makes a wait for b. This sub-layer's placeholder waits
            // for the previous one's, which keeps the order intact even if the layer group between
            // them ends up without shapes.
            if (before)
                plan.orderGraph.addDependency(setting, OrderNode::PlaceholderNode, before,
                                              OrderNode::PlaceholderNode);
            // Gives each shape its two links: it waits for the previous sub-layer's placeholder,
            // and its own layer's placeholder waits for it. A shape of sub-layer 1 thus comes
            // after every shape of sub-layer 0 without a direct link to any of them.
            auto visit = [&](Shape *s) {
                all.append(s);
                if (!plan.orderGraph.findNode(s))
                    plan.orderGraph.addNode(s, OrderNode::ShapeNode);
                if (before)
                    plan.orderGraph.addDependency(s, OrderNode::ShapeNode, before, OrderNode::PlaceholderNode);
                plan.orderGraph.addDependency(setting, OrderNode::PlaceholderNode, s, OrderNode::ShapeNode);
            };
            for (Shape *shape : g->shapes) {
                if (shape->kind() == ShapeKind::Group) {
                    // The unit itself gets no node, just its children do. The stage therefore has
                    // to fold several nodes into one when it replaces the unit with a single
                    // output.
                    for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
                        visit(c);
                } else {
                    visit(shape);
                }
            }
        }
        tree.build(all, false, true, false);
    }

    void run()
    {
        // The graph and tree must exist before the stage starts. A test that wants extra links
        // calls prepare() itself, adds them and then calls rasterizeLayers, as the merged bitmap
        // case does.
        prepare();
        plan.rasterizeLayers(&protocol, floodGroups, tree, &dialog, 0);
    }

    // Takes the layer groups' entries as they stand and does not go into flood units. Before the
    // stage has replaced a unit, its children would count as not live, so expectSound() is meant
    // for after the run.
    QSet<const void *> liveShapes() const
    {
        QSet<const void *> live;
        for (const LayerGroup *g : std::as_const(plan.layerGroupList))
            for (Shape *s : g->shapes)
                live.insert(s);
        return live;
    }

    // Every graph key is a setting or a shape of a layer group, every layer-group shape has a
    // node, no entry is empty, every tree entry is a live shape.
    void expectSound() const
    {
        const QSet<const void *> live = liveShapes();
        QSet<const void *> settings;
        for (CutSetting *s : plan.jobSettings)
            settings.insert(s);
        // Keys are compared as addresses and not followed, so a node left behind for a deleted
        // shape is reported rather than read through. The node itself is read for its kind, which
        // says which of the two sets the key must be in.
        for (auto it = plan.orderGraph.nodes.cbegin(); it != plan.orderGraph.nodes.cend(); ++it) {
            if (it.value()->kind == OrderNode::PlaceholderNode)
                EXPECT_TRUE(settings.contains(it.key())) << "placeholder of no setting";
            else
                EXPECT_TRUE(live.contains(it.key())) << "graph node of no live shape";
        }
        for (const LayerGroup *g : std::as_const(plan.layerGroupList))
            for (Shape *s : g->shapes) {
                // ASSERT leaves this function alone: the tree is then not checked, and the calling
                // test carries on with its own next line.
                ASSERT_NE(s, nullptr) << "empty entry";
                EXPECT_TRUE(plan.orderGraph.findNode(s)) << "shape without a graph node";
            }
        // The same comparison by address, so an entry that still points to a replaced shape shows
        // up without being followed. Nodes without a shape are allowed.
        for (const PathTreeNode *node : tree.nodes)
            if (node->shape) {
                EXPECT_TRUE(live.contains(node->shape)) << "tree entry of no live shape";
            }
    }

    // Whether a waits (directly) for b.
    bool waitsFor(const void *a, const void *b) const
    {
        // The casts are there because findNode takes a pointer to non-const. If either side has no
        // node the answer is false, so a test that expects a link also proves that both nodes
        // still exist.
        const OrderNode *na = plan.orderGraph.findNode(const_cast<void *>(a));
        const OrderNode *nb = plan.orderGraph.findNode(const_cast<void *>(b));
        return na && nb && na->prerequisites.contains(const_cast<OrderNode *>(nb));
    }

    // Angles of the raster calls in call order, without slices, which have no meaningful angle.
    // Rounding to a thousandth of a degree removes the error of going to radians and back, so the
    // tests can compare whole vectors with exact equality.
    std::vector<float> rasterAngles() const
    {
        std::vector<float> a;
        for (const ScanCall &c : plan.script.calls)
            if (!c.slice)
                a.push_back(std::round(c.angle * 1000.0f) / 1000.0f);
        return a;
    }
};

// Returns a reference, so assigning through it changes the layer itself.
SubLayer &scan(CutSetting *s) { return s->mainSubLayer(); }

// An Image layer's mode and resolution; returns the layer.
CutSetting *imageMode(CutSetting *s, int32_t ditherMode, float dpi)
{
    s->ditherMode = ditherMode;
    s->dpi = dpi;
    return s;
}

// A clean-up sub-layer after the slices: a copy of the main one that runs every `slices`
// slices. Returns the clean-up.
SubLayer &addCleanUp(CutSetting *s, int slices)
{
    // Copied at the moment of the call, so settings the clean-up should share with the main
    // sub-layer must be made before it. For 10 slices with a clean-up every 3, numPasses = 10 is
    // set first and just the copy is changed to 3.
    SubLayer cleanUp = scan(s);
    cleanUp.numPasses = slices;
    s->subLayers.append(cleanUp);
    // A reference into the list: change the clean-up through it before another sub-layer is
    // appended, since growing the list may move its elements.
    return s->subLayers.last();
}

} // namespace

TEST(CutBuilderRasterize, EdgeCasesWithTheRealEngines)
{
    // setUp fills a fresh Stage and check looks at it after the stage has run. A setUp may also
    // run the stage itself, which the loop at the end of the test detects.
    struct Case
    {
        const char *name;
        std::function<void(Stage &)> setUp;
        std::function<void(Stage &)> check;
    };
    // Expects one raster for each distinct angle, starting from the layer's 10 degrees. 4 x 45
    // stays within one turn and gives 10, 55, 100 and 145. 8 x 90 is 720 degrees, two full turns,
    // so the passes repeat themselves and 8 / 2 = 4 rasters are enough.
    auto angleSteps = [](int32_t passes, float perPass, std::vector<float> want) {
        return Case{"angle steps",
                    [=](Stage &st) {
                        CutSetting *l = st.layer(CutType::Fill, "Fill");
                        scan(l).numPasses = passes;
                        scan(l).anglePerPass = perPass;
                        scan(l).angle = 10.0f;
                        st.add(l, fixtures::rect(0, 0, 10, 10));
                    },
                    [=](Stage &st) {
                        SCOPED_TRACE(testing::Message() << passes << " x " << perPass);
                        EXPECT_EQ(st.rasterAngles(), want);
                        const LayerGroup &g = *st.plan.layerGroupList.first();
                        // However many steps were scanned, they all end up in the one output that
                        // replaces the shape.
                        ASSERT_EQ(g.shapes.size(), 1);
                        EXPECT_GT(static_cast<PathShape *>(g.shapes[0])->outputPrimCount(), 0);
                    }};
    };
    // Streaming devices and galvos get both directions in one output. For other devices the second
    // direction becomes a shape of its own, which has to be linked into the graph.
    auto crossHatch = [](bool streaming, bool galvo) {
        return Case{"cross-hatch",
                    [=](Stage &st) {
                        st.protocol.streaming = streaming;
                        st.protocol.galvo = galvo;
                        CutSetting *l = st.layer(CutType::Fill, "Fill");
                        scan(l).crossHatch = true;
                        st.add(l, fixtures::rect(0, 0, 10, 10));
                    },
                    [=](Stage &st) {
                        SCOPED_TRACE(testing::Message() << "streaming " << streaming << " galvo " << galvo);
                        EXPECT_EQ(st.rasterAngles(), (std::vector<float>{0.0f, 90.0f}));
                        const LayerGroup &g = *st.plan.layerGroupList.first();
                        if (streaming || galvo) {
                            ASSERT_EQ(g.shapes.size(), 1);
                            // 100 lines each way.
                            EXPECT_EQ(static_cast<PathShape *>(g.shapes[0])->outputPrimCount(), 200);
                        } else {
                            // The second direction waits for the first, and the layer's
                            // placeholder waits for the second. Without that last link a later
                            // sub-layer could start between the two directions.
                            ASSERT_EQ(g.shapes.size(), 2);
                            EXPECT_EQ(static_cast<PathShape *>(g.shapes[0])->outputPrimCount(), 100);
                            EXPECT_EQ(static_cast<PathShape *>(g.shapes[1])->outputPrimCount(), 100);
                            EXPECT_TRUE(st.waitsFor(g.shapes[1], g.shapes[0]));
                            EXPECT_TRUE(st.waitsFor(g.setting, g.shapes[1]));
                        }
                    }};
    };
    const Case cases[] = {
        angleSteps(4, 45.0f, {10.0f, 55.0f, 100.0f, 145.0f}),
        angleSteps(8, 90.0f, {10.0f, 100.0f, 190.0f, 280.0f}),
        // Four turns in two passes: n / factor is 0, and one step is still made.
        angleSteps(2, 720.0f, {10.0f}),
        {"mirror turn",
         [](Stage &st) {
             // With the Y axis mirrored, the expected angle is 30 - 180 = -150: lines of the same
             // slope, scanned in the opposite direction.
             st.device.MirrorY = true;
             CutSetting *l = st.layer(CutType::Fill, "Fill");
             scan(l).angle = 30.0f;
             st.add(l, fixtures::rect(0, 0, 10, 10));
         },
         [](Stage &st) { EXPECT_EQ(st.rasterAngles(), (std::vector<float>{-150.0f})); }},
        crossHatch(true, false),
        crossHatch(false, true),
        crossHatch(false, false),
        {"three bitmaps merged",
         [](Stage &st) {
             CutSetting *line = st.layer(CutType::Line, "Cut");
             // Something on another layer for one of the bitmaps to wait for. A link like this
             // belongs to a single bitmap and would be lost if the merged output took over just
             // the first one's links.
             Shape *before = st.add(line, fixtures::rect(50, 50, 5, 5));
             CutSetting *l = imageMode(st.layer(CutType::Image, "Image"), DitherMode::Threshold, 50.0f);
             Shape *b[3];
             for (int i = 0; i < 3; ++i)
                 b[i] = st.add(l, makeBitmap(10.0f * i, 0, 4));
             st.add(l, fixtures::rect(0, 30, 5, 5)); // an outline on the image layer stays first
             // Called by hand because the extra links must go in between building the graph and
             // rasterising. The tree is filled from here on, so the loop below does not run the
             // stage a second time.
             st.prepare();
             // Each bitmap waits for something of its own; the output must wait for all.
             st.plan.orderGraph.addDependency(b[1], OrderNode::ShapeNode, before, OrderNode::ShapeNode);
             st.plan.orderGraph.addDependency(b[2], OrderNode::ShapeNode, st.plan.jobSettings[0],
                                              OrderNode::PlaceholderNode);
             st.plan.rasterizeLayers(&st.protocol, st.floodGroups, st.tree, &st.dialog, 0);
         },
         [](Stage &st) {
             EXPECT_EQ(st.plan.imageScans, 1);
             const LayerGroup &g = *st.plan.layerGroupList.at(1);
             // The rastered outline and one output for all three bitmaps.
             ASSERT_EQ(g.shapes.size(), 2);
             auto *out = static_cast<PathShape *>(g.shapes.last());
             EXPECT_GT(out->outputPrimCount(), 0);
             EXPECT_TRUE(st.waitsFor(out, st.plan.layerGroupList.at(0)->shapes[0]));
             EXPECT_TRUE(st.waitsFor(out, st.plan.jobSettings[0]));
             EXPECT_TRUE(st.waitsFor(g.setting, out));
             // There were 7 nodes before the stage: 2 placeholders, the cut outline, the outline
             // on the image layer and 3 bitmaps. Merging turns the three bitmap nodes into one,
             // which leaves 5.
             EXPECT_EQ(st.plan.orderGraph.nodes.size(), 5); // 2 placeholders, 3 shapes
         }},
        {"turned image layer is not merged",
         [](Stage &st) {
             CutSetting *l = imageMode(st.layer(CutType::Image, "Image"), DitherMode::Threshold, 50.0f);
             // A turned layer takes the other route: runImageScan is not called, and each bitmap
             // gets its own raster at 45 degrees and stays a separate shape.
             scan(l).angle = 45.0f;
             for (int i = 0; i < 3; ++i)
                 st.add(l, makeBitmap(10.0f * i, 0, 4));
         },
         [](Stage &st) {
             EXPECT_EQ(st.plan.imageScans, 0);
             EXPECT_EQ(st.rasterAngles(), (std::vector<float>{45.0f, 45.0f, 45.0f}));
             EXPECT_EQ(st.plan.layerGroupList.first()->shapes.size(), 3);
             // On an image layer the line distance comes from the resolution: 25.4 / 50 = 0.508
             // mm.
             EXPECT_FLOAT_EQ(st.plan.script.calls.at(0).interval, 25.4f / 50.0f);
         }},
        {"offset fill too small for a ring",
         [](Stage &st) {
             CutSetting *l = st.layer(CutType::OffsetFill, "Offset");
             scan(l).interval = 2.0f;
             // Rings start at the outline itself; one that encloses nothing gives none.
             st.add(l, fixtures::rect(0, 0, 5, 0));
             // The one shape of the two that has room for rings. The flat outline before it must
             // vanish from the layer group, the graph and the tree, which the counts in the check
             // and expectSound() confirm.
             Shape *s = st.add(l, fixtures::rect(10, 0, 10, 10));
             // Static because sourceOf keeps its address and the stage runs after this lambda has
             // returned; a local object would be gone by then.
             static PathShape document;
             document.powerScale = 0.5f;
             st.plan.sourceOf.insert(s, &document);
         },
         [](Stage &st) {
             const LayerGroup &g = *st.plan.layerGroupList.first();
             ASSERT_EQ(g.shapes.size(), 1);
             auto *rings = static_cast<PathShape *>(g.shapes[0]);
             EXPECT_TRUE(rings->plannerFlags & PathShape::isOffsetFill);
             // The outline of a square accounts for 4 primitives, so more than 4 means that at
             // least one inner ring was made.
             EXPECT_GT(rings->primCount(), 4);
             EXPECT_EQ(st.plan.orderGraph.nodes.size(), 2); // the placeholder and the rings
             // The rings burn at the document shape's power scale and remember it.
             ASSERT_TRUE(st.plan.sourceOf.value(rings));
             EXPECT_EQ(st.plan.sourceOf.value(rings)->powerScale, 0.5f);
             // The power scale travels in c0x of each vertex, so it has to be written on every
             // ring and not just on the first.
             for (int v = 0; v < rings->vertCount(); ++v)
                 EXPECT_EQ(rings->verts.at(v).c0x, 0.5f) << v;
             // One entry for the rings, none left for the outline they replaced, whose address may
             // be used again once it is deleted.
             EXPECT_EQ(st.plan.sourceOf.size(), 1) << "the sources are forgotten";
         }},
        {"3D slices with a clean-up every 3",
         [](Stage &st) {
             CutSetting *l = imageMode(st.layer(CutType::Image, "Slices"), DitherMode::Slice3D, 25.4f);
             // Ten passes mean ten slices, each at its own threshold. At 25.4 dpi the lines are 1
             // mm apart, which keeps the scan small.
             scan(l).numPasses = 10;
             addCleanUp(l, 3).interval = 0.5f;
             // Pixels of 0 lie below the lowest threshold used, 26, so the picture has something
             // to burn in every slice.
             auto bitmap = makeBitmap(0, 0, 8, 0);
             st.add(l, std::move(bitmap));
         },
         [](Stage &st) {
             const LayerGroup &g = *st.plan.layerGroupList.first();
             // Slices 0-2, clean-up, 3-5, clean-up, 6-8, clean-up, 9.
             ASSERT_EQ(g.shapes.size(), 7);
             ASSERT_EQ(st.plan.jobSettings.size(), 2);
             // The clean-up becomes a job setting of its own, made during the stage. It runs once
             // each time, so numPasses no longer holds the 3, and its interval of 0.5 is turned
             // into a resolution of 50.8 dpi.
             CutSetting *clean = st.plan.jobSettings.at(1);
             EXPECT_EQ(clean->constMainSubLayer().numPasses, 1);
             EXPECT_FLOAT_EQ(clean->dpi, 25.4f / 0.5f);
             for (int i = 1; i < 7; ++i) {
                 SCOPED_TRACE(i);
                 // The outputs alternate, so odd places are clean-ups. Each waits for the one
                 // before it, because a slice must not overtake the clean-up of the layer above.
                 EXPECT_EQ(g.shapes[i]->cutSetting, i % 2 ? clean : g.setting);
                 EXPECT_TRUE(st.waitsFor(g.shapes[i], g.shapes[i - 1]));
             }
             int slices = 0;
             // Thresholds of all calls in order, slices included. Slice 1 gives 255 - 25.5 =
             // 229.5, rounded to 230. The clean-up after slice 5 uses x - 2 = 3 and gets 179, the
             // threshold of the first slice in its group, so it goes over the whole area that
             // group has opened.
             std::vector<int32_t> cleanThresholds;
             for (const ScanCall &c : st.plan.script.calls) {
                 ASSERT_TRUE(c.slice);
                 ++slices;
                 cleanThresholds.push_back(c.threshold);
             }
             // Ten slices and three clean-ups, all scanned as slices.
             EXPECT_EQ(slices, 13);
             // threshold 255 - x * 255 / 10; the clean-ups at 255 - (x - 2) * 255 / 10.
             EXPECT_EQ(cleanThresholds, (std::vector<int32_t>{255, 230, 204, 255, 179, 153, 128, 179, 102,
                                                              77, 51, 102, 26}));
         }},
        {"preview job keeps the scanner's offsets at 0",
         [](Stage &st) {
             st.device.ReverseIntervalCompensation = true;
             // One entry for speed 100 with a line shift of 0.25 and a start adjustment of 0.5.
             // The case with the device's offsets uses the same entry and expects those values, so
             // the zeros here come from the preview option.
             st.device.ReverseIntervals = {ReverseInterval{100.0f, 0.25f, 0.5f}};
             st.plan.setOption(CutBuilder::PreviewJob, true);
             CutSetting *l = st.layer(CutType::Fill, "Fill");
             st.add(l, fixtures::rect(0, 0, 10, 10));
             // A second layer, so the offsets are also checked after the stage has moved on from
             // one layer's settings to the next.
             CutSetting *l2 = st.layer(CutType::Fill, "Fill2", 1);
             st.add(l2, fixtures::rect(20, 0, 10, 10));
         },
         [](Stage &st) {
             // Stops the test if a raster is missing; the loop below would otherwise pass without
             // having checked both layers.
             ASSERT_EQ(st.plan.script.calls.size(), 2u);
             for (const ScanCall &c : st.plan.script.calls) {
                 EXPECT_EQ(c.lineShift, 0.0f);
                 EXPECT_EQ(c.startAdjust, 0.0f);
             }
         }},
        {"the device's offsets, dot inset, overscan and xTool moves",
         [](Stage &st) {
             st.device.ReverseIntervalCompensation = true;
             st.device.ReverseIntervals = {ReverseInterval{100.0f, 0.25f, 0.5f}};
             st.protocol.xtool = true;
             st.protocol.overscanPercent = true;
             CutSetting *l = st.layer(CutType::Fill, "Fill");
             scan(l).useDotCorrection = true;
             // The inset is half the dot width, 0.1, since it applies at each end of a burning
             // stretch.
             scan(l).dotWidth = 0.2f;
             // With SupportsOverscan() true, the percentage reaches the scanner as it stands: 5.0
             // and not a distance worked out from it.
             scan(l).overscanPercent = 5.0f;
             // Equal to the speed of the device's entry, so its shift and start adjustment are
             // expected unchanged.
             scan(l).speed = 100.0f;
             st.add(l, fixtures::rect(0, 0, 10, 10));
         },
         [](Stage &st) {
             ASSERT_EQ(st.plan.script.calls.size(), 1u);
             const ScanCall &c = st.plan.script.calls[0];
             EXPECT_FLOAT_EQ(c.lineShift, 0.25f);
             EXPECT_FLOAT_EQ(c.startAdjust, 0.5f);
             EXPECT_FLOAT_EQ(c.dotInset, 0.1f);
             EXPECT_FLOAT_EQ(c.overscan, 5.0f);
             EXPECT_FLOAT_EQ(c.joinDistance, 5.0f);
             EXPECT_TRUE(c.moveOnPreviousLine);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Stage st;
        c.setUp(st);
        // A case whose setUp has already run the stage leaves scan calls, image scans or a filled
        // tree behind, and is not run again. A second run would work on outputs instead of shapes.
        if (st.plan.script.calls.empty() && st.plan.imageScans == 0 && st.tree.nodes.isEmpty())
            st.run();
        c.check(st);
        st.expectSound();
        // A message box would mean that a raster failed without the case asking for it.
        EXPECT_TRUE(st.boxes.shown.isEmpty());
    }
}

TEST(CutBuilderRasterize, FloodGroupsAndRepeats)
{
    // A flood group of three outlines on a galvo with two repeats and cross-hatch: one output
    // per repeat holding every child in both directions; the children's nodes are one.
    Stage st;
    // Galvo output can hold both directions and all children in one path, joined by the snake that
    // the calls are checked for below.
    st.protocol.galvo = true;
    CutSetting *l = st.layer(CutType::Fill, "Flood");
    scan(l).floodFill = true;
    scan(l).crossHatch = true;
    l->globalRepeat = 2;
    std::vector<std::unique_ptr<PathShape>> children;
    for (int i = 0; i < 3; ++i)
        children.push_back(fixtures::rect(12.0f * i, 0, 10, 10));
    st.flood(l, std::move(children));
    st.run();
    const LayerGroup &g = *st.plan.layerGroupList.first();
    ASSERT_EQ(g.shapes.size(), 1);
    auto *out = static_cast<PathShape *>(g.shapes[0]);
    // Three children, 100 lines each way, the snake joining them: at least 600 stretches.
    EXPECT_GE(out->outputPrimCount(), 600);
    // The second repeat is not a shape in the layer group. It is stored as a variant beside the
    // first output, so two repeats give one entry with one variant.
    ASSERT_EQ(st.plan.repeatVariants.count(out), 1u);
    EXPECT_EQ(st.plan.repeatVariants.at(out)->variants.size(), 1);
    EXPECT_EQ(st.plan.script.calls.size(), 12u); // 2 repeats x 3 children x 2 directions
    for (const ScanCall &c : st.plan.script.calls) {
        EXPECT_TRUE(c.galvoSnake);
        // On a galvo the joining distance follows from the speed: it is the speed divided by 500.
        EXPECT_FLOAT_EQ(c.joinDistance, scan(l).speed / 500.0f);
    }
    st.expectSound();
}

TEST(CutBuilderRasterize, FillCoverageAgainstShapely)
{
    // A fixed seed, so a failing combination comes up again with the same outlines.
    std::mt19937 rng(58058);
    std::uniform_real_distribution<float> jitter(0.0f, 1.0f);
    for (int32_t opt : {ScanOpt::Individual, ScanOpt::ByGroup, ScanOpt::MergeAll}) {
        for (float angle : {0.0f, 30.0f, 90.0f}) {
            SCOPED_TRACE(testing::Message() << "scanOpt " << opt << " angle " << angle);
            Stage st;
            CutSetting *l = st.layer(CutType::Fill, "Scan");
            scan(l).scanOpt = opt;
            scan(l).interval = 0.1f;
            scan(l).angle = angle;
            // Six outlines with one or two holes each, in three document groups of two; the
            // fill units are what fill grouping makes of them for the scan option.
            QJsonArray units;
            QList<QList<QList<Point2>>> outlines;
            for (int i = 0; i < 6; ++i) {
                // Centres are 25 mm apart and no corner lies more than 10 mm from its centre, so
                // outlines do not overlap. The area of a unit is then simply the sum of its
                // outlines' areas.
                const Point2 c(25.0f * i, 10.0f * (i % 2));
                QList<Point2> outer;
                const int sides = 7 + i;
                for (int k = 0; k < sides; ++k) {
                    const double a = 2.0 * 3.141592653589793 * k / sides;
                    // Corners lie 7.5 to 10 mm out, which makes irregular polygons of 7 to 12
                    // sides that still leave room for the holes.
                    const float r = 7.5f + 2.5f * jitter(rng);
                    outer.append({c.x + r * float(std::cos(a)), c.y + r * float(std::sin(a))});
                }
                QList<QList<Point2>> rings{outer};
                // The hole reaches at most 2.5 + 2 = 4.5 mm from the centre and stays inside the
                // outline. The second one, on odd outlines, sits on the other side, 5 mm away, so
                // the two cannot overlap.
                rings.append(fixtures::regularPoints({c.x - 2.5f, c.y}, 1.0f + jitter(rng), 6, false));
                if (i % 2)
                    rings.append(fixtures::regularPoints({c.x + 2.5f, c.y}, 1.0f + jitter(rng), 5, false));
                outlines.append(rings);
            }
            // Maps an outline to its fill unit: six units for Individual, three pairs for ByGroup
            // (outlines 0 and 1 are unit 0) and a single unit for MergeAll.
            auto unitOf = [&](int i) { return opt == ScanOpt::Individual ? i : opt == ScanOpt::ByGroup ? i / 2 : 0; };
            const int unitCount = unitOf(5) + 1;
            for (int u = 0; u < unitCount; ++u) {
                QList<QList<Point2>> rings;
                QJsonArray polys;
                for (int i = 0; i < 6; ++i) {
                    if (unitOf(i) != u)
                        continue;
                    rings.append(outlines[i]);
                    // The scan gets the unit as one path with all rings in it, while Shapely gets
                    // each outline with its own holes. The rings are split here because a polygon
                    // there has one outer ring, first in the list.
                    QJsonArray poly;
                    for (const QList<Point2> &ring : outlines[i]) {
                        QJsonArray pts;
                        for (Point2 p : ring)
                            pts.append(QJsonArray{p.x, p.y});
                        poly.append(pts);
                    }
                    polys.append(poly);
                }
                st.add(l, withHoles(rings));
                units.append(polys);
            }
            st.run();
            const QByteArray script = R"(
import json, sys
from shapely.geometry import Polygon
units = json.load(sys.stdin)
print(json.dumps([sum(Polygon(p[0], p[1:]).area for p in u) for u in units]))
)";
            // Needs a Python with Shapely installed. The polygons go in as JSON on standard input,
            // and one area per unit comes back in the same order.
            const testsupport::ToolResult r =
                testsupport::runPython(script, QJsonDocument(units).toJson(QJsonDocument::Compact));
            ASSERT_TRUE(r.started);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            const QJsonArray areas = QJsonDocument::fromJson(r.out).array();
            const LayerGroup &g = *st.plan.layerGroupList.first();
            ASSERT_EQ(g.shapes.size(), unitCount);
            ASSERT_EQ(areas.size(), unitCount);
            for (int u = 0; u < unitCount; ++u) {
                const double area = areas.at(u).toDouble();
                // Length times the interval of 0.1 mm gives the burned area. The lines only sample
                // the outline, so the result is close to the true area but not equal to it, hence
                // the 1 % tolerance.
                const double burned = burnedLength(*static_cast<PathShape *>(g.shapes[u])) * 0.1;
                EXPECT_NEAR(burned, area, area * 0.01) << "unit " << u;
            }
            st.expectSound();
        }
    }
}

TEST(CutBuilderRasterize, FailuresLeaveASoundPlan)
{
    struct Case
    {
        const char *name;
        std::function<void(Stage &)> setUp;
        QString message;
        // Entries left after the failure, with the shapes that were not hit and any finished
        // output counted.
        int shapesLeft; // in the raster layer group
    };
    const QString layerText = QStringLiteral("Out of memory attempting to rasterize output for layer 'Fill'");
    const Case cases[] = {
        {"single raster",
         [](Stage &st) {
             CutSetting *l = st.layer(CutType::Fill, "Fill");
             st.add(l, fixtures::rect(0, 0, 10, 10));
             st.add(l, fixtures::rect(20, 0, 10, 10));
             // Hits the first of two shapes. It is removed, and the second is still rasterised.
             st.plan.script.failCalls = {0};
         },
         layerText, 1},
        {"second angle step",
         [](Stage &st) {
             CutSetting *l = st.layer(CutType::Fill, "Fill");
             scan(l).numPasses = 3;
             scan(l).anglePerPass = 30.0f;
             st.add(l, fixtures::rect(0, 0, 10, 10));
             // Hits the middle one of three steps, at 30 degrees. The shape had output from the
             // first step by then, and its entry stays.
             st.plan.script.failCalls = {1};
         },
         layerText, 1},
        {"main raster fails, its cross-hatch stands for the shape",
         [](Stage &st) {
             CutSetting *l = st.layer(CutType::Fill, "Fill");
             scan(l).crossHatch = true;
             st.add(l, fixtures::rect(0, 0, 10, 10));
             // Call 0 is the main direction and call 1 the cross-hatch. The device is neither
             // streaming nor a galvo, so the cross-hatch is a shape of its own and can stay
             // without the first.
             st.plan.script.failCalls = {0};
         },
         layerText, 1},
        {"bitmap with a file",
         [](Stage &st) {
             CutSetting *l = imageMode(st.layer(CutType::Image, "Fill"), DitherMode::Grayscale, 50.0f);
             BitmapShape *b = st.add(l, makeBitmap(0, 0, 4));
             // The file name changes the message: it then names the picture as well as the layer.
             b->filePath = QStringLiteral("/photos/cat.png");
             st.plan.script.failCalls = {0};
         },
         QStringLiteral("Out of memory attempting to rasterize image '/photos/cat.png' on layer 'Fill'"), 0},
        {"flood group, second child",
         [](Stage &st) {
             CutSetting *l = st.layer(CutType::Fill, "Fill");
             scan(l).floodFill = true;
             std::vector<std::unique_ptr<PathShape>> children;
             for (int i = 0; i < 3; ++i)
                 children.push_back(fixtures::rect(12.0f * i, 0, 10, 10));
             st.flood(l, std::move(children));
             st.add(l, fixtures::rect(0, 40, 10, 10));
             // Call 0 is the unit's first child and call 1 its second. Of the two entries, unit
             // and plain outline, one is left, so a unit that fails halfway must not leave a
             // partial output beside the outline.
             st.plan.script.failCalls = {1};
         },
         layerText, 1},
        {"merged images",
         [](Stage &st) {
             CutSetting *l = imageMode(st.layer(CutType::Image, "Fill"), DitherMode::Threshold, 50.0f);
             for (int i = 0; i < 3; ++i)
                 st.add(l, makeBitmap(10.0f * i, 0, 4));
             st.plan.failImageScan = true;
         },
         layerText, 0},
        {"3D slice",
         [](Stage &st) {
             CutSetting *l = imageMode(st.layer(CutType::Image, "Fill"), DitherMode::Slice3D, 25.4f);
             scan(l).numPasses = 4;
             addCleanUp(l, 2);
             st.add(l, makeBitmap(0, 0, 8, 0));
             // Calls 0 and 1 are slices, 2 is the clean-up and 3 fails. The two entries left are
             // the output of the first two slices and the clean-up, so finished work is kept.
             st.plan.script.failCalls = {3}; // the third slice, after the first clean-up
         },
         layerText, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Stage st;
        c.setUp(st);
        // A second sub-layer of the same layer must still come after all of the first.
        CutSetting *first = st.plan.jobSettings.first();
        // Same priority with sub-layer 1, so prepare() finds the first setting as its predecessor
        // and links the two. The case's setUp must have run before this, since it is what creates
        // that first setting.
        CutSetting *next = st.layer(CutType::Line, "Fill", first->priority, 1);
        Shape *outline = st.add(next, fixtures::rect(0, 60, 5, 5));
        st.run();
        // Exactly one message for each failure, even where more shapes or slices were still to
        // come.
        ASSERT_EQ(st.boxes.shown.size(), 1);
        EXPECT_EQ(st.boxes.shown[0],
                  (testsupport::ScriptedMessageBoxes::Shown{QStringLiteral("critical"), kMemoryTitle, c.message}));
        EXPECT_EQ(st.group(first).shapes.size(), c.shapesLeft);
        // These links run through the placeholder, so they must hold even where the first layer
        // group ends up empty, as with the merged images.
        EXPECT_TRUE(st.waitsFor(next, first));
        EXPECT_TRUE(st.waitsFor(outline, first));
        st.expectSound();
    }
}

TEST(CutBuilderRasterize, ZeroCleanUpPassesMakeNoCleanUp)
{
    Stage st;
    CutSetting *l = imageMode(st.layer(CutType::Image, "Slices"), DitherMode::Slice3D, 25.4f);
    scan(l).numPasses = 3;
    addCleanUp(l, 0); // from a file; every 0 slices would divide by zero
    st.add(l, makeBitmap(0, 0, 8, 0));
    st.run();
    // The three slices and nothing else. They end in one output, since nothing divides them, and
    // no extra job setting is made for a clean-up.
    EXPECT_EQ(st.plan.script.calls.size(), 3u);
    EXPECT_EQ(st.group(l).shapes.size(), 1);
    EXPECT_EQ(st.plan.jobSettings.size(), 1);
    st.expectSound();
}

TEST(CutBuilderRasterize, ProgressStaysAtTheStartWithoutWeight)
{
    // A pass of Scan+Cut outlines only weighs nothing: the share is 0, not 0 / 0.
    Stage st;
    CutSetting *l = st.layer(CutType::LegacyScanCut, "ScanCut");
    PathShape *s = st.add(l, fixtures::rect(0, 0, 10, 10));
    // add() flags every outline that is not on a Line layer, so the flag is taken off again. The
    // cast narrows the complement, which is an int, back to the flags' width.
    s->plannerFlags &= static_cast<uint8_t>(~PathShape::rasterScanOutput);
    // A value different from both expected ones, so the test shows that the stage moves the bar
    // itself. Its share runs from 1000 to 3000: the one raster sees the start, and the end is
    // reached although no weight was counted.
    st.dialog.setValue(500);
    st.run();
    ASSERT_EQ(st.plan.script.calls.size(), 1u);
    EXPECT_EQ(st.plan.script.calls[0].progress, 1000);
    EXPECT_EQ(st.dialog.value(), 3000) << "the share is used up at the end";
    st.expectSound();
}

// --- Through the build. ---

namespace {

// Runs the whole build from a document, where Stage calls the rasterising stage alone on layer
// groups made by hand. Grouping, graph and tree then come from the planner itself, and the
// progress dialog is the build's own.
struct Build
{
    fixtures::OrderingBed bed;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    // Held by pointer because layer() hands out the address of a setting inside; the vector may
    // move its elements when it grows, but not the layers they point to.
    std::vector<std::unique_ptr<fixtures::PlanLayer>> layers;
    fixtures::PlanDoc doc;
    DeviceDefinition device;
    Device protocol;
    fixtures::PlanPrefs prefs;
    TestPlan plan; // last: goes first

    Build()
    {
        prefs.apply();
        protocol.setDevice(&device);
    }
    ~Build() { plan.clear(); }
    CutSetting *layer(int32_t type)
    {
        const int n = static_cast<int>(layers.size());
        layers.push_back(std::make_unique<fixtures::PlanLayer>(n, n));
        CutSetting &s = layers.back()->setting;
        s.mainSubLayer().type = type;
        return &s;
    }
    Shape *add(std::unique_ptr<Shape> s, CutSetting *layer) { return doc.add(std::move(s), layer); }
    void run() { plan.buildCuts(doc.list(), {0, 0}, &protocol, Matrix2x3()); }
};

} // namespace

TEST(CutBuilderRasterize, CancelAtEveryCheck)
{
    struct Case
    {
        const char *name;
        std::function<void(Build &)> setUp;
        // Expected number of entries in script.calls. Image scans through runImageScan are not
        // logged there, so the merged case expects 0 and is checked by imageScans instead.
        size_t rasters; // made before the stage stopped
    };
    auto floodLayer = [](Build &b) {
        CutSetting *l = b.layer(CutType::Fill);
        l->mainSubLayer().floodFill = true;
        for (int i = 0; i < 3; ++i)
            b.add(fixtures::rect(12.0f * i, 0, 10, 10), l);
        return l;
    };
    const Case cases[] = {
        {"merged image layer group",
         [](Build &b) {
             CutSetting *l = imageMode(b.layer(CutType::Image), DitherMode::Threshold, 50.0f);
             for (int i = 0; i < 2; ++i)
                 b.add(makeBitmap(10.0f * i, 0, 4), l);
             CutSetting *l2 = imageMode(b.layer(CutType::Image), DitherMode::Threshold, 50.0f);
             b.add(makeBitmap(0, 30, 4), l2);
             // Cancels during the first layer's scan. The second image layer must not be scanned,
             // so imageScans has to stay at 1.
             b.plan.cancelOnImageScan = true;
         },
         0},
        {"flood group",
         [=](Build &b) {
             floodLayer(b);
             CutSetting *l2 = b.layer(CutType::Fill);
             l2->mainSubLayer().floodFill = true;
             b.add(fixtures::rect(0, 40, 10, 10), l2);
             // Cancels during the first child. The unit's other two children are still scanned,
             // while the flood unit of the second layer is not started.
             b.plan.script.cancelAtCall = 0;
         },
         3}, // the group under way finishes its children
        {"shape",
         [](Build &b) {
             CutSetting *l = b.layer(CutType::Fill);
             // Keeps the three outlines as three separate rasters. The cancel comes during the
             // second, so two calls are logged and the third outline is skipped.
             l->mainSubLayer().scanOpt = ScanOpt::Individual;
             for (int i = 0; i < 3; ++i)
                 b.add(fixtures::rect(12.0f * i, 0, 10, 10), l);
             b.plan.script.cancelAtCall = 1;
         },
         2},
        {"offset fill after a cancelled raster",
         [](Build &b) {
             b.add(fixtures::rect(0, 40, 10, 10), b.layer(CutType::Fill));
             CutSetting *l = b.layer(CutType::OffsetFill);
             l->mainSubLayer().interval = 1.0f;
             for (int i = 0; i < 3; ++i)
                 b.add(fixtures::rect(12.0f * i, 0, 10, 10), l);
             // Cancels in the Fill layer's only raster, so the stage reaches the offset layer with
             // the dialog already cancelled.
             b.plan.script.cancelAtCall = 0;
         },
         1},
        {"slice",
         [](Build &b) {
             CutSetting *l = imageMode(b.layer(CutType::Image), DitherMode::Slice3D, 25.4f);
             l->mainSubLayer().numPasses = 6;
             b.add(makeBitmap(0, 0, 8, 0), l);
             // Cancels at slice 2 of 6. That slice is finished and the remaining three are
             // dropped.
             b.plan.script.cancelAtCall = 2;
         },
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Build b;
        c.setUp(b);
        b.run();
        EXPECT_TRUE(b.plan.cancelled);
        EXPECT_EQ(b.plan.script.calls.size(), c.rasters);
        if (c.rasters == 0) {
            EXPECT_EQ(b.plan.imageScans, 1);
        }
        // The destructor clears again, so clear() is also run on a plan that is already empty.
        b.plan.clear(); // LSan reports anything left behind at exit
        EXPECT_TRUE(b.plan.output.isEmpty());
    }
}

TEST(CutBuilderRasterize, RandomLayerGroupsStaySound)
{
    std::mt19937 rng(5858);
    // A number from 0 to n - 1. Every call advances the shared generator, so adding, removing or
    // moving a draw changes all the runs that follow it.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::uniform_real_distribution<float> pos(0.0f, 60.0f);
    int outputs = 0;
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        Stage st;
        st.protocol.galvo = pick(3) == 0;
        st.protocol.streaming = pick(2) == 0;
        const int layerCount = 1 + pick(3);
        for (int k = 0; k < layerCount; ++k) {
            const int32_t types[] = {CutType::Line, CutType::Fill, CutType::OffsetFill, CutType::Image};
            // k is also the priority, which gives each layer its own place in the index of
            // settings.
            CutSetting *l = st.layer(types[pick(4)], QStringLiteral("L%1").arg(k), k);
            SubLayer &m = scan(l);
            m.numPasses = 1 + pick(3);
            m.anglePerPass = float(pick(4)) * 45.0f;
            m.angle = float(pick(3)) * 30.0f;
            m.crossHatch = pick(2) == 0;
            m.scanOpt = pick(3);
            m.interval = 0.5f;
            l->dpi = 20.0f;
            // Repeats above 1 are drawn for galvos only.
            l->globalRepeat = st.protocol.galvo ? 1 + pick(2) : 1;
            l->ditherMode = std::vector<int32_t>{DitherMode::Threshold, DitherMode::Grayscale,
                                                 DitherMode::Slice3D}[pick(3)];
            if (l->ditherMode == DitherMode::Slice3D && pick(2)) {
                SubLayer cleanUp = m;
                // May be 0, so a layer whose clean-up has no passes also turns up among the random
                // cases.
                cleanUp.numPasses = pick(3);
                l->subLayers.append(cleanUp);
            }
            const bool flood = scan(l).type == CutType::Fill && pick(2) == 0;
            scan(l).floodFill = flood;
            if (flood) {
                std::vector<std::unique_ptr<PathShape>> children;
                // The limit is drawn again at each check and is at least 1, so there are one to
                // three children, with three the rarest. The loop over plain shapes below works
                // the same way, with one to four.
                for (int i = 0; i < 1 + pick(3); ++i)
                    children.push_back(fixtures::rect(pos(rng), pos(rng), 1.0f + pos(rng) / 6, 3));
                st.flood(l, std::move(children));
            }
            for (int i = 0; i < 1 + pick(4); ++i) {
                // An Image layer gets bitmaps and outlines mixed, so both kinds meet in one layer
                // group.
                if (scan(l).type == CutType::Image && pick(2))
                    st.add(l, makeBitmap(pos(rng), pos(rng), 1.0f + pos(rng) / 20, pick(256)));
                else
                    st.add(l, fixtures::rect(pos(rng), pos(rng), 0.2f + pos(rng) / 6, 0.2f + pos(rng) / 6));
            }
        }
        // Up to two calls out of the first twelve fail. The same number drawn twice counts once,
        // and a number beyond the calls really made has no effect, so many runs have no failure at
        // all.
        for (int failing = pick(3); failing > 0; --failing)
            st.plan.script.failCalls.insert(pick(12));
        st.run();
        st.expectSound();
        for (const LayerGroup *g : std::as_const(st.plan.layerGroupList))
            outputs += static_cast<int>(g->shapes.size());
    }
    // More than one output per run on average, so the test cannot pass merely because the stage
    // threw everything away.
    EXPECT_GT(outputs, 40);
}

// --- Image rasters: where they burn. ---

namespace {

constexpr float kPicturePitch = 0.1f; // mm per pixel: 10 px/mm
// 25.4 / 254 = 0.1 mm between lines, the same as kPicturePitch. The two must change together, or
// the line counts no longer match the pixel rows.
constexpr float kPictureDpi = 254.0f; // one line per pixel
constexpr double kEdgeTol = 1e-3;
// The merged scan's lines lie this far below the layer's interval grid.
constexpr double kMergedLineBelowGrid = 1.0 / 1024.0;

// pixels shown at kPicturePitch per pixel with their centre at centre; row 0 has the smallest
// document y.
std::unique_ptr<BitmapShape> pictureAt(const QImage &pixels, Point2 centre)
{
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->setImage(pixels, false, false, false, nullptr);
    // A picture 20 pixels wide gets a half width of 1 mm and so covers 2 mm.
    bitmap->halfWidth = float(pixels.width()) * kPicturePitch / 2;
    bitmap->halfHeight = float(pixels.height()) * kPicturePitch / 2;
    bitmap->setTransform(Matrix2x3::fromTranslation(centre));
    return bitmap;
}

QImage blackPicture(int w, int h)
{
    QImage pixels(w, h, QImage::Format_Grayscale8);
    pixels.fill(0);
    return pixels;
}

// A Threshold image layer at one line per pixel, without overscan.
CutSetting *pictureLayer(Build &b, int32_t scanOpt, float angle)
{
    CutSetting *l = imageMode(b.layer(CutType::Image), DitherMode::Threshold, kPictureDpi);
    scan(l).scanOpt = scanOpt;
    scan(l).overscan = false;
    scan(l).angle = angle;
    return l;
}

// The burning stretches of a build's raster outputs that run one way (along x, or along y
// when alongY): how many lines hold one, and the extent of their ends across the lines (the
// lines' own positions) and along them.
struct Burned
{
    int lines = 0;
    // Starting at infinity lets the first stretch set both ends. If nothing burns the values stay
    // infinite, and the comparisons with real edges fail.
    double alongMin = INFINITY;
    double alongMax = -INFINITY;
    double acrossMin = INFINITY;
    double acrossMax = -INFINITY;
};

Burned burned(const QList<Shape *> &output, bool alongY)
{
    Burned b;
    std::set<long> lines;
    for (const Shape *shape : output) {
        if (shape->kind() != ShapeKind::Path)
            continue;
        const auto *path = static_cast<const PathShape *>(shape);
        for (RasterBurnCursor burns(*path); burns.next();) {
            const Point2 a = burns.from().pos();
            const Point2 e = burns.to().pos();
            // Exact comparison on purpose: a stretch that is even slightly slanted is not counted,
            // so quarter turns must give lines exactly along an axis. It also separates the two
            // directions when one output holds both.
            if (burns.isPoint() || (alongY ? a.x != e.x : a.y != e.y))
                continue;
            const double across = alongY ? a.x : a.y;
            // Positions are counted in steps of 0.0001 mm, so several stretches on one line count
            // once, while neighbouring lines, 0.1 mm apart, stay distinct.
            lines.insert(std::lround(across * 1e4));
            b.acrossMin = std::min(b.acrossMin, across);
            b.acrossMax = std::max(b.acrossMax, across);
            // Both ends are looked at because a line may be burned in either direction.
            for (const Point2 q : {a, e}) {
                const double along = alongY ? q.y : q.x;
                b.alongMin = std::min(b.alongMin, along);
                b.alongMax = std::max(b.alongMax, along);
            }
        }
    }
    b.lines = int(lines.size());
    return b;
}

// A document rectangle; for a burn, each line burns half a pitch to either side of itself.
struct Area
{
    double x0, y0, x1, y1;
};

Area burnedArea(const Burned &b, bool alongY)
{
    // Widens the burn across the lines only. Ten lines from 49.55 to 50.45 cover 49.5 to 50.5,
    // which is the full height of ten pixel rows. Along the lines the ends are already the edges.
    const double half = kPicturePitch / 2;
    if (alongY)
        return {b.acrossMin - half, b.alongMin, b.acrossMax + half, b.alongMax};
    return {b.alongMin, b.acrossMin - half, b.alongMax, b.acrossMax + half};
}

void expectArea(const Area &got, const Area &want, double tol)
{
    EXPECT_NEAR(got.x0, want.x0, tol);
    EXPECT_NEAR(got.y0, want.y0, tol);
    EXPECT_NEAR(got.x1, want.x1, tol);
    EXPECT_NEAR(got.y1, want.y1, tol);
}

} // namespace

TEST(CutBuilderRasterize, AllBlackPicturesBurnEveryRowAndColumnWhereverTheySit)
{
    struct Case
    {
        int w, h;
        Point2 centre;
        double mergedFirst, mergedLast; // the grid lines inside the picture (its top excluded)
    };
    // Worked for the first row: 10 pixels centred on 50 cover 49.5 to 50.5. The grid has a line
    // every 0.1, and the one at the top edge is left out, so the lines run from 49.6 to 50.5, ten
    // in all. With 11 pixels the edges fall between grid lines, at 49.45 and 50.55, and the lines
    // run from 49.5 to 50.5.
    const Case cases[] = {
        {20, 10, {50, 50}, 49.6, 50.5},
        {20, 10, {123.45f, 67.8f}, 67.4, 68.3},
        {20, 10, {250.3f, 180.7f}, 180.3, 181.2},
        {20, 10, {401.7f, 301.1f}, 300.7, 301.6},
        {21, 11, {50, 50}, 49.5, 50.5},
        {21, 11, {123.45f, 67.8f}, 67.3, 68.3},
        {21, 11, {250.3f, 180.7f}, 180.2, 181.2},
        {21, 11, {401.7f, 301.1f}, 300.6, 301.6},
        {100, 50, {50, 50}, 47.6, 52.5},
        {100, 50, {123.45f, 67.8f}, 65.4, 70.3},
        {100, 50, {250.3f, 180.7f}, 178.3, 183.2},
        {100, 50, {401.7f, 301.1f}, 298.7, 303.6},
        {1000, 500, {50, 50}, 25.1, 75.0},
        {1000, 500, {123.45f, 67.8f}, 42.9, 92.8},
        {1000, 500, {250.3f, 180.7f}, 155.8, 205.7},
        {1000, 500, {401.7f, 301.1f}, 276.2, 326.1},
    };
    for (const Case &c : cases) {
        for (const int32_t route : {ScanOpt::MergeAll, ScanOpt::Individual}) {
            SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " px at (" << c.centre.x << ", "
                                            << c.centre.y << "), " << (route ? "merged" : "per shape"));
            Build b;
            b.add(pictureAt(blackPicture(c.w, c.h), c.centre), pictureLayer(b, route, 0));
            b.run();
            const Burned got = burned(b.plan.output, false);
            const double halfWidth = c.w * double(kPicturePitch) / 2;
            const double halfHeight = c.h * double(kPicturePitch) / 2;
            // One line for each pixel row: none lost at an edge and none added, wherever the
            // picture lies on the grid.
            EXPECT_EQ(got.lines, c.h);
            EXPECT_NEAR(got.alongMin, c.centre.x - halfWidth, kEdgeTol);
            EXPECT_NEAR(got.alongMax, c.centre.x + halfWidth, kEdgeTol);
            // The merged route keeps to the layer's grid and the per-shape route to the picture's
            // own rows. For 10 rows centred on 50 the latter gives 49.55 to 50.45, half a pixel
            // off the grid lines.
            if (route == ScanOpt::MergeAll) {
                EXPECT_NEAR(got.acrossMin, c.mergedFirst - kMergedLineBelowGrid, kEdgeTol);
                EXPECT_NEAR(got.acrossMax, c.mergedLast - kMergedLineBelowGrid, kEdgeTol);
            } else {
                // Each line through the centre of its row.
                EXPECT_NEAR(got.acrossMin, c.centre.y - halfHeight + kPicturePitch / 2, kEdgeTol);
                EXPECT_NEAR(got.acrossMax, c.centre.y + halfHeight - kPicturePitch / 2, kEdgeTol);
            }
            EXPECT_TRUE(b.boxes.shown.isEmpty());
        }
    }
}

namespace {

// 30 x 20 px with a black block of 16 columns (4 to 19) by 7 rows (3 to 9): off centre both ways.
QImage blockPicture()
{
    // The white margins differ on opposite sides, 4 columns against 10 and 3 rows against 10, so a
    // raster that is mirrored or turned the wrong way lands 0.6 or 0.7 mm off and is caught.
    QImage pixels(30, 20, QImage::Format_Grayscale8);
    pixels.fill(255);
    for (int y = 3; y <= 9; ++y)
        for (int x = 4; x <= 19; ++x)
            pixels.scanLine(y)[x] = 0;
    return pixels;
}

Area blockArea(Point2 centre)
{
    // The picture is 3 x 2 mm. Columns 4 to 19 run from 0.4 to 2.0 mm from its left edge, and rows
    // 3 to 9 from 0.3 to 1.0 mm from its top; the far edges belong to the end of the last pixel.
    const double left = centre.x - 1.5;
    const double top = centre.y - 1.0;
    return {left + 0.4, top + 0.3, left + 2.0, top + 1.0};
}

constexpr int kBlockRows = 7;
constexpr int kBlockColumns = 16;

} // namespace

TEST(CutBuilderRasterize, TurnedImageRastersBurnThePicturesOwnArea)
{
    // 0.025 mm: tight enough that a shift of half a pixel, the usual error when turning a pixel
    // grid, fails.
    constexpr double kQuarterPixel = kPicturePitch / 4;
    struct Case
    {
        int32_t route;
        Point2 centre;
    };
    // A merged layer's lines lie on the layer's interval grid, shared by all its pictures: this
    // picture's rows are centred on it. Per shape, the lines follow the rows wherever they lie.
    const Case cases[] = {
        {ScanOpt::MergeAll, {123.45f, 67.85f}},
        {ScanOpt::Individual, {123.45f, 67.85f}},
        {ScanOpt::Individual, {250.3f, 180.7f}},
    };
    for (const Case &c : cases) {
        for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f}) {
            SCOPED_TRACE(testing::Message() << (c.route ? "merged" : "per shape") << " at (" << c.centre.x
                                            << ", " << c.centre.y << "), " << angle << " degrees");
            Build b;
            b.add(pictureAt(blockPicture(), c.centre), pictureLayer(b, c.route, angle));
            b.run();
            // True for 90, 270 and -90, whose distance from 180 without the sign is 90. For 0 it
            // is 180 and for 180 it is 0, so those scan along x.
            const bool alongY = std::fabs(std::fabs(angle) - 180.0f) == 90.0f;
            const Burned got = burned(b.plan.output, alongY);
            // When the lines run along y, each one follows a pixel column, so the expected count
            // changes from 7 rows to 16 columns.
            EXPECT_EQ(got.lines, alongY ? kBlockColumns : kBlockRows);
            expectArea(burnedArea(got, alongY), blockArea(c.centre), kQuarterPixel);
        }
    }
}

TEST(CutBuilderRasterize, CrossHatchedPicturePassesBurnOneOutline)
{
    const Point2 centre{250.3f, 180.7f};
    Build b;
    b.protocol.galvo = true; // the only devices that turn the angle from pass to pass
    CutSetting *l = pictureLayer(b, ScanOpt::Individual, 0);
    // Two passes with 90 degrees between them stay within one turn, so both are scanned: one along
    // x and one along y.
    scan(l).numPasses = 2;
    scan(l).anglePerPass = 90.0f;
    b.add(pictureAt(blockPicture(), centre), l);
    b.run();
    // Both passes come from the same output list; burned() picks them apart by direction.
    const Burned across = burned(b.plan.output, false);
    const Burned down = burned(b.plan.output, true);
    EXPECT_EQ(across.lines, kBlockRows);
    EXPECT_EQ(down.lines, kBlockColumns);
    const Area first = burnedArea(across, false);
    expectArea(first, blockArea(centre), kPicturePitch / 4);
    // The passes are held to each other more tightly, 0.001 mm, than to the picture, 0.025 mm,
    // because a step between the two outlines would show on the workpiece.
    expectArea(burnedArea(down, true), first, kEdgeTol);
}
