#pragma once
// The application preferences record: every choice that outlives a run, plus a few run-time
// values beside them. The main window owns the one global record (appGlobals.prefs); other
// instances are scratch records a file is read into before copyFrom. The record owns the
// devices of DeviceList. GUI thread only.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "document/DocumentPrefs.h"
#include "document/text/KFFont.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

class CutSetting;
class DeviceDefinition;
class DisplayUnits;
class FileOps;

// The program state a preferences file refills besides the record: the layer lists, the two
// default layer settings and the display units. global() is the running program's; a reader
// that must leave the program alone (the backups browser, tests) passes its own.
struct AppPrefsTarget
{
    QList<CutSetting *> *cutLayers = nullptr;
    QList<CutSetting *> *imageLayers = nullptr;
    CutSetting *defaultCutSetting = nullptr;
    CutSetting *defaultImageSetting = nullptr;
    DisplayUnits *displayUnits = nullptr;

    static AppPrefsTarget global();
};

class AppPrefs
{
public:
    // Every field at its default.
    AppPrefs();
    // Deletes the devices first.
    ~AppPrefs();
    AppPrefs(const AppPrefs &) = delete;
    AppPrefs &operator=(const AppPrefs &) = delete;

    // Copies the saved fields and the run-time values that follow them (AppPrefsField::kCopied);
    // the devices are replaced by copies of other's. The handle switches are taken only when
    // other stores them (SaveDragHandleStates). appGlobals.device is cleared when it pointed
    // at one of the replaced devices. Copied into the global record, the values reach
    // DocumentPrefs and the preferences count as loaded there.
    void copyFrom(const AppPrefs &other);

    // When this is the global record, hands the values the model reads through DocumentPrefs
    // to it (tolerances, switches, default font, mirror flags, project-section values, serial
    // exclusions, transfer sound, nest page). Writing such a field through its table entry,
    // and copyFrom, do so already; code that assigns one of those members directly calls it.
    void publishToDocument() const;

    // --- Per-device values: the current device's setting wins and is kept here; a setter
    // stores the value and writes it into the current device. ---
    int alignH();
    void setAlignH(int value);
    int alignV();
    void setAlignV(int value);
    int cutOrigin();
    void setCutOrigin(int value);
    int gridShade();
    void setGridShade(int value);
    float gridSpacing();
    void setGridSpacing(float value);
    float gridSnap();
    void setGridSnap(float value);
    bool gridSnapEnabled();
    void setGridSnapEnabled(bool on);
    float objSnapDistance();
    void setObjSnapDistance(float value);
    bool objSnapEnabled();
    void setObjSnapEnabled(bool on);
    float clickSelTolerance();
    void setClickSelTolerance(float value);
    float supportHeight();
    void setSupportHeight(float value);
    // The current device's "Units"; a device without one is given units().
    int deviceUnits();
    void setDeviceUnits(int kind);

    // The display unit kind ("units", DisplayUnits kinds 0-5).
    int units() const;
    void setUnits(int kind);

    // --- Geometry of the view and the job origin ---

    // The job-origin point of `r` for the current alignment (AlignH 0/1/2: left, centre,
    // right; AlignV 0/1/2: top, centre, bottom; y + height is the top edge); a mirrored view
    // swaps the edges. Other alignment values act as the centre.
    Point2 jobOriginPoint(const Rect2 &r);
    // p with x negated when the view is mirrored in X and y negated when mirrored in Y.
    Point2 flipForView(Point2 p) const;
    // Swaps 0 and 2 of each alignment whose axis the view mirrors.
    void mirrorAlignment(int &alignH, int &alignV) const;
    // Rounds p to the grid-snap distance (halves away from zero) when grid snapping is on and
    // the distance is not 0.
    void snapToGrid(Point2 &p);

    // --- The preferences file ("prefs.ini" and the files of the same form) ---

    // The saved fields, the layer lists and default settings of `target`, and the devices.
    QJsonObject toJson(const AppPrefsTarget &target = AppPrefsTarget::global()) const;
    // Reads leniently: a key missing or of another JSON type leaves its field, with the
    // exceptions the format keeps (units, handle switches, layers, libraries, devices...).
    // Refills the layers and default settings of `target` and sets its display units.
    // Always true.
    bool fromJson(const QJsonObject &object, const AppPrefsTarget &target = AppPrefsTarget::global());
    static constexpr int kReadOpenAttempts = 10;
    static constexpr int kReadRetryMs = 500;
    // 0 read, 1 no file, 2 not readable after the attempts (waiting retryMs after each) or
    // not JSON; on 1 and 2 neither the record nor `target` changes.
    int readFile(const QString &path, int retryMs = kReadRetryMs,
                 const AppPrefsTarget &target = AppPrefsTarget::global());
    // Writes through path + ".new" and keeps the previous file as path + ".old", creating the
    // folder when missing. False, with the previous files intact, when any step fails.
    bool writeFile(const QString &path, const AppPrefsTarget &target = AppPrefsTarget::global()) const;
    bool writeFile(const QString &path, FileOps &files,
                   const AppPrefsTarget &target = AppPrefsTarget::global()) const;

    // The name of the theme in effect: the one chosen in this run, else the applied current
    // theme's, else SystemThemeName.
    QString themeDisplayName() const;
    // Rebuilds ThemeNames and ThemePaths: SystemThemeName ("SYSTEM") first, then the built-in
    // and the user's theme files, each group by file name regardless of case; a file whose
    // "Name" is listed already is left out. Returns a copy of ThemeNames.
    QStringList themeList();
    // Records the choice of a theme by display name, for the next start: ThemeName, ThemePath
    // and "theme.ini" (deleted for the system theme). A name not in the list changes only
    // ThemeChosen.
    void setTheme(const QString &name);

    // --- Font lists; each change tells every font list to rebuild (fontDatabaseChanged).
    // Entries are equal when their names match exactly and their SHX bits agree. ---
    void addFavoriteFont(const KFFont &font);
    void removeFavoriteFont(const KFFont &font);
    void hideFont(const KFFont &font);
    void unhideFont(const KFFont &font);
    void addRecentFont(const KFFont &font);
    // Whether FontsHidden holds the font: same name regardless of case and the same SHX bit.
    // Relies on the list's order by lower-case name, which hideFont keeps.
    bool isFontHidden(const KFFont &font) const;

    // Puts `path` first in RecentFiles (at most kMaxRecentFiles), dropping an older entry of
    // the same path, and registers it with the desktop's recent documents.
    void addRecentFile(const QString &path);
    // Entry `index` of RecentFiles into `path`; false and `path` untouched when out of range.
    bool recentFile(int index, QString &path) const;

    static constexpr int kMaxRecentFiles = 24;
    static constexpr int kMaxRecentFonts = 3;

    // --- The device list ---

    // A 10-character [A-Za-z0-9] GUID that no device of DeviceList has.
    QString newDeviceGuid() const;
    // New devices read from a JSON array, outdated device names renamed; owned by the caller.
    QList<DeviceDefinition *> parseDeviceList(const QJsonValue &value) const;
    static QJsonArray devicesToJson(const QList<DeviceDefinition *> &devices);
    // Deletes every device and empties the list; clears appGlobals.device when it was one.
    void clearDevices();
    // Appends the devices of the object's "DeviceList", renamed "Name (n)" and given new GUIDs
    // where they collide with devices already here; the last one appended, or null.
    DeviceDefinition *importDevices(const QJsonObject &object);
    // importDevices of a device profile file; null for an empty, unreadable or malformed one.
    // why, when given, receives the reason a file gave no device.
    DeviceDefinition *loadDeviceFile(const QString &path, QString *why = nullptr);
    // Deletes the devices whose Name is no registered protocol, keeping DefaultDevice on the
    // same device (0 when the default itself goes).
    void removeUnknownDevices();

    bool SimpleMode = false;
    bool ShowDockWindowHelp = true;
    bool ViewMirrorX = false;
    bool ViewMirrorY = false;
    int32_t AnchorH = 1;
    int32_t AnchorV = 1;
    bool LockAspect = true;
    float DisplayTolerance = 1.0f;
    float DragSelThreshold = 2.0f;
    bool Antialiasing = true;
    bool FilledView = false;
    bool ReduceMotion = false;
    bool ShowFullSpanCursor = false;
    bool DarkBackground = false;
    bool ShowPaletteLabels = true;
    bool InvertMouseZoom = false;
    bool UseGestures = false;
    bool ShowRotaryOnMain = false;
    bool ShowCylinderCorrectionOnMain = false;
    bool GroupImportedShapes = false;
    bool SelectImportedShapes = true;
    bool CenterImportedShapes = false;
    bool ImportHiddenAILayers = false;
    bool DiscardOutOfBoundsShapes = true;
    bool LoadDefaultCutLayers = true;
    bool RevertToSelectModeAfterShape = false;
    bool UseSystemClipboard = true;
    bool BypassSystemDialogs = false;
    bool UseExternalFileDialog = false;
    bool LooseColorMatch = true;
    bool MatchToolLayerColors = false;
    int32_t NodeCursorSize = 0;
    int32_t ToolButtonSize = 2;
    int32_t ToolButtonSizeHDPI = 0;
    int32_t ToolButtonSizeMin = -5;
    int32_t ToolButtonSizeMax = 5;
    float DisplayFontHeight = 7.0f;
    float DisplayFontOffsetHDPI = 0.0f;
    int32_t DisplayFontOffsetMin = -4;
    int32_t DisplayFontOffsetMax = 4;
    bool HiDpiMode = false;
    bool UseDefaultCameraCapture = false;
    bool UseHighestCameraRes = true;
    bool ColorCameraView = true;
    bool CameraRotate90 = false;
    float CameraPreviewFps = 2.5f;
    float CameraModeFps = 1.0f;
    bool ShowScaleHandles = true;
    bool ShowMoveHandles = true;
    bool ShowRotateHandles = true;
    bool ShowShearHandles = true;
    bool SaveDragHandleStates = false;
    bool DockMoveAsGroup = true;
    bool DockLockInner = true;
    float DockPadding = 0.0f;
    int32_t DXFUnits = 0;
    bool DXFAutoDetectUnits = true;
    float DXFAutoClose = 0.01f;
    bool DXFExportArcs = true;
    bool DxfIgnoreText = false;
    bool Svg96dpi = true;
    bool SvgAutoDpi = true;
    bool Hpgl_1000 = false;
    QString DefaultFontName = QStringLiteral("Arial");
    float DefaultFontHeight = 25.0f;
    float OutputTolerance = 0.05f;
    bool SimpleProjectSetting = true;
    int32_t OffsetDirection = 0;
    int32_t OffsetCorners = 0;
    float OffsetDistance = 5.0f;
    bool OffsetOuterOnly = false;
    bool OffsetSelectOutput = false;
    bool OffsetDeleteOriginals = false;
    bool OffsetOptimizeOutput = false;
    bool PreviewShowTraversals = true;
    bool PreviewShadeByPower = false;
    bool PreviewInverted = false;
    float PreviewRapidRate = 200.0f;
    int32_t PreviewPlaySpeed = 0;
    int32_t Frame_Mode = 1;
    bool Frame_Individually = true;
    bool Frame_OutsideOnly = true;
    bool Frame_ImageBounds = false;
    bool Frame_ToolsOnly = false;
    float GridArray_XSpace = 5.0f;
    float GridArray_YSpace = 5.0f;
    bool GridArray_XReverse = false;
    bool GridArray_YReverse = false;
    bool GridArray_BetweenCentersX = false;
    bool GridArray_BetweenCentersY = false;
    bool GridArray_CreateVirtual = false;
    bool GridArray_XShiftByHalf = false;
    bool GridArray_YShiftByHalf = false;
    bool GridArray_RandomOrientation = false;
    int32_t GridArray_RandomSeed = 0;
    bool GridArray_SelectResults = true;
    bool GridArray_GroupResults = true;
    float RadialArral_Start = 0.0f;
    float RadialArral_End = 360.0f;
    int32_t RadialArray_NumCopies = 8;
    bool RadialArray_RotateCopies = true;
    bool RadialArray_UseLastAsCenter = true;
    bool RadialArray_SelectResults = true;
    bool RadialArray_GroupResults = false;
    int32_t Optimize_ByLayer = 0;
    int32_t Optimize_ByGroup = -1;
    int32_t Optimize_ByPriority = 1;
    int32_t Optimize_WhichDirection = 0;
    bool Optimize_OptimizeCuts = true;
    bool ShowLaserPosition = false;
    bool Optimize_InnerToOuter = true;
    bool Optimize_CutPriority = true;
    bool Optimize_ByDirection = false;
    bool Optimize_ReduceTravel = true;
    bool Optimize_HideBacklash = false;
    bool Optimize_ReduceDirChanges = false;
    bool Optimize_OptimalEntryPoint = false;
    bool Optimize_ChooseCorners = false;
    bool Optimize_AllowReverse = true;
    bool Optimize_RemoveOverlaps = false;
    bool Optimize_CutSelected = false;
    bool Optimize_UseSelectedOrigin = false;
    float Optimize_OverlapDist = 0.025f;
    bool SaveSelectionPrefsToProject = false;
    bool SaveJobOriginPrefsToProject = false;
    float ControlMoveIncrement = 1.0f;
    float NormalMoveIncrement = 5.0f;
    float ShiftMoveIncrement = 20.0f;
    bool DeleteAfterTrace = false;
    bool PlayFailedTransferSound = true;
    int32_t LastUpdateCheck = 0;
    int32_t AutoSaveSeconds = 120;
    bool AutoCheckForUpdates = true;
    bool SaveJobLog = false;
    bool IgnoreStartIfMonitorOff = false;
    // The command port's START may start a job; off, any local program could fire the laser.
    bool AllowRemoteStart = false;
    bool NoStartKeyboardFocus = true;
    bool EnableRTL = false;
    bool AlwaysTextDlg = false;
    bool ShowAlarm2Helper = true;
    bool ShowConnectionLostHelper = true;
    QString LastProjectPath;
    QString LastImportPath;
    QString LastLibraryPath;
    QString LastArtLibraryPath;
    QString LastCSVPath;
    QString LastExportPath;
    QString LastExportType;
    QString LastMachineSettingsPath;
    QStringList MaterialLibraries;
    QStringList RecentFiles;
    QStringList ArtLibraries;
    QStringList SerialPortExcludes;
    QList<DeviceDefinition *> DeviceList; // owned; appGlobals.device is one of them or null
    int32_t DefaultDevice = -1;
    QByteArray WindowState;
    float WindowPosX = -1.0f;
    float WindowPosY = -1.0f;
    float WindowSizeX = -1.0f;
    float WindowSizeY = -1.0f;
    bool WindowIsMaximized = false;
    float PreviewPosX = -1.0f;
    float PreviewPosY = -1.0f;
    float PreviewSizeX = -1.0f;
    float PreviewSizeY = -1.0f;
    float AdjustImgPosX = -1.0f;
    float AdjustImgPosY = -1.0f;
    float AdjustImgSizeX = -1.0f;
    float AdjustImgSizeY = -1.0f;
    float BoolHelpPosX = -1.0f;
    float BoolHelpPosY = -1.0f;
    float MeasurePosX = -1.0f;
    float MeasurePosY = -1.0f;
    float MachineSettingsPosX = -1.0f;
    float MachineSettingsPosY = -1.0f;
    float MachineSettingsSizeX = -1.0f;
    float MachineSettingsSizeY = -1.0f;
    QString Language;
    QString SHXPath;
    QList<KFFont> FontFavorites;
    QList<KFFont> FontRecents;
    QList<KFFont> FontsHidden;
    bool Fonts_ShowTTF = true;
    bool Fonts_ShowSHX = true;
    bool ShowHiddenFonts = false;
    QString ThemePath = QStringLiteral("SYSTEM");
    QString ThemeName; // starts as SystemThemeName
    QStringList ThemeNames;
    QMap<QString, QString> ThemePaths;
    QString CalibrateAxisName = QStringLiteral("X");
    QMap<QString, double> CalibrateAxisValues;
    int32_t ProjectSaveVersion = 1;
    bool ProjectReadFlag = true;
    bool ShowCenterCross = false;
    bool ShowWin32Warning = true;
    bool ShowLinuxEOLWarning = true;
    bool ShowLockedShapesWarning = true;
    int32_t LastBarCode_EvalType = 0;
    int32_t LastBarCode_VarOffset = 0;
    int32_t LastBarCode_CodeType = 58;
    bool LastBarCode_ShowText = true;
    int32_t LastBarCode_Opt1 = -1;
    int32_t LastBarCode_Opt2 = 0;
    int32_t LastBarCode_Opt3 = 0;
    bool LastBarCode_ProcessControlChars = false;
    int32_t LastBarCode_InputMode = 0;
    QString LastAcceptedEULA;
    QString CompatWarningHash;
    // CutOrigin, AlignH and AlignV have their one home in DocumentPrefs, which the model
    // reads; cutOrigin(), alignH() and alignV() below reach them there.
    float SupportHeight = 10.0f;
    int32_t DeviceUnits = 0;
    // "units" is behind units() and setUnits().
    int32_t GridShade = 224;
    float GridSpacing = 10.0f;
    float GridSnap = 1.0f;
    float ObjSnap = 10.0f;
    bool GridSnapEnabled = true;
    bool ObjSnapEnabled = true;
    float ClickSelTolerance = 3.0f;
    QString SystemThemeName; // the translated "System Theme"
    bool ThemeChosen = false;
    // The outside nesting page the nest command opens.
    QString NestPageUrl = QString::fromLatin1(DocumentPrefs::kDefaultNestPageUrl);
    // The camera built into WeCreat machines: the machine's own IPv4 address (its photos come
    // from there) and the address its network gives this computer (holding it shows the camera).
    // The camera stays off until both are set.
    QString FixedCameraMachineAddress;
    QString FixedCameraLocalAddress;
    // The Kerfora Bridge's own access-point page, which the bridge discovery wizard shows and opens.
    QString BridgeSetupUrl = QStringLiteral("http://192.168.4.1");

private:
    int32_t unitsValue = 0;
};
