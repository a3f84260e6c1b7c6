/*
 * Builds a frame in one buffer reserved at its full size.
 */
#include "laser/connections/RelayPacket.h"

QByteArray relayFrame(const RelayPacket &packet)
{
    const qsizetype n = packet.payload.size();
    if (n > kRelayMaxPayload)
        return QByteArray();
    QByteArray frame;
    frame.reserve(kRelayHeaderSize + n);
    frame.append(char(packet.type));
    // High byte first: 300 bytes give 0x01, then 0x2C.
    frame.append(char((n >> 8) & 0xFF));
    frame.append(char(n & 0xFF));
    frame.append(packet.payload);
    return frame;
}
