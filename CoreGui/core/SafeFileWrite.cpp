#include "core/SafeFileWrite.h"

#include "core/FileOps.h"

#include <QFile>
#include <QSaveFile>
#include <QtDebug>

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

SafeWriteStep replaceFileSafely(const QString &path, const QByteArray &bytes, FileOps &files)
{
    const QString newPath = path + QLatin1String(kNewSuffix);
    const QString oldPath = path + QLatin1String(kOldSuffix);
    const QString prevPath = oldPath + QLatin1String(kPrevSuffix);

    // A stash left by a crash in the middle of an earlier save.
    if (QFile::exists(prevPath) && !files.remove(prevPath)) {
        return SafeWriteStep::RemoveStaleStash;
    }

    QFile out(newPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return SafeWriteStep::OpenNew;
    }
    // The sync makes the renames below safe: without it a crash soon after them can leave the
    // name pointing at a file whose data never reached the disk.
    bool written = out.write(bytes) == bytes.size() && out.flush();
    written = written && ::fsync(out.handle()) == 0;
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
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
