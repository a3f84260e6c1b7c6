#pragma once
// Replaces a layer's settings wholesale, or only its cut parameters and passes. The command
// owns `other`, the settings that are currently not in the target; the target is not owned.

#include "document/CutSetting.h"
#include "document/undo/UndoNode.h"

class UndoReplaceCutSetting final : public UndoNode
{
public:
    // With paramsOnly the target keeps its name, palette entry and priority.
    UndoReplaceCutSetting(CutSetting *target, const CutSetting &newSettings, bool paramsOnly);

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    void swapSettings();

    CutSetting *target; // not owned
    CutSetting other;
    bool paramsOnly;
};
