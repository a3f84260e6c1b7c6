// The art library dock of the shown main window on a real X server, used as an operator would:
// Window > Art Library shows it, Load opens a library of three graphics chosen in the
// (scripted) file dialog, the icon slider is dragged to its middle and its end, and a double
// click places a graphic on the design view. The dock is kept as a screenshot at both sizes.
// The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "support/ArtLibraryFixtures.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/undo/UndoStack.h"
#include "ui/art/ArtBrowser.h"
#include "ui/art/ArtLibrary.h"
#include "ui/art/Ui_ArtBrowser.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

const char *const kChildVariable = "KF_ART_XVFB_CHILD";
constexpr int kWaitMs = 5000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class MainWindowArtXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowArtXvfbRun)";
        ASSERT_TRUE(dir.isValid());
        showWindow();
    }
    void TearDown() override
    {
        ShownMainWindow::TearDown();
        ArtLibrary::closeAll();
    }
    QTemporaryDir dir;
};

TEST_F(MainWindowArtXvfb, TheOperatorOpensALibraryResizesIconsAndPlacesAGraphic)
{
    const QString path = dir.filePath(QStringLiteral("Shapes.kfart"));
    {
        ArtLibrary made;
        ASSERT_TRUE(made.createEmpty(path));
        ASSERT_TRUE(testsupport::addRectGraphic(made, QStringLiteral("Wide"), 30, 5));
        ASSERT_TRUE(testsupport::addRectGraphic(made, QStringLiteral("Square"), 10, 10));
        ASSERT_TRUE(testsupport::addRectGraphic(made, QStringLiteral("Tall"), 4, 25));
        ASSERT_TRUE(made.rewrite());
    }
    ArtBrowser *dock = window->artBrowserDock;
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::LeftDockWidgetArea);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
    QAction *entry = dock->toggleViewAction();
    EXPECT_EQ(entry->text(), QStringLiteral("Art Library"));
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuWindow, entry);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->isVisible(); }, kWaitMs));
    dock->raise();
    window->resizeDocks({dock}, {760}, Qt::Horizontal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->width() >= 700; }, kWaitMs));
    QTest::qWait(200);
    testsupport::keepWidgetShot(window.get(), "art_library_window.png");

    Ui_ArtBrowser &ui = *dock->form();
    boxes.fileAnswers = {{path}};
    QTest::mouseClick(ui.pbLoadLibrary, Qt::LeftButton);
    ASSERT_EQ(boxes.fileRequests.size(), 1);
    ASSERT_EQ(ui.twLibs->topLevelItemCount(), 1);
    EXPECT_EQ(ui.twLibs->topLevelItem(0)->text(0), QStringLiteral("Shapes"));
    ASSERT_EQ(ui.lwContent->count(), 3);
    EXPECT_TRUE(ui.pbUnloadLibrary->isEnabled());

    const auto slideTo = [&](int position) {
        ui.hsIconSize->setFocus();
        while (ui.hsIconSize->value() < position)
            QTest::keyClick(ui.hsIconSize, Qt::Key_Right);
        while (ui.hsIconSize->value() > position)
            QTest::keyClick(ui.hsIconSize, Qt::Key_Left);
        QTest::qWait(100);
    };
    slideTo(4);
    EXPECT_EQ(ui.lblIconSize->text(), QStringLiteral("64 x 64"));
    testsupport::keepWidgetShot(dock, "art_library_icons_64.png");
    slideTo(8);
    EXPECT_EQ(ui.lblIconSize->text(), QStringLiteral("256 x 256"));
    EXPECT_EQ(ui.lwContent->iconSize(), QSize(256, 256));
    testsupport::keepWidgetShot(dock, "art_library_icons_256.png");
    slideTo(4);

    // A double click on "Tall" places it on the centre of the view, as one step.
    QListWidgetItem *tall = ui.lwContent->item(1); // Square, Tall, Wide
    ASSERT_EQ(tall->text(), QStringLiteral("Tall"));
    const QRect cell = ui.lwContent->visualItemRect(tall);
    QTest::mouseClick(ui.lwContent->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(ui.lblGraphicInfo->text(), QStringLiteral("Tall - 8mm x 50mm"));
    QTest::mouseDClick(ui.lwContent->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QList<Shape *> shapes;
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
        shapes.append(s);
    ASSERT_EQ(shapes.size(), 1);
    const Rect2 placed = boundsOfShapes(shapes);
    EXPECT_NEAR(placed.width, 8.0, 1e-3);
    EXPECT_NEAR(placed.height, 50.0, 1e-3);
    EXPECT_NEAR(placed.center().x, view->viewCenter.x, 1e-3);
    EXPECT_NEAR(placed.center().y, view->viewCenter.y, 1e-3);
    EXPECT_EQ(appGlobals.undoStack.undoText(), QStringLiteral("Paste selection"));
}

TEST(MainWindowArtXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowArtXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
