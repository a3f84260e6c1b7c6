#pragma once
// A whole file written in one go, for fixtures that lay down the bytes a test reads.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace testsupport
