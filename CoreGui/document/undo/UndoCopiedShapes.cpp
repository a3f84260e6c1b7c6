#include "document/undo/UndoCopiedShapes.h"

#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/Shape.h"

UndoCopiedShapes::~UndoCopiedShapes()
{
    if (ownsCopies)
        copier.deleteCopies(false);
}

void UndoCopiedShapes::addCopies()
{
    Q_ASSERT(copier.document);
    for (Shape *copy : std::as_const(copier.copies))
        copier.document->addShape(copy, true);
    // Only once the copies are in the document, whose link map must not name strangers.
    copier.registerLinks();
    ownsCopies = false;
    setSelection(copier.copies);
}

void UndoCopiedShapes::removeCopies()
{
    Q_ASSERT(copier.document);
    copier.removeFromDocument();
    for (Shape *copy : std::as_const(copier.copies))
        copier.document->removeShape(copy, true);
    ownsCopies = true;
}
