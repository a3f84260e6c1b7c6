// The preview opened by the main window's job builder on a real X server, driven by QTest: Play
// at x 40 to the end, the slider dragged back, "Start here" and its menu, and the job that
// runs again from that point on the recording driver; then OK stores the view choices. The
// window is kept as a screenshot. The test runs itself again under xvfb-run; skipped where
// xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/preview/SimulationWidget.h"
#include "ui/preview/Ui_PreviewDialog.h"

#include "PreviewFixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const char *const kChildVariable = "KF_PREVIEW_XVFB_CHILD";
constexpr int kStepMs = 50;
constexpr int kPlayMs = 15000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

RectShape *rectOn(int layer, Point2 centre, float halfWidth, float halfHeight)
{
    auto *r = new RectShape;
    r->halfWidth = halfWidth;
    r->halfHeight = halfHeight;
    r->cutSetting = cutSettingAt(layer, false);
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

// Runs `step` every few milliseconds from inside the modal loops until it answers true.
class Script
{
public:
    explicit Script(std::function<bool()> step) : m_step(std::move(step))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_step())
                m_timer.stop();
        });
        m_timer.start(kStepMs);
    }

private:
    QTimer m_timer;
    std::function<bool()> m_step;
};

TEST(PreviewDialogXvfb, PlayDragBackAndStartHereRerunsTheJobFromThatPoint)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (PreviewDialogXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    // The theme the start-up would have loaded.
    ASSERT_TRUE(appGlobals.theme.loadBuiltIn(false));

    MainWindow window;
    window.resize(1200, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    DeviceDefinition device;
    previewtest::makeGrblDevice(device);
    device.Width = 200.0f;
    device.Height = 100.0f;
    device.Settings.insert(QStringLiteral("EnableBoundsCheck"), false);
    testsupport::FakeProtocol protocol;
    protocol.generatedOutput = "G0 X0 Y0\nG1 X10 Y10\n";
    protocol.generateCutsResult = true;
    protocol.jobFileType = QStringLiteral("GCode");
    appGlobals.device = &device;
    appGlobals.protocol = &protocol;
    appGlobals.workspace.workspaceSize = {200, 100};
    appGlobals.workspace.machineSize = {200, 100};
    AppPrefs *prefs = appGlobals.prefs;
    prefs->PreviewPlaySpeed = 0;
    prefs->PreviewInverted = false;

    QList<Shape *> shapes{rectOn(0, {50, 50}, 20, 10), rectOn(1, {120, 40}, 15, 15)};
    for (Shape *s : shapes)
        appGlobals.document->addShape(s, true);
    const Rect2 bounds(30, 25, 105, 30);

    enum class Stage { Open, Playing, Dragged, Menu, Done };
    Stage stage = Stage::Open;
    int dragged = -1;
    int32_t expected[3] = {-1, -1, -1};
    bool sawPause = false;
    QList<QAction *> menuActions;
    Script script([&] {
        auto *dialog = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget());
        switch (stage) {
        case Stage::Open: {
            if (!dialog || !dialog->isVisible())
                return false;
            const Ui_PreviewDialog &f = dialog->form();
            // x 40 from the keyboard, then Play.
            f.hsPlaySpeed->setFocus();
            QTest::keyClick(f.hsPlaySpeed, Qt::Key_End);
            EXPECT_EQ(f.lblPlaySpeed->text(), QStringLiteral("x 40"));
            QTest::mouseClick(f.pbPlay, Qt::LeftButton);
            sawPause = f.pbPlay->text() == QStringLiteral("Pause");
            EXPECT_EQ(f.hsProgress->value(), 0) << "Play at the end starts from the beginning";
            stage = Stage::Playing;
            return false;
        }
        case Stage::Playing: {
            const Ui_PreviewDialog &f = dialog->form();
            if (dialog->playing)
                return false;
            EXPECT_EQ(f.hsProgress->value(), dialog->maxPosition);
            EXPECT_EQ(f.pbPlay->text(), QStringLiteral("Play"));
            EXPECT_FALSE(f.pbRunFromHere->isEnabled());
            // Drag the handle from the right end to 40 % of the groove.
            QSlider *slider = f.hsProgress;
            const QPoint from(slider->width() - 4, slider->height() / 2);
            const QPoint to(slider->width() * 2 / 5, slider->height() / 2);
            QTest::mousePress(slider, Qt::LeftButton, {}, from);
            QTest::mouseMove(slider, (from + to) / 2);
            QTest::mouseMove(slider, to);
            QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
            dragged = slider->value();
            stage = Stage::Dragged;
            return false;
        }
        case Stage::Dragged: {
            const Ui_PreviewDialog &f = dialog->form();
            EXPECT_GT(dragged, 0);
            EXPECT_LT(dragged, dialog->maxPosition);
            EXPECT_TRUE(f.pbRunFromHere->isEnabled());
            // Where a second simulator of the same plan says the head is.
            previewtest::Reference ref(*dialog->view()->plan, dialog->view()->startPoint, &device);
            ref.headAt(double(dragged) / SimulationWidget::kUnitsPerSecond);
            EXPECT_TRUE(ref.sim.currentIds(expected[0], expected[1], expected[2]));
            testsupport::keepScreenShot(*dialog, "preview_dialog.png");
            stage = Stage::Menu;
            // The menu runs a loop of its own: clicked from outside this step, so that the
            // script's timer goes on firing inside it.
            QPushButton *button = f.pbRunFromHere;
            QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
            return false;
        }
        case Stage::Menu: {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return false;
            menuActions = menu->actions();
            QAction *start = menuActions.value(0);
            stage = Stage::Done;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(start).center());
            return true;
        }
        case Stage::Done:
            return true;
        }
        return true;
    });

    window.buildJob(shapes, bounds, JobKind::Preview, 2, nullptr, nullptr);
    EXPECT_TRUE(sawPause);
    ASSERT_EQ(int(stage), int(Stage::Done));
    // The fake answers send-to-memory false and job files true: start and save.
    EXPECT_EQ(menuActions.size(), 2);

    // The job ran once, from the point the preview stood on.
    ASSERT_EQ(protocol.sentJobs.size(), 1);
    ASSERT_EQ(protocol.generated.size(), 1);
    const JobSetup &sent = protocol.generated[0].setup;
    EXPECT_TRUE(sent.hasStartOverride);
    EXPECT_EQ(QList<int32_t>(std::begin(sent.startOverride), std::end(sent.startOverride)),
              QList<int32_t>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(prefs->PreviewPlaySpeed, 5) << "accepted from here: the view choices are stored";

    // A second preview closed with OK after choosing Invert stores it and the geometry.
    prefs->PreviewSizeX = -1;
    bool clicked = false;
    Script ok([&] {
        auto *dialog = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return false;
        QTest::mouseClick(dialog->form().cbInvert, Qt::LeftButton);
        QTest::mouseClick(dialog->form().pbOk, Qt::LeftButton);
        clicked = true;
        return true;
    });
    window.buildJob(shapes, bounds, JobKind::Preview, 2, nullptr, nullptr);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(prefs->PreviewInverted);
    EXPECT_GT(prefs->PreviewSizeX, 0.0f);
    EXPECT_EQ(protocol.sentJobs.size(), 1) << "OK runs nothing";

    appGlobals.protocol = nullptr;
    appGlobals.device = nullptr;
    appGlobals.undoStack.clear();
    // The test's shapes are not the user's work: closing asks nothing.
    appGlobals.document->modified = false;
    ASSERT_TRUE(window.close());
}

TEST(PreviewDialogXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("PreviewDialogXvfb.*"));
}

} // namespace
