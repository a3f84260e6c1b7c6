// The job-local sub-layer stages: one plan shape per enabled sub-layer with its layer groups,
// image layers trimmed, the device rules on the job-local settings (later passes included),
// pass counts reduced, sub-layer order kept over random layouts, extreme file values under
// the sanitizers, and the document left as it was.

#include "planning/CutBuilder.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/UIPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "planning/LayerGroup.h"
#include "planning/OrderingPass.h"

#include "CutBuilderFixtures.h"
#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"
#include "support/FakeProtocol.h"
#include "support/PathBuilders.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QProgressBar>
#include <QProgressDialog>
#include <QXmlStreamWriter>

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// The watcher recognises the rasterising stage by comparing the progress dialog's label with this
// exact text. If the two differ, nothing is recorded, and the checks on the number of passes fail.
const QString kRaster = QStringLiteral("Rasterizing vectors / images...");
// The device setting that allows one laser at a time. The tests write it through
// DeviceDefinition::setBool, and the plan reads it back through the protocol's device.
const QString kLaser2Key = QStringLiteral("Laser2_OnlyOneAtOnce");

// A driver whose streaming, minimum-power and flood-fill answers are switches.
class DeviceProtocol : public testsupport::FakeProtocol
{
public:
    // A case that sets none of these runs on a device that does not stream, has no minimum power
    // and can flood fill. Minimum powers on a line therefore come out as 0 unless a case turns
    // minPower on. The galvo switch used by the tests is inherited from the fake protocol.
    bool streaming = false;
    bool minPower = false;
    bool floodFill = true;
    bool IsStreaming() override { return streaming; }
    bool SupportsMinPower() override { return minPower; }
    bool SupportsFloodFill() override { return floodFill; }
};

// Pre-flight questions answered "continue" (and "yes"): these plans go ahead with open shapes
// on fill layers and with troubleshooting lines.
class ContinueBoxes : public testsupport::ScriptedMessageBoxes
{
public:
    // The base class still gets the call with its full text; only its answer is dropped. The plan
    // goes on whatever defaultYes asks for.
    bool showWarningMessage(const QString &title, const QString &text, bool askYesNo,
                            bool defaultYes) override
    {
        ScriptedMessageBoxes::showWarningMessage(title, text, askYesNo, defaultYes);
        return true;
    }
    // Answers 0 regardless of defaultChoice, so a three-way question cannot stop a plan or change
    // its course from one case to the next.
    int showWarningThreeChoice(const QString &title, const QString &text, const QString &first,
                               const QString &second, const QString &third, int defaultChoice) override
    {
        ScriptedMessageBoxes::showWarningThreeChoice(title, text, first, second, third, defaultChoice);
        return 0;
    }
};

struct AnsweredBoxes
{
    // Order matters here: installed is built from boxes, so boxes has to be declared first.
    // Members are destroyed in reverse, so the installation ends while the object it was given
    // still exists.
    ContinueBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
};

// One pass's layer group as it stood when rasterising began.
struct SeenGroup
{
    // Compared by address with the plan's job settings. The checks also read through this pointer,
    // so they have to run before the plan is cleared.
    CutSetting *setting = nullptr;
    bool last = false;
    QList<Shape *> shapes; // identity only: rasterising replaces and deletes most of them
    // This list and the ones for kinds, settings and open runs go parallel to shapes: entry i
    // describes shapes[i]. The values are copied at recording time because the shapes may be gone
    // when a check looks at them.
    QList<bool> fill;     // the shapes' fill flags
    QList<int> kinds;     // ShapeKind values
    QList<CutSetting *> settings; // the shapes' own settings
    QList<bool> open;     // a path with a run that does not end where it starts
    // Starts true and is only ever combined with "and", so a single wrong or missing link leaves
    // it false for the whole group.
    bool mapped = true;   // sourceOfShape and shapeOfSource agree for every plan path and image
};

// A plan that records its layer groups at the start of each pass's rasterising.
class GroupWatcher : public CutBuilder
{
public:
    // The outer index is the pass in planning order, the inner one the layer group in the plan's
    // own group order. Checks that index groups directly, such as passes[0][1], therefore also
    // test that order.
    std::vector<std::vector<SeenGroup>> passes;

protected:
    // Hooks into the plan through its progress dialog: the base class makes the dialog, and a
    // listener on its bar looks at the layer groups while the build is still running. The dialog
    // is then handed on as the base made it, so the build goes the same way as without the
    // watcher.
    std::unique_ptr<QProgressDialog> createProgressDialog(int max) override
    {
        std::unique_ptr<QProgressDialog> d = CutBuilder::createProgressDialog(max);
        QProgressDialog *raw = d.get();
        // The dialog is the context object of the connection, so the listener goes away with the
        // dialog. The lambda also holds the plan's address, which is valid because the plan is the
        // one running the build.
        QObject::connect(raw->findChild<QProgressBar *>(), &QProgressBar::valueChanged, raw,
                         [this, raw](int v) {
                             // Rasterising of pass n is taken to begin at n * kPassProgressSpan +
                             // 1000, and the remainder makes the test work for later passes as
                             // well as the first. Changing the progress steps in the plan means
                             // changing the 1000 here, or the groups are recorded at another stage
                             // or not at all.
                             if (v < 0 || raw->labelText() != kRaster
                                 || v % kPassProgressSpan != 1000)
                                 return;
                             std::vector<SeenGroup> seen;
                             for (const LayerGroup *g : std::as_const(layerGroupList)) {
                                 SeenGroup s;
                                 s.setting = g->setting;
                                 s.last = g->isLastSubLayer;
                                 s.shapes = g->shapes;
                                 for (Shape *shape : g->shapes) {
                                     const bool path = shape->kind() == ShapeKind::Path;
                                     // The kind is tested before the cast because the planner
                                     // flags belong to PathShape. For a bitmap or a group the
                                     // expression stops early and records false.
                                     s.fill.append(path
                                                   && (static_cast<PathShape *>(shape)->plannerFlags
                                                       & PathShape::rasterScanOutput));
                                     s.kinds.append(shape->kind());
                                     s.settings.append(shape->cutSetting);
                                     s.open.append(path
                                                   && !static_cast<PathShape *>(shape)->allSubpathsClosed());
                                     // Fill grouping's own group shapes are its to map.
                                     if (shape->kind() == ShapeKind::Group)
                                         continue;
                                     // value() gives null for a shape without an entry, so a
                                     // missing link counts as a mismatch. The way back is checked
                                     // too: a copy has to be the shape its own group holds for
                                     // that source, not the one another sub-layer's group holds.
                                     Shape *source = g->sourceOfShape.value(shape);
                                     s.mapped = s.mapped && source
                                                && g->shapeOfSource.value(source) == shape;
                                 }
                                 seen.push_back(s);
                             }
                             // Added once the groups are complete, also when there are none, so
                             // the size of passes is the number of passes that reached
                             // rasterising.
                             passes.push_back(seen);
                         });
        return d;
    }
};

using Layer = fixtures::PlanLayer;

// A sub-layer with just its type and on/off state chosen; the other fields keep their SubLayer
// defaults. Cases that need more change the returned value before handing it to setPasses.
SubLayer pass(int32_t type, bool on = true)
{
    SubLayer s;
    s.type = type;
    s.suboutput = on;
    return s;
}

// Replaces the whole list, including the sub-layer a fresh setting comes with. The position in the
// braces is the j later asked for in Rig::job, and sub-layers that are switched off count in it.
void setPasses(CutSetting &layer, std::initializer_list<SubLayer> passes)
{
    layer.subLayers = QList<SubLayer>(passes);
}

using Prefs = fixtures::PlanPrefs;

// The plan's document, with the few shapes these cases are made of.
struct Doc : fixtures::PlanDoc
{
    Shape *square(float x, float y, float size, CutSetting *layer)
    {
        return add(fixtures::rect(x, y, size, size), layer);
    }
    // Three points whose last differs from the first, with closing turned off. Such a shape has no
    // inside to fill, which is what the fill cases with an open outline depend on.
    Shape *open(float x, float y, CutSetting *layer)
    {
        return add(fixtures::polyline({{x, y}, {x + 8, y + 3}, {x + 2, y + 9}}, false), layer);
    }
    // An 8 x 8 picture of one grey value, 4 units wide and high by its half sizes and moved to (x,
    // y). It is small so that cases which slice or dither it stay quick.
    Shape *image(float x, float y, CutSetting *layer)
    {
        auto bitmap = std::make_unique<BitmapShape>();
        QImage pixels(8, 8, QImage::Format_Grayscale8);
        pixels.fill(90);
        bitmap->setImage(pixels, false, false, false, nullptr);
        bitmap->halfWidth = 2;
        bitmap->halfHeight = 2;
        bitmap->setTransform(Matrix2x3::fromTranslation({x, y}));
        return add(std::move(bitmap), layer);
    }
};

// Everything one planned case uses; the plan goes first so that it never outlives the rest.
struct Rig
{
    fixtures::OrderingBed bed;
    AnsweredBoxes boxes;
    // The two layers need different priorities, because job() finds a layer's settings by priority
    // alone.
    Layer layers[2] = {Layer(0, 0), Layer(1, 1)};
    Prefs prefs;
    Doc doc;
    DeviceDefinition device;
    DeviceProtocol protocol;
    // Declared last and so destroyed first, since members go in reverse order. Its job settings
    // point back to the layers above and its source map to the document's shapes; moving it up
    // would leave those pointers dangling during destruction.
    GroupWatcher plan;

    // Call it once the case has finished its setup: preferences changed in prefs.p reach the plan
    // through apply(), so a change made after this call is too late for the build.
    void build()
    {
        prefs.apply();
        protocol.setDevice(&device);
        plan.buildCuts(doc.list(), {0, 0}, &protocol, Matrix2x3());
    }
    // The job-local setting that stands for sub-layer j of document layer k.
    CutSetting *job(int k, int j) const
    {
        // The index goes by layer priority, then by the sub-layer's position in the document
        // layer. Either step gives an empty or null default when nothing is there, so nullptr
        // means the plan made no setting for that sub-layer, and several checks rely on this.
        return plan.jobSettingIndex.value(layers[k].setting.priority).value(j);
    }
    // Counts how many job settings were derived from one document layer. It shows settings made
    // twice, which job() would hide because it returns a single entry per position. Null entries
    // are passed over.
    int settingsOf(int k) const
    {
        int n = 0;
        for (const CutSetting *s : plan.jobSettings)
            n += s && s->sourceSetting == &layers[k].setting;
        return n;
    }
};

// The same flag test the watcher makes, for use on the finished output, whose shapes are still
// alive when the checks run.
bool isFill(const Shape *s)
{
    return s->kind() == ShapeKind::Path
           && (static_cast<const PathShape *>(s)->plannerFlags & PathShape::rasterScanOutput);
}

} // namespace

// Runs the whole build for a table of cases. Each case fills a fresh Rig, the loop at the end
// builds it and tests what has to hold for all plans, and the case's own check then looks at the
// recorded groups, the job settings and the output.
TEST(CutBuilderSubLayers, EdgeCasesThroughTheBuild)
{
    struct Case
    {
        const char *name;
        std::function<void(Rig &)> setUp;
        std::function<void(const Rig &)> check;
    };
    // The wanted counts follow from how often the angles come round. 8 passes of 90 degrees use 4
    // angles twice, so 2 remain; 8 of 45 and 8 of -45 make one full turn, so 1 remains; 3 of 50 do
    // not complete a turn, so 1. A step of 720 does not turn the fill at all, and both of its
    // passes stay.
    auto rotating = [](int32_t passes, float angle, bool galvo, int32_t want) {
        // The lambdas capture by value because they run long after this helper has returned;
        // references to its parameters would be dangling by then.
        return Case{"rotating fill",
                    [=](Rig &r) {
                        r.protocol.galvo = galvo;
                        SubLayer fill = pass(CutType::Fill);
                        fill.numPasses = passes;
                        fill.anglePerPass = angle;
                        fill.autoRotate = true;
                        setPasses(r.layers[0].setting, {fill});
                        r.doc.square(0, 0, 10, &r.layers[0].setting);
                    },
                    [=](const Rig &r) {
                        SCOPED_TRACE(testing::Message() << passes << " x " << angle << " galvo " << galvo);
                        ASSERT_TRUE(r.job(0, 0));
                        EXPECT_EQ(r.job(0, 0)->constMainSubLayer().numPasses, want);
                    }};
    };
    // Laser 1 is on in the three cases built from this, and want says whether laser 2 stays on
    // beside it. The limit applies to the plain device alone: a galvo or a streaming device keeps
    // both lasers.
    auto laser2 = [](bool galvo, bool streaming, bool want) {
        return Case{"both lasers on a one-at-a-time device",
                    [=](Rig &r) {
                        r.protocol.galvo = galvo;
                        r.protocol.streaming = streaming;
                        r.device.setBool(kLaser2Key, true);
                        r.layers[0].setting.mainSubLayer().enableLaser2 = true;
                        r.doc.square(0, 0, 10, &r.layers[0].setting);
                    },
                    [=](const Rig &r) {
                        SCOPED_TRACE(testing::Message() << "galvo " << galvo << " streaming " << streaming);
                        EXPECT_TRUE(r.job(0, 0)->constMainSubLayer().enableLaser1);
                        EXPECT_EQ(r.job(0, 0)->constMainSubLayer().enableLaser2, want);
                    }};
    };
    // want is the number of image sub-layers left after trimming. Two are kept only for a galvo
    // with 3D slicing; a galvo with ordinary dithering and a plain device with 3D slicing keep
    // one.
    auto image = [](bool galvo, int32_t mode, int want) {
        return Case{"image layer with two sub-layers",
                    [=](Rig &r) {
                        r.protocol.galvo = galvo;
                        CutSetting &l = r.layers[0].setting;
                        SubLayer second = pass(CutType::Image);
                        second.speed = 40;
                        SubLayer first = pass(CutType::Image);
                        // Five passes to start with, so that the later check for 1 on a sliced
                        // image shows a real reduction and not a default value.
                        first.numPasses = 5;
                        setPasses(l, {first, second});
                        l.ditherMode = mode;
                        r.doc.image(10, 10, &l);
                    },
                    [=](const Rig &r) {
                        SCOPED_TRACE(testing::Message() << "galvo " << galvo << " mode " << mode);
                        ASSERT_EQ(r.plan.passes.size(), 1u);
                        const std::vector<SeenGroup> &groups = r.plan.passes[0];
                        EXPECT_EQ(static_cast<int>(groups.size()), want) << "groups";
                        // What reaches the rasteriser: one bitmap per kept sub-layer.
                        for (const SeenGroup &g : groups) {
                            ASSERT_EQ(g.kinds.size(), 1);
                            EXPECT_EQ(g.kinds[0], ShapeKind::Bitmap);
                        }
                        // Without this the loop below would also succeed on an empty output, and a
                        // plan that lost the image would go unnoticed.
                        EXPECT_FALSE(r.plan.output.isEmpty());
                        for (const Shape *s : r.plan.output)
                            EXPECT_EQ(s->kind(), ShapeKind::Path) << "the bitmaps were rastered";
                        if (mode == DitherMode::Slice3D) {
                            EXPECT_EQ(r.job(0, 0)->constMainSubLayer().numPasses, 1);
                        }
                    }};
    };
    // The sub-layer asks for flood fill in both variants, so the job setting has to end up equal
    // to what the device supports.
    auto flood = [](bool supported) {
        return Case{"flood fill",
                    [=](Rig &r) {
                        r.protocol.floodFill = supported;
                        SubLayer fill = pass(CutType::Fill);
                        fill.floodFill = true;
                        setPasses(r.layers[0].setting, {fill});
                        r.doc.square(0, 0, 10, &r.layers[0].setting);
                    },
                    [=](const Rig &r) {
                        EXPECT_EQ(r.job(0, 0)->constMainSubLayer().floodFill, supported) << supported;
                    }};
    };

    // The document's shapes are numbered in the order a setup adds them, so doc.shapes[0] in a
    // check is the first shape added. Where a setup adds both an outline and a rectangle, swapping
    // the two lines means swapping the indices in its check.
    const Case cases[] = {
        {"Line + Fill on a closed rectangle: the rectangle and a fill copy",
         [](Rig &r) {
             setPasses(r.layers[0].setting, {pass(CutType::Line), pass(CutType::Fill)});
             r.doc.square(0, 0, 10, &r.layers[0].setting);
         },
         [](const Rig &r) {
             ASSERT_EQ(r.plan.passes.size(), 1u);
             const std::vector<SeenGroup> &g = r.plan.passes[0];
             ASSERT_EQ(g.size(), 2u);
             EXPECT_EQ(g[0].setting, r.job(0, 0));
             // The groups work with a job-local setting that points back to the document layer.
             // Device rules are applied to the job-local one, which is how the document's layer
             // stays as it is.
             EXPECT_EQ(g[0].setting->sourceSetting, &r.layers[0].setting);
             EXPECT_FALSE(g[0].last);
             ASSERT_EQ(g[0].shapes.size(), 1);
             EXPECT_FALSE(g[0].fill[0]);
             EXPECT_EQ(g[1].setting, r.job(0, 1));
             EXPECT_EQ(g[1].setting->constMainSubLayer().type, CutType::Fill);
             // The document layer has two sub-layers, but the setting made for the second one
             // holds that sub-layer alone.
             EXPECT_EQ(g[1].setting->subLayers.size(), 1);
             EXPECT_TRUE(g[1].last);
             ASSERT_EQ(g[1].shapes.size(), 1);
             EXPECT_TRUE(g[1].fill[0]);
             // Two sub-layers need two plan shapes, because each carries its own fill flag and its
             // own setting. Sharing one would let the fill pass change the line pass.
             EXPECT_NE(g[1].shapes[0], g[0].shapes[0]);
             EXPECT_TRUE(g[0].mapped && g[1].mapped);
             ASSERT_EQ(r.plan.output.size(), 2);
             for (Shape *s : r.plan.output)
                 EXPECT_EQ(r.plan.sourceOf.value(s), r.doc.shapes[0].get()) << "copies keep their source";
         }},
        {"Line + Fill on an open polyline: only the Line pass",
         [](Rig &r) {
             setPasses(r.layers[0].setting, {pass(CutType::Line), pass(CutType::Fill)});
             r.doc.open(0, 0, &r.layers[0].setting);
         },
         [](const Rig &r) {
             ASSERT_EQ(r.plan.output.size(), 1);
             EXPECT_FALSE(isFill(r.plan.output[0]));
             EXPECT_EQ(r.plan.output[0]->cutSetting, r.job(0, 0));
             // Settings for later sub-layers are made when a shape needs them. The polyline cannot
             // be filled, so position 1 stays empty in the index.
             EXPECT_EQ(r.job(0, 1), nullptr) << "no fill setting was needed";
         }},
        {"Fill + Line on an open polyline: the Line pass's setting and group, no fill flag",
         [](Rig &r) {
             setPasses(r.layers[0].setting, {pass(CutType::Fill), pass(CutType::Line)});
             // The polyline lies on a layer whose first sub-layer is a fill. It cannot stay with
             // that one, so it has to move to the setting and the group of the Line sub-layer at
             // position 1, where it meets the rectangle's outline copy.
             r.doc.open(30, 0, &r.layers[0].setting);
             r.doc.square(0, 0, 10, &r.layers[0].setting);
         },
         [](const Rig &r) {
             ASSERT_EQ(r.plan.passes.size(), 1u);
             const std::vector<SeenGroup> &g = r.plan.passes[0];
             ASSERT_EQ(g.size(), 2u);
             CutSetting *line = r.job(0, 1);
             ASSERT_TRUE(line);
             EXPECT_EQ(line->constMainSubLayer().type, CutType::Line);
             // Picks the two groups by their setting and not by position, so a wrong group order
             // shows up in the checks below as a clear failure on last and not as confused shape
             // counts.
             const SeenGroup &lineGroup = g[0].setting == line ? g[0] : g[1];
             const SeenGroup &fillGroup = g[0].setting == line ? g[1] : g[0];
             EXPECT_EQ(fillGroup.setting, r.job(0, 0));
             EXPECT_EQ(fillGroup.shapes.size(), 1) << "only the rectangle fills";
             EXPECT_TRUE(fillGroup.fill[0]);
             ASSERT_EQ(lineGroup.shapes.size(), 2) << "the polyline and the rectangle's copy";
             EXPECT_TRUE(lineGroup.last);
             for (int i = 0; i < 2; ++i)
                 EXPECT_FALSE(lineGroup.fill[i]) << i;
             // Every open outline entering the rasteriser is on the Line pass; after it, the
             // fill's scan lines are open too, so the polyline is found by its source.
             int open = 0;
             for (const SeenGroup &group : g)
                 for (int i = 0; i < group.open.size(); ++i)
                     if (group.open[i]) {
                         ++open;
                         EXPECT_EQ(group.settings[i], line);
                     }
             EXPECT_EQ(open, 1);
             // Three shapes: the polyline once on the Line pass, and the rectangle as an outline
             // and as a rastered fill.
             EXPECT_EQ(r.plan.output.size(), 3);
             int polylines = 0;
             QList<CutSetting *> rectangle;
             for (Shape *s : r.plan.output)
                 if (r.plan.sourceOf.value(s) == r.doc.shapes[0].get()) {
                     ++polylines;
                     EXPECT_EQ(s->cutSetting, line);
                     EXPECT_FALSE(isFill(s));
                 } else if (r.plan.sourceOf.value(s) == r.doc.shapes[1].get()) {
                     rectangle.append(s->cutSetting);
                 }
             EXPECT_EQ(polylines, 1);
             EXPECT_EQ(rectangle.size(), 2) << "its outline and its fill's raster";
             EXPECT_TRUE(rectangle.contains(line) && rectangle.contains(r.job(0, 0)));
         }},
        {"a disabled first sub-layer: the whole-layer setting, led by the former second",
         [](Rig &r) {
             setPasses(r.layers[0].setting, {pass(CutType::Line, false), pass(CutType::Fill)});
             r.doc.square(0, 0, 10, &r.layers[0].setting);
         },
         [](const Rig &r) {
             ASSERT_EQ(r.plan.output.size(), 1);
             // Switching off the first sub-layer does not leave position 0 empty. The setting
             // there stands for the layer as a whole, and its leading sub-layer is now the fill
             // that used to be second.
             EXPECT_EQ(r.plan.output[0]->cutSetting, r.job(0, 0));
             EXPECT_EQ(r.job(0, 0)->constMainSubLayer().type, CutType::Fill);
             EXPECT_EQ(r.settingsOf(0), 1);
             EXPECT_EQ(r.layers[0].setting.subLayers.size(), 2) << "the document layer keeps both";
         }},
        {"a clean-up sub-layer gets no copy",
         [](Rig &r) {
             SubLayer cleanup = pass(CutType::Line);
             cleanup.isCleanup = true;
             setPasses(r.layers[0].setting, {pass(CutType::Line), cleanup});
             r.doc.square(0, 0, 10, &r.layers[0].setting);
         },
         [](const Rig &r) {
             EXPECT_EQ(r.plan.output.size(), 1);
             // One setting for the layer: the clean-up sub-layer makes neither a plan shape nor a
             // job setting.
             EXPECT_EQ(r.settingsOf(0), 1);
         }},
        {"an open polyline on a layer that only fills leaves the job",
         [](Rig &r) {
             // Neither sub-layer is a Line, so the polyline has no pass to move to and is dropped.
             // The rectangle is there to show that the rest of the layer is still planned, once
             // for each of the two fills.
             setPasses(r.layers[0].setting, {pass(CutType::Fill), pass(CutType::OffsetFill)});
             r.doc.open(0, 0, &r.layers[0].setting);
             r.doc.square(20, 0, 10, &r.layers[0].setting);
         },
         [](const Rig &r) {
             ASSERT_EQ(r.plan.output.size(), 2) << "the rectangle's two passes";
             for (Shape *s : r.plan.output)
                 EXPECT_EQ(r.plan.sourceOf.value(s), r.doc.shapes[1].get());
         }},
        rotating(8, 45, true, 1),
        rotating(8, 90, true, 2),
        rotating(3, 50, true, 1),
        rotating(2, 720, true, 2),
        rotating(8, -45, true, 1),
        rotating(8, 45, false, 8), // no angle steps without a galvo: the controller repeats
        image(false, DitherMode::Slice3D, 1),
        image(true, DitherMode::Stucki, 1),
        image(true, DitherMode::Slice3D, 2),
        {"a galvo 3D-slice layer's clean-up sub-layer: no pass of its own, the stack's clean-up",
         [](Rig &r) {
             r.protocol.galvo = true;
             CutSetting &l = r.layers[0].setting;
             SubLayer slices = pass(CutType::Image);
             slices.numPasses = 4;
             SubLayer cleanup = pass(CutType::Fill); // as the layer editor adds it
             cleanup.isCleanup = true;
             // With the 4 slices above, the value 2 gives four output shapes: an image with two
             // slices, a clean-up fill, an image with the other two slices, and another fill.
             cleanup.numPasses = 2;
             setPasses(l, {slices, cleanup});
             l.ditherMode = DitherMode::Slice3D;
             r.doc.image(10, 10, &l);
         },
         [](const Rig &r) {
             ASSERT_EQ(r.plan.passes.size(), 1u);
             const std::vector<SeenGroup> &groups = r.plan.passes[0];
             ASSERT_EQ(groups.size(), 1u) << "the clean-up is no pass of its own";
             ASSERT_EQ(groups[0].kinds.size(), 1);
             EXPECT_EQ(groups[0].kinds[0], ShapeKind::Bitmap);
             // The clean-up's setting is not found through the index, which is why the loop below
             // reads the type from the output shapes themselves. Even positions are images and odd
             // ones are fills.
             EXPECT_EQ(r.job(0, 1), nullptr);
             // Slices 0-1, a clean-up, slices 2-3, a clean-up.
             ASSERT_EQ(r.plan.output.size(), 4);
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(r.plan.output[i]->cutSetting->constMainSubLayer().type,
                           i % 2 ? CutType::Fill : CutType::Image)
                     << i;
         }},
        laser2(false, false, false),
        laser2(true, false, true),
        laser2(false, true, true),
        {"a sub-layer first met in the second pass is adapted too",
         [](Rig &r) {
             // Together with the OptimizeCuts option this gives each layer a pass of its own. The
             // second layer's second sub-layer is then first met in pass two, after the settings
             // of pass one have already been adapted to the device.
             r.prefs.p.Optimize_ByLayer = 0;
             r.plan.setOption(CutBuilder::OptimizeCuts, true);
             r.device.setBool(kLaser2Key, true);
             SubLayer both = pass(CutType::Line);
             // Laser 2 and both minimum powers are values this device does not accept: the
             // one-at-a-time setting is on and minimum power is not supported. If later settings
             // skipped the device rules, these would arrive in the job unchanged.
             both.enableLaser2 = true;
             both.minPower = 15;
             both.minPower2 = 12;
             setPasses(r.layers[1].setting, {pass(CutType::Line), both});
             r.doc.square(0, 0, 10, &r.layers[0].setting);
             r.doc.square(20, 0, 10, &r.layers[1].setting);
         },
         [](const Rig &r) {
             ASSERT_EQ(r.plan.passes.size(), 2u);
             CutSetting *later = r.job(1, 1);
             ASSERT_TRUE(later);
             bool madeInSecond = false;
             // The later setting has to appear in the second pass and, by the next loop, not in
             // the first. Without both checks the case could succeed with a setting made early,
             // which would test nothing new.
             for (const SeenGroup &g : r.plan.passes[1])
                 madeInSecond |= g.setting == later;
             for (const SeenGroup &g : r.plan.passes[0])
                 EXPECT_NE(g.setting, later);
             EXPECT_TRUE(madeInSecond);
             EXPECT_TRUE(later->constMainSubLayer().enableLaser1);
             EXPECT_FALSE(later->constMainSubLayer().enableLaser2);
             EXPECT_EQ(later->constMainSubLayer().minPower, 0.0f);
             EXPECT_EQ(later->constMainSubLayer().minPower2, 0.0f);
         }},
        {"a disabled middle sub-layer: later passes use the first pass's settings",
         [](Rig &r) {
             // Ordering by priority, together with the cut orders 0 and 1 on the two rectangles,
             // splits a single layer into two passes. The second pass meets sub-layers for which
             // settings already exist.
             r.prefs.p.Optimize_ByPriority = 0;
             r.plan.setOption(CutBuilder::OptimizeCuts, true);
             SubLayer third = pass(CutType::Line);
             third.speed = 7;
             setPasses(r.layers[0].setting, {pass(CutType::Line), pass(CutType::Line, false), third});
             r.doc.square(0, 0, 10, &r.layers[0].setting)->cutOrder = 0;
             r.doc.square(20, 0, 10, &r.layers[0].setting)->cutOrder = 1;
         },
         [](const Rig &r) {
             ASSERT_EQ(r.plan.passes.size(), 2u);
             // Two sub-layers in two passes could wrongly give four settings. Expecting 2 shows
             // that the second pass found the ones of the first by their position in the document
             // list, where the disabled sub-layer still takes position 1.
             EXPECT_EQ(r.settingsOf(0), 2) << "the layer and its third sub-layer, once";
             CutSetting *third = r.job(0, 2);
             ASSERT_TRUE(third);
             EXPECT_EQ(r.job(0, 1), nullptr);
             for (const std::vector<SeenGroup> &groups : r.plan.passes) {
                 ASSERT_EQ(groups.size(), 2u);
                 EXPECT_FALSE(groups[0].last);
                 EXPECT_EQ(groups[1].setting, third);
                 EXPECT_TRUE(groups[1].last);
             }
             EXPECT_EQ(third->constMainSubLayer().speed, 7.0f);
             // Two rectangles with two enabled sub-layers each.
             EXPECT_EQ(r.plan.output.size(), 4);
         }},
        flood(false),
        flood(true),
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the Rig exists and compared after its block has ended, so the document's
        // shapes are gone too and any difference is a shape nobody deleted.
        const int live = Shape::liveShapeCount;
        {
            Rig r;
            c.setUp(r);
            r.build();
            ASSERT_FALSE(r.plan.cancelled);
            for (Shape *s : r.plan.output) {
                ASSERT_TRUE(s && s->cutSetting);
                // Whatever the layer held, a shape in the output points to a setting with exactly
                // one sub-layer, so the stages after planning do not have to choose between
                // several.
                EXPECT_EQ(s->cutSetting->subLayers.size(), 1);
            }
            for (const auto &groups : r.plan.passes)
                for (const SeenGroup &g : groups)
                    EXPECT_TRUE(g.mapped);
            // Case checks are functions of their own. An ASSERT that fails inside one returns from
            // that function alone, so the plan is still cleared and the leak test still runs.
            c.check(r);
            // Clearing here, while the layers and the document still exist, is part of what the
            // leak count tests.
            r.plan.clear();
        }
        EXPECT_EQ(Shape::liveShapeCount, live) << "no plan shape leaked";
    }
}

// Calls adaptToDevice directly on one hand-made job setting, without shapes or passes. Each row
// changes the setting, names a device and checks the result, so a failing row points at one rule
// and not at the whole build.
TEST(CutBuilderSubLayers, DeviceRulesBeforeAndAfter)
{
    enum Kind { Plain, Galvo, Streaming };
    // The table fills this by position, so {Plain, false, false, true, true} means no simple mode,
    // no minimum power, flood fill supported and one laser at a time. Left-out members take the
    // defaults below. A new member belongs at the end, or the existing rows shift their meaning.
    struct Device
    {
        Kind kind = Plain;
        bool simple = false;
        bool minPower = false;
        bool floodFill = true;
        bool laser2Alone = false;
        bool tabs = false; // the layer has tabs in the document
    };
    struct Case
    {
        const char *name;
        Device device;
        std::function<void(CutSetting &)> before;
        std::function<void(const CutSetting &)> after;
    };
    auto image = [](int32_t mode) {
        return [mode](CutSetting &s) {
            s.mainSubLayer().type = CutType::Image;
            s.ditherMode = mode;
        };
    };
    // The return type is written out because a lambda would otherwise return a copy of the
    // sub-layer.
    auto main = [](const CutSetting &s) -> const SubLayer & { return s.constMainSubLayer(); };
    // Runs a first and b second, so a row can start from an image setting and then change a field
    // of it. Both are captured by value, since the arguments are gone when the row is finally run.
    auto with = [](std::function<void(CutSetting &)> a, std::function<void(CutSetting &)> b) {
        return [a, b](CutSetting &s) {
            a(s);
            b(s);
        };
    };
    auto dotCorrection = [](CutSetting &s) { s.mainSubLayer().useDotCorrection = true; };

    // Most rules come in pairs, one row where the value has to change and one where it has to
    // stay. Dot correction, for example, goes on a plain line but stays on a galvo line, and on a
    // plain device it stays on a dithered image but goes on a grayscale one. When a rule changes,
    // look for both rows.
    const Case cases[] = {
        {"laser 2 off on a one-at-a-time device", {Plain, false, false, true, true},
         [](CutSetting &s) { s.mainSubLayer().enableLaser2 = true; },
         [&](const CutSetting &s) { EXPECT_TRUE(main(s).enableLaser1); EXPECT_FALSE(main(s).enableLaser2); }},
        {"laser 2 alone is kept", {Plain, false, false, true, true},
         [](CutSetting &s) { s.mainSubLayer().enableLaser1 = false; s.mainSubLayer().enableLaser2 = true; },
         [&](const CutSetting &s) { EXPECT_FALSE(main(s).enableLaser1); EXPECT_TRUE(main(s).enableLaser2); }},
        {"galvo does not read the one-at-a-time setting", {Galvo, false, false, true, true},
         [](CutSetting &s) { s.mainSubLayer().enableLaser2 = true; },
         [&](const CutSetting &s) { EXPECT_TRUE(main(s).enableLaser2); }},
        {"streaming does not read it either", {Streaming, false, false, true, true},
         [](CutSetting &s) { s.mainSubLayer().enableLaser2 = true; },
         [&](const CutSetting &s) { EXPECT_TRUE(main(s).enableLaser2); }},
        {"dot correction: plain Line off", {Plain}, dotCorrection,
         [&](const CutSetting &s) { EXPECT_FALSE(main(s).useDotCorrection); }},
        {"dot correction: plain dithered image kept", {Plain}, with(image(DitherMode::Stucki), dotCorrection),
         [&](const CutSetting &s) { EXPECT_TRUE(main(s).useDotCorrection); }},
        {"dot correction: plain grayscale image off", {Plain}, with(image(DitherMode::Grayscale), dotCorrection),
         [&](const CutSetting &s) { EXPECT_FALSE(main(s).useDotCorrection); }},
        {"dot correction: galvo Line kept", {Galvo}, dotCorrection,
         [&](const CutSetting &s) { EXPECT_TRUE(main(s).useDotCorrection); }},
        {"dot correction: galvo dot-mode image off", {Galvo}, with(image(DitherMode::DotMode), dotCorrection),
         [&](const CutSetting &s) { EXPECT_FALSE(main(s).useDotCorrection); }},
        {"dot correction: galvo grayscale image off", {Galvo}, with(image(DitherMode::Grayscale), dotCorrection),
         [&](const CutSetting &s) { EXPECT_FALSE(main(s).useDotCorrection); }},
        {"dot mode: galvo Line off", {Galvo}, [](CutSetting &s) { s.mainSubLayer().dotMode = true; },
         [&](const CutSetting &s) { EXPECT_FALSE(main(s).dotMode); }},
        {"dot mode: plain Line kept", {Plain}, [](CutSetting &s) { s.mainSubLayer().dotMode = true; },
         [&](const CutSetting &s) { EXPECT_TRUE(main(s).dotMode); }},
        {"scanOpt: grayscale image individual", {Plain}, image(DitherMode::Grayscale),
         [&](const CutSetting &s) { EXPECT_EQ(main(s).scanOpt, ScanOpt::Individual); }},
        {"scanOpt: dot-mode image individual", {Galvo}, image(DitherMode::DotMode),
         [&](const CutSetting &s) { EXPECT_EQ(main(s).scanOpt, ScanOpt::Individual); }},
        {"scanOpt: dithered image kept", {Plain}, image(DitherMode::Jarvis),
         [&](const CutSetting &s) { EXPECT_EQ(main(s).scanOpt, ScanOpt::MergeAll); }},
        {"overcut off where the layer has tabs", {Plain, false, false, true, false, true},
         [](CutSetting &s) { s.mainSubLayer().overcut = 1.5f; },
         [&](const CutSetting &s) { EXPECT_EQ(main(s).overcut, 0.0f); }},
        {"overcut kept without tabs", {Plain},
         [](CutSetting &s) { s.mainSubLayer().overcut = 1.5f; },
         [&](const CutSetting &s) { EXPECT_EQ(main(s).overcut, 1.5f); }},
        {"simple mode: beginner values", {Plain, true},
         [](CutSetting &s) {
             // Five values a beginner does not see, set to something else so that a reset is
             // visible. The frequency is not merely limited: 5000 becomes the fixed 20000.
             s.mainSubLayer().kerf = 0.2f;
             s.mainSubLayer().overcut = 1.5f;
             s.mainSubLayer().frequency = 5000;
             s.globalRepeat = 3;
             s.tabs.tabsEnabled = true;
         },
         [&](const CutSetting &s) {
             EXPECT_EQ(main(s).kerf, 0.0f);
             EXPECT_EQ(main(s).overcut, 0.0f);
             EXPECT_EQ(main(s).frequency, 20000);
             EXPECT_EQ(s.globalRepeat, 1);
             EXPECT_FALSE(s.tabs.tabsEnabled);
         }},
        {"simple mode on a galvo keeps its frequency and repeats", {Galvo, true},
         [](CutSetting &s) {
             // The same starting values as in the row above, but on a galvo, where simple mode
             // leaves these two alone.
             s.mainSubLayer().frequency = 5000;
             s.globalRepeat = 3;
         },
         [&](const CutSetting &s) {
             EXPECT_EQ(main(s).frequency, 5000);
             EXPECT_EQ(s.globalRepeat, 3);
         }},
        {"minimum powers 0 without device support", {Plain},
         [](CutSetting &s) { s.mainSubLayer().minPower = 10; s.mainSubLayer().minPower2 = 11; },
         [&](const CutSetting &s) { EXPECT_EQ(main(s).minPower, 0.0f); EXPECT_EQ(main(s).minPower2, 0.0f); }},
        {"minimum powers kept with device support", {Plain, false, true},
         [](CutSetting &s) { s.mainSubLayer().minPower = 10; },
         [&](const CutSetting &s) { EXPECT_EQ(main(s).minPower, 10.0f); }},
        {"minimum powers kept on images", {Plain}, with(image(DitherMode::Stucki), [](CutSetting &s) { s.mainSubLayer().minPower = 10; }),
         [&](const CutSetting &s) { EXPECT_EQ(main(s).minPower, 10.0f); }},
        {"anglePerPass 0 off a galvo", {Streaming},
         [](CutSetting &s) { s.mainSubLayer().type = CutType::Fill; s.mainSubLayer().anglePerPass = 45; },
         [&](const CutSetting &s) { EXPECT_EQ(main(s).anglePerPass, 0.0f); }},
        {"anglePerPass kept on a galvo", {Galvo},
         [](CutSetting &s) { s.mainSubLayer().type = CutType::Fill; s.mainSubLayer().anglePerPass = 45; },
         [&](const CutSetting &s) { EXPECT_EQ(main(s).anglePerPass, 45.0f); }},
        {"a layer without Line drops the line options", {Plain},
         [](CutSetting &s) {
             // Line options are set on a fill, where they mean nothing. Each gets a value
             // different from the one expected afterwards, so a field the rule forgets shows up
             // here.
             SubLayer &m = s.mainSubLayer();
             m.type = CutType::Fill;
             m.perforate = m.dotMode = m.leadIn = m.leadOut = true;
             m.enableCutThroughStart = m.enableCutThroughEnd = true;
             m.throughPower = m.throughPower2 = 50;
             m.startDelay = m.endDelay = 3;
             // Both tab sets start as not manual, and both have to be manual afterwards because
             // the layer has no Line. The Line row further down expects this of the first set
             // only.
             s.tabs.manualTabs = s.tabs2.manualTabs = false;
         },
         [&](const CutSetting &s) {
             const SubLayer &m = main(s);
             EXPECT_FALSE(m.perforate || m.dotMode || m.leadIn || m.leadOut);
             EXPECT_FALSE(m.enableCutThroughStart || m.enableCutThroughEnd);
             EXPECT_EQ(m.throughPower, 0.0f);
             EXPECT_EQ(m.throughPower2, 0.0f);
             EXPECT_EQ(m.startDelay, 0.0f);
             EXPECT_EQ(m.endDelay, 0.0f);
             // The fill was never given a scan option, so this is the default surviving; the
             // offset fill row below shows the one fill type that changes it.
             EXPECT_EQ(m.scanOpt, ScanOpt::MergeAll) << "only an offset fill goes individual";
             EXPECT_TRUE(s.tabs.manualTabs && s.tabs2.manualTabs);
         }},
        {"a dot-mode image keeps its delays", {Galvo},
         with(image(DitherMode::DotMode), [](CutSetting &s) { s.mainSubLayer().startDelay = s.mainSubLayer().endDelay = 3; }),
         [&](const CutSetting &s) { EXPECT_EQ(main(s).startDelay, 3.0f); EXPECT_EQ(main(s).endDelay, 3.0f); }},
        {"an offset fill scans individually", {Plain},
         [](CutSetting &s) { s.mainSubLayer().type = CutType::OffsetFill; },
         [&](const CutSetting &s) { EXPECT_EQ(main(s).scanOpt, ScanOpt::Individual); }},
        {"a Line layer keeps its line options; only the first tab set goes manual", {Plain},
         [](CutSetting &s) {
             // The counterpart of the row without Line: lead-in and start delay stay, and the
             // second tab set is left as it was.
             s.mainSubLayer().leadIn = true;
             s.mainSubLayer().startDelay = 3;
             s.tabs.manualTabs = s.tabs2.manualTabs = false;
         },
         [&](const CutSetting &s) {
             EXPECT_TRUE(main(s).leadIn);
             EXPECT_EQ(main(s).startDelay, 3.0f);
             EXPECT_TRUE(s.tabs.manualTabs);
             EXPECT_FALSE(s.tabs2.manualTabs);
         }},
        {"flood fill off without device support", {Plain, false, false, false},
         [](CutSetting &s) { s.mainSubLayer().type = CutType::Fill; s.mainSubLayer().floodFill = true; },
         [&](const CutSetting &s) { EXPECT_FALSE(main(s).floodFill); }},
        {"flood fill of a legacy fill+line pass off too", {Plain, false, false, false},
         [](CutSetting &s) { s.mainSubLayer().type = CutType::LegacyScanCut; s.mainSubLayer().floodFill = true; },
         [&](const CutSetting &s) { EXPECT_FALSE(main(s).floodFill); }},
        {"flood fill kept with device support", {Plain},
         [](CutSetting &s) { s.mainSubLayer().type = CutType::Fill; s.mainSubLayer().floodFill = true; },
         [&](const CutSetting &s) { EXPECT_TRUE(main(s).floodFill); }},
        {"PPI off on an image", {Plain}, with(image(DitherMode::Stucki), [](CutSetting &s) { s.mainSubLayer().enablePPI = true; }),
         [&](const CutSetting &s) { EXPECT_FALSE(main(s).enablePPI); }},
        {"PPI kept on a fill", {Plain},
         [](CutSetting &s) { s.mainSubLayer().type = CutType::Fill; s.mainSubLayer().enablePPI = true; },
         [&](const CutSetting &s) { EXPECT_TRUE(main(s).enablePPI); }},
        {"PPI kept on a line", {Plain}, [](CutSetting &s) { s.mainSubLayer().enablePPI = true; },
         [&](const CutSetting &s) { EXPECT_TRUE(main(s).enablePPI); }},
        {"disabled sub-layers dropped, the first kept one leads", {Plain},
         [](CutSetting &s) {
             // Positions 0 and 2 are off, so the list shrinks from four to two. Order is kept: the
             // fill moves up to lead and the offset fill follows.
             setPasses(s, {pass(CutType::Line, false), pass(CutType::Fill), pass(CutType::Line, false),
                           pass(CutType::OffsetFill)});
         },
         [&](const CutSetting &s) {
             ASSERT_EQ(s.subLayers.size(), 2);
             EXPECT_EQ(s.subLayers[0].type, CutType::Fill);
             EXPECT_EQ(s.subLayers[1].type, CutType::OffsetFill);
         }},
        {"a setting with every sub-layer off keeps one", {Plain},
         [](CutSetting &s) { setPasses(s, {pass(CutType::Fill, false), pass(CutType::Line, false)}); },
         [&](const CutSetting &s) {
             // Dropping all disabled sub-layers would leave an empty list, and a setting needs a
             // main sub-layer. The first one stays although it is switched off.
             ASSERT_EQ(s.subLayers.size(), 1);
             EXPECT_EQ(s.subLayers[0].type, CutType::Fill);
         }},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Simple mode is a global preference and not a part of the plan, so it is set for the row
        // and turned off again at the end of the loop. Otherwise it would carry over into the next
        // row and into later tests.
        DocumentPrefs::setSimpleMode(c.device.simple);
        DeviceDefinition device;
        device.setBool(kLaser2Key, c.device.laser2Alone);
        DeviceProtocol protocol;
        protocol.setDevice(&device);
        protocol.galvo = c.device.kind == Galvo;
        protocol.streaming = c.device.kind == Streaming;
        protocol.minPower = c.device.minPower;
        protocol.floodFill = c.device.floodFill;

        // Declared before the plan so that it is still there when the plan is destroyed; the job
        // setting and the tab map both hold its address.
        CutSetting documentLayer;
        CutBuilder plan;
        // Made on the heap and handed to the plan through jobSettings. The test does not delete
        // it.
        auto *job = new CutSetting;
        job->sourceSetting = &documentLayer;
        c.before(*job);
        // Null entries on both sides check that adapting skips and removes them and still leaves
        // the real setting at the front of the list.
        plan.jobSettings = {nullptr, job, nullptr};
        // The key is the document layer and not the job setting, because tabs belong to the
        // document's shapes. The answer is put in by hand here; LayerTabsFromTheDocument tests how
        // it is found.
        plan.layerHasTabs.insert(&documentLayer, c.device.tabs);
        plan.adaptToDevice(&protocol);
        ASSERT_EQ(plan.jobSettings, QList<CutSetting *>{job}) << "null entries removed";
        c.after(*job);
        DocumentPrefs::setSimpleMode(false);
    }
}

// Three Line sub-layers on each of two layers, random shapes and travel options: within each
// pass (one per layer) every shape of sub-layer k is cut before any of sub-layer k + 1.
TEST(CutBuilderSubLayers, SubLayersCutInOrderOverRandomLayouts)
{
    // A fixed seed makes a failing layout come back on the next run, and the trace gives its
    // number. The draws depend on one another in sequence, so adding or removing one changes all
    // the layouts after it.
    std::mt19937 rng(43);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    // Gives 0 to n - 1, so pick(2) serves as a coin toss.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    constexpr int kLayouts = 25;
    for (int layout = 0; layout < kLayouts; ++layout) {
        SCOPED_TRACE(layout);
        Rig r;
        for (Layer &l : r.layers) {
            SubLayer a = pass(CutType::Line), b = pass(CutType::Line), c = pass(CutType::Line);
            // Speeds of 10, 20 and 30 mark the sub-layers, so the last check can tell from the
            // speed alone whether a setting carries the right one.
            a.speed = 10;
            b.speed = 20;
            c.speed = 30;
            setPasses(l.setting, {a, b, c});
        }
        r.prefs.p.Optimize_ByLayer = 0;
        r.prefs.p.Optimize_ReduceTravel = true;
        // These options let the optimiser reorder and reverse shapes freely, which is exactly what
        // must not move a shape out of its sub-layer. Travel reduction is on in all layouts so
        // that there is a reason to reorder.
        r.prefs.p.Optimize_InnerToOuter = pick(2);
        r.prefs.p.Optimize_AllowReverse = pick(2);
        r.prefs.p.Optimize_ChooseCorners = pick(2);
        r.plan.setOption(CutBuilder::OptimizeCuts, true);
        r.plan.setOption(CutBuilder::InnerToOuter, pick(2));
        const int count = 3 + pick(12);
        for (int i = 0; i < count; ++i) {
            CutSetting *layer = &r.layers[pick(2)].setting;
            if (pick(3) == 0)
                r.doc.open(uni(0, 300), uni(0, 200), layer);
            else
                r.doc.square(uni(0, 300), uni(0, 200), uni(1, 40), layer);
        }
        r.build();
        ASSERT_FALSE(r.plan.cancelled);
        // Three Line sub-layers cut open and closed shapes alike, so 3 shapes give 9 in the output
        // and 14 give 42.
        ASSERT_EQ(r.plan.output.size(), 3 * count);
        // Comparing neighbours is enough: if no step goes down, the whole list is in order.
        // Sub-layers are compared only within one layer, since the count starts again at 0 when
        // the next layer begins.
        for (qsizetype i = 1; i < r.plan.output.size(); ++i) {
            const CutSetting *a = r.plan.output[i - 1]->cutSetting;
            const CutSetting *b = r.plan.output[i]->cutSetting;
            ASSERT_LE(a->priority, b->priority) << i << ": one pass per layer, in layer order";
            if (a->priority == b->priority) {
                ASSERT_LE(a->sourceSubLayer, b->sourceSubLayer) << i;
            }
            // Sub-layer 0 has to run at 10, 1 at 20 and 2 at 30. This catches a setting in the
            // right place that carries another sub-layer's values.
            EXPECT_EQ(b->constMainSubLayer().speed, 10.0f * (b->sourceSubLayer + 1));
        }
    }
}

// Random documents whose sub-layers hold the extremes files can hold, planned, cleared and
// planned again under the sanitizers.
TEST(CutBuilderSubLayers, ExtremeSubLayerValuesUnderSanitizers)
{
    fixtures::OrderingBed bed;
    AnsweredBoxes boxes;
    std::mt19937 rng(20261243);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // INT_MIN is the awkward one: it has no positive counterpart in 32 bits, so negating it or
    // taking its absolute value overflows. The list also serves for repeats, cut orders and a
    // layer number.
    const int32_t passCounts[] = {INT_MIN, -7, -1, 0, 1, 2, 3, 8};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Chosen for the arithmetic of a turning fill. Zero and full turns give no new angle, 1e-6
    // needs 360 million steps for one turn, 1e30 does not fit an integer, and NaN makes ordinary
    // comparisons false. Converting the last kinds to an integer without a range check is
    // undefined behaviour.
    const float angles[] = {0.0f, 45.0f, -45.0f, 360.0f, 720.0f, -1080.0f, 1e-6f, 1e30f, -1e30f, nan, inf};
    const int32_t types[] = {CutType::Line, CutType::Fill, CutType::OffsetFill, CutType::LegacyScanCut,
                             CutType::Image, CutType::Tool, -1, 99};
    const int32_t modes[] = {DitherMode::Stucki, DitherMode::Grayscale, DitherMode::Slice3D,
                             DitherMode::DotMode, -5, 1000};
    constexpr int kDocuments = 40;
    int builds = 0;
    QElapsedTimer timer;
    timer.start();
    for (int d = 0; d < kDocuments; ++d) {
        SCOPED_TRACE(d);
        // The middle layer's first number is drawn from the extremes, so it can be negative or
        // equal to the 0 or 2 of its neighbours. Planning has to cope with layers that share a
        // number.
        Layer layers[3] = {Layer(0, 0), Layer(passCounts[pick(8)], 1), Layer(2, 2)};
        for (Layer &l : layers) {
            QList<SubLayer> subs;
            // The limit is drawn again at each turn of the loop. One sub-layer is certain, since 0
            // is below any limit; a second follows in 3 of 4 cases, a third in 2 of 4, a fourth in
            // 1 of 4, and a fifth is impossible. Short lists are therefore the more common ones.
            for (int k = 0; k < 1 + pick(4); ++k) {
                SubLayer s = pass(types[pick(8)], pick(4) != 0);
                s.numPasses = passCounts[pick(8)];
                s.angle = angles[pick(11)];
                s.anglePerPass = angles[pick(11)];
                s.autoRotate = pick(2);
                // Speed, kerf and interval are set to exactly zero now and then, because a random
                // float would hardly ever hit it and a division by one of them would go untested.
                s.speed = pick(3) == 0 ? 0.0f : uni(1, 500);
                s.kerf = pick(3) == 0 ? 0.0f : uni(-1, 1);
                s.interval = pick(4) == 0 ? 0.0f : uni(0.05f, 2);
                s.isCleanup = pick(4) == 0;
                s.enableLaser2 = pick(2);
                s.floodFill = pick(2);
                s.minPower = uni(-10, 110);
                s.overcut = pick(2) ? 0.0f : uni(-1, 5);
                subs.append(s);
            }
            l.setting.subLayers = subs;
            l.setting.ditherMode = modes[pick(6)];
            l.setting.globalRepeat = passCounts[pick(8)];
        }
        Prefs prefs;
        // Gives -1, 0 or 1, so documents are planned with different pass orders or with none
        // chosen.
        prefs.p.Optimize_ByLayer = pick(3) - 1;
        prefs.p.Optimize_ByPriority = pick(3) - 1;
        prefs.p.Optimize_ReduceTravel = pick(2);
        prefs.p.Optimize_InnerToOuter = pick(2);
        prefs.apply();
        DocumentPrefs::setSimpleMode(pick(4) == 0);

        Doc doc;
        const int count = 1 + pick(15);
        for (int i = 0; i < count; ++i) {
            CutSetting *layer = &layers[pick(3)].setting;
            Shape *s = nullptr;
            switch (pick(4)) {
            case 0: s = doc.open(uni(-20, 400), uni(-20, 300), layer); break;
            case 1: s = doc.image(uni(0, 300), uni(0, 200), layer); break;
            case 2: {
                // A group's children carry their own layer, set here by hand because add() is
                // given the group alone. The number of children is redrawn in the loop like the
                // sub-layers above and lies between 1 and 3.
                auto g = std::make_unique<GroupShape>();
                for (int k = 0; k < 1 + pick(3); ++k) {
                    std::unique_ptr<PathShape> child = fixtures::rect(uni(0, 300), uni(0, 200), uni(0.5f, 20), uni(0.5f, 20));
                    child->cutSetting = layer;
                    // release() hands the child over to the group; keeping the unique_ptr as owner
                    // would delete it a second time.
                    g->addChild(child.release(), false);
                }
                s = doc.add(std::move(g), layer);
                break;
            }
            default: s = doc.square(uni(-20, 400), uni(-20, 300), uni(0.001f, 60), layer); break;
            }
            // Cut orders come from the extremes too, so sorting or splitting by them meets
            // negative and equal values.
            s->cutOrder = passCounts[pick(8)];
        }

        DeviceDefinition device;
        device.setBool(kLaser2Key, pick(2));
        DeviceProtocol protocol;
        protocol.setDevice(&device);
        // Drawn independently, so a device can be galvo and streaming at once, a mix the table of
        // device rules does not contain.
        protocol.galvo = pick(2);
        protocol.streaming = pick(2);
        protocol.minPower = pick(2);
        protocol.floodFill = pick(2);
        {
            // The block ends the plan while the document, the layers and the protocol it refers to
            // are still alive.
            CutBuilder plan;
            plan.setOption(CutBuilder::OptimizeCuts, pick(3) != 0);
            // The second round builds on a cleared plan, so anything clear() leaves behind, such
            // as a stale setting or map entry, meets the sanitizers there.
            for (int round = 0; round < 2; ++round) {
                plan.buildCuts(doc.list(), {0, 0}, &protocol, Matrix2x3());
                ++builds;
                ASSERT_FALSE(plan.cancelled);
                for (int i = 0; i < plan.output.size(); ++i) {
                    ASSERT_TRUE(plan.output[i] && plan.output[i]->cutSetting);
                    // indexOf finds the first place a shape occurs, so a shape listed twice fails
                    // at its second place.
                    EXPECT_EQ(plan.output.indexOf(plan.output[i]), i) << "each shape once";
                    EXPECT_EQ(plan.output[i]->cutSetting->subLayers.size(), 1);
                }
                plan.clear();
            }
            // A third build without clear(), so that destroying a full plan is tested as well.
            // With 40 documents this makes 120 builds.
            plan.buildCuts(doc.list(), {0, 0}, &protocol, Matrix2x3());
            ++builds;
        }
        DocumentPrefs::setSimpleMode(false);
    }
    std::printf("[ random ] %d documents, %d builds in %lld ms\n", kDocuments, builds,
                static_cast<long long>(timer.elapsed()));
}

// Planning reads the document's layers, sub-layers and shapes and changes none of them.
TEST(CutBuilderSubLayers, DocumentUntouched)
{
    fixtures::OrderingBed bed;
    AnsweredBoxes boxes;
    // Writes the document's layers as XML so that two states can be compared byte for byte. The
    // comparison covers what writeXml writes; a field it leaves out would not be noticed.
    auto layersXml = [] {
        QByteArray xml;
        QBuffer buffer(&xml);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&buffer);
        for (CutSetting *layer : testsupport::DocumentSnapshot::allLayers())
            layer->writeXml(&writer);
        return xml;
    };
    // Four combinations, because galvo and simple mode switch different rules on and off, and each
    // rule is a chance to write to the document by mistake.
    for (bool galvo : {false, true}) {
        for (bool simple : {false, true}) {
            SCOPED_TRACE(testing::Message() << "galvo " << galvo << " simple " << simple);
            undoscene::Scene scene;
            // The scene's layers 1 to 5, given sub-layers every stage has work on.
            SubLayer line = pass(CutType::Line);
            // These values are ones a device rule changes in the job: laser 2, minimum power,
            // overcut and dot mode. If a rule worked on the document's sub-layer instead of the
            // copy, the XML would differ.
            line.enableLaser2 = true;
            line.minPower = 12;
            line.overcut = 1;
            line.dotMode = true;
            SubLayer fill = pass(CutType::Fill);
            // On a galvo, 8 passes of 45 degrees are reduced to 1 in the job, so the document's 8
            // would visibly change if the count were written back.
            fill.numPasses = 8;
            fill.anglePerPass = 45;
            fill.floodFill = true;
            fill.leadIn = true;
            setPasses(*cutSettingAt(1, false), {line, fill, pass(CutType::Line, false)});
            setPasses(*cutSettingAt(2, false), {pass(CutType::Fill, false), fill, line});
            SubLayer picture = pass(CutType::Image);
            picture.useDotCorrection = true;
            // Two equal image sub-layers with 3D slicing: the plain device trims the second and
            // the galvo keeps both, so both paths are run against the document's list.
            setPasses(*cutSettingAt(4, true), {picture, picture});
            cutSettingAt(4, true)->ditherMode = DitherMode::Slice3D;
            setPasses(*cutSettingAt(5, false), {fill, line});
            // Planning turns manual tabs on in its own copy, so starting from false makes a write
            // to the document visible.
            cutSettingAt(5, false)->tabs.manualTabs = false;
            PathShape *open = fixtures::polyline({{0, 0}, {30, 5}, {10, 20}}, false).release();
            open->cutSetting = cutSettingAt(2, false);
            scene.doc.addShape(open, true);

            // Switched before the snapshots are taken, so that anything the mode itself changes is
            // not blamed on the planning.
            DocumentPrefs::setSimpleMode(simple);
            const testsupport::DocumentSnapshot shapes = testsupport::DocumentSnapshot::of(scene.doc);
            const QByteArray layers = layersXml();

            DeviceDefinition device;
            device.setBool(kLaser2Key, true);
            DeviceProtocol protocol;
            protocol.setDevice(&device);
            protocol.galvo = galvo;
            // The fill sub-layers ask for flood fill, and refusing it here gives that rule work to
            // do in all four combinations.
            protocol.floodFill = false;
            Prefs prefs;
            prefs.p.Optimize_ByLayer = 0;
            prefs.apply();
            CutBuilder plan;
            plan.setOption(CutBuilder::OptimizeCuts, true);
            plan.buildCuts(undoscene::topLevel(scene.doc), {0, 0}, &protocol, Matrix2x3());
            ASSERT_FALSE(plan.cancelled);
            // Makes sure that the plan did real work; an empty plan would leave the document
            // untouched too.
            EXPECT_GT(plan.output.size(), 5);
            EXPECT_EQ(testsupport::DocumentSnapshot::of(scene.doc), shapes);
            EXPECT_EQ(layersXml(), layers);
            plan.clear();
            DocumentPrefs::setSimpleMode(false);
        }
    }
}

// Which used layers have tabs is read from the open document's shapes, and only outside the
// simple mode; a layer without document shapes gets no answer.
TEST(CutBuilderSubLayers, LayerTabsFromTheDocument)
{
    for (bool simple : {false, true}) {
        SCOPED_TRACE(simple);
        undoscene::Scene scene;
        CutSetting *tabbed = cutSettingAt(3, false);
        tabbed->mainSubLayer().tabsEnabled = true;
        tabbed->tabs.manualTabs = true;
        // The tab point sits on a shape, while the two lines above switch tabs on for the layer.
        // The shape has to be on the same layer for the two to meet.
        scene.crop->setTabPoints({Point2(2.0f, 0.0f)}, true); // on layer 3
        CutSetting *plain = cutSettingAt(5, false);
        CutSetting *empty = cutSettingAt(7, false);
        // Both assertions guard the test's own assumptions about the scene. If its layers were
        // rearranged, the answers below would be right or wrong for other reasons.
        ASSERT_FALSE(scene.doc.shapesUsingCutSetting(plain->paletteEntry).isEmpty());
        ASSERT_TRUE(scene.doc.shapesUsingCutSetting(empty->paletteEntry).isEmpty());
        DocumentPrefs::setSimpleMode(simple);
        DeviceProtocol protocol;
        CutBuilder plan;
        // Tab answers are worked out for the layers listed here. The empty layer is listed without
        // a job setting, so its missing answer comes from having no shapes and not from being left
        // out.
        plan.usedSettings = {tabbed, plain, empty};
        for (CutSetting *source : {tabbed, plain}) {
            auto *job = new CutSetting;
            job->sourceSetting = source;
            // Both jobs start with the same overcut, so a difference afterwards can come only from
            // the tab answer of their layers.
            job->mainSubLayer().overcut = 2.0f;
            plan.jobSettings.append(job);
        }
        plan.adaptToDevice(&protocol);
        // Reset before the checks, as the global mode is needed only during adaptToDevice.
        DocumentPrefs::setSimpleMode(false);
        if (simple) {
            EXPECT_TRUE(plan.layerHasTabs.isEmpty());
            continue;
        }
        // The fallback is the opposite of the expected answer, here and in the next line, so a
        // missing entry fails as surely as a wrong one.
        EXPECT_EQ(plan.layerHasTabs.value(tabbed, false), true);
        EXPECT_EQ(plan.layerHasTabs.value(plain, true), false);
        EXPECT_FALSE(plan.layerHasTabs.contains(empty));
        EXPECT_EQ(plan.jobSettings[0]->constMainSubLayer().overcut, 0.0f) << "overcut would cross the tabs";
        EXPECT_EQ(plan.jobSettings[1]->constMainSubLayer().overcut, 2.0f);
    }
}
