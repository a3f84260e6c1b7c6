// Custom G-code programs saved through the window's own Save button, for every flavour and for
// a device as the new-device wizard stores it and with the tool state manual, replayed by
// LinuxCNC's stand-alone interpreter (rs274) into what the laser does: every lit move lies on
// the drawing at its layer's power, the drawing is burned whole, no travel, Z step or delay
// burns, the pierce and end delays are dwells of their length and the program ends dark.
// Skipped where rs274 (Debian linuxcnc-uspace) is not installed.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/CustomGCodeBlocks.h"
#include "laser/gcode/CustomGCodeDialect.h"
#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "support/PathBuilders.h"
#include "support/Rs274Run.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// How the controller of a flavour takes the laser's power, and so when the laser burns.
enum class Laser {
    // The S word with M3/M4 in a laser mode: lit on feed moves with the spindle on and S above
    // 0; a dwell burns only under M3, whose power does not follow the speed.
    SpindleWord,
    // LinuxCNC's analog output (M67 E0 Q): lit while the output is above 0, moving or not.
    MotionOutput,
    // Marlin's fan output (M106 S): lit while it is above 0, moving or not.
    FanOutput,
};

struct FlavourCase
{
    const char *key;
    Laser laser;
};

const FlavourCase kFlavours[] = {
    {"grbl", Laser::SpindleWord},     {"grbl_m3", Laser::SpindleWord},
    {"grblhal", Laser::SpindleWord},  {"gerbil_stm", Laser::SpindleWord},
    {"smoothie", Laser::SpindleWord}, {"marlin", Laser::FanOutput},
    {"linuxcnc", Laser::MotionOutput}, {"uccnc", Laser::SpindleWord},
    {"rrf", Laser::SpindleWord},      {"masso", Laser::SpindleWord},
};
static_assert(std::size(kFlavours) == CustomGCodeDialect::kLastFlavor);

// The drawing: layer 0 cuts an open line and a square in two passes, 0.5 mm deeper each, with
// an end delay and air; layer 1 cuts a line with cut-through delays at both ends.
constexpr float kCutPower = 40.0f;
constexpr float kThroughLayerPower = 65.0f;
constexpr float kThroughPower = 80.0f;
constexpr float kEndDelayMs = 200.0f;
constexpr float kPierceStartMs = 300.0f;
constexpr float kPierceEndMs = 150.0f;
constexpr int kPasses = 2;

struct Segment
{
    Point2 a, b;
    int layer;
};

const std::vector<Segment> &planSegments()
{
    static const std::vector<Segment> segments = [] {
        std::vector<Segment> s;
        const std::vector<Point2> open{{20, 20}, {50, 20}, {50, 35}};
        for (size_t i = 0; i + 1 < open.size(); ++i)
            s.push_back({open[i], open[i + 1], 0});
        const QList<Point2> square = fixtures::rectPoints(70, 20, 15, 15);
        for (qsizetype i = 0; i < square.size(); ++i)
            s.push_back({square[i], square[(i + 1) % square.size()], 0});
        s.push_back({{20, 60}, {60, 60}, 1});
        return s;
    }();
    return segments;
}

double distanceToSegment(double x, double y, const Segment &s)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - s.a.x) * dx + (y - s.a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (s.a.x + t * dx), y - (s.a.y + t * dy));
}

// What the laser did, from rs274's canonical listing.
struct Event
{
    enum Kind { Feed, Traverse, Dwell } kind;
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    double seconds = 0;
    bool lit = false;
    double power = 0;
};

struct Replay
{
    std::vector<Event> events;
    bool endsLit = false;
};

Replay replay(const QByteArray &canon, Laser laser, bool dwellMs)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    Replay r;
    double x = 0, y = 0, z = 0;
    double s = 0, output = 0, fan = 0;
    bool spindle = false, clockwise = false;
    auto litNow = [&](bool moving) {
        switch (laser) {
        case Laser::SpindleWord:
            return spindle && s > 0 && (moving || clockwise);
        case Laser::MotionOutput:
            return output > 0;
        case Laser::FanOutput:
            return fan > 0;
        }
        return false;
    };
    auto powerNow = [&] {
        return laser == Laser::SpindleWord ? s : laser == Laser::MotionOutput ? output : fan;
    };
    for (const QByteArray &raw : canon.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype open = line.indexOf('(');
        if (open < 0)
            continue;
        std::vector<double> v;
        auto it = number.globalMatch(line.mid(open));
        while (it.hasNext())
            v.push_back(it.next().captured(0).toDouble());
        if (line.contains(QLatin1String("START_SPINDLE_CLOCKWISE"))) {
            spindle = clockwise = true;
        } else if (line.contains(QLatin1String("START_SPINDLE_COUNTERCLOCKWISE"))) {
            spindle = true;
            clockwise = false;
        } else if (line.contains(QLatin1String("STOP_SPINDLE_TURNING"))) {
            spindle = false;
        } else if (line.contains(QLatin1String("SET_SPINDLE_SPEED(")) && v.size() >= 2) {
            s = v[1];
        } else if (line.contains(QLatin1String("SET_MOTION_OUTPUT_VALUE(")) && v.size() >= 2) {
            output = v[1];
        } else if (line.contains(QLatin1String("COMMENT(\"M106"))) {
            fan = v.size() >= 2 ? v.back() : 255.0;
        } else if (line.contains(QLatin1String("DWELL(")) && !v.empty()) {
            Event e{Event::Dwell};
            e.seconds = dwellMs ? v[0] / 1000.0 : v[0];
            e.lit = litNow(false);
            e.power = powerNow();
            e.x0 = e.x1 = x;
            e.y0 = e.y1 = y;
            r.events.push_back(e);
        } else if ((line.contains(QLatin1String("STRAIGHT_FEED("))
                    || line.contains(QLatin1String("STRAIGHT_TRAVERSE(")))
                   && v.size() >= 3) {
            Event e{line.contains(QLatin1String("STRAIGHT_FEED(")) ? Event::Feed : Event::Traverse};
            e.x0 = x, e.y0 = y, e.z0 = z;
            x = e.x1 = v[0], y = e.y1 = v[1], z = e.z1 = v[2];
            e.lit = litNow(true) && (e.kind == Event::Feed || laser != Laser::SpindleWord);
            e.power = powerNow();
            r.events.push_back(e);
        } else if (line.contains(QLatin1String("PROGRAM_END"))) {
            r.endsLit = litNow(false) || litNow(true);
        }
    }
    if (!canon.contains("PROGRAM_END"))
        r.endsLit = litNow(false) || litNow(true);
    return r;
}

// rs274 takes no user M-codes (M100 to M199): Marlin's fan lines become comments the listing
// echoes in order with the moves, a bare M106 as the full 255 it means; the rest (air) go.
QByteArray forInterpreter(const QByteArray &program)
{
    static const QRegularExpression fan(QStringLiteral("^M106( S(-?[\\d.]+))?\\b.*$"));
    static const QRegularExpression userM(QStringLiteral("^M1\\d\\d\\b"));
    QByteArray out;
    for (const QByteArray &raw : program.split('\n')) {
        const QString text = QString::fromUtf8(raw).trimmed();
        const auto m = fan.match(text);
        if (m.hasMatch())
            out += "(M106 S" + (m.captured(2).isEmpty() ? QByteArray("255") : m.captured(2).toUtf8()) + ")\n";
        else if (!userM.match(text).hasMatch() && !text.isEmpty())
            out += raw + '\n';
    }
    return out;
}

class CustomGCodeSaveOracleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<MainWindow>();
        appGlobals.workspace.workspaceSize = {kBed, kBed};
        appGlobals.workspace.machineSize = {kBed, kBed};

        CutSetting *cut = cutSettingAt(0, false);
        SubLayer &c = cut->mainSubLayer();
        c.maxPower = kCutPower;
        c.numPasses = kPasses;
        c.zPerPass = 0.5f;
        c.endDelay = kEndDelayMs;
        c.runBlower = true;
        CutSetting *through = cutSettingAt(1, false);
        SubLayer &t = through->mainSubLayer();
        t.maxPower = kThroughLayerPower;
        t.startDelay = kPierceStartMs;
        t.endDelay = kPierceEndMs;
        t.enableCutThroughStart = t.enableCutThroughEnd = true;
        t.throughPower = kThroughPower;
        t.runBlower = false;

        auto add = [](std::unique_ptr<PathShape> path, CutSetting *setting) {
            path->cutSetting = setting;
            appGlobals.document->addShape(path.release(), true);
        };
        add(fixtures::polyline({{20, 20}, {50, 20}, {50, 35}}, false), cut);
        add(fixtures::polyline(fixtures::rectPoints(70, 20, 15, 15), true), cut);
        add(fixtures::polyline({{20, 60}, {60, 60}}, false), through);
    }
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.selection->clear();
        appGlobals.document->modified = false;
        window.reset();
    }

    // The program the window's Save button writes for a serial device of these settings, chosen
    // as the device list chooses one and not connected (its port still to be chosen).
    QByteArray saved(const QJsonObject &settings, int run)
    {
        DeviceDefinition device;
        device.Name = QStringLiteral("Custom GCode");
        device.DisplayName = QStringLiteral("Oracle");
        device.connectionKind = ConnectionKindId::Serial;
        device.Width = kBed;
        device.Height = kBed;
        device.Settings = settings;
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
        EXPECT_NE(dynamic_cast<Protocol_GCode_Custom *>(appGlobals.protocol), nullptr);
        const QString path = dir.filePath(QStringLiteral("job%1.gc").arg(run));
        ScriptedMessageBoxes boxes;
        boxes.fileAnswers = {{path}};
        InstalledMessageBoxes installed(boxes);
        EXPECT_TRUE(window->ui->pbSaveToUFile->isEnabled());
        window->ui->pbSaveToUFile->click();
        window->releaseDevice();
        appGlobals.device = nullptr;
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.value(0).text.toStdString();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

    static constexpr float kBed = 200.0f;
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CustomGCodeSaveOracleTest, EveryFlavourBurnsTheDrawingAndNothingElse)
{
    testsupport::Rs274Run rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: programs not replayed";
    const CustomGCodeBlocks blocks;
    const CustomGCodeProfiles profiles(blocks);
    int run = 0;
    for (const FlavourCase &fc : kFlavours) {
        const int index = profiles.flavorIndex(QLatin1String(fc.key));
        const FlavorSettings defaults = profiles.flavorSettings(index);
        for (const bool automatic : {true, false}) {
            SCOPED_TRACE(std::string(fc.key) + (automatic ? ", as the wizard stores it" : ", tool state manual"));
            // What the new-device wizard's flavour page stores, then the machine's Z.
            const QJsonObject settings{{"GCodeFlavor", fc.key},
                                       {"DwellIsMilliseconds", defaults.DwellIsMilliseconds},
                                       {"S_Scale", defaults.S_Scale},
                                       {"VariableLaserPower", flavorSupportsVariablePower(blocks, index)},
                                       {"ToolStateIsAutomatic", automatic},
                                       {"EnableZ", true},
                                       {"EnableBoundsCheck", false}};
            const QByteArray program = saved(settings, run++);
            ASSERT_FALSE(program.isEmpty());
            // KF_GCODE_ORACLE_DUMP names a folder that keeps every program, to compare builds.
            if (qEnvironmentVariableIsSet("KF_GCODE_ORACLE_DUMP")) {
                QFile dump(QStringLiteral("%1/%2-%3.gc")
                               .arg(qEnvironmentVariable("KF_GCODE_ORACLE_DUMP"), QLatin1String(fc.key),
                                    QLatin1String(automatic ? "wizard" : "manual")));
                if (dump.open(QIODevice::WriteOnly))
                    dump.write(program);
            }
            const QByteArray input = forInterpreter(program);
            QByteArray canon;
            QString said;
            ASSERT_TRUE(rs274.run(input, canon, said) && !said.contains(QLatin1String("error"), Qt::CaseInsensitive))
                << said.toStdString() << "\n" << program.toStdString();
            const Replay r = replay(canon, fc.laser, defaults.DwellIsMilliseconds);
            const std::string listing = "\n" + program.toStdString();

            const double sScale = defaults.S_Scale;
            const double sTol = defaults.S_Scale == 1 ? 0.0005 + 1e-6 : 0.05 + 1e-6;
            double burned[2] = {0, 0};
            int zSteps = 0;
            std::vector<double> dwells;
            for (const Event &e : r.events) {
                if (e.kind == Event::Dwell) {
                    dwells.push_back(e.seconds);
                    const bool pierce = std::fabs(e.seconds - kPierceStartMs / 1000.0) < 1e-6
                                        || std::fabs(e.seconds - kPierceEndMs / 1000.0) < 1e-6;
                    if (!pierce) {
                        EXPECT_FALSE(e.lit) << "a lit " << e.seconds << " s delay at " << e.x0 << ", " << e.y0 << listing;
                    }
                    continue;
                }
                const bool zStep = std::fabs(e.z1 - e.z0) > 1e-6;
                zSteps += zStep ? 1 : 0;
                const double length = std::hypot(e.x1 - e.x0, e.y1 - e.y0);
                // A G1 without axis words moves nothing.
                if (!e.lit || (length <= 1e-6 && !zStep))
                    continue;
                ASSERT_EQ(e.kind, Event::Feed) << "a lit travel to " << e.x1 << ", " << e.y1 << ", " << e.z1 << listing;
                ASSERT_GT(length, 1e-6) << "a lit Z step to " << e.z1 << listing;
                const Segment *on = nullptr;
                for (const Segment &s : planSegments()) {
                    if (distanceToSegment(e.x0, e.y0, s) <= 0.01 && distanceToSegment(e.x1, e.y1, s) <= 0.01)
                        on = &s;
                }
                ASSERT_NE(on, nullptr) << "a burn off the drawing from " << e.x0 << ", " << e.y0 << " to " << e.x1
                                       << ", " << e.y1 << listing;
                const double power = (on->layer == 0 ? kCutPower : kThroughLayerPower) / 100.0 * sScale;
                EXPECT_NEAR(e.power, power, sTol) << "at " << e.x1 << ", " << e.y1 << listing;
                burned[on->layer] += length;
            }
            // The open line 45 mm and the square 60 mm, twice; the cut-through line once.
            EXPECT_NEAR(burned[0], kPasses * 105.0, 0.02) << listing;
            EXPECT_NEAR(burned[1], 40.0, 0.02) << listing;
            EXPECT_GE(zSteps, 2) << listing;
            std::sort(dwells.begin(), dwells.end());
            const std::vector<double> wanted{kPierceEndMs / 1000.0, kEndDelayMs / 1000.0, kEndDelayMs / 1000.0,
                                             kPierceStartMs / 1000.0};
            ASSERT_EQ(dwells.size(), wanted.size()) << listing;
            for (size_t i = 0; i < wanted.size(); ++i)
                EXPECT_NEAR(dwells[i], wanted[i], 1e-6) << listing;
            EXPECT_FALSE(r.endsLit) << listing;
        }
    }
}

} // namespace
