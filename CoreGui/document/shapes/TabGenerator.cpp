/*
 * Spreads tabs evenly along a layer's flattened paths and keeps hand-placed tabs attached to an
 * outline that has changed. Reading a shape's tabs through tabPoints is what triggers the work: a
 * stale shape either starts a run over its whole layer or has its manual tabs re-snapped,
 * depending on its manual bit. The run measures pieces in world coordinates, while tab lists hold
 * points in the shape's own coordinates, so each position goes back through the inverse of the
 * owner's world transform. The outputDirty state links both sides: it asks for the work and is
 * cleared once the lists are current.
 */
#include "document/shapes/TabGenerator.h"

#include "core/geometry/CubicBezier.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeIterator.h"
#include "document/pathengine/PathTree.h"
#include "document/pathengine/PathWalker.h"
#include "document/pathengine/PathWalkerAlong.h"

#include <cmath>

namespace {

// A line's foot point may lie this far (as a fraction of the line) beyond either end and
// still take a manual tab: corners then keep tabs placed right at them.
constexpr float kSnapLineOvershoot = 0.075f;
// The re-snap distance for pieces split off a path: only tabs already on the piece stay.
constexpr float kSmallSnapDistance = 0.001f;
// Manual tabs are re-snapped within this many tab sizes.
constexpr float kSnapTabSizes = 4.0f;

Point2 walkerPosition(const PathWalker &walker)
{
    Point2 p;
    Point2 tangent;
    positionAndTangent(walker, &p, &tangent);
    return p;
}

constexpr uint8_t manualBitOf(bool second)
{
    return second ? ShapeState::tabsManual2 : ShapeState::tabsManual1;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TabGenerator::~TabGenerator()
{
    clearWork();
}

QList<Shape *> TabGenerator::layerShapes(const LaserDocument *document, Shape *asking)
{
    // A shape without a cut setting has no palette entry to look up, so it falls through to the
    // test on its own outline and kind.
    if (document && asking->cutSetting) {
        QList<Shape *> onLayer = document->shapesUsingCutSetting(asking->cutSetting->paletteEntry);
        if (!onLayer.isEmpty())
            return onLayer;
    }
    if (asking->outlinePath() || asking->kind() == ShapeKind::Group)
        return {asking};
    return {};
}

const TabParams &TabGenerator::selectedSet(const CutSetting &layer)
{
    return layer.secondTabSetSelected ? layer.tabs2 : layer.tabs;
}

void TabGenerator::clearWork()
{
    // The keys of owners are the pieces deleted here, so both containers have to be emptied
    // together.
    qDeleteAll(pieces);
    pieces.clear();
    owners.clear();
}

void TabGenerator::run()
{
    // With a layer, its selected tab set overwrites these fields; without one, the values the
    // caller put there are used. skipInner is not read from the layer here, so the caller sets it
    // before the run.
    if (setting) {
        const TabParams &set = selectedSet(*setting);
        useSpacing = set.tabsUseSpacing;
        spacing = set.tabSpacing;
        count = set.tabCount;
        countMax = set.tabCountMax;
        limitMax = set.limitMaxTabs;
    }
    // The old tabs go before the early return below, so a layer with a count or spacing of 0 ends
    // up with empty lists instead of outdated tabs. Clearing per piece would not do either,
    // because several pieces of one shape append to the same list.
    for (Shape *s : std::as_const(shapes))
        s->activeTabs().clear();
    // The negated comparison also stops a NaN spacing.
    if (useSpacing ? !(spacing > 0.0f) : count <= 0)
        return;

    clearWork();
    QList<Shape *> made;
    for (Shape *s : std::as_const(shapes)) {
        made.clear();
        s->appendSubpaths(made, DocumentPrefs::outputTolerance(), Matrix2x3::identity());
        for (Shape *piece : std::as_const(made)) {
            pieces.append(piece);
            owners.insert(piece, s);
        }
    }

    // The tree is built from the pieces of all shapes in the run together, so a piece can count as
    // inner because of a different shape's outline.
    PathTree tree;
    if (skipInner) {
        tree.logTiming = false;
        tree.markShapes = false;
        tree.build(pieces, false, false, true);
    }

    for (Shape *piece : std::as_const(pieces)) {
        if (piece->kind() == ShapeKind::Group)
            continue;
        if (skipInner) {
            // Everything below the top level is left out, however deep it lies; a piece the tree
            // has no node for keeps its tabs.
            const PathTreeNode *node = tree.nodeOf.value(piece);
            if (node && node->depth > 0)
                continue;
        }
        auto *path = static_cast<PathShape *>(piece);
        float d = 0.0f;
        float o = 0.0f;
        // A fixed count divides the length into equal parts and puts a tab in the middle of each.
        // Length 100 with count 4 gives d = 25 and o = 12.5, so tabs at 12.5, 37.5, 62.5 and 87.5.
        // A piece without length is skipped.
        if (!useSpacing) {
            const float length = static_cast<float>(path->length());
            d = length / static_cast<float>(count);
            o = d / 2.0f;
            if (!(d > 0.0f))
                continue;
        } else if (count > 1 || limitMax) {
            // Here count acts as a minimum and countMax as a maximum for what the spacing would
            // yield. Length 100 at spacing 30 gives n = 4: a count of 6 raises it to 6 tabs 16.7
            // apart, while a countMax of 3 lowers it to 3 tabs 33.3 apart. If both apply the
            // minimum wins, as it is tested first. Within the limits the spacing is used as it is,
            // starting at the path's start.
            const float length = static_cast<float>(path->length());
            const float n = std::ceil(length / spacing);
            float w = 0.0f;
            if (n < static_cast<float>(count))
                w = static_cast<float>(count);
            else if (limitMax && static_cast<float>(countMax) < n)
                w = static_cast<float>(countMax);
            if (w > 0.0f) {
                d = length / w;
                o = d / 2.0f;
                if (!(d > 0.0f))
                    continue;
            } else {
                d = spacing;
                o = 0.0f;
            }
        } else {
            d = spacing;
            o = 0.0f;
        }

        Shape *owner = owners.value(piece);
        const QList<Point2> tabs = tabsAlongPath(piece, d, o, owner->worldTransform().inverted());
        owner->activeTabs().append(tabs);
        // These tabs are automatic now, so the manual bit goes. Clearing outputDirty as well lets
        // the next tabPoints call on this shape return the list without repeating the run for the
        // layer.
        owner->setState(manualBitOf(owner->usesTabSet2()), false);
        owner->setState(ShapeState::outputDirty, false);
    }
}

QList<Point2> TabGenerator::tabsAlongPath(Shape *piece, float spacing, float offset, const Matrix2x3 &toLocal)
{
    QList<Point2> out;
    if (!piece || !piece->outlinePath())
        return out;
    PathWalker walker(piece);
    if (offset == 0.0f)
        out.append(toLocal.map(walkerPosition(walker)));
    // A step of zero would never reach the end.
    if (!(spacing > 0.0f))
        return out;
    // Only the first step uses the offset; each later one is a full spacing.
    float step = offset > 0.0f ? offset : spacing;
    for (;;) {
        const float walkedBefore = walker.walked;
        if (!advanceAlong(walker, step, false))
            break;
        // A step below the float resolution of the walk (a huge tab count, a spacing of
        // almost nothing) would place tabs on the same spot forever.
        if (!(walker.walked > walkedBefore))
            break;
        out.append(toLocal.map(walkerPosition(walker)));
        step = spacing;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The shape side of tabs.

QList<Point2> Shape::tabPoints(bool useBaseSet, bool force, const LaserDocument *document)
{
    // useBaseSet forces the first tab set even while the shape works with the second.
    const bool second = !useBaseSet && usesTabSet2();
    if (kind() == ShapeKind::Group) {
        ShapeIterator it(static_cast<GroupShape *>(this)->firstChild());
        // The children are asked only to bring their own lists up to date; what they return is
        // dropped.
        for (Shape *s = it.current(); s; s = it.next(true) ? it.current() : nullptr)
            s->tabPoints(useBaseSet, force, document);
    }
    if (cutSetting) {
        CutSetting &layer = *cutSetting;
        // force overrides switched-off tabs further down, but not this test for a layer without
        // line cutting.
        if (!layer.secondTabSetSelected && !layer.hasLine())
            return {};
        const TabParams &set = second ? layer.tabs2 : layer.tabs;
        const bool on = second ? set.tabsEnabled : layer.anySubLayerHasTabs();
        if (!on && !force)
            return {};
        const uint8_t bit = manualBitOf(second);
        // The shape's manual bit follows the layer's setting. A change marks the output dirty so
        // that the block below acts on it: switching to automatic regenerates the tabs, switching
        // to manual snaps the ones already there.
        if (hasState(bit) != set.manualTabs) {
            setState(bit, set.manualTabs);
            markOutputDirty();
        }
    }
    if (hasState(ShapeState::outputDirty) || (cutSetting && cutSetting->tabsChanged)) {
        if (!hasState(manualBitOf(second)))
            regenerateLayerTabs(document);
        else if (!tabs1.isEmpty())
            snapManualTabs(false, 0.0f);
        clearOutputDirty();
    }
    return second ? tabs2 : tabs1;
}

void Shape::regenerateLayerTabs(const LaserDocument *document)
{
    // The run takes in the whole layer although one shape asked, so the other shapes' lists are
    // rebuilt too. skipInner and shapes must be set before run.
    if (!cutSetting)
        return;
    TabGenerator generator(cutSetting);
    generator.skipInner = TabGenerator::selectedSet(*cutSetting).skipInnerTabs;
    generator.shapes = TabGenerator::layerShapes(document, this);
    generator.run();
}

// Moves p, given in the shape's own coordinates, onto the nearest primitive. Returns false and
// leaves p alone if nothing is closer than maxDistance; a primitive at exactly that distance does
// not count.
bool Shape::snapTabPoint(Point2 &p, float maxDistance)
{
    PathShape *outline = outlinePath();
    if (!outline || outline->prims.isEmpty())
        return false;
    const Matrix2x3 w = worldTransform();
    const Point2 q = w.map(p);
    int best = -1;
    float bestDistance = maxDistance;
    float bestT = 0.0f;
    const auto &prims = outline->prims.items;
    for (int i = 0; i < prims.size(); ++i) {
        const PathPrimitive &prim = prims[i];
        const PathVertex &s = outline->verts.at(prim.p0);
        const PathVertex &e = outline->verts.at(prim.p1);
        float t = 0.0f;
        float d = 0.0f;
        if (prim.isCubic()) {
            d = distanceToBezier(q, w.map(s.pos()), w.map(s.c0()), w.map(e.c1()), w.map(e.pos()), &t);
        } else {
            const Point2 a = w.map(s.pos());
            const Point2 b = w.map(e.pos());
            // A line without length has no direction to project on.
            if ((b - a).lengthSquared() == 0.0f)
                continue;
            d = projectOntoLine(q, a, b, &t);
            if (t < -kSnapLineOvershoot || t > 1.0f + kSnapLineOvershoot)
                continue;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            bestT = t;
        }
    }
    if (best < 0)
        return false;
    // Distances were compared in world coordinates, but the curve parameter is the same before and
    // after an affine map. Evaluating the untransformed vertices at bestT therefore gives the
    // local point without an inverse.
    const PathPrimitive &prim = prims[best];
    const PathVertex &s = outline->verts.at(prim.p0);
    const PathVertex &e = outline->verts.at(prim.p1);
    if (prim.isCubic())
        p = CubicBezier::pointAt(s.pos(), s.c0(), e.c1(), e.pos(), bestT);
    else
        p = s.pos() + (e.pos() - s.pos()) * bestT;
    return true;
}

void Shape::snapManualTabs(bool small, float maxDistance)
{
    if (!hasState(ShapeState::tabsManual1) || usesTabSet2())
        return;
    if (!hasState(ShapeState::outputDirty) && !(cutSetting && cutSetting->tabsChanged))
        return;
    // The layer is asked only for the tab size behind the default distance: a piece split off
    // a path without a layer must still keep only the tabs that lie on it.
    float distance = maxDistance;
    // small takes precedence over a distance passed in. A distance of 0 asks for the default, so a
    // tab size of 0.5 gives 2; without a layer there is no default and the tabs stay as they are.
    if (small)
        distance = kSmallSnapDistance;
    else if (distance == 0.0f && cutSetting)
        distance = cutSetting->tabs.tabSize * kSnapTabSizes;
    else if (distance == 0.0f)
        return;
    QList<Point2> kept;
    kept.reserve(tabs1.size());
    // p is a copy because snapTabPoint moves it. A tab that finds no primitive within the distance
    // is dropped from the list for good.
    for (Point2 p : std::as_const(tabs1))
        if (snapTabPoint(p, distance))
            kept.append(p);
    tabs1 = kept;
    clearOutputDirty();
}
