#include "executor/CalibFunc.h"

#include "CalibFill.h"
#include "support/CapturingLogService.h"
#include "support/TempFolder.h"

#include "param/ext/MRPara.h"
#include "param/galvo/GalvoParam.h"
#include "param/mark/RedlightParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using MmPoint = CalibFunc::MmPoint;

struct Conversion
{
    const char *name;
    MarkType markType;
    MmPoint point;
    DevPoint expected;
    void (*setUp)(GalvoParam &, RedlightParam &, bool &redLight);
};

void none(GalvoParam &, RedlightParam &, bool &) {}

} // namespace

TEST(CalibFunc, PlainAndFlyConversionTable)
{
    const Conversion cases[] = {
        {"plain", 2, {10, 0}, {38229, 32768}, none},
        {"x inverted", 2, {10, 0}, {27307, 32768},
         [](GalvoParam &g, RedlightParam &, bool &) { g.calPar.nXInvert = 1; }},
        {"flip negates y for the x flag", 2, {10, 2}, {38229, 31676},
         [](GalvoParam &g, RedlightParam &, bool &) {
             g.calPar.nXYFlip = 1;
             g.calPar.nXInvert = 1;
         }},
        {"box flags play no part", 2, {10, 0}, {38229, 32768},
         [](GalvoParam &g, RedlightParam &, bool &) { g.bXInvert = true; }},
        {"clamped high", 2, {200, 0}, {65535, 32768}, none},
        {"clamped low", 2, {-200, -1e12}, {0, 0}, none},
        {"tiny rotation is none", 2, {10, 0}, {38229, 32768},
         [](GalvoParam &g, RedlightParam &, bool &) { g.rotateAngle = 0.00005f; }},
        {"quarter turn", 2, {10, 0}, {32768, 38229},
         [](GalvoParam &g, RedlightParam &, bool &) { g.rotateAngle = 90.0f; }},
        {"field offset", 2, {9, 0}, {38229, 32768},
         [](GalvoParam &g, RedlightParam &, bool &) { g.offset = {1.0, 0.0}; }},
        {"fly with red light", 150, {10, 0}, {38502, 32768},
         [](GalvoParam &g, RedlightParam &r, bool &red) {
             red = true;
             r.offset = {0.5, 0.0};
             g.calPar.nXInvert = 1;
             g.bXInvert = true;
         }},
        {"fly without red light", 150, {10, 0}, {38229, 32768},
         [](GalvoParam &, RedlightParam &r, bool &) { r.offset = {0.5, 0.0}; }},
    };
    for (const Conversion &c : cases) {
        GalvoParam galvo;
        RedlightParam red;
        bool redLight = false;
        c.setUp(galvo, red, redLight);
        DevPoint out;
        EXPECT_EQ(CalibFunc::LP2DPEX(c.markType, c.point, out, galvo, red, redLight, nullptr), 1) << c.name;
        EXPECT_EQ(out.x, c.expected.x) << c.name;
        EXPECT_EQ(out.y, c.expected.y) << c.name;
    }
}

TEST(CalibFunc, RotaryShiftAndTurn)
{
    GalvoParam galvo;
    RedlightParam red;
    MRPara mr;
    mr.fDx = 1.0;
    DevPoint out;
    ASSERT_EQ(CalibFunc::LP2DPEX(2, {10, 0}, out, galvo, red, false, &mr), 1);
    EXPECT_EQ(out.x, 38775); // 11 mm
    mr.fDx = 0.0;
    mr.fRa = 90.0;
    ASSERT_EQ(CalibFunc::LP2DPEX(2, {10, 0}, out, galvo, red, false, &mr), 1);
    EXPECT_EQ(out.x, 32768);
    EXPECT_EQ(out.y, 38229);
}

TEST(CalibFunc, NonFinitePointsConvertToNothing)
{
    GalvoParam galvo;
    RedlightParam red;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const MarkType types[] = {2, 150, 0};
    for (MarkType type : types) {
        for (MmPoint p : {MmPoint{nan, 0}, MmPoint{0, inf}, MmPoint{-inf, nan}}) {
            DevPoint out{7, 9};
            EXPECT_EQ(CalibFunc::LP2DPEX(type, p, out, galvo, red, true, nullptr), 0) << type;
            EXPECT_EQ(out.x, 7);
            EXPECT_EQ(out.y, 9);
        }
    }
    // A rotary turn that overflows to infinity is caught the same way.
    MRPara mr;
    mr.fDx = std::numeric_limits<double>::max();
    mr.fDy = std::numeric_limits<double>::max();
    mr.fRa = 45.0;
    DevPoint out{7, 9};
    EXPECT_EQ(CalibFunc::LP2DPEX(2, {1e308, 1e308}, out, galvo, red, false, &mr), 0);
    EXPECT_EQ(out.x, 7);
}

TEST(CalibFunc, RedLightOffsetFollowsTheMethodsInversion)
{
    struct Case { bool useCorFile; bool boxInvert; bool calInvert; int sign; };
    const Case cases[] = {{false, false, true, +1}, {false, true, false, -1}, {true, true, false, +1},
                          {true, false, true, -1}};
    for (const Case &c : cases) {
        GalvoParam galvo;
        galvo.bUseCorFile = c.useCorFile;
        galvo.bXInvert = c.boxInvert;
        galvo.calPar.nXInvert = c.calInvert ? 1 : 0;
        RedlightParam red;
        DevPoint plain;
        DevPoint lit;
        ASSERT_EQ(CalibFunc::LP2DPEX(0, {5, 5}, plain, galvo, red, false, nullptr), 1);
        red.offset = {1.0, 0.0};
        ASSERT_EQ(CalibFunc::LP2DPEX(0, {5, 5}, lit, galvo, red, true, nullptr), 1);
        const int moved = lit.x - plain.x;
        EXPECT_TRUE(moved * c.sign == 546 || moved * c.sign == 547) << moved;
        EXPECT_EQ(lit.y, plain.y);
    }
}

TEST(CalibFunc, FillKeepsTheCentreSquaredAndCutsLongTables)
{
    sdktest::LogCaptureScope logs;
    GalvoParam galvo;
    galvo.equiCorPar.bEquiScaleCor = true;
    galvo.equiCorPar.setValX.assign(150, 2.5);
    galvo.calPar.nLineCount = 250;
    auto rec = std::make_unique<calibrecord::Record>();
    calibrecord::fill(galvo, true, *rec);
    // The correction works with the centre squared, not the resolution squared.
    EXPECT_EQ(rec->resolutionSq, 32768.0 * 32768.0);
    EXPECT_EQ(rec->equiCounts[0], 100u);
    EXPECT_EQ(rec->setValX[99], 2.5);
    EXPECT_EQ(rec->lineCount, 100);
    bool cutLogged = false;
    for (const auto &line : logs.service->lines)
        cutLogged = cutLogged || line.text.find("setValX holds 150 values") != std::string::npos;
    EXPECT_TRUE(cutLogged);

    rec->lineCount = 5000; // as a damaged file could give
    calibrecord::copyBack(*rec, galvo);
    EXPECT_EQ(galvo.calPar.nLineCount, 100);
}

TEST(CalibFunc, CorrectionFileRoundTripAndMissingFile)
{
    sdktest::TempFolder dir;
    GalvoParam galvo;
    galvo.galvoSize = 160.0;
    galvo.workSize = {150.0, 140.0};
    galvo.bXYFlip = true;
    galvo.calPar.nXInvert = 1;
    galvo.setResolution(65535);
    const std::string file = dir.file("field.ucf");
    ASSERT_TRUE(CalibFunc::saveUcf(file, galvo));

    GalvoParam loaded;
    ASSERT_TRUE(CalibFunc::loadUcf(file, loaded));
    EXPECT_EQ(loaded.galvoSize, 160.0);
    EXPECT_EQ(loaded.workSize.x, 150.0);
    EXPECT_EQ(loaded.workSize.y, 150.0);
    EXPECT_TRUE(loaded.bXYFlip);
    EXPECT_EQ(loaded.calPar.nXInvert, 1);
    EXPECT_DOUBLE_EQ(loaded.unitPerMm, 65535.0 / 160.0);

    GalvoParam untouched;
    untouched.galvoSize = 77.0;
    EXPECT_FALSE(CalibFunc::loadUcf(dir.file("missing.ucf"), untouched));
    EXPECT_EQ(untouched.galvoSize, 77.0);
}
