// The new-device wizard on a real X server, driven with QTest from its first page to Finish as
// a new user would: pick the type, the connection or the address (left with Tab), the name,
// units and size, the origin, then Finish. The built devices are compared with fixtures in
// tests/data/wizards/ and each page is kept as a screenshot. Each test runs itself again under
// xvfb-run; it is skipped where xvfb-run or xdotool is not installed.

#include "ui/wizards/NewDeviceWizard.h"

#include "core/AppGlobals.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "ui/widgets/StatusWidget.h"
#include "ui/wizards/Ui_NewDeviceWizard.h"

#include "support/NewDeviceWizardSteps.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <iostream>

namespace {

using namespace testsupport;

// Each test hands its whole body to runHere, which runs it on the spot when this variable is set
// and otherwise starts the same test by name in a child process on a virtual display. In the
// child, the body shows the wizard, waits until it is active, then alternates between filling in a
// page and calling pressNextOn, which checks the page number before moving on. After Finish the
// device is built from the same wizard object and expectFixture compares its JSON with the stored
// file.
const char *const kChildVariable = "KF_NEWDEVICEWIZARD_XVFB_CHILD";

// GTEST_SKIP leaves only this function, not the test that called it, so a test keeps all its work
// inside the body and puts nothing after the call.
void runHere(const std::function<void()> &body)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        // The expected texts, such as "11.81 x 8.66 in", use a decimal point, so the locale of the
        // host must not decide the format.
        QLocale::setDefault(QLocale::c());
        // Registration comes before the body because the body constructs the wizard, whose list
        // must already offer the device types the tests click.
        registerConnectionKinds();
        registerDeviceTypes();
        appGlobals.displayUnits.setKind(0);
        body();
        // Without this return the child would go on to start a child of its own.
        return;
    }
    if (xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    // Suite and name joined by a dot, as in NewDeviceWizardXvfb.NewUserAddsAGrblMachineOverSerial,
    // is how GoogleTest names a single test, so the child runs just this one.
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    runUnderXvfb(kChildVariable, QStringLiteral("%1.%2").arg(QLatin1String(info->test_suite_name()),
                                                            QLatin1String(info->name())));
}

bool showActive(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // A bare Xvfb has no window manager to hand out keyboard focus, so it is set explicitly. This
    // has to follow the exposure wait, since X refuses focus to a window that is not yet viewable.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.winId())});
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The device as stored, without its identifier, which is new on every run.
QJsonObject storedWithoutGuid(DeviceDefinition device)
{
    QJsonObject json;
    device.toJson(json, false);
    json.remove(QStringLiteral("GUID"));
    return json;
}

// Both sides are parsed and printed again by Qt, so whitespace and key order in the fixture do not
// matter. A fixture that is not valid JSON gives an empty object and fails the comparison.
void expectFixture(const DeviceDefinition &device, const char *fixture)
{
    const QJsonObject actual = storedWithoutGuid(device);
    QFile file(QStringLiteral(KF_TEST_DATA_DIR "/wizards/") + QLatin1String(fixture));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fixture;
    const QJsonObject expected = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(QJsonDocument(actual).toJson().toStdString(),
              QJsonDocument(expected).toJson().toStdString());
    // The identifier was removed before comparing, so only its length can be checked here.
    EXPECT_EQ(device.GUID.size(), 10);
}

// A failed ASSERT returns from this helper alone and the caller carries on; the page check in the
// next call then reports where the wizard really stands.
void pressNextOn(NewDeviceWizard &wizard, int page)
{
    ASSERT_EQ(wizard.currentId(), page);
    ASSERT_TRUE(nextEnabled(wizard)) << "Next is off on page " << page;
    pressNext(wizard);
}

TEST(NewDeviceWizardXvfb, NewUserAddsAGrblMachineOverSerial)
{
    runHere([] {
        NewDeviceWizard wizard;
        ASSERT_TRUE(showActive(wizard));
        EXPECT_GE(wizard.width(), 640);
        EXPECT_GE(wizard.height(), 480);
        Ui_NewDeviceWizard *ui = wizard.form();

        EXPECT_FALSE(nextEnabled(wizard));
        ASSERT_TRUE(clickEntry(ui->lwDevices, QStringLiteral("GRBL")));
        keepWidgetShot(&wizard, "NewDeviceWizard-grbl-0-type.png");
        pressNextOn(wizard, NewDeviceWizard::kPageDevice);

        EXPECT_EQ(ui->lblDeviceName->text(), QStringLiteral("GRBL device"));
        EXPECT_FALSE(ui->lblIcon->pixmap().isNull());
        // With two connections to choose from, this page is shown; the Cubiio run has one and
        // passes over it.
        ASSERT_EQ(ui->lw_Comms->count(), 2);
        // The first connection is chosen for a new user.
        EXPECT_EQ(ui->lw_Comms->selectedItems().value(0)->text(), QStringLiteral("Serial/USB"));
        keepWidgetShot(&wizard, "NewDeviceWizard-grbl-2-connection.png");
        pressNextOn(wizard, NewDeviceWizard::kPageConnection);

        // No size yet: the page waits for one.
        EXPECT_EQ(ui->leDevName->text(), QStringLiteral("GRBL"));
        EXPECT_FALSE(nextEnabled(wizard));
        typeInto(ui->leDevName, QStringLiteral("Garage GRBL"));
        typeNumber(ui->sbSizeX, 400);
        leaveWithTab(ui->sbSizeX);
        typeNumber(ui->sbSizeY, 300);
        leaveWithTab(ui->sbSizeY);
        keepWidgetShot(&wizard, "NewDeviceWizard-grbl-5-name.png");
        pressNextOn(wizard, NewDeviceWizard::kPageName);

        EXPECT_TRUE(ui->pbFL->isChecked());
        EXPECT_TRUE(ui->cbAutoHome->isVisible());
        EXPECT_TRUE(ui->cbAutoHome->isChecked());
        // The box starts checked, so this click clears it and the device is built with a choice
        // other than the default.
        clickIndicator(ui->cbAutoHome);
        keepWidgetShot(&wizard, "NewDeviceWizard-grbl-6-origin.png");
        pressNextOn(wizard, NewDeviceWizard::kPageOrigin);

        ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageSummary);
        EXPECT_EQ(ui->lblGivenName->text(), QStringLiteral("Garage GRBL"));
        EXPECT_EQ(ui->lblSummary->text(), QStringLiteral("400mm x 300mm, origin at front left"));
        keepWidgetShot(&wizard, "NewDeviceWizard-grbl-8-summary.png");
        ASSERT_TRUE(wizard.button(QWizard::FinishButton)->isVisible());
        pressFinish(wizard);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        expectFixture(wizard.buildDevice(), "grbl_serial_device.json");
    });
}

TEST(NewDeviceWizardXvfb, NewUserAddsACubiioByAddressWithAPresetInInches)
{
    runHere([] {
        NewDeviceWizard wizard;
        ASSERT_TRUE(showActive(wizard));
        Ui_NewDeviceWizard *ui = wizard.form();

        ASSERT_TRUE(clickEntry(ui->lwDevices, QStringLiteral("Cubiio 2")));
        pressNextOn(wizard, NewDeviceWizard::kPageDevice);

        // One network connection: straight to the address.
        ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageAddress);
        EXPECT_EQ(ui->lblDeviceName_2->text(), QStringLiteral("Cubiio 2"));
        EXPECT_FALSE(nextEnabled(wizard));
        // The two dots leave an empty label between them, which no host name may have.
        typeInto(ui->tbAddress, QStringLiteral("laser..local"));
        leaveWithTab(ui->tbAddress);
        EXPECT_TRUE(ui->addressStatWidget->isVisible());
        EXPECT_FALSE(nextEnabled(wizard));
        keepWidgetShot(&wizard, "NewDeviceWizard-cubiio-3-bad-address.png");
        // The check of answers.address below also proves that this replaces the bad text instead
        // of adding to it.
        typeInto(ui->tbAddress, QStringLiteral("192.168.1.20"));
        leaveWithTab(ui->tbAddress);
        EXPECT_FALSE(ui->addressStatWidget->isVisible());
        EXPECT_EQ(wizard.answers.address, QStringLiteral("192.168.1.20"));
        keepWidgetShot(&wizard, "NewDeviceWizard-cubiio-3-address.png");
        pressNextOn(wizard, NewDeviceWizard::kPageAddress);

        // The GRBL run typed its size under this same page number; here the stack shows a list of
        // presets instead.
        ASSERT_EQ(ui->stackedWidget->currentWidget(), ui->pg_SelectArea);
        EXPECT_FALSE(nextEnabled(wizard));
        clickIndicator(ui->rbInSec);
        ASSERT_TRUE(ui->rbInSec->isChecked());
        ASSERT_EQ(ui->lwSizes->count(), 2);
        // The labels are converted from millimetres: 300 / 25.4 = 11.81 and 220 / 25.4 = 8.66.
        EXPECT_EQ(ui->lwSizes->item(0)->text(), QStringLiteral("Cubiio 2 : 11.81 x 8.66 in"));
        EXPECT_EQ(ui->lwSizes->item(1)->text(), QStringLiteral("Cubiio 2 Plus : 16.54 x 11.81 in"));
        ASSERT_TRUE(clickRow(ui->lwSizes, 0));
        keepWidgetShot(&wizard, "NewDeviceWizard-cubiio-5-preset.png");
        pressNextOn(wizard, NewDeviceWizard::kPageName);

        keepWidgetShot(&wizard, "NewDeviceWizard-cubiio-6-origin.png");
        pressNextOn(wizard, NewDeviceWizard::kPageOrigin);

        ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageSummary);
        EXPECT_EQ(ui->lblConnName_3->text(), QStringLiteral("Ethernet/HTTP"));
        EXPECT_EQ(ui->lblSummary2->text(), QStringLiteral("192.168.1.20"));
        // The summary shows whole inches, 11.81 as 12 and 8.66 as 9.
        EXPECT_EQ(ui->lblSummary->text(), QStringLiteral("12in x 9in, origin at front left"));
        keepWidgetShot(&wizard, "NewDeviceWizard-cubiio-8-summary.png");
        pressFinish(wizard);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        const DeviceDefinition device = wizard.buildDevice();
        // Choosing inches changes only what is displayed: the device keeps the preset's exact 300
        // x 220 mm, not the rounded 12 x 9 in, which would be 304.8 x 228.6.
        EXPECT_FLOAT_EQ(device.Width, 300.0f);
        EXPECT_FLOAT_EQ(device.Height, 220.0f);
        expectFixture(device, "cubiio2_http_device.json");
    });
}

} // namespace
