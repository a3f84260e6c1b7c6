// Convert to Bitmap with its dialog driven as the operator does, the unlocking it relies on,
// and Convert to cut paths planned for a recording driver: what each records, renders and
// plans, and that a failure leaves the document as it was.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/image/ShapeBitmapRenderer.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/StarShape.h"
#include "document/undo/UndoChangeShapeProperties.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"
#include "planning/CutBuilder.h"
#include "support/DocumentSnapshot.h"
#include "support/FakeProtocol.h"
#include "support/LogCapture.h"
#include "support/ModalScript.h"
#include "support/PathBuilders.h"
#include "support/RastersAsRows.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/dialogs/ConvertToBitmapDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <memory>

using testsupport::DocumentSnapshot;
using testsupport::FakeProtocol;
using testsupport::ModalScript;

namespace {

// Upper limit, in milliseconds, for the dialog script in convertToBitmap to finish; past it the
// expectation there fails and names the dialog still waited for.
constexpr int kDialogMs = 10000;
constexpr float kMmPerInch = 25.4f;
// Workspace, machine area and, in the cut-path fixture, the device all take this one size, so the
// ordinary test shapes lie on the bed whichever of the three is asked.
constexpr float kBedWidth = 300.0f;
constexpr float kBedHeight = 200.0f;

// A pixel the renderer drew on: opaque enough and darker than the paper.
bool inked(QRgb p)
{
    constexpr int kMinAlpha = 128;
    constexpr int kMaxGrey = 200;
    return qAlpha(p) >= kMinAlpha && qGray(p) <= kMaxGrey;
}

// Any trace of the renderer, an anti-aliased edge included.
bool drawnOn(QRgb p)
{
    // Opaque white has grey 255 and so counts as paper, and so does a fully transparent pixel
    // whatever its colour; a faint grey of 249 already counts as drawn.
    constexpr int kPaper = 250;
    return qAlpha(p) > 0 && qGray(p) < kPaper;
}
// The left edge's line lies within this many pixels of the image's edge.
constexpr int kEdgeSearch = 4;

// Follows the sibling chain from the document's first shape, so members of a group do not appear.
// Tests compare whole lists, which makes the order part of what they check.
QList<Shape *> topShapes()
{
    QList<Shape *> list;
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
        list.append(s);
    return list;
}

// The window is new for each test, but the document, undo stack, selection and preferences are
// reached through appGlobals and the layers through cutSettingAt. A test that changes one of these
// has to put it back, or TearDown has to.
class MainWindowConvertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        // Checked only after the window is built, and before anything below dereferences it.
        ASSERT_NE(appGlobals.document, nullptr);
        appGlobals.workspace.workspaceSize = {kBedWidth, kBedHeight};
        appGlobals.workspace.machineSize = {kBedWidth, kBedHeight};
        clearDocument();
        lineLayer = cutSettingAt(0, false);
        fillLayer = cutSettingAt(1, false);
        // This changes a layer obtained from cutSettingAt, not one the fixture owns, so TearDown
        // turns it back into a line layer for whatever runs next.
        fillLayer->subLayers[0].type = CutType::Fill;
    }
    void TearDown() override
    {
        // Shapes go first, while the window and both layers they point to still exist.
        clearDocument();
        fillLayer->subLayers[0].type = CutType::Line;
        // In MainWindowConvertToCutTest these two point at members of the fixture, which are
        // destroyed soon after TearDown; leaving them set would leave dangling globals.
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.prefs->FilledView = false;
        appGlobals.document->modified = false;
        window.reset();
    }

    // The selection and the undo steps hold plain pointers to shapes, so both are emptied before
    // the first shape is deleted. Used between table cases as well as at the start and end of a
    // test.
    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        // The first shape is asked for again on each turn, because the one just handled is gone.
        // The loop ends only because removeShape unlinks the shape; freeing it is left to the
        // delete here.
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }
    // release() takes the shape from the builder's smart pointer. From then on it lives with the
    // document until clearDocument deletes it, so callers must not keep the returned pointer
    // beyond that.
    static PathShape *addRect(float x, float y, float w, float h, CutSetting *layer)
    {
        PathShape *p = fixtures::rect(x, y, w, h).release();
        p->cutSetting = layer;
        appGlobals.document->addShape(p, true);
        return p;
    }
    // Placed by its centre, unlike addRect, which takes a corner: half sizes of 8 around {60, 20}
    // give a box from 52 to 68 across and 12 to 28 down. The locked flag is written straight to
    // the shape, so it leaves no undo step for the tests to allow for.
    static Shape *addStar(Point2 centre, bool locked)
    {
        auto *s = new StarShape;
        s->halfWidth = 8;
        s->halfHeight = 8;
        s->cutSetting = cutSettingAt(0, false);
        s->setTransform(Matrix2x3::fromTranslation(centre));
        s->setState(ShapeState::locked, locked);
        appGlobals.document->addShape(s, true);
        return s;
    }

    // Runs Convert to Bitmap on the selection; the dialog is answered by typing the resolution,
    // clicking the render button and OK (or Cancel). expectedMode: the button checked on
    // opening. The bitmap added, or null.
    BitmapShape *convertToBitmap(int dpi, QRadioButton *ConvertToBitmapDialog::*button, bool accept,
                                 QRadioButton *ConvertToBitmapDialog::*expectedMode = nullptr)
    {
        // The shapes present beforehand, so that the new bitmap can be told from the others
        // afterwards.
        const QList<Shape *> before = topShapes();
        ModalScript script;
        // The answer must be in place before the action is triggered, since a modal dialog can
        // keep trigger() from returning until it is closed.
        script.then(QStringLiteral("the Convert to Bitmap dialog"), testsupport::modalIs<ConvertToBitmapDialog>(),
                    [this, dpi, button, accept, expectedMode](QWidget *w) {
                        auto *d = static_cast<ConvertToBitmapDialog *>(w);
                        // Taken while the dialog is up; by the time the action has finished the
                        // timer may be running again.
                        tickInDialog = window->autoSaveTimerId;
                        // Has to come before the click below, which changes the checked button.
                        if (expectedMode) {
                            EXPECT_TRUE((d->*expectedMode)->isChecked());
                        }
                        d->sbDpi->setFocus();
                        // With the whole text selected the typed digits replace the old value
                        // instead of being added to it. The value is then read back, so a
                        // resolution outside the spin box's range fails here and not as an odd
                        // image size later.
                        d->sbDpi->selectAll();
                        QTest::keyClicks(d->sbDpi, QString::number(dpi));
                        EXPECT_EQ(d->sbDpi->value(), dpi);
                        QRadioButton *b = d->*button;
                        // A radio button reacts only on its indicator and label. The default click
                        // goes to the widget's centre, which can be empty space in a wide button,
                        // so the click is aimed at the indicator near the left edge.
                        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
                        EXPECT_TRUE(b->isChecked());
                        // Cancel comes after the same typing and clicking, so the cancelled run
                        // shows that changed answers are dropped too.
                        QTest::mouseClick(d->buttonBox->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                                          Qt::LeftButton);
                    });
        // A disabled QAction ignores trigger(), so the entry is enabled by hand; when the menu
        // offers it is not tested here.
        window->ui->actionConvert_to_Bitmap->setEnabled(true);
        window->ui->actionConvert_to_Bitmap->trigger();
        EXPECT_TRUE(script.waitUntilFinished(kDialogMs)) << script.waitingFor().toStdString();
        // Only a top-level bitmap that was not there before counts. After a cancel or a failed
        // render the loop finds none and null is returned, which some callers expect.
        for (Shape *s : topShapes()) {
            if (!before.contains(s) && s->kind() == ShapeKind::Bitmap)
                return static_cast<BitmapShape *>(s);
        }
        return nullptr;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
    CutSetting *lineLayer = nullptr;
    CutSetting *fillLayer = nullptr;
    // Starts at -1 so that a check for 0, meaning no timer, also fails when the dialog never
    // opened.
    int tickInDialog = -1; // the auto-save tick's id while the dialog was up
};

using Dialog = ConvertToBitmapDialog;

} // namespace

TEST_F(MainWindowConvertTest, BitmapAtTheChosenResolutionTakesTheSelectionsPlace)
{
    Shape *a = addRect(10, 10, 50, 20, lineLayer);
    Shape *b = addRect(40, 25, 30, 15, lineLayer);
    // Left out of the selection, to show that the command removes only what was selected.
    Shape *other = addRect(150, 100, 10, 10, lineLayer);
    window->setSelection({a, b});
    // Measured up front, because a and b leave the document when the command runs.
    const Rect2 bounds = ShapeBitmapRenderer::shapesBounds({a, b});
    const DocumentSnapshot start = DocumentSnapshot::of(*appGlobals.document);
    const QStringList undoBefore = appGlobals.undoStack.undoNames();
    // With auto-save turned off in the preferences, finding no timer during the dialog would prove
    // nothing.
    ASSERT_GT(appGlobals.prefs->AutoSaveSeconds, 0);
    window->startAutoSaveTimer();

    constexpr int kDpi = 100;
    BitmapShape *bitmap = convertToBitmap(kDpi, &Dialog::rbRender_NoFill, true, &Dialog::rbRender_NoFill);
    EXPECT_EQ(tickInDialog, 0) << "no auto-save while the dialog is open";
    EXPECT_NE(window->autoSaveTimerId, 0) << "and the tick runs again after it";
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bitmap->image, nullptr);
    // Pixels are millimetres times DPI over 25.4. The two rectangles together span 60 by 30 mm,
    // which alone comes to about 236 by 118 pixels; the tolerance of one pixel allows for rounding
    // to whole pixels.
    EXPECT_NEAR(bitmap->image->width(), bounds.width * kDpi / kMmPerInch, 1.0);
    EXPECT_NEAR(bitmap->image->height(), bounds.height * kDpi / kMmPerInch, 1.0);
    const Rect2 placed = bitmap->bounds();
    EXPECT_NEAR(placed.x, bounds.x, 0.5);
    EXPECT_NEAR(placed.y, bounds.y, 0.5);
    EXPECT_TRUE(appGlobals.document->imageCache.holds(bitmap->image)) << "the image is shared through the cache";
    // The second argument picks the image layers, so the bitmap is expected on the image layer in
    // the same slot as the current layer, not on the line layer its shapes had.
    EXPECT_EQ(bitmap->cutSetting, cutSettingAt(currentLayerSlot()->index, true));
    // The bitmap goes to the end of the drawing order, after the untouched shape, even though a
    // and b stood before that one.
    EXPECT_EQ(topShapes(), (QList<Shape *>{other, bitmap}));
    // Names are listed newest first, so exactly one new step in front of the old ones is expected.
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Convert shapes to bitmap")} + undoBefore);

    appGlobals.undoStack.undo();
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), start);
}

TEST_F(MainWindowConvertTest, ALockedShapeIsRenderedDeletedAndComesBackLocked)
{
    Shape *rect = addRect(10, 10, 20, 20, lineLayer);
    Shape *star = addStar({60, 20}, true);
    window->setSelection({rect, star});
    const DocumentSnapshot start = DocumentSnapshot::of(*appGlobals.document);
    const QStringList undoBefore = appGlobals.undoStack.undoNames();

    BitmapShape *bitmap = convertToBitmap(50, &Dialog::rbRender_NoFill, true);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(topShapes(), QList<Shape *>{bitmap});
    // Unlocking, deleting and adding the bitmap have to share one step, or a single undo would
    // bring back only part of them.
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), undoBefore.size() + 1);

    appGlobals.undoStack.undo();
    // Pointers are compared, so undo has to put back the very same objects, in their old order.
    EXPECT_EQ(topShapes(), (QList<Shape *>{rect, star}));
    EXPECT_TRUE(star->isLocked());
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), start);
}

// Mode 0 draws outlines only, mode 1 fills every closed shape, mode 2 fills what a fill layer
// would; the filled view opens the dialog on mode 2.
TEST_F(MainWindowConvertTest, RenderModesFillAsChosen)
{
    // opensOn is the button expected when the dialog appears, which follows filledView; button is
    // the one then clicked, which decides the render. Keeping them apart lets a case open on one
    // mode and render in another.
    struct Case
    {
        const char *name;
        bool onFillLayer;
        bool filledView;
        QRadioButton *ConvertToBitmapDialog::*opensOn;
        QRadioButton *ConvertToBitmapDialog::*button;
        bool filled;
    };
    // The pair rendered as the layers are set differs in its layer, and so in its result: the fill
    // layer gives a filled square and the line layer an empty one. The fill all cases give a fill
    // on both layers.
    const Case cases[] = {
        {"fill layer, outlines only", true, false, &Dialog::rbRender_NoFill, &Dialog::rbRender_NoFill, false},
        {"fill layer, fill all", true, false, &Dialog::rbRender_NoFill, &Dialog::rbRender_FillAll, true},
        {"fill layer, as the layers are set", true, true, &Dialog::rbRender_UseCuts, &Dialog::rbRender_UseCuts, true},
        {"line layer, fill all", false, true, &Dialog::rbRender_UseCuts, &Dialog::rbRender_FillAll, true},
        {"line layer, as the layers are set", false, false, &Dialog::rbRender_NoFill, &Dialog::rbRender_UseCuts, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearDocument();
        // Set before the command runs, because the dialog chooses its first button from it.
        appGlobals.prefs->FilledView = c.filledView;
        Shape *rect = addRect(10, 10, 40, 30, c.onFillLayer ? fillLayer : lineLayer);
        window->setSelection({rect});
        BitmapShape *bitmap = convertToBitmap(100, c.button, true, c.opensOn);
        ASSERT_NE(bitmap, nullptr);
        ASSERT_NE(bitmap->image, nullptr);
        const QImage &image = *bitmap->image;
        // The middle of a 40 by 30 mm rectangle is far from its outline, so ink there can only
        // come from the fill.
        EXPECT_EQ(inked(image.pixel(image.width() / 2, image.height() / 2)), c.filled);
        bool edge = false;
        // Walks in from the left at half height and stops at the first trace. At 100 DPI a pixel
        // is 0.254 mm, so four pixels allow the line to sit about 1 mm inside the image.
        for (int x = 0; x < kEdgeSearch && !edge; ++x)
            edge = drawnOn(image.pixel(x, image.height() / 2));
        EXPECT_TRUE(edge) << "the outline is drawn in every mode";
    }
}

TEST_F(MainWindowConvertTest, ARenderThatCannotBeAllocatedOrACancelChangesNothing)
{
    // Thirty kilometres wide at 2540 DPI: more pixels a row than an image can hold.
    Shape *huge = addRect(0, 0, 3.0e7f, 10, lineLayer);
    window->setSelection({huge});
    const DocumentSnapshot start = DocumentSnapshot::of(*appGlobals.document);
    const QStringList undoBefore = appGlobals.undoStack.undoNames();
    {
        testsupport::LogCapture log;
        // 2540 DPI is 100 pixels per millimetre, so 3.0e7 mm asks for 3e9 pixels a row, more than
        // the 2147483647 a 32-bit width can hold. The dialog is accepted, so null here means the
        // render failed, not that it was cancelled.
        EXPECT_EQ(convertToBitmap(ConvertToBitmapDialog::kMaxDpi, &Dialog::rbRender_FillAll, true), nullptr);
        EXPECT_TRUE(log.contains(QStringLiteral("Error generating bitmap, see log.")));
    }
    EXPECT_EQ(appGlobals.undoStack.undoNames(), undoBefore);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), start);

    Shape *small = addRect(20, 20, 10, 10, lineLayer);
    window->setSelection({small});
    // A second snapshot is needed, since the small rectangle has been added next to the huge one,
    // which stays in the document.
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
    const QStringList undoBeforeCancel = appGlobals.undoStack.undoNames();
    EXPECT_EQ(convertToBitmap(100, &Dialog::rbRender_FillAll, false), nullptr);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), undoBeforeCancel);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
}

TEST_F(MainWindowConvertTest, UnlockingRecordsOnlyWhatItChanges)
{
    Shape *plain = addRect(10, 10, 10, 10, lineLayer);
    Shape *star = addStar({60, 20}, false);
    window->unlockShapes({plain, star}, true);
    // No step at all is expected, not even an empty group, when nothing was locked. This also
    // shows that the fixture's helpers record nothing themselves.
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());

    auto *group = new GroupShape;
    PathShape *a = fixtures::rect(100, 10, 10, 10).release();
    PathShape *b = fixtures::rect(120, 10, 10, 10).release();
    a->cutSetting = lineLayer;
    b->cutSetting = lineLayer;
    // Only the members are locked, not the group itself; the checks after the undo rely on that
    // difference.
    a->setState(ShapeState::locked, true);
    b->setState(ShapeState::locked, true);
    group->addChild(a, false);
    group->addChild(b, false);
    group->markChanged();
    appGlobals.document->addShape(group, true);
    Shape *lockedStar = addStar({160, 20}, true);

    window->unlockShapes({group, plain, lockedStar}, true);
    ASSERT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Unlock Shapes")});
    auto *step = static_cast<UndoGroup *>(appGlobals.undoStack.undoList.head);
    // The cast above is unchecked, so the type is asserted before any field of UndoGroup is read.
    ASSERT_EQ(step->typeId(), UndoType::Group);
    // The group's change covers the group and both members, which it leaves unlocked, so
    // visiting them adds nothing; the star gets its own.
    ASSERT_EQ(step->children.count, 2);
    // The tail is expected to hold the first change recorded, the one for the group, which comes
    // first in the list passed to unlockShapes.
    auto *groupChange = static_cast<UndoChangeShapeProperties *>(step->children.tail);
    EXPECT_EQ(groupChange->shapes, (QList<Shape *>{group, a, b}));
    EXPECT_EQ(groupChange->propertyId, ShapeProperty::Locked);
    for (Shape *s : {static_cast<Shape *>(group), static_cast<Shape *>(a), static_cast<Shape *>(b), lockedStar})
        EXPECT_FALSE(s->isLocked());

    appGlobals.undoStack.undo();
    EXPECT_TRUE(a->isLocked());
    EXPECT_TRUE(b->isLocked());
    EXPECT_TRUE(lockedStar->isLocked());
    // Undo must give each shape its own former state. The group was never locked, so locking all
    // three shapes of the change again would be wrong.
    EXPECT_FALSE(group->isLocked());
    EXPECT_FALSE(plain->isLocked());
}

class MainWindowConvertToCutTest : public MainWindowConvertTest
{
protected:
    void SetUp() override
    {
        // The base creates the window first, so nothing in the window's construction can replace
        // the device and protocol set below.
        MainWindowConvertTest::SetUp();
        device.Name = QStringLiteral("Convert test");
        device.Width = kBedWidth;
        device.Height = kBedHeight;
        appGlobals.device = &device;
        appGlobals.protocol = &fake;
    }

    DeviceDefinition device;
    FakeProtocol fake;
};

TEST_F(MainWindowConvertToCutTest, ThePlansPathsBecomeOneGroupOnTheDocumentsLayers)
{
    Shape *outline = addRect(10, 10, 30, 20, lineLayer);
    Shape *filled = addRect(60, 10, 20, 20, fillLayer);
    // The list gives the used layers their order, which the planner keys them by.
    window->rebuildCutList();
    window->setSelection({outline, filled});
    const DocumentSnapshot start = DocumentSnapshot::of(*appGlobals.document);

    // The same plan made here, for the bounds the group must have.
    Rect2 jobBounds;
    window->computeOutputBounds(jobBounds, true, false);
    Rect2 planned;
    {
        CutBuilder plan;
        // These settings have to be the ones the command plans with; otherwise the bounds compared
        // further down belong to a different plan.
        plan.setOption(CutBuilder::OptimizeCuts, true);
        plan.setOption(CutBuilder::InnerToOuter, true);
        plan.fastPauseInterval = 0.1f;
        plan.buildCuts({outline, filled}, appGlobals.prefs->jobOriginPoint(jobBounds), &fake, Matrix2x3());
        ASSERT_FALSE(plan.cancelled);
        planned = plan.outputBounds();

    }

    window->ui->actionConvert_to_cut->setEnabled(true);
    window->ui->actionConvert_to_cut->trigger();
    // value(0) gives an empty string on an empty list, so a command that recorded nothing fails
    // here without reading past the end.
    ASSERT_EQ(appGlobals.undoStack.undoNames().value(0), QStringLiteral("Cut Path"));
    const QList<Shape *> top = topShapes();
    // Both source shapes stay and the group is added after them, which makes three.
    ASSERT_EQ(top.size(), 3);
    ASSERT_EQ(top.last()->kind(), ShapeKind::Group);
    auto *group = static_cast<GroupShape *>(top.last());

    const Rect2 b = group->bounds();
    EXPECT_NEAR(b.x, planned.x, 1e-3);
    EXPECT_NEAR(b.y, planned.y, 1e-3);
    EXPECT_NEAR(b.width, planned.width, 1e-3);
    EXPECT_NEAR(b.height, planned.height, 1e-3);

    int onLine = 0;
    int scanLines = 0;
    for (Shape *c = group->firstChild(); c; c = c->nextShape()) {
        EXPECT_TRUE(c->cutSetting == lineLayer || c->cutSetting == fillLayer) << "a document layer, not the plan's";
        if (c->cutSetting == lineLayer)
            ++onLine;
        if (c->cutSetting == fillLayer) {
            // The scan lines are the runs of an open path, not the square's outline.
            EXPECT_EQ(c->kind(), ShapeKind::Path);
            EXPECT_FALSE(c->isClosed());
            scanLines += c->primitiveCount();
        }
    }
    EXPECT_GE(onLine, 1);
    // The square's own outline has four sides, so more than ten primitives cannot be that outline
    // copied.
    EXPECT_GT(scanLines, 10) << "the fill comes out as its scan lines";

    appGlobals.undoStack.undo();
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), start);
}

TEST_F(MainWindowConvertToCutTest, ScanLinesHeldAsRowsBecomeTheSameDocumentPaths)
{
    Shape *outline = addRect(10, 10, 30, 20, lineLayer);
    Shape *filled = addRect(60, 10, 20, 12, fillLayer);
    window->rebuildCutList();
    // TearDown restores the layer's type but not its angle, so the test keeps the old one and sets
    // it back at the end.
    const float savedAngle = fillLayer->subLayers[0].angle;
    for (const float angle : {0.0f, 30.0f, 90.0f, 180.0f}) {
        SCOPED_TRACE(angle);
        fillLayer->subLayers[0].angle = angle;
        // One plan of lists, one with its scan lines rebuilt as rows.
        std::unique_ptr<GroupShape> groups[2];
        for (int asRows = 0; asRows < 2; ++asRows) {
            CutBuilder plan;
            // Both plans are built the same way, with rows off. Only the second is then converted,
            // so any difference comes from holding the scan lines as rows.
            plan.rasterRows = false;
            plan.buildCuts({outline, filled}, {0.0f, 0.0f}, &fake, Matrix2x3());
            ASSERT_FALSE(plan.cancelled);
            if (asRows) {
                // At least one raster must have been rebuilt, or the loop below would compare two
                // identical plans.
                ASSERT_GT(testsupport::holdRastersAsRows(plan), 0);
            }
            // The output is taken out of the plan into an owner declared outside this loop,
            // because the plan is destroyed at the end of each turn.
            groups[asRows] = window->takePlanOutput(plan);
            ASSERT_TRUE(groups[asRows]);
        }
        int scanPaths = 0;
        // Both groups are walked in step. b is checked on each turn before use, and has to be null
        // after the loop, so a surplus path on either side is noticed.
        Shape *b = groups[1]->firstChild();
        for (Shape *a = groups[0]->firstChild(); a; a = a->nextShape(), b = b->nextShape()) {
            ASSERT_TRUE(b);
            EXPECT_EQ(b->cutSetting, a->cutSetting);
            ASSERT_EQ(a->kind(), ShapeKind::Path);
            ASSERT_EQ(b->kind(), ShapeKind::Path);
            const auto *pa = static_cast<PathShape *>(a);
            const auto *pb = static_cast<PathShape *>(b);
            EXPECT_FALSE(pb->rasterRows) << "the document's paths hold lists";
            EXPECT_EQ(pb->plannerFlags, pa->plannerFlags);
            EXPECT_TRUE(pb->prims.items == pa->prims.items);
            ASSERT_EQ(pb->vertCount(), pa->vertCount());
            for (int i = 0; i < pa->vertCount(); ++i)
                ASSERT_TRUE(testsupport::sameVertexBits(pb->verts.at(i), pa->verts.at(i))) << "vertex " << i;
            // Counted so that the test cannot pass on outlines alone: for each angle at least one
            // compared path must carry the scan flag.
            if (pa->plannerFlags & PathShape::rasterScanOutput)
                ++scanPaths;
        }
        EXPECT_FALSE(b) << "as many paths";
        EXPECT_GT(scanPaths, 0);
    }
    fillLayer->subLayers[0].angle = savedAngle;
}

TEST_F(MainWindowConvertToCutTest, WithoutADeviceNothingIsRecorded)
{
    Shape *outline = addRect(10, 10, 30, 20, lineLayer);
    window->setSelection({outline});
    // Takes back what SetUp made current, so the command has neither a device nor a protocol to
    // plan for.
    appGlobals.protocol = nullptr;
    appGlobals.device = nullptr;
    const QStringList undoBefore = appGlobals.undoStack.undoNames();
    const DocumentSnapshot start = DocumentSnapshot::of(*appGlobals.document);

    // Enabled by hand, so that the command itself has to refuse and not merely its greyed-out
    // entry.
    window->ui->actionConvert_to_cut->setEnabled(true);
    window->ui->actionConvert_to_cut->trigger();
    EXPECT_EQ(appGlobals.undoStack.undoNames(), undoBefore);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), start);
}
