// The Trace Image dialog driven through its own widgets: the brightness band keeps cutoff at
// or below threshold, sketch trace turns the cutoff off, a rectangle dragged in the preview
// limits the trace and Clear Boundary lifts the limit, the view buttons only repaint, F1 opens
// the help page, OK hands over the paths and the delete option, and a burst of changes runs
// one trace, not one per change.
#include "ui/trace/TraceImageDialog.h"

#include "core/AppGlobals.h"
#include "core/Core_Docs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "planning/BitmapTracer.h"
#include "support/ScratchPrefsFolder.h"
#include "support/UrlCatcher.h"
#include "support/XvfbRun.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/trace/PreviewWidget.h"
#include "ui/trace/Ui_TraceImageDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace {

// Upper limit for each wait, not a delay: the waits end as soon as their condition holds. Changes
// in the form only queue a trace, so a test changes a widget, lets the event loop run through
// settle(), and then reads the engine or the shown paths.
constexpr int kShownMs = 5000;
// In pixels, and also in scene units, because the preview shows the image at one unit per pixel.
constexpr int kImageSize = 200;
// Four black squares, one near each corner, and a grey one (brightness 160, above the
// default threshold) in the middle.
constexpr int kSquare = 40;
constexpr int kGrey = 160;
// Traced outlines may reach half a pixel past the pixels they enclose.
constexpr float kEdgeSlackPx = 1.0f;

// Only the values 0, 160 and 255 occur, so the number of traced paths tells which squares a
// brightness band takes in.
QImage fixtureImage()
{
    QImage img(kImageSize, kImageSize, QImage::Format_Grayscale8);
    img.fill(255);
    const auto square = [&](int x0, int y0, int value) {
        // Grayscale8 has no colour table, so setPixel takes a colour here, and three equal
        // channels come out as that grey value.
        for (int y = y0; y < y0 + kSquare; ++y)
            for (int x = x0; x < x0 + kSquare; ++x)
                img.setPixel(x, y, qRgb(value, value, value));
    };
    // The squares cover pixels 10 to 49 and 150 to 189 on each axis, the grey one 80 to 119. The
    // gaps keep the outlines separate and leave room for a boundary around a single square.
    square(10, 10, 0);
    square(150, 10, 0);
    square(10, 150, 0);
    square(150, 150, 0);
    square(80, 80, kGrey);
    return img;
}

// The shown shapes start with the bitmap itself, so paths have to be picked out by kind before
// they are counted.
QList<Shape *> tracedPaths(const TraceImageDialog &dialog)
{
    QList<Shape *> out;
    for (Shape *s : dialog.shownShapes()) {
        if (s->kind() == ShapeKind::Path)
            out.append(s);
    }
    return out;
}

// Copies the vertex positions out, so that a later comparison notices an outline changed in place
// behind the same pointer. The cast needs path shapes only, which is what tracedPaths() returns.
QList<QList<Point2>> geometry(const QList<Shape *> &paths)
{
    QList<QList<Point2>> out;
    for (Shape *s : paths) {
        auto *p = static_cast<PathShape *>(s);
        QList<Point2> pts;
        for (int i = 0; i < p->vertCount(); ++i)
            pts.append(p->vertexPos(i));
        out.append(pts);
    }
    return out;
}

class TraceImageDialogTest : public ::testing::Test
{
protected:
    // A failed assertion here makes gtest skip the test body, so the tests can use dialog and ui
    // without checking them.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(source.setImage(fixtureImage(), false, false, false));
        dialog = std::make_unique<TraceImageDialog>();
        // The source has to be set before the dialog is shown, as the first trace follows from
        // showing it.
        dialog->source = &source;
        ui = dialog->form();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), kShownMs));
        // Both conditions are needed: before the first trace is queued nothing is pending either,
        // and only the count tells that state from a finished trace.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->traceCount() > 0 && !dialog->tracePending(); }, kShownMs));
    }
    void TearDown() override { dialog.reset(); }

    // Waits for the queued trace that the last change asked for.
    void settle()
    {
        // Returns at once when nothing is pending. A timeout is reported but does not stop the
        // test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->tracePending(); }, kShownMs));
    }

    // The dialog keeps a plain pointer to source, so source is declared ahead of it and outlives
    // it. ui points into the dialog and is dead once TearDown has run.
    testsupport::ScratchPrefsFolder scratch;
    BitmapShape source;
    std::unique_ptr<TraceImageDialog> dialog;
    Ui_TraceImageDialog *ui = nullptr;
};

} // namespace

TEST_F(TraceImageDialogTest, OpensWithTheFormsDefaultsAndTheFirstTraceShown)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Trace Image"));
    EXPECT_EQ(ui->sbThreshold->value(), 128);
    EXPECT_EQ(ui->hsThreshold->value(), 128);
    EXPECT_EQ(ui->sbCutoff->value(), 0);
    EXPECT_EQ(ui->sbTurdSize->value(), 2);
    EXPECT_DOUBLE_EQ(ui->sbCornerSmooth->value(), 1.0);
    EXPECT_DOUBLE_EQ(ui->sbCurveOpt->value(), 0.2);
    EXPECT_DOUBLE_EQ(ui->sbCornerSmooth->maximum(), 1.334);
    EXPECT_EQ(ui->sbTurdSize->maximum(), 100000);
    EXPECT_FALSE(ui->cbDeleteImageAfterTrace->isChecked());
    EXPECT_EQ(ui->pwPreview->pathColor, QColor(255, 0, 255));
    EXPECT_TRUE(ui->pwPreview->allowDragRect);
    // The preview shows the image on its pixel grid, then the four black squares (the grey
    // one is above the threshold).
    ASSERT_FALSE(dialog->shownShapes().isEmpty());
    Shape *image = dialog->shownShapes().first();
    ASSERT_EQ(image->kind(), ShapeKind::Bitmap);
    // Origin (0, 0) and a size of 200 mean that scene coordinates are pixel coordinates, which the
    // boundary test relies on.
    EXPECT_EQ(image->bounds().x, 0.0f);
    EXPECT_EQ(image->bounds().y, 0.0f);
    EXPECT_FLOAT_EQ(image->bounds().width, float(kImageSize));
    EXPECT_FLOAT_EQ(image->bounds().height, float(kImageSize));
    EXPECT_EQ(tracedPaths(*dialog).size(), 4);
    // Tab order as the form gives it.
    const QList<QWidget *> order = {ui->sbTurdSize,   ui->sbCornerSmooth,       ui->sbCurveOpt,
                                    ui->pbFade,       ui->sbCutoff,             ui->hsCutoff,
                                    ui->sbThreshold,  ui->hsThreshold,          ui->cbTraceTransparency,
                                    ui->cbSketchTrace, ui->pbShowPoints,        ui->pbClearBoundary,
                                    ui->cbDeleteImageAfterTrace};
    // Qt's focus chain also holds labels, which take no focus, and the inner line edits of the
    // spin boxes. Both are stepped over, so each widget is compared with the next one the Tab key
    // would really reach.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget *next = order[i]->nextInFocusChain();
        while (next && (next->focusPolicy() == Qt::NoFocus || order[i]->isAncestorOf(next)))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << order[i]->objectName().toStdString();
    }
}

TEST_F(TraceImageDialogTest, TheBrightnessBandKeepsCutoffAtOrBelowThreshold)
{
    // The slider is named by a pointer to member, because the table is independent of the form
    // instance and is resolved against ui in the loop.
    struct Case { const char *name; int cutoff; int threshold; QSlider *Ui_TraceImageDialog::*moved; int to;
                  int cutoffAfter; int thresholdAfter; int paths; };
    // First row: the threshold drops from 200 to 60, below the cutoff of 90, so the cutoff follows
    // to 60. Second: the cutoff rises to 170 and takes the threshold of 120 with it. Third: the
    // band 150 to 170 contains the grey 160, hence one path.
    const Case cases[] = {
        // Only the grey square (160) can fall inside a band that leaves 0 out.
        {"threshold below cutoff pulls it down", 90, 200, &Ui_TraceImageDialog::hsThreshold, 60, 60, 60, 0},
        {"cutoff above threshold pushes it up", 0, 120, &Ui_TraceImageDialog::hsCutoff, 170, 170, 170, 0},
        {"inside the band nothing else moves", 150, 200, &Ui_TraceImageDialog::hsThreshold, 170, 150, 170, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set in this order, the starting values never trigger the coupling under test: before the
        // last case both stand at 170, the threshold goes up to 200 and only then the cutoff down
        // to 150.
        ui->sbThreshold->setValue(c.threshold);
        ui->sbCutoff->setValue(c.cutoff);
        settle();
        ASSERT_EQ(ui->hsCutoff->value(), c.cutoff);
        ASSERT_EQ(ui->hsThreshold->value(), c.threshold);

        QSlider *slider = ui->*c.moved;
        slider->setFocus();
        slider->setValue(c.to);
        settle();
        EXPECT_EQ(ui->sbCutoff->value(), c.cutoffAfter);
        EXPECT_EQ(ui->hsCutoff->value(), c.cutoffAfter);
        EXPECT_EQ(ui->sbThreshold->value(), c.thresholdAfter);
        EXPECT_EQ(ui->hsThreshold->value(), c.thresholdAfter);
        // The engine gets the form's values when a trace runs, so this holds only after settle().
        EXPECT_EQ(dialog->traceEngine()->cutoff, c.cutoffAfter);
        EXPECT_EQ(dialog->traceEngine()->threshold, c.thresholdAfter);
        EXPECT_EQ(tracedPaths(*dialog).size(), c.paths);
    }
}

TEST_F(TraceImageDialogTest, SketchTraceTurnsTheCutoffControlsOffAndBackOn)
{
    const QList<QWidget *> cutoff = {ui->lblCutoff, ui->sbCutoff, ui->hsCutoff};
    // The box starts unchecked, so the first click turns it on and the second turns it off again.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        QTest::mouseClick(ui->cbSketchTrace, Qt::LeftButton);
        ASSERT_EQ(ui->cbSketchTrace->isChecked(), on);
        // Checked before settle(): the controls must change with the click itself, not with the
        // trace that follows.
        for (QWidget *w : cutoff)
            EXPECT_EQ(w->isEnabled(), !on) << w->objectName().toStdString();
        settle();
        EXPECT_EQ(dialog->traceEngine()->sketchTrace, on);
    }
}

TEST_F(TraceImageDialogTest, ADraggedRectangleLimitsTheTraceAndClearBoundaryLiftsIt)
{
    PreviewWidget *preview = ui->pwPreview;
    const QTransform view = preview->viewTransform();
    // From the middle of the image to beyond its top-left corner pixel (0, 0): the top-left
    // black square and part of nothing else.
    const QPoint from = view.map(QPointF(kImageSize * 0.3, kImageSize * 0.3)).toPoint();
    const QPoint to = view.map(QPointF(-5.0, -5.0)).toPoint();
    QTest::mousePress(preview, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(preview, (from + to) / 2);
    QTest::mouseMove(preview, to);
    QTest::mouseRelease(preview, Qt::LeftButton, Qt::NoModifier, to);
    settle();
    ASSERT_TRUE(dialog->hasBoundary());
    ASSERT_TRUE(preview->hasDragRect);

    // The drag went towards smaller coordinates, so the rectangle is normalized; contains() needs
    // its corners in order.
    const QRectF dragged = QRectF(QPointF(from), QPointF(to)).normalized();
    const QList<Shape *> inside = tracedPaths(*dialog);
    ASSERT_EQ(inside.size(), 1);
    for (Shape *s : inside) {
        const Rect2 &b = s->bounds();
        const QRectF onScreen = view.mapRect(QRectF(b.x, b.y, b.width, b.height));
        EXPECT_TRUE(dragged.adjusted(-kEdgeSlackPx, -kEdgeSlackPx, kEdgeSlackPx, kEdgeSlackPx).contains(onScreen))
            << "bounds " << b.x << "," << b.y << " " << b.width << "x" << b.height;
    }

    // The button has to clear both the limit kept by the dialog and the rectangle drawn by the
    // preview; a new trace then finds all four squares again.
    QTest::mouseClick(ui->pbClearBoundary, Qt::LeftButton);
    settle();
    EXPECT_FALSE(dialog->hasBoundary());
    EXPECT_FALSE(preview->hasDragRect);
    EXPECT_EQ(tracedPaths(*dialog).size(), 4);
}

TEST_F(TraceImageDialogTest, FadeAndShowPointsOnlyRepaint)
{
    // Pointers and vertices are both recorded: equal pointers show that the paths were not
    // replaced, equal vertices that they were not altered.
    const QList<Shape *> before = tracedPaths(*dialog);
    const QList<QList<Point2>> shape = geometry(before);
    const int traces = dialog->traceCount();
    QTest::mouseClick(ui->pbFade, Qt::LeftButton);
    QTest::mouseClick(ui->pbShowPoints, Qt::LeftButton);
    // Gives a wrongly queued trace the chance to run, so that the unchanged count below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(ui->pwPreview->bitmapAlpha, 96);
    EXPECT_TRUE(ui->pwPreview->showPoints);
    EXPECT_FALSE(dialog->tracePending());
    EXPECT_EQ(dialog->traceCount(), traces);
    EXPECT_EQ(tracedPaths(*dialog), before);
    EXPECT_EQ(geometry(tracedPaths(*dialog)), shape);

    const QImage shot = testsupport::keepWidgetShot(dialog.get(), "TraceImageDialog-fade-points.png");
    EXPECT_FALSE(shot.isNull());

    // A second click undoes the fade and brings the image back to full opacity.
    QTest::mouseClick(ui->pbFade, Qt::LeftButton);
    EXPECT_EQ(ui->pwPreview->bitmapAlpha, 255);
    EXPECT_EQ(geometry(tracedPaths(*dialog)), shape);
}

TEST_F(TraceImageDialogTest, ABurstOfChangesRunsOneTrace)
{
    const int traces = dialog->traceCount();
    // Forty threshold changes and two more follow without a return to the event loop, so the
    // queued trace cannot start before settle(). The loop's last value is 139, and that is the one
    // the trace must use.
    for (int v = 100; v < 140; ++v)
        ui->hsThreshold->setValue(v);
    ui->sbTurdSize->setValue(3);
    ui->sbCurveOpt->setValue(0.4);
    settle();
    EXPECT_EQ(dialog->traceCount(), traces + 1);
    // The one trace read the form as it was last left.
    EXPECT_EQ(dialog->traceEngine()->threshold, 139);
    EXPECT_EQ(dialog->traceEngine()->turdSize, 3);
    EXPECT_FLOAT_EQ(dialog->traceEngine()->curveOpt, 0.4f);
}

TEST_F(TraceImageDialogTest, F1OpensTheTraceHelpPage)
{
    // The page address comes from this file, so it has to be written before coreDocs loads.
    ASSERT_TRUE(testsupport::writeBytes(scratch.folder() + QStringLiteral("/docs.json"),
                                        "{\"Trace\": \"https://docs.test/trace\"}"));
    coreDocs.load();
    // Has to exist before the key press, so that the address is caught here and not opened on the
    // desktop.
    testsupport::UrlCatcher catcher;
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://docs.test/trace"))});
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(TraceImageDialogTest, OkHandsOverThePathsAndStoresTheDeleteOption)
{
    struct Case { const char *name; bool deleteOn; bool ok; };
    const Case cases[] = {{"ok with delete", true, true}, {"cancel with delete", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The box starts from this preference and a click toggles it. Without the reset, the value
        // stored by the first case would leave the box ticked and the second case's click would
        // untick it.
        scratch.prefs.DeleteAfterTrace = false;
        // Each case needs a dialog of its own, because OK and Cancel both end it.
        TraceImageDialog run;
        run.source = &source;
        run.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.traceCount() > 0; }, kShownMs));
        if (c.deleteOn)
            QTest::mouseClick(run.form()->cbDeleteImageAfterTrace, Qt::LeftButton);
        QPushButton *button = run.form()->buttonBox->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(run.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(run.results.size(), c.ok ? 4 : 0);
        // The ticked box counts only together with OK; after Cancel neither the dialog's flag nor
        // the stored preference may change.
        EXPECT_EQ(run.deleteSourceAfterTrace, c.ok && c.deleteOn);
        EXPECT_EQ(scratch.prefs.DeleteAfterTrace, c.ok && c.deleteOn);
        if (c.ok) {
            // The paths move to the caller: neither the engine nor the preview may still list
            // shapes that the caller is free to delete.
            EXPECT_TRUE(run.traceEngine()->results.isEmpty());
            EXPECT_TRUE(run.shownShapes().isEmpty());
        }
        // The test now owns the paths and deletes them. Clearing the list leaves no dangling
        // pointers in the dialog when it is destroyed. After Cancel the list is empty and both
        // calls do nothing.
        qDeleteAll(run.results);
        run.results.clear();
    }
    // The stored option is what the next dialog starts with.
    scratch.prefs.DeleteAfterTrace = true;
    // Never shown: the box must already be set when the constructor returns.
    TraceImageDialog next;
    EXPECT_TRUE(next.form()->cbDeleteImageAfterTrace->isChecked());
}
