/*
 * Loads the application preferences into the form's controls and writes them back when the button
 * box is accepted. Some controls act before that: node size, move increments, display units and
 * the SHX folder change shared state as soon as they are used, and icon and font size are passed
 * to the main window. The node size is put back by the destructor unless OK confirmed it. Lengths
 * are stored in millimetres and shown through the current display factor, so a unit change
 * converts the shown numbers and leaves their meaning alone. The preferences object must exist
 * before the dialog is built.
 */
#include "ui/dialogs/SettingsDialog.h"

#include "core/AppGlobals.h"
#include "core/EnvSettings.h"
#include "core/LaserEvent.h"
#include "core/StartupSettings.h"
#include "ui/camera/CameraCap.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/Ui_SettingsDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QKFFontComboBox.h"
#include "ui/widgets/QNumEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <array>
#include <cmath>
#include <iterator>

namespace {

// The single-instance setting was changed in memory; the main window makes it persistent.
constexpr int kSingleInstanceChanged = 1004;

// The preference counts seconds, the field whole minutes.
constexpr int kSecondsPerMinute = 60;

// Length fields: 0 to 100 mm in steps of 1 mm, with two millimetre decimals.
constexpr float kLengthMin = 0.0f;
constexpr float kLengthMax = 100.0f;
constexpr float kLengthStep = 1.0f;
constexpr int kLengthPower = 2;

// The default font height entry's two ranges.
constexpr double kFontHeightMinMm = 0.01;
constexpr double kFontHeightMaxMm = 2000.0;
constexpr double kFontHeightStepMm = 2.5;
constexpr int kFontHeightDecimalsMm = 2;
constexpr double kFontHeightMinIn = 0.001;
constexpr double kFontHeightMaxIn = 75.0;
constexpr double kFontHeightStepIn = 0.0625;
constexpr int kFontHeightDecimalsIn = 4;

// Curve quality: slider position p stands for the display tolerance 2 - 0.5 p.
constexpr float kCurveToleranceAtZero = 2.0f;
// Positions 0 to 3 give 2.0, 1.5, 1.0 and 0.5. The limits below lie halfway between these, so a
// tolerance written by this dialog finds its own position again: 1.5 is not above 1.75 but is
// above 1.25, which is position 1.
constexpr float kCurveToleranceStep = 0.5f;
constexpr float kCurveLowAbove = 1.75f;
constexpr float kCurveMediumAbove = 1.25f;
constexpr float kCurveHighAbove = 0.75f;

// At and below this font size outside the high-DPI mode the window keeps its default font.
constexpr int kDefaultFontSizeLimit = 7;

constexpr int kMinimumWidthExtra = 30;

// The unit kinds the two buttons choose: millimetres with mm/min, inches with in/min.
constexpr int kUnitsMillimetres = 1;
constexpr int kUnitsInches = 3;
// Kinds above this one show lengths in inches.
constexpr int kLastMillimetreKind = 1;

// A source text with its disambiguation, as QT_TRANSLATE_NOOP3 marks them.
struct SourceText
{
    const char *text;
    const char *comment;
};

// The texts' translation context, declared so that lupdate files them under it too.
struct SettingsDialogTexts
{
    Q_DECLARE_TR_FUNCTIONS(SettingsDialog)
};

// Dereferences without a test, so it may be called only while the preferences exist. The
// destructor, which can run later, tests the pointer itself.
AppPrefs &prefs()
{
    return *appGlobals.prefs;
}

float lengthFactor()
{
    return appGlobals.displayUnits.lengthFactor;
}

int fontHeightMode(int unitKind)
{
    return unitKind > kLastMillimetreKind ? QNumEntry::Imperial : QNumEntry::Metric;
}

// Picks the slider position nearest to a stored tolerance, including values the slider cannot
// produce: 1.3 gives 1, 5 gives 0 and 0.1 gives 3. A value equal to a limit goes to the finer
// side, so 1.25 gives 2.
int curvePosition(float tolerance)
{
    if (tolerance > kCurveLowAbove)
        return 0;
    if (tolerance > kCurveMediumAbove)
        return 1;
    if (tolerance > kCurveHighAbove)
        return 2;
    return 3;
}

// The DXF unit buttons in the order of their stored numbers.
std::array<QRadioButton *, 7> dxfUnitButtons(const Ui_SettingsDialog &ui)
{
    return {ui.rb_dxf_mm, ui.rb_dxf_cm, ui.rb_dxf_m, ui.rb_dxf_mics, ui.rb_dxf_in, ui.rb_dxf_ft, ui.rb_dxf_km};
}

// Null when the global pointer is null or points to another class, so the callers test it before
// use.
MainWindow *mainWindow()
{
    return qobject_cast<MainWindow *>(theMainWindow);
}

} // namespace

SettingsDialog::SettingsDialog(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui_SettingsDialog>())
{
    // The slots are connected by the form, so the loading below runs those of the controls
    // whose value changes: the node size is stored again, the icon size previewed, the
    // increments stored and the slider labels set.
    ui->setupUi(this);
    AppPrefs &p = prefs();
    const DisplayUnits &units = appGlobals.displayUnits;
    const float L = units.lengthFactor;

    units.setupLengthSpinBox(ui->sbGridSpacing, kLengthMin, kLengthMax, kLengthStep, kLengthPower);
    units.setupLengthSpinBox(ui->sbGridSnap, kLengthMin, kLengthMax, kLengthStep, kLengthPower);

    ui->cbSimpleMode->setChecked(p.SimpleMode);

    // The label is set here too, for a slider that keeps the form's position and so never
    // reports a change.
    const int curve = curvePosition(p.DisplayTolerance);
    on_hsCurveQuality_valueChanged(curve);
    ui->hsCurveQuality->setValue(curve);

    // Remembered before the slider is set, because the slider's handler writes the preference
    // itself and the slider limits the value to its own range.
    nodeSizeAtOpen = p.NodeCursorSize;
    ui->hsNodeSize->setValue(nodeSizeAtOpen);

    ui->cbAntialias->setChecked(p.Antialiasing);
    ui->cbFilledRendering->setChecked(p.FilledView);
    ui->cbReduceMotion->setChecked(p.ReduceMotion);
    ui->cbDarkBackground->setChecked(p.DarkBackground);
    ui->cbShowPaletteLabels->setChecked(p.ShowPaletteLabels);
    ui->cbUseSystemClipboard->setChecked(p.UseSystemClipboard);
    loadFileDialogChoice();

    {
        EnvSettings env;
        ui->cbHighDpiScaling->setChecked(env.highDpiScaling());
        ui->cbHighDpiRounding->setChecked(env.roundScaleFactor());
    }

    if (p.HiDpiMode) {
        // The range goes first: the slider would clamp the stored size to the limits it has at
        // that moment. In this mode the slider holds a size between the preference's own limits,
        // otherwise a small index that selects one of the names in its handler.
        ui->hsIconSize->setRange(p.ToolButtonSizeMin, p.ToolButtonSizeMax);
        ui->hsIconSize->setValue(p.ToolButtonSizeHDPI);
        ui->hsFontSize->setRange(p.DisplayFontOffsetMin, p.DisplayFontOffsetMax);
        // The slider takes whole numbers, so the fraction is cut toward zero: 1.5 becomes 1 and
        // -1.5 becomes -1.
        ui->hsFontSize->setValue(static_cast<int>(std::trunc(p.DisplayFontOffsetHDPI)));
    } else {
        ui->hsIconSize->setValue(p.ToolButtonSize);
        ui->hsFontSize->setValue(static_cast<int>(std::trunc(p.DisplayFontHeight)));
    }

    ui->cbInvertZoom->setChecked(p.InvertMouseZoom);
    ui->cbFullScreenCursor->setChecked(p.ShowFullSpanCursor);
    ui->cbShowRotarySettingOnMain->setChecked(p.ShowRotaryOnMain);
    ui->cbDiscardOutOfBounds->setChecked(p.DiscardOutOfBoundsShapes);
    ui->cbPlayFailedTransferSound->setChecked(p.PlayFailedTransferSound);
    ui->cbLoadDefaultLayers->setChecked(p.LoadDefaultCutLayers);
    ui->cbRevertAfterShapeDraw->setChecked(p.RevertToSelectModeAfterShape);
    ui->cbShowCCSettingOnMain->setChecked(p.ShowCylinderCorrectionOnMain);

    const int kind = p.units();
    // Two buttons cover more than two unit kinds: 0 and 1 check millimetres, anything else checks
    // inches.
    ui->rbUnitMM->setChecked(kind == 0 || kind == 1);
    ui->rbUnitIN->setChecked(!(kind == 0 || kind == 1));
    loadGridContrast();
    ui->sbGridSpacing->setValue(p.gridSpacing() * L);
    ui->sbClickSelTolerance->setValue(p.clickSelTolerance());
    ui->sbGridSnap->setValue(p.gridSnap() * L);
    ui->cbGridSnap->setChecked(p.gridSnapEnabled());
    ui->sbObjectSnap->setValue(p.objSnapDistance());
    ui->cbObjectSnap->setChecked(p.objSnapEnabled());

    // Integer division: 300 seconds show as 5 minutes, and 90 show as 1.
    ui->sbAutoSaveMinutes->setValue(p.AutoSaveSeconds / kSecondsPerMinute);
    ui->cbAutoCheckForUpdates->setChecked(p.AutoCheckForUpdates);
    ui->cbSaveJobLog->setChecked(p.SaveJobLog);
    ui->cbIgnoreStartIfMonitorOff->setChecked(p.IgnoreStartIfMonitorOff);
    ui->cbNoStartKBFocus->setChecked(p.NoStartKeyboardFocus);
    ui->cbSaveDragHandleEnableState->setChecked(p.SaveDragHandleStates);
    ui->cbEnableRTL->setChecked(p.EnableRTL);
    ui->cbAlwaysTextDlg->setChecked(p.AlwaysTextDlg);

    QDoubleSpinBox *const increments[] = {ui->sbControlIncrement, ui->sbNormalIncrement, ui->sbShiftIncrement};
    for (QDoubleSpinBox *box : increments)
        units.setupLengthSpinBox(box, kLengthMin, kLengthMax, kLengthStep, kLengthPower);
    // Each of these runs its handler if the number changes. The handler stores through
    // lengthFieldMm, which returns the stored millimetres untouched when the field merely shows
    // their rounded form.
    ui->sbControlIncrement->setValue(p.ControlMoveIncrement * L);
    ui->sbNormalIncrement->setValue(p.NormalMoveIncrement * L);
    ui->sbShiftIncrement->setValue(p.ShiftMoveIncrement * L);
    ui->cbShowCenterCross->setChecked(p.ShowCenterCross);

    loadDxfUnits();
    ui->cbDxfAutoDetectUnits->setChecked(p.DXFAutoDetectUnits);
    // Kept in millimetres in every unit mode, with the label's "(mm)": converted, a small
    // tolerance would round to 0.000 inches and be stored as 0.
    ui->sbAutoClose->setValue(p.DXFAutoClose);
    ui->cbDxfIgnoreText->setChecked(p.DxfIgnoreText);
    (p.DXFExportArcs ? ui->rb_dxf_ExportArcs : ui->rb_dxf_ExportLines)->setChecked(true);
    (p.Svg96dpi ? ui->rb_svg_96dpi : ui->rb_svg_72dpi)->setChecked(true);
    ui->cbSvgAutoDpi->setChecked(p.SvgAutoDpi);
    (p.Hpgl_1000 ? ui->rb_hpgl_1000 : ui->rb_hpgl_1016)->setChecked(true);

    loadDefaultFontHeight();

    ui->cbAutoGroupImportedFiles->setChecked(p.GroupImportedShapes);
    ui->cbAutoSelectImportedFiles->setChecked(p.SelectImportedShapes);
    ui->cbAutoCenterImportedFiles->setChecked(p.CenterImportedShapes);
    ui->cbImportHiddenAIShapes->setChecked(p.ImportHiddenAILayers);
    ui->cbMatchToolLayerColors->setChecked(p.MatchToolLayerColors);
    ui->sbOutputCurveTol->setValue(p.OutputTolerance);
    (p.UseDefaultCameraCapture ? ui->rbUseDefaultCapture : ui->rbUseCustomCapture)->setChecked(true);
    const StartupSettings *startup = appGlobals.startupSettings;
    // Without startup settings the box is unchecked, and OK then ignores it.
    ui->cbAutoReuseKerfora->setChecked(startup && startup->ReuseSingleInstance);
    // Only offered to those who still have it on, so that they can switch it off.
    ui->cbCameraRotate90->setChecked(p.CameraRotate90);
    // A hidden box is still read by OK. It is hidden just when it is unchecked, so the setting
    // stays off.
    ui->cbCameraRotate90->setVisible(p.CameraRotate90);
    ui->sbCameraPreviewFps->setValue(p.CameraPreviewFps);
    ui->sbCameraModeFps->setValue(p.CameraModeFps);
    ui->leFixedCameraMachine->setText(p.FixedCameraMachineAddress);
    ui->leFixedCameraLocal->setText(p.FixedCameraLocalAddress);
    ui->cbDefaultCutSelected->setChecked(p.Optimize_CutSelected);
    ui->cbDefaultCutSelectedOrigin->setChecked(p.Optimize_UseSelectedOrigin);
    ui->cbSaveSelectionPrefsToProject->setChecked(p.SaveSelectionPrefsToProject);
    ui->cbSaveJobOriginPrefsToProject->setChecked(p.SaveJobOriginPrefsToProject);
    (p.ColorCameraView ? ui->rbCamColor : ui->rbCamGray)->setChecked(true);

    showShxPath();

    ui->cboTheme->addItems(p.themeList());
    // The items must be in the list first, since the text is looked up among them.
    ui->cboTheme->setCurrentText(p.themeDisplayName());

    ui->tabWidget->setCurrentWidget(ui->tab1_EditorAndFonts);
    // Measured last, when the labels, paths and combo entries that influence the layout have their
    // texts.
    setMinimumWidth(minimumSizeHint().width() + kMinimumWidthExtra);
    adjustSize();
}

// Undoes the live preview of the node size. After OK the remembered value is the confirmed one, so
// the same assignment changes nothing.
SettingsDialog::~SettingsDialog()
{
    if (appGlobals.prefs)
        appGlobals.prefs->NodeCursorSize = nodeSizeAtOpen;
}

// Turns two stored flags into one choice of three. Bypassing wins: with both flags set, the bypass
// button is checked and the external one is not.
void SettingsDialog::loadFileDialogChoice()
{
    const AppPrefs &p = prefs();
    // Exclusive buttons cannot be unchecked one by one.
    const QList<QRadioButton *> buttons = {ui->rbInternalDialogs, ui->rbExternalDialogs, ui->rbBypassSystemDialogs};
    // While a group is exclusive, Qt ignores a request to uncheck its checked button, so the
    // form's initial choice could stay on. The property is restored once exactly one button is
    // checked.
    for (QRadioButton *b : buttons)
        b->setAutoExclusive(false);
    ui->rbBypassSystemDialogs->setChecked(p.BypassSystemDialogs);
    ui->rbExternalDialogs->setChecked(!p.BypassSystemDialogs && p.UseExternalFileDialog);
    ui->rbInternalDialogs->setChecked(!p.BypassSystemDialogs && !p.UseExternalFileDialog);
    for (QRadioButton *b : buttons)
        b->setAutoExclusive(true);
}

// Fills the list with the shade as each item's data, which is what OK reads back. Texts and order
// can therefore change without touching the stored numbers, except that the first entry has to
// remain Off, the fallback for an unknown shade.
void SettingsDialog::loadGridContrast()
{
    QComboBox *box = ui->cbGridContrast;
    box->clear();
    box->addItem(SettingsDialogTexts::tr("Off"), kGridShadeOff);
    box->addItem(SettingsDialogTexts::tr("Low Contrast"), kGridShadeLow);
    box->addItem(SettingsDialogTexts::tr("Medium Contrast"), kGridShadeMedium);
    box->addItem(SettingsDialogTexts::tr("High Contrast"), kGridShadeHigh);
    const int shade = prefs().gridShade();
    const int at = box->findData(shade);
    // Any other shade counts as no grid.
    box->setCurrentIndex(at < 0 ? 0 : at);
}

void SettingsDialog::loadDxfUnits()
{
    const auto buttons = dxfUnitButtons(*ui);
    const int stored = prefs().DXFUnits;
    // Another number leaves the form's choice.
    if (stored >= 0 && stored < int(buttons.size()))
        buttons[stored]->setChecked(true);
}

// With no button checked the stored number stays as it is. After loading an unknown number, the
// form's own choice is what gets stored here.
void SettingsDialog::storeDxfUnits()
{
    // Each checked button overwrites the number, so the last one wins.
    const auto buttons = dxfUnitButtons(*ui);
    for (int i = 0; i < int(buttons.size()); ++i) {
        if (buttons[i]->isChecked())
            prefs().DXFUnits = i;
    }
}

void SettingsDialog::loadDefaultFontHeight()
{
    QNumEntry *entry = ui->sbDefaultFontHeight;
    entry->setUnitMode(fontHeightMode(appGlobals.displayUnits.kind));
    // A name the font registry does not know leaves the combo on the font it shows.
    ui->fcFont->setCurrentFont(prefs().DefaultFontName);
    // Both ranges are set, whichever unit is showing, because a later unit change switches only
    // the entry's mode. They precede the value, which is handed over in millimetres in either
    // mode.
    entry->setRange(kFontHeightMinMm, kFontHeightMaxMm, kFontHeightStepMm, kFontHeightDecimalsMm,
                    QNumEntry::Metric);
    entry->setRange(kFontHeightMinIn, kFontHeightMaxIn, kFontHeightStepIn, kFontHeightDecimalsIn,
                    QNumEntry::Imperial);
    entry->setValueInUnits(prefs().DefaultFontHeight, QNumEntry::Metric);
}

// Gives the five length fields the limits and decimals of the current display unit. Their numbers
// are not converted here; the caller has to read them beforehand and set them afterwards.
void SettingsDialog::setLengthFields()
{
    QDoubleSpinBox *const boxes[] = {ui->sbGridSpacing, ui->sbGridSnap, ui->sbControlIncrement,
                                     ui->sbNormalIncrement, ui->sbShiftIncrement};
    for (QDoubleSpinBox *box : boxes)
        appGlobals.displayUnits.setupLengthSpinBox(box, kLengthMin, kLengthMax, kLengthStep, kLengthPower);
}

// Shows the stored folder or a placeholder, and enables the clear button only when there is a
// folder to clear.
void SettingsDialog::showShxPath()
{
    const QString &folder = prefs().SHXPath;
    ui->lblSHXPath->setText(folder.isEmpty() ? SettingsDialogTexts::tr("No SHX Font Path Configured") : folder);
    ui->pbClearSHXFonts->setEnabled(!folder.isEmpty());
}

// Converts a length field to millimetres, with storedMm as the value the field was filled from. It
// divides by the display factor in force now, so the field has to be showing the current unit.
float SettingsDialog::lengthFieldMm(const QDoubleSpinBox *box, float storedMm)
{
    // A field that still shows the stored value keeps it exactly: dividing the rounded display
    // back would change, say, 1 mm shown as 0.0394 in into 1.00076 mm.
    const float L = lengthFactor();
    // Formatting with the field's decimals and parsing the text again repeats the rounding a
    // QDoubleSpinBox applies to its value, which is why the exact comparison of two doubles below
    // works.
    const double shownStored = QString::number(static_cast<double>(storedMm * L), 'f', box->decimals()).toDouble();
    if (box->value() == shownStored)
        return storedMm;
    return static_cast<float>(box->value() / L);
}

void SettingsDialog::on_hsCurveQuality_valueChanged(int value)
{
    // The table holds source texts that are merely marked for translation; the lookup happens at
    // each call, in the language then active. A position outside the table clears the label.
    static const SourceText names[] = {
        QT_TRANSLATE_NOOP3("SettingsDialog", "Low", "curve quality"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "Medium", "curve quality"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "High", "curve quality"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "Perfect", "curve quality"),
    };
    ui->lblCurveQuality->setText(value >= 0 && value < int(std::size(names)) ? SettingsDialogTexts::tr(names[value].text, names[value].comment)
                                                                              : QString());
}

// Copies the controls into the preferences. Where others have to be told of a change, the old
// value is compared before it is overwritten and the notice goes out after the new one is in
// place, so a receiver reads the new setting. The move increments are missing here because their
// handlers have stored them already.
void SettingsDialog::on_buttonBox_accepted()
{
    AppPrefs &p = prefs();

    p.SimpleMode = ui->cbSimpleMode->isChecked();
    // The inverse of curvePosition: position 3 gives 2 - 0.5 * 3 = 0.5.
    p.DisplayTolerance = kCurveToleranceAtZero - kCurveToleranceStep * ui->hsCurveQuality->value();
    p.NodeCursorSize = ui->hsNodeSize->value();
    // Makes the new size the one the destructor writes; otherwise closing the dialog would bring
    // the old size back.
    nodeSizeAtOpen = p.NodeCursorSize;

    if (p.HiDpiMode) {
        p.ToolButtonSizeHDPI = ui->hsIconSize->value();
        p.DisplayFontOffsetHDPI = static_cast<float>(ui->hsFontSize->value());
    } else {
        p.ToolButtonSize = ui->hsIconSize->value();
        p.DisplayFontHeight = static_cast<float>(ui->hsFontSize->value());
    }

    p.Antialiasing = ui->cbAntialias->isChecked();
    p.FilledView = ui->cbFilledRendering->isChecked();
    p.ReduceMotion = ui->cbReduceMotion->isChecked();
    p.DarkBackground = ui->cbDarkBackground->isChecked();
    p.ShowPaletteLabels = ui->cbShowPaletteLabels->isChecked();
    p.InvertMouseZoom = ui->cbInvertZoom->isChecked();
    p.UseSystemClipboard = ui->cbUseSystemClipboard->isChecked();
    p.BypassSystemDialogs = ui->rbBypassSystemDialogs->isChecked();
    // Never stored together with the bypass flag, so the two flags describe one choice.
    p.UseExternalFileDialog = !p.BypassSystemDialogs && ui->rbExternalDialogs->isChecked();

    {
        // Written every time; a failure is logged by the writer and the rest is still stored.
        EnvSettings env;
        env.setHighDpiScaling(ui->cbHighDpiScaling->isChecked());
        env.setRoundScaleFactor(ui->cbHighDpiRounding->isChecked());
        env.save();
    }

    p.ShowFullSpanCursor = ui->cbFullScreenCursor->isChecked();
    p.ShowRotaryOnMain = ui->cbShowRotarySettingOnMain->isChecked();
    p.DiscardOutOfBoundsShapes = ui->cbDiscardOutOfBounds->isChecked();
    p.PlayFailedTransferSound = ui->cbPlayFailedTransferSound->isChecked();
    p.LoadDefaultCutLayers = ui->cbLoadDefaultLayers->isChecked();
    p.RevertToSelectModeAfterShape = ui->cbRevertAfterShapeDraw->isChecked();
    p.ShowCylinderCorrectionOnMain = ui->cbShowCCSettingOnMain->isChecked();
    if (ui->rbUnitMM->isChecked())
        p.setUnits(kUnitsMillimetres);
    else if (ui->rbUnitIN->isChecked())
        p.setUnits(kUnitsInches);
    p.setGridShade(ui->cbGridContrast->currentData().toInt());
    // The stored value is passed along so that an untouched field keeps its exact millimetres. The
    // same holds for the snap distance below.
    p.setGridSpacing(lengthFieldMm(ui->sbGridSpacing, p.gridSpacing()));
    p.setClickSelTolerance(static_cast<float>(ui->sbClickSelTolerance->value()));
    p.setGridSnap(lengthFieldMm(ui->sbGridSnap, p.gridSnap()));
    p.setGridSnapEnabled(ui->cbGridSnap->isChecked());
    p.setObjSnapDistance(static_cast<float>(ui->sbObjectSnap->value()));
    p.setObjSnapEnabled(ui->cbObjectSnap->isChecked());
    p.AutoSaveSeconds = ui->sbAutoSaveMinutes->value() * kSecondsPerMinute;
    p.AutoCheckForUpdates = ui->cbAutoCheckForUpdates->isChecked();
    p.SaveJobLog = ui->cbSaveJobLog->isChecked();
    p.IgnoreStartIfMonitorOff = ui->cbIgnoreStartIfMonitorOff->isChecked();
    p.NoStartKeyboardFocus = ui->cbNoStartKBFocus->isChecked();
    p.SaveDragHandleStates = ui->cbSaveDragHandleEnableState->isChecked();
    p.EnableRTL = ui->cbEnableRTL->isChecked();
    p.AlwaysTextDlg = ui->cbAlwaysTextDlg->isChecked();

    storeDxfUnits();
    p.DXFAutoDetectUnits = ui->cbDxfAutoDetectUnits->isChecked();
    p.DXFExportArcs = ui->rb_dxf_ExportArcs->isChecked();
    // Taken as it stands, without the display factor, since this field shows millimetres in every
    // unit mode.
    p.DXFAutoClose = static_cast<float>(ui->sbAutoClose->value());
    p.DxfIgnoreText = ui->cbDxfIgnoreText->isChecked();
    p.Svg96dpi = ui->rb_svg_96dpi->isChecked();
    p.SvgAutoDpi = ui->cbSvgAutoDpi->isChecked();
    p.Hpgl_1000 = ui->rb_hpgl_1000->isChecked();
    p.DefaultFontName = ui->fcFont->currentKFFont().name;
    // Asked for in millimetres, whichever unit the entry is showing.
    p.DefaultFontHeight = static_cast<float>(ui->sbDefaultFontHeight->valueInUnits(QNumEntry::Metric, true));
    p.GroupImportedShapes = ui->cbAutoGroupImportedFiles->isChecked();
    p.SelectImportedShapes = ui->cbAutoSelectImportedFiles->isChecked();
    p.CenterImportedShapes = ui->cbAutoCenterImportedFiles->isChecked();
    p.ImportHiddenAILayers = ui->cbImportHiddenAIShapes->isChecked();
    p.MatchToolLayerColors = ui->cbMatchToolLayerColors->isChecked();
    p.OutputTolerance = static_cast<float>(ui->sbOutputCurveTol->value());
    p.UseDefaultCameraCapture = ui->rbUseDefaultCapture->isChecked();
    p.ColorCameraView = ui->rbCamColor->isChecked();
    p.CameraRotate90 = ui->cbCameraRotate90->isChecked();

    const float previewFps = static_cast<float>(ui->sbCameraPreviewFps->value());
    const float modeFps = static_cast<float>(ui->sbCameraModeFps->value());
    // Compared as floats, the type of the preference: a rate such as 0.1 differs between double
    // and float, and would look changed every time. Both comparisons come before the assignments
    // that would make them equal.
    const bool ratesChanged = previewFps != p.CameraPreviewFps || modeFps != p.CameraModeFps;
    p.CameraPreviewFps = previewFps;
    p.CameraModeFps = modeFps;
    if (ratesChanged)
        sendLaserEvent(LaserEventType::CameraPrefsChanged);

    // Trimmed before comparing, so that blanks added around an unchanged address do not count as a
    // change. If either address differs, both are stored and passed on as a pair.
    const QString machineAddress = ui->leFixedCameraMachine->text().trimmed();
    const QString localAddress = ui->leFixedCameraLocal->text().trimmed();
    if (machineAddress != p.FixedCameraMachineAddress || localAddress != p.FixedCameraLocalAddress) {
        p.FixedCameraMachineAddress = machineAddress;
        p.FixedCameraLocalAddress = localAddress;
        cameraCap.SetFixedCameraAddresses(machineAddress, localAddress);
    }

    if (StartupSettings *startup = appGlobals.startupSettings) {
        const bool reuse = ui->cbAutoReuseKerfora->isChecked();
        // The notice is sent only for a real change, after the new value is in memory for its
        // receiver to read.
        if (startup->ReuseSingleInstance != reuse) {
            startup->ReuseSingleInstance = reuse;
            sendLaserEvent(kSingleInstanceChanged);
        }
    }

    p.Optimize_CutSelected = ui->cbDefaultCutSelected->isChecked();
    p.Optimize_UseSelectedOrigin = ui->cbDefaultCutSelectedOrigin->isChecked();
    p.SaveSelectionPrefsToProject = ui->cbSaveSelectionPrefsToProject->isChecked();
    p.SaveJobOriginPrefsToProject = ui->cbSaveJobOriginPrefsToProject->isChecked();
    p.ShowCenterCross = ui->cbShowCenterCross->isChecked();

    p.setTheme(ui->cboTheme->currentText());
}

// Qt emits clicked for the user's action and not for setChecked, so loading the buttons in the
// constructor does not convert anything.
void SettingsDialog::on_rbUnitMM_clicked()
{
    UpdateUnits(kUnitsMillimetres);
}

void SettingsDialog::on_rbUnitIN_clicked()
{
    UpdateUnits(kUnitsInches);
}

// Switches the shared display units at once and converts the five length fields; the preference
// itself is written by OK. The order matters: numbers and old factor are read first, then the kind
// changes, then the fields get their new limits, and the converted numbers come last.
void SettingsDialog::UpdateUnits(int newUnit)
{
    QDoubleSpinBox *const boxes[] = {ui->sbGridSpacing, ui->sbGridSnap, ui->sbControlIncrement,
                                     ui->sbNormalIncrement, ui->sbShiftIncrement};
    // Saved before the fields are set up again, because new limits can clamp a number that belongs
    // to the old unit: 10 as millimetres is fine, while 100 mm is only about 3.94 inches.
    double shown[std::size(boxes)];
    for (size_t i = 0; i < std::size(boxes); ++i)
        shown[i] = boxes[i]->value();
    const float oldL = lengthFactor();

    appGlobals.displayUnits.setKind(newUnit);
    const float newL = lengthFactor();
    setLengthFields();
    // Old unit to millimetres to new unit: 10 shown in millimetres becomes 10 / 1 * 0.03937, about
    // 0.3937 inches.
    for (size_t i = 0; i < std::size(boxes); ++i)
        boxes[i]->setValue(shown[i] / oldL * newL);

    // The stored height, not the entry's: an edit not yet confirmed by OK is dropped.
    ui->sbDefaultFontHeight->setUnitMode(fontHeightMode(newUnit));
    ui->sbDefaultFontHeight->setValueInUnits(prefs().DefaultFontHeight, QNumEntry::Metric);
}

// Stores the increment as soon as the number changes, without waiting for OK. This also runs when
// code sets the field, which is why the conversion has to recognise a value that is merely
// redisplayed. The two handlers below work alike.
void SettingsDialog::on_sbControlIncrement_valueChanged(double)
{
    prefs().ControlMoveIncrement = lengthFieldMm(ui->sbControlIncrement, prefs().ControlMoveIncrement);
}

void SettingsDialog::on_sbNormalIncrement_valueChanged(double)
{
    prefs().NormalMoveIncrement = lengthFieldMm(ui->sbNormalIncrement, prefs().NormalMoveIncrement);
}

void SettingsDialog::on_sbShiftIncrement_valueChanged(double)
{
    prefs().ShiftMoveIncrement = lengthFieldMm(ui->sbShiftIncrement, prefs().ShiftMoveIncrement);
}

// Writes the size straight into the preference and asks for a redraw, so that the drawing can show
// it while the slider moves. Until OK this is a preview, and nodeSizeAtOpen holds the value to
// return to.
void SettingsDialog::on_hsNodeSize_valueChanged(int value)
{
    static const SourceText names[] = {
        QT_TRANSLATE_NOOP3("SettingsDialog", "Normal", "node size display"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "Medium", "node size display"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "Large", "node size display"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "Largest", "node size display"),
    };
    ui->lblNodeSize->setText(value >= 0 && value < int(std::size(names)) ? SettingsDialogTexts::tr(names[value].text, names[value].comment)
                                                                          : QString());
    prefs().NodeCursorSize = value;
    sendLaserEvent(LaserEventType::ViewChanged);
}

// Labels the icon size and hands it to the main window as a preview; the preference is written by
// OK. In high-DPI mode the value is a size and is shown as a number, otherwise it is an index from
// 0 to 6 into the names.
void SettingsDialog::on_hsIconSize_valueChanged(int value)
{
    static const SourceText names[] = {
        QT_TRANSLATE_NOOP3("SettingsDialog", "Smallest", "tool icon size"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "Smaller", "tool icon size"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "Normal", "tool icon size"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "Larger", "tool icon size"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "Large", "tool icon size"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "Very Large", "tool icon size"),
        QT_TRANSLATE_NOOP3("SettingsDialog", "Largest", "tool icon size"),
    };
    if (prefs().HiDpiMode)
        ui->lblIconSize->setText(SettingsDialogTexts::tr("%1").arg(value));
    else
        ui->lblIconSize->setText(value >= 0 && value < int(std::size(names)) ? SettingsDialogTexts::tr(names[value].text, names[value].comment)
                                                                              : QString());
    if (MainWindow *window = mainWindow())
        window->applyToolButtonSize(value);
}

// Outside high-DPI mode 7 reads as Default and 8 as the number itself. In high-DPI mode the slider
// holds an offset, where small numbers are ordinary values, so the number is shown every time.
void SettingsDialog::updateFontSizeLabel(int value)
{
    if (value <= kDefaultFontSizeLimit && !prefs().HiDpiMode)
        ui->lblFontSize->setText(SettingsDialogTexts::tr("Default"));
    else
        ui->lblFontSize->setText(SettingsDialogTexts::tr("%1").arg(value));
}

void SettingsDialog::on_hsFontSize_valueChanged(int value)
{
    updateFontSizeLabel(value);
}

// The font is applied on release, not at each step of a drag, where only the label follows.
void SettingsDialog::on_hsFontSize_sliderReleased()
{
    const int value = ui->hsFontSize->value();
    updateFontSizeLabel(value);
    if (MainWindow *window = mainWindow())
        window->applyUiFontSize(static_cast<float>(value));
}

// Lets the user choose the SHX folder, which is stored and loaded at once and does not wait for
// OK. Holding Shift while a folder is set clears it instead, with the same question the clear
// button asks.
void SettingsDialog::on_pbSetSHXPath_clicked()
{
    AppPrefs &p = prefs();
    if ((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) && !p.SHXPath.isEmpty()) {
        on_pbClearSHXFonts_clicked();
        return;
    }
    QFileDialog chooser(this, SettingsDialogTexts::tr("Select SHX Font Directory"), QString(), QString());
    // Starts in the current folder, or in the one last imported from when none is set.
    chooser.setDirectory(p.SHXPath.isEmpty() ? p.LastImportPath : p.SHXPath);
    chooser.setFileMode(QFileDialog::Directory);
    // Files stay visible although only a folder can be chosen, so the user can see what a folder
    // contains.
    chooser.setOption(QFileDialog::ShowDirsOnly, false);
    if (p.BypassSystemDialogs)
        chooser.setOptions(QFileDialog::DontUseNativeDialog);
    if (chooser.exec() == QDialog::Accepted) {
        const QStringList chosen = chooser.selectedFiles();
        if (chosen.size() == 1) {
            p.SHXPath = chosen.first();
            ui->lblSHXPath->setText(p.SHXPath);
        }
        // Comes after the new path is stored, so that it is in the preferences when the fonts are
        // reloaded.
        if (MainWindow *window = mainWindow())
            window->reloadShxFonts();
    }
    ui->pbClearSHXFonts->setEnabled(!p.SHXPath.isEmpty());
}

// Clears the folder after a confirmation and reloads the fonts with the path already empty.
// Answering no leaves everything as it was, and with no folder set no question is asked.
void SettingsDialog::on_pbClearSHXFonts_clicked()
{
    AppPrefs &p = prefs();
    if (!p.SHXPath.isEmpty()) {
        const bool yes = showWarningMessage(SettingsDialogTexts::tr("Confirm Clear SHX Fonts"),
                                            SettingsDialogTexts::tr("Are you sure you want to clear the SHX font directory?"),
                                            true, false, this);
        if (yes) {
            p.SHXPath.clear();
            ui->lblSHXPath->setText(SettingsDialogTexts::tr("No SHX Font Path Configured"));
            if (MainWindow *window = mainWindow())
                window->reloadShxFonts();
        }
    }
    // Taken from the path itself, so the button is right after a yes, a no or a call with nothing
    // to clear.
    ui->pbClearSHXFonts->setEnabled(!p.SHXPath.isEmpty());
}
