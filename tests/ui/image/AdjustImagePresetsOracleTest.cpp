// The image preset files read and written by Python's json module: the built-in resource holds
// exactly the two built-in presets, and a saved user file is byte for byte what json.dumps
// writes, indented by four with sorted keys, numbers the 32-bit values widened to double.
#include "ui/image/AdjustImageDialog.h"

#include "support/AdjustImagePresetBed.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QFile>

using testsupport::AdjustImagePresetBed;

// The resource is compared as parsed values, so its key order and spacing are free, but a missing
// or extra preset or member fails the comparison.
TEST(AdjustImagePresetsOracle, TheResourceHoldsExactlyTheTwoBuiltInPresets)
{
    QFile resource(QLatin1String(AdjustImageDialog::kBuiltInPresetsPath));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    // In Python 4 == 4.0 and True == 1, so the dictionary comparison alone would accept a radius
    // of 4.0 or a Negative of 1. The separate type() test is what pins the integer and the
    // boolean.
    const testsupport::ToolResult r = testsupport::runPython(
        "import json, sys\n"
        "d = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
        "common = {'Brightness': -0.05, 'Contrast': 0.05, 'EnhanceAmount': 2.5, 'EnhanceRadius': 4,\n"
        "          'ImgInterval': 0.07987421005964279, 'ImgMode': 'Stucki'}\n"
        "want = {'Basic': dict(common, Gamma=0.7, Negative=False),\n"
        "        'Black Paint on White': dict(common, Gamma=1.5, Negative=True)}\n"
        "types = all(type(p['EnhanceRadius']) is int and type(p['Negative']) is bool for p in d.values())\n"
        "print('same' if d == want and types else 'differs: %r' % (d,))\n",
        resource.readAll());
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QByteArray("same"));
}

TEST(AdjustImagePresetsOracle, ASavedFileIsWhatJsonDumpsWrites)
{
    AdjustImagePresetBed bed;
    // The two halftone values are exact in 32 bits, so Python can expect 60.5 and 22.5 without
    // rounding them first.
    bed.layer.cellsPerInch = 60.5f;
    bed.layer.halftoneAngle = 22.5f;
    testsupport::ScriptedPresetDialog &d = bed.open();
    ASSERT_TRUE(bed.pick(QStringLiteral("Basic")));
    // Picking Basic has put its eight values into the layer and the bitmap. Going back to the
    // blank entry changes only the selection, and a save from there takes all ten fields, the two
    // halftone ones included.
    bed.list()->setCurrentIndex(0);
    d.saveName = QStringLiteral("Mine");
    d.on_pbSavePreset_clicked();
    ASSERT_TRUE(bed.boxes.shown.isEmpty());

    // f32 sends a number through four bytes and back, so 0.05 becomes 0.05000000074505806, the
    // double a widened float prints as. The interval is already such a value, which the assert
    // proves before it is used unrounded. The script gets the file's path on stdin, not its
    // contents, and opens the file itself.
    const testsupport::ToolResult r = testsupport::runPython(
        "import json, struct, sys\n"
        "f32 = lambda x: struct.unpack('<f', struct.pack('<f', x))[0]\n"
        "assert f32(0.07987421005964279) == 0.07987421005964279\n"
        "want = {'Mine': {'Brightness': f32(-0.05), 'Contrast': f32(0.05), 'EnhanceAmount': 2.5,\n"
        "                 'EnhanceRadius': 4, 'Gamma': f32(0.7), 'HalftoneAngle': 22.5,\n"
        "                 'HalftoneCells': 60.5, 'ImgInterval': 0.07987421005964279,\n"
        "                 'ImgMode': 'Stucki', 'Negative': False}}\n"
        "text = json.dumps(want, indent=4, sort_keys=True) + '\\n'\n"
        "got = open(sys.stdin.read().strip(), encoding='utf-8').read()\n"
        "print('same' if got == text else 'differs:\\n' + got + '\\nwanted:\\n' + text)\n",
        AdjustImagePresetBed::userFile().toUtf8());
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QByteArray("same"));
    // Looks for the digits in the raw bytes, without a parser that would also accept another
    // spelling of the same number.
    EXPECT_TRUE(testsupport::readBytes(AdjustImagePresetBed::userFile()).contains("0.07987421005964279"));
}
