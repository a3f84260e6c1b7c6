/*
 * Keeps the list of network cameras and describes the HTTP requests that read them. Cameras come
 * from multicast announcements, from a periodic check for one fixed camera, or from direct calls,
 * and all pass through AddCamera, which pairs a device with a worker. The worker is given a first
 * request whose reply fills in its modes and one frame generator per mode; those generators then
 * supply the requests that fetch pictures. Changes to the list end in UpdateDeviceList, which
 * emits the names.
 */
#include "vision/HTTPVisionDeviceSource.h"

#include "core/ProgramPorts.h"
#include "vision/VisionDevice.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

namespace {

constexpr const char *kAnnouncedPrefix = "KFUDP:";
constexpr const char *kFixedId = "KFHTTP:wecreat";
constexpr const char *kFixedName = "WeCreat Camera";
constexpr const char *kCameraPort = ":8001";
constexpr const char *kFixedPhotoPath = ":8080/camera/take_photo";

} // namespace

HTTPVisionDeviceSource::HTTPVisionDeviceSource(QObject *parent) : VisionDeviceSource(parent)
{
    connect(&checkTimer, &QTimer::timeout, this, &HTTPVisionDeviceSource::CheckFixedCamera);
    UpdateDeviceList();
}

HTTPVisionDeviceSource::~HTTPVisionDeviceSource()
{
    // Devices first (they reach their workers), then the workers.
    QList<HTTPVisionWorker *> workers;
    // The worker pointers are gathered while the devices still exist, since they cannot be read
    // from a deleted device.
    for (VisionDevice *device : devices) {
        if (auto *w = qobject_cast<HTTPVisionWorker *>(device->worker))
            workers.append(w);
    }
    qDeleteAll(devices);
    devices.clear();
    qDeleteAll(workers);
}

int HTTPVisionDeviceSource::paceMs(float rate)
{
    // A rate of 2 gives 500 ms, 0.5 gives 2000 and 3 gives 333. The rate must be above zero, as an
    // infinite quotient has no int value.
    return int(1000.0 / double(rate));
}

bool HTTPVisionDeviceSource::qualifiesForDiscovery(const QNetworkInterface &iface)
{
    const auto flags = iface.flags();
    return flags.testFlag(QNetworkInterface::IsRunning) && !flags.testFlag(QNetworkInterface::IsLoopBack) &&
           flags.testFlag(QNetworkInterface::CanMulticast) && iface.type() == QNetworkInterface::Ethernet;
}

void HTTPVisionDeviceSource::StartDiscovery()
{
    const QHostAddress group{QString::fromLatin1(kDiscoveryGroup)};
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        if (!qualifiesForDiscovery(iface))
            continue;
        // Each qualifying interface gets its own socket, so that the group is joined on that
        // interface and not just on the system's default one.
        auto *socket = new QUdpSocket(this);
        if (!socket->bind(QHostAddress::AnyIPv4, programPorts().cameraDiscovery)) {
            qWarning().noquote() << "CamCap: Failed to bind multicast socket";
            delete socket;
            continue;
        }
        if (socket->joinMulticastGroup(group, iface)) {
            qInfo().noquote() << "CamCap: listener added to" << iface.name();
            // ReadAnnouncements polls the sockets in this list, so one that failed to join is not
            // read.
            sockets.append(socket);
        } else {
            qWarning().noquote() << "CamCap: Multicast join failed";
        }
    }
    // The unique connection keeps a repeated start from calling ReadAnnouncements twice per tick.
    connect(&pollTimer, &QTimer::timeout, this, &HTTPVisionDeviceSource::ReadAnnouncements, Qt::UniqueConnection);
    pollTimer.setTimerType(Qt::CoarseTimer);
    pollTimer.start(kPollIntervalMs);
}

void HTTPVisionDeviceSource::ReadAnnouncements()
{
    for (QUdpSocket *socket : sockets) {
        // Empties the socket on each tick. The datagram is taken off the queue before it is
        // tested, so an empty one cannot hold up the loop.
        while (socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket->receiveDatagram(socket->pendingDatagramSize());
            if (datagram.data().isEmpty())
                continue;
            // The camera's address is the sender's; the payload is not parsed and only has to be
            // non-empty.
            const QString host = datagram.senderAddress().toString();
            const QString id = QLatin1String(kAnnouncedPrefix) + host;
            // Cameras repeat their announcements and may be heard on several interfaces; the id,
            // built from the host, lets the first one through. value() gives false for an unknown
            // id without inserting it.
            if (announced.value(id))
                continue;
            CreateKFIPCamera(id, QStringLiteral("KF IP Camera @ ") + host,
                             QStringLiteral("http://") + host + QLatin1String(kCameraPort), kAnnouncedRate);
            announced[id] = true;
        }
    }
}

void HTTPVisionDeviceSource::CheckFixedCamera()
{
    // Until both addresses are set (and are IPv4 addresses) the camera is off: none is made,
    // and one shown before is hidden.
    const QHostAddress machine(fixedMachineAddress);
    const QHostAddress local(fixedLocalAddress);
    const bool configured = machine.protocol() == QAbstractSocket::IPv4Protocol &&
                            local.protocol() == QAbstractSocket::IPv4Protocol;
    bool onNetwork = false;
    if (configured) {
        for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
            for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
                // Tolerant conversion also matches an IPv4 address reported in its IPv6-mapped
                // form.
                if (entry.ip().isEqual(local, QHostAddress::TolerantConversion))
                    onNetwork = true;
            }
        }
    }
    if (VisionDevice *device = deviceById(QLatin1String(kFixedId))) {
        // The cast relies on AddCamera, which gives its devices no other kind of worker.
        auto *worker = static_cast<HTTPVisionWorker *>(device->worker);
        // Acts only when the state has changed, so a check that finds nothing new emits no list.
        if (onNetwork && !worker->present) {
            worker->present = true;
            UpdateDeviceList();
        } else if (!onNetwork && worker->present) {
            // The device is stopped while it still counts as present, before the list is sent out
            // again.
            device->Stop(nullptr);
            worker->present = false;
            UpdateDeviceList();
        }
        return;
    }
    // The machine's address goes into the photo URL here, when the camera is first made; later
    // checks take the branch above and leave the URL alone.
    if (onNetwork)
        CreateHTTPCamera(QLatin1String(kFixedId), QLatin1String(kFixedName),
                         QStringLiteral("http://") + machine.toString() + QLatin1String(kFixedPhotoPath),
                         QStringLiteral("PNG"), kFixedRate);
}

HTTPVisionWorker::Generator HTTPVisionDeviceSource::CreateFrameGenerator(int delay, const QString &url, int deviceMode)
{
    // Everything is captured by value because the generator outlives this call. The reply handler
    // keeps a plain pointer to the worker, which must therefore still exist when the reply
    // arrives.
    return [delay, url, deviceMode](HTTPVisionWorker *worker) {
        HTTPVisionWorker::HTTPRequest r;
        r.delay = delay;
        r.url = url;
        r.mode = deviceMode;
        r.handler = [worker](QByteArray body) {
            QImage image;
            // A reply that does not decode as an image is dropped and no frame is reported for it.
            if (image.loadFromData(body))
                worker->frameChanged(image);
        };
        return r;
    };
}

void HTTPVisionDeviceSource::CreateHTTPCamera(const QString &id, const QString &name, const QString &url,
                                              const QString &format, float rate)
{
    const int delay = paceMs(rate);
    // The picture's size is not known in advance, so the first request fetches one picture and
    // takes the single mode's size from it. That picture is used for measuring and is not passed
    // on as a frame.
    auto first = [delay, url, format, rate](HTTPVisionWorker *worker) {
        HTTPVisionWorker::HTTPRequest r;
        r.url = url;
        r.handler = [worker, delay, url, format, rate](QByteArray body) {
            QImage image;
            if (!image.loadFromData(body)) {
                // No picture: the camera starts with no modes; a later stop and start asks again.
                worker->startWithoutModes(worker->currentFailed());
                return;
            }
            // The generator's key and the mode's index must be the same number, here 0, and both
            // are in place before the worker starts.
            worker->generators[0] = CreateFrameGenerator(delay, url, 0);
            worker->modes.addMode(0, image.size(), format, rate, true);
            worker->startWithModes();
        };
        return r;
    };
    AddCamera(id, name, first);
}

void HTTPVisionDeviceSource::CreateKFIPCamera(const QString &id, const QString &name, const QString &baseUrl,
                                              float rate)
{
    const int delay = paceMs(rate);
    auto first = [delay, baseUrl, rate](HTTPVisionWorker *worker) {
        HTTPVisionWorker::HTTPRequest r;
        r.url = baseUrl + QStringLiteral("/config");
        r.handler = [worker, delay, baseUrl, rate](QByteArray body) {
            const QJsonObject top = QJsonDocument::fromJson(body).object();
            // A body that is not JSON parses to an empty object, so a failed request and an
            // unusable reply both end up here.
            if (!top.contains(QStringLiteral("Stream"))) {
                worker->startWithoutModes(worker->currentFailed());
                return;
            }
            const QJsonObject streams = top.value(QStringLiteral("Stream")).toObject();
            // Counts accepted streams only, so skipped entries leave no gaps in the mode indexes.
            // QJsonObject returns its keys sorted, which fixes the numbering for a given set of
            // streams.
            int i = 0;
            for (const QString &key : streams.keys()) {
                const QJsonObject resolution =
                    streams.value(key).toObject().value(QStringLiteral("resolution")).toObject();
                if (resolution.isEmpty() || !resolution.value(QStringLiteral("value")).isString())
                    continue;
                const QString text = resolution.value(QStringLiteral("value")).toString();
                qDebug().noquote() << text;
                // The text is expected as in "1920x1080@25", which gives 1920 by 1080. Without an
                // "@" the size text is empty, does not split into two parts, and the stream is
                // skipped. What follows the "@" is not used; the mode gets the caller's rate.
                const int at = text.indexOf(QLatin1Char('@'));
                const QString sizeText = at < 0 ? QString() : text.left(at);
                const QStringList parts = sizeText.split(QLatin1Char('x'));
                if (parts.size() != 2)
                    continue;
                const QSize size(parts[0].toInt(nullptr, 10), parts[1].toInt(nullptr, 10));
                worker->generators[i] = CreateFrameGenerator(delay, baseUrl + QStringLiteral("/streamJpg/") + key, i);
                worker->modes.addMode(i, size, QStringLiteral("JPG"), rate, true);
                ++i;
            }
            worker->startWithModes();
        };
        return r;
    };
    AddCamera(id, name, first);
}

void HTTPVisionDeviceSource::AddCamera(const QString &id, const QString &name, HTTPVisionWorker::Generator first)
{
    // A known id reuses its device and worker: the worker is marked present again if need be, and
    // the new name and generator are ignored.
    if (VisionDevice *device = deviceById(id)) {
        auto *worker = static_cast<HTTPVisionWorker *>(device->worker);
        if (!worker->present) {
            worker->present = true;
            UpdateDeviceList();
        }
        return;
    }
    // The worker is handed no parent, which is why the destructor deletes it explicitly.
    auto *worker = new HTTPVisionWorker(id, name, std::move(first));
    auto *device = new VisionDevice(this);
    device->thread = nullptr;
    device->id = id;
    device->name = name;
    device->worker = worker;
    devices.append(device);
    UpdateDeviceList();
}

void HTTPVisionDeviceSource::UpdateDeviceList()
{
    // Rebuilt in the order of the devices, so a position in the names is the same position in the
    // device list.
    names.clear();
    for (VisionDevice *device : devices)
        names.append(device->name);
    emit deviceList(this, names, -1);
}
