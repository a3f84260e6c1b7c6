#pragma once
// The image modes of an image layer (CutSetting::ditherMode) and the conversions that are
// neither error diffusion nor halftone: threshold, ordered dither and sketch. Every conversion
// returns the one-bit form of BitonalImage.h. Inputs are Grayscale8 or ARGB32 images whose
// value is the first byte of each pixel. Pure functions; any thread may call them.

#include <QImage>

#include <cstdint>

struct DitherTables;

// The level ditherImage hands the sketch conversion.
inline constexpr int kSketchDitherParam = 64;
// Sub-pixels per pixel of the Hacktone mode.
inline constexpr int kHacktoneSubPixels = 8;

// The conversion for mode (DitherMode): a bitonal image, the input itself for Grayscale and
// Dot Mode, and a null image for Halftone (halftoneImage does that one) and for any number
// outside the catalogue. param is the threshold level 0..255 of Threshold, 3D Slice and the
// error-diffusion modes and the comparison level of Ordered and Newsprint; Sketch and
// Hacktone ignore it.
QImage ditherImage(const DitherTables &tables, const QImage &input, int mode, int param);

// White where low <= value <= high; a 32-bit pixel with alpha below 128 is white too.
QImage thresholdImage(const QImage &input, int low, int high);

// White where matrix[(x mod 8) * 8 + (y mod 8)] + the tone of the pixel is at least param * 8:
// the column picks the matrix row, the image row the matrix column.
QImage orderedDither(const DitherTables &tables, const QImage &input, const int16_t matrix[64], int param);

// White wherever the grey image is not darker than the Gaussian-weighted mean of its
// neighbourhood minus param / 4, so only dark lines and edges burn.
QImage sketchImage(const QImage &input, int param);

// The neighbourhood sketchImage uses for a w x h image: min(w, h) / 32 made odd, at least 3.
int sketchBlockSize(int w, int h);
