#pragma once
// Sets one numbered property on a shape and, for a group, on every shape inside it (the shape
// property panel). Each shape gets its own old value back on undo. The shapes belong to the
// document.

#include "document/shapes/Shape.h"
#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>

class UndoChangeShapeProperties final : public UndoNode
{
public:
    // value's type: Bool and Int go through the integer accessors, anything else is a float.
    // With notify clear the command sends no event (a panel ends its group with one
    // UndoShapeLEEvents instead).
    UndoChangeShapeProperties(Shape *shape, int32_t propertyId, const ShapePropertyValue &value, bool notify);

    QString name() const override;
    void undo() override;
    void redo() override;

    int32_t propertyId = 0;
    ShapePropertyValue value; // normalised: type Bool, Int or Float
    bool notify = false;
    QList<Shape *> shapes;               // not owned; parents before their children
    QList<ShapePropertyValue> oldValues; // in the order of `shapes`

private:
    void record(Shape *shape);
    void set(Shape *shape, const ShapePropertyValue &v) const;
    void sendEvents() const;
};
