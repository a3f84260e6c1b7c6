/*
 * Checks how a device definition is turned into a profile and back, and how a catalogue of vendors
 * and models supplies the profile's path and default values. The path "vendor/model" in the
 * profile's key drives this: it is split into two names, resolved from the device type, and looked
 * up to find the model's config. A small catalogue and one filled definition are built in memory.
 * Definitions are compared through the JSON they write, profiles field by field.
 */
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceCatalog.h"
#include "laser/DeviceProfile.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

class DeviceCatalogTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the connection kinds are registered before
    // a definition or profile is converted.
    static void SetUpTestSuite() { registerConnectionKinds(); }
};

// Broken JSON and an empty object both end as an empty object, which is reported with its text.
// EXPECT does not stop the test.
QJsonObject parse(const char *json)
{
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(json)).object();
    EXPECT_FALSE(o.isEmpty()) << json;
    return o;
}

QJsonObject written(DeviceDefinition &d)
{
    QJsonObject out;
    d.toJson(out, false);
    return out;
}

// Compares one field at a time so that a failure names the field. A field added to DeviceProfile
// needs a line here, or the round trip will not notice that resolving changed it.
void expectSameProfile(const DeviceProfile &a, const DeviceProfile &b)
{
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.vendor, b.vendor);
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.guid, b.guid);
    EXPECT_EQ(a.deviceType, b.deviceType);
    EXPECT_EQ(a.displayName, b.displayName);
    EXPECT_EQ(a.connectionKind, b.connectionKind);
    EXPECT_EQ(a.address, b.address);
    EXPECT_FLOAT_EQ(a.width, b.width);
    EXPECT_FLOAT_EQ(a.height, b.height);
    EXPECT_EQ(a.originRight, b.originRight);
    EXPECT_EQ(a.originRear, b.originRear);
    EXPECT_EQ(a.homeOnStartup, b.homeOnStartup);
    EXPECT_EQ(a.settings, b.settings);
    EXPECT_EQ(a.deviceJson, b.deviceJson);
}

// The model's name and the "Name" in its config are two things: for Model X the config says
// "GRBL", the device type that resolveProfilePath matches on.
DeviceCatalog::ModelEntry modelEntry(const char *name, const char *config)
{
    DeviceCatalog::ModelEntry m;
    m.name = QString::fromUtf8(name);
    m.config = parse(config);
    return m;
}

// Models and vendors are stored under their names, so a repeated name replaces the earlier entry.
// The vendor goes in last because insert stores a copy, and models added to v afterwards would not
// reach the catalogue.
void addVendor(DeviceCatalog &catalog, const char *name, const char *config,
               const QList<DeviceCatalog::ModelEntry> &models)
{
    DeviceCatalog::VendorEntry v;
    v.name = QString::fromUtf8(name);
    if (config)
        v.config = parse(config);
    for (const DeviceCatalog::ModelEntry &m : models)
        v.models.insert(m.name, m);
    catalog.vendors.insert(v.name, v);
}

// Acme sells a GRBL machine (Model X) and a Ruida one (Model Y); Beta two more Ruida models;
// Zeta's whole range is Ruida.
DeviceCatalog sampleCatalog()
{
    DeviceCatalog catalog;
    addVendor(catalog, "Acme", R"({"Name": "Acme", "Settings": {"VendorKey": 1}})",
              {modelEntry("Model X", R"({"Name": "GRBL", "Type": "TCP", "DisplayName": "Acme X",
                                         "Width": 600, "Height": 400, "MirrorX": false,
                                         "HomeOnStartup": true, "Info": "192.168.0.1",
                                         "ProcessOffsetX": 12,
                                         "Settings": {"ModelKey": 2, "Shared": "model"}})"),
               modelEntry("Model Y", R"({"Name": "Ruida"})")});
    // B is inserted before A, so the resolve test can tell order by name from order of insertion.
    addVendor(catalog, "Beta", nullptr,
              {modelEntry("B", R"({"Name": "Ruida"})"), modelEntry("A", R"({"Name": "Ruida"})")});
    addVendor(catalog, "Zeta", R"({"Name": "Ruida"})", {});
    return catalog;
}

// A definition with every kind of value a profile carries, and some it does not.
DeviceDefinition sampleDevice()
{
    DeviceDefinition d;
    d.Name = QStringLiteral("GRBL");
    d.ProfilePath = QStringLiteral("Acme/Model X");
    d.GUID = QStringLiteral("{0c1d2e3f}");
    d.DisplayName = QStringLiteral("Workshop laser");
    d.connectionKind = ConnectionKindId::TCP;
    d.Info = QStringLiteral("10.0.0.5");
    d.Width = 610.0f;
    d.Height = 405.5f;
    // The two flags differ, so exchanging the axes in a conversion would be caught.
    d.MirrorX = true;
    d.MirrorY = false;
    d.HomeOnStartup = false;
    d.ProcessOffsetX = 3.5f;
    d.Checklist = QStringLiteral("Air assist on");
    d.UserCoords.append(UserCoord{QStringLiteral("Jig"), 10.0f, 20.0f, 0.0f, false});
    d.Macros.append(DeviceMacro{QStringLiteral("Pointer"), QStringLiteral("M8")});
    d.setBool(QStringLiteral("EnableZ"), true);
    d.setFloat(QStringLiteral("UserFinishX"), 5.0f);
    return d;
}

} // namespace

// A path without a slash sets only the vendor: "GRBL" leaves the model at "old". With a slash the
// model is set too, so "Acme/" empties it, and what follows a second slash is dropped.
TEST(DeviceProfile, SplitPath)
{
    struct Case
    {
        const char *key;
        const char *vendor;
        const char *model; // the model was "old" before
    };
    const Case cases[] = {
        {"Acme/Model X", "Acme", "Model X"},
        {"GRBL", "GRBL", "old"},
        {"", "", "old"},
        {"Acme/", "Acme", ""},
        {"/Model X", "", "Model X"},
        {"Acme/Model X/extra", "Acme", "Model X"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        DeviceProfile p;
        p.key = QString::fromUtf8(c.key);
        p.vendor = QStringLiteral("stale");
        p.model = QStringLiteral("old");
        p.splitPath();
        EXPECT_EQ(p.vendor, QString::fromUtf8(c.vendor));
        EXPECT_EQ(p.model, QString::fromUtf8(c.model));
        EXPECT_EQ(p.key, QString::fromUtf8(c.key));
    }
}

// With an empty catalogue the key becomes the device type, "GRBL", while vendor and model still
// come from the definition's path "Acme/Model X". That is why the path is lost on the way back
// until a catalogue resolves it.
TEST_F(DeviceCatalogTest, RoundTripKeepsTheDefinitionButItsPath)
{
    DeviceDefinition original = sampleDevice();
    const DeviceCatalog empty;
    DeviceProfile profile;
    // Put in before the conversion, since deviceToProfile has to add to the settings already there
    // and not replace them.
    profile.settings.insert(QStringLiteral("FromWizard"), 1);
    empty.deviceToProfile(original, profile);
    EXPECT_EQ(profile.key, QStringLiteral("GRBL"));
    EXPECT_EQ(profile.vendor, QStringLiteral("Acme"));
    EXPECT_EQ(profile.model, QStringLiteral("Model X"));
    EXPECT_EQ(profile.deviceType, QStringLiteral("GRBL"));
    EXPECT_EQ(profile.address, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(profile.connectionKind, ConnectionKindId::TCP);
    EXPECT_TRUE(profile.originRight);
    EXPECT_FALSE(profile.homeOnStartup);
    EXPECT_EQ(profile.settings.value(QStringLiteral("FromWizard")).toInt(), 1); // kept
    EXPECT_TRUE(profile.settings.value(QStringLiteral("EnableZ")).toBool());

    // The original's JSON with two entries replaced: the path, which has shrunk to the device
    // type, and the settings, which now also hold FromWizard.
    QJsonObject expected = written(original);
    expected.insert(QStringLiteral("ProfilePath"), QStringLiteral("GRBL"));
    expected.insert(QStringLiteral("Settings"), profile.settings);

    // An empty catalogue: resolving changes nothing, and the catalogue adds nothing.
    DeviceProfile resolved = profile;
    empty.resolveProfilePath(resolved);
    expectSameProfile(resolved, profile);
    for (bool useCatalogue : {false, true}) {
        SCOPED_TRACE(useCatalogue);
        DeviceDefinition back;
        ASSERT_TRUE(empty.profileToDevice(profile, &back, useCatalogue));
        EXPECT_EQ(written(back), expected);
        EXPECT_EQ(back.profilePart1, QStringLiteral("GRBL"));
    }

    // Resolved against a catalogue that has the model, the path comes back.
    const DeviceCatalog catalog = sampleCatalog();
    catalog.resolveProfilePath(resolved);
    EXPECT_EQ(resolved.key, QStringLiteral("Acme/Model X"));
    DeviceDefinition back;
    // With false the model's config stays out: expected has no ModelKey, so a setting taken from
    // the catalogue would break the comparison below.
    ASSERT_TRUE(catalog.profileToDevice(resolved, &back, false));
    expected.insert(QStringLiteral("ProfilePath"), QStringLiteral("Acme/Model X"));
    EXPECT_EQ(written(back), expected);
    EXPECT_EQ(back.profilePart1, QStringLiteral("Acme"));
    EXPECT_EQ(back.profilePart2, QStringLiteral("Model X"));
}

TEST_F(DeviceCatalogTest, ResolveLetsTheLastMatchingVendorWin)
{
    const DeviceCatalog catalog = sampleCatalog();
    struct Case
    {
        const char *deviceType;
        const char *key, *vendor, *model; // model was "old" before
    };
    // Without a match the key is left alone but still split, so Marlin ends with vendor "start".
    // For Ruida the last match is Zeta itself, which has no model, so the key becomes the bare
    // type "Ruida"; splitting that sets the vendor and leaves "A" over from the match before.
    const Case cases[] = {
        {"GRBL", "Acme/Model X", "Acme", "Model X"},
        // Acme/Model Y, then Beta/A (its first model by name), then Zeta's own config.
        {"Ruida", "Ruida", "Ruida", "A"},
        {"Marlin", "start", "start", "old"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deviceType);
        DeviceProfile p;
        p.key = QStringLiteral("start");
        p.model = QStringLiteral("old");
        p.deviceType = QString::fromUtf8(c.deviceType);
        catalog.resolveProfilePath(p);
        EXPECT_EQ(p.key, QString::fromUtf8(c.key));
        EXPECT_EQ(p.vendor, QString::fromUtf8(c.vendor));
        EXPECT_EQ(p.model, QString::fromUtf8(c.model));
    }
    EXPECT_EQ(catalog.vendors.size(), 3); // visits, never inserts
}

TEST_F(DeviceCatalogTest, LookupFindsVendorsAndModels)
{
    const DeviceCatalog catalog = sampleCatalog();
    struct Case
    {
        const char *path;
        // The return value and the found flags answer different questions. An unknown vendor alone
        // gives true with nothing found, while a model that was asked for and not found gives
        // false, even where the vendor is known, as in "Acme/Nope". Code that needs an entry has
        // to look at its found flag.
        bool result, vendorFound, modelFound;
    };
    const Case cases[] = {
        {"Acme", true, true, false},
        {"Acme/Model X", true, true, true},
        {"Acme/", true, true, false},
        {"Acme/Nope", false, true, false},
        {"acme/Model X", false, false, false},
        {"Nobody", true, false, false},
        {"", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        DeviceCatalog::VendorEntry vendor;
        DeviceCatalog::ModelEntry model;
        EXPECT_EQ(catalog.lookup(QString::fromUtf8(c.path), vendor, model), c.result);
        EXPECT_EQ(vendor.found, c.vendorFound);
        EXPECT_EQ(model.found, c.modelFound);
        if (c.modelFound)
            EXPECT_EQ(model.name, QStringLiteral("Model X"));
    }
}

// The profile's values win over the model's config: Width 600 becomes 300, TCP becomes Serial and
// Shared ends as "profile". ProcessOffsetX is given by the model alone, so its 12 survives. With
// the unknown "Acme/Nope" the conversion still succeeds and ProcessOffsetX is 0.
TEST_F(DeviceCatalogTest, CatalogueValuesComeUnderTheProfilesOwn)
{
    const DeviceCatalog catalog = sampleCatalog();
    DeviceProfile p;
    p.deviceType = QStringLiteral("GRBL");
    p.connectionKind = ConnectionKindId::Serial;
    p.width = 300;
    p.height = 200;
    p.settings.insert(QStringLiteral("Shared"), QStringLiteral("profile"));

    struct Case
    {
        const char *key;
        float processOffsetX; // only the model's config sets it
    };
    for (const Case &c : {Case{"Acme/Model X", 12.0f}, Case{"Acme/Nope", 0.0f}}) {
        SCOPED_TRACE(c.key);
        p.key = QString::fromUtf8(c.key);
        DeviceDefinition d;
        ASSERT_TRUE(catalog.profileToDevice(p, &d, true));
        EXPECT_FLOAT_EQ(d.ProcessOffsetX, c.processOffsetX);
        EXPECT_EQ(d.connectionKind, ConnectionKindId::Serial);
        EXPECT_FLOAT_EQ(d.Width, 300.0f);
        EXPECT_EQ(d.Name, QStringLiteral("GRBL"));
        EXPECT_EQ(d.ProfilePath, p.key);
        EXPECT_EQ(d.Settings.value(QStringLiteral("Shared")).toString(), QStringLiteral("profile"));
    }

    EXPECT_FALSE(catalog.profileToDevice(p, nullptr, true));
}

TEST_F(DeviceCatalogTest, MergeKeepsWhatTheUserTyped)
{
    const DeviceCatalog catalog = sampleCatalog();
    DeviceCatalog::VendorEntry vendor;
    DeviceCatalog::ModelEntry model;
    ASSERT_TRUE(catalog.lookup(QStringLiteral("Acme/Model X"), vendor, model));

    // Apart from key and type, the values typed here differ from those in Model X's config, so the
    // results below show which side they came from.
    DeviceProfile typed;
    typed.key = QStringLiteral("Acme/Model X");
    typed.deviceType = QStringLiteral("GRBL");
    typed.displayName = QStringLiteral("My laser");
    typed.connectionKind = ConnectionKindId::Serial;
    typed.address = QStringLiteral("10.1.1.1");
    typed.width = 123;
    typed.height = 45;
    typed.originRight = true;
    typed.originRear = true;
    typed.homeOnStartup = false;
    typed.settings.insert(QStringLiteral("Typed"), true);

    struct Case
    {
        bool keep;
        const char *displayName, *address;
        float width, height;
        bool origin, home;
    };
    // With keep false the model's values replace the typed ones, and originRear turns false as
    // well, although the config names only MirrorX.
    const Case cases[] = {
        {true, "My laser", "10.1.1.1", 123, 45, true, false},
        {false, "Acme X", "192.168.0.1", 600, 400, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keep);
        DeviceProfile p = typed;
        ASSERT_TRUE(catalog.mergeProfile(p, vendor, model, c.keep));
        EXPECT_EQ(p.displayName, QString::fromUtf8(c.displayName));
        EXPECT_EQ(p.address, QString::fromUtf8(c.address));
        EXPECT_FLOAT_EQ(p.width, c.width);
        EXPECT_FLOAT_EQ(p.height, c.height);
        EXPECT_EQ(p.originRight, c.origin);
        EXPECT_EQ(p.originRear, c.origin);
        EXPECT_EQ(p.homeOnStartup, c.home);
        // The model's settings and kind arrive either way; the typed settings stay.
        EXPECT_EQ(p.settings.value(QStringLiteral("ModelKey")).toInt(), 2);
        EXPECT_TRUE(p.settings.value(QStringLiteral("Typed")).toBool());
        EXPECT_EQ(p.connectionKind, ConnectionKindId::TCP);
        EXPECT_EQ(p.deviceType, QStringLiteral("GRBL"));
        EXPECT_FALSE(p.deviceJson.isEmpty());
        EXPECT_EQ(p.vendor, QStringLiteral("Acme"));
        EXPECT_EQ(p.model, QStringLiteral("Model X"));
    }
}
