#include "core/ProgramPorts.h"

#include <QtDebug>

namespace {

// The reply port is the next one up, so the last port has no pair.
constexpr int kHighestCommandPort = 65534;

ProgramPorts current;

} // namespace

ProgramPorts programPortsAt(quint16 commandPort)
{
    ProgramPorts ports;
    ports.command = commandPort;
    ports.reply = quint16(commandPort + 1);
    ports.lockName = QStringLiteral("KerforaMutex-%1.lock").arg(commandPort);
    return ports;
}

ProgramPorts programPortsFromEnvironment()
{
    if (qEnvironmentVariableIsEmpty(kCommandPortVariable))
        return ProgramPorts();
    const QString text = qEnvironmentVariable(kCommandPortVariable);
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > kHighestCommandPort) {
        qWarning().noquote() << kCommandPortVariable << "is not a port from 1 to" << kHighestCommandPort << "("
                             << text << "); the command port stays on" << kDefaultCommandPort;
        return ProgramPorts();
    }
    return programPortsAt(quint16(port));
}

const ProgramPorts &programPorts()
{
    return current;
}

void setProgramPorts(const ProgramPorts &ports)
{
    current = ports;
}
