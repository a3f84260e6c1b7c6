// Protocol-5 offline program and flash: the list commands that exist only in offline programs,
// the re-mark bracket, and the serial-flash sector erase and page write.

#include "executor/Executor5.h"

#include "ImmediateExchange.h"
#include "OfflineFlash.h"

#include "executor/GvcCmd.h"

#include "transfer/Transfer.h"

#include <cstring>
#include <memory>

using namespace offlineflash;

namespace {

constexpr std::uint16_t kMarkInportCmd = 0x2F90;
constexpr std::uint16_t kBlockCmd = 0x2F91;
constexpr std::uint16_t kSramBackCmd = 0x2F92;
constexpr std::uint16_t kEraseCmd = 0x0115;
constexpr std::uint16_t kPageCmd = 0x0113;
constexpr unsigned kShortCmdBytes = 12;
constexpr unsigned kLongCmdBytes = 16;
constexpr unsigned kOfflineRam = 0x100000;

} // namespace

bool Executor5::getOfflineRamSize(unsigned &size)
{
    // Answered from a constant, 1,048,576, with no exchange, so it needs no transfer.
    size = kOfflineRam;
    return true;
}

// Packs the entries two to a packet under consecutive codes from kParamCmd. Each entry takes four
// bytes: param at byte 2 or 6, then half its start address in three bytes, so 0x1000 goes out as
// 0x0800. modifyOfflineAddr rewrites those same address bytes and relies on this layout.
void Executor5::sendOfflineParam(std::vector<OfflineParam> params)
{
    const std::vector<OfflineParam> entries = eightEntries(params);
    for (unsigned k = 0; k < kDocuments / 2; ++k) {
        auto *cmd = new GvcCmd(static_cast<std::uint16_t>(kParamCmd + k), true);
        std::uint8_t *p = cmd->data();
        for (int i = 0; i < 2; ++i) {
            const OfflineParam &e = entries[2 * k + i];
            p[2 + 4 * i] = static_cast<std::uint8_t>(e.param);
            putBe(p + 3 + 4 * i, e.startAddr / 2, 3);
        }
        queueAxisPacket(cmd);
    }
    // Measured after the packets above are queued, because sendSramBack later sends this stored
    // size rather than counting the list again.
    unsigned size = 0;
    getOfflineCmdSize(size);
    m_offlineCmdBytes = size;
}

void Executor5::sendOfflineBlock(std::uint16_t a, unsigned b, bool c)
{
    auto *cmd = new GvcCmd(kBlockCmd, true);
    putBe(cmd->data() + 2, a, 2);
    cmd->data()[4] = static_cast<std::uint8_t>(b);
    cmd->data()[5] = c ? 1 : 0;
    queueAxisPacket(cmd);
}

void Executor5::sendMarkInport(unsigned a, unsigned b, std::uint16_t c, bool d)
{
    auto *cmd = new GvcCmd(kMarkInportCmd, true);
    std::uint8_t *p = cmd->data();
    putBe(p + 2, a & 0xFFFF, 2);
    putBe(p + 4, b & 0xFFFF, 2);
    putBe(p + 6, c, 2);
    p[8] = d ? 1 : 0;
    queueAxisPacket(cmd);
}

void Executor5::sendSramBack()
{
    auto *cmd = new GvcCmd(kSramBackCmd, true);
    // Uses the size sendOfflineParam stored, halved: 160 bytes are sent as 80.
    putBe(cmd->data() + 3, m_offlineCmdBytes / 2, 3);
    queueAxisPacket(cmd);
}

bool Executor5::sendReMarkStart()
{
    // A board without bReMark gets no bracket; this counts as success and m_bReMark stays as it
    // was.
    if (!m_devInfo.sysInfo.bReMark)
        return true;
    queueAxisPacket(new GvcCmd(kMarkInportCmd, true));
    exeCurCmd(true);
    m_bReMark = true;
    return true;
}

bool Executor5::sendReMarkEnd()
{
    if (!m_devInfo.sysInfo.bReMark)
        return true;
    queueAxisPacket(new GvcCmd(kSramBackCmd, true));
    exeCurCmd(true);
    m_bReMark = false;
    return true;
}

bool Executor5::setOfflineClearFile(unsigned address)
{
    if (!sectorAddressOk(address))
        return false;
    GvcCmd cmd(kEraseCmd, true);
    cmd.data()[2] = kSectorErase;
    putBe(cmd.data() + 3, address, 3);
    ImmediateReply reply;
    return exchangeImmediate(m_transfer, cmd, reply);
}

void Executor5::modifyOfflineAddr(GvcCmd *cmd, std::vector<unsigned> table)
{
    // A packet that is not one of the parameter packets, or a table of the wrong size, is left
    // unchanged without a report.
    if (cmd == nullptr || table.size() != kDocuments)
        return;
    // Packet k owns table entries 2k and 2k + 1: code kParamCmd + 1 takes entries 2 and 3. The
    // length test must precede the writes, which reach byte 9.
    const unsigned k = static_cast<unsigned>(cmd->code() - kParamCmd);
    if (cmd->code() < kParamCmd || k >= kDocuments / 2 || cmd->length() < GvcCmd::kLongFormLength)
        return;
    putBe(cmd->data() + 3, table[2 * k] / 2, 3);
    putBe(cmd->data() + 7, table[2 * k + 1] / 2, 3);
}

bool Executor5::setOfflineWriteOnePage(std::uint16_t pages, std::uint16_t page, unsigned address, unsigned char *data,
                                       std::uint16_t length)
{
    (void)pages;
    (void)page;
    if (!pageOk(address, length) || data == nullptr || m_transfer == nullptr)
        return false;
    GvcCmd cmd(kPageCmd, false);
    // resize counts the bytes after the 4-byte header, so length + 8 leaves 12 bytes ahead of the
    // data: a 256-byte page makes a 268-byte packet.
    cmd.resize(static_cast<std::uint16_t>(length + 8), false);
    cmd.data()[2] = kPageProgram;
    putBe(cmd.data() + 3, address, 3);
    std::memcpy(cmd.data() + 12, data, length);
    if (!waitForEnoughCache(kPageRoom))
        return false;
    unsigned char reply[ImmediateReply::kCapacity] = {};
    int replyLength = ImmediateReply::kCapacity;
    return m_transfer->writeAndReadCmd(cmd.data(), cmd.length(), reply, replyLength, false);
}

bool Executor5::getOfflineCmdSize(unsigned &size)
{
    // Every listed command counts at one fixed size whatever its own length: ten commands give 120
    // bytes, or 160 with bLongOfflineCmd.
    const unsigned perCmd = m_devInfo.sysInfo.bLongOfflineCmd ? kLongCmdBytes : kShortCmdBytes;
    size = static_cast<unsigned>(m_offlineCmdList.count()) * perCmd;
    return true;
}
