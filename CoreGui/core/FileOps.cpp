/*
 * Each operation passes its paths straight to QFile's static function and returns its success
 * flag.
 */
#include "core/FileOps.h"

#include <QFile>
#include <QString>

bool FileOps::rename(const QString &from, const QString &to)
{
    return QFile::rename(from, to);
}

bool FileOps::remove(const QString &path)
{
    return QFile::remove(path);
}

bool FileOps::copy(const QString &from, const QString &to)
{
    return QFile::copy(from, to);
}
