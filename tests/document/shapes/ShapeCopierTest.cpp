/*
 * Runs ShapeCopier on small hand-built shapes and checks which copies it makes, how it numbers
 * them and how it links them. The steps build on each other: copyShapes clones the listed shapes
 * plus partners that they need, relinkCopies then joins the copies to one another, and
 * registerLinks enters those links in the document's map. A copier picks up its document from
 * appGlobals when it is built, so tests that need a document set the global first or assign the
 * copier's field. The copies belong to the test, which hands them to a local owner, while the
 * source shapes are expected to stay linked as they were.
 */
#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/SharedListPool.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeCopier.h"
#include "document/shapes/TextShape.h"
#include "support/FakeLinkedShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using testsupport::FakeLinkedShape;

namespace {

std::unique_ptr<PathShape> lineAt(float x)
{
    auto p = std::make_unique<PathShape>();
    p->addLine({x, 0}, {x + 10, 0});
    return p;
}

// Returns a bare pointer, so the caller must give it an owner: a group through addChild, or a
// unique_ptr as for a shape outside a group.
RectShape *newRect(float cx, float cy)
{
    auto *r = new RectShape;
    r->halfWidth = 1;
    r->halfHeight = 1;
    r->setTransform(Matrix2x3::fromTranslation({cx, cy}));
    return r;
}

// Owns what a copier hands over.
struct Copies
{
    // Takes the list by value, so the copier's own copies list stays filled and can still be
    // indexed. Only top-level copies belong in it: flatCopies also names the children of groups,
    // and deleting those here as well would free them twice.
    explicit Copies(QList<Shape *> list) : list(std::move(list)) {}
    ~Copies() { qDeleteAll(list); }
    QList<Shape *> list;
};

class RecordingObserver : public CloneObserver
{
public:
    // Keeps the pair as copy first, source second, the order in which the numbering test unpacks
    // it.
    void shapeCloned(Shape *copy, Shape *source) override { pairs.append(std::make_pair(copy, source)); }
    QList<std::pair<Shape *, Shape *>> pairs;
};

class ShapeCopierTest : public testing::Test
{
protected:
    // The document is a local of the test body and is gone by now, so the global must not keep
    // pointing at it when the next test builds a copier. This also runs after an ASSERT has left
    // the body early.
    void TearDown() override { appGlobals.document = nullptr; }
};

} // namespace

TEST_F(ShapeCopierTest, ATextOnAPathBringsItsPathAndTheCopiesAreLinked)
{
    auto path = lineAt(0);
    FakeLinkedShape text(ShapeKind::Text);
    text.linkTo(path.get());

    ShapeCopier copier;
    copier.copyShapes({&text}, 0);
    // Ownership is taken before the first ASSERT, because a failing ASSERT returns at once and
    // would otherwise leak the copies.
    Copies owned(copier.copies);
    ASSERT_EQ(copier.copies.size(), 2);
    auto *textCopy = static_cast<FakeLinkedShape *>(copier.copies[0]);
    Shape *pathCopy = copier.copies[1];
    EXPECT_EQ(textCopy->kind(), ShapeKind::Text);
    EXPECT_EQ(pathCopy->kind(), ShapeKind::Path);
    // The two lists run in parallel: entry 0 here is the copy that uses a partner, and entry 0 of
    // partnerCopies is the partner it uses.
    EXPECT_EQ(copier.linkedCopies, (QList<Shape *>{textCopy}));
    EXPECT_EQ(copier.partnerCopies, (QList<Shape *>{pathCopy}));

    copier.relinkCopies();
    EXPECT_TRUE(textCopy->hasState(ShapeState::hasPartner));
    EXPECT_EQ(textCopy->partner(), pathCopy);
    EXPECT_TRUE(pathCopy->hasState(ShapeState::usedByOther));
    EXPECT_EQ(pathCopy->usedBy, textCopy);
    // The text copy must have its outline marked for rebuilding once it is tied to the copied
    // path.
    EXPECT_TRUE(textCopy->hasCache(ShapeCache::outlineDirty));
    // The sources keep their own link.
    EXPECT_EQ(text.partner(), path.get());
    EXPECT_EQ(path->usedBy, &text);
    EXPECT_TRUE(path->hasState(ShapeState::usedByOther));
}

TEST_F(ShapeCopierTest, ATextListedWithItsPathGivesExactlyTwoCopies)
{
    auto path = lineAt(0);
    FakeLinkedShape text(ShapeKind::Text);
    text.linkTo(path.get());
    // Both orders matter: with the text first, its path is both a partner and a later list entry;
    // with the path first, it has been listed before the text asks for it. Neither may give a
    // third copy.
    for (const QList<Shape *> &order : {QList<Shape *>{&text, path.get()}, QList<Shape *>{path.get(), &text}}) {
        ShapeCopier copier;
        copier.copyShapes(order, 0);
        Copies owned(copier.copies);
        ASSERT_EQ(copier.copies.size(), 2);
        copier.relinkCopies();
        // Copies keep the order of the list, so for {path, text} the text copy is at 1 and its
        // partner at 0.
        const bool textFirst = order.first() == &text;
        auto *textCopy = static_cast<FakeLinkedShape *>(copier.copies[textFirst ? 0 : 1]);
        EXPECT_EQ(textCopy->partner(), copier.copies[textFirst ? 1 : 0]);
    }
}

TEST_F(ShapeCopierTest, AnImageCroppedInsideItsGroupIsLinkedWithinTheGroupCopy)
{
    GroupShape group;
    auto *image = new BitmapShape;
    image->halfWidth = 5;
    image->halfHeight = 5;
    RectShape *crop = newRect(0, 0);
    group.addChild(image, false);
    group.addChild(crop, false);
    // A full link has four parts: the pointer and hasPartner on the user, usedByOther and usedBy
    // on the shape it uses.
    image->cropShape = crop;
    image->setState(ShapeState::hasPartner, true);
    crop->setState(ShapeState::usedByOther, true);
    crop->usedBy = image;

    ShapeCopier copier;
    copier.copyShapes({&group}, 0);
    Copies owned(copier.copies);
    // The crop shape is inside the listed group: not added a second time.
    ASSERT_EQ(copier.copies.size(), 1);
    auto *groupCopy = static_cast<GroupShape *>(copier.copies[0]);
    auto *imageCopy = static_cast<BitmapShape *>(groupCopy->firstChild());
    Shape *cropCopy = imageCopy->nextShape();
    // Children come before their group, so the image is 0, the crop shape 1 and the group 2.
    EXPECT_EQ(copier.flatCopies, (QList<Shape *>{imageCopy, cropCopy, groupCopy}));

    copier.relinkCopies();
    EXPECT_EQ(imageCopy->cropShape, cropCopy);
    EXPECT_TRUE(imageCopy->hasState(ShapeState::hasPartner));
    EXPECT_EQ(cropCopy->usedBy, imageCopy);
    EXPECT_EQ(image->cropShape, crop);
}

TEST_F(ShapeCopierTest, APartnerInsideAListedGroupIsNotCopiedAgain)
{
    auto *group = new GroupShape;
    // Released from its unique_ptr because the group takes it over as a child.
    PathShape *path = lineAt(0).release();
    group->addChild(path, false);
    FakeLinkedShape text(ShapeKind::Text);
    text.linkTo(path);
    std::unique_ptr<GroupShape> ownGroup(group);

    ShapeCopier copier;
    copier.copyShapes({&text, group}, 0);
    Copies owned(copier.copies);
    // One copy each for the text and the group; a third would mean the path was also copied on its
    // own.
    ASSERT_EQ(copier.copies.size(), 2);
    copier.relinkCopies();
    auto *groupCopy = static_cast<GroupShape *>(copier.copies[1]);
    EXPECT_EQ(static_cast<FakeLinkedShape *>(copier.copies[0])->partner(), groupCopy->firstChild());
}

TEST_F(ShapeCopierTest, NumbersMatchTheFlatCopyOrderOfNestedGroups)
{
    // outer { a, inner { b, c }, d }, e
    auto *outer = new GroupShape;
    auto *inner = new GroupShape;
    RectShape *a = newRect(0, 0), *b = newRect(1, 0), *c = newRect(2, 0), *d = newRect(3, 0);
    outer->addChild(a, false);
    inner->addChild(b, false);
    inner->addChild(c, false);
    outer->addChild(inner, false);
    outer->addChild(d, false);
    std::unique_ptr<GroupShape> ownOuter(outer);
    std::unique_ptr<RectShape> e(newRect(4, 0));

    RecordingObserver observer;
    ShapeCopier copier;
    copier.observer = &observer;
    copier.copyShapes({outer, e.get()}, 0);
    Copies owned(copier.copies);

    // A group is numbered after its whole content: a 0, b 1, c 2, inner 3, d 4, outer 5, e 6.
    const QList<Shape *> expectedOrder{a, b, c, inner, d, outer, e.get()};
    ASSERT_EQ(copier.flatCopies.size(), expectedOrder.size());
    ASSERT_EQ(observer.pairs.size(), expectedOrder.size());
    for (qsizetype i = 0; i < expectedOrder.size(); ++i) {
        SCOPED_TRACE(i);
        // The fallback of -1 makes a missing source fail; the map's usual default of 0 would look
        // right for the first shape.
        EXPECT_EQ(copier.sourceIndex.value(expectedOrder[i], -1), i);
    }
    // Checks that each reported pair agrees with the numbering, without fixing the order of the
    // observer calls.
    for (const auto &[copy, source] : observer.pairs)
        EXPECT_EQ(copier.flatCopies.at(copier.sourceIndex.value(source)), copy);
}

TEST_F(ShapeCopierTest, SerialAdvanceMovesTextAndBarcodeOffsetsOfTheCopiesOnly)
{
    GroupShape group;
    auto *text = new FakeLinkedShape(ShapeKind::Text);
    auto *barcode = new FakeLinkedShape(ShapeKind::BarCode);
    auto *ellipseLike = newRect(0, 0);
    // A start other than 0 shows that the advance is added and not assigned: 1 + 3 gives 4, while
    // the barcode goes from 0 to 3.
    text->serialOffset = 1;
    group.addChild(text, false);
    group.addChild(barcode, false);
    group.addChild(ellipseLike, false);

    ShapeCopier copier;
    copier.copyShapes({&group}, 3);
    Copies owned(copier.copies);
    // The children lead flatCopies in their group order, so 0 is the text and 1 the barcode; the
    // group copy itself comes last.
    auto *textCopy = static_cast<FakeLinkedShape *>(copier.flatCopies[0]);
    auto *barcodeCopy = static_cast<FakeLinkedShape *>(copier.flatCopies[1]);
    EXPECT_EQ(textCopy->serialOffset, 4);
    EXPECT_EQ(barcodeCopy->serialOffset, 3);
    EXPECT_TRUE(barcodeCopy->hasCache(ShapeCache::outlineDirty));
    EXPECT_EQ(text->serialOffset, 1);
    EXPECT_EQ(barcode->serialOffset, 0);

    // An advance of 0 must keep the source's offset of 1, not reset it.
    ShapeCopier unchanged;
    unchanged.copyShape(text, 0);
    Copies owned2(unchanged.copies);
    EXPECT_EQ(static_cast<FakeLinkedShape *>(unchanged.copies[0])->serialOffset, 1);
}

TEST_F(ShapeCopierTest, AClearedPartnerIsNeitherCopiedNorLinked)
{
    FakeLinkedShape text(ShapeKind::Text);
    text.setState(ShapeState::hasPartner, true); // partner pointer null
    auto path = lineAt(0);
    FakeLinkedShape unlinked(ShapeKind::Text);
    unlinked.partnerShape = path.get(); // no hasPartner bit: not a partner

    ShapeCopier copier;
    copier.copyShapes({&text, &unlinked}, 0);
    Copies owned(copier.copies);
    // Two shapes were listed, so a count of two proves that the path behind the bare pointer was
    // not pulled in.
    EXPECT_EQ(copier.copies.size(), 2);
    EXPECT_TRUE(copier.linkedCopies.isEmpty());
    copier.relinkCopies();
    // The source has this bit set, but its copy must not claim a partner that it lacks.
    EXPECT_FALSE(copier.copies[0]->hasState(ShapeState::hasPartner));
}

TEST_F(ShapeCopierTest, APartnerReachedOnlyThroughAnAddedPartnerIsNotLinkedToAStrangeCopy)
{
    // An image cropped by a text that sits on a path: only the image is listed, so the text
    // is added as its partner, but the text's own path is not looked for.
    auto path = lineAt(0);
    auto *cropText = new FakeLinkedShape(ShapeKind::Text);
    std::unique_ptr<FakeLinkedShape> ownText(cropText);
    cropText->linkTo(path.get());
    BitmapShape image;
    image.cropShape = cropText;
    image.setState(ShapeState::hasPartner, true);

    ShapeCopier copier;
    copier.copyShapes({&image}, 0);
    Copies owned(copier.copies);
    // The image and the text; a copied path would make it three.
    ASSERT_EQ(copier.copies.size(), 2);
    // The text copy is missing here although its source has a partner, so relinking would not try
    // to find a copy for that path.
    EXPECT_EQ(copier.linkedCopies, (QList<Shape *>{copier.copies[0]}));
    EXPECT_EQ(copier.partnerCopies, (QList<Shape *>{copier.copies[1]}));
}

TEST_F(ShapeCopierTest, LinksGoToTheDocumentOnlyWhenAsked)
{
    // Must be set before the copier is built, since that is when the copier reads the global.
    LaserDocument doc;
    appGlobals.document = &doc;

    auto path = lineAt(0);
    FakeLinkedShape text(ShapeKind::Text);
    text.linkTo(path.get());
    ShapeCopier copier;
    EXPECT_EQ(copier.document, &doc);
    copier.copyShapes({&text}, 0);
    Copies owned(copier.copies);
    copier.relinkCopies();
    // Relinking joins only the copies themselves; the document's map stays empty until
    // registerLinks.
    EXPECT_TRUE(doc.links.isEmpty());
    copier.registerLinks();
    EXPECT_EQ(doc.links.size(), 2); // one link, both directions
    EXPECT_EQ(doc.linkedPartner(copier.copies[0]), copier.copies[1]);
    EXPECT_EQ(doc.linkedPartner(copier.copies[1]), copier.copies[0]);
    copier.removeFromDocument();
    EXPECT_TRUE(doc.links.isEmpty());

    // Without a document nothing is recorded.
    ShapeCopier detached;
    // The global still points at doc, so the field has to be cleared by hand to get a copier
    // without a document.
    detached.document = nullptr;
    detached.copyShapes({&text}, 0);
    Copies owned2(detached.copies);
    detached.relinkCopies();
    detached.registerLinks();
    EXPECT_TRUE(doc.links.isEmpty());
}

TEST_F(ShapeCopierTest, CopiedPathsShareTheirListsThroughTheDocumentPools)
{
    LaserDocument doc;
    doc.shareGeometry = true;
    auto source = lineAt(0);
    ShapeCopier copier;
    copier.document = &doc;
    copier.copyShapes({source.get()}, 0);
    Copies owned(copier.copies);
    auto *copy = static_cast<PathShape *>(copier.copies[0]);
    // Copying also moves the source's own list into the pool, which lets both paths share one
    // storage.
    EXPECT_EQ(source->verts.pool, &doc.vertexPool);
    EXPECT_EQ(copy->verts.pool, &doc.vertexPool);
    EXPECT_EQ(copy->prims.pool, &doc.primPool);
    EXPECT_TRUE(copy->verts.sharesStorageWith(source->verts));
    // The copy is deleted by hand next, so the owner must forget it or it would be freed twice.
    owned.list.clear();
    delete copy;
    // The pool entry goes only when both users are gone, so the source is freed too before the
    // pool is checked.
    source.reset();
    EXPECT_EQ(doc.vertexPool.size(), 0);

    // A document that does not share geometry leaves the lists private.
    LaserDocument apart;
    auto other = lineAt(0);
    ShapeCopier plain;
    plain.document = &apart;
    plain.copyShapes({other.get()}, 0);
    Copies owned2(plain.copies);
    EXPECT_EQ(other->verts.pool, nullptr);
    EXPECT_EQ(static_cast<PathShape *>(plain.copies[0])->verts.pool, nullptr);
}

// The real text kind: its own overrides reach the path and the serial offset.
TEST(ShapeCopierText, ATextShapeOnAPathIsCopiedAsALinkedPairWithItsSerialAdvanced)
{
    auto path = lineAt(0);
    TextShape text;
    text.pathShape = path.get();
    text.setState(ShapeState::hasPartner, true);
    path->setState(ShapeState::usedByOther, true);
    path->usedBy = &text;
    // With the advance of 2 passed below, the copy must end at 5 + 2 = 7 while this source stays
    // at 5.
    text.variableOffset = 5;

    ShapeCopier copier;
    copier.copyShapes({&text}, 2);
    Copies owned(copier.copies);
    ASSERT_EQ(copier.copies.size(), 2);
    copier.relinkCopies();
    auto *textCopy = static_cast<TextShape *>(copier.copies[0]);
    EXPECT_EQ(textCopy->kind(), ShapeKind::Text);
    EXPECT_EQ(textCopy->pathShape, copier.copies[1]);
    EXPECT_TRUE(textCopy->hasState(ShapeState::hasPartner));
    EXPECT_EQ(copier.copies[1]->usedBy, textCopy);
    EXPECT_EQ(textCopy->variableOffset, 7);
    EXPECT_EQ(text.variableOffset, 5);
    EXPECT_EQ(text.pathShape, path.get());
    EXPECT_EQ(path->usedBy, &text);
}
