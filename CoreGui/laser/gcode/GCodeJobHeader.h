#pragma once
// What the G-code job writers say about a job in its header comments, and the Start From modes
// a job can be written for.

#include "core/Version.h"
#include "planning/JobSetup.h"

#include <QByteArray>
#include <QString>

namespace gcodejob {

// The program's name and version, as the first header comment gives them.
inline QString appDisplayName()
{
    return QStringLiteral("%1 %2").arg(QLatin1String(kAppName), versionText());
}

inline QByteArray startModeText(int mode)
{
    switch (mode) {
    case JobSetup::StartFromCurrentPosition:
        return QByteArrayLiteral("current position");
    case JobSetup::StartFromUserOrigin:
        return QByteArrayLiteral("user origin");
    case JobSetup::StartFromAbsoluteCoords:
        return QByteArrayLiteral("absolute coords");
    default:
        return QByteArrayLiteral("origin type unset (error)");
    }
}

inline bool validStartMode(int mode)
{
    return mode >= JobSetup::StartFromCurrentPosition && mode <= JobSetup::StartFromAbsoluteCoords;
}

} // namespace gcodejob
