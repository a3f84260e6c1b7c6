#pragma once
// Cuts shapes with one closed cutter outline, like a cookie cutter: every shape comes out as
// a copy wholly inside or outside, as pieces split at the cutter, or (closed shapes on a fill
// layer) as areas cut through the boolean engine; images are copied and masked by crop
// shapes. Changes nothing in the document. A plain record on the caller's stack: the sources
// are not owned; the cutter and every shape in the output lists are, until the caller takes
// them out of the lists. GUI thread only.

#include <QList>
#include <QPair>

class PathShape;
class Shape;

class ShapeCut
{
public:
    // Pieces of one side whose ends meet this closely are joined, and closed when the joined
    // path's ends meet within the closing tolerance.
    static constexpr float kJoinTolerance = 0.005f;
    static constexpr float kCloseTolerance = 0.0025f;
    // Crop shapes go on the first tool layer.
    static constexpr int kCropLayer = 30;

    ShapeCut() = default;
    ~ShapeCut();
    ShapeCut(const ShapeCut &) = delete;
    ShapeCut &operator=(const ShapeCut &) = delete;

    // The last shape of the selection is the cutter; the others are cut.
    void setShapes(const QList<Shape *> &selection);
    // Fills the output lists; once, after setShapes.
    void run();

    void cutTree(Shape *shape);
    void cutBitmap(Shape *image);
    void cutPath(Shape *shape);
    void joinPieces(QList<Shape *> &pieces);
    void cutFilledShapes();

    QList<Shape *> sources;    // not owned
    Shape *cutter = nullptr;   // owned: the cutter's outline as paths in document space
    bool cutterSharp = false;  // sharpCornersOnly of the cutter path

    // New shapes in document coordinates, each keeping its source's layer.
    QList<Shape *> inside;
    QList<Shape *> outside;
    QList<Shape *> insidePieces;
    QList<Shape *> outsidePieces;
    // (image copy, crop shape): the crop is the cutter, or for the outside the cutter grouped
    // with the image's own outline.
    QList<QPair<Shape *, Shape *>> imageInside;
    QList<QPair<Shape *, Shape *>> imageOutside;
    // Images left as they are because they already carry a crop shape: the sources
    // themselves, not owned, so the caller can keep them instead of deleting them.
    QList<Shape *> passedOver;
    // Working list: copies of closed shapes on fill layers that cross the cutter.
    QList<Shape *> filledStraddling;

private:
    enum class Side { Outside, Inside, Straddling };
    // The cutter as one path; null when it did not convert to a single path.
    PathShape *cutterPath() const;
    Side sideOf(PathShape &outline) const;
    // A clone of the shape standing where the shape stands, without a parent.
    static Shape *placedCopy(Shape *shape);
    // Places a copy of shape wholly inside or outside when it lies there, or drops it when it
    // has no outline, and answers true; false leaves the copy and its outline, which straddle
    // the cutter, to the caller.
    bool sortWhole(Shape *shape, Shape *&copy, PathShape *&outline);
};
