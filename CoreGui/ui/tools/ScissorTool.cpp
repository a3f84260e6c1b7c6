/*
 * Lets the pointer choose part of an outline, or a whole shape, to remove with one click.
 * mouseMove finds the segment nearest the pointer and builds the stretch a trim would take out, a
 * press freezes that choice, and mouseRelease carries it out. targetShape and hasStretch carry the
 * choice between these steps and into draw: no target means nothing to do, a target without a
 * stretch means the whole shape goes, and otherwise trimTarget holds the cut.
 */
#include "ui/tools/ScissorTool.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/geometry/CubicBezier.h"
#include "core/geometry/CurveFlattening.h"
#include "core/geometry/Matrix2x3.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <QList>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>

namespace {

constexpr int kTrimCursor = 13;
// Zero asks the segment query for the shared handle size.
constexpr float kPickReachPx = 0.0f;
constexpr bool kSkipLocked = true;
// A stretch ending at or beyond this parameter of the outline's last primitive ends the outline.
constexpr float kOutlineEndParam = 0.999999f;
// A crossing this close to a primitive's end vertex (each coordinate, mm) lies on that vertex.
constexpr float kOnVertexTol = 1e-4f;
constexpr float kFlattenTolPx = 1.5f;
constexpr float kHighlightWidth = 3.0f;
constexpr double kCrossingDotDiameter = 6.0;
const QColor kHighlightColour(255, 0, 0, 96);
const QColor kCrossingColour(255, 0, 0, 128);
const QString kGroupedMessage = QStringLiteral("Indicated shape is grouped - Ungroup first to trim");

bool nearlyEqual(Point2 a, Point2 b)
{
    // The axes are compared separately, so the accepted area is a square around the vertex and not
    // a circle.
    return std::fabs(a.x - b.x) <= kOnVertexTol && std::fabs(a.y - b.y) <= kOnVertexTol;
}

// The part t0..t1 of one primitive of `path`, mapped by `toView` into view pixels.
void drawPrimitivePart(QPainter *painter, const PathShape &path, int primitive, float t0, float t1,
                       const QTransform &toView)
{
    // Mapping comes before flattening so that the flattening tolerance is measured in view pixels
    // and the curve looks equally smooth at every zoom.
    const auto map = [&](Point2 p) { return Point2::fromQPointF(toView.map(p.toQPointF())); };
    CubicBezier curve;
    if (!path.bezierAt(primitive, curve)) {
        const PathPrimitive &prim = path.prims.at(primitive);
        const Point2 a = path.vertexPos(prim.p0);
        const Point2 b = path.vertexPos(prim.p1);
        // Without a curve the part is found by linear interpolation: 0.25 to 0.75 of a line from
        // (0, 0) to (8, 0) runs from x = 2 to x = 6.
        painter->drawLine(map(a + (b - a) * t0).toQPointF(), map(a + (b - a) * t1).toQPointF());
        return;
    }
    CubicBezier part;
    curve.subCurve(t0, t1, &part);
    QList<Point2> points;
    flattenBezier(map(part.start), map(part.control1), map(part.control2), map(part.end), kFlattenTolPx, points);
    for (qsizetype i = 1; i < points.size(); ++i)
        painter->drawLine(points.at(i - 1).toQPointF(), points.at(i).toQPointF());
}

} // namespace

ScissorTool::ScissorTool(EditWindow *view) : UITool(view)
{
    trimTarget.tolerance = kTrimMargin;
}

ScissorTool::~ScissorTool()
{
    // The grouped-shape message and the trim cursor would otherwise outlive the tool.
    view->host().clearHighlitMessage();
    setArrowCursor();
}

void ScissorTool::mousePress(Point2 p)
{
    (void)p;
    pressed = true;
}

bool ScissorTool::dropTarget()
{
    // Read before the reset, so callers can skip the redraw when nothing was highlighted.
    const bool had = targetShape || hasStretch;
    trimTarget.clear();
    targetShape = nullptr;
    hasStretch = false;
    return had;
}

bool ScissorTool::stretchCoversWholeOutline() const
{
    const PathShape *outline = trimTarget.path;
    // With four primitives this needs a start at index 0, parameter 0, and an end at index 3,
    // parameter 0.999999 or more. No path means no.
    return outline && trimTarget.startRunIndex == 0 && trimTarget.tStart == 0.0f
           && trimTarget.endRunIndex == outline->primCount() - 1 && trimTarget.tEnd >= kOutlineEndParam;
}

void ScissorTool::mouseMove(Point2 p)
{
    if (pressed) {
        // The target chosen before the press is the one the release acts on.
        setArrowCursor();
        sendLaserEvent(LaserEventType::ViewChanged);
        return;
    }
    SegmentHit hit;
    const float distance = nearestDocumentSegment(p, hit, kPickReachPx, kSkipLocked);
    const float tolerance = appGlobals.prefs ? appGlobals.prefs->clickSelTolerance() : 0.0f;
    // The distance is in scene units and the tolerance in pixels: 0.5 units at 0.1 units per pixel
    // counts as 5 pixels. Without preferences the tolerance is 0, so only an exact hit is
    // accepted.
    if (!hit.shape || distance == kNoHitDistance || distance / viewPixelSize > tolerance) {
        setArrowCursor();
        view->host().clearHighlitMessage();
        if (!dropTarget())
            return;
        sendLaserEvent(LaserEventType::ViewChanged);
        return;
    }
    // A shape with a parent is refused as a target, and any earlier target is dropped so a click
    // here removes nothing.
    if (hit.shape->parent) {
        view->host().showHighlitMessage(kGroupedMessage, false);
        setArrowCursor();
        if (!dropTarget())
            return;
        sendLaserEvent(LaserEventType::ViewChanged);
        return;
    }
    setToolCursor(kTrimCursor);
    targetShape = hit.shape;
    // When no stretch can be built, the shape stays targeted and a click deletes it whole. A
    // stretch that covers the entire outline is handled the same way.
    hasStretch = trimTarget.build(hit.shape, hit.segment, hit.t);
    if (hasStretch && stretchCoversWholeOutline())
        hasStretch = false;
    sendLaserEvent(LaserEventType::ViewChanged);
}

void ScissorTool::mouseRelease(Point2 p)
{
    (void)p;
    if (targetShape) {
        if (hasStretch) {
            // Ctrl is read at the release, not at the press, so it can still be changed while the
            // button is down.
            const bool join = !ToolKeyboard::modifiers().testFlag(Qt::ControlModifier);
            trimTarget.update(join);
            trimTarget.clear();
        } else {
            appGlobals.undoStack.push(new UndoDeleteShapes(targetShape, true));
        }
        // The pointer is not kept past the edit, as the shape may no longer be in the document. A
        // second click does nothing until a pointer move picks a new target.
        targetShape = nullptr;
        hasStretch = false;
    }
    pressed = false;
}

void ScissorTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    if (!targetShape || targetShape->isHidden())
        return;
    // Outline points are local to the shape, so this single transform takes them all the way to
    // view pixels.
    const QTransform toView = Matrix2x3::combinedWith(targetShape->worldTransform(), sceneToView);
    painter->setPen(QPen(kHighlightColour, kHighlightWidth));
    painter->setBrush(Qt::NoBrush);

    if (!hasStretch) {
        const PathShape *outline = targetShape->outlinePath();
        if (!outline)
            return;
        for (int i = 0; i < outline->primCount(); ++i)
            drawPrimitivePart(painter, *outline, i, 0.0f, 1.0f, toView);
        return;
    }

    const PathShape &outline = *trimTarget.path;
    const QList<int> &run = trimTarget.run;
    const int startPos = trimTarget.startRunIndex;
    const int endPos = trimTarget.endRunIndex;
    const Matrix2x3 world = targetShape->worldTransform();
    const auto startVertex = [&](int prim) { return world.map(outline.vertexPos(outline.prims.at(prim).p0)); };
    const auto endVertex = [&](int prim) { return world.map(outline.vertexPos(outline.prims.at(prim).p1)); };
    // A crossing found exactly on a vertex may carry the neighbouring primitive's parameter;
    // the highlight must still reach that vertex.
    const float ts = nearlyEqual(trimTarget.startPoint, startVertex(run.at(startPos))) ? 0.0f : trimTarget.tStart;
    const float te = nearlyEqual(trimTarget.endPoint, endVertex(run.at(endPos))) ? 1.0f : trimTarget.tEnd;

    // From 0.2 to 0.6 on one primitive only that middle part is drawn. From 0.8 to 0.3 the stretch
    // runs the other way round: 0.8 to 1, every other primitive of the run, then 0 to 0.3.
    if (startPos == endPos && trimTarget.tStart < trimTarget.tEnd) {
        drawPrimitivePart(painter, outline, run.at(startPos), ts, te, toView);
    } else {
        // From the start crossing along the run, wrapping on a closed one, to the end crossing;
        // with both on one primitive the walk goes once around and meets it again.
        const int n = static_cast<int>(run.size());
        drawPrimitivePart(painter, outline, run.at(startPos), ts, 1.0f, toView);
        for (int pos = (startPos + 1) % n; pos != endPos; pos = (pos + 1) % n)
            drawPrimitivePart(painter, outline, run.at(pos), 0.0f, 1.0f, toView);
        drawPrimitivePart(painter, outline, run.at(endPos), 0.0f, te, toView);
    }

    painter->setPen(Qt::NoPen);
    painter->setBrush(kCrossingColour);
    constexpr double r = kCrossingDotDiameter * 0.5;
    // The crossing points are already in scene coordinates, so they take sceneToView; toView would
    // apply the shape's own transform a second time.
    painter->drawEllipse(sceneToView.map(trimTarget.startPoint.toQPointF()), r, r);
    painter->drawEllipse(sceneToView.map(trimTarget.endPoint.toQPointF()), r, r);
}
