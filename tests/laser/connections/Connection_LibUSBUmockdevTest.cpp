// The libusb kind with the real library enumerating boards that umockdev emulates (the
// binary re-runs itself under umockdev-wrapper).

#include "laser/connections/Connection_LibUSB.h"
#include "support/LogCapture.h"
#include "support/UmockdevBed.h"
#include "support/UmockdevUsbBed.h"

#include <gtest/gtest.h>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

constexpr uint16_t kVendor = 8137;
constexpr uint16_t kProduct = 133;

TEST(Connection_LibUSBUmockdev, IdenticalBoardsAreListedWithTheirBusAddresses)
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    testsupport::UmockdevUsbBed bed;
    ASSERT_TRUE(bed.addBoard(0x1d6b, 0x0002, 1, ""));
    ASSERT_TRUE(bed.addBoard(kVendor, kProduct, 12, "A1"));
    ASSERT_TRUE(bed.addBoard(kVendor, kProduct, 7, "B2"));
    // The context starts after the boards exist, as the list is read from sysfs.
    Connection_LibUSB usb;
    ASSERT_TRUE(Connection_LibUSB::libusbReady);
    usb.setDeviceSpec(QStringLiteral("133:8137"));
    QStringList listed;
    ASSERT_TRUE(listLibusbDevices(&usb, listed));
    ASSERT_EQ(listed.size(), 2);
    QStringList addresses;
    for (const QString &entry : std::as_const(listed)) {
        EXPECT_TRUE(entry.startsWith(QLatin1Char('<')) && entry.endsWith(QLatin1Char('>')));
        addresses.append(entry.mid(1, entry.size() - 2).section(QLatin1Char('|'), 1));
    }
    addresses.sort();
    EXPECT_EQ(addresses, QStringList({"12", "7"}));

    // The real library opens the board the address names, and none for an absent address.
    struct Case
    {
        const char *selected;
        bool opens;
    };
    const Case cases[] = {{"<0|12>", true}, {"<1|7>", true}, {"<1|99>", false}, {"", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        usb.selectedDevice = QString::fromLatin1(c.selected);
        usb.Open();
        EXPECT_EQ(usb.IsOpen(), c.opens);
        EXPECT_EQ(usb.openedVendorId, c.opens ? kVendor : 0);
        EXPECT_EQ(usb.openedProductId, c.opens ? kProduct : 0);
    }
    usb.Close();
    EXPECT_FALSE(usb.IsOpen());
}

} // namespace
