/*
 * Condenses a selection into flags and counts for the command states, and tests whether an image
 * and a shape can form, or already form, a mask pair. The summary gathers facts per shape in one
 * loop, then derives those that depend on the number of shapes or on the first and last in list
 * order. It skips null entries, while the mask queries answer false on them.
 */
#include "document/shapeops/SelectionSummaryQueries.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/shapeops/ArrangeSelection.h"
#include "document/shapeops/SelectionPredicates.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeSelection.h"

#include <QSet>

namespace {

bool isKind(const Shape *s, int kind)
{
    return s->kind() == kind;
}

// A path of two vertices joined by one primitive of the given kind.
PathShape *twoPointPath(Shape *s, int primitiveKind)
{
    if (!isKind(s, ShapeKind::Path))
        return nullptr;
    auto *p = static_cast<PathShape *>(s);
    // The size tests run first so that at(0) exists, and the index check lets the caller look up
    // vertices by p0 and p1.
    if (p->verts.size() != 2 || p->prims.size() != 1 || !p->hasValidIndices()
        || p->prims.at(0).T != primitiveKind)
        return nullptr;
    return p;
}

bool nearlyStraightCurve(Shape *s)
{
    PathShape *p = twoPointPath(s, PathPrimitive::Cubic);
    if (!p)
        return false;
    const PathPrimitive prim = p->prims.at(0);
    const PathVertex &a = p->verts.at(prim.p0);
    const PathVertex &b = p->verts.at(prim.p1);
    const Matrix2x3 &m = p->transform;
    // The points are mapped through the transform first, so straightness is judged on the curve as
    // placed, not on its stored coordinates. c0 of the start and c1 of the end are the inner
    // control points.
    return cubicNearlyStraight(m.map(a.pos()), m.map(a.c0()), m.map(b.c1()), m.map(b.pos()));
}

bool textAndCarrier(Shape *first, Shape *last)
{
    Shape *text = first;
    Shape *carrier = last;
    // The last shape is taken as the text if it is an unlocked text without a partner; otherwise
    // the first has to be one. Two texts fail either way, since the carrier may not be a text.
    if (isKind(last, ShapeKind::Text) && !last->isLocked() && !last->hasState(ShapeState::hasPartner)) {
        text = last;
        carrier = first;
    }
    if (!isKind(text, ShapeKind::Text))
        return false;
    if (isKind(carrier, ShapeKind::Group) || isKind(carrier, ShapeKind::Bitmap)
        || isKind(carrier, ShapeKind::Text) || carrier->hasState(ShapeState::usedByOther))
        return false;
    return carrier->outlinePath() != nullptr;
}

// The set keeps one entry per distinct layer, however many shapes use it; a null cutSetting counts
// as an entry of its own.
void collectLayers(const GroupShape &group, QSet<CutSetting *> &layers)
{
    for (Shape *child = group.firstChild(); child; child = child->nextShape()) {
        if (isKind(child, ShapeKind::Group))
            collectLayers(*static_cast<GroupShape *>(child), layers);
        else
            layers.insert(child->cutSetting);
    }
}

bool lineOrToolLayer(const CutSetting *layer)
{
    return layer->hasLine() || layer->isToolLayer();
}

} // namespace

void computeSelectionSummary(const ShapeSelection &selection, SelectionSummary &out)
{
    // One pass over the list as it stands: this runs on every refresh of a selection that may
    // hold every shape of a large document.
    out = SelectionSummary();
    // These four start true and only a visited shape can clear them, so an empty selection leaves
    // them true.
    out.allFeedOneArray = true;
    out.nothingMovable = true;
    out.allImagesA = true;
    out.allFillable = true;
    bool anyGroupOrImage = false;
    int openPaths = 0;
    int n = 0;
    Shape *first = nullptr;
    Shape *last = nullptr;
    QSet<ArrayShape *> arrays;
    for (Shape *s : selection.shapes) {
        if (!s)
            continue;
        if (!first)
            first = s;
        last = s;
        ++n;
        ArrayShape *array = s->arrayOwner;
        if (!array) {
            out.allFeedOneArray = false;
        } else if (arrays.contains(array)) {
            out.allFeedOneArray = arrays.size() == 1;
        } else {
            if (!arrays.isEmpty())
                out.allFeedOneArray = false;
            arrays.insert(array);
        }
        const int kind = s->kind();
        const bool locked = s->isLocked();
        const bool image = kind == ShapeKind::Bitmap;
        const bool group = kind == ShapeKind::Group;
        const bool path = kind == ShapeKind::Path;
        // An unlocked text with a partner is not movable: it leaves movableCount alone, yet still
        // sets someConvertible below, which looks at the lock and the kind but not at the partner.
        const bool movable = !locked && !(kind == ShapeKind::Text && s->hasState(ShapeState::hasPartner));
        if (movable) {
            out.nothingMovable = false;
            ++out.movableCount;
        }
        out.someLocked |= locked;
        out.someUnlocked |= !locked;
        out.someImage |= image;
        out.someNonImage |= !image;
        out.allImagesA &= image;
        out.someUnlockedGroup |= group && movable;
        out.someConvertible |= !locked && !group && !image && !path;
        anyGroupOrImage |= group || image;
        if (path && !locked && !s->isClosed())
            ++openPaths;
        // After the first shape that fails, isFillable is not called for the rest.
        if (out.allFillable && !s->isFillable())
            out.allFillable = false;
    }
    out.anySelected = n > 0;
    out.multiSelected = n > 1;
    out.twoSelected = n == 2;
    out.moreThanTwo = n > 2;
    out.lastIsStraightLine = last && twoPointPath(last, PathPrimitive::Line);
    out.lastIsNearlyStraightCurve = last && nearlyStraightCurve(last);
    out.arrayCount = static_cast<int>(arrays.size());
    out.noGroupOrImage = n > 0 && !anyGroupOrImage;
    // The test on n makes these false for an empty selection, where allImagesA stays true.
    out.allImagesB = out.allImagesC = out.allImagesD = n > 0 && out.allImagesA;
    out.severalOpenPaths = openPaths > 1;
    out.someOpenPath = openPaths > 0;
    if (n == 2) {
        out.textAndPath = textAndCarrier(first, last);
        out.twoAndLastHasOutline = last->outlinePath() != nullptr;
        out.twoClosedShapes = !isKind(first, ShapeKind::Bitmap) && !isKind(last, ShapeKind::Bitmap)
                              && allOutlinesClosed(*first) && allOutlinesClosed(*last);
    }
    // The count is tested first because last is null when nothing is selected.
    out.severalAndLastClosed = n > 1 && last->outlinePath() && last->isClosed();
    out.oneClosedShape = n == 1 && !isKind(last, ShapeKind::Group) && !isKind(last, ShapeKind::Bitmap)
                         && last->isClosed();
}

void computeSelectionSummary(const ShapeSelection &selection)
{
    computeSelectionSummary(selection, appGlobals.selectionSummary);
}

bool selectionCanApplyCrop(const ShapeSelection &selection)
{
    if (selection.size() != 2 || !selection.shapes[0] || !selection.shapes[1])
        return false;
    Shape *a = selection.shapes[0];
    Shape *b = selection.shapes[1];
    const bool aImage = isKind(a, ShapeKind::Bitmap);
    const bool bImage = isKind(b, ShapeKind::Bitmap);
    // Equal flags mean two images or none, so past this point exactly one of the pair is an image.
    if (aImage == bImage)
        return false;
    Shape *image = aImage ? a : b;
    Shape *other = aImage ? b : a;
    if (image->hasState(ShapeState::hasPartner))
        return false;
    if (isKind(other, ShapeKind::Group)) {
        const auto &group = *static_cast<GroupShape *>(other);
        QSet<CutSetting *> layers;
        collectLayers(group, layers);
        // A group without shapes gives 0 layers and shapes on two layers give 2; both are refused.
        // Members that all have a null layer give 1, skip the layer test and go on to the closed
        // test.
        if (layers.size() != 1)
            return false;
        CutSetting *layer = *layers.begin();
        if (layer && !lineOrToolLayer(layer))
            return false;
        return groupContainsClosedShape(group);
    }
    if (other->cutSetting && !lineOrToolLayer(other->cutSetting))
        return false;
    return other->isClosed();
}

bool selectionHasImageMask(const ShapeSelection &selection)
{
    const auto userIsImage = [](const Shape *s) {
        return s->hasState(ShapeState::usedByOther) && s->usedBy && isKind(s->usedBy, ShapeKind::Bitmap);
    };
    if (selection.size() == 1 && selection.shapes[0]) {
        Shape *s = selection.shapes[0];
        // A single shape qualifies from either side of the link: the image by its partner state,
        // the mask by the image that uses it.
        return (isKind(s, ShapeKind::Bitmap) && s->hasState(ShapeState::hasPartner)) || userIsImage(s);
    }
    if (selection.size() != 2 || !selection.shapes[0] || !selection.shapes[1])
        return false;
    Shape *a = selection.shapes[0];
    Shape *b = selection.shapes[1];
    const bool aImage = isKind(a, ShapeKind::Bitmap);
    if (aImage == isKind(b, ShapeKind::Bitmap))
        return false;
    Shape *image = aImage ? a : b;
    Shape *other = aImage ? b : a;
    // A link found on the mask's side has to point at this very image; being used by another image
    // is not enough.
    return image->hasState(ShapeState::hasPartner) || (userIsImage(other) && other->usedBy == image);
}
