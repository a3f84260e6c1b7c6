#include "document/undo/UndoApplyPathToText.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/TextShape.h"

#include <QCoreApplication>

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

void attach(TextShape *text, Shape *path)
{
    text->setPartner(path);
    text->setState(ShapeState::hasPartner, true);
    path->usedBy = text;
    path->setState(ShapeState::usedByOther, true);
    document().linkShapes(text, path);
}

void detach(TextShape *text, Shape *path)
{
    text->setPartner(nullptr);
    text->setState(ShapeState::hasPartner, false);
    if (path->usedBy == text) {
        path->setState(ShapeState::usedByOther, false);
        path->usedBy = nullptr;
    }
    document().unlinkShape(text);
}

} // namespace

UndoApplyPathToText::UndoApplyPathToText(TextShape *text, Shape *path)
    : text(text), path(path), formerPath(text->partnerInUse()), oldTransform(text->transform)
{
    // The main window offers the command only for a path that carries no text yet.
    Q_ASSERT(!path->hasState(ShapeState::usedByOther) || path->usedBy == text);
    redo();
}

QString UndoApplyPathToText::name() const
{
    return QCoreApplication::translate("UndoApplyPathToText", "Apply Path to Text",
                                       "undo name for 'Apply Path to Text'");
}

void UndoApplyPathToText::redo()
{
    // Left as the old path's user, the text would lose its new path when the old one is
    // deleted, and undo could not put it back on the old one.
    if (formerPath) {
        detach(text, formerPath);
        formerPath->markChanged();
    }
    text->setTransform(Matrix2x3::fromTranslation({oldTransform.dx, oldTransform.dy}));
    attach(text, path);
    path->markChanged();
    text->markContentChanged();
    sendEvents();
}

void UndoApplyPathToText::undo()
{
    detach(text, path);
    // Before the text is back on its former path, which would drop the translation.
    text->setTransform(oldTransform);
    if (formerPath) {
        attach(text, formerPath);
        formerPath->markChanged();
    }
    path->markChanged();
    text->markContentChanged();
    sendEvents();
}

void UndoApplyPathToText::sendEvents()
{
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}
