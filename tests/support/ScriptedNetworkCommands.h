#pragma once
// The network commands as a test says: fixed interface addresses, gateway report and
// neighbour table, and pings that are real child processes ending after `pingMs` (or, while
// `holdPings` is set, only when the test releases them, however slowly the machine runs). It records
// every host pinged and the most pings that ran at once, and installs itself while it lives.

#include "platform/NetworkCommands.h"

#include <QList>
#include <QPointer>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <functional>

namespace testsupport {

class ScriptedNetworkCommands : public NetworkCommands
{
public:
    ScriptedNetworkCommands() { NetworkCommands::install(this); }
    ~ScriptedNetworkCommands() override { NetworkCommands::install(nullptr); }

    QList<uint32_t> interfaces;
    QString gateways;
    QString neighbours;
    int pingMs = 50;
    bool holdPings = false;

    QList<uint32_t> pinged;
    QList<int> pingTimeouts;
    int mostRunning = 0;
    int tableReads = 0;

    QList<uint32_t> interfaceAddresses() override { return interfaces; }
    QString gatewayReport() override { return gateways; }
    QString neighbourTable() override
    {
        ++tableReads;
        return neighbours;
    }
    QProcess *startPing(uint32_t host, int timeoutSeconds) override
    {
        pinged.append(host);
        pingTimeouts.append(timeoutSeconds);
        auto *process = new QProcess;
        if (holdPings)
            process->start(QStringLiteral("cat"), {}); // ends, as a ping that answered, at releasePings()
        else
            process->start(QStringLiteral("sleep"), {QString::number(pingMs / 1000.0, 'f', 3)});
        processes.append(process);
        mostRunning = std::max(mostRunning, running());
        return process;
    }
    // Ends the held pings as answered ones.
    void releasePings()
    {
        holdPings = false;
        for (const QPointer<QProcess> &p : processes)
            if (p)
                p->closeWriteChannel();
    }
    // Pings started and not yet ended or deleted.
    int running()
    {
        processes.removeAll(nullptr);
        return int(std::count_if(processes.begin(), processes.end(),
                                 [](const QPointer<QProcess> &p) { return p && p->state() != QProcess::NotRunning; }));
    }

private:
    QList<QPointer<QProcess>> processes;
};

} // namespace testsupport
