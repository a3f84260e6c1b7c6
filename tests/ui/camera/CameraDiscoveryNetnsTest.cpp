// Camera discovery on a wired link of its own: two network namespaces joined by a veth pair,
// the camera service listening in one, announcements sent by multicast from the other. The
// test runs itself again inside the listening namespace (ip netns exec) on a port of its own,
// never the cameras' 31330. Skipped, saying why, where it is not root or namespaces cannot be
// made.
#include "core/AppGlobals.h"
#include "core/ProgramPorts.h"
#include "support/LogCapture.h"
#include "support/ScriptedCaptureBackend.h"
#include "ui/camera/CameraCap.h"
#include "ui/prefs/AppPrefs.h"
#include "vision/HTTPVisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

#include <unistd.h>

#include <iostream>

namespace {

using testsupport::LogCapture;

const char *const kChildVariable = "KF_DISCOVERY_NETNS_CHILD";
constexpr int kWaitMs = 10000;
// Three polls of the source (500 ms each): long enough for a datagram to have been read.
constexpr int kSettleMs = 1600;

// The sender's two addresses: one announces, the other sends only empty datagrams.
const char *const kCameraHost = "10.77.31.1";
const char *const kEmptyHost = "10.77.31.3";
const char *const kListenerAddress = "10.77.31.2/24";

struct Names
{
    QString sender;   // namespace of the sending end
    QString listener; // namespace of the listening end
    QString senderLink;
    QString listenerLink;
};

Names namesFor(qint64 pid)
{
    const QString id = QString::number(pid);
    return {QStringLiteral("kfcam-") + id + QStringLiteral("-tx"), QStringLiteral("kfcam-") + id + QStringLiteral("-rx"),
            QStringLiteral("kfc") + id + QLatin1Char('t'), QStringLiteral("kfc") + id + QLatin1Char('r')};
}

// Runs `ip` with these arguments; the output on failure.
bool ip(const QStringList &args, QString *error = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ip"), args);
    const bool ok = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && error)
        *error = QStringLiteral("ip ") + args.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                 QString::fromLocal8Bit(p.readAll()).trimmed();
    return ok;
}

// The two namespaces and the link between them, removed again when it goes.
class Link
{
public:
    explicit Link(const Names &names) : n(names) {}
    ~Link()
    {
        // Deleting a namespace takes its end of the veth pair, and so the pair, with it.
        ip({QStringLiteral("netns"), QStringLiteral("del"), n.sender});
        ip({QStringLiteral("netns"), QStringLiteral("del"), n.listener});
    }

    bool make(QString *error)
    {
        const QString up = QStringLiteral("up");
        return ip({QStringLiteral("netns"), QStringLiteral("add"), n.sender}, error) &&
               ip({QStringLiteral("netns"), QStringLiteral("add"), n.listener}, error) &&
               ip({QStringLiteral("link"), QStringLiteral("add"), n.senderLink, QStringLiteral("netns"), n.sender,
                   QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"),
                   n.listenerLink, QStringLiteral("netns"), n.listener},
                  error) &&
               ip({QStringLiteral("-n"), n.sender, QStringLiteral("addr"), QStringLiteral("add"),
                   QLatin1String(kCameraHost) + QStringLiteral("/24"), QStringLiteral("dev"), n.senderLink},
                  error) &&
               ip({QStringLiteral("-n"), n.sender, QStringLiteral("addr"), QStringLiteral("add"),
                   QLatin1String(kEmptyHost) + QStringLiteral("/24"), QStringLiteral("dev"), n.senderLink},
                  error) &&
               ip({QStringLiteral("-n"), n.listener, QStringLiteral("addr"), QStringLiteral("add"),
                   QLatin1String(kListenerAddress), QStringLiteral("dev"), n.listenerLink},
                  error) &&
               ip({QStringLiteral("-n"), n.sender, QStringLiteral("link"), QStringLiteral("set"), n.senderLink, up},
                  error) &&
               // The tests' main takes its loopback ports there too.
               ip({QStringLiteral("-n"), n.listener, QStringLiteral("link"), QStringLiteral("set"),
                   QStringLiteral("lo"), up},
                  error) &&
               ip({QStringLiteral("-n"), n.listener, QStringLiteral("link"), QStringLiteral("set"), n.listenerLink,
                   up},
                  error);
    }

    // The kernel marks a new link running a moment after both ends are up; until then it does
    // not qualify for discovery.
    bool waitUntilRunning(QString *error)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000) {
            QProcess p;
            p.start(QStringLiteral("ip"), {QStringLiteral("-n"), n.listener, QStringLiteral("-o"), QStringLiteral("link"),
                                           QStringLiteral("show"), QStringLiteral("dev"), n.listenerLink});
            if (p.waitForFinished(10000) && p.readAllStandardOutput().contains(" state UP "))
                return true;
            QThread::msleep(50);
        }
        *error = n.listenerLink + QStringLiteral(" did not come up within 5 s");
        return false;
    }

private:
    Names n;
};

// Sends datagrams to the discovery group from the sending namespace: each entry is the
// sender's address and the payload (possibly empty).
bool announce(const QString &senderNamespace, quint16 port, const QList<QPair<QString, QByteArray>> &datagrams)
{
    static const char *const script = R"(
import socket, sys
port = int(sys.argv[1])
for pair in sys.argv[2:]:
    source, payload = pair.split('=', 1)
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((source, 0))
    s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(source))
    s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 1)
    s.sendto(bytes.fromhex(payload), ('239.116.112.116', port))
    s.close()
)";
    QStringList args{QStringLiteral("netns"), QStringLiteral("exec"), senderNamespace, QStringLiteral(KF_PYTHON3),
                     QStringLiteral("-c"), QString::fromLatin1(script), QString::number(port)};
    for (const auto &d : datagrams)
        args << d.first + QLatin1Char('=') + QString::fromLatin1(d.second.toHex());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ip"), args);
    const bool ok = p.waitForFinished(10000) && p.exitCode() == 0;
    if (!ok)
        std::cout << "sending failed: " << p.readAll().toStdString() << std::endl;
    return ok;
}

int timesListed(const CameraCap &cap, const QString &name)
{
    return int(cap.networkSource->names.count(name));
}

bool shown(CameraCap &cap, const QString &id)
{
    cap.RefreshCameraList();
    for (const auto &camera : cap.cameras) {
        if (camera.second == id)
            return true;
    }
    return false;
}

TEST(CameraDiscoveryNetns, AnnouncementsFromTheOtherEndOfTheLinkShowEachHostOnce)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "runs inside its own network namespace (CameraDiscoveryNetnsRun)";
    const QString sender = qEnvironmentVariable("KF_DISCOVERY_NETNS_SENDER");
    const QString link = qEnvironmentVariable("KF_DISCOVERY_NETNS_LINK");
    const quint16 port = quint16(qEnvironmentVariableIntValue("KF_DISCOVERY_NETNS_PORT"));
    ASSERT_NE(port, 0);
    ASSERT_NE(port, kDefaultCameraDiscoveryPort);
    ProgramPorts ports = programPorts();
    ports.cameraDiscovery = port;
    setProgramPorts(ports);

    AppPrefs prefs;
    AppPrefs *previousPrefs = appGlobals.prefs;
    appGlobals.prefs = &prefs;
    ScriptedCaptureBackend backend;
    ScopedCaptureBackend scope{&backend};
    LogCapture logs;
    CameraCap cap;
    cap.InitSources();
    ASSERT_NE(cap.networkSource, nullptr);
    // Only the veth qualifies: the namespace's loopback, up, never does.
    EXPECT_TRUE(logs.contains(QStringLiteral("CamCap: listener added to ") + link)) << logs.messages().join('\n').toStdString();
    QStringList seen;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces())
        seen << iface.name() + QStringLiteral(" type ") + QString::number(int(iface.type())) + QStringLiteral(" flags ") +
                    QString::number(int(iface.flags()));
    ASSERT_EQ(cap.networkSource->sockets.size(), 1) << seen.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(cap.networkSource->sockets[0]->localPort(), port);

    const QString cameraHost = QLatin1String(kCameraHost);
    const QString cameraId = QStringLiteral("KFUDP:") + cameraHost;
    const QString cameraName = QStringLiteral("KF IP Camera @ ") + cameraHost;
    const QString emptyHost = QLatin1String(kEmptyHost);

    // Empty datagrams from one address, announcements from the other, twice over.
    ASSERT_TRUE(announce(sender, port,
                         {{emptyHost, QByteArray()}, {cameraHost, QByteArrayLiteral("KF")},
                          {emptyHost, QByteArray()}, {cameraHost, QByteArrayLiteral("KF")}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(cap, cameraId); }, kWaitMs));
    QTest::qWait(kSettleMs);
    EXPECT_EQ(timesListed(cap, cameraName), 1);
    EXPECT_EQ(cap.networkSource->devices.size(), 1) << "an empty datagram made a camera";
    EXPECT_EQ(cap.networkSource->deviceById(QStringLiteral("KFUDP:") + emptyHost), nullptr);
    EXPECT_FALSE(cap.networkSource->sockets[0]->hasPendingDatagrams());

    // Hidden by the driver, announcements do not bring it back; added again, it keeps its name.
    cap.RemoveNetworkCamera(cameraHost);
    EXPECT_FALSE(shown(cap, cameraId));
    ASSERT_TRUE(announce(sender, port, {{cameraHost, QByteArrayLiteral("KF")}}));
    QTest::qWait(kSettleMs);
    EXPECT_FALSE(cap.networkSource->sockets[0]->hasPendingDatagrams()) << "the announcement was not read";
    EXPECT_FALSE(shown(cap, cameraId)) << "an announcement showed a hidden camera";
    cap.AddNetworkCamera(QStringLiteral("Glowmark"), cameraHost);
    ASSERT_TRUE(shown(cap, cameraId));
    EXPECT_EQ(cap.cameras.last(), qMakePair(cameraName, cameraId));
    EXPECT_EQ(timesListed(cap, cameraName), 1);

    cap.ClearSources();
    appGlobals.prefs = previousPrefs;
}

TEST(CameraDiscoveryNetnsRun, InANamespaceOfItsOwn)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "already the run inside the namespace";
    if (geteuid() != 0)
        GTEST_SKIP() << "network namespaces need root; not run";
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
        GTEST_SKIP() << "the ip command (iproute2) is not installed";
    const Names names = namesFor(QCoreApplication::applicationPid());
    Link link(names);
    QString error;
    if (!link.make(&error))
        GTEST_SKIP() << "network namespaces are not allowed here: " << error.toStdString();
    ASSERT_TRUE(link.waitUntilRunning(&error)) << error.toStdString();

    // A port of the system's choosing; the listening namespace has its own ports, so any port
    // but the cameras' own serves.
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::AnyIPv4, 0));
    const quint16 port = probe.localPort();
    probe.close();

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("KF_DISCOVERY_NETNS_SENDER"), names.sender);
    env.insert(QStringLiteral("KF_DISCOVERY_NETNS_LINK"), names.listenerLink);
    env.insert(QStringLiteral("KF_DISCOVERY_NETNS_PORT"), QString::number(port));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), names.listener,
                                       QCoreApplication::applicationFilePath(),
                                       QStringLiteral("--gtest_filter=CameraDiscoveryNetns.*")});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the run inside the namespace did not end";
    const QByteArray output = child.readAll();
    std::cout << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << "see the output of the run inside the namespace above";
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << "the run inside the namespace ran no test";
}

} // namespace
