// Trace Image on a shown main window under a real X server: a PNG imported through the Import
// command and picked in the design view, Trace Image chosen from the Tools menu, the dialog
// worked with the keyboard and the mouse (threshold slider moved, delete-after-trace on, OK).
// The trace is one step that Undo's shortcut takes back byte for byte and Redo's repeats, and
// the saved project holds the traced paths. The test runs itself again under xvfb-run; skipped
// where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoStack.h"
#include "planning/BitmapTracer.h"
#include "support/DocumentSnapshot.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/trace/TraceImageDialog.h"
#include "ui/trace/Ui_TraceImageDialog.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using testsupport::DocumentSnapshot;

namespace {

const char *const kChildVariable = "KF_TRACE_XVFB_CHILD";
constexpr int kShownMs = 5000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QImage ringsImage()
{
    QImage img(160, 120, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const int dx = x - 60;
            const int dy = y - 60;
            const int r2 = dx * dx + dy * dy;
            if ((r2 < 50 * 50 && r2 > 35 * 35) || (x > 120 && x < 150 && y > 20 && y < 100))
                img.setPixel(x, y, qRgb(0, 0, 0));
            else if (x > 120 && x < 150 && y >= 100 && y < 110)
                img.setPixel(x, y, qRgb(135, 135, 135)); // only traced above the default threshold
        }
    }
    return img;
}

class MainWindowTraceXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowTraceXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(files.isValid());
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
        if (!window)
            return;
        // The undo steps hold shapes whose storage the window's document pools.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document->modified = false;
        window.reset();
        MessageBoxes::install(nullptr);
    }

    static QList<Shape *> topLevel()
    {
        QList<Shape *> out;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }

    // Per top-level shape: its kind and, for a group, the point counts of its paths.
    static QList<QPair<int, QList<int>>> structure(LaserDocument &doc)
    {
        QList<QPair<int, QList<int>>> out;
        for (Shape *s = doc.firstShape(); s; s = s->nextShape()) {
            QList<int> points;
            if (s->kind() == ShapeKind::Group) {
                for (Shape *c = static_cast<GroupShape *>(s)->firstChild(); c; c = c->nextShape())
                    points.append(c->kind() == ShapeKind::Path ? static_cast<PathShape *>(c)->vertCount() : -1);
            }
            out.append({s->kind(), points});
        }
        return out;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir files;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(MainWindowTraceXvfb, TraceImageFromTheMenuIsOneStepAndIsSaved)
{
    const QString png = files.filePath(QStringLiteral("rings.png"));
    ASSERT_TRUE(ringsImage().save(png));
    boxes.fileAnswers = {{png}};
    window->ui->actionImport->trigger();
    const QList<Shape *> imported = topLevel();
    ASSERT_EQ(imported.size(), 1);
    Shape *bitmap = imported.first();
    ASSERT_EQ(bitmap->kind(), ShapeKind::Bitmap);

    // Picked in the view with the selection tool.
    window->setSelection({});
    EditWindow *view = window->ewEdit;
    window->ui->actionSelect->trigger();
    const QPoint onBitmap = view->mapToView(bitmap->bounds().center()).toPoint();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, onBitmap);
    ASSERT_EQ(window->currentSelection().shapes, QList<Shape *>{bitmap});
    appGlobals.undoStack.clear();
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);

    // The dialog is modal: it is worked from a timer once it is up.
    bool worked = false;
    int thresholdAtOk = -1;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TraceImageDialog *>(QApplication::activeModalWidget());
        if (!dialog || worked || dialog->traceCount() == 0 || dialog->tracePending())
            return;
        worked = true;
        Ui_TraceImageDialog *form = dialog->form();
        QSlider *slider = form->hsThreshold;
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_PageUp); // 128 -> 138: the grey foot joins the bar
        EXPECT_EQ(form->sbThreshold->value(), 138);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->tracePending(); }, kShownMs));
        thresholdAtOk = dialog->traceEngine()->threshold;
        QTest::mouseClick(form->cbDeleteImageAfterTrace, Qt::LeftButton);
        EXPECT_TRUE(form->cbDeleteImageAfterTrace->isChecked());
        QTest::mouseClick(form->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    poll.start();

    // Tools > Trace Image, with the mouse.
    QMenuBar *bar = window->menuBar();
    QMenu *tools = window->ui->menuTools;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(tools->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->isVisible(); }, kShownMs));
    ASSERT_TRUE(window->ui->actionTrace_Image->isEnabled());
    QTest::mouseClick(tools, Qt::LeftButton, Qt::NoModifier, tools->actionGeometry(window->ui->actionTrace_Image).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return worked && !QApplication::activeModalWidget(); }, kShownMs));
    poll.stop();
    EXPECT_EQ(thresholdAtOk, 138);

    // One step; the bitmap made way for the group of paths, which is selected.
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Trace Bitmap")});
    const QList<Shape *> top = topLevel();
    ASSERT_EQ(top.size(), 1);
    ASSERT_EQ(top.first()->kind(), ShapeKind::Group);
    auto *group = static_cast<GroupShape *>(top.first());
    // Ring outline, ring hole, and the bar with its grey foot.
    EXPECT_EQ(group->countShapes(), 3);
    EXPECT_EQ(window->currentSelection().shapes, QList<Shape *>{group});
    const DocumentSnapshot after = DocumentSnapshot::of(*appGlobals.document);

    window->activateWindow();
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, kShownMs));
    // The window enables Undo and Redo once it hears of the change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ui->actionUndo->isEnabled(); }, kShownMs));
    ASSERT_EQ(window->ui->actionUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QTest::keySequence(view, window->ui->actionUndo->shortcut());
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ui->actionRedo->isEnabled(); }, kShownMs));
    // Redo is the form's Ctrl+Shift+Z.
    QTest::keySequence(view, window->ui->actionRedo->shortcut());
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), after);

    // Saved by the Save command under a name of its own and read back: the file holds the
    // paths, not the image.
    const QString project = files.filePath(QStringLiteral("traced.kfpj2"));
    appGlobals.document->filePath = project;
    ASSERT_TRUE(window->saveProject(false));
    QFile in(project);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    LaserDocument reopened;
    ASSERT_TRUE(reopened.loadProject(&in));
    EXPECT_EQ(structure(reopened), structure(*appGlobals.document));
    ASSERT_EQ(structure(reopened).size(), 1);
    EXPECT_EQ(structure(reopened).first().first, int(ShapeKind::Group));
}

TEST(MainWindowTraceXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowTraceXvfb.*"));
}
