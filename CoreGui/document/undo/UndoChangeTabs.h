#pragma once
// One edit of a shape's holding tabs, together with the changes to its layer's tab settings
// that the edit needs (manual tabs, tabs enabled). The command owns those layer steps; the
// shape and the layer are not owned.

#include "core/geometry/Point2.h"
#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

class Shape;
class UndoReplaceCutSetting;

class UndoChangeTabs final : public UndoNode
{
public:
    enum TabAction : int32_t {
        AddTab = 0,
        RemoveTab = 1,
        RemoveAllTabs = 2,
        SetAutomatic = 3,
        SetManual = 4,
        // Changes nothing; its undo brings back the tabs the shape had when it was made.
        BackupTabState = 5,
        WizardTabs = 6,
    };

    // position is the tab added or removed; generatedTabs the list WizardTabs applies.
    // With updateLayer, adding or removing tabs also switches the layer to manual tabs.
    UndoChangeTabs(Shape *shape, int32_t action, Point2 position, bool updateLayer,
                   const QList<Point2> &generatedTabs = {});
    ~UndoChangeTabs() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    void ensureLayerManualTabs();
    void ensureLayerTabsEnabled(bool on);

    Shape *shape; // not owned
    QList<Point2> savedTabs;
    bool savedManual;
    Point2 position;
    int32_t action;
    bool updateLayer;
    QList<Point2> generatedTabs;
    // Applied while this command is, undone while it is; oldest first.
    std::vector<std::unique_ptr<UndoReplaceCutSetting>> layerSteps;
};
