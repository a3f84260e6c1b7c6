/*
 * Fits correction factors for a lens to nine measured points by comparing the pattern's outline
 * with the square it should have been. The caller sets field size and pattern fraction, stores the
 * nine points and then calls solve, which turns edge lengths and edge sags into factors. These
 * stay in locals until they pass a check, so the members do not end up holding a half-solved
 * result. A factor of 1 means no correction.
 */
#include "laser/galvo/GalvoCorrectionSolver.h"

#include <QDebug>

#include <cmath>

namespace {

constexpr float kFieldUnits = 65536.0f;   // a 16-bit field
constexpr float kBulgeAngle = 0.05235988f; // 3 degrees in radians
constexpr float kBulgeUnits = 4096.0f;
constexpr float kTrapezoidUnits = 4095.0f;
constexpr float kResultStep = 0.125f;

} // namespace

void GalvoCorrectionSolver::setup(float size, float fraction)
{
    fieldSize = size;
    patternFraction = fraction;
}

void GalvoCorrectionSolver::setPoint(int column, int row, QPointF point)
{
    measured[std::size_t(3 * column + row)] = {float(point.x()), float(point.y())};
}

bool GalvoCorrectionSolver::solve()
{
    qDebug() << "------ Solve ------";
    const auto P = [this](int i, int j) { return measured[std::size_t(3 * i + j)]; };
    const float A = fieldSize;
    const float f = patternFraction;
    const float w = f * kFieldUnits;

    // P takes the column first, so P(2, 0) is the top right point. Heights are top minus bottom,
    // positive when y grows upwards.
    const float wTop = P(2, 0).x - P(0, 0).x;
    const float wBot = P(2, 2).x - P(0, 2).x;
    const float hLeft = P(0, 0).y - P(0, 2).y;
    const float hRight = P(2, 0).y - P(2, 2).y;
    const float wAvg = (wBot + wTop) * 0.5f;
    const float hAvg = (hRight + hLeft) * 0.5f;

    const float h = std::cos(kBulgeAngle);
    const float K = kBulgeUnits / (1.0f - h) * f;
    const float C = (std::cos(f * kBulgeAngle) - h) * K;
    // At fraction 1, C is 0 and M is 4096; at 0.5, M drops to about 512.
    const float M = (std::cos(0.0f) - h) * K - C;

    const float sagLeft = (P(0, 2).x + P(0, 0).x) * 0.5f - P(0, 1).x;
    const float sagRight = (P(2, 2).x + P(2, 0).x) * 0.5f - P(2, 1).x;
    const float sagBottom = (P(2, 2).y + P(0, 2).y) * 0.5f - P(1, 2).y;
    const float sagTop = (P(2, 0).y + P(0, 0).y) * 0.5f - P(1, 0).y;

    const float bx = (sagLeft - sagRight) * 0.5f / wAvg * w / M;
    const float by = (sagBottom - sagTop) * 0.5f / hAvg * w / M;

    const float newBulgeX = bx * kResultStep + 1.0f;
    const float newBulgeY = by * kResultStep + 1.0f;
    // A bottom edge 2 longer than the top, with height 100 and fraction 1, gives about 0.99.
    const float newTrapezoidX =
        1.0f - (wBot - wTop) * 0.5f * 0.5f / hAvg * w / kTrapezoidUnits * kResultStep;
    const float newTrapezoidY =
        1.0f - (hLeft - hRight) * 0.5f * 0.5f / wAvg * w / kTrapezoidUnits * kResultStep;
    const float AF = A * f;
    // Without bulge this is fraction times field size over measured width: 0.8 * 100 / 82 is about
    // 0.976.
    const float newScaleX = (w - 2.0f * C * bx) * (1.0f / kFieldUnits) * A / (wAvg - 2.0f * C * bx / AF);
    const float newScaleY = (w - 2.0f * C * by) * (1.0f / kFieldUnits) * A / (hAvg - 2.0f * C * by / AF);

    const float results[] = {newBulgeX, newBulgeY, newTrapezoidX, newTrapezoidY, newScaleX, newScaleY};
    // The divisions above run unguarded, as a zero divisor yields infinity or NaN, which is caught
    // here.
    bool finite = wAvg != 0.0f && hAvg != 0.0f && f != 0.0f;
    for (float value : results)
        finite = finite && std::isfinite(value);
    if (!finite) {
        // The wizard writes whatever comes out into the device, so an unsolvable pattern
        // leaves the lens uncorrected rather than infinite.
        bulgeX = bulgeY = trapezoidX = trapezoidY = scaleX = scaleY = 1.0f;
        qDebug() << "Solve: the pattern cannot be solved";
        return false;
    }
    bulgeX = newBulgeX;
    bulgeY = newBulgeY;
    qDebug() << "Bulge" << bulgeX << bulgeY;
    trapezoidX = newTrapezoidX;
    trapezoidY = newTrapezoidY;
    qDebug() << "Trapezoid:" << trapezoidX << trapezoidY;
    scaleX = newScaleX;
    scaleY = newScaleY;
    qDebug() << "Scale" << scaleX << scaleY;
    return true;
}
