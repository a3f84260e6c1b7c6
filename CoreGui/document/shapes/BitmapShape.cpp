/*
 * Holds a placed picture: loads and decodes it, turns it grey, sizes it in millimetres, and
 * derives the adjusted image and preview pixmaps that are drawn. Pixels enter through setImage(),
 * replaceImage() or useCachedImage(), which first give up the old image and then either share one
 * held by a document's cache or own a private one. Setters only raise dirty flags; adjustedImage()
 * later runs the stages tone, enhancement and crop, and the previews are built from its result.
 * Hit tests and bounds treat the picture as a rectangle centred on the local origin, with a
 * four-line path as its outline.
 */
#include "document/shapes/BitmapShape.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/SafeFileRead.h"
#include "core/geometry/Units.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/image/DocumentImageCache.h"
#include "document/image/ExifResolution.h"
#include "document/image/ImageProcessing.h"
#include "document/image/MonoBmp.h"
#include "document/image/PictureDecoder.h"
#include "document/shapes/CenteredBoxBounds.h"
#include "document/shapes/ShapeFillPainter.h"
#include "document/undo/UndoReplaceBitmap.h"
#include "document/undo/UndoStack.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {
constexpr const char *kContext = "BitmapShape";
constexpr float kPercent = 100.0f;
using geom::kMmPerInch;
using geom::kMmPerMetre;
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr float kGammaStep = 0.05f;
constexpr float kPercentLimit = 100.0f;
constexpr float kEnhanceAmountMax = 1500.0f;
constexpr float kEnhanceAmountStep = 25.0f;
constexpr int kEnhanceRadiusMax = 100;
constexpr int kDenoiseMax = 255;
// The crop result is rendered at 254 dots per inch (10000 dots per metre).
constexpr float kCropResolution = 254.0f;
// Forces every processing stage to run again.
constexpr float kForceRebuild = 1e26f;
constexpr int kMinBytesForBmp = 3;

// Dots per metre with an unset resolution taken as 72 dots per inch.
int effectiveDpm(int dpm)
{
    return dpm < BitmapShape::kMinDotsPerMetre ? BitmapShape::kDefaultDotsPerMetre : dpm;
}

void fixUnsetResolution(QImage &image)
{
    // One unset axis resets both, so a picture with only one usable value does not come out
    // stretched.
    if (image.dotsPerMeterX() < BitmapShape::kMinDotsPerMetre
        || image.dotsPerMeterY() < BitmapShape::kMinDotsPerMetre) {
        image.setDotsPerMeterX(BitmapShape::kDefaultDotsPerMetre);
        image.setDotsPerMeterY(BitmapShape::kDefaultDotsPerMetre);
    }
}

int dpiToDpm(double dpi)
{
    // The added 0.5 rounds positive values to nearest: 300 dots per inch give 11811.02 + 0.5, cut
    // to 11811.
    const double v = dpi / kMmPerInch * kMmPerMetre + 0.5;
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0;
    // converting it or an out-of-range value to int would be undefined.
    if (!(v > INT_MIN))
        return 0;
    return v >= INT_MAX ? INT_MAX : static_cast<int>(v);
}

QImage mirroredForView(QImage image)
{
    // Document y points up on the design view, image rows go down: unless the view is
    // mirrored in y, an image is flipped vertically to look upright. In place when the image
    // is not shared.
    return std::move(image).mirrored(DocumentPrefs::mirrorX(), !DocumentPrefs::mirrorY());
}

void placeOutline(PathShape &path, const Matrix2x3 &m)
{
    // Not through setTransform: keeping a cache in step must not mark the layer's output.
    path.transform = m;
    // The transform is assigned directly, so whatever was derived from the old one has to be
    // marked stale here by hand.
    path.cacheFlags |= ShapeCache::inverseDirty | ShapeCache::kAnyBoundsDirty;
}

bool closerThan(Point2 a, Point2 b, float tolerance)
{
    // Compares squares to spare the square root. The test is strict, so a tolerance of 0 matches
    // nothing, not even the same point.
    return (a - b).lengthSquared() < tolerance * tolerance;
}

void appendHit(QList<ShapeHit> &hits, Point2 q, int kind)
{
    ShapeHit hit;
    hit.x = q.x;
    hit.y = q.y;
    hit.kind = kind;
    hits.append(hit);
}
} // namespace

BitmapShape::BitmapShape()
{
    // Without preferences the shape starts as uncached, and adoptImage() then keeps its image as
    // this shape's own.
    uncached = appGlobals.prefs == nullptr;
}

BitmapShape::~BitmapShape()
{
    giveUpImage();
}

DocumentImageCache *BitmapShape::currentCache()
{
    return appGlobals.document ? &appGlobals.document->imageCache : nullptr;
}

// Ends this shape's use of its image, whoever owns it, and leaves the pointer null and the hash
// empty. Every path that puts in another image must come through here first, because adoptImage()
// overwrites the pointer without looking at it.
void BitmapShape::giveUpImage()
{
    if (!image)
        return;
    // The cache that holds the image answers for it (whatever this shape's flags say), also
    // when its document is not the current one; any other image is this shape's own.
    DocumentImageCache *cache = currentCache();
    // The order matters: the current document's cache is asked first, then every other one, and
    // only an image that none of them knows is deleted. Deleting a counted image would leave other
    // shapes with a dangling pointer.
    if (!(cache && cache->release(image)) && !DocumentImageCache::releaseAnywhere(image))
        delete image;
    image = nullptr;
    imageHash.clear();
}

// --- Shape interface. ---

PathShape *BitmapShape::outlinePath()
{
    // Built on first use and again after a size change. The path stays owned by this shape, so
    // callers must not keep it beyond the shape's life.
    if (hasCache(ShapeCache::outlineDirty) || !outline) {
        rebuildOutline();
        cacheFlags &= ~ShapeCache::outlineDirty;
    }
    return outline.get();
}

void BitmapShape::rebuildOutline()
{
    if (!outline) {
        outline = std::make_unique<PathShape>();
        // Transform and cut setting are taken over only when the path is created;
        // notifyDependents() passes later moves on.
        outline->transform = transform;
        outline->cutSetting = cutSetting;
    }
    PathShape &path = *outline;
    path.clearGeometry();
    const float hw = halfWidth;
    const float hh = halfHeight;
    // The corners run round the rectangle, each one a neighbour of the next, so that joining i to
    // (i + 1) % 4 gives four sides and no diagonal. hitTest() also needs this single direction of
    // travel.
    const Point2 corners[4] = {{hw, -hh}, {-hw, -hh}, {-hw, hh}, {hw, hh}};
    for (const Point2 &c : corners)
        path.verts.append(PathVertex::at(c));
    for (int i = 0; i < 4; ++i)
        path.prims.append({PathPrimitive::Line, i, (i + 1) % 4});
    // The general flags are raised first and the two settled ones cleared afterwards; the other
    // way round, raising them could undo the clearing. The bounds are taken from the bitmap
    // instead of being computed from the path.
    path.cacheFlags |= ShapeCache::kGeometryChanged;
    path.cacheFlags &= ~ShapeCache::outlineDirty;
    path.cachedBounds = bounds();
    path.cacheFlags &= ~ShapeCache::boundsDirty;
}

// The copy gets the processed images and previews together with their dirty flags. Qt shares their
// pixels until one side writes, so an up-to-date original gives a copy that draws without
// processing again.
Shape *BitmapShape::clone(CloneObserver *observer)
{
    auto *copy = new BitmapShape;
    copy->copyBaseFrom(*this);
    copy->halfWidth = halfWidth;
    copy->halfHeight = halfHeight;
    copy->width = width;
    copy->height = height;
    copy->filePath = filePath;
    // The crop shape itself is not cloned: the copy refers to the same one as the original.
    copy->cropShape = cropShape;
    copy->contrast = contrast;
    copy->brightness = brightness;
    copy->gamma = gamma;
    copy->enhanceAmount = enhanceAmount;
    copy->enhanceRadius = enhanceRadius;
    copy->enhanceDenoise = enhanceDenoise;
    copy->blurredImage = blurredImage;
    copy->finalImage = finalImage;
    copy->fullPreview = fullPreview;
    copy->quarterPreview = quarterPreview;
    copy->eighthPreview = eighthPreview;
    copy->adjustDirty = adjustDirty;
    copy->maskDirty = maskDirty;
    copy->blurDirty = blurDirty;
    copy->previewDirty = previewDirty;
    copy->encodedData = encodedData;
    copy->hasEncodedData = hasEncodedData;
    if (image) {
        // One more user in the cache that holds the image (the current document's for an
        // image not yet shared); an image no cache counts is copied, so each shape frees only
        // its own.
        DocumentImageCache *cache = DocumentImageCache::holding(image);
        if (!cache && !uncached && !DocumentImageCache::isShared(image))
            cache = currentCache();
        if (cache)
            copy->image = cache->intern(image, copy->imageHash, true);
        else
            copy->image = new QImage(image->copy());
    }
    // Told last, when the copy is complete, so the observer may read any of its fields.
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

void BitmapShape::updateBounds()
{
    // A rectangle has no curve handles reaching outside it, so both kinds of bounds are the same
    // box.
    const Rect2 r = worldTransform().mapCenteredBox(halfWidth, halfHeight);
    cachedBounds = r;
    cachedControlBounds = r;
}

void BitmapShape::addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started,
                                    bool anyOutput, bool anyFrame)
{
    if (!countsForOutput(anyOutput, anyFrame))
        return;
    // With a crop only the crop shape's area counts, not the whole picture. The two true arguments
    // let it count in its own right, since the bitmap has already passed the output check above.
    if (cropShape) {
        cropShape->addToOutputBounds(extra, bounds, started, true, true);
        return;
    }
    uniteCenteredBoxBounds(worldTransform(), extra, halfWidth, halfHeight, bounds, started);
}

// Works in two steps: a point inside the picture hits at once, and a point just outside it can
// still hit an edge within the tolerance. The bounds test in front rejects distant points cheaply.
bool BitmapShape::hitTest(Point2 point, float tolerance, Shape **hit, bool includeHidden)
{
    if (!includeHidden && isHidden())
        return false;
    if (!Rect2::containsPointTolerant(bounds(), point, tolerance))
        return false;
    PathShape *path = outlinePath();
    const Matrix2x3 w = worldTransform();
    // Inside when the point lies on one side of all four edges; a zero product (on an edge)
    // counts for both sides.
    bool allNegative = true;
    bool allPositive = true;
    // The sign of each product tells the side of the edge. For corners at ±1 and no transform,
    // point (0, 0) gives -2 four times and is inside; (3, 0) gives -2, -8, -2 and 4 and is
    // outside. A mirroring transform turns all signs round, which is why all positive counts as
    // well.
    for (int i = 0; i < path->primCount(); ++i) {
        const PathPrimitive &prim = path->prims.at(i);
        const Point2 a = w.map(path->vertexPos(prim.p0));
        const Point2 b = w.map(path->vertexPos(prim.p1));
        const float cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
        if (cross > 0.0f)
            allNegative = false;
        else if (cross < 0.0f)
            allPositive = false;
    }
    if (allNegative || allPositive) {
        if (hit)
            *hit = this;
        return true;
    }
    // The edges were mapped by hand above, but the path's own test goes by its own transform, so
    // it is given the world transform first.
    placeOutline(*path, w);
    return path->hitTest(point, tolerance, hit, false);
}

// Gathers snap points in the order centre, corners, edges; each filter bit removes one group or,
// for locked shapes, everything. Hits are appended, so what the list already holds stays.
void BitmapShape::collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter)
{
    if ((filter & HitFilter::skipLocked) && isLocked())
        return;
    if (!Rect2::containsPointTolerant(bounds(), point, tolerance))
        return;
    const Matrix2x3 w = worldTransform();
    if (!(filter & HitFilter::noCentre)) {
        // The picture is centred on the local origin, so the translation part of the world
        // transform is its centre.
        const Point2 centre(w.dx, w.dy);
        if (closerThan(centre, point, tolerance))
            appendHit(hits, centre, HitKind::BoundsCentre);
    }
    bool cornerHit = false;
    if (!(filter & HitFilter::noVertices)) {
        const Point2 corners[4] = {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight},
                                   {-halfWidth, halfHeight}, {halfWidth, halfHeight}};
        for (const Point2 &c : corners) {
            const Point2 q = w.map(c);
            if (closerThan(q, point, tolerance)) {
                appendHit(hits, q, HitKind::Vertex);
                cornerHit = true;
            }
        }
    }
    // Near a corner the two edges meeting there would match too; the corner is the more exact
    // answer, so the edges are left out.
    if (cornerHit || !outline || (filter & HitFilter::noNearest))
        return;
    const PathShape &path = *outlinePath(); // brought up to date when the size changed
    for (int i = 0; i < path.primCount(); ++i) {
        const PathPrimitive &prim = path.prims.at(i);
        const Point2 a = w.map(path.vertexPos(prim.p0));
        const Point2 b = w.map(path.vertexPos(prim.p1));
        if (a == b)
            continue; // a zero-size image has edges without direction
        float t = 0.0f;
        const float d = projectOntoLine(point, a, b, &t);
        // The distance is to the endless line through the edge, and t is the place along it: 0 at
        // a, 1 at b, 0.25 a quarter of the way. Outside 0 to 1 the nearest point lies beyond a
        // corner and is no hit.
        if (t >= 0.0f && t <= 1.0f && d < tolerance)
            appendHit(hits, Point2::lerp(a, b, t), HitKind::Nearest);
    }
}

// Ids below kFirstKindProperty belong to the base class. The ranges are in the units shown to the
// user, which for contrast, brightness and enhance amount are percent, while the fields hold
// fractions.
bool BitmapShape::propertyInfo(int id, ShapePropertyInfo &info) const
{
    if (id < ShapeProperty::kFirstKindProperty)
        return Shape::propertyInfo(id, info);
    info.id = id;
    info.flag = false;
    switch (id) {
    case GammaProperty:
        info.name = QCoreApplication::translate(kContext, "Gamma", "Gamma curve control");
        info.description = QCoreApplication::translate(
            kContext,
            "Adjusts the mid-tone curve for images. 1.0 is normal.\nlower values brightnen the mid "
            "tones, and higher values will darken them",
            "Gamma curve control description");
        info.type = PropertyType::Float;
        info.setFloatRange(0.0f, kLargestFloat, kGammaStep);
        return true;
    case ContrastProperty:
        info.name = QCoreApplication::translate(kContext, "Contrast");
        info.description = QCoreApplication::translate(
            kContext, "Increases or decreases image contrast", "Contrast control description");
        info.type = PropertyType::Float;
        info.setFloatRange(-kPercentLimit, kPercentLimit, 1.0f);
        return true;
    case BrightnessProperty:
        info.name = QCoreApplication::translate(kContext, "Brightness");
        info.description = QCoreApplication::translate(
            kContext, "Increases or decreases image brightness", "Brightness control description");
        info.type = PropertyType::Float;
        info.setFloatRange(-kPercentLimit, kPercentLimit, 1.0f);
        return true;
    case EnhanceRadiusProperty:
        info.name = QCoreApplication::translate(kContext, "Enhance Radius");
        info.description = QCoreApplication::translate(
            kContext, "Radius of contrast enhancement - 0 is none",
            "Enhancement radius control description");
        info.type = PropertyType::Int;
        info.setIntRange(0, kEnhanceRadiusMax, 1);
        return true;
    case EnhanceAmountProperty:
        info.name = QCoreApplication::translate(kContext, "Enhance Amount");
        info.description = QCoreApplication::translate(
            kContext, "Increases or decreases contrast enhancement", "Enhancement control description");
        info.type = PropertyType::Float;
        info.setFloatRange(0.0f, kEnhanceAmountMax, kEnhanceAmountStep);
        return true;
    case EnhanceDenoiseProperty:
        info.name = QCoreApplication::translate(kContext, "Enhance denoise");
        info.description = QCoreApplication::translate(
            kContext, "Use to reduce noise in smooth areas", "Enhance denoise control description");
        info.type = PropertyType::Int;
        info.setIntRange(0, kDenoiseMax, 1);
        return true;
    default:
        return false;
    }
}

// Fractions leave as percent: a contrast of 0.25 reads as 25, an enhance amount of 15 as 1500. An
// unknown id gives false and leaves the value untouched.
bool BitmapShape::getFloatProperty(int id, float &value) const
{
    switch (id) {
    case GammaProperty: value = gamma; return true;
    case ContrastProperty: value = contrast * kPercent; return true;
    case BrightnessProperty: value = brightness * kPercent; return true;
    case EnhanceAmountProperty: value = enhanceAmount * kPercent; return true;
    default: return id < ShapeProperty::kFirstKindProperty && Shape::getFloatProperty(id, value);
    }
}

bool BitmapShape::getIntProperty(int id, int &value) const
{
    switch (id) {
    case EnhanceRadiusProperty: value = enhanceRadius; return true;
    case EnhanceDenoiseProperty: value = enhanceDenoise; return true;
    default: return id < ShapeProperty::kFirstKindProperty && Shape::getIntProperty(id, value);
    }
}

void BitmapShape::propertyChanged()
{
    markContentChanged();
    cacheFlags |= ShapeCache::boundsDirty;
}

// The reverse of getFloatProperty(): 25 percent contrast is stored as 0.25. No pixels are computed
// here; the flags make the next preview() or adjustedImage() do it, so several changes in a row
// cost one pass.
bool BitmapShape::setFloatProperty(int id, float value)
{
    if (id < ShapeProperty::kFirstKindProperty)
        return Shape::setFloatProperty(id, value);
    switch (id) {
    case GammaProperty: gamma = value; break;
    case ContrastProperty: contrast = value / kPercent; break;
    case BrightnessProperty: brightness = value / kPercent; break;
    case EnhanceAmountProperty: enhanceAmount = value / kPercent; break;
    default: return false;
    }
    adjustDirty = true;
    // The blur is made from the tone-adjusted pixels, so a change of tone makes it stale too.
    blurDirty = true;
    previewDirty = true;
    propertyChanged();
    return true;
}

bool BitmapShape::setIntProperty(int id, int value)
{
    if (id < ShapeProperty::kFirstKindProperty)
        return Shape::setIntProperty(id, value);
    switch (id) {
    case EnhanceRadiusProperty: enhanceRadius = value; break;
    case EnhanceDenoiseProperty: enhanceDenoise = value; break;
    default: return false;
    }
    cachedBrightness = -1.0f;
    adjustDirty = true;
    blurDirty = true;
    previewDirty = true;
    propertyChanged();
    return true;
}

void BitmapShape::notifyDependents()
{
    if (outline)
        placeOutline(*outline, transform);
    // The crop depends on how picture and crop shape lie to each other, so moving the picture
    // changes which pixels remain although no tone value has changed.
    if (cropShape) {
        maskDirty = true;
        previewDirty = true;
    }
    Shape::notifyDependents();
}

// --- Images. ---

QImage BitmapShape::toGreyImage(QImage source, bool mirror, bool keepAlpha)
{
    QImage alpha;
    // The alpha is taken out first, because the 8-bit grey format has no room for it and the
    // source may be consumed by the conversion below.
    if (!keepAlpha && source.hasAlphaChannel()) {
        alpha = source.convertToFormat(QImage::Format_Alpha8);
        if (alpha.isNull())
            return {};
    }
    QImage grey = source.format() == QImage::Format_Grayscale8
                    ? std::move(source)
                    : std::move(source).convertToFormat(QImage::Format_Grayscale8);
    source = QImage(); // a colour source is let go before the grey one is mirrored
    if (grey.isNull())
        return {};
    // Grey and alpha are flipped alike; otherwise the transparency would lie over the wrong
    // pixels.
    if (mirror) {
        grey = mirroredForView(std::move(grey));
        if (!alpha.isNull())
            alpha = mirroredForView(std::move(alpha));
    }
    if (alpha.isNull())
        return grey;
    QImage argb = grey.convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull() || argb.size() != alpha.size())
        return {};
    // Puts the saved alpha in place of the opaque one: a grey of 0x80 with alpha 0x40 goes from
    // 0xFF808080 to 0x40808080.
    for (int y = 0; y < argb.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(argb.scanLine(y));
        const uchar *a = alpha.constScanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            row[x] = (row[x] & RGB_MASK) | (QRgb(a[x]) << 24);
    }
    return argb;
}

// Takes ownership of fresh: it becomes this shape's own, goes into the cache, or is deleted when
// the cache already holds an equal picture. An uncached shape ignores even a cache it is handed.
// The former image must have been given up before.
void BitmapShape::adoptImage(QImage *fresh, bool correctResolution, DocumentImageCache *cache)
{
    if (uncached)
        cache = nullptr;
    else if (!cache)
        cache = currentCache();
    imageHash.clear();
    if (!cache) {
        image = fresh;
        return;
    }
    QImage *held = cache->intern(fresh, imageHash, false);
    if (held != fresh) {
        const int newX = effectiveDpm(fresh->dotsPerMeterX());
        const int newY = effectiveDpm(fresh->dotsPerMeterY());
        // Example: 100 pixels at 5000 dots per metre are 20 mm wide. If the held copy says 10000,
        // the same pixels measure 10 mm, and the factor 10000 / 5000 = 2 brings them back to 20
        // mm.
        if (correctResolution && (held->dotsPerMeterX() != newX || held->dotsPerMeterY() != newY)) {
            // The held copy keeps its own resolution; scaling keeps the new image's physical size.
            transform.scaleBy(float(held->dotsPerMeterX()) / float(newX),
                              float(held->dotsPerMeterY()) / float(newY));
        }
        delete fresh;
    }
    image = held;
}

// Prepares the new image completely before the old one is touched, so a false result leaves the
// shape as it was. Only when neither colour nor alpha is to be kept is the picture turned grey.
bool BitmapShape::setImage(const QImage &newImage, bool mirror, bool keepColour, bool keepAlpha,
                           DocumentImageCache *cache)
{
    if (newImage.width() == 0 && newImage.height() == 0)
        return false;
    QImage prepared;
    if (keepColour || keepAlpha) {
        prepared = mirror ? mirroredForView(newImage) : newImage.copy();
    } else {
        prepared = toGreyImage(newImage, mirror, keepAlpha);
    }
    if (prepared.isNull()) {
        qWarning() << "Bitmap: no memory to convert a" << newImage.width() << "x"
                   << newImage.height() << "image";
        return false;
    }
    takePrepared(std::move(prepared), cache, keepAlpha);
    return true;
}

bool BitmapShape::setImage(QImage &&newImage, bool mirror, bool keepColour, bool keepAlpha,
                           DocumentImageCache *cache)
{
    if (newImage.width() == 0 && newImage.height() == 0)
        return false;
    // Noted before the move, because the warning below needs the size and newImage may be empty by
    // then.
    const QSize size = newImage.size();
    QImage prepared;
    if (keepColour || keepAlpha)
        prepared = mirror ? mirroredForView(std::move(newImage)) : std::move(newImage);
    else
        prepared = toGreyImage(std::move(newImage), mirror, keepAlpha);
    if (prepared.isNull()) {
        qWarning() << "Bitmap: no memory to convert a" << size.width() << "x" << size.height() << "image";
        return false;
    }
    takePrepared(std::move(prepared), cache, keepAlpha);
    return true;
}

void BitmapShape::takePrepared(QImage &&prepared, DocumentImageCache *cache, bool keepAlpha)
{
    // The three steps depend on each other: the old image goes before its pointer is overwritten,
    // and the size and previews are read from the image just adopted.
    giveUpImage();
    adoptImage(new QImage(std::move(prepared)), true, cache);
    setSizeFromImage(keepAlpha);
}

// Swaps the picture in an existing shape. The transform either takes the given scale, is fitted to
// the old bounds, or, when applyFit is false, stays as it is.
bool BitmapShape::replaceImage(const QImage &newImage, Point2 scale, bool fitOldBounds, bool mirror,
                               bool applyFit, bool useScale)
{
    if (newImage.width() == 0 && newImage.height() == 0)
        return false;
    QImage prepared = toGreyImage(newImage, mirror, false);
    if (prepared.isNull()) {
        qWarning() << "Bitmap: no memory to convert a" << newImage.width() << "x"
                   << newImage.height() << "image";
        return false;
    }
    // The divisions by dots per metre below need a usable resolution.
    fixUnsetResolution(prepared);
    giveUpImage();
    // No resolution correction here: it would scale the transform, and the bounds read next have
    // to be those of the old picture. They still are, since the half sizes change only further
    // down.
    adoptImage(new QImage(std::move(prepared)), false, nullptr);
    const Rect2 oldBounds = bounds();

    const float newWidth = float(image->width()) / float(image->dotsPerMeterX()) * kMmPerMetre;
    const float newHeight = float(image->height()) / float(image->dotsPerMeterY()) * kMmPerMetre;
    Matrix2x3 m = transform;
    if (!fitOldBounds || useScale) {
        m.m11 = scale.x;
        m.m22 = scale.y;
        setTransform(m);
    } else {
        // The smaller ratio keeps the proportions and stays within both sides: old bounds of 100 x
        // 50 mm and a new picture of 200 x 200 mm give min(0.5, 0.25) = 0.25.
        const float fit = std::min(oldBounds.width / newWidth, oldBounds.height / newHeight);
        if (applyFit) {
            m.m11 = fit;
            m.m22 = fit;
            setTransform(m);
        }
    }
    width = newWidth;
    height = newHeight;
    halfWidth = width * 0.5f;
    halfHeight = height * 0.5f;
    rebuildPreviews();
    adjustDirty = true;
    blurDirty = true;
    markChanged();
    markContentChanged();
    // The stored file bytes belong to the previous picture and must not outlive it.
    hasEncodedData = false;
    encodedData.clear();
    return true;
}

// Tries Qt's readers first and the 1-bit BMP decoder only for data they refuse that starts with
// "BM". The output image is written only on success.
bool BitmapShape::decodeImageData(const QByteArray &data, QImage &decoded)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Images of any size are accepted; one too large for memory simply fails to decode.
    reader.setAllocationLimit(0);
    QImage result = reader.read();
    if (result.isNull()) {
        if (data.size() < kMinBytesForBmp || !data.startsWith("BM"))
            return false;
        const int code = decodeMonoBmp(data, result);
        if (code != MonoBmp::Ok) {
            qWarning() << "Bitmap: 1-bit BMP not decoded, code" << code;
            return false;
        }
        if (result.isNull())
            return false;
    }
    double x = 0.0;
    double y = 0.0;
    exifResolution(data, x, y);
    // A resolution found in the Exif data, in dots per inch, replaces the one the reader set; when
    // both values are 0 the reader's stays.
    if (x != 0.0 || y != 0.0) {
        result.setDotsPerMeterX(dpiToDpm(x));
        result.setDotsPerMeterY(dpiToDpm(y));
    }
    decoded = result;
    return true;
}

// Remembers the path even when loading fails. The picture is stored grey and flipped for the view,
// in the cache of the given document or else of the current one.
bool BitmapShape::loadFromFile(const QString &path, LaserDocument *document, QString *refusal,
                               PictureDecoder *decoder)
{
    filePath = path;
    QString openPath = path;
    LaserDocument *doc = document ? document : appGlobals.document;
    // Helps a project that was moved with its pictures: a missing /old/art/logo.png is looked for
    // as logo.png in the project folder, and filePath then names that place.
    if (!QFileInfo::exists(path) && doc) {
        const QString folder = doc->projectFolder();
        if (!folder.isEmpty()) {
            // Only the name is taken from the stored path, so the search stays in that folder.
            openPath = QDir(folder).filePath(QFileInfo(path).fileName());
            filePath = openPath;
        }
    }
    QByteArray data;
    const FileReadResult read = readRegularFile(openPath, kMaxPictureFileBytes, data);
    // Only a name that is not there is "not found"; a file the system will not let us read
    // is there, and the refusal below gives the system's reason.
    if (read.refusal == FileReadRefusal::Missing) {
        const QString title = QCoreApplication::translate(kContext, "Image not found");
        const QString text = QCoreApplication::translate(kContext, "The image file '") + path
                           + QCoreApplication::translate(kContext, "' could not be found");
        qWarning().noquote() << "Bitmap:" << text << "-" << read.reason;
        MessageBoxes::installed().showCriticalMessage(title, text);
        return false;
    }
    if (!read.ok()) {
        const QString text =
            QCoreApplication::translate(kContext, "The image file '%1' was not read: %2").arg(openPath, read.reason);
        qWarning().noquote() << "Bitmap:" << text;
        // The reason goes to one receiver: the caller's string if given, else the warnings of the
        // document passed in, else a message box. A caller loading many pictures can so avoid a
        // box for each.
        if (refusal)
            *refusal = read.reason;
        else if (document)
            document->loadWarnings.append(text);
        else
            MessageBoxes::installed().showCriticalMessage(QCoreApplication::translate(kContext, "Image not found"),
                                                          text);
        return false;
    }
    PictureDecoder here;
    QImage decoded;
    if (!(decoder ? decoder : &here)->decode(data, decoded))
        return false;
    data = QByteArray(); // the file's bytes are not needed beside the pixels
    DocumentImageCache *cache = doc ? &doc->imageCache : nullptr;
    return setImage(std::move(decoded), true, false, false, cache);
}

bool BitmapShape::loadFromData(const QByteArray &data, bool mirror, DocumentImageCache *cache,
                               PictureDecoder *decoder)
{
    PictureDecoder here;
    QImage decoded;
    if (!(decoder ? decoder : &here)->decode(data, decoded))
        return false;
    if (!setImage(std::move(decoded), mirror, false, false, cache))
        return false;
    // The encoded bytes are kept only when the pixels were not flipped; otherwise they would show
    // the picture in another orientation than the image held here.
    if (!mirror) {
        encodedData = data;
        hasEncodedData = true;
    }
    return true;
}

bool BitmapShape::replaceImageFromFile(const QString &path, bool fitOldBounds, int applyFit)
{
    QByteArray data;
    if (!readRegularFile(path, kMaxPictureFileBytes, data).ok())
        return false;
    const QImage decoded = QImage::fromData(data);
    if (decoded.isNull())
        return false;
    // The replacement goes through the undo stack instead of a direct call of replaceImage(), so
    // the user can take it back. A file that cannot be read or decoded adds no undo step.
    appGlobals.undoStack.push(new UndoReplaceBitmap(this, decoded, path, QStringLiteral("Image"),
                                                    fitOldBounds, applyFit != 0));
    hasEncodedData = false;
    encodedData.clear();
    return true;
}

// A half width other than 0 means the size is already set, and the new pixels are fitted into it.
// Otherwise the size comes from pixels and resolution: 3000 pixels at 10000 dots per metre are 300
// mm, so the half width is 150.
void BitmapShape::setSizeFromImage(bool keepPreview)
{
    if (halfWidth != 0.0f) {
        width = halfWidth * 2.0f;
        height = halfHeight * 2.0f;
    } else {
        if (image) {
            fixUnsetResolution(*image);
            width = float(image->width()) / float(image->dotsPerMeterX()) * kMmPerMetre;
            height = float(image->height()) / float(image->dotsPerMeterY()) * kMmPerMetre;
        }
        halfWidth = width * 0.5f;
        halfHeight = height * 0.5f;
        // A new image is centred on the work area; a resized one stays where it is.
        translate(appGlobals.workspace.workAreaSize * 0.5f);
    }
    // One pixmap then serves all three preview sizes, and nothing is scaled down.
    if (keepPreview) {
        rebuildFullPreview();
        quarterPreview = fullPreview;
        eighthPreview = fullPreview;
    } else {
        rebuildPreviews();
    }
    markChanged();
    markContentChanged();
    adjustDirty = true;
    blurDirty = true;
}

bool BitmapShape::useCachedImage(const QString &hash, DocumentImageCache *cache)
{
    if (!cache)
        cache = currentCache();
    // The wanted image is acquired before the old one is given up: if both are the same and this
    // shape is its last user, releasing first could drop it from the cache. When the hash is not
    // found the shape ends up without an image.
    QImage *held = cache ? cache->acquire(hash) : nullptr;
    giveUpImage();
    if (!held)
        return false;
    image = held;
    imageHash = hash;
    setSizeFromImage(false);
    return true;
}

// Moves a privately owned image into the current document's cache. An image that has a hash or is
// already shared is left alone, as it would be counted twice.
void BitmapShape::ensureCached()
{
    DocumentImageCache *cache = currentCache();
    if (!cache || !imageHash.isEmpty() || !image || DocumentImageCache::isShared(image))
        return;
    QImage *held = cache->intern(image, imageHash, false);
    // The cache gave back an equal picture it already had, so this shape's own copy is no longer
    // needed.
    if (held != image)
        delete image;
    image = held;
}

// Without force, a program running without preferences stays uncached whatever the flag says. This
// affects only images adopted later; the present one stays where it is.
void BitmapShape::setUncached(bool flag, bool force)
{
    uncached = flag || (!force && appGlobals.prefs == nullptr);
}

// Only lets go of the crop shape and does not delete it. The image without the crop is made at the
// next request, not here.
void BitmapShape::clearMask()
{
    setState(ShapeState::hasPartner, false);
    cropShape = nullptr;
    adjustDirty = true;
    maskDirty = true;
    previewDirty = true;
    blurDirty = true;
}

// Marks with 0 the pixels that belong to the content and with 255 those outside it. A pixel
// belongs when it lies between the first and last dark pixel of both its row and its column, so
// light holes inside a drawing count as content.
QImage BitmapShape::contentMask(int threshold, bool invert) const
{
    if (!image)
        return {};
    const QImage &src = *image;
    const int w = src.width();
    const int h = src.height();
    QImage mask(w, h, QImage::Format_Grayscale8);
    if (mask.isNull())
        return {};
    mask.fill(0);
    const bool grey = src.format() == QImage::Format_Grayscale8;
    const int step = grey ? 1 : 4;
    // Other depths are not examined: the mask stays all 0, which means the whole picture is
    // content.
    if (!grey && src.depth() != 32)
        return mask;
    auto dark = [&](int x, int y) {
        // A 32-bit pixel is judged by its first byte, on a little-endian machine the blue channel,
        // which equals the grey level in images from toGreyImage(). The limit is exclusive: with
        // threshold 128, 127 is dark and 128 is not.
        const int v = src.constScanLine(y)[x * step];
        return (invert ? 255 - v : v) < threshold;
    };
    // First and last dark pixel of every row and column; first > last means none.
    QList<int> rowFirst(h, w), rowLast(h, -1), colFirst(w, h), colLast(w, -1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!dark(x, y))
                continue;
            rowFirst[y] = std::min(rowFirst[y], x);
            rowLast[y] = std::max(rowLast[y], x);
            colFirst[x] = std::min(colFirst[x], y);
            colLast[x] = std::max(colLast[x], y);
        }
    }
    for (int y = 0; y < h; ++y) {
        uchar *out = mask.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // With dark pixels at 2 and 7 in a row, columns 2 to 7 pass this half of the test. An
            // empty row starts at w, which no x reaches, so all of it turns 255.
            const bool inRow = x >= rowFirst[y] && x <= rowLast[y];
            const bool inCol = y >= colFirst[x] && y <= colLast[x];
            if (!inRow || !inCol)
                out[x] = 255;
        }
    }
    return mask;
}

// --- Processing and previews. ---

QImage BitmapShape::adjustedImage()
{
    if ((adjustDirty || maskDirty) && image) {
        // Replaced below in any case; letting go now leaves the working image unshared, so
        // the stages can rewrite its storage instead of allocating another.
        finalImage = QImage();
        const QImage::Format f = image->format();
        const bool processable = f == QImage::Format_Grayscale8 || f == QImage::Format_ARGB32;
        // Neutral settings, and formats the tone stage does not handle, skip the tone table and
        // use the source pixels directly.
        if (!processable || (brightness == 0.0f && contrast == 0.0f && gamma == 1.0f)) {
            // Shared: a stage that writes to it (the enhancement) detaches it first.
            workingImage = *image;
            cachedBrightness = brightness;
            cachedContrast = contrast;
            cachedGamma = gamma;
            // The working image has just been replaced by unenhanced pixels. An amount below the
            // offered range makes applyEnhancement() see a difference and run again.
            cachedAmount = -1.0f;
        } else {
            applyAdjustments();
        }
        applyEnhancement();
        adjustDirty = false;
        if (cropShape) {
            // The crop is rendered from a copy, and workingImage stays uncropped, so a later move
            // of the crop shape can start from it without repeating the other stages.
            ShapeFillPainter painter(workingImage.copy());
            painter.shape = cropShape;
            painter.bitmap = this;
            painter.resolution = kCropResolution;
            finalImage = ShapeBitmapRenderer::renderInto(painter, false);
        } else {
            finalImage = workingImage;
        }
        maskDirty = false;
    }
    // Implicitly shared: the caller's first write makes its own copy.
    return finalImage;
}

void BitmapShape::applyAdjustments()
{
    // The enhancement values belong in this test because that stage writes into workingImage
    // itself: a new amount has to start from fresh tone-adjusted pixels, or it would be added to
    // the old enhancement. If only the crop changed, everything matches and the image is reused.
    if (brightness == cachedBrightness && contrast == cachedContrast && gamma == cachedGamma
        && enhanceAmount == cachedAmount && enhanceRadius == cachedRadius
        && enhanceDenoise == cachedDenoise)
        return;
    const ImageProcessing::ToneTable table =
        ImageProcessing::buildToneTable(brightness, contrast, gamma);
    cachedBrightness = brightness;
    cachedContrast = contrast;
    cachedGamma = gamma;
    cachedAmount = -1.0f;
    ImageProcessing::applyToneTable(*image, table, workingImage);
}

void BitmapShape::applyEnhancement()
{
    if (enhanceRadius == cachedRadius && enhanceAmount == cachedAmount
        && enhanceDenoise == cachedDenoise)
        return;
    // The blur must be taken before enhance() changes the pixels it is made from. It is kept apart
    // so that a new denoise or amount value alone need not compare against enhanced pixels. With
    // radius 0 nothing is blurred, and setting a radius raises the flag again.
    if (blurDirty) {
        if (enhanceRadius > 0)
            ImageProcessing::blurGrey(workingImage, enhanceRadius, blurredImage);
        blurDirty = false;
    }
    if (enhanceRadius > 0)
        ImageProcessing::enhance(workingImage, blurredImage, enhanceAmount, enhanceDenoise);
    cachedRadius = enhanceRadius;
    cachedAmount = enhanceAmount;
    cachedDenoise = enhanceDenoise;
}

// Runs the whole chain whatever the flags say: the remembered values are replaced first, since
// with a new source image equal settings would otherwise pass for finished work.
void BitmapShape::rebuildPreviews()
{
    cachedBrightness = kForceRebuild;
    cachedContrast = kForceRebuild;
    cachedGamma = kForceRebuild;
    cachedRadius = -1;
    adjustDirty = true;
    maskDirty = true;
    blurDirty = true;
    adjustedImage();
    buildPreviewPixmaps(false);
}

// Unlike rebuildPreviews() this forces nothing: only stages already marked dirty run, and the two
// smaller pixmaps are left to the caller.
void BitmapShape::rebuildFullPreview()
{
    adjustedImage();
    buildPreviewPixmaps(true);
}

void BitmapShape::buildPreviewPixmaps(bool fullOnly)
{
    previewDirty = false;
    // A large grey picture's previews are drawn from its own 8-bit pixels: a 32-bit pixmap of
    // it would be four times the picture.
    if (isLargePicture(finalImage.size()) && finalImage.format() == QImage::Format_Grayscale8) {
        QPixmap quarter;
        QPixmap eighth;
        // If the direct scaling fails, the ordinary way through a 32-bit pixmap below is taken.
        // The smaller results go through local pixmaps so that fullOnly leaves the existing ones
        // untouched.
        if (ImageProcessing::scaleGreyPreviews(finalImage, fullPreview, quarter, eighth)) {
            if (!fullOnly) {
                quarterPreview = quarter;
                eighthPreview = eighth;
            }
            return;
        }
    }
    fullPreview = QPixmap::fromImage(finalImage);
    if (!fullOnly)
        ImageProcessing::scalePreviews(finalImage, fullPreview, quarterPreview, eighthPreview);
}

// Acts on a changed crop only; changes of tone or enhancement alone wait for preview().
void BitmapShape::refreshPreviews()
{
    if (maskDirty)
        rebuildPreviews();
}

// Brings stale previews up to date, then picks by scale: 0.1 takes the eighth, 0.2 the quarter.
// The limits are exclusive, so exactly 0.125 gives the quarter and exactly 0.25 the full one.
QPixmap BitmapShape::preview(float scale)
{
    if (previewDirty)
        rebuildPreviews();
    if (scale < 0.125f)
        return eighthPreview;
    if (scale < 0.25f)
        return quarterPreview;
    return fullPreview;
}
