// Adjust Image on a real main window, offscreen: what an accepted dialog records (nothing for a
// plain OK, one property step, the layer step) as one undo step under its name, Cancel, and
// the pass-through refusal. The modal dialog is worked from a timer once it is up.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/image/AdjustImageDialog.h"
#include "ui/image/Ui_AdjustImageDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Upper limit in milliseconds on how long adjust() lets a modal window stay up before its guard
// timer closes it.
constexpr int kWaitMs = 5000;

// Snapshot of the values a dialog edit may change, taken from both the layer and the bitmap, so
// one comparison covers both halves of an undo step. Floats are compared exactly: an undo has to
// bring back the stored values, not close ones.
struct LayerAndImage
{
    int mode;
    float interval, dpi;
    bool negative;
    float contrast, brightness, gamma;

    // Reads through the bitmap's cutSetting, so the bitmap must already be on a layer.
    static LayerAndImage of(BitmapShape *b)
    {
        CutSetting *l = b->cutSetting;
        return {l->ditherMode, l->mainSubLayer().interval, l->dpi, l->negative, b->contrast, b->brightness, b->gamma};
    }
    bool operator==(const LayerAndImage &o) const
    {
        return mode == o.mode && interval == o.interval && dpi == o.dpi && negative == o.negative
               && contrast == o.contrast && brightness == o.brightness && gamma == o.gamma;
    }
};

class MainWindowAdjustImageTest : public ::testing::Test
{
protected:
    // The scratch folders are checked and the scripted boxes installed before the window is built,
    // so its construction already runs against them.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        clearDocument();
        layer = cutSettingAt(0, true);
        // The tests write to this layer directly and through the dialog; TearDown copies these
        // values back.
        saved = *layer;
        bitmap = new BitmapShape;
        QImage pixels(40, 20, QImage::Format_Grayscale8);
        pixels.fill(128);
        bitmap->setImage(pixels, false, false, false, nullptr);
        bitmap->halfWidth = 20;
        bitmap->halfHeight = 10;
        bitmap->width = 40;
        bitmap->height = 20;
        bitmap->cutSetting = layer;
        appGlobals.document->addShape(bitmap, true);
        window->setSelection({bitmap});
        // Drops anything the setup recorded, so the tests count only steps that come from the
        // dialog.
        appGlobals.undoStack.clear();
    }
    void TearDown() override
    {
        clearDocument();
        *layer = saved;
        appGlobals.document->modified = false;
        window.reset();
        // Uninstalled after the window is gone, so a box raised during its destruction still goes
        // to the script.
        MessageBoxes::install(nullptr);
    }
    static void clearDocument()
    {
        // Selection and undo steps go first, since they can refer to the shapes deleted below.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            // Removal has to come before the delete: it is what makes firstShape() move on, and
            // the caller is left to free the shape.
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }
    // Adjust Image with work done on the dialog, then OK or Cancel; false when no dialog came.
    bool adjust(const std::function<void(AdjustImageDialog &)> &work, bool accept)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        // Runs inside the dialog's own event loop, while trigger() below is still waiting. The
        // locals captured by reference therefore outlive every call.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *d = qobject_cast<AdjustImageDialog *>(QApplication::activeModalWidget());
            // Ticks before the dialog is up do nothing, and seen keeps a later tick from working
            // the same dialog twice.
            if (!d || seen)
                return;
            seen = true;
            work(*d);
            if (accept)
                d->accept();
            else
                d->reject();
        });
        poll.start();
        // Closes whatever modal window is still up after kWaitMs, so a dialog the poll does not
        // recognise cannot block the test for good. When trigger() returns earlier, the timer dies
        // with this scope and never fires.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        guard.start(kWaitMs);
        // Blocks until the modal dialog closes, so both timers must be running by now.
        window->ui->actionAdjust_Image->trigger();
        return seen;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<MainWindow> window;
    CutSetting *layer = nullptr;
    CutSetting saved;
    BitmapShape *bitmap = nullptr;
};

} // namespace

TEST_F(MainWindowAdjustImageTest, AcceptedEditsBecomeOneStepAndPlainOkNone)
{
    // A plain OK that wrote the sliders back would pull this value to the slider's limit and count
    // as an edit.
    bitmap->contrast = 0.9f; // past the slider's reach
    const LayerAndImage atOpen = LayerAndImage::of(bitmap);

    struct Case
    {
        const char *what;
        std::function<void(AdjustImageDialog &)> work;
        bool accept;
        bool pushes;
    };
    // The cases share one bitmap and layer. Each starts from atOpen because the earlier ones
    // either changed nothing or were undone.
    const Case cases[] = {
        {"plain OK", [](AdjustImageDialog &) {}, true, false},
        {"cancel",
         [](AdjustImageDialog &d) {
             d.form()->hsBrightness->setValue(30);
             d.form()->cbImgMode->setCurrentIndex(9);
         },
         false, false},
        {"brightness", [](AdjustImageDialog &d) { d.form()->hsBrightness->setValue(30); }, true, true},
        {"mode and gamma",
         [](AdjustImageDialog &d) {
             d.form()->cbImgMode->setCurrentIndex(9);
             d.form()->hsGamma->setValue(60);
         },
         true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        appGlobals.undoStack.clear();
        // True for Cancel as well: the result says that the dialog came up, not that it was
        // accepted.
        ASSERT_TRUE(adjust(c.work, c.accept));
        if (!c.pushes) {
            EXPECT_FALSE(appGlobals.undoStack.canUndo());
            EXPECT_EQ(LayerAndImage::of(bitmap), atOpen);
            continue;
        }
        // One step even for "mode and gamma", which changes the layer and the bitmap; a single
        // undo must restore both and leave the stack empty.
        ASSERT_EQ(appGlobals.undoStack.undoNames().size(), 1);
        EXPECT_FALSE(LayerAndImage::of(bitmap) == atOpen);
        appGlobals.undoStack.undo();
        EXPECT_EQ(LayerAndImage::of(bitmap), atOpen);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
    }
}

TEST_F(MainWindowAdjustImageTest, ChangesUndoTogetherUnderTheCommandsName)
{
    const LayerAndImage atOpen = LayerAndImage::of(bitmap);
    ASSERT_TRUE(adjust(
        [](AdjustImageDialog &d) {
            d.form()->cbImgMode->setCurrentIndex(9);
            d.form()->hsBrightness->setValue(-25);
            d.form()->hsContrast->setValue(40);
        },
        true));
    EXPECT_EQ(layer->ditherMode, 9);
    // The sliders count in hundredths: -25 becomes -0.25 and 40 becomes 0.4.
    EXPECT_FLOAT_EQ(bitmap->brightness, -0.25f);
    EXPECT_FLOAT_EQ(bitmap->contrast, 0.4f);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Adjust Image")});
    appGlobals.undoStack.undo();
    EXPECT_EQ(LayerAndImage::of(bitmap), atOpen);
}

TEST_F(MainWindowAdjustImageTest, PassThroughLayerGetsOnlyItsBox)
{
    layer->passThrough = true;
    // False because no Adjust Image dialog appears; the refusal goes to the scripted boxes
    // instead.
    EXPECT_FALSE(adjust([](AdjustImageDialog &) {}, true));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Pass-through enabled"));
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

TEST_F(MainWindowAdjustImageTest, UnlinkAloneIsRecordedAndUndone)
{
    CutSetting entrySetting = *layer;
    CutLibraryEntry *entry = appGlobals.cutLibrary.addEntry("Slate", -1.0f, "Photo", "any", entrySetting, false);
    const QString link = entry->linkPath();
    layer->LinkPath = link;
    // Empties the shared library on every way out, including an ASSERT that returns early.
    const auto noLibrary = qScopeGuard([] { appGlobals.cutLibrary.clear(); });

    // No slider or mode is touched, so the single step can only come from the link. LayerAndImage
    // does not hold the link, hence the direct checks.
    ASSERT_TRUE(adjust([](AdjustImageDialog &d) { d.form()->pbUnlink->click(); }, true));
    EXPECT_TRUE(layer->LinkPath.isEmpty());
    ASSERT_EQ(appGlobals.undoStack.undoNames().size(), 1);
    appGlobals.undoStack.undo();
    EXPECT_EQ(layer->LinkPath, link);
}
