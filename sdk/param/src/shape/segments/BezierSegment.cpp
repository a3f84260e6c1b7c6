/*
 * Holds a Bezier segment of degree 0 to 3 in a fixed set of points, where degree n uses points[0]
 * to points[n]. Point access and the constructor abort the process on a bad degree or index,
 * whereas setDegree ignores one. load settles the degree first, either from the stored number or
 * from the point count, and then fills the points, asking the error handler whether to go on after
 * a failed read.
 */
#include "param/shape/segments/BezierSegment.h"

#include "param/SeriSteps.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

const std::size_t BezierSegment::g_maxDegree = 3;

namespace {

constexpr std::size_t kCoordinatesPerPoint = 2;

const char *baseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Checked in every build: past degree 3 the four stored points would be overrun.
void check(bool holds, const char *text, const char *file, int line)
{
    if (holds)
        return;
    std::fprintf(stderr, "BezierSegment: assertion \"%s\" failed (%s:%d)\n", text, baseName(file), line);
    std::fflush(stderr);
    std::abort();
}

#define BEZIER_CHECK(condition) check((condition), #condition, __FILE__, __LINE__)

// A failed step asked about: true when the load is to stop.
bool aborts(SdkError code)
{
    return askErrorHandler(code) == utils::ErrorResponseType::Abort;
}

} // namespace

BezierSegment::BezierSegment(std::size_t deg, Point2dConcept<double> p0, Point2dConcept<double> p1,
                             Point2dConcept<double> p2, Point2dConcept<double> p3)
    : SegmentBase(SegmentType::Bezier), degree(deg), points{p0, p1, p2, p3}
{
    BEZIER_CHECK(degree <= g_maxDegree);
}

// Changes only which stored points count and recalculates none of them. Going from 3 to 2 makes
// points[2] the last point, and points[3] keeps its value for a later return to 3.
void BezierSegment::setDegree(std::size_t deg)
{
    if (degree <= g_maxDegree && deg <= g_maxDegree)
        degree = deg;
}

Point2dConcept<double> &BezierSegment::operator[](std::size_t index)
{
    // Degree 0 is refused as well, although postTransform and save still handle its single point.
    BEZIER_CHECK(degree != 0 && degree <= g_maxDegree && index <= degree);
    return points[index];
}

Point2dConcept<double> BezierSegment::operator[](std::size_t index) const
{
    BEZIER_CHECK(degree != 0 && degree <= g_maxDegree && index <= degree);
    return points[index];
}

Point2dConcept<double> &BezierSegment::firstPoint()
{
    BEZIER_CHECK(degree != 0 && degree <= g_maxDegree);
    return points[0];
}

Point2dConcept<double> BezierSegment::firstPoint() const
{
    BEZIER_CHECK(degree != 0 && degree <= g_maxDegree);
    return points[0];
}

Point2dConcept<double> &BezierSegment::lastPoint()
{
    BEZIER_CHECK(degree != 0 && degree <= g_maxDegree);
    return points[degree];
}

Point2dConcept<double> BezierSegment::lastPoint() const
{
    BEZIER_CHECK(degree != 0 && degree <= g_maxDegree);
    return points[degree];
}

// Only the points in use change places; the middle control point of degree 2 stays put.
void BezierSegment::reverse()
{
    switch (degree) {
    case 1:
        std::swap(points[0], points[1]);
        break;
    case 2:
        std::swap(points[0], points[2]);
        break;
    case 3:
        std::swap(points[0], points[3]);
        std::swap(points[1], points[2]);
        break;
    default:
        break;
    }
}

BezierSegment &BezierSegment::postTransform(Matrix2d m)
{
    const std::size_t last = std::min(degree, g_maxDegree);
    for (std::size_t i = 0; i <= last; ++i) {
        // Both coordinates are copied first, because the new y still needs the old x. The matrix
        // holds its translation in m[4] and m[5]: {1, 0, 0, 1, 5, 7} moves (1, 2) to (6, 9).
        const double x = points[i].x;
        const double y = points[i].y;
        points[i].x = m[0] * x + m[2] * y + m[4];
        points[i].y = m[1] * x + m[3] * y + m[5];
    }
    return *this;
}

BezierSegment BezierSegment::postTransform(Matrix2d m) const
{
    BezierSegment copy = *this;
    copy.postTransform(m);
    return copy;
}

SdkError BezierSegment::load(const SeriObject &obj)
{
    std::uint64_t readDegree = 0;
    const SdkError degreeCode = obj.get("degree", readDegree);
    SeriArray array(utils::JsonLoad::instance);
    if (degreeCode == SdkError::Success) {
        const SdkError code = obj.getSeriArray("points", array);
        if (code != SdkError::Success) {
            // Going on without points still counts as success: a valid degree is taken over and
            // the stored points keep their values.
            if (readDegree <= g_maxDegree)
                degree = static_cast<std::size_t>(readDegree);
            return aborts(code) ? code : SdkError::Success;
        }
        // Degree n needs exactly n + 1 points, so degree 3 with three points fails here without
        // asking the handler.
        if (readDegree > g_maxDegree || array.size() != readDegree + 1)
            return SdkError::ParseFailed;
        degree = static_cast<std::size_t>(readDegree);
    } else {
        if (aborts(degreeCode))
            return degreeCode;
        const SdkError code = obj.getSeriArray("points", array);
        std::uint64_t length = 0;
        if (code != SdkError::Success) {
            if (aborts(code))
                return code;
        } else {
            length = array.size();
        }
        // Without a stored degree the count decides: four points give degree 3. The zero test also
        // keeps length - 1 from wrapping, and catches a failed read of the points that the handler
        // let pass.
        if (length == 0 || length > kPointCount)
            return SdkError::ParseFailed;
        degree = static_cast<std::size_t>(length - 1);
    }

    for (std::size_t i = 0; i <= degree; ++i) {
        SeriArray entry(utils::JsonLoad::instance);
        SdkError code = array.getSeriArray(i, entry);
        if (code != SdkError::Success) {
            if (aborts(code))
                return code;
            // The skipped point keeps the value it had before the load.
            continue;
        }
        // Numbers after the second are ignored, and an entry with just one sets x and leaves y
        // alone.
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kCoordinatesPerPoint, entry.size()));
        double *coordinates[kCoordinatesPerPoint] = {&points[i].x, &points[i].y};
        for (std::size_t j = 0; j < count; ++j) {
            double value = 0;
            code = entry.get(j, value);
            if (code != SdkError::Success) {
                if (aborts(code))
                    return code;
                break;
            }
            *coordinates[j] = value;
        }
    }
    return SdkError::Success;
}

SdkError BezierSegment::save(SeriObject &obj) const
{
    const SdkError code = SegmentBase::save(obj);
    if (code != SdkError::Success)
        return code;
    return SeriSaveSteps(obj)
        .value("degree", static_cast<std::uint64_t>(degree))
        .run([&] {
            SeriArray array(utils::JsonSave::instance);
            const std::size_t last = std::min(degree, g_maxDegree);
            // Writes degree + 1 points, the count that load insists on.
            for (std::size_t i = 0; i <= last; ++i) {
                SeriArray point(utils::JsonSave::instance);
                SdkError step = point.add(points[i].x);
                if (step == SdkError::Success)
                    step = point.add(points[i].y);
                if (step == SdkError::Success)
                    step = array.addSeriArray(std::move(point));
                if (step != SdkError::Success)
                    return step;
            }
            return obj.setSeriArray("points", std::move(array));
        })
        .result();
}
