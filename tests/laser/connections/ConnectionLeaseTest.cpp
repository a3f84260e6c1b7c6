/*
 * Checks that ConnectionLease opens a connection for the first lease, only counts nested ones, and
 * drains and shuts down when the last one goes. The connection is a RecordingConnection, whose
 * call list and user count the tests compare, while the platform's timer functions are swapped for
 * recorders that append to timerCalls. The fixture installs the recorders before each test and
 * puts the loaded functions back afterwards, once it has shown that no timer hold is left over.
 * Leases live in inner scopes, so their release has already run when the closing checks read the
 * lists.
 */
#include "laser/connections/ConnectionLease.h"

#include "core/ProcessServices.h"
#include "platform/TimerResolution.h"
#include "support/RecordingConnection.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <utility>
#include <vector>

namespace {

using testsupport::RecordingConnection;
using Calls = std::vector<std::pair<char, std::uint32_t>>;

// The platform calls the timer hold makes, in order.
Calls timerCalls;

std::uint32_t recordBegin(std::uint32_t period)
{
    timerCalls.emplace_back('b', period);
    return 0;
}

std::uint32_t recordEnd(std::uint32_t period)
{
    timerCalls.emplace_back('e', period);
    return 0;
}

// Long enough that a settle shows in the elapsed time, short enough to keep the test quick.
constexpr int32_t kSettleMs = 200;
// An unusual value, so that the recorded OpenWait(1234) shows the lease handing on its own
// argument.
constexpr int32_t kOpenTimeoutMs = 1234;

class ConnectionLeaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        timerCalls.clear();
        setTimerFunctions(recordBegin, recordEnd);
    }
    void TearDown() override
    {
        // Every hold the leases took is dropped again: a new hold begins the period afresh.
        timerCalls.clear();
        holdTimerResolution(true);
        holdTimerResolution(false);
        // Were a hold still out, the first call would only add to it and the second would not drop
        // the last one, so the list would stay empty.
        EXPECT_EQ(timerCalls, (Calls{{'b', 4}, {'e', 4}}));
        // Comes last, because the check above still needs the recorders in place.
        loadTimerFunctions();
    }

    // Runs `body` and answers how long it took, in milliseconds.
    template<typename F>
    static qint64 elapsedMs(F &&body)
    {
        QElapsedTimer timer;
        timer.start();
        body();
        return timer.elapsed();
    }
};

} // namespace

TEST_F(ConnectionLeaseTest, NestedLeasesOpenSettleAndShutDownOnce)
{
    RecordingConnection connection;
    {
        std::unique_ptr<ConnectionLease> outer;
        const qint64 outerMs = elapsedMs(
            [&] { outer = std::make_unique<ConnectionLease>(&connection, kOpenTimeoutMs, kSettleMs); });
        // The settle is waited out inside the constructor, so the connection is ready once the
        // lease exists.
        EXPECT_GE(outerMs, kSettleMs);
        EXPECT_EQ(connection.userCount, 1);
        EXPECT_EQ(timerCalls, (Calls{{'b', 4}}));
        {
            std::unique_ptr<ConnectionLease> inner;
            const qint64 innerMs = elapsedMs([&] {
                inner = std::make_unique<ConnectionLease>(&connection, kOpenTimeoutMs, kSettleMs);
            });
            EXPECT_LT(innerMs, kSettleMs); // only counted
            EXPECT_EQ(connection.userCount, 2);
            inner.reset();
            EXPECT_EQ(connection.userCount, 1);
            EXPECT_TRUE(connection.IsOpen()); // the inner release leaves it open
        }
        EXPECT_EQ(connection.calls, QStringList{QStringLiteral("OpenWait(1234)")});
    }
    EXPECT_EQ(connection.userCount, 0);
    // The 2000 comes from the lease, not from the test. The order matters too: pending writes are
    // waited for before the shut-down.
    EXPECT_EQ(connection.calls, (QStringList{QStringLiteral("OpenWait(1234)"),
                                             QStringLiteral("WaitForWritesDone(2000)"),
                                             QStringLiteral("Shutdown")}));
    EXPECT_EQ(timerCalls, (Calls{{'b', 4}, {'e', 4}}));

    // Unleased again: the next lease opens afresh.
    connection.calls.clear();
    {
        ConnectionLease again(&connection, kOpenTimeoutMs, 0);
        EXPECT_TRUE(connection.IsOpen());
    }
    EXPECT_EQ(connection.calls.size(), 3);
}

TEST_F(ConnectionLeaseTest, RefusedOpenIsNotSettledButStillDrainedAndShutDown)
{
    RecordingConnection connection;
    connection.opens = false;
    {
        std::unique_ptr<ConnectionLease> lease;
        const qint64 ms = elapsedMs(
            [&] { lease = std::make_unique<ConnectionLease>(&connection, kOpenTimeoutMs, kSettleMs); });
        EXPECT_LT(ms, kSettleMs);
        EXPECT_FALSE(connection.IsOpen());
        // A refused open still counts as a user, which keeps the count balanced when the
        // destructor takes one off.
        EXPECT_EQ(connection.userCount, 1);
        {
            ConnectionLease nested(&connection, kOpenTimeoutMs, kSettleMs); // no second try
        }
        EXPECT_EQ(connection.calls, QStringList{QStringLiteral("OpenWait(1234)")});
    }
    EXPECT_EQ(connection.userCount, 0);
    EXPECT_EQ(connection.calls, (QStringList{QStringLiteral("OpenWait(1234)"),
                                             QStringLiteral("WaitForWritesDone(2000)"),
                                             QStringLiteral("Shutdown")}));
    EXPECT_EQ(timerCalls, (Calls{{'b', 4}, {'e', 4}}));
}

TEST_F(ConnectionLeaseTest, NullLeaseTouchesNothing)
{
    {
        ConnectionLease lease(nullptr, kOpenTimeoutMs, kSettleMs);
        EXPECT_EQ(lease.connection(), nullptr);
    }
    // Without a connection there is no timer hold either, so neither a begin nor an end is
    // recorded.
    EXPECT_TRUE(timerCalls.empty());
}

TEST_F(ConnectionLeaseTest, LeasesOnTwoConnectionsShareOneTimerHold)
{
    RecordingConnection first;
    RecordingConnection second;
    {
        ConnectionLease a(&first, kOpenTimeoutMs, 0);
        {
            ConnectionLease b(&second, kOpenTimeoutMs, 0);
        }
        EXPECT_EQ(second.calls.size(), 3); // its own open and shut-down
        // The user count belongs to a connection, but the timer hold is shared: b added no second
        // begin, and its end did not end the period.
        EXPECT_EQ(timerCalls, (Calls{{'b', 4}})); // still held through the first
    }
    EXPECT_EQ(timerCalls, (Calls{{'b', 4}, {'e', 4}}));
}
