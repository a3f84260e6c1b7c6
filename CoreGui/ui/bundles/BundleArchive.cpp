#include "ui/bundles/BundleArchive.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <sys/stat.h>

namespace {

// What a Unix zip writer keeps in the upper half of an entry's external attributes.
constexpr int kUnixModeShift = 16;

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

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
    int code = 0;
    // The consistency check makes a cut or patched archive fail here rather than half way
    // through an import.
    archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        if (error)
            *error = zipErrorText(code);
        return false;
    }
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

bool BundleArchive::extract(int index, const QString &folder, QString *writtenPath, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!archive || index < 0 || index >= entryList.size())
        return fail(QStringLiteral("no such entry"));
    const BundleEntry &entry = entryList.at(index);
    if (entry.isSymlink || entry.isDirectory || !isSafeBundleEntryName(entry.name))
        return fail(QStringLiteral("the entry is not a plain file inside the bundle"));
    if (entry.size > kMaxBundleEntryBytes)
        return fail(QStringLiteral("the entry is too large"));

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

    zip_file_t *in = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!in)
        return fail(QString::fromUtf8(zip_strerror(archive)));
    QByteArray bytes;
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
        bytes.append(buffer, qsizetype(n));
        // The declared size can lie; the bytes that arrive are what count.
        if (bytes.size() > kMaxBundleEntryBytes)
            break;
    }
    const QString readError = readFailed ? QString::fromUtf8(zip_file_strerror(in)) : QString();
    zip_fclose(in);
    if (readFailed)
        return fail(readError);
    if (bytes.size() > kMaxBundleEntryBytes)
        return fail(QStringLiteral("the entry is too large"));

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
