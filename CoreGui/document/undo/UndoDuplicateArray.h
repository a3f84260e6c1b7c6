#pragma once
// Duplicates an array: copies of its sources (selected) feeding a new array with the same
// layout. Owns the duplication always, and the new array while undone.

#include "document/undo/UndoNode.h"

#include <memory>

class ArrayShape;
class UndoDuplicateShapes;

class UndoDuplicateArray final : public UndoNode
{
public:
    explicit UndoDuplicateArray(ArrayShape *source);
    ~UndoDuplicateArray() override;

    UndoDuplicateArray(const UndoDuplicateArray &) = delete;
    UndoDuplicateArray &operator=(const UndoDuplicateArray &) = delete;

    QString name() const override;
    void undo() override;
    void redo() override;

    std::unique_ptr<UndoDuplicateShapes> duplication; // the copies of the sources
    ArrayShape *sourceArray = nullptr;
    ArrayShape *newArray = nullptr;

private:
    void sendEvents() const;
};
