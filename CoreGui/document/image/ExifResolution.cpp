/*
 * Reads the horizontal and vertical resolution from a block of EXIF data with libexif and gives
 * both in dots per inch. exifResolution loads the block, takes the unit and the two values from
 * its first directory through shortValue and rationalValue, and converts by the unit. Both helpers
 * return 0 for an entry that is missing or of another type, so a block without a usable unit
 * yields false.
 */
#include "document/image/ExifResolution.h"

#include <libexif/exif-data.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {
constexpr int kUnitInch = 2;
constexpr int kUnitCentimetre = 3;
constexpr double kCmPerInch = 2.54;

struct ExifDataDeleter
{
    void operator()(ExifData *d) const { exif_data_unref(d); }
};

// 0 for a missing entry or a zero denominator.
double rationalValue(ExifContent *ifd, ExifTag tag, ExifByteOrder order)
{
    ExifEntry *e = exif_content_get_entry(ifd, tag);
    // The size is tested as well as the type, since exif_get_rational reads eight bytes from data
    // whatever the entry holds.
    if (!e || e->format != EXIF_FORMAT_RATIONAL || e->components < 1 || !e->data
        || e->size < exif_format_get_size(EXIF_FORMAT_RATIONAL))
        return 0.0;
    const ExifRational r = exif_get_rational(e->data, order);
    return r.denominator ? double(r.numerator) / double(r.denominator) : 0.0;
}

int shortValue(ExifContent *ifd, ExifTag tag, ExifByteOrder order)
{
    ExifEntry *e = exif_content_get_entry(ifd, tag);
    if (!e || e->format != EXIF_FORMAT_SHORT || e->components < 1 || !e->data
        || e->size < exif_format_get_size(EXIF_FORMAT_SHORT))
        return 0;
    return exif_get_short(e->data, order);
}
} // namespace

bool exifResolution(const QByteArray &data, double &x, double &y)
{
    if (data.isEmpty())
        return false;
    std::unique_ptr<ExifData, ExifDataDeleter> exif(exif_data_new());
    if (!exif)
        return false;
    // Read what the file says: following the standard would add its default entries
    // (72 dots per inch) to a block that has none.
    exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    // The loader returns no status: damaged data shows up below only through what the entries
    // lack.
    exif_data_load_data(exif.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                        static_cast<unsigned int>(std::min<qsizetype>(data.size(), UINT_MAX)));
    ExifContent *ifd0 = exif->ifd[EXIF_IFD_0];
    if (!ifd0)
        return false;
    const ExifByteOrder order = exif_data_get_byte_order(exif.get());
    const int unit = shortValue(ifd0, EXIF_TAG_RESOLUTION_UNIT, order);
    const double rx = rationalValue(ifd0, EXIF_TAG_X_RESOLUTION, order);
    const double ry = rationalValue(ifd0, EXIF_TAG_Y_RESOLUTION, order);
    // A missing resolution still gives true, with 0 in x or y, so callers must test the values.
    if (unit == kUnitInch) {
        x = rx;
        y = ry;
        return true;
    }
    if (unit == kUnitCentimetre) {
        // 118 dots per centimetre become 299.72 per inch.
        x = rx * kCmPerInch;
        y = ry * kCmPerInch;
        return true;
    }
    return false;
}
