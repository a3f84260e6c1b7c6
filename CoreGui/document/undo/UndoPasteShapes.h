#pragma once
// Pastes copies of the clipboard's shapes into the document, moved by an offset, and selects
// them; undo brings back the selection from before the paste.

#include "core/geometry/Point2.h"
#include "document/undo/UndoCopiedShapes.h"

#include <QList>

class Shape;

class UndoPasteShapes final : public UndoCopiedShapes
{
public:
    // The clipboard shapes stay the caller's; only their copies enter the document.
    UndoPasteShapes(const QList<Shape *> &clipboardShapes, Point2 offset);

    QString name() const override;
    void undo() override;
    void redo() override;

    QList<Shape *> previousSelection;

private:
    void sendEvents() const;
};
