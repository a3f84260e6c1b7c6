#pragma once
// A shape made of child shapes: it owns its children (deleting the group deletes them) and its
// transform applies on top of theirs. Changes flow down to the children, never up.

#include "core/MinList.h"
#include "document/shapes/Shape.h"

#include <QList>
#include <QSet>

class GroupShape : public Shape
{
public:
    GroupShape();
    ~GroupShape() override;

    int kind() const override { return ShapeKind::Group; }
    PathShape *outlinePath() override { return nullptr; }
    bool isClosed() override;
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override;
    void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                           bool anyFrame) override;
    bool intersectsRect(const Rect2 &rect, bool includeHidden) override;
    bool hitTest(Point2 point, float tolerance, Shape **hit, bool includeHidden) override;
    void collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter) override;
    bool isHidden() const override;
    bool isOutputEnabled() const override;
    void invalidateChildren() override;
    void setTransform(const Matrix2x3 &m) override;
    void translate(Point2 offset) override;
    void markOutputDirty() override;
    void clearOutputDirty() override;
    bool isFillable() override;
    // Every member moves its serial number by step.
    void advanceSerialOffset(int step) override;

    // Appends child and makes this its parent; with notify the group is marked changed.
    void addChild(Shape *child, bool notify);
    // Inserts child after `after` (at the head when null); otherwise as addChild.
    void insertChildAfter(Shape *child, MinNode *after, bool notify);
    // Hands the child back without deleting it; the child is marked changed.
    void removeChild(Shape *child, bool notify);

    // Children plus, for every child group, its own count.
    int countShapes() const;
    // Every non-group descendant, depth first in child order.
    QList<Shape *> leafShapes() const;
    bool isDescendant(const Shape *s) const;
    void markLayerOutputDirty(CutSetting *setting);
    void clearLayerOutputDirty(CutSetting *setting);
    // Reorders the children greedily, each next the one nearest to the previous, starting
    // from the corner of the bounds the direction points to (the cut planner's order).
    void orderChildrenNearest(float dirX, float dirY);
    // The cut settings of every non-group descendant, null included.
    void collectCutSettings(QSet<CutSetting *> &settings) const;
    // The one layer all members share, nested groups included, members without a layer
    // ignored; false as soon as two layers differ. `out` is null when no member has a layer.
    bool commonCutSetting(CutSetting **out) const;

    Shape *firstChild() const { return static_cast<Shape *>(children.head); }

    MinList children; // owns its nodes
};
