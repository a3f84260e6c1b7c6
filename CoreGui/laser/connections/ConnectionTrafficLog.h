#pragma once
// The one place the connection kinds log the bytes they send ("O:") and receive ("I:",
// "  I:"). Nothing is formatted unless file logging is on, so a busy link costs nothing
// while it is off.

#include <QByteArray>

#include <cstdint>

enum class TrafficFormat
{
    Hex,  // two lower-case hexadecimal digits per byte
    Text, // the bytes as they are
};

// The log line: `prefix` directly followed by the bytes in `format`, a listed secret
// (core/SecretRedaction.h) among them written as "****".
QByteArray connectionTrafficLine(const char *prefix, const char *data, int32_t length,
                                 TrafficFormat format);
// Writes connectionTrafficLine as a debug line while file logging is on.
void logConnectionTraffic(const char *prefix, const char *data, int32_t length,
                          TrafficFormat format);
