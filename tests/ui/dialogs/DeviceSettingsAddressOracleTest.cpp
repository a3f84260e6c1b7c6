// OK's address check on the device settings dialog, judged by Python's ipaddress and an
// RFC 1123 host-name pattern: only a network device whose controller runs jobs itself is
// refused, and a refusal leaves the device as it was.

#include "ui/dialogs/DeviceSettingsBed.h"

#include "support/Oracle.h"
#include "ui/widgets/KFLineEdit.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTabWidget>

using testsupport::DeviceSettingsBed;

namespace {

// One text per line in, 1 or 0 per line out: an IP address, or a host name of labels of
// letters, digits and inner hyphens, 253 characters at most, that does not read as a dotted
// number.
const QByteArray kJudge = R"(
import ipaddress, re, sys
label = re.compile(r"[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?")
def valid(t):
    try:
        ipaddress.ip_address(t)
        return True
    except ValueError:
        pass
    if re.fullmatch(r"[0-9.]+", t):
        return False
    return 0 < len(t) <= 253 and all(label.fullmatch(l) for l in t.split("."))
texts = sys.stdin.read().split("\n")
print("\n".join("1" if valid(t) else "0" for t in texts))
)";

QString longName(int length)
{
    // Labels of 63 characters joined by dots, cut to length.
    QString s;
    while (s.size() < length)
        s += QString(63, QLatin1Char('a')) + QLatin1Char('.');
    s.truncate(length);
    if (s.endsWith(QLatin1Char('.')))
        s[s.size() - 1] = QLatin1Char('b');
    return s;
}

} // namespace

TEST(DeviceSettingsAddressOracle, OnlyNetworkDspDevicesAreRefused)
{
    const QStringList texts = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("laser 1"),
        longName(253),
        longName(254),
        QStringLiteral("256.1.1.1"),
        QStringLiteral("192.168.1.20"),
        QStringLiteral("fe80:0:0:0:202:b3ff:fe1e:8329"),
        QStringLiteral("a..b"),
        QStringLiteral("laser-room.local"),
    };
    const testsupport::ToolResult r = testsupport::runPython(kJudge, texts.join('\n').toUtf8());
    ASSERT_TRUE(r.started && r.exitCode == 0) << r.err.toStdString();
    const QList<QByteArray> verdicts = r.out.trimmed().split('\n');
    ASSERT_EQ(verdicts.size(), texts.size());

    enum Device { NetworkDsp, SerialDsp, NetworkGCode };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const bool valid = verdicts[i] == "1";
        for (Device kind : {NetworkDsp, SerialDsp, NetworkGCode}) {
            SCOPED_TRACE(QStringLiteral("\"%1\" on device %2").arg(texts[i]).arg(int(kind)).toStdString());
            DeviceSettingsBed bed;
            bed.networkDsp(QStringLiteral("10.0.0.1"));
            if (kind == SerialDsp)
                bed.device.connectionKind = ConnectionKindId::Serial;
            if (kind == NetworkGCode)
                bed.gcode();
            DeviceSettingsDialog &dialog = bed.open();
            const DeviceDefinition before = bed.device;
            bed.ui().tbIPAddress->setText(texts[i]);
            dialog.accept();
            const bool refused = kind == NetworkDsp && !valid;
            EXPECT_EQ(dialog.isVisible(), refused);
            if (refused) {
                ASSERT_EQ(bed.boxes.shown.size(), 1);
                EXPECT_EQ(bed.boxes.shown[0].title, QStringLiteral("Device Settings"));
                EXPECT_EQ(bed.boxes.shown[0].text, QStringLiteral("Invalid IP Address/Hostname"));
                EXPECT_EQ(bed.ui().twTabs->currentIndex(), 1);
                EXPECT_EQ(bed.device.Settings, before.Settings);
                EXPECT_EQ(bed.device.Info, before.Info);
            } else {
                EXPECT_TRUE(bed.boxes.shown.isEmpty());
                EXPECT_EQ(dialog.result(), QDialog::Accepted);
            }
            if (kind == NetworkDsp && valid)
                EXPECT_EQ(bed.device.Info, texts[i]);
        }
    }
}
