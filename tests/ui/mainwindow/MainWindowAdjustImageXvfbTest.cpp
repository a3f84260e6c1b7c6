// Adjust Image on a shown main window under a real X server: a PNG imported through the Import
// command and picked in the design view, Tools > Adjust Image chosen with the mouse, the
// brightness slider and the image mode worked with the keyboard, OK. The result is one undo
// step, "Adjust Image", that Undo takes back. The dialog is kept as a screenshot after its
// first update. The test runs itself again under xvfb-run; skipped where xvfb-run is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/undo/UndoStack.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/FakeProtocol.h"
#include "support/XvfbRun.h"
#include "ui/image/AdjustImageDialog.h"
#include "ui/image/BitmapInteractionWidget.h"
#include "ui/image/Ui_AdjustImageDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// Runs one test body in two processes that share an environment variable: the plain test at the
// end starts the program again with the variable set, and the fixture's test does its work only
// where it is set. There the document, selection and undo stack are reached through appGlobals, so
// the fixture empties them before and after. The dialog is modal, so the steps inside it run from
// a timer started before the menu is opened. They report back through captured locals, and the
// test body then checks layer, bitmap and undo stack.
const char *const kChildVariable = "KF_ADJUST_IMAGE_XVFB_CHILD";
constexpr int kShownMs = 5000;

// Only the presence of the variable counts; one set to an empty value is enough.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// A grey ramp left to right with a dark disc: every image mode shows something of it.
QImage rampImage()
{
    QImage img(200, 100, QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const int dx = x - 140;
            const int dy = y - 50;
            // The disc has radius 30 around (140, 50). The ramp runs from 0 at x = 0 through 127
            // at x = 100 to 253 at x = 199; at the disc's centre it would be 178, so grey 20
            // stands out clearly.
            const int grey = dx * dx + dy * dy < 30 * 30 ? 20 : x * 255 / img.width();
            img.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return img;
}

// The dialog after its first update against the picture kept in the test data, both at a
// quarter of the size: few pixels differ by more than font smoothing and focus frames make.
constexpr int kShotShrink = 4;

// Smooth scaling blends neighbouring pixels, so a difference one pixel wide at full size is
// weakened before it is compared.
QImage shrunk(const QImage &shot)
{
    return shot.scaled(shot.size() / kShotShrink, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void expectLooksLikeReference(const QImage &full)
{
    constexpr int kChannelTolerance = 48;
    constexpr double kMaxDifferentShare = 0.02;
    // Saved before the reference is loaded, so the quarter-size picture is there even when the
    // reference is missing or has another size.
    EXPECT_TRUE(shrunk(full).save(testsupport::screenshotPath("adjust_image_dialog_quarter.png")));
    const QImage reference(QStringLiteral(KF_TEST_DATA_DIR "/image/adjust_image_dialog.png"));
    // A failed ASSERT leaves only this helper; the caller carries on with the dialog.
    ASSERT_FALSE(reference.isNull());
    const QImage shot = shrunk(full);
    ASSERT_EQ(shot.size(), reference.size());
    const QImage a = shot.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // One channel off by more than 48 makes the pixel count, once; exactly 48 still
            // passes.
            if (std::abs(qRed(p) - qRed(q)) > kChannelTolerance || std::abs(qGreen(p) - qGreen(q)) > kChannelTolerance
                || std::abs(qBlue(p) - qBlue(q)) > kChannelTolerance)
                ++different;
        }
    }
    // The share is strict: of 200 x 150 = 30000 pixels, 599 may differ but 600 fail.
    EXPECT_LT(double(different) / (double(a.width()) * a.height()), kMaxDifferentShare) << different;
}

class MainWindowAdjustImageXvfb : public ::testing::Test
{
protected:
    // A skip or a failed ASSERT here keeps the test body from running, but TearDown is still
    // called.
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowAdjustImageXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(files.isValid());
        // Installed before the window is made, so that the scripted answers are in place for its
        // whole life.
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
        // No window means SetUp skipped or stopped before the message boxes were installed, so
        // there is nothing to undo.
        if (!window)
            return;
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document->modified = false;
        window.reset();
        // Taken out only after the window is gone, and before the fixture's boxes member is
        // destroyed.
        MessageBoxes::install(nullptr);
    }

    // Members are destroyed in reverse order, so the scratch folders outlast the window.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir files;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MainWindowAdjustImageXvfb, AdjustImageFromTheToolsMenuIsOneStep)
{
    const QString png = files.filePath(QStringLiteral("ramp.png"));
    ASSERT_TRUE(rampImage().save(png));
    // Must be set before the trigger: the shape is expected as soon as trigger() returns, so the
    // file is asked for during that call.
    boxes.fileAnswers = {{png}};
    window->ui->actionImport->trigger();
    Shape *first = appGlobals.document->firstShape();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->kind(), ShapeKind::Bitmap);
    auto *bitmap = static_cast<BitmapShape *>(first);
    CutSetting *layer = bitmap->cutSetting;
    ASSERT_NE(layer, nullptr);
    // A start value other than the 9 chosen later, so that both the change and its undo show.
    layer->ditherMode = 3;

    // Emptied first, so that the selection checked below can only come from the click.
    window->setSelection({});
    EditWindow *view = window->ewEdit;
    window->ui->actionSelect->trigger();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->mapToView(bitmap->bounds().center()).toPoint());
    ASSERT_EQ(window->currentSelection().shapes, QList<Shape *>{bitmap});
    // Drops whatever the import recorded; the list of undo names is later compared as a whole.
    appGlobals.undoStack.clear();
    const float brightnessBefore = bitmap->brightness;
    // The quick panel shows the picked layer; without minimum power on the device its minimum
    // power is live only in Grayscale mode.
    testsupport::FakeProtocol protocol;
    protocol.answers[QStringLiteral("SupportsMinPower")] = false;
    appGlobals.protocol = &protocol;
    window->RedrawQuickCutSettings();
    ASSERT_EQ(window->selectedCutSetting(), layer);
    EXPECT_FALSE(window->ui->sbMinPower->isEnabled());
    const auto noProtocol = qScopeGuard([] { appGlobals.protocol = nullptr; });

    bool worked = false;
    QString outputSize;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<AdjustImageDialog *>(QApplication::activeModalWidget());
        // Ticks pass without effect until the dialog is up and has rendered once. Setting worked
        // before the steps keeps later ticks from repeating them.
        if (!dialog || worked || dialog->processedRenders() == 0)
            return;
        worked = true;
        Ui_AdjustImageDialog *form = dialog->form();
        dialog->activateWindow();
        // EXPECT instead of ASSERT matters here: returning early would leave the dialog open, with
        // worked already set and no tick to close it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, kShownMs));
        QCoreApplication::processEvents();
        const QImage shot = testsupport::keepWidgetShot(dialog, "adjust_image_dialog.png");
        expectLooksLikeReference(shot);
        // The processed view shows the dithered ramp: both black and white.
        const QImage processed = form->bmMapProcessed->grab().toImage();
        int dark = 0;
        int light = 0;
        // Samples every third pixel each way, about a ninth of the view. Greys from 64 to 192
        // count as neither dark nor light.
        for (int y = 0; y < processed.height(); y += 3)
            for (int x = 0; x < processed.width(); x += 3) {
                const int g = qGray(processed.pixel(x, y));
                dark += g < 64;
                light += g > 192;
            }
        EXPECT_GT(dark, 100);
        EXPECT_GT(light, 100);
        // Copied out now, as the label belongs to the dialog and the text is compared after it has
        // closed.
        outputSize = form->lblOutputSize->text();

        form->hsBrightness->setFocus();
        QTest::keyClick(form->hsBrightness, Qt::Key_PageUp); // one page: +5 %
        // The bitmap holds brightness as a fraction and the spin box as whole percent: 0.10 before
        // gives 10 + 5 = 15.
        EXPECT_EQ(form->sbBrightness->value(), int(std::lround(brightnessBefore * 100)) + 5);
        form->cbImgMode->setFocus();
        form->cbImgMode->setCurrentIndex(9);
        QTest::mouseClick(form->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Has to run before the menu click, which may not return until the dialog has closed.
    poll.start();

    QMenuBar *bar = window->menuBar();
    QMenu *tools = window->ui->menuTools;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(tools->menuAction()).center());
    // The entry can be clicked by its geometry only once the menu is on screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->isVisible(); }, kShownMs));
    ASSERT_TRUE(window->ui->actionAdjust_Image->isEnabled());
    QTest::mouseClick(tools, Qt::LeftButton, Qt::NoModifier,
                      tools->actionGeometry(window->ui->actionAdjust_Image).center());
    // worked turns true while the dialog is still open, so its closing is waited for as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return worked && !QApplication::activeModalWidget(); }, kShownMs));
    poll.stop();

    // Dots across are width over line interval: 50 at 0.1 gives 500, and the label must start with
    // "500 x ".
    const int wide = int(std::lround(bitmap->width / layer->mainSubLayer().interval));
    EXPECT_TRUE(outputSize.startsWith(QString::number(wide) + QStringLiteral(" x "))) << outputSize.toStdString();
    EXPECT_EQ(layer->ditherMode, 9);
    EXPECT_FLOAT_EQ(bitmap->brightness, brightnessBefore + 0.05f);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Adjust Image")});
    // The new mode has reached the quick panel without the test redrawing it.
    EXPECT_TRUE(window->ui->sbMinPower->isEnabled());

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kShownMs));
    view->setFocus();
    // The shortcut is sent as key presses, so the window must be active and the view focused
    // first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, kShownMs));
    QTest::keySequence(view, window->ui->actionUndo->shortcut());
    // One Undo restores both the layer's mode and the bitmap's brightness, though they live in
    // different objects.
    EXPECT_EQ(layer->ditherMode, 3);
    EXPECT_FLOAT_EQ(bitmap->brightness, brightnessBefore);
}

TEST(MainWindowAdjustImageXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter keeps this test out of the second run, since its suite name goes on
    // with "Run".
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowAdjustImageXvfb.*"));
}
