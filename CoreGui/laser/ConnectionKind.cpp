#include "laser/ConnectionKind.h"

#include "laser/connections/Connection.h"
#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_HTTP_Sync.h"
#include "laser/connections/Connection_LibUSB.h"
#include "laser/connections/Connection_None.h"
#include "laser/connections/Connection_Serial_Async.h"
#include "laser/connections/Connection_Serial_Sync.h"
#include "laser/connections/Connection_TCP.h"
#include "laser/connections/Connection_TCP_Relay.h"
#include "laser/connections/Connection_UDP.h"

#include <QCoreApplication>

#include <deque>

namespace {

// A deque keeps the entries in place as kinds are added, so handed-out pointers stay valid.
std::deque<ConnectionKind> &registry()
{
    static std::deque<ConnectionKind> kinds;
    return kinds;
}

const char *const kTranslationContext = "Connection";

// Streaming drivers get the kind with its own I/O thread.
std::unique_ptr<Connection> makeSerialConnection(bool asyncSerial)
{
    if (asyncSerial)
        return std::make_unique<Connection_Serial_Async>();
    return std::make_unique<Connection_Serial_Sync>();
}

// The kinds that take no options.
template <typename Kind>
std::unique_ptr<Connection> makeConnection(bool)
{
    return std::make_unique<Kind>();
}

struct KindRow
{
    const char *shortName;
    const char *displayName;
    const char *iconPath;
    int32_t kindId;
    ConnectionFactory factory;
};

// The order is the one the device dialogs list the kinds in. A kind without a factory
// still has its row: device definitions need its name.
const KindRow kKindRows[] = {
    {"CDM", QT_TRANSLATE_NOOP("Connection", "Packet/USB"), ":/res/icons/usb-off-128.png",
     ConnectionKindId::CDM, makeConnection<Connection_CDM>},
    {"LibUSB", QT_TRANSLATE_NOOP("Connection", "USB"), ":/res/icons/usb-off-128.png",
     ConnectionKindId::LibUSB, makeConnection<Connection_LibUSB>},
    {"TCP", QT_TRANSLATE_NOOP("Connection", "Ethernet/TCP"), ":/res/icons/ethernet-off-128.png",
     ConnectionKindId::TCP, makeConnection<Connection_TCP>},
    {"UDP", QT_TRANSLATE_NOOP("Connection", "Ethernet/UDP"), ":/res/icons/ethernet-off-128.png",
     ConnectionKindId::UDP, makeConnection<Connection_UDP>},
    {"Serial", QT_TRANSLATE_NOOP("Connection", "Serial/USB"), ":/res/icons/usb-off-128.png",
     ConnectionKindId::Serial, makeSerialConnection},
    {"HTTP", QT_TRANSLATE_NOOP("Connection", "Ethernet/HTTP"), ":/res/icons/ethernet-off-128.png",
     ConnectionKindId::HTTP, makeConnection<Connection_HTTP_Sync>},
    {"TCP_R", QT_TRANSLATE_NOOP("Connection", "Kerfora Bridge"), ":/res/icons/kf_bridge-128.png",
     ConnectionKindId::TCP_R, makeConnection<Connection_TCP_Relay>},
    {"None", QT_TRANSLATE_NOOP("Connection", "None"), ":/res/icons/ban-128.png",
     ConnectionKindId::None, makeConnection<Connection_None>},
};

} // namespace

void registerConnectionKinds()
{
    // Device definitions read in tests and tools register on their own; one table is enough.
    if (!registry().empty())
        return;
    for (const KindRow &row : kKindRows) {
        registry().push_back(ConnectionKind{
            QString::fromLatin1(row.shortName),
            QCoreApplication::translate(kTranslationContext, row.displayName),
            QString::fromLatin1(row.iconPath), row.kindId, row.factory});
    }
}

QList<ConnectionKind> connectionKinds()
{
    return QList<ConnectionKind>(registry().begin(), registry().end());
}

const ConnectionKind *findConnectionKind(int32_t kindId)
{
    for (const ConnectionKind &k : registry()) {
        if (k.kindId == kindId)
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

std::unique_ptr<Connection> createConnection(int32_t kindId, bool asyncSerial)
{
    const ConnectionKind *kind = findConnectionKind(kindId);
    if (!kind || !kind->factory)
        return nullptr;
    return kind->factory(asyncSerial);
}
