/*
 * Holds the behaviour shapes share: change marking, cached bounds and inverse, base properties,
 * layer use counts and tab points. An edit passes through markChanged or markContentChanged, which
 * set stale bits, report the top-level shape to its document, flag the layer and notify an owning
 * array or dependent shape; bounds and inverse are rebuilt when next asked for. Two per-thread
 * markers keep nested shapes from repeating that report. Hit and containment tests go through the
 * outline path, while groups are handled by recursion over their children.
 */
#include "document/shapes/Shape.h"

#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// The property panel's limits of the base properties. The cut-order minimum is one below
// the negated maximum, as the panel has always offered it.
constexpr int32_t kCutOrderMin = -2000000001;
constexpr int32_t kCutOrderMax = 2000000000;
constexpr float kPowerScaleMinPercent = -1.0f;
constexpr float kPowerScaleMaxPercent = 100.0f;
// The power scale is stored as a fraction and shown in percent, so 0.5 reads as 50.
constexpr float kPercent = 100.0f;
constexpr int kBasePropertyCount = 3;

inline bool isToolLayerOf(const CutSetting *cs)
{
    // A shape without a layer does not count as being on a tool layer, so propertyInfo still
    // offers it cut order and power scale.
    return cs && cs->isToolLayer();
}

// Ids 0-2 compared on one shape; other ids through the shape's property interface.
bool shapeHasValue(const Shape *s, int id, const ShapePropertyValue &value)
{
    switch (id) {
    case ShapeProperty::CutOrder:
        return s->cutOrder == value.intValue;
    case ShapeProperty::PowerScale:
        // Divides exactly as setFloatProperty does, so a value just set compares equal;
        // multiplying the stored fraction back could round differently.
        return s->powerScale == value.floatValue / kPercent;
    case ShapeProperty::Locked:
        return s->isLocked() == (value.intValue != 0);
    default:
        break;
    }
    if (id >= s->propertyCount())
        return false;
    ShapePropertyInfo info;
    // A property that is not offered, or has another type on this shape, counts as a different
    // value.
    if (!s->propertyInfo(id, info) || info.type != value.type)
        return false;
    if (info.type == PropertyType::Bool || info.type == PropertyType::Int) {
        int v = 0;
        return s->getIntProperty(id, v) && v == value.intValue;
    }
    float f = 0.0f;
    return s->getFloatProperty(id, f) && f == value.floatValue;
}

// An empty group has nothing that differs and gives true. Nested groups are compared themselves as
// well as their contents.
bool descendantsHaveValue(const GroupShape *g, int id, const ShapePropertyValue &value)
{
    for (const Shape *c = g->firstChild(); c; c = c->nextShape()) {
        if (!shapeHasValue(c, id, value))
            return false;
        if (c->kind() == ShapeKind::Group && !descendantsHaveValue(static_cast<const GroupShape *>(c), id, value))
            return false;
    }
    return true;
}

} // namespace

Shape::Shape()
{
    ++liveShapeCount;
}

Shape::~Shape()
{
    --liveShapeCount;
    // Keeps the converted-copy count in step when such a shape dies without its flag being cleared
    // first.
    if (isConvertedCopy())
        --liveConvertedCount;
}

bool Shape::intersectsRect(const Rect2 &rect, bool includeHidden)
{
    // The outline is placed in world space first, so rect is expected in world coordinates; a
    // shape without an outline intersects nothing.
    PathShape *path = outlineInWorld();
    return path && path->intersectsRect(rect, includeHidden);
}

bool Shape::hitTest(Point2 point, float tolerance, Shape **hit, bool includeHidden)
{
    PathShape *path = outlineInWorld();
    return path && path->hitTest(point, tolerance, hit, includeHidden);
}

// The list equals the one in isBasicGeometry but is kept separately, so a new kind has to be
// considered in both.
bool Shape::isTrimmable() const
{
    switch (kind()) {
    case ShapeKind::Path:
    case ShapeKind::Ellipse:
    case ShapeKind::Rect:
    case ShapeKind::Polygon:
    case ShapeKind::Star:
    case ShapeKind::DualStar:
        return true;
    default:
        return false;
    }
}

bool Shape::isHidden() const
{
    // Without a layer a shape is neither hidden nor enabled for output.
    return cutSetting && cutSetting->hide;
}

bool Shape::isOutputEnabled() const
{
    return cutSetting && cutSetting->doOutput;
}

int Shape::propertyCount() const
{
    return kBasePropertyCount;
}

bool Shape::propertyInfo(int id, ShapePropertyInfo &info) const
{
    // Written even when the call then returns false, so callers must go by the result and not by
    // info.
    info.id = id;
    switch (id) {
    case ShapeProperty::CutOrder:
        if (isToolLayerOf(cutSetting))
            return false;
        info.name = QCoreApplication::translate("Shape", "Cut Order Priority");
        info.description = QCoreApplication::translate(
            "Shape", "Sets the priority of this shape when used with 'Order by Priority'\n"
                     "in the Cut Optimization settings. Lower values are cut first.");
        info.type = PropertyType::Int;
        info.setIntRange(kCutOrderMin, kCutOrderMax, 1);
        break;
    case ShapeProperty::PowerScale:
        if (isToolLayerOf(cutSetting))
            return false;
        info.name = QCoreApplication::translate("Shape", "Power Scale");
        info.description = QCoreApplication::translate(
            "Shape", "Scales the power used to cut this shape by this\n"
                     "percentage between Min Power and Max Power");
        info.type = PropertyType::Float;
        info.setFloatRange(kPowerScaleMinPercent, kPowerScaleMaxPercent, 1.0f);
        break;
    case ShapeProperty::Locked:
        info.name = QCoreApplication::translate("Shape", "Locked");
        info.description = QCoreApplication::translate("Shape", "Prevents movement or other changes to this shape.");
        info.type = PropertyType::Bool;
        info.setIntRange(0, 1, 1);
        break;
    default:
        return false;
    }
    info.flag = false;
    return true;
}

// A base id of another type returns true and leaves value untouched, so callers should initialise
// value or check the type through propertyInfo. getIntProperty follows the same rule.
bool Shape::getFloatProperty(int id, float &value) const
{
    switch (id) {
    case ShapeProperty::PowerScale:
        value = powerScale * kPercent;
        return true;
    case ShapeProperty::CutOrder:
    case ShapeProperty::Locked:
        return true;
    default:
        return false;
    }
}

bool Shape::getIntProperty(int id, int &value) const
{
    switch (id) {
    case ShapeProperty::CutOrder:
        value = cutOrder;
        return true;
    case ShapeProperty::Locked:
        value = isLocked() ? 1 : 0;
        return true;
    case ShapeProperty::PowerScale:
        return true;
    default:
        return false;
    }
}

bool Shape::setFloatProperty(int id, float value)
{
    // The range test relies on the three base ids being consecutive, with CutOrder first and
    // Locked last.
    if (id < ShapeProperty::CutOrder || id > ShapeProperty::Locked)
        return false;
    if (id == ShapeProperty::PowerScale)
        powerScale = value / kPercent;
    // Reached for any base id, so one whose type is not float changes no field yet still marks the
    // shape changed.
    markContentChanged();
    cacheFlags |= ShapeCache::boundsDirty;
    return true;
}

bool Shape::setIntProperty(int id, int value)
{
    if (id < ShapeProperty::CutOrder || id > ShapeProperty::Locked)
        return false;
    if (id == ShapeProperty::CutOrder)
        cutOrder = value;
    else if (id == ShapeProperty::Locked)
        setState(ShapeState::locked, value != 0);
    markContentChanged();
    cacheFlags |= ShapeCache::boundsDirty;
    return true;
}

// The base has no children to mark; markChanged and notifyDependents call this hook on whatever
// shape they handle.
void Shape::invalidateChildren() {}

void Shape::setTransform(const Matrix2x3 &m)
{
    transform = m;
    markChanged();
}

void Shape::translate(Point2 offset)
{
    transform.translate(offset);
    markChanged();
}

void Shape::markOutputDirty()
{
    stateFlags |= ShapeState::outputDirty;
    if (cutSetting)
        cutSetting->changed = true;
}

void Shape::clearOutputDirty()
{
    stateFlags &= static_cast<uint8_t>(~ShapeState::outputDirty);
    // The layer's flag is shared by its shapes, so clearing it through one shape clears it for the
    // whole layer.
    if (cutSetting)
        cutSetting->changed = false;
}

bool Shape::supportsTabs() const
{
    return true;
}

bool Shape::isFillable()
{
    return false;
}

void Shape::notifyDependents()
{
    if (arrayOwner) {
        Shape *array = arrayOwner;
        // The bits are set directly instead of through markChanged, so the array gets no new
        // change mark; the chain then continues to whatever depends on the array.
        array->cacheFlags |= ShapeCache::kGeometryChanged;
        array->markOutputDirty();
        array->invalidateChildren();
        array->notifyDependents();
    }
    // A user whose outline is already stale has been told and has not rebuilt since; not
    // telling it again also ends any cycle of partners.
    if (hasState(ShapeState::usedByOther) && usedBy && !usedBy->hasCache(ShapeCache::outlineDirty)) {
        Shape *user = usedBy;
        // Stale bits go in before the recursion: when partners form a cycle, the chain stops on
        // coming back to a shape that already looks stale.
        user->cacheFlags |= ShapeCache::kContentChanged;
        user->markOutputDirty();
        user->notifyDependents();
        user->cacheFlags |= ShapeCache::kGeometryChanged;
        user->markOutputDirty();
        user->invalidateChildren();
        user->notifyDependents();
    }
}

Shape *Shape::partner() const
{
    return nullptr;
}

void Shape::setPartner(Shape *) {}

void Shape::advanceSerialOffset(int) {}

bool Shape::countsForOutput(bool anyOutput, bool anyFrame) const
{
    // Each argument waives one layer switch: with anyOutput true and anyFrame false, a layer with
    // output off still counts if its frame switch is on. A shape without a layer does not count.
    return cutSetting && (anyFrame || cutSetting->frame) && (anyOutput || cutSetting->doOutput);
}

namespace {
// The shape whose bounds() is updating its bounds on this thread, innermost first.
thread_local const Shape *boundsBeingUpdated = nullptr;
// The shape whose markChanged is marking its children on this thread, innermost first.
thread_local const Shape *extentNotedBy = nullptr;
} // namespace

const Rect2 &Shape::bounds()
{
    if (hasCache(ShapeCache::kAnyBoundsDirty)) {
        // A group's bounds ask for its children's. Each would tell the document about the
        // same top-level shape by a walk to it, which costs the depth of the nesting per
        // child; the group tells it once, after them.
        const Shape *const outer = boundsBeingUpdated;
        // Saved and restored like a stack, because updateBounds may call bounds() on children,
        // which set the marker in turn. A child whose parent is the outer shape stays silent; one
        // asked for from elsewhere reports itself.
        boundsBeingUpdated = this;
        updateBounds();
        boundsBeingUpdated = outer;
        cacheFlags &= static_cast<uint8_t>(~ShapeCache::kAnyBoundsDirty);
        // Some edits only mark the bounds stale; the new extent is known from here on.
        if (!outer || static_cast<const Shape *>(parent) != outer)
            noteExtentChanged();
    }
    return cachedBounds;
}

void Shape::noteExtentChanged()
{
    // The parent is in the middle of markChanged and has already reported the top-level shape.
    if (extentNotedBy && static_cast<const Shape *>(parent) == extentNotedBy)
        return;
    Shape *top = this;
    while (top->parent)
        top = top->parent;
    // A top-level shape that belongs to no document, such as a loose copy, has nobody to tell.
    if (top->ownerDocument)
        top->ownerDocument->shapeExtentChanged(top);
}

const Rect2 &Shape::controlBounds()
{
    // One updateBounds refreshes both boxes, so bringing the plain bounds up to date is enough
    // here.
    bounds();
    return cachedControlBounds;
}

Matrix2x3 Shape::worldTransform() const
{
    // Starts with the shape's own transform and takes in the groups from the nearest outwards.
    // Nothing is cached, so each call costs the depth of the nesting.
    Matrix2x3 m = transform;
    for (const GroupShape *g = parent; g; g = g->parent)
        Matrix2x3::multiply(m, &m, g->transform);
    return m;
}

const Matrix2x3 &Shape::inverseTransform()
{
    if (hasCache(ShapeCache::inverseDirty))
        updateInverseTransform();
    return cachedInverse;
}

void Shape::updateInverseTransform()
{
    // Inverts the shape's own transform and leaves the groups above out, so it does not undo
    // worldTransform() for a nested shape.
    cachedInverse = transform.inverted();
    cacheFlags &= static_cast<uint8_t>(~ShapeCache::inverseDirty);
}

void Shape::markChanged()
{
    changeMark = nextChangeMark();
    cacheFlags |= ShapeCache::kGeometryChanged;
    noteExtentChanged();
    markOutputDirty();
    // The children's changes reach the top-level shape this one has just told the document
    // about; each telling it again would cost a walk as deep as the nesting.
    const Shape *const outer = extentNotedBy;
    extentNotedBy = this;
    invalidateChildren();
    // Put back to the outer marker, not to null, because this call may itself run inside another
    // shape's marking. It is done before notifyDependents, as dependents can sit under other
    // top-level shapes.
    extentNotedBy = outer;
    notifyDependents();
}

// For edits that leave children where they are: unlike markChanged it does not call
// invalidateChildren.
void Shape::markContentChanged()
{
    changeMark = nextChangeMark();
    cacheFlags |= ShapeCache::kContentChanged;
    noteExtentChanged();
    markOutputDirty();
    notifyDependents();
}

// Copies values but no ties: parent, document, array owner and dependent stay as they were. The
// layer pointer is shared without touching its use counts, so a caller that adds the copy has to
// call adjustUseCounts.
void Shape::copyBaseFrom(const Shape &other)
{
    constexpr uint8_t kCopiedCacheBits =
        ShapeCache::inverseDirty | ShapeCache::boundsDirty | ShapeCache::controlBoundsDirty;
    // The choice of tab set is not among these bits, so the target keeps its own active set
    // although both point lists are copied.
    constexpr uint8_t kCopiedStateBits = ShapeState::locked | ShapeState::tabsManual1 | ShapeState::tabsManual2;

    transform = other.transform;
    cachedInverse = other.cachedInverse;
    cachedBounds = other.cachedBounds;
    cachedControlBounds = other.cachedControlBounds;
    // The cached boxes and inverse are valid only together with their stale bits, so those come
    // from other while the remaining bits stay. With mask 7, own bits 9 and other bits 2 the
    // result is 8 | 2 = 10.
    cacheFlags = static_cast<uint8_t>((cacheFlags & ~kCopiedCacheBits) | (other.cacheFlags & kCopiedCacheBits));
    stateFlags = static_cast<uint8_t>((stateFlags & ~kCopiedStateBits) | (other.stateFlags & kCopiedStateBits));
    cutSetting = other.cutSetting;
    tag = other.tag;
    shapeIndex = other.shapeIndex;
    reserved = other.reserved;
    cutOrder = other.cutOrder;
    powerScale = other.powerScale;
    // Copies of a plan shape (sub-layers, slices) stay in their scan group.
    sourceGroup = other.sourceGroup;
    tabs1 = other.tabs1;
    tabs2 = other.tabs2;
    // Goes through the setter so that the live count follows the flag.
    setConvertedCopy(other.isConvertedCopy());
}

void Shape::setConvertedCopy(bool on)
{
    // Without this early return, setting the same state twice would count the shape twice.
    if (on == isConvertedCopy())
        return;
    if (on) {
        extraFlags |= ShapeExtra::convertedCopy;
        ++liveConvertedCount;
    } else {
        extraFlags &= static_cast<uint8_t>(~ShapeExtra::convertedCopy);
        --liveConvertedCount;
    }
}

void Shape::adjustUseCounts(int delta)
{
    if (kind() == ShapeKind::Group) {
        // A group is not counted on its own layer; the shapes inside it are.
        for (Shape *c = static_cast<GroupShape *>(this)->firstChild(); c; c = c->nextShape())
            c->adjustUseCounts(delta);
        return;
    }
    if (!cutSetting)
        return;
    // Counts below zero are kept as they are: the log line is how a mismatched add/remove
    // shows up, and the layer list only asks whether a count is above zero.
    cutSetting->useCount += delta;
    if (cutSetting->useCount < 0)
        qDebug("Cut RefCount < 0");
    // Removing the last user resets the priority: a count of 1 with delta -1 reaches 0 and does
    // so, a count of 2 does not.
    if (delta < 0 && cutSetting->useCount == 0)
        cutSetting->priority = -1;
    if (LayerPaletteEntry *entry = cutSetting->paletteEntry) {
        entry->useCount += delta;
        if (entry->useCount < 0)
            qDebug("Layer RefCount < 0");
    }
}

LayerPaletteEntry *Shape::paletteEntry() const
{
    return cutSetting ? cutSetting->paletteEntry : nullptr;
}

int Shape::cutPriority() const
{
    // Requires a layer; unlike paletteEntry() it does not test for null.
    return cutSetting->priority;
}

QString Shape::typeNameOf(int kind)
{
    // Indexed by kind, so the names must stay in the order of the ShapeKind values.
    static const char *const kNames[ShapeKind::Count] = {
        "Path", "Ellipse", "Rect", "Text", "Polygon", "Star",
        "DualStar", "Bitmap", "BarCode", "Model", "Group", "VirtualArray",
    };
    if (kind < 0 || kind >= ShapeKind::Count)
        return QString();
    return QString::fromLatin1(kNames[kind]);
}

bool Shape::isBasicGeometry() const
{
    switch (kind()) {
    case ShapeKind::Path:
    case ShapeKind::Ellipse:
    case ShapeKind::Rect:
    case ShapeKind::Polygon:
    case ShapeKind::Star:
    case ShapeKind::DualStar:
        return true;
    default:
        return false;
    }
}

int Shape::primitiveCount()
{
    if (kind() == ShapeKind::Group) {
        int n = 0;
        for (Shape *c = static_cast<GroupShape *>(this)->firstChild(); c; c = c->nextShape())
            n += c->primitiveCount();
        return n;
    }
    PathShape *path = outlinePath();
    return path ? path->outputPrimCount() : 0;
}

bool Shape::containsPoint(Point2 p, bool *onEdge)
{
    // Cleared first so that the caller gets a defined answer even when there is no outline to ask.
    if (onEdge)
        *onEdge = false;
    PathShape *path = outlineInWorld();
    return path && path->containsPointWorld(p, onEdge);
}

// An empty list gives true. A group must match itself and, for the base ids, through all its
// descendants.
bool Shape::shapesShareProperty(int id, const ShapePropertyValue &value, const QList<Shape *> &shapes)
{
    for (const Shape *s : shapes) {
        if (!shapeHasValue(s, id, value))
            return false;
        if (s->kind() != ShapeKind::Group)
            continue;
        // Ids above the base ones mean different things for different kinds, so they are not
        // compared through a group.
        if (id > ShapeProperty::Locked)
            return false;
        if (!descendantsHaveValue(static_cast<const GroupShape *>(s), id, value))
            return false;
    }
    return true;
}

bool Shape::activeTabsManual() const
{
    return hasState(usesTabSet2() ? ShapeState::tabsManual2 : ShapeState::tabsManual1);
}

void Shape::addTabPoint(Point2 p, bool manual)
{
    // False leaves the flag alone, so adding an automatic point does not turn a manual set back
    // into an automatic one.
    if (manual)
        setState(usesTabSet2() ? ShapeState::tabsManual2 : ShapeState::tabsManual1, true);
    activeTabs().append(p);
}

void Shape::removeTabPoint(Point2 p, bool manual)
{
    if (manual)
        setState(usesTabSet2() ? ShapeState::tabsManual2 : ShapeState::tabsManual1, true);
    QList<Point2> &list = activeTabs();
    QList<Point2> kept;
    kept.reserve(list.size());
    for (const Point2 &q : std::as_const(list)) {
        // Compares exactly and drops every equal point, so p should be a value taken from the
        // list, not a nearby position.
        if (!(q.x == p.x && q.y == p.y))
            kept.append(q);
    }
    list = kept;
}

void Shape::clearTabPoints()
{
    // The emptied list is flagged as manual, which tells it apart from an automatic set that has
    // no points.
    setState(usesTabSet2() ? ShapeState::tabsManual2 : ShapeState::tabsManual1, true);
    activeTabs().clear();
}

void Shape::setTabPoints(const QList<Point2> &points, bool manual)
{
    activeTabs() = points;
    // Unlike adding or removing a point, this sets the flag either way. None of these four point
    // edits marks the output dirty; that is left to the caller.
    setState(usesTabSet2() ? ShapeState::tabsManual2 : ShapeState::tabsManual1, manual);
}

void Shape::setTabsAutomatic(bool automatic)
{
    if (usesTabSet2() && !automatic)
        tabs2 = tabs1;
    setState(usesTabSet2() ? ShapeState::tabsManual2 : ShapeState::tabsManual1, !automatic);
    markOutputDirty();
}

void Shape::selectTabSet(bool second, bool copy)
{
    // Switched before copying, and the copy goes into the set being switched to, along with its
    // manual flag: selecting the second overwrites tabs2 from tabs1.
    setState(ShapeState::useTabSet2, second);
    if (copy) {
        if (second) {
            tabs2 = tabs1;
            setState(ShapeState::tabsManual2, hasState(ShapeState::tabsManual1));
        } else {
            tabs1 = tabs2;
            setState(ShapeState::tabsManual1, hasState(ShapeState::tabsManual2));
        }
    }
    markOutputDirty();
}

PathShape *Shape::outlineInWorld()
{
    PathShape *path = outlinePath();
    // A path can be its own outline; giving it the world transform would overwrite its own
    // transform and apply the enclosing groups a second time.
    if (path && path != this)
        path->setTransform(worldTransform());
    return path;
}

// Changes the pointers alone, with no use counts or change marks. As adjustUseCounts works on the
// current layer, a counted shape needs -1 before this call and +1 after it. A group's own pointer
// is left as it is.
void Shape::setCutSettingDeep(CutSetting *setting)
{
    if (kind() != ShapeKind::Group) {
        cutSetting = setting;
        return;
    }
    for (Shape *c = static_cast<GroupShape *>(this)->firstChild(); c; c = c->nextShape())
        c->setCutSettingDeep(setting);
}
