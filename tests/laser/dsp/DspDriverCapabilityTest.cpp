// The Ruida, TopWisdom and Trocen drivers as the rest of the program sees them before any
// controller answers: their registration, settings, ports and capability answers.

#include "document/DeviceDefinition.h"
#include "laser/DeviceTypes.h"
#include "laser/MachineSettingsTable.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "support/MinimalProtocol.h"
#include "support/RecordingConnection.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace {

// The cell of a "–" entry: whatever the base driver answers.
constexpr int B = INT_MIN;
constexpr int T = 1;
constexpr int F = 0;

// The Ruida model indexes the matrix is checked at.
const int kModels[] = {1, 6, 11, 12, 17};

struct Row
{
    const char *operation;
    std::function<int(Protocol &)> ask;
    int ruida[5]; // at kModels
    int topWisdom;
    int trocen;
};

#define ASK(expr) [](Protocol &p) { return int(expr); }
#define SAME(v) {v, v, v, v, v}

// Transcribed from the capability matrix, in slot order. Each device has "Laser2Enabled" on.
const QList<Row> &matrix()
{
    static const QList<Row> rows = {
        {"HasControllerModels", ASK(p.HasControllerModels()), SAME(T), B, B},
        {"GetLaserCount", ASK(p.GetLaserCount()), {2, 2, 6, 1, 1}, 1, 2},
        {"GetEnabledLasers", ASK(p.GetEnabledLasers()), {3, 3, 3, 1, 1}, 1, 3},
        {"SupportsMachineSettings", ASK(p.SupportsMachineSettings()), SAME(T), T, T},
        {"SupportsReadSimParams", ASK(p.SupportsReadSimParams()), SAME(T), B, T},
        {"SupportsControllerInfo", ASK(p.SupportsControllerInfo()), SAME(T), B, B},
        {"SupportsStartFromModes", ASK(p.SupportsStartFromModes()), SAME(T), T, F},
        {"UsesControllerOrigin", ASK(p.UsesControllerOrigin()), SAME(B), B, T},
        {"SupportsUserOrigin", ASK(p.SupportsUserOrigin()), SAME(B), T, T},
        {"SupportsGoToOrigin", ASK(p.SupportsGoToOrigin()), SAME(T), T, T},
        {"ControllerChecksBounds", ASK(p.ControllerChecksBounds()), SAME(T), T, T},
        {"SupportsFrameBoundsCheck", ASK(p.SupportsFrameBoundsCheck()), SAME(T), B, B},
        {"SupportsZAxis", ASK(p.SupportsZAxis()), SAME(T), B, B},
        {"SupportsNegativeZ", ASK(p.SupportsNegativeZ()), SAME(F), T, T},
        {"SupportsAutoFocus", ASK(p.SupportsAutoFocus()), SAME(T), F, F},
        {"SupportsAAxis", ASK(p.SupportsAAxis()), {F, T, T, T, F}, B, B},
        {"SupportsUAxis", ASK(p.SupportsUAxis()), {F, T, T, T, F}, B, B},
        {"SupportsMaterialHeight", ASK(p.SupportsMaterialHeight()), SAME(T), B, B},
        {"SupportsCutThrough", ASK(p.SupportsCutThrough()), SAME(T), B, T},
        {"SupportsStartEndPause", ASK(p.SupportsStartEndPause()), SAME(T), F, F},
        {"SupportsDotMode", ASK(p.SupportsDotMode()), SAME(T), B, B},
        {"SupportsOutlineFrame", ASK(p.SupportsOutlineFrame()), SAME(T), T, T},
        {"SupportsMinPower", ASK(p.SupportsMinPower()), SAME(T), T, T},
        {"SupportsFrequency", ASK(p.SupportsFrequency()), SAME(T), B, B},
        {"SupportsPPI", ASK(p.SupportsPPI()), SAME(B), B, T},
        {"SupportsAutoAirAssist", ASK(p.SupportsAutoAirAssist()), SAME(B), T, B},
        {"SupportsDefaultSpeed", ASK(p.SupportsDefaultSpeed()), SAME(T), B, B},
        {"SupportsDefaultPower", ASK(p.SupportsDefaultPower()), SAME(T), B, B},
        {"SupportsJobStartDelay", ASK(p.SupportsJobStartDelay()), SAME(T), B, B},
        {"SupportsJobEndDelay", ASK(p.SupportsJobEndDelay()), SAME(T), B, B},
        {"SupportsNetworkTimeout", ASK(p.SupportsNetworkTimeout()), SAME(T), B, T},
        {"SupportsRotaryAxis(1)", ASK(p.SupportsRotaryAxis(1)), {T, F, T, T, T}, F, F},
        {"SupportsRotaryAxis(3)", ASK(p.SupportsRotaryAxis(3)), {F, T, F, F, F}, F, F},
        {"RotaryAxisMode(1)", ASK(p.RotaryAxisMode(1)), {2, 0, 2, 2, 2}, 2, 2},
        {"RotaryAxisMode(3)", ASK(p.RotaryAxisMode(3)), {0, 2, 0, 0, 0}, 0, 0},
        {"SupportsFeeder", ASK(p.SupportsFeeder()), SAME(T), B, T},
        {"SupportsFeedFirst", ASK(p.SupportsFeedFirst()), SAME(T), B, B},
        {"SupportsFeedPause", ASK(p.SupportsFeedPause()), SAME(T), B, B},
        {"SupportsFeedDelay", ASK(p.SupportsFeedDelay()), SAME(B), B, T},
        {"SupportsRotary", ASK(p.SupportsRotary()), {F, T, T, T, T}, F, F},
        {"RotaryIsOnController", ASK(p.RotaryIsOnController()), SAME(T), B, B},
        {"InvertZJog", ASK(p.InvertZJog()), SAME(T), B, B},
        {"IsConnected (no connection)", ASK(p.IsConnected()), SAME(F), F, F},
        {"IsReady", ASK(p.IsReady()), SAME(F), F, F},
        {"CanSend (no connection)", ASK(p.CanSend()), SAME(F), F, F},
        {"GetJobProgress", ASK(p.GetJobProgress()), SAME(-1), -1, -1},
        {"SupportsContinuousFrame", ASK(p.SupportsContinuousFrame()), SAME(T), T, T},
        {"JogZ", ASK(p.JogZ(1.0f, 10.0f, 0.0f, 0)), SAME(F), T, T},
        {"SupportsJogZ", ASK(p.SupportsJogZ()), SAME(T), T, F},
        {"SupportsJogA", ASK(p.SupportsJogA()), SAME(T), T, F},
        {"JogPositionMode", ASK(p.JogPositionMode()), SAME(2), 0, 0},
        {"SupportsContinuousJogXY", ASK(p.SupportsContinuousJogXY()), SAME(T), T, T},
        {"SupportsContinuousJogZ", ASK(p.SupportsContinuousJogZ()), SAME(T), T, T},
        {"SupportsContinuousJogA", ASK(p.SupportsContinuousJogA()), SAME(T), T, B},
        {"AutoFocus", ASK(p.AutoFocus()), SAME(F), T, T},
        {"SupportsSendToMemory", ASK(p.SupportsSendToMemory()), SAME(T), T, T},
        {"FilesByIndex", ASK(p.FilesByIndex()), SAME(T), T, T},
        {"SupportsFileTimeEstimate", ASK(p.SupportsFileTimeEstimate()), SAME(T), B, B},
        {"SupportsAxisCalibration", ASK(p.SupportsAxisCalibration()), SAME(T), T, T},
        {"UsesInverseAxisScale", ASK(p.UsesInverseAxisScale()), SAME(T), T, T},
    };
    return rows;
}

#undef ASK
#undef SAME

class DspDriverTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerDeviceTypes(); }

    static DeviceDefinition deviceWith(const char *name, const QJsonObject &settings)
    {
        DeviceDefinition device;
        device.Name = QString::fromLatin1(name);
        device.Settings = settings;
        return device;
    }
};

TEST_F(DspDriverTest, CapabilityMatrixAtEachModel)
{
    testsupport::MinimalProtocol base;
    const QJsonObject laser2On{{"Laser2Enabled", true}};
    DeviceDefinition ruidaDevice = deviceWith("Ruida", laser2On);
    DeviceDefinition topWisdomDevice = deviceWith("TopWisdom", laser2On);
    DeviceDefinition trocenDevice = deviceWith("Trocen-AWC", laser2On);
    Protocol_Topwisdom topWisdom(&topWisdomDevice);
    topWisdom.LoadSettings();
    Protocol_Trocen trocen(&trocenDevice);
    trocen.LoadSettings();

    for (const Row &row : matrix()) {
        SCOPED_TRACE(row.operation);
        for (int m = 0; m < 5; ++m) {
            SCOPED_TRACE(kModels[m]);
            Protocol_Ruida ruida(&ruidaDevice);
            ruida.setModelIndex(kModels[m]);
            ruida.LoadSettings();
            const int want = row.ruida[m] == B ? row.ask(base) : row.ruida[m];
            EXPECT_EQ(row.ask(ruida), want) << "Ruida";
        }
        EXPECT_EQ(row.ask(topWisdom), row.topWisdom == B ? row.ask(base) : row.topWisdom)
            << "TopWisdom";
        EXPECT_EQ(row.ask(trocen), row.trocen == B ? row.ask(base) : row.trocen) << "Trocen";
    }
}

TEST_F(DspDriverTest, FileTypesAndTheirExtension)
{
    Protocol_Ruida ruida;
    Protocol_Topwisdom topWisdom;
    Protocol_Trocen trocen;
    EXPECT_EQ(ruida.GetJobFileType(), "RD file");
    EXPECT_EQ(ruida.GetJobFileFilter(), "rd");
    EXPECT_EQ(topWisdom.GetJobFileType(), "OUT file");
    EXPECT_EQ(topWisdom.GetJobFileFilter(), "out");
    EXPECT_EQ(trocen.GetJobFileType(), "UD5 file");
    EXPECT_EQ(trocen.GetJobFileFilter(), "ud5");
}

TEST_F(DspDriverTest, LinkAnswersFollowTheConnection)
{
    testsupport::RecordingConnection link;
    Protocol_Ruida ruida;
    Protocol_Topwisdom topWisdom;
    Protocol_Trocen trocen;
    for (Protocol *p : std::initializer_list<Protocol *>{&ruida, &topWisdom, &trocen}) {
        SCOPED_TRACE(p->GetName().toStdString());
        p->SetConnection(&link);
        link.open = false;
        EXPECT_TRUE(p->CanSend());
        EXPECT_FALSE(p->IsConnected());
        link.open = true;
        EXPECT_TRUE(p->IsConnected());
        EXPECT_FALSE(p->IsReady()); // only a found controller is ready
        p->SetConnection(nullptr);
        EXPECT_FALSE(p->CanSend());
    }
    EXPECT_TRUE(link.calls.isEmpty()) << "binding a connection never opens it";
}

TEST_F(DspDriverTest, AxisScaleSettingsKeepOnlyTheTablesNumbers)
{
    auto tableOf = [](std::initializer_list<int> ids) {
        MachineSettingsTable table;
        for (int id : ids) {
            MachineSettingRow row;
            row.id = id;
            table.rows.append(row);
        }
        return table;
    };
    using Axes = QMap<QChar, int>;
    const MachineSettingsTable all = tableOf({0x21, 0x31, 0x41, 0x51, 0x61, 0x05});
    const MachineSettingsTable some = tableOf({0x31, 0x61, 0x22});
    Protocol_Ruida ruida;
    Protocol_Topwisdom topWisdom;
    Protocol_Trocen trocen;
    const Axes fourAxes{{'U', 0x51}, {'X', 0x21}, {'Y', 0x31}, {'Z', 0x41}};
    EXPECT_EQ(ruida.GetAxisScaleSettings(all), fourAxes);
    EXPECT_EQ(trocen.GetAxisScaleSettings(all), fourAxes);
    Axes fiveAxes = fourAxes;
    fiveAxes.insert('V', 0x61);
    EXPECT_EQ(topWisdom.GetAxisScaleSettings(all), fiveAxes);
    EXPECT_EQ(ruida.GetAxisScaleSettings(some), (Axes{{'Y', 0x31}}));
    EXPECT_EQ(topWisdom.GetAxisScaleSettings(some), (Axes{{'V', 0x61}, {'Y', 0x31}}));
    EXPECT_TRUE(trocen.GetAxisScaleSettings(MachineSettingsTable()).isEmpty());
}

TEST_F(DspDriverTest, PortsAndUsbIds)
{
    struct Case
    {
        const char *name;
        bool udp;
        uint16_t local, remote;
        bool tcp;
        uint16_t tcpPort;
        QList<int> usb;
    };
    const Case cases[] = {
        {"Ruida", true, 40200, 50200, true, 50200, {0x04036001, 0x0525A4A7}},
        {"TopWisdom", false, 0, 0, true, 222, {0x04036001, 0x1FC9201E}},
        {"Trocen-AWC", true, 2031, 2027, false, 0, {0x1FC90085, 0x1FC90083}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Protocol> p(createProtocol(QString::fromLatin1(c.name)));
        ASSERT_NE(p, nullptr);
        uint16_t first = 0, second = 0, port = 0;
        EXPECT_EQ(p->GetUDPPorts(first, second), c.udp);
        if (c.udp) {
            EXPECT_EQ(first, c.local);
            EXPECT_EQ(second, c.remote);
        }
        EXPECT_EQ(p->GetTCPPort(port), c.tcp);
        if (c.tcp) {
            EXPECT_EQ(port, c.tcpPort);
        }
        QList<int> ids{7}; // appended to, not replaced
        EXPECT_TRUE(p->GetUSBDeviceIDs(ids));
        EXPECT_EQ(ids, QList<int>{7} + c.usb);
    }
}

TEST_F(DspDriverTest, RegistryCreatesTheThreeDriversByTheirWholeName)
{
    auto kindOf = [](Protocol *p) -> std::string {
        if (dynamic_cast<Protocol_Ruida *>(p))
            return "Ruida";
        if (dynamic_cast<Protocol_Topwisdom *>(p))
            return "TopWisdom";
        if (dynamic_cast<Protocol_Trocen *>(p))
            return "Trocen";
        return "other";
    };
    const std::pair<const char *, const char *> names[] = {
        {"Ruida", "Ruida"}, {"TopWisdom", "TopWisdom"}, {"Trocen-AWC", "Trocen"}};
    for (const auto &[name, kind] : names) {
        SCOPED_TRACE(name);
        std::unique_ptr<Protocol> p(createProtocol(QString::fromLatin1(name)));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(kindOf(p.get()), kind);
        EXPECT_EQ(p->GetName(), QString::fromLatin1(name));
    }
    EXPECT_EQ(createProtocol(QStringLiteral("Trocen")), nullptr);
}

// ---- Settings --------------------------------------------------------------------------------

TEST_F(DspDriverTest, RuidaSettingsByKey)
{
    struct Case
    {
        const char *what;
        int model;
        QJsonObject settings;
        bool enableZ, relativeZOnly, optimizeZ, ostrelPolar, frameBoundsCheck, enableU;
        int timeout;
        bool laser2;
        float startDelay, endDelay;
    };
    const QJsonObject everything{{"EnableZ", true},           {"RelativeZOnly", false},
                                 {"OptimizeZ", true},         {"OstrelPolar", true},
                                 {"FrameBoundsCheck", false}, {"EnableU", true},
                                 {"NetworkTimeout", 12000},   {"Laser2Enabled", true},
                                 {"JobStartDelay", 1.5},      {"JobEndDelay", 2.25}};
    const Case cases[] = {
        {"nothing stored", 5, {}, false, true, false, false, true, false, 5000, false, 0, 0},
        {"everything stored", 5, everything, true, false, true, true, false, true, 12000, true,
         1.5f, 2.25f},
        {"a second laser on a one-laser model", 12, everything, true, false, true, true, false,
         true, 12000, false, 1.5f, 2.25f},
        {"six lasers", 11, {{"Laser2Enabled", true}}, false, true, false, false, true, false,
         5000, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DeviceDefinition device = deviceWith("Ruida", c.settings);
        Protocol_Ruida ruida(&device);
        ruida.setModelIndex(c.model);
        ruida.LoadSettings();
        EXPECT_EQ(ruida.EnableZ, c.enableZ);
        EXPECT_EQ(ruida.RelativeZOnly, c.relativeZOnly);
        EXPECT_EQ(ruida.OptimizeZ, c.optimizeZ);
        EXPECT_EQ(ruida.OstrelPolar, c.ostrelPolar);
        EXPECT_EQ(ruida.FrameBoundsCheck, c.frameBoundsCheck);
        EXPECT_EQ(ruida.EnableU, c.enableU);
        EXPECT_EQ(ruida.networkTimeout, c.timeout);
        EXPECT_EQ(ruida.Laser2Enabled, c.laser2);
        EXPECT_EQ(ruida.GetEnabledLasers(), c.laser2 ? 3 : 1);
        EXPECT_FLOAT_EQ(ruida.JobStartDelay, c.startDelay);
        EXPECT_FLOAT_EQ(ruida.JobEndDelay, c.endDelay);
        // The time-out is always in the device afterwards, written back when it was missing.
        EXPECT_EQ(device.Settings.value("NetworkTimeout").toInt(-1), c.timeout);
        EXPECT_EQ(device.Settings.size(), c.settings.size() + (c.settings.contains("NetworkTimeout") ? 0 : 1));
    }
}

TEST_F(DspDriverTest, AbsentKeysKeepWhatWasRead)
{
    DeviceDefinition device = deviceWith(
        "Ruida", {{"EnableZ", true}, {"NetworkTimeout", 9000}, {"JobEndDelay", 3.0}, {"Laser2Enabled", true}});
    Protocol_Ruida ruida(&device);
    ruida.LoadSettings();
    device.Settings = QJsonObject{{"OptimizeZ", true}};
    ruida.LoadSettings();
    EXPECT_TRUE(ruida.EnableZ);
    EXPECT_TRUE(ruida.OptimizeZ);
    EXPECT_EQ(ruida.networkTimeout, 9000);
    EXPECT_EQ(device.Settings.value("NetworkTimeout").toInt(), 9000);
    EXPECT_FLOAT_EQ(ruida.JobEndDelay, 3.0f);
    EXPECT_FALSE(ruida.Laser2Enabled) << "the second laser is off unless the device says so";

    DeviceDefinition trocenDevice = deviceWith("Trocen-AWC", {{"NetworkTimeout", 8000}, {"Laser2Enabled", true}});
    Protocol_Trocen trocen(&trocenDevice);
    trocen.LoadSettings();
    trocenDevice.Settings = QJsonObject{{"NetworkTimeout", 7000}};
    trocen.LoadSettings();
    EXPECT_EQ(trocen.networkTimeout, 7000);
    EXPECT_FALSE(trocen.Laser2Enabled);
}

TEST_F(DspDriverTest, TopWisdomAndTrocenSettingsByKey)
{
    struct Case
    {
        const char *what;
        QJsonObject settings;
        int16_t signature;
    };
    const Case topWisdomCases[] = {
        {"nothing stored", {}, 0},
        {"a signature", {{"MachineSignature", 0x1234}}, 0x1234},
        {"kept to 16 bits", {{"MachineSignature", 0x12345}}, 0x2345},
        {"the top bit set", {{"MachineSignature", 0xFFFF}}, -1},
    };
    for (const Case &c : topWisdomCases) {
        SCOPED_TRACE(c.what);
        QJsonObject settings = c.settings;
        settings.insert("NetworkTimeout", 9000); // not a TopWisdom setting
        settings.insert("RelativeZOnly", false);
        DeviceDefinition device = deviceWith("TopWisdom", settings);
        Protocol_Topwisdom topWisdom(&device);
        topWisdom.MachineSignature = 77; // 0 when absent, whatever was before
        topWisdom.LoadSettings();
        EXPECT_EQ(topWisdom.MachineSignature, c.signature);
        EXPECT_FALSE(topWisdom.RelativeZOnly);
        EXPECT_EQ(topWisdom.networkTimeout, 5000);
        EXPECT_EQ(device.Settings, settings);
    }

    DeviceDefinition bare = deviceWith("Trocen-AWC", {});
    Protocol_Trocen trocen(&bare);
    trocen.LoadSettings();
    EXPECT_EQ(trocen.networkTimeout, 6000);
    EXPECT_EQ(bare.Settings.value("NetworkTimeout").toInt(), 6000);
    EXPECT_EQ(trocen.GetEnabledLasers(), 1);
    DeviceDefinition twoLasers = deviceWith("Trocen-AWC", {{"Laser2Enabled", true}, {"NetworkTimeout", 2500}});
    Protocol_Trocen second(&twoLasers);
    second.LoadSettings();
    EXPECT_EQ(second.networkTimeout, 2500);
    EXPECT_EQ(second.GetEnabledLasers(), 3);
}

TEST_F(DspDriverTest, DefaultsOfTheKeyAndLinkState)
{
    Protocol_Ruida ruida;
    EXPECT_EQ(ruida.keyState.key, 0x88);
    EXPECT_EQ(ruida.keyState.ack, 0xC6);
    EXPECT_EQ(ruida.modelIndex(), 5);
    EXPECT_TRUE(ruida.keySearch);
    EXPECT_FALSE(ruida.longAck);
    EXPECT_TRUE(ruida.combinedXYMoves);
    EXPECT_EQ(ruida.laser1Frequency, 20000);
    EXPECT_EQ(ruida.laser2Frequency, 20000);
    EXPECT_EQ(ruida.networkTimeout, 5000);
    EXPECT_EQ(ruida.encoderCache.front(), -1);
    EXPECT_EQ(ruida.encoderCache.back(), -1);
    Protocol_Topwisdom topWisdom;
    EXPECT_EQ(topWisdom.keyByte, 0x63);
    EXPECT_EQ(topWisdom.keyWord, 0x6363);
    EXPECT_EQ(topWisdom.answerOffset, 0);
    EXPECT_FLOAT_EQ(topWisdom.moveState.yScale, 1.0f);
    Protocol_Trocen trocen;
    EXPECT_EQ(trocen.keyByte, 0x7D);
    EXPECT_EQ(trocen.keyWord, 0x7D7D);
    EXPECT_EQ(trocen.answerOffset, 4);
    EXPECT_FALSE(trocen.newFirmware);
}

} // namespace
