#pragma once
// The grid layout of an array: its settings, the transform of every cell and the copies it
// generates. Lives inside every ArrayShape, the array undo commands and the grid array
// dialog; owns the generated copies until they are handed over.

#include "core/geometry/Matrix2x3.h"

#include <QList>

#include <cstdint>

class CloneObserver;
class Shape;

class ArrayParams
{
public:
    // 1 x 1 copies, spacing 5 x 5, every option off, variable text advancing by 1.
    ArrayParams();
    ~ArrayParams();

    ArrayParams(const ArrayParams &) = delete;
    ArrayParams &operator=(const ArrayParams &) = delete;
    // Moving hands the generated copies over; the source is left without any.
    ArrayParams(ArrayParams &&other) noexcept;
    ArrayParams &operator=(ArrayParams &&other) noexcept;

    // Copies every setting but cloneContextEnabled (counts, spacing, shifts, direction,
    // mirror, by-half and random flags, serial values, seed, view-mirror state, clone
    // context) into `out`, whose lists are left as they are; returns out.
    ArrayParams &copySettings(ArrayParams &out) const;
    // A new record with these settings and empty lists.
    ArrayParams copySettings() const;

    // Recomputes cellTransforms from the settings and the sources' united bounds; false (and
    // no cells) when the grid has a single cell or there are no sources. Follows a change of
    // the view mirror since the last layout so the array keeps its direction in the document.
    bool computeLayout();
    // Lays out, then regenerates the copies of the sources (only the selected ones when
    // asked); false when the layout fails, and then no copies are left.
    bool rebuild(bool selectedOnly);
    // Takes each copy out of the document's link map, deletes it and empties the list.
    void clearCopies();

    // The names the array shape uses.
    bool layoutPlacements() { return computeLayout(); }
    void clearInstances() { clearCopies(); }

    int32_t numCols = 1;
    int32_t numRows = 1;
    float colSpace = 5.0f; // gap between copies, or the step itself when colSpaceFromCenter
    float rowSpace = 5.0f;
    float colShift = 0.0f; // y offset of every odd column
    float rowShift = 0.0f; // x offset of every odd row
    bool colSpaceFromCenter = false;
    bool rowSpaceFromCenter = false;
    bool colReverseDir = false;
    bool rowReverseDir = false;
    bool colXMirror = false; // odd columns mirrored left-right
    bool rowXMirror = false;
    bool colYMirror = false; // odd columns mirrored top-bottom
    bool rowYMirror = false;
    bool colShiftByHalf = false; // colShift becomes half the vertical step
    bool rowShiftByHalf = false; // rowShift becomes half the horizontal step
    bool randomRotation = false;
    bool cloneContextEnabled = false;
    bool incVariableText = true; // copies advance variable text
    int32_t incAmount = 1;       // advance per copy
    int32_t randomSeed = 0;
    // The view-mirror state seen by the last layout.
    bool mirroredXAtLayout = false;
    bool mirroredYAtLayout = false;
    CloneObserver *cloneContext = nullptr; // not owned; handed to every clone when enabled

    QList<Shape *> sources; // not owned; filled by the array before each layout
    QList<Shape *> copies;  // owned until handed over
    // Row-major; cell (0, 0) is the sources themselves and stays the identity.
    QList<QList<Matrix2x3>> cellTransforms;
};
