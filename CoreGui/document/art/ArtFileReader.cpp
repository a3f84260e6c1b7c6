/*
 * Turns the index of a library file into records whose blocks are known to lie inside it.
 * readIndex opens the file through openForReading, takes the header and the index with exact
 * readBlock calls, and holds the claimed offsets and counts against the file size before using
 * them. Trouble with the header or the index ends the read, while a bad record costs only itself.
 * openForReading leaves its refusal text in m_openRefusal, which readIndex clears before the call
 * and looks at after it.
 */
#include "document/art/ArtFileReader.h"

#include "core/SafeFileRead.h"
#include "document/art/ArtFileFormat.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QString>

namespace {

// The sum is taken in 64 bits, so two int32 fields near their maximum cannot wrap round to a small
// value. An empty block may sit right at the end of the file.
bool blockInFile(int64_t offset, int64_t length, int64_t fileSize)
{
    return length >= 0 && offset >= kArtHeaderSize && offset + length <= fileSize;
}

} // namespace

std::unique_ptr<QIODevice> ArtFileReader::openForReading(const QString &path) const
{
    // Only a regular file within the bound: a FIFO or a device never blocks the window.
    FileReadResult result;
    std::unique_ptr<QFile> file = openRegularFile(path, kMaxArtLibraryFileBytes, result);
    m_openRefusal = result.reason;
    return file;
}

ArtFileReader::IndexResult ArtFileReader::readIndex(const QString &path, QList<ArtIndexEntry> &records,
                                                    QString *why) const
{
    records.clear();
    QString scratch;
    QString &reason = why ? *why : scratch;
    reason.clear();
    // An override of openForReading may return null without setting this; a text left from an
    // earlier file would then be reported for this one.
    m_openRefusal.clear();
    std::unique_ptr<QIODevice> file = openForReading(path);
    if (!file) {
        reason = m_openRefusal.isEmpty() ? QCoreApplication::translate("ArtFileReader", "it could not be opened")
                                         : m_openRefusal;
        qWarning().noquote() << "ArtLibrary:" << path << "not opened:" << reason;
        return IndexResult::Unopened;
    }
    const int64_t fileSize = file->size();
    QByteArray bytes;
    ArtFileHeader header;
    if (fileSize < kArtHeaderSize || !readBlock(*file, 0, kArtHeaderSize, true, bytes)
        || !decodeArtHeader(bytes, header)) {
        qWarning().noquote() << "ArtLibrary: no header in" << path;
        reason = QCoreApplication::translate("ArtFileReader", "it has no art library header");
        return IndexResult::Damaged;
    }
    // Widened before multiplying: 20,000,000 records make 2,720,000,000 bytes, more than an int32
    // holds. A negative count gives a negative size here and is refused by the next test.
    const int64_t indexBytes = int64_t(header.entryCount) * kArtRecordSize;
    // An empty library passes: index offset 8 plus 0 bytes equals its file size of 8.
    if (header.indexOffset < kArtHeaderSize || header.entryCount < 0
        || int64_t(header.indexOffset) + indexBytes > fileSize) {
        qWarning().noquote() << "ArtLibrary: the index of" << path << "does not fit in the file ("
                             << header.entryCount << "records at" << header.indexOffset << "in"
                             << fileSize << "bytes)";
        reason = QCoreApplication::translate("ArtFileReader",
                                             "its index of %1 records at byte %2 does not fit in its %3 bytes")
                     .arg(header.entryCount)
                     .arg(header.indexOffset)
                     .arg(fileSize);
        return IndexResult::Damaged;
    }
    if (header.entryCount > kArtMaxEntries) {
        qWarning().noquote() << "ArtLibrary: the index of" << path << "claims" << header.entryCount << "records";
        reason = QCoreApplication::translate("ArtFileReader", "its index claims %1 records, more than the %2 read")
                     .arg(header.entryCount)
                     .arg(kArtMaxEntries);
        return IndexResult::Damaged;
    }
    if (!readBlock(*file, header.indexOffset, indexBytes, true, bytes)) {
        qWarning().noquote() << "ArtLibrary: the index of" << path << "could not be read";
        reason = QCoreApplication::translate("ArtFileReader", "its index could not be read");
        return IndexResult::Damaged;
    }
    records.reserve(header.entryCount);
    int dropped = 0;
    for (int32_t r = 0; r < header.entryCount; ++r) {
        ArtIndexEntry e = decodeArtRecord(bytes.constData() + int64_t(r) * kArtRecordSize);
        if (!blockInFile(e.previewOffset, e.previewLength, fileSize)
            || !blockInFile(e.dataOffset, e.dataLength, fileSize) || e.previewLength > kArtMaxPreviewBytes) {
            qWarning().noquote() << "ArtLibrary: dropped" << e.name << "of" << path
                                 << "- its blocks lie outside the file or its preview is too large";
            ++dropped;
            continue;
        }
        records.append(std::move(e));
    }
    if (dropped > 0)
        reason = QCoreApplication::translate("ArtFileReader",
                                             "%n graphic(s) left out: their blocks lie outside the file", nullptr,
                                             dropped);
    return IndexResult::Read;
}

bool ArtFileReader::readBlock(QIODevice &device, int64_t offset, int64_t length, bool exact,
                              QByteArray &out)
{
    out.clear();
    if (offset < 0 || length < 0)
        return false;
    if (!exact) {
        // Never more than the file holds there, whatever the index claims.
        const int64_t there = device.size() - offset;
        // With 100 bytes in the device, offset 90 and length 20 give 10; an offset past the end
        // gives a negative remainder, raised to 0.
        length = std::max<int64_t>(0, std::min(length, there));
    }
    if (!device.seek(offset))
        return false;
    // With exact, length has not been held against the device size, so the caller must bound it
    // before this allocation, as readIndex does.
    out.resize(qsizetype(length));
    int64_t got = 0;
    while (got < length) {
        // A device may hand over less than asked, so reading goes on until the block is full or
        // read reports the end or an error.
        const int64_t n = device.read(out.data() + got, length - got);
        if (n <= 0)
            break;
        got += n;
    }
    // After a short exact read, out still holds the bytes that did arrive.
    out.truncate(qsizetype(got));
    return !exact || got == length;
}
