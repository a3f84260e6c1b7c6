#pragma once
// What the taper warp tests share: a closed path added to the document, the vertices of a
// path in document coordinates, and the trapezoid the dialog must reach, worked out from the
// rule as written (the replaced edge picked by its coordinate, its ends centred on the middle
// line), independently of the dialog's own code.

#include "core/AppGlobals.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "support/PathBuilders.h"

#include <QList>

#include <array>

namespace testsupport {

inline PathShape *addPath(std::unique_ptr<PathShape> path)
{
    path->cutSetting = cutSettingAt(0, false);
    PathShape *raw = path.release();
    appGlobals.document->addShape(raw, true);
    return raw;
}

inline QList<Point2> documentVertices(const Shape *shape)
{
    QList<Point2> out;
    if (!shape || shape->kind() != ShapeKind::Path)
        return out;
    const auto *path = static_cast<const PathShape *>(shape);
    const Matrix2x3 world = path->worldTransform();
    for (int i = 0; i < path->vertCount(); ++i)
        out.append(world.map(path->vertexPos(i)));
    return out;
}

// orientation 0 Top, 1 Left, 2 Right; the corners in the order (x, y), (x, y + h), (x + w, y),
// (x + w, y + h).
inline std::array<Point2, 4> expectedTaper(const Rect2 &b, int orientation, float top, float bottom,
                                           float length, bool mirrorX, bool mirrorY)
{
    std::array<Point2, 4> c = {Point2{b.x, b.y}, Point2{b.x, b.y + b.height},
                               Point2{b.x + b.width, b.y}, Point2{b.x + b.width, b.y + b.height}};
    const bool vertical = orientation == 0;
    const float along = vertical ? b.height : b.width;
    const float across = vertical ? b.width : b.height;
    const float s = (along / length * (top / bottom - 1.0f) + 1.0f) * across;
    float edge = 0.0f;
    if (orientation == 0)
        edge = mirrorY ? b.y + b.height : b.y;
    else if (orientation == 1)
        edge = mirrorX ? b.x : b.x + b.width;
    else
        edge = mirrorX ? b.x + b.width : b.x;
    const float mid = vertical ? b.x + b.width / 2.0f : b.y + b.height / 2.0f;
    for (Point2 &p : c) {
        if ((vertical ? p.y : p.x) != edge)
            continue;
        float &slide = vertical ? p.x : p.y;
        const bool low = slide == (vertical ? b.x : b.y);
        slide = low ? mid - s / 2.0f : mid + s / 2.0f;
    }
    return c;
}

} // namespace testsupport
