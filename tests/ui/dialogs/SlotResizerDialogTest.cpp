// The Resize Slots dialog over a part with a notch and a tab: which features its controls
// find (sizes in the display units), OK's one undo step that undo takes back to the document
// as it was, and no step when nothing matched. Offscreen, without a main window.

#include "ui/dialogs/SlotResizerDialog.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>

#include <memory>

namespace {

using testsupport::DocumentSnapshot;

constexpr float kVertexTol = 1e-3f;
constexpr int kInchUnits = 2;

// A 100 x 50 part, counter-clockwise: a notch 3 wide and 10 deep centred at x 30 of its top
// edge, and a tab 3 wide standing 10 out of it at x 70.
std::unique_ptr<PathShape> part()
{
    auto p = fixtures::polyline({{0, 0},
                                 {100, 0},
                                 {100, 50},
                                 {71.5f, 50},
                                 {71.5f, 60},
                                 {68.5f, 60},
                                 {68.5f, 50},
                                 {31.5f, 50},
                                 {31.5f, 40},
                                 {28.5f, 40},
                                 {28.5f, 50},
                                 {0, 50}},
                                true);
    p->cutSetting = cutSettingAt(1, false);
    return p;
}

class SlotResizerDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
        shape = part().release();
        doc.addShape(shape, true);
        appGlobals.selection->setShapes({shape});
    }
    void TearDown() override
    {
        appGlobals.displayUnits.setKind(0);
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
    }
    static void set(SlotResizerDialog &d, int mode, double slot, double newSize, double tolerance)
    {
        d.cbMode->setCurrentIndex(mode);
        d.sbSlotSize->setValue(slot);
        d.sbNewSize->setValue(newSize);
        d.sbTolerance->setValue(tolerance);
    }
    static QList<Point2> vertices(Shape *s)
    {
        QList<Point2> out;
        PathShape *outline = s->outlinePath();
        for (int i = 0; i < outline->vertCount(); ++i)
            out.append(s->worldTransform().map(outline->vertexPos(i)));
        return out;
    }

    LaserDocument doc;
    Shape *shape = nullptr;
};

} // namespace

// Every change of a control finds the matches again; the tool reads them from settings().
TEST_F(SlotResizerDialogTest, ControlsFindTheFeaturesOfTheirModeAndSize)
{
    struct Case {
        const char *what;
        int mode;
        double slot;
        double tolerance;
        int matches;
    };
    const Case cases[] = {
        {"the notch's width (a tab has none)", SlotResizer::SlotWidth, 3.0, 0.1, 1},
        {"a width no feature has", SlotResizer::SlotWidth, 4.0, 0.1, 0},
        {"within the tolerance", SlotResizer::SlotWidth, 3.05, 0.1, 1},
        {"outside the tolerance", SlotResizer::SlotWidth, 3.05, 0.01, 0},
        {"the notch's depth", SlotResizer::SlotDepth, 10.0, 0.1, 1},
        {"the tab's height", SlotResizer::TabHeight, 10.0, 0.1, 1},
    };
    SlotResizerDialog d(nullptr);
    d.setShapes({shape});
    ASSERT_EQ(d.settings()->shapes, QList<Shape *>{shape});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        set(d, c.mode, c.slot, 4.0, c.tolerance);
        const SlotResizer &r = *d.settings();
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_FLOAT_EQ(r.oldSize, float(c.slot));
        EXPECT_FLOAT_EQ(r.newSize, 4.0f);
        EXPECT_FLOAT_EQ(r.tolerance, float(c.tolerance));
        EXPECT_EQ(r.matches.size(), c.matches);
    }
}

// Inch units: the fields show inches and the record holds millimetres.
TEST_F(SlotResizerDialogTest, FieldsInInchesReachTheRecordInMillimetres)
{
    appGlobals.displayUnits.setKind(kInchUnits);
    SlotResizerDialog d(nullptr);
    d.setShapes({shape});
    set(d, SlotResizer::SlotDepth, 10.0 / 25.4, 12.0 / 25.4, 0.1 / 25.4);
    EXPECT_NEAR(d.settings()->oldSize, 10.0f, kVertexTol);
    EXPECT_NEAR(d.settings()->newSize, 12.0f, kVertexTol);
    EXPECT_EQ(d.settings()->matches.size(), 1);
}

// OK: the notch two millimetres deeper in a clone that takes the part's place, as the one step
// "Resize Slots"; undo gives the document back as it was.
TEST_F(SlotResizerDialogTest, ApplyIsOneStepThatUndoTakesBack)
{
    const DocumentSnapshot before = DocumentSnapshot::of(doc);
    SlotResizerDialog d(nullptr);
    d.setShapes({shape});
    set(d, SlotResizer::SlotDepth, 10.0, 12.0, 0.1);
    ASSERT_EQ(d.settings()->matches.size(), 1);
    EXPECT_EQ(DocumentSnapshot::of(doc), before) << "finding the matches changed the drawing";
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());

    ASSERT_TRUE(d.apply());
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Resize Slots")});
    Shape *clone = doc.firstShape();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, shape);
    EXPECT_EQ(clone->nextShape(), nullptr);
    const QList<Point2> v = vertices(clone);
    ASSERT_EQ(v.size(), 12);
    EXPECT_NEAR(v[8].y, 38.0f, kVertexTol);
    EXPECT_NEAR(v[9].y, 38.0f, kVertexTol);
    EXPECT_NEAR(v[8].x, 31.5f, kVertexTol);
    EXPECT_NEAR(v[9].x, 28.5f, kVertexTol);
    EXPECT_NEAR(v[4].y, 60.0f, kVertexTol) << "the tab is no slot";
    EXPECT_EQ(appGlobals.selection->shapes, QList<Shape *>{clone});

    appGlobals.undoStack.undo();
    EXPECT_EQ(DocumentSnapshot::of(doc), before);
    EXPECT_EQ(doc.firstShape(), shape);
}

TEST_F(SlotResizerDialogTest, ApplyWithoutAMatchRecordsNothing)
{
    const DocumentSnapshot before = DocumentSnapshot::of(doc);
    SlotResizerDialog d(nullptr);
    d.setShapes({shape});
    set(d, SlotResizer::SlotWidth, 7.0, 4.0, 0.1);
    ASSERT_TRUE(d.settings()->matches.isEmpty());
    EXPECT_FALSE(d.apply());
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_EQ(DocumentSnapshot::of(doc), before);
}
