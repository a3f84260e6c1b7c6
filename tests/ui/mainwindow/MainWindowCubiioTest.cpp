// A Cubiio device activated by the offscreen main window on a scripted Cubiio (Python's
// http.server on 127.0.0.1): the window makes the Cubiio driver and its HTTP link to the
// device's address, and its Start and Send buttons store and run the job on the machine.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_HTTP_Sync.h"
#include "laser/device_protocols/ProtocolCubiioWorker.h"
#include "laser/device_protocols/Protocol_Cubiio.h"
#include "planning/JobSetup.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedCubiioServer.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedCubiioServer;
using testsupport::ScriptedMessageBoxes;

namespace {

constexpr int kConnectMs = 5000;

// The window with the keyboard state of a job's start scripted.
class CubiioWindow : public MainWindow
{
public:
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

protected:
    Qt::KeyboardModifiers jobKeyboardModifiers() const override { return modifiers; }
};

class MainWindowCubiioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(server.start());
        window = std::make_unique<CubiioWindow>();
        device.Name = QStringLiteral("Cubiio 2");
        device.DisplayName = QStringLiteral("Cubiio on the bench");
        device.connectionKind = ConnectionKindId::HTTP;
        device.Info = server.host();
        device.Width = 300.0f;
        device.Height = 220.0f;
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), true);
    }
    void TearDown() override
    {
        window->activateDevice(nullptr, QString(), false);
        appGlobals.selection->clear();
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window.reset();
    }
    void addRect()
    {
        auto *r = new RectShape;
        r->halfWidth = 10.0f;
        r->halfHeight = 5.0f;
        r->cutSetting = cutSettingAt(0, false);
        r->setTransform(Matrix2x3::fromTranslation({100.0f, 50.0f}));
        appGlobals.document->addShape(r, true);
    }
    void click(QPushButton *button)
    {
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The machine's requests other than the polls, by path.
    QStringList commandPaths() const
    {
        QStringList out;
        for (const auto &r : server.commands())
            out << r.path;
        return out;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ScriptedCubiioServer server;
    DeviceDefinition device;
    std::unique_ptr<CubiioWindow> window;
};

} // namespace

TEST_F(MainWindowCubiioTest, ACubiioDeviceGetsItsDriverOnAnHttpLinkToItsAddress)
{
    auto *driver = dynamic_cast<Protocol_Cubiio *>(appGlobals.protocol);
    ASSERT_NE(driver, nullptr);
    auto *http = dynamic_cast<Connection_HTTP_Sync *>(appGlobals.connection);
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(http->baseUrl, QByteArray("http://") + server.host().toLatin1());
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver->IsConnected(); }, kConnectMs));
    EXPECT_TRUE(window->ui->pbSendFile->isVisibleTo(window.get()));

    // Another device lets it go: the driver's polls end with it.
    window->activateDevice(nullptr, QString(), false);
    EXPECT_EQ(appGlobals.protocol, nullptr);
    const qsizetype seen = server.requests().size();
    QTest::qWait(1500);
    EXPECT_EQ(server.requests().size(), seen);
}

// The driver polls through the link from its worker thread, so the link must outlive the driver:
// it goes on the window's thread once the driver is gone, never on the worker's while it polls.
TEST_F(MainWindowCubiioTest, ReleasingTheDeviceDeletesTheLinkAfterItsDriver)
{
    QPointer<Protocol> driver = appGlobals.protocol;
    Connection *link = appGlobals.connection;
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->IsConnected(); }, kConnectMs));

    bool linkGone = false;
    bool driverGoneFirst = false;
    QThread *deletedOn = nullptr;
    QObject::connect(
        link, &QObject::destroyed, link,
        [&] {
            linkGone = true;
            driverGoneFirst = driver.isNull();
            deletedOn = QThread::currentThread();
        },
        Qt::DirectConnection);
    // A busy window thread: the release's own event pass stalls for longer than a poll period,
    // so the worker has polled by the time the driver goes.
    QTimer::singleShot(0, window.get(), [] { QThread::msleep(2 * ProtocolCubiioWorker::kStatusIntervalMs); });
    window->activateDevice(nullptr, QString(), false);
    EXPECT_TRUE(linkGone);
    EXPECT_TRUE(driverGoneFirst);
    EXPECT_EQ(deletedOn, window->thread());
    EXPECT_EQ(appGlobals.connection, nullptr);
}

TEST_F(MainWindowCubiioTest, StartAndSendStoreTheJobAndShiftRunsTheSentOne)
{
    auto *driver = dynamic_cast<Protocol_Cubiio *>(appGlobals.protocol);
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver->IsConnected(); }, kConnectMs));
    window->setStartFromMode(JobSetup::StartFromAbsoluteCoords, false);
    addRect();
    appGlobals.document->controllerFileName = "plate.txt";
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);

    struct Case
    {
        const char *label;
        QPushButton *button;
        Qt::KeyboardModifiers modifiers;
        QStringList requests;
        const char *stored;
    };
    const Case cases[] = {
        {"send", window->ui->pbSendFile, Qt::NoModifier, {"/upload"}, "plate.txt"},
        {"send with Shift", window->ui->pbSendFile, Qt::ShiftModifier, {"/upload", "/g-v"}, "plate.txt"},
        {"start", window->ui->pbStart, Qt::NoModifier, {"/upload", "/g-v"}, "kerfora.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server.clearLog();
        window->modifiers = c.modifiers;
        click(c.button);
        EXPECT_EQ(commandPaths(), c.requests);
        const auto uploads = server.requests("/upload");
        ASSERT_EQ(uploads.size(), 1);
        ASSERT_EQ(uploads[0].parts.size(), 1);
        EXPECT_EQ(uploads[0].parts[0].fileName, QLatin1String(c.stored));
        // The job is the generic G-code program at the machine's S range.
        EXPECT_TRUE(uploads[0].parts[0].body.contains("G1 ")) << uploads[0].parts[0].body.toStdString();
        const auto runs = server.requests("/g-v");
        if (!runs.isEmpty()) {
            EXPECT_TRUE(runs[0].query.contains(QStringLiteral("name=") + QLatin1String(c.stored)));
        }
        EXPECT_TRUE(server.files().contains(QLatin1String(c.stored)));
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.first().title.toStdString();

    // A machine that no longer answers: the window says the transfer failed.
    server.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driver->IsConnected(); }, kConnectMs));
    window->modifiers = Qt::NoModifier;
    click(window->ui->pbSendFile);
    QStringList titles;
    for (const auto &s : boxes.shown)
        titles << s.title;
    EXPECT_EQ(titles, QStringList{"Transfer failed"});
}
