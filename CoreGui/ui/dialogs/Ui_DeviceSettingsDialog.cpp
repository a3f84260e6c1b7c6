/*
 * Builds the whole device settings form in one pass: a scrollable tab widget with five pages and
 * the OK and Cancel buttons below it. Small helpers create each control with its parent, object
 * name, translated text, limits and start value, and setupUi() places it and keeps its pointer in
 * a member of the form. The values given here are only starting values; nothing is read from or
 * written to a device. The order matters at the end: the tab chain and the name-based slot
 * connections need the finished, named widgets.
 */
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"

#include "ui/dialogs/CustomGCodeConfig.h"
#include "ui/widgets/CornerWidget.h"
#include "ui/widgets/KFLineEdit.h"
#include "ui/widgets/StatusWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Widths and indents in pixels; the scan values apply to the columns of the offset table.
constexpr int kOriginWidth = 80;
constexpr int kControllerStackMinWidth = 154;
constexpr int kTabPulseMinWidth = 60;
constexpr int kOneLaserIndent = 10;
constexpr int kScanColumnWidth = 100;
constexpr int kScanSectionMin = 30;
constexpr int kScanSectionDefault = 50;

// The texts' translation context, declared so that lupdate files them under it too.
struct DeviceSettingsDialogTexts
{
    Q_DECLARE_TR_FUNCTIONS(DeviceSettingsDialog)
};

// Sets the object name and returns the widget with its own type, so one expression can create,
// name and store it. The name is more than a label: connectSlotsByName() at the end of setupUi()
// uses it to match slots, so renaming a control here breaks its on_<name>_<signal> slot.
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Takes source texts, not translated ones, and translates them itself. The callers wrap their
// literals in QT_TRANSLATE_NOOP, since lupdate cannot see a literal that reaches tr() through a
// variable. A null tip means the box has no tooltip.
QCheckBox *check(QWidget *parent, const char *name, const char *text, const char *tip = nullptr)
{
    auto *c = named(new QCheckBox(DeviceSettingsDialogTexts::tr(text), parent), name);
    if (tip)
        c->setToolTip(DeviceSettingsDialogTexts::tr(tip));
    return c;
}

// Radio buttons with the same parent exclude each other, so the parent passed here also decides
// which group a button belongs to. Placing buttons in different layouts does not separate them.
QRadioButton *radio(QWidget *parent, const char *name, const char *text, const char *tip = nullptr)
{
    auto *r = named(new QRadioButton(DeviceSettingsDialogTexts::tr(text), parent), name);
    if (tip)
        r->setToolTip(DeviceSettingsDialogTexts::tr(tip));
    return r;
}

// Has no tooltip argument; where a label shares the tip of its field, the caller sets it on both.
QLabel *label(QWidget *parent, const char *name, const char *text)
{
    return named(new QLabel(DeviceSettingsDialogTexts::tr(text), parent), name);
}

// The order of the setters matters. Limits and value are rounded to the decimals in force, and the
// value is clamped to the range in force: with Qt's default maximum of 99.99, a start value of 300
// set before the range would end up as 99.99.
QDoubleSpinBox *dspin(QWidget *parent, const char *name, double min, double max, double step,
                      int decimals, double value)
{
    auto *s = named(new QDoubleSpinBox(parent), name);
    s->setDecimals(decimals);
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

// The whole-number counterpart of dspin(). The range again comes before the value, because the
// default range of 0 to 99 would cut a start value such as 1000 down to 99.
QSpinBox *ispin(QWidget *parent, const char *name, int min, int max, int step, int value)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

// The shape is expected to be HLine or VLine; the sunken shadow makes it look like a groove.
QFrame *line(QWidget *parent, const char *name, QFrame::Shape shape)
{
    auto *f = named(new QFrame(parent), name);
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

// Call it once for a dialog, from the constructor of the class that has the slots or later. A
// second call would create another set of widgets and overwrite the pointers to the first, and a
// widget accepts only one layout.
void Ui_DeviceSettingsDialog::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("DeviceSettingsDialog"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(DeviceSettingsDialogTexts::tr("Device Settings"));
    auto *top = new QVBoxLayout(dialog);
    top->setContentsMargins(2, 3, 2, 3);
    top->setSpacing(3);
    saTabs = named(new QScrollArea(dialog), "saTabs");
    // The tab widget grows with the dialog, and scroll bars appear once a page needs more room
    // than there is. The buttons are added to the outer layout instead, so they stay in view while
    // the pages scroll.
    saTabs->setWidgetResizable(true);
    saTabs->setFrameShape(QFrame::NoFrame);
    twTabs = named(new QTabWidget(saTabs), "twTabs");
    twTabs->setDocumentMode(true);
    // Hands the tab widget to the scroll area, which becomes its owner and reparents it to the
    // viewport.
    saTabs->setWidget(twTabs);
    top->addWidget(saTabs);
    buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog),
                      "buttonBox");
    buttonBox->setOrientation(Qt::Horizontal);
    top->addWidget(buttonBox);

    // --- Dimensions / Units ---
    tpDimensions = named(new QWidget(twTabs), "tpDimensions");
    auto *dimLayout = new QVBoxLayout(tpDimensions);
    // The page has two rows of groups: working size, origin and laser offset above, units and Z
    // control below.
    auto *topRow = new QHBoxLayout;
    dimLayout->addLayout(topRow);

    grpLayout = named(new QGroupBox(DeviceSettingsDialogTexts::tr("Working Size"), tpDimensions), "grpLayout");
    auto *sizeGrid = new QGridLayout(grpLayout);
    lblPageWidth = label(grpLayout, "lblPageWidth", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Width"));
    // The numbers after the name are minimum, maximum, step, decimals and start value: this field
    // runs from 10.0 to 15000.0 in steps of 10 and starts at 300.0.
    sbPageWidth = dspin(grpLayout, "sbPageWidth", 10, 15000, 10, 1, 300);
    lblPageHeight = label(grpLayout, "lblPageHeight", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Height"));
    sbPageHeight = dspin(grpLayout, "sbPageHeight", 10, 15000, 10, 1, 200);
    cbNegativeWorkspace = check(grpLayout, "cbNegativeWorkspace", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "CNC Machine"),
                                QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable this setting if you use a CNC machine with a rear-right "
                                "origin, and negative workspace coordinates"));
    cbMachineCoordinates = check(grpLayout, "cbMachineCoordinates", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Machine Coordinates"),
                                 QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Use when working with a CNC machine that is utilizing a G54 Offset.\n"));
    sizeGrid->addWidget(lblPageWidth, 0, 0);
    sizeGrid->addWidget(sbPageWidth, 0, 1);
    sizeGrid->addWidget(lblPageHeight, 1, 0);
    sizeGrid->addWidget(sbPageHeight, 1, 1);
    sizeGrid->addWidget(cbNegativeWorkspace, 2, 0, 1, 2);
    sizeGrid->addWidget(cbMachineCoordinates, 3, 0, 1, 2);

    cwOrigin = named(new CornerWidget(tpDimensions), "cwOrigin");
    // A fixed width wins over the stretch share that the widget is given in topRow below.
    cwOrigin->setFixedWidth(kOriginWidth);

    auto *offsetColumn = new QVBoxLayout;
    groupBox_2 = named(new QGroupBox(DeviceSettingsDialogTexts::tr("Laser Offset"), tpDimensions), "groupBox_2");
    auto *offsetGrid = new QGridLayout(groupBox_2);
    cbEnableProcessOffset = check(groupBox_2, "cbEnableProcessOffset", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable pointer offset"),
                                  QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enables an offset from your laser to your red-dot pointer"));
    // Translated once and shared by the labels and fields of the group, the Z focus pair included;
    // the check box keeps a tip of its own.
    const QString offsetTip = DeviceSettingsDialogTexts::tr("Offset amount from your laser to your red dot pointer");
    lblProcessOffsetX = label(groupBox_2, "lblProcessOffsetX", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "X"));
    sbProcessOffsetX = dspin(groupBox_2, "sbProcessOffsetX", -1000, 1000, 1, 2, 0);
    sbProcessOffsetX->setSuffix(DeviceSettingsDialogTexts::tr("mm"));
    lblProcessOffsetY = label(groupBox_2, "lblProcessOffsetY", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Y"));
    sbProcessOffsetY = dspin(groupBox_2, "sbProcessOffsetY", -1000, 1000, 1, 2, 0);
    sbProcessOffsetY->setSuffix(DeviceSettingsDialogTexts::tr("mm"));
    lblZFocus = label(groupBox_2, "lblZFocus", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Z Focus Offset"));
    sbZFocusOffset = dspin(groupBox_2, "sbZFocusOffset", -50, 50, 0.1, 2, 0);
    // The casts give the braced list one element type. Labels and spin boxes are different
    // classes, and without a common QWidget pointer the compiler could not deduce the type of the
    // list.
    for (QWidget *w : {static_cast<QWidget *>(lblProcessOffsetX), static_cast<QWidget *>(sbProcessOffsetX),
                       static_cast<QWidget *>(lblProcessOffsetY), static_cast<QWidget *>(sbProcessOffsetY),
                       static_cast<QWidget *>(lblZFocus), static_cast<QWidget *>(sbZFocusOffset)})
        w->setToolTip(offsetTip);
    offsetGrid->addWidget(cbEnableProcessOffset, 0, 0, 1, 2);
    offsetGrid->addWidget(lblProcessOffsetX, 1, 0);
    offsetGrid->addWidget(sbProcessOffsetX, 1, 1);
    offsetGrid->addWidget(lblProcessOffsetY, 2, 0);
    offsetGrid->addWidget(sbProcessOffsetY, 2, 1);
    offsetGrid->addWidget(lblZFocus, 3, 0);
    offsetGrid->addWidget(sbZFocusOffset, 3, 1);
    offsetColumn->addWidget(groupBox_2);
    // Its parent is the page and not the offset group, so it stands below that group and is not
    // affected when the group box is disabled.
    cbEnableU = check(tpDimensions, "cbEnableU", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable U Axis"),
                      QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable the use of per-layer U Offset on supported controllers"));
    offsetColumn->addWidget(cbEnableU);

    topRow->addWidget(grpLayout, 2);
    topRow->addWidget(cwOrigin, 2);
    topRow->addLayout(offsetColumn, 2);
    // The three items have two shares each and this empty stretch has four, so extra width is
    // split in tenths and the groups stay to the left.
    topRow->addStretch(4);

    auto *bottomRow = new QHBoxLayout;
    dimLayout->addLayout(bottomRow);
    grpUnitAndGrids = named(new QGroupBox(DeviceSettingsDialogTexts::tr("Machine Units"), tpDimensions), "grpUnitAndGrids");
    auto *unitGrid = new QGridLayout(grpUnitAndGrids);
    // The two headings and the two rules have no member in the form; code that needs them has to
    // look them up by object name.
    unitGrid->addWidget(label(grpUnitAndGrids, "lblUnitsCO2", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Better for CO2/galvo")), 0, 0);
    // Spans rows 0 to 4, the heading, the horizontal rule and the three rows of choices, and so
    // separates the two unit columns.
    unitGrid->addWidget(line(grpUnitAndGrids, "lnUnitsColumns", QFrame::VLine), 0, 1, 5, 1);
    unitGrid->addWidget(label(grpUnitAndGrids, "lblUnitsDiode", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Better for diode")), 0, 2);
    unitGrid->addWidget(line(grpUnitAndGrids, "lnUnitsHeading", QFrame::HLine), 1, 0, 1, 3);
    // The six unit buttons share this group box as parent, so checking one clears the others. None
    // is checked here, so no unit is selected until other code checks one.
    rbMmSec = radio(grpUnitAndGrids, "rbMmSec", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "mm / sec"), QT_TRANSLATE_NOOP("DeviceSettingsDialog", "mm distances, mm/second speeds"));
    rbMmMin = radio(grpUnitAndGrids, "rbMmMin", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "mm / min"), QT_TRANSLATE_NOOP("DeviceSettingsDialog", "mm distances, mm/minute speeds"));
    rbInSec = radio(grpUnitAndGrids, "rbInSec", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Inches / sec"), QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Inch distances, inches/second speeds"));
    rbInMin = radio(grpUnitAndGrids, "rbInMin", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Inches / min"), QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Inch distances, inches/minute speeds"));
    rbMixedUnitsSec = radio(grpUnitAndGrids, "rbMixedUnitsSec", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Inches / mm/sec"),
                            QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Use Inch distances, with mm/second speeds"));
    rbMixedUnitsMin = radio(grpUnitAndGrids, "rbMixedUnitsMin", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Inches / mm/min"),
                            QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Use Inch distances, with mm/minute speeds"));
    // The columns follow the headings: the per-second units are on the left in column 0, the
    // per-minute units on the right in column 2, and column 1 belongs to the vertical rule.
    unitGrid->addWidget(rbMmSec, 2, 0);
    unitGrid->addWidget(rbMmMin, 2, 2);
    unitGrid->addWidget(rbInSec, 3, 0);
    unitGrid->addWidget(rbInMin, 3, 2);
    unitGrid->addWidget(rbMixedUnitsSec, 4, 0);
    unitGrid->addWidget(rbMixedUnitsMin, 4, 2);

    grpZControl = named(new QGroupBox(DeviceSettingsDialogTexts::tr("Z Control"), tpDimensions), "grpZControl");
    auto *zLayout = new QVBoxLayout(grpZControl);
    cbEnableZ = check(grpZControl, "cbEnableZ", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable Z Axis"),
                      QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable the use of Material Height, Z Offset, and Z per pass"));
    cbNegativeZ = check(grpZControl, "cbNegativeZ", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Reverse Z Direction"),
                        QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Reverse the direction of Z axis moves"));
    cbRelativeZOnly = check(grpZControl, "cbRelativeZOnly", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Relative Z Moves Only"),
                            QT_TRANSLATE_NOOP("DeviceSettingsDialog", "When enabled, only sends Z axis moves relative to the starting height, "
                            "instead of absolute values based on material height"));
    // The one box of this group that starts checked; a new QCheckBox is unchecked.
    cbRelativeZOnly->setChecked(true);
    cbOstrelPolar = check(grpZControl, "cbOstrelPolar", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Ostrel Polar"),
                          QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable this if your laser is an Ostrel Polar"));
    cbOptimizeZMoves = check(grpZControl, "cbOptimizeZMoves", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Optimize Z Moves"),
                             QT_TRANSLATE_NOOP("DeviceSettingsDialog", "When enabled, only moves the Z when it changes, instead of always "
                             "returning to the material height after each cut."));
    // No casts are needed here, as the listed pointers are all QCheckBox pointers; each converts
    // to QWidget pointer as the loop reads it.
    for (QWidget *w : {cbEnableZ, cbNegativeZ, cbRelativeZOnly, cbOstrelPolar, cbOptimizeZMoves})
        zLayout->addWidget(w);
    bottomRow->addWidget(grpUnitAndGrids);
    bottomRow->addWidget(grpZControl);
    // Absorbs the spare height, so the two rows stay at the top of the page.
    dimLayout->addStretch(1);
    // The tab gets the next free index, so the order of the addTab() calls fixes the positions:
    // this page is 0, Basic Settings 1, GCode 2, Custom GCode 3 and Additional Settings 4. Code
    // that selects or hides tabs by number depends on that order.
    twTabs->addTab(tpDimensions, DeviceSettingsDialogTexts::tr("Dimensions / Units"));

    // --- Basic Settings ---
    tpBasicSettings = named(new QWidget(twTabs), "tpBasicSettings");
    auto *basicGrid = new QGridLayout(tpBasicSettings);
    groupBox_5 = named(new QGroupBox(DeviceSettingsDialogTexts::tr("General Options"), tpBasicSettings), "groupBox_5");
    auto *generalGrid = new QGridLayout(groupBox_5);
    lblTabPulseWidth = label(groupBox_5, "lblTabPulseWidth", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Tab Pulse Width (mm)"));
    // The step of 0.025 needs the third decimal: one step up from 0.050 gives 0.075, which two
    // decimals could not hold.
    sbTabPulseWidth = dspin(groupBox_5, "sbTabPulseWidth", 0.05, 1, 0.025, 3, 0.05);
    sbTabPulseWidth->setMinimumWidth(kTabPulseMinWidth);
    const QString tabTip = DeviceSettingsDialogTexts::tr("When using partially cut tabs, use this base pulse width.");
    lblTabPulseWidth->setToolTip(tabTip);
    sbTabPulseWidth->setToolTip(tabTip);
    cbChecklist = check(groupBox_5, "cbChecklist", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable Job Checklist"),
                        QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable a customized checklist of pre-job tasks"));
    pbChecklist = named(new QPushButton(DeviceSettingsDialogTexts::tr("Edit"), groupBox_5), "pbChecklist");
    pbChecklist->setToolTip(DeviceSettingsDialogTexts::tr("Edit job checklist"));
    cbContinuousFrame = check(groupBox_5, "cbContinuousFrame", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Frame Continuously"),
                              QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Frame continuously until cancelled"));
    cbOverwriteFileByDefault = check(groupBox_5, "cbOverwriteFileByDefault",
                                     QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Overwrite Files on Device by Default"));
    cbSwapXYOutput = check(groupBox_5, "cbSwapXYOutput", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Swap X/Y Output to Laser"),
                           QT_TRANSLATE_NOOP("DeviceSettingsDialog", "For machines with Y-axis extensions, change from portrait to landscape "
                           "orientation"));
    cbSaveRotaryConfig = check(groupBox_5, "cbSaveRotaryConfig",
                               QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Save/Load Rotary Settings with Project Files"),
                               QT_TRANSLATE_NOOP("DeviceSettingsDialog", "<html><head/><body><p>If checked, this device will save and load "
                               "the rotary configuration with the project file.</p></body></html>"));
    generalGrid->addWidget(lblTabPulseWidth, 0, 0);
    generalGrid->addWidget(sbTabPulseWidth, 0, 1);
    generalGrid->addWidget(cbChecklist, 1, 0);
    // The button sits in the row of the check box that it belongs to; both start enabled, and
    // nothing here ties one to the other.
    generalGrid->addWidget(pbChecklist, 1, 1);
    generalGrid->addWidget(cbContinuousFrame, 2, 0, 1, 2);
    generalGrid->addWidget(cbOverwriteFileByDefault, 3, 0, 1, 2);
    generalGrid->addWidget(cbSwapXYOutput, 4, 0, 1, 2);
    generalGrid->addWidget(cbSaveRotaryConfig, 5, 0, 1, 2);

    grpControllerStacks = named(new QGroupBox(DeviceSettingsDialogTexts::tr("Other options"), tpBasicSettings),
                                "grpControllerStacks");
    grpControllerStacks->setMinimumWidth(kControllerStackMinWidth);
    auto *stackLayout = new QVBoxLayout(grpControllerStacks);
    // A stacked widget shows one page at a time. pgGCode is added first and becomes index 0 and
    // the current page; pgDSP becomes index 1. Both pages exist from the start, so their controls
    // can be filled while hidden.
    swControllerStack = named(new QStackedWidget(grpControllerStacks), "swControllerStack");
    stackLayout->addWidget(swControllerStack);

    pgGCode = named(new QWidget(swControllerStack), "pgGCode");
    auto *g = new QGridLayout(pgGCode);
    // The next free grid row. The last widget placed in a row advances it with r++, the ones
    // before it use plain r, so a control can be inserted without renumbering those below. The
    // increment belongs on the last call of the row; put on an earlier one, it would push the rest
    // down a line.
    int r = 0;
    cbAutoHome = check(pgGCode, "cbAutoHome", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Auto-Home on Startup"),
                       QT_TRANSLATE_NOOP("DeviceSettingsDialog", "When enabled, automatically sends the home command after connecting to your laser"));
    g->addWidget(cbAutoHome, r++, 0, 1, 3);
    cbWhiteSkip = check(pgGCode, "cbWhiteSkip", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Fast Whitespace Scan"),
                        QT_TRANSLATE_NOOP("DeviceSettingsDialog", "When enabled, uses the speed below to scan over the non-cut areas of an "
                        "image, if this speed is faster than the engraving speed"));
    g->addWidget(cbWhiteSkip, r++, 0, 1, 3);
    // Sits in column 1 with column 0 left empty, which sets it in under its check box. The unit
    // follows as a separate label in column 2, so it can be changed without touching the field.
    sbWhiteSkip = dspin(pgGCode, "sbWhiteSkip", 0, 1500, 25, 1, 0);
    sbWhiteSkip->setToolTip(DeviceSettingsDialogTexts::tr("The minimum speed to scan over blank areas of an image, if Fast "
                               "Whitespace Scan is enabled"));
    lblSkipSpeed = label(pgGCode, "lblSkipSpeed", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "mm/sec"));
    g->addWidget(sbWhiteSkip, r, 1);
    g->addWidget(lblSkipSpeed, r++, 2);
    cbEnableNewGrblJog = check(pgGCode, "cbEnableNewGrblJog", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable $J Jogging"),
                               QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Check this box to enable the new $J Grbl jog command, which will "
                               "respect machine size and soft limits."));
    g->addWidget(cbEnableNewGrblJog, r++, 0, 1, 3);
    cbEnableDTR = check(pgGCode, "cbEnableDTR", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable DTR signal"),
                        QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Check this box to enable the DTR (Data Terminal Ready) signal for serial connections"));
    g->addWidget(cbEnableDTR, r++, 0, 1, 3);
    cbEnableLaserFire = check(pgGCode, "cbEnableLaserFire", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable Laser Fire Button"),
                              QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Checking this box enables a test firing button that is useful for "
                              "focusing diode lasers, but is incredibly dangerous for CO2 lasers.\n"
                              "If you enable this, be EXTREMELY careful and use the lowest power "
                              "setting you can."));
    g->addWidget(cbEnableLaserFire, r++, 0, 1, 3);
    cbLaserOnWhenFraming = check(pgGCode, "cbLaserOnWhenFraming", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Laser On When Framing"),
                                 QT_TRANSLATE_NOOP("DeviceSettingsDialog", "<html><head/><body><p>Checking this box will automatically fire "
                                 "the laser while framing, but is incredibly dangerous for CO2 "
                                 "lasers.</p><p>If you enable this, be EXTREMELY careful and use the "
                                 "lowest power setting you can.</p></body></html>"));
    cbLaserOnWhenFraming->setChecked(true);
    sbFirePower = dspin(pgGCode, "sbFirePower", 0, 20, 0.5, 2, 0);
    // The suffix is part of the displayed text only; value() still returns the bare number, such
    // as 5 for "5.00%".
    sbFirePower->setSuffix(QStringLiteral("%"));
    sbFirePower->setToolTip(DeviceSettingsDialogTexts::tr("Power value to use when framing"));
    // The box takes two columns and the power field the third, so the two share one row.
    g->addWidget(cbLaserOnWhenFraming, r, 0, 1, 2);
    g->addWidget(sbFirePower, r++, 2);
    cbEnableBoundsWarning = check(pgGCode, "cbEnableBoundsWarning", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable 'Out of Bounds' Warning"),
                                  QT_TRANSLATE_NOOP("DeviceSettingsDialog", "When enabled, warns if your cut will go outside your laser bed "
                                  "area.\nDisable if you do not have homing switches."));
    g->addWidget(cbEnableBoundsWarning, r++, 0, 1, 3);
    cbEnableGCodeClustering = check(pgGCode, "cbEnableGCodeClustering", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable GCode Clustering"),
                                    QT_TRANSLATE_NOOP("DeviceSettingsDialog", "When enabled, clusters dithered or grayscale output for higher "
                                    "speed - requires supported firmware"));
    g->addWidget(cbEnableGCodeClustering, r++, 0, 1, 3);
    cbFastPause = check(pgGCode, "cbFastPause", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Reduce Smoothieware Pause Delay"),
                        QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Smoothieware does not support 'Instant Pause'\nBy breaking long moves into "
                        "several smaller ones, pause delay is reduced."));
    // Starts checked, like cbLaserOnWhenFraming above and unlike the other check boxes of this
    // page.
    cbFastPause->setChecked(true);
    g->addWidget(cbFastPause, r++, 0, 1, 3);
    // Kept as a marked source text and not as a translated QString, because check() takes a const
    // char pointer and translates it itself. The loop below translates the same text again for the
    // labels and fields.
    const char *finishTip = QT_TRANSLATE_NOOP("DeviceSettingsDialog", "After completing a job, return to this location");
    cbUseFinishPosition = check(pgGCode, "cbUseFinishPosition", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Return to Finish Position"), finishTip);
    g->addWidget(cbUseFinishPosition, r++, 0, 1, 3);
    lblFinishPosX = label(pgGCode, "lblFinishPosX", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "X:"));
    // The minimum of 0 means that a negative finish position cannot be entered or set; -5 becomes
    // 0.0. The upper limit matches that of the working size fields.
    sbFinishPosX = dspin(pgGCode, "sbFinishPosX", 0, 15000, 1, 1, 0);
    lblFinishPosY = label(pgGCode, "lblFinishPosY", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Y:"));
    sbFinishPosY = dspin(pgGCode, "sbFinishPosY", 0, 15000, 1, 1, 0);
    for (QWidget *w : {static_cast<QWidget *>(lblFinishPosX), static_cast<QWidget *>(sbFinishPosX),
                       static_cast<QWidget *>(lblFinishPosY), static_cast<QWidget *>(sbFinishPosY)})
        w->setToolTip(DeviceSettingsDialogTexts::tr(finishTip));
    g->addWidget(lblFinishPosX, r, 0);
    g->addWidget(sbFinishPosX, r++, 1);
    g->addWidget(lblFinishPosY, r, 0);
    g->addWidget(sbFinishPosY, r++, 1);
    // A group box of its own keeps these three buttons exclusive among themselves. With the page
    // as their common parent they would also compete with other radio buttons placed directly on
    // it.
    grpMarlinLaserControl = named(new QGroupBox(DeviceSettingsDialogTexts::tr("Laser Control Commands"), pgGCode),
                                  "grpMarlinLaserControl");
    auto *marlin = new QVBoxLayout(grpMarlinLaserControl);
    rbM106M107 = radio(grpMarlinLaserControl, "rbM106M107", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "M106 / M107"),
                       QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Use M106 / M107 commands to control PWM output"));
    rbM3M5 = radio(grpMarlinLaserControl, "rbM3M5", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "M03 / M05"),
                   QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Use M03 / M05 commands to control PWM output"));
    rbInlinePower = radio(grpMarlinLaserControl, "rbInlinePower", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Inline"),
                          QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Use M03 / M05 commands to turn the laser on & off, with inline power "
                          "commands on G1 moves\nThis requires Marlin 2.0 firmware with "
                          "LASER_POWER_INLINE set at compile time"));
    // One choice is preselected, so the group starts with a valid answer; checking another button
    // clears it.
    rbM106M107->setChecked(true);
    marlin->addWidget(rbM106M107);
    marlin->addWidget(rbM3M5);
    marlin->addWidget(rbInlinePower);
    g->addWidget(grpMarlinLaserControl, r++, 0, 1, 3);
    cbPositionQuery = check(pgGCode, "cbPositionQuery", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Query regularly for laser position"));
    g->addWidget(cbPositionQuery, r++, 0, 1, 3);
    grpAirAssist = named(new QGroupBox(DeviceSettingsDialogTexts::tr("Air Assist"), pgGCode), "grpAirAssist");
    auto *air = new QHBoxLayout(grpAirAssist);
    const char *airTip = QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Select the command generated to enable air assist.\nNote that most "
                         "versions of GRBL do not support the M7 command.");
    // These two are radio buttons in spite of the cb prefix, so code has to treat them as
    // QRadioButton. As children of grpAirAssist they exclude each other and leave the laser
    // command choice alone.
    cbAirAssistM7 = radio(grpAirAssist, "cbAirAssistM7", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "M7"), airTip);
    cbAirAssistM8 = radio(grpAirAssist, "cbAirAssistM8", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "M8"), airTip);
    cbAirAssistM8->setChecked(true);
    air->addWidget(cbAirAssistM7);
    air->addWidget(cbAirAssistM8);
    g->addWidget(grpAirAssist, r++, 0, 1, 3);
    lnSeparator = line(pgGCode, "lnSeparator", QFrame::HLine);
    g->addWidget(lnSeparator, r++, 0, 1, 3);
    lblSRange = label(pgGCode, "lblSRange", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "S-value Max"));
    // Whole numbers from 0 to 100000 in steps of 10, starting at 1000. Values between the steps
    // can still be typed, as the step applies to the arrows and the wheel.
    sbSValueMax = ispin(pgGCode, "sbSValueMax", 0, 100000, 10, 1000);
    const QString sTip = DeviceSettingsDialogTexts::tr("The maximum spindle speed value Kerfora will output, corresponding to "
                            "100% power\nThis must match the $30 setting in GRBL.");
    lblSRange->setToolTip(sTip);
    sbSValueMax->setToolTip(sTip);
    g->addWidget(lblSRange, r, 0);
    g->addWidget(sbSValueMax, r++, 1, 1, 2);
    lblBaudRate = label(pgGCode, "lblBaudRate", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Baud Rate"));
    cbBaudRate = named(new QComboBox(pgGCode), "cbBaudRate");
    // The rates are fixed texts with comma grouping and are not translated. The commas have to be
    // removed before the text is turned into a number, since QString::toInt() rejects "115,200".
    for (const char *baud : {"9,600", "19,200", "38,400", "57,600", "115,200", "230,400", "250,000",
                             "460,800", "500,000", "921,600", "1,000,000", "2,000,000"})
        cbBaudRate->addItem(QLatin1String(baud));
    // Has to match an item to the letter, comma included. In a list that is not editable a text
    // without a match changes nothing, and the first entry, "9,600", would stay selected.
    cbBaudRate->setCurrentText(QStringLiteral("115,200"));
    g->addWidget(lblBaudRate, r, 0);
    g->addWidget(cbBaudRate, r++, 1, 1, 2);
    lblNetworkPort = label(pgGCode, "lblNetworkPort", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Network Port"));
    // The range is that of a 16-bit port number, so larger values cannot be entered.
    sbNetworkPort = ispin(pgGCode, "sbNetworkPort", 0, 65535, 1, 23);
    const QString portTip = DeviceSettingsDialogTexts::tr("Set the network port value used for IP connections (23 is Telnet)");
    lblNetworkPort->setToolTip(portTip);
    sbNetworkPort->setToolTip(portTip);
    g->addWidget(lblNetworkPort, r, 0);
    g->addWidget(sbNetworkPort, r++, 1, 1, 2);
    lblToolIndex = label(pgGCode, "lblToolIndex", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Tool Index"));
    // Accepts the indices 0 to 6; a value outside is clamped, so 8 becomes 6.
    sbToolIndex = ispin(pgGCode, "sbToolIndex", 0, 6, 1, 0);
    const QString toolTip = DeviceSettingsDialogTexts::tr("Sets the laser output index for Marlin devices");
    lblToolIndex->setToolTip(toolTip);
    sbToolIndex->setToolTip(toolTip);
    g->addWidget(lblToolIndex, r, 0);
    g->addWidget(sbToolIndex, r++, 1, 1, 2);
    lblTransferMode = label(pgGCode, "lblTransferMode", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Transfer mode"));
    cbTransferMode = named(new QComboBox(pgGCode), "cbTransferMode");
    // These entries are translated, so their text differs between languages. Tell them apart by
    // index: Buffered is 0 and Synchronous 1. Adding an entry in front would shift both.
    cbTransferMode->addItem(DeviceSettingsDialogTexts::tr("Buffered"));
    cbTransferMode->addItem(DeviceSettingsDialogTexts::tr("Synchronous"));
    g->addWidget(lblTransferMode, r, 0);
    g->addWidget(cbTransferMode, r++, 1, 1, 2);
    // After the last r++ this is the first empty row. Giving it the stretch collects the spare
    // height there and keeps the controls packed at the top.
    g->setRowStretch(r, 1);
    swControllerStack->addWidget(pgGCode);

    pgDSP = named(new QWidget(swControllerStack), "pgDSP");
    auto *d = new QGridLayout(pgDSP);
    // The second page has its own grid, so the count starts again at row 0.
    r = 0;
    const QString startTip = DeviceSettingsDialogTexts::tr("Delay the start of the job to allow time for exhaust fans or other "
                                "accessories to start.");
    lblStartDelay = label(pgDSP, "lblStartDelay", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Start Delay:"));
    sbStartDelay = dspin(pgDSP, "sbStartDelay", 0, 60, 1, 1, 0);
    lblStartDelayUnit = label(pgDSP, "lblStartDelayUnit", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "secs"));
    // The unit label is in the list as well, so the tip appears wherever the pointer rests in the
    // row.
    for (QWidget *w : {static_cast<QWidget *>(lblStartDelay), static_cast<QWidget *>(sbStartDelay),
                       static_cast<QWidget *>(lblStartDelayUnit)})
        w->setToolTip(startTip);
    d->addWidget(lblStartDelay, r, 0);
    d->addWidget(sbStartDelay, r, 1);
    // Third and last widget of the row, hence the increment here; the label and the field before
    // it use the same r.
    d->addWidget(lblStartDelayUnit, r++, 2);
    const QString endTip = DeviceSettingsDialogTexts::tr("Delay after the job completes to allow time for smoke to clear");
    lblEndDelay = label(pgDSP, "lblEndDelay", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "End Delay:"));
    sbEndDelay = dspin(pgDSP, "sbEndDelay", 0, 60, 1, 1, 0);
    lblEndDelayUnit = label(pgDSP, "lblEndDelayUnit", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "secs"));
    for (QWidget *w : {static_cast<QWidget *>(lblEndDelay), static_cast<QWidget *>(sbEndDelay),
                       static_cast<QWidget *>(lblEndDelayUnit)})
        w->setToolTip(endTip);
    d->addWidget(lblEndDelay, r, 0);
    d->addWidget(sbEndDelay, r, 1);
    d->addWidget(lblEndDelayUnit, r++, 2);
    // One source text for both RF boxes; check() translates it for each.
    const char *rfTip = QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Disable the 'Min Power is zero' warning for this laser");
    cbLaser1IsRF = check(pgDSP, "cbLaser1IsRF", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Laser 1 is RF tube"), rfTip);
    d->addWidget(cbLaser1IsRF, r++, 0, 1, 3);
    const char *laser2Tip = QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable control settings for 2nd laser tube.");
    cbEnableLaser2 = check(pgDSP, "cbEnableLaser2", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable Laser 2 Controls"), laser2Tip);
    d->addWidget(cbEnableLaser2, r++, 0, 1, 3);
    cbOnlyOneLaserAtOnce = check(pgDSP, "cbOnlyOneLaserAtOnce", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Only allow one laser at a time"),
                                 laser2Tip);
    // A small nested layout moves this box 10 pixels to the right, under the option above it. The
    // box is already a child of pgDSP; adding the layout to the grid gives the layout its owner.
    auto *indented = new QHBoxLayout;
    indented->addSpacing(kOneLaserIndent);
    indented->addWidget(cbOnlyOneLaserAtOnce);
    d->addLayout(indented, r++, 0, 1, 3);
    cbLaser2IsRF = check(pgDSP, "cbLaser2IsRF", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Laser 2 is RF tube"), rfTip);
    d->addWidget(cbLaser2IsRF, r++, 0, 1, 3);
    cbEnableLaser2Offset = check(pgDSP, "cbEnableLaser2Offset", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable Laser 2 Offset"),
                                 QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Sets the offset to the 2nd laser tube output from the first, "
                                 "allowing\nthe controller to correct for the offset when using the "
                                 "2nd tube."));
    d->addWidget(cbEnableLaser2Offset, r++, 0, 1, 3);
    lblLaser2OffsetX = label(pgDSP, "lblLaser2OffsetX", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "X:"));
    // Runs from -5000 to 5000, as the second tube may lie on either side of the first. The fields
    // span columns 1 and 2, because these rows have no unit label.
    sbLaser2OffsetX = dspin(pgDSP, "sbLaser2OffsetX", -5000, 5000, 5, 2, 0);
    lblLaser2OffsetY = label(pgDSP, "lblLaser2OffsetY", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Y:"));
    sbLaser2OffsetY = dspin(pgDSP, "sbLaser2OffsetY", -5000, 5000, 5, 2, 0);
    d->addWidget(lblLaser2OffsetX, r, 0);
    d->addWidget(sbLaser2OffsetX, r++, 1, 1, 2);
    d->addWidget(lblLaser2OffsetY, r, 0);
    d->addWidget(sbLaser2OffsetY, r++, 1, 1, 2);
    cbAutoIncrementUploads = check(pgDSP, "cbAutoIncrementUploads", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Increment filename on Send"),
                                   QT_TRANSLATE_NOOP("DeviceSettingsDialog", "If your filename contains a number, enabling this\nwill "
                                   "automatically advance the number with each send."));
    d->addWidget(cbAutoIncrementUploads, r++, 0, 1, 3);
    cbDisableStart = check(pgDSP, "cbDisableStart", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Disable Start button"),
                           QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Disable \"Start\" job button, requiring the use of \"Send\" and starting "
                           "from DSP controller directly."));
    d->addWidget(cbDisableStart, r++, 0, 1, 3);
    cbFrameBoundsCheck = check(pgDSP, "cbFrameBoundsCheck", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Check bounds when framing"),
                               QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Check that frame moves will be within bounds, if possible"));
    d->addWidget(cbFrameBoundsCheck, r++, 0, 1, 3);
    lblNetTimeout = label(pgDSP, "lblNetTimeout", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Network Timeout"));
    // Whole milliseconds from 500 to 19999. The lower limit rules out a zero timeout, and the
    // arrows move by 250, so one step up from 5000 gives 5250.
    sbNetTimeout = ispin(pgDSP, "sbNetTimeout", 500, 19999, 250, 5000);
    sbNetTimeout->setSuffix(DeviceSettingsDialogTexts::tr("ms"));
    const QString timeoutTip = DeviceSettingsDialogTexts::tr("How long to wait for a controller response before giving up - "
                                  "5000ms is typical");
    lblNetTimeout->setToolTip(timeoutTip);
    sbNetTimeout->setToolTip(timeoutTip);
    d->addWidget(lblNetTimeout, r, 0);
    d->addWidget(sbNetTimeout, r++, 1, 1, 2);
    lblIPAddress = label(pgDSP, "lblIPAddress", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "IP Address/Hostname:"));
    d->addWidget(lblIPAddress, r++, 0, 1, 3);
    tbIPAddress = named(new KFLineEdit(pgDSP), "tbIPAddress");
    tbIPAddress->setToolTip(DeviceSettingsDialogTexts::tr("IP Address/Hostname to use for an ethernet device"));
    // The second argument of tr() is a note that tells this "Scan" from other uses of the word. It
    // is not shown, but it is part of the lookup key, so editing it detaches existing
    // translations.
    pbBridgeScan = named(new QPushButton(DeviceSettingsDialogTexts::tr("Scan", "Scan / Find device on the network"), pgDSP),
                         "pbBridgeScan");
    // The address field takes two columns and leaves the third to the scan button in the same row.
    d->addWidget(tbIPAddress, r, 0, 1, 2);
    d->addWidget(pbBridgeScan, r++, 2);
    // Has a full row under the address field and the scan button.
    addressStatWidget = named(new StatusWidget(pgDSP), "addressStatWidget");
    d->addWidget(addressStatWidget, r++, 0, 1, 3);
    cbAlternateMachineID = check(pgDSP, "cbAlternateMachineID", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Use alternate machine ID"),
                                 QT_TRANSLATE_NOOP("DeviceSettingsDialog", "If you get an error saying \"Other type file\", try enabling this"));
    d->addWidget(cbAlternateMachineID, r++, 0, 1, 3);
    d->setRowStretch(r, 1);
    swControllerStack->addWidget(pgDSP);

    grpScanCompensation = named(new QGroupBox(DeviceSettingsDialogTexts::tr("Scanning Offset Adjust"), tpBasicSettings),
                                "grpScanCompensation");
    auto *scanLayout = new QVBoxLayout(grpScanCompensation);
    cbEnableReverseInterval = check(grpScanCompensation, "cbEnableReverseInterval",
                                    QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Enable Scanning Offset Adjustment"));
    scanLayout->addWidget(cbEnableReverseInterval);
    auto *lasers = new QHBoxLayout;
    // The two laser buttons are children of the scanning group and so exclude each other. The
    // table below exists once for both, so whichever code handles this choice has to swap its
    // contents.
    rbLaser1Offsets = radio(grpScanCompensation, "rbLaser1Offsets", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Laser 1"));
    rbLaser1Offsets->setChecked(true);
    rbLaser2Offsets = radio(grpScanCompensation, "rbLaser2Offsets", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Laser 2"));
    lasers->addWidget(rbLaser1Offsets);
    lasers->addWidget(rbLaser2Offsets);
    lasers->addStretch(1);
    scanLayout->addLayout(lasers);
    twScanOffset = named(new QTreeWidget(grpScanCompensation), "twScanOffset");
    // Three columns, in the order of the labels that follow: speed is column 0, line shift 1 and
    // initial offset 2. Code that fills or reads rows has to use the same numbers.
    twScanOffset->setColumnCount(3);
    // The second argument of each tr() call is a hint for translators and does not appear in the
    // header.
    twScanOffset->setHeaderLabels({DeviceSettingsDialogTexts::tr("Speed", "laser movement speed"),
                                   DeviceSettingsDialogTexts::tr("Line Shift", "amount to shift each line relative to previous"),
                                   DeviceSettingsDialogTexts::tr("Initial Offset", "amount to offset the entire scan")});
    // The tree serves as a flat table, so the space for expand arrows in front of the first column
    // is dropped.
    twScanOffset->setRootIsDecorated(false);
    // Lets the user pick several rows with Ctrl or Shift, so code that acts on the selection must
    // expect more than one row, or none.
    twScanOffset->setSelectionMode(QAbstractItemView::ExtendedSelection);
    twScanOffset->header()->setMinimumSectionSize(kScanSectionMin);
    // The default applies to sections without a width of their own. The loop below sets the
    // existing columns to 100, and the minimum of 30 limits how far a column can be narrowed.
    twScanOffset->header()->setDefaultSectionSize(kScanSectionDefault);
    for (int column = 0; column < twScanOffset->columnCount(); ++column)
        twScanOffset->setColumnWidth(column, kScanColumnWidth);
    scanLayout->addWidget(twScanOffset);
    // Captures this to reach the member grpScanCompensation, which has to be created before the
    // first call. Like check(), it takes source texts and skips a null tip.
    const auto pushButton = [this](const char *name, const char *text, const char *tip) {
        auto *b = named(new QPushButton(DeviceSettingsDialogTexts::tr(text), grpScanCompensation), name);
        if (tip)
            b->setToolTip(DeviceSettingsDialogTexts::tr(tip));
        return b;
    };
    pbAddOffset = pushButton("pbAddOffset", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Add"), nullptr);
    pbDeleteOffset = pushButton("pbDeleteOffset", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Delete"), nullptr);
    pbReadOffsets = pushButton("pbReadOffsets", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Read"), QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Read offsets from the controller, if supported"));
    pbImportOffsets = pushButton("pbImportOffsets", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Import"), nullptr);
    pbExportOffsets = pushButton("pbExportOffsets", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Export"), nullptr);
    pbWriteOffsets = pushButton("pbWriteOffsets", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Write"), QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Write offsets to the controller, if supported"));
    // Two rows of three: add, delete and read above import, export and write.
    auto *scanButtons = new QGridLayout;
    scanButtons->addWidget(pbAddOffset, 0, 0);
    scanButtons->addWidget(pbDeleteOffset, 0, 1);
    scanButtons->addWidget(pbReadOffsets, 0, 2);
    scanButtons->addWidget(pbImportOffsets, 1, 0);
    scanButtons->addWidget(pbExportOffsets, 1, 1);
    scanButtons->addWidget(pbWriteOffsets, 1, 2);
    scanLayout->addLayout(scanButtons);

    basicGrid->addWidget(groupBox_5, 0, 0);
    // Spans both rows of the right column, because the controller page is the tallest part; the
    // general options and the scanning group are stacked to its left.
    basicGrid->addWidget(grpControllerStacks, 0, 1, 2, 1);
    basicGrid->addWidget(grpScanCompensation, 1, 0);
    twTabs->addTab(tpBasicSettings, DeviceSettingsDialogTexts::tr("Basic Settings"));

    // --- GCode ---
    tpGCode = named(new QWidget(twTabs), "tpGCode");
    auto *gcodeGrid = new QGridLayout(tpGCode);
    groupBox_4 = named(new QGroupBox(DeviceSettingsDialogTexts::tr("Start / End Scripts"), tpGCode), "groupBox_4");
    auto *scripts = new QVBoxLayout(groupBox_4);
    label_24 = label(groupBox_4, "label_24",
                     QT_TRANSLATE_NOOP("DeviceSettingsDialog", "The following GCode will be added to the start and end of each job output. "
                     "No validation is performed and it is up to the user to ensure the commands "
                     "will not damage their machine."));
    // Without wrapping the long text would stay on one line and force the whole page to that
    // width.
    label_24->setWordWrap(true);
    scripts->addWidget(label_24);
    // Label without a member in the form; it heads the text field that follows, as the one for the
    // end script does below.
    scripts->addWidget(label(groupBox_4, "lblStartGCode", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Start GCode")));
    // A plain text editor, so pasted formatting is dropped and the script is kept as bare text.
    txtPreGcode = named(new QPlainTextEdit(groupBox_4), "txtPreGcode");
    scripts->addWidget(txtPreGcode);
    scripts->addWidget(label(groupBox_4, "lblEndGCode", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "End GCode")));
    txtPostGCode = named(new QPlainTextEdit(groupBox_4), "txtPostGCode");
    scripts->addWidget(txtPostGCode);
    groupBox = named(new QGroupBox(DeviceSettingsDialogTexts::tr("Additional GCode Settings"), tpGCode), "groupBox");
    auto *extra = new QVBoxLayout(groupBox);
    cbUseG0ForOverscan = check(groupBox, "cbUseG0ForOverscan", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Use G0 Moves for Overscan"));
    cbForceSParamOutput = check(groupBox, "cbForceSParamOutput", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Emit S Value With Every G1 Command"),
                                QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Required for Repetier / Duet boards"));
    cbFetchSettingsOnConnect = check(groupBox, "cbFetchSettingsOnConnect", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Fetch Settings on Connect"));
    extra->addWidget(cbUseG0ForOverscan);
    extra->addWidget(cbForceSParamOutput);
    extra->addWidget(cbFetchSettingsOnConnect);
    // Keeps the three boxes at the top of the group, which is as tall as the scripts group beside
    // it.
    extra->addStretch(1);
    gcodeGrid->addWidget(groupBox_4, 0, 0);
    gcodeGrid->addWidget(groupBox, 0, 1);
    twTabs->addTab(tpGCode, DeviceSettingsDialogTexts::tr("GCode"));

    // --- Custom GCode ---
    tpCustomGCode = named(new QWidget(twTabs), "tpCustomGCode");
    auto *customLayout = new QVBoxLayout(tpCustomGCode);
    // A page widget placed as one unit: setupUi() creates, names and adds it, and its inner
    // controls are not members of this form.
    customCustomConfig = named(new CustomGCodeConfig(tpCustomGCode), "customCustomConfig");
    customLayout->addWidget(customCustomConfig);
    twTabs->addTab(tpCustomGCode, DeviceSettingsDialogTexts::tr("Custom GCode"));

    // --- Additional Settings ---
    tpSimulation = named(new QWidget(twTabs), "tpSimulation");
    auto *simOuter = new QVBoxLayout(tpSimulation);
    groupBox_3 = named(new QGroupBox(DeviceSettingsDialogTexts::tr("Simulation Settings"), tpSimulation), "groupBox_3");
    auto *simGrid = new QGridLayout(groupBox_3);
    lblSimulationInfoTop = label(groupBox_3, "lblSimulationInfoTop",
                                 QT_TRANSLATE_NOOP("DeviceSettingsDialog", "These settings are to adjust preview / simulation timing."));
    lblSimulationInfoBottom = label(groupBox_3, "lblSimulationInfoBottom",
                                    QT_TRANSLATE_NOOP("DeviceSettingsDialog", "They do not affect your controller."));
    // The simulation grid has five columns: label and field for X, label and field for Y, then the
    // unit. The two info lines span them all and fill rows 0 and 1, so the table below starts at
    // row 2.
    simGrid->addWidget(lblSimulationInfoTop, 0, 0, 1, 5);
    simGrid->addWidget(lblSimulationInfoBottom, 1, 0, 1, 5);
    // Describes one number field of the simulation group, so that a single loop can build them
    // from a table instead of repeating the same calls.
    struct SimRow
    {
        // Address of the form's member that receives the new spin box; the loop writes through it,
        // so the member is null or stale until its row has been processed.
        QDoubleSpinBox **box;
        const char *name;
        const char *label;
        double min, max, step;
        int decimals;
        double value;
        int row, column; // column 0: the X field, 1: the Y field beside it
        // Null for the X half of a pair, whose unit appears once at the end of the row with the Y
        // half.
        const char *unit;
    };
    // The numbers in a line are minimum, maximum, step, decimals, start value, grid row and
    // column. The first line thus makes a field from 5.0 to 50000.0 in steps of 25 that starts at
    // 500.0, in row 2 as the X field. Two lines may share a row only with different columns.
    const SimRow rows[] = {
        {&sbMaxSpeedX, "sbMaxSpeedX", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Maximum Speed X:"), 5, 50000, 25, 1, 500, 2, 0, nullptr},
        {&sbMaxSpeedY, "sbMaxSpeedY", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Y:"), 5, 50000, 25, 1, 500, 2, 1, QT_TRANSLATE_NOOP("DeviceSettingsDialog", "mm/sec")},
        {&sbAccelX, "sbAccelX", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Cut Acceleration X:"), 5, 50000, 25, 1, 3000, 3, 0, nullptr},
        {&sbAccelY, "sbAccelY", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Y:"), 5, 50000, 25, 1, 3000, 3, 1, QT_TRANSLATE_NOOP("DeviceSettingsDialog", "mm/sec^2")},
        {&sbScanAccelX, "sbScanAccelX", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Engrave Acceleration X:"), 5, 50000, 25, 1, 3000, 4, 0, nullptr},
        {&sbScanAccelY, "sbScanAccelY", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Y:"), 5, 50000, 25, 1, 3000, 4, 1, QT_TRANSLATE_NOOP("DeviceSettingsDialog", "mm/sec^2")},
        {&sbRapidSpeed, "sbRapidSpeed", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Rapid Speed:"), 5, 50000, 25, 1, 400, 5, 0, QT_TRANSLATE_NOOP("DeviceSettingsDialog", "mm/sec")},
        {&sbCornerTolerance, "sbCornerTolerance", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Corner Accuracy:"), 0, 1, 0.01, 3, 0.01, 6, 0, QT_TRANSLATE_NOOP("DeviceSettingsDialog", "mm")},
        {&sbCornerSpeed, "sbCornerSpeed", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Minimum Corner Speed:"), 0, 100, 1, 2, 1, 7, 0, QT_TRANSLATE_NOOP("DeviceSettingsDialog", "mm/sec")},
        {&sbCutSpeedScale, "sbCutSpeedScale", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Cut Speed Scale:"), 5, 500, 5, 1, 100, 8, 0, QT_TRANSLATE_NOOP("DeviceSettingsDialog", "%")},
        {&sbGlobalSpeedScale, "sbGlobalSpeedScale", QT_TRANSLATE_NOOP("DeviceSettingsDialog", "Global Speed Scale:"), 5, 500, 5, 1, 100, 9, 0, QT_TRANSLATE_NOOP("DeviceSettingsDialog", "%")},
    };
    for (const SimRow &s : rows) {
        QDoubleSpinBox *box = dspin(groupBox_3, s.name, s.min, s.max, s.step, s.decimals, s.value);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *s.box = box;
        // Turns the half of the row into a grid column, each half being a label and a field: 0
        // gives columns 0 and 1, while 1 gives columns 2 and 3. For sbMaxSpeedY the label lands in
        // row 2, column 2, the field in column 3 and "mm/sec" in column 4.
        const int col = s.column * 2;
        simGrid->addWidget(new QLabel(DeviceSettingsDialogTexts::tr(s.label), groupBox_3), s.row, col);
        simGrid->addWidget(box, s.row, col + 1);
        // The unit goes to column 4 even for rows with a single field, such as the rapid speed, so
        // the units line up and columns 2 and 3 stay empty there.
        if (s.unit)
            simGrid->addWidget(new QLabel(DeviceSettingsDialogTexts::tr(s.unit), groupBox_3), s.row, 4);
    }
    const QString fineTip = DeviceSettingsDialogTexts::tr("Used to fine tune the simulation");
    // These members are assigned by the loop above, so their tips can be set only after it.
    sbCutSpeedScale->setToolTip(DeviceSettingsDialogTexts::tr("Used to fine tune the simulation - scales the cut speed by this "
                                   "percentage in the simulation"));
    sbGlobalSpeedScale->setToolTip(DeviceSettingsDialogTexts::tr("Used to fine tune the simulation - scales all motion by this "
                                      "percentage in the simulation"));
    // The labels made in the loop have neither a name nor a member, so the two scale labels are
    // found by their text. The comparison uses the translated text because that is what the labels
    // show; a changed wording in the table has to be changed here too, or the tip is silently not
    // set.
    for (auto *l : groupBox_3->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (l->text() == DeviceSettingsDialogTexts::tr("Cut Speed Scale:") || l->text() == DeviceSettingsDialogTexts::tr("Global Speed Scale:"))
            l->setToolTip(fineTip);
    pbReadSimParams = named(new QPushButton(DeviceSettingsDialogTexts::tr("Read From Controller"), groupBox_3), "pbReadSimParams");
    // Row 10 is the first one after the table, whose last field is in row 9. A new row in the
    // table means moving this button and the stretch in row 11 as well.
    simGrid->addWidget(pbReadSimParams, 10, 0, 1, 2);
    simGrid->setRowStretch(11, 1);
    simOuter->addWidget(groupBox_3);
    twTabs->addTab(tpSimulation, DeviceSettingsDialogTexts::tr("Additional Settings"));

    // Tab order: page by page in table order, the simulation fields last.
    tabChain = {sbPageWidth, sbPageHeight, cbNegativeWorkspace, cbMachineCoordinates,
                cwOrigin, cbEnableProcessOffset, sbProcessOffsetX, sbProcessOffsetY,
                sbZFocusOffset, cbEnableU, rbMmSec, rbMmMin, rbInSec, rbInMin, rbMixedUnitsSec,
                rbMixedUnitsMin, cbEnableZ, cbNegativeZ, cbRelativeZOnly, cbOstrelPolar,
                cbOptimizeZMoves,
                sbTabPulseWidth, cbChecklist, pbChecklist, cbContinuousFrame,
                cbOverwriteFileByDefault, cbSwapXYOutput, cbSaveRotaryConfig,
                cbAutoHome, cbWhiteSkip, sbWhiteSkip, cbEnableNewGrblJog, cbEnableDTR,
                cbEnableLaserFire, cbLaserOnWhenFraming, sbFirePower, cbEnableBoundsWarning,
                cbEnableGCodeClustering, cbFastPause, cbUseFinishPosition, sbFinishPosX,
                sbFinishPosY, rbM106M107, rbM3M5, rbInlinePower, cbPositionQuery, cbAirAssistM7,
                cbAirAssistM8, sbSValueMax, cbBaudRate, sbNetworkPort, sbToolIndex,
                cbTransferMode,
                sbStartDelay, sbEndDelay, cbLaser1IsRF, cbEnableLaser2, cbOnlyOneLaserAtOnce,
                cbLaser2IsRF, cbEnableLaser2Offset, sbLaser2OffsetX, sbLaser2OffsetY,
                cbAutoIncrementUploads, cbDisableStart, cbFrameBoundsCheck, sbNetTimeout,
                tbIPAddress, pbBridgeScan, cbAlternateMachineID, cbEnableReverseInterval,
                rbLaser1Offsets, rbLaser2Offsets, twScanOffset, pbAddOffset, pbDeleteOffset,
                pbReadOffsets, pbImportOffsets, pbExportOffsets, pbWriteOffsets,
                txtPreGcode, txtPostGCode, cbUseG0ForOverscan, cbForceSParamOutput,
                cbFetchSettingsOnConnect, customCustomConfig,
                sbMaxSpeedX, sbMaxSpeedY, sbAccelX, sbAccelY, sbScanAccelX, sbScanAccelY,
                sbRapidSpeed, sbCornerTolerance, sbCornerSpeed, sbCutSpeedScale,
                sbGlobalSpeedScale, pbReadSimParams};
    // Links each entry to the one before it, so for a list a, b, c it sets a to b and then b to c;
    // hence the start at 1. The widgets must already exist and belong to the same window, which is
    // why this follows the last page. A new control has to be put into the list to get its place
    // in the order.
    for (qsizetype i = 1; i < tabChain.size(); ++i)
        QWidget::setTabOrder(tabChain[i - 1], tabChain[i]);
    // After the last simulation control the focus goes on to the tab widget itself. last() needs a
    // list that is not empty, which the fixed list above guarantees.
    QWidget::setTabOrder(tabChain.last(), twTabs);

    // OK closes the dialog with the accepted result straight away. No input is checked at this
    // point; the form relies on the ranges of its fields, and anything more has to happen in the
    // dialog's own code.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Searches the finished tree of children by object name and connects matching
    // on_<name>_<signal> slots of the dialog. It comes after the start values are set, so these
    // slots do not run for the setValue() and setChecked() calls above.
    QMetaObject::connectSlotsByName(dialog);
}
