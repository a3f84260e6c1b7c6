/*
 * Extends the GRBL driver for a controller that answers its own information and sensor queries and
 * stores camera calibration. A query runs through captureReply, which quiets the position polls,
 * lets the worker thread collect the answer and hands back the raw text, so the calling thread
 * blocks meanwhile. The information reply supplies the hardware version, which later selects the
 * probing text, and the camera values, which readCameraValues turns into device settings.
 * sendCameraValues goes the other way and packs those settings into one text command.
 */
#include "laser/device_protocols/Protocol_GRBL_Kelvo.h"

#include "document/DeviceDefinition.h"
#include "laser/device_protocols/KelvoReplies.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <cmath>

namespace {

constexpr float kKelvoSScale = 1000.0f;
constexpr int32_t kKelvoBufferSize = 250;
constexpr float kKelvoFocusOffset = 6.0f; // mm

// The controller's own query bytes; its firmware takes them only in exactly this form.
const QByteArray kInfoRequest = QByteArrayLiteral("\xB2\x0A");
const QByteArray kSensorRequest = QByteArrayLiteral("\xB1\x0A");
// How a query waits for its captured reply.
constexpr int kReplyWaitMs = 3000;
// The capture flag is looked at in steps of this length, so a reply is noticed up to about 20 ms
// late and the 3000 ms limit can be overrun by about one step.
constexpr int kReplyLookMs = 20;
constexpr int kReplySettleMs = 30;

// The sensors read: room, tank and outlet (sensor 1 is not used).
constexpr qsizetype kRoomSensor = 0;
constexpr qsizetype kTankSensor = 2;
// The highest sensor index read, so the single size check against it in queryTemperatures covers
// all three sensors.
constexpr qsizetype kOutletSensor = 3;

const QString kZFocusOffsetKey = QStringLiteral("ZFocusOffset");

// The probe's two forms; the first hardware declares a fixed height.
const QByteArray kFirstHardware = QByteArrayLiteral("1.0");
constexpr int kOffsetPlaces = 2;

// The camera values the controller keeps: 0-3 the intrinsics (fx, fy, cx, cy), 4-7 the
// distortion, 8-15 the perspective, 16 the map scale; the driver's list has 19 entries.
constexpr qsizetype kCameraValuesKept = 19;
// Also the least that readCameraValues accepts, because its highest index is 16, the map scale.
constexpr qsizetype kCameraValuesSent = 17;
constexpr qsizetype kDistortionFirst = 4;
constexpr qsizetype kDistortionCount = 4;
constexpr qsizetype kPerspectiveFirst = 8;
constexpr qsizetype kPerspectiveSent = 8;
constexpr qsizetype kMapScaleValue = 16;
constexpr int kCameraPlaces = 10;
// "cameraMatrix" is 3x3 in column order: fx at 0, fy at 4, cx at 6, cy at 7.
constexpr qsizetype kMatrixSize = 9;
constexpr qsizetype kFxAt = 0;
constexpr qsizetype kFyAt = 4;
constexpr qsizetype kCxAt = 6;
constexpr qsizetype kCyAt = 7;
// The stored perspective is 3x3 in column order and normalised, its last element 1; the
// controller keeps the other eight.
constexpr qsizetype kPerspectiveStored = 9;
constexpr double kNormalisedCorner = 1.0;
constexpr double kNormalisedTol = 1e-9;

const QString kCameraMatrixKey = QStringLiteral("cameraMatrix");
const QString kDistortionKey = QStringLiteral("distortionMatrix");
const QString kPerspectiveKey = QStringLiteral("inversePerspective");
const QString kMapScaleKey = QStringLiteral("mapScale");
const QString kFisheyeKey = QStringLiteral("cameraIsFisheye");
constexpr float kDefaultMapScale = 1.0f;

} // namespace

Protocol_GRBL_Kelvo::Protocol_GRBL_Kelvo(DeviceDefinition *device)
    : Protocol_GRBL(device)
{
    sScale = kKelvoSScale;
    targetBufferSize = kKelvoBufferSize;
    // A virtual call in a constructor resolves to this class's own version, so a subclass that
    // overrides the default would still start with 6 mm here. The raised reload flag makes the
    // first ApplyZFocusOffset consult the device.
    zFocusOffset = DefaultZFocusOffset();
    zFocusOffsetReload = true;
}

// The worker calls this driver's virtuals, so it stops while the driver is still whole.
Protocol_GRBL_Kelvo::~Protocol_GRBL_Kelvo()
{
    stopWorker();
}

QString Protocol_GRBL_Kelvo::GetName()
{
    return QStringLiteral("Kelvo");
}

// The three baud-rate overrides belong together: the choice is not offered, the rate reads 0 and a
// rate that is set anyway is dropped.
bool Protocol_GRBL_Kelvo::SupportsBaudRate()
{
    return false;
}

int Protocol_GRBL_Kelvo::GetBaudRate()
{
    return 0;
}

void Protocol_GRBL_Kelvo::SetBaudRate(int)
{
}

bool Protocol_GRBL_Kelvo::SupportsGCodeClustering()
{
    return false;
}

bool Protocol_GRBL_Kelvo::SupportsAutoFocus()
{
    return true;
}

bool Protocol_GRBL_Kelvo::SupportsConstantPower()
{
    return false;
}

bool Protocol_GRBL_Kelvo::SupportsZFocusOffset()
{
    return true;
}

float Protocol_GRBL_Kelvo::DefaultZFocusOffset()
{
    return kKelvoFocusOffset;
}

bool Protocol_GRBL_Kelvo::SupportsGrblJog()
{
    return false;
}

void Protocol_GRBL_Kelvo::ApplyZFocusOffset()
{
    // The flag makes this a one-time read: it is lowered below even without a device, so a later
    // call leaves zFocusOffset alone until the flag is raised again.
    if (!SupportsZFocusOffset() || !zFocusOffsetReload)
        return;
    if (m_device)
        m_device->getFloat(kZFocusOffsetKey, zFocusOffset);
    zFocusOffsetReload = false;
}

// Both texts move sideways in relative mode, probe down quickly, lift 1 mm and probe again slowly
// for a finer contact point. G92 then names that contact height, G0Z0 moves to the new zero, and
// the last move undoes the sideways one. With an offset of 6 the contact becomes Z -6.00, so the
// head ends 6 mm from it. The closing G90 matters because later absolute moves would otherwise be
// taken as relative.
QByteArray Protocol_GRBL_Kelvo::probeText(const QByteArray &hardwareVersion, float focusOffset)
{
    // An unknown version is treated like the first hardware, so a failed information query leads
    // to the 48 mm text.
    if (hardwareVersion.isEmpty() || hardwareVersion == kFirstHardware) {
        return QByteArrayLiteral("G21G91G0X48\nG38.2Z-85F300\nG0Z1\nG38.2Z-2F20\n"
                                 "G90G92Z-10.0\nG0Z0\nG91G0X-48\nG90\n");
    }
    QByteArray text = QByteArrayLiteral("G21G91G0X40.5\nG38.2Z-85F300\nG0Z1\nG38.2Z-2F20\nG90G92Z");
    text += QByteArray::number(-double(focusOffset), 'f', kOffsetPlaces);
    text += QByteArrayLiteral("\nG0Z0\nG91G0X-40.5\nG90\n");
    return text;
}

QByteArray Protocol_GRBL_Kelvo::ZProbeCommand()
{
    // Uses the offset as it stands in memory; a stored one counts only after ApplyZFocusOffset has
    // run.
    return probeText(m_hardwareVersion, zFocusOffset);
}

void Protocol_GRBL_Kelvo::queryDeviceInfoIfMissing()
{
    // A query that brings no version leaves the field empty, so the next call asks, and may block,
    // again.
    if (m_hardwareVersion.isEmpty())
        queryDeviceInfo();
}

QByteArray Protocol_GRBL_Kelvo::captureReply(const QByteArray &request)
{
    Protocol_GCode_Thread *worker = workerThread;
    if (!worker)
        return {};
    // The position polls stay off meanwhile, so the reply is what the worker captures.
    const bool wasSuppressed = worker->pollingSuppressed.exchange(true);
    // A position poll already on the wire is answered within the worker's poll window; its
    // "ok" would otherwise end the capture before the reply came.
    if (positionTimer && !wasSuppressed)
        QThread::msleep(Protocol_GCode_Thread::kPollReplyWindowMs);
    // Capturing starts before the request goes out, so that a quick reply is not missed.
    worker->startCapture();
    QByteArray text;
    if (SendCommand(request, false)) {
        QElapsedTimer waited;
        waited.start();
        // Ends when the worker clears the flag or the time runs out; after a timeout the text
        // received so far is still returned.
        while (worker->captureOn && waited.elapsed() < kReplyWaitMs)
            QThread::msleep(kReplyLookMs);
        worker->stopCapture();
        QThread::msleep(kReplySettleMs);
        text = worker->takeCapture();
    } else {
        // Nothing was asked, so whatever was captured is taken and dropped, and the result stays
        // empty.
        worker->takeCapture();
    }
    // Restores the state found at the start instead of plain false, so polls that were already
    // suppressed stay suppressed.
    worker->pollingSuppressed = wasSuppressed;
    return text;
}

bool Protocol_GRBL_Kelvo::queryDeviceInfo()
{
    const QByteArray text = captureReply(kInfoRequest);
    // Both lists are emptied before the reply is examined, so values of an earlier query cannot
    // pass for new ones. The sensor list therefore stays empty until the next queryTemperatures.
    m_sensorValues.clear();
    m_cameraValues.clear();
    if (text.isEmpty())
        return false;
    // Starts from the present texts and copies back only after the reader accepts the reply. A
    // reply it rejects still gives true, with the camera values empty.
    KelvoInfoReply info{m_deviceName, m_hardwareVersion, m_softwareVersion, {}};
    if (readKelvoInfoReply(text, info)) {
        m_deviceName = info.deviceName;
        m_hardwareVersion = info.hardwareVersion;
        m_softwareVersion = info.softwareVersion;
        m_cameraValues = info.cameraValues;
    }
    return true;
}

bool Protocol_GRBL_Kelvo::queryTemperatures()
{
    const QByteArray text = captureReply(kSensorRequest);
    m_sensorValues.clear();
    if (!text.isEmpty())
        m_sensorValues = readKelvoAdcReply(text);
    // With fewer values the earlier temperatures stay, although the sensor list has already been
    // replaced.
    if (m_sensorValues.size() > kOutletSensor) {
        m_roomTemperature = kelvoSensorTemperature(m_sensorValues.at(kRoomSensor));
        m_tankTemperature = kelvoSensorTemperature(m_sensorValues.at(kTankSensor));
        m_outletTemperature = kelvoSensorTemperature(m_sensorValues.at(kOutletSensor));
    }
    return true;
}

bool Protocol_GRBL_Kelvo::readCameraValues()
{
    qDebug().noquote() << "attempting restore from device";
    if (!IsConnected() || IsBusy()) {
        qDebug().noquote() << "laser is busy";
        return false;
    }
    // The result can be ignored because a failed query leaves the camera list empty, which the
    // size check catches.
    queryDeviceInfo();
    if (m_cameraValues.size() < kCameraValuesSent) {
        qDebug().noquote() << "-- no camera data read";
        return false;
    }
    if (!m_device)
        return false;
    const QList<float> &c = m_cameraValues;
    m_device->setFloatArray(kCameraMatrixKey, {c[0], 0.0, 0.0, 0.0, c[1], 0.0, c[2], c[3], 1.0});
    QList<double> distortion;
    for (qsizetype i = 0; i < kDistortionCount; ++i)
        distortion.append(double(c[kDistortionFirst + i]));
    m_device->setFloatArray(kDistortionKey, distortion);
    QList<double> perspective;
    for (qsizetype i = 0; i < kPerspectiveSent; ++i)
        perspective.append(double(c[kPerspectiveFirst + i]));
    // The controller holds eight elements only; the ninth is put back so the stored matrix is a
    // full 3x3 again and passes the size and corner checks in sendCameraValues.
    perspective.append(kNormalisedCorner);
    m_device->setFloatArray(kPerspectiveKey, perspective);
    m_device->setFloat(kMapScaleKey, c[kMapScaleValue]);
    m_device->setBool(kFisheyeKey, true);
    qDebug().noquote() << "-- Success!";
    return true;
}

bool Protocol_GRBL_Kelvo::sendCameraValues()
{
    qDebug().noquote() << "attempting write to device";
    if (!IsConnected() || IsBusy()) {
        qDebug().noquote() << "laser is busy";
        return false;
    }
    // Starting from zeros keeps the positions fixed: a setting that is missing or has the wrong
    // size goes out as zeros and does not shift the values after it. The list is replaced even if
    // the command is refused later.
    m_cameraValues = QList<float>(kCameraValuesKept, 0.0f);
    float mapScale = kDefaultMapScale;
    if (m_device) {
        QList<double> matrix;
        if (m_device->floatArray(kCameraMatrixKey, matrix) && matrix.size() == kMatrixSize) {
            m_cameraValues[0] = float(matrix[kFxAt]);
            m_cameraValues[1] = float(matrix[kFyAt]);
            m_cameraValues[2] = float(matrix[kCxAt]);
            m_cameraValues[3] = float(matrix[kCyAt]);
        }
        QList<double> distortion;
        if (m_device->floatArray(kDistortionKey, distortion) && distortion.size() == kDistortionCount) {
            for (qsizetype i = 0; i < kDistortionCount; ++i)
                m_cameraValues[kDistortionFirst + i] = float(distortion[i]);
        }
        // Only a normalised perspective drops its last element without changing the mapping.
        QList<double> perspective;
        if (m_device->floatArray(kPerspectiveKey, perspective) && perspective.size() == kPerspectiveStored
            && std::fabs(perspective.last() - kNormalisedCorner) <= kNormalisedTol) {
            for (qsizetype i = 0; i < kPerspectiveSent; ++i)
                m_cameraValues[kPerspectiveFirst + i] = float(perspective[i]);
        } else {
            qDebug().noquote() << "Kelvo: no normalised camera perspective; sending zeros for it";
        }
        m_device->getFloat(kMapScaleKey, mapScale);
    }
    m_cameraValues[kMapScaleValue] = mapScale;

    QByteArray text = QByteArrayLiteral("SetCameraValue:");
    for (qsizetype i = 0; i < kCameraValuesSent; ++i) {
        if (i > 0)
            text += ',';
        // Fixed notation avoids exponents; the float 0.1 goes out as 0.1000000015.
        text += QByteArray::number(double(m_cameraValues[i]), 'f', kCameraPlaces);
    }
    text += '\n';
    // Success means that the command was accepted for sending, not that the controller has
    // confirmed the values.
    if (!SendCommand(text, false)) {
        qDebug().noquote() << "Kelvo: camera values not sent";
        return false;
    }
    qDebug().noquote() << "-- Success!";
    return true;
}
