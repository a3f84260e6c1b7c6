// The window's look on a real X server: the UI font size and the icon size step reach every tool
// bar, the tool buttons and the move panel, also through the Settings dialog of the Edit menu
// and at the next start; the docking options on the Docking tool bar store what is clicked and
// typed and come back at the next start; the shape and boolean buttons offer their groups, and
// simple mode folds the boolean tools with the button in place. Screenshots under
// screenshots/. The test runs itself again under xvfb-run; skipped where it is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "support/ModalWatch.h"
#include "support/PathBuilders.h"
#include "support/RevealInTabs.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/SettingsDialog.h"
#include "ui/dialogs/Ui_SettingsDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/move/MoveLaserWidget.h"
#include "ui/move/Ui_MoveLaserWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/MultiActionButton.h"
#include "ui/widgets/QNumEntry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

const char *const kChildVariable = "KF_APPEARANCE_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The window with its sizing calls reachable and the display resolution of its tool bars set
// by the test.
class AppearanceWindow : public MainWindow
{
public:
    using MainWindow::applyToolButtonSize;
    using MainWindow::applyUiFontSize;
    using MainWindow::applyUiMode;
    int dpi = 96;

protected:
    int toolBarPhysicalDpi() const override { return dpi; }
};

QList<QToolBar *> allBars(Ui_MainWindow &f)
{
    return {f.tbArrangement, f.tbMain,         f.tbNumericEdits, f.tbText,  f.tbTools,
            f.tbBoolTools,   f.tbArrangeLong,  f.tbCutPalette,   f.tbModes, f.tbDocking};
}

// The tool bar's own buttons, the ones it made for its actions.
QList<QToolButton *> barButtons(QToolBar *bar)
{
    QList<QToolButton *> out;
    for (QToolButton *b : bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (b->defaultAction() && !qobject_cast<MultiActionButton *>(b))
            out << b;
    }
    return out;
}

class MainWindowAppearanceXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowAppearanceXvfbRun)";
        showWindow();
    }
    void TearDown() override
    {
        if (appGlobals.prefs)
            appGlobals.prefs->HiDpiMode = false;
        appGlobals.displayUnits.setKind(0);
        ShownMainWindow::TearDown();
    }
    std::unique_ptr<MainWindow> makeWindow() override
    {
        auto w = std::make_unique<AppearanceWindow>();
        w->dpi = nextDpi;
        return w;
    }
    AppearanceWindow &win() { return static_cast<AppearanceWindow &>(*window); }
    Ui_MainWindow &form() { return *window->ui; }
    QSize moveButtonIcon() { return window->moveDock->moveLaserWidget()->form()->pbJogXNeg->iconSize(); }

    // Every tool bar, the shape button and the move panel at the given icon sides.
    void expectIconSides(int tool, int move)
    {
        for (QToolBar *bar : allBars(form()))
            EXPECT_EQ(bar->iconSize(), QSize(tool, tool)) << bar->objectName().toStdString();
        EXPECT_EQ(window->shapeToolsButton->iconSize(), QSize(tool, tool));
        EXPECT_EQ(window->booleanToolsButton->iconSize(), QSize(tool, tool));
        EXPECT_EQ(moveButtonIcon(), QSize(move, move));
    }

    // Opens a menu of the menu bar with the mouse and clicks one of its entries.
    void clickMenuEntry(QMenu *menu, QAction *entry)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kShownMs));
        QMenuBar *bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kShownMs));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    }

    int nextDpi = 96;
};

TEST_F(MainWindowAppearanceXvfb, FontAndIconSizesReachEveryBarTheToolButtonsAndTheMovePanel)
{
    const int base = QFontInfo(QApplication::font(window->unitsButton)).pixelSize();
    const QString b = QString::number(base), b1 = QString::number(base + 1);
    const QString b4 = QString::number(base + 4), b5 = QString::number(base + 5);
    // Qt's style sheets read whole pixel sizes only: a fractional one is written as given but
    // leaves the widgets' fonts alone.
    const struct { bool hiDpi; float size; QString widget; QString menu; bool whole; } fonts[] = {
        {false, 7.0f, b, b1, true},             // up to 7: the size the window started with
        {false, 8.0f, "8", "9", true},          // above: the value itself
        {false, 10.5f, "10.5", "11.5", false},  // written in the shortest form
        {true, 10.0f, b4, b5, true},            // high-DPI: an offset, clamped to 4
    };
    for (const auto &c : fonts) {
        SCOPED_TRACE(c.size);
        SCOPED_TRACE(c.hiDpi);
        appGlobals.prefs->HiDpiMode = c.hiDpi;
        win().applyUiFontSize(c.size);
        EXPECT_EQ(window->styleSheet(), QStringLiteral("QWidget { font-size: ") + c.widget +
                                            QStringLiteral("px; }\nQStatusBar { font-size: ") + c.widget +
                                            QStringLiteral("px; }\nQMenu { font-size: ") + c.menu +
                                            QStringLiteral("px; }"));
        QCoreApplication::processEvents();
        if (c.whole) {
            EXPECT_EQ(QFontInfo(window->statusLabel->font()).pixelSize(), c.widget.toInt());
            EXPECT_EQ(QFontInfo(form().menu_File->font()).pixelSize(), c.menu.toInt());
        }
        EXPECT_FLOAT_EQ(appGlobals.themeStyles.baseFontSize(), c.widget.toFloat());
        EXPECT_LT(window->unitsButton->maximumWidth(), QWIDGETSIZE_MAX);
    }

    const struct { bool hiDpi; int size; int tool; int move; } icons[] = {
        {false, 9, 64, 40},  // clamped to the last step
        {false, -3, 12, 12}, // and to the first
        {false, 3, 32, 24},
        {true, -7, 19, 13},  // high-DPI: 24 and 18 less at most 5
        {true, 2, 26, 20},
    };
    for (const auto &c : icons) {
        SCOPED_TRACE(c.size);
        SCOPED_TRACE(c.hiDpi);
        appGlobals.prefs->HiDpiMode = c.hiDpi;
        win().applyToolButtonSize(c.size);
        expectIconSides(c.tool, c.move);
    }
    testsupport::keepWidgetShot(window.get(), "appearance_icons_hidpi_26.png");
}

TEST_F(MainWindowAppearanceXvfb, OnlyAboveAHundredDpiDoTheToolButtonsGetFixedSizes)
{
    const struct { int dpi; bool fixed; } cases[] = {{100, false}, {144, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dpi);
        window.reset();
        nextDpi = c.dpi;
        showWindow();
        win().applyToolButtonSize(3);
        for (QToolBar *bar : {form().tbMain, form().tbTools}) {
            const bool vertical = bar->orientation() == Qt::Vertical;
            const QList<QToolButton *> buttons = barButtons(bar);
            ASSERT_FALSE(buttons.isEmpty());
            for (QToolButton *button : buttons) {
                SCOPED_TRACE(button->defaultAction()->objectName().toStdString());
                if (c.fixed) {
                    EXPECT_EQ(button->minimumSize(), QSize(34, vertical ? 32 : 37));
                    EXPECT_EQ(button->maximumSize(), button->minimumSize());
                } else {
                    EXPECT_EQ(button->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
                }
            }
        }
        // The shape button keeps the size it works out for itself.
        EXPECT_EQ(window->shapeToolsButton->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
}

TEST_F(MainWindowAppearanceXvfb, TheSettingsDialogsSlidersResizeTheWindowAtOnceAndAtTheNextStart)
{
    bool ran = false;
    auto watch = testsupport::onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<SettingsDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        ran = true;
        Ui_SettingsDialog &u = *dialog->form();
        // The page holding the sliders in front, so that the mouse reaches them.
        testsupport::revealInTabs(u.hsFontSize);
        u.hsIconSize->setFocus();
        QTest::keyClick(u.hsIconSize, Qt::Key_End);
        EXPECT_EQ(form().tbMain->iconSize(), QSize(64, 64));
        EXPECT_EQ(moveButtonIcon(), QSize(40, 40));

        // The font size follows when the handle is let go.
        QStyleOptionSlider option;
        option.initFrom(u.hsFontSize);
        option.orientation = u.hsFontSize->orientation();
        option.minimum = u.hsFontSize->minimum();
        option.maximum = u.hsFontSize->maximum();
        option.sliderPosition = option.sliderValue = u.hsFontSize->value();
        const QRect handle =
            u.hsFontSize->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, u.hsFontSize);
        QTest::mousePress(u.hsFontSize, Qt::LeftButton, Qt::NoModifier, handle.center());
        QTest::mouseMove(u.hsFontSize, QPoint(u.hsFontSize->width() - 1, handle.center().y()));
        QTest::mouseRelease(u.hsFontSize, Qt::LeftButton, Qt::NoModifier,
                            QPoint(u.hsFontSize->width() - 1, handle.center().y()));
        EXPECT_EQ(u.hsFontSize->value(), u.hsFontSize->maximum());
        EXPECT_TRUE(window->styleSheet().startsWith(
            QStringLiteral("QWidget { font-size: %1px; }").arg(u.hsFontSize->maximum())))
            << window->styleSheet().toStdString();
        testsupport::keepWidgetShot(dialog, "appearance_settings_dialog.png");
        QTest::mouseClick(u.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    clickMenuEntry(form().menuEdit, form().actionSettingsMenu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }, kShownMs));
    const int fontSize = 24;
    EXPECT_TRUE(window->styleSheet().startsWith(QStringLiteral("QWidget { font-size: %1px; }").arg(fontSize)));
    testsupport::keepWidgetShot(window.get(), "appearance_large_icons_and_font.png");

    // The next window takes both from the saved preferences.
    clearDocument();
    appGlobals.document->modified = false;
    window.reset();
    showWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->styleSheet().isEmpty(); }, kShownMs));
    EXPECT_EQ(form().tbMain->iconSize(), QSize(64, 64));
    EXPECT_EQ(moveButtonIcon(), QSize(40, 40));
    EXPECT_TRUE(window->styleSheet().startsWith(QStringLiteral("QWidget { font-size: %1px; }").arg(fontSize)))
        << window->styleSheet().toStdString();
}

TEST_F(MainWindowAppearanceXvfb, TheDockingOptionsStoreWhatIsClickedAndTypedAndComeBackAtTheNextStart)
{
    // Room for the whole second tool bar row, so that nothing goes into its overflow menu: the
    // text options bar, the widest on that row, is put away for this test.
    form().tbText->hide();
    window->resize(1900, 900);
    QTest::qWait(100);
    EXPECT_EQ(window->cbDockMoveAsGroup->text(), QStringLiteral("Move as group"));
    EXPECT_EQ(window->cbDockMoveAsGroup->toolTip(), QStringLiteral("Move all objects as a single group"));
    EXPECT_EQ(window->cbDockLockInner->text(), QStringLiteral("Lock inner objects"));
    EXPECT_EQ(window->cbDockLockInner->toolTip(), QStringLiteral("Inner objects move with the object surrounding them"));
    EXPECT_EQ(window->lblDockPadding->text(), QStringLiteral("Padding:"));
    EXPECT_EQ(window->lblDockPadding->toolTip(), QStringLiteral("Space kept between objects when docked"));
    // All four sit on the Docking tool bar, after its four commands.
    for (QWidget *w : std::initializer_list<QWidget *>{window->cbDockMoveAsGroup, window->cbDockLockInner,
                                                        window->lblDockPadding, window->sbDockPadding}) {
        EXPECT_EQ(w->parentWidget()->parentWidget(), form().tbDocking);
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_TRUE(window->cbDockMoveAsGroup->isChecked());
    EXPECT_TRUE(window->cbDockLockInner->isChecked());
    testsupport::keepWidgetShot(form().tbDocking, "appearance_docking_toolbar.png");
    testsupport::keepWidgetShot(window.get(), "appearance_docking_window.png");

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kShownMs));
    QTest::mouseClick(window->cbDockMoveAsGroup, Qt::LeftButton);
    QTest::mouseClick(window->cbDockLockInner, Qt::LeftButton);
    EXPECT_FALSE(appGlobals.prefs->DockMoveAsGroup);
    EXPECT_FALSE(appGlobals.prefs->DockLockInner);
    EXPECT_FALSE(DocumentPrefs::dockMoveAsGroup());
    QLineEdit *text = window->sbDockPadding->lineEdit();
    window->sbDockPadding->setFocus();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("2.5"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_FLOAT_EQ(appGlobals.prefs->DockPadding, 2.5f);
    EXPECT_FLOAT_EQ(DocumentPrefs::dockPadding(), 2.5f);

    // Filled from the preferences, nothing is stored back.
    appGlobals.prefs->DockPadding = 2.5f;
    clearDocument();
    appGlobals.document->modified = false;
    appGlobals.prefs->setUnits(2);
    window.reset();
    showWindow();
    EXPECT_FALSE(window->cbDockMoveAsGroup->isChecked());
    EXPECT_FALSE(window->cbDockLockInner->isChecked());
    EXPECT_EQ(window->sbDockPadding->unitMode(), int(QNumEntry::Imperial));
    EXPECT_DOUBLE_EQ(window->sbDockPadding->singleStep(), 0.125);
    EXPECT_EQ(window->sbDockPadding->decimals(), 3);
    // Shown to a thousandth of an inch.
    EXPECT_NEAR(window->sbDockPadding->valueInUnits(QNumEntry::Metric), 2.5, 0.0254 / 2);
    EXPECT_FLOAT_EQ(appGlobals.prefs->DockPadding, 2.5f);
    // A step up in inches: an eighth more.
    window->sbDockPadding->stepBy(1);
    EXPECT_NEAR(appGlobals.prefs->DockPadding, 2.5f + 0.125f * 25.4f, 0.3f);
}

TEST_F(MainWindowAppearanceXvfb, TheShapeAndBooleanButtonsOfferTheirGroupsAndSimpleModeFoldsAroundThem)
{
    Ui_MainWindow &f = form();
    MultiActionButton *shapes = window->shapeToolsButton;
    EXPECT_EQ(shapes->currentAction(), f.actionRectangle);
    EXPECT_EQ(shapes->offeredActions(), (QList<QAction *>{f.actionRectangle, f.actionEllipse, f.actionTriangle,
                                                           f.actionPentagon, f.actionPolygon, f.actionOctagon,
                                                           f.actionStar, f.actionDualStar}));
    const QList<QAction *> tools = f.tbTools->actions();
    EXPECT_EQ(tools.indexOf(f.tbTools->actionAt(shapes->pos() + QPoint(2, 2))) + 1, tools.indexOf(f.actionEditNodes));

    MultiActionButton *booleans = window->booleanToolsButton;
    EXPECT_EQ(booleans->currentAction(), f.actionBoolean_Tools);
    EXPECT_EQ(booleans->offeredActions(),
              (QList<QAction *>{f.actionUnion, f.actionSubtract, f.actionIntersection, f.actionBoolean_Tools}));
    // Weld first, then the button.
    const QList<QAction *> modifiers = f.tbBoolTools->actions();
    const qsizetype weld = modifiers.indexOf(f.actionWeld_Shapes);
    ASSERT_GE(weld, 0);
    EXPECT_EQ(f.tbBoolTools->widgetForAction(modifiers.value(weld + 1)), booleans);

    // The button follows the availability of the boolean tools: two closed shapes.
    EXPECT_FALSE(booleans->isEnabled());
    QList<Shape *> two;
    for (float x : {10.0f, 60.0f}) {
        Shape *s = fixtures::rect(x, 10.0f, 30.0f, 20.0f).release();
        s->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(s, true);
        two << s;
    }
    window->setSelection(two);
    QCoreApplication::processEvents();
    EXPECT_TRUE(booleans->isEnabled());
    window->setSelection({two[0]});
    QCoreApplication::processEvents();
    EXPECT_FALSE(booleans->isEnabled());
    window->setSelection(two);
    QCoreApplication::processEvents();

    // The menu in the button's corner, with what it offers shown.
    const auto menuEntries = [&] {
        QStringList shown;
        auto watch = testsupport::onPopupMenu([&](QMenu *menu) {
            for (QAction *a : menu->actions()) {
                if (a->isVisible() && !menu->actionGeometry(a).isEmpty())
                    shown << a->objectName();
            }
            menu->close();
        });
        QTest::mouseClick(booleans, Qt::LeftButton, Qt::NoModifier,
                          QPoint(booleans->width() - 2, booleans->height() - 2));
        QTest::qWait(50);
        return shown;
    };
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kShownMs));
    EXPECT_EQ(menuEntries(), (QStringList{"actionUnion", "actionSubtract", "actionIntersection", "actionBoolean_Tools"}));

    booleans->SetCurrentAction(f.actionUnion);
    const auto held = [&] {
        return f.tbBoolTools->actions().count(f.actionBoolean_Tools) + booleans->offeredActions().count(f.actionBoolean_Tools);
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        win().applyUiMode(true);
        EXPECT_EQ(held(), 1);
        EXPECT_EQ(booleans->currentAction(), f.actionBoolean_Tools);
        EXPECT_EQ(menuEntries(), QStringList{"actionBoolean_Tools"});
        win().applyUiMode(false);
        EXPECT_EQ(held(), 1);
        EXPECT_EQ(f.tbBoolTools->widgetForAction(f.tbBoolTools->actions().value(weld + 1)), booleans);
        EXPECT_EQ(menuEntries().size(), 4);
    }
    testsupport::keepWidgetShot(f.tbBoolTools, "appearance_modifier_bar.png");
}

TEST(MainWindowAppearanceXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowAppearanceXvfb.*"),
                              QStringLiteral("1920x1200x24"));
}

} // namespace
