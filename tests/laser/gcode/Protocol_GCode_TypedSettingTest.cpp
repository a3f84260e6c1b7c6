// A GRBL setting typed as a command ("$32=1", as the console sends it) changes what the driver
// knows of the controller once the controller answers it "ok", as a new "$$" would: the stored
// setting and laser mode, which Start warns about. A refused one changes nothing. The real
// driver and worker over TCP to the scripted GRBL controller.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"

#include "GCodeJobRig.h"
#include "GCodeTcpRig.h"

#include <gtest/gtest.h>

using namespace gcodetest;

TEST(GCodeTypedSetting, AnAcceptedSettingLineUpdatesTheControllerSettings)
{
    TcpRig rig(new Protocol_GRBL);
    rig.controller.answers.insert("$$", {"$0=10", "$32=0", "$110=500.000", "ok"});
    ASSERT_TRUE(rig.start(Protocol_GCode_Thread::kStallBoundMs));
    ASSERT_TRUE(rig.driver->LaserModeOff());

    struct Case
    {
        const char *typed;
        const char *refusal; // the controller's answer instead of "ok"; null for "ok"
        bool answeredOk;
        bool laserModeOff; // afterwards
        int setting;
        float value; // of `setting` afterwards
    };
    const Case cases[] = {
        {"$32=1\n", nullptr, true, false, 32, 1.0f},
        {"$32=0\n", "error:7", false, false, 32, 1.0f},
        {"$110=800.5\n", nullptr, true, false, 110, 800.5f},
        {"$32=0\n", nullptr, true, true, 32, 0.0f},
        {"$32=1\n", nullptr, true, false, 32, 1.0f},
        // Not a setting line: answered, and nothing learnt from it.
        {"$x=0\n", nullptr, true, false, 32, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QByteArray line = QByteArray(c.typed).chopped(1);
        rig.controller.set([&](ScriptedGrblPeer &p) {
            if (c.refusal)
                p.answers.insert(line, {c.refusal});
            else
                p.answers.remove(line);
        });
        EXPECT_EQ(rig.driver->SendCommand(c.typed, true), c.answeredOk);
        EXPECT_EQ(rig.driver->LaserModeOff(), c.laserModeOff);
        float value = -1.0f;
        EXPECT_TRUE(rig.worker()->reportedSetting(c.setting, value));
        EXPECT_FLOAT_EQ(value, c.value);
    }
    // The settings the controller reported and was not given anew stay as they were.
    float homing = -1.0f;
    EXPECT_TRUE(rig.worker()->reportedSetting(0, homing));
    EXPECT_FLOAT_EQ(homing, 10.0f);
    EXPECT_FALSE(rig.worker()->reportedSettings().contains(-1));
}
