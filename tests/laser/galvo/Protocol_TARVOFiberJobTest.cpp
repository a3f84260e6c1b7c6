// The Tarvo device's jobs, worker and framing on the recording flat interface.

#include "laser/galvo/TarvoRecorderFixture.h"

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "laser/galvo/Protocol_TARVOFiber_Thread.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QThread>

#include <functional>
#include <memory>

using namespace tarvotest;

namespace {

// Collects what the driver reports, as two parallel lists: the text at index i goes with the level
// at index i. The worker thread can append while the test polls, so both appends happen under one
// lock and never leave a text without its level.
struct Messages : ProtocolMsgCallback
{
    void ProtocolMessage(const QString &text, int level) override
    {
        const QMutexLocker lock(&mutex);
        texts << text;
        levels << level;
    }
    // Answers a copy taken under the lock, so the test can loop on it while the worker is still
    // appending. Reading `texts` directly would race with a running worker.
    QStringList all()
    {
        const QMutexLocker lock(&mutex);
        return texts;
    }
    QMutex mutex;
    QStringList texts;
    QList<int> levels;
};

// A vertex at (x, y) carrying a power fraction.
PathVertex vertex(float x, float y, float power = 1.0f)
{
    PathVertex v = PathVertex::at({x, y});
    // The fraction places the power between the layer's minimum and maximum in the image modes.
    // With 0 to 100 %, a vertex of 0.5 gives 50 %; with 10 to 50 %, a vertex of 0 gives 10 %.
    v.c0x = power;
    return v;
}

// The input of one BuildGalvoJob call: the layers and output shapes in `builder`, the resume
// choices in `setup`. The order in which path() is called is the order of the output, which is
// also what the index in `resumeShape` counts.
struct Plan
{
    CutBuilder builder;
    JobSetup setup;

    // `edit` receives the new setting and its first sublayer and runs before the setting joins the
    // plan. Without it the layer keeps its defaults, which show in the expected calls as a power
    // of 20 % and a speed of 100.
    CutSetting *layer(const std::function<void(CutSetting &, SubLayer &)> &edit = {})
    {
        auto *s = new CutSetting;
        if (edit)
            edit(*s, s->subLayers.first());
        builder.jobSettings.append(s);
        return s;
    }
    // A chain through the vertices, closed back to the first when `closed`.
    PathShape *path(CutSetting *layer, std::initializer_list<PathVertex> vertices, bool closed = false)
    {
        auto *p = new PathShape;
        for (const PathVertex &v : vertices)
            p->verts.append(v);
        // Primitives name their ends by vertex index, so the vertices go in first. Four vertices
        // make three lines, 0-1, 1-2 and 2-3, and closing adds 3-0 without repeating a vertex.
        const int n = p->vertCount();
        for (int i = 0; i + 1 < n; ++i)
            p->prims.append(PathPrimitive{PathPrimitive::Line, i, i + 1});
        if (closed)
            p->prims.append(PathPrimitive{PathPrimitive::Line, n - 1, 0});
        p->cutSetting = layer;
        builder.output.append(p);
        return p;
    }
};

class TarvoJobTest : public TarvoFiberTest
{
protected:
    void SetUp() override
    {
        // The fixture creates the device here, so the callback can only be attached afterwards.
        TarvoFiberTest::SetUp();
        tarvo->messageCallback = &messages;
    }
    // The calls between the laser's enable and disable.
    std::vector<std::string> body()
    {
        // Cuts the recorded log down to what the layers and shapes produced, leaving out the
        // connection, the list setup and the parking move. Both marker calls are left out too. If
        // either is absent or they stand in the wrong order the answer is empty, which fails the
        // comparison instead of reading past the end.
        std::vector<std::string> all = calls();
        auto from = std::find_if(all.begin(), all.end(),
                                 [](const std::string &c) { return c.rfind("enable_laser", 0) == 0; });
        auto to = std::find_if(all.begin(), all.end(),
                               [](const std::string &c) { return c.rfind("disable_laser", 0) == 0; });
        if (from == all.end() || to == all.end() || to < from)
            return {};
        return {from + 1, to};
    }
    // Connected, without the "Found" message.
    void link()
    {
        // Connecting reports a message of its own. It is dropped here so that tests can compare
        // the whole message list with what the job alone produced.
        connect();
        messages.texts.clear();
        messages.levels.clear();
    }
    // Worker cycles until it is idle again, at most `limit`.
    void runUntilIdle(int limit = 10)
    {
        // The limit turns a worker that never goes idle into a failed expectation instead of a
        // hung test. Callers check jobActive() afterwards, since reaching the limit is not
        // reported here.
        for (int i = 0; i < limit && tarvo->jobActive(); ++i)
            tarvo->worker->cycle();
    }

    Messages messages;
};

// The calls every default layer opens with, before its power and pulses. Those two are left to
// each case because they depend on the power and, for the pulses, on the laser type.
const std::vector<std::string> kDefaultLayer = {
    "set_jump_speed(4000)", "set_delay_mode(1, 200, 400, 10)", "set_scanner_delays(100, 100)",
    "set_laser_delays(100, 100)", "set_mark_speed(100)"};

// Takes the left side by value, so appending to kDefaultLayer builds a new list and leaves the
// shared constant as it was.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Pins the complete call sequence of a job, so an extra, missing or reordered call fails it. Order
// matters as much as content: the outputs switch before the list is opened, and the beam is parked
// only after the laser is disabled.
TEST_F(TarvoJobTest, AJobEmitsEachLayerOnceAndEndsAtTheRestPoint)
{
    // Port settings are bit numbers, while the calls take a value and a mask: bit 3 becomes 1 << 3
    // = 8 and bit 4 becomes 16. Busy on is therefore (8, 8) and ready off is (0, 16).
    device.Settings = QJsonObject{{"MaxSpeed", 500.0},   {"RedDotRestX", 1.0}, {"RedDotRestY", 2.0},
                                  {"BusyPortBit", 3},    {"ReadyPortBit", 4}};
    tarvo->LoadSettings();
    tarvo->createWorker();
    link();
    Plan plan;
    CutSetting *a = plan.layer([](CutSetting &, SubLayer &s) {
        s.speed = 900.0f; // above MaxSpeed
        s.maxPower = 50.0f;
        s.numPasses = 2;
        s.JumpSpeed = 1.0f; // not sent: the layer does not override the timings
        // Set only to prove it stays out of the job: without the override the scanner delays
        // remain at 100, not 7.
        s.End_TC = 7;
    });
    CutSetting *b = plan.layer([](CutSetting &, SubLayer &s) {
        s.maxPower = 30.0f;
        s.OverrideGalvoTimings = true;
        s.JumpSpeed = 3000.0f;
        s.MinJumpDelay = 11;
        s.MaxJumpDelay = 22;
        s.JumpDistLimit = 5.0f;
        s.End_TC = 33;
        s.Polygon_TC = 44;
        s.LaserOn_TC = 55;
        s.LaserOff_TC = 66;
    });
    plan.path(a, {vertex(55, 55), vertex(65, 55), vertex(65, 65), vertex(55, 65)}, true);
    plan.path(a, {vertex(70, 55), vertex(75, 55)});
    // A shape that is not a path, placed between two good ones. It must leave a log message and no
    // calls, and the path after it must still be drawn.
    plan.builder.output.append(new RectShape);
    plan.path(b, {vertex(55, 60), vertex(60, 60)});
    // The driver asks for the input pointer just before closing the list and keeps the answer as
    // the list's length, which the worker later divides by to get the progress.
    result("get_input_pointer", 777);
    QByteArray job;
    QRectF bounds;
    ASSERT_TRUE(tarvo->BuildGalvoJob(&plan.builder, &plan.setup, job, bounds, QPointF(55, 55)));

    // Plan point (55, 55) comes out as (0, 0), so (65, 55) is marked at (10, 0). The second pulse
    // argument follows the power: 50 x 50 % = 25 for layer a and 50 x 30 % = 15 for layer b.
    const std::vector<std::string> expected = {
        "get_status(&, &)", "write_io_port_mask(8, 8)", "write_io_port_mask(0, 16)",
        "get_status(&, &)", "set_scanahead_params(110, 0, 0, 0, 0, 0, 0)",
        "set_manual_correction_params(100, 100, 1, 1, 1, 1, 1, 1)", "set_laser_control(1)",
        "set_laser_mode(2, 0)", "set_jump_speed(4000)", "set_mark_speed(4000)", "home_position(0, 0)",
        "set_start_list(1)", "jump_abs(0, 0)", "enable_laser(8000)",
        // Layer a, once for both its shapes; its speed capped.
        "set_jump_speed(4000)", "set_delay_mode(1, 200, 400, 10)", "set_scanner_delays(100, 100)",
        "set_laser_delays(100, 100)", "set_mark_speed(500)", "set_laser_power(50)",
        "set_laser_pulses(50, 25, 200)",
        // The closed square twice, with no jump between the passes.
        "jump_abs(0, 0)", "mark_abs(10, 0)", "mark_abs(10, 10)", "mark_abs(0, 10)", "mark_abs(0, 0)",
        "mark_abs(10, 0)", "mark_abs(10, 10)", "mark_abs(0, 10)", "mark_abs(0, 0)",
        // The open line twice, jumping back to its start.
        "jump_abs(15, 0)", "mark_abs(20, 0)", "jump_abs(15, 0)", "mark_abs(20, 0)",
        // Layer b with its own timings.
        "set_jump_speed(3000)", "set_delay_mode(1, 11, 22, 5)", "set_scanner_delays(33, 44)",
        "set_laser_delays(55, 66)", "set_mark_speed(100)", "set_laser_power(30)",
        "set_laser_pulses(50, 15, 200)", "jump_abs(0, 5)", "mark_abs(5, 5)",
        "disable_laser(8000)", "jump_abs(1, 2)", "get_input_pointer()", "set_end_of_list()"};
    EXPECT_EQ(calls(), expected);
    EXPECT_TRUE(g_messages.contains(QStringLiteral("hit a non-path shape during output")));

    // Handed to the worker, not yet started: busy, but no progress yet.
    EXPECT_EQ(tarvo->worker->listLength, 777);
    EXPECT_TRUE(tarvo->worker->startRequested);
    // -1 means that there is no progress to show, which differs from a job that stands at 0. A
    // start request alone already makes the device busy, before the worker has run a cycle.
    EXPECT_EQ(tarvo->GetJobProgress(), -1.0f);
    EXPECT_TRUE(tarvo->IsBusy());

    // Not connected: nothing is built.
    tarvo->worker->startRequested = false;
    // Clearing also drops queued answers, so it has to come before the failing status is queued.
    // The other way round the device would still look connected.
    clearCalls();
    result("get_status", 0x200001);
    EXPECT_FALSE(tarvo->BuildGalvoJob(&plan.builder, &plan.setup, job, bounds, QPointF(55, 55)));
    EXPECT_TRUE(callsNamed("set_start_list").empty());
}

// Each case builds one plan and compares only the calls between enable and disable, so a case
// states its layer parameters and its drawing and nothing else.
TEST_F(TarvoJobTest, DrawingModesFollowTheLayer)
{
    struct Case
    {
        const char *name;
        int laserType;
        std::function<void(Plan &)> build;
        std::vector<std::string> body;
    };
    // The layer opens with its maximum of 100 %. Every step then carries the power of the
    // segment's start vertex, 0.5 of 0 to 100 = 50 %; the 0.2 at the far end is not used.
    std::vector<std::string> grayscale =
        kDefaultLayer + std::vector<std::string>{"set_laser_power(100)", "set_laser_pulses(50, 50, 200)",
                                                 "jump_abs(0, 0)"};
    for (int h = 1; h <= 10; ++h) {
        grayscale.push_back("set_laser_power(50)");
        grayscale.push_back("set_laser_pulses(50, 25, 200)");
        // The tenth step lands on the end vertex, which prints as 1. Joining "0." and 10 would
        // give 0.10, so the last mark is written out.
        grayscale.push_back(h < 10 ? "mark_abs(0." + std::to_string(h) + ", 0)" : "mark_abs(1, 0)");
    }
    // Shared by two cases that differ only in laser type. Power 0 gives the shortest dot, 0.1 ms x
    // 1000 = 100, and power 1 the longest, 500. The last two vertices have equal power, so the
    // third dot sends no power call: it is sent only on a change.
    const auto imageDots = [](Plan &p) {
        CutSetting *l = p.layer([](CutSetting &c, SubLayer &s) {
            s.type = CutType::Image;
            c.ditherMode = DitherMode::DotMode;
            s.minPower = 10.0f;
            s.maxPower = 50.0f;
            s.startDelay = 0.1f; // shortest dot, ms
            s.endDelay = 0.5f;   // longest
        });
        p.path(l, {vertex(55, 55, 0.0f), vertex(56, 55, 1.0f), vertex(57, 55, 1.0f)});
    };
    const Case cases[] = {
        {"grayscale segment of 1 mm at 0.1 mm: ten marks", 1,
         [](Plan &p) {
             CutSetting *l = p.layer([](CutSetting &c, SubLayer &s) {
                 s.type = CutType::Image;
                 c.ditherMode = DitherMode::Grayscale;
                 s.minPower = 0.0f;
                 s.maxPower = 100.0f;
                 s.interval = 0.1f;
             });
             p.path(l, {vertex(55, 55, 0.5f), vertex(56, 55, 0.2f)});
         },
         grayscale},
        {"line dots: round(dotTime x 100) at each primitive's start", 1,
         [](Plan &p) {
             CutSetting *l = p.layer([](CutSetting &, SubLayer &s) {
                 s.dotMode = true;
                 s.dotTime = 0.5f;
             });
             // Three vertices make two primitives, so there are two dots, at 0 and 1, and none at
             // the final vertex. The duration is 0.5 x 100 = 50.
             p.path(l, {vertex(55, 55), vertex(56, 55), vertex(57, 55)});
         },
         kDefaultLayer + std::vector<std::string>{"set_laser_power(20)", "set_laser_pulses(50, 10, 200)",
                                                  "jump_abs(0, 0)", "laser_on_list(50)", "jump_abs(1, 0)",
                                                  "laser_on_list(50)"}},
        {"image dots: one per vertex, ms x 1000 scaled by power", 1, imageDots,
         kDefaultLayer + std::vector<std::string>{
             "set_laser_power(50)", "set_laser_pulses(50, 25, 200)", "long_delay(100)", "jump_abs(0, 0)",
             "set_laser_power(10)", "set_laser_pulses(50, 5, 200)", "laser_on_list(100)", "jump_abs(1, 0)",
             "set_laser_power(50)", "set_laser_pulses(50, 25, 200)", "laser_on_list(500)", "jump_abs(2, 0)",
             "laser_on_list(500)", "long_delay(500)"}},
        {"image dots on UV: the power is not changed per dot", 2, imageDots,
         kDefaultLayer + std::vector<std::string>{"set_laser_pulses(50, 200, 0)", "long_delay(100)",
                                                  "jump_abs(0, 0)", "laser_on_list(100)", "jump_abs(1, 0)",
                                                  "laser_on_list(500)", "jump_abs(2, 0)", "laser_on_list(500)",
                                                  "long_delay(500)"}},
        {"start from item 1, pass 1, segment 2", 1,
         [](Plan &p) {
             // All resume indices count from zero: item 1 is the second path and pass 1 the last
             // of two. Segment 2 starts at the third vertex, (65, 65), so the beam jumps to (10,
             // 10) and draws only the remaining side and the closing one. The first path must not
             // appear at all.
             CutSetting *l = p.layer([](CutSetting &, SubLayer &s) { s.numPasses = 2; });
             p.path(l, {vertex(70, 70), vertex(80, 80)});
             p.path(l, {vertex(55, 55), vertex(65, 55), vertex(65, 65), vertex(55, 65)}, true);
             p.setup.resumeJob = true;
             p.setup.resumeShape = 1;
             p.setup.resumePass = 1;
             p.setup.resumeElement = 2;
         },
         kDefaultLayer + std::vector<std::string>{"set_laser_power(20)", "set_laser_pulses(50, 10, 200)",
                                                  "jump_abs(10, 10)", "mark_abs(0, 10)", "mark_abs(0, 0)"}},
    };
    tarvo->createWorker();
    link();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The laser type reaches the driver only through LoadSettings, so it is set and loaded
        // before each build.
        device.Settings = QJsonObject{{"Laser_Type", c.laserType}};
        tarvo->LoadSettings();
        Plan plan;
        c.build(plan);
        clearCalls();
        QByteArray job;
        QRectF bounds;
        ASSERT_TRUE(tarvo->BuildGalvoJob(&plan.builder, &plan.setup, job, bounds, QPointF(55, 55)));
        EXPECT_EQ(body(), c.body);
        // No worker cycle runs here to take up the request, so it is withdrawn by hand. Otherwise
        // the device would still count as busy when the next case begins.
        tarvo->worker->startRequested = false;
    }
}

TEST_F(TarvoJobTest, WobbleCirclesWalkThePathAndAZeroStepDrawsItPlain)
{
    tarvo->createWorker();
    link();
    for (const float step : {0.5f, 0.0f}) {
        SCOPED_TRACE(step);
        Plan plan;
        CutSetting *l = plan.layer([step](CutSetting &, SubLayer &s) {
            s.wobbleEnable = true;
            s.wobbleSize = 0.1f; // radius 0.05 mm: eight chords a circle
            s.wobbleStep = step;
        });
        plan.path(l, {vertex(55, 55), vertex(56, 55)});
        clearCalls();
        QByteArray job;
        QRectF bounds;
        ASSERT_TRUE(tarvo->BuildGalvoJob(&plan.builder, &plan.setup, job, bounds, QPointF(55, 55)));
        std::vector<std::string> drawn = body();
        // Guards the erase below, which would run past the end if the job came out empty or
        // without drawing.
        ASSERT_GT(drawn.size(), 7u);
        // Seven calls: the five of kDefaultLayer, then the power and the pulses.
        drawn.erase(drawn.begin(), drawn.begin() + 7); // the layer parameters
        if (step == 0.0f) {
            // A step that never moves the walker would never end: the path is drawn as it is.
            EXPECT_EQ(drawn, (std::vector<std::string>{"jump_abs(0, 0)", "mark_abs(1, 0)"}));
            continue;
        }
        // One jump to the first circle's top, then nine points a circle, at least at the start
        // and the middle of the line.
        EXPECT_EQ(drawn.front(), "jump_abs(0, 0.05)");
        EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                                [](const std::string &c) { return c.rfind("jump_abs", 0) == 0; }),
                  1);
        // Eight chords need nine points, the last closing the circle on its first. The opening
        // jump counts as the first point of the first circle, so the whole drawing divides by
        // nine. Only a minimum of two circles is asked for, which leaves open whether rounding
        // lets one more fit at the far end.
        EXPECT_EQ(drawn.size() % 9, 0u);
        EXPECT_GE(drawn.size() / 9, 2u);
        // Index 9 is the first point of the second circle. Its centre has moved by one step to x =
        // 0.5, and its top lies 0.05 above the line. It is a mark, not a jump, because the circles
        // are joined.
        EXPECT_EQ(drawn.at(9), "mark_abs(0.5, 0.05)");
        tarvo->worker->startRequested = false;
    }
}

TEST_F(TarvoJobTest, CompletionTextCountsMinutesThenHours)
{
    // Covers the rounding and the change of format. 64500 ms rounds up to 65 s, or 1:05, while
    // 599499 ms stays just below the half and gives 9:59, not 10:00. From 3600 s on the hours
    // appear and the minutes take two digits: 3725 s is 1 h, 2 min and 5 s.
    const struct
    {
        int64_t ms;
        const char *text;
    } cases[] = {{0, "Job completed in 0:00"},      {64500, "Job completed in 1:05"},
                 {599499, "Job completed in 9:59"}, {3600000, "Job completed in 1:00:00"},
                 {3725000, "Job completed in 1:02:05"}};
    for (const auto &c : cases)
        EXPECT_EQ(Protocol_TARVOFiber::completionText(c.ms), QString::fromLatin1(c.text));
}

// Drives the worker by calling cycle() directly instead of starting its thread, so every recorded
// call belongs to a known step: start, poll, pause, stop, finish.
TEST_F(TarvoJobTest, TheWorkerStartsPollsAndReportsTheEnd)
{
    device.Settings = QJsonObject{{"BusyPortBit", 3}, {"ReadyPortBit", 4}};
    tarvo->LoadSettings();
    Protocol_TARVOFiber_Thread *w = tarvo->createWorker();
    link();
    tarvo->listBase = 8192;
    w->listLength = 1000;
    w->startRequested = true;
    // The first cycle only starts the list and takes up the request. It does not poll yet, so the
    // answers queued below are all left for the second cycle.
    EXPECT_EQ(w->cycle(), 0);
    EXPECT_EQ(calls(), std::vector<std::string>{"execute_list(1)"});
    EXPECT_EQ(w->state, Protocol_TARVOFiber_Thread::kRunning);
    EXPECT_FALSE(w->startRequested);
    EXPECT_GE(tarvo->GetElapsedTime(), 0.0f);

    // Still executing: 4596 read, one 4 KiB block of the 8 KiB buffer free, so 4096 wait in it.
    out("read_status", 0x100);
    // get_status fills two values, so two answers are queued for one call: the state word with the
    // free block count in its upper bits, then the amount read. 4596 - 4096 = 500 has been
    // executed, and 500 of 1000 gives 0.5.
    out("get_status", 0x3 | (1 << 24));
    out("get_status", 4596);
    EXPECT_EQ(w->cycle(), Protocol_TARVOFiber_Thread::kBusyExtraMs);
    EXPECT_FLOAT_EQ(tarvo->GetJobProgress(), 0.5f);

    // Pause only a running, unpaused job; Stop resumes a paused one first.
    // (Each state query checks the connection, then reads both status words.)
    out("read_status", 0x110);
    // 0x110 is executing (0x100) plus paused (0x10), so Pause() has to refuse. One status pair
    // answers the connection check and the second the state query.
    boardStatus(3);
    boardStatus(3);
    EXPECT_FALSE(tarvo->Pause());
    out("read_status", 0x100);
    boardStatus(3);
    boardStatus(3);
    EXPECT_TRUE(tarvo->Pause());
    EXPECT_EQ(callsNamed("pause_list"), std::vector<std::string>{"pause_list()"});
    clearCalls(); // (also empties the queued answers)
    out("read_status", 0x110);
    boardStatus(3);
    boardStatus(3);
    boardStatus(3);
    EXPECT_TRUE(tarvo->Stop());
    // The list is resumed before it is stopped, and the state is read before either, so the driver
    // knows that a resume is needed.
    const std::vector<std::string> stop = {"get_status(&, &)", "get_status(&, &)", "read_status(&)",
                                           "get_status(&, &)", "restart_list()", "stop_execution()"};
    EXPECT_EQ(calls(), stop);

    // The board finished: laser control off, the message, busy off, ready on.
    clearCalls();
    // No read_status answer is queued, so the list no longer reads as executing while the board
    // still reports itself connected. Both are needed for a normal end; without the connection the
    // same cycle would report an error.
    boardStatus(0x3);
    EXPECT_EQ(w->cycle(), 0);
    const std::vector<std::string> end = {"read_status(&)", "get_status(&, &)", "set_laser_control(0)",
                                          "write_io_port_mask(0, 8)", "write_io_port_mask(16, 16)"};
    EXPECT_EQ(calls(), end);
    EXPECT_EQ(messages.all(), QStringList{QStringLiteral("Job completed in 0:00")});
    EXPECT_EQ(messages.levels.value(0), ProtocolMsgCallback::kLevelInfo);
    EXPECT_FALSE(tarvo->jobActive());
    EXPECT_EQ(tarvo->GetJobProgress(), -1.0f);
    EXPECT_EQ(tarvo->GetElapsedTime(), -1.0f);
    EXPECT_FALSE(tarvo->Pause());
    boardStatus(3);
    // With the job over, Pause and Stop answer false instead of acting on a board that runs
    // nothing. Stop still checks the connection, hence the status queued for it.
    EXPECT_FALSE(tarvo->Stop());
}

TEST_F(TarvoJobTest, ARefusedListIsReportedAndNeverCompleted)
{
    device.Settings = QJsonObject{{"BusyPortBit", 3}, {"ReadyPortBit", 4}};
    tarvo->LoadSettings();
    Protocol_TARVOFiber_Thread *w = tarvo->createWorker();
    link();
    w->listLength = 10;
    w->startRequested = true;
    // The start itself fails, so the job must end as an error that carries the code. The outputs
    // still return to busy off and ready on, because a machine wired to them would otherwise wait
    // for ever.
    result("execute_list", 0x220007);
    w->cycle();
    // Further cycles must find the worker idle: they may add no call, no second message and no
    // completion text.
    for (int i = 0; i < 3; ++i)
        w->cycle();
    const std::vector<std::string> expected = {"execute_list(1)", "write_io_port_mask(0, 8)",
                                               "write_io_port_mask(16, 16)"};
    EXPECT_EQ(calls(), expected);
    ASSERT_EQ(messages.all().size(), 1);
    EXPECT_TRUE(messages.all().first().contains(QStringLiteral("220007")));
    EXPECT_EQ(messages.levels.first(), ProtocolMsgCallback::kLevelError);
    EXPECT_FALSE(tarvo->jobActive());
    EXPECT_EQ(tarvo->GetJobProgress(), -1.0f);
}

// A lost card cannot take the calls that end a job, so the driver has to remember them and make
// them once the card answers again. The same worker serves all the cases, which also shows that it
// can start a new job after a loss.
TEST_F(TarvoJobTest, ACardLostMidJobIsReportedAndPutRightOnReconnect)
{
    struct Case
    {
        const char *name;
        std::function<void()> lose;
        bool reacquire; // the GUI's next check drops the card and takes it again
    };
    const Case cases[] = {
        {"read_status answers card lost", [this] { result("read_status", 0x200001); }, false},
        {"the board reports itself disconnected", [this] { boardStatus(0x1); }, false},
        {"lost, and the card is taken again", [this] { result("get_status", 0x230004); },
         true},
    };
    device.Settings = QJsonObject{{"BusyPortBit", 3}, {"ReadyPortBit", 4}};
    tarvo->LoadSettings();
    Protocol_TARVOFiber_Thread *w = tarvo->createWorker();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.texts.clear();
        messages.levels.clear();
        link();
        w->listLength = 10;
        w->startRequested = true;
        w->cycle();
        c.lose();
        runUntilIdle();
        EXPECT_EQ(messages.all(), QStringList{QStringLiteral("Error encountered - Disconnected")});
        EXPECT_EQ(messages.levels.value(0), ProtocolMsgCallback::kLevelError);
        // Turning the laser control off is put off until the reconnect. Sending it now would
        // address a card that is gone.
        EXPECT_TRUE(callsNamed("set_laser_control").empty());
        EXPECT_FALSE(tarvo->jobActive());
        EXPECT_EQ(tarvo->GetJobProgress(), -1.0f);

        clearCalls();
        std::vector<std::string> expected;
        if (c.reacquire) {
            // This check finds the card lost and lets go of it, so it answers false. Only the
            // following check takes the card again, and the log is cleared between them to keep
            // the two apart.
            result("get_status", 0x200001);
            result("count_cards", 1);
            EXPECT_FALSE(tarvo->IsConnected());
            clearCalls();
            // Taking the card counts the cards twice, and each count uses up one queued answer.
            result("count_cards", 1);
            result("count_cards", 1);
            expected = {"count_cards()", "count_cards()", "acquire_card(0)", "select_card(0)"};
        }
        boardStatus(3);
        EXPECT_TRUE(tarvo->IsConnected());
        // The order depends on the route. A card taken again is put right as part of taking it,
        // before the beam is centred and the status is read. A card that was kept has to answer
        // the status check first and is put right after that.
        expected.insert(expected.end(), c.reacquire ? std::initializer_list<std::string>{
                                                          "set_laser_control(0)", "write_io_port_mask(0, 8)",
                                                          "write_io_port_mask(16, 16)", "goto_xy(0, 0)",
                                                          "get_status(&, &)"}
                                                    : std::initializer_list<std::string>{
                                                          "get_status(&, &)", "set_laser_control(0)",
                                                          "write_io_port_mask(0, 8)",
                                                          "write_io_port_mask(16, 16)"});
        EXPECT_EQ(calls(), expected);
        // Put right once only.
        clearCalls();
        // The owed calls must be forgotten once made. Repeated on every check, they would switch
        // the laser control off in the middle of the next job.
        boardStatus(3);
        EXPECT_TRUE(tarvo->IsConnected());
        EXPECT_EQ(calls(), std::vector<std::string>{"get_status(&, &)"});
        clearCalls();
    }
}

// The only test here with the real thread running. It covers what direct cycle() calls cannot:
// that the thread takes up a request by itself, and that deleting the device ends it in good
// order.
TEST_F(TarvoJobTest, TheWorkerThreadRunsAJobAndTheDeviceStopsItWhenDeleted)
{
    tarvo->createWorker()->start();
    link();
    boardStatus(0x3);
    tarvo->worker->listLength = 10;
    tarvo->worker->startRequested = true;
    QElapsedTimer waited;
    waited.start();
    // Waits for the message with a limit, so a worker that never reports fails the comparison
    // below instead of hanging. The timer keeps running, and the second wait measures its 10 s
    // from the same start.
    while (messages.all().isEmpty() && waited.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_EQ(messages.all(), QStringList{QStringLiteral("Job completed in 0:00")});

    // A job the board never finishes: the device stops the card and waits for the worker.
    for (int i = 0; i < 1000; ++i)
        out("read_status", 0x100);
    tarvo->worker->startRequested = true;
    while (tarvo->worker->state != Protocol_TARVOFiber_Thread::kRunning && waited.elapsed() < 10000)
        QThread::msleep(5);
    tarvo->libraryBound = false; // the recorder's log outlives the device
    delete tarvo;
    // Leaves no pointer to the deleted device behind for the fixture.
    tarvo = nullptr;
    const std::vector<std::string> log = calls();
    const auto stop = std::find(log.begin(), log.end(), "stop_execution()");
    ASSERT_NE(stop, log.end());
    // Releasing the card and freeing the library must be the very last calls. A worker call after
    // them would mean that the device did not wait for its thread.
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
              (std::vector<std::string>{"release_card(0)", "free_dll()"}));
}

TEST_F(TarvoJobTest, TheOutlineFrameRunsDarkWithThePointer)
{
    // Unequal sides tell the axes apart: half the field is 55 across and 40 up, so (55, 40) is the
    // centre and (65, 50) comes out as (10, 10).
    device.Height = 80.0f;
    device.Settings = QJsonObject{{"RedLightPortBit", 5}};
    tarvo->LoadSettings();
    tarvo->tightFrameMs = 0; // one pass of the outline
    link();
    boardStatus(3);
    boardStatus(3); // the busy check after the list
    const JobSetup setup;
    ASSERT_TRUE(tarvo->ShowTightFrame({{55, 40}, {65, 40}, {65, 50}}, setup, 100, 50, false, false));
    // Pointer bit 5 is 1 << 5 = 32. It is switched on inside the outline's own list and off in a
    // second list, so the pointer follows the beam rather than the moment of the call. The laser
    // power is 0 throughout, and laser control goes off only once the board is idle. The outline
    // is not closed: three points give two marks.
    const std::vector<std::string> expected = {
        "get_status(&, &)", "set_laser_control(1)", "set_laser_mode(2, 1)", "set_start_list(1)",
        "write_io_port_mask_list(32, 32)", "set_delay_mode(0, 0, 0, 10)", "set_scanner_delays(0, 0)",
        "set_laser_delays(0, 0)", "set_jump_speed(4000)", "set_mark_speed(4000)", "set_laser_power(0)",
        "jump_abs(0, 0)", "mark_abs(10, 0)", "mark_abs(10, 10)", "set_end_of_list()", "execute_list(1)",
        "set_start_list(1)", "write_io_port_mask_list(0, 32)", "set_end_of_list()", "execute_list(1)",
        "read_status(&)", "get_status(&, &)", "set_laser_control(0)"};
    EXPECT_EQ(calls(), expected);

    // Not while a job runs.
    tarvo->createWorker()->startRequested = true;
    // A pending start request is enough to count as a job. The worker thread is not needed for the
    // refusal.
    clearCalls();
    EXPECT_FALSE(tarvo->ShowTightFrame({{55, 40}}, setup, 100, 0, false, false));
    EXPECT_TRUE(callsNamed("set_start_list").empty());
}

TEST_F(TarvoJobTest, TheFrameLoopBlanksDarkMovesAndStopsBeforeNewShapes)
{
    device.Height = 80.0f;
    device.Settings = QJsonObject{{"RedLightPortBit", 5}, {"RedDotScaleX", 2.0}, {"FrameSpeed", 3000.0},
                                  {"BusyPortBit", 3},     {"ReadyPortBit", 4}};
    tarvo->LoadSettings();
    link();
    // The offset cancels half the field: frame points are taken as they are.
    EXPECT_EQ(tarvo->SetFrameShapes({{1, 2}, {-10, -20}, {3, 4}}, QPointF(55, 40)), 55.0f);
    tarvo->RunFrameLoop();
    // Negative coordinates flag a dark move and their size is the target: (-10, -20) with an X
    // scale of 2 becomes a jump to (20, 20). The lit points are scaled the same way, (1, 2) to (2,
    // 2) and (3, 4) to (6, 4).
    const std::vector<std::string> expected = {
        "get_status(&, &)", "write_io_port_mask(8, 8)", "write_io_port_mask(0, 16)", "get_status(&, &)",
        "set_scanahead_params(110, 0, 0, 0, 0, 0, 0)",
        "set_manual_correction_params(100, 100, 1, 1, 1, 1, 1, 1)", "set_laser_control(1)",
        "set_laser_mode(2, 1)", "set_jump_speed(4000)", "set_mark_speed(4000)", "home_position(0, 0)",
        "write_io_port_mask(32, 32)", "set_start_list(1)", "start_loop()", "auto_change()",
        "set_jump_speed(3000)", "set_mark_speed(3000)", "set_laser_power(0)", "jump_abs(2, 2)",
        // The dark point (-10, -20): pointer off a delay before the move, on a delay after.
        "long_delay(100)", "write_io_port_mask_list(0, 32)", "jump_abs(20, 20)", "long_delay(100)",
        "write_io_port_mask_list(32, 32)", "mark_abs(6, 4)", "set_end_of_list()", "execute_list(1)"};
    EXPECT_EQ(calls(), expected);
    EXPECT_TRUE(tarvo->frameLoopActive);

    // Running already: nothing.
    clearCalls();
    // A second start must return before it touches the board, even for a status read, so the
    // running loop is not disturbed.
    tarvo->RunFrameLoop();
    EXPECT_TRUE(calls().empty());

    // New shapes stop the loop first, which parks the beam and gives the outputs back.
    boardStatus(3);
    boardStatus(3); // the busy check
    // The old loop has to end before the points are replaced. The parking move comes after the
    // board is seen idle, followed by pointer off, laser control off, busy off and ready on.
    tarvo->SetFrameShapes({{0, 0}}, QPointF(0, 0));
    const std::vector<std::string> stop = {
        "get_status(&, &)", "quit_loop()", "stop_execution()", "read_status(&)", "get_status(&, &)",
        "goto_xy(0, 0)", "write_io_port_mask(0, 32)", "set_laser_control(0)", "write_io_port_mask(0, 8)",
        "write_io_port_mask(16, 16)"};
    EXPECT_EQ(calls(), stop);
    EXPECT_FALSE(tarvo->frameLoopActive);
    // The new shapes replace the old three points; they are not added to them.
    EXPECT_EQ(tarvo->framePoints.size(), 1);

    // The pointer setting is kept in the device.
    boardStatus(3);
    // Writing the choice into the device's settings as well as the member lets a later
    // LoadSettings find it.
    tarvo->SetRedLight(true);
    EXPECT_TRUE(tarvo->RedLightAlways);
    EXPECT_EQ(device.Settings.value(QStringLiteral("RedLightAlways")).toBool(), true);
}

TEST_F(TarvoJobTest, StoppingTheFrameGivesUpOnABoardBusyForever)
{
    link();
    // There must be more busy answers than the wait can use up. Once the queue runs dry the list
    // no longer reads as executing, and the wait would end early.
    for (int i = 0; i < 2000; ++i)
        out("read_status", 0x100); // list 1 executing, for ever
    QElapsedTimer timer;
    timer.start();
    tarvo->StopExecution();
    const qint64 took = timer.elapsed();
    // The lower bound shows that the driver waits the full 5 s before giving up, and the upper one
    // that it does give up, with 2 s of slack for a slow machine.
    EXPECT_GE(took, 5000);
    EXPECT_LT(took, 7000);
    // Giving up on the wait must not skip the shutdown: laser control is still switched off, once,
    // and the log says that the board was busy.
    EXPECT_EQ(callsNamed("set_laser_control"), std::vector<std::string>{"set_laser_control(0)"});
    EXPECT_TRUE(std::any_of(g_messages.begin(), g_messages.end(), [](const QString &m) {
        return m.contains(QStringLiteral("StopExecution")) && m.contains(QStringLiteral("busy"));
    }));
}
