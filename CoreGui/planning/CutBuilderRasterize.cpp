// The rasterising stage: every shape of a pass that is filled or engraved is replaced by the
// output the machine cuts. Vector fills and single bitmaps become raster paths, bitmaps of a
// merging image layer one image raster, flood-fill groups region-filled paths, "3dslice"
// images stacks of threshold slices with their clean-up rasters, and offset fills rings.
// Angle steps, cross-hatching and the extra repeats of a layer are made here too. The pass's
// order graph and path tree follow every replacement, so no node or tree entry outlives its
// shape; whatever a cancel leaves unhandled stays in its layer group for `clear`.

#include "planning/CutBuilder.h"

#include "core/MessageBoxes.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterRows.h"
#include "document/shapes/Shape.h"
#include "laser/Protocol.h"
#include "planning/ImageScanner.h"
#include "planning/LayerGroup.h"
#include "document/pathengine/OffsetEngine.h"
#include "document/pathengine/PathTree.h"
#include "planning/PlannerRoutines.h"
#include "planning/RasterScanner.h"
#include "planning/RepeatVariants.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProgressDialog>
#include <QSet>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// The stage's share of a pass's progress: from kProgressStart to kProgressStart + kProgressSpan.
constexpr int kProgressStart = 1000;
constexpr int kProgressSpan = 2000;

// Divided by a dpi it gives a line interval and divided by an interval it gives a dpi: 254 dpi and
// 0.1 mm are the same spacing.
constexpr float kMmPerInch = 25.4f;
constexpr float kPercent = 100.0f;
// Without overscan, neighbouring flood-fill stretches join when they lie this close: a
// galvo head moves speed / 500 in its jump time, a gantry speed × 0.04.
constexpr float kGalvoJoinDivisor = 500.0f;
constexpr float kJoinPerSpeed = 0.04f;
constexpr float kHalfTurn = 180.0f;
constexpr float kTurn = 360.0f;
constexpr float kCrossHatchTurn = 90.0f;
// The build divides the pass count by the same whole-turn test (see reducePassCounts).
constexpr double kWholeTurnTolerance = 0.0001;
// The inset is half the layer's dot width, so a width of 0.1 with dot correction on gives 0.05.
constexpr float kHalfDotWidth = 0.5f;

constexpr int32_t kRasterThreshold = 128;
// Held in 64 bits because it is multiplied by a slice number before the division by the slice
// count; a 32-bit product could overflow for a very large pass count.
constexpr int64_t kSliceLevels = 255;

constexpr int kSliceDialogMinimumWidth = 300;
constexpr int kSliceDialogMinimumDurationMs = 500;

// The macro only marks these texts for extraction. They are translated when builderText looks them
// up, which works only while both name the same context.
const char *const kRasterLabel = QT_TRANSLATE_NOOP("CutBuilder", "Rasterizing vectors / images...");
const char *const kFloodLabel = QT_TRANSLATE_NOOP("CutBuilder", "Rasterizing flood fills...");
const char *const kOffsetLabel = QT_TRANSLATE_NOOP("CutBuilder", "Generating offset fills...");
const char *const kSliceLabel = QT_TRANSLATE_NOOP("CutBuilder", "Generating 3D slices...");
const char *const kMemoryTitle = QT_TRANSLATE_NOOP("CutBuilder", "Out of memory error");
const char *const kImageMemoryText =
    QT_TRANSLATE_NOOP("CutBuilder", "Out of memory attempting to rasterize image '%1' on layer '%2'");
const char *const kLayerMemoryText =
    QT_TRANSLATE_NOOP("CutBuilder", "Out of memory attempting to rasterize output for layer '%1'");

QString builderText(const char *text)
{
    return QCoreApplication::translate("CutBuilder", text);
}

// A build without a dialog reads as not cancelled here, so callers need no null test of their own.
bool canceled(const QProgressDialog *dialog)
{
    return dialog && dialog->wasCanceled();
}

bool isPath(const Shape *shape)
{
    return shape && shape->kind() == ShapeKind::Path;
}

bool isBitmap(const Shape *shape)
{
    return shape && shape->kind() == ShapeKind::Bitmap;
}

bool isFillPath(const Shape *shape)
{
    return isPath(shape)
           && (static_cast<const PathShape *>(shape)->plannerFlags & PathShape::rasterScanOutput) != 0;
}

// A path counts as empty only when it has neither primitives nor vertices. The vertices of a path
// held as rows are counted in the record, and a shape of another kind, or null, is not empty.
bool isEmptyPath(const Shape *shape)
{
    if (!isPath(shape))
        return false;
    const auto *path = static_cast<const PathShape *>(shape);
    const int vertices = path->rasterRows ? path->rasterRows->vertexCount : path->vertCount();
    return path->outputPrimCount() == 0 && vertices == 0;
}

// The scanner's record of its last call becomes the rows of the path that call gave. A call
// that failed or wrote lists left no record, so no path takes rows that are not its own.
void takeRows(PathShape *out, std::unique_ptr<RasterRows> &rows)
{
    // An empty record stands for nothing the empty lists do not already say.
    if (!out || !rows || (rows->primitiveCount == 0 && rows->vertexCount == 0)) {
        rows.reset();
        return;
    }
    // The move leaves the scanner's record null, so the same rows cannot be handed to a second
    // path.
    out->rasterRows = std::move(rows);
    // Whatever was cached for the path was worked out without these rows, so its bounds and its
    // closed state have to be computed again.
    out->cacheFlags |= ShapeCache::kAnyBoundsDirty | ShapeCache::closedDirty | ShapeCache::subpathsClosedDirty;
}

Shape *outermostGroup(const Shape *shape)
{
    // The climb starts at sourceGroup, the link the flattening left on the plan's copy, and goes
    // on through the parents of the document groups. For a bitmap in B, itself inside A, it goes
    // from B to A. The result is null for a shape outside any group.
    Shape *group = shape ? shape->sourceGroup : nullptr;
    while (group && group->parent)
        group = group->parent;
    return group;
}

// "Out of memory error" for a raster of shape on setting's layer that could not be made.
void reportOutOfMemory(const Shape *shape, const CutSetting &setting)
{
    QString text;
    // An image with a known file is named by it; for anything else the layer name is all the user
    // gets to find the shape by.
    if (isBitmap(shape) && !static_cast<const BitmapShape *>(shape)->filePath.isEmpty())
        text = builderText(kImageMemoryText)
                   .arg(static_cast<const BitmapShape *>(shape)->filePath, setting.name);
    else
        text = builderText(kLayerMemoryText).arg(setting.name);
    qWarning().noquote() << "CutBuilder:" << text;
    MessageBoxes::installed().showCriticalMessage(builderText(kMemoryTitle), text);
}

// The values every raster of one layer is made with.
struct RasterParams
{
    // Distance between neighbouring scan lines. Cross-hatching and clean-up rasters pass an
    // interval of their own instead.
    float interval = 0.0f;
    float overscan = 0.0f;
    // Neighbouring flood-fill stretches no further apart than this are joined.
    float joinDistance = 0.0f;
    float angle = 0.0f; // degrees, of the first angle step
    // Number of rasters that make up one repeat of the shape, at least 1. Each one turns on from
    // the last by the layer's anglePerPass.
    int32_t angleSteps = 1;
    bool bidirectional = true;
    // Set only when the layer asks for flood fill and the device supports it.
    bool floodFill = false;
};

float overscanOf(const SubLayer &main, Protocol &protocol, bool *applies = nullptr)
{
    // The distance grows with the speed: 2.5 percent at speed 100 gives 2.5. The applies flag is
    // kept apart from the result because an overscan that is on with 0 percent also returns 0, and
    // paramsFor treats that differently from one that is off.
    const bool on = main.overscan && protocol.SupportsOverscan();
    if (applies)
        *applies = on;
    return on ? main.overscanPercent / kPercent * main.speed : 0.0f;
}

// A rotating fill passes every angle once; a total rotation of whole turns comes back to
// angles already passed, and the build repeats those steps instead (by the same count).
int32_t angleStepsOf(const SubLayer &main)
{
    const int32_t passes = main.numPasses;
    // One pass, or passes that all run at the same angle, need a single raster; the pass count
    // itself then stays a matter for the build.
    if (passes <= 1 || main.anglePerPass == 0.0f)
        return 1;
    // The test looks at how far the total lies from a whole number of turns, in degrees. Three
    // passes of 45 give 135, which is 0.375 turns and 135 degrees off, so all 3 stay angle steps.
    // Eight passes of 90 give 720, exactly 2 turns, so 8 is divided by repeatFactor(720).
    const double total = static_cast<double>(passes) * static_cast<double>(main.anglePerPass);
    const double turns = std::fabs(total) / static_cast<double>(kTurn);
    int32_t steps = passes;
    if (std::fabs(turns - std::round(turns)) * static_cast<double>(kTurn) <= kWholeTurnTolerance)
        steps = passes / repeatFactor(static_cast<float>(total));
    // More whole turns than passes: every pass is an angle step of its own.
    return steps < 1 ? 1 : steps;
}

// Gathers what the scanner needs from the layer and the device. The bitmap flag changes only the
// interval, which comes from the dpi for an image and from the sub-layer for a vector fill.
RasterParams paramsFor(CutSetting &setting, bool bitmap, Protocol &protocol)
{
    const SubLayer &main = setting.mainSubLayer();
    RasterParams p;
    p.interval = bitmap ? kMmPerInch / setting.dpi : main.interval;
    bool overscanApplies = false;
    p.overscan = overscanOf(main, protocol, &overscanApplies);
    // With overscan on, the join distance is the overscan itself, even when that is 0; the
    // speed-based distances are for layers or devices without it.
    if (overscanApplies)
        p.joinDistance = p.overscan;
    else if (protocol.IsGalvo())
        p.joinDistance = main.speed / kGalvoJoinDivisor;
    else
        p.joinDistance = main.speed * kJoinPerSpeed;
    p.angle = main.angle;
    // The turn gathered so far is added to the layer's angle, so the first angle step already
    // starts from there.
    if (main.autoRotate)
        p.angle += main.rotationTotal;
    const DeviceDefinition *device = protocol.device();
    // On a device with a mirrored Y the scan turns by half a turn, and the result is brought back
    // to at most 180: an angle of 0 becomes 180 and stays, while 90 becomes 270 and then -90.
    if (device && device->MirrorY) {
        p.angle += kHalfTurn;
        if (p.angle > kHalfTurn)
            p.angle -= kTurn;
    }
    p.angleSteps = angleStepsOf(main);
    p.bidirectional = main.bidir;
    p.floodFill = main.floodFill && protocol.SupportsFloodFill();
    return p;
}

// The device's line shift and start adjust for the layer's speed, zero when there is none.
ReverseInterval scanOffsetsFor(const SubLayer &main, const Protocol &protocol, bool preview)
{
    ReverseInterval offsets;
    const DeviceDefinition *device = protocol.device();
    // A preview leaves with the default offsets, so its lines are not moved by the device's
    // corrections.
    if (preview || !device)
        return offsets;
    // The last argument is true only for a layer that fires laser 2 alone; with both lasers
    // enabled it is false.
    device->scanOffsetForSpeed(main.speed, offsets, !main.enableLaser1 && main.enableLaser2);
    return offsets;
}

float dotInsetOf(const SubLayer &main)
{
    return main.useDotCorrection ? main.dotWidth * kHalfDotWidth : 0.0f;
}

// Rows are one scan's record and cannot take a second raster's lines: a path that gathers
// several (angle steps, cross-hatch, slices) holds lists.
void appendGeometry(PathShape *to, const PathShape &from)
{
    // The target's rows must become lists before anything is added to them. The other path is only
    // read, so the caller still owns it and deletes it after the call.
    to->expandRasterRows();
    to->appendPath(from);
    to->cacheFlags |= ShapeCache::kAnyBoundsDirty | ShapeCache::closedDirty
                      | ShapeCache::subpathsClosedDirty;
}

// Appends every path of the offset engine's result, groups entered, to into.
void appendRings(PathShape *into, Shape *result)
{
    // An offset that gave nothing arrives here as null and adds no rings. Shapes that are neither
    // groups nor paths are passed over as well.
    if (!result)
        return;
    if (result->kind() == ShapeKind::Group) {
        for (Shape *child = static_cast<GroupShape *>(result)->firstChild(); child;
             child = child->nextShape())
            appendRings(into, child);
    } else if (isPath(result)) {
        appendGeometry(into, *static_cast<PathShape *>(result));
    }
}

// One call of the stage; the builder's lists and graph are changed through it.
class RasterPass
{
public:
    // The groups are copied into a set of base pointers so that layer entries can be looked up
    // directly. appendsCrossHatch is worked out from the member galvo, which is why galvo has to
    // stay declared before it.
    RasterPass(CutBuilder &plan, RasterScanner &scanner, Protocol &protocol,
               const QList<GroupShape *> &floodGroups, PathTree &tree, QProgressDialog *dialog,
               int progressBase)
        : plan(plan),
          scanner(scanner),
          protocol(protocol),
          floodGroups(floodGroups.begin(), floodGroups.end()),
          tree(tree),
          dialog(dialog),
          progressBase(progressBase),
          preview(plan.hasOption(CutBuilder::PreviewJob)),
          galvo(protocol.IsGalvo()),
          appendsCrossHatch(protocol.IsStreaming() || galvo)
    {
    }

    // Merged bitmaps are freed only here, on a cancel too, since mergeEntries has taken them out
    // of their layer group. Until then doneSet holds their addresses; freed earlier, an address
    // could be given to a new shape, which would then pass for handled.
    ~RasterPass()
    {
        for (Shape *bitmap : std::as_const(disposal))
            plan.discardShape(bitmap);
    }

    void run()
    {
        // Comes first because total and step, which every progress value below is built from, are
        // set there.
        weigh();
        scanner.moveOnPreviousLine = protocol.IsXTool();
        // The order matters: merging and flood filling put what they made into doneSet, and the
        // last step takes every shape that is not in it. A cancel in one step skips the later ones
        // and the final progress value.
        if (!mergeImages() || !fillFloodGroups() || !rasterizeRemaining())
            return;
        // The stage's share is used up, also where repeats or outlines left the count short.
        if (dialog)
            dialog->setValue(progressBase + kProgressStart + kProgressSpan);
    }

private:
    // --- Progress. ---
    void weigh()
    {
        // Counts the units of work: each shape that will be rasterised counts once per repeat of
        // its layer. A layer with 3 fill paths and a globalRepeat of 2 adds 6.
        total = 0;
        for (const LayerGroup *group : std::as_const(plan.layerGroupList)) {
            if (!group->setting)
                continue;
            const int32_t type = group->setting->constMainSubLayer().type;
            for (const Shape *shape : group->shapes) {
                if (!shape)
                    continue;
                bool rasterised = false;
                // A group counts only when it is one of the flood-fill units. The cast serves the
                // lookup alone, as the set holds non-const pointers.
                if (shape->kind() == ShapeKind::Group)
                    rasterised = floodGroups.contains(const_cast<Shape *>(shape));
                else if (isBitmap(shape))
                    rasterised = true;
                else if (isPath(shape))
                    rasterised = type == CutType::Fill || type == CutType::OffsetFill
                                 || type == CutType::Image
                                 || (type == CutType::LegacyScanCut && isFillPath(shape));
                if (rasterised)
                    total += group->setting->globalRepeat;
            }
        }
        // This is a whole-number division: 3 units give steps of 666, and more than 2000 units
        // give steps of 0. With nothing to weigh, the step is the whole span.
        step = total > 0 ? kProgressSpan / total : kProgressSpan;
    }

    int progressValue() const
    {
        // Nothing to weigh (a pass of outlines only) counts nothing.
        const int share = total > 0
                              ? static_cast<int>(static_cast<float>(done) / static_cast<float>(total)
                                                 * static_cast<float>(kProgressSpan))
                              : 0;
        // With 1 of 4 units done the share is a quarter of 2000, so the bar stands at progressBase
        // + 1500.
        return progressBase + kProgressStart + share;
    }

    // A null label keeps the text already shown, which suits a caller that does not yet know which
    // kind of raster comes next.
    void showProgress(const char *label)
    {
        if (!dialog)
            return;
        if (label)
            dialog->setLabelText(builderText(label));
        // For a modal QProgressDialog, setValue also processes pending events, so this is a point
        // where a click on Cancel can be noticed by the next canceled test.
        dialog->setValue(progressValue());
    }

    // One scanner serves all layers and keeps its settings between calls, so the offsets have to
    // be set anew before a raster for another layer; otherwise those of the last layer would still
    // apply.
    void setScannerOffsets(const SubLayer &main)
    {
        const ReverseInterval offsets = scanOffsetsFor(main, protocol, preview);
        scanner.lineShift = offsets.LineShift;
        scanner.startAdjust = offsets.StartAdjust;
    }

    // Ends a scanner call: the path passes to the caller, together with its rows, and the
    // scanner's pointer is cleared. Null means that the call failed, and then the rows are dropped
    // as well.
    PathShape *takeOutput()
    {
        PathShape *out = scanner.output;
        scanner.output = nullptr;
        takeRows(out, scanner.outputRows);
        return out;
    }

    // Makes one raster of one shape, owned by the caller, or null on failure. Angle and interval
    // are passed beside p because angle steps and cross-hatching change them from call to call.
    PathShape *raster(Shape *shape, float angle, float interval, const RasterParams &p, bool flood)
    {
        scanner.output = nullptr;
        scanner.rasterize({shape}, angle, interval, p.overscan, p.bidirectional, flood, p.joinDistance);
        return takeOutput();
    }

    // An output remembers the document shape its source came from.
    void inheritSource(Shape *output, Shape *source)
    {
        // Has to run while source still has its entry in sourceOf. A source without one leaves the
        // output without one too.
        if (Shape *document = plan.sourceOf.value(source))
            plan.sourceOf.insert(output, document);
    }

    // The shape leaves the graph and the tree, and is deleted.
    void forgetShape(Shape *shape)
    {
        // The address leaves doneSet first, so that a later shape allocated in the same place is
        // not taken for handled. The deletion comes last because the graph and the tree find the
        // shape by its pointer.
        doneSet.remove(shape);
        plan.orderGraph.remove(shape);
        tree.removeShape(shape);
        plan.discardShape(shape);
    }

    // --- Step 2: bitmaps merged into one image raster. ---
    static bool mergesImages(const CutSetting &setting)
    {
        const SubLayer &main = setting.constMainSubLayer();
        // A layer that scans its images one by one, or passes their pixels through, leaves its
        // bitmaps to rasterizeRemaining.
        if (main.type != CutType::Image || main.scanOpt == ScanOpt::Individual || setting.passThrough)
            return false;
        // Only the exact angles 0 and 180 allow merging; an image layer at 90, for example, gets
        // one raster per bitmap.
        if (!(main.angle == 0.0f || main.angle == kHalfTurn))
            return false;
        // Grayscale, 3D slice and dot mode images are not merged either; a slice image, for one,
        // needs a whole stack of its own.
        return setting.ditherMode != DitherMode::Grayscale && setting.ditherMode != DitherMode::Slice3D
               && setting.ditherMode != DitherMode::DotMode;
    }

    bool mergeImages()
    {
        for (LayerGroup *group : std::as_const(plan.layerGroupList)) {
            CutSetting *setting = group->setting;
            if (!setting || !mergesImages(*setting))
                continue;
            if (canceled(dialog))
                return false;
            const float overscan = overscanOf(setting->mainSubLayer(), protocol);
            // Merging everything needs a single round, because all the layer's bitmaps go into one
            // raster whatever groups they come from.
            if (setting->constMainSubLayer().scanOpt == ScanOpt::MergeAll) {
                QList<qsizetype> entries;
                for (qsizetype i = 0; i < group->shapes.size(); ++i) {
                    const Shape *shape = group->shapes.at(i);
                    // Only bitmaps on the layer's own setting are collected; one that carries
                    // another setting stays in the list for the last step.
                    if (isBitmap(shape) && shape->cutSetting == setting)
                        entries.append(i);
                }
                mergeEntries(*group, entries, overscan);
            } else {
                // Each round merges the bitmaps of one outermost group. With bitmaps from groups
                // A, B, A the first round takes the first and the third, the second round takes B.
                // Entries are collected afresh each time because mergeEntries shortens the list,
                // and the loop ends when no grouped bitmap is left.
                for (;;) {
                    QList<qsizetype> entries;
                    Shape *unit = nullptr;
                    for (qsizetype i = 0; i < group->shapes.size(); ++i) {
                        Shape *shape = group->shapes.at(i);
                        if (!isBitmap(shape) || shape->cutSetting != setting || doneSet.contains(shape))
                            continue;
                        Shape *outer = outermostGroup(shape);
                        if (!outer)
                            continue; // alone in step 4
                        // The first bitmap found decides which group this round is about.
                        if (entries.isEmpty())
                            unit = outer;
                        if (outer == unit)
                            entries.append(i);
                    }
                    if (entries.isEmpty())
                        break;
                    mergeEntries(*group, entries, overscan);
                }
            }
        }
        return true;
    }

    void mergeEntries(LayerGroup &group, const QList<qsizetype> &entries, float overscan)
    {
        if (entries.isEmpty())
            return;
        QList<Shape *> bitmaps;
        for (qsizetype i : entries) {
            Shape *bitmap = group.shapes.at(i);
            // The slot is emptied rather than erased, so the positions still to come in entries
            // stay right. The list is closed up once the scan is over.
            group.shapes[i] = nullptr;
            bitmaps.append(bitmap);
            // The bitmaps count as handled and are due for disposal whether or not the scan gives
            // a path.
            doneSet.insert(bitmap);
            disposal.append(bitmap);
        }
        // The graph and the tree are updated inside this call, for success and failure alike; here
        // only the layer's list is left to change. A null result means the bitmaps drop out
        // without a replacement.
        PathShape *out = plan.scanImages(bitmaps, group.setting, overscan, dialog, progressBase, total,
                                         step, done, doneSet, &protocol, tree);
        if (out)
            group.shapes.append(out);
        group.shapes.removeIf([](const Shape *s) { return s == nullptr; });
    }

    // --- Step 3: flood-fill groups, region by region. ---
    bool fillFloodGroups()
    {
        for (LayerGroup *group : std::as_const(plan.layerGroupList)) {
            CutSetting *setting = group->setting;
            if (!setting)
                continue;
            const SubLayer &main = setting->constMainSubLayer();
            if (main.type != CutType::Fill || !main.floodFill)
                continue;
            setScannerOffsets(main);
            for (qsizetype i = 0; i < group->shapes.size(); ++i) {
                Shape *entry = group->shapes.at(i);
                // The entry must be one of the units passed to the stage and must itself sit on a
                // flood-filling setting; other groups are left to the last step.
                if (!entry || entry->kind() != ShapeKind::Group || !floodGroups.contains(entry)
                    || !entry->cutSetting || !entry->cutSetting->constMainSubLayer().floodFill)
                    continue;
                if (canceled(dialog))
                    return false;
                showProgress(kFloodLabel);
                scanner.setProgress(dialog, progressValue(), step);
                // The walk goes on behind any cross-hatch entries just inserted. A group that gave
                // no output leaves an empty slot, which keeps the positions valid until the sweep
                // after the loop.
                i = fillFloodGroup(*group, i);
            }
            group->shapes.removeIf([](const Shape *s) { return s == nullptr; });
        }
        return true;
    }

    // Returns the index the walk goes on from.
    qsizetype fillFloodGroup(LayerGroup &group, qsizetype i)
    {
        auto *unit = static_cast<GroupShape *>(group.shapes.at(i));
        CutSetting *setting = unit->cutSetting;
        SubLayer &main = setting->mainSubLayer();
        RasterParams p = paramsFor(*setting, false, protocol);
        scanner.dotInset = dotInsetOf(main);
        scanner.galvoSnake = galvo;
        // The group leaves the list before its rasters are made. The slot stays empty until
        // keepRepeat fills it with the first output.
        group.shapes[i] = nullptr;
        Shape *first = unit->firstChild();
        QList<Shape *> children;
        for (Shape *child = first; child; child = child->nextShape())
            children.append(child);

        qsizetype inserted = i; // the last entry inserted after the group's
        // The output of the first repeat that gave one. It takes the group's slot, and later
        // repeats are stored as variants of it.
        PathShape *placed = nullptr;
        // Set once, outside the repeats, so the turning goes on from one repeat to the next: three
        // steps of 45 starting at 0 give 0, 45 and 90, and the second repeat starts at 135.
        float angle = p.angle;
        bool failed = false;
        // An empty group has no first child; it makes no output and goes straight to the clean-up
        // below.
        for (int32_t r = 0; r < setting->globalRepeat && !failed && first; ++r) {
            PathShape *acc = nullptr;
            // Within a repeat, every child at every angle step is gathered into one path, acc.
            // Children are filled one at a time, so each region is finished before the next
            // begins.
            for (int32_t k = 0; k < p.angleSteps && !failed; ++k) {
                for (Shape *child : std::as_const(children)) {
                    // One failed child gives up the whole repeat and all later ones, since a group
                    // with regions missing must not pass for a complete one. Repeats finished
                    // earlier stay.
                    PathShape *out = raster(child, angle, p.interval, p, true);
                    if (!out) {
                        reportOutOfMemory(unit, *setting);
                        failed = true;
                        break;
                    }
                    // The first child speaks for the whole group: its cut order, index and group
                    // link go onto the output.
                    out->cutOrder = first->cutOrder;
                    out->shapeIndex = first->shapeIndex;
                    if (acc) {
                        appendGeometry(acc, *out);
                        delete out;
                        // A child's graph node is merged only once, in the first step of the first
                        // repeat. The first child's node has already become acc's through
                        // keepRepeat, so the others have something to be absorbed into.
                        if (r == 0 && k == 0)
                            plan.orderGraph.absorb(child, acc);
                    } else {
                        acc = out;
                        acc->sourceGroup = first->sourceGroup;
                        // Runs only for the first raster of a repeat, and before anything is
                        // appended, so that the slot and the graph node already belong to acc when
                        // the other children are absorbed.
                        keepRepeat(group, i, placed, acc, first, setting);
                    }
                }
                if (failed)
                    break;
                if (main.crossHatch) {
                    for (Shape *child : std::as_const(children)) {
                        PathShape *out = raster(child, angle + kCrossHatchTurn, main.interval, p, true);
                        // A cross-hatch that fails or comes out empty is simply left out; the main
                        // raster stands without it.
                        if (!out)
                            continue;
                        if (out->outputPrimCount() == 0) {
                            delete out;
                            continue;
                        }
                        out->cutOrder = first->cutOrder;
                        out->shapeIndex = first->shapeIndex;
                        out->sourceGroup = first->sourceGroup;
                        // Streaming and galvo devices get the cross lines inside the same path.
                        // For other devices they become an entry of their own that waits for acc.
                        if (acc && appendsCrossHatch) {
                            appendGeometry(acc, *out);
                            delete out;
                        } else if (acc) {
                            inheritSource(out, first);
                            insertAfterOutput(group, inserted, out, acc, setting);
                        } else {
                            acc = out;
                            keepRepeat(group, i, placed, acc, first, setting);
                        }
                    }
                }
                angle += main.anglePerPass;
            }
            if (failed && acc) {
                dropRepeat(group, i, placed, acc);
                // dropRepeat has just deleted the path, so the pointer must not live on as the
                // entry's output.
                if (acc == placed)
                    placed = nullptr;
            }
            // Only the first repeat's output sits in the layer's list and has to be hidden from
            // rasterizeRemaining; variants are kept outside that list.
            if (r == 0 && acc && !failed)
                doneSet.insert(acc);
        }
        // The children go with the group; none keeps a graph node or a tree entry.
        for (Shape *child : std::as_const(children)) {
            plan.orderGraph.remove(child);
            tree.removeShape(child);
            plan.sourceOf.remove(child);
        }
        plan.discardShape(unit);
        return inserted;
    }

    // acc, the first output of a repeat, becomes the entry's output (the first repeat, or a
    // later one when no earlier repeat gave one) or a repeat of it.
    void keepRepeat(LayerGroup &group, qsizetype i, PathShape *&placed, PathShape *acc, Shape *source,
                    CutSetting *setting)
    {
        inheritSource(acc, source);
        // Once the entry has an output, a further repeat touches neither the list nor the graph
        // nor the tree; it is only recorded under that output.
        if (placed) {
            plan.addRepeatVariant(placed, setting, acc);
            return;
        }
        // Set through the reference, so the caller's next repeat finds it and becomes a variant.
        // The new path takes over the source's slot, its graph node and its place in the tree
        // together.
        placed = acc;
        group.shapes[i] = acc;
        plan.orderGraph.replaceKey(source, acc);
        tree.replaceShape(source, acc);
    }

    // A repeat whose raster failed leaves nothing of itself behind.
    void dropRepeat(LayerGroup &group, qsizetype i, PathShape *placed, PathShape *acc)
    {
        if (acc == placed) {
            group.shapes[i] = nullptr;
            forgetShape(acc);
            return;
        }
        // A later repeat is listed under the entry's output and has to be taken off that list
        // before it is deleted, or the list would keep a pointer to freed memory.
        auto found = plan.repeatVariants.find(placed);
        if (found != plan.repeatVariants.end())
            found->second->variants.removeAll(acc);
        plan.discardShape(acc);
    }

    // A cross-hatch or clean-up output of its own: cut after what it follows, and before the
    // layer counts as done.
    void insertAfterOutput(LayerGroup &group, qsizetype &inserted, PathShape *out, Shape *after,
                           CutSetting *setting)
    {
        // Raised first, so several outputs of one entry line up in the order they were made: for
        // an entry at 2 the first lands at 3 and the next at 4.
        ++inserted;
        group.shapes.insert(inserted, out);
        // Keeps rasterizeRemaining from rasterising this output a second time when its walk
        // reaches it.
        doneSet.insert(out);
        if (after)
            plan.orderGraph.addDependency(out, OrderNode::ShapeNode, after, OrderNode::ShapeNode);
        // In these calls the first node waits for the second, so here the layer's placeholder
        // waits for the output.
        plan.orderGraph.addDependency(setting, OrderNode::PlaceholderNode, out, OrderNode::ShapeNode);
    }

    // --- Step 4: every shape not handled yet. ---
    // False when the dialog was cancelled.
    bool rasterizeRemaining()
    {
        for (LayerGroup *group : std::as_const(plan.layerGroupList)) {
            CutSetting *setting = group->setting;
            // Outline layers are cut as they are and need no raster.
            if (!setting || setting->constMainSubLayer().type == CutType::Line)
                continue;
            for (qsizetype j = 0; j < group->shapes.size(); ++j) {
                Shape *shape = group->shapes.at(j);
                if (!shape || doneSet.contains(shape))
                    continue;
                if (canceled(dialog))
                    return false;
                showProgress(nullptr);
                const qsizetype next = rasterizeEntry(*group, j);
                // An entry without output is removed, which shifts whatever was inserted after it
                // down by one. With j and next both 4, j becomes 3 and the loop's increment
                // returns to 4, where the following shape now lies. Otherwise the walk jumps past
                // the inserted entries.
                if (!group->shapes.at(j)) {
                    group->shapes.removeAt(j);
                    j = next - 1;
                } else {
                    j = next;
                }
                ++done;
            }
            // Sweeps out paths that hold nothing, including outputs of the two earlier steps on
            // this layer. It runs backwards so that a removal does not shift the entries still to
            // be looked at.
            for (qsizetype j = group->shapes.size() - 1; j >= 0; --j) {
                Shape *shape = group->shapes.at(j);
                // A path that stands for repeats stays with them.
                if (!isEmptyPath(shape) || plan.repeatVariants.count(shape))
                    continue;
                forgetShape(shape);
                group->shapes.removeAt(j);
            }
        }
        // Offset fills and slice stacks report a cancel through this flag, not through their
        // callers' return values.
        return !plan.cancelled;
    }

    // Returns the index of the last entry it inserted (j itself when none).
    qsizetype rasterizeEntry(LayerGroup &group, qsizetype j)
    {
        Shape *source = group.shapes.at(j);
        // A shape with a setting of its own is rasterised by that one; the layer group's setting
        // only stands in when there is none.
        CutSetting *setting = source->cutSetting ? source->cutSetting : group.setting;
        SubLayer &main = setting->mainSubLayer();
        setScannerOffsets(main);
        scanner.dotInset = dotInsetOf(main);
        const RasterParams p = paramsFor(*setting, isBitmap(source), protocol);
        scanner.galvoSnake = galvo && p.floodFill;

        qsizetype inserted = j;
        if (main.type == CutType::OffsetFill) {
            // Offset rings are built without the scanner. A cancelled computation has not touched
            // the slot, so the shape stays in its layer group, still owned by it.
            if (!offsetFill(group, j))
                return j; // cancelled: the shape stays as it was
        } else {
            showProgress(kRasterLabel);
            scanner.setProgress(dialog, progressValue(), step);
            // Set for every entry because a slice stack leaves the threshold of its last slice in
            // the scanner.
            scanner.threshold = kRasterThreshold;
            // An empty slot is how the code below, and sliceStack itself, can tell that no output
            // has been placed yet. The source stays alive through the local pointer until the end.
            group.shapes[j] = nullptr;
            // Slicing divides by the pass count, so an image with a count of 0 takes the ordinary
            // way.
            if (isBitmap(source) && main.type == CutType::Image
                && setting->ditherMode == DitherMode::Slice3D && main.numPasses > 0)
                sliceStack(group, j, inserted, static_cast<BitmapShape *>(source), setting);
            else
                rasterRepeats(group, j, inserted, source, setting, p);
        }

        // Whatever stands in the slot now is the source's replacement. offsetFill and sliceStack
        // pass on only the graph node, so the tree entry follows here.
        Shape *output = group.shapes.at(j);
        if (isPath(output)) {
            tree.replaceShape(source, output);
        } else {
            tree.removeShape(source);
            plan.orderGraph.remove(source); // no output took its node
        }
        if (source->kind() == ShapeKind::Group)
            forgetChildren(static_cast<GroupShape *>(source), isPath(output) ? output : nullptr);
        // Comes last: the graph, the tree and the children's clean-up above all still need the
        // source.
        plan.discardShape(source);
        return inserted;
    }

    // A group rasterised as one shape: its children's graph nodes go to the output (or away),
    // their tree entries away.
    void forgetChildren(GroupShape *unit, Shape *output)
    {
        Shape *first = unit->firstChild();
        for (Shape *child = first; child; child = child->nextShape()) {
            // The first child's node is renamed to the output and the others are merged into it,
            // so the output inherits what every child had to wait for. This order is needed
            // because absorb works on a node that is already there.
            if (output && child == first)
                plan.orderGraph.replaceKey(child, output);
            else if (output)
                plan.orderGraph.absorb(child, output);
            else
                plan.orderGraph.remove(child);
            tree.removeShape(child);
            // The children go with their group, and an entry left here would be keyed by the
            // address of a deleted shape.
            plan.sourceOf.remove(child);
        }
    }

    // False when the dialog was cancelled during the computation.
    bool offsetFill(LayerGroup &group, qsizetype j)
    {
        Shape *source = group.shapes.at(j);
        const SubLayer &main = source->cutSetting->constMainSubLayer();
        showProgress(kOffsetLabel);
        OffsetEngine engine;
        engine.shapes = {source};
        // The rings lie one fill interval apart, and repeat asks for ring after ring instead of a
        // single offset.
        engine.distance = -main.interval;
        engine.repeat = true;
        engine.cornerStyle = OffsetEngine::MiterCorners;
        engine.progressDialog = dialog;
        engine.progressStart = progressValue();
        // The engine moves the bar across exactly one unit of the stage's progress.
        engine.progressEnd = progressValue() + step;
        engine.reverseOrder = galvo;
        engine.compute(false, 0);
        // The result is taken over at once and the engine's pointer cleared, so it has one owner
        // and is freed on the cancelled path too.
        std::unique_ptr<Shape> result(engine.result);
        engine.result = nullptr;
        if (canceled(dialog)) {
            plan.cancelled = true;
            return false;
        }
        auto rings = std::make_unique<PathShape>();
        rings->copyBaseFrom(*source);
        rings->plannerFlags |= PathShape::isOffsetFill;
        appendRings(rings.get(), result.get());
        result.reset();
        // An offset without any ring is no failure: the slot is emptied without a message, and
        // rasterizeEntry removes the shape from the graph and the tree.
        if (rings->primCount() == 0) {
            group.shapes[j] = nullptr;
            return true;
        }
        const Shape *document = plan.sourceOf.value(source);
        // The document shape's power scale is written into every ring vertex: a scale of 0.5 puts
        // 0.5 in each c0x. A scale of 1 needs no change.
        if (document && document->powerScale != 1.0f) {
            for (int v = 0; v < rings->verts.size(); ++v)
                rings->verts[v].c0x = document->powerScale;
        }
        group.shapes[j] = rings.get();
        inheritSource(rings.get(), source);
        plan.orderGraph.replaceKey(source, rings.get());
        // From here on the layer group owns the path; the pointer stored above is the one that
        // stays.
        rings.release();
        return true;
    }

    void rasterRepeats(LayerGroup &group, qsizetype j, qsizetype &inserted, Shape *source,
                       CutSetting *setting, const RasterParams &p)
    {
        const SubLayer &main = setting->constMainSubLayer();
        PathShape *placed = nullptr;
        // As with flood groups, the angle runs on through the repeats instead of starting over.
        float angle = p.angle;
        for (int32_t r = 0; r < setting->globalRepeat; ++r) {
            PathShape *acc = nullptr;
            for (int32_t k = 0; k < p.angleSteps; ++k) {
                PathShape *out = raster(source, angle, p.interval, p, p.floodFill);
                const bool failed = out == nullptr;
                // A failed raster ends only the angle steps of this repeat, after its cross-hatch
                // has been tried. Steps already gathered stay, and the next repeat is still
                // attempted.
                if (failed) {
                    reportOutOfMemory(source, *setting);
                } else {
                    out->cutOrder = source->cutOrder;
                    out->shapeIndex = source->shapeIndex;
                    if (acc) {
                        appendGeometry(acc, *out);
                        delete out;
                    } else {
                        acc = out;
                        acc->sourceGroup = source->sourceGroup;
                        keepRepeat(group, j, placed, acc, source, setting);
                    }
                }
                if (main.crossHatch) {
                    PathShape *hatch = raster(source, angle + kCrossHatchTurn, main.interval, p, p.floodFill);
                    if (hatch && hatch->outputPrimCount() == 0) {
                        delete hatch;
                        hatch = nullptr;
                    }
                    if (hatch) {
                        hatch->cutOrder = source->cutOrder;
                        hatch->shapeIndex = source->shapeIndex;
                        hatch->sourceGroup = source->sourceGroup;
                        // The choice between one joined path and a separate entry that waits for
                        // acc is the same as for flood groups.
                        if (acc && appendsCrossHatch) {
                            appendGeometry(acc, *hatch);
                            delete hatch;
                        } else if (acc) {
                            inheritSource(hatch, source);
                            insertAfterOutput(group, inserted, hatch, acc, setting);
                        } else {
                            // The main raster failed: the cross-hatch stands for the shape.
                            acc = hatch;
                            keepRepeat(group, j, placed, acc, source, setting);
                        }
                    }
                }
                if (failed)
                    break;
                angle += main.anglePerPass;
            }
        }
    }

    void sliceStack(LayerGroup &group, qsizetype j, qsizetype &inserted, BitmapShape *source,
                    CutSetting *setting)
    {
        const SubLayer main = setting->constMainSubLayer();
        const int32_t n = main.numPasses;
        const float interval = kMmPerInch / setting->dpi;

        // The second sub-layer cleans up after every P slices.
        CutSetting *cleanSetting = nullptr;
        SubLayer cleanUp;
        float cleanAngle = 0.0f;
        if (setting->subLayers.size() >= 2) {
            qInfo().noquote() << "Clean!";
            cleanUp = setting->subLayers.at(1);
            cleanAngle = cleanUp.angle;
            // No clean-up every 0 slices.
            if (cleanUp.numPasses >= 1) {
                // The clean-up gets a job setting of its own, listed with the plan's others, so
                // that its outputs can be scheduled and powered apart from the slices.
                cleanSetting = setting->cloneForSubLayer(1);
                // Keeps the link to the document's setting, which later checks use to read the
                // values the user gave.
                cleanSetting->sourceSetting = setting->sourceSetting;
                // On this sub-layer the pass count says after how many slices to clean, not how
                // often to repeat, so the clone runs once. The interval between clean-ups is read
                // from the untouched copy.
                cleanSetting->mainSubLayer().numPasses = 1;
                // Keeps the clone's dpi in step with the clean-up's line interval: 0.1 mm gives
                // 254 dpi.
                cleanSetting->dpi = kMmPerInch / cleanUp.interval;
                plan.jobSettings.append(cleanSetting);
            }
        }
        // Used only when cleanSetting is set, and that requires a count of at least 1, so the
        // remainder below never divides by 0.
        const int32_t every = cleanUp.numPasses;

        QProgressDialog own(dialog);
        own.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        own.setMinimumWidth(kSliceDialogMinimumWidth);
        own.setRange(0, n);
        own.setMinimumDuration(kSliceDialogMinimumDurationMs);
        own.setWindowModality(Qt::ApplicationModal);
        own.setLabelText(builderText(kSliceLabel));

        // Collects the slices between two clean-ups. With 6 slices and a clean-up every 2, the
        // entries from j on are slices 0 and 1, clean-up, slices 2 and 3, clean-up, slices 4 and
        // 5, clean-up.
        PathShape *acc = nullptr;
        PathShape *lastCleanUp = nullptr;
        auto take = [&](PathShape *slice) {
            slice->cutOrder = source->cutOrder;
            slice->shapeIndex = source->shapeIndex;
            if (acc) {
                appendGeometry(acc, *slice);
                delete slice;
                return;
            }
            inheritSource(slice, source);
            // The very first slice takes over the source's slot and graph node. A slice that
            // follows a clean-up starts a new entry, which has to wait for that clean-up.
            if (!group.shapes.at(j) && !lastCleanUp) {
                slice->sourceGroup = source->sourceGroup;
                group.shapes[j] = slice;
                plan.orderGraph.replaceKey(source, slice);
                acc = slice;
            } else {
                slice->sourceGroup = source->sourceGroup;
                insertAfterOutput(group, inserted, slice, lastCleanUp, setting);
                acc = slice;
            }
        };

        for (int32_t x = 0; x < n; ++x) {
            if (canceled(dialog) || own.wasCanceled()) {
                // Cancelling the slice dialog cancels the stage's dialog as well, so the loops
                // outside stop at their next test. Slices made so far stay in the plan.
                if (dialog)
                    dialog->cancel();
                plan.cancelled = true;
                break;
            }
            own.setValue(x);
            const float angle = main.angle + static_cast<float>(x) * main.anglePerPass;
            // The level falls evenly from 255: with 5 slices it runs 255, 204, 151 + 2, 102, 51,
            // so the last slice still lies above 0.
            scanner.threshold = static_cast<int32_t>(kSliceLevels - int64_t(x) * kSliceLevels / n);
            scanner.output = nullptr;
            scanner.rasterizeSlice(source, angle, interval, main.bidir);
            PathShape *slice = takeOutput();
            if (!slice) {
                reportOutOfMemory(source, *setting);
                break;
            }
            take(slice);

            bool last = false;
            if (main.crossHatch) {
                scanner.rasterizeSlice(source, angle + kCrossHatchTurn, interval, main.bidir);
                PathShape *hatch = takeOutput();
                // A cross-hatch that fails or comes out empty makes this the last slice; a
                // clean-up that is due is still made before the loop ends.
                if (!hatch || hatch->outputPrimCount() == 0) {
                    delete hatch;
                    last = true;
                } else {
                    take(hatch);
                }
            }

            // True for the last slice of each batch: with a clean-up every 3 slices, at x = 2, 5,
            // 8 and so on.
            if (cleanSetting && x % every == every - 1) {
                // The clean-up covers what the first slice of its batch covered. With 6 slices,
                // every 2 and x = 3, that first slice is 2 and both thresholds are 255 - 85 = 170.
                // The sub-layer's flood-fill flag selects the full level instead.
                scanner.threshold = cleanUp.floodFill
                                        ? static_cast<int32_t>(kSliceLevels)
                                        : static_cast<int32_t>(kSliceLevels
                                                               - (int64_t(x) - every + 1) * kSliceLevels / n);
                CutSetting *layer = source->cutSetting;
                // The source is lent the clean-up's setting for this one raster and gets its own
                // back right after, because the following slices are made from the same bitmap.
                source->cutSetting = cleanSetting;
                scanner.rasterizeSlice(source, cleanAngle, cleanUp.interval, cleanUp.bidir);
                source->cutSetting = layer;
                PathShape *cleaned = takeOutput();
                if (!cleaned) {
                    reportOutOfMemory(source, *setting);
                    break;
                }
                cleaned->cutOrder = source->cutOrder;
                cleaned->shapeIndex = source->shapeIndex;
                cleaned->cutSetting = cleanSetting;
                cleaned->sourceGroup = source->sourceGroup;
                inheritSource(cleaned, source);
                insertAfterOutput(group, inserted, cleaned, acc, cleanSetting);
                lastCleanUp = cleaned;
                // Closes the batch: the next slice finds no path to join and opens a new one
                // behind this clean-up.
                acc = nullptr;
                cleanAngle += cleanUp.anglePerPass;
            }
            if (last)
                break;
        }
    }

    CutBuilder &plan;
    RasterScanner &scanner;
    Protocol &protocol;
    const QSet<Shape *> floodGroups;
    PathTree &tree;
    QProgressDialog *dialog;
    const int progressBase;
    const bool preview;
    const bool galvo;
    const bool appendsCrossHatch;

    // Shapes the last step must pass over: merged bitmaps, and the outputs already placed by this
    // stage.
    QSet<Shape *> doneSet;
    QList<Shape *> disposal;
    int total = 0;
    int step = kProgressSpan;
    // Units finished so far. It is raised by scanImages, through a reference, and by
    // rasterizeRemaining after each entry.
    int done = 0;
};

} // namespace

std::unique_ptr<RasterScanner> CutBuilder::createRasterScanner()
{
    return std::make_unique<RasterScanner>();
}

void CutBuilder::runImageScan(ImageScanner &scanner, const QList<Shape *> &bitmaps, float angle,
                              bool mirrorY, float interval, float overscan, bool bidirectional)
{
    scanner.Scan(bitmaps, angle, mirrorY, interval, overscan, bidirectional);
}

void CutBuilder::rasterizeLayers(Protocol *protocol, const QList<GroupShape *> &groups, PathTree &tree,
                                 QProgressDialog *dialog, int progressBase)
{
    // Without a protocol nothing is rasterised and the layer groups stay as they are.
    if (!protocol)
        return;
    std::unique_ptr<RasterScanner> scanner = createRasterScanner();
    // Decides whether scans may leave their result as a row record, which takeRows then hands to
    // the path.
    scanner->writeRows = rasterRows;
    RasterPass pass(*this, *scanner, *protocol, groups, tree, dialog, progressBase);
    pass.run();
}

// Turns several bitmaps into one path that takes their place in the graph and the tree. The
// bitmaps stay the caller's to delete, and the caller also puts the path into the layer's list.
// Null means that there is no output.
PathShape *CutBuilder::scanImages(const QList<Shape *> &bitmaps, CutSetting *setting, float overscan,
                                  QProgressDialog *dialog, int progressBase, int total, int step,
                                  int &done, QSet<Shape *> &doneSet, Protocol *protocol, PathTree &tree)
{
    if (bitmaps.isEmpty() || !setting)
        return nullptr;
    const SubLayer &main = setting->constMainSubLayer();
    ImageScanner scanner;
    const ReverseInterval offsets = scanOffsetsFor(main, *protocol, hasOption(PreviewJob));
    scanner.lineShift = offsets.LineShift;
    scanner.startAdjust = offsets.StartAdjust;
    scanner.moveOnPreviousLine = protocol->IsXTool();
    scanner.dotTrim = dotInsetOf(main);
    scanner.writeRows = rasterRows;

    const int count = static_cast<int>(bitmaps.size());
    const int share = total > 0 ? static_cast<int>(static_cast<float>(done) / static_cast<float>(total)
                                                   * static_cast<float>(kProgressSpan))
                                : 0;
    if (dialog)
        dialog->setLabelText(builderText(kRasterLabel));
    // The scan covers all the bitmaps at once, so it may move the bar by one step for each of
    // them.
    scanner.setProgress(dialog, progressBase + kProgressStart + share, step * count);
    // A dpi of 0 gives an infinite interval here; the finite test below then keeps that case from
    // being reported as a lack of memory.
    const float interval = kMmPerInch / setting->dpi;
    runImageScan(scanner, bitmaps, main.angle, DocumentPrefs::mirrorY(), interval, overscan, main.bidir);
    done += count;

    PathShape *out = scanner.output;
    scanner.output = nullptr;
    takeRows(out, scanner.outputRows);
    Shape *first = bitmaps.first();
    if (!out) {
        // A scan with a usable line interval that gave nothing ran out of memory; the job must
        // not go ahead looking whole without the image.
        if (std::isfinite(interval) && interval > 0.0f)
            reportOutOfMemory(first, *setting);
        // Without an output no node can pass on, so every bitmap leaves the graph and the tree
        // before the caller disposes of it.
        for (Shape *bitmap : bitmaps) {
            orderGraph.remove(bitmap);
            tree.removeShape(bitmap);
        }
        return nullptr;
    }
    // The first bitmap speaks for the merged raster, both for the group it belongs to and for the
    // document shape it is traced back to.
    out->sourceGroup = outermostGroup(first);
    if (Shape *document = sourceOf.value(first))
        sourceOf.insert(out, document);
    doneSet.insert(out);
    // The other nodes are merged into the first one's before that is renamed to the output. The
    // other way round, the key they are absorbed into would already be gone.
    for (qsizetype i = 1; i < bitmaps.size(); ++i) {
        orderGraph.absorb(bitmaps.at(i), first);
        tree.removeShape(bitmaps.at(i));
    }
    orderGraph.replaceKey(first, out);
    tree.replaceShape(first, out);
    return out;
}
