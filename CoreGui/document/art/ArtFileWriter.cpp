/*
 * Builds a library file in a fixed order: header, blocks of each graphic, index. rewrite first
 * lays out all offsets in a copy of the entries, then writes pending blocks from memory and copies
 * the others out of the old file with copyBlock, and replaces the caller's entries only after the
 * commit. The layout loop and the block loop walk the same names in the same order and choose the
 * source by the same lookup; they must stay in step, or the offsets would no longer match the
 * bytes.
 */
#include "document/art/ArtFileWriter.h"

#include "core/SafeFileWrite.h"
#include "document/art/ArtFileFormat.h"
#include "document/art/ArtFileReader.h"

#include <QHash>
#include <QIODevice>
#include <QSaveFile>

#include <limits>
#include <memory>
#include <vector>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A short write counts as a failure, since the offsets of what follows depend on every byte.
bool writeAll(QSaveFile &out, const char *bytes, qint64 n)
{
    return out.write(bytes, n) == n;
}

// Copies length bytes at offset from in to out through buffer.
bool copyBlock(QIODevice &in, qint64 offset, qint64 length, std::vector<char> &buffer,
               QSaveFile &out)
{
    if (!in.seek(offset))
        return false;
    // A block of 2.5 MiB goes through a 1 MiB buffer as 1, 1 and 0.5 MiB. The buffer must not be
    // empty: want would stay 0 and the loop would never end.
    while (length > 0) {
        const qint64 want = std::min<qint64>(length, qint64(buffer.size()));
        qint64 got = 0;
        while (got < want) {
            const qint64 n = in.read(buffer.data() + got, want - got);
            // The old file ending early is an error here, as the new offsets already count the
            // full length.
            if (n <= 0)
                return false;
            got += n;
        }
        if (!writeAll(out, buffer.data(), want))
            return false;
        length -= want;
    }
    return true;
}

} // namespace

namespace ArtFileWriter {

bool writeEmpty(const QString &path, QString *error)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(error, out.errorString());
        return false;
    }
    const QByteArray header = encodeArtHeader({});
    const bool written = writeAll(out, header.constData(), header.size());
    if (!commitSaveFile(out, written)) {
        setError(error, out.errorString());
        return false;
    }
    return true;
}

bool rewrite(const QString &path, QList<ArtIndexEntry> &entries, const QList<ArtGraphic> &pending,
             const ArtFileReader &reader, QString *error)
{
    // Holds pointers into pending; of two pending graphics with one name, the last wins.
    QHash<QString, const ArtGraphic *> pendingByName;
    for (const ArtGraphic &g : pending)
        pendingByName.insert(g.name, &g);

    // The new layout first: the header can then be written with its final values.
    QList<ArtIndexEntry> laidOut = entries;
    qint64 position = kArtHeaderSize;
    bool needsOldFile = false;
    for (ArtIndexEntry &e : laidOut) {
        if (const ArtGraphic *g = pendingByName.value(e.name)) {
            e.previewLength = int32_t(g->preview.size());
            e.dataLength = int32_t(g->data.size());
        } else {
            needsOldFile = true;
        }
        if (e.previewLength < 0 || e.dataLength < 0) {
            setError(error, QStringLiteral("a graphic has a negative length"));
            return false;
        }
        // With a preview of 100 bytes and data of 50, the first graphic gets offsets 8 and 108,
        // and the next one starts at 158.
        e.previewOffset = int32_t(std::min<qint64>(position, std::numeric_limits<int32_t>::max()));
        // position plus the preview can pass the int32 range before the check below refuses it, so
        // the value is clamped rather than narrowed.
        e.dataOffset = int32_t(std::min<qint64>(position + e.previewLength,
                                                std::numeric_limits<int32_t>::max()));
        position += qint64(e.previewLength) + e.dataLength;
        if (position > std::numeric_limits<int32_t>::max()) {
            setError(error, QStringLiteral("the library would pass 2 GiB"));
            return false;
        }
    }
    if (position + qint64(laidOut.size()) * kArtRecordSize > std::numeric_limits<int32_t>::max()) {
        setError(error, QStringLiteral("the library would pass 2 GiB"));
        return false;
    }

    std::unique_ptr<QIODevice> in;
    if (needsOldFile) {
        in = reader.openForReading(path);
        if (!in) {
            setError(error, QStringLiteral("the library file cannot be read"));
            return false;
        }
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(error, out.errorString());
        return false;
    }

    const QByteArray header = encodeArtHeader({int32_t(position), int32_t(laidOut.size())});
    bool written = writeAll(out, header.constData(), header.size());
    std::vector<char> buffer;
    QString readFailure;
    for (qsizetype k = 0; written && k < laidOut.size(); ++k) {
        // The old entry, not the laid-out one: its offsets are those of the file being read.
        const ArtIndexEntry &old = entries.at(k);
        if (const ArtGraphic *g = pendingByName.value(old.name)) {
            written = writeAll(out, g->preview.constData(), g->preview.size())
                   && writeAll(out, g->data.constData(), g->data.size());
            continue;
        }
        if (buffer.empty())
            buffer.resize(size_t(kCopyChunk));
        // Each block from where the index says it is, in case a file not written here left a
        // gap between them.
        written = copyBlock(*in, old.previewOffset, old.previewLength, buffer, out)
               && copyBlock(*in, old.dataOffset, old.dataLength, buffer, out);
        // Set for a failed copy whether reading or writing broke it off; it then takes precedence
        // over the text of the output file.
        if (!written)
            readFailure = QStringLiteral("copying %1 failed").arg(old.name);
    }
    for (qsizetype k = 0; written && k < laidOut.size(); ++k) {
        const QByteArray record = encodeArtRecord(laidOut.at(k));
        written = writeAll(out, record.constData(), record.size());
    }
    // Closed before the commit, because Windows does not normally let an open file be replaced.
    in.reset();
    if (!commitSaveFile(out, written)) {
        if (!readFailure.isEmpty())
            setError(error, readFailure);
        else
            setError(error, out.errorString().isEmpty() ? QStringLiteral("the new file could not be written")
                                                        : out.errorString());
        return false;
    }
    entries = std::move(laidOut);
    return true;
}

} // namespace ArtFileWriter
