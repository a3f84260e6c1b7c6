// The window's look as the preferences set it: the UI font size as a style sheet over the whole
// window, the icon size step of every tool bar, the tool buttons and the move panel, and the
// docking options on the Docking tool bar with the preferences they store.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/move/MoveLaserWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UITool.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/MultiActionButton.h"
#include "ui/widgets/QNumEntry.h"

#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Above this many physical dots per inch the tool buttons get fixed sizes for their icons.
constexpr int kFixedButtonDpi = 100;
// A UI font size up to this is "the default": the base size the window started with.
constexpr float kDefaultFontSizeLimit = 7.0f;
// The high-DPI icon sizes are offsets from these.
constexpr int kHiDpiToolIconBase = 24;
constexpr int kHiDpiMoveIconBase = 18;
// Room beside the units button's "mm".
constexpr int kUnitsButtonMargin = 10;
// A padding that moves by less than this (millimetres) is the stored one, re-read.
constexpr double kPaddingChangeMm = 0.001;

const char *const kUiFontStyle =
    "QWidget { font-size: %1px; }\nQStatusBar { font-size: %1px; }\nQMenu { font-size: %2px; }";

int toolBarIconSide(bool hiDpi, int step)
{
    return hiDpi ? kHiDpiToolIconBase + step : MainWindow::kToolBarIconSizes[size_t(step)];
}

} // namespace

bool MainWindow::highResolutionMode() const
{
    return prefs && prefs->HiDpiMode;
}

int MainWindow::toolBarPhysicalDpi() const
{
    return physicalDpiX();
}

void MainWindow::applyUiFontSize(float size)
{
    if (uiFontSize == 0.0f)
        uiFontSize = float(QFontInfo(unitsButton->font()).pixelSize());
    const bool hiDpi = highResolutionMode();
    const float offset =
        hiDpi ? std::clamp(size, float(prefs->DisplayFontOffsetMin), float(prefs->DisplayFontOffsetMax)) : 0.0f;
    float widgetSize = uiFontSize + offset;
    if (size > kDefaultFontSizeLimit && !hiDpi)
        widgetSize = size;
    const float menuSize = widgetSize + 1.0f;
    setStyleSheet(QString::fromLatin1(kUiFontStyle).arg(QString::number(widgetSize), QString::number(menuSize)));

    QFont font = unitsButton->font();
    font.setPointSize(std::max(1, int(widgetSize)));
    unitsButton->setMaximumWidth(QFontMetrics(font).horizontalAdvance(QStringLiteral("mm")) + kUnitsButtonMargin);
    appGlobals.themeStyles.setBaseFontSize(widgetSize);
}

void MainWindow::setToolBarIconSize(QToolBar *toolBar, int size)
{
    if (!toolBar)
        return;
    const bool hiDpi = highResolutionMode();
    const int step = hiDpi ? std::clamp(size, int(prefs->ToolButtonSizeMin), int(prefs->ToolButtonSizeMax))
                           : std::clamp(size, 0, int(kToolBarIconSizes.size()) - 1);
    const int side = toolBarIconSide(hiDpi, step);
    toolBar->setIconSize(QSize(side, side));
    if (toolBarPhysicalDpi() > kFixedButtonDpi)
        setToolBarButtonSize(toolBar, side);
}

void MainWindow::applyToolButtonSize(int size)
{
    const bool hiDpi = highResolutionMode();
    const int step = hiDpi ? std::clamp(size, int(prefs->ToolButtonSizeMin), int(prefs->ToolButtonSizeMax))
                           : std::clamp(size, 0, int(kToolBarIconSizes.size()) - 1);
    Ui_MainWindow &f = *ui;
    for (QToolBar *bar : {f.tbArrangement, f.tbMain, f.tbNumericEdits, f.tbText, f.tbTools, f.tbBoolTools,
                          f.tbArrangeLong, f.tbCutPalette, f.tbModes, f.tbDocking})
        setToolBarIconSize(bar, step);

    const int side = toolBarIconSide(hiDpi, step);
    if (shapeToolsButton)
        shapeToolsButton->setIconSize(QSize(side, side));
    if (UITool *tool = ewEdit ? ewEdit->tool.get() : nullptr) {
        if (QToolBar *bar = tool->toolBar())
            bar->setIconSize(QSize(side, side));
    }
    if (moveDock) {
        const int moveSide = hiDpi ? kHiDpiMoveIconBase + step : kMoveButtonIconSizes[size_t(step)];
        moveDock->moveLaserWidget()->setJogButtonIconSize(QSize(moveSide, moveSide));
    }
}

void MainWindow::buildDockingOptions()
{
    auto *checks = new QWidget(this);
    auto *checksLayout = new QVBoxLayout(checks);
    checksLayout->setContentsMargins(0, 0, 0, 0);
    cbDockMoveAsGroup = new QCheckBox(this);
    cbDockMoveAsGroup->setObjectName(QStringLiteral("cbDockMoveAsGroup"));
    cbDockMoveAsGroup->setChecked(true);
    connect(cbDockMoveAsGroup, &QCheckBox::clicked, this, &MainWindow::DockMoveAsGroup_Clicked);
    cbDockLockInner = new QCheckBox(this);
    cbDockLockInner->setObjectName(QStringLiteral("cbDockLockInner"));
    cbDockLockInner->setChecked(true);
    connect(cbDockLockInner, &QCheckBox::clicked, this, &MainWindow::DockLockInner_Clicked);
    checksLayout->addWidget(cbDockMoveAsGroup);
    checksLayout->addWidget(cbDockLockInner);
    ui->tbDocking->addWidget(checks);

    auto *padding = new QWidget(this);
    auto *paddingLayout = new QVBoxLayout(padding);
    paddingLayout->setContentsMargins(0, 0, 0, 0);
    lblDockPadding = new QLabel(this);
    lblDockPadding->setObjectName(QStringLiteral("lblDockPadding"));
    lblDockPadding->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sbDockPadding = new QNumEntry(this);
    sbDockPadding->setObjectName(QStringLiteral("sbDockPadding"));
    sbDockPadding->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sbDockPadding->setRange(0.0, 100.0, 1.0, 1, QNumEntry::Metric);
    sbDockPadding->setRange(0.0, 4.0, 0.125, 3, QNumEntry::Imperial);
    sbDockPadding->setValue(0.0);
    sbDockPadding->setUnitMode(appGlobals.displayUnits.kind > 1 ? QNumEntry::Imperial : QNumEntry::Metric);
    connect(sbDockPadding, &QNumEntry::textChanged, this, &MainWindow::DockPadding_Clicked);
    // A typed value counts once it is committed; its text may not change on the commit.
    connect(sbDockPadding, &QNumEntry::valueCommitted, this,
            [this] { DockPadding_Clicked(sbDockPadding->lineEdit()->text()); });
    paddingLayout->addWidget(lblDockPadding);
    paddingLayout->addWidget(sbDockPadding);
    ui->tbDocking->addWidget(padding);

    retranslateDockingOptions();
}

void MainWindow::retranslateDockingOptions()
{
    if (!cbDockMoveAsGroup)
        return;
    cbDockMoveAsGroup->setText(tr("Move as group"));
    cbDockMoveAsGroup->setToolTip(tr("Move all objects as a single group"));
    cbDockLockInner->setText(tr("Lock inner objects"));
    cbDockLockInner->setToolTip(tr("Inner objects move with the object surrounding them"));
    lblDockPadding->setText(tr("Padding:"));
    lblDockPadding->setToolTip(tr("Space kept between objects when docked"));
}

void MainWindow::applyDockingOptions(bool moveAsGroup, bool lockInner, float paddingMm, bool imperial)
{
    if (!cbDockMoveAsGroup)
        return;
    // The widgets are set, not changed by the user: nothing is stored back.
    const bool wasUpdating = updatingControls;
    updatingControls = true;
    cbDockMoveAsGroup->setChecked(moveAsGroup);
    cbDockLockInner->setChecked(lockInner);
    sbDockPadding->setUnitMode(imperial ? QNumEntry::Imperial : QNumEntry::Metric);
    sbDockPadding->setValueInUnits(double(paddingMm), QNumEntry::Metric);
    updatingControls = wasUpdating;
}

void MainWindow::DockMoveAsGroup_Clicked(bool checked)
{
    if (!prefs)
        return;
    prefs->DockMoveAsGroup = checked;
    DocumentPrefs::setDockPrefs(prefs->DockMoveAsGroup, prefs->DockLockInner, prefs->DockPadding);
}

void MainWindow::DockLockInner_Clicked(bool checked)
{
    if (!prefs)
        return;
    prefs->DockLockInner = checked;
    DocumentPrefs::setDockPrefs(prefs->DockMoveAsGroup, prefs->DockLockInner, prefs->DockPadding);
}

void MainWindow::DockPadding_Clicked(const QString &)
{
    if (updatingControls || !prefs || !sbDockPadding)
        return;
    const double mm = sbDockPadding->valueInUnits(QNumEntry::Metric);
    if (std::fabs(mm - double(prefs->DockPadding)) < kPaddingChangeMm)
        return;
    prefs->DockPadding = float(mm);
    DocumentPrefs::setDockPrefs(prefs->DockMoveAsGroup, prefs->DockLockInner, prefs->DockPadding);
}

void MainWindow::markAsLabs(QAction *action)
{
    const QString mark = tr(" (Labs)", "As in laboratory. Features that are still in progress are marked as Labs features");
    action->setIcon(QIcon(QStringLiteral(":/res/icons/labs_128.png")));
    // The tip is read before the text changes: without a tip of its own it is the text.
    const QString tip = action->toolTip();
    action->setText(action->text() + mark);
    action->setToolTip(tip + mark);
}
