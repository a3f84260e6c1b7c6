// The system's network commands: the gateway report made from the routing table, the ping
// arguments, and one live run of "ip" and "ping" on this machine (loopback only).
#include "platform/NetworkCommands.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>

namespace {

TEST(NetworkCommands, TheGatewayReportHasOneLinePerDefaultRoute)
{
    struct Case
    {
        const char *routes;
        const char *report;
    };
    const Case cases[] = {
        {"default via 192.168.1.1 dev wlan0 proto dhcp src 192.168.1.23 metric 600\n",
         "Default Gateway: 192.168.1.1\n"},
        {"default via 10.0.0.1 dev eth0 proto static metric 100\n"
         "default via 192.168.1.1 dev wlan0 proto dhcp metric 600\n",
         "Default Gateway: 10.0.0.1\nDefault Gateway: 192.168.1.1\n"},
        {"default dev ppp0 scope link\n", ""},
        {"default via 999.1.1.1 dev eth0\n", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.routes);
        EXPECT_EQ(NetworkCommands::gatewayReportFromRoutes(QString::fromLatin1(c.routes)), QString::fromLatin1(c.report));
    }
}

TEST(NetworkCommands, APingHasThreeRequestsAndTheReplyTimeOut)
{
    // The address travels as a number with its first octet in the highest byte, and must come back
    // as dotted text in the last argument.
    EXPECT_EQ(NetworkCommands::pingArguments(QHostAddress(QStringLiteral("192.168.1.7")).toIPv4Address(), 3),
              (QStringList{"-n", "-c", "3", "-W", "3", "192.168.1.7"}));
    // A time-out of 4 tells the two threes above apart: it changes the value after -W. mid(3)
    // drops "-n", "-c" and the count.
    EXPECT_EQ(NetworkCommands::pingArguments(0x0A000001u, 4).mid(3), (QStringList{"-W", "4", "10.0.0.1"}));
}

TEST(NetworkCommands, TheSystemsOwnCommandsGiveLinesTheDiscoveryReads)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
        GTEST_SKIP() << "\"ip\" is not installed (scripts/install-deps.sh installs iproute2)";
    NetworkCommands &system = NetworkCommands::installed();
    static const QRegularExpression gatewayLine(QStringLiteral("^Default Gateway: \\d{1,3}(\\.\\d{1,3}){3}$"));
    // A machine without a default route gives no lines, and the loop then passes without checking
    // anything.
    for (const QString &line : system.gatewayReport().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(gatewayLine.match(line).hasMatch()) << line.toStdString();
    static const QRegularExpression neighbour(
        QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3} .*lladdr [0-9a-f]{2}(:[0-9a-f]{2}){5}"));
    for (const QString &line : system.neighbourTable().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        static const QRegularExpression ipv4Start(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3} "));
        // Entries without a link-layer address and IPv6 neighbours are passed over; what remains
        // must carry six lower-case hex pairs.
        if (line.contains(QLatin1String("lladdr")) && ipv4Start.match(line).hasMatch())
            EXPECT_TRUE(neighbour.match(line).hasMatch()) << line.toStdString();
    }
}

TEST(NetworkCommands, APingOfTheLoopbackAddressEndsWellWithinItsTimeOut)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ping")).isEmpty())
        GTEST_SKIP() << "\"ping\" is not installed (scripts/install-deps.sh installs iputils-ping)";
    QElapsedTimer clock;
    clock.start();
    // The test owns the process, and QProcess kills a child that still runs when it is destroyed,
    // so a failed wait leaves no ping behind.
    std::unique_ptr<QProcess> ping(NetworkCommands::installed().startPing(0x7F000001u, 3));
    ASSERT_TRUE(ping->waitForFinished(4000)) << "still running after 4 s";
    // A non-zero exit says nothing about the timing under test, so the test is skipped instead of
    // failed.
    if (ping->exitCode() != 0)
        GTEST_SKIP() << "ICMP is refused on this machine (ping exit code " << ping->exitCode() << ")";
    EXPECT_LT(clock.elapsed(), 4000);
}

} // namespace
