#pragma once
// Turns a 3-D model about its X, then Y, then Z axis (degrees); undo restores the saved 3-D
// transform. The model is not owned.

#include "core/geometry/Matrix3x4.h"
#include "core/geometry/Point3.h"
#include "document/undo/UndoNode.h"

class ModelShape;

class UndoRotateModel final : public UndoNode
{
public:
    UndoRotateModel(ModelShape *model, Point3 angles);

    QString name() const override;
    void undo() override;
    void redo() override;

    Point3 angles;
    ModelShape *model = nullptr; // not owned
    Matrix3x4 savedTransform3d;
};
