/*
 * Drives the laser device over HTTP: two timers poll its status and job progress, and the other
 * methods each send one command or query. Replies are read as soon as the connection returns them,
 * so the code relies on requests being finished by then. Results go into members, and for
 * position, pause, resume, stop and deletion a reply object is cleared before the request and set
 * after the results are stored. Without a connection nothing is sent, and whatever result a method
 * records is that of a failure.
 */
#include "laser/device_protocols/ProtocolCubiioWorker.h"

#include "laser/connections/Connection_HTTP_Sync.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtDebug>

namespace {

using Query = QMap<QByteArray, QByteArray>;

constexpr int kSpeedPowerDecimals = 1;
constexpr int kCoordinateDecimals = 2;
constexpr int kListingEmptyCode = 0; // "msgCode" of a listing without files

// A reply that is not a JSON object reads as an empty one: its booleans false, its numbers 0.
QJsonObject replyObject(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// Fixed notation with a decimal point whatever the locale, so 12.5 with two decimals is written
// "12.50".
QByteArray fixed(float value, int decimals)
{
    return QByteArray::number(double(value), 'f', decimals);
}

// The run parameters of every job: as stored, at its own speed and power, once.
Query runQuery(const QByteArray &filename)
{
    return {{"dz", "0"},       {"height", "0"}, {"name", filename}, {"offset_x", "0"},
            {"offset_y", "0"}, {"ref_x", "0"},  {"ref_y", "0"},     {"repeat", "1"},
            {"rotate", "0"},   {"rp", "100"},   {"rs", "100"},      {"scale", "1"}};
}

QByteArray errorName(QNetworkReply::NetworkError error)
{
    return QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
}

// The root element must be "ul"; any other page is refused. Once the root is seen the list counts
// as valid even if the body breaks off later: "<ul><li>a</li><li>b" yields just "a".
bool readXmlList(const QByteArray &body, QList<ProtocolCubiioWorker::FileEntry> &files)
{
    QXmlStreamReader xml(body);
    bool first = true;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (first) {
            first = false;
            if (xml.name() != QLatin1String("ul"))
                return false;
            continue;
        }
        if (xml.name() != QLatin1String("li"))
            continue;
        // Text inside child elements counts as part of the name, so an entry that wraps its name
        // in a link is read too. The call also moves the reader past the end of the item.
        const QByteArray name = xml.readElementText(QXmlStreamReader::IncludeChildElements).toUtf8();
        // A name the body broke off in is no file's name.
        if (!name.isEmpty() && !xml.hasError())
            files.append({name, QByteArray()});
    }
    return !first;
}

bool readJsonList(const QByteArray &body, QList<ProtocolCubiioWorker::FileEntry> &files)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return false;
    const QJsonObject object = document.object();
    if (!object.contains(QLatin1String("value"))) {
        const QJsonValue code = object.value(QLatin1String("msgCode"));
        return code.isDouble() && code.toDouble() == kListingEmptyCode;
    }
    const QJsonArray names = object.value(QLatin1String("value")).toArray();
    // An entry that is no name is passed over: an empty name asked for deletion could
    // read as no name at all.
    for (const QJsonValue &name : names) {
        if (name.isString() && !name.toString().isEmpty())
            files.append({name.toString().toUtf8(), QByteArray()});
    }
    return true;
}

} // namespace

// The timers are children of the worker, so they are deleted with it and follow it if it is moved
// to another thread. Polling starts here, before any command is given.
ProtocolCubiioWorker::ProtocolCubiioWorker()
    : statusTimer(new QTimer(this))
    , progressTimer(new QTimer(this))
{
    statusTimer->setInterval(kStatusIntervalMs);
    progressTimer->setInterval(kProgressIntervalMs);
    connect(statusTimer, &QTimer::timeout, this, &ProtocolCubiioWorker::fetchStatus);
    connect(progressTimer, &QTimer::timeout, this, &ProtocolCubiioWorker::fetchProgress);
    statusTimer->start();
    progressTimer->start();
    qDebug().noquote() << "Worker constructor";
}

ProtocolCubiioWorker::~ProtocolCubiioWorker()
{
    qDebug().noquote() << "Worker destructor";
    statusTimer->stop();
    progressTimer->stop();
}

QNetworkReply *ProtocolCubiioWorker::get(const QByteArray &path)
{
    return connection ? connection->get(path) : nullptr;
}

// Judges the HTTP exchange only, and accepts a null reply as a failure. The device's own verdict
// is the "success" field of the body, which callers that need it read separately.
bool ProtocolCubiioWorker::replySucceeded(QNetworkReply *reply)
{
    return reply && reply->error() == QNetworkReply::NoError;
}

void ProtocolCubiioWorker::fetchStatus()
{
    // A tick that arrives during shutdown sends no request and leaves the last known flags as they
    // are.
    if (shuttingDown) {
        qDebug().noquote() << "Fetch Status but shutting down";
        return;
    }
    QNetworkReply *reply = get("status");
    if (!replySucceeded(reply)) {
        qDebug().noquote() << "Got an error"
                           << (reply ? errorName(reply->error()) : QByteArray("no connection"));
        // All four flags drop together, so a lost device does not go on looking ready, busy or
        // paused.
        connected = false;
        ready = false;
        busy = false;
        paused = false;
        return;
    }
    const QJsonObject answer = replyObject(reply->readAll());
    const QJsonObject value = answer.value(QLatin1String("value")).toObject();
    // An answer that arrives but lacks a true "success" also counts as not connected. Fields
    // missing from the body read as false.
    connected = answer.value(QLatin1String("success")).toBool();
    ready = value.value(QLatin1String("isReady")).toBool();
    busy = value.value(QLatin1String("isBusy")).toBool();
    paused = value.value(QLatin1String("isPause")).toBool();
}

void ProtocolCubiioWorker::fetchProgress()
{
    if (shuttingDown) {
        qDebug().noquote() << "Fetch Progress but shutting down";
        return;
    }
    QNetworkReply *reply = get("progress");
    if (!replySucceeded(reply)) {
        // The value -1 stands for no known running job, which keeps that case apart from a job
        // whose progress is 0.
        progress = -1.0f;
        return;
    }
    const QJsonObject answer = replyObject(reply->readAll());
    const QJsonObject value = answer.value(QLatin1String("value")).toObject();
    if (answer.value(QLatin1String("success")).toBool()
        && value.value(QLatin1String("isWorking")).toBool())
        progress = float(value.value(QLatin1String("progress")).toDouble());
    else
        progress = -1.0f;
}

// The reply object is set on failure too, so nobody waiting on it is left hanging. In that case
// both coordinates are 0 and positionSuccess is false, so check the flag before using them.
void ProtocolCubiioWorker::fetchPosition()
{
    positionReply.clear();
    QNetworkReply *reply = get("pos");
    const QByteArray body = replySucceeded(reply) ? reply->readAll() : QByteArray();
    qDebug().noquote() << "Position" << body;
    const QJsonObject answer = replyObject(body);
    const QJsonObject value = answer.value(QLatin1String("value")).toObject();
    positionX = float(value.value(QLatin1String("x")).toDouble());
    positionY = float(value.value(QLatin1String("y")).toDouble());
    positionSuccess = answer.value(QLatin1String("success")).toBool();
    positionReply.set();
}

void ProtocolCubiioWorker::homeMachine()
{
    get("motor-init");
}

// A move to 10, -5 is sent as x "-10.00" and y "5.00". Speed and power go out with one decimal,
// and no outcome is recorded.
void ProtocolCubiioWorker::move(float mmX, float mmY, float speed, float power, bool fromOrigin)
{
    // The device's axes run the other way; 0 - v keeps a zero from being written "-0.00".
    const Query query{{"p", fixed(power, kSpeedPowerDecimals)},
                      {"s", fixed(speed, kSpeedPowerDecimals)},
                      {"x", fixed(0.0f - mmX, kCoordinateDecimals)},
                      {"y", fixed(0.0f - mmY, kCoordinateDecimals)}};
    // The flag chooses the command alone; the query, with its reversed signs, is the same for
    // both.
    if (connection)
        connection->get(fromOrigin ? QByteArray("motor-moveto") : QByteArray("motor-move"), query);
}

void ProtocolCubiioWorker::pauseMachine()
{
    pauseReply.clear();
    QNetworkReply *reply = get("pause");
    const QByteArray body = replySucceeded(reply) ? reply->readAll() : QByteArray();
    const QJsonObject answer = replyObject(body);
    qDebug().noquote() << "Pause" << QJsonDocument(answer).toJson(QJsonDocument::Compact);
    pauseSuccess = answer.value(QLatin1String("success")).toBool();
    // Set without regard to the reply; the next successful status poll replaces it with the
    // device's own "isPause".
    paused = true;
    pauseReply.set();
}

void ProtocolCubiioWorker::resumeMachine()
{
    resumeReply.clear();
    QNetworkReply *reply = get("resume");
    const QByteArray body = replySucceeded(reply) ? reply->readAll() : QByteArray();
    const QJsonObject answer = replyObject(body);
    qDebug().noquote() << "Resume" << QJsonDocument(answer).toJson(QJsonDocument::Compact);
    resumeSuccess = answer.value(QLatin1String("success")).toBool();
    paused = false;
    resumeReply.set();
}

// Only stopSuccess is recorded here; busy and paused keep their values until the next status poll.
void ProtocolCubiioWorker::stopMachine()
{
    stopReply.clear();
    QNetworkReply *reply = get("stop");
    const QByteArray body = replySucceeded(reply) ? reply->readAll() : QByteArray();
    const QJsonObject answer = replyObject(body);
    qDebug().noquote() << "Stop" << QJsonDocument(answer).toJson(QJsonDocument::Compact);
    stopSuccess = answer.value(QLatin1String("success")).toBool();
    stopReply.set();
}

// The outcome reflects the HTTP exchange alone, as the body is only logged. No reply object is
// signalled, so uploadOk is the sole result.
void ProtocolCubiioWorker::uploadFile(QByteArray filename, QByteArray &fileData)
{
    QNetworkReply *reply = connection ? connection->uploadFile("upload", filename, fileData) : nullptr;
    uploadOk = replySucceeded(reply);
    qDebug().noquote() << "Upload" << (reply ? reply->readAll() : QByteArray());
    if (!uploadOk)
        qWarning().noquote() << "Cubiio: upload of" << filename << "failed:"
                             << (reply ? errorName(reply->error()) : QByteArray("no connection"));
}

// The request carries just the name and run parameters, not the job data, so the file must already
// be on the device.
void ProtocolCubiioWorker::executeFile(QByteArray filename)
{
    QNetworkReply *reply = connection ? connection->get("g-v", runQuery(filename)) : nullptr;
    executeOk = replySucceeded(reply);
    qDebug().noquote() << "ExecuteLaserFile" << (reply ? reply->readAll() : QByteArray());
    if (!executeOk)
        qWarning().noquote() << "Cubiio: run of" << filename << "failed:"
                             << (reply ? errorName(reply->error()) : QByteArray("no connection"));
}

// Uses the same path as deleteAllFiles and differs only by the "file" parameter, so the name must
// not be empty.
void ProtocolCubiioWorker::deleteFile(QByteArray filename)
{
    deleteReply.clear();
    QNetworkReply *reply =
        connection ? connection->get("delete-uploads", Query{{"file", filename}}) : nullptr;
    qDebug().noquote() << "Deletion" << filename << (reply ? reply->readAll() : QByteArray());
    // A request that never reached the device deleted nothing.
    deleteDone = replySucceeded(reply);
    deleteReply.set();
}

// Shares deleteReply and deleteDone with deleteFile, so a later deletion of either kind overwrites
// this result.
void ProtocolCubiioWorker::deleteAllFiles()
{
    deleteReply.clear();
    QNetworkReply *reply = get("delete-uploads");
    qDebug().noquote() << "Deletion all" << (reply ? reply->readAll() : QByteArray());
    deleteDone = replySucceeded(reply);
    deleteReply.set();
}

void ProtocolCubiioWorker::getFiles(bool)
{
    QNetworkReply *reply = get("list-uploads");
    const QByteArray body = reply ? reply->readAll() : QByteArray();
    qDebug().noquote() << "List Uploads:" << body;
    // With no reply the body is empty, which readFileList refuses, so the old list is emptied and
    // marked invalid instead of being shown as current.
    fileListValid = readFileList(body, fileList);
}

// The first byte picks the format: '<' means markup, anything else is tried as JSON. True with an
// empty list means the device holds no files that could be listed, while false means the answer
// was not a listing.
bool ProtocolCubiioWorker::readFileList(const QByteArray &body, QList<FileEntry> &files)
{
    files.clear();
    const bool valid = body.startsWith('<') ? readXmlList(body, files) : readJsonList(body, files);
    if (!valid)
        files.clear();
    return valid;
}
