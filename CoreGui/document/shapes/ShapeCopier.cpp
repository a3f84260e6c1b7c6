#include "document/shapes/ShapeCopier.h"

#include "core/AppGlobals.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <array>

namespace {

Shape *bitmapCrop(Shape *s)
{
    return static_cast<BitmapShape *>(s)->cropShape;
}

void setBitmapCrop(Shape *s, Shape *crop)
{
    static_cast<BitmapShape *>(s)->cropShape = crop;
}

constexpr std::array<ShapeCopier::KindHooks, ShapeKind::Count> makeDefaultHooks()
{
    std::array<ShapeCopier::KindHooks, ShapeKind::Count> hooks{};
    hooks[ShapeKind::Bitmap].partner = bitmapCrop;
    hooks[ShapeKind::Bitmap].setPartner = setBitmapCrop;
    return hooks;
}

// Constant-initialised, so kinds may install their hooks from static initialisers too.
constinit std::array<ShapeCopier::KindHooks, ShapeKind::Count> gKindHooks = makeDefaultHooks();
constinit ShapeCopier::LinkMap gLinkMap;

bool keepsPartner(const Shape *s)
{
    return s->kind() == ShapeKind::Text || s->kind() == ShapeKind::Bitmap;
}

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
    Shape *partner = ShapeCopier::partnerOf(s);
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

void ShapeCopier::setKindHooks(int kind, const KindHooks &hooks)
{
    if (kind >= 0 && kind < ShapeKind::Count)
        gKindHooks[kind] = hooks;
}

ShapeCopier::KindHooks ShapeCopier::kindHooks(int kind)
{
    if (kind >= 0 && kind < ShapeKind::Count)
        return gKindHooks[kind];
    return {};
}

void ShapeCopier::setLinkMap(const LinkMap &map)
{
    gLinkMap = map;
}

void ShapeCopier::unlinkShapeTree(LaserDocument *doc, Shape *s)
{
    if (doc && s && gLinkMap.unlinkShapeTree)
        gLinkMap.unlinkShapeTree(doc, s);
}

Shape *ShapeCopier::partnerOf(Shape *s)
{
    if (!s || !s->hasState(ShapeState::hasPartner) || !keepsPartner(s))
        return nullptr;
    const KindHooks &hooks = gKindHooks[s->kind()];
    return hooks.partner ? hooks.partner(s) : nullptr;
}

void ShapeCopier::advanceSerialOffsets(Shape *s, int step)
{
    if (GroupShape *g = asGroup(s)) {
        for (Shape *c = g->firstChild(); c; c = c->nextShape())
            advanceSerialOffsets(c, step);
        return;
    }
    if (s->kind() != ShapeKind::Text && s->kind() != ShapeKind::BarCode)
        return;
    const KindHooks &hooks = gKindHooks[s->kind()];
    if (!hooks.advanceSerial)
        return;
    hooks.advanceSerial(s, step);
    // A barcode's symbol is generated from its content, so it must be built again.
    if (s->kind() == ShapeKind::BarCode) {
        s->markContentChanged();
        s->markChanged();
    }
}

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
    Shape *partner = partnerOf(s);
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
            advanceSerialOffsets(copy, serialStep);
        if (copy->kind() == ShapeKind::Path) {
            static_cast<PathShape *>(s)->shareGeometry();
            static_cast<PathShape *>(copy)->shareGeometry();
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
        if (!keepsPartner(copy))
            continue;
        const KindHooks &hooks = gKindHooks[copy->kind()];
        copy->setState(ShapeState::hasPartner, true);
        if (hooks.setPartner)
            hooks.setPartner(copy, partnerCopy);
        partnerCopy->setState(ShapeState::usedByOther, true);
        partnerCopy->usedBy = copy;
        partnerCopy->markChanged();
        copy->markContentChanged();
    }
    relinkedPairs = linkedCopies.size();
}

void ShapeCopier::registerLinks()
{
    if (!document || !gLinkMap.linkShapes)
        return;
    for (qsizetype i = 0; i < linkedCopies.size(); ++i) {
        if (keepsPartner(linkedCopies.at(i)))
            gLinkMap.linkShapes(document, linkedCopies.at(i), partnerCopies.at(i));
    }
}

void ShapeCopier::removeFromDocument()
{
    if (!document || !gLinkMap.unlinkShape)
        return;
    for (Shape *copy : std::as_const(linkedCopies))
        gLinkMap.unlinkShape(document, copy);
}
