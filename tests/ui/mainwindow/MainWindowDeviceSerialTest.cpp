// A serial device activated on the main window, with two USB serial adapters emulated by
// umockdev (the binary re-runs itself under umockdev-wrapper): the connection opens the node
// the port selector named, not the first adapter that matches.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/Connection_Serial.h"
#include "laser/connections/SerialPortList.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/UmockdevBed.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Initialised with the other globals, so the re-run under the wrapper happens before a test
// starts. The comma operator drops the call's result and gives the constant its value.
const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

Protocol *makeFake()
{
    return new testsupport::FakeProtocol;
}

// The name must equal the Name the test gives its device, because the activation is handed only
// the definition and has to get from there to makeFake.
const ProtocolDescriptor serialType(QStringLiteral("Test Serial"), QString(), ConnectionKindId::Serial, makeFake);

// What arrives at an adapter's far end within a second.
QByteArray readMaster(int master)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    char buffer[64];
    // The test makes the descriptors non-blocking, so a read with nothing waiting returns at once
    // and the time limit is checked again. A newline ends the wait early; an adapter that stays
    // silent costs the whole second.
    while (timer.elapsed() < 1000) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, int(n));
        else
            usleep(5000);
        if (got.contains('\n'))
            break;
    }
    return got;
}

TEST(MainWindowDeviceSerial, TheConnectionOpensTheNodeThePortSelectorNamed)
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    setSerialPortSource({}, {});
    resetSerialPortListState();
    DocumentPrefs::setSerialPortExcludes({});
    testsupport::UmockdevBed bed;
    const std::string first = testsupport::uniqueTtyName(0);
    const std::string second = testsupport::uniqueTtyName(1);
    // Both adapters carry the same ids and texts and differ only in the last argument, A0 against
    // A1. A search by id would therefore find the first one, while the test asks for the second.
    ASSERT_TRUE(bed.addUsbSerial(first, 0x1a86, 0x7523, "QinHeng", "USB Serial", "A0"));
    ASSERT_TRUE(bed.addUsbSerial(second, 0x1a86, 0x7523, "QinHeng", "USB Serial", "A1"));
    const int firstMaster = bed.masterFd(first);
    const int secondMaster = bed.masterFd(second);
    ASSERT_GE(firstMaster, 0);
    ASSERT_GE(secondMaster, 0);
    for (int fd : {firstMaster, secondMaster})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    {
        MainWindow window;
        DeviceDefinition device;
        device.Name = QStringLiteral("Test Serial");
        device.connectionKind = ConnectionKindId::Serial;
        device.Width = 300.0f;
        device.Height = 200.0f;
        appGlobals.device = &device;
        const QString node = QStringLiteral("/dev/") + QString::fromStdString(second);
        window.activateDevice(&device, node, false);
        auto *serial = dynamic_cast<Connection_Serial *>(appGlobals.connection);
        ASSERT_TRUE(serial);
        EXPECT_EQ(serial->targetPort, node);
        ASSERT_TRUE(serial->OpenWait(0));
        // targetPort holds the full path under /dev/, lastPort the bare name, so the two checks
        // compare against different strings.
        EXPECT_EQ(serial->lastPort, QString::fromStdString(second));
        ASSERT_EQ(serial->Write("G0\n", 3), 3);
        EXPECT_EQ(readMaster(secondMaster), QByteArray("G0\n"));
        EXPECT_TRUE(readMaster(firstMaster).isEmpty());
        // The device is declared after the window and so is destroyed before it. The window has to
        // let go of it, and the global pointer has to be cleared, while it still exists.
        window.releaseDevice();
        appGlobals.device = nullptr;
    }
    resetSerialPortListState();
}

} // namespace
