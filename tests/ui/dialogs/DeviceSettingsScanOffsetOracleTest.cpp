// Outside tools judge the scanning-offset files and tables: jq finds an exported file the same
// after export, import and export again, and numpy's interp gives the offsets the planner
// reads at a speed between imported rows. Skipped where jq or Debian's numpy is missing.

#include "ui/dialogs/DeviceSettingsBed.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using testsupport::DeviceSettingsBed;

namespace {

// Running jq with -S sorts the keys of each object and "." passes the document through, so files
// that differ only in key order or spacing give equal bytes, while the order of the rows still
// counts. `ran` is false if jq did not start or exited with an error, as it does on text it cannot
// parse. The output is returned either way, so check `ran` before using it.
QByteArray normalised(const QString &path, bool *ran)
{
    const testsupport::ToolResult r = testsupport::runTool(QStringLiteral("jq"), {QStringLiteral("-S"), QStringLiteral("."), path});
    *ran = r.started && r.exitCode == 0;
    return r.out;
}

} // namespace

TEST(ScanOffsetOracle, ExportImportExportIsStableUnderJq)
{
    if (QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty())
        GTEST_SKIP() << "jq is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.kfso"));
    const QString second = dir.filePath(QStringLiteral("second.kfso"));
    {
        DeviceSettingsBed bed;
        bed.gcode();
        // One third has no exact decimal form, so this row shows whether a float survives being
        // written as text and read back.
        bed.device.ReverseIntervals = {{120.0f, 0.1f, -0.3f}, {250.5f, 0.2f, 0.7f},
                                       {800.0f, 1.0f / 3.0f, 2.0f}};
        bed.open();
        bed.boxes.fileAnswers = {{first}};
        bed.ui().pbExportOffsets->click();
    }
    {
        DeviceSettingsBed bed;
        bed.gcode();
        bed.open();
        // The rows left from laser 1's list and come back into laser 2's, so the second export
        // also shows that the file does not depend on the list it came from.
        bed.ui().rbLaser2Offsets->click();
        // The answers are used in order: the import takes `first`, the export after it takes
        // `second`.
        bed.boxes.fileAnswers = {{first}, {second}};
        bed.ui().pbImportOffsets->click();
        ASSERT_EQ(bed.dialog->scanList(1).size(), 3);
        bed.ui().pbExportOffsets->click();
    }
    bool ranFirst = false, ranSecond = false;
    const QByteArray a = normalised(first, &ranFirst);
    const QByteArray b = normalised(second, &ranSecond);
    ASSERT_TRUE(ranFirst && ranSecond);
    // Two empty outputs would compare equal and prove nothing.
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(a, b);
}

TEST(ScanOffsetOracle, ImportedRowsInterpolateLikeNumpy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("unsorted.kfso"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"ScanOffsets": [{"Speed": 300, "LineShift": 0.9, "StartAdjust": -0.6},
                                    {"Speed": 100, "LineShift": 0.2, "StartAdjust": 0.4},
                                    {"Speed": 200, "LineShift": 0.5, "StartAdjust": -0.1}]})");
    }
    DeviceSettingsBed bed;
    bed.gcode();
    bed.open();
    // The device is read only after OK, because the dialog edits a working copy until then.
    bed.ui().cbEnableReverseInterval->setChecked(true);
    bed.boxes.fileAnswers = {{path}};
    bed.ui().pbImportOffsets->click();
    bed.ui().buttonBox->button(QDialogButtonBox::Ok)->click();
    const QList<ReverseInterval> &rows = bed.device.ReverseIntervals;
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Speed, 100.0f);
    EXPECT_EQ(rows[1].Speed, 200.0f);
    EXPECT_EQ(rows[2].Speed, 300.0f);

    ReverseInterval at150;
    // 150 lies halfway between the rows at 100 and 200, so the line shift should be (0.2 + 0.5) /
    // 2 = 0.35 and the start adjust (0.4 - 0.1) / 2 = 0.15.
    bed.device.scanOffsetForSpeed(150.0f, at150, false);

    // numpy is given the rows as the device holds them; interp needs them ascending.
    QByteArray input;
    // Nine significant digits are enough to restore any 32-bit float, so numpy works on the same
    // values as the device.
    for (const ReverseInterval &r : rows)
        input += QByteArray::number(r.Speed, 'g', 9) + ' ' + QByteArray::number(r.LineShift, 'g', 9)
                 + ' ' + QByteArray::number(r.StartAdjust, 'g', 9) + '\n';
    // The script exits with 0 for a missing numpy too and says so in a word, which keeps that case
    // apart from a real script error. Equal neighbouring speeds count as unsorted, as well as
    // falling ones.
    const testsupport::ToolResult r = testsupport::runPython(
        "import sys\n"
        "try:\n"
        "    import numpy as np\n"
        "except ImportError:\n"
        "    print('skip'); sys.exit(0)\n"
        "rows = [list(map(float, l.split())) for l in sys.stdin if l.strip()]\n"
        "s = [r[0] for r in rows]\n"
        "if any(b <= a for a, b in zip(s, s[1:])):\n"
        "    print('unsorted'); sys.exit(0)\n"
        "print(np.interp(150.0, s, [r[1] for r in rows]), np.interp(150.0, s, [r[2] for r in rows]))\n",
        input);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> out = r.out.trimmed().split(' ');
    // This has to come before the size check, since "skip" is a single word and would fail it.
    // "unsorted" is also one word and is meant to fail there.
    if (out.value(0) == "skip")
        GTEST_SKIP() << "numpy is not installed";
    ASSERT_EQ(out.size(), 2) << r.out.toStdString();
    EXPECT_NEAR(at150.LineShift, out[0].toDouble(), 1e-6);
    EXPECT_NEAR(at150.StartAdjust, out[1].toDouble(), 1e-6);
}
