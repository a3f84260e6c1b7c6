// The USB device listing against devices emulated by umockdev (the binary re-runs itself under
// umockdev-wrapper), against a hand-made bus folder for the failures umockdev cannot stage,
// and a fuzz of the id attribute reader.

#include "platform/UsbDevices.h"
#include "support/UmockdevBed.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdlib>
#include <unistd.h>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

const UsbDeviceRecord *findDevice(const QList<UsbDeviceRecord> &list, uint16_t vid, uint16_t pid)
{
    for (const UsbDeviceRecord &r : list) {
        if (r.vendorId == vid && r.productId == pid)
            return &r;
    }
    return nullptr;
}

class UsbDevicesUmockdevTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kUnderUmockdev);
        if (!testsupport::UmockdevBed::inMockEnvironment())
            GTEST_SKIP() << "umockdev-wrapper is not installed";
        bed = std::make_unique<testsupport::UmockdevBed>();
    }

    // A USB device of the bed with a tty-less interface, written into the bed's sysfs directly.
    // With `brokenInterface` the interface is a file, so the device's interfaces cannot be
    // listed.
    void addDeviceWithoutTty(const QByteArray &name, const char *vid, const char *pid,
                             bool brokenInterface)
    {
        const char *root = std::getenv("UMOCKDEV_DIR");
        ASSERT_TRUE(root);
        const QString devices = QString::fromLocal8Bit(root) + "/sys/devices/pci0000:00/0000:00:14.0/usb1/";
        const QString dir = devices + QString::fromLatin1(name);
        ASSERT_TRUE(QDir().mkpath(dir));
        writeFile(dir + "/idVendor", QByteArray(vid) + "\n");
        writeFile(dir + "/idProduct", QByteArray(pid) + "\n");
        const QString iface = dir + "/" + QString::fromLatin1(name) + ":1.0";
        if (brokenInterface)
            writeFile(iface, "");
        else
            ASSERT_TRUE(QDir().mkpath(iface));
        const QString bus = QString::fromLocal8Bit(root) + "/sys/bus/usb/devices/";
        ASSERT_TRUE(QDir().mkpath(bus));
        ASSERT_TRUE(QFile::link(dir, bus + QString::fromLatin1(name)));
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    std::unique_ptr<testsupport::UmockdevBed> bed;
};

TEST_F(UsbDevicesUmockdevTest, ListsIdsPathAndPort)
{
    ASSERT_TRUE(bed->addUsbSerial("ttyUSB0", 0x1a86, 0x7523, "QinHeng", "CH340", "A1"));
    ASSERT_TRUE(bed->addUsbSerial("ttyUSB1", 0x0403, 0x6001, "FTDI", "FT232R", "B2"));
    QList<UsbDeviceRecord> list{UsbDeviceRecord{"stale", "stale", 1, 1}};
    ASSERT_TRUE(enumerateUsbSerialDevices(list));
    ASSERT_EQ(list.size(), 2);
    const UsbDeviceRecord *ch340 = findDevice(list, 0x1a86, 0x7523);
    ASSERT_TRUE(ch340);
    EXPECT_EQ(ch340->portName, "ttyUSB0");
    EXPECT_TRUE(ch340->devicePath.endsWith("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1"))
        << ch340->devicePath.constData();
    const UsbDeviceRecord *ftdi = findDevice(list, 0x0403, 0x6001);
    ASSERT_TRUE(ftdi);
    EXPECT_EQ(ftdi->portName, "ttyUSB1");
    EXPECT_NE(ftdi->devicePath, ch340->devicePath);

    // Nothing changed in between: the same list, element by element.
    QList<UsbDeviceRecord> again;
    ASSERT_TRUE(enumerateUsbSerialDevices(again));
    EXPECT_EQ(again, list);
}

TEST_F(UsbDevicesUmockdevTest, DevicesWithoutPortAndUnreadableDevicesAreListedAndDoNotHideOthers)
{
    // "1-0" sorts before the bed's own "1-1": the broken device comes first.
    addDeviceWithoutTty("1-0", "dead", "beef", true);
    ASSERT_TRUE(bed->addUsbSerial("ttyUSB0", 0x1a86, 0x7523, "QinHeng", "CH340", "A1"));
    addDeviceWithoutTty("1-9", "046d", "c52b", false);
    QList<UsbDeviceRecord> list;
    ASSERT_TRUE(enumerateUsbSerialDevices(list));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).vendorId, 0xdead);
    EXPECT_EQ(list.at(0).portName, "");
    EXPECT_EQ(list.at(1).vendorId, 0x1a86);
    EXPECT_EQ(list.at(1).portName, "ttyUSB0");
    EXPECT_EQ(list.at(2).productId, 0xc52b);
    EXPECT_EQ(list.at(2).portName, "");
}

// The layouts the kernel uses that the bed does not build: the modem class's "tty" folder,
// hubs without a port, interfaces beside the devices, entries that are not devices.
TEST(UsbDevicesFolder, ReadsKernelLayoutsAndSkipsWhatIsNoDevice)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString bus = tmp.path() + "/bus";
    const QString devs = tmp.path() + "/devices";
    auto write = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto device = [&](const QString &name, const QByteArray &vid, const QByteArray &pid) {
        write(devs + "/" + name + "/idVendor", vid);
        write(devs + "/" + name + "/idProduct", pid);
        QDir().mkpath(bus);
        QFile::link(devs + "/" + name, bus + "/" + name);
    };
    device("1-2", "2341\n", "0043\n");
    QDir().mkpath(devs + "/1-2/1-2:1.0/tty/ttyACM0");
    QDir().mkpath(devs + "/1-2/1-2:1.1");
    QFile::link(devs + "/1-2/1-2:1.0", bus + "/1-2:1.0");
    device("1-3", "1a86\n", "7523\n");
    // A console-like name is no serial hardware port.
    QDir().mkpath(devs + "/1-3/1-3:1.0/tty/tty7");
    device("usb1", "1d6b\n", "0002\n");
    device("1-4", "zz\n", "0001\n");       // unreadable id: no device
    device("1-5", "12345\n", "0001\n");    // wider than an id
    write(devs + "/1-6/idVendor", "0403\n"); // no product id

    QList<UsbDeviceRecord> list;
    ASSERT_TRUE(enumerateUsbSerialDevicesIn(bus.toLocal8Bit(), list));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).vendorId, 0x2341);
    EXPECT_EQ(list.at(0).portName, "ttyACM0");
    EXPECT_EQ(list.at(0).devicePath, QFileInfo(devs + "/1-2").canonicalFilePath().toLocal8Bit());
    EXPECT_EQ(list.at(1).productId, 0x7523);
    EXPECT_EQ(list.at(1).portName, "");
    EXPECT_EQ(list.at(2).vendorId, 0x1d6b);

    list.append(UsbDeviceRecord{});
    EXPECT_FALSE(enumerateUsbSerialDevicesIn((tmp.path() + "/missing").toLocal8Bit(), list));
    EXPECT_TRUE(list.isEmpty());
}

TEST(UsbDeviceRecord, EqualityNeedsEveryField)
{
    const UsbDeviceRecord base{"ttyUSB0", "/sys/devices/x/1-1", 0x7523, 0x1a86};
    UsbDeviceRecord port = base;
    port.portName = "ttyUSB1";
    UsbDeviceRecord path = base;
    path.devicePath = "/sys/devices/x/1-2";
    UsbDeviceRecord pid = base;
    pid.productId = 0x7522;
    UsbDeviceRecord vid = base;
    vid.vendorId = 0x1a87;
    EXPECT_EQ(base, UsbDeviceRecord(base));
    for (const UsbDeviceRecord &other : {port, path, pid, vid})
        EXPECT_NE(base, other);
}

TEST(UsbIdAttribute, ReadsFourHexDigits)
{
    struct Case
    {
        QByteArray text;
        bool ok;
        uint16_t id;
    };
    const Case cases[] = {
        {"1a86\n", true, 0x1a86}, {"7523", true, 0x7523}, {"FFFF\n", true, 0xffff},
        {"0\n", true, 0},         {"", false, 0},         {"\n", false, 0},
        {"10000\n", false, 0},    {"1a8g\n", false, 0},   {"-1\n", false, 0},
        {" 1a86", false, 0},      {"1a86 x", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.constData());
        uint16_t id = 0x5555;
        EXPECT_EQ(parseUsbIdAttribute(c.text, id), c.ok);
        EXPECT_EQ(id, c.ok ? c.id : 0x5555);
    }
}

// Random bytes, and damaged ids, through the attribute reader: no sanitizer report, and an
// accepted text always reads back as the hex number it starts with.
TEST(UsbIdAttribute, FuzzedTextNeverBreaksTheReader)
{
    constexpr int kIterations = 20000;
    QRandomGenerator rng(66);
    const char alphabet[] = "0123456789abcdefABCDEFxg \n\t-+";
    for (int i = 0; i < kIterations; ++i) {
        QByteArray text;
        const int length = int(rng.bounded(12));
        for (int k = 0; k < length; ++k) {
            text.append(rng.bounded(4) == 0 ? char(rng.bounded(256))
                                            : alphabet[rng.bounded(quint32(sizeof alphabet - 1))]);
        }
        uint16_t id = 0;
        if (parseUsbIdAttribute(text, id)) {
            bool ok = false;
            const uint value = text.trimmed().toUInt(&ok, 16);
            ASSERT_TRUE(ok) << text.toHex().constData();
            ASSERT_EQ(id, value) << text.toHex().constData();
        }
    }
}

} // namespace
