// The command queue's way to the board: blocks sized to the board's free buffer, the waits for
// the board, and the offline program written into the board's flash.

#include "executor/Executor.h"

#include "ExecutorLog.h"
#include "executor/GvcCmd.h"

#include "transfer/Transfer.h"
#include "utils/log/Logger.h"
#include "utils/thread/Thread.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr int kReplyCapacity = 256;
constexpr int kCacheWaitsPerBlock = 3;
constexpr std::uint32_t kCacheReserveBytes = 10000;
constexpr std::uint32_t kBytesPerKb = 1024;
constexpr std::uint32_t kCachePollMs = 10;
constexpr std::uint32_t kFinishPollMs = 5;
constexpr std::uint32_t kAxisPollMs = 20;
constexpr std::uint32_t kVirtualWaitMs = 5;
constexpr std::uint32_t kFlashPollMs = 10;
constexpr std::uint32_t kFlashSector = 4096;
constexpr std::uint32_t kFlashPage = 256;
constexpr std::uint8_t kFlashFill = 0xFF;
constexpr std::uint32_t kProtocol7Trailer = 24;
constexpr std::size_t kOfflineDocCount = 8;
constexpr std::uint8_t kAxisMovingBit = 0x01;
constexpr std::size_t kAxisCount = 4;

} // namespace

bool Executor::addCmd(GvcCmd *cmd)
{
    if (!cmd || !m_transfer || !isEnable())
        return false;
    if (m_bOfflineMode) {
        if (static_cast<std::uint64_t>(cmd->length()) + m_offlineCmdList.totalLength() > m_sramMaxSize)
            return false;
        m_offlineCmdList.add(cmd);
        return true;
    }
    // No block can carry a packet longer than the block size, and the queue never splits one.
    if (cmd->length() > m_blockSize) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::addCmd packet of %u bytes exceeds block size %u",
               static_cast<unsigned>(cmd->length()), static_cast<unsigned>(m_blockSize));
        return false;
    }
    if (static_cast<std::uint64_t>(cmd->length()) + m_cmdList.totalLength() > m_bufferSize && !exeCurCmd(false))
        return false;
    const std::uint32_t total = m_cmdList.add(cmd);
    if (total == m_bufferSize)
        return exeCurCmd(false);
    return true;
}

bool Executor::exeCurCmd(bool wait)
{
    if (m_bOfflineMode || !m_transfer || !isEnable())
        return true;
    if (m_bBlockLost) {
        // Packets queued behind a lost block would mark without the jumps and settings lost
        // with it.
        Logger(LogLevel::Error, kExecutorModule, "Executor::exeCurCmd refused after a lost block");
        m_cmdList.clear();
        return false;
    }
    if (m_bStop)
        return true;
    if (!isBindByMe()) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::exeCurCmd not bind");
        return false;
    }
    bool result = true;
    for (;;) {
        const std::uint32_t head = m_cmdList.headLength();
        if (head == 0)
            break;
        if (head > m_blockSize) {
            // takeBlock would hand out padding alone, again and again.
            Logger(LogLevel::Error, kExecutorModule, "Executor::exeCurCmd head packet larger than a block");
            result = false;
            break;
        }
        if (!m_cmdList.takeBlock(m_blockSize, m_blockBuffer))
            break;
        const auto length = static_cast<std::uint32_t>(m_blockBuffer.size());
        bool room = false;
        for (int attempt = 0; attempt < kCacheWaitsPerBlock && !room; ++attempt)
            room = waitForEnoughCache(2 * length);
        if (!room) {
            Logger(LogLevel::Error, kExecutorModule, "Executor::exeCurCmd waitForEnoughCache fail");
            m_bBlockLost = true;
            m_cmdList.clear();
            setReset();
            return false;
        }
        if (m_bStop)
            continue;
        unsigned char reply[kReplyCapacity] = {};
        int replyLen = kReplyCapacity;
        if (!m_transfer->writeAndReadData(m_blockBuffer.data(), static_cast<int>(length), reply, replyLen, false)) {
            Logger(LogLevel::Error, kExecutorModule, "Executor::exeCurCmd ReadAndWriteData fail");
            m_bBlockLost = true;
            m_cmdList.clear();
            setReset();
            result = false;
            break;
        }
    }
    if (wait && !waitForFinish())
        result = false;
    return result;
}

void Executor::clearCmdList()
{
    m_cmdList.clear();
}

bool Executor::waitForEnoughCache(unsigned bytes)
{
    if (isVirtual() || m_bStop)
        return true;
    while (isEnable()) {
        DevBaseState state;
        if (!getDevState(state, true)) {
            Logger(LogLevel::Error, kExecutorModule, "Executor::waitForEnoughCache getDevState fail");
            return false;
        }
        if (state.freeBufferKb * kBytesPerKb >= bytes + kCacheReserveBytes || m_bStop)
            return true;
        utils::Thread::sleep(kCachePollMs);
        if (m_bStop)
            return true;
    }
    return true;
}

bool Executor::waitForFinish()
{
    if (isVirtual()) {
        utils::Thread::sleep(kVirtualWaitMs);
        return true;
    }
    if (m_bOfflineMode || m_bReMark)
        return true;
    while (!m_bStop && isEnable()) {
        DevBaseState state;
        if (getDevState(state, true)) {
            if (state.bFinished)
                break;
            if (static_cast<unsigned>(state.nBoardStat) <= 1) {
                Logger(LogLevel::Info, kExecutorModule, "Executor::waitForFinish m_devState.nBoardStat:%d",
                       state.nBoardStat);
                break;
            }
        }
        if (m_bStop)
            break;
        if (!state.bConnected) {
            Logger(LogLevel::Info, kExecutorModule, "Executor::waitForFinish !bConnected");
            return false;
        }
        utils::Thread::sleep(kFinishPollMs);
    }
    return isEnable();
}

bool Executor::waitForMoveFinish(std::uint8_t axis)
{
    if (isVirtual()) {
        utils::Thread::sleep(kVirtualWaitMs);
        return true;
    }
    if (m_bOfflineMode || m_bReMark)
        return true;
    while (!m_bStop && isEnable()) {
        if (getDevExtState(m_devExtState, true) &&
            (axis >= kAxisCount || !(m_devExtState.axisStatus[axis] & kAxisMovingBit)))
            break;
        if (m_bStop)
            break;
        utils::Thread::sleep(kAxisPollMs);
    }
    return isEnable();
}

void Executor::setOfflineMode(bool on)
{
    m_bOfflineMode = on;
    m_offlineDocTable.resize(kOfflineDocCount, 0);
    m_offlineCmdList.clear();
    m_offlineCmdBytes = 0;
}

void Executor::setOfflineDocIndex(std::uint8_t index)
{
    if (m_offlineDocTable.empty())
        return;
    unsigned size = 0;
    getOfflineCmdSize(size);
    m_offlineDocTable[index & (kOfflineDocCount - 1)] = size;
}

bool Executor::OfflineDownload(SdkError &error)
{
    if (!m_bOfflineMode) {
        error = ExecutorError::NotOffline;
        return false;
    }
    if (!m_transfer || !isEnable())
        return true;
    if (!isBindByMe()) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::OfflineDownload not bind");
        error = ExecutorError::BindFailed;
        return false;
    }
    const std::size_t count = m_offlineCmdList.count();
    for (std::size_t i = 0; i < count; ++i)
        modifyOfflineAddr(m_offlineCmdList.at(i), std::vector<unsigned>(m_offlineDocTable.begin(),
                                                                          m_offlineDocTable.end()));
    if (m_offlineCmdList.totalLength() > m_sramMaxSize) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::OfflineDownload cmdlist size big than sram size");
        error = ExecutorError::OfflineTooLarge;
        return false;
    }
    std::uint32_t length = 0;
    std::unique_ptr<std::uint8_t[]> block = m_offlineCmdList.takeBlock(m_sramMaxSize, length);
    if (!block) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::OfflineDownload no data to download");
        error = ExecutorError::OfflineEmpty;
        return false;
    }
    std::vector<std::uint8_t> image(block.get(), block.get() + length);
    block.reset();
    if (m_protVer == 7)
        image.insert(image.end(), kProtocol7Trailer, kFlashFill);
    const std::uint32_t imageSize = static_cast<std::uint32_t>(image.size());
    const std::uint32_t pages = (imageSize + kFlashPage - 1) / kFlashPage;

    auto waitFlash = [this] {
        while (getDevFlashState(true) && isEnable() && !m_bStop)
            utils::Thread::sleep(kFlashPollMs);
    };
    for (std::uint32_t i = 1; i <= pages; ++i) {
        const std::uint32_t offset = (i - 1) * kFlashPage;
        if (offset % kFlashSector == 0) {
            if (!setOfflineClearFile(offset)) {
                Logger(LogLevel::Error, kExecutorModule, "Executor::OfflineDownload erase at %u fail",
                       static_cast<unsigned>(offset));
                error = ExecutorError::FlashWriteFailed;
                return false;
            }
            waitFlash();
        }
        unsigned char page[kFlashPage];
        const std::uint32_t n = std::min(kFlashPage, imageSize - offset);
        std::memcpy(page, image.data() + offset, n);
        std::memset(page + n, kFlashFill, kFlashPage - n);
        if (!setOfflineWriteOnePage(static_cast<std::uint16_t>(pages), static_cast<std::uint16_t>(i), offset, page,
                                    static_cast<std::uint16_t>(kFlashPage))) {
            Logger(LogLevel::Error, kExecutorModule, "Executor::OfflineDownload page %u fail",
                   static_cast<unsigned>(i));
            error = ExecutorError::FlashWriteFailed;
            return false;
        }
        waitFlash();
    }
    return true;
}
