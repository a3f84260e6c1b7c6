// The node editing tool's overlay: node, control-point and selected-node markers, the
// constraint rays and the rubber band, in view pixels over the painted scene.

#include "ui/tools/NodeEditTool.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "ui/prefs/AppPrefs.h"

#include <QPainter>
#include <QTransform>

#include <array>
#include <cmath>

namespace {

// By the NodeCursorSize preference.
constexpr std::array<int32_t, 4> kMarkerSizes{3, 4, 5, 7};
// Used when there are no preferences or the stored index falls outside the table.
constexpr int32_t kDefaultMarkerSize = 3;
// In view pixels, since it is added to a point already mapped to the view.
constexpr float kRayLength = 2000.0f;

// An alpha of 128 lets the outline show through the markers. The Dark variants further down are
// chosen by the DarkBackground preference.
const QColor kSmoothFill(0, 64, 64, 128);
const QColor kCornerFill(64, 0, 0, 128);
const QColor kFirstClosedFill(0, 255, 0, 128);
const QColor kFirstOpenFill(0, 128, 0, 128);
const QColor kLastFill(0, 96, 0, 128);
const QColor kControlLine(0, 64, 255, 128);
const QColor kControlLineDark(0, 0, 192, 128);
const QColor kControlFill(0, 0, 128, 128);
const QColor kControlFillDark(0, 0, 96, 128);
const QColor kSelectedFill(255, 0, 0, 128);
const QColor kRayColour(64, 0, 255, 64);
const QColor kBandColour(255, 0, 0, 128);
const QColor kBandColourDark(255, 0, 0, 192);

void square(QPainter *painter, QPointF c, float half)
{
    painter->drawRect(QRectF(c.x() - half, c.y() - half, 2.0 * half, 2.0 * half));
}

void circle(QPainter *painter, QPointF c, float radius)
{
    painter->drawEllipse(c, radius, radius);
}

} // namespace

// The preference is an index into the table, not a size: 2 means a marker of 5. It is
// range-checked because a stored value may not fit the table.
int32_t NodeEditTool::nodeMarkerSize()
{
    const AppPrefs *prefs = appGlobals.prefs;
    if (prefs && prefs->NodeCursorSize >= 0 && prefs->NodeCursorSize < int(kMarkerSizes.size()))
        return kMarkerSizes[size_t(prefs->NodeCursorSize)];
    return kDefaultMarkerSize;
}

// Paints in layers: constraint rays, node markers, control points, the selected nodes over them,
// then the rubber band. Stale entries go first, because the later loops look up each entry's
// vertex without checking it again.
void NodeEditTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    dropStaleNodes();
    ShapeSelection *selection = appGlobals.selection;
    if (!painter || !selection)
        return;
    markerSize = nodeMarkerSize();
    const float e = float(markerSize);
    // End nodes are drawn larger than inner ones, by two thirds of the marker size rounded down: 3
    // becomes 5 and 7 becomes 11.
    const float bigE = e + std::floor(2.0f * e / 3.0f);
    const bool dark = appGlobals.prefs && appGlobals.prefs->DarkBackground;
    // Builds one function per shape, so the world transform is fetched once and not for every
    // vertex. The world matrix is copied into it, while sceneToView is held by reference and must
    // outlive it.
    const auto mapper = [&](Shape *s) {
        const Matrix2x3 world = s->worldTransform();
        return [world, &sceneToView](Point2 local) { return sceneToView.map(world.map(local).toQPointF()); };
    };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);

    // The rays start where refreshNodeDrag measures its constraint from: the node's saved position
    // when a lone control point is dragged, otherwise the anchor. The two choices must stay alike,
    // or the rays would not pass through the constrained point.
    if (buttonDown && constrained) {
        Point2 reference = anchor;
        if (nodeSelection.size() == 1 && !(nodeSelection.first().parts & NodeHit::Position)) {
            const NodeHit &only = nodeSelection.first();
            reference = only.shape->worldTransform().map({only.saved[0], only.saved[1]});
        }
        const QPointF r = sceneToView.map(reference.toQPointF());
        painter->setPen(QPen(kRayColour, 0));
        const float L = kRayLength;
        const QPointF offsets[8] = {{0, L}, {L, L}, {L, 0}, {L, -L}, {0, -L}, {-L, -L}, {-L, 0}, {-L, L}};
        for (QPointF o : offsets)
            painter->drawLine(r, r + o);
    }

    for (Shape *s : std::as_const(selection->shapes)) {
        // Hidden, locked and non-path shapes get no markers, and neither do shapes whose control
        // bounds lie outside the visible part of the scene.
        if (!isCandidatePath(s) || !s->controlBounds().intersects(visibleSceneRect))
            continue;
        PathShape *path = s->outlinePath();
        const auto map = mapper(s);
        const auto &verts = path->verts.items;
        const auto &prims = path->prims.items;
        // The ends come from the primitives, as vertex order need not follow the run. A path
        // without primitives gets -1 for both, which matches no vertex, so its nodes are drawn as
        // inner ones.
        const int first = prims.isEmpty() ? -1 : prims.first().p0;
        const int last = prims.isEmpty() ? -1 : prims.last().p1;
        const bool closed = s->isClosed();
        for (int i = 0; i < verts.size(); ++i) {
            const PathVertex &v = verts[i];
            const QPointF c = map(v.pos());
            const bool smooth = v.sm != 0;
            if (i == first || i == last) {
                // The first-node test comes first: a closed path's shared end shows as its start.
                const bool isFirst = i == first;
                painter->setPen(QPen(isFirst ? Qt::black : Qt::gray, 0));
                painter->setBrush(isFirst ? (closed ? kFirstClosedFill : kFirstOpenFill) : kLastFill);
                smooth ? circle(painter, c, bigE) : square(painter, c, bigE - 1.0f);
            } else {
                painter->setPen(Qt::NoPen);
                painter->setBrush(smooth ? kSmoothFill : kCornerFill);
                smooth ? circle(painter, c, e + 1.0f) : square(painter, c, e);
            }
        }
        // A curve uses the outgoing control point of its start and the incoming one of its end, so
        // just those two are drawn. One lying exactly on its node is skipped, as it would cover
        // the node's marker.
        for (const PathPrimitive &prim : prims) {
            if (!prim.isCubic() || prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= verts.size() || prim.p1 >= verts.size())
                continue;
            const QPointF a = map(verts[prim.p0].pos());
            const QPointF ca = map(verts[prim.p0].c0());
            const QPointF b = map(verts[prim.p1].pos());
            const QPointF cb = map(verts[prim.p1].c1());
            painter->setPen(QPen(dark ? kControlLineDark : kControlLine, 0));
            painter->setBrush(Qt::NoBrush);
            if (a != ca)
                painter->drawLine(a, ca);
            if (b != cb)
                painter->drawLine(b, cb);
            painter->setPen(Qt::NoPen);
            painter->setBrush(dark ? kControlFillDark : kControlFill);
            if (a != ca)
                square(painter, ca, e);
            if (b != cb)
                square(painter, cb, e);
        }
    }

    painter->setPen(Qt::NoPen);
    painter->setBrush(kSelectedFill);
    for (const NodeHit &entry : std::as_const(nodeSelection)) {
        const PathVertex &v = entry.shape->outlinePath()->verts.items[entry.vertex];
        const auto map = mapper(entry.shape);
        // Position is tested first because a whole-node entry carries that bit along with others;
        // the exact comparisons below are for entries holding a single control point.
        if (entry.parts & NodeHit::Position)
            v.sm ? circle(painter, map(v.pos()), e + 1.0f) : square(painter, map(v.pos()), e);
        else if (entry.parts == NodeHit::ControlOut)
            circle(painter, map(v.c0()), e);
        else if (entry.parts == NodeHit::ControlIn)
            circle(painter, map(v.c1()), e);
    }

    if (dragKind == DragRubberBand && buttonDown) {
        painter->setPen(QPen(dark ? kBandColourDark : kBandColour, 0));
        painter->setBrush(Qt::NoBrush);
        // A drag may run towards any corner and the view may be mirrored, so the rectangle is
        // normalized to a positive width and height.
        painter->drawRect(QRectF(sceneToView.map(anchor.toQPointF()), sceneToView.map(currentPoint.toQPointF())).normalized());
    }
    painter->restore();
}
