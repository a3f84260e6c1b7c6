/*
 * Turns grid settings into one transform per cell and, from those, into copies of the source
 * shapes. rebuild runs computeLayout, discards the previous copies, then clones the sources once
 * per cell and applies that cell's transform. computeLayout also writes back to the settings: the
 * half-step shifts, the direction flags and the view-mirror state it last saw. The copies list
 * carries ownership, so whatever is still in it is deleted on the next rebuild, on move assignment
 * and on destruction.
 */
#include "document/shapeops/ArrayParams.h"

#include "core/AppGlobals.h"
#include "core/geometry/Units.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeCopier.h"
#include "document/shapes/ShapeListBounds.h"

#include <QDebug>
#include <QRandomGenerator>

#include <algorithm>

#include <utility>

namespace {
// Each row draws its rotations from its own sequence, so adding rows or columns keeps the
// angles of the cells that were there before.
constexpr int kRowSeedShift = 16;

inline bool isOdd(int n)
{
    return (n & 1) != 0;
}
} // namespace

ArrayParams::ArrayParams() = default;

ArrayParams::~ArrayParams()
{
    clearCopies();
}

ArrayParams::ArrayParams(ArrayParams &&other) noexcept
{
    *this = std::move(other);
}

ArrayParams &ArrayParams::operator=(ArrayParams &&other) noexcept
{
    if (this == &other)
        return *this;
    // This object's own copies must go before the list is overwritten, or nothing would be left to
    // delete them.
    clearCopies();
    other.copySettings(*this);
    // copySettings leaves this flag out, so a move has to carry it separately.
    cloneContextEnabled = other.cloneContextEnabled;
    sources = std::exchange(other.sources, {});
    // Emptying the source's list keeps its destructor from deleting copies that now belong here.
    copies = std::exchange(other.copies, {});
    cellTransforms = std::exchange(other.cellTransforms, {});
    return *this;
}

// A new setting has to be added here, or it is lost both when copying settings and when moving.
ArrayParams &ArrayParams::copySettings(ArrayParams &out) const
{
    out.numCols = numCols;
    out.numRows = numRows;
    out.colSpace = colSpace;
    out.rowSpace = rowSpace;
    out.colShift = colShift;
    out.rowShift = rowShift;
    out.colSpaceFromCenter = colSpaceFromCenter;
    out.rowSpaceFromCenter = rowSpaceFromCenter;
    out.colReverseDir = colReverseDir;
    out.rowReverseDir = rowReverseDir;
    out.colXMirror = colXMirror;
    out.rowXMirror = rowXMirror;
    out.colYMirror = colYMirror;
    out.rowYMirror = rowYMirror;
    out.colShiftByHalf = colShiftByHalf;
    out.rowShiftByHalf = rowShiftByHalf;
    out.randomRotation = randomRotation;
    out.incVariableText = incVariableText;
    out.incAmount = incAmount;
    out.randomSeed = randomSeed;
    out.mirroredXAtLayout = mirroredXAtLayout;
    out.mirroredYAtLayout = mirroredYAtLayout;
    out.cloneContext = cloneContext;
    return out;
}

ArrayParams ArrayParams::copySettings() const
{
    ArrayParams out;
    copySettings(out);
    return out;
}

namespace {
constexpr int64_t kMaxCells = int64_t(1) << 20;
}

bool ArrayParams::computeLayout()
{
    // Cleared before the checks, so a failed layout leaves no cells from an earlier one.
    cellTransforms.clear();
    if ((numRows < 2 && numCols < 2) || sources.isEmpty())
        return false;
    // A negative count from a file lays out nothing beyond the sources' own cell.
    const int rows = std::max(numRows, 1);
    const int cols = std::max(numCols, 1);
    // Counts also come from project files: a grid too large to hold is refused rather
    // than left to exhaust memory.
    if (int64_t(rows) * cols > kMaxCells) {
        qWarning() << "Array of" << rows << "x" << cols << "cells is too large to lay out";
        return false;
    }
    cellTransforms = QList<QList<Matrix2x3>>(rows, QList<Matrix2x3>(cols, Matrix2x3()));

    const Rect2 b = boundsOfShapes(sources);
    const Point2 c = b.center();

    // The step from one cell to the next: sources 20 wide with a spacing of 5 give 25, or just 5
    // when the spacing is measured from the centre.
    float sx = colSpace + (colSpaceFromCenter ? 0.0f : b.width);
    float sy = rowSpace + (rowSpaceFromCenter ? 0.0f : b.height);
    // The setting itself is overwritten. It is taken before the direction signs are applied, so
    // reversing the array does not turn the shift round.
    if (colShiftByHalf)
        colShift = sy / 2.0f;
    if (rowShiftByHalf)
        rowShift = sx / 2.0f;

    const bool viewMirrorX = DocumentPrefs::mirrorX();
    const bool viewMirrorY = DocumentPrefs::mirrorY();
    // Flipping the flag together with the view mirror leaves the comparison further down
    // unchanged, so the step keeps its sign in the document. Storing the state stops the next
    // layout from flipping again.
    if (viewMirrorX != mirroredXAtLayout) {
        colReverseDir = !colReverseDir;
        mirroredXAtLayout = viewMirrorX;
    }
    if (viewMirrorY != mirroredYAtLayout) {
        rowReverseDir = !rowReverseDir;
        mirroredYAtLayout = viewMirrorY;
    }
    if (colReverseDir != viewMirrorX)
        sx = -sx;
    if (rowReverseDir != viewMirrorY)
        sy = -sy;

    const Point2 oddColumn(colXMirror ? -1.0f : 1.0f, colYMirror ? -1.0f : 1.0f);
    const Point2 oddRow(rowXMirror ? -1.0f : 1.0f, rowYMirror ? -1.0f : 1.0f);

    for (int i = 0; i < rows; ++i) {
        // Unsigned arithmetic lets large values wrap harmlessly. Row 1 with seed 7 starts from
        // 65536 + 7 = 65543.
        const quint32 seed = (static_cast<quint32>(i) << kRowSeedShift) + static_cast<quint32>(randomSeed);
        QRandomGenerator random(seed);
        const Point2 r = isOdd(i) ? oddRow : Point2(1.0f, 1.0f);
        for (int j = 0; j < cols; ++j) {
            // Skipped before a random number is drawn, so in row 0 the first number goes to column
            // 1.
            if (i == 0 && j == 0)
                continue;
            const Point2 k = isOdd(j) ? oddColumn : Point2(1.0f, 1.0f);
            Matrix2x3 m;
            // The order matters: the sources' centre goes to the origin, mirroring and rotation
            // happen about it, and only then is the result moved to its cell.
            m.translate({-c.x, -c.y});
            // Row and column factors multiply, so a cell in an odd row and an odd column with the
            // same mirror set on both is not mirrored.
            m.scaleByPoint({r.x * k.x, r.y * k.y});
            if (randomRotation)
                m.rotate(static_cast<float>(random.generateDouble() * geom::kTwoPiFloatTextD));
            // With c.x = 50, sx = 25 and rowShift = 10, row 1, column 2 is centred at x = 50 + 50
            // + 10 = 110.
            m.translate({c.x + static_cast<float>(j) * sx + (isOdd(i) ? rowShift : 0.0f),
                         c.y + static_cast<float>(i) * sy + (isOdd(j) ? colShift : 0.0f)});
            cellTransforms[i][j] = m;
        }
    }
    return true;
}

bool ArrayParams::rebuild(bool selectedOnly)
{
    const bool laidOut = computeLayout();
    // Copies of an earlier layout would show a grid that no longer exists.
    clearCopies();
    if (!laidOut)
        return false;

    ShapeCopier copier;
    if (cloneContextEnabled)
        copier.observer = cloneContext;

    QList<Shape *> toCopy;
    for (Shape *s : std::as_const(sources)) {
        if (s && (!selectedOnly || s->isSelected()))
            toCopy.append(s);
    }

    // Each copied cell advances one step further, row by row: an incAmount of 2 gives 2, 4, 6 and
    // so on.
    int n = incAmount;
    for (qsizetype i = 0; i < cellTransforms.size(); ++i) {
        const QList<Matrix2x3> &row = cellTransforms.at(i);
        for (qsizetype j = 0; j < row.size(); ++j) {
            if (i == 0 && j == 0)
                continue;
            copier.copyShapes(toCopy, incVariableText ? n : 0);
            copier.relinkCopies();
            for (Shape *copy : std::as_const(copier.copies)) {
                Matrix2x3 t;
                // The shape's own transform comes first and the cell's second, so the cell moves
                // the shape as already placed.
                Matrix2x3::multiply(copy->transform, &t, row.at(j));
                copy->setTransform(t);
                copies.append(copy);
            }
            n += incAmount;
        }
    }
    return true;
}

void ArrayParams::clearCopies()
{
    // Emptied first: a copy's destructor must not find itself still listed.
    const QList<Shape *> old = std::exchange(copies, {});
    LaserDocument *document = appGlobals.document;
    for (Shape *s : old) {
        // Unlinking needs the shape alive, so it precedes the delete. Without a document the
        // copies are still deleted.
        if (document)
            document->unlinkShapeTree(s);
        delete s;
    }
}
