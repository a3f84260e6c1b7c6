#pragma once
// A tmpfs of a few blocks that a test fills until it refuses more: a full disk of its own,
// which needs root to mount; `why` says why it is not there otherwise.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <string>

#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

class FullTmpfs
{
public:
    static constexpr const char *kOptions = "size=64k";

    explicit FullTmpfs(const QString &path) : path(path)
    {
        QDir().mkpath(path);
        if (geteuid() != 0)
            why = "not root: no small tmpfs to fill";
        else if (::mount("tmpfs", path.toLocal8Bit().constData(), "tmpfs", 0, kOptions) != 0)
            why = "mounting a tmpfs was refused here";
        else
            mounted = true;
    }
    ~FullTmpfs()
    {
        if (mounted)
            ::umount(path.toLocal8Bit().constData());
    }
    // Nothing on it can be written any more, not even by root.
    bool remountReadOnly() const
    {
        return mounted && ::mount("tmpfs", path.toLocal8Bit().constData(), "tmpfs",
                                  MS_REMOUNT | MS_RDONLY, kOptions) == 0;
    }
    void fill() const
    {
        QFile f(path + QStringLiteral("/filler"));
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(1024, 'f');
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    QString path;
    std::string why;
    bool mounted = false;
};

} // namespace testsupport
