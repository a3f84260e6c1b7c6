#include "document/shapes/ShapeCopier.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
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
