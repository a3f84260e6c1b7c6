// Image XObjects and inline images of the PDF import become bitmap shapes: soft masks as
// alpha, and placed on the unit square of the current transformation, in millimetres.
#include "PdfPageSupport.h"
#include "PdfTestSupport.h"

#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "fileio/ContentTokenizer.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <memory>

using pdftest::ScannedFile;
using pdftest::streamObject;

namespace {

// Builds small PDF files and inline image snippets in memory, has AITranslator import them, and
// checks the bitmaps that come out. An image XObject goes straight to its importer through
// importImage, while an inline image goes through importInlineImage with a local GroupShape as the
// target. The last test imports whole pages and looks at the warning, the list of unread images
// and the import error. Content holding NUL bytes has to be built with a known length, or it ends
// at its first zero sample.
constexpr float kMmPerPoint = 25.4f / 72.0f;

// A literal with its NUL bytes.
template <size_t N>
QByteArray raw(const char (&s)[N])
{
    // N counts the terminating NUL that the compiler adds, so N - 1 bytes are the literal itself.
    // A constructor taking only the pointer would stop at the first \x00, which for the RGB case
    // is its second sample.
    return QByteArray(s, qsizetype(N - 1));
}

QByteArray file(const QByteArray &body)
{
    // Only the header and the end mark surround the objects; no cross-reference table or trailer
    // is written.
    return "%PDF-1.4\n" + body + "%%EOF\n";
}

std::unique_ptr<BitmapShape> importImage(ScannedFile &f, int number)
{
    // The cast is unchecked, so the number must name a stream object. A null object is handled by
    // the next line.
    auto *s = static_cast<PDFObject_Stream *>(f.object(number));
    if (!s)
        return nullptr;
    // The importer hands back a raw pointer, which the unique_ptr takes over. A null result stays
    // null through the cast and fails the caller's ASSERT_TRUE.
    return std::unique_ptr<BitmapShape>(static_cast<BitmapShape *>(f.translator.importImageXObject(s->dict.get(), s->data)));
}

} // namespace

TEST(PdfImageImport, SoftMaskOfEqualSizeBecomesAlphaAndOfOtherSizeIsDropped)
{
    // Two rows of two samples, 10 20 above 30 40, each value different so that a moved pixel can
    // be told.
    const QByteArray grey("\x10\x20\x30\x40", 4);
    struct Case { const char *label; QByteArray mask; int maskWidth; bool alpha; };
    // The second mask has six bytes for its 3 x 2 samples and so is complete in itself; only its
    // differing width can be the reason why the alpha is missing.
    const Case cases[] = {
        {"same size", QByteArray("\x00\xff\x80\x40", 4), 2, true},
        {"other size", QByteArray("\x00\xff\x80\x40\x00\x00", 6), 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Object 1 names its mask by the reference 2 0 R although object 2 stands after it in the
        // file.
        ScannedFile f(file(streamObject(1, "/Subtype/Image/Width 2/Height 2/BitsPerComponent 8/ColorSpace/DeviceGray/SMask 2 0 R", grey)
                           + streamObject(2, "/Subtype/Image/Width " + QByteArray::number(c.maskWidth)
                                                 + "/Height 2/BitsPerComponent 8/ColorSpace/DeviceGray",
                                          c.mask)));
        const auto shape = importImage(f, 1);
        ASSERT_TRUE(shape);
        ASSERT_TRUE(shape->image);
        EXPECT_EQ(shape->image->hasAlphaChannel(), c.alpha);
        if (c.alpha) {
            // Rows are flipped for the unit square's upward y: the mask's first row is the
            // picture's last.
            EXPECT_EQ(qAlpha(shape->image->pixel(0, 1)), 0);
            // The mask's first row is 00 ff. After the flip it lies at y = 1, so x = 1 there is
            // the opaque ff.
            EXPECT_EQ(qAlpha(shape->image->pixel(1, 1)), 255);
            // The grey must have moved together with its alpha: 0x20 is the second sample of the
            // picture's first row, under the mask's ff.
            EXPECT_EQ(qGray(shape->image->pixel(1, 1)), 0x20);
        }
    }
}

TEST(PdfImageImport, BitmapFillsTheUnitSquareOfTheTransformFromTheOrigin)
{
    AITranslator t;
    // The unit square's corner (0, 0) goes to (10, 20) and (1, 1) to (100 + 10, 50 + 20) = (110,
    // 70), in points.
    t.ctm = Matrix2x3(100.0f, 0.0f, 0.0f, 50.0f, 10.0f, 20.0f);
    // The origin is in millimetres already and is added after the conversion: x = 10 points gives
    // 3.528 + 3 = 6.528 mm.
    t.origin = {3.0f, 4.0f};
    QImage picture(4, 2, QImage::Format_Grayscale8);
    picture.fill(128);
    std::unique_ptr<Shape> shape(t.makeBitmapShape(picture, t.origin));
    ASSERT_TRUE(shape);
    auto *bitmap = static_cast<BitmapShape *>(shape.get());
    // The shape's own coordinates have their zero at the picture's centre, so its corners lie at
    // plus and minus half the size.
    const Point2 lowerLeft = bitmap->transform.map({-bitmap->halfWidth, -bitmap->halfHeight});
    const Point2 upperRight = bitmap->transform.map({bitmap->halfWidth, bitmap->halfHeight});
    EXPECT_NEAR(lowerLeft.x, 10.0f * kMmPerPoint + 3.0f, 1e-3f);
    EXPECT_NEAR(lowerLeft.y, 20.0f * kMmPerPoint + 4.0f, 1e-3f);
    EXPECT_NEAR(upperRight.x, 110.0f * kMmPerPoint + 3.0f, 1e-3f);
    EXPECT_NEAR(upperRight.y, 70.0f * kMmPerPoint + 4.0f, 1e-3f);
}

TEST(PdfImageImport, InlineImageReadsItsAbbreviatedKeysAndSkipsToEI)
{
    // For each content, shapes is the number of bitmaps expected and after is the text that must
    // be left unread behind the image.
    struct Case { const char *label; QByteArray content; int shapes; const char *after; };
    // qCompress puts a four-byte length before the zlib data, and mid(4) takes it off because a
    // PDF Flate stream has none. The 100000 zeros unpack far beyond the two bytes a 2 x 1 grey
    // image needs: no bitmap is made, yet reading still goes on after EI. Without an EI or an ID
    // the rest of the content is used up.
    const Case cases[] = {
        {"RGB", raw("BI\n/W 2 /H 1 /BPC 8 /CS /RGB\nID \xff\x00\x00\x00\x00\xff\nEI\nQ\n"), 1, "\nQ\n"},
        {"1 bit without colour space", "BI\n/W 8 /H 1 /BPC 1\nID \xaa\nEI Q\n", 1, " Q\n"},
        {"full key names", "BI\n/Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray\nID ab\nEI\n", 1, "\n"},
        {"EI ending the content", "BI\n/W 2 /H 1 /BPC 8 /CS /G\nID ab EI", 1, ""},
        {"EI among the samples", "BI\n/W 2 /H 2 /BPC 8 /CS /G\nID abEI\nEI Q\n", 1, " Q\n"},
        {"ID followed by CR LF", "BI\n/W 2 /H 1 /BPC 8 /CS /G\nID\r\nab\nEI\n", 1, "\n"},
        {"no EI", "BI\n/W 1 /H 1 /BPC 8\nID abc", 0, ""},
        // Ghostscript's inline images: grey, deflated, ID at the end of the keys' line.
        {"grey", raw("BI\n/W 2 /H 1 /BPC 8 /CS /G\nID \x40\xc0\nEI\nQ\n"), 1, "\nQ\n"},
        {"grey deflated", QByteArray("BI\n/W 2 /H 1 /BPC 8 /CS /G /F /Fl ID ") + qCompress(QByteArray("\x40\xc0", 2)).mid(4)
             + "\nEI\nQ\n", 1, "\nQ\n"},
        {"hexadecimal then deflated, as an array", QByteArray("BI\n/W 2 /H 1 /BPC 8 /CS /DeviceGray /F [/AHx /Fl]\nID ")
             + qCompress(QByteArray("\x40\xc0", 2)).mid(4).toHex() + ">\nEI\nQ\n", 1, "\nQ\n"},
        {"deflated past the image's own size", QByteArray("BI\n/W 2 /H 1 /BPC 8 /CS /G /F /Fl\nID ")
             + qCompress(QByteArray(100000, '\0')).mid(4) + "\nEI\nQ\n", 0, "\nQ\n"},
        {"Ghostscript's layout", QByteArray("BI\n/CS/G\n/W 2\n/H 1\n/BPC 8\n/F/Fl\nID ")
             + qCompress(QByteArray("\x40\xc0", 2)).mid(4) + "\nEI Q\n", 1, " Q\n"},
        {"CMYK", raw("BI\n/W 1 /H 1 /BPC 8 /CS /CMYK\nID \x00\x00\x00\xff\nEI\nQ\n"), 1, "\nQ\n"},
        {"no ID", "BI\n/W 1 /H 1\n", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A new translator and group for each case keep the shape count from adding up over the
        // table.
        AITranslator t;
        GroupShape group;
        t.currentGroup = &group;
        int pos = 3; // after the "BI" line
        // The call moves pos past the image, and the check on the remaining text below relies on
        // that.
        t.importInlineImage(c.content, pos);
        // This has to stop the test on a mismatch, since firstChild is used below on the strength
        // of the count.
        ASSERT_EQ(group.children.count, c.shapes);
        EXPECT_EQ(c.content.mid(pos), QByteArray(c.after));
        if (c.shapes == 1) {
            auto *bitmap = static_cast<BitmapShape *>(group.firstChild());
            ASSERT_TRUE(bitmap->image);
            if (QByteArray(c.label) == "RGB") {
                // Red and blue have become greys by the weights 0.30 and 0.11 with the fraction
                // cut: 76.5 gives 76 and 28.05 gives 28. qGray on pure red itself would give 87.
                EXPECT_EQ(qGray(bitmap->image->pixel(0, 0)), 76);
                EXPECT_EQ(qGray(bitmap->image->pixel(1, 0)), 28);
            }
            // The pixel checks are chosen by the start of the label, so renaming a case can
            // silently drop them. "grey" takes in "grey deflated" too.
            if (QByteArray(c.label).startsWith("grey") || QByteArray(c.label).startsWith("hex")
                || QByteArray(c.label).startsWith("Ghost")) {
                EXPECT_EQ(qGray(bitmap->image->pixel(0, 0)), 0x40);
                EXPECT_EQ(qGray(bitmap->image->pixel(1, 0)), 0xc0);
            }
            // The samples are read whole, "EI" among them; the CR LF after ID is one blank.
            if (QByteArray(c.label) == "EI among the samples") {
                EXPECT_EQ(bitmap->image->height(), 2);
            }
            if (QByteArray(c.label) == "ID followed by CR LF") {
                // Had only the CR been skipped, the first sample would be the LF, value 10.
                EXPECT_EQ(qGray(bitmap->image->pixel(0, 0)), 'a');
            }
        }
    }
}

TEST(ContentTokenizer, SplitsNamesStringsAndDictionaries)
{
    struct Case { QByteArray line; QList<QByteArray> tokens; };
    // A string token keeps its outer brackets but loses its backslashes, and a dictionary stays
    // whole with what is nested in it. A >> inside a string does not close the dictionary, and in
    // <ab>>> the first > belongs to the hex string. Square brackets do not split, and an unclosed
    // string or dictionary takes the rest of the line.
    const Case cases[] = {
        {"/W 2 /H 1", {"/W", "2", "/H", "1"}},
        {"[1 2]TJ", {"[1", "2]TJ"}},
        {"(a \\(b\\) c)Tj", {"(a (b) c)", "Tj"}},
        {"<</A 1>> BDC", {"<</A 1>>", "BDC"}},
        {"<< /A << /B 1 >> /T (a >> f) >> BDC", {"<< /A << /B 1 >> /T (a >> f) >>", "BDC"}},
        {"<</H <ab>>>BDC", {"<</H <ab>>>", "BDC"}},
        {"<< /A 1", {"<< /A 1"}},
        {"/Name<ab>", {"/Name<ab>"}},
        {"(open", {"(open"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.constData());
        QList<QByteArray> tokens;
        tokenizeContentLine(c.line, tokens);
        EXPECT_EQ(tokens, c.tokens);
    }
}

// An inline image or image XObject that cannot be read is left out by name, in the warning of
// an import that keeps the rest of the page and in the reason of one that brings nothing.
TEST(PdfImageImport, UnreadablePicturesAreNamedInTheWarning)
{
    pdftest::PagePrefs prefs;
    // The path that must survive when the picture beside it cannot be read.
    const QByteArray square = "0 0 m 100 0 l 100 100 l 0 100 l f\n";
    // A readable image placed before the bad one, which makes the bad inline image number 2 in the
    // messages.
    const QByteArray good = "BI /W 2 /H 1 /BPC 8 /CS /G ID \x40\xc0 EI\n";
    struct Case
    {
        const char *label;
        QByteArray image;
        const char *why;
        QByteArray pageExtra = {}; // the image XObjects' resources and objects
        QByteArray more = {};
    };
    // Two rows of two 16-bit samples need 8 bytes, and "ab" has 2. The size is reported only where
    // the keys could be read to their end and the data was found; an image XObject goes by its
    // resource name and has no number.
    const Case cases[] = {
        {"no picture of its size", "BI /W 2 /H 2 /BPC 16 /CS /G ID ab EI\n",
         "inline image 2 of page 1 (2 x 2 pixels, 16 bits per component, its data is no picture of that size)"},
        {"data that does not unpack", "BI /W 2 /H 1 /BPC 8 /CS /G /F /Fl ID \x01\x02\x03 EI\n",
         "inline image 2 of page 1 (2 x 1 pixels, its data does not unpack)"},
        {"no EI", "BI /W 2 /H 1 /BPC 8 /CS /G ID \x40\xc0", "inline image 2 of page 1 (its data has no EI after it)"},
        {"no ID", "BI /W 2 /H 1 /BPC 8 /CS /G\n", "inline image 2 of page 1 (its keys have no ID after them)"},
        {"samples short of the picture", "BI /W 2 /H 2 /BPC 8 /CS /G ID \x40\xc0 EI\n",
         "inline image 2 of page 1 (2 x 2 pixels, 8 bits per component, its data is no picture of that size)"},
        {"image XObject of 16 bits", "/Im1 Do\n",
         "image Im1 of page 1 (1 x 1 pixels, 16 bits per component, its data is no picture of that size)",
         "/Resources << /XObject << /Im1 20 0 R >> >>",
         streamObject(20, "/Subtype /Image /Width 1 /Height 1 /BitsPerComponent 16 /ColorSpace /DeviceGray", "ab")},
        {"image XObject without its size", "/Im1 Do\n",
         "image Im1 of page 1 (its width, height, bits per component or colour space is missing or out of range)",
         "/Resources << /XObject << /Im1 20 0 R >> >>",
         streamObject(20, "/Subtype /Image /BitsPerComponent 8 /ColorSpace /DeviceGray", "ab")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString why = QString::fromLatin1(c.why);
        {
            testsupport::ScriptedMessageBoxes boxes;
            testsupport::InstalledMessageBoxes installed {boxes};
            // Square, good image and bad image share one page, so the import has something to keep
            // and must warn instead of failing.
            pdftest::Imported kept(pdftest::pagesFile({square + good + c.image}, c.pageExtra, c.more));
            ASSERT_NE(kept.group, nullptr);
            EXPECT_EQ(kept.paths().size(), 1u);
            // Exactly one entry: the readable image before it must not be listed.
            EXPECT_EQ(kept.translator.unreadImages, QStringList {why});
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown.first().icon, "warning");
            EXPECT_TRUE(boxes.shown.first().text.contains(why)) << boxes.shown.first().text.toStdString();
        }
        // Alone on its page: nothing is imported, and the reason names it.
        pdftest::Imported alone(pdftest::pagesFile({"q " + c.image}, c.pageExtra, c.more));
        EXPECT_EQ(alone.group, nullptr);
        // Without the good image the bad one is the first on its page. The replacement works on a
        // copy because QString::replace changes its object, and it leaves "image Im1" as it is.
        EXPECT_TRUE(alone.translator.importError().contains(QString(why).replace("image 2", "image 1")))
            << alone.translator.importError().toStdString();
    }
}
