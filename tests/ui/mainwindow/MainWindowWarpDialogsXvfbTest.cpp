// The two dialogs for round and tapered objects opened from their Laser Tools entries in a
// shown main window: the Cylinder Correction Setup on a galvo driver with the correction, in
// inches, showing the valid boundary and accepted (millimetres stored, rotary and print-and-cut
// switched off); the Taper Warp on a clicked selection, edited by keys and accepted as one
// undo step that Ctrl+Z takes back. Screenshots of both dialogs under screenshots/. The test
// runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/ModalScript.h"
#include "support/RoundObjectScene.h"
#include "support/ShownMainWindow.h"
#include "support/TaperScene.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/ProjectionSetupDialog.h"
#include "ui/dialogs/TaperWarpDialog.h"
#include "ui/dialogs/Ui_ProjectionSetupDialog.h"
#include "ui/dialogs/Ui_TaperWarpDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

const char *const kChildVariable = "KF_WARP_DIALOGS_XVFB_CHILD";
const Point2 kSceneCentre{55.0f, 55.0f};
constexpr float kSceneMm = 130.0f;
const Point2 kEmptySpot{100.0f, 100.0f};
constexpr int kScriptMs = 10000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Replaces a spin box's text by typing, as a user does, and leaves the field.
void typeInto(QDoubleSpinBox *box, const QString &text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

class MainWindowWarpDialogsXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowWarpDialogsXvfbRun)";
        showWindow();
        TaperWarpDialog::remembered = {};
    }
    void TearDown() override
    {
        appGlobals.deviceUnits.setKind(0);
        TaperWarpDialog::remembered = {};
        ShownMainWindow::TearDown();
    }
};

TEST_F(MainWindowWarpDialogsXvfb, CylinderCorrectionSetupFromLaserTools)
{
    testsupport::RoundObjectScene scene;
    scene.driver.cylinder = {false, 0, 50.0f, 100.0f, true};
    scene.driver.rotaryEnabled = true;
    appGlobals.deviceUnits.setKind(2);
    // A galvo device shows the entry.
    window->ui->actionCylinderProject->setVisible(true);
    window->ui->actionAlign_Output_to_Targets->setChecked(true);
    Shape *design = testsupport::RoundObjectScene::addWideDesign();
    clicks->showScene(kSceneCentre, kSceneMm);

    testsupport::ModalScript script;
    QString title;
    bool startedOff = false;
    script.then("the cylinder correction set-up",
                [](QWidget *w) { return qobject_cast<ProjectionSetupDialog *>(w) != nullptr; },
                [&](QWidget *w) {
                    auto *dialog = static_cast<ProjectionSetupDialog *>(w);
                    Ui_ProjectionSetupDialog *f = dialog->form();
                    dialog->activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, kShownMs));
                    title = dialog->windowTitle();
                    startedOff = !f->pbShowValid->isEnabled();
                    QTest::mouseClick(f->cbEnable, Qt::LeftButton, Qt::NoModifier,
                                      QPoint(8, f->cbEnable->height() / 2));
                    typeInto(f->sbDiameter, QStringLiteral("1.5"));
                    QTest::mouseClick(f->pbShowValid, Qt::LeftButton);
                    QTest::qWait(50);
                    const QImage shot = testsupport::keepWidgetShot(dialog, "cylinder_correction_setup.png");
                    EXPECT_FALSE(shot.isNull());
                    QTest::mouseClick(f->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
                });
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuLaser_Tools,
                                         window->ui->actionCylinderProject);
    ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();

    EXPECT_EQ(title, QStringLiteral("Cylinder Correction Setup"));
    EXPECT_TRUE(startedOff);
    EXPECT_TRUE(scene.driver.cylinder.enabled);
    EXPECT_NEAR(scene.driver.cylinder.diameter, 38.1f, 1e-3f);
    // Shown to three inch decimals, 100 mm comes back as 3.937 in.
    EXPECT_NEAR(scene.driver.cylinder.focus, 100.0f, 1e-3f);
    EXPECT_FALSE(scene.driver.rotaryEnabled);
    EXPECT_TRUE(scene.driver.calls.contains(QStringLiteral("SetRotaryEnabled")));
    EXPECT_EQ(scene.driver.calls.last(), QStringLiteral("SetRotaryEnabled"));
    EXPECT_FALSE(window->ui->actionAlign_Output_to_Targets->isChecked());
    EXPECT_FALSE(window->ui->actionAlign_Output_to_Targets_no_scaling->isChecked());
    // The boundary of the accepted values stays in the design as one step.
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Show Valid Correction Area")});
    int drawn = 0;
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
        drawn += s != design ? 1 : 0;
    EXPECT_EQ(drawn, 1);
    const Rect2 want = scene.expectedBoundary({design});
    EXPECT_NEAR(selected().value(0) ? selected()[0]->bounds().width : 0.0f, want.width, 1e-3f);
}

TEST_F(MainWindowWarpDialogsXvfb, TaperWarpFromLaserTools)
{
    PathShape *a = testsupport::addPath(fixtures::rect(20, 30, 40, 50));
    PathShape *b = testsupport::addPath(fixtures::rect(70, 30, 20, 50));
    clicks->showScene(kSceneCentre, kSceneMm);
    clicks->select({a, b}, kEmptySpot);
    ASSERT_EQ(selected(), (QList<Shape *>{a, b}));
    appGlobals.undoStack.clear();
    const testsupport::DocumentSnapshot before = testsupport::DocumentSnapshot::of(*appGlobals.document);

    testsupport::ModalScript script;
    QString title, correction;
    script.then("the taper warp dialog",
                [](QWidget *w) { return qobject_cast<TaperWarpDialog *>(w) != nullptr; },
                [&](QWidget *w) {
                    auto *dialog = static_cast<TaperWarpDialog *>(w);
                    Ui_TaperWarpDialog *f = dialog->form();
                    dialog->activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, kShownMs));
                    title = dialog->windowTitle();
                    typeInto(f->sbTopDiam, QStringLiteral("120"));
                    typeInto(f->sbLength, QStringLiteral("50"));
                    correction = f->lblCorrection->text();
                    QTest::qWait(50);
                    const QImage shot = testsupport::keepWidgetShot(dialog, "taper_warp.png");
                    EXPECT_FALSE(shot.isNull());
                    testsupport::keepWidgetShot(window.get(), "taper_warp_window.png");
                    QTest::mouseClick(f->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
                });
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuLaser_Tools,
                                         window->ui->actionTaper_Warp);
    ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();

    EXPECT_EQ(title, QStringLiteral("Taper Warp"));
    // 50 mm tall on a 50 mm object: the full 120 / 90.
    EXPECT_EQ(correction, QStringLiteral("Correction: 133.333"));
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Warp shapes")});
    ASSERT_EQ(selected().size(), 2);
    EXPECT_FALSE(selected().contains(a));
    // The top edge (y = 30) widened to 4 / 3 of the 70 mm width, about the middle x = 55.
    const Rect2 warped = selected()[0]->bounds();
    EXPECT_NEAR(warped.x, 55.0f - 70.0f * 2.0f / 3.0f, 1e-3f);
    keyOnView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(testsupport::DocumentSnapshot::of(*appGlobals.document), before) << "Ctrl+Z";
}

TEST(MainWindowWarpDialogsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowWarpDialogsXvfb.*"));
}

} // namespace
