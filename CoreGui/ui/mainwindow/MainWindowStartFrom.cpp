// Where a job starts (the Start From chooser and the job-origin anchor), the small job-option
// services dialogs use around test jobs, and the simple-mode rules that decide which job,
// frame and movement controls the current device gets.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/ProjectSections.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsCommands.h"
#include "ui/widgets/LaserStatus.h"
#include "ui/widgets/MultiActionButton.h"
#include "ui/widgets/QNumEntry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>


namespace {

// Start-From modes, as the chooser's item data and the document's "CutOrigin" hold them.
constexpr int kCurrentPosition = 0;
constexpr int kUserOrigin = 1;
constexpr int kAbsoluteCoords = 2;
constexpr int kControllerSetting = 3;

// The origin mode a Trocen controller reports for soft origin.
constexpr int kTrocenSoftOrigin = 2;

// The laser dock's least height: the folded simple panel, and the full one.
constexpr int kSimpleLaserDockHeight = 120;
constexpr int kFullLaserDockHeight = 270;

void setShownAndEnabled(QAction *action, bool on)
{
    action->setVisible(on);
    action->setEnabled(on);
}

void setShownAndEnabled(QWidget *widget, bool on)
{
    widget->setVisible(on);
    widget->setEnabled(on);
}

} // namespace

void MainWindow::buildFilletRadiusEntry()
{
    filletRadiusLabel = new QLabel(tr("Radius:"), this);
    filletRadiusLabel->setObjectName(QStringLiteral("filletRadiusLabel"));
    filletRadiusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filletRadiusLabel->adjustSize();
    filletRadiusLabel->setEnabled(false);
    filletRadiusEdit = new QNumEntry(this);
    filletRadiusEdit->setObjectName(QStringLiteral("filletRadiusEdit"));
    filletRadiusEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filletRadiusEdit->setRange(-990.0, 990.0, 1.0, 1, QNumEntry::Metric);
    filletRadiusEdit->setRange(-39.0, 39.0, 0.125, 3, QNumEntry::Imperial);
    filletRadiusEdit->setValueInUnits(5.0, QNumEntry::Metric);
    filletRadiusEdit->adjustSize();
    filletRadiusEdit->setEnabled(false);
    filletRadiusLabelAction = ui->tbBoolTools->addWidget(filletRadiusLabel);
    filletRadiusEditAction = ui->tbBoolTools->addWidget(filletRadiusEdit);
}

float MainWindow::filletRadius() const
{
    if (!filletRadiusEdit)
        return 0.0f;
    return float(filletRadiusEdit->valueInUnits(QNumEntry::Metric));
}

void MainWindow::showFilletRadius(bool show)
{
    // A tool bar shows and hides its widgets through their actions.
    if (filletRadiusLabelAction)
        filletRadiusLabelAction->setVisible(show);
    if (filletRadiusEditAction)
        filletRadiusEditAction->setVisible(show);
}

int MainWindow::startFromMode() const
{
    if (!ui || !ui->cbCutOrigin)
        return kAbsoluteCoords;
    bool ok = false;
    const int mode = ui->cbCutOrigin->currentData().toInt(&ok);
    return ok ? mode : kAbsoluteCoords;
}

void MainWindow::refillStartFromChoices()
{
    LaserDocument *doc = appGlobals.document;
    if (!doc)
        return;
    const bool setGuard = !refillingStartFrom;
    refillingStartFrom = true;

    QComboBox *combo = ui->cbCutOrigin;
    {
        const QSignalBlocker quiet(combo);
        combo->setEnabled(true);
        combo->clear();
        if (Protocol *protocol = appGlobals.protocol) {
            const bool controllerOrigin = protocol->UsesControllerOrigin();
            if (controllerOrigin) {
                setUIPrefsCutOrigin(doc->uiPrefs, kControllerSetting);
                combo->addItem(tr("Controller Setting"), kControllerSetting);
                if (doc->uiPrefs.CutOrigin == kControllerSetting)
                    combo->setCurrentIndex(0);
                combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            }
            if (protocol->SupportsStartFromModes()) {
                combo->addItem(tr("Current Position"), kCurrentPosition);
                combo->addItem(tr("User Origin"), kUserOrigin);
                combo->addItem(tr("Absolute Coords"), kAbsoluteCoords);
                const int at = combo->findData(doc->uiPrefs.CutOrigin);
                if (at >= 0)
                    combo->setCurrentIndex(at);
            } else if (!controllerOrigin) {
                combo->addItem(tr("Absolute Coords"), kAbsoluteCoords);
                combo->setCurrentIndex(0);
                combo->setEnabled(false);
                setUIPrefsCutOrigin(doc->uiPrefs, kAbsoluteCoords);
            }
        }
    }
    ui->owJobOrigin->setEnabled(doc->uiPrefs.CutOrigin != kAbsoluteCoords);
    ui->owJobOrigin->setOrigin(static_cast<ALIGN_H>(doc->uiPrefs.AlignH), static_cast<ALIGN_V>(doc->uiPrefs.AlignV));
    on_cbCutOrigin_currentIndexChanged(combo->currentIndex());
    if (setGuard)
        refillingStartFrom = false;
    sendLaserEvent(LaserEventType::ViewChanged);
}

void MainWindow::setStartFromMode(int mode, bool checkController)
{
    if (mode == startFromMode())
        return;
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || protocol->SupportsStartFromModes()) {
        const int at = ui->cbCutOrigin->findData(mode);
        if (at >= 0) {
            ui->cbCutOrigin->setCurrentIndex(at);
            ui->owJobOrigin->setEnabled(mode != kAbsoluteCoords);
        }
        return;
    }
    if (mode != kAbsoluteCoords || !checkController || protocol->GetName() != QLatin1String("Trocen-AWC"))
        return;
    int originMode = 0;
    if (!protocol->readOriginMode(originMode) || originMode != kTrocenSoftOrigin)
        MessageBoxes::installed().showInfoMessage(
            tr("Set Controller Origin Mode"),
            tr("Using the menu on your controller, set the origin mode to 'Soft Origin' before continuing"));
}

bool MainWindow::setCutSelectedGraphics(bool on)
{
    const bool was = ui->cbCutSelected->isChecked();
    ui->cbCutSelected->setChecked(on);
    return was;
}

bool MainWindow::setOptimizeCuts(bool on)
{
    const bool was = prefs->Optimize_OptimizeCuts;
    prefs->Optimize_OptimizeCuts = on;
    return was;
}

void MainWindow::importPreferences(int)
{
    const LaserDocument *doc = appGlobals.document;
    runImportPreferences(*this, !doc || doc->isPristine(), this);
}

void MainWindow::applyUiMode(bool simple)
{
    Protocol *protocol = appGlobals.protocol;
    const bool isGlowmarkFamily =
        protocol && protocol->GetName().startsWith(QLatin1String("Glowmark"), Qt::CaseSensitive);
    const bool comms = protocol && protocol->AllowsComms();
    const bool galvo = protocol && protocol->IsGalvo();
    bool originControls = !(simple && isGlowmarkFamily);
    const bool moveActions = protocol && !galvo && comms;

    if (galvo) {
        setStartFromMode(kAbsoluteCoords, false);
        originControls = false;
    }
    for (QCheckBox *box : {cbShowMove, cbShowScale, cbShowRotate, cbShowShear})
        box->setVisible(!simple);

    Ui_MainWindow &f = *ui;
    const QList<QAction *> alignActions{f.actionAlign_Centers,
                                        f.actionAlign_Top,
                                        f.actionAlign_Bottom,
                                        f.actionAlign_Left,
                                        f.actionAlign_Right,
                                        f.actionAlign_Horizontal_Centers,
                                        f.actionAlign_Vertical_Centers,
                                        f.actionAlign_Horizontally,
                                        f.actionAlign_Vertically};
    const QList<QAction *> booleanActions{f.actionUnion, f.actionSubtract, f.actionIntersection};
    if (simple) {
        for (QCheckBox *box : {cbShowMove, cbShowScale, cbShowRotate, cbShowShear}) {
            if (!box->isChecked())
                box->click();
        }
        prefs->Optimize_OptimizeCuts = true;
        f.cbCutSelected->setChecked(false);
        f.pbShowLaserPos->setChecked(false);
        if (!originControls)
            setStartFromMode(kAbsoluteCoords, false);
        // The boolean tools' button already offers the helper window; the three single
        // operations leave its menu, and one of them shown on it gives way to the helper.
        if (booleanToolsButton) {
            for (QAction *a : booleanActions)
                a->setVisible(false);
            if (booleanActions.contains(booleanToolsButton->currentAction()))
                booleanToolsButton->SetCurrentAction(f.actionBoolean_Tools);
        }
        if (!f.tbArrangement->actions().contains(f.actionAlignment_Tools)) {
            f.tbArrangeLong->insertAction(f.actionAlign_Centers, f.actionAlignment_Tools);
            f.tbArrangement->insertAction(f.actionAlign_Centers, f.actionAlignment_Tools);
            f.menuAlignArrange->insertAction(f.menuAlign->menuAction(), f.actionAlignment_Tools);
            f.menuAlign->menuAction()->setVisible(false);
            for (QAction *a : alignActions)
                a->setVisible(false);
        }
    } else {
        if (booleanToolsButton) {
            for (QAction *a : booleanActions)
                a->setVisible(true);
        }
        if (f.tbArrangement->actions().contains(f.actionAlignment_Tools)) {
            for (QAction *a : alignActions)
                a->setVisible(true);
            f.menuAlign->menuAction()->setVisible(true);
            f.tbArrangeLong->removeAction(f.actionAlignment_Tools);
            f.tbArrangement->removeAction(f.actionAlignment_Tools);
            f.menuAlignArrange->removeAction(f.actionAlignment_Tools);
        }
    }

    f.cbRotaryEnabled->setVisible(prefs->ShowRotaryOnMain && !prefs->SimpleMode && protocol
                                  && protocol->SupportsRotary());
    f.cbCylCorEnabled->setVisible(prefs->ShowCylinderCorrectionOnMain && !prefs->SimpleMode && protocol
                                  && protocol->SupportsCylinderCorrection());
    for (QWidget *w : {static_cast<QWidget *>(f.cbCutSelected), static_cast<QWidget *>(f.cbSelectionOrigin),
                       static_cast<QWidget *>(f.pbShowLaserPos), static_cast<QWidget *>(f.pbOptimizationSettings)})
        w->setVisible(!simple);
    if (LaserDocument *doc = appGlobals.document; doc && !simple) {
        const bool cutSelected = doc->uiPrefs.Optimize_CutSelected;
        f.cbCutSelected->setChecked(cutSelected);
        f.cbSelectionOrigin->setEnabled(cutSelected && startFromMode() != kAbsoluteCoords);
        f.cbSelectionOrigin->setChecked(cutSelected && doc->uiPrefs.Optimize_UseSelectedOrigin);
    }
    for (QWidget *w : {static_cast<QWidget *>(f.lblStartPos), static_cast<QWidget *>(f.cbCutOrigin),
                       static_cast<QWidget *>(f.lblJobOrigin), static_cast<QWidget *>(f.owJobOrigin)})
        w->setVisible(originControls);
    f.pbGotoUserOrigin->setVisible(protocol && protocol->SupportsGoToOrigin() && originControls);

    const bool jobFile = protocol && protocol->SupportsJobFile();
    f.pbRunFile->setVisible(!simple && jobFile && comms);
    f.pbRunFile->setEnabled(jobFile && comms);
    setShownAndEnabled(f.pbSaveToUFile, jobFile);
    const bool toMemory = protocol && protocol->SupportsSendToMemory();
    setShownAndEnabled(f.pbSendFile, toMemory);

    if (!protocol || galvo || !comms)
        hideMoveDock();
    for (QWidget *w : {f.pbOFrame, f.pbShowLaserPos, f.pbFrame, f.pbPause, f.pbStop})
        setShownAndEnabled(w, comms);
    setCameraDockEnabled(comms);
    f.actionCamera_Calibrate->setEnabled(comms);
    f.actionCamera_Calibrate_Alignment->setEnabled(comms);

    f.menuMove_Laser_to_Selection->setEnabled(moveActions);
    for (QAction *a : {f.actionMove_Laser_to_Bottom_of_Selection, f.actionMove_Laser_to_Selection_Center,
                       f.actionMove_Laser_to_Top_of_Selection, f.actionMove_Laser_to_Left_of_Selection,
                       f.actionMove_Laser_to_Lower_Left_of_Selection, f.actionMove_Laser_to_Upper_Left_of_Selection,
                       f.actionMove_Laser_to_Right_of_Selection, f.actionMove_Laser_to_Lower_Right_of_Selection,
                       f.actionMove_Laser_to_Upper_Right_of_Selection, f.actionMove_to_Laser_Position})
        setShownAndEnabled(a, moveActions);
    f.menuPrint_and_Cut->setEnabled(moveActions);
    setShownAndEnabled(f.actionPrint_and_Cut, moveActions);
    setShownAndEnabled(f.actionCenter_Finder, moveActions);
    setShownAndEnabled(f.actionRepeat_Marking, galvo);
    setShownAndEnabled(f.menuCalibrate_Galvo_Lens->menuAction(), galvo);
    setShownAndEnabled(f.actionPosition_Laser, moveActions);
    f.lsLaserStatus->setVisible(comms);

    const DeviceDefinition *device = appGlobals.device;
    const bool startHidden = toMemory && device
                             && (device->Settings.value(QStringLiteral("DisableStart")).toBool(false)
                                 || protocol->GetName() == QLatin1String("Glowmark Pro"));
    f.pbStart->setVisible(comms && !startHidden);
    f.actionStart_Points->setVisible(!simple);
    f.pbHome->setVisible(originControls && comms);
    f.pbHomeAlternate->setVisible(!originControls && !galvo);
    f.cbSelectionOrigin->setVisible(originControls && !simple);
    for (QAction *a : {f.actionMirror_Across_Line, f.actionDistribute_Vertically, f.actionDistribute_Horizontally,
                       f.actionDistribute_Vertical_Spaced, f.actionDistribute_Vertical_Centered,
                       f.actionDistribute_Horizontal_Spaced, f.actionDistribute_Horizontal_Centered,
                       f.actionAddTabs})
        a->setVisible(!simple);
    f.dwLaser->setMinimumHeight(simple ? kSimpleLaserDockHeight : kFullLaserDockHeight);
}
