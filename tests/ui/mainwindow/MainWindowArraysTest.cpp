// The array and offset commands on an offscreen main window: the tool dialogs' opening and
// closing steps, the circular dialog's linked fields and stored values, the grid dialog's
// close table, Flatten Array, the one-step commands on the selection's array and the offset
// table, each judged by its undo names and by the document before and after undo.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoEditArray.h"
#include "document/undo/UndoStack.h"
#include "support/ArraysWhole.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/dialogs/GridArrayDialog.h"
#include "ui/dialogs/OffsetDialog.h"
#include "ui/dialogs/RadialArrayDialog.h"
#include "ui/dialogs/Ui_RadialArrayDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using testsupport::DocumentSnapshot;

namespace {

// Compared with the window's currentToolId: this one is expected once a tool dialog has closed,
// the next while it is open.
constexpr int kSelectionTool = 1;
constexpr int kViewDragTool = 15;
constexpr float kMmTol = 1e-3f;

// Every test shares one global document, history and set of preferences. SetUp empties the
// document and starts the auto-save timer, and the helpers below build shapes and arrays, open and
// close tool dialogs, and take the snapshots compared after undo.
class MainWindowArraysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        clearDocument();
        // A non-zero interval gives the window a timer whose id can be checked, and a minute is
        // long for one of these tests.
        appGlobals.prefs->AutoSaveSeconds = 60;
        window->startAutoSaveTimer();
        // Enabled by hand, so the tests can also trigger a command on a selection it does not
        // accept and check that nothing happens.
        for (QAction *a : {window->ui->actionCircularArray, window->ui->actionGrid_Array,
                           window->ui->actionOffset, window->ui->actionFlatten_Array, window->ui->actionEdit_Array,
                           window->ui->actionAdd_To_Array, window->ui->actionRemove_From_Array,
                           window->ui->actionDuplicate_Array, window->ui->actionExit_Array})
            a->setEnabled(true);
    }
    // The order matters: an open dialog is cancelled and destroyed first, while the shapes it
    // previews still exist, then the document is emptied, and the window goes last.
    void TearDown() override
    {
        if (QDialog *d = window->currentToolDialog())
            d->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearDocument();
        // The display units are global and the inch test changes them, so they go back to the
        // first kind for the next test.
        appGlobals.displayUnits.setKind(0);
        appGlobals.document->modified = false;
        window.reset();
    }
    // The selection and the undo steps can refer to shapes, so both are emptied before the shapes
    // are deleted one by one.
    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }
    static Shape *add(Shape *s)
    {
        s->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(s, true);
        return s;
    }
    static Shape *rect(float x, float y, float w, float h)
    {
        return add(fixtures::rect(x, y, w, h).release());
    }
    // A virtual array of cols x rows over the shapes, recorded as its own undo step and then
    // forgotten by the history, as if it came from a file.
    static ArrayShape *makeArray(const QList<Shape *> &sources, int cols, int rows)
    {
        auto *array = new ArrayShape;
        for (Shape *s : sources)
            array->addSource(s, false, false);
        // Counts include the source's own cell: 2 x 1 is the source and one instance, 3 x 2 the
        // source and five.
        array->params.numCols = cols;
        array->params.numRows = rows;
        // The step is destroyed at once, so it leaves nothing behind that a later undo could
        // reach.
        delete new UndoEditArray(array);
        // Runs after the counts are set, so that the instances are laid out for the new grid.
        array->updateArray(true);
        return array;
    }
    // The document's state as a value. Tests compare two of these to show that undo, redo or
    // Cancel gave back exactly what was there.
    static DocumentSnapshot snapshot() { return DocumentSnapshot::of(*appGlobals.document); }
    // Returns the document's arrays and checks them on the way, which is why several tests call it
    // and drop the result.
    static QList<ArrayShape *> arrays() { return testsupport::expectArraysWhole(*appGlobals.document); }
    // Shapes at the document's top level, in order. An array is a shape there too, beside its
    // sources: two rectangles in one array give 3.
    static QList<Shape *> topLevel()
    {
        QList<Shape *> out;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }
    template<typename D>
    D *openedDialog()
    {
        // Gives null when no tool dialog is open or when it is of another type. The failure is
        // recorded with EXPECT because ASSERT cannot be used in a function that returns a value,
        // so callers have to check for null before they go on.
        auto *d = qobject_cast<D *>(window->currentToolDialog());
        EXPECT_NE(d, nullptr);
        return d;
    }
    // Closes the dialog as OK or Cancel would and delivers the pending deletion at once. The
    // caller's dialog pointer must not be used afterwards.
    void finish(QDialog *dialog, bool accept)
    {
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

// Each tool dialog takes the view to panning only, stops auto-save and keeps the laser dock
// usable only where a job may be started from it; closing gives everything back.
TEST_F(MainWindowArraysTest, ToolDialogsOpenOverAPanningViewAndGiveTheWindowBack)
{
    struct Case {
        const char *name;
        QAction *action;
        // Whether the laser dock stays usable while the dialog is open: yes for the two arrays, no
        // for the offset.
        bool laserDock;
        std::function<bool(QDialog *)> isRightDialog;
    };
    const Case cases[] = {
        {"circular", window->ui->actionCircularArray, true,
         [](QDialog *d) { return qobject_cast<RadialArrayDialog *>(d) != nullptr; }},
        {"grid", window->ui->actionGrid_Array, true,
         [](QDialog *d) { return qobject_cast<GridArrayDialog *>(d) != nullptr; }},
        {"offset", window->ui->actionOffset, false,
         [](QDialog *d) { return qobject_cast<OffsetDialog *>(d) != nullptr; }},
    };
    window->setSelection({rect(0, 0, 10, 10)});
    // Collects just the buttons that are enabled now. One that is disabled for some other reason
    // would fail the later check that the dock's controls are usable.
    QList<QWidget *> laserControls;
    for (QWidget *w : window->ui->dwLaser->findChildren<QWidget *>())
        if (w->isEnabled() && qobject_cast<QAbstractButton *>(w))
            laserControls.append(w);
    // With an empty list the loop over the controls would check nothing and still pass.
    ASSERT_FALSE(laserControls.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentSnapshot before = snapshot();
        // Sets a known tool first, so that returning to it after the dialog closes can be checked.
        window->ui->actionSelect->trigger();
        // The timer has to be running here, or the zero id expected while the dialog is open would
        // prove nothing.
        ASSERT_NE(window->autoSaveTimerId, 0);
        c.action->trigger();
        QDialog *dialog = window->currentToolDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(c.isRightDialog(dialog));
        EXPECT_EQ(window->currentModelessDialog(), dialog);
        EXPECT_EQ(window->currentToolId, kViewDragTool);
        EXPECT_TRUE(window->ewEdit->dialogPanMode);
        EXPECT_EQ(window->autoSaveTimerId, 0);
        EXPECT_TRUE(window->ewEdit->isEnabled());
        EXPECT_FALSE(window->ui->dwCuts->isEnabled());
        EXPECT_EQ(window->ui->dwLaser->isEnabled(), c.laserDock);
        // isEnabled() is also false when a parent widget is disabled, so this checks what the
        // operator can really press and not just the dock's own flag.
        for (QWidget *w : laserControls)
            EXPECT_EQ(w->isEnabled(), c.laserDock) << w->objectName().toStdString();

        finish(dialog, false);
        EXPECT_EQ(window->currentToolDialog(), nullptr);
        EXPECT_EQ(window->currentToolId, kSelectionTool);
        EXPECT_FALSE(window->ewEdit->dialogPanMode);
        EXPECT_NE(window->autoSaveTimerId, 0);
        EXPECT_TRUE(window->ui->dwCuts->isEnabled());
        EXPECT_EQ(snapshot(), before);
        // Opening and cancelling must leave no undo step, not even one that would change nothing.
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    }
}

// The form as the operator meets it: title, size, no help button, the defaults and ranges
// of the fields and the order Tab walks them in.
TEST_F(MainWindowArraysTest, CircularFormKeepsItsLayout)
{
    // Built directly and not shown, so the checks below see the form before any preview has been
    // made.
    RadialArrayDialog dialog(window.get());
    const Ui_RadialArrayDialog &f = *dialog.ui;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Circular Array"));
    EXPECT_EQ(dialog.size(), QSize(358, 252));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    // The three defaults agree with each other: 360 degrees over 8 copies is a step of 45.
    EXPECT_DOUBLE_EQ(f.sbEnd->value(), 360.0);
    EXPECT_DOUBLE_EQ(f.sbStep->value(), 45.0);
    EXPECT_EQ(f.sbCopies->value(), 8);
    EXPECT_EQ(f.sbCopies->maximum(), 720);
    EXPECT_DOUBLE_EQ(f.sbStart->minimum(), -360000.0);
    EXPECT_DOUBLE_EQ(f.sbStep->maximum(), 360.0);
    EXPECT_EQ(f.sbStart->decimals(), 1);
    EXPECT_EQ(f.sbIncrementBy->maximum(), 100);
    const QList<QWidget *> order{f.sbStart, f.sbEnd, f.sbStep, f.sbCopies, f.sbCenterX, f.sbCenterY,
                                 f.cbUseLastSelected, f.cbRotateObjects, f.cbIncVariableText,
                                 f.sbIncrementBy, f.cbSelectResults};
    // The chain also passes the spin boxes' own line edits; only the form's fields count.
    QList<QWidget *> walked;
    // Starts at the first field and follows the focus chain, noting each form field the first time
    // it turns up. The chain is a ring, so the limit of 200 steps ends the walk if a field is
    // missing from it, and the comparison then fails.
    QWidget *w = f.sbStart;
    for (int step = 0; step < 200 && walked.size() < order.size(); ++step, w = w->nextInFocusChain()) {
        if (order.contains(w) && !walked.contains(w))
            walked.append(w);
    }
    EXPECT_EQ(walked, order);
    EXPECT_TRUE(dialog.preview.previewCopies.isEmpty()) << "no copies before the dialog is shown";
}

// The angle fields follow each other in single precision; Start alone moves nothing.
TEST_F(MainWindowArraysTest, CircularFieldsFollowEachOther)
{
    window->setSelection({rect(20, 0, 10, 10)});
    // Stored before the action is triggered, because the dialog fills its fields from the
    // preferences when it opens.
    appGlobals.prefs->RadialArral_Start = 0;
    appGlobals.prefs->RadialArral_End = 360;
    appGlobals.prefs->RadialArray_NumCopies = 8;
    window->ui->actionCircularArray->trigger();
    auto *d = openedDialog<RadialArrayDialog>();
    ASSERT_NE(d, nullptr);
    Ui_RadialArrayDialog &f = *d->ui;
    EXPECT_DOUBLE_EQ(f.sbStep->value(), 45.0);
    EXPECT_EQ(d->preview.previewCopies.size(), 7) << "a full circle counts the source as one copy";
    // More copies over the same sweep narrow the step, 360 / 12 = 30, and End stays.
    f.sbCopies->setValue(12);
    EXPECT_DOUBLE_EQ(f.sbStep->value(), 30.0);
    EXPECT_DOUBLE_EQ(f.sbEnd->value(), 360.0);
    // A new step moves End: 0 + 12 x 20 = 240. That is no full circle any more, so all 12 copies
    // are made, not one fewer.
    f.sbStep->setValue(20);
    EXPECT_DOUBLE_EQ(f.sbEnd->value(), 240.0);
    EXPECT_EQ(d->preview.previewCopies.size(), 12);
    // Start leaves the others alone, so End stays at 240 although 10 + 12 x 20 would be 250.
    f.sbStart->setValue(10);
    EXPECT_DOUBLE_EQ(f.sbEnd->value(), 240.0);
    EXPECT_DOUBLE_EQ(f.sbStep->value(), 20.0);
    // The preview is made of real shapes in the document, which is why Cancel has to take them out
    // again.
    for (Shape *copy : std::as_const(d->preview.previewCopies))
        EXPECT_TRUE(appGlobals.document->containsShape(copy));
    const QList<Shape *> copies = d->preview.previewCopies;
    finish(d, false);
    EXPECT_EQ(topLevel().size(), 1) << "Cancel left preview copies in the document";
}

// OK stores the seven values and a reopened dialog shows them; the copies become one step
// that undoes to the document as it was and redoes to the copies, selected with the sources.
TEST_F(MainWindowArraysTest, CircularOkIsOneStepAndTheNextDialogShowsItsValues)
{
    Shape *a = rect(20, 0, 10, 10);
    Shape *centre = rect(-1, -1, 2, 2);
    // The small square is selected last, so it serves as the centre and is not a source.
    window->setSelection({a, centre});
    // Grouping would hide the copies inside one shape and upset the top-level count below.
    appGlobals.prefs->RadialArray_GroupResults = false;
    const DocumentSnapshot before = snapshot();
    window->ui->actionCircularArray->trigger();
    auto *d = openedDialog<RadialArrayDialog>();
    ASSERT_NE(d, nullptr);
    d->ui->sbStart->setValue(15);
    d->ui->sbCopies->setValue(6);
    d->ui->cbRotateObjects->setChecked(false);
    d->ui->cbUseLastSelected->setChecked(true);
    d->ui->cbSelectResults->setChecked(true);
    d->ui->cbGroupResults->setChecked(false);
    // 345 degrees is no full circle: six copies, and the centre shape is not copied.
    EXPECT_EQ(d->preview.previewCopies.size(), 6);
    finish(d, true);

    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Create Circular Array")});
    // The two original shapes plus six copies. The shape used as the centre stays in the document.
    EXPECT_EQ(topLevel().size(), 2 + 6);
    // The one source and its six copies. The centre shape drops out of the selection.
    EXPECT_EQ(window->currentSelection().size(), 1 + 6);
    EXPECT_FALSE(window->currentSelection().shapes.contains(centre));
    // Taken before undo, so that redo can be held against the state OK produced as well as undo
    // against the start.
    const DocumentSnapshot after = snapshot();
    appGlobals.undoStack.undo();
    EXPECT_EQ(snapshot(), before);
    appGlobals.undoStack.redo();
    EXPECT_EQ(snapshot(), after);

    const AppPrefs &p = *appGlobals.prefs;
    EXPECT_FLOAT_EQ(p.RadialArral_Start, 15.0f);
    EXPECT_EQ(p.RadialArray_NumCopies, 6);
    EXPECT_FALSE(p.RadialArray_RotateCopies);
    // One shape is enough this time, because the reopened dialog is just read and then cancelled.
    window->setSelection({a});
    window->ui->actionCircularArray->trigger();
    d = openedDialog<RadialArrayDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_DOUBLE_EQ(d->ui->sbStart->value(), 15.0);
    // End was not touched in the first dialog, so changing Start to 15 must have left 360 to be
    // stored.
    EXPECT_DOUBLE_EQ(d->ui->sbEnd->value(), 360.0);
    EXPECT_EQ(d->ui->sbCopies->value(), 6);
    EXPECT_FALSE(d->ui->cbRotateObjects->isChecked());
    EXPECT_TRUE(d->ui->cbUseLastSelected->isChecked());
    EXPECT_FALSE(d->ui->cbGroupResults->isChecked());
    finish(d, false);
}

// Grouping puts the sources and the copies into one group in the same step.
TEST_F(MainWindowArraysTest, CircularGroupResultsGroupsSourcesAndCopies)
{
    Shape *a = rect(20, 0, 10, 10);
    window->setSelection({a});
    appGlobals.prefs->RadialArray_GroupResults = true;
    // Asks for the last shape as the centre although just one is selected. That shape must still
    // be treated as a source, or there would be nothing to copy.
    appGlobals.prefs->RadialArray_UseLastAsCenter = true;
    window->ui->actionCircularArray->trigger();
    auto *d = openedDialog<RadialArrayDialog>();
    ASSERT_NE(d, nullptr);
    // A full circle of 4 makes 3 new shapes, and with the source the group holds 4.
    d->ui->sbCopies->setValue(4);
    finish(d, true);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Create Circular Array")});
    // The source has moved into the group with its copies, so nothing else is left at the top
    // level.
    ASSERT_EQ(topLevel().size(), 1);
    EXPECT_EQ(topLevel().constFirst()->kind(), ShapeKind::Group);
    EXPECT_EQ(static_cast<GroupShape *>(topLevel().constFirst())->countShapes(), 4) << "a lone shape is copied, not taken as the centre";
}

// In inches the centre fields show inches, and the copies land on the same millimetres.
TEST_F(MainWindowArraysTest, CircularCentreInInchesPlacesTheSameCopies)
{
    rect(20, 10, 10, 10);
    window->setSelection({topLevel().constFirst()});
    appGlobals.prefs->RadialArray_UseLastAsCenter = false;
    // Opens the dialog, notes the centre it shows, moves the centre by 2 mm and returns the
    // centres of the preview copies. It cancels at the end, so both runs start from the same
    // document. A dialog that fails to open gives an empty list.
    const auto centres = [this](float *shownX) {
        window->ui->actionCircularArray->trigger();
        auto *d = openedDialog<RadialArrayDialog>();
        QList<Point2> out;
        if (!d)
            return out;
        *shownX = float(d->ui->sbCenterX->value());
        // lengthFactor converts millimetres to the displayed unit, so the shift is 2.0 in
        // millimetres and about 0.079 in inches, the same distance either way.
        d->ui->sbCenterX->setValue(d->ui->sbCenterX->value() + 2.0 * appGlobals.displayUnits.lengthFactor);
        for (Shape *s : std::as_const(d->preview.previewCopies))
            out.append(s->bounds().center());
        finish(d, false);
        return out;
    };
    float mmX = 0, inchX = 0;
    const QList<Point2> inMm = centres(&mmX);
    int inchKind = -1;
    // Looks the inch kind up by its factor, 1 / 25.4, and does not rely on its position in the
    // list. If none matches, inchKind stays -1 and the next check stops the test.
    for (int k = 0; k < DisplayUnits::kKindCount && inchKind < 0; ++k) {
        DisplayUnits probe;
        probe.setKind(k);
        if (std::fabs(probe.lengthFactor - 1.0f / 25.4f) < 1e-6f)
            inchKind = k;
    }
    ASSERT_GE(inchKind, 0);
    appGlobals.displayUnits.setKind(inchKind);
    const QList<Point2> inInches = centres(&inchX);
    // The source spans 20 to 30 in x, so the dialog starts with its centre, 25 mm. The inch run
    // must show the same point as about 0.98.
    EXPECT_NEAR(mmX, 25.0f, kMmTol);
    EXPECT_NEAR(inchX, 25.0f / 25.4f, 0.01f);
    ASSERT_EQ(inMm.size(), inInches.size());
    // Two empty lists would have equal sizes and pass the loop without a single comparison.
    ASSERT_FALSE(inMm.isEmpty());
    for (qsizetype i = 0; i < inMm.size(); ++i) {
        // Wider than kMmTol because the centre passes through a spin box, which rounds to its
        // number of decimals, and the two units round differently.
        EXPECT_NEAR(inMm[i].x, inInches[i].x, 0.01f) << i;
        EXPECT_NEAR(inMm[i].y, inInches[i].y, 0.01f) << i;
    }
}

// The grid dialog's closing table, judged by step names and by undo giving back the document.
TEST_F(MainWindowArraysTest, GridCloseTable)
{
    // One way of opening, filling in and closing the dialog, with the undo names and the document
    // counts expected afterwards.
    struct Case {
        const char *name;
        bool existing;     // opened on an array of 2 x 1
        bool twoArrays;    // the selection takes one source of each of two arrays
        bool isVirtual;
        int cols, rows;
        bool accept;
        QStringList steps; // empty: nothing recorded
        int arraysAfter;
        // Read just when a step was recorded. Otherwise the count has to equal the one before the
        // dialog opened.
        int topLevelAfter;
    };
    const QString create = QStringLiteral("Create Grid Array");
    // A virtual grid of two sources gives 3 top-level shapes, the two and their array. Plain
    // copies of a 3 x 1 grid add 3 - 1 = 2 for each source, so 2 + 2 * 2 = 6. In the last row the
    // two old arrays stay as well: 4 shapes before, plus one copy of each source.
    const Case cases[] = {
        {"virtual create", false, false, true, 3, 2, true, {create}, 1, 3},
        {"virtual edit", true, false, true, 4, 1, true, {QStringLiteral("Edit Grid Array")}, 1, 3},
        {"edit to 1x1 dissolves", true, false, true, 1, 1, true, {QStringLiteral("Remove Array Shapes")}, 0, 2},
        {"new 1x1 creates nothing", false, false, true, 1, 1, true, {}, 0, 2},
        {"plain create", false, false, false, 3, 1, true, {create}, 0, 2 + 2 * 2},
        {"plain edit flattens", true, false, false, 3, 1, true, {QStringLiteral("Edit and Flatten Grid Array")}, 0,
         2 + 2 * 2},
        {"cancel while editing", true, false, true, 5, 5, false, {}, 1, 3},
        {"cancel while creating", false, false, true, 5, 5, false, {}, 0, 2},
        {"sources of two arrays", false, true, true, 2, 2, true, {create}, 1, 3},
        {"sources of two arrays, plain", false, true, false, 2, 1, true, {create}, 2, 4 + 2},
    };
    appGlobals.prefs->GridArray_GroupResults = false;
    appGlobals.prefs->GridArray_SelectResults = false;
    appGlobals.prefs->GridArray_CreateVirtual = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearDocument();
        Shape *a = rect(0, 0, 10, 10);
        Shape *b = rect(0, 20, 10, 10);
        ArrayShape *array = nullptr;
        // Counts the top level before the dialog opens: the two rectangles, one more for an
        // existing array, two more for two arrays.
        int topBefore = 2;
        if (c.existing) {
            array = makeArray({a, b}, 2, 1);
            ++topBefore;
        } else if (c.twoArrays) {
            makeArray({a}, 2, 1);
            makeArray({b}, 1, 2);
            topBefore += 2;
        }
        // An edit selects just one of the two sources. The dialog must still work on the whole
        // array, which the plain edit shows by copying both.
        window->setSelection(c.existing ? QList<Shape *>{a} : QList<Shape *>{a, b});
        appGlobals.undoStack.clear();
        const DocumentSnapshot before = snapshot();

        window->ui->actionGrid_Array->trigger();
        auto *d = openedDialog<GridArrayDialog>();
        ASSERT_NE(d, nullptr);
        // Sources of two different arrays are no edit: there is no single array to work on, so the
        // dialog makes a new grid.
        EXPECT_EQ(d->editing, c.existing);
        EXPECT_EQ(window->ui->dwLaser->isEnabled(), !c.existing) << "an edit offers no job";
        if (c.existing) {
            EXPECT_EQ(d->editedArray, array);
        }
        d->cbVirtual->setChecked(c.isVirtual);
        d->sbColumns->setValue(c.cols);
        d->sbRows->setValue(c.rows);
        // The preview follows the fields: a live array, or plain copies in the document.
        if (c.isVirtual) {
            // Asserted because the next lines read through the pointer.
            ASSERT_NE(d->previewArray, nullptr);
            EXPECT_TRUE(appGlobals.document->containsShape(d->previewArray));
            EXPECT_EQ(d->previewArray->params.numCols, c.cols);
            EXPECT_EQ(d->previewArray->params.numRows, c.rows);
            EXPECT_TRUE(d->previewCopies.isEmpty());
        } else {
            // The cell of the source itself gets no copy. Two sources in a 3 x 1 grid give 2 * (3
            // - 1) = 4, and a 1 x 1 grid gives none.
            EXPECT_EQ(d->previewCopies.size(), d->sources.size() * (c.cols * c.rows - 1));
            for (Shape *copy : std::as_const(d->previewCopies))
                EXPECT_TRUE(appGlobals.document->containsShape(copy));
            if (c.existing) {
                EXPECT_TRUE(array->displayInstances().isEmpty()) << "the edited array shows its copies too";
            }
        }
        finish(d, c.accept);

        EXPECT_EQ(appGlobals.undoStack.undoNames(), c.steps);
        EXPECT_EQ(arrays().size(), c.arraysAfter);
        // A case without steps covers both Cancel and a new 1 x 1 grid, and both must leave the
        // count as it was.
        EXPECT_EQ(topLevel().size(), c.steps.isEmpty() ? topBefore : c.topLevelAfter);
        if (c.steps.isEmpty()) {
            EXPECT_EQ(snapshot(), before);
            continue;
        }
        if (c.twoArrays && c.isVirtual) {
            // Both old arrays had one source each: they leave with it, and come back on undo.
            EXPECT_NE(a->arrayOwner, nullptr);
            EXPECT_EQ(a->arrayOwner, b->arrayOwner);
        }
        // The edit has to change the array that was there. The pointer taken before the dialog
        // opened must now show the 4 columns.
        if (c.name == std::string("virtual edit")) {
            EXPECT_EQ(array->params.numCols, 4);
        }
        const DocumentSnapshot after = snapshot();
        // Goes back and forward once, comparing whole snapshots, and checks the arrays after both,
        // since a broken link between a source and its array could otherwise go unnoticed.
        appGlobals.undoStack.undo();
        EXPECT_EQ(snapshot(), before);
        arrays();
        appGlobals.undoStack.redo();
        EXPECT_EQ(snapshot(), after);
        arrays();
    }
}

// Circular Array on an array member edits that array in the grid dialog.
TEST_F(MainWindowArraysTest, CircularArrayOnAnArrayMemberEditsTheArray)
{
    Shape *a = rect(0, 0, 10, 10);
    ArrayShape *array = makeArray({a}, 3, 1);
    // A loose rectangle is selected along with the member, so one member among other shapes is
    // enough to lead to the array.
    window->setSelection({a, rect(50, 50, 5, 5)});
    window->ui->actionCircularArray->trigger();
    auto *d = openedDialog<GridArrayDialog>();
    // The type is the point here: the circular command has to bring up the grid dialog.
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->editing);
    EXPECT_EQ(d->editedArray, array);
    EXPECT_EQ(d->sbColumns->value(), 3);
    finish(d, false);
    // Cancelling must leave the array with the columns it had.
    EXPECT_EQ(array->params.numCols, 3);
}

// Flatten gives plain copies where the instances stood, and the array goes, in one step.
TEST_F(MainWindowArraysTest, FlattenGivesCopiesAtTheInstances)
{
    Shape *a = rect(0, 0, 10, 10);
    ArrayShape *array = makeArray({a}, 3, 2);
    QList<Rect2> expected;
    const Rect2 source = a->bounds();
    // One matrix per cell, by row and then by column. They have to be read now, because flattening
    // removes the array.
    const QList<QList<Matrix2x3>> cells = array->displayInstances();
    for (qsizetype r = 0; r < cells.size(); ++r)
        for (qsizetype c = 0; c < cells[r].size(); ++c)
            if (r || c) {
                // Works out where the instance stands by mapping the four corners and taking the
                // box around them, which also holds for a matrix that turns or mirrors. The first
                // cell is skipped, as it is the source itself.
                Point2 corners[4];
                source.corners(corners);
                Rect2 placed = Rect2::atPoint(cells[r][c].map(corners[0]));
                for (int i = 1; i < 4; ++i)
                    placed.uniteWithPoint(cells[r][c].map(corners[i]));
                expected.append(placed);
            }
    // 3 x 2 cells less the source's own.
    ASSERT_EQ(expected.size(), 5);
    window->setSelection({a});
    const DocumentSnapshot before = snapshot();
    window->ui->actionFlatten_Array->trigger();
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Flatten Virtual Grid Array")});
    EXPECT_TRUE(arrays().isEmpty());
    EXPECT_EQ(a->arrayOwner, nullptr);
    // What remains after the source is taken out must be the copies alone, so an array left in the
    // document would make the count wrong.
    QList<Shape *> copies = topLevel();
    copies.removeOne(a);
    ASSERT_EQ(copies.size(), expected.size());
    for (const Rect2 &want : std::as_const(expected)) {
        // Looks for a copy at each expected place in whatever order the copies were added.
        // Position and size must both agree.
        const bool found = std::any_of(copies.cbegin(), copies.cend(), [&](Shape *s) {
            const Rect2 got = s->bounds();
            return std::fabs(got.x - want.x) < kMmTol && std::fabs(got.y - want.y) < kMmTol
                && std::fabs(got.width - want.width) < kMmTol && std::fabs(got.height - want.height) < kMmTol;
        });
        EXPECT_TRUE(found) << want.x << "," << want.y;
    }
    appGlobals.undoStack.undo();
    EXPECT_EQ(snapshot(), before);
}

// Edit Array opens the grid dialog on the one array the selection feeds, other shapes selected
// or not; members of two arrays open nothing.
TEST_F(MainWindowArraysTest, EditArrayOpensTheGridDialogOnTheSelectionsArray)
{
    Shape *a = rect(0, 0, 10, 10);
    Shape *loose = rect(50, 50, 5, 5);
    Shape *other = rect(0, 80, 10, 10);
    ArrayShape *array = makeArray({a}, 3, 2);
    makeArray({other}, 2, 1);

    // Two members of different arrays leave the command without one array to edit, so no dialog
    // may open.
    window->setSelection({a, other});
    window->ui->actionEdit_Array->trigger();
    EXPECT_EQ(window->currentToolDialog(), nullptr);

    // The loose shape comes first, so the array has to be found by looking past the first selected
    // shape.
    window->setSelection({loose, a});
    window->ui->actionEdit_Array->trigger();
    auto *d = openedDialog<GridArrayDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->editing);
    EXPECT_EQ(d->editedArray, array);
    // Shows that the fields were filled from this array, which has 2 rows; the other one has 1.
    EXPECT_EQ(d->sbRows->value(), 2);
    EXPECT_EQ(window->currentToolId, kViewDragTool);
    finish(d, false);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
}

// Add, Remove, Duplicate and Exit: each is one step on the one array the selection feeds, or
// nothing when the selection is not what the command takes; undo gives the document back.
TEST_F(MainWindowArraysTest, ArrayCommandsAreOneStepOnTheSelectionsArray)
{
    // The shapes a row works on: a and b feed array, other feeds otherArray, and loose feeds none.
    // It is filled afresh for every row.
    struct Fixture
    {
        Shape *a, *b, *loose, *other;
        ArrayShape *array, *otherArray;
    };
    using F = const Fixture &;
    struct Row
    {
        const char *name;
        // A pointer to a member of the form, so the table names the action and the loop looks it
        // up in the window with ->*.
        QAction *Ui_MainWindow::*action;
        // A function and not a list, because the shapes are created after the table has been
        // written, once for each row.
        std::function<QList<Shape *>(F)> selected;
        const char *step; // the undo name, or null when nothing is recorded
        // Extra checks after the command, called just for rows that record a step. The others
        // leave it null.
        std::function<void(F)> check;
    };
    const auto sourcesOf = [](ArrayShape *array) { return array->sourceShapes(); };
    const auto inDocument = [](Shape *s) { return appGlobals.document->containsShape(s); };
    const Row rows[] = {
        {"Add takes the selected shapes that feed no array in", &Ui_MainWindow::actionAdd_To_Array,
         [](F f) { return QList<Shape *>{f.a, f.loose}; }, "Add Array Shapes",
         [&](F f) {
             EXPECT_EQ(f.loose->arrayOwner, f.array);
             // The new source goes to the end. The member a was selected too, but it is not
             // entered a second time.
             EXPECT_EQ(sourcesOf(f.array), (QList<Shape *>{f.a, f.b, f.loose}));
         }},
        {"Add with members only adds nothing", &Ui_MainWindow::actionAdd_To_Array,
         [](F f) { return QList<Shape *>{f.a, f.b}; }, nullptr, nullptr},
        {"Add with members of two arrays does nothing", &Ui_MainWindow::actionAdd_To_Array,
         [](F f) { return QList<Shape *>{f.a, f.other, f.loose}; }, nullptr, nullptr},
        {"Remove takes the selected members out", &Ui_MainWindow::actionRemove_From_Array,
         [](F f) { return QList<Shape *>{f.a}; }, "Remove Array Shapes",
         [&](F f) {
             EXPECT_EQ(f.a->arrayOwner, nullptr);
             EXPECT_EQ(sourcesOf(f.array), QList<Shape *>{f.b});
             EXPECT_TRUE(inDocument(f.a));
         }},
        {"Remove of every source takes the array away", &Ui_MainWindow::actionRemove_From_Array,
         [](F f) { return QList<Shape *>{f.b, f.a}; }, "Remove Array Shapes",
         [&](F f) { EXPECT_FALSE(inDocument(f.array)); }},
        {"Remove with a shape outside the array does nothing", &Ui_MainWindow::actionRemove_From_Array,
         [](F f) { return QList<Shape *>{f.a, f.loose}; }, nullptr, nullptr},
        {"Duplicate makes a second array of the same layout over copies", &Ui_MainWindow::actionDuplicate_Array,
         [](F f) { return QList<Shape *>{f.b}; }, "Duplicate Array",
         [&](F f) {
             QList<ArrayShape *> now = arrays();
             // The two arrays of the fixture and the new one. A failure here leaves this check and
             // not the whole loop.
             ASSERT_EQ(now.size(), 3);
             now.removeOne(f.array);
             now.removeOne(f.otherArray);
             ASSERT_EQ(now.size(), 1);
             ArrayShape *copy = now.first();
             // Just b was selected, yet both sources were copied: the command duplicates the whole
             // array and not the selected members.
             EXPECT_EQ(copy->sources.size(), 2);
             EXPECT_FALSE(copy->sources.contains(f.a) || copy->sources.contains(f.b));
             EXPECT_EQ(copy->params.numCols, f.array->params.numCols);
             EXPECT_EQ(copy->params.numRows, f.array->params.numRows);
             EXPECT_EQ(sourcesOf(f.array), (QList<Shape *>{f.a, f.b}));
         }},
        {"Duplicate with a shape outside the array does nothing", &Ui_MainWindow::actionDuplicate_Array,
         [](F f) { return QList<Shape *>{f.loose, f.a}; }, nullptr, nullptr},
        {"Exit frees every source, selected or not, and the array goes", &Ui_MainWindow::actionExit_Array,
         [](F f) { return QList<Shape *>{f.a, f.loose}; }, "Remove Array Shapes",
         [&](F f) {
             // Both sources are let go although b was not selected, and they stay in the document
             // as ordinary shapes.
             EXPECT_EQ(f.a->arrayOwner, nullptr);
             EXPECT_EQ(f.b->arrayOwner, nullptr);
             EXPECT_TRUE(inDocument(f.b));
             EXPECT_FALSE(inDocument(f.array));
             EXPECT_EQ(sourcesOf(f.otherArray), QList<Shape *>{f.other});
         }},
        {"Exit with members of two arrays does nothing", &Ui_MainWindow::actionExit_Array,
         [](F f) { return QList<Shape *>{f.a, f.other}; }, nullptr, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        clearDocument();
        Fixture f;
        f.a = rect(0, 0, 10, 10);
        f.b = rect(20, 0, 10, 10);
        f.loose = rect(50, 50, 5, 5);
        f.other = rect(0, 80, 10, 10);
        f.otherArray = makeArray({f.other}, 2, 1);
        // Last in the document: an array that leaves with its last sources comes back at the
        // end when that is undone.
        f.array = makeArray({f.a, f.b}, 3, 2);
        window->setSelection(row.selected(f));
        // Taken after the selection is set and right before the command, so rows that must do
        // nothing can be compared with it.
        const DocumentSnapshot before = snapshot();

        (window->ui->*row.action)->trigger();
        if (!row.step) {
            EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
            EXPECT_EQ(snapshot(), before);
            continue;
        }
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QString::fromLatin1(row.step)});
        // Undo and redo go through the window's own actions in this test, so the command must also
        // have left Undo enabled.
        EXPECT_TRUE(window->ui->actionUndo->isEnabled());
        arrays();
        row.check(f);
        const DocumentSnapshot done = snapshot();
        window->ui->actionUndo->trigger();
        EXPECT_EQ(snapshot(), before) << "undone";
        arrays();
        window->ui->actionRedo->trigger();
        EXPECT_EQ(snapshot(), done) << "redone";
        arrays();
    }
}

// Offset: one step per run whatever the options; both directions give two results; the
// results join the array only when every selected shape feeds that same array.
TEST_F(MainWindowArraysTest, OffsetTable)
{
    // How the selected pair relates to arrays: neither is in one, both feed the same one, or just
    // a is in one while b is loose.
    enum Membership { None, SameArray, Mixed };
    // Runs all 3 x 2 x 3 = 18 combinations, each from an empty document.
    for (int direction : {0, 1, 2})
        for (bool deleteOriginals : {false, true})
            for (Membership m : {None, SameArray, Mixed}) {
                SCOPED_TRACE(testing::Message() << "direction " << direction << " delete " << deleteOriginals
                                                << " membership " << int(m));
                clearDocument();
                // Two 20 x 20 squares with a gap of 20. Offsetting by 2 leaves 16 between them, so
                // they do not merge, and still each direction gives one result shape that covers
                // both.
                Shape *a = rect(0, 0, 20, 20);
                Shape *b = rect(40, 0, 20, 20);
                ArrayShape *array = nullptr;
                if (m == SameArray)
                    array = makeArray({a, b}, 2, 1);
                else if (m == Mixed)
                    array = makeArray({a}, 2, 1);
                // Cleared after the arrays are built, so the name checked below can come from the
                // offset alone.
                appGlobals.undoStack.clear();
                window->setSelection({a, b});
                AppPrefs &p = *appGlobals.prefs;
                p.OffsetDirection = direction;
                p.OffsetCorners = 0;
                p.OffsetDistance = 2.0f;
                p.OffsetDeleteOriginals = deleteOriginals;
                // The results are found through the selection, so this has to be on.
                p.OffsetSelectOutput = true;
                const DocumentSnapshot before = snapshot();
                window->FinalizeOffset();

                EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Offset shapes")});
                const QList<Shape *> results = window->currentSelection().shapes;
                ASSERT_EQ(results.size(), direction == 2 ? 2 : 1);
                for (Shape *r : results) {
                    EXPECT_TRUE(appGlobals.document->containsShape(r));
                    // With just one of the two in an array, the result stays outside it, as it
                    // does when neither is.
                    EXPECT_EQ(r->arrayOwner, m == SameArray ? array : nullptr);
                }
                EXPECT_EQ(appGlobals.document->containsShape(a), !deleteOriginals);
                EXPECT_EQ(appGlobals.document->containsShape(b), !deleteOriginals);
                arrays();
                // A single undo must bring back deleted originals, their array membership and the
                // document without the results.
                appGlobals.undoStack.undo();
                EXPECT_EQ(snapshot(), before);
            }
}

// The dialog shows the stored values, stores its own on OK and then offsets.
TEST_F(MainWindowArraysTest, OffsetDialogStoresItsValuesAndOffsets)
{
    window->setSelection({rect(0, 0, 20, 20)});
    // Stored before opening, to show that the dialog takes its fields from the preferences.
    appGlobals.prefs->OffsetDistance = 3.0f;
    appGlobals.prefs->OffsetSelectOutput = true;
    window->ui->actionOffset->trigger();
    auto *d = openedDialog<OffsetDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_DOUBLE_EQ(d->sbDistance->value(), 3.0);
    EXPECT_TRUE(d->cbSelectOutput->isChecked());
    // Index 2 stands for both directions, so two results are expected below.
    d->cbDirection->setCurrentIndex(2);
    d->cbCorners->setCurrentIndex(2);
    d->sbDistance->setValue(1.5);
    d->cbDeleteOriginals->setChecked(true);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty()) << "the dialog does not preview";
    // OK first has to store the fields and then run the offset, which reads its settings from the
    // preferences.
    finish(d, true);
    const AppPrefs &p = *appGlobals.prefs;
    EXPECT_EQ(p.OffsetDirection, 2);
    EXPECT_EQ(p.OffsetCorners, 2);
    EXPECT_FLOAT_EQ(p.OffsetDistance, 1.5f);
    EXPECT_TRUE(p.OffsetDeleteOriginals);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Offset shapes")});
    // One result inward and one outward. The original square was deleted, so it does not count.
    EXPECT_EQ(topLevel().size(), 2);
}

} // namespace
