// The G-code import on small programs written here: what is drawn and where the head ends.
#include "GCodeImportSupport.h"

#include "core/geometry/CubicBezier.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/translators/TranslatorLookup.h"
#include "fileio/TranslatorTable.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cmath>
#include <vector>

using namespace gcodeimport;

namespace {

// Feeds short G-code programs to a GCodeTranslator through importProgram and compares what comes
// back with figures worked out by hand in millimetres. Straight moves are checked as a list of
// segments, arcs by sampling the cubics of the resulting path, and the head's end by reading the
// translator's own position after the import. Most tests walk a table of cases and give each case
// a new translator, so no modal state leaks from one row into the next. One test deliberately
// reuses a translator to show that an import resets that state itself.
constexpr double kTol = 1e-4;

// Order and direction both count: a segment drawn backwards or listed out of turn fails, even if
// the picture would look the same.
void expectLines(const std::vector<Segment> &got, const std::vector<Segment> &want)
{
    // A failed ASSERT leaves only this helper, not the calling test. It has to come before the
    // loop, which indexes want by the size of got.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_NEAR(got[i].x0, want[i].x0, kTol);
        EXPECT_NEAR(got[i].y0, want[i].y0, kTol);
        EXPECT_NEAR(got[i].x1, want[i].x1, kTol);
        EXPECT_NEAR(got[i].y1, want[i].y1, kTol);
    }
}

} // namespace

// Each row checks three things: the burnt segments, whether there is a path at all, and where the
// head stops. The last is needed because moves that draw nothing still move the head, as G0 X10
// does.
TEST(GCodeTranslator, ProgramsDrawTheirLaserOnFeedMoves)
{
    struct Case
    {
        const char *name;
        const char *program;
        std::vector<Segment> lines;
        double endX, endY;
    };
    // A list of S values splits its move into equal steps, one per value. S9:9:0:7:7 over 10 mm
    // gives steps of 2 mm: the two 9s join into 0 to 4, the 0 leaves a gap, the 7s give 6 to 10.
    // With 18 values only the first 16 count, so X16 has steps of 1 mm and just the sixteenth,
    // from 15 to 16, burns.
    const Case cases[] = {
        {"millimetres until G20", "M3 S100\nG1 X1\n", {{0, 0, 1, 0}}, 1, 0},
        {"inches after G20", "G20 M3 S100\nG1 X1\n", {{0, 0, 25.4, 0}}, 25.4, 0},
        {"the S of the move's own line is in effect", "G21\nM3\nG1 X10 Y0 S500\n", {{0, 0, 10, 0}}, 10, 0},
        {"G0 with the laser on draws nothing", "G21 M3 S100\nG0 X10\n", {}, 10, 0},
        {"M5 turns the laser off", "G21 M3 S100\nM5\nG1 X10\n", {}, 10, 0},
        {"S0 draws nothing", "G21 M3 S0\nG1 X10\n", {}, 10, 0},
        {"M4 is on as well", "G21 M4 S10\nG1 X10\n", {{0, 0, 10, 0}}, 10, 0},
        {"an arc with the laser off draws nothing and the next line starts at its end",
         "G21 M3 S100\nM5\nG2 X10 Y0 I5 J0\nM3\nG1 X10 Y5\n", {{10, 0, 10, 5}}, 10, 5},
        {"the S list 0:0:255:255 burns the last half", "G21 M3\nG1 X10 S0:0:255:255\n", {{5, 0, 10, 0}}, 10, 0},
        {"runs of equal S merge, S0 gaps stay", "G21 M3\nG1 X10 S9:9:0:7:7\n", {{0, 0, 4, 0}, {6, 0, 10, 0}}, 10, 0},
        {"lower-case letters are read", "g21 m3 s100\ng1 x10 y50\nG1 Y5\n", {{0, 0, 10, 50}, {10, 50, 10, 5}}, 10, 5},
        {"only rapid moves", "G21\nG0 X1 Y1\nG0 X5\n", {}, 5, 1},
        {"consecutive lines share their vertex", "G21 M3 S1\nG1 X1\nG1 Y1\n", {{0, 0, 1, 0}, {1, 0, 1, 1}}, 1, 1},
        {"modal G1 and relative moves", "G21 G91 M3 S1\nG1 X1\nY2\nX-1\n",
         {{0, 0, 1, 0}, {1, 0, 1, 2}, {1, 2, 0, 2}}, 0, 2},
        {"a Z move alone draws nothing", "G21 M3 S1\nG1 Z5\nG1 X1 Z0\n", {{0, 0, 1, 0}}, 1, 0},
        {"words after a parenthesised comment are read", "G21 M3 S1 (G1 X50)\nG1 X50 (to the right) Y10\n",
         {{0, 0, 50, 10}}, 50, 10},
        {"a comment left open ends the line", "G21 M3 S1\nG1 X5 (open Y9\nG1 Y1\n", {{0, 0, 5, 0}, {5, 0, 5, 1}}, 5, 1},
        {"a semicolon comment ends the words", "G21 M3 S1 ; G1 X50\nG1 X3\n", {{0, 0, 3, 0}}, 3, 0},
        {"CR, CRLF and blank lines", "G21\r\rM3 S1\r\n\r\n   \nG1 X4\r", {{0, 0, 4, 0}}, 4, 0},
        {"a broken number ends the line", "G21 M3 S1\nG1 X1-2 Y9\nG1 Y1\n", {{0, 0, 0, 1}}, 0, 1},
        {"signs and exponents", "G21 M3 S1\nG1 X+1.5e1 Y-.5\n", {{0, 0, 15, -0.5}}, 15, -0.5},
        {"G and M numbers are truncated", "G21.9 M3.7 S1\nG1.2 X6\n", {{0, 0, 6, 0}}, 6, 0},
        {"unknown letters are read and ignored", "G21 M3 S1\nN10 G1 X1 F3000 T1 P2 E5 I3\n", {{0, 0, 1, 0}}, 1, 0},
        // A dwell is no motion mode: the modal G1 goes on after it, and its X is a time.
        {"G4 keeps the motion mode", "G21 M3 S1\nG1 X1\nG4 P0.5\nX2\nG4 X9\n", {{0, 0, 1, 0}, {1, 0, 2, 0}}, 2, 0},
        {"more than 16 S values cut the move into the 16 stored steps",
         "G21 M3\nG1 X16 S0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:1:1:1\n", {{15, 0, 16, 0}}, 16, 0},
        {"a colon without a number ends the list only", "G21 M3\nG1 S0:1: X10\n", {{5, 0, 10, 0}}, 10, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GCodeTranslator t;
        const Imported r = importProgram(t, c.program);
        expectLines(r.lines, c.lines);
        // A program that burns nothing must give a null path, not an empty one.
        EXPECT_EQ(r.path != nullptr, !c.lines.empty());
        EXPECT_NEAR(t.positionX, c.endX, kTol);
        EXPECT_NEAR(t.positionY, c.endY, kTol);
    }
}

// G2 and G3 draw their arc in cubics from the head to the end point: about the centre I/J
// gives (offsets from the start, also in absolute mode) or on the radius R gives (a negative R
// takes the longer way).
TEST(GCodeTranslator, ArcsAreDrawnAsCurves)
{
    struct Case
    {
        const char *name;
        const char *program;
        // Centre, radius and end points are in millimetres after unit conversion, whatever units
        // the program uses.
        double cx, cy, radius;
        double startX, startY, endX, endY;
        double sweepDegrees; // signed: positive is counter-clockwise
    };
    // In the inch row the arc starts at 25.4, I0.5 puts the centre 12.7 further at 38.1, and X2
    // ends it at 50.8. For the R10 rows two circles pass through (0, 0) and (10, 10): going
    // counter-clockwise, the one about (0, 10) takes 90 degrees and the one about (10, 0) takes
    // 270, which is what the negative R selects.
    const Case cases[] = {
        {"G2 half turn by I/J", "M3 S100\nG1 X10\nG2 X20 Y0 I5 J0\n", 15, 0, 5, 10, 0, 20, 0, -180},
        {"G3 quarter turn by I/J", "M3 S100\nG1 X10\nG3 X0 Y10 I-10 J0\n", 0, 0, 10, 10, 0, 0, 10, 90},
        {"G3 full circle", "M3 S100\nG1 X10\nG3 X10 Y0 I-10\n", 0, 0, 10, 10, 0, 10, 0, 360},
        {"G2 by R, the short way", "M3 S100\nG2 X10 Y0 R5\n", 5, 0, 5, 0, 0, 10, 0, -180},
        {"G3 by R, the short way", "M3 S100\nG3 X10 Y10 R10\n", 0, 10, 10, 0, 0, 10, 10, 90},
        {"G3 by negative R, the long way", "M3 S100\nG3 X10 Y10 R-10\n", 10, 0, 10, 0, 0, 10, 10, 270},
        {"a relative arc", "G91 M3 S100\nG1 X5\nG3 X5 Y5 I0 J5\n", 5, 5, 5, 5, 0, 10, 5, 90},
        {"an arc in inches", "G20 M3 S100\nG1 X1\nG2 X2 I0.5\n", 38.1, 0, 12.7, 25.4, 0, 50.8, 0, -180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GCodeTranslator t;
        const Imported r = importProgram(t, c.program);
        ASSERT_NE(r.path, nullptr);
        EXPECT_NEAR(t.positionX, c.endX, kTol);
        EXPECT_NEAR(t.positionY, c.endY, kTol);
        // The arc's cubics: the last primitives of the path, from the start to the end.
        const PathShape &p = *r.path;
        // Some programs draw a straight lead-in first, so the scan runs backwards from the end of
        // the path and stops at the first primitive that is not a cubic. This relies on the arc
        // being the last thing each program draws.
        int first = p.primCount();
        while (first > 0 && p.prims.at(first - 1).T == PathPrimitive::Cubic)
            --first;
        // Without any cubic, first would equal the primitive count and the lookups below would run
        // past the end.
        ASSERT_LT(first, p.primCount());
        const Point2 s = p.vertexPos(p.prims.at(first).p0);
        const Point2 e = p.vertexPos(p.prims.at(p.primCount() - 1).p1);
        EXPECT_NEAR(s.x, c.startX, kTol);
        EXPECT_NEAR(s.y, c.startY, kTol);
        EXPECT_NEAR(e.x, c.endX, kTol);
        EXPECT_NEAR(e.y, c.endY, kTol);
        // The end points alone cannot tell a full circle from no movement, or 90 degrees from
        // -270. Adding up small signed angle steps along the curve gives both the amount and the
        // direction of the turn.
        double turned = 0;
        double previous = std::atan2(s.y - c.cy, s.x - c.cx);
        for (int i = first; i < p.primCount(); ++i) {
            const PathVertex &a = p.verts.at(p.prims.at(i).p0);
            const PathVertex &b = p.verts.at(p.prims.at(i).p1);
            const CubicBezier cubic{a.pos(), a.c0(), b.c1(), b.pos()};
            // Sampling starts at 1 because the point at 0 is the end of the previous cubic, or the
            // arc's start, whose angle is already in previous.
            for (int k = 1; k <= 8; ++k) {
                const Point2 q = cubic.pointAt(float(k) / 8.0f);
                EXPECT_NEAR(std::hypot(q.x - c.cx, q.y - c.cy), c.radius, 0.05);
                const double angle = std::atan2(q.y - c.cy, q.x - c.cx);
                // atan2 jumps by a full turn at 180 degrees. Going from 170 to -170 gives a raw
                // difference of -340, which remainder folds back to the true step of 20.
                turned += std::remainder(angle - previous, 2 * 3.14159265358979323846);
                previous = angle;
            }
        }
        EXPECT_NEAR(turned * 180 / 3.14159265358979323846, c.sweepDegrees, 0.01);
    }
}

// S200 is set before M106, so power is not what decides the outcome. Where the fan counts as the
// laser, M106 to M107 encloses the X move alone and the Y move stays blank; elsewhere neither move
// burns.
TEST(GCodeTranslator, FanCommandsSwitchTheLaserOnlyForFirmwaresThatSayTheyDo)
{
    struct Case
    {
        const char *header;
        bool draws;
    };
    const Case cases[] = {
        {"; Marlin laser\n", true},
        {"; Device: LinuxCNC\n", true},
        {"", false},
        {"; GRBL\n", false},
        // A comment naming a firmware whose fan is a fan is not looked at further.
        {"; Smoothieware, not Marlin\n", false},
        {"; Glowmark 2 Marlin\n", false},
        {"; FabKit Marlin\n", false},
        // Comments after the header's end are not examined.
        {"; Bounds: X0 Y0 to X1 Y1\n; Marlin\n", false},
        {"; Marlin\n; Bounds: X0 Y0 to X1 Y1\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        GCodeTranslator t;
        const QByteArray program = QByteArray(c.header) + "G21 S200\nM106\nG1 X10\nM107\nG1 Y10\n";
        const Imported r = importProgram(t, program);
        if (c.draws)
            expectLines(r.lines, {{0, 0, 10, 0}});
        else
            EXPECT_TRUE(r.lines.empty());
    }
}

TEST(GCodeTranslator, ResultIsOnePathOnTheFirstLayerInMachineMillimetres)
{
    GCodeTranslator t;
    // The second move runs from (-3, -4) to (7, 2). S0:5 halves it at (2, -1), and only the second
    // half burns.
    const Imported r = importProgram(t, "G21 M3 S1\nG1 X-3 Y-4\nG1 X7 Y2 S0:5\n");
    ASSERT_NE(r.path, nullptr);
    EXPECT_EQ(r.path->cutSetting, cutSettingAt(0, false));
    EXPECT_TRUE(r.path->transform.isIdentity());
    EXPECT_TRUE(r.path->hasOnlyLines());
    // Vertices of straight lines must carry (1, 0) in both handles and no smoothing value, so a
    // change to how the path is built shows up here even if the lines still look right.
    for (int i = 0; i < r.path->vertCount(); ++i) {
        EXPECT_EQ(r.path->verts.at(i).c0(), Point2(1, 0));
        EXPECT_EQ(r.path->verts.at(i).c1(), Point2(1, 0));
        EXPECT_EQ(r.path->verts.at(i).sm, 0);
    }
    expectLines(r.lines, {{0, 0, -3, -4}, {2, -1, 7, 2}});
    EXPECT_FLOAT_EQ(t.power, 5.0f); // the last value of the list
}

// Leaves every mode in a non-default state with the first program, then imports with the same
// object again.
TEST(GCodeTranslator, EveryImportStartsAfresh)
{
    GCodeTranslator t;
    importProgram(t, "; Marlin\nG21 G91 M3 S7\nG1 X5\nG2 X1 Y1 I1\n");
    EXPECT_EQ(t.metric, 1);
    EXPECT_EQ(t.relative, 1);
    EXPECT_EQ(t.motionMode, 2);
    EXPECT_TRUE(t.fanIsLaser);
    // The second program starts in millimetres, absolute, laser off, fan a fan, at the origin.
    importProgram(t, "G20\n");
    EXPECT_EQ(t.metric, 0);
    // Leftover state would show in the result: inches would give 25.4 to 50.8, relative mode would
    // end at 3 instead of 2, and a laser or fan still active would also burn the move from 0 to 1.
    const Imported r = importProgram(t, "M106 S1\nG1 X1\nM3\nG1 X2\n");
    expectLines(r.lines, {{1, 0, 2, 0}});
    EXPECT_FALSE(t.fanIsLaser);
    GCodeTranslator empty;
    EXPECT_EQ(empty.importData("", 0), nullptr);
    // The length claims ten bytes here, so testing the length alone would not be enough; the
    // pointer must be checked too.
    EXPECT_EQ(empty.importData(nullptr, 10), nullptr);
}

// The upper-case NC shows that the lookup ignores case. The cast proves which translator was
// created, and the export call must report failure because this format is import only.
TEST(GCodeTranslator, TheRegistryOpensGCodeFiles)
{
    for (const char *extension : {"gc", "gcode", "NC"}) {
        SCOPED_TRACE(extension);
        const auto t = createTranslatorForExtension(QString::fromLatin1(extension), TranslatorDirection::Import);
        ASSERT_NE(t, nullptr);
        EXPECT_NE(dynamic_cast<GCodeTranslator *>(t.get()), nullptr);
        EXPECT_FALSE(t->exportShapes({}, nullptr));
    }
}
