// Paste and duplicate: linked copies registered in the document, the same copy objects on
// every redo, and the selection each gives back on undo.

#include "document/undo/UndoDuplicateShapes.h"
#include "document/undo/UndoPasteShapes.h"

#include "document/undo/ShapeUndoScene.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>

using namespace undoscene;

namespace {


// The user copy stands on the used copy: pointers and bits both ways, and a pair in the map.
void expectLinked(const LaserDocument &doc, Shape *user, Shape *used)
{
    ASSERT_NE(user, nullptr);
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(user->partner(), used);
    EXPECT_TRUE(user->hasState(ShapeState::hasPartner));
    EXPECT_EQ(used->usedBy, user);
    EXPECT_TRUE(used->hasState(ShapeState::usedByOther));
    EXPECT_EQ(doc.linkedPartner(user), used);
    EXPECT_EQ(doc.linkedPartner(used), user);
}

Shape *firstOfKind(const QList<Shape *> &list, int kind)
{
    for (Shape *s : list) {
        if (s->kind() == kind)
            return s;
    }
    return nullptr;
}

} // namespace

TEST(UndoCopiedShapes, PasteLinksTheCopiesAndUndoRedoKeepsTheSameObjects)
{
    Scene scene;
    // The clipboard: a locked text on its path and an image on its crop, outside the document.
    std::unique_ptr<PathShape> clipPath(lineAt(10.0f, 1));
    std::unique_ptr<TextShape> clipText(textOn(clipPath.get(), 2));
    std::unique_ptr<RectShape> clipCrop(rectAt({0.0f, 0.0f}, 3));
    std::unique_ptr<BitmapShape> clipImage(imageCroppedBy(clipCrop.get(), scene.doc, 4));
    clipText->setState(ShapeState::locked, true);
    clipImage->setState(ShapeState::locked, true);
    const QList<Shape *> before = scene.doc.links.keys();
    const QList<Shape *> selectedBefore = appGlobals.selection->shapes;
    const Point2 offset(5.0f, -3.0f);

    // The clipboard lists the users only; their partners come along.
    UndoPasteShapes paste({clipText.get(), clipImage.get()}, offset);
    const QList<Shape *> copies = paste.copier.copies;
    ASSERT_EQ(copies.size(), 4);
    auto *textCopy = static_cast<TextShape *>(firstOfKind(copies, ShapeKind::Text));
    auto *imageCopy = static_cast<BitmapShape *>(firstOfKind(copies, ShapeKind::Bitmap));
    Shape *pathCopy = firstOfKind(copies, ShapeKind::Path);
    Shape *cropCopy = firstOfKind(copies, ShapeKind::Rect);
    expectLinked(scene.doc, textCopy, pathCopy);
    expectLinked(scene.doc, imageCopy, cropCopy);
    for (Shape *c : copies) {
        EXPECT_TRUE(scene.doc.containsShape(c));
        EXPECT_FALSE(c->isLocked());
        EXPECT_TRUE(c->isSelected());
    }
    EXPECT_EQ(textCopy->transform.dx, clipText->transform.dx + offset.x);
    EXPECT_EQ(textCopy->transform.dy, clipText->transform.dy + offset.y);
    EXPECT_EQ(appGlobals.selection->shapes, copies);
    // The clipboard's own links stay as they were, and out of the map.
    EXPECT_EQ(clipText->partner(), clipPath.get());
    EXPECT_EQ(scene.doc.linkedPartner(clipText.get()), nullptr);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        paste.undo();
        EXPECT_TRUE(paste.ownsCopies);
        for (Shape *c : copies) {
            EXPECT_FALSE(scene.doc.containsShape(c));
            EXPECT_FALSE(c->isSelected());
        }
        EXPECT_EQ(asSet(scene.doc.links.keys()), asSet(before));
        EXPECT_EQ(asSet(appGlobals.selection->shapes), asSet(selectedBefore));
        EXPECT_TRUE(scene.locked->isSelected());

        paste.redo();
        EXPECT_FALSE(paste.ownsCopies);
        EXPECT_EQ(paste.copier.copies, copies);
        EXPECT_EQ(topLevel(scene.doc).mid(topLevel(scene.doc).size() - copies.size()), copies);
        expectLinked(scene.doc, textCopy, pathCopy);
        expectLinked(scene.doc, imageCopy, cropCopy);
        EXPECT_EQ(appGlobals.selection->shapes, copies);
        EXPECT_FALSE(scene.locked->isSelected());
    }
}

TEST(UndoCopiedShapes, DuplicateSelectsTheCopiesAndUndoSelectsTheDuplicatedShapes)
{
    Scene scene;
    const QList<Shape *> originals{scene.text, scene.locked};
    appGlobals.selection->setShapes(originals);

    UndoDuplicateShapes duplicate(originals);
    EXPECT_EQ(duplicate.duplicatedShapes, originals);
    const QList<Shape *> copies = duplicate.copier.copies;
    // The text brings its path.
    ASSERT_EQ(copies.size(), 3);
    auto *textCopy = static_cast<TextShape *>(copies[0]);
    Shape *lockedCopy = copies[1];
    Shape *pathCopy = copies[2];
    expectLinked(scene.doc, textCopy, pathCopy);
    // In place, unlocked.
    EXPECT_EQ(lockedCopy->transform, scene.locked->transform);
    EXPECT_FALSE(lockedCopy->isLocked());
    EXPECT_TRUE(scene.locked->isLocked());
    EXPECT_EQ(appGlobals.selection->shapes, copies);
    EXPECT_FALSE(scene.text->isSelected());

    duplicate.undo();
    EXPECT_EQ(appGlobals.selection->shapes, originals);
    EXPECT_TRUE(scene.text->isSelected());
    EXPECT_EQ(scene.doc.linkedPartner(textCopy), nullptr);
    for (Shape *c : copies)
        EXPECT_FALSE(scene.doc.containsShape(c));

    duplicate.redo();
    EXPECT_EQ(duplicate.copier.copies, copies);
    expectLinked(scene.doc, textCopy, pathCopy);
    EXPECT_EQ(appGlobals.selection->shapes, copies);
}
