#pragma once
// An image placed on the design (kind 7): a raster of the image's physical size centred on the
// local origin, with the adjustments the image engraving uses (gamma, contrast, brightness,
// enhancement), an optional crop shape and preview pixmaps. The image is shared between
// identical bitmaps through the document's image cache; the outline path is owned.

#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <memory>

class DocumentImageCache;
class LaserDocument;
class PictureDecoder;

class BitmapShape : public Shape
{
public:
    BitmapShape();
    ~BitmapShape() override;

    // Property ids after the base ones.
    enum : int {
        GammaProperty = 3,
        ContrastProperty = 4,
        BrightnessProperty = 5,
        EnhanceRadiusProperty = 6,
        EnhanceAmountProperty = 7,
        EnhanceDenoiseProperty = 8,
    };

    // --- Shape interface. ---
    int kind() const override { return ShapeKind::Bitmap; }
    PathShape *outlinePath() override;
    bool isClosed() override { return true; }
    Shape *clone(CloneObserver *observer) override;
    void updateBounds() override;
    void addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                           bool anyFrame) override;
    bool hitTest(Point2 point, float tolerance, Shape **hit, bool includeHidden) override;
    void collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter) override;
    int propertyCount() const override { return 9; }
    bool propertyInfo(int id, ShapePropertyInfo &info) const override;
    bool getFloatProperty(int id, float &value) const override;
    bool getIntProperty(int id, int &value) const override;
    bool setFloatProperty(int id, float value) override;
    bool setIntProperty(int id, int value) override;
    bool supportsTabs() const override { return false; }
    bool isFillable() override { return false; }
    void notifyDependents() override;
    Shape *partner() const override { return cropShape; }
    void setPartner(Shape *partner) override { cropShape = partner; }

    // --- Images. ---
    // Makes image (grey unless keepColour or keepAlpha; alpha kept as the alpha of a 32-bit
    // grey image) the shape's image, sized from its resolution. False for a 0 x 0 image.
    // cache is the image cache of the shape's document, where an identical image is shared;
    // null: the current document's. A shape of a document being read outside the current
    // one must name its own document's cache.
    bool setImage(const QImage &newImage, bool mirror, bool keepColour, bool keepAlpha,
                  DocumentImageCache *cache = nullptr);
    // The same for an image that owns its pixels and is given up: it is converted and mirrored
    // in its own storage where it can be, so a large picture is not held twice.
    bool setImage(QImage &&newImage, bool mirror, bool keepColour, bool keepAlpha,
                  DocumentImageCache *cache = nullptr);
    // The undo commands' replacement: the new image takes the old one's place, scaled by
    // `scale` or fitted into the old bounds.
    bool replaceImage(const QImage &newImage, Point2 scale, bool fitOldBounds, bool mirror,
                      bool applyFit, bool useScale);
    // Reads and decodes the file; a moved file is looked for in the document's folder, and
    // the image is shared through that document's cache. document null: the current one. A
    // file that is not there is reported through the installed message boxes. A name that is
    // no regular file, a file the system will not let be read, or a file over
    // kMaxPictureFileBytes, is not read: the reason goes to
    // *refusal when given, else to the reading document's load warnings when one is given,
    // else to a message box. decoder decodes the bytes (null: on this thread).
    bool loadFromFile(const QString &path, LaserDocument *document = nullptr, QString *refusal = nullptr,
                      PictureDecoder *decoder = nullptr);
    // Decodes the bytes; unmirrored loads keep them as the image's encoded data. cache as
    // for setImage; decoder as for loadFromFile.
    bool loadFromData(const QByteArray &data, bool mirror, DocumentImageCache *cache = nullptr,
                      PictureDecoder *decoder = nullptr);
    // Replaces the image from a file as one undo step, "Replace Image" when fitOldBounds is
    // set, else "Refresh Image". False, with nothing recorded, when the file does not decode.
    bool replaceImageFromFile(const QString &path, bool fitOldBounds, int applyFit);
    void setSizeFromImage(bool keepPreview);
    // Takes the image that cache (null: the current document's) holds under hash, as one
    // more user of it.
    bool useCachedImage(const QString &hash, DocumentImageCache *cache = nullptr);
    void ensureCached();
    void setUncached(bool flag, bool force);
    void clearMask();
    // Grayscale8 of the image's size: 255 outside the span of pixels darker than threshold
    // in the pixel's row or column, 0 inside both.
    QImage contentMask(int threshold, bool invert) const;

    // --- Processing and previews. ---
    // The source through the tone table, the enhancement and the crop, brought up to date.
    QImage adjustedImage();
    void rebuildPreviews();
    void rebuildFullPreview();
    void refreshPreviews();
    // Eighth size below a scale of 1/8, quarter size below 1/4, else full size.
    QPixmap preview(float scale);

    // Decodes with the toolkit's reader (our 1-bit BMP decoder as a fallback) and applies the
    // EXIF resolution. False when nothing decodes.
    static bool decodeImageData(const QByteArray &data, QImage &decoded);
    // Pictures of more pixels than this are large: they are decoded while a progress dialog
    // shows, and their previews are made without 32-bit copies of them.
    static constexpr qint64 kLargePicturePixels = 50'000'000;
    static bool isLargePicture(QSize size) { return qint64(size.width()) * size.height() > kLargePicturePixels; }
    // Resolutions below this many dots per metre mean none was set.
    static constexpr int kMinDotsPerMetre = 50;
    // What an image without resolution is taken to have: 72 dots per inch.
    static constexpr int kDefaultDotsPerMetre = 2834;

    // The current document's image cache, null without a current document.
    static DocumentImageCache *currentCache();

    // --- The record. ---
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    QString filePath;
    Shape *cropShape = nullptr; // not owned; hasPartner is set while linked
    float contrast = 0.0f;      // -1..1
    float brightness = 0.0f;    // -1..1
    float gamma = 1.0f;
    float enhanceAmount = 0.0f; // 0..15
    int32_t enhanceRadius = 0;  // pixels, 0: no enhancement
    int32_t enhanceDenoise = 0; // 0..255
    bool previewDirty = true;
    std::unique_ptr<PathShape> outline; // local coordinates
    QImage *image = nullptr; // owned alone when not in the cache, else shared through it
    QString imageHash;       // empty while not in the cache

    QImage blurredImage;
    QImage workingImage;
    QImage finalImage;
    QPixmap fullPreview;
    QPixmap quarterPreview;
    QPixmap eighthPreview;
    bool adjustDirty = true;
    bool maskDirty = false;
    bool blurDirty = true;
    // The values the processing caches were built with. An amount of -1 forces the
    // enhancement, 1e26 forces everything, a radius or brightness of -1 a rebuild.
    float cachedBrightness = 0.0f;
    float cachedContrast = 0.0f;
    float cachedGamma = 1.0f;
    float cachedAmount = 0.0f;
    int32_t cachedRadius = 0;
    int32_t cachedDenoise = 0;
    bool uncached = false;
    QByteArray encodedData;
    bool hasEncodedData = false;

private:
    void rebuildOutline();
    // Releases the image to the cache that holds it, or deletes it.
    void giveUpImage();
    // Grey (Grayscale8, or ARGB32 with alpha's values as its alpha), mirrored for the view
    // when asked. Null when a conversion fails.
    static QImage toGreyImage(QImage source, bool mirror, bool keepAlpha);
    void takePrepared(QImage &&prepared, DocumentImageCache *cache, bool keepAlpha);
    // The previews from finalImage; a large grey picture's without a 32-bit copy of it.
    void buildPreviewPixmaps(bool fullOnly);
    // Keeps the image unless an identical one is held in cache (null: the current
    // document's; none while the shape is uncached): then that one is used and the given one
    // deleted. Scales the transform when the held one's resolution differs and
    // correctResolution is set.
    void adoptImage(QImage *fresh, bool correctResolution, DocumentImageCache *cache);
    void applyAdjustments();
    void applyEnhancement();
    void propertyChanged();
};
