// The protocol-7 board's direct orders: firmware mode, run control, offline and online, the
// command buffer, the mark counter, LED, input filter and outputs. Outputs are 32 bits, bit n
// for output n, sent least significant byte first.
#include "executor/Executor7.h"

#include "BoardReply.h"
#include "ImmediateExchange.h"

#include "executor/GvcCmd.h"

#include "param/io/IOParam.h"

#include <cmath>

namespace {

constexpr std::uint16_t kModeCmd = 0xFFF1;
constexpr std::uint16_t kBootModeCmd = 0xFFF2;
constexpr std::uint16_t kAppModeCmd = 0xFFF3;
constexpr std::uint16_t kRunControlCmd = 0xAA10;
constexpr std::uint16_t kPauseCmd = 0xAA2C;
constexpr std::uint16_t kOfflineCmd = 0xAAA6;
constexpr std::uint16_t kClearCacheCmd = 0xAA18;
constexpr std::uint16_t kSoftTriggerCmd = 0xAA30;
constexpr std::uint16_t kResetCountCmd = 0xAA34;
constexpr std::uint16_t kLedCmd = 0xAAC5;
constexpr std::uint16_t kGpiFilterCmd = 0xAA20;
constexpr std::uint16_t kOutputsCmd = 0xAA22;
constexpr std::uint16_t kGpoCmd = 0xAA23;
constexpr std::uint16_t kListCountCmd = 0x0205;
constexpr std::uint16_t kListOutputsCmd = 0x0228;
constexpr std::uint16_t kListGpoCmd = 0x0229;
constexpr std::uint16_t kListBlockCmd = 0x0202;

// Word 1 of the run control command.
constexpr std::uint16_t kRunReset = 1;
constexpr std::uint16_t kRunReady = 2;
constexpr std::uint16_t kRunStart = 3;
constexpr std::uint16_t kPauseWord = 0x0500;
constexpr std::uint16_t kOfflineWord = 0x0100;
// Reply byte 2 of the mode query: set while the application firmware runs.
constexpr unsigned kAppModeBit = 0x04;
constexpr unsigned kPortBits = 32;
// The board counts time in microseconds; the callers give milliseconds.
constexpr std::uint32_t kUsPerMs = 1000;
constexpr int kGpoPayload = 12;
constexpr int kMaskPayload = 8;
// Early boards take each 16-bit half of an output word with its two bytes exchanged.
constexpr std::uint16_t kSwappedOutputBoards[] = {0x1579, 0x1700};

bool answeredWord(Transfer *transfer, std::uint16_t code, std::uint16_t word1 = 0)
{
    GvcCmd cmd(code, true);
    cmd.setParam1(word1);
    ImmediateReply reply;
    return answeredImmediate(transfer, cmd, reply);
}

std::uint32_t halvesSwapped(std::uint32_t v)
{
    return ((v & 0x00FF00FFu) << 8) | ((v >> 8) & 0x00FF00FFu);
}

void putMaskPair(unsigned char *at, std::uint32_t mask, std::uint32_t levels)
{
    boardreply::putLe32(at, mask);
    boardreply::putLe32(at + 4, levels);
}

// A timed pulse on one output, started at once.
GpoPar pulseGpo(unsigned index, bool level, unsigned time)
{
    GpoPar gpo;
    gpo.bEnable = true;
    gpo.index = static_cast<std::int32_t>(index);
    gpo.bLevel = level;
    gpo.outTime = time;
    gpo.delayMode = 1;
    gpo.delayValue = 0;
    return gpo;
}

void writeGpoPayload(GvcCmd &cmd, const GpoPar &gpo, double unitsPerMm)
{
    constexpr unsigned char kEnableBit = 0x01;
    constexpr unsigned char kTimedDelayBit = 0x02;
    constexpr unsigned char kLevelBit = 0x04;
    const bool timedDelay = gpo.delayMode == 1;
    unsigned char payload[kGpoPayload] = {};
    payload[0] = static_cast<unsigned char>((gpo.bEnable ? kEnableBit : 0) | (timedDelay ? kTimedDelayBit : 0) |
                                            (gpo.bLevel ? kLevelBit : 0));
    payload[2] = static_cast<unsigned char>(gpo.index);
    // A distance goes in board units, rounded half away from zero.
    const std::uint32_t delay = timedDelay ? gpo.delayValue * kUsPerMs
                                           : static_cast<std::uint32_t>(std::llround(gpo.delayValue * unitsPerMm));
    boardreply::putBe32(payload + 4, delay);
    boardreply::putBe32(payload + 8, static_cast<std::uint32_t>(gpo.outTime) * kUsPerMs);
    cmd.setBytes(0, payload, sizeof payload, true);
}

} // namespace

BoardMode Executor7::getBoardMode()
{
    if (isVirtual())
        return BoardMode::App;
    GvcCmd cmd(kModeCmd, true);
    ImmediateReply reply;
    // Byte 2 of this reply is the mode, not a status.
    if (!exchangeImmediate(m_transfer, cmd, reply))
        return BoardMode::None;
    return (reply.bytes[2] & kAppModeBit) != 0 ? BoardMode::App : BoardMode::Boot;
}

bool Executor7::setBootMode()
{
    return answeredWord(m_transfer, kBootModeCmd);
}

bool Executor7::setAppMode()
{
    return answeredWord(m_transfer, kAppModeCmd);
}

bool Executor7::setReset()
{
    const bool ok = answeredWord(m_transfer, kRunControlCmd, kRunReset);
    if (ok)
        m_bStop = true;
    return ok;
}

bool Executor7::setReady()
{
    const bool ok = answeredWord(m_transfer, kRunControlCmd, kRunReady);
    if (ok)
        m_bStop = false;
    return ok;
}

bool Executor7::setRun()
{
    const bool ok = answeredWord(m_transfer, kRunControlCmd, kRunStart);
    if (ok)
        m_bStop = false;
    return ok;
}

bool Executor7::setPauseMark()
{
    return answeredWord(m_transfer, kPauseCmd, kPauseWord);
}

bool Executor7::setResumeMark()
{
    return answeredWord(m_transfer, kPauseCmd, 0);
}

bool Executor7::setDevOffline()
{
    return answeredWord(m_transfer, kOfflineCmd, kOfflineWord);
}

bool Executor7::setDevOnline()
{
    return answeredWord(m_transfer, kOfflineCmd, 0);
}

bool Executor7::setClearCache()
{
    // The offline program and a re-mark run keep what the board holds.
    if (m_bOfflineMode || m_bReMark)
        return true;
    GvcCmd cmd(kClearCacheCmd, true);
    ImmediateReply reply;
    return exchangeImmediate(m_transfer, cmd, reply);
}

bool Executor7::setSoftTiggerMark()
{
    return answeredWord(m_transfer, kSoftTriggerCmd);
}

void Executor7::setResetCount()
{
    // Unanswered, the board may still count from where it was: the next counter reading
    // is measured from the count we had.
    const bool answered = answeredWord(m_transfer, kResetCountCmd);
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    m_lastCounter = answered ? 0 : m_devState.markCount;
    m_devState.markCount = 0;
}

void Executor7::sendCountOnce()
{
    addCmd(new GvcCmd(kListCountCmd, false));
}

bool Executor7::setLedStatus(std::uint8_t value)
{
    GvcCmd cmd(kLedCmd, true);
    cmd.setParam2(static_cast<std::uint16_t>(value << 8));
    ImmediateReply reply;
    return answeredImmediate(m_transfer, cmd, reply);
}

bool Executor7::setGpiFilter(unsigned input, unsigned value)
{
    if (input >= kPortBits)
        return false;
    unsigned char payload[8];
    boardreply::putLe32(payload, 1u << input);
    boardreply::putBe32(payload + 4, value);
    GvcCmd cmd(kGpiFilterCmd, true);
    cmd.setBytes(0, payload, sizeof payload, true);
    ImmediateReply reply;
    return answeredImmediate(m_transfer, cmd, reply);
}

bool Executor7::setOutPortStateAll(unsigned mask, unsigned levels)
{
    for (std::uint16_t code : kSwappedOutputBoards) {
        if (m_devInfo.sysInfo.boardCode == code) {
            mask = halvesSwapped(mask);
            levels = halvesSwapped(levels);
            break;
        }
    }
    unsigned char payload[kMaskPayload];
    putMaskPair(payload, mask, levels);
    GvcCmd cmd(kOutputsCmd, true);
    cmd.setBytes(0, payload, sizeof payload, true);
    ImmediateReply reply;
    return exchangeImmediate(m_transfer, cmd, reply);
}

bool Executor7::setOutPortState(unsigned index, bool level, unsigned time)
{
    if (index >= kPortBits)
        return false;
    if (time == 0)
        return setOutPortStateAll(1u << index, (level ? 1u : 0u) << index);
    return setGpoPar(pulseGpo(index, level, time));
}

bool Executor7::setGpoPar(GpoPar gpo)
{
    GvcCmd cmd(kGpoCmd, false);
    cmd.resize(kGpoPayload, false);
    writeGpoPayload(cmd, gpo, m_unitsPerMm);
    ImmediateReply reply;
    return exchangeImmediate(m_transfer, cmd, reply);
}

void Executor7::sendOutPortStateAll(unsigned mask, unsigned levels)
{
    auto *cmd = new GvcCmd(kListOutputsCmd, false);
    cmd->resize(kMaskPayload, true);
    unsigned char payload[kMaskPayload];
    putMaskPair(payload, mask, levels);
    cmd->setBytes(0, payload, sizeof payload, true);
    addCmd(cmd);
}

void Executor7::sendOutPortState(unsigned index, bool level, unsigned time)
{
    if (index >= kPortBits)
        return;
    if (time == 0)
        sendOutPortStateAll(1u << index, (level ? 1u : 0u) << index);
    else
        sendGpoPar(pulseGpo(index, level, time));
}

void Executor7::sendGpoPar(GpoPar gpo)
{
    auto *cmd = new GvcCmd(kListGpoCmd, false);
    cmd->resize(kGpoPayload, true);
    writeGpoPayload(*cmd, gpo, m_unitsPerMm);
    addCmd(cmd);
}

void Executor7::sendHardwareBlock(unsigned input, bool level)
{
    if (input >= kPortBits)
        return;
    auto *cmd = new GvcCmd(kListBlockCmd, false);
    cmd->resize(kMaskPayload, true);
    unsigned char payload[kMaskPayload];
    putMaskPair(payload, 1u << input, (level ? 1u : 0u) << input);
    cmd->setBytes(0, payload, sizeof payload, true);
    addCmd(cmd);
}
