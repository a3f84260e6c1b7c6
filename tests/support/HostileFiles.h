#pragma once
// Files a reader must refuse without hanging or reading gigabytes: a pipe with no writer, a
// link to /dev/zero, a folder and a sparse file far larger than any the reader takes, plus a
// maker of a plain file for tables that mix them. Each returns whether the file could be made.

#include "FileBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

#include <sys/stat.h>

namespace testsupport {

inline bool makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool linkToDevZero(const QString &path)
{
    return QFile::link(QStringLiteral("/dev/zero"), path);
}

// A file of `size` bytes of nothing, taking no room on the disk.
inline bool makeSparseFile(const QString &path, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

// The size of the "3 GB sparse" file.
inline constexpr qint64 kHostileSparseBytes = qint64(3) << 30;

// The file of kind "pipe", "/dev/zero", "folder" or "3 GB sparse" at path; false for any other
// kind.
inline bool makeHostileFile(const QString &kind, const QString &path)
{
    if (kind == QLatin1String("pipe"))
        return makePipe(path);
    if (kind == QLatin1String("/dev/zero"))
        return linkToDevZero(path);
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("3 GB sparse"))
        return makeSparseFile(path, kHostileSparseBytes);
    return false;
}

// A maker for a table of cases: writes `bytes` at the path it is given.
inline std::function<bool(const QString &)> writingBytes(const QByteArray &bytes)
{
    return [bytes](const QString &path) { return writeBytes(path, bytes); };
}

// One row of a table of files a reader refuses: how the file is made, and what the program's
// message must say of it.
struct HostileFileCase
{
    const char *name;
    std::function<bool(const QString &)> make;
    const char *reason;
};

// The paths that are no file at all, with the reason the program gives for each (a pipe, a
// folder, a link to /dev/zero), then `more`.
inline std::vector<HostileFileCase> notAFileCasesThen(std::initializer_list<HostileFileCase> more)
{
    std::vector<HostileFileCase> cases = {
        {"a pipe", makePipe, "it is a pipe, not a file"},
        {"a folder", [](const QString &p) { return QDir().mkpath(p); }, "it is a folder, not a file"},
        {"a link to /dev/zero", linkToDevZero, "it is a device, not a file"},
    };
    cases.insert(cases.end(), more);
    return cases;
}

} // namespace testsupport
