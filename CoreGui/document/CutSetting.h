#pragma once

#include "document/LayerPaletteEntry.h"

#include <QList>
#include <QString>

#include <cstdint>

class CutLibraryEntry;
class QJsonObject;
class QXmlStreamReader;
class QXmlStreamWriter;

// Cut types of a pass (`SubLayer::type`).
namespace CutType {
enum : int32_t {
    Line = 0,
    Fill = 1,
    OffsetFill = 2,
    LegacyScanCut = 3, // old combined fill+line pass; readers split it in two
    Image = 4,
    Tool = 5,
};
}

// Image modes (`CutSetting::ditherMode`).
namespace DitherMode {
enum : int32_t {
    Threshold = 0,
    Ordered = 1,
    Atkinson = 2,
    Dithered = 3,
    Stucki = 4,
    Jarvis = 5,
    Newsprint = 6,
    Halftone = 7,
    Sketch = 8,
    Grayscale = 9,
    Slice3D = 10,
    DotMode = 11,
    Hacktone = 12,
    Count = 13,
};
}

// Scan optimisation (`SubLayer::scanOpt`).
namespace ScanOpt {
enum : int32_t {
    Individual = 0,
    ByGroup = 1,
    MergeAll = 2,
};
}

// Lead style (`SubLayer::leadStyle`).
namespace LeadStyle {
enum : int32_t {
    Straight = 0,
    Arc = 1,
};
}

// One tab parameter set; a layer holds two.
struct TabParams
{
    bool tabsEnabled = false;
    bool manualTabs = true;
    float tabSize = 0.5f;
    bool tabsUseSpacing = true;
    int32_t tabCount = -1;
    int32_t tabCountMax = -1;
    bool limitMaxTabs = false;
    float tabSpacing = 50.0f;
    bool skipInnerTabs = false;
    float tabCutPower = 0.0f;
};

// One pass of a layer: a complete set of cut parameters. Plain value; copied whole.
struct SubLayer
{
    int32_t type = CutType::Line;
    bool suboutput = true;
    float minPower = 20.0f;
    float maxPower = 20.0f;
    float minPower2 = 20.0f;
    float maxPower2 = 20.0f;
    bool enableLaser1 = true;
    bool enableLaser2 = false;
    bool defaultPower1 = false;
    bool defaultPower2 = false;
    bool defaultSpeed = false;
    int32_t frequency = 20000;
    bool overrideFrequency = false;
    float speed = 100.0f;
    float kerf = 0.0f;
    float zOffset = 0.0f;
    float uOffset = 0.0f;
    int32_t numPasses = 1;
    float zPerPass = 0.0f;
    float zStepTotal = 0.0f; // run-time only: the Z steps of the runs so far
    float startDelay = 0.0f;
    float endDelay = 0.0f;
    float throughPower = 0.0f;
    float throughPower2 = 0.0f;
    bool enableCutThroughStart = false;
    bool enableCutThroughEnd = false;
    bool perforate = false;
    float perfLen = 0.1f;
    float perfSkip = 0.1f;
    bool dotMode = false;
    float dotTime = 0.0f;
    float dotSpacing = 0.1f;
    int32_t PPI = 200;
    bool enablePPI = false;
    bool runBlower = true;
    bool autoBlower = false;
    bool blowerSpeedOverride = false;
    float blowerSpeedPercent = 100.0f;
    float overcut = 0.0f;
    float rampLength = 0.0f;
    bool rampOuter = false;
    bool leadIn = false;
    bool leadOut = false;
    float leadLength = 0.0f;
    float leadAngle = 0.0f;
    int32_t leadStyle = LeadStyle::Arc;
    bool bidir = true;
    bool crossHatch = false;
    bool floodFill = false;
    bool autoRotate = false;
    int32_t scanOpt = ScanOpt::MergeAll;
    float interval = 0.1f;
    float angle = 0.0f;
    float anglePerPass = 0.0f;
    float rotationTotal = 0.0f; // run-time only
    float dotWidth = 0.08f;
    bool useDotCorrection = false;
    bool isCleanup = false;
    bool overscan = true;
    float overscanPercent = 2.5f;
    float dccValue = 100.0f;
    float QPulseWidth = 200.0f;
    int32_t LaserOn_TC = 100;
    int32_t LaserOff_TC = 100;
    int32_t End_TC = 100;
    int32_t Polygon_TC = 100;
    float JumpSpeed = 4000.5f;
    int32_t MinJumpDelay = 10;
    int32_t MaxJumpDelay = 85;
    float JumpDistLimit = 10.0f;
    float wobbleStep = 0.05f;
    float wobbleSize = 0.1f;
    bool wobbleEnable = false;
    bool OverrideGalvoTimings = false;
    bool useAltSource = false;
    bool tabsEnabled = false;
    bool plannerMark = true; // run-time only
    QString subname;
    bool forceConstantPower = false;

    // JSON form of one pass; "index" is written only for index >= 0.
    void writeJson(QJsonObject &out, int32_t index) const;
    // Reads the keys present with the right type; returns "index" or -1.
    int32_t readJson(const QJsonObject &in);

    // XML form of one pass. With index >= 0 the "type" and "index" attributes of the
    // "SubLayer" element the caller opened come first.
    void writeXml(QXmlStreamWriter *writer, int32_t index) const;
    // Reads a "SubLayer" element to its end; returns its "index" (0 when missing).
    int32_t readXml(QXmlStreamReader *reader);
    // Stores the current element's value when its name is a pass key; does not move the reader.
    void readXmlKey(QXmlStreamReader *reader);

    // Ids (CutSettingField) of the fields that differ from `other`.
    QList<int32_t> differences(const SubLayer &other) const;
};

// Abstract base of the layer record.
class CutBase
{
public:
    virtual ~CutBase() = default;

    virtual void writeJson(QJsonObject &out, bool withHide) const = 0;
    virtual void writeXml(QXmlStreamWriter *xml) const = 0;
    virtual bool isToolLayer() const { return false; }
    virtual bool hasFill() const { return false; }
    virtual bool hasScan() const { return false; }
    virtual bool hasOffsetFill() const { return false; }
    virtual bool hasLine() const { return false; }
    virtual bool isImage() const { return false; }
    virtual float speed() const = 0;

protected:
    CutBase() = default;
    CutBase(const CutBase &) = default;
    CutBase &operator=(const CutBase &) = default;
};

// One cut layer: layer-level settings plus a never-empty list of passes. Shapes point to a
// setting without owning it; the setting owns its passes and, when flagged, its palette entry.
class CutSetting : public CutBase
{
public:
    CutSetting();
    CutSetting(const CutSetting &other);
    CutSetting &operator=(const CutSetting &other);
    ~CutSetting() override;

    void writeJson(QJsonObject &out, bool withHide) const override;
    void writeXml(QXmlStreamWriter *xml) const override;
    bool isToolLayer() const override;
    bool hasFill() const override;
    bool hasScan() const override;
    bool hasOffsetFill() const override;
    bool hasLine() const override;
    bool isImage() const override;
    float speed() const override;

    // Reads one layer object into `target`, or, without one, into the matching entry of the
    // global cut-layer or image-layer list. Never fails.
    static void fromJson(const QJsonObject &in, CutSetting *target);
    // Reads one layer element to its end into `target`, or, without one, into the layer of
    // the global list that the element's name and "index" choose.
    static void fromXml(QXmlStreamReader *reader, CutSetting *target);

    void copyParameters(const CutSetting &from, int32_t subLayer);
    void resetToDefaults();
    CutSetting *cloneForSubLayer(int32_t subLayer) const;
    void applySimpleMode(bool galvo);

    SubLayer &mainSubLayer();
    const SubLayer &constMainSubLayer() const;
    QString typeName() const;

    bool anySubLayerHasTabs() const;
    bool updateTabsEnabled();
    void setTabsEnabled(bool on);
    void copyTabsToSecondary(bool force);
    void resetSecondaryTabs();

    bool refreshLibraryLink();
    CutSetting *effectiveSetting();

    bool hasRotatingScan() const;
    bool advanceScanRotation();
    // Each output pass with a Z step per pass adds passes x step to its running total;
    // true when any total changed.
    bool advanceZSteps();

    // Ids (CutSettingField) of the fields of this layer and its passes that differ from `other`.
    QList<int32_t> differences(const CutSetting &other) const;

    // Points the setting at `entry`, releasing a private entry it owned before.
    void setPaletteEntry(LayerPaletteEntry *entry);

    static QString cutTypeDisplayName(int32_t type);
    static QString cutTypeStoredName(int32_t type);
    // -1 for a name that is not a stored cut type name.
    static int32_t cutTypeFromStoredName(const QString &name);
    static QString ditherModeName(int32_t mode);
    static int32_t ditherModeFromName(const QString &name);
    static QString ditherModeDescription(int32_t mode);
    static QString ditherModeStoredName(int32_t mode);
    // -1 for a name that is not a stored image mode name.
    static int32_t ditherModeFromStoredName(const QString &name);

    QString LinkPath;
    bool linkChanged = true;
    CutLibraryEntry *linkedEntry = nullptr; // not owned
    QString name;
    int32_t sourceSubLayer = 0;
    CutSetting *sourceSetting = nullptr;    // not owned
    LayerPaletteEntry *paletteEntry = nullptr;
    int32_t priority = 0;
    int32_t globalRepeat = 1;
    bool frame = true;
    bool doOutput = true;
    bool hide = false;
    int32_t useCount = 0;
    int32_t countedUse = 0; // scratch of the use-count check; never copied
    TabParams tabs;
    TabParams tabs2;
    bool useTabs2 = false;
    bool clearTabsRequested = false;
    bool changed = true;
    QList<SubLayer> subLayers;
    bool negative = false;
    bool passThrough = false;
    int32_t ditherMode = DitherMode::Stucki;
    bool cleanupPass = false;
    float dpi = 254.0f;
    bool linkDPItoInterval = true;
    float cellsPerInch = 50.0f;
    float halftoneAngle = 22.5f;
    bool usePen = false;
    bool plannerMark = true; // run-time only

    // The shape model's names for two of the flags above: the second tab set is selected,
    // and the layer's output (tabs included) must be rebuilt.
    bool &secondTabSetSelected = useTabs2;
    bool &tabsChanged = changed;

private:
    void releasePaletteEntry();
    void takePaletteEntryFrom(const CutSetting &other);
};
