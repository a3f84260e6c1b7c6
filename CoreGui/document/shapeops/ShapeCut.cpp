/*
 * Sorts shapes against one cutter path and fills lists with whole copies, split pieces and masked
 * images. setShapes makes the cutter and has to come first; run then walks the sources, and
 * sortWhole settles what is clearly inside or outside before any cutting is tried. Other paths are
 * split at once, while closed shapes on fill layers wait in filledStraddling until the walk is
 * over, so that a layer goes through the boolean engine as one group. A copy has one owner at a
 * time: the method working on it, a list or the group.
 */
#include "document/shapeops/ShapeCut.h"

#include "core/LogHandler.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/shapeops/ShapeBooleanOp.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QDebug>
#include <QElapsedTimer>

#include <memory>

namespace {

// Gives a generated outline (an ellipse's, an image's) the transform of the shape it belongs
// to; a path is its own outline.
PathShape *placedOutline(Shape *shape)
{
    PathShape *outline = shape->outlinePath();
    if (outline && outline != shape)
        outline->setTransform(shape->worldTransform());
    return outline;
}

// The palette entry decides when a has one, so two different cut settings behind one entry still
// count as the same layer. Without an entry the cut setting pointers themselves must match.
bool sameLayer(const Shape *a, const Shape *b)
{
    const LayerPaletteEntry *entry = a->paletteEntry();
    return entry ? entry == b->paletteEntry() : a->cutSetting == b->cutSetting;
}

void deleteShapes(QList<Shape *> &list)
{
    qDeleteAll(list);
    list.clear();
}

void deletePairs(QList<QPair<Shape *, Shape *>> &pairs)
{
    for (const QPair<Shape *, Shape *> &p : std::as_const(pairs)) {
        delete p.first;
        delete p.second;
    }
    pairs.clear();
}

} // namespace

ShapeCut::~ShapeCut()
{
    // Whatever the caller did not take out of the lists is still ours.
    deleteShapes(inside);
    // passedOver must stay out of these deletions: it holds source shapes, not copies.
    deleteShapes(outside);
    deleteShapes(insidePieces);
    deleteShapes(outsidePieces);
    deleteShapes(filledStraddling);
    deletePairs(imageInside);
    deletePairs(imageOutside);
    delete cutter;
}

void ShapeCut::setShapes(const QList<Shape *> &selection)
{
    sources = selection;
    delete cutter;
    cutter = nullptr;
    cutterSharp = false;
    if (sources.isEmpty())
        return;
    // sources is a copy of the list, so taking the cutter out leaves the caller's selection as it
    // was. A null last entry leaves cutter null, and run() then only logs.
    Shape *last = sources.takeLast();
    if (last)
        cutter = last->toPaths(DocumentPrefs::outputTolerance());
    if (PathShape *path = cutterPath())
        cutterSharp = path->sharpCornersOnly();
}

PathShape *ShapeCut::cutterPath() const
{
    // The kind check is what makes the cast valid; a conversion that gave a group answers null
    // here.
    return cutter && cutter->kind() == ShapeKind::Path ? static_cast<PathShape *>(cutter) : nullptr;
}

Shape *ShapeCut::placedCopy(Shape *shape)
{
    // The clone has no parent to add a transform, so the source's world transform becomes its own.
    Shape *copy = shape->clone(nullptr);
    copy->setTransform(shape->worldTransform());
    return copy;
}

// Straddling is also the answer for an outline that misses the cutter while their bounds meet,
// such as one in the notch of an L-shaped cutter. For a path on a layer without fill,
// splitByCutter settles such a case later.
ShapeCut::Side ShapeCut::sideOf(PathShape &outline) const
{
    PathShape *path = cutterPath();
    if (!cutter->bounds().intersects(outline.bounds()))
        return Side::Outside;
    // The convex test is the cheap one; a sharp-cornered cutter that is not convex fails it
    // and goes on to the general test.
    if (path && ((cutterSharp && path->overlaps(outline, true)) || path->encloses(outline)))
        return Side::Inside;
    return Side::Straddling;
}

void ShapeCut::run()
{
    QElapsedTimer timer;
    timer.start();
    // cutPath dereferences cutterPath() and cutBitmap clones the cutter without asking again, so
    // nothing may be cut before this test.
    if (!cutterPath()) {
        qWarning().noquote() << "ShapeCut: the cutter is not a single path";
        return;
    }
    for (Shape *s : std::as_const(sources))
        if (s)
            cutTree(s);
    // Has to follow the walk: a filled shape gathered later would stay in the working list and be
    // deleted with the record.
    cutFilledShapes();
    if (fileLoggingOn.load())
        qDebug().noquote() << "ShapeCut:" << timer.elapsed() << "ms";
}

void ShapeCut::cutTree(Shape *shape)
{
    switch (shape->kind()) {
    case ShapeKind::Group:
        // Groups are walked but not copied, so the output is flat; children keep their places
        // because placedCopy takes world transforms.
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            cutTree(c);
        break;
    case ShapeKind::Bitmap:
        cutBitmap(shape);
        break;
    default:
        cutPath(shape);
        break;
    }
}

void ShapeCut::cutBitmap(Shape *image)
{
    // A second crop cannot be linked to an image that has one; the caller decides what
    // becomes of it.
    if (image->partnerInUse()) {
        passedOver.append(image);
        return;
    }
    Shape *copy = nullptr;
    PathShape *outline = nullptr;
    if (sortWhole(image, copy, outline))
        return;

    CutSetting *cropLayer = cutSettingAt(kCropLayer, false);
    Shape *insideCrop = cutter->clone(nullptr);
    insideCrop->cutSetting = cropLayer;

    auto *outsideCrop = new GroupShape;
    outsideCrop->cutSetting = cropLayer;
    Shape *ring = cutter->clone(nullptr);
    ring->cutSetting = cropLayer;
    outsideCrop->addChild(ring, false);
    Shape *frame = outline->clone(nullptr);
    // The copy has no parent, so its own transform is already the document one.
    frame->setTransform(copy->transform);
    frame->cutSetting = cropLayer;
    outsideCrop->addChild(frame, true);

    // Each side needs an image of its own, because both pairs are owned and deleted separately.
    Shape *second = copy->clone(nullptr);
    imageInside.append(qMakePair(copy, insideCrop));
    imageOutside.append(qMakePair(second, static_cast<Shape *>(outsideCrop)));
}

// After true the copy belongs to a list or is gone, so the caller must leave it alone. The outline
// is never deleted separately; it goes with the copy.
bool ShapeCut::sortWhole(Shape *shape, Shape *&copy, PathShape *&outline)
{
    copy = placedCopy(shape);
    outline = placedOutline(copy);
    if (!outline) {
        delete copy;
        copy = nullptr;
        return true;
    }
    switch (sideOf(*outline)) {
    case Side::Outside:
        outside.append(copy);
        return true;
    case Side::Inside:
        inside.append(copy);
        return true;
    case Side::Straddling:
        break;
    }
    return false;
}

void ShapeCut::cutPath(Shape *shape)
{
    Shape *copy = nullptr;
    PathShape *outline = nullptr;
    if (sortWhole(shape, copy, outline))
        return;
    if (copy->isClosed() && copy->cutSetting && copy->cutSetting->hasFill()) {
        filledStraddling.append(copy);
        return;
    }

    Shape *in = nullptr;
    Shape *out = nullptr;
    // False means nothing was split, and the side whose pointer equals the outline tells where the
    // shape lies. The copy is kept, not the outline, so an ellipse stays an ellipse. If neither
    // side matches, the shape is dropped.
    if (!outline->splitByCutter(*cutterPath(), &in, &out)) {
        if (in == outline)
            inside.append(copy);
        else if (out == outline)
            outside.append(copy);
        else
            delete copy;
        return;
    }
    auto take = [&](Shape *part, QList<Shape *> &to) {
        // A generated outline need not carry the layer of the shape it was made for.
        part->cutSetting = copy->cutSetting;
        auto *path = static_cast<PathShape *>(part);
        if (!path->isCompound()) {
            to.append(part);
            return;
        }
        QList<Shape *> runs;
        path->splitSubpaths(runs);
        delete part;
        joinPieces(runs);
        to.append(runs);
    };
    take(in, insidePieces);
    take(out, outsidePieces);
    // Goes last, because take reads the layer from it for both parts.
    delete copy;
}

// The search starts over after a join because the new path has new ends. With pieces running 0 to
// 1, 2 to 3 and 1 to 2, the first joins the third, and only the result meets the second. Each join
// shortens the list by one, so the loop ends.
void ShapeCut::joinPieces(QList<Shape *> &pieces)
{
    bool joined = true;
    while (joined && pieces.size() >= 2) {
        joined = false;
        for (qsizetype i = 0; i < pieces.size() && !joined; ++i) {
            for (qsizetype k = i + 1; k < pieces.size() && !joined; ++k) {
                if (pieces[i]->kind() != ShapeKind::Path || pieces[k]->kind() != ShapeKind::Path)
                    continue;
                auto *a = static_cast<PathShape *>(pieces[i]);
                auto *b = static_cast<PathShape *>(pieces[k]);
                std::unique_ptr<PathShape> both = a->joinWith(b, kJoinTolerance, kCloseTolerance);
                if (!both)
                    continue;
                // joinWith made a new path, so both originals go. As k is greater than i, removing
                // k leaves index i valid, and the flag ends both loops before old indices are used
                // again.
                delete pieces[i];
                delete pieces[k];
                pieces[i] = both.release();
                pieces.removeAt(k);
                joined = true;
            }
        }
    }
}

void ShapeCut::cutFilledShapes()
{
    while (!filledStraddling.isEmpty()) {
        Shape *first = filledStraddling.constFirst();
        CutSetting *layer = first->cutSetting;
        // The gathered copies are ours already: they move into the group instead of being
        // copied once more, and go with it.
        auto group = std::make_unique<GroupShape>();
        // Walking backwards keeps the indices still to come valid after removeAt. The first shape
        // is accepted in every case, so each round shortens the list and the outer loop ends.
        for (qsizetype i = filledStraddling.size() - 1; i >= 0; --i) {
            Shape *s = filledStraddling[i];
            if (s != first && !sameLayer(first, s))
                continue;
            filledStraddling.removeAt(i);
            group->addChild(s, false);
        }

        ShapeBooleanOp common;
        common.shapeA = cutter;
        common.shapeB = group.get();
        common.run(ShapeBooleanOp::Intersection);
        ShapeBooleanOp rest;
        // Order matters for the difference: with the group as subject, what remains is the fill
        // outside the cutter. The group must outlive both runs, since the records do not own their
        // operands.
        rest.shapeA = group.get();
        rest.shapeB = cutter;
        rest.run(ShapeBooleanOp::Difference);
        if (common.result) {
            common.result->setCutSettingDeep(layer);
            insidePieces.append(common.result);
        }
        if (rest.result) {
            rest.result->setCutSettingDeep(layer);
            outsidePieces.append(rest.result);
        }
    }
}
