#include "ui/Splash.h"
#include "ui/SystemColorScheme.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

namespace {

constexpr QRgb kLogoColour = 0xffc81e50;
const QColor kDarkWindow(0x2a, 0x2e, 0x33);

QImage solidLogo(int width, int height)
{
    QImage logo(width, height, QImage::Format_ARGB32);
    logo.fill(kLogoColour);
    return logo;
}

QImage composed(bool dark, const QImage &logo)
{
    return composeSplash(dark, dark ? kDarkWindow : QColor(Qt::white), logo)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// The splash without a logo, straight from the picture: the light one as it is, the dark one
// drawn over the window colour.
QImage plainSplash(bool dark)
{
    const QImage picture(QString::fromLatin1(dark ? kDarkSplashImage : kLightSplashImage));
    if (!dark)
        return picture.convertToFormat(QImage::Format_ARGB32);
    QPixmap out(picture.size());
    out.fill(kDarkWindow);
    {
        QPainter painter(&out);
        painter.drawImage(0, 0, picture);
    }
    return out.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The rectangle the logo colour covers; null when it appears nowhere.
QRect logoRect(const QImage &image)
{
    QRect r;
    // The pictures have none of the logo colour; the logo lies below y 400.
    for (int y = 400; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kLogoColour)
                r |= QRect(x, y, 1, 1);
        }
    }
    return r;
}

} // namespace

TEST(ComposeSplash, PlacesTheVendorLogoAndMakesRoomForIt)
{
    struct Case
    {
        const char *name;
        bool dark;
        QImage logo;
        QRect logoAt; // null: the splash stays the plain picture
    };
    const Case cases[] = {
        {"light, no logo", false, QImage(), QRect()},
        {"dark, no logo", true, QImage(), QRect()},
        {"logo of zero width", false, QImage(0, 40, QImage::Format_ARGB32), QRect()},
        {"missing logo file", true, loadVendorLogo(QStringLiteral("NoSuchVendor"), true), QRect()},
        {"tall logo scaled to 180 high", false, solidLogo(200, 360), QRect(670, 512, 100, 180)},
        {"tall logo, dark", true, solidLogo(200, 360), QRect(670, 512, 100, 180)},
        // 180 / 270 * 250 = 166.67: the width is truncated, the left edge is 720 - 166 / 2.
        {"width truncated", false, solidLogo(250, 270), QRect(637, 512, 166, 180)},
        {"small logo as it is", false, solidLogo(101, 50), QRect(670, 512, 101, 50)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage plain = plainSplash(c.dark);
        ASSERT_FALSE(plain.isNull());
        const QImage image = composed(c.dark, c.logo);
        ASSERT_EQ(image.size(), plain.size());
        if (c.logoAt.isNull()) {
            EXPECT_EQ(image, plain);
            continue;
        }
        EXPECT_EQ(logoRect(image), c.logoAt);
        const QRgb background = c.dark ? kDarkWindow.rgb() : qRgb(255, 255, 255);
        const QRgb line = c.dark ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        // The band under the mark moved up by 100 pixels ...
        for (const QPoint p : {QPoint(720, 390), QPoint(605, 390), QPoint(580, 440), QPoint(420, 300)})
            EXPECT_EQ(image.pixel(p - QPoint(0, 100)), plain.pixel(p)) << p.x() << "," << p.y();
        // ... the strip below it is cleared, but for the dividing line ...
        for (const QPoint p : {QPoint(300, 410), QPoint(1129, 509), QPoint(499, 475), QPoint(941, 475)})
            EXPECT_EQ(image.pixel(p), background) << p.x() << "," << p.y();
        for (const QPoint p : {QPoint(500, 475), QPoint(720, 475), QPoint(940, 475)})
            EXPECT_EQ(image.pixel(p), line) << p.x() << "," << p.y();
        // ... and the picture outside the moved band is untouched.
        for (const QPoint p : {QPoint(720, 100), QPoint(299, 300), QPoint(1131, 300), QPoint(430, 528)})
            EXPECT_EQ(image.pixel(p), plain.pixel(p)) << p.x() << "," << p.y();
    }
}

TEST(ComposeSplash, TheDarkPictureLiesOnTheWindowColour)
{
    const QImage dark = composed(true, QImage());
    const QImage light = composed(false, QImage());
    // A corner has no drawing in either picture.
    EXPECT_EQ(dark.pixel(5, 5), kDarkWindow.rgb());
    EXPECT_EQ(light.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(dark.pixelColor(5, 5).alpha(), 255);
}

TEST(ComposeSplash, IsShownAt820By462)
{
    const QPixmap shown = scaleSplash(composeSplash(false, Qt::white, QImage()));
    EXPECT_EQ(shown.size(), QSize(820, 462));
    // A picture that does not load stays empty rather than becoming a black one.
    EXPECT_TRUE(scaleSplash(QPixmap()).isNull());
}

TEST(SystemColorScheme, WindowsDarkerThanTheMiddleAreDark)
{
    struct Case
    {
        QColor window;
        ColorScheme scheme;
    };
    const Case cases[] = {
        {QColor(0xef, 0xef, 0xef), ColorScheme::Light},
        {QColor(0x35, 0x35, 0x35), ColorScheme::Dark},
        {QColor(128, 128, 128), ColorScheme::Light},
        {QColor(127, 127, 127), ColorScheme::Dark},
        {QColor(0, 0, 250), ColorScheme::Dark},      // lightness 125, however saturated
        {QColor(255, 2, 2), ColorScheme::Light},     // lightness 128
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window.name().toStdString());
        EXPECT_EQ(colorSchemeOfWindowColor(c.window), c.scheme);
    }
}
