// The positions the worker stores are read by other threads (GetWorkOffsets) while status
// reports keep arriving: every read sees one whole report, never a mix of two.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"

#include "GCodeReplyTestRig.h"

#include <gtest/gtest.h>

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
