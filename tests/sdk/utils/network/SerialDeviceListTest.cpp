// The serial-port list against adapters emulated by umockdev (the binary re-runs itself under
// umockdev-wrapper, whose fake sysfs and udev records stand for the machine's).

#include "utils/network/SerialSocket.h"

#include "support/UmockdevBed.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

const SerialDevice *find(const std::vector<SerialDevice> &list, const std::string &name)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const SerialDevice &d) { return d.portName == name; });
    return it == list.end() ? nullptr : &*it;
}

TEST(SerialDeviceListTest, ListsAdaptersWithProductAndHardwareId)
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    testsupport::UmockdevBed bed;
    ASSERT_TRUE(bed.addUsbSerial("ttyUSB0", 0x0403, 0x6001, "FTDI", "FT232R USB UART", "A10K1"));
    ASSERT_TRUE(bed.addPlainSerial("ttyAMA0"));

    std::vector<SerialDevice> list(3, SerialDevice{"stale", "stale", "stale"});
    const std::uint64_t count = SerialSocket::getAllSerialDevice(list);
    EXPECT_EQ(count, list.size());
    EXPECT_EQ(find(list, "stale"), nullptr);

    struct Case
    {
        const char *port, *friendlyName, *hardwareId;
    };
    const Case cases[] = {
        {"ttyUSB0", "FT232R USB UART", "USB\\VID_0403&PID_6001"},
        {"ttyAMA0", "ttyAMA0", "ttyAMA0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port);
        const SerialDevice *device = find(list, c.port);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->friendlyName, c.friendlyName);
        EXPECT_EQ(device->hardwareId, c.hardwareId);
        EXPECT_TRUE(SerialSocket::isSerialPortExist(c.port));
    }
    EXPECT_FALSE(SerialSocket::isSerialPortExist("TTYUSB0"));
    EXPECT_FALSE(SerialSocket::isSerialPortExist("/dev/ttyUSB0"));

    bed.clear();
    EXPECT_FALSE(SerialSocket::isSerialPortExist("ttyUSB0"));
}

} // namespace
