/*
 * Answers for the user's preferences and passes them on to the parts of the program that use them.
 * A per-device value is read from the current device into the record's field and returned from
 * there; its setter writes the field first and then the device. Loaded preferences travel from a
 * scratch record through copyFrom into the global record, and publishToDocument hands them on to
 * DocumentPrefs. The current device and DocumentPrefs are shared by all records, so calls on a
 * scratch record can reach them too. Font list changes end with a signal that makes the font boxes
 * rebuild.
 */
#include "ui/prefs/AppPrefs.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/UIPrefs.h"
#include "ui/prefs/AppPrefsField.h"
#include "platform/RecentDocuments.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

AppPrefs::AppPrefs()
{
    // The text is translated once, here, so a translator has to be installed before the record is
    // constructed; otherwise the name stays "System Theme".
    SystemThemeName = QCoreApplication::translate(
        "AppPrefs", "System Theme", "Match Operating System color theme / palette");
    ThemeName = SystemThemeName;
}

AppPrefs::~AppPrefs()
{
    // DeviceList holds raw pointers, which QList would drop without deleting.
    clearDevices();
}

int AppPrefs::units() const
{
    return unitsValue;
}

void AppPrefs::setUnits(int kind)
{
    // Changes the display kind only; a device that already has its own "Units" keeps it.
    unitsValue = kind;
}

QString AppPrefs::themeDisplayName() const
{
    // A choice made in this run is reported even while another theme is still applied, because it
    // takes effect at the next start.
    if (ThemeChosen)
        return ThemeName;
    if (appGlobals.theme.isApplied())
        return appGlobals.theme.name();
    return SystemThemeName;
}

// --- Per-device values ---

namespace {

// The current device's value of `key` when it holds one of the right JSON kind, kept in
// `field`; otherwise the field as it is. Never writes to the device.
int deviceInt(const char *key, int32_t &field)
{
    // The getter writes through the reference, so a read can change the field. With GridShade at
    // 224, a device holding 200 makes it 200, and a device without the key then also reads as 200,
    // not 224.
    if (appGlobals.device)
        appGlobals.device->getInt(QLatin1String(key), field);
    return field;
}

float deviceFloat(const char *key, float &field)
{
    if (appGlobals.device)
        appGlobals.device->getFloat(QLatin1String(key), field);
    return field;
}

bool deviceBool(const char *key, bool &field)
{
    if (appGlobals.device)
        appGlobals.device->getBool(QLatin1String(key), field);
    return field;
}

// Without a current device only the field changes, and selecting one later does not push the value
// into it: that device's own value, if it has one, wins at the next read.
void storeInt(const char *key, int32_t &field, int value)
{
    field = value;
    if (appGlobals.device)
        appGlobals.device->setInt(QLatin1String(key), value);
}

void storeFloat(const char *key, float &field, float value)
{
    field = value;
    if (appGlobals.device)
        appGlobals.device->setFloat(QLatin1String(key), value);
}

void storeBool(const char *key, bool &field, bool value)
{
    field = value;
    if (appGlobals.device)
        appGlobals.device->setBool(QLatin1String(key), value);
}

} // namespace

// The job origin has its one home in DocumentPrefs, which applies the same device rule.
int AppPrefs::alignH()
{
    return DocumentPrefs::alignH();
}

void AppPrefs::setAlignH(int value)
{
    // The record has no field for this, so the call changes the one shared value even when made on
    // a scratch record.
    DocumentPrefs::setAlignH(value);
}

int AppPrefs::alignV()
{
    return DocumentPrefs::alignV();
}

void AppPrefs::setAlignV(int value)
{
    DocumentPrefs::setAlignV(value);
}

int AppPrefs::cutOrigin()
{
    return DocumentPrefs::cutOrigin();
}

void AppPrefs::setCutOrigin(int value)
{
    DocumentPrefs::setCutOrigin(value);
}

int AppPrefs::gridShade()
{
    // The string is the key the device stores the value under; renaming it would leave values
    // already stored unread.
    return deviceInt("GridShade", GridShade);
}

void AppPrefs::setGridShade(int value)
{
    storeInt("GridShade", GridShade, value);
}

float AppPrefs::gridSpacing()
{
    return deviceFloat("GridSpacing", GridSpacing);
}

void AppPrefs::setGridSpacing(float value)
{
    storeFloat("GridSpacing", GridSpacing, value);
}

float AppPrefs::gridSnap()
{
    return deviceFloat("GridSnap", GridSnap);
}

void AppPrefs::setGridSnap(float value)
{
    // Zero is a meaningful distance: snapToGrid then leaves points alone, whatever the switch
    // says.
    storeFloat("GridSnap", GridSnap, value);
}

bool AppPrefs::gridSnapEnabled()
{
    return deviceBool("GridSnapEnabled", GridSnapEnabled);
}

void AppPrefs::setGridSnapEnabled(bool on)
{
    storeBool("GridSnapEnabled", GridSnapEnabled, on);
}

float AppPrefs::objSnapDistance()
{
    // The key "ObjSnap" holds the distance; the on/off switch has its own key, "ObjSnapEnabled".
    return deviceFloat("ObjSnap", ObjSnap);
}

void AppPrefs::setObjSnapDistance(float value)
{
    storeFloat("ObjSnap", ObjSnap, value);
}

bool AppPrefs::objSnapEnabled()
{
    return deviceBool("ObjSnapEnabled", ObjSnapEnabled);
}

void AppPrefs::setObjSnapEnabled(bool on)
{
    storeBool("ObjSnapEnabled", ObjSnapEnabled, on);
}

float AppPrefs::clickSelTolerance()
{
    return deviceFloat("ClickSelTolerance", ClickSelTolerance);
}

void AppPrefs::setClickSelTolerance(float value)
{
    storeFloat("ClickSelTolerance", ClickSelTolerance, value);
}

float AppPrefs::supportHeight()
{
    return deviceFloat("SupportHeight", SupportHeight);
}

void AppPrefs::setSupportHeight(float value)
{
    storeFloat("SupportHeight", SupportHeight, value);
}

// This read can write to the device. With units() at 2, a device lacking "Units" is given 2 and
// stays at 2 when setUnits(3) follows. With no device at all, each call takes the display kind
// afresh.
int AppPrefs::deviceUnits()
{
    if (appGlobals.device && appGlobals.device->getInt(QStringLiteral("Units"), DeviceUnits))
        return DeviceUnits;
    // A device without its own unit kind takes the display kind and keeps it from now on.
    storeInt("Units", DeviceUnits, unitsValue);
    return DeviceUnits;
}

void AppPrefs::setDeviceUnits(int kind)
{
    storeInt("Units", DeviceUnits, kind);
}

// --- Geometry of the view and the job origin ---

Point2 AppPrefs::jobOriginPoint(const Rect2 &r)
{
    // Works from the centre outwards by half the size. For x 10, y 20, width 100, height 50 the
    // centre is (60, 45); alignment 0/0 gives offsets -50 and +25, so the point is (10, 70), the
    // top left. Mirrored in X it becomes (110, 70).
    const float px = r.x + r.width / 2.0f;
    const float py = r.y + r.height / 2.0f;
    float dx = r.width / 2.0f;
    float dy = r.height / 2.0f;

    const int h = alignH();
    if (h == 0)
        dx = -dx;
    else if (h != 2)
        dx = 0.0f;
    const int v = alignV();
    // The sign test is the reverse of the horizontal one because 0 means the top edge, which lies
    // at the larger y.
    if (v == 2)
        dy = -dy;
    else if (v != 0)
        dy = 0.0f;
    return {px + (ViewMirrorX ? -dx : dx), py + (ViewMirrorY ? -dy : dy)};
}

Point2 AppPrefs::flipForView(Point2 p) const
{
    // Mirrors about the coordinate origin, not the centre of the view, and is its own inverse: a
    // second call restores the point.
    return {ViewMirrorX ? -p.x : p.x, ViewMirrorY ? -p.y : p.y};
}

void AppPrefs::mirrorAlignment(int &alignH, int &alignV) const
{
    // The centre and unlisted values pass through unchanged. jobOriginPoint applies the mirror
    // itself, so storing the swapped values with setAlignH or setAlignV would cancel it there.
    auto swapEdges = [](int &a) {
        if (a == 0)
            a = 2;
        else if (a == 2)
            a = 0;
    };
    if (ViewMirrorX)
        swapEdges(alignH);
    if (ViewMirrorY)
        swapEdges(alignV);
}

void AppPrefs::snapToGrid(Point2 &p)
{
    // Also keeps the divisions below from dividing by zero.
    if (gridSnap() == 0.0f)
        return;
    if (!gridSnapEnabled())
        return;
    // With a distance of 5, 12.5 / 5 = 2.5 rounds to 3 and gives 15, while -12.5 gives -15.
    const float s = gridSnap();
    // std::round takes halves away from zero and keeps the sign of a result of zero.
    p.x = s * std::round(p.x / s);
    p.y = s * std::round(p.y / s);
}

// --- Font lists ---

namespace {

// Flags other than the SHX bit are ignored, so a font differing only in those counts as already
// listed and the stored entry keeps its flags.
bool sameFont(const KFFont &a, const KFFont &b)
{
    return a.name == b.name && (a.flags & FontIsShx) == (b.flags & FontIsShx);
}

// The lists keep only what the registry finds a font by.
KFFont listEntry(const KFFont &f)
{
    KFFont e;
    e.flags = f.flags;
    e.name = f.name;
    return e;
}

bool holdsFont(const QList<KFFont> &list, const KFFont &f)
{
    return std::any_of(list.begin(), list.end(), [&](const KFFont &e) { return sameFont(e, f); });
}

void addSortedFont(QList<KFFont> &list, const KFFont &f)
{
    if (!holdsFont(list, f))
        list.append(listEntry(f));
    // Sorting runs even when nothing was added, so a list that arrived out of order is put right
    // by the next call. Being stable, it keeps names that differ only in case in the order they
    // were added.
    std::stable_sort(list.begin(), list.end(), [](const KFFont &a, const KFFont &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
}

void removeFont(QList<KFFont> &list, const KFFont &f)
{
    // Removal leaves the remaining entries in order, so no new sort is needed; a font not in the
    // list changes nothing.
    list.removeIf([&](const KFFont &e) { return sameFont(e, f); });
}

// Every font combo box rebuilds its list on this signal.
void announceFontListChange()
{
    // qGuiApp is null while no application object exists, and the lists can be edited then too.
    if (qGuiApp)
        emit qGuiApp->fontDatabaseChanged();
}

} // namespace

void AppPrefs::addFavoriteFont(const KFFont &font)
{
    addSortedFont(FontFavorites, font);
    // Directly connected receivers run inside this call, so the list must already hold its new
    // contents.
    announceFontListChange();
}

void AppPrefs::removeFavoriteFont(const KFFont &font)
{
    removeFont(FontFavorites, font);
    announceFontListChange();
}

void AppPrefs::hideFont(const KFFont &font)
{
    // Only the hidden list changes; a favorite or recent entry for the same font stays.
    addSortedFont(FontsHidden, font);
    announceFontListChange();
}

void AppPrefs::unhideFont(const KFFont &font)
{
    removeFont(FontsHidden, font);
    announceFontListChange();
}

bool AppPrefs::isFontHidden(const KFFont &font) const
{
    const QString key = font.name.toLower();
    // Finds the first entry whose lower-case name is not less than the key. On an unsorted list
    // the search could miss a font that is there.
    const auto lower = std::lower_bound(FontsHidden.begin(), FontsHidden.end(), key,
                                        [](const KFFont &e, const QString &k) {
                                            return e.name.toLower() < k;
                                        });
    // A TrueType and an SHX font may share a name, so the whole run of equal names is checked:
    // with only the TrueType "Arial" hidden, an SHX "arial" gives false.
    for (auto it = lower; it != FontsHidden.end() && it->name.toLower() == key; ++it)
        if (it->isShx() == font.isShx())
            return true;
    return false;
}

void AppPrefs::addRecentFont(const KFFont &font)
{
    // A font already listed keeps its place.
    if (!holdsFont(FontRecents, font))
        FontRecents.prepend(listEntry(font));
    // A call adds at most one entry, so dropping one is enough: a fourth font makes the size 4,
    // and index 3, the oldest, goes.
    if (FontRecents.size() > kMaxRecentFonts)
        FontRecents.removeAt(kMaxRecentFonts);
    announceFontListChange();
}

// --- Recent files ---

void AppPrefs::addRecentFile(const QString &path)
{
    // Paths are kept as written and compared exactly: on this system "B.kfpj" and "b.kfpj"
    // are two files, and a backslash is an ordinary file-name character.
    RecentFiles.removeAll(path);
    RecentFiles.prepend(path);
    registerRecentDocument(path);
    // The limit is checked after the insertion, so a 25th path pushes out the one at index 24.
    if (RecentFiles.size() > kMaxRecentFiles)
        RecentFiles.removeAt(kMaxRecentFiles);
}

bool AppPrefs::recentFile(int index, QString &path) const
{
    if (index < 0 || index >= RecentFiles.size())
        return false;
    path = RecentFiles.at(index);
    return true;
}

// --- Copying and the values the model reads ---

void AppPrefs::copyFrom(const AppPrefs &other)
{
    // Without this, clearDevices would delete the very devices the loop is about to copy.
    if (&other == this)
        return;
    // The old devices go first, so that nothing below writes into one of them.
    clearDevices();
    for (const DeviceDefinition *d : other.DeviceList) {
        if (!d)
            continue;
        // Each record deletes its own devices, so sharing the pointers would delete them twice.
        auto *copy = new DeviceDefinition;
        *copy = *d;
        DeviceList.append(copy);
    }

    static const QList<const char *> kHandleSwitches = {"ShowScaleHandles", "ShowMoveHandles",
                                                        "ShowRotateHandles", "ShowShearHandles"};
    for (const AppPrefsField &f : appPrefsFields()) {
        if (!f.copied() || !f.write || (f.flags & AppPrefsField::kShared))
            continue;
        // Switches are matched by their name in the field table, so renaming one there means
        // changing the list above as well.
        const bool handleSwitch = std::any_of(kHandleSwitches.begin(), kHandleSwitches.end(),
                                              [&](const char *n) { return qstrcmp(n, f.name) == 0; });
        // The source's setting decides, not this record's; when it is off, the handles keep their
        // present state here.
        if (handleSwitch && !other.SaveDragHandleStates)
            continue;
        f.write(*this, f.read(other));
    }
    // Runs before the flag below is set, so the serial port exclusions have arrived by the time
    // port lists may apply them. On a scratch record it does nothing.
    publishToDocument();
    // The global record is filled by copying a record read from a file: from now on it holds
    // the user's preferences, and the port lists may apply its exclusions.
    if (appGlobals.prefs == this)
        DocumentPrefs::setPreferencesExist(true);
}

void AppPrefs::publishToDocument() const
{
    // A scratch record (a file being read) must not reach the model.
    if (appGlobals.prefs != this)
        return;
    // Values flow one way, from the record to DocumentPrefs, so anything set only there is
    // overwritten by the next publish.
    DocumentPrefs::setOutputTolerance(OutputTolerance);
    DocumentPrefs::setDisplayTolerance(DisplayTolerance);
    DocumentPrefs::setSimpleMode(SimpleMode);
    DocumentPrefs::setSvg96dpi(Svg96dpi);
    DocumentPrefs::setSvgAutoDpi(SvgAutoDpi);
    DocumentPrefs::setHpgl1000(Hpgl_1000);
    DocumentPrefs::setDxfUnits(DXFUnits);
    DocumentPrefs::setDxfAutoDetectUnits(DXFAutoDetectUnits);
    DocumentPrefs::setDxfAutoClose(DXFAutoClose);
    DocumentPrefs::setDxfIgnoreText(DxfIgnoreText);
    DocumentPrefs::setDxfExportArcs(DXFExportArcs);
    DocumentPrefs::setImportHiddenAILayers(ImportHiddenAILayers);
    // The image cache switch is driven by the field named ProjectReadFlag.
    DocumentPrefs::setImageCacheOn(ProjectReadFlag);
    DocumentPrefs::setDefaultFontName(DefaultFontName);
    DocumentPrefs::setLooseColorMatch(LooseColorMatch);
    DocumentPrefs::setMatchToolLayerColors(MatchToolLayerColors);
    DocumentPrefs::setMirror(ViewMirrorX, ViewMirrorY);
    DocumentPrefs::setSaveSelectionPrefsToProject(SaveSelectionPrefsToProject);
    DocumentPrefs::setSaveJobOriginPrefsToProject(SaveJobOriginPrefsToProject);
    DocumentPrefs::setSerialPortExcludes(SerialPortExcludes);
    DocumentPrefs::setPlayFailedTransferSound(PlayFailedTransferSound);
    DocumentPrefs::setNestPageUrl(NestPageUrl);
    DocumentPrefs::setDockPrefs(DockMoveAsGroup, DockLockInner, DockPadding);

    // Starts from the values in force so that UIPrefs members not assigned below survive when the
    // whole set is written back. A new optimize field needs its own line here to reach the model.
    UIPrefs optimize = DocumentPrefs::optimizePrefs();
    optimize.Optimize_ByLayer = Optimize_ByLayer;
    optimize.Optimize_ByGroup = Optimize_ByGroup;
    optimize.Optimize_ByPriority = Optimize_ByPriority;
    optimize.Optimize_WhichDirection = Optimize_WhichDirection;
    optimize.Optimize_InnerToOuter = Optimize_InnerToOuter;
    optimize.Optimize_ByDirection = Optimize_ByDirection;
    optimize.Optimize_ReduceTravel = Optimize_ReduceTravel;
    optimize.Optimize_HideBacklash = Optimize_HideBacklash;
    optimize.Optimize_ReduceDirChanges = Optimize_ReduceDirChanges;
    optimize.Optimize_ChooseCorners = Optimize_ChooseCorners;
    optimize.Optimize_AllowReverse = Optimize_AllowReverse;
    optimize.Optimize_RemoveOverlaps = Optimize_RemoveOverlaps;
    optimize.Optimize_OptimalEntryPoint = Optimize_OptimalEntryPoint;
    optimize.Optimize_OverlapDist = Optimize_OverlapDist;
    optimize.Optimize_CutSelected = Optimize_CutSelected;
    optimize.Optimize_UseSelectedOrigin = Optimize_UseSelectedOrigin;
    DocumentPrefs::setOptimizePrefs(optimize);
}
