/*
 * Combines the first two selected shapes into one result, or cuts the selection along its last
 * shape into an inside and an outside group. Both commands first check the selection and compute
 * with a helper object, and open an undo group only once there is something to record. The shapes
 * that come out are then handed to undo commands, which import them, delete the originals and
 * select the result.
 */
#include "ui/shapeops/ShapeBooleanCommands.h"

#include "core/AppGlobals.h"
#include "document/shapeops/ShapeBooleanOp.h"
#include "document/shapeops/ShapeCut.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoApplyCropToImage.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoStack.h"

#include <QCoreApplication>

#include <memory>

namespace {

// The array the result joins: the one both operands feed, or the one only one feeds; two
// different arrays keep the subject's for a subtraction and none otherwise.
ArrayShape *targetArray(ArrayShape *a, ArrayShape *b, int operation)
{
    // With one operand outside any array, the other's array is taken, which may be null as well.
    if (!a)
        return b;
    if (!b || a == b)
        return a;
    // Tested by exclusion, so each code other than intersect and unite counts as a subtraction.
    const bool subtract = operation != ShapeBooleanOp::Intersection && operation != ShapeBooleanOp::Union;
    return subtract ? a : nullptr;
}

QString cutMessage(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// One side of the cut as a new group: the whole shapes, the pieces, then each image with its
// crop shape.
std::unique_ptr<GroupShape> sideGroup(QList<Shape *> &whole, QList<Shape *> &pieces,
                                      const QList<QPair<Shape *, Shape *>> &images)
{
    auto group = std::make_unique<GroupShape>();
    for (Shape *s : std::as_const(whole))
        group->addChild(s, false);
    for (Shape *s : std::as_const(pieces))
        group->addChild(s, false);
    for (const QPair<Shape *, Shape *> &p : images) {
        group->addChild(p.first, false);
        group->addChild(p.second, false);
    }
    // The group now holds these shapes, so the caller's lists let go of them. The image list is
    // const here, and the caller clears it itself.
    whole.clear();
    pieces.clear();
    group->markChanged();
    return group;
}

} // namespace

bool applyBooleanOperation(ShapeSelection &selection, int operation)
{
    if (selection.shapes.size() < 2)
        return false;
    Shape *a = selection.shapes.at(0);
    Shape *b = selection.shapes.at(1);
    // Read from the operands before the operation runs and passed on with the import below.
    ArrayShape *array = targetArray(a->arrayOwner, b->arrayOwner, operation);

    ShapeBooleanOp op;
    op.shapeA = a;
    op.shapeB = b;
    op.run(operation);
    // Leaving before the undo group is opened means that a failed operation records nothing.
    if (!op.result)
        return false;

    const QList<Shape *> selected = selection.shapes;
    UndoStack &stack = appGlobals.undoStack;
    // The group turns import, deletion and selection change into a single undo step.
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Weld shapes"));
    stack.push(new UndoImportShape(op.result, QStringLiteral("Weld"), array));
    stack.push(new UndoDeleteShapes(selected, false, true));
    stack.push(new UndoChangeSelection(op.result));
    stack.endGroup();
    return true;
}

QString cutSelectedShapes(ShapeSelection &selection)
{
    if (selection.shapes.size() < 2)
        return cutMessage("You need to select at least one shape to be cut, and one shape as the cutter");
    const char *notAPath = "The cutting shape must be a single, closed path, not a group, bitmap, or text";
    // Selection order matters: the shape selected last is the cutter.
    Shape *cutterShape = selection.shapes.constLast();
    if (cutterShape->kind() == ShapeKind::Group || cutterShape->kind() == ShapeKind::Bitmap)
        return cutMessage(notAPath);
    PathShape *outline = cutterShape->outlinePath();
    // Without an outline the command ends silently, since an empty answer shows no message.
    if (!outline)
        return {};
    if (!cutterShape->isClosed() || outline->isCompound())
        return cutMessage(notAPath);

    const QList<Shape *> selected = selection.shapes;
    ShapeCut cut;
    cut.setShapes(selected);
    cut.run();
    // Copied before the two image lists are cleared below, because the crop steps at the end still
    // need the pairs.
    const QList<QPair<Shape *, Shape *>> crops = cut.imageInside + cut.imageOutside;
    std::unique_ptr<GroupShape> insideGroup = sideGroup(cut.inside, cut.insidePieces, cut.imageInside);
    cut.imageInside.clear();
    std::unique_ptr<GroupShape> outsideGroup = sideGroup(cut.outside, cut.outsidePieces, cut.imageOutside);
    cut.imageOutside.clear();
    const bool anyInside = insideGroup->countShapes() > 0;
    const bool anyOutside = outsideGroup->countShapes() > 0;
    // Nothing came out (every shape was passed over): deleting the selection would only lose it.
    if (!anyInside && !anyOutside)
        return {};

    // An image that already had a crop was not cut; it stays where it is rather than going
    // with the rest of the selection.
    QList<Shape *> deleted = selected;
    // removeAll does nothing for a shape that is not in the list, so no check is needed.
    for (Shape *kept : std::as_const(cut.passedOver))
        deleted.removeAll(kept);

    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Cut Shapes"));
    stack.push(new UndoDeleteShapes(deleted, false, true));
    // Release passes a filled group on to its import command. An empty side stays in its
    // unique_ptr and is deleted on return.
    GroupShape *outsideShape = anyOutside ? outsideGroup.release() : nullptr;
    GroupShape *insideShape = anyInside ? insideGroup.release() : nullptr;
    if (outsideShape)
        stack.push(new UndoImportShape(outsideShape, QStringLiteral("Outside"), nullptr));
    if (insideShape)
        stack.push(new UndoImportShape(insideShape, QStringLiteral("Inside"), nullptr));
    // Pushed after the imports, when the groups holding the images and their crop shapes have been
    // recorded.
    for (const QPair<Shape *, Shape *> &p : crops)
        stack.push(new UndoApplyCropToImage(static_cast<BitmapShape *>(p.first), p.second));
    // The outside group is preferred. One of the two is non-null here, because the case of two
    // empty sides returned earlier.
    stack.push(new UndoChangeSelection(outsideShape ? outsideShape : insideShape));
    stack.endGroup();
    return {};
}
