/*
 * Turns the primitives of one path into travel and burn commands on a protocol object, which
 * appends them to the output buffer. The vector and raster passes start from firstSegment and set
 * the protocol's power before each move they issue. lastVertex tells them whether the head already
 * stands where the next primitive begins, so joined primitives need no travel between them. In
 * vector work lastPoint holds the matching coordinates, and overcut measures from it, so the two
 * must agree when it is called. Power limits, the job origin and the search for the last shape
 * with output are handled here too.
 */
#include "laser/gcode/GCodeShapeWalk.h"

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "planning/JobSetup.h"
#include "document/shapes/RasterBurnCursor.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinPowerPercent = 0.0f;
constexpr float kMaxPowerPercent = 100.0f;

// The raster planner keeps a vertex's power fraction in its first control-point x; a vector
// vertex carries the unset value 1 there, full power.
float vertexFraction(const PathVertex &vertex)
{
    return vertex.c0x;
}

} // namespace

// Limits a layer's power to 0 to 100 % and warns once per pair of setting and power kind: 120
// gives 100 with a warning, and the same kind on the same layer stays quiet afterwards.
float GCodeShapeWalk::PowerRange::written(const CutSetting &setting, float percent,
                                          const char *what)
{
    // NaN passes through a clamp unchanged; it is written as no power.
    const float value = std::isnan(percent)
        ? kMinPowerPercent
        : std::clamp(percent, kMinPowerPercent, kMaxPowerPercent);
    if (!(value == percent)) { // also true for NaN
        // The setting is identified by its address, while the kind is copied into a byte array and
        // so compared by its text.
        const QPair<const CutSetting *, QByteArray> key(&setting, QByteArray(what));
        if (!m_reported.contains(key)) {
            m_reported.insert(key);
            qWarning().noquote() << "GCode: layer" << QStringLiteral("\"%1\"").arg(setting.name)
                                 << what << "power" << percent
                                 << "% is outside 0-100 %; written as" << value << "%";
        }
    }
    return value;
}

Point2 GCodeShapeWalk::vertexAt(const PathShape &path, int index)
{
    return path.verts.at(index).pos();
}

// Searches from the end and returns an index into the list, or -1 when no entry qualifies. Null
// entries are skipped, and the kind is tested before the cast to PathShape.
qsizetype GCodeShapeWalk::lastWrittenShape(const QList<Shape *> &output)
{
    for (qsizetype i = output.size() - 1; i >= 0; --i) {
        const Shape *shape = output.at(i);
        if (shape && shape->kind() == ShapeKind::Path && shape->cutSetting
            && static_cast<const PathShape *>(shape)->outputPrimCount() > 0)
            return i;
    }
    return -1;
}

void GCodeShapeWalk::setJobOrigin(Protocol_GCode_Base &p, const JobSetup &jobSetup,
                                  const DeviceDefinition *device)
{
    // Both origins are assigned afresh before the offset is subtracted, so repeated calls do not
    // add it up: origin 100 with offset 5 gives 95 each time. A null device means no offset.
    p.originX = jobSetup.originX;
    p.originY = jobSetup.originY;
    if (device && device->EnableProcessOffset) {
        p.originX -= device->ProcessOffsetX;
        p.originY -= device->ProcessOffsetY;
    }
}

float GCodeShapeWalk::powerAt(int vertex) const
{
    return powerOf(path->verts.at(vertex));
}

float GCodeShapeWalk::powerOf(const PathVertex &vertex) const
{
    // With minPower 20 and powerRange 60, a vertex fraction of 0.5 gives 50 %.
    return std::clamp(minPower + powerRange * vertexFraction(vertex), kMinPowerPercent,
                      kMaxPowerPercent);
}

void GCodeShapeWalk::travelTo(Protocol_GCode_Base &p, int vertex, QByteArray &out)
{
    // Leaves lastVertex alone; the callers set it after the burn that follows.
    if (lastVertex == vertex)
        return;
    p.power = minPower;
    p.CutMoveCommand(0, vertexAt(*path, vertex), out, false, 0.0f, false);
    lastPoint = vertexAt(*path, vertex);
}

void GCodeShapeWalk::vectorPass(Protocol_GCode_Base &p, bool backward, QByteArray &out)
{
    const int n = path->primCount();
    if (backward) {
        // Going backward, the skipped segments are counted from the path's end: with 10 primitives
        // and firstSegment 3, this starts at index 6 and the forward pass at 3. Each primitive is
        // entered at p1 and burned towards p0.
        for (int i = n - firstSegment - 1; i >= 0; --i) {
            const PathPrimitive &prim = path->prims.at(i);
            travelTo(p, prim.p1, out);
            p.power = powerAt(prim.p0);
            p.CutMoveCommand(1, vertexAt(*path, prim.p0), out, false, 0.0f, false);
            lastVertex = prim.p0;
            lastPoint = vertexAt(*path, prim.p0);
        }
        return;
    }
    for (int i = firstSegment; i < n; ++i) {
        const PathPrimitive &prim = path->prims.at(i);
        travelTo(p, prim.p0, out);
        p.power = powerAt(prim.p1);
        p.CutMoveCommand(1, vertexAt(*path, prim.p1), out, false, 0.0f, false);
        lastVertex = prim.p1;
        lastPoint = vertexAt(*path, prim.p1);
    }
}

// Burns on from primitive 0 for `length`, going round the path as often as needed. On a square
// with 10 mm sides, 12 mm burns the first side whole and 2 mm of the second. The path needs at
// least one primitive when `length` is above 0.
void GCodeShapeWalk::overcut(Protocol_GCode_Base &p, float length, QByteArray &out)
{
    const int n = path->primCount();
    float remaining = length;
    double turnLength = 0.0;
    for (int i = 0; remaining > 0.0f; i = (i + 1) % n) {
        const PathPrimitive &prim = path->prims.at(i);
        travelTo(p, prim.p0, out);
        Point2 end = vertexAt(*path, prim.p1);
        const float dx = end.x - lastPoint.x;
        const float dy = end.y - lastPoint.y;
        const float s = std::sqrt(dx * dx + dy * dy);
        // The strict comparison keeps the division away from zero, because `remaining` is above 0
        // here and s is larger still.
        if (remaining < s) {
            const float f = remaining / s;
            end = Point2(lastPoint.x + dx * f, lastPoint.y + dy * f);
            remaining = 0.0f;
        } else {
            remaining -= s;
        }
        turnLength += s;
        p.power = powerAt(prim.p1);
        p.CutMoveCommand(1, end, out, false, 0.0f, false);
        lastVertex = prim.p1;
        lastPoint = end;
        // A full turn of zero length would never use up `remaining`, so the loop gives up there;
        // otherwise the sum restarts for the next turn.
        if (i == n - 1) {
            if (turnLength <= 0.0)
                break;
            turnLength = 0.0;
        }
    }
}

void GCodeShapeWalk::plainScans(Protocol_GCode_Base &p, QByteArray &out)
{
    RasterBurnCursor burns(*path);
    burns.seek(firstSegment);
    bool afterPoint = false;
    while (burns.next()) {
        const bool single = burns.isPoint();
        if (lastVertex != burns.p0()) {
            p.power = minPower;
            // With only useG0ForOverscan set, travel to a point burn, or straight after one, uses
            // G0 while other gaps do not. With whiteAsG0 set, every gap does.
            const bool useG0 = single || (afterPoint && p.useG0ForOverscan)
                ? p.useG0ForOverscan || p.whiteAsG0
                : p.whiteAsG0;
            p.ScanLineCommand(0, burns.from().pos(), out, useG0);
        }
        // A burn takes the power stored at its end vertex, as the vector moves do.
        p.power = powerOf(burns.to());
        p.ScanLineCommand(1, burns.to().pos(), out, false);
        lastVertex = burns.p1();
        afterPoint = single;
    }
}
