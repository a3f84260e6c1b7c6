// The selection tool's handles: which stand around the selection, what lies under the
// pointer while the button is up, and the preview each handle kind turns a drag into.

#include "ui/tools/SelectTool.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/ModelShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoChangePolygonSides.h"
#include "document/undo/UndoChangeRectCornerRadius.h"
#include "document/undo/UndoChangeTextBend.h"
#include "document/undo/UndoMoveShapes.h"
#include "document/undo/UndoRotateModel.h"
#include "document/undo/UndoRotateShapes.h"
#include "document/undo/UndoScaleModel.h"
#include "document/undo/UndoScaleShapes.h"
#include "document/undo/UndoShearShapes.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The four rotate handle pictures, 32 x 32: plain, mirrored left-right, top-bottom and both.
// Rebuilt by every selection tool; GUI thread only.
std::array<QImage, 4> &rotateImages()
{
    // The pictures live inside the function so that they are made on first use, not at program
    // start. Until buildRotateImages has run, all four are null images.
    static std::array<QImage, 4> images;
    return images;
}

// The rotate cursors beyond the upper-left, upper-right, lower-left and lower-right corners,
// loaded once.
const QCursor &rotateCursor(int which)
{
    // Built on the first call because a QPixmap may only be made once the GUI application exists.
    // The hot spot (12, 12) is shared by all four, and hover relies on their order.
    static const std::array<QCursor, 4> cursors = {
        QCursor(QPixmap(QStringLiteral(":/res/icons/cursor-rotate-upperleft.png")), 12, 12),
        QCursor(QPixmap(QStringLiteral(":/res/icons/cursor-rotate-upperright.png")), 12, 12),
        QCursor(QPixmap(QStringLiteral(":/res/icons/cursor-rotate-lowerleft.png")), 12, 12),
        QCursor(QPixmap(QStringLiteral(":/res/icons/cursor-rotate-lowerright.png")), 12, 12),
    };
    // There is no range check, so which must be 0 to 3.
    return cursors[size_t(which)];
}

} // namespace

// Scales the one picture in the resource to 32 x 32 and derives the other three by mirroring.
// drawHandles picks them by index, so the order here and the numbers there must change together.
void SelectionTool::buildRotateImages()
{
    const QImage plain = QImage(QStringLiteral(":/res/icons/rotate-128.png"))
                             .scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::array<QImage, 4> &images = rotateImages();
    images[0] = plain;
    images[1] = plain.mirrored(true, false);
    images[2] = plain.mirrored(false, true);
    images[3] = plain.mirrored(true, true);
}

namespace {

// Constants ending in Px are screen pixels. They are multiplied by viewPixelSize wherever they
// meet scene coordinates, which keeps handles and pick distances the same size on screen at any
// zoom.
constexpr float kPi = 3.14159265f;
constexpr float kRadToDeg = 57.295776f;
constexpr float kMmPerInch = 25.4f;
constexpr float kInchPerMm = 0.03937008f;
constexpr float kScaleHandlePx = 10.0f;
constexpr float kModelScalePx = 28.0f;
constexpr float kRotateHandlePx = 18.0f;
constexpr float kModelRotatePx = 54.0f;
constexpr float kShearAlong = 0.75f;
constexpr float kShearNudgePx = 5.0f;
constexpr float kHandlePickPx = 8.0f;
constexpr float kFlatBox = 1e-5f;
constexpr float kNoScaleSide = 1e-4f;
// A factor this small would collapse the shapes into a line whose placement has no inverse.
constexpr float kMinScaleFactor = 1e-4f;
constexpr float kShearCentreTolX = 1e-5f;
constexpr float kShearCentreTolY = 1e-4f;
// The polygon handle moves by this angle for each side above kMinSides, so 20 sides put it 17
// steps, or a quarter turn, from the start. dragShapeHandle holds the inverse of this mapping as
// its own numbers, 17 and 3, so both places must agree.
constexpr float kSidesAngleStep = 0.09239978f; // pi / 34
constexpr int kMinSides = 3;
constexpr int kMaxSides = 20;
constexpr float kModelDragMmPerRadian = 10.0f;
constexpr float kGuideReachFactor = 1.5f;

// Falls back to a default-built set of preferences when the application has none, so callers need
// no null check.
AppPrefs &prefs()
{
    static AppPrefs fallback;
    return appGlobals.prefs ? *appGlobals.prefs : fallback;
}

// Unlike prefs(), this has no fallback: appGlobals.selection must be set before the tool is used.
ShapeSelection &mainSelection()
{
    return *appGlobals.selection;
}

// The length factor of the display units tells them apart: below 1 counts as inches. Scene
// coordinates are millimetres either way, and only the status text is converted.
bool inches()
{
    return appGlobals.displayUnits.lengthFactor < 1.0f;
}

// True when the snap landed on a hidden shape. Callers then set the kind to SnapNone, so the
// pointer is not pulled to something the user cannot see.
bool hiddenSnap(const SnapResult &s)
{
    return s.shape && s.shape->isHidden();
}

// Lifts a factor to at least kMinScaleFactor in size and keeps its sign, so a drag across the
// anchor still mirrors the shapes: -0.00002 becomes -0.0001, and exact zero becomes +0.0001.
float keepOffZero(float f)
{
    if (std::fabs(f) >= kMinScaleFactor)
        return f;
    return f < 0.0f ? -kMinScaleFactor : kMinScaleFactor;
}

// Brings an angle into the range above -180 up to and including 180: 270 becomes -90, and -180
// becomes 180.
float wrapDegrees(float a)
{
    while (a <= -180.0f)
        a += 360.0f;
    while (a > 180.0f)
        a -= 360.0f;
    return a;
}

} // namespace

// Builds the whole handle list anew from the selection's bounds, together with selectionBox and
// the status text. Positions are stored in scene units but contain pixel gaps taken at the current
// viewPixelSize, so the list goes stale when the zoom, the selection, the shapes or the handle
// preferences change. withShapeHandle controls only the rectangle and polygon handles; the text
// bend handle ignores it.
void SelectionTool::rebuildHandles(bool withShapeHandle)
{
    ShapeSelection &sel = mainSelection();
    handles.clear();
    // With nothing selected, the box and status are reset too, otherwise the last selection's
    // numbers would stay behind.
    if (sel.isEmpty()) {
        selectionBox = Rect2();
        status.clear();
        showStatus = false;
        return;
    }
    selectionBox = boundsOfShapes(sel.shapes);
    const Rect2 &b = selectionBox;
    if (inches()) {
        status = QStringLiteral("  Min (%1x, %2y) to Max (%3x, %4y)  %5 objects")
                     .arg(b.x * kInchPerMm, 0, 'f', 3)
                     .arg(b.y * kInchPerMm, 0, 'f', 3)
                     .arg(b.right() * kInchPerMm, 0, 'f', 3)
                     .arg(b.top() * kInchPerMm, 0, 'f', 3)
                     .arg(sel.size());
    } else {
        status = QStringLiteral("  Min (%1x, %2y) to Max (%3x, %4y)  %5 objects")
                     .arg(b.x, 0, 'f', 1)
                     .arg(b.y, 0, 'f', 1)
                     .arg(b.right(), 0, 'f', 1)
                     .arg(b.top(), 0, 'f', 1)
                     .arg(sel.size());
    }
    showStatus = true;

    AppPrefs &p = prefs();
    const bool moveSet = p.ShowMoveHandles;
    const bool rotateSet = p.ShowRotateHandles;
    const bool scaleSet = p.ShowScaleHandles;
    const bool shearSet = p.ShowShearHandles;
    // The model handles need a model that is selected alone.
    const bool modelSet = sel.size() == 1 && sel.shapes.first()->kind() == ShapeKind::Model;

    // The selection is frozen when each shape in it is locked or is text that follows a path. One
    // free shape is enough to get the normal handles.
    bool frozen = true;
    for (Shape *s : sel.shapes) {
        const bool onPath = s->kind() == ShapeKind::Text && static_cast<TextShape *>(s)->pathShape;
        if (!s->isLocked() && !onPath) {
            frozen = false;
            break;
        }
    }
    // A frozen selection gets four corner markers and nothing to drag. The shape handles further
    // down are skipped as well.
    if (frozen) {
        Point2 corners[4];
        b.corners(corners);
        for (Point2 c : corners)
            handles.append({c.x, c.y, HandleCornerMarker, 0});
        return;
    }

    const float px = viewPixelSize;
    // L and N are the scene directions that point to the right and to the top of the view. With
    // ViewMirrorX on, the box's low x side appears on the right, so L is -1.
    const int L = p.ViewMirrorX ? -1 : 1;
    const int N = p.ViewMirrorY ? -1 : 1;
    const Point2 c = b.center();
    const float w = b.width;
    const float h = b.height;
    // Walks a 3 x 3 grid over the box, i for y and j for x. The middle cell is the move handle and
    // the other eight are scale handles, each pushed 10 pixels outwards. A box from 0 to 100 at
    // 0.5 mm per pixel gets its outer handles at -5 and 105.
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const float hx = c.x + j * w / 2 + j * kScaleHandlePx * px;
            const float hy = c.y + i * h / 2 + i * kScaleHandlePx * px;
            if (i == 0 && j == 0) {
                if (moveSet)
                    handles.append({hx, hy, HandleMove, 0});
            } else if (scaleSet) {
                // For scale handles the position names the scene sides that the drag moves: one
                // bit for an edge handle, two for a corner.
                int pos = 0;
                if (j < 0)
                    pos |= HandleSide::MinX;
                if (j > 0)
                    pos |= HandleSide::MaxX;
                if (i < 0)
                    pos |= HandleSide::MinY;
                if (i > 0)
                    pos |= HandleSide::MaxY;
                // A side without length has nothing to scale, so handles that would stretch it are
                // dropped. A horizontal line with height 0 keeps only its left and right middle
                // handles.
                if (((pos & HandleSide::YBits) && std::fabs(h) < kFlatBox)
                    || ((pos & HandleSide::XBits) && std::fabs(w) < kFlatBox))
                    continue;
                handles.append({hx, hy, HandleScale, pos});
                // The model's own scale handles lie 28 pixels out, beyond the ordinary ones at 10,
                // so the two sets can be picked apart.
                if (modelSet)
                    handles.append({c.x + j * w / 2 + j * kModelScalePx * px,
                                    c.y + i * h / 2 + i * kModelScalePx * px, HandleModelScale, pos});
            }
            // This cell comes up once per pass, so the shear and model rotate handles are added a
            // single time.
            if (j == L && i == N) {
                if (shearSet) {
                    // The handle beside the high x side carries MinX and shears along y; the one
                    // above the high y side carries MinY and shears along x. Here the position
                    // only tells dragShear the direction and does not name the side the handle
                    // stands on.
                    if (std::fabs(w) >= kFlatBox)
                        handles.append({b.x + w + kScaleHandlePx * px, b.y + kShearAlong * h + kShearNudgePx * px,
                                        HandleShear, HandleSide::MinX});
                    if (std::fabs(h) >= kFlatBox)
                        handles.append({b.x + kShearAlong * w + kShearNudgePx * px, b.y + h + kScaleHandlePx * px,
                                        HandleShear, HandleSide::MinY});
                }
                if (modelSet) {
                    if (std::fabs(w) >= kFlatBox)
                        handles.append({b.x + w + kModelRotatePx * px, b.y + h / 2, HandleModelRotate,
                                        HandleSide::MinX});
                    if (std::fabs(h) >= kFlatBox)
                        handles.append({b.x + w / 2, b.y + h + kModelRotatePx * px, HandleModelRotate,
                                        HandleSide::MinY});
                }
            }
        }
    }
    if (rotateSet) {
        for (int i = -1; i <= 1; i += 2) {
            for (int j = -1; j <= 1; j += 2) {
                // Unlike scale handles, rotate positions name corners as seen in the view: 1 left,
                // 2 right, 4 top, 8 bottom. The mirror settings are already worked in, so 5 is the
                // upper-left corner on screen in any view, and hover and drawHandles can choose
                // cursor and picture from it directly.
                const int pos = (j == L ? 2 : 1) + (i == N ? 4 : 8);
                handles.append({c.x + j * w / 2 + j * kRotateHandlePx * px, c.y + i * h / 2 + i * kRotateHandlePx * px,
                                HandleRotate, pos});
            }
        }
    }
    if (sel.size() == 1) {
        Shape *s = sel.shapes.first();
        if (s->kind() == ShapeKind::Text) {
            auto *text = static_cast<TextShape *>(s);
            // The bend handle is kept in the text's own coordinates and has to go through the
            // world transform to reach the scene.
            if (text->bendAvailable) {
                const Point2 q = s->worldTransform().map(text->bendHandle);
                handles.append({q.x, q.y, HandleTextBend, 0});
            }
        } else if (withShapeHandle && s->kind() == ShapeKind::Rect) {
            auto *rect = static_cast<RectShape *>(s);
            const float R = rect->halfWidth;
            const float S = rect->halfHeight;
            const float Q = rect->cornerRadius;
            // The radius is capped by both half sides so that the handle stays on the rectangle's
            // outline. The sign picks the edge: with half sides 20 and 10, radius 4 puts the
            // handle at (16, 10) on the top edge, and -4 puts it at (20, 6) on the right edge.
            // dragShapeHandle reads the sign back in the same way.
            const float U = std::min({std::fabs(Q), R, S});
            const Point2 local = Q < 0.0f ? Point2(R, S - U) : Point2(R - U, S);
            const Point2 q = s->worldTransform().map(local);
            handles.append({q.x, q.y, HandleCornerRadius, 0});
        } else if (withShapeHandle && s->kind() == ShapeKind::Polygon) {
            auto *polygon = static_cast<PolygonShape *>(s);
            // The handle runs on a circle as wide as the larger half size. Its angle is measured
            // from the y axis towards the x axis: 3 sides give 0, and 6 sides give 3 steps, about
            // 16 degrees. flipForView is applied here and again when the drag is read.
            const float rho = std::max(polygon->halfWidth, polygon->halfHeight);
            const float a = float(polygon->sides - kMinSides) * kSidesAngleStep;
            const Point2 local = p.flipForView(Point2(rho * std::sin(a), rho * std::cos(a)));
            const Point2 q = s->worldTransform().map(local);
            handles.append({q.x, q.y, HandlePolygonSides, 0});
        }
    }
}

// Returns the index of the handle nearest to p, or -1 if none is closer than 8 pixels. The
// comparison is strict, so a handle exactly 8 pixels away is missed and the earlier of two equally
// near handles wins. At 0.25 mm per pixel the reach is 2 mm.
int SelectionTool::handleAt(Point2 p) const
{
    int best = -1;
    float bestDistance = kHandlePickPx * viewPixelSize;
    for (int i = 0; i < handles.size(); ++i) {
        const float d = std::hypot(handles[i].x - p.x, handles[i].y - p.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// With the button down the drag preview is renewed; otherwise only the cursor is chosen, and
// cursorIndex is used as its fallback.
void SelectionTool::update(int cursorIndex)
{
    if (pressed)
        dragUpdate();
    else
        hover(cursorIndex);
}

// Chooses the cursor for the position in pressPoint, which stands for the pointer while the button
// is up. A handle takes priority over a snap target, a snap target over the guide line edges, and
// cursorIndex is the last resort. The snap found here stays in the snap member.
void SelectionTool::hover(int cursorIndex)
{
    const int h = handleAt(pressPoint);
    if (h < 0) {
        snap.clear();
        snapPoint(pressPoint, nullptr, -1, -1, &snap, SnapFlag::NoControlPoints, false);
        if (hiddenSnap(snap))
            snap.kind = SnapNone;
        switch (snap.kind) {
        case SnapCenter:
        case SnapIntersection: setIntersectionCursor(); break;
        case SnapNode:
        case 3:
        case SnapControlOut:
        case SnapControlIn: setPointCursor(); break;
        case SnapOnEdge: setLineCursor(); break;
        case SnapMidpoint: setLineCenterCursor(); break;
        // Nothing to snap to: near the view's left or top edge the line cursor announces that a
        // press would pull a guide line. The test is made in view pixels, so it does not depend on
        // zoom or scroll.
        default: {
            const QPointF v = view->mapToView(pressPoint);
            if (v.x() < kGuideEdgePx || v.y() < kGuideEdgePx)
                setLineCursor();
            else
                setCursorIndex(cursorIndex);
        }
        }
        return;
    }
    const ToolHandle &t = handles[h];
    // Scale positions are scene sides, so mirroring a single axis swaps the two diagonals on
    // screen, while mirroring both cancels out. The diagonal cursors below depend on this.
    const bool mirrorsEqual = prefs().ViewMirrorX == prefs().ViewMirrorY;
    const int pos = t.position;
    switch (t.kind) {
    case HandleMove: view->setCursor(Qt::SizeAllCursor); break;
    case HandleScale:
        if ((pos & HandleSide::YBits) == 0)
            view->setCursor(Qt::SizeHorCursor);
        else if ((pos & HandleSide::XBits) == 0)
            view->setCursor(Qt::SizeVerCursor);
        else if (pos == 5 || pos == 10)
            view->setCursor(mirrorsEqual ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        else
            view->setCursor(mirrorsEqual ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
        break;
    case HandleRotate:
        if (pos == 5)
            view->setCursor(rotateCursor(0));
        else if (pos == 6)
            view->setCursor(rotateCursor(1));
        else if (pos == 9)
            view->setCursor(rotateCursor(2));
        else if (pos == 10)
            view->setCursor(rotateCursor(3));
        break;
    case HandleCornerRadius:
    case HandlePolygonSides: view->setCursor(rotateCursor(1)); break;
    case HandleShear:
        if (pos == HandleSide::MinX)
            view->setCursor(Qt::SizeVerCursor);
        else if (pos == HandleSide::MinY)
            view->setCursor(Qt::SizeHorCursor);
        break;
    case HandleTextBend: setToolCursor(8); break;
    case HandleModelRotate:
        if (pos == HandleSide::MinY)
            view->setCursor(Qt::SizeHorCursor);
        else if (pos == HandleSide::MinX)
            view->setCursor(Qt::SizeVerCursor);
        break;
    default: break;
    }
}

// Rebuilds the preview for the current pointer. dragMode holds either a DragMode value or the kind
// of the grabbed handle, so the two sets of numbers must stay distinct. DragSelect and DragIdle
// have no preview here and fall through to the default.
void SelectionTool::dragUpdate()
{
    constrained = false;
    // The previous preview is taken back before a new one is made. Each edit is measured from the
    // press, so without this step the offsets, factors and angles of successive moves would pile
    // up.
    if (pendingEdit) {
        pendingEdit->undo();
        pendingEdit.reset();
    }
    if (hintShown) {
        view->host().clearHighlitMessage();
        hintShown = false;
    }
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    switch (dragMode) {
    case DragGuideLine: dragGuideLine(mods); break;
    case HandleMove: dragMove(mods); break;
    case HandleScale: dragScale(mods); break;
    case HandleRotate: dragRotate(mods); break;
    case HandleShear: dragShear(); break;
    case HandleTextBend:
    case HandleCornerRadius:
    case HandlePolygonSides: dragShapeHandle(); break;
    case HandleModelScale:
    case HandleModelRotate: dragModel(mods); break;
    default: break;
    }
}

// Snaps the guide line being pulled by overwriting currentPoint; without a hit the pointer
// position stays as it is.
void SelectionTool::dragGuideLine(Qt::KeyboardModifiers mods)
{
    // Ctrl inverts the object snap preference: snapping goes ahead when exactly one of the two is
    // on.
    if (bool(mods & Qt::ControlModifier) == prefs().objSnapEnabled())
        return;
    Point2 q = currentPoint;
    snap.clear();
    snapPointWith(q, true, prefs().gridSnapEnabled(), nullptr, -1, -1, &snap, SnapFlag::NoControlPoints, false);
    if (hiddenSnap(snap))
        snap.kind = SnapNone;
    if (snap.kind != SnapNone)
        currentPoint = Point2(snap.x, snap.y);
}

// Moves the selection by the distance from pressPoint to the pointer. Shift limits the direction
// and bypasses snapping and alignment guides; otherwise Ctrl inverts the snap preference, and Alt
// adds the guides while snapping is active.
void SelectionTool::dragMove(Qt::KeyboardModifiers mods)
{
    Point2 offset(currentPoint.x - pressPoint.x, currentPoint.y - pressPoint.y);
    if (mods & Qt::ShiftModifier) {
        offset = constrainTo45(offset);
        constrained = true;
    } else if (bool(mods & Qt::ControlModifier) != prefs().objSnapEnabled()) {
        // Once the drag exceeds the click tolerance, pressPoint moves, one time only, onto the
        // shape point that was under the press. From then on that point lands exactly on a target:
        // after a press 0.3 mm beside a node, the node itself meets the target, not a spot 0.3 mm
        // away. A grid hit is left out because it is no point of the shape.
        if (!pressSnapApplied
            && std::hypot(offset.x, offset.y) / viewPixelSize >= prefs().clickSelTolerance()) {
            if (pressSnap.kind != SnapNone && pressSnap.kind != SnapGrid)
                pressPoint = Point2(pressSnap.x, pressSnap.y);
            pressSnapApplied = true;
        }
        snap.clear();
        Point2 pointer = currentPoint;
        // If the press was not on a snap point there is nothing to bring onto a target, so only
        // the alignment guides can still adjust the move.
        if (pressSnap.kind != SnapNone) {
            Point2 q = currentPoint;
            snapPointWith(q, true, prefs().gridSnapEnabled(), pressSnap.shape, -1, -1, &snap,
                          SnapFlag::NoControlPoints, true);
            if (hiddenSnap(snap))
                snap.kind = SnapNone;
        }
        Point2 guided = pointer;
        updateMoveGuides(bool(mods & Qt::AltModifier), &snap, offset, guided);
        switch (snap.kind) {
        case SnapCenter:
        case SnapIntersection: setIntersectionCursor(); break;
        case SnapNode:
        case 3: setPointCursor(); break;
        case SnapOnEdge: setLineCursor(); break;
        case SnapMidpoint: setLineCenterCursor(); break;
        default: setArrowCursor(); break;
        }
        if (snap.kind != SnapNone)
            pointer = Point2(snap.x, snap.y);
        // A guide fixes one axis and must come after the snap, whose value it replaces on that
        // axis. The other axis keeps the snapped or free position.
        if (guidesVisible) {
            if (showHorizontalGuide)
                pointer.y = snap.y;
            if (showVerticalGuide)
                pointer.x = snap.x;
        }
        // The offset is worked out again because both pressPoint and the pointer may have changed
        // since the top.
        offset = Point2(pointer.x - pressPoint.x, pointer.y - pressPoint.y);
    }
    if (inches())
        status = QStringLiteral("%1x, %2y").arg(offset.x / kMmPerInch, 0, 'f', 2).arg(offset.y / kMmPerInch, 0, 'f', 2);
    else
        status = QStringLiteral("%1x, %2y").arg(offset.x, 0, 'f', 1).arg(offset.y, 0, 'f', 1);
    showStatus = true;
    pendingEdit = std::make_unique<UndoMoveShapes>(mainSelection().shapes, offset);
}

// Compares low side, centre and high side of the box with the same three lines of each visible,
// unselected shape, separately for x and y, and keeps the nearest pair per axis. The pointer has
// no influence. Nothing is found without a document, with snapping switched off or with a snap
// distance of 0.
void findMoveAlignment(Point2 pointer, const Rect2 &box, SnapResult &out)
{
    (void)pointer;
    LaserDocument *document = appGlobals.document;
    AppPrefs &p = prefs();
    if (!document || p.objSnapDistance() == 0.0f || !p.objSnapEnabled())
        return;
    // Guides reach half as far again as object snapping: a distance of 10 pixels at 0.1 mm per
    // pixel gives 1.5 mm.
    const float tolerance = p.objSnapDistance() * viewPixelSize * kGuideReachFactor;
    struct Best
    {
        float distance = 1e26f;
        float value = 0.0f;
        int shapeBits = 0;
        int boxBits = 0;
    } bx, by;
    using A = UIToolWithGuides;
    const float boxX[3] = {box.x, box.center().x, box.right()};
    const float boxY[3] = {box.y, box.center().y, box.top()};
    const int boxXBits[3] = {A::AlignMinX, A::AlignCentreX, A::AlignMaxX};
    const int boxYBits[3] = {A::AlignMinY, A::AlignCentreY, A::AlignMaxY};
    for (Shape *s = document->firstShape(); s; s = static_cast<Shape *>(s->next)) {
        if (s->isSelected() || s->isHidden())
            continue;
        const Rect2 r = s->bounds();
        // The centre comes first, and a later line must be strictly nearer to replace it, so on a
        // tie the shape's centre wins over its sides.
        const float sx[3] = {r.center().x, r.x, r.right()};
        const int sxBits[3] = {A::AlignCentreX, A::AlignMinX, A::AlignMaxX};
        const float sy[3] = {r.center().y, r.y, r.top()};
        const int syBits[3] = {A::AlignCentreY, A::AlignMinY, A::AlignMaxY};
        for (int side = 0; side < 3; ++side) {
            for (int k = 0; k < 3; ++k) {
                const float dx = std::fabs(boxX[side] - sx[k]);
                if (dx < tolerance && dx < bx.distance)
                    bx = {dx, sx[k], sxBits[k], boxXBits[side]};
            }
            for (int k = 0; k < 3; ++k) {
                const float dy = std::fabs(boxY[side] - sy[k]);
                if (dy < tolerance && dy < by.distance)
                    by = {dy, sy[k], syBits[k], boxYBits[side]};
            }
        }
    }
    // An axis without a hit still has its starting distance of 1e26, so anything below 1e25 is a
    // real match.
    const bool xHit = bx.distance < 1e25f;
    const bool yHit = by.distance < 1e25f;
    if (!xHit && !yHit)
        return;
    // The kind tells which coordinates count: SnapGuideH means only y is valid, SnapGuideV only x.
    // The unused one is left at 0.
    out.kind = xHit && yHit ? SnapGuideHV : (yHit ? SnapGuideH : SnapGuideV);
    out.x = bx.value;
    out.y = by.value;
    // Packs both sides of the match into one number: the low four bits hold the lines of the other
    // shape, the next four those of the moved box. updateMoveGuides unpacks it.
    out.secondIndex = (bx.shapeBits | by.shapeBits) + 16 * (bx.boxBits | by.boxBits);
    out.distance = std::min(bx.distance, by.distance);
}

// Looks for an alignment of the moved selection and, if it beats the snap already in current,
// stores the guide and writes the adjusted pointer position into current. The kind in current is
// left alone, so dragMove must check guidesVisible as well.
void SelectionTool::updateMoveGuides(bool enable, SnapResult *current, Point2 offset, Point2 &pointer)
{
    const bool wasVisible = guidesVisible;
    const float oldX = guideX;
    const float oldY = guideY;
    const int oldAlign = guideAlign;
    if (!enable) {
        guidesVisible = false;
    } else {
        // Adding the offset is right only because dragUpdate has already taken back the last
        // preview; with the preview still applied, the move would count twice.
        Rect2 moved = boundsOfShapes(mainSelection().shapes);
        moved.x += offset.x;
        moved.y += offset.y;
        SnapResult found;
        found.clear();
        findMoveAlignment(pointer, moved, found);
        guidesVisible = false;
        if (found.kind != SnapNone) {
            const float snapDistance = std::hypot(current->x - pointer.x, current->y - pointer.y);
            // The guide wins over no snap, over a grid snap, and over an object snap that lies
            // farther from the pointer than the guide lies from the box.
            if (current->kind == SnapNone || current->kind == SnapGrid || snapDistance > found.distance) {
                guidesVisible = true;
                showHorizontalGuide = found.kind == SnapGuideH || found.kind == SnapGuideHV;
                showVerticalGuide = found.kind == SnapGuideV || found.kind == SnapGuideHV;
                guideX = found.x;
                guideY = found.y;
                guideAlign = found.secondIndex & 15;
                // Each axis takes two bits, used as an index into the tables: 1 low side, 2
                // centre, 3 high side, 0 no match. With boxBits 9, x gives 1, the low side, and y
                // gives 2, the centre.
                const int boxBits = (found.secondIndex >> 4) & 15;
                const float boxX[4] = {0.0f, moved.x, moved.center().x, moved.right()};
                const float boxY[4] = {0.0f, moved.y, moved.center().y, moved.top()};
                const float bx = boxX[boxBits & 3];
                const float by = boxY[(boxBits >> 2) & 3];
                // Without a snap, current has no usable position, so it starts from the pointer;
                // an axis without a guide then stays where the pointer is.
                if (current->kind == SnapNone) {
                    current->x = pointer.x;
                    current->y = pointer.y;
                }
                // Shifts the pointer by what the box line still lacks to the guide. With the line
                // at 48, the guide at 50 and the pointer at 30, x becomes 32.
                if (showVerticalGuide)
                    current->x = pointer.x - (bx - guideX);
                if (showHorizontalGuide)
                    current->y = pointer.y - (by - guideY);
            }
        }
    }
    // Asks for a redraw only when the guides really changed, not on every mouse move.
    if (wasVisible != guidesVisible || oldX != guideX || oldY != guideY || oldAlign != guideAlign)
        viewChangedPending = true;
}

// Turns the pointer's travel into factors about a fixed point. Shift lets a corner stretch freely,
// Ctrl scales about the centre, and Alt turns on the guides. Sizes come from pressBox, the box at
// the press, so they do not drift during the drag.
void SelectionTool::dragScale(Qt::KeyboardModifiers mods)
{
    // updateGuides needs a snap result to work on, but only the guide members are read afterwards.
    SnapResult scratch;
    scratch.clear();
    updateGuides(bool(mods & Qt::AltModifier), true, &scratch, currentPoint);
    const Rect2 &b = pressBox;
    const int pos = activeHandle.position;
    Point2 A;
    Point2 C;
    // A is the point that stays put and C the corner opposite it, so C - A is the signed size
    // before the drag. For position 5, A is (x, top) and C is (right, y).
    switch (pos) {
    case 2:
    case 4:
    case 6: A = {b.x + b.width, b.y + b.height}; C = {b.x, b.y}; break;
    case 5: A = {b.x, b.y + b.height}; C = {b.x + b.width, b.y}; break;
    case 10: A = {b.x + b.width, b.y}; C = {b.x, b.y + b.height}; break;
    default: A = {b.x, b.y}; C = {b.x + b.width, b.y + b.height}; break;
    }
    // With Ctrl, C - A covers only half the box, so the same travel counts double: pulling the
    // high x side of a 100 mm box by 10 mm gives 110/100 = 1.1 normally, but 60/50 = 1.2 about the
    // centre.
    if (mods & Qt::ControlModifier)
        A = b.center();
    Point2 cur = currentPoint;
    if (guidesVisible) {
        // Scale handles stand 10 pixels outside the box, so on a guided axis this gap is added,
        // pointing away from the anchor, and the grab offset is taken off.
        const float inside = kScaleHandlePx * viewPixelSize;
        if (showHorizontalGuide)
            cur.y = cur.y - grabOffset.y + (A.y < guideY ? inside : -inside);
        if (showVerticalGuide)
            cur.x = cur.x - grabOffset.x + (A.x < guideX ? inside : -inside);
    }
    const float oldDx = C.x - A.x;
    const float oldDy = C.y - A.y;
    // An axis the handle does not control keeps its old size, and its factor comes out as 1.
    const float newDx = (cur.x - pressPoint.x) * ((pos & HandleSide::XBits) ? 1.0f : 0.0f) + oldDx;
    const float newDy = (cur.y - pressPoint.y) * ((pos & HandleSide::YBits) ? 1.0f : 0.0f) + oldDy;
    // A box that is flat on this axis would lead to a division by almost zero, so the factor stays
    // 1.
    float sx = std::fabs(oldDx) <= kNoScaleSide ? 1.0f : newDx / oldDx;
    float sy = std::fabs(oldDy) <= kNoScaleSide ? 1.0f : newDy / oldDy;
    const bool corner = pos == 5 || pos == 6 || pos == 9 || pos == 10;
    // Without Shift a corner keeps the proportions: the larger factor applies to both axes, each
    // with its own sign, so 1.2 and -0.8 become 1.2 and -1.2.
    if (!(mods & Qt::ShiftModifier) && corner) {
        const float s = std::max(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(s, sx);
        sy = std::copysign(s, sy);
    }
    sx = keepOffZero(sx);
    sy = keepOffZero(sy);
    pendingEdit = std::make_unique<UndoScaleShapes>(mainSelection().shapes, Point2(sx, sy), A);
}

// Rotates about the centre of the box at the press. The angle is the pointer's direction at the
// press minus its direction now, so it is positive when the pointer's angle decreases.
void SelectionTool::dragRotate(Qt::KeyboardModifiers mods)
{
    const Point2 c = pressBox.center();
    float w = std::atan2(pressPoint.y - c.y, pressPoint.x - c.x) - std::atan2(currentPoint.y - c.y, currentPoint.x - c.x);
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    float k = 0.0f;
    // k is the number of steps per radian: Shift gives steps of 15 degrees, Ctrl 5, both together
    // 45. With Shift, a turn of 50 degrees is rounded to 45.
    if (shift && !ctrl)
        k = 12.0f / kPi;
    else if (shift && ctrl)
        k = 4.0f / kPi;
    else if (ctrl)
        k = 36.0f / kPi;
    if (k > 0.0f)
        w = std::round(w * k) / k;
    float a = w * kRadToDeg;
    // The difference of two atan2 results lies within one full turn, so a single correction is
    // enough for the text. From 170 to -170 degrees the difference is 340 and the text shows -20;
    // the edit receives the uncorrected value, which is the same rotation.
    if (a <= -180.0f)
        a += 360.0f;
    if (a > 180.0f)
        a -= 360.0f;
    status = QStringLiteral("%1 deg").arg(a, 0, 'f', 1);
    showStatus = true;
    pendingEdit = std::make_unique<UndoRotateShapes>(mainSelection().shapes, w, c);
}

// The shear is half the pointer's travel divided by the distance of the press from the centre:
// pressed 25 mm from it and pulled 5 mm, the factor is 0.1. A press almost level with the centre
// gives no shear, which avoids dividing by nearly zero.
void SelectionTool::dragShear()
{
    const Point2 c = pressBox.center();
    float fx = 0.0f;
    float fy = 0.0f;
    if (activeHandle.position == HandleSide::MinY) {
        if (std::fabs(pressPoint.x - c.x) > kShearCentreTolX)
            fx = (currentPoint.x - pressPoint.x) / (pressPoint.x - c.x) * 0.5f;
    } else if (activeHandle.position == HandleSide::MinX) {
        if (std::fabs(pressPoint.y - c.y) > kShearCentreTolY)
            fy = (currentPoint.y - pressPoint.y) / (pressPoint.y - c.y) * 0.5f;
    }
    // Without any shear no edit is made, and the shapes stay as the rollback in dragUpdate left
    // them.
    if (fx * fx + fy * fy > 0.0f)
        pendingEdit = std::make_unique<UndoShearShapes>(mainSelection().shapes, Point2(fx, fy), c);
}

// Handles text bend, corner radius and polygon sides. These edits go onto the undo stack at once
// and not into pendingEdit, so the rollback at the start of dragUpdate does not touch them.
void SelectionTool::dragShapeHandle()
{
    ShapeSelection &sel = mainSelection();
    if (sel.size() != 1)
        return;
    Shape *s = sel.shapes.first();
    // The pointer is mapped into the shape's own coordinates, so the formulas below also hold for
    // a moved, rotated or scaled shape.
    const Point2 local = s->worldTransform().inverted().map(currentPoint);
    if (dragMode == HandleTextBend && s->kind() == ShapeKind::Text) {
        appGlobals.undoStack.push(new UndoChangeTextBend(static_cast<TextShape *>(s), true, local));
    } else if (dragMode == HandleCornerRadius && s->kind() == ShapeKind::Rect) {
        auto *rect = static_cast<RectShape *>(s);
        // Measures how far the pointer lies inside the right and the top edge, with 0 for anything
        // beyond them. The larger distance is the radius, and a larger vertical one makes it
        // negative: half sides 20 and 10 with the pointer at (16, 10) give 4, at (20, 6) they give
        // -4.
        const float dx = std::max(0.0f, rect->halfWidth - local.x);
        const float dy = std::max(0.0f, rect->halfHeight - local.y);
        appGlobals.undoStack.push(new UndoChangeRectCornerRadius(rect, dx >= dy ? dx : -dy));
    } else if (dragMode == HandlePolygonSides && s->kind() == ShapeKind::Polygon) {
        const Point2 q = prefs().flipForView(local);
        const float angle = std::atan2(q.x, q.y);
        // Reverses the angle used in rebuildHandles: 0 gives 3 sides and a quarter turn gives 20.
        // Fractions are cut off, and the limits keep the number between 3 and 20 when the pointer
        // leaves that quarter.
        const float raw = angle / (kPi / 2.0f) * 17.0f + 3.0f;
        const int sides = int(std::clamp(raw, float(kMinSides), float(kMaxSides)));
        appGlobals.undoStack.push(new UndoChangePolygonSides(static_cast<PolygonShape *>(s), sides));
    }
}

void SelectionTool::dragModel(Qt::KeyboardModifiers mods)
{
    ShapeSelection &sel = mainSelection();
    if (sel.isEmpty() || sel.shapes.first()->kind() != ShapeKind::Model)
        return;
    auto *model = static_cast<ModelShape *>(sel.shapes.first());
    const Point2 c = pressBox.center();
    const int pos = activeHandle.position;
    // The factor is the pointer's distance from the centre now against that at the press: 60 mm
    // after 40 mm gives 1.5. Edge handles change one axis only, and a press level with the centre
    // leaves that axis at 1 to avoid dividing by zero.
    if (dragMode == HandleModelScale) {
        const float sx = (pos == 4 || pos == 8 || pressPoint.x == c.x)
                             ? 1.0f
                             : (currentPoint.x - c.x) / (pressPoint.x - c.x);
        const float sy = (pos == 1 || pos == 2 || pressPoint.y == c.y)
                             ? 1.0f
                             : (currentPoint.y - c.y) / (pressPoint.y - c.y);
        pendingEdit = std::make_unique<UndoScaleModel>(model, Point3{sx, sy, 1.0f});
        return;
    }
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const float factor = shift && ctrl ? 45.0f : shift ? 15.0f : ctrl ? 5.0f : 1.0f;
    // Ten millimetres of travel make one radian, rounded to whole degrees: without modifier keys,
    // 2 mm is 11.46 degrees and becomes 11.
    const float ax =
        -std::round((currentPoint.x - pressPoint.x) / kModelDragMmPerRadian * kRadToDeg) * factor / kRadToDeg;
    const float ay =
        std::round((currentPoint.y - pressPoint.y) / kModelDragMmPerRadian * kRadToDeg) * factor / kRadToDeg;
    const float degX = wrapDegrees(ax * kRadToDeg);
    const float degY = wrapDegrees(ay * kRadToDeg);
    // When one of the angles is 0, the text shows only the other.
    if (degX == 0.0f || degY == 0.0f)
        status = QStringLiteral("%1 deg").arg(degX == 0.0f ? degY : degX, 0, 'f', 1);
    else
        status = QStringLiteral("%1 xdeg, %2 ydeg").arg(degX, 0, 'f', 1).arg(degY, 0, 'f', 1);
    showStatus = true;
    // The components are swapped on purpose: vertical travel goes into the first angle, horizontal
    // travel into the second.
    pendingEdit = std::make_unique<UndoRotateModel>(model, Point3{ay, ax, 0.0f});
}

// Positions are mapped to the view first and the shapes then drawn in pixels, so handles do not
// grow with the zoom. save and restore keep the brush, pen and opacity changes away from the
// caller's painter.
void SelectionTool::drawHandles(QPainter *painter, const QTransform &sceneToView)
{
    const QBrush startBrush(QColor(50, 50, 50, 128));
    painter->save();
    painter->setBrush(startBrush);
    painter->setPen(QPen(Qt::white));
    for (const ToolHandle &t : handles) {
        const QPointF v = sceneToView.map(QPointF(t.x, t.y));
        switch (t.kind) {
        case HandleCornerMarker:
            painter->drawRect(QRectF(v.x() - 6, v.y() - 2, 12, 4));
            painter->drawRect(QRectF(v.x() - 2, v.y() - 6, 4, 12));
            break;
        case HandleMove:
        case HandleScale: painter->drawRect(QRectF(v.x() - 5, v.y() - 5, 10, 10)); break;
        case HandleRotate: {
            // Each corner's picture, pushed 8 px towards the box.
            int sx = 1;
            int sy = 1;
            // The starting values serve position 5, the upper-left corner, where the picture is
            // pushed right and down towards the box. The other corners flip the push on one or
            // both axes and take their own picture.
            int image = 2;
            if (t.position == 6) {
                sx = -1;
                image = 3;
            } else if (t.position == 9) {
                sy = -1;
                image = 0;
            } else if (t.position == 10) {
                sx = -1;
                sy = -1;
                image = 1;
            }
            painter->setOpacity(0.5);
            painter->drawImage(QPointF(v.x() - 16 + 8 * sx, v.y() - 16 + 8 * sy), rotateImages()[size_t(image)]);
            painter->setOpacity(1.0);
            break;
        }
        case HandleShear:
            painter->setBrush(QColor(40, 40, 60, 128));
            painter->drawRect(QRectF(v.x() - 4, v.y() - 4, 8, 8));
            break;
        case HandleTextBend:
        case HandleCornerRadius:
            painter->setBrush(QColor(0, 0, 255, 128));
            painter->drawEllipse(v, 5, 5);
            break;
        case HandlePolygonSides:
            painter->setBrush(QColor(128, 0, 255, 128));
            painter->drawEllipse(v, 5, 5);
            break;
        case HandleModelScale: {
            // The old brush is put back because move and scale handles set none of their own and
            // may follow in the list.
            const QBrush previous = painter->brush();
            QColor grey(128, 128, 128);
            if (t.position & HandleSide::XBits)
                grey.setGreen(255);
            if (t.position & HandleSide::YBits)
                grey.setRed(255);
            painter->setBrush(grey);
            painter->drawRect(QRectF(v.x() - 5, v.y() - 5, 10, 10));
            painter->setBrush(previous);
            break;
        }
        case HandleModelRotate:
            painter->setBrush(t.position == HandleSide::MinX ? QColor(Qt::red) : QColor(Qt::green));
            painter->drawEllipse(v, 6, 6);
            break;
        default: break;
        }
    }
    painter->restore();
}
