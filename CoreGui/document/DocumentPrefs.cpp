#include "document/DocumentPrefs.h"

#include "core/AppGlobals.h"
#include "core/geometry/Point2.h"
#include "document/DeviceDefinition.h"
#include "document/UIPrefs.h"

#include <atomic>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

namespace {

float gOutputTolerance = DocumentPrefs::kDefaultOutputTolerance;
bool gSimpleMode = false;

float gDisplayTolerance = DocumentPrefs::kDefaultDisplayTolerance;
bool gMirrorX = false;
bool gMirrorY = false;
bool gSvg96dpi = true;
bool gSvgAutoDpi = true;
int gDxfUnits = 0;
bool gDxfAutoDetectUnits = true;
float gDxfAutoClose = DocumentPrefs::kDefaultDxfAutoClose;
bool gDxfIgnoreText = false;
bool gDxfExportArcs = true;
bool gHpgl1000 = false;
bool gImportHiddenAILayers = false;

bool gImageCacheOn = true;
bool gLooseColorMatch = true;
bool gMatchToolLayerColors = false;

QString &defaultFont()
{
    static QString name;
    return name;
}

constexpr int32_t kDefaultCutOrigin = 2; // absolute coordinates
constexpr int32_t kDefaultAlignH = 2;    // right
constexpr int32_t kDefaultAlignV = 0;    // top

UIPrefs defaultOptimizePrefs()
{
    UIPrefs p;
    p.Optimize_ByLayer = 0;
    p.Optimize_ByGroup = -1;
    p.Optimize_ByPriority = 1;
    p.Optimize_WhichDirection = 0;
    p.Optimize_InnerToOuter = true;
    p.Optimize_ByDirection = false;
    p.Optimize_ReduceTravel = true;
    p.Optimize_HideBacklash = false;
    p.Optimize_ReduceDirChanges = false;
    p.Optimize_ChooseCorners = false;
    p.Optimize_AllowReverse = true;
    p.Optimize_RemoveOverlaps = false;
    p.Optimize_OptimalEntryPoint = false;
    p.Optimize_OverlapDist = 0.025f;
    p.Optimize_CutSelected = false;
    p.Optimize_UseSelectedOrigin = false;
    return p;
}

struct ProjectState
{
    UIPrefs optimize = defaultOptimizePrefs(); // its job-origin fields are never read
    bool saveSelection = false;
    bool saveJobOrigin = false;
    // The job origin; the current device's own values win where it has them.
    int32_t cutOrigin = kDefaultCutOrigin;
    int32_t alignH = kDefaultAlignH;
    int32_t alignV = kDefaultAlignV;
};

ProjectState &projectState()
{
    static ProjectState s;
    return s;
}

int32_t deviceValue(const char *key, int32_t &cached)
{
    if (appGlobals.device)
        appGlobals.device->getInt(QLatin1String(key), cached);
    return cached;
}

void storeValue(const char *key, int32_t &stored, int32_t value)
{
    stored = value;
    if (appGlobals.device)
        appGlobals.device->setInt(QLatin1String(key), value);
}

} // namespace

namespace DocumentPrefs {

float outputTolerance()
{
    return gOutputTolerance;
}

void setOutputTolerance(float mm)
{
    gOutputTolerance = mm;
}

float displayTolerance()
{
    return gDisplayTolerance;
}

void setDisplayTolerance(float tolerance)
{
    gDisplayTolerance = tolerance;
}

bool mirrorX()
{
    return gMirrorX;
}

bool mirrorY()
{
    return gMirrorY;
}

void setMirror(bool x, bool y)
{
    gMirrorX = x;
    gMirrorY = y;
}

Point2 flipForView(Point2 p)
{
    return {gMirrorX ? -p.x : p.x, gMirrorY ? -p.y : p.y};
}

bool svg96dpi()
{
    return gSvg96dpi;
}

void setSvg96dpi(bool on)
{
    gSvg96dpi = on;
}

bool svgAutoDpi()
{
    return gSvgAutoDpi;
}

void setSvgAutoDpi(bool on)
{
    gSvgAutoDpi = on;
}

int dxfUnits()
{
    return gDxfUnits;
}

void setDxfUnits(int units)
{
    gDxfUnits = units;
}

bool dxfAutoDetectUnits()
{
    return gDxfAutoDetectUnits;
}

void setDxfAutoDetectUnits(bool on)
{
    gDxfAutoDetectUnits = on;
}

float dxfAutoClose()
{
    return gDxfAutoClose;
}

void setDxfAutoClose(float tolerance)
{
    gDxfAutoClose = tolerance;
}

bool dxfIgnoreText()
{
    return gDxfIgnoreText;
}

void setDxfIgnoreText(bool on)
{
    gDxfIgnoreText = on;
}

bool dxfExportArcs()
{
    return gDxfExportArcs;
}

void setDxfExportArcs(bool on)
{
    gDxfExportArcs = on;
}

bool importHiddenAILayers()
{
    return gImportHiddenAILayers;
}

void setImportHiddenAILayers(bool on)
{
    gImportHiddenAILayers = on;
}

bool hpgl1000()
{
    return gHpgl1000;
}

void setHpgl1000(bool on)
{
    gHpgl1000 = on;
}

bool imageCacheOn()
{
    return gImageCacheOn;
}

void setImageCacheOn(bool on)
{
    gImageCacheOn = on;
}

QString defaultFontName()
{
    return defaultFont();
}

void setDefaultFontName(const QString &name)
{
    defaultFont() = name;
}

bool looseColorMatch()
{
    return gLooseColorMatch;
}

void setLooseColorMatch(bool on)
{
    gLooseColorMatch = on;
}

bool matchToolLayerColors()
{
    return gMatchToolLayerColors;
}

void setMatchToolLayerColors(bool on)
{
    gMatchToolLayerColors = on;
}

UIPrefs optimizePrefs()
{
    UIPrefs p = projectState().optimize;
    p.CutOrigin = cutOrigin();
    p.AlignH = alignH();
    p.AlignV = alignV();
    return p;
}

void setOptimizePrefs(const UIPrefs &prefs)
{
    projectState().optimize = prefs;
}

bool saveSelectionPrefsToProject()
{
    return projectState().saveSelection;
}

void setSaveSelectionPrefsToProject(bool on)
{
    projectState().saveSelection = on;
}

bool saveJobOriginPrefsToProject()
{
    return projectState().saveJobOrigin;
}

void setSaveJobOriginPrefsToProject(bool on)
{
    projectState().saveJobOrigin = on;
}

int32_t cutOrigin()
{
    return deviceValue("CutOrigin", projectState().cutOrigin);
}

int32_t alignH()
{
    return deviceValue("AlignH", projectState().alignH);
}

int32_t alignV()
{
    return deviceValue("AlignV", projectState().alignV);
}

void setCutOrigin(int32_t value)
{
    storeValue("CutOrigin", projectState().cutOrigin, value);
}

void setAlignH(int32_t value)
{
    storeValue("AlignH", projectState().alignH, value);
}

void setAlignV(int32_t value)
{
    storeValue("AlignV", projectState().alignV, value);
}

void resetProjectPrefs()
{
    projectState() = ProjectState();
}

} // namespace DocumentPrefs

namespace {

// Copied from the GUI thread and from the serial I/O threads.
QMutex gSerialPrefsMutex;
bool gPreferencesExist = false;
QStringList gSerialPortExcludes;

} // namespace

namespace DocumentPrefs {

bool preferencesExist()
{
    QMutexLocker lock(&gSerialPrefsMutex);
    return gPreferencesExist;
}

void setPreferencesExist(bool on)
{
    QMutexLocker lock(&gSerialPrefsMutex);
    gPreferencesExist = on;
}

QStringList serialPortExcludes()
{
    QMutexLocker lock(&gSerialPrefsMutex);
    return gSerialPortExcludes;
}

void setSerialPortExcludes(const QStringList &names)
{
    QMutexLocker lock(&gSerialPrefsMutex);
    gSerialPortExcludes = names;
}

} // namespace DocumentPrefs

namespace {

QString &nestPage()
{
    static QString url = QString::fromLatin1(DocumentPrefs::kDefaultNestPageUrl);
    return url;
}

} // namespace

namespace DocumentPrefs {

QString nestPageUrl()
{
    return nestPage();
}

void setNestPageUrl(const QString &url)
{
    nestPage() = url;
}

bool simpleMode()
{
    return gSimpleMode;
}

void setSimpleMode(bool on)
{
    gSimpleMode = on;
}

namespace {

std::atomic<bool> &failedTransferSound()
{
    static std::atomic<bool> on{true};
    return on;
}

} // namespace

bool playFailedTransferSound()
{
    return failedTransferSound();
}

void setPlayFailedTransferSound(bool on)
{
    failedTransferSound() = on;
}

// --- Docking ---

namespace {

bool gDockMoveAsGroup = true;
bool gDockLockInner = true;
float gDockPadding = 0.0f;

} // namespace

bool dockMoveAsGroup()
{
    return gDockMoveAsGroup;
}

bool dockLockInner()
{
    return gDockLockInner;
}

float dockPadding()
{
    return gDockPadding;
}

void setDockPrefs(bool moveAsGroup, bool lockInner, float padding)
{
    gDockMoveAsGroup = moveAsGroup;
    gDockLockInner = lockInner;
    gDockPadding = padding;
}

} // namespace DocumentPrefs
