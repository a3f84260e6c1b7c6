// Cylinder correction's question as the real box in a shown main window on a real X server:
// Escape answers "show the valid boundary", and the rectangle then drawn shows in the design
// view (kept as a screenshot under screenshots/). The test runs itself again under xvfb-run;
// skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/CylinderCorrectionCheck.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/RectShape.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/WidgetMessageBoxes.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <iostream>

namespace {

// Tells the two runs apart: the question test runs only with this variable set and the launching
// test only without it, so the child does not start a further child.
const char *const kChildVariable = "KF_CYLINDER_CHECK_XVFB_CHILD";
constexpr float kField = 110.0f;
constexpr int kColourTol = 40;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The distance is the sum of the three channel differences and must stay below the tolerance:
// differences of 10, 10 and 10 make 30 and count, 20, 20 and 0 make 40 and do not.
int pixelsNear(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue()) < kColourTol)
                ++count;
        }
    }
    return count;
}

TEST(CylinderCorrectionCheckXvfb, EscapeShowsTheValidAreaInTheView)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (CylinderCorrectionCheckXvfbRun)";
    // Both scratch places are set up before the main window is built and outlive it.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    WidgetMessageBoxes realBoxes;
    MessageBoxes::install(&realBoxes);
    {
        MainWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        appGlobals.workspace.workspaceSize = {kField, kField};
        appGlobals.workspace.machineSize = {kField, kField};
        window.ewEdit->zoomToRect({0, 0}, {kField, kField});

        // 100 mm wide and centred at 55, so it runs from 5 to 105 along x, beyond what the
        // cylinder lets the beam reach on either side.
        auto *wide = new RectShape;
        wide->halfWidth = 50.0f;
        wide->halfHeight = 10.0f;
        wide->cutSetting = cutSettingAt(1, false);
        wide->setTransform(Matrix2x3::fromTranslation({55, 55}));
        appGlobals.document->addShape(wide, true);

        testsupport::FakeProtocol protocol;
        protocol.galvo = true;
        protocol.cylinderCorrection = true;
        protocol.cylinder.enabled = true;
        CylinderCheckMachine machine;
        machine.protocol = &protocol;
        machine.deviceSize = {kField, kField};
        machine.machineSize = {kField, kField};

        QString boxTitle;
        int boxWidth = 0;
        QTimer escape;
        // The check does not return until the box is answered, so the key press has to come from a
        // timer that fires inside the box's own event loop. It polls, since the box may not be up
        // at the first timeout.
        QObject::connect(&escape, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped first, so Escape is sent only once.
            escape.stop();
            // Copied while the box is still there; the expectations run after it has closed.
            boxTitle = box->windowTitle();
            boxWidth = box->width();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        escape.start(50);
        Rect2 area;
        EXPECT_EQ(checkCylinderCorrection(machine, {wide}, area, true, false),
                  CylinderCheck::ShowValidArea);
        // Needed when no box appeared: the timer would otherwise go on and press Escape in some
        // later one.
        escape.stop();
        EXPECT_EQ(boxTitle, QStringLiteral("Impossible Cylinder Correction"));
        EXPECT_GE(boxWidth, 500);

        // Gives the view time to repaint after the box has gone, so that the two pictures differ
        // by the strip alone.
        QTest::qWait(50);
        const QImage before = window.ewEdit->grab().toImage();
        ASSERT_NE(showValidCorrectionArea(area), nullptr);
        QTest::qWait(100);
        const QImage after = window.ewEdit->grab().toImage();
        const QString path = QCoreApplication::applicationDirPath()
                             + QStringLiteral("/screenshots/cylinder_valid_area.png");
        QDir().mkpath(QFileInfo(path).absolutePath());
        after.save(path);
        std::cout << "screenshot: " << path.toStdString() << std::endl;

        const QColor toolColour = layerSlot(kFirstToolSlot)->color;
        // Pixels that already had the layer's colour, in the design or elsewhere in the view, are
        // subtracted out.
        const int added = pixelsNear(after, toolColour) - pixelsNear(before, toolColour);
        RecordProperty("tool_layer_pixels_added", added);
        // The strip is about 68 mm by 110 mm in a view showing the 110 mm bed: its outline
        // alone is hundreds of pixels.
        EXPECT_GT(added, 200) << "the valid area does not show in the view";
        appGlobals.undoStack.clear();
        appGlobals.selection->clear();
        // Closing would ask about the drawn strip as unsaved work.
        appGlobals.document->modified = false;
        ASSERT_TRUE(window.close());
    }
    // The installed boxes are a local of this test, so the global pointer is reset before they go,
    // and after the window that may use them has closed.
    MessageBoxes::install(nullptr);
}

TEST(CylinderCorrectionCheckXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The filter's dot after the suite name keeps this launching test out of the child run. The
    // screen is larger than the 1400 by 900 window.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("CylinderCorrectionCheckXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
