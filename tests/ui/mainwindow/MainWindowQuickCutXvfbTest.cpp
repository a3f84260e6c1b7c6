// The quick cut settings panel in a shown main window on a real X server: letters typed into the
// speed box are refused and the layer keeps its speed, a speed beyond the box's range cannot be
// typed or stepped to (one undo step for what the box took), and the panel with two sub-layer tabs is kept as a screenshot
// under screenshots/. The test runs itself again under xvfb-run; skipped where xvfb-run or
// xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/CutSettingTreeItem.h"
#include "ui/widgets/QDragTreeWidget.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSet>
#include <QTabBar>
#include <QTest>

namespace {

const char *const kChildVariable = "KF_QUICK_CUT_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class QuickWindow : public MainWindow
{
public:
    using MainWindow::updateUnitLabels;
};

void selectLayer(QuickWindow &window, CutSetting *layer)
{
    auto *r = new RectShape;
    r->cutSetting = layer;
    appGlobals.document->addShape(r, true);
    window.rebuildCutList();
    QTreeWidget *list = window.ui->tvCutSettings;
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (CutSettingTreeItem::layerOf(list->topLevelItem(i)) == layer)
            list->topLevelItem(i)->setSelected(true);
    }
}

void typeInto(QAbstractSpinBox *box, const QString &text)
{
    box->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 5000));
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    QTest::qWait(20);
}

TEST(MainWindowQuickCutXvfb, TheSpeedBoxRefusesLettersAndStaysWithinItsMaximum)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowQuickCutXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    buildDefaultCutLayers();
    appGlobals.deviceUnits.setKind(0);
    appGlobals.undoStack.clear();
    {
        QuickWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.updateUnitLabels();
        CutSetting *layer = appGlobals.cutLayers.at(1);
        layer->mainSubLayer().speed = 100.0f;
        selectLayer(window, layer);
        ASSERT_EQ(window.selectedCutSetting(), layer);
        QDoubleSpinBox *speed = window.ui->sbSpeed;
        ASSERT_TRUE(speed->isVisible());
        appGlobals.undoStack.clear();

        typeInto(speed, QStringLiteral("abc"));
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
        EXPECT_FLOAT_EQ(layer->mainSubLayer().speed, 100.0f);
        EXPECT_DOUBLE_EQ(speed->value(), 100.0);

        // The box refuses the digit that would take it past its maximum of 15000.
        ASSERT_DOUBLE_EQ(speed->maximum(), 15000.0);
        typeInto(speed, QStringLiteral("99999"));
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Set cut speed"});
        EXPECT_DOUBLE_EQ(speed->value(), 9999.0);
        EXPECT_FLOAT_EQ(layer->mainSubLayer().speed, 9999.0f);

        // At the maximum, stepping further up stays there and records nothing more.
        typeInto(speed, QStringLiteral("15000"));
        speed->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(speed, Qt::Key_PageUp);
        QTest::keyClick(speed, Qt::Key_Tab);
        EXPECT_EQ(appGlobals.undoStack.undoNames(), (QStringList{"Set cut speed", "Set cut speed"}));
        EXPECT_FLOAT_EQ(layer->mainSubLayer().speed, 15000.0f);
        appGlobals.undoStack.undo();
        appGlobals.undoStack.undo();
        EXPECT_FLOAT_EQ(layer->mainSubLayer().speed, 100.0f);
        // The test's shapes are not the user's work: closing asks nothing.
        appGlobals.document->modified = false;
        window.close();
    }
    appGlobals.undoStack.clear();
}

TEST(MainWindowQuickCutXvfb, ThePanelWithTwoSubLayerTabsIsKept)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowQuickCutXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    buildDefaultCutLayers();
    appGlobals.deviceUnits.setKind(0);
    appGlobals.undoStack.clear();
    {
        QuickWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.updateUnitLabels();
        CutSetting *layer = appGlobals.cutLayers.at(2);
        layer->mainSubLayer().type = CutType::Line;
        SubLayer fill;
        fill.type = CutType::Fill;
        fill.suboutput = false;
        layer->subLayers.append(fill);
        selectLayer(window, layer);
        QTabBar *tabs = window.ui->tabCuts;
        ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->isVisible(); }, 5000));
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), "1 Line");
        EXPECT_EQ(tabs->tabText(1), "2 Fill");
        QTest::qWait(50);
        const QImage shot = testsupport::keepWidgetShot(window.ui->gbCutInfoBox, "quickcut_tabs.png");
        EXPECT_GT(shot.width(), tabs->width() - 1);
        // The tab row is drawn: the pixels under the tabs are not all one colour.
        const QRect row = QRect(tabs->mapTo(window.ui->gbCutInfoBox, QPoint(0, 0)), tabs->size())
                              .intersected(shot.rect());
        QSet<QRgb> colours;
        for (int y = row.top(); y <= row.bottom(); y += 2)
            for (int x = row.left(); x <= row.right(); x += 2)
                colours.insert(shot.pixel(x, y));
        EXPECT_GT(colours.size(), 2);
        // The test's shapes are not the user's work: closing asks nothing.
        appGlobals.document->modified = false;
        window.close();
    }
    appGlobals.undoStack.clear();
}

TEST(MainWindowQuickCutXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowQuickCutXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
