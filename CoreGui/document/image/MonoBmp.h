#pragma once
// A decoder for uncompressed 1-bit BMP files, for the ones the toolkit's reader turns down.

#include <QByteArray>
#include <QImage>

namespace MonoBmp {
enum : int {
    Ok = 0,
    Unsupported = 3, // compressed, or not 1 bit per pixel
    Damaged = 4,     // too short, not a BMP, or sizes the data cannot hold
};
}

// Fills image with a Mono image of the file's size and resolution. The answer is one of
// MonoBmp's codes; image is only written on success.
int decodeMonoBmp(const QByteArray &data, QImage &image);
