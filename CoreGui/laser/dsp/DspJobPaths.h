#pragma once
// What the DSP job-file bodies read from a cut plan's paths the same way: which paths are
// written, a vertex's power scale, and the overcut walk along a closed path.

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterBurnCursor.h"
#include "laser/dsp/DspJobUnits.h"
#include "laser/dsp/DspPacket.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <cstdint>

// The raster planner keeps a vertex's power fraction in its first control-point x; vector
// vertices carry 1 there.
inline float dspPowerScale(const PathVertex &v)
{
    return v.c0x;
}

// The 14-bit scan power of a burn at `share` of a layer's range lo..hi (percent). A scan record
// is the power the laser fires at, not a share the controller maps into the layer's range: a
// 5-45 % layer must never burn above 45 %.
inline int dspScanPower(float loPercent, float hiPercent, float share)
{
    const double v = (double(loPercent) + (double(hiPercent) - double(loPercent)) * double(share)) * kDspPowerPerPercent;
    const int q = dspRound(v);
    return q < 0 ? 0 : (q > kDspShortMax ? kDspShortMax : q);
}

inline bool dspVaryingPower(const PathShape &path)
{
    if (path.rasterRows) {
        RasterBurnCursor burns(path);
        while (burns.next())
            if (dspPowerScale(burns.from()) != 1.0f || dspPowerScale(burns.to()) != 1.0f)
                return true;
        return false;
    }
    for (int i = 0; i < path.verts.size(); ++i)
        if (dspPowerScale(path.verts.at(i)) != 1.0f)
            return true;
    return false;
}

// A path with a setting, some primitives and some vertices; everything else is skipped.
inline bool dspPathWritable(const Shape *shape)
{
    if (!shape || shape->kind() != ShapeKind::Path || !shape->cutSetting)
        return false;
    const auto *path = static_cast<const PathShape *>(shape);
    return path->outputPrimCount() > 0 && (path->rasterRows || path->verts.size() > 0);
}

// Line and offset-fill layers carry no scan mode.
inline bool dspIsVectorLayer(const CutSetting &setting)
{
    return setting.hasLine() || setting.constMainSubLayer().type == CutType::OffsetFill;
}

// The overcut of a closed vector path: cuts on from primitive 0 until lengthUm is used up, the
// last segment cut short. A turn that uses up nothing (every primitive of length 0) ends it.
// move(point, first) goes to a primitive's start when the head is not there, power(prim) comes
// before each cut, cut(point) cuts to the end. lastVertex and here follow the head.
template <class Move, class Power, class Cut>
void walkDspOvercut(const PathShape &path, double lengthUm, int &lastVertex, Point2 &here,
                    Move move, Power power, Cut cut)
{
    constexpr double kUmPerMm = 1000.0;
    const int n = path.primCount();
    if (n <= 0)
        return;
    double remaining = lengthUm;
    double turnLength = 0.0;
    bool firstMove = true;
    for (int i = 0; remaining > 0.0; i = (i + 1) % n) {
        const PathPrimitive &prim = path.prims.at(i);
        if (prim.p0 != lastVertex) {
            here = path.vertexPos(prim.p0);
            move(here, firstMove);
        }
        firstMove = false;
        power(prim);
        Point2 end = path.vertexPos(prim.p1);
        const double ex = (double(end.x) - here.x) * kUmPerMm;
        const double ey = (double(end.y) - here.y) * kUmPerMm;
        const double dist = std::sqrt(ex * ex + ey * ey);
        if (remaining >= dist) {
            remaining -= dist;
        } else {
            const double f = remaining / dist;
            end = Point2(float(here.x + (double(end.x) - here.x) * f),
                         float(here.y + (double(end.y) - here.y) * f));
            remaining = 0.0;
        }
        turnLength += dist;
        cut(end);
        lastVertex = prim.p1;
        here = end;
        if (i == n - 1) {
            if (!(turnLength > 0.0))
                break;
            turnLength = 0.0;
        }
    }
}

// Room for a body at once: a burn takes about a power record and a short cut, a path its layer
// record and first move. Growing the array step by step would copy a raster file's tens of
// megabytes several times over. A plan past 1 GiB grows as it goes.
inline void reserveDspBody(const QList<Shape *> &output, QByteArray &job)
{
    constexpr int64_t kBytesPerPath = 64;
    constexpr int64_t kBytesPerBurn = 9;
    constexpr int64_t kLargestReserve = int64_t(1) << 30;
    int64_t estimate = 0;
    for (const Shape *shape : output)
        if (shape && shape->kind() == ShapeKind::Path)
            estimate += kBytesPerPath
                + kBytesPerBurn * int64_t(static_cast<const PathShape *>(shape)->outputPrimCount());
    if (estimate < kLargestReserve)
        job.reserve(job.size() + qsizetype(estimate));
}
