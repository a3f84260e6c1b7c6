/*
 * Takes the chosen shapes out of the document, puts the regions cut by their outlines in their
 * place, and turns the regions the user picks into one undo group. The constructor does the set-up
 * and the destructor the commit, so the tool's lifetime is the editing session. In between, mouse
 * moves fill the painted set, a release merges that set into kept regions, and drawing tints both.
 * The engine's region list is shared by these steps, and its outlines are live document shapes, so
 * list and document must change together.
 */
#include "ui/tools/ShapeMakerTool.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/geometry/CubicBezier.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapeops/ShapeRegions.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoNode.h"
#include "document/undo/UndoReplaceShapes.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>

namespace {

// A curve's middle this close (squared view pixels) to its chord's middle is flat enough.
constexpr double kFlatSquared = 0.25;
// A chord this short (squared view pixels) needs no split even on the first level.
constexpr double kShortChordSquared = 0.5;
// Deeper splits than this add nothing visible.
constexpr int kMaxFlattenDepth = 5;

// The replaced shapes' layers lose a use and the outlines' layers gain one, and back on undo:
// the replacement swaps list entries only and leaves the counts to its caller.
class UseCountSwap final : public UndoNode
{
public:
    // Creating the node already moves the counts once. It holds plain pointers and deletes none of
    // them, so the shapes must outlive it.
    UseCountSwap(QList<Shape *> oldShapes, QList<Shape *> newShapes)
        : oldShapes(std::move(oldShapes)), newShapes(std::move(newShapes))
    {
        redo();
    }
    QString name() const override { return ShapeMakerTool::undoName(); }
    void redo() override { adjust(+1); }
    void undo() override { adjust(-1); }

private:
    void adjust(int delta)
    {
        for (Shape *s : std::as_const(oldShapes))
            s->adjustUseCounts(-delta);
        for (Shape *s : std::as_const(newShapes))
            s->adjustUseCounts(delta);
    }
    QList<Shape *> oldShapes;
    QList<Shape *> newShapes;
};

// Selected shapes of these kinds stay in the document while the tool runs; they are deselected
// with the rest and selected again through originalSelection.
bool rejectedKind(const Shape *s)
{
    const int kind = s->kind();
    return kind == ShapeKind::Bitmap || kind == ShapeKind::Model || kind == ShapeKind::Group
           || kind == ShapeKind::Array;
}

QPointF midpoint(QPointF a, QPointF b)
{
    return (a + b) * 0.5;
}

} // namespace

QString ShapeMakerTool::undoName()
{
    return QCoreApplication::translate("ShapeMakerTool", "Shape Maker");
}

ShapeMakerTool::ShapeMakerTool(EditWindow *view) : UITool(view), engine(std::make_unique<ShapeRegions>())
{
    LaserDocument *doc = appGlobals.document;
    if (appGlobals.selection)
        originalSelection = mainSelection().shapes;
    // A locked shape may not be deleted, so it cannot be replaced either: it stays as it is.
    // Document order, so that the shapes go back to their places in one pass.
    const QSet<Shape *> chosen(originalSelection.cbegin(), originalSelection.cend());
    QList<Shape *> candidates;
    for (Shape *s = doc ? doc->firstShape() : nullptr; s; s = s->nextShape()) {
        if (chosen.contains(s) && !rejectedKind(s) && !s->isLocked())
            candidates.append(s);
    }
    // The regions are worked out while the originals are still in the document; showRegions then
    // takes out the shapes returned here, not the candidate list.
    selectedShapes = engine->collectSubpaths(candidates);
    engine->findCrossings();
    engine->buildRegions();
    // The selection must not name shapes that are out of the document.
    if (appGlobals.selection)
        mainSelection().clear();
    showRegions();
    if (appGlobals.prefs) {
        savedFilledView = appGlobals.prefs->FilledView;
        appGlobals.prefs->FilledView = false;
    }
}

void ShapeMakerTool::showRegions()
{
    LaserDocument *doc = appGlobals.document;
    if (!doc)
        return;
    for (Shape *s : std::as_const(selectedShapes)) {
        // The neighbour is read after the earlier selected shapes have gone, so it is one that
        // stays. With A B C D and B, C selected, both are recorded as following A.
        removed.push_back({s, s->prevShape()});
        doc->removeShape(s, false);
    }
    for (const ShapeRegion &r : std::as_const(engine->regions))
        doc->addShape(r.outline, false);
}

ShapeMakerTool::~ShapeMakerTool()
{
    // Comes before the recount below, so that layer use is counted on the final set of shapes.
    finishReplacement();
    if (appGlobals.prefs)
        appGlobals.prefs->FilledView = savedFilledView;
    if (view)
        view->host().recountLayerUse();
}

void ShapeMakerTool::mousePress(Point2 p)
{
    (void)p;
    // The painted set is left alone, so a click without movement keeps the region the cursor last
    // hovered over.
    pressed = true;
}

void ShapeMakerTool::mouseMove(Point2 p)
{
    // While hovering, the set is rebuilt on every move; during a drag it only grows, so regions
    // already passed stay in it.
    if (!pressed)
        painted.clear();
    for (const ShapeRegion &r : std::as_const(engine->regions)) {
        if (r.outline && r.outline->containsPoint(p))
            painted.insert(r.outline);
    }
    if (!pressed)
        postLaserEvent(LaserEventType::ViewChanged);
}

void ShapeMakerTool::mouseRelease(Point2 p)
{
    (void)p;
    pressed = false;
    if (!painted.isEmpty())
        keepPainted();
    // The outlines these pointers name have just been deleted, so none may remain for the next
    // draw.
    painted.clear();
}

// Replaces the painted regions by merged copies marked as kept. If A, B and C are painted and only
// A and B share an edge, two kept regions result, AB and C. A region kept earlier can be painted
// again and so grow.
void ShapeMakerTool::keepPainted()
{
    LaserDocument *doc = appGlobals.document;
    QList<ShapeRegion> &regions = engine->regions;
    QList<ShapeRegion> working;
    for (const ShapeRegion &r : std::as_const(regions)) {
        if (painted.contains(r.outline))
            working.append({r.pieces, nullptr, true});
    }
    // Merge pairs that share a stretch of outline until none is left, scanning again from
    // the start after every merge.
    const auto mergeFirstPair = [&]() {
        for (qsizetype i = 0; i < working.size(); ++i) {
            for (qsizetype j = i + 1; j < working.size(); ++j) {
                for (int k = 0; k < working[i].pieces.size(); ++k) {
                    for (int l = 0; l < working[j].pieces.size(); ++l) {
                        if (!ShapeRegions::oppositePieces(working[i].pieces[k], working[j].pieces[l]))
                            continue;
                        // Entry j is folded into entry i, which changes the piece lists and makes
                        // k and l stale. As j is greater than i, removing it does not shift i.
                        // Each merge shortens the list by one, so n regions need at most n - 1
                        // merges.
                        engine->mergeRegions(working[i], k, working[j], l);
                        working.removeAt(j);
                        return true;
                    }
                }
            }
        }
        return false;
    };
    while (mergeFirstPair()) {
    }
    for (ShapeRegion &w : working) {
        // Outlines are built only after the last merge, because merging changes the pieces they
        // are made from.
        w.outline = engine->regionPath(w);
        if (doc)
            doc->addShape(w.outline, false);
    }
    for (qsizetype i = regions.size() - 1; i >= 0; --i) {
        if (!painted.contains(regions[i].outline))
            continue;
        if (doc)
            doc->removeShape(regions[i].outline, false);
        delete regions[i].outline;
        regions.removeAt(i);
    }
    regions.append(working);
}

void ShapeMakerTool::putOriginalsBack()
{
    LaserDocument *doc = appGlobals.document;
    // Backwards, because neighbours were recorded during removal. With B and C both recorded after
    // A, inserting C and then B gives A B C D; going forwards would give A C B D.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        doc->insertShapeAfter(it->shape, false, it->after);
    removed.clear();
}

// First brings back the originals and their selection, then records the change on top as one undo
// group. If no region was kept it stops in between, so leaving without a pick adds no undo step.
void ShapeMakerTool::finishReplacement()
{
    LaserDocument *doc = appGlobals.document;
    if (!doc)
        return;
    QList<Shape *> kept;
    for (ShapeRegion &r : engine->regions) {
        if (!r.outline)
            continue;
        doc->removeShape(r.outline, false);
        if (r.kept) {
            kept.append(r.outline);
            r.outline = nullptr; // the replacement step owns it from here
        }
    }
    putOriginalsBack();
    if (appGlobals.selection)
        mainSelection().setShapes(originalSelection);
    if (kept.isEmpty())
        return;

    // Originals and outlines are paired from the front, and the surplus is deleted or added. Three
    // originals and five outlines give three replacements and two additions; five and two give two
    // replacements and three deletions.
    const QList<Shape *> &originals = selectedShapes;
    const qsizetype pairs = std::min(originals.size(), kept.size());
    UndoStack &undo = appGlobals.undoStack;
    undo.beginGroup();
    undo.push(new UndoChangeSelection(QList<Shape *>()));
    if (pairs > 0) {
        undo.push(new UndoReplaceShapes(originals.mid(0, pairs), kept.mid(0, pairs), undoName()));
        undo.push(new UseCountSwap(originals.mid(0, pairs), kept.mid(0, pairs)));
    }
    if (originals.size() > pairs)
        undo.push(new UndoDeleteShapes(originals.mid(pairs), false, true));
    if (kept.size() > pairs)
        undo.push(new UndoAddNewShapes(kept.mid(pairs), nullptr, true));
    undo.push(new UndoChangeSelection(kept));
    undo.setGroupName(undoName());
    undo.endGroup();
}

void ShapeMakerTool::flattenCubicForView(const CubicBezier &c, QList<QPointF> &out, int depth)
{
    const QPointF p0 = c.start.toQPointF(), p1 = c.control1.toQPointF();
    const QPointF p2 = c.control2.toQPointF(), p3 = c.end.toQPointF();
    const QPointF a = midpoint(p0, p1), b = midpoint(p1, p2), d = midpoint(p2, p3);
    const QPointF e = midpoint(a, b), f = midpoint(b, d);
    const QPointF mid = midpoint(e, f);
    const QPointF chordMid = midpoint(p0, p3);
    const QPointF off = mid - chordMid;
    const double err = off.x() * off.x() + off.y() * off.y();
    const QPointF chord = p3 - p0;
    const double chord2 = chord.x() * chord.x() + chord.y() * chord.y();
    // On the first level a small error proves nothing: the S curve (0,0), (10,30), (20,-30),
    // (30,0) has its middle at (15,0), right on the chord's middle. Its squared chord of 900
    // exceeds the short limit, so it is split and the halves show their bend.
    if (err <= kFlatSquared && (depth > 0 || chord2 <= kShortChordSquared)) {
        out.append(mid);
        return;
    }
    // A piece still bent at depth 6 adds no point; the midpoints its callers append stand for it.
    if (err > kFlatSquared && depth > kMaxFlattenDepth)
        return;
    const CubicBezier left{c.start, Point2::fromQPointF(a), Point2::fromQPointF(e), Point2::fromQPointF(mid)};
    const CubicBezier right{Point2::fromQPointF(mid), Point2::fromQPointF(f), Point2::fromQPointF(d), c.end};
    flattenCubicForView(left, out, depth + 1);
    out.append(mid);
    flattenCubicForView(right, out, depth + 1);
}

void ShapeMakerTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    for (const ShapeRegion &r : std::as_const(engine->regions)) {
        if (!r.outline || !r.outline->bounds().intersects(visibleSceneRect))
            continue;
        // Tested before the kept flag, so a kept region under the cursor shows the painted colour.
        if (painted.contains(r.outline))
            painter->setBrush(kPaintedFill);
        else if (r.kept)
            painter->setBrush(kKeptFill);
        else
            continue;
        const PathShape &path = *r.outline;
        QPainterPath outline;
        // No vertex has index -1, so the first primitive opens a contour, as does any later one
        // that does not start at the vertex where the last ended. The contours share one path,
        // whose default odd-even rule leaves holes unfilled.
        int previousEnd = -1;
        for (int i = 0; i < path.primCount(); ++i) {
            const PathPrimitive &prim = path.prims.at(i);
            const PathVertex &v0 = path.verts.at(prim.p0);
            const PathVertex &v1 = path.verts.at(prim.p1);
            const QPointF start = sceneToView.map(v0.pos().toQPointF());
            if (prim.p0 != previousEnd)
                outline.moveTo(start);
            const QPointF end = sceneToView.map(v1.pos().toQPointF());
            if (prim.isCubic()) {
                scratch.clear();
                // Mapped before flattening because the tolerance is in view pixels; this keeps
                // curves smooth at any zoom.
                const CubicBezier curve{Point2::fromQPointF(start),
                                        Point2::fromQPointF(sceneToView.map(v0.c0().toQPointF())),
                                        Point2::fromQPointF(sceneToView.map(v1.c1().toQPointF())),
                                        Point2::fromQPointF(end)};
                flattenCubicForView(curve, scratch);
                outline.lineTo(start);
                for (const QPointF &q : std::as_const(scratch))
                    outline.lineTo(q);
            }
            outline.lineTo(end);
            previousEnd = prim.p1;
        }
        painter->drawPath(outline);
    }
    painter->setBrush(Qt::NoBrush);
}
