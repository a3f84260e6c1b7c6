// The estimate against grbl-sim, which runs GRBL 1.1's own planner and stepper timing: the
// programs the GRBL driver writes for line, fill and raster plans, streamed as the driver
// streams them (never more than 127 bytes unanswered), must take within 2 % of the estimate
// made from the same plans with the settings ReadSimParams makes of the same controller
// values. The simulated time comes from grbl-sim's step log, from the first step to the last,
// the planner flushed by "G4 P0"; the answers' timing plays no part. KF_GRBL_SIM names the
// grbl-sim binary; the project does not build it, so without it the test is skipped.
//
// grbl-sim logs the position only while the planner has a block in hand, and GRBL lets go of
// a block once its last stepper segment is prepared, tens of milliseconds before those
// segments have run. The job's last move would thus be seen to end only at the next record:
// at shutdown, after its "ok" has been answered, which lands anywhere from 0.3 s to 2 s later
// with the host's load. So the job is followed by a slow Z move queued behind it: its
// block keeps the log going while the job's last segments run, and the job's own end is the
// last record where X or Y moved.

#include "planning/MotionSimulator.h"

#include "../laser/gcode/GrblSimJobs.h"

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The controller's settings of every job: $110 = $111 = 6000 mm/min, $120 = $121 = 1000 mm/s²,
// $11 = 0.01 mm, S up to 1000, laser mode.
const QMap<int, double> kGrblSettings{{110, 6000.0}, {111, 6000.0}, {120, 1000.0}, {121, 1000.0}, {11, 0.01}};
const QByteArray kSetup[] = {"$110=6000", "$111=6000", "$120=1000", "$121=1000", "$11=0.01", "$30=1000", "$32=1"};
// A Z move of 10 steps (250 steps/mm) so slow that the job's last move leaves its corner at no
// more than 10 mm/min, a speed 0.2 ms of braking takes away: the job's own time is unchanged.
// It lasts a quarter of a second, far longer than the stepper segments GRBL prepares ahead, so
// its block is still in hand when the job's last segment has run.
const QByteArray kEndMarker = "G91 G1 Z0.04 F10";
// grbl-sim runs its clock and its firmware's main loop on two threads that share one
// interrupt-enable flag. When the host preempts the main loop inside one of its many short
// critical sections, the clock runs on with the stepper interrupt masked and the head stands
// still: at full speed on a loaded host that added 0.15 to 0.25 s to a 10.6 s job, in stalls
// of 1.5 to 2 ms at cruise. A stall lasts the preemption times the clock's pace, so the clock
// is held to a tenth of real time (0.15 still left 0.08 s).
constexpr char kClockFactor[] = "0.1";
constexpr int kGrblReceiveBuffer = 127; // bytes GRBL's 128-byte ring holds
constexpr double kAllowedError = 0.02;
constexpr int kOkTimeoutMs = 1000;
constexpr int kBannerTimeoutMs = 30000; // the simulated second at the clock factor, with room
constexpr int kJobTimeoutMs = 600000;
constexpr int kMaxResends = 30;

// grbl-sim on a pty, fed a byte per write.
class GrblSim
{
public:
    GrblSim(const QString &binary, const QString &stepFile, const QString &blockFile)
    {
        const QByteArray bin = binary.toLocal8Bit();
        const QByteArray steps = stepFile.toLocal8Bit();
        const QByteArray blocks = blockFile.toLocal8Bit();
        struct termios raw{};
        cfmakeraw(&raw);
        pid = forkpty(&fd, nullptr, &raw, nullptr);
        if (pid == 0) {
            execl(bin.constData(), bin.constData(), "-n", "-t", kClockFactor, "-r", "0.0005", "-s", steps.constData(),
                  "-b", blocks.constData(), static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~GrblSim()
    {
        if (pid > 0) {
            const char ctrlF = 0x06; // grbl-sim's clean shutdown
            (void)!::write(fd, &ctrlF, 1);
            int status = 0;
            for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i)
                usleep(100000);
            if (waitpid(pid, &status, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
        }
        if (fd >= 0)
            ::close(fd);
    }
    bool started() const { return pid > 0 && fd >= 0; }

    // The next line from grbl, or nothing within the time-out.
    std::optional<QByteArray> readLine(int timeoutMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const int nl = buffer.indexOf('\n');
            if (nl >= 0) {
                QByteArray line = buffer.left(nl).trimmed();
                buffer.remove(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                return std::nullopt;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, int(left)) <= 0)
                continue;
            char chunk[256];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0)
                return std::nullopt;
            buffer.append(chunk, int(n));
        }
    }

    void sendBytes(const QByteArray &bytes)
    {
        for (char c : bytes) {
            while (::write(fd, &c, 1) < 0 && errno == EINTR) {
            }
        }
    }

    // Sends a line and waits for its "ok"; an empty line is re-sent whenever a second passes
    // without one.
    bool command(const QByteArray &line)
    {
        sendBytes(line + '\n');
        for (int resend = 0; resend <= kMaxResends;) {
            const std::optional<QByteArray> reply = readLine(kOkTimeoutMs);
            if (!reply) {
                sendBytes("\n");
                ++resend;
                continue;
            }
            if (reply->startsWith("ok"))
                return true;
            if (reply->startsWith("error")) {
                ADD_FAILURE() << "grbl rejected \"" << line.constData() << "\": " << reply->constData();
                return false;
            }
        }
        ADD_FAILURE() << "no ok for \"" << line.constData() << "\"";
        return false;
    }

private:
    pid_t pid = -1;
    int fd = -1;
    QByteArray buffer;
};

// The program's counted lines streamed with at most 127 bytes unanswered, then "G4 P0" so
// that the last move has run before the answer comes.
bool stream(GrblSim &grbl, const QList<QByteArray> &lines)
{
    std::deque<int> inFlight; // bytes of each unanswered line
    int bytes = 0;
    qsizetype next = 0;
    QList<QByteArray> program = lines;
    program.append("G4 P0");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kJobTimeoutMs);
    while (next < program.size() || !inFlight.empty()) {
        while (next < program.size() && bytes + int(program[next].size()) + 1 <= kGrblReceiveBuffer) {
            grbl.sendBytes(program[next] + '\n');
            inFlight.push_back(int(program[next].size()) + 1);
            bytes += inFlight.back();
            ++next;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the job did not finish";
            return false;
        }
        const std::optional<QByteArray> reply = grbl.readLine(kOkTimeoutMs);
        if (!reply)
            continue;
        if (reply->startsWith("error")) {
            ADD_FAILURE() << "grbl rejected a line: " << reply->constData();
            return false;
        }
        if (reply->startsWith("ok") && !inFlight.empty()) {
            bytes -= inFlight.front();
            inFlight.pop_front();
        }
    }
    return true;
}

// The job's time in grbl-sim's step log: from the first record where the head has left its
// start to the last record where it moved in X or Y (Z carries only the end marker). Each
// record is a time followed by the X, Y and Z steps and the laser's PWM value, separated by
// spaces or commas.
std::optional<double> stepLogDuration(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<double> first;
    double last = 0.0;
    std::optional<QList<QByteArray>> previous;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        line.replace(',', ' ');
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = false;
        const double t = fields.value(0).toDouble(&ok);
        if (!ok || fields.size() < 3)
            continue;
        const QList<QByteArray> position = fields.mid(1, 2);
        if (previous && position != *previous) {
            if (!first)
                first = t;
            last = t;
        }
        previous = position;
    }
    if (!first)
        return std::nullopt;
    return last - *first;
}

std::optional<double> grblTime(const QString &binary, const QList<QByteArray> &program)
{
    QTemporaryDir dir;
    const QString steps = dir.filePath(QStringLiteral("steps.out"));
    {
        GrblSim grbl(binary, steps, dir.filePath(QStringLiteral("blocks.out")));
        if (!grbl.started()) {
            ADD_FAILURE() << "could not start " << binary.toStdString();
            return std::nullopt;
        }
        // The banner comes once the simulated controller has started, a simulated second in.
        const auto bannerDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBannerTimeoutMs);
        while (std::chrono::steady_clock::now() < bannerDeadline) {
            const std::optional<QByteArray> line = grbl.readLine(kOkTimeoutMs);
            if (line && line->startsWith("Grbl"))
                break;
        }
        for (const QByteArray &line : kSetup) {
            if (!grbl.command(line))
                return std::nullopt;
        }
        if (!stream(grbl, program))
            return std::nullopt;
    }
    return stepLogDuration(steps);
}

struct Job
{
    const char *name;
    std::function<void(jobplans::Plan &)> build;
};

// Names the case in the test list by its job.
void PrintTo(const Job &job, std::ostream *os)
{
    *os << job.name;
}

// The driver's program for the plan, without its return to the start: the estimate is the
// job's own motion.
QList<QByteArray> programFor(jobplans::Plan &plan)
{
    DeviceDefinition device;
    const QByteArray program = grblsimjobs::writeProgram(device, plan);
    const qsizetype tail = program.indexOf("; return to starting pos");
    QList<QByteArray> lines = grblsimjobs::countedLines(tail < 0 ? program : program.left(tail));
    // The marker goes right behind the last move: the laser-off and spindle lines after it make
    // GRBL finish its motion before it reads on, so a marker after them would come too late.
    static const QRegularExpression axisWord(QStringLiteral("[XY][-+.0-9]"));
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (QString::fromLatin1(lines[i]).contains(axisWord)) {
            lines.insert(i + 1, kEndMarker);
            break;
        }
    }
    return lines;
}

double estimateFor(jobplans::Plan &plan)
{
    Protocol_GRBL grbl;
    MotionSimSettings limits;
    EXPECT_TRUE(grbl.simParamsFromSettings(kGrblSettings, limits));
    DeviceDefinition device;
    device.isStreaming = true;
    limits.save(&device);
    MotionSimulator sim;
    sim.loadSettings(&device);
    for (Shape *shape : plan.builder.output)
        sim.items.push_back({shape, shape->cutSetting});
    return sim.run();
}

std::vector<Job> jobs()
{
    return {
        {"lines",
         [](jobplans::Plan &plan) {
             jobplans::addTwoLayerLines(plan);
             CutSetting *circles = plan.layer(QStringLiteral("Circles"), CutType::Line,
                                              [](SubLayer &l) { l.speed = 40.0f; });
             for (int i = 0; i < 12; ++i) {
                 std::vector<Point2> ring;
                 const float cx = 40.0f + float(i % 4) * 5.0f, cy = 5.0f + float(i / 4) * 5.0f;
                 for (int k = 0; k < 36; ++k) {
                     const double a = 2.0 * M_PI * k / 36.0;
                     ring.push_back({cx + 1.5f * float(std::cos(a)), cy + 1.5f * float(std::sin(a))});
                 }
                 plan.add(fixtures::polyline(ring, true), circles);
             }
         }},
        {"fill",
         [](jobplans::Plan &plan) {
             CutSetting *fill = plan.layer(QStringLiteral("Fill"), CutType::Fill, [](SubLayer &l) { l.speed = 100.0f; });
             auto path = std::make_unique<PathShape>();
             for (int row = 0; row < 20; ++row) {
                 const float y = row * 0.2f;
                 const bool back = row % 2 != 0;
                 path->addLine({back ? 45.0f : 0.0f, y}, {back ? 0.0f : 45.0f, y});
             }
             plan.add(std::move(path), fill);
         }},
        {"raster", [](jobplans::Plan &plan) { grblsimjobs::rasterPlan(plan, 20, 60, 0.2f, 60.0f); }},
    };
}

// One case a job, so that each has the run time's whole allowance to itself: at the clock's
// pace a job of 10 s takes 100 s and more.
class MotionSimulatorGrblOracle : public ::testing::TestWithParam<Job>
{
};

TEST_P(MotionSimulatorGrblOracle, EstimateMatchesGrblSim)
{
    const QString binary = qEnvironmentVariable("KF_GRBL_SIM");
    if (binary.isEmpty() || !QFileInfo(binary).isExecutable())
        GTEST_SKIP() << "KF_GRBL_SIM does not name a grbl-sim binary (GRBL 1.1h simulator); skipped";
    jobplans::ScopedUnitKind mm{0};
    const Job &job = GetParam();
    jobplans::Plan plan;
    job.build(plan);
    const double estimate = estimateFor(plan);
    const std::optional<double> grbl = grblTime(binary, programFor(plan));
    ASSERT_TRUE(grbl.has_value());
    std::printf("%s: estimate %.4f s, grbl-sim %.4f s (%+.2f %%)\n", job.name, estimate, *grbl,
                100.0 * (estimate - *grbl) / *grbl);
    std::fflush(stdout);
    EXPECT_LE(std::fabs(estimate - *grbl), kAllowedError * *grbl);
}

INSTANTIATE_TEST_SUITE_P(Jobs, MotionSimulatorGrblOracle, ::testing::ValuesIn(jobs()),
                         [](const ::testing::TestParamInfo<Job> &info) { return std::string(info.param.name); });

} // namespace
