#pragma once
// Draws a list of shapes into a small square image: outlines in their layer colours on white,
// scaled to fit and centred as the design view shows them (mirror preferences applied),
// bitmaps optionally as pictures. Makes the project thumbnail, the G-code header thumbnail
// and the DSP job previews (then scaled and made monochrome, or indexed by the palette
// functions below). Does not own the shapes; one renderer per picture, any one thread.

#include "core/geometry/Rect2.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <QTransform>

#include <cstdint>

class Shape;

class ThumbnailRenderer
{
public:
    // Share of the image the drawing may fill after setSize.
    static constexpr float kFitFactor = 0.99f;
    // How far (image pixels) a flattened curve may stray from the true one.
    static constexpr float kCurveTolerance = 0.5f;
    // Level of the Stucki dither of toMonochrome.
    static constexpr int kMonochromeLevel = 128;

    ThumbnailRenderer() = default;

    // Stores the list and unites the shapes' bounds; an empty list keeps the bounds.
    void setShapes(const QList<Shape *> &list);
    // Stores the size and makes a new premultiplied ARGB32 image of it.
    void setSize(int32_t w, int32_t h);
    // White, then every shape of the list in order; bitmaps as pictures when drawPictures.
    void render(bool antialias, bool drawPictures);
    // A smoothly scaled copy of exactly that size (aspect ratio not kept).
    void scaleTo(int32_t w, int32_t h);
    // The grey version of the image dithered to one bit per pixel (Stucki at level 128).
    void toMonochrome();

    QList<Shape *> shapes; // not owned
    int32_t width = 0;
    int32_t height = 0;
    QImage image;
    Rect2 bounds;
    Point2 center;
    float fitFactor = kFitFactor;
    bool drawImages = false;
    QTransform transform;

private:
    void drawShape(QPainter &painter, Shape *s);
    void drawOutline(QPainter &painter, Shape *s);
    void drawPicture(QPainter &painter, Shape *s);
};

// The key a pixel's colour is compared and stored by: the low four bits of red, green and
// blue cleared, alpha opaque. A white background becomes kThumbnailBackgroundKey.
inline constexpr QRgb kThumbnailKeyMask = 0x00F0F0F0u;
inline constexpr QRgb kThumbnailOpaque = 0xFF000000u;
inline constexpr QRgb kThumbnailBackgroundKey = 0xFFF0F0F0u;
// reservedIndex value for no reserved background index.
inline constexpr int32_t kNoReservedIndex = -1;

constexpr QRgb thumbnailColourKey(QRgb pixel)
{
    return (pixel & kThumbnailKeyMask) | kThumbnailOpaque;
}

// Replaces the renderer's image by an 8-bit indexed one whose palette holds the picture's own
// colour keys in scan order. With a reserved index the background key maps to it and the
// palette is padded with that key up to and including that entry. Returns the number of keys
// found (neither the reserved key nor the padding counted).
int32_t quantizeThumbnail(ThumbnailRenderer &renderer, int32_t reservedIndex);
// Replaces the renderer's image by an 8-bit indexed one over the given palette; a key no
// entry matches gets index 0, the background key the reserved index when one is given.
void mapThumbnailToPalette(ThumbnailRenderer &renderer, QList<QRgb> palette, int32_t reservedIndex);
