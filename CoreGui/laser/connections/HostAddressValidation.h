#pragma once
// Whether an address typed for a networked device is acceptable, and an address with its port
// as one text. Pure functions; their patterns are built once, on first use, and may be used
// from any thread.

#include <QString>

#include <cstdint>

// A host name, a dotted IPv4 address or an IPv6 address written with all eight groups.
bool isValidHostAddress(const QString &text);
// A host name or a dotted IPv4 address.
bool isValidHostName(const QString &text);
// An address with a port typed after it, as an address bar takes it: "host:port",
// "[IPv6]:port" (brackets only around an IPv6 address), or an acceptable address alone, which
// gives port 0. A port is 1 to 65535 in decimal digits. False when the text is none of these;
// `host` and `port` are then left alone.
bool splitHostAndPort(const QString &text, QString &host, uint16_t &port);
// The other way round: "192.168.1.20:23", "[fe80:0:0:0:202:b3ff:fe1e:8329]:23".
QString networkTargetText(const QString &host, uint16_t port);
