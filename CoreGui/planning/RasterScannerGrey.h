#pragma once
// The grey form of a scan-space canvas, for the grey image modes. The canvas of a grey picture
// holds greys only (red, green and blue equal, any alpha), and Qt turns such a pixel into that
// same grey: the conversion is then a copy of one byte per pixel. Qt's own conversion goes
// through its colour transform, which costs several times the copy on a photo-sized canvas.

#include <QImage>

#include <cstdint>

namespace RasterScannerGrey {

// canvas (Format_ARGB32) as Format_Grayscale8, as QImage::convertToFormat gives it; a canvas
// with any pixel that is not a grey is handed to Qt. Null when the pixels cannot be allocated.
inline QImage greyOfCanvas(const QImage &canvas)
{
    if (canvas.format() != QImage::Format_ARGB32)
        return canvas.convertToFormat(QImage::Format_Grayscale8);
    const int w = canvas.width();
    const int h = canvas.height();
    QImage grey(w, h, QImage::Format_Grayscale8);
    if (grey.isNull())
        return grey;
    grey.setDotsPerMeterX(canvas.dotsPerMeterX());
    grey.setDotsPerMeterY(canvas.dotsPerMeterY());
    grey.setOffset(canvas.offset());
    for (int y = 0; y < h; ++y) {
        const auto *argb = reinterpret_cast<const uint32_t *>(canvas.constScanLine(y));
        uint8_t *g = grey.scanLine(y);
        uint32_t colour = 0;
        for (int x = 0; x < w; ++x) {
            const uint32_t v = argb[x];
            const uint32_t b = v & 0xFFu;
            colour |= (((v >> 8) & 0xFFu) ^ b) | (((v >> 16) & 0xFFu) ^ b);
            g[x] = uint8_t(b);
        }
        if (colour != 0)
            return canvas.convertToFormat(QImage::Format_Grayscale8);
    }
    return grey;
}

} // namespace RasterScannerGrey
