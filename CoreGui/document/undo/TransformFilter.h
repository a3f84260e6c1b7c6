#pragma once
// Which listed shapes the move, rotate, scale and shear commands leave alone, and the manual
// tab step their undo shares. Undo walks a list with the same test as the apply, so the k-th
// shape it processes is the k-th the apply processed.

#include "core/geometry/Point2.h"
#include "document/shapes/Shape.h"

#include <QList>

namespace TransformFilter {

// A text on a path takes its placement from the path, not from its own transform.
inline bool followsPath(const Shape *s)
{
    return s->kind() == ShapeKind::Text && s->hasState(ShapeState::hasPartner);
}

// Locked shapes always stay; a path-following text stays unless the caller lets it through
// (a uniform scale only changes its size).
inline bool skips(const Shape *s, bool letPathTextsThrough = false)
{
    return !s || s->isLocked() || (!letPathTextsThrough && followsPath(s));
}

// Manual tabs were snapped onto the changed outline; undo puts back the points they had. An
// automatic set regenerates by itself.
inline void restoreManualTabs(Shape *s, const QList<Point2> &saved)
{
    if (s->activeTabsManual() && !s->tabPoints(false, false).isEmpty())
        s->setTabPoints(saved, true);
}

} // namespace TransformFilter
