/*
 * Runs the layer settings dialog for galvo lasers, which edits workingSetting, a layer with one or
 * more sub-layers, through a single set of widgets. fillWidgets loads the layer and its current
 * sub-layer into the widgets, and storeSubLayer and storeLayerFields read them back, choosing the
 * widgets by loadedType, the type the form was last filled for. While a fill runs, the updating
 * flag stops a nested fill and makes the guarded slots ignore the signals it causes. Most other
 * slots only pass their argument on to a helper of similar name, so the behaviour shared with
 * other editors stays in one place. Disabling is layered: general enabling comes first, then the
 * rules for type and mode, and the lock for a linked library entry near the end.
 */
#include "ui/cutsettings/CutSettingEditGalvo.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/library/CutLibraryEntry.h"
#include "laser/Protocol.h"
#include "ui/prefs/AppPrefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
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
#include <QToolButton>

#include <cmath>

namespace {

constexpr float kMmPerInch = 25.4f;
constexpr float kDefaultTabSpacing = 50.0f;
constexpr float kDefaultMaxSpeed = 7000.0f;
// Just under 25.4 / 0.001 = 25400, the line count that belongs to the smallest interval
// fillWidgets allows in sbInterval. The two limits should be changed together.
constexpr double kMaxLinesPerInch = 25399.998046875;
// Positions of the pages in swTypePane. The first three are chosen by cut type through pageOf; the
// timing page is reached only through on_pbEditTiming_clicked.
constexpr int kLinePage = 0;
constexpr int kFillPage = 1;
constexpr int kImagePage = 2;
constexpr int kTimingPage = 3;
// Position of the item the constructor removes from cbImgMode. Combo positions double as dither
// mode values when filling and storing, so removing an item with others behind it would shift
// their meaning.
constexpr int kDotModeItem = 11;

// Both fill types share one page, and showTypePage greys out what an offset fill can't use. Line,
// Tool and any unknown value land on the line page, so there is a valid page for every input.
int pageOf(int type)
{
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

// setupUi has to come first, because everything after it uses the widgets it creates. It also
// connects slots named in the pattern on_object_signal by name at run time, so renaming a widget
// or such a slot on one side only breaks the connection without a compile error.
CutSettingEditGalvo::CutSettingEditGalvo(QWidget *parent)
    : QDialog(parent), CutSettingEditShared<Ui_CutSettingEditGalvo>(this, true)
{
    ui->setupUi(this);
    if (appGlobals.prefs && appGlobals.prefs->SimpleMode)
        setWindowTitle(QStringLiteral("%1 (%2)").arg(windowTitle(), tr("Beginner Mode")));
    // The widgets to disable while the layer is linked to a library entry. A disabled swTypePane
    // takes all its pages with it, so only controls outside the pages need their own entry. A new
    // editable control outside them must be added here, or it stays editable while linked.
    lockWidgets = {ui->swTypePane, ui->sbSpeed, ui->sbMaxPower, ui->sbMinPower, ui->cbCutMode,
                   ui->sbFrequency, ui->sbQPulseWidth, ui->pbEditTiming, ui->tabCuts,
                   ui->btnAddSubLayer, ui->btnCloneSubLayer, ui->btnRemoveSubLayer,
                   ui->lblSubLayerName, ui->txtSubLayerName, ui->cbSubOutput};
    // The galvo editor offers the image modes up to 3D slicing.
    ui->cbImgMode->removeItem(kDotModeItem);
    ui->swTypePane->setCurrentIndex(kLinePage);
    for (int i = 0; i < ui->cbImgMode->count(); ++i)
        ui->cbImgMode->setItemData(i, CutSetting::ditherModeDescription(i), Qt::ToolTipRole);
    // The name on_tabMoved contains no object name, so setupUi can't connect it and it is
    // connected by hand.
    connect(ui->tabCuts, &QTabBar::tabMoved, this, &CutSettingEditGalvo::on_tabMoved);
    // The button box emits clicked before rejected, so cancelChosen is already set when reject
    // runs for the Cancel button. Escape and the window's close button don't pass here and leave
    // it false.
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, [this](QAbstractButton *button) {
        cancelChosen = ui->buttonBox->buttonRole(button) == QDialogButtonBox::RejectRole;
    });
    setMinimumHeight(minimumSizeHint().height());
    adjustSize();
}

CutSettingEditGalvo::~CutSettingEditGalvo() = default;

// Without a driver every capability counts as missing. Places that should treat no driver as
// capable test protocol themselves, as on_cbImgMode_currentIndexChanged does for minimum power.
bool CutSettingEditGalvo::supports(bool (Protocol::*capability)()) const
{
    return protocol && (protocol->*capability)();
}

// --- Filling ---

void CutSettingEditGalvo::fillWidgets()
{
    // A fill sets off signals whose slots could ask for another fill, and the flag stops that. The
    // code below reads the first and the current sub-layer without further checks, so an empty
    // list has to leave here.
    if (updating || workingSetting.subLayers.isEmpty())
        return;
    Ui_CutSettingEditGalvo &f = *ui;
    const DisplayUnits &units = appGlobals.deviceUnits;
    // Factors from stored to displayed units. Values are multiplied by them here, and the same
    // factors are handed to taken when storing, so both sides must use the same one for a given
    // box.
    const float lf = lengthFactor();
    const float sf = speedFactor();
    const float inf = intervalFactor();

    // In single setting mode the link is not even refreshed, because the first operand already
    // decides. linkedEntry is used only when this is true.
    linkShown = !singleSettingMode && workingSetting.refreshLibraryLink();
    if (linkShown) {
        f.lblLinkPath->setText(tr("Linked to: ") + workingSetting.linkedEntry->displayPath());
        f.lblLinkPath->show();
        f.pbUnlink->show();
    } else {
        f.lblLinkPath->clear();
        f.lblLinkPath->hide();
        f.pbUnlink->hide();
    }
    // A previous fill may have locked these for a link. They are released first so that the type
    // and device rules below start from an enabled form and the lock can be applied afresh near
    // the end.
    for (QWidget *w : std::as_const(lockWidgets))
        w->setEnabled(true);
    // QGroupBox ignores setChecked while it is not checkable, and a linked fill leaves it that
    // way. Without this line the tabsEnabled state set further down would be lost.
    f.grp_Tabs->setCheckable(true);
    rebuildTabBar(-1);
    // The tab bar has just been rebuilt, so its index is taken over. An index of -1 or one past
    // the end falls back to the first sub-layer.
    currentSubLayer = f.tabCuts->currentIndex();
    if (currentSubLayer < 0 || currentSubLayer >= workingSetting.subLayers.size())
        currentSubLayer = 0;
    // A copy, so slots that run during the fill can't change the values still to be shown. In
    // contrast, s below refers to the live setting and therefore sees the tab repairs made further
    // down.
    const SubLayer sub = workingSetting.subLayers.at(currentSubLayer);
    // Remembers which page's widgets hold the values. storeSubLayer needs this because the combo
    // may already show another type by the time the form is stored.
    loadedType = sub.type;
    const CutSetting &s = workingSetting;

    // The galvo form decides the sub-layer controls by the first sub-layer.
    const int firstType = s.constMainSubLayer().type;
    // Image and tool layers get no buttons to add, clone or remove sub-layers. The tab bar is a
    // separate decision: an image layer in Slice3D mode hides the buttons but keeps its tabs.
    const bool single = firstType == CutType::Image || firstType == CutType::Tool;
    for (QWidget *w : {static_cast<QWidget *>(f.btnAddSubLayer), static_cast<QWidget *>(f.btnRemoveSubLayer),
                       static_cast<QWidget *>(f.btnCloneSubLayer), static_cast<QWidget *>(f.txtSubLayerName),
                       static_cast<QWidget *>(f.lblSubLayerName)})
        w->setVisible(!single);
    f.tabCuts->setVisible(!single || (firstType == CutType::Image && s.ditherMode == DitherMode::Slice3D));
    f.cbSubOutput->setVisible(firstType != CutType::Image);

    // Has to be set before the first value goes in, since setters such as setValue emit the same
    // signals as the user's input. shownValues is emptied so that no entry from the previous fill
    // survives.
    updating = true;
    shownValues.clear();
    const QColor colour = s.paletteEntry ? s.paletteEntry->color : QColor(Qt::black);
    f.frColor->setStyleSheet(QString::asprintf("QFrame {background-color: #%02x%02x%02x}",
                                               colour.red(), colour.green(), colour.blue()));
    f.leLayerName->setText(s.name);

    // The default stays in force when no device is set.
    float maxSpeed = kDefaultMaxSpeed;
    if (appGlobals.device)
        appGlobals.device->getFloat(QStringLiteral("MaxSpeed"), maxSpeed);
    // Ranges are set before values, because a spin box clamps what it is given to its current
    // range. A speed above the old maximum would otherwise be cut down on loading.
    units.setupSpeedSpinBox(f.sbSpeed, 0.1f, maxSpeed, 5.0f, 1);
    f.lblSpeed_Unit->setText(units.speedAbbrev);
    DisplayUnits::setupSpinBoxRange(f.sbInterval, 0.001f * inf, 100.0f * inf, 0.01f * inf,
                                    DisplayUnits::decimalsFor(4, inf));
    DisplayUnits::setupSpinBoxRange(f.sbImgInterval, 0.001f * inf, 100.0f * inf, 0.01f * inf,
                                    DisplayUnits::decimalsFor(4, inf));
    if (!intervalKeepsMillimetres()) {
        f.lblLineInterval->setText(tr("Line Interval (%1)").arg(units.lengthAbbrev));
        f.lblImgInterval->setText(tr("Line Interval (%1)").arg(units.lengthAbbrev));
    }
    DisplayUnits::setupSpinBoxRange(f.sbLinesPerInch, 1.0f, float(kMaxLinesPerInch), 20.0f, 3);
    units.setupLengthSpinBox(f.sbKerf, -5.0f, 5.0f, 0.025f, 3);
    f.lblKerf->setText(tr("Kerf offset (%1)").arg(units.lengthAbbrev));
    units.setupLengthSpinBox(f.sbPerfCut, 0.01f, 1000.0f, 0.1f, 2);
    units.setupLengthSpinBox(f.sbPerfSkip, 0.01f, 1000.0f, 0.1f, 2);
    units.setupLengthSpinBox(f.sbTabSize, 0.1f, 100.0f, 0.1f, 2);
    f.lblTabSize->setText(tr("Tab Size (%1)").arg(units.lengthAbbrev));
    units.setupLengthSpinBox(f.sbRampLength, 0.0f, 10.0f, 0.25f, 2);
    units.setupLengthSpinBox(f.sbRampLength_Image, 0.0f, 10.0f, 0.25f, 2);

    // Decided by tabs alone and applied to tabs2 as well, directly in workingSetting. Only the
    // measure in use is repaired: with tabsUseSpacing on and a spacing of 0, both get a spacing of
    // 50, and a count of 0 stays as it is.
    const bool repairSpacing = workingSetting.tabs.tabsUseSpacing && workingSetting.tabs.tabSpacing <= 0;
    const bool repairCount = !repairSpacing && workingSetting.tabs.tabCount < 1;
    for (TabParams *t : {&workingSetting.tabs, &workingSetting.tabs2}) {
        if (repairSpacing)
            t->tabSpacing = kDefaultTabSpacing;
        else if (repairCount)
            t->tabCount = 1;
    }

    const TabParams &tabs = s.tabs;
    showValue(f.sbNumPasses_global, s.globalRepeat);
    f.rbTabsManual->setChecked(tabs.manualTabs);
    f.rbTabsAuto->setChecked(!tabs.manualTabs);
    f.rbTabUseSpacing->setChecked(tabs.tabsUseSpacing);
    f.rbTabUseCount->setChecked(!tabs.tabsUseSpacing);
    showValue(f.sbTabSize, tabs.tabSize * lf);
    // Set directly rather than through showValue because the final range isn't known yet. The
    // block near the end sets the range and then records the value.
    f.sbTabSpacing->setValue(tabs.tabSpacing * lf);
    showValue(f.sbTabCount, tabs.tabCount);
    showValue(f.sbTabCountMax, tabs.tabCountMax);
    f.cbTabsLimitMax->setChecked(tabs.limitMaxTabs);
    f.cbSkipInner->setChecked(tabs.skipInnerTabs);
    showValue(f.sbTabCutPower, int(std::lround(tabs.tabCutPower)));
    f.cbNegative->setChecked(s.negative);
    f.cbPassThrough->setChecked(s.passThrough);
    showValue(f.cbImgMode, s.ditherMode);
    f.cbEnableCleanUpPass->setChecked(s.cleanupPass);
    showValue(f.sbImgDPI, int(std::lround(s.dpi)));
    // The interval comes from the dpi, not from the sub-layer: 254 dpi shows 0.1 mm times the
    // interval factor. A dpi of 0 would divide by zero, so the box keeps what it has.
    showValue(f.sbImgInterval, s.dpi > 0 ? kMmPerInch / s.dpi * inf : f.sbImgInterval->value());
    showValue(f.sbHalftoneCells, s.cellsPerInch);
    showValue(f.sbHalftoneAngle, s.halftoneAngle);

    f.cbSubOutput->setChecked(sub.suboutput);
    showValue(f.sbSpeed, sub.speed * sf);
    showValue(f.sbMinPower, sub.minPower);
    showValue(f.sbMaxPower, sub.maxPower);
    showValue(f.sbKerf, sub.kerf * lf);
    // One stored value goes to the box of each page. storeSubLayer later reads only the box
    // belonging to loadedType, so all three must start out equal.
    showValue(f.sbNumPasses, sub.numPasses);
    showValue(f.sbNumPasses_Scan, sub.numPasses);
    showValue(f.sbNumPasses_Image, sub.numPasses);
    showValue(f.sbAnglePerPass, sub.anglePerPass);
    showValue(f.sbAnglePerPass_Img, sub.anglePerPass);
    showValue(f.sbStartDelay, int(std::lround(sub.startDelay)));
    showValue(f.sbEndDelay, int(std::lround(sub.endDelay)));
    // The delays also fill the dot delay boxes, unrounded, whereas the boxes above show them as
    // whole numbers.
    showValue(f.sbMinDotDelay, sub.startDelay);
    showValue(f.sbMaxDotDelay, sub.endDelay);
    // Shown in thousands: a stored 20000 appears as 20.
    showValue(f.sbFrequency, sub.frequency / 1000.0);
    showValue(f.sbQPulseWidth, sub.QPulseWidth);
    f.cbCrossHatch->setChecked(sub.crossHatch);
    showValue(f.sbRampLength, sub.rampLength * lf);
    showValue(f.sbRampLength_Image, sub.rampLength * lf);
    f.cbRampOuter->setChecked(sub.rampOuter);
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
    showValue(f.sbInterval, sub.interval * inf);
    // The reciprocal view of the interval: 0.1 mm shows 254 lines. An interval of 0 has no line
    // count, so the box keeps its value.
    showValue(f.sbLinesPerInch, sub.interval > 0 ? kMmPerInch / sub.interval : f.sbLinesPerInch->value());
    showValue(f.sbAngle, int(std::lround(sub.angle)));
    showValue(f.sbImgAngle, int(std::lround(sub.angle)));
    f.cbBiDirectional->setChecked(sub.bidir);
    f.cbImgBiDir->setChecked(sub.bidir);
    f.cbFloodFill->setChecked(sub.floodFill);
    f.cbEnableDotWidthAdjust_Scan->setChecked(sub.useDotCorrection);
    f.cbEnableDotWidthAdjust_Image->setChecked(sub.useDotCorrection);
    showValue(f.sbDotWidth_Scan, sub.dotWidth);
    showValue(f.sbDotWidth_Image, sub.dotWidth);
    for (QCheckBox *c : {f.cbWobble, f.cbWobble_Scan})
        c->setChecked(sub.wobbleEnable);
    for (QDoubleSpinBox *b : {f.sbWobbleStep, f.sbWobbleStep_Scan})
        showValue(b, sub.wobbleStep);
    for (QDoubleSpinBox *b : {f.sbWobbleSize, f.sbWobbleSize_Scan})
        showValue(b, sub.wobbleSize);
    f.cbAutoRotate->setChecked(sub.autoRotate);
    f.cbUseLaser2->setChecked(sub.useAltSource);
    f.cbOverrideTiming->setChecked(sub.OverrideGalvoTimings);
    showValue(f.sbLaserOnTC, sub.LaserOn_TC);
    showValue(f.sbLaserOffTC, sub.LaserOff_TC);
    showValue(f.sbEndTC, sub.End_TC);
    showValue(f.sbPolyTC, sub.Polygon_TC);
    showValue(f.sbJumpSpeed, int(std::lround(sub.JumpSpeed)));
    showValue(f.sbMinJumpDelay, sub.MinJumpDelay);
    showValue(f.sbMaxJumpDelay, sub.MaxJumpDelay);
    showValue(f.sbJumpDistLimit, sub.JumpDistLimit);
    applyDeviceRules(sub);

    // The list is rebuilt because an image has a list of its own. Clearing and adding change the
    // current index, which on_cbCutMode_currentIndexChanged ignores while updating is set.
    f.cbCutMode->clear();
    if (sub.type == CutType::Image) {
        f.cbCutMode->addItem(tr("Image"));
        f.cbCutMode->setEnabled(false);
        showValue(f.cbCutMode, 0);
    } else {
        f.cbCutMode->setEnabled(true);
        // The order of this list matters: the type is used directly as the combo index, both here
        // and when storing.
        for (int t : {CutType::Line, CutType::Fill, CutType::OffsetFill})
            f.cbCutMode->addItem(CutSetting::cutTypeDisplayName(t));
        showValue(f.cbCutMode, sub.type);
    }
    showTypePage(sub.type);
    for (QWidget *w : {static_cast<QWidget *>(f.cbOutput), static_cast<QWidget *>(f.pbResetToDefault),
                       static_cast<QWidget *>(f.pbMakeDefault), static_cast<QWidget *>(f.pbMakeDefaultForAll)})
        w->setVisible(!libraryEntryMode);
    f.cbOutput->setChecked(s.doOutput);
    // The slots are called by hand because filling doesn't reliably trigger them: setChecked emits
    // no clicked, and setting a value a widget already has emits nothing. They bring the dependent
    // widgets in line with the loaded values.
    on_cbPassThrough_clicked(s.passThrough);
    if (sub.type == CutType::Fill || sub.type == CutType::OffsetFill || sub.type == CutType::Image)
        UpdateScanPattern(sub.type == CutType::Image, sub.type == CutType::OffsetFill);
    if (sub.type == CutType::Image)
        on_cbImgMode_currentIndexChanged(f.cbImgMode->currentIndex());
    on_cbPerforationMode_clicked(sub.perforate);
    // Has to follow showTypePage, because the slot checks whether cbFloodFill is enabled. For an
    // offset fill that box is already disabled, so the grouping buttons stay disabled even with
    // flood fill off.
    on_cbFloodFill_stateChanged(sub.floodFill ? Qt::Checked : Qt::Unchecked);
    on_sbRampLength_valueChanged(f.sbRampLength->value());
    on_cbWobble_stateChanged(sub.wobbleEnable);
    on_cbWobble_Scan_stateChanged(sub.wobbleEnable);
    applyTimingRule(false);
    UpdateKerfLabel(float(f.sbKerf->value()));
    {
        // The lower limit depends on the tab size: a size of 0.5 passes 1.5. The spacing is saved
        // first, since changing the range can alter it, and put back with signals blocked. What
        // gets recorded is the value the box accepted, which may be clamped or rounded.
        const double spacing = f.sbTabSpacing->value();
        units.setupLengthSpinBox(f.sbTabSpacing, float(f.sbTabSize->value() + 1.0), 2000.0f, 1.0f, 2);
        const QSignalBlocker blocker(f.sbTabSpacing);
        f.sbTabSpacing->setValue(spacing);
        shownValues.insert(f.sbTabSpacing, f.sbTabSpacing->value());
    }
    UpdateTabsUI();
    // Locking comes after the rules and slots above, since several of them enable widgets and
    // would undo it.
    if (linkShown) {
        for (QWidget *w : std::as_const(lockWidgets))
            w->setEnabled(false);
        f.grp_Tabs->setCheckable(false);
    }
    f.txtSubLayerName->setText(sub.subname);
    f.cbSubOutput->setChecked(sub.suboutput);
    f.cbSubOutput->setToolTip(tr("Enable or disable this sublayer"));
    // At least one sub-layer must keep its output. If the current one is on and all others are
    // off, its box is disabled; if another is on, it is enabled again, but not while the link lock
    // holds.
    bool otherOutput = false;
    for (int i = 0; i < s.subLayers.size(); ++i)
        otherOutput = otherOutput || (i != currentSubLayer && s.subLayers.at(i).suboutput);
    if (!otherOutput) {
        f.cbSubOutput->setEnabled(false);
        f.cbSubOutput->setToolTip(tr("You cannot disable the last or only sub-layer"));
    } else if (!linkShown) {
        f.cbSubOutput->setEnabled(true);
    }
    // The two pauses of the timing page show the sub-layer's own delays.
    showValue(f.sbStartDelay, int(std::lround(sub.startDelay)));
    showValue(f.sbEndDelay, int(std::lround(sub.endDelay)));
    applyCleanUpPassRule();
    // Cleared as the last step, with no return in between. An exit added above that skipped this
    // line would leave fills and guarded slots dead from then on.
    updating = false;
}

// Also the way back from the timing page, which is why it resets the button text. It sets the
// enabled state of the fill controls in both directions, so rules that narrow it further must run
// afterwards.
void CutSettingEditGalvo::showTypePage(int type)
{
    Ui_CutSettingEditGalvo &f = *ui;
    const int page = pageOf(type);
    f.swTypePane->setCurrentIndex(page);
    if (page == kFillPage) {
        // An offset fill keeps these controls visible but disabled, so the page looks the same
        // when the user switches between the two fill types.
        const bool fillOnly = type != CutType::OffsetFill;
        for (QWidget *w : {static_cast<QWidget *>(f.rbMergeAll), static_cast<QWidget *>(f.rbMergeGroups),
                           static_cast<QWidget *>(f.rbIndependent), static_cast<QWidget *>(f.cbBiDirectional),
                           static_cast<QWidget *>(f.cbCrossHatch), static_cast<QWidget *>(f.lblScanAngle),
                           static_cast<QWidget *>(f.sbAngle), static_cast<QWidget *>(f.lblRampLength),
                           static_cast<QWidget *>(f.sbRampLength), static_cast<QWidget *>(f.cbFloodFill),
                           static_cast<QWidget *>(f.lblAnglePerPass), static_cast<QWidget *>(f.sbAnglePerPass),
                           static_cast<QWidget *>(f.cbAutoRotate),
                           static_cast<QWidget *>(f.cbEnableDotWidthAdjust_Scan),
                           static_cast<QWidget *>(f.sbDotWidth_Scan), static_cast<QWidget *>(f.lblDotWidth_Scan)})
            w->setEnabled(fillOnly);
        f.lineCutAfter->setEnabled(false);
    }
    f.pbEditTiming->setText(tr("Show Timings"));
    // Sized to the page as at its showing: the scroll area's own hint would shrink it.
    showSizing();
}

// --- Storing ---

void CutSettingEditGalvo::storeSubLayer(SubLayer &sub)
{
    Ui_CutSettingEditGalvo &f = *ui;
    const float lf = lengthFactor();
    const float sf = speedFactor();
    const float inf = intervalFactor();
    // The widgets were loaded for this type, and the combo may say otherwise by now. After a
    // switch from Line to Fill, the new type is stored but the passes still come from sbNumPasses,
    // the box of the line page.
    const int T = loadedType;
    const bool fillLike = T == CutType::Fill || T == CutType::OffsetFill;
    const bool image = T == CutType::Image;

    sub.suboutput = f.cbSubOutput->isChecked();
    // For an image the combo holds a single item at index 0, which is not its type, so reading it
    // would turn the image into another kind of sub-layer.
    if (!image)
        sub.type = taken(f.cbCutMode, sub.type);
    sub.speed = taken(f.sbSpeed, sub.speed, sf);
    sub.minPower = taken(f.sbMinPower, sub.minPower, 1.0f);
    sub.maxPower = taken(f.sbMaxPower, sub.maxPower, 1.0f);
    sub.kerf = taken(f.sbKerf, sub.kerf, lf);
    if (image) {
        sub.numPasses = taken(f.sbNumPasses_Image, sub.numPasses);
        sub.zPerPass = 0.0f;
        // Kept aside before the field is cleared, so that taken still gets the real old value.
        // Only a Slice3D image without pass-through keeps a rotation per pass; with any other mode
        // a stored 15 becomes 0. The mode is read from workingSetting, not from the combo, so it
        // has to be up to date there.
        const float anglePerPass = sub.anglePerPass;
        sub.anglePerPass = 0.0f;
        if (workingSetting.ditherMode == DitherMode::Slice3D && !f.cbPassThrough->isChecked())
            sub.anglePerPass = taken(f.sbAnglePerPass_Img, anglePerPass, 1.0f);
    } else if (fillLike) {
        sub.numPasses = taken(f.sbNumPasses_Scan, sub.numPasses);
        // An offset fill leaves anglePerPass as stored, since its box is disabled on that page.
        if (T == CutType::Fill)
            sub.anglePerPass = taken(f.sbAnglePerPass, sub.anglePerPass, 1.0f);
    } else {
        sub.numPasses = taken(f.sbNumPasses, sub.numPasses);
    }
    sub.startDelay = takenFloat(f.sbStartDelay, sub.startDelay);
    sub.endDelay = takenFloat(f.sbEndDelay, sub.endDelay);
    // The dot delay boxes come second and receive the result of the first pair as their old value,
    // so the two steps can't be swapped.
    if (image) {
        sub.startDelay = taken(f.sbMinDotDelay, sub.startDelay, 1.0f);
        sub.endDelay = taken(f.sbMaxDotDelay, sub.endDelay, 1.0f);
    }
    // What the driver can't do is not read back, so a layer made for another device keeps its
    // stored frequency and pulse width.
    if (supports(&Protocol::SupportsFrequency))
        sub.frequency = takenFrequency(f.sbFrequency, sub.frequency);
    if (supports(&Protocol::SupportsPulseWidth))
        sub.QPulseWidth = taken(f.sbQPulseWidth, sub.QPulseWidth, 1.0f);
    sub.crossHatch = f.cbCrossHatch->isChecked();
    if (image) {
        sub.rampLength = taken(f.sbRampLength_Image, sub.rampLength, lf);
        sub.rampOuter = false;
    } else {
        sub.rampLength = taken(f.sbRampLength, sub.rampLength, lf);
        sub.rampOuter = f.cbRampOuter->isChecked();
    }
    // Images have their own three buttons. If none of the chosen three is checked, scanOpt keeps
    // its value.
    QRadioButton *independent = image ? f.rbIndependent_Image : f.rbIndependent;
    QRadioButton *groups = image ? f.rbMergeGroups_Image : f.rbMergeGroups;
    QRadioButton *all = image ? f.rbMergeAll_Image : f.rbMergeAll;
    if (independent->isChecked())
        sub.scanOpt = ScanOpt::Individual;
    else if (groups->isChecked())
        sub.scanOpt = ScanOpt::ByGroup;
    else if (all->isChecked())
        sub.scanOpt = ScanOpt::MergeAll;
    sub.tabsEnabled = f.grp_Tabs->isChecked();
    sub.perforate = f.cbPerforationMode->isChecked();
    // With perforation off the stored lengths survive, ready for when it is switched on again.
    if (sub.perforate) {
        sub.perfLen = taken(f.sbPerfCut, sub.perfLen, lf);
        sub.perfSkip = taken(f.sbPerfSkip, sub.perfSkip, lf);
    }
    if (image) {
        sub.interval = taken(f.sbImgInterval, sub.interval, inf);
        sub.angle = takenFloat(f.sbImgAngle, sub.angle);
        sub.bidir = f.cbImgBiDir->isChecked();
        sub.useDotCorrection = f.cbEnableDotWidthAdjust_Image->isChecked();
        sub.dotWidth = taken(f.sbDotWidth_Image, sub.dotWidth, 1.0f);
    } else {
        sub.interval = taken(f.sbInterval, sub.interval, inf);
        sub.angle = takenFloat(f.sbAngle, sub.angle);
        sub.bidir = f.cbBiDirectional->isChecked();
        sub.floodFill = f.cbFloodFill->isChecked();
        sub.useDotCorrection = f.cbEnableDotWidthAdjust_Scan->isChecked();
        sub.dotWidth = taken(f.sbDotWidth_Scan, sub.dotWidth, 1.0f);
    }
    // Line and fill pages each have their own wobble boxes. An image has none here and keeps the
    // stored wobble values.
    if (T == CutType::Line) {
        sub.wobbleEnable = f.cbWobble->isChecked();
        sub.wobbleStep = taken(f.sbWobbleStep, sub.wobbleStep, 1.0f);
        sub.wobbleSize = taken(f.sbWobbleSize, sub.wobbleSize, 1.0f);
    } else if (fillLike) {
        sub.wobbleEnable = f.cbWobble_Scan->isChecked();
        sub.wobbleStep = taken(f.sbWobbleStep_Scan, sub.wobbleStep, 1.0f);
        sub.wobbleSize = taken(f.sbWobbleSize_Scan, sub.wobbleSize, 1.0f);
    }
    if (T == CutType::Fill)
        sub.autoRotate = f.cbAutoRotate->isChecked();
    if (supports(&Protocol::SupportsGalvoTimings) && supports(&Protocol::HasAltSource))
        sub.useAltSource = f.cbUseLaser2->isChecked();
    sub.OverrideGalvoTimings = f.cbOverrideTiming->isChecked();
    // With the override off, the stored timings stay as they are, whatever the boxes show.
    // storingTimingSwitch lets them be read in that state too.
    if (sub.OverrideGalvoTimings || storingTimingSwitch) {
        sub.LaserOn_TC = taken(f.sbLaserOnTC, sub.LaserOn_TC);
        sub.LaserOff_TC = taken(f.sbLaserOffTC, sub.LaserOff_TC);
        sub.End_TC = taken(f.sbEndTC, sub.End_TC);
        sub.Polygon_TC = taken(f.sbPolyTC, sub.Polygon_TC);
        sub.JumpSpeed = takenFloat(f.sbJumpSpeed, sub.JumpSpeed);
        sub.MinJumpDelay = taken(f.sbMinJumpDelay, sub.MinJumpDelay);
        sub.MaxJumpDelay = taken(f.sbMaxJumpDelay, sub.MaxJumpDelay);
        sub.JumpDistLimit = taken(f.sbJumpDistLimit, sub.JumpDistLimit, 1.0f);
    }
}

void CutSettingEditGalvo::storeLayerFields()
{
    Ui_CutSettingEditGalvo &f = *ui;
    const float lf = lengthFactor();
    CutSetting &s = workingSetting;
    s.name = f.leLayerName->text();
    s.globalRepeat = taken(f.sbNumPasses_global, s.globalRepeat);
    s.doOutput = f.cbOutput->isChecked();
    TabParams &tabs = s.tabs;
    // Changed only if one of the two buttons is checked, so a pair with neither checked doesn't
    // count as automatic. The spacing and count pair below works the same way.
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
    tabs.tabCutPower = takenFloat(f.sbTabCutPower, tabs.tabCutPower);
    s.negative = f.cbNegative->isChecked();
    s.passThrough = f.cbPassThrough->isChecked();
    s.ditherMode = taken(f.cbImgMode, s.ditherMode);
    s.cleanupPass = f.cbEnableCleanUpPass->isChecked();
    s.dpi = takenFloat(f.sbImgDPI, s.dpi);
    // The halftone values are read only when the form was filled for an image; other layers keep
    // what they have stored.
    if (loadedType == CutType::Image) {
        s.cellsPerInch = taken(f.sbHalftoneCells, s.cellsPerInch, 1.0f);
        s.halftoneAngle = taken(f.sbHalftoneAngle, s.halftoneAngle, 1.0f);
    }
}

// --- Accepting, closing, showing ---

void CutSettingEditGalvo::done(int result)
{
    QDialog::done(result);
}

void CutSettingEditGalvo::reject()
{
    // The flag is copied and cleared at once, so a Cancel click can't silence the question on a
    // later close. Cancel closes without asking; any other way out goes through confirmDiscard,
    // and a refusal there keeps the dialog open.
    const bool cancel = cancelChosen;
    cancelChosen = false;
    if (!cancel && !confirmDiscard())
        return;
    QDialog::reject();
}

void CutSettingEditGalvo::keyPressEvent(QKeyEvent *event)
{
    // Returning here keeps F1 from reaching QDialog; all other keys, Escape among them, keep their
    // usual effect.
    if (event->key() == Qt::Key_F1) {
        openHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CutSettingEditGalvo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    showSizing();
}

// --- Slots ---

void CutSettingEditGalvo::on_cbCutMode_currentIndexChanged(int index)
{
    if (updating)
        return;
    cutModeChanged(index);
    // The index can be compared with cut types because fillWidgets adds the items in the order of
    // their values.
    if (index == CutType::Fill || index == CutType::OffsetFill)
        UpdateScanPattern(false, index == CutType::OffsetFill);
}

void CutSettingEditGalvo::on_buttonBox_accepted()
{
    storeWidgets();
}

void CutSettingEditGalvo::on_sbImgDPI_valueChanged(int DPI)
{
    imgDpiChanged(DPI);
}

void CutSettingEditGalvo::on_sbImgInterval_valueChanged(double interval)
{
    imgIntervalChanged(interval);
}

void CutSettingEditGalvo::on_cbImgBiDir_clicked()
{
    UpdateScanPattern(true, false);
}

void CutSettingEditGalvo::on_sbImgAngle_valueChanged(int)
{
    UpdateScanPattern(true, false);
}

void CutSettingEditGalvo::UpdateScanPattern(bool IsImageScan, bool IsOffset)
{
    scanPattern(IsImageScan, IsOffset);
}

void CutSettingEditGalvo::on_sbAngle_valueChanged(int arg1)
{
    Q_UNUSED(arg1);
    // The offset flag comes from the stored sub-layer rather than from the combo. The other fill
    // slots that redraw the pattern do the same.
    UpdateScanPattern(false, currentSub().type == CutType::OffsetFill);
}

void CutSettingEditGalvo::on_cbBiDirectional_clicked()
{
    UpdateScanPattern(false, currentSub().type == CutType::OffsetFill);
}

void CutSettingEditGalvo::on_cbCrossHatch_clicked()
{
    UpdateScanPattern(false, currentSub().type == CutType::OffsetFill);
}

void CutSettingEditGalvo::on_sbMaxPower_editingFinished()
{
    // Bound to the end of editing rather than to each change, so the 1 and 10 typed on the way to
    // 100 are not handled as powers of their own. The minimum below works the same way.
    maxPowerFinished(ui->sbMaxPower, ui->sbMinPower, false);
}

void CutSettingEditGalvo::on_sbMinPower_editingFinished()
{
    minPowerFinished(ui->sbMaxPower, ui->sbMinPower, false);
}

void CutSettingEditGalvo::on_cbImgMode_currentIndexChanged(int index)
{
    ui->cbImgMode->setToolTip(CutSetting::ditherModeDescription(index));
    // The mode decides which image controls are enabled, and pass-through overrides it for most of
    // them. Threshold opens the ramp length, Halftone the cells and angle, and Slice3D the angle
    // per pass; with pass-through on, those boxes stay disabled in every mode. fillWidgets calls
    // this slot directly for image sub-layers.
    const bool threshold = index == DitherMode::Threshold;
    ui->lblRampLength_Image->setEnabled(threshold);
    ui->sbRampLength_Image->setEnabled(threshold && !ui->cbPassThrough->isChecked());
    Ui_CutSettingEditGalvo &f = *ui;
    ditherPreview();
    const bool passThrough = f.cbPassThrough->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(f.rbMergeAll_Image), static_cast<QWidget *>(f.rbMergeGroups_Image),
                       static_cast<QWidget *>(f.rbIndependent_Image)})
        w->setEnabled(index != DitherMode::Grayscale && !passThrough);
    const bool halftone = index == DitherMode::Halftone && !passThrough;
    const bool slice = index == DitherMode::Slice3D && !passThrough;
    f.swHalftoneOrDot->setCurrentIndex(index == DitherMode::Slice3D ? 2 : 0);
    for (QWidget *w : {static_cast<QWidget *>(f.lblHalftoneCells), static_cast<QWidget *>(f.sbHalftoneCells),
                       static_cast<QWidget *>(f.lblHalftoneAngle), static_cast<QWidget *>(f.sbHalftoneAngle)})
        w->setEnabled(halftone);
    f.lblAnglePerPass_Img->setEnabled(slice);
    f.sbAnglePerPass_Img->setEnabled(slice);
    for (QWidget *w : {static_cast<QWidget *>(f.lblMinDotDelay), static_cast<QWidget *>(f.lblMaxDotDelay),
                       static_cast<QWidget *>(f.sbMinDotDelay), static_cast<QWidget *>(f.sbMaxDotDelay)})
        w->setEnabled(false);
    f.cbEnableCleanUpPass->setVisible(index == DitherMode::Slice3D);
    // Only a driver without minimum power goes on from here: its minimum power box is enabled for
    // Grayscale and disabled for the other modes. No driver counts as having minimum power.
    if (!protocol || protocol->SupportsMinPower())
        return;
    f.lblMinPower->setEnabled(index == DitherMode::Grayscale);
    f.sbMinPower->setEnabled(index == DitherMode::Grayscale);
    applyCleanUpPassRule();
}

void CutSettingEditGalvo::on_sbKerf_valueChanged(double arg1)
{
    UpdateKerfLabel(float(arg1));
}

void CutSettingEditGalvo::on_cbPassThrough_clicked(bool checked)
{
    passThroughClicked(checked);
}

void CutSettingEditGalvo::on_cbPerforationMode_clicked(bool checked)
{
    perforationClicked(checked);
}

// The tab controls preview on the layer handed in.
void CutSettingEditGalvo::UpdateTabsUI()
{
    updateTabsUi();
}

void CutSettingEditGalvo::TabsTypeChanged()
{
    tabsTypeChanged();
}

void CutSettingEditGalvo::TabGenChanged(bool tabsEnabled, bool manualTabs, bool clearingTabs)
{
    tabGenChanged(tabsEnabled, manualTabs, clearingTabs);
}

void CutSettingEditGalvo::TabsUpdateLimits()
{
    tabsUpdateLimits();
}

void CutSettingEditGalvo::on_rbTabsAuto_clicked(bool checked)
{
    // Both radio button slots pass on the same question, whether tabs are manual. Automatic
    // therefore inverts its state: checked gives false here, while checked gives true in the
    // manual slot.
    TabGenChanged(true, !checked);
}

void CutSettingEditGalvo::on_rbTabsManual_clicked(bool checked)
{
    TabGenChanged(true, checked);
}

void CutSettingEditGalvo::on_rbTabUseSpacing_clicked()
{
    TabsTypeChanged();
}

void CutSettingEditGalvo::on_rbTabUseCount_clicked()
{
    TabsTypeChanged();
}

void CutSettingEditGalvo::on_sbTabSize_valueChanged(double arg1)
{
    tabSizeChanged(arg1);
}

void CutSettingEditGalvo::on_sbTabSpacing_valueChanged(double arg1)
{
    tabSpacingChanged(arg1);
}

void CutSettingEditGalvo::on_sbTabCount_valueChanged(int arg1)
{
    tabCountChanged(arg1);
}

void CutSettingEditGalvo::on_sbTabCountMax_valueChanged(int arg1)
{
    tabCountMaxChanged(arg1);
}

void CutSettingEditGalvo::on_cbSkipInner_clicked(bool checked)
{
    Q_UNUSED(checked);
    TabsTypeChanged();
}
// The default buttons keep device default layers.
void CutSettingEditGalvo::on_pbResetToDefault_clicked()
{
    resetToDefault();
}

void CutSettingEditGalvo::on_pbMakeDefault_clicked()
{
    makeDefault();
}

void CutSettingEditGalvo::on_pbMakeDefaultForAll_clicked()
{
    makeDefaultForAll();
}

void CutSettingEditGalvo::on_sbLinesPerInch_valueChanged(double arg1)
{
    linesPerInchChanged(arg1);
}

void CutSettingEditGalvo::on_sbInterval_valueChanged(double arg1)
{
    intervalChanged(arg1);
    UpdateScanPattern(false, currentSub().type == CutType::OffsetFill);
}

void CutSettingEditGalvo::on_sbHalftoneCells_valueChanged(double arg1)
{
    Q_UNUSED(arg1);
    ditherPreview();
}

void CutSettingEditGalvo::on_sbHalftoneAngle_valueChanged(double arg1)
{
    Q_UNUSED(arg1);
    ditherPreview();
}

void CutSettingEditGalvo::on_lwPalette_currentRowChanged(int currentRow)
{
    paletteRowChanged(currentRow);
}

void CutSettingEditGalvo::on_sbRampLength_valueChanged(double arg1)
{
    rampLengthChanged(arg1);
}

void CutSettingEditGalvo::on_pbClearAllTabs_clicked()
{
    ClearTabs();
}

void CutSettingEditGalvo::on_grp_Tabs_clicked(bool)
{
    // Bound to clicked, which setChecked doesn't emit, so loading tabsEnabled in fillWidgets
    // doesn't count as the user switching tabs on or off.
    tabsGroupClicked();
}

bool CutSettingEditGalvo::ClearTabs()
{
    return clearTabs();
}

void CutSettingEditGalvo::on_cbTabsLimitMax_clicked(bool checked)
{
    tabsLimitClicked(checked);
}

void CutSettingEditGalvo::on_cbFloodFill_stateChanged(int arg1)
{
    // Flood fill and grouping exclude each other: the buttons need flood fill unchecked, state 0,
    // and its box enabled. The second condition keeps them off for an offset fill.
    const bool grouping = arg1 == 0 && ui->cbFloodFill->isEnabled();
    ui->rbIndependent->setEnabled(grouping);
    ui->rbMergeGroups->setEnabled(grouping);
    ui->rbMergeAll->setEnabled(grouping);
}

void CutSettingEditGalvo::on_pbUnlink_clicked()
{
    unlink();
}

void CutSettingEditGalvo::on_tabCuts_currentChanged(int index)
{
    tabChanged(index);
}

void CutSettingEditGalvo::on_tabMoved(int from, int to)
{
    tabMoved(from, to);
}

void CutSettingEditGalvo::on_btnAddSubLayer_clicked()
{
    addSubLayer();
}

void CutSettingEditGalvo::on_btnRemoveSubLayer_clicked()
{
    removeSubLayer();
}

void CutSettingEditGalvo::on_btnCloneSubLayer_clicked()
{
    cloneSubLayer();
}

void CutSettingEditGalvo::on_txtSubLayerName_textChanged(QString arg1)
{
    subLayerNameChanged(arg1);
}

void CutSettingEditGalvo::on_cbSubOutput_toggled(bool checked)
{
    Q_UNUSED(checked);
    // toggled also fires when fillWidgets changes the box, unlike clicked, so this call can happen
    // in the middle of a fill.
    subOutputToggled();
}

void CutSettingEditGalvo::UpdateKerfLabel(float value)
{
    kerfLabel(value);
}

void CutSettingEditGalvo::on_pbEditTiming_clicked()
{
    Ui_CutSettingEditGalvo &f = *ui;
    // The button switches between the timing page and the page for the current type. With no
    // sub-layers there is no type to ask for, so the line page is shown instead of calling
    // currentSub on an empty list.
    if (f.swTypePane->currentIndex() == kTimingPage) {
        showTypePage(workingSetting.subLayers.isEmpty() ? CutType::Line : currentSub().type);
    } else {
        f.swTypePane->setCurrentIndex(kTimingPage);
        f.pbEditTiming->setText(tr("Hide Timings"));
        showSizing();
    }
}

void CutSettingEditGalvo::timingEnabling()
{
    // Follows the check box alone and sets both directions, so it can be called again at any time.
    const bool on = ui->cbOverrideTiming->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui->sbLaserOnTC), static_cast<QWidget *>(ui->sbLaserOffTC),
                       static_cast<QWidget *>(ui->sbEndTC), static_cast<QWidget *>(ui->sbPolyTC),
                       static_cast<QWidget *>(ui->sbJumpSpeed), static_cast<QWidget *>(ui->sbMinJumpDelay),
                       static_cast<QWidget *>(ui->sbMaxJumpDelay), static_cast<QWidget *>(ui->sbJumpDistLimit)})
        w->setEnabled(on);
}

void CutSettingEditGalvo::on_cbOverrideTiming_stateChanged(int)
{
    // A fill applies the timing rule itself, with false, once all timing boxes are loaded.
    // Reacting to its setChecked here would run the rule on half-loaded boxes.
    if (updating)
        return;
    applyTimingRule(true);
}

void CutSettingEditGalvo::on_cbWobble_stateChanged(int arg1)
{
    // The argument is a check state from the signal, 2 when ticked, but a bool converted to 1 from
    // fillWidgets. Comparing with 0 handles both; a test for Qt::Checked would fail during a fill.
    ui->sbWobbleStep->setEnabled(arg1 != 0);
    ui->sbWobbleSize->setEnabled(arg1 != 0);
}

void CutSettingEditGalvo::on_cbWobble_Scan_stateChanged(int arg1)
{
    ui->sbWobbleStep_Scan->setEnabled(arg1 != 0);
    ui->sbWobbleSize_Scan->setEnabled(arg1 != 0);
}

void CutSettingEditGalvo::on_cbEnableCleanUpPass_clicked()
{
    applyCleanUpPassRule();
}
