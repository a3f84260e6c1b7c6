/*
 * Gathers a header, then its payload, in the same buffer; expectedLength tells which of the two is
 * under way.
 */
#include "laser/connections/RelayFrameDecoder.h"

int32_t RelayFrameDecoder::wanted() const
{
    const int32_t goal = expectedLength > 0 ? expectedLength : kRelayHeaderSize;
    return goal - int32_t(pending.size());
}

bool RelayFrameDecoder::feed(const char *data, int32_t length, RelayPacket &packet)
{
    if (!data || length <= 0)
        return false;
    if (length > wanted())
        length = wanted();
    pending.append(data, length);
    if (expectedLength == 0) {
        if (pending.size() < kRelayHeaderSize)
            return false;
        // Through uint8_t, since a signed char would turn 0xFF into -1. Length bytes 1 and 4 give
        // 260; a length of 0 leaves the decoder waiting for a header.
        const auto byte = [this](int i) { return int32_t(uint8_t(pending[i])); };
        packetType = uint8_t(byte(0));
        expectedLength = byte(1) * 256 + byte(2);
        pending.clear();
        return false;
    }
    if (pending.size() < expectedLength)
        return false;
    packet.type = packetType;
    packet.payload = pending;
    pending.clear();
    expectedLength = 0;
    return true;
}

void RelayFrameDecoder::reset()
{
    pending.clear();
    expectedLength = 0;
    packetType = 0;
}
