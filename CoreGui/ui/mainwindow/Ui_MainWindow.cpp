/*
 * Builds the main window's fixed parts and fills the pointer members through which the window's
 * own code reaches them. setupUi drives the steps: it makes the objects, places the toolbars in
 * two rounds around the docks, and ends with the texts and the slots connected by name. Titles are
 * kept apart from construction, so retranslateUi works on objects that must exist by then.
 */
#include "ui/mainwindow/Ui_MainWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMetaObject>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

namespace {

constexpr QSize kWindowSize(1722, 883);
// The window's icon size reaches the toolbars that set none of their own; the two sizes below are
// for those that do.
constexpr QSize kToolBarIconSize(24, 24);
constexpr QSize kCutPaletteIconSize(18, 18);
constexpr QSize kTextToolBarIconSize(20, 20);
constexpr int kCentralSpacing = 6;
constexpr int kCentralMargin = 3;

// Parents the bar to the window but gives it no place: the caller still adds it to an area.
// QMainWindow::saveState tells toolbars apart by object name, so names must be unique, and a
// renamed bar would not find its place in a layout saved before.
QToolBar *newToolBar(QMainWindow *window, const char *name)
{
    auto *toolBar = new QToolBar(window);
    toolBar->setObjectName(QLatin1String(name));
    return toolBar;
}

} // namespace

void Ui_MainWindow::setupUi(QMainWindow *MainWindow)
{
    // A name the caller gave beforehand is kept.
    if (MainWindow->objectName().isEmpty())
        MainWindow->setObjectName("MainWindow");
    MainWindow->resize(kWindowSize);
    MainWindow->setAcceptDrops(true);
    MainWindow->setStyleSheet(QString());
    MainWindow->setIconSize(kToolBarIconSize);

    createActions(MainWindow);
    createCentralWidget(MainWindow);
    createMenus(MainWindow);
    // The order in which toolbars and docks are added is the window's default layout.
    createToolBars(MainWindow);
    createCutsDock(MainWindow);
    createLaserDock(MainWindow);
    createLateToolBars(MainWindow);
    setDockTabOrder();
    fillMenus();
    fillToolBars();

    // Writes through the menu and toolbar pointers, so it cannot move above the steps that create
    // them.
    retranslateUi(MainWindow);
    stackCutInfo->setCurrentIndex(0);
    // No entry is chosen at first. Set before the slots are connected by name, so this change
    // reaches none of them.
    cbCutOrigin->setCurrentIndex(-1);
    // Qt searches the window's children at this moment: a slot on_actionZoom_In_triggered is
    // joined to the signal triggered of a child named actionZoom_In. Objects made later are
    // missed, and renaming one side alone breaks the link without a compile error.
    QMetaObject::connectSlotsByName(MainWindow);
}

void Ui_MainWindow::createCentralWidget(QMainWindow *MainWindow)
{
    centralWidget = new QWidget(MainWindow);
    centralWidget->setObjectName("centralWidget");
    horizontalLayout_2 = new QHBoxLayout(centralWidget);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setSpacing(kCentralSpacing);
    // The margin counts on each side, so a central widget of 1000 by 600 pixels leaves 994 by 594
    // to the inner layout.
    horizontalLayout_2->setContentsMargins(kCentralMargin, kCentralMargin, kCentralMargin,
                                           kCentralMargin);
    // Made without a parent; addLayout below hands it to the outer layout.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(kCentralSpacing);
    // The design view goes here; the window adds it once it exists.
    horizontalLayout_2->addLayout(horizontalLayout);
    MainWindow->setCentralWidget(centralWidget);
}

void Ui_MainWindow::createToolBars(QMainWindow *MainWindow)
{
    tbMain = newToolBar(MainWindow, "tbMain");
    tbMain->setMovable(true);
    tbMain->setFloatable(true);
    tbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    MainWindow->addToolBar(Qt::TopToolBarArea, tbMain);

    statusBar = new QStatusBar(MainWindow);
    statusBar->setObjectName("statusBar");
    MainWindow->setStatusBar(statusBar);

    tbArrangement = newToolBar(MainWindow, "tbArrangement");
    tbArrangement->setStyleSheet(QString());
    MainWindow->addToolBar(Qt::TopToolBarArea, tbArrangement);
    tbArrangeLong = newToolBar(MainWindow, "tbArrangeLong");
    MainWindow->addToolBar(Qt::TopToolBarArea, tbArrangeLong);

    tbCutPalette = newToolBar(MainWindow, "tbCutPalette");
    tbCutPalette->setIconSize(kCutPaletteIconSize);
    MainWindow->addToolBar(Qt::BottomToolBarArea, tbCutPalette);

    // The numeric edits start a row of their own below the other top toolbars.
    tbNumericEdits = newToolBar(MainWindow, "tbNumericEdits");
    // The break ends the current row of the top area, so it has to come before the bar that opens
    // the next one.
    MainWindow->addToolBarBreak(Qt::TopToolBarArea);
    MainWindow->addToolBar(Qt::TopToolBarArea, tbNumericEdits);
}

// The three top bars added here land after the break, on the row tbNumericEdits opened, in the
// order tbText, tbModes, tbDocking. On the left, tbBoolTools comes before tbTools.
void Ui_MainWindow::createLateToolBars(QMainWindow *MainWindow)
{
    tbText = newToolBar(MainWindow, "tbText");
    tbText->setIconSize(kTextToolBarIconSize);
    MainWindow->addToolBar(Qt::TopToolBarArea, tbText);
    tbBoolTools = newToolBar(MainWindow, "tbBoolTools");
    MainWindow->addToolBar(Qt::LeftToolBarArea, tbBoolTools);
    tbTools = newToolBar(MainWindow, "tbTools");
    MainWindow->addToolBar(Qt::LeftToolBarArea, tbTools);
    tbModes = newToolBar(MainWindow, "tbModes");
    MainWindow->addToolBar(Qt::TopToolBarArea, tbModes);
    tbDocking = newToolBar(MainWindow, "tbDocking");
    tbDocking->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    MainWindow->addToolBar(Qt::TopToolBarArea, tbDocking);
}

// The literals are lookup keys under the context MainWindow: a changed one loses its translation
// until the translation files follow, and the literal itself is shown when none is found. An
// ampersand marks the Alt key, so &File opens with Alt+F.
void Ui_MainWindow::retranslateUi(QMainWindow *MainWindow)
{
    MainWindow->setWindowTitle(QCoreApplication::translate("MainWindow", "Kerfora"));
    retranslateActions();
    menu_File->setTitle(QCoreApplication::translate("MainWindow", "&File"));
    menuFilePrefs->setTitle(QCoreApplication::translate("MainWindow", "Preferences"));
    menuFileBundles->setTitle(QCoreApplication::translate("MainWindow", "Bundles"));
    menuEdit->setTitle(QCoreApplication::translate("MainWindow", "&Edit"));
    menuImage_options->setTitle(QCoreApplication::translate("MainWindow", "Image options"));
    menuTools->setTitle(QCoreApplication::translate("MainWindow", "Tools"));
    menuDraw_Shape->setTitle(QCoreApplication::translate("MainWindow", "Draw Shape"));
    menuAlignArrange->setTitle(QCoreApplication::translate("MainWindow", "&Arrange"));
    menuAlign->setTitle(QCoreApplication::translate("MainWindow", "Align"));
    menuDistribute->setTitle(QCoreApplication::translate("MainWindow", "Distribute"));
    menuDock->setTitle(QCoreApplication::translate("MainWindow", "Dock"));
    menuMove_Selected_Objects->setTitle(QCoreApplication::translate("MainWindow", "Move Selected Objects"));
    menuMove_Laser_to_Selection->setTitle(QCoreApplication::translate("MainWindow", "Move Laser to Selection"));
    menuLaser_Tools->setTitle(QCoreApplication::translate("MainWindow", "Laser Tools"));
    menuPrint_and_Cut->setTitle(QCoreApplication::translate("MainWindow", "Print and Cut"));
    menuCalibrate_Galvo_Lens->setTitle(QCoreApplication::translate("MainWindow", "Calibrate Galvo Lens"));
    menuWindow->setTitle(QCoreApplication::translate("MainWindow", "&Window"));
    menuGlowmark2->setTitle(QCoreApplication::translate("MainWindow", "Glowmark"));
    menuSetup->setTitle(QCoreApplication::translate("MainWindow", "Glowmark Setup"));
    menuMaintenance->setTitle(QCoreApplication::translate("MainWindow", "Maintenance"));
    menuUpdate->setTitle(QCoreApplication::translate("MainWindow", "Update"));
    menuGlowmark_Pro->setTitle(QCoreApplication::translate("MainWindow", "Glowmark Pro"));
    menuSetupGlowmarkPro->setTitle(QCoreApplication::translate("MainWindow", "Setup"));
    menuLanguage->setTitle(QCoreApplication::translate("MainWindow", "Language"));
    menuKelvo->setTitle(QCoreApplication::translate("MainWindow", "Kelvo"));
    menuProfiles->setTitle(QCoreApplication::translate("MainWindow", "Profiles"));
    menuHelp->setTitle(QCoreApplication::translate("MainWindow", "&Help"));
    // Qt also uses a toolbar's title as the text of the action that shows or hides it.
    tbMain->setWindowTitle(QCoreApplication::translate("MainWindow", "Main"));
    tbArrangement->setWindowTitle(QCoreApplication::translate("MainWindow", "Arrange"));
    tbArrangeLong->setWindowTitle(QCoreApplication::translate("MainWindow", "Arrange (long)"));
    tbCutPalette->setWindowTitle(QCoreApplication::translate("MainWindow", "Color Palette"));
    tbNumericEdits->setWindowTitle(QCoreApplication::translate("MainWindow", "Numeric Edits"));
    tbText->setWindowTitle(QCoreApplication::translate("MainWindow", "Text Options"));
    tbBoolTools->setWindowTitle(QCoreApplication::translate("MainWindow", "Modifiers"));
    tbTools->setWindowTitle(QCoreApplication::translate("MainWindow", "Creation Tools"));
    tbModes->setWindowTitle(QCoreApplication::translate("MainWindow", "Modes"));
    tbDocking->setWindowTitle(QCoreApplication::translate("MainWindow", "Docking"));
    retranslateDocks();
}
