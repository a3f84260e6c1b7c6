#pragma once
// Holds a connection open for the length of one driver operation. The first lease on a
// connection opens it and lets the machine settle, nested leases only count, and the last one
// drains the output and shuts the connection down. A lease on no connection does nothing.
// The count lives in the connection and has no lock: leases are taken on the thread of the
// driver operation, the GUI thread for every driver that uses them.

#include <cstdint>

class Connection;

class ConnectionLease
{
public:
    // Drivers pass their own open time-out and kSettleMs.
    ConnectionLease(Connection *connection, int32_t openTimeoutMs, int32_t settleMs);
    ~ConnectionLease();

    ConnectionLease(const ConnectionLease &) = delete;
    ConnectionLease &operator=(const ConnectionLease &) = delete;

    Connection *connection() const { return m_connection; }

    // Lets a machine that has just been connected answer before the first command.
    static constexpr int32_t kSettleMs = 150;
    // The last release waits this long at most for queued output to leave...
    static constexpr int32_t kDrainTimeoutMs = 2000;
    // ...and this long for the last bytes to clear the wire before the shut-down.
    static constexpr int32_t kShutdownPauseMs = 10;

private:
    Connection *m_connection = nullptr;
};
