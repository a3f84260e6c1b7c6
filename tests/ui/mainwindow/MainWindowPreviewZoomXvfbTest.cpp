// Preview, the zoom commands and the opening of projects on a shown main window with a GRBL
// device chosen, on a real X server and driven through the window's own keys, menus and tool
// bar: Alt+P opens the preview of a rectangle drawn with the mouse, with its estimate (kept as
// a screenshot under screenshots/); Zoom In and Zoom Out undo each other; Zoom to Page and
// Frame Selection fit the page, the selection, or every shape; and however a project arrives
// (Open, Recent Projects, a drop, the command port's load, the restore after a crash) Start is
// ready for it. The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool
// is missing.
#include "support/ShownMainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "laser/ConnectionKind.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsLifecycle.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/preview/SimulationWidget.h"
#include "ui/preview/Ui_PreviewDialog.h"
#include "ui/view/ViewHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

const char *const kChildVariable = "KF_PREVIEW_ZOOM_XVFB_CHILD";
constexpr int kRectToolId = 3;
constexpr int kSelectionToolId = 1;
constexpr float kBedWidth = 300.0f;
constexpr float kBedHeight = 200.0f;
// The view leaves this share of its extent around what it fits.
constexpr float kFitMargin = 0.96f;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The window with its project file dialog answered from a list; the start-up takes it for the
// one instance running, which is offered the restore of a crashed run.
class DialogWindow : public MainWindow
{
public:
    QStringList answers; // used up in order; none left: cancelled

protected:
    QStringList runProjectFileDialog(const QString &, const QStringList &, int *, const QString &, int,
                                     const QString &, const QString &) override
    {
        return answers.isEmpty() ? QStringList() : QStringList{answers.takeFirst()};
    }
    bool primaryInstance() const override { return true; }
    // The help and notes of a first start and the agreement have tests of their own; here the
    // start-up goes on to what this test is about.
    void showHelpAndNotes() override {}
    bool runAgreementViewer() override { return true; }
};

RectShape *addRect(LaserDocument &doc, Point2 centre, float halfWidth, float halfHeight)
{
    auto *rect = new RectShape;
    rect->halfWidth = halfWidth;
    rect->halfHeight = halfHeight;
    rect->cutSetting = cutSettingAt(0, false);
    rect->setTransform(Matrix2x3::fromTranslation(centre));
    doc.addShape(rect, true);
    return rect;
}

// A project of two rectangles, written by the reader's own writer.
bool writeProject(const QString &path)
{
    LaserDocument doc;
    addRect(doc, {60, 50}, 20, 10);
    addRect(doc, {150, 120}, 15, 15);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && doc.saveProject(&file, 1, QString());
}

// Runs `step` every few milliseconds, also inside modal loops, until it answers true.
class Script
{
public:
    explicit Script(std::function<bool()> step) : m_step(std::move(step))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_step())
                m_timer.stop();
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
    std::function<bool()> m_step;
};

class PreviewZoomXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowPreviewZoomXvfbRun)";
        device.Name = QStringLiteral("GRBL");
        device.DisplayName = QStringLiteral("Bench");
        device.connectionKind = ConnectionKindId::Serial;
        device.Width = kBedWidth;
        device.Height = kBedHeight;
    }
    void TearDown() override
    {
        if (window && appGlobals.protocol)
            window->activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        ShownMainWindow::TearDown();
    }
    std::unique_ptr<MainWindow> makeWindow() override
    {
        auto made = std::make_unique<DialogWindow>();
        dialogWindow = made.get();
        if (startUp)
            made->scheduleStartupSequence();
        return made;
    }

    // Shown, with the bench chosen as the device list chooses one, its port not yet chosen.
    void showWithDevice()
    {
        showWindow();
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
        ASSERT_NE(appGlobals.protocol, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kShownMs));
    }

    // The key as the user types it. Xvfb has no window manager to give the window back its
    // activation once a dialog has gone, so the test does what one would.
    void press(Qt::Key key, Qt::KeyboardModifiers mods)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kShownMs));
        QTest::keyClick(window.get(), key, mods);
        QApplication::processEvents();
    }

    // What the view shows of the scene after it painted itself.
    Rect2 visibleScene() const
    {
        view->repaint();
        return view->visibleSceneRect;
    }

    // The view shows all of `r`, centred on it, and `r` fills at least `share` of the view
    // across or up.
    void expectFitted(const Rect2 &r, float share) const
    {
        const Rect2 seen = visibleScene();
        const float tol = 0.01f * std::max(r.width, r.height) + 0.01f;
        EXPECT_TRUE(seen.containsWithMargin(r, tol))
            << "shown " << seen.x << ", " << seen.y << " " << seen.width << " x " << seen.height;
        EXPECT_NEAR(seen.center().x, r.center().x, tol);
        EXPECT_NEAR(seen.center().y, r.center().y, tol);
        EXPECT_GE(std::max(r.width / seen.width, r.height / seen.height), share)
            << "shown " << seen.width << " x " << seen.height << " for " << r.width << " x " << r.height;
    }

    bool startReady() const { return window->ui->pbStart->isEnabled(); }

    DeviceDefinition device;
    DialogWindow *dialogWindow = nullptr;
    bool startUp = false;
};

// A rectangle drawn with the mouse; Alt+P opens the preview of it, whose distance is the
// rectangle's outline and whose estimate is under way, shown in the dialog's line.
TEST_F(PreviewZoomXvfb, AltPPreviewsADrawnRectangleWithItsEstimate)
{
    showWithDevice();
    appGlobals.prefs->setGridSnapEnabled(false);
    appGlobals.prefs->setObjSnapEnabled(false);
    ASSERT_TRUE(window->ui->actionPreview->isEnabled());

    view->host().selectTool(kRectToolId);
    const QPoint centre = view->rect().center();
    const QPoint from = centre + QPoint(-120, -60);
    const QPoint to = centre + QPoint(120, 60);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(view, from + (to - from) * i / 4);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    view->host().selectTool(kSelectionToolId);
    auto *rect = dynamic_cast<RectShape *>(appGlobals.document->lastShape());
    ASSERT_NE(rect, nullptr) << "the drag drew nothing";
    const Rect2 drawn(view->mapToScene(from), view->mapToScene(to));
    ASSERT_NEAR(rect->halfWidth * 2, drawn.width, 1.0f);
    ASSERT_NEAR(rect->halfHeight * 2, drawn.height, 1.0f);
    const float outline = 4 * (rect->halfWidth + rect->halfHeight);

    bool seen = false;
    float distance = 0.0f;
    float estimate = 0.0f;
    QString stats;
    Script script([&] {
        auto *dialog = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return false;
        seen = true;
        distance = dialog->view()->cutDistance;
        estimate = dialog->view()->totalTime;
        stats = dialog->form().lblCutStats->text();
        testsupport::keepScreenShot(*dialog, "preview_of_drawn_rectangle.png");
        QTest::keyClick(dialog, Qt::Key_Escape);
        return true;
    });
    press(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen && !QApplication::activeModalWidget(); }, kShownMs));
    EXPECT_NEAR(distance, outline, 0.01f * outline);
    EXPECT_GT(estimate, 0.0f);
    EXPECT_TRUE(stats.contains(QStringLiteral("Cut distance: %1 mm").arg(std::lround(outline)))) << stats.toStdString();
    EXPECT_TRUE(stats.endsWith(QStringLiteral("Total time estimated: ") + formatJobTime(estimate)))
        << stats.toStdString();
    // A preview only shows: nothing was done to the drawing.
    EXPECT_EQ(appGlobals.document->shapeCount(), 1);
    EXPECT_FALSE(window->jobBusy);
}

// Zoom In then Zoom Out, by their keys, from the Window menu and from the main tool bar: the
// view is a quarter closer in between and at its scale again after.
TEST_F(PreviewZoomXvfb, ZoomInThenZoomOutReturnsTheViewsScale)
{
    showWithDevice();
    QMenuBar *bar = window->menuBar();
    QToolBar *tools = window->ui->tbMain;
    const auto click = [&](QAction *action) {
        auto *button = tools->widgetForAction(action);
        ASSERT_NE(button, nullptr) << action->objectName().toStdString() << " is not on the main tool bar";
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    };
    struct Way
    {
        const char *name;
        std::function<void()> zoomIn;
        std::function<void()> zoomOut;
    };
    const auto fromMenu = [&](QAction *action) {
        testsupport::ViewClicks::runFromMenu(bar, window->ui->menuWindow, action);
    };
    const Way ways[] = {
        {"keys", [&] { press(Qt::Key_Equal, Qt::ControlModifier); },
         [&] { press(Qt::Key_Minus, Qt::ControlModifier); }},
        {"Window menu", [&] { fromMenu(window->ui->actionZoom_In); }, [&] { fromMenu(window->ui->actionZoom_Out); }},
        {"main tool bar", [&] { click(window->ui->actionZoom_In); }, [&] { click(window->ui->actionZoom_Out); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        const float scale = viewPixelsPerMm;
        const Rect2 before = visibleScene();
        way.zoomIn();
        EXPECT_NEAR(viewPixelsPerMm / scale, 1.25f, 1e-4f);
        const Rect2 closer = visibleScene();
        EXPECT_NEAR(closer.width, before.width * 0.8f, 0.01f);
        EXPECT_NEAR(closer.center().x, before.center().x, 0.01f);
        EXPECT_NEAR(closer.center().y, before.center().y, 0.01f);
        way.zoomOut();
        EXPECT_NEAR(viewPixelsPerMm / scale, 1.0f, 1e-4f);
        const Rect2 after = visibleScene();
        EXPECT_NEAR(after.width, before.width, 0.01f);
        EXPECT_NEAR(after.height, before.height, 0.01f);
    }
}

// Zoom to Page (Ctrl+0) fits the page from anywhere; Frame Selection (Ctrl+Shift+A) fits the
// selection, with nothing selected every shape, with no shapes the page, and is offered in
// each case.
TEST_F(PreviewZoomXvfb, ZoomToPageAndFrameSelectionFitWhatTheySay)
{
    showWithDevice();
    const Rect2 page(0, 0, kBedWidth, kBedHeight);
    const auto lookElsewhere = [&] {
        view->viewCenter = {kBedWidth * 2, -kBedHeight};
        view->zoomBy(3.0f);
    };
    lookElsewhere();
    ASSERT_TRUE(window->ui->actionZoom_to_Page->isEnabled());
    press(Qt::Key_0, Qt::ControlModifier);
    {
        SCOPED_TRACE("Zoom to Page");
        expectFitted(page, kFitMargin - 0.01f);
    }

    LaserDocument &doc = *appGlobals.document;
    RectShape *small = addRect(doc, {40, 30}, 10, 5);
    RectShape *far = addRect(doc, {250, 170}, 20, 12);
    struct Row
    {
        const char *name;
        QList<Shape *> selected;
        bool emptyDocument;
        Rect2 framed;
    };
    const Row rows[] = {
        {"one selected", {small}, false, Rect2(30, 25, 20, 10)},
        {"both selected", {small, far}, false, Rect2(30, 25, 240, 157)},
        {"nothing selected", {}, false, Rect2(30, 25, 240, 157)},
        {"no shapes", {}, true, page},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.emptyDocument)
            clearDocument();
        window->setSelection(row.selected);
        lookElsewhere();
        EXPECT_TRUE(window->ui->actionFrame_Selection->isEnabled());
        press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        // Fitted the view's way: the fit is across or up, whichever the page's shape allows.
        expectFitted(row.framed, 0.5f);
    }
}

// Start is off on an empty drawing; whichever way a saved project then opens, Start is ready
// for it, and off again after New.
TEST_F(PreviewZoomXvfb, StartIsReadyAfterAProjectOpensEveryWay)
{
    showWithDevice();
    const QString path = home.root() + QStringLiteral("/projects/sign.kfpj2");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(writeProject(path));
    QMenuBar *bar = window->menuBar();

    struct Way
    {
        const char *name;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"File > Open (Ctrl+O)",
         [&] {
             dialogWindow->answers = {path};
             press(Qt::Key_O, Qt::ControlModifier);
         }},
        {"File > Recent Projects",
         [&] {
             QMenu *file = window->ui->menu_File;
             QMenu *recent = window->recentProjectsMenu;
             ASSERT_NE(recent, nullptr);
             ASSERT_TRUE(recent->isEnabled());
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
             ASSERT_TRUE(QTest::qWaitForWindowExposed(file, kShownMs));
             QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(recent->menuAction()).center());
             ASSERT_TRUE(QTest::qWaitFor([&] { return recent->isVisible(); }, kShownMs));
             ASSERT_TRUE(QTest::qWaitForWindowExposed(recent, kShownMs));
             QAction *first = recent->actions().value(0);
             ASSERT_TRUE(first && first->isVisible());
             EXPECT_EQ(first->data().toString(), path);
             QTest::mouseClick(recent, Qt::LeftButton, {}, recent->actionGeometry(first).center());
             ASSERT_TRUE(QTest::qWaitFor([&] { return !file->isVisible(); }, kShownMs));
             QApplication::processEvents();
         }},
        {"a drop on the window",
         [&] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(path)});
             const QPoint at = view->mapTo(window.get(), view->rect().center());
             // The drop goes to the widget that took the drag as it entered.
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(window.get(), &enter);
             ASSERT_TRUE(enter.isAccepted());
             QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(window.get(), &drop);
             QApplication::processEvents();
         }},
        {"the command port's load", [&] { EXPECT_TRUE(window->loadFileCommand(path, false)); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_FALSE(startReady()) << "Start is on before anything is open";
        way.open();
        ASSERT_NE(appGlobals.document, nullptr);
        ASSERT_EQ(appGlobals.document->shapeCount(), 2);
        EXPECT_TRUE(startReady());
        EXPECT_TRUE(window->ui->pbSendFile->isEnabled() || !window->ui->pbSendFile->isVisible());
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.value(0).text.toStdString();
        boxes.shown.clear();
        press(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(appGlobals.document->shapeCount(), 0);
    }
}

// The start-up after a crash offers the copy of the project; taken, Start is ready for it.
TEST_F(PreviewZoomXvfb, StartIsReadyForAProjectRestoredAtStartUp)
{
    // Devices are known (the restore is offered only then), no update check goes out.
    appGlobals.prefs = &scratch.prefs;
    testsupport::addNamedDevice(scratch.prefs, QStringLiteral("Shop laser"));
    scratch.prefs.AutoCheckForUpdates = false;
    ASSERT_TRUE(savePreferences());
    const QString project = home.root() + QStringLiteral("/sign.kfpj2");
    const QString copy = home.root() + QStringLiteral("/sign_backup.kfpj2");
    ASSERT_TRUE(writeProject(copy));
    {
        QFile restore(MainWindow::restoreFilePath());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(restore).absolutePath()));
        ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
        restore.write((project + "\n" + copy + "\n").toUtf8());
    }
    boxes.yesNoAnswers = {true};
    startUp = true;
    showWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty() && appGlobals.protocol; }, kShownMs));
    EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Restore File Found"));
    ASSERT_NE(appGlobals.document, nullptr);
    EXPECT_EQ(appGlobals.document->filePath, project);
    ASSERT_EQ(appGlobals.document->shapeCount(), 2);
    EXPECT_TRUE(startReady());
}

TEST(MainWindowPreviewZoomXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("PreviewZoomXvfb.*"), QStringLiteral("1600x1000x24"));
}

} // namespace
