/*
 * Picks values out of captured controller output and converts a sensor reading to a temperature.
 * Both readers split the capture into lines, trim each one and stop at the first that fits, so
 * later answers in the same capture are ignored. No state is kept between calls.
 */
#include "laser/device_protocols/KelvoReplies.h"

namespace {

const QByteArray kInfoPrefix = QByteArrayLiteral("INFO:");
const QByteArray kAdcPrefix = QByteArrayLiteral("ADC:");
const QByteArray kNameItem = QByteArrayLiteral("NM:");
const QByteArray kHardwareItem = QByteArrayLiteral("HV:");
const QByteArray kSoftwareItem = QByteArrayLiteral("SV:");
const QByteArray kCameraItem = QByteArrayLiteral("CM:");
constexpr qsizetype kItemKeyLength = 3;
constexpr qsizetype kMinInfoLength = 2;
constexpr qsizetype kAdcPart = 1; // the part after the reply's first ";"

// The converter: 12 bits over 3300 mV.
constexpr int64_t kFullScaleMillivolts = 3300;
constexpr int64_t kConverterSteps = 4096;
constexpr double kMillivoltsPerVolt = 1000.0;
// The bridge in front of the PT100: R = (42 U + 306) / (3060 - 21 U) kilohms.
constexpr double kBridgeGain = 42.0;
constexpr double kBridgeOffset = 306.0;
constexpr double kBridgeReference = 3060.0;
constexpr double kBridgeLoad = 21.0;
constexpr double kOhmsPerKilohm = 1000.0;
// PT100: 100 ohms at 0 degrees, 0.3908 ohms per degree.
constexpr double kPt100ZeroOhms = 100.0;
constexpr double kPt100OhmsPerDegree = 0.3908019959926605;

} // namespace

// Fields are set only for items the line carries, and camera values are appended to those already
// in the list, so pass a fresh struct for each reply.
bool readKelvoInfoReply(const QByteArray &captured, KelvoInfoReply &info)
{
    const QList<QByteArray> lines = captured.split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.size() < kMinInfoLength || !line.startsWith(kInfoPrefix))
            continue;
        const QList<QByteArray> items = line.mid(kInfoPrefix.size()).split(',');
        for (const QByteArray &item : items) {
            const QByteArray key = item.left(kItemKeyLength);
            const QByteArray rest = item.mid(kItemKeyLength);
            if (key == kNameItem) {
                info.deviceName = rest;
            } else if (key == kHardwareItem) {
                info.hardwareVersion = rest;
            } else if (key == kSoftwareItem) {
                info.softwareVersion = rest;
            } else if (key == kCameraItem) {
                // The line was already split at commas, so rest holds none and each "CM:" item
                // yields one value. In "CM:1.5,NM:A" the camera value is 1.5 and the name is "A".
                for (const QByteArray &piece : rest.split(',')) {
                    bool ok = false;
                    const float value = piece.toFloat(&ok);
                    info.cameraValues.append(ok ? value : 0.0f);
                }
            }
        }
        return true;
    }
    return false;
}

QList<int32_t> readKelvoAdcReply(const QByteArray &captured)
{
    QList<int32_t> values;
    const QList<QByteArray> lines = captured.split('\n');
    for (const QByteArray &raw : lines) {
        const QList<QByteArray> parts = raw.trimmed().split(';');
        // The size is tested first because at() needs a valid index. For "ok;ADC:12,x" the second
        // part fits and the result is 12, 0; the zero keeps later sensors at their positions.
        if (parts.size() <= kAdcPart || !parts.at(kAdcPart).startsWith(kAdcPrefix))
            continue;
        for (const QByteArray &piece : parts.at(kAdcPart).mid(kAdcPrefix.size()).split(',')) {
            bool ok = false;
            const int value = piece.toInt(&ok, 10);
            values.append(ok ? int32_t(value) : 0);
        }
        return values;
    }
    return values;
}

// A reading of 2048 gives 1650 millivolts, then about 124.05 ohms, then about 61.5 degrees. A
// reading of 0 gives 100 ohms and so 0 degrees.
float kelvoSensorTemperature(int32_t reading)
{
    // In 64 bits the product cannot overflow for any reading a garbled reply carries; C++
    // division truncates toward zero, as the controller's own arithmetic does.
    const int64_t millivolts = int64_t(reading) * kFullScaleMillivolts / kConverterSteps;
    const double volts = double(millivolts) / kMillivoltsPerVolt;
    // The divisor would be zero only at 3060 / 21 volts, about 145.714286, which is not a whole
    // number of millivolts, so no reading can divide by zero.
    const double ohms = (kBridgeGain * volts + kBridgeOffset)
        / (kBridgeReference - kBridgeLoad * volts) * kOhmsPerKilohm;
    return float((ohms - kPt100ZeroOhms) / kPt100OhmsPerDegree);
}
