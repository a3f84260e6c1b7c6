#pragma once
// An existing file in a folder where no file can be created, for tests of writes that must
// fail and leave the file as it was. A scratch folder with its write permission taken away,
// or, where the user overrides permissions (root), a file of the kernel's read-only /proc.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class UnwritableFile
{
public:
    UnwritableFile()
    {
        path = dir.filePath(QStringLiteral("existing.kfso"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("{\"ScanOffsets\": []}\n");
        f.close();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(dir.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            path = QStringLiteral("/proc/version");
        }
        bytesBefore = bytes();
    }
    ~UnwritableFile()
    {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    UnwritableFile(const UnwritableFile &) = delete;
    UnwritableFile &operator=(const UnwritableFile &) = delete;

    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool valid() const { return !bytesBefore.isEmpty(); }

    QString path;
    QByteArray bytesBefore;

private:
    QTemporaryDir dir;
};

} // namespace testsupport
