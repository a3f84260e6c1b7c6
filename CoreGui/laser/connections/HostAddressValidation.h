#pragma once
// Whether an address typed for a networked device is acceptable. Pure functions; their
// patterns are built once, on first use, and may be used from any thread.

#include <QString>

// A host name, a dotted IPv4 address or an IPv6 address written with all eight groups.
bool isValidHostAddress(const QString &text);
// A host name or a dotted IPv4 address.
bool isValidHostName(const QString &text);
