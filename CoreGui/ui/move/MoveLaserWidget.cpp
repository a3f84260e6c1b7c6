/*
 * Turns button presses and field edits into machine actions, and shows the tool's position and the
 * job overrides. connectToMachineControl must run before the jog buttons do anything; from then on
 * a timer reads the tool state and updates the labels and the laser marker. Fields show display
 * units while the settings hold millimetres and mm/s, so values are multiplied by a unit factor on
 * the way in and divided by it on the way out. Settings writes pass this as sender, which lets
 * onToolModelUpdated tell the panel's own changes from those made elsewhere. A jog press records
 * the stop it owes, and several kinds of event can settle it.
 */
#include "ui/move/MoveLaserWidget.h"

#include "ui/move/StoredCoordinatesEditor.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/Core_MachineControl.h"
#include "laser/Protocol.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/move/StoredCoordinatesEditor.h"
#include "ui/move/Ui_MoveLaserWidget.h"
#include "ui/view/EditWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMetaType>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

// Lets a UserCoord travel inside a QVariant, which is how refreshSavedPositions attaches one to
// each combo box entry.
Q_DECLARE_METATYPE(UserCoord)

namespace {

constexpr int kPositionTickMs = 500;
// Page indices of the swPanes stack; they must match the order of its pages.
constexpr int kMovePage = 0;
constexpr int kAdjustPage = 1;

// Jog field ranges, in millimetres and mm/s.
constexpr float kJogSpeedMax = 1000.0f;
constexpr float kJogZSpeedMax = 100.0f;
constexpr float kJogSpeedStep = 50.0f / 60.0f; // 50 mm/min
constexpr int kJogSpeedPower = 1;
constexpr float kJogDistanceMax = 10000.0f;
constexpr float kJogZDistanceMax = 5000.0f;
constexpr float kJogDistanceStep = 10.0f;
constexpr int kJogDistancePower = 2;

// Display unit kinds 0 and 1 are millimetres; the others inches.
constexpr int kLastMetricKind = 1;
constexpr int kMetricDecimals = 2;
constexpr int kInchDecimals = 3;
// Significant digits, not decimals: showQueriedPosition formats with 'g', so 123.45678 reads
// 123.457, where the running display with two decimals reads 123.46.
constexpr int kQueriedDigits = 6;

// A power change smaller than this is the same power.
constexpr float kFirePowerTolerance = 0.001f;

// Override codes the drivers take, and the panel's bounds for the percentages.
constexpr int kOverrideCoarseUp = 2;
constexpr int kOverrideFineUp = 1;
constexpr int kOverrideReset = 0;
constexpr int kOverrideFineDown = -1;
constexpr int kOverrideCoarseDown = -2;
constexpr int kOverrideNeutral = 100;
constexpr int kOverrideMin = 10;
constexpr int kOverrideMax = 200;

// The theme's colour table entries for a firing Fire button.
constexpr int kFireButtonTextColour = 44;
constexpr int kFireButtonColour = 45;

// The jog grid's fixed size around the icon.
constexpr int kJogButtonExtraWidth = 8;
constexpr int kJogButtonExtraHeight = 6;

// Device setting that both the Fire button and the power field write, so the two agree on the last
// power used.
const QString kFirePowerKey = QStringLiteral("LaserFire_Power");

// Works out the percentage to show after an override code, held between kOverrideMin and
// kOverrideMax. From 195 a coarse step up gives 200, not 205; from 15 a coarse step down gives 10.
// A code outside the five leaves the value as it is.
int percentAfter(int percent, int code)
{
    switch (code) {
    case kOverrideCoarseUp: return std::min(percent + 10, kOverrideMax);
    case kOverrideFineUp: return std::min(percent + 1, kOverrideMax);
    case kOverrideReset: return kOverrideNeutral;
    case kOverrideFineDown: return std::max(percent - 1, kOverrideMin);
    case kOverrideCoarseDown: return std::max(percent - 10, kOverrideMin);
    default: return percent;
    }
}

// Tells which coordinate space the panel's positions are in. The machine control's answer wins
// when there is one; otherwise it is machine space only if the driver supports it and the device
// has the option both present and true, and work space in all other cases. Callers that convert or
// send a position must use the same result for both, so they fetch it once.
int jogOriginType()
{
    Core_MachineControl *control = Core_MachineControl::instance();
    if (control)
        return control->jogOriginType();
    Protocol *protocol = appGlobals.protocol;
    bool useMachine = false;
    if (protocol && protocol->SupportsMachineCoordinates() && appGlobals.device
        && appGlobals.device->getBool(QStringLiteral("UseMachineCoordinates"), useMachine) && useMachine)
        return PositionSpace::Machine;
    return PositionSpace::Work;
}

// Both helpers dereference without a check, so the tool model must have its settings and state
// before any panel method that uses them runs.
ToolSettings &settings() { return *appGlobals.toolModel.settings(); }
ToolState &toolState() { return *appGlobals.toolModel.state(); }

void setLaserMarker(float x, float y)
{
    if (theEditWindow)
        theEditWindow->setLaserPosition(Point2(x, y));
}

} // namespace

MoveLaserWidget::MoveLaserWidget(QWidget *parent) : ControlWidgetBase(parent), ui(new Ui_MoveLaserWidget)
{
    // The static initialiser registers the type name once per process, however many panels are
    // built.
    static const int registered = qRegisterMetaType<UserCoord>("USER_COORD");
    Q_UNUSED(registered);
    ui->setupUi(this);
    // Has to follow setupUi, which creates the combo box. With no device yet the list simply stays
    // empty.
    refreshSavedPositions();
}

MoveLaserWidget::~MoveLaserWidget()
{
    // A head set moving from here must not outlive the panel.
    endAllJogs();
    // The keys of jogSlots are the only record of which buttons carry the filter, so the filters
    // go before the hash is cleared.
    for (QAbstractButton *button : jogSlots.keys())
        button->removeEventFilter(this);
    jogSlots.clear();
    delete ui;
}

// Run this once only: a second call would connect the buttons again and each click would act
// twice. Only the timer is guarded against that. With no machine control the buttons stay unwired,
// but units, fields and the position display still start.
void MoveLaserWidget::connectToMachineControl()
{
    machineControl = Core_MachineControl::instance();
    Core_MachineControl *control = machineControl.data();
    if (control) {
        const QList<QPair<QAbstractButton *, JogSlots>> jogs = {
            {ui->pbJogXPos, {&Core_MachineControl::JogXPos_pressed, &Core_MachineControl::JogXPos_clicked,
                             &Core_MachineControl::JogXPos_released}},
            {ui->pbJogXNeg, {&Core_MachineControl::JogXNeg_pressed, &Core_MachineControl::JogXNeg_clicked,
                             &Core_MachineControl::JogXNeg_released}},
            {ui->pbJogYPos, {&Core_MachineControl::JogYPos_pressed, &Core_MachineControl::JogYPos_clicked,
                             &Core_MachineControl::JogYPos_released}},
            {ui->pbJogYNeg, {&Core_MachineControl::JogYNeg_pressed, &Core_MachineControl::JogYNeg_clicked,
                             &Core_MachineControl::JogYNeg_released}},
            {ui->pbJogZPos, {&Core_MachineControl::JogZPos_pressed, &Core_MachineControl::JogZPos_clicked,
                             &Core_MachineControl::JogZPos_released}},
            {ui->pbJogZNeg, {&Core_MachineControl::JogZNeg_pressed, &Core_MachineControl::JogZNeg_clicked,
                             &Core_MachineControl::JogZNeg_released}},
            {ui->pbJogAPos, {&Core_MachineControl::JogAPos_pressed, &Core_MachineControl::JogAPos_clicked,
                             &Core_MachineControl::JogAPos_released}},
            {ui->pbJogANeg, {&Core_MachineControl::JogANeg_pressed, &Core_MachineControl::JogANeg_clicked,
                             &Core_MachineControl::JogANeg_released}},
        };
        for (const auto &jog : jogs) {
            QAbstractButton *button = jog.first;
            // A copy, because the lambda below outlives the local list of jogs.
            const JogSlots jogCalls = jog.second;
            jogSlots.insert(button, jogCalls);
            // Every press owes its release slot, which the machine control ignores when the
            // press started nothing; the press may end in ways the button never reports.
            connect(button, &QAbstractButton::pressed, this, [this, button, jogCalls] {
                if (!machineControl)
                    return;
                // Recorded before the pressed slot runs, so that if the slot itself disables the
                // button or moves the focus, eventFilter already finds a stop to send.
                pendingStops.insert(button, jogCalls.released);
                (machineControl->*jogCalls.pressed)();
            });
            // Qt emits released before clicked, so on an ordinary click the control gets its
            // released slot first and its clicked slot second.
            connect(button, &QAbstractButton::clicked, control, jogCalls.clicked);
            connect(button, &QAbstractButton::released, this, [this, button] { endJog(button); });
            // Catches the endings that arrive as events on the button and not as a released
            // signal.
            button->installEventFilter(this);
        }
        // Plain one-shot actions: nothing keeps moving after the click on the panel's account, so
        // no stop is tracked for them.
        const QList<QPair<QAbstractButton *, ControlSlot>> clicks = {
            {ui->pbHomeXY, &Core_MachineControl::HomeXY_clicked},
            {ui->pbSetOrigin, &Core_MachineControl::SetOrigin_clicked},
            {ui->pbClearOrigin, &Core_MachineControl::ClearOrigin_clicked},
            {ui->pbSetFinishPos, &Core_MachineControl::SetFinishPos_clicked},
            {ui->pbFocusZ, &Core_MachineControl::Focus_clicked},
        };
        for (const auto &click : clicks)
            connect(click.first, &QAbstractButton::clicked, control, click.second);
    }
    // Connected by hand, since the slot's name does not follow Qt's on_object_signal pattern.
    connect(ui->cbJogContinuous, &QCheckBox::toggled, this, &MoveLaserWidget::onJogContinuousToggled);
    updateUnits();
    if (!positionTimerId)
        positionTimerId = startTimer(kPositionTickMs, Qt::CoarseTimer);
}

// --- Jog endings ---

void MoveLaserWidget::endJog(QAbstractButton *button)
{
    // Looks up the stop owed by this button; finding none is normal, because a focus loss may have
    // settled the press before the released signal comes.
    const auto it = pendingStops.find(button);
    if (it == pendingStops.end())
        return;
    const ControlSlot released = it.value();
    // Erased before the call, so an event raised while the released slot runs finds nothing
    // pending and cannot send the stop twice. If the machine control is already gone, the QPointer
    // is null and the entry is just dropped.
    pendingStops.erase(it);
    if (machineControl)
        (machineControl->*released)();
}

void MoveLaserWidget::endAllJogs()
{
    // Works on a copy of the keys, as endJog erases from the hash during the loop.
    const QList<QAbstractButton *> buttons = pendingStops.keys();
    for (QAbstractButton *button : buttons)
        endJog(button);
}

// Only watches: whatever it does, the event goes on to the base class, so the button still handles
// it as usual. Buttons without a pending stop cost one hash lookup.
bool MoveLaserWidget::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (button && pendingStops.contains(button)) {
        switch (event->type()) {
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            endJog(button);
            break;
        // Sent on enabling as well as disabling, hence the test. This is what ends a held jog when
        // updateJogButtons disables its button, for instance after the continuous option changes.
        case QEvent::EnabledChange:
            if (!button->isEnabled())
                endJog(button);
            break;
        // Also sent both when the window gains and when it loses activation; only the loss ends
        // the jog.
        case QEvent::ActivationChange:
            if (!button->isActiveWindow())
                endJog(button);
            break;
        default:
            break;
        }
    }
    return ControlWidgetBase::eventFilter(watched, event);
}

// --- Fields and units ---

void MoveLaserWidget::loadJogFields()
{
    const DisplayUnits &units = appGlobals.deviceUnits;
    const ToolSettings &s = settings();
    ui->sbJogSpeed->setValue(double(s.jogSpeed() * units.speedFactor));
    ui->sbJogZSpeed->setValue(double(s.jogZSpeed() * units.speedFactor));
    ui->sbJogDistance->setValue(double(s.jogDistance() * units.lengthFactor));
    ui->sbJogZDistance->setValue(double(s.jogZDistance() * units.lengthFactor));
}

// Applies the current display units to ranges, suffix labels and values. Call it again whenever
// the units change.
void MoveLaserWidget::updateUnits()
{
    const DisplayUnits &units = appGlobals.deviceUnits;
    // New ranges can clamp the old numbers and emit valueChanged. Without the flag, the slots
    // would divide a number still in the old unit by the new factor and store the wrong length or
    // speed.
    updating = true;
    units.setupSpeedSpinBox(ui->sbJogSpeed, 0.0f, kJogSpeedMax, kJogSpeedStep, kJogSpeedPower);
    units.setupSpeedSpinBox(ui->sbJogZSpeed, 0.0f, kJogZSpeedMax, kJogSpeedStep, kJogSpeedPower);
    units.setupLengthSpinBox(ui->sbJogDistance, 0.0f, kJogDistanceMax, kJogDistanceStep, kJogDistancePower);
    units.setupLengthSpinBox(ui->sbJogZDistance, 0.0f, kJogZDistanceMax, kJogDistanceStep, kJogDistancePower);
    updating = false;
    ui->lbDistUnit->setText(units.lengthAbbrev);
    ui->lbDistUnit_2->setText(units.lengthAbbrev);
    ui->lbSpeedUnit->setText(units.speedAbbrev);
    ui->lbZSpeedUnit->setText(units.speedAbbrev);

    updating = true;
    loadJogFields();
    // The go-to fields start from the tool's present position; an axis whose position is not known
    // keeps what it shows.
    const AxisPosition p = toolState().positionOf(jogOriginType());
    if (p.x.valid)
        ui->sbXCoord->setValue(double(p.x.value * units.lengthFactor));
    if (p.y.valid)
        ui->sbYCoord->setValue(double(p.y.value * units.lengthFactor));
    updating = false;
}

// Enables each axis by what the driver can do in the chosen mode, since a driver may support
// stepped jogs on an axis but not continuous ones. With no driver or main window, the buttons keep
// their present state.
void MoveLaserWidget::updateJogButtons(bool continuous)
{
    Protocol *protocol = appGlobals.protocol;
    if (!theMainWindow || !protocol)
        return;
    const bool xy = continuous ? protocol->SupportsContinuousJogXY() : protocol->SupportsJogXY();
    const bool z = continuous ? protocol->SupportsContinuousJogZ() : protocol->SupportsJogZ();
    const bool a = continuous ? protocol->SupportsContinuousJogA() : protocol->SupportsJogA();
    // A continuous jog runs until its stop, so a step distance would have no meaning there.
    const bool distances = !continuous && protocol->SupportsJogXY();
    for (QWidget *w : {ui->pbJogXNeg, ui->pbJogXPos, ui->pbJogYNeg, ui->pbJogYPos})
        w->setEnabled(xy);
    for (QWidget *w : {ui->sbJogDistance, ui->sbJogZDistance})
        w->setEnabled(distances);
    for (QWidget *w : {ui->pbJogZNeg, ui->pbJogZPos})
        w->setEnabled(z);
    for (QWidget *w : {ui->pbJogANeg, ui->pbJogAPos})
        w->setEnabled(a);
}

// The six slots from here on share one pattern: ignore changes the panel makes under the updating
// flag, then divide by the unit factor to get back to stored units. With a factor of 1/25.4,
// typing 2 stores 50.8 mm.
void MoveLaserWidget::on_sbJogDistance_valueChanged(double value)
{
    if (!updating && appGlobals.prefs)
        settings().setJogDistance(float(value / appGlobals.deviceUnits.lengthFactor), this);
}

void MoveLaserWidget::on_sbJogZDistance_valueChanged(double value)
{
    if (!updating && appGlobals.prefs)
        settings().setJogZDistance(float(value / appGlobals.deviceUnits.lengthFactor), this);
}

void MoveLaserWidget::on_sbJogSpeed_valueChanged(double value)
{
    if (!updating && appGlobals.prefs)
        settings().setJogSpeed(float(value / appGlobals.deviceUnits.speedFactor), this);
}

void MoveLaserWidget::on_sbJogZSpeed_valueChanged(double value)
{
    if (!updating && appGlobals.prefs)
        settings().setJogZSpeed(float(value / appGlobals.deviceUnits.speedFactor), this);
}

void MoveLaserWidget::on_sbXCoord_valueChanged(double value)
{
    if (!updating && appGlobals.prefs)
        settings().setTargetX(float(value / appGlobals.deviceUnits.lengthFactor), this);
}

void MoveLaserWidget::on_sbYCoord_valueChanged(double value)
{
    if (!updating && appGlobals.prefs)
        settings().setTargetY(float(value / appGlobals.deviceUnits.lengthFactor), this);
}

void MoveLaserWidget::onJogContinuousToggled(bool on)
{
    settings().setContinuousJog(on, this);
}

// Brings the panel in line after a settings change. Reloading is skipped for the panel's own
// writes, which would otherwise rewrite a field while the user is typing in it.
void MoveLaserWidget::onToolModelUpdated(QObject *sender)
{
    if (sender != this) {
        const float factor = appGlobals.deviceUnits.lengthFactor;
        loadJogFields();
        const AxisPosition target = settings().targetPosition();
        if (target.x.valid)
            ui->sbXCoord->setValue(double(target.x.value * factor));
        if (target.y.valid)
            ui->sbYCoord->setValue(double(target.y.value * factor));
        // The request was cleared elsewhere (a job start or homing stopped test firing): the
        // button must not go on showing a beam that is off.
        if (ui->pbFire->isChecked() && !settings().fireEnabled()) {
            const QSignalBlocker block(ui->pbFire);
            ui->pbFire->setChecked(false);
            colourFireButton(false);
        }
    }
    // Done for the panel's own changes too, so that ticking the continuous box switches the
    // buttons and the new values reach the device.
    updateJogButtons(settings().continuousJog());
    if (appGlobals.device)
        settings().saveToDevice(appGlobals.device);
}

// --- Position display ---

void MoveLaserWidget::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event);
    // Read once per tick, so that labels and marker show the same position. The machine itself is
    // not queried here.
    const AxisPosition p = toolState().positionOf(jogOriginType());
    updatePosition(p);
    moveMarker(p);
}

// An unknown axis counts as 0 for the marker: x known at 50 and y unknown puts it at (50, 0).
void MoveLaserWidget::moveMarker(const AxisPosition &p)
{
    setLaserMarker(p.x.valid ? p.x.value : 0.0f, p.y.valid ? p.y.value : 0.0f);
}

// Rewrites only the axes that are known, leaving the last text for the others. U is shown without
// the length factor, unlike X, Y and Z.
void MoveLaserWidget::updatePosition(const AxisPosition &p)
{
    const DisplayUnits &units = appGlobals.deviceUnits;
    // Inches get a third decimal because the unit is coarser: 25.4 mm reads 25.40, or 1.000 in
    // inches.
    const int decimals = units.kind <= kLastMetricKind ? kMetricDecimals : kInchDecimals;
    const QLocale locale;
    const auto text = [&](const char *prefix, float value) {
        return QLatin1String(prefix) + locale.toString(double(value), 'f', decimals);
    };
    if (p.x.valid)
        ui->lblXPos->setText(text("X: ", p.x.value * units.lengthFactor));
    if (p.y.valid)
        ui->lblYPos->setText(text("Y: ", p.y.value * units.lengthFactor));
    if (p.z.valid)
        ui->lblZPos->setText(text("Z: ", p.z.value * units.lengthFactor));
    if (p.u.valid)
        ui->lblUPos->setText(text("U: ", p.u.value));
    // repaint draws at once instead of waiting for the next pass of the event loop.
    for (QLabel *label : {ui->lblXPos, ui->lblYPos, ui->lblZPos, ui->lblUPos})
        label->repaint();
}

// Differs from the running display in that it hides Z and U when they are unknown, and shows them
// again once they are known.
void MoveLaserWidget::showQueriedPosition(const AxisPosition &p)
{
    const DisplayUnits &units = appGlobals.deviceUnits;
    const QLocale locale;
    const auto text = [&](const char *prefix, float value) {
        return QLatin1String(prefix) + locale.toString(double(value), 'g', kQueriedDigits);
    };
    if (p.x.valid)
        ui->lblXPos->setText(text("X: ", p.x.value * units.lengthFactor));
    if (p.y.valid)
        ui->lblYPos->setText(text("Y: ", p.y.value * units.lengthFactor));
    if (p.z.valid)
        ui->lblZPos->setText(text("Z: ", p.z.value * units.lengthFactor));
    ui->lblZPos->setVisible(p.z.valid);
    if (p.u.valid)
        ui->lblUPos->setText(text("U: ", p.u.value));
    ui->lblUPos->setVisible(p.u.valid);
}

void MoveLaserWidget::on_pbQueryPos_clicked()
{
    // Asked first, so that anything the query updates before it returns is already in the tool
    // state read below. Later changes reach the labels through the timer.
    if (machineControl)
        machineControl->QueryPos_clicked();
    const AxisPosition p = toolState().positionOf(jogOriginType());
    showQueriedPosition(p);
    const float factor = appGlobals.deviceUnits.lengthFactor;
    if (p.x.valid)
        ui->sbXCoord->setValue(double(p.x.value * factor));
    if (p.y.valid)
        ui->sbYCoord->setValue(double(p.y.value * factor));
    moveMarker(p);
}

void MoveLaserWidget::on_pbQueryPos_customContextMenuRequested(const QPoint &pos)
{
    Q_UNUSED(pos);
    if (machineControl)
        machineControl->QueryPos_clicked();
}

// --- Go-to and saved positions ---

void MoveLaserWidget::on_pbGoToPos_clicked()
{
    if (!appGlobals.protocol || !appGlobals.device) {
        qDebug().noquote() << "GoToPosition aborted. No protocol or device definition.";
        return;
    }
    const float factor = appGlobals.deviceUnits.lengthFactor;
    const int origin = jogOriginType();
    // Starts from the present position so the other axes keep their values, then takes X and Y
    // from the fields, converted back to millimetres.
    AxisPosition p = toolState().positionOf(origin);
    p.x = {float(ui->sbXCoord->value() / factor), true};
    p.y = {float(ui->sbYCoord->value() / factor), true};
    // The stored target is in machine space, while the move below is given in the jog origin's own
    // space together with that origin.
    settings().setTargetPosition(toolState().convertPosition(p, origin, PositionSpace::Machine), this);
    if (machineControl)
        machineControl->GoToPos_clicked(p, origin);
}

void MoveLaserWidget::refreshSavedPositions()
{
    QString remembered;
    if (ui->cbSavedPositions->count() > 0) {
        const QVariant data = ui->cbSavedPositions->currentData();
        if (data.canConvert<UserCoord>())
            remembered = data.value<UserCoord>().Name;
    }
    ui->cbSavedPositions->clear();
    if (DeviceDefinition *device = appGlobals.device) {
        // Entries are added in the device's own order, and on_cbSavedPositions_activated uses the
        // combo index directly on UserCoords. Sorting or filtering here would send the head to a
        // different position from the one chosen.
        for (const UserCoord &coord : device->UserCoords) {
            QString text = coord.Name;
            if (coord.IncludeZ)
                text += QStringLiteral(" {Z}");
            ui->cbSavedPositions->addItem(QIcon(), text, QVariant::fromValue(coord));
        }
    }
    if (!remembered.isEmpty()) {
        const int index = ui->cbSavedPositions->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            ui->cbSavedPositions->setCurrentIndex(index);
    }
}

void MoveLaserWidget::on_cbSavedPositions_activated(int index)
{
    DeviceDefinition *device = appGlobals.device;
    Protocol *protocol = appGlobals.protocol;
    // The index is tested against the device's list and not the combo box, as the list may have
    // become shorter since the box was filled.
    if (!device || !protocol || index < 0 || index >= device->UserCoords.size())
        return;
    const UserCoord coord = device->UserCoords.at(index);
    if (coord.IncludeZ)
        qDebug().noquote() << "Coordinate selected:" << coord.XPos << coord.YPos << coord.ZPos;
    else
        qDebug().noquote() << "Coordinate selected:" << coord.XPos << coord.YPos;
    const float factor = appGlobals.deviceUnits.lengthFactor;
    ui->sbXCoord->setValue(double(coord.XPos * factor));
    ui->sbYCoord->setValue(double(coord.YPos * factor));

    // The move carries the test-fire power if firing is on. A checked Fire button with its power
    // field showing uses the field; otherwise a standing fire request uses the stored power; with
    // neither, the power is 0.
    float power = 0.0f;
    if (ui->sbFirePower->isVisibleTo(this) && ui->pbFire->isChecked())
        power = float(ui->sbFirePower->value());
    else if (settings().fireEnabled())
        power = settings().firePower();

    const Point2 workspace = appGlobals.workspace.workspaceSize;
    // Keeps the move inside the workspace: with a width of 300, a saved X of 350 becomes 300 and
    // -5 becomes 0. The inner max stops a negative size from giving std::clamp an upper bound
    // below the lower one, which is undefined.
    const float x = std::clamp(coord.XPos, 0.0f, std::max(0.0f, workspace.x));
    const float y = std::clamp(coord.YPos, 0.0f, std::max(0.0f, workspace.y));
    const int origin = jogOriginType();
    const float speed = settings().jogSpeed();
    // Z moves only if the entry includes it and the driver has both a Z axis and Z jogging;
    // otherwise the saved Z is ignored and only X and Y move.
    if (coord.IncludeZ && protocol->SupportsZJog() && protocol->SupportsZAxis())
        protocol->JogXYZ(x, y, coord.ZPos, speed, settings().jogZSpeed(), power, origin);
    else
        protocol->JogXY(x, y, speed, power, origin);

    AxisPosition p = toolState().positionOf(origin);
    p.x = {x, true};
    p.y = {y, true};
    settings().setTargetPosition(toolState().convertPosition(p, origin, PositionSpace::Machine), this);
    setLaserMarker(x, y);
}

void MoveLaserWidget::on_pbManagePositions_clicked()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    // A snapshot taken before the modal editor opens; it does not follow the head while the editor
    // is up. Unknown axes are passed as 0.
    const AxisPosition p = toolState().positionOf(jogOriginType());
    Protocol *protocol = appGlobals.protocol;
    StoredCoordinatesEditor editor(this);
    editor.setDevice(device);
    const auto axis = [](const auto &a) { return a.valid ? a.value : 0.0f; };
    editor.setCurrentPosition(axis(p.x), axis(p.y), axis(p.z));
    editor.setZOffered(protocol && protocol->SupportsZJog());
    // The combo box holds copies of the coordinates, so it has to be rebuilt after accepted edits.
    if (editor.exec() == QDialog::Accepted)
        refreshSavedPositions();
}

void MoveLaserWidget::setJogButtonIconSize(QSize size)
{
    // One size for all the buttons keeps the grid aligned: a 40 x 40 icon gives 48 x 46 buttons.
    const QSize fixed(size.width() + kJogButtonExtraWidth, size.height() + kJogButtonExtraHeight);
    for (QPushButton *b : {ui->pbJogANeg, ui->pbJogYPos, ui->pbJogAPos, ui->pbJogXNeg, ui->pbHomeXY,
                           ui->pbJogXPos, ui->pbJogZNeg, ui->pbJogYNeg, ui->pbJogZPos}) {
        b->setIconSize(size);
        b->setFixedSize(fixed);
    }
}

// --- Test fire ---

void MoveLaserWidget::colourFireButton(bool on)
{
    QPalette palette = ui->pbFire->palette();
    const Core_Theme &theme = appGlobals.theme;
    QColor button;
    QColor text;
    if (on) {
        button = theme.colorAt(kFireButtonColour);
        text = theme.colorAt(kFireButtonTextColour);
    } else {
        button = theme.paletteColor(QPalette::Button, QPalette::Active);
        text = theme.paletteColor(QPalette::ButtonText, QPalette::Active);
    }
    // A theme without a usable colour leaves that palette entry unchanged.
    if (button.isValid())
        palette.setBrush(QPalette::Button, QBrush(button));
    if (text.isValid())
        palette.setBrush(QPalette::ButtonText, QBrush(text));
    ui->pbFire->setAutoFillBackground(true);
    ui->pbFire->setPalette(palette);
}

// Brings the laser to the wanted state through Fire_clicked, which acts as a toggle. Already
// firing and still wanted, it is clicked twice, off and on again, so that a changed power takes
// effect. One click starts an idle laser or stops a firing one; not wanted and not firing needs
// none.
void MoveLaserWidget::fire(bool on)
{
    if (!machineControl)
        return;
    const bool firing = toolState().isFiring();
    if (on && firing) {
        machineControl->Fire_clicked();
        machineControl->Fire_clicked();
    } else if (on || firing) {
        machineControl->Fire_clicked();
    }
    if (on && !toolState().isFiring()) {
        // Busy, unable to send or without laser fire: the beam is off, so the button and the
        // request must say so, or the next move would carry the fire power.
        qDebug().noquote() << "Test fire: the laser did not start firing; the Fire button is reset.";
        settings().setFireEnabled(false, this);
        const QSignalBlocker block(ui->pbFire);
        ui->pbFire->setChecked(false);
        colourFireButton(false);
    }
}

void MoveLaserWidget::on_pbFire_clicked(bool on)
{
    colourFireButton(on);
    const float power = float(ui->sbFirePower->value());
    if (appGlobals.device)
        appGlobals.device->setFloat(kFirePowerKey, power);
    // Power and request are stored before fire(), which withdraws the request if the laser does
    // not start. Storing them afterwards would undo that.
    settings().setFirePower(power, this);
    settings().setFireEnabled(on, this);
    fire(on);
}

// Reached from both valueChanged and editingFinished. Whichever comes second finds the value
// already stored and returns, so one edit does not restart a firing laser twice.
void MoveLaserWidget::firePowerChanged()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    const float value = float(ui->sbFirePower->value());
    float stored = 0.0f;
    if (device->getFloat(kFirePowerKey, stored) && std::fabs(stored - value) < kFirePowerTolerance)
        return;
    device->setFloat(kFirePowerKey, value);
    settings().setFirePower(value, this);
    // With the button down, fire(true) restarts the laser at the new power.
    if (ui->pbFire->isChecked())
        fire(true);
}

void MoveLaserWidget::on_sbFirePower_editingFinished() { firePowerChanged(); }

void MoveLaserWidget::on_sbFirePower_valueChanged(double value)
{
    Q_UNUSED(value);
    firePowerChanged();
}

void MoveLaserWidget::setFirePower(float percent)
{
    // Blocked so that loading a value does not run firePowerChanged, which would store it and
    // could restart the laser.
    const QSignalBlocker block(ui->sbFirePower);
    ui->sbFirePower->setValue(double(percent));
}

// --- Overrides ---

void MoveLaserWidget::showAdjustPage()
{
    // Calls while the page is already up must do nothing, or they would reset overrides the user
    // has set during the job.
    if (adjustPageShown)
        return;
    ui->swPanes->setCurrentIndex(kAdjustPage);
    adjustPageShown = true;
    // A controller may keep the last job's overrides; the 100 % shown must be what it runs.
    if (Protocol *protocol = appGlobals.protocol) {
        protocol->OverrideSpeed(kOverrideReset);
        protocol->OverridePower(kOverrideReset);
    }
    speedPercent = kOverrideNeutral;
    powerPercent = kOverrideNeutral;
    updateOverrideLabels();
}

// Resets only the panel's own figures and sends nothing to the driver; the next showAdjustPage
// sends the resets.
void MoveLaserWidget::showMovePage()
{
    if (!adjustPageShown)
        return;
    ui->swPanes->setCurrentIndex(kMovePage);
    adjustPageShown = false;
    speedPercent = kOverrideNeutral;
    powerPercent = kOverrideNeutral;
}

void MoveLaserWidget::updateOverrideLabels()
{
    ui->lblSpeedPercent->setText(QString::asprintf("%d%%", speedPercent));
    updatePowerLabel();
}

void MoveLaserWidget::updatePowerLabel()
{
    // Shows the power with the speed override applied, in whole percent rounded down: power 95 at
    // speed 95 gives 9025 / 100, shown as 90%. That is why a speed change has to refresh this
    // label too.
    ui->lblPowerPercent->setText(QString::asprintf("%d%%", powerPercent * speedPercent / 100));
}

void MoveLaserWidget::overrideSpeed(int code)
{
    if (Protocol *protocol = appGlobals.protocol)
        protocol->OverrideSpeed(code);
    // The percentage is the panel's own count of the codes sent, not a value read back from the
    // controller.
    speedPercent = percentAfter(speedPercent, code);
    updateOverrideLabels();
}

void MoveLaserWidget::overridePower(int code)
{
    if (Protocol *protocol = appGlobals.protocol)
        protocol->OverridePower(code);
    powerPercent = percentAfter(powerPercent, code);
    updatePowerLabel();
}

// Steps add up from the last value: from 100, a coarse step up and a fine step down give 109, and
// a reset returns to 100 from anywhere.
void MoveLaserWidget::on_pbSpeedAdd10_clicked() { overrideSpeed(kOverrideCoarseUp); }
void MoveLaserWidget::on_pbSpeedAdd1_clicked() { overrideSpeed(kOverrideFineUp); }
void MoveLaserWidget::on_pbSpeedReset_clicked() { overrideSpeed(kOverrideReset); }
void MoveLaserWidget::on_pbSpeedSub1_clicked() { overrideSpeed(kOverrideFineDown); }
void MoveLaserWidget::on_pbSpeedSub10_clicked() { overrideSpeed(kOverrideCoarseDown); }
void MoveLaserWidget::on_pbPowerAdd10_clicked() { overridePower(kOverrideCoarseUp); }
void MoveLaserWidget::on_pbPowerAdd1_clicked() { overridePower(kOverrideFineUp); }
void MoveLaserWidget::on_pbPowerReset_clicked() { overridePower(kOverrideReset); }
void MoveLaserWidget::on_pbPowerSub1_clicked() { overridePower(kOverrideFineDown); }
void MoveLaserWidget::on_pbPowerSub10_clicked() { overridePower(kOverrideCoarseDown); }
