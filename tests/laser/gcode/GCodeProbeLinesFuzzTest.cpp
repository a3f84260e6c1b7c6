// Random and mutated reply lines through every line rule of the discovery handshakes: no rule
// may read past a line or keep a number that is not finite. Meant for the sanitizer build.

#include "laser/gcode/GCodeProbeLines.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace gcodeprobe;

namespace {

constexpr int kRounds = 200000;
constexpr int kMaxLength = 40;

const char *const kSeeds[] = {
    "Grbl 1.1h", "GrblHAL 1.1", "[VER:1.1h:]", "[OPT:V,15,128]", "[MODEL:Ortur Laser Master 2]",
    "[BUILD:Ortur]", "[MSG:Using machine:MKS DLC32]", "$130=400 (x max)", "alpha_max 300 # x",
    "<Idle|MTYP:GPRO>",
};

} // namespace

TEST(GCodeProbeLinesFuzz, NoRuleReadsPastALineOrKeepsANonFiniteNumber)
{
    QRandomGenerator random(147);
    for (int round = 0; round < kRounds; ++round) {
        QByteArray line;
        if (round % 2 == 0) {
            line = kSeeds[random.bounded(int(std::size(kSeeds)))];
            line.truncate(random.bounded(int(line.size()) + 1));
            for (int flips = random.bounded(3); flips > 0 && !line.isEmpty(); --flips)
                line[random.bounded(int(line.size()))] = char(random.bounded(256));
        } else {
            const int length = random.bounded(kMaxLength);
            for (int i = 0; i < length; ++i)
                line.append(char(random.bounded(256)));
        }
        // A detached copy, so that a read past its end lands outside the allocation.
        const QByteArray exact(line.constData(), line.size());
        for (qsizetype at : {qsizetype(5), qsizetype(7), qsizetype(8), qsizetype(10)}) {
            const int digit = versionDigit(exact, at);
            ASSERT_TRUE(digit >= 0 && digit <= 9);
        }
        isPrintable(exact);
        const QString logged = escapedForLog(exact);
        for (const QChar c : logged)
            ASSERT_TRUE(c.unicode() >= 0x20 && c.unicode() <= 0x7e);
        readOptionReport(exact);
        modelFromModelLine(exact);
        buildLineNamesOrtur(exact);
        machineLineNamesMksBoard(exact);
        machineTypeOfStatus(exact);
        if (const auto setting = readSettingLine(exact)) {
            ASSERT_TRUE(std::isfinite(setting->value));
        }
        if (const auto size = readConfigSize(exact, "alpha_max")) {
            ASSERT_TRUE(std::isfinite(*size) && *size > 0.0f);
        }
    }
}
