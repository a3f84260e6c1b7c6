#pragma once

// A board with a 16 KiB EEPROM behind the real transport framing, for the EEPROM tests. It keeps
// the bytes its write chunks carry, answers pre-reads and read chunks from its memory, and can be
// told to answer busy, to answer empty reads, to announce more bytes than it carries, or to stop
// answering from a given write chunk on.

#include "executor/ScriptedBoard.h"

#include <functional>
#include <mutex>
#include <vector>

namespace eepromtest {

using sdktest::Bytes;

class EepromBoard
{
public:
    static constexpr std::size_t kSize = 16384;

    struct Chunk
    {
        unsigned address;
        unsigned lengthByte;
    };

    explicit EepromBoard(int protVer) : transfer(CommTypeTcp, true, protVer == 7), m_p7(protVer == 7)
    {
        memory.assign(kSize, 0);
        transfer.setResponder([this](Transfer::PortType port, const Bytes &written) -> std::optional<Bytes> {
            if (port != Transfer::PortCmd || written.size() < sdktest::kFramePayloadPos + 2)
                return std::nullopt;
            std::lock_guard<std::mutex> lock(m_mutex);
            const Bytes p(written.begin() + sdktest::kFramePayloadPos, written.end());
            std::optional<Bytes> tail = answer(p);
            if (!tail)
                return std::nullopt;
            return sdktest::echoReply(written, *tail, m_p7);
        });
    }

    void put32(std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            memory[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
    }
    std::uint32_t get32(std::size_t at) const
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | memory[at + i];
        return v;
    }

    sdktest::ScriptedTransfer transfer;
    std::vector<unsigned char> memory;
    // Whether write attempt n (from 1, busy answers included) is answered busy.
    std::function<bool(int)> busyWrite;
    // Empty replies each read (from its pre-read on) gets before its first data.
    int emptyReads = 0;
    // The write attempt from which the board no longer answers anything; 0: never.
    int silentFromWrite = 0;
    unsigned readChunk = 200;
    // A byte count announced in every read reply in place of the true one; 0: the true one.
    unsigned announce = 0;
    std::vector<Chunk> writes; // the write chunks accepted
    int writeAttempts = 0;         // frames, the transport's own resends included
    std::vector<unsigned> attempted; // the address of each write frame
    std::vector<Chunk> preReads; // address and length - 1
    int readChunks = 0;

private:
    static unsigned be16(const Bytes &p, std::size_t at) { return (p[at] << 8) | p[at + 1]; }

    std::optional<Bytes> answer(const Bytes &p)
    {
        const unsigned code = be16(p, 0);
        const std::size_t at = m_p7 ? 4 : 2; // where address and length start
        if (code == (m_p7 ? 0xAAD3u : 0x0183u)) {
            ++writeAttempts;
            attempted.push_back(be16(p, at));
            if (silentFromWrite != 0 && writeAttempts >= silentFromWrite)
                return std::nullopt;
            Bytes tail(10, 0);
            if (busyWrite && busyWrite(writeAttempts)) {
                tail[m_p7 ? 2 : 0] = 1;
                return tail;
            }
            const unsigned address = be16(p, at);
            const unsigned count = p[at + 2] + 1u;
            for (unsigned i = 0; i < count && at + 4 + i < p.size(); ++i)
                memory[(address + i) % kSize] = p[at + 4 + i];
            writes.push_back({address, p[at + 2]});
            return tail;
        }
        if (code == (m_p7 ? 0xAAD1u : 0x0181u)) {
            m_readAt = be16(p, at);
            m_readLeft = be16(p, at + 2) + 1u;
            preReads.push_back({m_readAt, m_readLeft - 1});
            m_emptyLeft = emptyReads;
            return Bytes(10, 0);
        }
        if (code == (m_p7 ? 0xAAD2u : 0x0182u)) {
            ++readChunks;
            const std::size_t dataAt = m_p7 ? 4 : 2; // in the tail: reply byte 6 or 4
            Bytes tail(dataAt, 0);
            unsigned n = 0;
            if (m_emptyLeft > 0)
                --m_emptyLeft;
            else
                n = std::min(readChunk, m_readLeft);
            for (unsigned i = 0; i < n; ++i)
                tail.push_back(memory[(m_readAt + i) % kSize]);
            m_readAt += n;
            m_readLeft -= n;
            tail[m_p7 ? 2 : 0] = static_cast<unsigned char>(announce != 0 ? announce : n);
            if (tail.size() < 10)
                tail.resize(10, 0);
            return tail;
        }
        return std::nullopt;
    }

    bool m_p7;
    std::mutex m_mutex;
    unsigned m_readAt = 0;
    unsigned m_readLeft = 0;
    int m_emptyLeft = 0;
};

} // namespace eepromtest
