// Broken G-code: a table of damaged programs with what each must give, then a bounded mutation
// fuzz of small programs that must import, or give nothing, with finite coordinates and valid
// indices and without a sanitizer report. Fixed seed, short enough for the ordinary test run.
#include "GCodeImportSupport.h"

#include "support/TextMutation.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>

#include <cmath>
#include <iterator>
#include <vector>
#include <utility>

using namespace gcodeimport;

namespace {

// Shared evenly by the seeds through i % 3, so each one is mutated about 6667 times.
constexpr int kIterations = 20000;

// Control points are tested as well as positions: a curve can have finite ends and still carry an
// infinite or NaN handle.
bool finitePath(const PathShape &path)
{
    if (!path.hasValidIndices())
        return false;
    for (int i = 0; i < path.vertCount(); ++i) {
        const PathVertex &v = path.verts.at(i);
        for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y}) {
            if (!std::isfinite(f))
                return false;
        }
    }
    return true;
}

// Gives exactly the asked number of values: the S0 written up front is the first, and the loop
// adds the other values - 1, alternating 1 and 0. Each adds two bytes, which is what the reserve
// counts on. The closing Y move has a single power, so there is one burnt line after the list
// whose presence shows that reading went on past it.
QByteArray longPowerList(int values)
{
    QByteArray s = "G21 M3\nG1 X10 S0";
    s.reserve(s.size() + 2 * values);
    for (int i = 1; i < values; ++i)
        s += i % 2 ? ":1" : ":0";
    return s + "\nG1 Y5 S1\n";
}

const char *const kSeeds[] = {
    "; Marlin device profile\n; Bounds: X0 Y0 to X10 Y10\nG21\nG91\nM106 S0\nG0 X1 Y1\nM106 S127.5\nG1 X10F1200\n"
    "G1 Y10\nG1 X-10\nG1 Y-10\nM107\nG90\nM2\n",
    "; GRBL device profile\nG00 G17 G40 G21 G54\nG90\nM4\nG0 X1Y1\nG1 X11S500F1200\nG1 Y11\nG1 X12S0:100:300:500\n"
    "G2 X20 Y11 I4 J0\nG4 P0.5\nX25\nG1 S0\nM5\nM2\n",
    "G20 G91 M3 S1000\nG1 X0.5 Y-0.25 Z0.1 F20\n(comment)\nG3 X1 Y1 R1\nG21\nN10 G1 X+1.e2 Y-1e-3 E5 T1\n%\n",
};

const char kAlphabet[] = "GMSXYZFIJPNE0123456789-+.e :;()\n\r\t%*gx\x01";
// Numbers at the edges of the types: 1e39 fits a double but not a float, 1e400 fits neither, 1e-45
// is about the smallest float above zero, and 99999999999 is beyond a 32-bit int. The others are
// not plain numbers at all.
const char *const kNumbers[] = {"nan", "inf", "-inf", "1e39", "-1e39", "1e-45", "3e38", "0", "-0", "1e400",
                                "99999999999", "1.5:2:3", "e", "--1", "+"};

// Works on its own copy of the text, so a seed is the same each time it comes round.
QByteArray mutate(QByteArray text, QRandomGenerator &rng)
{
    return testsupport::mutateText(std::move(text), rng, kAlphabet, kNumbers);
}

} // namespace

TEST(GCodeImportFuzz, BrokenProgramsGiveWhatTheyStillSay)
{
    struct Case
    {
        const char *name;
        QByteArray program;
        std::vector<Segment> lines; // empty: no path
    };
    // Lines are what the laser burns, in order, from a head starting at 0,0. In the first case X10
    // gives 0 to 10 and the cut-off X2 is still a full word, so the head goes back from 10 to 2.
    // The program with an embedded NUL is built with its length, because a QByteArray made from a
    // plain literal stops at the first NUL; the - 1 leaves out the literal's own terminator.
    const Case cases[] = {
        {"a truncated line", "G21 M3 S1\nG1 X10\nG1 X2", {{0, 0, 10, 0}, {10, 0, 2, 0}}},
        {"a line cut inside its number", "G21 M3 S1\nG1 X10\nG1 Y", {{0, 0, 10, 0}}},
        {"a NUL ends the line's words", QByteArray("G21 M3 S1\nG1 X5\0 Y9\nG1 Y1\n", sizeof("G21 M3 S1\nG1 X5\0 Y9\nG1 Y1\n") - 1), {{0, 0, 5, 0}, {5, 0, 5, 1}}},
        {"only NUL bytes", QByteArray(64, '\0'), {}},
        {"a number beyond float range ends the line", "G21 M3 S1\nG1 X1e39 Y2\nG1 X3\n", {{0, 0, 3, 0}}},
        {"nan and inf are no numbers", "G21 M3 S1\nG1 Xnan\nG1 Xinf Y1\nG1 X2\n", {{0, 0, 2, 0}}},
        {"an S of nan leaves the power", "G21 M3 S1\nSnan\nG1 X2\n", {{0, 0, 2, 0}}},
        {"unknown words", "G21 M3 S1\nG999 M999 Q5 R2 G1 X4\nG-7 X6\n", {{0, 0, 4, 0}, {4, 0, 6, 0}}},
        {"a huge G number is no command", "G21 M3 S1\nG1e30 G1 X4\n", {{0, 0, 4, 0}}},
        // Relative moves that run out of float range stop where the head could still be drawn.
        {"relative moves beyond float range", "G21 G91 M3 S1\nG1 X3e38\nG1 X3e38\nG1 Y1\n",
         {{0, 0, 3e38, 0}, {3e38, 0, 3e38, 1}}},
        {"inches beyond float range", "G20 M3 S1\nG1 X2e38\nG1 X1\n", {{0, 0, 25.4, 0}}},
        {"an arc whose curve leaves float range is not drawn", "M3 S1\nG1 X3e38\nG2 X3e38 I3e38\nG1 Y1\n",
         {{0, 0, 3e38, 0}, {3e38, 0, 3e38, 1}}},
        {"a million-value S list keeps sixteen steps", longPowerList(1000000), {}},
        {"only a comment", "; Marlin", {}},
        {"a dangling colon list", "G21 M3 G1 X8 S1:::::", {{0, 0, 8, 0}}},
    };
    buildDefaultCutLayers();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GCodeTranslator t;
        const Imported r = importProgram(t, c.program);
        // Checked by count and a few ends, as the table lists no lines for it; the continue keeps
        // it from the size comparison below, which expects none.
        if (QByteArray(c.name).startsWith("a million")) {
            // The first 16 values alternate 0 and 1: eight burnt steps of 10/16 mm, then the Y move.
            ASSERT_NE(r.path, nullptr);
            ASSERT_EQ(r.lines.size(), 9u);
            // Sixteen steps over 10 mm are 0.625 each. The first has power 0, so burning starts at
            // 0.625 with the second step, and the eighth burnt step is the sixteenth, ending at
            // 10.
            EXPECT_NEAR(r.lines[0].x0, 10.0 / 16, 1e-5);
            EXPECT_NEAR(r.lines[7].x1, 10.0, 1e-5);
            EXPECT_TRUE(finitePath(*r.path));
            continue;
        }
        ASSERT_EQ(r.lines.size(), c.lines.size());
        EXPECT_EQ(r.path != nullptr, !c.lines.empty());
        for (size_t i = 0; i < r.lines.size(); ++i) {
            // Relative to the expected X, with a floor of 1e-4: at 3e38 neighbouring floats lie
            // about 2e31 apart, so a fixed tolerance could not be met there.
            const double tol = 1e-4 * std::max(1.0, std::fabs(c.lines[i].x1));
            EXPECT_NEAR(r.lines[i].x0, c.lines[i].x0, tol);
            EXPECT_NEAR(r.lines[i].y0, c.lines[i].y0, tol);
            EXPECT_NEAR(r.lines[i].x1, c.lines[i].x1, tol);
            EXPECT_NEAR(r.lines[i].y1, c.lines[i].y1, tol);
        }
        if (r.path) {
            EXPECT_TRUE(finitePath(*r.path));
        }
        // The head is checked even without a path, since a program can move it and draw nothing.
        EXPECT_TRUE(std::isfinite(t.positionX) && std::isfinite(t.positionY) && std::isfinite(t.positionZ));
    }
}

TEST(GCodeImportFuzz, DamagedProgramsNeverBreakTheImport)
{
    buildDefaultCutLayers();
    // The fixed seed gives the same sequence of programs on every run, so a failure can be
    // repeated; the program is printed with it.
    QRandomGenerator rng(0x6c0d);
    int imported = 0;
    for (int i = 0; i < kIterations; ++i) {
        const QByteArray program = mutate(kSeeds[i % std::size(kSeeds)], rng);
        GCodeTranslator t;
        const Imported r = importProgram(t, program);
        if (r.path) {
            ++imported;
            ASSERT_TRUE(finitePath(*r.path)) << program.toStdString();
            // An import that draws nothing must return null, not a path without primitives.
            ASSERT_GT(r.path->primCount(), 0);
        }
        ASSERT_TRUE(std::isfinite(t.positionX) && std::isfinite(t.positionY) && std::isfinite(t.positionZ))
            << program.toStdString();
    }
    // The mutations leave most programs drawing, so the drawing itself was exercised.
    EXPECT_GT(imported, kIterations / 10);
    RecordProperty("imported", imported);
}
