#pragma once
// A scripted bulk link for the JCZ worker's tests, and helpers that take the queued packets
// apart into commands.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"
#include "document/CutSetting.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "support/PathBuilders.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>

namespace jcztest {

// Records each write; answers writes with the lengths queued in `writeResults` (the full
// length once they run out) and reads with the queued `replies` (a failed read when none
// is left, or a closed link with closesWhenDrained).
class ScriptedLink : public Connection
{
public:
    int32_t GetType() override { return ConnectionKindId::LibUSB; }
    bool IsOpen() override { return open && !(closesWhenDrained && replies.empty()); }
    bool OpenWait(int32_t) override { return open; }
    void Open() override {}
    void Disconnect() override { open = false; }
    int32_t Write(const char *data, int32_t length) override
    {
        written.append(QByteArray(data, length));
        if (writeResults.empty())
            return length;
        const int32_t r = writeResults.front();
        writeResults.pop_front();
        return r;
    }
    bool Read(QByteArray &buffer) override
    {
        ++reads;
        if (replies.empty())
            return false;
        buffer.append(replies.front());
        replies.pop_front();
        return true;
    }
    bool ReadLine(QByteArray &) override { return false; }

    bool open = true;
    bool closesWhenDrained = false; // the link closes once the queued replies are read
    QList<QByteArray> written;
    std::deque<int32_t> writeResults;
    std::deque<QByteArray> replies;
    int reads = 0;
};

// One command as words: opcode, w1..w5.
using Command = std::array<uint16_t, 6>;

inline Command commandAt(const QByteArray &bytes, qsizetype offset)
{
    Command c{};
    for (int i = 0; i < 6; ++i) {
        c[i] = static_cast<uint16_t>(static_cast<uint8_t>(bytes.at(offset + 2 * i))
                                     | (static_cast<uint8_t>(bytes.at(offset + 2 * i + 1)) << 8));
    }
    return c;
}

// Takes every queued packet off the worker.
inline QList<JczPacket> takeAll(Protocol_JCZFiber_Thread &worker)
{
    QList<JczPacket> out;
    JczPacket p;
    while (worker.takePacket(p))
        out.append(p);
    return out;
}

// The commands of the packets, in order, with the ListNop padding left out.
inline QList<Command> commandsOf(const QList<JczPacket> &packets)
{
    QList<Command> out;
    for (const JczPacket &p : packets) {
        for (qsizetype at = 0; at + Protocol_JCZFiber_Thread::kCommandBytes <= p.bytes.size();
             at += Protocol_JCZFiber_Thread::kCommandBytes) {
            const Command c = commandAt(p.bytes, at);
            if (c[0] != 0x8002)
                out.append(c);
        }
    }
    return out;
}

// A cut plan the JCZ builder reads: job-local layers and straight paths in millimetres.
struct Plan
{
    CutBuilder builder;
    JobSetup setup;

    CutSetting *layer(const std::function<void(SubLayer &)> &edit = {},
                      int32_t type = CutType::Line)
    {
        auto *s = new CutSetting;
        SubLayer &main = s->subLayers.first();
        main.type = type;
        main.speed = 1000.0f;
        main.maxPower = 50.0f;
        main.minPower = 10.0f;
        main.numPasses = 1;
        if (edit)
            edit(main);
        builder.jobSettings.append(s);
        return s;
    }
    PathShape *line(std::initializer_list<Point2> points, CutSetting *setting, bool closed = false)
    {
        auto path = fixtures::polyline(points, closed);
        path->cutSetting = setting;
        builder.output.append(path.get());
        return path.release();
    }
};

} // namespace jcztest
