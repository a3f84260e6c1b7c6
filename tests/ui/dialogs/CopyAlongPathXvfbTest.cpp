// Arrange > Copy Along Path on the shown main window, on a real X server: a source and a path
// picked, the dialog opened from its menu entry and driven there, and the copies it leaves by
// count and by spacing, turned, scaled or reversed; then what Cancel, OK and Select Results leave
// in the document and on the undo stack. The test runs itself again under xvfb-run; skipped
// where xvfb-run or xdotool is missing.
#include "support/DocumentSnapshot.h"
#include "support/FakeLinkedShape.h"
#include "support/ModalScript.h"
#include "support/PathBuilders.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"
#include "ui/dialogs/CopyAlongPathDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using testsupport::DocumentSnapshot;

namespace {

// Checks the dialog at two moments: its controls and live copies while it is modal, and the
// document, selection and undo stack once it has closed. The one test outside the fixture starts
// the child run, and the fixture's tests skip themselves unless the child's environment variable
// is set. In the child, addScene fills the global document and selects in it, then runDialog
// queues a script, triggers the menu entry and hands the open dialog to the test's callback.
// Expected centres come from path functions written out by hand, so they don't lean on the
// dialog's own arithmetic.
const char *const kChildVariable = "KF_COPY_ALONG_PATH_XVFB_CHILD";
constexpr int kScriptMs = 20000;
constexpr float kPosTol = 2e-3f;
// The stand-in for a text set on a path: a kind of its own, linked to a partner path.
constexpr int kLinkedKind = 77;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The open path: 60 mm along x, then 40 mm up (100 mm).
const QList<Point2> kOpenPath{{0, 0}, {60, 0}, {60, 40}};

// Turns a length walked along the path, in mm, into a point: 68.33 lies 8.33 up the second leg, at
// (60, 8.33). Nothing is clamped, so s has to stay between 0 and 100.
Point2 alongOpen(float s)
{
    return s <= 60.0f ? Point2(s, 0.0f) : Point2(60.0f, s - 60.0f);
}

// The same path walked from its end.
Point2 alongOpenReversed(float s)
{
    // The 40 mm leg comes first here, walked downwards: 34.67 gives (60, 5.33), and 67.33 is 27.33
    // into the long leg, at (32.67, 0).
    return s <= 40.0f ? Point2(60.0f, 40.0f - s) : Point2(60.0f - (s - 40.0f), 0.0f);
}

// The closed path: a 40 x 30 rectangle from the origin, counter-clockwise (140 mm).
Point2 alongClosed(float s)
{
    // The corners lie at 40, 70 and 110 mm. The copies expected at 45, 80 and 115 mm therefore
    // land on (40, 5), (30, 30) and (0, 25), one on each side that the source is not on.
    if (s <= 40.0f)
        return {s, 0.0f};
    if (s <= 70.0f)
        return {40.0f, s - 40.0f};
    if (s <= 110.0f)
        return {40.0f - (s - 70.0f), 30.0f};
    return {0.0f, 30.0f - (s - 110.0f)};
}

// About 1 m of path: a wave of 20 cubics, each 40 mm along x, ending at (800, 0).
std::unique_ptr<PathShape> metreWave()
{
    auto p = std::make_unique<PathShape>();
    for (int i = 0; i < 20; ++i) {
        const float x = float(i) * 40.0f;
        const float side = i % 2 ? -18.0f : 18.0f;
        // Control points at thirds of the 40 mm keep x moving evenly, and the changing side lets
        // each curve leave a joint in the direction the last one reached it. Each arch peaks at
        // 13.5 mm, three quarters of 18, and is about 50 mm long, which makes 20 of them a metre.
        p->addCurve({x, 0}, {x + 40.0f / 3, side}, {x + 80.0f / 3, side}, {x + 40.0f, 0});
    }
    return p;
}

enum class PathKind { Open, Closed, Metre };
// The bar is 6 x 2 mm so that a quarter turn shows in its bounds; the 4 x 4 square would look the
// same turned. Linked brings a partner path into the document as a third shape.
enum class SourceKind { Square, Bar, Linked };

struct Expected
{
    float at;    // mm along the (possibly reversed) path from its beginning
    float scale; // of the copy's size
    bool turned; // a quarter turn: width and height swap
};

struct PlaceCase
{
    const char *name;
    PathKind path;
    SourceKind source;
    Point2 sourceCentre;
    // The controls, set in this order by the dialog's user.
    std::function<void(CopyAlongPathDialog &)> set;
    std::vector<Expected> copies; // empty with expectedCount: only the count is checked
    // One less than shownCopies in each row of the table, as the dialog counts the source among
    // the copies: 4 shown means 3 placed.
    int expectedCount;
    bool reversed;
    int shownCopies;     // 0: not checked
    float shownSpacing;  // < 0: not checked
    Point2 last{-1, -1}; // where the last copy sits, when copies is empty and x >= 0
};

class CopyAlongPathXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so no window is shown outside the child, and the test
        // body is left out. TearDown still runs after a skip.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (CopyAlongPathXvfbRun)";
        showWindow();
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        ShownMainWindow::TearDown();
        partner = nullptr;
    }

    // Puts the source and the path in the document and selects them, source first.
    void addScene(PathKind pathKind, SourceKind sourceKind, Point2 centre)
    {
        // Built first but added last: the document's order is source, then path, with a partner
        // ahead of both.
        PathShape *p = nullptr;
        switch (pathKind) {
        case PathKind::Open: p = fixtures::polyline(kOpenPath, false).release(); break;
        case PathKind::Closed: p = fixtures::rect(0, 0, 40, 30).release(); break;
        case PathKind::Metre: p = metreWave().release(); break;
        }
        p->cutSetting = cutSettingAt(1, false);
        if (sourceKind == SourceKind::Linked) {
            // The local box is centred on its origin, so translating by centre puts the shape's
            // middle there, as with the rectangles below.
            auto *shape = new testsupport::FakeLinkedShape(kLinkedKind, Rect2(-3, -1, 6, 2));
            shape->cutSetting = cutSettingAt(0, false);
            shape->transform.translate(centre);
            partner = fixtures::polyline({{centre.x - 3, centre.y - 1}, {centre.x + 3, centre.y - 1}}, false).release();
            partner->cutSetting = cutSettingAt(0, false);
            appGlobals.document->addShape(partner, true);
            shape->linkTo(partner);
            source = shape;
        } else {
            const float w = sourceKind == SourceKind::Bar ? 6.0f : 4.0f;
            const float h = sourceKind == SourceKind::Bar ? 2.0f : 4.0f;
            PathShape *r = fixtures::rect(centre.x - w / 2, centre.y - h / 2, w, h).release();
            r->cutSetting = cutSettingAt(0, false);
            source = r;
        }
        appGlobals.document->addShape(source, true);
        appGlobals.document->addShape(p, true);
        path = p;
        select({source, path});
    }

    // As a click would: the window offers the commands the selection allows.
    static void select(const QList<Shape *> &shapes)
    {
        appGlobals.selection->setShapes(shapes);
        sendLaserEvent(LaserEventType::SelectionChanged);
        QCoreApplication::processEvents();
    }

    // Opens the dialog from Arrange > Copy Along Path and runs `act` on it while it is modal.
    void runDialog(const std::function<void(CopyAlongPathDialog &)> &act)
    {
        QAction *entry = window->ui->actionCopy_Along_Path;
        // A failed ASSERT here or in act returns from that function alone; the calling test goes
        // on with its next checks.
        ASSERT_TRUE(entry->isEnabled());
        ASSERT_TRUE(window->ui->menuAlignArrange->actions().contains(entry));
        testsupport::ModalScript script;
        // The script has to be waiting before the trigger, since the dialog is modal and something
        // must act on it from within.
        script.then(QStringLiteral("the Copy Along Path dialog"), testsupport::modalIs<CopyAlongPathDialog>(),
                    [&](QWidget *w) {
                        auto *d = static_cast<CopyAlongPathDialog *>(w);
                        act(*d);
                        // A check that gave up early left the dialog open: close it.
                        if (d->isVisible())
                            d->reject();
                    });
        entry->trigger();
        EXPECT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
        QCoreApplication::processEvents();
    }

    static void press(CopyAlongPathDialog &d, QDialogButtonBox::StandardButton which)
    {
        QTest::mouseClick(d.buttonBox->button(which), Qt::LeftButton);
    }

    static QList<Shape *> topShapes()
    {
        QList<Shape *> list;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            list.append(s);
        return list;
    }

    Shape *source = nullptr;
    PathShape *path = nullptr;
    // Set for a linked source alone and not cleared by later scenes, so read it just in cases of
    // SourceKind::Linked.
    PathShape *partner = nullptr;
};

// Every row starts from an emptied document, checks the copies while the dialog is open and then
// cancels, so each row also tests that Cancel takes its copies away.
TEST_F(CopyAlongPathXvfb, PlacesCopiesByCountOrSpacing)
{
    using D = CopyAlongPathDialog;
    // The source at x = 5 leaves 95 mm of the 100 mm path, and four copies counting the source
    // make three gaps of 31.67 mm.
    const float third = 95.0f / 3.0f;
    // On the closed path the gap is 140 / 4 = 35 mm; from 10 mm on, a fourth step would reach 150
    // and so the source again. With spacing 10 the copies run from 15 to 95 mm, as 105 is past the
    // end. The source at (60, 38) lies 98 mm along the path, which makes it 2 mm from the
    // beginning once reversed.
    const PlaceCase cases[] = {
        {"open path, 4 copies: three, the last on the end", PathKind::Open, SourceKind::Square, {5, 0},
         [](D &d) { d.sbCopies->setValue(4); },
         {{5 + third, 1, false}, {5 + 2 * third, 1, false}, {100, 1, false}}, 3, false, 4, third},
        {"closed path, 4 copies: three at L / 4, none on the source", PathKind::Closed, SourceKind::Square, {10, 0},
         [](D &d) { d.sbCopies->setValue(4); },
         {{45, 1, false}, {80, 1, false}, {115, 1, false}}, 3, false, 4, 35.0f},
        {"spacing 10 with 95 mm left: shows 10, places nine", PathKind::Open, SourceKind::Square, {5, 0},
         [](D &d) { d.sbSpacing->setValue(10.0); },
         {{15, 1, false}, {25, 1, false}, {35, 1, false}, {45, 1, false}, {55, 1, false},
          {65, 1, false}, {75, 1, false}, {85, 1, false}, {95, 1, false}},
         9, false, 10, 10.0f},
        {"a source in the last tenth of the open path reverses it", PathKind::Open, SourceKind::Square, {60, 38},
         [](D &d) { d.sbCopies->setValue(4); },
         {{2 + 98.0f / 3, 1, false}, {2 + 2 * 98.0f / 3, 1, false}, {100, 1, false}}, 3, true, 4, 98.0f / 3},
        {"200 % with 4 copies: copy i scaled by 1 + min(1, i / 4), the last on the end", PathKind::Open,
         SourceKind::Square, {5, 0},
         [](D &d) {
             // The sizes run 1 for the source, then 1.25, 1.5 and 1.75. The expected gaps are 0.8,
             // 1 and 1.2 times the even gap: in the ratio 1 : 1.25 : 1.5 of the size before each
             // gap, and still 95 mm in all.
             d.sbCopies->setValue(4);
             d.cbScaleCopies->setChecked(true);
             d.sbScale->setValue(200.0);
         },
         {{5 + 0.8f * third, 1.25f, false}, {5 + 1.8f * third, 1.5f, false}, {100, 1.75f, false}}, 3, false, 4,
         third},
        {"rotated copies turn with the path after its corner", PathKind::Open, SourceKind::Bar, {5, 0},
         [](D &d) {
             // The centres are at 36.67, 68.33 and 100 mm and the corner at 60, so the first copy
             // stays 6 x 2 and the other two become 2 x 6.
             d.sbCopies->setValue(4);
             d.cbRotateCopies->setChecked(true);
         },
         {{5 + third, 1, false}, {5 + 2 * third, 1, true}, {100, 1, true}}, 3, false, 4, third},
        {"a text on a path is neither turned nor scaled", PathKind::Open, SourceKind::Linked, {5, 0},
         [](D &d) {
             d.sbCopies->setValue(4);
             d.cbRotateCopies->setChecked(true);
             d.cbScaleCopies->setChecked(true);
             d.sbScale->setValue(200.0);
         },
         {}, 3, false, 4, -1.0f},
        {"spacing mode never scales, even with Scale Copies left on", PathKind::Open, SourceKind::Square, {5, 0},
         [](D &d) {
             d.cbScaleCopies->setChecked(true);
             d.sbScale->setValue(200.0);
             QTest::mouseClick(d.rbSpacing, Qt::LeftButton);
             d.sbSpacing->setValue(30.0);
         },
         {{35, 1, false}, {65, 1, false}, {95, 1, false}}, 3, false, 4, 30.0f},
        {"spacing 0.01 on a 1 m path: 1999 copies, count 2000", PathKind::Metre, SourceKind::Square, {0, 0},
         [](D &d) { d.sbSpacing->setValue(0.01); }, {}, 1999, false, 2000, 0.01f},
        {"2000 copies on a 1 m path: 1999, the last on the end", PathKind::Metre, SourceKind::Square, {0, 0},
         [](D &d) { d.sbCopies->setValue(2000); }, {}, 1999, false, 2000, -1.0f, {800, 0}},
    };
    // In the metre rows a spacing of 0.01 mm would give about 100,000 copies; the expected count
    // stops at 2000 with the source. These rows compare the count, and one of them the last
    // centre.
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        clearDocument();
        addScene(c.path, c.source, c.sourceCentre);
        const Rect2 sourceBox = source->bounds();
        runDialog([&](CopyAlongPathDialog &d) {
            c.set(d);
            QCoreApplication::processEvents();
            if (c.shownCopies) {
                EXPECT_EQ(d.sbCopies->value(), c.shownCopies);
            }
            if (c.shownSpacing >= 0) {
                // 0.006 accepts a value rounded to two decimals, such as 31.67 for 31.6667.
                EXPECT_NEAR(d.sbSpacing->value(), c.shownSpacing, 0.006);
            }
            EXPECT_EQ(d.placement.ownsPath, c.reversed);
            EXPECT_EQ(d.cbScaleCopies->isEnabled(), d.rbCopies->isChecked());
            if (c.path == PathKind::Open && c.source == SourceKind::Bar)
                testsupport::keepWidgetShot(&d, "copy-along-path-dialog.png");

            // The copies are live in the document, in placement order after the two originals.
            QList<Shape *> copies;
            // For a linked source the results also hold the copied partners; comparing the kind
            // leaves those out.
            for (Shape *s : std::as_const(d.placement.results)) {
                EXPECT_TRUE(appGlobals.document->containsShape(s));
                if (s->kind() == source->kind())
                    copies.append(s);
            }
            // Guards the indexing below. A failure leaves just this lambda, and runDialog then
            // closes the dialog.
            ASSERT_EQ(copies.size(), c.expectedCount);
            for (qsizetype i = 0; i < qsizetype(c.copies.size()); ++i) {
                SCOPED_TRACE(i + 1);
                const Expected &e = c.copies[size_t(i)];
                const Point2 want = c.path == PathKind::Closed ? alongClosed(e.at)
                                  : c.reversed                ? alongOpenReversed(e.at)
                                                              : alongOpen(e.at);
                const Rect2 box = copies[i]->bounds();
                EXPECT_NEAR(box.center().x, want.x, kPosTol);
                EXPECT_NEAR(box.center().y, want.y, kPosTol);
                // Swapping width and height is enough because the paths with listed copies have
                // legs along x and y alone.
                const float w = (e.turned ? sourceBox.height : sourceBox.width) * e.scale;
                const float h = (e.turned ? sourceBox.width : sourceBox.height) * e.scale;
                EXPECT_NEAR(box.width, w, kPosTol);
                EXPECT_NEAR(box.height, h, kPosTol);
            }
            if (c.copies.empty() && c.last.x >= 0 && !copies.isEmpty()) {
                EXPECT_NEAR(copies.last()->bounds().center().x, c.last.x, kPosTol);
                EXPECT_NEAR(copies.last()->bounds().center().y, c.last.y, kPosTol);
            }
            if (c.source == SourceKind::Linked) {
                // Each copy sits on a copied partner, moved with it and never turned or scaled.
                EXPECT_EQ(d.placement.results.size(), 2 * c.expectedCount);
                for (Shape *copy : std::as_const(copies)) {
                    // The 2 x 2 part is the identity when nothing was turned or scaled; the
                    // translation is left out, since it differs from copy to copy.
                    const Matrix2x3 &m = copy->transform;
                    EXPECT_FLOAT_EQ(m.m11, 1.0f);
                    EXPECT_FLOAT_EQ(m.m12, 0.0f);
                    EXPECT_FLOAT_EQ(m.m21, 0.0f);
                    EXPECT_FLOAT_EQ(m.m22, 1.0f);
                    ASSERT_TRUE(copy->partnerInUse());
                    EXPECT_NE(copy->partnerInUse(), partner);
                    EXPECT_TRUE(d.placement.results.contains(copy->partnerInUse()));
                }
            }
            press(d, QDialogButtonBox::Cancel);
        });
        // The originals alone are left: partner, source and path for a linked scene, source and
        // path otherwise.
        EXPECT_EQ(topShapes().size(), c.source == SourceKind::Linked ? 3 : 2);
    }
}

TEST_F(CopyAlongPathXvfb, CancelOkAndSelectResultsLeaveTheRightDocumentAndStep)
{
    struct Case
    {
        const char *name;
        QDialogButtonBox::StandardButton button;
        bool selectResults;
    } cases[] = {
        {"Cancel", QDialogButtonBox::Cancel, false},
        {"OK", QDialogButtonBox::Ok, false},
        {"OK with Select Results", QDialogButtonBox::Ok, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearDocument();
        addScene(PathKind::Closed, SourceKind::Square, {10, 0});
        const QList<Shape *> selectedBefore = selected();
        const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
        QList<Shape *> placed;
        appGlobals.prefs->AutoSaveSeconds = 60;
        window->startAutoSaveTimer();
        // Without a running timer the zero expected inside the dialog would prove nothing. Its 60
        // s are longer than the 20 s a script may take.
        ASSERT_NE(window->autoSaveTimerId, 0);
        runDialog([&](CopyAlongPathDialog &d) {
            EXPECT_EQ(window->autoSaveTimerId, 0) << "the auto-save waits while the dialog is open";
            d.sbCopies->setValue(5);
            if (c.selectResults)
                // On the switch itself: the box is wider than its text.
                QTest::mouseClick(d.cbSelectResults, Qt::LeftButton, {}, QPoint(8, d.cbSelectResults->height() / 2));
            EXPECT_EQ(d.selectResults, c.selectResults);
            placed = d.placement.results;
            EXPECT_EQ(placed.size(), 4);
            press(d, c.button);
        });
        EXPECT_NE(window->autoSaveTimerId, 0);
        if (c.button == QDialogButtonBox::Cancel) {
            EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
            EXPECT_EQ(DocumentSnapshot::recounted(*appGlobals.document), before.useCounts);
            EXPECT_FALSE(appGlobals.undoStack.canUndo());
            EXPECT_EQ(selected(), selectedBefore);
            continue;
        }
        QList<Shape *> top = topShapes();
        ASSERT_EQ(top.size(), 2 + placed.size());
        for (Shape *copy : std::as_const(placed))
            EXPECT_TRUE(top.contains(copy));
        EXPECT_EQ(DocumentSnapshot::recounted(*appGlobals.document), DocumentSnapshot::of(*appGlobals.document).useCounts);
        // Without Select Results the selection stays source and path; with it the path drops out
        // and the copies follow the source.
        QList<Shape *> wantSelection = selectedBefore;
        if (c.selectResults)
            wantSelection = QList<Shape *>{source} + placed;
        EXPECT_EQ(selected(), wantSelection);
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Copy along path")});

        // One step takes every copy away again, and the selection back.
        appGlobals.undoStack.undo();
        QCoreApplication::processEvents();
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
        EXPECT_EQ(selected(), selectedBefore);
        // Redo must bring back the selection OK left as well as the copies.
        appGlobals.undoStack.redo();
        EXPECT_EQ(topShapes().size(), 2 + placed.size());
        EXPECT_EQ(selected(), wantSelection);
    }
}

TEST_F(CopyAlongPathXvfb, AGroupAsThePathOpensNothing)
{
    // Select All and Group turn the scene into one group, which is then the document's first and
    // single shape.
    addScene(PathKind::Open, SourceKind::Square, {5, 0});
    window->ui->actionSelect_All->trigger();
    window->ui->actionGroup->trigger();
    QCoreApplication::processEvents();
    Shape *group = appGlobals.document->firstShape();
    auto *square = fixtures::rect(-20, -20, 4, 4).release();
    square->cutSetting = cutSettingAt(0, false);
    appGlobals.document->addShape(square, true);
    select({square, group});
    EXPECT_FALSE(window->ui->actionCopy_Along_Path->isEnabled());
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
    // Reached however the entry was enabled, the command still opens nothing.
    window->ui->actionCopy_Along_Path->setEnabled(true);
    // No script waits here, so nothing would close a dialog; trigger() has to return without one
    // open.
    window->ui->actionCopy_Along_Path->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
}

} // namespace

TEST(CopyAlongPathXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter matters: it takes in the fixture's tests and leaves out this one,
    // whose suite name merely begins the same.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("CopyAlongPathXvfb.*"));
}
