/*
 * Keeps the operator's move and fire choices and the last reported machine state, and tells the
 * rest of the program when either changes. The emitting setters compare before they store, so
 * repeating a value is silent and a real change gives one updated(sender) signal per call. Once
 * connectNotifications has run, the ToolModel slots turn those signals into laser events. View
 * refresh is a separate path: notifyViews calls the registered views directly. State access goes
 * through the ToolState mutex, while the settings have no lock and belong to one thread.
 */
#include "core/ToolModel.h"

#include "core/DeviceToolValues.h"
#include "core/LaserEvent.h"
#include "core/ToolModelView.h"

#include <QMutexLocker>

namespace {

// Merges one axis and returns whether the target was written. An invalid source leaves the target
// alone, so a report without z keeps the last known z. Becoming known is itself a change: an
// invalid target holding 0 that receives a valid 0 returns true, while a valid 5 that receives 5
// returns false.
bool assignAxis(OptionalFloat &target, const OptionalFloat &source)
{
    if (!source.valid)
        return false;
    // `!=` is true for a NaN on either side, so a NaN always counts as a change.
    if (target.valid && !(target.value != source.value))
        return false;
    target.value = source.value;
    target.valid = true;
    return true;
}

// The sign lets sum and difference share one rule: 10 and 4 with -1 give 6. An unknown operand
// makes the result unknown instead of letting its leftover number into the arithmetic.
OptionalFloat combine(const OptionalFloat &a, const OptionalFloat &b, float sign)
{
    if (!a.valid || !b.valid)
        return {};
    return {a.value + sign * b.value, true};
}

} // namespace

// AxisPosition

AxisPosition::AxisPosition(float px, float py) : x{px, true}, y{py, true} {}

// u keeps its default, invalid, so assignChanged with such a position leaves the target's u
// untouched.
AxisPosition::AxisPosition(float px, float py, float pz) : x{px, true}, y{py, true}, z{pz, true} {}

AxisPosition::AxisPosition(float px, float py, float pz, float pu)
    : x{px, true}, y{py, true}, z{pz, true}, u{pu, true}
{
}

AxisPosition AxisPosition::difference(const AxisPosition &a, const AxisPosition &b)
{
    AxisPosition r;
    r.x = combine(a.x, b.x, -1.0f);
    r.y = combine(a.y, b.y, -1.0f);
    r.z = combine(a.z, b.z, -1.0f);
    r.u = combine(a.u, b.u, -1.0f);
    return r;
}

AxisPosition AxisPosition::sum(const AxisPosition &a, const AxisPosition &b)
{
    AxisPosition r;
    r.x = combine(a.x, b.x, 1.0f);
    r.y = combine(a.y, b.y, 1.0f);
    r.z = combine(a.z, b.z, 1.0f);
    r.u = combine(a.u, b.u, 1.0f);
    return r;
}

bool AxisPosition::assignChanged(AxisPosition &target, const AxisPosition &source)
{
    bool changed = assignAxis(target.x, source.x);
    // The |= form runs its right side even when an earlier axis has already changed. A
    // short-circuiting || would stop copying at the first changed axis.
    changed |= assignAxis(target.y, source.y);
    changed |= assignAxis(target.z, source.z);
    changed |= assignAxis(target.u, source.u);
    return changed;
}

// Drops validity but leaves the old numbers in place, so value means nothing while valid is false.
// The next valid source then counts as a change even if it brings the same number.
void AxisPosition::clear()
{
    x.valid = y.valid = z.valid = u.valid = false;
}

// ToolSettings

ToolSettings::ToolSettings(QObject *parent) : QObject(parent) {}

// Writes the members directly instead of through assign(), which is what keeps loading silent. The
// target position, the fire switch and the coolant and vacuum requests are not among the device
// values and stay as they are. A null device changes nothing.
void ToolSettings::loadFromDevice(const DeviceToolValues *device)
{
    if (!device)
        return;
    m_jogDistance = device->MoveJogDistance;
    m_jogZDistance = device->MoveJogZDistance;
    m_jogSpeed = device->MoveJogSpeed;
    m_jogZSpeed = device->MoveJogZSpeed;
    m_firePower = device->ToolPower;
    m_moveFromOrigin = device->MoveJogFromOrigin;
    m_continuousJog = device->JogContinuous;
}

// Mirror of loadFromDevice: a setting added to one must be added to the other, or it is lost
// between saving and loading.
void ToolSettings::saveToDevice(DeviceToolValues *device) const
{
    if (!device)
        return;
    device->MoveJogDistance = m_jogDistance;
    device->MoveJogZDistance = m_jogZDistance;
    device->MoveJogSpeed = m_jogSpeed;
    device->MoveJogZSpeed = m_jogZSpeed;
    device->ToolPower = m_firePower;
    device->MoveJogFromOrigin = m_moveFromOrigin;
    device->JogContinuous = m_continuousJog;
}

template<typename T>
void ToolSettings::assign(T &member, T value, QObject *sender)
{
    // NaN compares unequal to itself and so always counts as a change.
    if (member == value)
        return;
    // Stored before the signal goes out, so a directly connected slot already reads the new value
    // through the getter.
    member = value;
    emit updated(sender);
}

// Several axes may change here, yet one signal covers them all. Axes that are invalid in the given
// position keep their present target.
void ToolSettings::setTargetPosition(const AxisPosition &position, QObject *sender)
{
    if (AxisPosition::assignChanged(m_targetPosition, position))
        emit updated(sender);
}

// Wraps x as a valid axis, so the other axes of the target are neither compared nor touched.
void ToolSettings::setTargetX(float x, QObject *sender)
{
    if (assignAxis(m_targetPosition.x, OptionalFloat{x, true}))
        emit updated(sender);
}

void ToolSettings::setTargetY(float y, QObject *sender)
{
    if (assignAxis(m_targetPosition.y, OptionalFloat{y, true}))
        emit updated(sender);
}

void ToolSettings::setJogDistance(float value, QObject *sender) { assign(m_jogDistance, value, sender); }
void ToolSettings::setJogZDistance(float value, QObject *sender) { assign(m_jogZDistance, value, sender); }
void ToolSettings::setJogSpeed(float value, QObject *sender) { assign(m_jogSpeed, value, sender); }
void ToolSettings::setJogZSpeed(float value, QObject *sender) { assign(m_jogZSpeed, value, sender); }
void ToolSettings::setContinuousJog(bool value, QObject *sender) { assign(m_continuousJog, value, sender); }
void ToolSettings::setFireEnabled(bool value, QObject *sender) { assign(m_fireEnabled, value, sender); }
void ToolSettings::setFirePower(float value, QObject *sender) { assign(m_firePower, value, sender); }
void ToolSettings::setCoolantRequested(bool value, QObject *sender) { assign(m_coolantRequested, value, sender); }
void ToolSettings::setVacuumRequested(bool value, QObject *sender) { assign(m_vacuumRequested, value, sender); }

// ToolState

ToolState::ToolState(QObject *parent) : QObject(parent) {}

AxisPosition ToolState::positionOf(int space) const
{
    // The lock spans the copy of the whole position, so its axes belong to one update and not to a
    // half-written one.
    QMutexLocker lock(&m_mutex);
    switch (space) {
    case PositionSpace::Machine: return m_machinePosition;
    case PositionSpace::Work: return m_workPosition;
    default: return AxisPosition(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

bool ToolState::isFiring() const
{
    QMutexLocker lock(&m_mutex);
    return m_firing;
}

float ToolState::firePower() const
{
    QMutexLocker lock(&m_mutex);
    return m_firePower;
}

bool ToolState::vacuumOn() const
{
    QMutexLocker lock(&m_mutex);
    return m_vacuumOn;
}

bool ToolState::coolantOn() const
{
    QMutexLocker lock(&m_mutex);
    return m_coolantOn;
}

bool ToolState::originChanged() const
{
    QMutexLocker lock(&m_mutex);
    return m_originChanged;
}

void ToolState::setPosition(const AxisPosition &position, QObject *sender)
{
    QMutexLocker lock(&m_mutex);
    // Both results are computed before they are tested. Putting the calls inside the || would skip
    // the work position whenever the machine position had changed.
    const bool machineChanged = AxisPosition::assignChanged(m_machinePosition, position);
    const bool workChanged = AxisPosition::assignChanged(m_workPosition, position);
    if (machineChanged || workChanged)
        emit updated(sender);
}

void ToolState::setPositionIn(const AxisPosition &position, int space, QObject *sender)
{
    // A relative position has no stored counterpart, so that space and unknown values are ignored.
    // Past this test, anything that is not Machine is Work.
    if (space != PositionSpace::Machine && space != PositionSpace::Work)
        return;
    QMutexLocker lock(&m_mutex);
    AxisPosition &target = space == PositionSpace::Machine ? m_machinePosition : m_workPosition;
    if (AxisPosition::assignChanged(target, position))
        emit updated(sender);
}

// The offset is what convertPosition adds to a work position to reach the machine position.
// Storing a new one moves neither stored position.
void ToolState::setWorkOffset(const AxisPosition &offset, QObject *sender)
{
    QMutexLocker lock(&m_mutex);
    if (AxisPosition::assignChanged(m_workOffset, offset))
        emit updated(sender);
}

// Callers pass a reference to one of this object's own flags. Binding it reads nothing, so both
// the comparison and the write happen under the lock.
void ToolState::setFlag(bool &member, bool value, QObject *sender)
{
    QMutexLocker lock(&m_mutex);
    if (member == value)
        return;
    member = value;
    emit updated(sender);
}

void ToolState::setFiring(bool value, QObject *sender) { setFlag(m_firing, value, sender); }
void ToolState::setVacuumOn(bool value, QObject *sender) { setFlag(m_vacuumOn, value, sender); }
void ToolState::setCoolantOn(bool value, QObject *sender) { setFlag(m_coolantOn, value, sender); }

void ToolState::setFirePower(float value, QObject *sender)
{
    QMutexLocker lock(&m_mutex);
    // A NaN power is unequal even to itself, so it is stored and announced on each call.
    if (m_firePower == value)
        return;
    m_firePower = value;
    emit updated(sender);
}

void ToolState::setOriginChanged(bool value)
{
    QMutexLocker lock(&m_mutex);
    m_originChanged = value;
}

// Converts through the stored position or offset, axis by axis; an axis unknown in either operand
// comes out invalid. On x, with the machine at 100 and a work offset of 30, Work 20 becomes
// Machine 50, and Machine 50 becomes Relative -50.
AxisPosition ToolState::convertPosition(const AxisPosition &in, int from, int to) const
{
    using namespace PositionSpace;
    // With nothing to convert, or an unknown target space, the input goes back unchanged and the
    // lock is not taken.
    if (from == to || (to != Relative && to != Machine && to != Work))
        return in;

    QMutexLocker lock(&m_mutex);
    switch (to) {
    case Relative:
        if (from == Machine)
            return AxisPosition::difference(in, m_machinePosition);
        if (from == Work)
            return AxisPosition::difference(in, m_workPosition);
        // An unknown source space is handed back unconverted, as in the other two branches.
        return in;
    case Machine:
        if (from == Relative)
            return AxisPosition::sum(in, m_machinePosition);
        if (from == Work)
            return AxisPosition::sum(in, m_workOffset);
        return in;
    default: // Work
        if (from == Relative)
            return AxisPosition::sum(in, m_workPosition);
        if (from == Machine)
            return AxisPosition::difference(in, m_workOffset);
        return in;
    }
}

// ToolModel

ToolModel::ToolModel(QObject *parent) : QObject(parent) {}

// The registered views are plain pointers that the model does not own, so nothing is deleted for
// them here.
ToolModel::~ToolModel() = default;

// The views form a set: registering one twice still gives it one refresh per round, and one
// unregisterView call removes it.
void ToolModel::registerView(ToolModelView *view)
{
    m_views.insert(view);
}

void ToolModel::unregisterView(ToolModelView *view)
{
    m_views.remove(view);
}

void ToolModel::notifyViews(QObject *sender)
{
    // A view may unregister (be destroyed) while others refresh; walk a copy.
    const QSet<ToolModelView *> views = m_views;
    for (ToolModelView *view : views) {
        // The copy may still hold a view that an earlier refresh removed, so membership is checked
        // before the pointer is used. A view registered during the walk waits for the next round.
        if (m_views.contains(view))
            view->toolModelUpdated(sender);
    }
}

// A second call would add a second pair of connections, and each change would then send its event
// twice.
void ToolModel::connectNotifications()
{
    // The model is the context object: emissions on protocol threads are queued to
    // the GUI thread, where the events may be sent.
    connect(&m_settings, &ToolSettings::updated, this, &ToolModel::_onSettingsChanged);
    connect(&m_state, &ToolState::updated, this, &ToolModel::_onStateChanged);
}

void ToolModel::_onSettingsChanged(QObject *sender)
{
    // A null sender ends here: the value was stored and the signal emitted, but no laser event
    // follows.
    if (!sender)
        return;
    sendLaserEventArg(LaserEventType::ToolModelUpdate, sender);
}

// Follows the same null rule as the settings. When the signal was queued, the state may have moved
// on before this runs, so a reader gets the newest values and not those of the change that
// triggered it.
void ToolModel::_onStateChanged(QObject *sender)
{
    if (!sender)
        return;
    sendLaserEventArg(LaserEventType::ToolStateChanged, sender);
}
