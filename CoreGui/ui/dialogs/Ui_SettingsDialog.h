/*
 * Declares the widget pointers of a five-page preferences form and the two public calls that work
 * on them. setupUi creates the widgets and stores their addresses here, and retranslateUi then
 * writes texts through those same pointers, so it needs a finished tree. The private builders take
 * no arguments, which leaves the members as the state they share. The object holds plain pointers
 * and deletes nothing, so it must not be used to reach widgets after the dialog is gone.
 */
#pragma once
// The widget tree of the preferences dialog: five pages in a tab widget over OK and Cancel.
// Built once into the dialog it is given, which owns every widget; the dialog's slots are
// connected by name when the tree is complete.

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
// Neither this nor QNumEntry is a Qt class. Pointers need only these forward declarations, but
// code that calls into a widget must include the header of its class.
class QKFFontComboBox;
class QLabel;
class QLineEdit;
class QNumEntry;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Not a QObject and not a widget itself, so it has no slots of its own. Connecting by name pairs a
// dialog slot such as on_cboTheme_currentIndexChanged with the child whose object name is
// cboTheme. The match is made on strings at run time, so renaming a widget still compiles while
// its slot stops being called.
class Ui_SettingsDialog
{
public:
    static constexpr int kInitialWidth = 793;
    static constexpr int kInitialHeight = 570;
    static constexpr int kTabIconSize = 24;
    static constexpr int kPageTopMargin = 20;
    // The page the form leaves current; the dialog then opens on the first.
    static constexpr int kFormCurrentPage = 2;

    // Builds the tree on dialog, sets its texts, wires the button box to accept and reject,
    // selects the form's page, then connects the dialog's slots by name.
    void setupUi(QDialog *dialog);
    // Every display text, tool tip, status tip, item text, suffix and tab text.
    void retranslateUi(QDialog *dialog);

    // Every pointer from here down starts null and is of use only once setupUi has run.
    QVBoxLayout *verticalLayout_4 = nullptr;
    // Pages are indexed from zero, in the order they are added. With the pages in the order of the
    // sections below, kFormCurrentPage = 2 means the third one, "Display". Inserting or moving a
    // page shifts these indexes, so the constant has to be checked along with it.
    QTabWidget *tabWidget = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // "Editor Settings"
    QWidget *tab1_EditorAndFonts = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QGridLayout *gridLayout_4 = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *label_6 = nullptr;
    // An integer spin box, so only whole minutes can be entered.
    QSpinBox *sbAutoSaveMinutes = nullptr;
    QCheckBox *cbAutoCheckForUpdates = nullptr;
    QCheckBox *cbSimpleMode = nullptr;
    QCheckBox *cbUseSystemClipboard = nullptr;
    QCheckBox *cbDiscardOutOfBounds = nullptr;
    QCheckBox *cbAutoReuseKerfora = nullptr;
    QCheckBox *cbInvertZoom = nullptr;
    QCheckBox *cbPlayFailedTransferSound = nullptr;
    QCheckBox *cbSaveSelectionPrefsToProject = nullptr;
    QCheckBox *cbIgnoreStartIfMonitorOff = nullptr;
    QCheckBox *cbDefaultCutSelected = nullptr;
    QCheckBox *cbNoStartKBFocus = nullptr;
    QCheckBox *cbDefaultCutSelectedOrigin = nullptr;
    QCheckBox *cbSaveJobLog = nullptr;
    QCheckBox *cbSaveJobOriginPrefsToProject = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    // Radio buttons exclude one another by default when they share a parent widget; a layout of
    // their own does not separate them. Another radio button added to the same group box would
    // therefore join this choice of three.
    QRadioButton *rbInternalDialogs = nullptr;
    QRadioButton *rbExternalDialogs = nullptr;
    QRadioButton *rbBypassSystemDialogs = nullptr;
    QCheckBox *cbSaveDragHandleEnableState = nullptr;
    QCheckBox *cbLoadDefaultLayers = nullptr;
    QCheckBox *cbRevertAfterShapeDraw = nullptr;
    QGroupBox *groupFont = nullptr;
    QGridLayout *gridLayout_9 = nullptr;
    QLabel *label_13 = nullptr;
    QKFFontComboBox *fcFont = nullptr;
    QLabel *lblDefaultFontHeight = nullptr;
    // Not a spin box despite the sb prefix. Its interface is that of QNumEntry, so code written
    // for the other sb fields may not fit it.
    QNumEntry *sbDefaultFontHeight = nullptr;
    QPushButton *pbSetSHXPath = nullptr;
    // A QToolButton despite the pb prefix, so QPushButton calls such as setDefault are not
    // available on it.
    QToolButton *pbClearSHXFonts = nullptr;
    QLabel *lblSHXPath = nullptr;
    QCheckBox *cbEnableRTL = nullptr;
    QCheckBox *cbAlwaysTextDlg = nullptr;

    // "Units and Grids"
    QWidget *tab2_Units = nullptr;
    QGridLayout *gridLayout_13 = nullptr;
    QGroupBox *grpUnitAndGrids = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QRadioButton *rbUnitMM = nullptr;
    QRadioButton *rbUnitIN = nullptr;
    QGroupBox *groupBox_4 = nullptr;
    QHBoxLayout *horizontalLayout_9 = nullptr;
    QCheckBox *cbObjectSnap = nullptr;
    QCheckBox *cbGridSnap = nullptr;
    QGroupBox *groupBox_11 = nullptr;
    QGridLayout *gridLayout_8 = nullptr;
    QLabel *label_8 = nullptr;
    // A combo box, although cb marks a check box nearly everywhere else in this class; the theme
    // list uses cbo instead.
    QComboBox *cbGridContrast = nullptr;
    QLabel *label_2 = nullptr;
    // QDoubleSpinBox rounds what it is given to its number of decimals, so a value read back can
    // differ from the one set. With Qt's default of two decimals, 0.126 comes back as 0.13.
    QDoubleSpinBox *sbGridSpacing = nullptr;
    QLabel *label_5 = nullptr;
    QDoubleSpinBox *sbGridSnap = nullptr;
    QLabel *label_9 = nullptr;
    QDoubleSpinBox *sbClickSelTolerance = nullptr;
    QLabel *label_4 = nullptr;
    QDoubleSpinBox *sbObjectSnap = nullptr;
    QGroupBox *gbMoveIncrements = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QLabel *lblCtrl = nullptr;
    QDoubleSpinBox *sbControlIncrement = nullptr;
    QLabel *lblArrow = nullptr;
    QDoubleSpinBox *sbNormalIncrement = nullptr;
    QLabel *lblShift = nullptr;
    QDoubleSpinBox *sbShiftIncrement = nullptr;

    // "Display"
    QWidget *tab3_Display = nullptr;
    QGridLayout *gridLayout_14 = nullptr;
    QGroupBox *groupBox = nullptr;
    QGridLayout *gridLayout_6 = nullptr;
    QCheckBox *cbAntialias = nullptr;
    QCheckBox *cbFullScreenCursor = nullptr;
    QCheckBox *cbFilledRendering = nullptr;
    QCheckBox *cbShowRotarySettingOnMain = nullptr;
    QCheckBox *cbReduceMotion = nullptr;
    QCheckBox *cbShowCCSettingOnMain = nullptr;
    QCheckBox *cbDarkBackground = nullptr;
    QCheckBox *cbShowCenterCross = nullptr;
    QCheckBox *cbShowPaletteLabels = nullptr;
    QCheckBox *cbHighDpiScaling = nullptr;
    QCheckBox *cbHighDpiRounding = nullptr;
    QGridLayout *gridLayout_16 = nullptr;
    QLabel *label_14 = nullptr;
    // QSlider holds an int and draws no number. A setting with fractions has to be scaled on the
    // way in and out, and any reading beside the slider is a separate label that must be refreshed
    // when the slider moves.
    QSlider *hsNodeSize = nullptr;
    QLabel *lblNodeSize = nullptr;
    QLabel *lblIconSizeName = nullptr;
    QSlider *hsIconSize = nullptr;
    QLabel *lblIconSize = nullptr;
    QGridLayout *gridLayout_17 = nullptr;
    QLabel *label = nullptr;
    QSlider *hsCurveQuality = nullptr;
    QLabel *lblCurveQuality = nullptr;
    QLabel *lblFontSizeName = nullptr;
    QSlider *hsFontSize = nullptr;
    QLabel *lblFontSize = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    QLabel *lblTheme = nullptr;
    QComboBox *cboTheme = nullptr;

    // "Import / Export"
    QWidget *tab4_ImportExport = nullptr;
    QGridLayout *gridLayout_10 = nullptr;
    QGroupBox *groupBox_7 = nullptr;
    QGridLayout *gridLayout_7 = nullptr;
    QCheckBox *cbAutoGroupImportedFiles = nullptr;
    QCheckBox *cbAutoSelectImportedFiles = nullptr;
    QCheckBox *cbImportHiddenAIShapes = nullptr;
    QCheckBox *cbAutoCenterImportedFiles = nullptr;
    QCheckBox *cbMatchToolLayerColors = nullptr;
    QGroupBox *groupBox_3 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QCheckBox *cbDxfAutoDetectUnits = nullptr;
    // The seven unit buttons, mm to km, form one exclusive choice. The automatic detection above
    // and the text option below are check boxes, so they can be on together with any unit.
    QRadioButton *rb_dxf_mm = nullptr;
    QRadioButton *rb_dxf_mics = nullptr;
    QRadioButton *rb_dxf_cm = nullptr;
    QRadioButton *rb_dxf_in = nullptr;
    QRadioButton *rb_dxf_m = nullptr;
    QRadioButton *rb_dxf_ft = nullptr;
    QRadioButton *rb_dxf_km = nullptr;
    QCheckBox *cbDxfIgnoreText = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QLabel *label_3 = nullptr;
    QDoubleSpinBox *sbAutoClose = nullptr;
    QGroupBox *groupBox_9 = nullptr;
    QVBoxLayout *verticalLayout_7 = nullptr;
    // Shares the rb_dxf_ prefix with the unit buttons but belongs to a different choice. The two
    // sets need different parent widgets, or picking an export mode would clear the chosen unit.
    QRadioButton *rb_dxf_ExportArcs = nullptr;
    QRadioButton *rb_dxf_ExportLines = nullptr;
    QVBoxLayout *verticalLayout_8 = nullptr;
    QGroupBox *groupBox_10 = nullptr;
    QVBoxLayout *verticalLayout_10 = nullptr;
    // The resolution decides the physical size of a length given in pixels: 288 pixels are 3
    // inches at 96 dpi and 4 inches at 72 dpi.
    QRadioButton *rb_svg_96dpi = nullptr;
    QRadioButton *rb_svg_72dpi = nullptr;
    QCheckBox *cbSvgAutoDpi = nullptr;
    QGroupBox *groupBox_6 = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    QRadioButton *rb_hpgl_1000 = nullptr;
    QRadioButton *rb_hpgl_1016 = nullptr;
    QGroupBox *grpOutput = nullptr;
    QHBoxLayout *horizontalLayout_7 = nullptr;
    QLabel *lblOutCurveTol = nullptr;
    QDoubleSpinBox *sbOutputCurveTol = nullptr;

    // "Camera"
    QWidget *tab5_Camera = nullptr;
    QGridLayout *gridLayout_12 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QGroupBox *gbCaptureSystem = nullptr;
    QGridLayout *gridLayout_11 = nullptr;
    // The capture system and the gray or color choice below are two independent pairs, which again
    // depends on each pair having its own group box as parent.
    QRadioButton *rbUseDefaultCapture = nullptr;
    QRadioButton *rbUseCustomCapture = nullptr;
    QGroupBox *gbCaptureColor = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QRadioButton *rbCamGray = nullptr;
    QRadioButton *rbCamColor = nullptr;
    QCheckBox *cbCameraRotate90 = nullptr;
    QGroupBox *gbCameraSettings = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QGridLayout *gridLayout_15 = nullptr;
    QLabel *label_7 = nullptr;
    QDoubleSpinBox *sbCameraPreviewFps = nullptr;
    QLabel *label_17 = nullptr;
    QLabel *label_16 = nullptr;
    QDoubleSpinBox *sbCameraModeFps = nullptr;
    QLabel *label_18 = nullptr;
    QGroupBox *gbFixedCamera = nullptr;
    QGridLayout *gridLayout_fixedCamera = nullptr;
    QLabel *lblFixedCameraMachine = nullptr;
    QLineEdit *leFixedCameraMachine = nullptr;
    QLabel *lblFixedCameraLocal = nullptr;
    QLineEdit *leFixedCameraLocal = nullptr;
    QLabel *lblFixedCameraNote = nullptr;

private:
    // The builders receive no dialog, so whatever they attach their widgets to must already be
    // stored in a member when they are called.
    void setupEditorPage();
    void setupUnitsPage();
    void setupDisplayPage();
    void setupImportExportPage();
    void setupCameraPage();
    // Tab order can only be chained between widgets that exist, so this belongs after the five
    // page builders.
    void setupTabOrder();
};
