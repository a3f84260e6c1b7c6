/*
 * Builds the settings form for galvo devices: three tabs above an OK and Cancel box, with ranges,
 * starting values, tooltips and object names. Small helpers create a widget under its parent, name
 * it and return it, and setupUi stores the results in the form's members and places them in
 * layouts. Rows that repeat go through a shared function, a lambda or a table, so a change there
 * reaches each row built from it. The values set are starting values; no stored settings are read.
 * Connecting slots by object name comes last, because it needs the finished widget tree.
 */
#include "ui/dialogs/Ui_DeviceSettingsDialog_Galvo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QIcon>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// An upper limit, not a fixed width: it keeps the three-dot buttons from taking room from the spin
// boxes beside them.
constexpr int kCalibrateButtonWidth = 30;
// The simulation notes are drawn in dark red.
const QColor kNoteColour(140, 0, 0);

// The texts' translation context, declared so that lupdate files them under it too.
struct GalvoSettingsTexts
{
    // The context is part of the key under which a translation is found. It has to stay the same
    // as the context written in the QT_TRANSLATE_NOOP entries of the simulation table, or those
    // captions would appear untranslated.
    Q_DECLARE_TR_FUNCTIONS(DeviceSettingsDialog_Galvo)
};

// Looks the text up at the moment of the call and returns the source text if there is no
// translation. The widgets keep the resulting string, so a translator installed later does not
// change a form that is already built.
QString tr(const char *text)
{
    return GalvoSettingsTexts::tr(text);
}

// A template so that the concrete type comes back: creating, naming and assigning to a QPushButton
// or QFrame pointer fit in one expression without a cast. The name is copied into the widget, so
// the caller's buffer may be temporary; it has to be Latin-1.
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Takes the untranslated text. A tooltip that needs markup or is joined from several texts is set
// directly with setToolTip instead.
void tip(QWidget *w, const char *text)
{
    w->setToolTip(tr(text));
}

// The parent owns the new box, which starts unchecked; a box that should start on needs setChecked
// after this call.
QCheckBox *check(QWidget *parent, const char *name, const char *text)
{
    return named(new QCheckBox(tr(text), parent), name);
}

// The name is optional because many captions are never addressed again. Those keep an empty object
// name and cannot be found with findChild by name.
QLabel *label(QWidget *parent, const char *text, const char *name = nullptr)
{
    auto *l = new QLabel(tr(text), parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const char *text)
{
    return named(new QPushButton(tr(text), parent), name);
}

// The order of the setters matters, as each one rounds or clamps against what was set before it.
// The suffix is display text only: value() returns the bare number, and the suffix is not
// translated.
QDoubleSpinBox *dspin(QWidget *parent, const char *name, double min, double max, int decimals,
                      double step, double value, const char *suffix = nullptr)
{
    auto *s = named(new QDoubleSpinBox(parent), name);
    // Decimals go first because the box rounds its limits and its value to them. With Qt's default
    // of two, a limit of 0.875 could not be held exactly.
    s->setDecimals(decimals);
    // The range goes before the value: Qt's default maximum is 99.99, so a starting value of 100
    // set earlier would be cut to 99.99.
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setValue(value);
    if (suffix)
        s->setSuffix(QString::fromUtf8(suffix));
    return s;
}

// The integer counterpart of dspin. Here too the range precedes the value, since a new QSpinBox
// ends at 99 and would turn a starting value of 4000 into 99.
QSpinBox *ispin(QWidget *parent, const char *name, int min, int max, int step, int value)
{
    auto *s = named(new QSpinBox(parent), name);
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

// Shared by the field and both galvo groups, so the three buttons have the same look and tooltip
// and differ in object name.
QPushButton *calibrateButton(QWidget *parent, const char *name)
{
    QPushButton *b = button(parent, name, "...");
    b->setMaximumWidth(kCalibrateButtonWidth);
    tip(b, "Calibrate Galvo Scale");
    return b;
}

// Carries one group's widgets back to setupUi, which copies them into the members. It owns
// nothing: the pointers are borrowed from the group box, the parent of the other widgets, and stay
// valid after the struct is gone.
struct GalvoRows
{
    QGroupBox *group;
    QCheckBox *isX, *reverse;
    QLabel *scaleLabel;
    QDoubleSpinBox *scale;
    QPushButton *calibrate;
    QLabel *bulgeLabel, *skewLabel, *trapezoidLabel;
    QDoubleSpinBox *bulge, *skew, *trapezoid;
};

// One galvo's group; `n` is "1" or "2" and names the widgets.
GalvoRows galvoGroup(QWidget *parent, const char *n)
{
    // Stem of the object names: "1" gives "G1", from which nm makes "sbG1_Scale" out of "sb" and
    // "_Scale", and "pbCalibrateG1" out of "pbCalibrate" and an empty suffix.
    const QByteArray g = QByteArray("G") + n;
    const auto nm = [&g](const char *prefix, const char *suffix) {
        return QByteArray(prefix) + g + suffix;
    };
    // The braces set each pointer to null, so a field that is not filled in below is null and not
    // an indeterminate value.
    GalvoRows r{};
    // The texts depend on the first character alone, and anything other than '1' gives the second
    // galvo's texts, while the object names take the whole of n.
    r.group = named(new QGroupBox(tr(n[0] == '1' ? "Galvo 1" : "Galvo 2"), parent),
                    (QByteArray("gbGalvo") + n).constData());
    auto *grid = new QGridLayout(r.group);
    // The joined name is a temporary that lives until the end of this statement. That is long
    // enough, because the helper copies it; keeping the constData() pointer for later use would
    // leave it dangling.
    r.isX = check(r.group, (QByteArray("cbGalvo") + n + "IsX").constData(),
                  n[0] == '1' ? "Galvo 1 is X Axis" : "Galvo 2 is X Axis");
    tip(r.isX, "Check if this galvo represents the X axis");
    r.reverse = check(r.group, nm("cb", "_Reverse").constData(), "Reverse Direction (Negate)");
    tip(r.reverse, "Flip output along this axis");
    r.scaleLabel = label(r.group, "Scale", nm("lbl", "_Scale").constData());
    // A percentage, starting at 100 in the middle of 1 to 199. The three fields below are plain
    // numbers around 1, so the two kinds cannot be used in the same formula without a conversion.
    r.scale = dspin(r.group, nm("sb", "_Scale").constData(), 1, 199, 4, 1, 100, "%");
    tip(r.scale, "Scale output by this amount");
    r.calibrate = calibrateButton(r.group, nm("pbCalibrate", "").constData());
    r.bulgeLabel = label(r.group, "Bulge (  )", nm("lbl", "_Bulge").constData());
    // The step is large for this range: from 1 one click up gives 1.1 and the next stops at the
    // limit of 1.125. Finer values, down to four decimals, are typed in. Skew and trapezoid use
    // the same numbers.
    r.bulge = dspin(r.group, nm("sb", "_Bulge").constData(), 0.875, 1.125, 4, 0.1, 1);
    r.skewLabel = label(r.group, "Skew  / /", nm("lbl", "_Skew").constData());
    r.skew = dspin(r.group, nm("sb", "_Skew").constData(), 0.875, 1.125, 4, 0.1, 1);
    r.trapezoidLabel = label(r.group, "Trapezoid  / \\", nm("lbl", "_Trapezoid").constData());
    r.trapezoid = dspin(r.group, nm("sb", "_Trapezoid").constData(), 0.875, 1.125, 4, 0.1, 1);
    // Spans three columns because the scale row below needs three: caption, field and calibrate
    // button.
    grid->addWidget(r.isX, 0, 0, 1, 3);
    grid->addWidget(r.reverse, 1, 0, 1, 3);
    grid->addWidget(r.scaleLabel, 2, 0);
    grid->addWidget(r.scale, 2, 1);
    grid->addWidget(r.calibrate, 2, 2);
    grid->addWidget(r.bulgeLabel, 3, 0);
    grid->addWidget(r.bulge, 3, 1);
    grid->addWidget(r.skewLabel, 4, 0);
    grid->addWidget(r.skew, 4, 1);
    grid->addWidget(r.trapezoidLabel, 5, 0);
    grid->addWidget(r.trapezoid, 5, 1);
    return r;
}

// Fills columns 0 and 1 and leaves column 2 free, which the field group uses for its calibrate
// button. Adding to the grid also makes the grid's own widget the parent, if it is not already.
void addRow(QGridLayout *grid, int row, QWidget *labelWidget, QWidget *field)
{
    grid->addWidget(labelWidget, row, 0);
    grid->addWidget(field, row, 1);
}

} // namespace

// Meant to run once, on a dialog that is not null and has no layout yet. The members are usable
// when it returns; the widgets belong to the dialog through the parent chain, so they go when the
// dialog does.
void Ui_DeviceSettingsDialog_Galvo::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("DeviceSettingsDialog_Galvo"));
    // An initial size: the user can change it, and the layout can demand more if the contents need
    // it.
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(GalvoSettingsTexts::tr("Device Settings"));
    // Passing the dialog installs this as its layout. The tab widget is added before the button
    // box, which puts the buttons underneath.
    auto *top = new QVBoxLayout(dialog);
    top->setContentsMargins(2, 3, 2, 3);
    twTabs = named(new QTabWidget(dialog), "twTabs");
    twTabs->setDocumentMode(true);
    top->addWidget(twTabs);
    buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog),
                      "buttonBox");
    top->addWidget(buttonBox);

    // --- Galvo and Basic Settings ---
    tpBasicSettings = named(new QWidget(twTabs), "tpBasicSettings");
    auto *basic = new QVBoxLayout(tpBasicSettings);
    // Created without a parent; addLayout below hands it over to the outer layout, which then owns
    // it. The same pattern is used for the lower grid and the unit columns.
    auto *upper = new QHBoxLayout;
    basic->addLayout(upper);

    grpLayout = named(new QGroupBox(GalvoSettingsTexts::tr("Field"), tpBasicSettings), "grpLayout");
    auto *field = new QGridLayout(grpLayout);
    lblPageWidth = label(grpLayout, "Width", "lblPageWidth");
    sbPageWidth = dspin(grpLayout, "sbPageWidth", 10, 15000, 1, 10, 100, " mm");
    pbCalibrateField = calibrateButton(grpLayout, "pbCalibrateField");
    lblPageHeight = label(grpLayout, "Height", "lblPageHeight");
    sbPageHeight = dspin(grpLayout, "sbPageHeight", 10, 15000, 1, 10, 100, " mm");
    // The user cannot type a height, but setValue from code still works. Because the box is
    // disabled explicitly, enabling its group again does not enable it, and the read-only flag
    // holds even if it is enabled.
    sbPageHeight->setEnabled(false);
    sbPageHeight->setReadOnly(true);
    sbOffsetX = dspin(grpLayout, "sbOffsetX", -40, 40, 2, 0.5, 0, "mm");
    tip(sbOffsetX, "Fine adjustment for field X home position");
    sbOffsetY = dspin(grpLayout, "sbOffsetY", -40, 40, 2, 0.5, 0, "mm");
    tip(sbOffsetY, "Fine adjustment for field Y home position");
    // The degree sign is not ASCII, which is why dspin decodes suffixes as UTF-8. Wrapping is off
    // by default, so stepping stops at 360 and does not continue from -360.
    sbRotAngle = dspin(grpLayout, "sbRotAngle", -360, 360, 3, 0.25, 0, "\u00b0");
    tip(sbRotAngle, "Rotate entire field by this angle to correct angular offset from work area");
    addRow(field, 0, lblPageWidth, sbPageWidth);
    field->addWidget(pbCalibrateField, 0, 2);
    addRow(field, 1, lblPageHeight, sbPageHeight);
    // The captions for offsets and angle are created in place and not kept in members, so they
    // cannot be hidden or greyed through the form as lblPageWidth can.
    addRow(field, 2, label(grpLayout, "Offset X:"), sbOffsetX);
    addRow(field, 3, label(grpLayout, "Offset Y:"), sbOffsetY);
    addRow(field, 4, label(grpLayout, "Angle"), sbRotAngle);
    upper->addWidget(grpLayout);

    grpUnitAndGrids = named(new QGroupBox(GalvoSettingsTexts::tr("Machine Units"), tpBasicSettings), "grpUnitAndGrids");
    auto *unitsRow = new QHBoxLayout(grpUnitAndGrids);
    auto *unitsLeft = new QVBoxLayout;
    auto *unitsRight = new QVBoxLayout;
    // All six buttons get the group box as parent and the column layout merely positions them.
    // That keeps them one exclusive choice across both columns; a container widget per column
    // would split them into two independent sets. The group box has to exist before the first
    // call.
    const auto radio = [this](QVBoxLayout *column, const char *name, const char *text, const char *t) {
        auto *r = named(new QRadioButton(tr(text), grpUnitAndGrids), name);
        tip(r, t);
        column->addWidget(r);
        return r;
    };
    rbMmSec = radio(unitsLeft, "rbMmSec", "mm / sec", "mm distances, mm/second speeds");
    rbMmMin = radio(unitsLeft, "rbMmMin", "mm / min", "mm distances, mm/minute speeds");
    rbInSec = radio(unitsLeft, "rbInSec", "Inches / sec", "Inch distances, inches/second speeds");
    rbInMin = radio(unitsRight, "rbInMin", "Inches / min", "Inch distances, inches/minute speeds");
    rbMixedUnitsSec = radio(unitsRight, "rbMixedUnitsSec", "Inches / mm/sec",
                            "Use Inch distances, with mm/second speeds");
    rbMixedUnitsMin = radio(unitsRight, "rbMixedUnitsMin", "Inches / mm/min",
                            "Use Inch distances, with mm/minute speeds");
    // Gives the group a selection from the start. Checking another button later clears this one
    // through the exclusivity.
    rbMmSec->setChecked(true);
    unitsRow->addLayout(unitsLeft);
    auto *divider = named(new QFrame(grpUnitAndGrids), "line");
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    unitsRow->addWidget(divider);
    unitsRow->addLayout(unitsRight);
    upper->addWidget(grpUnitAndGrids);

    groupBox = named(new QGroupBox(GalvoSettingsTexts::tr("Red Dot"), tpBasicSettings), "groupBox");
    auto *dot = new QGridLayout(groupBox);
    // Row 0 holds the column headings, so column 0 stays empty here; it is taken by the row
    // captions that dotRow adds from row 1 on.
    dot->addWidget(label(groupBox, "X"), 0, 1, Qt::AlignHCenter);
    dot->addWidget(label(groupBox, "Y"), 0, 2, Qt::AlignHCenter);
    sbPointerOffsetX = dspin(groupBox, "sbPointerOffsetX", -40, 40, 2, 0.5, 0, "mm");
    tip(sbPointerOffsetX, "X offset amount from your laser to your red dot pointer");
    sbPointerOffsetY = dspin(groupBox, "sbPointerOffsetY", -40, 40, 2, 0.5, 0, "mm");
    tip(sbPointerOffsetY, "Y offset amount from your laser to your red dot pointer");
    // A factor, not a percentage: it starts at 1, and with steps of 0.01 there are 50 steps to
    // either limit, 0.5 or 1.5.
    sbPointerScaleX = dspin(groupBox, "sbPointerScaleX", 0.5, 1.5, 3, 0.01, 1);
    tip(sbPointerScaleX, "X scale amount from laser output size to red do frame size");
    sbPointerScaleY = dspin(groupBox, "sbPointerScaleY", 0.5, 1.5, 3, 0.01, 1);
    tip(sbPointerScaleY, "Y scale amount from laser output size to red do frame size");
    sbPointerRestX = dspin(groupBox, "sbPointerRestX", -500, 500, 2, 1, 0, "mm");
    tip(sbPointerRestX, "X position to move red do to when not framing (0 is center of field)");
    sbPointerRestY = dspin(groupBox, "sbPointerRestY", -500, 500, 2, 1, 0, "mm");
    tip(sbPointerRestY, "Y position to move red do to when not framing (0 is center of field)");
    // Returns the caption so that a caller can go on configuring it, as the offset row does to add
    // a tooltip. The two fields must already exist, since they are passed in as plain pointers.
    const auto dotRow = [dot, this](int row, const char *text, QWidget *x, QWidget *y) {
        QLabel *l = label(groupBox, text);
        dot->addWidget(l, row, 0);
        dot->addWidget(x, row, 1);
        dot->addWidget(y, row, 2);
        return l;
    };
    dotRow(1, "Offset:", sbPointerOffsetX, sbPointerOffsetY)
        ->setToolTip(GalvoSettingsTexts::tr("Offset amount from your laser to your red dot pointer"));
    dotRow(2, "Scale:", sbPointerScaleX, sbPointerScaleY);
    dotRow(3, "Rest Pos:", sbPointerRestX, sbPointerRestY);
    upper->addWidget(groupBox);

    // Two columns: the galvo group takes the left one over three rows, and the jump, delay and
    // other groups stand beside it in rows 0, 1 and 2.
    auto *lower = new QGridLayout;
    basic->addLayout(lower);
    grpControllerStacks = named(new QGroupBox(GalvoSettingsTexts::tr("Galvo Configuration"), tpBasicSettings),
                                "grpControllerStacks");
    auto *galvo = new QGridLayout(grpControllerStacks);
    pbLoadCorFile = button(grpControllerStacks, "pbLoadCorFile", "Load COR file");
    tip(pbLoadCorFile, "Load EZCAD generated COR lens correction file");
    pbClearCorFile = button(grpControllerStacks, "pbClearCorFile", "Clear");
    tip(pbClearCorFile, "Clear the currently selected COR file");
    leCorFilePath = named(new QLineEdit(grpControllerStacks), "leCorFilePath");
    // Read-only but still enabled, so the path can be selected and copied while code remains able
    // to set it.
    leCorFilePath->setReadOnly(true);
    tip(leCorFilePath, "COR file path");
    galvo->addWidget(pbLoadCorFile, 0, 0);
    galvo->addWidget(pbClearCorFile, 0, 1);
    galvo->addWidget(leCorFilePath, 1, 0, 1, 2);
    // Both calls run the same code and differ in the number passed, so a change in galvoGroup
    // affects both galvos alike.
    const GalvoRows g1 = galvoGroup(grpControllerStacks, "1");
    const GalvoRows g2 = galvoGroup(grpControllerStacks, "2");
    // Each field of both structs is copied by hand. A widget added to GalvoRows needs its own pair
    // of lines here, or it will exist on screen without being reachable through a member.
    gbGalvo1 = g1.group;
    cbGalvo1IsX = g1.isX;
    cbG1_Reverse = g1.reverse;
    lblG1_Scale = g1.scaleLabel;
    sbG1_Scale = g1.scale;
    pbCalibrateG1 = g1.calibrate;
    lblG1_Bulge = g1.bulgeLabel;
    sbG1_Bulge = g1.bulge;
    lblG1_Skew = g1.skewLabel;
    sbG1_Skew = g1.skew;
    lblG1_Trapezoid = g1.trapezoidLabel;
    sbG1_Trapezoid = g1.trapezoid;
    gbGalvo2 = g2.group;
    cbGalvo2IsX = g2.isX;
    cbG2_Reverse = g2.reverse;
    lblG2_Scale = g2.scaleLabel;
    sbG2_Scale = g2.scale;
    pbCalibrateG2 = g2.calibrate;
    lblG2_Bulge = g2.bulgeLabel;
    sbG2_Bulge = g2.bulge;
    lblG2_Skew = g2.skewLabel;
    sbG2_Skew = g2.skew;
    lblG2_Trapezoid = g2.trapezoidLabel;
    sbG2_Trapezoid = g2.trapezoid;
    galvo->addWidget(gbGalvo1, 2, 0);
    galvo->addWidget(gbGalvo2, 2, 1);
    lower->addWidget(grpControllerStacks, 0, 0, 3, 1);

    groupBox_5 = named(new QGroupBox(GalvoSettingsTexts::tr("Jump Setting Defaults"), tpBasicSettings), "groupBox_5");
    auto *jump = new QGridLayout(groupBox_5);
    sbFrameSpeed = ispin(groupBox_5, "sbFrameSpeed", 100, 20000, 100, 4000);
    tip(sbFrameSpeed, "Movement speed while framing");
    sbMaxSpeed = ispin(groupBox_5, "sbMaxSpeed", 100, 20000, 100, 7000);
    sbJumpSpeed = ispin(groupBox_5, "sbJumpSpeed", 10, 20000, 100, 4000);
    tip(sbJumpSpeed, "Travel speed when jumping between marking points");
    // Microseconds, as the caption says: the limit of 10000 is 10 ms, while the maximum delay
    // below may go up to 200000, which is 200 ms. Both start at 100.
    sbMinJumpDelay = ispin(groupBox_5, "sbMinJumpDelay", 0, 10000, 1, 100);
    tip(sbMinJumpDelay, "Minimum time to let the mirror settle before marking");
    sbMaxJumpDelay = ispin(groupBox_5, "sbMaxJumpDelay", 0, 200000, 1, 100);
    tip(sbMaxJumpDelay, "Maximum time to let the mirror settle before marking");
    sbJumpDistLimit = dspin(groupBox_5, "sbJumpDistLimit", 0, 1000, 2, 5, 10);
    tip(sbJumpDistLimit, "For jumps longer than this limit, always use the max jump delay");
    // The units stand in the captions here and not in a suffix, so these boxes show bare numbers.
    addRow(jump, 0, label(groupBox_5, "Frame Speed (mm/sec)"), sbFrameSpeed);
    addRow(jump, 1, label(groupBox_5, "Max Speed (mm/sec)"), sbMaxSpeed);
    addRow(jump, 2, label(groupBox_5, "Jump Speed (mm/sec)"), sbJumpSpeed);
    addRow(jump, 3, label(groupBox_5, "Min Jump Delay (\u03bcs)"), sbMinJumpDelay);
    addRow(jump, 4, label(groupBox_5, "Max Jump Delay (\u03bcs)"), sbMaxJumpDelay);
    addRow(jump, 5, label(groupBox_5, "Jump Distance Limit (mm)"), sbJumpDistLimit);
    lower->addWidget(groupBox_5, 0, 1);

    groupBox2 = named(new QGroupBox(GalvoSettingsTexts::tr("Delay Defaults"), tpBasicSettings), "groupBox2");
    auto *delay = new QGridLayout(groupBox2);
    // Of the four delays this is the one whose range goes below zero, down to -20000; the other
    // three start at 0.
    sbLaserOnTC = ispin(groupBox2, "sbLaserOnTC", -20000, 20000, 1, 100);
    tip(sbLaserOnTC, "Delay before turing on the laser once a mark move has started. Value can "
                     "also be negative.");
    sbLaserOffTC = ispin(groupBox2, "sbLaserOffTC", 0, 30000, 1, 100);
    tip(sbLaserOffTC, "Delay before turning off the laser after a mark move. Cannot be negative.");
    sbEndTC = ispin(groupBox2, "sbEndTC", 0, 30000, 1, 100);
    tip(sbEndTC, "Delay at the end of a series of marking moves");
    sbPolygonTC = ispin(groupBox2, "sbPolygonTC", 0, 30000, 1, 100);
    tip(sbPolygonTC, "Delay between each line marking move");
    addRow(delay, 0, label(groupBox2, "Laser On TC (\u03bcs)"), sbLaserOnTC);
    addRow(delay, 1, label(groupBox2, "Laser Off TC (\u03bcs)"), sbLaserOffTC);
    addRow(delay, 2, label(groupBox2, "End TC (\u03bcs)"), sbEndTC);
    addRow(delay, 3, label(groupBox2, "Polygon TC (\u03bcs)"), sbPolygonTC);
    lower->addWidget(groupBox2, 1, 1);

    groupBox_7 = named(new QGroupBox(GalvoSettingsTexts::tr("Other Options"), tpBasicSettings), "groupBox_7");
    auto *other = new QGridLayout(groupBox_7);
    cbJobFinishedSound = check(groupBox_7, "cbJobFinishedSound", "Play Sound on Job Finished");
    cbRequireFraming = check(groupBox_7, "cbRequireFraming", "Require Framing Before Start");
    tip(cbRequireFraming,
        "The framing dialog will automatically be displayed when clicking the Start button.");
    cbChecklist = check(groupBox_7, "cbChecklist", "Enable Job Checklist");
    pbEditChecklist = button(groupBox_7, "pbEditChecklist", "Edit");
    cbSaveRotaryConfig = check(groupBox_7, "cbSaveRotaryConfig",
                               "Save/Load Rotary Settings with Project Files");
    // The markup stays outside the translated text and is filled in through %1, so translators see
    // the plain sentence. As rich text the tooltip also wraps, which a long plain one does not.
    cbSaveRotaryConfig->setToolTip(
        QStringLiteral("<html><head/><body><p>%1</p></body></html>")
            .arg(GalvoSettingsTexts::tr("If checked, this device will save and load the rotary configuration with "
                    "the project file.")));
    other->addWidget(cbJobFinishedSound, 0, 0, 1, 2);
    other->addWidget(cbRequireFraming, 1, 0, 1, 2);
    other->addWidget(cbChecklist, 2, 0);
    other->addWidget(pbEditChecklist, 2, 1);
    other->addWidget(cbSaveRotaryConfig, 3, 0, 1, 2);
    lower->addWidget(groupBox_7, 2, 1);
    // Takes up the spare height, so the groups stay together at the top when the dialog grows.
    basic->addStretch(1);
    // The order of the addTab calls fixes the tab indexes: this page is 0, the ports page 1 and
    // the simulation page 2. Code that selects a tab by number depends on it.
    twTabs->addTab(tpBasicSettings, GalvoSettingsTexts::tr("Galvo and Basic Settings"));

    // --- Ports and Laser Settings ---
    tbPortAndLaserSettings = named(new QWidget(twTabs), "tbPortAndLaserSettings");
    auto *ports = new QHBoxLayout(tbPortAndLaserSettings);
    groupBox_6 = named(new QGroupBox(GalvoSettingsTexts::tr("IO Ports"), tbPortAndLaserSettings), "groupBox_6");
    groupBox_4 = named(new QGroupBox(GalvoSettingsTexts::tr("Laser Source Configuration"), tbPortAndLaserSettings),
                       "groupBox_4");
    ports->addWidget(groupBox_6);
    ports->addWidget(groupBox_4);

    // The I/O lines: the input strip on top, then a row per function.
    auto *io = new QGridLayout(groupBox_6);
    // Created without text, across all three columns, so the strip is empty until something writes
    // to it.
    lblPortsDebug = named(new QLabel(groupBox_6), "lblPortsDebug");
    io->addWidget(lblPortsDebug, 0, 0, 1, 3);
    // Builds one row of caption, line selector and level button. The three widget parameters are
    // references to pointers, so the lambda writes the new widgets straight into the form's
    // members. Row numbers are given by the caller and must not collide with the rows placed by
    // hand between the calls.
    const auto portRow = [&](int row, QLabel *&l, const char *labelName, const char *text,
                             const char *tipText, QComboBox *&combo, const char *comboName,
                             QPushButton *&level, const char *levelName) {
        l = label(groupBox_6, text, labelName);
        if (tipText)
            tip(l, tipText);
        combo = named(new QComboBox(groupBox_6), comboName);
        combo->addItem(GalvoSettingsTexts::tr("None"));
        for (int line = 0; line < kPortItems - 1; ++line)
            combo->addItem(QString::number(line));
        level = button(groupBox_6, levelName, "High");
        // The checked state is what carries the level, and it starts as high. The caption and icon
        // are set once here and do not follow a toggle by themselves.
        level->setCheckable(true);
        level->setChecked(true);
        level->setIcon(QIcon(QStringLiteral(":/res/icons/Signal_High.png")));
        io->addWidget(l, row, 0);
        io->addWidget(combo, row, 1);
        io->addWidget(level, row, 2);
    };
    portRow(1, lblReadyPort, "lblReadyPort", "Ready Light",
            "Control the ready light with this IO output (if supported by the machine)", cbReadyPort,
            "cbReadyPort", pbReadyHiLo, "pbReadyHiLo");
    portRow(2, lblBusyPort, "lblBusyPort", "Busy Light",
            "Set this pin when the machine is actively marking (useful for stack lights)", cbBusyPort,
            "cbBusyPort", pbBusyHiLo, "pbBusyHiLo");
    portRow(3, lblRedLightPort, "lblRedLightPort", "Red Dot",
            "Control the red dot with this IO output (if supported by the machine)", cbRedLightPort,
            "cbRedLightPort", pbRedLightHiLo, "pbRedLightHiLo");
    cbRedLightAlways = check(groupBox_6, "cbRedLightAlways", "Red Dot Always On");
    tip(cbRedLightAlways, "Keep the red dot always on (if supported by the machine)");
    // Starts in column 1 with the caption column left empty, which sets the option visibly under
    // the red dot row it belongs to.
    io->addWidget(cbRedLightAlways, 4, 1, 1, 2);
    cbRedLightBlanking = check(groupBox_6, "cbRedLightBlanking", "Enable Blanking");
    tip(cbRedLightBlanking, "When supported, turn the red light off between shapes");
    io->addWidget(cbRedLightBlanking, 5, 1, 1, 2);
    lblRedLightBlanking = label(groupBox_6, "Blanking Delay (\u03bcs)", "lblRedLightBlanking");
    sbRedLightDelay = ispin(groupBox_6, "sbRedLightDelay", 0, 10000, 1, 100);
    tip(sbRedLightDelay, "Delay time to use when turning off the red-light between shapes");
    io->addWidget(lblRedLightBlanking, 6, 1);
    io->addWidget(sbRedLightDelay, 6, 2);
    portRow(7, lblStartFramePort, "lblStartFramePort", "Start Framing",
            "Trigger red-light framing with this input pin", cbStartFramePort, "cbStartFramePort",
            pbStartFrameHiLo, "pbStartFrameHiLo");
    portRow(8, lblStartMarkPort, "lblStartMarkPort", "Start Marking",
            "Watch this IO port for the start marking signal (typically a foot switch)",
            cbStartMarkPort, "cbStartMarkPort", pbStartMarkHiLo, "pbStartMarkHiLo");
    cbStartMarkPulseMode = check(groupBox_6, "cbStartMarkPulseMode", "Require 'Full Pulse' to Start");
    // The one check box in this form that starts checked.
    cbStartMarkPulseMode->setChecked(true);
    tip(cbStartMarkPulseMode, "Requires both a press and release to trigger marking");
    // Row 9 is left unused. An empty grid row takes no height, so the box still appears directly
    // below the start marking row.
    io->addWidget(cbStartMarkPulseMode, 10, 1, 1, 2);
    portRow(11, lblStopMarkPort, "lblStopMarkPort", "Stop Marking",
            "Stop a job if this input pin is triggered", cbStopMarkPort, "cbStopMarkPort",
            pbStopMarkHiLo, "pbStopMarkHiLo");
    portRow(12, lblDoneMarkPort, "lblDoneMarkPort", "Done Marking ",
            "Pulse this output pin for 10ms when marking is completed (useful for external "
            "automations or alarms)",
            cbDoneMarkPort, "cbDoneMarkPort", pbDoneMarkHiLo, "pbDoneMarkHiLo");
    lblDoneMarkDuration = label(groupBox_6, "Duration (ms)", "lblDoneMarkDuration");
    // Milliseconds in steps of 10, up to 10000, which is 10 seconds. It starts at 50 but greyed,
    // as no output line is chosen yet.
    sbDoneMarkDuration = ispin(groupBox_6, "sbDoneMarkDuration", 0, 10000, 10, 50);
    tip(sbDoneMarkDuration, "How long to hold the 'Done Marking' output signal.");
    io->addWidget(lblDoneMarkDuration, 13, 1);
    io->addWidget(sbDoneMarkDuration, 13, 2);
    portRow(14, lblDoorProtectPort, "lblDoorProtectPort", "Door Protect",
            "Monitor this input pin to ensure the door is closed while marking.", cbDoorProtectPort,
            "cbDoorProtectPort", pbDoorProtectHiLo, "pbDoorProtectHiLo");
    portRow(15, lblChooseLaser2, "lblChooseLaser2", "Select 2nd Laser Source",
            "When set to a valid port, enables the selection of a second laser source (blue "
            "laser vs infrared)",
            cbChooseLaser2Port, "cbChooseLaser2Port", pbChooseLaser2HiLo, "pbChooseLaser2HiLo");
    // Passes null for the tooltip, so the caption gets none; the two-paragraph text is put on the
    // combo box below instead.
    portRow(16, lblFocusLight, "lblFocusLight", "Focus Light", nullptr, cbFocusLightPort,
            "cbFocusLightPort", pbFocusLightHiLo, "pbFocusLightHiLo");
    // Both texts are passed to a single arg call, which replaces %1 and %2 in one go. A percent
    // sign in the first translation can therefore not be taken for a placeholder.
    cbFocusLightPort->setToolTip(
        QStringLiteral("<html><head/><body><p>%1</p><p>%2</p></body></html>")
            .arg(GalvoSettingsTexts::tr("If you have a 2nd red-dot connected for focusing,"),
                 GalvoSettingsTexts::tr("set this output pin to the port it's connected to")));
    // The combos start on "None": the rows that need a line start greyed.
    for (QWidget *w : {static_cast<QWidget *>(cbRedLightBlanking),
                       static_cast<QWidget *>(lblRedLightBlanking), static_cast<QWidget *>(sbRedLightDelay),
                       static_cast<QWidget *>(lblDoneMarkDuration), static_cast<QWidget *>(sbDoneMarkDuration)})
        w->setEnabled(false);
    // Row 17 lies just past the last port row and absorbs the spare height.
    io->setRowStretch(17, 1);

    // The laser source: a label and its field per row, check boxes across both columns with
    // the box on the right, thin lines between the parts of the source.
    auto *laser = new QGridLayout(groupBox_4);
    // The next free row. The three helpers below capture it by reference and advance it by one
    // each, so the order of their calls is the order on screen, and a new setting goes in by
    // adding a call at the right place.
    int laserRow = 0;
    // The field is passed in ready-made, while the label is created here and stored through the
    // reference.
    const auto laserField = [&](QLabel *&l, const char *labelName, const char *text, QWidget *w) {
        l = label(groupBox_4, text, labelName);
        laser->addWidget(l, laserRow, 0);
        // The counter moves on with the second widget; advancing it with the label already would
        // put the field one row lower.
        laser->addWidget(w, laserRow++, 1);
    };
    const auto laserCheck = [&](QCheckBox *&c, const char *name, const char *text) {
        c = check(groupBox_4, name, text);
        // Mirrors the box alone, not the dialog: the indicator moves to the right edge and the
        // text stands left of it.
        c->setLayoutDirection(Qt::RightToLeft);
        laser->addWidget(c, laserRow++, 0, 1, 2);
    };
    const auto laserLine = [&](const char *name) {
        auto *line = named(new QFrame(groupBox_4), name);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        laser->addWidget(line, laserRow++, 0, 1, 2);
    };
    cbLaserType = named(new QComboBox(groupBox_4), "cbLaserType");
    // The position is the value for code that works with currentIndex: CO2 is 0, Fiber 1, UV 2 and
    // SPI 3. Inserting an entry in the middle would shift the ones after it, and the starting
    // index of 1 below would no longer mean Fiber.
    cbLaserType->addItems({GalvoSettingsTexts::tr("CO2"), GalvoSettingsTexts::tr("Fiber"), GalvoSettingsTexts::tr("UV"), GalvoSettingsTexts::tr("SPI")});
    cbLaserType->setCurrentIndex(1);
    tip(cbLaserType, "Laser source type");
    laserField(lblLaserType, "lblLaserType", "Laser Type", cbLaserType);
    // Left without entries here, so currentIndex() is -1 until the list is filled.
    cbFiberType = named(new QComboBox(groupBox_4), "cbFiberType");
    tip(cbFiberType, "Fiber laser type");
    laserField(lblFiberType, "lblFiberType", "Fiber Type", cbFiberType);
    laserCheck(cbEnableQPulseWidth, "cbEnableQPulseWidth", "Enable Q-Pulse Width Setting");
    tip(cbEnableQPulseWidth, "Show the Q-Pulse Width option in cut settings. ");
    laserCheck(cbEnableOnDemand, "cbEnableOnDemand", "MO enabled ONLY when running");
    // Two separately translated lines joined by a newline, which a plain-text tooltip shows as a
    // line break.
    cbEnableOnDemand->setToolTip(
        GalvoSettingsTexts::tr("Similar to Laser Leak Handle in EZCad, only enable") + QLatin1Char('\n')
        + GalvoSettingsTexts::tr("the oscillator when a job is executing, not on connection"));
    sbOpenMODelay = dspin(groupBox_4, "sbOpenMODelay", 0, 20, 3, 1, 8);
    laserField(lblOpenMODelay, "lblOpenMODelay", "Open MO Delay (ms)", sbOpenMODelay);
    laserLine("line_2");
    laserCheck(cbEnablePWM, "cbEnablePWM", "Enable PWM");
    tip(cbEnablePWM, "Enable variable output PWM");
    sbMaxFreq = dspin(groupBox_4, "sbMaxFreq", 1, 5000, 3, 1, 80);
    laserField(lblMaxFreq, "lblMaxFreq", "Max Freq (KHz)", sbMaxFreq);
    // The lower limit is 0.01 and the step is 1, so stepping down from 1 lands on 0.01, not 0.
    // That keeps the frequency above zero for code that derives a period from it.
    sbMinFreq = dspin(groupBox_4, "sbMinFreq", 0.01, 5000, 3, 1, 20);
    laserField(lblMinFreq, "lblMinFreq", "Min Freq (KHz)", sbMinFreq);
    laserCheck(cbEnableAnalogOut, "cbEnableAnalogOut", "Enable Analog Output");
    tip(cbEnableAnalogOut, "Enable analog output signal. Required by some CO2 lasers");
    laserLine("line_3");
    laserCheck(cbEnableTickle, "cbEnableTickle", "Enable Tickle");
    tip(cbEnableTickle, "Enable constant pre-ionization signal. Required by some CO2 lasers");
    // The starting values together: 5 KHz is a period of 200 microseconds, so a pulse of 1
    // microsecond covers 0.5 percent of it.
    sbTicklePulse = dspin(groupBox_4, "sbTicklePulse", 1, 1000, 2, 1, 1);
    laserField(lblTicklePulse, "lblTicklePulse", "Tickle Pulse (\u03bcs)", sbTicklePulse);
    sbTickleFreq = dspin(groupBox_4, "sbTickleFreq", 1, 10000, 3, 1, 5);
    laserField(lblTickleFreq, "lblTickleFreq", "Tickle Frequency (KHz)", sbTickleFreq);
    laserLine("line_4");
    laserCheck(cbEnableFPK, "cbEnableFPK", "Enable First Pulse Killer (FPK)");
    sbFPKStart = dspin(groupBox_4, "sbFPKStart", 1, 1000, 2, 1, 1);
    laserField(lblFPKStart, "lblFPKStart", "FPK Start power", sbFPKStart);
    sbFPKIncrement = dspin(groupBox_4, "sbFPKIncrement", 1, 10000, 3, 1, 5);
    laserField(lblFPKIncrement, "lblFPKIncrement", "FPK Increment", sbFPKIncrement);
    laserLine("line_5");
    // Starts at its own lower limit. The two decimals are needed to hold 0.05, and the first step
    // up gives 1.05.
    sbUVMinPulse = dspin(groupBox_4, "sbUVMinPulse", 0.05, 10000, 2, 1, 0.05);
    laserField(lblUVMinPulse, "lblUVMinPulse", "UV Min Pulse (ns)", sbUVMinPulse);
    sbUVMaxPulse = dspin(groupBox_4, "sbUVMaxPulse", 1, 100000, 2, 1, 20);
    laserField(lblUVMaxPulse, "lblUVMaxPulse", "UV Max Pulse (ns)", sbUVMaxPulse);
    laserLine("line_6");
    sbSPISimmer = dspin(groupBox_4, "sbSPISimmer", 0, 100, 1, 1, 1);
    laserField(lblSPISimmer, "lblSPISimmer", "SPI simmer current", sbSPISimmer);
    // Has to follow the last helper call: the counter then names the first empty row. The 23 calls
    // above fill rows 0 to 22, so the stretch falls on row 23.
    laser->setRowStretch(laserRow, 1);
    twTabs->addTab(tbPortAndLaserSettings, GalvoSettingsTexts::tr("Ports and Laser Settings"));

    // --- Additional Settings ---
    tpSimulation = named(new QWidget(twTabs), "tpSimulation");
    auto *simOuter = new QVBoxLayout(tpSimulation);
    groupBox_3 = named(new QGroupBox(GalvoSettingsTexts::tr("Simulation Settings"), tpSimulation), "groupBox_3");
    auto *sim = new QGridLayout(groupBox_3);
    // Works on a copy, so the group box and the other captions keep their colours. WindowText is
    // the role a label draws its text with.
    QPalette notePalette = groupBox_3->palette();
    notePalette.setColor(QPalette::WindowText, kNoteColour);
    lblSimulationInfoTop = label(groupBox_3, "These settings are to adjust preview / simulation timing.",
                                 "lblSimulationInfoTop");
    lblSimulationInfoBottom = label(groupBox_3, "They do not affect your controller.",
                                    "lblSimulationInfoBottom");
    for (QLabel *note : {lblSimulationInfoTop, lblSimulationInfoBottom}) {
        note->setPalette(notePalette);
        note->setAlignment(Qt::AlignCenter);
    }
    // The five columns are X caption, X field, Y caption, Y field and unit.
    sim->addWidget(lblSimulationInfoTop, 0, 0, 1, 5);
    sim->addWidget(lblSimulationInfoBottom, 1, 0, 1, 5);
    struct SimRow
    {
        // The address of the form's member pointer, so the loop can store the new box in it. The
        // table must thus be declared inside setupUi, where the members are in reach.
        QDoubleSpinBox **box;
        const char *name, *label;
        double min, max;
        int decimals;
        double step;
        int row, column; // column 0: the X field, 1: the Y field beside it
        const char *unit;
    };
    // QT_TRANSLATE_NOOP marks a text for extraction and leaves it unchanged; the lookup happens
    // when the loop passes it to label. An X entry that has a Y partner has no unit, because the
    // partner on the same row supplies it. Rows start at 2, below the two notes.
    const SimRow rows[] = {
        {&sbMaxSpeedX, "sbMaxSpeedX", QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "Maximum Speed X:"), 5, 50000, 1, 25, 2, 0, nullptr},
        {&sbMaxSpeedY, "sbMaxSpeedY", QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "Y:"), 5, 50000, 1, 25, 2, 1, QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "mm/sec")},
        {&sbAccelX, "sbAccelX", QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "Cut Acceleration X:"), 5, 2500000, 1, 1000, 3, 0, nullptr},
        {&sbAccelY, "sbAccelY", QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "Y:"), 5, 2500000, 1, 1000, 3, 1, QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "mm/sec^2")},
        {&sbScanAccelX, "sbScanAccelX", QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "Engrave Acceleration X:"), 5, 2500000, 1, 1000, 4, 0, nullptr},
        {&sbScanAccelY, "sbScanAccelY", QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "Y:"), 5, 2500000, 1, 1000, 4, 1, QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "mm/sec^2")},
        {&sbRapidSpeed, "sbRapidSpeed", QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "Rapid Speed:"), 5, 50000, 1, 25, 5, 0, QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "mm/sec")},
        {&sbCornerTolerance, "sbCornerTolerance", QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "Corner Accuracy:"), 0, 1, 3, 0.01, 6, 0, QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "mm")},
        {&sbCornerSpeed, "sbCornerSpeed", QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "Minimum Corner Speed:"), 0, 100, 2, 1, 7, 0, QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "mm/sec")},
        {&sbCutSpeedScale, "sbCutSpeedScale", QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "Cut Speed Scale:"), 5, 500, 1, 5, 8, 0, QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "%")},
        {&sbGlobalSpeedScale, "sbGlobalSpeedScale", QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "Global Speed Scale:"), 5, 500, 1, 5, 9, 0, QT_TRANSLATE_NOOP("DeviceSettingsDialog_Galvo", "%")},
    };
    for (const SimRow &s : rows) {
        // The minimum doubles as the starting value, so the speeds begin at 5 and the corner
        // fields at 0 until real values are set.
        QDoubleSpinBox *box = dspin(groupBox_3, s.name, s.min, s.max, s.decimals, s.step, s.min);
        box->setAlignment(Qt::AlignCenter);
        *s.box = box;
        // Each logical column takes two grid columns: 0 gives caption 0 and field 1, and 1 gives
        // caption 2 and field 3.
        const int col = s.column * 2;
        sim->addWidget(label(groupBox_3, s.label), s.row, col);
        sim->addWidget(box, s.row, col + 1);
        // Units go to column 4 even on rows without a Y field, so they line up along the right
        // side.
        if (s.unit)
            sim->addWidget(label(groupBox_3, s.unit), s.row, 4);
    }
    // Set after the loop, because the loop is what assigns these two members.
    tip(sbCutSpeedScale, "Used to fine tune the simulation - scales the cut speed by this "
                         "percentage in the simulation");
    tip(sbGlobalSpeedScale, "Used to fine tune the simulation - scales all motion by this "
                            "percentage in the simulation");
    pbReadSimParams = button(groupBox_3, "pbReadSimParams", "Read From Controller");
    // Row 10 follows the last table entry on row 9. A further table row means moving this button
    // and the stretch below it.
    sim->addWidget(pbReadSimParams, 10, 0, 1, 2);
    sim->setRowStretch(11, 1);
    simOuter->addWidget(groupBox_3);
    twTabs->addTab(tpSimulation, GalvoSettingsTexts::tr("Additional Settings"));

    // accept and reject are virtual, so a dialog class that overrides them has its own version
    // called, for instance to store the fields before closing.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Connects slots of the dialog named on_<object name>_<signal> to the children carrying those
    // names. It must stay last, since widgets created or named afterwards are not considered.
    // Renaming an object here breaks such a connection without a compile error.
    QMetaObject::connectSlotsByName(dialog);
}
