// Destroying a G-code driver while its worker runs: the worker calls the driver's virtuals, so
// it must be stopped before any part of the driver is gone. The controller below holds the
// worker's read until the stop is asked for and then hands it a position line, which the worker
// handles by asking the driver for its name: a driver that stops its worker too late dies there
// with a pure virtual call.
#include "laser/gcode/Protocol_CanCam.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GRBL_LPC.h"
#include "laser/gcode/Protocol_GRBL_M3.h"
#include "laser/gcode/Protocol_Gerbil_STM.h"
#include "laser/gcode/Protocol_LinuxCNC.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_SnapMaker.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include "support/GCodeWorkerWaits.h"
#include "support/ScriptedGrblPeer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

using testsupport::ScriptedGrblPeer;

namespace {

constexpr int kHoldMs = 3000;
constexpr int kStartupMs = 6000;

// Once `worker` is set, the next read waits for the worker's stop request and then answers
// a Marlin position line; every other read is the scripted controller's.
class StopProbePeer : public ScriptedGrblPeer
{
public:
    std::atomic<Protocol_GCode_Thread *> worker{nullptr};
    std::atomic<bool> held{false};
    std::atomic<bool> answered{false};

    bool ReadLine(QByteArray &buffer) override
    {
        Protocol_GCode_Thread *w = worker.load();
        if (!w || answered.load())
            return ScriptedGrblPeer::ReadLine(buffer);
        held = true;
        const QDeadlineTimer bound(kHoldMs);
        while (!w->stopRequest.load() && !bound.hasExpired())
            QThread::msleep(1);
        buffer = QByteArrayLiteral("X:1.00 Y:2.00 Z:0.00 E:0.00 Count X:100 Y:200 Z:0");
        answered = true;
        return true;
    }
};

using Factory = std::function<Protocol_GCode *()>;

template <typename T>
Factory make()
{
    return [] { return new T; };
}

const std::vector<std::pair<const char *, Factory>> &allKinds()
{
    static const std::vector<std::pair<const char *, Factory>> kinds = {
        {"GRBL", make<Protocol_GRBL>()},
        {"GRBL-LPC", make<Protocol_GRBL_LPC>()},
        {"GRBL-M3", make<Protocol_GRBL_M3>()},
        {"Gerbil-STM", make<Protocol_Gerbil_STM>()},
        {"Marlin", make<Protocol_Marlin>()},
        {"LinuxCNC", make<Protocol_LinuxCNC>()},
        {"SnapMaker", make<Protocol_SnapMaker>()},
        {"Smoothieware", make<Protocol_Smoothie>()},
        {"CanCam", make<Protocol_CanCam>()},
    };
    return kinds;
}

// Holds the worker in a read, destroys the driver and checks that the held line was handed
// over during the destruction (so the worker really handled it then).
void destroyWhileHeld(StopProbePeer &peer, std::unique_ptr<Protocol_GCode> &driver)
{
    peer.worker = driver->workerThread;
    ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return peer.held.load(); }, kHoldMs));
    driver.reset();
    EXPECT_TRUE(peer.answered.load());
}

} // namespace

TEST(GCodeDriverTeardown, EveryKindStopsItsWorkerWhileStillWhole)
{
    for (int round = 0; round < 3; ++round) {
        for (const auto &[name, factory] : allKinds()) {
            SCOPED_TRACE(name);
            StopProbePeer peer;
            std::unique_ptr<Protocol_GCode> driver(factory());
            driver->SetConnection(&peer);
            ASSERT_TRUE(driver->Initialize());
            destroyWhileHeld(peer, driver);
        }
    }
}

TEST(GCodeDriverTeardown, DestroyedWhilePolling)
{
    for (const auto &[name, factory] : {allKinds().front(), allKinds().at(4)}) {
        SCOPED_TRACE(name);
        StopProbePeer peer;
        std::unique_ptr<Protocol_GCode> driver(factory());
        driver->positionTimer = true;
        driver->SetConnection(&peer);
        ASSERT_TRUE(driver->Initialize());
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] { return testsupport::workerStartedUp(*driver); }, kStartupMs));
        // A status query or two on the wire: the worker is polling.
        ASSERT_TRUE(ScriptedGrblPeer::waitFor(
            [&] {
                int queries = 0;
                for (const auto &w : peer.writes())
                    queries += w.bytes == "?" || w.bytes == "?\n" || w.bytes == "M114\n" ? 1 : 0;
                return queries >= 1;
            },
            kHoldMs));
        destroyWhileHeld(peer, driver);
    }
}
