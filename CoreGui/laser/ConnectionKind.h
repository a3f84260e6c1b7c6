#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// A kind of connection a device can use, as device definitions name it. The registry keeps
// the kinds in registration order; a device definition's "Type" text is matched against it.
struct ConnectionKind
{
    QString shortName;
    int32_t id = -1;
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

// Adds a kind; a second registration of the same id is ignored.
void registerConnectionKind(const QString &shortName, int32_t id);
// Registers the built-in kinds in their fixed order; safe to call more than once.
void registerBuiltinConnectionKinds();
// The registered kinds in registration order.
QList<ConnectionKind> connectionKinds();
// The registered kind with that id, null when none. The pointer stays valid for the run.
const ConnectionKind *findConnectionKind(int32_t id);
// The first registered kind whose short name equals `shortName` exactly, null when none.
const ConnectionKind *findConnectionKindByName(const QString &shortName);
