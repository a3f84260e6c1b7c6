#pragma once
// The system's network commands the discovery windows run: the default gateways, the
// neighbour (ARP) table and single pings. On Linux they are "ip -4 route show default",
// "ip neigh show" and "ping -n -c 3 -W <seconds>", each started with a fixed program and an
// argument list (never through a shell); a ping's host is a parsed IPv4 address only. Tests
// install a scripted stand-in with install().

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class QProcess;

class NetworkCommands
{
public:
    virtual ~NetworkCommands() = default;

    // The IPv4 addresses (host order) of the running, non-loopback interfaces, in the order
    // the system lists the interfaces and their entries.
    virtual QList<uint32_t> interfaceAddresses();
    // One line "Default Gateway: a.b.c.d" per default IPv4 route; empty when the command is
    // missing, fails or takes longer than kReportWaitMs.
    virtual QString gatewayReport();
    // The neighbour table as the system prints it, one neighbour a line (its IPv4 address and
    // hardware address among the words); empty as above.
    virtual QString neighbourTable();
    // A started ping of `host` (host order) with three echo requests and replies awaited
    // `timeoutSeconds` each; owned by the caller. Its output is not read.
    virtual QProcess *startPing(uint32_t host, int timeoutSeconds);

    // The installed layer; the system's own when none was installed.
    static NetworkCommands &installed();
    // Installs `layer` (not owned) in place of the system's; null goes back to the system's.
    static void install(NetworkCommands *layer);

    // The gateway report made from the output of "ip -4 route show default".
    static QString gatewayReportFromRoutes(const QString &routes);
    // The arguments of "ping" for one host.
    static QStringList pingArguments(uint32_t host, int timeoutSeconds);

    static constexpr int kReportWaitMs = 30000;
    static constexpr int kPingCount = 3;
};
