#pragma once
// The preference values the document, shape, bitmap and project code reads, held here until
// the preferences record exists. They start at the preferences' defaults; the preferences
// subsystem writes the user's values here when it loads or changes them, or when a device
// becomes current (the mirror flags and the job origin follow the device).

#include <QStringList>

#include <cstdint>

class QString;
struct Point2;
struct UIPrefs;

namespace DocumentPrefs {

// --- Shapes ---

// Default of "OutputTolerance": curve flattening for bounds, output, areas and rectangle tests.
inline constexpr float kDefaultOutputTolerance = 0.05f;

float outputTolerance();
void setOutputTolerance(float mm);

// "SimpleMode": job-local layers are reset to the beginner values before a job. Off by default.
bool simpleMode();
void setSimpleMode(bool on);

// --- Bitmaps and the view ---

// Default of "DisplayTolerance": how far a flattened curve may stray from the true one.
inline constexpr float kDefaultDisplayTolerance = 1.0f;

float displayTolerance();
void setDisplayTolerance(float tolerance);

// The view-mirror flags MirrorX and MirrorY; they follow the device and are not saved.
bool mirrorX();
bool mirrorY();
void setMirror(bool x, bool y);
// p with x negated when the view is mirrored in X and y negated when it is mirrored in Y.
Point2 flipForView(Point2 p);

// "Svg96dpi": an SVG user unit is 1/96 inch (off: 1/72 inch). On by default.
bool svg96dpi();
void setSvg96dpi(bool on);
// "SvgAutoDpi": the SVG import recognises producers that assume 72 or 96 user units per inch
// and follows them. On by default.
bool svgAutoDpi();
void setSvgAutoDpi(bool on);

// "DXFUnits": the drawing unit of a DXF file without a usable unit of its own (0 mm, 1 cm,
// 2 m, 3 thousandth inch, 4 inch, 5 foot, 6 km). 0 by default.
int dxfUnits();
void setDxfUnits(int units);
// "DXFAutoDetectUnits": the file's own $INSUNITS wins over "DXFUnits". On by default.
bool dxfAutoDetectUnits();
void setDxfAutoDetectUnits(bool on);
// "DXFAutoClose": open DXF paths whose ends lie this close (mm) are joined; 0 leaves them.
inline constexpr float kDefaultDxfAutoClose = 0.01f;
float dxfAutoClose();
void setDxfAutoClose(float tolerance);
// "ImportHiddenAILayers": the Illustrator import keeps the shapes of hidden layers. Off by
// default.
bool importHiddenAILayers();
void setImportHiddenAILayers(bool on);
// "DxfIgnoreText": the DXF import skips TEXT and MTEXT. Off by default.
bool dxfIgnoreText();
void setDxfIgnoreText(bool on);
// "DXFExportArcs": the DXF export writes curves as polyline bulge arcs where they are circular
// (off: straight segments at the output tolerance). On by default.
bool dxfExportArcs();
void setDxfExportArcs(bool on);
// "Hpgl_1000": an HPGL plot unit is 1/1000 inch rather than 1/40 mm. Off by default.
bool hpgl1000();
void setHpgl1000(bool on);

// --- Document and shape reader ---

// Identical images of bitmaps are shared through the document's image cache and a
// FormatVersion 1 file stores each image once. On by default; never stored.
bool imageCacheOn();
void setImageCacheOn(bool on);

// The font new texts take; the shape reader falls back to it for a font the system lacks.
QString defaultFontName();
void setDefaultFontName(const QString &name);

// --- Import colour matching ---

// "LooseColorMatch": an imported colour matches a layer colour within the wider distance.
bool looseColorMatch();
void setLooseColorMatch(bool on);

// "MatchToolLayerColors": imported colours may land on the tool layers T1 and T2.
bool matchToolLayerColors();
void setMatchToolLayerColors(bool on);

// --- Project sections ---

// The preferences' UIPrefs record, which new projects start from: the "Optimize_*" values
// stored here and the job origin as cutOrigin, alignH and alignV below answer it. Those hold
// the job origin alone: setOptimizePrefs ignores the record's job-origin fields.
UIPrefs optimizePrefs();
void setOptimizePrefs(const UIPrefs &prefs);

// Whether selection and job-origin choices are put into project files.
bool saveSelectionPrefsToProject();
void setSaveSelectionPrefsToProject(bool on);
bool saveJobOriginPrefsToProject();
void setSaveJobOriginPrefsToProject(bool on);

// The stored value, replaced by (and cached from) the current device's int setting of the
// same key when it has one.
int32_t cutOrigin();
int32_t alignH();
int32_t alignV();
// Store the value and, when a device is current, write it as that device's int setting
// "CutOrigin", "AlignH" or "AlignV".
void setCutOrigin(int32_t value);
void setAlignH(int32_t value);
void setAlignV(int32_t value);

// Puts the project-section values above (optimisation, the two switches, the job origin) back
// to the preferences' defaults; used by tests and at start-up. The other values are untouched.
void resetProjectPrefs();

// --- Serial ports ---

// Whether the preferences record has been loaded; until then the exclusion list below does
// not hide ports. Off at start.
bool preferencesExist();
void setPreferencesExist(bool on);
// "SerialPortExcludes": port names the port lists leave out. The serial port list reads and
// changes it under its own lock; the two calls here only copy it.
QStringList serialPortExcludes();
void setSerialPortExcludes(const QStringList &names);

// --- Nesting ---

// The outside nesting page the nest command opens in the browser. Only the preferences set it;
// no device bundle or other outside file does.
inline constexpr const char *kDefaultNestPageUrl = "https://svgnest.com/";
QString nestPageUrl();
void setNestPageUrl(const QString &url);

// --- Controller transfers ---

// "PlayFailedTransferSound": a failed transfer to a controller plays the failed-transfer
// sound. On by default; read from any thread.
bool playFailedTransferSound();
void setPlayFailedTransferSound(bool on);

// --- Docking ---

// "DockMoveAsGroup": the selection docks as one rigid block. On by default.
bool dockMoveAsGroup();
// "DockLockInner": a selected shape inside another selected one moves with it. On by default.
bool dockLockInner();
// "DockPadding": millimetres kept between docked shapes. 0 by default.
float dockPadding();
void setDockPrefs(bool moveAsGroup, bool lockInner, float padding);

} // namespace DocumentPrefs
