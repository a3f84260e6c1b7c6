#pragma once
// A zlib stream that inflates into a great many copies of one byte, built in a moment: the
// decoding bombs of the hostile-input tests.

#include <QByteArray>

#include <vector>
#include <zlib.h>

namespace testsupport {

// `mebibytes` MiB of `byte` as one zlib stream of about a thousandth of their size. After a
// full flush the compressor starts afresh, so every further mebibyte compresses to the same
// bytes: the stream is built from one such piece rather than by compressing gigabytes. Empty
// when the compressor does not behave so.
inline QByteArray repeatedByteDeflated(unsigned char byte, int mebibytes, int level = 6)
{
    z_stream zs {};
    deflateInit(&zs, level);
    std::vector<unsigned char> input(1 << 20, byte);
    std::vector<unsigned char> buffer(1 << 16);
    const auto run = [&](unsigned char *in, uInt n, int flush) {
        QByteArray out;
        zs.next_in = in;
        zs.avail_in = n;
        do {
            zs.next_out = buffer.data();
            zs.avail_out = uInt(buffer.size());
            deflate(&zs, flush);
            out.append(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size() - zs.avail_out));
        } while (zs.avail_out == 0);
        return out;
    };
    const QByteArray first = run(input.data(), uInt(input.size()), Z_FULL_FLUSH);
    const QByteArray piece = run(input.data(), uInt(input.size()), Z_FULL_FLUSH);
    const QByteArray again = run(input.data(), uInt(input.size()), Z_FULL_FLUSH);
    QByteArray end = run(nullptr, 0, Z_FINISH);
    deflateEnd(&zs);
    if (piece != again)
        return {};
    // The checksum of all the bytes, not of the three pieces compressed here.
    const uLong one = adler32(adler32(0, nullptr, 0), input.data(), uInt(input.size()));
    uLong sum = one;
    for (int i = 1; i < mebibytes; ++i)
        sum = adler32_combine(sum, one, z_off_t(input.size()));
    for (int i = 0; i < 4; ++i)
        end[end.size() - 4 + i] = char((sum >> (24 - 8 * i)) & 0xff);
    return first + piece.repeated(mebibytes - 1) + end;
}

} // namespace testsupport
