// The Glowmark 2 / Core's and the Pro's files on the controller's card: reading a file through
// the worker's capture, writing one with "upbin", the calibration data kept there (the focus
// offset and the camera's lens data, both as indented JSON), and the Glowmark 2 firmware update.
#include "laser/gcode/Protocol_Glowmark2.h"

#include "document/DeviceDefinition.h"
#include "laser/gcode/PollingSuppressed.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

constexpr int kCapturePollMs = 20;
constexpr int kCaptureSettleMs = 30; // for the capture's last line
constexpr int kTransferPollMs = 100;
const char kEndOfFile = '\x1A';
const char *const kNotFound = "File not found:";
const QString kCalibrationZOffset = QStringLiteral("CalibrationZOffset");

// The lengths of the array-valued lens keys; distortion takes 4 (fisheye) to 14 terms.
constexpr qsizetype kMatrixTerms = 9;
constexpr qsizetype kBackgroundTerms = 4;
constexpr qsizetype kMinDistortionTerms = 4;
constexpr qsizetype kMaxDistortionTerms = 14;

bool numberArray(const QJsonValue &value, qsizetype minTerms, qsizetype maxTerms)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    if (array.size() < minTerms || array.size() > maxTerms)
        return false;
    for (const QJsonValue &term : array) {
        if (!term.isDouble())
            return false;
    }
    return true;
}

const QString kFirmwareUpdateStart = QStringLiteral(
    "\n\n\n\n-------------------------\nStarting firmware update\nDo not power off your G2 or disconnect\n");

} // namespace

QByteArray Protocol_Glowmark2::cardFolder() const
{
    return QByteArrayLiteral("/sd/");
}

QString Protocol_Glowmark2::lensDataFile() const
{
    return QStringLiteral("lensdata.txt");
}

QString Protocol_Glowmark2::focusDataFile() const
{
    return QStringLiteral("focusdata.txt");
}

void Protocol_Glowmark2::reportCardError(const QString &text)
{
    qWarning().noquote() << "Glowmark:" << text.trimmed();
    if (messageCallback)
        messageCallback->ProtocolMessage(text, ProtocolMsgCallback::kLevelError);
}

bool Protocol_Glowmark2::cardCommand(const QByteArray &command)
{
    // SendCommand adds the line end.
    return SendCommand(command, true);
}

// ---- Reading and writing card files ------------------------------------------------------

bool Protocol_Glowmark2::readCardFile(const QString &name, QByteArray &out)
{
    Protocol_GCode_Thread *worker = workerThread;
    if (!worker)
        return false;
    PollingSuppressed quiet(worker);

    worker->startCapture();
    // SendCommand adds a second line end; the card answers it with an "ok" of its own, which
    // arrives while nothing is awaited.
    const QByteArray command = QByteArrayLiteral("cat ") + cardFolder() + name.toLocal8Bit() + '\n';
    if (!SendCommand(command, false)) {
        worker->takeCapture();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (worker->captureOn && waited.elapsed() < kCardReadMs)
        QThread::msleep(kCapturePollMs);
    worker->stopCapture();
    QThread::msleep(kCaptureSettleMs);

    const QByteArray text = worker->takeCapture();
    if (text.startsWith(kNotFound)) {
        qDebug().noquote() << "Glowmark: no file" << name << "on the card";
        return false;
    }
    out = text;
    return true;
}

bool Protocol_Glowmark2::processEventsFor(const QPointer<Protocol_Glowmark2> &driver, int ms)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    if (!driver)
        return false;
    QThread::msleep(ms);
    return !driver.isNull();
}

bool Protocol_Glowmark2::sendConfirmed(const QByteArray &text)
{
    const QPointer<Protocol_Glowmark2> self(this);
    Protocol_GCode_Thread *worker = workerThread;
    uint64_t sequence = 0;
    if (!worker || !leaveCommand(text, sequence))
        return false;
    // The last byte leaving is not the controller having taken them: only its answer to this
    // request says so. The worker gives up on it after its stall bound.
    CommandAnswer answer = awaitAnswer(sequence, text);
    QElapsedTimer waited;
    waited.start();
    const int bound = int(worker->stallBoundMs);
    while (answer == CommandAnswer::Pending && IsConnected() && waited.elapsed() < bound) {
        const uint64_t reply = requestAnswer.load();
        if ((reply >> 1) == sequence)
            answer = (reply & 1u) ? CommandAnswer::Ok : CommandAnswer::Refused;
        else if (!processEventsFor(self, kTransferPollMs))
            return false;
    }
    return answer == CommandAnswer::Ok;
}

bool Protocol_Glowmark2::transferCardFile(const QByteArray &path, const QByteArray &bytes)
{
    if (!sendCommandWithTimeout(QByteArrayLiteral("upbin ") + path + '\n', true)) {
        reportCardError(QStringLiteral("KF: Upload failed"));
        return false;
    }
    QByteArray data = bytes.toHex();
    data.append(kEndOfFile);
    const QPointer<Protocol_Glowmark2> self(this);
    if (!sendConfirmed(data)) {
        if (self)
            reportCardError(QStringLiteral("Upload failed"));
        return false;
    }
    for (int waited = 0; waited < cardWriteSettleMs; waited += kTransferPollMs) {
        if (!processEventsFor(self, kTransferPollMs))
            return false;
    }
    // A bare line end: the card's prompt comes back. The worker is busy until it has, and a
    // command left meanwhile would be refused.
    if (SendCommand(QByteArray(), false))
        return waitForWorkerFree();
    return true;
}

bool Protocol_Glowmark2::waitForWorkerFree()
{
    const QPointer<Protocol_Glowmark2> self(this);
    Protocol_GCode_Thread *worker = workerThread;
    if (!worker)
        return true;
    QElapsedTimer waited;
    waited.start();
    const int bound = int(worker->stallBoundMs) + kTransferPollMs;
    while (IsConnected() && (requestPending || !ready || worker->busy) && waited.elapsed() < bound) {
        if (!processEventsFor(self, kTransferPollMs / 10))
            return false;
    }
    return true;
}

bool Protocol_Glowmark2::uploadCardFile(const QString &name, const QByteArray &bytes)
{
    Protocol_GCode_Thread *worker = workerThread;
    if (!worker) {
        reportCardError(QStringLiteral("KF: Upload failed"));
        return false;
    }
    PollingSuppressed quiet(worker);
    return transferCardFile(cardFolder() + name.toLocal8Bit(), bytes);
}

// ---- The focus offset --------------------------------------------------------------------

bool Protocol_Glowmark2::readFocusData(float &out)
{
    out = 0.0f;
    DeviceDefinition *definition = device();
    if (!focusDataPending) {
        float stored = 0.0f;
        if (definition && definition->getFloat(kCalibrationZOffset, stored))
            out = stored;
        return true;
    }
    if (!IsConnected() || IsBusy())
        return false;
    QByteArray text;
    if (!readCardFile(focusDataFile(), text) || text.isEmpty())
        return false;
    // A file that does not parse holds no offset.
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    if (!object.contains(kCalibrationZOffset))
        return false;
    const QJsonValue value = object.value(kCalibrationZOffset);
    out = value.isDouble() ? float(value.toDouble()) : 0.0f;
    if (definition) {
        definition->setFloat(kCalibrationZOffset, out);
        focusDataPending = false;
    }
    return true;
}

bool Protocol_Glowmark2::writeFocusData(float value)
{
    if (DeviceDefinition *definition = device()) {
        definition->setFloat(kCalibrationZOffset, value);
        focusDataPending = false;
    }
    QJsonObject object;
    object.insert(kCalibrationZOffset, double(value));
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    SendCommand(QByteArray(), false);
    return uploadCardFile(focusDataFile(), text);
}

// ---- The lens data -----------------------------------------------------------------------

const QStringList &Protocol_Glowmark2::lensDataKeys()
{
    static const QStringList keys = {
        QStringLiteral("isHeadCamera"),       QStringLiteral("cameraHeadZStart"),
        QStringLiteral("cameraIsFisheye"),    QStringLiteral("cameraSizeX"),
        QStringLiteral("cameraSizeY"),        QStringLiteral("cameraMatrix"),
        QStringLiteral("distortionMatrix"),   QStringLiteral("inversePerspective"),
        QStringLiteral("backgroundAdjust"),   QStringLiteral("mapScale"),
        QStringLiteral("cameraScale"),        QStringLiteral("cameraOffsetX"),
        QStringLiteral("cameraOffsetY"),      QStringLiteral("cameraResolutionX"),
        QStringLiteral("cameraResolutionY"),
    };
    return keys;
}

bool Protocol_Glowmark2::hasLensDataForm(const QString &key, const QJsonValue &value)
{
    if (key == QLatin1String("isHeadCamera") || key == QLatin1String("cameraIsFisheye"))
        return value.isBool();
    if (key == QLatin1String("cameraMatrix") || key == QLatin1String("inversePerspective"))
        return numberArray(value, kMatrixTerms, kMatrixTerms);
    if (key == QLatin1String("backgroundAdjust"))
        return numberArray(value, kBackgroundTerms, kBackgroundTerms);
    if (key == QLatin1String("distortionMatrix"))
        return numberArray(value, kMinDistortionTerms, kMaxDistortionTerms);
    return lensDataKeys().contains(key) && value.isDouble();
}

bool Protocol_Glowmark2::readLensData()
{
    qDebug() << "attempting restore from card";
    DeviceDefinition *definition = device();
    if (!definition || !IsConnected() || IsBusy())
        return false;
    QByteArray text;
    if (!readCardFile(lensDataFile(), text) || text.isEmpty())
        return false;
    // A reply cut off by the read's time limit, or a garbled file, restores nothing.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning().noquote() << "Glowmark: the lens data on the card is not a JSON object:"
                             << error.errorString() << "at" << error.offset;
        return false;
    }
    const QJsonObject object = document.object();
    for (const QString &key : lensDataKeys()) {
        if (!object.contains(key))
            continue;
        const QJsonValue value = object.value(key);
        if (!hasLensDataForm(key, value)) {
            qWarning().noquote() << "Glowmark: lens data" << key << "on the card has the wrong form; kept"
                                 << "the device's own";
            continue;
        }
        definition->Settings.insert(key, value);
    }
    qDebug() << "-- Success!";
    return true;
}

bool Protocol_Glowmark2::writeLensData()
{
    qDebug() << "attempting write to card";
    if (!IsConnected() || IsBusy())
        return false;
    QJsonObject object;
    if (const DeviceDefinition *definition = device()) {
        for (const QString &key : lensDataKeys()) {
            if (definition->Settings.contains(key))
                object.insert(key, definition->Settings.value(key));
        }
    }
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    SendCommand(QByteArray(), false);
    if (!uploadCardFile(lensDataFile(), text))
        return false;
    qDebug() << "-- Success!";
    return true;
}

// ---- Firmware ----------------------------------------------------------------------------

bool Protocol_Glowmark2::updateFirmware(const QByteArray &firmware, const QByteArray &onBoot,
                                        const QByteArray &config)
{
    // An empty file renamed to the firmware the controller boots would leave it without one.
    if (firmware.isEmpty()) {
        reportCardError(QStringLiteral("KF: The firmware file is empty; nothing was sent"));
        return false;
    }
    Protocol_GCode_Thread *worker = workerThread;
    if (!worker) {
        reportCardError(QStringLiteral("KF: Upload failed"));
        return false;
    }
    PollingSuppressed quiet(worker);
    if (messageCallback)
        messageCallback->ProtocolMessage(kFirmwareUpdateStart, ProtocolMsgCallback::kLevelError);

    if (!transferCardFile(QByteArrayLiteral("/sd/firmware.drk"), firmware))
        return false;
    const bool sendOnBoot = !onBoot.isEmpty();
    if (sendOnBoot && !transferCardFile(QByteArrayLiteral("/sd/on_boot.temp"), onBoot))
        return false;
    const bool sendConfig = !config.isEmpty();
    if (sendConfig && !transferCardFile(QByteArrayLiteral("/sd/config.temp"), config))
        return false;

    if (sendConfig) {
        if (!cardCommand(QByteArrayLiteral("rm /sd/config")))
            reportCardError(QStringLiteral("delete of existing config file failed"));
        if (!cardCommand(QByteArrayLiteral("mv /sd/config.temp /sd/config"))) {
            reportCardError(QStringLiteral("Rename/move of config file failed"));
            return false;
        }
    }
    if (sendOnBoot) {
        if (!cardCommand(QByteArrayLiteral("rm /sd/on_boot.gcode")))
            reportCardError(QStringLiteral("delete of existing calibrate file failed"));
        if (!cardCommand(QByteArrayLiteral("mv /sd/on_boot.temp /sd/on_boot.gcode"))) {
            reportCardError(QStringLiteral("Rename/move of calibrate file failed"));
            return false;
        }
    }
    if (!cardCommand(QByteArrayLiteral("mv /sd/firmware.drk /sd/firmware.bin"))) {
        reportCardError(QStringLiteral("Rename/move of firmware failed"));
        return false;
    }
    // The controller restarts on it: no answer is waited for.
    if (!SendCommand(QByteArrayLiteral("reset"), false)) {
        reportCardError(QStringLiteral("Reset command failed"));
        return false;
    }
    if (messageCallback)
        messageCallback->ProtocolMessage(QStringLiteral("Firmware update successful"),
                                         ProtocolMsgCallback::kLevelError);
    return true;
}
