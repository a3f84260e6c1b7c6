// The FTDI kind: once against the real D2XX stand-in on a machine without devices, then over
// scripted D2XX calls, where the device choice and the reads can be watched.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection_CDM.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The vendor sits in the upper 16 bits and the product in the lower. A spec writes the same pair
// in decimal with the product first: 0x6001 is 24577 and 0x0403 is 1027, hence "24577:1027".
constexpr uint32_t kFtdiPair = (0x0403u << 16) | 0x6001u;

TEST(Connection_CDMReal, WithoutDevicesNothingIsFoundOrOpened)
{
    registerConnectionKinds();
    std::unique_ptr<Connection> made = createConnection(ConnectionKindId::CDM, false);
    auto *cdm = dynamic_cast<Connection_CDM *>(made.get());
    ASSERT_NE(cdm, nullptr);
    EXPECT_EQ(cdm->GetType(), 1);
    EXPECT_TRUE(listFtdiDevices().isEmpty());
    cdm->setDeviceSpec(QStringLiteral("24577:1027,42151:1317"));
    EXPECT_FALSE(cdm->IsAvailable());
    EXPECT_FALSE(cdm->OpenWait(1000));
    EXPECT_FALSE(cdm->IsOpen());
    // On a connection that is not open, a write reports 0 bytes, and both reads answer false
    // without touching the buffer.
    EXPECT_EQ(cdm->Write("x", 1), 0);
    QByteArray buffer("kept");
    EXPECT_FALSE(cdm->Read(buffer));
    EXPECT_FALSE(cdm->ReadLine(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));
}

TEST(Connection_CDMSpec, PairsAreDecimalWithExactlyTwoParts)
{
    struct Case
    {
        const char *spec;
        std::vector<uint32_t> ids;
        const char *name;
    };
    const Case cases[] = {
        {"24577:1027", {kFtdiPair}, "before"},
        {"24577:1027,42151:1317", {kFtdiPair, (1317u << 16) | 42151u}, "before"},
        {"24577:1027:9,0x6001:1027,24577:0x403", {}, "before"},
        {",24577:1027,", {kFtdiPair}, "before"},
        {"A600XYZ", {}, "A600XYZ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spec);
        Connection_CDM cdm;
        // Seeded with values that no row contains, so the checks show what setDeviceSpec replaces.
        // The old ids are gone in each row, even when no part is a valid pair, while the name
        // changes only for the spec without a colon.
        cdm.usbIds = {7u};
        cdm.deviceName = QStringLiteral("before");
        cdm.setDeviceSpec(QString::fromLatin1(c.spec));
        EXPECT_EQ(std::vector<uint32_t>(cdm.usbIds.begin(), cdm.usbIds.end()), c.ids);
        EXPECT_EQ(cdm.deviceName, QString::fromLatin1(c.name));
    }
}

// One row of the scripted device list. With detailFails set, the chip still counts in the list,
// but asking for its details gives an error.
struct FakeChip
{
    uint32_t id;
    std::string serial;
    bool detailFails = false;
};

// Scripted D2XX calls: a device list, and one open chip whose received bytes the test sets.
class ScriptedFtdi : public Connection_CDM
{
public:
    // Closed here, while the overrides still exist: once this destructor has finished, a virtual
    // call from the base class would no longer reach ftClose below.
    ~ScriptedFtdi() override { Close(); }

    std::vector<FakeChip> chips;
    int listsBuilt = 0;
    // The list index of the open chip, or -1 while none is open.
    int openedIndex = -1;
    bool openFails = false;
    QByteArray received;
    FT_STATUS readStatus = FT_OK;
    FT_STATUS writeStatus = FT_OK;
    QByteArray written;

protected:
    FT_STATUS ftCreateDeviceInfoList(DWORD *count) override
    {
        ++listsBuilt;
        *count = DWORD(chips.size());
        return FT_OK;
    }
    FT_STATUS ftGetDeviceInfoDetail(DWORD index, DWORD *, DWORD *, DWORD *id, DWORD *,
                                    char *serialNumber, char *, FT_HANDLE *) override
    {
        const FakeChip &chip = chips.at(index);
        if (chip.detailFails)
            return FT_DEVICE_NOT_FOUND;
        *id = chip.id;
        std::strncpy(serialNumber, chip.serial.c_str(), kFtSerialNumberSize - 1);
        return FT_OK;
    }
    // The object itself serves as a non-null handle. The other scripted calls ignore it, since at
    // most one chip is open at a time.
    FT_STATUS ftOpen(int index, FT_HANDLE *handle) override
    {
        if (openFails)
            return FT_DEVICE_NOT_OPENED;
        openedIndex = index;
        *handle = this;
        return FT_OK;
    }
    FT_STATUS ftClose(FT_HANDLE) override
    {
        openedIndex = -1;
        return FT_OK;
    }
    // The count is zeroed before the status is looked at, so a failed write reports no bytes and
    // leaves written as it was.
    FT_STATUS ftWrite(FT_HANDLE, const void *data, DWORD length, DWORD *count) override
    {
        *count = 0;
        if (writeStatus != FT_OK)
            return writeStatus;
        written.append(static_cast<const char *>(data), qsizetype(length));
        *count = length;
        return FT_OK;
    }
    // Succeeds even when readStatus is an error, so a test can have bytes announced as waiting and
    // then see the read itself fail.
    FT_STATUS ftGetQueueStatus(FT_HANDLE, DWORD *count) override
    {
        *count = DWORD(received.size());
        return FT_OK;
    }
    // Hands out at most length bytes and removes them from received, so whatever does not fit
    // stays for the next call.
    FT_STATUS ftRead(FT_HANDLE, void *buffer, DWORD length, DWORD *returned) override
    {
        *returned = 0;
        if (readStatus != FT_OK)
            return readStatus;
        const DWORD n = std::min(length, DWORD(received.size()));
        std::memcpy(buffer, received.constData(), n);
        received.remove(0, qsizetype(n));
        *returned = n;
        return FT_OK;
    }
};

TEST(Connection_CDMChoice, ThePairOrTheSerialNumberPicksTheDevice)
{
    const std::vector<FakeChip> chips = {
        {(0x1234u << 16) | 0x5678u, "X1"},
        {kFtdiPair, "Y", true}, // its details cannot be read
        {kFtdiPair, "A"},
        {kFtdiPair, "B"},
        {(0x0403u << 16) | 0x6015u, "S9"},
    };
    struct Case
    {
        const char *spec;
        int index; // -1: nothing opens
    };
    // The pair opens index 2, not 1, because the chip at 1 has the same pair but unreadable
    // details. Serial numbers are compared with their case, so "s9" does not find "S9", and an
    // empty spec finds nothing.
    const Case cases[] = {
        {"24577:1027", 2},
        {"S9", 4},
        {"X1", 0},
        {"B", 3},
        {"s9", -1},
        {"24578:1027", -1},
        {"", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spec);
        ScriptedFtdi cdm;
        cdm.chips = chips;
        cdm.setDeviceSpec(QString::fromLatin1(c.spec));
        EXPECT_EQ(cdm.IsAvailable(), c.index >= 0);
        // The long time-out would stall the test in each row with -1 if OpenWait sat it out.
        EXPECT_EQ(cdm.OpenWait(60000), c.index >= 0);
        EXPECT_EQ(cdm.openedIndex, c.index);
    }
    // A pair matches before a serial number further down the list.
    ScriptedFtdi both;
    both.chips = chips;
    both.usbIds = {kFtdiPair};
    both.deviceName = QStringLiteral("X1");
    both.Open();
    // The place in the list decides, not the kind of match: X1 is at 0, ahead of the first
    // readable chip with the pair, at 2.
    EXPECT_EQ(both.openedIndex, 0);
    both.deviceName = QStringLiteral("S9");
    both.Open();
    // S9 is at 4, so this time the pair at 2 is met first.
    EXPECT_EQ(both.openedIndex, 2);

    ScriptedFtdi refused;
    refused.chips = chips;
    refused.openFails = true;
    refused.setDeviceSpec(QStringLiteral("24577:1027"));
    // The chip is found, but ftOpen refuses it, and that has to come out as a failed open.
    EXPECT_FALSE(refused.OpenWait(0));
}

class OpenChip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cdm.chips = {{kFtdiPair, "A"}};
        cdm.setDeviceSpec(QStringLiteral("24577:1027"));
        cdm.received.clear();
        ASSERT_TRUE(cdm.OpenWait(5000));
        // The time-out is not waited for: one search, no retries.
        EXPECT_EQ(cdm.listsBuilt, 1);
    }
    ScriptedFtdi cdm;
    testsupport::LogCapture log;
};

TEST_F(OpenChip, ReadTakesWhatIsWaitingAndNothingLeavesTheBuffer)
{
    QByteArray buffer("kept");
    EXPECT_FALSE(cdm.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));
    cdm.received = QByteArray("ok\r\n");
    EXPECT_TRUE(cdm.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("keptok\r\n"));
    EXPECT_TRUE(cdm.received.isEmpty());
}

TEST_F(OpenChip, AFailedTransferIsLoggedAndNotTakenForData)
{
    cdm.received = QByteArray("lost?");
    cdm.readStatus = FT_IO_ERROR;
    QByteArray buffer("kept");
    EXPECT_FALSE(cdm.Read(buffer));
    EXPECT_EQ(buffer, QByteArray("kept"));
    // FT_IO_ERROR has the value 4. The five bytes were announced by the queue status, so the
    // failure comes from the read call itself.
    EXPECT_TRUE(log.contains(QStringLiteral("FTErr read: 4")));

    EXPECT_EQ(cdm.Write("G0", 2), 2);
    EXPECT_EQ(cdm.written, QByteArray("G0"));
    cdm.writeStatus = FT_IO_ERROR;
    EXPECT_EQ(cdm.Write("G1", 2), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("FTErr write: 4")));
    // A failed transfer in either direction does not close the connection; that takes the Shutdown
    // below, whose ftClose sets openedIndex back to -1.
    EXPECT_TRUE(cdm.IsOpen());
    cdm.Shutdown();
    EXPECT_FALSE(cdm.IsOpen());
    EXPECT_EQ(cdm.openedIndex, -1);
}

} // namespace
