#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class Connection;

// Makes a new connection of one kind, owned by the caller; the flag matters to the serial
// kind only (true: the kind with its own I/O thread).
using ConnectionFactory = std::unique_ptr<Connection> (*)(bool asyncSerial);

// A kind of connection a device can use, as device definitions name it. The registry owns
// the kinds for the whole run and keeps them in registration order; a device definition's
// "Type" text is matched against `shortName`.
struct ConnectionKind
{
    QString shortName;
    QString displayName; // translated once, at registration
    QString iconPath;
    int32_t kindId = -1;
    // Null while the kind's class is not available; createConnection then gives null.
    ConnectionFactory factory = nullptr;
};

namespace ConnectionKindId {
enum : int32_t {
    Serial = 0,
    CDM = 1,
    UDP = 2,
    TCP = 3,
    TCP_R = 4,
    LibUSB = 5,
    HTTP = 7,
    None = 10,
};
}

// Registers the built-in kinds in their fixed order, before any device is activated; a
// second call adds nothing.
void registerConnectionKinds();
// The registered kinds in registration order.
QList<ConnectionKind> connectionKinds();
// The registered kind with that id, null when none. The pointer stays valid for the run.
const ConnectionKind *findConnectionKind(int32_t kindId);
// A new connection of the kind with that id, owned by the caller; null when no kind has
// that id or its class is not available.
std::unique_ptr<Connection> createConnection(int32_t kindId, bool asyncSerial);
// The first registered kind whose short name equals `shortName` exactly, null when none.
const ConnectionKind *findConnectionKindByName(const QString &shortName);
