// The Glowmark firmware updates reached from the shown main window's own menus on a real X
// server: the real Glowmark 2 and Pro drivers on a scripted controller with a card, the
// firmware file chosen in the (scripted) file dialog, and the card, the controller's commands
// and the window's answer checked afterwards. The window after each update is kept as a
// screenshot. The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is
// missing.
#include "support/GlowmarkRig.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char *const kChildVariable = "KF_GLOWMARK_CARD_XVFB_CHILD";
constexpr int kWaitMs = 5000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class MainWindowGlowmarkCardXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowGlowmarkCardXvfbRun)";
        ASSERT_TRUE(folder.isValid());
        showWindow();
    }
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        rig.reset();
        ShownMainWindow::TearDown();
    }
    // The driver the window talks to, connected to the scripted card.
    void connect(bool pro)
    {
        rig = std::make_unique<testsupport::GlowmarkRig>(pro ? new Protocol_Glowmark3 : new Protocol_Glowmark2);
        rig->driver->cardWriteSettleMs = 100;
        ASSERT_TRUE(rig->start());
        appGlobals.protocol = rig->driver.get();
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir folder;
    std::unique_ptr<testsupport::GlowmarkRig> rig;
};

TEST_F(MainWindowGlowmarkCardXvfb, Glowmark2UpdateFromItsMenuPutsTheFirmwareAndConfigInPlace)
{
    connect(false);
    const QString firmware = writeFile("gm2.bin", QByteArray::fromHex("00ff10"));
    writeFile("config", "alpha_steps_per_mm 80\n");
    boxes.fileAnswers = {{firmware}};
    // The menu a Glowmark 2 device shows once activated.
    window->ui->menuGlowmark2->menuAction()->setVisible(true);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
    testsupport::ViewClicks::runFromSubmenu(window->menuBar(), window->ui->menuGlowmark2, window->ui->menuUpdate,
                                            window->ui->actionUpload_new_Firmware);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig->peer.count("reset") == 1; }, kWaitMs));
    const auto card = rig->peer.card();
    EXPECT_EQ(card.value("/sd/firmware.bin"), QByteArray::fromHex("00ff10"));
    EXPECT_EQ(card.value("/sd/config"), QByteArray("alpha_steps_per_mm 80\n"));
    EXPECT_FALSE(card.contains("/sd/on_boot.temp")); // none lay beside the firmware
    EXPECT_EQ(rig->messages("Firmware update successful", ProtocolMsgCallback::kLevelError), 1);
    EXPECT_FALSE(rig->worker()->pollingSuppressed);
    testsupport::keepWidgetShot(window.get(), "glowmark2_firmware_updated.png");
}

TEST_F(MainWindowGlowmarkCardXvfb, ProUpdateFromItsMenuAsksForARestart)
{
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "the card confirms" : "the card never confirms");
        connect(true);
        if (!confirmed) {
            rig->peer.set([](testsupport::ScriptedGlowmarkPeer &peer) {
                peer.uploadFault = testsupport::ScriptedGlowmarkPeer::UploadFault::NoAnswer;
            });
            rig->worker()->stallBoundMs = 1500;
        }
        boxes.shown.clear();
        boxes.fileAnswers = {{writeFile("pro-2.1.bin", "\x01\x02\x03")}};
        window->ui->menuGlowmark_Pro->menuAction()->setVisible(true);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuGlowmark_Pro,
                                             window->ui->actionUpload_new_Firmware);
        QStringList titles;
        for (const auto &box : boxes.shown)
            titles.append(box.title);
        const auto card = rig->peer.card();
        if (confirmed) {
            EXPECT_EQ(titles, QStringList{"Restart Machine"});
            // The whole base name, dots and all.
            EXPECT_EQ(card.value("/system/pro-2.1.bin"), QByteArray("\x01\x02\x03"));
            EXPECT_EQ(rig->messages("Firmware transfer successful", ProtocolMsgCallback::kLevelError), 1);
            testsupport::keepWidgetShot(window.get(), "glowmark_pro_firmware_updated.png");
        } else {
            EXPECT_TRUE(titles.isEmpty());
            EXPECT_TRUE(card.isEmpty());
            EXPECT_EQ(rig->peer.count("mv /system/pro-2.1.drk /system/pro-2.1.bin"), 0);
            EXPECT_EQ(rig->messages("Upload failed", ProtocolMsgCallback::kLevelError), 1);
        }
        EXPECT_FALSE(rig->worker()->pollingSuppressed);
        appGlobals.protocol = nullptr;
        rig.reset();
    }
}

TEST(MainWindowGlowmarkCardXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowGlowmarkCardXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
