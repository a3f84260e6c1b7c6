#pragma once
// A G-code driver whose link is replaced by recordings: the small jobs and the commands it
// would hand to its worker are kept byte for byte, busy and connected are scripted, and a
// scripted peer may answer a command by moving the reported position.

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace testsupport {

// What the driver would have sent, and the scripted answers of its link.
struct LinkRecord
{
    virtual ~LinkRecord() = default;
    bool busy = false;
    std::function<bool()> busyAnswer; // overrides `busy` when set
    int busyQueries = 0;
    bool connected = true;
    int jobResult = 0;
    bool commandResult = true;
    std::function<void(const QByteArray &)> onCommand;
    QList<QByteArray> jobs;
    QList<int> jobFlags;
    QList<QByteArray> commands;
    QList<bool> commandWaits;
};

template <typename Driver>
class CapturingDriver : public Driver, public LinkRecord
{
public:
    using Driver::Driver;

    bool IsBusy() override
    {
        ++busyQueries;
        return busyAnswer ? busyAnswer() : busy;
    }
    bool IsConnected() override { return connected; }
    int SendJob(const QByteArray &text, const QString &, int flags) override
    {
        jobs.append(text);
        jobFlags.append(flags);
        return jobResult;
    }
    bool SendCommand(const QByteArray &text, bool wait) override
    {
        commands.append(text);
        commandWaits.append(wait);
        if (onCommand)
            onCommand(text);
        return commandResult;
    }
};

// A worker that is never started: it only holds reported settings and the real-time queue.
class IdleWorker : public Protocol_GCode_Thread
{
public:
    using Protocol_GCode_Thread::Protocol_GCode_Thread;
    void report(int number, float value) { storeSetting(number, value); }
};

// The display units for one test.
class ScopedUnitKind
{
public:
    explicit ScopedUnitKind(int kind) : m_saved(appGlobals.deviceUnits.kind)
    {
        appGlobals.deviceUnits.setKind(kind);
    }
    ~ScopedUnitKind() { appGlobals.deviceUnits.setKind(m_saved); }
    ScopedUnitKind(const ScopedUnitKind &) = delete;
    ScopedUnitKind &operator=(const ScopedUnitKind &) = delete;

private:
    int m_saved;
};

// Sets the reported machine and work position (both the same).
inline void reportPosition(float x, float y)
{
    AxisPosition p(x, y);
    appGlobals.toolModel.state()->setPosition(p, nullptr);
}

} // namespace testsupport
