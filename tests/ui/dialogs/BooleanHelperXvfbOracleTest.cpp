// Tools > Boolean Assistant on the shown main window, on a real X server, with two overlapping
// rectangles: clicks and hovers try the operations, one result at a time, judged by Shapely;
// OK keeps the last one and Cancel gives the shapes, the selection and the undo history back;
// the window comes back where it was closed; F1 opens its documentation page. The test runs
// itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "support/BooleanFixtures.h"
#include "support/ModalDialogRun.h"
#include "support/PathBuilders.h"
#include "support/ShapelyCompare.h"
#include "support/ShownMainWindow.h"
#include "support/UrlCatcher.h"
#include "support/XvfbRun.h"
#include "document/CutLayerLists.h"
#include "ui/dialogs/BooleanHelper.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/HoverPushButton.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <vector>

namespace {

// Tests the boolean assistant in a child process under a virtual display, which the parent test
// starts with this variable set. The fixture supplies a window with adjustable modifier keys and a
// pair of overlapping rectangles, and open() runs the modal dialog with a callback acting on it.
// Geometry is read as rings before and during the dialog, collected as JSON over the cases, and
// judged afterwards in a single Shapely run. Undo names, selection and document order are compared
// before, inside and after the dialog to tell a kept result from one taken back.
const char kChildVariable[] = "KF_BOOLEAN_HELPER_XVFB_CHILD";
// Maps one help key to a page. SetUp() writes it to the scratch folder, and the F1 test expects
// exactly this address, so the two have to change together.
const char kDocsIndex[] = R"({"ModifierBooleanAssist": "https://docs.test/boolean-assistant"})";

// The window whose modifier keys at a helper's first show the test chooses.
class BooleanWindow : public MainWindow
{
public:
    // Set it before the assistant is opened; helperOpenModifiers() below returns it in place of
    // the real keyboard state.
    Qt::KeyboardModifiers held = Qt::NoModifier;

protected:
    Qt::KeyboardModifiers helperOpenModifiers() const override { return held; }
};

// A rectangle outlined by `lines` straight primitives, most of them along its bottom edge.
std::unique_ptr<PathShape> rectOfLines(float x, float y, float w, float h, int lines)
{
    QList<Point2> points;
    // Three sides take one line apiece and the bottom edge takes the rest. With 4 lines, bottom is
    // 1 and the points are the four corners; with 750, 747 points start the bottom edge and three
    // corners follow. At least 4 lines are needed, or the first corner is left out.
    const int bottom = lines - 3;
    // Stops before i reaches bottom, because the corner at x + w is added below and would
    // otherwise appear twice.
    for (int i = 0; i < bottom; ++i)
        points.append(Point2(x + w * float(i) / float(bottom), y));
    points << Point2(x + w, y) << Point2(x + w, y + h) << Point2(x, y + h);
    return fixtures::polyline(points, true);
}

QJsonArray ringsJson(Shape *shape)
{
    // Takes a snapshot of the outline as it is now, so the rings of A and B have to be read before
    // an operation replaces the shapes.
    QJsonArray out;
    for (const QList<Point2> &r : fixtures::ringsOf(shape))
        out.append(testsupport::pointsJson(r));
    return out;
}

// Per case: the rings of A, B and the result, and the operation; prints the result's area,
// Shapely's and the area of their symmetric difference.
const char *kScript = R"PY(
for case in json.load(sys.stdin):
    a = even_odd(case["a"]).buffer(0)
    b = even_odd(case["b"]).buffer(0)
    got = even_odd(case["result"]).buffer(0)
    want = {"union": a.union(b), "intersection": a.intersection(b),
            "a-b": a.difference(b), "b-a": b.difference(a)}[case["op"]]
    print(got.area, want.area, got.symmetric_difference(want).area)
)PY";

// Gives the tests a shown, active window and the helpers to fill, select, open and inspect.
// addPair() comes first in each test, since the action is enabled for a selection.
class BooleanHelperXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        // Leaves before any window is made when the binary runs outside the virtual display.
        if (!qEnvironmentVariableIsSet(kChildVariable))
            GTEST_SKIP() << "runs under xvfb-run (BooleanHelperXvfbRun)";
        // Written before showWindow(), so that the index is already in place when the window comes
        // up.
        ASSERT_TRUE(testsupport::writeBytes(scratch.folder() + QStringLiteral("/docs.json"), kDocsIndex));
        showWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::unique_ptr<MainWindow> makeWindow() override { return std::make_unique<BooleanWindow>(); }
    // The cast relies on makeWindow() above creating a BooleanWindow.
    BooleanWindow &booleanWindow() { return static_cast<BooleanWindow &>(*window); }

    // Two overlapping rectangles, selected A then B; `lines` primitives each.
    void addPair(int linesA = 4, int linesB = 4)
    {
        // A covers x 0 to 40 and y 0 to 30, B covers x 20 to 60 and y 10 to 40. They share x 20 to
        // 40 and y 10 to 30, so all four operations give a result that is not empty.
        a = rectOfLines(0, 0, 40, 30, linesA).release();
        b = rectOfLines(20, 10, 40, 30, linesB).release();
        for (Shape *s : {a, b}) {
            s->cutSetting = cutSettingAt(0, false);
            appGlobals.document->addShape(s, true);
        }
        // The order matters for the two subtractions: A - B and B - A are told apart by which
        // shape was selected first.
        select({a, b});
    }
    void select(const QList<Shape *> &shapes)
    {
        window->setSelection(shapes);
        QAction *action = window->ui->actionBoolean_Tools;
        // Waits for the action to follow the selection. A failed ASSERT returns from select()
        // alone, so the calling test goes on with the failure recorded.
        ASSERT_TRUE(QTest::qWaitFor([&] { return action->isEnabled(); }, kShownMs));
    }
    bool open(const std::function<void(BooleanHelper &)> &drive,
              testsupport::DialogFinish finish = testsupport::DialogFinish::Cancel)
    {
        return testsupport::runModalDialog<BooleanHelper>(
            window->ui->actionBoolean_Tools,
            [&](BooleanHelper &dialog) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, kShownMs));
                // The pointer off the buttons, so that nothing previews unasked.
                QTest::mouseMove(dialog.instruction);
                // Delivers the pending pointer events before the callback starts, so they cannot
                // arrive in the middle of its checks.
                QCoreApplication::processEvents();
                drive(dialog);
            },
            finish);
    }
    QList<Shape *> documentShapes() const
    {
        // Walks the document's linked shapes from first to last, so comparing two of these lists
        // checks order and identity as well as number.
        QList<Shape *> out;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            out << s;
        return out;
    }

    // The current pair, set anew by each addPair(); a test that loops over cases gets different
    // shapes each time.
    Shape *a = nullptr;
    Shape *b = nullptr;
};

// The values index the array in buttonFor(), and the first four also match checkedButton in the
// cases below, so the three orders must stay the same.
enum Op { Union, Intersection, AMinusB, BMinusA, Reset };

HoverPushButton *buttonFor(BooleanHelper &d, Op op)
{
    HoverPushButton *const buttons[] = {d.pbUnion, d.pbIntersection, d.pbDiff1, d.pbDiff2, d.pbReset};
    return buttons[op];
}

} // namespace

TEST(BooleanHelperXvfbRun, UnderXvfb)
{
    // The child runs the fixture's tests; without this skip it could start a further child.
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "the parent's own test";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("BooleanHelperXvfb.*"));
}

TEST_F(BooleanHelperXvfb, ClicksKeepOneResultThatShapelyAgreesWith)
{
    // One row gives the clicks, the way the dialog is closed and what should be left while it is
    // still open. A row closed with Cancel or Escape still names an operation, because its preview
    // is judged before closing.
    struct Case
    {
        const char *name;
        std::vector<Op> clicks;
        testsupport::DialogFinish finish;
        const char *shapelyOp; // the result judged, or null when none is left
        int checkedButton;     // index of the one checked operation button, -1 none
    };
    using testsupport::DialogFinish;
    const Case cases[] = {
        {"Union clicked twice", {Union, Union}, DialogFinish::Ok, "union", 0},
        {"Union then Intersection", {Union, Intersection}, DialogFinish::Ok, "intersection", 1},
        {"Subtract A - B", {AMinusB}, DialogFinish::Ok, "a-b", 2},
        {"Subtract B - A, then Cancel", {BMinusA}, DialogFinish::Cancel, "b-a", 3},
        {"Union, then Escape", {Union}, DialogFinish::Escape, "union", 0},
        {"Intersection, then Reset", {Intersection, Reset}, DialogFinish::Ok, nullptr, -1},
    };
    QJsonArray judged;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addPair();
        // Read now, as an accepted result takes the place of A and B in the document.
        const QJsonArray ringsA = ringsJson(a);
        const QJsonArray ringsB = ringsJson(b);
        const QStringList stepsBefore = appGlobals.undoStack.undoNames();
        QStringList stepsInside;
        QList<Shape *> selectionInside;
        // Filled inside the callback and checked outside it, where a failed ASSERT ends the whole
        // test and not just the callback.
        std::optional<QJsonObject> result;
        const bool opened = open(
            [&](BooleanHelper &dialog) {
                for (Op op : c.clicks)
                    QTest::mouseClick(buttonFor(dialog, op), Qt::LeftButton);
                stepsInside = appGlobals.undoStack.undoNames();
                selectionInside = selected();
                // A result counts if exactly one shape is selected; otherwise the optional stays
                // empty and the has_value() check fails, with no call of first() on an empty list.
                if (c.shapelyOp && selectionInside.size() == 1)
                    result = QJsonObject{{"a", ringsA}, {"b", ringsB}, {"result", ringsJson(selectionInside.first())},
                                         {"op", c.shapelyOp}};
                HoverPushButton *const ops[] = {dialog.pbUnion, dialog.pbIntersection, dialog.pbDiff1, dialog.pbDiff2};
                // An expected index of -1 equals none of 0 to 3, so after Reset all four buttons
                // must be unchecked.
                for (int i = 0; i < 4; ++i)
                    EXPECT_EQ(ops[i]->isChecked(), i == c.checkedButton) << "button " << i;
                // Making one side a std::string compares the text; two plain char pointers would
                // compare addresses.
                if (c.name == std::string("Union clicked twice"))
                    testsupport::keepWidgetShot(&dialog, "BooleanAssistant.png");
            },
            c.finish);
        ASSERT_TRUE(opened);
        // At most one result step while the assistant is open, on top of what was there.
        const int added = c.shapelyOp ? 1 : 0;
        ASSERT_EQ(stepsInside.size(), stepsBefore.size() + added);
        // The newest step stands first in the list, so skipping `added` names must leave the
        // earlier history unchanged. Union followed by Intersection adds 1, not 2, as the second
        // result replaces the first.
        EXPECT_EQ(stepsInside.mid(added), stepsBefore);
        if (c.shapelyOp) {
            ASSERT_TRUE(result.has_value());
            judged.append(*result);
        }
        if (c.finish != DialogFinish::Ok || !c.shapelyOp) {
            // Cancel (or nothing kept): the shapes, the selection A, B and the history as before.
            EXPECT_EQ(appGlobals.undoStack.undoNames(), stepsBefore);
            // The lists hold pointers, so this asks for the same shape objects back in their old
            // order, not for equal copies.
            EXPECT_EQ(documentShapes(), (QList<Shape *>{a, b}));
            EXPECT_EQ(selected(), (QList<Shape *>{a, b}));
        } else {
            // OK keeps the result as the newest step.
            EXPECT_EQ(appGlobals.undoStack.undoNames(), stepsInside);
            EXPECT_EQ(documentShapes(), selectionInside);
        }
        // Empties the document so that the next case starts with its own pair; steps are counted
        // from after that pair is added.
        clearDocument();
    }

    const testsupport::ShapelyRows rows = testsupport::runShapely(kScript, judged);
    ASSERT_TRUE(rows.error.isEmpty()) << rows.error.constData();
    // One output row per judged case, in the same order, which lets the loop use one index for
    // rows, judged and areas.
    ASSERT_EQ(rows.rows.size(), judged.size());
    // The rectangles overlap on 20 x 20; each is 40 x 30.
    const double areas[] = {2000.0, 400.0, 800.0, 800.0, 2000.0};
    // The areas follow the cases that name an operation: 1200 + 1200 - 400 = 2000 for the union,
    // 400 for the overlap, 1200 - 400 = 800 for both subtractions, and the union again for the
    // Escape case. The Reset case sends nothing, so a new case above needs its area at the
    // matching place.
    for (qsizetype i = 0; i < rows.rows.size(); ++i) {
        SCOPED_TRACE(judged[i].toObject()["op"].toString().toStdString());
        const QList<double> &r = rows.rows[i];
        ASSERT_EQ(r.size(), 3);
        // The columns are the result's area, the expected area and the area in which they differ.
        // Checking the expected one first catches wrong input rings, and the last catches a shape
        // of the right size in the wrong place.
        EXPECT_NEAR(r[1], areas[i], 1e-6) << "Shapely's own answer";
        EXPECT_NEAR(r[0], r[1], 0.01) << "area";
        EXPECT_LT(r[2], 0.01) << "area of the difference";
    }
}

TEST_F(BooleanHelperXvfb, HoverPreviewsBelowFifteenHundredPrimitivesOnly)
{
    // The sums are 8, 1499 and 1500 lines, so the last two rows stand on either side of the limit
    // and show that 1500 itself no longer previews.
    const struct
    {
        int linesA, linesB;
        bool previews;
    } cases[] = {{4, 4, true}, {750, 749, true}, {750, 750, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.linesA + c.linesB);
        addPair(c.linesA, c.linesB);
        const QStringList stepsBefore = appGlobals.undoStack.undoNames();
        ASSERT_TRUE(open([&](BooleanHelper &dialog) {
            EXPECT_EQ(dialog.hoverPreview(), c.previews);
            QSignalSpy rested(dialog.pbIntersection, &HoverPushButton::HoverTrigger);
            QTest::mouseMove(dialog.pbIntersection);
            // The button sends its signal in all three cases; above the limit it is the dialog
            // that must leave the shapes alone.
            ASSERT_TRUE(rested.wait(kShownMs));
            EXPECT_EQ(dialog.currentOperation(), c.previews ? BooleanHelper::Intersection : BooleanHelper::None);
            EXPECT_EQ(dialog.pbIntersection->isChecked(), c.previews);
            EXPECT_EQ(appGlobals.undoStack.undoNames().size(), stepsBefore.size() + (c.previews ? 1 : 0));
            // Resting on Reset takes the preview back.
            QSignalSpy resetRested(dialog.pbReset, &HoverPushButton::HoverTrigger);
            QTest::mouseMove(dialog.pbReset);
            ASSERT_TRUE(resetRested.wait(kShownMs));
            EXPECT_EQ(dialog.currentOperation(), BooleanHelper::None);
            EXPECT_EQ(appGlobals.undoStack.undoNames(), stepsBefore);
            // A click still applies above the limit.
            QTest::mouseClick(dialog.pbUnion, Qt::LeftButton);
            EXPECT_EQ(dialog.currentOperation(), BooleanHelper::Union);
        }));
        // open() ends with Cancel by default, so the union clicked last is taken back here.
        EXPECT_EQ(appGlobals.undoStack.undoNames(), stepsBefore);
        EXPECT_EQ(documentShapes(), (QList<Shape *>{a, b}));
        clearDocument();
    }
}

TEST_F(BooleanHelperXvfb, ComesBackWhereItWasClosedUnlessShiftIsHeldOrThePointIsOffTheScreens)
{
    addPair();
    AppPrefs &prefs = *appGlobals.prefs;
    QPoint defaultPlace;
    const QPoint movedTo(321, 234);
    ASSERT_TRUE(open([&](BooleanHelper &dialog) {
        // Taken at the first opening, before this test has stored a place, and used below as the
        // expected position when the stored one is not used.
        defaultPlace = dialog.pos();
        dialog.move(movedTo);
        // A move on a real X server may take effect later, so the test waits for the position to
        // arrive before the dialog closes and stores it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.pos() == movedTo; }, kShownMs));
    }));
    ASSERT_NE(defaultPlace, movedTo);
    EXPECT_EQ(prefs.BoolHelpPosX, 321.0f);
    EXPECT_EQ(prefs.BoolHelpPosY, 234.0f);

    // The values 300.75 and 200.5 are exact in a float, so the cast below does not change them,
    // and rounding 300.75 would give 301 instead of the expected 300.
    const struct
    {
        const char *name;
        QPointF stored;
        Qt::KeyboardModifiers held;
        QPoint expected;
    } cases[] = {
        {"stored on the screen", QPointF(321.0, 234.0), Qt::NoModifier, movedTo},
        {"fractions are truncated", QPointF(300.75, 200.5), Qt::NoModifier, QPoint(300, 200)},
        {"Shift held", QPointF(321.0, 234.0), Qt::ShiftModifier, defaultPlace},
        {"off every screen", QPointF(20000.0, 20000.0), Qt::NoModifier, defaultPlace},
        {"never stored", QPointF(-1.0, -1.0), Qt::NoModifier, defaultPlace},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Closing overwrites the stored place in each round, so both values and the held keys are
        // set again before every opening.
        prefs.BoolHelpPosX = float(c.stored.x());
        prefs.BoolHelpPosY = float(c.stored.y());
        booleanWindow().held = c.held;
        QPoint shownAt;
        ASSERT_TRUE(open([&](BooleanHelper &dialog) { shownAt = dialog.pos(); }));
        EXPECT_EQ(shownAt, c.expected);
        // Closing stores where it was.
        EXPECT_EQ(prefs.BoolHelpPosX, float(shownAt.x()));
        EXPECT_EQ(prefs.BoolHelpPosY, float(shownAt.y()));
    }
}

TEST_F(BooleanHelperXvfb, F1OpensTheAssistantsDocumentationPage)
{
    addPair();
    // Has to exist before the key is pressed, so that the request for the page ends up in its
    // list.
    testsupport::UrlCatcher urls;
    ASSERT_TRUE(open([&](BooleanHelper &dialog) {
        // The dialog is made the active window first, which is the state a real key press would
        // meet.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kShownMs));
        QTest::keyClick(&dialog, Qt::Key_F1);
        EXPECT_TRUE(dialog.isVisible());
    }));
    // Comparing the whole list also fails if the page is opened twice.
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(QStringLiteral("https://docs.test/boolean-assistant"))});
}
