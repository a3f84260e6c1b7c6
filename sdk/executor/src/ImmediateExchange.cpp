/*
 * Sends one command and judges its reply, the stricter test being built on the plain exchange.
 */
#include "ImmediateExchange.h"

#include "executor/GvcCmd.h"

#include "transfer/Transfer.h"

namespace {

constexpr int kStatusByte = 2;

} // namespace

bool exchangeImmediate(Transfer *transfer, GvcCmd &cmd, ImmediateReply &reply)
{
    if (transfer == nullptr)
        return false;
    // Also puts length back to 256, so a reply object can be used again.
    reply = ImmediateReply();
    return transfer->writeAndReadCmd(cmd.data(), cmd.length(), reply.bytes, reply.length, true);
}

bool answeredImmediate(Transfer *transfer, GvcCmd &cmd, ImmediateReply &reply)
{
    return exchangeImmediate(transfer, cmd, reply) && reply.bytes[kStatusByte] == 0;
}
