// Flattening an image's crop into its picture: the kept pixels stay where they were shown and
// the rest turns transparent, the crop shape leaves the document, undo brings everything back,
// and the command frees exactly the crop shape it holds.

#include "document/undo/UndoFlattenImageCrop.h"

#include "document/shapes/EllipseShape.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoStack.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using testsupport::DocumentSnapshot;
using namespace undoscene;

namespace {

constexpr int kSelectionGeometryChanged = 1006;
// 100 x 60 pixels at 10000 dots per metre: 10 mm x 6 mm, centred on (50, 50).
constexpr int kWidthPx = 100;
constexpr int kHeightPx = 60;
constexpr float kPixelsPerMm = 10.0f;
// With the 10 mm x 6 mm size, the picture covers x from 45 to 55 and y from 47 to 53.
constexpr Point2 kImageCentre{50.0f, 50.0f};

// Greys run from 20 to 219. Neighbouring pixels differ by at least 7 across and 13 down, so a
// picture shifted by one pixel fails the check that allows one level of difference.
QImage pattern()
{
    QImage pixels(kWidthPx, kHeightPx, QImage::Format_Grayscale8);
    for (int y = 0; y < kHeightPx; ++y)
        for (int x = 0; x < kWidthPx; ++x)
            pixels.scanLine(y)[x] = uchar((x * 7 + y * 13) % 200 + 20);
    pixels.setDotsPerMeterX(kDotsPerMetre);
    pixels.setDotsPerMeterY(kDotsPerMetre);
    return pixels;
}

// Extends the shared scene with a picture cropped by the given shape. The document takes both
// shapes over, so a test must not delete the crop itself.
struct FlattenScene : Scene
{
    explicit FlattenScene(Shape *cropShape)
    {
        picture = new BitmapShape;
        picture->setImage(pattern(), false, false, false, &doc.imageCache);
        picture->cutSetting = cutSettingAt(4, true);
        picture->setTransform(Matrix2x3::fromTranslation(kImageCentre));
        cropShape->cutSetting = cutSettingAt(3, false);
        crop2 = cropShape;
        doc.addShape(crop2, true);
        doc.addShape(picture, true);
        linkPair(picture, crop2);
        doc.linkShapes(picture, crop2);
        // Discards the events from building the scene.
        recorder.take();
    }
    BitmapShape *picture = nullptr;
    Shape *crop2 = nullptr;
};

// The grey value and alpha an image shows at a document point; alpha -1 outside the image.
struct Sample
{
    int grey = 0;
    int alpha = -1;
};

Sample sampleAt(BitmapShape *b, Point2 p)
{
    const Point2 local = b->worldTransform().inverted().map(p);
    const QImage &img = *b->image;
    const float ppm = float(img.dotsPerMeterX()) / 1000.0f;
    // floor and not a plain cast, which would turn -0.3 into column 0 and count a point just
    // outside as inside.
    const int x = int(std::floor(local.x * ppm + img.width() * 0.5f));
    const int y = int(std::floor(local.y * ppm + img.height() * 0.5f));
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return {};
    const QRgb c = img.pixel(x, y);
    return {qGray(c), qAlpha(c)};
}

// hw and hh are half sizes in millimetres. The caller owns the result until a scene adds it to its
// document.
RectShape *rectCrop(Point2 centre, float hw, float hh)
{
    auto *r = new RectShape;
    r->halfWidth = hw;
    r->halfHeight = hh;
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

EllipseShape *ellipseCrop(Point2 centre, float rx, float ry)
{
    auto *e = new EllipseShape;
    e->halfWidth = rx;
    e->halfHeight = ry;
    e->setTransform(Matrix2x3::fromTranslation(centre));
    return e;
}

// The margin shrinks the rectangle here and grows it in outsideRect. Points in the band between
// the two belong to neither and are not checked.
bool inRect(Point2 p, Point2 c, float hw, float hh, float margin)
{
    return std::abs(p.x - c.x) < hw - margin && std::abs(p.y - c.y) < hh - margin;
}

bool outsideRect(Point2 p, Point2 c, float hw, float hh, float margin)
{
    return std::abs(p.x - c.x) > hw + margin || std::abs(p.y - c.y) > hh + margin;
}

TEST(UndoFlattenImageCrop, KeepsThePixelsUnderTheCropInPlaceAndUndoBringsAllBack)
{
    // Two pixels clear of every edge, where antialiasing would blend.
    constexpr float kMargin = 0.2f;
    struct Case
    {
        const char *name;
        bool ellipse;
        Point2 centre;
        float hw, hh;
        Point2 expectedCentre; // of the flattened image
        QSize expectedPixels;
    };
    // The first crop is 4 mm x 3 mm, hence 40 x 30 pixels. The second spans x from 54 to 62 but
    // the picture ends at 55, which leaves 1 mm x 2 mm, or 10 x 20 pixels, centred on x = 54.5.
    const Case cases[] = {
        {"rectangle inside", false, {52.0f, 51.0f}, 2.0f, 1.5f, {52.0f, 51.0f}, {40, 30}},
        // Only the part over the picture is kept, and it stays where it was.
        {"rectangle past the right edge", false, {58.0f, 50.0f}, 4.0f, 1.0f, {54.5f, 50.0f}, {10, 20}},
        {"ellipse inside", true, {48.0f, 49.0f}, 1.5f, 1.0f, {48.0f, 49.0f}, {30, 20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cast gives both branches a common type; the two pointer types do not convert to each
        // other.
        Shape *cropShape = c.ellipse ? static_cast<Shape *>(ellipseCrop(c.centre, c.hw, c.hh))
                                     : rectCrop(c.centre, c.hw, c.hh);
        FlattenScene scene(cropShape);
        BitmapShape *b = scene.picture;
        const QImage original = *b->image;
        const Matrix2x3 originalTransform = b->transform;
        // What the image shows at each point of a grid over it, before.
        std::vector<std::pair<Point2, int>> grid;
        // Points are kept in document coordinates, so the same places can be looked up after the
        // picture has changed its size and centre. The steps give 40 x 24 points.
        for (float x = 45.05f; x < 55.0f; x += 0.25f)
            for (float y = 47.05f; y < 53.0f; y += 0.25f)
                grid.push_back({{x, y}, sampleAt(b, {x, y}).grey});
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        scene.recorder.take();

        auto flatten = std::make_unique<UndoFlattenImageCrop>(b);
        EXPECT_EQ(flatten->name(), QStringLiteral("Flatten Image Mask"));
        ASSERT_NE(flatten->deleteStep, nullptr);
        const std::vector<int> events = types(scene.recorder.take());
        ASSERT_GE(events.size(), 2u);
        // Only the last two events and their order are fixed here; others may come before them.
        EXPECT_EQ(std::vector<int>(events.end() - 2, events.end()),
                  (std::vector<int>{kSelectionGeometryChanged, kGeometryChanged}));

        // The link has to be gone from the picture itself as well as from the document's map,
        // under both shapes.
        EXPECT_EQ(b->partnerInUse(), nullptr);
        EXPECT_EQ(b->cropShape, nullptr);
        EXPECT_FALSE(topLevel(scene.doc).contains(cropShape));
        EXPECT_FALSE(scene.doc.links.contains(b));
        EXPECT_FALSE(scene.doc.links.contains(cropShape));
        EXPECT_EQ(b->image->size(), c.expectedPixels);
        EXPECT_FLOAT_EQ(b->width, c.expectedPixels.width() / kPixelsPerMm);
        EXPECT_NEAR(b->transform.dx, c.expectedCentre.x, 1e-4f);
        EXPECT_NEAR(b->transform.dy, c.expectedCentre.y, 1e-4f);
        int kept = 0;
        int cleared = 0;
        for (const auto &[p, grey] : grid) {
            const float nx = (p.x - c.centre.x) / c.hw;
            const float ny = (p.y - c.centre.y) / c.hh;
            // The sum is 1 on the ellipse's edge. The limits 0.7 and 1.4 skip a band around it, as
            // kMargin does for rectangles: with a half height of 1 mm, that is from about 0.84 to
            // 1.18 mm.
            const bool inside = c.ellipse ? nx * nx + ny * ny < 0.7f
                                          : inRect(p, c.centre, c.hw, c.hh, kMargin);
            const bool outside = c.ellipse ? nx * nx + ny * ny > 1.4f
                                           : outsideRect(p, c.centre, c.hw, c.hh, kMargin);
            const Sample s = sampleAt(b, p);
            if (inside) {
                ++kept;
                EXPECT_EQ(s.alpha, 255) << p.x << ", " << p.y;
                EXPECT_NEAR(s.grey, grey, 1) << p.x << ", " << p.y;
            } else if (outside) {
                ++cleared;
                // Accepts 0 for a pixel made transparent and -1 for a point that the smaller image
                // no longer covers.
                EXPECT_LE(s.alpha, 0) << p.x << ", " << p.y;
            }
        }
        EXPECT_GT(kept, 10);
        if (c.ellipse) {
            EXPECT_GT(cleared, 0);
        }
        const QImage flattened = *b->image;
        const Matrix2x3 flattenedTransform = b->transform;

        // Undo must restore the link from both ends, picture to crop and crop to picture, along
        // with the pixels and the transform.
        flatten->undo();
        EXPECT_EQ(flatten->deleteStep, nullptr);
        EXPECT_TRUE(*b->image == original);
        EXPECT_EQ(b->transform, originalTransform);
        EXPECT_EQ(b->partnerInUse(), cropShape);
        EXPECT_EQ(cropShape->usedBy, b);
        EXPECT_TRUE(topLevel(scene.doc).contains(cropShape));
        EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);

        flatten->redo();
        EXPECT_TRUE(*b->image == flattened);
        EXPECT_EQ(b->transform, flattenedTransform);
        EXPECT_FALSE(topLevel(scene.doc).contains(cropShape));
        // Destroys the command while it is applied and the scene still exists. The crop shape is
        // out of the document at this point, so freeing it falls to the command.
        flatten.reset();
    }
}

TEST(UndoFlattenImageCrop, DropsTheStoredBytesForGoodAlsoOnUndo)
{
    FlattenScene scene(rectCrop({50.0f, 50.0f}, 2.0f, 2.0f));
    BitmapShape *b = scene.picture;
    b->encodedData = QByteArrayLiteral("original file bytes");
    b->hasEncodedData = true;
    UndoFlattenImageCrop flatten(b);
    EXPECT_FALSE(b->hasEncodedData);
    EXPECT_TRUE(b->encodedData.isEmpty());
    // Undo restores the picture but not the encoded bytes, so nothing may count on them coming
    // back.
    flatten.undo();
    EXPECT_FALSE(b->hasEncodedData);
    EXPECT_TRUE(b->encodedData.isEmpty());
}

// Nothing of the picture to keep, or a crop shape the deletion step cannot take: the command
// leaves the document as it was, and its undo and redo do nothing either.
TEST(UndoFlattenImageCrop, ChangesNothingWhenThereIsNothingToFlatten)
{
    struct Case
    {
        const char *name;
        bool inGroup;
    };
    const Case cases[] = {{"crop beside the image", false}, {"crop inside a group", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A crop at (80, 80) reaches only from 79 to 81, well clear of the picture. The grouped
        // crop lies over the picture's centre, so there the group is the reason that nothing
        // happens and not a lack of overlap.
        const Point2 centre = c.inGroup ? Point2{50.0f, 50.0f} : Point2{80.0f, 80.0f};
        RectShape *cropShape = rectCrop(centre, 1.0f, 1.0f);
        FlattenScene scene(cropShape);
        if (c.inGroup) {
            // The scene has already added the crop at the top level, so it has to leave that list
            // before the group takes it.
            scene.doc.removeShape(cropShape, true);
            auto *group = new GroupShape;
            group->addChild(cropShape, true);
            scene.doc.addShape(group, true);
        }
        const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
        // Counted after the scene is complete. The inner block destroys the command before the
        // second count, so a shape leaked or freed by it would show.
        const int shapes = Shape::liveShapeCount;
        {
            UndoFlattenImageCrop flatten(scene.picture);
            EXPECT_EQ(flatten.deleteStep, nullptr);
            EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
            flatten.undo();
            EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
            flatten.redo();
            EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
        }
        EXPECT_EQ(Shape::liveShapeCount, shapes);
    }
}

// A locked crop shape cannot be deleted; it stays, but no longer names the image.
TEST(UndoFlattenImageCrop, ALockedCropStaysButLetsGoOfTheImage)
{
    RectShape *cropShape = rectCrop({50.0f, 50.0f}, 2.0f, 2.0f);
    FlattenScene scene(cropShape);
    // Locked only after the links are made, and before the snapshot that undo must match.
    cropShape->setState(ShapeState::locked, true);
    const DocumentSnapshot before = DocumentSnapshot::of(scene.doc);
    UndoFlattenImageCrop flatten(scene.picture);
    // Unlike the case with nothing to flatten, the command does take effect here: the link is
    // cleared on both shapes and in the map, though the crop stays in the document.
    EXPECT_TRUE(topLevel(scene.doc).contains(cropShape));
    EXPECT_EQ(scene.picture->partnerInUse(), nullptr);
    EXPECT_EQ(cropShape->usedBy, nullptr);
    EXPECT_FALSE(cropShape->hasState(ShapeState::usedByOther));
    EXPECT_FALSE(scene.doc.links.contains(cropShape));
    flatten.undo();
    EXPECT_EQ(DocumentSnapshot::of(scene.doc), before);
}

// The crop shape has one owner at a time: the command while the flatten is applied, the document
// once it is undone. Clearing the history destroys the command in either state, so only the
// applied case loses the shape.
TEST(UndoFlattenImageCrop, TheHistoryFreesTheCropShapeOnlyWhileTheFlattenIsApplied)
{
    struct Case
    {
        const char *name;
        bool undone;
        int cropsFreed;
    };
    const Case cases[] = {{"applied", false, 1}, {"undone", true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RectShape *cropShape = rectCrop({50.0f, 50.0f}, 2.0f, 2.0f);
        FlattenScene scene(cropShape);
        // Outlines are built on first use and counted as shapes too: built now, so that the
        // count moves only by what is freed.
        scene.picture->outlinePath();
        // A shape may serve as its own outline and then counts once. A separate outline is freed
        // along with the crop, which makes the drop two.
        const int cropWithOutline = static_cast<Shape *>(cropShape->outlinePath()) != cropShape ? 2 : 1;
        const int shapes = Shape::liveShapeCount;
        const qsizetype inDocument = topLevel(scene.doc).size();
        UndoStack history;
        history.push(new UndoFlattenImageCrop(scene.picture));
        if (c.undone)
            history.undo();
        history.clear();
        EXPECT_EQ(Shape::liveShapeCount, shapes - c.cropsFreed * cropWithOutline);
        EXPECT_EQ(topLevel(scene.doc).size(), inDocument - c.cropsFreed);
        if (c.undone) {
            // The picture must still have its crop after the command that once removed it is gone.
            EXPECT_EQ(scene.picture->partnerInUse(), cropShape);
        }
    }
}

} // namespace
