#pragma once
// Tag boards drawn the way the camera wizards' frame jobs read them (AprilTag 36h11, tag k in
// row k / columns and column k % columns counted from the board's right-hand edge, board y up)
// and seen through a known homography, so a test knows where every corner lies in the image.

#include <opencv2/aruco.hpp>
#include <opencv2/imgproc.hpp>

#include <set>
#include <utility>
#include <vector>

namespace testsupport {

struct TagBoardLayout {
    int columns = 6;
    int rows = 9;
    int firstId = 42;
    double tagSize = 20.0;
    double tagGap = 10.0;
    std::set<int> missing;                             // board ids left unprinted
    std::vector<std::pair<int, cv::Point2d>> foreign;  // other ids, top-left at board (x, y)
    double pitch() const { return tagSize + tagGap; }
};

struct RenderedBoard {
    cv::Mat image;        // 8-bit grey
    cv::Mat boardToImage; // board units (x, y up) -> image pixels
};

// Board units -> texture pixel centres; `ppu` texture pixels per unit, `margin` units around.
inline cv::Mat boardToTexture(const TagBoardLayout &b, double ppu, double margin)
{
    const double width = (b.columns - 1) * b.pitch() + b.tagSize;
    return (cv::Mat_<double>(3, 3) << -ppu, 0, (margin + width) * ppu - 0.5, 0, -ppu, margin * ppu - 0.5, 0, 0, 1);
}

// The board seen through `textureToImage` (texture pixels at `ppu` per unit, margin 30 units)
// on an image of `size`; white around the board.
inline RenderedBoard renderTagBoard(const TagBoardLayout &b, const cv::Mat &boardToImageWanted, cv::Size size,
                                    double ppu = 8.0)
{
    const double margin = 30.0;
    const double width = (b.columns - 1) * b.pitch() + b.tagSize;
    const double height = (b.rows - 1) * b.pitch() + b.tagSize;
    cv::Mat tex(int((height + 2 * margin) * ppu), int((width + 2 * margin) * ppu), CV_8U, cv::Scalar(255));
    const cv::Ptr<cv::aruco::Dictionary> dict = cv::aruco::getPredefinedDictionary(cv::aruco::DICT_APRILTAG_36h11);
    const int side = int(b.tagSize * ppu);
    const auto place = [&](int id, double left, double top) {
        cv::Mat marker;
        cv::aruco::drawMarker(dict, id, side, marker);
        marker.copyTo(tex(cv::Rect(int(left * ppu), int(top * ppu), side, side)));
    };
    for (int k = 0; k < b.columns * b.rows; ++k) {
        if (b.missing.count(b.firstId + k))
            continue;
        const double x = (k % b.columns) * b.pitch(), y = (k / b.columns) * b.pitch();
        // The tag's top-left corner lies at board (x + side, -y).
        place(b.firstId + k, margin + width - x - b.tagSize, margin + y);
    }
    for (const auto &[id, at] : b.foreign)
        place(id, margin + width - at.x - b.tagSize, margin - at.y);
    const cv::Mat toTexture = boardToTexture(b, ppu, margin);
    const cv::Mat textureToImage = boardToImageWanted * toTexture.inv();
    // Blurred to about one image pixel so the resampling does not alias.
    const double scale = std::sqrt(std::abs(cv::determinant(textureToImage(cv::Rect(0, 0, 2, 2)))));
    cv::Mat soft;
    cv::GaussianBlur(tex, soft, cv::Size(), std::max(0.5, 0.5 / std::max(scale, 1e-3)));
    RenderedBoard out;
    cv::warpPerspective(soft, out.image, textureToImage, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
    out.boardToImage = boardToImageWanted.clone();
    return out;
}

// A homography looking at the board's centre from a tilt: board units -> image pixels. The
// board's y runs up its rows and x against its columns, so the printed side faces the camera
// when the map keeps its handedness.
inline cv::Mat viewOfBoard(const TagBoardLayout &b, cv::Size size, double pxPerUnit, double angleDeg,
                           double tiltX, double tiltY, cv::Point2d shift = {0, 0})
{
    const double width = (b.columns - 1) * b.pitch() + b.tagSize;
    const double height = (b.rows - 1) * b.pitch() + b.tagSize;
    const double a = angleDeg * CV_PI / 180.0;
    const cv::Mat centre = (cv::Mat_<double>(3, 3) << 1, 0, -width / 2, 0, 1, height / 2, 0, 0, 1);
    const cv::Mat rot = (cv::Mat_<double>(3, 3) << std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
    const cv::Mat persp = (cv::Mat_<double>(3, 3) << 1, 0, 0, 0, 1, 0, tiltX, tiltY, 1);
    const cv::Mat scale = (cv::Mat_<double>(3, 3) << pxPerUnit, 0, 0, 0, pxPerUnit, 0, 0, 0, 1);
    const cv::Mat toImage = (cv::Mat_<double>(3, 3) << 1, 0, size.width / 2.0 + shift.x, 0, 1,
                             size.height / 2.0 + shift.y, 0, 0, 1);
    return toImage * persp * scale * rot * centre;
}

} // namespace testsupport
