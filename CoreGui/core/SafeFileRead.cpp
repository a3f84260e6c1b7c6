#include "core/SafeFileRead.h"

#include <QCoreApplication>
#include <QLocale>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kContext[] = "SafeFileRead";

// The texts' translation context, declared so that lupdate files them under it too.
struct SafeFileReadTexts
{
    Q_DECLARE_TR_FUNCTIONS(SafeFileRead)
};

FileReadResult refused(FileReadRefusal refusal, const QString &reason)
{
    FileReadResult result;
    result.refusal = refusal;
    result.reason = reason;
    return result;
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return SafeFileReadTexts::tr("it is a folder, not a file");
    if (S_ISFIFO(mode))
        return SafeFileReadTexts::tr("it is a pipe, not a file");
    if (S_ISSOCK(mode))
        return SafeFileReadTexts::tr("it is a socket, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return SafeFileReadTexts::tr("it is a device, not a file");
    return SafeFileReadTexts::tr("it is not a regular file");
}

} // namespace

std::unique_ptr<QFile> openRegularFile(const QString &path, qint64 maxBytes, FileReadResult &result)
{
    result = {};
    // A resource built into the program (":/...") is no file of the system's, and can be
    // neither a FIFO nor a device: Qt opens it from memory.
    if (path.startsWith(QLatin1Char(':'))) {
        auto resource = std::make_unique<QFile>(path);
        if (!resource->open(QIODevice::ReadOnly)) {
            result = refused(FileReadRefusal::Missing, resource->errorString());
            return nullptr;
        }
        if (resource->size() > maxBytes) {
            result = refused(FileReadRefusal::TooLarge,
                             SafeFileReadTexts::tr("it is larger than %1, the largest file read")
                                 .arg(QLocale::system().formattedDataSize(maxBytes)));
            return nullptr;
        }
        return resource;
    }
    const QByteArray native = QFile::encodeName(path);
    // Non-blocking: opening a FIFO without a writer, or a device that waits, returns at once.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        result = refused(error == ENOENT || error == ENOTDIR ? FileReadRefusal::Missing
                         : error == ENXIO                    ? FileReadRefusal::NotRegular
                                                             : FileReadRefusal::Unreadable,
                         error == ENXIO ? SafeFileReadTexts::tr("it is a socket or device, not a file")
                                        : QString::fromLocal8Bit(std::strerror(error)));
        return nullptr;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = refused(FileReadRefusal::NotRegular, kindOf(info.st_mode));
        ::close(fd);
        return nullptr;
    }
    if (info.st_size > maxBytes) {
        result = refused(FileReadRefusal::TooLarge,
                         SafeFileReadTexts::tr("it is larger than %1, the largest file read")
                             .arg(QLocale::system().formattedDataSize(maxBytes)));
        ::close(fd);
        return nullptr;
    }
    // A regular file: reads block as usual from here on.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        result = refused(FileReadRefusal::Unreadable, file->errorString());
        ::close(fd);
        return nullptr;
    }
    return file;
}

FileReadResult readRegularFile(const QString &path, qint64 maxBytes, QByteArray &data)
{
    data.clear();
    FileReadResult result;
    std::unique_ptr<QFile> file = openRegularFile(path, maxBytes, result);
    if (!file)
        return result;
    // The size was checked on the open file: what it held then is read, and no more.
    const qint64 size = file->size();
    data = file->read(size);
    if (file->error() != QFileDevice::NoError || data.size() != size) {
        const QString why = file->error() != QFileDevice::NoError ? file->errorString() : SafeFileReadTexts::tr("it was cut short while read");
        data.clear();
        return refused(FileReadRefusal::Unreadable, why);
    }
    return result;
}
