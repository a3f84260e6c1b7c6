// The Adjust Image dialog's image presets in a scratch settings folder: the list, applying to
// an unlinked and a linked layer, saving with the save dialog's proposals and refusals,
// deleting, exporting and importing, and a user file that cannot be read or written.
#include "ui/image/AdjustImageDialog.h"

#include "core/ProcessServices.h"
#include "core/SettingsFolder.h"
#include "document/library/CutLibraryEntry.h"
#include "support/AdjustImagePresetBed.h"
#include "support/ReadOnlyFolder.h"
#include "ui/prefs/AppPrefs.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

using testsupport::AdjustImagePresetBed;
using testsupport::ScriptedMessageBoxes;

namespace {

// The literal has the digits of a widened float, so the f suffix gives back the same 32-bit value
// and the exact comparison in Values can hold.
constexpr float kBasicInterval = 0.07987421005964279f;

// What a preset may touch: the layer's image options and the bitmap's adjustments.
struct Values
{
    // The initializer in of() and the one for "Black Paint on White" fill these members by
    // position, so a new or moved member has to be changed in both places as well.
    int mode;
    bool negative;
    float interval, dpi, cells, angle;
    float contrast, brightness, gamma, amount;
    int radius;

    static Values of(const AdjustImagePresetBed &bed)
    {
        const CutSetting &l = bed.layer;
        const BitmapShape &b = bed.bitmap;
        // The const_cast is there only to call mainSubLayer() through a const reference; the
        // interval is read and nothing is written.
        return {l.ditherMode, l.negative, const_cast<CutSetting &>(l).mainSubLayer().interval, l.dpi, l.cellsPerInch,
                l.halftoneAngle, b.contrast, b.brightness, b.gamma, b.enhanceAmount, b.enhanceRadius};
    }
    // Floats are compared exactly, without a tolerance. A value that went through a spin box and
    // came back rounded would therefore count as changed.
    bool operator==(const Values &) const = default;
};

// GoogleTest prints a Values through this operator when a comparison fails; without it the message
// would be a dump of raw bytes.
std::ostream &operator<<(std::ostream &os, const Values &v)
{
    return os << "mode " << v.mode << " negative " << v.negative << " interval " << v.interval << " dpi " << v.dpi
              << " cells " << v.cells << " angle " << v.angle << " contrast " << v.contrast << " brightness "
              << v.brightness << " gamma " << v.gamma << " amount " << v.amount << " radius " << v.radius;
}

TEST(AdjustImagePresets, TheListHoldsHeadersBuiltInsAndUserPresetsInCodeUnitOrder)
{
    AdjustImagePresetBed bed;
    // The names are given out of order and differ in case: B is 0x42, a is 0x61 and b is 0x62, so
    // code unit order gives "B", "a x", "b", where an order that ignores case would put "a x"
    // first.
    ASSERT_TRUE(bed.writeUserFile(R"({"b": {"Gamma": 1}, "B": {"Gamma": 2}, "a x": {"Gamma": 3}})"));
    bed.open();
    EXPECT_EQ(bed.texts(), (QStringList{"", "-----Built-In Presets-----", "Basic", "Black Paint on White",
                                        "-------User Presets-------", "B", "a x", "b"}));
    // The item data tells the kinds of row apart: nothing for the blank entry, false for a header,
    // true for a built-in, and the name itself for a user preset. The type is compared as well as
    // the value, so a text such as "true" could not pass for the boolean.
    const QList<QVariant> data = {QVariant(), false, true, true, false, "B", "a x", "b"};
    for (int i = 0; i < data.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bed.list()->itemData(i).typeId(), data[i].typeId());
        EXPECT_EQ(bed.list()->itemData(i), data[i]);
    }
    EXPECT_EQ(bed.list()->currentIndex(), 0);
    for (QPushButton *b : {bed.ui().pbSavePreset, bed.ui().pbDeletePreset, bed.ui().pbExport, bed.ui().pbImport})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(bed.boxes.shown.isEmpty());
    EXPECT_EQ(AdjustImagePresetBed::userFile(), presetsFolder() + QStringLiteral("/image_presets.kfimg"));
}

// Each case gets its own bed and dialog, applies one preset, compares everything a preset may
// touch, and then rejects the dialog to see the same values return.
TEST(AdjustImagePresets, ApplyingSetsWhatThePresetHoldsAndCancelPutsEverythingBack)
{
    struct Case
    {
        const char *what;
        QByteArray userFile;
        QString pick;
        bool linked;
        // Edits a copy of the values from before, so a case names only what its preset should
        // alter. Everything it leaves alone must come through unchanged, or the comparison fails.
        std::function<void(Values &)> change; // from the values before
    };
    // Mode names are matched with their case: "Stucki" in the built-in gives mode 4, while
    // "stucki" is not recognised and gives mode 0 instead of leaving the mode alone. The member
    // "Unknown" beside it has no effect.
    const Case cases[] = {
        {"only gamma", R"({"G": {"Gamma": 2.25}})", "G", false, [](Values &v) { v.gamma = 2.25f; }},
        {"a built-in on an unlinked layer", {}, "Black Paint on White", false,
         [](Values &v) {
             // The resolution follows the interval as 25.4 / interval, here about 318. Cells and
             // angle keep their earlier values because the built-in preset does not hold them.
             v = {4, true, kBasicInterval, 25.4f / kBasicInterval, v.cells, v.angle, 0.05f, -0.05f, 1.5f, 2.5f, 4};
         }},
        {"a built-in on a linked layer", {}, "Basic", true,
         [](Values &v) {
             // For a linked layer only the five bitmap adjustments change. Basic also holds a
             // mode, an interval and a negative flag, but those belong to the layer and must stay
             // as they were.
             v.contrast = 0.05f;
             v.brightness = -0.05f;
             v.gamma = 0.7f;
             v.amount = 2.5f;
             v.radius = 4;
         }},
        {"the halftone members", R"({"H": {"HalftoneCells": 80, "HalftoneAngle": 45, "ImgMode": "Halftone"}})", "H",
         false,
         [](Values &v) {
             // The three members come in another order in the file than in Values; each is looked
             // up by its name. The interval is absent from the preset, so interval and resolution
             // stay.
             v.mode = 7;
             v.cells = 80.0f;
             v.angle = 45.0f;
         }},
        {"an unknown image mode", R"({"M": {"ImgMode": "stucki", "Unknown": 3}})", "M", false,
         [](Values &v) { v.mode = 0; }},
        {"an interval below the minimum", R"({"I": {"ImgInterval": 0.01}})", "I", false,
         [](Values &v) {
             // 0.01 is raised to the minimum of 0.02, and the resolution is worked out from the
             // raised value: 25.4 / 0.02 = 1270, not 2540.
             v.interval = 0.02f;
             v.dpi = 25.4f / 0.02f;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AdjustImagePresetBed bed;
        if (!c.userFile.isEmpty()) {
            ASSERT_TRUE(bed.writeUserFile(c.userFile));
        }
        // The library entry and the link have to exist before the dialog opens, so that it opens
        // on a layer that is already linked.
        if (c.linked) {
            CutSetting entrySetting;
            entrySetting.mainSubLayer().type = CutType::Image;
            CutLibraryEntry *entry = appGlobals.cutLibrary.addEntry("a", -1.0f, "c", "b", entrySetting, false);
            bed.layer.LinkPath = entry->linkPath();
        }
        testsupport::ScriptedPresetDialog &d = bed.open();
        // Taken after opening, so that anything the dialog does to the values while it opens is
        // not blamed on the preset.
        const Values before = Values::of(bed);
        const int renders = d.processedRenders();
        // Cleared first, so that finding it set below can only come from applying the preset.
        bed.bitmap.previewDirty = false;
        ASSERT_TRUE(bed.pick(c.pick));
        Values expected = before;
        c.change(expected);
        EXPECT_EQ(Values::of(bed), expected);
        EXPECT_TRUE(bed.bitmap.previewDirty);
        // One render for the whole preset: the built-in on the unlinked layer changes nine of the
        // compared values and must still not render once for each.
        EXPECT_EQ(d.processedRenders(), renders + 1);
        // The form shows what was applied.
        EXPECT_NEAR(bed.ui().sbGamma->value(), double(expected.gamma), 0.005);
        // The form shows contrast in whole percent. Rounding is needed because a product such as
        // 0.05f * 100 need not be exactly 5, and plain truncation could then give 4.
        EXPECT_EQ(bed.ui().sbContrast->value(), int(std::lround(expected.contrast * 100)));
        // A linked layer keeps its own mode, so the mode box is compared only for unlinked ones.
        if (!c.linked) {
            EXPECT_EQ(bed.ui().cbImgMode->currentIndex(), expected.mode);
        }
        // Rejecting has to undo the preset completely, including the bitmap values that were
        // changed under a linked layer.
        d.reject();
        EXPECT_EQ(Values::of(bed), before);
    }
}

TEST(AdjustImagePresets, HeadersTheBlankEntryAndAMissingNameApplyNothing)
{
    AdjustImagePresetBed bed;
    bed.open();
    const Values before = Values::of(bed);
    // Row 0 is the blank entry, and rows 1 and 4 are the headers. The handler is called directly
    // with these indexes, so it has to ignore them by itself.
    for (int i : {0, 1, 4})
        bed.dialog->on_cmbPreset_activated(i);
    // Taking the preset out of the map after the list was filled leaves a row whose name leads
    // nowhere. It can still be picked, and the lookup has to end without touching the layer.
    bed.dialog->builtInPresets.remove(QStringLiteral("Basic"));
    ASSERT_TRUE(bed.pick(QStringLiteral("Basic")));
    EXPECT_EQ(Values::of(bed), before);
}

TEST(AdjustImagePresets, SavingProposesANameAndFieldsAndStoresTheCheckedOnes)
{
    AdjustImagePresetBed bed;
    ASSERT_TRUE(bed.writeUserFile(R"({"Old": {"Gamma": 1.2, "Extra": 5}})"));
    testsupport::ScriptedPresetDialog &d = bed.open();
    const QList<int> all = SaveImagePresetDialog::fieldIds();
    EXPECT_EQ(all, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Cancelled proposals: a built-in, the blank entry, a header, a user preset.
    for (const char *entry : {"Basic", "", "-------User Presets-------", "Old"}) {
        // setCurrentIndex() selects without the activated signal, which Qt sends only for a user's
        // choice. So no preset is applied here, and the layer still has its own values when all
        // ten fields are saved further down.
        bed.list()->setCurrentIndex(bed.list()->findText(QString::fromUtf8(entry)));
        d.on_pbSavePreset_clicked();
    }
    ASSERT_EQ(d.saveRequests.size(), 4);
    EXPECT_EQ(d.saveRequests[0].name, QStringLiteral("Basic (copy)"));
    // A built-in proposes only the eight fields it holds, without the two halftone ones, and a
    // changed name, since its own would be refused.
    EXPECT_EQ(d.saveRequests[0].fields, (QList<int>{ImgMode, Negative, ImgInterval, Contrast, EnhanceRadius,
                                                     Brightness, EnhanceAmount, Gamma}));
    for (int i : {1, 2}) {
        EXPECT_EQ(d.saveRequests[i].name, QString());
        EXPECT_EQ(d.saveRequests[i].fields, all);
    }
    EXPECT_EQ(d.saveRequests[3].name, QStringLiteral("Old"));
    // "Extra" is not a known field, so it is not proposed and Gamma is the only one ticked.
    EXPECT_EQ(d.saveRequests[3].fields, QList<int>{Gamma});

    // All ten from the blank entry: the layer's and the bitmap's own values.
    bed.list()->setCurrentIndex(0);
    d.saveName = QStringLiteral("Mine");
    d.on_pbSavePreset_clicked();
    // Saving refills the list and leaves the new preset selected, so the next save starts from
    // "Mine" and not from the blank entry.
    EXPECT_EQ(bed.list()->currentText(), QStringLiteral("Mine"));
    EXPECT_EQ(bed.list()->currentData(), QVariant(QStringLiteral("Mine")));
    const QJsonObject mine = bed.userObject().value("Mine").toObject();
    EXPECT_EQ(mine.keys(), (QStringList{"Brightness", "Contrast", "EnhanceAmount", "EnhanceRadius", "Gamma",
                                        "HalftoneAngle", "HalftoneCells", "ImgInterval", "ImgMode", "Negative"}));
    EXPECT_EQ(mine.value("ImgMode").toString(), QStringLiteral("Dithered"));
    // The file holds the float widened to double, 0.10000000149011612, so the expected value must
    // be widened too; a plain 0.1 would not be equal.
    EXPECT_EQ(mine.value("Contrast").toDouble(), double(0.1f));
    EXPECT_EQ(mine.value("ImgInterval").toDouble(), double(0.1f));
    EXPECT_EQ(mine.value("EnhanceRadius").toInt(), 2);

    // Saved again under its own name with two fields: exactly those two are left, and the
    // preset that was not touched loses its unknown member only when it is saved itself.
    d.saveName = QStringLiteral("Mine");
    d.saveFields = QList<int>{Contrast, Gamma};
    d.on_pbSavePreset_clicked();
    // The proposal still has all ten fields, as stored by the save before. The choice of two was
    // made in the save dialog, and the stored preset is replaced rather than merged, or the other
    // eight would remain.
    EXPECT_EQ(d.saveRequests.last().name, QStringLiteral("Mine"));
    EXPECT_EQ(d.saveRequests.last().fields, all);
    EXPECT_EQ(bed.userObject().value("Mine").toObject().keys(), (QStringList{"Contrast", "Gamma"}));
    // Writing the file again for "Mine" must carry the other presets over as they were read, with
    // members this dialog does not know.
    EXPECT_TRUE(bed.userObject().value("Old").toObject().contains("Extra"));
    ASSERT_TRUE(bed.pick(QStringLiteral("Old")));
    d.saveName = QStringLiteral("Old");
    // Without a scripted choice the proposed fields are taken, which for "Old" is Gamma alone.
    // Saving builds the object anew from those fields, and "Extra" goes.
    d.saveFields.reset();
    d.on_pbSavePreset_clicked();
    EXPECT_EQ(bed.userObject().value("Old").toObject().keys(), QStringList{"Gamma"});

    // A built-in name is refused by the dialog: nothing is written.
    const QByteArray before = testsupport::readBytes(AdjustImagePresetBed::userFile());
    // The reason for the refusal is shown inside the save dialog, so no message box is expected
    // and the file must keep every byte.
    d.saveName = QStringLiteral("Basic");
    d.on_pbSavePreset_clicked();
    EXPECT_EQ(testsupport::readBytes(AdjustImagePresetBed::userFile()), before);
    EXPECT_TRUE(bed.boxes.shown.isEmpty());
}

TEST(SaveImagePresetDialog, SaveIsRefusedWithTheReasonAndAnExistingNameIsNoted)
{
    struct Case
    {
        const char *name;
        QList<int> fields;
        bool allowed;
        const char *message;
    };
    // The first three cases break one rule each, so each message has one cause. "basic" is allowed
    // because the comparison with built-in names minds the case. An existing user name is only
    // noted and leaves the Save button enabled.
    const Case cases[] = {
        {"Wood", {}, false, "You must select at least one preset field to save!"},
        {"", {Gamma}, false, "You must provide a preset name to save!"},
        {"Basic", {Gamma}, false, "You cannot use the same name as a built-in preset!"},
        {"basic", {Gamma}, true, ""},
        {"Mine", {Gamma, ImgMode}, true, "Note: A preset with this name already exists. Saving will overwrite that preset."},
    };
    SaveImagePresetDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Image Preset"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the dialog with another name and every box ticked first. The second setup() must
        // then clear what it does not set; one that only added ticks would fail at
        // checkedFields().
        dialog.setup(QStringLiteral("Left over"), SaveImagePresetDialog::fieldIds(), {"Basic", "Black Paint on White"},
                     {"Mine"});
        dialog.setup(QString::fromUtf8(c.name), c.fields, {"Basic", "Black Paint on White"}, {"Mine"});
        EXPECT_EQ(dialog.presetName(), QString::fromUtf8(c.name));
        // checkedFields() gives the ids in ascending order, whatever order setup() got them in, so
        // the expected list is sorted before comparing.
        QList<int> sorted = c.fields;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(dialog.checkedFields(), sorted);
        EXPECT_EQ(dialog.saveButton()->isEnabled(), c.allowed);
        EXPECT_EQ(dialog.messageLabel()->text(), QString::fromUtf8(c.message));
    }
    // The state follows typing.
    dialog.nameEdit()->setText(QStringLiteral("Black Paint on White"));
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    // The start of a built-in name is free to use: only the whole name counts. The two fields
    // ticked by the last case are still ticked, so the name alone decides here.
    dialog.nameEdit()->setText(QStringLiteral("Black Paint"));
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    // With the name still valid, unticking the last two boxes is enough to disable saving.
    dialog.fieldBox(Gamma)->setChecked(false);
    dialog.fieldBox(ImgMode)->setChecked(false);
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    for (int id : SaveImagePresetDialog::fieldIds())
        EXPECT_EQ(SaveImagePresetDialog::fieldFromName(SaveImagePresetDialog::fieldName(id)), id);
    // Field names mind the case as well, and -1 marks a name that belongs to no field. It cannot
    // be mistaken for an id, since those run from 0 to 9.
    EXPECT_EQ(SaveImagePresetDialog::fieldFromName(QStringLiteral("gamma")), -1);
}

TEST(AdjustImagePresets, DeletingAsksWithNoAsTheDefault)
{
    AdjustImagePresetBed bed;
    ASSERT_TRUE(bed.writeUserFile(R"({"Cork": {"Gamma": 1.5}, "Felt": {"Gamma": 0.5}})"));
    testsupport::ScriptedPresetDialog &d = bed.open();
    ASSERT_TRUE(bed.pick(QStringLiteral("Cork")));
    // The first answer is No: the preset must stay in the file and stay selected, so that the
    // second click asks about the same one.
    bed.boxes.yesNoAnswers = {false};
    d.on_pbDeletePreset_clicked();
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    // The whole box is compared, the last argument being the default button. With No there,
    // pressing Enter by habit deletes nothing.
    EXPECT_EQ(bed.boxes.shown[0], ScriptedMessageBoxes::Shown("warning", "Delete Image Preset",
                                                              "Are you sure you want to delete the preset \"Cork\"?",
                                                              {"Yes", "No"}, "No"));
    EXPECT_TRUE(bed.userObject().contains("Cork"));
    bed.boxes.yesNoAnswers = {true};
    d.on_pbDeletePreset_clicked();
    EXPECT_EQ(bed.userObject().keys(), QStringList{"Felt"});
    EXPECT_EQ(bed.list()->findText(QStringLiteral("Cork")), -1);
    // With its row gone, the selection falls back to the blank entry and not to a neighbouring
    // preset, which a second click could otherwise delete.
    EXPECT_EQ(bed.list()->currentIndex(), 0);
    // A built-in preset and the blank entry cannot be deleted: nothing is asked.
    ASSERT_TRUE(bed.pick(QStringLiteral("Basic")));
    d.on_pbDeletePreset_clicked();
    bed.list()->setCurrentIndex(0);
    d.on_pbDeletePreset_clicked();
    // Still the two questions about Cork; the two clicks since then added none.
    EXPECT_EQ(bed.boxes.shown.size(), 2);
}

// Opens the dialog on two user presets, Ash and Birch, and keeps the bytes of their file in
// before. Files to import or export live in a folder of their own, apart from the user's preset
// file, so a test can tell which of the two was written.
class AdjustImagePresetFiles : public ::testing::Test
{
protected:
    // The user file must be written before open(), because the dialog reads it while opening. An
    // ASSERT that fails here also keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(bed.writeUserFile(
            R"({"Ash": {"Gamma": 0.75, "ImgMode": "Jarvis"}, "Birch": {"Contrast": 0.125, "Negative": true}})"));
        bed.open();
        before = testsupport::readBytes(AdjustImagePresetBed::userFile());
    }
    // Uses EXPECT because the fatal ASSERT macros return without a value and so do not compile in
    // a function that returns one.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }
    // Sets the answer for the one file dialog that the button opens, replacing any answers left
    // from an earlier step.
    void import(const QString &path)
    {
        bed.boxes.fileAnswers = {{path}};
        bed.dialog->on_pbImport_clicked();
    }
    AdjustImagePresetBed bed;
    QTemporaryDir dir;
    QByteArray before;
};

TEST_F(AdjustImagePresetFiles, ExportWritesTheChosenPresetsThatImportBringsBackUnchanged)
{
    // The Documents folder is made when it is asked for: in a home of the test's own.
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    testsupport::ScriptedPresetDialog &d = *bed.dialog;
    ASSERT_TRUE(bed.pick(QStringLiteral("Birch")));
    const QString path = dir.filePath(QStringLiteral("out.kfimg"));
    bed.boxes.fileAnswers = {{path}};
    d.on_pbExport_clicked();
    ASSERT_EQ(d.chooserRequests.size(), 1);
    EXPECT_EQ(d.chooserRequests[0].title, QStringLiteral("Export Image Presets"));
    EXPECT_EQ(d.chooserRequests[0].names, (QStringList{"Ash", "Birch"}));
    EXPECT_TRUE(d.chooserRequests[0].exporting);
    // Only the preset selected in the list starts out ticked, although the chooser offers both.
    EXPECT_EQ(d.chooserRequests[0].checked, QStringList{"Birch"});
    ASSERT_EQ(bed.boxes.fileRequests.size(), 1);
    EXPECT_EQ(bed.boxes.fileRequests[0].caption, QStringLiteral("Export Image Presets"));
    EXPECT_EQ(bed.boxes.fileRequests[0].filter, QStringLiteral("Kerfora Image Presets (*.kfimg)"));
    // No export folder is remembered yet, so the file dialog starts in Documents. Once a file has
    // been chosen, its folder is kept in LastExportPath, and the import below starts there.
    EXPECT_EQ(bed.boxes.fileRequests[0].folder, documentsFolder());
    EXPECT_EQ(bed.boxes.fileRequests[0].mode, MessageBoxes::SaveFile);
    EXPECT_EQ(bed.scratch.prefs.LastExportPath, dir.path());
    const QJsonObject written = QJsonDocument::fromJson(testsupport::readBytes(path)).object();
    EXPECT_EQ(written.keys(), QStringList{"Birch"});
    // Compared as JSON with the user file, so the exported object must have the same members and
    // values, not merely the same name.
    EXPECT_EQ(written.value("Birch"), bed.userObject().value("Birch"));

    // Birch deleted, then imported again from the export: the same object under the same name.
    const QJsonValue birch = bed.userObject().value("Birch");
    bed.boxes.yesNoAnswers = {true};
    d.on_pbDeletePreset_clicked();
    ASSERT_FALSE(bed.userObject().contains("Birch"));
    import(path);
    EXPECT_EQ(d.chooserRequests.size(), 1); // one preset: no chooser
    // value(1) gives an empty request when there was no second file dialog, so the comparison
    // fails in the normal way instead of reading past the end of the list.
    EXPECT_EQ(bed.boxes.fileRequests.value(1).folder, dir.path());
    EXPECT_EQ(bed.boxes.fileRequests.value(1).caption, QStringLiteral("Import Image Presets"));
    EXPECT_EQ(bed.boxes.fileRequests.value(1).mode, MessageBoxes::OpenOneFile);
    EXPECT_EQ(bed.userObject().value("Birch"), birch);
    EXPECT_GE(bed.list()->findText(QStringLiteral("Birch")), 0);
    EXPECT_EQ(bed.boxes.shown.size(), 1); // the delete question only
}

TEST_F(AdjustImagePresetFiles, ExportDoesNothingWithoutUserPresetsOrWhenCancelled)
{
    testsupport::ScriptedPresetDialog &d = *bed.dialog;
    // Cancelling the chooser must end the export before a file name is asked for.
    d.chooserAccepts = false;
    d.on_pbExport_clicked();
    EXPECT_EQ(d.chooserRequests.size(), 1);
    EXPECT_TRUE(bed.boxes.fileRequests.isEmpty());
    // Export goes by the presets in memory: with the map emptied, not even the chooser appears, so
    // its count stays at one although the file on disk still has both.
    d.userPresets.clear();
    d.on_pbExport_clicked();
    EXPECT_EQ(d.chooserRequests.size(), 1);
    EXPECT_TRUE(bed.scratch.prefs.LastExportPath.isEmpty());
}

TEST_F(AdjustImagePresetFiles, AnExportThatCannotBeWrittenSaysSo)
{
    // The parent folders do not exist and are not created by the export, so opening the file fails
    // with the system's own reason, which the message has to pass on.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/out.kfimg"));
    bed.boxes.fileAnswers = {{path}};
    bed.dialog->on_pbExport_clicked();
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_EQ(bed.boxes.shown[0], ScriptedMessageBoxes::Shown("critical", "Error exporting presets",
                                                              QStringLiteral("Unable to open file: ") + path
                                                                  + QStringLiteral("\nNo such file or directory")));
    // The folder is remembered as soon as a file is chosen, even though writing there then failed.
    EXPECT_EQ(bed.scratch.prefs.LastExportPath, dir.filePath(QStringLiteral("no/such/folder")));
}

TEST_F(AdjustImagePresetFiles, AClashingNameTakesTheClockTimeAndBuiltInNamesAreNotCompared)
{
    // The time is built as local time and shown as local time again, so the expected text is the
    // same in whatever time zone the test runs.
    bed.clock.seconds = QDateTime(QDate(2025, 12, 19), QTime(9, 50, 58)).toSecsSinceEpoch();
    const QString basic = file("basic.kfimg", R"({"Basic": {"Gamma": 2}})");
    import(basic);
    import(basic);
    EXPECT_TRUE(bed.dialog->chooserRequests.isEmpty());
    // The first import keeps the plain name, since a built-in called Basic is no clash. The second
    // meets the user preset of that name and gets the clock time added, so neither import
    // overwrites the other.
    EXPECT_EQ(bed.userObject().keys(), (QStringList{"Ash", "Basic", "Basic (Dec 19, 09:50:58)", "Birch"}));
    EXPECT_EQ(bed.userObject().value("Basic (Dec 19, 09:50:58)").toObject(), QJsonObject({{"Gamma", 2}}));
    // Skipping the blank entry and the first header shows both kinds of Basic: the built-in above
    // the user header and the two imported ones below it.
    EXPECT_EQ(bed.texts().mid(2), (QStringList{"Basic", "Black Paint on White", "-------User Presets-------", "Ash",
                                               "Basic", "Basic (Dec 19, 09:50:58)", "Birch"}));
    EXPECT_TRUE(bed.boxes.shown.isEmpty());
}

TEST_F(AdjustImagePresetFiles, SeveralPresetsGoThroughTheChooser)
{
    // Chosen for its single-digit day and afternoon hour: the suffix must read "Mar 5, 14:03:27",
    // with no zero before the day and a 24-hour clock.
    bed.clock.seconds = QDateTime(QDate(2024, 3, 5), QTime(14, 3, 27)).toSecsSinceEpoch();
    bed.dialog->chooserUntick = {QStringLiteral("Cedar")};
    import(file("two.kfimg", R"({"Ash": {"Gamma": 3}, "Cedar": {"Gamma": 1}})"));
    ASSERT_EQ(bed.dialog->chooserRequests.size(), 1);
    EXPECT_EQ(bed.dialog->chooserRequests[0].title, QStringLiteral("Import Image Presets"));
    EXPECT_FALSE(bed.dialog->chooserRequests[0].exporting);
    EXPECT_EQ(bed.dialog->chooserRequests[0].checked, (QStringList{"Ash", "Cedar"}));
    // Cedar was unticked and is not imported. Ash clashes, so the copy is renamed and the user's
    // own Ash keeps its place.
    EXPECT_EQ(bed.userObject().keys(), (QStringList{"Ash", "Ash (Mar 5, 14:03:27)", "Birch"}));
    // Cancelling the chooser imports nothing.
    bed.dialog->chooserAccepts = false;
    // Read again here because the import above has changed the file, so before no longer fits.
    const QByteArray now = testsupport::readBytes(AdjustImagePresetBed::userFile());
    import(dir.filePath("two.kfimg"));
    EXPECT_EQ(testsupport::readBytes(AdjustImagePresetBed::userFile()), now);
}

TEST_F(AdjustImagePresetFiles, BadImportFilesSayWhyAndChangeNothing)
{
    struct Case
    {
        const char *name;
        QByteArray bytes; // empty: no file at all
        QString text;     // empty: the reader's own error, checked below
    };
    // The two middle files are valid JSON and fail on their content, so their messages are fixed.
    // For the other two the text comes from the parser or the system and is only checked loosely.
    const Case cases[] = {
        {"truncated", R"({"Ash": {"Gamma": )", {}},
        {"array", R"([{"Gamma": 3}])", "Image preset import data is invalid."},
        {"empty object", "{}", "No data found in preset import file."},
        {"missing", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One bed serves all the cases, so the box of the previous case has to go before the count
        // of one means anything.
        bed.boxes.shown.clear();
        // Empty bytes stand for a file that is not there; the path is still answered in the file
        // dialog, and opening it is what fails.
        const QString path = c.bytes.isEmpty() ? dir.filePath("absent.kfimg") : file("bad.kfimg", c.bytes);
        import(path);
        ASSERT_EQ(bed.boxes.shown.size(), 1);
        EXPECT_EQ(bed.boxes.shown[0].icon, QStringLiteral("critical"));
        EXPECT_EQ(bed.boxes.shown[0].title, QStringLiteral("Error importing presets"));
        if (!c.text.isEmpty()) {
            EXPECT_EQ(bed.boxes.shown[0].text, c.text);
        } else if (c.bytes.isEmpty()) {
            EXPECT_TRUE(bed.boxes.shown[0].text.startsWith(QStringLiteral("Unable to open file: %1\n").arg(path)));
        } else {
            EXPECT_FALSE(bed.boxes.shown[0].text.isEmpty());
        }
        EXPECT_EQ(testsupport::readBytes(AdjustImagePresetBed::userFile()), before);
        EXPECT_TRUE(bed.dialog->chooserRequests.isEmpty());
        // As with the export, the folder is remembered although nothing was imported.
        EXPECT_EQ(bed.scratch.prefs.LastExportPath, dir.path());
    }
}

TEST(AdjustImagePresets, AnUnreadableUserFileIsReportedOnceAndKeptAsOld)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool parserText; // the parser's message is in the text
    };
    // The binary case gives its length, 18, because the data has zero bytes inside; without it the
    // array would end at the first one, after 8 bytes.
    const Case cases[] = {
        {"truncated JSON", R"({"Kept": {"Gamma": 1.5}, "Half": {"Gam)", true},
        {"an array root", R"([{"Gamma": 1.5}])", false},
        {"binary bytes", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AdjustImagePresetBed bed;
        ASSERT_TRUE(bed.writeUserFile(c.bytes));
        testsupport::ScriptedPresetDialog &d = bed.open();
        // Opening the dialog is enough to bring up the one box; nothing has been clicked yet.
        ASSERT_EQ(bed.boxes.shown.size(), 1);
        const ScriptedMessageBoxes::Shown shown = bed.boxes.shown[0];
        EXPECT_EQ(shown.icon, QStringLiteral("critical"));
        EXPECT_EQ(shown.title, QStringLiteral("Error loading presets"));
        EXPECT_TRUE(shown.text.contains(AdjustImagePresetBed::userFile())) << shown.text.toStdString();
        if (c.parserText) {
            EXPECT_FALSE(d.userPresetsFile.error.isEmpty());
            EXPECT_TRUE(shown.text.contains(d.userPresetsFile.error)) << shown.text.toStdString();
        } else {
            EXPECT_TRUE(shown.text.contains(QStringLiteral("does not hold image presets")));
        }
        // None of the presets is rescued, not even "Kept", which is complete in the truncated
        // text. The built-ins are still offered.
        EXPECT_EQ(bed.texts().size(), 5); // blank, two headers, two built-ins
        // LoadPresets() tells whether the file gave a JSON value at all, not whether the value was
        // usable: true for the array, false for the two that do not parse.
        EXPECT_EQ(d.LoadPresets(), !c.parserText); // an array is a value, of the wrong kind
        d.FillPresetList();
        // The file was read again just now and is as bad as before, yet the box is not repeated.
        EXPECT_EQ(bed.boxes.shown.size(), 1); // once per dialog
        // Loading must not touch the bad file. It is moved aside only when a save needs its place.
        EXPECT_EQ(testsupport::readBytes(AdjustImagePresetBed::userFile()), c.bytes);

        d.saveName = QStringLiteral("Fresh");
        d.on_pbSavePreset_clicked();
        // The new file starts from nothing but the saved preset, while the old content survives
        // byte for byte under the .old name.
        EXPECT_EQ(bed.userObject().keys(), QStringList{"Fresh"});
        EXPECT_EQ(testsupport::readBytes(AdjustImagePresetBed::userFile() + QStringLiteral(".old")), c.bytes);
        EXPECT_EQ(bed.boxes.shown.size(), 1);
    }
}

TEST(AdjustImagePresets, AMissingUserFileIsNoFault)
{
    AdjustImagePresetBed bed;
    QFile::remove(AdjustImagePresetBed::userFile());
    testsupport::ScriptedPresetDialog &d = bed.open();
    // LoadPresets() gives false here just as for a file that does not parse. The difference is
    // that no box is shown, since having no file is the normal state before the first save.
    EXPECT_FALSE(d.LoadPresets());
    EXPECT_TRUE(bed.boxes.shown.isEmpty());
    d.saveName = QStringLiteral("First");
    d.on_pbSavePreset_clicked();
    // The first save has created the file, so the same call now succeeds.
    EXPECT_TRUE(d.LoadPresets());
    EXPECT_EQ(bed.userObject().keys(), QStringList{"First"});
}

TEST(AdjustImagePresets, AReadOnlyPresetsFolderSaysSoAndListsWhatTheFileHolds)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    testsupport::ReadOnlyFolder locked(outside);
    // Where the folder cannot be made read-only the save would succeed and the checks below would
    // mean nothing, so the test is skipped with the reason.
    if (locked.path.isEmpty())
        GTEST_SKIP() << locked.why;
    AdjustImagePresetBed bed;
    const QString presets = bed.scratch.folder() + QStringLiteral("/presets");
    // A link cannot take the place of an existing folder, so the bed's own presets folder goes
    // first. This has to happen before open(), while the dialog has not yet looked there.
    QDir(presets).removeRecursively();
    ASSERT_TRUE(QFile::link(locked.path, presets));
    testsupport::ScriptedPresetDialog &d = bed.open();
    d.saveName = QStringLiteral("Oak");
    d.on_pbSavePreset_clicked();
    // Only the save is reported. Opening found no user file in the locked folder, which is not an
    // error.
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_EQ(bed.boxes.shown[0].icon, QStringLiteral("critical"));
    EXPECT_EQ(bed.boxes.shown[0].title, QStringLiteral("Error saving presets"));
    EXPECT_TRUE(bed.boxes.shown[0].text.contains(AdjustImagePresetBed::userFile())) << bed.boxes.shown[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(AdjustImagePresetBed::userFile()));
    // A save that failed must not look like one that worked: the new preset is neither in the list
    // nor left in memory, where a later save could write it.
    EXPECT_EQ(bed.list()->findText(QStringLiteral("Oak")), -1);
    EXPECT_TRUE(d.userPresets.isEmpty());
}

} // namespace
