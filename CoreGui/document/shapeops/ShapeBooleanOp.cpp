#include "document/shapeops/ShapeBooleanOp.h"

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QProgressDialog>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <exception>
#include <new>
#include <optional>

namespace {

// The progress dialog: shown only when loading takes longer than this.
constexpr int kProgressDelayMs = 300;
constexpr int kProgressMinWidth = 300;
// Arcs are re-fitted within this share of the output tolerance.
constexpr float kArcFitShare = 0.25f;
// Fewer vertices than this enclose no area: such a ring is dropped, not made a path.
constexpr int kMinRingVertices = 3;
// Beyond this magnitude a scaled coordinate leaves Clipper's range. It is hiRange rounded up
// to the power of two a double holds exactly; anything below it converts to an in-range
// integer.
constexpr double kClipperLimit = 4611686018427387904.0; // 2^62
static_assert(static_cast<double>(ClipperLib::hiRange) == kClipperLimit);

ClipperLib::ClipType clipTypeFor(int kind)
{
    switch (kind) {
    case ShapeBooleanOp::Intersection:
        return ClipperLib::ctIntersection;
    case ShapeBooleanOp::Union:
        return ClipperLib::ctUnion;
    default:
        return ClipperLib::ctDifference;
    }
}

// Millimetres to the integer grid, halves away from zero; nothing for a coordinate that is
// not finite or that the engine's range cannot hold.
std::optional<ClipperLib::cInt> toGrid(float mm)
{
    const double scaled = std::round(static_cast<double>(mm) * ShapeBooleanOp::kScale);
    if (!(std::fabs(scaled) < kClipperLimit))
        return std::nullopt;
    return static_cast<ClipperLib::cInt>(scaled);
}

// The index with the largest count, the lowest on a tie; 0 when nothing was counted.
int votedLayer(const QList<int> &counts)
{
    int best = 0;
    for (int i = 1; i < counts.size(); ++i)
        if (counts[i] > counts[best])
            best = i;
    return best;
}

// One solution polygon as a closed straight-line path; null when its points merge into
// fewer than three vertices, which would be a path with nothing to cut or fill.
PathShape *pathFromPolygon(const ClipperLib::Path &polygon, CutSetting *setting, float arcTolerance)
{
    auto *path = new PathShape;
    path->cutSetting = setting;
    auto &verts = path->verts.items;
    auto &prims = path->prims.items;
    verts.reserve(static_cast<qsizetype>(polygon.size()));
    prims.reserve(static_cast<qsizetype>(polygon.size()));
    for (const ClipperLib::IntPoint &ip : polygon) {
        const Point2 p(static_cast<float>(static_cast<double>(ip.X) / ShapeBooleanOp::kScale),
                       static_cast<float>(static_cast<double>(ip.Y) / ShapeBooleanOp::kScale));
        if (!verts.isEmpty()) {
            PathVertex &last = verts.last();
            if (std::fabs(p.x - last.vx) < ShapeBooleanOp::kMergeDistance
                && std::fabs(p.y - last.vy) < ShapeBooleanOp::kMergeDistance) {
                last = PathVertex::at(Point2::lerp(last.pos(), p, 0.5f));
                continue;
            }
        }
        verts.append(PathVertex::at(p));
        const auto n = static_cast<int32_t>(verts.size());
        if (n >= 2)
            prims.append(PathPrimitive{PathPrimitive::Line, n - 2, n - 1});
    }
    if (verts.size() < kMinRingVertices) {
        delete path;
        return nullptr;
    }
    prims.append(PathPrimitive{PathPrimitive::Line, static_cast<int32_t>(verts.size() - 1), 0});
    path->fitArcs(arcTolerance);
    return path;
}

// Widgets need a QApplication; without one (a command-line tool) the load runs unwatched.
bool canShowProgress()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

ShapeBooleanOp::ShapeBooleanOp()
    : clipper(std::make_unique<ClipperLib::Clipper>())
{
}

ShapeBooleanOp::~ShapeBooleanOp()
{
    clearPaths();
}

void ShapeBooleanOp::clearPaths()
{
    qDeleteAll(subjectPaths);
    qDeleteAll(clipPaths);
    subjectPaths.clear();
    clipPaths.clear();
}

void ShapeBooleanOp::loadOperands()
{
    clearPaths();
    clipper->Clear();
    inputRejected = false;
    polygonsAdded = 0;
    if (shapeA)
        shapeA->appendSubpaths(subjectPaths, kFlattenTolerance);
    if (shapeB)
        shapeB->appendSubpaths(clipPaths, kFlattenTolerance);

    // No parent: the document layer does not know the main window. A cancel request is
    // ignored; the load is short and leaving half an operand in the engine helps no one.
    std::optional<QProgressDialog> dialog;
    const int total = static_cast<int>(subjectPaths.size() + clipPaths.size());
    if (canShowProgress()) {
        dialog.emplace(QCoreApplication::translate("ShapeBooleanOp", "Preparing shapes..."), QString(), 0,
                       total);
        dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        dialog->setMinimumWidth(kProgressMinWidth);
        dialog->setMinimumDuration(kProgressDelayMs);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setValue(0);
    }
    for (Shape *s : std::as_const(subjectPaths))
        addShapePaths(s, false);
    if (dialog)
        dialog->setValue(static_cast<int>(subjectPaths.size()));
    for (Shape *s : std::as_const(clipPaths))
        addShapePaths(s, true);
    if (dialog)
        dialog->setValue(total);
}

void ShapeBooleanOp::addShapePaths(Shape *path, bool isClip)
{
    PathShape *outline = path ? path->outlinePath() : nullptr;
    if (!outline)
        return;
    if (const LayerPaletteEntry *entry = outline->cutSetting ? outline->paletteEntry() : nullptr) {
        const int layer = entry->index;
        if (layer >= 0) {
            while (layerCounts.size() <= layer)
                layerCounts.append(0);
            ++layerCounts[layer];
        }
    }

    const ClipperLib::PolyType type = isClip ? ClipperLib::ptClip : ClipperLib::ptSubject;
    ClipperLib::Path run;
    auto flush = [&] {
        // Clipper answers false for a run that encloses nothing; such a run adds nothing.
        if (!run.empty() && !inputRejected && clipper->AddPath(run, type, true))
            ++polygonsAdded;
        run.clear();
    };
    auto append = [&](int vertex) {
        const PathVertex &v = outline->verts.at(vertex);
        const std::optional<ClipperLib::cInt> x = toGrid(v.vx);
        const std::optional<ClipperLib::cInt> y = toGrid(v.vy);
        if (!x || !y) {
            if (!inputRejected)
                qWarning().noquote() << "ShapeBooleanOp: a point outside the clipping range:" << v.vx << v.vy;
            inputRejected = true;
            return;
        }
        run.push_back(ClipperLib::IntPoint(*x, *y));
    };

    int previousEnd = -1;
    for (const PathPrimitive &prim : std::as_const(outline->prims.items)) {
        if (prim.T != PathPrimitive::Line)
            continue;
        if (prim.p0 != previousEnd) {
            flush();
            append(prim.p0);
        }
        append(prim.p1);
        previousEnd = prim.p1;
    }
    flush();
}

void ShapeBooleanOp::run(int kind)
{
    result = nullptr;
    ClipperLib::Paths solution;
    try {
        loadOperands();
        // An engine without polygons answers false as well; that is an empty answer.
        if (inputRejected || polygonsAdded == 0)
            return;
        if (!clipper->Execute(clipTypeFor(kind), solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) {
            // A partial answer would stand in for the user's shapes as if it were whole.
            qWarning().noquote() << "ShapeBooleanOp: the clip failed";
            return;
        }
    } catch (const ClipperLib::clipperException &e) {
        qWarning().noquote() << "ShapeBooleanOp: the clip failed:" << e.what();
        return;
    } catch (const std::bad_alloc &) {
        qWarning().noquote() << "ShapeBooleanOp: out of memory";
        return;
    }

    CutSetting *setting = cutSettingAt(votedLayer(layerCounts), false);
    const float arcTolerance = DocumentPrefs::outputTolerance() * kArcFitShare;
    QList<Shape *> made;
    made.reserve(static_cast<qsizetype>(solution.size()));
    for (const ClipperLib::Path &polygon : solution)
        if (PathShape *p = pathFromPolygon(polygon, setting, arcTolerance))
            made.append(p);
    if (made.isEmpty())
        return;
    // Counted after dropping the rings that merged away, so a lone survivor is not wrapped
    // in a group of one.
    if (made.size() == 1) {
        result = made.constFirst();
        return;
    }
    auto *group = new GroupShape;
    for (Shape *p : std::as_const(made))
        group->addChild(p, true);
    result = group;
}
