/*
 * Forwards to BitmapShape's decoder and returns its answer unchanged.
 */
#include "document/image/PictureDecoder.h"

#include "document/shapes/BitmapShape.h"

bool PictureDecoder::decode(const QByteArray &data, QImage &decoded)
{
    return BitmapShape::decodeImageData(data, decoded);
}
