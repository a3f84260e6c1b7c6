// The galvo editor's device rules: the driver's limits and capabilities, the galvo timings
// with the device's defaults, and the clean-up pass of a 3D-sliced image.
#include "ui/cutsettings/CutSettingEditGalvo.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "ui/prefs/AppPrefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>

#include <cmath>

namespace {

// Used when there is no device, or when the device gives no value of its own for that end of the
// range.
constexpr float kDefaultMinFrequencyKHz = 20.0f;
constexpr float kDefaultMaxFrequencyKHz = 80.0f;
constexpr double kFractionalPulseMinimum = 0.05;

void showAll(std::initializer_list<QWidget *> widgets, bool visible)
{
    for (QWidget *w : widgets)
        w->setVisible(visible);
}

} // namespace

// Fits the fields to the device, the simple mode and the kind of sub-layer. The order matters: the
// simple-mode step sets visibility first and the clean-up step then hides more, so swapping them
// would bring hidden fields back. Values come from sub, while questions about the whole layer are
// answered from workingSetting.
void CutSettingEditGalvo::applyDeviceRules(const SubLayer &sub)
{
    Ui_CutSettingEditGalvo &f = *ui;
    const bool simple = appGlobals.prefs && appGlobals.prefs->SimpleMode;
    const CutSetting &s = workingSetting;
    const bool firstIsImage = s.constMainSubLayer().type == CutType::Image;

    // 1.
    showAll({f.lblCutMode, f.cbCutMode, f.lblNumPasses_global, f.sbNumPasses_global}, !firstIsImage);
    // 2: a speed above the device's limit is shown as the limit and taken as shown.
    if (sub.speed * speedFactor() > f.sbSpeed->maximum())
        shownValues.remove(f.sbSpeed);
    // 4: the source's frequency range.
    const bool frequency = supports(&Protocol::SupportsFrequency);
    showAll({f.sbFrequency, f.lblFrequency, f.lblFrequency_Unit}, frequency);
    if (frequency) {
        float minKHz = kDefaultMinFrequencyKHz;
        float maxKHz = kDefaultMaxFrequencyKHz;
        if (appGlobals.device) {
            appGlobals.device->getFloat(QStringLiteral("Laser_MinFreq"), minKHz);
            appGlobals.device->getFloat(QStringLiteral("Laser_MaxFreq"), maxKHz);
        }
        // A new range can clamp the old value and emit valueChanged, so signals stay blocked. The
        // range has to be set before the value, because setValue clamps to whatever range is in
        // force. The sub-layer holds hertz and the box kilohertz: 30000 is shown as 30.
        const QSignalBlocker blocker(f.sbFrequency);
        f.sbFrequency->setRange(minKHz, maxKHz);
        showValue(f.sbFrequency, sub.frequency / 1000.0);
    }
    // 5.
    const bool maxPower = !protocol || protocol->SupportsMaxPowerEdit();
    // Without a protocol, maximum power stays editable. The minimum box is in the list so that it
    // is enabled again in either case.
    for (QWidget *w : {static_cast<QWidget *>(f.sbMaxPower), static_cast<QWidget *>(f.lblMaxPower),
                       static_cast<QWidget *>(f.lblMaxPower_Unit), static_cast<QWidget *>(f.sbMinPower)})
        w->setEnabled(maxPower || w == f.sbMinPower);
    // 6: pulse width.
    const bool pulse = supports(&Protocol::SupportsPulseWidth);
    showAll({f.lblQPulseWidth, f.sbQPulseWidth, f.lblQPulseUnit}, pulse);
    if (pulse) {
        const bool fractional = protocol->PulseWidthIsFractional();
        const QSignalBlocker blocker(f.sbQPulseWidth);
        // Decimals and minimum go before the value, which is rounded and clamped on entry: with 0
        // decimals a width of 0.5 could not be shown.
        f.sbQPulseWidth->setDecimals(fractional ? 2 : 0);
        f.sbQPulseWidth->setMinimum(fractional ? kFractionalPulseMinimum : 1.0);
        showValue(f.sbQPulseWidth, sub.QPulseWidth);
    }
    // 7: the alternative source.
    f.cbUseLaser2->setVisible(supports(&Protocol::SupportsGalvoTimings) && supports(&Protocol::HasAltSource));
    // 9.
    int lines = 0;
    // as_const keeps the loop from detaching the shared list. The warning appears from the second
    // line sub-layer on.
    for (const SubLayer &each : std::as_const(s.subLayers))
        lines += each.type == CutType::Line ? 1 : 0;
    f.lblTabWarning->setVisible(lines >= 2);
    // 10: minimum power.
    showAll({f.lblMinPower, f.lblMinPower_Unit, f.sbMinPower},
            sub.type == CutType::Image || !protocol || protocol->SupportsMinPower());
    // 12.
    const bool grouping = !sub.floodFill && sub.type != CutType::OffsetFill;
    for (QWidget *w : {static_cast<QWidget *>(f.rbIndependent), static_cast<QWidget *>(f.rbMergeGroups),
                       static_cast<QWidget *>(f.rbMergeAll)})
        w->setEnabled(grouping);
    // Simple mode hides these for every kind of sub-layer; otherwise they are shown here, and the
    // clean-up step below may still hide some of them.
    showAll({f.line, f.rbIndependent, f.rbMergeGroups, f.rbMergeAll, f.cbBiDirectional, f.cbCrossHatch,
             f.cbFloodFill, f.sbAngle, f.sbImgAngle, f.lblScanAngle, f.lblScanAngle_Img, f.lblRampLength_Image,
             f.sbRampLength_Image},
            !simple);
    // 13: a clean-up pass has only what cleaning uses.
    if (sub.isCleanup) {
        // Each widget hidden here must be shown again by the other branch or by the simple-mode
        // step above, since the same widgets serve the next sub-layer too.
        showAll({f.line, f.lineRamp, f.lineCutAfter, f.rbIndependent, f.rbMergeGroups, f.rbMergeAll,
                 f.lblRampLength, f.sbRampLength, f.cbRampOuter, f.cbWobble_Scan, f.sbWobbleSize_Scan,
                 f.sbWobbleStep_Scan, f.lblWobbleSize_Scan, f.lblWobbleStep_Scan, f.cbEnableDotWidthAdjust_Scan,
                 f.sbDotWidth_Scan, f.lblDotWidth_Scan},
                false);
        f.cbFloodFill->setText(tr("Clean whole image"));
        f.cbFloodFill->setToolTip(tr("When enabled, cleans the entire image instead of just the recent passes"));
        f.lblNumPasses_Scan->setText(tr("Clean after # passes"));
    } else {
        // The separator line and the three grouping buttons are missing from this list on purpose
        // of order: their visibility was already settled by the simple-mode step, and showing them
        // here would undo it.
        showAll({f.lineRamp, f.lineCutAfter, f.lblRampLength, f.sbRampLength, f.cbRampOuter, f.cbWobble_Scan,
                 f.sbWobbleSize_Scan, f.sbWobbleStep_Scan, f.lblWobbleSize_Scan, f.lblWobbleStep_Scan,
                 f.cbEnableDotWidthAdjust_Scan, f.sbDotWidth_Scan, f.lblDotWidth_Scan},
                true);
        f.cbFloodFill->setText(tr("Flood Fill"));
        f.cbFloodFill->setToolTip(tr("Useful when scanning at lower speeds - avoids long traversals over empty space"));
        f.lblNumPasses_Scan->setText(tr("Number of Passes"));
    }
}

// With the override on, the boxes show the sub-layer's own timings; with it off, they show the
// device's defaults. switchedOff means that the switch has just changed, in either direction:
// going on reloads the kept values, going off stores them first. When it is false, an active
// override leaves the boxes as they are.
void CutSettingEditGalvo::applyTimingRule(bool switchedOff)
{
    Ui_CutSettingEditGalvo &f = *ui;
    const bool on = f.cbOverrideTiming->isChecked();
    timingEnabling();
    if (workingSetting.subLayers.isEmpty())
        return;
    const bool wasUpdating = updating;
    if (on) {
        if (switchedOff) {
            // Switched on again: the values last kept in the sub-layer.
            const SubLayer &sub = currentSub();
            // Raised so that handlers which test it ignore these changes. The earlier value is put
            // back afterwards, because this can run inside a fill that has already raised the
            // flag.
            updating = true;
            showValue(f.sbLaserOnTC, sub.LaserOn_TC);
            showValue(f.sbLaserOffTC, sub.LaserOff_TC);
            showValue(f.sbEndTC, sub.End_TC);
            showValue(f.sbPolyTC, sub.Polygon_TC);
            showValue(f.sbJumpSpeed, int(std::lround(sub.JumpSpeed)));
            showValue(f.sbMinJumpDelay, sub.MinJumpDelay);
            showValue(f.sbMaxJumpDelay, sub.MaxJumpDelay);
            showValue(f.sbJumpDistLimit, sub.JumpDistLimit);
            updating = wasUpdating;
        }
        return;
    }
    if (switchedOff) {
        // The sub-layer keeps the values last shown, with the override off.
        storingTimingSwitch = true;
        // This must run before the defaults are written into the boxes, or the sub-layer's own
        // timings would be lost to them.
        storeWidgets();
        storingTimingSwitch = false;
    }
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    updating = true;
    // A missing default leaves its box at what it shows.
    const auto intDefault = [device](const char *key, QSpinBox *box) {
        int32_t v = 0;
        if (device->getInt(QString::fromLatin1(key), v))
            box->setValue(v);
    };
    // The box type is left open so that whole-number and decimal spin boxes can both be passed.
    const auto floatDefault = [device](const char *key, auto *box) {
        float v = 0.0f;
        if (device->getFloat(QString::fromLatin1(key), v))
            box->setValue(v);
    };
    intDefault("Default_LaserOn_TC", f.sbLaserOnTC);
    intDefault("Default_LaserOff_TC", f.sbLaserOffTC);
    intDefault("Default_End_TC", f.sbEndTC);
    intDefault("Default_Polygon_TC", f.sbPolyTC);
    floatDefault("Default_JumpSpeed", f.sbJumpSpeed);
    intDefault("Default_MinJumpDelay", f.sbMinJumpDelay);
    intDefault("Default_MaxJumpDelay", f.sbMaxJumpDelay);
    floatDefault("Default_MaxJumpDistance", f.sbJumpDistLimit);
    updating = wasUpdating;
}

// Keeps the clean-up pass as the second sub-layer behind a 3D-sliced image. Switching it off only
// stops its output and hides the tabs, so its settings are still there when it is switched on
// again. Layers that do not start with an image are left alone.
void CutSettingEditGalvo::applyCleanUpPassRule()
{
    Ui_CutSettingEditGalvo &f = *ui;
    QList<SubLayer> &subs = workingSetting.subLayers;
    if (subs.isEmpty() || subs.constFirst().type != CutType::Image)
        return;
    const bool wasUpdating = updating;
    if (f.cbImgMode->currentIndex() == DitherMode::Slice3D && f.cbEnableCleanUpPass->isChecked()) {
        // Appended just when the image stands alone; a second sub-layer that already exists is
        // reused, so repeated calls do not pile up passes.
        if (subs.size() < 2) {
            SubLayer cleanup;
            cleanup.subname = tr("Cleanup");
            cleanup.type = CutType::Fill;
            cleanup.isCleanup = true;
            subs.append(cleanup);
        }
        subs[1].suboutput = true;
        if (subs[0].subname.isEmpty())
            subs[0].subname = QStringLiteral("3D Slice");
        f.tabCuts->show();
        // rebuildTabBar returns at once while updating is set, and this rule may run during a
        // fill, so the flag is lowered for this one call.
        updating = false;
        rebuildTabBar(-1);
        updating = wasUpdating;
    } else {
        // The isCleanup test keeps an ordinary second sub-layer from losing its output.
        if (subs.size() >= 2 && subs.at(1).isCleanup)
            subs[1].suboutput = false;
        f.tabCuts->hide();
    }
}
