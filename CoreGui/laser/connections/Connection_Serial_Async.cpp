/*
 * Passes bytes between the callers and a SerialThread through two ring buffers, so reads and
 * writes here work on memory and not on the port. Open starts the thread, flags set on it carry
 * requests such as stop or reset, and its own flags report whether the search ended and the port
 * is open. Stopping waits for the thread to end before the rings are emptied.
 */
#include "laser/connections/Connection_Serial_Async.h"

#include "laser/connections/SerialThread.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QtDebug>

#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kOpenPollMs = 15;
constexpr int32_t kSpacePollMs = 3;
constexpr int32_t kSpaceWaitMs = 1000;
constexpr int32_t kWritesDonePollMs = 2;
constexpr int32_t kLinePollMs = 1;

} // namespace

Connection_Serial_Async::Connection_Serial_Async(QObject *parent)
    : Connection_Serial(parent)
{
    // Both rings get their memory before any thread can exist to use them.
    readRing.allocate(kReadRingSize);
    writeRing.allocate(kWriteRingSize);
}

Connection_Serial_Async::~Connection_Serial_Async()
{
    // The thread holds a pointer to this object, so it must end before the members are destroyed.
    stopThread(false);
}

void Connection_Serial_Async::Open()
{
    if (thread)
        return;
    thread = std::make_unique<SerialThread>(this);
    thread->start(QThread::HighPriority);
}

bool Connection_Serial_Async::OpenWait(int32_t timeoutMs)
{
    Open();
    if (IsOpen())
        return true;
    QElapsedTimer timer;
    timer.start();
    // A finished search ends the wait early, so a missing port need not cost the whole timeout.
    while (!IsOpen() && !thread->searchDone.load() && timer.elapsed() < timeoutMs)
        QThread::msleep(kOpenPollMs);
    return IsOpen();
}

bool Connection_Serial_Async::IsOpen()
{
    return thread && thread->opened.load();
}

void Connection_Serial_Async::stopThread(bool drain)
{
    if (thread) {
        if (drain)
            thread->drainRequested = true;
        else
            thread->stopRequested = true;
        if (!thread->wait(QDeadlineTimer(kStopWaitMs))) {
            // Every wait of the thread is bounded and notices the stop flag, so this only
            // happens on a system call that hangs; never terminate a thread that may hold a
            // ring's mutex.
            qWarning() << "Serial thread did not end in time; waiting for it";
            // After a drain request this is the first time the stop flag is set. The wait that
            // follows has no limit, so the caller blocks until the thread has ended.
            thread->stopRequested = true;
            thread->wait();
        }
        thread.reset();
    }
    // Done even when no thread was running, so bytes queued while closed do not reach the next
    // port.
    readRing.reset();
    writeRing.reset();
}

void Connection_Serial_Async::Close()
{
    stopThread(false);
}

void Connection_Serial_Async::Disconnect()
{
    Close();
    readRing.reset();
    writeRing.reset();
}

void Connection_Serial_Async::Shutdown()
{
    stopThread(true);
}

void Connection_Serial_Async::Reopen()
{
    if (thread)
        thread->resetRequested = true;
}

int32_t Connection_Serial_Async::Write(const char *data, int32_t length)
{
    if (length <= 0)
        return 0;
    // The result tells what the ring took, not what has left through the port.
    return writeRing.write(reinterpret_cast<const uint8_t *>(data), length);
}

void Connection_Serial_Async::WaitForSpace(int32_t bytes)
{
    QElapsedTimer timer;
    timer.start();
    // With a capacity of 4096 and 4000 bytes queued, 96 are free, so a request for 200 waits. The
    // wait can also end by timeout or a closed port, so returning does not promise the space.
    while (IsOpen() && writeRing.capacity() - writeRing.count() < bytes
           && timer.elapsed() < kSpaceWaitMs)
        QThread::msleep(kSpacePollMs);
}

void Connection_Serial_Async::ClearBuffers()
{
    readRing.reset();
}

void Connection_Serial_Async::WaitForWritesDone(int32_t timeoutMs)
{
    if (!thread)
        return;
    thread->writesPending = true;
    // A negative timeout counts by its size, so -500 waits up to 500 ms. Widening first keeps the
    // smallest int32_t from overflowing when negated.
    const int64_t limit = std::abs(int64_t(timeoutMs));
    QElapsedTimer timer;
    timer.start();
    while (thread->writesPending.load() && IsOpen() && timer.elapsed() < limit)
        QThread::msleep(kWritesDonePollMs);
}

bool Connection_Serial_Async::Read(QByteArray &buffer)
{
    uint8_t chunk[kReadRingSize];
    bool any = false;
    // Repeats until the ring is empty and appends to what `buffer` already holds, whereas ReadLine
    // clears it first.
    for (;;) {
        const int32_t n = readRing.read(chunk, kReadRingSize);
        if (n <= 0)
            break;
        buffer.append(reinterpret_cast<const char *>(chunk), n);
        any = true;
    }
    return any;
}

bool Connection_Serial_Async::ReadLine(QByteArray &buffer)
{
    buffer.clear();
    uint8_t line[kReadRingSize];
    const int32_t n = readRing.readLine(line, kReadRingSize);
    if (n <= 0)
        return false;
    buffer.append(reinterpret_cast<const char *>(line), n);
    return true;
}

bool Connection_Serial_Async::ReadLineTimeout(QByteArray &buffer, int32_t timeoutMs)
{
    buffer.clear();
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Tried before the clock is checked, so a timeout of 0 still delivers a line that is
        // already waiting.
        if (ReadLine(buffer))
            return true;
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(kLinePollMs);
    }
}
