#pragma once
// A stand-in for the kinds that keep a partner pointer or a serial offset in their own data
// (a text on a path, a barcode): any kind number, a rectangle in local coordinates, and the
// partner and serial overrides those kinds give the shape interface.

#include "document/shapes/Shape.h"

namespace testsupport {

class FakeLinkedShape : public Shape
{
public:
    explicit FakeLinkedShape(int kind, Rect2 local = Rect2(0, 0, 10, 10)) : fakeKind(kind), local(local) {}

    int kind() const override { return fakeKind; }
    PathShape *outlinePath() override { return nullptr; }
    bool isClosed() override { return true; }
    // Like the real kinds, the copy keeps pointing at the source's partner until re-linked.
    Shape *clone(CloneObserver *observer) override
    {
        auto *copy = new FakeLinkedShape(fakeKind, local);
        copy->copyBaseFrom(*this);
        copy->partnerShape = partnerShape;
        copy->serialOffset = serialOffset;
        if (observer)
            observer->shapeCloned(copy, this);
        return copy;
    }
    void updateBounds() override
    {
        Point2 c[4];
        local.corners(c);
        const Matrix2x3 w = worldTransform();
        cachedBounds = Rect2::atPoint(w.map(c[0]));
        for (int i = 1; i < 4; ++i)
            cachedBounds.uniteWithPoint(w.map(c[i]));
        cachedControlBounds = cachedBounds;
    }
    void addToOutputBounds(const Matrix2x3 *, Rect2 &bounds, bool &started, bool, bool) override
    {
        if (started) {
            bounds.unite(this->bounds());
        } else {
            bounds = this->bounds();
            started = true;
        }
    }
    void collectHits(Point2, float, QList<ShapeHit> &, int) override {}
    Shape *partner() const override { return partnerShape; }
    void setPartner(Shape *p) override { partnerShape = p; }
    // Like a text or a barcode, what shows the number is built again.
    void advanceSerialOffset(int step) override
    {
        serialOffset += step;
        markContentChanged();
    }

    // Puts this shape on `p` the way a text is placed on a path.
    void linkTo(Shape *p)
    {
        partnerShape = p;
        setState(ShapeState::hasPartner, true);
        p->setState(ShapeState::usedByOther, true);
        p->usedBy = this;
    }

    Shape *partnerShape = nullptr; // not owned
    int serialOffset = 0;

private:
    int fakeKind;
    Rect2 local;
};

} // namespace testsupport
