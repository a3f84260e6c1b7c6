// Assign and Link on the main window, offscreen: a preset reaches the layer selected in the
// layer list as one undo step that also sets the material height, and undo puts back the
// parameters, the link and the height.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"
#include "document/shapes/RectShape.h"
#include "support/LibraryFixtures.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/library/CutLibraryWidget.h"
#include "ui/library/Ui_CutLibraryWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/CutSettingTreeItem.h"
#include "ui/widgets/QDragTreeWidget.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;
using testsupport::settingWith;

namespace {

// Applies library presets to a layer through a real main window and checks the layer, the undo
// stack and the document's material height. The fixture gives each test a scratch home and
// preferences folder, scripted message boxes, and an emptied library and undo stack. Two helpers
// do what the user would: selectLayer puts a shape on a layer and selects its row, and selectEntry
// selects a preset in the dock. The dock's entry buttons depend on both selections, and it learns
// of the layer through the window. The starting height differs from each thickness used, so a
// change shows.
constexpr float kStartHeight = 10.0f;

class CutLibraryApplyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        appGlobals.undoStack.clear();
        appGlobals.cutLibrary.clear();
        appGlobals.displayUnits.setKind(0);
        // Built after the scratch folders are checked and the shared state is emptied, because it
        // is the window that makes the dock and the document used below.
        window = std::make_unique<MainWindow>();
        dock = window->cutLibraryDock;
        ASSERT_NE(dock, nullptr);
        ASSERT_NE(appGlobals.document, nullptr);
        appGlobals.document->materialHeight = kStartHeight;
    }
    void TearDown() override
    {
        // A test can leave unsaved work behind. The flags are dropped before the window goes, so
        // it is destroyed with nothing marked as modified.
        if (appGlobals.document)
            appGlobals.document->modified = false;
        appGlobals.cutLibrary.modified = false;
        window.reset();
        appGlobals.undoStack.clear();
        appGlobals.cutLibrary.clear();
    }

    // Puts a shape on the layer and selects its row, as a click in the list does.
    void selectLayer(CutSetting *layer)
    {
        auto *r = new RectShape;
        r->cutSetting = layer;
        appGlobals.document->addShape(r, true);
        // The row has to exist before it can be looked up, so the list is rebuilt once the shape
        // is on the layer.
        window->rebuildCutList();
        QTreeWidget *list = window->ui->tvCutSettings;
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            // Found by its layer and not by position, since a row's index need not be the layer's
            // index.
            if (CutSettingTreeItem::layerOf(list->topLevelItem(i)) == layer)
                list->topLevelItem(i)->setSelected(true);
        }
        ASSERT_EQ(window->selectedCutSetting(), layer);
    }
    void selectEntry(const CutLibraryEntry *entry)
    {
        // Entries are added straight to the library, so the tree is rebuilt first to give the new
        // one an item.
        dock->rebuildTree(true);
        QTreeWidgetItem *item = dock->findEntryItem(entry);
        ASSERT_NE(item, nullptr);
        item->setSelected(true);
    }

    // Members are destroyed in reverse order: the scratch folders outlive the window, and the
    // message box script outlives its installation.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed{boxes};
    std::unique_ptr<MainWindow> window;
    CutLibraryWidget *dock = nullptr;
};

} // namespace

TEST_F(CutLibraryApplyTest, AssignAndLinkAreOneUndoStepThatSetsTheMaterialHeight)
{
    struct Case
    {
        const char *label;
        bool link;
        // A negative thickness stands for a preset without one; applying it must leave the height
        // at 10.
        float thickness;
        float height; // after the step
    };
    const Case cases[] = {
        {"link", true, 3.175f, 3.175f},
        {"assign", false, 6.0f, 6.0f},
        {"link, no thickness", true, -1.0f, kStartHeight},
        {"assign, no thickness", false, -1.0f, kStartHeight},
    };
    // One layer serves all four cases. The undo at the end of each pass brings back speed 20, no
    // link and height 10, which is where the next pass starts.
    CutSetting *layer = appGlobals.cutLayers.at(2);
    layer->name = QStringLiteral("Mine");
    layer->mainSubLayer().speed = 20.0f;
    LayerPaletteEntry *palette = layer->paletteEntry;
    selectLayer(layer);
    // The list numbers the layers it shows; set afterwards, the priority is the layer's own.
    layer->priority = 7;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Leaves this pass's preset as the sole entry of the library.
        appGlobals.cutLibrary.clear();
        CutLibraryEntry *entry = appGlobals.cutLibrary.addEntry("Ply", c.thickness, "Cut", "",
                                                                settingWith(77.0f, CutType::Line), false);
        selectEntry(entry);
        // The layer list's notice reaches the dock through the window.
        sendLaserEvent(LaserEventType::LibraryNotify);
        ASSERT_TRUE(dock->ui->pbLink->isEnabled());
        ASSERT_TRUE(dock->ui->pbAssign->isEnabled());
        // Kept as a list of names: the click must add exactly one, and the undo must give back
        // this same list.
        const QStringList stepsBefore = appGlobals.undoStack.undoNames();

        QTest::mouseClick(c.link ? dock->ui->pbLink : dock->ui->pbAssign, Qt::LeftButton);
        EXPECT_EQ(appGlobals.undoStack.undoNames().size(), stepsBefore.size() + 1);
        EXPECT_EQ(layer->mainSubLayer().speed, 77.0f);
        // Both buttons copy the preset's parameters, but Link alone records where they came from.
        // An assigned layer keeps an empty path, and refreshing its link reports false.
        EXPECT_EQ(layer->LinkPath, c.link ? entry->linkPath() : QString());
        EXPECT_EQ(layer->refreshLibraryLink(), c.link);
        // Name, priority and palette entry belong to the layer, so a preset must not overwrite
        // them.
        EXPECT_EQ(layer->name, "Mine");
        EXPECT_EQ(layer->priority, 7);
        EXPECT_EQ(layer->paletteEntry, palette);
        EXPECT_FLOAT_EQ(appGlobals.document->materialHeight, c.height);

        // A single undo has to revert the parameters, the link and the height together; were the
        // height a step of its own, it would still be changed here.
        appGlobals.undoStack.undo();
        EXPECT_EQ(appGlobals.undoStack.undoNames(), stepsBefore);
        EXPECT_EQ(layer->mainSubLayer().speed, 20.0f);
        EXPECT_TRUE(layer->LinkPath.isEmpty());
        EXPECT_FLOAT_EQ(appGlobals.document->materialHeight, kStartHeight);
        EXPECT_EQ(layer->name, "Mine");
    }
}

TEST_F(CutLibraryApplyTest, TheDockIsTabbedWithTheLayerListAndItsLibraryButtonsWork)
{
    EXPECT_EQ(dock->objectName(), "CutLibraryWidget");
    EXPECT_EQ(dock->windowTitle(), "Material Library");
    // The dock shares its tab group with the layer list and can be shown or hidden from the Window
    // menu.
    EXPECT_TRUE(window->tabifiedDockWidgets(window->ui->dwCuts).contains(dock));
    EXPECT_TRUE(window->ui->menuWindow->actions().contains(dock->toggleViewAction()));
    // The window's sweep of buttons without a slot of its own must leave the dock's alone.
    for (QPushButton *b : {dock->ui->pbLoad, dock->ui->pbSave, dock->ui->pbSaveAs, dock->ui->pbNew,
                           dock->ui->pbMerge, dock->ui->pbOK, dock->ui->pbCancel}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->isEnabled());
    }
    // No entry has been picked, and these two buttons are disabled in that state.
    EXPECT_FALSE(dock->ui->pbRename->isEnabled());
    EXPECT_FALSE(dock->ui->pbUnload->isEnabled());
}

TEST_F(CutLibraryApplyTest, PickingALayerInTheListEnablesTheEntryButtons)
{
    CutLibraryEntry *entry =
        appGlobals.cutLibrary.addEntry("Ply", 3.0f, "Cut", "", settingWith(77.0f, CutType::Line), false);
    // The entry is picked while no layer is, so the buttons stay off for want of a layer alone.
    window->ui->tvCutSettings->clearSelection();
    selectEntry(entry);
    ASSERT_FALSE(dock->ui->pbLink->isEnabled());
    ASSERT_FALSE(dock->ui->pbCreate->isEnabled());
    // Only the layer list's own notice, passed on by the window, tells the dock.
    selectLayer(appGlobals.cutLayers.at(0));
    EXPECT_TRUE(dock->ui->pbLink->isEnabled());
    EXPECT_TRUE(dock->ui->pbAssign->isEnabled());
    EXPECT_TRUE(dock->ui->pbCreate->isEnabled());
}

TEST_F(CutLibraryApplyTest, IncompatiblePresetsAreNotApplied)
{
    CutSetting *layer = appGlobals.cutLayers.at(1);
    layer->mainSubLayer().speed = 20.0f;
    selectLayer(layer);
    // An image preset, while selectLayer put a plain rectangle on the layer.
    CutLibraryEntry *image =
        appGlobals.cutLibrary.addEntry("Photo", -1.0f, "Grey", "", settingWith(77.0f, CutType::Image), false);
    selectEntry(image);
    sendLaserEvent(LaserEventType::LibraryNotify);
    EXPECT_FALSE(dock->ui->pbLink->isEnabled());
    // Called directly, past the disabled button: the method has to refuse the preset by itself,
    // leaving the speed at 20 and no undo step.
    dock->applyEntryToLayer(true);
    EXPECT_EQ(layer->mainSubLayer().speed, 20.0f);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

TEST_F(CutLibraryApplyTest, ClosingWithUnsavedLibraryEditsAsks)
{
    appGlobals.cutLibrary.addEntry("Ply", 3.0f, "Cut", "", CutSetting(), false);
    // Adding an entry is enough to mark the library as modified.
    ASSERT_TRUE(appGlobals.cutLibrary.modified);
    // With the document unmodified, the question that appears is the library's.
    appGlobals.document->modified = false;
    boxes.choiceAnswers = {2}; // Cancel
    window->show();
    EXPECT_FALSE(window->close());
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_EQ(boxes.shown.last().title, "Save Library?");
    EXPECT_EQ(boxes.shown.last().defaultButton, "&Save");
    // The cancelled attempt left the window open, so it can be closed a second time with another
    // answer.
    boxes.choiceAnswers = {1}; // Discard
    EXPECT_TRUE(window->close());
}
