// The cut settings editor's live tab preview on a document's layer, offscreen: the question
// before hand-placed tabs are given up, clearing tabs, and the count and maximum coupling on
// the layer's second tab set.

#include "ui/cutsettings/CutSettingEdit.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"

#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Stands up one layer with hand-placed tabs switched on, used by one rectangle in a document of
// its own. The editor is handed only the layer, so the document is installed as the application's
// one for the lifetime of the bed.
struct TabBed
{
    TabBed()
    {
        entry.index = 4;
        entry.owned = false;
        entry.kind = LayerPaletteEntry::KindColour;
        layer.setPaletteEntry(&entry);
        layer.subLayers[0].tabsEnabled = true;
        layer.tabs.manualTabs = true;
        layer.tabs.tabCount = 2;
        layer.tabs.tabCountMax = 3;
        layer.updateTabsEnabled();
        shape = new RectShape;
        shape->halfWidth = 10.0f;
        shape->halfHeight = 5.0f;
        shape->cutSetting = &layer;
        doc.addShape(shape, true);
        saved = appGlobals.document;
        appGlobals.document = &doc;
    }
    // The body runs before the members are destroyed, so the application never points at a
    // document that is going away.
    ~TabBed() { appGlobals.document = saved; }

    // Members die in reverse order: the document first, then the layer its rectangle points to,
    // then the palette entry the layer points to. Keep this order when adding fields.
    LayerPaletteEntry entry;
    CutSetting layer;
    LaserDocument doc;
    RectShape *shape = nullptr;
    LaserDocument *saved = nullptr;
};

} // namespace

TEST(CutSettingEditTabs, HandPlacedTabsAreGivenUpOnlyWhenConfirmed)
{
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        TabBed bed;
        bed.shape->setTabPoints({Point2(10, 0)}, true);
        ASSERT_EQ(bed.shape->tabPoints(true, false).size(), 1);
        // The script is installed before the editor exists and is declared first, so it outlives
        // its installation.
        testsupport::ScriptedMessageBoxes boxes;
        boxes.yesNoAnswers = {yes};
        testsupport::InstalledMessageBoxes installed(boxes);
        CutSettingEdit editor;
        editor.setSettings({&bed.layer}, 0, nullptr);
        EXPECT_TRUE(bed.layer.useTabs2) << "the preview works on the second tab set";
        editor.form()->rbTabsAuto->click();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Switch to Automatic Tabs"));
        EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("No"));
        // Answering No puts the choice back on manual, and Yes leaves it on automatic, hence the
        // negated answer here and in the second tab set.
        EXPECT_EQ(editor.form()->rbTabsManual->isChecked(), !yes);
        EXPECT_EQ(bed.layer.tabs2.manualTabs, !yes);
        EXPECT_TRUE(bed.layer.tabs.manualTabs) << "the layer's own set is left alone";
    }
}

TEST(CutSettingEditTabs, ClearTabsAsksOnlyWhenThereAreTabs)
{
    TabBed bed;
    testsupport::ScriptedMessageBoxes boxes;
    boxes.yesNoAnswers = {false, true};
    testsupport::InstalledMessageBoxes installed(boxes);
    CutSettingEdit editor;
    editor.setSettings({&bed.layer}, 0, nullptr);
    bool cleared = false;
    // Called by name within one thread, the slot runs at once and its result is ready on return.
    // With no tabs placed it succeeds without using up a scripted answer, so No and Yes remain for
    // the next two calls.
    QMetaObject::invokeMethod(&editor, "ClearTabs", Q_RETURN_ARG(bool, cleared));
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(boxes.shown.isEmpty());

    bed.shape->setTabPoints({Point2(10, 0)}, true);
    QMetaObject::invokeMethod(&editor, "ClearTabs", Q_RETURN_ARG(bool, cleared));
    EXPECT_FALSE(cleared);
    EXPECT_FALSE(bed.shape->tabPoints(false, false).isEmpty());
    QMetaObject::invokeMethod(&editor, "ClearTabs", Q_RETURN_ARG(bool, cleared));
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(bed.shape->tabPoints(false, false).isEmpty());
    EXPECT_TRUE(bed.layer.clearTabsRequested);
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Clear All Tabs"));
}

TEST(CutSettingEditTabs, CountAndMaximumFollowEachOtherWhileLimited)
{
    TabBed bed;
    // The tabs start out automatic and placed by spacing, because click() does nothing on a
    // disabled check box.
    bed.layer.tabs.manualTabs = false;
    bed.layer.tabs.tabsUseSpacing = true;
    CutSettingEdit editor;
    editor.setSettings({&bed.layer}, 0, nullptr);
    Ui_CutSettingEdit *f = editor.form();
    f->cbTabsLimitMax->click();
    EXPECT_TRUE(bed.layer.tabs2.limitMaxTabs);
    EXPECT_TRUE(f->sbTabCountMax->isEnabled());
    // The maximum starts at 3, so a count of 7 pushes it up to 7. Lowering the maximum to 4 then
    // pulls the count down to 4.
    f->sbTabCount->setValue(7);
    EXPECT_EQ(f->sbTabCountMax->value(), 7);
    EXPECT_EQ(bed.layer.tabs2.tabCountMax, 7);
    f->sbTabCountMax->setValue(4);
    EXPECT_EQ(f->sbTabCount->value(), 4);
    EXPECT_EQ(bed.layer.tabs2.tabCount, 4);
    EXPECT_EQ(bed.layer.tabs.tabCount, 2) << "the layer's own set waits for OK";
}
