// The devices dialog's two roads to a new device without the main window: a discovered
// controller becomes a device (compared whole, as its JSON, with fixtures) and goes on in the
// new-device wizard at the right page, or, for a GRBL of an X-Carve's or a Shapeoko's width, after
// the question which machine it is; the per-minute units of a first device; a cancelled
// wizard changes nothing. The dialog as the user meets it: its title and the sentence saying
// what it is for, and its closing once a button of it added a device.

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "support/HostileFiles.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/devices/DeviceDiscoveryWizard.h"
#include "ui/devices/DevicesDialog.h"
#include "ui/wizards/NewDeviceWizard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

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

// The dialog with its discovery and new-device wizards answered by the test.
class ScriptedDevicesDialog : public DevicesDialog
{
public:
    int discoveryAnswer = QDialog::Rejected;
    DiscoveredDevice found;
    int discoveryRuns = 0;
    int answer = QDialog::Accepted;
    int startId = -1;
    bool applyTypeDefaults = true;
    QString presetName;
    int presetUnits = -1;
    // Changes the wizard's answers before it is accepted, as the operator would on its pages.
    std::function<void(NewDeviceWizard &)> edit;

protected:
    int runDiscoveryWizard(DeviceDiscoveryWizard &wizard) override
    {
        ++discoveryRuns;
        if (discoveryAnswer == QDialog::Accepted)
            wizard.chosen = found;
        return discoveryAnswer;
    }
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

TEST_F(DevicesDialogRoad, TheDialogSaysWhatItIsForAboveItsButtons)
{
    for (const bool firstRun : {true, false}) {
        SCOPED_TRACE(firstRun ? "first run" : "from the Devices button");
        DevicesDialog dialog;
        dialog.setFirstRun(firstRun);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowTitle(), "Devices");
        QLabel *purpose = dialog.purposeLabel();
        ASSERT_TRUE(purpose);
        EXPECT_EQ(purpose->text(), "Add the laser this program will run: search for it, or add it by hand.");
        EXPECT_TRUE(purpose->isVisible());
        EXPECT_TRUE(purpose->wordWrap());
        // Read first, above the buttons, and whole.
        EXPECT_LT(purpose->geometry().bottom(), dialog.searchButton()->geometry().top());
        EXPECT_GE(purpose->height(), purpose->heightForWidth(purpose->width()));
        EXPECT_EQ(dialog.searchButton()->text(), "Search for Devices…");
        EXPECT_EQ(dialog.addManuallyButton()->text(), "Add Manually…");
        testsupport::keepWidgetShot(&dialog, firstRun ? "devices-dialog-first-run.png" : "devices-dialog.png");
    }
}

// Either button, clicked as the user does, with the wizards it opens answered: a device added
// closes the dialog, Accepted; anything cancelled leaves it open for another try.
TEST_F(DevicesDialogRoad, AButtonThatAddedADeviceClosesTheDialog)
{
    enum class Road { Search, ByHand };
    struct Case
    {
        const char *what;
        Road road;
        int discovery;
        int newDevice;
        bool added;
    };
    const Case cases[] = {
        {"search finds the laser and its wizard finishes", Road::Search, QDialog::Accepted, QDialog::Accepted, true},
        {"search cancelled in the discovery wizard", Road::Search, QDialog::Rejected, QDialog::Accepted, false},
        {"search's new-device wizard cancelled", Road::Search, QDialog::Accepted, QDialog::Rejected, false},
        {"added by hand", Road::ByHand, QDialog::Rejected, QDialog::Accepted, true},
        {"by hand, cancelled", Road::ByHand, QDialog::Rejected, QDialog::Rejected, false},
    };
    for (const bool firstRun : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (firstRun ? ", first run" : ", from the Devices button"));
            const qsizetype before = prefs().DeviceList.size();
            ScriptedDevicesDialog dialog;
            dialog.setFirstRun(firstRun);
            dialog.discoveryAnswer = c.discovery;
            dialog.found = grblRecord();
            dialog.answer = c.newDevice;
            // By hand the user picks the type and names the laser on the wizard's pages.
            dialog.edit = [](NewDeviceWizard &wizard) {
                if (wizard.answers.displayName.isEmpty())
                    wizard.presetFromDevice(DevicesDialog::deviceFromDiscovered(grblRecord(), kGuid, false, 0));
            };
            QSignalSpy finished(&dialog, &QDialog::finished);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QPushButton *button = c.road == Road::Search ? dialog.searchButton() : dialog.addManuallyButton();
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(dialog.discoveryRuns, c.road == Road::Search ? 1 : 0);
            EXPECT_EQ(prefs().DeviceList.size(), before + (c.added ? 1 : 0));
            EXPECT_EQ(dialog.isVisible(), !c.added);
            ASSERT_EQ(finished.size(), c.added ? 1 : 0);
            if (c.added) {
                EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Accepted));
            }
        }
    }
}

// The search's road for each found record, from the Search button: a GRBL that homes on
// start-up with an X-Carve's or a Shapeoko's width is asked about; every other record goes on
// in the new-device wizard, fiber galvos at their configuration import page.
TEST_F(DevicesDialogRoad, TheSearchAsksWhetherAGrblOfThoseWidthsIsAnXCarveOrAShapeoko)
{
    struct Case
    {
        const char *name;
        float width;
        bool homes;
        bool asked;
        int wizardPage; // for a record not asked about
    };
    const Case cases[] = {
        {"GRBL", 290, true, true, -1},
        {"GRBL", 540, true, true, -1},
        {"GRBL", 790, true, true, -1},
        {"GRBL", 425, true, true, -1},
        {"GRBL", 800, true, true, -1},
        {"GRBL", 825, true, true, -1},
        {"GRBL", 850, true, true, -1},
        {"GRBL", 300, true, false, NewDeviceWizard::kPageName},
        {"GRBL", 799, true, false, NewDeviceWizard::kPageName},
        {"GRBL", 851, true, false, NewDeviceWizard::kPageName},
        {"GRBL", 789.5f, true, false, NewDeviceWizard::kPageName},
        {"GRBL", 790, false, false, NewDeviceWizard::kPageName},
        {"Gerbil-STM", 790, true, false, NewDeviceWizard::kPageName},
        {"Ruida", 790, true, false, NewDeviceWizard::kPageName},
        {"JCZFiber", 110, true, false, NewDeviceWizard::kPageConfigImport},
        {"TARVOFiber", 110, true, false, NewDeviceWizard::kPageConfigImport},
    };
    testsupport::ScriptedMessageBoxes boxes;
    MessageBoxes::install(&boxes);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.width) + (c.homes ? " homing" : " not homing"));
        boxes.shown.clear();
        // "Neither": the record goes on as any other.
        boxes.choiceAnswers = {2};
        ScriptedDevicesDialog dialog;
        dialog.discoveryAnswer = QDialog::Accepted;
        dialog.found = grblRecord();
        dialog.found.name = QLatin1String(c.name);
        dialog.found.width = c.width;
        dialog.found.homeOnStartup = c.homes;
        dialog.answer = QDialog::Rejected;
        EXPECT_EQ(DevicesDialog::mayBeXCarveOrShapeoko(dialog.found), c.asked);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.searchButton(), Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), c.asked ? 1 : 0);
        if (c.asked) {
            const testsupport::ScriptedMessageBoxes::Shown &question = boxes.shown.first();
            EXPECT_EQ(question.icon, "question");
            EXPECT_EQ(question.title, "Machine Type");
            EXPECT_TRUE(question.text.contains("Is the machine an X-Carve or a Shapeoko?"))
                << question.text.toStdString();
            EXPECT_EQ(question.buttons, (QStringList{"X-Carve", "Shapeoko", "Neither"}));
            EXPECT_EQ(question.defaultButton, "Neither");
        }
        // Answered "Neither", an asked record also goes on at the name page.
        EXPECT_EQ(dialog.startId, c.asked ? int(NewDeviceWizard::kPageName) : c.wizardPage);
        EXPECT_TRUE(prefs().DeviceList.isEmpty());
    }
    MessageBoxes::install(nullptr);
}

// Named in the answer, the machine is added at once, named after it, with the two macros that
// switch its controller between laser and CNC work and put back its status report option.
TEST_F(DevicesDialogRoad, AnXCarveOrAShapeokoIsAddedWithItsLaserAndCncMacros)
{
    struct Case
    {
        int answer;
        const char *machine;
        int32_t statusReportMask;
    };
    const Case cases[] = {{0, "X-Carve", 3}, {1, "Shapeoko", 255}};
    testsupport::ScriptedMessageBoxes boxes;
    MessageBoxes::install(&boxes);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.machine);
        boxes.choiceAnswers = {c.answer};
        ScriptedDevicesDialog dialog;
        dialog.discoveryAnswer = QDialog::Accepted;
        dialog.found = grblRecord();
        dialog.found.width = 790;
        dialog.found.height = 790;
        dialog.found.statusReportMask = c.statusReportMask;
        QSignalSpy added(&dialog, &DevicesDialog::deviceAdded);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.searchButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.startId, -1) << "the new-device wizard ran";
        ASSERT_EQ(added.size(), 1);
        const int index = added.first().first().toInt();
        ASSERT_EQ(index, prefs().DeviceList.size() - 1);
        const DeviceDefinition *device = prefs().DeviceList.at(index);
        EXPECT_EQ(device->Name, "GRBL");
        EXPECT_EQ(device->DisplayName, QLatin1String(c.machine));
        EXPECT_FLOAT_EQ(device->Width, 790);
        EXPECT_FALSE(device->GUID.isEmpty());
        const QString status = QStringLiteral("$10=%1\n").arg(c.statusReportMask);
        ASSERT_EQ(device->Macros.size(), 2);
        EXPECT_EQ(device->Macros.at(0).Label, "Use Laser");
        EXPECT_EQ(device->Macros.at(0).Content, "$32=1\n" + status);
        EXPECT_EQ(device->Macros.at(1).Label, "Use CNC");
        EXPECT_EQ(device->Macros.at(1).Content, "$32=0\n" + status);
        // The same record as the wizard road would make it, but for the name and the macros.
        DeviceDefinition plain = DevicesDialog::deviceFromDiscovered(dialog.found, device->GUID, index == 0, 0);
        applyDeviceTypeRules(plain);
        plain.DisplayName = device->DisplayName;
        plain.Macros = device->Macros;
        EXPECT_EQ(asJson(*device), asJson(plain));
        // A first per-minute controller switches the display units, as on the wizard road.
        EXPECT_EQ(prefs().units(), 1);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    MessageBoxes::install(nullptr);
}

TEST_F(DevicesDialogRoad, TheDialogEndsAcceptedOnceItAddedADevice)
{
    ScriptedDevicesDialog dialog;
    ASSERT_TRUE(dialog.continueWithDiscovered(grblRecord()));
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace

// Import, clicked as the user does, on files that hold no device profile: nothing is added, and
// the one box says which file and why.
TEST_F(DevicesDialogRoad, ImportOfAFileThatIsNoProfileSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    using testsupport::writingBytes;
    const std::vector<testsupport::HostileFileCase> cases = testsupport::notAFileCasesThen({
        {"an empty file", writingBytes(""), "the file is empty"},
        {"no JSON", writingBytes("not a profile"), "it is not a device profile"},
        {"no device list", writingBytes(R"({"Devices": []})"), "it holds no device this program knows"},
    });
    for (const testsupport::HostileFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.kfdev").arg(int(&c - cases.data())));
        ASSERT_TRUE(c.make(path));
        testsupport::ScriptedMessageBoxes boxes;
        testsupport::InstalledMessageBoxes installed(boxes);
        boxes.fileAnswers = {{path}};
        DevicesDialog dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const qsizetype devicesBefore = prefs().DeviceList.size();
        QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
        EXPECT_EQ(prefs().DeviceList.size(), devicesBefore);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first().title, "Import Device Profile");
        EXPECT_EQ(boxes.shown.first().icon, "critical");
        const QString text = boxes.shown.first().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("\"%1\" is not a readable device profile.").arg(path)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(c.reason))) << text.toStdString();
    }
}
