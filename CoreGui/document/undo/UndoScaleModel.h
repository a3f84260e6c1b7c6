#pragma once
// Scales a 3-D model along X, Y and Z; undo restores the saved 3-D transform. The model is not
// owned.

#include "core/geometry/Matrix3x4.h"
#include "core/geometry/Point3.h"
#include "document/undo/UndoNode.h"

class ModelShape;

class UndoScaleModel final : public UndoNode
{
public:
    UndoScaleModel(ModelShape *model, Point3 factors);

    QString name() const override;
    void undo() override;
    void redo() override;

    Point3 factors;
    ModelShape *model = nullptr; // not owned
    Matrix3x4 savedTransform3d;
};
