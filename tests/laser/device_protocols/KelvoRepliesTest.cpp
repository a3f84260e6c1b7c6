// The Kelvo controller's device-information and sensor replies as the worker captures them:
// one table of reply texts, status reports captured before the reply included.
#include "laser/device_protocols/KelvoReplies.h"

#include <gtest/gtest.h>

// Runs both reply readers over the same captures, so each row also checks that a reply meant for
// one reader gives nothing to the other. An INFO row must leave the sensor list empty, and an ADC
// row must return false and leave the info untouched.
TEST(KelvoReplies, ReadTheInfoAndAdcLinesWhereverTheyStand)
{
    struct Case
    {
        const char *name;
        QByteArray captured;
        bool info;
        const char *deviceName, *hardware, *software;
        QList<float> camera;
        QList<int32_t> adc;
    };
    const QByteArray status = QByteArrayLiteral("<Idle|MPos:0.000,0.000,0.000|FS:0,0>\n");
    const Case cases[] = {
        {"the device information", "INFO:NM:K4,HV:2.1,SV:3.0.5,CM:812.5,CM:811.9\n", true, "K4",
         "2.1", "3.0.5", {812.5f, 811.9f}, {}},
        {"after a status report", status + "INFO:NM:K4,HV:2.1,SV:3.0.5\n", true, "K4", "2.1",
         "3.0.5", {}, {}},
        {"a camera piece that is not a number", "INFO:CM:1.5,CM:abc,CM:,CM:-2e1\n", true, "old",
         "old", "old", {1.5f, 0.0f, 0.0f, -20.0f}, {}},
        {"unknown and short items skipped", "  INFO:XX:1,N,HV:3.0\r\n", true, "old", "3.0", "old",
         {}, {}},
        {"INFO: not at the start", "x INFO:NM:K4\n", false, "old", "old", "old", {}, {}},
        {"empty capture", "", false, "old", "old", "old", {}, {}},
        {"junk before ADC in one part", "junk:ADC:1\n", false, "old", "old", "old", {}, {}},
        {"four sensor values", "x;ADC:1000,0,2048,4095\n", false, "old", "old", "old", {},
         {1000, 0, 2048, 4095}},
        {"ADC after a status report", status + "T;ADC:7,x,-5,99999999999\n", false, "old", "old",
         "old", {}, {7, 0, -5, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from "old" shows which fields a reply set: one it doesn't name must keep its
        // earlier value, as in the camera row, where all three texts stay "old".
        KelvoInfoReply info{"old", "old", "old", {}};
        EXPECT_EQ(readKelvoInfoReply(c.captured, info), c.info);
        EXPECT_EQ(info.deviceName, QByteArray(c.deviceName));
        EXPECT_EQ(info.hardwareVersion, QByteArray(c.hardware));
        EXPECT_EQ(info.softwareVersion, QByteArray(c.software));
        EXPECT_EQ(info.cameraValues, c.camera);
        // Items that can't be read keep their place as 0, so later sensors don't shift:
        // 7,x,-5,99999999999 gives 7, 0, -5, 0, the last being too large for int32.
        EXPECT_EQ(readKelvoAdcReply(c.captured), c.adc);
    }
}

// The integer step truncates toward zero: a reading just below zero is 0 mV, as 0 is.
TEST(KelvoReplies, SensorTemperatureTruncatesTheMillivoltsTowardZero)
{
    // -1 * 3300 / 4096 is about -0.8, which truncates to 0 mV; flooring would give -1 mV and fail
    // here.
    EXPECT_EQ(kelvoSensorTemperature(-1), kelvoSensorTemperature(0));
    EXPECT_EQ(kelvoSensorTemperature(1), kelvoSensorTemperature(0));
    // -6600 / 4096 is about -1.6, so -2 is the first negative reading to reach -1 mV.
    EXPECT_NE(kelvoSensorTemperature(-2), kelvoSensorTemperature(0));
}
