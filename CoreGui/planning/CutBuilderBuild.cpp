// The build pipeline: flatten, prepare the job-local layers, split the job into passes by the
// coarse order, then per pass nest, expand sub-layers, fill the order graph, rasterise and
// optimise travel, and finish the whole plan. Runs on the GUI thread under one modal progress
// dialog; every stop leaves a partial plan that `clear` frees.

#include "planning/CutBuilder.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/UIPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "laser/Protocol.h"
#include "planning/LayerGroup.h"
#include "planning/OrderContext.h"
#include "planning/RasterBufferPool.h"
#include "document/pathengine/PathTree.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSet>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Offsets inside a pass's share of the progress dialog.
constexpr int kNestingProgressStart = 1;
constexpr int kNestingProgressEnd = 499;
constexpr int kLastSubLayerNestingStart = 500;
constexpr int kLastSubLayerNestingEnd = 999;
constexpr int kRasterProgressStart = 1000;
constexpr int kOptimizeProgressStart = 4000;
// Start plus span comes to 5000, the whole of kPassProgressSpan, so this last stage ends exactly
// where the next pass begins. Change these offsets and that constant together.
constexpr int kOptimizeProgressSpan = 1000;

constexpr int kDialogMinimumWidth = 300;
constexpr int kDialogMinimumDurationMs = 500;

// Values of the ordering criteria: the rank of a criterion, or "not used".
constexpr int32_t kCriterionUnused = -1;
// Ranks run from 0 to 2, one for each of the group, layer and priority criteria.
constexpr int32_t kCriterionRanks = 3;

// The coarse run's flag for "Optimize_HideBacklash" also turns on travel reduction; the
// per-pass run adds the entry, corner and reversal choices the backlash term works through.
constexpr uint32_t kCoarseHideBacklashFlags = OrderContext::ReduceTravel | OrderContext::HideBacklash;
constexpr uint32_t kPassHideBacklashFlags = OrderContext::ReduceTravel | OrderContext::HideBacklash
                                            | OrderContext::OptimalEntryPoint
                                            | OrderContext::ChooseCorners
                                            | OrderContext::AllowReverse;

QString builderText(const char *text)
{
    // The context must match the one in the QT_TRANSLATE_NOOP labels below, or their translations
    // are not found.
    return QCoreApplication::translate("CutBuilder", text);
}

const char *const kNestingLabel = QT_TRANSLATE_NOOP("CutBuilder", "Computing Inner/Outer shapes...");
const char *const kRasterLabel = QT_TRANSLATE_NOOP("CutBuilder", "Rasterizing vectors / images...");
const char *const kOptimizeLabel = QT_TRANSLATE_NOOP("CutBuilder", "Optimizing cut plan...");

// The open project's ordering options; without one, those a new project starts from.
UIPrefs jobOptimizePrefs()
{
    return appGlobals.document ? appGlobals.document->uiPrefs : DocumentPrefs::optimizePrefs();
}

// The travel direction "Optimize_WhichDirection" names. Project files can hold any number
// here; one outside the table keeps the context's own direction.
void applyWhichDirection(OrderContext &context, int32_t which)
{
    static const Point2 kDirections[] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}};
    constexpr int32_t kDirectionCount = 4;
    if (which >= 0 && which < kDirectionCount)
        context.direction = kDirections[which];
}

bool canceled(const QProgressDialog *dialog)
{
    // Without a dialog nothing counts as cancelled.
    return dialog && dialog->wasCanceled();
}

void report(QProgressDialog *dialog, const char *label, int value)
{
    if (!dialog)
        return;
    if (label)
        dialog->setLabelText(builderText(label));
    // On a modal dialog setValue also processes pending events, which is how a click on Cancel
    // gets noticed; the checks that follow a report depend on it. Events can therefore run in the
    // middle of a build.
    dialog->setValue(value);
}

// Whether the sub-layer makes its job-local setting need the path tree.
bool subLayerNeedsNesting(const SubLayer &sub, bool isLast, bool innerToOuter)
{
    switch (sub.type) {
    case CutType::OffsetFill:
        return true;
    case CutType::Fill:
        return sub.floodFill || sub.scanOpt != ScanOpt::MergeAll;
    case CutType::Line:
        // Inner-to-outer nesting concerns only the last sub-layer, while a kerf in either
        // direction asks for the tree on any Line sub-layer.
        return (isLast && innerToOuter) || sub.kerf != 0.0f;
    default:
        return false;
    }
}

// The number of runs of equal order key along shapes; 1 for zero or one shapes.
int countPasses(const QList<Shape *> &shapes)
{
    // Counts changes between neighbours, not distinct keys: 0, 0, 1, 0 makes three passes. An
    // empty job still counts as one, so the dialog gets a non-zero range and the pass loop runs
    // once with nothing in it.
    if (shapes.size() <= 1)
        return 1;
    int passes = 1;
    for (qsizetype i = 1; i < shapes.size(); ++i)
        if (shapes[i]->orderKey != shapes[i - 1]->orderKey)
            ++passes;
    return passes;
}

// The group shape's first child's setting: the layer a fill group belongs to.
CutSetting *settingForGroupOf(const Shape *shape)
{
    // An empty group has no layer and gives null, as does a shape without a setting.
    if (shape->kind() == ShapeKind::Group) {
        const Shape *first = static_cast<const GroupShape *>(shape)->firstChild();
        return first ? first->cutSetting : nullptr;
    }
    return shape->cutSetting;
}

// Calls visit for the shape, or for each child when it is a group shape.
template <typename Visit>
void forEachCutShape(Shape *shape, Visit visit)
{
    // Goes one level deep. The next child is read after visit returns, so visit must not delete or
    // unlink the child it is given.
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *child = static_cast<GroupShape *>(shape)->firstChild(); child;
             child = child->nextShape())
            visit(child);
    } else {
        visit(shape);
    }
}

} // namespace

std::unique_ptr<QProgressDialog> CutBuilder::createProgressDialog(int maximum)
{
    auto dialog = std::make_unique<QProgressDialog>();
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog->setMinimum(0);
    dialog->setMinimumWidth(kDialogMinimumWidth);
    dialog->setMaximum(maximum);
    // Qt brings the dialog up only for work expected to last longer than this, so quick builds
    // pass without it flashing.
    dialog->setMinimumDuration(kDialogMinimumDurationMs);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setValue(0);
    return dialog;
}

void CutBuilder::discardShape(Shape *shape)
{
    if (!shape)
        return;
    // Only sourceOf is tidied here. The caller has to take the shape out of any owned list itself,
    // or clear would delete it a second time.
    sourceOf.remove(shape);
    if (shape->kind() == ShapeKind::Path)
        RasterBufferPool::instance().recycle(*static_cast<PathShape *>(shape));
    delete shape;
}

// Expects an empty plan: besides the scratch objects, the two result flags and sourceOf, nothing
// is reset here, so shapes left in output by an earlier build would be planned again.
void CutBuilder::buildCuts(QList<Shape *> shapes, Point2 startPoint, Protocol *protocol,
                           const Matrix2x3 &outputTransform)
{
    deleteScratch();
    QElapsedTimer timer;
    timer.start();
    cancelled = false;
    problemShown = false;
    sourceOf.clear();
    if (!protocol) {
        qWarning().noquote() << "CutBuilder: no device driver to plan for";
        cancelled = true;
        return;
    }

    // A copy, so the ordering options stay the same for the whole build even while the dialog
    // processes events.
    const UIPrefs prefs = jobOptimizePrefs();
    const bool optimize = hasOption(OptimizeCuts);
    const bool galvo = protocol->IsGalvo();

    // Flatten, with every shape's tabs brought up to date for the job first.
    for (Shape *shape : std::as_const(shapes)) {
        if (!shape)
            continue;
        shape->tabPoints(false, false);
        shape->extraFlags |= ShapeExtra::tabsComputed;
        flattenShape(shape, outputTransform);
    }

    // A plain return is enough here: there is no dialog, tree or layer group yet, and the
    // flattened shapes are still in output for clear to free.
    if (!checkDuplicatesAndOpenShapes()) {
        cancelled = true;
        return;
    }

    // Job-local layer preparation.
    bool nestingNeeded = false;
    for (CutSetting *setting : std::as_const(jobSettings)) {
        if (!setting)
            continue;
        // Only non-image layers on a galvo, with ordering by layer in use, keep their repeat
        // count: 3 stays 3 and -2 becomes 1. In every other case the layer runs once.
        if (galvo && !setting->isImage() && prefs.Optimize_ByLayer != kCriterionUnused)
            setting->globalRepeat = std::max(setting->globalRepeat, 1); // files can hold 0 or less
        else
            setting->globalRepeat = 1;
        // A layer's only sub-layer is switched on whatever its own setting says.
        if (setting->subLayers.size() == 1)
            setting->subLayers.first().suboutput = true;
        // plannerMark is the setting's "needs nesting" answer that the path tree reads.
        setting->plannerMark = false;
        const qsizetype n = setting->subLayers.size();
        for (qsizetype i = 0; i < n; ++i) {
            const SubLayer &sub = setting->subLayers.at(i);
            if (sub.suboutput && subLayerNeedsNesting(sub, i == n - 1, hasOption(InnerToOuter)))
                setting->plannerMark = true;
        }
        // One marked layer is enough to have the tree built for the whole job.
        nestingNeeded = nestingNeeded || setting->plannerMark;
    }

    // Any rank of the layer criterion, not just the first, limits containers to their own layer;
    // the unused value -1 lifts the limit.
    setOption(SameLayerNesting, prefs.Optimize_ByLayer >= 0);
    const bool sameLayer = hasOption(SameLayerNesting);

    // Coarse order: its runs of equal key become the passes.
    {
        OrderContext coarse;
        coarse.shapes = output;
        coarse.setGalvo(galvo);
        if (optimize) {
            // Modes are added in order of rank, so the most important comes first: layer at 0,
            // priority at 1 and group at -1 adds ByLayer, then ByPriority. Criteria that share a
            // rank go in the order group, layer, priority.
            for (int32_t r = 0; r < kCriterionRanks; ++r) {
                if (prefs.Optimize_ByGroup == r)
                    coarse.addMode(OrderContext::ByGroup);
                if (prefs.Optimize_ByLayer == r)
                    coarse.addMode(OrderContext::ByLayer);
                if (prefs.Optimize_ByPriority == r)
                    coarse.addMode(OrderContext::ByPriority);
            }
            if (prefs.Optimize_ByDirection) {
                coarse.flags |= OrderContext::ByDirection;
                applyWhichDirection(coarse, prefs.Optimize_WhichDirection);
            }
            if (prefs.Optimize_ReduceTravel)
                coarse.flags |= OrderContext::ReduceTravel;
            if (prefs.Optimize_HideBacklash)
                coarse.flags |= kCoarseHideBacklashFlags;
        }
        coarse.position = startPoint;
        coarse.run();
        output = coarse.shapes;
    }
    // The shapes change owner here. Leaving them in output as well would make clear delete them
    // twice.
    passShapes = output;
    output.clear();

    const int passCount = countPasses(passShapes);
    std::unique_ptr<QProgressDialog> dialog = createProgressDialog(passCount * kPassProgressSpan);
    std::unique_ptr<PathTree> tree;
    // Whichever step stops: the dialog and the tree go, and every plan shape stays in one of
    // the plan's owned lists for `clear`.
    auto stop = [&] {
        // Returns nothing, so that "return stop()" can leave the build in one statement. It has to
        // run while the layer groups still exist, because keepLayerGroupShapes reads them.
        cancelled = true;
        dialog.reset();
        tree.reset();
        shapes.clear();
        keepLayerGroupShapes();
    };

    // Head position and direction carry over from pass to pass, so each pass is optimised from
    // where the one before it ended.
    currentPoint = startPoint;
    lastDirection = Point2(0.0f, 0.0f);

    qsizetype nextShape = 0;
    for (int pass = 0; pass < passCount; ++pass) {
        const int base = pass * kPassProgressSpan;

        output.clear();
        if (nextShape < passShapes.size()) {
            // Takes one run of equal keys. Keys 0, 0, 1 give the first pass two shapes and the
            // second pass one. Each entry taken is set to null because output owns that shape from
            // now on.
            const int32_t key = passShapes[nextShape]->orderKey;
            while (nextShape < passShapes.size() && passShapes[nextShape]->orderKey == key) {
                output.append(passShapes[nextShape]);
                passShapes[nextShape] = nullptr;
                ++nextShape;
            }
        }

        report(dialog.get(), kNestingLabel, base + kNestingProgressStart);
        // Made even when no nesting is needed, since the later stages take a tree by reference; it
        // then simply stays empty.
        tree = std::make_unique<PathTree>();
        if (nestingNeeded)
            tree->build(output, sameLayer, true, false, dialog.get(), base + kNestingProgressStart,
                        base + kNestingProgressEnd);
        // Checked before the tree is used, as a cancelled nesting run may have left it incomplete.
        if (canceled(dialog.get()))
            return stop();

        // Once is enough, because the job settings and their sub-layer lists live on through all
        // passes.
        if (pass == 0)
            trimImageSubLayers(protocol);
        expandSubLayers(*tree);
        // The sort is stable, so settings of equal priority keep their relative order. Two nulls
        // compare as equal, which the strict ordering required by the sort depends on.
        std::stable_sort(jobSettings.begin(), jobSettings.end(),
                         [](const CutSetting *a, const CutSetting *b) {
                             if (!a || !b)
                                 return a && !b; // nulls last
                             return a->priority < b->priority;
                         });
        if (pass == 0)
            adaptToDevice(protocol);
        else
            adaptNewSettingsToDevice(protocol);

        QList<GroupShape *> floodFillGroups;
        groupFills(*tree, floodFillGroups);
        for (GroupShape *group : std::as_const(floodFillGroups))
            group->orderChildrenNearest(-1.0f, -1.0f);

        // The layer groups hold the pass's shapes by now, and fillOrderGraph lists them in output
        // again from there.
        output.clear();
        fillOrderGraph();

        // Restores the order given by shapeIndex, then numbers the shapes without gaps: indices 7,
        // 3, 3 become 2, 0, 1, the two equal ones staying in the order the graph step listed them.
        std::stable_sort(output.begin(), output.end(), [](const Shape *a, const Shape *b) {
            return a->shapeIndex < b->shapeIndex;
        });
        for (qsizetype i = 0; i < output.size(); ++i)
            output[i]->shapeIndex = static_cast<int32_t>(i);

        if (nestingNeeded) {
            report(dialog.get(), kNestingLabel, base + kLastSubLayerNestingStart);
            QList<Shape *> lastSubLayer;
            for (Shape *shape : std::as_const(output)) {
                // Only shapes on a last sub-layer are nested again; those whose setting has no
                // layer group are left out.
                auto group = layerGroups.find(settingForGroupOf(shape));
                if (group == layerGroups.end() || !group->second->isLastSubLayer)
                    continue;
                forEachCutShape(shape, [&](Shape *s) { lastSubLayer.append(s); });
            }
            // Replaces the first nesting. From here on the tree describes the last sub-layers
            // only, and that is what rasterising and the optimiser get to see.
            tree->clear();
            tree->build(lastSubLayer, sameLayer, true, false, dialog.get(),
                        base + kLastSubLayerNestingStart, base + kLastSubLayerNestingEnd);
            // Inner outlines are cut before the outlines that contain them.
            for (const PathTreeNode *node : std::as_const(tree->nodes)) {
                // The first shape waits for the second. If A contains B and B contains C, then A
                // waits for B and B for C, which cuts C, B, A. Linking direct parents is enough,
                // as the waiting passes along the chain.
                if (node->shape && node->parent && node->parent->shape)
                    orderGraph.addDependency(node->parent->shape, OrderNode::ShapeNode, node->shape,
                                             OrderNode::ShapeNode);
            }
        }

        report(dialog.get(), kRasterLabel, base + kRasterProgressStart);
        if (canceled(dialog.get()))
            return stop();

        output.clear();
        rasterizeLayers(protocol, floodFillGroups, *tree, dialog.get(), base);
        if (canceled(dialog.get()))
            return stop();

        // Collected afresh from the groups, since their lists are what the pass holds after
        // rasterising. Those lists may contain null entries.
        output.clear();
        for (const LayerGroup *group : std::as_const(layerGroupList))
            output.append(group->shapes);
        // Runs backwards so that a removal does not shift entries still to be looked at.
        for (qsizetype i = output.size() - 1; i >= 0; --i)
            if (!output[i])
                output.removeAt(i);

        report(dialog.get(), kOptimizeLabel, base + kOptimizeProgressStart);
        {
            OrderContext optimizer;
            optimizer.shapes = output;
            optimizer.setGalvo(galvo);
            optimizer.pathTree = tree.get();
            optimizer.graph = &orderGraph;
            // The ready nodes are gathered only now, when the stages above have put their
            // dependencies into the graph.
            orderGraph.collectReady();
            optimizer.addMode(OrderContext::ByScore);
            // The graph is handed over in any case; without OptimizeCuts only the travel options
            // below are left out.
            if (optimize) {
                if (prefs.Optimize_InnerToOuter)
                    optimizer.flags |= OrderContext::InnerToOuter;
                if (prefs.Optimize_ByDirection) {
                    optimizer.flags |= OrderContext::ByDirection;
                    applyWhichDirection(optimizer, prefs.Optimize_WhichDirection);
                }
                if (prefs.Optimize_ReduceTravel)
                    optimizer.flags |= OrderContext::ReduceTravel;
                if (prefs.Optimize_HideBacklash)
                    optimizer.flags |= kPassHideBacklashFlags;
                if (prefs.Optimize_ReduceDirChanges)
                    optimizer.flags |= OrderContext::ReduceDirChanges;
                if (prefs.Optimize_OptimalEntryPoint)
                    optimizer.flags |= OrderContext::OptimalEntryPoint;
                if (prefs.Optimize_ChooseCorners)
                    optimizer.flags |= OrderContext::ChooseCorners;
                if (prefs.Optimize_AllowReverse)
                    optimizer.flags |= OrderContext::AllowReverse;
            }
            optimizer.position = currentPoint;
            optimizer.lastDirection = lastDirection;
            optimizer.progressDialog = dialog.get();
            optimizer.progressBase = base + kOptimizeProgressStart;
            optimizer.progressSpan = kOptimizeProgressSpan;
            optimizer.run();
            // The optimised shapes move on to plannedShapes, so output must let go of them to keep
            // a single owner.
            output.clear();
            plannedShapes.append(optimizer.shapes);
            currentPoint = optimizer.position;
            lastDirection = optimizer.lastDirection;
        }
        // Comes before resetPassData on purpose: stop still needs the groups to find shapes that
        // the optimiser did not hand back.
        if (canceled(dialog.get()))
            return stop();

        // Deletes the groups only; their shapes live on in plannedShapes.
        resetPassData();
    }
    tree.reset();
    passShapes.clear(); // only the entries the passes took out are left

    reducePassCounts();
    // Each job setting is cut down to its first sub-layer, which has to wait until the last pass
    // because expandSubLayers works from the full lists in every pass.
    for (CutSetting *setting : std::as_const(jobSettings)) {
        if (setting && setting->subLayers.size() > 1)
            setting->subLayers.resize(1);
    }
    // The finished plan returns to output before the last checks, so a stop from here on leaves
    // everything in that one list.
    output = plannedShapes;
    plannedShapes.clear();

    if (!checkLayers(protocol, dialog.get()))
        return stop();
    finishOutput(protocol, dialog.get(), passCount);
    if (cancelled)
        return stop();

    // Has to follow the passes: fillOrderGraph looks settings up in jobSettingIndex by priority,
    // and the renumbering does not change the keys of that map.
    rankLayerPriorities();
    report(dialog.get(), nullptr, passCount * kPassProgressSpan);
    dialog.reset();
    // A stopped build does not get here; its scratch objects stay until clear or the start of the
    // next build.
    deleteScratch();
    qDebug().noquote() << "CutBuilder took:" << timer.elapsed() << "ms";
    qDebug().noquote() << "------------------------------";
}

void CutBuilder::fillOrderGraph()
{
    // The graph covers one pass at a time, so the nodes of the previous pass go first.
    orderGraph.clear();
    for (const LayerGroup *group : std::as_const(layerGroupList)) {
        CutSetting *setting = group->setting;
        if (!orderGraph.findNode(setting))
            orderGraph.addNode(setting, OrderNode::PlaceholderNode);
        // The nearest earlier sub-layer of the same layer is cut first, all of it.
        CutSetting *predecessor = nullptr;
        if (setting) {
            const QMap<int, CutSetting *> subLayers = jobSettingIndex.value(setting->priority);
            // Steps over sub-layers that have no job setting: from sub-layer 3, with only 0 and 1
            // in the index, 2 gives null and 1 is taken. Sub-layer 0 has no predecessor.
            for (int j = setting->sourceSubLayer - 1; j >= 0 && !predecessor; --j)
                predecessor = subLayers.value(j);
        }
        // Links the placeholders too, so the chain holds across a sub-layer without shapes: 2
        // waits for the empty 1, which waits for 0.
        if (predecessor)
            orderGraph.addDependency(setting, OrderNode::PlaceholderNode, predecessor,
                                     OrderNode::PlaceholderNode);
        for (Shape *shape : group->shapes) {
            if (!shape)
                continue;
            output.append(shape);
            forEachCutShape(shape, [&](Shape *s) {
                if (!orderGraph.findNode(s))
                    orderGraph.addNode(s, OrderNode::ShapeNode);
                if (predecessor)
                    orderGraph.addDependency(s, OrderNode::ShapeNode, predecessor,
                                             OrderNode::PlaceholderNode);
                // The placeholder waits for every shape of its own sub-layer. A shape of the next
                // sub-layer, which waits for this placeholder, is therefore held back until all of
                // them are cut.
                orderGraph.addDependency(setting, OrderNode::PlaceholderNode, s, OrderNode::ShapeNode);
            });
        }
    }
}

void CutBuilder::keepLayerGroupShapes()
{
    // Shapes already in an owned list are noted first, and each one added is noted as well, so a
    // shape found in two places still ends up in output once and is deleted once. With no layer
    // groups left this changes nothing.
    QSet<Shape *> owned;
    for (const QList<Shape *> *list : {&output, &passShapes, &plannedShapes})
        for (Shape *shape : *list)
            if (shape)
                owned.insert(shape);
    for (const LayerGroup *group : std::as_const(layerGroupList)) {
        for (Shape *shape : group->shapes) {
            if (shape && !owned.contains(shape)) {
                owned.insert(shape);
                output.append(shape);
            }
        }
    }
}
