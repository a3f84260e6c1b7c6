// An exported material test preset file read back by Python's json module.
#include "ui/testpatterns/MaterialTest.h"

#include "support/MaterialTestBed.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>

using testsupport::MaterialTestBed;

// Saves two presets, exports with the chooser's starting ticks, and has a second JSON reader take
// the file apart, so the format is not checked only by the library that wrote it.
TEST(MaterialTestPresetsOracle, AnExportIsJsonHoldingTheCheckedPresets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MaterialTestBed bed;
    bed.show();
    bed.ui().sbYCount->setValue(6);
    // Each save takes the next name, so "Wood" is saved last and becomes the current preset.
    bed.dialog->nameAnswers = {QStringLiteral("Acrylic"), QStringLiteral("Wood")};
    bed.dialog->on_pbSavePreset_clicked();
    bed.dialog->on_pbSavePreset_clicked(); // "Wood" is current now
    const QString path = dir.filePath(QStringLiteral("out.kfmt"));
    bed.boxes.fileAnswers = {{path}};
    bed.dialog->on_pbExport_clicked();
    ASSERT_EQ(bed.dialog->chooserRequests.size(), 1);
    EXPECT_EQ(bed.dialog->chooserRequests[0].names, (QStringList{"Acrylic", "Wood"}));
    // Both presets are offered but only the current one is ticked, which is why the file must hold
    // "Wood" alone.
    EXPECT_EQ(bed.dialog->chooserRequests[0].checked, QStringList{"Wood"});
    EXPECT_EQ(bed.boxes.fileRequests.value(0).caption, QStringLiteral("Export Material Test Presets"));
    EXPECT_EQ(bed.scratch.prefs.LastExportPath, dir.path());

    // The path goes in through stdin. The expected line reads: one preset, 15 keys, 6 rows, Speed
    // (0) on the rows, Power (1) on the columns, and a border setting of type Cut.
    const testsupport::ToolResult r = testsupport::runPython(
        "import json, sys\n"
        "d = json.load(open(sys.stdin.read().strip()))\n"
        "w = d['Wood']\n"
        "print(sorted(d), len(w), w['YCount'], w['YParam'], w['XParam'], w['BorderCut']['type'])\n",
        path.toUtf8());
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QByteArray("['Wood'] 15 6 0 1 Cut"));
}
