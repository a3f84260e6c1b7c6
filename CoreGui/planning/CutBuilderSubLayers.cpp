// The job-local sub-layer stages: image layers trimmed to their first pass, one plan shape per
// enabled sub-layer with its pass's layer group, the job-local settings adapted to what the
// device and the layer type can carry out, and the pass counts the raster stage already
// carried out taken back out. Only job-local settings change; document settings never do.

#include "planning/CutBuilder.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "laser/Protocol.h"
#include "planning/LayerGroup.h"
#include "document/pathengine/PathTree.h"
#include "planning/PlannerRoutines.h"

#include <cmath>
#include <memory>

namespace {

const QString kLaser2OnlyOneAtOnce = QStringLiteral("Laser2_OnlyOneAtOnce");

constexpr double kDegreesPerTurn = 360.0;
// How near a rotating fill's total angle must come to whole turns to count as whole turns.
constexpr double kWholeTurnTolerance = 0.0001;

bool isFillType(int32_t type)
{
    return type == CutType::Fill || type == CutType::OffsetFill;
}

bool isImageMode(int32_t type, int32_t ditherMode, int32_t mode)
{
    return type == CutType::Image && ditherMode == mode;
}

// What the device and the preferences allow, read once per adaptation.
struct DeviceRules
{
    bool galvo = false;
    bool laser2Alone = false;
    bool simpleMode = false;
    bool minPower = false;
    bool floodFill = true;
};

DeviceRules readDeviceRules(Protocol *protocol)
{
    DeviceRules rules;
    rules.simpleMode = DocumentPrefs::simpleMode();
    if (!protocol)
        return rules;
    rules.galvo = protocol->IsGalvo();
    rules.minPower = protocol->SupportsMinPower();
    rules.floodFill = protocol->SupportsFloodFill();
    // Galvo and streaming drivers drive both sources themselves.
    if (const DeviceDefinition *device = protocol->device()) {
        if (!rules.galvo && !protocol->IsStreaming())
            device->getBool(kLaser2OnlyOneAtOnce, rules.laser2Alone);
    }
    return rules;
}

// Drops the disabled sub-layers, from the last to the first, and records which ones stayed.
// A setting keeps at least one sub-layer: a layer record is never without a pass, and one
// whose passes are all off has no shape left in the job anyway.
void dropDisabledSubLayers(CutSetting &setting, QMap<CutSetting *, CutBuilder::KeptSubLayers> &kept)
{
    CutBuilder::KeptSubLayers record;
    record.count = static_cast<int32_t>(setting.subLayers.size());
    for (int32_t k = 0; k < record.count; ++k)
        record.index.append(k);
    for (qsizetype k = setting.subLayers.size() - 1; k >= 0; --k) {
        if (!setting.subLayers.at(k).suboutput && setting.subLayers.size() > 1) {
            setting.subLayers.removeAt(k);
            record.index.removeAt(k);
        }
    }
    if (record.index.size() != record.count)
        kept.insert(&setting, record);
}

// The per-setting device and layer-type rules, on the main sub-layer.
void applyDeviceRules(CutSetting &setting, const DeviceRules &rules,
                      const QMap<CutSetting *, bool> &layerHasTabs)
{
    SubLayer &main = setting.mainSubLayer();
    const int32_t type = main.type;
    const int32_t mode = setting.ditherMode;
    const bool image = type == CutType::Image;
    const bool grayscaleOrDots = isImageMode(type, mode, DitherMode::Grayscale)
                                 || isImageMode(type, mode, DitherMode::DotMode);

    if (rules.laser2Alone && main.enableLaser1 && main.enableLaser2)
        main.enableLaser2 = false;

    if (!rules.galvo) {
        if (!(image && mode != DitherMode::Grayscale))
            main.useDotCorrection = false;
    } else {
        if (grayscaleOrDots)
            main.useDotCorrection = false;
        if (setting.hasLine())
            main.dotMode = false;
    }

    if (grayscaleOrDots)
        main.scanOpt = ScanOpt::Individual;

    if (!rules.simpleMode) {
        // Overcut would run over the gaps the tabs leave.
        if (layerHasTabs.value(setting.sourceSetting, false))
            main.overcut = 0.0f;
    } else {
        setting.applySimpleMode(rules.galvo);
    }

    SubLayer &adapted = setting.mainSubLayer();
    if (!image && !rules.minPower) {
        adapted.minPower = 0.0f;
        adapted.minPower2 = 0.0f;
    }
    if (!rules.galvo)
        adapted.anglePerPass = 0.0f;

    if (!setting.hasLine()) {
        adapted.perforate = false;
        adapted.dotMode = false;
        adapted.leadIn = false;
        adapted.leadOut = false;
        adapted.enableCutThroughStart = false;
        adapted.enableCutThroughEnd = false;
        adapted.throughPower = 0.0f;
        adapted.throughPower2 = 0.0f;
        if (!isImageMode(type, mode, DitherMode::DotMode)) {
            adapted.startDelay = 0.0f;
            adapted.endDelay = 0.0f;
        }
        if (type == CutType::OffsetFill)
            adapted.scanOpt = ScanOpt::Individual;
        setting.tabs.manualTabs = true;
        setting.tabs2.manualTabs = true;
    } else {
        setting.tabs.manualTabs = true;
    }

    if ((type == CutType::Fill || type == CutType::LegacyScanCut) && adapted.floodFill
        && !rules.floodFill)
        adapted.floodFill = false;

    if (!setting.hasLine() && !isFillType(type))
        adapted.enablePPI = false;
}

} // namespace

void CutBuilder::trimImageSubLayers(Protocol *protocol)
{
    // A new build's first pass: no setting has been through the device rules yet.
    settingsToAdapt.clear();
    keptSubLayers.clear();
    const bool galvo = protocol && protocol->IsGalvo();
    for (CutSetting *setting : std::as_const(jobSettings)) {
        if (!setting || setting->subLayers.size() <= 1 || !setting->isImage())
            continue;
        // A galvo cuts a 3D slice stack with all of its passes.
        if (galvo && setting->ditherMode == DitherMode::Slice3D)
            continue;
        setting->subLayers.resize(1);
    }
}

void CutBuilder::expandSubLayers(PathTree &tree)
{
    // The job-local setting that stands for sub-layer `index` (its first-pass index `j`) of
    // `layer`, made the first time it is asked for.
    auto subLayerSetting = [this](CutSetting *layer, qsizetype index, int32_t j) {
        CutSetting *setting = jobSettingIndex.value(layer->priority).value(j);
        if (!setting) {
            setting = layer->cloneForSubLayer(static_cast<int32_t>(index));
            setting->sourceSubLayer = j;
            jobSettings.append(setting);
            jobSettingIndex[layer->priority][j] = setting;
            settingsToAdapt.append(setting);
        }
        return setting;
    };

    for (qsizetype i = 0; i < output.size(); ++i) {
        Shape *shape = output.at(i);
        if (!shape || !shape->cutSetting
            || (shape->kind() != ShapeKind::Path && shape->kind() != ShapeKind::Bitmap))
            continue;
        CutSetting *layer = shape->cutSetting;
        PathShape *outline = shape->outlinePath();
        const bool closed = outline && outline->allSubpathsClosed();

        const auto kept = keptSubLayers.constFind(layer);
        const bool renumbered = kept != keptSubLayers.constEnd();
        const qsizetype count = layer->subLayers.size();
        const int32_t last = renumbered ? kept->count - 1 : static_cast<int32_t>(count) - 1;
        Shape *const source = sourceOf.value(shape);

        bool placed = false;
        bool fillBefore = false; // an enabled fill pass that this shape cannot take came first
        for (qsizetype k = 0; k < count; ++k) {
            const SubLayer &sub = layer->subLayers.at(k);
            if (!sub.suboutput)
                continue;
            const bool fill = isFillType(sub.type);
            if (sub.isCleanup || (fill && !closed)) {
                fillBefore = fillBefore || fill;
                continue;
            }
            const int32_t j = renumbered && k < kept->index.size() ? kept->index.at(k)
                                                                    : static_cast<int32_t>(k);
            Shape *target = shape;
            CutSetting *setting = layer;
            if (!placed) {
                // An open outline on a fill-first layer must not carry the fill's setting:
                // it would be taken for a fill and scanned.
                if (fillBefore) {
                    setting = subLayerSetting(layer, k, j);
                    shape->cutSetting = setting;
                }
                placed = true;
            } else {
                setting = subLayerSetting(layer, k, j);
                target = shape->clone(nullptr);
                target->cutSetting = setting;
                sourceOf.insert(target, source);
            }

            if (target->kind() == ShapeKind::Path) {
                auto *path = static_cast<PathShape *>(target);
                if (isFillType(setting->constMainSubLayer().type))
                    path->plannerFlags |= PathShape::rasterScanOutput;
                else
                    path->plannerFlags &= static_cast<uint8_t>(~PathShape::rasterScanOutput);
            }

            std::unique_ptr<LayerGroup> &group = layerGroups[setting];
            if (!group) {
                group = std::make_unique<LayerGroup>();
                group->setting = setting;
                group->isLastSubLayer = j == last;
                layerGroupList.append(group.get());
            }
            group->shapes.append(target);
            group->sourceOfShape.insert(target, shape);
            group->shapeOfSource.insert(shape, target);
        }

        if (!placed) {
            tree.removeShape(shape);
            discardShape(shape);
            output[i] = nullptr;
        }
    }
}

void CutBuilder::adaptToDevice(Protocol *protocol)
{
    const DeviceRules rules = readDeviceRules(protocol);

    if (!rules.simpleMode) {
        const LaserDocument *document = appGlobals.document;
        for (CutSetting *used : std::as_const(usedSettings)) {
            if (!used)
                continue;
            const QList<Shape *> onLayer =
                document ? document->shapesUsingCutSetting(used->paletteEntry) : QList<Shape *>();
            if (onLayer.isEmpty())
                continue;
            bool tabs = false;
            for (Shape *shape : onLayer) {
                if (!shape->tabPoints(false, false, document).isEmpty()) {
                    tabs = true;
                    break;
                }
            }
            layerHasTabs.insert(used, tabs);
        }
    }

    for (qsizetype i = jobSettings.size() - 1; i >= 0; --i) {
        if (!jobSettings.at(i))
            jobSettings.removeAt(i);
        else
            dropDisabledSubLayers(*jobSettings.at(i), keptSubLayers);
    }

    for (CutSetting *setting : std::as_const(jobSettings))
        applyDeviceRules(*setting, rules, layerHasTabs);
    settingsToAdapt.clear();
}

void CutBuilder::adaptNewSettingsToDevice(Protocol *protocol)
{
    if (settingsToAdapt.isEmpty())
        return;
    const DeviceRules rules = readDeviceRules(protocol);
    for (CutSetting *setting : std::as_const(settingsToAdapt)) {
        if (!setting || !jobSettings.contains(setting))
            continue;
        dropDisabledSubLayers(*setting, keptSubLayers);
        applyDeviceRules(*setting, rules, layerHasTabs);
    }
    settingsToAdapt.clear();
}

void CutBuilder::reducePassCounts()
{
    for (CutSetting *setting : std::as_const(jobSettings)) {
        if (!setting)
            continue;
        SubLayer &main = setting->mainSubLayer();
        const int32_t type = main.type;
        const int32_t passes = main.numPasses;
        // NaN counts as a turning angle: the raster stage made its (single) angle already.
        if (type == CutType::Fill && passes > 1 && !(main.anglePerPass == 0.0f)) {
            const double total = static_cast<double>(passes) * static_cast<double>(main.anglePerPass);
            const double turns = std::fabs(total) / kDegreesPerTurn;
            int32_t repeats = passes;
            if (std::fabs(turns - std::round(turns)) * kDegreesPerTurn <= kWholeTurnTolerance)
                repeats = passes / repeatFactor(static_cast<float>(total));
            // More whole turns than passes: every pass is a distinct angle step already
            // repeated by the turns, so the controller repeats all of them.
            if (repeats < 1)
                repeats = 1;
            main.numPasses = passes / repeats;
        }
        if (isImageMode(type, setting->ditherMode, DitherMode::Slice3D))
            main.numPasses = 1;
    }
}
