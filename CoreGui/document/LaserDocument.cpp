/*
 * Holds the document's top-level shapes and keeps what depends on them in step: ownership, layer
 * use counts, the spatial index, pooled geometry and partner links. Additions pass through
 * noteInserted, and removeShape undoes the ownership and index entries. Rectangle and point
 * queries fetch candidates from shapesNear and then apply their exact tests. For files, links and
 * arrays are numbered, and the resolve methods turn numbers back into pointers once the shapes
 * exist. The pending links at the end belong to the whole process, not to one document.
 */
#include "document/LaserDocument.h"

#include "core/AppGlobals.h"
#include "core/Version.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/ProjectSections.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"
#include "document/pathengine/ThumbnailRenderer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// Created on first use and shared by all documents. Nothing here locks it, so its users must stay
// on one thread.
QHash<int32_t, PendingLink> &pendingLinks()
{
    static QHash<int32_t, PendingLink> links;
    return links;
}

// Groups and arrays are containers: whether a group is on a layer is decided by its leaves.
bool hasOutline(const Shape *s)
{
    return s->kind() != ShapeKind::Group && s->kind() != ShapeKind::Array;
}

// Walks depth first in list order, with a group ahead of its members. An array is listed like a
// leaf and not entered.
void collectAll(Shape *s, bool includeGroups, QList<Shape *> &out)
{
    if (s->kind() == ShapeKind::Group) {
        if (includeGroups)
            out.append(s);
        for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
            collectAll(c, includeGroups, out);
        return;
    }
    out.append(s);
}

// The link step both fix-ups share once the partner is known.
void tieToPartner(Shape *user, Shape *partner)
{
    // Both directions are set. Without the usedByOther state, unlinkShapeTree would pass the
    // partner over. The user's hasPartner state is the caller's concern.
    user->setPartner(partner);
    partner->usedBy = user;
    partner->setState(ShapeState::usedByOther, true);
    if (user->kind() == ShapeKind::Bitmap)
        user->markChanged();
}

// Tests s (a group: each member at any depth) as a fill candidate under the point; every
// qualifying candidate raises priority to its layer's. True when any qualified.
bool testFillCandidate(Shape *s, Point2 point, int32_t &priority, bool includeHidden)
{
    if (s->kind() == ShapeKind::Array)
        return false;
    // A hidden group rules out its members too, whatever their own state.
    if (!includeHidden && s->isHidden())
        return false;
    if (!s->bounds().containsPoint(point))
        return false;
    if (s->kind() == ShapeKind::Group) {
        bool any = false;
        // The call stands left of the || so that it runs for each member; the other way round, the
        // first match would keep later members of higher priority from being tested.
        for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
            any = testFillCandidate(c, point, priority, includeHidden) || any;
        return any;
    }
    CutSetting *layer = s->cutSetting;
    // The comparison is strict, so among equal priorities the first shape tested wins. These cheap
    // checks also spare most shapes the exact point test.
    if (!layer || !layer->hasFill() || layer->priority <= priority)
        return false;
    if (!s->isClosed() || !s->containsPoint(point))
        return false;
    priority = layer->priority;
    return true;
}

// Takes a group whole when its outlined leaves are all on the layer, and otherwise looks among its
// members. For a group with two shapes on the layer and one off it, the two shapes are listed, and
// their parent is noted once.
template <typename OnLayer>
void collectOnLayer(Shape *s, const OnLayer &onLayer, QList<Shape *> &out, QList<Shape *> *parents)
{
    auto take = [&](Shape *t) {
        out.append(t);
        if (parents && t->parent && !parents->contains(t->parent))
            parents->append(t->parent);
    };
    if (s->kind() == ShapeKind::Group) {
        const QList<Shape *> leaves = static_cast<GroupShape *>(s)->leafShapes();
        bool anyOutline = false;
        bool allOn = true;
        for (Shape *leaf : leaves) {
            if (!hasOutline(leaf))
                continue;
            anyOutline = true;
            allOn = allOn && onLayer(leaf);
        }
        // Without anyOutline, an empty group or one holding only arrays would leave allOn true and
        // match whatever layer is asked for.
        if (anyOutline && allOn) {
            take(s);
            return;
        }
        for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
            collectOnLayer(c, onLayer, out, parents);
        return;
    }
    if (hasOutline(s) && onLayer(s))
        take(s);
}

// Leading decimal digits of a version part; the last part may carry a "-Channel N" suffix.
bool versionPart(const QString &part, bool last, int64_t &value)
{
    int i = 0;
    value = 0;
    // Nine digits at most keep the value small. A tenth digit fails the checks below, so a longer
    // number is refused rather than cut short.
    while (i < part.size() && part.at(i).isDigit() && i < 9) {
        value = value * 10 + part.at(i).digitValue();
        ++i;
    }
    if (i == 0)
        return false;
    if (i == part.size())
        return true;
    // As the last part, "12-Channel 3" gives 12, while "12a" is refused, as is a suffix on an
    // earlier part.
    return last && part.at(i) == u'-';
}

} // namespace

LaserDocument::LaserDocument() : uiPrefs(uiPrefsFromPreferences()), appVersion(versionText()) {}

LaserDocument::~LaserDocument()
{
    // Only counts raised by this document are lowered. Clearing ownerDocument before the shapes
    // are deleted keeps them from reaching a half-destroyed document through it.
    for (Shape *s = firstShape(); s; s = s->nextShape()) {
        if (m_raisedCounts.contains(s))
            s->adjustUseCounts(-1);
        s->ownerDocument = nullptr;
    }
    // The index holds bare pointers, so it lets go of them before the shapes are deleted.
    shapeIndex.reset();
    m_raisedCounts.clear();
    // Shapes go before the pools and the image cache they release into.
    while (MinNode *node = shapes.head) {
        shapes.remove(node);
        delete node;
    }
    links.clear();
    backupPathsToMirror.clear();
    primListsById.clear();
    vertexListsById.clear();
    primPool.clear();
    vertexPool.clear();
    // Another document may have become the current one by now; its pointer must stay.
    if (appGlobals.document == this)
        appGlobals.document = nullptr;
}

// The shape must already stand in the list, because the index takes its neighbours from prevShape
// and nextShape.
void LaserDocument::noteInserted(Shape *shape, bool adjustUseCounts)
{
    shape->ownerDocument = this;
    shapeIndex.shapeInserted(shape, shape->prevShape(), shape->nextShape());
    adoptGeometry(shape);
    if (adjustUseCounts) {
        shape->adjustUseCounts(+1);
        // Remembered so that the destructor lowers exactly the counts raised here.
        m_raisedCounts.insert(shape);
    }
    modified = true;
    if (shape->cutSetting)
        shape->cutSetting->changed = true;
}

void LaserDocument::addShape(Shape *shape, bool adjustUseCounts)
{
    if (!shape)
        return;
    shapes.append(shape);
    noteInserted(shape, adjustUseCounts);
}

void LaserDocument::insertShapeAfter(Shape *shape, bool adjustUseCounts, Shape *after)
{
    if (!shape)
        return;
    shapes.insertAfter(after, shape);
    noteInserted(shape, adjustUseCounts);
}

// Takes the shape out without deleting it, so it is the caller's from here on. The returned layer
// may be null.
CutSetting *LaserDocument::removeShape(Shape *shape, bool adjustUseCounts)
{
    if (!shape)
        return nullptr;
    shapes.remove(shape);
    shapeIndex.shapeRemoved(shape);
    if (shape->ownerDocument == this)
        shape->ownerDocument = nullptr;
    // Counts raised here and not lowered now travel with the shape to its next owner.
    m_raisedCounts.remove(shape);
    if (adjustUseCounts)
        shape->adjustUseCounts(-1);
    modified = true;
    if (shape->cutSetting)
        shape->cutSetting->changed = true;
    return shape->cutSetting;
}

Shape *LaserDocument::firstShape() const
{
    return static_cast<Shape *>(shapes.head);
}

Shape *LaserDocument::lastShape() const
{
    return static_cast<Shape *>(shapes.tail);
}

bool LaserDocument::containsShape(const Shape *shape) const
{
    return shape && shapes.contains(shape);
}

int32_t LaserDocument::shapeCount() const
{
    int32_t n = 0;
    for (Shape *s = firstShape(); s; s = s->nextShape()) {
        ++n;
        // A group adds one for itself and then what its countShapes reports, so the result is not
        // the length of the top-level list.
        if (s->kind() == ShapeKind::Group)
            n += static_cast<GroupShape *>(s)->countShapes();
    }
    return n;
}

bool LaserDocument::isPristine() const
{
    return shapeCount() == 0 && !modified && filePath.isEmpty();
}

QList<Shape *> LaserDocument::allShapes(bool includeGroups) const
{
    QList<Shape *> out;
    for (Shape *s = firstShape(); s; s = s->nextShape())
        collectAll(s, includeGroups, out);
    return out;
}

// With the index off the whole list is returned. Callers get the same answer either way, since
// they test each candidate themselves; the index only saves time.
void LaserDocument::shapesNear(const Rect2 &rect, std::vector<Shape *> &out)
{
    if (spatialIndexEnabled) {
        shapeIndex.candidates(firstShape(), rect, out);
        return;
    }
    out.clear();
    for (Shape *s = firstShape(); s; s = s->nextShape())
        out.push_back(s);
}

void LaserDocument::shapesNearEither(const Rect2 &a, const Rect2 &b, std::vector<Shape *> &out)
{
    if (spatialIndexEnabled) {
        shapeIndex.candidatesInEither(firstShape(), a, b, out);
        return;
    }
    out.clear();
    for (Shape *s = firstShape(); s; s = s->nextShape())
        out.push_back(s);
}

// Finds shapes whose bounds lie wholly inside the rectangle. Like the queries below, it appends to
// out without clearing it, so the result also counts what was already there.
bool LaserDocument::collectShapesInRect(const Rect2 &rect, QList<Shape *> &out, bool includeHidden)
{
    std::vector<Shape *> near;
    shapesNear(rect, near);
    for (Shape *s : near) {
        if (!includeHidden && s->isHidden())
            continue;
        if (rect.contains(s->bounds()))
            out.append(s);
    }
    return !out.isEmpty();
}

bool LaserDocument::collectShapesCrossingRect(const Rect2 &rect, QList<Shape *> &out, bool includeHidden)
{
    std::vector<Shape *> near;
    shapesNear(rect, near);
    for (Shape *s : near) {
        if (!includeHidden && s->isHidden())
            continue;
        // The bounds test is a cheap filter ahead of the shape's own test against the rectangle.
        if (rect.intersects(s->bounds()) && s->intersectsRect(rect, includeHidden))
            out.append(s);
    }
    return !out.isEmpty();
}

bool LaserDocument::collectShapesTouchingRect(const Rect2 &rect, QList<Shape *> &out, bool includeHidden)
{
    std::vector<Shape *> near;
    shapesNear(rect, near);
    for (Shape *s : near) {
        if (!includeHidden && s->isHidden())
            continue;
        // A shape lying wholly inside qualifies by its bounds alone; the costlier test runs only
        // for those partly inside.
        if (rect.contains(s->bounds())
            || (rect.intersects(s->bounds()) && s->intersectsRect(rect, includeHidden)))
            out.append(s);
    }
    return !out.isEmpty();
}

namespace {

// The square a point query with this tolerance reaches, a little wider so that rounding in
// the shapes' own tolerant tests cannot reach past it.
Rect2 reachOf(Point2 point, double tolerance)
{
    // A tolerance of 2 gives 2.003, hence a square 4.006 wide; zero or a negative tolerance still
    // leaves a reach of 0.001.
    const float t = static_cast<float>(std::max(tolerance, 0.0)) * 1.001f + 1e-3f;
    return Rect2(point.x - t, point.y - t, 2.0f * t, 2.0f * t);
}

} // namespace

bool LaserDocument::hitTestShapes(Point2 point, double tolerance, QList<Shape *> &out,
                                  bool includeHidden, bool firstOnly)
{
    std::vector<Shape *> near;
    shapesNear(reachOf(point, tolerance), near);
    // Candidates come bottom first, so walking backwards meets the top-most shape first, which is
    // the one firstOnly returns.
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        Shape *s = *it;
        if (!includeHidden && s->isHidden())
            continue;
        Shape *hit = nullptr;
        // The list gets the top-level shape, even when a member inside a group was struck; what
        // the test leaves in hit is not used.
        if (s->hitTest(point, float(tolerance), &hit, includeHidden)) {
            out.append(s);
            if (firstOnly)
                return true;
        }
    }
    return !out.isEmpty();
}

// The caller's priority is the bar to beat and comes back raised to the winner's. From 0, shapes
// with priorities 2, 5 and 3 from bottom to top return the second and leave 5. The result is the
// top-level shape, also when a member of a group won. With no match it is null and priority is
// unchanged.
Shape *LaserDocument::findShapeAt(Point2 point, int32_t &priority, bool includeHidden)
{
    Shape *result = nullptr;
    std::vector<Shape *> near;
    shapesNear(reachOf(point, 0.0), near);
    for (Shape *s : near) {
        if (testFillCandidate(s, point, priority, includeHidden))
            result = s;
    }
    return result;
}

QList<Shape *> LaserDocument::shapesUsingCutSetting(const LayerPaletteEntry *entry) const
{
    QList<Shape *> out;
    if (!entry)
        return out;
    for (Shape *s : allShapes(false)) {
        // allShapes lists arrays too, and hasOutline keeps them out. Groups are not listed at all,
        // unlike in shapesOnLayer, which can return a group whole.
        if (hasOutline(s) && s->paletteEntry() == entry)
            out.append(s);
    }
    return out;
}

QList<Shape *> LaserDocument::shapesOnLayer(const LayerPaletteEntry *entry, QList<Shape *> *parents) const
{
    QList<Shape *> out;
    const auto onLayer = [entry](const Shape *s) { return s->paletteEntry() == entry; };
    for (Shape *s = firstShape(); s; s = s->nextShape())
        collectOnLayer(s, onLayer, out, parents);
    return out;
}

QList<Shape *> LaserDocument::shapesWithCutSetting(const CutSetting *setting, QList<Shape *> *parents) const
{
    QList<Shape *> out;
    // Pointers are compared without a null check, so a null setting finds the shapes that have no
    // layer.
    const auto onLayer = [setting](const Shape *s) { return s->cutSetting == setting; };
    for (Shape *s = firstShape(); s; s = s->nextShape())
        collectOnLayer(s, onLayer, out, parents);
    return out;
}

void LaserDocument::invalidateShapesOfCutSetting(const LayerPaletteEntry *entry)
{
    for (Shape *s : shapesUsingCutSetting(entry))
        s->markOutputDirty();
}

namespace {
// A text or barcode whose shown content is evaluated.
bool isVariableShape(const Shape *s)
{
    if (s->kind() == ShapeKind::Text)
        return static_cast<const TextShape *>(s)->evalMode != TextShape::EvalNormal;
    if (s->kind() == ShapeKind::BarCode)
        return static_cast<const BarCodeShape *>(s)->evalMode != BarCodeShape::EvalNone;
    return false;
}
} // namespace

bool LaserDocument::hasVariableShapes() const
{
    for (Shape *s : allShapes(false)) {
        if (!isVariableShape(s))
            continue;
        // A variable shape counts only if its layer is switched to output; one without a layer
        // does not.
        if (s->cutSetting && s->cutSetting->doOutput)
            return true;
    }
    return false;
}

void LaserDocument::refreshVariableShapes()
{
    for (Shape *s : allShapes(false)) {
        if (!isVariableShape(s))
            continue;
        // The evaluated content can change without an edit to the shape, so the caches built from
        // it are marked stale by hand before dependents are told.
        s->cacheFlags |= ShapeCache::closedDirty | ShapeCache::subpathsClosedDirty | ShapeCache::outlineDirty
                       | ShapeCache::boundsDirty | ShapeCache::controlBoundsDirty | ShapeCache::inverseDirty;
        s->markOutputDirty();
        s->invalidateChildren();
        s->notifyDependents();
        // The returned path is dropped; the call is made so that the outline is worked out now and
        // not at its first use.
        s->outlinePath();
    }
}

// Stored both ways, so that linkedPartner and unlinkShape work from either end.
void LaserDocument::linkShapes(Shape *a, Shape *b)
{
    links.insert(a, b);
    links.insert(b, a);
}

Shape *LaserDocument::linkedPartner(Shape *shape) const
{
    return links.value(shape, nullptr);
}

void LaserDocument::unlinkShape(Shape *shape)
{
    const auto it = links.constFind(shape);
    if (it == links.constEnd() || !it.value())
        return;
    // The partner is copied out first, because removing the entry makes the iterator invalid.
    Shape *partner = it.value();
    links.remove(shape);
    links.remove(partner);
}

void LaserDocument::unlinkShapeTree(Shape *shape)
{
    if (!shape)
        return;
    // Only the used end of a link is looked for, but unlinkShape then clears both directions.
    // Groups are searched to their full depth.
    if (shape->hasState(ShapeState::usedByOther))
        unlinkShape(shape);
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            unlinkShapeTree(c);
    }
}

void LaserDocument::setSharedGeometry(bool on)
{
    shareGeometry = on;
    // Turning sharing on pools the paths already in the document; turning it off empties the pools
    // without visiting a shape.
    if (on) {
        poolPathData();
    } else {
        primPool.clear();
        vertexPool.clear();
    }
}

void LaserDocument::poolPathData()
{
    if (!shareGeometry)
        return;
    for (Shape *s : allShapes(false)) {
        if (s->kind() == ShapeKind::Path)
            static_cast<PathShape *>(s)->shareGeometry(*this);
        else if (s->kind() == ShapeKind::Text)
            static_cast<TextShape *>(s)->shareGeometry(*this);
        else if (s->kind() == ShapeKind::BarCode)
            sharePathGeometry(static_cast<BarCodeShape *>(s)->logoShape.get());
    }
}

void LaserDocument::adoptGeometry(Shape *shape)
{
    if (!shareGeometry)
        return;
    const auto adopt = [this](PathShape *path) {
        // Lists that name these pools already came through this document's reader or copier;
        // hashing them again would cost every load its time twice.
        if (path && (path->verts.pool != &vertexPool || path->prims.pool != &primPool))
            sharePathGeometry(path);
    };
    QList<Shape *> leaves{shape};
    if (shape->kind() == ShapeKind::Group)
        leaves = static_cast<GroupShape *>(shape)->leafShapes();
    for (Shape *s : std::as_const(leaves)) {
        if (s->kind() == ShapeKind::Path) {
            adopt(static_cast<PathShape *>(s));
        } else if (s->kind() == ShapeKind::Text) {
            auto *text = static_cast<TextShape *>(s);
            if (text->usesBackupPath)
                adopt(text->backupPath);
        } else if (s->kind() == ShapeKind::BarCode) {
            // Logos are written with sharing allowed, like the paths of the list.
            adopt(static_cast<BarCodeShape *>(s)->logoShape.get());
        }
    }
}

void LaserDocument::sharePathGeometry(PathShape *path)
{
    // Null is accepted because poolPathData passes a barcode's logo on without checking that there
    // is one.
    if (!shareGeometry || !path)
        return;
    SharedListPool::sharePath(*path, primPool, vertexPool);
}

void LaserDocument::clearIdMaps()
{
    shapeIds.clear();
    shapesById.clear();
    usedShapeIds.clear();
}

void LaserDocument::clearArrayMaps()
{
    arrayIds.clear();
    arraySources.clear();
}

void LaserDocument::setUsedShapeId(Shape *shape, int32_t id)
{
    usedShapeIds.insert(shape, id);
}

// Numbers only shapes that take part in a link, groups included, from 0 in list order. If just the
// second and fifth of five shapes are linked, they get 0 and 1. The maps filled while reading are
// cleared as well.
void LaserDocument::numberLinkedShapes()
{
    clearIdMaps();
    int32_t next = 0;
    for (Shape *s : allShapes(true)) {
        if (s->hasState(ShapeState::usedByOther) || s->hasState(ShapeState::hasPartner))
            shapeIds.insert(s, next++);
    }
}

// Arrays have a count of their own, separate from the shape ids, and arraySources is left as it
// is.
void LaserDocument::numberArrays()
{
    arrayIds.clear();
    int32_t next = 0;
    for (Shape *s : allShapes(false)) {
        if (s->kind() == ShapeKind::Array)
            arrayIds.insert(s, next++);
    }
}

// Must run after all shapes are read, since an id may name a shape that stands later in the file.
void LaserDocument::resolveIdLinks()
{
    for (auto it = usedShapeIds.constBegin(); it != usedShapeIds.constEnd(); ++it) {
        Shape *user = it.key();
        // Set before the lookup, so a shape whose id is unknown or its own keeps the state but
        // gets no partner pointer.
        user->setState(ShapeState::hasPartner, true);
        Shape *found = shapesById.value(it.value(), nullptr);
        if (found && found != user)
            tieToPartner(user, found);
    }
}

void LaserDocument::mirrorBackupPaths()
{
    if (!fileHasMirror)
        return;
    // The factor is -1 on an axis where the file and the view disagree. This must run before
    // applyFileMirror, which turns the file's flags to match the view and would leave nothing to
    // flip here.
    const float sx = fileMirrorX == DocumentPrefs::mirrorX() ? 1.0f : -1.0f;
    const float sy = fileMirrorY == DocumentPrefs::mirrorY() ? 1.0f : -1.0f;
    for (PathShape *path : std::as_const(backupPathsToMirror)) {
        for (int i = 0; i < path->vertCount(); ++i) {
            PathVertex &v = path->verts[i];
            // Both control points flip with the vertex, so the curve keeps its form as a mirror
            // image. The mirror line passes through the path's own origin, not through the centre
            // of the drawing.
            v.vx *= sx;
            v.c0x *= sx;
            v.c1x *= sx;
            v.vy *= sy;
            v.c0y *= sy;
            v.c1y *= sy;
        }
        path->markChanged();
    }
}

void LaserDocument::resolvePendingLinks(const QList<Shape *> &list)
{
    for (Shape *s : list) {
        if (s->kind() == ShapeKind::Group) {
            QList<Shape *> members;
            for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
                members.append(c);
            // Members are resolved before their group, to any depth.
            resolvePendingLinks(members);
        }
        // Shapes numbered in shapeIds are passed over; the rest take the partner that linkShapes
        // recorded.
        if (!s->hasState(ShapeState::hasPartner) || shapeIds.contains(s))
            continue;
        Shape *partner = linkedPartner(s);
        if (partner && partner != s)
            tieToPartner(s, partner);
    }
}

void LaserDocument::resolveArrays()
{
    // A damaged file may give two arrays one number; a shape feeds only one array.
    QSet<int32_t> given;
    for (auto it = arrayIds.constBegin(); it != arrayIds.constEnd(); ++it) {
        const auto src = arraySources.constFind(it.value());
        // An array whose number has no sources, or an empty list of them, stays as it is.
        if (src == arraySources.constEnd() || src->isEmpty() || given.contains(it.value()))
            continue;
        given.insert(it.value());
        // The cast is unchecked, so arrayIds must hold nothing but arrays.
        static_cast<ArrayShape *>(it.key())->addSources(*src);
    }
}

void LaserDocument::updateThumbnail()
{
    thumbnail.clear();
    QList<Shape *> top;
    // Only top-level shapes are handed over; groups go in as single entries.
    for (Shape *s = firstShape(); s; s = s->nextShape())
        top.append(s);
    ThumbnailRenderer renderer;
    renderer.setSize(kThumbnailSize, kThumbnailSize);
    renderer.setShapes(top);
    renderer.render(true, true);
    // The buffer writes straight into thumbnail, so the PNG bytes need no copying afterwards.
    QBuffer buffer(&thumbnail);
    buffer.open(QIODevice::WriteOnly);
    renderer.image.save(&buffer, "PNG");
}

// Mirrors the drawing about the centre of its joint bounds when the file was saved under other
// mirror flags than the view now has, so it stays where it was. Does nothing when the file carries
// no flags or they agree.
void LaserDocument::applyFileMirror()
{
    if (!fileHasMirror)
        return;
    const bool xDiffers = fileMirrorX != DocumentPrefs::mirrorX();
    const bool yDiffers = fileMirrorY != DocumentPrefs::mirrorY();
    if (!xDiffers && !yDiffers)
        return;
    const float sx = xDiffers ? -1.0f : 1.0f;
    const float sy = yDiffers ? -1.0f : 1.0f;

    Rect2 all;
    bool started = false;
    for (Shape *s = firstShape(); s; s = s->nextShape()) {
        if (!started)
            all = s->bounds();
        else
            all.unite(s->bounds());
        started = true;
    }
    // The centre is fixed before the first transform is changed, since moving shapes would shift
    // the bounds it comes from.
    const Point2 c = all.center();

    QList<ArrayShape *> arrays;
    for (Shape *s = firstShape(); s; s = s->nextShape()) {
        // Such a text keeps its transform, although its bounds have counted towards the centre.
        if (s->kind() == ShapeKind::Text && s->hasState(ShapeState::hasPartner))
            continue;
        // Each array is listed once however many sources it has; flipping its settings a second
        // time would undo the first.
        if (s->arrayOwner && !arrays.contains(s->arrayOwner))
            arrays.append(s->arrayOwner);
        Matrix2x3 m = s->transform;
        // Moves the centre to the origin, flips, and moves back: with the centre at x 100, a point
        // at 30 goes to -70, then 70, then 170.
        Matrix2x3::multiply(m, &m, Matrix2x3::fromTranslation({-c.x, -c.y}));
        Matrix2x3::multiply(m, &m, Matrix2x3(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f));
        Matrix2x3::multiply(m, &m, Matrix2x3::fromTranslation(c));
        s->setTransform(m);
    }
    for (ArrayShape *a : arrays) {
        // In a drawing mirrored in X the columns run the other way, and the sideways shift of the
        // rows changes sign with them; Y does the same to rows and column shift.
        if (xDiffers) {
            a->params.colReverseDir = !a->params.colReverseDir;
            a->params.rowShift = -a->params.rowShift;
        }
        if (yDiffers) {
            a->params.rowReverseDir = !a->params.rowReverseDir;
            a->params.colShift = -a->params.colShift;
        }
    }
    // The flags now agree with the view, so a second call returns early instead of mirroring back.
    if (xDiffers)
        fileMirrorX = !fileMirrorX;
    if (yDiffers)
        fileMirrorY = !fileMirrorY;
    modified = true;
}

QString LaserDocument::projectFolder() const
{
    if (filePath.isEmpty())
        return {};
    return QFileInfo(filePath).absolutePath();
}

void LaserDocument::setNotes(const QString &text)
{
    notes = text;
}

void LaserDocument::setShowNotesOnLoad(int32_t show)
{
    // The file holds a flag: any other number means on.
    notesShowOnLoad = show != 0 ? 1 : 0;
}

// Compares three dot-separated parts as numbers, so "1.10.0" is at least "1.9.5" and "1.7.03"
// equals "1.7.3". A suffix on the last part is ignored. Without exactly three parts on both sides
// the answer is false.
bool isVersionAtLeast(const QString &version, const QString &reference)
{
    const QStringList a = version.split(u'.');
    const QStringList b = reference.split(u'.');
    constexpr int kParts = 3;
    if (a.size() != kParts || b.size() != kParts)
        return false;
    for (int i = 0; i < kParts; ++i) {
        int64_t x = 0;
        int64_t y = 0;
        if (!versionPart(a.at(i), i == kParts - 1, x) || !versionPart(b.at(i), i == kParts - 1, y))
            return false;
        // The first differing part decides, and later parts are then not looked at.
        if (x != y)
            return x > y;
    }
    return true;
}

// When the number is unknown, out is left untouched.
bool findPendingLink(int32_t number, PendingLink &out)
{
    const auto it = pendingLinks().constFind(number);
    if (it == pendingLinks().constEnd())
        return false;
    out = it.value();
    return true;
}

void addPendingLink(const PendingLink &link)
{
    // The first record of a number is the one later shapes pair with.
    if (!pendingLinks().contains(link.number))
        pendingLinks().insert(link.number, link);
}

void clearPendingLinks()
{
    pendingLinks().clear();
}

// To be called before a shape is deleted, as the records hold bare pointers. A record goes when
// either of its ends is the shape.
void forgetPendingLinksOf(const Shape *shape)
{
    for (auto it = pendingLinks().begin(); it != pendingLinks().end();) {
        if (it->first == shape || it->second == shape)
            it = pendingLinks().erase(it);
        else
            ++it;
    }
}
