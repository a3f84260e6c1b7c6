#pragma once
// The stream filters of the PDF import that are undone when a stream is read: zlib
// inflation, ASCII hexadecimal and ASCII base-85. LZW is LzwDecoder; the image filters stay
// encoded for the image reader.

#include <QByteArray>

#include <cstdint>

namespace pdf {
// What one stream's filters may produce. Real files stay far below it; a few megabytes of
// crafted zeros would otherwise inflate into gigabytes.
constexpr qsizetype kMaxDecodedBytes = qsizetype(1) << 30;
// What all the streams and compressed sections of one import may produce together, kept or
// not: a file of many streams, each a bomb that stops just below the limit or at it, would
// otherwise hold or inflate gigabytes without end.
constexpr qsizetype kMaxDecodedBytesPerImport = qsizetype(2) << 30;
} // namespace pdf

// zlib inflation (zlib header expected). A stream cut short keeps what was inflated; out is
// empty on failure, and output beyond `limit` is a failure, with *overLimit set when given.
bool inflateData(const char *data, qsizetype length, QByteArray &out,
                 qsizetype limit = pdf::kMaxDecodedBytes, bool *overLimit = nullptr);
// Makes room for `needed` bytes, growing the capacity geometrically but not past `limit`.
void reserveWithin(QByteArray &out, qsizetype needed, qsizetype limit);
// In place; a byte that is no hexadecimal digit (normally ">") ends the data.
void asciiHexDecode(QByteArray &data);
// Base-85 into out; false when "z" groups would pass `limit`.
bool ascii85Decode(const QByteArray &data, QByteArray &out, qsizetype limit = pdf::kMaxDecodedBytes);
