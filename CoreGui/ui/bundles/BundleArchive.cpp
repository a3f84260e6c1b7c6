#include "ui/bundles/BundleArchive.h"

#include "core/SafeFileRead.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a Unix zip writer keeps in the upper half of an entry's external attributes.
constexpr int kUnixModeShift = 16;

// True when `path` is `folder` itself or lies below it; both are absolute and cleaned.
bool liesInside(const QString &path, const QString &folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

bool isSafeBundleEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // "C:" and "C:foo" are drive-relative on Windows even without a separator.
    static const QRegularExpression drivePrefix(QStringLiteral("^[A-Za-z]:"));
    if (drivePrefix.match(name).hasMatch())
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

BundleArchive::~BundleArchive()
{
    close();
}

void BundleArchive::close()
{
    if (archive)
        zip_discard(archive);
    archive = nullptr;
    entryList.clear();
}

bool BundleArchive::open(const QString &path, QString *error)
{
    close();
    // The archive is opened as any file a user names: only a regular file within the bound,
    // judged on the opened descriptor, which libzip then reads. A FIFO, a device or a name
    // swapped between the check and the open never reaches zip_open, where it would block.
    FileReadResult checked;
    std::unique_ptr<QFile> file = openRegularFile(path, kMaxBundleFileBytes, checked);
    if (!file) {
        if (error)
            *error = checked.reason;
        return false;
    }
    const zip_int64_t length = zip_int64_t(file->size());
    const int fd = ::dup(file->handle());
    FILE *stream = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!stream) {
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = QStringLiteral("the file cannot be opened");
        return false;
    }
    zip_error_t zipError;
    zip_error_init(&zipError);
    // libzip owns the stream from here on and reads no further than the size just checked.
    zip_source_t *source = zip_source_filep_create(stream, 0, length, &zipError);
    if (!source) {
        std::fclose(stream);
        if (error)
            *error = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return false;
    }
    // The consistency check makes a cut or patched archive fail here rather than half way
    // through an import.
    archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!archive) {
        zip_source_free(source);
        if (error)
            *error = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return false;
    }
    zip_error_fini(&zipError);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            if (error)
                *error = QString::fromUtf8(zip_strerror(archive));
            close();
            return false;
        }
        BundleEntry entry;
        entry.name = QString::fromUtf8(st.name);
        entry.size = (st.valid & ZIP_STAT_SIZE) ? int64_t(st.size) : 0;
        entry.isDirectory = entry.name.endsWith(QLatin1Char('/'));
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX)
            entry.isSymlink = S_ISLNK(attributes >> kUnixModeShift);
        entryList.append(entry);
    }
    return true;
}

QString BundleArchive::firstUnsafeEntry() const
{
    for (const BundleEntry &entry : entryList) {
        if (entry.isSymlink || !isSafeBundleEntryName(entry.name))
            return entry.name;
    }
    return QString();
}

int BundleArchive::indexOf(const QString &name) const
{
    for (int i = 0; i < entryList.size(); ++i) {
        if (entryList.at(i).name == name)
            return i;
    }
    return -1;
}

QString BundleArchive::refusal(int index) const
{
    if (!archive || index < 0 || index >= entryList.size())
        return QStringLiteral("no such entry");
    const BundleEntry &entry = entryList.at(index);
    if (entry.isSymlink || entry.isDirectory || !isSafeBundleEntryName(entry.name))
        return QStringLiteral("the entry is not a plain file inside the bundle");
    if (entry.size > kMaxBundleEntryBytes)
        return QStringLiteral("the entry is too large");
    return QString();
}

bool BundleArchive::read(int index, QByteArray *bytes, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    bytes->clear();
    const QString refused = refusal(index);
    if (!refused.isEmpty())
        return fail(refused);

    zip_file_t *in = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!in)
        return fail(QString::fromUtf8(zip_strerror(archive)));
    char buffer[16384];
    bool readFailed = false;
    for (;;) {
        const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
        if (n < 0) {
            readFailed = true;
            break;
        }
        if (n == 0)
            break;
        bytes->append(buffer, qsizetype(n));
        // The declared size can lie; the bytes that arrive are what count.
        if (bytes->size() > kMaxBundleEntryBytes)
            break;
    }
    const QString readError = readFailed ? QString::fromUtf8(zip_file_strerror(in)) : QString();
    zip_fclose(in);
    if (readFailed || bytes->size() > kMaxBundleEntryBytes) {
        bytes->clear();
        return fail(readFailed ? readError : QStringLiteral("the entry is too large"));
    }
    return true;
}

bool BundleArchive::extract(int index, const QString &folder, QString *writtenPath, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString refused = refusal(index);
    if (!refused.isEmpty())
        return fail(refused);
    const BundleEntry &entry = entryList.at(index);

    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + entry.name);
    if (!liesInside(target, root))
        return fail(QStringLiteral("the entry would lie outside the folder"));
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent))
        return fail(QStringLiteral("its folder cannot be made"));
    // A link already in the folder would carry the write elsewhere: judge the real paths.
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QString realParent = QFileInfo(parent).canonicalFilePath();
    if (realRoot.isEmpty() || (realParent != realRoot && !liesInside(realParent, realRoot)))
        return fail(QStringLiteral("the entry would lie outside the folder"));

    QByteArray bytes;
    if (!read(index, &bytes, error))
        return false;

    // NewOnly creates the file exclusively, so neither a file nor a link of that name is
    // followed or overwritten.
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(out.errorString());
    const bool written = out.write(bytes) == bytes.size() && out.flush();
    out.close();
    if (!written) {
        QFile::remove(target);
        return fail(QStringLiteral("the entry cannot be written"));
    }
    const QString realTarget = QFileInfo(target).canonicalFilePath();
    if (!liesInside(realTarget, realRoot)) {
        QFile::remove(target);
        return fail(QStringLiteral("the entry would lie outside the folder"));
    }
    if (writtenPath)
        *writtenPath = realTarget;
    return true;
}
