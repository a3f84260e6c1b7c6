// The camera value types: mode arithmetic, pixel-format names, the matrix/image conversions,
// the lazy decoding of a frame and the cancellation flag.
#include "vision/Cancellable.h"
#include "vision/ModeList.h"
#include "vision/VisionCameraSettings.h"
#include "vision/VisionFrame.h"
#include "vision/VisionImageConversion.h"
#include "vision/VisionMetaTypes.h"

#include <gtest/gtest.h>

#include <QAssociativeIterable>
#include <QSequentialIterable>
#include <QVariant>

#include <memory>

namespace {

// One addMode call per row. Rows with the same size and format fold into one mode, so a table can
// have more rows than the list ends up with modes.
struct ModeRow
{
    int deviceMode;
    int width;
    int height;
    const char *format;
    float rate;
};

// Rows are added in table order, which the expected indices and rate orders below rely on. The
// last argument is false for each row; the test that checks current calls addMode itself with
// true.
void fill(ModeList &list, std::initializer_list<ModeRow> rows)
{
    for (const ModeRow &row : rows)
        list.addMode(row.deviceMode, QSize(row.width, row.height), QString::fromLatin1(row.format), row.rate, false);
}

TEST(ModeList, AddModeKeepsRatesPerModeAndDistinctRatesOverall)
{
    ModeList list;
    fill(list, {{0, 1280, 720, "YUYV", 30.0f}, {1, 1280, 720, "YUYV", 15.0f}, {2, 1280, 720, "NV12", 30.0f}});
    // Three rows give two modes: the first two share 1280x720 YUYV and differ only in rate, the
    // third has its own format.
    ASSERT_EQ(list.modes.size(), 2u);
    const CameraMode *yuyv = list.byName.value(QStringLiteral("1280x720 YUYV"));
    ASSERT_NE(yuyv, nullptr);
    EXPECT_EQ(yuyv->rates, (QList<float>{30.0f, 15.0f}));
    EXPECT_FLOAT_EQ(yuyv->maxRate, 30.0f);
    // The result is an index into rates, not a rate: 30 is 14 away from 16 and 15 is 1 away, so
    // index 1.
    EXPECT_EQ(yuyv->nearestRate(16.0f), 1);
    // The same rate in another format adds a mode but no rate.
    EXPECT_EQ(list.allRates, (QList<float>{30.0f, 15.0f}));

    ModeList flagged;
    CameraMode *mode = flagged.addMode(4, QSize(640, 480), QStringLiteral("MJPG"), 25.0f, true);
    // Compared before clear() empties the list; the pointer is not used after that.
    EXPECT_EQ(flagged.current, mode);
    flagged.clear();
    EXPECT_TRUE(flagged.modes.empty() && flagged.byName.isEmpty() && flagged.allRates.isEmpty());
}

TEST(ModeList, BestModeRatesForSizeAndEmptyLists)
{
    struct Case
    {
        const char *name;
        // An initializer_list only refers to its rows. Bracing each Case in place keeps the rows
        // alive as long as the cases array; a Case copied out of this scope would be left with
        // dangling rows.
        std::initializer_list<ModeRow> rows;
        float asked;
        int bestIndex;
        // The rate the chosen mode really offers, which can be far from the one asked for: 5 when
        // 30 was asked.
        float bestRate;
    };
    // In the tie row, 20 and 40 are both 10 away from 30, so only the order of adding decides.
    const Case cases[] = {
        // The larger resolution wins even when only the smaller offers the rate asked for.
        {"area beats rate", {{0, 1920, 1080, "YUYV", 5.0f}, {1, 1280, 720, "YUYV", 30.0f}}, 30.0f, 0, 5.0f},
        {"area beats rate, either order", {{0, 1280, 720, "YUYV", 30.0f}, {1, 1920, 1080, "YUYV", 5.0f}}, 30.0f, 1, 5.0f},
        // Between equal areas the nearer rate wins.
        {"nearer rate between equal areas", {{0, 1920, 1080, "YUYV", 5.0f}, {1, 1920, 1080, "MJPG", 30.0f}}, 30.0f, 1, 30.0f},
        {"first kept on a tie", {{0, 1920, 1080, "YUYV", 20.0f}, {1, 1920, 1080, "MJPG", 40.0f}}, 30.0f, 0, 20.0f},
        {"empty list", {}, 30.0f, -1, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModeList list;
        fill(list, c.rows);
        // A value no case expects, so the empty list passes only if bestMode writes 0 itself
        // instead of leaving the output alone.
        float rate = -7;
        EXPECT_EQ(list.bestMode(c.asked, &rate), c.bestIndex);
        EXPECT_FLOAT_EQ(rate, c.bestRate);
    }

    ModeList list;
    fill(list, {{0, 1280, 720, "YUYV", 30.0f}, {1, 1280, 720, "NV12", 30.0005f}, {2, 1280, 720, "NV12", 10.0f},
                {3, 640, 480, "YUYV", 60.0f}});
    // 30.0005 comes from another format but counts as the same rate as 30, so it is dropped. The
    // 60 belongs to 640x480 and stays out.
    EXPECT_EQ(list.ratesForSize(QSize(1280, 720)), (QList<float>{30.0f, 10.0f}));
    EXPECT_TRUE(list.ratesForSize(QSize(320, 240)).isEmpty());

    CameraMode empty;
    // Both outputs start away from zero, so the checks below show that a mode without rates still
    // writes them.
    float diff = 9;
    float rate = 9;
    EXPECT_EQ(empty.nearestRate(30.0f, &diff, &rate), -1);
    EXPECT_EQ(diff, 0.0f);
    EXPECT_EQ(rate, 0.0f);
}

TEST(PixelFormatName, NamesEveryFormatAndNoneOutside)
{
    // The position in the table is the numeric value of the enumerator, so an entry can't be moved
    // or left out without shifting the names after it.
    const char *const expected[] = {
        "Invalid", "ARGB8888", "ARGB8888_Premultiplied", "XRGB8888", "BGRA8888", "BGRA8888_Premultiplied",
        "BGRX8888", "ABGR8888", "XBGR8888", "RGBA8888", "RGBX8888", "AYUV", "AYUV_Premultiplied", "YUV420P",
        "YUV422P", "YV12", "UYVY", "YUYV", "NV12", "NV21", "IMC1", "IMC2", "IMC3", "IMC4", "Y8", "Y16", "P010",
        "P016", "SamplerExternalOES", "JPEG", "SamplerRect", "YUV420P10"};
    for (int value = 0; value < 32; ++value) {
        SCOPED_TRACE(value);
        EXPECT_EQ(pixelFormatName(QVideoFrameFormat::PixelFormat(value)), QString::fromLatin1(expected[value]));
    }
    // The names follow Qt's own enumeration, not just the order of the table.
    EXPECT_EQ(pixelFormatName(QVideoFrameFormat::Format_NV12), QStringLiteral("NV12"));
    EXPECT_EQ(pixelFormatName(QVideoFrameFormat::Format_Jpeg), QStringLiteral("JPEG"));
    // One past the last entry, then one below the first. Both give "none", which is distinct from
    // "Invalid", the name of value 0.
    EXPECT_EQ(pixelFormatName(QVideoFrameFormat::PixelFormat(32)), QStringLiteral("none"));
    EXPECT_EQ(pixelFormatName(QVideoFrameFormat::PixelFormat(-1)), QStringLiteral("none"));
}

TEST(ImageConversion, ColourAndGreyRoundTripsForceOpaqueAlpha)
{
    // This format stores colour not multiplied by alpha, so the pixel with alpha 0 keeps its 10,
    // 20, 30 and the colour checks after the round trip still hold for it.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(10, 20, 30, 0));
    image.setPixel(1, 0, qRgba(200, 100, 50, 128));
    image.setPixel(2, 0, qRgba(1, 2, 3, 255));
    image.setPixel(0, 1, qRgba(255, 255, 255, 255));
    image.setPixel(1, 1, qRgba(0, 0, 0, 255));
    image.setPixel(2, 1, qRgba(7, 8, 9, 60));

    const cv::Mat colour = qImageToMat(image, true);
    ASSERT_EQ(colour.type(), CV_8UC4);
    ASSERT_EQ(colour.cols, 3);
    ASSERT_EQ(colour.rows, 2);
    // at() takes row before column, so this is the pixel at x 1, y 0. It went in with alpha 128
    // and comes out with 255.
    const cv::Vec4b first = colour.at<cv::Vec4b>(0, 1);
    EXPECT_EQ(first, cv::Vec4b(50, 100, 200, 255)); // B, G, R, A
    QImage back;
    matToQImage(colour, back, true);
    ASSERT_EQ(back.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(x).arg(y).toStdString());
            EXPECT_EQ(qAlpha(back.pixel(x, y)), 255);
            EXPECT_EQ(qRed(back.pixel(x, y)), qRed(image.pixel(x, y)));
            EXPECT_EQ(qBlue(back.pixel(x, y)), qBlue(image.pixel(x, y)));
        }
    }

    // A matrix with padded rows: each row starts at its own step.
    cv::Mat wide(2, 8, CV_8UC1, cv::Scalar(0));
    // A view into wide, not a copy: three columns are visible but the step stays 8 bytes. The
    // pixel set next is 8 + 2 = 10 bytes from the view's start; code assuming tightly packed rows
    // would look at 3 + 2 = 5.
    cv::Mat grey = wide(cv::Rect(2, 0, 3, 2));
    grey.at<uchar>(1, 2) = 77;
    QImage greyImage;
    matToQImage(grey, greyImage, false);
    ASSERT_EQ(greyImage.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(greyImage.size(), QSize(3, 2));
    // Read through the scan line because QImage aligns rows to 4 bytes, so this 3-pixel row is
    // padded too.
    EXPECT_EQ(greyImage.constScanLine(1)[2], 77);
    const cv::Mat again = qImageToMat(greyImage, false);
    ASSERT_EQ(again.type(), CV_8UC1);
    EXPECT_EQ(again.at<uchar>(1, 2), 77);
    EXPECT_EQ(qImageToMat(image, false).type(), CV_8UC1);
}

TEST(VisionFrameData, DecodesLazilyOnceAndFallsBackToGrey)
{
    {
        VisionFrameData nothing;
        EXPECT_TRUE(nothing.getImage().isNull());
        EXPECT_TRUE(nothing.getMat().empty());
    }

    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    int imageRuns = 0;
    VisionFrameData onlyImage;
    onlyImage.toImage = [&](VisionFrameData *) {
        ++imageRuns;
        return red;
    };
    EXPECT_EQ(onlyImage.getImage(), red);
    EXPECT_EQ(onlyImage.getImage(), red);
    // Without a matrix decoder the matrix is made from the image already cached, so imageRuns
    // stays at 1.
    const cv::Mat grey = onlyImage.getMat();
    EXPECT_EQ(imageRuns, 1);
    ASSERT_EQ(grey.type(), CV_8UC1);
    EXPECT_EQ(grey.cols, 4);
    EXPECT_EQ(grey.at<uchar>(0, 0), red.convertToFormat(QImage::Format_Grayscale8).constScanLine(0)[0]);

    // With a matrix decoder its result comes back and the image decoder is left alone.
    int matRuns = 0;
    VisionFrameData both;
    both.toImage = [&](VisionFrameData *) {
        ++imageRuns;
        return red;
    };
    both.toMat = [&](VisionFrameData *) {
        ++matRuns;
        // Three channels, unlike the single-channel grey fallback, so the type alone tells which
        // path supplied the matrix.
        return cv::Mat(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
    };
    EXPECT_EQ(both.getMat().type(), CV_8UC3);
    EXPECT_EQ(both.getMat().type(), CV_8UC3);
    EXPECT_EQ(matRuns, 1);
    // The counter still holds the 1 from onlyImage, so an unchanged value means the second image
    // decoder never ran.
    EXPECT_EQ(imageRuns, 1);
    EXPECT_TRUE(bool(both.toImage));
}

TEST(VisionFrame, LastCopyRunsOnReleaseOnce)
{
    int released = 0;
    // Kept outside the block, like the counter, because the callback writes to both as the block
    // ends. By the time it is checked the frame may be gone, so it is only compared with null.
    VisionFrameData *seen = nullptr;
    {
        auto data = std::make_shared<VisionFrameData>();
        data->onRelease = [&](VisionFrameData *frame) {
            ++released;
            seen = frame;
        };
        // Taken before data is moved into the frame on the next line.
        VisionFrameData *raw = data.get();
        VisionFrame first(std::move(data));
        {
            VisionFrame second = first;
            QVariant carried = QVariant::fromValue(second);
            // The variant and the value taken from it are further copies, yet all point to the
            // same data. They end with this inner scope while first still holds on, so nothing is
            // released yet.
            EXPECT_EQ(carried.value<VisionFrame>().data.get(), raw);
        }
        EXPECT_EQ(released, 0);
        EXPECT_EQ(first.data.get(), raw);
    }
    EXPECT_EQ(released, 1);
    EXPECT_NE(seen, nullptr);
}

TEST(VisionMetaTypes, NamesAndIterableViews)
{
    // Has to come before the lookups, since fromName only finds names that are already registered.
    registerVisionMetaTypes();
    for (const char *name : {"VisionFrame", "VisionPlane", "VisionPlaneList", "VisionCameraSettings", "QVideoFrame",
                             "VisionDeviceSource*", "ModeList*"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QMetaType::fromName(name).isValid());
    }
    VisionPlaneList planes(2);
    planes[1].byteCount = 12;
    const QVariant planeVariant = QVariant::fromValue(planes);
    ASSERT_TRUE(planeVariant.canConvert<QSequentialIterable>());
    EXPECT_EQ(planeVariant.value<QSequentialIterable>().size(), 2);

    VisionCameraSettings settings;
    // The outer key is created on first access and the inner map filled in place, so the iterable
    // below counts one setting.
    settings[QStringLiteral("focus")][QLatin1String(VisionCameraSettingKey::kAuto)] = true;
    const QVariant settingsVariant = QVariant::fromValue(settings);
    ASSERT_TRUE(settingsVariant.canConvert<QAssociativeIterable>());
    EXPECT_EQ(settingsVariant.value<QAssociativeIterable>().size(), 1);
}

TEST(Cancellable, CopiesShareOneFlagAndNoFlagCountsAsCancelled)
{
    Cancellable owner;
    // Copied before the cancel, so seeing it afterwards shows a shared flag and not a copied
    // value.
    const Cancellable job = owner;
    EXPECT_FALSE(job.isCancelled());
    owner.cancel();
    EXPECT_TRUE(job.isCancelled());
    EXPECT_TRUE(Cancellable(nullptr).isCancelled());
    // A default-constructed object starts with a flag of its own, so it is unaffected by the
    // cancel above and differs from one built from nullptr.
    EXPECT_FALSE(Cancellable().isCancelled());
}

} // namespace
