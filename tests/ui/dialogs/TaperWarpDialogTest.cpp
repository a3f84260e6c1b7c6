// The taper warp on a real main window, offscreen: the correction read-out, the trapezoid of
// every orientation and mirror, a change of orientation warping the sources again, Cancel and
// OK through the window's command, and the remembered values in inches.
#include "ui/dialogs/TaperWarpDialog.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/ModalScript.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/TaperScene.h"
#include "ui/dialogs/Ui_TaperWarpDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <memory>

namespace {

using testsupport::addPath;
using testsupport::documentVertices;
using testsupport::expectedTaper;

// Absolute tolerance in document units. The coordinates in these tests stay in the low hundreds,
// where a float step is about 1.5e-5, so it absorbs a few rounding steps and nothing visible.
constexpr float kVertexTol = 1e-4f;

// The dialog, the selection, the undo stack and the preferences are reached through globals and a
// static, so each test starts from known values and has to put them back for the next one.
class TaperWarpDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT returns from SetUp at once, so no main window is built without valid
        // scratch folders.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        // `remembered` is static and outlives every dialog. Without this reset a test would open
        // with the lengths and orientation of the one before it.
        TaperWarpDialog::remembered = {};
        appGlobals.displayUnits.setKind(0);
    }
    void TearDown() override
    {
        appGlobals.displayUnits.setKind(0);
        appGlobals.prefs->ViewMirrorX = false;
        appGlobals.prefs->ViewMirrorY = false;
        // Selection and undo stack are emptied before the shapes are deleted, so neither is left
        // referring to freed shapes.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        // Each shape is taken out of the document before its delete. The loop asks for the first
        // shape again on every pass, so a shape deleted while still listed would be read after it
        // was freed.
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
        appGlobals.document->modified = false;
        window.reset();
        TaperWarpDialog::remembered = {};
    }

    // A dialog on the selection, shown; `cancel` takes its warp back as the window does.
    std::unique_ptr<TaperWarpDialog> open(const QList<Shape *> &selection)
    {
        // The sources must be selected and handed over before show(), because the first warp is
        // made there. The caller owns the dialog although the window is its parent, so it has to
        // be destroyed before TearDown drops the window.
        appGlobals.selection->setShapes(selection);
        auto dialog = std::make_unique<TaperWarpDialog>(window.get());
        dialog->setShapes(selection);
        dialog->show();
        return dialog;
    }
    static void cancel(TaperWarpDialog &dialog)
    {
        // Undo comes before delete, since the group is what brings the sources back. Clearing the
        // pointer makes a second call do nothing.
        if (dialog.warp) {
            dialog.warp->undo();
            delete dialog.warp;
            dialog.warp = nullptr;
        }
    }
    // A spin box signals only when its value really changes, so setting lengths it already holds
    // triggers no new warp.
    static void setLengths(TaperWarpDialog &dialog, double top, double bottom, double length)
    {
        dialog.form()->sbTopDiam->setValue(top);
        dialog.form()->sbBotDiam->setValue(bottom);
        dialog.form()->sbLength->setValue(length);
    }
    // While a warp stands this gives the warped shapes, not the sources passed to open().
    QList<Shape *> selected() const { return window->currentSelection().shapes; }
    int topLevelCount() const
    {
        int n = 0;
        // Follows the sibling links only, so shapes inside a group would not be counted.
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the scratch folders outlive the window.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

// The read-out: T = B leaves the shapes as they are and shows 100; a 150 mm tall design on a
// 150 mm object gets the full T / B, in the locale's own decimal sign.
TEST_F(TaperWarpDialogTest, CorrectionReadOutFollowsTheRatio)
{
    PathShape *source = addPath(fixtures::rect(10, 20, 60, 150));
    // Taken before the dialog opens, because afterwards the selection holds warped copies.
    const QList<Point2> before = documentVertices(source);
    auto dialog = open({source});
    Ui_TaperWarpDialog *f = dialog->form();
    setLengths(*dialog, 100.0, 100.0, 150.0);
    EXPECT_EQ(f->lblCorrection->text(), QStringLiteral("Correction: 100"));
    ASSERT_EQ(selected().size(), 1);
    const QList<Point2> same = documentVertices(selected()[0]);
    ASSERT_EQ(same.size(), before.size());
    for (int i = 0; i < same.size(); ++i) {
        EXPECT_NEAR(same[i].x, before[i].x, kVertexTol) << i;
        EXPECT_NEAR(same[i].y, before[i].y, kVertexTol) << i;
    }

    struct Case { QLocale::Language language; const char *text; };
    const Case cases[] = {
        {QLocale::English, "Correction: 111.111"},
        {QLocale::German, "Correction: 111,111"},
    };
    // A default-constructed QLocale copies the current default. That default is process-wide, so
    // it is put back after the loop; the EXPECTs inside do not return early, so the restore is
    // reached even when a case fails.
    const QLocale saved;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QLocale::setDefault(QLocale(c.language));
        // 100 / 90 = 1.11111, shown as 111.111. The design's height of 150 equals the length, so
        // nothing scales the ratio down.
        setLengths(*dialog, 100.0, 90.0, 150.0);
        f->cbOrientation->setCurrentIndex(TaperWarpDialog::Top);
        // In the German pass the lengths and the orientation are already set and no signal comes,
        // so the label is written in the new locale only by this direct call.
        dialog->applyWarp();
        EXPECT_EQ(f->lblCorrection->text(), QString::fromUtf8(c.text));
    }
    QLocale::setDefault(saved);
    cancel(*dialog);
}

// The form says "Correction:  0 %" until the first show writes the value.
TEST_F(TaperWarpDialogTest, PlaceholderStandsUntilTheFirstShow)
{
    PathShape *source = addPath(fixtures::rect(0, 0, 40, 40));
    // open() is not used here because it shows the dialog, and the label has to be read before
    // that.
    appGlobals.selection->setShapes({source});
    TaperWarpDialog dialog(window.get());
    dialog.setShapes({source});
    EXPECT_EQ(dialog.form()->lblCorrection->text(), QStringLiteral("Correction:  0 %"));
    EXPECT_EQ(dialog.warp, nullptr);
    dialog.show();
    // These 12 characters also begin the placeholder, so the inequality below is what proves that
    // the text was replaced.
    EXPECT_EQ(dialog.form()->lblCorrection->text().left(12), QStringLiteral("Correction: "));
    EXPECT_NE(dialog.form()->lblCorrection->text(), QStringLiteral("Correction:  0 %"));
    cancel(dialog);
}

// Every orientation with each mirror setting moves the corners of the design's bounds onto the
// trapezoid the rule gives; the rectangle's own vertices are those corners.
TEST_F(TaperWarpDialogTest, CornersOfEveryOrientationAndMirror)
{
    const Rect2 bounds(10, 20, 60, 40);
    const float top = 100.0f, bottom = 80.0f, length = 50.0f;
    PathShape *source = addPath(fixtures::rect(bounds.x, bounds.y, bounds.width, bounds.height));
    const QList<Point2> sourceVerts = documentVertices(source);
    for (int orientation = 0; orientation < 3; ++orientation) {
        for (bool mirrorX : {false, true}) {
            for (bool mirrorY : {false, true}) {
                SCOPED_TRACE(testing::Message() << "orientation " << orientation << " mirrorX "
                                                << mirrorX << " mirrorY " << mirrorY);
                appGlobals.prefs->ViewMirrorX = mirrorX;
                appGlobals.prefs->ViewMirrorY = mirrorY;
                // Set before the dialog is built, so that its very first warp already uses this
                // orientation and these lengths.
                TaperWarpDialog::remembered = {orientation, top, bottom, length, false};
                auto dialog = open({source});
                const auto want = expectedTaper(bounds, orientation, top, bottom, length, mirrorX, mirrorY);
                ASSERT_EQ(selected().size(), 1);
                const QList<Point2> got = documentVertices(selected()[0]);
                ASSERT_EQ(got.size(), sourceVerts.size());
                for (int i = 0; i < got.size(); ++i) {
                    const Point2 s = sourceVerts[i];
                    // Numbers the corners 0 to 3, x first: (10,20) is 0, (10,60) is 1, (70,20) is
                    // 2 and (70,60) is 3. The order has to match expectedTaper's. Exact comparison
                    // works because these whole numbers have no rounding in a float.
                    const int corner = (s.x == bounds.x ? 0 : 2) + (s.y == bounds.y ? 0 : 1);
                    EXPECT_NEAR(got[i].x, want[size_t(corner)].x, kVertexTol) << "vertex " << i;
                    EXPECT_NEAR(got[i].y, want[size_t(corner)].y, kVertexTol) << "vertex " << i;
                }
                // Puts the plain rectangle back, so each of the 12 combinations starts from it and
                // not from the previous trapezoid.
                cancel(*dialog);
                EXPECT_EQ(appGlobals.document->firstShape(), source);
            }
        }
    }
}

// A new orientation warps the sources again: what the second choice shows equals a warp made
// with it from the start, and the design holds only that warp.
TEST_F(TaperWarpDialogTest, ChangingOrientationWarpsFromTheSources)
{
    PathShape *a = addPath(fixtures::rect(10, 10, 50, 30));
    PathShape *b = addPath(fixtures::polyline({{20, 50}, {45, 80}, {70, 55}}, false));
    TaperWarpDialog::remembered = {TaperWarpDialog::Top, 120.0f, 80.0f, 60.0f, false};
    auto dialog = open({a, b});
    const QList<Point2> asTop = documentVertices(selected()[0]);
    dialog->form()->cbOrientation->setCurrentIndex(TaperWarpDialog::Right);
    ASSERT_EQ(selected().size(), 2);
    // Two, not four: the first warp's shapes must be gone when the second one is in.
    EXPECT_EQ(topLevelCount(), 2);
    QList<QList<Point2>> changed;
    for (Shape *s : selected())
        changed.append(documentVertices(s));
    EXPECT_NE(changed[0], asTop);
    cancel(*dialog);
    // The first dialog is gone before the second opens; only `remembered` carries the new
    // orientation over.
    dialog.reset();

    EXPECT_EQ(TaperWarpDialog::remembered.orientation, TaperWarpDialog::Right);
    auto fresh = open({a, b});
    ASSERT_EQ(selected().size(), 2);
    // Compared without a tolerance: the same sources and values go through the same arithmetic. A
    // warp applied on top of the Top warp would end elsewhere.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(documentVertices(selected()[i]), changed[i]) << "shape " << i;
    cancel(*fresh);
}

// Through the window's command: Cancel leaves the document as it was; OK leaves one
// "Warp shapes" step whose Undo gives it back.
TEST_F(TaperWarpDialogTest, CancelLeavesTheDocumentAndOkLeavesOneStep)
{
    PathShape *a = addPath(fixtures::rect(10, 10, 50, 30));
    PathShape *b = addPath(fixtures::rect(70, 10, 20, 60));
    appGlobals.selection->setShapes({a, b});
    const testsupport::DocumentSnapshot before = testsupport::DocumentSnapshot::of(*appGlobals.document);

    // Cancel has to come first. OK leaves a step on the undo stack, and the canUndo() check would
    // then fail.
    for (QDialogButtonBox::StandardButton button : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
        SCOPED_TRACE(button == QDialogButtonBox::Ok ? "OK" : "Cancel");
        // The script is set up before the command runs, because its steps act on the dialog while
        // the command has it open.
        testsupport::ModalScript script;
        bool sawWarp = false;
        script.then("the taper warp dialog",
                    [](QWidget *w) { return qobject_cast<TaperWarpDialog *>(w) != nullptr; },
                    [&](QWidget *w) {
                        auto *d = static_cast<TaperWarpDialog *>(w);
                        d->form()->sbTopDiam->setValue(130.0);
                        // Recorded before the click, which ends the dialog. The flag also stays
                        // false if the step never ran.
                        sawWarp = d->warp != nullptr && topLevelCount() == 2
                                  && !selected().contains(a) && !selected().contains(b);
                        d->form()->buttonBox->button(button)->click();
                    });
        window->on_actionTaper_Warp_triggered();
        ASSERT_TRUE(script.waitUntilFinished(5000)) << script.waitingFor().toStdString();
        EXPECT_TRUE(sawWarp);
        if (button == QDialogButtonBox::Cancel) {
            EXPECT_EQ(testsupport::DocumentSnapshot::of(*appGlobals.document), before);
            EXPECT_FALSE(appGlobals.undoStack.canUndo());
            EXPECT_EQ(selected(), (QList<Shape *>{a, b}));
            continue;
        }
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Warp shapes")});
        EXPECT_FALSE(testsupport::DocumentSnapshot::of(*appGlobals.document) == before);
        appGlobals.undoStack.undo();
        EXPECT_EQ(testsupport::DocumentSnapshot::of(*appGlobals.document), before);
        EXPECT_EQ(selected(), (QList<Shape *>{a, b}));
        appGlobals.undoStack.redo();
        EXPECT_EQ(topLevelCount(), 2);
    }
}

// In inches: sixteenth steps and unit labels, 4, 3.75 and 6 at the first opening, and later
// the values last used, converted from the millimetres kept.
TEST_F(TaperWarpDialogTest, InchesShowFirstDefaultsThenTheLastValues)
{
    // The unit is chosen before the dialog is built, and the fields are expected to follow it from
    // the start.
    appGlobals.displayUnits.setKind(2);
    PathShape *source = addPath(fixtures::rect(0, 0, 40, 80));
    {
        auto dialog = open({source});
        Ui_TaperWarpDialog *f = dialog->form();
        EXPECT_DOUBLE_EQ(f->sbTopDiam->value(), 4.0);
        EXPECT_DOUBLE_EQ(f->sbBotDiam->value(), 3.75);
        EXPECT_DOUBLE_EQ(f->sbLength->value(), 6.0);
        for (QDoubleSpinBox *box : {f->sbTopDiam, f->sbBotDiam, f->sbLength}) {
            EXPECT_EQ(box->decimals(), 4);
            EXPECT_DOUBLE_EQ(box->singleStep(), 0.0625);
            // The smallest value is above zero, so the bottom diameter, the divisor in T / B,
            // cannot be zero.
            EXPECT_DOUBLE_EQ(box->minimum(), 0.0625);
        }
        EXPECT_DOUBLE_EQ(f->sbTopDiam->maximum(), 20.0);
        EXPECT_DOUBLE_EQ(f->sbLength->maximum(), 40.0);
        EXPECT_EQ(f->lblTopUnit->text(), QStringLiteral("inches"));
        EXPECT_EQ(f->lblLengthUnit->text(), QStringLiteral("inches"));
        // Opening alone already stores the values, in millimetres: 4 x 25.4 = 101.6.
        EXPECT_NEAR(TaperWarpDialog::remembered.top, 101.6f, 1e-3f);
        setLengths(*dialog, 5.0, 4.5, 8.0);
        // Takes back the warp but not the stored lengths, which the checks below rely on: 8 x 25.4
        // = 203.2.
        cancel(*dialog);
    }
    EXPECT_TRUE(TaperWarpDialog::remembered.usedBefore);
    EXPECT_NEAR(TaperWarpDialog::remembered.length, 203.2f, 1e-3f);
    {
        auto dialog = open({source});
        // The values went to millimetres as floats and back, hence a tolerance instead of an exact
        // match.
        EXPECT_NEAR(dialog->form()->sbTopDiam->value(), 5.0, 1e-4);
        EXPECT_NEAR(dialog->form()->sbBotDiam->value(), 4.5, 1e-4);
        EXPECT_NEAR(dialog->form()->sbLength->value(), 8.0, 1e-4);
        cancel(*dialog);
    }
    appGlobals.displayUnits.setKind(0);
    auto dialog = open({source});
    // 5 inches are 127 mm. The wider tolerance matches a field with two decimals.
    EXPECT_NEAR(dialog->form()->sbTopDiam->value(), 127.0, 1e-2);
    // Millimetres have their own round limit; 20 inches converted would be 508.
    EXPECT_DOUBLE_EQ(dialog->form()->sbTopDiam->maximum(), 500.0);
    EXPECT_EQ(dialog->form()->sbTopDiam->decimals(), 2);
    EXPECT_EQ(dialog->form()->lblTopUnit->text(), QStringLiteral("mm"));
    cancel(*dialog);
}

} // namespace
