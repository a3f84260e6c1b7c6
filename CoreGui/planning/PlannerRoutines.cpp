/*
 * Independent helpers that share no state: a scan over a path's segments for the closest foot
 * point, the reduction of a turning angle to its small prime factors, and in-place sorts by a
 * single ascending key.
 */
#include "planning/PlannerRoutines.h"

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kDegreesPerTurn = 360.0;
constexpr int kRepeatPrimes[] = {2, 3, 5, 7};

} // namespace

// The incoming bestDistance is the limit to beat, so one set of variables can be carried over
// several paths; a true result then tells that this path improved it.
bool nearestPointOnPath(const PathShape *path, Point2 point, float &bestDistance, int &primitive, float &t,
                        Point2 &foot)
{
    if (!path || path->primCount() == 0)
        return false;
    bool found = false;
    for (int k = 0; k < path->primCount(); ++k) {
        const PathPrimitive &prim = path->prims.at(k);
        const Point2 a = path->vertexPos(prim.p0);
        const Point2 b = path->vertexPos(prim.p1);
        // A segment without length has no line to measure against.
        if ((b - a).lengthSquared() < geom::kZeroLengthSquared)
            continue;
        float s = 0.0f;
        const float d = projectOntoLine(point, a, b, &s);
        // A foot beyond either end is dropped and the end vertices are not measured separately. At
        // equal distance the earlier primitive stays.
        if (d < bestDistance && s >= 0.0f && s <= 1.0f) {
            primitive = k;
            t = s;
            bestDistance = d;
            foot = Point2::lerp(a, b, s);
            found = true;
        }
    }
    return found;
}

int repeatFactor(float totalAngle)
{
    // Rounds to the nearest turn and ignores direction: -1080 degrees gives 3, 540 gives 2.
    const double turns = std::round(std::fabs(static_cast<double>(totalAngle)) / kDegreesPerTurn);
    // Zero turns would never stop dividing; like a count too large to hold, it repeats once.
    if (!std::isfinite(turns) || turns < 1.0 || turns > std::numeric_limits<int>::max())
        return 1;
    int remaining = static_cast<int>(turns);
    int factor = 1;
    // For 7920 degrees, 22 turns: 2 divides once, leaving 11, which none of the primes divide, so
    // the factor is 2.
    for (int prime : kRepeatPrimes) {
        while (remaining % prime == 0) {
            remaining /= prime;
            factor *= prime;
        }
    }
    return factor;
}

void sortSettingsByPriority(QList<CutSetting *> &settings)
{
    std::stable_sort(settings.begin(), settings.end(),
                     [](const CutSetting *a, const CutSetting *b) { return a->priority < b->priority; });
}

// Shapes with equal indices keep their incoming order, so sorting by orderKey beforehand leaves
// them in orderKey order within each index.
void sortShapesByPlanIndex(QList<Shape *> &shapes)
{
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const Shape *a, const Shape *b) { return a->shapeIndex < b->shapeIndex; });
}

void sortShapesByOrderKey(QList<Shape *> &shapes)
{
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const Shape *a, const Shape *b) { return a->orderKey < b->orderKey; });
}

void sortIntsAscending(QList<int> &values)
{
    std::stable_sort(values.begin(), values.end());
}
