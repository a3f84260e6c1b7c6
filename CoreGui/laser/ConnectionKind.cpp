#include "laser/ConnectionKind.h"

#include <deque>

namespace {

// A deque keeps the entries in place as kinds are added, so handed-out pointers stay valid.
std::deque<ConnectionKind> &registry()
{
    static std::deque<ConnectionKind> kinds;
    return kinds;
}

} // namespace

void registerConnectionKind(const QString &shortName, int32_t id)
{
    if (findConnectionKind(id))
        return;
    registry().push_back(ConnectionKind{shortName, id});
}

void registerBuiltinConnectionKinds()
{
    registerConnectionKind(QStringLiteral("Serial"), ConnectionKindId::Serial);
    registerConnectionKind(QStringLiteral("CDM"), ConnectionKindId::CDM);
    registerConnectionKind(QStringLiteral("UDP"), ConnectionKindId::UDP);
    registerConnectionKind(QStringLiteral("TCP"), ConnectionKindId::TCP);
    registerConnectionKind(QStringLiteral("TCP_R"), ConnectionKindId::TCP_R);
    registerConnectionKind(QStringLiteral("LibUSB"), ConnectionKindId::LibUSB);
    registerConnectionKind(QStringLiteral("HTTP"), ConnectionKindId::HTTP);
    registerConnectionKind(QStringLiteral("None"), ConnectionKindId::None);
}

QList<ConnectionKind> connectionKinds()
{
    return QList<ConnectionKind>(registry().begin(), registry().end());
}

const ConnectionKind *findConnectionKind(int32_t id)
{
    for (const ConnectionKind &k : registry()) {
        if (k.id == id)
            return &k;
    }
    return nullptr;
}

const ConnectionKind *findConnectionKindByName(const QString &shortName)
{
    for (const ConnectionKind &k : registry()) {
        if (k.shortName == shortName)
            return &k;
    }
    return nullptr;
}
