/*
 * Sets or clears the locked state on a filtered list of shapes. The constructor does the filtering
 * and then applies the change, and undo() walks the two parallel lists by index.
 */
#include "document/undo/UndoChangeShapeLocks.h"

#include "core/LaserEvent.h"
#include "document/shapes/Shape.h"

namespace {

void sendEvents()
{
    sendLaserEvent(LaserEventType::ShapePropertiesChanged);
    sendLaserEvent(LaserEventType::ShapesChanged);
}

} // namespace

UndoChangeShapeLocks::UndoChangeShapeLocks(const QList<Shape *> &list, bool lock) : lock(lock)
{
    for (Shape *s : list) {
        // With lock true and shapes that are locked, unlocked, unlocked, only the last two are
        // kept, each with an old value of false.
        if (s->isLocked() != lock) {
            shapes.append(s);
            oldLocks.append(s->isLocked());
        }
    }
    redo();
}

QString UndoChangeShapeLocks::name() const
{
    return lock ? QStringLiteral("Lock Shapes") : QStringLiteral("Unlock Shapes");
}

void UndoChangeShapeLocks::undo()
{
    for (qsizetype i = 0; i < shapes.size(); ++i)
        shapes.at(i)->setState(ShapeState::locked, oldLocks.at(i));
    sendEvents();
}

void UndoChangeShapeLocks::redo()
{
    for (Shape *s : std::as_const(shapes))
        s->setState(ShapeState::locked, lock);
    sendEvents();
}
