/*
 * Edits one cut layer and its sub-layers. fillWidgets copies the working setting into the form,
 * converting to the user's units, and storeSubLayer and storeLayerFields read it back. While
 * filling, the updating flag keeps slots from treating programmatic changes as edits. Much of the
 * behaviour comes from the shared base, so many slots only pass their arguments on to it; the
 * others keep dependent widgets enabled or disabled in step with values, device abilities and each
 * other. The type loaded last decides which page's boxes are read back, so filling has to come
 * before storing.
 */
#include "ui/cutsettings/CutSettingEdit.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "core/MessageBoxes.h"
#include "document/library/CutLibraryEntry.h"
#include "laser/Protocol.h"
#include "ui/cutsettings/FormBuild.h"
#include "ui/prefs/AppPrefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace {

// Turns a resolution into a line interval and back: 254 lines per inch is 25.4 / 254 = 0.1 mm.
constexpr float kMmPerInch = 25.4f;
// DPI above which an image layer is questioned before it is accepted: most modes, and every
// mode in beginner mode; threshold, newsprint and halftone can use finer steps.
constexpr int kDpiLimit = 600;
constexpr int kDpiLimitFineModes = 1000;
constexpr float kDefaultTabSpacing = 50.0f;
// The page constants are indices into swTypePane, so they have to follow the order of its pages.
constexpr int kImagePage = 2;
constexpr int kFillPage = 1;
constexpr int kLinePage = 0;
constexpr int kPowerPageDefault = 1;

bool simpleMode()
{
    // Counts as off while no preferences are loaded.
    return appGlobals.prefs && appGlobals.prefs->SimpleMode;
}

int pageOf(int type)
{
    // Fill and Offset Fill share one page, and any type not named here, such as Tool, uses the
    // line page.
    switch (type) {
    case CutType::Fill:
    case CutType::OffsetFill:
        return kFillPage;
    case CutType::Image:
        return kImagePage;
    default:
        return kLinePage;
    }
}

} // namespace

CutSettingEdit::CutSettingEdit(QWidget *parent)
    : QDialog(parent), CutSettingEditShared<Ui_CutSettingEdit>(this, false)
{
    // Has to come first, since the rest of the constructor reads and connects the widgets it
    // creates.
    ui->setupUi(this);
    if (simpleMode())
        setWindowTitle(QStringLiteral("%1 (%2)").arg(windowTitle(), tr("Beginner Mode")));
    // Kept because on_cbFloodFill_stateChanged replaces these tips while flood fill is on and
    // needs the originals to put back.
    savedIndependentTip = ui->rbIndependent->toolTip();
    savedMergeGroupsTip = ui->rbMergeGroups->toolTip();
    savedMergeAllTip = ui->rbMergeAll->toolTip();
    // The widgets that a library link locks. fillWidgets enables them at its start and disables
    // them again near its end if the layer is linked, so a widget that must not be edited on a
    // linked layer belongs in this list.
    lockWidgets = {ui->swTypePane, ui->rbLaser1, ui->rbLaser2, ui->sbSpeed, ui->cbDefaultSpeed,
                   ui->sbMaxPower, ui->sbMaxPower_L2, ui->cbAirAssist, ui->cbAutoAirAssist,
                   ui->sbMinPower, ui->sbMinPower_L2, ui->cbAirAssistPowerOverride,
                   ui->swPowerMode, ui->cbCutMode, ui->sbAirAssistPower, ui->tabCuts,
                   ui->btnAddSubLayer, ui->btnCloneSubLayer, ui->btnRemoveSubLayer,
                   ui->lblSubLayerName, ui->txtSubLayerName, ui->cbSubOutput,
                   ui->sbPulseFrequency, ui->sbQPulseWidth};
    // The item index is used as the dither mode, so the combo box entries have to stay in the
    // order of the modes.
    for (int i = 0; i < ui->cbImgMode->count(); ++i)
        ui->cbImgMode->setItemData(i, CutSetting::ditherModeDescription(i), Qt::ToolTipRole);
    // Connected by hand, because the slot's name holds no object name for Qt's automatic
    // connection to match.
    connect(ui->tabCuts, &QTabBar::tabMoved, this, &CutSettingEdit::on_tabMoved);
    // Cancel discards without asking; Escape and the title-bar close ask first (reject).
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, [this](QAbstractButton *button) {
        // The button box emits clicked before rejected, so the flag is already set when reject()
        // reads it.
        cancelChosen = ui->buttonBox->buttonRole(button) == QDialogButtonBox::RejectRole;
    });
    adjustSize();
}

CutSettingEdit::~CutSettingEdit() = default;

bool CutSettingEdit::isGlowmarkPro() const
{
    return protocol && protocol->GetName() == QLatin1String("Glowmark Pro");
}

// Takes a pointer to one of the protocol's capability methods and calls it. Without a protocol the
// answer is false, so optional features count as missing.
bool CutSettingEdit::supports(bool (Protocol::*capability)()) const
{
    return protocol && (protocol->*capability)();
}

// --- Filling ---

void CutSettingEdit::fillWidgets()
{
    // Returns at once when called again from a slot during a fill, and when there is no sub-layer
    // to show.
    if (updating || workingSetting.subLayers.isEmpty())
        return;
    Ui_CutSettingEdit &f = *ui;
    const DisplayUnits &units = appGlobals.deviceUnits;
    // Factors from stored to displayed values: filling multiplies by them, and storing passes the
    // same ones to taken. Intervals have their own, because they can stay in millimetres while
    // other lengths change unit.
    const float lf = lengthFactor();
    const float sf = speedFactor();
    const float inf = intervalFactor();

    // 1. The library link, shown only for the layers of the cut-layer list.
    linkShown = !singleSettingMode && workingSetting.refreshLibraryLink();
    if (linkShown) {
        // linkedEntry is used only after refreshLibraryLink has reported a link.
        f.lblLinkPath->setText(tr("Linked to: ") + workingSetting.linkedEntry->displayPath());
        f.lblLinkPath->show();
        f.pbUnlink->show();
    } else {
        f.lblLinkPath->clear();
        f.lblLinkPath->hide();
        f.pbUnlink->hide();
    }
    // 2.
    for (QWidget *w : std::as_const(lockWidgets))
        w->setEnabled(true);
    // Reverses what a previously shown linked layer did in step 12.
    f.grp_Tabs->setCheckable(true);
    // 3.
    rebuildTabBar(-1);
    // A tab bar without a current tab reports -1, which becomes the first sub-layer, as does an
    // index past the end.
    currentSubLayer = f.tabCuts->currentIndex();
    if (currentSubLayer < 0 || currentSubLayer >= workingSetting.subLayers.size())
        currentSubLayer = 0;
    // This is a copy, so a slot that changes the working setting during the fill can't alter the
    // values still to be shown.
    const SubLayer sub = workingSetting.subLayers.at(currentSubLayer);
    // storeSubLayer picks its boxes by this type and not by the one chosen in the combo box since.
    loadedType = sub.type;
    // 4.
    const bool noSubLayers = sub.type == CutType::Image || sub.type == CutType::Tool;
    // Image and tool layers are edited as a single sub-layer, so the tabs and the controls for
    // adding, removing and naming are hidden.
    for (QWidget *w : {static_cast<QWidget *>(f.btnAddSubLayer), static_cast<QWidget *>(f.btnRemoveSubLayer),
                       static_cast<QWidget *>(f.btnCloneSubLayer), static_cast<QWidget *>(f.tabCuts),
                       static_cast<QWidget *>(f.txtSubLayerName), static_cast<QWidget *>(f.lblSubLayerName),
                       static_cast<QWidget *>(f.cbSubOutput)})
        w->setVisible(!noSubLayers);
    // 5.
    updating = true;
    // Drops what was recorded for the sub-layer shown before, so old entries can't be taken for
    // the new values.
    shownValues.clear();
    // 6.
    const QColor colour = workingSetting.paletteEntry ? workingSetting.paletteEntry->color : QColor(Qt::black);
    // Each channel is written as two hex digits, so the fallback black becomes #000000.
    f.frColor->setStyleSheet(QString::asprintf("QFrame {background-color: #%02x%02x%02x}",
                                               colour.red(), colour.green(), colour.blue()));
    f.leLayerName->setText(workingSetting.name);

    // 7. Units and ranges.
    units.setupSpeedSpinBox(f.sbSpeed, 0.02f, 15000.0f, 5.0f, 2);
    f.lblSpeed->setText(tr("Speed (%1)").arg(units.speedAbbrev));
    // When intervals stay in millimetres, the range and label of these boxes are left untouched.
    if (!intervalKeepsMillimetres()) {
        units.setupLengthSpinBox(f.sbInterval, 0.01f, 100.0f, 0.01f, 4);
        units.setupLengthSpinBox(f.sbImgInterval, 0.01f, 100.0f, 0.01f, 4);
        f.lblLineInterval->setText(tr("Line Interval (%1)").arg(units.lengthAbbrev));
        f.lblImgInterval->setText(tr("Line Interval (%1)").arg(units.lengthAbbrev));
    }
    // The same quantity has a box on several pages. They are set up together so that a value valid
    // on one page is valid on the others.
    for (QDoubleSpinBox *b : {f.sbZOffset, f.sbZOffset_Scan, f.sbZOffset_Img})
        units.setupLengthSpinBox(b, -100.0f, 100.0f, 1.0f, 2);
    for (QLabel *l : {f.lblZOffset, f.lblZOffset_Scan, f.lblZOffset_Img})
        l->setText(tr("Z Offset (%1)").arg(units.lengthAbbrev));
    for (QDoubleSpinBox *b : {f.sbZPassStep, f.sbZPassStep_Scan})
        units.setupLengthSpinBox(b, -10.0f, 10.0f, 0.5f, 2);
    for (QLabel *l : {f.lblZPassStep, f.lblZPassStep_Scan})
        l->setText(tr("Z step per pass (%1)").arg(units.lengthAbbrev));
    for (QDoubleSpinBox *b : {f.sbUOffset, f.sbUOffset_Scan, f.sbUOffset_Img})
        units.setupLengthSpinBox(b, -500.0f, 500.0f, 1.0f, 2);
    units.setupLengthSpinBox(f.sbKerf, -5.0f, 5.0f, 0.025f, 3);
    f.lblKerf->setText(tr("Kerf offset (%1)").arg(units.lengthAbbrev));
    units.setupLengthSpinBox(f.sbOvercut, 0.0f, 50.0f, 0.05f, 2);
    f.lblOvercut->setText(tr("Overcut (%1)", "over-cut - cut past the end of a shape").arg(units.lengthAbbrev));
    units.setupLengthSpinBox(f.sbPerfCut, 0.01f, 1000.0f, 0.1f, 2);
    units.setupLengthSpinBox(f.sbPerfSkip, 0.01f, 1000.0f, 0.1f, 2);
    units.setupLengthSpinBox(f.sbDotSpacing, 0.01f, 1000.0f, 0.05f, 2);
    units.setupLengthSpinBox(f.sbTabSize, 0.1f, 100.0f, 0.1f, 2);
    f.lblTabSize->setText(tr("Tab Size (%1)").arg(units.lengthAbbrev));
    units.setupLengthSpinBox(f.sbLeadLength, 0.0f, 50.0f, 0.1f, 1);
    units.setupLengthSpinBox(f.sbRampLength, 0.0f, 10.0f, 0.25f, 2);
    units.setupLengthSpinBox(f.sbRampLength_Image, 0.0f, 10.0f, 0.25f, 2);

    // Tab repairs: a spacing rule needs a spacing, a count rule at least one tab.
    const bool repairSpacing = workingSetting.tabs.tabsUseSpacing && workingSetting.tabs.tabSpacing <= 0;
    // Only one repair is made: the count is looked at only if the spacing needs none.
    const bool repairCount = !repairSpacing && workingSetting.tabs.tabCount < 1;
    // The decision is made on tabs and applied to both parameter sets. A spacing rule with a
    // spacing of 0 gives both a spacing of 50, and otherwise a count of 0 becomes 1 in both.
    for (TabParams *t : {&workingSetting.tabs, &workingSetting.tabs2}) {
        if (repairSpacing)
            t->tabSpacing = kDefaultTabSpacing;
        else if (repairCount)
            t->tabCount = 1;
    }

    // Values: layer fields.
    const CutSetting &s = workingSetting;
    const TabParams &tabs = s.tabs;
    f.rbTabsManual->setChecked(tabs.manualTabs);
    f.rbTabsAuto->setChecked(!tabs.manualTabs);
    f.rbTabUseSpacing->setChecked(tabs.tabsUseSpacing);
    f.rbTabUseCount->setChecked(!tabs.tabsUseSpacing);
    showValue(f.sbTabSize, tabs.tabSize * lf);
    // Set without showValue, because the box's range depends on the tab size. Step 11 sets the
    // range and records the value.
    f.sbTabSpacing->setValue(tabs.tabSpacing * lf);
    showValue(f.sbTabCount, tabs.tabCount);
    showValue(f.sbTabCountMax, tabs.tabCountMax);
    f.cbTabsLimitMax->setChecked(tabs.limitMaxTabs);
    f.cbSkipInner->setChecked(tabs.skipInnerTabs);
    // The box holds whole numbers, so 49.6 shows as 50.
    showValue(f.sbTabCutPower, int(std::lround(tabs.tabCutPower)));
    f.cbNegative->setChecked(s.negative);
    f.cbPassThrough->setChecked(s.passThrough);
    showValue(f.cbImgMode, s.ditherMode);
    showValue(f.sbImgDPI, int(std::lround(s.dpi)));
    // The interval is derived from the resolution: 254 DPI gives 0.1 mm, times the interval
    // factor. At 0 DPI the box keeps its value, which avoids a division by zero.
    showValue(f.sbImgInterval, s.dpi > 0 ? kMmPerInch / s.dpi * inf : f.sbImgInterval->value());
    showValue(f.sbHalftoneCells, s.cellsPerInch);
    showValue(f.sbHalftoneAngle, s.halftoneAngle);

    // Values: the sub-layer, on every page.
    f.cbSubOutput->setChecked(sub.suboutput);
    showValue(f.sbSpeed, sub.speed * sf);
    f.cbDefaultSpeed->setChecked(sub.defaultSpeed);
    showValue(f.sbMinPower, sub.minPower);
    showValue(f.sbMaxPower, sub.maxPower);
    f.cbDefaultPower->setChecked(sub.defaultPower1);
    showValue(f.sbMinPower_L2, sub.minPower2);
    showValue(f.sbMaxPower_L2, sub.maxPower2);
    f.cbDefaultPower_L2->setChecked(sub.defaultPower2);
    f.rbLaser1->setChecked(sub.enableLaser1);
    f.rbLaser2->setChecked(sub.enableLaser2);
    showValue(f.sbKerf, sub.kerf * lf);
    // One stored value fills the boxes of three pages. On storing, only the box of the loaded
    // type's page is read.
    showValue(f.sbNumPasses, sub.numPasses);
    showValue(f.sbNumPasses_Scan, sub.numPasses);
    showValue(f.sbNumPasses_Image, sub.numPasses);
    for (QDoubleSpinBox *b : {f.sbZOffset, f.sbZOffset_Scan, f.sbZOffset_Img})
        showValue(b, sub.zOffset * lf);
    for (QDoubleSpinBox *b : {f.sbZPassStep, f.sbZPassStep_Scan})
        showValue(b, sub.zPerPass * lf);
    for (QDoubleSpinBox *b : {f.sbUOffset, f.sbUOffset_Scan, f.sbUOffset_Img})
        showValue(b, sub.uOffset * lf);
    showValue(f.sbOvercut, sub.overcut * lf);
    // Two check boxes show the same field. storeSubLayer decides by the protocol which of them
    // counts.
    f.cbHighPower->setChecked(sub.forceConstantPower);
    f.cbConstantPower->setChecked(sub.forceConstantPower);
    showValue(f.sbDCCValue, sub.dccValue);
    f.cbAirAssist->setChecked(sub.runBlower);
    f.cbAutoAirAssist->setChecked(sub.autoBlower);
    f.cbAirAssistPowerOverride->setChecked(sub.blowerSpeedOverride);
    showValue(f.sbAirAssistPower, sub.blowerSpeedPercent);
    f.cbCutThroughStart->setChecked(sub.enableCutThroughStart);
    f.cbCutThroughEnd->setChecked(sub.enableCutThroughEnd);
    showValue(f.sbStartPause, sub.startDelay);
    showValue(f.sbEndPause, sub.endDelay);
    showValue(f.sbThroughPower, sub.throughPower);
    for (QCheckBox *c : {f.cbOverrideFrequency, f.cbOverrideFrequency_Scan, f.cbOverrideFrequency_Img})
        c->setChecked(sub.overrideFrequency);
    // Shown in thousands: a stored 20000 appears as 20.
    for (QDoubleSpinBox *b : {f.sbFrequency, f.sbFrequency_Scan, f.sbFrequency_Img, f.sbPulseFrequency})
        showValue(b, sub.frequency / 1000.0);
    showValue(f.sbQPulseWidth, sub.QPulseWidth);
    f.cbEnablePPI->setChecked(sub.enablePPI);
    f.cbEnablePPI_Scan->setChecked(sub.enablePPI);
    showValue(f.sbPPI, sub.PPI);
    showValue(f.sbPPI_Scan, sub.PPI);
    f.cbCrossHatch->setChecked(sub.crossHatch);
    showValue(f.sbRampLength, sub.rampLength * lf);
    showValue(f.sbRampLength_Image, sub.rampLength * lf);
    f.cbRampOuter->setChecked(sub.rampOuter);
    f.cbLeadIn->setChecked(sub.leadIn);
    f.cbLeadOut->setChecked(sub.leadOut);
    showValue(f.sbLeadLength, sub.leadLength * lf);
    showValue(f.sbLeadAngle, sub.leadAngle);
    f.rbLeadLine->setChecked(sub.leadStyle == LeadStyle::Straight);
    f.rbLeadArc->setChecked(sub.leadStyle == LeadStyle::Arc);
    // The fill and image pages each have their own three radio buttons for the same option, and
    // storing reads the set of the loaded type.
    f.rbIndependent->setChecked(sub.scanOpt == ScanOpt::Individual);
    f.rbMergeGroups->setChecked(sub.scanOpt == ScanOpt::ByGroup);
    f.rbMergeAll->setChecked(sub.scanOpt == ScanOpt::MergeAll);
    f.rbIndependent_Image->setChecked(sub.scanOpt == ScanOpt::Individual);
    f.rbMergeGroups_Image->setChecked(sub.scanOpt == ScanOpt::ByGroup);
    f.rbMergeAll_Image->setChecked(sub.scanOpt == ScanOpt::MergeAll);
    f.grp_Tabs->setChecked(sub.tabsEnabled);
    f.cbPerforationMode->setChecked(sub.perforate);
    showValue(f.sbPerfCut, sub.perfLen * lf);
    showValue(f.sbPerfSkip, sub.perfSkip * lf);
    f.cbDotMode->setChecked(sub.dotMode);
    showValue(f.sbDotTime, sub.dotTime);
    showValue(f.sbDotSpacing, sub.dotSpacing * lf);
    showValue(f.sbInterval, sub.interval * inf);
    // The reciprocal view of the interval above: 0.1 mm shows as 254 lines per inch. An interval
    // of 0 leaves the box as it is.
    showValue(f.sbLinesPerInch, sub.interval > 0 ? kMmPerInch / sub.interval : f.sbLinesPerInch->value());
    showValue(f.sbAngle, int(std::lround(sub.angle)));
    showValue(f.sbImgAngle, int(std::lround(sub.angle)));
    f.cbBiDirectional->setChecked(sub.bidir);
    f.cbImgBiDir->setChecked(sub.bidir);
    f.cbFloodFill->setChecked(sub.floodFill);
    f.cbOverscan->setChecked(sub.overscan);
    f.cbOverscan_Image->setChecked(sub.overscan);
    showValue(f.sbOverscan, sub.overscanPercent);
    showValue(f.sbOverscan_Image, sub.overscanPercent);
    f.cbDotSizeCorrection_Img->setChecked(sub.useDotCorrection);
    showValue(f.sbDotSize_Img, sub.dotWidth);
    // Device-dependent rules run here.

    // 8. The cut modes.
    f.cbCutMode->clear();
    if (sub.type == CutType::Image) {
        // An image layer can't change its type, so the list holds this one entry and is disabled.
        // Its index 0 is not a cut type, which is why storeSubLayer skips the combo box for
        // images.
        f.cbCutMode->addItem(tr("Image"));
        f.cbCutMode->setEnabled(false);
        showValue(f.cbCutMode, 0);
    } else {
        f.cbCutMode->setEnabled(true);
        // The position in the list serves as the cut type, both when showing sub.type below and in
        // on_cbCutMode_currentIndexChanged. The order here must therefore match the CutType
        // values.
        for (int t : {CutType::Line, CutType::Fill, CutType::OffsetFill})
            f.cbCutMode->addItem(CutSetting::cutTypeDisplayName(t));
        showValue(f.cbCutMode, sub.type);
    }
    // 9.
    showTypePage(sub.type);
    // A library entry has no output switch or defaults of its own to manage, so these controls are
    // hidden in that mode.
    for (QWidget *w : {static_cast<QWidget *>(f.cbOutput), static_cast<QWidget *>(f.pbResetToDefault),
                       static_cast<QWidget *>(f.pbMakeDefault), static_cast<QWidget *>(f.pbMakeDefaultForAll)})
        w->setVisible(!libraryEntryMode);
    f.cbOutput->setChecked(s.doOutput);
    // 10. Enabling that follows from the values.
    on_cbPassThrough_clicked(s.passThrough);
    // The slots are called directly because setChecked never emits clicked, and change signals
    // stay silent when the value is the same as before. Without these calls the enabling could be
    // left over from the previous sub-layer.
    on_cbCutThroughStart_clicked(sub.enableCutThroughStart);
    on_cbCutThroughEnd_clicked(sub.enableCutThroughEnd);
    on_cbAirAssist_stateChanged(sub.runBlower ? Qt::Checked : Qt::Unchecked);
    f.sbOverscan->setEnabled(sub.overscan);
    f.sbOverscan_Image->setEnabled(sub.overscan);
    updateOverscanSuffix();
    // The pattern preview concerns scanning types only; a line layer has none to draw.
    if (sub.type == CutType::Fill || sub.type == CutType::OffsetFill || sub.type == CutType::Image)
        UpdateScanPattern(sub.type == CutType::Image, sub.type == CutType::OffsetFill);
    if (sub.type == CutType::Image)
        on_cbImgMode_currentIndexChanged(f.cbImgMode->currentIndex());
    on_cbPerforationMode_clicked(sub.perforate);
    f.sbDotTime->setEnabled(sub.dotMode);
    f.sbDotSpacing->setEnabled(sub.dotMode);
    leadEnabling();
    on_cbOverrideFrequency_stateChanged(sub.overrideFrequency);
    on_cbOverrideFrequency_Scan_stateChanged(sub.overrideFrequency);
    on_cbOverrideFrequency_Img_stateChanged(sub.overrideFrequency);
    on_cbDotSizeCorrection_Img_stateChanged(sub.useDotCorrection);
    on_cbFloodFill_stateChanged(sub.floodFill ? Qt::Checked : Qt::Unchecked);
    // The following calls bring the texts beside the boxes up to date even where the new value
    // equals the old one and no signal was sent.
    on_sbRampLength_valueChanged(f.sbRampLength->value());
    on_sbKerf_valueChanged(f.sbKerf->value());
    on_sbZOffset_valueChanged(f.sbZOffset->value());
    on_sbZOffset_Scan_valueChanged(f.sbZOffset_Scan->value());
    on_sbZOffset_Img_valueChanged(f.sbZOffset_Img->value());
    on_sbZPassStep_valueChanged(f.sbZPassStep->value());
    on_sbZPassStep_Scan_valueChanged(f.sbZPassStep_Scan->value());
    applyDeviceRules(sub);
    // 11. The spacing starts above the tab size.
    {
        // Read before the new range is set, since a changed range can move the value.
        const double spacing = f.sbTabSpacing->value();
        // The lower limit is the number in the tab size box plus 1: a tab size of 2 gives a
        // minimum of 3.
        units.setupLengthSpinBox(f.sbTabSpacing, float(f.sbTabSize->value() + 1.0), 2000.0f, 1.0f, 2);
        // Putting the value back is not an edit, so the box's signals are blocked; the value is
        // then recorded as it ended up after the range was applied.
        const QSignalBlocker blocker(f.sbTabSpacing);
        f.sbTabSpacing->setValue(spacing);
        shownValues.insert(f.sbTabSpacing, f.sbTabSpacing->value());
    }
    UpdateTabsUI();
    // 12. A linked layer edits in the library, not here.
    if (linkShown) {
        // Has to come after the steps above, because they enable some of the same widgets, for
        // example cbCutMode.
        for (QWidget *w : std::as_const(lockWidgets))
            w->setEnabled(false);
        f.grp_Tabs->setCheckable(false);
    }
    // 13.
    f.txtSubLayerName->setText(sub.subname);
    f.cbSubOutput->setChecked(sub.suboutput);
    f.cbSubOutput->setToolTip(tr("Enable or disable this sublayer"));
    // Looks for output among the other sub-layers only. If none has it, the switch of the current
    // one is disabled so that the layer can't lose its last output.
    bool otherOutput = false;
    for (int i = 0; i < workingSetting.subLayers.size(); ++i)
        otherOutput = otherOutput || (i != currentSubLayer && workingSetting.subLayers.at(i).suboutput);
    if (!otherOutput) {
        f.cbSubOutput->setEnabled(false);
        f.cbSubOutput->setToolTip(tr("You cannot disable the last or only sub-layer"));
    } else if (!linkShown) {
        // Skipped for a linked layer, where the switch has to stay locked.
        f.cbSubOutput->setEnabled(true);
    }
    // 15.
    updating = false;
}

// True only if a device is set, it has the key, and the value is true. A missing key counts as
// off.
bool CutSettingEdit::deviceSetting(const char *key) const
{
    bool value = false;
    return appGlobals.device && appGlobals.device->getBool(QString::fromLatin1(key), value) && value;
}

void CutSettingEdit::showTypePage(int type)
{
    Ui_CutSettingEdit &f = *ui;
    const int page = pageOf(type);
    f.swTypePane->setCurrentIndex(page);
    // Offset Fill lacks these scan options, so their widgets are disabled for it on the shared
    // page and enabled again for Fill. On the other pages the loop changes nothing.
    const bool fillOnly = type != CutType::OffsetFill;
    for (QWidget *w : {static_cast<QWidget *>(f.rbMergeAll), static_cast<QWidget *>(f.rbMergeGroups),
                       static_cast<QWidget *>(f.rbIndependent), static_cast<QWidget *>(f.cbBiDirectional),
                       static_cast<QWidget *>(f.cbCrossHatch), static_cast<QWidget *>(f.lblScanAngle),
                       static_cast<QWidget *>(f.sbAngle), static_cast<QWidget *>(f.cbOverscan),
                       static_cast<QWidget *>(f.sbOverscan), static_cast<QWidget *>(f.lblOverscanSuffix),
                       static_cast<QWidget *>(f.lblRampLength), static_cast<QWidget *>(f.sbRampLength),
                       static_cast<QWidget *>(f.cbFloodFill)}) {
        if (page == kFillPage)
            w->setEnabled(fillOnly);
    }
    // The loop enabled everything, including widgets that depend on a check box. Those are now set
    // back to follow the overscan and flood fill boxes.
    if (page == kFillPage && fillOnly) {
        f.sbOverscan->setEnabled(f.cbOverscan->isChecked());
        on_cbFloodFill_stateChanged(f.cbFloodFill->checkState());
    }
    if (page == kImagePage) {
        ditherPreview();
        f.grp_Tabs->hide();
    } else if (page == kLinePage) {
        // Tabs belong to line cuts, and beginner mode hides them there as well.
        f.grp_Tabs->setVisible(!simpleMode());
    } else {
        f.grp_Tabs->hide();
    }
    // The pages keep the height they need, so the dialog does not grow with the tallest one.
    if (lineFillPageHeight < 0) {
        // A negative height means not measured yet, so this runs at the first call and the results
        // are reused afterwards.
        const qreal ratio = devicePixelRatioF();
        const int fontHeight = fontMetrics().height();
        // Room added to the line page's own height: with a ratio of 1 and a font height of 16 it
        // is 35 + 96 = 131 pixels.
        const int buffer = int(ratio * 35 + fontHeight * 6);
        qDebug().noquote() << "Pixel Ratio:\t\t" << ratio;
        qDebug().noquote() << "Font Height:\t\t" << fontHeight;
        qDebug().noquote() << "Buffer Height:\t\t" << buffer;
        lineFillPageHeight = buffer + f.twLine->height();
        imagePageHeight = f.swTypePane->height();
    }
    // The measured height is a floor: a page whose size hint asks for more gets the larger limit.
    f.swTypePane->setMaximumHeight(page == kImagePage ? std::max(imagePageHeight, f.swTypePane->sizeHint().height())
                                                      : std::max(lineFillPageHeight, f.swTypePane->sizeHint().height()));
    // Sized to the page as at its showing: the scroll area's own hint would shrink it.
    showSizing();
}

// --- Storing ---

void CutSettingEdit::storeSubLayer(SubLayer &sub)
{
    // Reads the form back into sub. Fields whose boxes don't apply to the loaded type or the
    // device mostly keep their stored values, so passing through this dialog does not wipe them.
    Ui_CutSettingEdit &f = *ui;
    const float lf = lengthFactor();
    const float sf = speedFactor();
    const float inf = intervalFactor();
    // Taken once at the start, because sub.type may change a few lines below while the boxes still
    // hold the values of the page that was loaded.
    const int T = loadedType;
    const bool lineLike = T == CutType::Line || T == CutType::Tool;
    const bool fillLike = T == CutType::Fill || T == CutType::OffsetFill;
    const bool image = T == CutType::Image;

    sub.suboutput = f.cbSubOutput->isChecked();
    if (!image)
        sub.type = taken(f.cbCutMode, sub.type);
    sub.speed = taken(f.sbSpeed, sub.speed, sf);
    sub.defaultSpeed = f.cbDefaultSpeed->isChecked();
    sub.minPower = taken(f.sbMinPower, sub.minPower, 1.0f);
    sub.maxPower = taken(f.sbMaxPower, sub.maxPower, 1.0f);
    sub.defaultPower1 = f.cbDefaultPower->isChecked();
    sub.minPower2 = taken(f.sbMinPower_L2, sub.minPower2, 1.0f);
    sub.maxPower2 = taken(f.sbMaxPower_L2, sub.maxPower2, 1.0f);
    sub.defaultPower2 = f.cbDefaultPower_L2->isChecked();
    sub.enableLaser1 = f.rbLaser1->isChecked();
    sub.enableLaser2 = f.rbLaser2->isChecked();
    sub.kerf = taken(f.sbKerf, sub.kerf, lf);
    // Each branch reads the boxes of its own page. The others were filled with the same values but
    // not edited, so reading them would lose the user's change.
    if (lineLike) {
        sub.numPasses = taken(f.sbNumPasses, sub.numPasses);
        sub.zOffset = taken(f.sbZOffset, sub.zOffset, lf);
        sub.zPerPass = taken(f.sbZPassStep, sub.zPerPass, lf);
        sub.uOffset = taken(f.sbUOffset, sub.uOffset, lf);
        sub.overcut = taken(f.sbOvercut, sub.overcut, lf);
    } else if (fillLike) {
        sub.numPasses = taken(f.sbNumPasses_Scan, sub.numPasses);
        sub.zOffset = taken(f.sbZOffset_Scan, sub.zOffset, lf);
        sub.zPerPass = taken(f.sbZPassStep_Scan, sub.zPerPass, lf);
        sub.uOffset = taken(f.sbUOffset_Scan, sub.uOffset, lf);
    } else if (image) {
        sub.numPasses = taken(f.sbNumPasses_Image, sub.numPasses);
        sub.zOffset = taken(f.sbZOffset_Img, sub.zOffset, lf);
        // The image page has no box for a step per pass, so the value is reset.
        sub.zPerPass = 0.0f;
        sub.uOffset = taken(f.sbUOffset_Img, sub.uOffset, lf);
    }
    if (isGlowmarkPro()) {
        sub.forceConstantPower = f.cbHighPower->isChecked();
        sub.dccValue = taken(f.sbDCCValue, sub.dccValue, 1.0f);
    } else {
        sub.forceConstantPower = f.cbConstantPower->isChecked();
    }
    sub.runBlower = f.cbAirAssist->isChecked();
    sub.autoBlower = f.cbAutoAirAssist->isChecked();
    // On a device without this ability the stored override and percentage are left alone, ready
    // for a device that has it.
    if (supports(&Protocol::SupportsAirAssistPower)) {
        sub.blowerSpeedOverride = f.cbAirAssistPowerOverride->isChecked();
        sub.blowerSpeedPercent = taken(f.sbAirAssistPower, sub.blowerSpeedPercent, 1.0f);
    }
    sub.enableCutThroughStart = f.cbCutThroughStart->isChecked();
    sub.enableCutThroughEnd = f.cbCutThroughEnd->isChecked();
    sub.startDelay = taken(f.sbStartPause, sub.startDelay, 1.0f);
    sub.endDelay = taken(f.sbEndPause, sub.endDelay, 1.0f);
    sub.throughPower = taken(f.sbThroughPower, sub.throughPower, 1.0f);
    if (supports(&Protocol::SupportsFrequency)) {
        // Check box and number box are picked by the same test, so they come from the same page.
        QCheckBox *override = image ? f.cbOverrideFrequency_Img
                              : fillLike ? f.cbOverrideFrequency_Scan : f.cbOverrideFrequency;
        QDoubleSpinBox *box = image ? f.sbFrequency_Img : fillLike ? f.sbFrequency_Scan : f.sbFrequency;
        sub.overrideFrequency = override->isChecked();
        sub.frequency = takenFrequency(box, sub.frequency);
    }
    bool qPulse = false;
    // Comes after the general frequency block on purpose of order: when the device has both, the
    // value from sbPulseFrequency is the one that remains.
    if (appGlobals.device && appGlobals.device->getBool(QStringLiteral("EnableQPulse"), qPulse) && qPulse) {
        sub.QPulseWidth = taken(f.sbQPulseWidth, sub.QPulseWidth, 1.0f);
        sub.frequency = takenFrequency(f.sbPulseFrequency, sub.frequency);
    }
    if (supports(&Protocol::SupportsPPI)) {
        // Compares with Line itself and not lineLike, so a Tool layer falls to the last branch
        // with images and has the option switched off.
        if (T == CutType::Line) {
            sub.enablePPI = f.cbEnablePPI->isChecked();
            sub.PPI = taken(f.sbPPI, sub.PPI);
        } else if (fillLike) {
            sub.enablePPI = f.cbEnablePPI_Scan->isChecked();
            sub.PPI = taken(f.sbPPI_Scan, sub.PPI);
        } else {
            sub.enablePPI = false;
        }
    }
    sub.crossHatch = f.cbCrossHatch->isChecked();
    if (image) {
        // The ramp length has a box on both pages, but the outer ramp option does not apply to
        // images and is cleared.
        sub.rampLength = taken(f.sbRampLength_Image, sub.rampLength, lf);
        sub.rampOuter = false;
    } else {
        sub.rampLength = taken(f.sbRampLength, sub.rampLength, lf);
        sub.rampOuter = f.cbRampOuter->isChecked();
    }
    sub.leadIn = f.cbLeadIn->isChecked();
    sub.leadOut = f.cbLeadOut->isChecked();
    sub.leadLength = taken(f.sbLeadLength, sub.leadLength, lf);
    sub.leadAngle = taken(f.sbLeadAngle, sub.leadAngle, 1.0f);
    // If neither button is checked, the stored style is kept.
    if (f.rbLeadArc->isChecked())
        sub.leadStyle = LeadStyle::Arc;
    else if (f.rbLeadLine->isChecked())
        sub.leadStyle = LeadStyle::Straight;
    QRadioButton *independent = image ? f.rbIndependent_Image : f.rbIndependent;
    QRadioButton *groups = image ? f.rbMergeGroups_Image : f.rbMergeGroups;
    QRadioButton *all = image ? f.rbMergeAll_Image : f.rbMergeAll;
    // Reads the set of buttons chosen above for the page; with none of them checked, the stored
    // option stays.
    if (independent->isChecked())
        sub.scanOpt = ScanOpt::Individual;
    else if (groups->isChecked())
        sub.scanOpt = ScanOpt::ByGroup;
    else if (all->isChecked())
        sub.scanOpt = ScanOpt::MergeAll;
    sub.tabsEnabled = f.grp_Tabs->isChecked();
    sub.perforate = f.cbPerforationMode->isChecked();
    // The two lengths are taken only while perforation is on, so switching it off keeps the last
    // ones for later.
    if (sub.perforate) {
        sub.perfLen = taken(f.sbPerfCut, sub.perfLen, lf);
        sub.perfSkip = taken(f.sbPerfSkip, sub.perfSkip, lf);
    }
    if (supports(&Protocol::SupportsDotMode)) {
        sub.dotMode = f.cbDotMode->isChecked();
        sub.dotTime = taken(f.sbDotTime, sub.dotTime, 1.0f);
        sub.dotSpacing = taken(f.sbDotSpacing, sub.dotSpacing, lf);
    }
    // Both branches write the same fields, such as interval and angle, from different boxes. The
    // flood fill flag is written only for other types, so an image keeps what it had.
    if (image) {
        sub.interval = taken(f.sbImgInterval, sub.interval, inf);
        sub.angle = takenFloat(f.sbImgAngle, sub.angle);
        sub.bidir = f.cbImgBiDir->isChecked();
        sub.overscan = f.cbOverscan_Image->isChecked();
        sub.overscanPercent = taken(f.sbOverscan_Image, sub.overscanPercent, 1.0f);
        sub.useDotCorrection = f.cbDotSizeCorrection_Img->isChecked();
        sub.dotWidth = taken(f.sbDotSize_Img, sub.dotWidth, 1.0f);
    } else {
        sub.interval = taken(f.sbInterval, sub.interval, inf);
        sub.angle = takenFloat(f.sbAngle, sub.angle);
        sub.bidir = f.cbBiDirectional->isChecked();
        sub.floodFill = f.cbFloodFill->isChecked();
        sub.overscan = f.cbOverscan->isChecked();
        sub.overscanPercent = taken(f.sbOverscan, sub.overscanPercent, 1.0f);
    }
}

// Reads back what belongs to the layer as a whole, not to one sub-layer. Widgets were filled by
// fillWidgets with the same length factor that is used here.
void CutSettingEdit::storeLayerFields()
{
    Ui_CutSettingEdit &f = *ui;
    const float lf = lengthFactor();
    CutSetting &s = workingSetting;
    s.name = f.leLayerName->text();
    s.doOutput = f.cbOutput->isChecked();
    TabParams &tabs = s.tabs;
    // Written only if one of the two buttons is on, so an undefined pair doesn't count as
    // automatic.
    if (f.rbTabsManual->isChecked() || f.rbTabsAuto->isChecked())
        tabs.manualTabs = f.rbTabsManual->isChecked();
    if (f.rbTabUseSpacing->isChecked() || f.rbTabUseCount->isChecked())
        tabs.tabsUseSpacing = f.rbTabUseSpacing->isChecked();
    tabs.tabSize = taken(f.sbTabSize, tabs.tabSize, lf);
    tabs.tabSpacing = taken(f.sbTabSpacing, tabs.tabSpacing, lf);
    tabs.tabCount = taken(f.sbTabCount, tabs.tabCount);
    tabs.tabCountMax = taken(f.sbTabCountMax, tabs.tabCountMax);
    tabs.limitMaxTabs = f.cbTabsLimitMax->isChecked();
    tabs.skipInnerTabs = f.cbSkipInner->isChecked();
    // The box shows a rounded whole number while the field is a float, hence the separate reader,
    // as for the DPI and the angles.
    tabs.tabCutPower = takenFloat(f.sbTabCutPower, tabs.tabCutPower);
    s.negative = f.cbNegative->isChecked();
    s.passThrough = f.cbPassThrough->isChecked();
    s.ditherMode = taken(f.cbImgMode, s.ditherMode);
    s.dpi = takenFloat(f.sbImgDPI, s.dpi);
    // The halftone values matter to images only and are kept for other types.
    if (loadedType == CutType::Image) {
        s.cellsPerInch = taken(f.sbHalftoneCells, s.cellsPerInch, 1.0f);
        s.halftoneAngle = taken(f.sbHalftoneAngle, s.halftoneAngle, 1.0f);
    }
}

// --- Accepting, closing, showing ---

void CutSettingEdit::done(int result)
{
    // The check applies to accepting an image layer. Cancelling, or a setting without sub-layers,
    // goes straight to QDialog::done.
    if (result == QDialog::Accepted && !workingSetting.subLayers.isEmpty()
        && workingSetting.constMainSubLayer().type == CutType::Image) {
        const int dpi = ui->sbImgDPI->value();
        const int mode = ui->cbImgMode->currentIndex();
        const bool fineMode = mode == DitherMode::Threshold || mode == DitherMode::Newsprint
                              || mode == DitherMode::Halftone;
        // At 800 DPI, Threshold passes in normal mode, but it is questioned in beginner mode, as
        // is Grayscale in either mode. Exactly 600 is never questioned.
        const int limit = simpleMode() || !fineMode ? kDpiLimit : kDpiLimitFineModes;
        if (dpi > limit) {
            const bool yes = MessageBoxes::installed().showWarningMessage(
                tr("Setting sanity check"),
                tr("Your DPI setting is over %1, and very few lasers are physically capable of this.\n"
                   "500 DPI is the highest most CO2 lasers are able to achieve without customized lenses.\n"
                   "Did you intend to set it this high?")
                    .arg(limit),
                true, false);
            // Returning without calling QDialog::done keeps the dialog open, so the DPI can be
            // changed.
            if (!yes)
                return;
        }
    }
    QDialog::done(result);
}

void CutSettingEdit::reject()
{
    // The flag is used up by this call, so an earlier click on Cancel can't silence the question
    // for a later Escape.
    const bool cancel = cancelChosen;
    cancelChosen = false;
    if (!cancel && !confirmDiscard())
        return;
    QDialog::reject();
}

void CutSettingEdit::keyPressEvent(QKeyEvent *event)
{
    // F1 is handled here and not passed on. Other keys go to QDialog, whose handling of Escape
    // leads to reject().
    if (event->key() == Qt::Key_F1) {
        openHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CutSettingEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base class has handled the event, and repeats at each showing the sizing that
    // showTypePage does on a change of page.
    showSizing();
}

// --- Slots ---

void CutSettingEdit::on_cbCutMode_currentIndexChanged(int index)
{
    // Rebuilding the list in fillWidgets changes its index as well, which must not count as a
    // choice by the user.
    if (updating)
        return;
    cutModeChanged(index);
    // The index is compared with cut types, which relies on the order in which fillWidgets adds
    // the items.
    if (index == CutType::Fill) {
        UpdateScanPattern(false, false);
        updateOverscanSuffix();
    } else if (index == CutType::OffsetFill) {
        UpdateScanPattern(false, true);
    }
}

void CutSettingEdit::on_cbCutThroughStart_clicked(bool checked)
{
    // Without pauses of their own, the pause boxes serve the cut-through dwell only.
    if (supports(&Protocol::SupportsCutThrough) && !supports(&Protocol::SupportsStartEndPause)) {
        ui->label_startPause->setEnabled(checked);
        ui->sbStartPause->setEnabled(checked);
    }
    // One power setting serves both ends of the cut, so it stays enabled as long as either box is
    // checked.
    const bool through = ui->cbCutThroughStart->isChecked() || ui->cbCutThroughEnd->isChecked();
    ui->label_throughPower->setEnabled(through);
    ui->sbThroughPower->setEnabled(through);
}

void CutSettingEdit::on_cbCutThroughEnd_clicked(bool checked)
{
    // A device with separate start and end pauses keeps its pause box usable whatever this check
    // box says.
    if (supports(&Protocol::SupportsCutThrough) && !supports(&Protocol::SupportsStartEndPause)) {
        ui->label_endPause->setEnabled(checked);
        ui->sbEndPause->setEnabled(checked);
    }
    const bool through = ui->cbCutThroughStart->isChecked() || ui->cbCutThroughEnd->isChecked();
    ui->label_throughPower->setEnabled(through);
    ui->sbThroughPower->setEnabled(through);
}

void CutSettingEdit::on_cbOverscan_clicked(bool checked)
{
    // The distance text beside the box depends on this check box too, so it is refreshed along
    // with the enabling.
    ui->sbOverscan->setEnabled(checked);
    updateOverscanSuffix();
}

void CutSettingEdit::on_cbOverscan_Image_clicked(bool checked)
{
    ui->sbOverscan_Image->setEnabled(checked);
    updateOverscanSuffix();
}

void CutSettingEdit::on_buttonBox_accepted()
{
    // Takes the form's values over into the setting when the dialog is confirmed.
    storeWidgets();
}

void CutSettingEdit::on_sbImgDPI_valueChanged(int DPI)
{
    imgDpiChanged(DPI);
}

void CutSettingEdit::on_sbImgInterval_valueChanged(double interval)
{
    imgIntervalChanged(interval);
}

void CutSettingEdit::on_cbImgBiDir_clicked()
{
    // The first argument selects the image page's widgets; an image scan is never an offset fill.
    UpdateScanPattern(true, false);
}

void CutSettingEdit::on_sbImgAngle_valueChanged(int)
{
    UpdateScanPattern(true, false);
}

void CutSettingEdit::UpdateScanPattern(bool IsImageScan, bool IsOffset)
{
    scanPattern(IsImageScan, IsOffset);
}

void CutSettingEdit::on_sbAngle_valueChanged(int arg1)
{
    Q_UNUSED(arg1);
    // Fill and Offset Fill share this box, so the current sub-layer's type decides which pattern
    // is shown.
    UpdateScanPattern(false, currentSub().type == CutType::OffsetFill);
}

void CutSettingEdit::on_cbBiDirectional_clicked()
{
    UpdateScanPattern(false, currentSub().type == CutType::OffsetFill);
}

void CutSettingEdit::on_cbCrossHatch_clicked()
{
    UpdateScanPattern(false, currentSub().type == CutType::OffsetFill);
}

// Bound to the end of editing and not to each change, so typing 50 does not act on the 5 in
// between. The four power slots hand over both boxes of one laser, and the last argument tells the
// second laser from the first.
void CutSettingEdit::on_sbMaxPower_editingFinished()
{
    maxPowerFinished(ui->sbMaxPower, ui->sbMinPower, false);
}

void CutSettingEdit::on_sbMinPower_editingFinished()
{
    minPowerFinished(ui->sbMaxPower, ui->sbMinPower, false);
}

void CutSettingEdit::on_sbMaxPower_L2_editingFinished()
{
    maxPowerFinished(ui->sbMaxPower_L2, ui->sbMinPower_L2, true);
}

void CutSettingEdit::on_sbMinPower_L2_editingFinished()
{
    minPowerFinished(ui->sbMaxPower_L2, ui->sbMinPower_L2, true);
}

void CutSettingEdit::on_cbImgMode_currentIndexChanged(int index)
{
    ui->cbImgMode->setToolTip(CutSetting::ditherModeDescription(index));
    // The preview depends on the mode, so it is redrawn before the mode's own options are enabled.
    ditherPreview();
    const bool grayscale = index == DitherMode::Grayscale;
    for (QWidget *w : {static_cast<QWidget *>(ui->rbMergeAll_Image), static_cast<QWidget *>(ui->rbMergeGroups_Image),
                       static_cast<QWidget *>(ui->rbIndependent_Image)})
        w->setEnabled(!grayscale && !ui->cbPassThrough->isChecked());
    // Cell count and angle have an effect only in halftone mode and without pass-through.
    const bool halftone = index == DitherMode::Halftone && !ui->cbPassThrough->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui->lblHalftoneCells), static_cast<QWidget *>(ui->sbHalftoneCells),
                       static_cast<QWidget *>(ui->lblHalftoneAngle), static_cast<QWidget *>(ui->sbHalftoneAngle)})
        w->setEnabled(halftone);
    const bool threshold = index == DitherMode::Threshold;
    ui->lblRampLength_Image->setEnabled(threshold);
    ui->sbRampLength_Image->setEnabled(threshold && !ui->cbPassThrough->isChecked());
    // Without a minimum power only grayscale varies the power.
    if (protocol && !protocol->SupportsMinPower()) {
        // The test above is not supports(): without any protocol the minimum power box is left as
        // it is, not disabled.
        ui->lblMinPower->setEnabled(index == DitherMode::Grayscale);
        ui->sbMinPower->setEnabled(index == DitherMode::Grayscale);
    }
}

void CutSettingEdit::on_sbKerf_valueChanged(double arg1)
{
    kerfLabel(arg1);
}

void CutSettingEdit::zLabel(QLabel *label, double value)
{
    // The sign gives the direction: -0.5 reads Out, 0.5 reads In and 0 reads (none). The second
    // argument of tr() is a note for translators and is not shown.
    if (value < 0)
        label->setText(tr("Out", "Z axis (vertical) offset is out of material"));
    else if (value > 0)
        label->setText(tr("In", "Z axis (vertical) offset is into material"));
    else
        label->setText(tr("(none)", "no Z offset"));
}

void CutSettingEdit::on_sbZOffset_valueChanged(double arg1)
{
    zLabel(ui->lblZOffsetDir, arg1);
}

void CutSettingEdit::on_sbZOffset_Scan_valueChanged(double arg1)
{
    zLabel(ui->lblScanZOffsetDir, arg1);
}

void CutSettingEdit::on_sbZOffset_Img_valueChanged(double arg1)
{
    zLabel(ui->lblImgZOffsetDir, arg1);
}

void CutSettingEdit::on_cbPassThrough_clicked(bool checked)
{
    passThroughClicked(checked);
}

void CutSettingEdit::on_cbPerforationMode_clicked(bool checked)
{
    perforationClicked(checked);
    // Perforation and dot mode exclude each other. setChecked does not emit clicked, so the two
    // slots can't call each other in turn, and the updating test keeps a fill from changing the
    // loaded dot mode.
    if (checked && !updating)
        ui->cbDotMode->setChecked(false);
}

// The tab controls preview on the layer handed in.
void CutSettingEdit::UpdateTabsUI()
{
    updateTabsUi();
}

void CutSettingEdit::TabsTypeChanged()
{
    tabsTypeChanged();
}

void CutSettingEdit::TabGenChanged(bool tabsEnabled, bool manualTabs, bool clearingTabs)
{
    tabGenChanged(tabsEnabled, manualTabs, clearingTabs);
}

void CutSettingEdit::TabsUpdateLimits()
{
    tabsUpdateLimits();
}

void CutSettingEdit::on_rbTabsAuto_clicked(bool checked)
{
    // The second argument means manual tabs, so the automatic button passes the inverse of its
    // state and the manual one passes its own.
    TabGenChanged(true, !checked);
}

void CutSettingEdit::on_rbTabsManual_clicked(bool checked)
{
    TabGenChanged(true, checked);
}

void CutSettingEdit::on_rbTabUseSpacing_clicked()
{
    // Spacing and count are alternatives, and both buttons lead to the same handler, which doesn't
    // receive the choice as an argument.
    TabsTypeChanged();
}

void CutSettingEdit::on_rbTabUseCount_clicked()
{
    TabsTypeChanged();
}

void CutSettingEdit::on_sbTabSize_valueChanged(double arg1)
{
    tabSizeChanged(arg1);
}

void CutSettingEdit::on_sbTabSpacing_valueChanged(double arg1)
{
    tabSpacingChanged(arg1);
}

void CutSettingEdit::on_sbTabCount_valueChanged(int arg1)
{
    tabCountChanged(arg1);
}

void CutSettingEdit::on_sbTabCountMax_valueChanged(int arg1)
{
    tabCountMaxChanged(arg1);
}

void CutSettingEdit::on_cbSkipInner_clicked(bool checked)
{
    Q_UNUSED(checked);
    // Treated like a change of the tab rule, since leaving out inner shapes changes which shapes
    // get tabs.
    TabsTypeChanged();
}

void CutSettingEdit::on_cbDotMode_clicked(bool checked)
{
    ui->sbDotTime->setEnabled(checked);
    ui->sbDotSpacing->setEnabled(checked);
    if (checked && !updating) {
        ui->cbPerforationMode->setChecked(false);
        // Clearing the box from code sends no clicked signal, so the perforation controls are
        // updated by this explicit call.
        perforationClicked(false);
    }
}

// The air-assist boxes follow the device rules; the default buttons keep device default layers.
void CutSettingEdit::on_cbAirAssistPowerOverride_stateChanged(int arg1)
{
    // A check state of 0 is unchecked, so any other state enables the boxes.
    ui->lblAirAssistPower->setEnabled(arg1 != 0);
    ui->sbAirAssistPower->setEnabled(arg1 != 0);
}

void CutSettingEdit::on_cbAirAssist_stateChanged(int arg1)
{
    const bool on = arg1 != 0;
    ui->cbAutoAirAssist->setEnabled(on);
    ui->cbAirAssistPowerOverride->setEnabled(on);
    // The power boxes need both switches: air assist itself and the override. Turning air assist
    // on with the override off leaves them disabled.
    const bool speed = on && ui->cbAirAssistPowerOverride->isChecked();
    ui->lblAirAssistPower->setEnabled(speed);
    ui->sbAirAssistPower->setEnabled(speed);
}
void CutSettingEdit::on_pbResetToDefault_clicked()
{
    resetToDefault();
}

void CutSettingEdit::on_pbMakeDefault_clicked()
{
    makeDefault();
}

void CutSettingEdit::on_pbMakeDefaultForAll_clicked()
{
    makeDefaultForAll();
}

void CutSettingEdit::on_sbLinesPerInch_valueChanged(double arg1)
{
    linesPerInchChanged(arg1);
}

void CutSettingEdit::on_sbInterval_valueChanged(double arg1)
{
    // The interval is handled first and the pattern after it, so the pattern is drawn with the new
    // spacing.
    intervalChanged(arg1);
    UpdateScanPattern(false, currentSub().type == CutType::OffsetFill);
}

void CutSettingEdit::updateOverscanSuffix()
{
    // A device without overscan has no distance to show. With no protocol set, the text is still
    // updated.
    if (protocol && !protocol->SupportsOverscan())
        return;
    Ui_CutSettingEdit &f = *ui;
    // Divided by the factor to return from the displayed speed to the stored unit before the
    // distance is worked out.
    const double speed = f.sbSpeed->value() / speedFactor();
    // Without sub-layers the type falls back to Line, which leads to the branch that clears both
    // texts.
    const int type = workingSetting.subLayers.isEmpty() ? CutType::Line : currentSub().type;
    auto distance = [&](QDoubleSpinBox *box) {
        // The percentage is applied to the speed: 2.5 percent at a stored speed of 100 gives 2.5 *
        // 100 / 100 = 2.5, shown as 2.50 with the unit when the length factor is 1.
        return QString::asprintf("%2.2f", box->value() * speed / 100.0 * lengthFactor())
               + appGlobals.deviceUnits.lengthAbbrev;
    };
    // The text appears only for a Fill with overscan on, or for an image in the next branch.
    // Offset Fill and lines end up with both texts cleared.
    if (f.cbOverscan->isChecked() && type == CutType::Fill) {
        f.lblOverscanSuffix->setText(distance(f.sbOverscan));
    } else if (f.cbOverscan_Image->isChecked() && type == CutType::Image) {
        f.lblOverscanSuffix_Image->setText(distance(f.sbOverscan_Image));
    } else {
        f.lblOverscanSuffix->clear();
        f.lblOverscanSuffix_Image->clear();
    }
}

void CutSettingEdit::on_sbOverscan_valueChanged(double)
{
    updateOverscanSuffix();
}

void CutSettingEdit::on_sbOverscan_Image_valueChanged(QString arg1)
{
    Q_UNUSED(arg1);
    updateOverscanSuffix();
}

void CutSettingEdit::on_sbSpeed_valueChanged(double arg1)
{
    Q_UNUSED(arg1);
    // The overscan distance is proportional to the speed, so it has to follow this box as well.
    updateOverscanSuffix();
}

void CutSettingEdit::leadEnabling()
{
    // Lead-in and lead-out share length, angle and style, so these stay enabled while either is
    // on.
    const bool on = ui->cbLeadIn->isChecked() || ui->cbLeadOut->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui->sbLeadAngle), static_cast<QWidget *>(ui->sbLeadLength),
                       static_cast<QWidget *>(ui->rbLeadArc), static_cast<QWidget *>(ui->rbLeadLine)})
        w->setEnabled(on);
}

void CutSettingEdit::on_cbLeadIn_clicked()
{
    leadEnabling();
}

void CutSettingEdit::on_cbLeadOut_clicked()
{
    leadEnabling();
}

void CutSettingEdit::on_sbHalftoneCells_valueChanged(double arg1)
{
    Q_UNUSED(arg1);
    // The preview depends on the halftone cells and on the angle, so both slots redraw it.
    ditherPreview();
}

void CutSettingEdit::on_sbHalftoneAngle_valueChanged(double arg1)
{
    Q_UNUSED(arg1);
    ditherPreview();
}

void CutSettingEdit::on_sbZPassStep_valueChanged(double arg1)
{
    // The step per pass uses the same sign rule as the offset, and so the same helper.
    zLabel(ui->lblZStepDir, arg1);
}

void CutSettingEdit::on_sbZPassStep_Scan_valueChanged(double arg1)
{
    zLabel(ui->lblScanZStepDir, arg1);
}

void CutSettingEdit::on_lwPalette_currentRowChanged(int currentRow)
{
    paletteRowChanged(currentRow);
}

void CutSettingEdit::on_sbRampLength_valueChanged(double arg1)
{
    rampLengthChanged(arg1);
}

void CutSettingEdit::on_pbClearAllTabs_clicked()
{
    ClearTabs();
}

void CutSettingEdit::on_grp_Tabs_clicked(bool)
{
    // Bound to clicked, so the check state set by fillWidgets doesn't count as a user's action.
    tabsGroupClicked();
}

bool CutSettingEdit::ClearTabs()
{
    return clearTabs();
}

// The default-speed and default-power boxes follow the device's rules.
void CutSettingEdit::on_cbDefaultSpeed_stateChanged(int arg1)
{
    // With the default speed on, the box is disabled. A device without default speeds leaves it
    // usable whatever the check box says.
    if (supports(&Protocol::SupportsDefaultSpeed))
        ui->sbSpeed->setEnabled(arg1 == 0);
}

void CutSettingEdit::on_cbDefaultPower_stateChanged(int arg1)
{
    // Without device support the power boxes are left as they are, which keeps them from being
    // locked by a setting the device doesn't know.
    if (!supports(&Protocol::SupportsDefaultPower))
        return;
    ui->sbMinPower->setEnabled(arg1 == 0);
    ui->sbMaxPower->setEnabled(arg1 == 0);
}

void CutSettingEdit::on_cbDefaultPower_L2_stateChanged(int arg1)
{
    if (!supports(&Protocol::SupportsDefaultPower))
        return;
    // The second laser has its own default switch, so only its pair of boxes is affected.
    ui->sbMinPower_L2->setEnabled(arg1 == 0);
    ui->sbMaxPower_L2->setEnabled(arg1 == 0);
}
void CutSettingEdit::on_cbTabsLimitMax_clicked(bool checked)
{
    tabsLimitClicked(checked);
}

void CutSettingEdit::on_cbOverrideFrequency_stateChanged(int arg1)
{
    // Each page has its own override and frequency box. fillWidgets calls all three slots, so the
    // pages agree when the dialog opens.
    ui->sbFrequency->setEnabled(arg1 != 0);
}

void CutSettingEdit::on_cbOverrideFrequency_Scan_stateChanged(int arg1)
{
    ui->sbFrequency_Scan->setEnabled(arg1 != 0);
}

void CutSettingEdit::on_cbOverrideFrequency_Img_stateChanged(int arg1)
{
    ui->sbFrequency_Img->setEnabled(arg1 != 0);
}

void CutSettingEdit::on_cbFloodFill_stateChanged(int arg1)
{
    Ui_CutSettingEdit &f = *ui;
    // Flood fill and grouping exclude each other, so the three buttons are available only while it
    // is off.
    const bool grouping = arg1 == 0;
    // On an Offset Fill page the flood fill box is off, and so is the grouping.
    f.rbIndependent->setEnabled(grouping && f.cbFloodFill->isEnabled());
    f.rbMergeGroups->setEnabled(grouping && f.cbFloodFill->isEnabled());
    f.rbMergeAll->setEnabled(grouping && f.cbFloodFill->isEnabled());
    const QString floodTip = tr("To change fill grouping, disable Flood Fill in the Advanced tab");
    // While flood fill is on, the tip explains why the button is disabled; afterwards the tip
    // saved in the constructor returns.
    f.rbIndependent->setToolTip(grouping ? savedIndependentTip : floodTip);
    f.rbMergeGroups->setToolTip(grouping ? savedMergeGroupsTip : floodTip);
    f.rbMergeAll->setToolTip(grouping ? savedMergeAllTip : floodTip);
}

void CutSettingEdit::on_cbDotSizeCorrection_Img_stateChanged(int arg1)
{
    ui->sbDotSize_Img->setEnabled(arg1 != 0);
}

void CutSettingEdit::on_pbUnlink_clicked()
{
    unlink();
}

void CutSettingEdit::on_tabCuts_currentChanged(int index)
{
    tabChanged(index);
}

void CutSettingEdit::on_tabMoved(int from, int to)
{
    // The order of the tabs stands for the order of the sub-layers, so a moved tab has to be
    // reported with both positions.
    tabMoved(from, to);
}

void CutSettingEdit::on_btnAddSubLayer_clicked()
{
    addSubLayer();
}

void CutSettingEdit::on_btnRemoveSubLayer_clicked()
{
    removeSubLayer();
}

void CutSettingEdit::on_btnCloneSubLayer_clicked()
{
    cloneSubLayer();
}

void CutSettingEdit::on_txtSubLayerName_textChanged(QString arg1)
{
    subLayerNameChanged(arg1);
}

void CutSettingEdit::on_cbSubOutput_toggled(bool checked)
{
    Q_UNUSED(checked);
    // The new state is not passed on; the handler takes no argument.
    subOutputToggled();
}

// Which lasers a layer may use at once is the device's rule.
void CutSettingEdit::on_rbLaser1_stateChanged(int checked)
{
    // Switching the other laser off calls its slot with 0, which does nothing, so the two slots
    // don't loop. Without the device setting both lasers may stay on.
    if (checked != 0 && ui->rbLaser2->isChecked() && deviceSetting("Laser2_OnlyOneAtOnce"))
        ui->rbLaser2->setChecked(false);
}

void CutSettingEdit::on_rbLaser2_stateChanged(int checked)
{
    // The mirror of the slot above: the laser switched on last is the one that stays on.
    if (checked != 0 && ui->rbLaser1->isChecked() && deviceSetting("Laser2_OnlyOneAtOnce"))
        ui->rbLaser1->setChecked(false);
}
