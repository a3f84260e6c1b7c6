// The Shape menu's commands that rebuild the selected shapes into new ones: the boolean
// operations, Weld, Cut Shapes, Auto-Join and the rubber-band outline. Each records its change
// as one undo step; the working objects live on the stack and go with every way out.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/pathengine/OffsetEngine.h"
#include "document/shapeops/ConvexHull.h"
#include "document/shapeops/JoinShapes.h"
#include "document/shapeops/ShapeCut.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoApplyCropToImage.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoStack.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/shapeops/ShapeBooleanCommands.h"

#include <QLabel>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// A shape whose lock covers it or any of its members. Rebuilding it would leave the original
// in place (deleting skips locked shapes) beside its rebuilt copy, and its lines would be cut
// twice.
bool holdsLockedShape(Shape *shape)
{
    if (shape->isLocked())
        return true;
    if (shape->kind() != ShapeKind::Group)
        return false;
    const QList<Shape *> leaves = static_cast<GroupShape *>(shape)->leafShapes();
    return std::any_of(leaves.cbegin(), leaves.cend(), [](Shape *s) { return s->isLocked(); });
}

double outputTolerance()
{
    return appGlobals.prefs ? double(appGlobals.prefs->OutputTolerance) : 0.05;
}

// Restores jobBusy on every way out of the scope.
class BusyScope
{
public:
    explicit BusyScope(bool &flag) : flag(flag), saved(flag) { flag = true; }
    ~BusyScope() { flag = saved; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &flag;
    bool saved;
};

// One side of a cut as a new group: the whole shapes, the pieces, then each image with its
// crop shape.
std::unique_ptr<GroupShape> cutSideGroup(QList<Shape *> &whole, QList<Shape *> &pieces,
                                         QList<QPair<Shape *, Shape *>> &images)
{
    auto group = std::make_unique<GroupShape>();
    for (Shape *s : std::as_const(whole))
        group->addChild(s, false);
    for (Shape *s : std::as_const(pieces))
        group->addChild(s, false);
    for (const QPair<Shape *, Shape *> &p : std::as_const(images)) {
        group->addChild(p.first, false);
        group->addChild(p.second, false);
    }
    whole.clear();
    pieces.clear();
    images.clear();
    group->markChanged();
    return group;
}

} // namespace

bool MainWindow::applyBooleanOperation(int operation)
{
    if (selection.size() < 2)
        return false;
    if (holdsLockedShape(selection.shapes.at(0)) || holdsLockedShape(selection.shapes.at(1)))
        return false;
    BusyScope busy(jobBusy);
    return ::applyBooleanOperation(selection, operation);
}

void MainWindow::on_actionSubtract_triggered()
{
    applyBooleanOperation(0);
}

void MainWindow::on_actionIntersection_triggered()
{
    applyBooleanOperation(1);
}

void MainWindow::on_actionUnion_triggered()
{
    applyBooleanOperation(2);
}

void MainWindow::on_actionWeld_Shapes_triggered()
{
    OffsetEngine engine;
    engine.distance = 0.0f;
    engine.cornerStyle = OffsetEngine::MiterCorners;

    QSet<ArrayShape *> arrays;
    for (Shape *s : std::as_const(selection.shapes)) {
        if (s->kind() == ShapeKind::Bitmap || holdsLockedShape(s))
            continue;
        if (s->kind() != ShapeKind::Text) {
            PathShape *outline = s->outlinePath();
            if (outline && !s->isClosed())
                continue;
        }
        if (s->arrayOwner)
            arrays.insert(s->arrayOwner);
        engine.shapes.append(s);
    }
    if (engine.shapes.isEmpty())
        return;

    engine.compute(false, 1);
    std::unique_ptr<Shape> result(engine.result);
    engine.result = nullptr;
    if (!result)
        return;

    ArrayShape *array = arrays.size() == 1 ? *arrays.cbegin() : nullptr;
    const QList<Shape *> selected = selection.shapes;
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Weld shapes"));
    Shape *weld = result.release();
    stack.push(new UndoImportShape(weld, QStringLiteral("Weld"), array));
    stack.push(new UndoDeleteShapes(selected, false, true));
    stack.push(new UndoChangeSelection(weld));
    stack.endGroup();
}

void MainWindow::on_actionCut_Shapes_triggered()
{
    if (selection.size() < 2) {
        statusLabel2->setText(tr("You need to select at least one shape to be cut, and one shape as the cutter"));
        return;
    }
    const QString notAPath = tr("The cutting shape must be a single, closed path, not a group, bitmap, or text");
    Shape *cutterShape = selection.shapes.constLast();
    if (cutterShape->kind() == ShapeKind::Group || cutterShape->kind() == ShapeKind::Bitmap) {
        statusLabel2->setText(notAPath);
        return;
    }
    PathShape *outline = cutterShape->outlinePath();
    if (!outline)
        return;
    if (!cutterShape->isClosed() || outline->isCompound()) {
        statusLabel2->setText(notAPath);
        return;
    }

    // A locked target stays whole where it is and joins neither side.
    QList<Shape *> cutList;
    for (int i = 0; i + 1 < selection.size(); ++i) {
        Shape *s = selection.shapes.at(i);
        if (!holdsLockedShape(s))
            cutList.append(s);
    }
    if (cutList.isEmpty())
        return;
    cutList.append(cutterShape);

    ShapeCut cut;
    cut.setShapes(cutList);
    cut.run();
    const QList<QPair<Shape *, Shape *>> insideCrops = cut.imageInside;
    const QList<QPair<Shape *, Shape *>> outsideCrops = cut.imageOutside;
    std::unique_ptr<GroupShape> insideGroup = cutSideGroup(cut.inside, cut.insidePieces, cut.imageInside);
    std::unique_ptr<GroupShape> outsideGroup = cutSideGroup(cut.outside, cut.outsidePieces, cut.imageOutside);
    const bool anyInside = insideGroup->countShapes() > 0;
    const bool anyOutside = outsideGroup->countShapes() > 0;
    // Nothing came out: deleting the selection would only lose it, and the selection must not
    // point at a group that is never added.
    if (!anyInside && !anyOutside)
        return;

    // An image ShapeCut passed over was not rebuilt, so it stays.
    QList<Shape *> deleted = cutList;
    for (Shape *kept : std::as_const(cut.passedOver))
        deleted.removeAll(kept);

    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Cut Shapes"));
    stack.push(new UndoDeleteShapes(deleted, false, true));
    GroupShape *outsideShape = anyOutside ? outsideGroup.release() : nullptr;
    GroupShape *insideShape = anyInside ? insideGroup.release() : nullptr;
    if (outsideShape)
        stack.push(new UndoImportShape(outsideShape, QStringLiteral("Outside"), nullptr));
    if (insideShape)
        stack.push(new UndoImportShape(insideShape, QStringLiteral("Inside"), nullptr));
    for (const QPair<Shape *, Shape *> &p : insideCrops + outsideCrops)
        stack.push(new UndoApplyCropToImage(static_cast<BitmapShape *>(p.first), p.second));
    stack.push(new UndoChangeSelection(outsideShape ? outsideShape : insideShape));
    stack.endGroup();
}

void MainWindow::on_actionAuto_Join_selected_shapes_triggered()
{
    QList<Shape *> open;
    for (Shape *s : std::as_const(selection.shapes)) {
        if (s->kind() == ShapeKind::Path && !s->isLocked() && !s->isClosed())
            open.append(s);
    }
    if (open.isEmpty())
        return;

    stopAutoSaveTimer();
    {
        BusyScope busy(jobBusy);
        JoinShapes join;
        join.showProgress = true;
        join.recordUndo = true;
        join.tolerance = 0.05f;
        join.setShapes(open);
        join.run();
    }
    startAutoSaveTimer();
}

void MainWindow::on_actionRubber_band_outline_from_selection_triggered()
{
    if (selection.isEmpty())
        return;
    const double tolerance = outputTolerance();

    // In document coordinates: the outline is a shape of the drawing, transformed for output
    // like any other when it is cut.
    ConvexHull hull;
    for (Shape *s : std::as_const(selection.shapes))
        addShapeToHull(hull, s, tolerance);
    hull.compute();
    const int n = int(hull.hull.size());
    if (n < 2)
        return;

    auto path = std::make_unique<PathShape>();
    path->cutSetting = currentCutSetting(false);
    for (const Point2 &p : std::as_const(hull.hull))
        path->verts.append(PathVertex::at(p));
    for (int i = 0; i < n; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % n});
    path->markChanged();
    path->fitArcs(float(1.5 * tolerance));

    const QString name = QStringLiteral("Commputed Hull");
    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    Shape *outline = path.release();
    stack.push(new UndoImportShape(outline, name, nullptr));
    stack.push(new UndoChangeSelection(outline));
    stack.setGroupName(name);
    stack.endGroup();
}
