// The PDF reader on small files: values, objects, streams and their filters, and images, each
// row a file and what one of its objects reads as.
#include "PdfTestSupport.h"

#include "fileio/LzwDecoder.h"
#include "fileio/PdfImageDecode.h"
#include "fileio/PdfStreamFilters.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <bit>
#include <vector>

using pdftest::describe;
using pdftest::ScannedFile;
using pdftest::streamObject;

namespace {

// Encodes four bytes as a big-endian number in five base-85 digits. A short last group of n bytes
// is filled with zeros and cut to n + 1 characters: the single byte 0x0A becomes 167772160, whose
// first two digits are 3 and 18, written "$3". Four zero bytes come out as "!!!!!", as the short
// form "z" is not used.
QByteArray base85(const QByteArray &data)
{
    QByteArray out;
    for (qsizetype i = 0; i < data.size(); i += 4) {
        const qsizetype n = std::min<qsizetype>(4, data.size() - i);
        uint32_t v = 0;
        for (int j = 0; j < 4; ++j)
            v = v * 256u + (j < n ? uchar(data[i + j]) : 0u);
        char group[5];
        // Filled from the back, because the remainder yields the lowest digit first.
        for (int j = 4; j >= 0; --j) {
            group[j] = char('!' + v % 85u);
            v /= 85u;
        }
        out.append(group, n + 1);
    }
    return out + "~>";
}

// Codes of the given widths, most significant bit first.
QByteArray packCodes(const std::vector<std::pair<int, int>> &codes)
{
    QByteArray out;
    uint64_t acc = 0;
    int bits = 0;
    for (const auto &[code, width] : codes) {
        // Bits already written are left in acc and drift out at the top; only the lowest `bits` of
        // it count. Codes 256 and 65 at 9 bits give 0x80, 0x10 and two bits left over, 01.
        acc = (acc << width) | uint64_t(code);
        bits += width;
        while (bits >= 8) {
            out.append(char((acc >> (bits - 8)) & 0xff));
            bits -= 8;
        }
    }
    // The rest is moved to the top of a last byte and filled with zeros: 01 becomes 0x40.
    if (bits > 0)
        out.append(char((acc << (8 - bits)) & 0xff));
    return out;
}

// Wraps objects in a header and a trailer without a cross-reference table, so no offsets need
// adjusting when a body changes. Root is fixed, whether or not the body defines object 1.
QByteArray file(const QByteArray &body)
{
    return "%PDF-1.4\n" + body + "trailer\n<</Root 1 0 R>>\n%%EOF\n";
}

// The grey values of an image object, or "none" when it is left out.
QByteArray pixelsOf(ScannedFile &f, int number)
{
    PDFObject *o = f.object(number);
    // Kept apart from "none", so that a row expecting a refused image does not pass because its
    // object is missing.
    if (!o || o->kind != PDFObject::Stream)
        return "no stream";
    auto *s = static_cast<PDFObject_Stream *>(o);
    ImageParams params;
    if (!f.translator.readImageParams(s->dict.get(), s->data, params))
        return "none";
    const QImage image = decodeImage(params, s->data);
    if (image.isNull())
        return "none";
    // qGray() returns a pixel that is already grey unchanged, so the numbers are the decoder's
    // own. It would turn pure red into 87, where the rows expect 76.
    QByteArray out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out += (out.isEmpty() ? "" : " ") + QByteArray::number(qGray(image.pixel(x, y)));
    return out;
}

// The entries are appended directly to the Subtype value, so they have to begin with a delimiter
// such as "/".
QByteArray image(int number, const QByteArray &entries, const QByteArray &data)
{
    return streamObject(number, "/Type/XObject/Subtype/Image" + entries, data);
}

// Shared by several tests. Expected lengths are computed from it, so they do not depend on how
// well the compressor does.
const QByteArray kHelloDeflated = pdftest::deflate("Hello, deflated world");

struct Row
{
    const char *label;
    QByteArray body; // the objects of the file
    int object;      // whose reading is compared
    QByteArray expected;
};

} // namespace

// Expected values use the notation of describe(): i: for an integer, r: a real, s: a string, n: a
// name, ref:number/generation, and "-" for no object. Some bytes are written as %XX, and
// dictionary keys come out sorted, so Pages stands before Type although the file has them the
// other way round. A stream shows its dictionary, then its decoded data.
TEST(PdfReader, EdgeCasesOfObjectsFiltersAndImages)
{
    const QByteArray longText = QByteArray("0123456789abcdef").repeated(512);
    const QByteArray longDeflated = pdftest::deflate(longText);
    const QByteArray cutDeflated = longDeflated.left(longDeflated.size() / 2);

    // Some rows traced: 4294967297 is 2^32 + 1 and wraps to 1. <ABC> is filled up with a zero
    // digit to AB C0. In the object streams "11 0 12 5 " is 10 bytes long, so object 11 starts at
    // (abc) and object 12 five bytes on, at 42. Five LZW codes of 9 bits are 45 bits, hence Length
    // 6; code 258 is the string AB that the codes before it defined.
    const Row rows[] = {
        // --- objects ---
        {"header stops at punctuation", "1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n", 1,
         "<<Pages=ref:2/0 Type=n:Catalog>>"},
        {"two objects on one line: first", "5 0 obj 42 endobj 6 0 obj (x) endobj\n", 5, "i:42"},
        {"two objects on one line: second", "5 0 obj 42 endobj 6 0 obj (x) endobj\n", 6, "s:\"x\""},
        {"Length defined later: search keeps the CR",
         "3 0 obj <</Length 4 0 R>>\nstream\nabc\r\nendstream\nendobj\n4 0 obj 3 endobj\n", 3,
         "stream{<<Length=ref:4/0>>|abc%0D}"},
        {"reference after numbers", "1 0 obj [1 2 3 0 R] endobj\n", 1, "[i:1 i:2 ref:3/0]"},
        {"numbers only", "1 0 obj [1 2 3] endobj\n", 1, "[i:1 i:2 i:3]"},
        {"hex string", "1 0 obj <48656C6C6F> endobj\n", 1, "s:\"Hello\""},
        {"hex string, odd digits", "1 0 obj <ABC> endobj\n", 1, "s:\"%AB%C0\""},
        {"escaped parentheses", "1 0 obj (a\\(b\\)c) endobj\n", 1, "s:\"a(b)c\""},
        {"three-digit octal", "1 0 obj (\\101) endobj\n", 1, "s:\"A\""},
        {"one-digit octal before the close", "1 0 obj (\\0) endobj\n", 1, "s:\"%00\""},
        {"two-digit octal before a letter", "1 0 obj (\\62x) endobj\n", 1, "s:\"2x\""},
        {"escaped backslash", "1 0 obj (\\\\) endobj\n", 1, "s:\"\\\""},
        {"negative integer", "1 0 obj -12 endobj\n", 1, "i:-12"},
        {"plus sign", "1 0 obj +5 endobj\n", 1, "i:5"},
        {"real", "1 0 obj 3.25 endobj\n", 1, "r:3.25"},
        {"int32 wraps", "1 0 obj [4294967297] endobj\n", 1, "[i:1]"},
        {"two dots: no value, kept as a null element", "1 0 obj [1.2.3] endobj\n", 1, "[-]"},
        {"later definition wins", "1 0 obj (old) endobj\n1 0 obj (new) endobj\n", 1, "s:\"new\""},
        {"object stream",
         streamObject(7, "/Type/ObjStm/N 2/First 10", "11 0 12 5 (abc)42"), 12, "i:42"},
        {"object stream, first object",
         streamObject(7, "/Type/ObjStm/N 2/First 10", "11 0 12 5 (abc)42"), 11, "s:\"abc\""},
        {"object stream with First -1 loads nothing",
         streamObject(7, "/Type/ObjStm/N 1/First -1", "11 0 (abc)"), 11, "-"},
        {"object stream offset beyond its data",
         streamObject(7, "/Type/ObjStm/N 1/First 5", "11 99 (abc)"), 11, "-"},
        {"one-number reference", "1 0 obj [5 R] endobj\n", 1, "[ref:5/0]"},
        {"stray bytes are skipped", "1 0 obj [) 7 % 8] endobj\n", 1, "[i:7 i:8]"},
        {"cut-off last object loses the table", "1 0 obj 5 endobj\n2 0 obj << /A (x", 1, "-"},
        {"negative Length with a planted endstream",
         "1 0 obj <</Length -20 /X (endstream)>>\nstream\nabc\nendstream\nendobj\n", 1,
         "stream{<<Length=i:-20 X=s:\"endstream\">>|abc}"},
        // --- filters ---
        {"ASCII85 then Flate",
         streamObject(1, "/Filter [/ASCII85Decode /FlateDecode]", base85(kHelloDeflated)), 1,
         "stream{<<Filter=[n:ASCII85Decode n:FlateDecode] Length=i:" + QByteArray::number(base85(kHelloDeflated).size())
             + ">>|Hello%2C deflated world}"},
        {"ASCIIHex", streamObject(1, "/Filter /ASCIIHexDecode", "48 65 6C 6C 6F>"), 1,
         "stream{<<Filter=n:ASCIIHexDecode Length=i:15>>|Hello}"},
        {"ASCIIHex, single digit", streamObject(1, "/Filter /ASCIIHexDecode", "4>"), 1,
         "stream{<<Filter=n:ASCIIHexDecode Length=i:2>>|%40}"},
        {"ASCII85", streamObject(1, "/Filter /ASCII85Decode", "87cURD]j7BEbo7~>"), 1,
         "stream{<<Filter=n:ASCII85Decode Length=i:16>>|Hello world}"},
        {"ASCII85 z and a two-character group", streamObject(1, "/Filter /ASCII85Decode", "z$3~>"), 1,
         "stream{<<Filter=n:ASCII85Decode Length=i:5>>|%00%00%00%00%0A}"},
        {"LZW", streamObject(1, "/Filter /LZWDecode", packCodes({{256, 9}, {65, 9}, {66, 9}, {258, 9}, {257, 9}})),
         1, "stream{<<Filter=n:LZWDecode Length=i:6>>|ABAB}"},
        {"Flate then DCT left encoded",
         streamObject(1, "/Filter [/FlateDecode /DCTDecode]", pdftest::deflate("\xff\xd8jpeg")), 1,
         "stream{<<Filter=[n:FlateDecode n:DCTDecode] Length=i:"
             + QByteArray::number(pdftest::deflate("\xff\xd8jpeg").size()) + ">>|%FF%D8jpeg}"},
        // --- images ---
        {"RGB to grey", image(1, "/Width 2/Height 1/BitsPerComponent 8/ColorSpace/DeviceRGB",
                              QByteArray("\xff\x00\x00\x00\x00\xff", 6)),
         1, "76 28"},
        {"1 bit, 10 wide", image(1, "/Width 10/Height 1/BitsPerComponent 1", QByteArray("\xa0\x00", 2)), 1,
         "255 0 255 0 0 0 0 0 0 0"},
        {"grey rows padded to 4", image(1, "/Width 3/Height 2/BitsPerComponent 8/ColorSpace/DeviceGray",
                                        QByteArray("\x01\x02\x03\x00\x04\x05\x06\x00", 8)),
         1, "1 2 3 4 5 6"},
        {"grey PNG rows (Up)", image(1, "/Width 4/Height 2/BitsPerComponent 8/ColorSpace/DeviceGray"
                                        "/DecodeParms<</Predictor 15/Columns 4>>",
                                     QByteArray("\x01\x0a\x01\x01\x01\x02\x01\x01\x01\x01", 10)),
         1, "10 11 12 13 11 12 13 14"},
        {"grey PNG rows as long as padded ones", image(1, "/Width 3/Height 2/BitsPerComponent 8/ColorSpace/DeviceGray"
                                                        "/DecodeParms<</Predictor 15>>",
                                                     QByteArray("\x01\x05\x01\x01\x02\x01\x01\x01", 8)),
         1, "5 6 7 6 7 8"},
        {"grey rows with a skipped byte", image(1, "/Width 4/Height 2/BitsPerComponent 8/ColorSpace/DeviceGray"
                                                   "/DecodeParms<</Predictor 1>>",
                                                QByteArray("\x01\x0a\x01\x01\x01\x02\x01\x01\x01\x01", 10)),
         1, "1 10 1 1 2 1 1 1"},
        {"CMYK black and white", image(1, "/Width 2/Height 1/BitsPerComponent 8/ColorSpace/DeviceCMYK",
                                       QByteArray("\x00\x00\x00\xff\x00\x00\x00\x00", 8)),
         1, "0 255"},
        {"Indexed RGB palette",
         image(1, "/Width 3/Height 1/BitsPerComponent 8/ColorSpace[/Indexed/DeviceRGB 1 12 0 R]",
               QByteArray("\x01\x00\x01", 3))
             + streamObject(12, "", QByteArray("\x00\x00\x00\xff\xff\xff", 6)),
         1, "255 0 255"},
        {"short palette: black", image(1, "/Width 2/Height 1/BitsPerComponent 8/ColorSpace[/Indexed/DeviceRGB 1 12 0 R]",
                                       QByteArray("\x00\x05", 2))
                                     + streamObject(12, "", QByteArray("\xff\xff\xff", 3)),
         1, "255 0"},
        {"Separation Black is inverted",
         image(1, "/Width 2/Height 1/BitsPerComponent 8/ColorSpace[/Separation/Black/DeviceCMYK 5 0 R]",
               QByteArray("\x00\xff", 2)),
         1, "255 0"},
        {"ICCBased takes its Alternate",
         image(1, "/Width 2/Height 1/BitsPerComponent 8/ColorSpace[/ICCBased 5 0 R]",
               QByteArray("\xff\x00\x00\x00\x00\xff", 6))
             + streamObject(5, "/N 3/Alternate/DeviceRGB", "icc"),
         1, "76 28"},
        {"resource colour space name", image(1, "/Width 2/Height 1/BitsPerComponent 8/ColorSpace/CS0", "ab"), 1,
         "none"},
        {"short data: black", image(1, "/Width 3/Height 1/BitsPerComponent 8/ColorSpace/DeviceRGB",
                                    QByteArray("\xff\xff\xff\xff", 4)),
         1, "255 76 0"},
        {"width 0", image(1, "/Width 0/Height 5/BitsPerComponent 8/ColorSpace/DeviceGray", "a"), 1, "none"},
        {"width 2^31 - 1 by 2", image(1, "/Width 2147483647/Height 2/BitsPerComponent 8/ColorSpace/DeviceGray", "a"),
         1, "none"},
        {"negative height", image(1, "/Width 4/Height -4/BitsPerComponent 1", "a"), 1, "none"},
    };
    // Image rows traced: in the row named Up, the first line has type 1 and adds the left
    // neighbour, 10, 10+1, 11+1, 12+1; the second has type 2 and adds the pixel above, 1+10, 1+11
    // and so on. With Predictor 1 the same ten bytes are taken as they are, and the fifth byte of
    // each line is passed over. Short data counts as zero, so FF FF FF FF at width 3 is white, red
    // and black.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        ScannedFile f(file(row.body));
        // The form of the expected text picks the comparison: these beginnings, or a lone "-", go
        // to describe(), the rest are pixel values or "none". A row whose object is a bare name or
        // reference would need its prefix added here, or it would be compared as an image.
        if (row.expected.startsWith("<<") || row.expected.startsWith("[") || row.expected.startsWith("s:")
            || row.expected.startsWith("i:") || row.expected.startsWith("r:") || row.expected.startsWith("stream")
            || row.expected == "-")
            EXPECT_EQ(describe(f.object(row.object)), row.expected);
        else
            EXPECT_EQ(pixelsOf(f, row.object), row.expected);
    }
}

TEST(PdfReader, LinesAndObjectHeaders)
{
    // `lines` and `complete` run in parallel and must be equally long. `header` picks the method
    // under test, and `complete` is its return value: false when the input ended before the line
    // did, as for "def" without a line end or "4 0 obj" with nothing after it.
    struct Case { QByteArray input; bool header; QList<QByteArray> lines; QList<bool> complete; };
    const Case cases[] = {
        {"abc\r\ndef", false, {"abc", "def"}, {true, false}},
        {"  x \n\n\ny\r\r", false, {"x", "y"}, {true, true}},
        {"a\n\rb\n", false, {"a", "b"}, {true, true}},
        {"12 0 obj<</Type/Page>>", true, {"12 0 obj"}, {true}},
        {"12 0 obj\r\n<<", true, {"12 0 obj"}, {true}},
        {"3 0 obj 5", true, {"3 0 obj"}, {true}},
        {"%comment line\n4 0 obj", true, {"%comment line", "4 0 obj"}, {true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.constData());
        // The translator keeps its position in the input, so successive calls return successive
        // lines and each case needs a new one.
        AITranslator t;
        t.setInput(c.input.constData(), c.input.size());
        for (qsizetype i = 0; i < c.lines.size(); ++i) {
            QByteArray line;
            const bool complete = c.header ? t.readObjectHeader(line) : t.readLine(line);
            EXPECT_EQ(line, c.lines[i]);
            EXPECT_EQ(complete, c.complete[i]);
        }
    }
    // The size is given because the literal starts with a zero byte. The 14 bytes are the 13
    // written ones and the literal's own terminator, so two zeros have to go at the end.
    QByteArray padded("\0 \t text \t\r\n\0", 14);
    trimLine(padded);
    EXPECT_EQ(padded, "text");
}

TEST(PdfReader, NestingBeyondTheLimitFailsItsObjectOnly)
{
    for (const char *open : {"[", "<<"}) {
        SCOPED_TRACE(open);
        // With one level of recursion per bracket and no limit, this input would exhaust the stack
        // instead of failing the object.
        const QByteArray deep = QByteArray(open).repeated(100000);
        ScannedFile f(file("1 0 obj " + deep + " endobj\n"));
        EXPECT_TRUE(f.translator.objects.empty());

        // Just within the limit still reads.
        const int n = AITranslator::kMaxNestingDepth;
        const bool isArray = QByteArray(open) == "[";
        // Nests exactly n levels. A dictionary needs a key before each inner value, so two levels
        // are "<</A <</A 1>>>>".
        const QByteArray within = "1 0 obj " + (isArray ? QByteArray("[").repeated(n) + QByteArray("]").repeated(n)
                                                        : QByteArray("<</A ").repeated(n) + "1" + QByteArray(">>").repeated(n))
                                  + " endobj\n";
        ScannedFile ok(file(within));
        EXPECT_NE(ok.object(1), nullptr);
    }
}

TEST(PdfReader, NumberLookaheadOverALongArrayIsLinear)
{
    // 400,000 numbers before the array closes: one scan per number would take minutes.
    const QByteArray numbers = QByteArray("1 ").repeated(400000);
    ScannedFile f(file("1 0 obj [" + numbers + "2.5 3 0 R] endobj\n"));
    ASSERT_NE(f.object(1), nullptr);
    const auto *a = static_cast<PDFObject_Array *>(f.object(1));
    // The 400,000 ones, then 2.5, then the reference: "3 0 R" collapses into one item, which puts
    // it at index 400001.
    ASSERT_EQ(a->items.size(), 400002u);
    EXPECT_EQ(describe(a->items[0].get()), "r:1"); // a "." ahead makes the first numbers reals
    EXPECT_EQ(describe(a->items[400001].get()), "ref:3/0");
}

TEST(PdfReader, ObjectStreamPairsPointingAtOneLongValueStop)
{
    // 30,000 pairs all at offset 0 of a 400 kB array: read once per pair, 12 GB of parsing.
    QByteArray header;
    // The pairs name objects 100 to 30099, all with offset 0.
    for (int i = 0; i < 30000; ++i)
        header += QByteArray::number(100 + i) + " 0 ";
    const QByteArray array = "[" + QByteArray("7 ").repeated(200000) + "]";
    const QByteArray data = header + array;
    // First is the length of the pairs, so offset 0 is the opening bracket of the array. The
    // dictionary has no N, and pairs are still expected to load.
    ScannedFile f(file(streamObject(1, "/Type/ObjStm/First " + QByteArray::number(header.size()), data)));
    ASSERT_NE(f.object(1), nullptr); // the object stream itself stays
    EXPECT_NE(f.object(100), nullptr);
    EXPECT_EQ(f.object(130000 - 1), nullptr);
    // Object 1 is in the table as well, so at most 18 of the 30,000 pairs may have been read
    // before the reader gave up.
    EXPECT_LT(f.translator.objects.size(), 20u);
}

TEST(PdfReader, TruncatedAtEverySixteenthLoadsNothingOrAPrefix)
{
    // Four objects are written out and object 9 lies inside stream 4, where "9 0 " is the four
    // bytes that First counts; this makes the five asserted below.
    const QByteArray whole = file("1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n"
                                  "2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n"
                                  + streamObject(3, "/Filter/FlateDecode", kHelloDeflated)
                                  + streamObject(4, "/Type/ObjStm/N 1/First 4", "9 0 (in the stream)"));
    ScannedFile full(whole);
    ASSERT_EQ(full.translator.objects.size(), 5u);
    // Cuts at 1/16 to 15/16 of the file. Objects may be missing after a cut, but one that is there
    // has to read exactly as in the whole file, so a stream cut in the middle must not turn up
    // with shorter data.
    for (int i = 1; i < 16; ++i) {
        SCOPED_TRACE(i);
        ScannedFile cut(whole.left(whole.size() * i / 16));
        // Every object that was read is the one of the whole file.
        for (const auto &[number, object] : cut.translator.objects)
            EXPECT_EQ(describe(object.get()), describe(full.object(number)));
    }
}

TEST(PdfReader, DictGetResolvesOneReferenceAndChecksTheKind)
{
    ScannedFile f(file("1 0 obj <</A 2 0 R /B 9 0 R /C /Name>> endobj\n2 0 obj [1] endobj\n"));
    PDFObject *dict = f.object(1);
    // A is a reference to object 2 and is followed to the array, while C further down is a direct
    // value; the caller does not see the difference.
    EXPECT_EQ(describe(f.translator.dictGet(dict, "A", PDFObject::Array)), "[i:1]");
    // The kind is checked on the object the reference leads to, and a mismatch gives null as a
    // missing key would.
    EXPECT_EQ(f.translator.dictGet(dict, "A", PDFObject::Dictionary), nullptr);
    // Object 9 is not defined. Looking it up with the map's operator[] would leave an empty entry
    // behind for loops over the table to meet.
    EXPECT_EQ(f.translator.dictGet(dict, "B", PDFObject::Array), nullptr);
    EXPECT_EQ(describe(f.translator.dictGet(dict, "C", PDFObject::Name)), "n:Name");
    EXPECT_EQ(f.translator.dictGet(nullptr, "C", PDFObject::Name), nullptr);
    // A miss inserts nothing.
    EXPECT_EQ(f.translator.objects.count(9), 0u);
}

TEST(PdfFilters, InflateCutShortKeepsItsOutputAndCorruptFails)
{
    const QByteArray text = QByteArray("0123456789abcdef").repeated(4096);
    const QByteArray z = pdftest::deflate(text);
    QByteArray out;
    ASSERT_TRUE(inflateData(z.constData(), z.size() / 2, out));
    // An empty result would pass the prefix check below without showing anything.
    EXPECT_GT(out.size(), 0);
    EXPECT_TRUE(text.startsWith(out));

    QByteArray corrupt = z;
    corrupt[0] = '\0'; // no zlib header
    EXPECT_FALSE(inflateData(corrupt.constData(), corrupt.size(), out));
    // `out` still held the text of the first call, so this also shows that a failure clears it.
    EXPECT_TRUE(out.isEmpty());
}

TEST(PdfFilters, OutputPastTheLimitFails)
{
    const QByteArray zeros(1 << 20, '\0');
    const QByteArray z = pdftest::deflate(zeros);
    QByteArray out;
    // The limit itself is allowed: 1 MiB of zeros passes with a limit of 1 MiB and fails with one
    // byte less.
    EXPECT_TRUE(inflateData(z.constData(), z.size(), out, 1 << 20));
    EXPECT_FALSE(inflateData(z.constData(), z.size(), out, (1 << 20) - 1));
    EXPECT_TRUE(out.isEmpty());

    // Each z stands for four zero bytes, so 300 of them make 1200, past the limit of 1000.
    EXPECT_FALSE(ascii85Decode(QByteArray("z").repeated(300), out, 1000));

    // A worst-case LZW stream: each code one longer string than the last.
    std::vector<std::pair<int, int>> codes {{256, 9}, {65, 9}};
    // Each code is used just before the table defines it, so it means the last string plus that
    // string's first letter: 258 is AA, 259 AAA, up to 3999 with 3743 letters. The width grows one
    // code early: 510 is still sent in 9 bits, 511 already in 10.
    for (int c = 258; c < 4000; ++c)
        codes.push_back({c, std::bit_width(unsigned(c + 1))});
    const QByteArray lzw = packCodes(codes);
    LzwDecoder decoder;
    EXPECT_FALSE(decoder.decode(lzw.constData(), lzw.size(), out, 1 << 20));
    // Both corrupt data and too much output make decode() return false; this tells them apart.
    EXPECT_TRUE(decoder.hitLimit());
    EXPECT_LE(out.size(), 1 << 20);
    // The same bytes decode when no limit is passed, so the failure above came from the limit and
    // not from the stream.
    LzwDecoder unlimited;
    EXPECT_TRUE(unlimited.decode(lzw.constData(), lzw.size(), out));
    EXPECT_EQ(out, QByteArray(int(out.size()), 'A'));
    // The sum is 3743 * 3744 / 2 = 7,006,896 bytes, out of 5,265 packed ones.
    EXPECT_GT(out.size(), 7'000'000); // 1 + 2 + ... + 3743
}

TEST(PdfFilters, LzwEndsAndFailsAsExpected)
{
    QByteArray out;
    LzwDecoder empty;
    EXPECT_FALSE(empty.decode("", 0, out));
    // There is no end code 257 here, and running out of data after whole codes still counts as
    // success.
    const QByteArray noEnd = packCodes({{256, 9}, {72, 9}, {105, 9}});
    LzwDecoder open;
    EXPECT_TRUE(open.decode(noEnd.constData(), noEnd.size(), out));
    EXPECT_EQ(out, "Hi");
    // Right after the clear code the table has no entry 300, and there is no earlier string to
    // derive one from, so decoding fails.
    const QByteArray outOfTable = packCodes({{256, 9}, {300, 9}, {72, 9}});
    LzwDecoder bad;
    EXPECT_FALSE(bad.decode(outOfTable.constData(), outOfTable.size(), out));
}

TEST(PdfFilters, UnknownFilterShowsOneMessageAndKeepsTheData)
{
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    const QByteArray bytes = file(streamObject(1, "/Filter/RunLengthDecode", "raw"));
    // Driven by hand because a ScannedFile is quiet and shows no message box, as the end of this
    // test relies on.
    AITranslator t;
    t.setInput(bytes.constData(), bytes.size());
    t.scanObjects();
    // The filter is met when the stream is first used, and only then.
    EXPECT_TRUE(boxes.shown.isEmpty());
    auto *s = static_cast<PDFObject_Stream *>(t.objects.at(1).get());
    // Asked twice on purpose: the data comes back as it is in the file both times, but the message
    // must appear once.
    EXPECT_EQ(t.streamData(s), "raw");
    EXPECT_EQ(t.streamData(s), "raw");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "PDF Error");
    EXPECT_EQ(boxes.shown[0].text, "Unknown stream filter: RunLengthDecode");
    // The flag stays false because the filter was not undone, although streamData() returned
    // bytes.
    EXPECT_FALSE(s->decoded);
    EXPECT_TRUE(t.filterMessageShown);

    // A quiet import logs it instead.
    boxes.shown.clear();
    ScannedFile quiet(bytes);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST(PdfImages, PaethAndTheOtherPredictors)
{
    struct Case { int type; int raw, left, up, upLeft, expected; };
    // Results are taken modulo 256: 250 + 10 is 4 and 1 + 255 is 0. The average of 255 and 255
    // needs a sum wider than a byte; in 8 bits it would come to 127. An unknown type such as 9
    // leaves the raw value unchanged.
    const Case cases[] = {
        {4, 0, 200, 100, 10, 200}, // p = 290: left is nearest
        {4, 1, 10, 200, 100, 101}, // p = 110: upper left is nearest
        {0, 7, 1, 2, 3, 7},
        {1, 250, 10, 0, 0, 4},
        {2, 1, 0, 255, 0, 0},
        {3, 0, 255, 255, 0, 255},
        {9, 5, 1, 1, 1, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(pngPredict(c.type, uint8_t(c.raw), uint8_t(c.left), uint8_t(c.up), uint8_t(c.upLeft)), c.expected);
    }
}

TEST(PdfImages, CcittTiffWrapperIs122BytesWithTheCoding)
{
    ImageParams p;
    p.width = 17;
    p.height = 3;
    // The sign of k selects the coding: negative is Group 4, zero is Group 3.
    for (int k : {-1, 0}) {
        p.k = k;
        const QByteArray tiff = wrapCcittAsTiff(p, "DATA");
        // Stops the test on a wrong size, because the checks below read at fixed offsets.
        ASSERT_EQ(tiff.size(), pdf::kTiffWrapperSize + 4);
        // "II" marks little-endian order. The size of 4 is given so that the closing zero byte is
        // part of the comparison.
        EXPECT_EQ(tiff.left(4), QByteArray("II*\0", 4));
        // Entry 4 (Compression) holds 4 for Group 4, 3 for Group 3.
        const int compression = uchar(tiff[10 + 3 * 12 + 8]);
        // The offset read above is 54: an 8-byte header, a 2-byte entry count, three entries of 12
        // bytes, and 8 bytes to the value field of the fourth. One byte is enough, as the lowest
        // comes first and the value is 3 or 4.
        EXPECT_EQ(compression, k < 0 ? 4 : 3);
        // The coded data follows the wrapper unchanged.
        EXPECT_EQ(tiff.mid(pdf::kTiffWrapperSize), "DATA");
    }
}
