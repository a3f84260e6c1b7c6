#include "document/shapeops/ShapeBooleanOp.h"

#include "core/LogHandler.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <numeric>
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
PathShape *pathFromPolygon(const ClipperLib::Path &polygon, CutSetting *setting)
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
    return path;
}

// Widgets need a QApplication; without one (a command-line tool) the load runs unwatched.
bool canShowProgress()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Representative of i's cluster, halving the path on the way.
qsizetype findRoot(std::vector<qsizetype> &parent, qsizetype i)
{
    while (parent[size_t(i)] != i) {
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

} // namespace

struct ShapeBooleanOp::Polygons
{
    struct Entry
    {
        ClipperLib::Path points;
        ClipperLib::PolyType type;
        ClipperLib::IntRect box;
    };
    std::vector<Entry> entries;

    void add(ClipperLib::Path points, ClipperLib::PolyType type)
    {
        ClipperLib::IntRect box{points[0].X, points[0].Y, points[0].X, points[0].Y};
        for (const ClipperLib::IntPoint &p : points) {
            box.left = std::min(box.left, p.X);
            box.right = std::max(box.right, p.X);
            box.top = std::min(box.top, p.Y);
            box.bottom = std::max(box.bottom, p.Y);
        }
        entries.push_back({std::move(points), type, box});
    }

    // Groups of entries whose bounds meet, directly or through others (touching counts):
    // a sweep along x over the boxes sorted by their left edge.
    std::vector<std::vector<qsizetype>> clusters() const
    {
        const auto n = qsizetype(entries.size());
        std::vector<qsizetype> order(size_t(n), 0);
        std::iota(order.begin(), order.end(), qsizetype(0));
        std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return entries[size_t(a)].box.left < entries[size_t(b)].box.left;
        });
        std::vector<qsizetype> parent(size_t(n), 0);
        std::iota(parent.begin(), parent.end(), qsizetype(0));
        std::vector<qsizetype> active;
        for (qsizetype i : order) {
            const ClipperLib::IntRect &box = entries[size_t(i)].box;
            active.erase(std::remove_if(active.begin(), active.end(),
                                        [&](qsizetype k) { return entries[size_t(k)].box.right < box.left; }),
                         active.end());
            for (qsizetype k : active) {
                const ClipperLib::IntRect &other = entries[size_t(k)].box;
                if (other.top <= box.bottom && box.top <= other.bottom)
                    parent[size_t(findRoot(parent, k))] = findRoot(parent, i);
            }
            active.push_back(i);
        }
        std::vector<std::vector<qsizetype>> out;
        std::vector<qsizetype> slot(size_t(n), -1);
        for (qsizetype i = 0; i < n; ++i) {
            const qsizetype root = findRoot(parent, i);
            if (slot[size_t(root)] < 0) {
                slot[size_t(root)] = qsizetype(out.size());
                out.emplace_back();
            }
            out[size_t(slot[size_t(root)])].push_back(i);
        }
        return out;
    }
};

ShapeBooleanOp::ShapeBooleanOp()
    : clipper(std::make_unique<ClipperLib::Clipper>())
    , polygons(std::make_unique<Polygons>())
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
    polygons->entries.clear();
    inputRejected = false;
    if (shapeA)
        shapeA->appendSubpaths(subjectPaths, kFlattenTolerance);
    if (shapeB)
        shapeB->appendSubpaths(clipPaths, kFlattenTolerance);

    // No parent: the document layer does not know the main window. There is no cancel
    // button: the load is short, and half an operand would give a wrong answer.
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
        // Fewer than three points enclose nothing; the engine would refuse them too.
        if (run.size() >= 3 && !inputRejected)
            polygons->add(std::move(run), type);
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
    QElapsedTimer timer;
    timer.start();
    qint64 loadNs = 0;
    qint64 clipNs = 0;
    try {
        loadOperands();
        loadNs = timer.nsecsElapsed();
        if (inputRejected)
            return;
        if (!clipClusters(kind, solution)) {
            // A partial answer would stand in for the user's shapes as if it were whole.
            qWarning().noquote() << "ShapeBooleanOp: the clip failed";
            return;
        }
        clipNs = timer.nsecsElapsed() - loadNs;
    } catch (const ClipperLib::clipperException &e) {
        qWarning().noquote() << "ShapeBooleanOp: the clip failed:" << e.what();
        return;
    } catch (const std::bad_alloc &) {
        qWarning().noquote() << "ShapeBooleanOp: out of memory";
        return;
    }

    CutSetting *setting = cutSettingAt(votedLayer(layerCounts), false);
    const float arcTolerance = DocumentPrefs::outputTolerance() * kArcFitShare;
    const bool logging = fileLoggingOn.load();
    QElapsedTimer arcTimer;
    qint64 arcNs = 0;
    QList<Shape *> made;
    made.reserve(static_cast<qsizetype>(solution.size()));
    for (const ClipperLib::Path &polygon : solution) {
        PathShape *p = pathFromPolygon(polygon, setting);
        if (!p)
            continue;
        if (logging)
            arcTimer.start();
        p->fitArcs(arcTolerance);
        if (logging)
            arcNs += arcTimer.nsecsElapsed();
        made.append(p);
    }
    // Counted after dropping the rings that merged away, so a lone survivor is not wrapped
    // in a group of one.
    if (made.size() == 1) {
        result = made.constFirst();
    } else if (made.size() > 1) {
        auto *group = new GroupShape;
        for (Shape *p : std::as_const(made))
            group->addChild(p, true);
        result = group;
    }
    if (logging) {
        const qint64 buildNs = timer.nsecsElapsed() - loadNs - clipNs - arcNs;
        qDebug().noquote() << "ShapeBooleanOp: load" << loadNs / 1e6 << "clip" << clipNs / 1e6 << "arcs"
                           << arcNs / 1e6 << "build" << buildNs / 1e6 << "ms";
    }
}

bool ShapeBooleanOp::clipClusters(int kind, ClipperLib::Paths &solution)
{
    const ClipperLib::ClipType type = clipTypeFor(kind);
    ClipperLib::Paths part;
    for (const std::vector<qsizetype> &cluster : polygons->clusters()) {
        clipper->Clear();
        bool any = false;
        for (qsizetype i : cluster) {
            const Polygons::Entry &e = polygons->entries[size_t(i)];
            any = clipper->AddPath(e.points, e.type, true) || any;
        }
        // An engine without polygons answers false too; that is an empty answer, no failure.
        if (!any)
            continue;
        part.clear();
        if (!clipper->Execute(type, part, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
            return false;
        for (ClipperLib::Path &p : part)
            solution.push_back(std::move(p));
    }
    clipper->Clear();
    return true;
}
