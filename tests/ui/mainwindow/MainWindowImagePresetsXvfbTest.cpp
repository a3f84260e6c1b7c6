// Image presets in the Adjust Image dialog on a shown main window under a real X server: a PNG
// imported and picked, Tools > Adjust Image chosen with the mouse, "Basic" picked from the
// preset list with the keyboard, saved under a name of the user's through the real save
// dialog, exported through the real chooser, a file of two presets imported (one clashing),
// one deleted, and Cancel. The file dialog and the message boxes are scripted; the save
// dialog is kept as a screenshot. The test runs itself again under xvfb-run; skipped where
// xvfb-run is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/undo/UndoStack.h"
#include "support/FileBytes.h"
#include "support/ModalScript.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/devices/DevicesDialog.h"
#include "ui/dialogs/PresetExportChooserDialog.h"
#include "ui/image/AdjustImageDialog.h"
#include "ui/image/SaveImagePresetDialog.h"
#include "ui/image/Ui_AdjustImageDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Names the variable that tells the two runs of this binary apart. The outer run hands it to
// runUnderXvfb(), and inChild() looks for it in the environment: the fixture's test goes ahead
// only where it is set, the launching test only where it is not, so the child starts no child of
// its own.
const char *const kChildVariable = "KF_IMAGE_PRESETS_XVFB_CHILD";
constexpr int kShownMs = 5000;
// Bounds the whole chain of seven dialog steps together, while kShownMs bounds a single wait for a
// window, a menu or a closing dialog.
constexpr int kScriptMs = 30000;

bool inChild()
{
    // Being set is what counts: a variable set to an empty value also marks the child.
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Draws a ramp from black at the left to near white at the right (x = 199 gives 199 * 255 / 200 =
// 253) with a dark disc on it. The disc stands out most where the ramp is bright: at its centre, x
// = 140, the ramp alone would be 178 and the disc is 20.
QImage rampImage()
{
    // This constructor leaves the pixels uninitialised, so the loops must set each one.
    QImage img(200, 100, QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int dx = x - 140;
            const int dy = y - 50;
            // The comparison is strict: at y = 50 the disc reaches x = 169 (29 * 29 = 841), while
            // x = 170 (900) already belongs to the ramp.
            const int grey = dx * dx + dy * dy < 30 * 30 ? 20 : x * 255 / img.width();
            img.setPixel(x, y, qRgb(grey, grey, grey));
        }
    return img;
}

// Text that does not parse, or that holds a list at its top level, comes back as an empty object,
// so a caller's comparison of keys fails instead of stopping the run. QJsonObject returns its keys
// sorted, which is why the expected lists are alphabetical.
QJsonObject objectIn(const QString &path)
{
    return QJsonDocument::fromJson(testsupport::readBytes(path)).object();
}

// Keeps row order and includes the blank row and the headers, so a position in the list is also
// the combo box index.
QStringList listTexts(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

// Sets up the scratch folders and scripted boxes as members, before SetUp() runs, and the window
// only inside SetUp(). The window can therefore be left out when the test is skipped, and it is
// destroyed in TearDown() while the folders and boxes still stand.
class MainWindowImagePresetsXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowImagePresetsXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(files.isValid());
        // Installed before the window is built, so a box raised by its constructor would reach the
        // script and not wait for a user.
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        window->move(50, 50);
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        window->activateWindow();
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown() even after a skip or a failed assertion in SetUp(). The
        // exits that leave no window all come before the boxes are installed, so nothing has to be
        // taken back here.
        if (!window)
            return;
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document->modified = false;
        window.reset();
        // The installed pointer refers to a member of this fixture. It is withdrawn after the
        // window has gone and before the member is destroyed, or it would dangle.
        MessageBoxes::install(nullptr);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir files;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// Queues the script first and clicks the menu last. Each step waits for a modal dialog in a
// certain state, and its closing click brings up the state the next step waits for. Checks made
// inside the dialogs see live changes; those after the script see what Cancel put back.
TEST_F(MainWindowImagePresetsXvfb, PresetsAreAppliedSavedExportedImportedAndDeleted)
{
    const QString png = files.filePath(QStringLiteral("ramp.png"));
    ASSERT_TRUE(rampImage().save(png));
    boxes.fileAnswers = {{png}};
    window->ui->actionImport->trigger();
    Shape *first = appGlobals.document->firstShape();
    ASSERT_NE(first, nullptr);
    // The static_cast below checks nothing at run time, so the kind has to be settled first.
    ASSERT_EQ(first->kind(), ShapeKind::Bitmap);
    auto *bitmap = static_cast<BitmapShape *>(first);
    CutSetting *layer = bitmap->cutSetting;
    ASSERT_NE(layer, nullptr);
    // Starts from a mode other than the 4 that "Basic" sets, so both applying the preset and
    // restoring the old value show up as changes.
    layer->ditherMode = 3;
    const int modeBefore = layer->ditherMode;
    const float intervalBefore = layer->mainSubLayer().interval;
    const float gammaBefore = bitmap->gamma;
    const float contrastBefore = bitmap->contrast;

    // Empties the selection so that the mouse click alone accounts for the image being picked.
    window->setSelection({});
    EditWindow *view = window->ewEdit;
    window->ui->actionSelect->trigger();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->mapToView(bitmap->bounds().center()).toPoint());
    ASSERT_EQ(window->currentSelection().shapes, QList<Shape *>{bitmap});
    // From here on the history would show only what the dialog leaves behind.
    appGlobals.undoStack.clear();

    const QString userFile = imagePresetsFilePath();
    const QString exported = files.filePath(QStringLiteral("out.kfimg"));
    const QString incoming = files.filePath(QStringLiteral("in.kfimg"));
    // Each incoming preset names one field, so applying "Oak" later must change gamma and nothing
    // else.
    ASSERT_TRUE(testsupport::writeBytes(incoming, R"({"Oak": {"Gamma": 2.5}, "Pine": {"Contrast": 0.25}})"));

    testsupport::ModalScript script;
    // Builds the wait condition for the four steps that act on the Adjust Image dialog. The extra
    // predicate tells those steps apart, since the same dialog is in front each time.
    auto adjust = [](std::function<bool(AdjustImageDialog *)> also = {}) {
        return testsupport::modalIs<AdjustImageDialog>(std::move(also));
    };
    // Filled by the first step and used by the later ones through their reference captures. It
    // stays in scope because the script is waited for within this function.
    AdjustImageDialog *dialog = nullptr;

    script.then("the dialog's first update", adjust([](AdjustImageDialog *d) { return d->processedRenders() > 0; }),
                [&](QWidget *w) {
                    dialog = qobject_cast<AdjustImageDialog *>(w);
                    Ui_AdjustImageDialog *form = dialog->form();
                    dialog->activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, kShownMs));
                    EXPECT_EQ(listTexts(form->cmbPreset),
                              (QStringList{"", "-----Built-In Presets-----", "Basic", "Black Paint on White",
                                           "-------User Presets-------"}));
                    // Down twice: over the header (nothing) onto "Basic".
                    form->cmbPreset->setFocus();
                    QTest::keyClick(form->cmbPreset, Qt::Key_Down);
                    // Still 3: the header row applies nothing.
                    EXPECT_EQ(layer->ditherMode, modeBefore);
                    QTest::keyClick(form->cmbPreset, Qt::Key_Down);
                    EXPECT_EQ(form->cmbPreset->currentText(), QStringLiteral("Basic"));
                    EXPECT_EQ(layer->ditherMode, 4);
                    EXPECT_EQ(form->cbImgMode->currentIndex(), 4);
                    EXPECT_NEAR(form->sbGamma->value(), 0.7, 0.005);
                    // The preset reaches the shape itself while the dialog is open, not just the
                    // form, so Cancel has real values to restore.
                    EXPECT_FLOAT_EQ(bitmap->gamma, 0.7f);
                    QTest::mouseClick(form->pbSavePreset, Qt::LeftButton);
                });
    script.then("the save dialog", testsupport::modalIs<SaveImagePresetDialog>(), [&](QWidget *w) {
        auto *save = qobject_cast<SaveImagePresetDialog *>(w);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(save, kShownMs));
        EXPECT_EQ(save->windowTitle(), QStringLiteral("Save Image Preset"));
        EXPECT_EQ(save->nameEdit()->text(), QStringLiteral("Basic (copy)"));
        EXPECT_EQ(save->checkedFields(), (QList<int>{ImgMode, Negative, ImgInterval, Contrast, EnhanceRadius,
                                                     Brightness, EnhanceAmount, Gamma}));
        save->nameEdit()->selectAll();
        QTest::keyClicks(save->nameEdit(), QStringLiteral("Basic"));
        // The typed text replaced the selected suggestion, leaving exactly "Basic", a built-in
        // name. Adding " Oak" below makes it "Basic Oak" and frees the button.
        EXPECT_FALSE(save->saveButton()->isEnabled());
        EXPECT_EQ(save->messageLabel()->text(), QStringLiteral("You cannot use the same name as a built-in preset!"));
        QCoreApplication::processEvents();
        testsupport::keepWidgetShot(save, "image_preset_save_refused.png");
        QTest::keyClicks(save->nameEdit(), QStringLiteral(" Oak"));
        // Clicks 6 pixels in from the left, on the box itself. A check box reacts on its indicator
        // and label, and the middle of a wide one can lie beyond both.
        QTest::mouseClick(save->fieldBox(Gamma), Qt::LeftButton, Qt::NoModifier, QPoint(6, save->fieldBox(Gamma)->height() / 2));
        EXPECT_FALSE(save->fieldBox(Gamma)->isChecked());
        EXPECT_TRUE(save->saveButton()->isEnabled());
        QCoreApplication::processEvents();
        testsupport::keepWidgetShot(save, "image_preset_save.png");
        QTest::mouseClick(save->saveButton(), Qt::LeftButton);
    });
    script.then("the saved preset, then Export",
                adjust([](AdjustImageDialog *d) { return d->form()->cmbPreset->currentText() == "Basic Oak"; }),
                [&](QWidget *) {
                    const QJsonObject saved = objectIn(userFile).value("Basic Oak").toObject();
                    // The eight fields offered less Gamma, which was unticked.
                    EXPECT_EQ(saved.keys(), (QStringList{"Brightness", "Contrast", "EnhanceAmount", "EnhanceRadius",
                                                         "ImgInterval", "ImgMode", "Negative"}));
                    // The file stores the mode by name: the layer's 4 is written as "Stucki".
                    EXPECT_EQ(saved.value("ImgMode").toString(), QStringLiteral("Stucki"));
                    // The answer must be in place before the click that leads to the file dialog.
                    boxes.fileAnswers = {{exported}};
                    QTest::mouseClick(dialog->form()->pbExport, Qt::LeftButton);
                });
    script.then("the export chooser", testsupport::modalIs<PresetExportChooserDialog>(), [&](QWidget *w) {
        auto *chooser = qobject_cast<PresetExportChooserDialog *>(w);
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Export Image Presets"));
        EXPECT_EQ(chooser->checkedNames(), QStringList{"Basic Oak"});
        QTest::mouseClick(chooser->acceptButton(), Qt::LeftButton);
    });
    script.then("the export written, then Import", adjust([&](AdjustImageDialog *) { return QFile::exists(exported); }),
                [&](QWidget *) {
                    EXPECT_EQ(objectIn(exported).keys(), QStringList{"Basic Oak"});
                    // Inside a lambda this assertion leaves only the lambda. The import would then
                    // not be clicked, and the script would run into its time limit.
                    ASSERT_NE(appGlobals.prefs, nullptr);
                    EXPECT_EQ(appGlobals.prefs->LastExportPath, files.path());
                    boxes.fileAnswers = {{incoming}};
                    QTest::mouseClick(dialog->form()->pbImport, Qt::LeftButton);
                });
    script.then("the import chooser", testsupport::modalIs<PresetExportChooserDialog>(), [&](QWidget *w) {
        auto *chooser = qobject_cast<PresetExportChooserDialog *>(w);
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Import Image Presets"));
        EXPECT_EQ(chooser->checkedNames(), (QStringList{"Oak", "Pine"}));
        // Pine unticked with the mouse on its check box.
        QListWidget *list = chooser->list();
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the list; 10 pixels in from the left lands on the check box.
        const QRect pine = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(pine.left() + 10, pine.center().y()));
        EXPECT_EQ(chooser->checkedNames(), QStringList{"Oak"});
        QTest::mouseClick(chooser->acceptButton(), Qt::LeftButton);
    });
    script.then("the imported preset, then Delete",
                adjust([](AdjustImageDialog *d) { return d->form()->cmbPreset->findText("Oak") >= 0; }),
                [&](QWidget *) {
                    Ui_AdjustImageDialog *form = dialog->form();
                    // Skips the blank row, the first header and the two built-in presets, so the
                    // comparison begins at the user header.
                    EXPECT_EQ(listTexts(form->cmbPreset).mid(4),
                              (QStringList{"-------User Presets-------", "Basic Oak", "Oak"}));
                    form->cmbPreset->setFocus();
                    form->cmbPreset->setCurrentIndex(form->cmbPreset->findText("Basic Oak"));
                    boxes.yesNoAnswers = {true};
                    QTest::mouseClick(form->pbDeletePreset, Qt::LeftButton);
                    // The preset file has changed while the dialog is still open, so the Cancel
                    // below does not cover the deletion.
                    EXPECT_EQ(objectIn(userFile).keys(), QStringList{"Oak"});
                    EXPECT_EQ(listTexts(form->cmbPreset).mid(4), (QStringList{"-------User Presets-------", "Oak"}));
                    // "Oak" applied: gamma only.
                    form->cmbPreset->setFocus();
                    QTest::keyClick(form->cmbPreset, Qt::Key_End);
                    EXPECT_EQ(form->cmbPreset->currentText(), QStringLiteral("Oak"));
                    EXPECT_FLOAT_EQ(bitmap->gamma, 2.5f);
                    QCoreApplication::processEvents();
                    testsupport::keepWidgetShot(dialog, "image_presets_dialog.png");
                    QTest::mouseClick(form->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
                });

    QMenuBar *bar = window->menuBar();
    QMenu *tools = window->ui->menuTools;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(tools->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->isVisible(); }, kShownMs));
    ASSERT_TRUE(window->ui->actionAdjust_Image->isEnabled());
    QTest::mouseClick(tools, Qt::LeftButton, Qt::NoModifier,
                      tools->actionGeometry(window->ui->actionAdjust_Image).center());
    EXPECT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    // The last step ends with the click on Cancel, and the dialog may still be closing. Values are
    // compared only once no modal window is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, kShownMs));

    // Cancel: the layer and the image as they were, nothing on the undo stack.
    EXPECT_EQ(layer->ditherMode, modeBefore);
    EXPECT_EQ(layer->mainSubLayer().interval, intervalBefore);
    EXPECT_EQ(bitmap->gamma, gammaBefore);
    EXPECT_EQ(bitmap->contrast, contrastBefore);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_EQ(boxes.shown.size(), 1); // the delete question
    EXPECT_EQ(boxes.shown.value(0).title, QStringLiteral("Delete Image Preset"));
}

TEST(MainWindowImagePresetsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter keeps this launching suite, whose name starts the same way, out of the
    // child's run.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowImagePresetsXvfb.*"));
}
