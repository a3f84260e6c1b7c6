// The PDF reader judged by outside tools on files that pikepdf, qpdf, Ghostscript and
// libtiff wrote: its object table against qpdf's JSON, its decoded streams byte for byte
// against qpdf's filtered data, and its grey images against pdfimages turned grey with the
// import's weights.
#include "PdfTestSupport.h"

#include "fileio/PdfImageDecode.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using testsupport::runTool;

namespace {

// Looked up in the temporary directory that make_fixtures.py fills. A name the script does not
// write makes scan() return null, and the test then fails at its assertion.
const char *const kFiles[] = {"objstm.pdf", "plain.pdf", "qdf.pdf", "gs.pdf", "tiff2pdf.pdf"};

// The files are made once for the whole suite and shared through static members; each test scans
// them anew, so no parsed state passes from one test to the next.
class PdfReaderOracle : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        const auto r = runTool(QStringLiteral(KF_PYTHON3), {testsupport::dataPath(QStringLiteral("pdf/make_fixtures.py"))},
                               dir->path().toUtf8());
        // Both conditions are needed: a tool that did not start has no meaningful exit code. A
        // failure here is only a warning, and SetUp() then skips the tests.
        made = r.started && r.exitCode == 0;
        if (!made)
            qWarning().noquote() << "fixtures not written:" << r.err;
    }
    // Destroying the QTemporaryDir deletes the written files, so it has to wait until the last
    // test of the suite is done.
    static void TearDownTestSuite() { dir.reset(); }

    void SetUp() override
    {
        // A skip in SetUp() also keeps the test body from running, so the bodies can take the
        // files as present.
        if (!made)
            GTEST_SKIP() << "python3-pikepdf, qpdf, ghostscript or libtiff-tools missing";
    }

    static QString path(const char *name) { return dir->filePath(QString::fromLatin1(name)); }
    // Null when the file cannot be opened, which callers check before use.
    static std::unique_ptr<pdftest::ScannedFile> scan(const char *name)
    {
        QFile f(path(name));
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        return std::make_unique<pdftest::ScannedFile>(f.readAll());
    }

    // Static because SetUpTestSuite() and TearDownTestSuite() run without a fixture object.
    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline bool made = false;
};

QByteArray hexDecode(const QByteArray &hex)
{
    return QByteArray::fromHex(hex);
}

// Compares one of our objects with qpdf's JSON form of it; the first difference, or empty.
QString compare(const PDFObject *o, const QJsonValue &j, const QString &where)
{
    // `where` is the path walked so far, such as "obj:2 0 R/Kids[0]", so a difference deep in an
    // object says where it lies.
    const auto differ = [&](const QString &what) { return where + QStringLiteral(": ") + what; };
    // A null pointer stands both for an object that is not in the table and for an element without
    // a value; either agrees with a JSON null and with nothing else.
    if (!o)
        return j.isNull() ? QString() : differ(QStringLiteral("missing"));
    switch (o->kind) {
    case PDFObject::Bool:
        return j.isBool() && j.toBool() == static_cast<const PDFObject_Bool *>(o)->value ? QString() : differ("bool");
    case PDFObject::Int:
    case PDFObject::Real: {
        // JSON has a single number type, so integers and reals are compared alike and 5 agrees
        // with 5.0.
        const double v = o->kind == PDFObject::Int ? static_cast<const PDFObject_Int *>(o)->value
                                                   : static_cast<const PDFObject_Real *>(o)->value;
        // The tolerance is absolute up to 1 and relative above it: 0.5 may differ by 0.0001, 1000
        // by 0.1.
        return j.isDouble() && std::fabs(j.toDouble() - v) <= 1e-4 * std::max(1.0, std::fabs(v))
                   ? QString()
                   : differ(QStringLiteral("number %1 vs %2").arg(v).arg(j.toVariant().toString()));
    }
    case PDFObject::String: {
        // qpdf marks binary strings with "b:" and writes them in hex, so "b:4142" is AB; text
        // comes after "u:". The latter is compared as UTF-8 bytes, which for ASCII text are the
        // bytes in the file.
        const QString s = j.toString();
        const QByteArray ours = static_cast<const PDFObject_String *>(o)->value;
        QByteArray theirs;
        if (s.startsWith("b:"))
            theirs = hexDecode(s.mid(2).toLatin1());
        else if (s.startsWith("u:"))
            theirs = s.mid(2).toUtf8();
        else
            return differ("not a string");
        return ours == theirs ? QString() : differ("string " + QString::fromLatin1(ours));
    }
    case PDFObject::Name:
        // Our names are held without the slash that qpdf writes.
        return j.toString() == "/" + QString::fromLatin1(static_cast<const PDFObject_Name *>(o)->value)
                   ? QString()
                   : differ("name " + j.toString());
    case PDFObject::Null:
        return j.isNull() ? QString() : differ("null");
    case PDFObject::Reference: {
        const auto *r = static_cast<const PDFObject_Reference *>(o);
        return j.toString() == QStringLiteral("%1 %2 R").arg(r->number).arg(r->generation) ? QString()
                                                                                           : differ("reference");
    }
    case PDFObject::Array: {
        const auto &items = static_cast<const PDFObject_Array *>(o)->items;
        const QJsonArray a = j.toArray();
        // toArray() turns any other JSON value into an empty array, which would agree with an
        // empty array of ours; isArray() rules that out.
        if (!j.isArray() || a.size() != qsizetype(items.size()))
            return differ("array size");
        for (qsizetype i = 0; i < a.size(); ++i)
            if (QString d = compare(items[size_t(i)].get(), a[i], where + "[" + QString::number(i) + "]"); !d.isEmpty())
                return d;
        return {};
    }
    case PDFObject::Dictionary: {
        const auto &entries = static_cast<const PDFObject_Dictionary *>(o)->entries;
        const QJsonObject d = j.toObject();
        // The same holds for toObject() and an empty dictionary.
        if (!j.isObject() || d.size() != qsizetype(entries.size()))
            return differ("dictionary keys");
        // As the sizes are equal, finding all of our distinct keys on the other side shows that
        // qpdf has no further ones.
        for (const auto &[k, v] : entries) {
            const QString key = "/" + QString::fromLatin1(k);
            if (!d.contains(key))
                return differ("key " + key);
            if (QString diff = compare(v.get(), d[key], where + key); !diff.isEmpty())
                return diff;
        }
        return {};
    }
    case PDFObject::Stream:
        // Only the dictionary is compared, so j must already be the stream's "dict" value. The
        // data has a test of its own.
        return compare(static_cast<const PDFObject_Stream *>(o)->dict.get(), j, where);
    }
    return differ("kind");
}

} // namespace

// Checks both directions: qpdf's objects against our table by value, then our object numbers
// against qpdf's keys.
TEST_F(PdfReaderOracle, ObjectTableMatchesQpdfJson)
{
    for (const char *name : kFiles) {
        SCOPED_TRACE(name);
        const auto file = scan(name);
        ASSERT_TRUE(file);
        // qpdf exits with 3 when it had to repair the file (Ghostscript's has no lengths).
        const auto r = runTool(QStringLiteral("qpdf"), {"--json", "--json-key=qpdf", path(name)});
        ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.err.toStdString();
        // The second element of the "qpdf" array maps keys such as "obj:12 0 R" to the objects.
        const QJsonObject objects = QJsonDocument::fromJson(r.out).object()["qpdf"].toArray()[1].toObject();
        ASSERT_FALSE(objects.isEmpty());
        int compared = 0;
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            // The trailer is listed among the objects too, but has no number to look up.
            if (!it.key().startsWith("obj:"))
                continue;
            // "obj:12 0 R" loses its first four characters, and the first word of the rest gives
            // 12.
            const int number = it.key().mid(4).section(' ', 0, 0).toInt();
            const QJsonObject entry = it.value().toObject();
            // For a stream the dictionary lies one level deeper than the value of a plain object.
            const QJsonValue value = entry.contains("stream") ? entry["stream"].toObject()["dict"] : entry["value"];
            EXPECT_EQ(compare(file->object(number), value, it.key()), QString());
            ++compared;
        }
        // Nothing of ours is unknown to qpdf.
        for (const auto &[number, object] : file->translator.objects)
            EXPECT_TRUE(objects.contains(QStringLiteral("obj:%1 0 R").arg(number))) << number;
        // An object that is null for qpdf and absent from our table passes compare(), because both
        // read as null; the counts tell the two apart.
        EXPECT_EQ(compared, qsizetype(file->translator.objects.size()));
    }
}

TEST_F(PdfReaderOracle, DecodedStreamsAreByteExact)
{
    int compared = 0;
    for (const char *name : kFiles) {
        SCOPED_TRACE(name);
        const auto file = scan(name);
        ASSERT_TRUE(file);
        for (const auto &[number, object] : file->translator.objects) {
            if (!object || object->kind != PDFObject::Stream)
                continue;
            const auto *s = static_cast<PDFObject_Stream *>(object.get());
            // Predictors are undone only for images, and image codings are left encoded.
            if (s->dict->get("DecodeParms") || s->dict->hasNameValue("Filter", "DCTDecode")
                || s->dict->hasNameValue("Filter", "CCITTFaxDecode"))
                continue;
            SCOPED_TRACE(number);
            // Asks qpdf for the same object with its filters undone, as raw bytes on its output.
            const auto r = runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-object=%1").arg(number),
                                                            "--filtered-stream-data", path(name)});
            ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.err.toStdString();
            EXPECT_TRUE(s->decoded);
            // A length that is an object after its stream is not known yet when the stream is
            // read: the search for "endstream" takes the line end before it as the file's,
            // where the length may have counted it as data.
            const PDFObject *length = s->dict->get("Length");
            // The allowance is narrow: Length must be a reference, and qpdf's data exactly one
            // byte longer and ending in a line end. Ours "abc" then agrees with "abc" plus a
            // newline, while a longer surplus or another last byte falls to the strict comparison.
            if (length && length->kind == PDFObject::Reference && r.out.size() == s->data.size() + 1
                && (r.out.endsWith('\n') || r.out.endsWith('\r')))
                EXPECT_EQ(s->data, r.out.chopped(1));
            else
                EXPECT_EQ(s->data, r.out);
            ++compared;
        }
    }
    // Counted over all the files, so a reader that finds no streams, or a skip rule that grows too
    // wide, does not pass with nothing compared.
    EXPECT_GT(compared, 20);
}

TEST_F(PdfReaderOracle, GreyImagesMatchPdfimagesWithinOneLevel)
{
    int compared = 0;
    for (const char *name : {"objstm.pdf", "plain.pdf", "tiff2pdf.pdf"}) {
        SCOPED_TRACE(name);
        const auto file = scan(name);
        ASSERT_TRUE(file);
        // The script gets the path of the PDF and prints a line for each image: object number,
        // width, height and the grey pixels in hex.
        const auto r = testsupport::runPython(
            [] {
                QFile f(testsupport::dataPath(QStringLiteral("pdf/grey_images.py")));
                f.open(QIODevice::ReadOnly);
                return f.readAll();
            }(),
            path(name).toUtf8());
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        for (const QByteArray &line : r.out.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            // Drops lines of another form, among them the empty piece that split() leaves after
            // the last line end.
            if (parts.size() != 4)
                continue;
            const int number = parts[0].toInt();
            SCOPED_TRACE(number);
            auto *s = static_cast<PDFObject_Stream *>(file->object(number));
            // The cast above is unchecked, so the kind has to be confirmed before any member of a
            // stream is used.
            ASSERT_TRUE(s && s->kind == PDFObject::Stream);
            ImageParams params;
            ASSERT_TRUE(file->translator.readImageParams(s->dict.get(), s->data, params));
            // poppler turns a CMYK palette into RGB with a colour model of its own.
            if (params.colorSpace == "Indexed" && params.paletteBase == QLatin1String("CMYK"))
                continue;
            // Grayscale8 has one byte per pixel, so x indexes a scan line directly.
            const QImage ours = decodeImage(params, s->data).convertToFormat(QImage::Format_Grayscale8);
            ASSERT_FALSE(ours.isNull());
            // The sizes come first because the pixel loop indexes both images with our width and
            // height.
            ASSERT_EQ(ours.width(), parts[1].toInt());
            ASSERT_EQ(ours.height(), parts[2].toInt());
            const QByteArray theirs = QByteArray::fromHex(parts[3]);
            // Our scan lines may be padded, while the script's pixels are packed: at width 3,
            // pixel (1, 1) is byte 4 of theirs. Keeping the largest difference gives one result
            // per image instead of one per pixel.
            int worst = 0;
            for (int y = 0; y < ours.height(); ++y)
                for (int x = 0; x < ours.width(); ++x)
                    worst = std::max(worst, std::abs(int(ours.constScanLine(y)[x]) - int(uchar(theirs[y * ours.width() + x]))));
            EXPECT_LE(worst, 1);
            ++compared;
        }
    }
    EXPECT_GT(compared, 40);
}
