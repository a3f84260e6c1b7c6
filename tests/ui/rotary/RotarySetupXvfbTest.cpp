// Laser Tools > "Rotary Setup" from the shown main window on a real X server: the gantry
// dialog on an activated GRBL device, which stores into the device and leaves the window's
// output mirrored, and the galvo dialog on a recording galvo driver. Both kinds of rotary are
// kept as screenshots. The test runs itself again under xvfb-run; skipped where xvfb-run or
// xdotool is missing.
#include "support/FakeProtocol.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"

#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/rotary/RotarySetupDialog.h"
#include "ui/rotary/RotarySetupDialog_Galvo.h"
#include "ui/rotary/Ui_RotarySetupDialog.h"
#include "ui/rotary/Ui_RotarySetupDialog_Galvo.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace {

const char *const kChildVariable = "KF_ROTARY_SETUP_XVFB_CHILD";
constexpr int kWaitMs = 5000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// A click on a radio button or check box where its indicator is: its middle may lie beyond
// its text, where a click does nothing.
void clickIndicator(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// Runs `open`, which shows a modal Dialog, and `drive` on that dialog once it is up; the
// dialog is closed afterwards unless `drive` closed it. False when no such dialog came.
template <typename Dialog>
bool driveModal(const std::function<void()> &open, const std::function<void(Dialog *)> &drive)
{
    constexpr int kPollMs = 20;
    bool came = false;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        came = true;
        QPointer<Dialog> guard(dialog);
        QTest::qWait(50); // the queued kind handler
        drive(dialog);
        if (guard && guard->isVisible())
            guard->reject();
    });
    poll.start();
    open();
    poll.stop();
    return came;
}

class RotarySetupXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (RotarySetupXvfbRun)";
        showWindow();
        AppPrefs &prefs = *appGlobals.prefs;
        prefs.ShowRotaryOnMain = true;
        prefs.SimpleMode = false;
        savedDevice = appGlobals.device;
    }
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        appGlobals.device = savedDevice;
        ShownMainWindow::TearDown();
    }
    void openRotarySetup()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuLaser_Tools,
                                             window->ui->actionRotary_Setup);
    }

    DeviceDefinition *savedDevice = nullptr;
};

} // namespace

TEST_F(RotarySetupXvfb, GantryDialogOnGrblStoresIntoTheDeviceAndMirrorsTheOutput)
{
    DeviceDefinition device;
    device.Name = QStringLiteral("GRBL");
    device.DisplayName = QStringLiteral("Rotary bench");
    device.connectionKind = ConnectionKindId::Serial;
    device.Width = 300.0f;
    device.Height = 200.0f;
    appGlobals.device = &device;
    window->activateDevice(&device, QString(), false);
    ASSERT_TRUE(dynamic_cast<Protocol_GRBL *>(appGlobals.protocol));

    bool sawGantry = false;
    ASSERT_TRUE(driveModal<QDialog>([this] { openRotarySetup(); }, [&](QDialog *shown) {
        auto *dialog = qobject_cast<RotarySetupDialog *>(shown);
        ASSERT_TRUE(dialog);
        sawGantry = true;
        Ui_RotarySetupDialog &ui = *dialog->form();
        EXPECT_EQ(dialog->windowTitle(), "Rotary Setup");
        EXPECT_EQ(dialog->size(), QSize(464, 464));
        EXPECT_FALSE(ui.pbReadSettings->isVisible()); // GRBL keeps the set-up in the device
        EXPECT_FALSE(ui.rb_AxisBV->isVisible());
        EXPECT_EQ(ui.lblStepsPerRot->text(), "mm per rotation");
        testsupport::keepWidgetShot(dialog, "rotary_setup_gantry_chuck.png");
        clickIndicator(ui.rbRollerRotary);
        EXPECT_TRUE(ui.sbDiameter_2->isVisible());
        testsupport::keepWidgetShot(dialog, "rotary_setup_gantry_roller.png");
        clickIndicator(ui.cbEnableRotary);
        clickIndicator(ui.cbMirrorOutput);
        clickIndicator(ui.rb_AxisAU);
        QTest::mouseClick(ui.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    }));
    EXPECT_TRUE(sawGantry);
    EXPECT_EQ(device.Settings.value("rotaryMode"), QJsonValue(true));
    EXPECT_EQ(device.Settings.value("rotaryAxis"), QJsonValue(3));
    EXPECT_EQ(device.Settings.value("rotarySteps"), QJsonValue(360));
    EXPECT_EQ(device.Settings.value("mirrorRotaryOutput"), QJsonValue(true));
    EXPECT_EQ(device.Settings.value("rotaryIsChuck"), QJsonValue(false));
    EXPECT_EQ(device.Settings.value("rotaryObjDiameter"), QJsonValue(50));
    // After the dialog the window follows the stored switch: mirrored output, the box on.
    EXPECT_FALSE(window->outputTransform.isIdentity());
    EXPECT_TRUE(window->ui->cbRotaryEnabled->isChecked());

    // The window's own rotary switch is now stored by the G-code driver.
    window->ui->cbRotaryEnabled->click();
    EXPECT_FALSE(window->ui->cbRotaryEnabled->isChecked());
    EXPECT_EQ(device.Settings.value("rotaryMode"), QJsonValue(false));
    EXPECT_TRUE(window->outputTransform.isIdentity());
    window->activateDevice(nullptr, QString(), false);
}

TEST_F(RotarySetupXvfb, GalvoDialogOnAGalvoDriverStoresItsRecord)
{
    DeviceDefinition device;
    appGlobals.device = &device;
    testsupport::FakeProtocol fake;
    fake.galvo = true;
    fake.galvoConfig.stepsPerUnit = 6400.0f;
    appGlobals.protocol = &fake;
    window->ui->actionRotary_Setup->setVisible(true);

    bool sawGalvo = false;
    ASSERT_TRUE(driveModal<QDialog>([this] { openRotarySetup(); }, [&](QDialog *shown) {
        auto *dialog = qobject_cast<RotarySetupDialog_Galvo *>(shown);
        ASSERT_TRUE(dialog);
        sawGalvo = true;
        Ui_RotarySetupDialog_Galvo &ui = *dialog->form();
        EXPECT_EQ(dialog->size(), QSize(550, 569));
        EXPECT_EQ(ui.sbStepsPerRotation->value(), 6400.0);
        testsupport::keepWidgetShot(dialog, "rotary_setup_galvo_chuck.png");
        clickIndicator(ui.rbRollerRotary);
        clickIndicator(ui.rb_AxisY);
        testsupport::keepWidgetShot(dialog, "rotary_setup_galvo_roller.png");
        clickIndicator(ui.cbEnableRotary);
        QTest::mouseClick(ui.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    }));
    EXPECT_TRUE(sawGalvo);
    // The dialog stores its record, then the switch (the window then turns the other modes off).
    EXPECT_EQ(fake.calls.mid(0, 2), QStringList({"SetGalvoRotaryConfig", "SetRotaryEnabled"}));
    EXPECT_FALSE(fake.galvoConfig.isChuck);
    EXPECT_EQ(fake.galvoConfig.axis, 1);
    EXPECT_TRUE(fake.rotaryEnabled);
}

TEST(RotarySetupXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("RotarySetupXvfb.*"), QStringLiteral("1920x1080x24"));
}
