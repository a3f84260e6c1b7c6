// The custom G-code options page of the new-device wizard, offscreen, reached as an operator
// does (type, connection, address, name, origin). The flavours' defaults come from a fixture
// of two flavours given through the wizard's profile hook, or from unreadable profiles: stored answers over defaults, the baud rate items, Reset Values, a flavour change,
// the network-dependent fields, an unknown stored flavour and the thirteen stored keys.

#include "ui/wizards/NewDeviceWizard.h"

#include "core/AppGlobals.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "ui/wizards/Ui_NewDeviceWizard.h"

#include "support/NewDeviceWizardSteps.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

using namespace testsupport;

constexpr int32_t kSerial = ConnectionKindId::Serial;
constexpr int32_t kTcp = ConnectionKindId::TCP;
constexpr int kGrbl = 1;
constexpr int kGrblM3 = 2;
constexpr int kMarlin = 6;

FlavorSettings grblDefaults()
{
    FlavorSettings d;
    d.AllowComms = true;
    d.DwellIsMilliseconds = false;
    d.UseHardwareFlow = false;
    d.EnableDTR = true;
    d.IsTextBased = true;
    d.S_Scale = 1000;
    d.BaudRate = 57600;
    d.TransferMode = 0;
    d.TargetBufferSize = 127;
    return d;
}

FlavorSettings marlinDefaults()
{
    FlavorSettings d;
    d.AllowComms = false;
    d.DwellIsMilliseconds = true;
    d.UseHardwareFlow = true;
    d.EnableDTR = false;
    d.IsTextBased = false;
    d.S_Scale = 255;
    d.BaudRate = 250000;
    d.TransferMode = 1;
    d.TargetBufferSize = 1024;
    return d;
}

QJsonObject profileEntry(const FlavorSettings &d)
{
    return QJsonObject{{"config",
                        QJsonObject{{"AllowComms", d.AllowComms},
                                    {"DwellIsMilliseconds", d.DwellIsMilliseconds},
                                    {"UseHardwareFlow", d.UseHardwareFlow},
                                    {"EnableDTR", d.EnableDTR},
                                    {"IsTextBased", d.IsTextBased},
                                    {"S_Scale", d.S_Scale},
                                    {"BaudRate", d.BaudRate},
                                    {"TransferMode", d.TransferMode},
                                    {"TargetBufferSize", d.TargetBufferSize}}}};
}

// The wizard with a profiles file of two flavours over a base that only allows communication,
// or (withProfiles false) with a profiles text that is no JSON document.
class FixtureProfilesWizard : public NewDeviceWizard
{
public:
    bool withProfiles = true;

protected:
    std::unique_ptr<CustomGCodeProfiles> makeFlavorProfiles(const CustomGCodeBlocks &blocks) const override
    {
        if (!withProfiles)
            return std::make_unique<CustomGCodeProfiles>(blocks, QByteArray("{\"grbl\": "));
        const QJsonObject root{{"base", profileEntry(FlavorSettings())},
                               {"grbl", profileEntry(grblDefaults())},
                               {"marlin", profileEntry(marlinDefaults())}};
        return std::make_unique<CustomGCodeProfiles>(blocks, QJsonDocument(root).toJson());
    }
};

void typeWhole(QSpinBox *box, int value)
{
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
}

// What the page shows, in the stored form of each option.
struct Shown
{
    int flavorRow;
    bool millis;
    int sMax;
    bool varPower;
    bool toolAuto;
    bool hwFlow;
    bool dtr;
    bool textBased;
    QString baud;
    int transfer;
    int buffer;
    int port;
    bool comms;
};

Shown shown(Ui_NewDeviceWizard *ui)
{
    return {ui->cmbFlavor->currentIndex(),    ui->cmbDwellUnits->currentIndex() == 1,
            ui->sbSValueMax->value(),         ui->cbVarLaserPower->isChecked(),
            ui->cbToolStateAuto->isChecked(), ui->cbHardwareFlow->isChecked(),
            ui->cbEnableDTR->isChecked(),     ui->cbTextBased->isChecked(),
            ui->cbBaudRate->currentText(),    ui->cbTransferMode->currentIndex(),
            ui->sbTargetBuffer->value(),      ui->sbNetworkPort->value(),
            ui->grpComms->isChecked()};
}

void expectShown(Ui_NewDeviceWizard *ui, const Shown &want)
{
    const Shown got = shown(ui);
    EXPECT_EQ(got.flavorRow, want.flavorRow);
    EXPECT_EQ(got.millis, want.millis);
    EXPECT_EQ(got.sMax, want.sMax);
    EXPECT_EQ(got.varPower, want.varPower);
    EXPECT_EQ(got.toolAuto, want.toolAuto);
    EXPECT_EQ(got.hwFlow, want.hwFlow);
    EXPECT_EQ(got.dtr, want.dtr);
    EXPECT_EQ(got.textBased, want.textBased);
    EXPECT_EQ(got.baud, want.baud);
    EXPECT_EQ(got.transfer, want.transfer);
    EXPECT_EQ(got.buffer, want.buffer);
    EXPECT_EQ(got.port, want.port);
    EXPECT_EQ(got.comms, want.comms);
}

// grbl's fixture defaults as the page shows them on a serial device.
const Shown kGrblShown{0, false, 1000, true, true, false, true, true, "57,600", 0, 127, 23, true};
const Shown kMarlinShown{5, true, 255, true, true, true, false, false, "250,000", 1, 1024, 23, false};

class NewDeviceWizardFlavorTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        registerConnectionKinds();
        registerDeviceTypes();
    }
    void SetUp() override { appGlobals.displayUnits.setKind(0); }

    // A shown wizard for a "Custom GCode" device on that connection, stepped to the origin
    // page, where the test may store answers before pressing Next to the flavour page.
    std::unique_ptr<FixtureProfilesWizard> openAtOrigin(int32_t kind, bool withProfiles = true)
    {
        auto w = std::make_unique<FixtureProfilesWizard>();
        w->withProfiles = withProfiles;
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        Ui_NewDeviceWizard *ui = w->form();
        EXPECT_TRUE(clickEntry(ui->lwDevices, QStringLiteral("Custom GCode")));
        pressNext(*w);
        EXPECT_TRUE(clickEntry(ui->lw_Comms, kind));
        pressNext(*w);
        if (w->currentId() == NewDeviceWizard::kPageAddress) {
            typeInto(ui->tbAddress, QStringLiteral("192.168.1.30"));
            leaveWithTab(ui->tbAddress);
            pressNext(*w);
        }
        EXPECT_EQ(w->currentId(), NewDeviceWizard::kPageName);
        typeInto(ui->leDevName, QStringLiteral("Shop router"));
        typeNumber(ui->sbSizeX, 600);
        typeNumber(ui->sbSizeY, 400);
        pressNext(*w);
        EXPECT_EQ(w->currentId(), NewDeviceWizard::kPageOrigin);
        return w;
    }

    std::unique_ptr<FixtureProfilesWizard> openAtFlavor(int32_t kind, bool withProfiles = true)
    {
        auto w = openAtOrigin(kind, withProfiles);
        pressNext(*w);
        EXPECT_EQ(w->currentId(), NewDeviceWizard::kPageFlavor);
        return w;
    }
};

TEST_F(NewDeviceWizardFlavorTest, FormOfThePage)
{
    auto w = openAtFlavor(kSerial);
    Ui_NewDeviceWizard *ui = w->form();
    QStringList rates;
    for (int row = 0; row < ui->cbBaudRate->count(); ++row)
        rates << ui->cbBaudRate->itemText(row);
    EXPECT_EQ(rates, (QStringList{"9,600", "19,200", "38,400", "57,600", "115,200", "230,400",
                                  "250,000", "460,800", "500,000", "921,600", "1,000,000",
                                  "2,000,000"}));
    ASSERT_EQ(ui->cmbFlavor->count(), 10);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(ui->cmbFlavor->itemData(row).toInt(), row + 1);
    EXPECT_EQ(ui->cmbFlavor->itemText(8), QStringLiteral("rrf"));
    EXPECT_EQ(ui->cmbDwellUnits->count(), 2);
    EXPECT_EQ(ui->cbTransferMode->itemText(1), QStringLiteral("Synchronous"));
    EXPECT_EQ(ui->sbSValueMax->maximum(), 99999);
    EXPECT_EQ(ui->sbTargetBuffer->minimum(), 64);
    EXPECT_EQ(ui->sbTargetBuffer->maximum(), 4096);
    EXPECT_EQ(ui->sbNetworkPort->maximum(), 65535);
    EXPECT_TRUE(ui->sbTargetBuffer->toolTip().isEmpty());
    EXPECT_TRUE(ui->lblTargetBuffer->toolTip().isEmpty());
    EXPECT_FALSE(ui->sbNetworkPort->toolTip().isEmpty());
    EXPECT_TRUE(ui->grpComms->isCheckable());
    for (QCheckBox *box : {ui->cbToolStateAuto, ui->cbVarLaserPower, ui->cbHardwareFlow,
                           ui->cbEnableDTR, ui->cbTextBased})
        EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft) << box->objectName().toStdString();
    EXPECT_TRUE(ui->cmbFlavor->isVisible());
    EXPECT_TRUE(ui->pbResetFlavorValues->isVisible());
    EXPECT_FALSE(ui->lblFlavorDefaultsMissing->isVisible());
    keepWidgetShot(w.get(), "NewDeviceWizard-custom-7-flavor.png");
    // Entering the page again adds no second set of flavours.
    pressBack(*w);
    pressNext(*w);
    EXPECT_EQ(ui->cmbFlavor->count(), 10);
    EXPECT_EQ(ui->cmbDwellUnits->count(), 2);
}

// Each option shows its stored answer when that has the option's JSON type, else the flavour's
// default; a baud rate only moves the combo box when an item matches it.
TEST_F(NewDeviceWizardFlavorTest, StoredAnswersShowOverTheFlavorsDefaults)
{
    struct Case
    {
        const char *name;
        QJsonObject stored;
        Shown want;
    };
    Shown marlinStored = kMarlinShown;
    marlinStored.port = 8080;
    marlinStored.sMax = 510;
    marlinStored.baud = "115,200"; // the form's item: no item reads 12345
    Shown wrongTypes = kGrblShown;
    const Case cases[] = {
        {"nothing stored", {}, kGrblShown},
        {"stored flavour, port, truncated S maximum and an unmatched rate",
         {{"GCodeFlavor", "marlin"}, {"NetworkPort", 8080}, {"S_Scale", 510.9},
          {"BaudRate", 12345}},
         marlinStored},
        {"every option stored",
         {{"GCodeFlavor", "grbl"}, {"DwellIsMilliseconds", true}, {"S_Scale", 24000},
          {"VariableLaserPower", false}, {"ToolStateIsAutomatic", false},
          {"UseHardwareFlow", true}, {"EnableDTR", false}, {"IsTextBased", false},
          {"BaudRate", 250000}, {"TransferMode", 7}, {"TargetBufferSize", 300},
          {"NetworkPort", 2323}, {"AllowComms", false}},
         {0, true, 24000, false, false, true, false, false, "250,000", 1, 300, 2323, false}},
        {"values of the wrong JSON type are not answers",
         {{"GCodeFlavor", 6}, {"DwellIsMilliseconds", 1}, {"S_Scale", "24000"},
          {"EnableDTR", "false"}, {"BaudRate", "250000"}, {"AllowComms", 0}},
         wrongTypes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = openAtOrigin(kSerial);
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            w->answers.settings.insert(it.key(), it.value());
        pressNext(*w);
        ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageFlavor);
        expectShown(w->form(), c.want);
    }
}

// The fields a connection does not have are off, and stored all the same.
TEST_F(NewDeviceWizardFlavorTest, NetworkDevicesUseAPortSerialOnesDtrAndBaud)
{
    for (const int32_t kind : {kTcp, kSerial}) {
        SCOPED_TRACE(kind);
        auto w = openAtFlavor(kind);
        Ui_NewDeviceWizard *ui = w->form();
        const bool network = kind == kTcp;
        EXPECT_EQ(ui->cbEnableDTR->isEnabled(), !network);
        EXPECT_EQ(ui->cbBaudRate->isEnabled(), !network);
        EXPECT_EQ(ui->sbNetworkPort->isEnabled(), network);
        pressNext(*w);
        const QJsonObject &s = w->answers.settings;
        EXPECT_EQ(s.value("EnableDTR"), QJsonValue(true));
        EXPECT_EQ(s.value("BaudRate"), QJsonValue(57600));
        EXPECT_EQ(s.value("NetworkPort"), QJsonValue(23));
    }
}

// On a first visit every option follows the flavour; once the page has been left, the stored
// values stay until Reset Values brings the selected flavour's defaults back.
TEST_F(NewDeviceWizardFlavorTest, FlavorChangeAndResetShowTheFlavorsDefaults)
{
    auto w = openAtFlavor(kSerial);
    Ui_NewDeviceWizard *ui = w->form();
    expectShown(ui, kGrblShown);
    ui->cmbFlavor->setCurrentIndex(kMarlin - 1);
    EXPECT_EQ(w->answers.settings.value("GCodeFlavor"), QJsonValue("marlin"));
    expectShown(ui, kMarlinShown);

    // grbl_m3 has no record of its own: the base's, without variable power.
    ui->cmbFlavor->setCurrentIndex(kGrblM3 - 1);
    expectShown(ui, {1, false, 0, false, true, false, false, false, "250,000", 0, 64, 23, true});

    ui->cmbFlavor->setCurrentIndex(kMarlin - 1);
    // marlin's communication is off, and with it the group's fields: only the group's own box
    // and the other options take a click.
    EXPECT_FALSE(ui->cbTextBased->isEnabled());
    clickIndicator(ui->cbVarLaserPower);
    clickIndicator(ui->cbToolStateAuto);
    typeWhole(ui->sbSValueMax, 2000);
    pressNext(*w);
    ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageSummary);
    pressBack(*w);
    Shown changed = kMarlinShown;
    changed.varPower = false;
    changed.toolAuto = false;
    changed.sMax = 2000;
    expectShown(ui, changed);
    // A flavour change now keeps the stored options.
    ui->cmbFlavor->setCurrentIndex(kGrbl - 1);
    changed.flavorRow = 0;
    expectShown(ui, changed);

    QTest::mouseClick(ui->pbResetFlavorValues, Qt::LeftButton);
    expectShown(ui, kGrblShown);
    // Only the flavour itself is stored again; "Units" of the name page stays.
    QJsonObject left = w->answers.settings;
    EXPECT_EQ(left.take("GCodeFlavor"), QJsonValue("grbl"));
    EXPECT_EQ(left, (QJsonObject{{"Units", 0}}));
}

TEST_F(NewDeviceWizardFlavorTest, UnknownStoredFlavorLeavesNoChoiceAndStoresEmpty)
{
    auto w = openAtOrigin(kSerial);
    w->answers.settings.insert("GCodeFlavor", "fluidnc");
    pressNext(*w);
    Ui_NewDeviceWizard *ui = w->form();
    EXPECT_EQ(ui->cmbFlavor->currentIndex(), -1);
    // Neither fixture flavour: the fall-back record.
    EXPECT_FALSE(ui->cbTextBased->isChecked());
    EXPECT_EQ(ui->sbTargetBuffer->value(), 64);
    pressNext(*w);
    EXPECT_EQ(w->answers.settings.value("GCodeFlavor"), QJsonValue(""));
}

// With profiles that cannot be read the page says so, and leaving it stores the built-in
// record (communication on, all else off and 0) as the widgets hold it: no baud rate matches 0, and the buffer cannot go below 64.
TEST_F(NewDeviceWizardFlavorTest, WithoutProfilesTheNoticeShowsAndTheFallBackIsStored)
{
    auto w = openAtFlavor(kSerial, false);
    Ui_NewDeviceWizard *ui = w->form();
    EXPECT_TRUE(ui->lblFlavorDefaultsMissing->isVisible());
    keepWidgetShot(w.get(), "NewDeviceWizard-custom-7-no-profiles.png");
    EXPECT_EQ(ui->lblFlavorDefaultsMissing->text(),
              QStringLiteral("The defaults of each G-code flavour are not available in this "
                             "version yet. Check every value below before you go on."));
    pressNext(*w);
    const QJsonObject want{{"Units", 0},
                           {"GCodeFlavor", "grbl"},
                           {"DwellIsMilliseconds", false},
                           {"S_Scale", 0},
                           {"VariableLaserPower", true},
                           {"ToolStateIsAutomatic", true},
                           {"UseHardwareFlow", false},
                           {"EnableDTR", false},
                           {"IsTextBased", false},
                           {"BaudRate", 115200},
                           {"TransferMode", 0},
                           {"TargetBufferSize", 64},
                           {"NetworkPort", 23},
                           {"AllowComms", true}};
    EXPECT_EQ(w->answers.settings, want);
}

// The thirteen options with their JSON types reach the device the wizard builds.
TEST_F(NewDeviceWizardFlavorTest, OptionsReachTheDeviceSettings)
{
    auto w = openAtFlavor(kTcp);
    Ui_NewDeviceWizard *ui = w->form();
    ui->cmbFlavor->setCurrentIndex(kMarlin - 1);
    ui->sbNetworkPort->setValue(8023);
    pressNext(*w);
    ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageSummary);
    pressFinish(*w);
    DeviceDefinition device = w->buildDevice();
    QJsonObject json;
    device.toJson(json, false);
    json.remove(QStringLiteral("GUID"));
    QFile file(QStringLiteral(KF_TEST_DATA_DIR "/wizards/custom_gcode_tcp_device.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(QJsonDocument(json).toJson().toStdString(),
              QJsonDocument(expected).toJson().toStdString());
}

} // namespace
