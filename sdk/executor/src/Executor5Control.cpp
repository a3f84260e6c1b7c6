// The protocol-5 board's direct orders: firmware mode, run control, offline and online, the
// command buffer, the mark counter and its eight outputs.
#include "executor/Executor5.h"

#include "BoardReply.h"
#include "ImmediateExchange.h"

#include "executor/GvcCmd.h"

namespace {

constexpr std::uint16_t kModeCmd = 0x0140;
constexpr std::uint16_t kSwitchModeCmd = 0x0141;
constexpr std::uint16_t kRunCmd = 0x0104;
constexpr std::uint16_t kResetCmd = 0x0105;
constexpr std::uint16_t kClearCacheCmd = 0x0106;
constexpr std::uint16_t kReadyCmd = 0x0107;
constexpr std::uint16_t kResetCountCmd = 0x010D;
constexpr std::uint16_t kOutputCmd = 0x0111;
constexpr std::uint16_t kOutputsReadCmd = 0x0112;
constexpr std::uint16_t kOfflineCmd = 0x0118;
constexpr std::uint16_t kSoftTriggerCmd = 0x0120;
constexpr std::uint16_t kPauseCmd = 0x0125;
constexpr std::uint16_t kListCountCmd = 0x0205;
constexpr std::uint16_t kListBlockCmd = 0x0202;
constexpr std::uint16_t kListOutputCmd = 0x2F82;
constexpr std::uint16_t kListPulseEndCmd = 0x2F83;

constexpr std::uint16_t kModeQueryWord = 1;
// The same request switches to either firmware.
constexpr std::uint16_t kSwitchModeWord = 0x55D5;
constexpr std::uint16_t kPauseWord = 0x5500;
constexpr std::uint16_t kOfflineWord = 0x0100;
constexpr std::uint16_t kBootSignature = 0x55AA;
constexpr std::uint16_t kAppSignature = 0xAA55;
constexpr std::uint16_t kNoValue = 0xFFFF;
constexpr unsigned kOutputs = 8;
// A listed pulse is counted in half microseconds.
constexpr std::uint32_t kPulseStepsPerMs = 2000;

// True means the exchange succeeded; the reply's content is dropped, so an order whose answer must
// be read builds its own packet instead.
bool sentWord(Transfer *transfer, std::uint16_t code, std::uint16_t word1 = 0)
{
    GvcCmd cmd(code, true);
    cmd.setParam1(word1);
    ImmediateReply reply;
    return exchangeImmediate(transfer, cmd, reply);
}

} // namespace

BoardMode Executor5::getBoardMode()
{
    // A virtual executor reports App without any exchange.
    if (isVirtual())
        return BoardMode::App;
    GvcCmd cmd(kModeCmd, true);
    cmd.setParam5(kModeQueryWord);
    ImmediateReply reply;
    if (!exchangeImmediate(m_transfer, cmd, reply))
        return BoardMode::None;
    // Two signatures in the last word settle the mode; with neither, bit 0 of byte 2 decides, and
    // a 1 there means App. None is kept for a failed exchange.
    const std::uint16_t signature = boardreply::be16(reply.bytes + 10);
    if (signature == kBootSignature)
        return BoardMode::Boot;
    if (signature == kAppSignature)
        return BoardMode::App;
    return (reply.bytes[2] & 1u) != 0 ? BoardMode::App : BoardMode::Boot;
}

bool Executor5::setBootMode()
{
    return sentWord(m_transfer, kSwitchModeCmd, kSwitchModeWord);
}

bool Executor5::setAppMode()
{
    return sentWord(m_transfer, kSwitchModeCmd, kSwitchModeWord);
}

bool Executor5::setReset()
{
    // m_bStop follows the board: it changes once the exchange has succeeded, so a failed order
    // leaves the old state. setReady and setRun clear it in the same way.
    const bool ok = sentWord(m_transfer, kResetCmd);
    if (ok)
        m_bStop = true;
    return ok;
}

bool Executor5::setReady()
{
    const bool ok = sentWord(m_transfer, kReadyCmd);
    if (ok)
        m_bStop = false;
    return ok;
}

bool Executor5::setRun()
{
    const bool ok = sentWord(m_transfer, kRunCmd);
    if (ok)
        m_bStop = false;
    return ok;
}

bool Executor5::setPauseMark()
{
    return sentWord(m_transfer, kPauseCmd, kPauseWord);
}

bool Executor5::setResumeMark()
{
    return sentWord(m_transfer, kPauseCmd, 0);
}

bool Executor5::setDevOffline()
{
    return sentWord(m_transfer, kOfflineCmd, kOfflineWord);
}

bool Executor5::setDevOnline()
{
    return sentWord(m_transfer, kOfflineCmd, 0);
}

// Skipping the clear counts as success, so callers need not know the mode.
bool Executor5::setClearCache()
{
    // The offline program and a re-mark run keep what the board holds.
    if (m_bOfflineMode || m_bReMark)
        return true;
    return sentWord(m_transfer, kClearCacheCmd);
}

bool Executor5::setSoftTiggerMark()
{
    GvcCmd cmd(kSoftTriggerCmd, true);
    ImmediateReply reply;
    return answeredImmediate(m_transfer, cmd, reply);
}

void Executor5::setResetCount()
{
    GvcCmd cmd(kResetCountCmd, true);
    ImmediateReply reply;
    // A reply word of 0xFFFF counts as no answer. The exchange runs before the lock is taken, so
    // threads waiting for the state are not held up by the board.
    const bool ok = exchangeImmediate(m_transfer, cmd, reply) && boardreply::be16(reply.bytes + 2) != kNoValue;
    // Unanswered, the board may still count from where it was: the next counter reading
    // is measured from the count we had.
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    // Reads markCount before the next line clears it. With a count of 40 and no answer,
    // m_lastCounter becomes 40; in the other order it would be 0.
    m_lastCounter = ok ? 0 : m_devState.markCount;
    m_devState.markCount = 0;
}

void Executor5::sendCountOnce()
{
    addCmd(new GvcCmd(kListCountCmd, true));
}

bool Executor5::getOutPortState(unsigned &ports, bool refresh)
{
    // Without refresh the stored state is returned and the board is not asked. If a refresh fails,
    // both ports and the stored state keep their old values.
    if (refresh) {
        GvcCmd cmd(kOutputsReadCmd, true);
        ImmediateReply reply;
        if (!exchangeImmediate(m_transfer, cmd, reply))
            return false;
        const std::uint16_t value = boardreply::be16(reply.bytes + 2);
        if (value == kNoValue)
            return false;
        std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
        m_devState.outputPorts = value;
    }
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    ports = m_devState.outputPorts;
    return true;
}

bool Executor5::setOutPortState(unsigned index, bool level, unsigned time)
{
    // The board sets an output and holds it; a timed pulse exists only in a list.
    if (time != 0)
        return false;
    GvcCmd cmd(kOutputCmd, true);
    // The output number goes in the high byte, so output 3 sends 0x0300.
    cmd.setParam1(static_cast<std::uint16_t>((index & 0xFFu) << 8));
    cmd.setParam2(level ? 1 : 0);
    ImmediateReply reply;
    return exchangeImmediate(m_transfer, cmd, reply);
}

bool Executor5::setOutPortStateAll(unsigned mask, unsigned levels)
{
    // mask picks the outputs and levels gives their state: mask 0x05 with levels 0x04 asks for
    // output 0 low and output 2 high, and leaves the rest alone. Each chosen output takes its own
    // exchange.
    for (unsigned i = 0; i < kOutputs; ++i)
        if (((mask >> i) & 1u) != 0)
            setOutPortState(i, ((levels >> i) & 1u) != 0, 0);
    return true;
}

void Executor5::sendOutPortState(unsigned index, bool level, unsigned time)
{
    auto *cmd = new GvcCmd(kListOutputCmd, true);
    cmd->setParam1(static_cast<std::uint16_t>(((index & 0xFFu) << 8) | (time != 0 ? 1u : 0u)));
    unsigned char payload[5];
    payload[0] = level ? 1 : 0;
    // 10 ms becomes 20000 steps. The product is 32 bits wide, so time must not exceed 2147483 ms
    // or it wraps.
    boardreply::putBe32(payload + 1, time * kPulseStepsPerMs);
    cmd->setBytes(0, payload, sizeof payload, true);
    addCmd(cmd);
    // A timed pulse takes two list entries, the output itself and this end packet right behind it;
    // a held level takes one.
    if (time != 0)
        addCmd(new GvcCmd(kListPulseEndCmd, true));
}

void Executor5::sendOutPortStateAll(unsigned mask, unsigned levels)
{
    for (unsigned i = 0; i < kOutputs; ++i)
        if (((mask >> i) & 1u) != 0)
            sendOutPortState(i, ((levels >> i) & 1u) != 0, 0);
}

// Input and level are not sent: the packet is its code alone.
void Executor5::sendHardwareBlock(unsigned /*input*/, bool /*level*/)
{
    addCmd(new GvcCmd(kListBlockCmd, true));
}
