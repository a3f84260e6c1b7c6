#include "core/SafeFileWrite.h"

#include "core/FileOps.h"

#include <QFile>
#include <QSaveFile>
#include <QtDebug>

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr char kNewSuffix[] = ".new";
constexpr char kOldSuffix[] = ".old";
constexpr char kPrevSuffix[] = ".prev";

void warnUndo(const QString &from, const QString &to)
{
    qWarning().noquote() << "Couldn't move" << from << "back to" << to;
}

} // namespace

SafeWriteStep replaceFileSafely(const QString &path, const QByteArray &bytes, FileOps &files, QString *reason)
{
    if (reason)
        reason->clear();
    const QString newPath = path + QLatin1String(kNewSuffix);
    const QString oldPath = path + QLatin1String(kOldSuffix);
    const QString prevPath = oldPath + QLatin1String(kPrevSuffix);

    // A stash left by a crash in the middle of an earlier save.
    if (QFile::exists(prevPath) && !files.remove(prevPath)) {
        return SafeWriteStep::RemoveStaleStash;
    }

    QFile out(newPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (reason)
            *reason = out.errorString();
        return SafeWriteStep::OpenNew;
    }
    // The sync makes the renames below safe: without it a crash soon after them can leave the
    // name pointing at a file whose data never reached the disk.
    bool written = out.write(bytes) == bytes.size() && out.flush();
    QString syncError;
    if (written && ::fsync(out.handle()) != 0) {
        syncError = QString::fromLocal8Bit(std::strerror(errno));
        written = false;
    }
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
        if (reason)
            *reason = out.error() != QFileDevice::NoError ? out.errorString() : syncError;
        files.remove(newPath);
        return SafeWriteStep::WriteNew;
    }

    const bool hadPrevious = QFile::exists(path);
    bool stashedOld = false;
    if (hadPrevious) {
        if (QFile::exists(oldPath)) {
            if (!files.rename(oldPath, prevPath)) {
                files.remove(newPath);
                return SafeWriteStep::MoveOldAside;
            }
            stashedOld = true;
        }
        if (!files.rename(path, oldPath)) {
            if (stashedOld && !files.rename(prevPath, oldPath))
                warnUndo(prevPath, oldPath);
            files.remove(newPath);
            return SafeWriteStep::MoveToOld;
        }
    }
    if (!files.rename(newPath, path)) {
        if (hadPrevious) {
            if (!files.rename(oldPath, path))
                warnUndo(oldPath, path);
            else if (stashedOld && !files.rename(prevPath, oldPath))
                warnUndo(prevPath, oldPath);
        }
        files.remove(newPath);
        return SafeWriteStep::MoveIntoPlace;
    }
    // The new file is in place; a stash that will not go is only a stray file, removed by the
    // next save.
    if (stashedOld && !files.remove(prevPath))
        qWarning().noquote() << "Couldn't remove" << prevPath;
    return SafeWriteStep::Done;
}

const char *safeWriteStepName(SafeWriteStep step)
{
    switch (step) {
    case SafeWriteStep::Done: return "done";
    case SafeWriteStep::RemoveStaleStash: return "removing the stash of an interrupted save";
    case SafeWriteStep::OpenNew: return "opening the new file";
    case SafeWriteStep::WriteNew: return "writing the new file";
    case SafeWriteStep::MoveOldAside: return "moving the previous backup aside";
    case SafeWriteStep::MoveToOld: return "moving the previous file to the backup name";
    case SafeWriteStep::MoveIntoPlace: return "moving the new file into place";
    }
    return "unknown step";
}

bool commitSaveFile(QSaveFile &file, bool written)
{
    if (written)
        written = file.flush() && file.error() == QFileDevice::NoError;
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

WholeFileWriter::WholeFileWriter(const QString &path)
    : m_path(path), m_file(path + QLatin1String(kNewSuffix))
{
}

WholeFileWriter::~WholeFileWriter()
{
    if (m_committed)
        return;
    if (m_file.isOpen())
        m_file.close();
    QFile::remove(m_file.fileName());
}

bool WholeFileWriter::open()
{
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    m_error = m_file.errorString();
    return false;
}

QString WholeFileWriter::errorString() const
{
    if (!m_error.isEmpty())
        return m_error;
    return m_file.error() != QFileDevice::NoError ? m_file.errorString() : QString();
}

bool WholeFileWriter::commit()
{
    if (!m_file.isOpen()) {
        m_error = QStringLiteral("the file is not open");
        return false;
    }
    // The sync comes before the rename: without it a crash soon after could leave the name on
    // a file whose data never reached the disk.
    bool written = m_file.flush() && m_file.error() == QFileDevice::NoError;
    if (written && ::fsync(m_file.handle()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        written = false;
    } else if (!written) {
        m_error = m_file.errorString();
    }
    m_file.close();
    if (written && m_file.error() != QFileDevice::NoError) {
        m_error = m_file.errorString();
        written = false;
    }
    if (!written) {
        QFile::remove(m_file.fileName());
        return false;
    }
    // The replacement keeps the access rights the previous file had.
    if (QFile::exists(m_path))
        QFile::setPermissions(m_file.fileName(), QFile::permissions(m_path));
    // One step, replacing whatever has the name; QFile::rename would refuse an existing target.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(m_file.fileName().toStdString()),
                            std::filesystem::path(m_path.toStdString()), error);
    if (error) {
        m_error = QString::fromLocal8Bit(error.message().c_str());
        QFile::remove(m_file.fileName());
        return false;
    }
    m_committed = true;
    // The folder's entry for the new name reaches the disk too.
    const int folder = ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}
