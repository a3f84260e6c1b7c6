// Both conversions on a table of records, the equal-step lookup, the rounding helper and the
// rectangle measurement.
#include "TarvoCal/CalMath.h"
#include "TarvoCal/TarvoCal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace tarvocal;

namespace {

constexpr double kUnitsPerMm = 655.35;   // default record: 65535 units over 100 mm
// 65535 / 2 rounded up. The field is therefore not symmetric in device units: +50 mm would be
// 32768 + 32767.5 = 65535.5 and is clamped to 65535, which is why the PLX 0.01 row expects exactly
// 65535 for y = 50.
constexpr float kCentre = 32768.0f;

// A grid of n x n points over the calibrated area, every measured point moved by (dx, dy).
CalGrid shiftedGrid(int n, double valSize, float dx, float dy)
{
    CalGrid g;
    g.n = n;
    // n has to be at least 2, or the step divides by zero. For n = 5 over 100 mm the step is 25
    // mm.
    const double step = valSize / (n - 1);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            tagCalData p;
            p.x = float(-valSize / 2 + c * step);
            // Rows run from the top (+y) down and columns from left to right, so the first point
            // is (-50, 50) for 100 mm.
            p.y = float(valSize / 2 - r * step);
            p.realX = p.x + dx;
            p.realY = p.y + dy;
            g.points.push_back(p);
        }
    return g;
}

// Both sends the row through each of the two conversions, which then have to give the same
// expected result.
enum class Method { Box, NinePoint, Both };

struct ConversionCase
{
    const char *name;
    Method method;
    std::function<void(tagLenPar &)> setUp;
    tagTdkPointF in;
    double x;   // expected device units
    double y;
    // Zero where the result has to be exact: the centre and the clamped edges.
    double tol;
};

} // namespace

TEST(TarvoCalConversion, MapsTheTableOfCases)
{
    const double c = kCentre;
    // In the first row 10 mm * 655.35 = 6553.5 units and -20 mm gives -13107, both counted from
    // the centre. The other rows change one option or a few that belong together, and work the
    // expected value out in mm before scaling it.
    const ConversionCase cases[] = {
        {"default record", Method::Both, [](tagLenPar &) {}, {10, -20}, c + 6553.5, c - 13107, 0.01},
        {"centre", Method::Both, [](tagLenPar &) {}, {0, 0}, c, c, 0},
        {"clamped right edge", Method::Both, [](tagLenPar &) {}, {60, 0}, 65535, c, 0},
        {"clamped left edge", Method::Both, [](tagLenPar &) {}, {-60, 0}, 0, c, 0},
        {"scaleX 50 halves x", Method::Box, [](tagLenPar &p) { p.scaleX = 50; }, {10, 0}, c + 5 * kUnitsPerMm, c, 0.01},
        // x2 = x - 0.1 y: (0, 10) moves to x = -1 mm, y stays.
        {"prrlX 0.9", Method::Box, [](tagLenPar &p) { p.prrlX = 0.9; }, {0, 10}, c - kUnitsPerMm, c + 10 * kUnitsPerMm, 0.01},
        // Barrel: X + 0.01 X Y^2 / 65535^2 at (40, 40) = 26214 + 0.01 * 26214^3 / 65535^2.
        {"bucketX 1.01 over 65535 squared", Method::Box, [](tagLenPar &p) { p.bucketX = 1.01; }, {40, 40},
         c + 26214.0 + 0.01 * 26214.0 * 26214.0 * 26214.0 / (65535.0 * 65535.0), c + 26214.0, 0.01},
        {"xCoef[1] 0.001: 10 mm commanded as 10.1", Method::NinePoint, [](tagLenPar &p) { p.cal.xCoef[1] = 0.001; },
         {10, 0}, c + 10.1 * kUnitsPerMm, c, 0.01},
        // X = 0 - 50 * 0.01 = -0.5 mm; TXL then bends the left side: -0.5 + 50 * 0.1 * -0.5 / 50.
        {"PLX 0.01", Method::NinePoint, [](tagLenPar &p) { p.cal.PLX = 0.01; }, {0, 50}, c - 0.5 * kUnitsPerMm, 65535, 0.01},
        {"PLX 0.01 with TXL", Method::NinePoint, [](tagLenPar &p) { p.cal.PLX = 0.01; p.cal.TXL = 0.1; }, {0, 20},
         c + (-0.2 + 20 * 0.1 * -0.2 / 50) * kUnitsPerMm, c + 20 * kUnitsPerMm, 0.01},
        {"grid 0.1 mm right moves output left", Method::NinePoint,
         [](tagLenPar &p) { p.grids.push_back(shiftedGrid(5, p.valSize, 0.1f, 0)); }, {7, 3},
         c + (7 - 0.1) * kUnitsPerMm, c + 3 * kUnitsPerMm, 0.05},
        {"grid deviation at or below 0.001 weighs a quarter", Method::NinePoint,
         [](tagLenPar &p) { p.grids.push_back(shiftedGrid(5, p.valSize, 0.001f, 0)); }, {7, 3},
         c + (7 - 0.00025) * kUnitsPerMm, c + 3 * kUnitsPerMm, 0.01},
        {"outside the calibrated area still uses the edge cell", Method::NinePoint,
         [](tagLenPar &p) { p.grids.push_back(shiftedGrid(5, p.valSize, 0.1f, 0)); }, {45, 0},
         c + (45 - 0.1) * kUnitsPerMm, c, 0.05},
        {"calEquiScale 2 leaves the tables off", Method::NinePoint,
         [](tagLenPar &p) { p.calEquiScale = 2; for (double &r : p.XR) r = 2.0; }, {10, 0}, c + 10 * kUnitsPerMm, c, 0.01},
        {"calEquiScale 1 applies the ratio", Method::NinePoint,
         [](tagLenPar &p) { p.calEquiScale = 1; for (double &r : p.XR) r = 1.5; }, {10, 0}, c + 15 * kUnitsPerMm, c, 0.01},
        {"calEquiScale 1 with lineCount 100 is neutral", Method::NinePoint,
         [](tagLenPar &p) { p.calEquiScale = 1; p.lineCount = 100; for (double &r : p.XR) r = 2.0; }, {10, 0},
         c + 10 * kUnitsPerMm, c, 0.01},
        {"box ratios follow the mirrored input", Method::Box,
         [](tagLenPar &p) {
             // The mirror only picks the ratio here; CalibBox does not mirror the output. Input 10
             // is looked up at -10, where the ratio is 2.0, and lands at +20 mm. A lookup at +10
             // would find 1.0 and give 10 mm.
             p.bEquiScaleCor = 1; p.bXInvert = 1; p.equiCorNum = 2;
             p.setValX[0] = -10; p.setValX[1] = 10; p.fsrX[0] = 2.0; p.fsrX[1] = 1.0;
         },
         {10, 0}, c + 20 * kUnitsPerMm, c, 0.01},
    };
    TarvoCal cal;
    for (const ConversionCase &k : cases) {
        for (Method m : {Method::Box, Method::NinePoint}) {
            if (k.method != Method::Both && k.method != m) continue;
            SCOPED_TRACE(std::string(k.name) + (m == Method::Box ? " (box)" : " (nine-point)"));
            tagLenPar par;
            k.setUp(par);
            // A copy, so that the comparison with k.in below can show that the conversion left its
            // input alone.
            tagTdkPointF in = k.in;
            // Results are clamped to 0..65535, so -1 cannot be mistaken for one.
            tagTdkPointF out{-1, -1};
            ASSERT_TRUE(m == Method::Box ? cal.CalibBox(par, in, out) : cal.Calib9Pt(par, in, out));
            EXPECT_NEAR(out.x, k.x, k.tol);
            EXPECT_NEAR(out.y, k.y, k.tol);
            EXPECT_EQ(in.x, k.in.x);   // the input is not touched
        }
    }
}

TEST(TarvoCalConversion, EqualStepFactorRows)
{
    const double positions[] = {0.0, 10.0};
    const double ratios[] = {1.0, 1.1};
    struct Case { const char *name; int n; double v; double expected; };
    // Midway is 1.0 + 5 / 10 * (1.1 - 1.0) = 1.05. Outside the positions the nearest end ratio
    // holds, with no extrapolation: 12 gives 1.1, not 1.12.
    const Case cases[] = {
        {"count 100 switches the ratios off", 100, 5.0, 1.0},
        {"count 0", 0, 5.0, 1.0},
        {"count -1", -1, 5.0, 1.0},
        {"count 1: first ratio", 1, -3.0, 1.0},
        {"count 1 above", 1, 3.0, 1.0},
        {"centre is never rescaled", 2, 0.0, 1.0},
        {"NaN", 2, std::nan(""), 1.0},
        {"midway", 2, 5.0, 1.05},
        {"held at the top", 2, 12.0, 1.1},
        {"held at the bottom", 2, -4.0, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(equalStepFactor(c.n, c.v, positions, ratios), c.expected);
    }
    const double spread[] = {2.0, 4.0, 8.0};
    // The count 1 rows above expect 1.0, which a switched-off lookup gives too. With 1.7 in front
    // the result can only come from ratios[0], on either side of the centre and whatever the
    // positions say.
    const double r1[] = {1.7, 1.2, 1.3};
    EXPECT_DOUBLE_EQ(equalStepFactor(1, -5.0, spread, r1), 1.7);   // n = 1: ratios[0] for any |v| >= 1e-6
    EXPECT_DOUBLE_EQ(equalStepFactor(1, 5.0, spread, r1), 1.7);
    // The two entries at 5 form a cell of zero width, where interpolating would divide by zero.
    // The lookup has to use the cell from 5 to 10, whose first ratio is 1.4.
    const double repeated[] = {0.0, 5.0, 5.0, 10.0};
    const double r2[] = {1.0, 1.2, 1.4, 1.6};
    EXPECT_DOUBLE_EQ(equalStepFactor(4, 5.0, repeated, r2), 1.4);   // lands in the cell after the repeat
}

TEST(TarvoCalConversion, RoundHalvesAwayFromZero)
{
    // The qualified name is needed: <cmath> can put its own round in the global namespace, and the
    // using directive would make a plain call ambiguous.
    EXPECT_EQ(tarvocal::round(2.5), 3.0);
    EXPECT_EQ(tarvocal::round(-2.5), -3.0);
    EXPECT_EQ(tarvocal::round(2.49), 2.0);
    const double zero = tarvocal::round(0.0);
    EXPECT_EQ(zero, 0.0);
    // Zero comes back as -0.0. It compares equal to 0.0, so only signbit can tell them apart.
    EXPECT_TRUE(std::signbit(zero));
    EXPECT_TRUE(std::isnan(tarvocal::round(std::nan(""))));
}

TEST(TarvoCalConversion, RecordCopiesOwnTheirGrids)
{
    tagLenPar a;
    a.grids.push_back(shiftedGrid(3, a.valSize, 0.1f, 0));
    tagLenPar b = a;
    // Changes one point of the copy and then adds a grid to it. If the two records shared storage,
    // the original would show the 99 or the second grid.
    b.grids[0].points[0].realX = 99.0f;
    b.grids.push_back(shiftedGrid(5, b.valSize, 0, 0));
    EXPECT_EQ(a.grids.size(), 1u);
    EXPECT_NE(a.grids[0].points[0].realX, 99.0f);
    // Pins the size of the block, so a field that is added, removed or widened shows up here.
    EXPECT_EQ(sizeof(CalDataPt9), 600u);
    const CalDataPt9 block;
    EXPECT_EQ(block.xCoef[2], 1.0);
    // A new block holds pi/2 in full double precision; reading the text form leaves the float
    // value instead.
    EXPECT_EQ(block.Y2XAngle, 1.5707963267948966);
    EXPECT_EQ(a.resolutionSq, 65535.0 * 65535.0);
}

// Forwards to the two conversions that the tests cannot call directly. It sits outside the unnamed
// namespace, where a friend declaration in another file can name it. Each call builds its own
// TarvoCal, so no member state carries over from one call to the next.
struct TarvoCalPrivateAccess
{
    static bool sft(const tagTdkPointF &in, tagTdkPointF &out, const tagLenPar &par, bool shift)
    {
        return TarvoCal().LP2DPEX_SFT(in, out, par, shift);
    }
    static bool cal(tagTdkPointF in, tagTdkPointF &out, const tagLenPar &par) { return TarvoCal().LP2DPEX_Cal(in, out, par); }
};

TEST(TarvoCalConversion, PrivateConversionsApplyOptionsAndShift)
{
    tagLenPar par;
    par.offsetX = 1.0;
    par.bXInvert = 1;
    tagTdkPointF out;
    // Box path: mirror, then offset: (5, 0) -> x = -5 + 1 = -4 mm.
    ASSERT_TRUE(TarvoCalPrivateAccess::sft({5, 0}, out, par, false));
    EXPECT_NEAR(out.x, kCentre - 4 * kUnitsPerMm, 0.01);
    // Shift 1 mm with the x mirror and no exchange: the reversed pairing subtracts dy, adds dx.
    par.sftX = 1.0f;
    par.sftY = 1.0f;
    ASSERT_TRUE(TarvoCalPrivateAccess::sft({5, 0}, out, par, true));
    EXPECT_NEAR(out.x, kCentre - 3 * kUnitsPerMm, 0.01);
    EXPECT_NEAR(out.y, kCentre - kUnitsPerMm, 0.01);
    // Nine-point path: its own mirrors, moved to the other axis by the exchange option, and no
    // offset; the shift pairs the mirrors the other way round.
    tagLenPar nine;
    // Selects the nine-point path. The offset of 5 mm is there to be ignored: if it were applied,
    // x would come out at 8 mm instead of 3.
    nine.bUseCorFile = 1;
    nine.offsetX = 5.0;
    nine.calXYFlip = 1;
    nine.calXInvert = 1;
    ASSERT_TRUE(TarvoCalPrivateAccess::sft({3, 4}, out, nine, false));
    // The exchange does not swap the 3 and the 4 in the result. It only moves the x mirror over to
    // y, giving (3, -4).
    EXPECT_NEAR(out.x, kCentre + 3 * kUnitsPerMm, 0.01);
    EXPECT_NEAR(out.y, kCentre - 4 * kUnitsPerMm, 0.01);
    nine.sftX = 1.0f;
    nine.sftY = 2.0f;
    nine.sftScaleX = 2.0f;
    ASSERT_TRUE(TarvoCalPrivateAccess::sft({3, 4}, out, nine, true));
    // 3 mm doubled, less the 1 mm shift: with the exchange set, the x mirror subtracts dx.
    EXPECT_NEAR(out.x, kCentre + 5 * kUnitsPerMm, 0.02);
    // No y scale is set, so y is only mirrored and shifted: -4 + 2 = -2 mm.
    EXPECT_NEAR(out.y, kCentre - 4 * kUnitsPerMm + 2 * kUnitsPerMm, 0.02);
    // The plain conversion uses the nine-point mirrors, never the offset.
    tagLenPar plain;
    // bUseCorFile is not set here, yet the nine-point mirror takes effect: this conversion does
    // not depend on that switch.
    plain.calYInvert = 1;
    ASSERT_TRUE(TarvoCalPrivateAccess::cal({3, 4}, out, plain));
    EXPECT_NEAR(out.x, kCentre + 3 * kUnitsPerMm, 0.01);
    EXPECT_NEAR(out.y, kCentre - 4 * kUnitsPerMm, 0.01);
}

TEST(TarvoCalConversion, RectangleMeasurementCutsAndRefuses)
{
    TarvoCal cal;
    double c[9] = {1.0, 1.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 50.0};
    double r[8];
    double m[9] = {2.5000009, 100.0, 90.0, 100, 1.0, 100, 100, 100.0, 100};
    ASSERT_TRUE(cal.getRecManParas(m, c, r));
    // Values are cut to six decimals. 2.5000009 becomes 2.500000, where rounding would give
    // 2.500001, and the tolerance of 1e-9 tells the two apart.
    EXPECT_NEAR(r[0], 2.5, 1e-9);          // cut, not rounded
    // m[2] = 90 is the square angle, so r[4] and r[5] repeat c[4] and c[5].
    EXPECT_NEAR(r[4], 0.3, 1e-9);         // square angle keeps the current value
    EXPECT_NEAR(r[5], 0.4, 1e-9);
    struct Bad { const char *name; int index; double value; };
    const Bad bad[] = {{"zero m[4]", 4, 0.0}, {"zero m[7]", 7, 0.0}, {"NaN", 0, std::nan("")},
                       {"just past the int32 range", 0, 2147.49}};
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        // Apart from the spoiled entry these are the values of edge below, which is accepted, so
        // the refusal comes from that entry alone.
        double mm[9] = {1.0, 1.0, 90.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
        mm[b.index] = b.value;
        // Sevens mark the result array, so that a write before the refusal would be seen.
        double rr[8] = {7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_FALSE(cal.getRecManParas(mm, c, rr));
        EXPECT_EQ(rr[0], 7.0);   // unchanged
    }
    // In millionths this is 2147480000, just under the int32 maximum of 2147483647; the refused
    // 2147.49 gives 2147490000. The cut at six decimals passes through an int32, which sets this
    // limit.
    double edge[9] = {2147.48, 1.0, 90.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    EXPECT_TRUE(cal.getRecManParas(edge, c, r));
    EXPECT_NEAR(r[0], 2147.48, 2e-6);
}
