// The material test's presets in a scratch settings folder: the built-in four, saving,
// replacing, deleting, importing with name clashes, bad import files, and what happens when
// the user's file cannot be read or written.
#include "ui/testpatterns/MaterialTest.h"

#include "core/SettingsFolder.h"
#include "support/HostileFiles.h"
#include "support/MaterialTestBed.h"
#include "support/Oracle.h"
#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSpinBox>
#include <QTemporaryDir>

using testsupport::MaterialTestBed;
using testsupport::ScriptedMessageBoxes;

namespace {

// Bytes that do not parse, or that hold an array, come back as an empty object without any error.
QJsonObject readObject(const QString &path)
{
    return QJsonDocument::fromJson(testsupport::readBytes(path)).object();
}

// Gives -1 when no item has exactly this text, which the tests use to show that a preset is not
// listed.
int itemOf(const QComboBox *combo, const QString &text)
{
    return combo->findText(text);
}

// Chooses a preset as a user would. Setting the index from code does not emit activated(), so the
// slot is called by hand afterwards. A failed ASSERT here leaves only this helper, not the calling
// test.
void activate(MaterialTestBed &bed, const QString &name)
{
    QComboBox *combo = bed.ui().cmbPreset;
    const int index = itemOf(combo, name);
    ASSERT_GE(index, 0) << name.toStdString();
    combo->setCurrentIndex(index);
    bed.dialog->on_cmbPreset_activated(index);
}

TEST(MaterialTestPresets, ListsTheFourBuiltInsBetweenTheirHeaders)
{
    MaterialTestBed bed;
    bed.show();
    QComboBox *combo = bed.ui().cmbPreset;
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    EXPECT_EQ(texts, (QStringList{"", "-----Built-In Presets-----", "CO2 - Cut test", "CO2 - Engrave test",
                                  "Diode - Cut test", "Diode - Engrave test", "-------User Presets-------"}));
    // The item data tells the kinds of row apart: none on the blank row, false on a header, true
    // on a built-in preset. Code that asks whether a row is a built-in has to treat a missing
    // value as its own case.
    EXPECT_FALSE(combo->itemData(0).isValid());
    EXPECT_EQ(combo->itemData(1), QVariant(false));
    EXPECT_EQ(combo->itemData(2), QVariant(true));
    EXPECT_EQ(combo->currentIndex(), 0);
}

// Loads a built-in preset over centres that were changed beforehand, then walks the undo stack
// back to see that the base settings return.
TEST(MaterialTestPresets, ABuiltInPresetKeepsTheCentresAndChangesTheSettingsThroughUndo)
{
    MaterialTestBed bed;
    bed.show();
    // Cleared after the first show, so the count further down covers only what the preset does.
    appGlobals.undoStack.clear();
    // Values unlike the ones the dialog starts with, so a preset that overwrote the centres would
    // be noticed.
    bed.ui().sbXCenter->setValue(123);
    bed.ui().sbYCenter->setValue(77);
    activate(bed, QStringLiteral("CO2 - Engrave test"));
    EXPECT_DOUBLE_EQ(bed.ui().sbXCenter->value(), 123);
    EXPECT_DOUBLE_EQ(bed.ui().sbYCenter->value(), 77);
    EXPECT_DOUBLE_EQ(bed.ui().sbYMin->value(), 50);
    EXPECT_DOUBLE_EQ(bed.ui().sbYMax->value(), 500);
    EXPECT_DOUBLE_EQ(bed.ui().sbXMax->value(), 100);
    EXPECT_EQ(bed.materialCut.mainSubLayer().type, CutType::Fill);
    EXPECT_FALSE(bed.borderCut.doOutput);
    EXPECT_FALSE(bed.ui().cbEnableBorder->isChecked());
    // The three steps belong to the material, text and border settings. It takes all three undos
    // below to be certain the border is back, whichever order they were pushed in.
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 3); // one step per changed setting
    appGlobals.undoStack.undo();
    appGlobals.undoStack.undo();
    appGlobals.undoStack.undo();
    EXPECT_TRUE(bed.borderCut.doOutput);
}

// Saves under mm/min and reads the file directly: 600 / 60 = 10 and 6000 / 60 = 100. The stored
// numbers must not depend on the unit the user works in, or a preset would change its meaning when
// the unit is switched.
TEST(MaterialTestPresets, SpeedsAreStoredInMillimetresPerSecond)
{
    MaterialTestBed bed;
    // The unit is chosen before the dialog is shown, so the values typed below are taken as
    // mm/min.
    appGlobals.deviceUnits.setKind(1); // mm/min
    bed.show();
    bed.ui().sbYMin->setValue(600);
    bed.ui().sbYMax->setValue(6000);
    bed.dialog->nameAnswers = {QStringLiteral("Wood")};
    bed.dialog->on_pbSavePreset_clicked();
    const QJsonObject wood = readObject(MaterialTest::userPresetsPath()).value("Wood").toObject();
    EXPECT_DOUBLE_EQ(wood.value("YMin").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(wood.value("YMax").toDouble(), 100.0);
    EXPECT_EQ(wood.size(), 15);
    EXPECT_EQ(bed.ui().cmbPreset->currentText(), QStringLiteral("Wood"));

    // The same stored 10 and 100 are loaded under both units: 600 and 6000 in mm/min, 10 and 100
    // in mm/s. The tolerance allows for rounding in the conversion.
    for (const int kind : {1, 0}) {
        SCOPED_TRACE(kind);
        appGlobals.deviceUnits.setKind(kind);
        bed.show();
        activate(bed, QStringLiteral("Wood"));
        EXPECT_NEAR(bed.ui().sbYMin->value(), kind == 1 ? 600 : 10, 1e-3);
        EXPECT_NEAR(bed.ui().sbYMax->value(), kind == 1 ? 6000 : 100, 1e-3);
    }
}

// The name proposed depends on what is current: a built-in gives its name with " (copy)", since it
// cannot be replaced, while a user preset gives its own name, so that accepting it replaces the
// preset.
TEST(MaterialTestPresets, SavingProposesANameAndReplacesOneOfTheSameName)
{
    MaterialTestBed bed;
    bed.show();
    activate(bed, QStringLiteral("Diode - Cut test"));
    bed.dialog->nameAnswers = {QStringLiteral("Birch")};
    bed.dialog->on_pbSavePreset_clicked();
    // Changed between the two saves, so the 4 found in the file shows that the second save
    // replaced the first.
    bed.ui().sbXCount->setValue(4);
    bed.dialog->nameAnswers = {QStringLiteral("Birch")};
    bed.dialog->on_pbSavePreset_clicked();
    EXPECT_EQ(bed.dialog->proposedNames, (QStringList{"Diode - Cut test (copy)", "Birch"}));
    const QJsonObject all = readObject(MaterialTest::userPresetsPath());
    EXPECT_EQ(all.keys(), QStringList{"Birch"});
    EXPECT_EQ(all.value("Birch").toObject().value("XCount").toInt(), 4);
    // A cancelled or empty answer stores nothing.
    const QByteArray before = testsupport::readBytes(MaterialTest::userPresetsPath());
    bed.dialog->nameAnswers = {QString()};
    bed.dialog->on_pbSavePreset_clicked();
    bed.dialog->on_pbSavePreset_clicked();
    // Compared as raw bytes, so even a rewrite holding the same presets in another layout would
    // fail.
    EXPECT_EQ(testsupport::readBytes(MaterialTest::userPresetsPath()), before);
}

// Runs the deletion twice, first refused and then confirmed, and checks the file after each. "No"
// has to be the default button, so that pressing Enter by reflex keeps the preset.
TEST(MaterialTestPresets, DeletingAsksWithNoAsTheDefault)
{
    MaterialTestBed bed;
    bed.show();
    bed.dialog->nameAnswers = {QStringLiteral("Cork")};
    bed.dialog->on_pbSavePreset_clicked();
    bed.boxes.yesNoAnswers = {false};
    bed.dialog->on_pbDeletePreset_clicked();
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_EQ(bed.boxes.shown[0], ScriptedMessageBoxes::Shown("warning", "Delete Material Test Preset",
                                                              "Are you sure you want to delete the preset \"Cork\"?",
                                                              {"Yes", "No"}, "No"));
    EXPECT_TRUE(readObject(MaterialTest::userPresetsPath()).contains("Cork"));
    bed.boxes.yesNoAnswers = {true};
    bed.dialog->on_pbDeletePreset_clicked();
    EXPECT_FALSE(readObject(MaterialTest::userPresetsPath()).contains("Cork"));
    // The preset must leave the list as well as the file.
    EXPECT_EQ(itemOf(bed.ui().cmbPreset, "Cork"), -1);
    // A built-in preset cannot be deleted: nothing is asked.
    activate(bed, QStringLiteral("CO2 - Cut test"));
    bed.dialog->on_pbDeletePreset_clicked();
    // Still the two questions from "Cork": a third would mean the built-in had been asked about.
    EXPECT_EQ(bed.boxes.shown.size(), 2);
}

// Starts each import test with one user preset, "Wood", already stored. It serves as the name to
// clash with, and the file's bytes are kept so that a refused import can be shown to have changed
// nothing.
class MaterialTestImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        bed.show();
        bed.dialog->nameAnswers = {QStringLiteral("Wood")};
        bed.dialog->on_pbSavePreset_clicked();
        before = testsupport::readBytes(MaterialTest::userPresetsPath());
    }
    // Writes an import file into the temporary folder and gives its path. It uses EXPECT because
    // ASSERT can only be used in functions that return void.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }
    // Queues the path as the file box's answer and then calls the slot, which asks for it. The
    // order matters: the slot asks at once.
    void import(const QString &path)
    {
        bed.boxes.fileAnswers = {{path}};
        bed.dialog->on_pbImport_clicked();
    }
    MaterialTestBed bed;
    QTemporaryDir dir;
    QByteArray before;
};

TEST_F(MaterialTestImport, OnePresetComesInWithoutTheChooser)
{
    import(file("one.kfmt", R"({"Maple": {"XCount": 3}})"));
    EXPECT_TRUE(bed.dialog->chooserRequests.isEmpty());
    EXPECT_EQ(readObject(MaterialTest::userPresetsPath()).value("Maple").toObject().value("XCount").toInt(), 3);
    EXPECT_GE(itemOf(bed.ui().cmbPreset, "Maple"), 0);
    // Importing stores its folder in the same preference that exporting does, so the two share one
    // last folder.
    EXPECT_EQ(bed.scratch.prefs.LastExportPath, dir.path());
    EXPECT_EQ(bed.boxes.fileRequests.value(0).filter, QStringLiteral("Kerfora Material Test Presets (*.kfmt)"));
    EXPECT_EQ(bed.boxes.fileRequests.value(0).mode, MessageBoxes::OpenOneFile);
}

// Imports a file whose "Wood" is already taken. The stored "Wood" stays as it is and the incoming
// one gets the date and time added to its name.
TEST_F(MaterialTestImport, AClashingNameTakesTheClockTime)
{
    // QDateTime takes the date and time as local time, so the name expected below holds in
    // whatever time zone the test runs.
    bed.clock.seconds = QDateTime(QDate(2024, 3, 5), QTime(14, 3, 27)).toSecsSinceEpoch();
    // "Ash" is unticked in the chooser, so it must not appear in the file. The chooser still opens
    // with both names ticked, as the check on checked shows.
    bed.dialog->chooserUntick = {QStringLiteral("Ash")};
    import(file("two.kfmt", R"({"Wood": {"XCount": 7}, "Ash": {"XCount": 2}})"));
    ASSERT_EQ(bed.dialog->chooserRequests.size(), 1);
    EXPECT_EQ(bed.dialog->chooserRequests[0].title, QStringLiteral("Import Material Test Presets"));
    EXPECT_EQ(bed.dialog->chooserRequests[0].checked, (QStringList{"Ash", "Wood"}));
    EXPECT_FALSE(bed.dialog->chooserRequests[0].exporting);
    const QJsonObject all = readObject(MaterialTest::userPresetsPath());
    EXPECT_EQ(all.keys(), (QStringList{"Wood", "Wood (Mar 5, 14:03:27)"}));
    EXPECT_EQ(all.value("Wood (Mar 5, 14:03:27)").toObject().value("XCount").toInt(), 7);
}

// Goes through files that cannot be imported. Each must give exactly one critical box, open no
// chooser and leave the user's file byte for byte the same.
TEST_F(MaterialTestImport, BadFilesSayWhyAndChangeNothing)
{
    struct Case
    {
        const char *name;
        QByteArray bytes; // empty: no file at all
        QString text;     // empty: the reader's own error, which must not be empty
    };
    const Case cases[] = {
        {"truncated", R"({"Wood": {"XCount": )", {}},
        {"array", R"([{"XCount": 3}])", "The file does not hold material test presets."},
        {"empty object", "{}", "No data found in preset import file."},
        {"missing", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied each round, so the count of one belongs to the current case.
        bed.boxes.shown.clear();
        // Empty bytes stand for a file that is not there: the path is handed over without being
        // written.
        const QString path = c.bytes.isEmpty() ? dir.filePath("absent.kfmt") : file("bad.kfmt", c.bytes);
        import(path);
        ASSERT_EQ(bed.boxes.shown.size(), 1);
        EXPECT_EQ(bed.boxes.shown[0].icon, QStringLiteral("critical"));
        EXPECT_EQ(bed.boxes.shown[0].title, QStringLiteral("Error importing presets"));
        if (c.text.isEmpty())
            EXPECT_FALSE(bed.boxes.shown[0].text.isEmpty());
        else
            EXPECT_EQ(bed.boxes.shown[0].text, c.text);
        EXPECT_EQ(testsupport::readBytes(MaterialTest::userPresetsPath()), before);
        EXPECT_TRUE(bed.dialog->chooserRequests.isEmpty());
    }
    // The boxes of the last round are still there, and that round was the missing file. Its
    // message has to name the file.
    EXPECT_TRUE(bed.boxes.shown.value(0).text.contains(QLatin1String("absent.kfmt")));
}

// The file reads as empty, but is kept aside before the next save writes the path: what the
// user had is not lost, and the box says where it went.
TEST(MaterialTestPresets, AnUnreadableUserFileReadsAsEmpty)
{
    // The reason is taken from Qt's own parser for the same bytes, so the expected text follows
    // the Qt in use.
    QJsonParseError parseError;
    QJsonDocument::fromJson("{ not json", &parseError);
    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> make;
        QString reason;
        // False for the pipe, which has no stored bytes to compare.
        bool keepsBytes;
    };
    const std::vector<Case> cases = {
        {"broken JSON", testsupport::writingBytes("{ not json"), parseError.errorString(), true},
        {"a list", testsupport::writingBytes("[1, 2]"), QStringLiteral("it holds no presets"), true},
        {"a pipe", testsupport::makePipe, QStringLiteral("it is a pipe, not a file"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MaterialTestBed bed;
        const QString path = MaterialTest::userPresetsPath();
        const QString aside = path + QStringLiteral(".unreadable");
        // Put in place before the dialog is first shown, because that show already loads the
        // presets.
        ASSERT_TRUE(c.make(path));
        // A pipe is not read here: opening one that has no writer would block the test.
        const QByteArray before = c.keepsBytes ? testsupport::readBytes(path) : QByteArray();
        bed.show();
        // A second load, after the one made by show(). It reports failure again but must not raise
        // a second box, as the count below checks.
        EXPECT_FALSE(bed.dialog->loadPresets());
        EXPECT_TRUE(bed.dialog->userPresets.isEmpty());
        EXPECT_EQ(bed.ui().cmbPreset->count(), 7); // blank, two headers, the four built-ins
        ASSERT_EQ(bed.boxes.shown.size(), 1);
        EXPECT_EQ(bed.boxes.shown[0],
                  ScriptedMessageBoxes::Shown("warning", "Settings Not Read",
                                              "These settings files could not be used as they were:\n\n" +
                                                  path + " could not be read: " + c.reason +
                                                  ".\nUsed instead: no user presets.\nThe file was kept as " + aside +
                                                  "."));
        bed.dialog->nameAnswers = {QStringLiteral("Fresh")};
        bed.dialog->on_pbSavePreset_clicked();
        // The new file holds only the fresh preset. Nothing of the old content is merged in, as
        // none of it could be read.
        EXPECT_EQ(readObject(path).keys(), QStringList{"Fresh"});
        // A file kept aside must have its old bytes. A pipe must have been moved as a pipe, so
        // isFile() is false for it, while the next check shows that something is there.
        if (c.keepsBytes)
            EXPECT_EQ(testsupport::readBytes(aside), before);
        else
            EXPECT_FALSE(QFileInfo(aside).isFile());
        EXPECT_TRUE(QFileInfo(aside).exists() || QFileInfo(aside).isSymLink());
        EXPECT_EQ(bed.boxes.shown.size(), 1) << "told once";
        // Both paths are cleared so that nothing is carried over to the next case.
        QFile::remove(aside);
        QFile::remove(path);
    }
}

// The counterpart of the test above: when the bad file cannot be moved out of the way, saving is
// refused, since writing would destroy the only copy of what the user had.
TEST(MaterialTestPresets, AnUnreadableUserFileThatCannotBeMovedAsideIsNotWrittenOver)
{
    MaterialTestBed bed;
    const QString path = MaterialTest::userPresetsPath();
    ASSERT_TRUE(testsupport::writeBytes(path, "{ not json"));
    // A folder with something in it where the file would be kept: it cannot be moved there.
    const QString aside = path + QStringLiteral(".unreadable");
    ASSERT_TRUE(QDir().mkpath(aside));
    ASSERT_TRUE(testsupport::writeBytes(aside + QStringLiteral("/inside"), "x"));
    bed.show();
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_TRUE(bed.boxes.shown[0].text.endsWith(
        "Used instead: no user presets.\nThe file was left as it is."))
        << bed.boxes.shown[0].text.toStdString();
    bed.dialog->nameAnswers = {QStringLiteral("Fresh")};
    bed.dialog->on_pbSavePreset_clicked();
    // The first box came from loading and the second comes from the refused save.
    ASSERT_EQ(bed.boxes.shown.size(), 2);
    EXPECT_EQ(bed.boxes.shown[1], ScriptedMessageBoxes::Shown("critical", "Error saving presets",
                                                              path + " could not be read, and is not written over."));
    EXPECT_EQ(testsupport::readBytes(path), QByteArray("{ not json"));
    // A preset that was not stored must not be listed either, or the user would take it for saved.
    EXPECT_EQ(itemOf(bed.ui().cmbPreset, "Fresh"), -1);
}

// Replaces the presets folder by a link to a read-only folder, so the load finds no file and the
// save fails on writing. The failure must name the file and leave no preset in the list.
TEST(MaterialTestPresets, AReadOnlyPresetsFolderSaysSoAndWritesNothing)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // Declared after the temporary folder, so it is destroyed before that folder is removed.
    testsupport::ReadOnlyFolder locked(outside);
    // An empty path means that no read-only folder could be set up here, and why holds the reason.
    if (locked.path.isEmpty())
        GTEST_SKIP() << locked.why;
    MaterialTestBed bed;
    const QString presets = bed.scratch.folder() + QStringLiteral("/presets");
    // The link cannot be created while something of that name exists.
    QDir(presets).removeRecursively();
    ASSERT_TRUE(QFile::link(locked.path, presets));
    bed.show();
    bed.dialog->nameAnswers = {QStringLiteral("Oak")};
    bed.dialog->on_pbSavePreset_clicked();
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_EQ(bed.boxes.shown[0].icon, QStringLiteral("critical"));
    EXPECT_EQ(bed.boxes.shown[0].title, QStringLiteral("Error saving presets"));
    EXPECT_TRUE(bed.boxes.shown[0].text.contains(QLatin1String("material_test_presets.kfmt")));
    EXPECT_FALSE(QFile::exists(MaterialTest::userPresetsPath()));
    EXPECT_EQ(itemOf(bed.ui().cmbPreset, "Oak"), -1);
}

// Maximum power 0 with interval 0 gives every cell a NaN exposure: the cells keep row order.
TEST(MaterialTestPresets, ADarkPresetKeepsRowOrder)
{
    MaterialTestBed bed;
    // Written before the first show, so the load finds the preset as if it had been saved earlier.
    ASSERT_TRUE(testsupport::writeBytes(MaterialTest::userPresetsPath(),
                                        testsupport::readBytes(testsupport::dataPath("testpatterns/dark_cells.kfmt"))));
    bed.show();
    activate(bed, QStringLiteral("Dark lines"));
    QList<int> order;
    for (RectShape *cell : bed.cells()) {
        EXPECT_TRUE(std::isnan(MaterialTest::exposure(cell->cutSetting->mainSubLayer())));
        // The priority is the cell's id, counted row by row. The list 0 to 8 therefore means that
        // sorting by exposure moved nothing: NaN values count as ties, and ties keep their order.
        order.append(cell->cutSetting->priority);
    }
    EXPECT_EQ(order, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

} // namespace
