// The USB board chosen in the port selector, followed through the real drivers that connect over
// USB (JCZ and the two DSP families on libusb, Ruida on its FTDI board) down to the connection
// they open: chosen, after a device switch, and when the board is no longer listed. The
// connections record each open with the board they were pointed at and open nothing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "laser/ConnectionKind.h"
#include "laser/Protocol.h"
#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/connections/SerialPortList.h"
#include "support/PortWindowBed.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QTest>

#include <memory>

namespace {

using testsupport::PortWindow;

constexpr int kWaitMs = 10000;

// Every open of the connections below, "<kind> <board>" ("-" for none named), with the ids
// the driver gave a libusb connection. A driver's worker thread may open too.
struct OpenLog
{
    QMutex mutex;
    QStringList opens;
    QList<QList<uint32_t>> ids;
    void add(const QString &entry, const QList<uint32_t> &usbIds = {})
    {
        QMutexLocker lock(&mutex);
        opens << entry;
        ids << usbIds;
    }
    QStringList taken()
    {
        QMutexLocker lock(&mutex);
        return opens;
    }
    QList<QList<uint32_t>> takenIds()
    {
        QMutexLocker lock(&mutex);
        return ids;
    }
    void clear()
    {
        QMutexLocker lock(&mutex);
        opens.clear();
        ids.clear();
    }
};

OpenLog &openLog()
{
    static OpenLog log;
    return log;
}

QString named(const QString &board)
{
    return board.isEmpty() ? QStringLiteral("-") : board;
}

// Opening picks the board by the selection, so that is what an open records.
class RecordingUsb : public Connection_LibUSB
{
public:
    ~RecordingUsb() override { Close(); }
    void Open() override { openLog().add(QStringLiteral("usb ") + named(selectedDevice), usbIds); }
    bool OpenWait(int32_t) override
    {
        Open();
        return false;
    }
};

class RecordingCdm : public Connection_CDM
{
public:
    void Open() override { openLog().add(QStringLiteral("cdm ") + named(deviceName)); }
    bool OpenWait(int32_t) override
    {
        Open();
        return false;
    }
};

class UsbChoiceWindow : public PortWindow
{
protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t kindId, bool async) override
    {
        if (kindId == ConnectionKindId::LibUSB)
            return std::make_unique<RecordingUsb>();
        if (kindId == ConnectionKindId::CDM)
            return std::make_unique<RecordingCdm>();
        return PortWindow::createDeviceConnection(kindId, async);
    }
};

class MainWindowUsbPortChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        testsupport::portScript() = testsupport::PortScript();
        setSerialPortSource([] { return QList<QSerialPortInfo>(); }, {});
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
    }
    void TearDown() override
    {
        window.reset();
        appGlobals.device = nullptr;
        setSerialPortSource({}, {});
        resetSerialPortListState();
        DocumentPrefs::setPreferencesExist(false);
        openLog().clear();
    }
    void switchToFirst()
    {
        if (window->ui->cbDeviceList->currentIndex() == 0)
            window->on_cbDeviceList_currentIndexChanged(0);
        else
            window->ui->cbDeviceList->setCurrentIndex(0);
    }
    // Waits for an open naming `board`; then no later open may name another (a worker thread
    // of the driver opens again and again).
    ::testing::AssertionResult opensOnly(const QString &entry)
    {
        if (!QTest::qWaitFor([&] { return openLog().taken().contains(entry); }, kWaitMs))
            return ::testing::AssertionFailure() << "no open of " << entry.toStdString() << "; opens: "
                                                 << openLog().taken().join(", ").toStdString();
        QTest::qWait(200);
        const QStringList opens = openLog().taken();
        for (qsizetype i = opens.indexOf(entry); i < opens.size(); ++i)
            if (opens[i] != entry)
                return ::testing::AssertionFailure() << "then " << opens[i].toStdString();
        return ::testing::AssertionSuccess();
    }
    QString commPort(DeviceDefinition *device) const
    {
        QString port = QStringLiteral("<absent>");
        device->getString(QStringLiteral("CommPort"), port);
        return port;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<UsbChoiceWindow> window;
};

} // namespace

TEST_F(MainWindowUsbPortChoiceTest, TheChosenBoardReachesTheRealDriversConnection)
{
    struct Row
    {
        const char *type;
        int32_t kind;
        const char *kindWord; // as the open log names the connection
        QStringList listing;  // what the port list finds
        const char *chosenText;
        const char *chosen;   // the name the connection gets
    };
    const Row rows[] = {
        {"JCZFiber", ConnectionKindId::LibUSB, "usb", {"<0|5>", "<1|17>"}, "PORT #:1", "<1|17>"},
        {"TopWisdom", ConnectionKindId::LibUSB, "usb", {"<0|5>", "<1|17>"}, "PORT #:1", "<1|17>"},
        {"Trocen-AWC", ConnectionKindId::LibUSB, "usb", {"<0|5>", "<1|17>"}, "PORT #:1", "<1|17>"},
        {"Ruida", ConnectionKindId::CDM, "cdm", {"FT-A", "FT-B"}, "FT-B", "FT-B"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.type);
        window.reset();
        openLog().clear();
        window = std::make_unique<UsbChoiceWindow>();
        DocumentPrefs::setPreferencesExist(true);
        window->usbListing = row.listing;
        window->ftdiListing = row.listing;
        DeviceDefinition *device = window->addDevice(QStringLiteral("USB laser"), row.kind);
        device->Name = QString::fromLatin1(row.type);
        const QString word = QString::fromLatin1(row.kindWord) + QLatin1Char(' ');

        // Not chosen yet: the driver searches for its board.
        switchToFirst();
        ASSERT_NE(appGlobals.protocol, nullptr);
        EXPECT_TRUE(opensOnly(word + QStringLiteral("-")));

        // Chosen in the selector: that board, and it is remembered.
        openLog().clear();
        ASSERT_TRUE(window->choosePort(QString::fromLatin1(row.chosenText)));
        const QString chosen = word + QString::fromLatin1(row.chosen);
        EXPECT_TRUE(opensOnly(chosen));
        EXPECT_EQ(commPort(device), QString::fromLatin1(row.chosen));
        if (row.kind == ConnectionKindId::LibUSB) {
            // With the driver's own ids: its set-up keeps the board chosen.
            QList<int> ids;
            ASSERT_TRUE(appGlobals.protocol->GetUSBDeviceIDs(ids));
            const QList<QList<uint32_t>> given = openLog().takenIds();
            ASSERT_FALSE(given.isEmpty());
            EXPECT_FALSE(given.last().isEmpty());
            for (uint32_t pair : given.last())
                EXPECT_TRUE(ids.contains(int(pair))) << std::hex << pair;
        }

        // The device chosen again, as at the next start: the same board.
        openLog().clear();
        switchToFirst();
        EXPECT_TRUE(opensOnly(chosen));
        EXPECT_EQ(window->ui->cbSerialPort->currentText(), QString::fromLatin1(row.chosenText));

        if (row.kind == ConnectionKindId::LibUSB) {
            // The board is no longer listed under that name (unplugged, or plugged in again at
            // another address): searched for, and the choice kept for when it is back.
            window->usbListing = {QStringLiteral("<0|5>")};
            openLog().clear();
            switchToFirst();
            EXPECT_TRUE(opensOnly(word + QStringLiteral("-")));
            EXPECT_EQ(window->ui->cbSerialPort->currentText(), QStringLiteral("(Auto)"));
            EXPECT_EQ(commPort(device), QString::fromLatin1(row.chosen));
        }
    }
    window.reset();
}
