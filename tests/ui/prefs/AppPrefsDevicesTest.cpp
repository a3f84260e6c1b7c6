// The device list of the preferences record: identifiers, legacy names, importing profiles,
// dropping devices no driver knows, and never leaving appGlobals.device pointing at a
// deleted device (ASan reports a read of one).
#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "support/LogCapture.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

QJsonObject deviceJson(const QString &name, const QString &displayName = {},
                       const QString &guid = {})
{
    QJsonObject o{{"Name", name}, {"Type", "Serial"}};
    if (!displayName.isEmpty())
        o.insert("DisplayName", displayName);
    if (!guid.isEmpty())
        o.insert("GUID", guid);
    return o;
}

QJsonObject profile(const QJsonArray &devices)
{
    return QJsonObject{{"DeviceList", devices}};
}

QStringList displayNames(const AppPrefs &prefs)
{
    QStringList out;
    for (const DeviceDefinition *d : prefs.DeviceList)
        out << d->DisplayName;
    return out;
}

DeviceDefinition *newDevice(const char *name)
{
    auto *d = new DeviceDefinition;
    d->Name = QString::fromLatin1(name);
    d->DisplayName = d->Name;
    return d;
}

class AppPrefsDevices : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerConnectionKinds();
        registerDeviceTypes();
    }
    void TearDown() override { appGlobals.device = nullptr; }
};

const QRegularExpression kGuidPattern(QStringLiteral("^[A-Za-z0-9]{10}$"));

} // namespace

TEST_F(AppPrefsDevices, LegacyNamesAreRenamedByTheFirstExactRow)
{
    struct Case { const char *in; const char *out; };
    const Case cases[] = {
        {"Smoothie", "Smoothieware"},
        {"Cohesion3D (Smoothie)", "Smoothieware"},
        {"Cohesion3D (GRBL)", "GRBL-LPC"},
        {"Gerbil (GRBL)", "GRBL"},
        {"Gistroy (GRBL)", "GRBL"},
        {"Due (GRBL)", "GRBL"},
        {"LaserLine NX-01", "GRBL"},
        {"Kent Lasers Solo-SE", "Trocen-AWC"},
        {"Quarn Laser - HP", "Trocen-AWC"},
        {"LaserUp (Ruida)", "Ruida"},
        {"Quarn Laser", "Ruida"},
        {"Glowmark 2", "Glowmark 2 / Core"},
        {"smoothie", "smoothie"}, // names compare exactly
        {"GRBL", "GRBL"},
    };
    QJsonArray list;
    for (const Case &c : cases) {
        QJsonObject o = deviceJson(c.in);
        o.insert("HomeOnStartup", true);
        list.append(o);
    }
    AppPrefs prefs;
    const QList<DeviceDefinition *> parsed = prefs.parseDeviceList(list);
    ASSERT_EQ(parsed.size(), int(std::size(cases)));
    EXPECT_TRUE(prefs.DeviceList.isEmpty()); // the record's own list is not changed
    const QJsonArray written = AppPrefs::devicesToJson(parsed);
    for (int i = 0; i < parsed.size(); ++i) {
        SCOPED_TRACE(cases[i].in);
        EXPECT_EQ(parsed[i]->Name, QString::fromLatin1(cases[i].out));
        EXPECT_EQ(written[i].toObject().value("Name").toString(), QString::fromLatin1(cases[i].out));
        // Only that board stops homing on start-up, whatever the file says.
        EXPECT_EQ(parsed[i]->HomeOnStartup, QLatin1String(cases[i].out) != "Glowmark 2 / Core");
    }
    qDeleteAll(parsed);
}

TEST_F(AppPrefsDevices, ParsingSkipsWhatIsNoDeviceAndFillsEmptyGuids)
{
    QJsonArray list{deviceJson("GRBL", "Kept", "abcdefghij"), 42, "text",
                    QJsonObject{{"Name", "GRBL"}, {"Type", "NoSuchConnection"}},
                    deviceJson("GRBL", "NoGuid"), deviceJson("GRBL", "Twin", "abcdefghij")};
    AppPrefs prefs;
    EXPECT_TRUE(prefs.parseDeviceList(QJsonObject{{"x", 1}}).isEmpty()); // not an array
    const QList<DeviceDefinition *> parsed = prefs.parseDeviceList(list);
    ASSERT_EQ(parsed.size(), 3);
    EXPECT_EQ(parsed[0]->GUID, "abcdefghij");
    EXPECT_TRUE(kGuidPattern.match(parsed[1]->GUID).hasMatch()) << parsed[1]->GUID.toStdString();
    // Reading keeps a duplicate as it is; importing is what separates them.
    EXPECT_EQ(parsed[2]->GUID, "abcdefghij");
    qDeleteAll(parsed);
}

TEST_F(AppPrefsDevices, NewGuidsAreTenAlphanumericsNotInTheList)
{
    AppPrefs prefs;
    QSet<QString> existing;
    for (int i = 0; i < 5; ++i) {
        prefs.DeviceList.append(newDevice("GRBL"));
        prefs.DeviceList.last()->GUID = prefs.newDeviceGuid();
        existing.insert(prefs.DeviceList.last()->GUID);
    }
    EXPECT_EQ(existing.size(), 5);
    QSet<QString> seen;
    for (int i = 0; i < 10000; ++i) {
        const QString g = prefs.newDeviceGuid();
        ASSERT_TRUE(kGuidPattern.match(g).hasMatch()) << g.toStdString();
        ASSERT_FALSE(existing.contains(g));
        seen.insert(g);
    }
    EXPECT_GT(seen.size(), 9990); // the generator is not stuck on a few values
}

TEST_F(AppPrefsDevices, ImportRenamesAndRegeneratesOnlyOnCollision)
{
    AppPrefs prefs;
    prefs.DeviceList.append(newDevice("GRBL"));
    prefs.DeviceList[0]->DisplayName = "Laser";
    prefs.DeviceList[0]->GUID = "AAAAAAAAAA";

    DeviceDefinition *last = prefs.importDevices(
        profile({deviceJson("GRBL", "Laser", "AAAAAAAAAA"), deviceJson("GRBL", "Laser", "BBBBBBBBBB"),
                 deviceJson("GRBL", "Cutter", "CCCCCCCCCC")}));
    ASSERT_EQ(prefs.DeviceList.size(), 4);
    EXPECT_EQ(last, prefs.DeviceList.last());
    EXPECT_EQ(displayNames(prefs), QStringList({"Laser", "Laser (1)", "Laser (2)", "Cutter"}));
    EXPECT_EQ(prefs.DeviceList[0]->GUID, "AAAAAAAAAA"); // the existing device keeps its GUID
    EXPECT_NE(prefs.DeviceList[1]->GUID, "AAAAAAAAAA");
    EXPECT_TRUE(kGuidPattern.match(prefs.DeviceList[1]->GUID).hasMatch());
    EXPECT_EQ(prefs.DeviceList[2]->GUID, "BBBBBBBBBB");
    EXPECT_EQ(prefs.DeviceList[1]->ImportedDisplayName, "Laser");
    EXPECT_EQ(prefs.DeviceList[2]->ImportedDisplayName, "Laser");
    EXPECT_TRUE(prefs.DeviceList[3]->ImportedDisplayName.isEmpty());

    // "Laser (1)" is taken now, so another Laser counts on; names compare exactly.
    prefs.importDevices(profile({deviceJson("GRBL", "Laser"), deviceJson("GRBL", "laser")}));
    EXPECT_EQ(displayNames(prefs).mid(4), QStringList({"Laser (3)", "laser"}));
}

TEST_F(AppPrefsDevices, ImportIntoAnEmptyListSeparatesOnlyLaterCollisions)
{
    AppPrefs prefs;
    prefs.importDevices(profile({deviceJson("GRBL", "Laser", "AAAAAAAAAA"),
                                 deviceJson("GRBL", "Laser", "AAAAAAAAAA"),
                                 deviceJson("GRBL", "Other", "BBBBBBBBBB")}));
    ASSERT_EQ(prefs.DeviceList.size(), 3);
    EXPECT_EQ(displayNames(prefs), QStringList({"Laser", "Laser (1)", "Other"}));
    EXPECT_EQ(prefs.DeviceList[0]->GUID, "AAAAAAAAAA");
    EXPECT_NE(prefs.DeviceList[1]->GUID, "AAAAAAAAAA");
    EXPECT_EQ(prefs.DeviceList[2]->GUID, "BBBBBBBBBB");
}

TEST_F(AppPrefsDevices, ImportWithoutReadableDevicesChangesNothing)
{
    AppPrefs prefs;
    prefs.DeviceList.append(newDevice("GRBL"));
    const QJsonObject cases[] = {
        QJsonObject{{"Devices", QJsonArray{deviceJson("GRBL")}}},
        profile({}),
        QJsonObject{{"DeviceList", "x"}},
        profile({QJsonObject{{"Name", "GRBL"}, {"Type", "Nowhere"}}}),
    };
    for (const QJsonObject &c : cases) {
        SCOPED_TRACE(QJsonDocument(c).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(prefs.importDevices(c), nullptr);
        EXPECT_EQ(prefs.DeviceList.size(), 1);
    }
}

TEST_F(AppPrefsDevices, BrokenProfileFilesGiveNothing)
{
    struct Case { QString path; bool logsParseError; };
    const Case cases[] = {
        {QStringLiteral(KF_TEST_DATA_DIR "/prefs/empty_profile.json"), false},
        {QStringLiteral(KF_TEST_DATA_DIR "/prefs/no_such_profile.json"), false},
        {QStringLiteral(KF_TEST_DATA_DIR "/prefs/truncated_profile.json"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        AppPrefs prefs;
        testsupport::LogCapture log;
        EXPECT_EQ(prefs.loadDeviceFile(c.path), nullptr);
        EXPECT_TRUE(prefs.DeviceList.isEmpty());
        EXPECT_EQ(log.contains("Device profile parse error:"), c.logsParseError) << log.messages().join("\n").toStdString();
    }
}

TEST_F(AppPrefsDevices, RemoveUnknownDevicesKeepsTheDefaultOnTheSameLaser)
{
    // "x" marks an unregistered device, "-" a null slot.
    struct Case { const char *devices; int defaultIn; const char *left; int defaultOut; };
    const Case cases[] = {
        {"AxC", 1, "AC", 0},    // the default itself goes: the first device
        {"A-C", 1, "AC", 0},    // a null slot goes the same way
        {"AxCD", 2, "ACD", 1},  // removed before the default: still C
        {"AxCD", 3, "ACD", 2},  // still D
        {"AxCD", 0, "ACD", 0},  // removed after the default
        {"xxCD", 3, "CD", 1},
        {"AxCx", -1, "AC", -1}, // no default
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.devices << " default " << c.defaultIn);
        AppPrefs prefs;
        for (const char *p = c.devices; *p; ++p) {
            if (*p == '-') {
                prefs.DeviceList.append(nullptr);
                continue;
            }
            prefs.DeviceList.append(newDevice(*p == 'x' ? "NoSuchDriver" : "GRBL"));
            prefs.DeviceList.last()->DisplayName = QString(QLatin1Char(*p));
        }
        prefs.DefaultDevice = c.defaultIn;
        prefs.removeUnknownDevices();
        QString left;
        for (const DeviceDefinition *d : prefs.DeviceList)
            left += d->DisplayName;
        EXPECT_EQ(left, QString::fromLatin1(c.left));
        EXPECT_EQ(prefs.DefaultDevice, c.defaultOut);
    }
}

TEST_F(AppPrefsDevices, DeletingOperationsDropTheCurrentDevice)
{
    {
        AppPrefs prefs;
        prefs.DeviceList = {newDevice("GRBL"), newDevice("NoSuchDriver")};
        appGlobals.device = prefs.DeviceList[1];
        prefs.removeUnknownDevices();
        EXPECT_EQ(appGlobals.device, nullptr);
        if (appGlobals.device) {
            EXPECT_FALSE(appGlobals.device->Name.isEmpty()); // a read ASan would report
        }

        appGlobals.device = prefs.DeviceList[0]; // a device that stays is kept
        prefs.removeUnknownDevices();
        EXPECT_EQ(appGlobals.device, prefs.DeviceList[0]);

        prefs.clearDevices();
        EXPECT_TRUE(prefs.DeviceList.isEmpty());
        EXPECT_EQ(appGlobals.device, nullptr);
    }
    {
        DeviceDefinition outside; // not one of the record's devices: left alone
        appGlobals.device = &outside;
        AppPrefs prefs;
        prefs.DeviceList = {newDevice("GRBL")};
        prefs.clearDevices();
        EXPECT_EQ(appGlobals.device, &outside);
        appGlobals.device = nullptr;
    }
    {
        auto prefs = std::make_unique<AppPrefs>();
        prefs->DeviceList = {newDevice("GRBL")};
        appGlobals.device = prefs->DeviceList[0];
        prefs.reset(); // the destructor clears the devices first
        EXPECT_EQ(appGlobals.device, nullptr);
    }
}
