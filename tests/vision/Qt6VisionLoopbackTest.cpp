// The Qt Multimedia source on a real camera: a v4l2loopback device fed by GStreamer's test
// source. Skips when no loopback device or no gst-launch-1.0 is present (this needs the
// v4l2loopback kernel module, which a container cannot load).

#include "vision/Qt6VisionDeviceSource.h"
#include "vision/Qt6VisionWorker.h"
#include "vision/VisionDevice.h"
#include "vision/VisionMetaTypes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The first /dev/videoN whose driver is v4l2loopback, or empty.
QString loopbackDevice()
{
    const QDir sys(QStringLiteral("/sys/class/video4linux"));
    for (const QString &entry : sys.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString driver = QFile::symLinkTarget(sys.filePath(entry + "/device/driver"));
        QFile name(sys.filePath(entry + "/name"));
        const bool named = name.open(QIODevice::ReadOnly) && name.readAll().toLower().contains("loopback");
        if (driver.contains("v4l2loopback") || named || QFile::exists("/sys/module/v4l2loopback"))
            return QStringLiteral("/dev/") + entry;
    }
    return QString();
}

TEST(Qt6VisionLoopback, ListsStreamsAndLosesARealCamera)
{
    const QString device = loopbackDevice();
    if (device.isEmpty())
        GTEST_SKIP() << "no v4l2loopback /dev/video* device (the module cannot be loaded here)";
    const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (gst.isEmpty())
        GTEST_SKIP() << "gst-launch-1.0 is not installed";
    registerVisionMetaTypes();

    QProcess feeder;
    feeder.start(gst, {"-q", "videotestsrc", "is-live=true", "!", "video/x-raw,format=YUY2,width=640,height=480",
                       "!", "v4l2sink", "device=" + device});
    ASSERT_TRUE(feeder.waitForStarted());

    Qt6VisionDeviceSource source;
    QSignalSpy lists(&source, &VisionDeviceSource::deviceList);
    source.enumerateDevices();
    ASSERT_EQ(lists.count(), 1);
    ASSERT_FALSE(source.devices.isEmpty()) << "the loopback camera is listed";
    VisionDevice *camera = source.devices.first();

    QList<VisionFrame> frames;
    ModeList *modes = nullptr;
    camera->Start([&](ModeList *m) { modes = m; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return modes != nullptr; }, 10000));
    ASSERT_FALSE(modes->modes.empty());
    auto stream = camera->StreamMode(0, 30, 0, 3, 0, [&](VisionFrame f) { frames.append(f); }, [] {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 3; }, 15000));
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_FALSE(frames.first().data->getImage().isNull());
    frames.clear();

    // Unplug: the feeder goes and the device is removed where the loopback control tool exists.
    feeder.kill();
    feeder.waitForFinished();
    const QString ctl = QStandardPaths::findExecutable(QStringLiteral("v4l2loopback-ctl"));
    if (ctl.isEmpty())
        GTEST_SKIP() << "v4l2loopback-ctl is not installed: unplug not covered";
    QProcess::execute(ctl, {"delete", device});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !camera->worker->isPresent(); }, 10000));
    EXPECT_EQ(source.devices.size(), 1);
    bool stopped = false;
    camera->Stop([&] { stopped = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, 10000));
}

} // namespace
