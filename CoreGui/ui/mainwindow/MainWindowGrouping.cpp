// AutoGroup, Ungroup, Lock and Unlock, Delete Duplicate Shapes and Overlapping Lines, and the
// nesting hand-off: the selection's structure and the drawing's clean-up, each one undo step
// or nothing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/LaserDocument.h"
#include "document/pathengine/PathTree.h"
#include "document/shapeops/LeafShapeList.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoChangeShapeLocks.h"
#include "document/undo/UndoDeleteListOfShapes.h"
#include "document/undo/UndoDeletePrim.h"
#include "document/undo/UndoGroupShapes.h"
#include "document/undo/UndoStack.h"
#include "document/undo/UndoUngroupShapes.h"
#include "ui/shapeops/NestJob.h"

#include <QDebug>
#include <QHash>
#include <QProgressDialog>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// The selection when there is one, else every top-level shape in drawing order.
QList<Shape *> commandCandidates(const QList<Shape *> &selected, LaserDocument &document)
{
    if (!selected.isEmpty())
        return selected;
    QList<Shape *> all;
    for (Shape *s = document.firstShape(); s; s = s->nextShape())
        all.append(s);
    return all;
}

// A shape that may head or join an automatic group: top-level, with an outline of its own, and
// neither a structure (group, array, array source) nor a crop or text path of another shape.
bool autoGroupEligible(Shape *s)
{
    if (s->kind() == ShapeKind::Group || s->kind() == ShapeKind::Array || s->arrayOwner)
        return false;
    if (s->hasState(ShapeState::usedByOther))
        return false;
    return s->outlinePath() != nullptr;
}

} // namespace

void MainWindow::on_actionAuto_Group_triggered()
{
    LaserDocument *document = appGlobals.document;
    if (!document)
        return;
    QList<Shape *> outlines;
    QHash<Shape *, Shape *> shapeOfOutline;
    for (Shape *s = document->firstShape(); s; s = s->nextShape()) {
        if (!autoGroupEligible(s))
            continue;
        Shape *outline = s->outlinePath();
        outlines.append(outline);
        shapeOfOutline.insert(outline, s);
    }
    const QSet<Shape *> selected(selection.shapes.cbegin(), selection.shapes.cend());
    const auto shapeOf = [&](const PathTreeNode *node) { return shapeOfOutline.value(node->shape); };

    QProgressDialog progress(this);
    progress.setLabelText(tr("Computing Inner/Outer shapes..."));
    progress.setWindowFlags(progress.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    progress.setMinimumWidth(300);
    progress.setRange(0, 1000);
    progress.setMinimumDuration(200);
    progress.setModal(true);
    progress.setCancelButton(nullptr);
    progress.setValue(0);

    PathTree tree;
    tree.logTiming = true;
    tree.markShapes = true;
    tree.includeOpen = true;
    tree.build(outlines, false, false, true, &progress, 0, 1000);

    QHash<const PathTreeNode *, QList<Shape *>> members;
    for (const PathTreeNode *n : std::as_const(tree.nodes)) {
        const PathTreeNode *head = n;
        if (n->depth == 0) {
            if (n->children.isEmpty())
                continue;
        } else {
            while (head->parent) {
                if (!selected.isEmpty() && !selected.contains(shapeOf(head)))
                    break;
                head = head->parent;
            }
        }
        if (!selected.isEmpty() && !selected.contains(shapeOf(head)))
            continue;
        Shape *shape = shapeOf(n);
        if (!shape) {
            qDebug().noquote() << "AutoGroup: PathToShape not found - is this possible?";
            continue;
        }
        members[head].append(shape);
    }
    progress.reset();

    // The groups follow the tree order of their heads, so a document always groups the same.
    QList<QList<Shape *>> groups;
    for (const PathTreeNode *n : std::as_const(tree.nodes)) {
        const auto it = members.constFind(n);
        if (it != members.cend())
            groups.append(it.value());
    }
    if (groups.isEmpty())
        return;
    UndoStack &stack = appGlobals.undoStack;
    if (groups.size() == 1) {
        stack.push(new UndoGroupShapes(groups.constFirst()));
        return;
    }
    stack.beginGroup();
    QList<Shape *> made;
    for (const QList<Shape *> &list : std::as_const(groups)) {
        stack.push(new UndoGroupShapes(list));
        if (!selection.isEmpty())
            made.append(selection.shapes.constFirst());
    }
    stack.push(new UndoChangeSelection(made));
    stack.endGroup();
}

void MainWindow::on_actionUngroup_triggered()
{
    QList<Shape *> groups;
    for (Shape *s : std::as_const(selection.shapes)) {
        if (s->kind() == ShapeKind::Group && !s->isLocked())
            groups.append(s);
    }
    if (groups.isEmpty())
        return;
    appGlobals.undoStack.push(new UndoUngroupShapes(groups, true));
}

void MainWindow::on_actionLock_Selected_Shapes_triggered()
{
    const bool anyUnlocked = std::any_of(selection.shapes.cbegin(), selection.shapes.cend(),
                                         [](Shape *s) { return !s->isLocked(); });
    if (anyUnlocked)
        appGlobals.undoStack.push(new UndoChangeShapeLocks(selection.shapes, true));
}

void MainWindow::on_actionUnlock_Selected_Shapes_triggered()
{
    const bool anyLocked = std::any_of(selection.shapes.cbegin(), selection.shapes.cend(),
                                       [](Shape *s) { return s->isLocked(); });
    if (anyLocked)
        appGlobals.undoStack.push(new UndoChangeShapeLocks(selection.shapes, false));
}

void MainWindow::on_actionDelete_Duplicate_Shapes_triggered()
{
    LaserDocument *document = appGlobals.document;
    if (!document || !document->firstShape())
        return;
    const QList<Shape *> candidates = commandCandidates(selection.shapes, *document);

    stopAutoSaveTimer();
    QList<Shape *> duplicates;
    {
        LeafShapeList leaves;
        leaves.addShapes(candidates);
        duplicates = leaves.findDuplicates(nullptr);
    }
    startAutoSaveTimer();

    if (duplicates.isEmpty()) {
        MessageBoxes::installed().showInfoMessage(tr("No duplicates found"), tr("No duplicate shapes found"));
        return;
    }
    const bool yes = MessageBoxes::installed().showQuestionMessage(tr("Duplicates found"),
                                         tr("%1 duplicate shapes were found - would you like to delete them?")
                                             .arg(duplicates.size()),
                                         true, false);
    if (yes)
        appGlobals.undoStack.push(new UndoDeleteListOfShapes(duplicates));
}

void MainWindow::on_actionDelete_Overlapping_Lines_triggered()
{
    LaserDocument *document = appGlobals.document;
    if (!document || !document->firstShape())
        return;
    const QList<Shape *> candidates = commandCandidates(selection.shapes, *document);

    // A doubled stretch is reported in the shape listed first. The paths Yes may edit are
    // listed before locked shapes and shapes that are not paths, so that a stretch doubled
    // between the two kinds is reported, and deleted, where it can be.
    QList<Shape *> leafOrder;
    {
        LeafShapeList expanded;
        expanded.addShapes(candidates);
        leafOrder = expanded.shapes;
    }
    std::stable_partition(leafOrder.begin(), leafOrder.end(),
                          [](Shape *s) { return s && s->kind() == ShapeKind::Path && !s->isLocked(); });
    QList<OverlapRecord> overlaps;
    {
        LeafShapeList leaves;
        leaves.addShapes(leafOrder);
        leaves.findOverlaps(overlaps, LeafShapeList::kDuplicateTolerance, nullptr, 0, 0);
    }
    qsizetype count = 0;
    for (const OverlapRecord &r : std::as_const(overlaps))
        count += r.primitives.size();
    if (count == 0) {
        MessageBoxes::installed().showInfoMessage(tr("No overlaps found"), tr("No overlapping lines found"));
        return;
    }
    const bool yes = MessageBoxes::installed().showQuestionMessage(
        tr("Overlaps found"), tr("%1 overlapping lines were found - would you like to delete them?").arg(count),
        true, false);
    if (!yes)
        return;

    // Each doubled stretch is reported in one shape only, so deleting it there leaves it cut
    // once. Locked shapes and shapes that are not paths are left as they are.
    QList<Shape *> emptied;
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    for (const OverlapRecord &r : std::as_const(overlaps)) {
        if (!r.shape || r.shape->kind() != ShapeKind::Path || r.shape->isLocked())
            continue;
        auto *path = static_cast<PathShape *>(r.shape);
        QList<int32_t> order = r.primitives;
        std::sort(order.begin(), order.end(), std::greater<int32_t>());
        for (int32_t prim : std::as_const(order)) {
            if (prim >= 0 && prim < path->primCount())
                stack.push(new UndoDeletePrim(path, prim, path->StartV));
        }
        if (path->primCount() == 0)
            emptied.append(path);
    }
    if (!emptied.isEmpty())
        stack.push(new UndoDeleteListOfShapes(emptied));
    stack.setGroupName(tr("Delete overlapping lines"));
    stack.endGroup();
}

void MainWindow::on_actionNest_Selected_triggered()
{
    LaserDocument *document = appGlobals.document;
    if (!document)
        return;
    NestJob job;
    job.run(commandCandidates(selection.shapes, *document));
}
