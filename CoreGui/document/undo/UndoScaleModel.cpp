/*
 * Applies scale factors to a model's 3-D transform and undoes them by putting the saved matrix
 * back, so no factor has to be inverted.
 */
#include "document/undo/UndoScaleModel.h"

#include "core/LaserEvent.h"
#include "document/shapes/ModelShape.h"

UndoScaleModel::UndoScaleModel(ModelShape *model, Point3 factors) : factors(factors), model(model)
{
    redo();
}

QString UndoScaleModel::name() const
{
    return QStringLiteral("Scale Model");
}

void UndoScaleModel::redo()
{
    // Saved on each redo, so undo returns to the matrix from just before that apply.
    savedTransform3d = model->transform3d;
    Matrix3x4 m = savedTransform3d;
    m.scale(factors);
    model->setTransform3d(m);
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

void UndoScaleModel::undo()
{
    model->setTransform3d(savedTransform3d);
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}
