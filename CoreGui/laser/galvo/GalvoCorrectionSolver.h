#pragma once
// Turns a measured 3 x 3 test pattern into the scale, trapezoid and bulge corrections of a
// galvo lens, one of each per field axis. A plain record the calibration wizard owns for one
// solve; it touches no file or device. All arithmetic is in single precision.

#include <QPointF>

#include <array>

class GalvoCorrectionSolver
{
public:
    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    void setup(float fieldSize, float patternFraction);
    // Column 0 is the left edge, row 0 the top edge; stored at 3 * column + row. Column and row
    // must each be 0, 1 or 2.
    void setPoint(int column, int row, QPointF point);
    // Computes the six results. A pattern that cannot be solved (no width or height, no
    // fraction, or values that are not finite) gives false and leaves all six at 1.
    bool solve();

    float fieldSize = 0.0f;
    float patternFraction = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float trapezoidX = 1.0f;
    float trapezoidY = 1.0f;
    float bulgeX = 1.0f;
    float bulgeY = 1.0f;
    std::array<Point, 9> measured{};
};
