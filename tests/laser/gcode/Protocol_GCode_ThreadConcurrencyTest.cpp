// The positions the worker stores are read by other threads (GetWorkOffsets) while status
// reports keep arriving: every read sees one whole report, never a mix of two. A command's
// answer is seen only once the worker is free for the next one.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"

#include "GCodeReplyTestRig.h"
#include "support/GlowmarkRig.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <atomic>
#include <thread>

using gcodetest::ReplyRig;

TEST(GCodeWorkOffsetsAcrossThreads, ReadersSeeWholeReports)
{
    constexpr int kReports = 20000;
    ReplyRig rig(new Protocol_GRBL);
    QObject::disconnect(rig.watch); // the snapshot list is not shared between threads
    std::atomic<bool> done{false};
    std::thread parser([&] {
        for (int k = 1; k <= kReports && !::testing::Test::HasFailure(); ++k) {
            const QByteArray n = QByteArray::number(k);
            // Report k: every value of the offset is k, every machine value 2k.
            QByteArray line = "<Idle|MPos:" + QByteArray::number(2 * k) + ',' + QByteArray::number(2 * k) + ','
                + QByteArray::number(2 * k) + ',' + QByteArray::number(2 * k) + "|FS:0,0|WCO:" + n + ',' + n
                + ',' + n + ',' + n + '>';
            rig.worker->parseReply(line, false, false);
        }
        done = true;
    });
    int reads = 0, torn = 0;
    while (!done) {
        const WorkOffsets w = rig.driver->GetWorkOffsets();
        if (!(w.x == w.y && w.y == w.z && w.z == w.a))
            ++torn;
        const GCodeWorkOffsetRecords r = rig.driver->workOffsetRecords();
        if (r.machinePosition.v[0] != 2 * r.workOffset.v[0] || r.workPosition.v[3] != r.workOffset.v[3])
            ++torn;
        ++reads;
    }
    parser.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_FLOAT_EQ(rig.driver->GetWorkOffsets().a, float(kReports));
}

// A caller that sends its next command the moment the last one is answered (a card upload
// and its rename) must find the worker ready: were the answer published first, the worker
// could be preempted before clearing its busy flag and the next command would be refused.
TEST(GCodeCommandAnswers, AnAnsweredCommandLeavesTheWorkerFreeForTheNext)
{
    constexpr int kCommands = 300;
    testsupport::GlowmarkRig rig(new Protocol_Glowmark2);
    ASSERT_TRUE(rig.start());
    int stillBusy = 0, answered = 0;
    for (int i = 0; i < kCommands; ++i) {
        ASSERT_TRUE(rig.idle());
        ASSERT_TRUE(rig.driver->sendCommandWithTimeout(QByteArrayLiteral("G4 P0\n"), false));
        const uint64_t sequence = rig.driver->requestSequence;
        QDeadlineTimer deadline(2000);
        while ((rig.driver->requestAnswer.load() >> 1) != sequence && !deadline.hasExpired()) {
        }
        if ((rig.driver->requestAnswer.load() >> 1) != sequence)
            continue;
        ++answered;
        if (rig.driver->IsBusy() || !rig.driver->ready)
            ++stillBusy;
    }
    EXPECT_EQ(answered, kCommands);
    EXPECT_EQ(stillBusy, 0) << "of " << answered << " answers";
}
