#pragma once
// The network cameras: those that announce themselves by multicast on a wired interface, those
// a machine's driver adds through the camera service, and one fixed camera shown while the
// computer holds its network's address. Owned by the source list; GUI thread only. Its devices
// and workers live as long as it does: a hidden camera keeps them for when it is shown again.
#include "vision/HTTPVisionWorker.h"
#include "vision/VisionDeviceSource.h"
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimer>

class QNetworkInterface;
class QThread;
class QUdpSocket;

class HTTPVisionDeviceSource : public VisionDeviceSource
{
    Q_OBJECT

public:
    explicit HTTPVisionDeviceSource(QObject *parent = nullptr);
    ~HTTPVisionDeviceSource() override;

    QString typeName() const override { return QStringLiteral("HTTP"); }
    void enumerateDevices() override { UpdateDeviceList(); }

    void StartDiscovery();
    void ReadAnnouncements();
    void CheckFixedCamera();
    void CreateHTTPCamera(const QString &id, const QString &name, const QString &url, const QString &format,
                          float rate);
    void CreateKFIPCamera(const QString &id, const QString &name, const QString &baseUrl, float rate);
    static HTTPVisionWorker::Generator CreateFrameGenerator(int delay, const QString &url, int deviceMode);
    void AddCamera(const QString &id, const QString &name, HTTPVisionWorker::Generator first);
    void UpdateDeviceList();

    // Whether discovery listens on this interface: running, not a loopback, able to multicast,
    // and wired.
    static bool qualifiesForDiscovery(const QNetworkInterface &iface);
    // The pace before each frame request: 1000 / rate ms, truncated.
    static int paceMs(float rate);

    QThread *thread = nullptr;
    QTimer pollTimer;
    QList<QUdpSocket *> sockets;
    QTimer checkTimer;
    QMap<QString, bool> announced;

    // The fixed camera's two addresses (IPv4), set from the preferences by the camera service;
    // the camera stays off while either is empty or not an IPv4 address.
    QString fixedMachineAddress;
    QString fixedLocalAddress;

    static constexpr const char *kDiscoveryGroup = "239.116.112.116";
    static constexpr int kPollIntervalMs = 500;
    static constexpr int kCheckIntervalMs = 1000;
    static constexpr float kAnnouncedRate = 2.0f;
    static constexpr float kFixedRate = 0.5f;
};
