/*
 * Swaps one shape for path shapes copied from its outline and moves its ties over: the layer, the
 * text or image that uses it, its array and its place in the selection. The paths are built once,
 * in the constructor, and redo and undo then exchange the same objects. Redo cuts the old links
 * before it removes the shape, and undo puts the shape back before it links it again. The two
 * ownership flags switch with each exchange, so the destructor deletes just the side that is out
 * of the document.
 */
#include "document/undo/UndoConvertToPath.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "document/text/TextSwitches.h"

#include <memory>

namespace {

LaserDocument &document()
{
    Q_ASSERT(appGlobals.document);
    return *appGlobals.document;
}

// The user side of a link between two shapes, as the text and image kinds keep it.
void setLink(Shape *user, Shape *used)
{
    user->setPartner(used);
    user->setState(ShapeState::hasPartner, true);
    used->setState(ShapeState::usedByOther, true);
    used->usedBy = user;
}

void clearUsedBy(Shape *used)
{
    used->setState(ShapeState::usedByOther, false);
    used->usedBy = nullptr;
}

// The text lays itself out again along its new partner, or straight without one.
void relayout(Shape *text)
{
    text->markChanged();
    text->markContentChanged();
}

} // namespace

UndoConvertToPath::UndoConvertToPath(Shape *shape) : converted(shape)
{
    Q_ASSERT(converted);
    Q_ASSERT(document().containsShape(converted));
    // The neighbour and the links are read while the shape is still in place, since redo clears
    // them.
    insertAfter = converted->prevShape();
    cutSettings.append(converted->cutSetting);
    if (converted->kind() == ShapeKind::Text)
        followedPath = converted->partnerInUse();
    if (converted->hasState(ShapeState::usedByOther))
        dependent = converted->usedBy;
    buildPaths();
    redo();
}

UndoConvertToPath::~UndoConvertToPath()
{
    if (ownsConverted)
        delete converted;
    if (ownsPaths)
        qDeleteAll(paths);
}

QString UndoConvertToPath::name() const
{
    return QStringLiteral("Convert to Path");
}

void UndoConvertToPath::buildPaths()
{
    TextShape *variableText = nullptr;
    if (converted->kind() == ShapeKind::Text && static_cast<TextShape *>(converted)->evalMode != TextShape::EvalNormal)
        variableText = static_cast<TextShape *>(converted);
    // A text with an evaluation mode other than normal is laid out with the global switch on, so
    // that the outline is taken from the evaluated text.
    if (variableText) {
        evaluateVariableText = true;
        relayout(variableText);
    }

    PathShape *outline = converted->outlinePath();
    // Groups and arrays are never converted: the main window and the fillet tool skip them.
    Q_ASSERT(outline);
    // A path is its own outline; the tabs are set on a copy so that the path undo puts back
    // keeps its own tab state.
    std::unique_ptr<PathShape> ownCopy;
    if (outline == converted) {
        ownCopy.reset(static_cast<PathShape *>(outline->clone(nullptr)));
        outline = ownCopy.get();
    }
    if (outline) {
        const QList<Point2> tabs = converted->tabPoints(false, false);
        // Tabs count as manual only if there are some: a shape with manual tabs but an empty tab
        // list gives a path with the flag off.
        outline->setTabPoints(tabs, converted->activeTabsManual() && !tabs.isEmpty());
        outline->markOutputDirty();
        if (outline->isCompound())
            outline->splitSubpaths(paths);
        else
            paths.append(outline->clone(nullptr));
    }

    // The switch is global, so it has to go off again before other texts are laid out. This text
    // is then laid out and its outline built anew, because undo brings the same object back.
    if (variableText) {
        evaluateVariableText = false;
        relayout(variableText);
        variableText->outlinePath();
    }
}

// Runs from the constructor and after each undo. It expects the shape in the document and the
// paths outside it.
void UndoConvertToPath::redo()
{
    LaserDocument &doc = document();
    for (Shape *p : std::as_const(paths)) {
        p->cutSetting = cutSettings.constFirst();
        p->markChanged();
    }

    if (followedPath && converted->kind() == ShapeKind::Text) {
        converted->setPartner(nullptr);
        converted->setState(ShapeState::hasPartner, false);
        clearUsedBy(followedPath);
        doc.unlinkShape(converted);
    }

    // A text or image that used the shape must let go of it before it leaves. A text moves on to
    // the new path if there is exactly one; with two or more it runs straight. An image loses its
    // mask.
    if (dependent) {
        const int dependentKind = dependent->kind();
        if (dependentKind == ShapeKind::Text || dependentKind == ShapeKind::Bitmap) {
            dependent->setState(ShapeState::hasPartner, false);
            clearUsedBy(converted);
            doc.unlinkShape(dependent);
        }
        if (dependentKind == ShapeKind::Text) {
            if (paths.size() == 1) {
                setLink(dependent, paths.constFirst());
                doc.linkShapes(dependent, paths.constFirst());
            } else {
                dependent->setPartner(nullptr);
            }
            relayout(dependent);
        } else if (dependentKind == ShapeKind::Bitmap) {
            static_cast<BitmapShape *>(dependent)->clearMask();
        }
    }

    // The owner is looked up afresh on each redo and kept in a member, because arrayOwner is
    // cleared here and undo needs to know the array.
    if (ArrayShape *owner = converted->arrayOwner) {
        array = owner;
        array->removeSource(converted, true);
        converted->arrayOwner = nullptr;
        for (Shape *p : std::as_const(paths))
            array->addSource(p, true, false);
        array->attachSources();
    }

    ShapeSelection &selection = mainSelection();
    selectionIndex = static_cast<int32_t>(selection.shapes.indexOf(converted));
    if (selectionIndex >= 0)
        selection.removeAt(selectionIndex);

    // The selection takes the paths in list order, unlike the document: if the shape was at index
    // 2 and gave three paths, they go to 2, 3 and 4.
    for (int32_t i = 0; i < paths.size(); ++i) {
        auto *path = static_cast<PathShape *>(paths.at(i));
        path->shareGeometry(doc);
        // Each path goes directly after the same shape, so the last one ends up lowest.
        doc.insertShapeAfter(path, true, insertAfter);
        if (selectionIndex >= 0)
            selection.insertShapeAt(selectionIndex + i, path);
    }
    doc.removeShape(converted, true);

    ownsConverted = true;
    ownsPaths = false;
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::SelectionChanged);
}

void UndoConvertToPath::undo()
{
    LaserDocument &doc = document();
    ShapeSelection &selection = mainSelection();
    // The shape returns while the paths are still there, and insertAfter is the same neighbour
    // that redo used.
    doc.insertShapeAfter(converted, true, insertAfter);
    for (Shape *p : std::as_const(paths)) {
        selection.removeShapeFromList(p);
        doc.removeShape(p, true);
        // As in redo, the back pointer is cleared by hand, so an undone path names no array while
        // this command owns it.
        if (array) {
            array->removeSource(p, true);
            p->arrayOwner = nullptr;
        }
    }
    if (selectionIndex >= 0)
        selection.insertShapeAt(selectionIndex, converted);

    if (followedPath && converted->kind() == ShapeKind::Text) {
        setLink(converted, followedPath);
        doc.linkShapes(converted, followedPath);
    }

    // Only a text can have been moved to a new path, so the check for a former partner matters for
    // a single path; after several paths there is no partner to release.
    if (dependent) {
        const int dependentKind = dependent->kind();
        if (dependentKind == ShapeKind::Text || dependentKind == ShapeKind::Bitmap) {
            // The text may have followed the single path; that link goes with the path.
            if (Shape *former = dependent->partnerInUse(); former && former != converted) {
                clearUsedBy(former);
                doc.unlinkShape(dependent);
            }
            setLink(dependent, converted);
            doc.linkShapes(dependent, converted);
            if (dependentKind == ShapeKind::Text)
                relayout(dependent);
            else
                dependent->markChanged();
        }
    }

    if (array) {
        array->addSource(converted, true, false);
        array->attachSources();
    }

    ownsConverted = false;
    ownsPaths = true;
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::SelectionChanged);
}
