// The libusb kind: once against the real library on a machine without boards, then over a
// scripted bus that stands in for libusb's calls, where the choice of board and the shape of
// the transfers can be watched.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_LibUSB.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <libusb-1.0/libusb.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Tests how a board is chosen, opened, written to and read from, and what is logged when a step
// fails. The first test uses the real libusb and follows the shared user count as objects come and
// go; two table tests check how the device spec and the selection text are parsed. The bus tests
// put ScriptedUsb under the connection: its overrides answer from the boards and inReplies members
// and record what was asked, so a test fills those members before it calls Open, Write or Read and
// then compares the records. OpenBoard gives the transfer tests one board that is already open.
constexpr uint16_t kVendor = 8137;
constexpr uint16_t kProduct = 133;
// The vendor id sits in the upper 16 bits and the product id in the lower, while the spec text has
// the product first: "133:8137" becomes (8137 << 16) | 133.
constexpr uint32_t kPair = (uint32_t(kVendor) << 16) | kProduct;
// libusb's own texts for the codes the tests provoke.
const char kTimeoutText[] = "Operation timed out";
const char kNoDeviceText[] = "No such device";

TEST(Connection_LibUSBReal, WithoutBoardsNothingOpensAndTheContextLivesWithTheObjects)
{
    registerConnectionKinds();
    // The count is static, so the whole process shares it. It must start at zero for the later
    // values of 2 and 0 to hold, which means no connection object from an earlier test may still
    // be alive.
    ASSERT_EQ(Connection_LibUSB::libusbUsers, 0);
    {
        // Owned by the enclosing block, so the object is destroyed before the checks after the
        // block look for a count of zero and an ended context.
        std::unique_ptr<Connection> made = createConnection(ConnectionKindId::LibUSB, false);
        auto *usb = dynamic_cast<Connection_LibUSB *>(made.get());
        ASSERT_NE(usb, nullptr);
        EXPECT_EQ(usb->GetType(), 5);
        EXPECT_TRUE(Connection_LibUSB::libusbReady);
        {
            Connection_LibUSB second;
            EXPECT_EQ(Connection_LibUSB::libusbUsers, 2);
        }
        // The second object leaving does not end the context the first still uses.
        EXPECT_TRUE(Connection_LibUSB::libusbReady);
        usb->setDeviceSpec(QStringLiteral("133:8137,131:8137"));
        QStringList listed;
        // Finding no boards is still a successful listing: the result is true and the list stays
        // empty.
        EXPECT_TRUE(listLibusbDevices(usb, listed));
        EXPECT_TRUE(listed.isEmpty());
        EXPECT_FALSE(usb->OpenWait(10));
        EXPECT_FALSE(usb->IsOpen());
        EXPECT_EQ(usb->Write("x", 1), 0);
        QByteArray buffer("kept");
        EXPECT_FALSE(usb->Read(buffer));
        EXPECT_EQ(buffer, QByteArray("kept"));
        unsigned char byte = 0;
        // With no board open, the transfer is refused just as Write and Read are above.
        EXPECT_FALSE(usb->controlTransfer(0x40, 1, 0, 0, &byte, 1));
    }
    EXPECT_EQ(Connection_LibUSB::libusbUsers, 0);
    EXPECT_FALSE(Connection_LibUSB::libusbReady);
}

TEST(Connection_LibUSBSpec, PairsAreDecimalAndLongPiecesUseTheirFirstTwoParts)
{
    struct Case
    {
        const char *spec;
        std::vector<uint32_t> ids;
        const char *name;
    };
    // A spec with a colon replaces the ids and leaves the name alone; one without a colon empties
    // the ids and becomes the name, even when it is empty. In the third row every piece is
    // dropped: hexadecimal, empty, above 65535, negative, and led by a space. "65535:0" is the
    // largest product with vendor 0, so its pair is just 65535.
    const Case cases[] = {
        {"133:8137,131:8137", {(8137u << 16) | 133u, (8137u << 16) | 131u}, "before"},
        {"24577:1027:9", {(1027u << 16) | 24577u}, "before"},
        {"0x10:1027,,65536:1,1:-2, 1:2", {}, "before"},
        {"65535:0", {65535u}, "before"},
        {"board-7", {}, "board-7"},
        {"", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spec);
        Connection_LibUSB usb;
        // Both members start with values no row expects to gain, so a stale id or an untouched
        // name shows up in the comparison.
        usb.usbIds = {1u};
        usb.deviceName = QStringLiteral("before");
        usb.setDeviceSpec(QString::fromLatin1(c.spec));
        EXPECT_EQ(std::vector<uint32_t>(usb.usbIds.begin(), usb.usbIds.end()), c.ids);
        EXPECT_EQ(usb.deviceName, QString::fromLatin1(c.name));
    }
}

TEST(Connection_LibUSBSpec, SelectionNamesABusAddressOnlyInItsBracketForm)
{
    struct Case
    {
        const char *selected;
        // -1 means the text is not in bracket form at all, as with "<3>", which has no bar. 0
        // means the form is right but the address is not usable: not a number, empty, negative or
        // too large for the type. Of "<3|12|9>" only the second field counts.
        int32_t address;
    };
    const Case cases[] = {
        {"<3|12>", 12}, {"<0|7>", 7},   {"<3|x>", 0},     {"<3|>", 0},  {"<3|12|9>", 12},
        {"<|", -1},     {"<3>", -1},    {"3|12", -1},     {"", -1},     {"SN-0042", -1},
        {"<3|-4>", 0},  {"<3|99999999999>", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        EXPECT_EQ(Connection_LibUSB::selectedAddress(QString::fromLatin1(c.selected)), c.address);
    }
}

// One board on the scripted bus.
struct FakeBoard
{
    uint16_t vendorId = kVendor;
    uint16_t productId = kProduct;
    uint8_t address = 1;
    std::optional<std::string> serial; // no serial number string when empty
    bool kernelDriver = false;
    bool claimFails = false;
};

// A scripted IN transfer: libusb's result and the bytes it delivered.
struct InReply
{
    int code;
    std::string bytes;
};

// Stands in for libusb: the list holds the boards, a handle is the board it opened, and every
// transfer is recorded.
class ScriptedUsb : public Connection_LibUSB
{
public:
    // Closing has to happen here, while the overrides below still apply. Once this destructor has
    // finished, virtual calls reach the base class versions, which would take the fake handle for
    // a real one.
    ~ScriptedUsb() override { Close(); }

    // Devices and handles are pointers to these elements, so the vector must not grow or be
    // reassigned while a handle is open.
    std::vector<FakeBoard> boards;
    bool removed = false;             // the open board has gone away
    std::deque<InReply> inReplies;    // empty: every IN transfer times out
    std::vector<int> outChunks;       // lengths of the OUT transfers
    std::vector<unsigned char> outEndpoints;
    // Counted from 0 by the size of outChunks, so clearing outChunks restarts the numbering. The
    // default of -1 matches no transfer.
    int shortOutAt = -1;              // the OUT transfer of this number moves one byte less
    // Opens minus closes, which includes handles opened only to read a serial number.
    int openHandles = 0;
    std::vector<int> claimedBoards;
    int detached = 0;

    // The handle points into the boards vector, so its distance from the first element is the
    // index.
    int boardIndex(libusb_device_handle *handle) const
    {
        return int(reinterpret_cast<const FakeBoard *>(handle) - boards.data());
    }

protected:
    ssize_t usbGetDeviceList(libusb_device ***list) override
    {
        entries.clear();
        for (FakeBoard &b : boards)
            entries.push_back(reinterpret_cast<libusb_device *>(&b));
        // libusb ends its device list with a null pointer that the returned count leaves out.
        entries.push_back(nullptr);
        *list = entries.data();
        return ssize_t(boards.size());
    }
    // Only the pointer list goes; the boards stay, so a handle opened from the list remains valid
    // after it is freed.
    void usbFreeDeviceList(libusb_device **) override { entries.clear(); }
    int usbGetDeviceDescriptor(libusb_device *device, libusb_device_descriptor *d) override
    {
        const FakeBoard &b = board(device);
        *d = {};
        d->idVendor = b.vendorId;
        d->idProduct = b.productId;
        // A string index of 0 says that the device has no serial number string. The 3 only has to
        // be nonzero, since the string call below ignores the index.
        d->iSerialNumber = b.serial ? 3 : 0;
        return 0;
    }
    uint8_t usbGetDeviceAddress(libusb_device *device) override { return board(device).address; }
    int usbOpen(libusb_device *device, libusb_device_handle **handle) override
    {
        ++openHandles;
        *handle = reinterpret_cast<libusb_device_handle *>(&board(device));
        return 0;
    }
    void usbClose(libusb_device_handle *) override { --openHandles; }
    int usbGetStringDescriptorAscii(libusb_device_handle *handle, uint8_t, unsigned char *data,
                                    int length) override
    {
        // Requires a board that has a serial number, as the optional is read without a check;
        // callers must go by iSerialNumber first.
        const std::string &s = *boards.at(size_t(boardIndex(handle))).serial;
        const int n = std::min(int(s.size()), length);
        std::copy(s.begin(), s.begin() + n, data);
        return n;
    }
    int usbKernelDriverActive(libusb_device_handle *handle, int) override
    {
        return boards.at(size_t(boardIndex(handle))).kernelDriver ? 1 : 0;
    }
    int usbDetachKernelDriver(libusb_device_handle *, int) override
    {
        // The board's kernelDriver flag stays set, so a later open finds the driver active again.
        ++detached;
        return 0;
    }
    int usbClaimInterface(libusb_device_handle *handle, int iface) override
    {
        EXPECT_EQ(iface, 0);
        // Refused before the claim is recorded, so claimedBoards holds successful claims only.
        if (boards.at(size_t(boardIndex(handle))).claimFails)
            return LIBUSB_ERROR_BUSY;
        claimedBoards.push_back(boardIndex(handle));
        return 0;
    }
    int usbReleaseInterface(libusb_device_handle *, int) override { return 0; }
    int usbBulkTransfer(libusb_device_handle *, unsigned char endpoint, unsigned char *data,
                        int length, int *transferred, unsigned int) override
    {
        *transferred = 0;
        // Tested before anything is recorded, so transfers to a removed board leave no trace in
        // outChunks or outEndpoints.
        if (removed)
            return LIBUSB_ERROR_NO_DEVICE;
        // The top bit of the endpoint address gives the direction: 0x01 is OUT, 0x82 is IN.
        if (!(endpoint & LIBUSB_ENDPOINT_IN)) {
            outEndpoints.push_back(endpoint);
            outChunks.push_back(length);
            *transferred = int(outChunks.size()) - 1 == shortOutAt ? length - 1 : length;
            return 0;
        }
        EXPECT_EQ(length, Connection_LibUSB::kReadSize);
        if (inReplies.empty())
            return LIBUSB_ERROR_TIMEOUT;
        // Copied, because pop_front destroys the element. The bytes are delivered whatever the
        // code is, which lets a reply be a time-out with data; they must fit in the reader's
        // buffer, as the copy is not bounded.
        const InReply reply = inReplies.front();
        inReplies.pop_front();
        std::copy(reply.bytes.begin(), reply.bytes.end(), data);
        *transferred = int(reply.bytes.size());
        return reply.code;
    }
    int usbControlTransfer(libusb_device_handle *, uint8_t, uint8_t, uint16_t, uint16_t,
                           unsigned char *, uint16_t length, unsigned int) override
    {
        // A successful control transfer returns the number of bytes moved, not 0.
        return removed ? LIBUSB_ERROR_NO_DEVICE : length;
    }

private:
    FakeBoard &board(libusb_device *device) { return *reinterpret_cast<FakeBoard *>(device); }
    std::vector<libusb_device *> entries;
};

FakeBoard boardAt(uint8_t address, std::optional<std::string> serial = std::nullopt)
{
    FakeBoard b;
    b.address = address;
    b.serial = std::move(serial);
    return b;
}

TEST(Connection_LibUSBBus, IdenticalBoardsAreListedByIndexAndBusAddress)
{
    ScriptedUsb usb;
    // Matches no pair but still takes index 0 on the bus, which is why the first listed board is
    // "<1|7>".
    FakeBoard other = boardAt(3);
    other.vendorId = 0x1d6b;
    usb.boards = {other, boardAt(7), boardAt(12)};
    usb.usbIds = {kPair};
    QStringList listed;
    ASSERT_TRUE(listLibusbDevices(&usb, listed));
    EXPECT_EQ(listed, QStringList({"<1|7>", "<2|12>"}));
    // A board matching two pairs is listed once for each.
    usb.usbIds = {kPair, 0x12345678u, kPair};
    listed.clear();
    ASSERT_TRUE(listLibusbDevices(&usb, listed));
    EXPECT_EQ(listed, QStringList({"<1|7>", "<1|7>", "<2|12>", "<2|12>"}));
    EXPECT_EQ(usb.openHandles, 0);
}

TEST(Connection_LibUSBBus, OpenPicksTheBoardTheSelectionNames)
{
    // Shares the serial number B2 with a matching board and comes before it, so a search by serial
    // number alone would stop at index 1 instead of 3.
    FakeBoard foreign = boardAt(2, std::string("B2"));
    foreign.productId = 999;
    // List order: a serial-less board, a foreign board, then A1 at 12, B2 at 7, B2 at 9.
    const std::vector<FakeBoard> bus = {boardAt(5), foreign, boardAt(12, std::string("A1")),
                                        boardAt(7, std::string("B2")), boardAt(9, std::string("B2"))};
    struct Case
    {
        const char *selected;
        int board; // -1: nothing opens
    };
    const Case cases[] = {
        {"", 0},        // the first board that matches a pair
        {"<3|12>", 2},  // the address counts, not the index in the list
        {"<0|9>", 4},
        {"<1|2>", -1},  // the board at address 2 has other ids
        {"<2|44>", -1},
        {"B2", 3},      // the first matching board with that serial number
        {"A1", 2},
        {"a1", -1},     // exact comparison
        {"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        ScriptedUsb usb;
        usb.boards = bus;
        // The first pair fits no board, so a match has to come from a later pair in the list.
        usb.usbIds = {0x11112222u, kPair};
        usb.selectedDevice = QString::fromLatin1(c.selected);
        usb.Open();
        EXPECT_EQ(usb.IsOpen(), c.board >= 0);
        if (c.board >= 0) {
            // Exactly one claim: boards opened just to read their serial number are not claimed.
            EXPECT_EQ(usb.claimedBoards, std::vector<int>{c.board});
            EXPECT_EQ(usb.openedVendorId, kVendor);
            EXPECT_EQ(usb.openedProductId, kProduct);
            EXPECT_EQ(usb.openHandles, 1); // the serial probes were closed again
        } else {
            EXPECT_EQ(usb.openHandles, 0);
            EXPECT_EQ(usb.openedVendorId, 0);
        }
        usb.Close();
        EXPECT_EQ(usb.openHandles, 0);
        EXPECT_EQ(usb.openedVendorId, 0);
    }
}

TEST(Connection_LibUSBBus, OpenDetachesTheKernelDriverAndGivesUpWhenTheClaimFails)
{
    ScriptedUsb usb;
    usb.usbIds = {kPair};
    usb.boards = {boardAt(4)};
    usb.boards[0].kernelDriver = true;
    EXPECT_TRUE(usb.OpenWait(0));
    // Checked before the second Open, which would meet the driver flag still set.
    EXPECT_EQ(usb.detached, 1);
    // Open again while open: the old handle is closed first.
    usb.Open();
    EXPECT_EQ(usb.openHandles, 1);

    ScriptedUsb busy;
    busy.usbIds = {kPair};
    busy.boards = {boardAt(4)};
    busy.boards[0].claimFails = true;
    testsupport::LogCapture log;
    busy.Open();
    EXPECT_FALSE(busy.IsOpen());
    EXPECT_EQ(busy.openHandles, 0);
    EXPECT_EQ(busy.openedVendorId, 0);
    // -6 is LIBUSB_ERROR_BUSY, the code the scripted claim returns.
    EXPECT_TRUE(log.contains(QStringLiteral("Claim interface returned failure: -6")));
}

class OpenBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        usb.usbIds = {kPair};
        usb.boards = {boardAt(12)};
        usb.Open();
        ASSERT_TRUE(usb.IsOpen());
    }
    ScriptedUsb usb;
    // Built before SetUp runs, so it also captures what Open logs.
    testsupport::LogCapture log;
};

TEST_F(OpenBoard, WritesGoOutInChunksOf4096)
{
    const QByteArray data(10000, 'x');
    EXPECT_EQ(usb.Write(data.constData(), int32_t(data.size())), 10000);
    EXPECT_EQ(usb.outChunks, (std::vector<int>{4096, 4096, 1808}));
    EXPECT_EQ(usb.outEndpoints, (std::vector<unsigned char>{0x01, 0x01, 0x01}));

    // A short chunk ends the write; only the whole chunks before it count.
    usb.outChunks.clear();
    // The second chunk moves 4095 of its 4096 bytes, so the write returns 4096 for the first chunk
    // and never sends the remaining 1808.
    usb.shortOutAt = 1;
    EXPECT_EQ(usb.Write(data.constData(), int32_t(data.size())), 4096);
    EXPECT_EQ(usb.outChunks, (std::vector<int>{4096, 4096}));
    EXPECT_EQ(usb.Write(data.constData(), 0), 0);
}

TEST_F(OpenBoard, ReadsAppendWhatArrivedAndATimeOutIsFalse)
{
    QByteArray buffer("kept");
    EXPECT_FALSE(usb.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));
    EXPECT_TRUE(log.contains(QString::fromLatin1(kTimeoutText)));

    // Each Read below takes one reply: "ok" with its line end, then nothing, then a time-out that
    // still brought four bytes.
    usb.inReplies = {{0, "ok\r\n"}, {0, ""}, {LIBUSB_ERROR_TIMEOUT, "late"}};
    EXPECT_TRUE(usb.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("keptok\r\n"));
    // A transfer of no bytes is no reply.
    EXPECT_FALSE(usb.Read(buffer));
    // Packets that came in before a time-out are kept.
    EXPECT_TRUE(usb.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("keptok\r\nlate"));
    // Still an IN address, so the read reaches the reply queue, which is now empty and gives a
    // time-out.
    usb.inEndpoint = 0x82;
    EXPECT_FALSE(usb.Read(buffer));
}

TEST_F(OpenBoard, ARemovedBoardStaysOpenWhileEveryTransferFails)
{
    unsigned char setup[2] = {1, 2};
    EXPECT_TRUE(usb.controlTransfer(0x40, 9, 1, 0, setup, 2));
    usb.removed = true;
    // Drops earlier messages so that the count of three below covers just the failed write, read
    // and control transfer, one message each.
    log.clear();
    EXPECT_EQ(usb.Write("abc", 3), 0);
    QByteArray buffer;
    EXPECT_FALSE(usb.Read(buffer));
    EXPECT_FALSE(usb.controlTransfer(0x40, 9, 1, 0, setup, 2));
    EXPECT_TRUE(usb.IsOpen());
    EXPECT_EQ(log.messages().filter(QString::fromLatin1(kNoDeviceText)).size(), 3);
    usb.Disconnect();
    EXPECT_FALSE(usb.IsOpen());
    EXPECT_FALSE(usb.controlTransfer(0x40, 9, 1, 0, setup, 2));
}

TEST(Connection_LibUSBError, TheCodeAndLibusbsTextGoOnTwoLines)
{
    testsupport::LogCapture log;
    logLibusbError("Port open returned failure:", LIBUSB_ERROR_ACCESS);
    ASSERT_EQ(log.messages().size(), 2);
    EXPECT_EQ(log.messages().at(0), QStringLiteral("Port open returned failure: -3"));
    // Only the start is compared, as libusb's text goes on after these words.
    EXPECT_TRUE(log.messages().at(1).startsWith(QStringLiteral("  Access denied")));
}

} // namespace
