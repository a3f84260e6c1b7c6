// Entries of the shown main window that cannot act now, chosen from their own menus with the
// real GRBL driver selected over a link that never opens (no controller attached): each says
// why on the status line instead of doing nothing, and Help > CorelDraw macro setup help says
// when its guide is not there. Tools > Measure says what to do until a shape is measured, and
// the tool dialogs of Offset Shapes, Resize Slots, Grid / Array and Circular Array close on
// Escape (typed from outside with xdotool) as on Cancel. The test runs itself again under
// xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "laser/ConnectionKind.h"
#include "laser/Protocol.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/Connection_None.h"
#include "support/DocumentSnapshot.h"
#include "support/FakeProtocol.h"
#include "support/RecordingConnection.h"
#include "support/ShownMainWindow.h"
#include "support/ViewClicks.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/MeasureToolDialog.h"
#include "ui/mainwindow/HotkeyRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <memory>

namespace {

const char *const kChildVariable = "KF_ENTRIES_XVFB_CHILD";
const QString kNotConnected = QStringLiteral("The laser was not moved: the controller is not connected.");

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class GalvoProtocol : public testsupport::FakeProtocol
{
public:
    GalvoProtocol() { galvo = true; }
};

Protocol *makeGalvo()
{
    return new GalvoProtocol;
}

const ProtocolDescriptor galvoType(QStringLiteral("Entries Test Galvo"), QString(), ConnectionKindId::None, makeGalvo);

// Every device talks through a connection that never opens: a controller that is not attached.
class UnattachedWindow : public MainWindow
{
protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        auto link = std::make_unique<testsupport::RecordingOpenClose<Connection_None>>();
        link->opens = false;
        return link;
    }
};

class MainWindowEntriesXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowEntriesXvfbRun)";
        showWindow();
        grbl.Name = QStringLiteral("GRBL");
        grbl.connectionKind = ConnectionKindId::Serial;
        grbl.Width = 400.0f;
        grbl.Height = 300.0f;
        appGlobals.device = &grbl;
        window->activateDevice(&grbl, QString(), true);
        ASSERT_NE(appGlobals.protocol, nullptr);
        ASSERT_FALSE(appGlobals.protocol->IsConnected());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kShownMs));
    }
    void TearDown() override
    {
        if (window) {
            if (QDialog *d = window->currentToolDialog())
                d->reject();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            window->activateDevice(nullptr, QString(), true);
        }
        ShownMainWindow::TearDown();
        appGlobals.device = nullptr;
    }
    std::unique_ptr<MainWindow> makeWindow() override { return std::make_unique<UnattachedWindow>(); }

    // A rectangle in the middle of the bed, selected by a click on its edge.
    RectShape *addSelectedRect()
    {
        auto *r = new RectShape;
        r->halfWidth = 20.0f;
        r->halfHeight = 15.0f;
        r->cutSetting = cutSettingAt(0, false);
        r->setTransform(Matrix2x3::fromTranslation({200.0f, 150.0f}));
        appGlobals.document->addShape(r, true);
        clicks->showScene({200.0f, 150.0f}, 200.0f);
        clicks->select({r}, {200.0f, 60.0f});
        EXPECT_EQ(selected(), QList<Shape *>{r});
        appGlobals.undoStack.clear();
        return r;
    }
    QString statusText() const { return window->statusLabel2->text(); }
    void clearStatus() { window->clearHighlitMessage(); }

    DeviceDefinition grbl;
};

// The laser moves of Arrange > Move Laser to Selection, the jog entries among them.
TEST_F(MainWindowEntriesXvfb, LaserMovesWithNoControllerAttachedSaySoOnTheStatusLine)
{
    addSelectedRect();
    Ui_MainWindow &f = *window->ui;
    for (QAction *entry : {f.actionMove_Laser_to_Selection_Center, f.actionMove_Laser_to_Upper_Left_of_Selection,
                           f.actionMove_Laser_to_Top_of_Selection, f.actionJog_Laser_Left, f.actionJog_Laser_Up}) {
        SCOPED_TRACE(entry->objectName().toStdString());
        clearStatus();
        testsupport::ViewClicks::runFromSubmenu(window->menuBar(), f.menuAlignArrange, f.menuMove_Laser_to_Selection,
                                                entry);
        EXPECT_EQ(statusText(), kNotConnected);
    }
    testsupport::keepWidgetShot(window->statusBar(), "laser_not_moved_status.png");
}

// Entries with nothing to act on: each names what it needs.
TEST_F(MainWindowEntriesXvfb, EntriesWithNothingToActOnSayWhatTheyNeed)
{
    Ui_MainWindow &f = *window->ui;
    struct Row
    {
        QMenu *Ui_MainWindow::*menu;
        QMenu *Ui_MainWindow::*submenu; // null: the entry is in the menu itself
        QAction *Ui_MainWindow::*entry;
        const char *says;
    };
    const Row rows[] = {
        {&Ui_MainWindow::menuLaser_Tools, &Ui_MainWindow::menuPrint_and_Cut,
         &Ui_MainWindow::actionAlign_Output_to_Targets, "set the first and the second target position first"},
        {&Ui_MainWindow::menuLaser_Tools, &Ui_MainWindow::menuPrint_and_Cut,
         &Ui_MainWindow::actionAlign_Output_to_Targets_no_scaling,
         "set the first and the second target position first"},
        {&Ui_MainWindow::menuLaser_Tools, &Ui_MainWindow::menuPrint_and_Cut, &Ui_MainWindow::actionReset_Print_Cut,
         "no targets and no alignment to reset"},
        {&Ui_MainWindow::menuHelp, nullptr, &Ui_MainWindow::actionConvert_to_cut, "select the shapes to convert first"},
    };
    for (const Row &row : rows) {
        QAction *entry = f.*row.entry;
        SCOPED_TRACE(entry->objectName().toStdString());
        clearStatus();
        const int shapesBefore = appGlobals.document->shapeCount();
        if (row.submenu)
            testsupport::ViewClicks::runFromSubmenu(window->menuBar(), f.*row.menu, f.*row.submenu, entry);
        else
            testsupport::ViewClicks::runFromMenu(window->menuBar(), f.*row.menu, entry);
        EXPECT_TRUE(statusText().contains(QLatin1String(row.says))) << statusText().toStdString();
        EXPECT_FALSE(entry->isChecked());
        EXPECT_EQ(appGlobals.document->shapeCount(), shapesBefore);
    }
}

// The build holds no CorelDraw macro guide beside the program: the Help entry says so.
TEST_F(MainWindowEntriesXvfb, CorelDrawMacroHelpSaysTheGuideIsNotThere)
{
    ASSERT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath()
                                   + QStringLiteral("/Installing the Kerfora macro for CorelDraw.pdf")));
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuHelp,
                                         window->ui->actionCorelDraw_macro_setup_help);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, QStringLiteral("CorelDraw macro setup help"));
    EXPECT_TRUE(boxes.shown.first().text.contains(QStringLiteral("is not installed with this copy of Kerfora")))
        << boxes.shown.first().text.toStdString();
}

// The galvo lens calibration is offered for a galvo device only: with any other, and with none,
// its menu is not shown and a shortcut the user gave its entry does nothing.
TEST_F(MainWindowEntriesXvfb, NinePointCorrectionIsOfferedForAGalvoDeviceOnly)
{
    Ui_MainWindow &f = *window->ui;
    HotkeyRegistry::instance().setShortcut(f.action9_Point_Correction, QKeySequence(QStringLiteral("Ctrl+Alt+F9")));
    DeviceDefinition galvo;
    galvo.Name = QStringLiteral("Entries Test Galvo");
    galvo.connectionKind = ConnectionKindId::None;
    galvo.Width = galvo.Height = 110.0f;
    struct Row
    {
        const char *name;
        DeviceDefinition *device;
        bool offered;
    };
    const Row rows[] = {{"GRBL", &grbl, false}, {"no device", nullptr, false}, {"galvo", &galvo, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        appGlobals.device = row.device;
        window->activateDevice(row.device, QString(), true);
        QAction *menu = f.menuCalibrate_Galvo_Lens->menuAction();
        EXPECT_EQ(menu->isVisible(), row.offered);
        EXPECT_EQ(menu->isEnabled(), row.offered);
        if (row.offered)
            continue;
        clearStatus();
        keyOnView(Qt::Key_F9, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    HotkeyRegistry::instance().setShortcut(f.action9_Point_Correction, QKeySequence());
    appGlobals.device = &grbl;
    window->activateDevice(&grbl, QString(), true);
}

// Until the pointer finds a shape the read-out tells what to do.
TEST_F(MainWindowEntriesXvfb, MeasureSaysWhatToDoUntilAShapeIsMeasured)
{
    RectShape *rect = addSelectedRect();
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuTools, window->ui->actionMeasure);
    MeasureToolDialog *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = dynamic_cast<MeasureToolDialog *>(window->currentModelessDialog())) != nullptr; },
        kShownMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, kShownMs));
    EXPECT_TRUE(dialog->readoutText().isEmpty());
    EXPECT_TRUE(dialog->hintText().contains(QStringLiteral("drag to measure a distance")))
        << dialog->hintText().toStdString();
    testsupport::keepWidgetShot(dialog, "measure_hint.png");

    // The pointer on the rectangle's corner: its 40 mm top edge is measured, and the hint goes.
    QTest::mouseMove(view, clicks->viewPoint(clicks->pickPoint(rect)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->readoutText().isEmpty(); }, kShownMs));
    EXPECT_TRUE(dialog->readoutText().contains(QStringLiteral("40.00 mm"))) << dialog->readoutText().toStdString();
    EXPECT_TRUE(dialog->hintText().isEmpty());
}

// Escape in each tool dialog ends it as Cancel does: the dialog gone, the drawing as it was.
TEST_F(MainWindowEntriesXvfb, ToolDialogsCloseOnEscapeAsOnCancel)
{
    addSelectedRect();
    const testsupport::DocumentSnapshot before = testsupport::DocumentSnapshot::of(*appGlobals.document);
    Ui_MainWindow &f = *window->ui;
    for (QAction *entry : {f.actionOffset, f.actionResize_Slots, f.actionGrid_Array, f.actionCircularArray}) {
        SCOPED_TRACE(entry->objectName().toStdString());
        testsupport::ViewClicks::runFromMenu(window->menuBar(), entry);
        QDialog *dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = window->currentToolDialog()) != nullptr; }, kShownMs));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, kShownMs));
        // As the user meets it: typed at once, without a click into the dialog first.
        QTest::qWait(100);
        ASSERT_EQ(testsupport::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->currentToolDialog() == nullptr; }, kShownMs))
            << "Escape left the dialog open";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(testsupport::DocumentSnapshot::of(*appGlobals.document), before);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
    }
}

TEST(MainWindowEntriesXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowEntriesXvfb.*"));
}

} // namespace
