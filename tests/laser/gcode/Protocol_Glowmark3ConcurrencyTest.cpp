// The Glowmark Pro's reported state crosses threads: the worker writes the machine state and
// the network reply while the GUI thread reads the pause state and the reply through the
// driver and clears the reply. Run under ThreadSanitizer (./build.sh tsan), any access that is
// not ordered is reported.
#include "laser/gcode/Protocol_GCode_Thread_Glowmark3.h"
#include "laser/gcode/Protocol_Glowmark3.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
constexpr int kReports = 20000;
} // namespace

TEST(GlowmarkProConcurrency, ReadsWhileReportsAreParsed)
{
    Protocol_Glowmark3 driver;
    Protocol_GCode_Thread_Glowmark3 worker(&driver);
    // The driver reads through its worker as on a live link; the worker thread itself is not
    // started, the reports are parsed on a thread of the test.
    driver.workerThread = &worker;
    worker.connected = true;
    std::atomic<bool> done{false};
    std::thread parser([&] {
        for (int n = 0; n < kReports; ++n)
            worker.ParseStatusReport(n % 2 ? "<MSTA:PAUSED|NETINF:a>" : "<MSTA:RUNNING|NETSCAN:b,c>");
        done = true;
    });
    while (!done) {
        static_cast<void>(driver.IsPaused()); // as the window polls it
        const QString reply = driver.networkReply();
        EXPECT_TRUE(reply.isEmpty() || reply.startsWith(QLatin1String("MSTA:"))) << reply.toStdString();
        driver.clearNetworkReply();
    }
    parser.join();
    EXPECT_TRUE(driver.IsPaused()); // the last report
    worker.ParseStatusReport("<NETLIST:x>");
    EXPECT_EQ(driver.networkReply(), QStringLiteral("NETLIST:x"));
    driver.workerThread = nullptr; // the worker is this test's
}
