/*
 * Undoes a PDF stream's filters in the order its dictionary lists them, each filter's output
 * becoming the input of the next. Inflation, base-85 and LZW each take a byte limit, and the
 * stream object records how much was produced, whether the limit was hit and whether the filters
 * succeeded. The work is done once per object; later calls return the first result. Image
 * encodings pass through untouched.
 */
#include "fileio/PdfStreamFilters.h"

#include "core/MessageBoxes.h"
#include "fileio/LzwDecoder.h"
#include "fileio/PDFObject.h"

#include <QCoreApplication>
#include <QDebug>

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

constexpr int kInflateStep = 2048;
// zlib counts input in 32-bit units; longer input is handed over in slices.
constexpr qsizetype kInflateSlice = qsizetype(1) << 30;
// Place values of a group's five digits, most significant first.
constexpr uint32_t kBase85Weights[5] = {85u * 85u * 85u * 85u, 85u * 85u * 85u, 85u * 85u, 85u, 1u};

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

void reserveWithin(QByteArray &out, qsizetype needed, qsizetype limit)
{
    // Doubling, but never past the limit: the buffer of a stream that stops at the limit is
    // then the limit's size, not the next power of two above it.
    if (needed <= out.capacity())
        return;
    // With capacity 65536, needed 67584 and limit 100000, doubling gives 131072 and the limit cuts
    // it to 100000. The outer max still grants needed when that alone exceeds the limit.
    const qsizetype grown = std::max<qsizetype>(needed, std::max<qsizetype>(out.capacity() * 2, 1 << 16));
    out.reserve(std::max(needed, std::min(grown, limit)));
}

namespace {

void logOverLimit(qsizetype limit)
{
    qWarning() << "PDF stream decodes to more than" << limit << "bytes; left out";
}

} // namespace

bool inflateData(const char *data, qsizetype length, QByteArray &out, qsizetype limit, bool *overLimit)
{
    out.clear();
    if (overLimit)
        *overLimit = false;
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK)
        return false;
    qsizetype fed = 0;
    // fed counts bytes handed to zlib, not bytes consumed, so this may run again only when
    // avail_in is 0; otherwise the unread rest of a slice would be skipped.
    const auto feed = [&]() {
        const qsizetype slice = std::min(kInflateSlice, length - fed);
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data + fed));
        zs.avail_in = uInt(slice);
        fed += slice;
    };
    feed();
    unsigned char step[kInflateStep];
    bool ok = false;
    for (;;) {
        zs.next_out = step;
        zs.avail_out = kInflateStep;
        const int ret = inflate(&zs, Z_SYNC_FLUSH);
        const qsizetype produced = kInflateStep - qsizetype(zs.avail_out);
        // Tested before appending, so out never holds more than limit bytes; exactly limit is
        // still accepted.
        if (out.size() + produced > limit) {
            logOverLimit(limit);
            if (overLimit)
                *overLimit = true;
            break;
        }
        reserveWithin(out, out.size() + produced, limit);
        out.append(reinterpret_cast<const char *>(step), produced);
        if (ret == Z_STREAM_END) {
            ok = true;
            break;
        }
        if (ret == Z_OK)
            continue;
        // Z_BUF_ERROR means no progress was possible. With the input used up, that calls for the
        // next slice, or marks the end of a truncated stream. Empty input also ends here, as
        // success with empty output.
        if (ret == Z_BUF_ERROR && zs.avail_in == 0) {
            if (fed < length) {
                feed();
                continue;
            }
            ok = true; // cut short: keeps what was inflated
            break;
        }
        if (zs.msg)
            qDebug() << zs.msg;
        break;
    }
    // Every exit from the loop passes here, so zlib's internal state is released on failure too.
    inflateEnd(&zs);
    if (!ok)
        out.clear();
    else
        out.squeeze();
    return ok;
}

void asciiHexDecode(QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size() / 2 + 1);
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = uchar(data[i]);
        if (isBlank(c)) {
            ++i;
            continue;
        }
        const int hi = hexValue(c);
        if (hi < 0)
            break;
        // A last digit without a partner gets a low half of 0: "417>" gives 0x41, 0x70.
        const int lo = i + 1 < n ? hexValue(uchar(data[i + 1])) : -1;
        out.append(char((hi << 4) | (lo < 0 ? 0 : lo)));
        i += 2;
    }
    data = out;
}

bool ascii85Decode(const QByteArray &data, QByteArray &out, qsizetype limit)
{
    out.clear();
    uint32_t value = 0;
    int count = 0;
    // Writes the top n bytes of v, highest first.
    const auto appendBytes = [&out](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.append(char((v >> (24 - 8 * i)) & 0xff));
    };
    for (const char ch : data) {
        const unsigned char c = uchar(ch);
        if (isBlank(c))
            continue;
        if (c >= '!' && c <= 'u') {
            // "87cUR" has digits 23, 22, 66, 52, 49, which sum to 1214606444 = 0x48656C6C, the
            // bytes "Hell".
            value += uint32_t(c - 33) * kBase85Weights[count];
            if (++count == 5) {
                appendBytes(value, 4);
                value = 0;
                count = 0;
            }
        } else if (c == 'z') {
            appendBytes(0, 4);
            value = 0;
            count = 0;
        } else {
            // A final group of n digits carries n - 1 bytes. Adding the last digit's weight makes
            // up for the digits left off: "5l" sums to 1090071875, whose top byte is 64, but with
            // 614125 added it is 65, the encoded "A".
            if (count >= 2)
                appendBytes(value + kBase85Weights[count - 1], count - 1);
            break;
        }
        if (out.size() > limit) {
            logOverLimit(limit);
            out.clear();
            return false;
        }
    }
    return true;
}

bool PDFObject_Stream::decode(bool quiet, qsizetype limit)
{
    // Filters undone twice would decode their own output.
    if (filtersRun)
        return decoded;
    // Set before any work, so a failure is remembered as well, and the quiet and limit of later
    // calls have no effect.
    filtersRun = true;
    if (!dict || !dict->get("Filter")) {
        decoded = true;
        return true;
    }
    QList<QByteArray> filters;
    // A filter entry that is neither a name nor an array leaves the list empty, and the data is
    // kept as it is.
    const PDFObject *f = dict->get("Filter");
    if (f->kind == Name) {
        filters.append(static_cast<const PDFObject_Name *>(f)->value);
    } else if (f->kind == Array) {
        for (const auto &item : static_cast<const PDFObject_Array *>(f)->items) {
            if (item && item->kind == Name)
                filters.append(static_cast<const PDFObject_Name *>(item.get())->value);
            else if (item && item->kind == String)
                filters.append(static_cast<const PDFObject_String *>(item.get())->value);
        }
    }

    bool ok = true;
    qsizetype produced = 0; // a filter stopped at the limit counts the limit
    // The loop goes on after a failure, so an unknown filter further down is still reported;
    // nothing sets ok back to true.
    for (const QByteArray &name : filters) {
        if (name == "FlateDecode") {
            if (!ok)
                continue;
            QByteArray out;
            bool tooLarge = false;
            if (!inflateData(data.constData(), data.size(), out, limit, &tooLarge)) {
                qDebug() << "Error: Failed to inflate stream";
                ok = false;
            }
            overLimit = overLimit || tooLarge;
            data = std::move(out);
            // Output dropped at the limit leaves data empty, yet the work was done, so the full
            // limit is counted.
            produced += tooLarge ? limit : data.size();
        } else if (name == "ASCIIHexDecode") {
            asciiHexDecode(data);
            produced += data.size();
        } else if (name == "ASCII85Decode") {
            QByteArray out;
            const bool within = ascii85Decode(data, out, limit);
            if (!within) {
                ok = false;
                overLimit = true; // its only failure
            }
            data = std::move(out);
            produced += within ? data.size() : limit;
        } else if (name == "DCTDecode" || name == "CCITTFaxDecode") {
            // left encoded for the image reader
        } else if (name == "LZWDecode") {
            QByteArray out;
            LzwDecoder lzw;
            // A failure short of the limit still hands on whatever out holds, though ok turns
            // false.
            if (!lzw.decode(data.constData(), data.size(), out, limit))
                ok = false;
            if (lzw.hitLimit()) {
                out.clear(); // stopped at the limit: nothing of it is kept
                overLimit = true;
            }
            data = std::move(out);
            produced += lzw.hitLimit() ? limit : data.size();
        } else {
            const QString title = QStringLiteral("PDF ") + QCoreApplication::translate("PDF_Import", "Error");
            const QString text = QCoreApplication::translate("PDF_Import", "Unknown stream filter: ")
                                 + QString::fromLatin1(name);
            if (quiet) {
                qDebug().noquote() << text;
            } else {
                MessageBoxes::installed().showCriticalMessage(title, text);
                filterMessageShown = true;
            }
            ok = false;
        }
    }
    decoded = ok;
    // The sum over the stages, not the final size: 100 hex digits decoded to 50 bytes and then
    // inflated to 1000 count 1050.
    unpackedBytes = produced;
    return ok;
}
