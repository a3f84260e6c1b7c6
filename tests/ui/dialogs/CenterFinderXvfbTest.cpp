// Laser Tools > Center Finder on the shown main window, on a real X server, with a fake
// controller answering scripted head positions: the three reads, the circle through them, the
// refusals and their messages, the move to the centre, and the guide circle OK adds. The dialog
// is kept as a screenshot on its result page. The test runs itself again under xvfb-run;
// skipped where xvfb-run or xdotool is missing.
#include "support/FakeProtocol.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/Shape.h"
#include "document/undo/UndoStack.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "ui/dialogs/CenterFinderDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// The presence of the variable counts, not its value. UnderARealXServer hands it to runUnderXvfb,
// and SetUp skips the fixture's tests where it is absent.
const char *const kChildVariable = "KF_CENTER_FINDER_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// A driver whose failed position query still scribbles over what it was given, as a reply
// parser cut short would.
class HeadProtocol : public testsupport::FakeProtocol
{
public:
    // The failure lasts for one call: failNext is cleared before the return, so a later read goes
    // to FakeProtocol again. Both scribbled values are flagged as valid, so a caller that ignored
    // the false result would take (-999, -999) for a head position.
    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z, OptionalFloat &u) override
    {
        if (failNext) {
            failNext = false;
            x = {-999.0f, true};
            y = {-999.0f, true};
            return false;
        }
        return FakeProtocol::GetPosition(x, y, z, u);
    }
    bool failNext = false;
};

Protocol *makeHead()
{
    return new HeadProtocol;
}

// SetUp gives its device the same name and connection kind and expects activation to produce a
// HeadProtocol. Change the name here and there together, or the cast in SetUp yields null and the
// tests stop at its assertion.
const ProtocolDescriptor headType(QStringLiteral("Test Head"), QString(), ConnectionKindId::None, makeHead);

// One press: the head at `at` (or a failed read), then the step's button.
struct Press
{
    Point2 at;
    bool fails = false;
};

constexpr float kWidth = 400.0f;
constexpr float kHeight = 300.0f;

// Degrees count from the positive x axis towards positive y: centre (50, 40), radius 20 and 90
// degrees give (50, 60), up to float rounding.
Point2 onCircle(Point2 c, float r, float degrees)
{
    const float a = degrees * float(M_PI) / 180.0f;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

class CenterFinderXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        // GoogleTest still calls TearDown after a skip here, when showWindow has not run; that is
        // why TearDown checks window before using it.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (CenterFinderXvfbRun)";
        device.Name = QStringLiteral("Test Head");
        device.DisplayName = QStringLiteral("Bench");
        device.connectionKind = ConnectionKindId::None;
        device.Width = kWidth;
        device.Height = kHeight;
        showWindow();
        // The global borrows the fixture's own member. TearDown sets it back to null after the
        // base class is done, so the device can be reached during that teardown but not after the
        // fixture is destroyed.
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
        driver = dynamic_cast<HeadProtocol *>(appGlobals.protocol);
        ASSERT_TRUE(driver);
    }
    void TearDown() override
    {
        // Some tests end with the dialog still open, and a failed assertion can leave it open too.
        // It is rejected and the event loop run before the base class tears down.
        if (window && window->currentModelessDialog())
            qobject_cast<QDialog *>(window->currentModelessDialog())->reject();
        QCoreApplication::processEvents();
        ShownMainWindow::TearDown();
        appGlobals.device = nullptr;
    }

    // Opens the dialog from its menu entry.
    CenterFinderDialog *open()
    {
        QAction *action = window->ui->actionCenter_Finder;
        EXPECT_TRUE(action->isEnabled() && action->isVisible());
        action->trigger();
        auto *dialog = qobject_cast<CenterFinderDialog *>(window->currentModelessDialog());
        EXPECT_TRUE(dialog);
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, kShownMs));
        }
        return dialog;
    }
    void press(CenterFinderDialog &dialog, const Press &p)
    {
        driver->reportedPosition.x = {p.at.x, true};
        driver->reportedPosition.y = {p.at.y, true};
        driver->failNext = p.fails;
        // The page number picks the button: page 0 is the first point, page 2 the third. The
        // result page is 3, past the end of this array, so a caller must not press again once the
        // third read has succeeded. After a refusal that keeps the page, the next press repeats
        // the same step.
        QPushButton *buttons[] = {dialog.pbSetFirst, dialog.pbSetSecond, dialog.pbSetThird};
        QTest::mouseClick(buttons[dialog.page()], Qt::LeftButton);
    }
    QStringList messageTitles() const
    {
        QStringList titles;
        for (const auto &s : boxes.shown)
            titles << s.title;
        return titles;
    }

    DeviceDefinition device;
    // Borrowed from appGlobals.protocol, and good only until the next activateDevice, which
    // deletes the driver. press writes through it, so a test that activates the device again must
    // not call press afterwards unless it fetches the pointer anew.
    HeadProtocol *driver = nullptr;
};

struct ReadCase
{
    const char *name;
    std::vector<Press> presses;
    Point2 processOffset; // enabled when not zero
    int page;
    QStringList messages;
    std::optional<Point2> centre;
    QString result;
};

TEST_F(CenterFinderXvfb, ThreeReadsGiveTheCircleOrTheRightRefusal)
{
    const Point2 c(50.0f, 40.0f);
    // Points 120 degrees apart on a radius of 20 lie 2 * 20 * sin(60), about 34.6 mm, from one
    // another, far above the 4 mm the separation check asks for.
    const Point2 a = onCircle(c, 20, 10), b = onCircle(c, 20, 130), d = onCircle(c, 20, 250);
    const Point2 offset(5.0f, -3.0f);
    // The two distance rows pin the limit from both sides: 3.99 keeps page 1 with a message, 4.00
    // goes on to page 2. A third point that repeats the first gets the refusal for collinear
    // points, not the one for distance, and the dialog returns to page 0. In the offset row the
    // head reports a circle around (55, 37), and taking off (5, -3) gives (50, 40) again.
    const std::vector<ReadCase> cases = {
        {"three points on the circle", {{a}, {b}, {d}}, {}, 3, {}, c, "X: 50.0, Y: 40.0"},
        {"points on one line", {{{10, 40}}, {{30, 40}}, {{60, 40}}}, {}, 0, {"Center Finder Failed"}, {}, ""},
        {"3.99 mm is refused", {{{100, 100}}, {{103.99f, 100}}}, {}, 1, {"Unable to Calculate"}, {}, ""},
        {"4.00 mm is accepted", {{{100, 100}}, {{104.0f, 100}}}, {}, 2, {}, {}, ""},
        {"a third point on the first is collinear",
         {{{100, 100}}, {{120, 100}}, {{100, 100}}},
         {},
         0,
         {"Center Finder Failed"},
         {},
         ""},
        {"a failed second read keeps page and point",
         {{a}, {b, true}},
         {},
         1,
         {"Communication failed"},
         {},
         ""},
        {"the process offset is subtracted",
         {{a + offset}, {b + offset}, {d + offset}},
         offset,
         3,
         {},
         c,
         "X: 50.0, Y: 40.0"},
    };
    for (const ReadCase &k : cases) {
        SCOPED_TRACE(k.name);
        // All rows share one device, so the switch and both offsets are written every time; an
        // offset left from an earlier row would shift the centre.
        device.EnableProcessOffset = k.processOffset != Point2();
        device.ProcessOffsetX = k.processOffset.x;
        device.ProcessOffsetY = k.processOffset.y;
        boxes.shown.clear();
        CenterFinderDialog *dialog = open();
        ASSERT_TRUE(dialog);
        for (const Press &p : k.presses)
            press(*dialog, p);
        EXPECT_EQ(dialog->page(), k.page);
        EXPECT_EQ(messageTitles(), k.messages);
        if (k.centre) {
            EXPECT_NEAR(dialog->center().x, k.centre->x, 1e-4);
            EXPECT_NEAR(dialog->center().y, k.centre->y, 1e-4);
            EXPECT_EQ(dialog->resultText(), k.result);
        }
        if (k.presses.size() == 2 && k.presses[1].fails) {
            // The stored point is still unread, not what the failed read scribbled.
            EXPECT_FALSE(dialog->valid(1));
            EXPECT_NE(dialog->point(1).x, -999.0f);
            EXPECT_TRUE(dialog->separationOk12());
        }
        if (k.page == 3)
            testsupport::keepWidgetShot(dialog, "center_finder_result.png");
        // Closed, and its events handled, before the next row, whose open() takes
        // currentModelessDialog for the new dialog.
        dialog->reject();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->currentModelessDialog(), nullptr);
    }
    device.EnableProcessOffset = false;
}

TEST_F(CenterFinderXvfb, JogGoesToAnInsideCentreAndRefusesOneOnTheEdge)
{
    const float width = appGlobals.workspace.workAreaSize.x;
    ASSERT_GT(width, 0.0f);
    struct Case
    {
        const char *name;
        Point2 centre;
        // False for a centre exactly on a border: both x = 0 and x = width count as outside.
        bool moves;
    } cases[] = {{"inside", {50, 40}, true}, {"at x = 0", {0, 40}, false}, {"at the width", {width, 40}, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        boxes.shown.clear();
        driver->log.clear();
        CenterFinderDialog *dialog = open();
        ASSERT_TRUE(dialog);
        // Beside the dialog only the view (view-only) and the move dock, shown, stay usable.
        auto *dock = window->findChild<MoveLaserDock *>();
        ASSERT_TRUE(dock);
        EXPECT_TRUE(dock->isVisible() && dock->isEnabled());
        EXPECT_TRUE(view->isEnabled() && view->dialogPanMode);
        EXPECT_FALSE(window->ui->dwCuts->isEnabled());
        // For the centre at x = 0 these give (20, 40), (0, 60) and (-20, 40). Reads outside the
        // work area are accepted and the dialog reaches its result page; the edge is judged when
        // the jog is asked for.
        for (float deg : {0.0f, 90.0f, 180.0f})
            press(*dialog, {onCircle(k.centre, 20, deg)});
        ASSERT_EQ(dialog->page(), 3);
        QTest::mouseClick(dialog->pbJogToCenter, Qt::LeftButton);
        QStringList jogs = driver->logText(false).filter(QStringLiteral("JogXY"));
        if (k.moves) {
            ASSERT_EQ(jogs.size(), 1);
            EXPECT_TRUE(jogs[0].startsWith(QStringLiteral("JogXY(50, 40"))) << jogs[0].toStdString();
            EXPECT_TRUE(boxes.shown.isEmpty());
            EXPECT_EQ(dialog->page(), 3);
        } else {
            EXPECT_TRUE(jogs.isEmpty());
            EXPECT_EQ(messageTitles(), QStringList{QStringLiteral("Definition Error")});
            EXPECT_EQ(dialog->page(), 0);
        }
        dialog->reject();
        QCoreApplication::processEvents();
        EXPECT_FALSE(view->dialogPanMode);
        EXPECT_TRUE(window->ui->dwCuts->isEnabled());
    }
}

TEST_F(CenterFinderXvfb, OkAddsTheGuideCircleOnlyWhenCheckedAndShown)
{
    const Point2 c(120.0f, 90.0f);
    struct Case
    {
        const char *name;
        bool checked;
        // Reset returns to page 0, so there is no circle for OK to add, although the box was
        // checked.
        bool resetFirst;
        int shapes;
    } cases[] = {{"unchecked", false, false, 0}, {"checked", true, false, 1}, {"checked after a Reset", true, true, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        clearDocument();
        CenterFinderDialog *dialog = open();
        ASSERT_TRUE(dialog);
        for (float deg : {20.0f, 150.0f, 260.0f})
            press(*dialog, {onCircle(c, 25, deg)});
        ASSERT_EQ(dialog->page(), 3);
        dialog->checkBox->setChecked(k.checked);
        if (k.resetFirst) {
            QTest::mouseClick(dialog->pbReset, Qt::LeftButton);
            EXPECT_EQ(dialog->page(), 0);
        }
        QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->currentModelessDialog(), nullptr);
        ASSERT_EQ(appGlobals.document->shapeCount(), k.shapes);
        EXPECT_EQ(appGlobals.undoStack.canUndo(), k.shapes > 0);
        if (!k.shapes)
            continue;
        Shape *circle = appGlobals.document->firstShape();
        EXPECT_EQ(appGlobals.document->shapesOnLayer(layerSlot(30)).size(), 1);
        const Rect2 box = circle->bounds();
        EXPECT_NEAR(box.width, 50.0f, 1e-2);
        EXPECT_NEAR(box.height, 50.0f, 1e-2);
        EXPECT_NEAR(box.center().x, c.x, 1e-2);
        EXPECT_NEAR(box.center().y, c.y, 1e-2);
        // One undo must take the circle away and leave nothing further to undo, which shows that
        // OK records a single step.
        appGlobals.undoStack.undo();
        EXPECT_EQ(appGlobals.document->shapeCount(), 0);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
    }
}

TEST_F(CenterFinderXvfb, ADriverReplacedWhileTheDialogIsOpenIsNeverReadThroughTheOldOne)
{
    CenterFinderDialog *dialog = open();
    ASSERT_TRUE(dialog);
    press(*dialog, {{10.0f, 10.0f}});
    ASSERT_EQ(dialog->page(), 1);

    // The device is activated again (the old driver is deleted) while the dialog stays open.
    window->activateDevice(&device, QString(), false);
    boxes.shown.clear();
    // Clicks the button directly because driver now points to the deleted object and press would
    // write to it. The read is expected to end like a failed one: a message, and the page kept.
    QTest::mouseClick(dialog->pbSetSecond, Qt::LeftButton);
    EXPECT_EQ(messageTitles(), QStringList({"Communication failed"}));
    EXPECT_EQ(dialog->page(), 1);
}

TEST_F(CenterFinderXvfb, EachPointPageShowsItsPicture)
{
    CenterFinderDialog *dialog = open();
    ASSERT_TRUE(dialog);
    const char *labels[] = {"label", "label_2", "label_3"};
    // The page is checked before the press that leaves it: press i moves from page i to i + 1, and
    // the angles 0, 120 and 240 keep the points far enough apart for that.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(dialog->page(), i);
        auto *picture = dialog->findChild<QLabel *>(QLatin1String(labels[i]));
        ASSERT_TRUE(picture);
        // A label whose image cannot be loaded still exists and is visible, so the pixmap itself
        // is checked.
        EXPECT_FALSE(picture->pixmap().isNull());
        EXPECT_TRUE(picture->isVisible());
        if (i == 0)
            testsupport::keepWidgetShot(dialog, "center_finder_first_point.png");
        press(*dialog, {onCircle({120.0f, 90.0f}, 25, 120.0f * float(i))});
    }
}

TEST(CenterFinderXvfbRun, UnderARealXServer)
{
    // The pattern CenterFinderXvfb.* does not match this suite's name, as the dot must follow
    // directly; the check also stops a child started without that filter from launching another
    // one.
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("CenterFinderXvfb.*"));
}

} // namespace
