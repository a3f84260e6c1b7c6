#pragma once
// Moves one layer to a new place in the cut order; the layers between its old and its new
// place, in both global layer lists, close up behind it. The layers are not owned.

#include "document/undo/UndoNode.h"

#include <cstdint>

class CutSetting;

class UndoChangeCutPriority final : public UndoNode
{
public:
    UndoChangeCutPriority(CutSetting *layer, int32_t newPriority);

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    // Adds +1 (up) or -1 to every priority p with low <= p <= high, cut layers first.
    static void shiftPriorities(int32_t low, int32_t high, bool up);
    void notify();

    CutSetting *layer; // not owned
    int32_t oldPriority;
    int32_t newPriority;
};
