/*
 * Lets a press on a vertex of a selected outline set where that path's cut starts and which way it
 * runs, and lets a click elsewhere change the selection. The press does the vertex work at once
 * and leaves in pressResult whether it hit; the release reads that and goes on to the selection
 * only after a miss. Start and direction are written straight into the PathShape, while a change
 * of selection is pushed as an undo step. Drawing reads the same two fields back from the path, so
 * the overlay keeps no copy of them.
 */
#include "ui/tools/StartPointsTool.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoChangeSelection.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <cmath>

namespace {

// std::atan2 answers in radians, while QTransform::rotate takes degrees.
constexpr float kRadToDeg = 180.0f / 3.1415927410125732f;

// An alpha of 128 leaves the squares half transparent, so the outline stays visible beneath them.
constexpr QColor kCompoundPen(0, 0, 0, 128);
constexpr QColor kRunStartBrush(0, 128, 0, 128);
constexpr QColor kRunBreakBrush(128, 0, 0, 128);
constexpr QColor kCandidateBrush(64, 0, 0, 128);
constexpr QColor kChosenArrow(0, 90, 255);
constexpr QColor kAutomaticArrow(128, 128, 128);
constexpr int kArrowSize = 20;

// Gives an empty list while there is no selection object, so callers can loop over the result
// without a check of their own.
QList<Shape *> selectedShapes()
{
    return appGlobals.selection ? mainSelection().shapes : QList<Shape *>();
}

// An arrow pointing east, centred in its square image; drawn here so that the look needs no
// picture files.
const QImage &arrowImage(bool chosen)
{
    static const auto make = [](QColor colour) {
        QImage image(kArrowSize, kArrowSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.0));
        p.setBrush(colour);
        // With a side of 20 the shaft runs from x 3 to 11 and the head from there to its tip at
        // 19. The tip lies at y 10, on the middle line, so turning the image about its centre
        // keeps the arrow on the line through the vertex.
        const float s = float(kArrowSize);
        p.drawPolygon(QPolygonF{{s * 0.15, s * 0.35}, {s * 0.55, s * 0.35}, {s * 0.55, s * 0.15},
                                {s * 0.95, s * 0.5}, {s * 0.55, s * 0.85}, {s * 0.55, s * 0.65},
                                {s * 0.15, s * 0.65}});
        return image;
    };
    // Both images are painted on the first call and kept; draw turns copies of them.
    static const QImage chosenImage = make(kChosenArrow);
    static const QImage automaticImage = make(kAutomaticArrow);
    return chosen ? chosenImage : automaticImage;
}

// Where the arrow at vertex i points to, in the path's own coordinates.
Point2 arrowTarget(const PathShape &path, int i, bool closed)
{
    const int n = path.vertCount();
    const int primCount = path.primCount();
    const PathVertex &v = path.verts.at(i);
    // A curve leaves its vertex towards its control point, not towards the next vertex, so the
    // handle gives the true direction there. The modulo closes the ring: with 4 vertices, vertex 3
    // is followed by vertex 0.
    const auto forward = [&](int prim) {
        const bool curve = prim >= 0 && prim < primCount && path.prims.at(prim).isCubic();
        return curve ? v.c0() : path.vertexPos((i + 1) % n);
    };
    // Adding n before the modulo keeps the index from going negative: with 4 vertices, the one
    // before vertex 0 is (0 - 1 + 4) % 4 = 3.
    const auto backward = [&](int prim) {
        const bool curve = prim >= 0 && prim < primCount && path.prims.at(prim).isCubic();
        return curve ? v.c1() : path.vertexPos((i - 1 + n) % n);
    };
    // Running backwards from vertex i follows the primitive that ends there, number i - 1, or the
    // last one for vertex 0. An open path ignores Direction: vertex 0 can only lead forward, and
    // the far end only back along the last primitive.
    if (closed)
        return path.Direction == 1 ? backward(i == 0 ? primCount - 1 : i - 1) : forward(i);
    if (i == 0)
        return forward(0);
    return backward(primCount - 1);
}

// The centre is already in view coordinates, so a square keeps its size on screen at every zoom; a
// half of 4 gives a side of 8.
void drawSquare(QPainter *painter, QPointF v, int half)
{
    painter->drawRect(QRectF(v.x() - half, v.y() - half, 2 * half, 2 * half));
}

} // namespace

StartPointsTool::StartPointsTool(EditWindow *view) : UITool(view) {}

float StartPointsTool::nearestVertex(Point2 p, VertexHit &hit) const
{
    const float reach = kReachPx * viewPixelSize;
    // Squared distances are compared and the root is taken once at the end. Starting from the
    // squared reach makes the limit part of the same test: a vertex exactly at the reach is no
    // hit, and of two equally near ones the first found stays.
    float best = reach * reach;
    bool found = false;
    for (Shape *shape : selectedShapes()) {
        PathShape *path = shape->outlinePath();
        if (!path)
            continue;
        const Matrix2x3 world = shape->worldTransform();
        for (int i = 0; i < path->vertCount(); ++i) {
            const Point2 w = world.map(path->vertexPos(i));
            const float dx = w.x - p.x;
            const float dy = w.y - p.y;
            const float d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                hit.shape = shape;
                hit.vertex = i;
                found = true;
            }
        }
    }
    return found ? std::sqrt(best) : kNoVertex;
}

void StartPointsTool::mousePress(Point2 p)
{
    pressPoint = p;
    VertexHit hit;
    // kNoVertex is far larger than any reach, so finding nothing counts as a miss here too.
    if (nearestVertex(p, hit) > kReachPx * viewPixelSize) {
        pressResult = Missed;
        return;
    }
    PathShape *path = hit.shape->outlinePath();
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    const int before = path->StartV;
    const int beforeDirection = path->Direction;
    // Ctrl gives the start back to the automatic choice, whichever vertex was hit, and leaves
    // Direction as it was.
    if (mods & Qt::ControlModifier) {
        path->StartV = -1;
    } else if (path->isClosed() || path->isCompound()) {
        path->StartV = hit.vertex;
        path->Direction = (mods & Qt::ShiftModifier) ? 1 : 0;
    } else if (hit.vertex == 0 || hit.vertex == path->vertCount() - 1) {
        // An open run can only be cut from one of its ends.
        path->StartV = hit.vertex;
        // On an open run the chosen end alone settles the way it is cut, so Direction goes back to
        // 0.
        path->Direction = 0;
    }
    // The start is not an undo step, but it is part of what a save keeps.
    if ((path->StartV != before || path->Direction != beforeDirection) && appGlobals.document)
        appGlobals.document->modified = true;
    // Set even when the path stayed as it was, as on an inner vertex of an open run, so that the
    // release leaves the selection alone.
    pressResult = OnVertex;
    if (view)
        view->update();
}

void StartPointsTool::mouseRelease(Point2 p)
{
    releasePoint = p;
    if (pressResult == Missed)
        changeSelection(p);
    // Back to Idle, so a release without a press of its own changes nothing.
    pressResult = Idle;
}

void StartPointsTool::changeSelection(Point2 p)
{
    const float dx = p.x - pressPoint.x;
    const float dy = p.y - pressPoint.y;
    // Dividing by the pixel size makes the drag threshold independent of the zoom: 0.5 mm at 0.1
    // mm per pixel is a drag of 5 pixels.
    const float dragPx = std::sqrt(dx * dx + dy * dy) / viewPixelSize;
    const float threshold = appGlobals.prefs ? appGlobals.prefs->DragSelThreshold : AppPrefs().DragSelThreshold;
    // Stays empty after a drag, which then ends in one of the returns below and keeps the
    // selection.
    QList<Shape *> hits;
    if (dragPx < threshold && appGlobals.document)
        appGlobals.document->hitTestShapes(pressPoint, kReachPx * viewPixelSize, hits, false, true);

    const QList<Shape *> current = selectedShapes();
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    QList<Shape *> next;
    if (!shift && !ctrl) {
        if (current.isEmpty() && hits.isEmpty())
            return;
        if (current.size() == 1 && hits.size() == 1 && current.first() == hits.first())
            return;
        next = hits;
    } else {
        if (hits.isEmpty())
            return;
        next = current;
        // Shift adds the hits, Ctrl toggles each one and both together remove them. With A and B
        // selected and B and C hit, the results are A B C, A C and A.
        if (shift && !ctrl) {
            bool added = false;
            for (Shape *s : hits) {
                if (!next.contains(s)) {
                    next.append(s);
                    added = true;
                }
            }
            if (!added)
                return;
        } else if (ctrl && !shift) {
            for (Shape *s : hits) {
                if (next.contains(s))
                    next.removeAll(s);
                else
                    next.append(s);
            }
        } else {
            bool removed = false;
            // removeAll has to stand left of the ||; the other way round, the first removal would
            // short-circuit the rest and leave the later hits selected.
            for (Shape *s : hits)
                removed = next.removeAll(s) > 0 || removed;
            if (!removed)
                return;
        }
    }
    // Runs from the back so that a removal does not shift the entries still to be checked. It
    // covers the whole list, so a bitmap or group selected earlier drops out as well.
    for (int i = int(next.size()) - 1; i >= 0; --i) {
        const int kind = next.at(i)->kind();
        if (kind == ShapeKind::Bitmap || kind == ShapeKind::Group)
            next.removeAt(i);
    }
    // This tool never empties the selection: a click beside everything keeps it. Nor does
    // it record a step that would change nothing (a Shift-click on a group beside it).
    if (next.isEmpty() || next == current)
        return;
    appGlobals.undoStack.push(new UndoChangeSelection(next));
}

void StartPointsTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    for (Shape *shape : selectedShapes()) {
        if (!shape->bounds().intersects(visibleSceneRect))
            continue;
        PathShape *path = shape->outlinePath();
        if (!path)
            continue;
        const Matrix2x3 world = shape->worldTransform();
        const auto toView = [&](Point2 local) {
            const Point2 w = world.map(local);
            return sceneToView.map(QPointF(w.x, w.y));
        };
        const int n = path->vertCount();
        if (n == 0)
            continue;
        // An automatic start is drawn at vertex 0, with the grey arrow.
        const int start = path->StartV < 0 ? 0 : path->StartV;
        const bool closed = path->isClosed();

        if (path->isCompound()) {
            painter->setPen(kCompoundPen);
            const int primCount = path->primCount();
            int previousEnd = path->prims.at(primCount - 1).p1;
            for (int k = 0; k < primCount; ++k) {
                const PathPrimitive &prim = path->prims.at(k);
                // Marks where the primitives do not join up. For 0-1, 1-2 and 3-4 the start square
                // lands on vertex 0 and break squares on 2, 3 and 4.
                if (k == 0) {
                    painter->setBrush(kRunStartBrush);
                    drawSquare(painter, toView(path->vertexPos(prim.p0)), 4);
                } else if (prim.p0 != previousEnd) {
                    painter->setBrush(kRunBreakBrush);
                    drawSquare(painter, toView(path->vertexPos(prim.p0)), 4);
                }
                // The modulo compares the last primitive with the first, so a single closed loop
                // gets no break square.
                if (path->prims.at((k + 1) % primCount).p0 != prim.p1) {
                    painter->setBrush(kRunBreakBrush);
                    drawSquare(painter, toView(path->vertexPos(prim.p1)), 4);
                }
                previousEnd = prim.p1;
            }
            continue;
        }

        for (int i = 0; i < n; ++i) {
            const QPointF v = toView(path->vertexPos(i));
            // A stored start beyond the last vertex gets no arrow.
            if (i == start && start < n) {
                const QPointF t = toView(arrowTarget(*path, i, closed));
                // Taken from points already mapped to the view, so a flip in sceneToView is
                // included. With y growing downwards, a target straight below gives 90 degrees and
                // turns the arrow down.
                const float angle = std::atan2(float(t.y() - v.y()), float(t.x() - v.x())) * kRadToDeg;
                const QImage rotated = arrowImage(path->StartV >= 0)
                                           .transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
                // Turning enlarges the image, from 20 to about 28 pixels at 45 degrees, so it is
                // centred by its new size.
                painter->drawImage(QPoint(int(v.x()) - rotated.width() / 2, int(v.y()) - rotated.height() / 2), rotated);
            } else if (closed || i == 0 || i == n - 1) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(kCandidateBrush);
                drawSquare(painter, v, 3);
            }
        }
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(Qt::black);
}
