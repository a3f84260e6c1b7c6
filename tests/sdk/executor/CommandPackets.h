#pragma once

// A bed for the command builders: an executor of either generation on a scripted USB transport,
// usable without init (block and buffer sizes set as init would), whose queued packets can be
// read back. A fresh executor stands stopped, so nothing queued leaves for the board.

#include "executor/Executor5.h"
#include "executor/Executor7.h"
#include "executor/GvcCmd.h"

#include "param/LmcParam.h"
#include "param/axis/ExtAxisPar.h"
#include "param/fly/FlyParam.h"
#include "param/io/IOParam.h"
#include "param/laser/LaserParam.h"
#include "param/pen/PenParam.h"

#include "support/ScriptedTransfer.h"

#include <memory>
#include <string>
#include <vector>

namespace sdktest {

// Reaches the executor's queue and members for the tests.
template <class Generation>
class ExecutorProbe : public Generation
{
public:
    ExecutorProbe()
    {
        constexpr std::uint32_t kBlock = 1464;
        constexpr std::uint32_t kQueue = 1u << 30;
        this->m_blockSize = kBlock;
        this->m_bufferSize = kQueue;
    }

    std::vector<Bytes> queued()
    {
        std::vector<Bytes> out;
        for (std::size_t i = 0; i < this->m_cmdList.count(); ++i) {
            const GvcCmd *cmd = this->m_cmdList.at(i);
            out.emplace_back(cmd->data(), cmd->data() + cmd->length());
        }
        return out;
    }

    void setModel(int model) { this->m_devInfo.boardTypeSub = static_cast<BOARD_TYPE_SUB>(model); }
    void setStopped(bool stopped) { this->m_bStop = stopped; }
    std::uint16_t lastMopaPulse() const { return this->m_lastMopaPulse; }
};

using Probe5 = ExecutorProbe<Executor5>;
using Probe7 = ExecutorProbe<Executor7>;

struct CommandBed
{
    explicit CommandBed(BOARD_PROTOCOL protocol)
        : transfer(CommTypeUsb, true, false)
    {
        if (protocol == BOARD_PROTOCOL_0) {
            auto probe = std::make_unique<Probe5>();
            probe5 = probe.get();
            executor = std::move(probe);
        } else {
            auto probe = std::make_unique<Probe7>();
            probe7 = probe.get();
            executor = std::move(probe);
        }
        executor->setTransfer(&transfer);
    }

    std::vector<Bytes> queued() { return probe5 != nullptr ? probe5->queued() : probe7->queued(); }

    // The payloads of every command frame written: past the 6-byte frame header, before the
    // zero byte and checksum that close it.
    std::vector<Bytes> commandsSent() const
    {
        constexpr std::size_t kFrameHeader = 6;
        constexpr std::size_t kFrameTrailer = 2;
        std::vector<Bytes> out;
        for (const Bytes &frame : transfer.written(Transfer::PortCmd)) {
            if (frame.size() >= kFrameHeader + kFrameTrailer)
                out.emplace_back(frame.begin() + kFrameHeader, frame.end() - kFrameTrailer);
        }
        return out;
    }

    ScriptedTransfer transfer;
    std::unique_ptr<Executor> executor;
    Probe5 *probe5 = nullptr;
    Probe7 *probe7 = nullptr;
};

inline std::string hexOf(const Bytes &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// The packets as hex, blank-separated.
inline std::string hexJoined(const std::vector<Bytes> &packets)
{
    std::string out;
    for (const Bytes &p : packets) {
        if (!out.empty())
            out.push_back(' ');
        out += hexOf(p);
    }
    return out;
}

} // namespace sdktest
