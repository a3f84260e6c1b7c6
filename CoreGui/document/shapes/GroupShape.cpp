/*
 * Keeps child shapes in one linked list and answers for the group by asking them, descending into
 * nested groups by recursion. Children come in through insertChildAfter and leave through
 * removeChild, which keep the parent pointer in step with the list; orderChildrenNearest relinks
 * them itself. A change of the group's transform is passed down with invalidateChildren, because
 * the members' cached geometry depends on it. In the layer methods a nested group counts through
 * its leaves, not through its own cutSetting.
 */
#include "document/shapes/GroupShape.h"

#include <QVector>

namespace {
// Farther than any two document points lie apart: the first candidate always wins.
constexpr float kFarDistance = 1e26f;

// The next pointer is read after f returns, so f must not unlink or delete the child it is given.
template<typename F>
void forEachChild(const MinList &children, F &&f)
{
    for (MinNode *n = children.head; n; n = n->next)
        f(static_cast<Shape *>(n));
}

GroupShape *asGroup(Shape *s)
{
    return s->kind() == ShapeKind::Group ? static_cast<GroupShape *>(s) : nullptr;
}
const GroupShape *asGroup(const Shape *s)
{
    return s->kind() == ShapeKind::Group ? static_cast<const GroupShape *>(s) : nullptr;
}
} // namespace

GroupShape::GroupShape() = default;

// The owning child list deletes the children.
GroupShape::~GroupShape() = default;

bool GroupShape::isClosed()
{
    if (!hasCache(ShapeCache::closedDirty))
        return hasCache(ShapeCache::closedValue);
    bool closed = true;
    // The walk ends at the first open child. A group without children keeps the initial true and
    // counts as closed.
    for (MinNode *n = children.head; n && closed; n = n->next)
        closed = static_cast<Shape *>(n)->isClosed();
    // The answer is stored in one bit and its validity in another, so clearing closedDirty below
    // is what makes the stored bit count.
    cacheFlags = closed ? (cacheFlags | ShapeCache::closedValue) : (cacheFlags & ~ShapeCache::closedValue);
    cacheFlags &= ~ShapeCache::closedDirty;
    return closed;
}

Shape *GroupShape::clone(CloneObserver *observer)
{
    auto *copy = new GroupShape;
    copy->copyBaseFrom(*this);
    // Children are cloned before the group is reported, so an observer hears of the members first
    // and of their group afterwards.
    forEachChild(children, [&](Shape *child) { copy->addChild(child->clone(observer), true); });
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

void GroupShape::updateBounds()
{
    cachedBounds = Rect2();
    Shape *first = firstChild();
    if (!first) {
        cachedControlBounds = Rect2();
        return;
    }
    // The first child's boxes start the union; starting from the empty Rect2 could pull in a point
    // that belongs to no child.
    cachedBounds = first->bounds();
    cachedControlBounds = first->controlBounds();
    for (Shape *s = first->nextShape(); s; s = s->nextShape()) {
        cachedBounds.unite(s->bounds());
        cachedControlBounds.unite(s->controlBounds());
    }
}

void GroupShape::addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started,
                                   bool anyOutput, bool anyFrame)
{
    forEachChild(children, [&](Shape *child) {
        child->addToOutputBounds(extra, bounds, started, anyOutput, anyFrame);
    });
}

bool GroupShape::intersectsRect(const Rect2 &rect, bool includeHidden)
{
    // The group's box encloses those of its children, so a miss here settles the question without
    // walking the list.
    if (!this->bounds().intersects(rect))
        return false;
    for (Shape *s = firstChild(); s; s = s->nextShape()) {
        if (s->bounds().intersects(rect) && s->intersectsRect(rect, includeHidden))
            return true;
    }
    return false;
}

bool GroupShape::hitTest(Point2 point, float tolerance, Shape **hit, bool includeHidden)
{
    if (!Rect2::containsPointTolerant(this->bounds(), point, tolerance))
        return false;
    // List order decides between overlapping children: the first one that reports a hit ends the
    // search.
    for (Shape *s = firstChild(); s; s = s->nextShape()) {
        if (Rect2::containsPointTolerant(s->bounds(), point, tolerance)
            && s->hitTest(point, tolerance, hit, includeHidden))
            return true;
    }
    return false;
}

void GroupShape::collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter)
{
    // A locked group under skipLocked hides its members too, whether or not they are locked
    // themselves.
    if ((filter & HitFilter::noGroups) || ((filter & HitFilter::skipLocked) && isLocked()))
        return;
    // Control bounds are used instead of plain bounds because curve handles may lie outside the
    // curve itself.
    if (!Rect2::containsPointTolerant(controlBounds(), point, tolerance))
        return;
    for (Shape *s = firstChild(); s; s = s->nextShape()) {
        if (!Rect2::containsPointTolerant(s->controlBounds(), point, tolerance))
            continue;
        // Remembers where this child's hits begin. If the list held 2 entries and the child adds
        // 3, the loop below looks at entries 2 to 4 and leaves earlier ones alone.
        const qsizetype first = hits.size();
        s->collectHits(point, tolerance, hits, filter);
        // Each candidate names the member whose geometry it lies on, so that a caller can go
        // back to that member's outline; nested groups have named theirs already.
        for (qsizetype i = first; i < hits.size(); ++i)
            if (!hits[i].shape)
                hits[i].shape = s;
    }
}

bool GroupShape::isHidden() const
{
    // One visible member makes the group visible; a group with no members counts as hidden.
    for (const Shape *s = firstChild(); s; s = s->nextShape()) {
        if (!s->isHidden())
            return false;
    }
    return true;
}

bool GroupShape::isOutputEnabled() const
{
    // One enabled member is enough, and an empty group has no output.
    for (const Shape *s = firstChild(); s; s = s->nextShape()) {
        if (s->isOutputEnabled())
            return true;
    }
    return false;
}

void GroupShape::invalidateChildren()
{
    forEachChild(children, [](Shape *child) {
        child->markChanged();
        child->markContentChanged();
    });
}

void GroupShape::advanceSerialOffset(int step)
{
    forEachChild(children, [step](Shape *child) { child->advanceSerialOffset(step); });
}

void GroupShape::setTransform(const Matrix2x3 &m)
{
    // The matrix must be stored before the children are invalidated, so that whatever they
    // recompute uses the new one.
    Shape::setTransform(m);
    invalidateChildren();
}

void GroupShape::translate(Point2 offset)
{
    Shape::translate(offset);
    invalidateChildren();
}

void GroupShape::markOutputDirty()
{
    // Reaches just the leaves on the group's own layer; a group without a layer passes nothing on.
    if (cutSetting)
        markLayerOutputDirty(cutSetting);
}

void GroupShape::clearOutputDirty()
{
    if (cutSetting)
        clearLayerOutputDirty(cutSetting);
}

bool GroupShape::isFillable()
{
    // All members have to be fillable. An empty group passes the test.
    for (Shape *s = firstChild(); s; s = s->nextShape()) {
        if (!s->isFillable())
            return false;
    }
    return true;
}

void GroupShape::addChild(Shape *child, bool notify)
{
    insertChildAfter(child, children.tail, notify);
}

void GroupShape::insertChildAfter(Shape *child, MinNode *after, bool notify)
{
    if (!child)
        return;
    // The child must not be linked in another list at this point: its list node is part of the
    // shape itself, and nothing here takes it out of a former parent.
    children.insertAfter(after, child);
    child->parent = this;
    if (notify)
        markChanged();
}

void GroupShape::removeChild(Shape *child, bool notify)
{
    // Unlinking a shape that sits in another list would corrupt that list.
    if (!child || child->parent != this)
        return;
    children.remove(child);
    // The parent is cleared before the child is marked changed, so its geometry is worked out
    // again without this group's transform.
    child->parent = nullptr;
    child->markChanged();
    if (notify)
        markChanged();
}

int GroupShape::countShapes() const
{
    int count = 0;
    for (const Shape *s = firstChild(); s; s = s->nextShape()) {
        // A child group counts as a shape itself: two leaves and a group of three leaves give 3 +
        // 3 = 6, where leafShapes would list 5.
        ++count;
        if (const GroupShape *g = asGroup(s))
            count += g->countShapes();
    }
    return count;
}

QList<Shape *> GroupShape::leafShapes() const
{
    QList<Shape *> leaves;
    forEachChild(children, [&](Shape *s) {
        if (const GroupShape *g = asGroup(s))
            leaves += g->leafShapes();
        else
            leaves.append(s);
    });
    return leaves;
}

// Compares addresses at each level. The group is not its own descendant, and null gives false.
bool GroupShape::isDescendant(const Shape *s) const
{
    for (const Shape *c = firstChild(); c; c = c->nextShape()) {
        if (c == s)
            return true;
        if (const GroupShape *g = asGroup(c); g && g->isDescendant(s))
            return true;
    }
    return false;
}

void GroupShape::markLayerOutputDirty(CutSetting *setting)
{
    forEachChild(children, [&](Shape *s) {
        if (GroupShape *g = asGroup(s))
            g->markLayerOutputDirty(setting);
        else if (s->cutSetting == setting)
            s->markOutputDirty();
    });
}

void GroupShape::clearLayerOutputDirty(CutSetting *setting)
{
    forEachChild(children, [&](Shape *s) {
        if (GroupShape *g = asGroup(s))
            g->clearLayerOutputDirty(setting);
        else if (s->cutSetting == setting)
            s->clearOutputDirty();
    });
}

void GroupShape::orderChildrenNearest(float dirX, float dirY)
{
    // Copied while the children are still linked, since the group's bounds are made from them.
    const Rect2 b = bounds();
    QVector<Shape *> remaining;
    remaining.reserve(children.count);
    // From here until they are appended again, the shapes are held by remaining alone. The list is
    // emptied directly, without removeChild, so they are not marked changed.
    while (children.head)
        remaining.append(static_cast<Shape *>(children.remove(children.head)));

    // For bounds from (0, 0) to (100, 50), the direction (1, -1) starts at (100, 0). A zero
    // component picks the low side.
    Point2 current(dirX > 0.0f ? b.x + b.width : b.x, dirY > 0.0f ? b.y + b.height : b.y);
    while (!remaining.isEmpty()) {
        int best = 0;
        float bestDistance = kFarDistance;
        for (int i = 0; i < remaining.size(); ++i) {
            const float d = (remaining[i]->bounds().center() - current).length();
            // The strict comparison lets the earlier child win a tie. Should no distance compare
            // as smaller, best stays 0, so a shape is still taken and the loop ends.
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        Shape *next = remaining[best];
        remaining.remove(best);
        children.append(next);
        next->parent = this;
        // The next search measures from this shape's centre, so the start corner influences only
        // the first choice directly.
        current = next->bounds().center();
    }
}

void GroupShape::collectCutSettings(QSet<CutSetting *> &settings) const
{
    forEachChild(children, [&](Shape *s) {
        if (const GroupShape *g = asGroup(s))
            g->collectCutSettings(settings);
        else
            settings.insert(s->cutSetting);
    });
}

bool GroupShape::commonCutSetting(CutSetting **out) const
{
    CutSetting *common = nullptr;
    for (const Shape *child = firstChild(); child; child = child->nextShape()) {
        CutSetting *layer = child->cutSetting;
        // For a child group the recursive call replaces layer with the one its members share, so
        // the group's own cutSetting has no say. On failure out is left unwritten.
        if (child->kind() == ShapeKind::Group
            && !static_cast<const GroupShape *>(child)->commonCutSetting(&layer))
            return false;
        if (!layer)
            continue;
        // Layers A, none, A agree on A; A followed by B fails at once.
        if (common && common != layer)
            return false;
        common = layer;
    }
    *out = common;
    return true;
}
