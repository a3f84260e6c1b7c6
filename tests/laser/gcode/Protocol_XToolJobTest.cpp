// The xTool job: whole programs byte for byte for a D1 and an S1 in every Start From mode, the
// line writers' edge cases as one table, and the jobs the writer refuses.
#include "GCodeJobPlans.h"
#include "support/LogCapture.h"

#include "core/Version.h"
#include "laser/gcode/Protocol_XTool.h"

#include <QMutexLocker>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace jobplans;

namespace {

// Built from the same kAppName and versionText() that the expected first line needs, so a new
// version number does not break the whole-program comparison.
QByteArray firstLine()
{
    return "; " + QStringLiteral("%1 %2").arg(QLatin1String(kAppName), versionText()).toLatin1()
        + "\n";
}

// Bundles one device, plan and driver for a job. The driver is given a pointer to `device`, so
// `device` has to be declared before `p`: members are destroyed in reverse order, and the driver
// then goes first. Tests may change `device` and `plan` freely between construction and
// generate().
struct XToolRig
{
    explicit XToolRig(const QString &name = QStringLiteral("xTool D1 Pro"))
        : units(0)
    {
        device.Width = 400.0f;
        device.Height = 300.0f;
        // This user origin shows up in the program as "G0 X50 Y40" in Start From mode 1 only.
        device.Settings.insert(QStringLiteral("UserOriginX"), 50.0);
        device.Settings.insert(QStringLiteral("UserOriginY"), 40.0);
        p = std::make_unique<Protocol_XTool>(&device);
        setName(name);
        // The origin is the first point of addLShape(). The first travel therefore comes out as
        // "G0 X0Y0", and the L's bounds in mode 0 as X0 Y0 to X10 Y5.
        plan.setup.originX = 2.0f;
        plan.setup.originY = 3.0f;
    }
    void setName(const QString &name)
    {
        // The lock guards the write of the name and is released on return, so it is not held while
        // generate() runs.
        QMutexLocker lock(&p->requestLock);
        p->reportedControllerName = name;
    }
    QByteArray generate(bool *ok = nullptr)
    {
        // Settings are loaded anew for each job, since tests insert keys into `device.Settings`
        // after the driver was built. Without this call those keys would miss the job.
        p->LoadSettings();
        QByteArray job;
        QRectF bounds;
        const bool result = p->GenerateCuts(&plan.builder, &plan.setup, job, bounds);
        // A caller that passes `ok` judges the result itself; otherwise a refused job fails the
        // test here.
        if (ok)
            *ok = result;
        else
            EXPECT_TRUE(result);
        return job;
    }
    // The lines of the job body: from the first layer comment to the job end's "G1 S0".
    QByteArray body()
    {
        const QByteArray job = generate();
        // The search starts at "G21" to get past the comments of the header, such as the bounds.
        // The + 1 drops the line break that the pattern matched.
        const qsizetype from = job.indexOf("\n; ", job.indexOf("G21\n")) + 1;
        // The last match is the one at the job's end, as a pierce writes the same line. The slice
        // still includes the "M15 S0" before it, which the overcut case checks.
        const qsizetype to = job.lastIndexOf("G1 S0\n");
        return job.mid(from, to - from);
    }

    ScopedUnitKind units;
    DeviceDefinition device;
    Plan plan;
    std::unique_ptr<Protocol_XTool> p;
};

// One line layer at 20 mm/s and 50 %: a cut along X then Y, from (2, 3).
void addLShape(Plan &plan)
{
    CutSetting *s = plan.layer(QStringLiteral("Cut"), CutType::Line);
    // With the layer's values, the first cut carries S500 (50 % of the scale of 1000) and F1200
    // (20 mm/s times 60 seconds).
    plan.line({{2, 3}, {12, 3}, {12, 8}}, s);
}

} // namespace

TEST(XToolJob, WritesWholeProgramsForTheD1AndTheS1InEveryMode)
{
    const QByteArray start = "M9 S0 N0\nM101\nM17 S1\nM106 S0\nM3 S0\nG0 F3000\nG21\n";
    const QByteArray layer = "; Cut @ 20 mm/sec, 50% power\nM15 S4\n";
    const QByteArray end = "M15 S0\nG1 S0\nM5\nM9 S0 N0\n";
    // Relative cuts are steps from the point before: 10 in X, then 5 in Y. S and F stand on the
    // first cut only, because the second changes neither.
    const QByteArray relativeCuts = "M5 S0\nG0 X0Y0\n; Layer Cut\nM4\nG1 X10Y0S500F1200\nG1 X0Y5\n";
    // Absolute cuts are positions measured from the origin (2, 3), so the corner (12, 8) becomes
    // X10Y5, where the relative program has X0Y5.
    const QByteArray absoluteCuts = "M5 S0\nG0 X0Y0\n; Layer Cut\nM4\nG1 X10Y0S500F1200\nG1 X10Y5\n";
    const QByteArray finish = "G90\n; return to user-defined finish pos\nG0 X0 Y0\n";
    struct Case
    {
        const char *name;
        int mode;
        QByteArray expected;
    };
    // The two machines differ only in modes 1 and 2, where the D1 homes with M28 and repeats M17
    // S1 before G90. Mode 0 has no position to return to, so it ends with the negated sum of its
    // moves, X-10Y-5, instead of the finish position.
    const Case cases[] = {
        {"xTool D1 Pro", 0,
         "; xTool device profile, current position\n; Bounds: X0 Y0 to X10 Y5\n" + start + "G91\n"
             + layer + relativeCuts + end + "; return to starting pos\nG0 X-10Y-5\nM18\n"},
        {"xTool D1 Pro", 1,
         "; xTool device profile, user origin\n; Bounds: X2 Y3 to X12 Y8\n" + start
             + "M28\nM17 S1\nG90\nG0 X50 Y40\nG91\n" + layer + relativeCuts + end + finish
             + "M18\n"},
        {"xTool D1 Pro", 2,
         "; xTool device profile, absolute coords\n; Bounds: X2 Y3 to X12 Y8\n" + start
             + "M28\nM17 S1\nG90\n" + layer + absoluteCuts + end + finish + "M18\n"},
        {"xTool S1", 0,
         "; xTool device profile, current position\n; Bounds: X0 Y0 to X10 Y5\n" + start + "G91\n"
             + layer + relativeCuts + end + "; return to starting pos\nG0 X-10Y-5\nM18\n"},
        {"xTool S1", 1,
         "; xTool device profile, user origin\n; Bounds: X2 Y3 to X12 Y8\n" + start
             + "G90\nG0 X50 Y40\nG91\n" + layer + relativeCuts + end + finish + "M18\n"},
        {"xTool S1", 2,
         "; xTool device profile, absolute coords\n; Bounds: X2 Y3 to X12 Y8\n" + start + "G90\n"
             + layer + absoluteCuts + end + finish + "M18\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
        // A new rig for each case keeps distance mode, last feed and last power of one program out
        // of the next.
        XToolRig rig{QString::fromLatin1(c.name)};
        addLShape(rig.plan);
        rig.plan.setup.startFrom = c.mode;
        EXPECT_EQ(rig.generate().toStdString(), (firstLine() + c.expected).toStdString());
    }
}

TEST(XToolJob, ScriptsRotaryLettersAndOffsetsFrameTheBody)
{
    XToolRig rig{QStringLiteral("xTool S1")};
    addLShape(rig.plan);
    // The job is Latin-1 text, so the accented letter must arrive as the single byte E9 and not as
    // two bytes of UTF-8.
    rig.device.Settings.insert(QStringLiteral("StartGCode"), QStringLiteral("; caf\u00e9"));
    rig.device.Settings.insert(QStringLiteral("EndGCode"), QStringLiteral("M2002"));
    rig.device.ProcessOffsetX = 1.5f;
    rig.device.ProcessOffsetY = -2.25f;
    rig.plan.setup.rotaryEnabled = true;
    rig.plan.setup.rotaryAxis = 1; // Y, but an S1 turns its rotary on U
    rig.plan.setup.rotarySteps = 100.0f;
    rig.plan.setup.rotaryDiameter = 40.0f;
    const QByteArray job = rig.generate();
    EXPECT_TRUE(job.contains("\n;USER START SCRIPT\n; caf\xe9\n;USER START SCRIPT\n\nM9 S0 N0\n"));
    // The offset is a relative move placed before the first layer. The job is already relative
    // here, so no G90 follows it.
    EXPECT_TRUE(job.contains("G91\n\nG91\nG0 X1.5 Y-2.25\n; Cut"));
    // 5 mm of Y at 100 units per 40 pi mm.
    EXPECT_TRUE(job.contains("G1 X0U3.979\n")) << job.toStdString();
    // The same offset with both signs turned undoes the move after the last cut, before the
    // program's end.
    EXPECT_TRUE(job.contains("M15 S0\n\nG91\nG0 X-1.5 Y2.25\nG1 S0\n"));
    // The return move has to use the rotary's letter and scale as well: 5 mm of Y goes back as
    // U-3.979. The end script comes after it but before M18.
    EXPECT_TRUE(job.endsWith("G0 X-10U-3.979\n\n;USER END SCRIPT\nM2002\n;USER END SCRIPT\nM18\n"))
        << job.toStdString();

    // In an absolute job the offset move is relative, and the moves after it absolute again.
    rig.plan.setup.startFrom = 2;
    // This is the second job from one driver, so it also shows that the relative mode of the first
    // does not leak into it.
    const QByteArray absolute = rig.generate();
    EXPECT_TRUE(absolute.contains("G90\n\nG91\nG0 X1.5 Y-2.25\nG90\n; Cut")) << absolute.toStdString();
    EXPECT_TRUE(absolute.contains("M15 S0\n\nG91\nG0 X-1.5 Y2.25\nG90\nG1 S0\n"));
}

// The line writers' edge cases, each a plan or a direct call and the text it must (or must not)
// produce.
TEST(XToolJob, LineWritersFollowTheMachinesRules)
{
    struct Case
    {
        const char *name;
        std::function<QByteArray(XToolRig &)> run;
        QByteArray contains;
        QByteArray lacks;
    };
    // The brackets turn the search into an exact match: "[2]" cannot be found in "[2.000]" or
    // "[12]". The case -0.0001 rounds to zero at 3 places and keeps its sign.
    auto number = [](float v, int places) {
        return [v, places](XToolRig &rig) {
            QByteArray out;
            rig.p->appendNumber(v, places, out);
            return "[" + out + "]";
        };
    };
    auto twoCuts = [](bool forceS) {
        return [forceS](XToolRig &rig) {
            // The key goes in before body(), whose generate() loads the settings.
            if (forceS)
                rig.device.Settings.insert(QStringLiteral("ForceSValueOutput"), true);
            CutSetting *s = rig.plan.layer(QStringLiteral("L"), CutType::Line);
            rig.plan.line({{2, 3}, {12, 3}, {12, 8}}, s);
            return rig.body();
        };
    };
    // Two blank segments and a burn of 4 um on both axes, by hand.
    auto scans = [](XToolRig &rig) {
        // These fields are set by hand because no job is generated. The speed of 10 mm/s gives
        // F600, written on the first segment only, while S0 is repeated. The burn's 0.004 would
        // still show at 3 decimals, so its absence comes from its shortness and not from rounding;
        // the "|" marks where it would stand.
        rig.p->relativeMode = true;
        rig.p->speed = 10.0f;
        rig.p->power = 30.0f;
        QByteArray out;
        rig.p->ScanMoveCommand(0, {1.0f, 0.0f}, out, false);
        rig.p->ScanMoveCommand(0, {2.0f, 0.0f}, out, false);
        out += "|";
        rig.p->ScanMoveCommand(1, {2.004f, 0.004f}, out, false);
        return out;
    };
    const Case cases[] = {
        {"0.5 with 3 places", number(0.5f, 3), "[0.5]", ""},
        {"2.0", number(2.0f, 3), "[2]", ""},
        {"-0.0001", number(-0.0001f, 3), "[-0]", ""},
        {"S once for two cuts at one power", twoCuts(false), "G1 X10Y0S500F1200\nG1 X0Y5\n", ""},
        {"S on every cut when forced", twoCuts(true), "G1 X10Y0S500F1200\nG1 X0Y5S500\n", ""},
        {"blank S0 repeated, a 4 um burn dropped", scans, "G1 X1F600S0\nG1 X1S0\n|", "X0.004"},
        {"air assist with AirAssistM7",
         [](XToolRig &rig) {
             // AirAssistCommand() is called without LoadSettings(), so the driver has to look this
             // key up at the time of the call. The command is then an empty line in place of "M15
             // S4".
             rig.device.Settings.insert(QStringLiteral("AirAssistM7"), true);
             return "[" + rig.p->AirAssistCommand(true, nullptr) + "]";
         },
         "[\n]", "M15"},
        {"a raster switches the laser on again after its travel, once",
         [](XToolRig &rig) {
             CutSetting *s = rig.plan.layer(QStringLiteral("Photo"), CutType::Image);
             s->ditherMode = DitherMode::Grayscale;
             // One row of three 0.1 mm pixels with the values 1, 0.5 and 1. The middle one gives
             // S300, not half of S500, so the value is no plain factor on the power. Unlike cuts,
             // scan segments put F before S.
             addRaster(rig.plan, s, 1, 3, 0.1f, [](int, int c) { return c == 1 ? 0.5f : 1.0f; },
                       {2, 3});
             return rig.body();
         },
         "M4\nG1 X0.1F1200S500\nG1 X0.1S300\nG1 X0.1S500\n", "S300\nM4"},
        {"an end delay after a cut is a G4 in milliseconds",
         [](XToolRig &rig) {
             // The delay of 500 must come out as P500; "P0.5" would be the same time in seconds.
             // After a cut, a bare G0 precedes the dwell.
             CutSetting *delayed = rig.plan.layer(QStringLiteral("B"), CutType::Line,
                                                  [](SubLayer &l) { l.endDelay = 500.0f; });
             rig.plan.line({{2, 3}, {12, 3}}, delayed);
             return rig.body();
         },
         "G1 X10Y0S500F1200\nG0\nG4 P500\n", "P0.5"},
        {"a start delay after a travel dwells without G0",
         [](XToolRig &rig) {
             CutSetting *delayed = rig.plan.layer(QStringLiteral("B"), CutType::Line,
                                                  [](SubLayer &l) { l.startDelay = 500.0f; });
             // The line starts 2 mm right of the origin, so the job begins with a real travel, "G0
             // X2Y0". The machine is then already in G0, and the dwell needs no bare one.
             rig.plan.line({{4, 3}, {12, 3}}, delayed);
             return rig.body();
         },
         "M5 S0\nG0 X2Y0\nG4 P500\n; Layer B\n", "G0\n"},
        {"a layer name outside Latin-1",
         [](XToolRig &rig) {
             // The first letter exists in Latin-1 as the byte C5, but the arrow does not and
             // becomes "?".
             CutSetting *s = rig.plan.layer(QStringLiteral("\u00c5rbor \u2192 ok"), CutType::Line);
             rig.plan.line({{2, 3}, {12, 3}}, s);
             return rig.body();
         },
         "; Layer \xc5rbor ? ok\n", ""},
        {"a layer name with a line break stays one comment",
         [](XToolRig &rig) {
             // The line break turns into a space. Left in, it would end the comment, and the rest
             // of the name would run as a command of its own.
             CutSetting *s = rig.plan.layer(QStringLiteral("a\nM3 S1000"), CutType::Line);
             rig.plan.line({{2, 3}, {12, 3}}, s);
             return rig.body();
         },
         "; Layer a M3 S1000\n", "\nM3 S1000"},
        {"a raster with clustering on, one segment per line",
         [](XToolRig &rig) {
             // The driver keeps clustering off whatever this key says, so the lines match those of
             // the raster case above.
             rig.device.Settings.insert(QStringLiteral("GCodeClustering"), true);
             CutSetting *s = rig.plan.layer(QStringLiteral("Photo"), CutType::Image);
             s->ditherMode = DitherMode::Grayscale;
             addRaster(rig.plan, s, 1, 3, 0.1f, [](int, int c) { return c == 1 ? 0.5f : 1.0f; },
                       {2, 3});
             return rig.body();
         },
         "G1 X0.1F1200S500\nG1 X0.1S300\nG1 X0.1S500\n", ":"},
        {"overcut 15 on a 10 mm square ends mid second side",
         [](XToolRig &rig) {
             // The closed square ends with "X0Y-10" at its start. The 15 mm then run on over the
             // whole first side (10) and 5 mm up the second.
             CutSetting *s = rig.plan.layer(QStringLiteral("O"), CutType::Line,
                                            [](SubLayer &l) { l.overcut = 15.0f; });
             rig.plan.line({{2, 3}, {12, 3}, {12, 13}, {2, 13}}, s, true);
             return rig.body();
         },
         "G1 X0Y-10\nG1 X10Y0\nG1 X0Y5\nM15 S0\n", ""},
        {"an absolute job without a finish position ends at G90",
         [](XToolRig &rig) {
             rig.device.Settings.insert(QStringLiteral("EnableUserFinish"), false);
             addLShape(rig.plan);
             rig.plan.setup.startFrom = 2;
             // The full program is needed, since body() stops before the lines in question.
             return rig.generate();
         },
         "M15 S0\nG1 S0\nM5\nM9 S0 N0\nG90\nM18\n", "finish pos"},
        {"layers of different constant power switch at their first cut",
         [](XToolRig &rig) {
             // Constant power cuts under M3, the other layer under M4, and the switch comes after
             // the travel. S500 is written again after it though the power is equal, but F1200 is
             // still in force and is left out.
             CutSetting *constant = rig.plan.layer(QStringLiteral("C"), CutType::Line,
                                                   [](SubLayer &l) { l.forceConstantPower = true; });
             CutSetting *dynamic = rig.plan.layer(QStringLiteral("D"), CutType::Line);
             rig.plan.line({{2, 3}, {12, 3}}, constant);
             rig.plan.line({{2, 5}, {12, 5}}, dynamic);
             return rig.body();
         },
         "; Layer C\nM3\nG1 X10Y0S500F1200\n; Cut @ 20 mm/sec, 50% power\nM15 S4\nM5 S0\n"
         "G0 X-10Y2\n; Layer D\nM4\nG1 X10Y0S500\n",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XToolRig rig;
        const QByteArray got = c.run(rig);
        EXPECT_TRUE(got.contains(c.contains)) << got.toStdString();
        // An empty `lacks` means there is nothing to rule out. It must be skipped, because
        // contains() finds an empty array in any text.
        if (!c.lacks.isEmpty()) {
            EXPECT_FALSE(got.contains(c.lacks)) << got.toStdString();
        }
    }
}

TEST(XToolJob, RefusesJobsItCannotWriteRight)
{
    struct Case
    {
        const char *name;
        std::function<void(XToolRig &)> edit;
        const char *logged;
    };
    const Case cases[] = {
        {"Start From mode 3", [](XToolRig &rig) { rig.plan.setup.startFrom = 3; }, "Start From mode 3"},
        {"a rotary of diameter 0",
         [](XToolRig &rig) {
             // Rotary units per millimetre are steps divided by pi times the diameter, so a
             // diameter of 0 gives no usable scale.
             rig.plan.setup.rotaryEnabled = true;
             rig.plan.setup.rotaryDiameter = 0.0f;
         },
         "rotary diameter 0"},
        {"a coordinate beyond any number",
         [](XToolRig &rig) {
             CutSetting *s = rig.plan.layer(QStringLiteral("Far"), CutType::Line);
             // The value is finite as a float, so it is its size that gets the job refused, not an
             // infinity or NaN.
             rig.plan.line({{2, 3}, {3e12f, 3}}, s);
         },
         "could not be expressed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XToolRig rig;
        // The plan is a valid job before the edit, which leaves the edit as the only reason to
        // refuse it.
        addLShape(rig.plan);
        c.edit(rig);
        testsupport::LogCapture log;
        // The text stands in for a caller's earlier content: a refused job must leave the buffer
        // alone, neither clearing it nor filling in half a program. generate() starts from an
        // empty buffer, so it could not show this.
        QByteArray job = "kept";
        QRectF bounds;
        rig.p->LoadSettings();
        EXPECT_FALSE(rig.p->GenerateCuts(&rig.plan.builder, &rig.plan.setup, job, bounds));
        EXPECT_EQ(job, QByteArray("kept"));
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << log.messages().join(QLatin1Char('\n')).toStdString();
    }

    // After a refused mode the next job starts from its own distance mode again.
    XToolRig rig;
    addLShape(rig.plan);
    // An absolute job runs first, and the relative job from the same driver must still write its
    // own G91 straight after G21.
    rig.plan.setup.startFrom = 2;
    rig.generate();
    rig.plan.setup.startFrom = 0;
    EXPECT_TRUE(rig.generate().contains("G21\nG91\n"));
}

TEST(XToolJob, AnEmptyPlanWritesZeroBounds)
{
    XToolRig rig;
    rig.plan.setup.startFrom = 2;
    // With no shapes there is nothing to take a minimum or maximum from, and the bounds must still
    // be zeros. Start and end lines are written all the same, so the laser and air are switched
    // off.
    const QByteArray job = rig.generate();
    EXPECT_TRUE(job.contains("; Bounds: X0 Y0 to X0 Y0\n")) << job.toStdString();
    EXPECT_TRUE(job.endsWith("G90\nM15 S0\nG1 S0\nM5\nM9 S0 N0\nG90\n"
                             "; return to user-defined finish pos\nG0 X0 Y0\nM18\n"));
}
