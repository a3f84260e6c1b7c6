// The build pipeline: passes, the dialog's range and labels, nesting only where a layer needs
// it, the job-local layer preparation, cancelling at each stop point, and random documents
// planned, cleared and destroyed under the sanitizers.

#include "planning/CutBuilder.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/UIPrefs.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/TextShape.h"
#include "planning/LayerGroup.h"
#include "planning/OrderingPass.h"

#include "support/FakeProtocol.h"
#include "support/PathBuilders.h"

#include "CutBuilderFixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>

#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// These labels are compared with the dialog's text character by character, so a reworded label in
// the build has to be changed here too. They go with fixed values inside a pass of 5000 units:
// nesting at 1, and at 500 when a tree is built, rasterising at 1000 and 3000, optimising at 4000.
// Pass p adds p * 5000, so the second pass optimises at 9000.
const QString kNesting = QStringLiteral("Computing Inner/Outer shapes...");
const QString kRaster = QStringLiteral("Rasterizing vectors / images...");
const QString kOptimize = QStringLiteral("Optimizing cut plan...");

// A plan whose dialog is watched: every value it is given with the label showing then, and a
// cancel when a chosen label shows with a chosen value.
class WatchedBuilder : public CutBuilder
{
public:
    // One recorded value of the bar with the label it was shown under. The equality operator lets
    // std::equal compare a run of steps with an expected list.
    struct Step
    {
        QString label;
        int value;
        bool operator==(const Step &o) const { return label == o.label && value == o.value; }
    };
    // The starting values differ from what the tests expect, so a build that creates no dialog
    // fails those checks.
    int maximum = -1;
    int minimumWidth = 0;
    int minimumDuration = 0;
    bool modal = false;
    std::vector<Step> steps;
    // A QPointer turns null when its object is destroyed, so a null pointer after a build that
    // recorded a maximum shows that the dialog is gone and not merely hidden.
    QPointer<QProgressDialog> dialog;
    // An empty label means the build is not cancelled. Both fields have to be set before
    // buildCuts, since the cancel happens while it runs.
    QString cancelLabel;
    int cancelValue = -1;

    // Looks for the pair anywhere in the record, so it proves that a step was shown but says
    // nothing about its place in the order.
    bool saw(const QString &label, int value) const
    {
        for (const Step &s : steps)
            if (s.label == label && s.value == value)
                return true;
        return false;
    }

protected:
    // Lets the base class make the dialog and then reads its settings, so the tests see the real
    // configuration. Ownership passes back to the caller; this class keeps only the QPointer.
    std::unique_ptr<QProgressDialog> createProgressDialog(int max) override
    {
        std::unique_ptr<QProgressDialog> d = CutBuilder::createProgressDialog(max);
        maximum = d->maximum();
        minimumWidth = d->minimumWidth();
        minimumDuration = d->minimumDuration();
        modal = d->windowModality() == Qt::ApplicationModal;
        dialog = d.get();
        QProgressDialog *raw = d.get();
        // QProgressDialog has no signal for value changes, so the watcher listens to the bar
        // inside it. The bar signals on a change, so setting the same value twice leaves one step.
        // With the dialog as context object the connection ends when the dialog is destroyed.
        QObject::connect(raw->findChild<QProgressBar *>(), &QProgressBar::valueChanged, raw,
                         [this, raw](int v) {
                             if (v < 0)
                                 return; // the bar's reset
                             // Recorded before the cancel below, so the step that triggers a
                             // cancel is itself in the list and the cancel test can check that it
                             // was reached. The call is direct, so the dialog is already cancelled
                             // when the build's setValue returns.
                             steps.push_back({raw->labelText(), v});
                             if (!cancelLabel.isEmpty() && raw->labelText() == cancelLabel
                                 && v == cancelValue && !raw->wasCanceled())
                                 raw->cancel();
                         });
        return d;
    }
};

using Layer = fixtures::PlanLayer;
using Prefs = fixtures::PlanPrefs;

// Shapes stay in the order they were added, so the cases below refer to them by index: shapes[1]
// is the second one added.
struct Doc : fixtures::PlanDoc
{
    PathShape *square(float x, float y, float size, CutSetting *layer)
    {
        return add(fixtures::rect(x, y, size, size), layer);
    }
};

// The document shapes behind the plan's output, in output order.
QList<Shape *> sources(const CutBuilder &plan)
{
    // An output shape without an entry in sourceOf gives a null pointer here, so a lost mapping
    // shows up as a difference when the list is compared.
    QList<Shape *> l;
    for (Shape *s : plan.output)
        l.append(plan.sourceOf.value(s));
    return l;
}

bool anyProgressDialogOpen()
{
    // The list of top-level widgets includes hidden ones, so a dialog that was closed but not
    // destroyed is found as well.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog *>(w))
            return true;
    return false;
}

} // namespace

// Runs a table of small documents through one build each. A case's setUp changes the fresh
// document, layers, preferences, plan or protocol; the loop applies the preferences, builds, makes
// the checks common to the table and then calls the case's own check.
TEST(CutBuilderBuild, EdgeCases)
{
    fixtures::OrderingBed bed;
    struct Case
    {
        const char *name;
        std::function<void(Doc &, Layer *, Prefs &, CutBuilder &, testsupport::FakeProtocol &)> setUp;
        // Expected number of passes. It fixes the dialog's maximum at 5000 per pass, so 3 passes
        // expect 15000.
        int passes;
        std::function<void(const WatchedBuilder &, const Doc &, Layer *)> check;
        // Added to the number of document shapes to give the expected output size. It stays 0 for
        // cases where no shape is copied.
        qsizetype repeatCopies = 0; // outputs the galvo repeats add
    };
    const Case cases[] = {
        {"empty shape list", [](Doc &, Layer *, Prefs &, CutBuilder &, testsupport::FakeProtocol &) {}, 1,
         [](const WatchedBuilder &plan, const Doc &, Layer *) {
             EXPECT_TRUE(plan.output.isEmpty());
             // The one pass's labels, in order.
             const std::vector<WatchedBuilder::Step> want = {
                 {kNesting, 1}, {kRaster, 1000}, {kRaster, 3000}, {kOptimize, 4000}};
             // The size check has to stop the test first, because std::equal reads as many steps
             // as want holds. Later steps are allowed: the comparison covers the first four, which
             // also rules out a 500 between 1 and 1000.
             ASSERT_GE(plan.steps.size(), want.size());
             EXPECT_TRUE(std::equal(want.begin(), want.end(), plan.steps.begin()));
             EXPECT_FALSE(plan.saw(kNesting, 500)) << "no layer needs nesting";
         }},
        {"without OptimizeCuts one pass in flattening order",
         [](Doc &d, Layer *l, Prefs &p, CutBuilder &plan, testsupport::FakeProtocol &) {
             // Travel reduction is switched on and the squares are scattered, at (0,0), (37,53),
             // (74,26), (11,79) and so on, so an optimiser run would have reason to reorder them.
             // An unchanged order therefore shows that the missing option wins over the
             // preference.
             p.p.Optimize_ByLayer = 0;
             p.p.Optimize_ReduceTravel = true;
             for (int i = 0; i < 6; ++i)
                 d.square(static_cast<float>((i * 37) % 100), static_cast<float>((i * 53) % 80), 3,
                          &l[0].setting);
             plan.setOption(CutBuilder::OptimizeCuts, false);
         },
         1,
         [](const WatchedBuilder &plan, const Doc &d, Layer *) {
             EXPECT_EQ(sources(plan), d.list());
         }},
        {"one pass per layer under Optimize_ByLayer 0",
         [](Doc &d, Layer *l, Prefs &p, CutBuilder &plan, testsupport::FakeProtocol &) {
             p.p.Optimize_ByLayer = 0;
             // The squares are added with layers 2, 0, 1, 0, so document order differs from layer
             // order and an unsorted plan would fail the check.
             d.square(0, 0, 5, &l[2].setting);
             d.square(10, 0, 5, &l[0].setting);
             d.square(20, 0, 5, &l[1].setting);
             d.square(30, 0, 5, &l[0].setting);
             plan.setOption(CutBuilder::OptimizeCuts, true);
         },
         3,
         [](const WatchedBuilder &plan, const Doc &d, Layer *) {
             // Layer 0 comes first with shapes 1 and 3, then layer 1 with shape 2, then layer 2
             // with shape 0.
             const QList<Shape *> want = {d.shapes[1].get(), d.shapes[3].get(), d.shapes[2].get(),
                                          d.shapes[0].get()};
             EXPECT_EQ(sources(plan), want);
             // For the third pass this looks for 10001 and 14000, under a maximum of 15000.
             for (int pass = 0; pass < 3; ++pass) {
                 EXPECT_TRUE(plan.saw(kNesting, pass * 5000 + 1)) << pass;
                 EXPECT_TRUE(plan.saw(kOptimize, pass * 5000 + 4000)) << pass;
             }
             // Ranked priorities, in layer order.
             EXPECT_EQ(plan.output[0]->cutSetting->priority, 0);
             EXPECT_EQ(plan.output[3]->cutSetting->priority, 2);
         }},
        {"a lone sub-layer switched off is still cut",
         [](Doc &d, Layer *l, Prefs &, CutBuilder &, testsupport::FakeProtocol &) {
             l[0].setting.mainSubLayer().suboutput = false;
             d.square(0, 0, 5, &l[0].setting);
         },
         1,
         [](const WatchedBuilder &plan, const Doc &, Layer *l) {
             // The plan's setting and the document's are separate objects, so both are checked:
             // the switch is turned on in the plan's one and stays off in the other.
             ASSERT_EQ(plan.output.size(), 1);
             EXPECT_TRUE(plan.output[0]->cutSetting->mainSubLayer().suboutput);
             EXPECT_FALSE(l[0].setting.mainSubLayer().suboutput) << "the document's layer is untouched";
         }},
        {"Line layer without kerf or InnerToOuter builds no tree",
         [](Doc &d, Layer *l, Prefs &p, CutBuilder &plan, testsupport::FakeProtocol &) {
             // The preference is on while the builder option is off, and the two squares really
             // are nested. No tree may be built even so, which shows that the option decides.
             p.p.Optimize_InnerToOuter = true;
             d.square(0, 0, 40, &l[0].setting);
             d.square(10, 10, 5, &l[0].setting);
             plan.setOption(CutBuilder::OptimizeCuts, true);
             plan.setOption(CutBuilder::InnerToOuter, false);
         },
         1,
         [](const WatchedBuilder &plan, const Doc &, Layer *) {
             EXPECT_FALSE(plan.saw(kNesting, 500));
             EXPECT_FALSE(plan.output[0]->cutSetting->plannerMark);
             for (Shape *s : plan.output)
                 EXPECT_EQ(static_cast<PathShape *>(s)->plannerFlags & (PathShape::oddNestingDepth | PathShape::secondTreeMark), 0)
                     << "no tree wrote nesting bits";
         }},
        {"InnerToOuter nests the last Line sub-layer: inner first",
         [](Doc &d, Layer *l, Prefs &p, CutBuilder &plan, testsupport::FakeProtocol &) {
             // The same two squares as in the case before, now with the option on. The outer one,
             // 0 to 40, is added before the inner one, 10 to 15, so document order would fail the
             // check below.
             p.p.Optimize_InnerToOuter = true;
             d.square(0, 0, 40, &l[0].setting);
             d.square(10, 10, 5, &l[0].setting);
             plan.setOption(CutBuilder::OptimizeCuts, true);
             plan.setOption(CutBuilder::InnerToOuter, true);
         },
         1,
         [](const WatchedBuilder &plan, const Doc &d, Layer *) {
             EXPECT_TRUE(plan.saw(kNesting, 500));
             // The mark goes with the nesting step: it is expected here and with kerf, where the
             // tree is built, and expected to be false where it is not.
             EXPECT_TRUE(plan.output[0]->cutSetting->plannerMark);
             const QList<Shape *> want = {d.shapes[1].get(), d.shapes[0].get()};
             EXPECT_EQ(sources(plan), want);
         }},
        {"a Line with kerf needs nesting",
         [](Doc &d, Layer *l, Prefs &, CutBuilder &, testsupport::FakeProtocol &) {
             // The kerf alone has to bring in the nesting step. The square contains nothing, so
             // the need comes from the layer's setting and not from the layout.
             l[0].setting.mainSubLayer().kerf = 0.1f;
             d.square(0, 0, 40, &l[0].setting);
         },
         1,
         [](const WatchedBuilder &plan, const Doc &, Layer *) {
             EXPECT_TRUE(plan.saw(kNesting, 500));
             EXPECT_TRUE(plan.output[0]->cutSetting->plannerMark);
         }},
        {"three sub-layers of one layer: each before the next",
         [](Doc &d, Layer *l, Prefs &p, CutBuilder &plan, testsupport::FakeProtocol &) {
             // Three settings of one priority stand for sub-layers 0, 1 and 2 of one layer.
             p.p.Optimize_ByLayer = 0;
             p.p.Optimize_ReduceTravel = true;
             for (int k = 0; k < 3; ++k) {
                 // Equal priorities put the three settings into one pass even with
                 // Optimize_ByLayer 0, where different priorities gave three passes above. The
                 // order between them then has to come from sourceSubLayer within that pass.
                 l[k].setting.priority = 5;
                 l[k].setting.sourceSubLayer = k;
             }
             // Travel alone would take them in a row along x, mixing the sub-layers.
             for (int i = 0; i < 9; ++i)
                 d.square(i * 10.0f, 0, 5, &l[2 - i % 3].setting);
             plan.setOption(CutBuilder::OptimizeCuts, true);
         },
         1,
         [](const WatchedBuilder &plan, const Doc &, Layer *) {
             ASSERT_EQ(plan.output.size(), 9);
             // Along x the sub-layers run 2, 1, 0, 2, 1, 0, 2, 1, 0. The plan has to give 0, 0, 0,
             // 1, 1, 1, 2, 2, 2, which is i / 3.
             for (int i = 0; i < 9; ++i)
                 EXPECT_EQ(plan.output[i]->cutSetting->sourceSubLayer, i / 3) << i;
         }},
        {"galvo with Optimize_ByLayer -1 forces repeats to 1",
         [](Doc &d, Layer *l, Prefs &, CutBuilder &, testsupport::FakeProtocol &fp) {
             fp.galvo = true;
             l[0].setting.globalRepeat = 4;
             d.square(0, 0, 5, &l[0].setting);
         },
         1,
         [](const WatchedBuilder &plan, const Doc &, Layer *) {
             // The common size check also applies with no extra copies, so the repeat of 4 may
             // neither survive in the setting nor appear as repeated shapes.
             EXPECT_EQ(plan.output[0]->cutSetting->globalRepeat, 1);
         }},
        {"galvo layer keeps its repeats; one below 1 becomes 1",
         [](Doc &d, Layer *l, Prefs &p, CutBuilder &, testsupport::FakeProtocol &fp) {
             fp.galvo = true;
             p.p.Optimize_ByLayer = 0;
             // Repeats of 4, 0 and -3 act as 4, 1 and 1. Three squares thus give 4 + 1 + 1 = 6
             // outputs, three more than the document holds, which is the case's repeatCopies.
             l[0].setting.globalRepeat = 4;
             l[1].setting.globalRepeat = 0;
             l[2].setting.globalRepeat = -3;
             d.square(0, 0, 5, &l[0].setting);
             d.square(10, 0, 5, &l[1].setting);
             d.square(20, 0, 5, &l[2].setting);
         },
         1,
         [](const WatchedBuilder &plan, const Doc &, Layer *) {
             // The finishing stage runs the first layer's square four times in a row.
             ASSERT_EQ(plan.output.size(), 6);
             QList<int> repeats;
             for (const Shape *s : plan.output)
                 repeats.append(s->cutSetting->globalRepeat);
             // The run of four may start anywhere, since the case does not fix which layer comes
             // first. It does have to be unbroken, so the copies of one square are not mixed with
             // the other two.
             const qsizetype first = repeats.indexOf(4);
             ASSERT_GE(first, 0);
             EXPECT_EQ(repeats.mid(first, 4), QList<int>({4, 4, 4, 4}));
             EXPECT_EQ(repeats.count(1), 2);
         },
         3},
        {"a non-galvo job repeats once",
         [](Doc &d, Layer *l, Prefs &p, CutBuilder &, testsupport::FakeProtocol &) {
             p.p.Optimize_ByLayer = 0;
             // Same repeat as the galvo layer above, but without the galvo flag: the setting drops
             // to 1 and no copies are added.
             l[0].setting.globalRepeat = 4;
             d.square(0, 0, 5, &l[0].setting);
         },
         1,
         [](const WatchedBuilder &plan, const Doc &, Layer *) {
             EXPECT_EQ(plan.output[0]->cutSetting->globalRepeat, 1);
         }},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Everything is made anew for a case, so nothing carries over. The plan is declared last
        // and so destroyed first, while the document, layers and protocol it worked with still
        // exist.
        Layer layers[3] = {Layer(0, 0), Layer(1, 1), Layer(2, 2)};
        Prefs prefs;
        Doc doc;
        testsupport::FakeProtocol protocol;
        WatchedBuilder plan;
        c.setUp(doc, layers, prefs, plan, protocol);
        // Has to follow setUp, which only edits the preference struct, and come before the build.
        prefs.apply();
        // Counted once the document is complete, so the difference after the build is what the
        // plan made. After clear the count has to be back at this level.
        const int live = Shape::liveShapeCount;
        plan.buildCuts(doc.list(), {0, 0}, &protocol, Matrix2x3());
        EXPECT_FALSE(plan.cancelled);
        EXPECT_EQ(plan.maximum, c.passes * 5000);
        EXPECT_EQ(plan.minimumWidth, 300);
        EXPECT_EQ(plan.minimumDuration, 500);
        EXPECT_TRUE(plan.modal);
        EXPECT_TRUE(plan.dialog.isNull());
        EXPECT_EQ(plan.output.size(), static_cast<qsizetype>(doc.shapes.size()) + c.repeatCopies);
        // The working lists have to be empty as soon as the build returns, before clear is called;
        // the output stays.
        EXPECT_TRUE(plan.passShapes.isEmpty() && plan.plannedShapes.isEmpty() && plan.layerGroups.empty()
                    && plan.layerGroupList.isEmpty() && plan.scratch.empty());
        // These are the document's own shapes and not the plan's, so the build does leave this one
        // flag on its input.
        for (const auto &s : doc.shapes)
            EXPECT_TRUE(s->extraFlags & ShapeExtra::tabsComputed);
        // However a layer is set up, a planned shape carries a setting cut down to a single
        // sub-layer.
        for (Shape *s : plan.output)
            EXPECT_EQ(s->cutSetting->subLayers.size(), 1);
        // Has to run before clear, because the checks read the output shapes and their settings.
        c.check(plan, doc, layers);
        plan.clear();
        EXPECT_EQ(Shape::liveShapeCount, live) << "clear freed every plan shape";
    }
}

// A repeat count too large to carry out ends like a cancelled build, with the reason as the last
// warning, instead of trying to make the copies.
TEST(CutBuilderBuild, GalvoRepeatsTooManyToCopyGiveNoPlanAndSayWhy)
{
    Layer layers[3] = {Layer(0, 0), Layer(1, 1), Layer(2, 2)};
    Prefs prefs;
    // Without this the repeat would be forced to 1, as in the galvo case with Optimize_ByLayer -1,
    // and the limit would not be reached.
    prefs.p.Optimize_ByLayer = 0;
    prefs.apply();
    Doc doc;
    testsupport::FakeProtocol protocol;
    protocol.galvo = true;
    // One square would need 2147483646 further copies.
    layers[0].setting.globalRepeat = INT_MAX;
    doc.square(0, 0, 5, &layers[0].setting);
    WatchedBuilder plan;
    const int live = Shape::liveShapeCount;
    plan.buildCuts(doc.list(), {0, 0}, &protocol, Matrix2x3());
    EXPECT_TRUE(plan.cancelled);
    ASSERT_FALSE(plan.warnings.isEmpty());
    // Compares the beginning of the message only, so the limit named after it can change without
    // touching the test.
    EXPECT_TRUE(plan.warnings.last().startsWith("The layer repeats would add more than"));
    plan.clear();
    EXPECT_EQ(Shape::liveShapeCount, live);
}

// Plans the same scattered layout with different direction values. Values outside the table have
// to give the same order as 3.
TEST(CutBuilderBuild, WhichDirectionOutsideTheTableKeepsTheDefault)
{
    fixtures::OrderingBed bed;
    Layer layer(0);
    Doc doc;
    for (int i = 0; i < 20; ++i)
        doc.square(static_cast<float>((i * 71) % 500), static_cast<float>((i * 43) % 350), 4,
                   &layer.setting);
    testsupport::FakeProtocol protocol;
    // Builds a fresh plan that differs from the others in the direction alone. The returned
    // pointers are document shapes, so they stay valid and comparable after the local plan is
    // destroyed.
    auto orderFor = [&](int32_t which) {
        Prefs prefs;
        prefs.p.Optimize_ByDirection = true;
        prefs.p.Optimize_ReduceTravel = true;
        prefs.p.Optimize_WhichDirection = which;
        prefs.apply();
        CutBuilder plan;
        plan.setOption(CutBuilder::OptimizeCuts, true);
        plan.buildCuts(doc.list(), {0, 0}, &protocol, Matrix2x3());
        EXPECT_FALSE(plan.cancelled);
        return sources(plan);
    };
    const QList<Shape *> right = orderFor(3);
    // Without this the loop below could pass on a layout where the direction has no effect.
    EXPECT_NE(orderFor(0), right) << "the direction matters to this layout";
    // 4 and -1 lie just outside either end of 0 to 3; 1000 and INT_MIN are far outside, where a
    // direct table lookup would read out of bounds.
    for (int32_t which : {4, -1, 1000, INT_MIN})
        EXPECT_EQ(orderFor(which), right) << which;
}

// Cancels the build at a chosen step and checks that the dialog is gone and that clear frees
// whatever had been made by then. The steps cover both passes, so some cancels come while results
// of the first pass already exist.
TEST(CutBuilderBuild, CancelAtEachStopPoint)
{
    fixtures::OrderingBed bed;
    struct Case
    {
        const char *name;
        QString label;
        int value;
    };
    // Values above 5000 belong to the second pass: 5001, 8000 and 9000 are its nesting, late
    // rasterising and optimising steps.
    const Case cases[] = {
        {"first path tree", kNesting, 1},
        {"second pass's path tree", kNesting, 5001},
        {"before rasterising", kRaster, 1000},
        {"during rasterising", kRaster, 3000},
        {"second pass rasterising", kRaster, 8000},
        {"optimiser", kOptimize, 4000},
        {"second pass optimiser", kOptimize, 9000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two layers under Optimize_ByLayer 0 give two passes, hence the maximum of 10000 and the
        // second-pass cases.
        Layer layers[2] = {Layer(0, 0), Layer(1, 1)};
        Prefs prefs;
        prefs.p.Optimize_ByLayer = 0;
        prefs.p.Optimize_InnerToOuter = true;
        prefs.p.Optimize_ReduceTravel = true;
        prefs.apply();
        Doc doc;
        for (int i = 0; i < 4; ++i) {
            // Alternating layers give either pass two nested pairs: i = 0 and 2 go to the first
            // layer, 1 and 3 to the second. The tree stage therefore has work to do in both
            // passes.
            doc.square(i * 50.0f, 0, 40, &layers[i % 2].setting);
            doc.square(i * 50.0f + 10, 10, 5, &layers[i % 2].setting);
        }
        testsupport::FakeProtocol protocol;
        const int live = Shape::liveShapeCount;
        {
            // The inner scope separates two checks: clear has to free the shapes, and the
            // destructor that follows must leave the count as it is.
            WatchedBuilder plan;
            plan.setOption(CutBuilder::OptimizeCuts | CutBuilder::InnerToOuter, true);
            plan.cancelLabel = c.label;
            plan.cancelValue = c.value;
            plan.buildCuts(doc.list(), {0, 0}, &protocol, Matrix2x3());
            EXPECT_TRUE(plan.cancelled);
            EXPECT_EQ(plan.maximum, 10000);
            EXPECT_TRUE(plan.dialog.isNull()) << "the dialog is destroyed";
            EXPECT_FALSE(anyProgressDialogOpen());
            // Shows that the chosen step was really reached, so a cancelled flag set for some
            // other reason would not be enough.
            EXPECT_TRUE(plan.saw(c.label, c.value));
            // Nothing after the stop point ran.
            EXPECT_FALSE(plan.saw(kOptimize, 9000) && c.value < 9000);
            plan.clear();
            EXPECT_EQ(Shape::liveShapeCount, live) << "clear freed every plan shape";
        }
        EXPECT_EQ(Shape::liveShapeCount, live);
    }
}

// A missing protocol is reported through the cancelled flag with an empty output, the same way a
// caller learns of a cancelled build.
TEST(CutBuilderBuild, NullProtocolGivesNoPlan)
{
    Layer layer(0);
    Doc doc;
    doc.square(0, 0, 5, &layer.setting);
    CutBuilder plan;
    plan.buildCuts(doc.list(), {0, 0}, nullptr, Matrix2x3());
    EXPECT_TRUE(plan.cancelled);
    EXPECT_TRUE(plan.output.isEmpty());
}

TEST(CutBuilderBuild, DiscardedShapeLeavesSourceOf)
{
    fixtures::OrderingBed bed;
    Layer layer(0);
    Doc doc;
    doc.square(0, 0, 5, &layer.setting);
    testsupport::FakeProtocol protocol;
    Prefs prefs;
    prefs.apply();
    CutBuilder plan;
    plan.buildCuts(doc.list(), {0, 0}, &protocol, Matrix2x3());
    ASSERT_EQ(plan.output.size(), 1);
    // Taken out of the output first, so the plan's list does not keep a pointer to a shape that is
    // then discarded.
    Shape *dropped = plan.output.takeFirst();
    ASSERT_TRUE(plan.sourceOf.contains(dropped));
    plan.discardShape(dropped);
    // The pointer serves only as a key here and is not dereferenced, so the check does not depend
    // on the shape still existing.
    EXPECT_FALSE(plan.sourceOf.contains(dropped));
}

// Random documents of every kind the planner enters, with the extreme values files can hold,
// each planned, cleared, planned again and destroyed; ASan, UBSan and LSan judge.
TEST(CutBuilderBuild, RandomDocumentsUnderSanitizers)
{
    fixtures::OrderingBed bed;
    // The fixed seed makes a failing document repeatable. Adding, removing or reordering a draw
    // changes everything generated after it.
    std::mt19937 rng(20261227);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    // Gives 0 to n - 1, so pick(2) is a coin toss and pick(8) an index into the eight extreme
    // values below.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const int32_t extremeInts[] = {INT_MIN, -1, 0, 1, 2, 3, 7, INT_MAX};
    constexpr int kDocuments = 40;
    QElapsedTimer timer;
    timer.start();
    int planned = 0;
    for (int d = 0; d < kDocuments; ++d) {
        SCOPED_TRACE(d);
        Layer layers[3] = {Layer(0, 0), Layer(extremeInts[pick(8)], 1), Layer(2, 2)};
        for (Layer &l : layers) {
            l.setting.globalRepeat = extremeInts[pick(8)];
            // About one layer in three gets a kerf, of either sign; the others keep 0, so layers
            // that bring in nesting and layers that do not both occur.
            l.setting.mainSubLayer().kerf = pick(3) == 0 ? uni(-1.0f, 1.0f) : 0.0f;
            l.setting.mainSubLayer().suboutput = pick(4) != 0;
        }
        Prefs prefs;
        prefs.p.Optimize_ByLayer = extremeInts[pick(8)];
        prefs.p.Optimize_ByGroup = extremeInts[pick(8)];
        prefs.p.Optimize_ByPriority = extremeInts[pick(8)];
        prefs.p.Optimize_WhichDirection = extremeInts[pick(8)];
        prefs.p.Optimize_InnerToOuter = pick(2);
        prefs.p.Optimize_ByDirection = pick(2);
        prefs.p.Optimize_ReduceTravel = pick(2);
        prefs.p.Optimize_HideBacklash = pick(2);
        prefs.p.Optimize_ReduceDirChanges = pick(2);
        prefs.p.Optimize_OptimalEntryPoint = pick(2);
        prefs.p.Optimize_ChooseCorners = pick(2);
        prefs.p.Optimize_AllowReverse = pick(2);
        prefs.apply();

        Doc doc;
        // Owns the circles that the arrays refer to by raw pointer. It is declared after doc and
        // so destroyed before it, which is why the arrays are detached at the end of the loop
        // body.
        std::vector<std::unique_ptr<Shape>> arraySources;
        const int count = 1 + pick(25);
        for (int i = 0; i < count; ++i) {
            // About one shape in ten has no layer at all. Planned shapes must still carry a
            // setting, which is checked after the build.
            CutSetting *layer = pick(10) == 0 ? nullptr : &layers[pick(3)].setting;
            const Point2 at(uni(-50, 650), uni(-50, 450));
            std::unique_ptr<Shape> shape;
            switch (pick(6)) {
            case 0: {
                auto g = std::make_unique<GroupShape>();
                // At least one child, because 1 + pick(4) is at least 1, and at most four. The
                // children lie 3 apart and can be up to 30 wide, so they often overlap.
                for (int k = 0; k < 1 + pick(4); ++k) {
                    std::unique_ptr<PathShape> child = fixtures::rect(at.x + k * 3.0f, at.y, uni(0.5f, 30), uni(0.5f, 30));
                    child->cutSetting = layer;
                    child->cutOrder = extremeInts[pick(8)];
                    // release() gives up the local ownership, so the child is not deleted when the
                    // unique_ptr leaves scope.
                    g->addChild(child.release(), false);
                }
                shape = std::move(g);
                break;
            }
            case 1: {
                auto circle = std::make_unique<EllipseShape>();
                circle->halfWidth = circle->halfHeight = uni(0.5f, 10);
                circle->cutSetting = layer;
                circle->setTransform(Matrix2x3::fromTranslation(at));
                circle->markContentChanged();
                auto array = std::make_unique<ArrayShape>();
                array->addSources({circle.get()});
                array->params.numCols = 1 + pick(4);
                array->markChanged();
                // Moving the unique_ptr leaves the circle at the same address, so the pointer the
                // array was given stays good.
                arraySources.push_back(std::move(circle));
                shape = std::move(array);
                break;
            }
            case 2: {
                auto text = std::make_unique<TextShape>();
                text->setText(QStringLiteral("Kerf%1").arg(i));
                text->height = uni(1, 20);
                text->cutSetting = layer;
                text->setTransform(Matrix2x3::fromTranslation(at));
                shape = std::move(text);
                break;
            }
            case 3: {
                QList<Point2> pts;
                // Two to seven points; with two the open path is a single line.
                for (int k = 0; k < 2 + pick(6); ++k)
                    pts.append(Point2(at.x + uni(-20, 20), at.y + uni(-20, 20)));
                std::unique_ptr<PathShape> open = fixtures::polyline(pts, false);
                open->cutSetting = layer;
                shape = std::move(open);
                break;
            }
            case 4: {
                auto r = std::make_unique<RectShape>();
                // Half sizes down to 0.01 bring in rectangles that are almost points beside ones
                // up to 100 across.
                r->halfWidth = uni(0.01f, 50);
                r->halfHeight = uni(0.01f, 50);
                r->setTransform(Matrix2x3::fromTranslation(at));
                r->cutSetting = layer;
                shape = std::move(r);
                break;
            }
            default: {
                std::unique_ptr<PathShape> p = fixtures::rect(at.x, at.y, uni(0.001f, 100), uni(0.001f, 100), pick(2));
                p->cutSetting = layer;
                shape = std::move(p);
                break;
            }
            }
            // Set on the outer shape whatever its kind, so groups and arrays get extreme orders
            // too, in addition to those of a group's children.
            shape->cutOrder = extremeInts[pick(8)];
            // Half the shapes get a scale between 0 and 1, the others exactly 100, so the planner
            // meets both in one document.
            shape->powerScale = pick(2) ? uni(0.0f, 1.0f) : 100.0f;
            doc.shapes.push_back(std::move(shape));
        }

        testsupport::FakeProtocol protocol;
        protocol.galvo = pick(2);
        // Document shapes build their outline caches on the first conversion; what is alive
        // after the first build and clear is the level every later one returns to.
        int live = -1;
        {
            // The inner scope ends the plan's life before the last count, while the document and
            // the circles still exist.
            WatchedBuilder plan;
            plan.setOption(CutBuilder::OptimizeCuts, pick(4) != 0);
            plan.setOption(CutBuilder::InnerToOuter, pick(2));
            // The same plan is used again without being recreated, so anything a round leaves
            // behind shows up in the next one. The start point differs from round to round.
            for (int round = 0; round < 3; ++round) {
                plan.buildCuts(doc.list(), {uni(-10, 10), uni(-10, 10)}, &protocol, Matrix2x3());
                // Only a galvo layer repeated billions of times may refuse to plan.
                EXPECT_TRUE(!plan.cancelled
                            || (!plan.warnings.isEmpty()
                                && plan.warnings.last().startsWith("The layer repeats would add")));
                EXPECT_TRUE(plan.dialog.isNull());
                for (Shape *s : plan.output)
                    ASSERT_TRUE(s && s->cutSetting);
                // indexOf returns the first match, so a shape listed twice fails at its second
                // position: listed at 1 and 4, it gives 1 where 4 is expected.
                for (int i = 0; i < plan.output.size(); ++i)
                    EXPECT_EQ(plan.output.indexOf(plan.output[i]), i) << "each shape once";
                ++planned;
                plan.clear();
                // The first round sets the level, so the comparison below has meaning from the
                // second round on.
                if (round == 0)
                    live = Shape::liveShapeCount;
                EXPECT_EQ(Shape::liveShapeCount, live);
            }
            // This build is left without a clear, so freeing its shapes falls to the destructor.
            // The count after the scope checks that.
            plan.buildCuts(doc.list(), {0, 0}, &protocol, Matrix2x3());
        }
        EXPECT_EQ(Shape::liveShapeCount, live) << "destruction freed the plan";
        // The arrays let go of their circles while these still exist; right after this the circles
        // are destroyed, ahead of the arrays.
        for (auto &s : doc.shapes)
            if (s->kind() == ShapeKind::Array)
                static_cast<ArrayShape *>(s.get())->detachSources();
    }
    // Three counted builds per document make 120 in a full run. The extra build before destruction
    // is not included.
    std::printf("[ random ] %d documents, %d builds in %lld ms\n", kDocuments, planned,
                static_cast<long long>(timer.elapsed()));
}
