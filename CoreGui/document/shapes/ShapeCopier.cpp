#include "document/shapes/ShapeCopier.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <utility>

namespace {

GroupShape *asGroup(Shape *s)
{
    return s->kind() == ShapeKind::Group ? static_cast<GroupShape *>(s) : nullptr;
}

bool heldByList(const QList<Shape *> &list, const Shape *s)
{
    for (Shape *listed : list) {
        if (listed == s)
            return true;
        if (GroupShape *g = asGroup(listed); g && g->isDescendant(s))
            return true;
    }
    return false;
}

void collectPartners(Shape *s, QList<Shape *> &list)
{
    if (GroupShape *g = asGroup(s)) {
        for (Shape *c = g->firstChild(); c; c = c->nextShape())
            collectPartners(c, list);
        return;
    }
    Shape *partner = s->partnerInUse();
    if (partner && !heldByList(list, partner))
        list.append(partner);
}

// The sources of every array in s (s itself or one inside a group) that the list does not hold:
// a copy of an array runs over copies of its own sources.
void collectArraySources(Shape *s, QList<Shape *> &list)
{
    if (GroupShape *g = asGroup(s)) {
        for (Shape *c = g->firstChild(); c; c = c->nextShape())
            collectArraySources(c, list);
        return;
    }
    if (s->kind() != ShapeKind::Array)
        return;
    for (Shape *source : std::as_const(static_cast<ArrayShape *>(s)->sources)) {
        if (!heldByList(list, source))
            list.append(source);
    }
}

void setAuxiliarySource(Shape *s, bool on)
{
    s->extraFlags = on ? (s->extraFlags | ShapeExtra::auxiliarySource)
                       : (s->extraFlags & ~ShapeExtra::auxiliarySource);
}

// Members of nested groups first, each group after its members.
void appendFlat(Shape *copy, QList<Shape *> &flat)
{
    if (GroupShape *g = asGroup(copy)) {
        for (Shape *c = g->firstChild(); c; c = c->nextShape())
            appendFlat(c, flat);
    }
    flat.append(copy);
}

} // namespace

ShapeCopier::ShapeCopier() : document(appGlobals.document) {}

void ShapeCopier::copyShape(Shape *shape, int serialStep)
{
    copyShapes({shape}, serialStep);
}

void ShapeCopier::numberShape(Shape *s, int32_t &count)
{
    if (GroupShape *g = asGroup(s)) {
        for (Shape *c = g->firstChild(); c; c = c->nextShape())
            numberShape(c, count);
    }
    sourceIndex.insert(s, count++);
}

void ShapeCopier::collectPairs(Shape *s)
{
    if (GroupShape *g = asGroup(s)) {
        for (Shape *c = g->firstChild(); c; c = c->nextShape())
            collectPairs(c);
    }
    Shape *partner = s->partnerInUse();
    if (!partner)
        return;
    // A partner that is itself only reached through an added partner was not copied; the
    // copy then stays without a partner rather than being tied to an unrelated copy.
    const auto own = sourceIndex.constFind(s);
    const auto other = sourceIndex.constFind(partner);
    if (own == sourceIndex.constEnd() || other == sourceIndex.constEnd())
        return;
    linkedCopies.append(flatCopies.at(*own));
    partnerCopies.append(flatCopies.at(*other));
}

void ShapeCopier::copyShapes(const QList<Shape *> &shapes, int serialStep)
{
    QList<Shape *> list;
    list.reserve(shapes.size());
    for (Shape *s : shapes) {
        if (s)
            list.append(s);
    }
    // Only the shapes given are asked for partners, not the partners added here.
    const qsizetype given = list.size();
    for (qsizetype i = 0; i < given; ++i)
        collectPartners(list.at(i), list);
    // An array brings the sources the list lacks, each once; a source that is a text on a
    // path or a cropped image brings its partner, as a listed one does.
    const qsizetype withPartners = list.size();
    for (qsizetype i = 0; i < given; ++i)
        collectArraySources(list.at(i), list);
    const qsizetype withSources = list.size();
    for (qsizetype i = withPartners; i < withSources; ++i)
        collectPartners(list.at(i), list);

    copies.clear();
    sourceIndex.clear();
    flatCopies.clear();

    int32_t count = 0;
    for (Shape *s : std::as_const(list))
        numberShape(s, count);

    copies.reserve(list.size());
    flatCopies.reserve(count);
    for (Shape *s : std::as_const(list)) {
        Shape *copy = s->clone(observer);
        copies.append(copy);
        appendFlat(copy, flatCopies);
        if (serialStep != 0)
            copy->advanceSerialOffset(serialStep);
        if (document && copy->kind() == ShapeKind::Path) {
            static_cast<PathShape *>(s)->shareGeometry(*document);
            static_cast<PathShape *>(copy)->shareGeometry(*document);
        }
    }

    for (Shape *s : std::as_const(list))
        collectPairs(s);
    pointArrayCopiesAtSourceCopies();
}

void ShapeCopier::pointArrayCopiesAtSourceCopies()
{
    for (auto it = sourceIndex.constBegin(); it != sourceIndex.constEnd(); ++it) {
        if (it.key()->kind() != ShapeKind::Array)
            continue;
        const auto *original = static_cast<const ArrayShape *>(it.key());
        auto *copy = static_cast<ArrayShape *>(flatCopies.at(it.value()));
        copy->sources.clear();
        for (Shape *source : original->sources) {
            const auto found = sourceIndex.constFind(source);
            if (found == sourceIndex.constEnd())
                continue;
            Shape *sourceCopy = flatCopies.at(found.value());
            // Copies of two arrays that shared a source must not share its one copy.
            if (sourceCopy->arrayOwner && sourceCopy->arrayOwner != copy)
                continue;
            setAuxiliarySource(sourceCopy, (source->extraFlags & ShapeExtra::auxiliarySource) != 0);
            copy->sources.append(sourceCopy);
        }
        copy->attachSources();
        copy->rebuildNeeded = true;
    }
}

void ShapeCopier::relinkCopies()
{
    for (qsizetype i = relinkedPairs; i < linkedCopies.size(); ++i) {
        Shape *copy = linkedCopies.at(i);
        Shape *partnerCopy = partnerCopies.at(i);
        copy->setState(ShapeState::hasPartner, true);
        copy->setPartner(partnerCopy);
        partnerCopy->setState(ShapeState::usedByOther, true);
        partnerCopy->usedBy = copy;
        partnerCopy->markChanged();
        copy->markContentChanged();
    }
    relinkedPairs = linkedCopies.size();
}

void ShapeCopier::registerLinks()
{
    if (!document)
        return;
    for (qsizetype i = 0; i < linkedCopies.size(); ++i)
        document->linkShapes(linkedCopies.at(i), partnerCopies.at(i));
}

void ShapeCopier::removeFromDocument()
{
    if (!document)
        return;
    for (Shape *copy : std::as_const(linkedCopies))
        document->unlinkShape(copy);
}

void ShapeCopier::deleteCopies(bool takeOutOfDocument)
{
    removeFromDocument();
    const QList<Shape *> owned = std::exchange(copies, {});
    for (Shape *copy : owned) {
        // Counts the document raised for a copy are lowered with it; others were never raised.
        if (takeOutOfDocument && document && document->containsShape(copy))
            document->removeShape(copy, document->countsRaisedFor(copy));
        delete copy; // a group takes its members along
    }
    sourceIndex.clear();
    flatCopies.clear();
    linkedCopies.clear();
    partnerCopies.clear();
    relinkedPairs = 0;
}
