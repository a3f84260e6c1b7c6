// Barcodes judged by outside readers: the generated outline is rendered as printed and decoded
// by zbar, ZXing, libdmtx, the AprilTag library and OpenCV's marker detector, and compared with
// the evaluated content. Symbologies no reader knows are compared rectangle by rectangle with
// the zint command line's own SVG.

#include "BarCodeTestSupport.h"

#include "document/shapes/BarCodeTypeTable.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <opencv2/aruco.hpp>
#include <opencv2/core.hpp>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace barcodetest;
using testsupport::runPython;
using testsupport::runTool;

namespace {

// Rendering: the barcode is this wide, drawn at this many pixels per millimetre, with a white
// margin wide enough for every symbology's quiet zone.
constexpr float kWidthMm = 100.0f;
// At 100 mm this gives a symbol 1000 pixels wide, and the 120 pixel margin corresponds to 12 mm.
constexpr double kPixelsPerMm = 10.0;
constexpr int kMarginPx = 120;

// zbar appears three times because its UPC-A and UPC-E decoding has to be switched on by an extra
// option.
enum class Reader { Zbar, ZbarUpca, ZbarUpce, ZXing, Dmtx, AprilTag, Aruco };

// One symbol to generate and the tool that must read it back. Cases that leave out the last two
// members expect no extra characters and use plain data input.
struct Case
{
    int type;
    const char *content;
    Reader reader;
    // What the reader answers: the content with this many extra (check) characters after it,
    // and with GS1 brackets dropped.
    int checkDigits = 0;
    int inputMode = BarCodeSettings::InputData;
};

// Formats bytes as upper-case pairs separated by spaces, the form of ZXingReader's Bytes line:
// "QR" becomes "51 52".
QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

class BarCodeOracleTest : public BarCodeFixture
{
protected:
    // Files are named after the type, so a second case of the same type, such as the two for 71,
    // overwrites the first. That does no harm, as each file is read before the next is written.
    QString savePng(const QImage &image, const QString &name)
    {
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // The decoded text (for ZXing the bytes in hex), or an empty string when nothing read.
    QString decode(Reader reader, int type, const QImage &image)
    {
        const QString file = savePng(image, QString::number(type));
        switch (reader) {
        case Reader::Zbar:
        case Reader::ZbarUpca:
        case Reader::ZbarUpce: {
            // Raw output leaves out the symbology name zbarimg would print before the data, so the
            // text can be compared directly.
            QStringList args = {QStringLiteral("--nodbus"), QStringLiteral("-q"), QStringLiteral("--raw")};
            if (reader == Reader::ZbarUpca)
                args << QStringLiteral("-Supca.enable");
            if (reader == Reader::ZbarUpce)
                args << QStringLiteral("-Supce.enable");
            args << file;
            const auto r = runTool(QStringLiteral("zbarimg"), args);
            // A tool that cannot be started fails the test here, rather than passing for a symbol
            // that did not decode.
            EXPECT_TRUE(r.started);
            return QString::fromUtf8(r.out).trimmed();
        }
        case Reader::ZXing: {
            const auto r = runTool(QStringLiteral("ZXingReader"), {file});
            EXPECT_TRUE(r.started);
            // Multiline mode lets ^ and $ match at the ends of a single line within the tool's
            // longer report. The bytes are taken instead of the text so that no character set
            // conversion affects the comparison.
            const QRegularExpression bytes(QStringLiteral("^Bytes:\\s*(.*)$"), QRegularExpression::MultilineOption);
            const auto m = bytes.match(QString::fromUtf8(r.out));
            return m.hasMatch() ? m.captured(1).trimmed() : QString();
        }
        case Reader::Dmtx: {
            const auto r = runTool(QStringLiteral("dmtxread"), {file});
            EXPECT_TRUE(r.started);
            // Not trimmed, unlike zbar's answer: dmtxread adds no line end by default, and a stray
            // character should count as a difference.
            return QString::fromUtf8(r.out);
        }
        case Reader::AprilTag:
            return aprilTagIds(type, image);
        case Reader::Aruco:
            return arucoIds(image);
        }
        return {};
    }

    // The AprilTag library's own detector, independent of OpenCV.
    static QString aprilTagIds(int type, const QImage &image)
    {
        static const char *const kFamilies[] = {"tag16h5", "tag25h9", "tag36h10", "tag36h11"};
        // Types 256 to 259 map to the four families in order, so 259 gives index 3, tag36h11.
        // Another type would read outside the list.
        const QByteArray family = kFamilies[type - 256];
        const QByteArray script = "import sys, apriltag, numpy as np\n"
                                  "w, h = map(int, sys.stdin.buffer.readline().split())\n"
                                  "img = np.frombuffer(sys.stdin.buffer.read(), dtype=np.uint8).reshape(h, w)\n"
                                  "print(' '.join(str(d['id']) for d in apriltag.apriltag('"
                                + family + "').detect(img)))\n";
        // The script first reads a text line with width and height, then exactly width times
        // height grey bytes.
        QByteArray input = QByteArray::number(image.width()) + ' ' + QByteArray::number(image.height()) + '\n';
        // Rows are sent one at a time because QImage pads its scan lines to a multiple of four
        // bytes, and the padding would shift the picture. This relies on one byte per pixel.
        for (int y = 0; y < image.height(); ++y)
            input.append(reinterpret_cast<const char *>(image.constScanLine(y)), image.width());
        const auto r = runPython(script, input);
        // Python's error output is attached, so a missing module shows up in the failure message.
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QString::fromUtf8(r.out).trimmed();
    }

    static QString arucoIds(const QImage &image)
    {
        // The matrix wraps the image's memory without copying it, so the image must outlive it.
        // The line length is passed because of the scan line padding, and the const_cast serves a
        // constructor that takes a writable pointer; detection just reads.
        const cv::Mat mat(image.height(), image.width(), CV_8UC1, const_cast<uchar *>(image.constBits()),
                          static_cast<size_t>(image.bytesPerLine()));
        std::vector<int> ids;
        std::vector<std::vector<cv::Point2f>> corners;
        // The dictionary is fixed, which suits the single ArUco case of type 262.
        cv::aruco::detectMarkers(mat, cv::aruco::getPredefinedDictionary(cv::aruco::DICT_7X7_1000), corners, ids);
        QStringList out;
        // The ids found are joined with spaces, so a second, falsely detected marker makes the
        // comparison fail too.
        for (int id : ids)
            out << QString::number(id);
        return out.join(QLatin1Char(' '));
    }

    // Removed with its pictures when the fixture of the test is destroyed.
    QTemporaryDir dir;
};

TEST_F(BarCodeOracleTest, ReadersDecodeTheGeneratedOutline)
{
    // The types are chosen by number. For 13 the content has 12 digits and the reader answers 13,
    // so one check digit is expected; 69 already carries its last digit and expects none.
    const Case cases[] = {
        {9, "HELLO-39", Reader::Zbar},
        {73, "1M8GDM9AXKP042788", Reader::Zbar},
        {25, "CODE93 TEST", Reader::Zbar},
        {20, "Kerfora 128", Reader::Zbar},
        {16, "[01]09501101530003", Reader::Zbar, 0, BarCodeSettings::InputGs1},
        {13, "590123412345", Reader::Zbar, 1},
        {69, "9780306406157", Reader::Zbar},
        {34, "01234567890", Reader::ZbarUpca, 1},
        {37, "0123456", Reader::ZbarUpce, 1},
        {18, "A40156B", Reader::Zbar},
        {58, "https://example.org/kerfora?q=1", Reader::Zbar},
        {55, "PDF417 text for a reader", Reader::ZXing},
        {56, "Compact PDF417", Reader::ZXing},
        {71, "Data Matrix 123", Reader::ZXing},
        {71, "Data Matrix 123", Reader::Dmtx},
        {58, "QR through ZXing", Reader::ZXing},
        {97, "MICRO12", Reader::ZXing},
        {92, "Aztec symbol", Reader::ZXing},
        {256, "7", Reader::AprilTag},
        {257, "12", Reader::AprilTag},
        {258, "101", Reader::AprilTag},
        {259, "586", Reader::AprilTag},
        {262, "999", Reader::Aruco},
    };
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        // Names the case in a failure message, since the whole table runs through the same checks.
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.content);
        BarCodeShape code;
        code.setBarCodeType(c.type);
        code.settings.inputMode = c.inputMode;
        code.content = c.content;
        code.setSize({kWidthMm, kWidthMm});
        const QImage image = render(code, kPixelsPerMm, kMarginPx);
        EXPECT_TRUE(code.lastError.isEmpty()) << code.lastError.toStdString();

        // The comparison uses the content after evaluation, as this is what the symbol encodes.
        const QByteArray expected = code.evaluatedContent();
        const QString decoded = decode(c.reader, c.type, image);
        // ZXing's answer is in hex, so the expected bytes are put into the same form.
        if (c.reader == Reader::ZXing) {
            EXPECT_EQ(decoded, hexOf(expected));
        } else if (c.reader == Reader::AprilTag || c.reader == Reader::Aruco) {
            EXPECT_EQ(decoded, QString::fromUtf8(expected));
        } else {
            QString plain = QString::fromUtf8(expected);
            // The brackets mark application identifiers in the input and are not encoded:
            // "[01]09501101530003" is read back as the 16 digits 0109501101530003.
            if (c.inputMode == BarCodeSettings::InputGs1)
                plain.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
            // Length and beginning are checked apart, which leaves the value of an added check
            // character open.
            EXPECT_EQ(decoded.size(), plain.size() + c.checkDigits) << decoded.toStdString();
            EXPECT_TRUE(decoded.startsWith(plain)) << decoded.toStdString();
        }
    }
}

// The rectangles of an SVG path or of rect elements, in zint's units, sorted.
using Rects = std::vector<std::tuple<double, double, double, double>>;

// Reads subpaths of the form "M22 0h2v110h-2Z", which gives x 22, y 0, width 2, height 110.
// Subpaths of another form are passed over, so the later comparison of counts matters.
Rects pathRects(const QString &svg)
{
    static const QRegularExpression re(QStringLiteral("M([-\\d.e]+) ([-\\d.e]+)h([-\\d.e]+)v([-\\d.e]+)h-[-\\d.e]+Z"));
    Rects out;
    for (auto it = re.globalMatch(svg); it.hasNext();) {
        const auto m = it.next();
        out.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble());
    }
    // Sorting by x, then y, width and height makes the result independent of the order in which
    // the bars were written.
    std::sort(out.begin(), out.end());
    return out;
}

Rects cliRects(const QString &svg)
{
    // The background rectangle carries a fill of its own; the bars and modules do not.
    static const QRegularExpression re(
        QStringLiteral("<rect x=\"([-\\d.]+)\" y=\"([-\\d.]+)\" width=\"([-\\d.]+)\" height=\"([-\\d.]+)\" />"));
    Rects out;
    for (auto it = re.globalMatch(svg); it.hasNext();) {
        const auto m = it.next();
        out.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(BarCodeOracleTest, SymbolsWithoutReaderMatchTheZintCommandLine)
{
    struct Plain
    {
        int type;
        const char *content;
    };
    // Type and content go to both generators unchanged.
    const Plain cases[] = {
        {2, "1234567"},   {4, "1234567"},        {7, "1234567"},           {86, "12345ABC"},
        {84, "Micro PDF"}, {145, "RMQR 145 TEXT"}, {116, "Han Xin content"}, {142, "Grid Matrix"},
    };
    // Rounding to two decimals can be off by 0.005, and the rest leaves room for floating-point
    // error.
    constexpr double kTol = 0.006; // the command line writes two decimals
    for (const Plain &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        BarCodeShape code;
        code.setBarCodeType(c.type);
        // Called directly, without evaluation or scaling, so the numbers stay in zint's own units
        // and can be compared with the tool's.
        const QByteArray svg = code.buildSymbolSvg(c.content);
        ASSERT_FALSE(svg.isEmpty()) << code.lastError.toStdString();

        QStringList args = {QStringLiteral("-b"), QString::number(c.type), QStringLiteral("--direct"),
                            QStringLiteral("--filetype=svg"), QStringLiteral("-d"), QString::fromUtf8(c.content)};
        // Both sides must encode with the same level. Types whose row does not offer this option
        // get no such argument, and the tool uses its default.
        if (barCodeTypeTable.lookup(c.type).option1.offered)
            args << QStringLiteral("--secure=%1").arg(code.settings.option1);
        const auto r = runTool(QStringLiteral("zint"), args);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();

        const Rects ours = pathRects(QString::fromUtf8(svg));
        const Rects theirs = cliRects(QString::fromUtf8(r.out));
        ASSERT_FALSE(ours.empty());
        // The loop below indexes both lists with one counter, so a different number of rectangles
        // has to end the test here.
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_NEAR(std::get<0>(ours[i]), std::get<0>(theirs[i]), kTol);
            EXPECT_NEAR(std::get<1>(ours[i]), std::get<1>(theirs[i]), kTol);
            EXPECT_NEAR(std::get<2>(ours[i]), std::get<2>(theirs[i]), kTol);
            EXPECT_NEAR(std::get<3>(ours[i]), std::get<3>(theirs[i]), kTol);
        }

        // The whole chain makes the symbol exactly as wide as the shape.
        code.content = c.content;
        // The height is given as zero on purpose: generation works it out from the symbol's
        // proportions, which the last check confirms.
        code.setSize({kWidthMm, 0.0f});
        code.outlinePath();
        EXPECT_NEAR(code.bounds().width, kWidthMm, 1e-3);
        EXPECT_GT(code.halfHeight, 0.0f);
    }
}

} // namespace
