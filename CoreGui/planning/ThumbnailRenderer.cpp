#include "planning/ThumbnailRenderer.h"

#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void appendOutline(Shape *s, QPainterPath &out)
{
    if (s->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
            appendOutline(c, out);
        return;
    }
    PathShape *outline = s->outlinePath();
    if (!outline)
        return;
    const Matrix2x3 w = s->worldTransform();
    const int n = outline->primCount();
    int lastEnd = -1;
    for (int i = 0; i < n; ++i) {
        const PathPrimitive &p = outline->prims.at(i);
        if (p.p0 < 0 || p.p1 < 0 || p.p0 >= outline->vertCount() || p.p1 >= outline->vertCount())
            continue;
        const PathVertex &a = outline->verts.at(p.p0);
        const PathVertex &b = outline->verts.at(p.p1);
        const Point2 pa = w.map(a.pos());
        if (p.p0 != lastEnd)
            out.moveTo(pa.x, pa.y);
        const Point2 pb = w.map(b.pos());
        if (p.isCubic()) {
            const Point2 c0 = w.map(a.c0());
            const Point2 c1 = w.map(b.c1());
            out.cubicTo(c0.x, c0.y, c1.x, c1.y, pb.x, pb.y);
        } else {
            out.lineTo(pb.x, pb.y);
        }
        lastEnd = p.p1;
    }
}

} // namespace

void ThumbnailRenderer::setSize(int width, int height)
{
    m_image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
}

void ThumbnailRenderer::setShapes(const QList<Shape *> &shapes)
{
    m_shapes = shapes;
    m_hasBounds = false;
    for (Shape *s : shapes) {
        const Rect2 &b = s->bounds();
        if (!m_hasBounds)
            m_bounds = b;
        else
            m_bounds.unite(b);
        m_hasBounds = true;
    }
}

void ThumbnailRenderer::render(bool antialias, int mode)
{
    Q_UNUSED(mode)
    if (m_image.isNull())
        return;
    m_image.fill(Qt::white);
    if (!m_hasBounds)
        return;

    QPainterPath path;
    for (Shape *s : m_shapes)
        appendOutline(s, path);

    const double w = m_image.width();
    const double h = m_image.height();
    const double bw = std::max(double(m_bounds.width), 1e-6);
    const double bh = std::max(double(m_bounds.height), 1e-6);
    const double scale = std::min(w / bw, h / bh) * kFitMargin;
    const Point2 c = m_bounds.center();

    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    // Document y points up unless the view mirrors it; x runs right unless mirrored.
    const double sx = DocumentPrefs::mirrorX() ? -scale : scale;
    const double sy = DocumentPrefs::mirrorY() ? scale : -scale;
    QTransform t;
    t.translate(w * 0.5, h * 0.5);
    t.scale(sx, sy);
    t.translate(-c.x, -c.y);
    painter.setTransform(t);
    QPen pen(Qt::black);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawPath(path);
}
