#pragma once
// A G-code driver with its worker, as the reply parser sees them: the driver's message
// callback records, the worker's connection records what is written, and every change of the
// tool state is snapshotted in order. The worker is never started.

#include "core/AppGlobals.h"
#include "laser/gcode/Protocol_GCode.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include "support/RecordingConnection.h"
#include "support/RecordingMessageSink.h"

#include <QMetaObject>

#include <memory>

namespace gcodetest {

class WriteRecordingConnection : public testsupport::RecordingConnection
{
public:
    WriteRecordingConnection() { open = true; }
    int32_t Write(const char *data, int32_t length) override
    {
        written.append(data, length);
        return length;
    }
    QByteArray written;
};

// One change of the tool state: the positions and the work offset after it.
struct ToolStateSnapshot
{
    AxisPosition machine;
    AxisPosition work;
    AxisPosition offset;
};

inline void resetToolState()
{
    ToolState *state = appGlobals.toolModel.state();
    const AxisPosition zero(0.0f, 0.0f, 0.0f, 0.0f);
    state->setWorkOffset(zero, nullptr);
    state->setPositionIn(zero, PositionSpace::Machine, nullptr);
    state->setPositionIn(zero, PositionSpace::Work, nullptr);
}

inline ToolStateSnapshot currentToolState()
{
    ToolState *state = appGlobals.toolModel.state();
    ToolStateSnapshot s;
    s.machine = state->positionOf(PositionSpace::Machine);
    s.work = state->positionOf(PositionSpace::Work);
    // Work zero expressed in machine space is the offset itself.
    s.offset = state->convertPosition(AxisPosition(0.0f, 0.0f, 0.0f, 0.0f), PositionSpace::Work,
                                      PositionSpace::Machine);
    return s;
}

class ReplyRig
{
public:
    // Takes ownership of the driver.
    explicit ReplyRig(Protocol_GCode *gcodeDriver)
        : driver(gcodeDriver)
    {
        resetToolState();
        driver->messageCallback = &sink;
        worker.reset(driver->CreateThread());
        driver->workerThread = worker.get();
        worker->connection = &connection;
        watch = QObject::connect(appGlobals.toolModel.state(), &ToolState::updated,
                                 [this](QObject *) { changes.append(currentToolState()); });
    }
    ~ReplyRig()
    {
        QObject::disconnect(watch);
        driver->workerThread = nullptr;
        worker.reset();
    }

    bool feed(const QByteArray &text, bool echoOk = true, bool showText = true)
    {
        QByteArray line = text;
        return worker->parseReply(line, echoOk, showText);
    }

    testsupport::RecordingMessageSink sink;
    WriteRecordingConnection connection;
    std::unique_ptr<Protocol_GCode> driver;
    std::unique_ptr<Protocol_GCode_Thread> worker;
    QList<ToolStateSnapshot> changes;
    QMetaObject::Connection watch;
};

} // namespace gcodetest
