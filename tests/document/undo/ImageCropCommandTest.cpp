// Linking a crop shape to an image and unlinking it: both halves of the link, the document's
// map and the image's transform come back on undo; a crop shape taken from another image or
// from a text is given back to it.

#include "document/undo/UndoApplyCropToImage.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoRemoveCropFromImage.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::DocumentSnapshot;
using namespace undoscene;

namespace {

// Both commands send this event first and kGeometryChanged after it, on apply and on undo alike.
constexpr int kSelectionGeometryChanged = 1006;

// A second image with no crop, placed away from the origin so that a lost transform would show.
// The document takes over the new shape; the caller keeps a plain pointer.
BitmapShape *freeImage(Scene &scene, Point2 centre)
{
    auto *image = new BitmapShape;
    QImage pixels(kImagePixels, kImagePixels, QImage::Format_Grayscale8);
    // One even grey is enough, as the tests look at links and transforms and not at pixels.
    pixels.fill(128);
    pixels.setDotsPerMeterX(kDotsPerMetre);
    pixels.setDotsPerMeterY(kDotsPerMetre);
    image->setImage(pixels, false, false, false, &scene.doc.imageCache);
    image->cutSetting = cutSettingAt(4, true);
    image->setTransform(Matrix2x3::fromTranslation(centre));
    scene.doc.addShape(image, true);
    return image;
}

// The link is stored in three places: the image's pointer and state, the crop shape's back pointer
// and state, and the document's map, which must answer from both ends. Changing one without the
// others would leave a half link.
void expectLinked(LaserDocument &doc, BitmapShape *image, Shape *crop)
{
    EXPECT_EQ(image->cropShape, crop);
    EXPECT_TRUE(image->hasState(ShapeState::hasPartner));
    EXPECT_EQ(crop->usedBy, image);
    EXPECT_TRUE(crop->hasState(ShapeState::usedByOther));
    EXPECT_EQ(doc.linkedPartner(image), crop);
    EXPECT_EQ(doc.linkedPartner(crop), image);
}

// The mirror of expectLinked: every pointer, state and map entry must be gone, so a leftover on
// either side fails.
void expectUnlinked(LaserDocument &doc, BitmapShape *image, Shape *crop)
{
    EXPECT_EQ(image->cropShape, nullptr);
    EXPECT_FALSE(image->hasState(ShapeState::hasPartner));
    EXPECT_EQ(crop->usedBy, nullptr);
    EXPECT_FALSE(crop->hasState(ShapeState::usedByOther));
    EXPECT_EQ(doc.linkedPartner(image), nullptr);
    EXPECT_EQ(doc.linkedPartner(crop), nullptr);
}

TEST(ImageCropCommand, ApplyAndRemoveAreEachOthersUndo)
{
    struct Case
    {
        const char *name;
        bool apply;
        const char *undoName;
    };
    const Case cases[] = {
        {"apply to a free image", true, "Apply Crop to Image"},
        {"remove from a cropped image", false, "Remove Crop from Image"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        BitmapShape *image = scene.image;
        Shape *crop = scene.crop;
        // The scene's own pair is already linked, which suits the removal row; applying needs an
        // image and a rectangle that are both free.
        if (c.apply) {
            image = freeImage(scene, {30.0f, 30.0f});
            crop = rectAt({30.0f, 30.0f}, 3);
            scene.doc.addShape(crop, true);
        }
        // A copy, so that it keeps the old transform while the command and the move below change
        // the image's.
        const Matrix2x3 atBuild = image->transform;
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        // Drops the events sent while the shapes were added, so the next take() holds the
        // command's alone.
        scene.recorder.take();

        // Constructing the command already applies it; there is no separate call for the first
        // run.
        std::unique_ptr<UndoNode> command;
        if (c.apply)
            command = std::make_unique<UndoApplyCropToImage>(image, crop);
        else
            command = std::make_unique<UndoRemoveCropFromImage>(image, crop);
        EXPECT_EQ(command->name(), QString::fromLatin1(c.undoName));
        EXPECT_EQ(types(scene.recorder.take()),
                  (std::vector<int>{kSelectionGeometryChanged, kGeometryChanged}));
        if (c.apply)
            expectLinked(scene.doc, image, crop);
        else
            expectUnlinked(scene.doc, image, crop);
        // Taken before the image is moved, so redo has to reproduce the state of the first apply
        // and not the moved one.
        const DocumentSnapshot applied = DocumentSnapshot::of(scene.doc);

        // Moved while cropped: taking the crop off puts the image back where it was when the
        // crop was applied.
        if (c.apply)
            image->setTransform(Matrix2x3::fromTranslation({70.0f, 10.0f}));
        command->undo();
        EXPECT_EQ(types(scene.recorder.take()),
                  (std::vector<int>{kSelectionGeometryChanged, kGeometryChanged}));
        if (c.apply)
            expectUnlinked(scene.doc, image, crop);
        else
            expectLinked(scene.doc, image, crop);
        // In the apply row the image was moved to (70, 10) in between, and undo must bring it back
        // to (30, 30) instead of leaving it there.
        EXPECT_EQ(image->transform, atBuild);
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);

        command->redo();
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), applied);
        command.reset();
    }
}

// The crop shape was in use by another image or by a text when it was applied to a second
// image: the earlier user lets go of it, deleting the crop shape leaves nobody pointing at
// it, and undo gives the earlier user its shape back.
TEST(ImageCropCommand, ApplyTakesTheCropShapeFromItsEarlierUserAndUndoGivesItBack)
{
    struct Case
    {
        const char *name;
        bool earlierIsText;
    };
    const Case cases[] = {{"an image cropped by it", false}, {"a text on it", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Shape *crop = scene.crop;
        Shape *earlier = scene.image;
        if (c.earlierIsText) {
            // The text row needs its own rectangle, because the scene's crop shape already belongs
            // to the scene's image.
            crop = rectAt({20.0f, 60.0f}, 3);
            earlier = textOn(crop, 2);
            scene.doc.addShape(crop, true);
            scene.doc.addShape(earlier, true);
            // textOn has set the pointers and states of the two shapes; the document's map is
            // filled separately, and without it the snapshot would start from half a link.
            scene.doc.linkShapes(earlier, crop);
        }
        BitmapShape *second = freeImage(scene, {30.0f, 30.0f});
        // Taken with the earlier user still linked, so equality after undo covers that link as
        // well.
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);

        auto apply = std::make_unique<UndoApplyCropToImage>(second, crop);
        expectLinked(scene.doc, second, crop);
        // partner() is asked through the base class, so the same check serves the image and the
        // text.
        EXPECT_EQ(earlier->partner(), nullptr);
        EXPECT_FALSE(earlier->hasState(ShapeState::hasPartner));
        EXPECT_EQ(scene.doc.linkedPartner(earlier), nullptr);

        {
            // Runs on top of the applied crop and is undone before it, in the reverse order an
            // undo stack would use.
            UndoDeleteShapes deletion(crop, false);
            EXPECT_EQ(second->partnerInUse(), nullptr);
            // The earlier user must not get the shape back through the deletion; only undoing the
            // apply may do that.
            EXPECT_EQ(earlier->partner(), nullptr);
            EXPECT_FALSE(scene.doc.links.contains(crop));
            deletion.undo();
        }
        expectLinked(scene.doc, second, crop);

        apply->undo();
        // Both ends are checked: the earlier user points at the shape again and the shape's back
        // pointer has left the second image.
        EXPECT_EQ(earlier->partnerInUse(), crop);
        EXPECT_EQ(crop->usedBy, earlier);
        EXPECT_EQ(scene.doc.linkedPartner(crop), earlier);
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);

        apply->redo();
        expectLinked(scene.doc, second, crop);
        EXPECT_EQ(earlier->partner(), nullptr);
        apply.reset();
    }
}

} // namespace
