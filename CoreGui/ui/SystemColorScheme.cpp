#include "ui/SystemColorScheme.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

namespace {

// Lightness runs from 0 to 255; the lower half counts as dark.
constexpr int kDarkLightnessLimit = 128;

} // namespace

ColorScheme colorSchemeOfWindowColor(const QColor &window)
{
    return window.lightness() < kDarkLightnessLimit ? ColorScheme::Dark : ColorScheme::Light;
}

ColorScheme systemColorScheme()
{
    // Before the application object there is no palette or style to ask.
    if (!qGuiApp)
        return ColorScheme::Unknown;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Light:
        return ColorScheme::Light;
    case Qt::ColorScheme::Dark:
        return ColorScheme::Dark;
    default:
        return ColorScheme::Unknown;
    }
#else
    return colorSchemeOfWindowColor(QGuiApplication::palette().color(QPalette::Window));
#endif
}
