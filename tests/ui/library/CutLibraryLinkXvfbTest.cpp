// The material library dock in a shown main window on a real X server: a preset is linked to
// the layer picked in the layer list by clicks alone, and the dock is kept as a screenshot
// under screenshots/. The test runs itself again under xvfb-run; skipped where xvfb-run or
// xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"
#include "document/shapes/RectShape.h"
#include "support/LibraryFixtures.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/library/CutLibraryWidget.h"
#include "ui/library/Ui_CutLibraryWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/CutSettingTreeItem.h"
#include "ui/widgets/QDragTreeWidget.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Links a library preset to a layer by mouse clicks in a shown window, then undoes it. The two
// tests are two halves of one run: CutLibraryLinkXvfbRun, met in an ordinary run, starts the
// program again under a virtual X server with this variable set, and CutLibraryLinkXvfb does the
// clicking there. Each skips itself in the other's process, so the relaunch does not repeat
// without end. The clicking test prepares the library and layers before it creates the window.
const char *const kChildVariable = "KF_LIBRARY_LINK_XVFB_CHILD";
constexpr int kWaitMs = 5000;

bool inChild()
{
    // Being set is what counts, even to an empty value.
    return qEnvironmentVariableIsSet(kChildVariable);
}

void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // Scrolling comes first: visualItemRect gives viewport coordinates, and a row that is out of
    // view has no usable place to click.
    tree->scrollToItem(item);
    // Item views take their mouse events on the viewport, not on the tree widget itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
}

TEST(CutLibraryLinkXvfb, APresetIsLinkedToTheSelectedLayerByClicks)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (CutLibraryLinkXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    // The layers have to exist before one of them is picked by index below.
    buildDefaultCutLayers();
    appGlobals.undoStack.clear();
    appGlobals.cutLibrary.clear();
    appGlobals.displayUnits.setKind(0);
    // The preset to be linked. Its speed of 12 and thickness of 3 are what the layer and the
    // material height must show afterwards.
    CutLibraryEntry *entry = appGlobals.cutLibrary.addEntry("Birch Ply", 3.0f, "Cut through", "",
                                                            testsupport::settingWith(12.0f, CutType::Line), false);
    appGlobals.cutLibrary.addEntry("Birch Ply", -1.0f, "Light etch", "Surface",
                                   testsupport::settingWith(300.0f, CutType::Fill), false);
    appGlobals.cutLibrary.addEntry("Acrylic", 6.0f, "Cut", "", testsupport::settingWith(8.0f, CutType::Line), true);
    {
        // In a block of its own, so that the window is gone before the undo stack and the library
        // are emptied at the end.
        MainWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        CutLibraryWidget *dock = window.cutLibraryDock;
        ASSERT_NE(dock, nullptr);
        // Beside the layer list rather than behind it, so both take clicks.
        dock->setFloating(true);
        dock->resize(367, 390);
        dock->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
        dock->rebuildTree(true);

        CutSetting *layer = appGlobals.cutLayers.at(3);
        // Different from the preset's 12, so both the link and the undo show in the speed.
        layer->mainSubLayer().speed = 50.0f;
        auto *r = new RectShape;
        r->cutSetting = layer;
        appGlobals.document->addShape(r, true);
        window.rebuildCutList();
        QTreeWidget *list = window.ui->tvCutSettings;
        // Brings the layer list in front of any dock tabbed with it; a hidden list could not be
        // clicked.
        window.ui->dwCuts->raise();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, kWaitMs));
        ASSERT_GT(list->topLevelItemCount(), 0);
        // The rectangle's layer is expected in the first row, and the wait below confirms that the
        // click selected it.
        clickItem(list, list->topLevelItem(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.selectedCutSetting() == layer; }, kWaitMs));

        QTreeWidget *tree = dock->ui->twCuts;
        QTreeWidgetItem *item = dock->findEntryItem(entry);
        ASSERT_NE(item, nullptr);
        clickItem(tree, item);
        ASSERT_EQ(dock->selectedEntry(), entry);
        // The button needs a layer and an entry. The layer's selection reaches the dock through
        // the window, so the test waits for the button instead of assuming it is ready.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock->ui->pbLink->isEnabled(); }, kWaitMs));
        QTest::mouseClick(dock->ui->pbLink, Qt::LeftButton);

        EXPECT_EQ(layer->LinkPath, entry->linkPath());
        EXPECT_FLOAT_EQ(layer->mainSubLayer().speed, 12.0f);
        EXPECT_FLOAT_EQ(appGlobals.document->materialHeight, 3.0f);
        // The stack was emptied at the start, so linking is the one step on it and adding the
        // shape left none.
        EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);
        // Lets pending repaints run before the picture is taken.
        QTest::qWait(50);
        const QImage shot = testsupport::keepWidgetShot(dock, "library_link.png");
        EXPECT_EQ(shot.size(), dock->size() * dock->devicePixelRatio());
        // The tree is drawn with its three materials' rows, not as one flat colour.
        QSet<QRgb> colours;
        // The tree's rectangle in the dock's coordinates, cut to the picture so that pixel() stays
        // within bounds. Every second pixel in each direction is enough to find the colours.
        const QRect area = QRect(tree->mapTo(dock, QPoint(0, 0)), tree->size()).intersected(shot.rect());
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                colours.insert(shot.pixel(x, y));
        EXPECT_GT(colours.size(), 2);

        appGlobals.undoStack.undo();
        EXPECT_TRUE(layer->LinkPath.isEmpty());
        EXPECT_FLOAT_EQ(layer->mainSubLayer().speed, 50.0f);
        // The test's shapes and presets are not the user's work: closing asks nothing.
        appGlobals.document->modified = false;
        appGlobals.cutLibrary.modified = false;
        window.close();
    }
    appGlobals.undoStack.clear();
    appGlobals.cutLibrary.clear();
}

TEST(CutLibraryLinkXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter matters: it ends the suite name, so the pattern takes in the clicking
    // test but not CutLibraryLinkXvfbRun.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("CutLibraryLinkXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
