/*
 * Keeps a square grid of control points that are dragged one at a time, with the mirror partners
 * of the moved point following under Shift and Alt. press() grabs a point and saves the old
 * positions, move() and update() write the new position into the owner's live array and rebuild
 * the preview, and release() makes the mirrored positions permanent. While a drag runs, live holds
 * just the grabbed point's move; the partners' moves exist only in what applySymmetry() computes.
 * The caller records the edit when release() or reset() returns true.
 */
#include "ui/tools/ControlMesh.h"

#include "ui/prefs/AppPrefs.h"
#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "ui/tools/UITool.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPointCursor = 0;
constexpr int kIntersectionCursor = 1;
constexpr int kLineCursor = 2;

// Only nodes, edges and centres are worth snapping a mesh point to; Alt mirrors here, so it
// must not widen the snap radius as well.
constexpr SnapFlags kMeshSnapFlags = SnapFlag::NoControlPoints | SnapFlag::IgnoreAlt;

constexpr QColor kHandleColour(0, 128, 255, 192);
constexpr int kHandleHalf = 5;
constexpr int kHandleSize = 10;

float dragThresholdPx()
{
    return appGlobals.prefs ? appGlobals.prefs->DragSelThreshold : AppPrefs().DragSelThreshold;
}

bool objectSnapOn()
{
    return appGlobals.prefs && appGlobals.prefs->objSnapEnabled();
}

} // namespace

// Only the pointer to live is kept, so that array must hold side * side points and outlive the
// mesh; nothing is written to it before setBounds().
ControlMesh::ControlMesh(UITool *tool, Point2 *live, int side, const float *f)
    : basePoints(size_t(side * side)), oldPoints(size_t(side * side)), tool(tool), live(live), n(side),
      fractions(f, f + side)
{
}

namespace {

// The ends exactly, the inner points as a + (b - a) * f in single precision.
float between(float a, float b, float f)
{
    if (f == 0.0f)
        return a;
    if (f == 1.0f)
        return b;
    return a + (b - a) * f;
}

} // namespace

// With x 10, width 30 and fractions 0, 1/3, 2/3 and 1, the columns lie at 10, 20, 30 and 40. Any
// displacement already in live is overwritten.
void ControlMesh::setBounds(Rect2 b)
{
    bounds = b;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const Point2 p(between(b.x, b.x + b.width, fractions[size_t(c)]),
                           between(b.y, b.y + b.height, fractions[size_t(r)]));
            basePoints[size_t(r * n + c)] = p;
            live[r * n + c] = p;
        }
    }
}

int ControlMesh::pointAt(Point2 p) const
{
    int best = -1;
    float bestSquared = kFarSquared;
    for (int i = 0; i < count(); ++i) {
        const float dx = live[i].x - p.x;
        const float dy = live[i].y - p.y;
        const float d = dx * dx + dy * dy;
        if (d < bestSquared) {
            bestSquared = d;
            best = i;
        }
    }
    if (best < 0 || std::sqrt(bestSquared) / viewPixelSize > kHitRadiusPx)
        return -1;
    return best;
}

// The displacement is measured from the base mesh and a partner is set from its own base position,
// so whatever displacement it had before is replaced. On a 4 by 4 mesh with point 1 grabbed
// (column 1, row 0) and moved by (2, 1), Shift puts point 2 at its base plus (-2, 1), Alt puts
// point 13 at its base plus (2, -1), and both keys together also put point 14 at its base plus
// (-2, -1).
void ControlMesh::applySymmetry(Point2 *out) const
{
    std::copy_n(live, count(), out);
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    const bool mirrorX = mods & Qt::ShiftModifier;
    const bool mirrorY = mods & Qt::AltModifier;
    if (grabbed < 0 || (!mirrorX && !mirrorY))
        return;
    const int c = grabbed % n;
    const int r = grabbed / n;
    const int c2 = n - 1 - c;
    const int r2 = n - 1 - r;
    const Point2 d(live[grabbed].x - base(c, r).x, live[grabbed].y - base(c, r).y);
    if (mirrorX)
        out[r * n + c2] = Point2(base(c2, r).x - d.x, base(c2, r).y + d.y);
    if (mirrorY)
        out[r2 * n + c] = Point2(base(c, r2).x + d.x, base(c, r2).y - d.y);
    if (mirrorX && mirrorY)
        out[r2 * n + c2] = Point2(base(c2, r2).x - d.x, base(c2, r2).y - d.y);
}

void ControlMesh::shownPoints(Point2 *out) const
{
    if (dragging)
        applySymmetry(out);
    else
        std::copy_n(live, count(), out);
}

void ControlMesh::press(Point2 p)
{
    pressPoint = p;
    currentPoint = p;
    grabbed = pointAt(p);
    // Saved before update() writes to live, since the recorded edit needs the positions from
    // before the press.
    std::copy_n(live, count(), oldPoints.begin());
    if (grabbed >= 0) {
        tool->setToolCursor(kPointCursor);
        dragging = true;
        update();
    } else {
        tool->setToolCursor(ToolCursor::kArrowIndex);
        dragging = false;
    }
}

void ControlMesh::move(Point2 p)
{
    // With no drag running, pressPoint follows the pointer, because update() hit-tests that point
    // for the hover cursor.
    if (!dragging) {
        pressPoint = p;
        currentPoint = p;
    } else {
        // Only the first drag of the tool's life waits for the threshold, so a later small
        // correction moves the point from the first pixel.
        if (!moved) {
            const float dx = p.x - pressPoint.x;
            const float dy = p.y - pressPoint.y;
            if (dragThresholdPx() > std::sqrt(dx * dx + dy * dy) / viewPixelSize)
                return;
            moved = true;
        }
        currentPoint = p;
    }
    update();
}

void ControlMesh::update()
{
    if (!dragging || grabbed < 0) {
        tool->setToolCursor(pointAt(pressPoint) >= 0 ? kPointCursor : ToolCursor::kArrowIndex);
    } else {
        const bool ctrl = ToolKeyboard::modifiers() & Qt::ControlModifier;
        // Ctrl inverts whatever object snapping is set to.
        if (ctrl != objectSnapOn()) {
            tool->snap.clear();
            snapPoint(currentPoint, nullptr, -1, -1, &tool->snap, kMeshSnapFlags, true);
            switch (tool->snap.kind) {
            case SnapCenter:
            case SnapIntersection:
                tool->setToolCursor(kIntersectionCursor);
                break;
            case SnapNode:
                tool->setToolCursor(kPointCursor);
                break;
            case SnapOnEdge:
            case SnapMidpoint:
                tool->setToolCursor(kLineCursor);
                break;
            default:
                tool->setToolCursor(ToolCursor::kArrowIndex);
                break;
            }
        }
        live[grabbed] = currentPoint;
        if (rebuildPreview)
            rebuildPreview();
    }
    sendLaserEvent(LaserEventType::ViewChanged);
}

bool ControlMesh::release(Point2 p)
{
    if (!dragging)
        return false;
    // move() runs while dragging is still true so that the last position reaches live. grabbed is
    // cleared only after applySymmetry(), which without a grabbed point would copy the mesh
    // unmirrored.
    move(p);
    dragging = false;
    std::vector<Point2> mirrored(static_cast<size_t>(count()));
    applySymmetry(mirrored.data());
    std::copy(mirrored.begin(), mirrored.end(), live);
    grabbed = -1;
    return true;
}

bool ControlMesh::reset(Point2 p)
{
    pressPoint = p;
    currentPoint = p;
    std::copy_n(live, count(), oldPoints.begin());
    grabbed = pointAt(p);
    if (grabbed < 0)
        return false;
    // A point on its base has no displacement, so with Shift or Alt held its partners return to
    // their bases too.
    live[grabbed] = basePoints[size_t(grabbed)];
    std::vector<Point2> mirrored(static_cast<size_t>(count()));
    applySymmetry(mirrored.data());
    std::copy(mirrored.begin(), mirrored.end(), live);
    grabbed = -1;
    return true;
}

void ControlMesh::drawHandles(QPainter *painter, const QList<QPointF> &viewPoints)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(kHandleColour);
    // The int conversion drops the fraction: a centre at 100.7 gives a left edge of 95 and a
    // handle 10 px wide.
    for (const QPointF &v : viewPoints)
        painter->drawEllipse(QRect(int(v.x() - kHandleHalf), int(v.y() - kHandleHalf), kHandleSize, kHandleSize));
    painter->setBrush(Qt::NoBrush);
    painter->setPen(Qt::black);
}
