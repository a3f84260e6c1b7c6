#include "ui/Splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRect>

#ifndef KF_VENDOR_EDITION
#define KF_VENDOR_EDITION ""
#endif

namespace {

constexpr char kVendorLogoPrefix[] = ":/res/graphics/vendor_";
constexpr char kDarkSuffix[] = "_dark.png";
constexpr char kLightSuffix[] = "_light.png";

// Room for the logo: the band under the title moves up by kRaise, and the strip it leaves is
// cleared for the dividing line and the logo.
constexpr QRect kRaisedBand{300, 236, 830, 274};
constexpr int kRaise = 100;
constexpr QRect kClearedStrip{300, 410, 830, 100};
constexpr QPoint kLineFrom{500, 475};
constexpr QPoint kLineTo{940, 475};
constexpr int kLogoMaxHeight = 180;
constexpr int kLogoCentreX = 720;
constexpr int kLogoTop = 512;

} // namespace

QString vendorEditionName()
{
    return QString::fromLatin1(KF_VENDOR_EDITION);
}

QImage loadVendorLogo(const QString &vendorName, bool dark)
{
    if (vendorName.isEmpty())
        return QImage();
    return QImage(QLatin1String(kVendorLogoPrefix) + vendorName
                  + QLatin1String(dark ? kDarkSuffix : kLightSuffix));
}

QColor splashBackground(bool dark)
{
    if (!dark)
        return Qt::white;
    return QGuiApplication::palette().color(QPalette::Window);
}

QPixmap composeSplash(bool dark, const QColor &background, const QImage &vendorLogo)
{
    QPixmap splash;
    if (dark) {
        const QImage picture(QString::fromLatin1(kDarkSplashImage));
        splash = QPixmap(picture.size());
        splash.fill(background);
        QPainter painter(&splash);
        painter.drawImage(0, 0, picture);
    } else {
        splash = QPixmap(QString::fromLatin1(kLightSplashImage));
    }
    if (splash.isNull() || vendorLogo.width() == 0)
        return splash;

    // The strip the band leaves behind keeps its old pixels until it is cleared below.
    splash.scroll(0, -kRaise, kRaisedBand);
    QPainter painter(&splash);
    painter.fillRect(kClearedStrip, background);
    painter.setPen(QPen(dark ? Qt::white : Qt::black, 1));
    painter.drawLine(kLineFrom, kLineTo);
    QImage logo = vendorLogo;
    if (logo.height() > kLogoMaxHeight) {
        // In single precision, truncated, as the logo sizes have always been computed.
        const float scale = float(kLogoMaxHeight) / float(logo.height());
        const int width = int(scale * float(logo.width()));
        logo = logo.scaled(width, kLogoMaxHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    painter.drawImage(kLogoCentreX - logo.width() / 2, kLogoTop, logo);
    return splash;
}

QPixmap scaleSplash(const QPixmap &composed)
{
    if (composed.isNull())
        return composed;
    return composed.scaled(kSplashShownSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
