#pragma once

// One immediate board command: the packet sent alone over the transport's command channel and
// its reply read into a zeroed 256-byte buffer, the echoed command code checked. A command is
// answered when the exchange went through and, on protocol-7 boards, the reply's status byte
// (byte 2) is 0. Every immediate command of the executor goes through here.

#include <cstdint>

class GvcCmd;
class Transfer;

struct ImmediateReply
{
    static constexpr int kCapacity = 256;
    unsigned char bytes[kCapacity] = {};
    int length = kCapacity;
};

// The transport's success alone.
bool exchangeImmediate(Transfer *transfer, GvcCmd &cmd, ImmediateReply &reply);
// The transport's success and a status byte of 0.
bool answeredImmediate(Transfer *transfer, GvcCmd &cmd, ImmediateReply &reply);
