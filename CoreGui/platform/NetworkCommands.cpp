/*
 * Runs the system's ip and ping programs and reads the interface list through Qt. Both reports go
 * through runCommand, which blocks until the command ends or its wait runs out, whereas startPing
 * hands back the process without waiting for it to finish. Parsing the routes and building the
 * ping arguments are separate static methods that start no process. Callers get their object from
 * installed(), which prefers the layer set with install().
 */
#include "platform/NetworkCommands.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace {

NetworkCommands *installedLayer = nullptr;

// The standard output of a finished command, empty when it did not start or end in time.
QString runCommand(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments, QIODevice::ReadOnly);
    // Starting and finishing each get the full wait, so one call can block for nearly twice
    // kReportWaitMs.
    if (!process.waitForStarted(NetworkCommands::kReportWaitMs))
        return {};
    if (!process.waitForFinished(NetworkCommands::kReportWaitMs)) {
        process.kill();
        // Lets the killed process end before the QProcess is destroyed.
        process.waitForFinished(100);
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

QList<uint32_t> NetworkCommands::interfaceAddresses()
{
    QList<uint32_t> found;
    for (const QNetworkInterface &face : QNetworkInterface::allInterfaces()) {
        const auto flags = face.flags();
        if (!(flags & QNetworkInterface::IsRunning) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : face.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                found.append(entry.ip().toIPv4Address());
        }
    }
    return found;
}

QString NetworkCommands::gatewayReport()
{
    return gatewayReportFromRoutes(runCommand(QStringLiteral("ip"), {QStringLiteral("-4"), QStringLiteral("route"),
                                                                   QStringLiteral("show"), QStringLiteral("default")}));
}

QString NetworkCommands::neighbourTable()
{
    return runCommand(QStringLiteral("ip"), {QStringLiteral("neigh"), QStringLiteral("show")});
}

QProcess *NetworkCommands::startPing(uint32_t host, int timeoutSeconds)
{
    auto *process = new QProcess;
    // Discarded output does not pile up in the QProcess's buffers.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(QStringLiteral("ping"), pingArguments(host, timeoutSeconds), QIODevice::ReadOnly);
    return process;
}

QString NetworkCommands::gatewayReportFromRoutes(const QString &routes)
{
    // "default via 192.168.1.1 dev wlan0 proto dhcp metric 600"
    static const QRegularExpression via(QStringLiteral("^default\\s+via\\s+(\\d{1,3}(?:\\.\\d{1,3}){3})\\b"));
    QString report;
    for (const QString &line : routes.split(QLatin1Char('\n'))) {
        // A route without a gateway, such as "default dev ppp0", does not match and adds no line.
        const QRegularExpressionMatch m = via.match(line.trimmed());
        if (!m.hasMatch())
            continue;
        const QHostAddress address(m.captured(1));
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            report += QStringLiteral("Default Gateway: ") + address.toString() + QLatin1Char('\n');
    }
    return report;
}

QStringList NetworkCommands::pingArguments(uint32_t host, int timeoutSeconds)
{
    return {QStringLiteral("-n"), QStringLiteral("-c"), QString::number(kPingCount), QStringLiteral("-W"),
            QString::number(timeoutSeconds), QHostAddress(host).toString()};
}

NetworkCommands &NetworkCommands::installed()
{
    static NetworkCommands system;
    return installedLayer ? *installedLayer : system;
}

void NetworkCommands::install(NetworkCommands *layer)
{
    installedLayer = layer;
}
