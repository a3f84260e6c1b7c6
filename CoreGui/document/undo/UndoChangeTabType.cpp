#include "document/undo/UndoChangeTabType.h"

#include "core/LaserEvent.h"
#include "document/shapes/Shape.h"

namespace {

constexpr bool kManual = true;

} // namespace

UndoChangeTabType::UndoChangeTabType(const QList<Shape *> &shapes, bool automatic)
    : shapes(shapes), automatic(automatic)
{
    // A layer without shapes has no type to change from: taking the new one as the old makes
    // every apply, undo and redo of the empty list a no-op.
    oldAutomatic = shapes.isEmpty() ? automatic : !shapes.first()->activeTabsManual();
    if (!oldAutomatic) {
        for (Shape *shape : shapes)
            savedTabs[shape] = shape->tabs1;
    }
    apply();
}

QString UndoChangeTabType::name() const
{
    return QStringLiteral("Change tab type");
}

void UndoChangeTabType::redo()
{
    apply();
}

void UndoChangeTabType::apply()
{
    if (oldAutomatic == automatic)
        return;
    for (Shape *shape : std::as_const(shapes)) {
        shape->setTabsAutomatic(automatic);
        shape->markOutputDirty();
    }
    sendLaserEvent(LaserEventType::TabsChanged);
}

void UndoChangeTabType::undo()
{
    if (oldAutomatic == automatic)
        return;
    for (Shape *shape : std::as_const(shapes)) {
        shape->setTabsAutomatic(!automatic);
        if (!oldAutomatic) {
            const auto saved = savedTabs.find(shape);
            if (saved != savedTabs.end())
                shape->setTabPoints(saved->second, kManual);
        }
        shape->markOutputDirty();
    }
    sendLaserEvent(LaserEventType::TabsChanged);
}
