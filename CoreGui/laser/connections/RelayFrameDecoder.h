#pragma once
// Cuts the byte stream from the bridge into packets. It is fed whatever the socket gives and
// asks for no more than the rest of the current header or payload, so bytes of the next frame
// stay in the socket. A frame with an empty payload is dropped.

#include "laser/connections/RelayPacket.h"

#include <QByteArray>

#include <cstdint>

class RelayFrameDecoder
{
public:
    // Bytes still missing from the header or payload being gathered (always > 0).
    int32_t wanted() const;
    // Takes at most wanted() bytes; true when they complete a packet, stored in `packet`.
    bool feed(const char *data, int32_t length, RelayPacket &packet);
    void reset();

private:
    QByteArray pending;
    int32_t expectedLength = 0; // 0 while a header is being read
    uint8_t packetType = 0;
};
