// The main window's seam for the device settings dialogs: the gantry dialog runs on the
// current device and driver with the window as parent and answers its result; the galvo form
// and a window without a device open nothing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "support/FakeProtocol.h"
#include "support/ModalWatch.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>

#include <memory>

namespace {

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
        device.Settings = QJsonObject();
        QString title;
        QWidget *parent = nullptr;
        const bool ok = c.ok;
        auto watch = testsupport::onModal([&title, &parent, ok](QWidget *modal) {
            auto *dialog = qobject_cast<DeviceSettingsDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            parent = dialog->parentWidget();
            dialog->ui()->sbMaxSpeedX->setValue(900.0);
            ok ? dialog->accept() : dialog->reject();
        });
        EXPECT_EQ(window->runDeviceSettingsDialog(false), c.result);
        EXPECT_EQ(title, QStringLiteral("Device settings for Seam test"));
        EXPECT_EQ(parent, window.get());
        float stored = 0.0f;
        device.getFloat(QStringLiteral("Sim_MaxSpeedX"), stored);
        EXPECT_FLOAT_EQ(stored, c.maxSpeedX);
    }
}

TEST_F(MainWindowDeviceSettingsTest, GalvoFormAndMissingDeviceOpenNothing)
{
    bool opened = false;
    auto watch = testsupport::onModal([&opened](QWidget *modal) {
        opened = true;
        modal->close();
    });
    EXPECT_EQ(window->runDeviceSettingsDialog(true), QDialog::Rejected);
    appGlobals.protocol = nullptr;
    EXPECT_EQ(window->runDeviceSettingsDialog(false), QDialog::Rejected);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}
