// Protocol-7 offline program and flash: the list commands that exist only in offline programs,
// and the serial-flash sector erase and page write.

#include "executor/Executor7.h"

#include "ImmediateExchange.h"
#include "OfflineFlash.h"

#include "executor/GvcCmd.h"

#include "transfer/Transfer.h"

#include <cstring>

using namespace offlineflash;

namespace {

constexpr std::uint16_t kMarkInportCmd = 0x0290;
constexpr std::uint16_t kBlockCmd = 0x0291;
constexpr std::uint16_t kSramBackCmd = 0x0292;
constexpr std::uint16_t kStopIoCmd = 0x0293;
constexpr std::uint16_t kWarnIoCmd = 0x0294;
constexpr std::uint16_t kRamSizeCmd = 0xAAA2;
constexpr std::uint16_t kEraseCmd = 0xAAA4;
constexpr std::uint16_t kPageCmd = 0xAAA0;

GvcCmd *shortPacket(std::uint16_t code, std::uint16_t total)
{
    auto *cmd = new GvcCmd(code, false);
    cmd->resize(static_cast<std::uint16_t>(total - GvcCmd::kShortHeaderLength), true);
    return cmd;
}

} // namespace

bool Executor7::getOfflineRamSize(unsigned &size)
{
    GvcCmd cmd(kRamSizeCmd, true);
    ImmediateReply reply;
    if (!answeredImmediate(m_transfer, cmd, reply))
        return false;
    size = (static_cast<unsigned>(reply.bytes[4]) << 24) | (static_cast<unsigned>(reply.bytes[5]) << 16) |
           (static_cast<unsigned>(reply.bytes[6]) << 8) | reply.bytes[7];
    return true;
}

void Executor7::sendOfflineParam(std::vector<OfflineParam> params)
{
    const std::vector<OfflineParam> entries = eightEntries(params);
    for (unsigned k = 0; k < kDocuments / 2; ++k) {
        GvcCmd *cmd = shortPacket(static_cast<std::uint16_t>(kParamCmd + k), 20);
        std::uint8_t *p = cmd->data();
        for (int i = 0; i < 2; ++i) {
            const OfflineParam &e = entries[2 * k + i];
            putLe32(p + 4 + 8 * i, e.param);
            putBe(p + 8 + 8 * i, e.startAddr / 2, 4);
        }
        queueAxisPacket(cmd);
    }
    unsigned size = 0;
    getOfflineCmdSize(size);
    m_offlineCmdBytes = size;
}

void Executor7::sendOfflineBlock(std::uint16_t a, unsigned b, bool c)
{
    GvcCmd *cmd = shortPacket(kBlockCmd, 12);
    putLe32(cmd->data() + 4, b);
    putBe(cmd->data() + 8, a, 2);
    cmd->data()[10] = c ? 1 : 0;
    queueAxisPacket(cmd);
}

void Executor7::sendOfflineStopIo(unsigned a, unsigned b)
{
    GvcCmd *cmd = shortPacket(kStopIoCmd, 12);
    putLe32(cmd->data() + 4, a);
    putLe32(cmd->data() + 8, b);
    queueAxisPacket(cmd);
}

void Executor7::sendOfflineWarnIo(unsigned a, unsigned b, unsigned c, unsigned d)
{
    GvcCmd *cmd = shortPacket(kWarnIoCmd, 20);
    putLe32(cmd->data() + 4, a);
    putLe32(cmd->data() + 8, b);
    putLe32(cmd->data() + 12, c);
    putLe32(cmd->data() + 16, d);
    queueAxisPacket(cmd);
}

void Executor7::sendMarkInport(unsigned a, unsigned b, std::uint16_t c, bool d)
{
    GvcCmd *cmd = shortPacket(kMarkInportCmd, 16);
    putLe32(cmd->data() + 4, a);
    putLe32(cmd->data() + 8, b);
    putBe(cmd->data() + 12, c, 2);
    cmd->data()[14] = d ? 1 : 0;
    queueAxisPacket(cmd);
}

void Executor7::sendSramBack()
{
    GvcCmd *cmd = shortPacket(kSramBackCmd, 8);
    putBe(cmd->data() + 4, m_offlineCmdBytes / 2, 4);
    queueAxisPacket(cmd);
}

bool Executor7::setOfflineClearFile(unsigned address)
{
    if (!sectorAddressOk(address))
        return false;
    GvcCmd cmd(kEraseCmd, true);
    cmd.data()[4] = kSectorErase;
    putBe(cmd.data() + 5, address, 3);
    ImmediateReply reply;
    return answeredImmediate(m_transfer, cmd, reply);
}

void Executor7::modifyOfflineAddr(GvcCmd *cmd, std::vector<unsigned> table)
{
    if (cmd == nullptr || table.size() != kDocuments)
        return;
    const unsigned k = static_cast<unsigned>(cmd->code() - kParamCmd);
    if (cmd->code() < kParamCmd || k >= kDocuments / 2 || cmd->length() < 20)
        return;
    putBe(cmd->data() + 8, table[2 * k] / 2, 4);
    putBe(cmd->data() + 16, table[2 * k + 1] / 2, 4);
}

bool Executor7::setOfflineWriteOnePage(std::uint16_t pages, std::uint16_t page, unsigned address, unsigned char *data,
                                       std::uint16_t length)
{
    if (!pageOk(address, length) || data == nullptr || m_transfer == nullptr)
        return false;
    GvcCmd cmd(kPageCmd, false);
    cmd.resize(static_cast<std::uint16_t>(length + 4), false);
    putBe(cmd.data() + 4, pages, 2);
    putBe(cmd.data() + 6, page, 2);
    std::memcpy(cmd.data() + 8, data, length);
    if (!waitForEnoughCache(kPageRoom))
        return false;
    unsigned char reply[ImmediateReply::kCapacity] = {};
    int replyLength = ImmediateReply::kCapacity;
    return m_transfer->writeAndReadCmd(cmd.data(), cmd.length(), reply, replyLength, false);
}

bool Executor7::getOfflineCmdSize(unsigned &size)
{
    size = m_offlineCmdList.totalLength();
    return true;
}
