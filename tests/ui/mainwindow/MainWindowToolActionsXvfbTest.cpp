// The tool column's shape tools, Duplicate and the laser commands on a real X server: each shape
// tool chosen from the column's shape button draws its own kind of shape with a mouse drag in
// the design view; Ctrl+D copies the selection as one step that Ctrl+Z takes back; Home (Ctrl+H),
// the four jogs of Arrange > Move Laser to Selection and Frame (Alt+R) send the recording driver
// what the laser and move docks' buttons send. Screenshots are kept under screenshots/. The test
// runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/DualStarShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/StarShape.h"
#include "document/undo/UndoStack.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "support/FakeProtocol.h"
#include "support/ModalWatch.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/move/MoveLaserWidget.h"
#include "ui/move/Ui_MoveLaserWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/MultiActionButton.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

const char kChildVariable[] = "KF_TOOL_ACTIONS_XVFB_CHILD";
constexpr int kWaitMs = 5000;
// Steps of a drag, so that the tool sees it move rather than jump.
constexpr int kDragSteps = 4;
constexpr float kJogDistance = 5.0f;
constexpr float kBedWidth = 300.0f;
constexpr float kBedHeight = 200.0f;
// Where the pointer lands against where it was sent: a pixel of the view, in millimetres.
constexpr float kPointerSlackMm = 2.0f;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

Protocol *makeDriver()
{
    return new testsupport::FakeProtocol;
}

const ProtocolDescriptor driverType(QStringLiteral("Test Tool Actions"), QString(), ConnectionKindId::None,
                                    makeDriver);

void pointerTo(QPoint p)
{
    testsupport::xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

// A drag of the real pointer between two screen points, as the operator draws.
void dragOnScreen(QPoint from, QPoint to)
{
    pointerTo(from);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), from, kWaitMs);
    testsupport::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int i = 1; i <= kDragSteps; ++i)
        pointerTo(from + (to - from) * i / kDragSteps);
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), to, kWaitMs);
    testsupport::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

int shapeCount()
{
    int n = 0;
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
        ++n;
    return n;
}

class ToolActionsXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowToolActionsXvfbRun)";
        showWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
        // Drawn where the mouse lets go, not at the nearest grid line or node.
        appGlobals.prefs->setGridSnapEnabled(false);
        appGlobals.prefs->setObjSnapEnabled(false);
        appGlobals.undoStack.clear();
    }
    void TearDown() override
    {
        if (driver) {
            window->activateDevice(nullptr, QString(), false);
            appGlobals.device = nullptr;
            driver = nullptr;
        }
        ShownMainWindow::TearDown();
        appGlobals.undoStack.clear();
    }

    // The window runs the recording driver of a device with a bed, as a device activation does.
    void activateDriver()
    {
        device.Name = driverType.name;
        device.DisplayName = QStringLiteral("Bench");
        device.connectionKind = ConnectionKindId::None;
        device.Width = kBedWidth;
        device.Height = kBedHeight;
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
        driver = dynamic_cast<testsupport::FakeProtocol *>(appGlobals.protocol);
        ASSERT_NE(driver, nullptr);
        appGlobals.rotaryStateRead = true;
        appGlobals.toolModel.settings()->setJogDistance(kJogDistance, nullptr);
        QCoreApplication::processEvents();
    }

    // Chooses action on the tool column's shape button: a click on the button for the action it
    // shows, otherwise its menu, opened from the marked corner.
    void chooseShapeTool(QAction *action)
    {
        MultiActionButton *button = window->shapeToolsButton;
        ASSERT_TRUE(button->isVisible());
        if (button->currentAction() == action) {
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
            return;
        }
        bool chosen = false;
        auto watch = testsupport::onPopupMenu([&](QMenu *menu) {
            const QRect place = menu->actionGeometry(action);
            ASSERT_FALSE(place.isEmpty()) << action->objectName().toStdString() << " is not offered";
            QTest::mouseMove(menu, place.center());
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place.center());
            chosen = true;
        });
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() - 3, button->height() - 3));
        ASSERT_TRUE(QTest::qWaitFor([&] { return chosen; }, kWaitMs)) << "no menu opened";
        QCoreApplication::processEvents();
    }

    DeviceDefinition device;
    testsupport::FakeProtocol *driver = nullptr;
};

TEST_F(ToolActionsXvfb, EachShapeToolOfTheToolColumnDrawsItsShapeWithTheMouse)
{
    const Ui_MainWindow &f = *window->ui;
    struct Case
    {
        QAction *action;
        int toolId;
        std::function<bool(Shape *)> isItsShape;
    };
    const auto polygonOf = [](int sides) {
        return [sides](Shape *s) {
            auto *p = dynamic_cast<PolygonShape *>(s);
            return p && p->sides == sides;
        };
    };
    const Case cases[] = {
        {f.actionEllipse, 4, [](Shape *s) { return dynamic_cast<EllipseShape *>(s) != nullptr; }},
        {f.actionRectangle, 3, [](Shape *s) { return dynamic_cast<RectShape *>(s) != nullptr; }},
        {f.actionTriangle, 5, polygonOf(3)},
        {f.actionPentagon, 6, polygonOf(5)},
        {f.actionPolygon, 7, polygonOf(6)},
        {f.actionOctagon, 8, polygonOf(8)},
        {f.actionStar, 9, [](Shape *s) { return dynamic_cast<StarShape *>(s) != nullptr; }},
        {f.actionDualStar, 10, [](Shape *s) { return dynamic_cast<DualStarShape *>(s) != nullptr; }},
    };
    clicks->showScene({120.0f, 60.0f}, 260.0f);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        chooseShapeTool(c.action);
        ASSERT_EQ(view->toolId, c.toolId);
        EXPECT_EQ(window->shapeToolsButton->currentAction(), c.action);
        EXPECT_TRUE(window->shapeToolsButton->isChecked());

        // Each shape in a cell of its own: four columns of 60 mm, two rows.
        const Point2 corner(10.0f + 60.0f * float(n % 4), 10.0f + 60.0f * float(n / 4));
        const QPoint from = view->mapToGlobal(clicks->viewPoint(corner));
        const QPoint to = view->mapToGlobal(clicks->viewPoint(corner + Point2(40.0f, 30.0f)));
        const int before = shapeCount();
        dragOnScreen(from, to);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shapeCount() == before + 1; }, kWaitMs)) << "nothing was drawn";
        Shape *drawn = appGlobals.document->lastShape();
        EXPECT_TRUE(c.isItsShape(drawn));
        // Centred in the dragged box and inside it (a triangle or star leaves some of it empty).
        const Point2 centre = drawn->worldTransform().map(Point2(0.0f, 0.0f));
        EXPECT_NEAR(centre.x, corner.x + 20.0f, kPointerSlackMm);
        EXPECT_NEAR(centre.y, corner.y + 15.0f, kPointerSlackMm);
        const Rect2 box = drawn->bounds();
        EXPECT_GE(box.x, corner.x - kPointerSlackMm);
        EXPECT_GE(box.y, corner.y - kPointerSlackMm);
        EXPECT_LE(box.x + box.width, corner.x + 40.0f + kPointerSlackMm);
        EXPECT_LE(box.y + box.height, corner.y + 30.0f + kPointerSlackMm);
        EXPECT_GT(box.width, 20.0f);
        ++n;
    }
    testsupport::keepScreenShot(*window, "tool_actions_shapes.png");
}

TEST_F(ToolActionsXvfb, CtrlDDuplicatesTheSelectionAsOneStepThatCtrlZTakesBack)
{
    auto *rect = new RectShape;
    rect->halfWidth = 20.0f;
    rect->halfHeight = 10.0f;
    rect->cutSetting = cutSettingAt(0, false);
    rect->setTransform(Matrix2x3::fromTranslation({60.0f, 40.0f}));
    appGlobals.document->addShape(rect, true);
    clicks->showScene({60.0f, 40.0f}, 120.0f);
    clicks->select({rect}, {10.0f, 90.0f});
    ASSERT_EQ(selected(), QList<Shape *>{rect});
    const QStringList stepsBefore = appGlobals.undoStack.undoNames();

    keyOnView(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(shapeCount(), 2);
    const QStringList steps = appGlobals.undoStack.undoNames();
    ASSERT_EQ(steps.size(), stepsBefore.size() + 1) << steps.join(", ").toStdString();
    EXPECT_EQ(steps.first(), QStringLiteral("Duplicate selection"));
    ASSERT_EQ(selected().size(), 1);
    Shape *copy = selected().first();
    EXPECT_NE(copy, rect);
    EXPECT_EQ(copy->bounds(), rect->bounds());

    keyOnView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shapeCount(), 1);
    EXPECT_EQ(appGlobals.document->firstShape(), rect);
    EXPECT_EQ(selected(), QList<Shape *>{rect});
    EXPECT_EQ(appGlobals.undoStack.undoNames(), stepsBefore);
}

TEST_F(ToolActionsXvfb, HomeTheJogsAndFrameSendWhatTheDocksButtonsSend)
{
    activateDriver();
    auto *rect = new RectShape;
    rect->halfWidth = 30.0f;
    rect->halfHeight = 15.0f;
    rect->cutSetting = cutSettingAt(0, false);
    rect->setTransform(Matrix2x3::fromTranslation({100.0f, 80.0f}));
    appGlobals.document->addShape(rect, true);
    QCoreApplication::processEvents();
    Ui_MainWindow &f = *window->ui;
    Ui_MoveLaserWidget &panel = *window->moveDock->moveLaserWidget()->form();
    testsupport::keepWidgetShot(f.dwLaser, "tool_actions_laser_dock.png");

    const auto clicked = [&](QPushButton *button) {
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        driver->log.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        return driver->operations();
    };

    // Home: the laser dock's button, then Ctrl+H.
    const QStringList homed = clicked(f.pbHome);
    EXPECT_TRUE(homed.contains(QStringLiteral("Home(%1)").arg(testsupport::FakeProtocol::num(
        appGlobals.toolModel.settings()->jogSpeed()))))
        << homed.join(' ').toStdString();
    driver->log.clear();
    keyOnView(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(driver->operations(), homed);

    // The jogs: the move panel's arrows, then the menu entries.
    struct Jog
    {
        QPushButton *button;
        QAction *entry;
    };
    const Jog jogs[] = {
        {panel.pbJogXNeg, f.actionJog_Laser_Left},
        {panel.pbJogXPos, f.actionJog_Laser_Right},
        {panel.pbJogYNeg, f.actionJog_Laser_Down},
        {panel.pbJogYPos, f.actionJog_Laser_Up},
    };
    for (const Jog &j : jogs) {
        SCOPED_TRACE(j.entry->objectName().toStdString());
        const QStringList byButton = clicked(j.button);
        ASSERT_EQ(byButton.size(), 1) << byButton.join(' ').toStdString();
        EXPECT_TRUE(byButton.first().startsWith(QLatin1String("JogXY("))) << byButton.first().toStdString();
        driver->log.clear();
        testsupport::ViewClicks::runFromSubmenu(window->menuBar(), f.menuAlignArrange, f.menuMove_Laser_to_Selection,
                                                j.entry);
        EXPECT_EQ(driver->operations(), byButton);
    }

    // Frame: the laser dock's button, then Alt+R.
    driver->outlineFrames.clear();
    clicked(f.pbFrame);
    ASSERT_EQ(driver->outlineFrames.size(), 1);
    keyOnView(Qt::Key_R, Qt::AltModifier);
    ASSERT_EQ(driver->outlineFrames.size(), 2);
    EXPECT_EQ(driver->outlineFrames[1].outline, driver->outlineFrames[0].outline);
    EXPECT_EQ(driver->outlineFrames[1].speed, driver->outlineFrames[0].speed);
    EXPECT_EQ(driver->outlineFrames[1].power, driver->outlineFrames[0].power);
}

TEST(MainWindowToolActionsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("ToolActionsXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
