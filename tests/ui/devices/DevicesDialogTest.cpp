// The devices dialog's two roads to a new device without the main window: a discovered
// controller becomes a device (compared whole, as its JSON, with fixtures) and goes on in the
// new-device wizard at the right page; the per-minute units of a first device; a cancelled
// wizard changes nothing.

#include "core/AppGlobals.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/devices/DevicesDialog.h"
#include "ui/wizards/NewDeviceWizard.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace {

const QString kGuid = QStringLiteral("TestGuid01");

QJsonObject fixture(const QString &name)
{
    QFile file(QStringLiteral(KF_TEST_DATA_DIR "/devices/discovered/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {{"missing fixture", name}};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject asJson(DeviceDefinition device)
{
    QJsonObject out;
    device.toJson(out, false);
    return out;
}

DiscoveredDevice grblRecord()
{
    DiscoveredDevice d;
    d.name = "GRBL";
    d.displayName = "GRBL";
    d.port = "ttyUSB0";
    d.width = 400;
    d.height = 300;
    d.sScale = 1000;
    d.speedsPerMinute = true;
    d.simSettings.maxSpeedX = 5000.0f / 60.0f;
    return d;
}

DiscoveredDevice ruidaRecord()
{
    DiscoveredDevice d;
    d.name = "Ruida";
    d.displayName = "Ruida";
    d.port = "ttyUSB3";
    d.width = 600;
    d.height = 400;
    d.baudRate = 0;
    d.isDsp = true;
    return d;
}

DiscoveredDevice xToolRecord()
{
    DiscoveredDevice d = grblRecord();
    d.displayName = "xTool D1";
    d.width = 432;
    d.height = 406;
    d.sScale = 0;
    d.baudRate = 230400;
    d.settings = QJsonObject{
        {"EnableProcessOffset", true},
        {"ProcessOffsetX", -16},
        {"MirrorY", true},
        {"Settings", QJsonObject{{"StartGCode", "M106 S0"}, {"LaserFire_Power", 10}}},
    };
    return d;
}

// Where the differences of two device records lie, one key a line.
std::string differences(const QJsonObject &got, const QJsonObject &want)
{
    std::string out;
    QStringList keys = got.keys() + want.keys();
    keys.removeDuplicates();
    for (const QString &key : keys) {
        if (got.value(key) != want.value(key))
            out += key.toStdString() + ": got " +
                   QJsonDocument(QJsonObject{{key, got.value(key)}}).toJson(QJsonDocument::Compact).toStdString() +
                   " want " +
                   QJsonDocument(QJsonObject{{key, want.value(key)}}).toJson(QJsonDocument::Compact).toStdString() +
                   "\n";
    }
    return out;
}

TEST(DevicesDialogRecord, EachFieldReachesTheDevice)
{
    registerConnectionKinds();
    DiscoveredDevice lowBaud = grblRecord();
    lowBaud.sScale = 0;
    lowBaud.baudRate = 0;
    lowBaud.enableDtr = false;
    lowBaud.homeOnStartup = false;
    struct Case
    {
        const char *what;
        DiscoveredDevice record;
        bool listIsEmpty;
        int displayKind;
        const char *fixture;
    };
    const Case cases[] = {
        {"a G-code controller raising DTR, the first device", grblRecord(), true, 0, "grbl_first.json"},
        {"the same controller with a device already there", grblRecord(), false, 0, "grbl_second.json"},
        {"inches per second become inches per minute", grblRecord(), true, 2, "grbl_first_inches.json"},
        {"a DSP controller: mirrored, no DTR, no baud rate", ruidaRecord(), true, 0, "ruida.json"},
        {"no spindle scale, no baud rate, no DTR, no homing", lowBaud, false, 0, "grbl_bare.json"},
        {"a partial definition read on top", xToolRecord(), false, 0, "xtool.json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject got =
            asJson(DevicesDialog::deviceFromDiscovered(c.record, kGuid, c.listIsEmpty, c.displayKind));
        const QJsonObject want = fixture(QLatin1String(c.fixture));
        EXPECT_EQ(got, want) << differences(got, want)
                             << QJsonDocument(got).toJson().toStdString();
    }
}

TEST(DevicesDialogRecord, PerMinuteKinds)
{
    const int expected[] = {1, 1, 3, 3, 5, 5};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(DevicesDialog::perMinuteKind(kind), expected[kind]) << kind;
}

// The dialog with its new-device wizard answered by the test.
class ScriptedDevicesDialog : public DevicesDialog
{
public:
    int answer = QDialog::Accepted;
    int startId = -1;
    bool applyTypeDefaults = true;
    QString presetName;
    int presetUnits = -1;
    // Changes the wizard's answers before it is accepted, as the operator would on its pages.
    std::function<void(NewDeviceWizard &)> edit;

protected:
    int runNewDeviceWizard(NewDeviceWizard &wizard) override
    {
        startId = wizard.startId();
        applyTypeDefaults = wizard.applyTypeDefaults;
        presetName = wizard.answers.displayName;
        presetUnits = wizard.units.kind;
        if (edit)
            edit(wizard);
        return answer;
    }
};

class DevicesDialogRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        registerConnectionKinds();
        registerDeviceTypes();
        appGlobals.displayUnits.setKind(0);
        scratch.prefs.setUnits(0);
    }
    void TearDown() override { appGlobals.displayUnits.setKind(0); }
    AppPrefs &prefs() { return scratch.prefs; }

    testsupport::ScratchPrefsFolder scratch;
};

TEST_F(DevicesDialogRoad, ADiscoveredDeviceGoesOnAtTheNameOrImportPage)
{
    struct Case
    {
        const char *name;
        int startId;
    };
    const Case cases[] = {{"GRBL", 5}, {"Ruida", 5}, {"JCZFiber", 4}, {"TARVOFiber", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DiscoveredDevice record = grblRecord();
        record.name = QLatin1String(c.name);
        record.displayName = QStringLiteral("Found ") + record.name;
        ScriptedDevicesDialog dialog;
        dialog.answer = QDialog::Rejected;
        dialog.continueWithDiscovered(record);
        EXPECT_EQ(dialog.startId, c.startId);
        EXPECT_FALSE(dialog.applyTypeDefaults);
        EXPECT_EQ(dialog.presetName, record.displayName);
    }
}

TEST_F(DevicesDialogRoad, AnAcceptedWizardAppendsTheDeviceAndSwitchesTheFirstDevicesUnits)
{
    ScriptedDevicesDialog dialog;
    QSignalSpy added(&dialog, &DevicesDialog::deviceAdded);
    ASSERT_TRUE(dialog.continueWithDiscovered(grblRecord()));
    // The name page shows the per-minute units the device is preset with.
    EXPECT_EQ(dialog.presetUnits, 1);
    ASSERT_EQ(prefs().DeviceList.size(), 1);
    const DeviceDefinition *device = prefs().DeviceList.first();
    EXPECT_EQ(device->Name, "GRBL");
    EXPECT_EQ(device->DisplayName, "GRBL");
    EXPECT_EQ(device->connectionKind, ConnectionKindId::Serial);
    EXPECT_EQ(device->Settings.value("Units").toInt(-1), 1);
    EXPECT_EQ(device->Settings.value("BaudRate").toInt(), 115200);
    EXPECT_EQ(device->Settings.value("S_Scale").toInt(), 1000);
    EXPECT_FALSE(device->GUID.isEmpty());
    EXPECT_EQ(prefs().units(), 1);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().first().toInt(), 0);

    // A second per-minute controller keeps the display units as they are.
    prefs().setUnits(0);
    ASSERT_TRUE(dialog.continueWithDiscovered(grblRecord()));
    ASSERT_EQ(prefs().DeviceList.size(), 2);
    EXPECT_FALSE(prefs().DeviceList.at(1)->Settings.contains("Units"));
    EXPECT_EQ(prefs().units(), 0);
    EXPECT_NE(prefs().DeviceList.at(0)->GUID, prefs().DeviceList.at(1)->GUID);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added.at(1).first().toInt(), 1);
}

TEST_F(DevicesDialogRoad, ACancelledWizardChangesNothing)
{
    ScriptedDevicesDialog dialog;
    dialog.answer = QDialog::Rejected;
    QSignalSpy added(&dialog, &DevicesDialog::deviceAdded);
    EXPECT_FALSE(dialog.continueWithDiscovered(grblRecord()));
    EXPECT_FALSE(dialog.addManually());
    EXPECT_TRUE(prefs().DeviceList.isEmpty());
    EXPECT_EQ(prefs().units(), 0);
    EXPECT_TRUE(added.isEmpty());
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(DevicesDialogRoad, TheDialogEndsAcceptedOnceItAddedADevice)
{
    ScriptedDevicesDialog dialog;
    ASSERT_TRUE(dialog.continueWithDiscovered(grblRecord()));
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
