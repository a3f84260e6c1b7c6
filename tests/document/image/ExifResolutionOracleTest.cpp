// Resolution from EXIF blocks written by exiftool into JPEGs made by ImageMagick, and the
// physical size a bitmap takes from it.

#include "document/image/ExifResolution.h"
#include "document/shapes/BitmapShape.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A 300 x 150 px grey JPEG with a JFIF density of 96 dpi, then exiftool's EXIF tags.
QByteArray makeJpeg(const QTemporaryDir &dir, const QString &name, const QStringList &exifArgs)
{
    const QString path = dir.filePath(name);
    testsupport::ToolResult r = testsupport::runTool(
        QStringLiteral("convert"),
        {QStringLiteral("-size"), QStringLiteral("300x150"), QStringLiteral("xc:gray50"),
         QStringLiteral("-density"), QStringLiteral("96"), QStringLiteral("-units"),
         QStringLiteral("PixelsPerInch"), path});
    if (r.exitCode != 0) {
        ADD_FAILURE() << "convert: " << r.err.toStdString();
        return {};
    }
    if (!exifArgs.isEmpty()) {
        r = testsupport::runTool(QStringLiteral("exiftool"),
                                 QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original")}
                                     + exifArgs + QStringList{path});
        if (r.exitCode != 0) {
            ADD_FAILURE() << "exiftool: " << r.err.toStdString();
            return {};
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TEST(ExifResolutionOracle, ReadsInchAndCentimetreUnitsAndIgnoresOthers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        QStringList exif;
        bool read;
        double x, y;
    };
    const Case cases[] = {
        {"inch", {"-EXIF:XResolution=300", "-EXIF:YResolution=150", "-EXIF:ResolutionUnit=inches"},
         true, 300.0, 150.0},
        {"centimetre", {"-EXIF:XResolution=118.11", "-EXIF:YResolution=40", "-EXIF:ResolutionUnit=cm"},
         true, 118.11 * 2.54, 40.0 * 2.54},
        {"no unit", {"-EXIF:XResolution=300", "-EXIF:YResolution=300", "-EXIF:ResolutionUnit=none"},
         false, -1.0, -1.0},
        {"no EXIF block", {}, false, -1.0, -1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray jpeg = makeJpeg(dir, QString::fromLatin1(c.name) + ".jpg", c.exif);
        ASSERT_FALSE(jpeg.isEmpty());
        double x = -1.0;
        double y = -1.0;
        EXPECT_EQ(exifResolution(jpeg, x, y), c.read);
        EXPECT_NEAR(x, c.x, 1e-3);
        EXPECT_NEAR(y, c.y, 1e-3);
    }
    // Damaged data is no EXIF block.
    const QByteArray inch = makeJpeg(dir, "cut.jpg", {"-EXIF:XResolution=300", "-EXIF:ResolutionUnit=inches"});
    for (qsizetype n : {qsizetype(0), qsizetype(3), qsizetype(30), inch.size() / 2}) {
        double x = -1.0, y = -1.0;
        exifResolution(inch.left(n), x, y); // must not crash or read out of bounds
    }
}

TEST(ExifResolutionOracle, BitmapSizeFollowsTheExifResolutionOverTheJfifDensity)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        QStringList exif;
        float widthMm, heightMm;
    };
    const Case cases[] = {
        // 300 px at 300 dpi and 150 px at 150 dpi: one inch each way.
        {"inch", {"-EXIF:XResolution=300", "-EXIF:YResolution=150", "-EXIF:ResolutionUnit=inches"},
         25.4f, 25.4f},
        // 118.11 px/cm is 300 dpi; 15 px/cm makes 150 px 10 cm.
        {"cm", {"-EXIF:XResolution=118.11", "-EXIF:YResolution=15", "-EXIF:ResolutionUnit=cm"},
         25.4f, 100.0f},
        // No EXIF: the JFIF density of 96 dpi, read by the image decoder.
        {"jfif", {}, 300.0f / 96.0f * 25.4f, 150.0f / 96.0f * 25.4f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".jpg");
        ASSERT_FALSE(makeJpeg(dir, QString::fromLatin1(c.name) + ".jpg", c.exif).isEmpty());
        BitmapShape bitmap;
        ASSERT_TRUE(bitmap.loadFromFile(path));
        // Dots per metre are whole numbers: 300 dpi is 11811, 96 dpi 3779 or 3780.
        EXPECT_NEAR(bitmap.width, c.widthMm, 0.03f);
        EXPECT_NEAR(bitmap.height, c.heightMm, 0.03f);
        EXPECT_FLOAT_EQ(bitmap.halfWidth, bitmap.width / 2.0f);
        EXPECT_EQ(bitmap.filePath, path);
    }
}

} // namespace
