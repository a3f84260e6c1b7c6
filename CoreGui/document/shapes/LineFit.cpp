#include "document/shapes/LineFit.h"

#include <QVarLengthArray>

#include <cmath>

float lineFitError(const QList<Point2> &points)
{
    const qsizetype n = points.size();
    if (n < 3)
        return 0.0f;
    const Point2 a = points.first();
    const Point2 b = points.last();
    float worst = 0.0f;
    for (qsizetype i = 1; i + 1 < n; ++i) {
        // A chord of zero length gives NaN, which never counts as the worst.
        const float d = distanceToSegment(points.at(i), a, b);
        if (d > worst)
            worst = d;
    }
    return worst;
}

namespace {

// The turn of the step from a to b seen from the centre (the sign says which way round).
inline float turn(Point2 a, Point2 b, Point2 centre)
{
    return (b.y - a.y) * (a.x - centre.x) - (b.x - a.x) * (a.y - centre.y);
}

// Whether every step turns the same way round the centre as the first.
bool turnsOneWay(const QList<Point2> &points, Point2 centre)
{
    const qsizetype n = points.size();
    if (n <= 2)
        return true;
    const bool firstNegative = turn(points.at(0), points.at(1), centre) < 0.0f;
    for (qsizetype i = 2; i < n; ++i) {
        if ((turn(points.at(i - 1), points.at(i), centre) < 0.0f) != firstNegative)
            return false;
    }
    return true;
}

} // namespace

float arcFitError(const QList<Point2> &points, Point2 &centre, float &meanRadius, float &maxDeviation,
                  float giveUpAbove)
{
    const qsizetype n = points.size();
    // Any answer above the limit is as good as the exact one: the first sign of it ends the
    // measuring. Limits from kNoArcFit up could be passed by the answer itself.
    const bool mayGiveUp = giveUpAbove < kNoArcFit;
    float result = kNoArcFit;
    Point2 c;
    bool turnsChecked = false; // for the centre c holds
    float radius = 0.0f;
    float deviation = 0.0f;
    if (n > 0) {
        // The perpendicular bisectors of first-middle and middle-last: (q - p) . x = (|q|² - |p|²) / 2.
        const Point2 p0 = points.first();
        const Point2 pm = points.at(n / 2);
        const Point2 pn = points.last();
        const Point2 d1 = pm - p0;
        const Point2 d2 = pn - pm;
        const float k1 = (pm.lengthSquared() - p0.lengthSquared()) * 0.5f;
        const float k2 = (pn.lengthSquared() - pm.lengthSquared()) * 0.5f;
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (det != 0.0f) {
            c = Point2((k1 * d2.y - k2 * d1.y) / det, (d1.x * k2 - d2.x * k1) / det);
            // Points that do not turn one way round this centre answer kNoArcFit, whatever
            // the distances say.
            if (mayGiveUp) {
                if (!turnsOneWay(points, c)) {
                    maxDeviation = kNoArcFit;
                    return kNoArcFit;
                }
                turnsChecked = true;
            }
            // Each point's distance from the centre serves the mean and then the deviation.
            QVarLengthArray<float, 256> distances(n);
            float sum = 0.0f;
            for (qsizetype i = 0; i < n; ++i) {
                distances[i] = (points.at(i) - c).length();
                sum += distances[i];
            }
            radius = sum / static_cast<float>(n);
            bool notANumber = false;
            auto consider = [&](float length) {
                const float d = std::fabs(length - radius);
                notANumber = notANumber || std::isnan(d);
                if (d > deviation)
                    deviation = d;
            };
            for (qsizetype i = 0; i < n; ++i) {
                consider(distances[i]);
                if (i + 1 < n)
                    consider(((points.at(i) + points.at(i + 1)) * 0.5f - c).length());
                if (mayGiveUp && deviation > giveUpAbove) {
                    centre = c;
                    meanRadius = radius;
                    maxDeviation = deviation;
                    return deviation;
                }
            }
            if (notANumber)
                deviation = kNoArcFit;
            if (deviation < kNoArcFit) {
                result = deviation;
            } else {
                c = Point2();
                turnsChecked = false;
                radius = 0.0f;
                deviation = 0.0f;
            }
        }
    }
    if (!turnsChecked && !turnsOneWay(points, c)) {
        maxDeviation = kNoArcFit;
        return kNoArcFit; // centre and radius stay as they were
    }
    centre = c;
    meanRadius = radius;
    maxDeviation = deviation;
    return result;
}
