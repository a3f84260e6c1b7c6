#pragma once
// The cut plans the TopWisdom and Trocen job-file tests share, and the cuts a decoder read back
// as segments to compare with the plan's.

#include "support/RuidaJobPlans.h"

#include <QJsonArray>

#include <cmath>
#include <vector>

namespace testsupport {

// Lines on two layers, a fill with varying power, two sub-layers of one layer, a closed path
// with overcut.
enum class DspPlanKind { Lines, Fill, SubLayers, Overcut };
inline constexpr DspPlanKind kDspPlanKinds[] = {DspPlanKind::Lines, DspPlanKind::Fill,
                                                DspPlanKind::SubLayers, DspPlanKind::Overcut};

// Fills p with the plan of `kind` and sets the job start; returns the overcut (mm).
inline float buildDspPlan(DspPlanKind kind, RuidaPlan &p, JobSetup &setup)
{
    setup.originX = 5.0f;
    setup.originY = -3.0f;
    float overcut = 0.0f;
    if (kind == DspPlanKind::Lines) {
        CutSetting *a = p.layer(0);
        a->mainSubLayer().speed = 42.5f;
        a->mainSubLayer().minPower = 12.0f;
        a->mainSubLayer().maxPower = 55.5f;
        CutSetting *b = p.layer(1, CutType::Line, 2);
        b->mainSubLayer().speed = 300.0f;
        b->mainSubLayer().numPasses = 2;
        p.line({{0, 0}, {7.999f, 0}, {7.999f, 30}, {-20, 12.3456f}}, a);
        p.line({{50, 50}, {60, 50.004f}}, b);
        p.line({{1, 1}, {2, 2}}, a);
    } else if (kind == DspPlanKind::Fill) {
        CutSetting *f = p.layer(0, CutType::Fill);
        f->mainSubLayer().speed = 500.0f;
        p.scanLines(f, 10, 40, 10, 6, 0.1f, true);
    } else if (kind == DspPlanKind::SubLayers) {
        CutSetting *first = p.layer(0);
        first->mainSubLayer().maxPower = 30.0f;
        CutSetting *second = p.layer(0);
        second->sourceSubLayer = 1;
        second->mainSubLayer().maxPower = 80.0f;
        second->mainSubLayer().speed = 20.0f;
        p.line({{0, 0}, {10, 0}, {10, 10}}, first);
        p.line({{0, 0}, {10, 0}, {10, 10}}, second);
    } else {
        CutSetting *c = p.layer(0);
        overcut = 5.0f;
        c->mainSubLayer().overcut = overcut;
        p.line({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, c, true);
    }
    return overcut;
}

struct Segment
{
    Point2 from, to;
};

// The plan's cuts in order, less the origin: every pass of every primitive, zero-length ones
// left out (nothing is written for them).
inline std::vector<Segment> planSegments(const CutBuilder &plan, Point2 origin)
{
    std::vector<Segment> out;
    for (const Shape *shape : plan.output) {
        const auto *path = static_cast<const PathShape *>(shape);
        for (int k = 0; k < path->cutSetting->constMainSubLayer().numPasses; ++k)
            for (int j = 0; j < path->primCount(); ++j) {
                const PathPrimitive &prim = path->prims.at(j);
                const Point2 a = path->vertexPos(prim.p0) - origin;
                const Point2 b = path->vertexPos(prim.p1) - origin;
                if (!(a == b))
                    out.push_back({a, b});
            }
    }
    return out;
}

inline std::vector<Segment> decodedSegments(const QJsonObject &d)
{
    std::vector<Segment> out;
    for (const QJsonValue &p : d.value("paths").toArray()) {
        const QJsonArray pts = p.toObject().value("points").toArray();
        for (qsizetype i = 1; i < pts.size(); ++i) {
            const QJsonArray a = pts.at(i - 1).toArray();
            const QJsonArray b = pts.at(i).toArray();
            out.push_back({Point2(float(a.at(0).toDouble()), float(a.at(1).toDouble())),
                           Point2(float(b.at(0).toDouble()), float(b.at(1).toDouble()))});
        }
    }
    return out;
}

inline bool nearUm(Point2 a, Point2 b)
{
    constexpr double kTolMm = 0.001 + 1e-6;
    return std::fabs(double(a.x) - b.x) <= kTolMm && std::fabs(double(a.y) - b.y) <= kTolMm;
}

} // namespace testsupport
