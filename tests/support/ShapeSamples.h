#pragma once
// Points sampled along imported shapes in world coordinates, and the distances between such
// samples and a reference polyline (an outside tool's flattening of the same curve).

#include <QJsonArray>

#include <vector>

class PathShape;
class Shape;

namespace testsupport {

struct SamplePoint
{
    double x, y;
};
using SampleRun = std::vector<SamplePoint>;

// Samples of a cubic piece and of a full ellipse.
inline constexpr int kSamplesPerCubic = 64;
inline constexpr int kSamplesPerEllipse = 2048;

// The path's primitives in order, one polyline each, in world coordinates.
std::vector<SampleRun> pathSamples(PathShape &path);
// The runs joined into one list of points.
SampleRun flatSamples(const std::vector<SampleRun> &runs);
// A path's or an ellipse's points in world coordinates; nothing for other shapes.
SampleRun shapeSamples(Shape *shape);
// [[x, y], ...] as written by a Python oracle.
SampleRun jsonSamples(const QJsonArray &points);

// The distance of p to the nearest segment of any run (a run of one point is that point).
double distanceToRuns(SamplePoint p, const std::vector<SampleRun> &runs);
// The largest distance of any point of `from` to the runs `to`.
double farthestFrom(const SampleRun &from, const std::vector<SampleRun> &to);
inline double farthestFrom(const SampleRun &from, const SampleRun &to)
{
    return farthestFrom(from, std::vector<SampleRun>{to});
}

} // namespace testsupport
