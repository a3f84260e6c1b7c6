#pragma once
// Base of every undo command. The constructor of a command applies its change; undo()
// takes it back and redo() applies it again. The command frees, when destroyed, what its
// current state leaves outside the document.

#include "core/MinList.h"

#include <QString>

#include <cstdint>

class UndoNode : public MinNode
{
public:
    ~UndoNode() override = default;

    virtual QString name() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    // Merge type; 0 never takes part in merging.
    virtual int32_t typeId() const { return 0; }
    // True when this (newer) command and `previous` cancel each other out.
    virtual bool cancelsWith(UndoNode *previous) { (void)previous; return false; }
    // Folds `previous` into this (newer) command; the stack then deletes `previous`.
    virtual bool mergeWith(UndoNode *previous) { (void)previous; return false; }
};

// Fixed merge type ids.
namespace UndoType {
constexpr int32_t None = 0;
constexpr int32_t Group = 1;
constexpr int32_t MoveShapes = 2;
constexpr int32_t EditVerts = 3;
constexpr int32_t DeleteShapes = 4;
constexpr int32_t ChangeTextProperty = 5;
constexpr int32_t ChangeTextString = 6;
constexpr int32_t ChangeTextBend = 8;
constexpr int32_t ChangeRectCornerRadius = 9;
constexpr int32_t ChangePolygonSides = 10;
constexpr int32_t ChangeWarpPoints = 11;
constexpr int32_t ChangeDeformPoints = 12;
} // namespace UndoType
