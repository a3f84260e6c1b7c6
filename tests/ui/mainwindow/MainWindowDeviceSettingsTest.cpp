// The main window's seam for the device settings dialogs: the gantry and the galvo dialog run
// on the current device and driver with the window as parent and answer their result; a window
// without a device or driver opens nothing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "support/FakeProtocol.h"
#include "support/ModalWatch.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/RecordingGalvoDriver.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/DeviceSettingsDialog_Galvo.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog_Galvo.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <memory>

namespace {

// The using declaration makes the method public here, so the tests can call it directly whatever
// its access is in MainWindow.
class SeamWindow : public MainWindow
{
public:
    using MainWindow::runDeviceSettingsDialog;
};

class MainWindowDeviceSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<SeamWindow>();
        device.Name = QStringLiteral("GRBL");
        device.DisplayName = QStringLiteral("Seam test");
        device.Width = 300.0f;
        device.Height = 200.0f;
        fake.name = QStringLiteral("GRBL");
        fake.answers[QStringLiteral("IsStreaming")] = true;
        appGlobals.device = &device;
        appGlobals.protocol = &fake;
    }
    // The fake driver and the device are members of the fixture and outlive this call. The global
    // pointers are cleared first and the window goes last, while the objects it worked on still
    // exist.
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window.reset();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    testsupport::FakeProtocol fake;
    std::unique_ptr<SeamWindow> window;
};

} // namespace

TEST_F(MainWindowDeviceSettingsTest, GantryDialogRunsOnTheCurrentDeviceAndAnswersItsResult)
{
    struct Case
    {
        const char *name;
        bool ok;
        int result;
        float maxSpeedX; // stored afterwards; 0: not stored
    };
    const Case cases[] = {
        {"OK writes and answers Accepted", true, QDialog::Accepted, 900.0f},
        {"Cancel answers Rejected", false, QDialog::Rejected, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, or the 900 stored by the OK row would still be there when the
        // Cancel row checks that nothing was written.
        device.Settings = QJsonObject();
        QString title;
        QWidget *parent = nullptr;
        const bool ok = c.ok;
        // Registered before the call, since runDeviceSettingsDialog returns only once the dialog
        // has been closed from in here. A failed ASSERT leaves just this lambda, not the test.
        auto watch = testsupport::onModal([&title, &parent, ok](QWidget *modal) {
            auto *dialog = qobject_cast<DeviceSettingsDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            parent = dialog->parentWidget();
            // The value is changed in the Cancel row too, so that row proves the edit is dropped
            // and not merely that nothing was edited.
            dialog->ui()->sbMaxSpeedX->setValue(900.0);
            ok ? dialog->accept() : dialog->reject();
        });
        EXPECT_EQ(window->runDeviceSettingsDialog(false), c.result);
        EXPECT_EQ(title, QStringLiteral("Device settings for Seam test"));
        EXPECT_EQ(parent, window.get());
        // Starts at zero because the Cancel row expects no stored key: getFloat then has to leave
        // the variable alone, and 0 is what the row compares with.
        float stored = 0.0f;
        device.getFloat(QStringLiteral("Sim_MaxSpeedX"), stored);
        EXPECT_FLOAT_EQ(stored, c.maxSpeedX);
    }
}

TEST_F(MainWindowDeviceSettingsTest, GalvoDialogRunsOnTheCurrentDeviceAndDriver)
{
    testsupport::RecordingGalvoDriver galvo(&device);
    galvo.name = QStringLiteral("JCZFiber");
    device.Name = QStringLiteral("JCZFiber");
    // Replaces the fixture's fake with a local driver, which is why the pointer is cleared again
    // at the end of the test, before the local goes out of scope.
    appGlobals.protocol = &galvo;
    QString title;
    QWidget *parent = nullptr;
    auto watch = testsupport::onModal([&title, &parent](QWidget *modal) {
        auto *dialog = qobject_cast<DeviceSettingsDialog_Galvo *>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        parent = dialog->parentWidget();
        dialog->ui()->sbFrameSpeed->setValue(2500);
        dialog->accept();
    });
    EXPECT_EQ(window->runDeviceSettingsDialog(true), QDialog::Accepted);
    EXPECT_EQ(title, QStringLiteral("Device settings for Seam test"));
    EXPECT_EQ(parent, window.get());
    float stored = 0.0f;
    EXPECT_TRUE(device.getFloat(QStringLiteral("FrameSpeed"), stored));
    EXPECT_FLOAT_EQ(stored, 2500.0f);
    appGlobals.protocol = nullptr;
}

TEST_F(MainWindowDeviceSettingsTest, MissingDeviceOrDriverOpensNothing)
{
    bool opened = false;
    // Closes whatever dialog appears, so a wrongly opened one makes the test fail instead of
    // holding it in a modal loop.
    auto watch = testsupport::onModal([&opened](QWidget *modal) {
        opened = true;
        modal->close();
    });
    // The device stays set, so the missing driver alone has to be enough for Rejected, for the
    // galvo and the gantry dialog alike.
    appGlobals.protocol = nullptr;
    EXPECT_EQ(window->runDeviceSettingsDialog(true), QDialog::Rejected);
    EXPECT_EQ(window->runDeviceSettingsDialog(false), QDialog::Rejected);
    // Gives a dialog whose opening was only queued the chance to appear before the flag is read.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}
