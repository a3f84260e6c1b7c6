// The discovery scan finding grbl-sim behind an emulated CH340 adapter, through the same
// serial pass and handshake a real board gets. Skipped without the simulator (KF_GRBL_SIM).

#include "laser/ConnectionKind.h"
#include "support/GrblSimAdapter.h"
#include "support/LogCapture.h"
#include "ui/devices/DeviceDiscoveryWizard.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <optional>

namespace {

const bool kReexec = testsupport::grblSimReexec();

// The value the simulator reported for `key` in its settings dump, as the scan logged it.
std::optional<float> reported(const testsupport::LogCapture &log, int key)
{
    const QRegularExpression line(QStringLiteral("^rx: \\$%1=([0-9.]+)").arg(key));
    for (const QString &message : log.messages()) {
        const QRegularExpressionMatch m = line.match(message);
        if (m.hasMatch())
            return m.captured(1).toFloat();
    }
    return std::nullopt;
}

} // namespace

TEST(DeviceDiscoveryWizardGrblSim, FindsOneGrblWithTheSimulatorsTravel)
{
    (void)kReexec;
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    registerConnectionKinds();
    testsupport::GrblSimAdapter adapter;
    std::string error;
    ASSERT_TRUE(adapter.start(testsupport::grblSimBinary(), error)) << error;
    testsupport::LogCapture log;
    DeviceDiscoveryWizard wizard;
    wizard.DeviceDiscover();
    ASSERT_EQ(wizard.results.size(), 1);
    const DiscoveredDevice &d = wizard.results.first();
    EXPECT_EQ(d.name, QStringLiteral("GRBL"));
    EXPECT_EQ(d.baudRate, 115200);
    const std::optional<float> width = reported(log, 130);
    const std::optional<float> height = reported(log, 131);
    ASSERT_TRUE(width && height);
    EXPECT_FLOAT_EQ(d.width, *width);
    EXPECT_FLOAT_EQ(d.height, *height);
    // Only the handshake's queries reached the simulator: no motion, no setting written.
    EXPECT_EQ(adapter.relay().counts().hostBytes, int64_t(QByteArrayLiteral("\n$i\n$c\n$c\n$$\n").size()));
}
