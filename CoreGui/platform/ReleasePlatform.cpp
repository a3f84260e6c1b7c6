/*
 * Chosen at compile time; every build not for Windows answers "linux64".
 */
#include "platform/ReleasePlatform.h"

#include <QString>

QString releasePlatformKey()
{
#ifdef Q_OS_WIN
    return QStringLiteral("win64");
#else
    return QStringLiteral("linux64");
#endif
}
