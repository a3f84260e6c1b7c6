// The virtual operations of the frame and the transport sit in a fixed order: the board
// driver and the flat interface call them through the table of a library built apart from
// theirs. Under the Itanium C++ ABI a pointer to a virtual member holds 1 + its byte offset in
// the table, and the destructor takes the first two entries.
#include "transfer/Transfer.h"
#include "transfer/TransferPackage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

template <typename Member> std::ptrdiff_t slotOf(Member member)
{
    static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t raw = 0;
    std::memcpy(&raw, &member, sizeof raw);
    // Entries 0 and 1 are the two destructors; the table's slot 0 stands for both.
    return (raw - 1) / static_cast<std::ptrdiff_t>(sizeof(void *)) - 1;
}

// Reaches the protected slots of both classes.
struct FrameProbe : TransferPackage
{
    static std::ptrdiff_t initSlot() { return slotOf(static_cast<void (TransferPackage::*)()>(&FrameProbe::init)); }
};

struct TransferProbe : Transfer
{
    static std::vector<std::ptrdiff_t> protectedSlots()
    {
        return {slotOf(&TransferProbe::readPortCore), slotOf(&TransferProbe::writePortCore),
                slotOf(&TransferProbe::setDevPath), slotOf(&TransferProbe::getSeqCmd),
                slotOf(&TransferProbe::getSeqData)};
    }
};

} // namespace

TEST(TransferSlotOrder, FrameOperationsKeepTheirSlots)
{
    using P = TransferPackage;
    const std::vector<std::ptrdiff_t> slots = {
        slotOf(&P::isHeaderOK),
        slotOf(&P::isPackageOK),
        slotOf(&P::isPackageLenOK),
        slotOf(static_cast<bool (P::*)(const void *, std::size_t, std::size_t)>(&P::setData)),
        slotOf(static_cast<bool (P::*)(const void *, std::size_t)>(&P::setData)),
        slotOf(static_cast<bool (P::*)(void *, std::size_t, std::size_t) const>(&P::getData)),
        slotOf(static_cast<bool (P::*)(void *, std::size_t) const>(&P::getData)),
        FrameProbe::initSlot(),
        slotOf(static_cast<bool (P::*)(const unsigned char *, int, bool)>(&P::init)),
        slotOf(&P::incCapacity),
        slotOf(&P::setCapacity),
        slotOf(static_cast<char *(P::*)() const>(&P::getDataPtr)),
        slotOf(static_cast<char *(P::*)()>(&P::getDataPtr)),
    };
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(i + 1)) << "operation " << i + 1;
}

TEST(TransferSlotOrder, TransportOperationsKeepTheirSlots)
{
    using T = Transfer;
    std::vector<std::ptrdiff_t> slots = {
        slotOf(&T::isOpen),           slotOf(&T::openDev),          slotOf(&T::closeDev),
        slotOf(&T::readPort),         slotOf(&T::writeData),        slotOf(&T::writeCmd),
        slotOf(&T::setLogData),       slotOf(&T::setVirtual),       slotOf(&T::isVirtual),
        slotOf(&T::writeAndReadCmd),  slotOf(&T::writeAndReadData), slotOf(&T::getDevPath),
        slotOf(&T::getTransferType),  slotOf(&T::getUsbSpeedType),  slotOf(&T::isTypeUSB),
        slotOf(&T::isTypeUDP),        slotOf(&T::isTypeTCP),        slotOf(&T::isHeadTail),
        slotOf(&T::isEnlarge),        slotOf(&T::setHeadTail),
    };
    for (std::ptrdiff_t s : TransferProbe::protectedSlots())
        slots.push_back(s);
    ASSERT_EQ(slots.size(), 25u);
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(i + 1)) << "operation " << i + 1;
}
