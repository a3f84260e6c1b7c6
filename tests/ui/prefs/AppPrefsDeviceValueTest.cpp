// The twelve per-device preferences: the current device's value wins and stays in the record,
// setters write through, and a device without the key (or with it in another JSON kind)
// neither changes the record nor is changed by a getter.
#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/AppPrefsField.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

enum class Kind { Int, Float, Bool };

struct Accessor
{
    const char *field; // the record's field
    const char *key;   // the device setting
    Kind kind;
    std::function<double(AppPrefs &)> get;
    std::function<void(AppPrefs &, double)> set;
};

template <typename T>
Accessor accessor(const char *field, const char *key, Kind kind, T (AppPrefs::*get)(),
                  void (AppPrefs::*set)(T))
{
    return {field, key, kind, [get](AppPrefs &p) { return double((p.*get)()); },
            [set](AppPrefs &p, double v) { (p.*set)(T(v)); }};
}

const std::vector<Accessor> &accessors()
{
    static const std::vector<Accessor> all = {
        accessor("AlignH", "AlignH", Kind::Int, &AppPrefs::alignH, &AppPrefs::setAlignH),
        accessor("AlignV", "AlignV", Kind::Int, &AppPrefs::alignV, &AppPrefs::setAlignV),
        accessor("CutOrigin", "CutOrigin", Kind::Int, &AppPrefs::cutOrigin, &AppPrefs::setCutOrigin),
        accessor("GridShade", "GridShade", Kind::Int, &AppPrefs::gridShade, &AppPrefs::setGridShade),
        accessor("GridSpacing", "GridSpacing", Kind::Float, &AppPrefs::gridSpacing,
                 &AppPrefs::setGridSpacing),
        accessor("GridSnap", "GridSnap", Kind::Float, &AppPrefs::gridSnap, &AppPrefs::setGridSnap),
        accessor("GridSnapEnabled", "GridSnapEnabled", Kind::Bool, &AppPrefs::gridSnapEnabled,
                 &AppPrefs::setGridSnapEnabled),
        accessor("ObjSnap", "ObjSnap", Kind::Float, &AppPrefs::objSnapDistance,
                 &AppPrefs::setObjSnapDistance),
        accessor("ObjSnapEnabled", "ObjSnapEnabled", Kind::Bool, &AppPrefs::objSnapEnabled,
                 &AppPrefs::setObjSnapEnabled),
        accessor("ClickSelTolerance", "ClickSelTolerance", Kind::Float,
                 &AppPrefs::clickSelTolerance, &AppPrefs::setClickSelTolerance),
        accessor("SupportHeight", "SupportHeight", Kind::Float, &AppPrefs::supportHeight,
                 &AppPrefs::setSupportHeight),
        accessor("DeviceUnits", "Units", Kind::Int, &AppPrefs::deviceUnits,
                 &AppPrefs::setDeviceUnits),
    };
    return all;
}

// A value no default has, as the device stores it, and what the getter then answers.
QJsonValue deviceValue(Kind k)
{
    switch (k) {
    case Kind::Int: return -7.9;
    case Kind::Float: return 5.3;
    case Kind::Bool: return false; // every per-device switch defaults to on
    }
    return {};
}

double expected(Kind k)
{
    switch (k) {
    case Kind::Int: return -7.0; // truncated toward zero
    case Kind::Float: return double(5.3f);
    case Kind::Bool: return 0.0;
    }
    return 0;
}

// A value of the other JSON kind.
QJsonValue wrongKind(Kind k)
{
    return k == Kind::Bool ? QJsonValue(0.0) : QJsonValue(QStringLiteral("5"));
}

double stored(const AppPrefs &p, const char *field)
{
    const QJsonValue v = findAppPrefsField(QString::fromLatin1(field))->read(p);
    return v.isBool() ? double(v.toBool()) : v.toDouble();
}

bool isUnits(const Accessor &a)
{
    return a.key == std::string("Units");
}

class AppPrefsDeviceValue : public ::testing::Test
{
protected:
    void SetUp() override { DocumentPrefs::resetProjectPrefs(); }
    void TearDown() override
    {
        appGlobals.device = nullptr;
        DocumentPrefs::resetProjectPrefs();
    }
};

} // namespace

TEST_F(AppPrefsDeviceValue, DeviceValueWinsAndStaysAfterTheDeviceIsGone)
{
    for (const Accessor &a : accessors()) {
        SCOPED_TRACE(a.field);
        AppPrefs prefs;
        DeviceDefinition device;
        device.Settings.insert(a.key, deviceValue(a.kind));
        appGlobals.device = &device;
        EXPECT_DOUBLE_EQ(a.get(prefs), expected(a.kind));
        EXPECT_DOUBLE_EQ(stored(prefs, a.field), expected(a.kind));
        EXPECT_EQ(device.Settings.value(a.key), deviceValue(a.kind)); // the getter never writes
        appGlobals.device = nullptr;
        // Without a device the unit kind is the display kind (the last test); the rest keep
        // what the device said.
        EXPECT_DOUBLE_EQ(a.get(prefs), isUnits(a) ? prefs.units() : expected(a.kind));
        EXPECT_DOUBLE_EQ(stored(prefs, a.field), isUnits(a) ? prefs.units() : expected(a.kind));
        DocumentPrefs::resetProjectPrefs();
    }
}

TEST_F(AppPrefsDeviceValue, MissingKeyOrWrongKindKeepsTheRecordValue)
{
    for (const Accessor &a : accessors()) {
        for (bool present : {false, true}) {
            SCOPED_TRACE(std::string(a.field) + (present ? " wrong kind" : " missing"));
            AppPrefs prefs;
            const double before = stored(prefs, a.field);
            DeviceDefinition device;
            if (present)
                device.Settings.insert(a.key, wrongKind(a.kind));
            const QJsonObject settingsBefore = device.Settings;
            appGlobals.device = &device;
            EXPECT_DOUBLE_EQ(a.get(prefs), before);
            EXPECT_DOUBLE_EQ(stored(prefs, a.field), before);
            if (isUnits(a)) {
                // A device without a numeric unit kind is given the display kind.
                EXPECT_EQ(device.Settings.value("Units"), QJsonValue(prefs.units()));
            } else {
                EXPECT_EQ(device.Settings, settingsBefore);
            }
            appGlobals.device = nullptr;
        }
    }
}

TEST_F(AppPrefsDeviceValue, SettersWriteThroughOnlyWithADevice)
{
    for (const Accessor &a : accessors()) {
        SCOPED_TRACE(a.field);
        const double value = a.kind == Kind::Bool ? 0.0 : 2.0;
        AppPrefs prefs;
        a.set(prefs, value); // no device: the record alone
        EXPECT_DOUBLE_EQ(stored(prefs, a.field), value);
        if (!isUnits(a)) {
            EXPECT_DOUBLE_EQ(a.get(prefs), value);
        }

        DeviceDefinition device;
        appGlobals.device = &device;
        const double other = a.kind == Kind::Bool ? 1.0 : 3.0;
        a.set(prefs, other);
        EXPECT_DOUBLE_EQ(stored(prefs, a.field), other);
        const QJsonValue written = device.Settings.value(a.key);
        EXPECT_EQ(written, a.kind == Kind::Bool ? QJsonValue(true) : QJsonValue(other));
        appGlobals.device = nullptr;
        DocumentPrefs::resetProjectPrefs();
    }
}

TEST_F(AppPrefsDeviceValue, DeviceUnitsFollowsTheDisplayKindOnlyForADeviceWithoutOne)
{
    AppPrefs prefs;
    prefs.setUnits(3);
    EXPECT_EQ(prefs.deviceUnits(), 3); // no device
    DeviceDefinition metric;
    metric.Settings.insert("Units", 1);
    appGlobals.device = &metric;
    EXPECT_EQ(prefs.deviceUnits(), 1);
    EXPECT_EQ(prefs.units(), 3); // the display kind is not touched
    DeviceDefinition bare;
    appGlobals.device = &bare;
    EXPECT_EQ(prefs.deviceUnits(), 3);
    EXPECT_EQ(bare.Settings.value("Units"), QJsonValue(3));
    prefs.setDeviceUnits(4);
    EXPECT_EQ(bare.Settings.value("Units"), QJsonValue(4));
    EXPECT_EQ(prefs.deviceUnits(), 4);
    appGlobals.device = nullptr;
    EXPECT_EQ(prefs.deviceUnits(), 3);
}
