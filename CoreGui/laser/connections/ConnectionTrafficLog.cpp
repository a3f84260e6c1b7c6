/*
 * Builds log lines from raw link bytes, with secrets masked, and writes them only while file
 * logging is on.
 */
#include "laser/connections/ConnectionTrafficLog.h"

#include "core/LogHandler.h"
#include "core/SecretRedaction.h"

#include <QDebug>

QByteArray connectionTrafficLine(const char *prefix, const char *data, int32_t length,
                                 TrafficFormat format)
{
    // A null prefix counts as empty, and without data the line is the prefix alone.
    QByteArray line(prefix ? prefix : "");
    if (!data || length <= 0)
        return line;
    // Masked before the hex form, where a secret could no longer be recognised.
    const QByteArray bytes = redactSecrets(QByteArray::fromRawData(data, length));
    // In hex, the bytes 0x1B 0x40 after "O:" give "O:1b40".
    line += format == TrafficFormat::Hex ? bytes.toHex() : bytes;
    return line;
}

void logConnectionTraffic(const char *prefix, const char *data, int32_t length,
                          TrafficFormat format)
{
    if (!fileLoggingOn.load(std::memory_order_relaxed))
        return;
    // Latin-1 maps each byte to one character, so binary bytes cannot fail to decode.
    qDebug().noquote() << QString::fromLatin1(connectionTrafficLine(prefix, data, length, format));
}
