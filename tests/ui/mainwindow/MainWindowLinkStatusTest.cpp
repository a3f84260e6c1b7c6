// The Laser status line while a link is open but no controller has spoken on it: the real window
// (offscreen) with a real GRBL driver over TCP to a loopback peer that accepts and stays silent,
// then starts answering as GRBL does. Every wait is on a condition with a time-out, the window's
// housekeeping run on each pass as its timer would.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/Protocol.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "support/DspOnEmulator.h"
#include "support/LoopbackPeer.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedGrblPeer.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// Long enough for the driver to connect, probe and give up several probes on a silent peer.
constexpr int kSilentMs = 2500;
constexpr int kAnswerMs = 8000;

const QString kReady = QStringLiteral("Ready");
const QString kWaiting = QStringLiteral("Waiting for controller");

// The peer: silent until `talking`, then the scripted GRBL controller, which greets first.
struct Peer
{
    Peer()
    {
        socket.setServer([this](const QByteArray &received, bool opened) {
            if (!talking)
                return QByteArray();
            // The controller appears on the open link as if it had just been switched on.
            const bool fresh = opened || !greeted.exchange(true);
            return model.serve(received, fresh);
        });
    }
    std::atomic<bool> talking{false};
    std::atomic<bool> greeted{false};
    testsupport::ScriptedGrblPeer model;
    testsupport::LoopbackPeer socket;
};

class MainWindowLinkStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        window->activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        device.reset();
        peer.reset();
        window.reset();
    }

    void activate(uint16_t port)
    {
        device = std::make_unique<DeviceDefinition>();
        device->Name = QStringLiteral("GRBL");
        device->DisplayName = QStringLiteral("Link status test");
        device->connectionKind = ConnectionKindId::TCP;
        device->Info = QStringLiteral("127.0.0.1");
        device->Width = 400.0f;
        device->Height = 300.0f;
        device->PositionTimerEnable = true;
        device->Settings.insert(QStringLiteral("NetworkPort"), port);
        appGlobals.device = device.get();
        window->activateDevice(device.get(), QString(), true);
    }
    QString status() const { return window->ui->lsLaserStatus->text(); }
    // Runs the window for `ms` or until `done`; notes every status text shown on the way.
    bool pumpUntil(const std::function<bool()> &done, int ms)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            QCoreApplication::processEvents();
            window->housekeepingSteps();
            if (seen.isEmpty() || seen.last() != status())
                seen.append(status());
            if (done())
                return true;
            if (deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    std::unique_ptr<Peer> peer;
    std::unique_ptr<DeviceDefinition> device;
    std::unique_ptr<MainWindow> window;
    QStringList seen;
};

} // namespace

TEST_F(MainWindowLinkStatusTest, AnOpenLinkThatHearsNothingWaitsAndIsReadyOnlyOnceTheControllerAnswers)
{
    peer = std::make_unique<Peer>();
    activate(peer->socket.port());
    ASSERT_NE(appGlobals.protocol, nullptr);

    // The link is up and the probes go out, but nothing comes back.
    ASSERT_TRUE(pumpUntil([&] { return peer->socket.clientConnected() && appGlobals.protocol->IsConnected(); },
                          kAnswerMs));
    pumpUntil([] { return false; }, kSilentMs);
    EXPECT_FALSE(peer->socket.received(0).isEmpty()) << "the driver never probed";
    EXPECT_EQ(status(), kWaiting);
    EXPECT_EQ(window->ui->lsLaserStatus->tone(), LaserStatus::Tone::Offline);
    EXPECT_FALSE(seen.contains(kReady)) << seen.join(u'|').toStdString();

    // The controller speaks: from its greeting on the line says Ready.
    peer->talking = true;
    EXPECT_TRUE(pumpUntil([&] { return status() == kReady; }, kAnswerMs)) << seen.join(u'|').toStdString();
    EXPECT_EQ(window->ui->lsLaserStatus->tone(), LaserStatus::Tone::Good);
}

TEST_F(MainWindowLinkStatusTest, ARuidaAddressWhereNothingAnswersIsNeverReady)
{
    testsupport::OnEmulator<Protocol_Ruida> ruida{testsupport::DspFamily::Ruida, ConnectionKindId::UDP};
    ASSERT_TRUE(ruida.attached);
    device = std::make_unique<DeviceDefinition>();
    device->Name = QStringLiteral("Ruida");
    device->DisplayName = QStringLiteral("Silent Ruida");
    ruida.driver.setDevice(device.get());
    appGlobals.device = device.get();
    appGlobals.protocol = &ruida.driver;
    const auto detach = qScopeGuard([&] {
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        ruida.driver.setDevice(nullptr);
    });

    // The controller at the address is switched off: the driver finds nobody.
    ruida.controller.setSilent(true);
    EXPECT_FALSE(ruida.driver.Initialize());
    pumpUntil([] { return false; }, 300);
    EXPECT_FALSE(seen.contains(kReady)) << seen.join(u'|').toStdString();

    // Switched on: found, and ready.
    ruida.controller.setSilent(false);
    ruida.controller.setHardwareWord(0x65000000);
    EXPECT_TRUE(ruida.driver.Initialize());
    EXPECT_TRUE(pumpUntil([&] { return status() == kReady; }, 2000)) << seen.join(u'|').toStdString();
}
