#pragma once
// grbl-sim (the GRBL 1.1h simulator, its binary named by KF_GRBL_SIM) on the far end of an
// emulated USB serial adapter, reached through the threaded serial connection as a real
// controller would be. The simulator speaks on its standard input and output, which are the
// adapter's pseudo-terminal master. Tests without the simulator skip before any of this runs.
//
// A test file that uses it re-runs itself under umockdev-wrapper, but only when KF_GRBL_SIM is
// set (grblSimReexec below, called at static initialisation), so the skipped run stays quick.

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "laser/connections/Connection_Serial_Async.h"
#include "laser/connections/SerialPortList.h"
#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "support/UmockdevBed.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// The simulator binary, or null when KF_GRBL_SIM names no executable file.
inline const char *grblSimBinary()
{
    const char *sim = std::getenv("KF_GRBL_SIM");
    return (sim && *sim && access(sim, X_OK) == 0) ? sim : nullptr;
}

// Re-runs the test binary under umockdev-wrapper when the simulator is there to be used.
inline bool grblSimReexec()
{
    if (grblSimBinary())
        UmockdevBed::reexecUnderWrapper();
    return true;
}

// Polls `done` every 10 ms for at most `ms`; answers its last value.
inline bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= ms)
            return done();
        QThread::msleep(10);
    }
    return true;
}

class GrblSimAdapter
{
public:
    static constexpr uint16_t kVendor = 0x1a86;
    static constexpr uint16_t kProduct = 0x7523;

    GrblSimAdapter() = default;
    GrblSimAdapter(const GrblSimAdapter &) = delete;
    GrblSimAdapter &operator=(const GrblSimAdapter &) = delete;
    ~GrblSimAdapter() { stop(); }

    // Plugs in the adapter and starts the simulator behind it. `error` says what failed.
    bool start(const char *binary, std::string &error)
    {
        if (!UmockdevBed::inMockEnvironment()) {
            error = "umockdev-wrapper is not available";
            return false;
        }
        if (!m_folder.isValid()) {
            error = "no temporary folder";
            return false;
        }
        m_savedFolder = appGlobals.settingsFolder;
        appGlobals.settingsFolder = m_folder.path();
        m_started = true;
        setSerialPortSource({}, {});
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
        m_bed = std::make_unique<UmockdevBed>();
        const std::string name = uniqueTtyName(0);
        if (!m_bed->addUsbSerial(name, kVendor, kProduct, "QinHeng", "USB Serial", "A0")) {
            error = "the emulated adapter could not be added";
            return false;
        }
        const int master = m_bed->masterFd(name);
        if (master < 0) {
            error = "the emulated adapter has no master end";
            return false;
        }
        // A descriptor on the node keeps the simulator's side from a hang-up while the
        // connection closes and reopens the port.
        m_hold = ::open(("/dev/" + name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_hold < 0) {
            error = "the adapter's node could not be opened";
            return false;
        }
        m_workFolder = m_folder.path().toLocal8Bit();
        m_simulator = fork();
        if (m_simulator < 0) {
            error = "fork failed";
            return false;
        }
        if (m_simulator == 0) {
            fcntl(master, F_SETFL, fcntl(master, F_GETFL) & ~O_NONBLOCK);
            dup2(master, STDIN_FILENO);
            dup2(master, STDOUT_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            // The simulator keeps its settings in a file of the working folder.
            if (chdir(m_workFolder.constData()) != 0)
                _exit(126);
            execl(binary, binary, static_cast<char *>(nullptr));
            _exit(127);
        }
        return true;
    }

    // A threaded serial connection that finds this adapter; the caller owns it and must
    // delete it (and every driver using it) before this object.
    std::unique_ptr<Connection_Serial_Async> makeConnection() const
    {
        auto connection = std::make_unique<Connection_Serial_Async>();
        connection->setTargetPort(QStringLiteral("%1:%2").arg(kProduct).arg(kVendor));
        connection->enableDTR = true; // no settle second
        return connection;
    }

    void stop()
    {
        if (m_simulator > 0) {
            kill(m_simulator, SIGTERM);
            waitpid(m_simulator, nullptr, 0);
            m_simulator = -1;
        }
        if (m_hold >= 0) {
            ::close(m_hold);
            m_hold = -1;
        }
        m_bed.reset();
        if (m_started) {
            appGlobals.settingsFolder = m_savedFolder;
            m_started = false;
        }
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_workFolder;
    QString m_savedFolder;
    std::unique_ptr<UmockdevBed> m_bed;
    int m_hold = -1;
    pid_t m_simulator = -1;
    bool m_started = false;
};

// The GRBL worker, keeping every status report it reads ("<...>") for the test to look at.
class RecordingGrblWorker : public Protocol_GCode_Thread_Grbl
{
public:
    using Protocol_GCode_Thread_Grbl::Protocol_GCode_Thread_Grbl;

    void ParseStatusReport(QByteArray line) override
    {
        {
            QMutexLocker lock(&m_lock);
            m_reports.append(line);
        }
        Protocol_GCode_Thread_Grbl::ParseStatusReport(line);
    }
    qsizetype reportCount() const
    {
        QMutexLocker lock(&m_lock);
        return m_reports.size();
    }
    // The first report from index `from` on that contains `text`; empty when none does.
    QByteArray reportWith(const QByteArray &text, qsizetype from = 0) const
    {
        QMutexLocker lock(&m_lock);
        for (qsizetype i = from; i < m_reports.size(); ++i)
            if (m_reports.at(i).contains(text))
                return m_reports.at(i);
        return {};
    }

private:
    mutable QMutex m_lock;
    QList<QByteArray> m_reports;
};

// The GRBL driver with the recording worker; counts the worker's ParseMachineConfiguration.
class RecordingGrbl : public Protocol_GRBL
{
public:
    using Protocol_GRBL::Protocol_GRBL;

    Protocol_GCode_Thread *CreateThread() override { return new RecordingGrblWorker(this); }
    void ParseMachineConfiguration() override
    {
        ++machineConfigurationsParsed;
        Protocol_GRBL::ParseMachineConfiguration();
    }
    RecordingGrblWorker *worker() const { return static_cast<RecordingGrblWorker *>(workerThread); }

    std::atomic<int> machineConfigurationsParsed{0};
};

// The simulator, the connection and the driver on a 300 x 200 mm bed, torn down in that
// order's reverse.
struct GrblSimRig
{
    static constexpr int kStartupMs = 10000;

    // Starts everything; `error` says what failed.
    bool start(const char *binary, std::string &error)
    {
        if (!adapter.start(binary, error))
            return false;
        device.Width = 300.0f;
        device.Height = 200.0f;
        connection = adapter.makeConnection();
        driver = std::make_unique<RecordingGrbl>(&device);
        driver->enableDTR = true;
        driver->SetConnection(connection.get());
        if (!driver->Initialize()) {
            error = "Initialize failed";
            return false;
        }
        return true;
    }
    // The firmware has answered and every start-up step has run and been answered.
    bool startedUp(int ms = kStartupMs)
    {
        return waitUntil(
            [this] {
                Protocol_GCode_Thread *w = driver->workerThread;
                return w && w->firmwareAnswered && w->startupStep >= Protocol_GCode_Thread::kLastStartupStep
                       && !driver->IsBusy() && driver->ready;
            },
            ms);
    }
    ~GrblSimRig()
    {
        driver.reset();
        connection.reset();
        adapter.stop();
    }

    GrblSimAdapter adapter;
    DeviceDefinition device;
    std::unique_ptr<Connection_Serial_Async> connection;
    std::unique_ptr<RecordingGrbl> driver;
};

} // namespace testsupport
