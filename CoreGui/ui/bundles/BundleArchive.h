#pragma once
// A device bundle opened for reading: a zip archive (libzip) whose entry list is read once,
// whose entry names are judged before anyone lists them, and whose entries are written one at
// a time into a folder the caller owns. The entries are outside input: nothing here writes
// outside that folder. One owner, GUI thread only.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

struct zip;

struct BundleEntry
{
    QString name;         // as stored: '/'-separated, relative
    int64_t size = 0;     // uncompressed bytes, as the archive declares them
    bool isDirectory = false;
    bool isSymlink = false;
};

// Bundle entries are device profiles, libraries and small JSON files; an entry declaring more
// than this is refused rather than written.
constexpr int64_t kMaxBundleEntryBytes = 16 * 1024 * 1024;
// A bundle file larger than this is refused before libzip sees it: room for 64 entries of the
// largest size an entry may have.
constexpr int64_t kMaxBundleFileBytes = 64 * kMaxBundleEntryBytes;

// Whether an entry of this name stays inside the folder it is extracted into: not empty, not
// absolute, no drive prefix ("C:"), no backslash and no ".." component.
bool isSafeBundleEntryName(const QString &name);

class BundleArchive
{
public:
    BundleArchive() = default;
    ~BundleArchive();
    BundleArchive(const BundleArchive &) = delete;
    BundleArchive &operator=(const BundleArchive &) = delete;

    // Opens the archive and reads its entry list; false, with the reason in error, for a
    // missing, unreadable or damaged archive, and for anything that is not a regular file of at
    // most kMaxBundleFileBytes (a FIFO, a device, a folder), refused at once.
    bool open(const QString &path, QString *error);
    void close();

    const QList<BundleEntry> &entries() const { return entryList; }
    // The first entry that is a symbolic link or whose name fails isSafeBundleEntryName; empty
    // when every entry is safe.
    QString firstUnsafeEntry() const;
    // The index of the entry of that name, or -1.
    int indexOf(const QString &name) const;

    // The bytes of entry `index`. False, with the reason in error and bytes empty, for an
    // unsafe entry, one over kMaxBundleEntryBytes or one that does not decompress.
    bool read(int index, QByteArray *bytes, QString *error);

    // Writes entry `index` into `folder` under its own name (its sub-folders made) and gives
    // the written path. False, with the reason in error and nothing left behind, for an unsafe
    // entry, a target that would not lie inside the folder (an existing link on the way), a
    // name already present, an entry over kMaxBundleEntryBytes or one that does not decompress.
    bool extract(int index, const QString &folder, QString *writtenPath, QString *error);

private:
    // Why entry `index` is neither read nor extracted: none, unsafe or too large; empty when it
    // may be.
    QString refusal(int index) const;

    zip *archive = nullptr;
    QList<BundleEntry> entryList;
};
