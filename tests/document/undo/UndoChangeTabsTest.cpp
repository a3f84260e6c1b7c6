/*
 * Checks the tab command of one shape together with the changes it makes to the shape's layer. The
 * fixture puts a rectangle on a layer with two passes, and the command applies itself when
 * constructed, so layer, shape and events can be compared at once and again after undo and redo.
 * The number of event pairs tells how many layer changes were made: two when the layer must become
 * manual and have its tabs enabled, one when only the enabling changes, none when the layer is
 * left alone.
 */
#include "document/undo/UndoChangeTabs.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "support/LaserEventRecorder.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using testsupport::RecordedEvent;
using Tabs = QList<Point2>;

// Differs from both points of kManualTabs, so adding it to them must give a list of three.
const Point2 kTab{3.0f, 0.0f};
const Tabs kManualTabs{{0.0f, 2.0f}, {10.0f, 7.0f}};

// The layer's tab state as the commands change it.
struct LayerTabs
{
    bool manualTabs;
    bool layerEnabled;
    std::vector<bool> subLayerEnabled;
    bool operator==(const LayerTabs &) const = default;
};

// The pass flags are copied in order, so a comparison fails even when a single pass differs.
LayerTabs tabsOf(const CutSetting &layer)
{
    LayerTabs t{layer.tabs.manualTabs, layer.tabs.tabsEnabled, {}};
    for (const SubLayer &s : layer.subLayers)
        t.subLayerEnabled.push_back(s.tabsEnabled);
    return t;
}

// The shape's tab state: the manual flag of its active list and, when manual, the list.
struct ShapeTabs
{
    bool manual;
    Tabs tabs;
    bool operator==(const ShapeTabs &) const = default;
};

// For an automatic shape the list is left out, so points still lying in it do not make two
// automatic states differ.
ShapeTabs tabsOf(const Shape &shape)
{
    return {shape.activeTabsManual(), shape.activeTabsManual() ? shape.activeTabs() : Tabs()};
}

// A layer on manual tabs, disabled, with two passes off prints as "manual 1 enabled 0 passes 0 0".
void PrintTo(const LayerTabs &t, std::ostream *os)
{
    *os << "manual " << t.manualTabs << " enabled " << t.layerEnabled << " passes";
    for (bool b : t.subLayerEnabled)
        *os << ' ' << b;
}

void PrintTo(const ShapeTabs &t, std::ostream *os)
{
    *os << (t.manual ? "manual" : "automatic") << " with " << t.tabs.size() << " tabs";
}

class UndoChangeTabsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The commands edit the layer in place, so each test starts from rebuilt layers, and the
        // pointer is fetched only after the rebuild.
        buildDefaultCutLayers();
        layer = cutSettingAt(4, false);
        // With two passes the tests can tell a change to the whole layer from one that reaches the
        // first pass alone.
        layer->subLayers.append(SubLayer()); // a second pass
        shape->cutSetting = layer;
    }

    // Automatic tabs, no pass with tabs: the state a fresh layer on automatic tabs has.
    void layerAutomaticWithoutTabs()
    {
        layer->tabs.manualTabs = false;
        layer->setTabsEnabled(false);
    }
    void shapeManual() { shape->setTabPoints(kManualTabs, true); }
    void shapeAutomatic() { shape->setTabsAutomatic(true); }

    // Each layer step sends 1010 and 1017 with the layer before the command's own 1023.
    std::vector<RecordedEvent> eventsWithLayerSteps(int steps) const
    {
        // Two steps give 1010, 1017, 1010, 1017, 1023, five events in that order; zero steps give
        // the single 1023.
        std::vector<RecordedEvent> out;
        for (int i = 0; i < steps; ++i) {
            out.emplace_back(1010, nullptr);
            out.emplace_back(1017, layer);
        }
        out.emplace_back(1023, nullptr);
        return out;
    }

    CutSetting *layer = nullptr;
    std::unique_ptr<PathShape> shape = fixtures::rect(0, 0, 10, 10);
    testsupport::LaserEventRecorder recorder;
};

} // namespace

TEST_F(UndoChangeTabsTest, EachActionHasItsName)
{
    struct Case
    {
        int32_t action;
        const char *name;
    };
    // Besides the named actions the table holds 7 and -1, which the constructor must accept and
    // which must give an empty name.
    const Case cases[] = {
        {UndoChangeTabs::AddTab, "Add tab"},
        {UndoChangeTabs::RemoveTab, "Remove tab"},
        {UndoChangeTabs::RemoveAllTabs, "Remove all tabs"},
        {UndoChangeTabs::SetAutomatic, "Set tabs to automatic"},
        {UndoChangeTabs::SetManual, "Set tabs to manual"},
        {UndoChangeTabs::BackupTabState, "Backup tab state"},
        {UndoChangeTabs::WizardTabs, "Tab Wizard generated tabs"},
        {7, ""},
        {-1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        // Nothing is undone between the cases, so each command starts from what the previous one
        // left; only the name is compared, and it depends on the action alone.
        UndoChangeTabs cmd(shape.get(), c.action, kTab, false);
        EXPECT_EQ(cmd.name(), QString(c.name));
    }
}

TEST_F(UndoChangeTabsTest, AddTabOnAnAutomaticLayerSwitchesItToManualTabsAndBack)
{
    struct Case
    {
        const char *what;
        bool manualShape;
        ShapeTabs restored;
    };
    const Case cases[] = {
        {"manual shape", true, {true, kManualTabs}},
        {"automatic shape", false, {false, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        layerAutomaticWithoutTabs();
        // The first case ends redone, with its tabs still on the shape. Clearing them gives the
        // second case an empty list whatever the switch to automatic does with old points.
        shape->tabs1.clear();
        c.manualShape ? shapeManual() : shapeAutomatic();
        // A full copy of the layer, so that differences() can also find changes in settings that
        // LayerTabs does not hold.
        const CutSetting before(*layer);
        const LayerTabs untouched = tabsOf(*layer);
        const LayerTabs tabbed{true, true, {true, true}};
        // The manual shape ends with (0, 2), (10, 7) and (3, 0); the automatic one starts a new
        // manual list that holds only (3, 0).
        const Tabs added = c.manualShape ? kManualTabs + Tabs{kTab} : Tabs{kTab};
        recorder.take();

        UndoChangeTabs cmd(shape.get(), UndoChangeTabs::AddTab, kTab, true);
        EXPECT_EQ(tabsOf(*layer), tabbed);
        EXPECT_EQ(tabsOf(*shape), (ShapeTabs{true, added}));
        EXPECT_EQ(recorder.take(), eventsWithLayerSteps(2));

        // The second round undoes a redone command, which fails if redo does not leave its layer
        // steps ready to be taken back again.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            cmd.undo();
            // Undone oldest first, the manual-tabs step would come back with the second one.
            EXPECT_EQ(tabsOf(*layer), untouched);
            EXPECT_TRUE(layer->differences(before).isEmpty());
            EXPECT_EQ(tabsOf(*shape), c.restored);
            EXPECT_EQ(recorder.take(), eventsWithLayerSteps(2));

            cmd.redo();
            EXPECT_EQ(tabsOf(*layer), tabbed);
            EXPECT_EQ(recorder.take(), eventsWithLayerSteps(2));
        }
    }
}

TEST_F(UndoChangeTabsTest, WithoutUpdateLayerOnlyTheTabsAreEnabled)
{
    const int32_t actions[] = {UndoChangeTabs::AddTab, UndoChangeTabs::RemoveTab,
                               UndoChangeTabs::WizardTabs};
    for (int32_t action : actions) {
        SCOPED_TRACE(action);
        layerAutomaticWithoutTabs();
        shapeManual();
        recorder.take();

        // With false for the layer update the manual-tabs step is skipped, so manualTabs stays
        // false and one pair of events is expected. kTab is passed both as the point and as the
        // list, so the same call serves all three actions.
        UndoChangeTabs cmd(shape.get(), action, kTab, false, {kTab});
        EXPECT_EQ(tabsOf(*layer), (LayerTabs{false, true, {true, true}}));
        EXPECT_EQ(recorder.take(), eventsWithLayerSteps(1));

        // Undo must switch off both passes again, and the shape must have its two tabs back
        // whichever action had changed them.
        cmd.undo();
        EXPECT_EQ(tabsOf(*layer), (LayerTabs{false, false, {false, false}}));
        EXPECT_EQ(tabsOf(*shape), (ShapeTabs{true, kManualTabs}));
        EXPECT_EQ(recorder.take(), eventsWithLayerSteps(1));
    }
}

TEST_F(UndoChangeTabsTest, RemoveAllTabsDisablesTabsOnEveryPassOfTheLayer)
{
    layer->tabs.manualTabs = true;
    layer->subLayers[1].tabsEnabled = true;
    layer->tabs.tabsEnabled = true;
    shapeManual();
    // Read back instead of written out, because the first pass still has the flag the default
    // layers gave it.
    const LayerTabs before = tabsOf(*layer);
    recorder.take();

    UndoChangeTabs cmd(shape.get(), UndoChangeTabs::RemoveAllTabs, kTab, true);
    // The layer is on manual tabs already: one step.
    EXPECT_EQ(tabsOf(*layer), (LayerTabs{true, false, {false, false}}));
    EXPECT_EQ(tabsOf(*shape), (ShapeTabs{true, {}}));
    EXPECT_EQ(recorder.take(), eventsWithLayerSteps(1));

    cmd.undo();
    EXPECT_EQ(tabsOf(*layer), before);
    EXPECT_EQ(tabsOf(*shape), (ShapeTabs{true, kManualTabs}));
}

TEST_F(UndoChangeTabsTest, WizardTabsAppliesItsPoints)
{
    layer->tabs.manualTabs = true;
    layer->setTabsEnabled(true);
    shapeAutomatic();
    const Tabs generated{{1.0f, 0.0f}, {10.0f, 4.0f}, {6.0f, 10.0f}};
    recorder.take();

    // The shape takes exactly the three generated points; nothing of the Point2() argument may end
    // up among them.
    UndoChangeTabs cmd(shape.get(), UndoChangeTabs::WizardTabs, Point2(), true, generated);
    EXPECT_EQ(tabsOf(*shape), (ShapeTabs{true, generated}));
    // Manual and enabled already: the layer is left alone.
    EXPECT_EQ(recorder.take(), eventsWithLayerSteps(0));

    // The shape was automatic before, so undo has to take back the type as well as the points.
    cmd.undo();
    EXPECT_EQ(tabsOf(*shape), (ShapeTabs{false, {}}));
    cmd.redo();
    EXPECT_EQ(tabsOf(*shape), (ShapeTabs{true, generated}));
}

TEST_F(UndoChangeTabsTest, TypeSwitchesAndBackupLeaveTheLayerAlone)
{
    struct Case
    {
        const char *what;
        int32_t action;
        bool manualShape;
        ShapeTabs applied;
        ShapeTabs undone;
    };
    // Switching an automatic shape to manual gives an empty manual list, while a backup applies
    // nothing, so its applied and undone states are equal.
    const Case cases[] = {
        {"automatic", UndoChangeTabs::SetAutomatic, true, {false, {}}, {true, kManualTabs}},
        {"manual", UndoChangeTabs::SetManual, false, {true, {}}, {false, {}}},
        {"backup of manual tabs", UndoChangeTabs::BackupTabState, true, {true, kManualTabs},
         {true, kManualTabs}},
        {"backup of automatic tabs", UndoChangeTabs::BackupTabState, false, {false, {}}, {false, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        layerAutomaticWithoutTabs();
        shape->tabs1.clear();
        c.manualShape ? shapeManual() : shapeAutomatic();
        const LayerTabs layerBefore = tabsOf(*layer);
        recorder.take();

        // The layer is automatic without tabs and the update is asked for, the very setting in
        // which AddTab makes two layer steps. These actions must make none and send only their own
        // event.
        UndoChangeTabs cmd(shape.get(), c.action, kTab, true);
        EXPECT_EQ(tabsOf(*shape), c.applied);
        EXPECT_EQ(recorder.take(), eventsWithLayerSteps(0));

        // Whatever the operator does meanwhile, undo brings back the state the command saved.
        shape->setTabPoints({kTab}, !c.manualShape);
        // The shape now has one other tab and the opposite type, so both flag and list have to
        // come from what the command saved when it was constructed.
        cmd.undo();
        EXPECT_EQ(tabsOf(*shape), c.undone);
        EXPECT_EQ(tabsOf(*layer), layerBefore);
        EXPECT_EQ(recorder.take(), eventsWithLayerSteps(0));

        cmd.redo();
        EXPECT_EQ(tabsOf(*layer), layerBefore);
        EXPECT_EQ(recorder.take(), eventsWithLayerSteps(0));
    }
}

TEST_F(UndoChangeTabsTest, ShapeWithoutALayerOnlyChangesItsTabs)
{
    // A null cutSetting is allowed here: the update is asked for, but without a layer no step is
    // made and only the 1023 event remains.
    shape->cutSetting = nullptr;
    shapeManual();
    recorder.take();

    UndoChangeTabs cmd(shape.get(), UndoChangeTabs::AddTab, kTab, true);
    EXPECT_EQ(tabsOf(*shape), (ShapeTabs{true, kManualTabs + Tabs{kTab}}));
    EXPECT_EQ(recorder.take(), eventsWithLayerSteps(0));
    cmd.undo();
    EXPECT_EQ(tabsOf(*shape), (ShapeTabs{true, kManualTabs}));
}

// The layer steps belong to the command in either state; destroying it there leaves the layer
// as that state has it (and, under the leak checker, nothing behind).
TEST_F(UndoChangeTabsTest, DestroyedWithItsLayerStepsInEitherState)
{
    struct Case
    {
        const char *what;
        int undos;
        int redos;
        bool layerChanged;
    };
    const Case cases[] = {
        {"applied", 0, 0, true},
        {"undone", 1, 0, false},
        {"redone", 1, 1, true},
        {"undone after a redo", 2, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        layerAutomaticWithoutTabs();
        shapeManual();
        {
            auto cmd = std::make_unique<UndoChangeTabs>(shape.get(), UndoChangeTabs::AddTab, kTab, true);
            // Even turns undo and odd turns redo. "undone after a redo" makes 2 + 1 = 3 calls:
            // undo, redo, undo. The counts must alternate this way, so undos equals redos or is
            // one more.
            for (int i = 0; i < c.undos + c.redos; ++i)
                (i % 2 == 0) ? cmd->undo() : cmd->redo();
        }
        // Both flags are false when a case starts, so one expected value serves for both.
        EXPECT_EQ(tabsOf(*layer).manualTabs, c.layerChanged);
        EXPECT_EQ(tabsOf(*layer).layerEnabled, c.layerChanged);
    }

    // The same through the history: one step applied, one undone, both cleared away.
    layerAutomaticWithoutTabs();
    // The stack is global; clearing it at the end keeps commands that point to this test's shape
    // and layer from outliving them.
    UndoStack &stack = appGlobals.undoStack;
    stack.push(new UndoChangeTabs(shape.get(), UndoChangeTabs::AddTab, kTab, true));
    // This command starts from the layer as the first one left it, manual and enabled, so undoing
    // it must lead back there and not to the automatic state.
    stack.push(new UndoChangeTabs(shape.get(), UndoChangeTabs::RemoveAllTabs, kTab, true));
    stack.undo();
    EXPECT_EQ(stack.undoNames(), QStringList{"Add tab"});
    EXPECT_EQ(stack.redoNames(), QStringList{"Remove all tabs"});
    // Clearing destroys both commands but must not undo the applied one: the layer stays as "Add
    // tab" set it.
    stack.clear();
    EXPECT_EQ(tabsOf(*layer), (LayerTabs{true, true, {true, true}}));
}
