// The macro panel's sending judged by grbl-sim behind an emulated USB serial adapter, through
// the real GRBL driver and the threaded serial link: a plain macro and a "$" macro move the
// simulated machine where their text says, and a macro holding a pasted non-breaking space
// leaves it where it was. Skipped without the simulator (KF_GRBL_SIM).
#include "ui/docks/MacroWidget.h"

#include "core/AppGlobals.h"
#include "support/GrblSimAdapter.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const bool kReexec = testsupport::grblSimReexec();

// Where the simulator reports the head once it is idle again, within `ms`.
std::optional<testsupport::GrblSimXY> idlePosition(testsupport::GrblSimRig &rig, int ms)
{
    std::optional<testsupport::GrblSimXY> at;
    testsupport::waitUntil(
        [&] {
            const QByteArray report = rig.statusReport();
            if (!report.startsWith("<Idle"))
                return false;
            at = testsupport::grblSimReportedPosition(report);
            return at.has_value();
        },
        ms);
    return at;
}

TEST(MacroWidgetGrblSim, MacrosMoveTheSimulatedMachineAsTheirTextSays)
{
    (void)kReexec;
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    testsupport::GrblSimRig rig;
    std::string error;
    ASSERT_TRUE(rig.bringUp(error)) << error;
    rig.device.Macros = {{QStringLiteral("Corner"), QStringLiteral("G0 X5\nG0 Y5\n")},
                         {QStringLiteral("Jog"), QStringLiteral("$J=G90 X1 Y2 F3000\n")},
                         {QStringLiteral("Pasted"), QStringLiteral("G0 X9\u00a0Y9\n")}};
    appGlobals.device = &rig.device;
    appGlobals.protocol = rig.driver.get();

    struct Step
    {
        int macro;
        testsupport::GrblSimXY at;
    };
    const Step steps[] = {{0, {5.0, 5.0}}, {1, {1.0, 2.0}}, {2, {1.0, 2.0}}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.macro);
        const QByteArray text = rig.device.Macros[s.macro].Content.toLatin1();
        MacroWidget::sendMacro(s.macro);
        ASSERT_TRUE(rig.jobDone(testsupport::grblSimProgramBudgetMs(text)));
        const std::optional<testsupport::GrblSimXY> at = idlePosition(rig, testsupport::grblSimProgramBudgetMs(text));
        ASSERT_TRUE(at.has_value());
        EXPECT_TRUE(testsupport::grblSimNear(*at, s.at)) << at->x << ", " << at->y;
    }
    bool refused = false;
    for (const auto &[text, level] : rig.messages.messages())
        refused = refused || (text.contains(QStringLiteral("\"Pasted\"")) && text.contains(QStringLiteral("U+00A0")));
    EXPECT_TRUE(refused);

    appGlobals.protocol = nullptr;
    appGlobals.device = nullptr;
}

} // namespace
