// The rows a driver's own setting definitions become, the values they show and save, and the
// controls that follow a check box.

#include "ui/dialogs/ProtocolSettingsUI.h"

#include "document/DeviceDefinition.h"
#include "laser/ProtocolSettingDef.h"
#include "support/FakeProtocol.h"
#include "ui/dialogs/CustomGCodeConfig.h"
#include "ui/widgets/QNumEntry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using ProtocolSettings::ProtocolSettingsUI;
using testsupport::FakeProtocol;

namespace {

using Kind = ProtocolSettingKind;
using Type = ProtocolSettingType;

// Makes the smallest definition: the key doubles as the title, and fields not set here keep the
// defaults of the struct. Callers fill in the rest before adding it to the list.
ProtocolSettingDef def(const char *key, Kind kind, int machineKind = ProtocolSettingDef::kAnyMachine)
{
    ProtocolSettingDef d;
    d.key = key;
    d.kind = int(kind);
    d.machineKind = machineKind;
    d.title = QString::fromLatin1(key);
    return d;
}

// Labels and values are paired by index. Their lengths are not compared here, which lets the
// fixture build a mismatched pair on purpose.
ProtocolSettingDef options(const char *key, Kind kind, Type type, QStringList labels,
                           QList<QVariant> values)
{
    ProtocolSettingDef d = def(key, kind);
    d.valueType = int(type);
    d.optionLabels = std::move(labels);
    d.optionValues = std::move(values);
    return d;
}

// The 22 definitions of a user-defined G-code driver: laser and any-machine options, spindle
// ones the host leaves out, a group with children, and the accessories that enable others.
std::vector<ProtocolSettingDef> customDefinitions()
{
    // Order matters: a group must come before the definitions that name it as parent, or they get
    // no row.
    std::vector<ProtocolSettingDef> v;
    v.push_back(def("grpComments", Kind::Group));
    ProtocolSettingDef chars = def("CommentChars", Kind::String);
    chars.parent = "grpComments";
    // Characters outside this set are dropped as they are typed, and the length limit below counts
    // what is left.
    chars.allowedChars = QStringLiteral(";()!@#%^&");
    chars.maxLength = 2;
    v.push_back(chars);
    ProtocolSettingDef suppress = def("SuppressComments", Kind::Check);
    suppress.parent = "grpComments";
    v.push_back(suppress);
    v.push_back(def("HasCoolant", Kind::Check));
    ProtocolSettingDef coolantDelay = def("CoolantDelay", Kind::Spin);
    // Holds the keys of the check boxes that switch this row on, not widget names.
    coolantDelay.enabledBy = {QStringLiteral("HasCoolant")};
    // With unit 2 the field shows the stored number as it is, without a suffix.
    coolantDelay.unit = 2;
    coolantDelay.maximum = 10.0f;
    v.push_back(coolantDelay);
    v.push_back(def("HasVacuum", Kind::Check));
    // The values include 0, so a device without this key still matches an option and the row is
    // built.
    ProtocolSettingDef vacuumMode = options("VacuumMode", Kind::Radio, Type::Int,
                                            {"Off", "Job", "Always"}, {0, 1, 2});
    vacuumMode.enabledBy = {QStringLiteral("HasVacuum")};
    v.push_back(vacuumMode);
    // Neither value is empty, so the row appears only when the device already stores "S" or "Q".
    v.push_back(options("PowerWord", Kind::Combo, Type::String, {"S", "Q"}, {"S", "Q"}));
    // A missing key reads as false and so selects M3.
    v.push_back(options("UseM4", Kind::Combo, Type::Bool, {"M3", "M4"}, {false, true}));
    v.push_back(options("PowerScale", Kind::Combo, Type::Float, {"1", "255", "1000"}, {1.0, 255.0, 1000.0}));
    v.push_back(options("LineEnd", Kind::Radio, Type::String, {"LF", "CRLF"}, {"LF", "CRLF"}));
    ProtocolSettingDef park = def("ParkHeight", Kind::Spin);
    // The limit counts in the unit shown: a stored 25.4 mm appears as 1.000 in, well under 4.
    park.maximum = 4.0f;
    park.unit = 1;
    park.decimals = 3;
    v.push_back(park);
    ProtocolSettingDef travel = def("TravelZ", Kind::Spin);
    travel.maximum = 200.0f;
    v.push_back(travel);
    v.push_back(def("ArcsAsLines", Kind::Check, ProtocolSettingDef::kLaserMachine));
    v.push_back(def("Header", Kind::String));
    // The three spindle definitions are filtered out by machine kind alone; nothing else in them
    // would stop a row.
    v.push_back(def("SpindleWarmup", Kind::Spin, ProtocolSettingDef::kSpindleMachine));
    v.push_back(def("ToolChanger", Kind::Check, ProtocolSettingDef::kSpindleMachine));
    v.push_back(def("SpindleRamp", Kind::Check, ProtocolSettingDef::kSpindleMachine));
    // Mismatched lists and a type that is not one of the four get no row.
    ProtocolSettingDef uneven = options("Uneven", Kind::Combo, Type::Int, {"a", "b"}, {0});
    v.push_back(uneven);
    ProtocolSettingDef oddType = options("OddType", Kind::Combo, Type::Int, {"a"}, {0});
    oddType.valueType = 7;
    v.push_back(oddType);
    // Its parent comes after it.
    ProtocolSettingDef orphan = def("Orphan", Kind::Check);
    // The group named here is added only afterwards, so this check box gets no row although the
    // group itself does.
    orphan.parent = "grpLater";
    v.push_back(orphan);
    v.push_back(def("grpLater", Kind::Group));
    return v;
}

// Holds all that a settings page needs. Store device values before build(), because the rows take
// their values when they are made; ui is null until then.
struct Panel
{
    Panel()
    {
        defs = customDefinitions();
        for (const ProtocolSettingDef &d : defs)
            protocol.customSettingDefs.append(d);
        protocol.name = QStringLiteral("GCode-Custom");
    }

    // Builds the rows as the custom G-code page does.
    void build()
    {
        config = std::make_unique<CustomGCodeConfig>();
        config->load(&device, &protocol);
        ui = config->settingsUI();
    }
    template <typename W>
    W *control(const char *key) const
    {
        // Gives null both when the key has no row and when its widget is of another class.
        return qobject_cast<W *>(ui->widgetForKey(QByteArray(key)));
    }

    std::vector<ProtocolSettingDef> defs;
    FakeProtocol protocol;
    DeviceDefinition device;
    // Declared after the protocol and the device, so it is destroyed before them and the pointers
    // passed to load() stay valid for its whole life. It also owns what ui points to.
    std::unique_ptr<CustomGCodeConfig> config;
    ProtocolSettingsUI *ui = nullptr;
};

} // namespace

TEST(ProtocolSettingsUI, DefinitionFixtureHasTheDriversCount)
{
    // Sixteen of these get a row once the option values are stored, and six never do; the next
    // test lists both sets.
    EXPECT_EQ(customDefinitions().size(), 22u);
}

TEST(ProtocolSettingsUI, RowsForLaserAndAnyMachineOnly)
{
    Panel p;
    // Options whose values include no false, 0 or empty text need a stored match for a row.
    p.device.setString(QStringLiteral("PowerWord"), QStringLiteral("S"));
    p.device.setFloat(QStringLiteral("PowerScale"), 1.0f);
    p.device.setString(QStringLiteral("LineEnd"), QStringLiteral("CRLF"));
    p.build();
    ASSERT_NE(p.ui, nullptr);
    for (const char *key : {"grpComments", "CommentChars", "SuppressComments", "HasCoolant",
                            "CoolantDelay", "HasVacuum", "VacuumMode", "PowerWord", "UseM4",
                            "PowerScale", "LineEnd", "ParkHeight", "TravelZ", "ArcsAsLines",
                            "Header", "grpLater"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(p.ui->widgetForKey(QByteArray(key)), nullptr);
    }
    for (const char *key : {"SpindleWarmup", "ToolChanger", "SpindleRamp", "Uneven", "OddType", "Orphan"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(p.ui->widgetForKey(QByteArray(key)), nullptr);
    }
    // Group children sit in the group's box; the box's title carries a trailing blank.
    auto *box = p.control<QGroupBox>("grpComments");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("grpComments "));
    // Checks for any depth of nesting, so layout widgets between the box and the field do not
    // matter.
    EXPECT_TRUE(box->isAncestorOf(p.ui->widgetForKey(QByteArrayLiteral("CommentChars"))));
    EXPECT_TRUE(box->isAncestorOf(p.ui->widgetForKey(QByteArrayLiteral("SuppressComments"))));
}

TEST(ProtocolSettingsUI, MissingKeysShowDefaultsAndSaveNothingForSkippedRows)
{
    Panel p;
    // Stored under a key that gets no row, to show that saving leaves such values alone.
    p.device.setInt(QStringLiteral("Uneven"), 5);
    p.build();
    EXPECT_FALSE(p.control<QCheckBox>("HasCoolant")->isChecked());
    EXPECT_TRUE(p.control<QLineEdit>("Header")->text().isEmpty());
    EXPECT_EQ(p.control<QComboBox>("UseM4")->currentText(), QStringLiteral("M3"));
    EXPECT_EQ(p.control<QNumEntry>("TravelZ")->valueInUnits(QNumEntry::Metric), 0.0);
    // A string option without an empty value matches nothing: no row.
    EXPECT_EQ(p.ui->widgetForKey(QByteArrayLiteral("PowerWord")), nullptr);

    p.ui->saveSettings();
    EXPECT_FALSE(p.device.Settings.contains(QLatin1String("PowerWord")));
    EXPECT_FALSE(p.device.Settings.contains(QLatin1String("SpindleWarmup")));
    // Starts at a value other than the stored one, so the 5 checked below can only come from the
    // device.
    int32_t uneven = 0;
    EXPECT_TRUE(p.device.getInt(QStringLiteral("Uneven"), uneven));
    EXPECT_EQ(uneven, 5);
    // Starts true, so the false has to be read back. The key was missing before, which shows that
    // saving writes the default of every shown row of this kind.
    bool m4 = true;
    EXPECT_TRUE(p.device.getBool(QStringLiteral("UseM4"), m4));
    EXPECT_FALSE(m4);
}

TEST(ProtocolSettingsUI, UnmatchedComboValueKeepsItsKey)
{
    Panel p;
    // "X" is none of the options, so the row is left out instead of falling back to the first one,
    // and saving cannot overwrite the user's value.
    p.device.setString(QStringLiteral("PowerWord"), QStringLiteral("X"));
    p.device.setFloat(QStringLiteral("PowerScale"), 255.0f);
    p.build();
    EXPECT_EQ(p.ui->widgetForKey(QByteArrayLiteral("PowerWord")), nullptr);
    EXPECT_EQ(p.control<QComboBox>("PowerScale")->currentText(), QStringLiteral("255"));
    // Index 2 is the option 1000; what is saved is the option's value, not its index.
    p.control<QComboBox>("PowerScale")->setCurrentIndex(2);
    p.ui->saveSettings();
    QString word;
    EXPECT_TRUE(p.device.getString(QStringLiteral("PowerWord"), word));
    EXPECT_EQ(word, QStringLiteral("X"));
    float scale = 0.0f;
    EXPECT_TRUE(p.device.getFloat(QStringLiteral("PowerScale"), scale));
    EXPECT_FLOAT_EQ(scale, 1000.0f);
}

TEST(ProtocolSettingsUI, CommentCharsKeepOnlyAllowedCharactersUpToTheLimit)
{
    struct Case
    {
        const char *typed;
        const char *shown;
    };
    // "a;b(" loses its two letters and keeps ";(", while "();" is cut after two allowed
    // characters.
    const Case cases[] = {
        {";", ";"},
        {"a;b(", ";("},
        {"();", "()"},
        {"xyz", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A new panel for each case, so text typed in one cannot use up the length limit of the
        // next.
        Panel p;
        p.build();
        auto *edit = p.control<QLineEdit>("CommentChars");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), 2);
        QSignalSpy changed(p.ui, &ProtocolSettingsUI::SettingChanged);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        // Holds for "xyz" as well: typing only refused characters still reports a change, although
        // the field ends up empty.
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("CommentChars"));
    }
    // Without a filter every character stays.
    Panel p;
    p.build();
    QTest::keyClicks(p.control<QLineEdit>("Header"), QStringLiteral("G21 ;mm"));
    EXPECT_EQ(p.control<QLineEdit>("Header")->text(), QStringLiteral("G21 ;mm"));
}

TEST(ProtocolSettingsUI, SpinUnitModes)
{
    Panel p;
    p.device.setFloat(QStringLiteral("ParkHeight"), 25.4f);
    p.device.setFloat(QStringLiteral("CoolantDelay"), 3.0f);
    p.build();
    auto *park = p.control<QNumEntry>("ParkHeight");
    ASSERT_NE(park, nullptr);
    // The device stores millimetres: 25.4 / 25.4 = 1 inch.
    EXPECT_DOUBLE_EQ(park->value(), 1.0);
    EXPECT_EQ(park->suffix(), QStringLiteral("in"));
    EXPECT_EQ(park->lineEdit()->text(), QStringLiteral("1.000 in"));
    auto *delay = p.control<QNumEntry>("CoolantDelay");
    EXPECT_DOUBLE_EQ(delay->value(), 3.0);
    EXPECT_TRUE(delay->suffix().isEmpty());
    EXPECT_EQ(p.control<QNumEntry>("TravelZ")->suffix(), QStringLiteral("mm"));

    p.ui->saveSettings();
    float stored = 0.0f;
    EXPECT_TRUE(p.device.getFloat(QStringLiteral("ParkHeight"), stored));
    // The value went to inches and back, so it is compared with a tolerance; the delay below is
    // not converted.
    EXPECT_NEAR(stored, 25.4f, 1e-4f);
    EXPECT_TRUE(p.device.getFloat(QStringLiteral("CoolantDelay"), stored));
    EXPECT_FLOAT_EQ(stored, 3.0f);
}

TEST(ProtocolSettingsUI, CheckBoxesEnableTheirDependants)
{
    Panel p;
    // HasCoolant stays unset and so reads as off, which gives one dependant of each state.
    p.device.setBool(QStringLiteral("HasVacuum"), true);
    p.build();
    QWidget *coolantDelay = p.ui->widgetForKey(QByteArrayLiteral("CoolantDelay"));
    QWidget *vacuumMode = p.ui->widgetForKey(QByteArrayLiteral("VacuumMode"));
    // After applyAllDependencies: off boxes disable, on boxes enable.
    EXPECT_FALSE(coolantDelay->isEnabled());
    EXPECT_TRUE(vacuumMode->isEnabled());
    EXPECT_TRUE(p.ui->widgetForKey(QByteArrayLiteral("Header"))->isEnabled());

    auto *coolant = p.control<QCheckBox>("HasCoolant");
    // Attached after build(), so signals sent while the rows are filled are not counted. The click
    // must then give exactly one, with none from the row it enables.
    QSignalSpy changed(p.ui, &ProtocolSettingsUI::SettingChanged);
    coolant->click();
    EXPECT_TRUE(coolantDelay->isEnabled());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].at(0).toString(), QStringLiteral("HasCoolant"));
    p.control<QCheckBox>("HasVacuum")->click();
    EXPECT_FALSE(vacuumMode->isEnabled());
    // Each check box governs only the rows that name it: switching the vacuum off leaves the
    // coolant delay as it was.
    EXPECT_TRUE(coolantDelay->isEnabled());
}

TEST(ProtocolSettingsUI, RadioWritesTheSelectedOptionOnSaveOnly)
{
    Panel p;
    p.device.setInt(QStringLiteral("VacuumMode"), 1);
    p.build();
    QWidget *radios = p.ui->widgetForKey(QByteArrayLiteral("VacuumMode"));
    ASSERT_NE(radios, nullptr);
    // The row keeps the chosen option's index in this property. Here index and value coincide, as
    // the values are 0, 1 and 2.
    EXPECT_EQ(radios->property("radIdx").toInt(), 1);
    // Children are listed in the order they were added, so the position of a button matches its
    // option.
    const QList<QRadioButton *> buttons = radios->findChildren<QRadioButton *>();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons[1]->isChecked());
    // HasVacuum is not stored, so the row starts disabled, and a click on a disabled button would
    // do nothing.
    radios->setEnabled(true);
    buttons[2]->click();
    EXPECT_EQ(radios->property("radIdx").toInt(), 2);
    // Starts at -1, which no option uses, so a failed read would show.
    int32_t mode = -1;
    p.device.getInt(QStringLiteral("VacuumMode"), mode);
    EXPECT_EQ(mode, 1) << "nothing is written before saveSettings";
    p.ui->saveSettings();
    p.device.getInt(QStringLiteral("VacuumMode"), mode);
    EXPECT_EQ(mode, 2);
}

TEST(ProtocolSettingsUI, NoDefinitionsNoRowsNoWrites)
{
    FakeProtocol protocol;
    DeviceDefinition device;
    CustomGCodeConfig config;
    config.load(&device, &protocol);
    // The settings widget exists even without definitions, so callers can save without testing for
    // an empty list.
    ASSERT_NE(config.settingsUI(), nullptr);
    config.settingsUI()->saveSettings();
    // Saving adds no keys of its own; whatever it writes comes from rows.
    EXPECT_TRUE(device.Settings.isEmpty());
}
