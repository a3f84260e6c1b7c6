#include "document/undo/UndoChangeDrawOrder.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

} // namespace

UndoChangeDrawOrder::UndoChangeDrawOrder(const QList<Shape *> &shapes, bool forward, bool toEnd)
    : forward(forward), toEnd(toEnd)
{
    for (Shape *s : shapes) {
        Q_ASSERT(s && !s->parent);
        if (forward ? s->nextShape() != nullptr : s->prevShape() != nullptr)
            this->shapes.append(s);
    }
    redo();
}

QString UndoChangeDrawOrder::name() const
{
    return forward ? QStringLiteral("Move selection forward") : QStringLiteral("Move selection back");
}

void UndoChangeDrawOrder::redo()
{
    LaserDocument &doc = document();
    moves.clear();
    for (Shape *s : std::as_const(shapes)) {
        Shape *previous = s->prevShape();
        Shape *after = nullptr; // the new predecessor; null for the first place
        if (toEnd) {
            if (forward ? !s->nextShape() : !previous)
                continue;
            if (forward)
                after = doc.lastShape();
        } else if (forward) {
            // An earlier shape of the list may have passed this one, leaving it in front.
            after = s->nextShape();
            if (!after)
                continue;
        } else {
            if (!previous)
                continue;
            after = previous->prevShape();
        }
        doc.removeShape(s, false);
        doc.insertShapeAfter(s, false, after);
        moves.append(Move{s, previous});
    }
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoChangeDrawOrder::undo()
{
    LaserDocument &doc = document();
    // Newest first: each shape's former predecessor then stands where it stood at that move.
    for (qsizetype i = moves.size() - 1; i >= 0; --i) {
        const Move &m = moves[i];
        doc.removeShape(m.shape, false);
        doc.insertShapeAfter(m.shape, false, m.previous);
    }
    sendLaserEvent(LaserEventType::GeometryChanged);
}
