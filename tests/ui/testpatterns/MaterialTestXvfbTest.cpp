// The material test opened from Laser Tools > "Material Test" in the real main window on a
// real X server, on the GRBL driver and on a galvo driver: what it offers and the default
// test it draws (screenshots kept under screenshots/). The test runs itself again under
// xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/testpatterns/MaterialTest.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/GroupShape.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/Connection_None.h"
#include "support/FakeProtocol.h"
#include "support/MaterialTestBed.h"
#include "support/RecordingConnection.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/testpatterns/Ui_MaterialTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Works as a pair of tests in one program: the run test starts the program again under a virtual X
// server with this variable set, and only that child does the real checks. The child opens the
// dialog through the menu action, first with a GRBL device and then with a galvo device in the
// same window. As the dialog is modal, a timer queued before the action is triggered does the
// inspection and closes it.
const char *const kChildVariable = "KF_MATERIAL_TEST_XVFB_CHILD";

// Only the variable's presence counts, not its value.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Supports pulse width and frequency on top of the galvo flag, which is why the galvo half of the
// test expects parameter ids 4 and 5.
class PulseGalvo : public testsupport::FakeProtocol
{
public:
    PulseGalvo() { galvo = true; }
    bool SupportsPulseWidth() override { return true; }
    bool PulseWidthIsFractional() override { return true; }
    bool SupportsFrequency() override { return true; }
};

Protocol *makeGalvo()
{
    return new PulseGalvo;
}

// Built during static initialisation, before any test runs. The galvo device defined in the test
// carries the same name and connection kind, so change them together.
const ProtocolDescriptor galvoType(QStringLiteral("Material Test Galvo"), QString(), ConnectionKindId::None, makeGalvo);

// Both arguments are ignored, so the GRBL device gets this link too although it is declared
// Serial, and no port is touched. With opens set to false the link does not come up.
class FakeLinkWindow : public MainWindow
{
protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        auto link = std::make_unique<testsupport::RecordingOpenClose<Connection_None>>();
        link->opens = false;
        return link;
    }
};

// Triggers the menu entry and runs `inspect` on the dialog once it is shown, then closes it.
void openFromMenu(MainWindow &window, const std::function<void(MaterialTest &)> &inspect)
{
    bool seen = false;
    // Must be queued before trigger(), which blocks while the dialog is up; the timer then fires
    // inside the dialog's own event loop. Capturing locals by reference works because trigger()
    // returns only after that.
    QTimer::singleShot(0, &window, [&] {
        auto *dialog = qobject_cast<MaterialTest *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the material test did not open";
            QApplication::activeModalWidget()->close();
            return;
        }
        seen = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
        QTest::qWait(50);
        inspect(*dialog);
        // Ends the modal loop; without this click trigger() would not return and the test would
        // hang.
        dialog->form()->buttonBox->button(QDialogButtonBox::Close)->click();
    });
    window.ui->actionMaterial_Test->trigger();
    // Catches an action that returns without the inspection having happened.
    EXPECT_TRUE(seen);
}

TEST(MaterialTestXvfb, OpensFromLaserToolsOnGrblAndGalvo)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MaterialTestXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    DeviceDefinition grbl;
    grbl.Name = QStringLiteral("GRBL");
    grbl.connectionKind = ConnectionKindId::Serial;
    grbl.Width = 400.0f;
    grbl.Height = 300.0f;
    DeviceDefinition galvo;
    galvo.Name = QStringLiteral("Material Test Galvo");
    galvo.connectionKind = ConnectionKindId::None;
    galvo.Width = galvo.Height = 110.0f;
    {
        // The block destroys the window while both device definitions, which it was given by
        // pointer, still exist.
        FakeLinkWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        QStringList menus;
        // An action knows the widgets it was added to. Only the menus among them matter, and the
        // ampersands that mark shortcut letters are stripped before comparing titles.
        for (QObject *o : window.ui->actionMaterial_Test->associatedObjects()) {
            if (auto *menu = qobject_cast<QMenu *>(o))
                menus << menu->title().remove(QLatin1Char('&'));
        }
        EXPECT_TRUE(menus.contains(QStringLiteral("Laser Tools"))) << menus.join(", ").toStdString();
        EXPECT_EQ(window.ui->actionMaterial_Test->text().remove(QLatin1Char('&')), QStringLiteral("Material Test"));

        appGlobals.device = &grbl;
        window.activateDevice(&grbl, QString(), true);
        ASSERT_TRUE(appGlobals.protocol);
        openFromMenu(window, [](MaterialTest &dialog) {
            Ui_MaterialTest &ui = *dialog.form();
            EXPECT_EQ(dialog.size(), QSize(862, 379));
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Material Test Generator"));
            EXPECT_EQ(testsupport::MaterialTestBed::itemIds(ui.cbYParam), (QList<int>{0, 1, 2, 3}));
            EXPECT_EQ(ui.pbSave->text(), QStringLiteral("Save GCode"));
            // The default centre is the middle of the bed: 400 by 300 gives 200 and 150, and the
            // 110 square of the galvo gives 55 and 55.
            EXPECT_EQ(ui.sbXCenter->value(), 200.0);
            EXPECT_EQ(ui.sbYCenter->value(), 150.0);
            EXPECT_EQ(ui.sbYCount->maximum(), 40);
            EXPECT_TRUE(ui.lblOutputSize->text().startsWith(QLatin1String("Output Size: ")));
            // A failed ASSERT leaves only this lambda, so openFromMenu still closes the dialog.
            ASSERT_TRUE(dialog.generatedGroup);
            EXPECT_EQ(dialog.generatedGroup->leafShapes().size(), 100 + 20 + 3 + 1);
            testsupport::keepWidgetShot(&dialog, "material_test_grbl.png");
        });

        // The window is kept and only the device changes, so this also shows that a newly opened
        // dialog follows the current device.
        appGlobals.device = &galvo;
        window.activateDevice(&galvo, QString(), true);
        ASSERT_TRUE(appGlobals.protocol);
        openFromMenu(window, [](MaterialTest &dialog) {
            Ui_MaterialTest &ui = *dialog.form();
            EXPECT_EQ(testsupport::MaterialTestBed::itemIds(ui.cbYParam), (QList<int>{0, 2, 3, 4, 5}));
            EXPECT_EQ(dialog.selectedParam(ui.cbXParam), MaterialTest::Interval);
            EXPECT_EQ(ui.sbXCenter->value(), 55.0);
            EXPECT_EQ(ui.sbYCenter->value(), 55.0);
            testsupport::keepWidgetShot(&dialog, "material_test_galvo.png");
        });
        ASSERT_TRUE(window.close());
    }
    // Both definitions are locals of this test, so the global pointer must be dropped before they
    // go.
    appGlobals.device = nullptr;
}

// The filter passed on ends in a dot after the suite name, so it matches MaterialTestXvfb but not
// this suite. The check for the child also stops a run without that filter from starting itself
// again.
TEST(MaterialTestXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MaterialTestXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
