#pragma once

// A board stand-in for the executor's immediate commands: a scripted transfer whose responder
// answers each command code with the replies given for it (the last one again once they run
// out), echoing the code and sequence number, and stays silent for a code it has no reply
// for. It stands on a TCP link, whose failures look for no other boards on the network.
// ExecutorPeer opens the executor's members a test sets up or reads back.

#include "executor/Executor5.h"
#include "executor/Executor7.h"
#include "executor/GvcCmd.h"

#include "support/ScriptedTransfer.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace sdktest {

constexpr std::size_t kFramePayloadPos = 6;

template <class Generation>
class ExecutorPeer : public Generation
{
public:
    using Generation::m_bOfflineMode;
    using Generation::m_bReMark;
    using Generation::m_blockSize;
    using Generation::m_bufferSize;
    using Generation::m_cmdList;
    using Generation::m_devExtState;
    using Generation::m_devInfo;
    using Generation::m_devState;
    using Generation::m_lastCounter;
};

class ScriptedBoard
{
public:
    explicit ScriptedBoard(int protVer) : transfer(CommTypeTcp, true, protVer == 7)
    {
        transfer.setResponder([this](Transfer::PortType port, const Bytes &written) -> std::optional<Bytes> {
            if (port != Transfer::PortCmd || written.size() < kFramePayloadPos + 2)
                return std::nullopt;
            const std::uint16_t code =
                static_cast<std::uint16_t>((written[kFramePayloadPos] << 8) | written[kFramePayloadPos + 1]);
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_replies.find(code);
            if (it == m_replies.end() || it->second.empty())
                return std::nullopt;
            std::optional<Bytes> reply = it->second.front();
            if (it->second.size() > 1)
                it->second.pop_front();
            if (!reply)
                return std::nullopt;
            // Bytes 0-1 of a reply echo the code; the frame adds them from the command.
            const Bytes tail(reply->size() > 2 ? reply->begin() + 2 : reply->end(), reply->end());
            return echoReply(written, tail, m_enlarge);
        });
        m_enlarge = protVer == 7;
    }

    // Replies for code, taken in turn; a reply's bytes 0-1 are replaced by the code's echo.
    void answer(std::uint16_t code, const Bytes &reply) { push(code, reply); }
    void answerStatus(std::uint16_t code, unsigned char status)
    {
        Bytes reply(12, 0);
        reply[2] = status;
        push(code, reply);
    }
    void silence(std::uint16_t code) { push(code, std::nullopt); }
    void forgetReplies()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies.clear();
    }

    // The packets of the command channel, one per exchange, in order: the first count bytes
    // of each frame's payload (fewer when the frame is shorter).
    std::vector<Bytes> packets(std::size_t count = 16) const
    {
        std::vector<Bytes> out;
        for (const Bytes &frame : transfer.written(Transfer::PortCmd)) {
            if (frame.size() < kFramePayloadPos + 2 || ((frame[4] >> 4) & 7) != 0)
                continue;
            const std::size_t end = std::min(frame.size() - 2, kFramePayloadPos + count);
            Bytes packet(frame.begin() + kFramePayloadPos, frame.begin() + static_cast<std::ptrdiff_t>(end));
            out.push_back(std::move(packet));
        }
        return out;
    }
    // The command codes sent, one per exchange: a resend (retry number in bits 4-6 of frame
    // byte 4) is not counted again.
    std::vector<std::uint16_t> codes() const
    {
        constexpr std::size_t kSeqByte = 4;
        std::vector<std::uint16_t> out;
        for (const Bytes &frame : transfer.written(Transfer::PortCmd)) {
            if (frame.size() < kFramePayloadPos + 2 || ((frame[kSeqByte] >> 4) & 7) != 0)
                continue;
            out.push_back(static_cast<std::uint16_t>((frame[kFramePayloadPos] << 8) | frame[kFramePayloadPos + 1]));
        }
        return out;
    }

    ScriptedTransfer transfer;

private:
    void push(std::uint16_t code, std::optional<Bytes> reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[code].push_back(std::move(reply));
    }

    std::mutex m_mutex;
    std::map<std::uint16_t, std::deque<std::optional<Bytes>>> m_replies;
    bool m_enlarge = false;
};

// A queued packet's bytes.
inline Bytes packetBytes(GvcCmd *cmd)
{
    return Bytes(cmd->data(), cmd->data() + cmd->length());
}

} // namespace sdktest
