#pragma once
// GRBL devices for the window tests: one whose driver talks to a scripted controller in place
// of the network link, and one on a serial port for tests that never connect.

#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"

#include <QString>

namespace testsupport {

// A GRBL on TCP at 127.0.0.1 with a bed of the given size in millimetres.
inline DeviceDefinition loopbackGrblDevice(float widthMm = 400.0f, float heightMm = 300.0f)
{
    DeviceDefinition grbl;
    grbl.Name = QStringLiteral("GRBL");
    grbl.connectionKind = ConnectionKindId::TCP;
    grbl.Info = QStringLiteral("127.0.0.1");
    grbl.Width = widthMm;
    grbl.Height = heightMm;
    return grbl;
}

// A GRBL on a serial port, shown as `displayName`, with a 400 x 300 mm bed.
inline DeviceDefinition serialGrblDevice(const QString &displayName)
{
    DeviceDefinition grbl;
    grbl.Name = QStringLiteral("GRBL");
    grbl.DisplayName = displayName;
    grbl.connectionKind = ConnectionKindId::Serial;
    grbl.Width = 400.0f;
    grbl.Height = 300.0f;
    return grbl;
}

} // namespace testsupport
