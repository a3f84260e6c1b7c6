// The calibration record: the camera's keys in its device's Settings object, and the
// rescaling of the stored inverse perspective.

#include "vision/CameraCalibration.h"

#include "document/CameraSize.h"
#include "document/DeviceDefinition.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <optional>

namespace {

const QString kKeySizeX = QStringLiteral("cameraSizeX");
const QString kKeySizeY = QStringLiteral("cameraSizeY");
const QString kKeyFisheye = QStringLiteral("cameraIsFisheye");
const QString kKeyMatrix = QStringLiteral("cameraMatrix");
const QString kKeyDistortion = QStringLiteral("distortionMatrix");
const QString kKeyInversePerspective = QStringLiteral("inversePerspective");
const QString kKeyMapScale = QStringLiteral("mapScale");

constexpr int kMatrixNumbers = 9;
// A distortion array is read only when it has more than this many numbers.
constexpr int kMinDistortionNumbers = 3;
constexpr int kFisheyeCoefficients = 4;
constexpr int kMaxStandardCoefficients = 14;

// The numbers of `key`'s array; nothing when the key is missing, not an array, or holds
// anything but numbers.
std::optional<std::vector<double>> numbersAt(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!v.isArray())
        return std::nullopt;
    std::vector<double> out;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isDouble())
            return std::nullopt;
        out.push_back(e.toDouble());
    }
    return out;
}

// 3 x 3, column by column: element (r, c) at index 3c + r.
cv::Mat matrixFromColumns(const std::vector<double> &n)
{
    cv::Mat m(3, 3, CV_64F);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m.at<double>(r, c) = n[size_t(3 * c + r)];
    return m;
}

QJsonArray columnsOf(const cv::Mat &matrix)
{
    cv::Mat m;
    matrix.convertTo(m, CV_64F);
    QJsonArray a;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            a.append(m.at<double>(r, c));
    return a;
}

// The homography works in pixels on both sides, so an image scaled by S = diag(gx, gy, 1)
// takes S H S^-1: element (r, c) times s_r / s_c. `toImage` goes from the calibration size to
// the image, otherwise back (S^-1 H S). With unequal factors the cross terms (0, 1) and (1, 0)
// change too; at one aspect they cancel.
cv::Mat rescaledHomography(const cv::Mat &h, QSize calibrationSize, QSize imageSize, bool toImage)
{
    cv::Mat out;
    h.convertTo(out, CV_64F);
    if (imageSize == calibrationSize || calibrationSize.width() == 0
        || calibrationSize.height() == 0)
        return out;
    double gx = double(imageSize.width()) / calibrationSize.width();
    double gy = double(imageSize.height()) / calibrationSize.height();
    if (!toImage) {
        gx = 1.0 / gx;
        gy = 1.0 / gy;
    }
    out.at<double>(0, 1) *= gx / gy;
    out.at<double>(1, 0) *= gy / gx;
    out.at<double>(0, 2) *= gx;
    out.at<double>(1, 2) *= gy;
    out.at<double>(2, 0) /= gx;
    out.at<double>(2, 1) /= gy;
    return out;
}

} // namespace

void CameraCalibration::load(const DeviceDefinition *device)
{
    if (!device)
        return;
    const QJsonObject &s = device->Settings;
    int width = 0;
    int height = 0;
    if (!cameraSizeSide(s.value(kKeySizeX), width)
        || !cameraSizeSide(s.value(kKeySizeY), height)) {
        // Refused as a pair: the device's reader has told the user of a stored one.
        qWarning().noquote() << "CAMERA: calibration size" << s.value(kKeySizeX).toDouble()
                             << "x" << s.value(kKeySizeY).toDouble() << "not used";
        width = 0;
        height = 0;
    }
    calibrationSize = QSize(width, height);
    isFisheye = s.value(kKeyFisheye).toBool(false);

    bool haveMatrix = false;
    if (const auto n = numbersAt(s, kKeyMatrix); n && n->size() == kMatrixNumbers) {
        cameraMatrix = matrixFromColumns(*n);
        haveMatrix = true;
    }
    bool haveDistortion = false;
    if (const auto n = numbersAt(s, kKeyDistortion); n && n->size() > kMinDistortionNumbers) {
        const size_t count = isFisheye ? size_t(kFisheyeCoefficients)
                                       : std::min(n->size(), size_t(kMaxStandardCoefficients));
        distortion = cv::Mat(int(count), 1, CV_64F);
        for (size_t i = 0; i < count; ++i)
            distortion.at<double>(int(i)) = (*n)[i];
        haveDistortion = true;
    }
    calibrated = haveMatrix && haveDistortion;

    hasInversePerspective = false;
    if (const auto n = numbersAt(s, kKeyInversePerspective); n && n->size() == kMatrixNumbers) {
        inversePerspective = matrixFromColumns(*n);
        hasInversePerspective = true;
    }
    mapScale = s.value(kKeyMapScale).toDouble(1.0);
}

void CameraCalibration::save(DeviceDefinition *device) const
{
    if (!device)
        return;
    QJsonObject &s = device->Settings;
    if (calibrationSize.width() != 0 && calibrationSize.height() != 0) {
        s.insert(kKeySizeX, double(calibrationSize.width()));
        s.insert(kKeySizeY, double(calibrationSize.height()));
    }
    s.insert(kKeyFisheye, isFisheye);
    if (!cameraMatrix.empty())
        s.insert(kKeyMatrix, columnsOf(cameraMatrix));
    QJsonArray coefficients;
    cv::Mat d;
    if (!distortion.empty())
        distortion.convertTo(d, CV_64F);
    for (size_t i = 0; i < d.total(); ++i)
        coefficients.append(d.at<double>(int(i)));
    s.insert(kKeyDistortion, coefficients);
}

void CameraCalibration::saveInversePerspective(DeviceDefinition *device, const cv::Mat &homography,
                                               QSize imageSize)
{
    inversePerspective = rescaledHomography(homography, calibrationSize, imageSize, false);
    hasInversePerspective = true;
    if (device)
        device->Settings.insert(kKeyInversePerspective, columnsOf(inversePerspective));
}

cv::Mat CameraCalibration::perspectiveFor(QSize imageSize) const
{
    if (!hasInversePerspective || inversePerspective.empty())
        return {};
    return rescaledHomography(inversePerspective, calibrationSize, imageSize, true);
}
