/*
 * Joins a QDialog to the editing logic in the shared template base, which is instantiated here on
 * this dialog's own form class. The base holds the layers and the sub-layer on show and decides
 * when to fill and store; it reaches this dialog's fields through the four protected overrides
 * other than keyPressEvent. The private rule methods then fit the fields to what the laser
 * supports, to the timing override and to the clean-up pass. Two flags carry state between calls
 * that cannot pass it as an argument.
 */
#pragma once
// The cut settings editor for galvo lasers: a modal dialog that edits private copies of one
// layer or several and hands them back; the caller applies them. Created, run and destroyed by
// its caller.

#include "ui/cutsettings/CutSettingEditShared.h"
#include "ui/cutsettings/Ui_CutSettingEditGalvo.h"

#include <QDialog>
#include <QString>

class QKeyEvent;
class QShowEvent;

class CutSettingEditGalvo : public QDialog, public CutSettingEditShared<Ui_CutSettingEditGalvo>
{
    Q_OBJECT

public:
    explicit CutSettingEditGalvo(QWidget *parent = nullptr);
    ~CutSettingEditGalvo() override;

    void done(int result) override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // These four are called from the base: storeWidgets hands storeSubLayer a copy of the current
    // sub-layer, writes that copy back and then calls storeLayerFields, while cutModeChanged calls
    // showTypePage.
    void fillWidgets() override;
    void storeSubLayer(SubLayer &sub) override;
    void storeLayerFields() override;
    void showTypePage(int type) override;

public slots:
    void showEvent(QShowEvent *event) override;

private slots:
    // Slots named on_, widget, signal follow the pattern that QMetaObject::connectSlotsByName
    // matches at run time, so renaming one side alone would still compile.
    void on_cbCutMode_currentIndexChanged(int index);
    void on_buttonBox_accepted();
    void on_sbImgDPI_valueChanged(int DPI);
    void on_sbImgInterval_valueChanged(double interval);
    void on_cbImgBiDir_clicked();
    void on_sbImgAngle_valueChanged(int);
    void UpdateScanPattern(bool IsImageScan, bool IsOffset);
    void on_sbAngle_valueChanged(int arg1);
    void on_cbBiDirectional_clicked();
    void on_cbCrossHatch_clicked();
    void on_sbMaxPower_editingFinished();
    void on_sbMinPower_editingFinished();
    void on_cbImgMode_currentIndexChanged(int index);
    void on_sbKerf_valueChanged(double arg1);
    void on_cbPassThrough_clicked(bool checked);
    void on_cbPerforationMode_clicked(bool checked);
    void UpdateTabsUI();
    void TabsTypeChanged();
    void TabGenChanged(bool tabsEnabled, bool manualTabs, bool clearingTabs = false);
    void TabsUpdateLimits();
    void on_rbTabsAuto_clicked(bool checked);
    void on_rbTabsManual_clicked(bool checked);
    void on_rbTabUseSpacing_clicked();
    void on_rbTabUseCount_clicked();
    void on_sbTabSize_valueChanged(double arg1);
    void on_sbTabSpacing_valueChanged(double arg1);
    void on_sbTabCount_valueChanged(int arg1);
    void on_sbTabCountMax_valueChanged(int arg1);
    void on_cbSkipInner_clicked(bool checked);
    void on_pbResetToDefault_clicked();
    void on_pbMakeDefault_clicked();
    void on_pbMakeDefaultForAll_clicked();
    void on_sbLinesPerInch_valueChanged(double arg1);
    void on_sbInterval_valueChanged(double arg1);
    void on_sbHalftoneCells_valueChanged(double arg1);
    void on_sbHalftoneAngle_valueChanged(double arg1);
    void on_lwPalette_currentRowChanged(int currentRow);
    void on_sbRampLength_valueChanged(double arg1);
    void on_pbClearAllTabs_clicked();
    void on_grp_Tabs_clicked(bool);
    bool ClearTabs();
    void on_cbTabsLimitMax_clicked(bool checked);
    void on_cbFloodFill_stateChanged(int arg1);
    void on_pbUnlink_clicked();
    void on_tabCuts_currentChanged(int index);
    void on_tabMoved(int from, int to);
    void on_btnAddSubLayer_clicked();
    void on_btnRemoveSubLayer_clicked();
    void on_btnCloneSubLayer_clicked();
    void on_txtSubLayerName_textChanged(QString arg1);
    void on_cbSubOutput_toggled(bool checked);
    void UpdateKerfLabel(float value);
    void on_pbEditTiming_clicked();
    void on_cbOverrideTiming_stateChanged(int);
    void on_cbWobble_stateChanged(int arg1);
    void on_cbWobble_Scan_stateChanged(int arg1);
    void on_cbEnableCleanUpPass_clicked();

private:
    // What the device and its driver allow (CutSettingEditGalvoDevice.cpp).
    void applyDeviceRules(const SubLayer &sub);
    // Pass true when the override switch has just changed, so that the timings are stored or
    // reloaded as well as shown.
    void applyTimingRule(bool switchedOff);
    void applyCleanUpPassRule();
    // Takes a pointer to member, so one test serves many yes-or-no capabilities, as in
    // supports(&Protocol::SupportsFrequency).
    bool supports(bool (Protocol::*capability)()) const;
    void timingEnabling();

    // True just while applyTimingRule stores the timings at the moment the override goes off.
    bool storingTimingSwitch = false;

    bool cancelChosen = false;
};
