// The gantry editor's device rules: which controls the current driver, the device's settings
// and beginner mode leave visible and enabled, applied while filling.
#include "ui/cutsettings/CutSettingEdit.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "ui/cutsettings/FormBuild.h"
#include "ui/prefs/AppPrefs.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// Positions of the pages in swPowerMode. Step 16 selects by these numbers, so they must follow the
// page order of the form.
constexpr int kConstantPowerPage = 0;
constexpr int kDefaultPowerPage = 1;
// Compared with the whole mask rather than tested as a bit: a mask of 1 means the first laser
// alone is enabled, while 2 or 3 lets the two-laser controls appear.
constexpr int kLaserOneOnly = 1; // GetEnabledLasers: bit 0

// Sets the state both ways, so widgets hidden for one driver come back when the rules run again
// for another.
void showAll(std::initializer_list<QWidget *> widgets, bool visible)
{
    for (QWidget *w : widgets)
        w->setVisible(visible);
}

// Ruida RDC644XG-LY and RDC644XG-LY-1Gb.
constexpr int kRuidaHighAirModelA = 6;
constexpr int kRuidaHighAirModelB = 7;

void enableAll(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *w : widgets)
        w->setEnabled(enabled);
}

} // namespace

// The rules run from top to bottom and several widgets are set more than once, so the last write
// decides. Step 8 may show cbDefaultPower_L2 and step 16 hides it again for a single laser; step
// 18 shows cbFloodFill outside beginner mode and step 19 hides it if the driver has no flood fill.
// Moving a step above the one it corrects would bring unsupported controls back. Tests written as
// "!protocol ||" count a missing driver as supporting the feature, those written as "protocol &&
// protocol->" as lacking it.
void CutSettingEdit::applyDeviceRules(const SubLayer &sub)
{
    Ui_CutSettingEdit &f = *ui;
    const bool simple = appGlobals.prefs && appGlobals.prefs->SimpleMode;
    // EnableZ only greys the Z controls out, while step 9 hides Z controls by what the driver can
    // do. A driver with a Z axis and EnableZ off therefore shows them disabled.
    const bool enableZ = deviceSetting("EnableZ");
    const bool qPulse = deviceSetting("EnableQPulse");

    // 1, 2: the Z axis and a Q-switched source are the device's own settings.
    enableAll({f.lblZOffset, f.sbZOffset, f.lblZOffsetDir, f.lblZOffset_Scan, f.sbZOffset_Scan,
                f.lblScanZOffsetDir, f.lblZOffset_Img, f.sbZOffset_Img, f.lblImgZOffsetDir, f.lblZPassStep,
                f.sbZPassStep, f.lblZStepDir, f.lblZPassStep_Scan, f.sbZPassStep_Scan, f.lblScanZStepDir},
               enableZ);
    showAll({f.lblPulseFrequency, f.sbPulseFrequency, f.lblPulseFrequency_Unit, f.lblQPulseWidth,
                f.sbQPulseWidth, f.lblQPulseUnit},
               qPulse);

    // 3: beginner mode has no advanced tabs.
    const auto advancedTab = [simple](QTabWidget *tabs, QWidget *page) {
        // indexOf gives -1 for a page that is not in the tab widget, so repeated calls neither
        // remove nor add it twice. removeTab leaves the page widget alive, which is what lets
        // addTab put it back later, as the last tab.
        const int at = tabs->indexOf(page);
        if (simple && at >= 0)
            tabs->removeTab(at);
        else if (!simple && at < 0)
            tabs->addTab(page, tr("Advanced"));
    };
    advancedTab(f.twLine, f.tab_LineAdvanced);
    advancedTab(f.twFill, f.tab_FillAdvanced);

    // 4: frequency override.
    const bool frequency = supports(&Protocol::SupportsFrequency);
    showAll({f.cbOverrideFrequency, f.sbFrequency, f.lblFrequency, f.cbOverrideFrequency_Scan,
                f.sbFrequency_Scan, f.lblFrequency_Scan, f.cbOverrideFrequency_Img, f.sbFrequency_Img,
                f.lblFrequency_Img},
               frequency);

    // 5: pulses per inch.
    showAll({f.cbEnablePPI, f.sbPPI, f.lblPPI, f.cbEnablePPI_Scan, f.sbPPI_Scan, f.lblPPI_Scan},
               !protocol || protocol->SupportsPPI());

    // 6: kerf.
    showAll({f.lblKerf, f.lblKerfDir, f.sbKerf}, !simple);

    // 7, 8: default speed and power from the machine's panel.
    const bool defaultSpeed = !protocol || protocol->SupportsDefaultSpeed();
    f.cbDefaultSpeed->setVisible(defaultSpeed);
    // Without default speed support the enabled state of sbSpeed is left alone: a stored
    // defaultSpeed must not lock the box while the check box that could release it is hidden.
    if (defaultSpeed)
        f.sbSpeed->setEnabled(!sub.defaultSpeed);
    const bool defaultPower = !protocol || protocol->SupportsDefaultPower();
    showAll({f.cbDefaultPower, f.cbDefaultPower_L2}, defaultPower);
    if (defaultPower) {
        // Each laser has its own flag, so laser 1 can take its power from the panel while the
        // boxes of laser 2 stay editable.
        enableAll({f.sbMinPower, f.sbMaxPower}, !sub.defaultPower1);
        enableAll({f.sbMinPower_L2, f.sbMaxPower_L2}, !sub.defaultPower2);
    }

    // 9: no Z axis at all.
    if (protocol && !protocol->SupportsZAxis())
        showAll({f.lblZOffset, f.lblZOffsetDir, f.sbZOffset, f.lblZPassStep, f.lblZStepDir, f.sbZPassStep,
                    f.lblZOffset_Img, f.sbZOffset_Img, f.lblImgZOffsetDir, f.lblZOffset_Scan,
                    f.lblScanZStepDir, f.sbZOffset_Scan},
                   false);
    else
        showAll({f.lblZOffset, f.lblZOffsetDir, f.sbZOffset, f.lblZPassStep, f.lblZStepDir, f.sbZPassStep,
                    f.lblZOffset_Img, f.sbZOffset_Img, f.lblImgZOffsetDir, f.lblZOffset_Scan,
                    f.lblScanZStepDir, f.sbZOffset_Scan},
                   true);

    // 10: U axis.
    showAll({f.lblUOffset, f.sbUOffset, f.lblUOffset_Scan, f.sbUOffset_Scan, f.lblUOffset_Img, f.sbUOffset_Img},
               supports(&Protocol::SupportsUAxis));

    // 11: perforation and tabs; the shared-tabs notice for layers with several line passes.
    showAll({f.line_Perf, f.cbPerforationMode, f.sbPerfCut, f.sbPerfSkip, f.lblPerfCut, f.lblPerfSkip}, !simple);
    // Counts over all sub-layers of the layer, not just the one shown: Line, Fill, Line gives 2
    // and shows the notice.
    int lines = 0;
    for (const SubLayer &s : std::as_const(workingSetting.subLayers))
        lines += s.type == CutType::Line ? 1 : 0;
    f.lblTabWarning->setVisible(lines >= 2);

    // 12: dot mode.
    const bool dots = protocol && protocol->SupportsDotMode();
    showAll({f.cbDotMode, f.sbDotTime, f.sbDotSpacing, f.lblDotSpacing, f.lblDotTime}, dots);
    if (dots) {
        enableAll({f.sbDotTime, f.sbDotSpacing}, sub.dotMode);
        // Dot mode and perforation exclude each other. setChecked does not emit clicked, so a slot
        // bound to that signal does not run for this change.
        if (sub.dotMode)
            f.cbPerforationMode->setChecked(false);
    }

    // 13: minimum power.
    const bool glowmarkPro = isGlowmarkPro();
    // An image sub-layer takes the else branch whatever the driver says, so its minimum power
    // stays visible.
    if (sub.type != CutType::Image && protocol && !protocol->SupportsMinPower()) {
        showAll({f.sbMinPower, f.sbMinPower_L2}, false);
        if (glowmarkPro) {
            // The label stays visible but empty, so it still takes part in the layout. The else
            // branch further down writes the text anew because an earlier run may have blanked it.
            f.lblMinPower->setVisible(true);
            f.lblMinPower->setText(QString());
        } else {
            f.lblMinPower->setVisible(false);
        }
    } else {
        showAll({f.lblMinPower, f.sbMinPower, f.sbMinPower_L2}, true);
        f.lblMinPower->setText(tr("Min Power (%)"));
    }

    // 14: the Glowmark Pro's high power and contrast control.
    showAll({f.cbHighPower, f.lblDCCValue, f.sbDCCValue}, glowmarkPro);
    f.cbConstantPower->setVisible(!glowmarkPro && supports(&Protocol::SupportsConstantPower));

    // 15: air assist. The RDC644XG-LY controllers switch their air between high and low.
    const int ruidaModel = detectedRuidaModel(protocol);
    if (ruidaModel == kRuidaHighAirModelA || ruidaModel == kRuidaHighAirModelB) {
        f.cbAirAssist->setText(tr("High Air", "enable high air output"));
        f.cbAirAssist->setToolTip(tr("Choose between high or low air assist output"));
    } else {
        f.cbAirAssist->setText(tr("Air Assist"));
        f.cbAirAssist->setToolTip(tr("Enable the air assist, if supported"));
    }
    f.cbAutoAirAssist->setVisible(supports(&Protocol::SupportsAutoAirAssist));
    const bool airSpeed = supports(&Protocol::SupportsAirAssistPower) && !simple;
    showAll({f.cbAirAssistPowerOverride, f.lblAirAssistPower, f.sbAirAssistPower}, airSpeed);
    if (airSpeed) {
        // Two levels: the override box needs the blower on, and the power box needs the override
        // ticked as well. With runBlower true and blowerSpeedOverride false, only the check box
        // can be used.
        f.cbAirAssistPowerOverride->setEnabled(sub.runBlower);
        enableAll({f.lblAirAssistPower, f.sbAirAssistPower}, sub.runBlower && sub.blowerSpeedOverride);
    }

    // 16: two lasers.
    const bool twoLasers = protocol && protocol->GetLaserCount() > 1 && protocol->GetEnabledLasers() != kLaserOneOnly;
    if (twoLasers) {
        // If both lasers are enabled and Laser2_OnlyOneAtOnce is on, laser 1 wins: its button is
        // checked and that of laser 2 is not.
        const bool both = sub.enableLaser1 && sub.enableLaser2;
        f.rbLaser1->setChecked(sub.enableLaser1);
        f.rbLaser2->setChecked(sub.enableLaser2 && !(both && deviceSetting("Laser2_OnlyOneAtOnce")));
    } else {
        f.rbLaser1->setChecked(true);
        f.rbLaser2->setChecked(false);
    }
    showAll({f.rbLaser1, f.rbLaser2, f.sbMaxPower_L2, f.sbMinPower_L2}, twoLasers);
    if (!twoLasers)
        f.cbDefaultPower_L2->setVisible(false);
    f.swPowerMode->setCurrentIndex(supports(&Protocol::SupportsDefaultPower) ? kDefaultPowerPage : kConstantPowerPage);

    // 17: cut-through and pauses.
    const bool cutThrough = supports(&Protocol::SupportsCutThrough);
    showAll({f.label_throughPower, f.cbCutThroughStart, f.cbCutThroughEnd, f.sbThroughPower}, cutThrough);
    // The pauses appear for either capability, so a driver with start and end pauses but no
    // cut-through shows these alone.
    showAll({f.label_startPause, f.sbStartPause, f.label_endPause, f.sbEndPause},
               cutThrough || supports(&Protocol::SupportsStartEndPause));

    // 18: beginner mode keeps the fill and image pages short.
    showAll({f.cbBiDirectional, f.cbCrossHatch, f.cbFloodFill, f.sbAngle, f.sbImgAngle, f.lblScanAngle,
                f.lblScanAngle_Img, f.lblRampLength_Image, f.sbRampLength_Image, f.line, f.rbIndependent,
                f.rbMergeGroups, f.rbMergeAll},
               !simple);

    // 19: flood fill and overscan.
    if (protocol && !protocol->SupportsFloodFill())
        f.cbFloodFill->setVisible(false);
    const bool overscan = !protocol || protocol->SupportsOverscan();
    showAll({f.cbOverscan, f.sbOverscan, f.lblOverscanSuffix, f.cbOverscan_Image, f.sbOverscan_Image,
                f.lblOverscanSuffix_Image},
               overscan);

    // 20: an offset fill has no scan angle.
    if (sub.type == CutType::OffsetFill)
        f.sbAngle->setEnabled(false);
}
