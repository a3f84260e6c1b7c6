// The checks a build makes before it plans: duplicates and open shapes on fill layers with
// their three-choice warnings and the undoable "Show me", and the troubleshooting list of
// doubtful layer settings with its Yes/No question, all through buildCuts and scripted boxes.

#include "planning/CutBuilder.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"

#include "support/DocumentSnapshot.h"
#include "support/FakeProtocol.h"
#include "support/PathBuilders.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QProgressDialog>

#include <functional>
#include <memory>
#include <vector>

using testsupport::ScriptedMessageBoxes;
using Shown = ScriptedMessageBoxes::Shown;

namespace {

// Runs small documents through CutBuilder and compares the message boxes it shows, word for word,
// with boxes built by the helpers here. A Bed owns the document, driver, device and scripted
// boxes, and points the application globals at them. A test adds shapes, alters the shared layers,
// queues the answers, runs the build and then reads the plan's flags and the recorded boxes. Most
// tests go through buildCuts; two call checkLayers directly on a hand-filled plan. Since layers,
// selection and undo stack are global, only one Bed may be alive at a time, and each case makes a
// new one.
const QString kWarning = QStringLiteral("warning");
// The order matters: kContinue, kShowMe and kCancel are positions in this list, and the scripted
// answers are given as those positions.
const QStringList kThreeChoices = {QStringLiteral("Continue"), QStringLiteral("Show me"),
                                   QStringLiteral("Cancel")};
constexpr int kContinue = 0;
constexpr int kShowMe = 1;
constexpr int kCancel = 2;

// count is the number of surplus shapes, not the size of the matching set: three identical squares
// give 2, because one of them remains as the original.
Shown duplicatesBox(int count)
{
    return {kWarning, QStringLiteral("Duplicate shapes found"),
            QStringLiteral("%1 shape(s) were duplicates on the same layer, and likely not "
                           "intended.\n\nContinue?")
                .arg(count),
            kThreeChoices, QStringLiteral("Cancel")};
}

// Here count covers all the skipped shapes, since an open shape has no original to leave out: two
// open lines give 2.
Shown openShapesBox(int count)
{
    return {kWarning, QStringLiteral("Open shapes skipped"),
            QStringLiteral("%1 shape(s) were set to fill, but weren't closed.\nThese have been "
                           "removed as they cause problems.\n\nContinue?")
                .arg(count),
            kThreeChoices, QStringLiteral("Cancel")};
}

// The lines are joined with single line breaks, and one blank line separates them from the
// question. A heading is one entry of lines although it may contain a line break itself. The
// default button is No, so dismissing the box stops the build.
Shown troubleshootingBox(const QStringList &lines)
{
    return {kWarning, QStringLiteral("Troubleshooting"),
            lines.join(QLatin1Char('\n')) + QStringLiteral("\n\nDo you wish to continue?"),
            {QStringLiteral("Yes"), QStringLiteral("No")}, QStringLiteral("No")};
}

// Each heading is an entry of its own in the warning list, followed by one entry per layer such as
// "  6 : C06".
const QString kPowerScaleHeading = QStringLiteral(
    "Shapes on the following layers have power scale applied,\nbut Min Power is set equal to "
    "Max Power:");
const QString kZeroMinHeading = QStringLiteral(
    "The following layer(s) have Power Min set to 0,\nwhich could cause the laser tube not to "
    "fire:");
const QString kKerfHeading = QStringLiteral(
    "The following layer(s) have a non-zero Kerf Offset, but this layer contains one or more "
    "shapes that are not closed, so Kerf Offset will not be applied to them:");

// A driver whose streaming and minimum-power answers are switches.
class CheckProtocol : public testsupport::FakeProtocol
{
public:
    // Both switches start off, so a case that needs minimum power or streaming has to turn it on
    // in its set-up, before the build asks the driver.
    bool streaming = false;
    bool minPower = false;
    bool IsStreaming() override { return streaming; }
    bool SupportsMinPower() override { return minPower; }
};

// A plan whose progress dialog is on screen from the start.
class ShownDialogBuilder : public CutBuilder
{
public:
    // A QPointer turns null when the dialog is destroyed, so the test can look at it after the
    // build without owning it.
    QPointer<QProgressDialog> dialog;

protected:
    std::unique_ptr<QProgressDialog> createProgressDialog(int maximum) override
    {
        std::unique_ptr<QProgressDialog> d = CutBuilder::createProgressDialog(maximum);
        // A QProgressDialog normally waits for its minimum duration before it appears, and a test
        // build may be over by then. Showing it here makes sure there is a visible dialog to be
        // put aside.
        d->show();
        // Noted before the return hands ownership to the caller.
        dialog = d.get();
        return d;
    }
};

// The current document with the default layers, each on a priority of its own, the scripted
// boxes and a driver with a device; everything is put back afterwards.
struct Bed
{
    // The member order counts: installed refers to boxes, so it is declared after it and destroyed
    // before it. The destructor body runs before any of the members goes.
    LaserDocument doc;
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    DeviceDefinition device;
    CheckProtocol protocol;

    Bed()
    {
        // Cases rename and alter the global layers, so each bed begins with rebuilt ones. The case
        // with several problems relies on this: it expects the name C03 although an earlier case
        // named layer 3 "Cut".
        buildDefaultCutLayers();
        // The twins of one slot in both lists must not share a priority either.
        constexpr int kImagePriorities = 100;
        for (int i = 0; i < kColourLayerCount; ++i) {
            // Colour layer 5 gets priority 5 and its image twin 105. The two ranges stay apart as
            // long as there are no more than 100 colour layers.
            layer(i)->priority = i;
            imageLayer(i)->priority = kImagePriorities + i;
        }
        appGlobals.document = &doc;
        appGlobals.device = nullptr;
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        protocol.setDevice(&device);
    }
    ~Bed()
    {
        // The globals let go of the shapes and the driver of its device while doc and device still
        // exist; after this body the members are destroyed and such pointers would dangle.
        protocol.setDevice(nullptr);
        appGlobals.undoStack.clear();
        appGlobals.selection->clear();
        appGlobals.document = nullptr;
    }
    // A copy would clear the same globals a second time, and appGlobals.document would still point
    // at the first bed's document.
    Bed(const Bed &) = delete;
    Bed &operator=(const Bed &) = delete;

    // The same index exists in two lists, and the flag chooses between them: false for the colour
    // layers, true for the image layers.
    static CutSetting *layer(int index) { return cutSettingAt(index, false); }
    static CutSetting *imageLayer(int index) { return cutSettingAt(index, true); }
    static CutSetting *fillLayer(int index)
    {
        CutSetting *l = layer(index);
        // This changes the shared layer itself, so every shape already on it becomes a fill too.
        // Repeated calls for one index do no harm.
        l->mainSubLayer().type = CutType::Fill;
        return l;
    }

    // Takes over shape, on layer, at the top of the document or as the last child of group.
    template <typename S>
    S *add(std::unique_ptr<S> shape, CutSetting *onLayer, GroupShape *group = nullptr)
    {
        // From here the raw pointer belongs to the group or the document. A shape put into a group
        // reaches the document only through that group, so the caller still has to add the group.
        S *raw = shape.release();
        raw->cutSetting = onLayer;
        if (group)
            group->addChild(raw, false);
        else
            doc.addShape(raw, true);
        return raw;
    }
    PathShape *square(float x, float y, CutSetting *onLayer, GroupShape *group = nullptr)
    {
        return add(fixtures::rect(x, y, 10, 10), onLayer, group);
    }
    PathShape *openLine(CutSetting *onLayer, float y = 0)
    {
        // Three points without a closing segment. A different y keeps two such lines on one layer
        // from being duplicates of each other.
        return add(fixtures::polyline({{0, y}, {20, y}, {20, y + 15}}, false), onLayer);
    }
    BitmapShape *image(CutSetting *onLayer)
    {
        auto bitmap = std::make_unique<BitmapShape>();
        QImage pixels(8, 8, QImage::Format_Grayscale8);
        pixels.fill(128);
        constexpr int kDotsPerMetre = 4000; // 2 mm square
        pixels.setDotsPerMeterX(kDotsPerMetre);
        pixels.setDotsPerMeterY(kDotsPerMetre);
        bitmap->setImage(pixels, false, false, false, &doc.imageCache);
        return add(std::move(bitmap), onLayer);
    }
    // An array over a new 10 mm square at the origin whose only copy lies 50 mm to the right.
    ArrayShape *arrayOf(Shape *source)
    {
        auto *array = new ArrayShape;
        array->params.numCols = 2;
        // The spacing counts from centre to centre, not from edge to edge: a 10 mm square at x = 0
        // gets its copy at 50, where a gap of 50 would put it at 60. The cases with a loose square
        // at 50.01 depend on this.
        array->params.colSpaceFromCenter = true;
        array->params.colSpace = 50.0f;
        doc.addShape(array, true);
        array->addSources({source});
        array->markChanged();
        return array;
    }

    QList<Shape *> topLevel() const
    {
        // A new list of the shape pointers in chain order, so comparing two of these lists shows
        // added, removed and reordered shapes alike.
        QList<Shape *> out;
        for (Shape *s = doc.firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }
    // Start point zero and the identity matrix keep the shapes where the cases put them, so the
    // small offsets in the table are the ones the checks see.
    void build(CutBuilder &plan) { plan.buildCuts(topLevel(), {0, 0}, &protocol, Matrix2x3::identity()); }
};

} // namespace

// Every edge case of both checks through a whole build: the boxes shown (title, text,
// buttons, default) and how the build ends for the scripted answers.
TEST(CutBuilderPreflight, EdgeCasesThroughTheBuild)
{
    struct Case
    {
        const char *name;
        // A function rather than a ready document, because the shapes need the bed of their own
        // case, which does not exist yet when the table is built.
        std::function<void(Bed &)> setUp;
        // An empty list does not mean that no box appears. A three-button warning without a
        // scripted answer ends as Cancel, which is how the Escape case is played.
        QList<int> choices; // answers of the three-button warnings
        QList<bool> yesNo;  // answers of the troubleshooting question
        QList<Shown> want;
        bool cancelled;
        // False throughout this table, since no case here answers "Show me"; the tests further
        // down cover the true side.
        bool problemShown;
    };
    const Case cases[] = {
        {"two identical squares on a Line layer; Continue",
         [](Bed &b) {
             b.square(0, 0, Bed::layer(1));
             b.square(0, 0, Bed::layer(1));
         },
         {kContinue}, {}, {duplicatesBox(1)}, false, false},
        {"three identical squares on a fill layer; Cancel",
         [](Bed &b) {
             // One square stays as the original and the other two are counted, hence the 2 in the
             // expected box.
             for (int i = 0; i < 3; ++i)
                 b.square(0, 0, Bed::fillLayer(2));
         },
         {kCancel}, {}, {duplicatesBox(2)}, true, false},
        {"Escape or closing the box cancels",
         [](Bed &b) {
             b.square(5, 5, Bed::layer(1));
             b.square(5, 5, Bed::layer(1));
         },
         {}, {}, {duplicatesBox(1)}, true, false},
        {"identical squares on different layers",
         [](Bed &b) {
             // Equal outlines on two layers are two separate jobs, so no warning may come.
             b.square(0, 0, Bed::layer(1));
             b.square(0, 0, Bed::layer(2));
         },
         {}, {}, {}, false, false},
        {"0.03 apart on x",
         [](Bed &b) {
             b.square(0, 0, Bed::layer(1));
             // Together with the case 0.01 apart on both axes this brackets the tolerance: a
             // distance of about 0.014 still counts as the same place, 0.03 no longer does.
             b.square(0.03f, 0, Bed::layer(1));
         },
         {}, {}, {}, false, false},
        {"0.03 apart on y",
         [](Bed &b) {
             b.square(0, 0, Bed::layer(1));
             // The x positions are equal here, so a comparison that looked at x alone would
             // wrongly report a pair.
             b.square(0, 0.03f, Bed::layer(1));
         },
         {}, {}, {}, false, false},
        {"0.01 apart on x and on y (0.014 across)",
         [](Bed &b) {
             b.square(0, 0, Bed::layer(1));
             b.square(0.01f, 0.01f, Bed::layer(1));
         },
         {kContinue}, {}, {duplicatesBox(1)}, false, false},
        {"one column: shapes of equal x far apart on y, and one pair",
         [](Bed &b) {
             // All five squares share x = 0, but only the two at y = 20 coincide, so the count is
             // 1.
             for (float y : {0.0f, 20.0f, 20.0f, 40.0f, 60.0f})
                 b.square(0, y, Bed::layer(1));
         },
         {kContinue}, {}, {duplicatesBox(1)}, false, false},
        {"past a column out of reach on y, the next x still counts",
         [](Bed &b) {
             // Ordered by x and then y the squares are (-0.01, 30), (0, 10), (0, 30). The first
             // and the last are twins, but the one between them is 20 away on y. A search that
             // gave up at the first shape out of reach would miss the pair.
             b.square(0, 30, Bed::layer(1));
             b.square(0, 10, Bed::layer(1));
             b.square(-0.01f, 30, Bed::layer(1));
         },
         {kContinue}, {}, {duplicatesBox(1)}, false, false},
        {"same bounds, different outlines",
         [](Bed &b) {
             b.square(0, 0, Bed::layer(1));
             // The dent to (5, 5) lies inside the 10 by 10 bounds, so the bounds match the
             // square's while the outline does not. Bounds alone must not make a duplicate.
             b.add(fixtures::polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, true), Bed::layer(1));
         },
         {}, {}, {}, false, false},
        {"open polyline on a fill layer; Continue",
         [](Bed &b) { b.openLine(Bed::fillLayer(2)); },
         {kContinue}, {}, {openShapesBox(1)}, false, false},
        {"open polyline on a fill layer; Cancel",
         [](Bed &b) { b.openLine(Bed::fillLayer(2)); },
         {kCancel}, {}, {openShapesBox(1)}, true, false},
        {"open polyline on a Line layer", [](Bed &b) { b.openLine(Bed::layer(1)); }, {}, {}, {},
         false, false},
        {"duplicates continued, then open shapes",
         [](Bed &b) {
             // The duplicate warning comes first, and only its Continue lets the build reach the
             // open shapes. The two open lines are 30 apart, so they add nothing to the duplicate
             // count.
             b.square(0, 0, Bed::layer(1));
             b.square(0, 0, Bed::layer(1));
             b.openLine(Bed::fillLayer(2));
             b.openLine(Bed::fillLayer(2), 30);
         },
         {kContinue, kContinue}, {}, {duplicatesBox(1), openShapesBox(2)}, false, false},
        {"a duplicate array copy is counted",
         [](Bed &b) {
             // The array's copy lands at x = 50, just 0.01 from this square. The source at 0 has
             // no twin, so the one duplicate involves a shape that exists only while building.
             b.square(50.01f, 0, Bed::layer(1));
             b.arrayOf(b.square(0, 0, Bed::layer(1)));
         },
         {kContinue}, {}, {duplicatesBox(1)}, false, false},
        {"lead-in of zero length on palette index 3 named Cut; Yes",
         [](Bed &b) {
             CutSetting *cut = Bed::layer(3);
             cut->name = QStringLiteral("Cut");
             cut->mainSubLayer().leadIn = true;
             // 0.005 is reported as zero length while 0.01 in a later case is accepted, so the
             // limit lies above the first value and no higher than the second.
             cut->mainSubLayer().leadLength = 0.005f;
             b.square(0, 0, cut);
         },
         {}, {true},
         {troubleshootingBox({QStringLiteral("Layer 3 (Cut) has Lead In/Out enabled, but with zero length")})},
         false, false},
        {"the same answered No",
         [](Bed &b) {
             CutSetting *cut = Bed::layer(3);
             cut->name = QStringLiteral("Cut");
             // Lead-out alone brings the same line as lead-in. leadLength keeps its default, which
             // also counts as zero length.
             cut->mainSubLayer().leadOut = true;
             b.square(0, 0, cut);
         },
         {}, {false},
         {troubleshootingBox({QStringLiteral("Layer 3 (Cut) has Lead In/Out enabled, but with zero length")})},
         true, false},
        {"lead of 0.01 is long enough",
         [](Bed &b) {
             Bed::layer(3)->mainSubLayer().leadIn = true;
             Bed::layer(3)->mainSubLayer().leadLength = 0.01f;
             b.square(0, 0, Bed::layer(3));
         },
         {}, {}, {}, false, false},
        {"3D slice with a single pass",
         [](Bed &b) {
             // numPasses is left at its default, which counts as a single pass. The line names
             // image layers by index and name just like colour layers.
             Bed::imageLayer(4)->ditherMode = DitherMode::Slice3D;
             b.image(Bed::imageLayer(4));
         },
         {}, {true},
         {troubleshootingBox({QStringLiteral("Layer 4 (C04) is set to 3D Slice, but is set to a single pass")})},
         false, false},
        {"3D slice with two passes",
         [](Bed &b) {
             Bed::imageLayer(4)->ditherMode = DitherMode::Slice3D;
             Bed::imageLayer(4)->mainSubLayer().numPasses = 2;
             b.image(Bed::imageLayer(4));
         },
         {}, {}, {}, false, false},
        {"grayscale image with minimum power = maximum power",
         [](Bed &b) {
             // The driver's minPower switch stays off, yet the line appears: for grayscale images
             // the check does not depend on it, unlike for the per-vertex power further down. The
             // layer's default powers count as equal.
             Bed::imageLayer(5)->ditherMode = DitherMode::Grayscale;
             b.image(Bed::imageLayer(5));
         },
         {}, {true}, {troubleshootingBox({kPowerScaleHeading, QStringLiteral("  5 : C05")})}, false,
         false},
        {"grayscale image with a power range",
         [](Bed &b) {
             Bed::imageLayer(5)->ditherMode = DitherMode::Grayscale;
             Bed::imageLayer(5)->mainSubLayer().minPower = 10;
             b.image(Bed::imageLayer(5));
         },
         {}, {}, {}, false, false},
        {"per-vertex power 0.5 on a device with minimum power",
         [](Bed &b) {
             // Without this switch the same shape raises no question, as the next case shows.
             b.protocol.minPower = true;
             b.square(0, 0, Bed::layer(6))->powerScale = 0.5f;
         },
         {}, {true}, {troubleshootingBox({kPowerScaleHeading, QStringLiteral("  6 : C06")})}, false,
         false},
        {"per-vertex power 0.5 without minimum power",
         [](Bed &b) { b.square(0, 0, Bed::layer(6))->powerScale = 0.5f; }, {}, {}, {}, false,
         false},
        {"minimum power 0 on a glass tube",
         [](Bed &b) {
             b.protocol.minPower = true;
             Bed::layer(7)->mainSubLayer().minPower = 0;
             Bed::layer(7)->mainSubLayer().maxPower = 50;
             b.square(0, 0, Bed::layer(7));
         },
         {}, {true}, {troubleshootingBox({kZeroMinHeading, QStringLiteral("  7 : C07")})}, false,
         false},
        {"minimum power 0 on an RF tube",
         [](Bed &b) {
             b.protocol.minPower = true;
             // The powers are those of the previous case, so this device flag alone silences the
             // warning.
             b.device.setBool(QStringLiteral("Laser1IsRFTube"), true);
             Bed::layer(7)->mainSubLayer().minPower = 0;
             Bed::layer(7)->mainSubLayer().maxPower = 50;
             b.square(0, 0, Bed::layer(7));
         },
         {}, {}, {}, false, false},
        {"minimum power 0 on a streaming device",
         [](Bed &b) {
             b.protocol.minPower = true;
             // Minimum-power support is still on, but for a streaming driver a zero minimum is not
             // reported.
             b.protocol.streaming = true;
             Bed::layer(7)->mainSubLayer().minPower = 0;
             b.square(0, 0, Bed::layer(7));
         },
         {}, {}, {}, false, false},
        {"open polyline with kerf on a Line layer",
         [](Bed &b) {
             Bed::layer(8)->mainSubLayer().kerf = 0.1f;
             b.openLine(Bed::layer(8));
             // The closed square shares the layer with the open line; one open shape is enough for
             // the warning.
             b.square(30, 30, Bed::layer(8));
         },
         {}, {true}, {troubleshootingBox({kKerfHeading, QStringLiteral("  8 : C08")})}, false,
         false},
        {"several problems in step order, each layer once",
         [](Bed &b) {
             b.protocol.minPower = true;
             // A negative kerf counts as non-zero too. The set-up goes roughly backwards, from
             // layer 8 to layer 3, so the expected order of the lines must come from the checks
             // and not from the order in which shapes were added. Layers 7 and 8 hold two
             // offending shapes each but are listed once.
             Bed::layer(8)->mainSubLayer().kerf = -0.1f;
             b.openLine(Bed::layer(8));
             b.openLine(Bed::layer(8), 30);
             Bed::layer(7)->mainSubLayer().minPower = 0;
             Bed::layer(7)->mainSubLayer().maxPower = 50;
             b.square(0, 0, Bed::layer(7));
             b.square(40, 0, Bed::layer(7));
             b.square(0, 40, Bed::layer(6))->powerScale = 0.5f;
             Bed::imageLayer(5)->ditherMode = DitherMode::Grayscale;
             b.image(Bed::imageLayer(5));
             Bed::layer(3)->mainSubLayer().leadIn = true;
             b.square(60, 60, Bed::layer(3));
         },
         {}, {true},
         {troubleshootingBox({QStringLiteral("Layer 3 (C03) has Lead In/Out enabled, but with zero length"),
                              kPowerScaleHeading, QStringLiteral("  6 : C06"), QStringLiteral("  5 : C05"),
                              kZeroMinHeading, QStringLiteral("  7 : C07"), kKerfHeading,
                              QStringLiteral("  8 : C08")})},
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bed bed;
        c.setUp(bed);
        bed.boxes.choiceAnswers = c.choices;
        bed.boxes.yesNoAnswers = c.yesNo;
        CutBuilder plan;
        bed.build(plan);
        // Compares the whole sequence, so an unexpected box, a missing one or a changed order
        // fails here.
        EXPECT_EQ(bed.boxes.shown, c.want);
        EXPECT_EQ(plan.cancelled, c.cancelled);
        EXPECT_EQ(plan.problemShown, c.problemShown);
        // An answer left over means that a box the case had scripted never asked for it.
        EXPECT_TRUE(bed.boxes.choiceAnswers.isEmpty() && bed.boxes.yesNoAnswers.isEmpty())
            << "an answer was not asked for";
    }
}

// "Show me" on a grouped duplicate: one undo step takes it out of its group and selects it;
// undoing that step once gives back the groups and the former selection.
TEST(CutBuilderPreflight, ShowMeIsOneUndoStep)
{
    struct Case
    {
        const char *name;
        bool open; // an open shape on a fill layer, else a duplicate
        QString stepName;
    };
    const Case cases[] = {
        {"duplicate", false, QStringLiteral("Select duplicate shapes")},
        {"open shape", true, QStringLiteral("Select open shapes")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bed bed;
        // The grouped shape lies a little left of its twin, so that it is the one found.
        PathShape *loose = bed.square(0.01f, 0, Bed::layer(1));
        auto *group = new GroupShape;
        Shape *grouped = nullptr;
        if (c.open)
            grouped = bed.add(fixtures::polyline({{0, 0}, {20, 0}, {20, 15}}, false), Bed::fillLayer(2), group);
        else
            grouped = bed.square(0, 0, Bed::layer(1), group);
        // It stays behind in the group when its neighbour is taken out, so the group does not
        // become empty. Being far away on a layer of its own, it causes no warning.
        Shape *sibling = bed.square(40, 40, Bed::layer(9), group);
        bed.doc.addShape(group, true);
        // Neither shape is the one that "Show me" selects, so a selection that was not restored on
        // undo cannot pass unnoticed. One of them sits inside the group on purpose.
        appGlobals.selection->setShapes({loose, sibling});
        const testsupport::DocumentSnapshot before = testsupport::DocumentSnapshot::of(bed.doc);
        const QList<Shape *> selectedBefore = appGlobals.selection->shapes;

        bed.boxes.choiceAnswers = {kShowMe};
        CutBuilder plan;
        bed.build(plan);
        ASSERT_EQ(bed.boxes.shown.size(), 1);
        EXPECT_TRUE(plan.cancelled);
        EXPECT_TRUE(plan.problemShown);
        EXPECT_EQ(grouped->parent, nullptr);
        EXPECT_EQ(sibling->parent, group);
        EXPECT_EQ(appGlobals.selection->shapes, QList<Shape *>{grouped});
        // A single name in the list proves that regrouping and selecting were recorded as one
        // step.
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{c.stepName});

        appGlobals.undoStack.undo();
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
        EXPECT_EQ(grouped->parent, group);
        EXPECT_EQ(testsupport::DocumentSnapshot::of(bed.doc), before);
        // Compares pointers: undo has to bring back the same shape objects, not equal copies.
        EXPECT_EQ(appGlobals.selection->shapes, selectedBefore);
    }
}

// Array copies belong to the plan, not the document: "Show me" leaves them (and the members of
// a copied group) out, and the document is not changed.
TEST(CutBuilderPreflight, ShowMeLeavesArrayCopiesOut)
{
    for (bool ofGroup : {false, true}) {
        SCOPED_TRACE(ofGroup ? "copy of a group" : "copy of a square");
        Bed bed;
        // The copy at x = 50 lies slightly to the left of this square, so the copy is the one
        // found as the duplicate, and nothing in the document is left to select.
        bed.square(50.01f, 0, Bed::layer(1));
        if (ofGroup) {
            auto *group = new GroupShape;
            bed.square(0, 0, Bed::layer(1), group);
            // Its copy at (50, 20) on layer 2 has no twin, so the count stays 1 for the group as
            // well.
            bed.square(0, 20, Bed::layer(2), group);
            bed.doc.addShape(group, true);
            bed.arrayOf(group);
        } else {
            bed.arrayOf(bed.square(0, 0, Bed::layer(1)));
        }
        const testsupport::DocumentSnapshot before = testsupport::DocumentSnapshot::of(bed.doc);
        const QList<Shape *> shapesBefore = bed.topLevel();

        bed.boxes.choiceAnswers = {kShowMe};
        CutBuilder plan;
        bed.build(plan);
        EXPECT_EQ(bed.boxes.shown, QList<Shown>{duplicatesBox(1)});
        EXPECT_TRUE(plan.cancelled);
        EXPECT_TRUE(plan.problemShown);
        EXPECT_TRUE(appGlobals.selection->shapes.isEmpty());
        // The array's copies must not have become document shapes, and nothing may have moved in
        // the order.
        EXPECT_EQ(bed.topLevel(), shapesBefore);
        EXPECT_EQ(testsupport::DocumentSnapshot::of(bed.doc), before);
    }
}

// The question is asked with the progress dialog out of the way; after Yes the dialog is
// back on screen at the value it had, after No it stays closed.
TEST(CutBuilderPreflight, ProgressDialogStepsAsideForTheQuestion)
{
    constexpr int kMaximum = 10000;
    constexpr int kValue = 4321;
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Bed bed;
        Bed::layer(3)->mainSubLayer().leadIn = true;
        // The plan's list takes a raw pointer while this unique_ptr keeps ownership, which is why
        // the list is emptied at the end of each round.
        std::unique_ptr<CutSetting> job(Bed::layer(3)->cloneForSubLayer(0));
        CutBuilder plan;
        plan.jobSettings.append(job.get());
        QProgressDialog dialog;
        dialog.setMaximum(kMaximum);
        dialog.show();
        // A value well below the maximum, because a QProgressDialog by default resets and hides
        // itself on reaching the maximum.
        dialog.setValue(kValue);
        // Starts as true, so the check below fails if the callback never runs.
        bool visibleAsked = true;
        // Visibility has to be sampled while the question is up; after checkLayers returns, a Yes
        // has already brought the dialog back.
        bed.boxes.onWarning = [&] { visibleAsked = dialog.isVisible(); };
        bed.boxes.yesNoAnswers = {yes};
        // The return value is the user's answer: true lets the build go on, false stops it.
        EXPECT_EQ(plan.checkLayers(&bed.protocol, &dialog), yes);
        ASSERT_EQ(bed.boxes.shown.size(), 1);
        EXPECT_FALSE(visibleAsked);
        EXPECT_EQ(dialog.isVisible(), yes);
        if (yes) {
            EXPECT_EQ(dialog.value(), kValue);
        }
        plan.jobSettings.clear();
    }

    // Within a build the question comes with the dialog closed too, and No stops the build.
    Bed bed;
    Bed::layer(3)->mainSubLayer().leadIn = true;
    bed.square(0, 0, Bed::layer(3));
    ShownDialogBuilder plan;
    bool visibleAsked = true;
    // plan.dialog is filled in only during the build, so it is read when the box appears and
    // tested for null first. No answer is scripted, and the question then ends as No.
    bed.boxes.onWarning = [&] { visibleAsked = plan.dialog && plan.dialog->isVisible(); };
    bed.build(plan);
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_FALSE(visibleAsked);
    EXPECT_TRUE(plan.cancelled);
    EXPECT_FALSE(plan.dialog) << "the stopped build's dialog is gone";
}

// A job-local setting of a later sub-layer is named with its sub-layer in the Power Min and
// kerf lists, and without it under the power scale heading; the lines keep what earlier
// checks left in `warnings`.
TEST(CutBuilderPreflight, LaterSubLayersAreNamedInTheirLines)
{
    Bed bed;
    bed.protocol.minPower = true;
    CutSetting *engrave = Bed::layer(5);
    engrave->name = QStringLiteral("Engrave");
    engrave->subLayers.append(SubLayer());
    // Taken after the append, since growing the list could move its elements and leave an earlier
    // reference dangling.
    SubLayer &second = engrave->subLayers[1];
    // Zero for both powers trips two checks at once: the minimum equals the maximum, and the
    // minimum is 0. The kerf below adds the third.
    second.minPower = 0;
    second.maxPower = 0;
    second.kerf = 0.2f;

    CutBuilder plan;
    plan.warnings = {QStringLiteral("kept")};
    // Sub-layer index 1 appears as "(sub-layer 2)" in the lines, because the text counts from one.
    std::unique_ptr<CutSetting> job(engrave->cloneForSubLayer(1));
    ASSERT_EQ(job->sourceSubLayer, 1);
    plan.jobSettings.append(job.get());
    std::unique_ptr<PathShape> open = fixtures::polyline({{0, 0}, {20, 0}}, false);
    open->cutSetting = job.get();
    // Here the 0.5 sits on a single vertex instead of in powerScale, and it is what brings the
    // layer under the power scale heading.
    open->verts[0].c0x = 0.5f;
    plan.output.append(open.get());

    bed.boxes.yesNoAnswers = {true};
    // A null progress dialog is accepted, so the check also works outside a build.
    EXPECT_TRUE(plan.checkLayers(&bed.protocol, nullptr));
    const QStringList lines = {QStringLiteral("kept"), kPowerScaleHeading, QStringLiteral("  5 : Engrave"),
                               kZeroMinHeading, QStringLiteral("  5 : Engrave  (sub-layer 2)"),
                               kKerfHeading, QStringLiteral("  5 : Engrave  (sub-layer 2)")};
    EXPECT_EQ(plan.warnings, lines);
    EXPECT_EQ(bed.boxes.shown, QList<Shown>{troubleshootingBox(lines)});

    // open and job were declared after plan and are destroyed before it, so the plan's lists must
    // drop their pointers first.
    plan.output.clear();
    plan.jobSettings.clear();
}

// Without installed boxes nobody can answer: the build goes on past both checks, as tools and
// tests that install none expect.
TEST(CutBuilderPreflight, WithoutBoxesTheBuildGoesOn)
{
    Bed bed;
    // Declared after bed, so it ends first, while the bed's own boxes are still alive.
    testsupport::InstalledMessageBoxes none(MessageBoxes::installed());
    MessageBoxes::install(nullptr);
    bed.square(0, 0, Bed::layer(1));
    bed.square(0, 0, Bed::layer(1));
    Bed::layer(3)->mainSubLayer().leadIn = true;
    // Placed 40 away and on another layer, so it brings up the lead warning without adding to the
    // duplicates.
    bed.square(40, 0, Bed::layer(3));
    CutBuilder plan;
    bed.build(plan);
    // No boxes at all is not the same as boxes without a scripted answer: the latter cancel, this
    // goes on.
    EXPECT_FALSE(plan.cancelled);
    EXPECT_FALSE(plan.problemShown);
    // The lead line is still recorded although nobody was asked; the duplicates leave no entry in
    // warnings.
    EXPECT_EQ(plan.warnings.size(), 1);
    EXPECT_TRUE(bed.boxes.shown.isEmpty());
}
