#pragma once
// Turns a picture file's bytes into an image for BitmapShape::loadFromFile. The base decodes
// on the calling thread; the window's ProgressPictureDecoder decodes a large picture in a
// worker thread while it shows a progress dialog. The caller owns it for the length of a load.

#include <QByteArray>
#include <QImage>

class PictureDecoder
{
public:
    virtual ~PictureDecoder() = default;
    // BitmapShape::decodeImageData's answer; a subclass gives the same image by other means.
    virtual bool decode(const QByteArray &data, QImage &decoded);
};
