#pragma once
// Sets the side count of a polygon. A run of side edits on the same polygon is one step
// (merge type 10, no time limit). The polygon belongs to the document.

#include "document/undo/UndoNode.h"

#include <cstdint>

class PolygonShape;

class UndoChangePolygonSides final : public UndoNode
{
public:
    UndoChangePolygonSides(PolygonShape *polygon, int32_t sides);

    QString name() const override;
    void undo() override;
    void redo() override;
    int32_t typeId() const override { return UndoType::ChangePolygonSides; }
    bool mergeWith(UndoNode *previous) override;

    PolygonShape *polygon = nullptr; // not owned
    int32_t oldSides = 0;
    int32_t newSides = 0;

private:
    void apply(int32_t sides);
};
