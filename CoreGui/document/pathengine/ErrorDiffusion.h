#pragma once
// The error-diffusion image modes (Atkinson, Floyd-Steinberg, Stucki, Jarvis) and Hacktone,
// which writes every pixel as a run of sub-pixels for CO2 tubes. 16-bit integer arithmetic,
// every row walked left to right, the first error rows seeded with a fixed noise sequence so
// that an image always gives the same bits. Pure functions; any thread may call them.

#include <QImage>

#include <cstdint>

struct DitherTables;

// Sub-pixels per pixel hacktoneImage accepts.
inline constexpr int kHacktoneMinSubPixels = 2;
inline constexpr int kHacktoneMaxSubPixels = 16;

// Bitonal images of the input's size; param 0..255 is the threshold level, taken onto the
// tone scale as (param >> 5) | (param << 3).
QImage atkinsonDither(const DitherTables &tables, const QImage &input, int param);
QImage floydSteinbergDither(const DitherTables &tables, const QImage &input, int param);
QImage stuckiDither(const DitherTables &tables, const QImage &input, int param);
QImage jarvisDither(const DitherTables &tables, const QImage &input, int param);

// A bitonal image subPixels times as wide as the 32-bit input, each pixel a white run of none
// or at least subPixels / 2 sub-pixels, the runs of row y starting at sub-pixel y mod subPixels.
// A null image for subPixels outside 2..16.
QImage hacktoneImage(const DitherTables &tables, const QImage &input, int subPixels);

// Fills row[0..count-1] with the noise every seeded error row starts from: values in -255..256,
// the same sequence on every call.
void seedErrorRow(int16_t *row, int count);
