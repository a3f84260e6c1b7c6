/*
 * Converts between the art file's structures and their bytes: the header, the fixed-size index
 * records and the compressed graphic blocks. All numbers are big-endian, and encoder and decoder
 * use the same fixed positions, so a change to one needs the same change in the other. Inflating
 * accepts a block only if its zlib stream ends properly within the length declared in front of it.
 */
#include "document/art/ArtFileFormat.h"

#include <QtEndian>

#include <cstring>
#include <zlib.h>

namespace {

constexpr int kNameBytes = kArtNameUnits * 2;
constexpr int kLengthPrefix = 4;
constexpr int kDefaultLevel = -1;

void putInt(char *at, int32_t v)
{
    qToBigEndian<int32_t>(v, at);
}

int32_t getInt(const char *at)
{
    return qFromBigEndian<int32_t>(at);
}

void putDouble(char *at, double v)
{
    // Moves the bit pattern, not the value, into an integer that can be byte-swapped: 1.0 is
    // stored as 3F F0 followed by six zero bytes.
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    qToBigEndian<quint64>(bits, at);
}

double getDouble(const char *at)
{
    const quint64 bits = qFromBigEndian<quint64>(at);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace

QByteArray encodeArtHeader(ArtFileHeader header)
{
    QByteArray out(kArtHeaderSize, '\0');
    putInt(out.data(), header.indexOffset);
    putInt(out.data() + 4, header.entryCount);
    return out;
}

bool decodeArtHeader(const QByteArray &bytes, ArtFileHeader &header)
{
    // Too short an input leaves the caller's header untouched.
    if (bytes.size() < kArtHeaderSize)
        return false;
    header.indexOffset = getInt(bytes.constData());
    header.entryCount = getInt(bytes.constData() + 4);
    return true;
}

QByteArray encodeArtRecord(const ArtIndexEntry &entry)
{
    // The zero fill also pads short names, and the decoder relies on those zeros to find the
    // name's end.
    QByteArray out(kArtRecordSize, '\0');
    char *p = out.data();
    const QString name = entry.name.left(kArtNameUnits);
    for (qsizetype k = 0; k < name.size(); ++k)
        qToBigEndian<quint16>(name[k].unicode(), p + 2 * k);
    p += kNameBytes;
    putInt(p, entry.previewOffset);
    putInt(p + 4, entry.previewLength);
    putInt(p + 8, entry.dataOffset);
    putInt(p + 12, entry.dataLength);
    putDouble(p + 16, double(entry.width));
    putDouble(p + 24, double(entry.height));
    return out;
}

// The pointer must have a whole record behind it: the name field and 32 bytes of numbers.
ArtIndexEntry decodeArtRecord(const char *record)
{
    ArtIndexEntry e;
    QString name;
    name.reserve(kArtNameUnits);
    // A name that fills the field has no terminating zero, so the unit count ends the loop.
    for (int k = 0; k < kArtNameUnits; ++k) {
        const quint16 unit = qFromBigEndian<quint16>(record + 2 * k);
        if (unit == 0)
            break;
        name.append(QChar(unit));
    }
    e.name = name;
    const char *p = record + kNameBytes;
    e.previewOffset = getInt(p);
    e.previewLength = getInt(p + 4);
    e.dataOffset = getInt(p + 8);
    e.dataLength = getInt(p + 12);
    // Floats widen to double exactly, so narrowing restores the encoded size.
    e.width = float(getDouble(p + 16));
    e.height = float(getDouble(p + 24));
    return e;
}

QByteArray compressArtGraphicData(const QByteArray &xml)
{
    // qCompress writes exactly this layout: the big-endian length, then the zlib stream.
    return qCompress(xml, kDefaultLevel);
}

bool inflateArtGraphicData(const QByteArray &block, QByteArray &xml, int64_t limit)
{
    xml.clear();
    if (block.size() < kLengthPrefix)
        return false;
    const int32_t declared = getInt(block.constData());
    // Checked before the buffer is allocated, so the declared length cannot claim more memory than
    // the limit.
    if (declared < 0 || declared > limit)
        return false;
    QByteArray out(declared, Qt::Uninitialized);
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.constData() + kLengthPrefix));
    zs.avail_in = uInt(block.size() - kLengthPrefix);
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(declared);
    int rc = inflate(&zs, Z_FINISH);
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) {
        // The output is full: the stream must end here, bringing no further byte.
        unsigned char spare = 0;
        zs.next_out = &spare;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        // With 5 bytes declared and 6 in the stream, the sixth lands in the spare byte and the
        // block is refused, even if the stream ended there.
        if (zs.avail_out == 0)
            rc = Z_DATA_ERROR;
    }
    const uLong produced = zs.total_out;
    inflateEnd(&zs);
    // A cut-off or damaged stream does not reach its end marker; xml, cleared at the start, stays
    // empty.
    if (rc != Z_STREAM_END)
        return false;
    // A stream shorter than declared is accepted: 80 bytes out of a declared 100 give an 80-byte
    // result, without the uninitialised rest.
    out.truncate(qsizetype(produced));
    xml = std::move(out);
    return true;
}
