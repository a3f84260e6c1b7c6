/*
 * Measures a dragged line or the path segment nearest the pointer, and draws whichever applies
 * over the view. Mouse moves do most of the work: during a drag they update the end point and the
 * dialog's line, otherwise they look up a segment and store its shape and index. Drawing reads
 * those two hover fields, and the release passes the shape on to the dialog. Press, move and
 * release each snap the pointer first unless Ctrl is held.
 */
#include "ui/tools/MeasureTool.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/geometry/CubicBezier.h"
#include "core/geometry/CurveFlattening.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "ui/dialogs/MeasureToolDialog.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <QList>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr SnapFlags kSnapFlags = SnapFlag::NoControlPoints;
// Zero asks the segment query for the shared handle size.
constexpr float kHoverReachPx = 0.0f;
// Curves of the hover outline are flattened to this chord error, in view pixels.
constexpr float kOutlineFlattenTolPx = 1.0f;
constexpr float kLinePenWidth = 2.0f;
constexpr float kOutlinePenWidth = 3.0f;
const QColor kMeasureColour(255, 0, 255, 192);
const QColor kOutlineColour(0, 255, 0, 96);

// Centres share a cursor with intersections, and a kind without a case of its own gets the arrow.
int cursorForSnap(int kind)
{
    switch (kind) {
    case SnapCenter:
    case SnapIntersection:
        return 1; // intersection
    case SnapNode:
        return 0; // point
    case SnapOnEdge:
        return 2; // line
    case SnapMidpoint:
        return 3; // line centre
    default:
        return ToolCursor::kArrowIndex;
    }
}

bool ctrlHeld()
{
    return ToolKeyboard::modifiers().testFlag(Qt::ControlModifier);
}

// Zero counts as positive, so the result is never 0 and scaling by it keeps the magnitude.
float signOf(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

} // namespace

MeasureTool::MeasureTool(EditWindow *view) : UITool(view) {}

Point2 MeasureTool::constrainAbout(Point2 start, Point2 p)
{
    // Each d value is 0 when v lies exactly on its direction and grows as v turns away. For v =
    // (10, 2), dH is about 2.2, dV 18.2 and dD 8, so the result is horizontal, (10, 0) from start.
    // A zero-length v makes all three 0, which passes none of the strict tests.
    const Point2 v = p - start;
    const float len = v.length();
    const float k = std::fabs(v.y) - std::fabs(v.x);
    const float dH = std::fabs(-k - len);
    const float dV = std::fabs(k - len);
    const float dD = std::fabs(k);
    if (dH < dV && dH < dD)
        return start + Point2(v.x, 0.0f);
    if (dV < dH && dV < dD)
        return start + Point2(0.0f, v.y);
    if (dD < dH && dD < dV) {
        // The longer component sets both, so (-10, 6) becomes (-10, 10).
        const float m = std::max(std::fabs(v.x), std::fabs(v.y));
        return start + Point2(m * signOf(v.x), m * signOf(v.y));
    }
    return p;
}

void MeasureTool::mousePress(Point2 p)
{
    if (!ctrlHeld())
        snapPoint(p, nullptr, -1, -1, nullptr, kSnapFlags, false);
    startPoint = endPoint = p;
    dragging = true;
}

void MeasureTool::mouseMove(Point2 p)
{
    if (!dialog)
        return;
    snap.clear();
    if (!ctrlHeld())
        snapPoint(p, nullptr, -1, -1, &snap, kSnapFlags, false);
    // Shift acts after snapping, so the constrained point may leave the snapped spot.
    if (ToolKeyboard::modifiers().testFlag(Qt::ShiftModifier))
        p = constrainAbout(startPoint, p);
    setToolCursor(cursorForSnap(snap.kind));
    if (dragging) {
        endPoint = p;
        dialog->setLine(startPoint, endPoint);
        sendLaserEvent(LaserEventType::ViewChanged);
        return;
    }
    SegmentHit hit;
    const float distance = nearestDocumentSegment(p, hit, kHoverReachPx, false);
    // A miss keeps the previous hover, so the last segment found stays highlighted.
    if (!hit.shape || distance == kNoHitDistance)
        return;
    // Without preferences the tolerance is 0, and only a pointer exactly on a segment counts.
    const float tolerance = appGlobals.prefs ? appGlobals.prefs->clickSelTolerance() : 0.0f;
    if (distance / viewPixelSize > tolerance)
        return;
    // The dialog and the view are updated only when the hovered segment changes.
    if (hit.shape == hoveredShape && hit.segment == hoveredSegment)
        return;
    hoveredShape = hit.shape;
    hoveredSegment = hit.segment;
    dialog->setSegment(hoveredShape, hoveredSegment);
    sendLaserEvent(LaserEventType::ViewChanged);
}

void MeasureTool::mouseRelease(Point2 p)
{
    dragging = false;
    if (!ctrlHeld())
        snapPoint(p, nullptr, -1, -1, nullptr, kSnapFlags, false);
    endPoint = p;
    // A drag leaves the hover fields alone, so this is the shape hovered before the press, or null
    // if there was none.
    if (dialog)
        dialog->setShape(hoveredShape);
}

void MeasureTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    if (dragging) {
        painter->setPen(QPen(kMeasureColour, kLinePenWidth));
        painter->drawLine(sceneToView.map(startPoint.toQPointF()), sceneToView.map(endPoint.toQPointF()));
        return;
    }
    if (!hoveredShape || hoveredShape->isHidden())
        return;
    PathShape *outline = hoveredShape->outlinePath();
    if (!outline)
        return;
    const Matrix2x3 world = hoveredShape->worldTransform();
    const auto toView = [&](Point2 local) {
        return Point2::fromQPointF(sceneToView.map(world.map(local).toQPointF()));
    };
    const QPen outlinePen(kOutlineColour, kOutlinePenWidth);
    const QPen segmentPen(kMeasureColour, kOutlinePenWidth);
    for (int i = 0; i < outline->primCount(); ++i) {
        painter->setPen(i == hoveredSegment ? segmentPen : outlinePen);
        const PathPrimitive &prim = outline->prims.at(i);
        CubicBezier b;
        if (!outline->bezierAt(i, b)) {
            painter->drawLine(toView(outline->vertexPos(prim.p0)).toQPointF(),
                              toView(outline->vertexPos(prim.p1)).toQPointF());
            continue;
        }
        QList<Point2> points;
        // The control points are mapped to the view before flattening, so the tolerance holds in
        // view pixels at any zoom.
        flattenBezier(toView(b.start), toView(b.control1), toView(b.control2), toView(b.end),
                      kOutlineFlattenTolPx, points);
        for (int j = 1; j < points.size(); ++j)
            painter->drawLine(points.at(j - 1).toQPointF(), points.at(j).toQPointF());
    }
}
