#pragma once
// Pictures the raster tests scan, drawn the same way every run (random ones come straight from
// mt19937's output, which the standard fixes), and the image modes and sweeps they are scanned
// in.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>

namespace testsupport {

// Grey noise, one byte of the generator per pixel.
inline QImage noisePicture(uint32_t seed, int w, int h)
{
    std::mt19937 rng(seed);
    QImage image(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uint8_t(rng() >> 24);
    return image;
}

// Flat rectangles of random grey on white: long runs of equal value and sharp edges.
inline QImage patchesPicture()
{
    std::mt19937 rng(8702);
    QImage image(64, 40, QImage::Format_Grayscale8);
    image.fill(255);
    for (int i = 0; i < 14; ++i) {
        const int x0 = int(rng() % 64), y0 = int(rng() % 40);
        const int w = 1 + int(rng() % 20), h = 1 + int(rng() % 12);
        const uint8_t g = uint8_t(rng() >> 24);
        for (int y = y0; y < std::min(40, y0 + h); ++y)
            for (int x = x0; x < std::min(64, x0 + w); ++x)
                image.scanLine(y)[x] = g;
    }
    return image;
}

// A left-to-right ramp with a transparent disc: the alpha mask decides what burns.
inline QImage gradientWithHolePicture()
{
    QImage image(50, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int g = 255 - x * 255 / 49;
            const bool hole = (x - 32) * (x - 32) + (y - 14) * (y - 14) < 64;
            row[x] = qRgba(g, g, g, hole ? 0 : 255);
        }
    }
    return image;
}

// Random grey with a transparent disc: the alpha mask splits rows into runs.
inline QImage holePicture()
{
    std::mt19937 rng(9102);
    QImage image(36, 24, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int g = int(rng() >> 24);
            const bool hole = (x - 20) * (x - 20) + (y - 11) * (y - 11) < 49;
            row[x] = qRgba(g, g, g, hole ? 0 : 255);
        }
    }
    return image;
}

// A named picture of a table of cases, and whether it is placed with its alpha channel.
struct NamedPicture
{
    const char *name;
    QImage (*make)();
    bool alpha;
};

// A black block off centre both ways, on white.
inline QImage blockPicture()
{
    QImage image(30, 20, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 3; y <= 9; ++y)
        for (int x = 4; x <= 19; ++x)
            image.scanLine(y)[x] = 0;
    return image;
}

// Every image mode, with the short name a test case is called by.
struct RasterMode
{
    const char *name;
    int32_t ditherMode;
};

inline const RasterMode kRasterModes[] = {
    {"threshold", DitherMode::Threshold}, {"ordered", DitherMode::Ordered},
    {"atkinson", DitherMode::Atkinson},   {"floyd", DitherMode::Dithered},
    {"stucki", DitherMode::Stucki},       {"jarvis", DitherMode::Jarvis},
    {"newsprint", DitherMode::Newsprint}, {"halftone", DitherMode::Halftone},
    {"sketch", DitherMode::Sketch},       {"grey", DitherMode::Grayscale},
    {"dot", DitherMode::DotMode},         {"hacktone", DitherMode::Hacktone},
};

// How the sweeps of a scan are set up, beyond the mode and angle.
struct RasterSweep
{
    const char *name;
    bool bidirectional;
    float overscan;
    float lineShift;
    float startAdjust;
    float inset;
    bool moveOnPreviousLine;
};

// A bitmap of `pixels` on an image layer of its own in `mode`, one line per pixel at `pitch`,
// centred on `centre` and turned by `rotationDegrees`: what the scanners are handed.
struct ImageInput
{
    CutSetting layer;
    std::unique_ptr<BitmapShape> bitmap = std::make_unique<BitmapShape>();

    ImageInput(const QImage &pixels, int32_t mode, float dpi, float pitch, Point2 centre, float rotationDegrees = 0.0f)
    {
        layer.mainSubLayer().type = CutType::Image;
        layer.ditherMode = mode;
        layer.dpi = dpi;
        layer.mainSubLayer().interval = pitch;
        const bool alpha = pixels.hasAlphaChannel();
        EXPECT_TRUE(bitmap->setImage(pixels, false, alpha, alpha));
        bitmap->halfWidth = float(pixels.width()) * pitch / 2;
        bitmap->halfHeight = float(pixels.height()) * pitch / 2;
        Matrix2x3 m;
        if (rotationDegrees != 0.0f)
            m.rotate(rotationDegrees * 0.017453292f);
        m.dx = centre.x;
        m.dy = centre.y;
        bitmap->setTransform(m);
        bitmap->cutSetting = &layer;
    }
};

} // namespace testsupport
