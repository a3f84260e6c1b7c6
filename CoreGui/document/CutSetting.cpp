/*
 * Holds the parameters of one layer: a list of passes plus the values shared by them all. The
 * first pass decides what kind of layer it is, through constMainSubLayer. Copying goes through
 * copyParameters for the parameters and takePaletteEntryFrom for the palette entry, which is
 * either owned by the setting or shared with a layer slot. The run-time part adds up rotation and
 * Z steps per pass, and the static functions translate cut types and dither modes to and from
 * their names through two tables.
 */
#include "document/CutSetting.h"

#include "core/AppGlobals.h"
#include "document/library/CutLibraryEntry.h"

#include <QCoreApplication>

#include <array>

namespace {

constexpr const char *kTrContext = "CutSetting";
constexpr const char *kProductName = "Kerfora";

// The stored name is compared exactly when a name is read back, so changing one makes existing
// names unknown. The display name goes through translation and can be reworded.
struct CutTypeName
{
    int32_t type;
    const char *stored;
    const char *display;
    const char *disambiguation;
};

// Type 3 is stored as the empty string and has no display name.
constexpr std::array<CutTypeName, 5> kCutTypeNames{{
    {CutType::Line, "Cut", "Line", "type of cut"},
    {CutType::Fill, "Scan", "Fill", "type of cut"},
    {CutType::OffsetFill, "Offset", "Offset Fill", "type of cut"},
    {CutType::Image, "Image", "Image", nullptr},
    {CutType::Tool, "Tool", "Tool", nullptr},
}};

// The legacy name only ever comes in; it is never written.
constexpr const char *kLegacyScanCutName = "Scan+Cut";

struct DitherModeText
{
    const char *stored;
    const char *display;
    const char *description;
    const char *disambiguation;
};

// Indexed by the mode's number, so the order of the rows must follow the DitherMode values. A row
// inserted in the middle would shift the names of all later modes.
constexpr std::array<DitherModeText, DitherMode::Count> kDitherModes{{
    {"threshold", "Threshold",
     "Threshold: simple black/white - use for outlines,\nor images dithered outside of %1.", nullptr},
    {"ordered", "Ordered",
     "Ordered: Good for cartoon or simple, unshaded\nimages. Good shading, but visibly patterned.",
     "ordered, as in regular / patterned"},
    {"atkinson", "Atkinson",
     "Atkinson: A good 'in-between' mode for solid-color\n or smooth shaded images.", nullptr},
    {"dithered", "Dithered",
     "Dithered: Floyd-Steinberg diffusion dithering.\nGood choice for smooth shaded or photo images.",
     nullptr},
    {"stucki", "Stucki",
     "Stucki: High quality dithering. Slightly faster than Jarvis\na good choice for smooth shaded or "
     "photo images.",
     nullptr},
    {"jarvis", "Jarvis",
     "Jarvis: High quality dithering. Usually the best\nchoice for smooth shaded or photo images.",
     nullptr},
    {"newsprint", "Newsprint",
     "Newsprint: Emulates newspaper halftone. Good shading, but visibly\npatterned. Good for higher "
     "DPI settings, or Smoothie controllers.",
     nullptr},
    {"halftone", "Halftone",
     "Halftone: Good quality shading for high DPI.\nLike newsprint but with variable cell size.",
     nullptr},
    {"sketch", "Sketch",
     "Sketch: Useful for line drawings or handwriting - tries to detect edges.", nullptr},
    {"grayscale", "Grayscale",
     "With a CO2 laser, this is variable depth (3D), not shading.\nWith a diode this can give great "
     "shading, but is harder to use than dithering.",
     nullptr},
    {"3dslice", "3DSlice", "Used for deep engraving with a grayscale 3D Relief image", nullptr},
    {"dotmode", "Dot Mode",
     "Pause and fire the laser at constant power, but varying the time.\nSimilar to grayscale, "
     "slower, but excellent results.",
     nullptr},
    {"hacktone", "Hacktone", "HackTone: A new shading mode designed for CO2 lasers.", nullptr},
}};

// Null for a type without a row, type 3 included; the callers turn that into an empty string.
const CutTypeName *findCutType(int32_t type)
{
    for (const CutTypeName &t : kCutTypeNames) {
        if (t.type == type)
            return &t;
    }
    return nullptr;
}

// Has to come before each use of a mode as an index: a negative one cast to size_t would read far
// outside the table.
bool isDitherMode(int32_t mode)
{
    return mode >= 0 && mode < DitherMode::Count;
}

// Shared by hasRotatingScan and advanceScanRotation, so the question and the step agree on which
// passes turn.
bool isRotatingPass(const SubLayer &s)
{
    // A NaN angle counts as non-zero: the comparison below is false for it.
    return s.type == CutType::Fill && s.autoRotate && s.suboutput && !(s.anglePerPass == 0.0f);
}

} // namespace

// Each new setting starts with an entry of its own, which stays until setPaletteEntry puts another
// in its place.
CutSetting::CutSetting()
    : paletteEntry(new LayerPaletteEntry)
{
    subLayers.append(SubLayer());
    resetToDefaults();
}

CutSetting::CutSetting(const CutSetting &other)
    : CutBase(other)
{
    // Starts like a default setting without the reset; copyParameters fills the rest.
    copyParameters(other, -1);
    name = other.name;
    takePaletteEntryFrom(other);
    priority = other.priority;
}

// Assigning a setting to itself works: copyParameters holds on to the passes, and an owned entry
// is duplicated before the old one is deleted.
CutSetting &CutSetting::operator=(const CutSetting &other)
{
    // Keeps its own use count, second tab set, run-time marks and library link state.
    copyParameters(other, -1);
    name = other.name;
    takePaletteEntryFrom(other);
    priority = other.priority;
    return *this;
}

CutSetting::~CutSetting()
{
    releasePaletteEntry();
}

void CutSetting::releasePaletteEntry()
{
    // A shared slot entry is left alone, since other settings point to it and it was not allocated
    // for this one.
    if (paletteEntry && paletteEntry->owned)
        delete paletteEntry;
    paletteEntry = nullptr;
}

void CutSetting::takePaletteEntryFrom(const CutSetting &other)
{
    LayerPaletteEntry *entry = other.paletteEntry;
    // An owned entry is duplicated, or both settings would delete the same one. A shared entry is
    // passed on as the same pointer, so the copy stays on the same slot.
    if (entry && entry->owned) {
        auto *own = new LayerPaletteEntry;
        own->index = entry->index;
        own->color = entry->color;
        own->kind = entry->kind;
        own->owned = entry->owned;
        own->flag = entry->flag;
        own->name = entry->name;
        entry = own;
    }
    setPaletteEntry(entry);
}

void CutSetting::setPaletteEntry(LayerPaletteEntry *entry)
{
    // Without this check, setting the owned entry again would delete it and leave paletteEntry
    // dangling.
    if (entry == paletteEntry)
        return;
    LayerPaletteEntry *old = paletteEntry;
    paletteEntry = entry;
    if (old && old->owned)
        delete old;
}

// Leaves name, priority, palette entry, use counts and the second tab set alone; callers that want
// the first three copy them afterwards.
void CutSetting::copyParameters(const CutSetting &from, int32_t subLayer)
{
    // Take the passes first: `from` may be this very setting.
    const QList<SubLayer> source = from.subLayers;

    LinkPath = from.LinkPath;
    // Set even when the path is the same as before.
    linkChanged = true;
    frame = from.frame;
    doOutput = from.doOutput;
    hide = from.hide;
    globalRepeat = from.globalRepeat;

    subLayers.clear();
    // -1 takes all passes and a valid index just that one: with three passes, 1 gives a list
    // holding only the second. Anything else, such as 3 or -2, gives one default pass, so the list
    // never ends up empty.
    if (subLayer == -1 && !source.isEmpty())
        subLayers = source;
    else if (subLayer >= 0 && subLayer < source.size())
        subLayers.append(source.at(subLayer));
    else
        subLayers.append(SubLayer());

    tabs = from.tabs;
    cellsPerInch = from.cellsPerInch;
    halftoneAngle = from.halftoneAngle;
    negative = from.negative;
    passThrough = from.passThrough;
    ditherMode = from.ditherMode;
    cleanupPass = from.cleanupPass;
    dpi = from.dpi;
    linkDPItoInterval = from.linkDPItoInterval;
    usePen = from.usePen;
    plannerMark = from.plannerMark;
    sourceSetting = from.sourceSetting;
}

// Name, palette entry and use counts stay as they are. Priority becomes 0, a real place in the
// order, so code that wants an unplaced layer sets -1 afterwards.
void CutSetting::resetToDefaults()
{
    LinkPath.clear();
    linkChanged = true;
    subLayers.clear();
    subLayers.append(SubLayer());
    tabs = TabParams();
    tabs2 = TabParams();
    useTabs2 = false;
    priority = 0;
    frame = true;
    doOutput = true;
    hide = false;
    globalRepeat = 1;
    cellsPerInch = 50.0f;
    halftoneAngle = 22.5f;
    negative = false;
    passThrough = false;
    ditherMode = DitherMode::Stucki;
    cleanupPass = false;
    dpi = 254.0f;
    linkDPItoInterval = true;
    usePen = false;
    plannerMark = true;
}

// The caller owns the clone. With a valid index its only pass stands at position 0, and
// sourceSubLayer keeps the index it had here.
CutSetting *CutSetting::cloneForSubLayer(int32_t subLayer) const
{
    auto *clone = new CutSetting;
    clone->copyParameters(*this, subLayer);
    clone->name = name;
    clone->takePaletteEntryFrom(*this);
    clone->sourceSubLayer = subLayer;
    clone->priority = priority;
    // The copied switch speaks for the whole layer and may be on because of another pass, so it is
    // taken again from the clone's first pass.
    clone->tabs.tabsEnabled = clone->constMainSubLayer().tabsEnabled;
    return clone;
}

// Puts the listed options back to fixed values in every pass. Fields not listed, such as speed,
// type and the number of passes, keep what the user set.
void CutSetting::applySimpleMode(bool galvo)
{
    for (SubLayer &s : subLayers) {
        // A galvo keeps its frequency and source choices, and further down its global repeat.
        if (!galvo) {
            s.frequency = 20000;
            s.overrideFrequency = false;
            s.useAltSource = false;
        }
        s.PPI = 200;
        s.enablePPI = false;
        s.blowerSpeedOverride = false;
        s.blowerSpeedPercent = 100.0f;
        s.overcut = 0.0f;
        s.rampLength = 0.0f;
        s.leadIn = false;
        s.leadOut = false;
        s.leadLength = 0.0f;
        s.leadAngle = 0.0f;
        s.bidir = true;
        s.crossHatch = false;
        s.angle = 0.0f;
        s.floodFill = false;
        s.scanOpt = ScanOpt::MergeAll;
        s.kerf = 0.0f;
        s.perforate = false;
        s.forceConstantPower = false;
    }
    if (!galvo)
        globalRepeat = 1;
    // The passes' own tabsEnabled flags are not touched, so updateTabsEnabled would derive the
    // switch from them again.
    tabs = TabParams();
    tabs2 = TabParams();
}

// Adds a default pass to an empty list, so the reference is valid, but only until the list is next
// changed. Code that just reads should use constMainSubLayer, which neither adds a pass nor
// detaches.
SubLayer &CutSetting::mainSubLayer()
{
    if (subLayers.isEmpty())
        subLayers.append(SubLayer());
    return subLayers.first(); // detaches a shared list
}

const SubLayer &CutSetting::constMainSubLayer() const
{
    // One default pass shared by all settings stands in for an empty list, so the returned
    // reference outlives the call.
    static const SubLayer kDefault;
    return subLayers.isEmpty() ? kDefault : subLayers.constFirst();
}

QString CutSetting::typeName() const
{
    return cutTypeStoredName(constMainSubLayer().type);
}

bool CutSetting::isToolLayer() const
{
    return constMainSubLayer().type == CutType::Tool;
}

bool CutSetting::isImage() const
{
    return constMainSubLayer().type == CutType::Image;
}

// Counts both kinds of fill; hasScan and hasOffsetFill each look for one of them.
bool CutSetting::hasFill() const
{
    for (const SubLayer &s : subLayers) {
        if (s.type == CutType::Fill || s.type == CutType::OffsetFill)
            return true;
    }
    return false;
}

bool CutSetting::hasScan() const
{
    for (const SubLayer &s : subLayers) {
        if (s.type == CutType::Fill)
            return true;
    }
    return false;
}

bool CutSetting::hasOffsetFill() const
{
    for (const SubLayer &s : subLayers) {
        if (s.type == CutType::OffsetFill)
            return true;
    }
    return false;
}

bool CutSetting::hasLine() const
{
    for (const SubLayer &s : subLayers) {
        if (s.type == CutType::Line)
            return true;
    }
    return false;
}

float CutSetting::speed() const
{
    return constMainSubLayer().speed;
}

bool CutSetting::anySubLayerHasTabs() const
{
    for (const SubLayer &s : subLayers) {
        if (s.tabsEnabled)
            return true;
    }
    return false;
}

// tabs.tabsEnabled is a summary of the passes' flags: on when at least one pass has tabs. Call
// this after changing a pass's flag directly, or the two disagree.
bool CutSetting::updateTabsEnabled()
{
    tabs.tabsEnabled = anySubLayerHasTabs();
    return tabs.tabsEnabled;
}

void CutSetting::setTabsEnabled(bool on)
{
    for (SubLayer &s : subLayers)
        s.tabsEnabled = on;
    tabs.tabsEnabled = on;
}

void CutSetting::copyTabsToSecondary(bool force)
{
    // Worked out from the passes rather than from tabs.tabsEnabled, which may be out of date. With
    // no tabbed pass and no force, the second set is in use but switched off.
    const bool enabled = anySubLayerHasTabs() || force;
    tabs2 = tabs;
    tabs2.tabsEnabled = enabled;
    changed = true;
    useTabs2 = true;
}

void CutSetting::resetSecondaryTabs()
{
    tabs2 = TabParams();
    useTabs2 = false;
}

bool CutSetting::refreshLibraryLink()
{
    // Cleared first, so each failing return leaves null and not the entry of an earlier lookup.
    linkedEntry = nullptr;
    if (LinkPath.isEmpty())
        return false;
    CutLibraryEntry *entry = appGlobals.cutLibrary.findEntry(LinkPath);
    // A link only holds while the entry cuts the same way as this layer.
    if (!entry || entry->setting.constMainSubLayer().type != constMainSubLayer().type)
        return false;
    linkedEntry = entry;
    return true;
}

// With a valid link this is the library entry's own setting, not a copy, so a change made through
// the pointer changes the library.
CutSetting *CutSetting::effectiveSetting()
{
    return refreshLibraryLink() ? &linkedEntry->setting : this;
}

bool CutSetting::hasRotatingScan() const
{
    if (!doOutput)
        return false;
    for (const SubLayer &s : subLayers) {
        if (isRotatingPass(s))
            return true;
    }
    return false;
}

bool CutSetting::advanceScanRotation()
{
    if (!doOutput)
        return false;
    bool any = false;
    for (SubLayer &s : subLayers) {
        if (!isRotatingPass(s))
            continue;
        const float before = s.rotationTotal;
        // Adds the turn of the whole run: two passes at 45 degrees raise the total by 90. The
        // total is not wrapped at 360.
        s.rotationTotal += static_cast<float>(s.numPasses) * s.anglePerPass;
        // Reports a real change only: with zero passes the total stays the same. Written as a
        // negated comparison so that a NaN total counts as changed.
        if (!(s.rotationTotal == before))
            any = true;
    }
    return any;
}

// Does not look at doOutput, unlike advanceScanRotation; advanceLayerZSteps filters the layers
// before it calls this.
bool CutSetting::advanceZSteps()
{
    bool any = false;
    for (SubLayer &s : subLayers) {
        if (!s.suboutput || s.zPerPass == 0.0f)
            continue;
        const float before = s.zStepTotal;
        // Three passes at -0.5 move the total by -1.5.
        s.zStepTotal += static_cast<float>(s.numPasses) * s.zPerPass;
        if (!(s.zStepTotal == before))
            any = true;
    }
    return any;
}

QString CutSetting::cutTypeDisplayName(int32_t type)
{
    const CutTypeName *t = findCutType(type);
    if (!t)
        return QString();
    return QCoreApplication::translate(kTrContext, t->display, t->disambiguation);
}

QString CutSetting::cutTypeStoredName(int32_t type)
{
    const CutTypeName *t = findCutType(type);
    return t ? QString::fromLatin1(t->stored) : QString();
}

int32_t CutSetting::cutTypeFromStoredName(const QString &name)
{
    // Tested apart from the table, which has no row for this name. A name matching neither gives
    // -1.
    if (name == QLatin1String(kLegacyScanCutName))
        return CutType::LegacyScanCut;
    for (const CutTypeName &t : kCutTypeNames) {
        if (name == QLatin1String(t.stored))
            return t.type;
    }
    return -1;
}

// The display text as it stands in the table, untranslated, so ditherModeFromName can find it
// again in any language.
QString CutSetting::ditherModeName(int32_t mode)
{
    return isDitherMode(mode) ? QString::fromLatin1(kDitherModes[size_t(mode)].display) : QString();
}

int32_t CutSetting::ditherModeFromName(const QString &name)
{
    for (size_t i = 0; i < kDitherModes.size(); ++i) {
        if (name == QLatin1String(kDitherModes[i].display))
            return int32_t(i);
    }
    // An unknown name falls back to a usable mode here, while ditherModeFromStoredName returns -1
    // and leaves the choice to its caller.
    return DitherMode::Threshold;
}

QString CutSetting::ditherModeDescription(int32_t mode)
{
    if (!isDitherMode(mode))
        return QString();
    const DitherModeText &t = kDitherModes[size_t(mode)];
    QString text = QCoreApplication::translate(kTrContext, t.description, t.disambiguation);
    // Only this text has a %1 to fill; QString::arg prints a warning for a text without one. It is
    // filled after translation, so the lookup uses the unfilled source text.
    if (mode == DitherMode::Threshold)
        text = text.arg(QLatin1String(kProductName));
    return text;
}

QString CutSetting::ditherModeStoredName(int32_t mode)
{
    return isDitherMode(mode) ? QString::fromLatin1(kDitherModes[size_t(mode)].stored) : QString();
}

int32_t CutSetting::ditherModeFromStoredName(const QString &name)
{
    for (size_t i = 0; i < kDitherModes.size(); ++i) {
        if (name == QLatin1String(kDitherModes[i].stored))
            return int32_t(i);
    }
    return -1;
}
