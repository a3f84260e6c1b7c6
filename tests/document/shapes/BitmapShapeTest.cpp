// The bitmap shape: size from resolution, properties, hit and snap tests, loading, sharing
// through the document's image cache, processing and previews.

#include "document/shapes/BitmapShape.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/image/DocumentImageCache.h"
#include "document/image/ImageProcessing.h"
#include "document/shapes/RectShape.h"
#include "document/undo/UndoStack.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

// Each test gets a fresh document and makes it the current one, so bitmaps created in a test body
// register their images in this document's cache. Locals of a test body are destroyed before
// TearDown runs, so they still release their images while the fixture's document exists, and the
// cache counts checked in the tests belong to that test alone.
class BitmapShapeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        appGlobals.document = &document;
        // Any preferences record: bitmaps then use the document's cache.
        appGlobals.prefs = reinterpret_cast<AppPrefs *>(&prefsStandIn);
    }
    void TearDown() override
    {
        // The globals must not keep pointing at the fixture's members, which are destroyed right
        // after this. The mirror flags are reset as well because they live outside the fixture:
        // the alpha test turns them on and would otherwise change how later tests mirror their
        // images.
        appGlobals.document = nullptr;
        appGlobals.prefs = nullptr;
        DocumentPrefs::setMirror(false, false);
    }

    // Returns the full path inside the temporary directory. The QFile is closed by its destructor
    // on return, so the bytes are on disk before the caller loads the path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    LaserDocument document;
    int prefsStandIn = 0;
    QTemporaryDir dir;
    testsupport::ScriptedMessageBoxes messageBoxes;
    // Must be declared after messageBoxes, which it is constructed from. Members are destroyed in
    // reverse order, so the installation ends before the recorder it refers to.
    testsupport::InstalledMessageBoxes installedBoxes{messageBoxes};
};

// The pixels depend on nothing but their position, so two calls with the same size give identical
// pixels whatever dpm is; the cache tests rely on that to get one shared image. Values wrap at
// 256: pixel (40, 10) is 200 + 110 = 310, stored as 54.
QImage greyImage(int w, int h, int dpm)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar((x * 5 + y * 11) % 256);
    // The resolution is what turns pixels into millimetres: at 10000 dots per metre, 10 pixels
    // make 1 mm. It does not take part in comparing two QImages.
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
}

// PNG is lossless, so an image decoded from these bytes can be compared with its source pixel by
// pixel.
QByteArray png(const QImage &img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// The size in millimetres is pixels / dots per metre * 1000, so 300 pixels at 11811 give 25.4. The
// cases at 49 and 50 pin both sides of the limit: 49 is replaced by 2834, while 50 is taken at its
// word and makes 100 pixels two metres wide.
TEST_F(BitmapShapeTest, SizeComesFromDotsPerMetreWithSeventyTwoDpiForUnset)
{
    struct Case
    {
        const char *name;
        int w, h, dpm;
        float width, height;
    };
    const Case cases[] = {
        {"300 dpi", 300, 150, 11811, 25.4f, 12.7f},
        // Below 50 dots per metre: 72 dpi, that is 2834 dots per metre (0.02 % off an inch).
        {"unset", 72, 72, 1, 25.4f, 25.4f},
        {"below 50", 144, 72, 49, 144.0f / 2834.0f * 1000.0f, 72.0f / 2834.0f * 1000.0f},
        {"50", 100, 50, 50, 2000.0f, 1000.0f},
        {"10 px/mm", 100, 30, 10000, 10.0f, 3.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BitmapShape b;
        ASSERT_TRUE(b.setImage(greyImage(c.w, c.h, c.dpm), false, false, false));
        EXPECT_NEAR(b.width, c.width, 0.01f);
        EXPECT_NEAR(b.height, c.height, 0.01f);
        EXPECT_FLOAT_EQ(b.halfWidth, b.width / 2.0f);
        EXPECT_FLOAT_EQ(b.halfHeight, b.height / 2.0f);
        const Rect2 &r = b.bounds();
        EXPECT_NEAR(r.width, c.width, 0.01f);
        // The bitmap is centred on the origin here, so its left edge lies at minus half its width,
        // -12.7 in the first case.
        EXPECT_NEAR(r.x, -c.width / 2.0f, 0.01f);
    }
    BitmapShape empty;
    // A null image is refused and leaves the shape without an image.
    EXPECT_FALSE(empty.setImage(QImage(), false, false, false));
    EXPECT_EQ(empty.image, nullptr);
}

TEST_F(BitmapShapeTest, NewImagesAreCentredOnTheWorkArea)
{
    appGlobals.workspace.workAreaSize = {400.0f, 300.0f};
    BitmapShape b;
    b.setImage(greyImage(10, 10, 10000), false, false, false);
    // The work area is global, so it is cleared before another test can see it. Clearing it before
    // the second setImage also means that the 200 checked afterwards comes from the transform the
    // bitmap kept, not from centring it again.
    appGlobals.workspace.workAreaSize = {};
    EXPECT_EQ(b.transform.dx, 200.0f);
    EXPECT_EQ(b.transform.dy, 150.0f);
    // A second image keeps the size and place the bitmap has.
    b.setImage(greyImage(20, 20, 10000), false, false, false);
    EXPECT_EQ(b.transform.dx, 200.0f);
    // The second image would be 2 mm wide by itself, 20 pixels at 10 per millimetre; the 1 mm of
    // the first one stays.
    EXPECT_EQ(b.width, 1.0f);
}

TEST_F(BitmapShapeTest, PropertiesScaleAndMarkTheProcessingStale)
{
    BitmapShape b;
    EXPECT_EQ(b.propertyCount(), 9);
    // The percentage properties are set and read as percentages but stored as fractions: 50 goes
    // into contrast as 0.5 and comes back as 50. Gamma passes through unscaled. The member pointer
    // lets one loop check the stored field of each case.
    struct FloatCase
    {
        int id;
        float set, stored, read;
        float BitmapShape::*field;
    };
    const FloatCase floats[] = {
        {BitmapShape::GammaProperty, 1.8f, 1.8f, 1.8f, &BitmapShape::gamma},
        {BitmapShape::ContrastProperty, 50.0f, 0.5f, 50.0f, &BitmapShape::contrast},
        {BitmapShape::BrightnessProperty, -20.0f, -0.2f, -20.0f, &BitmapShape::brightness},
        {BitmapShape::EnhanceAmountProperty, 250.0f, 2.5f, 250.0f, &BitmapShape::enhanceAmount},
    };
    for (const FloatCase &c : floats) {
        SCOPED_TRACE(c.id);
        // Cleared in each round, so the flags found set below come from this one setter call and
        // not from the case before.
        b.adjustDirty = b.blurDirty = b.previewDirty = false;
        b.cacheFlags = 0;
        ASSERT_TRUE(b.setFloatProperty(c.id, c.set));
        EXPECT_FLOAT_EQ(b.*c.field, c.stored);
        float v = 0;
        ASSERT_TRUE(b.getFloatProperty(c.id, v));
        EXPECT_FLOAT_EQ(v, c.read);
        EXPECT_TRUE(b.adjustDirty && b.blurDirty && b.previewDirty);
        EXPECT_TRUE(b.hasCache(ShapeCache::outlineDirty | ShapeCache::boundsDirty));
        int unused = 0;
        // Properties are typed: the integer accessors refuse the id of a float property, and the
        // float setter refuses the integer ids further down.
        EXPECT_FALSE(b.setIntProperty(c.id, 1));
        EXPECT_FALSE(b.getIntProperty(c.id, unused));
    }
    for (int id : {int(BitmapShape::EnhanceRadiusProperty), int(BitmapShape::EnhanceDenoiseProperty)}) {
        SCOPED_TRACE(id);
        // Setting an integer property makes the cached result stale by putting -1 into
        // cachedBrightness. Starting from 0 makes that change visible.
        b.cachedBrightness = 0.0f;
        ASSERT_TRUE(b.setIntProperty(id, 12));
        EXPECT_EQ(b.cachedBrightness, -1.0f);
        int v = 0;
        ASSERT_TRUE(b.getIntProperty(id, v));
        EXPECT_EQ(v, 12);
        EXPECT_FALSE(b.setFloatProperty(id, 3.0f));
    }
    // Id 9 equals the property count and is unknown to both setters and to propertyInfo.
    EXPECT_FALSE(b.setFloatProperty(9, 1.0f));
    EXPECT_FALSE(b.setIntProperty(9, 1));

    ShapePropertyInfo info;
    ASSERT_TRUE(b.propertyInfo(BitmapShape::EnhanceAmountProperty, info));
    EXPECT_EQ(info.name, QStringLiteral("Enhance Amount"));
    EXPECT_EQ(info.type, PropertyType::Float);
    // Limits and steps are in the units a caller sets, not the stored ones: 250 is stored as 2.5,
    // so the maximum of 1500 corresponds to a stored 15.
    EXPECT_EQ(info.maxFloat, 1500.0f);
    EXPECT_EQ(info.stepFloat, 25.0f);
    ASSERT_TRUE(b.propertyInfo(BitmapShape::EnhanceDenoiseProperty, info));
    EXPECT_EQ(info.name, QStringLiteral("Enhance denoise"));
    EXPECT_EQ(info.type, PropertyType::Int);
    EXPECT_EQ(info.maxInt, 255);
    ASSERT_TRUE(b.propertyInfo(BitmapShape::GammaProperty, info));
    EXPECT_EQ(info.stepFloat, 0.05f);
    EXPECT_FALSE(b.propertyInfo(9, info));
    // Locked is an id of shapes in general, not one of the bitmap's own, and the bitmap's
    // propertyInfo still answers for it.
    ASSERT_TRUE(b.propertyInfo(ShapeProperty::Locked, info));
    EXPECT_EQ(info.name, QStringLiteral("Locked"));
}

// A 20 x 10 mm bitmap turned by 90 degrees and moved to (100, 50).
class PlacedBitmap : public BitmapShapeTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, so that the document is current before the shape is
        // placed.
        BitmapShapeTest::SetUp();
        // The half sizes are written directly and no image is set, so the hit, snap and outline
        // tests work on the placed box alone.
        b.halfWidth = 10.0f;
        b.halfHeight = 5.0f;
        Matrix2x3 m;
        m.fromRotation(geom::kHalfPi);
        m.setTranslation({100.0f, 50.0f});
        b.setTransform(m);
    }
    BitmapShape b;
};

TEST_F(PlacedBitmap, HitTestCountsTheInsideAndTheEdgeAndTheBorderWithinTolerance)
{
    struct Case
    {
        // hit is the expected return value. shapeIsHit tells whether the shape handed back through
        // the pointer is checked too; for the point that is hit through the border tolerance alone
        // it is not.
        Point2 p;
        bool hit;
        bool shapeIsHit;
    };
    // Turned, the bitmap spans x 95..105 and y 40..60.
    const Case cases[] = {
        {{100.0f, 50.0f}, true, true},
        {{104.0f, 58.0f}, true, true},
        {{105.0f, 50.0f}, true, true},  // exactly on an edge
        {{105.3f, 50.0f}, true, false}, // outside, within tolerance of the border
        {{106.0f, 50.0f}, false, false},
        {{100.0f, 61.0f}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        Shape *hit = nullptr;
        EXPECT_EQ(b.hitTest(c.p, 0.5f, &hit, false), c.hit);
        if (c.shapeIsHit) {
            EXPECT_EQ(hit, &b);
        }
    }
}

TEST_F(PlacedBitmap, HitTestsDoNotMarkTheLayerAndHiddenBitmapsAreSkipped)
{
    CutSetting layer;
    b.cutSetting = &layer;
    // Reset after the layer is attached, so that a true value below could come from nothing but
    // the hit test. The null result pointer in these calls also shows that callers may ask for the
    // yes or no alone.
    layer.changed = false;
    EXPECT_TRUE(b.hitTest({105.3f, 50.0f}, 0.5f, nullptr, false));
    EXPECT_FALSE(layer.changed);
    layer.hide = true;
    EXPECT_FALSE(b.hitTest({100.0f, 50.0f}, 0.5f, nullptr, false));
    // The last argument makes hidden layers count: the same point that missed a line earlier is
    // now hit.
    EXPECT_TRUE(b.hitTest({100.0f, 50.0f}, 0.5f, nullptr, true));
    // The layer is a local of this test while the bitmap belongs to the fixture and lives longer,
    // so the pointer is taken back before the layer goes.
    b.cutSetting = nullptr;
}

TEST_F(PlacedBitmap, SnapPointsAreCentreCornersOrTheNearestEdgePoint)
{
    b.outlinePath();
    QList<ShapeHit> hits;
    // The point is 0.1 from the centre and far from any edge. A centre hit carries neither a
    // vertex index nor a shape, hence -1 and null.
    b.collectHits({100.1f, 50.0f}, 0.5f, hits, 0);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].kind, HitKind::BoundsCentre);
    EXPECT_EQ(hits[0].index, -1);
    EXPECT_EQ(hits[0].shape, nullptr);

    hits.clear();
    // The point is about 0.22 from the corner at (105, 60), and the adjoining edges are within
    // reach as well. A single hit comes back, so the corner takes precedence over the nearest edge
    // point.
    b.collectHits({105.2f, 60.1f}, 0.5f, hits, 0); // the corner (5, -10) turned
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].kind, HitKind::Vertex);
    EXPECT_NEAR(hits[0].x, 105.0f, 1e-4f);
    EXPECT_NEAR(hits[0].y, 60.0f, 1e-4f);

    hits.clear();
    // The closest corner is 8 mm away, so the hit falls back to the foot of the perpendicular on
    // the edge, 0.2 away.
    b.collectHits({105.2f, 52.0f}, 0.5f, hits, 0); // beside the long edge x = 105
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].kind, HitKind::Nearest);
    EXPECT_NEAR(hits[0].x, 105.0f, 1e-4f);
    EXPECT_NEAR(hits[0].y, 52.0f, 1e-4f);

    hits.clear();
    // The same corner as before, but with vertices and nearest points both filtered out nothing is
    // left to report.
    b.collectHits({105.2f, 60.1f}, 0.5f, hits, HitFilter::noVertices | HitFilter::noNearest);
    EXPECT_TRUE(hits.isEmpty());
    b.setIntProperty(ShapeProperty::Locked, 1);
    // The centre would give a hit, as in the first check; the lock together with skipLocked
    // suppresses it.
    b.collectHits({100.0f, 50.0f}, 0.5f, hits, HitFilter::skipLocked);
    EXPECT_TRUE(hits.isEmpty());
}

TEST_F(PlacedBitmap, OutlineIsTheFourCornersAndFollowsTheTransform)
{
    PathShape *o = b.outlinePath();
    ASSERT_EQ(o->vertCount(), 4);
    // The vertices are in the shape's own coordinates, half sizes 10 and 5 before turning and
    // moving. The placement sits in the outline's transform.
    EXPECT_EQ(o->vertexPos(0), Point2(10.0f, -5.0f));
    EXPECT_EQ(o->vertexPos(2), Point2(-10.0f, 5.0f));
    EXPECT_EQ(o->primCount(), 4);
    // The fourth line ends at vertex 0 again, which closes the outline.
    EXPECT_EQ(o->prims.at(3).p1, 0);
    // Moving the bitmap updates the transform of the outline already built, 100 + 1 = 101, instead
    // of marking it dirty, so the pointer fetched earlier still shows the current place.
    b.translate({1.0f, 0.0f});
    EXPECT_EQ(o->transform.dx, 101.0f);
    EXPECT_FALSE(b.hasCache(ShapeCache::outlineDirty));
}

TEST_F(BitmapShapeTest, TwoBitmapsFromOneFileShareOneImageAndFreeItOnce)
{
    const QString path = writeFile(QStringLiteral("pic.png"), png(greyImage(30, 20, 10000)));
    // Held by pointers so that the test decides the order in which the shapes are destroyed. The
    // use count goes from 2 to 3 with the clone, to 1 after two resets and to 0 with the last.
    auto first = std::make_unique<BitmapShape>();
    auto second = std::make_unique<BitmapShape>();
    ASSERT_TRUE(first->loadFromFile(path));
    ASSERT_TRUE(second->loadFromFile(path));
    ASSERT_NE(first->image, nullptr);
    EXPECT_EQ(first->image, second->image);
    EXPECT_EQ(first->imageHash, second->imageHash);
    EXPECT_EQ(document.imageCache.useCount(first->imageHash), 2);

    // A clone is one more user of the same image.
    std::unique_ptr<Shape> copy(first->clone(nullptr));
    auto *clone = static_cast<BitmapShape *>(copy.get());
    EXPECT_EQ(clone->image, first->image);
    EXPECT_EQ(document.imageCache.useCount(first->imageHash), 3);

    // Copied, because the shape the hash is read from is destroyed on the next line.
    const QString hash = first->imageHash;
    first.reset();
    copy.reset();
    EXPECT_EQ(document.imageCache.useCount(hash), 1);
    EXPECT_TRUE(document.imageCache.holds(second->image));
    second.reset(); // frees the image; a second delete would be reported by ASan
    EXPECT_EQ(document.imageCache.imageCount(), 0);
}

TEST_F(BitmapShapeTest, BitmapsOfADocumentThatIsNotCurrentReleaseIntoTheirOwnCache)
{
    auto first = std::make_unique<BitmapShape>();
    auto second = std::make_unique<BitmapShape>();
    first->setImage(greyImage(16, 16, 10000), false, false, false);
    second->setImage(greyImage(16, 16, 10000), false, false, false);
    std::unique_ptr<Shape> copy(first->clone(nullptr));
    ASSERT_EQ(first->image, second->image);
    ASSERT_EQ(document.imageCache.useCount(first->imageHash), 3);

    // Another document becomes current while these shapes are deleted.
    LaserDocument other;
    // If a shape released its image through the current document, it would look in the wrong cache
    // here. The count in its own document must drop from 3 to 2 with the first reset, and the
    // other cache must stay empty. TearDown clears the pointer to this local document.
    appGlobals.document = &other;
    first.reset();
    EXPECT_EQ(document.imageCache.useCount(second->imageHash), 2);
    copy.reset();
    second.reset(); // freed once, from the cache that held it
    EXPECT_EQ(document.imageCache.imageCount(), 0);
    EXPECT_EQ(other.imageCache.imageCount(), 0);
}

TEST_F(BitmapShapeTest, SharedImagesOutliveTheirDocumentsCacheAndAreFreedOnce)
{
    auto cache = std::make_unique<LaserDocument>();
    // Both images are registered with this temporary document, so the sharing checked below starts
    // out in a cache that is about to disappear.
    appGlobals.document = cache.get();
    auto first = std::make_unique<BitmapShape>();
    auto second = std::make_unique<BitmapShape>();
    first->setImage(greyImage(16, 16, 10000), false, false, false);
    second->setImage(greyImage(16, 16, 10000), false, false, false);
    ASSERT_EQ(first->image, second->image);

    // The document goes; its shapes live on in undo commands.
    appGlobals.document = &document;
    cache.reset();
    std::unique_ptr<Shape> copy(first->clone(nullptr));
    auto *clone = static_cast<BitmapShape *>(copy.get());
    EXPECT_NE(clone->image, first->image); // no cache counts it any more: a copy of its own
    first.reset();
    EXPECT_EQ(second->image->width(), 16); // still alive
    second.reset();                        // freed here; ASan reports a second free
    copy.reset();
    EXPECT_EQ(document.imageCache.imageCount(), 0);
}

TEST_F(BitmapShapeTest, UncachedBitmapsAndClonesOwnTheirImages)
{
    BitmapShape b;
    // Set before the image arrives, since setImage would otherwise put it into the document's
    // cache. The second argument forces the change, which matters further down where no
    // preferences record exists.
    b.setUncached(true, false);
    b.setImage(greyImage(8, 8, 10000), false, false, false);
    EXPECT_TRUE(b.imageHash.isEmpty());
    EXPECT_EQ(document.imageCache.imageCount(), 0);
    std::unique_ptr<Shape> copy(b.clone(nullptr));
    auto *clone = static_cast<BitmapShape *>(copy.get());
    ASSERT_NE(clone->image, nullptr);
    EXPECT_NE(clone->image, b.image);
    // The clone has equal pixels under a different pointer: with no cache to count users, each
    // shape must have an image it can free by itself.
    EXPECT_EQ(*clone->image, *b.image);

    // Without any preferences record a bitmap stays out of the cache unless forced.
    appGlobals.prefs = nullptr;
    BitmapShape temp;
    EXPECT_TRUE(temp.uncached);
    temp.setUncached(false, false);
    EXPECT_TRUE(temp.uncached);
    temp.setUncached(false, true);
    EXPECT_FALSE(temp.uncached);
}

TEST_F(BitmapShapeTest, AHeldImageOfOtherResolutionScalesTheShapeToTheNewSize)
{
    BitmapShape first;
    first.setImage(greyImage(40, 40, 10000), false, false, false); // 4 mm
    BitmapShape second;
    second.setImage(greyImage(40, 40, 5000), false, false, false); // same pixels at 8 mm
    // The pixels match, so the second bitmap gets the held image with its 10000 dots per metre.
    // Its natural width is therefore 4 mm, and the transform scales by 2 to reach the 8 mm that 40
    // pixels at 5000 ask for.
    EXPECT_EQ(second.image, first.image);
    EXPECT_FLOAT_EQ(second.width, 4.0f);
    EXPECT_FLOAT_EQ(second.bounds().width, 8.0f);
}

TEST_F(BitmapShapeTest, MovedFilesAreFoundInTheProjectFolderAndMissingOnesReported)
{
    // The search in the project folder starts from the document's path; the project file itself
    // need not exist for that.
    document.filePath = dir.filePath(QStringLiteral("project.kfpj2"));
    writeFile(QStringLiteral("moved.png"), png(greyImage(10, 10, 10000)));
    BitmapShape b;
    ASSERT_TRUE(b.loadFromFile(QStringLiteral("/nonexistent/elsewhere/moved.png")));
    // The shape now refers to the place where the file was found, and finding it there raises no
    // message.
    EXPECT_EQ(b.filePath, dir.filePath(QStringLiteral("moved.png")));
    EXPECT_TRUE(messageBoxes.shown.isEmpty());

    BitmapShape missing;
    EXPECT_FALSE(missing.loadFromFile(QStringLiteral("/nonexistent/gone.png")));
    EXPECT_EQ(missing.image, nullptr);
    ASSERT_EQ(messageBoxes.shown.size(), 1);
    EXPECT_EQ(messageBoxes.shown.first(),
              (testsupport::ScriptedMessageBoxes::Shown{
                  QStringLiteral("critical"), QStringLiteral("Image not found"),
                  QStringLiteral("The image file '/nonexistent/gone.png' could not be found")}));
}

TEST_F(BitmapShapeTest, LoadFromDataKeepsTheBytesAndRefusesGarbage)
{
    const QByteArray bytes = png(greyImage(12, 6, 10000));
    BitmapShape b;
    ASSERT_TRUE(b.loadFromData(bytes, false));
    EXPECT_TRUE(b.hasEncodedData);
    EXPECT_EQ(b.encodedData, bytes);
    // Unmirrored: the pixels are the file's.
    EXPECT_EQ(*b.image, greyImage(12, 6, 10000));

    BitmapShape mirrored;
    ASSERT_TRUE(mirrored.loadFromData(bytes, true));
    // After mirroring, the pixels no longer match the encoded bytes, so the bytes are not kept
    // with the shape.
    EXPECT_FALSE(mirrored.hasEncodedData);
    EXPECT_EQ(*mirrored.image, greyImage(12, 6, 10000).mirrored(false, true));

    BitmapShape bad;
    EXPECT_FALSE(bad.loadFromData(QByteArray("not an image at all"), false));
    // Forty bytes hold the PNG signature and header but no pixel data, so a file that is
    // recognised and then breaks off is refused as well.
    EXPECT_FALSE(bad.loadFromData(bytes.left(40), false));
    EXPECT_EQ(bad.image, nullptr);
    EXPECT_FALSE(bad.hasEncodedData);
}

TEST_F(BitmapShapeTest, OneBitBmpsTheToolkitRefusesAreDecodedByOurOwnReader)
{
    // A 16 x 4 1-bit BMP whose colour count (1000) the toolkit's reader rejects, with a
    // resolution of 20 dots per metre (taken as 72 dpi).
    QByteArray d(62, '\0');
    // Writes a 32-bit field through memcpy, because offsets such as 10 and 18 are not multiples of
    // four.
    auto put32 = [&](int at, uint32_t v) { std::memcpy(d.data() + at, &v, 4); };
    d[0] = 'B';
    d[1] = 'M';
    put32(10, 62);
    put32(14, 40);
    put32(18, 16);
    put32(22, 4);
    d[26] = 1;
    d[28] = 1;
    put32(38, 20);
    put32(42, 20);
    put32(46, 1000);
    // Palette entry 1 becomes white while entry 0 stays black from the zero fill, so a set bit
    // must decode to 255 and a clear one to 0.
    d[58] = d[59] = d[60] = char(0xff);
    for (int row = 0; row < 4; ++row)
        d += QByteArray::fromHex("f00f0000");
    // Makes sure the toolkit really refuses these bytes; if it accepted them, the checks below
    // would pass without our own reader being used.
    ASSERT_TRUE(QImage::fromData(d).isNull());

    BitmapShape b;
    ASSERT_TRUE(b.loadFromData(d, false));
    ASSERT_EQ(b.image->size(), QSize(16, 4));
    EXPECT_EQ(b.image->format(), QImage::Format_Grayscale8);
    // Set bits are index 1, white in a 1-bit image; each row is f0 0f.
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(b.image->constScanLine(0)[x], (x < 4 || (x >= 12)) ? 255 : 0) << x;
    EXPECT_NEAR(b.width, 16.0f / 2834.0f * 1000.0f, 1e-3f);
}

TEST_F(BitmapShapeTest, AlphaIsKeptAsTheAlphaOfAGreyImage)
{
    QImage argb(4, 2, QImage::Format_ARGB32);
    // The alpha differs in all eight pixels, 0, 60, 120, 180 above and 255, 195, 135, 75 below, so
    // a flipped or mixed-up pixel shows.
    for (int x = 0; x < 4; ++x) {
        argb.setPixel(x, 0, qRgba(200, 40, 40, x * 60));
        argb.setPixel(x, 1, qRgba(10, 200, 10, 255 - x * 60));
    }
    argb.setDotsPerMeterX(10000);
    argb.setDotsPerMeterY(10000);
    BitmapShape b;
    ASSERT_TRUE(b.setImage(argb, false, false, false));
    ASSERT_EQ(b.image->format(), QImage::Format_ARGB32);
    const QImage grey = argb.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const QRgb p = b.image->pixel(x, y);
            EXPECT_EQ(qAlpha(p), qAlpha(argb.pixel(x, y)));
            EXPECT_EQ(qRed(p), grey.constScanLine(y)[x]);
            EXPECT_EQ(qGreen(p), qRed(p));
        }

    // Mirrored for the view (vertically, with the default flags) together with its alpha.
    BitmapShape m;
    ASSERT_TRUE(m.setImage(argb, true, false, false));
    // The flip brings row 0 down to row 1, so the alpha here is 60 and not the 195 this place had
    // before.
    EXPECT_EQ(qAlpha(m.image->pixel(1, 1)), qAlpha(argb.pixel(1, 0)));
    // With both flags on, the vertical flip is gone and a horizontal one takes its place: pixel
    // (0, 0) comes from (3, 0), with alpha 180.
    DocumentPrefs::setMirror(true, true);
    BitmapShape mx;
    ASSERT_TRUE(mx.setImage(argb, true, false, false));
    EXPECT_EQ(qAlpha(mx.image->pixel(0, 0)), qAlpha(argb.pixel(3, 0)));
}

TEST_F(BitmapShapeTest, ContentMaskMarksWhatLiesOutsideTheDarkSpans)
{
    QImage img(5, 4, QImage::Format_Grayscale8);
    img.fill(255);
    img.scanLine(1)[1] = 0; // dark pixels at (1, 1) and (3, 2)
    img.scanLine(2)[3] = 0;
    BitmapShape b;
    b.setUncached(true, true);
    b.setImage(img, false, false, false);
    // A pixel is inside when it lies between the first and last dark pixel of its row and of its
    // column as well. Rows 0 and 3 have no dark pixel and so no span, which marks them completely.
    const QImage mask = b.contentMask(128, false);
    ASSERT_EQ(mask.size(), img.size());
    // Only (1, 1) and (3, 2) lie in both their row's and their column's span.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inside = (x == 1 && y == 1) || (x == 3 && y == 2);
            EXPECT_EQ(mask.constScanLine(y)[x], inside ? 0 : 255) << x << "," << y;
        }
    // Inverted, white counts as dark: every row and column spans the whole image.
    const QImage inverted = b.contentMask(128, true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(inverted.constScanLine(y)[x], 0) << x << "," << y;
}

TEST_F(BitmapShapeTest, AdjustedImageAppliesTableAndEnhancementAndCrop)
{
    const QImage src = greyImage(40, 20, 10000);
    BitmapShape b;
    b.setImage(src, false, false, false);
    EXPECT_EQ(b.adjustedImage(), src); // neutral settings: a plain copy

    b.setFloatProperty(BitmapShape::ContrastProperty, 30.0f);
    b.setFloatProperty(BitmapShape::EnhanceAmountProperty, 500.0f); // radius 0: no enhancement
    const ImageProcessing::ToneTable table = ImageProcessing::buildToneTable(0.0f, 0.3f, 1.0f);
    EXPECT_EQ(b.adjustedImage(), ImageProcessing::applyToneTable(src, table));

    b.setIntProperty(BitmapShape::EnhanceRadiusProperty, 3);
    QImage expected = ImageProcessing::applyToneTable(src, table);
    // The blur is taken from the toned image before enhance changes that image in place. The order
    // matters for the result: tone table first, then enhancement with radius 3 and the stored
    // amount 500 / 100 = 5.
    ImageProcessing::enhance(expected, ImageProcessing::blurGrey(expected, 3), 5.0f, 0);
    EXPECT_EQ(b.adjustedImage(), expected);

    // A crop shape over the left half: the right half becomes transparent.
    RectShape crop;
    // The bitmap is 4 x 2 mm around the origin and the crop covers x -2 to 0. Pixel 5 lies near x
    // = -1.5 and stays opaque; pixel 35 lies near 1.5 and becomes transparent.
    crop.halfWidth = 1.0f;
    crop.halfHeight = 1.0f;
    crop.setTransform(Matrix2x3::fromTranslation({-1.0f, 0.0f}));
    b.cropShape = &crop;
    b.setState(ShapeState::hasPartner, true);
    // Assigning the crop shape directly does not go through a setter, so the change is announced
    // here, which marks the mask stale for the next adjustedImage.
    b.notifyDependents();
    EXPECT_TRUE(b.maskDirty);
    const QImage cropped = b.adjustedImage();
    EXPECT_EQ(qAlpha(cropped.pixel(5, 10)), 255);
    EXPECT_EQ(qAlpha(cropped.pixel(35, 10)), 0);
    b.clearMask();
    // Without the mask the result needs no alpha and is a plain grey image again.
    EXPECT_EQ(b.adjustedImage().format(), QImage::Format_Grayscale8);
}

TEST_F(BitmapShapeTest, PreviewsAreFullQuarterAndEighthSize)
{
    BitmapShape b;
    b.setImage(greyImage(80, 40, 10000), false, false, false);
    EXPECT_FALSE(b.previewDirty);
    EXPECT_EQ(b.preview(1.0f).size(), QSize(80, 40));
    // The preview chosen is not smaller than the scale asks for: 0.2 of 80 pixels is 16, served by
    // the quarter size of 20, and 0.1 is 8, served by the eighth size of 10.
    EXPECT_EQ(b.preview(0.2f).size(), QSize(20, 10));
    EXPECT_EQ(b.preview(0.1f).size(), QSize(10, 5));

    // Too small to shrink: the smaller previews fall back to the larger ones.
    BitmapShape tiny;
    tiny.setImage(greyImage(3, 3, 10000), false, false, false);
    EXPECT_EQ(tiny.preview(0.1f).size(), QSize(3, 3));
}

TEST_F(BitmapShapeTest, ReplaceImageScalesOrFitsTheOldBounds)
{
    BitmapShape b;
    b.setImage(greyImage(100, 50, 10000), false, false, false); // 10 x 5 mm
    b.encodedData = "old";
    b.hasEncodedData = true;
    EXPECT_FALSE(b.replaceImage(QImage(), {1.0f, 1.0f}, false, false, false, false));

    ASSERT_TRUE(b.replaceImage(greyImage(40, 40, 10000), {2.0f, 3.0f}, false, false, false, false));
    EXPECT_EQ(b.transform.m11, 2.0f);
    EXPECT_EQ(b.transform.m22, 3.0f);
    // The width is the new image's natural size, 40 pixels or 4 mm; the scale factors go into the
    // transform alone. On the page the bitmap measures 4 * 2 by 4 * 3 mm.
    EXPECT_FLOAT_EQ(b.width, 4.0f);
    // The old encoded bytes describe the replaced picture and must not stay with the new one.
    EXPECT_FALSE(b.hasEncodedData);
    EXPECT_TRUE(b.encodedData.isEmpty());

    // The old bounds are 8 x 12 mm; a 2 x 1 mm image fits them at factor 4.
    ASSERT_TRUE(b.replaceImage(greyImage(20, 10, 10000), {1.0f, 1.0f}, true, false, true, false));
    // Fitting takes the smaller of 8 / 2 = 4 and 12 / 1 = 12 for both axes, so the proportions are
    // kept.
    EXPECT_FLOAT_EQ(b.transform.m11, 4.0f);
    EXPECT_FLOAT_EQ(b.transform.m22, 4.0f);
    EXPECT_FLOAT_EQ(b.width, 2.0f);
    EXPECT_FLOAT_EQ(b.halfHeight, 0.5f);
    // The images replaced on the way have left the cache; the current one remains.
    EXPECT_EQ(document.imageCache.imageCount(), 1);
}

TEST_F(BitmapShapeTest, UseCachedImageAndEnsureCachedShareThroughTheCache)
{
    BitmapShape owner;
    owner.setImage(greyImage(30, 10, 10000), false, false, false);
    const QString hash = owner.imageHash;

    BitmapShape byReference;
    ASSERT_TRUE(byReference.useCachedImage(hash));
    EXPECT_EQ(byReference.image, owner.image);
    EXPECT_EQ(byReference.imageHash, hash);
    EXPECT_FLOAT_EQ(byReference.width, 3.0f);
    EXPECT_EQ(document.imageCache.useCount(hash), 2);
    BitmapShape unknown;
    // An unknown hash fails without giving the shape an image or changing the count of the held
    // one.
    EXPECT_FALSE(unknown.useCachedImage(QStringLiteral("00000000000000000000000000000000")));
    EXPECT_EQ(unknown.image, nullptr);
    EXPECT_EQ(document.imageCache.useCount(hash), 2);

    // Made while no document was current: the image joins the cache later.
    appGlobals.document = nullptr;
    BitmapShape early;
    early.setImage(greyImage(30, 10, 10000), false, false, false);
    EXPECT_TRUE(early.imageHash.isEmpty());
    appGlobals.document = &document;
    early.ensureCached();
    EXPECT_EQ(early.image, owner.image); // identical pixels: the held image, its own freed
    EXPECT_EQ(early.imageHash, hash);
    EXPECT_EQ(document.imageCache.useCount(hash), 3);
}

// Until there is a replace command, the replacement is applied as the command would apply it
// and no undo step is recorded.
TEST_F(BitmapShapeTest, ReplaceImageFromFileRecordsOneUndoStep)
{
    const QString path = writeFile(QStringLiteral("new.png"), png(greyImage(50, 20, 10000)));
    BitmapShape b;
    b.setImage(greyImage(10, 10, 10000), false, false, false);
    b.encodedData = "old";
    b.hasEncodedData = true;
    EXPECT_FALSE(b.replaceImageFromFile(dir.filePath(QStringLiteral("none.png")), false, 0));
    EXPECT_FALSE(b.replaceImageFromFile(writeFile(QStringLiteral("bad.png"), "garbage"), false, 0));
    EXPECT_TRUE(b.hasEncodedData);

    UndoStack &stack = appGlobals.undoStack;
    // The undo stack is global, so it is emptied first; the list of names below then holds nothing
    // but the step recorded by this replacement.
    stack.clear();
    EXPECT_FALSE(stack.canUndo()); // a file that does not decode records nothing
    const QString oldPath = b.filePath;
    EXPECT_TRUE(b.replaceImageFromFile(path, false, 0));
    EXPECT_EQ(stack.undoNames(), QStringList{QStringLiteral("Refresh Image")});
    EXPECT_EQ(b.filePath, path);
    EXPECT_EQ(b.image->size(), QSize(50, 20));
    EXPECT_FLOAT_EQ(b.width, 5.0f); // 50 pixels at 10000 dots per metre
    EXPECT_FALSE(b.hasEncodedData);
    EXPECT_TRUE(b.encodedData.isEmpty());

    stack.undo();
    // One undo brings back path, pixels and size together: 10 pixels at 10 per millimetre are 1 mm
    // again.
    EXPECT_EQ(b.filePath, oldPath);
    EXPECT_TRUE(*b.image == greyImage(10, 10, 10000));
    EXPECT_FLOAT_EQ(b.width, 1.0f);
    EXPECT_FLOAT_EQ(b.height, 1.0f);
    // The step was recorded for a bitmap local to this test, so it must not stay on the global
    // stack after that bitmap is gone.
    stack.clear();
}

TEST_F(BitmapShapeTest, OutputBoundsFollowTheLayerFlagsAndTheCropShape)
{
    CutSetting layer;
    BitmapShape b;
    b.halfWidth = 4.0f;
    b.halfHeight = 2.0f;
    b.setTransform(Matrix2x3::fromTranslation({10.0f, 10.0f}));
    Rect2 r;
    // While this is false the rectangle holds no extent yet; the first shape that counts sets it
    // to true.
    bool started = false;
    b.addToOutputBounds(nullptr, r, started, true, true);
    EXPECT_FALSE(started); // no layer: nothing

    b.cutSetting = &layer;
    layer.doOutput = false;
    // The fourth argument decides whether layers with output switched off count. It is false here,
    // so the bitmap is left out; the next call passes true and includes it.
    b.addToOutputBounds(nullptr, r, started, false, true);
    EXPECT_FALSE(started);
    const Matrix2x3 extra = Matrix2x3::fromTranslation({0.0f, 100.0f});
    // The extra matrix is applied on top of the bitmap's own placement: the centre (10, 10) moves
    // to (10, 110), and half sizes 4 and 2 give a corner at (6, 108).
    b.addToOutputBounds(&extra, r, started, true, true);
    ASSERT_TRUE(started);
    EXPECT_EQ(r.x, 6.0f);
    EXPECT_EQ(r.y, 108.0f);
    EXPECT_EQ(r.width, 8.0f);
    EXPECT_EQ(r.height, 4.0f);

    // With a crop shape its extent counts instead, whatever the crop shape's own layer says.
    RectShape crop;
    crop.halfWidth = crop.halfHeight = 1.0f;
    crop.cutSetting = &layer;
    b.cropShape = &crop;
    // Reset so that the rectangle starts afresh instead of growing from the 8 x 4 mm found before.
    // The crop shape sits at the origin with half size 1, hence x = -1 and width 2.
    started = false;
    b.addToOutputBounds(nullptr, r, started, true, true);
    ASSERT_TRUE(started);
    EXPECT_EQ(r.width, 2.0f);
    EXPECT_EQ(r.x, -1.0f);
}

} // namespace
