#pragma once
// A connection for DSP packet tests: it records every write, answers each write with the
// replies queued for it, and can refuse bytes or drop the link after a number of writes. On a
// datagram kind (UDP, the bridge relay) each Read takes one reply; on the other kinds it takes
// everything waiting, as a byte stream does.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"

#include <QList>

#include <deque>

namespace testsupport {

class ScriptedDspLink : public Connection
{
public:
    explicit ScriptedDspLink(int32_t kind) : m_kind(kind) {}

    QList<QByteArray> writes;
    // The replies the next writes bring, one list per write; a write without one brings none.
    std::deque<QList<QByteArray>> repliesPerWrite;
    // Waiting before the first write (a reply left over from an earlier packet).
    std::deque<QByteArray> pending;
    // After this many writes the link is gone: the next write takes nothing and closes it.
    int writesBeforeLoss = -1;
    // A write takes at most this many bytes (-1: all of them).
    int32_t acceptLimit = -1;
    int drains = 0;
    bool open = true;

    int32_t GetType() override { return m_kind; }
    bool IsOpen() override { return open; }
    bool OpenWait(int32_t) override { return open; }
    void Open() override {}
    void Disconnect() override { open = false; }
    void WaitForWritesDone(int32_t) override { ++drains; }

    int32_t Write(const char *data, int32_t length) override
    {
        if (!open)
            return 0;
        if (writesBeforeLoss == 0) {
            open = false;
            return 0;
        }
        if (writesBeforeLoss > 0)
            --writesBeforeLoss;
        const int32_t taken = acceptLimit < 0 ? length : std::min(length, acceptLimit);
        writes.append(QByteArray(data, taken));
        if (!repliesPerWrite.empty()) {
            for (const QByteArray &reply : repliesPerWrite.front())
                pending.push_back(reply);
            repliesPerWrite.pop_front();
        }
        return taken;
    }

    bool Read(QByteArray &buffer) override
    {
        if (pending.empty())
            return false;
        const bool datagrams = m_kind == ConnectionKindId::UDP || m_kind == ConnectionKindId::TCP_R;
        do {
            buffer.append(pending.front());
            pending.pop_front();
        } while (!datagrams && !pending.empty());
        return true;
    }
    bool ReadLine(QByteArray &) override { return false; }

private:
    int32_t m_kind;
};

// A peer that never stops sending: every Read brings another datagram, the first `flood` of
// them before the link goes quiet.
class FloodingDspLink : public ScriptedDspLink
{
public:
    using ScriptedDspLink::ScriptedDspLink;
    int flood = 5000;
    int readsBeforeFirstWrite = -1;
    int reads = 0;
    int32_t Write(const char *data, int32_t length) override
    {
        if (readsBeforeFirstWrite < 0)
            readsBeforeFirstWrite = reads;
        return ScriptedDspLink::Write(data, length);
    }
    bool Read(QByteArray &buffer) override
    {
        if (reads >= flood)
            return false;
        ++reads;
        buffer.append("\x01\x02", 2);
        return true;
    }
};

} // namespace testsupport
