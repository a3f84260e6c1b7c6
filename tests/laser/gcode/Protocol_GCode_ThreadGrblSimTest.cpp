// The GRBL reply parser against a real peer: grbl-sim (its binary named by KF_GRBL_SIM)
// answers "$$", "$#" and "?" once its start-up banner has come, and every line it gives goes
// through parseReply. Without the simulator the test is skipped.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"

#include "GCodeReplyTestRig.h"
#include "support/GrblSimDirect.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <chrono>

using gcodetest::ReplyRig;
using testsupport::GrblSimDirect;

TEST(GCodeReplyGrblSim, ParserReadsTheSimulatorsOwnLines)
{
    const char *binary = testsupport::grblSimBinary();
    if (!binary)
        GTEST_SKIP() << "KF_GRBL_SIM does not name a grbl-sim binary; skipped";
    GrblSimDirect sim(binary);
    ASSERT_TRUE(sim.running());
    ASSERT_TRUE(sim.waitForBanner()) << "the simulator did not start";
    ReplyRig rig(new Protocol_GRBL);
    auto exchange = [&](const QByteArray &command) {
        sim.send(command);
        const QList<QByteArray> lines = sim.replies();
        EXPECT_FALSE(lines.isEmpty()) << command.constData();
        for (QByteArray line : lines)
            rig.worker->parseReply(line, false, false);
        return lines;
    };
    // "$$": every "$n=value" line lands in the settings map.
    const QList<QByteArray> dump = exchange("$$\n");
    const QMap<int32_t, float> settings = rig.worker->reportedSettings();
    int settingLines = 0;
    for (const QByteArray &line : dump) {
        if (!line.startsWith('$'))
            continue;
        ++settingLines;
        const QList<QByteArray> parts = line.mid(1).split('=');
        ASSERT_EQ(parts.size(), 2) << line.constData();
        EXPECT_FLOAT_EQ(settings.value(parts[0].toInt()), parts[1].split(' ').first().toFloat()) << line.constData();
    }
    EXPECT_GT(settingLines, 20);
    EXPECT_EQ(settings.size(), settingLines);
    EXPECT_TRUE(settings.contains(130) && settings.contains(131) && settings.contains(132));

    // "$#": the offsets block with its [TLO:] and [PRB:] lines.
    rig.driver->storeToolLengthOffset(-99.0f);
    const QList<QByteArray> block = exchange("$#\n");
    bool sawTlo = false, sawProbe = false;
    for (const QByteArray &line : block) {
        sawTlo |= line.startsWith("[TLO:");
        sawProbe |= line.startsWith("[PRB:");
    }
    EXPECT_TRUE(sawTlo && sawProbe);
    EXPECT_FLOAT_EQ(rig.driver->workOffsetRecords().toolLengthOffset, 0.0f);

    // Status reports after a move, with the fields the simulator adds (WCO, Ov, Pn).
    exchange("G10 L20 P1 X-5 Y-7 Z0\n");
    exchange("G0 X12.5 Y3.25\n");
    const QRegularExpression mpos(QStringLiteral("MPos:([-0-9.]+),([-0-9.]+),([-0-9.]+)"));
    bool sawOffsets = false, sawOverrides = false;
    for (int i = 0; i < 40 && !(sawOffsets && sawOverrides); ++i) {
        rig.changes.clear();
        sim.send("?");
        QList<QByteArray> lines;
        // A status request gets one line and no "ok"; read until it arrives.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GrblSimDirect::kAnswerMs);
        QByteArray report;
        while (report.isEmpty() && std::chrono::steady_clock::now() < deadline) {
            sim.send("\n"); // an empty line is answered with "ok", which ends the read
            for (const QByteArray &l : sim.replies())
                if (l.startsWith('<'))
                    report = l;
        }
        ASSERT_FALSE(report.isEmpty());
        sawOffsets |= report.contains("|WCO:");
        sawOverrides |= report.contains("|Ov:");
        QByteArray line = report;
        rig.worker->parseReply(line, false, false);
        const QRegularExpressionMatch m = mpos.match(QString::fromLatin1(report));
        ASSERT_TRUE(m.hasMatch()) << report.constData();
        const AxisPosition machine = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
        EXPECT_FLOAT_EQ(machine.x.value, m.captured(1).toFloat()) << report.constData();
        EXPECT_FLOAT_EQ(machine.y.value, m.captured(2).toFloat()) << report.constData();
        EXPECT_FLOAT_EQ(machine.z.value, m.captured(3).toFloat()) << report.constData();
        QThread::msleep(50);
    }
    EXPECT_TRUE(sawOffsets);
    EXPECT_TRUE(sawOverrides);
    EXPECT_TRUE(rig.driver->HasWorkOffsets());
}
