#pragma once
// Reads the parts of a kfart art library file: the index, whole or not at all, and single
// blocks, never a byte outside the file. Every file goes through openForReading, the seam where
// tests hand in a device that fails. Stateless apart from that; GUI thread.

#include "document/art/ArtIndexEntry.h"

#include <QList>

#include <cstdint>
#include <memory>

class QByteArray;
class QIODevice;
class QString;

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
    // header; a record whose blocks lie outside the file, or whose lengths are negative, is
    // dropped with one log line.
    IndexResult readIndex(const QString &path, QList<ArtIndexEntry> &records) const;

    // Reads length bytes at offset from an open device. With exact, every byte or false;
    // without, as many as the file holds there (never more than length).
    static bool readBlock(QIODevice &device, int64_t offset, int64_t length, bool exact,
                          QByteArray &out);
};
