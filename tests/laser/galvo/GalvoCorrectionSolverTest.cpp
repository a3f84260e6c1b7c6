// The lens-correction solver on whole measured patterns: a perfect square, the calibration
// dialog's fixed sample, bent and uneven patterns, and patterns it cannot solve.

#include "laser/galvo/GalvoCorrectionSolver.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Static because the Qt message handler below is a plain function and has no object to write to.
// The lines stay until a test clears them.
QStringList &captured()
{
    static QStringList lines;
    return lines;
}

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    captured() << message;
}

using Grid = std::array<std::array<QPointF, 3>, 3>; // [column][row]

// Every point where a perfect lens puts it: column i, row j at ((i - 1) c, (1 - j) c).
Grid perfect(float size, float fraction)
{
    // Half the side of the pattern, for example 110 * 0.9 / 2 = 49.5. Column 0 is then at x =
    // -49.5 and row 0 at y = +49.5, so rows count from the top down while y points up.
    const double c = double(size * fraction / 2.0f);
    Grid grid;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            grid[i][j] = QPointF((i - 1) * c, (1 - j) * c);
    return grid;
}

// Runs the whole sequence of setup, nine points and solve, and returns the solver so that its
// results can be read. Callers that do not need the success flag may leave out `ok`.
GalvoCorrectionSolver solved(float size, float fraction, const Grid &grid, bool *ok = nullptr)
{
    GalvoCorrectionSolver solver;
    solver.setup(size, fraction);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            solver.setPoint(i, j, grid[i][j]);
    const bool result = solver.solve();
    if (ok)
        *ok = result;
    return solver;
}

// The order matters: the tables below name a result by its index here, from 0 for bulgeX to 5 for
// scaleY.
std::array<float, 6> results(const GalvoCorrectionSolver &s)
{
    return {s.bulgeX, s.bulgeY, s.trapezoidX, s.trapezoidY, s.scaleX, s.scaleY};
}

TEST(GalvoCorrectionSolver, PerfectPatternAndFixedSample)
{
    // A pattern without distortion needs no correction, whatever the field size, so all six
    // results are 1.
    for (float size : {110.0f, 175.0f, 300.0f}) {
        bool ok = false;
        const auto r = results(solved(size, 0.9f, perfect(size, 0.9f), &ok));
        EXPECT_TRUE(ok);
        for (float v : r)
            EXPECT_NEAR(v, 1.0f, 1e-6f) << "size " << size;
    }

    // With 175 and 0.9142857 the ideal outer points lie at 80 from the centre. The measured ones
    // lie farther out, so both scales come out below 1, at 0.920 and 0.834.
    Grid sample;
    sample[0] = {QPointF(-87.5, 96), QPointF(-91.7, 0), QPointF(-87.8, -96)};
    sample[1] = {QPointF(0, 93.5), QPointF(0, 0), QPointF(0, -93.5)};
    sample[2] = {QPointF(88, 95), QPointF(91.9, 0), QPointF(88, -95)};
    bool ok = false;
    captured().clear();
    // Installed for the solve only and taken off before the checks, so a failing ASSERT cannot
    // leave it in place for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(&capture);
    const auto r = results(solved(175.0f, 0.9142857f, sample, &ok));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(ok);
    // Fatal on purpose: the lines below index the list up to 3, which must not happen on a shorter
    // one.
    ASSERT_EQ(captured().size(), 4) << captured().join('\n').toStdString();
    EXPECT_EQ(captured().at(0), QStringLiteral("------ Solve ------"));
    EXPECT_TRUE(captured().at(1).startsWith(QStringLiteral("Bulge 1.054"))) << captured().at(1).toStdString();
    EXPECT_TRUE(captured().at(2).startsWith(QStringLiteral("Trapezoid: 0.999"))) << captured().at(2).toStdString();
    EXPECT_TRUE(captured().at(3).startsWith(QStringLiteral("Scale 0.920"))) << captured().at(3).toStdString();
    const float want[] = {1.05414f, 0.97495f, 0.99928f, 0.99479f, 0.92024f, 0.83442f};
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(r[std::size_t(k)], want[k], 1e-5f) << "result " << k;
}

TEST(GalvoCorrectionSolver, BentAndUnevenPatterns)
{
    constexpr float kSize = 110.0f;
    constexpr float kFraction = 0.9f;
    struct Case
    {
        const char *name;
        // Moves some points of a perfect pattern by 2 mm. A larger y is higher up, so adding to
        // row 0 moves the top outward and subtracting from row 2 does the same for the bottom.
        std::function<void(Grid &)> bend;
        int result; // index into results()
        int sign;   // +1 above 1, -1 below 1
    };
    // Each result corrects against the distortion in scale: a pattern that is too wide gives
    // scaleX below 1. Sides bowing outward, with the middle points at 51.5 instead of 49.5, give
    // bulgeX above 1.
    const Case cases[] = {
        {"sides bow outward", [](Grid &g) { g[0][1].rx() -= 2; g[2][1].rx() += 2; }, 0, +1},
        {"sides bow inward", [](Grid &g) { g[0][1].rx() += 2; g[2][1].rx() -= 2; }, 0, -1},
        {"top and bottom bow outward", [](Grid &g) { g[1][0].ry() += 2; g[1][2].ry() -= 2; }, 1, +1},
        {"wider at the bottom", [](Grid &g) { g[0][2].rx() -= 2; g[2][2].rx() += 2; }, 2, -1},
        {"taller on the left", [](Grid &g) { g[0][0].ry() += 2; g[0][2].ry() -= 2; }, 3, -1},
        {"too wide", [](Grid &g) { for (auto &row : g[0]) row.rx() -= 2; for (auto &row : g[2]) row.rx() += 2; }, 4, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid = perfect(kSize, kFraction);
        c.bend(grid);
        bool ok = false;
        const auto r = results(solved(kSize, kFraction, grid, &ok));
        EXPECT_TRUE(ok);
        const float value = r[std::size_t(c.result)];
        // Multiplying by the sign lets one comparison serve both directions. A result that stays
        // at exactly 1 fails, and the other five results are not checked.
        EXPECT_GT((value - 1.0f) * float(c.sign), 1e-4f) << value;
    }
}

TEST(GalvoCorrectionSolver, UnsolvablePatternsLeaveNoCorrection)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char *name;
        float size;
        float fraction;
        std::function<void(Grid &)> spoil;
    };
    // The patterns lack an extent in one or both directions, have an ideal size of zero, or
    // contain a value that is not a number. One such point is enough for the whole solve to fail.
    const Case cases[] = {
        {"every point at the centre", 110.0f, 0.9f,
         [](Grid &g) { for (auto &col : g) for (auto &p : col) p = QPointF(); }},
        {"no height", 110.0f, 0.9f, [](Grid &g) { for (auto &col : g) for (auto &p : col) p.setY(0); }},
        {"no width", 110.0f, 0.9f, [](Grid &g) { for (auto &col : g) for (auto &p : col) p.setX(0); }},
        {"no pattern fraction", 110.0f, 0.0f, [](Grid &) {}},
        {"a measurement that is not a number", 110.0f, 0.9f, [nan](Grid &g) { g[1][0].setY(double(nan)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid = perfect(110.0f, 0.9f);
        c.spoil(grid);
        GalvoCorrectionSolver solver;
        // Set to something other than 1, so the check below shows that a failed solve resets the
        // results and does not just leave them untouched.
        solver.bulgeX = solver.scaleY = 7.0f; // left over from an earlier solve
        solver.setup(c.size, c.fraction);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                solver.setPoint(i, j, grid[i][j]);
        EXPECT_FALSE(solver.solve());
        for (float v : results(solver))
            EXPECT_EQ(v, 1.0f);
    }

    // The bottom middle point lands at index 3 * 1 + 2.
    GalvoCorrectionSolver solver;
    // Points are stored column after column. The two coordinates differ in size and sign, so an
    // exchange of x and y or of column and row would show.
    solver.setPoint(1, 2, QPointF(4, -5));
    EXPECT_EQ(solver.measured[5].x, 4.0f);
    EXPECT_EQ(solver.measured[5].y, -5.0f);
}

} // namespace
