#pragma once
// Replacing a small settings file so that a crash, a full disk or a refused rename never
// leaves it missing or cut short: the new bytes go to path + ".new" and are synced, the
// previous file becomes path + ".old", then the new file takes the name. Used by the
// preferences and environment files; stateless.

#include <QByteArray>
#include <QFile>
#include <QString>

class FileOps;
class QSaveFile;

enum class SafeWriteStep {
    Done,
    RemoveStaleStash, // path + ".old.prev" left by an interrupted save
    OpenNew,
    WriteNew,         // write, flush and sync of ".new"
    MoveOldAside,     // the previous ".old" to ".old.prev"
    MoveToOld,        // path to ".old"
    MoveIntoPlace,    // ".new" to path
};

// Every step is checked; the step that failed is returned (Done on success) and the caller
// words the warning. On failure the file at path and the one at path + ".old" are as they
// were: the previous ".old" waits as path + ".old.prev" until the new file is in place, and a
// refused last move puts the previous file back. Only a failure to undo is logged here.
// reason, when given, gets the system's words for a failed open or write of ".new" (a full
// disk, a refused folder); it is left empty for the other steps.
SafeWriteStep replaceFileSafely(const QString &path, const QByteArray &bytes, FileOps &files,
                                QString *reason = nullptr);
// Puts a file written through QSaveFile in place when written is true and every byte reached
// the disk; otherwise discards it, leaving an earlier file as it was. True once in place.
// QSaveFile::commit alone flushes its buffer but renames the file into place even when that
// flush fails (a full disk), cutting the earlier file short.
bool commitSaveFile(QSaveFile &file, bool written = true);

// A file that replaces its target whole, for files too large to hold twice (projects): written
// as path + ".new", synced, then renamed over the target in one step, so the target is at every
// moment either the previous file or the new one, whole. The target itself is never opened.
// Destroyed without a commit, or after a failed one, it removes ".new" and leaves the target
// as it was.
class WholeFileWriter
{
public:
    explicit WholeFileWriter(const QString &path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    // Creates ".new"; false when it cannot be created.
    bool open();
    QIODevice *device() { return &m_file; }
    // Flushes and syncs ".new" and renames it over the target; false when any of it failed.
    bool commit();
    // Why the last step failed, in the system's words: a failed commit, or a write into
    // device() the file refused (a full disk).
    QString errorString() const;

private:
    QString m_path;
    QFile m_file;
    QString m_error;
    bool m_committed = false;
};

// A few words for the step, for log lines.
const char *safeWriteStepName(SafeWriteStep step);
