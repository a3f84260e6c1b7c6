/*
 * Prints a point for debugging and restores the stream's formatting afterwards.
 */
#include "core/geometry/Point2.h"

#include <QDebug>

QDebug operator<<(QDebug dbg, Point2 p)
{
    const QDebugStateSaver saver(dbg);
    dbg.nospace() << "Point2(" << p.x << ", " << p.y << ")";
    return dbg;
}
