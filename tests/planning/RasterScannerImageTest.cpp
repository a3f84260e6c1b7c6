// Bitmaps in the raster scanner: image rows as the crossing lists of scan lines (one-bit and
// grey modes, ramped threshold images), the ring distance search, and the processed-image
// export with its slot.

#include "planning/RasterScanner.h"

#include "support/LogCapture.h"

#include "core/LogHandler.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/pathengine/BitonalImage.h"
#include "planning/RasterScannerGrey.h"
#include "support/PathBuilders.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kDegrees = 0.017453292f;

// Keeps the crossing lists as they stand once every shape has been collected.
class CrossingRecorder : public RasterScanner
{
public:
    CrossingRecorder() { keepImageRows = true; }

    QList<QList<ScanCrossing>> recorded;
    float recordedRowOffset = 0.0f;

protected:
    void enteringStep(Step step) override
    {
        if (step == Step::DocumentTransform) {
            recorded = lines;
            recordedRowOffset = imageRowOffset;
        }
    }
};

// One bitmap on an image layer; pixels are w x h, shown widthMm x heightMm centred at (50, 40).
struct ImageFixture
{
    CutSetting layer;
    std::unique_ptr<BitmapShape> bitmap = std::make_unique<BitmapShape>();

    ImageFixture()
    {
        layer.mainSubLayer().type = CutType::Image;
        layer.ditherMode = DitherMode::Threshold;
        layer.dpi = 25.4f; // one pixel per millimetre
        layer.mainSubLayer().interval = 1.0f;
    }

    void setPicture(const QImage &image, float widthMm, float heightMm, float rotationDegrees = 0.0f,
                    bool mirror = false)
    {
        bitmap->halfWidth = widthMm / 2;
        bitmap->halfHeight = heightMm / 2;
        const bool alpha = image.hasAlphaChannel();
        ASSERT_TRUE(bitmap->setImage(image, false, alpha, alpha));
        Matrix2x3 m;
        if (mirror)
            m = Matrix2x3(1, 0, 0, -1, 0, 0);
        m.rotate(rotationDegrees * kDegrees);
        m.dx = 50;
        m.dy = 40;
        bitmap->setTransform(m);
        bitmap->cutSetting = &layer;
    }

    QList<QList<ScanCrossing>> scan(CrossingRecorder &sc, float angle = 0.0f, float interval = 1.0f)
    {
        sc.rasterize({bitmap.get()}, angle, interval, 0, true, false, 0);
        return sc.recorded;
    }
};

// A grey image from rows of text: '#' black, '.' white, digits 1-9 as grey 25 x digit.
QImage picture(const std::vector<std::string> &rows)
{
    QImage image(int(rows.front().size()), int(rows.size()), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            image.scanLine(y)[x] = uint8_t(c == '#' ? 0 : c == '.' ? 255 : 25 * (c - '0'));
        }
    return image;
}

// The runs of '#' of a text row as crossing positions j - h, k - h.
std::vector<float> runsOf(const std::string &row, float half)
{
    std::vector<float> xs;
    for (size_t j = 0; j < row.size();) {
        if (row[j] != '#') {
            ++j;
            continue;
        }
        size_t k = j;
        while (k < row.size() && row[k] == '#')
            ++k;
        xs.push_back(float(j) - half);
        xs.push_back(float(k) - half);
        j = k;
    }
    return xs;
}

std::vector<float> positions(const QList<ScanCrossing> &line)
{
    std::vector<float> xs;
    for (const ScanCrossing &c : line)
        xs.push_back(c.x);
    return xs;
}

float burnedLength(const QList<QList<ScanCrossing>> &lines)
{
    float total = 0;
    for (const QList<ScanCrossing> &l : lines)
        for (qsizetype k = 0; k + 1 < l.size(); k += 2)
            total += l[k + 1].x - l[k].x;
    return total;
}

} // namespace

// The edge cases of the image stages, one row each: set-up, then what the crossings show.
TEST(RasterScannerImage, CasesOfTheImageStages)
{
    struct Case
    {
        const char *name;
        std::function<void(ImageFixture &)> setUp;
        std::function<void(ImageFixture &, const QList<QList<ScanCrossing>> &)> check;
    };
    const std::vector<std::string> mirrorRows = {"#..##", ".#...", "###.#"};
    const Case cases[] = {
        {"threshold image at 30 degrees: the corners outside it burn nothing",
         [](ImageFixture &f) { f.setPicture(picture(std::vector<std::string>(10, std::string(20, '#'))), 20, 10, 30); },
         [](ImageFixture &, const QList<QList<ScanCrossing>> &lines) {
             // The rotated 20 x 10 box is 22.3 x 18.7: a 22 x 18 target, 200 burned pixels.
             int rows = 0;
             for (const QList<ScanCrossing> &l : lines)
                 rows += l.isEmpty() ? 0 : 1;
             EXPECT_GE(rows, 17);
             EXPECT_LE(rows, 18);
             EXPECT_NEAR(burnedLength(lines), 200.0f, 20.0f);
             // The first and last rows only touch a corner of the turned image.
             for (qsizetype r : {qsizetype(0), qsizetype(17)}) {
                 SCOPED_TRACE(r);
                 ASSERT_EQ(lines[r].size(), 2);
                 EXPECT_LT(lines[r][1].x - lines[r][0].x, 6.0f);
             }
             // The middle row spans the turned box's chord, well inside the 22 px target.
             const QList<ScanCrossing> &mid = lines[9];
             ASSERT_EQ(mid.size(), 2);
             // A line through the centre crosses the turned 20 x 10 box over 20 mm.
             EXPECT_NEAR(mid[1].x - mid[0].x, 20.0f, 2.5f);
         }},
        {"mirrored pass-through image: flipped, one line per pixel row, not resampled",
         [&](ImageFixture &f) {
             f.layer.passThrough = true;
             f.setPicture(picture(mirrorRows), 7.5f, 4.5f, 0, true);
         },
         [&](ImageFixture &, const QList<QList<ScanCrossing>> &lines) {
             // Pitch 1.5 mm from the snapped interval; h = 5 x 1.5 / 2.
             for (int r = 0; r < 3; ++r) {
                 SCOPED_TRACE(r);
                 std::vector<float> expected = runsOf(mirrorRows[size_t(2 - r)], 0.0f);
                 for (float &x : expected)
                     x = x * 1.5f - 3.75f;
                 EXPECT_EQ(positions(lines[r]), expected);
             }
             EXPECT_TRUE(lines[3].isEmpty());
         }},
        {"grayscale with minimum power 0: white burns nothing",
         [](ImageFixture &f) {
             f.layer.ditherMode = DitherMode::Grayscale;
             f.layer.mainSubLayer().minPower = 0;
             f.bitmap->powerScale = 0.5f;
             f.setPicture(picture({"..44.."}), 6, 1);
         },
         [](ImageFixture &, const QList<QList<ScanCrossing>> &lines) {
             // Grey 100 from x = 2 to 4 of 6 px (h = 3): power (254 - 100) / 254 x 0.5.
             ASSERT_EQ(lines[0].size(), 2);
             EXPECT_FLOAT_EQ(lines[0][0].x, -1.0f);
             EXPECT_FLOAT_EQ(lines[0][1].x, 1.0f);
             EXPECT_NEAR(lines[0][0].value, 154.0f / 254.0f * 0.5f, 1e-6);
             EXPECT_EQ(lines[0][1].direction, 1);
         }},
        {"grayscale with minimum power 10: white inside the image runs at power 0",
         [](ImageFixture &f) {
             f.layer.ditherMode = DitherMode::Grayscale;
             f.layer.mainSubLayer().minPower = 10;
             f.setPicture(picture({"..44.."}), 6, 1);
         },
         [](ImageFixture &, const QList<QList<ScanCrossing>> &lines) {
             ASSERT_EQ(lines[0].size(), 6);
             const float xs[] = {-3, -1, -1, 1, 1, 3};
             const float power[] = {0, 0, 154.0f / 254.0f, 154.0f / 254.0f, 0, 0};
             for (int k = 0; k < 6; ++k) {
                 EXPECT_FLOAT_EQ(lines[0][k].x, xs[k]) << k;
                 EXPECT_NEAR(lines[0][k].value, power[k], 1e-6) << k;
             }
         }},
        {"dot mode: one crossing per non-white pixel at its left edge",
         [](ImageFixture &f) {
             f.layer.ditherMode = DitherMode::DotMode;
             f.layer.mainSubLayer().minPower = 0;
             f.setPicture(picture({"#.9.#"}), 5, 1);
         },
         [](ImageFixture &, const QList<QList<ScanCrossing>> &lines) {
             // h = 5 / 2 without the extra pixel.
             EXPECT_EQ(positions(lines[0]), (std::vector<float>{-2.5f, -0.5f, 1.5f}));
             EXPECT_NEAR(lines[0][0].value, 1.0f, 1e-6);
             EXPECT_NEAR(lines[0][1].value, (254.0f - 225.0f) / 254.0f, 1e-6);
         }},
        {"ramp of 10 pixels: 229 next to the edge, full power ten pixels in",
         [](ImageFixture &f) {
             f.layer.mainSubLayer().rampLength = 10; // pitch 1 mm: n = 10
             f.setPicture(picture({"....." + std::string(25, '#')}), 30, 1);
         },
         [](ImageFixture &, const QList<QList<ScanCrossing>> &lines) {
             // Runs of equal grey, h = 15: column 5 gets 229, column 15 onwards keeps 0.
             const QList<ScanCrossing> &l = lines[0];
             ASSERT_EQ(l.size(), 20);
             EXPECT_FLOAT_EQ(l[0].x, 5.0f - 15.0f);
             EXPECT_FLOAT_EQ(l[1].x, 6.0f - 15.0f);
             EXPECT_NEAR(l[0].value, (254.0f - 229.0f) / 254.0f, 1e-6);
             EXPECT_FLOAT_EQ(l[18].x, 14.0f - 15.0f);
             EXPECT_FLOAT_EQ(l[19].x, 30.0f - 15.0f);
             EXPECT_NEAR(l[18].value, 1.0f, 1e-6);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImageFixture f;
        c.setUp(f);
        CrossingRecorder sc;
        const QList<QList<ScanCrossing>> lines = f.scan(sc);
        ASSERT_GE(lines.size(), 4);
        c.check(f, lines);
        EXPECT_NE(sc.output, nullptr);
    }
}

// 1 / 0.1f comes out a hair under 10 in float: the ramp must still reach ten pixels in.
TEST(RasterScannerImage, RampOfAWholeNumberOfPitchesReachesThatManyPixels)
{
    ImageFixture f;
    f.layer.dpi = 254.0f; // pitch 0.1 mm
    f.layer.mainSubLayer().interval = 0.1f;
    f.layer.mainSubLayer().rampLength = 1.0f;
    f.setPicture(picture({"....." + std::string(25, '#')}), 3.0f, 0.1f);
    CrossingRecorder sc;
    const QList<QList<ScanCrossing>> lines = f.scan(sc, 0.0f, 0.1f);
    ASSERT_FALSE(lines.isEmpty());
    // As with a 1 mm pitch: column 5 gets 229, columns 5 to 14 step up, 15 onwards keep 0.
    const QList<ScanCrossing> &l = lines[0];
    ASSERT_EQ(l.size(), 20);
    EXPECT_NEAR(l[0].x, 0.5f - 1.5f, 1e-5);
    EXPECT_NEAR(l[0].value, (254.0f - 229.0f) / 254.0f, 1e-6);
    EXPECT_NEAR(l[18].x, 1.4f - 1.5f, 1e-5);
    EXPECT_NEAR(l[18].value, 1.0f, 1e-6);
    EXPECT_NEAR(l[19].x, 1.5f, 1e-5);
}

TEST(RasterScannerImage, DistanceToOffPixelSearchesRingsUpToTheLimit)
{
    QImage image = BitonalImage::create(30, 30);
    BitonalImage::setWhite(image.scanLine(14), 13); // (10 + 3, 10 + 4)
    struct Case
    {
        int x, y, limit, expected;
    };
    const Case cases[] = {
        {10, 10, 10, 5}, // 3-4-5
        {10, 10, 5, 5},  // at the limit: not nearer than it
        {10, 10, 1, 1},  // limits of 1 or less come back unchanged
        {10, 10, 0, 0},
        {13, 13, 10, 1},
        {12, 13, 10, 1}, // sqrt 2 = 1.41 rounds down with the 0.45
        {11, 12, 10, 3}, // sqrt 8 = 2.83 + 0.45 -> 3
        {0, 0, 50, 19},  // sqrt(13^2 + 14^2) = 19.1, the rings clipped to the image
        {29, 29, 10, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " limit " << c.limit);
        EXPECT_EQ(distanceToOffPixel(image, c.x, c.y, c.limit), c.expected);
    }
}

// A bitmap too large to resample adds nothing; the path of the same call still scans, and the
// size is counted wide enough that a product past 2^31 is refused too.
TEST(RasterScannerImage, OversizedImageAddsNothingWhileOtherShapesScan)
{
    const bool wasLogging = fileLoggingOn.exchange(true);
    for (const float side : {23171.0f, 46341.0f, 70000.0f}) {
        SCOPED_TRACE(side);
        ImageFixture f;
        f.setPicture(picture({"#"}), side, side);
        CutSetting fill;
        fill.mainSubLayer().type = CutType::Fill;
        std::unique_ptr<PathShape> square = fixtures::rect(40, 30, 10, 10);
        square->cutSetting = &fill;
        testsupport::LogCapture log;
        CrossingRecorder sc;
        sc.rasterize({square.get(), f.bitmap.get()}, 0, 1, 0, true, false, 0);
        ASSERT_NE(sc.output, nullptr);
        int withCrossings = 0;
        for (const QList<ScanCrossing> &l : sc.recorded) {
            if (l.isEmpty())
                continue;
            ++withCrossings;
            EXPECT_EQ(l.size(), 2);
        }
        EXPECT_EQ(withCrossings, 10);
        EXPECT_EQ(sc.output->prims.size(), 10);
        EXPECT_TRUE(log.contains("Rotated image exceeds allocation maximum:"));
        delete sc.output;
        sc.output = nullptr;
    }
    fileLoggingOn = wasLogging;
}

TEST(RasterScannerImage, RenderProcessedImageFollowsTheViewMirrorsAndEmptiesTheSlot)
{
    // Target row 0 is image row 0 (the smallest scan y, the bottom of the view).
    const std::vector<std::string> rows = {"#...", "##..", "###."};
    struct Case
    {
        bool mirrorX, mirrorY;
    };
    const bool wasX = DocumentPrefs::mirrorX();
    const bool wasY = DocumentPrefs::mirrorY();
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.mirrorX << c.mirrorY);
        DocumentPrefs::setMirror(c.mirrorX, c.mirrorY);
        ImageFixture f;
        f.setPicture(picture(rows), 4, 3);
        QImage out;
        RasterScanner sc;
        sc.renderProcessedImage(f.bitmap.get(), out);
        EXPECT_TRUE(RasterScanner::RasterImageCache.isNull());
        EXPECT_EQ(sc.output, nullptr);
        ASSERT_EQ(out.size(), QSize(4, 3));
        EXPECT_EQ(out.format(), QImage::Format_MonoLSB);
        EXPECT_EQ(out.dotsPerMeterX(), 1000);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const int sx = c.mirrorX ? 3 - x : x;
                const int sy = c.mirrorY ? y : 2 - y;
                EXPECT_EQ(BitonalImage::isWhite(out.constScanLine(y), x), rows[size_t(sy)][size_t(sx)] != '#')
                    << x << "," << y;
            }
    }
    DocumentPrefs::setMirror(wasX, wasY);

    // Grey modes export the grey engraving image; a bitmap without a layer gives none.
    DocumentPrefs::setMirror(false, true);
    ImageFixture grey;
    grey.layer.ditherMode = DitherMode::Grayscale;
    grey.layer.mainSubLayer().minPower = 10;
    grey.setPicture(picture({"#.4"}), 3, 1);
    QImage out;
    RasterScanner().renderProcessedImage(grey.bitmap.get(), out);
    ASSERT_EQ(out.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(out.constScanLine(0)[0], 0);
    EXPECT_EQ(out.constScanLine(0)[1], 254);
    EXPECT_EQ(out.constScanLine(0)[2], 100);
    grey.bitmap->cutSetting = nullptr;
    RasterScanner().renderProcessedImage(grey.bitmap.get(), out);
    EXPECT_TRUE(out.isNull());
    EXPECT_TRUE(RasterScanner::RasterImageCache.isNull());
    DocumentPrefs::setMirror(wasX, wasY);
}

// Negative layers invert inside the image only; Hacktone's eighth-pixel columns keep their own
// (unmasked) pixels; a grey pass-through image scanned a quarter turn on is read by columns.
TEST(RasterScannerImage, NegativeHacktoneAndTurnedGreyRows)
{
    {
        ImageFixture f;
        f.layer.ditherMode = DitherMode::Grayscale;
        f.layer.passThrough = true;
        f.layer.mainSubLayer().minPower = 0;
        f.setPicture(picture({"#4..", "##9#"}), 4, 2);
        CrossingRecorder sc;
        const QList<QList<ScanCrossing>> lines = f.scan(sc, 90);
        // One line per image column, each two pixels wide (h = 1).
        int rows = 0;
        for (const QList<ScanCrossing> &l : lines) {
            rows += l.isEmpty() ? 0 : 1;
            for (const ScanCrossing &c : l) {
                EXPECT_GE(c.x, -1.0f);
                EXPECT_LE(c.x, 1.0f);
            }
        }
        EXPECT_EQ(rows, 4);
        EXPECT_FLOAT_EQ(burnedLength(lines), 6.0f);
    }
    {
        ImageFixture f;
        f.layer.negative = true;
        QImage img(4, 1, QImage::Format_ARGB32);
        img.setPixel(0, 0, qRgba(0, 0, 0, 255));
        img.setPixel(1, 0, qRgba(255, 255, 255, 255));
        img.setPixel(2, 0, qRgba(255, 255, 255, 0)); // outside
        img.setPixel(3, 0, qRgba(255, 255, 255, 255));
        f.setPicture(img, 4, 1);
        CrossingRecorder sc;
        const QList<QList<ScanCrossing>> lines = f.scan(sc);
        // White burns on a negative layer, except where the image is transparent: h = 2.
        EXPECT_EQ(positions(lines[0]), (std::vector<float>{-1.0f, 0.0f, 1.0f, 2.0f}));
    }
    {
        ImageFixture f;
        f.layer.ditherMode = DitherMode::Hacktone;
        f.setPicture(picture({"#..."}), 4, 1);
        CrossingRecorder sc;
        const QList<QList<ScanCrossing>> lines = f.scan(sc);
        // 32 sub-pixel columns of 1/8 mm; h = 4 / 2 with the full pitch.
        ASSERT_FALSE(lines[0].isEmpty());
        for (const ScanCrossing &c : lines[0]) {
            EXPECT_GE(c.x, -2.0f);
            EXPECT_LE(c.x, 2.0f);
            EXPECT_FLOAT_EQ(std::fmod((c.x + 2.0f) * 8.0f, 1.0f), 0.0f);
        }
        EXPECT_NEAR(burnedLength(lines), 1.0f, 0.5f);
    }
}

// A fixed-seed run over small images, transforms, angles and every mode: the crossing lists
// stay sorted and the one-bit modes pair every crossing. Run under the sanitizers.
TEST(RasterScannerImage, RandomRunKeepsTheCrossingListsSound)
{
    std::mt19937 rng(540054);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const int widths[] = {1, 3, 7, 9, 15, 17, 31, 33};
    const float angles[] = {0, 30, 45, 90, -90, 180, 270, 12.5f};
    constexpr int kRuns = 400;
    int scannedWithCrossings = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        ImageFixture f;
        f.layer.ditherMode = pick(13);
        f.layer.passThrough = pick(4) == 0;
        f.layer.negative = pick(3) == 0;
        f.layer.dpi = 25.4f / uniform(0.3f, 1.5f);
        f.layer.mainSubLayer().rampLength = pick(3) == 0 ? uniform(0.0f, 4.0f) : 0.0f;
        f.layer.mainSubLayer().minPower = float(pick(2) * 10);
        f.layer.cellsPerInch = uniform(5, 60);
        const int w = widths[pick(8)];
        const int h = widths[pick(8)];
        QImage img(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int g = pick(256);
                img.setPixel(x, y, qRgba(g, g, g, pick(4) == 0 ? pick(256) : 255));
            }
        const float scale = uniform(0.5f, 2.0f);
        f.setPicture(img, w * scale, h * (pick(2) ? scale : uniform(0.5f, 2.0f)), pick(2) ? 0.0f : uniform(-180, 180),
                     pick(4) == 0);
        f.bitmap->powerScale = uniform(0.1f, 1.0f);
        CrossingRecorder sc;
        sc.previewOnly = pick(8) == 0;
        const float angle = angles[pick(8)];
        sc.rasterize({f.bitmap.get()}, angle, 25.4f / f.layer.dpi, 0, pick(2) == 0, false, 0);
        if (sc.previewOnly) {
            RasterScanner::RasterImageCache = QImage();
            continue;
        }
        ASSERT_NE(sc.output, nullptr);
        const bool grey = f.layer.ditherMode == DitherMode::Grayscale || f.layer.ditherMode == DitherMode::DotMode;
        bool any = false;
        for (const QList<ScanCrossing> &l : sc.recorded) {
            any = any || !l.isEmpty();
            for (qsizetype k = 1; k < l.size(); ++k) {
                ASSERT_LE(l[k - 1].x, l[k].x);
            }
            if (!grey) {
                ASSERT_EQ(l.size() % 2, 0);
            }
            for (const ScanCrossing &c : l)
                ASSERT_TRUE(c.value >= 0.0f && c.value <= 1.0f) << c.value;
        }
        scannedWithCrossings += any ? 1 : 0;
        delete sc.output;
        sc.output = nullptr;
    }
    // Most runs burn something: the run exercises the row code, not only its refusals.
    EXPECT_GT(scannedWithCrossings, kRuns / 2);
}

// A lone bitmap's rows are made line by line as the sweeps write them; the output is the one
// the full crossing table gives, vertex for vertex, over modes, sizes around whole 64-pixel
// words, transforms, pass-through, ramps, pitches fine enough to drop narrow pairs, and the
// sweep settings. Run under the sanitizers.
TEST(RasterScannerImage, RowsMadeLineByLineWriteWhatTheTableWrites)
{
    // Records the table at the same point as CrossingRecorder, but lets the rows stream.
    class StreamingRecorder : public RasterScanner
    {
    public:
        bool tableEmpty = true;

    protected:
        void enteringStep(Step step) override
        {
            if (step != Step::DocumentTransform)
                return;
            for (const QList<ScanCrossing> &l : lines)
                tableEmpty = tableEmpty && l.isEmpty();
        }
    };

    std::mt19937 rng(5454);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const int widths[] = {1, 7, 63, 64, 65, 127, 128, 130};
    const float angles[] = {0, 30, 90, 180, -45};
    const float dpis[] = {25.4f, 50.8f, 254.0f, 508.0f};
    constexpr int kRuns = 300;
    int compared = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        ImageFixture f;
        f.layer.ditherMode = run % 13;
        f.layer.passThrough = pick(5) == 0;
        f.layer.negative = pick(3) == 0;
        f.layer.dpi = dpis[pick(4)];
        f.layer.mainSubLayer().rampLength = pick(4) == 0 ? uniform(0.1f, 2.0f) : 0.0f;
        f.layer.mainSubLayer().minPower = float(pick(2) * 10);
        f.layer.cellsPerInch = uniform(5, 60);
        const int w = widths[pick(8)];
        const int h = 1 + pick(40);
        const bool colour = pick(4) == 0;
        QImage img(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Long runs of one grey beside noise, so rows hold both runs and single pixels.
                const int g = (x / 9) % 3 == 0 ? 40 * ((x / 9) % 7) : pick(256);
                const int alpha = pick(6) == 0 ? pick(256) : 255;
                img.setPixel(x, y, colour ? qRgba(g, pick(256), 255 - g, alpha) : qRgba(g, g, g, alpha));
            }
        const float pitch = 25.4f / f.layer.dpi;
        f.setPicture(img, w * pitch * uniform(0.7f, 1.5f), h * pitch * uniform(0.7f, 1.5f),
                     pick(2) ? 0.0f : uniform(-180, 180), pick(4) == 0);
        f.bitmap->powerScale = uniform(0.1f, 1.0f);

        CrossingRecorder table;
        StreamingRecorder streamed;
        for (RasterScanner *sc : {static_cast<RasterScanner *>(&table), static_cast<RasterScanner *>(&streamed)}) {
            std::mt19937 settings{uint32_t(run)};
            sc->lineShift = settings() % 2 ? 0.03f : 0.0f;
            sc->dotInset = settings() % 3 == 0 ? 0.004f : 0.0f;
            sc->moveOnPreviousLine = settings() % 2 == 0;
            const float overscan = settings() % 2 ? 1.5f : 0.0f;
            const bool bidirectional = settings() % 3 != 0;
            sc->rasterize({f.bitmap.get()}, angles[run % 5], pitch, overscan, bidirectional, false, 0);
        }
        ASSERT_EQ(table.output == nullptr, streamed.output == nullptr);
        if (!table.output)
            continue;
        EXPECT_TRUE(streamed.tableEmpty);
        ASSERT_EQ(streamed.output->verts.size(), table.output->verts.size());
        ASSERT_EQ(streamed.output->prims.size(), table.output->prims.size());
        EXPECT_TRUE(streamed.output->verts.items == table.output->verts.items);
        EXPECT_TRUE(streamed.output->prims.items == table.output->prims.items);
        compared += table.output->verts.isEmpty() ? 0 : 1;
    }
    // Most runs write vertices: the comparison covers the rows, not only empty outputs.
    EXPECT_GT(compared, kRuns / 2);
}

// The grey modes' copy of a canvas's greys is what Qt's conversion gives: every grey at every
// alpha, rows of odd widths, and a canvas with one coloured pixel (handed to Qt).
TEST(RasterScannerImage, GreyOfCanvasIsQtsConversion)
{
    QImage every(256, 256, QImage::Format_ARGB32);
    for (int a = 0; a < 256; ++a)
        for (int g = 0; g < 256; ++g)
            every.setPixel(g, a, qRgba(g, g, g, a));
    std::mt19937 rng(77);
    QImage odd(37, 5, QImage::Format_ARGB32);
    for (int y = 0; y < odd.height(); ++y)
        for (int x = 0; x < odd.width(); ++x) {
            const int g = int(rng() % 256);
            odd.setPixel(x, y, qRgba(g, g, g, int(rng() % 256)));
        }
    QImage coloured = odd.copy();
    coloured.setPixel(36, 4, qRgba(10, 200, 30, 255));
    for (const QImage *canvas : {&every, &odd, &coloured}) {
        const QImage expected = canvas->convertToFormat(QImage::Format_Grayscale8);
        const QImage grey = RasterScannerGrey::greyOfCanvas(*canvas);
        ASSERT_EQ(grey.format(), QImage::Format_Grayscale8);
        EXPECT_TRUE(grey == expected) << canvas->width() << " x " << canvas->height();
    }
}
