/*
 * Turns a shape into a path for measuring: a bar code becomes its bounding rectangle, and other
 * shapes with an outline go through convertToPath.
 */
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Rect2.h"

PathShape *Shape::flattenedOutline(float tolerance)
{
    if (kind() == ShapeKind::BarCode) {
        // Its bars and spaces are one solid block to anything measuring against it.
        const Rect2 r = bounds();
        // The new path is given no parent and is handed to the caller.
        auto *box = new PathShape;
        const Point2 corners[] = {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.top()}, {r.x, r.top()}};
        for (Point2 c : corners)
            box->verts.append(PathVertex::at(c));
        for (int i = 0; i < 4; ++i)
            box->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % 4});
        box->cutSetting = cutSetting;
        box->markChanged();
        return box;
    }
    // Groups end here, since their outlinePath answers null.
    if (!outlinePath())
        return nullptr;
    return convertToPath(tolerance, Matrix2x3::identity());
}
