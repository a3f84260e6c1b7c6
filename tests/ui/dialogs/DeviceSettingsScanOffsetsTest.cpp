// The scanning-offset group of the gantry device settings dialog: the sorted working tables and
// their tree, the row editor and its large-offset question, kfso import and export, the
// controller transfer; and Swap X/Y with the orientation chooser.

#include "ui/dialogs/DeviceSettingsBed.h"

#include "fileio/ScanOffsetFile.h"
#include "support/LogCapture.h"
#include "support/ModalWatch.h"
#include "support/Oracle.h"
#include "support/UnwritableFile.h"
#include "ui/dialogs/PortraitToLandscapeChooser.h"
#include "ui/dialogs/ReverseIntervalItemEntry.h"
#include "ui/dialogs/Ui_PortraitToLandscapeChooser.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/CornerWidget.h"
#include "ui/widgets/QNumEntry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <functional>

#include <sys/stat.h>

using testsupport::DeviceSettingsBed;

namespace {

using Rows = QList<ReverseInterval>;

QList<float> speeds(const Rows &rows)
{
    QList<float> out;
    for (const ReverseInterval &r : rows)
        out << r.Speed;
    return out;
}

// Gives the texts of the three columns, or an empty list when there is no such row, because
// topLevelItem returns null for an index out of range.
QStringList treeRow(QTreeWidget *tree, int row)
{
    QTreeWidgetItem *item = tree->topLevelItem(row);
    if (!item)
        return {};
    return {item->text(0), item->text(1), item->text(2)};
}

// The file is closed when `f` goes out of scope, so the data is on its way to disk before the
// caller hands the path to an import.
QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &data)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
    return path;
}

// Clicks Add and answers the row editor with `fill`, then OK.
void addRow(DeviceSettingsBed &bed, float speed, float lineShift, float startAdjust)
{
    // The watch is set up before the click because the click does not return until the modal
    // editor has closed. The arguments are in mm and mm/s, while the fields hold display units,
    // hence the factors: at mm/min a speed of 100 is entered as 6000.
    auto watch = testsupport::onModal([=](QWidget *w) {
        auto *editor = qobject_cast<ReverseIntervalItemEntry *>(w);
        ASSERT_NE(editor, nullptr);
        const DisplayUnits &u = appGlobals.deviceUnits;
        editor->sbSpeed->setValue(double(speed) * u.speedFactor);
        editor->sbLineShift->setValue(double(lineShift) * u.lengthFactor);
        editor->sbStartAdjust->setValue(double(startAdjust) * u.lengthFactor);
        editor->accept();
    });
    bed.ui().pbAddOffset->click();
}

// Tells the large-offset question apart from other message boxes.
const QString kLargeTitle = QStringLiteral("Large offset entered");

} // namespace

// Calls the insert function directly on plain lists, without opening a dialog.
TEST(ScanOffsetInsert, KeepsTheTableSortedWithOneRowPerSpeed)
{
    struct Case
    {
        const char *name;
        Rows start;
        ReverseInterval row;
        QList<float> speeds;
        float lineShiftAt; // the line shift of the row of the new speed afterwards
    };
    // The last case fixes what happens when the start is not sorted. For 200 put into 300, 100 the
    // search stops at 300, the first speed not below 200, so the result is 200, 300, 100. The
    // insert places one row and leaves the others in their order, so a list stays sorted only if
    // it was sorted before.
    const Case cases[] = {
        {"into an empty table", {}, {150, 1, 0}, {150}, 1},
        {"between two rows", {{100, 0, 0}, {300, 0, 0}}, {200, 2, 0}, {100, 200, 300}, 2},
        {"before the first", {{100, 0, 0}}, {50, 3, 0}, {50, 100}, 3},
        {"after the last", {{100, 0, 0}}, {400, 4, 0}, {100, 400}, 4},
        {"an equal speed replaces", {{100, 0, 0}, {300, 0, 0}}, {300, 5, 1}, {100, 300}, 5},
        {"an unsorted start: before the first speed not below it",
         {{300, 0, 0}, {100, 0, 0}}, {200, 6, 0}, {200, 300, 100}, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows = c.start;
        DeviceSettingsDialog::insertScanOffset(rows, c.row);
        EXPECT_EQ(speeds(rows), c.speeds);
        // Only the row with the new speed is looked at. That it exists, and exists once, follows
        // from the comparison of the speeds above.
        for (const ReverseInterval &r : rows) {
            if (r.Speed == c.row.Speed) {
                EXPECT_FLOAT_EQ(r.LineShift, c.lineShiftAt);
            }
        }
    }
}

TEST(ScanOffsetTree, ShowsTheRowsInDisplayUnitsAndFollowsTheUnitsButtons)
{
    DeviceSettingsBed bed;
    bed.gcode();
    bed.device.ReverseIntervals = {{100.0f, 0.5f, -1.0f}};
    bed.device.ReverseIntervals2 = {{50.0f, 0.25f, 0.0f}, {80.0f, 0.0f, 0.0f}};
    // The device's stored unit and the program-wide display unit are set to the same kind before
    // the dialog opens.
    bed.device.setInt(QStringLiteral("Units"), 1);
    appGlobals.deviceUnits.setKind(1);
    bed.open();
    QTreeWidget *tree = bed.ui().twScanOffset;
    EXPECT_EQ(tree->columnCount(), 3);
    EXPECT_EQ(tree->headerItem()->text(2), QStringLiteral("Initial Offset"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // Numbers in the default locale: 100 mm/s is 6000 mm/min.
    const QStringList shown = treeRow(tree, 0);
    ASSERT_EQ(shown.size(), 3);
    // The text is parsed with the locale rather than compared, since the group separator and
    // decimal point differ between locales. The next check then needs only the locale's decimal
    // point and one digit.
    EXPECT_EQ(QLocale().toDouble(shown[0]), 6000.0) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QLocale().decimalPoint() + QLatin1Char('0')));
    EXPECT_EQ(shown.mid(1), (QStringList{"0.500", "-1.000"}));
    // The item's user data holds the speed in mm/s whatever the column shows, so a row can be
    // identified without the rounding of its text.
    EXPECT_FLOAT_EQ(tree->topLevelItem(0)->data(0, Qt::UserRole).toFloat(), 100.0f);
    EXPECT_FALSE(bed.ui().pbDeleteOffset->isEnabled());

    bed.ui().rbInSec->click();
    // 100 / 25.4 = 3.937 is shown with one decimal as 3.9. The offsets have five decimals in
    // inches: 0.5 / 25.4 = 0.01969 and -1 / 25.4 = -0.03937.
    EXPECT_EQ(treeRow(tree, 0), (QStringList{"3.9", "0.01969", "-0.03937"}));

    bed.ui().rbLaser2Offsets->click();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // 80 / 25.4 = 3.15, cut to one decimal as 3.1 because the exact value is 3.1496.
    EXPECT_EQ(treeRow(tree, 1).first(), QStringLiteral("3.1"));
    // Delete is enabled only once a row is selected. It was disabled above, when nothing was.
    tree->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(bed.ui().pbDeleteOffset->isEnabled());
    bed.ui().pbDeleteOffset->click();
    EXPECT_EQ(speeds(bed.dialog->scanList(1)), (QList<float>{50.0f}));
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    // Going back to laser 1 must show its one row again, untouched by the deletion in laser 2's
    // list.
    bed.ui().rbLaser1Offsets->click();
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(bed.device.ReverseIntervals2.size(), 2) << "edits stay in the working copy";
}

TEST(ScanOffsetEditing, AddEditAndDeleteReachTheDeviceOnlyOnOk)
{
    DeviceSettingsBed bed;
    bed.gcode();
    bed.device.ReverseIntervals = {{100.0f, 0.1f, 0.0f}, {300.0f, 0.3f, 0.0f}};
    bed.open();
    addRow(bed, 200.0f, 0.2f, 0.5f);
    EXPECT_EQ(speeds(bed.dialog->scanList(0)), (QList<float>{100, 200, 300}));
    // 300 is already in the table, so this replaces its row: still three speeds, and the line
    // shift goes from 0.3 to 0.35.
    addRow(bed, 300.0f, 0.35f, 0.0f);
    EXPECT_EQ(speeds(bed.dialog->scanList(0)), (QList<float>{100, 200, 300}));
    EXPECT_FLOAT_EQ(bed.dialog->scanList(0)[2].LineShift, 0.35f);

    // Double click on any column edits that row; a new speed moves it to its place.
    QTreeWidget *tree = bed.ui().twScanOffset;
    QTreeWidgetItem *first = tree->topLevelItem(0);
    auto watch = testsupport::onModal([](QWidget *w) {
        auto *editor = qobject_cast<ReverseIntervalItemEntry *>(w);
        ASSERT_NE(editor, nullptr);
        EXPECT_DOUBLE_EQ(editor->sbSpeed->value(), 100.0);
        EXPECT_DOUBLE_EQ(editor->sbLineShift->value(), 0.1);
        // Changing 100 to 400 must also remove the row at 100. An edit that only inserted would
        // leave four rows: 100, 200, 300, 400.
        editor->sbSpeed->setValue(400.0);
        editor->accept();
    });
    // The signal is emitted directly, so this test needs no visible window and no mouse position.
    // Column 2 stands for a click away from the speed column.
    emit tree->itemDoubleClicked(first, 2);
    EXPECT_EQ(speeds(bed.dialog->scanList(0)), (QList<float>{200, 300, 400}));
    EXPECT_FLOAT_EQ(bed.dialog->scanList(0)[2].LineShift, 0.1f);

    // A cancelled editor changes nothing.
    auto cancel = testsupport::onModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    bed.ui().pbAddOffset->click();
    EXPECT_EQ(bed.dialog->scanList(0).size(), 3);

    // The device still has its two original rows after two adds and an edit. Only the OK below
    // hands the working list over.
    EXPECT_EQ(bed.device.ReverseIntervals.size(), 2);
    bed.ui().buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(speeds(bed.device.ReverseIntervals), (QList<float>{200, 300, 400}));
}

TEST(ScanOffsetEditor, ShowsDisplayUnitsAndHandsBackMillimetres)
{
    DeviceSettingsBed bed;
    appGlobals.deviceUnits.setKind(3); // in/min
    ReverseIntervalItemEntry editor;
    // setRow takes mm and mm/s; the conversion to inches shows up in the fields once the editor
    // runs.
    editor.setRow({100.0f, 0.5f, -0.25f});
    auto watch = testsupport::onModal([](QWidget *w) {
        auto *e = static_cast<ReverseIntervalItemEntry *>(w);
        // 100 mm/s is 100 * 60 / 25.4 = 236.22 in/min. Converting a rounded 236.2 back would give
        // about 99.99, which is why an unedited field has to return the stored speed and not the
        // shown one.
        EXPECT_NEAR(e->sbSpeed->value(), 236.2, 0.05);
        // The limits are converted along with the values: 5000 mm/s becomes about 11811 in/min,
        // and -50 mm becomes about -1.9685 in.
        EXPECT_NEAR(e->sbSpeed->maximum(), 5000.0 * 60.0 / 25.4, 0.1);
        EXPECT_NEAR(e->sbLineShift->minimum(), -50.0 / 25.4, 1e-3);
        EXPECT_EQ(e->sbLineShift->decimals(), 5);
        // The speed is left as shown; the start adjust is typed.
        QLineEdit *line = e->sbStartAdjust->lineEdit();
        // Selecting the text first makes the typed 0.1 replace the old value instead of being
        // added to it. Real key presses are used so that the field counts as edited, and 0.1 in
        // comes back as 2.54 mm.
        line->selectAll();
        QTest::keyClicks(line, QStringLiteral("0.1"));
        e->accept();
    });
    ASSERT_EQ(editor.exec(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(editor.getRow().Speed, 100.0f) << "an untouched speed keeps its stored value";
    EXPECT_FLOAT_EQ(editor.getRow().LineShift, 0.5f);
    EXPECT_NEAR(editor.getRow().StartAdjust, 2.54f, 1e-4);

    // An editor that was given no row and is accepted untouched returns its defaults, 100 mm/s
    // with no line shift.
    ReverseIntervalItemEntry fresh;
    auto watchFresh = testsupport::onModal([](QWidget *w) { static_cast<QDialog *>(w)->accept(); });
    appGlobals.deviceUnits.setKind(0);
    ASSERT_EQ(fresh.exec(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(fresh.getRow().Speed, 100.0f);
    EXPECT_FLOAT_EQ(fresh.getRow().LineShift, 0.0f);
}

// One test, because "Don't show this again." lasts for the rest of the program's run.
TEST(ScanOffsetLargeOffset, AsksInInchUnitsOnlyAndCanBeSwitchedOffForTheRun)
{
    // The cases share one dialog and run in order. The box closed without a choice in the seventh
    // case switches the question off, and the eighth relies on that, so new cases that expect a
    // question belong before those two.
    struct Case
    {
        const char *name;
        int units;
        float lineShift;
        float speed;
        QList<int> answers; // scripted choices; none: a closed box
        bool asked;
        bool kept;
    };
    // Both the unit and the size matter: 5 mm passes silently in mm units, while in inch units 0.3
    // mm at 100 mm/s passes and 0.5 mm asks. Answer 0 is "Yes, continue" and 1 is "No, cancel".
    // The refused row uses 150 mm/s, a speed found in no other case, so its absence shows the
    // refusal worked.
    const Case cases[] = {
        {"mm units never ask", 0, 5.0f, 100.0f, {}, false, true},
        {"mm/min units never ask", 1, 5.0f, 100.0f, {}, false, true},
        {"inch, 0.3 mm at 100 mm/s is not large", 2, 0.3f, 100.0f, {}, false, true},
        {"inch, 0.5 mm at 100 mm/s asks, continue", 2, 0.5f, 100.0f, {0}, true, true},
        {"mixed units ask too, cancel refuses", 4, 2.0f, 150.0f, {1}, true, false},
        {"a negative shift is not large", 3, -2.0f, 100.0f, {}, false, true},
        {"closing the box is don't show again", 5, 1.0f, 110.0f, {}, true, true},
        {"switched off: no more questions", 2, 3.0f, 120.0f, {1}, false, true},
    };
    DeviceSettingsBed bed;
    bed.gcode();
    bed.open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bed.dialog->UpdateUnits(UNITS(c.units));
        // Cleared for each case, so that the first box shown is the one this row caused.
        bed.boxes.shown.clear();
        bed.boxes.choiceAnswers = c.answers;
        addRow(bed, c.speed, c.lineShift, 0.0f);
        const bool asked = !bed.boxes.shown.isEmpty() && bed.boxes.shown.first().title == kLargeTitle;
        EXPECT_EQ(asked, c.asked);
        if (asked) {
            const auto &box = bed.boxes.shown.first();
            EXPECT_EQ(box.buttons, (QStringList{"Yes, continue", "No, cancel", "Don't show this again."}));
            EXPECT_EQ(box.icon, QStringLiteral("warning"));
            EXPECT_TRUE(box.text.startsWith(QStringLiteral("You have entered a large offset")));
        }
        // Inch fields round the typed speed a little.
        bool kept = false;
        for (float speed : speeds(bed.dialog->scanList(0)))
            kept = kept || std::fabs(speed - c.speed) < 0.05f;
        EXPECT_EQ(kept, c.kept);
    }

    // A second run of the dialog in the same program asks no more.
    bed.dialog->reject();
    bed.open();
    bed.dialog->UpdateUnits(UNITS_IN_SEC);
    bed.boxes.shown.clear();
    // 10 mm at 100 mm/s is far above the 0.5 mm that asked at the same speed earlier, so silence
    // here can only come from the earlier choice outliving the dialog.
    addRow(bed, 100.0f, 10.0f, 0.0f);
    EXPECT_TRUE(bed.boxes.shown.isEmpty());
    // One row, because the rejected dialog took its added rows with it and the new one started
    // from the device's empty list.
    EXPECT_EQ(bed.dialog->scanList(0).size(), 1);
}

TEST(ScanOffsetImport, TakesRowsSortedAndChangesNothingOnBadFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 300 occurs twice, so three rows in the file must end as two in the list.
    const QString unsorted = writeFile(dir, "unsorted.kfso",
        R"({"ScanOffsets": [{"Speed": 300, "LineShift": 0.3, "StartAdjust": 0},
                            {"Speed": 100, "LineShift": 0.1, "StartAdjust": 0},
                            {"Speed": 300, "LineShift": 0.35, "StartAdjust": 0}]})");
    // Four ways to have no usable rows, each with its own outcome: a valid empty table, a value
    // that is not a table under the right key, text that breaks off, and valid JSON without the
    // key.
    const QString empty = writeFile(dir, "empty.kfso", R"({"ScanOffsets": []})");
    const QString number = writeFile(dir, "number.kfso", R"({"ScanOffsets": 7})");
    const QString broken = writeFile(dir, "broken.kfso", R"({"ScanOffsets": [)");
    const QString other = writeFile(dir, "other.kfso", R"({"Rows": []})");
    const QString overwrite = QStringLiteral(
        "Proceeding will overwrite all existing scanning offsets. Are you sure you want to continue?");

    struct Case
    {
        const char *name;
        Rows start;
        QString file;
        // Stays empty where no question is expected.
        QList<bool> answers;
        bool asked;
        QList<float> speeds;
        bool logged = false;
        const char *refusal = nullptr; // the reason the one warning gives
    };
    const QString pipe = dir.filePath(QStringLiteral("pipe.kfso"));
    // Opening a pipe that has no writer would block, and reading the zero device would never reach
    // an end, so an import must recognise both by their kind before it reads.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.kfso"));
    // The link has an ordinary name with the right suffix, so the refusal must come from what it
    // points to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    // The overwrite question needs two things: rows already in the list, and a file that has the
    // ScanOffsets key. The first case has an empty list and so is not asked. The number 7 has the
    // key, so the question comes up, but even after a yes the row at 50 stays.
    const Case cases[] = {
        {"rows of any order land sorted, an equal speed replaced", {}, unsorted, {}, false,
         {100, 300}},
        {"an empty table clears after the question", {{50, 0, 0}}, empty, {true}, true, {}},
        {"a refused overwrite keeps the list", {{50, 0, 0}}, unsorted, {false}, true, {50}},
        {"a number asks, then changes nothing", {{50, 0, 0}}, number, {true}, true, {50}},
        {"a parse error is logged only", {{50, 0, 0}}, broken, {}, false, {50}, true},
        {"no table: nothing", {{50, 0, 0}}, other, {}, false, {50}},
        {"a missing file: nothing", {{50, 0, 0}}, dir.filePath(QStringLiteral("none.kfso")), {},
         false, {50}},
        {"a pipe is refused with the reason", {{50, 0, 0}}, pipe, {}, false, {50}, false, "it is a pipe, not a file"},
        {"a device is refused with the reason", {{50, 0, 0}}, zero, {}, false, {50}, false,
         "it is a device, not a file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new bed for each case keeps lists, boxes and file requests from carrying over.
        DeviceSettingsBed bed;
        bed.gcode();
        bed.scratch.prefs.LastExportPath = dir.path();
        // The rows go into laser 2's list and laser 1's stays empty, so an import into the wrong
        // list would be noticed in the check of list 0.
        bed.device.ReverseIntervals2 = c.start;
        bed.open();
        bed.ui().rbLaser2Offsets->click();
        bed.boxes.fileAnswers = {{c.file}};
        bed.boxes.yesNoAnswers = c.answers;
        // Started just before the click, so messages from opening the dialog do not count.
        testsupport::LogCapture log;
        bed.ui().pbImportOffsets->click();
        ASSERT_EQ(bed.boxes.fileRequests.size(), 1);
        const auto &request = bed.boxes.fileRequests.first();
        EXPECT_EQ(request.caption, QStringLiteral("Import Scanning Offsets"));
        EXPECT_EQ(request.filter, QStringLiteral("Scanning Offsets (*.kfso)"));
        EXPECT_EQ(request.folder, dir.path());
        EXPECT_EQ(request.mode, int(MessageBoxes::OpenOneFile));
        EXPECT_EQ(request.suffix, QStringLiteral("kfso"));
        // The text is compared, not just the presence of a box, because a refused file also shows
        // one.
        EXPECT_EQ(!bed.boxes.shown.isEmpty() && bed.boxes.shown.first().text == overwrite, c.asked);
        EXPECT_EQ(speeds(bed.dialog->scanList(1)), c.speeds);
        // The tree has to follow the list in every case, including those where nothing changed.
        EXPECT_EQ(bed.ui().twScanOffset->topLevelItemCount(), c.speeds.size());
        EXPECT_EQ(log.contains(QStringLiteral("Scanning offsets parse error:")), c.logged);
        EXPECT_TRUE(bed.dialog->scanList(0).isEmpty()) << "only the shown list";
        if (c.refusal) {
            ASSERT_EQ(bed.boxes.shown.size(), 1);
            EXPECT_EQ(bed.boxes.shown.first().title, QStringLiteral("Import Scanning Offsets"));
            EXPECT_EQ(bed.boxes.shown.first().text, QStringLiteral("The scanning offsets could not be read from %1:\n%2")
                                                        .arg(c.file, QLatin1String(c.refusal)));
        } else if (!c.asked) {
            // Files that are missing, broken or without the table are passed over with no box at
            // all. Where the question was asked, it is itself in the list of boxes, so those cases
            // are left out here.
            EXPECT_TRUE(bed.boxes.shown.isEmpty());
        }
    }
}

TEST(ScanOffsetExport, WritesTheShownListAndReportsAFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DeviceSettingsBed bed;
    bed.gcode();
    bed.scratch.prefs.LastExportPath = dir.path();
    // Every offset is a sum of powers of two, such as 0.375 = 1/4 + 1/8, so it has a short exact
    // decimal form and the bytes can be compared with the fixture.
    bed.device.ReverseIntervals2 = {{100.0f, 0.25f, -0.5f}, {200.0f, 0.375f, -0.75f},
                                    {300.0f, 0.5f, -1.125f}};
    bed.open();

    // An empty shown list asks for no file.
    bed.ui().pbExportOffsets->click();
    EXPECT_TRUE(bed.boxes.fileRequests.isEmpty());

    bed.ui().rbLaser2Offsets->click();
    const QString path = dir.filePath(QStringLiteral("out.kfso"));
    bed.boxes.fileAnswers = {{path}};
    bed.ui().pbExportOffsets->click();
    ASSERT_EQ(bed.boxes.fileRequests.size(), 1);
    EXPECT_EQ(bed.boxes.fileRequests.first(),
              (testsupport::ScriptedMessageBoxes::FileRequest{
                  QStringLiteral("Export Scanning Offsets"), QStringLiteral("Scanning Offsets (*.kfso)"),
                  dir.path(), int(MessageBoxes::SaveFile), QString(), QStringLiteral("kfso")}));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QFile fixture(testsupport::dataPath(QStringLiteral("scanoffsets/three-rows.kfso")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // Compared byte for byte, which fixes the layout and key order of the file as well as its
    // values. A deliberate change of format needs a new fixture.
    EXPECT_EQ(written.readAll(), fixture.readAll());
    EXPECT_TRUE(bed.boxes.shown.isEmpty());
    EXPECT_EQ(bed.scratch.prefs.LastExportPath, dir.path());

    testsupport::UnwritableFile target;
    ASSERT_TRUE(target.valid());
    bed.boxes.fileAnswers = {{target.path}};
    bed.ui().pbExportOffsets->click();
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_EQ(bed.boxes.shown.first().title, QStringLiteral("Export Scanning Offsets"));
    EXPECT_EQ(bed.boxes.shown.first().text,
              QStringLiteral("The scanning offsets could not be written to %1.").arg(target.path));
    // A failed export must leave the earlier contents of the target as they were, not cut short or
    // emptied.
    EXPECT_EQ(target.bytes(), target.bytesBefore);
}

TEST(ScanOffsetController, ReadsSortedIntoLaserOneAndReportsAFailedWrite)
{
    DeviceSettingsBed bed;
    bed.gcode();
    bed.open();
    // isHidden tells whether the button itself was hidden, so the result does not depend on the
    // dialog being on screen.
    EXPECT_TRUE(bed.ui().pbReadOffsets->isHidden());
    EXPECT_TRUE(bed.ui().pbWriteOffsets->isHidden());
    bed.dialog->reject();

    // The dialog is closed and opened again around this change, since the buttons' visibility is
    // checked on a newly opened dialog. The two lists get different speeds, 10 and 20, to tell
    // them apart afterwards.
    bed.protocol.answers[QStringLiteral("SupportsScanOffsetIO")] = true;
    bed.device.ReverseIntervals = {{10.0f, 0.0f, 0.0f}};
    bed.device.ReverseIntervals2 = {{20.0f, 0.0f, 0.0f}};
    bed.open();
    EXPECT_FALSE(bed.ui().pbReadOffsets->isHidden());
    EXPECT_FALSE(bed.ui().cbEnableReverseInterval->isChecked());
    bed.ui().rbLaser2Offsets->click();

    // A refused read changes nothing.
    bed.ui().pbReadOffsets->click();
    // After the refusal the view stays on laser 2 and laser 1 keeps its row at 10.
    EXPECT_TRUE(bed.ui().rbLaser2Offsets->isChecked());
    EXPECT_EQ(speeds(bed.dialog->scanList(0)), (QList<float>{10}));

    bed.protocol.readScanOffsetsResult = true;
    // Delivered in falling order to show that the read sorts.
    bed.protocol.scanOffsetsRead = {{300.0f, 0.3f, 0.0f}, {100.0f, 0.1f, 0.0f}};
    bed.ui().pbReadOffsets->click();
    // A successful read switches the view to laser 1 and turns the compensation on. The old row at
    // 10 is gone, so the read replaces the list and does not merge into it, while laser 2 keeps
    // its 20.
    EXPECT_TRUE(bed.ui().rbLaser1Offsets->isChecked());
    EXPECT_EQ(speeds(bed.dialog->scanList(0)), (QList<float>{100, 300}));
    EXPECT_EQ(speeds(bed.dialog->scanList(1)), (QList<float>{20}));
    EXPECT_EQ(treeRow(bed.ui().twScanOffset, 0).first(), QStringLiteral("100.0"));
    EXPECT_TRUE(bed.ui().cbEnableReverseInterval->isChecked());

    // Write sends laser 1 whichever list is shown; a refusal is reported.
    bed.ui().rbLaser2Offsets->click();
    bed.ui().pbWriteOffsets->click();
    ASSERT_EQ(bed.protocol.scanOffsetsWritten.size(), 1);
    EXPECT_EQ(speeds(bed.protocol.scanOffsetsWritten.first()), (QList<float>{100, 300}));
    EXPECT_TRUE(bed.boxes.shown.isEmpty());
    // The write before this succeeded without a box, so the single box expected next belongs to
    // the refusal.
    bed.protocol.writeScanOffsetsResult = false;
    bed.ui().pbWriteOffsets->click();
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_EQ(bed.boxes.shown.first().title, QStringLiteral("Write Scanning Offsets"));
    EXPECT_EQ(bed.boxes.shown.first().text,
              QStringLiteral("The scanning offsets could not be written to the controller."));

    // An empty read empties laser 1 and switches the compensation off.
    bed.protocol.scanOffsetsRead = {};
    bed.ui().pbReadOffsets->click();
    EXPECT_TRUE(bed.dialog->scanList(0).isEmpty());
    EXPECT_FALSE(bed.ui().cbEnableReverseInterval->isChecked());
}
