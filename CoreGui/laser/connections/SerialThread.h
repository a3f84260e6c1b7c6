#pragma once
// The I/O thread of the threaded serial kind. It owns the serial port object (created, used
// and deleted only here), searches for the port while the device is absent, moves bytes
// between the owner's rings and the port, and survives the device going away. The owner
// (Connection_Serial_Async) creates, stops and deletes it; the two share only the rings and
// the atomic flags below.

#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>

class Connection_Serial_Async;
class QSerialPort;
class QSerialPortInfo;
class QString;

class SerialThread : public QThread
{
    Q_OBJECT

public:
    explicit SerialThread(Connection_Serial_Async *owner);
    ~SerialThread() override;

    std::atomic<bool> stopRequested{false};  // end the loop now
    std::atomic<bool> drainRequested{false}; // send what is queued, then end
    std::atomic<bool> writesPending{false};  // cleared once the port and the write ring are empty
    std::atomic<bool> resetRequested{false}; // pulse DTR and reopen the port
    std::atomic<bool> opened{false};         // a port is open and set up
    std::atomic<bool> searchDone{false};     // a search found no port (or was abandoned)

    Connection_Serial_Async *const owner;
    const int32_t writeChunk;

    // Every wait of the thread is bounded and ends early on a stop request, so a stop or a
    // drain is over within this much of the thread noticing it (the owner waits 2000 ms).
    static constexpr int32_t kEndBudgetMs = 1800;
    // A drain that has not emptied the queue by then gives up; the rest is dropped.
    static constexpr int32_t kDrainBudgetMs = 1600;

protected:
    void run() override;

private:
    bool searchAndOpen();
    void pulseReset();
    // The port has gone or a write failed (`why`, for the status line): close it and drop
    // everything queued both ways, so a re-plugged (and so reset) controller never receives
    // the tail of an interrupted job.
    void losePort(const QString &why);
    // Deletes the port after waiting at most `budgetMs` for its pending output.
    void closePort(int32_t budgetMs = 2000);
    // Whether the open port reports that its device went away.
    bool deviceGone() const;
    int32_t queuedOutput() const;
    void writeStep(int32_t pending);
    void readStep();
    // Stores `readCarry` in the read ring, waiting a little for space; true when all went in.
    bool storeReadCarry();
    // Sleeps `ms` in short steps; returns early (false) on a stop request.
    bool sleepUnlessStopped(int32_t ms) const;
    void noteEndRequest();
    int32_t endBudgetLeft() const;

    std::unique_ptr<QSerialPort> port;
    std::unique_ptr<QSerialPortInfo> portInfo;
    QByteArray writeCarry; // taken from the write ring, not yet accepted by the port
    QByteArray readCarry;  // taken from the port, not yet stored in the read ring
    QElapsedTimer endTimer; // runs from the first stop or drain request the loop saw
};
