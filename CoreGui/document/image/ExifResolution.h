#pragma once
// Reads the X and Y resolution an image file's EXIF block states, in dots per inch.

#include <QByteArray>

// x and y receive the resolutions when the block gives them per inch (unit 2) or per
// centimetre (unit 3, converted); any other unit, no EXIF block or unreadable data leave them
// unchanged. The answer is whether they were written.
bool exifResolution(const QByteArray &data, double &x, double &y);
