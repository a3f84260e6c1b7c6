#pragma once
// Reads the parts of a kfart art library file: the index, whole or not at all, and single
// blocks, never a byte outside the file. Every file goes through openForReading, the seam where
// tests hand in a device that fails. Stateless apart from that; GUI thread.

#include "document/art/ArtIndexEntry.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class QByteArray;
class QIODevice;

class ArtFileReader
{
public:
    virtual ~ArtFileReader() = default;

    // The file opened for reading; null when it cannot be opened.
    virtual std::unique_ptr<QIODevice> openForReading(const QString &path) const;

    enum class IndexResult {
        Read,
        Unopened, // the file cannot be opened
        Damaged,  // the header or the index does not fit in the file
    };
    // The index records in file order. The index must lie wholly inside the file, behind the
    // header, and hold at most kArtMaxEntries records; a record whose blocks lie outside the
    // file, whose lengths are negative or whose preview is over kArtMaxPreviewBytes, is dropped
    // with one log line. why, when given, says what was wrong: why the file was refused, or
    // how many records were dropped from one that was read (empty when none).
    IndexResult readIndex(const QString &path, QList<ArtIndexEntry> &records, QString *why = nullptr) const;

    // Reads length bytes at offset from an open device. With exact, every byte or false;
    // without, as many as the file holds there (never more than length).
    static bool readBlock(QIODevice &device, int64_t offset, int64_t length, bool exact,
                          QByteArray &out);

private:
    // Why the last openForReading of this class refused the file.
    mutable QString m_openRefusal;
};
