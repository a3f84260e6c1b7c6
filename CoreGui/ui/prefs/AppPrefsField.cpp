/*
 * Builds the table that lets the preferences record be read and written field by field, by name
 * and as JSON. Macros turn a member of AppPrefs into a row by instantiating a reader and a writer
 * for it, and these choose the toJson or fromJson overload by the member's type. Published rows
 * also pass the record on to the document after a write. The job origin, the units and the device
 * list go through functions of their own instead of a member pointer. The table is constant once
 * built, and the two functions at the end hand it out or search it.
 */
#include "ui/prefs/AppPrefsField.h"

#include "document/DocumentPrefs.h"
#include "document/JsonValues.h"
#include "ui/prefs/AppPrefs.h"

#include <QJsonArray>
#include <QJsonObject>

#include <type_traits>

namespace {

// Short names that keep the rows below readable; the shared and published bits are added by the
// macros instead.
constexpr unsigned kSaved = AppPrefsField::kSaved;
constexpr unsigned kCopied = AppPrefsField::kCopied;
constexpr unsigned kRunTime = AppPrefsField::kRunTime;

// --- Stored values to JSON and back; a value of the wrong kind is refused. ---

QJsonValue toJson(bool v) { return v; }
// JSON numbers are doubles, which hold every 32-bit integer exactly.
QJsonValue toJson(int32_t v) { return v; }
QJsonValue toJson(float v) { return double(v); }
QJsonValue toJson(const QString &v) { return v; }
QJsonValue toJson(const QStringList &v) { return QJsonArray::fromStringList(v); }
// Raw bytes cannot go into a JSON string, so they are stored as Base64. That is plain ASCII, which
// makes the Latin-1 conversion lossless in both directions.
QJsonValue toJson(const QByteArray &v) { return QString::fromLatin1(v.toBase64()); }

QJsonValue toJson(const QList<KFFont> &v)
{
    QJsonArray out;
    // The flags go out as a double because that holds every unsigned 32-bit value exactly,
    // including those above 2147483647 that an int could not.
    for (const KFFont &f : v)
        out.append(QJsonObject{{QStringLiteral("flags"), double(f.flags)},
                               {QStringLiteral("name"), f.name}});
    return out;
}

QJsonValue toJson(const QMap<QString, QString> &v)
{
    QJsonObject out;
    for (auto it = v.begin(); it != v.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

QJsonValue toJson(const QMap<QString, double> &v)
{
    QJsonObject out;
    for (auto it = v.begin(); it != v.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// The fromJson overloads check the JSON kind first and leave `v` alone when it does not fit, so
// the default or earlier value survives. Nothing is converted between kinds: the number 1 does not
// become true here.
void fromJson(const QJsonValue &j, bool &v)
{
    if (j.isBool())
        v = j.toBool();
}

void fromJson(const QJsonValue &j, int32_t &v)
{
    // Qt reports whole numbers as doubles too, so this test accepts 5 as well as 5.5; jsonToInt32
    // decides what becomes of the latter.
    if (j.isDouble())
        v = jsonToInt32(j.toDouble());
}

void fromJson(const QJsonValue &j, float &v)
{
    if (j.isDouble())
        v = jsonToFloat(j.toDouble());
}

void fromJson(const QJsonValue &j, QString &v)
{
    if (j.isString())
        v = j.toString();
}

// Only the outer value is checked for its kind. An element that is not a string becomes an empty
// one, so positions are kept: ["a", 5, "b"] gives "a", "", "b". An empty array empties the list.
void fromJson(const QJsonValue &j, QStringList &v)
{
    if (!j.isArray())
        return;
    // The new list is built aside and then assigned, so it replaces the old entries instead of
    // adding to them.
    QStringList out;
    for (const QJsonValue &e : j.toArray())
        out.append(e.toString());
    v = out;
}

void fromJson(const QJsonValue &j, QByteArray &v)
{
    // Qt's default decoding skips characters outside the Base64 alphabet, so a string value always
    // replaces the bytes, and an empty string empties them.
    if (j.isString())
        v = QByteArray::fromBase64(j.toString().toLatin1());
}

void fromJson(const QJsonValue &j, QList<KFFont> &v)
{
    if (!j.isArray())
        return;
    QList<KFFont> out;
    for (const QJsonValue &e : j.toArray()) {
        // An element that is not an object reads as an empty one and still adds a font, with flags
        // 0 and no name.
        const QJsonObject o = e.toObject();
        KFFont f;
        // Missing or fractional flags read as 0. The cast keeps the low 32 bits, so -1 becomes
        // 4294967295.
        f.flags = quint32(o.value(QStringLiteral("flags")).toInteger());
        f.name = o.value(QStringLiteral("name")).toString();
        out.append(f);
    }
    v = out;
}

// Replaces the whole map, so keys absent from the JSON object are gone afterwards. A key whose
// value is not a string stays, with empty text.
void fromJson(const QJsonValue &j, QMap<QString, QString> &v)
{
    if (!j.isObject())
        return;
    QMap<QString, QString> out;
    const QJsonObject o = j.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), it.value().toString());
    v = out;
}

void fromJson(const QJsonValue &j, QMap<QString, double> &v)
{
    if (!j.isObject())
        return;
    QMap<QString, double> out;
    const QJsonObject o = j.toObject();
    // An entry that is not a number is kept with the value 0.
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), it.value().toDouble());
    v = out;
}

// Derives a row's kind from the member's own type at compile time, so the two cannot drift apart.
// A new field type needs a branch here, a value in AppPrefsField::Kind and a toJson and fromJson
// pair.
template <typename T>
constexpr AppPrefsField::Kind kindOf()
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>)
        return AppPrefsField::Bool;
    else if constexpr (std::is_same_v<U, int32_t>)
        return AppPrefsField::Int;
    else if constexpr (std::is_same_v<U, float>)
        return AppPrefsField::Float;
    else if constexpr (std::is_same_v<U, QString>)
        return AppPrefsField::Text;
    else if constexpr (std::is_same_v<U, QStringList>)
        return AppPrefsField::TextList;
    else if constexpr (std::is_same_v<U, QByteArray>)
        return AppPrefsField::Bytes;
    else if constexpr (std::is_same_v<U, QList<KFFont>>)
        return AppPrefsField::FontList;
    else if constexpr (std::is_same_v<U, QMap<QString, QString>>)
        return AppPrefsField::TextMap;
    else {
        // The last branch takes whatever is left, so this check stops the build for an unlisted
        // type instead of labelling it a map of doubles.
        static_assert(std::is_same_v<U, QMap<QString, double>>);
        return AppPrefsField::DoubleMap;
    }
}

// The member is a template argument, not a parameter, so each field gets its own plain function
// whose address fits AppPrefsField::read.
template <auto Member>
QJsonValue readMember(const AppPrefs &prefs)
{
    return toJson(prefs.*Member);
}

template <auto Member>
void writeMember(AppPrefs &prefs, const QJsonValue &value)
{
    fromJson(value, prefs.*Member);
}

// Stores first and publishes second, so the document sees the new value. Publishing also happens
// when the value was refused and nothing changed.
template <auto Member>
void writePublished(AppPrefs &prefs, const QJsonValue &value)
{
    fromJson(value, prefs.*Member);
    prefs.publishToDocument();
}

// The job origin is kept by DocumentPrefs alone, whichever record asks.
template <int32_t (*Get)(), void (*Set)(int32_t)>
QJsonValue readDocument(const AppPrefs &)
{
    return Get();
}

template <int32_t (*Get)(), void (*Set)(int32_t)>
void writeDocument(AppPrefs &, const QJsonValue &value)
{
    // Starting from the current value gives fromJson something to leave in place. The setter runs
    // only for a number, so a value of another kind has no effect on the document at all.
    int32_t v = Get();
    fromJson(value, v);
    if (value.isDouble())
        Set(v);
}

QJsonValue readUnits(const AppPrefs &prefs)
{
    return prefs.units();
}

// Goes through setUnits instead of writing a member. Unlike writeDocument it calls the setter in
// every case: a value that is not a number sets the present units again.
void writeUnits(AppPrefs &prefs, const QJsonValue &value)
{
    int32_t v = prefs.units();
    fromJson(value, v);
    prefs.setUnits(v);
}

// The device list can be read through the table but has no writer. Its row holds a null `write`,
// so code walking the table must test that pointer before calling it.
QJsonValue readDevices(const AppPrefs &prefs)
{
    return AppPrefs::devicesToJson(prefs.DeviceList);
}

// One token supplies both the text of the name and the member pointer, so they always agree. It
// also means that renaming a member renames its key, and values stored under the old key are no
// longer found.
#define KF_FIELD(name, flags)                                                                  \
    {#name, kindOf<decltype(AppPrefs::name)>(), flags, nullptr, &readMember<&AppPrefs::name>,   \
     &writeMember<&AppPrefs::name>}
// The published bit is added to whatever flags the row gives: kSaved becomes 1 | 8 = 9 and kCopied
// becomes 2 | 8 = 10. A run-time row ends up as 8 alone, which is published but neither saved nor
// copied.
#define KF_PUBLISHED_FIELD(name, flags)                                                        \
    {#name, kindOf<decltype(AppPrefs::name)>(), (flags) | AppPrefsField::kPublished, nullptr,   \
     &readMember<&AppPrefs::name>, &writePublished<&AppPrefs::name>}
// The key is given separately because the device's name for a setting can differ from the field's,
// as with DeviceUnits and "Units".
#define KF_DEVICE_FIELD(name, flags, key)                                                      \
    {#name, kindOf<decltype(AppPrefs::name)>(), flags, key, &readMember<&AppPrefs::name>,       \
     &writeMember<&AppPrefs::name>}
// The flags come to 1 | 4 = 5, for which both saved() and copied() are true, so the shared bit is
// the only thing that tells such a row from an ordinary saved one. The getter and setter are
// template arguments, and the device key equals the field name.
#define KF_DOCUMENT_FIELD(name, get, set)                                                      \
    {#name, AppPrefsField::Int, kSaved | AppPrefsField::kShared, #name,                        \
     &readDocument<&DocumentPrefs::get, &DocumentPrefs::set>,                                  \
     &writeDocument<&DocumentPrefs::get, &DocumentPrefs::set>}

// Rows are filled by position, so their values must follow the member order of AppPrefsField. The
// list is built during program start-up; static initialisers in other source files must not use
// it, since they may run first. Names must stay unique, because a search stops at the first match.
const QList<AppPrefsField> kFields = {
    KF_PUBLISHED_FIELD(SimpleMode, kSaved),
    KF_FIELD(ShowDockWindowHelp, kSaved),
    KF_PUBLISHED_FIELD(ViewMirrorX, kCopied),
    KF_PUBLISHED_FIELD(ViewMirrorY, kCopied),
    KF_FIELD(AnchorH, kSaved),
    KF_FIELD(AnchorV, kSaved),
    KF_FIELD(LockAspect, kSaved),
    KF_PUBLISHED_FIELD(DisplayTolerance, kSaved),
    KF_FIELD(DragSelThreshold, kSaved),
    KF_FIELD(Antialiasing, kSaved),
    KF_FIELD(FilledView, kSaved),
    KF_FIELD(ReduceMotion, kSaved),
    KF_FIELD(ShowFullSpanCursor, kSaved),
    KF_FIELD(DarkBackground, kSaved),
    KF_FIELD(ShowPaletteLabels, kSaved),
    KF_FIELD(InvertMouseZoom, kSaved),
    KF_FIELD(UseGestures, kSaved),
    KF_FIELD(ShowRotaryOnMain, kSaved),
    KF_FIELD(ShowCylinderCorrectionOnMain, kSaved),
    KF_FIELD(GroupImportedShapes, kSaved),
    KF_FIELD(SelectImportedShapes, kSaved),
    KF_FIELD(CenterImportedShapes, kSaved),
    KF_FIELD(ImportHiddenAILayers, kSaved),
    KF_FIELD(DiscardOutOfBoundsShapes, kSaved),
    KF_FIELD(LoadDefaultCutLayers, kSaved),
    KF_FIELD(RevertToSelectModeAfterShape, kSaved),
    KF_FIELD(UseSystemClipboard, kSaved),
    KF_FIELD(BypassSystemDialogs, kSaved),
    KF_FIELD(UseExternalFileDialog, kSaved),
    KF_PUBLISHED_FIELD(LooseColorMatch, kSaved),
    KF_PUBLISHED_FIELD(MatchToolLayerColors, kSaved),
    KF_FIELD(NodeCursorSize, kSaved),
    KF_FIELD(ToolButtonSize, kSaved),
    KF_FIELD(ToolButtonSizeHDPI, kSaved),
    KF_FIELD(ToolButtonSizeMin, kRunTime),
    KF_FIELD(ToolButtonSizeMax, kRunTime),
    KF_FIELD(DisplayFontHeight, kSaved),
    KF_FIELD(DisplayFontOffsetHDPI, kSaved),
    KF_FIELD(DisplayFontOffsetMin, kRunTime),
    KF_FIELD(DisplayFontOffsetMax, kRunTime),
    KF_FIELD(HiDpiMode, kRunTime),
    KF_FIELD(UseDefaultCameraCapture, kSaved),
    KF_FIELD(UseHighestCameraRes, kSaved),
    KF_FIELD(ColorCameraView, kSaved),
    KF_FIELD(CameraRotate90, kSaved),
    KF_FIELD(CameraPreviewFps, kSaved),
    KF_FIELD(CameraModeFps, kSaved),
    KF_FIELD(ShowScaleHandles, kSaved),
    KF_FIELD(ShowMoveHandles, kSaved),
    KF_FIELD(ShowRotateHandles, kSaved),
    KF_FIELD(ShowShearHandles, kSaved),
    KF_FIELD(SaveDragHandleStates, kSaved),
    KF_FIELD(DockMoveAsGroup, kSaved),
    KF_FIELD(DockLockInner, kSaved),
    KF_FIELD(DockPadding, kSaved),
    KF_FIELD(DXFUnits, kSaved),
    KF_FIELD(DXFAutoDetectUnits, kSaved),
    KF_FIELD(DXFAutoClose, kSaved),
    KF_FIELD(DXFExportArcs, kSaved),
    KF_FIELD(DxfIgnoreText, kSaved),
    KF_PUBLISHED_FIELD(Svg96dpi, kSaved),
    KF_PUBLISHED_FIELD(SvgAutoDpi, kSaved),
    KF_FIELD(Hpgl_1000, kSaved),
    KF_PUBLISHED_FIELD(DefaultFontName, kSaved),
    KF_FIELD(DefaultFontHeight, kSaved),
    KF_PUBLISHED_FIELD(OutputTolerance, kSaved),
    KF_FIELD(SimpleProjectSetting, kSaved),
    KF_FIELD(OffsetDirection, kSaved),
    KF_FIELD(OffsetCorners, kSaved),
    KF_FIELD(OffsetDistance, kSaved),
    KF_FIELD(OffsetOuterOnly, kSaved),
    KF_FIELD(OffsetSelectOutput, kSaved),
    KF_FIELD(OffsetDeleteOriginals, kSaved),
    KF_FIELD(OffsetOptimizeOutput, kSaved),
    KF_FIELD(PreviewShowTraversals, kSaved),
    KF_FIELD(PreviewShadeByPower, kSaved),
    KF_FIELD(PreviewInverted, kSaved),
    KF_FIELD(PreviewRapidRate, kSaved),
    KF_FIELD(PreviewPlaySpeed, kSaved),
    KF_FIELD(Frame_Mode, kSaved),
    KF_FIELD(Frame_Individually, kSaved),
    KF_FIELD(Frame_OutsideOnly, kSaved),
    KF_FIELD(Frame_ImageBounds, kSaved),
    KF_FIELD(Frame_ToolsOnly, kSaved),
    KF_FIELD(GridArray_XSpace, kSaved),
    KF_FIELD(GridArray_YSpace, kSaved),
    KF_FIELD(GridArray_XReverse, kSaved),
    KF_FIELD(GridArray_YReverse, kSaved),
    KF_FIELD(GridArray_BetweenCentersX, kSaved),
    KF_FIELD(GridArray_BetweenCentersY, kSaved),
    KF_FIELD(GridArray_CreateVirtual, kSaved),
    KF_FIELD(GridArray_XShiftByHalf, kSaved),
    KF_FIELD(GridArray_YShiftByHalf, kSaved),
    KF_FIELD(GridArray_RandomOrientation, kSaved),
    KF_FIELD(GridArray_RandomSeed, kSaved),
    KF_FIELD(GridArray_SelectResults, kSaved),
    KF_FIELD(GridArray_GroupResults, kSaved),
    KF_FIELD(RadialArral_Start, kSaved),
    KF_FIELD(RadialArral_End, kSaved),
    KF_FIELD(RadialArray_NumCopies, kSaved),
    KF_FIELD(RadialArray_RotateCopies, kSaved),
    KF_FIELD(RadialArray_UseLastAsCenter, kSaved),
    KF_FIELD(RadialArray_SelectResults, kSaved),
    KF_FIELD(RadialArray_GroupResults, kSaved),
    KF_PUBLISHED_FIELD(Optimize_ByLayer, kSaved),
    KF_PUBLISHED_FIELD(Optimize_ByGroup, kSaved),
    KF_PUBLISHED_FIELD(Optimize_ByPriority, kSaved),
    KF_PUBLISHED_FIELD(Optimize_WhichDirection, kSaved),
    KF_FIELD(Optimize_OptimizeCuts, kSaved),
    KF_FIELD(ShowLaserPosition, kSaved),
    KF_PUBLISHED_FIELD(Optimize_InnerToOuter, kSaved),
    KF_FIELD(Optimize_CutPriority, kSaved),
    KF_PUBLISHED_FIELD(Optimize_ByDirection, kSaved),
    KF_PUBLISHED_FIELD(Optimize_ReduceTravel, kSaved),
    KF_PUBLISHED_FIELD(Optimize_HideBacklash, kSaved),
    KF_PUBLISHED_FIELD(Optimize_ReduceDirChanges, kSaved),
    KF_PUBLISHED_FIELD(Optimize_OptimalEntryPoint, kSaved),
    KF_PUBLISHED_FIELD(Optimize_ChooseCorners, kSaved),
    KF_PUBLISHED_FIELD(Optimize_AllowReverse, kSaved),
    KF_PUBLISHED_FIELD(Optimize_RemoveOverlaps, kSaved),
    KF_PUBLISHED_FIELD(Optimize_CutSelected, kSaved),
    KF_PUBLISHED_FIELD(Optimize_UseSelectedOrigin, kSaved),
    KF_PUBLISHED_FIELD(Optimize_OverlapDist, kSaved),
    KF_PUBLISHED_FIELD(SaveSelectionPrefsToProject, kSaved),
    KF_PUBLISHED_FIELD(SaveJobOriginPrefsToProject, kSaved),
    KF_FIELD(ControlMoveIncrement, kSaved),
    KF_FIELD(NormalMoveIncrement, kSaved),
    KF_FIELD(ShiftMoveIncrement, kSaved),
    KF_FIELD(DeleteAfterTrace, kSaved),
    KF_PUBLISHED_FIELD(PlayFailedTransferSound, kSaved),
    KF_FIELD(LastUpdateCheck, kSaved),
    KF_FIELD(AutoSaveSeconds, kSaved),
    KF_FIELD(AutoCheckForUpdates, kSaved),
    KF_FIELD(SaveJobLog, kSaved),
    KF_FIELD(IgnoreStartIfMonitorOff, kSaved),
    KF_FIELD(AllowRemoteStart, kSaved),
    KF_FIELD(NoStartKeyboardFocus, kSaved),
    KF_FIELD(EnableRTL, kSaved),
    KF_FIELD(AlwaysTextDlg, kSaved),
    KF_FIELD(ShowAlarm2Helper, kSaved),
    KF_FIELD(ShowConnectionLostHelper, kSaved),
    KF_FIELD(LastProjectPath, kSaved),
    KF_FIELD(LastImportPath, kSaved),
    KF_FIELD(LastLibraryPath, kSaved),
    KF_FIELD(LastArtLibraryPath, kSaved),
    KF_FIELD(LastCSVPath, kSaved),
    KF_FIELD(LastExportPath, kSaved),
    KF_FIELD(LastExportType, kSaved),
    KF_FIELD(LastMachineSettingsPath, kSaved),
    KF_FIELD(MaterialLibraries, kSaved),
    KF_FIELD(RecentFiles, kSaved),
    KF_FIELD(ArtLibraries, kSaved),
    KF_PUBLISHED_FIELD(SerialPortExcludes, kSaved),
    {"DeviceList", AppPrefsField::Devices, kSaved, nullptr, &readDevices, nullptr},
    KF_FIELD(DefaultDevice, kSaved),
    KF_FIELD(WindowState, kSaved),
    KF_FIELD(WindowPosX, kSaved),
    KF_FIELD(WindowPosY, kSaved),
    KF_FIELD(WindowSizeX, kSaved),
    KF_FIELD(WindowSizeY, kSaved),
    KF_FIELD(WindowIsMaximized, kSaved),
    KF_FIELD(PreviewPosX, kSaved),
    KF_FIELD(PreviewPosY, kSaved),
    KF_FIELD(PreviewSizeX, kSaved),
    KF_FIELD(PreviewSizeY, kSaved),
    KF_FIELD(AdjustImgPosX, kSaved),
    KF_FIELD(AdjustImgPosY, kSaved),
    KF_FIELD(AdjustImgSizeX, kSaved),
    KF_FIELD(AdjustImgSizeY, kSaved),
    KF_FIELD(BoolHelpPosX, kSaved),
    KF_FIELD(BoolHelpPosY, kSaved),
    KF_FIELD(MeasurePosX, kSaved),
    KF_FIELD(MeasurePosY, kSaved),
    KF_FIELD(MachineSettingsPosX, kSaved),
    KF_FIELD(MachineSettingsPosY, kSaved),
    KF_FIELD(MachineSettingsSizeX, kSaved),
    KF_FIELD(MachineSettingsSizeY, kSaved),
    KF_FIELD(Language, kSaved),
    KF_FIELD(SHXPath, kSaved),
    KF_FIELD(FontFavorites, kSaved),
    KF_FIELD(FontRecents, kSaved),
    KF_FIELD(FontsHidden, kSaved),
    KF_FIELD(Fonts_ShowTTF, kSaved),
    KF_FIELD(Fonts_ShowSHX, kSaved),
    KF_FIELD(ShowHiddenFonts, kCopied),
    KF_FIELD(ThemePath, kSaved),
    KF_FIELD(ThemeName, kSaved),
    KF_FIELD(ThemeNames, kRunTime),
    KF_FIELD(ThemePaths, kRunTime),
    KF_FIELD(CalibrateAxisName, kRunTime),
    KF_FIELD(CalibrateAxisValues, kRunTime),
    KF_FIELD(ProjectSaveVersion, kSaved),
    KF_PUBLISHED_FIELD(ProjectReadFlag, kRunTime),
    KF_FIELD(ShowCenterCross, kSaved),
    KF_FIELD(ShowWin32Warning, kSaved),
    KF_FIELD(ShowLinuxEOLWarning, kSaved),
    KF_FIELD(ShowLockedShapesWarning, kSaved),
    KF_FIELD(LastBarCode_EvalType, kSaved),
    KF_FIELD(LastBarCode_VarOffset, kSaved),
    KF_FIELD(LastBarCode_CodeType, kSaved),
    KF_FIELD(LastBarCode_ShowText, kSaved),
    KF_FIELD(LastBarCode_Opt1, kSaved),
    KF_FIELD(LastBarCode_Opt2, kSaved),
    KF_FIELD(LastBarCode_Opt3, kSaved),
    KF_FIELD(LastBarCode_ProcessControlChars, kSaved),
    KF_FIELD(LastBarCode_InputMode, kSaved),
    KF_FIELD(LastAcceptedEULA, kSaved),
    KF_FIELD(CompatWarningHash, kSaved),
    KF_DOCUMENT_FIELD(CutOrigin, cutOrigin, setCutOrigin),
    KF_DOCUMENT_FIELD(AlignH, alignH, setAlignH),
    KF_DOCUMENT_FIELD(AlignV, alignV, setAlignV),
    KF_DEVICE_FIELD(SupportHeight, kSaved, "SupportHeight"),
    KF_DEVICE_FIELD(DeviceUnits, kCopied, "Units"),
    {"units", AppPrefsField::Int, kSaved, nullptr, &readUnits, &writeUnits},
    KF_DEVICE_FIELD(GridShade, kSaved, "GridShade"),
    KF_DEVICE_FIELD(GridSpacing, kSaved, "GridSpacing"),
    KF_DEVICE_FIELD(GridSnap, kSaved, "GridSnap"),
    KF_DEVICE_FIELD(ObjSnap, kSaved, "ObjSnap"),
    KF_DEVICE_FIELD(GridSnapEnabled, kSaved, "GridSnapEnabled"),
    KF_DEVICE_FIELD(ObjSnapEnabled, kSaved, "ObjSnapEnabled"),
    KF_DEVICE_FIELD(ClickSelTolerance, kSaved, "ClickSelTolerance"),
    KF_FIELD(SystemThemeName, kRunTime),
    KF_FIELD(ThemeChosen, kRunTime),
    KF_FIELD(BridgeSetupUrl, kSaved),
    KF_PUBLISHED_FIELD(NestPageUrl, kSaved),
    KF_FIELD(FixedCameraMachineAddress, kSaved),
    KF_FIELD(FixedCameraLocalAddress, kSaved),
};

#undef KF_FIELD
#undef KF_PUBLISHED_FIELD
#undef KF_DEVICE_FIELD
#undef KF_DOCUMENT_FIELD

} // namespace

// The reference, and pointers to rows in the list, stay valid until the program shuts down, as the
// list is never changed.
const QList<AppPrefsField> &appPrefsFields()
{
    return kFields;
}

// Compares row by row and with regard to case: "units" and "DeviceUnits" are found, while "Units",
// which is only a device key, gives null. The caller does not own the result.
const AppPrefsField *findAppPrefsField(const QString &name)
{
    for (const AppPrefsField &f : kFields) {
        if (name == QLatin1String(f.name))
            return &f;
    }
    return nullptr;
}
