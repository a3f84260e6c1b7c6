/*
 * Matches a point against the edges and centres of nearby shapes, moves it onto the nearest match
 * and draws a line there. findAlignmentGuide searches each axis on its own, so x and y may be
 * matched by different shapes. updateGuides weighs that result against the caller's own snap,
 * keeps the winner in the tool's guide fields and sets viewChangedPending when one of them
 * changed. drawGuides only reads those fields, so it shows what the last updateGuides left.
 */
#include "ui/tools/UIToolWithGuides.h"

#include "core/AppGlobals.h"
#include "core/geometry/Rect2.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Guides reach half as far again as object snapping.
constexpr float kGuideReachFactor = 1.5f;
constexpr float kNoDistance = 1e26f;
const QColor kGuideColour(64, 0, 255, 96);
constexpr int kGuidePenWidth = 1;

// The best match so far on one axis. A code of 0 means no match; value cannot tell, since 0 is a
// valid coordinate.
struct AxisBest
{
    float distance = kNoDistance;
    float value = 0.0f;
    int32_t code = 0;
};

// The two strips of the scene in which an edge or a centre can lie within reach of the point.
void stripsAround(Point2 p, float reach, Rect2 &vertical, Rect2 &horizontal)
{
    // A quarter of the float range keeps both the extent 2 * kFar and the far end -kFar + 2 * kFar
    // finite.
    constexpr float kFar = std::numeric_limits<float>::max() / 4.0f;
    // Slightly wider than the reach, so that rounding does not drop a shape whose edge lies just
    // within it. The exact test comes later, in findAlignmentGuide.
    const float r = reach * 1.001f + 1e-3f;
    vertical = Rect2(p.x - r, -kFar, 2.0f * r, 2.0f * kFar);
    horizontal = Rect2(-kFar, p.y - r, 2.0f * kFar, 2.0f * r);
}

} // namespace

void findAlignmentGuide(bool excludeSelected, Point2 point, SnapResult &out)
{
    LaserDocument *document = appGlobals.document;
    AppPrefs *prefs = appGlobals.prefs;
    if (!document || !prefs || prefs->objSnapDistance() == 0.0f || !prefs->objSnapEnabled())
        return;
    // In millimetres: a snap distance of 10 pixels at 0.1 mm per pixel reaches 10 * 0.1 * 1.5 =
    // 1.5 mm.
    const float tolerance = prefs->objSnapDistance() * viewPixelSize * kGuideReachFactor;

    // Only shapes reaching into one of the two strips can align.
    Rect2 vertical;
    Rect2 horizontal;
    stripsAround(point, tolerance, vertical, horizontal);
    std::vector<Shape *> near;
    document->shapesNearEither(vertical, horizontal, near);

    AxisBest bestX;
    AxisBest bestY;
    Shape *improver = nullptr;
    for (Shape *s : near) {
        if ((excludeSelected && s->isSelected()) || s->isHidden())
            continue;
        // A large shape can cross a strip while its edges and centre are all out of reach, so each
        // value is still measured.
        const Rect2 &b = s->bounds();
        // The centre is tried before the edges, so that it wins a tie.
        const auto test = [&](AxisBest &best, float value, float at, int32_t code) {
            const float d = std::fabs(value - at);
            // Strictly less, so at equal distance the value tested first stays; between shapes the
            // order of near decides.
            if (d < tolerance && d < best.distance) {
                best.distance = d;
                best.value = value;
                best.code = code;
                improver = s;
            }
        };
        test(bestX, b.x + b.width * 0.5f, point.x, UIToolWithGuides::AlignCentreX);
        test(bestY, b.y + b.height * 0.5f, point.y, UIToolWithGuides::AlignCentreY);
        test(bestX, b.x, point.x, UIToolWithGuides::AlignMinX);
        test(bestX, b.x + b.width, point.x, UIToolWithGuides::AlignMaxX);
        test(bestY, b.y, point.y, UIToolWithGuides::AlignMinY);
        test(bestY, b.y + b.height, point.y, UIToolWithGuides::AlignMaxY);
    }
    if (bestX.code == 0 && bestY.code == 0)
        return;
    // The shape that last improved either axis. When x and y come from two shapes, only the later
    // one is reported.
    out.shape = improver;
    out.candidateShape = improver;
    // An axis without a match keeps the point's own coordinate.
    out.x = bestX.code ? bestX.value : point.x;
    out.y = bestY.code ? bestY.value : point.y;
    // A matched x gives a vertical line, a matched y a horizontal one.
    out.kind = (bestX.code && bestY.code) ? SnapGuideHV : (bestX.code ? SnapGuideV : SnapGuideH);
    // The codes share no bits with each other or the marker: AlignCentreX (2) with AlignMaxY (12)
    // gives 0xAE, and masking returns 14.
    out.secondIndex = bestX.code | bestY.code | UIToolWithGuides::kGuideMarker;
    out.distance = std::min(bestX.distance, bestY.distance);
}

void UIToolWithGuides::updateGuides(bool enable, bool excludeSelected, SnapResult *current, Point2 &point)
{
    const bool wasVisible = guidesVisible;
    const bool wasHorizontal = showHorizontalGuide;
    const bool wasVertical = showVerticalGuide;
    const int32_t wasAlign = guideAlign;
    const float wasX = guideX;
    const float wasY = guideY;

    if (!enable) {
        // Lowering this flag is enough: drawGuides tests it first, so the old position and
        // alignment can stay.
        guidesVisible = false;
    } else {
        // Searched into a result of its own, so that a guide that loses leaves current as the
        // caller filled it.
        SnapResult guide;
        guide.clear();
        findAlignmentGuide(excludeSelected, point, guide);
        guidesVisible = false;
        if (guide.kind != SnapNone) {
            // A shape snap right at the point beats the guide; a grid snap does not.
            const bool take = !current || current->kind == SnapNone || current->kind == SnapGrid
                              || (Point2(current->x, current->y) - point).length() > guide.distance;
            if (take) {
                guidesVisible = true;
                showHorizontalGuide = guide.kind == SnapGuideH || guide.kind == SnapGuideHV;
                showVerticalGuide = guide.kind == SnapGuideV || guide.kind == SnapGuideHV;
                guideX = guide.x;
                guideY = guide.y;
                guideAlign = guide.secondIndex & (AlignXMask | AlignYMask);
                // Only a matched axis is moved. With AlignMinX alone, point.y and current->y keep
                // what the caller's snap gave them.
                if (guideAlign & AlignXMask) {
                    point.x = guideX;
                    if (current)
                        current->x = guideX;
                }
                if (guideAlign & AlignYMask) {
                    point.y = guideY;
                    if (current)
                        current->y = guideY;
                }
            }
        }
    }

    if (guidesVisible != wasVisible || showHorizontalGuide != wasHorizontal || showVerticalGuide != wasVertical
        || guideAlign != wasAlign || guideX != wasX || guideY != wasY)
        viewChangedPending = true;
}

void UIToolWithGuides::drawGuides(QPainter *painter, const QTransform &sceneToView)
{
    if (!guidesVisible || !painter)
        return;
    const QPen saved = painter->pen();
    painter->setPen(QPen(kGuideColour, kGuidePenWidth));
    if (showHorizontalGuide)
        painter->drawLine(sceneToView.map(QPointF(kGuideLineStart, guideY)),
                          sceneToView.map(QPointF(kGuideLineEnd, guideY)));
    if (showVerticalGuide)
        painter->drawLine(sceneToView.map(QPointF(guideX, kGuideLineStart)),
                          sceneToView.map(QPointF(guideX, kGuideLineEnd)));
    painter->setPen(saved);
}
