// Glowmark jobs judged by LinuxCNC's interpreter (rs274): each model's program, up to its "M2",
// must be read without an error line and reach the plan's vertices with each cut at the
// vertex's power in the model's S scale. The Pro's power-mode lines, which rs274 does not know,
// are counted and left out. What follows the "M2" rs274 never reads; it must be the model's
// job end exactly.
#include "GCodeJobPlans.h"
#include "support/Rs274Canon.h"
#include "support/Rs274Run.h"

#include "laser/gcode/Protocol_Glowmark.h"
#include "laser/gcode/Protocol_Glowmark2.h"
#include "laser/gcode/Protocol_Glowmark3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <functional>
#include <memory>
#include <vector>

using namespace jobplans;

namespace {

struct Target
{
    double x, y;
    double power; // percent of the cut reaching it; -1 for a travel
};

struct Model
{
    const char *name;
    std::function<Protocol_GCode *(DeviceDefinition *)> make;
    // What follows the job end's "M2" (with the writer's closing "M2"), for Start From mode 0
    // with the finish move off; empty for the GRBL-based models, whose job ends are GRBL's.
    QByteArray afterM2;
};

const QByteArray kBeeps = "; beeeep-beep-beep\nM911 G4P0.5\nM912 G4P0.1\nM911 G4P0.1\nM912 G4P0.05\n"
                          "M911 G4P0.1\nM912\n";

// Two layers of squares on half millimetres, the second cut at constant power.
void twoLayers(Plan &plan, std::vector<Target> &t)
{
    CutSetting *a = plan.layer(QStringLiteral("A"), CutType::Line, [](SubLayer &l) { l.maxPower = 50.0f; });
    CutSetting *b = plan.layer(QStringLiteral("B"), CutType::Line, [](SubLayer &l) {
        l.maxPower = 35.5f;
        l.forceConstantPower = true;
        l.dccValue = 12.5f;
    });
    plan.line({{0.5f, 0.5f}, {10.5f, 0.5f}, {10.5f, 5.5f}}, a);
    plan.line({{20.0f, 10.0f}, {20.5f, 20.25f}, {30.0f, 10.5f}}, b);
    t = {{0.5, 0.5, -1}, {10.5, 0.5, 50}, {10.5, 5.5, 50},
         {20, 10, -1},   {20.5, 20.25, 35.5}, {30, 10.5, 35.5}};
}

} // namespace

TEST(GlowmarkJobOracle, Rs274ReadsEachModelsJobAndReachesThePlan)
{
    testsupport::Rs274Run rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: programs not checked";
    const Model models[] = {
        {"Glowmark 1 A3", [](DeviceDefinition *d) { return new Protocol_Glowmark1A3(d); }, {}},
        {"Glowmark 1 A4", [](DeviceDefinition *d) { return new Protocol_Glowmark1A4(d); }, {}},
        {"Glowmark 2 / Core", [](DeviceDefinition *d) { return new Protocol_Glowmark2(d); },
         "G21\nG0 Z50\n" + kBeeps + "M2\n"},
        {"Glowmark Pro", [](DeviceDefinition *d) { return new Protocol_Glowmark3(d); },
         "G21\nG0 Z50\nM914\nM2\n"},
    };
    for (const Model &model : models) {
        SCOPED_TRACE(model.name);
        ScopedUnitKind mm(0);
        DeviceDefinition device;
        device.Width = 500.0f;
        device.Height = 300.0f;
        device.Settings.insert(QStringLiteral("EnableUserFinish"), false);
        Plan plan;
        plan.setup.startFrom = JobSetup::StartFromCurrentPosition;
        std::vector<Target> targets;
        twoLayers(plan, targets);
        std::unique_ptr<Protocol_GCode> p(model.make(&device));
        p->SetDevice(&device);

        QByteArray job;
        QRectF bounds;
        ASSERT_TRUE(p->GenerateCuts(&plan.builder, &plan.setup, job, bounds));
        const bool pro = model.name == QLatin1String("Glowmark Pro");

        // Up to and with the first M2; the Pro's power-mode lines counted and left out.
        const qsizetype end = job.indexOf("\nM2\n");
        ASSERT_GE(end, 0) << job.toStdString();
        QByteArray program;
        int modeLines = 0;
        for (const QByteArray &line : job.left(end + 1).split('\n')) {
            if (line.startsWith("M901S") || line.startsWith("M902S")) {
                ++modeLines;
                continue;
            }
            if (line == "M913")
                continue;
            program += line + '\n';
        }
        program += "M2\n";
        EXPECT_EQ(modeLines, pro ? 2 : 0);
        if (pro) {
            EXPECT_TRUE(job.contains("M901S100\n")) << job.toStdString();
            EXPECT_TRUE(job.contains("M902S12.5\n")) << job.toStdString();
            EXPECT_TRUE(job.contains("M913\nG00 G17 G40 G21 G54\n")) << job.toStdString();
        }
        if (!model.afterM2.isEmpty())
            EXPECT_EQ(job.mid(end + 4), model.afterM2);
        // Half millimetres lose their leading zero on the Glowmark 2 and Pro.
        EXPECT_EQ(job.contains("X.5") || job.contains("Y.5"), !model.afterM2.isEmpty()) << job.toStdString();

        QByteArray canon;
        QString said;
        if (qEnvironmentVariableIsSet("KF_GLOWMARK_DUMP"))
            std::cerr << job.toStdString();
        ASSERT_TRUE(rs274.run(program, canon, said)) << said.toStdString() << "\n" << program.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("rror"))) << said.toStdString();

        // The moves that change X or Y, repeats left out, from the start point (the first
        // vertex's travel is from there).
        std::vector<testsupport::CanonMove> got;
        testsupport::CanonMove at;
        for (const testsupport::CanonMove &m : testsupport::readCanon(canon)) {
            if (std::fabs(m.x - at.x) > 1e-4 || std::fabs(m.y - at.y) > 1e-4)
                got.push_back(m);
            at = m;
        }
        std::vector<Target> want = targets;
        // The GRBL job end returns to the start; the Glowmark 2 and Pro end in place.
        if (model.afterM2.isEmpty())
            want.push_back({0, 0, -1});
        ASSERT_EQ(got.size(), want.size()) << canon.toStdString();
        const double sTol = 0.5 * std::pow(10.0, -p->sDecimals) + 1e-6;
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(got[i].x, want[i].x, 1e-3);
            EXPECT_NEAR(got[i].y, want[i].y, 1e-3);
            if (got[i].feed && want[i].power >= 0)
                EXPECT_NEAR(got[i].spindle, want[i].power * p->sScale / 100.0, sTol);
        }
    }
}
