#pragma once
// Creates an array, adds sources to it or removes them, or changes its layout. Owns the
// array while an undone creation keeps it outside the document, and while an applied removal
// of its last sources does.

#include "document/shapeops/ArrayParams.h"
#include "document/undo/UndoNode.h"

#include <QList>

class ArrayShape;
class Shape;

class UndoEditArray final : public UndoNode
{
public:
    // Creation: the array already lists its sources and is not yet in the document.
    explicit UndoEditArray(ArrayShape *array);
    UndoEditArray(ArrayShape *array, const QList<Shape *> &shapes, bool remove);
    UndoEditArray(ArrayShape *array, const ArrayParams &layout);
    ~UndoEditArray() override;

    UndoEditArray(const UndoEditArray &) = delete;
    UndoEditArray &operator=(const UndoEditArray &) = delete;

    QString name() const override { return undoName; }
    void undo() override;
    void redo() override;

    bool isCreate = false;
    bool ownsArray = false;
    bool isParameterChange = false;
    QList<Shape *> addedShapes;
    QList<Shape *> removedShapes;
    ArrayShape *array = nullptr;
    ArrayParams newParams;
    ArrayParams oldParams;
    QString undoName;
    // The array left the document with the last of the removed sources.
    bool arrayRemoved = false;

private:
    void sendEvents() const;
    void leaveDocument(bool adjustUseCounts);

    // The listed shapes the last apply really tied to or untied from the array: a shape
    // that already fed it (or another array) must not be untied by undo.
    QList<Shape *> changed;
};
