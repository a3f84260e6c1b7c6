#pragma once
// A folder that writes into fail, for tests of saves that must be refused: a read-only tmpfs
// where the test runs as root (root writes through permission bits), else a scratch folder
// without write permission. `path` is empty when neither can be had; `why` then says why.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>

#include <unistd.h>

namespace testsupport {

class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QTemporaryDir &dir)
    {
        const QString folder = dir.filePath(QStringLiteral("locked"));
        if (!QDir().mkpath(folder)) {
            why = "the scratch folder could not be made";
            return;
        }
        if (geteuid() != 0) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            unlocked = folder;
            path = folder;
            return;
        }
        const int rc = QProcess::execute(QStringLiteral("mount"),
                                         {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("ro,size=64k"), QStringLiteral("tmpfs"), folder});
        mounted = rc == 0;
        if (mounted)
            path = folder;
        else
            why = "no read-only folder can be made here (a read-only tmpfs was refused)";
    }
    ~ReadOnlyFolder()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {path});
        if (!unlocked.isEmpty())
            QFile::setPermissions(unlocked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    QString path;
    std::string why;

private:
    bool mounted = false;
    QString unlocked;
};

} // namespace testsupport
