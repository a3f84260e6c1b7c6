// The estimate and the planner model against two jobs GRBL 1.1h itself has timed: the corpus
// in grbl-times/ (beside the checkout, in shared/corpus/) holds programs the GRBL driver wrote,
// each with the time grbl-sim gave it, from the first step to the end of the last move. Both
// jobs end with the driver's move to the device's finish position, and GRBL's time holds it.
// The estimate is made as the window makes it (setUpJobSimulator, the driver's finish point
// included) on a plan rebuilt from the program; the model is fed the program as GRBL reads it.
// Each must come within 1 % of GRBL. Without the corpus the test is skipped.
//
// The controller's settings are those the step logs show, not the fresh-EEPROM list of the
// corpus's notes: 1000 mm/s² along an axis (1414 along a diagonal from rest), 100 mm/s along
// an axis, laser mode (the PWM column follows the speed under M4), $11 = 0.01 mm, and 250 steps
// per mm (every target the log reaches is the program's, rounded to 0.004 mm). The driver
// answers them as a connected GRBL does after its settings were read.

#include "planning/JobEstimate.h"
#include "planning/MotionSimulator.h"

#include "GrblPlannerModel.h"
#include "../laser/gcode/GCodeJobPlans.h"

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "planning/JobSetup.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The corpus beside the checkout (<root>/../shared/corpus), or beside the folder of worktrees
// that holds it.
QString corpusDir()
{
    for (const char *up : {"/../../../shared/corpus/grbl-times", "/../../../../shared/corpus/grbl-times"}) {
        const QString dir = QDir::cleanPath(QStringLiteral(KF_TEST_DATA_DIR) + QLatin1String(up));
        if (QFileInfo(dir + QStringLiteral("/README.md")).isFile())
            return dir;
    }
    return {};
}

constexpr double kRate = 100.0;     // mm/s ($110 = $111 = 6000)
constexpr double kAccel = 1000.0;   // mm/s² ($120 = $121)
constexpr double kDeviation = 0.01; // mm ($11)
constexpr double kWithin = 0.01;
constexpr double kStepsPerMm = 250.0; // $100, $101
const QMap<int, double> kGrblSettings{{100, kStepsPerMm}, {101, kStepsPerMm}, {110, kRate * 60.0},
                                      {111, kRate * 60.0}, {120, kAccel},   {121, kAccel},
                                      {11, kDeviation},    {32, 1.0}};

// A GRBL whose settings were read ($$).
class ReadGrbl : public Protocol_GRBL
{
public:
    using Protocol_GRBL::Protocol_GRBL;
    bool ControllerMotionLimits(MotionSimSettings &limits) override
    {
        return simParamsFromSettings(kGrblSettings, limits);
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// GRBL's time of each job, from the notes' table: "| lines.nc | 488 | 27.841 | ...".
QMap<QString, double> grblTimes(const QByteArray &readme)
{
    QMap<QString, double> times;
    static const QRegularExpression row(QStringLiteral("^\\|\\s*([\\w.-]+\\.nc)\\s*\\|\\s*\\d+\\s*\\|\\s*([0-9.]+)\\s*\\|"),
                                        QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(QString::fromUtf8(readme)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        times.insert(m.captured(1), m.captured(2).toDouble());
    }
    return times;
}

// The plan the program was written from, as far as its motion goes: each rapid starts an item,
// and so does each pass of a layer; an item is the cut polyline that follows, at the feed and
// power in force. Its items, all open with one pass each, walk as the program moves.
struct RebuiltJob
{
    jobplans::Plan plan;
    std::optional<Point2> finish; // where the program's closing move goes
};

void rebuild(const QByteArray &program, RebuiltJob &job)
{
    const std::vector<jobplans::Move> moves = jobplans::replay(program);
    // The comments and the feed are not in the replay: walk the lines beside it.
    QMap<QString, CutSetting *> layers;
    std::vector<Point2> run;
    CutSetting *runLayer = nullptr;
    const auto flush = [&] {
        if (run.size() >= 2 && runLayer)
            job.plan.add(fixtures::polyline(run, false), runLayer);
        run.clear();
    };
    double feed = 0.0, power = 0.0;
    Point2 at;
    bool finishing = false;
    size_t next = 0;
    static const QRegularExpression feedWord(QStringLiteral("F([0-9.]+)"));
    for (const QByteArray &raw : program.split('\n')) {
        const QByteArray text = raw.trimmed();
        if (text.startsWith(';')) {
            if (text.contains("Pass") || text.contains("Layer")) {
                flush();
                run.push_back(at);
            }
            finishing = text.contains("finish pos");
            continue;
        }
        if (const QRegularExpressionMatch f = feedWord.match(QString::fromLatin1(text)); f.hasMatch())
            feed = f.captured(1).toDouble() / 60.0;
        // The replay gives one move per line with X or Y.
        if (!(text.contains('X') || text.contains('Y')) || next >= moves.size())
            continue;
        const jobplans::Move &m = moves[next++];
        const Point2 target(float(m.x), float(m.y));
        if (finishing) {
            job.finish = target;
        } else if (m.motion == 0) {
            flush();
            run.push_back(target);
        } else {
            power = m.s;
            const QString key = QStringLiteral("%1 %2").arg(feed).arg(power);
            if (!layers.contains(key)) {
                layers.insert(key, job.plan.layer(key, CutType::Line, [&](SubLayer &l) {
                    l.speed = float(feed);
                    l.maxPower = float(power / 10.0);
                }));
            }
            if (run.empty())
                run.push_back(at);
            if (runLayer != layers.value(key) && run.size() >= 2) {
                flush();
                run.push_back(at);
            }
            runLayer = layers.value(key);
            run.push_back(target);
        }
        at = target;
    }
    flush();
}

double estimateOf(RebuiltJob &job, bool withFinish)
{
    DeviceDefinition device;
    device.isStreaming = true;
    device.setBool(QStringLiteral("EnableUserFinish"), withFinish);
    device.setFloat(QStringLiteral("UserFinishX"), job.finish ? job.finish->x : 0.0f);
    device.setFloat(QStringLiteral("UserFinishY"), job.finish ? job.finish->y : 0.0f);
    ReadGrbl driver(&device);
    driver.LoadSettings();
    job.plan.builder.startFrom = JobSetup::StartFromAbsoluteCoords;
    MotionSimulator sim;
    setUpJobSimulator(sim, &job.plan.builder, &device, &driver, Point2(0.0f, 0.0f));
    EXPECT_TRUE(sim.controllerLimited && sim.grblMotion);
    return sim.run();
}

double modelOf(const QByteArray &program)
{
    grblmodel::Machine machine;
    machine.rate[0] = machine.rate[1] = kRate;
    machine.accel[0] = machine.accel[1] = kAccel;
    machine.deviation = kDeviation;
    machine.stepsPerMm[0] = machine.stepsPerMm[1] = kStepsPerMm;
    grblmodel::Planner planner(machine);
    planner.program(program.toStdString());
    return planner.seconds();
}

TEST(MotionSimulatorGrblTimes, EstimateAndModelWithinOnePercentOfGrbl)
{
    jobplans::ScopedUnitKind mm{0};
    const QString dir = corpusDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "the GRBL-timed corpus (shared/corpus/grbl-times beside the checkout) is not there; skipped";
    const QMap<QString, double> times = grblTimes(readAll(dir + QStringLiteral("/README.md")));
    ASSERT_EQ(times.keys(), (QStringList{QStringLiteral("lines.nc"), QStringLiteral("many-small.nc")}));
    for (auto it = times.cbegin(); it != times.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QByteArray program = readAll(dir + QLatin1Char('/') + it.key());
        ASSERT_FALSE(program.isEmpty());
        RebuiltJob job;
        rebuild(program, job);
        ASSERT_TRUE(job.finish.has_value()) << "the program ends at its last cut";
        const double grbl = it.value();
        const double estimate = estimateOf(job, true);
        const double withoutFinish = estimateOf(job, false);
        const double model = modelOf(program);
        std::printf("%-14s GRBL %.3f s, estimate %.3f s (%+.2f %%; %.3f s without the finish move), "
                    "model %.3f s (%+.2f %%)\n",
                    qPrintable(it.key()), grbl, estimate, 100.0 * (estimate - grbl) / grbl, withoutFinish, model,
                    100.0 * (model - grbl) / grbl);
        EXPECT_NEAR(estimate, grbl, kWithin * grbl);
        EXPECT_NEAR(model, grbl, kWithin * grbl);
        // The closing move is a good part of either job: without it the estimate falls short.
        EXPECT_LT(withoutFinish, estimate - 0.5);
    }
}

} // namespace
