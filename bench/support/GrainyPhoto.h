#pragma once
// The benchmarks' photo: rings with grain on a slight ramp, grey runs of a pixel or two, as a
// real photo gives; the same pixels every run.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>

inline QImage grainyPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t *row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const float r = std::hypot(float(x - width / 2), float(y - height * 2 / 5)) * 0.01f;
            const float v = 128.0f + 90.0f * std::sin(r) + float(x) * 0.01f + float((state >> 24) & 31) - 16.0f;
            row[x] = uint8_t(std::clamp(v, 0.0f, 255.0f));
        }
    }
    return image;
}
