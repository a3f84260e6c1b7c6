#pragma once
// The lens model of one camera: camera matrix and distortion solved from pattern images, the
// pattern samples they come from, the undistortion maps, and the alignment homography stored
// beside them in the device's settings. Each camera window owns one; GUI thread only.

#include <QSize>

#include <opencv2/core.hpp>

#include <map>
#include <utility>
#include <vector>

class DeviceDefinition;
class QImage;

// Tag id -> board position (board units) of a calibration board.
using TagPositionTable = std::map<int, cv::Point3f>;
// Tag id -> that tag's corner points in the image, as a detection reports them.
using TagDetections = std::map<int, std::vector<cv::Point2f>>;

class CameraCalibration
{
public:
    // The pattern the lens calibration looks for.
    static constexpr int kPatternCircleGrid = 0;
    static constexpr int kPatternTagBoard = 1;
    // The standard solver's flags: CALIB_USE_LU.
    static constexpr int kDefaultCalibrationFlags = 131072;
    // In-band results of the solve and of a lens calibration step.
    static constexpr float kRejectedViewError = 8888.0f;
    static constexpr float kNoisyImage = 9990.0f;
    static constexpr float kNoCalibration = 9999.0f;

    CameraCalibration();

    void setImageSize(QSize size);
    // Four views (corner k of every usable tag, k = 0..3) and one capture.
    void addTagSamples(const TagDetections &detections);

    void commitSamples();
    void revertSamples();
    void rollbackSamples(bool discard);
    void clearSamples();

    void calibrate();
    void rebuildMaps();

    // 1: OpenCV in, OpenCV out (out shares the model's buffer, or the input).
    void UndistortImage(const cv::Mat &in, cv::Mat &out);
    // 2: OpenCV in, a new QImage out, ARGB32 when colour else Grayscale8.
    void UndistortImage(const cv::Mat &in, QImage &out, bool colour);
    // 3: QImage in, QImage out; uncalibrated, the input as it is.
    void UndistortImage(const QImage &in, QImage &out, bool colour, bool rotate90);
    // 4: QImage in, OpenCV out (shares the model's buffer).
    void UndistortImage(const QImage &in, cv::Mat &out, bool colour, bool rotate90);

    // cameraMatrix rescaled to an image of `size`; empty without a camera matrix.
    cv::Mat cameraMatrixFor(QSize size) const;

    // The stored record in the device's Settings object; both do nothing for a null device.
    void load(const DeviceDefinition *device);
    void save(DeviceDefinition *device) const;
    // Keeps `homography` (found on an image of `imageSize`) at the calibration size and writes it.
    void saveInversePerspective(DeviceDefinition *device, const cv::Mat &homography, QSize imageSize);
    // The stored inverse perspective at `imageSize`; empty when none is stored.
    cv::Mat perspectiveFor(QSize imageSize) const;

    QSize calibrationSize{0, 0};
    cv::Mat cameraMatrix;
    cv::Mat distortion;
    bool hasInversePerspective = false;
    cv::Mat inversePerspective;
    double mapScale = 1.0;
    bool isFisheye = false;
    bool calibrated = false;
    std::vector<int> commitStack;
    int captureCount = 0;
    int wizardStep = 0;
    int committedIndex = 0;
    float averageError = 0.0f;
    int patternKind = kPatternTagBoard;
    int calibrationFlags = kDefaultCalibrationFlags;
    std::vector<std::vector<cv::Point2f>> imageSamples;
    std::vector<std::vector<cv::Point3f>> objectSamples;
    float lastViewError = 0.0f;
    QSize imageSize{0, 0};
    QSize mapSize{0, 0};
    cv::Mat undistorted;
    bool mapsDirty = true;
    cv::Mat map1;
    cv::Mat map2;

private:
    cv::Mat converted;
    friend float lensCalibrationStep(CameraCalibration &, const QImage &, QImage &, bool &, int &,
                                     bool, bool);
    bool runSolver(std::vector<std::vector<cv::Point3f>> objects,
                   std::vector<std::vector<cv::Point2f>> images);
    void truncateSamples(int views);
    // View k of every usable tag, k = 0..3, in the order given; one capture.
    void appendTagViews(const std::vector<std::pair<int, std::vector<cv::Point2f>>> &tags);
    // The maps are usable for an image of imageSize (rebuilt when dirty or of another size).
    void prepareMaps();
};

// One still image: detect the pattern, add its views, solve, and preview the undistorted image.
float lensCalibrationStep(CameraCalibration &calibration, const QImage &image, QImage &outImage,
                          bool &found, int &markers, bool rotate90, bool checkNoise);

// Tags of the calibration dictionary (AprilTag 36h11) in a grey image, in detection order.
void detectCalibrationTags(const cv::Mat &grey, std::vector<int> &ids,
                           std::vector<std::vector<cv::Point2f>> &corners);

void imageToMat(const QImage &image, cv::Mat &out, QSize &outSize, bool colour, bool rotate90);

// How strongly neighbouring pixels jump: high for a honeycomb bed showing through the pattern.
float imageNoiseScore(const cv::Mat &grey);

void addTagGridPositions(QSize gridSize, float pitch, int firstId, TagPositionTable &table,
                         float x0, float y0);

// The rule that rejects the newest view: its error above three times the mean of the others,
// or not finite.
bool newestViewIsOutlier(const std::vector<float> &viewErrors);
