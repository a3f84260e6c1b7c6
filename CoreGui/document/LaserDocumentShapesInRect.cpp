#include "document/LaserDocument.h"

#include "core/geometry/Rect2.h"

// The touching query, answering only for what this call appended.
bool LaserDocument::shapesInRect(const Rect2 &rect, QList<Shape *> &out, bool includeHidden)
{
    const qsizetype before = out.size();
    collectShapesTouchingRect(rect, out, includeHidden);
    return out.size() > before;
}
