#pragma once
// A Glowmark 2 or Pro driver on a scripted controller, with a device and a message sink; the
// driver (and its worker) goes first. start() connects and waits for the start-up to finish.

#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_Glowmark2.h"
#include "laser/gcode/Protocol_Glowmark3.h"

#include "support/GCodeWorkerWaits.h"
#include "support/RecordingMessageSink.h"
#include "support/ScriptedGlowmarkPeer.h"

#include <memory>

namespace testsupport {

struct GlowmarkRig
{
    static constexpr int kStartupMs = 6000;

    explicit GlowmarkRig(Protocol_Glowmark2 *glowmark)
        : driver(glowmark)
    {
        driver->messageCallback = &sink;
        device.HomeOnStartup = false;
        driver->SetDevice(&device);
    }
    ~GlowmarkRig() { driver.reset(); }
    bool start()
    {
        driver->SetConnection(&peer);
        if (!driver->Initialize())
            return false;
        return ScriptedGlowmarkPeer::waitFor([this] { return workerStartedUp(*driver); }, kStartupMs);
    }
    Protocol_GCode_Thread *worker() const { return driver->workerThread; }
    Protocol_Glowmark3 *pro() const { return qobject_cast<Protocol_Glowmark3 *>(driver.get()); }
    bool idle(int ms = 5000) const
    {
        return ScriptedGlowmarkPeer::waitFor([this] { return workerJobDone(*driver); }, ms);
    }
    int messages(const QString &text, int level) const
    {
        int n = 0;
        for (const auto &m : sink.messages())
            n += (m.first == text && m.second == level) ? 1 : 0;
        return n;
    }

    DeviceDefinition device;
    ScriptedGlowmarkPeer peer;
    RecordingMessageSink sink;
    std::unique_ptr<Protocol_Glowmark2> driver;
};

} // namespace testsupport
