#pragma once
// A virtual array: repeats its source shapes at the placements of a grid layout without
// copying them until output needs real shapes. The sources stay in the document and are not
// owned; the copies the layout generates are, until takeInstances hands them over.

#include "document/shapeops/ArrayParams.h"
#include "document/shapes/Shape.h"

#include <QList>

#include <cstdint>

class ArrayShape : public Shape
{
public:
    ArrayShape();
    ~ArrayShape() override;

    int kind() const override { return ShapeKind::Array; }
    PathShape *outlinePath() override { return nullptr; }
    bool isClosed() override;
    // The layout and base state without sources, like duplicateLayout.
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override;
    void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                           bool anyFrame) override;
    // Drawn, hit and edited through its sources.
    bool intersectsRect(const Rect2 &, bool) override { return false; }
    bool hitTest(Point2, float, Shape **, bool) override { return false; }
    void collectHits(Point2, float, QList<ShapeHit> &, int) override {}
    bool isHidden() const override { return true; }
    bool isOutputEnabled() const override;
    void invalidateChildren() override {}
    void markOutputDirty() override {}
    void clearOutputDirty() override {}
    bool supportsTabs() const override { return true; }
    bool isFillable() override { return false; }
    // A changed source (or array) must be laid out again before the next use.
    void notifyDependents() override;

    // Appends s (and the path of a text on a path or the crop shape of a cropped image, as
    // auxiliary sources). A source listed already only loses its auxiliary mark when added
    // in its own right.
    void addSource(Shape *s, bool notify, bool auxiliary);
    // Adds each as a regular source, then ties every source to this array.
    void addSources(const QList<Shape *> &list);
    // Whether sources remain; s keeps its arrayOwner for the caller to clear.
    bool removeSource(Shape *s, bool notify);
    bool replaceSource(Shape *oldSource, Shape *newSource, bool notify);
    void attachSources();
    void detachSources();
    // A detached copy of the source list, for a caller that goes on to change the sources.
    QList<Shape *> sourceShapes() const { return sources; }

    // Lays out again when forced or when a change asked for it.
    void updateArray(bool force);
    // The placements, row by row (row 0 column 0 is the sources' own place).
    QList<QList<Matrix2x3>> displayInstances();
    // Real copies for output and conversion; the caller owns them.
    QList<Shape *> takeInstances();
    // The same layout and base state with no sources.
    ArrayShape *duplicateLayout() const;

    QList<Shape *> sources; // not owned; each has arrayOwner == this
    ArrayParams params;
    bool rebuildNeeded = true;
    // Set by the main window only while it measures or converts the selection.
    bool selectedOnly = false;
    // The workspace mirror settings seen by the last layout.
    uint8_t mirrorXSeen = 0;
    uint8_t mirrorYSeen = 0;

private:
    // Every placement but the first (the sources' own).
    template<typename F>
    void forEachCopyPlacement(F &&f) const;
    // r united with its corners mapped through every placement but the first.
    Rect2 repeated(const Rect2 &r) const;
};
