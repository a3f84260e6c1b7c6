// The Glowmark 2 focus-test pattern against outside readers: LinuxCNC's rs274 reads the
// program up to its "M2" with no error and finds the seventeen lines, the rising horizontal
// cut and the labels at their lines' heights; the closing lines after "M2" are the controller's
// own; and the metal-tray rewrite equals Python's re.sub. Each part skips when its tool is
// missing.
#include "support/Oracle.h"
#include "support/Rs274Canon.h"
#include "support/Rs274Run.h"
#include "ui/wizards/GlowmarkCalibrateWizard.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>

namespace {

constexpr double kTol = 1e-6;
constexpr int kLines = 17;
constexpr double kFirstX = 218.0;
constexpr double kPitch = 4.0;

QByteArray pattern()
{
    QFile file(QStringLiteral(":/res/glowmark/glowmark2-calibration.gc"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool near(double a, double b)
{
    return std::abs(a - b) < kTol;
}

TEST(GlowmarkCalibrationPatternOracle, Rs274ReadsTheLinesAndLabelsAtTheirHeights)
{
    testsupport::Rs274Run rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 is not installed";
    const QByteArray text = pattern();
    const qsizetype end = text.indexOf("\nM2\n");
    ASSERT_GT(end, 0);
    QByteArray canon;
    QString said;
    ASSERT_TRUE(rs274.run(text.left(end + 4), canon, said)) << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("rror"))) << said.toStdString();
    const auto moves = testsupport::readCanon(canon);
    ASSERT_FALSE(moves.empty());

    int verticals = 0, horizontals = 0, labelFeeds = 0;
    for (size_t i = 1; i < moves.size(); ++i) {
        const auto &from = moves[i - 1];
        const auto &to = moves[i];
        if (!to.feed)
            continue;
        EXPECT_EQ(to.feedRate, 1000.0);
        if (near(from.y, 136.0) && near(to.y, 136.0)) {
            // The horizontal: Z rises evenly with X, 0 at 218 to 16 at 282.
            EXPECT_TRUE(near(from.x, 218.0) && near(from.z, 0.0) && near(to.x, 282.0) && near(to.z, 16.0));
            ++horizontals;
            continue;
        }
        const double k = std::round(to.z);
        ASSERT_TRUE(near(to.z, k) && near(from.z, to.z)) << "a feed that is not flat at a line's height, at " << i;
        if (to.y <= 157.0 + kTol && from.y <= 157.0 + kTol) {
            // A vertical line: at X = 218 + 4k, from Y 140 to 155 (157 for line 10).
            EXPECT_TRUE(near(to.x, kFirstX + kPitch * k) && near(from.x, to.x)) << "line " << k;
            const double top = k == 10 ? 157.0 : 155.0;
            EXPECT_TRUE((near(from.y, 140.0) && near(to.y, top)) || (near(from.y, top) && near(to.y, 140.0))) << "line " << k;
            // Alternating directions: even lines run up, odd lines down.
            EXPECT_EQ(to.y > from.y, int(k) % 2 == 0) << "line " << k;
            ++verticals;
        } else {
            // A label stroke: beside its line, in its row, at its line's height.
            EXPECT_LT(std::abs(to.x - (kFirstX + kPitch * k)), kPitch) << "label of line " << k;
            const bool odd = int(k) % 2 == 1;
            const double bottom = odd ? 159.3 : 166.4, top = odd ? 162.9 : 169.9;
            EXPECT_TRUE(to.y >= bottom - kTol && to.y <= top + kTol) << "label of line " << k << " at Y " << to.y;
            ++labelFeeds;
        }
    }
    EXPECT_EQ(verticals, kLines);
    EXPECT_EQ(horizontals, 1);
    EXPECT_GE(labelFeeds, kLines * 2);
}

TEST(GlowmarkCalibrationPatternOracle, ClosesWithTheControllersOwnLines)
{
    const QByteArray text = pattern();
    const qsizetype end = text.indexOf("\nM2\n");
    ASSERT_GT(end, 0);
    EXPECT_EQ(text.mid(end + 4), QByteArray("G21\nG0 Z50\nG0 X0 Y300\nM911 G4P0.5\nM912 G4P0.1\nM911 G4P0.1\n"
                                            "M912 G4P0.05\nM911 G4P0.1\nM912\nM2\n"));
    EXPECT_TRUE(text.startsWith("G00 G17 G40 G21 G54\nG90\nG4 P1\nM3\nG0 X218 Y136 Z0\nG1 X282 Z16 F1000 S.80\n"));
    EXPECT_TRUE(text.left(end).endsWith("\nG1 S0\nM5"));
}

TEST(GlowmarkCalibrationPatternOracle, MetalTrayRewriteEqualsPythonReSub)
{
    const QByteArray reference =
        "import re, sys\n"
        "data = sys.stdin.buffer.read()\n"
        "def up(m):\n"
        "    v = int(m.group(1) or b'0')\n"
        "    return b'Z' + str(v if v == 50 else v + 16).encode()\n"
        "sys.stdout.buffer.write(re.sub(rb'Z(\\d*)', up, data))\n";
    const QList<QByteArray> inputs = {
        pattern(),
        "G0 Z0\nG1 X282 Z16\nG0 Z50\nG0 Z-1\nG0 Z007\nG0 Z\nG0 Z1.5\nZZ3\nG0 Z500\n",
    };
    for (const QByteArray &input : inputs) {
        ASSERT_FALSE(input.isEmpty());
        const testsupport::ToolResult python = testsupport::runPython(reference, input);
        if (!python.started)
            GTEST_SKIP() << "python3 is not available";
        ASSERT_EQ(python.exitCode, 0) << python.err.toStdString();
        EXPECT_EQ(Glowmark2CalibrateWizard::metalTrayPattern(input), python.out);
    }
    const QByteArray tray = Glowmark2CalibrateWizard::metalTrayPattern(pattern());
    EXPECT_TRUE(tray.contains("G0 X218 Y136 Z16\nG1 X282 Z32 F1000 S.80\n"));
    EXPECT_TRUE(tray.contains("\nG0 Z50\n"));
}

} // namespace
