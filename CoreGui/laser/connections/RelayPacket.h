#pragma once
// One packet on the link to the bridge, and its frame: a type byte, the payload length as a
// big-endian 16-bit number, then the payload.

#include <QByteArray>

#include <cstdint>

struct RelayPacket
{
    uint8_t type = 0;
    QByteArray payload;
};

constexpr int32_t kRelayHeaderSize = 3;
constexpr int32_t kRelayMaxPayload = 0xFFFF;

// The frame of `packet`, sized to its payload; empty when the payload is longer than the
// length field can say.
QByteArray relayFrame(const RelayPacket &packet);
