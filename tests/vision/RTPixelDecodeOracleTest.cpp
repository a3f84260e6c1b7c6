// The runtime source's pixel decoders judged by OpenCV's own conversions (cvtColor), by
// OpenCV's JPEG reader, and by ffmpeg and djpeg when they are installed. Every plane lives in
// a heap buffer of exactly its byteCount, so a read past it is an ASan report.

#include "vision/RTPixelDecode.h"

#include <QByteArray>
#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// One plane in a buffer of exactly `bytes` bytes.
struct OwnedPlane
{
    // Owns the memory that plane.data points into. Moving an OwnedPlane leaves the heap block
    // where it is, so copies of the plane stay valid as long as some OwnedPlane still holds the
    // block.
    std::unique_ptr<uchar[]> bytes;
    VisionPlane plane;
};

// Video range for the comparisons: OpenCV clamps Y - 16 at 0, the decoders do not, so bytes
// below 16 would differ by design rather than by error.
constexpr int kVideoLow = 16;
constexpr int kVideoHigh = 235;

// Byte count, stride and size are independent and not checked against each other, which lets the
// tests build planes that are too short or too narrow. The low and high limits narrow the random
// bytes for comparisons with other converters.
OwnedPlane makePlane(QSize size, int bytesPerLine, int byteCount, std::mt19937 &random, int low = 0,
                     int high = 255)
{
    OwnedPlane owned;
    owned.bytes.reset(new uchar[size_t(std::max(byteCount, 1))]);
    std::uniform_int_distribution<int> byte(low, high);
    for (int i = 0; i < byteCount; ++i)
        owned.bytes[size_t(i)] = uchar(byte(random));
    owned.plane.size = size;
    owned.plane.data = owned.bytes.get();
    owned.plane.bytesPerLine = bytesPerLine;
    owned.plane.byteCount = byteCount;
    return owned;
}

struct Channels
{
    int r, g, b;
};
// Splits a pixel word with alpha in the top byte: 0xFF102030 gives r 16, g 32, b 48.
Channels channels(uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

// Compares the decoded image with OpenCV's BGRA result over the image's size: R and B within
// 1 and G within 2. The decoder's green carries a bias of minus 128 before the shift (OpenCV
// rounds), so its green is never above OpenCV's by more than 1; the mean difference of green
// is reported through `greenBias`.
void expectCloseToOpenCv(const QImage &image, const cv::Mat &bgra, double *greenBias = nullptr)
{
    // The reference may be larger than the image, because odd sizes are padded to even ones for
    // OpenCV. Only the image's own area is compared.
    ASSERT_FALSE(image.isNull());
    ASSERT_GE(bgra.cols, image.width());
    ASSERT_GE(bgra.rows, image.height());
    int worstR = 0, worstG = 0, worstB = 0;
    double greenSum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *ours = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        // OpenCV stores blue, green, red, alpha, so red is index 2, while our pixel is read as one
        // word and split by shifts.
        const cv::Vec4b *theirs = bgra.ptr<cv::Vec4b>(y);
        for (int x = 0; x < image.width(); ++x) {
            const Channels c = channels(ours[x]);
            worstR = std::max(worstR, std::abs(c.r - theirs[x][2]));
            worstG = std::max(worstG, std::abs(c.g - theirs[x][1]));
            worstB = std::max(worstB, std::abs(c.b - theirs[x][0]));
            // The sign is kept, unlike in the worst values, so a negative mean says that our green
            // is darker.
            greenSum += c.g - theirs[x][1];
            ASSERT_EQ(ours[x] >> 24, 0xFFu);
        }
    }
    // Only the worst differences are judged, after the loops, so a wrong conversion gives a few
    // failures and not one for each pixel.
    EXPECT_LE(worstR, 1);
    EXPECT_LE(worstG, 2);
    EXPECT_LE(worstB, 1);
    if (greenBias)
        *greenBias = greenSum / (double(image.width()) * image.height());
}

// Rounds up to an even number: 641 becomes 642 and 640 stays 640.
int evenUp(int n) { return (n + 1) & ~1; }

struct FrameCase
{
    const char *label;
    QSize size;
    int extraStride; // bytes past a row's minimum
};
// Odd sizes test the last column and row, whose pixels share their chroma with a neighbour outside
// the picture. Strides that are not a multiple of the pixel size catch a decoder that derives the
// row start from the width.
const FrameCase kFrameCases[] = {
    {"640x480 packed rows", QSize(640, 480), 0},
    {"640x480 odd stride", QSize(640, 480), 3},
    {"641x481 odd size", QSize(641, 481), 0},
    {"641x481 odd size and stride", QSize(641, 481), 5},
    {"2x2", QSize(2, 2), 0},
};

TEST(RTPixelDecode, PackedLayoutsMatchOpenCv)
{
    struct Layout
    {
        const char *name;
        uint32_t code;
        int cvCode;
        // Which of the two bytes of a pixel holds luma: UYVY stores U Y V Y, so it is the second,
        // and YUY2 stores Y U Y V, so it is the first.
        int lumaChannel;
    };
    const Layout layouts[] = {
        {"UYVY", RTPixelCode::kUyvy, cv::COLOR_YUV2BGRA_UYVY, 1},
        {"YUY2", RTPixelCode::kYuy2, cv::COLOR_YUV2BGRA_YUY2, 0},
    };
    // A fixed seed, so a failing frame comes up again on the next run.
    std::mt19937 random(229);
    for (const Layout &layout : layouts) {
        for (const FrameCase &c : kFrameCases) {
            SCOPED_TRACE(std::string(layout.name) + " " + c.label);
            // A packed row holds whole pairs, so OpenCV reads the same bytes as an even width.
            const int evenWidth = evenUp(c.size.width());
            // For 641 pixels with 5 extra bytes the row is 642 * 2 + 5 = 1289 bytes.
            const int stride = evenWidth * 2 + c.extraStride;
            OwnedPlane owned = makePlane(c.size, stride, stride * c.size.height(), random, kVideoLow, kVideoHigh);
            const QImage image = rtDecodeImage(layout.code, {owned.plane}, c.size);
            ASSERT_EQ(image.size(), c.size);
            EXPECT_EQ(image.format(), QImage::Format_ARGB32);

            const cv::Mat packed(c.size.height(), evenWidth, CV_8UC2, owned.bytes.get(), size_t(stride));
            cv::Mat bgra;
            cv::cvtColor(packed, bgra, layout.cvCode);
            double greenBias = 0;
            expectCloseToOpenCv(image, bgra, &greenBias);
            // The "minus 128" of green: on random data ours is darker on average.
            if (c.size.width() > 2) {
                // A 2x2 frame has only four pixels, too few for the mean of random data to lean
                // reliably to one side.
                EXPECT_LT(greenBias, 0.0);
            }

            const cv::Mat luma = rtDecodeMat(layout.code, {owned.plane}, c.size);
            ASSERT_EQ(luma.type(), CV_8UC1);
            ASSERT_EQ(luma.cols, c.size.width());
            ASSERT_EQ(luma.rows, c.size.height());
            cv::Mat expected;
            // The column range cuts off the padding column of an odd width before luma is taken
            // out.
            cv::extractChannel(packed.colRange(0, c.size.width()), expected, layout.lumaChannel);
            // An infinity norm of 0 means that every luma byte is identical. No tolerance is
            // needed, as luma is copied and not converted.
            EXPECT_EQ(cv::norm(luma, expected, cv::NORM_INF), 0.0);
            EXPECT_NE(luma.data, owned.bytes.get()) << "the packed luma is a copy";
        }
    }
}

TEST(RTPixelDecode, Nv12MatchesOpenCvAndSharesItsLuma)
{
    std::mt19937 random(1229);
    for (const FrameCase &c : kFrameCases) {
        SCOPED_TRACE(c.label);
        const int evenWidth = evenUp(c.size.width());
        const int evenHeight = evenUp(c.size.height());
        const int lumaStride = evenWidth + c.extraStride;
        // A chroma row holds half as many samples of two bytes each, so its minimum equals the
        // luma row's. The padding is doubled to make the strides differ: 641 pixels with 5 extra
        // give 647 for luma and 652 for chroma, which exposes a decoder that uses one stride for
        // both.
        const int chromaStride = evenWidth + 2 * c.extraStride;
        // The luma plane gets the even height, so that OpenCV can read it as a whole.
        OwnedPlane luma = makePlane(c.size, lumaStride, lumaStride * evenHeight, random, kVideoLow, kVideoHigh);
        // The plane size counts chroma pairs, not bytes: a 641x481 frame has 321x241 of them.
        OwnedPlane chroma = makePlane(QSize(evenWidth / 2, evenHeight / 2), chromaStride,
                                      chromaStride * (evenHeight / 2), random, kVideoLow, kVideoHigh);
        const VisionPlaneList planes = {luma.plane, chroma.plane};
        const QImage image = rtDecodeImage(RTPixelCode::kNv12, planes, c.size);
        ASSERT_EQ(image.size(), c.size);

        const cv::Mat y(evenHeight, evenWidth, CV_8UC1, luma.bytes.get(), size_t(lumaStride));
        const cv::Mat uv(evenHeight / 2, evenWidth / 2, CV_8UC2, chroma.bytes.get(), size_t(chromaStride));
        cv::Mat bgra;
        cv::cvtColorTwoPlane(y, uv, bgra, cv::COLOR_YUV2BGRA_NV12);
        expectCloseToOpenCv(image, bgra);

        const cv::Mat grey = rtDecodeMat(RTPixelCode::kNv12, planes, c.size);
        // Sharing means that the matrix is valid only while the plane's buffer lives. It also
        // takes over the plane's stride, padding included.
        EXPECT_EQ(grey.data, luma.bytes.get()) << "a view of the luma plane";
        EXPECT_EQ(grey.step[0], size_t(lumaStride));
        EXPECT_EQ(grey.cols, c.size.width());
        EXPECT_EQ(grey.rows, c.size.height());
    }
}

TEST(RTPixelDecode, ViewsCodesAndPlaneCounts)
{
    std::mt19937 random(7);
    const QSize size(33, 17);
    // Each row is 33 * 4 = 132 bytes of pixels and 4 of padding. The view must keep the resulting
    // 136 as its line length.
    OwnedPlane bgra = makePlane(size, 33 * 4 + 4, (33 * 4 + 4) * 17, random);
    const QImage colour = rtDecodeImage(rtPixelCode("BGRA"), {bgra.plane}, size);
    EXPECT_EQ(colour.constBits(), bgra.bytes.get()) << "BGRA is a view";
    EXPECT_EQ(colour.format(), QImage::Format_ARGB32);
    EXPECT_EQ(colour.bytesPerLine(), 33 * 4 + 4);
    // The matrix decoder gives luma only, so a colour frame without a luma plane yields an empty
    // matrix.
    EXPECT_TRUE(rtDecodeMat(RTPixelCode::kBgra, {bgra.plane}, size).empty());

    OwnedPlane grey = makePlane(size, 40, 40 * 17, random);
    const QImage greyImage = rtDecodeImage(rtPixelCode("L8"), {grey.plane}, size);
    EXPECT_EQ(greyImage.constBits(), grey.bytes.get());
    EXPECT_EQ(greyImage.format(), QImage::Format_Grayscale8);
    const cv::Mat greyMat = rtDecodeMat(RTPixelCode::kGrey8, {grey.plane}, size);
    EXPECT_EQ(greyMat.data, grey.bytes.get());
    EXPECT_EQ(greyMat.step[0], 40u);

    // The table by exact name; anything else is 0 and decodes to blue-filled grey.
    struct Name
    {
        const char *name;
        uint32_t code;
    };
    // Names are matched with their case, so "nv12" is unknown although "NV12" is not. JPEG and
    // MJPG share one code, and so do YUYV and YUY2.
    for (const Name &n : {Name{"JPEG", 0x6A706567u}, Name{"MJPG", 0x6A706567u}, Name{"NV12", 0x34323076u},
                          Name{"UYVY", 0x32767579u}, Name{"YUYV", 0x79757673u}, Name{"YUY2", 0x79757673u},
                          Name{"L8", 0x4C382020u}, Name{"BGRA", 0x42475241u}, Name{"nv12", 0u},
                          Name{"RGB24", 0u}, Name{"", 0u}}) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(rtPixelCode(QString::fromLatin1(n.name)), n.code);
    }
    // An unknown code gives a filled picture of the frame's size, not a null image, so a null
    // check alone does not detect it. The matrix decoder returns an empty matrix for the same
    // frame.
    const QImage unknown = rtDecodeImage(rtPixelCode("RGB24"), {bgra.plane}, size);
    EXPECT_EQ(unknown.size(), size);
    EXPECT_EQ(unknown.format(), QImage::Format_Grayscale8);
    // The expected grey is produced by Qt's own fill on the same format, so the test does not fix
    // a particular grey value.
    QImage blue(size, QImage::Format_Grayscale8);
    blue.fill(Qt::blue);
    EXPECT_EQ(unknown, blue);
    EXPECT_TRUE(rtDecodeMat(0, {bgra.plane}, size).empty());

    // A frame labelled NV12 with one plane, and a packed frame with two.
    EXPECT_TRUE(rtDecodeImage(RTPixelCode::kNv12, {grey.plane}, size).isNull());
    EXPECT_TRUE(rtDecodeMat(RTPixelCode::kNv12, {grey.plane}, size).empty());
    EXPECT_TRUE(rtDecodeImage(RTPixelCode::kUyvy, {bgra.plane, grey.plane}, size).isNull());
    EXPECT_TRUE(rtDecodeMat(RTPixelCode::kYuy2, {}, size).empty());
}

QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// Red rises from left to right and green from top to bottom, so swapped channels or a flipped
// picture would show. At x = 159 of 160 red is 159 * 255 / 160 = 253. The exclusive or puts fine
// detail into blue.
QImage testCard(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), (x ^ y) & 0xFF));
    return image;
}

TEST(RTPixelDecode, JpegAndMjpgMatchOtherDecoders)
{
    const QByteArray jpeg = jpegOf(testCard(QSize(160, 120)));
    ASSERT_FALSE(jpeg.isEmpty());
    // A buffer larger than the JPEG data: only byteCount bytes are read.
    std::vector<uchar> buffer(size_t(jpeg.size()) + 64, 0xAB);
    std::copy(jpeg.begin(), jpeg.end(), buffer.begin());
    // The stride is 0 because compressed data has no rows. The byte count is the JPEG's length,
    // without the 64 filler bytes.
    VisionPlane plane{QSize(160, 120), buffer.data(), 0, int(jpeg.size())};

    const QImage decoded = rtDecodeImage(rtPixelCode("MJPG"), {plane}, QSize(160, 120));
    ASSERT_EQ(decoded.size(), QSize(160, 120));
    EXPECT_TRUE(rtDecodeMat(RTPixelCode::kJpeg, {plane}, QSize(160, 120)).empty());

    const cv::Mat theirs = cv::imdecode(cv::Mat(1, int(jpeg.size()), CV_8UC1, buffer.data()), cv::IMREAD_COLOR);
    ASSERT_EQ(theirs.cols, 160);
    const QImage ours = decoded.convertToFormat(QImage::Format_ARGB32);
    cv::Mat theirsBgra;
    cv::cvtColor(theirs, theirsBgra, cv::COLOR_BGR2BGRA);
    int worst = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const Channels c = channels(ours.pixel(x, y));
            const cv::Vec4b t = theirsBgra.at<cv::Vec4b>(y, x);
            // One maximum over all three channels, so the limit below holds for each of them.
            worst = std::max({worst, std::abs(c.r - t[2]), std::abs(c.g - t[1]), std::abs(c.b - t[0])});
        }
    // Both run libjpeg; IDCT and upsampling choices may differ by a step.
    EXPECT_LE(worst, 2);

    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    // The comparison with OpenCV is already done at this point. A failure there still fails the
    // test, as GoogleTest does not count a failed test as skipped.
    if (djpeg.isEmpty())
        GTEST_SKIP() << "djpeg is not installed (libjpeg-turbo-progs); compared with OpenCV's reader only";
    QTemporaryDir dir;
    QFile in(dir.filePath("frame.jpg"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(jpeg);
    // Closed before djpeg starts, so that the buffered bytes are in the file when it reads it.
    in.close();
    QProcess process;
    process.start(djpeg, {QStringLiteral("-ppm"), in.fileName()});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QImage reference = QImage::fromData(process.readAllStandardOutput(), "PPM");
    ASSERT_EQ(reference.size(), QSize(160, 120));
    int worstDjpeg = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const Channels a = channels(ours.pixel(x, y));
            const Channels b = channels(reference.pixel(x, y));
            worstDjpeg = std::max({worstDjpeg, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_LE(worstDjpeg, 2);
}

TEST(RTPixelDecode, PackedAndNv12MatchFfmpegRawvideo)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed; the conversions are judged by OpenCV's cvtColor only";
    struct Format
    {
        const char *pixFmt;
        uint32_t code;
    };
    const QSize size(640, 480);
    std::mt19937 random(31);
    for (const Format &f : {Format{"uyvy422", RTPixelCode::kUyvy}, Format{"yuyv422", RTPixelCode::kYuy2},
                            Format{"nv12", RTPixelCode::kNv12}}) {
        SCOPED_TRACE(f.pixFmt);
        const bool nv12 = f.code == RTPixelCode::kNv12;
        // A packed row is 640 * 2 = 1280 bytes; an NV12 luma row is 640. The rows have no padding
        // because raw video files have none.
        OwnedPlane first =
            makePlane(size, nv12 ? 640 : 1280, nv12 ? 640 * 480 : 1280 * 480, random, kVideoLow, kVideoHigh);
        // NV12 chroma is 240 rows of 640 bytes. For the packed formats the plane has no bytes and
        // is left out of the list, since a packed frame with two planes is refused.
        OwnedPlane second = makePlane(QSize(320, 240), 640, nv12 ? 640 * 240 : 0, random, kVideoLow, kVideoHigh);
        VisionPlaneList planes = {first.plane};
        if (nv12)
            planes.push_back(second.plane);
        const QImage image = rtDecodeImage(f.code, planes, size);

        QTemporaryDir dir;
        QFile raw(dir.filePath("in.raw"));
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        // Luma first and chroma straight after it is the order in which ffmpeg reads an nv12 raw
        // frame.
        raw.write(reinterpret_cast<const char *>(first.bytes.get()), first.plane.byteCount);
        if (nv12)
            raw.write(reinterpret_cast<const char *>(second.bytes.get()), second.plane.byteCount);
        raw.close();
        QProcess process;
        process.start(ffmpeg, {"-v", "error", "-f", "rawvideo", "-pix_fmt", f.pixFmt, "-s", "640x480", "-i",
                               raw.fileName(), "-f", "rawvideo", "-pix_fmt", "bgra", "-"});
        ASSERT_TRUE(process.waitForFinished(60000));
        QByteArray out = process.readAllStandardOutput();
        // The size must be exact before the matrix is laid over the bytes. The matrix does not
        // copy them, so the array has to outlive it.
        ASSERT_EQ(out.size(), 640 * 480 * 4);
        const cv::Mat bgra(480, 640, CV_8UC4, out.data());
        expectCloseToOpenCv(image, bgra);
    }
}

// Each row: a frame of one code whose plane is cut short.
TEST(RTPixelDecode, ShortPlanesGiveNullImagesAndEmptyMatrices)
{
    const QSize size(64, 48);
    struct Layout
    {
        const char *name;
        uint32_t code;
        // The minimum row for 64 pixels: 128 bytes at two a pixel, 256 at four, and 64 for grey
        // and for either NV12 plane.
        int rowBytes;
    };
    const Layout layouts[] = {
        {"UYVY", RTPixelCode::kUyvy, 128}, {"YUY2", RTPixelCode::kYuy2, 128},
        {"L8", RTPixelCode::kGrey8, 64},   {"BGRA", RTPixelCode::kBgra, 256},
        {"NV12 luma", RTPixelCode::kNv12, 64}, {"NV12 chroma", RTPixelCode::kNv12, 64},
    };
    struct Cut
    {
        const char *name;
        int bytesShort; // -1: everything
    };
    const Cut cuts[] = {{"one byte", 1}, {"half a row", -2}, {"everything", -1}};
    std::mt19937 random(5);
    for (const Layout &layout : layouts) {
        for (const Cut &cut : cuts) {
            SCOPED_TRACE(std::string(layout.name) + ", short by " + cut.name);
            // Both NV12 rows of the table have the same code, so the name decides which plane is
            // cut. The other plane is complete, so the refusal can only come from the cut one.
            const bool chromaCut = std::string(layout.name) == "NV12 chroma";
            const int rows = chromaCut ? size.height() / 2 : size.height();
            const int full = layout.rowBytes * rows;
            // For UYVY the full plane is 128 * 48 = 6144 bytes, and the cuts leave 6143, 6080 and
            // 0. For NV12 chroma it is 64 * 24 = 1536.
            const int shortBy = cut.bytesShort == -1 ? full : (cut.bytesShort == -2 ? layout.rowBytes / 2 : 1);
            OwnedPlane cutPlane = makePlane(size, layout.rowBytes, full - shortBy, random);
            VisionPlaneList planes = {cutPlane.plane};
            // Declared outside the branch so that its buffer is still alive when the decoders run
            // below.
            OwnedPlane other;
            if (layout.code == RTPixelCode::kNv12) {
                const int otherBytes = chromaCut ? 64 * 48 : 64 * 24;
                other = makePlane(size, 64, otherBytes, random);
                planes = chromaCut ? VisionPlaneList{other.plane, cutPlane.plane}
                                   : VisionPlaneList{cutPlane.plane, other.plane};
            }
            EXPECT_TRUE(rtDecodeImage(layout.code, planes, size).isNull());
            EXPECT_TRUE(rtDecodeMat(layout.code, planes, size).empty());
        }
        // A row shorter than its pixels is refused too, whatever the byte count.
        SCOPED_TRACE(std::string(layout.name) + ", stride below a row");
        // The bytes are enough for full rows and only the stride is one too small: UYVY gets 127
        // with 6144 bytes. A check of stride times height, 6096, would pass, so the stride has to
        // be compared with the row itself.
        OwnedPlane narrow = makePlane(size, layout.rowBytes - 1, layout.rowBytes * size.height(), random);
        VisionPlaneList planes = {narrow.plane};
        if (layout.code == RTPixelCode::kNv12)
            planes.push_back(narrow.plane);
        EXPECT_TRUE(rtDecodeImage(layout.code, planes, size).isNull());
        EXPECT_TRUE(rtDecodeMat(layout.code, planes, size).empty());
    }
    // JPEG with no bytes, and a garbled JPEG.
    OwnedPlane garbage = makePlane(size, 0, 100, random);
    // One hundred random bytes are not a JPEG, so the reader fails and the result is null. The
    // next check uses the same buffer with a count of 0.
    EXPECT_TRUE(rtDecodeImage(RTPixelCode::kJpeg, {garbage.plane}, size).isNull());
    garbage.plane.byteCount = 0;
    EXPECT_TRUE(rtDecodeImage(RTPixelCode::kJpeg, {garbage.plane}, size).isNull());
}

// Random sizes, strides and byte counts under ASan: a decoder either refuses the frame or
// returns a picture of the frame size, and never reads outside its buffers.
TEST(RTPixelDecode, FuzzedPlaneSizesStayInsideTheirBuffers)
{
    constexpr int kFrames = 3000;
    std::mt19937 random(20261230);
    // Zero is included, so frames without width or height are tried too.
    std::uniform_int_distribution<int> dimension(0, 40);
    std::uniform_int_distribution<int> slack(-8, 8);
    const uint32_t codes[] = {RTPixelCode::kUyvy, RTPixelCode::kYuy2, RTPixelCode::kNv12, RTPixelCode::kGrey8,
                              RTPixelCode::kBgra};
    int decoded = 0;
    for (int i = 0; i < kFrames; ++i) {
        // The codes take turns, so each gets 3000 / 5 = 600 frames.
        const uint32_t code = codes[size_t(i) % std::size(codes)];
        const QSize size(dimension(random), dimension(random));
        const int planeCount = code == RTPixelCode::kNv12 ? 2 : 1;
        std::vector<OwnedPlane> owned;
        VisionPlaneList planes;
        for (int p = 0; p < planeCount; ++p) {
            // Negative results are raised to 0: width 2 with slack -8 would give -4. BGRA needs
            // four bytes a pixel, so this stride suffices only up to width 4 (4 * 2 + 8 = 16), and
            // wider BGRA frames test the refusal.
            const int stride = std::max(0, size.width() * 2 + slack(random));
            const int rows = std::max(0, size.height() + slack(random));
            const int bytes = std::max(0, stride * rows + slack(random));
            // The plane's own size strays from the frame's as well, so a decoder that relies on
            // the wrong one of the two is caught. Growing the vector moves the owners but not
            // their buffers, so the planes already in the list stay valid.
            owned.push_back(makePlane(QSize(size.width() + slack(random), size.height() + slack(random)), stride,
                                      bytes, random));
            planes.push_back(owned.back().plane);
        }
        const QImage image = rtDecodeImage(code, planes, size);
        const cv::Mat mat = rtDecodeMat(code, planes, size);
        if (!image.isNull()) {
            ++decoded;
            if (code != RTPixelCode::kBgra && code != RTPixelCode::kGrey8) {
                EXPECT_EQ(image.size(), size);
            }
            // Touch every pixel, so that a view past the buffer shows.
            qint64 sum = 0;
            // Reads the pixel bytes of each row and leaves out the padding, which a short last row
            // need not have.
            for (int y = 0; y < image.height(); ++y)
                for (int b = 0; b < image.width() * (image.depth() / 8); ++b)
                    sum += image.constScanLine(y)[b];
            (void)sum;
        }
        // Summing reads every element, so a matrix that is a view past its buffer shows as well.
        if (!mat.empty())
            (void)cv::sum(mat);
    }
    // At least 151 of the 3000 frames must decode. If nearly all were refused, the loop would
    // exercise only the size checks.
    EXPECT_GT(decoded, kFrames / 20) << "the fuzz should also reach the decoders, not only the checks";
}

} // namespace
