// The finishing stage of the cut plan: turns the ordered outlines of `output` into what the
// machine traces. Kerf offsets that keep the user's start point and direction, lead-ins and
// lead-outs, overlap removal, tab gaps with perforation or dots, the cylinder-correction warp,
// the extra copies of repeating galvo layers and the subdivision for fast pauses, each over the
// whole list before the next. GUI thread, inside the build and under its dialog.

#include "planning/CutBuilder.h"

#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/UIPrefs.h"
#include "document/shapeops/LeafShapeList.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterRows.h"
#include "document/shapes/Shape.h"
#include "laser/Protocol.h"
#include "planning/BandSlicing.h"
#include "planning/CylinderWarp.h"
#include "document/pathengine/OffsetEngine.h"
#include "planning/PlannerRoutines.h"
#include "planning/RepeatVariants.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// The planner's output flag bits.
constexpr uint8_t kFillPathBit = PathShape::rasterScanOutput;
constexpr uint8_t kOffsetFillBit = PathShape::isOffsetFill;
constexpr uint8_t kHoleBit = PathShape::secondTreeMark; // odd number of closed ancestors

// Kerf paths are converted at half the output tolerance: the offset already strays by up to
// one tolerance from the true outline, and the two errors must not add up to more.
constexpr double kKerfToleranceFactor = 0.5;
// How far a kerf offset may move the user's start point and still count as the same point.
constexpr float kStartRepairFactor = 1.1f;

// Pulse width of a tab's marking pulse when the device does not set "TabPulseWidth".
constexpr float kDefaultTabPulseWidth = 0.05f;
const char *const kTabPulseWidthKey = "TabPulseWidth";
// A dot is at most this long; closer spacings split evenly into on and off.
constexpr float kMaxDotLength = 0.05f;

// Cylinder correction defaults when the driver does not answer.
constexpr int32_t kDefaultCylinderAxis = 0;
constexpr float kDefaultCylinderDiameter = 50.0f;
constexpr float kDefaultCylinderFocus = 100.0f;
// The warp's progress value sits this far below the end of the last pass.
constexpr int kCylinderProgressBack = 500;

// "Optimize_ByLayer" value for "not used".
constexpr int32_t kCriterionUnused = -1;
// The most shapes the galvo repeats may add to one plan. A repeat count read from a file can be
// anything up to 2^31; copying that many shapes would run for hours before memory gave out.
constexpr qint64 kMaxRepeatCopies = qint64(1) << 22;

const char *const kOverlapLabel = QT_TRANSLATE_NOOP("CutBuilder", "Removing overlapping lines...");
const char *const kCylinderLabel =
    QT_TRANSLATE_NOOP("CutBuilder", "Calculating cylinder correction warp...");

QString builderText(const char *text)
{
    return QCoreApplication::translate("CutBuilder", text);
}

UIPrefs jobOptimizePrefs()
{
    return appGlobals.document ? appGlobals.document->uiPrefs : DocumentPrefs::optimizePrefs();
}

bool isOutlineType(int32_t type)
{
    return type != CutType::Fill && type != CutType::OffsetFill && type != CutType::Image;
}

// The path the outline stages (kerf, leads, tabs) work on: a path that is no fill output and
// whose layer cuts lines. Null for anything else.
PathShape *outlinePathOf(Shape *shape)
{
    if (!shape || shape->kind() != ShapeKind::Path || !shape->cutSetting)
        return nullptr;
    auto *path = static_cast<PathShape *>(shape);
    if (path->plannerFlags & kFillPathBit)
        return nullptr;
    if (!isOutlineType(path->cutSetting->mainSubLayer().type))
        return nullptr;
    return path;
}

bool isHole(const PathShape *path)
{
    return (path->plannerFlags & kHoleBit) != 0;
}

Point2 worldPos(const PathShape *path, const Matrix2x3 &world, int vertex)
{
    return world.map(path->vertexPos(vertex));
}

// Rotates the primitives so that the one whose start vertex lies nearest to target (world
// coordinates; the first of equal distances) comes first.
void rotateToNearestStart(PathShape *path, Point2 target)
{
    const int n = path->primCount();
    if (n < 2)
        return;
    const Matrix2x3 world = path->worldTransform();
    int best = 0;
    float bestDistance = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float d = (worldPos(path, world, path->prims.at(i).p0) - target).lengthSquared();
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    path->rotatePrimitives(best);
}

// Takes the converted path's lists: the first one replaces the path's, later ones are appended.
void takeConvertedPath(PathShape *path, const PathShape &converted, bool first)
{
    if (first) {
        path->verts = converted.verts;
        path->prims = converted.prims;
    } else {
        path->appendPath(converted);
    }
}

// Replaces the path's outline with the kerf offset the engine gave, child by child.
void takeKerfResult(PathShape *path, Shape *result, float powerScale, Point2 firstStart)
{
    QList<Shape *> children;
    if (result->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(result)->firstChild(); c; c = c->nextShape())
            children.append(c);
    } else {
        children.append(result);
    }
    const double tolerance = DocumentPrefs::outputTolerance() * kKerfToleranceFactor;
    bool first = true;
    for (Shape *child : std::as_const(children)) {
        child->powerScale = powerScale;
        std::unique_ptr<Shape> converted(child->toPaths(tolerance));
        if (!converted)
            continue;
        QList<PathShape *> paths;
        if (converted->kind() == ShapeKind::Path) {
            paths.append(static_cast<PathShape *>(converted.get()));
        } else if (converted->kind() == ShapeKind::Group) {
            for (Shape *c = static_cast<GroupShape *>(converted.get())->firstChild(); c;
                 c = c->nextShape())
                if (c->kind() == ShapeKind::Path)
                    paths.append(static_cast<PathShape *>(c));
        }
        for (PathShape *p : std::as_const(paths)) {
            takeConvertedPath(path, *p, first);
            first = false;
            rotateToNearestStart(path, firstStart);
        }
    }
    path->markChanged();
}

// Keeps the user's start point after a kerf offset moved the outline: the old start vertex
// when it is still close, else a new vertex at the nearest point within reach, else none.
void repairStart(PathShape *path, int startVertex, Point2 oldStart, float kerf)
{
    const float reach = std::fabs(kerf) * kStartRepairFactor;
    if (startVertex >= 0 && startVertex < path->vertCount()
        && (path->vertexPos(startVertex) - oldStart).length() <= reach)
        return;
    float bestDistance = reach;
    int e = -1;
    float t = 0.0f;
    Point2 q;
    if (!nearestPointOnPath(path, oldStart, bestDistance, e, t, q)) {
        path->StartV = -1;
        return;
    }
    const PathPrimitive old = path->prims.at(e);
    PathVertex vertex = path->verts.at(old.p0);
    vertex.setPos(q);
    const int at = old.p1;
    path->insertVertex(vertex, at); // moves every index at or above `at` up by one
    PathPrimitive &shortened = path->prims[e];
    const PathPrimitive rest{shortened.T, at, shortened.p1};
    shortened.p1 = at;
    path->prims.items.insert(e + 1, rest);
    path->rotatePrimitives(e + 1);
    path->compactVertices();
    path->StartV = -1;
    path->markChanged();
}

void kerfAndLeads(CutBuilder &plan)
{
    OffsetEngine engine;
    engine.cornerStyle = OffsetEngine::RoundCorners;
    engine.repeat = false;
    engine.noNesting = true;

    for (Shape *shape : std::as_const(plan.output)) {
        PathShape *path = outlinePathOf(shape);
        if (!path)
            continue;
        const SubLayer &sub = path->cutSetting->mainSubLayer();
        const int s = path->StartV;
        const bool hasStart = s >= 0 && s < path->vertCount();
        const Point2 p0 = hasStart ? path->vertexPos(s) : Point2();

        if (sub.kerf != 0.0f && path->isClosed() && path->primCount() > 0) {
            const float a0 = path->signedArea();
            engine.shapes = {path};
            engine.distance = isHole(path) ? -sub.kerf : sub.kerf;
            engine.compute(false, 1);
            const Shape *source = plan.sourceOf.value(path);
            const float z = source ? source->powerScale : 1.0f;
            const Point2 s0 = worldPos(path, path->worldTransform(), path->prims.at(0).p0);
            std::unique_ptr<Shape> result(engine.result);
            engine.result = nullptr;
            if (result)
                takeKerfResult(path, result.get(), z, s0);
            result.reset();
            engine.clear();
            engine.shapes.clear();

            if (s >= 0)
                repairStart(path, s, p0, sub.kerf);

            const float a1 = path->signedArea();
            if ((a0 < 0.0f && a1 > 0.0f) || (a0 > 0.0f && a1 < 0.0f))
                path->reverse();
        }

        if ((sub.leadIn || sub.leadOut) && sub.leadLength > 0.0f)
            path->addLeadInOut(sub.leadIn, sub.leadOut, sub.leadLength,
                               isHole(path) ? -sub.leadAngle : sub.leadAngle, sub.leadStyle);
    }
}

bool takesPartInOverlaps(const Shape *shape)
{
    return shape && shape->kind() == ShapeKind::Path
           && (static_cast<const PathShape *>(shape)->plannerFlags & (kFillPathBit | kOffsetFillBit)) == 0;
}

// Frees the repeat variants kept for a shape that leaves the plan: a later shape at the same
// address must not take them over.
void dropRepeatVariants(CutBuilder &plan, Shape *key)
{
    auto it = plan.repeatVariants.find(key);
    if (it == plan.repeatVariants.end())
        return;
    qDeleteAll(it->second->variants);
    plan.repeatVariants.erase(it);
}

void removeOverlaps(CutBuilder &plan, QProgressDialog *dialog, int passCount)
{
    int n = 0;
    for (Shape *shape : std::as_const(plan.output))
        if (takesPartInOverlaps(shape))
            ++n;
    if (dialog) {
        dialog->setLabelText(builderText(kOverlapLabel));
        dialog->setValue(0);
        dialog->setMaximum(n);
    }
    QElapsedTimer timer;
    timer.start();

    const float distance = jobOptimizePrefs().Optimize_OverlapDist;
    QSet<CutSetting *> handled;
    int total = 0;
    for (qsizetype i = 0; i < plan.output.size(); ++i) {
        Shape *shape = plan.output.at(i);
        if (!shape || !shape->cutSetting || handled.contains(shape->cutSetting))
            continue;
        CutSetting *setting = shape->cutSetting;
        QList<Shape *> sameLayer;
        for (qsizetype j = i; j < plan.output.size(); ++j) {
            Shape *other = plan.output.at(j);
            if (takesPartInOverlaps(other) && other->cutSetting == setting)
                sameLayer.append(other);
        }
        LeafShapeList list;
        list.addShapes(sameLayer);
        const int size = static_cast<int>(list.shapes.size());
        list.removeOverlappingLines(distance, dialog, total, total + size);
        handled.insert(setting);
        total += size;
    }
    qDebug().noquote() << "Overlap removal:" << timer.elapsed() << "ms";

    int removed = 0;
    for (qsizetype i = plan.output.size() - 1; i >= 0; --i) {
        Shape *shape = plan.output.at(i);
        if (!shape || shape->kind() != ShapeKind::Path)
            continue;
        // A raster output held as rows has its vertices in the record.
        const auto *path = static_cast<const PathShape *>(shape);
        if ((path->rasterRows ? path->rasterRows->vertexCount : path->vertCount()) >= 2)
            continue;
        plan.output.removeAt(i);
        dropRepeatVariants(plan, shape);
        plan.discardShape(shape);
        ++removed;
    }
    qDebug().noquote() << "Removed" << removed << "whole shapes";

    // The cylinder stage's progress value assumes the build's range.
    if (dialog)
        dialog->setMaximum(passCount * CutBuilder::kPassProgressSpan);
}

// Dot lengths for a dot spacing: half on, half off up to the longest dot, else one longest dot
// and the rest off.
void dotLengths(float spacing, float &on, float &off)
{
    if (spacing <= kMaxDotLength) {
        on = spacing / 2.0f;
        off = spacing / 2.0f;
    } else {
        on = kMaxDotLength;
        off = spacing - kMaxDotLength;
    }
}

// Returns false when the dialog was cancelled.
bool tabsAndPatterns(CutBuilder &plan, Protocol *protocol, QProgressDialog *dialog)
{
    const bool galvo = protocol && protocol->IsGalvo();
    const bool noTabGaps = DocumentPrefs::simpleMode() && !galvo;
    float pulseWidth = kDefaultTabPulseWidth;
    if (protocol && protocol->device()) {
        float w = 0.0f;
        if (protocol->device()->getFloat(QString::fromLatin1(kTabPulseWidthKey), w))
            pulseWidth = w;
    }

    for (Shape *shape : std::as_const(plan.output)) {
        PathShape *path = outlinePathOf(shape);
        if (!path)
            continue;
        CutSetting *setting = path->cutSetting;
        const SubLayer &sub = setting->mainSubLayer();
        const bool perforate = sub.perforate && sub.perfLen > 0.0f && sub.perfSkip > 0.0f;
        const bool dots = !perforate && sub.dotMode && sub.dotSpacing > 0.0f;
        float on = 0.0f;
        float off = 0.0f;
        if (perforate) {
            on = sub.perfLen;
            off = sub.perfSkip;
        } else if (dots) {
            dotLengths(sub.dotSpacing, on, off);
        }

        const int tabCount = static_cast<int>(path->tabPoints(false, false).size());
        std::unique_ptr<PathShape> result;
        if (tabCount > 0 && !noTabGaps) {
            const TabParams &tabs = setting->useTabs2 ? setting->tabs2 : setting->tabs;
            if (perforate || dots)
                result.reset(path->withPerforatedTabGaps(tabs.tabSize, tabs.tabCutPower, pulseWidth,
                                                         on, off, 0.0f));
            else
                result.reset(path->withTabGaps(tabs.tabSize, tabs.tabCutPower, pulseWidth));
        } else if (perforate || dots) {
            result.reset(path->perforated(on, off, 0.0f));
        }
        // An empty answer would leave nothing to cut; the path stays as it was.
        if (result && result->vertCount() > 0 && result->primCount() > 0) {
            path->verts = result->verts;
            path->prims = result->prims;
            path->markChanged();
        }
        result.reset();

        if (dialog && dialog->wasCanceled())
            return false;
    }
    return true;
}

// Warps the kept repeat variants of the output's shapes with the centre the output gave the
// warp, as `apply` did for the output itself.
void warpRepeatVariants(CutBuilder &plan, const CylinderWarp &warp)
{
    if (!warp.hasFiniteWarp())
        return;
    for (auto &entry : plan.repeatVariants) {
        for (Shape *variant : std::as_const(entry.second->variants)) {
            if (!variant || variant->kind() != ShapeKind::Path)
                continue;
            auto *path = static_cast<PathShape *>(variant);
            warp.subdivide(path);
            for (PathVertex &v : path->verts.items)
                v.setPos(warp.mapPoint(v.pos()));
            path->markChanged();
        }
    }
}

void cylinderCorrection(CutBuilder &plan, Protocol *protocol, QProgressDialog *dialog, int passCount)
{
    if (!protocol)
        return;
    bool enabled = false;
    int32_t axis = kDefaultCylinderAxis;
    float diameter = kDefaultCylinderDiameter;
    float focus = kDefaultCylinderFocus;
    bool convex = true;
    protocol->GetCylinderCorrection(enabled, axis, diameter, focus, convex);
    if (!enabled)
        return;

    if (dialog) {
        dialog->setLabelText(builderText(kCylinderLabel));
        dialog->setValue(passCount * CutBuilder::kPassProgressSpan - kCylinderProgressBack);
    }
    const bool galvo = protocol->IsGalvo();
    float bed = 0.0f;
    if (galvo && protocol->device())
        bed = std::max(protocol->device()->Width, protocol->device()->Height);

    CylinderWarp warp(galvo, static_cast<uint32_t>(axis), diameter, convex, focus, bed);
    // Parameters without a finite warp would cut the job to its own extent for nothing.
    if (!warp.hasFiniteWarp()) {
        qWarning().noquote() << "CutBuilder: the cylinder correction settings give no warp; the job is"
                                " left unwarped";
        return;
    }
    const QList<Shape *> copy = plan.output;
    float lo = 0.0f;
    float hi = 0.0f;
    if (!warp.measureRange(copy, lo, hi)) {
        QList<Shape *> band;
        sliceShapesToBand(copy, lo, hi, axis == 0, band);
        for (Shape *shape : copy) {
            dropRepeatVariants(plan, shape);
            plan.discardShape(shape);
        }
        plan.output = band;
    }
    warp.apply(plan.output);
    warpRepeatVariants(plan, warp);
}

// False, with the plan left as it was and a warning, when the repeats would add more than
// kMaxRepeatCopies shapes.
bool galvoRepeats(CutBuilder &plan, Protocol *protocol)
{
    if (!protocol || !protocol->IsGalvo() || plan.output.isEmpty()
        || jobOptimizePrefs().Optimize_ByLayer == kCriterionUnused)
        return true;
    qint64 added = 0;
    for (qsizetype i = 0; i < plan.output.size();) {
        Shape *first = plan.output.at(i);
        qsizetype end = i + 1;
        if (first) {
            const LayerPaletteEntry *layer = first->paletteEntry();
            while (end < plan.output.size() && plan.output.at(end)
                   && plan.output.at(end)->paletteEntry() == layer)
                ++end;
            const qint64 repeats = first->cutSetting ? first->cutSetting->globalRepeat : 1;
            if (repeats > 1)
                added += (repeats - 1) * qint64(end - i);
            if (added > kMaxRepeatCopies) {
                const QString text =
                    builderText("The layer repeats would add more than %1 shapes to the job")
                        .arg(kMaxRepeatCopies);
                qWarning().noquote() << "CutBuilder:" << text;
                plan.warnings.append(text);
                return false;
            }
        }
        i = end;
    }
    qsizetype i = 0;
    while (i < plan.output.size()) {
        Shape *first = plan.output.at(i);
        qsizetype end = i + 1;
        if (!first) {
            i = end;
            continue;
        }
        const LayerPaletteEntry *layer = first->paletteEntry();
        while (end < plan.output.size() && plan.output.at(end)
               && plan.output.at(end)->paletteEntry() == layer)
            ++end;
        const int repeats = first->cutSetting ? first->cutSetting->globalRepeat : 1;
        QList<Shape *> copies;
        for (int k = 1; k < repeats; ++k) {
            for (qsizetype j = i; j < end; ++j) {
                Shape *shape = plan.output.at(j);
                Shape *original = shape;
                if (shape->cutSetting && shape->cutSetting->mainSubLayer().type == CutType::Fill) {
                    // A raster that failed in a later repeat left fewer variants: the fill
                    // repeats its own shape rather than skipping a repeat.
                    auto record = plan.repeatVariants.find(shape);
                    if (record != plan.repeatVariants.end() && k - 1 < record->second->variants.size()
                        && record->second->variants.at(k - 1))
                        original = record->second->variants.at(k - 1);
                }
                copies.append(original->clone(nullptr));
            }
        }
        for (qsizetype c = 0; c < copies.size(); ++c)
            plan.output.insert(end + c, copies.at(c));
        i = end + copies.size();
    }
    return true;
}

void fastPause(CutBuilder &plan)
{
    if (!(plan.fastPauseInterval > 0.0f))
        return;
    for (Shape *shape : std::as_const(plan.output)) {
        if (!shape || shape->kind() != ShapeKind::Path || !shape->cutSetting)
            continue;
        const float maxLength = shape->cutSetting->mainSubLayer().speed * plan.fastPauseInterval;
        if (maxLength > 0.0f)
            static_cast<PathShape *>(shape)->subdivide(maxLength);
    }
}

} // namespace

void CutBuilder::finishOutput(Protocol *protocol, QProgressDialog *dialog, int passCount)
{
    if (dialog) {
        // The overlap stage runs the bar to its own maximum; a reset there would forget a
        // cancel and close the dialog before the tab stage could be cancelled.
        dialog->setAutoReset(false);
        dialog->setAutoClose(false);
    }
    kerfAndLeads(*this);
    if (hasOption(RemoveOverlaps))
        removeOverlaps(*this, dialog, passCount);
    if (!tabsAndPatterns(*this, protocol, dialog)) {
        cancelled = true;
        return;
    }
    cylinderCorrection(*this, protocol, dialog, passCount);
    if (!galvoRepeats(*this, protocol)) {
        cancelled = true;
        return;
    }
    fastPause(*this);
}
