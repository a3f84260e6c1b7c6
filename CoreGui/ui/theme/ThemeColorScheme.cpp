/*
 * Classifies the lightness of the active window colour: 127 gives Dark, 128 gives Light, and a
 * missing application object gives Unknown before the palette is read.
 */
#include "ui/theme/ThemeColorScheme.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace {
constexpr int kDarkLightnessBelow = 128;
}

ThemeColorScheme themeSystemColorScheme()
{
    if (!qGuiApp)
        return ThemeColorScheme::Unknown;
    const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    return window.lightness() < kDarkLightnessBelow ? ThemeColorScheme::Dark
                                                    : ThemeColorScheme::Light;
}
