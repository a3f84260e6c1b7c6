// How the three DSP drivers set up the link they are given: port settings and USB id lists
// by link kind, the Ruida key search and the TopWisdom/Trocen set-up flag, and that nothing
// is opened.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "support/RecordingConnection.h"
#include "support/RecordingSerialConnection.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::RecordingConnection;
using testsupport::RecordingOpenClose;
using testsupport::RecordingSerialConnection;

// Recording links are handed to real drivers through SetConnection, and the tests then read what
// the driver changed on the link and in itself. Before most calls keySearch is set to a known
// value, usually false, so that a later true can only come from the set-up. The recorded calls
// show whether the driver tried to open the link.
class RecordingFtdi : public RecordingOpenClose<Connection_CDM>
{
};
class RecordingUsb : public RecordingOpenClose<Connection_LibUSB>
{
};
// Only the reported kind differs from the plain recording link, and it is what marks this one as a
// network link.
class RecordingUdp : public RecordingConnection
{
public:
    int32_t GetType() override { return ConnectionKindId::UDP; }
};
class RecordingRelay : public RecordingConnection
{
public:
    int32_t GetType() override { return ConnectionKindId::TCP_R; }
};

// The vendor takes the upper 16 bits and the product the lower: 0x0403 and 0x6001 give 0x04036001.
uint32_t usbId(uint32_t vendor, uint32_t product)
{
    return vendor << 16 | product;
}

// Matches by prefix, so each recorded call whose name begins with Open counts.
bool opened(const QStringList &calls)
{
    for (const QString &call : calls)
        if (call.startsWith(QLatin1String("Open")))
            return true;
    return false;
}

TEST(DspConnectionSetup, SerialLinksGetTheDriversPortSettingsAndIdLists)
{
    struct Case
    {
        const char *driver;
        QString namedPort;
        int32_t baud;
        QList<uint32_t> ids;
    };
    const QList<uint32_t> ruidaIds{usbId(0x0403, 0x6001), usbId(0x0525, 0xA4A7)};
    const QList<uint32_t> ftdiOnly{usbId(0x0403, 0x6001)};
    // The id list serves to find a port when none is named; with a named port it must stay empty.
    const Case cases[] = {
        {"Ruida", QString(), 115200, ruidaIds},
        {"Ruida", QStringLiteral("ttyUSB3"), 115200, {}},
        {"TopWisdom", QString(), 19200, ftdiOnly},
        {"TopWisdom", QStringLiteral("ttyS1"), 19200, {}},
        // Trocen keeps the device's baud rate.
        {"Trocen", QString(), 57600, ftdiOnly},
        {"Trocen", QStringLiteral("ttyACM0"), 57600, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " port '" + c.namedPort.toStdString() + "'");
        RecordingSerialConnection serial;
        // Differs from both 115200 and 19200, so the Ruida and TopWisdom rows prove the rate is
        // overwritten and the Trocen rows that it is kept.
        serial.baudRate = 57600;
        if (!c.namedPort.isEmpty())
            serial.setTargetPort(c.namedPort);
        // Declared after the link, so the driver is destroyed first and its pointer to the link
        // never outlives it.
        std::unique_ptr<Protocol_DSP> driver;
        // The QByteArray makes this a comparison of text; two plain char pointers would be
        // compared by address.
        if (QByteArray(c.driver) == "Ruida")
            driver = std::make_unique<Protocol_Ruida>();
        else if (QByteArray(c.driver) == "TopWisdom")
            driver = std::make_unique<Protocol_Topwisdom>();
        else
            driver = std::make_unique<Protocol_Trocen>();
        driver->keySearch = false;
        driver->SetConnection(&serial);
        EXPECT_EQ(driver->connection(), &serial);
        EXPECT_EQ(serial.baudRate, c.baud);
        EXPECT_TRUE(serial.useHardwareFlow);
        EXPECT_TRUE(serial.enableDTR);
        EXPECT_EQ(serial.usbIds, c.ids);
        EXPECT_EQ(serial.targetPort, c.namedPort);
        EXPECT_TRUE(driver->keySearch);
        // The offset is checked through the Trocen type, so rows for the other drivers skip this.
        if (auto *trocen = dynamic_cast<Protocol_Trocen *>(driver.get()))
            EXPECT_EQ(trocen->answerOffset, 0);
        EXPECT_FALSE(opened(serial.calls)) << serial.calls.join(' ').toStdString();
    }
}

TEST(DspConnectionSetup, UsbLinksGetTheDriversIdListsAndEndpoints)
{
    // Ruida on FTDI: its two ids unless a board is named, and the key is searched again.
    {
        RecordingFtdi ftdi;
        Protocol_Ruida ruida;
        ruida.keySearch = false;
        ruida.SetConnection(&ftdi);
        EXPECT_EQ(ftdi.usbIds, (QList<uint32_t>{usbId(0x0403, 0x6001), usbId(0x0525, 0xA4A7)}));
        EXPECT_TRUE(ruida.keySearch);
        EXPECT_FALSE(opened(ftdi.calls));
    }
    {
        RecordingFtdi ftdi;
        // The board must be named before SetConnection, which looks at the name to decide whether
        // to fill the id list.
        ftdi.setDeviceSpec(QStringLiteral("A10KXYZ"));
        Protocol_Ruida ruida;
        ruida.keySearch = false;
        ruida.SetConnection(&ftdi);
        EXPECT_EQ(ftdi.deviceName, QStringLiteral("A10KXYZ"));
        EXPECT_TRUE(ftdi.usbIds.isEmpty());
        EXPECT_TRUE(ruida.keySearch);
    }
    // Ruida leaves libusb alone.
    {
        RecordingUsb usb;
        Protocol_Ruida ruida;
        ruida.keySearch = false;
        ruida.SetConnection(&usb);
        EXPECT_TRUE(usb.usbIds.isEmpty());
        // The endpoint still has its initial value and the search flag stays false, so the set-up
        // passed this link by.
        EXPECT_EQ(usb.outEndpoint, 0x01);
        EXPECT_FALSE(ruida.keySearch);
    }
    // TopWisdom: libusb with its id and the 0x02/0x82 endpoints; FTDI untouched.
    {
        RecordingUsb usb;
        Protocol_Topwisdom topwisdom;
        topwisdom.keySearch = false;
        topwisdom.SetConnection(&usb);
        EXPECT_EQ(usb.usbIds, QList<uint32_t>{usbId(0x1FC9, 0x201E)});
        EXPECT_EQ(usb.outEndpoint, 0x02);
        // Bit 7 of a USB endpoint address marks the input direction, so 0x82 is endpoint 2 towards
        // the host and 0x02 the same number outwards.
        EXPECT_EQ(usb.inEndpoint, 0x82);
        EXPECT_TRUE(topwisdom.keySearch);
        EXPECT_FALSE(opened(usb.calls));

        RecordingFtdi ftdi;
        // A fresh driver, so nothing set up for the libusb link above can show in the FTDI checks.
        Protocol_Topwisdom onFtdi;
        onFtdi.keySearch = false;
        onFtdi.SetConnection(&ftdi);
        EXPECT_TRUE(ftdi.usbIds.isEmpty());
        EXPECT_FALSE(onFtdi.keySearch);
    }
    // Trocen: FTDI with the FTDI id, libusb with its two ids and the default endpoints; both
    // read answers from their first byte.
    {
        RecordingFtdi ftdi;
        Protocol_Trocen trocen;
        trocen.keySearch = false;
        trocen.SetConnection(&ftdi);
        EXPECT_EQ(ftdi.usbIds, QList<uint32_t>{usbId(0x0403, 0x6001)});
        EXPECT_EQ(trocen.answerOffset, 0);
        EXPECT_TRUE(trocen.keySearch);

        RecordingUsb usb;
        Protocol_Trocen onUsb;
        onUsb.keySearch = false;
        onUsb.SetConnection(&usb);
        // List equality includes the order, so 0x0085 has to come before 0x0083.
        EXPECT_EQ(usb.usbIds, (QList<uint32_t>{usbId(0x1FC9, 0x0085), usbId(0x1FC9, 0x0083)}));
        EXPECT_EQ(usb.outEndpoint, 0x01);
        EXPECT_EQ(usb.inEndpoint, 0x81);
        EXPECT_EQ(onUsb.answerOffset, 0);
        EXPECT_TRUE(onUsb.keySearch);
        EXPECT_FALSE(opened(usb.calls));
    }
}

TEST(DspConnectionSetup, NetworkLinksKeepTheSearchStateAndTrocenItsNetworkOffset)
{
    // Both starting values are needed: a driver that always set the flag, or always cleared it,
    // would pass one of the two rounds.
    for (const bool pending : {false, true}) {
        SCOPED_TRACE(pending);
        RecordingUdp udp;
        RecordingRelay relay;
        Protocol_Ruida ruida;
        ruida.keySearch = pending;
        ruida.SetConnection(&udp);
        EXPECT_EQ(ruida.keySearch, pending);
        // The same driver moves from one network link to the other, and the flag must survive this
        // change too.
        ruida.SetConnection(&relay);
        EXPECT_EQ(ruida.keySearch, pending);
        EXPECT_TRUE(udp.calls.isEmpty());
        EXPECT_TRUE(relay.calls.isEmpty());
    }
    // A Trocen moved from USB to the network reads answers after the network head again.
    RecordingUsb usb;
    RecordingUdp udp;
    Protocol_Trocen trocen;
    trocen.SetConnection(&usb);
    // Establishes that the USB link put the offset at 0, so the 4 seen later comes from the move
    // to the network.
    ASSERT_EQ(trocen.answerOffset, 0);
    // The USB set-up raised the flag; it is cleared here to show that the network set-up does not
    // raise it again.
    trocen.keySearch = false;
    trocen.SetConnection(&udp);
    EXPECT_EQ(trocen.answerOffset, 4);
    EXPECT_FALSE(trocen.keySearch);
}

TEST(DspConnectionSetup, NoLinkEndsTheSetUp)
{
    Protocol_Ruida ruida;
    ruida.keySearch = false;
    ruida.SetConnection(nullptr);
    EXPECT_EQ(ruida.connection(), nullptr);
    EXPECT_FALSE(ruida.keySearch);
    Protocol_Trocen trocen;
    // With the offset at 0 beforehand, a null link wrongly handled as a network one would show up
    // as 4.
    trocen.answerOffset = 0;
    trocen.keySearch = false;
    trocen.SetConnection(nullptr);
    EXPECT_EQ(trocen.answerOffset, 0);
    EXPECT_FALSE(trocen.keySearch);
}

} // namespace
