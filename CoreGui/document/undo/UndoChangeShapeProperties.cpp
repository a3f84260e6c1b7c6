/*
 * Writes one property value to a shape and its descendants, and restores each one's own value on
 * undo. The constructor normalises the value's type, records the old values recursively and then
 * applies the new one through redo().
 */
#include "document/undo/UndoChangeShapeProperties.h"

#include "core/LaserEvent.h"
#include "document/shapes/GroupShape.h"

namespace {

bool isIntType(int32_t type)
{
    return type == PropertyType::Bool || type == PropertyType::Int;
}

} // namespace

UndoChangeShapeProperties::UndoChangeShapeProperties(Shape *shape, int32_t propertyId,
                                                     const ShapePropertyValue &newValue, bool notify)
    : propertyId(propertyId), value(newValue), notify(notify)
{
    // Must come before record(), which reads this type to choose the accessor and stamps it on
    // each old value.
    if (!isIntType(value.type))
        value.type = PropertyType::Float;
    record(shape);
    redo();
}

void UndoChangeShapeProperties::record(Shape *shape)
{
    ShapePropertyValue old;
    old.type = value.type;
    if (isIntType(value.type)) {
        int v = 0;
        shape->getIntProperty(propertyId, v);
        old.intValue = v;
    } else {
        shape->getFloatProperty(propertyId, old.floatValue);
    }
    shapes.append(shape);
    oldValues.append(old);
    // Depth first: a group holding A and a subgroup with B is stored as group, A, subgroup, B,
    // with the old values at the same indexes.
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            record(c);
    }
}

QString UndoChangeShapeProperties::name() const
{
    return QStringLiteral("Edit Value");
}

void UndoChangeShapeProperties::set(Shape *shape, const ShapePropertyValue &v) const
{
    // Old and new values carry the same normalised type, so undo writes through the same kind of
    // accessor as redo.
    if (isIntType(v.type))
        shape->setIntProperty(propertyId, v.intValue);
    else
        shape->setFloatProperty(propertyId, v.floatValue);
}

void UndoChangeShapeProperties::undo()
{
    for (qsizetype i = 0; i < shapes.size(); ++i)
        set(shapes.at(i), oldValues.at(i));
    sendEvents();
}

void UndoChangeShapeProperties::redo()
{
    for (Shape *s : std::as_const(shapes))
        set(s, value);
    sendEvents();
}

void UndoChangeShapeProperties::sendEvents() const
{
    if (!notify)
        return;
    sendLaserEvent(LaserEventType::ShapePropertiesChanged);
    sendLaserEvent(LaserEventType::ShapesChanged);
}
