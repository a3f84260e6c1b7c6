/*
 * Performs one tab edit on a shape and adjusts its layer to match. redo() edits the shape first
 * and then lets the two ensure methods append a layer step only where the layer needs one. undo()
 * reverses those steps and then restores the shape's saved tab state. Both finish by marking the
 * output dirty and announcing the tab change.
 */
#include "document/undo/UndoChangeTabs.h"

#include "core/LaserEvent.h"
#include "document/CutSetting.h"
#include "document/shapes/Shape.h"
#include "document/undo/UndoReplaceCutSetting.h"

namespace {

constexpr bool kManual = true;
constexpr bool kWholeLayer = false; // paramsOnly of the layer steps

} // namespace

// The tab list and mode are saved before redo() alters them; undo() relies on these copies for
// each action.
UndoChangeTabs::UndoChangeTabs(Shape *shape, int32_t action, Point2 position, bool updateLayer,
                               const QList<Point2> &generatedTabs)
    : shape(shape),
      savedTabs(shape->tabs1),
      savedManual(shape->activeTabsManual()),
      position(position),
      action(action),
      updateLayer(updateLayer),
      generatedTabs(generatedTabs)
{
    Q_ASSERT(shape);
    redo();
}

UndoChangeTabs::~UndoChangeTabs() = default;

QString UndoChangeTabs::name() const
{
    switch (action) {
    case AddTab: return QStringLiteral("Add tab");
    case RemoveTab: return QStringLiteral("Remove tab");
    case RemoveAllTabs: return QStringLiteral("Remove all tabs");
    case SetAutomatic: return QStringLiteral("Set tabs to automatic");
    case SetManual: return QStringLiteral("Set tabs to manual");
    case BackupTabState: return QStringLiteral("Backup tab state");
    case WizardTabs: return QStringLiteral("Tab Wizard generated tabs");
    default: return QString();
    }
}

void UndoChangeTabs::redo()
{
    // The steps of an earlier redo were undone with this command; this run makes its own.
    layerSteps.clear();

    switch (action) {
    case AddTab:
        shape->addTabPoint(position, kManual);
        ensureLayerManualTabs();
        ensureLayerTabsEnabled(true);
        break;
    case RemoveTab:
        shape->removeTabPoint(position, kManual);
        ensureLayerManualTabs();
        ensureLayerTabsEnabled(true);
        break;
    case RemoveAllTabs:
        shape->clearTabPoints();
        ensureLayerManualTabs();
        ensureLayerTabsEnabled(false);
        break;
    case SetAutomatic:
        shape->setTabsAutomatic(true);
        break;
    case SetManual:
        shape->setTabsAutomatic(false);
        break;
    case WizardTabs:
        shape->setTabPoints(generatedTabs, kManual);
        ensureLayerManualTabs();
        ensureLayerTabsEnabled(true);
        break;
    // BackupTabState lands here: the tabs stay as they are, but the output is still marked dirty
    // and the event sent.
    default:
        break;
    }
    shape->markOutputDirty();
    sendLaserEvent(LaserEventType::TabsChanged);
}

void UndoChangeTabs::undo()
{
    // The second step was made from the layer the first one left, so it goes back first.
    for (auto step = layerSteps.rbegin(); step != layerSteps.rend(); ++step)
        (*step)->undo();
    // A shape that was automatic only gets its mode back; the saved points are used for manual
    // tabs alone.
    if (savedManual)
        shape->setTabPoints(savedTabs, kManual);
    else
        shape->setTabsAutomatic(true);
    shape->markOutputDirty();
    sendLaserEvent(LaserEventType::TabsChanged);
}

// Does nothing when the caller did not ask for layer updates, the shape has no layer, or the layer
// is already manual. Otherwise a changed copy goes into a replace step, so the layer's old
// settings can come back.
void UndoChangeTabs::ensureLayerManualTabs()
{
    CutSetting *layer = shape->cutSetting;
    if (!updateLayer || !layer || layer->tabs.manualTabs)
        return;
    CutSetting changed(*layer);
    changed.tabs.manualTabs = true;
    layerSteps.push_back(std::make_unique<UndoReplaceCutSetting>(layer, changed, kWholeLayer));
}

// Unlike the manual switch, this ignores updateLayer. A layer already in the wanted state gets no
// step, so adding a second tab usually leaves layerSteps empty.
void UndoChangeTabs::ensureLayerTabsEnabled(bool on)
{
    CutSetting *layer = shape->cutSetting;
    if (!layer || layer->anySubLayerHasTabs() == on)
        return;
    CutSetting changed(*layer);
    if (!on)
        changed.setTabsEnabled(false);
    else if (!changed.anySubLayerHasTabs())
        changed.setTabsEnabled(true);
    changed.updateTabsEnabled();
    // Set last, so the layer's own flag ends up equal to the requested state whatever
    // updateTabsEnabled() derived.
    changed.tabs.tabsEnabled = on;
    layerSteps.push_back(std::make_unique<UndoReplaceCutSetting>(layer, changed, kWholeLayer));
}
