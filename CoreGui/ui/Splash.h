#pragma once
// The splash picture: the program's own light or dark picture, and in a vendor edition the
// vendor's logo below it. Composed once by the start-up before the splash screen is made.
// Needs the application object (pixmaps). GUI thread only.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

inline constexpr char kLightSplashImage[] = ":/res/graphics/Kerfora_Light_Splash.png";
inline constexpr char kDarkSplashImage[] = ":/res/graphics/Kerfora_Dark_Splash.png";
// The size the composed picture is shown at, whatever its own size.
inline constexpr QSize kSplashShownSize{820, 462};

// The vendor edition this build was made for; empty for the ordinary edition.
QString vendorEditionName();
// ":/res/graphics/vendor_<name>_dark.png" (or "_light.png"); a null image when there is none.
QImage loadVendorLogo(const QString &vendorName, bool dark);
// The background behind the picture: the palette's window colour when dark, white when light.
QColor splashBackground(bool dark);

// Dark: the dark picture drawn over `background`; light: the light picture as it is. With a
// logo of non-zero width, the lower part of the picture moves up to make room, and the logo
// (at most 180 pixels high) is centred below a dividing line. A picture that does not load
// leaves the splash empty; the start goes on.
QPixmap composeSplash(bool dark, const QColor &background, const QImage &vendorLogo);
// The composed picture at kSplashShownSize, aspect ratio ignored, smoothly.
QPixmap scaleSplash(const QPixmap &composed);
