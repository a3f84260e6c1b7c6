/*
 * Adds a fixed list of shapes to the document and takes the same objects out again. The links
 * among them are collected before the first redo(), so that every later redo() can tie them anew
 * from the command's own record. ownsShapes is true only between an undo() and the next redo(),
 * and the destructor deletes the shapes only then.
 */
#include "document/undo/UndoImportShape.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

// Descends into nested groups, so a used shape deep inside an imported group gets its pair too. A
// shape needs both the state flag and a user to be recorded.
void collectLinkPairs(Shape *s, QList<std::pair<Shape *, Shape *>> &pairs)
{
    if (s->hasState(ShapeState::usedByOther) && s->usedBy)
        pairs.append(std::make_pair(s->usedBy, s));
    if (s->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
            collectLinkPairs(c, pairs);
    }
}

void sendEvents()
{
    sendLaserEvent(LaserEventType::ShapesChanged);
    sendLaserEvent(LaserEventType::CutListChanged);
}

} // namespace

UndoImportShape::UndoImportShape(const QList<Shape *> &shapes, const QString &undoName,
                                 ArrayShape *parentArray)
    : shapes(shapes), undoName(undoName), parentArray(parentArray)
{
    for (Shape *s : shapes)
        collectLinkPairs(s, linkPairs);
    redo();
}

UndoImportShape::UndoImportShape(Shape *shape, const QString &undoName, ArrayShape *parentArray)
    : UndoImportShape(QList<Shape *>{shape}, undoName, parentArray)
{
}

UndoImportShape::~UndoImportShape()
{
    if (ownsShapes)
        qDeleteAll(shapes);
}

void UndoImportShape::redo()
{
    LaserDocument &doc = document();
    for (Shape *s : std::as_const(shapes)) {
        Q_ASSERT(!doc.containsShape(s));
        doc.addShape(s, true);
    }
    if (parentArray)
        parentArray->addSources(shapes); // points every source at the array too
    // Linking waits until the whole list is in the document, since a user may come later in it
    // than the shape it uses.
    for (const auto &[user, used] : std::as_const(linkPairs))
        doc.linkShapes(user, used);
    ownsShapes = false;
    sendEvents();
}

void UndoImportShape::undo()
{
    LaserDocument &doc = document();
    // Links go first, while the shapes are still in the document; the used shape alone identifies
    // each.
    for (const auto &pair : std::as_const(linkPairs))
        doc.unlinkShape(pair.second);
    for (Shape *s : std::as_const(shapes)) {
        if (parentArray) {
            parentArray->removeSource(s, true);
            s->arrayOwner = nullptr;
        }
        doc.removeShape(s, true);
    }
    ownsShapes = true;
    sendEvents();
}
