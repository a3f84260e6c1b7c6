// The custom G-code driver's machine commands on a live link to a scripted controller: the GRBL
// flavour's jogs, home, frame and position query, where the lines the controller took must
// bring a GRBL head to the requested point; the Marlin flavour's position ("M114" answered
// with "X:... Y:...") for the position query and the finish position; and the refusals that
// must store nothing. Every wait is on a condition.
#include "laser/gcode/Protocol_GCode_Custom.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "planning/JobSetup.h"

#include "support/GCodeWorkerWaits.h"
#include "support/RecordingMessageSink.h"
#include "support/ScriptedGrblPeer.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <memory>

using testsupport::ScriptedGrblPeer;

namespace {

constexpr int kStartupMs = 6000;
constexpr float kTol = 1e-3f;

// Joins the device, the scripted peer, the message sink and the driver. The driver is handed the
// addresses of the other three, so a Rig has to stay where it was built, and anything a test
// changes in the script for the connection phase must be set before start().
struct Rig
{
    explicit Rig(const QJsonObject &settings, const QByteArray &inchSetting = "$13=0")
    {
        device.Width = 300.0f;
        device.Height = 200.0f;
        device.Settings = settings;
        device.HomeOnStartup = false;
        driver = std::make_unique<Protocol_GCode_Custom>();
        driver->messageCallback = &sink;
        driver->SetDevice(&device);
        // The firmware answers are scripted before start() opens the link. The OPT line tells of
        // 15 planner blocks and a 128 byte receive buffer, and $130 and $131 repeat the 300 x 200
        // mm bed given to the device.
        peer.answers["$I"] = {"[VER:1.1f.20170801:]", "[OPT:V,15,128]", "ok"};
        peer.answers["$$"] = {inchSetting, "$130=300.000", "$131=200.000", "ok"};
        setStatus(0, 0, 0);
    }
    // Ends the driver while the peer, the sink and the device it points to still exist. Resetting
    // it here keeps that order even if the members are rearranged.
    ~Rig() { driver.reset(); }
    // False when Initialize() fails, when no worker thread exists afterwards, or when the worker
    // has not finished its startup within kStartupMs. The thread check comes before the wait,
    // which looks at the worker's state.
    bool start()
    {
        driver->SetConnection(&peer);
        if (!driver->Initialize() || !driver->workerThread)
            return false;
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerStartedUp(*driver); },
                                         kStartupMs);
    }
    bool idle()
    {
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerJobDone(*driver); });
    }
    void setStatus(float x, float y, float z)
    {
        // The numbers carry no unit: with "$13=0" a 0.500 stands for half a millimetre, with
        // "$13=1" for half an inch. Three decimals match the 1e-3 tolerance of the comparisons.
        const QByteArray report = QStringLiteral("<Idle|MPos:%1,%2,%3|FS:0,0>")
                                      .arg(x, 0, 'f', 3)
                                      .arg(y, 0, 'f', 3)
                                      .arg(z, 0, 'f', 3)
                                      .toLatin1();
        peer.set([report](ScriptedGrblPeer &p) { p.statusReport = report; });
    }
    // The lines the controller took since `from`, once the worker is idle again.
    QList<QByteArray> linesFrom(qsizetype from)
    {
        // Waiting first matters, because lines the worker has yet to send would be missing from
        // the list. EXPECT is used since ASSERT cannot return from a function with a result; after
        // a timeout the lines seen so far are still returned.
        EXPECT_TRUE(idle());
        return peer.lines().mid(from);
    }

    DeviceDefinition device;
    ScriptedGrblPeer peer;
    testsupport::RecordingMessageSink sink;
    std::unique_ptr<Protocol_GCode_Custom> driver;
};

struct Point3
{
    float x = 0, y = 0, z = 0;
};

// Where a GRBL head standing at `start` (no work offsets) ends after `lines`: G90 and G91 are
// modal, a "$J=" jog's words hold for its own line only, comments are dropped.
Point3 endOf(const QList<QByteArray> &lines, Point3 start)
{
    // Takes a letter and the number after it, with or without a space, so "G90G0X10" splits into
    // G90, G0 and X10. A line such as "$H" has no number and yields no words.
    static const QRegularExpression word(QStringLiteral("([A-Z])\\s*(-?[0-9.]+)"));
    Point3 at = start;
    // Each call starts in absolute mode, GRBL's state after power-up. The mode carries from line
    // to line within one call, never from one call to the next.
    bool relative = false;
    for (QByteArray line : lines) {
        const qsizetype comment = line.indexOf(';');
        if (comment >= 0)
            line.truncate(comment);
        const bool jog = line.startsWith("$J=");
        if (jog)
            line.remove(0, 3);
        // Starts from the modal state and may be changed by a G90 or G91 on this line. Words are
        // applied from left to right, so the change counts for the axis words behind it.
        bool lineRelative = relative;
        bool moves = false;
        Point3 target = at;
        auto it = word.globalMatch(QString::fromLatin1(line).toUpper());
        while (it.hasNext()) {
            const auto m = it.next();
            const QChar letter = m.captured(1).at(0);
            const float v = m.captured(2).toFloat();
            if (letter == 'G' && v == 90.0f)
                lineRelative = false;
            else if (letter == 'G' && v == 91.0f)
                lineRelative = true;
            // Feed, power and other words get a null pointer and leave the target alone.
            float *axis = letter == 'X' ? &target.x : letter == 'Y' ? &target.y
                                                    : letter == 'Z' ? &target.z : nullptr;
            if (axis) {
                // Offsets count from where the head stood before this line. From (10, 10), a line
                // "$J=G91X-4Y6" gives X 10 - 4 = 6 and Y 10 + 6 = 16.
                const float from = letter == 'X' ? at.x : letter == 'Y' ? at.y : at.z;
                *axis = lineRelative ? from + v : v;
                moves = true;
            }
        }
        // A jog's G91 is not kept. If it were, a plain absolute line after it would be added to
        // the position instead of replacing it.
        if (!jog)
            relative = lineRelative;
        if (moves)
            at = target;
    }
    return at;
}

} // namespace

TEST(CustomMachineCommandsLink, GrblJogsHomeFrameAndPositionReachTheirPoints)
{
    Rig rig(QJsonObject{{"GCodeFlavor", "grbl"}, {"S_Scale", 1000}});
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.idle());

    // One command with the position reported before it and the machine point the head must stand
    // on afterwards.
    struct Move
    {
        const char *name;
        std::function<bool(Protocol_GCode_Custom &)> run;
        Point3 from, to;
    };
    // The last argument of a jog chooses how its numbers are read: 0 adds them to the head's
    // position, 1 takes machine and 2 takes work coordinates. From (3, 4) the relative (10, 5)
    // ends on (13, 9). With no work offset in play, modes 1 and 2 reach the same point for the
    // same numbers.
    const Move moves[] = {
        {"XY relative", [](Protocol_GCode_Custom &p) { return p.JogXY(10, 5, 0, 0, 0); }, {3, 4, 0},
         {13, 9, 0}},
        {"XY work at a speed", [](Protocol_GCode_Custom &p) { return p.JogXY(12, 7, 20, 0, 2); },
         {3, 4, 0}, {12, 7, 0}},
        {"XY machine", [](Protocol_GCode_Custom &p) { return p.JogXY(100, 50, 0, 0, 1); }, {0, 0, 0},
         {100, 50, 0}},
        {"Z relative", [](Protocol_GCode_Custom &p) { return p.JogZ(-2, 5, 0, 0); }, {1, 1, 1},
         {1, 1, -1}},
        {"XYZ machine", [](Protocol_GCode_Custom &p) { return p.JogXYZ(20, 30, 2, 10, 5, 0, 1); },
         {0, 0, 0}, {20, 30, 2}},
        {"$J= relative",
         [](Protocol_GCode_Custom &p) {
             // The flag is on for this one call and cleared before the lambda returns, so the
             // frames after it in the table run with it off.
             p.enableGrblJog = true;
             const bool sent = p.JogXY(-4, 6, 20, 0, 0);
             p.enableGrblJog = false;
             return sent;
         },
         {10, 10, 0}, {6, 16, 0}},
        {"frame in absolute coordinates",
         [](Protocol_GCode_Custom &p) {
             JobSetup setup;
             // The head at (58, 52) is about 2.8 mm from the corner (60, 50), the nearest one. The
             // frame starts and ends there, not on the first listed corner (40, 30).
             setup.startFrom = JobSetup::StartFromAbsoluteCoords;
             return p.ShowTightFrame({{40, 30}, {60, 30}, {60, 50}, {40, 50}}, setup, 20, 10, false,
                                     false);
         },
         {58, 52, 0}, {60, 50, 0}},
        {"frame from the current position",
         [](Protocol_GCode_Custom &p) {
             JobSetup setup;
             setup.startFrom = JobSetup::StartFromCurrentPosition;
             // The origin (40, 30) is laid on the head at (5, 5), which shifts the outline by
             // (-35, -25). Its corner (40, 30) then lies on the head itself, and the frame ends
             // where it began.
             setup.originX = 40;
             setup.originY = 30;
             return p.ShowTightFrame({{40, 30}, {60, 30}, {60, 50}, {40, 50}}, setup, 20, 0, false,
                                     false);
         },
         {5, 5, 0}, {5, 5, 0}},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(m.name);
        // The report has to be in place before the command runs, since a frame is placed and
        // entered according to where the head stands.
        rig.setStatus(m.from.x, m.from.y, m.from.z);
        const qsizetype before = rig.peer.lines().size();
        ASSERT_TRUE(m.run(*rig.driver));
        const QList<QByteArray> taken = rig.linesFrom(before);
        // Without this check the last frame could pass with nothing sent: its start and end are
        // the same point, and endOf() returns the start for an empty list.
        ASSERT_FALSE(taken.isEmpty());
        const Point3 end = endOf(taken, m.from);
        EXPECT_NEAR(end.x, m.to.x, kTol);
        EXPECT_NEAR(end.y, m.to.y, kTol);
        EXPECT_NEAR(end.z, m.to.z, kTol);

        // The controller reports where the lines took it, and the driver reads it back.
        rig.setStatus(end.x, end.y, end.z);
        OptionalFloat x, y, z, u;
        ASSERT_TRUE(rig.driver->GetPosition(x, y, z, u));
        EXPECT_NEAR(x.value, m.to.x, kTol);
        EXPECT_NEAR(y.value, m.to.y, kTol);
        // The value means something only when the axis was reported, so validity is asserted
        // before it is compared.
        ASSERT_TRUE(z.valid);
        EXPECT_NEAR(z.value, m.to.z, kTol);
        ASSERT_TRUE(rig.idle());
    }
    EXPECT_EQ(rig.peer.overruns(), 0);

    // Home waits for the homing cycle's answer; a per-axis home without a block sends nothing.
    const qsizetype before = rig.peer.lines().size();
    EXPECT_TRUE(rig.driver->Home(10.0f));
    EXPECT_EQ(rig.linesFrom(before), QList<QByteArray>{"$H"});
    EXPECT_FALSE(rig.driver->HomeAxis(0, 10.0f));
    EXPECT_FALSE(rig.driver->AutoFocus(5.0f));
    // The count in "before" is not taken again, so a list that still holds just "$H" shows that
    // the two refused commands added no line.
    EXPECT_EQ(rig.linesFrom(before), QList<QByteArray>{"$H"});
}

TEST(CustomMachineCommandsLink, AnInchReportingGrblIsReadInMillimetresOnce)
{
    Rig rig(QJsonObject{{"GCodeFlavor", "grbl"}}, "$13=1");
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.idle());
    // Checked on its own, so that a missed "$13=1" is told apart from a wrong conversion below.
    ASSERT_TRUE(rig.driver->ReportsInInches());
    rig.setStatus(0.5f, 0.25f, 0.0f);
    OptionalFloat x, y, z, u;
    ASSERT_TRUE(rig.driver->GetPosition(x, y, z, u));
    // 0.5 in is 12.7 mm. Converting a second time would give 322.58, far outside the tolerance.
    EXPECT_NEAR(x.value, 12.7f, kTol);
    EXPECT_NEAR(y.value, 6.35f, kTol);
}

TEST(CustomMachineCommandsLink, MarlinReadsItsPositionWithM114)
{
    Rig rig(QJsonObject{{"GCodeFlavor", "marlin"}});
    rig.peer.banner = "start";
    rig.peer.grblRealtime = false;
    // The answer names X and Y twice, and the numbers after "Count" are motor steps. Reading 120.5
    // and not 800 proves that the first set is used.
    rig.peer.answers["M114"] = {"X:120.50 Y:80.25 Z:0.00 E:0.00 Count X:800 Y:1600 Z:0", "ok"};
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.idle());

    // The tool position is shared by the whole program. Zeroing it first keeps a value left from
    // elsewhere from passing as the answer to the query.
    appGlobals.toolModel.state()->setPositionIn(AxisPosition(0, 0, 0, 0), PositionSpace::Machine,
                                                nullptr);
    OptionalFloat x, y, z, u;
    ASSERT_TRUE(rig.driver->GetPosition(x, y, z, u));
    EXPECT_NEAR(x.value, 120.5f, kTol);
    EXPECT_NEAR(y.value, 80.25f, kTol);

    // The finish position is read with the flavour's own query, never with "?".
    appGlobals.toolModel.state()->setPositionIn(AxisPosition(0, 0, 0, 0), PositionSpace::Machine,
                                                nullptr);
    // Cleared so that finding it true further down can only come from SetFinishPosition().
    rig.driver->enableUserFinish = false;
    const qsizetype before = rig.peer.lines().size();
    ASSERT_TRUE(rig.driver->SetFinishPosition());
    EXPECT_EQ(rig.linesFrom(before), QList<QByteArray>{"M114"});
    EXPECT_FALSE(rig.peer.written().contains('?'));
    EXPECT_NEAR(rig.driver->userFinishX, 120.5f, kTol);
    EXPECT_NEAR(rig.driver->userFinishY, 80.25f, kTol);
    EXPECT_TRUE(rig.driver->enableUserFinish);
    // The position has to reach the device's settings as well as the driver's own fields.
    EXPECT_EQ(rig.device.Settings.value("EnableUserFinish").toBool(), true);
    EXPECT_NEAR(rig.device.Settings.value("UserFinishX").toDouble(), 120.5, kTol);

    // The user origin in machine coordinates, from the same query.
    ASSERT_TRUE(rig.driver->SetUserOrigin(PositionSpace::Machine));
    EXPECT_NEAR(rig.driver->userOriginX, 120.5f, kTol);
    EXPECT_NEAR(rig.device.Settings.value("UserOriginY").toDouble(), 80.25, kTol);
    EXPECT_FALSE(rig.driver->SetUserOrigin(3));
}

TEST(CustomMachineCommandsLink, AnUnansweredQueryOrADeclinedQuestionStoresNothing)
{
    Rig rig(QJsonObject{{"GCodeFlavor", "grbl"}});
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.idle());
    // Distinct values that are neither zero nor any position reported below, so an unwanted store
    // shows up in the comparison.
    rig.driver->userOriginX = 7.0f;
    rig.driver->userFinishX = 8.0f;
    rig.driver->userFinishY = 9.0f;

    // Out of the bed: the question is asked, No is the default, and declining keeps the old
    // finish position.
    testsupport::ScriptedMessageBoxes boxes;
    MessageBoxes::install(&boxes);
    // One axis is enough to raise the question: x = -1 lies off the bed while y = 50 is well
    // inside its 200 mm.
    rig.setStatus(-1.0f, 50.0f, 0.0f);
    boxes.yesNoAnswers = {false};
    EXPECT_FALSE(rig.driver->SetFinishPosition());
    // Asserted because first() may not be called on an empty list.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Coordinate out of bounds"));
    EXPECT_EQ(boxes.shown.first().text,
              QStringLiteral("The current position (-1 x, 50 y) is outside the workspace.  Are you sure?"));
    EXPECT_EQ(rig.driver->userFinishX, 8.0f);
    EXPECT_EQ(rig.driver->userFinishY, 9.0f);
    EXPECT_FALSE(rig.device.Settings.contains("UserFinishX"));
    // Yes stores it.
    boxes.yesNoAnswers = {true};
    EXPECT_TRUE(rig.driver->SetFinishPosition());
    EXPECT_EQ(rig.driver->userFinishX, -1.0f);
    MessageBoxes::install(nullptr);
    ASSERT_TRUE(rig.idle());

    // A controller that stops answering: the query times out and nothing is stored.
    rig.setStatus(10.0f, 20.0f, 0.0f);
    // The reported point (10, 20) lies on the bed, so the silence is the only reason left for the
    // refusal.
    rig.peer.setSilent(true);
    EXPECT_FALSE(rig.driver->SetUserOrigin(PositionSpace::Machine));
    EXPECT_EQ(rig.driver->userOriginX, 7.0f);
    EXPECT_FALSE(rig.device.Settings.contains("UserOriginX"));
}
