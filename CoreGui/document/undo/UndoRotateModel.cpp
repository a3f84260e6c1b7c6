/*
 * Applies a rotation to a model's 3-D transform and undoes it by putting the saved matrix back,
 * not by turning the other way.
 */
#include "document/undo/UndoRotateModel.h"

#include "core/LaserEvent.h"
#include "document/shapes/ModelShape.h"

UndoRotateModel::UndoRotateModel(ModelShape *model, Point3 angles) : angles(angles), model(model)
{
    redo();
}

QString UndoRotateModel::name() const
{
    return QStringLiteral("Rotate Model");
}

void UndoRotateModel::redo()
{
    // Saved on each redo, so undo returns to the transform the model had just before that apply.
    savedTransform3d = model->transform3d;
    Matrix3x4 m = savedTransform3d;
    m.rotateDegrees(angles);
    model->setTransform3d(m);
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

void UndoRotateModel::undo()
{
    model->setTransform3d(savedTransform3d);
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}
