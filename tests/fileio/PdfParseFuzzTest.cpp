// A bounded mutation fuzz of the PDF reader: small files whose delimiters, numbers, Lengths
// and filter names are damaged at random must be read, or refused, without a sanitizer
// report and without hanging; every stream that survives has decoded within the limit.
// Fixed seed, short enough for the ordinary run.
#include "PdfTestSupport.h"

#include "document/shapes/BitmapShape.h"
#include "fileio/PdfImageDecode.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <memory>

namespace {

// The floor at the end of the test is taken from this: more than 1500 of the 6000 damaged files
// must still yield an object.
constexpr int kIterations = 6000;

// Puts many of the reader's paths into one small file: an indirect Length, an image with a palette
// and a soft mask, chained references, several filters and an object stream. Objects 1 to 9 are
// written out and object stream 9 holds 10 and 11, which gives the 11 objects the test asserts
// before it damages anything.
QByteArray seedFile()
{
    const QByteArray content = "q 100 0 0 50 0 0 cm /Im1 Do Q\nBI /W 2 /H 1 /BPC 8 /CS /RGB ID abcdef EI\n";
    const QByteArray deflated = pdftest::deflate(content);
    QByteArray f = "%PDF-1.5\n"
                   "1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                   "2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n"
                   "3 0 obj <</Type/Page/MediaBox[0 0 612 792]/Contents 4 0 R/Resources<</XObject<</Im1 6 0 R>>>>>> endobj\n";
    // Length is object 5, which follows the stream, so the length is not known when the stream is
    // read and its end has to be searched for.
    f += "4 0 obj <</Length 5 0 R/Filter/FlateDecode>>\nstream\n" + deflated + "\nendstream\nendobj\n";
    f += "5 0 obj " + QByteArray::number(deflated.size()) + " endobj\n";
    f += pdftest::streamObject(6, "/Type/XObject/Subtype/Image/Width 3/Height 2/BitsPerComponent 8"
                                  "/ColorSpace[/Indexed/DeviceRGB 1 8 0 R]/Filter/ASCIIHexDecode/SMask 7 0 R",
                               "000100010001>");
    f += pdftest::streamObject(7, "/Subtype/Image/Width 3/Height 2/BitsPerComponent 8/ColorSpace/DeviceGray"
                                  "/DecodeParms<</Predictor 15>>/Filter/ASCII85Decode",
                               "z!!!~>");
    // The size is given because the second byte is zero: a plain literal would end after one byte.
    f += pdftest::streamObject(8, "/Filter/LZWDecode", QByteArray("\x80\x00\x20\x50\x38\x24\x16\x0d\x07\x84\x42\x00", 12));
    // The pairs "10 0 11 6 " take 10 bytes, hence First 10. Object 10 is (abc) at offset 0, object
    // 11 the array at offset 6.
    f += pdftest::streamObject(9, "/Type/ObjStm/N 2/First 10", "10 0 11 6 (abc) [1 2 3 0 R]");
    f += "(\\101\\0) [<41 42> (\\)) /N#20x] <</A 1.5/B -3/C true/D null/E false>>\n";
    f += "xref\n0 1\n0000000000 65535 f \ntrailer\n<</Size 12/Root 1 0 R>>\nstartxref\n0\n%%EOF\n";
    return f;
}

// The empty entry turns a replacement into the deletion of one byte.
const char *const kDelimiters[] = {"(", ")", "<", ">", "<<", ">>", "[", "]", "/", "\\", "%", " ", "\n", "\r", ""};
const char *const kNumbers[] = {"-1", "0", "2147483647", "-2147483648", "4294967296", "99999999999999999999",
                                "1.2.3", "-0.0", "1e9", "+", "-", ".", "3 0 R", "R"};
const char *const kFilters[] = {"/FlateDecode", "/LZWDecode", "/ASCII85Decode", "/ASCIIHexDecode", "/DCTDecode",
                                "/CCITTFaxDecode", "/RunLengthDecode", "/JBIG2Decode", "[/FlateDecode /LZWDecode]",
                                "[]", "()", "/ObjStm"};

// Makes one to four edits, each on the result of the one before, so damage can pile up in one
// place. All choices come from rng, so a fixed seed gives the same files in the same order.
QByteArray mutate(const QByteArray &text, QRandomGenerator &rng)
{
    QByteArray out = text;
    const int edits = 1 + int(rng.bounded(4));
    // An edit can remove the whole text, and then no valid index is left for the next one.
    for (int e = 0; e < edits && !out.isEmpty(); ++e) {
        const qsizetype at = qsizetype(rng.bounded(quint32(out.size())));
        switch (rng.bounded(6)) {
        case 0:
            out.replace(at, 1, kDelimiters[rng.bounded(quint32(std::size(kDelimiters)))]);
            break;
        case 1: {
            // Replace the number that starts at or after `at`.
            qsizetype p = at;
            while (p < out.size() && !(out[p] >= '0' && out[p] <= '9'))
                ++p;
            qsizetype q = p;
            while (q < out.size() && out[q] >= '0' && out[q] <= '9')
                ++q;
            // A sign before the digits stays, so "-3" can become "--1". With no digit after `at`,
            // p and q both stand at the end and the number is appended.
            out.replace(p, q - p, kNumbers[rng.bounded(quint32(std::size(kNumbers)))]);
            break;
        }
        case 2: {
            const qsizetype p = out.indexOf("/Length", at);
            // Eight bytes on is the first character of the value: "/Length 5 0 R" can become
            // "/Length -1 0 R".
            if (p >= 0)
                out.replace(p + 8, 1, kNumbers[rng.bounded(quint32(std::size(kNumbers)))]);
            break;
        }
        case 3: {
            const qsizetype p = out.indexOf("/Filter", at);
            // The old value stays behind the inserted one, so "/Filter/FlateDecode" can become
            // "/Filter/LZWDecode/FlateDecode", which also shifts the key and value pairs that
            // follow.
            if (p >= 0)
                out.insert(p + 7, kFilters[rng.bounded(quint32(std::size(kFilters)))]);
            break;
        }
        case 4:
            out.remove(at, qsizetype(rng.bounded(32)));
            break;
        default:
            out[at] = char(rng.bounded(256));
            break;
        }
    }
    return out;
}

} // namespace

TEST(PdfParseFuzz, DamagedFilesNeverBreakTheReader)
{
    const QByteArray seed = seedFile();
    {
        pdftest::ScannedFile whole(seed);
        ASSERT_EQ(whole.translator.objects.size(), 11u); // the seed itself reads
    }
    QRandomGenerator rng(172);
    int read = 0;
    for (int i = 0; i < kIterations; ++i) {
        const QByteArray damaged = mutate(seed, rng);
        pdftest::ScannedFile f(damaged);
        if (!f.translator.objects.empty())
            ++read;
        for (const auto &[number, object] : f.translator.objects) {
            if (!object || object->kind != PDFObject::Stream)
                continue;
            auto *s = static_cast<PDFObject_Stream *>(object.get());
            // The bound grows with the file: 1000 damaged bytes allow 1,036,096 decoded ones per
            // stream. The damaged text is printed on failure so that the case can be replayed.
            ASSERT_LE(s->data.size(), damaged.size() * 1032 + 4096) << damaged.toStdString();
            if (s->dict && s->dict->hasNameValue("Subtype", "Image")) {
                // A null result is a valid refusal; a shape that does come back is owned here and
                // must meet the checks below.
                std::unique_ptr<Shape> shape(f.translator.importImageXObject(s->dict.get(), s->data));
                if (shape) {
                    const Matrix2x3 &m = shape->transform;
                    EXPECT_TRUE(std::isfinite(m.m11) && std::isfinite(m.m22) && std::isfinite(m.dx)
                                && std::isfinite(m.dy));
                    const auto *bitmap = static_cast<BitmapShape *>(shape.get());
                    ASSERT_TRUE(bitmap->image);
                    // Widened before multiplying, since the product of two int sides can overflow
                    // int.
                    EXPECT_LE(qint64(bitmap->image->width()) * bitmap->image->height(), pdf::kMaxImagePixels);
                }
            }
        }
    }
    // A file without objects passes the loop unchecked, so this keeps the test from succeeding on
    // files that were nearly all refused.
    EXPECT_GT(read, kIterations / 4);
}
