#pragma once
// grbl-sim (the GRBL 1.1h simulator, its binary named by KF_GRBL_SIM) on the far end of an
// emulated USB serial adapter, reached through the threaded serial connection as a real
// controller would be. The simulator reads a pipe and writes a pseudo-terminal of its own (a
// terminal keeps its stdio output line-buffered, so each reply goes out whole and at once); a
// GrblSimRelay joins both to the adapter's terminal, counts the bytes in flight and can pace
// the wire. Tests without the simulator skip before any of this runs.
//
// The simulator is started as its own README shows for host software: "-n" (no comment
// character before its replies) and the block report sent away from its output, here to
// /dev/null. "-t" sets its time factor.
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
#include "support/GrblSimMotion.h"
#include "support/GrblSimRelay.h"
#include "support/RecordingMessageSink.h"
#include "support/GCodeWorkerWaits.h"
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
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

// The simulator binary, or null when KF_GRBL_SIM names no executable file.
inline const char *grblSimBinary()
{
    const char *sim = std::getenv("KF_GRBL_SIM");
    return (sim && *sim && access(sim, X_OK) == 0) ? sim : nullptr;
}

// Why a grbl-sim test cannot run here, or null when the simulator and umockdev-wrapper are
// both at hand.
inline const char *grblSimSkipReason()
{
    if (!grblSimBinary())
        return "KF_GRBL_SIM does not name a grbl-sim binary; skipped";
    if (!UmockdevBed::inMockEnvironment())
        return "umockdev-wrapper is not available; skipped";
    return nullptr;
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

// How the simulator runs and how fast the wire to it is.
struct GrblSimOptions
{
    int timeFactor = 1;          // grbl-sim's "-t": simulated seconds per real second
    double bytesPerSecond = 0.0; // the relay's pace per direction; 0 relays at once
};

// A pseudo-terminal pair in raw mode (no echo, no line editing, no translation): the
// simulator writes the terminal end, the relay reads the master.
struct RawPty
{
    int master = -1;
    int terminal = -1;

    bool open()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return false;
        char name[128];
        if (ptsname_r(master, name, sizeof name) != 0)
            return false;
        terminal = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0)
            return false;
        termios mode{};
        if (tcgetattr(terminal, &mode) != 0)
            return false;
        cfmakeraw(&mode);
        return tcsetattr(terminal, TCSANOW, &mode) == 0;
    }
    void close()
    {
        for (int *fd : {&master, &terminal}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }
};

// grbl-sim as a child process in `folder` (its settings file lands there). It reads a pipe
// and writes a raw pseudo-terminal of its own (a terminal keeps its stdio output
// line-buffered, so each reply goes out whole and at once); its relay joins both to the
// caller's `hostFd`, feeding the pipe one byte at a time.
class GrblSimProcess
{
public:
    GrblSimProcess() = default;
    GrblSimProcess(const GrblSimProcess &) = delete;
    GrblSimProcess &operator=(const GrblSimProcess &) = delete;
    ~GrblSimProcess() { stop(); }

    bool start(const char *binary, const QByteArray &folder, int hostFd, const GrblSimOptions &options,
               std::string &error)
    {
        m_workFolder = folder;
        if (!m_pty.open() || pipe2(m_input, O_CLOEXEC) != 0) {
            error = "the simulator's terminal or pipe could not be opened";
            return false;
        }
        // Built before the fork: the child only calls what is safe between fork and exec. The
        // simulator does not run under the test's umockdev preload.
        const std::string factor = std::to_string(options.timeFactor > 0 ? options.timeFactor : 1);
        std::vector<std::string> args = {binary, "-n", "-t", factor, "-b", "/dev/null"};
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (char **e = environ; *e; ++e) {
            if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "UMOCKDEV_", 9) != 0)
                envp.push_back(*e);
        }
        envp.push_back(nullptr);
        m_simulator = fork();
        if (m_simulator < 0) {
            error = "fork failed";
            return false;
        }
        if (m_simulator == 0) {
            dup2(m_input[0], STDIN_FILENO);
            dup2(m_pty.terminal, STDOUT_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            // The simulator keeps its settings in a file of the working folder.
            if (chdir(m_workFolder.constData()) != 0)
                _exit(126);
            execve(binary, argv.data(), envp.data());
            _exit(127);
        }
        // The read end stays open here too: a write after the simulator has gone finds the
        // pipe full, never a broken pipe.
        GrblSimRelay::Options wire;
        wire.bytesPerSecond = options.bytesPerSecond;
        wire.byteByByte = true;
        m_relay.start(hostFd, m_input[1], m_pty.master, wire);
        return true;
    }

    void stop()
    {
        m_relay.stop();
        if (m_simulator > 0) {
            kill(m_simulator, SIGTERM);
            waitpid(m_simulator, nullptr, 0);
            m_simulator = -1;
        }
        m_pty.close();
        for (int &fd : m_input) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

    GrblSimRelay &relay() { return m_relay; }
    pid_t pid() const { return m_simulator; }

private:
    QByteArray m_workFolder;
    RawPty m_pty;
    int m_input[2] = {-1, -1}; // the simulator's standard input: read end, write end
    GrblSimRelay m_relay;
    pid_t m_simulator = -1;
};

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
    bool start(const char *binary, std::string &error, const GrblSimOptions &options = {})
    {
        const int master = plug(error);
        if (master < 0)
            return false;
        return m_process.start(binary, m_folder.path().toLocal8Bit(), master, options, error);
    }

    // Plugs in the adapter with another peer behind the relay: it reads `peerIn` and writes
    // `peerOut` (descriptors the caller keeps), and takes whatever it is sent at once.
    bool startWithPeer(int peerIn, int peerOut, std::string &error, const GrblSimOptions &options = {})
    {
        const int master = plug(error);
        if (master < 0)
            return false;
        GrblSimRelay::Options wire;
        wire.bytesPerSecond = options.bytesPerSecond;
        m_relay.start(master, peerIn, peerOut, wire);
        return true;
    }

    // The relay on the wire: the simulator's, or the one to the other peer.
    GrblSimRelay &relay() { return m_process.pid() > 0 ? m_process.relay() : m_relay; }

    // A threaded serial connection that finds this adapter; the caller owns it and must
    // delete it (and every driver using it) before this object.
    std::unique_ptr<Connection_Serial_Async> makeConnection() const
    {
        auto connection = std::make_unique<Connection_Serial_Async>();
        connection->setTargetPort(QStringLiteral("%1:%2").arg(kProduct).arg(kVendor));
        connection->enableDTR = true; // no settle second
        return connection;
    }

    // Pulls the adapter out mid-use: the simulator goes and the far end of the port closes, so
    // the host's side of the port hangs up. The node stays held, as in stop().
    void unplug()
    {
        m_relay.stop();
        m_process.stop();
        if (m_master >= 0) {
            ::close(m_master);
            m_master = -1;
        }
    }

    void stop()
    {
        m_relay.stop();
        m_process.stop();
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
    // Adds the emulated adapter; answers its master end, -1 with `error` set.
    int plug(std::string &error)
    {
        if (!UmockdevBed::inMockEnvironment()) {
            error = "umockdev-wrapper is not available";
            return -1;
        }
        if (!m_folder.isValid()) {
            error = "no temporary folder";
            return -1;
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
            return -1;
        }
        const int master = m_bed->masterFd(name);
        if (master < 0) {
            error = "the emulated adapter has no master end";
            return -1;
        }
        // A descriptor on the node keeps the simulator's side from a hang-up while the
        // connection closes and reopens the port.
        m_hold = ::open(("/dev/" + name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_hold < 0) {
            error = "the adapter's node could not be opened";
            return -1;
        }
        m_master = master;
        return master;
    }

    QTemporaryDir m_folder;
    QString m_savedFolder;
    std::unique_ptr<UmockdevBed> m_bed;
    GrblSimProcess m_process;
    GrblSimRelay m_relay; // to another peer
    int m_hold = -1;
    int m_master = -1; // the far end of the port, until unplugged (the bed closes it otherwise)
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

    // Starts everything; `error` says what failed. The driver comes once the simulator's
    // banner has: the simulator reads nothing in its start-up second and then answers
    // everything sent meanwhile, answers that belong to no query of the start-up.
    bool start(const char *binary, std::string &error, const GrblSimOptions &options = {})
    {
        if (!adapter.start(binary, error, options))
            return false;
        if (!waitUntil([this] { return relay().counts().resets > 0; }, kGrblSimBannerMs)) {
            error = "the simulator printed no banner";
            return false;
        }
        return startDriver(error);
    }

    // What every grbl-sim fixture does first: the simulator named by KF_GRBL_SIM, the driver
    // started up against it, and, with `fastAxes`, every axis at kGrblSimFastRates, so that
    // the motion of a test takes a fraction of a second where the defaults take minutes.
    bool bringUp(std::string &error, const GrblSimOptions &options = {}, bool fastAxes = true)
    {
        const char *binary = grblSimBinary();
        if (!binary) {
            error = "KF_GRBL_SIM does not name a grbl-sim binary";
            return false;
        }
        if (!start(binary, error, options))
            return false;
        if (!startedUp()) {
            error = "the worker did not finish its start-up against the simulator";
            return false;
        }
        return !fastAxes || raiseRates(error);
    }

    // Gives every axis `rates` through the driver; false with `error` when one is refused.
    bool raiseRates(std::string &error, const GrblSimRates &rates = kGrblSimFastRates)
    {
        for (const QByteArray &setting : grblSimRateSettings(rates)) {
            if (!driver->SendCommand(setting, true)) {
                error = "the simulator refused " + setting.trimmed().toStdString();
                return false;
            }
        }
        return true;
    }
    // The same with another peer behind the relay (GrblSimAdapter::startWithPeer).
    bool startWithPeer(int peerIn, int peerOut, std::string &error, const GrblSimOptions &options = {})
    {
        return adapter.startWithPeer(peerIn, peerOut, error, options) && startDriver(error);
    }
    bool startDriver(std::string &error)
    {
        device.Width = 300.0f;
        device.Height = 200.0f;
        connection = adapter.makeConnection();
        driver = std::make_unique<RecordingGrbl>(&device);
        driver->messageCallback = &messages;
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
        return waitUntil([this] { return workerStartedUp(*driver); }, ms);
    }
    // The job has been handed over and answered, and the worker is idle again.
    bool jobDone(int ms)
    {
        return waitUntil([this] { return workerJobDone(*driver); }, ms);
    }
    GrblSimRelay &relay() { return adapter.relay(); }
    // Asks the simulator for a status report on the harness's own behalf ("?" through the
    // relay) and answers the first report that reaches the host after it; empty on a time-out.
    QByteArray statusReport(int ms = 3000)
    {
        const int64_t mark = relay().peerLineMark();
        relay().inject(QByteArrayLiteral("?"));
        QByteArray report;
        waitUntil(
            [&] {
                report = relay().peerLineStartingWith(QByteArrayLiteral("<"), mark);
                return !report.isEmpty();
            },
            ms);
        return report;
    }
    ~GrblSimRig()
    {
        driver.reset();
        connection.reset();
        adapter.stop();
    }

    GrblSimAdapter adapter;
    RecordingMessageSink messages;
    DeviceDefinition device;
    std::unique_ptr<Connection_Serial_Async> connection;
    std::unique_ptr<RecordingGrbl> driver;
};

} // namespace testsupport
