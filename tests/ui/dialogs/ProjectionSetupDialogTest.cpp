// The cylinder correction set-up on a real main window, offscreen: every show starts from the
// stored values, the switch gates every value widget, inch fields, no clicked slot while
// showing, Cancel putting the driver's values back, and "Show Valid Boundary": the strip it
// draws, one boundary however often it is pressed with the undo history left whole, and the
// window's warning when there is nothing to output.
#include "ui/dialogs/ProjectionSetupDialog.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/LaserDocument.h"
#include "document/undo/UndoStack.h"
#include "support/LoggingUndoCommand.h"
#include "support/RoundObjectScene.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/dialogs/Ui_ProjectionSetupDialog.h"
#include "ui/mainwindow/MainWindow.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace {

using testsupport::RoundObjectScene;
using Values = ProjectionSetupDialog::Values;

class ProjectionSetupDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        scene = std::make_unique<RoundObjectScene>();
        dialog = std::make_unique<ProjectionSetupDialog>(&scene->driver, window.get());
        ui = dialog->form();
    }
    void TearDown() override
    {
        dialog.reset();
        appGlobals.deviceUnits.setKind(0);
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
        appGlobals.document->modified = false;
        scene.reset();
        window.reset();
        MessageBoxes::install(nullptr);
    }

    void showWith(const Values &v)
    {
        dialog->stored = v;
        dialog->show();
    }
    // The shapes in the document other than the design.
    QList<Shape *> drawnBesides(const Shape *design) const
    {
        QList<Shape *> out;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            if (s != design)
                out.append(s);
        return out;
    }

    QList<QWidget *> valueWidgets() const
    {
        return {ui->rbUseX, ui->rbUseY, ui->pbUseX, ui->pbUseY, ui->sbDiameter, ui->sbFocus,
                ui->lblDiameter, ui->lblFocus, ui->pbShowValid, ui->rbConvex, ui->rbConcave,
                ui->pbConvex, ui->pbConcave};
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    QStringList log; // outlives the logging steps the stack holds
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<RoundObjectScene> scene;
    std::unique_ptr<ProjectionSetupDialog> dialog;
    Ui_ProjectionSetupDialog *ui = nullptr;
};

// Each show puts the stored values in the widgets, whatever the last show left there; any
// axis but 0 is "along y"; with the correction off every value widget is disabled.
TEST_F(ProjectionSetupDialogTest, EveryShowStartsFromTheStoredValues)
{
    struct Case { const char *name; Values stored; bool alongX; };
    const Case cases[] = {
        {"on, x, convex", {true, 0, 60.0f, 90.0f, true}, true},
        {"on, axis 2, concave", {true, 2, 33.3f, 250.0f, false}, false},
        {"off, y", {false, 1, 1000.0f, 1.0f, true}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        showWith(c.stored);
        EXPECT_EQ(ui->cbEnable->isChecked(), c.stored.Enabled);
        EXPECT_EQ(ui->rbUseX->isChecked(), c.alongX);
        EXPECT_EQ(ui->rbUseY->isChecked(), !c.alongX);
        EXPECT_EQ(ui->rbConvex->isChecked(), c.stored.Convex);
        EXPECT_EQ(ui->rbConcave->isChecked(), !c.stored.Convex);
        EXPECT_DOUBLE_EQ(ui->sbDiameter->value(), std::round(c.stored.Diameter * 10.0) / 10.0);
        EXPECT_DOUBLE_EQ(ui->sbFocus->value(), std::round(c.stored.Focus * 10.0) / 10.0);
        for (QWidget *w : valueWidgets())
            EXPECT_EQ(w->isEnabled(), c.stored.Enabled) << w->objectName().toStdString();
        EXPECT_TRUE(ui->cbEnable->isEnabled());
        EXPECT_TRUE(ui->buttonBox->isEnabled());
        // Edits that are not accepted do not survive into the next show.
        ui->cbEnable->setChecked(!c.stored.Enabled);
        ui->rbUseX->click();
        ui->sbDiameter->setValue(500.0);
        dialog->hide();
    }
    EXPECT_EQ(ui->lblFocus->text(), QStringLiteral("Mirror Distance (millimeters)"));
    EXPECT_EQ(ui->lblDiameter->text(), QStringLiteral("Object Diameter (millimeters)"));
}

// Showing sets the radio buttons with their signals blocked: none of the eight clicked slots
// runs, and the switch's handler does not either (the working copy stays the stored one).
TEST_F(ProjectionSetupDialogTest, ShowingFiresNoClickedSlot)
{
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             ui->rbUseX, ui->rbUseY, ui->pbUseX, ui->pbUseY, ui->rbConvex, ui->rbConcave,
             ui->pbConvex, ui->pbConcave})
        spies.append(std::make_shared<QSignalSpy>(b, &QAbstractButton::clicked));
    QSignalSpy toggled(ui->rbUseY, &QAbstractButton::toggled);
    QSignalSpy switched(ui->cbEnable, &QCheckBox::stateChanged);
    showWith({false, 1, 60.0f, 90.0f, false});
    dialog->hide();
    showWith({true, 0, 60.0f, 90.0f, true});
    int clicked = 0;
    for (const auto &spy : spies)
        clicked += int(spy->count());
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_EQ(switched.count(), 0);
    // A real click still chooses.
    ui->pbUseY->click();
    EXPECT_EQ(dialog->values.Axis, 1);
    EXPECT_TRUE(ui->rbUseY->isChecked());
}

// In inches the lengths show in inches to three decimals over 1 to 1000 mm, and what is
// accepted is millimetres again.
TEST_F(ProjectionSetupDialogTest, InchFieldsShowInchesAndAcceptMillimetres)
{
    appGlobals.deviceUnits.setKind(2);
    ProjectionSetupDialog inchDialog(&scene->driver, window.get());
    Ui_ProjectionSetupDialog *f = inchDialog.form();
    inchDialog.stored = {true, 0, 25.4f, 254.0f, true};
    inchDialog.show();
    EXPECT_EQ(f->lblDiameter->text(), QStringLiteral("Object Diameter (inches)"));
    for (QDoubleSpinBox *box : {f->sbDiameter, f->sbFocus}) {
        EXPECT_EQ(box->decimals(), 3);
        EXPECT_NEAR(box->minimum(), 0.039, 1e-9);
        EXPECT_NEAR(box->maximum(), 39.370, 1e-9);
    }
    EXPECT_EQ(f->sbDiameter->text(), QStringLiteral("1.000"));
    EXPECT_EQ(f->sbFocus->text(), QStringLiteral("10.000"));
    f->sbDiameter->setValue(2.0);
    f->rbConcave->click();
    inchDialog.accept();
    EXPECT_EQ(inchDialog.result(), QDialog::Accepted);
    EXPECT_NEAR(inchDialog.values.Diameter, 50.8f, 1e-3f);
    EXPECT_NEAR(inchDialog.values.Focus, 254.0f, 1e-2f);
    EXPECT_FALSE(inchDialog.values.Convex);
    EXPECT_TRUE(scene->driver.calls.isEmpty()) << "the opener, not the dialog, stores accepted values";
}

// The boundary drawn is the strip of the shown values, as CylinderWarp computes it.
TEST_F(ProjectionSetupDialogTest, ShowValidBoundaryDrawsTheStripOfTheShownValues)
{
    Shape *design = RoundObjectScene::addWideDesign();
    showWith({true, 0, 50.0f, 100.0f, true});
    ui->sbDiameter->setValue(40.0);
    ui->rbConcave->click();
    ui->pbShowValid->click();

    EXPECT_FLOAT_EQ(scene->driver.cylinder.diameter, 40.0f);
    EXPECT_FALSE(scene->driver.cylinder.convex);
    const QList<Shape *> drawn = drawnBesides(design);
    ASSERT_EQ(drawn.size(), 1);
    const Rect2 want = scene->expectedBoundary({design});
    const Rect2 got = drawn[0]->bounds();
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
    EXPECT_LT(want.width, 100.0f) << "the design must be wider than the strip";
    EXPECT_EQ(window->currentSelection().shapes, drawn);
    EXPECT_EQ(appGlobals.undoStack.undoText(), QStringLiteral("Show Valid Correction Area"));
}

// Pressed twice: one rectangle and one step. The first goes back through the stack, so Undo
// then takes out the second and the next Undo reaches the step recorded before the dialog;
// nothing is undone twice (ASan would see a freed step).
TEST_F(ProjectionSetupDialogTest, SecondBoundaryLeavesTheUndoHistoryWhole)
{
    Shape *design = RoundObjectScene::addWideDesign();
    appGlobals.undoStack.push(new testsupport::LoggingUndoCommand(QStringLiteral("Before"), &log));
    showWith({true, 0, 50.0f, 100.0f, true});
    ui->pbShowValid->click();
    ui->sbDiameter->setValue(60.0);
    ui->pbShowValid->click();

    ASSERT_EQ(drawnBesides(design).size(), 1);
    EXPECT_EQ(appGlobals.undoStack.undoNames(),
              (QStringList{QStringLiteral("Show Valid Correction Area"), QStringLiteral("Before")}));
    EXPECT_FALSE(appGlobals.undoStack.canRedo());
    const Rect2 want = scene->expectedBoundary({design});
    EXPECT_NEAR(drawnBesides(design)[0]->bounds().width, want.width, 1e-3f);
    dialog->accept();

    appGlobals.undoStack.undo();
    EXPECT_TRUE(drawnBesides(design).isEmpty());
    EXPECT_EQ(appGlobals.document->firstShape(), design);
    appGlobals.undoStack.undo();
    EXPECT_EQ(log, QStringList{QStringLiteral("undo Before")});
    EXPECT_TRUE(drawnBesides(design).isEmpty());
    appGlobals.undoStack.redo();
    appGlobals.undoStack.redo();
    EXPECT_EQ(drawnBesides(design).size(), 1);
}

// A step recorded above the first boundary keeps it: the second is drawn beside it.
TEST_F(ProjectionSetupDialogTest, BoundaryUnderAnotherStepIsLeftAsItIs)
{
    Shape *design = RoundObjectScene::addWideDesign();
    showWith({true, 0, 50.0f, 100.0f, true});
    ui->pbShowValid->click();
    appGlobals.undoStack.push(new testsupport::LoggingUndoCommand(QStringLiteral("Between"), &log));
    ui->pbShowValid->click();
    EXPECT_EQ(drawnBesides(design).size(), 2);
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 3);
    EXPECT_TRUE(log.isEmpty());
}

// Cancel puts the values the dialog opened with back into the driver; the boundary stays
// and is an ordinary step.
TEST_F(ProjectionSetupDialogTest, CancelRestoresTheDriverAndKeepsTheBoundary)
{
    Shape *design = RoundObjectScene::addWideDesign();
    const Values opened{true, 0, 50.0f, 100.0f, true};
    scene->driver.cylinder = {opened.Enabled, opened.Axis, opened.Diameter, opened.Focus, opened.Convex};
    showWith(opened);
    ui->sbFocus->setValue(200.0);
    ui->rbUseY->click();
    ui->pbShowValid->click();
    EXPECT_FLOAT_EQ(scene->driver.cylinder.focus, 200.0f);
    EXPECT_EQ(scene->driver.cylinder.axis, 1);
    ASSERT_EQ(drawnBesides(design).size(), 1);

    dialog->reject();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(scene->driver.cylinder.enabled);
    EXPECT_EQ(scene->driver.cylinder.axis, 0);
    EXPECT_FLOAT_EQ(scene->driver.cylinder.diameter, 50.0f);
    EXPECT_FLOAT_EQ(scene->driver.cylinder.focus, 100.0f);
    EXPECT_TRUE(scene->driver.cylinder.convex);
    EXPECT_EQ(drawnBesides(design).size(), 1);
    appGlobals.undoStack.undo();
    EXPECT_TRUE(drawnBesides(design).isEmpty());
}

// Nothing to output: the window's own warning, and neither the driver nor the design changes.
TEST_F(ProjectionSetupDialogTest, NothingToOutputGivesTheWindowsWarningOnly)
{
    showWith({true, 0, 50.0f, 100.0f, true});
    ui->sbDiameter->setValue(70.0);
    ui->pbShowValid->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("No Layers set to Output"));
    EXPECT_TRUE(scene->driver.calls.isEmpty());
    EXPECT_EQ(appGlobals.document->firstShape(), nullptr);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

// With the correction switched off in the dialog nothing is drawn, though the driver now
// holds the shown values.
TEST_F(ProjectionSetupDialogTest, BoundaryNeedsTheCorrectionOn)
{
    Shape *design = RoundObjectScene::addWideDesign();
    showWith({true, 0, 50.0f, 100.0f, true});
    ui->cbEnable->setChecked(false);
    EXPECT_FALSE(ui->pbShowValid->isEnabled());
    dialog->collect_values();
    dialog->push_values();
    EXPECT_FALSE(scene->driver.cylinder.enabled);
    ui->cbEnable->setChecked(true);
    ui->cbEnable->setChecked(false);
    // The button is disabled; its slot run directly still draws nothing.
    QMetaObject::invokeMethod(dialog.get(), "on_pbShowValid_clicked");
    EXPECT_TRUE(drawnBesides(design).isEmpty());
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

} // namespace
