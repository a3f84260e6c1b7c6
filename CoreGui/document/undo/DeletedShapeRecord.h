#pragma once
// What the deletion commands remember of one shape they take out of the document: its place,
// the shape that used it or that it used, and the array it fed or, for an array, its sources.
// The helpers cut and restore those ties; the commands decide where the shape itself goes.

#include <QList>

class ArrayShape;
class LaserDocument;
class Shape;

struct DeletedShapeRecord
{
    Shape *previous = nullptr; // predecessor, taken at each deletion; null when first
    Shape *shape = nullptr;
    Shape *user = nullptr;     // the text on this path or the image cropped by it
    Shape *target = nullptr;   // what this text or image stands on, while it does
    ArrayShape *array = nullptr; // the array fed; null for an array shape
    bool arrayRemoved = false; // the array left the document with its last source
    bool wasSelected = false;
    // Whether the array that left with its last source was selected; it leaves the selection
    // with it, so that the selection never lists a shape outside the document.
    bool arrayWasSelected = false;
    Shape *arrayPrevious = nullptr;
    QList<Shape *> arraySources; // for an array shape

    // Fills shape, user, target, wasSelected and array or arraySources from the shape's state.
    static DeletedShapeRecord of(Shape *shape);

    bool isArray() const;
    // The links to the user and the target, cut in the document's map too.
    void unlink(LaserDocument &doc) const;
    // The links back, the user's first.
    void relink(LaserDocument &doc) const;
    // Leaves the fed array, taking the array out of the document (use counts lowered) when
    // this was its last source; or, for an array, lets go of its sources.
    void leaveArray(LaserDocument &doc);
    // The inverse of leaveArray, without putting a removed array back into the document.
    void rejoinArray() const;
};
