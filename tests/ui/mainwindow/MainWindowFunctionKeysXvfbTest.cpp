// F1 to F4 on a real window: keys pressed with the focus in an entry reach the window, and what
// each does depends on the device's kind (a galvo frames on F1 and starts on F2). The test runs
// itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDoubleSpinBox>
#include <QTest>

#include <memory>

namespace {

const char kChildVariable[] = "KF_FUNCTION_KEYS_XVFB_CHILD";

// The window's dialogs and commands recorded by name, none run.
class KeysWindow : public MainWindow
{
public:
    QStringList ran;

protected:
    int runHelpDialog(HelpTab) override
    {
        ran << QStringLiteral("Help");
        return QDialog::Rejected;
    }
    int runDeviceSettingsDialog(bool galvo) override
    {
        ran << (galvo ? QStringLiteral("DeviceSettingsGalvo") : QStringLiteral("DeviceSettings"));
        return QDialog::Rejected;
    }
    void openGalvoFrameDialog() override { ran << QStringLiteral("GalvoFrame"); }
    void on_pbStart_clicked() override { ran << QStringLiteral("Start"); }
};

} // namespace

TEST(MainWindowFunctionKeysXvfb, EachKeyDoesWhatTheDeviceKindAsks)
{
    if (!qEnvironmentVariableIsSet(kChildVariable)) {
        if (testsupport::xvfbToolsMissing())
            GTEST_SKIP() << "xvfb-run or xdotool is missing";
        testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowFunctionKeysXvfb.*"));
        return;
    }
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());

    struct Case
    {
        bool galvo;
        Qt::Key key;
        QStringList ran;
    };
    const Case cases[] = {
        {false, Qt::Key_F1, {"Help"}},
        {false, Qt::Key_F2, {}},
        {false, Qt::Key_F3, {"DeviceSettings"}},
        {false, Qt::Key_F4, {}},
        {true, Qt::Key_F1, {"GalvoFrame"}},
        {true, Qt::Key_F2, {"Start"}},
        {true, Qt::Key_F3, {"DeviceSettingsGalvo"}},
        {true, Qt::Key_F4, {"Help"}},
    };

    DeviceDefinition device;
    device.Name = QStringLiteral("Keys test");
    device.DisplayName = device.Name;
    testsupport::FakeProtocol driver;
    {
        KeysWindow window;
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // After the start-up, which activates the stored device.
        appGlobals.device = &device;
        appGlobals.protocol = &driver;
        // An entry with the focus takes no function key for itself.
        window.ui->sbMaterialHeight->setFocus();
        for (const Case &c : cases) {
            SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + (c.galvo ? " galvo" : " gantry"));
            driver.galvo = c.galvo;
            window.ran.clear();
            QTest::keyClick(QApplication::focusWidget(), c.key);
            EXPECT_EQ(window.ran, c.ran);
        }
        // The window would release a driver it believes its own.
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
    }
}
