/*
 * Paints markers over the selected shapes and changes nothing in them. For each shape whose bounds
 * meet the visible scene rectangle, draw maps the outline's vertices through the shape's world
 * matrix and then the view transform. It marks the vertices first, then adds control arms for the
 * cubic primitives. Marker sizes are applied after the mapping, so zooming moves the markers but
 * does not scale them.
 */
#include "ui/tools/NodeHighlightTool.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"

#include <QPainter>
#include <QTransform>

namespace {

const QColor kSmoothFill(0, 64, 64, 128);
const QColor kCornerFill(128, 0, 0, 128);
const QColor kControlLine(64, 64, 255, 64);
const QColor kControlFill(0, 0, 0, 64);
constexpr float kNodeMarker = 4.0f;
constexpr float kControlMarker = 2.0f;

} // namespace

void NodeHighlightTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    ShapeSelection *selection = appGlobals.selection;
    if (!painter || !selection)
        return;
    painter->save();
    for (Shape *s : std::as_const(selection->shapes)) {
        if (!s || !s->bounds().intersects(visibleSceneRect))
            continue;
        PathShape *path = s->outlinePath();
        if (!path)
            continue;
        const Matrix2x3 world = s->worldTransform();
        const auto map = [&](Point2 local) { return sceneToView.map(world.map(local).toQPointF()); };
        const auto &verts = path->verts.items;
        painter->setPen(Qt::NoPen);
        for (const PathVertex &v : verts) {
            const QPointF c = map(v.pos());
            // The square is centred on the mapped vertex: one at (100, 50) gets a 4 by 4 box
            // starting at (98, 48).
            const QRectF r(c.x() - kNodeMarker / 2, c.y() - kNodeMarker / 2, kNodeMarker, kNodeMarker);
            painter->setBrush(v.sm ? kSmoothFill : kCornerFill);
            v.sm ? painter->drawEllipse(r) : painter->drawRect(r);
        }
        for (const PathPrimitive &prim : path->prims.items) {
            // Both indices are range-checked before they subscript verts, and only cubics have
            // control arms to show.
            if (!prim.isCubic() || prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= verts.size() || prim.p1 >= verts.size())
                continue;
            const QPointF ends[2] = {map(verts[prim.p0].pos()), map(verts[prim.p1].pos())};
            // A cubic leaves p0 by that vertex's c0 and reaches p1 by its c1, so the arms pair up
            // by index with ends.
            const QPointF controls[2] = {map(verts[prim.p0].c0()), map(verts[prim.p1].c1())};
            painter->setPen(QPen(kControlLine, 0));
            painter->setBrush(Qt::NoBrush);
            for (int i = 0; i < 2; ++i)
                painter->drawLine(ends[i], controls[i]);
            painter->setPen(Qt::NoPen);
            painter->setBrush(kControlFill);
            for (QPointF c : controls)
                painter->drawRect(QRectF(c.x() - kControlMarker / 2, c.y() - kControlMarker / 2, kControlMarker,
                                         kControlMarker));
        }
    }
    painter->restore();
}
