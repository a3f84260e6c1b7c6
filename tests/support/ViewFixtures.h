#pragma once
// Shapes and layers the design-view tests draw: a layer of its own colour and first pass
// type, and a closed circle of four cubics on four shared vertices.

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/BezierCircle.h"
#include "document/shapes/PathShape.h"

#include <QColor>

#include <cstdint>
#include <memory>

namespace testsupport {

inline std::unique_ptr<CutSetting> makeLayer(QColor colour, int32_t type, int index, int priority)
{
    auto layer = std::make_unique<CutSetting>();
    layer->paletteEntry->color = colour;
    layer->paletteEntry->index = index;
    layer->subLayers[0].type = type;
    layer->priority = priority;
    return layer;
}

// Counter-clockwise from (cx + r, cy), closed by index.
inline std::unique_ptr<PathShape> circle(float cx, float cy, float r)
{
    auto path = std::make_unique<PathShape>();
    const float k = kBezierCircleFactor * r;
    const Point2 ends[4] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
    // Unit tangent at each end, counter-clockwise.
    const Point2 along[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        PathVertex v = PathVertex::at(ends[i]);
        v.setC0(ends[i] + along[i] * k);
        v.setC1(ends[i] - along[i] * k);
        path->verts.append(v);
    }
    for (int i = 0; i < 4; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Cubic, i, (i + 1) % 4});
    path->markChanged();
    return path;
}

} // namespace testsupport
