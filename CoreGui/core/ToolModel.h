#pragma once
// The machine-tool model: what the operator chose for moving and firing the laser
// (ToolSettings, GUI thread only) and what the machine last reported (ToolState, written
// by protocol threads under its recursive mutex). Both signal updated(sender) only when
// a value really changed. The one ToolModel lives in AppGlobals.

#include <QObject>
#include <QRecursiveMutex>
#include <QSet>

class ToolModelView;

struct OptionalFloat
{
    float value = 0.0f;
    bool valid = false;
};

// A position on up to four axes, in millimetres; an invalid axis is unknown or not given.
struct AxisPosition
{
    AxisPosition() = default;
    AxisPosition(float px, float py);
    AxisPosition(float px, float py, float pz);
    AxisPosition(float px, float py, float pz, float pu);

    // Per axis a - b (a + b); an axis is valid only when valid in both operands.
    static AxisPosition difference(const AxisPosition &a, const AxisPosition &b);
    static AxisPosition sum(const AxisPosition &a, const AxisPosition &b);
    // Copies every axis valid in `source` that is invalid or different (NaN always
    // differs) in `target`; returns whether any axis changed.
    static bool assignChanged(AxisPosition &target, const AxisPosition &source);
    void clear();

    OptionalFloat x;
    OptionalFloat y;
    OptionalFloat z;
    OptionalFloat u;
};

// Coordinate spaces of a position; plain ints so they pass through protocol code as is.
namespace PositionSpace {
enum : int {
    Relative = 0, // relative to the current position
    Machine = 1,
    Work = 2,
};
} // namespace PositionSpace

struct DeviceToolValues;

class ToolSettings : public QObject
{
    Q_OBJECT
public:
    explicit ToolSettings(QObject *parent = nullptr);

    AxisPosition targetPosition() const { return m_targetPosition; }
    void setTargetPosition(const AxisPosition &position, QObject *sender);
    void setTargetX(float x, QObject *sender);
    void setTargetY(float y, QObject *sender);

    float jogDistance() const { return m_jogDistance; }
    void setJogDistance(float value, QObject *sender);
    float jogZDistance() const { return m_jogZDistance; }
    void setJogZDistance(float value, QObject *sender);
    float jogSpeed() const { return m_jogSpeed; }
    void setJogSpeed(float value, QObject *sender);
    float jogZSpeed() const { return m_jogZSpeed; }
    void setJogZSpeed(float value, QObject *sender);
    bool continuousJog() const { return m_continuousJog; }
    void setContinuousJog(bool value, QObject *sender);
    bool moveFromOrigin() const { return m_moveFromOrigin; }
    bool fireEnabled() const { return m_fireEnabled; }
    void setFireEnabled(bool value, QObject *sender);
    float firePower() const { return m_firePower; }
    void setFirePower(float value, QObject *sender);
    bool coolantRequested() const { return m_coolantRequested; }
    void setCoolantRequested(bool value, QObject *sender);
    bool vacuumRequested() const { return m_vacuumRequested; }
    void setVacuumRequested(bool value, QObject *sender);

    // Copies the device's jog, tool-power and origin settings in without emitting; a
    // DeviceDefinition is passed as is.
    void loadFromDevice(const DeviceToolValues *device);
    void saveToDevice(DeviceToolValues *device) const;

signals:
    void updated(QObject *sender);

private:
    template<typename T>
    void assign(T &member, T value, QObject *sender);

    AxisPosition m_targetPosition{0.0f, 0.0f, 0.0f, 0.0f};
    float m_jogDistance = 0.0f;
    float m_jogZDistance = 0.0f;
    float m_jogSpeed = 0.0f;
    float m_jogZSpeed = 0.0f;
    bool m_continuousJog = false;
    bool m_moveFromOrigin = true;
    bool m_fireEnabled = false;
    float m_firePower = 0.0f;
    bool m_coolantRequested = false;
    bool m_vacuumRequested = false;
};

class ToolState : public QObject
{
    Q_OBJECT
public:
    explicit ToolState(QObject *parent = nullptr);

    // Machine or Work gives that position; any other space four valid zero axes.
    AxisPosition positionOf(int space) const;
    bool isFiring() const;
    float firePower() const; // percent, while firing
    bool vacuumOn() const;
    bool coolantOn() const;
    // A work zero was set from here since the flag was last cleared.
    bool originChanged() const;

    // For controllers that report one position: updates machine and work position,
    // emitting once.
    void setPosition(const AxisPosition &position, QObject *sender);
    void setPositionIn(const AxisPosition &position, int space, QObject *sender);
    void setWorkOffset(const AxisPosition &offset, QObject *sender);
    void setFiring(bool value, QObject *sender);
    void setFirePower(float value, QObject *sender);
    void setVacuumOn(bool value, QObject *sender);
    void setCoolantOn(bool value, QObject *sender);
    // Only stored: nothing watches this flag live, so it emits no signal.
    void setOriginChanged(bool value);

    AxisPosition convertPosition(const AxisPosition &in, int from, int to) const;

signals:
    // Emitted while the mutex is held, so a directly connected slot may read the state.
    void updated(QObject *sender);

private:
    void setFlag(bool &member, bool value, QObject *sender);

    mutable QRecursiveMutex m_mutex;
    AxisPosition m_machinePosition{0.0f, 0.0f, 0.0f, 0.0f};
    AxisPosition m_workPosition{0.0f, 0.0f, 0.0f, 0.0f};
    AxisPosition m_workOffset{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_firing = false;
    float m_firePower = 0.0f;
    bool m_vacuumOn = false;
    bool m_coolantOn = false;
    bool m_originChanged = false;
};

class ToolModel : public QObject
{
    Q_OBJECT
public:
    explicit ToolModel(QObject *parent = nullptr);
    ~ToolModel() override;

    ToolSettings *settings() { return &m_settings; }
    ToolState *state() { return &m_state; }

    void registerView(ToolModelView *view);
    void unregisterView(ToolModelView *view);
    // Every registered view refreshes unless it is the sender.
    void notifyViews(QObject *sender);

    // Turns settings and state changes into LaserEvents 1039 and 1040 on the GUI
    // thread; called once by main after the application object exists.
    void connectNotifications();

private slots:
    void _onSettingsChanged(QObject *sender);
    void _onStateChanged(QObject *sender);

private:
    ToolState m_state;
    ToolSettings m_settings;
    QSet<ToolModelView *> m_views;
};
