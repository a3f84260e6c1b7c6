// A saved machine settings file as Python's json module reads it: sorted keys in every object,
// lower-case hexadecimal ids, and null for a choice value that has no entry.
#include "support/MachineSettingsBed.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Prints each object's keys in file order, then the ids and the value of 0x14.
const char *const kReader = R"(
import json, sys
orders = []
def hook(pairs):
    orders.append([k for k, _ in pairs])
    return dict(pairs)
doc = json.load(open(sys.argv[1], encoding="utf-8"), object_pairs_hook=hook)
print("sorted" if all(o == sorted(o) for o in orders) else "unsorted")
ids = {s["ID"]: s["Value"] for s in doc["Settings"]}
print(doc["Name"], " ".join(sorted(ids)))
print(json.dumps(ids["0x14"]), json.dumps(ids["0x64"]), json.dumps(ids["0xa0001"]))
)";

} // namespace

class MachineSettingsFileOracleTest : public MachineSettingsBed
{
};

TEST_F(MachineSettingsFileOracleTest, PythonReadsSortedKeysHexIdsAndNullForAnUnmatchedChoice)
{
    QTemporaryDir dir;
    MachineSettings &d = open();
    const QString path = dir.filePath("saved.kfset");
    ASSERT_TRUE(d.writeSettingsFile(path, false, false));
    QProcess python;
    python.start(QStringLiteral(KF_PYTHON3), {QStringLiteral("-c"), QLatin1String(kReader), path});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), "sorted");
    EXPECT_EQ(lines.at(1), "Fake 0x1 0x14 0x30002 0x5 0x64 0xa0000 0xa0001 0xb");
    EXPECT_EQ(lines.at(2), "null 80 false");
}
