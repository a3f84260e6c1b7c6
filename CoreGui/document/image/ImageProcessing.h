#pragma once
// The pixel stages a bitmap is drawn and engraved through: the tone table built from
// brightness, contrast and gamma, the unsharp-mask style enhancement and the preview scaling.
// Plain functions on images; BitmapShape keeps the results and decides when to rerun them.

// The image commands reach ShapeBitmapRenderer::renderInto through this header.
#include "document/image/ShapeBitmapRenderer.h"

#include <QImage>
#include <QPixmap>

#include <array>
#include <cstdint>

class ShapeFillPainter;

namespace ImageProcessing {

using ToneTable = std::array<uint8_t, 256>;

// Levels of the 12-bit perceptual scale the table works in.
inline constexpr int kPerceptualMax = 4095;
inline constexpr int kPerceptualMid = 2048;

// The 256-entry table for brightness and contrast in -1..1 (values outside are accepted) and
// gamma (1 is neutral).
ToneTable buildToneTable(float brightness, float contrast, float gamma);

// A copy of source with every grey byte (Grayscale8) or every pixel's first three bytes from
// its first byte (ARGB32 and RGB32, alpha kept) looked up in the table; other formats are
// copied unchanged. A null image when the copy cannot be made.
QImage applyToneTable(const QImage &source, const ToneTable &table);
// The same into working, whose pixel storage is reused when nothing else shares it and it
// has the source's size, format and text keys.
void applyToneTable(const QImage &source, const ToneTable &table, QImage &working);

// The image as Grayscale8 (itself when it already is).
QImage greyCopy(const QImage &image);

// The Gaussian blur of the grey form of image with a (2r - 1) square kernel, sigma derived from
// the kernel and reflected borders. A null image for radius <= 0 or a null input.
QImage blurGrey(const QImage &image, int radius);
// The same into blurred, whose storage is reused when nothing else shares it and it is a
// plain grey image of the right size.
void blurGrey(const QImage &image, int radius, QImage &blurred);

// Pushes each pixel away from the blurred image: s + (s - b) * amount, rounded and clamped.
// Grayscale8 changes every pixel when denoise <= 0, else only those with |s - b| > denoise;
// ARGB32 and RGB32 images change the first three bytes of pixels with |s - b| > denoise.
// Other formats and mismatched sizes are left alone.
void enhance(QImage &working, const QImage &blurred, float amount, int denoise);

// The second and third previews from the final image: a quarter-size image scaled through a
// half-size one and an eighth-size image scaled directly, both smooth. Null results fall back
// to the full preview and then to the quarter one.
void scalePreviews(const QImage &finalImage, const QPixmap &full, QPixmap &quarter, QPixmap &eighth);
// The three previews of a Grayscale8 final image without a 32-bit copy of it: the full one
// keeps the grey pixels as they are, the quarter and eighth sizes are area averages. False,
// with nothing changed, for another format.
bool scaleGreyPreviews(const QImage &finalImage, QPixmap &full, QPixmap &quarter, QPixmap &eighth);

} // namespace ImageProcessing

