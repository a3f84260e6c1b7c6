#pragma once

// The immediate exchange of the laser and marking commands: one packet alone on the command
// channel, answered at once. The packet is deleted after the exchange.

#include "executor/GvcCmd.h"

#include "transfer/Transfer.h"

#include <memory>

namespace executor_exchange {

inline constexpr int kReplySize = 256;
// Reply byte 2 of a protocol-7 board: 0 when it did what was asked.
inline constexpr int kStatusByte = 2;

// The exchange succeeded (the board echoed the command's code); reply holds kReplySize bytes.
inline bool exchangeNow(Transfer *transfer, std::unique_ptr<GvcCmd> cmd, unsigned char *reply)
{
    if (transfer == nullptr)
        return false;
    int replyLength = kReplySize;
    return transfer->writeAndReadCmd(cmd->data(), cmd->length(), reply, replyLength, true);
}

inline bool exchangeNow(Transfer *transfer, std::unique_ptr<GvcCmd> cmd)
{
    unsigned char reply[kReplySize] = {};
    return exchangeNow(transfer, std::move(cmd), reply);
}

// The exchange succeeded and the board reported no error.
inline bool answeredNow(Transfer *transfer, std::unique_ptr<GvcCmd> cmd, unsigned char *reply)
{
    return exchangeNow(transfer, std::move(cmd), reply) && reply[kStatusByte] == 0;
}

inline bool answeredNow(Transfer *transfer, std::unique_ptr<GvcCmd> cmd)
{
    unsigned char reply[kReplySize] = {};
    return answeredNow(transfer, std::move(cmd), reply);
}

inline std::unique_ptr<GvcCmd> longPacket(std::uint16_t code)
{
    return std::make_unique<GvcCmd>(code, true);
}

} // namespace executor_exchange
