// The estimate against grbl-sim, which runs GRBL 1.1's own planner and stepper timing: line,
// fill and raster jobs of a few seconds, sent as a GRBL driver sends them, must take within 2 %
// of the estimate. KF_GRBL_SIM names the grbl-sim binary; the project does not build it, so
// without it the test is skipped. KF_GRBL_SIM_64, when set, names a build with
// -DBLOCK_BUFFER_SIZE=64 (the simulator plans over 64 moves, GRBL over 16): the raster job is
// also reported against it.

#include "planning/MotionSimulator.h"

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <memory>
#include <optional>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr float kMaxSpeed = 100.0f;   // mm/s on both axes
constexpr float kAccel = 500.0f;      // mm/s²
constexpr float kCornerTolerance = 0.01f;
constexpr float kRapid = 100.0f;
constexpr double kAllowedError = 0.02;
constexpr int kOkTimeoutMs = 1000;
constexpr int kMaxResends = 30;

struct Job
{
    const char *name = "";
    std::vector<std::unique_ptr<PathShape>> paths;
    std::vector<std::unique_ptr<CutSetting>> settings;
    std::vector<MotionSimItem> items;

    void add(std::unique_ptr<PathShape> path, int type, float speed)
    {
        auto s = std::make_unique<CutSetting>();
        s->mainSubLayer().type = type;
        s->mainSubLayer().speed = speed;
        items.push_back({path.get(), s.get()});
        paths.push_back(std::move(path));
        settings.push_back(std::move(s));
    }
};

void configure(MotionSimulator &sim)
{
    DeviceDefinition device;
    device.isStreaming = true;
    MotionSimSettings limits;
    limits.maxSpeedX = limits.maxSpeedY = kMaxSpeed;
    limits.maxAccelX = limits.maxAccelY = kAccel;
    limits.scanAccelX = limits.scanAccelY = kAccel;
    limits.cornerTolerance = kCornerTolerance;
    limits.minCornerSpeed = 0.0f; // GRBL's minimum junction speed
    limits.rapidSpeed = kRapid;
    limits.save(&device);
    sim.loadSettings(&device);
}

QByteArray number(double v) { return QByteArray::number(v, 'f', 3); }

// The job as a GRBL driver sends it: per primitive a G1 S0 to its start at the travel speed
// when the head is elsewhere (the rapid speed for the first move of a pass), then a G1 to its
// end at the cut speed with S = power x 1000.
QList<QByteArray> gcodeFor(const Job &job, const MotionSimulator &sim)
{
    QList<QByteArray> lines;
    Point2 head(0, 0);
    for (const MotionSimItem &item : job.items) {
        const PathShape &path = *item.shape->outlinePath();
        const SubLayer &main = item.setting->constMainSubLayer();
        const bool scan = item.setting->hasScan();
        const float cut = main.speed;
        const float travel = scan ? cut : sim.rapidSpeed;
        for (int i = 0; i < path.primCount(); ++i) {
            const PathPrimitive &pr = path.prims.at(i);
            const PathVertex &a = path.verts.at(pr.p0);
            const PathVertex &b = path.verts.at(pr.p1);
            if (a.pos() != head) {
                const float f = i == 0 ? sim.rapidSpeed : travel;
                lines.append("G1 S0 X" + number(a.vx) + " Y" + number(a.vy) + " F" + number(f * 60.0));
            }
            lines.append("G1 X" + number(b.vx) + " Y" + number(b.vy) + " S" + number(b.c0x * 1000.0) + " F"
                         + number(cut * 60.0));
            head = b.pos();
        }
    }
    return lines;
}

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
            execl(bin.constData(), bin.constData(), "-n", "-t", "1", "-r", "0.0005", "-s", steps.constData(),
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

// The job's time in grbl-sim: from the first step in its step file to the last.
std::optional<double> stepFileDuration(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<double> first;
    double last = 0.0;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        bool ok = false;
        const double t = line.left(line.indexOf(' ')).toDouble(&ok);
        if (!ok)
            continue;
        if (!first)
            first = t;
        last = t;
    }
    if (!first)
        return std::nullopt;
    return last - *first;
}

std::optional<double> grblTime(const QString &binary, const QList<QByteArray> &gcode)
{
    QTemporaryDir dir;
    const QString steps = dir.filePath(QStringLiteral("steps.out"));
    {
        GrblSim grbl(binary, steps, dir.filePath(QStringLiteral("blocks.out")));
        if (!grbl.started()) {
            ADD_FAILURE() << "could not start " << binary.toStdString();
            return std::nullopt;
        }
        // The banner comes once the simulated controller has started.
        for (int i = 0; i < 5; ++i) {
            const std::optional<QByteArray> line = grbl.readLine(kOkTimeoutMs);
            if (line && line->startsWith("Grbl"))
                break;
        }
        const QByteArray setup[] = {
            "$110=" + number(kMaxSpeed * 60.0), "$111=" + number(kMaxSpeed * 60.0),
            "$120=" + number(kAccel),           "$121=" + number(kAccel),
            "$11=" + number(kCornerTolerance),  "$32=1",
            "G21 G90 G94",                      "M4 S0",
        };
        for (const QByteArray &line : setup) {
            if (!grbl.command(line))
                return std::nullopt;
        }
        for (const QByteArray &line : gcode) {
            if (!grbl.command(line))
                return std::nullopt;
        }
        if (!grbl.command("G4 P0"))
            return std::nullopt;
        grbl.sendBytes("%\n"); // answered with the simulator's clock
        grbl.readLine(5 * kOkTimeoutMs);
    }
    return stepFileDuration(steps);
}

void addJobs(std::vector<Job> &jobs)
{
    {
        Job job;
        job.name = "lines";
        job.add(fixtures::polyline({{0, 0}, {60, 0}, {60, 40}, {10, 45}, {30, 10}}, false), CutType::Line, 80);
        job.add(fixtures::rect(70, 0, 30, 30), CutType::Line, 60);
        jobs.push_back(std::move(job));
    }
    {
        Job job;
        job.name = "fill";
        auto path = std::make_unique<PathShape>();
        for (int row = 0; row < 16; ++row) {
            const float y = row * 0.5f;
            const bool back = row % 2 != 0;
            path->addLine({back ? 40.0f : 0.0f, y}, {back ? 0.0f : 40.0f, y});
        }
        job.add(std::move(path), CutType::Fill, 100);
        jobs.push_back(std::move(job));
    }
    {
        Job job;
        job.name = "raster";
        auto path = std::make_unique<PathShape>();
        for (int row = 0; row < 10; ++row) {
            const float y = row * 0.5f;
            const bool back = row % 2 != 0;
            const int first = path->verts.size();
            for (int k = 0; k <= 30; ++k) {
                PathVertex v = PathVertex::at({(back ? 30 - k : k) * 1.0f, y});
                v.c0x = float((row + k) % 5) / 4.0f;
                path->verts.append(v);
            }
            for (int k = 0; k < 30; ++k)
                path->prims.append({PathPrimitive::Line, first + k, first + k + 1});
        }
        job.add(std::move(path), CutType::Fill, 100);
        jobs.push_back(std::move(job));
    }
}

TEST(MotionSimulatorGrblOracle, EstimateMatchesGrblSim)
{
    const QString binary = qEnvironmentVariable("KF_GRBL_SIM");
    if (binary.isEmpty() || !QFileInfo(binary).isExecutable())
        GTEST_SKIP() << "KF_GRBL_SIM does not name a grbl-sim binary (GRBL 1.1h simulator); skipped";
    const QString binary64 = qEnvironmentVariable("KF_GRBL_SIM_64");

    std::vector<Job> jobs;
    addJobs(jobs);
    for (const Job &job : jobs) {
        SCOPED_TRACE(job.name);
        MotionSimulator sim;
        configure(sim);
        sim.items = job.items;
        const double estimate = sim.run();
        const std::optional<double> grbl = grblTime(binary, gcodeFor(job, sim));
        ASSERT_TRUE(grbl.has_value());
        std::printf("%s: estimate %.4f s, grbl-sim %.4f s (%+.2f %%)\n", job.name, estimate, *grbl,
                    100.0 * (estimate - *grbl) / *grbl);
        EXPECT_LE(std::fabs(estimate - *grbl), kAllowedError * *grbl);
        if (QString::fromLatin1(job.name) == QLatin1String("raster") && QFileInfo(binary64).isExecutable()) {
            const std::optional<double> grbl64 = grblTime(binary64, gcodeFor(job, sim));
            if (grbl64)
                std::printf("raster, 64-block grbl-sim: %.4f s (%+.2f %%)\n", *grbl64,
                            100.0 * (estimate - *grbl64) / *grbl64);
        }
    }
}

} // namespace
