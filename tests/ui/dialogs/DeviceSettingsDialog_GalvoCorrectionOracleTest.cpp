// The galvo settings dialog's correction-file rules over COR files that Python's struct writes
// straight from the two layouts: what a file with and without a table takes over on a JCZ
// device, what a Tarvo device takes without reading, what is stored and shown again, and the
// warning a file the device cannot use gives.

#include "ui/dialogs/GalvoSettingsBed.h"

#include "support/ScriptedFileDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

using testsupport::GalvoSettingsBed;

namespace {

// Writes the fixtures into argv[1].
const char kWriter[] = R"PY(
import struct, sys, os
out = sys.argv[1]
N = 4225
SIG1 = "LMC1COR_1.0".encode("utf-16-le")
SIG2 = b"JCZ_COR_2_1"

def v2(units):
    return SIG2 + b"\x00" * 17 + struct.pack("<d", units) + struct.pack("<%di" % (2 * N), *([0] * 2 * N))

def v1(corr, markers, total=68128, units=0.0, field=0.0):
    b = bytearray(SIG1 + b"\x00" * 18)
    b += struct.pack("<6d", *corr)
    b += b"\x00" * 272
    b += struct.pack("<ii", *markers) + struct.pack("<dd", units, field)
    b += b"\x00" * 144
    b += struct.pack("<%dd" % (2 * N), *([0.0] * 2 * N))
    assert len(b) == 68128
    b = b[:total] + b"\x00" * max(0, total - len(b))
    return bytes(b)

def put(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)

put("table_110mm.cor", v2(65536.0 / 110.0))
# Bulge, skew and trapezoid of galvo 1 and 2, in the file's order: bulge 1, bulge 2, skew 1, ...
put("shape_only.cor", v1([1.01, 1.02, 0.97, 0.98, 1.03, 0.96], (0, 0), units=123.5, field=110.0))
put("ten_bytes.cor", b"0123456789")
put("v1_short.cor", v1([1] * 6, (1, 0), total=68127, units=595.78, field=110.0))
put("v2_small_units.cor", v2(4.99))
put("not_a_cor_at_all.cor", b"anything a Tarvo board reads itself")
# Damaged files: a version 2 file cut to 10 of its points, one whose units per millimetre are
# infinite, and a version 1 file of its size whose header holds NaN and 1e308.
put("v2_cut.cor", v2(595.78)[:36 + 10 * 8])
put("v2_inf_units.cor", v2(float("inf")))
put("v1_nan_header.cor", v1([float("nan"), 1, 1, 1, 1, 1], (1, 1), units=float("nan"), field=-1e308))
)PY";

// Each test gets its own folder with freshly written files, so a test may add entries such as a
// pipe or a link without disturbing the others.
class GalvoCorrectionOracle : public ::testing::Test
{
protected:
    // With -c, the folder's path arrives in the script as sys.argv[1]. A failed assert in the
    // script ends Python with a nonzero code, and a fatal failure here keeps the test body from
    // running on missing files.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QProcess python;
        python.start(QStringLiteral(KF_PYTHON3), {QStringLiteral("-c"), QLatin1String(kWriter), dir.path()});
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }
    // Only builds the path; the file need not exist, which the test for a missing file uses.
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Chooses `path` in the file dialog that "Load COR file" opens.
    static void load(GalvoSettingsBed &bed, testsupport::ScriptedFileDialog &files, const QString &path)
    {
        // The answer has to be in place before the click that opens the file dialog.
        files.choose(path, 0);
        bed.ui().pbLoadCorFile->click();
    }

    // Removes the folder and what is in it when the fixture is destroyed.
    QTemporaryDir dir;
};

// The three groups of controls that a correction file locks or frees independently: the page
// width, both scales with their calibrate buttons, and the bulge, skew and trapezoid values.
struct Enables
{
    bool width, scales, shapes;
};

// Labels and buttons are checked along with their boxes, so a row that is greyed in part fails,
// and the failure names the widget.
void expectEnables(Ui_DeviceSettingsDialog_Galvo &f, Enables e)
{
    EXPECT_EQ(f.sbPageWidth->isEnabled(), e.width);
    for (QWidget *w : std::initializer_list<QWidget *>{f.lblG1_Scale, f.sbG1_Scale, f.pbCalibrateG1,
                                                       f.lblG2_Scale, f.sbG2_Scale, f.pbCalibrateG2})
        EXPECT_EQ(w->isEnabled(), e.scales) << w->objectName().toStdString();
    for (QWidget *w : std::initializer_list<QWidget *>{
             f.lblG1_Bulge, f.sbG1_Bulge, f.lblG1_Skew, f.sbG1_Skew, f.lblG1_Trapezoid, f.sbG1_Trapezoid,
             f.lblG2_Bulge, f.sbG2_Bulge, f.lblG2_Skew, f.sbG2_Skew, f.lblG2_Trapezoid, f.sbG2_Trapezoid})
        EXPECT_EQ(w->isEnabled(), e.shapes) << w->objectName().toStdString();
}

// A missing key fails the test by name instead of passing as a stored false.
bool storedBool(const DeviceDefinition &d, const char *key)
{
    bool v = false;
    EXPECT_TRUE(d.getBool(QLatin1String(key), v)) << key;
    return v;
}

} // namespace

// The field follows from the units per millimetre in the file: 65536 / (65536 / 110) = 110 mm. The
// table carries the shape, so the shape values go to 1 and are locked, while the scales go to 100%
// and stay editable.
TEST_F(GalvoCorrectionOracle, JczFileWithATableGovernsTheFieldAndScales)
{
    GalvoSettingsBed bed;
    // Start values that differ from what the file brings, so that each one visibly has to change:
    // 150 mm to 110, 90% to 100% and a bulge of 1.1 to 1.
    bed.device.Width = bed.device.Height = 150.0f;
    bed.device.setFloat(QStringLiteral("Galvo_1_Scale"), 0.9f);
    bed.device.setFloat(QStringLiteral("Galvo_2_Bulge"), 1.1f);
    testsupport::ScriptedFileDialog files;
    bed.open();
    Ui_DeviceSettingsDialog_Galvo &f = bed.ui();
    load(bed, files, file("table_110mm.cor"));
    EXPECT_EQ(files.request().value(QStringLiteral("T")), "Load Correction File");
    EXPECT_EQ(files.requestFilters(), QStringList{"Correction File (*.cor)"});
    EXPECT_EQ(f.leCorFilePath->text(), file("table_110mm.cor"));
    EXPECT_EQ(f.sbPageWidth->text(), "110.0 mm");
    EXPECT_EQ(f.sbPageHeight->text(), "110.0 mm");
    EXPECT_EQ(f.sbG1_Scale->text(), "100.0000%");
    EXPECT_EQ(f.sbG2_Scale->text(), "100.0000%");
    for (QDoubleSpinBox *b : {f.sbG1_Bulge, f.sbG1_Skew, f.sbG1_Trapezoid, f.sbG2_Bulge, f.sbG2_Skew, f.sbG2_Trapezoid})
        EXPECT_EQ(b->text(), "1.0000") << b->objectName().toStdString();
    expectEnables(f, {false, true, false});
    EXPECT_TRUE(bed.dialog->correctionGovernsScale());
}

// CorScaleOverride records whether the user moved a scale away from 100% on top of the file.
// Without it the next show ignores the stored scales.
TEST_F(GalvoCorrectionOracle, ScaleOverrideIsStoredAndShownAgain)
{
    struct Case
    {
        const char *name;
        double galvo1Percent;
        bool stored;
        // Stands for another writer of the key. The 1.2 would show as 120% if the dialog read the
        // scale without looking at the override flag.
        float changedElsewhere; // Galvo_1_Scale written between the two runs; 0: not
        double shownAgain;
    };
    const Case cases[] = {
        {"101% is an override", 101.0, true, 0.0f, 101.0},
        {"both at 100% is none, whatever is stored later", 100.0, false, 1.2f, 100.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GalvoSettingsBed bed;
        testsupport::ScriptedFileDialog files;
        bed.open();
        load(bed, files, file("table_110mm.cor"));
        // Has to come after the load, which sets both scales to 100% itself.
        bed.ui().sbG1_Scale->setValue(c.galvo1Percent);
        bed.accept();
        EXPECT_EQ(storedBool(bed.device, "CorScaleOverride"), c.stored);
        if (c.changedElsewhere > 0.0f)
            bed.device.setFloat(QStringLiteral("Galvo_1_Scale"), c.changedElsewhere);
        // The second run builds its values from the device again, so it shows what was really
        // stored.
        bed.open();
        EXPECT_DOUBLE_EQ(bed.ui().sbG1_Scale->value(), c.shownAgain);
        EXPECT_DOUBLE_EQ(bed.ui().sbG2_Scale->value(), 100.0);
        expectEnables(bed.ui(), {false, true, false});
    }
}

// With both markers at 0 the file has no table, and just its six shape values count. The scales
// and the field stay the user's, so the file does not govern the scale.
TEST_F(GalvoCorrectionOracle, JczFileWithoutATableTakesItsShapeValues)
{
    GalvoSettingsBed bed;
    testsupport::ScriptedFileDialog files;
    bed.open();
    Ui_DeviceSettingsDialog_Galvo &f = bed.ui();
    load(bed, files, file("shape_only.cor"));
    EXPECT_EQ(f.leCorFilePath->text(), file("shape_only.cor"));
    // The file alternates between the galvos, so its first two numbers are the bulges of galvo 1
    // and 2, not bulge and skew of galvo 1. Six different values make a swapped pair show up.
    EXPECT_DOUBLE_EQ(f.sbG1_Bulge->value(), 1.01);
    EXPECT_DOUBLE_EQ(f.sbG2_Bulge->value(), 1.02);
    EXPECT_DOUBLE_EQ(f.sbG1_Skew->value(), 0.97);
    EXPECT_DOUBLE_EQ(f.sbG2_Skew->value(), 0.98);
    EXPECT_DOUBLE_EQ(f.sbG1_Trapezoid->value(), 1.03);
    EXPECT_DOUBLE_EQ(f.sbG2_Trapezoid->value(), 0.96);
    EXPECT_FALSE(bed.dialog->correctionGovernsScale());
    expectEnables(f, {true, true, false});
    bed.accept();
    float skew = 0.0f;
    EXPECT_TRUE(bed.device.getFloat(QStringLiteral("Galvo_1_Skew"), skew));
    // Shape values are stored as the plain factor the box shows, unlike a scale, where 0.9 is
    // shown as 90%.
    EXPECT_FLOAT_EQ(skew, 0.97f);
    // Every stored correction file fixes the field at the next show.
    bed.open();
    expectEnables(bed.ui(), {false, true, false});
    EXPECT_DOUBLE_EQ(bed.ui().sbG2_Trapezoid->value(), 0.96);
}

// A Tarvo device locks the field, the scales and the shapes as soon as a file is set. Clearing the
// file gives back the shapes alone.
TEST_F(GalvoCorrectionOracle, TarvoTakesAnyFileUnreadAndClearFreesTheShapesOnly)
{
    GalvoSettingsBed bed(QStringLiteral("TARVOFiber"));
    bed.device.setFloat(QStringLiteral("Galvo_1_Scale"), 0.95f);
    testsupport::ScriptedFileDialog files;
    bed.open();
    Ui_DeviceSettingsDialog_Galvo &f = bed.ui();
    expectEnables(f, {true, true, true});
    load(bed, files, file("not_a_cor_at_all.cor"));
    EXPECT_EQ(f.leCorFilePath->text(), file("not_a_cor_at_all.cor"));
    // The file is plain text in neither layout, so the absence of a warning shows that its content
    // was not judged.
    EXPECT_TRUE(bed.boxes.shown.isEmpty());
    expectEnables(f, {false, false, false});
    // A disabled box still accepts a value from code. 95% differs from 100%, so OK records a scale
    // override.
    bed.ui().sbG1_Scale->setValue(95.0);
    bed.accept();
    EXPECT_TRUE(storedBool(bed.device, "CorScaleOverride"));

    bed.open();
    expectEnables(bed.ui(), {false, false, false});
    EXPECT_DOUBLE_EQ(bed.ui().sbG1_Scale->value(), 95.0);
    bed.ui().pbClearCorFile->click();
    EXPECT_TRUE(bed.ui().leCorFilePath->text().isEmpty());
    // Width and scales stay locked after the clear, which differs from the state of a device that
    // never had a file, where all three groups are enabled.
    expectEnables(bed.ui(), {false, false, true});
    bed.accept();
    // The key is removed, not stored as an empty path.
    EXPECT_FALSE(bed.device.Settings.contains(QLatin1String("CorrectionFile")));
    // Clearing the file does not reset the override flag.
    EXPECT_TRUE(storedBool(bed.device, "CorScaleOverride"));
}

// A refused file must leave the dialog as it was: path, shape, scale, width and the enabled rows.
TEST_F(GalvoCorrectionOracle, AFileTheJczDeviceCannotUseIsRefusedWithAWarning)
{
    struct Row
    {
        const char *name;
        const char *reason; // a part of what the box says is wrong
    };
    // Each file breaks one rule. The short version 1 file lacks a single byte; the cut version 2
    // file keeps its 36 header bytes (11 + 17 + 8) and 80 bytes of points at 8 each, hence "10 of
    // its 4225".
    const Row rows[] = {
        {"ten_bytes.cor", "not a correction file of a known version"},
        {"v1_short.cor", "68127 bytes long, not the 68128"},
        {"v2_small_units.cor", "units per millimetre"},
        {"v2_cut.cor", "holds 10 of its 4225 points"},
        {"v2_inf_units.cor", "units per millimetre are not a finite number"},
        {"v1_nan_header.cor", "correction values are not all finite"},
    };
    for (const Row &row : rows) {
        const char *name = row.name;
        SCOPED_TRACE(name);
        GalvoSettingsBed bed;
        bed.device.setString(QStringLiteral("CorrectionFile"), file("shape_only.cor"));
        // Differs from the 1.01 inside shape_only.cor, so a dialog that read the stored file again
        // on opening, or after the refusal, would show the wrong bulge.
        bed.device.setFloat(QStringLiteral("Galvo_1_Bulge"), 1.05f);
        bed.device.setFloat(QStringLiteral("Galvo_2_Scale"), 0.9f);
        testsupport::ScriptedFileDialog files;
        bed.open();
        Ui_DeviceSettingsDialog_Galvo &f = bed.ui();
        const double width = f.sbPageWidth->value();
        load(bed, files, file(name));
        // Fatal, because the checks below index the first box.
        ASSERT_EQ(bed.boxes.shown.size(), 1);
        EXPECT_EQ(bed.boxes.shown[0].title, "Invalid correction file");
        EXPECT_TRUE(bed.boxes.shown[0].text.startsWith(
            QStringLiteral("'%1' is not a correction file this device can use.\n").arg(file(name))))
            << bed.boxes.shown[0].text.toStdString();
        EXPECT_TRUE(bed.boxes.shown[0].text.contains(QLatin1String(row.reason))) << bed.boxes.shown[0].text.toStdString();
        EXPECT_EQ(f.leCorFilePath->text(), file("shape_only.cor"));
        EXPECT_DOUBLE_EQ(f.sbG1_Bulge->value(), 1.05);
        EXPECT_DOUBLE_EQ(f.sbG2_Scale->value(), 90.0);
        EXPECT_DOUBLE_EQ(f.sbPageWidth->value(), width);
        expectEnables(f, {false, true, false});
    }
}

// These are refused by what they are and not by their content, and on a Tarvo device too, although
// that one takes ordinary files unread.
TEST_F(GalvoCorrectionOracle, APipeAFolderOrADeviceIsRefusedWithTheReason)
{
    // Opening a pipe for reading blocks until someone opens it for writing, which nobody does
    // here, so its kind has to be found without opening it that way.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("pipe.cor")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.cor")));
    // A link, so the reason "device" is only reached when the link is followed to its target.
    // Reading /dev/zero never comes to an end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file("zero.cor")));
    struct Row
    {
        const char *name;
        const char *reason;
    };
    const Row rows[] = {
        {"pipe.cor", "pipe"},
        {"folder.cor", "folder"},
        {"zero.cor", "device"},
    };
    for (const char *type : {"JCZFiber", "TARVOFiber"}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(type) + " / " + row.name);
            // Braces are needed: with parentheses the line would declare a function that takes a
            // QLatin1String named type.
            GalvoSettingsBed bed{QLatin1String(type)};
            bed.device.setString(QStringLiteral("CorrectionFile"), file("shape_only.cor"));
            testsupport::ScriptedFileDialog files;
            bed.open();
            QElapsedTimer clock;
            clock.start();
            load(bed, files, file(row.name));
            // The message alone would not reveal a load that first read from the endless device
            // for a while, so the time is limited as well.
            EXPECT_LT(clock.elapsed(), 2000);
            ASSERT_EQ(bed.boxes.shown.size(), 1);
            EXPECT_EQ(bed.boxes.shown[0].title, "Invalid correction file");
            EXPECT_TRUE(bed.boxes.shown[0].text.startsWith(
                QStringLiteral("'%1' is not a correction file this device can use.\n").arg(file(row.name))))
                << bed.boxes.shown[0].text.toStdString();
            EXPECT_TRUE(bed.boxes.shown[0].text.contains(QLatin1String(row.reason)))
                << bed.boxes.shown[0].text.toStdString();
            EXPECT_EQ(bed.ui().leCorFilePath->text(), file("shape_only.cor"));
        }
    }
}

// Unlike a pipe or a damaged file, a path that does not exist is passed over without a warning.
TEST_F(GalvoCorrectionOracle, NoChoiceOrAMissingFileChangesNothing)
{
    GalvoSettingsBed bed;
    testsupport::ScriptedFileDialog files;
    bed.open();
    files.cancel();
    bed.ui().pbLoadCorFile->click();
    // No fixture of this name is written.
    load(bed, files, file("gone.cor"));
    EXPECT_TRUE(bed.ui().leCorFilePath->text().isEmpty());
    EXPECT_TRUE(bed.boxes.shown.isEmpty());
    // With no correction file set, nothing is locked.
    expectEnables(bed.ui(), {true, true, true});
}
