// The image, matcher and video classes without an engine: resolution rules, ownership of the
// implementation across copies and moves, the file check of open, and the fixed answers.
#include "utils/image/Image.h"
#include "utils/image/ImageMatch.h"
#include "utils/image/Vedio.h"

#include "support/TempFolder.h"
#include "utils/Color.h"
#include "utils/filesystem/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

TEST(Image, ResolutionSettersKeepTheLimit)
{
    utils::Image image;
    EXPECT_EQ(image.getDPIX(), 65535);
    EXPECT_EQ(image.getDPIY(), 65535);

    // 300 would be accepted by itself, but 2000 is over the limit, so the pair is refused as a
    // whole and both resolutions stay at 65535.
    image.setDPI(300, 2000);
    EXPECT_EQ(image.getDPIX(), 65535) << "both or neither";
    EXPECT_EQ(image.getDPIY(), 65535);
    image.setDPI(300, 600);
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    image.getDPI(x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 600);

    // The limit is inclusive: 1001 is refused and leaves the 300 from before, while 1000 is
    // stored. The single setters judge their own axis only.
    image.setDPIX(1001);
    image.setDPIY(1000);
    EXPECT_EQ(image.getDPIX(), 300);
    EXPECT_EQ(image.getDPIY(), 1000);
    EXPECT_EQ(image.actualWidth(), 0.0);

    // A resolution of 0 gets in through the constructor, and with no pixels the width in real
    // units is then NaN instead of the 0.0 seen above at 300. NaN compares unequal even to itself,
    // hence isnan.
    utils::Image unchecked(nullptr, 0, 5000);
    EXPECT_EQ(unchecked.getDPIY(), 5000) << "the constructor stores without the check";
    EXPECT_TRUE(std::isnan(unchecked.actualWidth()));
}

TEST(Image, CopiesLeaveTheImplementationAndMovesTakeIt)
{
    utils::Image source(new utils::ImageImpl(), 300, 400);
    ASSERT_NE(source.getImpl(), nullptr);
    // The address is remembered so that the checks after the move can tell the same object from a
    // new one.
    const utils::ImageImpl *impl = source.getImpl();

    utils::Image copy(source);
    EXPECT_EQ(copy.getImpl(), nullptr);
    EXPECT_EQ(copy.getDPIX(), 300);
    EXPECT_EQ(copy.getDPIY(), 400);

    // This target already has an implementation, which shows the difference from copy
    // construction: the assignment brings over the resolution 400 but leaves the target's
    // implementation in place.
    utils::Image assigned(new utils::ImageImpl(), 1, 1);
    const utils::ImageImpl *own = assigned.getImpl();
    assigned = source;
    EXPECT_EQ(assigned.getImpl(), own) << "an assigned image keeps its own";
    EXPECT_EQ(assigned.getDPIY(), 400);

    utils::Image moved(std::move(source));
    EXPECT_EQ(moved.getImpl(), impl);
    EXPECT_EQ(source.getImpl(), nullptr); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.getDPIX(), 300) << "the source keeps its resolutions";

    // Unlike the copy assignment above, the move replaces the implementation the target already
    // had with the one first made for source, now in its third image.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.getImpl(), impl);
    assigned.close();
    EXPECT_EQ(assigned.getImpl(), nullptr);
}

TEST(Image, OpenChecksTheFileButDecodesNothing)
{
    sdktest::TempFolder folder;
    // The hex escape ends at P, which is no hex digit, so the file starts with the byte 0x89
    // followed by PNG. The temporary stream is destroyed at the end of the statement, which
    // flushes the text before open looks at the file.
    std::ofstream(folder.file("picture.png")) << "\x89PNG not really";
    std::ofstream(folder.file("empty.png")).close();

    utils::Image image;
    // The three answers follow the state of the file: absent gives NotFound, zero bytes give
    // OpenFailed, and a file with content passes the check and ends at NotSupported.
    EXPECT_EQ(image.open(utils::path(folder.file("missing.png"))), SdkError::NotFound);
    EXPECT_EQ(image.open(utils::path(folder.file("empty.png"))), SdkError::OpenFailed);
    EXPECT_EQ(image.open(utils::path(folder.file("picture.png"))), SdkError::NotSupported);
    EXPECT_TRUE(image.empty());

    EXPECT_EQ(image.base64Decode(""), SdkError::InvalidArgument);
    EXPECT_EQ(image.base64Decode("aGVsbG8="), SdkError::NotSupported);
    EXPECT_EQ(image.base64Encode("png"), "");
    EXPECT_TRUE(image.writeToMemory("jpg").empty());
}

TEST(Image, EngineOperationsAreNotSupportedAndQueriesAnswerEmpty)
{
    utils::Image image;
    utils::Image mask;
    const utils::Color colour;
    const std::uint8_t pixels[4] = {};
    const double kernel[1] = {1.0};
    // The calls run in the order written, all on the same image, while the array is being filled.
    // The emptiness checks further down therefore also show that none of them left pixels behind.
    const SdkError answers[] = {
        image.adaptiveBrightnessContrast(),
        image.adaptiveGlobalThreshold(),
        image.adaptiveLocalThreshold(utils::Image::adaptiveMethod::Mean, 3, 1.0),
        image.applyAlphaMask(mask, 255),
        image.applyImageMask(mask, colour),
        image.applySMask(true, false, true),
        image.errorDiffusionDither(utils::Image::errorDiffusionType::FloydSteinberg, 128),
        image.errorDiffusionDither(1, 1, kernel, 128),
        image.gammaCorrection(10),
        image.orderedDither(utils::Image::OrderedDitherType::Bayer4, 128),
        image.readFromMemory(pixels, sizeof pixels),
        image.resizeTo(10, 10),
        image.resizeWithDPI(300, 300, 600, 600),
        image.reverse(),
        image.rotate(90.0, true),
        image.save(utils::path("/nonexistent/out.png")),
        image.setAlpha(10),
        image.setBrightnessContrast(1, 1),
        image.setData(pixels, sizeof pixels, 2, 2),
        image.sketch(1),
        image.threshold(128),
        image.toGray(),
        image.zoomROI(0, 0, 1, 1, 1.0, 1.0, 0.0, 0.0),
    };
    // The index in the message is the position in the list above, counted from 0: operation 15 is
    // the save call. Inserting an entry shifts the numbers after it.
    for (std::size_t i = 0; i < std::size(answers); ++i)
        EXPECT_EQ(answers[i], SdkError::NotSupported) << "operation " << i;

    image.drawLine(0, 0, 5, 5, colour);
    image.clear();
    EXPECT_TRUE(image.empty());
    EXPECT_FALSE(image.isGray());
    // One sum checks five queries at once, since a nonzero answer from one of them would show in
    // the total.
    EXPECT_EQ(image.width() + image.height() + image.channels() + image.bytesPerLine() + image.size(), 0u);
    EXPECT_EQ(image.data(), nullptr);
    EXPECT_EQ(utils::Image::makeImage("a.png"), nullptr);
    EXPECT_EQ(utils::Image::makeImage(2, 2, colour), nullptr);
}

TEST(ImageMatch, CopiesTakeTheSettingAndNothingMatches)
{
    ImageMatch match;
    EXPECT_EQ(match.setting(), 0xFFFFFFFFu);
    utils::Image image;
    utils::Image out;
    EXPECT_EQ(match.setImage(image), SdkError::NotSupported);
    // A temporary image must be accepted as well as a named one, with the same answer.
    EXPECT_EQ(match.setImage(utils::Image()), SdkError::NotSupported);
    EXPECT_FALSE(match.imageMatch(image, 0.5, out));
    ImageMatch copy(match);
    EXPECT_EQ(copy.setting(), 0xFFFFFFFFu);
}

TEST(Vedio, NothingOpensAndCapturesAreNotSupported)
{
    // The path needs no camera behind it: the constructor yields an object that is not open,
    // whatever devices the machine has.
    utils::Vedio video(utils::path("/dev/video0"));
    utils::Image frame;
    EXPECT_FALSE(video.isOpen());
    EXPECT_EQ(video.open(0), SdkError::NotSupported);
    EXPECT_EQ(video.open(utils::path("clip.mp4")), SdkError::NotSupported);
    EXPECT_EQ(video.grab(), SdkError::NotSupported);
    EXPECT_EQ(video.capture(frame), SdkError::NotSupported);
    EXPECT_EQ(video.fetch(frame), SdkError::NotSupported);
    EXPECT_FALSE(video.setFrame(3));
    EXPECT_EQ(video.getFrameRate(), 0.0);
    EXPECT_EQ(video.getFrameWidth() + video.getFrameHeight() + video.totalFrames() + utils::Vedio::getCameraCount(), 0u);
}

} // namespace
