#include "laser/connections/ConnectionTrafficLog.h"

#include "core/LogHandler.h"

#include <QDebug>

QByteArray connectionTrafficLine(const char *prefix, const char *data, int32_t length,
                                 TrafficFormat format)
{
    QByteArray line(prefix ? prefix : "");
    if (!data || length <= 0)
        return line;
    const QByteArray bytes = QByteArray::fromRawData(data, length);
    line += format == TrafficFormat::Hex ? bytes.toHex() : bytes;
    return line;
}

void logConnectionTraffic(const char *prefix, const char *data, int32_t length,
                          TrafficFormat format)
{
    if (!fileLoggingOn.load(std::memory_order_relaxed))
        return;
    qDebug().noquote() << QString::fromLatin1(connectionTrafficLine(prefix, data, length, format));
}
