#pragma once
// Application notifications: custom Qt events numbered 1001 to 1040, all delivered to
// one receiver (the main window). GUI-thread code sends them synchronously; any other
// thread posts them.

#include <QEvent>

class QObject;

enum class LaserEventType : int {
    ViewChanged = 1001,
    WorkspaceChanged = 1002,
    SettingsChanged = 1003,
    KeyModifiersChanged = 1005,
    SelectionGeometryChanged = 1006,
    UndoStackChanged = 1007,
    UndoApplied = 1008,
    DocumentLoaded = 1009,
    ShapesChanged = 1010,
    MaterialHeightChanged = 1011,
    GeometryChanged = 1012,
    SelectionChanged = 1013,
    ShapePropertiesChanged = 1014,
    CutListChanged = 1015,
    CutSelectionChanged = 1016,
    ShowCutSetting = 1017,
    LibraryNotify = 1018,
    DevicesChanged = 1019,
    FocusView = 1020,
    TabsChanged = 1023,
    RevertToSelection = 1024,
    JobCompleted = 1025,
    SavePreferences = 1026,
    ToolTimerRestart = 1027,
    WorkspaceSizeChanged = 1029,
    WorkAreaChanged = 1030,
    PreferencesReloaded = 1031,
    TransferFailed = 1032,
    FeederChanged = 1033,
    CameraSettingsChanged = 1034,
    CameraPrefsChanged = 1035,
    SelectLayerShapes = 1036,
    ReselectDevice = 1037,
    ToolModelUpdate = 1039,
    ToolStateChanged = 1040,
};

class LaserEvent : public QEvent
{
public:
    explicit LaserEvent(int type);
    explicit LaserEvent(LaserEventType type) : LaserEvent(static_cast<int>(type)) {}
    ~LaserEvent() override;
};

// Carries one pointer it does not own: a CutSetting* for 1017, the sending QObject*
// for 1039 and 1040.
class LaserEvent_Arg : public LaserEvent
{
public:
    LaserEvent_Arg(int type, void *argument);
    LaserEvent_Arg(LaserEventType type, void *argument)
        : LaserEvent_Arg(static_cast<int>(type), argument) {}

    void *arg = nullptr;
};

// The receiver of every LaserEvent. The main window stores itself at the start of its
// constructor; main clears it after the event loop returns. Clearing waits for a post
// that is under way, so once it returns no thread hands an event to the old receiver.
void setLaserEventReceiver(QObject *receiver);
QObject *laserEventReceiver();

// Synchronous delivery, GUI thread only; false when there is no receiver or the
// receiver did not accept the event.
bool sendLaserEvent(int type);
bool sendLaserEventArg(int type, void *arg);
inline bool sendLaserEvent(LaserEventType type) { return sendLaserEvent(static_cast<int>(type)); }
inline bool sendLaserEventArg(LaserEventType type, void *arg)
{
    return sendLaserEventArg(static_cast<int>(type), arg);
}

// Posts a new event to the receiver from any thread; without a receiver it is discarded.
void postLaserEvent(int type);
inline void postLaserEvent(LaserEventType type) { postLaserEvent(static_cast<int>(type)); }

// Sends `event` to the receiver; while file logging is on, logs "EV: <type> took <n> uS".
bool dispatchLaserEvent(QEvent *event);

// Nanoseconds to whole microseconds, rounded half up, as the dispatch log line shows them.
constexpr long long dispatchMicroseconds(long long nanoseconds) { return (nanoseconds + 500) / 1000; }
